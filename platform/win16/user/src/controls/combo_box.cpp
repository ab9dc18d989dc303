// The COMBOBOX class: a field over a list. The simple kind shows its list always
// under an edit; the drop-down kind drops its list from a button under an edit;
// the drop-down list kind shows the chosen item in a field of its own. The list
// is a LISTBOX window (a child, or a popup when dropped) and the field an EDIT,
// and their notifications become the combo box's CBN_ ones.
#include <algorithm>
#include <string>

#include "../frame_painter.h"
#include "../user_state.h"
#include "control_common.h"

namespace win16 {
namespace {

constexpr UINT kListId = kComboListId;
constexpr UINT kEditId = 1001;

struct Combo {
    HWND list = nullptr;
    HWND edit = nullptr;
    int dropped_height = 0; // of the whole box, list dropped
    int field_height = 20;
    bool dropped = false;
    bool focus = false; // the focus is in the box
    HFONT font = nullptr;
    int before_drop = -1; // the selection when the list dropped
};
ControlStates<Combo> combos;
WNDPROC edit_proc = nullptr;

int Kind(HWND hwnd) {
    return int(GetWindowLong(hwnd, GWL_STYLE) & 0x03);
}

RECT Client(HWND hwnd) {
    RECT r;
    GetClientRect(hwnd, &r);
    return r;
}

RECT ButtonRect(HWND hwnd, const Combo& c) {
    RECT r = Client(hwnd);
    return {r.right - GetSystemMetrics(SM_CXVSCROLL), 0, r.right, c.field_height};
}

LRESULT ToList(const Combo& c, UINT message, WPARAM wParam, LPARAM lParam) {
    return c.list ? SendMessage(c.list, message, wParam, lParam) : CB_ERR;
}

std::string ItemText(const Combo& c, int i) {
    LRESULT n = ToList(c, LB_GETTEXTLEN, WPARAM(i), 0);
    if (n < 0)
        return {};
    std::string s(std::size_t(n) + 1, '\0');
    ToList(c, LB_GETTEXT, WPARAM(i), reinterpret_cast<LPARAM>(s.data()));
    s.resize(std::size_t(n));
    return s;
}

// The field shows the list's selection.
void ShowSelection(HWND hwnd, Combo& c) {
    int i = int(ToList(c, LB_GETCURSEL, 0, 0));
    if (c.edit) {
        std::string s = i >= 0 ? ItemText(c, i) : std::string();
        SendMessage(c.edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(s.c_str()));
        SendMessage(c.edit, EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF));
    } else {
        InvalidateRect(hwnd, nullptr, FALSE);
    }
}

void CloseUp(HWND hwnd, Combo& c, bool accept) {
    if (!c.dropped)
        return;
    c.dropped = false;
    if (!accept && c.before_drop != int(ToList(c, LB_GETCURSEL, 0, 0))) {
        ToList(c, LB_SETCURSEL, WPARAM(c.before_drop), 0);
        ShowSelection(hwnd, c);
    }
    if (GetCapture() == c.list)
        ReleaseCapture();
    ShowWindow(c.list, SW_HIDE);
    NotifyParent(hwnd, accept ? CBN_SELENDOK : CBN_SELENDCANCEL);
    if (combos.Get(hwnd) == &c)
        NotifyParent(hwnd, CBN_CLOSEUP);
    InvalidateRect(hwnd, nullptr, FALSE);
}

void DropDown(HWND hwnd, Combo& c) {
    if (c.dropped || Kind(hwnd) == CBS_SIMPLE)
        return;
    NotifyParent(hwnd, CBN_DROPDOWN);
    if (combos.Get(hwnd) != &c)
        return;
    c.dropped = true;
    c.before_drop = int(ToList(c, LB_GETCURSEL, 0, 0));
    RECT w;
    GetWindowRect(hwnd, &w);
    int height = std::max(c.dropped_height - c.field_height, 2 * c.field_height);
    SetWindowPos(c.list, HWND_TOP, w.left, w.bottom, w.right - w.left, height,
                 SWP_SHOWWINDOW | SWP_NOACTIVATE);
    int sel = int(ToList(c, LB_GETCURSEL, 0, 0));
    if (sel >= 0)
        ToList(c, LB_SETTOPINDEX, WPARAM(sel), 0);
    InvalidateRect(hwnd, nullptr, FALSE);
}

void Select(HWND hwnd, Combo& c, int i) {
    int count = int(ToList(c, LB_GETCOUNT, 0, 0));
    if (count == 0)
        return;
    i = std::clamp(i, 0, count - 1);
    if (i == int(ToList(c, LB_GETCURSEL, 0, 0)))
        return;
    ToList(c, LB_SETCURSEL, WPARAM(i), 0);
    ShowSelection(hwnd, c);
    NotifyParent(hwnd, CBN_SELCHANGE);
}

// Keys the box answers itself, from its field or (drop-down list) from itself;
// true when taken.
bool ComboKey(HWND hwnd, Combo& c, WPARAM vk, LPARAM lParam, bool sys) {
    bool alt = lParam & (1L << 29);
    if (vk == VK_F4 || ((vk == VK_DOWN || vk == VK_UP) && alt && sys)) {
        if (c.dropped)
            CloseUp(hwnd, c, true);
        else
            DropDown(hwnd, c);
        return true;
    }
    if (sys)
        return false;
    if (c.dropped && (vk == VK_RETURN || vk == VK_ESCAPE)) {
        CloseUp(hwnd, c, vk == VK_RETURN);
        return true;
    }
    int cur = int(ToList(c, LB_GETCURSEL, 0, 0));
    int count = int(ToList(c, LB_GETCOUNT, 0, 0));
    switch (vk) {
    case VK_UP:
    case VK_LEFT:
        if (vk == VK_LEFT && c.edit)
            return false;
        Select(hwnd, c, cur < 0 ? 0 : cur - 1);
        return true;
    case VK_DOWN:
    case VK_RIGHT:
        if (vk == VK_RIGHT && c.edit)
            return false;
        Select(hwnd, c, cur < 0 ? 0 : cur + 1);
        return true;
    case VK_PRIOR:
        Select(hwnd, c, cur - 8);
        return true;
    case VK_NEXT:
        Select(hwnd, c, cur + 8);
        return true;
    case VK_HOME:
        if (c.edit)
            return false;
        Select(hwnd, c, 0);
        return true;
    case VK_END:
        if (c.edit)
            return false;
        Select(hwnd, c, count - 1);
        return true;
    default:
        return false;
    }
}

HWND ComboOfEdit(HWND edit) {
    return GetParent(edit);
}

// The field of a box with an edit: its keys pass by the box first.
LRESULT ComboEditProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    HWND combo = ComboOfEdit(hwnd);
    Combo* c = combos.Get(combo);
    if (c) {
        switch (message) {
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            if (ComboKey(combo, *c, wParam, lParam, message == WM_SYSKEYDOWN))
                return 0;
            break;
        case WM_CHAR:
            if (c->dropped && (wParam == '\r' || wParam == 0x1B))
                return 0;
            break;
        case WM_GETDLGCODE: {
            LRESULT code =
                CallWindowProc(edit_proc, hwnd, message, wParam, lParam) | DLGC_WANTARROWS;
            if (c->dropped)
                code |= DLGC_WANTMESSAGE;
            return code;
        }
        default:
            break;
        }
    }
    return CallWindowProc(edit_proc, hwnd, message, wParam, lParam);
}

