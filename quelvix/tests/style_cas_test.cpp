// The style window case by case, as a user works it with the mouse and the keys.
#include <algorithm>
#include <cstring>
#include <functional>
#include <tuple>
#include <utility>
#include <vector>

#include "dans_modal.h"
#include "fenetre_style.h"
#include "fenetres_objets.h"
#include "host_testing/typing.h"
#include "outils_fixture.h"
#include "win16/controls.h"
#include "win16/gdi_port.h"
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
// Set: the figure window leaves the palette open when asked to close it.
bool g_garde_palette = false;
LRESULT Espion(HWND h, UINT m, WPARAM w, LPARAM l) {
    if ((m == WM_COMMAND && w == 136) || m == kMsgListeObjetsStyle)
        Envois().emplace_back(m, l);
    if (g_garde_palette && m == WM_COMMAND && w == 136 && HIWORD(l) == kStyleFerme)
        return 0;
    return CallWindowProc(g_figure_proc, h, m, w, l);
}

class StyleTable : public StyleCas {
protected:
    using Envoi = std::pair<UINT, LPARAM>;
    static Envoi Code(WORD c) { return {WM_COMMAND, MAKELONG(0, c)}; }
    static Envoi Liste() { return {kMsgListeObjetsStyle, 0}; }
    void SetUp() override {
        StyleCas::SetUp();
        g_garde_palette = false;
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
        {{"Tab", [&] { return Cle(scan::Tab); }, {}},
         {"Tab", [&] { return Cle(scan::Tab); }, {}},
         {"Tab", [&] { return Cle(scan::Tab); }, {}},
         {"Esc on ?", [&] { return Cle(scan::Escape); }, {Code(100)}}},
        {{"Esc on Fermer", [&] { return Cle(scan::Escape); }, {Code(100)}}},
        // The same cell again says it again.
        {{"red", [&] { return cellule(6); }, {Code(5)}},
         {"red again", [&] { return cellule(6); }, {Code(5)}}},
        // Other keys, the right button and other system commands are not the
        // palette's.
        {{"A", [&] { return Cle(scan::A); }, {}},
         {"Home", [&] { return Cle(scan::Home); }, {}},
         {"right button on purple",
          [&] {
              Envois().clear();
              display->wait(600);
              POINT p = Milieu(s->Cellules[5]);
              ClientToScreen(s->hwnd, &p);
              display->click(p.x, p.y, host::kButtonRight);
              win16::RunUntilIdle();
              return Envois();
          },
          {}},
         {"system key",
          [&] {
              Envois().clear();
              SendMessage(s->hwnd, WM_SYSCOMMAND, SC_KEYMENU, 0);
              win16::RunUntilIdle();
              return Envois();
          },
          {}},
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
    // "R" and "?" take the look from the cells, and the mark with it.
    for (int id : {2, 3}) {
        Cle(scan::Tab);
        Cle(scan::Tab);
        Cle(scan::Tab);
        ASSERT_EQ(f->FenetreStyles->EtatFocus, FenetreStyle::kPastille);
        EXPECT_GT(marques(), 10);
        SendMessage(f->FenetreStyles->hwnd, WM_COMMAND, WPARAM(id),
                    MAKELPARAM(LOWORD(reinterpret_cast<std::uintptr_t>(
                                   GetDlgItem(f->FenetreStyles->hwnd, id))),
                               BN_CLICKED));
        win16::RunUntilIdle();
        EXPECT_EQ(marques(), 0) << id;
        EXPECT_TRUE(Defaut(id));
    }
    // Colour 23 is none of the palette's: black, with its white words.
    FenetreStyle& s = Rouvre(23);
    UpdateWindow(s.hwnd);
    POINT p{s.RectCouleur.left + 3, s.RectCouleur.bottom - 4};
    ClientToScreen(s.hwnd, &p);
    EXPECT_EQ(Pixel(p.x, p.y), 0u);
    Photographie(*display, "style_noir");
}

// What the palette keeps: the swatch takes only a colour cell's colour, a cell
// leaves the swatch and the default look alone, "?" leaves the list alone, and
// closing is the figure window's to do.
TEST_F(StyleTable, WhatEachChoiceLeavesAsItWas) {
    struct Cas {
        int cellule, couleur; // the swatch's colour once the cell then the swatch are chosen
    };
    for (Cas c : {Cas{0, 15}, Cas{15, 9}, Cas{5, 13}, Cas{16, 0}, Cas{24, 0}, Cas{41, 0}}) {
        FenetreStyle& s = Rouvre(0);
        s.ChoisitCellule(c.cellule);
        EXPECT_EQ(s.CouleurCourante, 0) << c.cellule;
        EXPECT_EQ(s.EtatFocus, 1) << c.cellule;
        s.ChoisitCellule(FenetreStyle::kPastille);
        EXPECT_EQ(s.CouleurCourante, c.couleur) << c.cellule;
        EXPECT_EQ(s.CelluleCourante, c.cellule);
    }

    // Arrows choose whatever element has the look.
    FenetreStyle& s = Rouvre();
    Cle(scan::Left);
    EXPECT_EQ(s.CelluleCourante, 26);
    EXPECT_EQ(s.EtatFocus, 1);

    // Help on a closed list leaves it closed, on an open one open.
    for (bool ouverte : {false, true}) {
        s.ListeObjetsOuverte = ouverte;
        Envois().clear();
        SendMessage(s.hwnd, WM_COMMAND, 3,
                    MAKELPARAM(LOWORD(reinterpret_cast<std::uintptr_t>(GetDlgItem(s.hwnd, 3))),
                               BN_CLICKED));
        EXPECT_EQ(Envois(), std::vector<Envoi>{Code(101)});
        EXPECT_EQ(s.ListeObjetsOuverte, ouverte);
        EXPECT_EQ(s.EtatFocus, 3);
    }

    // A figure window that does not close it: the palette stays, whichever way
    // closing was asked.
    g_garde_palette = true;
    HWND palette = s.hwnd;
    for (std::function<void()> ferme :
         {std::function<void()>([&] { SendMessage(palette, WM_SYSCOMMAND, SC_CLOSE, 0); }),
          std::function<void()>([&] { Cle(scan::Escape); }),
          std::function<void()>([&] { CliqueBouton(palette, 1); })}) {
        Envois().clear();
        ferme();
        win16::RunUntilIdle();
        EXPECT_EQ(Envois(), std::vector<Envoi>{Code(100)});
        EXPECT_TRUE(IsWindow(palette));
        EXPECT_EQ(f->FenetreStyles, &s);
    }
    g_garde_palette = false;
}

// Where the cells, the swatch, the preview and the buttons sit in the client
// area, and what the buttons say.
TEST_F(StyleTable, CellsSwatchPreviewAndButtonsSitOnTheGrid) {
    FenetreStyle& s = Rouvre();
    char classe[32]{};
    GetClassName(s.hwnd, classe, sizeof classe);
    EXPECT_STREQ(classe, "Fen\xEAtreStyle");
    EXPECT_EQ(DWORD(GetWindowLong(s.hwnd, GWL_STYLE)) &
                  (WS_POPUP | WS_CAPTION | WS_VISIBLE | WS_SYSMENU | WS_THICKFRAME),
              DWORD(WS_POPUP | WS_CAPTION | WS_VISIBLE));

    auto meme = [](const RECT& a, const RECT& b) {
        return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
    };
    struct Cas {
        int cellule;
        RECT r;
    };
    for (const Cas& c :
         {Cas{0, {2, 2, 25, 20}}, Cas{3, {71, 2, 94, 20}}, Cas{4, {2, 20, 25, 38}},
          Cas{15, {71, 56, 94, 74}}, Cas{16, {1, 92, 24, 110}}, Cas{18, {49, 92, 72, 110}},
          Cas{19, {1, 111, 24, 129}}, Cas{21, {49, 111, 72, 129}}, Cas{22, {73, 92, 96, 129}},
          Cas{23, {1, 146, 24, 164}}, Cas{26, {73, 146, 96, 164}}, Cas{27, {1, 182, 24, 205}},
          Cas{30, {73, 182, 96, 205}}, Cas{31, {1, 223, 31, 241}}, Cas{33, {63, 223, 93, 241}},
          Cas{34, {1, 242, 31, 260}}, Cas{39, {63, 261, 93, 279}}, Cas{40, {3, 284, 47, 307}},
          Cas{41, {49, 284, 93, 307}}})
        EXPECT_TRUE(meme(s.Cellules[std::size_t(c.cellule)], c.r)) << c.cellule;
    EXPECT_TRUE(meme(s.RectApercu, RECT{19, 326, 79, 351}));
    EXPECT_TRUE(meme(s.RectCouleur, RECT{2, 360, 93, 385}));

    struct Bouton {
        int id;
        const char* texte;
        RECT r;
        bool defaut;
    };
    int enfants = 0;
    for (HWND h = GetWindow(s.hwnd, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT))
        ++enfants;
    EXPECT_EQ(enfants, 3);
    for (const Bouton& b :
         {Bouton{2, "R", {2, 388, 18, 413}, false}, Bouton{3, "?", {20, 388, 36, 413}, false},
          Bouton{1, "Fermer", {38, 388, 93, 413}, true}}) {
        HWND h = GetDlgItem(s.hwnd, b.id);
        ASSERT_NE(h, nullptr) << b.texte;
        RECT r{};
        GetWindowRect(h, &r);
        POINT p{r.left, r.top}, q{r.right, r.bottom};
        ScreenToClient(s.hwnd, &p);
        ScreenToClient(s.hwnd, &q);
        EXPECT_TRUE(meme(RECT{p.x, p.y, q.x, q.y}, b.r)) << b.texte;
        char texte[16]{};
        GetWindowText(h, texte, sizeof texte);
        EXPECT_STREQ(texte, b.texte);
        EXPECT_EQ(Defaut(b.id), b.defaut) << b.texte;
    }
}

std::uint32_t Rvb(COLORREF c) {
    return std::uint32_t(GetRValue(c)) << 16 | std::uint32_t(GetGValue(c)) << 8 | GetBValue(c);
}

// What each cell, title and the preview show.
TEST_F(StyleTable, EachCellShowsItsTool) {
    FenetreStyle& s = Rouvre();
    UpdateWindow(s.hwnd);
    auto px = [&](int x, int y) {
        POINT p{x, y};
        ClientToScreen(s.hwnd, &p);
        return Pixel(p.x, p.y);
    };
    // Pixels of a colour in a client rectangle.
    auto compte = [&](RECT r, std::uint32_t couleur) {
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                n += px(x, y) == couleur;
        return n;
    };
    const std::uint32_t marine = 0x000080, rouge = 0xFF0000, blanc = 0xFFFFFF, clair = 0xC0C0C0,
                        noir = 0;
    auto interieur = [&](int k) {
        const RECT& r = s.Cellules[std::size_t(k)];
        return RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    };
    EXPECT_EQ(px(95, 84), clair); // the background, right of "Point"

    // Colour cells: filled and outlined with their colour, light grey outlined grey.
    for (int k = 0; k < 16; ++k) {
        const RECT& r = s.Cellules[std::size_t(k)];
        const int outil = FenetreStyle::OutilCellule(k);
        const int cy = (r.top + r.bottom) / 2;
        EXPECT_EQ(px((r.left + r.right) / 2, cy), Rvb(CouleurPalette(outil))) << k;
        EXPECT_EQ(px(r.left, cy), Rvb(CouleurPalette(outil == 6 ? 7 : outil))) << k;
    }

    // Titles: a navy line across at y - 2 for the first seven, the text
    // centred at 8 pixels a character; nothing at the eighth.
    struct Titre {
        int y;
        const char* texte;
    };
    for (Titre t :
         {Titre{78, "Point"}, Titre{133, "Ligne"}, Titre{169, "Rep\xE8re"}, Titre{210, "Motif"},
          Titre{285, ""}, Titre{312, "S\xE9lection"}, Titre{359, ""}}) {
        EXPECT_EQ(px(1, t.y - 2), marine) << t.y;
        EXPECT_EQ(px(95, t.y - 2), marine) << t.y;
        const int n = int(std::strlen(t.texte));
        if (n == 0)
            continue;
        const int x = (98 - 8 * n) / 2;
        const RECT bande{0, t.y, 96, t.y + 12};
        const RECT dedans{x, t.y, x + 8 * n, t.y + 12};
        EXPECT_GT(compte(bande, noir), 20) << t.y;
        EXPECT_EQ(compte(bande, noir), compte(dedans, noir)) << t.y;
    }
    EXPECT_EQ(px(1, 386), clair);
    EXPECT_EQ(TexteRessource(6158).size(), 9u);

    // Point marks: square dots of 1, 2 and 4 pixels with their top left at
    // (centre - 5, top + 7).
    struct Point_ {
        int cellule, cote;
    };
    for (Point_ p : {Point_{19, 1}, Point_{20, 2}, Point_{21, 4}}) {
        const RECT& r = s.Cellules[std::size_t(p.cellule)];
        const int x = (r.left + r.right) / 2 - 5, y = r.top + 7;
        EXPECT_EQ(compte(interieur(p.cellule), marine), p.cote * p.cote) << p.cellule;
        EXPECT_EQ(px(x, y), marine) << p.cellule;
        EXPECT_EQ(px(x + p.cote - 1, y + p.cote - 1), marine) << p.cellule;
    }
    EXPECT_GT(compte(interieur(16), marine), 10); // the "A"

    // Lines: solid 2 and 4 pixels, two and four dotted lines a pixel apart,
    // the lowest at the middle + 1.
    struct Ligne_ {
        int cellule, lignes;
        bool pointille;
    };
    for (Ligne_ l :
         {Ligne_{23, 2, false}, Ligne_{24, 4, false}, Ligne_{25, 2, true}, Ligne_{26, 4, true}}) {
        const RECT& r = s.Cellules[std::size_t(l.cellule)];
        std::vector<int> rangs;
        for (int y = r.top + 1; y < r.bottom - 1; ++y) {
            const int n = compte(RECT{r.left + 2, y, r.right - 2, y + 1}, marine);
            if (n) {
                rangs.push_back(y);
                EXPECT_EQ(n < r.right - r.left - 4, l.pointille) << l.cellule << " row " << y;
            }
        }
        ASSERT_EQ(int(rangs.size()), l.lignes) << l.cellule;
        if (l.pointille) {
            EXPECT_EQ(rangs.back(), (r.top + r.bottom) / 2 + 1) << l.cellule;
            for (std::size_t k = 1; k < rangs.size(); ++k)
                EXPECT_EQ(rangs[k] - rangs[k - 1], 2) << l.cellule;
        }
    }

    // Fillings: the letters on light grey, white and navy, then the hatchings
    // in cell order: horizontal, forward diagonal, cross, vertical, backward
    // diagonal, diagonal cross.
    struct Fond {
        int cellule;
        std::uint32_t fond;
    };
    for (Fond c : {Fond{31, clair}, Fond{32, blanc}, Fond{33, marine}}) {
        const RECT& r = s.Cellules[std::size_t(c.cellule)];
        EXPECT_EQ(px(r.left + 2, r.top + 2), c.fond) << c.cellule;
        EXPECT_GT(compte(interieur(c.cellule), rouge), 10) << c.cellule;
    }
    constexpr unsigned H = 1, V = 2, FD = 4, BD = 8;
    for (auto [cellule, sens] : {std::pair{34, unsigned(H)}, std::pair{35, unsigned(FD)},
                                 std::pair{36, unsigned(H | V)}, std::pair{37, unsigned(V)},
                                 std::pair{38, unsigned(BD)}, std::pair{39, unsigned(FD | BD)}}) {
        const RECT r = interieur(cellule);
        int n = 0, h = 0, v = 0, fd = 0, bd = 0;
        for (int y = r.top + 1; y < r.bottom - 2; ++y)
            for (int x = r.left + 1; x < r.right - 2; ++x)
                if (px(x, y) == marine) {
                    ++n;
                    h += px(x + 1, y) == marine;
                    v += px(x, y + 1) == marine;
                    fd += px(x + 1, y + 1) == marine;
                    bd += px(x - 1, y + 1) == marine;
                }
        ASSERT_GT(n, 20) << cellule;
        const unsigned vu = (h * 3 > n ? H : 0) | (v * 3 > n ? V : 0) | (fd * 3 > n ? FD : 0) |
                            (bd * 3 > n ? BD : 0);
        EXPECT_EQ(vu, sens) << cellule;
    }

    // Hide in red, show in navy.
    for (auto [cellule, couleur, autre] :
         {std::tuple{40, rouge, marine}, std::tuple{41, marine, rouge}}) {
        const RECT& r = s.Cellules[std::size_t(cellule)];
        EXPECT_EQ(px(r.left, (r.top + r.bottom) / 2), couleur) << cellule;
        EXPECT_GT(compte(interieur(cellule), couleur), 30) << cellule;
        EXPECT_EQ(compte(interieur(cellule), autre), 0) << cellule;
    }

    // The preview: the line cell at opening, then red, then the graduated
    // axis with its "0", which the grid's cell leaves out.
    const RECT& a = s.RectApercu;
    const int ax = (a.left + a.right) / 2, ay = (a.top + a.bottom) / 2;
    EXPECT_EQ(px(ax, ay + 1), marine);
    s.ChoisitCellule(6);
    UpdateWindow(s.hwnd);
    EXPECT_EQ(px(ax, ay), rouge);
    EXPECT_EQ(compte(RECT{a.left + 1, a.top + 1, a.right - 1, a.bottom - 1}, rouge),
              (a.right - a.left - 2) * (a.bottom - a.top - 2));
    s.ChoisitCellule(29);
    UpdateWindow(s.hwnd);
    const int ox = ax - 2, oy = ay - 2;
    EXPECT_GT(compte(RECT{ox - 23, oy + 3, ox - 16, a.bottom - 1}, rouge), 5);
    const RECT& g = s.Cellules[28]; // where the grid's "0" would fall
    EXPECT_EQ(compte(RECT{g.left + 1, (g.top + g.bottom) / 2 + 1, g.right, g.bottom - 1}, rouge),
              0);
    Photographie(*display, "style_apercu");

    // Painting leaves no pen, brush or font behind.
    const int objets = win16::LiveGdiObjects();
    for (int k = 0; k < 20; ++k) {
        InvalidateRect(s.hwnd, nullptr, TRUE);
        UpdateWindow(s.hwnd);
    }
    EXPECT_EQ(win16::LiveGdiObjects(), objets);
}

// The swatch: its colour, its words black on light colours and white on dark
// ones, a dotted focus line red on light colours and yellow on dark ones, and
// words that fit in the window.
TEST_F(StyleTable, TheSwatchWritesItsWordsInAColourThatShows) {
    struct Cas {
        int couleur;
        std::uint32_t mots, trait;
    };
    for (Cas c : {Cas{0, 0xFFFFFF, 0xFFFF00}, Cas{1, 0xFFFFFF, 0xFFFF00}, Cas{2, 0, 0xFF0000},
                  Cas{3, 0, 0xFF0000}, Cas{4, 0xFFFFFF, 0xFFFF00}, Cas{6, 0, 0xFFFF00},
                  Cas{11, 0xFFFFFF, 0xFFFF00}, Cas{14, 0, 0xFF0000}, Cas{15, 0, 0xFF0000}}) {
        FenetreStyle& s = Rouvre(c.couleur);
        Cle(scan::Tab);
        UpdateWindow(s.hwnd);
        const RECT& r = s.RectCouleur;
        auto px = [&](int x, int y) {
            POINT p{x, y};
            ClientToScreen(s.hwnd, &p);
            return Pixel(p.x, p.y);
        };
        EXPECT_EQ(px(r.left + 3, r.bottom - 3), Rvb(CouleurPalette(c.couleur))) << c.couleur;
        // The focus line: two rows of dots.
        int gauche = 96, droite = -1;
        for (int y : {r.bottom - 6, r.bottom - 5}) {
            int trait = 0, fond = 0;
            for (int x = r.left + 4; x < r.right - 4; ++x) {
                trait += px(x, y) == c.trait;
                fond += px(x, y) == Rvb(CouleurPalette(c.couleur));
            }
            EXPECT_GT(trait, 20) << c.couleur;
            EXPECT_GT(fond, 20) << c.couleur;
        }
        for (int y = r.top + 3; y < r.bottom - 8; ++y)
            for (int x = 0; x < 96; ++x)
                if (px(x, y) == c.mots && x != r.left && x != r.left + 1 && x != r.right - 1 &&
                    x != r.right - 2) {
                    gauche = std::min(gauche, x);
                    droite = std::max(droite, x);
                }
        // Wider than the swatch, the words are centred on it, whole.
        EXPECT_GT(droite - gauche, 80) << c.couleur;
        EXPECT_LE(std::abs(gauche - (95 - droite)), 2) << gauche << " " << droite;
    }
    Photographie(*display, "style_pastille");
}

} // namespace
} // namespace quelvix::test
