// The menu calls over handle trees, the system menus and menu templates.
#include <algorithm>
#include <cstring>
#include <map>
#include <memory>

#include "core/codepage.h"
#include "menu_store.h"
#include "user_state.h"
#include "win16/module.h"

namespace win16 {
namespace {

struct MenuTable {
    std::map<std::uintptr_t, std::unique_ptr<Menu>> menus;
    std::uintptr_t next = 0x2000;
};

MenuTable& Table() {
    static MenuTable table;
    return table;
}

// Menu handles stay within 16 bits: AppendMenu carries them in its UINT argument.
HMENU NewMenu(bool popup) {
    auto& t = Table();
    for (int tries = 0; tries < 0xE000; ++tries) {
        std::uintptr_t h = t.next;
        t.next = t.next >= 0xFFF0 ? 0x2000 : t.next + 2;
        if (!t.menus.count(h)) {
            auto m = std::make_unique<Menu>();
            m->popup = popup;
            t.menus.emplace(h, std::move(m));
            return reinterpret_cast<HMENU>(h);
        }
    }
    return nullptr;
}

bool FindCommand(HMENU menu, UINT id, HMENU& owner, int& index, int depth) {
    Menu* m = FindMenu(menu);
    if (!m || depth > 16)
        return false;
    for (std::size_t i = 0; i < m->items.size(); ++i) {
        const MenuItem& it = m->items[i];
        if (!(it.flags & MF_POPUP) && !(it.flags & MF_SEPARATOR) && it.id == id) {
            owner = menu;
            index = int(i);
            return true;
        }
        if ((it.flags & MF_POPUP) && FindCommand(it.popup, id, owner, index, depth + 1))
            return true;
    }
    return false;
}

MenuItem MakeItem(UINT flags, UINT id, const char* text) {
    MenuItem item;
    // MF_APPEND has the value of MF_OWNERDRAW: it stays.
    item.flags = flags & ~(MF_BYPOSITION | MF_DELETE | MF_REMOVE | MF_CHANGE);
    if (flags & MF_POPUP)
        item.popup = reinterpret_cast<HMENU>(std::uintptr_t(id));
    else if (!(flags & MF_SEPARATOR))
        item.id = id;
    // Owner-drawn and bitmap items carry a value, not a caption.
    if (text && !(flags & (MF_SEPARATOR | MF_OWNERDRAW | MF_BITMAP)))
        item.text = text;
    else if (flags & (MF_OWNERDRAW | MF_BITMAP))
        item.value = reinterpret_cast<std::uintptr_t>(text);
    return item;
}

bool ValidItem(UINT flags, UINT id) {
    if (!(flags & MF_POPUP))
        return true;
    Menu* sub = FindMenu(reinterpret_cast<HMENU>(std::uintptr_t(id)));
    return sub != nullptr;
}

void Destroy(HMENU menu, int depth) {
    auto& t = Table();
    auto it = t.menus.find(reinterpret_cast<std::uintptr_t>(menu));
    if (it == t.menus.end() || depth > 16)
        return;
    auto owned = std::move(it->second);
    t.menus.erase(it);
    for (const MenuItem& item : owned->items)
        if (item.flags & MF_POPUP)
            Destroy(item.popup, depth + 1);
}

void FrameChanged(HMENU menu) {
    for (auto& [h, w] : State().windows)
        if (w->menu == menu || w->sys_menu == menu)
            RedrawFrame(*w);
}

const char* Parse(const std::uint8_t*& p, const std::uint8_t* end, HMENU menu, int depth) {
    if (depth > 16)
        return "menu template nests too deep";
    while (p < end) {
        if (end - p < 2)
            return "menu template ends inside an item";
        UINT flags = UINT(p[0] | (p[1] << 8));
        p += 2;
        UINT id = 0;
        if (!(flags & MF_POPUP)) {
            if (end - p < 2)
                return "menu template ends inside an item";
            id = UINT(p[0] | (p[1] << 8));
            p += 2;
        }
        const void* nul = std::memchr(p, 0, std::size_t(end - p));
        if (!nul)
            return "menu caption without its end";
        std::string text(reinterpret_cast<const char*>(p), static_cast<const char*>(nul));
        p = static_cast<const std::uint8_t*>(nul) + 1;
        // A template holds captions: a bitmap or owner-drawn item would carry a pointer
        // into the template's bytes as its value.
        UINT kind = flags & ~(MF_END | MF_POPUP | MF_BITMAP | MF_OWNERDRAW);
        if (flags & MF_POPUP) {
            HMENU sub = CreatePopupMenu();
            if (const char* error = Parse(p, end, sub, depth + 1)) {
                DestroyMenu(sub);
                return error;
            }
            AppendMenu(menu, kind | MF_POPUP, UINT(reinterpret_cast<std::uintptr_t>(sub)),
                       text.c_str());
        } else if (id == 0 && text.empty() && kind == 0) {
            AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
        } else {
            AppendMenu(menu, kind, id, text.c_str());
        }
        if (flags & MF_END)
            return nullptr;
    }
    return "menu template ends before its last item";
}

HMENU ParseTemplate(const std::uint8_t* data, std::size_t size) {
    if (size < 4)
        return nullptr;
    const std::uint8_t* p = data + 4 + (data[2] | (data[3] << 8));
    const std::uint8_t* end = data + size;
    if (p > end)
        return nullptr;
    HMENU menu = CreateMenu();
    if (Parse(p, end, menu, 0)) {
        DestroyMenu(menu);
        return nullptr;
    }
    return menu;
}

} // namespace

void CountMenus(std::size_t& menus, std::size_t& items) {
    menus = Table().menus.size();
    items = 0;
    for (const auto& [h, m] : Table().menus)
        items += m->items.size();
}

Menu* FindMenu(HMENU menu) {
    auto& t = Table();
    auto it = t.menus.find(reinterpret_cast<std::uintptr_t>(menu));
    return it == t.menus.end() ? nullptr : it->second.get();
}

bool LocateItem(HMENU menu, UINT item, UINT flags, HMENU& owner, int& index) {
    Menu* m = FindMenu(menu);
    if (!m)
        return false;
    if (flags & MF_BYPOSITION) {
        if (item >= m->items.size())
            return false;
        owner = menu;
        index = int(item);
        return true;
    }
    return FindCommand(menu, item, owner, index, 0);
}

char Mnemonic(std::string_view text) {
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '&')
            continue;
        if (text[i + 1] == '&') {
            ++i;
            continue;
        }
        char c = text[i + 1];
        auto u = static_cast<unsigned char>(c);
        if (u >= 0xE0 && u <= 0xFE && u != 0xF7)
            return char(u - 0x20);
        return core::ascii_upper(c);
    }
    return 0;
}

