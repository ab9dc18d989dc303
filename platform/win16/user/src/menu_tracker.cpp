// Following the mouse and the keyboard through a menu bar and its popups: the
// selection, the opening and closing of popups, the messages that tell the owner
// (WM_INITMENU, WM_INITMENUPOPUP, WM_MENUSELECT) and the chosen command.
#include <algorithm>

#include "frame_painter.h"
#include "menu_store.h"
#include "surface_bridge.h"
#include "user_state.h"
#include "win16/desktop.h"

namespace win16 {
namespace {

constexpr int kBarPad = 8;
constexpr int kItemHeight = 16;
constexpr int kSeparatorHeight = 8;
constexpr int kPopupMargin = 20;

struct OpenPopup {
    HMENU menu;
    RECT rect;
    int sel = -1;
    HWND hwnd = nullptr;
};

class Tracker;
Tracker* active_tracker = nullptr;
void RepaintPopup(HWND hwnd);

LRESULT PopupProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_MOUSEACTIVATE)
        return MA_NOACTIVATE;
    if (message == WM_PAINT) {
        PAINTSTRUCT ps;
        BeginPaint(hwnd, &ps);
        EndPaint(hwnd, &ps);
        RepaintPopup(hwnd);
        return 0;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

// A popup row: separators and text rows have fixed heights, pictures their own.
int RowHeight(HWND owner, const MenuItem& item) {
    if (item.flags & MF_SEPARATOR)
        return kSeparatorHeight;
    if (item.flags & (MF_BITMAP | MF_OWNERDRAW))
        return MenuItemSize(owner, item).cy;
    return kItemHeight;
}

RECT ItemRect(HWND owner, const RECT& popup, const Menu& m, int index) {
    int y = popup.top + 1;
    for (int i = 0; i < index; ++i)
        y += RowHeight(owner, m.items[std::size_t(i)]);
    int h = RowHeight(owner, m.items[std::size_t(index)]);
    return {popup.left + 1, y, popup.right - 1, y + h};
}

// Where a popup opened at a point goes: kept on the screen.
RECT PopupRect(HWND owner, const Menu& m, POINT at) {
    int width = 0, accelerators = 0, height = 2;
    for (const MenuItem& item : m.items) {
        if (item.flags & (MF_BITMAP | MF_OWNERDRAW))
            width = std::max(width, MenuItemSize(owner, item).cx + 2 - 2 * kPopupMargin);
        else
            width = std::max(width, SystemTextWidth(item.text));
        if (std::size_t tab = item.text.find('\t'); tab != std::string::npos)
            accelerators = std::max(accelerators, SystemTextWidth(item.text.substr(tab + 1)) + 16);
        height += RowHeight(owner, item);
    }
    width += accelerators + 2 * kPopupMargin;
    int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
    at.x = std::clamp(at.x, 0, std::max(0, sw - width));
    at.y = std::clamp(at.y, 0, std::max(0, sh - height));
    return {at.x, at.y, at.x + width, at.y + height};
}

bool Selectable(const MenuItem& item) {
    return !(item.flags & MF_SEPARATOR);
}
bool Choosable(const MenuItem& item) {
    return !(item.flags & (MF_SEPARATOR | MF_GRAYED | MF_DISABLED | MF_POPUP));
}

class Tracker {
public:
    Tracker(HWND owner, HMENU bar, bool system) : owner_(owner), bar_(bar), system_(system) {
        outer_ = active_tracker;
        active_tracker = this;
    }
    ~Tracker() { active_tracker = outer_; }

    // Runs until a command is chosen or the menu is left.
    void Run() {
        auto& s = State();
        SetCapture(owner_);
        ++s.modal_depth;
        MSG m;
        while (!done_ && NextModalMessage(m)) {
            Handle(m);
            // The key that ends the menu is the menu's: its character must not
            // reach the window that gets the focus back (Enter would act twice).
            if (!done_)
                TranslateMessage(&m);
            if (!Find(owner_))
                break;
        }
        --s.modal_depth;
        Finish();
    }

    void StartWithBarItem(int index, bool open) {
        SelectBar(index);
        if (!open)
            return;
        // A command on the bar itself is chosen at once, as a popup would open.
        Menu* bar = FindMenu(bar_);
        if (bar && bar_sel_ >= 0 && !(bar->items[std::size_t(bar_sel_)].flags & MF_POPUP))
            Choose(bar_, bar_sel_);
        else
            OpenBarPopup(true);
    }

    void StartWithPopup(HMENU menu, POINT at, bool select_first) { Open(menu, at, select_first); }

    void Press(POINT p) {
        button_ = true;
        MouseDown(p);
    }

    // The button went down on what opened the menu (a system menu box): the
    // menu stays open when it is released there.
    void PressOnOpener() {
        button_ = true;
        just_opened_ = true;
    }

    int BarIndexByMnemonic(char c) const {
        Menu* m = FindMenu(bar_);
        if (!m)
            return -1;
        for (std::size_t i = 0; i < m->items.size(); ++i)
            if (Mnemonic(m->items[i].text) == c)
                return int(i);
        return -1;
    }

private:
    void Handle(const MSG& m) {
        switch (m.message) {
        case WM_MOUSEMOVE:
            MouseMove(m.pt);
            return;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDOWN:
            button_ = true;
            MouseDown(m.pt);
            return;
        case WM_LBUTTONUP:
        case WM_RBUTTONUP:
            button_ = false;
            MouseUp(m.pt);
            return;
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            Key(UINT(m.wParam));
            return;
        case WM_CHAR:
        case WM_SYSCHAR:
            Char(char(m.wParam));
            return;
        case WM_KEYUP:
        case WM_SYSKEYUP:
            return;
        default:
            if (m.message >= WM_MOUSEFIRST && m.message <= WM_MOUSELAST)
                return;
            if (m.message >= WM_NCMOUSEMOVE && m.message <= WM_NCRBUTTONUP)
                return;
            DispatchMessage(&m);
        }
    }

    // Where a point falls: level -1 is the bar, 0.. the open popups.
    bool At(POINT p, int& level, int& index) const {
        for (int k = int(popups_.size()) - 1; k >= 0; --k) {
            const OpenPopup& op = popups_[std::size_t(k)];
            if (!PtInRect(&op.rect, p))
                continue;
            Menu* m = FindMenu(op.menu);
            level = k;
            index = -1;
            for (int i = 0; m && i < int(m->items.size()); ++i) {
                RECT r = ItemRect(owner_, op.rect, *m, i);
                if (PtInRect(&r, p))
                    index = i;
            }
            return true;
        }
        if (bar_ && !system_) {
            int i = MenuBarItemAt(owner_, p);
            if (i >= 0) {
                level = -1;
                index = i;
                return true;
            }
        }
        return false;
    }

    void MouseMove(POINT p) {
        int level, index;
        if (!At(p, level, index)) {
            if (button_ && !popups_.empty())
                SelectInPopup(int(popups_.size()) - 1, -1);
            return;
        }
        if (level == -1) {
            if (index != bar_sel_ && (button_ || !popups_.empty())) {
                SelectBar(index);
                OpenBarPopup(false);
            }
            return;
        }
        if (index >= 0 || button_)
            HoverPopupItem(level, index);
    }

    void MouseDown(POINT p) {
        int level, index;
        if (!At(p, level, index)) {
            done_ = true;
            return;
        }
        if (level == -1) {
            if (index == bar_sel_ && !popups_.empty() && !just_opened_) {
                done_ = true;
                return;
            }
            SelectBar(index);
            OpenBarPopup(false);
            just_opened_ = true;
            return;
        }
        just_opened_ = false;
        HoverPopupItem(level, index);
    }

    void MouseUp(POINT p) {
        int level, index;
        bool opened_now = just_opened_;
        just_opened_ = false;
        if (!At(p, level, index)) {
            if (!opened_now || popups_.empty())
                done_ = true;
            return;
        }
        if (level == -1) {
            Menu* m = FindMenu(bar_);
            if (m && index >= 0 && !(m->items[std::size_t(index)].flags & MF_POPUP))
                Choose(bar_, index);
            return;
        }
        if (index < 0)
            return;
        const MenuItem& item =
            FindMenu(popups_[std::size_t(level)].menu)->items[std::size_t(index)];
        if (item.flags & MF_POPUP)
            return;
        if (item.flags & MF_SEPARATOR)
            return;
        Choose(popups_[std::size_t(level)].menu, index);
    }

    void HoverPopupItem(int level, int index) {
        Close(level + 1);
        SelectInPopup(level, index);
        if (level < int(popups_.size()) && popups_[std::size_t(level)].sel >= 0) {
            const OpenPopup& op = popups_[std::size_t(level)];
            const MenuItem& item = FindMenu(op.menu)->items[std::size_t(op.sel)];
            if ((item.flags & MF_POPUP) && !(item.flags & (MF_GRAYED | MF_DISABLED)))
                OpenSub(level, false);
        }
    }

    void Key(UINT vk) {
        Menu* bar = FindMenu(bar_);
        int count = bar ? int(bar->items.size()) : 0;
        switch (vk) {
        case VK_MENU:
        case VK_F10:
            done_ = true;
            return;
        case VK_ESCAPE:
            if (popups_.size() > 1 || (popups_.size() == 1 && bar_sel_ >= 0))
                Close(int(popups_.size()) - 1);
            else
                done_ = true;
            return;
        case VK_LEFT:
        case VK_RIGHT: {
            if (vk == VK_RIGHT && !popups_.empty()) {
                OpenPopup& top = popups_.back();
                Menu* m = FindMenu(top.menu);
                if (m && top.sel >= 0 && (m->items[std::size_t(top.sel)].flags & MF_POPUP)) {
                    OpenSub(int(popups_.size()) - 1, true);
                    return;
                }
            }
            if (vk == VK_LEFT && popups_.size() > 1) {
                Close(int(popups_.size()) - 1);
                return;
            }
            if (count == 0 || bar_sel_ < 0)
                return;
            bool reopen = !popups_.empty();
            SelectBar((bar_sel_ + (vk == VK_RIGHT ? 1 : count - 1)) % count);
            if (reopen)
                OpenBarPopup(true);
            return;
        }
        case VK_DOWN:
        case VK_UP:
            if (popups_.empty()) {
                if (bar_sel_ >= 0)
                    OpenBarPopup(true);
                return;
            }
            Step(vk == VK_DOWN ? 1 : -1);
            return;
        case VK_RETURN:
            if (popups_.empty()) {
                if (bar_sel_ >= 0 && bar && !(bar->items[std::size_t(bar_sel_)].flags & MF_POPUP))
                    Choose(bar_, bar_sel_);
                else if (bar_sel_ >= 0)
                    OpenBarPopup(true);
                return;
            }
            Activate();
            return;
        default:
            return;
        }
    }

    void Char(char c) {
        char u = Mnemonic(std::string("&") + c);
        if (!u || c == '\r' || c == '\x1B')
            return;
        if (popups_.empty()) {
            int i = BarIndexByMnemonic(u);
            if (i < 0) {
                MessageBeep(0);
                return;
            }
            SelectBar(i);
            Menu* bar = FindMenu(bar_);
            if (!bar || bar_sel_ < 0)
                return;
            if (bar->items[std::size_t(bar_sel_)].flags & MF_POPUP)
                OpenBarPopup(true);
            else
                Choose(bar_, bar_sel_);
            return;
        }
        OpenPopup& top = popups_.back();
        Menu* m = FindMenu(top.menu);
        for (int i = 0; m && i < int(m->items.size()); ++i)
            if (Mnemonic(m->items[std::size_t(i)].text) == u) {
                SelectInPopup(int(popups_.size()) - 1, i);
                Activate();
                return;
            }
        MessageBeep(0);
    }

    // Enter or a mnemonic on a popup item: a submenu opens, a command is chosen,
    // a greyed item leaves the menu without a command.
    void Activate() {
        if (popups_.empty() || popups_.back().sel < 0)
            return;
        int level = int(popups_.size()) - 1;
        const OpenPopup& op = popups_.back();
        const MenuItem& item = FindMenu(op.menu)->items[std::size_t(op.sel)];
        if (item.flags & MF_POPUP) {
            if (!(item.flags & (MF_GRAYED | MF_DISABLED)))
                OpenSub(level, true);
            return;
        }
        Choose(op.menu, op.sel);
    }

    void Step(int dir) {
        OpenPopup& top = popups_.back();
        Menu* m = FindMenu(top.menu);
        int n = m ? int(m->items.size()) : 0;
        if (n == 0)
            return;
        int i = top.sel;
        for (int k = 0; k < n; ++k) {
            i = i < 0 ? (dir > 0 ? 0 : n - 1) : (i + dir + n) % n;
            if (Selectable(m->items[std::size_t(i)])) {
                SelectInPopup(int(popups_.size()) - 1, i);
                return;
            }
        }
    }

    void Choose(HMENU menu, int index) {
        const MenuItem& item = FindMenu(menu)->items[std::size_t(index)];
        if (Choosable(item)) {
            chosen_ = true;
            command_ = item.id;
        }
        done_ = true;
    }

    void SelectBar(int index) {
        Close(0);
        if (bar_sel_ >= 0 && bar_sel_ != index)
            PaintBarItem(owner_, bar_sel_, false);
        bar_sel_ = index;
        if (index >= 0)
            PaintBarItem(owner_, index, true);
        Menu* m = FindMenu(bar_);
        if (!m || index < 0)
            return;
        if (!inited_) {
            inited_ = true;
            SendMessage(owner_, WM_INITMENU, reinterpret_cast<WPARAM>(bar_), 0);
            Revalidate();
        }
        if (bar_sel_ >= 0)
            SendSelect(bar_, bar_sel_);
    }

    void SendSelect(HMENU menu, int index) {
        Menu* m = FindMenu(menu);
        if (!m || index < 0 || index >= int(m->items.size()))
            return;
        const MenuItem& item = m->items[std::size_t(index)];
        WPARAM w = (item.flags & MF_POPUP) ? WPARAM(reinterpret_cast<std::uintptr_t>(item.popup))
                                           : WPARAM(item.id);
        UINT flags = (item.flags & 0xFFFF) | MF_HILITE | (button_ ? MF_MOUSESELECT : 0) |
                     (system_ ? MF_SYSMENU : 0);
        SendMessage(owner_, WM_MENUSELECT, w,
                    MAKELPARAM(flags, reinterpret_cast<std::uintptr_t>(menu)));
        Revalidate();
    }

    // A handler of the messages above may edit or destroy the menus being
    // tracked: selections past the end are dropped, with the popups opened from
    // them, and a menu that went closes with everything below it.
    void Revalidate() {
        Menu* bar = FindMenu(bar_);
        if (bar_ && !bar) {
            bar_sel_ = -1;
            done_ = true;
        }
        if (bar_sel_ >= 0 && bar_sel_ >= int(bar->items.size())) {
            bar_sel_ = -1;
            Close(0);
        }
        for (std::size_t k = 0; k < popups_.size(); ++k) {
            OpenPopup& op = popups_[k];
            Menu* m = FindMenu(op.menu);
            if (!m) {
                done_ = done_ || (k == 0 && !bar_);
                Close(int(k));
                return;
            }
            if (op.sel >= int(m->items.size())) {
                op.sel = -1;
                Close(int(k) + 1);
                return;
            }
        }
    }

    void SelectInPopup(int level, int index) {
        OpenPopup& op = popups_[std::size_t(level)];
        if (op.sel == index)
            return;
        op.sel = index;
        Paint(op);
        if (index >= 0)
            SendSelect(op.menu, index);
    }

    void OpenBarPopup(bool select_first) {
        Menu* bar = FindMenu(bar_);
        if (!bar || bar_sel_ < 0)
            return;
        const MenuItem& item = bar->items[std::size_t(bar_sel_)];
        if (!(item.flags & MF_POPUP) || (item.flags & (MF_GRAYED | MF_DISABLED)))
            return;
        RECT r;
        MenuBarItemRect(owner_, bar_sel_, &r);
        Open(item.popup, POINT{r.left, r.bottom}, select_first, bar_sel_);
    }

    void OpenSub(int level, bool select_first) {
        OpenPopup& op = popups_[std::size_t(level)];
        const MenuItem& item = FindMenu(op.menu)->items[std::size_t(op.sel)];
        RECT r = ItemRect(owner_, op.rect, *FindMenu(op.menu), op.sel);
        Open(item.popup, POINT{op.rect.right - 4, r.top - 1}, select_first, op.sel);
    }

    void Open(HMENU menu, POINT at, bool select_first, int index = 0) {
        Menu* m = FindMenu(menu);
        if (!m)
            return;
        // It hangs off the current selection; give up if a handler took that away.
        std::size_t depth = popups_.size();
        int from = depth ? popups_.back().sel : bar_sel_;
        auto still_there = [&] {
            Revalidate();
            return !done_ && popups_.size() == depth &&
                   (depth ? popups_.back().sel : bar_sel_) == from;
        };
        if (!inited_) {
            inited_ = true;
            SendMessage(owner_, WM_INITMENU, reinterpret_cast<WPARAM>(bar_ ? bar_ : menu), 0);
            if (!still_there())
                return;
        }
        SendMessage(owner_, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu),
                    MAKELPARAM(index, system_));
        if (!still_there() || !(m = FindMenu(menu)))
            return;
        RECT pr = PopupRect(owner_, *m, at);
        at = {pr.left, pr.top};
        int width = pr.right - pr.left, height = pr.bottom - pr.top;
        OpenPopup op{menu, {at.x, at.y, at.x + width, at.y + height}, -1, nullptr};
        op.hwnd = CreateWindowEx(WS_EX_TOPMOST, "#32768", "", WS_POPUP, at.x, at.y, width, height,
                                 nullptr, nullptr, nullptr, nullptr);
        if (op.hwnd)
            ShowWindow(op.hwnd, SW_SHOWNA);
        popups_.push_back(op);
        Paint(popups_.back());
        if (select_first)
            Step(1);
    }

    void Close(int from_level) {
        while (int(popups_.size()) > from_level) {
            if (popups_.back().hwnd)
                DestroyWindow(popups_.back().hwnd);
            popups_.pop_back();
        }
    }

    // Without the drawing layer's text, a popup shows as its menu colour with the
    // selected item in the highlight colour.
public:
    void Paint(const OpenPopup& op) {
        Menu* m = FindMenu(op.menu);
        if (!op.hwnd || !m)
            return;
        HDC dc = GetWindowDC(op.hwnd);
        RECT all{0, 0, op.rect.right - op.rect.left, op.rect.bottom - op.rect.top};
        PaintPopup(dc, owner_, op.menu, *m, all, op.sel);
        ReleaseDC(op.hwnd, dc);
        if (Window* w = Find(op.hwnd))
            w->update.clear();
    }
    void PaintWindow(HWND hwnd) {
        for (const OpenPopup& op : popups_)
            if (op.hwnd == hwnd)
                Paint(op);
    }

private:
    void Finish() {
        Close(0);
        if (GetCapture() == owner_)
            ReleaseCapture();
        if (!Find(owner_))
            return;
        SendMessage(owner_, WM_MENUSELECT, 0, MAKELPARAM(0xFFFF, 0));
        if (chosen_)
            PostMessage(owner_, system_ ? WM_SYSCOMMAND : WM_COMMAND, command_, 0);
        if (Window* w = Find(owner_))
            RedrawFrame(*w);
    }

    Tracker* outer_ = nullptr;
    HWND owner_;
    HMENU bar_;
    bool system_;
    int bar_sel_ = -1;
    std::vector<OpenPopup> popups_;
    bool button_ = false;
    bool just_opened_ = false;
    bool done_ = false;
    bool inited_ = false;
    bool chosen_ = false;
    UINT command_ = 0;
};

void RepaintPopup(HWND hwnd) {
    if (active_tracker)
        active_tracker->PaintWindow(hwnd);
}

bool tracking = false;

void RegisterPopupClass() {
    WNDCLASS wc{};
    if (GetClassInfo(nullptr, "#32768", &wc))
        return;
    wc.lpfnWndProc = PopupProc;
    wc.style = CS_SAVEBITS;
    wc.lpszClassName = "#32768";
    RegisterClass(&wc);
}

struct TrackingFlag {
    TrackingFlag() { tracking = true; }
    ~TrackingFlag() { tracking = false; }
};

} // namespace

