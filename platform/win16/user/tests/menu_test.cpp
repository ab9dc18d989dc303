#include <cstring>
#include <functional>

#include "desktop_fixture.h"
#include "win16/gdi.h"
#include "win16/module.h"
#include "win16/resource_image.h"

namespace {

// The menu bar of the tests: two popups, one greyed item, one item that opens a submenu.
HMENU BuildBar() {
    HMENU file = CreatePopupMenu();
    AppendMenu(file, MF_STRING, 101, "&Nouveau");
    AppendMenu(file, MF_STRING | MF_GRAYED, 102, "&Ouvrir");
    AppendMenu(file, MF_SEPARATOR, 0, nullptr);
    AppendMenu(file, MF_STRING, 103, "&Quitter");
    HMENU edit = CreatePopupMenu();
    AppendMenu(edit, MF_STRING, 201, "&Copier");
    AppendMenu(edit, MF_STRING, 202, "Co&ller");
    HMENU bar = CreateMenu();
    AppendMenu(bar, MF_POPUP, UINT(reinterpret_cast<uintptr_t>(file)), "&Fichier");
    AppendMenu(bar, MF_POPUP, UINT(reinterpret_cast<uintptr_t>(edit)), "&Edition");
    return bar;
}

POINT Centre(const RECT& r) {
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// Finds an item by its caption anywhere in the tree, as the program does.
bool FindByCaption(HMENU menu, const char* caption, HMENU& owner, int& position) {
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        char text[46];
        GetMenuString(menu, UINT(i), text, sizeof text, MF_BYPOSITION);
        if (std::strcmp(text, caption) == 0) {
            owner = menu;
            position = i;
            return true;
        }
        if (HMENU sub = GetSubMenu(menu, i); sub && FindByCaption(sub, caption, owner, position))
            return true;
    }
    return false;
}

} // namespace

using Menus = DesktopTest;

TEST_F(Menus, HandleTreeEditing) {
    HMENU bar = BuildBar();
    HMENU file = GetSubMenu(bar, 0);
    EXPECT_EQ(GetMenuItemCount(bar), 2);
    EXPECT_EQ(GetMenuItemID(bar, 0), UINT(-1));
    EXPECT_EQ(GetMenuItemID(file, 2), 0u);
    EXPECT_EQ(GetMenuState(bar, 0, MF_BYPOSITION), UINT(MF_POPUP | (4 << 8)));
    EXPECT_EQ(GetMenuState(bar, 102, MF_BYCOMMAND), UINT(MF_GRAYED)); // found in the submenu
    EXPECT_EQ(EnableMenuItem(bar, 102, MF_ENABLED), MF_GRAYED);
    EXPECT_EQ(CheckMenuItem(file, 3, MF_BYPOSITION | MF_CHECKED), DWORD(MF_UNCHECKED));
    EXPECT_EQ(GetMenuState(file, 103, MF_BYCOMMAND), UINT(MF_CHECKED));
    EXPECT_EQ(GetMenuState(bar, 999, MF_BYCOMMAND), UINT(-1));

    // A plain item becomes a popup in place; inserted items go before the position.
    HMENU sub = CreatePopupMenu();
    AppendMenu(sub, MF_STRING, 301, "Un");
    ASSERT_TRUE(ModifyMenu(file, 0, MF_BYPOSITION | MF_POPUP,
                           UINT(reinterpret_cast<uintptr_t>(sub)), "&Nouveau"));
    EXPECT_EQ(GetSubMenu(file, 0), sub);
    ASSERT_TRUE(InsertMenu(bar, 1, MF_BYPOSITION | MF_STRING, 150, "&Figure"));
    ASSERT_TRUE(InsertMenu(bar, 99, MF_BYPOSITION | MF_STRING, 160, "&Aide"));
    char text[46];
    GetMenuString(bar, 1, text, sizeof text, MF_BYPOSITION);
    EXPECT_STREQ(text, "&Figure");
    EXPECT_EQ(GetMenuItemID(bar, 3), 160u);
    EXPECT_EQ(GetMenuString(bar, 150, text, 4, MF_BYCOMMAND), 3);
    EXPECT_STREQ(text, "&Fi");
    EXPECT_FALSE(InsertMenu(bar, 999, MF_BYCOMMAND, 170, "x"));
    EXPECT_FALSE(AppendMenu(bar, MF_POPUP, 0x1234, "pas un menu"));

    HMENU owner;
    int pos;
    ASSERT_TRUE(FindByCaption(bar, "Un", owner, pos));
    EXPECT_EQ(owner, sub);
    EXPECT_FALSE(FindByCaption(bar, "un", owner, pos)); // captions match exactly

    // Removing keeps the submenu alive, deleting destroys it.
    HMENU edit = GetSubMenu(bar, 2);
    ASSERT_TRUE(RemoveMenu(bar, 2, MF_BYPOSITION));
    EXPECT_TRUE(IsMenu(edit));
    ASSERT_TRUE(DeleteMenu(file, 0, MF_BYPOSITION));
    EXPECT_FALSE(IsMenu(sub));
    EXPECT_TRUE(DestroyMenu(bar));
    EXPECT_FALSE(IsMenu(file));
    EXPECT_TRUE(DestroyMenu(edit));
}