void DestroyMenusOf(Window& w) {
    // A window takes its menu bar and its system menu with it.
    if (w.menu && IsTopLevel(w))
        Destroy(w.menu, 0);
    if (w.sys_menu)
        Destroy(w.sys_menu, 0);
    w.menu = w.sys_menu = nullptr;
}

void ResetMenus() {
    Table().menus.clear();
}

HMENU DefaultSystemMenu(bool child) {
    HMENU m = CreatePopupMenu();
    FindMenu(m)->system = true;
    AppendMenu(m, MF_STRING, SC_RESTORE, "&Restauration");
    AppendMenu(m, MF_STRING, SC_MOVE, "&D\xE9placement");
    AppendMenu(m, MF_STRING, SC_SIZE, "&Taille");
    AppendMenu(m, MF_STRING, SC_MINIMIZE,
               "R\xE9"
               "&duction");
    AppendMenu(m, MF_STRING, SC_MAXIMIZE, "&Agrandissement");
    AppendMenu(m, MF_SEPARATOR, 0, nullptr);
    if (child) {
        AppendMenu(m, MF_STRING, SC_CLOSE, "&Fermeture\tCtrl+F4");
        AppendMenu(m, MF_SEPARATOR, 0, nullptr);
        AppendMenu(m, MF_STRING, SC_NEXTWINDOW, "&Suivant\tCtrl+F6");
    } else {
        AppendMenu(m, MF_STRING, SC_CLOSE, "&Fermeture\tAlt+F4");
        AppendMenu(m, MF_SEPARATOR, 0, nullptr);
        AppendMenu(m, MF_STRING, SC_TASKLIST, "&Basculer vers...\tCtrl+Echap");
    }
    return m;
}

} // namespace win16

