#include <gtest/gtest.h>

#include <cstdlib>

#include "a_propos.h"
#include "barre_outils.h"
#include "host/png.h"
#include "programme_fixture.h"
#include "utilitaires.h"
#include "win16/desktop.h"
#include "win16/help.h"

namespace quelvix::test {
namespace {

// The screen against its checked picture; a new picture goes to TEST_OUTPUT_DIR.
void CompareAvecReference(const host::FrameBuffer& ecran, const std::string& nom) {
    if (const char* sortie = std::getenv("TEST_OUTPUT_DIR"))
        host::write_png(std::string(sortie) + "/" + nom, ecran);
    std::string erreur;
    const auto attendu = host::read_png(std::string(QUELVIX_REFERENCES) + "/" + nom, &erreur);
    ASSERT_TRUE(attendu) << erreur << " (the new picture is in TEST_OUTPUT_DIR)";
    ASSERT_EQ(attendu->width(), ecran.width());
    ASSERT_EQ(attendu->height(), ecran.height());
    int differents = 0;
    for (int y = 0; y < ecran.height(); ++y)
        for (int x = 0; x < ecran.width(); ++x)
            differents += attendu->pixel(x, y) != ecran.pixel(x, y);
    EXPECT_LE(differents, 20) << nom;
}

using Ecran = Programme;

// Two figures side by side, then the same on black.
TEST_F(Ecran, TheFrameWithTwoFiguresOnWhiteAndOnBlack) {
    // A fixed folder: the windows' titles are their paths.
    const std::filesystem::path ici = "/tmp/quelvix_ecran";
    std::filesystem::create_directories(ici);
    const std::string a = (ici / "a.qvf").string(), b = (ici / "b.qvf").string();
    std::ofstream(a, std::ios::binary) << kFigure;
    std::ofstream(b, std::ios::binary) << kFigure << "C cercle de centre A passant par M\r\n";
    Demarre({"SANSTITRE", a});
    ASSERT_NE(Active(), nullptr);
    unsigned char texte[256];
    EnChaineComptee(b, texte);
    SETPARAMETRESQUELVIX(texte);
    SendMessage(Cadre().hwnd, kMsgOuvreFigureTransmise, 0, 0);
    win16::RunUntilIdle();
    Commande(24336);
    ASSERT_EQ(Cadre().NombreFigures, 2);
    CompareAvecReference(display->frame(), "cadre_blanc.png");
    Commande(222);
    CompareAvecReference(display->frame(), "cadre_noir.png");
    app.reset();
    std::filesystem::remove_all(ici);
}

// The maximised figure's first row lies right under the toolbar's bottom line: a menu
// and an input box closed over it leave both whole, the line one pixel high.
TEST_F(Ecran, AMenuAndABoxClosedOverTheMaximisedFigureLeaveTheLineUnderTheToolbar) {
    Demarre({"SANSTITRE", Ecrit("a.qvf", kSegment)});
    ASSERT_NE(Active(), nullptr);
    ASSERT_TRUE(IsZoomed(Active()->hwnd));
    POINT haut{0, 0};
    ClientToScreen(Active()->hwnd, &haut);
    RECT barre;
    GetWindowRect(Cadre().Barre->hwnd, &barre);
    ASSERT_EQ(barre.bottom, haut.y);
    RECT client;
    GetClientRect(Active()->hwnd, &client);
    auto ecarts = [&] {
        int n = 0;
        for (int x = haut.x; x < haut.x + client.right; ++x)
            n += (display->frame().pixel(x, haut.y - 1) != 0x000000) +
                 (display->frame().pixel(x, haut.y) != 0xFFFFFF);
        return n;
    };
    EXPECT_EQ(ecarts(), 0);
    // Clicks down the menus, as a user goes: the Point submenu opened and closed,
    // then its Milieu item, whose input box Esc closes.
    HMENU bar = GetMenu(Cadre().hwnd);
    const int creer = PositionArticle(bar, "&Cr\xE9"
                                           "er");
    const int point = PositionArticle(GetSubMenu(bar, creer), "&Point");
    const int milieu = PositionArticle(GetSubMenu(GetSubMenu(bar, creer), point), "&Milieu");
    // The clicks and keys wait in the queue: the menus take them as they open.
    auto clique = [&](std::vector<int> chemin) {
        RECT r;
        ASSERT_TRUE(win16::GetMenuPathRectOnScreen(Cadre().hwnd, chemin, &r));
        display->click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    };
    clique({creer});
    clique({creer, point});
    for (int k = 0; k < 3; ++k)
        display->key(host::scan::Escape);
    win16::RunUntilIdle();
    EXPECT_EQ(ecarts(), 0);
    clique({creer});
    clique({creer, point});
    clique({creer, point, milieu});
    win16::RunUntilIdle();
    ASSERT_NE(Active()->BoiteSaisie, nullptr);
    Touche(host::scan::Escape);
    ASSERT_EQ(Active()->BoiteSaisie, nullptr);
    EXPECT_EQ(ecarts(), 0);
}

// The help window over the frame's menu bar, sent behind by a click in the figure,
// leaves the bar's bottom line whole, where the toolbar's own top edge lies hidden.
TEST_F(Ecran, TheHelpWindowSentBehindLeavesTheMenuBarWhole) {
    Demarre({"SANSTITRE", Ecrit("a.qvf", kSegment)});
    ASSERT_NE(Active(), nullptr);
    HMENU bar = GetMenu(Cadre().hwnd);
    const int aide = PositionArticle(bar, "A&ide");
    ASSERT_GE(aide, 0);
    RECT r;
    ASSERT_TRUE(win16::GetMenuPathRectOnScreen(Cadre().hwnd, {aide}, &r));
    display->click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    ASSERT_TRUE(win16::GetMenuPathRectOnScreen(Cadre().hwnd, {aide, 0}, &r));
    display->click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    win16::RunUntilIdle();
    ASSERT_NE(win16::HelpWindow(), nullptr);
    RECT aide_r, barre;
    GetWindowRect(win16::HelpWindow(), &aide_r);
    GetWindowRect(Cadre().Barre->hwnd, &barre);
    ASSERT_LT(aide_r.top, barre.top);
    POINT dans{400, 400};
    ClientToScreen(Active()->hwnd, &dans);
    display->click(dans.x, dans.y);
    win16::RunUntilIdle();
    ASSERT_EQ(GetActiveWindow(), Cadre().hwnd);
    int ecarts = 0;
    for (int x = barre.left + 1; x < barre.right - 1; ++x)
        ecarts += display->frame().pixel(x, barre.top) != 0x000000;
    EXPECT_EQ(ecarts, 0);
}

// The about box hides the toolbar: the frame paints the strip it leaves, so nothing
// of the Aide menu that lay over the toolbar stays there.
TEST_F(Ecran, TheStripOfTheHiddenToolbarShowsNoMenu) {
    Demarre({"SANSTITRE", Ecrit("a.qvf", kSegment)});
    ASSERT_NE(Active(), nullptr);
    RECT barre;
    GetWindowRect(Cadre().Barre->hwnd, &barre);
    HMENU bar = GetMenu(Cadre().hwnd);
    const int aide = PositionArticle(bar, "A&ide");
    const int apropos = PositionArticle(GetSubMenu(bar, aide), "&A propos...");
    ASSERT_GE(apropos, 0);
    for (std::vector<int> chemin : {std::vector<int>{aide}, std::vector<int>{aide, apropos}}) {
        RECT r;
        ASSERT_TRUE(win16::GetMenuPathRectOnScreen(Cadre().hwnd, chemin, &r));
        display->click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
    win16::RunUntilIdle();
    ASSERT_NE(Cadre().APropos, nullptr);
    ASSERT_FALSE(IsWindowVisible(Cadre().Barre->hwnd));
    RECT boite;
    GetWindowRect(Cadre().APropos->hwnd, &boite);
    int autres = 0;
    for (int y = barre.top + 1; y < barre.bottom - 1; ++y)
        for (int x = barre.left + 1; x < barre.right - 1; ++x) {
            POINT p{x, y};
            if (!PtInRect(&boite, p))
                autres += display->frame().pixel(x, y) != 0xFFFFFF;
        }
    EXPECT_EQ(autres, 0);
}

} // namespace
} // namespace quelvix::test
