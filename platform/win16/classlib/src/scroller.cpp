// The scroller of a window object.
#include "classlib/scroller.h"

#include <algorithm>

#include "win16/gdi.h"

namespace cl {
namespace {

// Scroll bar codes of WM_HSCROLL and WM_VSCROLL.
enum : WORD { kLineUp, kLineDown, kPageUp, kPageDown, kThumbPosition, kThumbTrack, kTop, kBottom };

} // namespace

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
    ScrollTo(x_pos, y_pos);
}

void Scroller::SetPageSize() {
    if (!window || !window->hwnd)
        return;
    RECT c;
    GetClientRect(window->hwnd, &c);
    x_page = std::max(1, int(c.right) / x_unit);
    y_page = std::max(1, int(c.bottom) / y_unit);
}

void Scroller::SetSBarRange() {
    SetPageSize();
}

void Scroller::ScrollTo(long x, long y) {
    x = std::clamp(x, 0L, x_range);
    y = std::clamp(y, 0L, y_range);
    if (x == x_pos && y == y_pos)
        return;
    x_pos = x;
    y_pos = y;
    if (window && window->hwnd)
        InvalidateRect(window->hwnd, nullptr, TRUE);
}

long Scroller::Step(WORD code, int thumb, long pos, int line, int page, long range) const {
    switch (code) {
    case kLineUp:
        return pos - line;
    case kLineDown:
        return pos + line;
    case kPageUp:
        return pos - page;
    case kPageDown:
        return pos + page;
    case kThumbPosition:
        return thumb;
    case kThumbTrack:
        return track_mode ? thumb : pos;
    case kTop:
        return 0;
    case kBottom:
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
    OffsetViewportOrgEx(dc, int(-x_pos * x_unit), int(-y_pos * y_unit), &org);
    saved_org_ = org;
}

void Scroller::EndView() {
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
    return x + w > left && x < left + c.right && y + h > top && y < top + c.bottom;
}

} // namespace cl