using namespace win16;

HMENU CreateMenu() {
    return NewMenu(false);
}
HMENU CreatePopupMenu() {
    return NewMenu(true);
}

BOOL DestroyMenu(HMENU menu) {
    if (!FindMenu(menu))
        return FALSE;
    Destroy(menu, 0);
    return TRUE;
}

BOOL IsMenu(HMENU menu) {
    return FindMenu(menu) != nullptr;
}

BOOL AppendMenu(HMENU menu, UINT flags, UINT id, const char* text) {
    Menu* m = FindMenu(menu);
    if (!m || !ValidItem(flags, id))
        return FALSE;
    m->items.push_back(MakeItem(flags, id, text));
    FrameChanged(menu);
    return TRUE;
}

BOOL InsertMenu(HMENU menu, UINT position, UINT flags, UINT id, const char* text) {
    Menu* m = FindMenu(menu);
    if (!m || !ValidItem(flags, id))
        return FALSE;
    HMENU owner = menu;
    int index = int(m->items.size());
    if (!LocateItem(menu, position, flags, owner, index)) {
        // A position past the end appends; an unknown command fails.
        if (!(flags & MF_BYPOSITION))
            return FALSE;
        owner = menu;
        index = int(m->items.size());
    }
    Menu* target = FindMenu(owner);
    target->items.insert(target->items.begin() + index, MakeItem(flags, id, text));
    FrameChanged(owner);
    return TRUE;
}

BOOL ModifyMenu(HMENU menu, UINT position, UINT flags, UINT id, const char* text) {
    HMENU owner;
    int index;
    if (!LocateItem(menu, position, flags, owner, index) || !ValidItem(flags, id))
        return FALSE;
    MenuItem& item = FindMenu(owner)->items[std::size_t(index)];
    HMENU old_popup = (item.flags & MF_POPUP) ? item.popup : nullptr;
    item = MakeItem(flags, id, text);
    // The menu that the item opened goes, unless the item still opens it.
    if (old_popup && item.popup != old_popup)
        Destroy(old_popup, 0);
    FrameChanged(owner);
    return TRUE;
}

namespace {
BOOL Remove(HMENU menu, UINT position, UINT flags, bool destroy) {
    HMENU owner;
    int index;
    if (!LocateItem(menu, position, flags, owner, index))
        return FALSE;
    auto& items = FindMenu(owner)->items;
    MenuItem item = items[std::size_t(index)];
    items.erase(items.begin() + index);
    if (destroy && (item.flags & MF_POPUP))
        Destroy(item.popup, 0);
    FrameChanged(owner);
    return TRUE;
}
} // namespace

BOOL DeleteMenu(HMENU menu, UINT position, UINT flags) {
    return Remove(menu, position, flags, true);
}
BOOL RemoveMenu(HMENU menu, UINT position, UINT flags) {
    return Remove(menu, position, flags, false);
}

int GetMenuItemCount(HMENU menu) {
    Menu* m = FindMenu(menu);
    return m ? int(m->items.size()) : -1;
}

UINT GetMenuItemID(HMENU menu, int position) {
    Menu* m = FindMenu(menu);
    if (!m || position < 0 || std::size_t(position) >= m->items.size())
        return UINT(-1);
    const MenuItem& item = m->items[std::size_t(position)];
    return (item.flags & MF_POPUP) ? UINT(-1) : item.id;
}

HMENU GetSubMenu(HMENU menu, int position) {
    Menu* m = FindMenu(menu);
    if (!m || position < 0 || std::size_t(position) >= m->items.size())
        return nullptr;
    const MenuItem& item = m->items[std::size_t(position)];
    return (item.flags & MF_POPUP) ? item.popup : nullptr;
}

