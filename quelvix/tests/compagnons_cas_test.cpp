// The companion windows case by case: where the history, information and value
// windows open, what they draw, their system menus, and the keys a user types
// into the value window on either keyboard.
#include <cstdlib>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "classlib/scroller.h"
#include "compagnons.h"
#include "dans_modal.h"
#include "host_testing/typing.h"
#include "outils_fixture.h"
#include "utilitaires.h"
#include "vantrel.h"
#include "win16/module.h"

namespace quelvix {
namespace {

namespace scan = host::scan;

// Drives the figure's companion windows from outside through the Outils fixture, checking window
// and client rectangles, style bits, system menu IDs, counts of screen pixels in the three colours
// below, and the private messages the windows send. Most tests open a figure with Ouvre, then
// reach a companion through a command or build one directly with the figure as its owner. The
// Temoin window takes the figure's place so that each message can be recorded and classed as sent
// or posted. Nearly every action is followed by win16::RunUntilIdle, because windows move, paint
// and report only once their queued messages are handled.
constexpr std::uint32_t kRouge = 0xFF0000, kBleu = 0x0000FF, kJaune = 0xFFFF00;

// Lists the command IDs of a window's system menu in menu order; the expected lists below use 0
// for a separator, so {SC_MOVE, 0, SC_CLOSE} means Move, a separator, then Close.
std::vector<UINT> MenuSysteme(HWND w) {
    std::vector<UINT> r;
    // FALSE asks for the window's own system menu as it stands, without resetting it, so the items
    // a window removed stay removed.
    HMENU m = GetSystemMenu(w, FALSE);
    for (int k = 0; k < GetMenuItemCount(m); ++k)
        r.push_back(GetMenuItemID(m, k));
    return r;
}

// Fixture helpers shared by the tests below: a pixel counter over a window's screen rectangle, and
// a way to put P under keyboard piloting.
class CompagnonsCas : public test::Outils {
protected:
    // Counts the screen pixels equal to couleur inside the window's screen rectangle, border and
    // caption included, clipped to x in [0, 800) and y in [0, 600). A window partly off that area
    // is counted only where it overlaps.
    int Pixels(HWND hwnd, std::uint32_t couleur) {
        // Paints first so any pending WM_PAINT has drawn before Pixel reads the screen.
        UpdateWindow(hwnd);
        RECT r{};
        GetWindowRect(hwnd, &r);
        int n = 0;
        // Clamping keeps Pixel inside the scanned area: for a window spanning x from -10 to 50, x
        // runs from 0 to 49.
        for (int y = std::max(0, int(r.top)); y < std::min(600, int(r.bottom)); ++y)
            for (int x = std::max(0, int(r.left)); x < std::min(800, int(r.right)); ++x)
                n += Pixel(x, y) == couleur;
        return n;
    }
    // Piloting P by the keyboard, its value window open and focused.
    FenetrePlusMoins* Pilote(FenetreFigure& f) {
        // The object index of P in the figure, which the object list then selects by that label
        // number.
        const int p = Objet(*f.FigureFenetre, "P");
        // Command 123 is expected to open the object list; when it does not, the EXPECT records
        // the failure and the helper returns null rather than dereferencing it.
        Commande(123);
        EXPECT_NE(f.ListeObjets, nullptr);
        if (!f.ListeObjets)
            return nullptr;
        f.ListeObjets->SelectionneEtiquette(std::uint16_t(p));
        // Button 1 of the list confirms the selection; the figure then gets focus, and a typed "+"
        // is what makes it open the value window returned below.
        CliqueBouton(f.ListeObjets->hwnd, 1);
        SetFocus(f.hwnd);
        display->text("+");
        win16::RunUntilIdle();
        return f.FenetreValeur;
    }
};

// Checks where the history opens, its style, title, buttons and system menu, its blue text, and
// that closing or leaving it before its last step abandons the history.
TEST_F(CompagnonsCas, TheHistoryOpensAtTheTopBesideItsFigureWithItsButtons) {
    test::SansManques manques;
    FenetreFigure& f = Ouvre();
    // The figure is moved to a known place first, so the history's expected left edge can be taken
    // from the figure's rectangle.
    MoveWindow(f.hwnd, 40, 30, 500, 350, TRUE);
    win16::RunUntilIdle();
    // Command 142 is the one that opens the history here and in the edge cases below.
    Commande(142);
    ASSERT_NE(f.FenetreHisto, nullptr);
    FenetreHistorique& h = *f.FenetreHisto;
    char titre[32] = {};
    GetWindowText(h.hwnd, titre, sizeof titre);
    EXPECT_STREQ(titre, "Historique");
    const DWORD style = DWORD(GetWindowLong(h.hwnd, GWL_STYLE));
    for (DWORD bit : {DWORD(WS_POPUP), DWORD(WS_CAPTION), DWORD(WS_SYSMENU), DWORD(WS_THICKFRAME),
                      DWORD(WS_HSCROLL)})
        EXPECT_EQ(style & bit, bit) << bit;
    RECT r{}, rf{};
    GetWindowRect(h.hwnd, &r);
    GetWindowRect(f.hwnd, &rf);
    // The history sits 2 pixels right of the figure's left edge, 2 pixels from the top of the
    // screen, and is 250 client pixels wide plus a frame on each side: with a 4-pixel frame, 258.
    EXPECT_EQ(r.left, rf.left + 2);
    EXPECT_EQ(r.top, 2);
    EXPECT_EQ(r.right - r.left, 2 * GetSystemMetrics(SM_CXFRAME) + 250);
    EXPECT_EQ(r.bottom - r.top, h.HauteurFenetre);
    // The height is built from the buttons' top, a 23-pixel button, a 4-pixel margin, the caption,
    // two frames and the horizontal scroll bar.
    EXPECT_EQ(h.HauteurFenetre, h.YBoutons + 23 + 4 + GetSystemMetrics(SM_CYCAPTION) +
                                    2 * GetSystemMetrics(SM_CYFRAME) +
                                    GetSystemMetrics(SM_CYHSCROLL));
    struct Bouton {
        int id, x, largeur;
        const char* texte;
    };
    // Ok (id 1) at x 4, 30 wide, and Annuler (id 2) at x 38, 60 wide, both 23 high with their top
    // at YBoutons in client coordinates.
    for (Bouton b : {Bouton{1, 4, 30, "Ok"}, Bouton{2, 38, 60, "Annuler"}}) {
        HWND w = GetDlgItem(h.hwnd, b.id);
        ASSERT_NE(w, nullptr);
        RECT br{};
        GetWindowRect(w, &br);
        // Client to screen, because GetWindowRect reports the buttons in screen coordinates.
        POINT o{b.x, h.YBoutons};
        ClientToScreen(h.hwnd, &o);
        EXPECT_EQ(br.left, o.x) << b.id;
        EXPECT_EQ(br.top, o.y) << b.id;
        EXPECT_EQ(br.right - br.left, b.largeur) << b.id;
        EXPECT_EQ(br.bottom - br.top, 23) << b.id;
        char t[16] = {};
        GetWindowText(w, t, sizeof t);
        EXPECT_STREQ(t, b.texte);
    }
    // A sizable window keeps Move and Size, then a separator and Close.
    EXPECT_EQ(MenuSysteme(h.hwnd), (std::vector<UINT>{SC_MOVE, SC_SIZE, 0, SC_CLOSE}));
    // An ordinary sentence draws blue and no red; the threshold of 20 pixels allows for stray
    // pixels.
    EXPECT_GT(Pixels(h.hwnd, kBleu), 20);
    EXPECT_EQ(Pixels(h.hwnd, kRouge), 0);
    test::Photographie(*display, "historique");

    // Closed from its box before the last step: abandoned, the figure whole.
    SendMessage(h.hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
    win16::RunUntilIdle();
    EXPECT_EQ(f.FenetreHisto, nullptr);
    // The figure drops both its pointer to the history and its HistoriqueActif flag.
    EXPECT_FALSE(f.FigureFenetre->HistoriqueActif);
    // Left for the figure: abandoned too.
    Commande(142);
    ASSERT_NE(f.FenetreHisto, nullptr);
    display->wait(1000);
    // rf was taken before the history opened; a click 20 pixels inside the figure's bottom-right
    // corner activates the figure and takes the activation away from the history.
    display->click(rf.right - 20, rf.bottom - 20);
    win16::RunUntilIdle();
    EXPECT_EQ(f.FenetreHisto, nullptr);
    EXPECT_FALSE(f.FigureFenetre->HistoriqueActif);

    // A sentence that says "interdit" is red.
    FenetreHistorique rouge(&f, "Objet interdit de pilotage", false);
    ASSERT_TRUE(rouge.Create());
    win16::RunUntilIdle();
    EXPECT_GT(Pixels(rouge.hwnd, kRouge), 20);
    EXPECT_EQ(Pixels(rouge.hwnd, kBleu), 0);
}

// For each case, checks the information window's place left of a right edge, its scroll style,
// system menu, height and colours, then the status line texts held in the resources.
TEST_F(CompagnonsCas, TheInformationWindowSitsAtTheFiguresRightEdge) {
    test::SansManques manques;
    FenetreFigure& f = Ouvre();
    const int legende = GetSystemMetrics(SM_CYCAPTION);
    // The fixed width a scrolling information window takes: 300 client pixels plus a frame on each
    // side.
    const int cadre = 2 * GetSystemMetrics(SM_CXFRAME) + 300;
    struct Cas {
        int droite, etat;
        std::string phrase;
        bool defile, rouge, bleu;
    };
    // Each row: the right edge the window must end before, the status number, the sentence, and
    // whether it scrolls, draws red and draws blue. State 0 has no status line and only blue;
    // state 1 hides the sentence and shows only a red status line; the others show both. The
    // 90-letter sentence is the one too wide to fit, so it scrolls.
    const Cas cas[] = {
        {640, 0, "P point libre", false, false, true},
        {640, 3, "P point libre", false, true, true},
        {640, 1, "P point libre", false, true, false},
        {150, 4, "P point libre", false, true, true},
        {640, 6, std::string(90, 'w'), true, true, true},
    };
    for (const Cas& c : cas) {
        FenetreInfoObjet info(&f, c.droite, 100, c.phrase, c.etat);
        ASSERT_TRUE(info.Create());
        win16::RunUntilIdle();
        RECT r{};
        GetWindowRect(info.hwnd, &r);
        const int largeur = r.right - r.left;
        // The window ends 10 pixels left of droite, pinned at 0: a 200-wide window with droite 640
        // starts at 430, and with droite 150 it would start at -60, so it starts at 0.
        EXPECT_EQ(r.left, std::max(c.droite - largeur - 10, 0)) << c.etat;
        // Its top is 5 pixels below the y given to the constructor, 100 in every case.
        EXPECT_EQ(r.top, 105) << c.etat;
        EXPECT_EQ(info.Defile, c.defile) << c.etat;
        const DWORD style = DWORD(GetWindowLong(info.hwnd, GWL_STYLE));
        // Only a scrolling window has a sizing frame and a horizontal scroll bar.
        EXPECT_EQ((style & WS_THICKFRAME) != 0, c.defile) << c.etat;
        EXPECT_EQ((style & WS_HSCROLL) != 0, c.defile) << c.etat;
        if (c.defile) {
            // Scrolling windows take the fixed width whatever their contents; the others are
            // exactly as wide as their contents.
            EXPECT_EQ(largeur, cadre);
            EXPECT_EQ(MenuSysteme(info.hwnd), (std::vector<UINT>{SC_MOVE, SC_SIZE, 0, SC_CLOSE}));
        } else {
            EXPECT_EQ(largeur, info.LargeurContenu) << c.etat;
            // Without a sizing frame the system menu loses Size.
            EXPECT_EQ(MenuSysteme(info.hwnd), (std::vector<UINT>{SC_MOVE, 0, SC_CLOSE}));
        }
        // The height: the sentence unless hidden, 5 and 18 more for a status line.
        std::int16_t t = 0, b = 0, w = 0;
        std::uint8_t ok = 0;
        unsigned char s[256];
        // The sentence is turned into a counted string, the form ENCOMBREMENTEXPG measures; t and
        // b come back as its top and bottom, w as its width.
        EnChaineComptee(c.phrase, s);
        ENCOMBREMENTEXPG(s, &t, &b, &w, &ok);
        // The sentence's height plus 4, dropped for state 1, then 0, 18 or 23 for the status line,
        // then the caption. A scrolling window adds two frames and a scroll bar on top.
        const int h = (c.etat == 1 ? 0 : b - t + 4) +
                      (c.etat == 0   ? 0
                       : c.etat == 1 ? 18
                                     : 23) +
                      legende;
        EXPECT_EQ(info.Hauteur,
                  c.defile ? h + 2 * GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYHSCROLL)
                           : h)
            << c.etat;
        EXPECT_EQ(Pixels(info.hwnd, kRouge) > 20, c.rouge) << c.etat;
        EXPECT_EQ(Pixels(info.hwnd, kBleu) > 20, c.bleu) << c.etat;
        test::Photographie(*display,
                           "info_" + std::to_string(c.etat) + (c.defile ? "_defile" : ""));
    }
    // The status lines say what the object is.
    const std::vector<std::string> statuts{"Objet d'acc\xE8s interdit.",
                                           "Objet interdit de pilotage",
                                           "Objet prot\xE9g\xE9",
                                           "Objet interdit de pilotage et prot\xE9g\xE9",
                                           "Objet prot\xE9g\xE9 \xE0 rappel limit\xE9",
                                           "Objet prot\xE9g\xE9 sauf d'une red\xE9"
                                           "finition"};
    for (std::size_t k = 0; k < statuts.size(); ++k)
        EXPECT_EQ(TexteRessource(UINT(6170 + k)), statuts[k]);
}

// Every status line is shown whole: its last letter ends inside the window with
// the blank column of its cell to spare, whatever the border and the text's start.
TEST_F(CompagnonsCas, TheInformationWindowShowsItsStatusLineWhole) {
    test::SansManques manques;
    FenetreFigure& f = Ouvre();
    for (int etat = 1; etat <= 6; ++etat) {
        FenetreInfoObjet info(&f, 640, 100, "P point libre", etat);
        ASSERT_TRUE(info.Create());
        win16::RunUntilIdle();
        UpdateWindow(info.hwnd);
        RECT c{};
        GetClientRect(info.hwnd, &c);
        POINT o{0, 0};
        ClientToScreen(info.hwnd, &o);
        // -1 until a red pixel is found; the ASSERT then fails when a state draws no red at all.
        int droite = -1;
        for (int y = 0; y < c.bottom; ++y)
            for (int x = 0; x < c.right; ++x)
                if (Pixel(o.x + x, o.y + y) == kRouge)
                    droite = std::max(droite, x);
        ASSERT_GE(droite, 0) << etat;
        EXPECT_LE(droite, c.right - 2) << etat;
    }
}

// Checks the value window's place, size, style and colours, then that plus and minus typed from
// either keyboard are taken while the focus stays with the window, and that an arrow key closes
// it.
TEST_F(CompagnonsCas, TheValueWindowTakesPlusAndMinusFromEitherKeyboard) {
    test::SansManques manques;
    FenetreFigure& f = Ouvre();
    FenetrePlusMoins* v = Pilote(f);
    ASSERT_NE(v, nullptr);
    // A black box with yellow text at the top left of the figure, a cell a character.
    RECT r{};
    GetWindowRect(v->hwnd, &r);
    // The value window opens at client point (10, 0) of the figure.
    POINT o{10, 0};
    ClientToScreen(f.hwnd, &o);
    EXPECT_EQ(r.left, o.x);
    EXPECT_EQ(r.top, o.y);
    // One LARG-wide cell per character of the value's text, plus 10: a three-character value with
    // 8-pixel cells gives 34.
    EXPECT_EQ(r.right - r.left, LARG() * int(v->TexteValeur.size()) + 10);
    EXPECT_EQ(r.bottom - r.top, HAUT() + 10);
    EXPECT_EQ(GetWindowLong(v->hwnd, GWL_STYLE) & (WS_CHILD | WS_BORDER), WS_CHILD | WS_BORDER);
    EXPECT_GT(Pixels(v->hwnd, kJaune), 10);
    // Colour 0 is the black background, which must cover more than 50 pixels.
    EXPECT_GT(Pixels(v->hwnd, 0), 50);
    test::Photographie(*display, "valeur");

    struct Touches {
        const char* nom;
        std::uint16_t touche, tenue;
        const char* texte;
    };
    // Plus and minus of the keypad, and of the main keyboard where "+" wants Shift.
    for (Touches t :
         {Touches{"keypad +", 0x4E, 0, "+"}, Touches{"keypad -", 0x4A, 0, "-"},
          Touches{"Shift and =", 0x0D, scan::LeftShift, "+"}, Touches{"-", 0x0C, 0, "-"}}) {
        ASSERT_NE(f.FenetreValeur, nullptr) << t.nom;
        const std::string avant = f.FenetreValeur->TexteValeur;
        // A short wait between presses, so each one reaches the window as a separate key stroke.
        display->wait(20);
        if (t.tenue)
            display->key_press(t.tenue);
        display->key_press(t.touche);
        display->text(t.texte);
        display->key_release(t.touche);
        if (t.tenue)
            display->key_release(t.tenue);
        win16::RunUntilIdle();
        ASSERT_NE(f.FenetreValeur, nullptr) << t.nom;
        EXPECT_EQ(GetFocus(), f.FenetreValeur->hwnd) << t.nom;
        EXPECT_NE(f.FenetreValeur->TexteValeur, avant) << t.nom;
    }
    // An arrow goes to the figure, which takes the keyboard back; the window goes.
    host::testing::PressKey(*display, scan::Down);
    win16::RunUntilIdle();
    EXPECT_EQ(f.FenetreValeur, nullptr);
    EXPECT_EQ(GetFocus(), f.hwnd);
}

// The history and information windows at their edges: nothing to replay, a
// history that starts at its end, a sentence past 255 characters, the scroll
// ranges as the windows are resized, Esc in the history.
TEST_F(CompagnonsCas, TheHistoryAndInformationWindowsHoldAtTheirEdges) {
    test::SansManques manques;
    // True when the frame's menu bar has a title with this text and it is greyed; a missing title
    // counts as not greyed.
    auto grise = [this](const char* titre) {
        HMENU bar = GetMenu(Cadre().hwnd);
        const int k = PositionArticle(bar, titre);
        return k >= 0 && (GetMenuState(bar, UINT(k), MF_BYPOSITION) & MF_GRAYED);
    };
    // Changes only the width of a window, keeping its place, height and Z order, then lets the
    // resize be handled.
    auto elargit = [](HWND w, int largeur) {
        RECT r{};
        GetWindowRect(w, &r);
        SetWindowPos(w, nullptr, 0, 0, largeur, r.bottom - r.top, SWP_NOMOVE | SWP_NOZORDER);
        win16::RunUntilIdle();
    };
    struct Cas {
        const char* ligne;
        std::function<void()> joue;
    };
    // Each case opens its own figure; the loop below resets the application between them.
    const std::vector<Cas> cas = {
        {"an empty figure has nothing to replay: no window, no lock",
         [&] {
             // A figure opened with empty text has no step to replay, so the history command
             // neither opens a window nor greys the File menu.
             FenetreFigure& f = Ouvre("");
             Commande(142);
             EXPECT_EQ(f.FenetreHisto, nullptr);
             EXPECT_FALSE(grise("&Fichier"));
         }},
        {"a history of one step opens at its end with Ok alone; one more step asked "
         "changes nothing and Ok closes it",
         [&] {
             // One line of construction followed by its indented parameter line makes a history of
             // a single step, already at its end when it opens.
             FenetreFigure& f = Ouvre("P point libre\r\n   Objet libre P, param\xE8tres: 2, 3\r\n");
             Commande(142);
             ASSERT_NE(f.FenetreHisto, nullptr);
             FenetreHistorique* h = f.FenetreHisto;
             EXPECT_TRUE(h->Fin);
             EXPECT_TRUE(IsWindowVisible(GetDlgItem(h->hwnd, 1)));
             EXPECT_FALSE(IsWindowVisible(GetDlgItem(h->hwnd, 2)));
             // While a history is open, the File menu stays greyed.
             EXPECT_TRUE(grise("&Fichier"));
             // Asking the figure for the next step at the end neither replaces the window nor
             // shows Annuler again.
             SendMessage(f.hwnd, kMsgHistorique, 0, MAKELONG(kCodeSuivant, 0));
             win16::RunUntilIdle();
             ASSERT_EQ(f.FenetreHisto, h);
             EXPECT_TRUE(h->Fin);
             EXPECT_FALSE(IsWindowVisible(GetDlgItem(h->hwnd, 2)));
             // With Fin set, Ok closes the history rather than asking for another step.
             CliqueBouton(h->hwnd, 1);
             EXPECT_EQ(f.FenetreHisto, nullptr);
             EXPECT_FALSE(f.FigureFenetre->HistoriqueActif);
             EXPECT_FALSE(grise("&Fichier"));
         }},
        {"a sentence past 255 characters keeps its first 255",
         [&] {
             FenetreFigure& f = Ouvre();
             FenetreHistorique h(&f, std::string(300, 'x'), false);
             ASSERT_TRUE(h.Create());
             win16::RunUntilIdle();
             // The constructor keeps only the first 255 characters, and MetAJourHistorique does
             // the same for each new sentence.
             EXPECT_EQ(h.Phrase, std::string(255, 'x'));
             h.MetAJourHistorique(std::string(400, 'y'), true);
             EXPECT_EQ(h.Phrase, std::string(255, 'y'));
         }},
        {"a short history sentence scrolls by one unit at least, however wide the window",
         [&] {
             FenetreFigure& f = Ouvre();
             FenetreHistorique h(&f, "P", false);
             ASSERT_TRUE(h.Create());
             win16::RunUntilIdle();
             // Contents are never narrower than 120 pixels, and scrolling moves 15 pixels a unit.
             EXPECT_EQ(h.LargeurContenu, 120);
             ASSERT_NE(h.scroller, nullptr);
             EXPECT_EQ(h.scroller->x_unit, 15);
             // Contents of 120 in a window of 258 would give (120 - 258 + 15) / 15, which is
             // negative; the range is floored at one unit, the same formula that portee below
             // writes out.
             EXPECT_EQ(h.scroller->x_range, 1);
             EXPECT_EQ(h.scroller->y_range, 0);
             elargit(h.hwnd, 600);
             // A 600-wide window still keeps its one unit.
             EXPECT_EQ(h.scroller->x_range, 1);
         }},
        {"a scrolling information window takes its range again from its client width",
         [&] {
             FenetreFigure& f = Ouvre();
             FenetreInfoObjet info(&f, 640, 100, std::string(90, 'w'), 0);
             ASSERT_TRUE(info.Create());
             win16::RunUntilIdle();
             ASSERT_TRUE(info.Defile);
             ASSERT_NE(info.scroller, nullptr);
             RECT r{};
             GetWindowRect(info.hwnd, &r);
             EXPECT_EQ(info.scroller->x_unit, 15);
             // Before any resize the range comes from the window's full width: contents of 700 in
             // a 308-wide window give (700 - 308 + 15) / 15 = 27.
             EXPECT_EQ(info.scroller->x_range,
                       (info.LargeurContenu - (r.right - r.left) + 15) / 15);
             elargit(info.hwnd, 500);
             RECT c{};
             GetClientRect(info.hwnd, &c);
             // After a resize the range is worked out again from the client width, which leaves
             // out frames and border.
             EXPECT_EQ(info.scroller->x_range, (info.LargeurContenu - c.right + 15) / 15);
         }},
        {"Esc in the history abandons it before its end",
         [&] {
             FenetreFigure& f = Ouvre();
             Commande(142);
             ASSERT_NE(f.FenetreHisto, nullptr);
             // The history command opens a history that is not yet at its end, so Esc abandons it.
             ASSERT_FALSE(f.FenetreHisto->Fin);
             Touche(scan::Escape);
             EXPECT_EQ(f.FenetreHisto, nullptr);
             EXPECT_FALSE(f.FigureFenetre->HistoriqueActif);
             EXPECT_FALSE(grise("&Fichier"));
         }},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.ligne);
        c.joue();
        // Resetting app between cases destroys its windows, and draining the queue lets their
        // destruction finish before the next case opens a figure.
        app.reset();
        win16::RunUntilIdle();
    }
}

// A window that stands for the figure window: it keeps what its companions tell
// it, and whether it came at once (sent) or through the queue (posted).
struct Recu {
    UINT message;
    WPARAM w;
    LPARAM l;
    bool envoye;
    // Defaulted equality, so whole vectors of records compare in one EXPECT_EQ.
    bool operator==(const Recu&) const = default;
};

// Prints a record for gtest failure messages, with the lParam split into its low and high words,
// the code and message the companions pack into it.
std::ostream& operator<<(std::ostream& o, const Recu& r) {
    return o << "{" << r.message << ", " << r.w << ", " << LOWORD(r.l) << "/" << HIWORD(r.l)
             << (r.envoye ? ", sent}" : ", posted}");
}

// Records the three companion messages sent to it, so each companion can be tested without a real
// figure window as its owner.
class Temoin : public cl::Window {
public:
    Temoin() : Window(nullptr, "temoin") {
        attr.style = WS_POPUP | WS_VISIBLE | WS_CAPTION;
        attr.x = 300;
        attr.y = 300;
        attr.w = 300;
        attr.h = 200;
    }
    // Built once on first use and chained to Window's base table; every handler records its
    // message number, both parameters, and whether the queue was being pumped when it arrived.
    const cl::Handlers& Table() const override {
        static const cl::Handlers table = [] {
            cl::Handlers t(&Window::BaseTable());
            for (UINT msg : {kMsgFinInfoObjet, kMsgPilotageClavier, kMsgHistorique})
                t.Add(cl::On::Message, msg, [msg](cl::Window& w, cl::Message& m) {
                    auto& temoin = static_cast<Temoin&>(w);
                    temoin.recus.push_back({msg, m.wParam, m.lParam, !temoin.pompe});
                });
            return t;
        }();
        return table;
    }
    std::vector<Recu> recus;
    bool pompe = false;
    // Runs an action, then the queue: what came during the action was sent.
    std::vector<Recu> Pendant(const std::function<void()>& action) {
        recus.clear();
        pompe = false;
        action();
        pompe = true;
        win16::RunUntilIdle();
        pompe = false;
        return recus;
    }
};

// The lParam of a button's WM_COMMAND in Win16 layout: the low word holds the button's window
// handle and the high word holds BN_CLICKED.
LPARAM Clic(HWND fenetre, int id) {
    return MAKELPARAM(LOWORD(reinterpret_cast<std::uintptr_t>(GetDlgItem(fenetre, id))),
                      BN_CLICKED);
}

// What each companion tells its figure window, for each thing a user does.
TEST_F(CompagnonsCas, EachCompanionTellsItsFigureWindowWhatTheUserDid) {
    test::SansManques manques;
    Ouvre();
    Temoin temoin;
    ASSERT_TRUE(temoin.Create());
    win16::RunUntilIdle();
    const LPARAM ferme = MAKELONG(kCodeFerme, 0);
    // The code for a replayed message, with the number of the message to replay in the high word.
    auto rejoue = [](WORD message) { return MAKELONG(kCodeRejoueMessage, message); };

    struct CasHisto {
        const char* ligne;
        bool fin;
        std::function<void(HWND)> action;
        std::vector<Recu> attendu;
    };
    // Buttons report by SendMessage; the close box and loss of activation report by a posted
    // message. Every way out carries kAbandon in wParam when the history is not yet at its end.
    const std::vector<CasHisto> histo = {
        {"Ok before the end asks the next step",
         false,
         [](HWND h) { SendMessage(h, WM_COMMAND, 1, Clic(h, 1)); },
         {{kMsgHistorique, 0, MAKELONG(kCodeSuivant, 0), true}}},
        {"Ok at the end closes",
         true,
         [](HWND h) { SendMessage(h, WM_COMMAND, 1, Clic(h, 1)); },
         {{kMsgHistorique, 0, ferme, true}}},
        {"Annuler abandons",
         false,
         [](HWND h) { SendMessage(h, WM_COMMAND, 2, Clic(h, 2)); },
         {{kMsgHistorique, kAbandon, ferme, true}}},
        {"the close box before the end abandons",
         false,
         [](HWND h) { SendMessage(h, WM_SYSCOMMAND, SC_CLOSE, 0); },
         {{kMsgHistorique, kAbandon, ferme, false}}},
        {"the close box at the end closes",
         true,
         [](HWND h) { SendMessage(h, WM_SYSCOMMAND, SC_CLOSE, 0); },
         {{kMsgHistorique, 0, ferme, false}}},
        {"leaving it before the end abandons",
         false,
         [&](HWND) { SetActiveWindow(temoin.hwnd); },
         {{kMsgHistorique, kAbandon, ferme, false}}},
        {"leaving it at the end closes",
         true,
         [&](HWND) { SetActiveWindow(temoin.hwnd); },
         {{kMsgHistorique, 0, ferme, false}}},
    };
    for (const CasHisto& c : histo) {
        SCOPED_TRACE(c.ligne);
        FenetreHistorique h(&temoin, "P point libre", c.fin);
        ASSERT_TRUE(h.Create());
        // Activating the window first, so that activating the Temoin afterwards counts as leaving
        // it.
        SetActiveWindow(h.hwnd);
        win16::RunUntilIdle();
        EXPECT_EQ(temoin.Pendant([&] { c.action(h.hwnd); }), c.attendu);
        // Closing is the figure window's part: the window is still there.
        EXPECT_TRUE(IsWindow(h.hwnd));
        // The window is destroyed inside Pendant, so whatever its destruction sends is recorded
        // there and thrown away by the next Pendant, which clears the record.
        temoin.Pendant([&] { h.Destroy(); });
    }

    struct CasInfo {
        const char* ligne;
        std::function<void(HWND)> action;
    };
    for (const CasInfo& c :
         {CasInfo{"the close box", [](HWND i) { SendMessage(i, WM_SYSCOMMAND, SC_CLOSE, 0); }},
          CasInfo{"leaving it", [&](HWND) { SetActiveWindow(temoin.hwnd); }}}) {
        SCOPED_TRACE(c.ligne);
        FenetreInfoObjet info(&temoin, 640, 100, "P point libre", 3);
        ASSERT_TRUE(info.Create());
        SetActiveWindow(info.hwnd);
        win16::RunUntilIdle();
        // Both ways out of an information window post one kMsgFinInfoObjet with both parameters 0.
        EXPECT_EQ(temoin.Pendant([&] { c.action(info.hwnd); }),
                  (std::vector<Recu>{{kMsgFinInfoObjet, 0, 0, false}}));
        EXPECT_TRUE(IsWindow(info.hwnd));
        temoin.Pendant([&] { info.Destroy(); });
    }

    // A single value window is reused across all cases below, with the Temoin as its owner.
    FenetrePlusMoins valeur(&temoin, 10, 0, 2.5);
    ASSERT_TRUE(valeur.Create());
    SetActiveWindow(temoin.hwnd);
    win16::RunUntilIdle();
    struct CasValeur {
        const char* ligne;
        UINT message;
        WPARAM touche;
        std::vector<Recu> attendu;
        bool garde; // the value window keeps the keyboard
    };
    // The close request a value window posts once it loses the keyboard, with kCodeFerme in the
    // low word of lParam.
    const Recu fin{kMsgPilotageClavier, 0, ferme, false};
    // Plus and minus characters are replayed to the owner as characters, and the value window
    // keeps focus. Any other character or key-down is replayed, followed by the close request. The
    // key-downs of the keys that make plus or minus, Shift included, send nothing and wait for the
    // character they produce. Releases of the keypad keys are swallowed; other releases are
    // replayed.
    const std::vector<CasValeur> valeurs = {
        {"+ is replayed as a character",
         WM_CHAR,
         '+',
         {{kMsgPilotageClavier, '+', MAKELONG(kCodeRejoueCaractere, 0), true}},
         true},
        {"- is replayed as a character",
         WM_CHAR,
         '-',
         {{kMsgPilotageClavier, '-', MAKELONG(kCodeRejoueCaractere, 0), true}},
         true},
        {"a letter goes back to the figure",
         WM_CHAR,
         'a',
         {{kMsgPilotageClavier, 'a', rejoue(WM_CHAR), true}, fin},
         false},
        {"a digit goes back to the figure",
         WM_CHAR,
         '6',
         {{kMsgPilotageClavier, '6', rejoue(WM_CHAR), true}, fin},
         false},
        {"a letter key goes back to the figure",
         WM_KEYDOWN,
         'A',
         {{kMsgPilotageClavier, 'A', rejoue(WM_KEYDOWN), true}, fin},
         false},
        {"an arrow goes back to the figure",
         WM_KEYDOWN,
         VK_LEFT,
         {{kMsgPilotageClavier, VK_LEFT, rejoue(WM_KEYDOWN), true}, fin},
         false},
        {"keypad + makes its character", WM_KEYDOWN, 107, {}, true},
        {"keypad - makes its character", WM_KEYDOWN, 109, {}, true},
        {"the six key makes its character", WM_KEYDOWN, 54, {}, true},
        {"the equals key makes its character", WM_KEYDOWN, 187, {}, true},
        {"Shift waits for the + it makes", WM_KEYDOWN, VK_SHIFT, {}, true},
        {"keypad + released", WM_KEYUP, 107, {}, true},
        {"keypad - released", WM_KEYUP, 109, {}, true},
        {"the six key released is replayed",
         WM_KEYUP,
         54,
         {{kMsgPilotageClavier, 54, rejoue(WM_KEYUP), true}},
         true},
        {"the equals key released is replayed",
         WM_KEYUP,
         187,
         {{kMsgPilotageClavier, 187, rejoue(WM_KEYUP), true}},
         true},
        {"a letter key released is replayed",
         WM_KEYUP,
         'A',
         {{kMsgPilotageClavier, 'A', rejoue(WM_KEYUP), true}},
         true},
    };
    for (const CasValeur& c : valeurs) {
        SCOPED_TRACE(c.ligne);
        // Focus is given back before each case, because a case that lets go of the keyboard moves
        // the focus away.
        temoin.Pendant([&] { SetFocus(valeur.hwnd); });
        ASSERT_EQ(GetFocus(), valeur.hwnd);
        EXPECT_EQ(temoin.Pendant([&] { SendMessage(valeur.hwnd, c.message, c.touche, 0); }),
                  c.attendu);
        // garde says whether the focus must still be with the value window after the message.
        EXPECT_EQ(GetFocus() == valeur.hwnd, c.garde);
    }
    // The keyboard taken away: it asks to be closed.
    temoin.Pendant([&] { SetFocus(valeur.hwnd); });
    // Taking the focus away by hand gives the same close request as a key sent back to the figure.
    EXPECT_EQ(temoin.Pendant([&] { SetFocus(temoin.hwnd); }), std::vector<Recu>{fin});
}

// The history window keeps the width it opens with; a sentence wider than it
// is reached by the scroll bar, and each step sets the height and the buttons.
TEST_F(CompagnonsCas, TheHistoryKeepsItsWidthAndScrollsToLongSentences) {
    test::SansManques manques;
    FenetreFigure& f = Ouvre();
    const int cadre = 2 * GetSystemMetrics(SM_CXFRAME);
    // Everything in the window's height except the sentence: button, margin, caption, frames and
    // scroll bar.
    const int hors_texte = 23 + 4 + GetSystemMetrics(SM_CYCAPTION) +
                           2 * GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYHSCROLL);
    struct Mesure {
        int t, b, w;
    };
    auto mesure = [](const std::string& phrase) {
        std::int16_t t = 0, b = 0, w = 0;
        std::uint8_t ok = 0;
        unsigned char s[256];
        EnChaineComptee(phrase, s);
        ENCOMBREMENTEXPG(s, &t, &b, &w, &ok);
        return Mesure{t, b, w};
    };
    // The scroll range in 15-pixel units, floored at one unit: contents of 400 in 258 pixels give
    // (400 - 258 + 15) / 15 = 10, and contents of 120 give 15 / 15 = 1.
    auto portee = [](int contenu, int largeur) {
        return std::max(15, contenu - largeur + 15) / 15;
    };
    for (const std::string& phrase :
         {std::string("P"), std::string(32, 'a'), std::string(33, 'a'), std::string(40, 'a'),
          std::string("\\x^2\\ sur deux lignes\r\net une autre")}) {
        SCOPED_TRACE(phrase);
        const Mesure m = mesure(phrase);
        FenetreHistorique h(&f, phrase, false);
        // The buttons start 6 pixels below the sentence's measured height.
        EXPECT_EQ(h.YBoutons, m.b - m.t + 6);
        // Contents are the measured width plus 10, never below 120.
        EXPECT_EQ(h.LargeurContenu, std::max(m.w + 10, 120));
        EXPECT_EQ(h.HauteurFenetre, h.YBoutons + hors_texte);
        EXPECT_EQ(h.attr.w, cadre + 250);
        ASSERT_NE(h.scroller, nullptr);
        // Before the window exists the range is taken from the width it will open with, frames
        // included.
        EXPECT_EQ(h.scroller->x_range, portee(h.LargeurContenu, cadre + 250));
        ASSERT_TRUE(h.Create());
        win16::RunUntilIdle();
        RECT r{}, c{};
        GetWindowRect(h.hwnd, &r);
        GetClientRect(h.hwnd, &c);
        EXPECT_EQ(r.right - r.left, cadre + 250);
        // Shown, the range follows the client area the sizing gave it.
        EXPECT_EQ(h.scroller->x_range, portee(h.LargeurContenu, c.right));
    }

