// Dialogs: a template made into a window and its controls, the modal run with its
// owner disabled, the dialog manager's keyboard and the helpers over items.
#include <algorithm>
#include <cctype>
#include <charconv>
#include <memory>
#include <span>

#include "menu_store.h"
#include "user_state.h"
#include "win16/dialog_template.h"
#include "win16/gdi.h"
#include "win16/module.h"
#include "win16/resource_image.h"

namespace win16 {
namespace {

constexpr DWORD kBsTypeMask = 0x0F;
constexpr UINT kQueryDragIcon = 0x0037;

struct DialogInfo {
    HWND hwnd = nullptr;
    DLGPROC proc = nullptr;
    HFONT font = nullptr; // made from the template, deleted with the dialog
    int base_x = 8, base_y = 16;
    bool ended = false;
    int result = 0;
    HWND saved_focus = nullptr;
    UINT def_id = 0;
    bool ready = false; // the procedure sees messages once the window is made
};

std::unordered_map<HWND, std::shared_ptr<DialogInfo>>& Dialogs() {
    static std::unordered_map<HWND, std::shared_ptr<DialogInfo>> dialogs;
    return dialogs;
}
// The dialog being made: its window procedure runs before CreateWindow returns.
std::shared_ptr<DialogInfo> creating;

DialogInfo* Info(HWND hwnd) {
    auto it = Dialogs().find(hwnd);
    return it == Dialogs().end() ? nullptr : it->second.get();
}

// The average character width and the height of a font (the system font for null).
void BaseUnits(HFONT font, int& x, int& y) {
    x = 8;
    y = 16;
    HDC dc = State().desktop ? GetDC(nullptr) : CreateCompatibleDC(nullptr);
    if (!dc)
        return;
    HGDIOBJ old = SelectObject(dc, font ? HGDIOBJ(font) : GetStockObject(SYSTEM_FONT));
    TEXTMETRIC tm{};
    if (GetTextMetrics(dc, &tm) && tm.tmAveCharWidth > 0 && tm.tmHeight > 0) {
        x = tm.tmAveCharWidth;
        y = tm.tmHeight;
    }
    SelectObject(dc, old);
    if (State().desktop)
        ReleaseDC(nullptr, dc);
    else
        DeleteDC(dc);
}

int Scale(int v, int unit, int per) {
    // Rounded as the old MulDiv did.
    long long p = static_cast<long long>(v) * unit;
    return int(p >= 0 ? (p + per / 2) / per : -((-p + per / 2) / per));
}

// The dialog's items in tab order: the layer puts each new child on top of its
// siblings, so the first one made is the last in z-order.
std::vector<HWND> Items(HWND dialog) {
    std::vector<HWND> out;
    if (Window* w = Find(dialog))
        out.assign(w->children.rbegin(), w->children.rend());
    return out;
}

DWORD StyleOf(HWND hwnd) {
    Window* w = Find(hwnd);
    return w ? w->style : 0;
}

bool Usable(HWND hwnd) {
    DWORD st = StyleOf(hwnd);
    return (st & WS_VISIBLE) && !(st & WS_DISABLED);
}

UINT DlgCode(HWND hwnd, MSG* msg = nullptr) {
    return UINT(
        SendMessage(hwnd, WM_GETDLGCODE, msg ? msg->wParam : 0, reinterpret_cast<LPARAM>(msg)));
}

// The item of the dialog that holds hwnd (hwnd itself or one of its ancestors).
HWND ItemOf(HWND dialog, HWND hwnd) {
    while (hwnd) {
        Window* w = Find(hwnd);
        if (!w)
            return nullptr;
        if (w->parent == dialog)
            return hwnd;
        if (IsTopLevel(*w))
            return nullptr;
        hwnd = w->parent;
    }
    return nullptr;
}

void Click(HWND hwnd) {
    SendMessage(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(1, 1));
    if (IsWindow(hwnd))
        SendMessage(hwnd, WM_LBUTTONUP, 0, MAKELPARAM(1, 1));
}

// The look of the default push button follows the focus: a focused push button
// shows as the default, and the dialog's own default comes back when it leaves.
void ShowDefault(HWND dialog, HWND focus) {
    DialogInfo* d = Info(dialog);
    if (!d)
        return;
    UINT focus_code = focus ? DlgCode(focus) : 0;
    bool on_button = focus_code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON);
    HWND want = on_button ? focus : GetDlgItem(dialog, int(d->def_id));
    for (HWND item : Items(dialog)) {
        UINT code = DlgCode(item);
        if ((code & DLGC_DEFPUSHBUTTON) && item != want)
            SendMessage(item, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
        else if ((code & DLGC_UNDEFPUSHBUTTON) && item == want)
            SendMessage(item, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
    }
}

// Moves the focus to an item as the keyboard does: an edit's text is selected whole.
void FocusItem(HWND dialog, HWND item) {
    if (!item || !IsWindow(item))
        return;
    UINT code = DlgCode(item);
    SetFocus(item);
    if (code & DLGC_HASSETSEL)
        SendMessage(item, EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF));
    ShowDefault(dialog, item);
}

// Tabbing into a group of radio buttons lands on the one that is checked.
HWND CheckedRadioOfGroup(HWND dialog, HWND item) {
    if (!(DlgCode(item) & DLGC_RADIOBUTTON) || SendMessage(item, BM_GETCHECK, 0, 0))
        return item;
    HWND at = item;
    do {
        at = GetNextDlgGroupItem(dialog, at, FALSE);
        if (at && (DlgCode(at) & DLGC_RADIOBUTTON) && SendMessage(at, BM_GETCHECK, 0, 0))
            return at;
    } while (at && at != item);
    return item;
}

// Alt+letter, or a letter where the focus takes no characters: the item whose
// text marks it gets the focus, or the one that follows it when it is a label.
bool PickByMnemonic(HWND dialog, char c) {
    char wanted = char(std::toupper(static_cast<unsigned char>(c)));
    if (!wanted)
        return false;
    std::vector<HWND> items = Items(dialog);
    if (items.empty())
        return false;
    HWND focus = ItemOf(dialog, GetFocus());
    std::size_t start = 0;
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i] == focus)
            start = i + 1;
    for (std::size_t k = 0; k < items.size(); ++k) {
        std::size_t i = (start + k) % items.size();
        HWND item = items[i];
        Window* w = Find(item);
        if (!w || !(w->style & WS_VISIBLE))
            continue;
        UINT code = DlgCode(item);
        if (!(code & (DLGC_STATIC | DLGC_BUTTON)) ||
            ((code & DLGC_STATIC) && (w->style & SS_NOPREFIX)) || Mnemonic(w->text) != wanted)
            continue;
        bool label = (code & DLGC_STATIC) ||
                     ((code & DLGC_BUTTON) && (w->style & kBsTypeMask) == BS_GROUPBOX);
        if (label) {
            // The next item that takes input.
            for (std::size_t j = 1; j < items.size(); ++j) {
                HWND next = items[(i + j) % items.size()];
                if (Usable(next) && !(DlgCode(next) & DLGC_STATIC)) {
                    FocusItem(dialog, CheckedRadioOfGroup(dialog, next));
                    return true;
                }
            }
            return true;
        }
        if (w->style & WS_DISABLED)
            continue;
        FocusItem(dialog, item);
        Click(item);
        return true;
    }
    return false;
}

