// The BUTTON class: push and default push buttons, check boxes (plain, automatic,
// three-state), radio buttons (plain and automatic), group boxes and owner-drawn
// buttons. A press follows the mouse while the button is held and acts when it is
// released over the button; the space bar presses and releases it the same way.
#include <algorithm>

#include "../frame_painter.h"
#include "../user_state.h"
#include "control_common.h"
#include "core/codepage.h"

namespace win16 {
namespace {

struct Button {
    int check = BST_UNCHECKED;
    bool pushed = false;   // drawn pressed
    bool tracking = false; // the mouse holds it
    bool space = false;    // the space bar holds it
    bool focus = false;
    HFONT font = nullptr;
};
ControlStates<Button> buttons;

constexpr int kBox = 13;

int Kind(HWND hwnd) {
    return int(GetWindowLong(hwnd, GWL_STYLE) & 0x0F);
}

bool IsPush(int kind) {
    return kind == BS_PUSHBUTTON || kind == BS_DEFPUSHBUTTON || kind == BS_USERBUTTON;
}

bool IsCheck(int kind) {
    return kind == BS_CHECKBOX || kind == BS_AUTOCHECKBOX || kind == BS_3STATE ||
           kind == BS_AUTO3STATE;
}

bool IsRadio(int kind) {
    return kind == BS_RADIOBUTTON || kind == BS_AUTORADIOBUTTON;
}

void DrawItem(HWND hwnd, HDC dc, const Button& b, UINT action) {
    Window* w = Find(hwnd);
    HWND parent = NotifyTarget(hwnd);
    if (!w || !parent)
        return;
    DRAWITEMSTRUCT dis{};
    dis.CtlType = ODT_BUTTON;
    dis.CtlID = w->id;
    dis.itemAction = action;
    dis.itemState = (b.pushed ? ODS_SELECTED : 0) | (b.focus ? ODS_FOCUS : 0) |
                    (IsWindowEnabled(hwnd) ? 0 : ODS_DISABLED);
    dis.hwndItem = hwnd;
    dis.hDC = dc;
    GetClientRect(hwnd, &dis.rcItem);
    SendMessage(parent, WM_DRAWITEM, WPARAM(w->id), reinterpret_cast<LPARAM>(&dis));
}

// The caption in the control's font; returns where it went, for the focus mark.
RECT Caption(HWND hwnd, HDC dc, const Button& b, RECT area, UINT format) {
    Window* w = Find(hwnd);
    SelectControlFont(dc, b.font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(IsWindowEnabled(hwnd) ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    RECT measure = area;
    DrawText(dc, w->text.c_str(), int(w->text.size()), &measure, format | DT_CALCRECT);
    int width = measure.right - measure.left, height = measure.bottom - measure.top;
    RECT at = area;
    if (format & DT_CENTER)
        at.left = area.left + (area.right - area.left - width) / 2;
    else if (format & DT_RIGHT)
        at.left = area.right - width;
    at.right = at.left + width;
    if (format & DT_VCENTER)
        at.top = area.top + (area.bottom - area.top - height) / 2;
    at.bottom = at.top + height;
    DrawText(dc, w->text.c_str(), int(w->text.size()), &at, (format & ~DT_VCENTER) | DT_NOCLIP);
    return at;
}

void PaintPush(HWND hwnd, HDC dc, const Button& b, const RECT& r, bool is_default) {
    FillRect(dc, &r, ControlBrush(hwnd, dc, CTLCOLOR_BTN));
    COLORREF frame = GetSysColor(COLOR_WINDOWFRAME);
    // The black outline has its corners cut, as the old buttons had.
    DrawLine(dc, r.left + 1, r.top, r.right - 1, r.top, frame);
    DrawLine(dc, r.left + 1, r.bottom - 1, r.right - 1, r.bottom - 1, frame);
    DrawLine(dc, r.left, r.top + 1, r.left, r.bottom - 1, frame);
    DrawLine(dc, r.right - 1, r.top + 1, r.right - 1, r.bottom - 1, frame);
    RECT face{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    if (is_default) {
        HBRUSH black = CreateSolidBrush(frame);
        FrameRect(dc, &face, black);
        DeleteObject(black);
        InflateRect(&face, -1, -1);
    }
    FillRect(dc, &face, SystemBrush(COLOR_BTNFACE));
    COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT), dark = GetSysColor(COLOR_BTNSHADOW);
    if (b.pushed) {
        DrawLine(dc, face.left, face.top, face.right, face.top, dark);
        DrawLine(dc, face.left, face.top, face.left, face.bottom, dark);
    } else {
        for (int i = 0; i < 2; ++i) {
            DrawLine(dc, face.left + i, face.top + i, face.right - i, face.top + i, light);
            DrawLine(dc, face.left + i, face.top + i, face.left + i, face.bottom - i, light);
            DrawLine(dc, face.left + i, face.bottom - 1 - i, face.right - i, face.bottom - 1 - i,
                     dark);
            DrawLine(dc, face.right - 1 - i, face.top + i, face.right - 1 - i, face.bottom - i,
                     dark);
        }
    }
    RECT text = face;
    if (b.pushed)
        OffsetRect(&text, 1, 1);
    RECT at = Caption(hwnd, dc, b, text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    if (b.focus) {
        InflateRect(&at, 2, 1);
        DrawFocus(dc, at);
    }
}

void PaintCheckOrRadio(HWND hwnd, HDC dc, const Button& b, const RECT& r, int kind) {
    FillRect(dc, &r, ControlBrush(hwnd, dc, CTLCOLOR_BTN));
    bool left_text = GetWindowLong(hwnd, GWL_STYLE) & BS_LEFTTEXT;
    int top = r.top + (r.bottom - r.top - kBox) / 2;
    RECT box = left_text ? RECT{r.right - kBox, top, r.right, top + kBox}
                         : RECT{r.left, top, r.left + kBox, top + kBox};
    COLORREF frame = GetSysColor(COLOR_WINDOWFRAME);
    HBRUSH black = CreateSolidBrush(frame);
    if (IsRadio(kind)) {
        HBRUSH old_brush =
            SelectObject(dc, b.pushed ? SystemBrush(COLOR_BTNFACE) : SystemBrush(COLOR_WINDOW));
        HGDIOBJ old_pen = SelectObject(dc, GetStockObject(BLACK_PEN));
        Ellipse(dc, box.left, box.top, box.right - 1, box.bottom - 1);
        if (b.check) {
            SelectObject(dc, black);
            Ellipse(dc, box.left + 3, box.top + 3, box.right - 4, box.bottom - 4);
        }
        SelectObject(dc, old_pen);
        SelectObject(dc, old_brush);
    } else {
        FillRect(dc, &box, SystemBrush(b.pushed ? COLOR_BTNFACE : COLOR_WINDOW));
        if (b.check == BST_INDETERMINATE) {
            RECT in{box.left + 2, box.top + 2, box.right - 2, box.bottom - 2};
            FillRect(dc, &in, SystemBrush(COLOR_GRAYTEXT));
        }
        FrameRect(dc, &box, black);
        if (b.check == BST_CHECKED) {
            DrawLine(dc, box.left + 1, box.top + 1, box.right - 1, box.bottom - 1, frame);
            DrawLine(dc, box.right - 2, box.top + 1, box.left, box.bottom - 1, frame);
        }
    }
    DeleteObject(black);
    RECT text = left_text ? RECT{r.left, r.top, box.left - 4, r.bottom}
                          : RECT{box.right + 4, r.top, r.right, r.bottom};
    RECT at = Caption(hwnd, dc, b, text, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    if (b.focus && GetWindowTextLength(hwnd) > 0) {
        InflateRect(&at, 1, 1);
        DrawFocus(dc, at);
    }
}

// A group box is transparent: what shows inside it is its window's background,
// which the window paints there itself (its own erase), around the controls that
// the box holds.
void EraseUnderGroup(HWND hwnd) {
    HWND parent = GetParent(hwnd);
    if (!parent)
        return;
    auto in_parent = [&](HWND h) {
        RECT r;
        GetWindowRect(h, &r);
        POINT a{r.left, r.top}, b{r.right, r.bottom};
        ScreenToClient(parent, &a);
        ScreenToClient(parent, &b);
        return RECT{a.x, a.y, b.x, b.y};
    };
    HDC dc = GetDC(parent);
    if (!dc)
        return;
    RECT box = in_parent(hwnd);
    IntersectClipRect(dc, box.left, box.top, box.right, box.bottom);
    for (HWND s = GetWindow(parent, GW_CHILD); s; s = GetWindow(s, GW_HWNDNEXT))
        if (s != hwnd && IsWindowVisible(s)) {
            RECT r = in_parent(s);
            ExcludeClipRect(dc, r.left, r.top, r.right, r.bottom);
        }
    SendMessage(parent, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    ReleaseDC(parent, dc);
}

void PaintGroup(HWND hwnd, HDC dc, const Button& b, const RECT& r) {
    EraseUnderGroup(hwnd);
    HBRUSH back = ControlBrush(hwnd, dc, CTLCOLOR_BTN);
    SelectControlFont(dc, b.font);
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    RECT frame{r.left, r.top + tm.tmHeight / 2, r.right, r.bottom};
    HBRUSH black = CreateSolidBrush(GetSysColor(COLOR_WINDOWFRAME));
    FrameRect(dc, &frame, black);
    DeleteObject(black);
    if (GetWindowTextLength(hwnd) > 0) {
        RECT text{r.left + 8, r.top, r.right - 8, r.top + tm.tmHeight};
        RECT measure = text;
        Window* w = Find(hwnd);
        DrawText(dc, w->text.c_str(), int(w->text.size()), &measure, DT_SINGLELINE | DT_CALCRECT);
        RECT behind{text.left - 2, text.top, std::min(text.right, measure.right + 2), text.bottom};
        FillRect(dc, &behind, back);
        Caption(hwnd, dc, b, text, DT_LEFT | DT_SINGLELINE);
    }
}

void Paint(HWND hwnd, HDC dc, UINT action = ODA_DRAWENTIRE) {
    Button* b = buttons.Get(hwnd);
    if (!b || !dc)
        return;
    RECT r;
    GetClientRect(hwnd, &r);
    int kind = Kind(hwnd);
    if (kind == BS_OWNERDRAW) {
        // The face is the button's to clear, in the colour its parent gives buttons.
        if (action == ODA_DRAWENTIRE)
            FillRect(dc, &r, ControlBrush(hwnd, dc, CTLCOLOR_BTN));
        DrawItem(hwnd, dc, *b, action);
    } else if (IsPush(kind))
        PaintPush(hwnd, dc, *b, r, kind == BS_DEFPUSHBUTTON);
    else if (IsCheck(kind) || IsRadio(kind))
        PaintCheckOrRadio(hwnd, dc, *b, r, kind);
    else if (kind == BS_GROUPBOX)
        PaintGroup(hwnd, dc, *b, r);
}

void Repaint(HWND hwnd, UINT action = ODA_DRAWENTIRE) {
    if (!IsWindowVisible(hwnd))
        return;
    HDC dc = GetDC(hwnd);
    Paint(hwnd, dc, action);
    ReleaseDC(hwnd, dc);
}

void SetPushed(HWND hwnd, Button& b, bool pushed) {
    if (b.pushed == pushed)
        return;
    b.pushed = pushed;
    Repaint(hwnd, ODA_SELECT);
}

void SetCheck(HWND hwnd, int check) {
    Button* b = buttons.Get(hwnd);
    int kind = Kind(hwnd);
    if (!b || !(IsCheck(kind) || IsRadio(kind)))
        return;
    if (kind != BS_3STATE && kind != BS_AUTO3STATE && check > BST_CHECKED)
        check = BST_CHECKED;
    if (b->check == check)
        return;
    b->check = check;
    Repaint(hwnd);
}

// The siblings of a radio button within its group, walked as the dialog manager
// walks a group (in creation order), so arrows and clicks agree on the group.
void UncheckGroup(HWND hwnd) {
    HWND parent = GetParent(hwnd);
    int guard = 0;
    for (HWND h = GetNextDlgGroupItem(parent, hwnd, FALSE); h && h != hwnd && guard < 1000;
         h = GetNextDlgGroupItem(parent, h, FALSE), ++guard) {
        char cls[16];
        GetClassName(h, cls, sizeof cls);
        if (core::ascii_iequals(cls, "BUTTON") && Kind(h) == BS_AUTORADIOBUTTON)
            SetCheck(h, BST_UNCHECKED);
    }
}

void Click(HWND hwnd) {
    Button* b = buttons.Get(hwnd);
    if (!b)
        return;
    switch (Kind(hwnd)) {
    case BS_AUTOCHECKBOX:
        SetCheck(hwnd, b->check ? BST_UNCHECKED : BST_CHECKED);
        break;
    case BS_AUTO3STATE:
        SetCheck(hwnd, (b->check + 1) % 3);
        break;
    case BS_AUTORADIOBUTTON:
        SetCheck(hwnd, BST_CHECKED);
        UncheckGroup(hwnd);
        break;
    default:
        break;
    }
    NotifyParent(hwnd, BN_CLICKED);
}

} // namespace

LRESULT ButtonProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE)
        buttons.Make(hwnd);
    Button* b = buttons.Get(hwnd);
    if (!b)
        return DefWindowProc(hwnd, message, wParam, lParam);
    int kind = Kind(hwnd);
    if (LRESULT r; CommonControlMessage(
            hwnd, message, wParam, lParam, b->font, [](HWND h, HDC dc) { Paint(h, dc); }, r))
        return r;
    switch (message) {
    case WM_NCDESTROY:
        buttons.Drop(hwnd);
        break;
    case WM_GETDLGCODE:
        if (kind == BS_GROUPBOX)
            return DLGC_STATIC;
        if (IsRadio(kind))
            return DLGC_BUTTON | DLGC_RADIOBUTTON;
        if (kind == BS_DEFPUSHBUTTON)
            return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
        if (IsPush(kind))
            return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
        return DLGC_BUTTON;
    case WM_SETFOCUS:
        b->focus = true;
        Repaint(hwnd, ODA_FOCUS);
        return 0;
    case WM_KILLFOCUS:
        b->focus = false;
        if (b->tracking && GetCapture() == hwnd)
            ReleaseCapture();
        b->tracking = b->space = false;
        if (b->pushed)
            SetPushed(hwnd, *b, false);
        Repaint(hwnd, ODA_FOCUS);
        return 0;
    case WM_LBUTTONDBLCLK:
        if (IsRadio(kind) || kind == BS_OWNERDRAW) {
            NotifyParent(hwnd, BN_DOUBLECLICKED);
            return 0;
        }
        [[fallthrough]];
    case WM_LBUTTONDOWN:
        if (kind == BS_GROUPBOX)
            return 0;
        if (GetFocus() != hwnd)
            SetFocus(hwnd);
        if (!(b = buttons.Get(hwnd)))
            return 0;
        SetCapture(hwnd);
        b->tracking = true;
        SetPushed(hwnd, *b, true);
        return 0;
    case WM_MOUSEMOVE:
        if (b->tracking) {
            RECT r;
            GetClientRect(hwnd, &r);
            SetPushed(hwnd, *b, PtInRect(&r, POINT{short(LOWORD(lParam)), short(HIWORD(lParam))}));
        }
        return 0;
    case WM_LBUTTONUP:
        if (b->tracking) {
            b->tracking = false;
            ReleaseCapture();
            bool act = b->pushed;
            SetPushed(hwnd, *b, false);
            if (act)
                Click(hwnd);
        }
        return 0;
    case WM_KEYDOWN:
        if (wParam == VK_SPACE && kind != BS_GROUPBOX && !(lParam & (1L << 30))) {
            b->space = true;
            SetPushed(hwnd, *b, true);
        }
        return 0;
    case WM_KEYUP:
        if (wParam == VK_SPACE && b->space) {
            b->space = false;
            bool act = b->pushed;
            SetPushed(hwnd, *b, false);
            if (act)
                Click(hwnd);
        }
        return 0;
    case WM_CHAR:
        // A check box takes + (or =) to check and - to clear.
        if (kind == BS_AUTOCHECKBOX || kind == BS_CHECKBOX) {
            if (wParam == '+' || wParam == '=') {
                if (kind == BS_AUTOCHECKBOX)
                    SetCheck(hwnd, BST_CHECKED);
                NotifyParent(hwnd, BN_CLICKED);
            } else if (wParam == '-') {
                if (kind == BS_AUTOCHECKBOX)
                    SetCheck(hwnd, BST_UNCHECKED);
                NotifyParent(hwnd, BN_CLICKED);
            }
        }
        return 0;
    case BM_GETCHECK:
        return b->check;
    case BM_SETCHECK:
        SetCheck(hwnd, int(wParam));
        return 0;
    case BM_GETSTATE:
        return b->check | (b->pushed ? 0x04 : 0) | (b->focus ? 0x08 : 0);
    case BM_SETSTATE:
        SetPushed(hwnd, *b, wParam != 0);
        return 0;
    case BM_SETSTYLE: {
        Window* w = Find(hwnd);
        w->style = (w->style & ~DWORD(0xFFFF)) | DWORD(LOWORD(wParam));
        if (lParam)
            Repaint(hwnd);
        return 0;
    }
    default:
        break;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

} // namespace win16