    // A step in a window the user widened: position and width stay, the height,
    // the buttons and the range follow the new sentence.
    FenetreHistorique h(&f, "P", false);
    ASSERT_TRUE(h.Create());
    win16::RunUntilIdle();
    RECT avant{};
    GetWindowRect(h.hwnd, &avant);
    // Widened by hand to 400 pixels, height unchanged, before the steps arrive.
    SetWindowPos(h.hwnd, nullptr, 0, 0, 400, avant.bottom - avant.top, SWP_NOMOVE | SWP_NOZORDER);
    win16::RunUntilIdle();
    const std::string longue(60, 'b');
    for (bool fin : {false, true}) {
        SCOPED_TRACE(fin);
        // First a 60-letter step that is not the last, then a one-letter final step.
        h.MetAJourHistorique(fin ? "c" : longue, fin);
        win16::RunUntilIdle();
        // YBoutons comes from the sentence as stored, which is the one the window measures.
        EXPECT_EQ(h.YBoutons, mesure(h.Phrase).b - mesure(h.Phrase).t + 6);
        RECT r{}, c{};
        GetWindowRect(h.hwnd, &r);
        GetClientRect(h.hwnd, &c);
        EXPECT_EQ(r.left, avant.left);
        EXPECT_EQ(r.top, avant.top);
        EXPECT_EQ(r.right - r.left, 400);
        EXPECT_EQ(r.bottom - r.top, h.HauteurFenetre);
        EXPECT_EQ(h.scroller->x_range, portee(h.LargeurContenu, c.right));
        for (auto [id, x, largeur] : {std::tuple{1, 4, 30}, std::tuple{2, 38, 60}}) {
            HWND b = GetDlgItem(h.hwnd, id);
            RECT br{};
            GetWindowRect(b, &br);
            POINT o{x, h.YBoutons};
            ClientToScreen(h.hwnd, &o);
            EXPECT_EQ(br.left, o.x) << id;
            EXPECT_EQ(br.top, o.y) << id;
            EXPECT_EQ(br.right - br.left, largeur) << id;
            EXPECT_EQ(br.bottom - br.top, 23) << id;
        }
        EXPECT_TRUE(IsWindowVisible(GetDlgItem(h.hwnd, 1)));
        // Annuler is shown only while the history is not at its end.
        EXPECT_EQ(IsWindowVisible(GetDlgItem(h.hwnd, 2)) != 0, !fin);
        if (!fin)
            test::Photographie(*display, "historique_longue");
    }
}