void SendCommand(HWND dialog, int id) {
    HWND item = GetDlgItem(dialog, id);
    if (item && !IsWindowEnabled(item)) {
        MessageBeep(0);
        return;
    }
    SendMessage(dialog, WM_COMMAND, WPARAM(id),
                MAKELPARAM(reinterpret_cast<std::uintptr_t>(item), BN_CLICKED));
}

void RegisterDialogClass() {
    WNDCLASS wc{};
    if (GetClassInfo(nullptr, WC_DIALOG, &wc))
        return;
    wc.style = CS_SAVEBITS;
    wc.lpfnWndProc = DefDlgProc;
    wc.cbWndExtra = DLGWINDOWEXTRA;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = WC_DIALOG;
    RegisterClass(&wc);
}

// The window and controls of a template; null when it is faulty or a control
// could not be made.
HWND Build(HINSTANCE instance, std::span<const std::uint8_t> bytes, HWND owner, DLGPROC proc,
           LPARAM param) {
    auto t = ReadDialogTemplate(bytes);
    if (!t)
        return nullptr;
    RegisterDialogClass();
    auto info = std::make_shared<DialogInfo>();
    info->proc = proc;
    if ((t->style & DS_SETFONT) && t->point_size) {
        HDC dc = GetDC(nullptr);
        int dpi = dc ? GetDeviceCaps(dc, LOGPIXELSY) : 96;
        if (dc)
            ReleaseDC(nullptr, dc);
        info->font = CreateFont(-Scale(t->point_size, dpi, 72), 0, 0, 0, 700, 0, 0, 0, 0, 0, 0, 0,
                                0, t->face.c_str());
    }
    BaseUnits(info->font, info->base_x, info->base_y);
    auto px = [&](int v) { return Scale(v, info->base_x, 4); };
    auto py = [&](int v) { return Scale(v, info->base_y, 8); };

    HMENU menu = nullptr;
    if (!t->menu.empty())
        menu = LoadMenu(instance, t->menu.id ? MAKEINTRESOURCE(t->menu.id) : t->menu.text.c_str());
    DWORD style = t->style & ~WS_VISIBLE;
    bool child = style & WS_CHILD;
    DWORD ex = (style & DS_MODALFRAME) ? WS_EX_DLGMODALFRAME : 0;
    const char* cls = t->class_name.empty() ? WC_DIALOG : t->class_name.c_str();
    creating = info;
    HWND dialog = CreateWindowEx(ex, cls, t->caption.c_str(), style, 0, 0, px(t->cx), py(t->cy),
                                 owner, child ? nullptr : menu, instance, nullptr);
    creating.reset();
    if (!dialog) {
        if (menu)
            DestroyMenu(menu);
        if (info->font)
            DeleteObject(info->font);
        return nullptr;
    }
    if (!Info(dialog)) { // a class of the program's own that never reached DefDlgProc
        info->hwnd = dialog;
        Dialogs()[dialog] = info;
    }
    info->ready = true;
    // The template gives the client size and a place relative to the owner's client area.
    RECT outer, inner;
    GetWindowRect(dialog, &outer);
    GetClientRect(dialog, &inner);
    int w = px(t->cx) + (outer.right - outer.left) - inner.right;
    int h = py(t->cy) + (outer.bottom - outer.top) - inner.bottom;
    POINT at{px(t->x), py(t->y)};
    if (owner && !child && !(style & DS_ABSALIGN))
        ClientToScreen(owner, &at);
    MoveWindow(dialog, at.x, at.y, w, h, FALSE);
    if (info->font)
        SendMessage(dialog, WM_SETFONT, reinterpret_cast<WPARAM>(info->font), FALSE);

    for (const DialogItemTemplate& item : t->items) {
        const char* item_class =
            item.cls != DialogClass::None ? DialogClassName(item.cls) : item.class_name.c_str();
        std::string text = item.text.id ? std::string(1, '#').append(std::to_string(item.text.id))
                                        : item.text.text;
        HWND control = CreateWindowEx(
            WS_EX_NOPARENTNOTIFY, item_class, text.c_str(), (item.style | WS_CHILD) & ~WS_POPUP,
            px(item.x), py(item.y), px(item.cx), py(item.cy), dialog,
            reinterpret_cast<HMENU>(std::uintptr_t(item.id)), instance,
            item.data.empty() ? nullptr : const_cast<std::uint8_t*>(item.data.data()));
        if (!control || !IsWindow(dialog)) {
            if (IsWindow(dialog))
                DestroyWindow(dialog);
            return nullptr;
        }
        if (info->font)
            SendMessage(control, WM_SETFONT, reinterpret_cast<WPARAM>(info->font), FALSE);
        // The first default push button is the dialog's default.
        if (!info->def_id && (DlgCode(control) & DLGC_DEFPUSHBUTTON))
            info->def_id = item.id;
    }
    HWND first = GetNextDlgTabItem(dialog, nullptr, FALSE);
    if (SendMessage(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), param)) {
        info->saved_focus = first;
    } else if (HWND f = GetFocus(); f && IsChild(dialog, f)) {
        info->saved_focus = f; // the dialog procedure chose the focus itself
    }
    if (!IsWindow(dialog))
        return nullptr;
    if (t->style & WS_VISIBLE)
        ShowWindow(dialog, SW_SHOW);
    return dialog;
}

