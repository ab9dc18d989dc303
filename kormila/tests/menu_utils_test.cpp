/*
 * Checks the menu helpers against a fake menu tree that the fixture installs in the window
 * services before each test and removes after it. Captions are matched exactly, ampersands
 * included, and the search goes down into every sub-menu. Numbered strings name the item whose
 * enable or check state is changed, and the fake records every such change in call order so a test
 * can compare the whole sequence at once.
 */
#include "menu_utils.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "services.h"

namespace kormila {
namespace {

// A small menu tree standing in for the window layer's menus.
struct Option {
    // Exact caption, ampersand included, since lookups compare it as written.
    std::string texte;
    // Null for a leaf item; otherwise the handle of the menu it opens.
    HMENU sousMenu;
};
// Keyed by fake handle; operator[] answers an unknown handle, null included, with an empty menu of
// zero items.
std::map<HMENU, std::vector<Option>> g_menus;
// Each enable or check call as (menu, position, flags), in the order the code under test made
// them.
std::vector<std::tuple<HMENU, UINT, UINT>> g_actions;

// Fakes a handle from a small integer; it is only a map key and is never dereferenced.
HMENU M(int n) {
    return reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(n));
}

class Menus : public testing::Test {
protected:
    void SetUp() override {
        g_actions.clear();
        // Tree: M(1) holds M(2) and M(3), M(2) holds M(4) and the empty M(5), and the leaves sit
        // in M(3) and M(4).
        g_menus = {
            {M(1),
             {{"&Cr\xE9"
               "er",
               M(2)},
              {"&Divers", M(3)}}},
            {M(2), {{"&Point", M(4)}, {"&Vide", M(5)}}},
            {M(4), {{"dans le &plan", nullptr}, {"sur un &segment", nullptr}}},
            {M(5), {}},
            {M(3), {{"&Cadrer", nullptr}, {"S&upprimer", nullptr}}},
        };
        auto& f = Fenetres();
        f.GetMenuItemCount = [](HMENU m) { return static_cast<int>(g_menus[m].size()); };
        f.GetMenuString = [](HMENU m, UINT i, char* texte, int max, UINT flags) {
            EXPECT_EQ(flags, kMF_BYPOSITION);
            const auto& s = g_menus[m].at(i).texte;
            // Copies at most max - 1 bytes so the terminating zero always fits, and returns the
            // copied length.
            const auto n = std::min<std::size_t>(s.size(), static_cast<std::size_t>(max - 1));
            std::memcpy(texte, s.data(), n);
            texte[n] = '\0';
            return static_cast<int>(n);
        };
        f.GetSubMenu = [](HMENU m, int i) { return g_menus[m].at(static_cast<UINT>(i)).sousMenu; };
        f.EnableMenuItem = [](HMENU m, UINT i, UINT flags) {
            g_actions.emplace_back(m, i, flags);
            return 0u;
        };
        f.CheckMenuItem = [](HMENU m, UINT i, UINT flags) {
            g_actions.emplace_back(m, i, flags);
            return DWORD{0};
        };
    }
    // Resets the services so no later test calls lambdas that touch these globals.
    void TearDown() override { Fenetres() = {}; }
};

TEST_F(Menus, ItemsAreFoundByTheirExactCaption) {
    EXPECT_EQ(PositionOptionMenu(M(3), "S&upprimer"), 1);
    EXPECT_EQ(PositionOptionMenu(M(3), "Supprimer"), -1);
    // A null menu gives position 0, not -1.
    EXPECT_EQ(PositionOptionMenu(nullptr, "S&upprimer"), 0);
    EXPECT_EQ(MenuDeCaption(M(1), "sur un &segment"), M(4));
    // The result is the menu that holds the caption, not the sub-menu it opens.
    EXPECT_EQ(MenuDeCaption(M(1), "&Divers"), M(1));
    EXPECT_EQ(MenuDeCaption(M(1), "absent"), nullptr);
    EXPECT_EQ(MenuDeCaption(nullptr, "&Divers"), nullptr);
}

TEST_F(Menus, GreyCheckAndUncheckByStringNumber) {
    GriseOptionMenu(M(1), 140); // "S&upprimer"
    CocheOptionMenu(M(1), 4);   // "sur un &segment"
    DecocheOptionMenu(M(1), 1); // "dans le &plan"
    // A number with no matching caption changes nothing, so only three actions are expected.
    GriseOptionMenu(M(1), 600); // no item has that caption
    const std::vector<std::tuple<HMENU, UINT, UINT>> attendu = {
        {M(3), 1, kMF_BYPOSITION | kMF_GRAYED},
        {M(4), 1, kMF_BYPOSITION | kMF_CHECKED},
        {M(4), 0, kMF_BYPOSITION | kMF_UNCHECKED},
    };
    EXPECT_EQ(g_actions, attendu);
}

} // namespace
} // namespace kormila