TEST_F(Menus, LoadedFromTheModuleResources) {
    // Header, then items: flags, identifier (not for popups), caption; MF_END closes a level.
    std::vector<std::uint8_t> tmpl = {0, 0, 0, 0};
    auto item = [&](std::uint16_t flags, int id, const char* text) {
        tmpl.push_back(std::uint8_t(flags));
        tmpl.push_back(std::uint8_t(flags >> 8));
        if (id >= 0) {
            tmpl.push_back(std::uint8_t(id));
            tmpl.push_back(std::uint8_t(id >> 8));
        }
        tmpl.insert(tmpl.end(), text, text + std::strlen(text) + 1);
    };
    item(MF_POPUP, -1, "&Fichier");
    item(0, 24332, "&Ouvrir");
    item(0, 0, "");
    item(MF_END | MF_GRAYED, 24340, "&Quitter");
    item(MF_END, 24321, "&Edition");
    std::vector<win16::ResourceEntry> entries = {
        {4, "", 0, "FICHIERS", tmpl}, {4, "", 0, "TRONQUE", {tmpl.begin(), tmpl.end() - 6}}};
    HINSTANCE module =
        win16::RegisterModule("QUELVIX", "quelvix", win16::WriteResourceImage(entries));
    HMENU m = LoadMenu(module, "fichiers");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(GetMenuItemCount(m), 2);
    HMENU file = GetSubMenu(m, 0);
    EXPECT_EQ(GetMenuItemCount(file), 3);
    EXPECT_EQ(GetMenuState(file, 1, MF_BYPOSITION), UINT(MF_SEPARATOR));
    EXPECT_EQ(GetMenuState(file, 24340, MF_BYCOMMAND), UINT(MF_GRAYED));
    EXPECT_EQ(GetMenuItemID(m, 1), 24321u);
    EXPECT_EQ(LoadMenu(module, "TRONQUE"), nullptr);
    EXPECT_EQ(LoadMenu(module, "ABSENT"), nullptr);
    win16::UnregisterModules();
}

class MenuBar : public DesktopTest {
protected:
    void SetUp() override {
        DesktopTest::SetUp();
        frame = Top("Essai", 20, 20, 400, 300);
        ASSERT_TRUE(SetMenu(frame, BuildBar()));
        win16::RunUntilIdle();
        log.clear();
    }
    RECT Title(int i) {
        RECT r{};
        EXPECT_TRUE(win16::GetMenuItemRectOnScreen(frame, GetMenu(frame), i, &r));
        return r;
    }
    RECT Item(int title, int item) {
        RECT r{};
        EXPECT_TRUE(win16::GetPopupItemRectOnScreen(frame, title, item, &r));
        return r;
    }
    std::vector<WPARAM> Commands() {
        std::vector<WPARAM> ids;
        for (const Received& r : Only(WM_COMMAND))
            ids.push_back(r.wParam);
        return ids;
    }
    HWND frame = nullptr;
};

