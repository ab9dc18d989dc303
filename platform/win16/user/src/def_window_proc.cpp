// What a window does with the messages its procedure leaves to the system: text,
// painting, the frame's hit test, moving and sizing, the system commands, the
// menu keys and closing.
#include <algorithm>
#include <cstring>

#include "controls/control_common.h"
#include "frame_painter.h"
#include "surface_bridge.h"
#include "user_state.h"

namespace win16 {

// The caption's bar: the frame's inner line above it and its own line below it are
// counted in the caption height, so that the line below lies outside the client area.
RECT CaptionRect(const Window& w) {
    int f = FrameWidth(w.style, w.ex_style);
    if (!HasCaption(w.style) || (w.style & WS_MINIMIZE))
        return {w.rect.left + f, w.rect.top + f, w.rect.left + f, w.rect.top + f};
    return {w.rect.left + f, w.rect.top + f, w.rect.right - f,
            w.rect.top + f + GetSystemMetrics(SM_CYCAPTION) - 2};
}

RECT MenuBarRect(const Window& w) {
    RECT c = CaptionRect(w);
    int f = FrameWidth(w.style, w.ex_style);
    int top = c.bottom + (Empty(c) ? 0 : 1);
    return {w.rect.left + f, top, w.rect.right - f, top + MenuBarHeight(w, w.rect)};
}

LRESULT HitTest(const Window& w, POINT p) {
    auto in = [&](const RECT& r) { return PtInRect(&r, p); };
    if (!in(w.rect))
        return HTNOWHERE;
    if (w.style & WS_MINIMIZE)
        return HTCAPTION;
    if (in(w.client))
        return HTCLIENT;
    int f = FrameWidth(w.style, w.ex_style);
    RECT inner{w.rect.left + f, w.rect.top + f, w.rect.right - f, w.rect.bottom - f};
    if (!in(inner)) {
        if (!(w.style & WS_THICKFRAME) || (w.style & WS_MAXIMIZE))
            return HTBORDER;
        int corner = GetSystemMetrics(SM_CXSIZE);
        bool left = p.x < w.rect.left + corner, right = p.x >= w.rect.right - corner;
        bool top = p.y < w.rect.top + corner, bottom = p.y >= w.rect.bottom - corner;
        if (p.y < inner.top)
            return left ? HTTOPLEFT : right ? HTTOPRIGHT : HTTOP;
        if (p.y >= inner.bottom)
            return left ? HTBOTTOMLEFT : right ? HTBOTTOMRIGHT : HTBOTTOM;
        if (p.x < inner.left)
            return top ? HTTOPLEFT : bottom ? HTBOTTOMLEFT : HTLEFT;
        return top ? HTTOPRIGHT : bottom ? HTBOTTOMRIGHT : HTRIGHT;
    }
    RECT cap = CaptionRect(w);
    if (!Empty(cap))
        cap.bottom += 1; // the line under the bar
    if (in(cap)) {
        int box = GetSystemMetrics(SM_CXSIZE);
        if ((w.style & WS_SYSMENU) && p.x < cap.left + box)
            return HTSYSMENU;
        int right = cap.right;
        if (w.style & WS_MAXIMIZEBOX) {
            if (p.x >= right - box)
                return HTMAXBUTTON;
            right -= box;
        }
        if ((w.style & WS_MINIMIZEBOX) && p.x >= right - box)
            return HTMINBUTTON;
        return HTCAPTION;
    }
    if (in(MenuBarRect(w)))
        return HTMENU;
    if ((w.style & WS_VSCROLL) && p.x >= w.client.right && p.y < w.client.bottom)
        return HTVSCROLL;
    if ((w.style & WS_HSCROLL) && p.y >= w.client.bottom && p.x < w.client.right)
        return HTHSCROLL;
    return HTNOWHERE;
}

bool TrackMouse(HWND hwnd, const std::function<void(POINT)>& moved, POINT& end) {
    SetCapture(hwnd);
    bool done = false, cancelled = false;
    ++State().modal_depth;
    while (!done) {
        MSG m;
        if (!NextModalMessage(m)) {
            cancelled = true;
            break;
        }
        if (m.message == WM_MOUSEMOVE) {
            moved(m.pt);
        } else if (m.message == WM_LBUTTONUP) {
            end = m.pt;
            done = true;
        } else if (m.message == WM_KEYDOWN && m.wParam == VK_ESCAPE) {
            cancelled = true;
            done = true;
        } else if (m.message != WM_KEYUP && m.message != WM_CHAR &&
                   (m.message < WM_MOUSEFIRST || m.message > WM_MOUSELAST)) {
            DispatchMessage(&m);
        }
        if (!Find(hwnd)) {
            cancelled = true;
            break;
        }
    }
    --State().modal_depth;
    if (GetCapture() == hwnd)
        ReleaseCapture();
    return !cancelled;
}

namespace {

RECT ToParent(const Window& w, RECT r) {
    if (!IsTopLevel(w))
        if (Window* p = Find(w.parent))
            r = Offset(r, -p->client.left, -p->client.top);
    return r;
}

// Moving or sizing with the mouse: the window takes its new place when the button
// is released (Escape cancels), as the outline drag of the old desktop did.
void MoveOrSize(HWND hwnd, LRESULT hit, POINT start) {
    Window* w = Find(hwnd);
    if (!w)
        return;
    RECT original = w->rect, r = original;
    int min_x = GetSystemMetrics(SM_CXMINTRACK), min_y = GetSystemMetrics(SM_CYMINTRACK);
    auto follow = [&](POINT p) {
        int dx = p.x - start.x, dy = p.y - start.y;
        r = original;
        if (hit == HTCAPTION) {
            r = Offset(r, dx, dy);
            return;
        }
        if (hit == HTLEFT || hit == HTTOPLEFT || hit == HTBOTTOMLEFT)
            r.left = std::min(r.left + dx, r.right - min_x);
        if (hit == HTRIGHT || hit == HTTOPRIGHT || hit == HTBOTTOMRIGHT)
            r.right = std::max(r.right + dx, r.left + min_x);
        if (hit == HTTOP || hit == HTTOPLEFT || hit == HTTOPRIGHT)
            r.top = std::min(r.top + dy, r.bottom - min_y);
        if (hit == HTBOTTOM || hit == HTBOTTOMLEFT || hit == HTBOTTOMRIGHT)
            r.bottom = std::max(r.bottom + dy, r.top + min_y);
    };
    POINT end = start;
    if (!TrackMouse(hwnd, follow, end))
        return;
    follow(end);
    if (!(w = Find(hwnd)) || EqualRect(&r, &original))
        return;
    RECT p = ToParent(*w, r);
    SetWindowPos(hwnd, nullptr, p.left, p.top, p.right - p.left, p.bottom - p.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

// Moving or sizing from the system menu: the arrow keys move the window (or the
// edge the first arrow chose) in steps, Enter keeps the new place, Escape cancels.
void KeyboardMoveOrSize(HWND hwnd, bool move) {
    Window* w = Find(hwnd);
    if (!w)
        return;
    constexpr int kStep = 8;
    RECT original = w->rect, r = original;
    int min_x = GetSystemMetrics(SM_CXMINTRACK), min_y = GetSystemMetrics(SM_CYMINTRACK);
    int edge_x = 0, edge_y = 0; // -1 left or top, +1 right or bottom
    bool done = false, keep = false;
    ++State().modal_depth;
    MSG m;
    while (!done && NextModalMessage(m)) {
        if (m.message != WM_KEYDOWN && m.message != WM_SYSKEYDOWN) {
            if ((m.message < WM_KEYFIRST || m.message > WM_KEYLAST) &&
                (m.message < WM_MOUSEFIRST || m.message > WM_MOUSELAST))
                DispatchMessage(&m);
            continue;
        }
        int dx = m.wParam == VK_LEFT ? -1 : m.wParam == VK_RIGHT ? 1 : 0;
        int dy = m.wParam == VK_UP ? -1 : m.wParam == VK_DOWN ? 1 : 0;
        if (m.wParam == VK_RETURN) {
            done = keep = true;
        } else if (m.wParam == VK_ESCAPE) {
            done = true;
        } else if (move) {
            r = Offset(r, dx * kStep, dy * kStep);
        } else {
            // The first arrow of a direction picks the border; later ones move it.
            if (dx && !edge_x) {
                edge_x = dx;
                dx = 0;
            }
            if (dy && !edge_y) {
                edge_y = dy;
                dy = 0;
            }
            if (dx && edge_x < 0)
                r.left = std::min(r.left + dx * kStep, r.right - min_x);
            if (dx && edge_x > 0)
                r.right = std::max(r.right + dx * kStep, r.left + min_x);
            if (dy && edge_y < 0)
                r.top = std::min(r.top + dy * kStep, r.bottom - min_y);
            if (dy && edge_y > 0)
                r.bottom = std::max(r.bottom + dy * kStep, r.top + min_y);
        }
        if (!Find(hwnd))
            break;
    }
    --State().modal_depth;
    if (!keep || !(w = Find(hwnd)) || EqualRect(&r, &original))
        return;
    RECT p = ToParent(*w, r);
    SetWindowPos(hwnd, nullptr, p.left, p.top, p.right - p.left, p.bottom - p.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

// A caption box acts when the button is released over it.
void PressBox(HWND hwnd, LRESULT hit, UINT command) {
    POINT end{};
    if (!TrackMouse(
            hwnd, [](POINT) {}, end))
        return;
    Window* w = Find(hwnd);
    if (w && HitTest(*w, end) == hit)
        SendMessage(hwnd, WM_SYSCOMMAND, command, MAKELPARAM(end.x, end.y));
}

LRESULT SysCommand(HWND hwnd, WPARAM wParam, LPARAM lParam) {
    Window* w = Find(hwnd);
    POINT p{short(LOWORD(lParam)), short(HIWORD(lParam))};
    switch (wParam & 0xFFF0) {
    case SC_CLOSE:
        if (!(w->cls->wc.style & CS_NOCLOSE))
            SendMessage(hwnd, WM_CLOSE, 0, 0);
        break;
    case SC_MINIMIZE:
        ShowWindow(hwnd, SW_MINIMIZE);
        break;
    case SC_MAXIMIZE:
        ShowWindow(hwnd, SW_SHOWMAXIMIZED);
        break;
    case SC_RESTORE:
        ShowWindow(hwnd, SW_RESTORE);
        break;
    case SC_MOVE:
        if (w->style & WS_MAXIMIZE)
            break;
        if (lParam)
            MoveOrSize(hwnd, HTCAPTION, p);
        else
            KeyboardMoveOrSize(hwnd, true);
        break;
    case SC_SIZE:
        if (w->style & WS_MAXIMIZE)
            break;
        if (lParam)
            MoveOrSize(hwnd, HitTest(*w, p), p);
        else
            KeyboardMoveOrSize(hwnd, false);
        break;
    case SC_VSCROLL:
    case SC_HSCROLL:
        TrackWindowScrollBar(hwnd, int(wParam & 0x000F), p);
        break;
    case SC_KEYMENU:
        TrackMenuFromFrame(hwnd, HTMENU, POINT{-1, -1}, WPARAM(LOWORD(lParam)));
        break;
    case SC_MOUSEMENU:
        TrackMenuFromFrame(hwnd, HTMENU, p, 0);
        break;
    default:
        break;
    }
    return 0;
}

} // namespace

void UpdateSystemMenu(HWND hwnd, HMENU menu) {
    Window* w = Find(hwnd);
    if (!w || !menu)
        return;
    const bool max = w->style & WS_MAXIMIZE, min = w->style & WS_MINIMIZE;
    auto set = [&](UINT command, bool on) {
        EnableMenuItem(menu, command, MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED));
    };
    set(SC_RESTORE, max || min);
    set(SC_MOVE, !max);
    set(SC_SIZE, (w->style & WS_THICKFRAME) && !max && !min);
    set(SC_MINIMIZE, (w->style & WS_MINIMIZEBOX) && !min);
    set(SC_MAXIMIZE, (w->style & WS_MAXIMIZEBOX) && !max);
    set(SC_CLOSE, !(w->cls->wc.style & CS_NOCLOSE));
    // One program on this desktop: no task list to switch through.
    set(SC_TASKLIST, false);
}

} // namespace win16

using namespace win16;

LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* w = Find(hwnd);
    if (!w)
        return 0;
    auto& s = State();
    switch (message) {
    case WM_NCCREATE: {
        auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
        if (cs && cs->lpszName)
            w->text = cs->lpszName;
        return TRUE;
    }
    case WM_NCCALCSIZE:
        if (auto* r = reinterpret_cast<RECT*>(lParam))
            *r = DefaultClientRect(*w, *r);
        return 0;
    case WM_NCHITTEST:
        return HitTest(*w, POINT{short(LOWORD(lParam)), short(HIWORD(lParam))});
    case WM_SETTEXT:
        w->text = lParam ? reinterpret_cast<const char*>(lParam) : "";
        RedrawFrame(*w);
        return TRUE;
    case WM_GETTEXT: {
        auto* out = reinterpret_cast<char*>(lParam);
        if (!out || wParam == 0)
            return 0;
        std::size_t n = std::min(w->text.size(), std::size_t(wParam - 1));
        std::memcpy(out, w->text.data(), n);
        out[n] = 0;
        return LRESULT(n);
    }
    case WM_GETTEXTLENGTH:
        return LRESULT(w->text.size());
    case WM_PAINT: {
        PAINTSTRUCT ps;
        BeginPaint(hwnd, &ps);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_ERASEBKGND: {
        HBRUSH brush = w->cls->wc.hbrBackground;
        if (!brush)
            return 0;
        RECT r;
        GetClientRect(hwnd, &r);
        FillBrush(reinterpret_cast<HDC>(wParam), r, brush);
        return 1;
    }
    case WM_CTLCOLOR:
        return reinterpret_cast<LRESULT>(
            DefaultControlBrush(reinterpret_cast<HDC>(wParam), int(HIWORD(lParam))));
    case WM_CLOSE:
        DestroyWindow(hwnd);
        return 0;
    case WM_CANCELMODE:
        // Whatever held the mouse gives it up to the box or dialog that cancels the mode.
        if (GetCapture() == hwnd)
            ReleaseCapture();
        return 0;
    case WM_SYSCOMMAND:
        return SysCommand(hwnd, wParam, lParam);
    case WM_INITMENUPOPUP:
        if (HIWORD(lParam) && reinterpret_cast<HMENU>(wParam) == w->sys_menu)
            UpdateSystemMenu(hwnd, w->sys_menu);
        return 0;
    case WM_ACTIVATE:
        if (LOWORD(wParam) != WA_INACTIVE && !(w->style & WS_MINIMIZE) &&
            !(s.focus && (s.focus == hwnd || IsChild(hwnd, s.focus))))
            SetFocus(hwnd);
        return 0;
    case WM_NCPAINT:
        PaintFrame(*w);
        return 0;
    case WM_NCACTIVATE:
        w->frame_active = wParam != 0;
        RedrawFrame(*w);
        return TRUE;
    case WM_MOUSEACTIVATE:
        if (!IsTopLevel(*w))
            if (LRESULT r = SendMessage(w->parent, WM_MOUSEACTIVATE, wParam, lParam))
                return r;
        return MA_ACTIVATE;
    case WM_SETCURSOR: {
        if (!IsTopLevel(*w) && SendMessage(w->parent, WM_SETCURSOR, wParam, lParam))
            return TRUE;
        WORD hit = LOWORD(lParam);
        if (hit == HTCLIENT) {
            if (w->cls->wc.hCursor) {
                SetCursor(w->cls->wc.hCursor);
                return TRUE;
            }
            return FALSE;
        }
        const char* shape = IDC_ARROW;
        switch (hit) {
        case HTLEFT:
        case HTRIGHT:
            shape = IDC_SIZEWE;
            break;
        case HTTOP:
        case HTBOTTOM:
            shape = IDC_SIZENS;
            break;
        case HTTOPLEFT:
        case HTBOTTOMRIGHT:
            shape = IDC_SIZENWSE;
            break;
        case HTTOPRIGHT:
        case HTBOTTOMLEFT:
            shape = IDC_SIZENESW;
            break;
        default:
            break;
        }
        SetCursor(LoadCursor(nullptr, shape));
        return FALSE;
    }
    case WM_NCLBUTTONDOWN: {
        POINT p{short(LOWORD(lParam)), short(HIWORD(lParam))};
        switch (wParam) {
        case HTCAPTION:
            SendMessage(hwnd, WM_SYSCOMMAND, SC_MOVE | HTCAPTION, lParam);
            break;
        case HTMENU:
            SendMessage(hwnd, WM_SYSCOMMAND, SC_MOUSEMENU | HTMENU, lParam);
            break;
        case HTSYSMENU:
            if (w->style & WS_SYSMENU)
                TrackMenuFromFrame(hwnd, HTSYSMENU, p, 0);
            break;
        case HTVSCROLL:
            SendMessage(hwnd, WM_SYSCOMMAND, SC_VSCROLL | HTVSCROLL, lParam);
            break;
        case HTHSCROLL:
            SendMessage(hwnd, WM_SYSCOMMAND, SC_HSCROLL | HTHSCROLL, lParam);
            break;
        case HTMINBUTTON:
            PressBox(hwnd, HTMINBUTTON, SC_MINIMIZE);
            break;
        case HTMAXBUTTON:
            PressBox(hwnd, HTMAXBUTTON, (w->style & WS_MAXIMIZE) ? SC_RESTORE : SC_MAXIMIZE);
            break;
        case HTLEFT:
        case HTRIGHT:
        case HTTOP:
        case HTBOTTOM:
        case HTTOPLEFT:
        case HTTOPRIGHT:
        case HTBOTTOMLEFT:
        case HTBOTTOMRIGHT:
            SendMessage(hwnd, WM_SYSCOMMAND, SC_SIZE + WPARAM(wParam - HTLEFT + 1), lParam);
            break;
        default:
            break;
        }
        return 0;
    }
    case WM_NCLBUTTONDBLCLK:
        if (wParam == HTCAPTION && (w->style & WS_MAXIMIZEBOX))
            SendMessage(hwnd, WM_SYSCOMMAND,
                        (w->style & (WS_MAXIMIZE | WS_MINIMIZE)) ? SC_RESTORE : SC_MAXIMIZE,
                        lParam);
        else if (wParam == HTSYSMENU)
            SendMessage(hwnd, WM_SYSCOMMAND, SC_CLOSE, lParam);
        return 0;
    case WM_KEYDOWN:
        s.input.alt_alone = false;
        return 0;
    case WM_SYSKEYDOWN:
        if (wParam == VK_MENU) {
            s.input.alt_alone = !(lParam & (1L << 30));
        } else {
            s.input.alt_alone = false;
            if (wParam == VK_F4 && (lParam & (1L << 29)))
                SendMessage(TopLevelOf(hwnd), WM_SYSCOMMAND, SC_CLOSE, 0);
            else if (wParam == VK_F10)
                SendMessage(TopLevelOf(hwnd), WM_SYSCOMMAND, SC_KEYMENU, 0);
        }
        return 0;
    case WM_SYSKEYUP:
        if (wParam == VK_MENU && s.input.alt_alone) {
            s.input.alt_alone = false;
            SendMessage(TopLevelOf(hwnd), WM_SYSCOMMAND, SC_KEYMENU, 0);
        }
        return 0;
    case WM_SYSCHAR:
        if (wParam == VK_ESCAPE || wParam == VK_TAB)
            return 0;
        SendMessage(TopLevelOf(hwnd), WM_SYSCOMMAND, SC_KEYMENU, LPARAM(wParam & 0xFF));
        return 0;
    case WM_QUERYENDSESSION:
    case WM_QUERYOPEN:
        return TRUE;
    default:
        return 0;
    }
}