bool IsMenuTracking() {
    return tracking;
}

std::vector<RECT> MenuBarLayout(const Window& w, const RECT& window_rect) {
    std::vector<RECT> out;
    Menu* m = FindMenu(w.menu);
    if (!m)
        return out;
    int f = FrameWidth(w.style, w.ex_style);
    int left = window_rect.left + f, right = window_rect.right - f;
    int top = window_rect.top + f + (HasCaption(w.style) ? GetSystemMetrics(SM_CYCAPTION) - 1 : 0);
    int row_height = GetSystemMetrics(SM_CYMENU);
    int x = left, y = top;
    for (const MenuItem& item : m->items) {
        int width = (item.flags & (MF_BITMAP | MF_OWNERDRAW))
                        ? MenuItemSize(w.hwnd, item).cx
                        : SystemTextWidth(item.text) + 2 * kBarPad;
        bool wraps =
            x > left && (x + width > right || (item.flags & (MF_MENUBREAK | MF_MENUBARBREAK)));
        if (wraps) {
            x = left;
            y += row_height;
        }
        out.push_back({x, y, x + width, y + row_height});
        x += width;
    }
    // A help item and those after it on its row go to the row's right end.
    for (std::size_t i = 0; i < m->items.size(); ++i) {
        if (!(m->items[i].flags & MF_HELP))
            continue;
        std::size_t last = i;
        while (last + 1 < out.size() && out[last + 1].top == out[i].top)
            ++last;
        const int shift = right - out[last].right;
        for (std::size_t k = i; shift > 0 && k <= last; ++k)
            OffsetRect(&out[k], shift, 0);
        break;
    }
    return out;
}