TEST_F(MenuBar, ClickOnTitleThenItemDeliversItsCommand) {
    POINT t = Centre(Title(0)), i = Centre(Item(0, 0));
    display->click(t.x, t.y);
    display->click(i.x, i.y);
    win16::RunUntilIdle();
    EXPECT_EQ(Commands(), std::vector<WPARAM>{101});
    ASSERT_FALSE(Only(WM_INITMENU).empty());
    EXPECT_EQ(Only(WM_INITMENUPOPUP).front().wParam,
              WPARAM(reinterpret_cast<uintptr_t>(GetSubMenu(GetMenu(frame), 0))));
    auto selects = Only(WM_MENUSELECT);
    ASSERT_GE(selects.size(), 2u);
    EXPECT_EQ(selects.back().lParam, MAKELPARAM(0xFFFF, 0)); // the menu was left
    // Dragging from a title to an item chooses it on release.
    log.clear();
    POINT e = Centre(Title(1)), c = Centre(Item(1, 1));
    display->drag(e.x, e.y, c.x, c.y);
    win16::RunUntilIdle();
    EXPECT_EQ(Commands(), std::vector<WPARAM>{202});
}

TEST_F(MenuBar, GreyedItemsAndClicksOutsideDeliverNothing) {
    POINT t = Centre(Title(0)), grey = Centre(Item(0, 1)), sep = Centre(Item(0, 2));
    display->click(t.x, t.y);
    display->click(grey.x, grey.y);
    display->click(t.x, t.y);
    display->click(sep.x, sep.y);
    display->click(600, 450);
    win16::RunUntilIdle();
    EXPECT_TRUE(Commands().empty());
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(MenuBar, KeyboardReachesTheSameItems) {
    struct Case {
        const char* what;
        std::vector<std::uint16_t> keys;
        std::vector<WPARAM> commands;
    } cases[] = {
        {"Alt, Enter, Enter", {host::scan::LeftAlt, host::scan::Enter, host::scan::Enter}, {101}},
        {"Alt, Right, Down, Down, Enter",
         {host::scan::LeftAlt, host::scan::Right, host::scan::Down, host::scan::Down,
          host::scan::Enter},
         {202}},
        {"Alt, F, Q", {host::scan::LeftAlt, host::scan::F, host::scan::Q}, {103}},
        {"Alt, F, O (greyed)", {host::scan::LeftAlt, host::scan::F, host::scan::O}, {}},
        {"Alt, Down, Up, Up skips the separator",
         {host::scan::LeftAlt, host::scan::Down, host::scan::Up, host::scan::Up, host::scan::Enter},
         {}},
        {"Alt, Escape", {host::scan::LeftAlt, host::scan::Escape, host::scan::N}, {}},
    };
    for (const auto& c : cases) {
        log.clear();
        for (auto k : c.keys)
            display->key(k);
        win16::RunUntilIdle();
        EXPECT_EQ(Commands(), c.commands) << c.what;
    }
    // Alt held with a letter opens that popup at once.
    log.clear();
    display->key_press(host::scan::LeftAlt);
    display->key(host::scan::E);
    display->key_release(host::scan::LeftAlt);
    display->key(host::scan::C);
    win16::RunUntilIdle();
    EXPECT_EQ(Commands(), std::vector<WPARAM>{201});
}

// Alt released after another key leaves the bar alone, even when that key was
// taken before the default procedure saw it: by the window (an edit's
// Alt+Backspace) or by the loop (an accelerator). Alone, Alt still enters it.
TEST_F(MenuBar, AltReleasedAfterATakenKeyEntersNoMenu) {
    on[WM_SYSKEYDOWN] = [](HWND, WPARAM w, LPARAM, LRESULT& r) {
        r = 0;
        return w == VK_BACK;
    };
    win16::SetMainLoopFilter([](MSG& m) { return m.message == WM_SYSKEYDOWN && m.wParam == 'Z'; });
    auto with_alt = [&](std::uint16_t key) {
        display->key_press(host::scan::LeftAlt);
        display->key(key);
        display->key_release(host::scan::LeftAlt);
    };
    struct Case {
        const char* what;
        std::function<void()> keys;
        std::vector<WPARAM> commands;
    } cases[] = {
        {"Alt+Backspace taken by the window", [&] { with_alt(host::scan::Backspace); }, {}},
        {"Alt+Z taken by the loop", [&] { with_alt(host::scan::Z); }, {}},
        {"Alt alone after them",
         [&] {
             with_alt(host::scan::Backspace);
             with_alt(host::scan::Z);
             display->key(host::scan::LeftAlt);
         },
         {101}},
        {"F10", [&] { display->key(host::scan::F10); }, {101}},
    };
    for (const auto& c : cases) {
        log.clear();
        c.keys();
        // In the menu these open Fichier and choose Nouveau; outside it, nothing.
        display->key(host::scan::Enter);
        display->key(host::scan::Enter);
        win16::RunUntilIdle();
        EXPECT_EQ(Commands(), c.commands) << c.what;
        EXPECT_EQ(GetCapture(), nullptr) << c.what;
    }
    win16::SetMainLoopFilter(nullptr);
}

// A command that stands on the bar itself is chosen by its letter at once,
// Alt held or not, as a popup would open.
TEST_F(MenuBar, ACommandOnTheBarIsChosenByItsLetter) {
    AppendMenu(GetMenu(frame), MF_STRING, 301,
               "E&x\xE9"
               "cuter");
    DrawMenuBar(frame);
    win16::RunUntilIdle();
    log.clear();
    display->key_press(host::scan::LeftAlt);
    display->key(host::scan::X);
    display->key_release(host::scan::LeftAlt);
    win16::RunUntilIdle();
    EXPECT_EQ(Commands(), std::vector<WPARAM>{301});
    EXPECT_EQ(GetCapture(), nullptr);
    log.clear();
    display->key(host::scan::LeftAlt);
    display->key(host::scan::X);
    win16::RunUntilIdle();
    EXPECT_EQ(Commands(), std::vector<WPARAM>{301});
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(MenuBar, HandlersMayEditOrDestroyTheMenusBeingTracked) {
    auto empty = [](HMENU m) {
        while (RemoveMenu(m, 0, MF_BYPOSITION)) {
        }
    };
    struct Case {
        const char* what;
        UINT message;
        std::function<bool(WPARAM, LPARAM)> when;
        std::function<void(HMENU bar)> edit;
        std::vector<std::uint16_t> keys;
    } cases[] = {
        {"popup emptied on select",
         WM_MENUSELECT,
         [](WPARAM w, LPARAM) { return w == 101; },
         [&](HMENU bar) { empty(GetSubMenu(bar, 0)); },
         {host::scan::LeftAlt, host::scan::Down, host::scan::Enter}},
        {"popup destroyed on select",
         WM_MENUSELECT,
         [](WPARAM w, LPARAM) { return w == 101; },
         [](HMENU bar) { DeleteMenu(bar, 0, MF_BYPOSITION); },
         {host::scan::LeftAlt, host::scan::Down, host::scan::Enter}},
        {"bar emptied on select",
         WM_MENUSELECT,
         [](WPARAM, LPARAM l) { return (LOWORD(l) & MF_POPUP) != 0; },
         empty,
         {host::scan::LeftAlt, host::scan::Enter}},
        {"bar emptied on popup init",
         WM_INITMENUPOPUP,
         [](WPARAM, LPARAM) { return true; },
         empty,
         {host::scan::LeftAlt, host::scan::Down, host::scan::Escape, host::scan::Enter}},
    };
    for (const auto& c : cases) {
        HMENU bar = GetMenu(frame);
        bool armed = true;
        on[c.message] = [&](HWND, WPARAM w, LPARAM l, LRESULT&) {
            if (armed && c.when(w, l)) {
                armed = false;
                c.edit(bar);
            }
            return false;
        };
        log.clear();
        for (auto k : c.keys)
            display->key(k);
        display->key(host::scan::Escape);
        display->key(host::scan::Escape);
        win16::RunUntilIdle();
        on.erase(c.message);
        EXPECT_FALSE(armed) << c.what;
        EXPECT_TRUE(Commands().empty()) << c.what;
        EXPECT_EQ(GetCapture(), nullptr) << c.what;
        ASSERT_TRUE(SetMenu(frame, BuildBar()));
        DestroyMenu(bar);
    }
}

TEST_F(MenuBar, SystemMenuClosesTheWindow) {
    HMENU sys = GetSystemMenu(frame, FALSE);
    ASSERT_EQ(GetMenuItemCount(sys), 9);
    EXPECT_EQ(GetMenuItemID(sys, 6), UINT(SC_CLOSE));
    display->key_press(host::scan::LeftAlt);
    display->key(host::scan::Space);
    display->key_release(host::scan::LeftAlt);
    display->key(host::scan::F);
    win16::RunUntilIdle();
    EXPECT_FALSE(IsWindow(frame));
    EXPECT_EQ(MessagesOf(frame, {WM_CLOSE, WM_DESTROY}), (std::vector<UINT>{WM_CLOSE, WM_DESTROY}));
}

TEST_F(Menus, ANarrowWindowWrapsItsMenuBar) {
    HWND narrow = Top("Etroite", 10, 10, 140, 200);
    HMENU bar = BuildBar();
    AppendMenu(bar, MF_STRING, 301, "&Aide");
    AppendMenu(bar, MF_STRING, 302, "&Options");
    RECT before;
    GetClientRect(narrow, &before);
    ASSERT_TRUE(SetMenu(narrow, bar));
    RECT after, first, last;
    GetClientRect(narrow, &after);
    ASSERT_TRUE(win16::GetMenuItemRectOnScreen(narrow, bar, 0, &first));
    ASSERT_TRUE(win16::GetMenuItemRectOnScreen(narrow, bar, 3, &last));
    int rows = (last.top - first.top) / GetSystemMetrics(SM_CYMENU) + 1;
    EXPECT_GE(rows, 2);
    EXPECT_EQ(before.bottom - after.bottom, rows * GetSystemMetrics(SM_CYMENU));
    win16::RunUntilIdle();
    log.clear();
    POINT c = Centre(last);
    display->click(c.x, c.y); // a plain item on the bar acts at once
    win16::RunUntilIdle();
    auto commands = Only(WM_COMMAND);
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].wParam, 302u);
}