std::span<const std::uint8_t> TemplateBytes(HINSTANCE instance, const char* name) {
    const ResourceEntry* e = FindModuleResource(instance, name, RT_DIALOG);
    if (!e)
        return {};
    return std::span(e->data);
}

// A global block's bytes, bounded by its size.
std::span<const std::uint8_t> GlobalBytes(HGLOBAL block) {
    DWORD size = block ? GlobalSize(block) : 0;
    const void* p = size ? GlobalLock(block) : nullptr;
    if (!p)
        return {};
    GlobalUnlock(block);
    return {static_cast<const std::uint8_t*>(p), size};
}

int RunModal(HWND dialog, HWND owner) {
    if (!dialog)
        return -1;
    std::shared_ptr<DialogInfo> info = Dialogs()[dialog];
    HWND owner_top = owner ? TopLevelOf(owner) : nullptr;
    bool disabled = owner_top && IsWindowEnabled(owner_top);
    if (disabled)
        EnableWindow(owner_top, FALSE);
    if (!info->ended && IsWindow(dialog)) {
        ShowWindow(dialog, SW_SHOW);
        if (GetActiveWindow() != dialog)
            SetActiveWindow(dialog);
        if (info->saved_focus && GetFocus() != info->saved_focus)
            FocusItem(dialog, info->saved_focus);
    }
    auto& s = State();
    ++s.modal_depth;
    MSG m;
    while (!info->ended && IsWindow(dialog)) {
        if (!NextModalMessage(m))
            break; // WM_QUIT (left pending) or no input can come: as Cancel
        if (!IsDialogMessage(dialog, &m)) {
            TranslateMessage(&m);
            DispatchMessage(&m);
        }
    }
    --s.modal_depth;
    int result = info->ended ? info->result : IDCANCEL;
    if (disabled && IsWindow(owner_top))
        EnableWindow(owner_top, TRUE);
    if (IsWindow(dialog)) {
        // The owner is active again before the dialog goes, so activation stays with it.
        if (owner_top && IsWindow(owner_top))
            SetActiveWindow(owner_top);
        DestroyWindow(dialog);
    }
    return result;
}

} // namespace

