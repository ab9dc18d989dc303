// The style window case by case, as a user works it with the mouse and the keys.
#include <algorithm>

#include "dans_modal.h"
#include "fenetre_style.h"
#include "host_testing/typing.h"
#include "outils_fixture.h"
#include "win16/controls.h"
#include "win16/help.h"

namespace quelvix::test {
namespace {

namespace scan = host::scan;

class StyleCas : public Outils {
protected:
    // A click in the middle of a rectangle of the style window's client area.
    void CliqueDans(const RECT& r) {
        display->wait(600);
        Clique(f->FenetreStyles->hwnd, POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    }
    bool Defaut(int id) {
        return (GetWindowLong(GetDlgItem(f->FenetreStyles->hwnd, id), GWL_STYLE) & 0x0F) ==
               BS_DEFPUSHBUTTON;
    }
    FenetreFigure* f = nullptr;
};

TEST_F(StyleCas, ThePaletteTellsItsFigureWindowWhatIsChosenAndHow) {
    SansManques manques;
    f = &Ouvre();
    Figure& figure = *f->FigureFenetre;
    figure.StyleCourant = 4;

    // Opening: the narrow window at the left, near the bottom, with the focus,
    // the line cell current and "Fermer" the default button.
    Commande(136);
    FenetreStyle* s = f->FenetreStyles;
    ASSERT_NE(s, nullptr);
    RECT r;
    GetWindowRect(s->hwnd, &r);
    const int hauteur = GetSystemMetrics(SM_CYCAPTION) + 415;
    EXPECT_EQ(r.left, 3);
    EXPECT_EQ(r.right - r.left, 98);
    EXPECT_EQ(r.bottom - r.top, hauteur);
    EXPECT_EQ(r.top, std::max(0, GetSystemMetrics(SM_CYSCREEN) - (hauteur + 25)));
    EXPECT_EQ(GetWindowLong(s->hwnd, GWL_STYLE) & WS_SYSMENU, 0);
    EXPECT_EQ(GetFocus(), s->hwnd);
    EXPECT_EQ(s->CelluleCourante, 23);
    EXPECT_EQ(s->CouleurCourante, 4);
    EXPECT_TRUE(Defaut(1));
    EXPECT_FALSE(Defaut(2));
    Photographie(*display, "style");
    // Ticks and grids stay inside their cells' black frames: nothing red on a
    // frame or in the gap beside it.
    for (int k = 27; k <= 30; ++k) {
        const RECT& c = s->Cellules[std::size_t(k)];
        int rouge = 0;
        for (int y = c.top; y < c.bottom; ++y)
            for (int x : {int(c.left) - 1, int(c.left), int(c.right) - 1, int(c.right)}) {
                POINT p{x, y};
                ClientToScreen(s->hwnd, &p);
                rouge += Pixel(p.x, p.y) == 0xFF0000u;
            }
        EXPECT_EQ(rouge, 0) << k;
    }

    // Clicks: a cell makes its tool the figure's, whatever the order of the grid;
    // a click on no cell does nothing.
    struct Clic {
        int cellule, outil;
    };
    for (Clic c : {Clic{6, 4}, Clic{35, 36}, Clic{37, 35}, Clic{36, 38}, Clic{38, 37}, Clic{39, 39},
                   Clic{16, 16}, Clic{22, 22}, Clic{40, 40}}) {
        CliqueDans(s->Cellules[std::size_t(c.cellule)]);
        EXPECT_EQ(figure.OutilStyle, c.outil) << c.cellule;
        EXPECT_EQ(s->CelluleCourante, c.cellule);
    }
    // Hiding opens no list.
    EXPECT_EQ(f->ListeObjets, nullptr);
    CliqueDans(RECT{0, 76, 98, 78}); // between a title's line and its cells
    EXPECT_EQ(figure.OutilStyle, 40);

    // The keys: Tab moves the default look Fermer -> cells -> R -> ? -> Fermer;
    // Enter on the cells takes a colour cell's colour as the current colour.
    CliqueDans(s->Cellules[10]); // blue
    EXPECT_EQ(figure.OutilStyle, 1);
    SetFocus(s->hwnd);
    Touche(scan::Tab);
    EXPECT_EQ(s->EtatFocus, FenetreStyle::kPastille);
    EXPECT_FALSE(Defaut(1));
    Touche(scan::Enter);
    EXPECT_EQ(s->CouleurCourante, 1);
    EXPECT_EQ(figure.StyleCourant, 1);
    Touche(scan::Tab);
    EXPECT_EQ(s->EtatFocus, 2);
    EXPECT_TRUE(Defaut(2));
    Touche(scan::Tab);
    EXPECT_EQ(s->EtatFocus, 3);
    EXPECT_TRUE(Defaut(3));
    EXPECT_FALSE(Defaut(2));
    Touche(scan::Tab);
    EXPECT_EQ(s->EtatFocus, 1);
    EXPECT_TRUE(Defaut(1));

    // Arrows choose the next cell at once.
    struct Fleche {
        int depart;
        std::uint16_t touche;
        int arrivee;
    };
    for (Fleche c : {Fleche{0, scan::Left, 3}, Fleche{0, scan::Up, 40}, Fleche{40, scan::Down, 0},
                     Fleche{23, scan::Up, 19}, Fleche{30, scan::Down, 33},
                     Fleche{19, scan::Left, 22}, Fleche{39, scan::Down, 41}}) {
        s->ChoisitCellule(c.depart);
        SetFocus(s->hwnd);
        Touche(c.touche);
        EXPECT_EQ(s->CelluleCourante, c.arrivee) << c.depart;
        EXPECT_EQ(figure.OutilStyle, FenetreStyle::OutilCellule(c.arrivee)) << c.depart;
    }
    // Showing opens the object list, which then follows every cell until the
    // figure window says it closed.
    EXPECT_EQ(s->CelluleCourante, 41);
    ASSERT_NE(f->ListeObjets, nullptr);
    EXPECT_TRUE(s->ListeObjetsOuverte);
    SendMessage(s->hwnd, kMsgFinListeObjets, 0, 0);
    EXPECT_FALSE(s->ListeObjetsOuverte);

    // "R" moves the look there and asks for the list; "?" asks for help.
    CliqueDans(RECT{2, hauteur - GetSystemMetrics(SM_CYCAPTION) - 27, 18,
                    hauteur - GetSystemMetrics(SM_CYCAPTION) - 2});
    EXPECT_EQ(s->EtatFocus, 2);
    EXPECT_TRUE(s->ListeObjetsOuverte);
    EXPECT_TRUE(Defaut(2));
    SendMessage(
        s->hwnd, WM_COMMAND, 3,
        MAKELPARAM(LOWORD(reinterpret_cast<std::uintptr_t>(GetDlgItem(s->hwnd, 3))), BN_CLICKED));
    win16::RunUntilIdle();
    EXPECT_EQ(s->EtatFocus, 3);
    EXPECT_NE(win16::HelpWindow(), nullptr);

    // Its close box asks the figure window to close it; Enter on "Fermer" too.
    SendMessage(s->hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
    win16::RunUntilIdle();
    EXPECT_EQ(f->FenetreStyles, nullptr);
    EXPECT_FALSE(figure.FenetreModale);
    Commande(136);
    ASSERT_NE(f->FenetreStyles, nullptr);
    Touche(scan::Enter);
    EXPECT_EQ(f->FenetreStyles, nullptr);
}

} // namespace
} // namespace quelvix::test