namespace {

// Owner-drawn items take the size their owner gives and are drawn by it with
// their data and state; bitmap items take the bitmap's size and show it.
TEST_F(Menus, OwnerDrawnAndBitmapItems) {
    HWND w = Top("Dessins", 10, 10, 300, 200);
    HMENU popup = CreatePopupMenu();
    AppendMenu(popup, MF_OWNERDRAW, 401, reinterpret_cast<const char*>(std::uintptr_t(0x1234)));
    AppendMenu(popup, MF_OWNERDRAW | MF_GRAYED, 402,
               reinterpret_cast<const char*>(std::uintptr_t(0x5678)));
    HDC screen = GetDC(nullptr);
    HBITMAP picture = CreateCompatibleBitmap(screen, 40, 22);
    ReleaseDC(nullptr, screen);
    AppendMenu(popup, MF_BITMAP, 403, reinterpret_cast<const char*>(picture));
    AppendMenu(popup, MF_STRING, 404, "&Texte");
    HMENU bar = CreateMenu();
    AppendMenu(bar, MF_POPUP, UINT(reinterpret_cast<uintptr_t>(popup)), "&Dessins");
    std::vector<MEASUREITEMSTRUCT> measured;
    std::vector<DRAWITEMSTRUCT> drawn;
    on[WM_MEASUREITEM] = [&](HWND, WPARAM, LPARAM l, LRESULT&) {
        auto* mi = reinterpret_cast<MEASUREITEMSTRUCT*>(l);
        measured.push_back(*mi);
        mi->itemWidth = 90;
        mi->itemHeight = mi->itemID == 401 ? 30 : 12;
        return true;
    };
    on[WM_DRAWITEM] = [&](HWND, WPARAM, LPARAM l, LRESULT&) {
        drawn.push_back(*reinterpret_cast<DRAWITEMSTRUCT*>(l));
        return true;
    };
    SetMenu(w, bar);
    RECT rows[4];
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(win16::GetPopupItemRectOnScreen(w, 0, i, &rows[i]));
    EXPECT_EQ(rows[0].bottom - rows[0].top, 30);
    EXPECT_EQ(rows[1].bottom - rows[1].top, 12);
    EXPECT_EQ(rows[2].bottom - rows[2].top, 22);
    EXPECT_EQ(rows[3].top, rows[2].bottom);
    EXPECT_GE(rows[0].right - rows[0].left, 90);
    // Asked once each, with the item's number and data.
    ASSERT_EQ(measured.size(), 2u);
    EXPECT_EQ(measured[0].CtlType, UINT(ODT_MENU));
    EXPECT_EQ(measured[0].itemID, 401u);
    EXPECT_EQ(measured[0].itemData, 0x1234);
    EXPECT_EQ(measured[1].itemData, 0x5678);
    EXPECT_EQ(GetMenuState(popup, 403, MF_BYCOMMAND) & MF_BITMAP, UINT(MF_BITMAP));
    // Opening the popup and moving to the first item draws it selected.
    win16::RunUntilIdle();
    SetFocus(w);
    display->key_press(host::scan::LeftAlt);
    display->key(host::scan::D);
    display->key_release(host::scan::LeftAlt);
    display->key(host::scan::Escape);
    display->key(host::scan::Escape);
    win16::RunUntilIdle();
    ASSERT_FALSE(drawn.empty());
    bool first_selected = false, grey_drawn = false;
    for (const DRAWITEMSTRUCT& d : drawn) {
        EXPECT_EQ(d.CtlType, UINT(ODT_MENU));
        EXPECT_EQ(d.hwndItem, reinterpret_cast<HWND>(popup));
        if (d.itemID == 401 && (d.itemState & ODS_SELECTED)) {
            first_selected = true;
            EXPECT_EQ(d.itemData, 0x1234);
            EXPECT_EQ(d.rcItem.bottom - d.rcItem.top, 30);
        }
        if (d.itemID == 402)
            grey_drawn = (d.itemState & ODS_GRAYED) && !(d.itemState & ODS_SELECTED);
    }
    EXPECT_TRUE(first_selected);
    EXPECT_TRUE(grey_drawn);
    SetMenu(w, nullptr);
    DestroyMenu(bar);
    DeleteObject(picture);
    // A template's items are captions, whatever kind bits they carry.
    const std::uint8_t bytes[] = {0, 0, 0, 0, 0x84, 0x01, 7, 0, 'V', 'u', 0};
    HMENU loaded = LoadMenuIndirect(bytes);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(GetMenuState(loaded, 7, MF_BYCOMMAND) & (MF_BITMAP | MF_OWNERDRAW), 0u);
    char text[8];
    EXPECT_EQ(GetMenuString(loaded, 7, text, sizeof text, MF_BYCOMMAND), 2);
    DestroyMenu(loaded);
}

} // namespace