int GetMenuString(HMENU menu, UINT item, char* buffer, int size, UINT flags) {
    HMENU owner;
    int index;
    if (buffer && size > 0)
        buffer[0] = 0;
    if (!LocateItem(menu, item, flags, owner, index))
        return 0;
    const std::string& text = FindMenu(owner)->items[std::size_t(index)].text;
    if (!buffer || size <= 0)
        return int(text.size());
    std::size_t n = std::min(text.size(), std::size_t(size - 1));
    std::memcpy(buffer, text.data(), n);
    buffer[n] = 0;
    return int(n);
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags) {
    HMENU owner;
    int index;
    if (!LocateItem(menu, item, flags, owner, index))
        return UINT(-1);
    const MenuItem& it = FindMenu(owner)->items[std::size_t(index)];
    UINT state = it.flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_POPUP | MF_SEPARATOR |
                             MF_MENUBARBREAK | MF_MENUBREAK | MF_HILITE | MF_BITMAP | MF_OWNERDRAW);
    // A popup item gives its number of items in the high byte.
    if (it.flags & MF_POPUP)
        if (Menu* sub = FindMenu(it.popup))
            state = (state & 0xFF) | (UINT(std::min<std::size_t>(sub->items.size(), 255)) << 8);
    return state;
}

namespace {
// Sets the state bits under mask of an item; the old bits, or -1 when there is no such item.
DWORD SetItemState(HMENU menu, UINT item, UINT flags, UINT mask) {
    HMENU owner;
    int index;
    if (!LocateItem(menu, item, flags, owner, index))
        return DWORD(-1);
    MenuItem& it = FindMenu(owner)->items[std::size_t(index)];
    DWORD old = it.flags & mask;
    it.flags = (it.flags & ~mask) | (flags & mask);
    FrameChanged(owner);
    return old;
}
} // namespace

BOOL EnableMenuItem(HMENU menu, UINT item, UINT flags) {
    return BOOL(SetItemState(menu, item, flags, MF_GRAYED | MF_DISABLED));
}

DWORD CheckMenuItem(HMENU menu, UINT item, UINT flags) {
    return SetItemState(menu, item, flags, MF_CHECKED);
}

BOOL HiliteMenuItem(HWND hwnd, HMENU menu, UINT item, UINT flags) {
    HMENU owner;
    int index;
    if (!LocateItem(menu, item, flags, owner, index))
        return FALSE;
    MenuItem& it = FindMenu(owner)->items[std::size_t(index)];
    it.flags = (it.flags & ~MF_HILITE) | (flags & MF_HILITE);
    if (Window* w = Find(hwnd))
        RedrawFrame(*w);
    return TRUE;
}

void DrawMenuBar(HWND hwnd) {
    if (Window* w = Find(hwnd))
        RedrawFrame(*w);
}

HMENU GetMenu(HWND hwnd) {
    Window* w = Find(hwnd);
    return w && !(w->style & WS_CHILD) ? w->menu : nullptr;
}

BOOL SetMenu(HWND hwnd, HMENU menu) {
    Window* w = Find(hwnd);
    if (!w || (w->style & WS_CHILD) || (menu && !FindMenu(menu)))
        return FALSE;
    w->menu = menu;
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    if ((w = Find(hwnd)))
        InvalidateRect(hwnd, nullptr, TRUE);
    return TRUE;
}

HMENU GetSystemMenu(HWND hwnd, BOOL revert) {
    Window* w = Find(hwnd);
    if (!w)
        return nullptr;
    if (revert) {
        if (w->sys_menu)
            Destroy(w->sys_menu, 0);
        w->sys_menu = nullptr;
        return nullptr;
    }
    if (!w->sys_menu) {
        w->sys_menu = DefaultSystemMenu(w->style & WS_CHILD);
        UpdateSystemMenu(hwnd, w->sys_menu);
    }
    return w->sys_menu;
}

HMENU LoadMenu(HINSTANCE instance, const char* name) {
    HRSRC r = FindResource(instance, name, RT_MENU);
    if (!r)
        return nullptr;
    const auto* data = static_cast<const std::uint8_t*>(LockResource(LoadResource(instance, r)));
    return ParseTemplate(data, SizeofResource(instance, r));
}

HMENU LoadMenuIndirect(const void* menu_template) {
    if (!menu_template)
        return nullptr;
    // The caller's template has no size: it is read up to its last item.
    return ParseTemplate(static_cast<const std::uint8_t*>(menu_template), 0x10000);
}