bool MenuBarItemRect(HWND hwnd, int position, RECT* rect) {
    Window* w = Find(hwnd);
    if (!w || (w->style & WS_CHILD) || (w->style & WS_MINIMIZE) || position < 0)
        return false;
    std::vector<RECT> items = MenuBarLayout(*w, w->rect);
    if (position >= int(items.size()))
        return false;
    *rect = items[std::size_t(position)];
    return true;
}

int MenuBarItemAt(HWND hwnd, POINT p) {
    Window* w = Find(hwnd);
    Menu* m = w ? FindMenu(w->menu) : nullptr;
    if (!m)
        return -1;
    for (int i = 0; i < int(m->items.size()); ++i) {
        RECT r;
        if (MenuBarItemRect(hwnd, i, &r) && PtInRect(&r, p))
            return i;
    }
    return -1;
}

namespace {
// A maximised document's system menu, first in its frame's bar: a picture that opens a
// system menu.
bool IsDocumentSystemMenu(HMENU bar) {
    Menu* m = FindMenu(bar);
    if (!m || m->items.empty())
        return false;
    const MenuItem& first = m->items.front();
    Menu* popup =
        (first.flags & MF_POPUP) && (first.flags & MF_BITMAP) ? FindMenu(first.popup) : nullptr;
    return popup && popup->system;
}
} // namespace