void ResetDialogs() {
    for (auto& [hwnd, info] : Dialogs())
        if (info->font)
            DeleteObject(info->font);
    Dialogs().clear();
    creating.reset();
}

} // namespace win16

using namespace win16;

LRESULT DefDlgProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE && creating && !Info(hwnd)) {
        creating->hwnd = hwnd;
        Dialogs()[hwnd] = creating;
    }
    std::shared_ptr<DialogInfo> keep;
    if (auto it = Dialogs().find(hwnd); it != Dialogs().end())
        keep = it->second;
    DialogInfo* d = keep.get();
    // The procedure sees nothing before its window is whole.
    if (d && d->proc && d->ready && message != WM_NCDESTROY) {
        BOOL handled = d->proc(hwnd, message, wParam, lParam);
        if (!IsWindow(hwnd))
            return handled;
        if (handled) {
            switch (message) {
            case WM_CTLCOLOR:
            case WM_COMPAREITEM:
            case WM_VKEYTOITEM:
            case WM_CHARTOITEM:
            case kQueryDragIcon:
            case WM_INITDIALOG:
                return handled;
            default:
                return GetWindowLong(hwnd, DWL_MSGRESULT);
            }
        }
    }
    switch (message) {
    case WM_INITDIALOG:
        return TRUE;
    case WM_CLOSE:
        PostMessage(
            hwnd, WM_COMMAND, IDCANCEL,
            MAKELPARAM(reinterpret_cast<std::uintptr_t>(GetDlgItem(hwnd, IDCANCEL)), BN_CLICKED));
        return 0;
    case WM_ACTIVATE:
        if (!d)
            break;
        if (LOWORD(wParam) == WA_INACTIVE) {
            if (HWND f = GetFocus(); f && IsChild(hwnd, f))
                d->saved_focus = ItemOf(hwnd, f);
        } else if (d->saved_focus && IsChild(hwnd, d->saved_focus)) {
            FocusItem(hwnd, d->saved_focus);
        } else if (HWND first = GetNextDlgTabItem(hwnd, nullptr, FALSE)) {
            FocusItem(hwnd, first);
        } else {
            break;
        }
        return 0;
    case WM_SETFOCUS:
        if (d && d->saved_focus && IsChild(hwnd, d->saved_focus))
            FocusItem(hwnd, d->saved_focus);
        return 0;
    case WM_NEXTDLGCTL: {
        HWND target = LOWORD(lParam)
                          ? reinterpret_cast<HWND>(wParam)
                          : GetNextDlgTabItem(hwnd, ItemOf(hwnd, GetFocus()), wParam != 0);
        if (!LOWORD(lParam) && target)
            target = CheckedRadioOfGroup(hwnd, target);
        FocusItem(hwnd, target);
        return 0;
    }
    case DM_GETDEFID:
        return d && d->def_id ? MAKELONG(d->def_id, DC_HASDEFID) : 0;
    case DM_SETDEFID:
        if (d) {
            d->def_id = UINT(wParam);
            ShowDefault(hwnd, GetFocus());
        }
        return TRUE;
    case WM_GETFONT:
        return d ? reinterpret_cast<LRESULT>(d->font) : 0;
    case WM_NCDESTROY:
        if (d) {
            if (d->font)
                DeleteObject(d->font);
            d->font = nullptr;
            Dialogs().erase(hwnd);
        }
        break;
    default:
        break;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

HWND CreateDialog(HINSTANCE instance, const char* name, HWND owner, DLGPROC proc) {
    return CreateDialogParam(instance, name, owner, proc, 0);
}

HWND CreateDialogParam(HINSTANCE instance, const char* name, HWND owner, DLGPROC proc,
                       LPARAM param) {
    auto bytes = TemplateBytes(instance, name);
    return bytes.empty() ? nullptr : Build(instance, bytes, owner, proc, param);
}

HWND CreateDialogIndirect(HINSTANCE instance, HGLOBAL dialog_template, HWND owner, DLGPROC proc) {
    return CreateDialogIndirectParam(instance, dialog_template, owner, proc, 0);
}

HWND CreateDialogIndirectParam(HINSTANCE instance, HGLOBAL dialog_template, HWND owner,
                               DLGPROC proc, LPARAM param) {
    auto bytes = GlobalBytes(dialog_template);
    return bytes.empty() ? nullptr : Build(instance, bytes, owner, proc, param);
}

int DialogBox(HINSTANCE instance, const char* name, HWND owner, DLGPROC proc) {
    return DialogBoxParam(instance, name, owner, proc, 0);
}

int DialogBoxParam(HINSTANCE instance, const char* name, HWND owner, DLGPROC proc, LPARAM param) {
    auto bytes = TemplateBytes(instance, name);
    if (bytes.empty())
        return -1;
    return RunModal(Build(instance, bytes, owner, proc, param), owner);
}

int DialogBoxIndirect(HINSTANCE instance, HGLOBAL dialog_template, HWND owner, DLGPROC proc) {
    return DialogBoxIndirectParam(instance, dialog_template, owner, proc, 0);
}

int DialogBoxIndirectParam(HINSTANCE instance, HGLOBAL dialog_template, HWND owner, DLGPROC proc,
                           LPARAM param) {
    auto bytes = GlobalBytes(dialog_template);
    if (bytes.empty())
        return -1;
    return RunModal(Build(instance, bytes, owner, proc, param), owner);
}

void EndDialog(HWND dialog, int result) {
    if (DialogInfo* d = Info(dialog)) {
        d->ended = true;
        d->result = result;
    }
}

BOOL IsDialogMessage(HWND dialog, MSG* msg) {
    if (!msg || !IsWindow(dialog) || (msg->hwnd != dialog && !IsChild(dialog, msg->hwnd)))
        return FALSE;
    HWND focus = GetFocus();
    switch (msg->message) {
    case WM_KEYDOWN: {
        UINT code = DlgCode(msg->hwnd, msg);
        if (code & DLGC_WANTMESSAGE)
            break;
        switch (msg->wParam) {
        case VK_TAB:
            if (code & DLGC_WANTTAB)
                break;
            SendMessage(dialog, WM_NEXTDLGCTL, (GetKeyState(VK_SHIFT) & 0x8000) ? 1 : 0, 0);
            return TRUE;
        case VK_LEFT:
        case VK_UP:
        case VK_RIGHT:
        case VK_DOWN: {
            if (code & DLGC_WANTARROWS)
                break;
            HWND item = ItemOf(dialog, focus);
            HWND next =
                GetNextDlgGroupItem(dialog, item, msg->wParam == VK_LEFT || msg->wParam == VK_UP);
            if (next && next != item) {
                FocusItem(dialog, next);
                if (DlgCode(next) & DLGC_RADIOBUTTON)
                    Click(next);
            }
            return TRUE;
        }
        case VK_RETURN: {
            HWND item = ItemOf(dialog, focus);
            UINT focus_code = item ? DlgCode(item) : 0;
            int id;
            if (focus_code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) {
                id = GetDlgCtrlID(item);
            } else {
                LRESULT def = SendMessage(dialog, DM_GETDEFID, 0, 0);
                id = HIWORD(def) == DC_HASDEFID ? LOWORD(def) : IDOK;
            }
            SendCommand(dialog, id);
            return TRUE;
        }
        case VK_ESCAPE:
            SendCommand(dialog, IDCANCEL);
            return TRUE;
        default:
            break;
        }
        break;
    }
    case WM_CHAR: {
        UINT code = DlgCode(msg->hwnd, msg);
        if (code & (DLGC_WANTCHARS | DLGC_WANTMESSAGE))
            break;
        // The keys handled above make no characters of their own here.
        if (msg->wParam == '\t' || msg->wParam == '\r' || msg->wParam == 0x1B)
            return TRUE;
        if (PickByMnemonic(dialog, char(msg->wParam)))
            return TRUE;
        break;
    }
    case WM_SYSCHAR:
        if (PickByMnemonic(dialog, char(msg->wParam)))
            return TRUE;
        break;
    default:
        break;
    }
    TranslateMessage(msg);
    DispatchMessage(msg);
    return TRUE;
}

HWND GetDlgItem(HWND dialog, int id) {
    Window* w = Find(dialog);
    if (!w)
        return nullptr;
    for (HWND c : w->children)
        if (Window* cw = Find(c); cw && WORD(cw->id) == WORD(id))
            return c;
    return nullptr;
}

int GetDlgCtrlID(HWND control) {
    Window* w = Find(control);
    return w && !IsTopLevel(*w) ? int(w->id) : 0;
}

LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
    HWND item = GetDlgItem(dialog, id);
    return item ? SendMessage(item, message, wParam, lParam) : 0;
}

