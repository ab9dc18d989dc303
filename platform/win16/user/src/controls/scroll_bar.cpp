// Scroll bars: the SCROLLBAR control and the bars of WS_HSCROLL / WS_VSCROLL
// windows, drawn in the frame. Both are tracked the same way: the arrows and the
// shaft repeat while held, the thumb is dragged, SB_ENDSCROLL closes.
#include <algorithm>

#include "../frame_painter.h"
#include "../user_state.h"
#include "control_common.h"

namespace win16 {
namespace {

constexpr UINT kRepeatTimer = 0xFEED;
constexpr UINT kFirstDelayMs = 400;
constexpr UINT kRepeatMs = 50;

struct ScrollBarControl {
    int min = 0, max = 0, pos = 0;
};
ControlStates<ScrollBarControl> controls;

bool Vertical(HWND hwnd) {
    return GetWindowLong(hwnd, GWL_STYLE) & SBS_VERT;
}

void Arrow(HDC dc, const RECT& r, bool vertical, bool towards_start, COLORREF colour) {
    int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
    for (int i = 0; i < 4; ++i) {
        if (vertical) {
            int y = towards_start ? cy - 2 + i : cy + 1 - i;
            DrawLine(dc, cx - i, y, cx + i + 1, y, colour);
        } else {
            int x = towards_start ? cx - 2 + i : cx + 1 - i;
            DrawLine(dc, x, cy - i, x, cy + i + 1, colour);
        }
    }
}

RECT WindowBarRect(const Window& w, int bar) {
    if (bar == SB_VERT)
        return {w.client.right, w.client.top, w.client.right + GetSystemMetrics(SM_CXVSCROLL),
                w.client.bottom};
    return {w.client.left, w.client.bottom, w.client.right,
            w.client.bottom + GetSystemMetrics(SM_CYHSCROLL)};
}

bool HasBar(const Window& w, int bar) {
    return w.style & (bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL);
}

void PaintOneWindowBar(Window& w, HDC dc, int bar) {
    RECT r = Offset(WindowBarRect(w, bar), -w.rect.left, -w.rect.top);
    const ScrollBarRange& b = w.bars[bar];
    PaintScrollBar(dc, r, bar == SB_VERT, b.min, b.max, b.pos, IsWindowEnabled(w.hwnd),
                   SystemBrush(COLOR_SCROLLBAR));
}

void RepaintWindowBar(HWND hwnd, int bar, int pos) {
    Window* w = Find(hwnd);
    if (!w || !HasBar(*w, bar) || !Visible(*w))
        return;
    HDC dc = GetWindowDC(hwnd);
    RECT r = Offset(WindowBarRect(*w, bar), -w->rect.left, -w->rect.top);
    const ScrollBarRange& b = w->bars[bar];
    PaintScrollBar(dc, r, bar == SB_VERT, b.min, b.max, pos, IsWindowEnabled(hwnd),
                   SystemBrush(COLOR_SCROLLBAR));
    ReleaseDC(hwnd, dc);
}

void SetBarStyle(HWND hwnd, int bar, bool show) {
    Window* w = Find(hwnd);
    if (!w)
        return;
    DWORD flags = 0;
    if (bar == SB_VERT || bar == SB_BOTH)
        flags |= WS_VSCROLL;
    if (bar == SB_HORZ || bar == SB_BOTH)
        flags |= WS_HSCROLL;
    DWORD style = show ? (w->style | flags) : (w->style & ~flags);
    if (style == w->style)
        return;
    w->style = style;
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    if ((w = Find(hwnd))) {
        RedrawFrame(*w);
        InvalidateRect(hwnd, nullptr, TRUE);
    }
}

void SetRange(HWND hwnd, int bar, int min, int max, BOOL redraw, bool may_hide) {
    if (bar == SB_CTL) {
        ScrollBarControl* c = controls.Get(hwnd);
        if (!c)
            return;
        c->min = min;
        c->max = std::max(min, max);
        c->pos = std::clamp(c->pos, c->min, c->max);
        if (redraw)
            InvalidateRect(hwnd, nullptr, FALSE);
        return;
    }
    Window* w = Find(hwnd);
    if (!w || (bar != SB_HORZ && bar != SB_VERT))
        return;
    ScrollBarRange& b = w->bars[bar];
    b.min = min;
    b.max = std::max(min, max);
    b.pos = std::clamp(b.pos, b.min, b.max);
    // An empty range takes a window's bar away, a range brings it back.
    if (may_hide && (min == max) == HasBar(*w, bar)) {
        SetBarStyle(hwnd, bar, min != max);
        return;
    }
    if (redraw)
        RepaintWindowBar(hwnd, bar, b.pos);
}

} // namespace

ScrollBarParts ScrollBarLayout(const RECT& r, bool vertical, int min, int max, int pos) {
    ScrollBarParts p{};
    int len = vertical ? r.bottom - r.top : r.right - r.left;
    int thick = vertical ? r.right - r.left : r.bottom - r.top;
    int a = std::max(0, std::min(thick, len / 2));
    auto span = [&](int from, int to) {
        return vertical ? RECT{r.left, r.top + from, r.right, r.top + to}
                        : RECT{r.left + from, r.top, r.left + to, r.bottom};
    };
    p.up = span(0, a);
    p.down = span(len - a, len);
    p.shaft = span(a, len - a);
    int shaft_len = len - 2 * a;
    int th = std::min(a, shaft_len);
    if (max > min && shaft_len > th && th > 0) {
        long long off =
            (long long)(std::clamp(pos, min, max) - min) * (shaft_len - th) / (max - min);
        p.thumb = span(a + int(off), a + int(off) + th);
    } else {
        p.thumb = RECT{0, 0, 0, 0};
    }
    return p;
}

void PaintScrollBar(HDC dc, const RECT& r, bool vertical, int min, int max, int pos, bool enabled,
                    HBRUSH shaft) {
    if (Empty(r))
        return;
    ScrollBarParts p = ScrollBarLayout(r, vertical, min, max, pos);
    FillRect(dc, &p.shaft, shaft);
    HBRUSH black = CreateSolidBrush(GetSysColor(COLOR_WINDOWFRAME));
    FrameRect(dc, &r, black);
    COLORREF arrow = GetSysColor(enabled && max > min ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
    for (const RECT* part : {&p.up, &p.down}) {
        DrawBox(dc, *part, false);
        FrameRect(dc, part, black);
        Arrow(dc, *part, vertical, part == &p.up, arrow);
    }
    if (enabled && !Empty(p.thumb)) {
        DrawBox(dc, p.thumb, false);
        FrameRect(dc, &p.thumb, black);
    }
    DeleteObject(black);
}

void TrackScrollBar(HWND owner, int bar, HWND target, HWND control, const RECT& r, bool vertical,
                    POINT p, const std::function<POINT(POINT)>& to_bar,
                    const std::function<void(int)>& repaint) {
    auto range = [&](int& min, int& max, int& pos) {
        GetScrollRange(owner, bar, &min, &max);
        pos = GetScrollPos(owner, bar);
    };
    int min, max, pos;
    range(min, max, pos);
    if (max <= min)
        return;
    UINT message = vertical ? WM_VSCROLL : WM_HSCROLL;
    WORD ctl = WORD(reinterpret_cast<std::uintptr_t>(control));
    auto send = [&](int code, int at) {
        SendMessage(target, message, WPARAM(code), MAKELPARAM(WORD(at), ctl));
    };
    ScrollBarParts parts = ScrollBarLayout(r, vertical, min, max, pos);
    POINT at = to_bar(p);
    enum { Up, Down, PageUp, PageDown, Thumb } part;
    if (PtInRect(&parts.up, at))
        part = Up;
    else if (PtInRect(&parts.down, at))
        part = Down;
    else if (PtInRect(&parts.thumb, at))
        part = Thumb;
    else if (!PtInRect(&parts.shaft, at))
        return;
    else if (vertical ? at.y < parts.thumb.top : at.x < parts.thumb.left)
        part = PageUp;
    else
        part = PageDown;

    // The step a held part repeats, while the pointer is still over it.
    auto step = [&](POINT now) {
        int lo, hi, cur;
        range(lo, hi, cur);
        ScrollBarParts q = ScrollBarLayout(r, vertical, lo, hi, cur);
        switch (part) {
        case Up:
            if (PtInRect(&q.up, now))
                send(SB_LINEUP, 0);
            break;
        case Down:
            if (PtInRect(&q.down, now))
                send(SB_LINEDOWN, 0);
            break;
        case PageUp:
            if (PtInRect(&q.shaft, now) && (vertical ? now.y < q.thumb.top : now.x < q.thumb.left))
                send(SB_PAGEUP, 0);
            break;
        case PageDown:
            if (PtInRect(&q.shaft, now) &&
                (vertical ? now.y >= q.thumb.bottom : now.x >= q.thumb.right))
                send(SB_PAGEDOWN, 0);
            break;
        case Thumb:
            break;
        }
    };
    // Where a dragged thumb stands for a pointer position.
    int grab = vertical ? at.y - parts.thumb.top : at.x - parts.thumb.left;
    int track = pos;
    auto thumb_pos = [&](POINT now) {
        int thumb_len =
            vertical ? parts.thumb.bottom - parts.thumb.top : parts.thumb.right - parts.thumb.left;
        int start = vertical ? parts.shaft.top : parts.shaft.left;
        int room = (vertical ? parts.shaft.bottom - parts.shaft.top
                             : parts.shaft.right - parts.shaft.left) -
                   thumb_len;
        if (room <= 0)
            return pos;
        // Too far aside from the bar, the thumb goes back where it was.
        RECT near = r;
        InflateRect(&near, vertical ? 64 : 0, vertical ? 0 : 64);
        if (!PtInRect(&near, now))
            return pos;
        int off = std::clamp((vertical ? now.y : now.x) - grab - start, 0, room);
        return min + int((long long)off * (max - min) / room);
    };

    HWND capture = GetCapture();
    SetCapture(owner);
    if (part != Thumb) {
        step(at);
        SetTimer(owner, kRepeatTimer, kFirstDelayMs, nullptr);
    }
    POINT last = at;
    ++State().modal_depth;
    MSG m;
    while (NextModalMessage(m)) {
        if (m.message == WM_LBUTTONUP || m.message == WM_NCLBUTTONUP)
            break;
        if (m.message == WM_MOUSEMOVE || m.message == WM_NCMOUSEMOVE) {
            last = to_bar(m.pt);
            if (part == Thumb) {
                int now = thumb_pos(last);
                if (now != track) {
                    track = now;
                    repaint(track);
                    send(SB_THUMBTRACK, track);
                }
            }
        } else if (m.message == WM_TIMER && m.hwnd == owner && m.wParam == kRepeatTimer) {
            SetTimer(owner, kRepeatTimer, kRepeatMs, nullptr);
            step(last);
        } else if (m.message == WM_KEYDOWN && m.wParam == VK_ESCAPE) {
            break;
        } else if ((m.message < WM_KEYFIRST || m.message > WM_KEYLAST) &&
                   (m.message < WM_MOUSEFIRST || m.message > WM_MOUSELAST)) {
            DispatchMessage(&m);
        }
        if (!Find(owner) || !Find(target))
            break;
    }
    --State().modal_depth;
    if (Find(owner)) {
        KillTimer(owner, kRepeatTimer);
        if (GetCapture() == owner)
            ReleaseCapture();
        if (capture && Find(capture))
            SetCapture(capture);
    }
    if (!Find(target))
        return;
    if (part == Thumb)
        send(SB_THUMBPOSITION, track);
    send(SB_ENDSCROLL, 0);
}

void SetScrollRangeKeep(HWND hwnd, int bar, int min, int max, BOOL redraw) {
    SetRange(hwnd, bar, min, max, redraw, false);
}

void PaintWindowScrollBars(Window& w, HDC dc) {
    for (int bar : {SB_HORZ, SB_VERT})
        if (HasBar(w, bar))
            PaintOneWindowBar(w, dc, bar);
    if (HasBar(w, SB_HORZ) && HasBar(w, SB_VERT)) {
        RECT corner{w.client.right, w.client.bottom,
                    w.client.right + GetSystemMetrics(SM_CXVSCROLL),
                    w.client.bottom + GetSystemMetrics(SM_CYHSCROLL)};
        corner = Offset(corner, -w.rect.left, -w.rect.top);
        FillRect(dc, &corner, SystemBrush(COLOR_BTNFACE));
    }
}

void TrackWindowScrollBar(HWND hwnd, int hit, POINT screen) {
    Window* w = Find(hwnd);
    int bar = hit == HTVSCROLL ? SB_VERT : SB_HORZ;
    if (!w || !HasBar(*w, bar))
        return;
    RECT r = WindowBarRect(*w, bar);
    TrackScrollBar(
        hwnd, bar, hwnd, nullptr, r, bar == SB_VERT, screen, [](POINT p) { return p; },
        [hwnd, bar](int pos) { RepaintWindowBar(hwnd, bar, pos); });
}

LRESULT ScrollBarProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_NCCREATE:
        controls.Make(hwnd);
        break;
    case WM_NCDESTROY:
        controls.Drop(hwnd);
        break;
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS;
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        if (ScrollBarControl* c = controls.Get(hwnd); c && dc) {
            RECT r;
            GetClientRect(hwnd, &r);
            HBRUSH shaft = ControlBrush(hwnd, dc, CTLCOLOR_SCROLLBAR);
            PaintScrollBar(dc, r, Vertical(hwnd), c->min, c->max, c->pos, IsWindowEnabled(hwnd),
                           shaft);
            if (GetFocus() == hwnd) {
                ScrollBarParts p = ScrollBarLayout(r, Vertical(hwnd), c->min, c->max, c->pos);
                if (!Empty(p.thumb)) {
                    RECT f = p.thumb;
                    InflateRect(&f, -2, -2);
                    DrawFocus(dc, f);
                }
            }
        }
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_ENABLE:
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        if (GetWindowLong(hwnd, GWL_STYLE) & WS_TABSTOP)
            SetFocus(hwnd);
        RECT r;
        GetClientRect(hwnd, &r);
        POINT p{short(LOWORD(lParam)), short(HIWORD(lParam))};
        ClientToScreen(hwnd, &p);
        TrackScrollBar(
            hwnd, SB_CTL, NotifyTarget(hwnd), hwnd, r, Vertical(hwnd), p,
            [hwnd](POINT screen) {
                ScreenToClient(hwnd, &screen);
                return screen;
            },
            [hwnd](int pos) {
                ScrollBarControl* c = controls.Get(hwnd);
                if (!c)
                    return;
                HDC dc = GetDC(hwnd);
                RECT rc;
                GetClientRect(hwnd, &rc);
                PaintScrollBar(dc, rc, Vertical(hwnd), c->min, c->max, pos, true,
                               ControlBrush(hwnd, dc, CTLCOLOR_SCROLLBAR));
                ReleaseDC(hwnd, dc);
            });
        return 0;
    }
    case WM_KEYDOWN: {
        int code = -1;
        bool vertical = Vertical(hwnd);
        switch (wParam) {
        case VK_UP:
        case VK_LEFT:
            code = SB_LINEUP;
            break;
        case VK_DOWN:
        case VK_RIGHT:
            code = SB_LINEDOWN;
            break;
        case VK_PRIOR:
            code = SB_PAGEUP;
            break;
        case VK_NEXT:
            code = SB_PAGEDOWN;
            break;
        case VK_HOME:
            code = SB_TOP;
            break;
        case VK_END:
            code = SB_BOTTOM;
            break;
        default:
            break;
        }
        if (code >= 0) {
            HWND target = NotifyTarget(hwnd);
            WORD ctl = WORD(reinterpret_cast<std::uintptr_t>(hwnd));
            SendMessage(target, vertical ? WM_VSCROLL : WM_HSCROLL, WPARAM(code),
                        MAKELPARAM(0, ctl));
            SendMessage(target, vertical ? WM_VSCROLL : WM_HSCROLL, SB_ENDSCROLL,
                        MAKELPARAM(0, ctl));
        }
        return 0;
    }
    default:
        break;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

} // namespace win16