// The sentence is red when it holds "interdit" as written, in any word.
TEST_F(CompagnonsCas, TheHistorySentenceIsRedWhenItSaysInterdit) {
    test::SansManques manques;
    FenetreFigure& f = Ouvre();
    struct Cas {
        const char* phrase;
        bool rouge;
    };
    // The match is case-sensitive and works inside a longer word: "interdite" is red and
    // "Interdit" is not.
    for (Cas c : {Cas{"Objet interdit de pilotage", true}, Cas{"droite interdite", true},
                  Cas{"Objet Interdit", false}, Cas{"P point libre", false}}) {
        SCOPED_TRACE(c.phrase);
        FenetreHistorique h(&f, c.phrase, false);
        ASSERT_TRUE(h.Create());
        win16::RunUntilIdle();
        EXPECT_EQ(Pixels(h.hwnd, kRouge) > 20, c.rouge);
        EXPECT_EQ(Pixels(h.hwnd, kBleu) > 20, !c.rouge);
    }
}

// The information window's width from its status line, and a scrolling window
// widened past its contents has nothing left to scroll.
TEST_F(CompagnonsCas, TheInformationWindowIsWideEnoughForItsStatusLine) {
    test::SansManques manques;
    FenetreFigure& f = Ouvre();
    for (int etat = 1; etat <= 6; ++etat) {
        SCOPED_TRACE(etat);
        FenetreInfoObjet info(&f, 640, 100, "P", etat);
        // Resource 6169 + etat is state etat's status line, the same strings 6170 to 6175 checked
        // above.
        const int n = int(TexteRessource(UINT(6169 + etat)).size());
        // Eight pixels a character plus 3, at least 216: the 37-character line of state 6 gives 8
        // × 37 + 3 = 299.
        EXPECT_EQ(info.LargeurContenu, std::max(216, 8 * n + 3));
    }
    EXPECT_EQ(TexteRessource(6175).size(), 37u);

    // Just wider than the fixed width: one unit to scroll, none once widened.
    const int cadre = 2 * GetSystemMetrics(SM_CXFRAME) + 300;
    std::string phrase;
    FenetreInfoObjet* info = nullptr;
    // Looks for the shortest run of 'm' from 30 to 59 that makes the window scroll. Windows are
    // only constructed, never created, since the constructor alone decides Defile; each one that
    // does not scroll is deleted.
    for (int n = 30; n < 60 && !info; ++n) {
        auto* essai = new FenetreInfoObjet(&f, 640, 100, std::string(std::size_t(n), 'm'), 0);
        if (essai->Defile)
            info = essai;
        else
            delete essai;
    }
    ASSERT_NE(info, nullptr);
    // Owned from here, so the window is deleted whether the test passes or an ASSERT returns.
    std::unique_ptr<FenetreInfoObjet> garde(info);
    EXPECT_EQ(info->attr.w, cadre);
    // Before creation the range comes from the fixed width, frames included.
    EXPECT_EQ(info->scroller->x_range, (info->LargeurContenu - cadre + 15) / 15);
    ASSERT_TRUE(info->Create());
    win16::RunUntilIdle();
    RECT r{};
    GetWindowRect(info->hwnd, &r);
    // Once the window is wider than its contents by 100, nothing is left to scroll: both the range
    // and the scroll position go to 0.
    SetWindowPos(info->hwnd, nullptr, 0, 0, info->LargeurContenu + 100, r.bottom - r.top,
                 SWP_NOMOVE | SWP_NOZORDER);
    win16::RunUntilIdle();
    EXPECT_EQ(info->scroller->x_range, 0);
    EXPECT_EQ(info->scroller->x_pos, 0);
}