void SetDlgItemText(HWND dialog, int id, const char* text) {
    SendDlgItemMessage(dialog, id, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : ""));
}

int GetDlgItemText(HWND dialog, int id, char* buffer, int size) {
    if (!buffer || size <= 0)
        return 0;
    buffer[0] = 0;
    return int(
        SendDlgItemMessage(dialog, id, WM_GETTEXT, WPARAM(size), reinterpret_cast<LPARAM>(buffer)));
}

void SetDlgItemInt(HWND dialog, int id, UINT value, BOOL is_signed) {
    std::string text = is_signed ? std::to_string(int(std::int16_t(value)))
                                 : std::to_string(unsigned(std::uint16_t(value)));
    SetDlgItemText(dialog, id, text.c_str());
}

UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL is_signed) {
    if (translated)
        *translated = FALSE;
    char buffer[64];
    GetDlgItemText(dialog, id, buffer, sizeof buffer);
    std::string_view s(buffer);
    while (!s.empty() && s.front() == ' ')
        s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ')
        s.remove_suffix(1);
    bool negative = is_signed && !s.empty() && s.front() == '-';
    if (negative)
        s.remove_prefix(1);
    long value = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (s.empty() || ec != std::errc() || end != s.data() + s.size() || s.front() == '-' ||
        s.front() == '+')
        return 0;
    if (negative)
        value = -value;
    // The 16-bit ranges of the old interface.
    if (is_signed ? (value < -32768 || value > 32767) : value > 65535)
        return 0;
    if (translated)
        *translated = TRUE;
    return UINT(int(value));
}