LRESULT TrackMenuFromFrame(HWND hwnd, UINT hit, POINT p, WPARAM key) {
    Window* w = Find(hwnd);
    if (!w || tracking)
        return 0;
    RegisterPopupClass();
    TrackingFlag flag;
    bool keyboard = p.x == -1 && p.y == -1;
    HMENU bar = (w->style & WS_CHILD) ? nullptr : w->menu;
    if (hit == HTSYSMENU || (keyboard && (key == ' ' || (!bar && key == 0)))) {
        if (!(w->style & WS_SYSMENU))
            return 0;
        HMENU sys = GetSystemMenu(hwnd, FALSE);
        RECT cap = CaptionRect(*w);
        Tracker t(hwnd, nullptr, true);
        t.StartWithPopup(sys, POINT{cap.left, cap.bottom}, keyboard);
        if (!keyboard)
            t.PressOnOpener();
        t.Run();
        return 0;
    }
    if (!FindMenu(bar))
        return 0;
    Tracker t(hwnd, bar, false);
    if (!keyboard) {
        t.Press(p);
    } else if (key == 0) {
        t.StartWithBarItem(0, false);
    } else if (key == '-' && IsDocumentSystemMenu(bar)) {
        t.StartWithBarItem(0, true);
    } else {
        int i = t.BarIndexByMnemonic(Mnemonic(std::string("&") + char(key)));
        if (i < 0) {
            MessageBeep(0);
            return 0;
        }
        t.StartWithBarItem(i, true);
    }
    t.Run();
    return 0;
}

