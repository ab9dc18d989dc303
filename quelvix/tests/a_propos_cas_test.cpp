// The about box case by case: its window, its buttons as they look after a click,
// and the demonstration figure shown, hidden and shown again.
#include "a_propos.h"
#include "acces_figure.h"
#include "dans_modal.h"
#include "host_testing/typing.h"
#include "kormila/figure.h"
#include "programme_fixture.h"

namespace quelvix::test {
namespace {

namespace scan = host::scan;

class AProposCas : public Programme {
protected:
    void Clic(int id) {
        HWND b = GetDlgItem(boite->hwnd, id);
        ASSERT_TRUE(IsWindowVisible(b)) << id;
        RECT r;
        GetWindowRect(b, &r);
        display->wait(600);
        display->click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        win16::RunUntilIdle();
    }
    std::uint32_t Pixel(int x, int y) { return display->frame().pixel(x, y) & 0xFFFFFFu; }
    // The colours of a button's right bevel (inner line) and bottom edge (outer).
    std::pair<std::uint32_t, std::uint32_t> Biseau(int id) {
        UpdateWindow(GetDesktopWindow());
        RECT r;
        GetWindowRect(GetDlgItem(boite->hwnd, id), &r);
        const int w = r.right - r.left, h = r.bottom - r.top;
        return {Pixel(r.left + w - 2, r.top + h / 2), Pixel(r.left + w / 2, r.top + h - 1)};
    }
    double T() {
        const Figure& f = *boite->FigureDemo;
        const int t = ObjetNomme(f, "t");
        return ValeurObjet(f, t, 1);
    }
    BoiteAPropos* boite = nullptr;
};

TEST_F(AProposCas, TheBoxItsButtonsAndItsDemonstrationBehaveAsTold) {
    SansManques manques;
    Demarre({"SANSTITRE"});
    Commande(226);
    boite = Cadre().APropos;
    ASSERT_NE(boite, nullptr);
    RECT r;
    GetWindowRect(boite->hwnd, &r);
    EXPECT_EQ(r.top, (GetSystemMetrics(SM_CYSCREEN) - 374) / 2);
    EXPECT_EQ(GetWindowLong(boite->hwnd, GWL_STYLE) & WS_THICKFRAME, 0);
    char classe[32] = {};
    GetClassName(boite->hwnd, classe, sizeof classe);
    EXPECT_STREQ(classe, "A propos");
    // Its system menu: Move, a separator, Close.
    HMENU systeme = GetSystemMenu(boite->hwnd, FALSE);
    ASSERT_EQ(GetMenuItemCount(systeme), 3);
    EXPECT_EQ(GetMenuItemID(systeme, 0), UINT(SC_MOVE));
    EXPECT_EQ(GetMenuItemID(systeme, 1), 0u);
    EXPECT_EQ(GetMenuItemID(systeme, 2), UINT(SC_CLOSE));

    // The demonstration fills the box below the buttons: from (4, 104) to 6
    // pixels from the box's right and 5 from its bottom.
    Clic(1903);
    ASSERT_NE(boite->FenetreDemo, nullptr);
    RECT demo;
    GetWindowRect(boite->FenetreDemo->hwnd, &demo);
    POINT o{0, 0};
    ClientToScreen(boite->hwnd, &o);
    EXPECT_EQ(demo.left - o.x, 4);
    EXPECT_EQ(demo.top - o.y, 104);
    EXPECT_EQ(demo.right - o.x, 400 - 6);
    EXPECT_EQ(demo.bottom - o.y, 374 - GetSystemMetrics(SM_CYCAPTION) - 5);
    EXPECT_EQ(GetFocus(), boite->FenetreDemo->hwnd);
    EXPECT_EQ(boite->FigureDemo->FenetreHote, boite->FenetreDemo->hwnd);
    EXPECT_EQ(T(), 0);
    // A button clicked, the focus gone to the demonstration, looks raised again:
    // grey inner right line, black bottom edge.
    const std::pair<std::uint32_t, std::uint32_t> releve{0x808080u, 0x000000u};
    EXPECT_EQ(Biseau(1903), releve);
    Clic(1904);
    EXPECT_EQ(GetFocus(), boite->FenetreDemo->hwnd);
    EXPECT_EQ(Biseau(1904), releve);
    Photographie(*display, "a_propos_animation");
    // The figure's own keys do nothing in the demonstration: t runs as the
    // animation has it, whatever is pressed.
    win16::RunUntil([&] { return T() > 0.5; }, 5000);
    Clic(1906);
    EXPECT_FALSE(boite->AnimationEnCours);
    const double arret = T();
    for (std::uint16_t touche :
         {scan::Left, scan::Right, scan::Up, scan::Down, scan::Escape, scan::O, scan::D, scan::I})
        Touche(touche);
    EXPECT_EQ(T(), arret);

    // Hidden while it runs: the animation stops with its window, the figure
    // stays without it; shown again: still, t back to 0, until asked again.
    KormilaFigure* figure = boite->FigureDemo;
    Clic(1904);
    ASSERT_TRUE(figure->RepetitionEnCours);
    Clic(1903);
    EXPECT_FALSE(figure->RepetitionEnCours);
    EXPECT_FALSE(boite->AnimationEnCours);
    EXPECT_EQ(boite->FenetreDemo, nullptr);
    EXPECT_EQ(figure->FenetreHote, nullptr);
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(boite->hwnd, 1904)));
    Clic(1903);
    EXPECT_EQ(boite->FigureDemo, figure);
    EXPECT_EQ(T(), 0);
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(boite->hwnd, 1906)));
    win16::RunUntil([] { return false; }, 500);
    EXPECT_EQ(T(), 0);
    Clic(1904);
    EXPECT_TRUE(figure->RepetitionEnCours);
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(boite->hwnd, 1906)));
    win16::RunUntil([&] { return T() > 0.2; }, 5000);
    EXPECT_GT(T(), 0.2);

    // Closed and opened again: a new box, its figure made on the first show.
    SendMessage(boite->hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
    win16::RunUntilIdle();
    EXPECT_EQ(Cadre().APropos, nullptr);
    Commande(226);
    boite = Cadre().APropos;
    ASSERT_NE(boite, nullptr);
    EXPECT_EQ(boite->FigureDemo, nullptr);
    Clic(1903);
    EXPECT_NE(boite->FigureDemo, nullptr);
    SendMessage(Cadre().hwnd, WM_COMMAND, 226, MAKELPARAM(0, 1));
    win16::RunUntilIdle();
    EXPECT_EQ(Cadre().APropos, nullptr);
}

} // namespace
} // namespace quelvix::test