void CheckDlgButton(HWND dialog, int id, UINT check) {
    SendDlgItemMessage(dialog, id, BM_SETCHECK, check, 0);
}

UINT IsDlgButtonChecked(HWND dialog, int id) {
    HWND item = GetDlgItem(dialog, id);
    return item ? UINT(SendMessage(item, BM_GETCHECK, 0, 0)) : UINT(-1);
}

void CheckRadioButton(HWND dialog, int first_id, int last_id, int check_id) {
    for (int id = first_id; id <= last_id; ++id)
        SendDlgItemMessage(dialog, id, BM_SETCHECK, id == check_id ? 1 : 0, 0);
}

HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
    std::vector<HWND> items = Items(dialog);
    if (previous)
        std::reverse(items.begin(), items.end());
    auto usable = [](HWND h) { return Usable(h) && (StyleOf(h) & WS_TABSTOP); };
    auto at = std::find(items.begin(), items.end(), control);
    std::size_t start = at == items.end() ? 0 : std::size_t(at - items.begin()) + 1;
    for (std::size_t k = 0; k < items.size(); ++k) {
        HWND h = items[(start + k) % items.size()];
        if (usable(h))
            return h;
    }
    return control;
}

HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous) {
    std::vector<HWND> items = Items(dialog);
    auto at = std::find(items.begin(), items.end(), control);
    if (at == items.end())
        return nullptr;
    // The group: from the nearest WS_GROUP item at or before it up to the next one.
    std::size_t i = std::size_t(at - items.begin()), first = i, last = i;
    while (first > 0 && !(StyleOf(items[first]) & WS_GROUP))
        --first;
    while (last + 1 < items.size() && !(StyleOf(items[last + 1]) & WS_GROUP))
        ++last;
    std::size_t n = last - first + 1;
    for (std::size_t k = 1; k <= n; ++k) {
        std::size_t j = previous ? first + (i - first + n - k) % n : first + (i - first + k) % n;
        if (Usable(items[j]))
            return items[j];
    }
    return control;
}

void MapDialogRect(HWND dialog, RECT* rect) {
    if (!rect)
        return;
    int bx = 8, by = 16;
    if (DialogInfo* d = Info(dialog)) {
        bx = d->base_x;
        by = d->base_y;
    } else {
        BaseUnits(nullptr, bx, by);
    }
    rect->left = Scale(rect->left, bx, 4);
    rect->right = Scale(rect->right, bx, 4);
    rect->top = Scale(rect->top, by, 8);
    rect->bottom = Scale(rect->bottom, by, 8);
}

LONG GetDialogBaseUnits() {
    int x, y;
    BaseUnits(nullptr, x, y);
    return MAKELONG(x, y);
}
