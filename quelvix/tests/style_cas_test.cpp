// The style window case by case, as a user works it with the mouse and the keys.
#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

#include "dans_modal.h"
#include "fenetre_style.h"
#include "fenetres_objets.h"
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

// What the palette sends its figure window, in order: the codes of command 136
// and the asks for the object list.
std::vector<std::pair<UINT, LPARAM>>& Envois() {
    static std::vector<std::pair<UINT, LPARAM>> envois;
    return envois;
}
WNDPROC g_figure_proc = nullptr;
LRESULT Espion(HWND h, UINT m, WPARAM w, LPARAM l) {
    if ((m == WM_COMMAND && w == 136) || m == kMsgListeObjetsStyle)
        Envois().emplace_back(m, m == WM_COMMAND ? LPARAM(HIWORD(l)) : l);
    return CallWindowProc(g_figure_proc, h, m, w, l);
}

class StyleTable : public StyleCas {
protected:
    using Envoi = std::pair<UINT, LPARAM>;
    static Envoi Code(WORD c) { return {WM_COMMAND, c}; }
    static Envoi Liste() { return {kMsgListeObjetsStyle, 0}; }
    void SetUp() override {
        StyleCas::SetUp();
        f = &Ouvre();
        g_figure_proc = reinterpret_cast<WNDPROC>(
            SetWindowLong(f->hwnd, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&Espion)));
    }
    // A fresh palette, the figure's current colour given.
    FenetreStyle& Rouvre(int couleur = 0) {
        if (f->FenetreStyles)
            SendMessage(f->hwnd, WM_COMMAND, 136, MAKELONG(0, kStyleFerme));
        f->FigureFenetre->StyleCourant = std::uint8_t(couleur);
        Commande(136);
        EXPECT_NE(f->FenetreStyles, nullptr);
        Envois().clear();
        return *f->FenetreStyles;
    }
    // What the click at a client point sends.
    std::vector<Envoi> ClicA(POINT p) {
        Envois().clear();
        display->wait(600);
        Clique(f->FenetreStyles->hwnd, p);
        return Envois();
    }
    std::vector<Envoi> Cle(std::uint16_t touche) {
        Envois().clear();
        SetFocus(f->FenetreStyles->hwnd);
        Touche(touche);
        return Envois();
    }
    static POINT Milieu(const RECT& r) {
        return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
};

// Each cell sends its tool + 1, and the arrows go from cell to cell as the
// grid is drawn, each choosing at once.
TEST_F(StyleTable, EveryCellSendsItsToolAndEveryArrowItsNeighbour) {
    // cell: tool + 1, then the cell Down, Up, Left and Right of it.
    struct Cas {
        int code, bas, haut, gauche, droite;
    };
    static constexpr Cas cas[FenetreStyle::kCellules] = {
        {16, 4, 40, 3, 1},    {1, 5, 40, 0, 2},     {7, 6, 41, 1, 3},     {8, 7, 41, 2, 0},
        {6, 8, 0, 7, 5},      {14, 9, 1, 4, 6},     {5, 10, 2, 5, 7},     {11, 11, 3, 6, 4},
        {4, 12, 4, 11, 9},    {13, 13, 5, 8, 10},   {2, 14, 6, 9, 11},    {12, 15, 7, 10, 8},
        {15, 16, 8, 15, 13},  {9, 17, 9, 12, 14},   {3, 18, 10, 13, 15},  {10, 22, 11, 14, 12},
        {17, 19, 12, 22, 17}, {18, 20, 13, 16, 18}, {19, 21, 14, 17, 22}, {20, 23, 16, 22, 20},
        {21, 24, 17, 19, 21}, {22, 25, 18, 20, 22}, {23, 26, 15, 18, 16}, {24, 27, 19, 26, 24},
        {25, 28, 20, 23, 25}, {26, 29, 21, 24, 26}, {27, 30, 22, 25, 23}, {28, 31, 23, 30, 28},
        {29, 32, 24, 27, 29}, {30, 33, 25, 28, 30}, {31, 33, 26, 29, 27}, {32, 34, 27, 33, 32},
        {33, 35, 28, 31, 33}, {34, 36, 29, 32, 31}, {35, 37, 31, 36, 35}, {37, 38, 32, 34, 36},
        {39, 39, 33, 35, 34}, {36, 40, 34, 39, 38}, {38, 40, 35, 37, 39}, {40, 41, 36, 38, 37},
        {41, 0, 37, 41, 41},  {42, 1, 38, 40, 40}};
    FenetreStyle& s = Rouvre();
    for (int c = 0; c < FenetreStyle::kCellules; ++c) {
        if (f->ListeObjets) // the list that showing opened
            SendMessage(f->hwnd, kMsgListeObjetsStyle, 0, MAKELONG(0, kRapportAnnule));
        const auto envois = ClicA(Milieu(s.Cellules[std::size_t(c)]));
        ASSERT_FALSE(envois.empty()) << c;
        EXPECT_EQ(envois.front(), Code(WORD(cas[c].code))) << c;
        EXPECT_EQ(f->FigureFenetre->OutilStyle, cas[c].code - 1) << c;
        EXPECT_EQ(s.CelluleCourante, c);
        // Showing asks for the list, after its code.
        EXPECT_EQ(envois.size(), c == 41 ? 2u : 1u) << c;
        if (c == 41) {
            EXPECT_EQ(envois.back(), Liste());
        }
    }
    SendMessage(f->hwnd, kMsgListeObjetsStyle, 0, MAKELONG(0, kRapportAnnule));
    ASSERT_FALSE(s.ListeObjetsOuverte);
    struct Touche_ {
        std::uint16_t touche;
        int Cas::*vers;
    };
    for (Touche_ t : {Touche_{scan::Down, &Cas::bas}, Touche_{scan::Up, &Cas::haut},
                      Touche_{scan::Left, &Cas::gauche}, Touche_{scan::Right, &Cas::droite}})
        for (int c = 0; c < FenetreStyle::kCellules; ++c) {
            s.CelluleCourante = c;
            const int vers = cas[c].*t.vers;
            const auto envois = Cle(t.touche);
            EXPECT_EQ(s.CelluleCourante, vers) << c << " key " << t.touche;
            ASSERT_FALSE(envois.empty()) << c;
            EXPECT_EQ(envois.front(), Code(WORD(cas[vers].code))) << c << " key " << t.touche;
            if (f->ListeObjets)
                SendMessage(f->hwnd, kMsgListeObjetsStyle, 0, MAKELONG(0, kRapportAnnule));
        }
}