void PaintField(HWND hwnd, HDC dc, Combo& c) {
    RECT r = Client(hwnd);
    int kind = Kind(hwnd);
    HBRUSH frame = CreateSolidBrush(GetSysColor(COLOR_WINDOWFRAME));
    if (kind == CBS_DROPDOWNLIST) {
        RECT field{0, 0, r.right, c.field_height};
        HBRUSH back = ControlBrush(hwnd, dc, CTLCOLOR_EDIT);
        COLORREF text = GetTextColor(dc);
        FillRect(dc, &field, back);
        FrameRect(dc, &field, frame);
        RECT inner{2, 2, ButtonRect(hwnd, c).left - 1, c.field_height - 2};
        int i = int(ToList(c, LB_GETCURSEL, 0, 0));
        if (c.focus && !c.dropped)
            FillRect(dc, &inner, SystemBrush(COLOR_HIGHLIGHT));
        if (i >= 0) {
            DWORD style = DWORD(GetWindowLong(hwnd, GWL_STYLE));
            if ((style & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) != 0) {
                DRAWITEMSTRUCT dis{};
                Window* w = Find(hwnd);
                dis.CtlType = ODT_COMBOBOX;
                dis.CtlID = w ? w->id : 0;
                dis.itemID = UINT(i);
                dis.itemAction = ODA_DRAWENTIRE;
                dis.itemState = (c.focus ? ODS_SELECTED | ODS_FOCUS : 0);
                dis.hwndItem = hwnd;
                dis.hDC = dc;
                dis.rcItem = inner;
                dis.itemData = ToList(c, LB_GETITEMDATA, WPARAM(i), 0);
                SendMessage(NotifyTarget(hwnd), WM_DRAWITEM, WPARAM(dis.CtlID),
                            reinterpret_cast<LPARAM>(&dis));
            } else {
                std::string s = ItemText(c, i);
                SelectControlFont(dc, c.font);
                SetBkMode(dc, TRANSPARENT);
                SetTextColor(dc, c.focus && !c.dropped ? GetSysColor(COLOR_HIGHLIGHTTEXT) : text);
                TextOut(dc, inner.left + 1, inner.top, s.data(), int(s.size()));
            }
        }
        if (c.focus && !c.dropped)
            DrawFocus(dc, inner);
    }
    if (kind != CBS_SIMPLE) {
        RECT b = ButtonRect(hwnd, c);
        DrawBox(dc, b, c.dropped);
        FrameRect(dc, &b, frame);
        int cx = (b.left + b.right) / 2, cy = (b.top + b.bottom) / 2;
        COLORREF arrow = GetSysColor(IsWindowEnabled(hwnd) ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
        for (int k = 0; k < 4; ++k)
            DrawLine(dc, cx - 3 + k, cy - 1 + k, cx + 4 - k, cy - 1 + k, arrow);
    }
    DeleteObject(frame);
}

void Create(HWND hwnd, Combo& c, const CREATESTRUCT* cs) {
    DWORD style = DWORD(cs->style);
    int kind = int(style & 0x03);
    // The scroll bars asked for are the list's: the box itself shows none.
    if (style & (WS_VSCROLL | WS_HSCROLL)) {
        SetWindowLong(hwnd, GWL_STYLE, LONG(style & ~DWORD(WS_VSCROLL | WS_HSCROLL)));
        SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    }
    c.field_height = ControlTextHeight(nullptr) + 6;
    RECT r = Client(hwnd);
    c.dropped_height = r.bottom;
    DWORD list_style = WS_BORDER | WS_VSCROLL | LBS_NOTIFY;
    if (style & CBS_SORT)
        list_style |= LBS_SORT;
    if (style & CBS_OWNERDRAWFIXED)
        list_style |= LBS_OWNERDRAWFIXED;
    if (style & CBS_OWNERDRAWVARIABLE)
        list_style |= LBS_OWNERDRAWVARIABLE;
    if (style & CBS_HASSTRINGS)
        list_style |= LBS_HASSTRINGS;
    if (style & CBS_NOINTEGRALHEIGHT)
        list_style |= LBS_NOINTEGRALHEIGHT;
    if (style & CBS_DISABLENOSCROLL)
        list_style |= LBS_DISABLENOSCROLL;
    if (kind == CBS_SIMPLE) {
        c.list =
            CreateWindow("LISTBOX", nullptr, list_style | WS_CHILD | WS_VISIBLE, 0, c.field_height,
                         r.right, std::max(0, int(r.bottom) - c.field_height), hwnd,
                         reinterpret_cast<HMENU>(std::uintptr_t(kListId)), cs->hInstance, nullptr);
    } else {
        // The dropped list floats over everything; it reports to this box.
        c.list = CreateWindow("LISTBOX", nullptr, list_style | WS_POPUP, 0, 0, r.right,
                              std::max(c.dropped_height - c.field_height, 2 * c.field_height), hwnd,
                              nullptr, cs->hInstance, nullptr);
        RECT w;
        GetWindowRect(hwnd, &w);
        SetWindowPos(hwnd, nullptr, 0, 0, w.right - w.left, c.field_height,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    if (kind != CBS_DROPDOWNLIST) {
        int width =
            kind == CBS_SIMPLE ? int(r.right) : int(r.right) - GetSystemMetrics(SM_CXVSCROLL);
        DWORD edit_style = WS_CHILD | WS_VISIBLE | WS_BORDER | ES_LEFT;
        if (style & CBS_AUTOHSCROLL)
            edit_style |= ES_AUTOHSCROLL;
        c.edit =
            CreateWindow("EDIT", cs->lpszName, edit_style, 0, 0, width, c.field_height, hwnd,
                         reinterpret_cast<HMENU>(std::uintptr_t(kEditId)), cs->hInstance, nullptr);
        if (c.edit) {
            WNDPROC old = reinterpret_cast<WNDPROC>(
                SetWindowLong(c.edit, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(ComboEditProc)));
            if (!edit_proc)
                edit_proc = old;
        }
    }
}

// Owner drawing of the list goes to the box's parent, as if the box drew.
LRESULT Forward(HWND hwnd, UINT message, LPARAM lParam) {
    Window* w = Find(hwnd);
    UINT id = w ? w->id : 0;
    auto stamp = [&](auto* item) {
        item->CtlType = ODT_COMBOBOX;
        item->CtlID = id;
        if constexpr (requires { item->hwndItem; })
            item->hwndItem = hwnd;
    };
    if (message == WM_DRAWITEM)
        stamp(reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
    else if (message == WM_MEASUREITEM)
        stamp(reinterpret_cast<MEASUREITEMSTRUCT*>(lParam));
    else if (message == WM_DELETEITEM)
        stamp(reinterpret_cast<DELETEITEMSTRUCT*>(lParam));
    else if (message == WM_COMPAREITEM)
        stamp(reinterpret_cast<COMPAREITEMSTRUCT*>(lParam));
    return SendMessage(NotifyTarget(hwnd), message, WPARAM(id), lParam);
}

bool FocusInside(HWND hwnd, HWND focus) {
    return focus && (focus == hwnd || IsChild(hwnd, focus));
}

} // namespace

LRESULT ComboBoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE)
        combos.Make(hwnd);
    Combo* cp = combos.Get(hwnd);
    if (!cp)
        return DefWindowProc(hwnd, message, wParam, lParam);
    Combo& c = *cp;
    int kind = Kind(hwnd);
    // Messages about the items are the list's own.
    static constexpr std::pair<UINT, UINT> kToList[] = {
        {CB_ADDSTRING, LB_ADDSTRING},
        {CB_INSERTSTRING, LB_INSERTSTRING},
        {CB_DELETESTRING, LB_DELETESTRING},
        {CB_GETCOUNT, LB_GETCOUNT},
        {CB_GETCURSEL, LB_GETCURSEL},
        {CB_GETLBTEXT, LB_GETTEXT},
        {CB_GETLBTEXTLEN, LB_GETTEXTLEN},
        {CB_GETITEMDATA, LB_GETITEMDATA},
        {CB_SETITEMDATA, LB_SETITEMDATA},
        {CB_FINDSTRING, LB_FINDSTRING},
        {CB_FINDSTRINGEXACT, LB_FINDSTRINGEXACT},
        {CB_SETITEMHEIGHT, LB_SETITEMHEIGHT},
        {CB_GETITEMHEIGHT, LB_GETITEMHEIGHT},
        {CB_DIR, LB_DIR},
    };
    for (auto [mine, its] : kToList)
        if (message == mine)
            return ToList(c, its, wParam, lParam);
    switch (message) {
    case WM_CREATE:
        Create(hwnd, c, reinterpret_cast<const CREATESTRUCT*>(lParam));
        return c.list ? 0 : -1;
    case WM_DESTROY:
        if (c.list && !IsChild(hwnd, c.list))
            DestroyWindow(c.list);
        c.list = nullptr;
        return 0;
    case WM_NCDESTROY:
        combos.Drop(hwnd);
        break;
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_DELETEITEM:
    case WM_COMPAREITEM:
        return Forward(hwnd, message, lParam);
    case WM_CTLCOLOR:
        return SendMessage(NotifyTarget(hwnd), message, wParam, lParam);
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS | DLGC_WANTCHARS | (c.dropped ? DLGC_WANTMESSAGE : 0);
    case WM_SETFONT:
        c.font = reinterpret_cast<HFONT>(wParam);
        if (c.edit)
            SendMessage(c.edit, WM_SETFONT, wParam, lParam);
        if (c.list)
            SendMessage(c.list, WM_SETFONT, wParam, lParam);
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(c.font);
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        if (dc)
            PaintField(hwnd, dc, c);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_ENABLE:
        if (c.edit)
            EnableWindow(c.edit, BOOL(wParam));
        if (c.list)
            EnableWindow(c.list, BOOL(wParam));
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case WM_SETFOCUS:
        if (c.edit) {
            SetFocus(c.edit);
            return 0;
        }
        if (!c.focus) {
            c.focus = true;
            InvalidateRect(hwnd, nullptr, FALSE);
            NotifyParent(hwnd, CBN_SETFOCUS);
        }
        return 0;
    case WM_KILLFOCUS:
        if (!c.edit && !FocusInside(hwnd, reinterpret_cast<HWND>(wParam))) {
            c.focus = false;
            CloseUp(hwnd, c, false);
            if (combos.Get(hwnd) == &c) {
                InvalidateRect(hwnd, nullptr, FALSE);
                NotifyParent(hwnd, CBN_KILLFOCUS);
            }
        }
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        POINT p{short(LOWORD(lParam)), short(HIWORD(lParam))};
        RECT b = ButtonRect(hwnd, c);
        if (GetFocus() == nullptr || !FocusInside(hwnd, GetFocus()))
            SetFocus(hwnd);
        if (combos.Get(hwnd) != &c)
            return 0;
        if (kind == CBS_DROPDOWNLIST || (kind == CBS_DROPDOWN && PtInRect(&b, p))) {
            if (c.dropped)
                CloseUp(hwnd, c, true);
            else
                DropDown(hwnd, c);
        }
        return 0;
    }
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        if (ComboKey(hwnd, c, wParam, lParam, message == WM_SYSKEYDOWN))
            return 0;
        break;
    case WM_CHAR:
        if (kind == CBS_DROPDOWNLIST && wParam >= 0x20) {
            char key[2] = {char(wParam), 0};
            int cur = int(ToList(c, LB_GETCURSEL, 0, 0));
            int i = int(ToList(c, LB_FINDSTRING, WPARAM(cur), reinterpret_cast<LPARAM>(key)));
            if (i >= 0)
                Select(hwnd, c, i);
        }
        return 0;
    case WM_COMMAND: {
        int code = int(HIWORD(lParam));
        if (LOWORD(wParam) == kListId) {
            if (code == LBN_SELCHANGE) {
                ShowSelection(hwnd, c);
                NotifyParent(hwnd, CBN_SELCHANGE);
            } else if (code == LBN_DBLCLK) {
                NotifyParent(hwnd, CBN_DBLCLK);
            } else if (code == kComboListDone) {
                CloseUp(hwnd, c, true);
            }
        } else if (LOWORD(wParam) == kEditId) {
            if (code == EN_CHANGE) {
                NotifyParent(hwnd, CBN_EDITCHANGE);
            } else if (code == EN_UPDATE) {
                NotifyParent(hwnd, CBN_EDITUPDATE);
            } else if (code == EN_SETFOCUS && !c.focus) {
                c.focus = true;
                NotifyParent(hwnd, CBN_SETFOCUS);
            } else if (code == EN_KILLFOCUS && !FocusInside(hwnd, GetFocus())) {
                c.focus = false;
                CloseUp(hwnd, c, false);
                if (combos.Get(hwnd) == &c)
                    NotifyParent(hwnd, CBN_KILLFOCUS);
            }
        }
        return 0;
    }
    case WM_SETTEXT:
        if (c.edit)
            return SendMessage(c.edit, message, wParam, lParam);
        if (lParam) {
            int i = int(ToList(c, LB_FINDSTRINGEXACT, WPARAM(-1), lParam));
            if (i < 0)
                return CB_ERR;
            ToList(c, LB_SETCURSEL, WPARAM(i), 0);
            InvalidateRect(hwnd, nullptr, FALSE);
        }
        return TRUE;
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH: {
        if (c.edit)
            return SendMessage(c.edit, message, wParam, lParam);
        int i = int(ToList(c, LB_GETCURSEL, 0, 0));
        std::string s = i >= 0 ? ItemText(c, i) : std::string();
        if (message == WM_GETTEXTLENGTH)
            return LRESULT(s.size());
        auto* out = reinterpret_cast<char*>(lParam);
        if (!out || wParam == 0)
            return 0;
        std::size_t n = std::min(s.size(), std::size_t(wParam - 1));
        std::copy(s.begin(), s.begin() + long(n), out);
        out[n] = 0;
        return LRESULT(n);
    }

    case CB_RESETCONTENT:
        ToList(c, LB_RESETCONTENT, 0, 0);
        if (c.edit)
            SendMessage(c.edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(""));
        InvalidateRect(hwnd, nullptr, FALSE);
        return CB_OKAY;
    case CB_SETCURSEL: {
        LRESULT r = ToList(c, LB_SETCURSEL, wParam, lParam);
        ShowSelection(hwnd, c);
        return r;
    }
    case CB_SELECTSTRING: {
        LRESULT r = ToList(c, LB_SELECTSTRING, wParam, lParam);
        if (r >= 0)
            ShowSelection(hwnd, c);
        return r;
    }
    case CB_SHOWDROPDOWN:
        if (wParam)
            DropDown(hwnd, c);
        else
            CloseUp(hwnd, c, true);
        return TRUE;
    case CB_GETDROPPEDSTATE:
        return c.dropped;
    case CB_GETDROPPEDCONTROLRECT: {
        auto* r = reinterpret_cast<RECT*>(lParam);
        if (!r)
            return CB_ERR;
        GetWindowRect(hwnd, r);
        r->bottom = r->top + std::max(c.dropped_height, c.field_height);
        return CB_OKAY;
    }
    case CB_LIMITTEXT:
        if (!c.edit)
            return CB_ERR;
        SendMessage(c.edit, EM_LIMITTEXT, wParam, 0);
        return TRUE;
    case CB_GETEDITSEL:
        if (!c.edit)
            return CB_ERR;
        return SendMessage(c.edit, EM_GETSEL, wParam, lParam);
    case CB_SETEDITSEL:
        if (!c.edit)
            return CB_ERR;
        SendMessage(c.edit, EM_SETSEL, 0, lParam);
        return TRUE;
    default:
        break;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

} // namespace win16