using namespace win16;

int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw) {
    if (bar == SB_CTL) {
        ScrollBarControl* c = controls.Get(hwnd);
        if (!c)
            return 0;
        int old = c->pos;
        c->pos = std::clamp(pos, c->min, c->max);
        if (redraw && old != c->pos)
            InvalidateRect(hwnd, nullptr, FALSE);
        return old;
    }
    Window* w = Find(hwnd);
    if (!w || (bar != SB_HORZ && bar != SB_VERT))
        return 0;
    ScrollBarRange& b = w->bars[bar];
    int old = b.pos;
    b.pos = std::clamp(pos, b.min, b.max);
    if (redraw && old != b.pos)
        RepaintWindowBar(hwnd, bar, b.pos);
    return old;
}

int GetScrollPos(HWND hwnd, int bar) {
    if (bar == SB_CTL) {
        ScrollBarControl* c = controls.Get(hwnd);
        return c ? c->pos : 0;
    }
    Window* w = Find(hwnd);
    if (!w || (bar != SB_HORZ && bar != SB_VERT))
        return 0;
    return w->bars[bar].pos;
}

void SetScrollRange(HWND hwnd, int bar, int min, int max, BOOL redraw) {
    SetRange(hwnd, bar, min, max, redraw, true);
}

void GetScrollRange(HWND hwnd, int bar, int* min, int* max) {
    int lo = 0, hi = 0;
    if (bar == SB_CTL) {
        if (ScrollBarControl* c = controls.Get(hwnd)) {
            lo = c->min;
            hi = c->max;
        }
    } else if (Window* w = Find(hwnd); w && (bar == SB_HORZ || bar == SB_VERT)) {
        lo = w->bars[bar].min;
        hi = w->bars[bar].max;
    }
    if (min)
        *min = lo;
    if (max)
        *max = hi;
}

void ShowScrollBar(HWND hwnd, int bar, BOOL show) {
    if (bar == SB_CTL) {
        ShowWindow(hwnd, show ? SW_SHOW : SW_HIDE);
        return;
    }
    if (bar == SB_HORZ || bar == SB_VERT || bar == SB_BOTH)
        SetBarStyle(hwnd, bar, show);
}
