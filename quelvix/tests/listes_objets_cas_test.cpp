// The object lists of a figure case by case: every command's choice list with
// its title, buttons and mode; their help; the recall window's legends and
// title; a set with nothing in it; the menus they lock.
#include <algorithm>
#include <string>
#include <vector>

#include "dans_modal.h"
#include "fenetre_principale.h"
#include "outils_fixture.h"
#include "utilitaires.h"
#include "win16/help.h"
#include "win16/module.h"

namespace quelvix {
namespace {

std::string Texte(HWND w) {
    char t[256] = {};
    GetWindowText(w, t, sizeof t);
    return t;
}

class ListesObjetsCas : public test::Outils {
protected:
    // The buttons a list shows, left to right: id and caption.
    std::vector<std::pair<int, std::string>> Boutons(HWND liste) {
        std::vector<std::pair<RECT, HWND>> vus;
        for (HWND c = GetWindow(liste, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
            const int n = GetDlgCtrlID(c);
            if (n == kIdBoiteListe || n == 119 || n == 120 || !IsWindowVisible(c))
                continue;
            RECT b{};
            GetWindowRect(c, &b);
            vus.emplace_back(b, c);
        }
        std::sort(vus.begin(), vus.end(),
                  [](const auto& a, const auto& b) { return a.first.left < b.first.left; });
        std::vector<std::pair<int, std::string>> r;
        int x = 1;
        for (const auto& [b, c] : vus) {
            const int id = GetDlgCtrlID(c);
            POINT o{x, 1};
            ClientToScreen(liste, &o);
            EXPECT_EQ(b.left, o.x) << id;
            EXPECT_EQ(b.top, o.y) << id;
            EXPECT_EQ(b.right - b.left, 60) << id;
            EXPECT_EQ(b.bottom - b.top, 22) << id;
            x += 61;
            r.emplace_back(id, Texte(c));
        }
        return r;
    }
    bool Verrouille() { return Cadre().OutilsGrises.test(124); }
    // Where the list box starts in its window's client area.
    int HautListe(FenetreListe& l) {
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

TEST_F(ListesObjetsCas, EachCommandsChoiceListHasItsTitleButtonsAndMode) {
    test::SansManques manques;
    FenetreFigure& f = Ouvre(kFigureListes);
    struct Cas {
        UINT commande;
        const char* titre;
        int mode;
        std::vector<std::pair<int, std::string>> boutons;
    };
    const std::vector<std::pair<int, std::string>> ok_aide{{1, "Ok"}, {2, "Annuler"}, {55, "Aide"}};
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
    RECT rf{};
    GetWindowRect(f.hwnd, &rf);
    for (const Cas& c : cas) {
        Commande(c.commande);
        ASSERT_NE(f.ListeObjets, nullptr) << c.commande;
        FenetreListeObjets& l = *f.ListeObjets;
        EXPECT_EQ(Texte(l.hwnd), c.titre);
        EXPECT_EQ(l.ModeListe, c.mode) << c.commande;
        EXPECT_EQ(l.MessageRetour, int(c.commande));
        EXPECT_EQ(Boutons(l.hwnd), c.boutons) << c.commande;
        EXPECT_EQ(HautListe(l), 24) << c.commande;
        RECT r{};
        GetWindowRect(l.hwnd, &r);
        EXPECT_EQ(r.left, rf.left + 16) << c.commande;
        EXPECT_EQ(r.top, rf.top + 16) << c.commande;
        EXPECT_TRUE(Verrouille()) << c.commande;
        EXPECT_FALSE(f.FigureFenetre->ChoixObjetsOuvert);
        if (c.commande == 140 || c.commande == 154)
            test::Photographie(*display, "liste_" + std::to_string(c.commande));
        // Help on the command, the list staying.
        CliqueBouton(l.hwnd, 55);
        EXPECT_EQ(win16::HelpTopicShown(), c.commande);
        ASSERT_EQ(f.ListeObjets, &l);
        // Its close box is Annuler: the list goes, the menus come back.
        SendMessage(l.hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
        win16::RunUntilIdle();
        EXPECT_EQ(f.ListeObjets, nullptr) << c.commande;
        EXPECT_FALSE(Verrouille()) << c.commande;
    }
    // Nothing to loop: one red line that cannot be chosen.
    Commande(145);
    ASSERT_NE(f.ListeObjets, nullptr);
    ASSERT_EQ(f.ListeObjets->Lignes.size(), 1u);
    EXPECT_EQ(f.ListeObjets->Lignes[0]->Texte, "----- Pas d'objet concern\xE9 -----");
    EXPECT_EQ(f.ListeObjets->Lignes[0]->Etiquette, 0);
    CliqueLigne(*f.ListeObjets, 0);
    EXPECT_TRUE(f.ListeObjets->LignesChoisies.none());
    test::Photographie(*display, "liste_vide");
}

TEST_F(ListesObjetsCas, TheRecallWindowShowsItsLegendsAboveTheList) {
    test::SansManques manques;
    FenetreFigure& f = Ouvre(kFigureListes);
    Figure& figure = *f.FigureFenetre;
    const int p = Objet(figure, "P"), m = Objet(figure, "M");
    struct Cas {
        bool pilotage_interdit, non_valide;
        int haut;
        std::vector<int> legendes; // control ids, top to bottom
    };
    const Cas cas[] = {
        {false, false, 0, {}},
        {false, true, 16, {120}},
        {true, false, 16, {119}},
        {true, true, 32, {119, 120}},
    };
    // The recall window's title: the figure window's caption, at most 40
    // characters of it.
    const std::string legende = std::string(40, 'n');
    SetWindowText(f.hwnd, (legende + "de trop").c_str());
    for (const Cas& c : cas) {
        auto& drapeaux = figure.ObjetsFigure[std::size_t(p)].Drapeaux;
        drapeaux = std::uint16_t(c.pilotage_interdit ? drapeaux | 8u : drapeaux & ~8u);
        figure.ObjetsFigure[std::size_t(m)].NonValide = c.non_valide;
        Commande(124);
        ASSERT_NE(f.VueRappels, nullptr);
        FenetreListeObjets& l = *f.VueRappels;
        EXPECT_EQ(Texte(l.hwnd), legende + " : Rappel des objets");
        EXPECT_TRUE(Boutons(l.hwnd).empty());
        EXPECT_EQ(HautListe(l), c.haut);
        int y = 0;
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
            if (ligne->Etiquette == p) {
                EXPECT_EQ(ligne->Texte.ends_with(" (*)"), c.pilotage_interdit);
            }
            if (ligne->Etiquette == m) {
                EXPECT_EQ(ligne->Texte.rfind(" xx ", 0) == 0, c.non_valide) << ligne->Texte;
            }
        }
        if (c.legendes.size() == 2)
            test::Photographie(*display, "rappels_legendes");
        Commande(124);
        EXPECT_EQ(f.VueRappels, nullptr);
    }
}

} // namespace
} // namespace quelvix