// The value window: a cell a character at the size in force when it opens,
// yellow on black centred in its box, and VANTREL left at size and type 0.
TEST_F(CompagnonsCas, TheValueWindowFitsItsValue) {
    test::SansManques manques;
    FenetreFigure& f = Ouvre();
    struct Cas {
        double valeur;
        const char* texte;
    };
    // Size and type reset to 0 first, so the cell size these cases expect is known.
    SETFONTTAILLEETTYPE(0, 0);
    for (Cas c : {Cas{3, "3"}, Cas{2.5, "2.5"}, Cas{-0.125, "-0.125"},
                  Cas{1.0 / 3, "0.33333333333"}, Cas{0, "0"}, Cas{12.5, "12.5"}}) {
        SCOPED_TRACE(c.texte);
        FenetrePlusMoins v(&f, 10, 0, c.valeur);
        EXPECT_EQ(v.TexteValeur, c.texte);
        EXPECT_EQ(v.attr.w, LARG() * int(std::string(c.texte).size()) + 10);
        EXPECT_EQ(v.attr.h, HAUT() + 10);
    }
    // A window built while size 3 is in force takes that size's cell, not size 0's.
    SETFONTTAILLE(3);
    const int larg3 = LARG(), haut3 = HAUT();
    {
        FenetrePlusMoins v(&f, 10, 0, 3);
        EXPECT_EQ(v.attr.w, larg3 + 10);
        EXPECT_EQ(v.attr.h, haut3 + 10);
    }
    SETFONTTAILLEETTYPE(0, 0);

    FenetrePlusMoins v(&f, 10, 0, 2.5);
    ASSERT_TRUE(v.Create());
    win16::RunUntilIdle();
    // A size and type are set after creation; after a full repaint both read 0 again.
    SETFONTTAILLEETTYPE(3, 4);
    InvalidateRect(v.hwnd, nullptr, TRUE);
    UpdateWindow(v.hwnd);
    EXPECT_EQ(GETFONTTAILLE(), 0);
    EXPECT_EQ(GETFONTTYPE(), 0);
    // The yellow text sits in the middle of the black client area.
    RECT c{};
    GetClientRect(v.hwnd, &c);
    POINT o{0, 0};
    ClientToScreen(v.hwnd, &o);
    // Bounding box of the yellow pixels, starting empty; every other client pixel must be black.
    int gauche = c.right, droite = -1, haut = c.bottom, bas = -1;
    for (int y = 0; y < c.bottom; ++y)
        for (int x = 0; x < c.right; ++x) {
            const std::uint32_t p = Pixel(o.x + x, o.y + y);
            if (p == kJaune) {
                gauche = std::min(gauche, x);
                droite = std::max(droite, x);
                haut = std::min(haut, y);
                bas = std::max(bas, y);
            } else {
                EXPECT_EQ(p, 0u) << x << "," << y;
            }
        }
    ASSERT_GE(droite, 0);
    // The left and right margins may differ by at most half a cell, and the top margin may exceed
    // the bottom margin by at most half a cell.
    EXPECT_LE(std::abs(gauche - (c.right - 1 - droite)), LARG() / 2);
    EXPECT_LE(haut, c.bottom - 1 - bas + HAUT() / 2);
    test::Photographie(*display, "valeur_centree");

    // Updates: one more character widens by a cell, the same text repaints nothing.
    struct Pas {
        double valeur;
        const char* texte;
        bool repeint;
    };
    // Starts from the single-character value 9, with painting done, as the base rectangle r0.
    v.AfficheValeurPilotee(9);
    UpdateWindow(v.hwnd);
    RECT r0{};
    GetWindowRect(v.hwnd, &r0);
    for (Pas p :
         {Pas{10, "10", true}, Pas{11, "11", true}, Pas{11, "11", false}, Pas{9, "9", true}}) {
        SCOPED_TRACE(p.texte);
        RECT avant{};
        GetWindowRect(v.hwnd, &avant);
        v.AfficheValeurPilotee(p.valeur);
        RECT apres{}, maj{};
        GetWindowRect(v.hwnd, &apres);
        EXPECT_EQ(v.TexteValeur, p.texte);
        EXPECT_EQ(GetUpdateRect(v.hwnd, &maj, FALSE) != 0, p.repeint);
        EXPECT_EQ(apres.right - apres.left, LARG() * int(std::string(p.texte).size()) + 10);
        EXPECT_EQ(apres.left, r0.left);
        EXPECT_EQ(apres.top, r0.top);
        EXPECT_EQ(apres.bottom - apres.top, r0.bottom - r0.top);
        // Painting now empties the update region, so the next step's GetUpdateRect sees only what
        // that step invalidated.
        UpdateWindow(v.hwnd);
    }
}

} // namespace
} // namespace quelvix
