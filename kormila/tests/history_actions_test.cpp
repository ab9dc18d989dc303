#include "history_actions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "accessors.h"
#include "language_fixture.h"
#include "option_numbers.h"
#include "style.h"

namespace kormila {
namespace {

struct Message {
    std::string quoi;
    UINT message;
    WPARAM wParam;
};

std::vector<Message>& Messages() {
    static std::vector<Message> messages;
    return messages;
}

int repeints = 0;

class Historiques : public test::TexteFigure {
protected:
    void SetUp() override {
        TexteFigure::SetUp();
        Historique() = HistoriqueDuLangage();
        Messages().clear();
        repeints = 0;
        Fenetres().PostMessage = [](HWND, UINT m, WPARAM w, LPARAM) -> BOOL {
            Messages().push_back({"Post", m, w});
            return TRUE;
        };
        Fenetres().SendMessage = [](HWND, UINT m, WPARAM w, LPARAM) -> LRESULT {
            Messages().push_back({"Send", m, w});
            return 0;
        };
        Fenetres().SetTimer = [](HWND, UINT id, UINT) -> UINT {
            Messages().push_back({"SetTimer", id, 0});
            return id;
        };
        Fenetres().KillTimer = [](HWND, UINT id) -> BOOL {
            Messages().push_back({"KillTimer", id, 0});
            return TRUE;
        };
        Vue().RedessineEnsemble = [](Figure&, const Ensemble&) { ++repeints; };
        f->FenetreHote = reinterpret_cast<HWND>(0x53);
        ASSERT_EQ(Execute({"A point libre", "B point libre", "k réel libre",
                           "Objet libre k, paramètre: 1",
                           "C1 (touche F) valeur(s) de k+1 affectée(s) à k",
                           "C2 (touche G) valeur(s) de 2*k affectée(s) à k",
                           "Objets libres bloqués: A", "Objets protégés: B"}),
                  0);
    }
    Real6 K() { return ValeurObjet1(*f, Objet("k")); }
    bool Drapeau(std::string_view nom, std::uint16_t masque) {
        return (Entree(nom).Drapeaux & masque) != 0;
    }
};

TEST_F(Historiques, WhileAFileIsReadOnlyUnblockingActs) {
    ExecutionImmediate = false;
    EXPECT_EQ(Execute({"Supprimer A", "Débloquer A", "Déprotéger B"}), 0);
    EXPECT_NE(Objet("A"), 0);
    EXPECT_FALSE(Drapeau("A", kDrapeauBloque));
    EXPECT_TRUE(Drapeau("B", kDrapeauProtege));
    ExecutionImmediate = true;
}

TEST_F(Historiques, DeleteRenameProtectAccess) {
    EXPECT_EQ(Ligne("Supprimer Z9"), 0); // unknown names: ignored, no message
    EXPECT_TRUE(Boites().empty());
    EXPECT_EQ(Ligne("Déprotéger B"), 0);
    EXPECT_FALSE(Drapeau("B", kDrapeauProtege));
    ASSERT_EQ(Ligne("Objets d'accès interdit: B"), 0);
    EXPECT_EQ(Ligne("Autoriser accès à B"), 0);
    EXPECT_FALSE(Drapeau("B", kDrapeauAccesInterdit));
    EXPECT_EQ(Ligne("Renommer B: E"), 0);
    EXPECT_EQ(Objet("B"), 0);
    ASSERT_NE(Objet("E"), 0);
    EXPECT_EQ(Ligne("Supprimer E"), 0);
    EXPECT_EQ(Objet("E"), 0);
    // Unblocking refuses an object that is not free.
    ASSERT_EQ(Ligne("I milieu du segment [AA]"), 0);
    EXPECT_EQ(Ligne("Autoriser piloter I"), 588);
}

TEST_F(Historiques, CommandsRunNTimesInListOrder) {
    EXPECT_EQ(Ligne("Exécuter 2 fois les commandes C1, C2"), 0);
    EXPECT_DOUBLE_EQ(K(), 10); // 1 -> 2 -> 4 -> 5 -> 10
    EXPECT_EQ(Ligne("Exécuter 3 fois la ou les commandes associées à la touche F"), 0);
    EXPECT_DOUBLE_EQ(K(), 13);
    for (const char* n : {"0", "1.5", "32001"}) {
        Boites().clear();
        EXPECT_EQ(Ligne("Exécuter " + std::string(n) + " fois les commandes C1"), 517) << n;
        ASSERT_FALSE(Boites().empty());
        EXPECT_NE(Boites()[0].texte.find(n), std::string::npos) << Boites()[0].texte;
    }
    EXPECT_EQ(Ligne("Exécuter 1 fois les commandes A"), 580);
    EXPECT_EQ(Ligne("Exécuter 1 fois la ou les commandes associées à la touche F1"), 581);
    EXPECT_DOUBLE_EQ(K(), 13);
    // The start-up form waits while a file is read.
    ExecutionImmediate = false;
    EXPECT_EQ(Execute({"Démarrer en exécutant 2 fois les commandes C1"}), 0);
    EXPECT_DOUBLE_EQ(K(), 13);
    ExecutionImmediate = true;
}

// A count within 1e-6 of a whole number is that number.
TEST_F(Historiques, RepetitionCountsAreWholeWithinTheTolerance) {
    struct Cas {
        const char* fois;
        std::uint16_t resultat;
        Real6 k; // k after the line, from 1
    };
    const Cas cas[] = {
        {"2.0000005", 0, 3},
        {"1.9999995", 0, 3},
        {"2.000002", 517, 1},
    };
    for (const auto& c : cas) {
        ASSERT_EQ(Ligne("Objet libre k, paramètre: 1"), 0);
        EXPECT_EQ(Ligne("Exécuter " + std::string(c.fois) + " fois les commandes C1"), c.resultat)
            << c.fois;
        EXPECT_DOUBLE_EQ(K(), c.k) << c.fois;
    }
    EXPECT_EQ(Ligne("Gommer k"), 603); // not drawable
}

TEST_F(Historiques, DrawAndEraseRepaintOnlyOnAChange) {
    EXPECT_EQ(ExecuteLigneFigure(*f, test::Cp("Gommer A"), 1, true), 0);
    EXPECT_FALSE(EstDessine(Entree("A").StyleObjet));
    EXPECT_EQ(repeints, 1);
    EXPECT_EQ(ExecuteLigneFigure(*f, test::Cp("Gommer A"), 1, true), 0);
    EXPECT_EQ(repeints, 1);
    EXPECT_EQ(ExecuteLigneFigure(*f, test::Cp("Dessiner A, B"), 1, true), 0);
    EXPECT_TRUE(EstDessine(Entree("A").StyleObjet));
    EXPECT_EQ(repeints, 2);
}

TEST_F(Historiques, ModesTellTheHostOnlyWhenTheyChange) {
    EXPECT_EQ(Ligne("Sortir du mode Trace"), 0);
    EXPECT_EQ(Ligne("Temps inactif"), 0);
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(Ligne("Temps actif"), 0);
    EXPECT_EQ(Ligne("Temps actif"), 0);
    EXPECT_TRUE(f->HorlogeActive);
    EXPECT_EQ(Ligne("Temps inactif"), 0);
    ASSERT_EQ(Messages().size(), 4u);
    EXPECT_EQ(Messages()[0].quoi, "SetTimer");
    EXPECT_EQ(Messages()[0].message, 271u);
    EXPECT_EQ(Messages()[1].wParam, 147u);
    EXPECT_EQ(Messages()[2].quoi, "KillTimer");
    Messages().clear();
    EXPECT_EQ(Ligne("Historique"), 0);
    EXPECT_EQ(Ligne("Importation inactive"), 0); // import already off
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].wParam, 142u);
    f->ExportationAutorisee = false;
    EXPECT_EQ(Ligne("Exportation autorisée"), 0);
    EXPECT_TRUE(f->ExportationAutorisee);
}

TEST_F(Historiques, OptionsAreAllowedUntilABadNumber) {
    Ensemble options;
    std::uint16_t erreur = 0;
    InterditOption("2-1-1", f->OptionsAutorisees, erreur);
    InterditOption("5-9", f->OptionsAutorisees, erreur);
    ASSERT_FALSE(f->OptionsAutorisees.test(1));
    EXPECT_EQ(Ligne("Autoriser les options : 2-1-1 , 7, 5-9"), 611);
    EXPECT_TRUE(f->OptionsAutorisees.test(1));
    EXPECT_TRUE(f->OptionsAutorisees.test(112));
    EXPECT_FALSE(f->OptionsAutorisees.test(155));
    ASSERT_FALSE(Boites().empty());
    EXPECT_NE(Boites().back().texte.find('7'), std::string::npos);
    (void)options;
}

} // namespace
} // namespace kormila
