#pragma once
// Menus as handle trees: each menu is a list of items, an item may open another menu.
#include <string>
#include <vector>

#include "win16/user.h"

namespace win16 {

struct MenuItem {
    UINT flags = 0; // MF_ state and kind bits, without MF_BYPOSITION
    UINT id = 0;
    HMENU popup = nullptr;
    std::string text;
    std::uintptr_t value = 0; // MF_BITMAP: the bitmap; MF_OWNERDRAW: the program's item data
    mutable int measured_w = -1, measured_h = -1; // MF_OWNERDRAW: what WM_MEASUREITEM answered
};

struct Menu {
    bool popup = false;
    bool system = false;
    std::vector<MenuItem> items;
};

Menu* FindMenu(HMENU menu);
// How many menus exist and how many items they hold in all.
void CountMenus(std::size_t& menus, std::size_t& items);
// The item named by position or command (searched through the submenus too).
bool LocateItem(HMENU menu, UINT item, UINT flags, HMENU& owner, int& index);
// The letter after a single "&", upper-cased; 0 when there is none.
char Mnemonic(std::string_view text);

} // namespace win16
