// The construction menu built on the real window layer (headless desktop).
#include "construction_menu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/codepage.h"
#include "figure_backup.h"
#include "figure_fixture.h"
#include "interpreter.h"
#include "language_text.h"
#include "host/headless_display.h"
#include "kormila.h"
#include "option_numbers.h"
#include "prototypes.h"
#include "services.h"
#include "style.h"
#include "win16/desktop.h"
#include "win16/user.h"

namespace kormila {
namespace {

class Menu : public testing::Test {
protected:
    void SetUp() override {
        display = std::make_unique<host::HeadlessDisplay>();
        win16::StartDesktop(*display);
    }
    void TearDown() override {
        if (menu)
            DestroyMenu(menu);
        ServicePrototypes() = PrototypesDuLangage();
        f->Prototypes = nullptr;
        win16::StopDesktop();
    }

    void Interdit(const char* numero) {
        std::uint16_t erreur = 0;
        InterditOption(numero, f->OptionsAutorisees, erreur);
        ASSERT_EQ(erreur, 0) << numero;
    }

    // One line per entry: indentation by depth, "-" for a separator, then the
    // item's id, caption and grey (G) and tick (C) marks.
    static void Decrit(HMENU m, int profondeur, std::string& sortie) {
        for (int k = 0; k < GetMenuItemCount(m); ++k) {
            std::string ligne(std::size_t(profondeur) * 2, ' ');
            const UINT etat = GetMenuState(m, UINT(k), MF_BYPOSITION);
            char texte[64] = {};
            GetMenuString(m, UINT(k), texte, sizeof texte, MF_BYPOSITION);
            // A popup's state holds its item count in the high byte.
            if (HMENU sous = GetSubMenu(m, k)) {
                ligne += std::string("[") + texte + "]";
                if (etat & MF_GRAYED & 0xFF)
                    ligne += " G";
                sortie += ligne + "\n";
                Decrit(sous, profondeur + 1, sortie);
                continue;
            } else if (etat & MF_SEPARATOR) {
                ligne += "-";
            } else {
                ligne += std::to_string(GetMenuItemID(m, k)) + " " + texte;
                if (etat & MF_GRAYED)
                    ligne += " G";
                if (etat & MF_CHECKED)
                    ligne += " C";
            }
            sortie += ligne + "\n";
        }
    }
    static void VerifieSeparateurs(HMENU m) {
        const int n = GetMenuItemCount(m);
        bool precedent = true; // a separator may not come first
        for (int k = 0; k < n; ++k) {
            HMENU sous = GetSubMenu(m, k);
            const bool separateur =
                !sous && (GetMenuState(m, UINT(k), MF_BYPOSITION) & MF_SEPARATOR);
            EXPECT_FALSE(separateur && precedent)
                << "separator at the top or after another, item " << k;
            EXPECT_FALSE(separateur && k == n - 1) << "popup ending with a separator";
            precedent = separateur;
            if (sous)
                VerifieSeparateurs(sous);
        }
    }
    std::string Arbre() {
        std::string s;
        Decrit(menu, 0, s);
        return core::to_utf8(core::CodePage::Cp1252, s);
    }
    // The lines of one popup and everything under it.
    std::string Popup(const std::string& arbre, const std::string& titre) {
        const auto debut = arbre.find(titre + "\n");
        if (debut == std::string::npos)
            return {};
        const auto retrait = arbre.rfind('\n', debut) == std::string::npos
                                 ? debut
                                 : debut - arbre.rfind('\n', debut) - 1;
        std::string r;
        std::size_t p = arbre.find('\n', debut) + 1;
        while (p < arbre.size()) {
            const auto fin = arbre.find('\n', p);
            const std::string ligne = arbre.substr(p, fin - p);
            if (ligne.find_first_not_of(' ') <= retrait)
                break;
            r += ligne.substr(retrait + 2) + "\n";
            p = fin + 1;
        }
        return r;
    }

