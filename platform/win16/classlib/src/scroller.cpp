// The scroller of a window object.
#include "classlib/scroller.h"

#include <algorithm>

#include "win16/gdi.h"

namespace cl {
namespace {

// Scroll bars hold 16-bit positions.
int BarValue(long v) {
    // Keeps a bar value within 0..32767, so a range of 40000 puts the bar's maximum at 32767 and a
    // negative value at 0. The scroller's own long fields are left as they are.
    return int(std::clamp(v, 0L, 32767L));
}

} // namespace

// A range below zero becomes zero and a unit below one becomes one, so SetPageSize never divides
// by zero.
Scroller::Scroller(Window* w, int xu, int yu, long xr, long yr)
    : window(w), x_range(std::max(0L, xr)), y_range(std::max(0L, yr)), x_unit(std::max(1, xu)),
      y_unit(std::max(1, yu)) {}

void Scroller::SetUnits(int x, int y) {
    x_unit = std::max(1, x);
    y_unit = std::max(1, y);
    SetPageSize();
}

void Scroller::SetRange(long x, long y) {
    x_range = std::max(0L, x);
    y_range = std::max(0L, y);
    SetSBarRange();
    // Re-clamps the current position into the new range, so shrinking the range below the position
    // moves the view back.
    ScrollTo(x_pos, y_pos);
}

void Scroller::SetPageSize() {
    if (!window || !window->hwnd)
        return;
    RECT c;
    GetClientRect(window->hwnd, &c);
    // Page sizes are in units: a client 250 pixels wide with x_unit 8 gives 31, and a client
    // narrower than one unit still pages by 1.
    x_page = std::max(1, int(c.right) / x_unit);
    y_page = std::max(1, int(c.bottom) / y_unit);
}

void Scroller::SetSBarRange() {
    SetPageSize();
    if (!window || !window->hwnd)
        return;
    LONG_PTR style = GetWindowLong(window->hwnd, GWL_STYLE);
    if (style & WS_HSCROLL) {
        // The range is set without a redraw and the position with one, so each bar repaints once.
        SetScrollRange(window->hwnd, SB_HORZ, 0, BarValue(x_range), FALSE);
        SetScrollPos(window->hwnd, SB_HORZ, BarValue(x_pos), TRUE);
    }
    if (style & WS_VSCROLL) {
        SetScrollRange(window->hwnd, SB_VERT, 0, BarValue(y_range), FALSE);
        SetScrollPos(window->hwnd, SB_VERT, BarValue(y_pos), TRUE);
    }
}

void Scroller::ScrollTo(long x, long y) {
    x = std::clamp(x, 0L, x_range);
    y = std::clamp(y, 0L, y_range);
    // A request that clamps to the current position leaves the bars and the window untouched.
    if (x == x_pos && y == y_pos)
        return;
    x_pos = x;
    y_pos = y;
    if (window && window->hwnd) {
        // Moves the thumbs and recomputes the page, then repaints the whole client area at the new
        // offset.
        SetSBarRange();
        InvalidateRect(window->hwnd, nullptr, TRUE);
    }
}

long Scroller::Step(WORD code, int thumb, long pos, int line, int page, long range) const {
    switch (code) {
    case SB_LINEUP:
        // Results may fall outside 0..range; ScrollTo clamps them.
        return pos - line;
    case SB_LINEDOWN:
        return pos + line;
    case SB_PAGEUP:
        return pos - page;
    case SB_PAGEDOWN:
        return pos + page;
    case SB_THUMBPOSITION:
        return thumb;
    case SB_THUMBTRACK:
        // Without track_mode a drag leaves the view still until SB_THUMBPOSITION arrives on
        // release.
        return track_mode ? thumb : pos;
    case SB_TOP:
        return 0;
    case SB_BOTTOM:
        return range;
    default:
        return pos;
    }
}

void Scroller::HScroll(WORD code, int thumb) {
    ScrollTo(Step(code, thumb, x_pos, x_line, x_page, x_range), y_pos);
}

void Scroller::VScroll(WORD code, int thumb) {
    ScrollTo(x_pos, Step(code, thumb, y_pos, y_line, y_page, y_range));
}

void Scroller::BeginView(HDC dc, PAINTSTRUCT&) {
    if (!auto_org)
        return;
    view_dc_ = dc;
    POINT org{};
    // Moves the origin by position times unit in pixels, so y_pos 3 with y_unit 16 shifts drawing
    // up by 48. The previous origin is kept for EndView.
    OffsetViewportOrgEx(dc, int(-x_pos * x_unit), int(-y_pos * y_unit), &org);
    saved_org_ = org;
}

void Scroller::EndView() {
    // Restores only when BeginView stored a DC, which happens only with auto_org set.
    if (view_dc_)
        SetViewportOrg(view_dc_, saved_org_.x, saved_org_.y);
    view_dc_ = nullptr;
}

bool Scroller::IsVisibleRect(long x, long y, int w, int h) const {
    if (!window || !window->hwnd)
        return false;
    RECT c;
    GetClientRect(window->hwnd, &c);
    long left = x_pos * x_unit, top = y_pos * y_unit;
    // Overlap test in scrolled pixel coordinates with strict comparisons, so a rectangle that only
    // touches the client's edge counts as hidden; with no window, nothing is visible.
    return x + w > left && x < left + c.right && y + h > top && y < top + c.bottom;
}

} // namespace cl
