// The STATIC class: text in its alignments, filled rectangles and frames in the
// window colours, and icons. It takes no input: the mouse goes through it to the
// window behind when asked for a hit test.
#include "../user_state.h"
#include "control_common.h"

namespace win16 {
namespace {

struct Static {
    HFONT font = nullptr;
    HICON icon = nullptr;
};
ControlStates<Static> statics;

void Paint(HWND hwnd, HDC dc) {
    Static* st = statics.Get(hwnd);
    Window* w = Find(hwnd);
    if (!st || !w || !dc)
        return;
    RECT r;
    GetClientRect(hwnd, &r);
    DWORD style = w->style;
    int kind = int(style & 0x0F);
    switch (kind) {
    case SS_BLACKRECT:
    case SS_GRAYRECT:
    case SS_WHITERECT:
    case SS_BLACKFRAME:
    case SS_GRAYFRAME:
    case SS_WHITEFRAME: {
        // The rectangles and frames take the colours of the window frame, the
        // desktop background and the window background.
        int colour = kind == SS_BLACKRECT || kind == SS_BLACKFRAME ? COLOR_WINDOWFRAME
                     : kind == SS_GRAYRECT || kind == SS_GRAYFRAME ? COLOR_BACKGROUND
                                                                   : COLOR_WINDOW;
        if (kind <= SS_WHITERECT) {
            FillRect(dc, &r, SystemBrush(colour));
        } else {
            FillRect(dc, &r, ControlBrush(hwnd, dc, CTLCOLOR_STATIC));
            FrameRect(dc, &r, SystemBrush(colour));
        }
        return;
    }
    case SS_ICON:
        FillRect(dc, &r, ControlBrush(hwnd, dc, CTLCOLOR_STATIC));
        if (st->icon)
            DrawIcon(dc, 0, 0, st->icon);
        return;
    default:
        break;
    }
    HBRUSH back = ControlBrush(hwnd, dc, CTLCOLOR_STATIC);
    if (kind != SS_SIMPLE)
        FillRect(dc, &r, back);
    SelectControlFont(dc, st->font);
    if (!IsWindowEnabled(hwnd))
        SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    UINT format = (style & SS_NOPREFIX) ? DT_NOPREFIX : 0;
    switch (kind) {
    case SS_CENTER:
        format |= DT_CENTER | DT_WORDBREAK | DT_EXPANDTABS;
        break;
    case SS_RIGHT:
        format |= DT_RIGHT | DT_WORDBREAK | DT_EXPANDTABS;
        break;
    case SS_SIMPLE:
        format |= DT_SINGLELINE;
        SetBkMode(dc, OPAQUE);
        break;
    case SS_LEFTNOWORDWRAP:
        format |= DT_EXPANDTABS;
        break;
    default:
        format |= DT_WORDBREAK | DT_EXPANDTABS;
        break;
    }
    if (kind != SS_SIMPLE)
        SetBkMode(dc, TRANSPARENT);
    DrawText(dc, w->text.c_str(), int(w->text.size()), &r, format);
}

} // namespace

LRESULT StaticProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        Static& st = statics.Make(hwnd);
        auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
        // An icon static names its icon in its text and takes the icon's size.
        if (cs && (cs->style & 0x0F) == SS_ICON && cs->lpszName)
            st.icon = LoadIcon(cs->hInstance, cs->lpszName);
    }
    Static* st = statics.Get(hwnd);
    if (!st)
        return DefWindowProc(hwnd, message, wParam, lParam);
    if (LRESULT r; CommonControlMessage(hwnd, message, wParam, lParam, st->font, Paint, r))
        return r;
    switch (message) {
    case WM_NCDESTROY:
        statics.Drop(hwnd);
        break;
    case WM_CREATE:
        if ((GetWindowLong(hwnd, GWL_STYLE) & 0x0F) == SS_ICON)
            SetWindowPos(hwnd, nullptr, 0, 0, GetSystemMetrics(SM_CXICON),
                         GetSystemMetrics(SM_CYICON), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    case WM_NCHITTEST:
        return HTTRANSPARENT;
    case WM_GETDLGCODE:
        return DLGC_STATIC;
    case STM_SETICON: {
        HICON old = st->icon;
        st->icon = reinterpret_cast<HICON>(wParam);
        InvalidateRect(hwnd, nullptr, TRUE);
        return reinterpret_cast<LRESULT>(old);
    }
    case STM_GETICON:
        return reinterpret_cast<LRESULT>(st->icon);
    default:
        break;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

} // namespace win16