    std::unique_ptr<host::HeadlessDisplay> display;
    test::FigureDeTest f;
    HMENU menu = nullptr;
};

TEST_F(Menu, ForbiddenEntriesLeaveNoEmptyPopupNorStraySeparator) {
    Interdit("2-1-1"); // the free points: their popup goes
    Interdit("2-3-1"); // the first two transformations: no separator at the top
    Interdit("2-3-2");
    Interdit("2-4-9"); // the last two sequences...
    Interdit("2-4-10");
    Interdit("2-4-8"); // ...and the third: the popup ends with an item
    Interdit("6-8");   // the last item of Editer
    Interdit("5-3");   // between "Décadrer" and a separator
    menu = MenuFigure(*f);
    ASSERT_NE(menu, nullptr);
    const std::string arbre = Arbre();

    // Every popup: no separator first, last or twice in a row.
    VerifieSeparateurs(menu);
    EXPECT_TRUE(Popup(arbre, "[&Point]").starts_with("[Point &repéré]\n  9 "));
    EXPECT_EQ(Popup(arbre, "[&Transformation]"), "64 &Translation (vecteur)\n"
                                                 "152 Tra&nslation (point-image)\n"
                                                 "-\n"
                                                 "67 &Rotation (Angle mesuré)\n"
                                                 "68 Rotation (angle &3 points)\n"
                                                 "-\n"
                                                 "69 &Homothétie (centre-rapport)\n"
                                                 "70 H&omothétie (centre-point-image)\n"
                                                 "-\n"
                                                 "72 &Similitude (centre, angle, rapport)\n"
                                                 "73 S&imilitude (centre, point, image)\n"
                                                 "-\n"
                                                 "71 Com&posée de 2 transformations\n");
    EXPECT_EQ(Popup(arbre, "[&Numérique]").substr(Popup(arbre, "[&Numérique]").rfind("-\n")),
              "-\n90 &Fonction numérique\n");
    EXPECT_EQ(Popup(arbre, "[&Editer]"), "171 Copier &image (automatique)\n"
                                         "172 Copier i&mage (copie ajustée)\n"
                                         "154 Copier &rappels sélectionnés\n"
                                         "-\n"
                                         "166 &Editer texte figure\n"
                                         "168 Editer &commentaire\n"
                                         "-\n"
                                         "141 &Annuler\n"
                                         "170 A&nnuler annuler\n");
    EXPECT_TRUE(Popup(arbre, "[&Divers]").starts_with("136 &Style crayon\n137 &Cadrer\n-\n139 &M"));
    EXPECT_EQ(arbre.find("[&Point libre]"), std::string::npos);
    // The menu bar in its order, prototypes absent without a table.
    std::vector<std::string> barre;
    for (int k = 0; k < GetMenuItemCount(menu); ++k) {
        char texte[64] = {};
        GetMenuString(menu, UINT(k), texte, sizeof texte, MF_BYPOSITION);
        barre.push_back(texte);
    }
    EXPECT_EQ(barre, (std::vector<std::string>{"&Cr\xE9"
                                               "er",
                                               "&Piloter", "&Afficher", "&Divers", "&Editer"}));
    EXPECT_EQ(arbre.find("prototype]"), std::string::npos);
}

TEST_F(Menu, TraceModeGreysAndTicks) {
    f->TraceActive = true;
    f->HorlogeActive = true;
    f->TraitsEpais = true;
    menu = MenuFigure(*f);
    ASSERT_NE(menu, nullptr);
    const std::string arbre = Arbre();
    const std::set<int> grises = {
        129 - 129 + 130, 131, 133, 134, 135, 141, 154, 166, 168, 170, 180, 183};
    Ensemble attendu;
    for (int c : grises)
        attendu.set(std::size_t(c));
    EXPECT_EQ(f->CommandesGrisees, attendu);
    EXPECT_NE(arbre.find("[&Créer] G\n"), std::string::npos);
    EXPECT_NE(arbre.find("[&Divers] G\n"), std::string::npos);
    EXPECT_NE(arbre.find("129 Mode &trace (bascule) C\n"), std::string::npos);
    EXPECT_NE(arbre.find("130 Mode trace à la &demande (bascule) G\n"), std::string::npos);
    EXPECT_NE(arbre.find("131 &Sélection trace G\n"), std::string::npos);
    EXPECT_NE(arbre.find("147 &Temps actif C\n"), std::string::npos);
    EXPECT_NE(arbre.find("165 Traits é&pais C\n"), std::string::npos);
    EXPECT_NE(arbre.find("126 &Noms des points affichés (F4) C\n"), std::string::npos);
    // Roxy hidden after a reset: not ticked.
    EXPECT_NE(arbre.find("128 Repère R&oxy affiché (F6)\n"), std::string::npos);
    EXPECT_NE(arbre.find("124 &Rappels (F2)\n"), std::string::npos);

    DestroyMenu(menu);
    f->TraceActive = false;
    menu = MenuFigure(*f);
    EXPECT_TRUE(f->CommandesGrisees.none());
    EXPECT_EQ(Arbre().find(" G\n"), std::string::npos);
}

TEST_F(Menu, NothingAllowedGivesNoMenu) {
    f->OptionsAutorisees.reset();
    f->CommandesGrisees.set(3);
    EXPECT_EQ(HMENUFIG(&*f), nullptr);
    EXPECT_TRUE(f->CommandesGrisees.none());
    f->OptionsAutorisees.set(141); // one edit command: the Editer menu alone
    menu = MenuFigure(*f);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(Arbre(), "[&Editer]\n  141 &Annuler\n");
}

TEST_F(Menu, PrototypesHaveTheirSubmenuBetweenSeparators) {
    static int table;
    f->Prototypes = reinterpret_cast<TablePrototypes*>(&table);
    ServicePrototypes().DecritPrototype = [](const Figure&, std::uint8_t k,
                                             DescriptionPrototype& p) {
        if (k != 1 && k != 3)
            return false;
        p.Titre = k == 1 ? "Milieu" : std::string(50, 'x');
        return true;
    };
    menu = MenuFigure(*f);
    const std::string creer = Popup(Arbre(), "[&Créer]");
    const std::string attendu = "[&Demi-plan]\n"
                                "  117 défini par &droite-point\n"
                                "  118 défini par &inéquation\n"
                                "-\n"
                                "[&Objet selon prototype]\n"
                                "  1001 Milieu\n"
                                "  1003 " +
                                std::string(45, 'x') +
                                "\n"
                                "-\n"
                                "91 &Cadre\n";
    EXPECT_NE(creer.find(attendu), std::string::npos) << creer;
}

TEST_F(Menu, PrototypesReadFromAFigureTextFillTheSubmenu) {
    ServicePrototypes() = PrototypesDuLangage();
    LieDonneesPrototypes();
    const std::string texte = test::Cp(
        "Début de [Milieu de deux points]\r\nA point donné\r\nB point donné\r\n"
        "I milieu du segment [AB]\r\nDescription de l'interface\r\nI milieu de A et B\r\n"
        "A\r\nB\r\nI\r\nFin de [Milieu de deux points]\r\n");
    ASSERT_EQ(ExecuteTexteFigure(*f, texte, 1), 0);
    menu = MenuFigure(*f);
    const std::string creer = Popup(Arbre(), "[&Créer]");
    EXPECT_NE(creer.find("[&Objet selon prototype]\n  1001 Milieu de deux points\n-\n"),
              std::string::npos)
        << creer;
    LiberePrototypes(*f);
    LibereTexteFigure(f->CommentaireFigure);
}

TEST(OptionsMenu, OrderedCodesAndTheMenuEditorsLines) {
    std::int16_t nombre = 0;
    std::int16_t codes[250] = {};
    LISTEORDONNEEDESCM(&nombre, codes);
    ASSERT_GT(nombre, 200);
    EXPECT_EQ(std::vector<int>(codes, codes + 6), (std::vector<int>{180, 184, 188, 1, 2, 3}));
    // Depth first: "2-1-9-13" (177) before "2-2" (185), "2-9" (91) before "2-10" (204).
    auto position = [&](int code) { return std::find(codes, codes + nombre, code) - codes; };
    EXPECT_LT(position(177), position(185));
    EXPECT_LT(position(91), position(204));
    EXPECT_LT(position(204), position(203));
    EXPECT_EQ(codes[nombre - 1], 169);

    std::uint8_t options[32];
    std::memset(options, 0, sizeof options);
    unsigned char s[256];
    CHAINEPOURMODIFIEMENU(s, options, 180);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(s + 1), s[0]), "     2 Cr\xE9"
                                                                 "er");
    CHAINEPOURMODIFIEMENU(s, options, 1);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(s + 1), s[0]), "NON  2-1-1-1 dans le plan");
    options[0] = 0x02; // code 1 allowed
    CHAINEPOURMODIFIEMENU(s, options, 1);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(s + 1), s[0]), "     2-1-1-1 dans le plan");
}

TEST(OptionsMenu, ForbiddenListNamesAWhollyForbiddenSubmenuOnce) {
    Ensemble a;
    a.set();
    std::uint16_t erreur = 0;
    InterditOption("2-1-1", a, erreur);
    InterditOption("6-8", a, erreur);
    InterditOption("2-2-6-1", a, erreur);
    EXPECT_EQ(ListeOptionsInterdites(a), (std::vector<std::uint8_t>{188, 58, 169}));
    a.reset();
    EXPECT_EQ(ListeOptionsInterdites(a), (std::vector<std::uint8_t>{180, 181, 182, 183, 179}));
}

} // namespace
} // namespace kormila