bool GetMenuItemRectOnScreen(HWND hwnd, HMENU menu, int position, RECT* rect) {
    Window* w = Find(hwnd);
    if (!w || !rect || w->menu != menu)
        return false;
    return MenuBarItemRect(hwnd, position, rect);
}

bool GetPopupItemRectOnScreen(HWND hwnd, int bar_position, int item, RECT* rect) {
    return GetMenuPathRectOnScreen(hwnd, {bar_position, item}, rect);
}

bool GetSystemMenuItemRectOnScreen(HWND hwnd, int item, RECT* rect) {
    Window* w = Find(hwnd);
    if (!w || !rect || !(w->style & WS_SYSMENU))
        return false;
    RECT cap = CaptionRect(*w);
    if (item < 0) {
        *rect = {cap.left, cap.top, cap.left + GetSystemMetrics(SM_CXSIZE), cap.bottom};
        return true;
    }
    Menu* popup = FindMenu(GetSystemMenu(hwnd, FALSE));
    if (!popup || item >= int(popup->items.size()))
        return false;
    *rect = ItemRect(hwnd, PopupRect(hwnd, *popup, POINT{cap.left, cap.bottom}), *popup, item);
    return true;
}

bool GetMenuPathRectOnScreen(HWND hwnd, const std::vector<int>& path, RECT* rect) {
    Window* w = Find(hwnd);
    RECT title;
    if (!w || !rect || path.empty() || !MenuBarItemRect(hwnd, path[0], &title))
        return false;
    if (path.size() == 1) {
        *rect = title;
        return true;
    }
    // Each popup opens where the tracker puts it: under its bar item, or beside
    // the item it hangs from.
    HMENU menu = GetSubMenu(w->menu, path[0]);
    POINT at{title.left, title.bottom};
    for (std::size_t k = 1; k < path.size(); ++k) {
        Menu* popup = FindMenu(menu);
        if (!popup || path[k] < 0 || path[k] >= int(popup->items.size()))
            return false;
        RECT pr = PopupRect(hwnd, *popup, at);
        RECT item = ItemRect(hwnd, pr, *popup, path[k]);
        if (k + 1 == path.size()) {
            *rect = item;
            return true;
        }
        menu = GetSubMenu(menu, path[k]);
        at = POINT{pr.right - 4, item.top - 1};
    }
    return false;
}

} // namespace win16

using namespace win16;

BOOL TrackPopupMenu(HMENU menu, UINT, int x, int y, int, HWND owner, const RECT*) {
    if (!FindMenu(menu) || !Find(owner) || tracking)
        return FALSE;
    RegisterPopupClass();
    TrackingFlag flag;
    Tracker t(owner, nullptr, false);
    t.StartWithPopup(menu, POINT{x, y}, false);
    t.Run();
    return TRUE;
}
