// The object lists of a figure case by case: every command's choice list with
// its title, buttons and mode; their help; the recall window's legends and
// title; a set with nothing in it; the menus they lock.
#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "boite_saisie.h"
#include "dans_modal.h"
#include "fenetre_principale.h"
#include "fenetre_style.h"
#include "outils_fixture.h"
#include "utilitaires.h"
#include "win16/clipboard.h"
#include "win16/gdi_port.h"
#include "win16/help.h"
#include "win16/module.h"

namespace quelvix {
namespace {

// Copies at most 255 characters of a window's caption into a zeroed buffer, so a longer caption
// comes back cut and a failed read comes back as an empty string.
std::string Texte(HWND w) {
    char t[256] = {};
    GetWindowText(w, t, sizeof t);
    return t;
}

// Helpers shared by the tests below: reading a list window's row of buttons, finding where its
// list box starts, and telling whether the menus are locked while a list is open.
class ListesObjetsCas : public test::Outils {
protected:
    // The buttons a list shows, left to right: id and caption.
    std::vector<std::pair<int, std::string>> Boutons(HWND liste) {
        // Gathers the visible children with their screen rectangles, then sorts them by left edge
        // so the result follows the order on screen rather than the order of the child chain.
        std::vector<std::pair<RECT, HWND>> vus;
        for (HWND c = GetWindow(liste, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
            const int n = GetDlgCtrlID(c);
            // The list box itself and the two legend statics of the recall window (ids 119 and
            // 120) are not buttons, and hidden children are skipped, so a hidden Annuler never
            // shows up in the result.
            if (n == kIdBoiteListe || n == 119 || n == 120 || !IsWindowVisible(c))
                continue;
            RECT b{};
            GetWindowRect(c, &b);
            vus.emplace_back(b, c);
        }
        // Only left edges are compared, which is enough because every button is expected on the
        // same top row.
        std::sort(vus.begin(), vus.end(),
                  [](const auto& a, const auto& b) { return a.first.left < b.first.left; });
        std::vector<std::pair<int, std::string>> r;
        // Buttons are expected 60 wide and 22 high at client y 1, with a one-pixel gap: the nth
        // button from zero starts at x = 1 + 61n, e.g. the third at 123.
        int x = 1;
        for (const auto& [b, c] : vus) {
            const int id = GetDlgCtrlID(c);
            POINT o{x, 1};
            ClientToScreen(liste, &o);
            // The expected client point is turned into screen coordinates so it can be compared
            // with the rectangle from GetWindowRect.
            EXPECT_EQ(b.left, o.x) << id;
            EXPECT_EQ(b.top, o.y) << id;
            EXPECT_EQ(b.right - b.left, 60) << id;
            EXPECT_EQ(b.bottom - b.top, 22) << id;
            x += 61;
            r.emplace_back(id, Texte(c));
        }
        return r;
    }
    // The tests treat bit 124 of the frame's greyed-tools set as the mark that the menus are
    // locked by an open list.
    bool Verrouille() { return Cadre().OutilsGrises.test(124); }
    // Where the list box starts in its window's client area.
    int HautListe(FenetreListe& l) {
        // Result is the list box's screen top minus the screen y of the window's client origin: 24
        // under a button row, and 0, 16 or 32 in the recall window depending on how many legends
        // sit above.
        RECT b{};
        GetWindowRect(l.BoiteListe, &b);
        POINT o{0, 0};
        ClientToScreen(l.hwnd, &o);
        return b.top - o.y;
    }
};

// Segment [AB], a free point P, the midpoint M of [AP].
const char kFigureListes[] = "A point de coordonn\xE9"
                             "es (0,0) dans le rep\xE8re Roxy\r\n"
                             "B point de coordonn\xE9"
                             "es (4,0) dans le rep\xE8re Roxy\r\n"
                             "P point libre\r\n   Objet libre P, param\xE8tres: 2, 3\r\n"
                             "Segment [AB]\r\n"
                             "M milieu du segment [AP]\r\n";

// Each command is opened, checked and then closed by its close box, so every case starts with no
// list open and the menus unlocked.
TEST_F(ListesObjetsCas, EachCommandsChoiceListHasItsTitleButtonsAndMode) {
    test::SansManques manques;
    FenetreFigure& f = Ouvre(kFigureListes);
    struct Cas {
        UINT commande;
        const char* titre;
        int mode;
        std::vector<std::pair<int, std::string>> boutons;
    };
    // The usual row: Ok (id 1), Annuler (id 2) and Aide (id 55), in that order from the left.
    const std::vector<std::pair<int, std::string>> ok_aide{{1, "Ok"}, {2, "Annuler"}, {55, "Aide"}};
    // Each case gives the command, the expected caption, the expected ModeListe value and the
    // expected buttons; only command 154 has a different row, led by Annuler and ending with
    // Copier (id 53).
    const std::vector<Cas> cas = {
        {123, "Piloter au clavier", 16384, ok_aide},
        {131, "S\xE9lection trace", 8, ok_aide},
        {140, "Supprimer", 8, ok_aide},
        {144, "Boucler le pilotage", 8, ok_aide},
        {145,
         "D\xE9"
         "boucler le pilotage",
         8, ok_aide},
        {146, "Prot\xE9ger", 8, ok_aide},
        {154,
         "Copier rappels s\xE9lectionn\xE9s",
         2048,
         {{2, "Annuler"}, {55, "Aide"}, {53, "Copier"}}},
        {155, "Interdire piloter", 8, ok_aide},
        {156, "Autoriser piloter", 8, ok_aide},
        {157, "Autoriser acc\xE8s", 8, ok_aide},
        {158, "Interdire acc\xE8s", 8, ok_aide},
        {159, "D\xE9prot\xE9ger", 8, ok_aide},
        {164,
         "D\xE9"
         "cadrer",
         8, ok_aide},
    };
    // The figure window's rectangle is read once; every list must open 16 pixels right of and
    // below its top-left corner.
    RECT rf{};
    GetWindowRect(f.hwnd, &rf);
    for (const Cas& c : cas) {
        Commande(c.commande);
        // ASSERT stops the test here, since every later check dereferences the list.
        ASSERT_NE(f.ListeObjets, nullptr) << c.commande;
        FenetreListeObjets& l = *f.ListeObjets;
        EXPECT_EQ(Texte(l.hwnd), c.titre);
        EXPECT_EQ(l.ModeListe, c.mode) << c.commande;
        // The list reports back with the command that opened it.
        EXPECT_EQ(l.MessageRetour, int(c.commande));
        EXPECT_EQ(Boutons(l.hwnd), c.boutons) << c.commande;
        // The buttons end at client y 23 (1 + 22), so the lines start at 24, just below them.
        EXPECT_EQ(HautListe(l), 24) << c.commande;
        RECT r{};
        GetWindowRect(l.hwnd, &r);
        EXPECT_EQ(r.left, rf.left + 16) << c.commande;
        EXPECT_EQ(r.top, rf.top + 16) << c.commande;
        // While a choice list is open the menus stay locked; the check after closing shows they
        // are released.
        EXPECT_TRUE(Verrouille()) << c.commande;
        // The figure's own ChoixObjetsOuvert flag stays false while the list window is open.
        EXPECT_FALSE(f.FigureFenetre->ChoixObjetsOuvert);
        if (c.commande == 140 || c.commande == 154)
            test::Photographie(*display, "liste_" + std::to_string(c.commande));
        // Help on the command, the list staying.
        CliqueBouton(l.hwnd, 55);
        // The help topic shown is the command number, and the same list object is still open
        // afterwards.
        EXPECT_EQ(win16::HelpTopicShown(), c.commande);
        ASSERT_EQ(f.ListeObjets, &l);
        // Its close box is Annuler: the list goes, the menus come back.
        SendMessage(l.hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
        // Lets the messages posted by the close be handled before the list pointer is checked.
        win16::RunUntilIdle();
        EXPECT_EQ(f.ListeObjets, nullptr) << c.commande;
        EXPECT_FALSE(Verrouille()) << c.commande;
    }
    // A figure window too narrow for the lines: the list keeps its width, and
    // its lines still start below the buttons.
    RECT avant{};
    GetWindowRect(f.hwnd, &avant);
    // A 46-pixel-wide figure window is far narrower than the three-button row (1 + 3 × 61 = 184),
    // yet the list still starts at 24.
    MoveWindow(f.hwnd, 0, 0, 46, 300, TRUE);
    win16::RunUntilIdle();
    Commande(140);
    ASSERT_NE(f.ListeObjets, nullptr);
    EXPECT_EQ(HautListe(*f.ListeObjets), 24);
    test::Photographie(*display, "liste_etroite");
    SendMessage(f.ListeObjets->hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
    win16::RunUntilIdle();
    EXPECT_EQ(f.ListeObjets, nullptr);
    // The original size is put back so the empty-list case below runs in the usual window.
    MoveWindow(f.hwnd, 0, 0, avant.right - avant.left, avant.bottom - avant.top, TRUE);
    win16::RunUntilIdle();

    // Nothing to loop: one red line that cannot be chosen.
    Commande(145);
    // No object of kFigureListes is in the looping set, so the unloop list has only its red
    // heading line.
    ASSERT_NE(f.ListeObjets, nullptr);
    // ASSERT guards the indexing of Lignes[0] below.
    ASSERT_EQ(f.ListeObjets->Lignes.size(), 1u);
    EXPECT_EQ(f.ListeObjets->Lignes[0]->Texte, "----- Pas d'objet concern\xE9 -----");
    EXPECT_EQ(f.ListeObjets->Lignes[0]->Etiquette, 0);
    // A line with tag 0 cannot be chosen: clicking it leaves the chosen-lines set empty.
    CliqueLigne(*f.ListeObjets, 0);
    EXPECT_TRUE(f.ListeObjets->LignesChoisies.none());
    test::Photographie(*display, "liste_vide");
}

// Each command's list holds the objects of its selection kind, and only them.
TEST_F(ListesObjetsCas, EachCommandsListHoldsTheObjectsOfItsKind) {
    // The figure sets up one object for each special set: A protected, B a blocked free point, k
    // looping, M with access barred.
    test::SansManques manques;
    FenetreFigure& f = Ouvre("A point de coordonn\xE9"
                             "es (0,0) dans le rep\xE8re Roxy\r\n"
                             "P point libre\r\n   Objet libre P, param\xE8tres: 2, 3\r\n"
                             "B point libre\r\n   Objet libre B, param\xE8tres: 4, 0\r\n"
                             "Segment [AB]\r\n"
                             "M milieu du segment [AP]\r\n"
                             "x r\xE9"
                             "el libre de [0,10]\r\n"
                             "k entier libre de [0,5]\r\n"
                             "K cadre de diagonale [AB]\r\n"
                             "Objets prot\xE9g\xE9s: A\r\n"
                             "Objets libres bloqu\xE9s: B\r\n"
                             "Pilotage en boucle pour: k\r\n"
                             "Objets d'acc\xE8s interdit: M\r\n");
    Figure& figure = *f.FigureFenetre;
    // Ties P to frame K; command 164's case expects P as its only object past the predefined ones.
    figure.ObjetsFigure[std::size_t(Objet(figure, "P"))].CadreLimite =
        std::uint8_t(Objet(figure, "K"));
    // Each case gives a command, the selection kind passed to CONSTRUITSELECTION, and the names
    // expected past objects 1 to 8.
    const struct {
        UINT commande;
        int genre;
        std::vector<std::string> noms; // the list's objects past the predefined ones
    } cas[] = {
        {123, 71, {"P", "x", "k"}},
        {131, 18, {"P", "B", "AB", "K"}},
        {140, 19, {"P", "B", "AB", "x", "k", "K"}},
        {144, 99, {"x"}},
        {145, 98, {"k"}},
        {146, 74, {"P", "B", "AB", "x", "k", "K"}},
        {154, 77, {"A", "P", "B", "AB", "x", "k", "K"}},
        {155, 76, {"P", "x", "k"}},
        {156, 75, {"B"}},
        {157, 78, {"M"}},
        {158, 77, {"A", "P", "B", "AB", "x", "k", "K"}},
        {159, 73, {"A"}},
        {164, 93, {"P"}},
    };
    // Each list is checked two ways: against the set CONSTRUITSELECTION builds for the kind, then
    // against the names in the case.
    for (const auto& c : cas) {
        Commande(c.commande);
        ASSERT_NE(f.ListeObjets, nullptr) << c.commande;
        // montres holds every tagged line of the list, attendus the objects set in the selection,
        // apres the tags of the named objects.
        std::vector<int> montres, attendus, apres;
        for (const auto& l : f.ListeObjets->Lignes)
            if (l->Etiquette != 0)
                montres.push_back(l->Etiquette);
        // Thirty-two bytes give one bit for each of 256 objects: object i is bit i % 8 of byte i /
        // 8, e.g. object 11 is bit 3 of byte 1.
        std::uint8_t ensemble[32];
        CONSTRUITSELECTION(&figure, std::int16_t(c.genre), ensemble);
        // Runs from 1 through NombreObjets inclusive; object 0 is never counted.
        for (int i = 1; i <= figure.NombreObjets; ++i)
            if (ensemble[i / 8] >> (i % 8) & 1)
                attendus.push_back(i);
        for (const auto& n : c.noms)
            apres.push_back(Objet(figure, n));
        // The list's lines come grouped under headings, so the shown tags are sorted before
        // comparing; attendus is already ascending.
        std::sort(montres.begin(), montres.end());
        EXPECT_EQ(montres, attendus) << c.commande;
        // Tags 1 to 8 are the predefined objects, so only the figure's own objects are left to
        // compare with the names.
        montres.erase(std::remove_if(montres.begin(), montres.end(), [](int i) { return i <= 8; }),
                      montres.end());
        std::sort(apres.begin(), apres.end());
        EXPECT_EQ(montres, apres) << c.commande;
        if (c.commande == 146 || c.commande == 159)
            test::Photographie(*display, "liste_genre_" + std::to_string(c.commande));
        SendMessage(f.ListeObjets->hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
        win16::RunUntilIdle();
    }

    // The style window's show cell opens its list of the hidden objects; the
    // hide cell then lists the drawn ones.
    figure.ObjetsFigure[std::size_t(Objet(figure, "P"))].StyleObjet |= 0x4000; // hidden
    // With P now hidden, command 136 opens the style window whose cells open lists of their own.
    Commande(136);
    ASSERT_NE(f.FenetreStyles, nullptr);
    for (const auto& [cellule, noms] :
         std::initializer_list<std::pair<int, std::vector<std::string>>>{{41, {"P"}},
                                                                         {40, {"B", "AB", "K"}}}) {
        // Cell 41 should list only the hidden P; cell 40 lists B, AB and K; both lists are read
        // through the same ListeObjets pointer.
        f.FenetreStyles->ChoisitCellule(cellule);
        ASSERT_NE(f.ListeObjets, nullptr) << cellule;
        std::vector<int> montres, attendus;
        // Tags above 8 keep the figure's own objects and drop headings (tag 0) and the predefined
        // objects.
        for (const auto& l : f.ListeObjets->Lignes)
            if (l->Etiquette > 8)
                montres.push_back(l->Etiquette);
        for (const auto& n : noms)
            attendus.push_back(Objet(figure, n));
        std::sort(montres.begin(), montres.end());
        std::sort(attendus.begin(), attendus.end());
        EXPECT_EQ(montres, attendus) << cellule;
        test::Photographie(*display, "liste_style_" + std::to_string(cellule));
    }
}

// Each case sets P's piloting flag, M's validity, M's access flag and the segment's flag, opens
// the recall window, and checks its legends, list top and line marks.
TEST_F(ListesObjetsCas, TheRecallWindowShowsItsLegendsAboveTheList) {
    test::SansManques manques;
    FenetreFigure& f = Ouvre(kFigureListes);
    Figure& figure = *f.FigureFenetre;
    // P carries the piloting mark and M the invalid mark; both are looked up by name once, before
    // the loop.
    const int p = Objet(figure, "P"), m = Objet(figure, "M");
    struct Cas {
        bool pilotage_interdit, non_valide;
        int haut;
        std::vector<int> legendes; // control ids, top to bottom
        // Only the objects listed count: M out of reach, piloting barred on a
        // segment, which is not free.
        bool m_acces_interdit = false, segment_bloque = false;
    };
    // Each legend is 16 high, so the list starts at 0, 16 or 32; legend 119 sits above 120. The
    // last two cases set a flag that produces no legend, as M is left out of the list or the
    // segment is not free.
    const Cas cas[] = {
        {false, false, 0, {}},
        {false, true, 16, {120}},
        {true, false, 16, {119}},
        {true, true, 32, {119, 120}},
        {false, true, 0, {}, true, false},
        {false, false, 0, {}, false, true},
    };
    // The recall window's title: the figure window's caption, at most 40
    // characters of it.
    const std::string legende = std::string(40, 'n');
    // A 47-character caption: the recall window must keep only its first 40 characters, dropping
    // "de trop".
    SetWindowText(f.hwnd, (legende + "de trop").c_str());
    for (const Cas& c : cas) {
        // Every flag is set or cleared explicitly in each case, so nothing left over from the
        // previous case changes the result.
        auto& drapeaux = figure.ObjetsFigure[std::size_t(p)].Drapeaux;
        // Bit 8 of P's Drapeaux is the piloting-barred flag, the one that adds " (*)" to P's line
        // and legend 119.
        drapeaux = std::uint16_t(c.pilotage_interdit ? drapeaux | 8u : drapeaux & ~8u);
        figure.ObjetsFigure[std::size_t(m)].NonValide = c.non_valide;
        auto& acces = figure.ObjetsFigure[std::size_t(m)].Drapeaux;
        // Bit 4 of M's Drapeaux bars access to M, which takes M out of the recall list altogether.
        acces = std::uint16_t(c.m_acces_interdit ? acces | 4u : acces & ~4u);
        auto& segment = figure.ObjetsFigure[std::size_t(Objet(figure, "AB"))].Drapeaux;
        // The same bit 8 on segment AB, which is not a free object, must not bring in legend 119.
        segment = std::uint16_t(c.segment_bloque ? segment | 8u : segment & ~8u);
        // Command 124 toggles the recall window: this call opens it, the one at the end of the
        // loop closes it.
        Commande(124);
        ASSERT_NE(f.VueRappels, nullptr);
        FenetreListeObjets& l = *f.VueRappels;
        EXPECT_EQ(Texte(l.hwnd), legende + " : Rappel des objets");
        EXPECT_TRUE(Boutons(l.hwnd).empty());
        EXPECT_EQ(HautListe(l), c.haut);
        // y only moves on after a legend that exists, so legend 120 alone sits at y 0 and below
        // 119 at y 16.
        int y = 0;
        // Each of the two ids is checked: present exactly when listed in the case, with its fixed
        // caption, 300 by 16 at client (0, y).
        for (int id : {119, 120}) {
            HWND s = GetDlgItem(l.hwnd, id);
            const bool attendu =
                std::find(c.legendes.begin(), c.legendes.end(), id) != c.legendes.end();
            EXPECT_EQ(s != nullptr, attendu) << id;
            if (!s)
                continue;
            EXPECT_EQ(Texte(s),
                      id == 119 ? "(*) interdit de pilotage" : "xx objet actuellement non valide");
            RECT r{};
            GetWindowRect(s, &r);
            POINT o{0, y};
            ClientToScreen(l.hwnd, &o);
            EXPECT_EQ(r.left, o.x) << id;
            EXPECT_EQ(r.top, o.y) << id;
            EXPECT_EQ(r.right - r.left, 300) << id;
            EXPECT_EQ(r.bottom - r.top, 16) << id;
            y += 16;
        }
        // The lines say which objects.
        for (const auto& ligne : l.Lignes) {
            // P's line ends with " (*)" exactly when its piloting is barred.
            if (ligne->Etiquette == p) {
                EXPECT_EQ(ligne->Texte.ends_with(" (*)"), c.pilotage_interdit);
            }
            if (ligne->Etiquette == m) {
                // rfind with position 0 tests whether the line starts with " xx ", the mark of an
                // invalid object.
                EXPECT_EQ(ligne->Texte.rfind(" xx ", 0) == 0, c.non_valide) << ligne->Texte;
            }
        }
        // M has one line, or none when its access is barred.
        EXPECT_EQ(std::count_if(l.Lignes.begin(), l.Lignes.end(),
                                [&](const auto& ligne) { return ligne->Etiquette == m; }),
                  c.m_acces_interdit ? 0 : 1);
        if (c.legendes.size() == 2)
            test::Photographie(*display, "rappels_legendes");
        // The second command 124 closes the window opened at the top of this iteration.
        Commande(124);
        EXPECT_EQ(f.VueRappels, nullptr);
    }
}

// Ten scenarios share one figure and run in order; what one leaves behind, such as a freed
// comment, is what the next one finds.
TEST_F(ListesObjetsCas, ListsReportWhatIsChosenAndGoWithTheirFigure) {
    test::SansManques manques;
    FenetreFigure& f = Ouvre(kFigureListes);
    Figure& figure = *f.FigureFenetre;
    const int ab = Objet(figure, "AB"), p = Objet(figure, "P"), m = Objet(figure, "M");
    ASSERT_NE(ab, 0);
    // The line of a list that carries a tag, in screen coordinates.
    auto centre = [&](FenetreListe& l, std::uint16_t etiquette) {
        // Scrolls the first line carrying the tag to the top so its item rectangle is in view,
        // then aims 5 pixels in from the left at mid-height; with no such line it records a
        // failure and returns (0, 0).
        for (std::size_t k = 0; k < l.Lignes.size(); ++k)
            if (l.Lignes[k]->Etiquette == etiquette) {
                SendMessage(l.BoiteListe, LB_SETTOPINDEX, k, 0);
                RECT r{};
                SendMessage(l.BoiteListe, LB_GETITEMRECT, k, reinterpret_cast<LPARAM>(&r));
                POINT c{r.left + 5, (r.top + r.bottom) / 2};
                ClientToScreen(l.BoiteListe, &c);
                return c;
            }
        ADD_FAILURE() << "no line tagged " << etiquette;
        return POINT{};
    };
    auto double_clic = [&](FenetreListe& l, std::uint16_t etiquette) {
        // Double-clicks the centre of the line found by centre, then runs the message loop until
        // idle so the result can be checked.
        const POINT c = centre(l, etiquette);
        display->wait(1000);
        display->double_click(c.x, c.y);
        win16::RunUntilIdle();
    };
    // Pixels of a colour in the item of a line.
    auto encre = [&](FenetreListe& l, std::size_t k, std::uint32_t couleur) {
        // Scrolls line k to the top and repaints it at once, so EncreDans counts the pixels of the
        // given colour in what is really on screen for that item.
        SendMessage(l.BoiteListe, LB_SETTOPINDEX, k, 0);
        UpdateWindow(l.BoiteListe);
        RECT r{};
        SendMessage(l.BoiteListe, LB_GETITEMRECT, k, reinterpret_cast<LPARAM>(&r));
        return EncreDans(l.BoiteListe, r, couleur);
    };
    struct Cas {
        const char* nom;
        std::function<void()> essai;
    };
    // Each scenario has a name for SCOPED_TRACE and a body run by the loop at the end.
    const Cas cas[] = {
        {"a double click in the input box's list inserts that object and keeps the list",
         [&] {
             // Command 18 opens the input box; its button 12 opens the useful-reminders list
             // beside it.
             Commande(18); // the midpoint: a segment, then a name
             BoiteDeSaisie* b = f.BoiteSaisie;
             ASSERT_NE(b, nullptr);
             CliqueBouton(b->hwnd, 12);
             ASSERT_NE(f.ListeObjets, nullptr);
             FenetreListeObjets& l = *f.ListeObjets;
             RECT r{}, rb{};
             GetWindowRect(l.hwnd, &r);
             GetWindowRect(b->hwnd, &rb);
             // Just right of the input box, at its top.
             EXPECT_EQ(r.left, rb.right);
             EXPECT_EQ(r.top, rb.top);
             EXPECT_EQ(Texte(l.hwnd), "Rappels utiles");
             // This list reports through message 2028 rather than through WM_COMMAND, as the
             // parent test further down shows for RetourParCommande false.
             EXPECT_EQ(l.MessageRetour, 2028);
             EXPECT_FALSE(l.RetourParCommande);
             // The list may grow up to the right edge of the screen: e.g. a 640-wide screen with
             // the list at x 200 allows 440.
             EXPECT_EQ(l.LargeurMaxi, GetSystemMetrics(SM_CXSCREEN) - r.left);
             EXPECT_EQ(l.ModeListe, kModeUnique);
             test::Photographie(*display, "rappels_utiles");
             double_clic(l, std::uint16_t(ab));
             // The double-clicked segment's name goes into the second field of the input box.
             EXPECT_EQ(b->ChampsLignes[1]->GetText(), "AB");
             ASSERT_EQ(f.ListeObjets, &l);
             // After inserting, the list has no current selection and no chosen tag.
             EXPECT_EQ(SendMessage(l.BoiteListe, LB_GETCURSEL, 0, 0), LB_ERR);
             EXPECT_TRUE(l.EtiquettesChoisies.none()); // a next double click brings only its own
             // A heading inserts nothing.
             b->ChampsLignes[1]->SetText("");
             double_clic(l, 0);
             EXPECT_EQ(b->ChampsLignes[1]->GetText(), "");
             ASSERT_EQ(f.ListeObjets, &l);
             // Asked again for another line: refilled, nothing chosen any more.
             CliqueLigne(l, std::uint16_t(ab));
             EXPECT_TRUE(l.EtiquettesChoisies.test(std::size_t(ab)));
             b->ChampsLignes[1]->Focus();
             Touche(host::scan::Down);
             ASSERT_EQ(f.ListeObjets, &l);
             EXPECT_TRUE(l.EtiquettesChoisies.none());
             EXPECT_TRUE(l.LignesChoisies.none());
             // Cancelling the input box through kMsgResultatSaisie closes its list with it.
             SendMessage(f.hwnd, kMsgResultatSaisie, 0, kSaisieAnnulee);
             EXPECT_EQ(f.ListeObjets, nullptr);
         }},
        {"copying reminders with nothing chosen beeps and closes the list",
         [&] {
             Commande(154);
             ASSERT_NE(f.ListeObjets, nullptr);
             // The tone count is taken first, so a beep shows up as at least one more tone.
             const std::size_t bips = display->tones().size();
             CliqueBouton(f.ListeObjets->hwnd, 53);
             EXPECT_GT(display->tones().size(), bips);
             EXPECT_EQ(f.ListeObjets, nullptr);
             EXPECT_FALSE(Verrouille());
             // Nothing was copied, so the clipboard has no metafile picture.
             EXPECT_FALSE(IsClipboardFormatAvailable(CF_METAFILEPICT));
         }},
        {"the piloted object is already chosen in the keyboard piloting list",
         [&] {
             // The piloted object is set directly on the figure before the list opens; exactly
             // that one tag must come preselected.
             figure.ObjetPilote = std::uint8_t(p);
             Commande(123);
             ASSERT_NE(f.ListeObjets, nullptr);
             EXPECT_EQ(f.ListeObjets->EtiquettesChoisies.count(), 1u);
             EXPECT_TRUE(f.ListeObjets->EtiquettesChoisies.test(std::size_t(p)));
             CliqueBouton(f.ListeObjets->hwnd, 2);
             EXPECT_EQ(f.ListeObjets, nullptr);
         }},
        {"the traced objects are already chosen in the trace list",
         [&] {
             // The trace set is cleared before P and M are set, so the list must start with
             // exactly those two chosen.
             figure.SelectionTrace.reset();
             figure.SelectionTrace.set(std::size_t(p)).set(std::size_t(m));
             Commande(131);
             ASSERT_NE(f.ListeObjets, nullptr);
             std::bitset<256> attendu;
             attendu.set(std::size_t(p)).set(std::size_t(m));
             EXPECT_EQ(f.ListeObjets->EtiquettesChoisies, attendu);
             CliqueBouton(f.ListeObjets->hwnd, 2);
             EXPECT_EQ(f.ListeObjets, nullptr);
         }},
        {"the recall window locks the menus until a second use or its close box",
         [&] {
             Commande(124);
             ASSERT_NE(f.VueRappels, nullptr);
             EXPECT_EQ(f.VueRappels->ModeListe, kModeAffichage);
             EXPECT_TRUE(Verrouille());
             Commande(124);
             EXPECT_EQ(f.VueRappels, nullptr);
             EXPECT_FALSE(Verrouille());
             Commande(124);
             ASSERT_NE(f.VueRappels, nullptr);
             SendMessage(f.VueRappels->hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
             win16::RunUntilIdle();
             EXPECT_EQ(f.VueRappels, nullptr);
             EXPECT_FALSE(Verrouille());
         }},
        {"a refused Ok keeps the choice list and the menus locked",
         [&] {
             Commande(140);
             ASSERT_NE(f.ListeObjets, nullptr);
             // Ok with nothing chosen in the delete list is refused: the list stays and the menus
             // stay locked until Annuler.
             CliqueBouton(f.ListeObjets->hwnd, 1);
             ASSERT_NE(f.ListeObjets, nullptr);
             EXPECT_TRUE(Verrouille());
             CliqueBouton(f.ListeObjets->hwnd, 2);
             EXPECT_EQ(f.ListeObjets, nullptr);
             EXPECT_FALSE(Verrouille());
         }},
        {"the comment view is titled as its figure window and shows only",
         [&] {
             // Eight bytes hold "Un mot" and its terminator; the comment is freed and set to null
             // at the end, and the next scenario relies on that null.
             figure.CommentaireFigure = new char[8];
             std::strcpy(figure.CommentaireFigure, "Un mot");
             Commande(125);
             ASSERT_NE(f.VueRappels, nullptr);
             FenetreListeObjets& v = *f.VueRappels;
             // The comment view's caption is the figure caption's first 40 characters.
             EXPECT_EQ(Texte(v.hwnd), Texte(f.hwnd).substr(0, 40));
             EXPECT_EQ(v.ModeListe, kModeAffichage);
             EXPECT_TRUE(Boutons(v.hwnd).empty());
             EXPECT_TRUE(Verrouille());
             Commande(125);
             EXPECT_EQ(f.VueRappels, nullptr);
             EXPECT_FALSE(Verrouille());
             delete[] figure.CommentaireFigure;
             figure.CommentaireFigure = nullptr;
         }},
        {"a figure without comment opens no view and locks nothing",
         [&] {
             // The previous scenario must have left the comment null.
             ASSERT_EQ(figure.CommentaireFigure, nullptr);
             Commande(125);
             EXPECT_EQ(f.VueRappels, nullptr);
             EXPECT_FALSE(Verrouille());
         }},
        {"comments cut into lines",
         [&] {
             // Line breaks: "\r\n" ends a line and an empty line shows as one space; lone "\n" or
             // "\r" also break, but "\n\n" gives no blank line; trailing breaks add nothing; each
             // tab here widens to five spaces, and 250 characters plus ten tabs stop at 255 (250 +
             // 5).
             const std::pair<std::string, std::vector<std::string>> lignes[] = {
                 {"\r\n\r\nA", {" ", " ", "A"}},
                 {"A\r\n\r\nB", {"A", " ", "B"}},
                 {"A\n\nB", {"A", "B"}},
                 {"A\rB", {"A", "B"}},
                 {"A\r\r\r\nB", {"A", " ", " ", "B"}},
                 {"A\r\n\r\n", {"A"}},
                 {"\t\tX", {"          X"}},
                 {std::string(250, 'x') + "\t\t\t\t\t\t\t\t\t\t",
                  {std::string(250, 'x') + std::string(5, ' ')}},
             };
             for (const auto& [texte, attendu] : lignes)
                 EXPECT_EQ(LignesCommentaire(texte.c_str()), attendu) << texte;
         }},
        {"the menu options editor opens once, its fixed codes black and untagged past 178",
         [&] {
             // Command 162 opens the menu options editor; calling OuvreOptionsMenu again must keep
             // the same window rather than open a second.
             Commande(162);
             ASSERT_NE(f.OptionsMenu, nullptr);
             FenetreListeObjets* editeur = f.OptionsMenu;
             const std::uint8_t options[32] = {};
             OuvreOptionsMenu(f.OptionsMenu, &f, "Autre", options);
             ASSERT_EQ(f.OptionsMenu, editeur);
             std::int16_t nombre = 0;
             std::int16_t codes[256] = {};
             // LISTEORDONNEEDESCM gives the number of codes and their order; the editor has one
             // line per code, in that order.
             LISTEORDONNEEDESCM(&nombre, codes);
             ASSERT_EQ(editeur->Lignes.size(), std::size_t(nombre));
             bool noir = false, vert = false;
             for (std::size_t k = 0; k < editeur->Lignes.size(); ++k) {
                 const int code = codes[k];
                 // A code up to 178 is its line's tag; a line for a code above 178 carries tag 0.
                 EXPECT_EQ(editeur->Lignes[k]->Etiquette, code > 178 ? 0 : code) << code;
                 const bool modifiable =
                     editeur->LigneSelectionnable(editeur->Lignes[k]->Etiquette);
                 if (modifiable == vert && (modifiable || noir))
                     continue;
                 // The first of each kind: dark green when it may change, else black.
                 EXPECT_GT(encre(*editeur, k, modifiable ? 0x008000u : 0x000000u), 5) << code;
                 EXPECT_EQ(encre(*editeur, k, modifiable ? 0x000000u : 0x008000u), 0) << code;
                 (modifiable ? vert : noir) = true;
             }
             EXPECT_TRUE(noir && vert);
             SendMessage(editeur->BoiteListe, LB_SETTOPINDEX, 0, 0);
             test::Photographie(*display, "options_menu");
             // Painted again and again, its items leave no font behind.
             const int objets = win16::LiveGdiObjects();
             for (int k = 0; k < 3; ++k) {
                 InvalidateRect(editeur->BoiteListe, nullptr, TRUE);
                 UpdateWindow(editeur->BoiteListe);
             }
             EXPECT_EQ(win16::LiveGdiObjects(), objets);
             CliqueBouton(editeur->hwnd, 2);
             EXPECT_EQ(f.OptionsMenu, nullptr);
         }},
        {"lists go with their figure window",
         [&] {
             // The recall window, the delete list and the options editor are open together when
             // the figure window closes; all three windows must then be gone and no figure active.
             Commande(124);
             Commande(140);
             Commande(162);
             ASSERT_NE(f.VueRappels, nullptr);
             ASSERT_NE(f.ListeObjets, nullptr);
             ASSERT_NE(f.OptionsMenu, nullptr);
             const HWND listes[] = {f.VueRappels->hwnd, f.ListeObjets->hwnd, f.OptionsMenu->hwnd};
             SendMessage(f.hwnd, WM_CLOSE, 0, 0);
             win16::RunUntilIdle();
             EXPECT_EQ(Active(), nullptr);
             for (HWND h : listes)
                 EXPECT_FALSE(IsWindow(h));
         }},
    };
    // The scenarios run one after another on the same figure; running until idle after each lets
    // posted messages finish before the next starts.
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        c.essai();
        win16::RunUntilIdle();
    }
}

} // namespace
} // namespace quelvix

namespace quelvix {
namespace {

// Built objects, a display and a command, given mixed.
const char kFigureGroupes[] = "A point libre\r\n   Objet libre A, param\xE8tres: 1, 1\r\n"
                              "T affichage du texte: Fin\r\n"
                              "k r\xE9"
                              "el libre\r\n   Objet libre k, param\xE8tre: 1\r\n"
                              "C1 (touche F) valeur(s) de k+1 affect\xE9"
                              "e(s) \xE0 k\r\n"
                              "B point libre\r\n   Objet libre B, param\xE8tres: 2, 1\r\n";

// The recall window puts the built objects first, then the displays, then the commands, each under
// its own heading, in figure order within a group.
TEST_F(ListesObjetsCas, TheRecallWindowGroupsBuiltObjectsDisplaysAndCommands) {
    test::SansManques manques;
    FenetreFigure& f = Ouvre(kFigureGroupes);
    const Figure& figure = *f.FigureFenetre;
    Commande(124);
    ASSERT_NE(f.VueRappels, nullptr);
    const auto& lignes = f.VueRappels->Lignes;
    // After the predefined heading and objects 1 to 8: tag, and the heading's text.
    const std::vector<std::pair<int, std::string>> attendu = {
        {0, "----- OBJETS CONSTRUITS -----"},
        {Objet(figure, "A"), ""},
        {Objet(figure, "k"), ""},
        {Objet(figure, "B"), ""},
        {0, "----- AFFICHAGES -----"},
        {Objet(figure, "T"), ""},
        {0, "----- COMMANDES -----"},
        {Objet(figure, "C1"), ""},
    };
    // 9 predefined lines plus 8 expected lines make 17.
    ASSERT_EQ(lignes.size(), 9 + attendu.size());
    for (std::size_t k = 0; k < attendu.size(); ++k) {
        const LigneListe& l = *lignes[9 + k];
        EXPECT_EQ(l.Etiquette, attendu[k].first) << k;
        // Headings carry tag 0 and are compared by text; an object line is only checked to start
        // with a space.
        if (attendu[k].first == 0)
            EXPECT_EQ(l.Texte, attendu[k].second);
        else
            EXPECT_EQ(l.Texte[0], ' ') << k;
    }
}

} // namespace
} // namespace quelvix

namespace quelvix {
namespace {

// A parent that keeps what its lists report to it.
class Destinataire : public cl::Window {
public:
    // A visible 400 by 300 top-level window at (10, 10), with no parent.
    Destinataire() : Window(nullptr, "Destinataire") {
        attr.style = WS_OVERLAPPEDWINDOW | WS_VISIBLE;
        attr.x = 10;
        attr.y = 10;
        attr.w = 400;
        attr.h = 300;
    }
    struct Recu {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        bool operator==(const Recu&) const = default;
    };
    std::vector<Recu> recus;
    // Keeps messages 2028 and 2032 and still passes every message on to the default handling.
    void DefWndProc(cl::Message& m) override {
        if (m.message == 2028 || m.message == 2032)
            recus.push_back({m.message, m.wParam, m.lParam});
        Window::DefWndProc(m);
    }
    // Keeps every WM_COMMAND with its parameters and passes none of them on.
    void DefCommandProc(cl::Message& m) override {
        recus.push_back({WM_COMMAND, m.wParam, m.lParam});
    }
};

// Each case builds a list under a fresh recording parent, performs one gesture, and expects
// exactly one report with the given message, wParam and lParam.
TEST_F(ListesObjetsCas, ListsReportEachButtonAndTheCloseBoxToTheirParent) {
    Ouvre(kFigureListes);
    using R = Destinataire::Recu;
    struct Cas {
        const char* nom;
        int boutons;
        int message_retour;
        bool par_commande;
        std::function<void(FenetreListeObjets&)> geste;
        R attendu;
    };
    // bouton(id) gives a gesture that clicks the button with that id in the list.
    const auto bouton = [&](int id) {
        return [this, id](FenetreListeObjets& l) { CliqueBouton(l.hwnd, id); };
    };
    const auto fermeture = [](FenetreListeObjets& l) {
        SendMessage(l.hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
        win16::RunUntilIdle();
    };
    // lParam's high word holds the id of the button: 1 gives 0x00010000, 2 gives 0x00020000, 53
    // gives 0x00350000. The close box reports as Annuler (id 2) but through MessageRetour, so 2028
    // here rather than 2032. Aide sends WM_COMMAND 224 with the list's MessageRetour in the high
    // word: 140 is 0x8C and 162 is 0xA2.
    const Cas cas[] = {
        {"Ok as a command", 7, 124, true, bouton(1), {WM_COMMAND, 124, 0x00010000}},
        {"Ok as a message", 5, 2028, false, bouton(1), {2028, 0, 0x00010000}},
        {"Annuler as a message", 5, 2032, false, bouton(2), {2032, 0, 0x00020000}},
        {"Annuler as a command", 7, 140, true, bouton(2), {WM_COMMAND, 140, 0x00020000}},
        {"the close box as a message", 5, 2028, false, fermeture, {2028, 0, 0x00020000}},
        {"the close box of a list without buttons",
         0,
         124,
         true,
         fermeture,
         {WM_COMMAND, 124, 0x00020000}},
        {"Copier", 22, 154, true, bouton(53), {WM_COMMAND, 154, 0x00350000}},
        {"Copier as a command even in a list that reports by message",
         22,
         2028,
         false,
         bouton(53),
         {WM_COMMAND, 2028, 0x00350000}},
        {"Aide asks for help on the list's command",
         7,
         140,
         true,
         bouton(55),
         {WM_COMMAND, 224, 0x008C0000}},
        {"Aide of a list that reports by message",
         7,
         162,
         false,
         bouton(55),
         {WM_COMMAND, 224, 0x00A20000}},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        // A new parent for each case, so recus holds only this case's report.
        Destinataire parent;
        ASSERT_TRUE(parent.Create());
        // The list is set up before Create: its return message, how it reports, mode 8 and a
        // 24-pixel button row; one 40-character line is added.
        auto* l = new FenetreListeObjets(&parent, "Liste", c.boutons);
        l->MessageRetour = c.message_retour;
        l->RetourParCommande = c.par_commande;
        l->ModeListe = 8;
        l->HautBoutons = 24;
        ASSERT_TRUE(l->Create());
        l->AjouteTexteListe(std::string(40, 'w'));
        win16::RunUntilIdle();
        c.geste(*l);
        // Exactly one report reaches the parent for each gesture.
        EXPECT_EQ(parent.recus, std::vector<R>{c.attendu});
        // Only the parent closes a list.
        EXPECT_TRUE(IsWindow(l->hwnd));
        delete l;
    }
}

// The row of buttons of the lists that are not a command's choice list, and
// the hidden Annuler of a list without one.
TEST_F(ListesObjetsCas, ButtonRowsOfUsefulRemindersAndOfListsWithoutButtons) {
    // The lists here are built directly on the figure window and destroyed at the end of each
    // iteration.
    FenetreFigure& f = Ouvre(kFigureListes);
    const struct {
        int boutons;
        std::vector<std::pair<int, std::string>> visibles;
    } cas[] = {
        {1, {{1, "Ok"}}},
        {5, {{1, "Ok"}, {2, "Annuler"}}},
        {0, {}},
    };
    for (const auto& c : cas) {
        // Flags 1 show only Ok, 5 show Ok and Annuler, and 0 show no button at all.
        FenetreListeObjets l(&f, "Liste", c.boutons);
        ASSERT_TRUE(l.Create());
        EXPECT_EQ(Boutons(l.hwnd), c.visibles) << c.boutons;
        // An Annuler button always exists, even when the flags do not ask for it.
        HWND annuler = GetDlgItem(l.hwnd, 2);
        ASSERT_NE(annuler, nullptr) << c.boutons;
        EXPECT_EQ(Texte(annuler), "Annuler");
        // It is visible exactly when kBoutonAnnuler is in the flags; Boutons skips it otherwise.
        EXPECT_EQ(IsWindowVisible(annuler) != FALSE, (c.boutons & kBoutonAnnuler) != 0);
        // When Ok is present it is the default push button.
        if (c.boutons & kBoutonOk) {
            EXPECT_TRUE(GetWindowLong(GetDlgItem(l.hwnd, 1), GWL_STYLE) & BS_DEFPUSHBUTTON);
        }
    }
}

// Each comment line is shown in a one-line comment view, checking the text as computed and the
// source text kept.
TEST_F(ListesObjetsCas, TheCommentViewShowsEachLineAsTheFigureComputesIt) {
    test::SansManques manques;
    FenetreFigure& f = Ouvre(kFigureListes);
    Figure& figure = *f.FigureFenetre;
    // Frees the current comment and installs a copy of the text, or leaves the comment null for an
    // empty text.
    auto commente = [&](const std::string& texte) {
        delete[] figure.CommentaireFigure;
        figure.CommentaireFigure = nullptr;
        if (texte.empty())
            return;
        figure.CommentaireFigure = new char[texte.size() + 1];
        std::strcpy(figure.CommentaireFigure, texte.c_str());
    };
    // Shown text, kept source.
    const struct {
        // Lines with val(expression, decimals) show the computed value and keep the source; 1/0
        // shows " *"; uppercase VAL and plain text are shown as written with no source; a leading
        // tab becomes eight spaces in both the text and the source.
        const char* ligne;
        const char* texte;
        const char* source;
        bool variable;
    } cas[] = {
        {"d = val(1+1,0)", "d = 2", "d = val(1+1,0)", true},
        {"x = val(1/0,2)", "x =  *", "x = val(1/0,2)", true},
        {"d = VAL(1+1,0)", "d = VAL(1+1,0)", "", false},
        {"\td = val(1/4,2)", "        d = 0.25", "        d = val(1/4,2)", true},
        {"sans valeur", "sans valeur", "", false},
    };
    for (const auto& c : cas) {
        // Each case opens the view with command 125 and closes it with a second 125.
        commente(c.ligne);
        Commande(125);
        ASSERT_NE(f.VueRappels, nullptr) << c.ligne;
        FenetreListeObjets& v = *f.VueRappels;
        ASSERT_EQ(v.Lignes.size(), 1u) << c.ligne;
        EXPECT_EQ(v.Lignes[0]->Texte, c.texte);
        EXPECT_EQ(v.Lignes[0]->Source, c.source);
        EXPECT_EQ(v.PartiesVariables, c.variable) << c.ligne;
        EXPECT_TRUE(v.EstVueCommentaire);
        // The comment view reports back with 124, even though command 125 opened it.
        EXPECT_EQ(v.MessageRetour, 124);
        Commande(125);
        EXPECT_EQ(f.VueRappels, nullptr);
    }

    // The recall window shares the view's place: command 125 closes it first.
    commente("Bonjour");
    // The recall window and the comment view use the same VueRappels slot.
    Commande(124);
    ASSERT_NE(f.VueRappels, nullptr);
    EXPECT_FALSE(f.VueRappels->EstVueCommentaire);
    // With the recall window open, command 125 only closes it and unlocks the menus; a second 125
    // opens the comment view.
    Commande(125);
    EXPECT_EQ(f.VueRappels, nullptr);
    EXPECT_FALSE(Verrouille());
    Commande(125);
    ASSERT_NE(f.VueRappels, nullptr);
    EXPECT_TRUE(f.VueRappels->EstVueCommentaire);
    EXPECT_TRUE(Verrouille());
    test::Photographie(*display, "vue_commentaire");
    // Command 124 also closes the comment view.
    Commande(124);
    EXPECT_EQ(f.VueRappels, nullptr);
    // Without a comment, command 125 leaves an open recall window alone.
    commente("");
    // With no comment, command 125 leaves the open recall window and the lock as they are.
    Commande(124);
    ASSERT_NE(f.VueRappels, nullptr);
    Commande(125);
    EXPECT_NE(f.VueRappels, nullptr);
    EXPECT_TRUE(Verrouille());
    Commande(124);
}

// Clicks in the menu options editor: its modifiable lines toggle one by one,
// the others never enter the chosen sets.
TEST_F(ListesObjetsCas, TheMenuOptionsEditorTogglesOnlyItsModifiableLines) {
    // Clicks toggle modifiable lines in and out of the chosen sets; a click on a fixed line
    // changes nothing.
    FenetreFigure& f = Ouvre(kFigureListes);
    Commande(162);
    ASSERT_NE(f.OptionsMenu, nullptr);
    FenetreListeObjets& e = *f.OptionsMenu;
    EXPECT_EQ(e.ModeListe, 8);
    std::vector<std::uint16_t> modifiables, fixes;
    // Lines are split by LigneSelectionnable; the test needs at least two modifiable lines and one
    // fixed line.
    for (const auto& l : e.Lignes)
        (e.LigneSelectionnable(l->Etiquette) ? modifiables : fixes).push_back(l->Etiquette);
    ASSERT_GE(modifiables.size(), 2u);
    ASSERT_FALSE(fixes.empty());
    // Click sequence: a gives {a}, b gives {a, b}, a again gives {b}, a fixed line leaves {b}, and
    // b again empties the set.
    const std::uint16_t a = modifiables[0], b = modifiables[1];
    const struct {
        std::uint16_t clic;
        std::vector<std::uint16_t> choisies;
    } cas[] = {
        {a, {a}}, {b, {a, b}}, {a, {b}}, {fixes[0], {b}}, {b, {}},
    };
    for (const auto& c : cas) {
        CliqueLigne(e, c.clic);
        std::bitset<256> attendu;
        for (auto t : c.choisies)
            attendu.set(t);
        EXPECT_EQ(e.EtiquettesChoisies, attendu) << c.clic;
        // The chosen-lines set holds as many lines as there are chosen tags.
        EXPECT_EQ(e.LignesChoisies.count(), c.choisies.size()) << c.clic;
    }
    // Annuler closes the editor and clears OptionsMenu.
    CliqueBouton(e.hwnd, 2);
    EXPECT_EQ(f.OptionsMenu, nullptr);
}

} // namespace
} // namespace quelvix