// The swatch, the list, the buttons' keys and the places a click finds nothing.
TEST_F(StyleTable, SwatchListKeysAndEmptyPlaces) {
    using V = std::vector<Envoi>;
    const RECT& pastille = Rouvre().RectCouleur;
    const POINT sur_pastille = Milieu(pastille);
    struct Pas {
        const char* quoi;
        std::function<V()> fait;
        V attendu;
    };
    FenetreStyle* s = nullptr;
    auto cellule = [&](int c) { return ClicA(Milieu(s->Cellules[std::size_t(c)])); };
    // Each row starts on a fresh palette, the figure's current colour 0.
    const std::vector<std::vector<Pas>> lignes = {
        // The swatch takes a colour cell's colour; the current cell stays.
        {{"red", [&] { return cellule(6); }, {Code(5)}},
         {"swatch", [&] { return ClicA(sur_pastille); }, {Code(102)}},
         {"Right from red", [&] { return Cle(scan::Right); }, {Code(11)}}},
        // A line cell current: the swatch sends nothing.
        {{"swatch on a line", [&] { return ClicA(sur_pastille); }, {}}},
        {{"dark green", [&] { return cellule(15); }, {Code(10)}},
         {"swatch", [&] { return ClicA(sur_pastille); }, {Code(102)}},
         {"first point mark", [&] { return cellule(16); }, {Code(17)}},
         {"swatch", [&] { return ClicA(sur_pastille); }, {}}},
        // The list follows the cells, never the swatch.
        {{"R",
          [&] {
              return ClicA(POINT{10, 400});
          },
          {Liste()}},
         {"red", [&] { return cellule(6); }, {Code(5), Liste()}},
         {"swatch", [&] { return ClicA(sur_pastille); }, {Code(102)}},
         {"Down", [&] { return Cle(scan::Down); }, {Code(2), Liste()}},
         {"list closed",
          [&] {
              Envois().clear();
              SendMessage(f->hwnd, kMsgListeObjetsStyle, 0, MAKELONG(0, kRapportAnnule));
              EXPECT_FALSE(s->ListeObjetsOuverte);
              return V{};
          },
          {}},
         {"hide", [&] { return cellule(40); }, {Code(41)}},
         {"closed twice",
          [&] {
              Envois().clear();
              SendMessage(s->hwnd, kMsgFinListeObjets, 1, 0);
              return Envois();
          },
          {}},
         {"first point mark", [&] { return cellule(16); }, {Code(17)}}},
        // A click leaves the default look where it was: Enter closes.
        {{"red", [&] { return cellule(6); }, {Code(5)}},
         {"swatch", [&] { return ClicA(sur_pastille); }, {Code(102)}},
         {"Enter", [&] { return Cle(scan::Enter); }, {Code(100)}}},
        // Enter acts on the element with the look.
        {{"red", [&] { return cellule(6); }, {Code(5)}},
         {"Tab", [&] { return Cle(scan::Tab); }, {}},
         {"Enter on the cells", [&] { return Cle(scan::Enter); }, {Code(102)}},
         {"Tab", [&] { return Cle(scan::Tab); }, {}},
         {"Enter on R", [&] { return Cle(scan::Enter); }, {Liste()}},
         {"Tab", [&] { return Cle(scan::Tab); }, {}},
         {"Enter on ?", [&] { return Cle(scan::Enter); }, {Code(101)}},
         {"Tab", [&] { return Cle(scan::Tab); }, {}},
         {"Enter on Fermer", [&] { return Cle(scan::Enter); }, {Code(100)}}},
        {{"Tab", [&] { return Cle(scan::Tab); }, {}},
         {"Enter on the cells, a line current", [&] { return Cle(scan::Enter); }, {}},
         {"Esc", [&] { return Cle(scan::Escape); }, {Code(100)}}},
        {{"Tab", [&] { return Cle(scan::Tab); }, {}},
         {"Tab", [&] { return Cle(scan::Tab); }, {}},
         {"Esc on R", [&] { return Cle(scan::Escape); }, {Code(100)}}},
        // Other keys are not the palette's.
        {{"A", [&] { return Cle(scan::A); }, {}},
         {"Home", [&] { return Cle(scan::Home); }, {}},
         {"close box",
          [&] {
              Envois().clear();
              SendMessage(s->hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
              return Envois();
          },
          {Code(100)}}},
        // Places without a cell; the left edge of cell 40; an edge shared by
        // two cells belongs to the one on its right.
        {{"preview", [&] { return ClicA(Milieu(s->RectApercu)); }, {}},
         {"under a title",
          [&] {
              return ClicA(POINT{50, 76});
          },
          {}},
         {"between hide and show",
          [&] {
              return ClicA(POINT{48, 295});
          },
          {}},
         {"under dark green",
          [&] {
              return ClicA(POINT{80, 80});
          },
          {}},
         {"gap right of a point mark",
          [&] {
              return ClicA(POINT{24, 100});
          },
          {}},
         {"left of hide",
          [&] {
              return ClicA(POINT{2, 290});
          },
          {}},
         {"hide's left edge",
          [&] {
              return ClicA(POINT{3, 290});
          },
          {Code(41)}},
         {"white and black's edge",
          [&] {
              return ClicA(POINT{25, 10});
          },
          {Code(1)}},
         {"the tall cell, high",
          [&] {
              return ClicA(POINT{84, 100});
          },
          {Code(23)}},
         {"the tall cell, low",
          [&] {
              return ClicA(POINT{84, 120});
          },
          {Code(23)}}},
    };
    for (const auto& ligne : lignes) {
        s = &Rouvre();
        for (const Pas& p : ligne) {
            if (!f->FenetreStyles)
                break;
            EXPECT_EQ(p.fait(), p.attendu) << p.quoi;
        }
    }

    // The figure's side: the colour taken is its current one, shown again at
    // the next opening; the close box leaves closing to it.
    s = &Rouvre();
    cellule(6);
    ClicA(sur_pastille);
    EXPECT_EQ(s->CouleurCourante, 4);
    EXPECT_EQ(f->FigureFenetre->StyleCourant, 4);
    EXPECT_EQ(s->CelluleCourante, 6);
    SendMessage(f->hwnd, WM_COMMAND, 136, MAKELONG(0, kStyleFerme));
    Commande(136);
    ASSERT_NE(f->FenetreStyles, nullptr);
    s = f->FenetreStyles;
    EXPECT_EQ(f->FenetreStyles->CouleurCourante, 4);
    EXPECT_EQ(f->FenetreStyles->CelluleCourante, 23);
    EXPECT_EQ(f->FigureFenetre->OutilStyle, 23);
    // Asked again while open: the same palette, as it was.
    FenetreStyle* avant = f->FenetreStyles;
    cellule(30);
    Commande(136);
    EXPECT_EQ(f->FenetreStyles, avant);
    EXPECT_EQ(avant->CelluleCourante, 30);
    // No input box over it.
    SendMessage(f->hwnd, WM_COMMAND, 18, 0);
    win16::RunUntilIdle();
    EXPECT_EQ(f->BoiteSaisie, nullptr);
    EXPECT_EQ(f->FenetreStyles, avant);
}

// The swatch's focus mark comes and goes with the look; a current colour
// outside the palette shows black.
TEST_F(StyleTable, TheSwatchShowsTheLookAndAnyColour) {
    auto marques = [&] {
        UpdateWindow(f->FenetreStyles->hwnd);
        const RECT& r = f->FenetreStyles->RectCouleur;
        int n = 0;
        for (int x = r.left + 4; x < r.right - 4; ++x) {
            POINT p{x, r.bottom - 6};
            ClientToScreen(f->FenetreStyles->hwnd, &p);
            n += Pixel(p.x, p.y) == 0xFFFF00u; // yellow on black
        }
        return n;
    };
    Rouvre(0);
    EXPECT_EQ(marques(), 0);
    Cle(scan::Tab);
    EXPECT_GT(marques(), 10);
    Cle(scan::Tab);
    EXPECT_EQ(marques(), 0);
    // Colour 23 is none of the palette's: black, with its white words.
    FenetreStyle& s = Rouvre(23);
    UpdateWindow(s.hwnd);
    POINT p{s.RectCouleur.left + 3, s.RectCouleur.bottom - 4};
    ClientToScreen(s.hwnd, &p);
    EXPECT_EQ(Pixel(p.x, p.y), 0u);
    Photographie(*display, "style_noir");
}

} // namespace
} // namespace quelvix::test
