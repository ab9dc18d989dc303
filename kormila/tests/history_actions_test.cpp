#include "history_actions.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "accessors.h"
#include "kormila.h"
#include "language_fixture.h"
#include "option_numbers.h"
#include "style.h"

namespace kormila {
namespace {

// One recorded call: quoi names the service, message holds the window message or the timer id, and
// wParam is 0 for timer calls.
struct Message {
    std::string quoi;
    UINT message;
    WPARAM wParam;
};

// The replacement lambdas capture nothing, so they reach the log through this function; it
// outlives each test, which is why SetUp clears it.
std::vector<Message>& Messages() {
    static std::vector<Message> messages;
    return messages;
}

// Counts RedessineEnsemble calls, the repaint used by drawing and erasing; reset in SetUp.
int repeints = 0;

class Historiques : public test::TexteFigure {
protected:
    // The base SetUp must run first so that f exists; the services are replaced before any line
    // runs, so every message from the tests is recorded.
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
        // Any non-null handle makes the code treat the figure as having a window; the recording
        // lambdas never use the HWND.
        f->FenetreHote = reinterpret_cast<HWND>(0x53);
        // Blocking A and protecting B here gives the unblocking and unprotecting lines something
        // to clear.
        ASSERT_EQ(Execute({"A point libre", "B point libre", "k réel libre",
                           "Objet libre k, paramètre: 1",
                           "C1 (touche F) valeur(s) de k+1 affectée(s) à k",
                           "C2 (touche G) valeur(s) de 2*k affectée(s) à k",
                           "Objets libres bloqués: A", "Objets protégés: B"}),
                  0);
    }
    // Value of k, which starts at 1 and moves by C1 (+1) and C2 (×2).
    Real6 K() { return ValeurObjet1(*f, Objet("k")); }
    // True when any bit of masque is set in the object's flags.
    bool Drapeau(std::string_view nom, std::uint16_t masque) {
        return (Entree(nom).Drapeaux & masque) != 0;
    }
};

// With ExecutionImmediate false, each line returns 0, but only the unblocking takes effect: A
// stays, B keeps its name and protection, k stays 1, and nothing is sent or deferred.
TEST_F(Historiques, WhileAFileIsReadOnlyUnblockingActs) {
    ExecutionImmediate = false;
    EXPECT_EQ(Execute({"Supprimer A", "Débloquer A", "Déprotéger B", "Renommer B: E", "Mode trace",
                       "Temps actif", "Historique", "Exécuter 2 fois les commandes C1"}),
              0);
    EXPECT_NE(Objet("A"), 0);
    EXPECT_FALSE(Drapeau("A", kDrapeauBloque));
    EXPECT_TRUE(Drapeau("B", kDrapeauProtege));
    EXPECT_EQ(Objet("E"), 0);
    EXPECT_DOUBLE_EQ(K(), 1);
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(f->ParagrapheDiffere, nullptr);
    // Allowing piloting is no history action either.
    f->ObjetsFigure[std::size_t(Objet("A"))].Drapeaux |= kDrapeauBloque;
    EXPECT_EQ(Execute({"Autoriser piloter A"}), 0);
    EXPECT_FALSE(Drapeau("A", kDrapeauBloque));
    // ExecutionImmediate is global, so it is set back for the tests that follow.
    ExecutionImmediate = true;
}

// Unknown names are ignored quietly, while each known-name action takes effect at once.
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
    // Key F runs C1 three times: 10 -> 11 -> 12 -> 13.
    EXPECT_EQ(Ligne("Exécuter 3 fois la ou les commandes associées à la touche F"), 0);
    EXPECT_DOUBLE_EQ(K(), 13);
    // Zero, a non-whole count and one past the 32000 accepted below are each refused with 517, and
    // the box quotes the count as written.
    for (const char* n : {"0", "1.5", "32001"}) {
        Boites().clear();
        EXPECT_EQ(Ligne("Exécuter " + std::string(n) + " fois les commandes C1"), 517) << n;
        ASSERT_FALSE(Boites().empty());
        EXPECT_NE(Boites()[0].texte.find(n), std::string::npos) << Boites()[0].texte;
    }
    // A is not a command (580) and no command is bound to F1 (581); neither line changes k.
    EXPECT_EQ(Ligne("Exécuter 1 fois les commandes A"), 580);
    EXPECT_EQ(Ligne("Exécuter 1 fois la ou les commandes associées à la touche F1"), 581);
    EXPECT_DOUBLE_EQ(K(), 13);
    // The start-up form waits while a file is read, and runs with the
    // paragraph once the window is shown.
    ExecutionImmediate = false;
    EXPECT_EQ(Execute({"Démarrer en exécutant 2 fois les commandes C1"}), 0);
    EXPECT_DOUBLE_EQ(K(), 13);
    ExecutionImmediate = true;
    // The deferred run needs the waiting figure; it runs C1 twice, 13 -> 14 -> 15.
    FigureEnAttente = &*f;
    EXPECT_EQ(EXECUTEPARAGRAPHEAEXECUTIONDIFFEREE(), 0);
    EXPECT_DOUBLE_EQ(K(), 15);
    // Its count is checked as the file is read: a bad one stops the text there.
    ExecutionImmediate = false;
    Boites().clear();
    // Even with ExecutionImmediate false, the zero count is refused as the line is read: the error
    // box comes first, then the offending line, and k stays 15.
    EXPECT_EQ(Execute({"D point libre", "Démarrer en exécutant 0 fois les commandes C1"}), 2);
    ExecutionImmediate = true;
    ASSERT_EQ(Boites().size(), 2u);
    EXPECT_EQ(Boites()[0].texte, test::Cp("Donnée incorrecte: 0"));
    EXPECT_EQ(Boites()[1].texte, test::Cp("Démarrer en exécutant 0 fois les commandes C1"));
    EXPECT_DOUBLE_EQ(K(), 15);
}

// A count within 1e-6 of a whole number is that number.
TEST_F(Historiques, RepetitionCountsAreWholeWithinTheTolerance) {
    // One count as written, the result expected, and k afterwards.
    struct Cas {
        const char* fois;
        std::uint16_t resultat;
        Real6 k; // k after the line, from 1
    };
    // 2.0000005 and 1.9999995 lie within 1e-6 of 2, so C1 runs twice (1 -> 3); 2.000002 lies 2e-6
    // away, so it gives 517 and k stays 1.
    const Cas cas[] = {
        {"2.0000005", 0, 3},
        {"1.9999995", 0, 3},
        {"2.000002", 517, 1},
    };
    for (const auto& c : cas) {
        // Each case starts again from k = 1.
        ASSERT_EQ(Ligne("Objet libre k, paramètre: 1"), 0);
        EXPECT_EQ(Ligne("Exécuter " + std::string(c.fois) + " fois les commandes C1"), c.resultat)
            << c.fois;
        EXPECT_DOUBLE_EQ(K(), c.k) << c.fois;
    }
    EXPECT_EQ(Ligne("Gommer k"), 603); // not drawable
}

// The last argument allows a repaint; the first erasing of A changes its style and repaints once.
TEST_F(Historiques, DrawAndEraseRepaintOnlyOnAChange) {
    EXPECT_EQ(ExecuteLigneFigure(*f, test::Cp("Gommer A"), 1, true), 0);
    EXPECT_FALSE(EstDessine(Entree("A").StyleObjet));
    EXPECT_EQ(repeints, 1);
    // A is already erased, so nothing changes and the count stays 1.
    EXPECT_EQ(ExecuteLigneFigure(*f, test::Cp("Gommer A"), 1, true), 0);
    EXPECT_EQ(repeints, 1);
    // A is drawn again, and that one change costs a single repaint, so the count becomes 2.
    EXPECT_EQ(ExecuteLigneFigure(*f, test::Cp("Dessiner A, B"), 1, true), 0);
    EXPECT_TRUE(EstDessine(Entree("A").StyleObjet));
    EXPECT_EQ(repeints, 2);
}

// Leaving the trace mode and stopping the clock while both are off send nothing; only real changes
// reach the host.
TEST_F(Historiques, ModesTellTheHostOnlyWhenTheyChange) {
    EXPECT_EQ(Ligne("Sortir du mode Trace"), 0);
    EXPECT_EQ(Ligne("Temps inactif"), 0);
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(Ligne("Temps actif"), 0);
    EXPECT_EQ(Ligne("Temps actif"), 0);
    EXPECT_TRUE(f->HorlogeActive);
    EXPECT_EQ(Ligne("Temps inactif"), 0);
    // Two entries come from the first Temps actif (the timer and then a message), none from the
    // repeat, and two from Temps inactif (the timer killed and then a message).
    ASSERT_EQ(Messages().size(), 4u);
    EXPECT_EQ(Messages()[0].quoi, "SetTimer");
    EXPECT_EQ(Messages()[0].message, 271u);
    EXPECT_EQ(Messages()[1].wParam, 147u);
    EXPECT_EQ(Messages()[2].quoi, "KillTimer");
    Messages().clear();
    // Historique sends one message; import is already off, so Importation inactive adds none.
    EXPECT_EQ(Ligne("Historique"), 0);
    EXPECT_EQ(Ligne("Importation inactive"), 0); // import already off
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].wParam, 142u);
    // The flag is cleared directly, so the line is seen to set it again.
    f->ExportationAutorisee = false;
    EXPECT_EQ(Ligne("Exportation autorisée"), 0);
    EXPECT_TRUE(f->ExportationAutorisee);
}

// The options are first forbidden; the list is then read in order until the bad number 7.
TEST_F(Historiques, OptionsAreAllowedUntilABadNumber) {
    Ensemble options;
    std::uint16_t erreur = 0;
    InterditOption("2-1-1", f->OptionsAutorisees, erreur);
    InterditOption("5-9", f->OptionsAutorisees, erreur);
    ASSERT_FALSE(f->OptionsAutorisees.test(1));
    // 611 stops the list at 7: options named before it are allowed again, those after it stay
    // forbidden, and the box quotes the 7.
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

namespace kormila {
namespace {

// Counts RedessineBrutal calls, the full repaint used by deletion, renaming and the display of
// names.
int peintures = 0;

// Object number for a name, written through test::Cp as the figure's own names are.
int Nom(const Figure& f, std::string_view nom) {
    return ObjetDeNom(f, test::Cp(nom));
}

// Each line on a fresh figure with a window: free points A and B, I their
// midpoint, k a variable, commands C1 and C2 changing k.
class ActionsParLigne : public Historiques {
protected:
    // The trace hooks only set the figure's flags, so a case can read which mode was entered.
    void SetUp() override {
        Historiques::SetUp();
        peintures = 0;
        Vue().RedessineBrutal = [](Figure&) { ++peintures; };
        Vue().ModeTrace = [](Figure& f) { f.TraceActive = true; };
        Vue().ModeTraceALaDemande = [](Figure& f) { f.TraceDemandeActive = true; };
        Vue().SortModeTrace = [](Figure& f) { f.TraceActive = f.TraceDemandeActive = false; };
    }
    void Reinitialise() {
        InitialiseFigure(*f);
        f->FenetreHote = reinterpret_cast<HWND>(0x53);
        ASSERT_EQ(Execute({"A point libre", "B point libre", "I milieu du segment [AB]",
                           "k réel libre", "Objet libre k, paramètre: 1",
                           "C1 (touche F) valeur(s) de k+1 affectée(s) à k",
                           "C2 (touche G) valeur(s) de 2*k affectée(s) à k"}),
                  0);
        Messages().clear();
        Boites().clear();
        // Setup lines may send messages or repaint, so the counts are zeroed after them.
        repeints = peintures = 0;
    }

public:
    // The error's own box, then the line under "Phrase incorrecte.".
    void Montre() {
        ASSERT_EQ(Boites().size(), 2u);
        EXPECT_EQ(Boites()[0].legende, "ERREUR");
        EXPECT_EQ(Boites()[1].legende, "Phrase incorrecte.");
    }
    // Flattens the log into "kind message wParam;" entries; an empty log gives "".
    std::string Journal() {
        std::string s;
        for (const auto& m : Messages())
            s += m.quoi + " " + std::to_string(m.message) + " " + std::to_string(m.wParam) + ";";
        return s;
    }

protected:
    test::GardeServices<ServicesVue> vue{Vue()};

public:
    // For the checks of the table.
    using Historiques::Drapeau;
    using Historiques::K;
    using TexteFigure::Boites;
    using TexteFigure::Entree;
    using TexteFigure::Objet;
};

// avant runs through Ligne before the counters are zeroed; prepare edits figure fields directly;
// redessiner is passed as the line's repaint flag.
struct CasAction {
    const char* quoi;
    std::vector<std::string> avant; // lines run first, at once
    const char* ligne;
    std::uint16_t resultat;
    std::function<void(Figure&)> prepare;
    std::function<void(ActionsParLigne&, Figure&)> verifie;
    bool redessiner = false;
};

// Each case is traced by its description, so a failure names the case.
TEST_F(ActionsParLigne, EachActionCaseByCase) {
    auto& t = *this;
    const CasAction cas[] = {
        {"deletion takes the dependents along and repaints",
         {},
         "Supprimer A",
         0,
         nullptr,
         [](ActionsParLigne& t, Figure&) {
             // Deleting A also removes I, built on A, while B stays; with a repaint allowed, there
             // is one full repaint.
             EXPECT_EQ(t.Objet("A"), 0);
             EXPECT_EQ(t.Objet("I"), 0);
             EXPECT_NE(t.Objet("B"), 0);
             EXPECT_EQ(peintures, 1);
         },
         true},
        {"deletion without a repaint",
         {},
         "Supprimer A, B",
         0,
         nullptr,
         [](ActionsParLigne& t, Figure&) {
             // With redessiner false, deletion does not repaint.
             EXPECT_EQ(t.Objet("A"), 0);
             EXPECT_EQ(t.Objet("B"), 0);
             EXPECT_EQ(peintures, 0);
         }},
        {"a set with an unknown name deletes nothing and says nothing",
         {},
         "Supprimer A, Q",
         0,
         nullptr,
         [](ActionsParLigne& t, Figure&) {
             // One unknown name makes the whole set ignored: A survives and no box appears.
             EXPECT_NE(t.Objet("A"), 0);
             EXPECT_TRUE(t.Boites().empty());
         }},
        {"access to an unknown name is shown",
         {},
         "Autoriser accès à Q",
         521,
         nullptr,
         [](ActionsParLigne& t, Figure&) { t.Montre(); }},
        {"unprotecting clears the protection except redefinition too",
         {"Objets protégés: A"},
         "Déprotéger A, B",
         0,
         [](Figure& f) { f.ObjetsFigure[std::size_t(Nom(f, "A"))].Drapeaux |= 64; },
         [](ActionsParLigne& t, Figure&) {
             EXPECT_FALSE(t.Drapeau("B", kDrapeauProtege));
             // Unprotecting A clears both the protected flag and the redefinition flag; B was not
             // protected and stays so.
             EXPECT_EQ(t.Entree("A").Drapeaux & (kDrapeauProtege | kDrapeauSaufRedefinition), 0);
         }},
        {"renaming repaints",
         {},
         "Renommer A: Z",
         0,
         nullptr,
         [](ActionsParLigne& t, Figure&) {
             EXPECT_NE(t.Objet("Z"), 0);
             EXPECT_EQ(peintures, 1);
         },
         true},
        {"renaming lists of different lengths",
         {},
         "Renommer A B: Z",
         586,
         nullptr,
         [](ActionsParLigne& t, Figure&) {
             // 586: one name against two; nothing is renamed, and nothing is repainted even though
             // a repaint was allowed.
             EXPECT_NE(t.Objet("A"), 0);
             EXPECT_EQ(t.Objet("Z"), 0);
             EXPECT_EQ(peintures, 0);
         },
         true},
        {"a variable assigned",
         {},
         "Affecter la variable numérique k, valeur: 3",
         0,
         nullptr,
         [](ActionsParLigne& t, Figure& f) { EXPECT_EQ(ValeurObjet1(f, t.Objet("k")), 3); }},
        {"a point is no variable",
         {},
         "Affecter la variable numérique I, valeur: 3",
         580,
         nullptr,
         [](ActionsParLigne& t, Figure&) { t.Montre(); }},
        {"a free point put on another",
         {"Objet libre B, paramètres: 2, 5"},
         "Affecter le point libre A, valeur: B",
         0,
         nullptr,
         [](ActionsParLigne& t, Figure& f) {
             // A takes the coordinates of B, set to (2, 5) just before.
             EXPECT_NEAR(ValeurObjet1(f, t.Objet("A")), 2, 1e-9);
             EXPECT_NEAR(ValeurObjet2(f, t.Objet("A")), 5, 1e-9);
         }},
        {"a free point by its coordinates, x then y",
         {},
         "Affecter le point libre A, coordonnées: (2,3) dans le repère Roxy",
         0,
         nullptr,
         [](ActionsParLigne& t, Figure& f) {
             EXPECT_NEAR(ValeurObjet1(f, t.Objet("A")), 2, 1e-9);
             EXPECT_NEAR(ValeurObjet2(f, t.Objet("A")), 3, 1e-9);
         }},
        {"coordinates in an unknown frame",
         {},
         "Affecter le point libre A, coordonnées: (2,3) dans le repère R9",
         521,
         nullptr,
         [](ActionsParLigne& t, Figure&) { t.Montre(); }},
        {"the history is asked of the window",
         {},
         "Historique",
         0,
         nullptr,
         [](ActionsParLigne& t, Figure&) { EXPECT_EQ(t.Journal(), "Send 273 142;"); }},
        {"no window, no history",
         {},
         "Historique",
         0,
         [](Figure& f) { f.FenetreHote = nullptr; },
         [](ActionsParLigne& t, Figure&) { EXPECT_EQ(t.Journal(), ""); }},
        {"unblocking stops at an object that is not free",
         {"Objets libres bloqués: A, B"},
         "Débloquer A, I, B",
         588,
         nullptr,
         [](ActionsParLigne& t, Figure&) {
             EXPECT_FALSE(t.Drapeau("A", kDrapeauBloque));
             EXPECT_TRUE(t.Drapeau("B", kDrapeauBloque));
             t.Montre();
             EXPECT_NE(t.Boites()[0].texte.find("I n'est pas libre"), std::string::npos);
         }},
        {"unblocking the piloted object lets it go",
         {"Objets libres bloqués: A"},
         "Autoriser piloter A",
         0,
         [](Figure& f) { f.ObjetPilote = std::uint8_t(Nom(f, "A")); },
         [](ActionsParLigne& t, Figure& f) {
             EXPECT_FALSE(t.Drapeau("A", kDrapeauBloque));
             // Unblocking the piloted object also sets ObjetPilote back to 0.
             EXPECT_EQ(f.ObjetPilote, 0);
         }},
        {"unblocking an unknown name",
         {},
         "Débloquer Q",
         521,
         nullptr,
         [](ActionsParLigne& t, Figure&) { t.Montre(); }},
        {"leaving the trace mode",
         {},
         "Sortir du mode Trace",
         0,
         [](Figure& f) { f.TraceActive = true; },
         [](ActionsParLigne& t, Figure& f) {
             EXPECT_FALSE(f.TraceActive);
             EXPECT_EQ(t.Journal(), "Post 273 129;");
         }},
        {"leaving the trace on demand",
         {},
         "Sortir du mode Trace",
         0,
         [](Figure& f) { f.TraceDemandeActive = true; },
         [](ActionsParLigne& t, Figure& f) {
             EXPECT_FALSE(f.TraceDemandeActive);
             EXPECT_EQ(t.Journal(), "Post 273 129;");
         }},
        {"the trace mode starts even when on",
         {},
         "Mode trace",
         0,
         [](Figure& f) { f.TraceActive = true; },
         [](ActionsParLigne& t, Figure& f) {
             EXPECT_TRUE(f.TraceActive);
             // Mode trace is posted even when the trace is already on, unlike leaving it.
             EXPECT_EQ(t.Journal(), "Post 273 129;");
         }},
        {"the trace on demand is sent",
         {},
         "Mode Trace à la demande",
         0,
         nullptr,
         [](ActionsParLigne& t, Figure& f) {
             EXPECT_TRUE(f.TraceDemandeActive);
             // The on-demand trace is sent rather than posted.
             EXPECT_EQ(t.Journal(), "Send 273 130;");
         }},
        {"a trace without a window tells no one",
         {},
         "Mode trace",
         0,
         [](Figure& f) { f.FenetreHote = nullptr; },
         [](ActionsParLigne& t, Figure& f) {
             EXPECT_TRUE(f.TraceActive);
             EXPECT_EQ(t.Journal(), "");
         }},
        {"no clock without a window",
         {},
         "Temps actif",
         0,
         [](Figure& f) { f.FenetreHote = nullptr; },
         [](ActionsParLigne& t, Figure& f) {
             // Without a window, the clock is not started and no timer is set.
             EXPECT_FALSE(f.HorlogeActive);
             EXPECT_EQ(t.Journal(), "");
         }},
        {"the frame may change",
         {},
         "Changement de cadrage autorisé",
         0,
         [](Figure& f) { f.CadrageBloque = true; },
         [](ActionsParLigne&, Figure& f) { EXPECT_FALSE(f.CadrageBloque); }},
        {"names shown and repainted",
         {},
         "Noms des points affichés",
         0,
         [](Figure& f) { f.NomsPointsAffiches = false; },
         [](ActionsParLigne&, Figure& f) {
             // The names were hidden, so showing them repaints once; the next case shows no
             // repaint when they are already shown.
             EXPECT_TRUE(f.NomsPointsAffiches);
             EXPECT_EQ(peintures, 1);
         },
         true},
        {"names already shown",
         {},
         "Noms des points affichés",
         0,
         [](Figure& f) { f.NomsPointsAffiches = true; },
         [](ActionsParLigne&, Figure&) { EXPECT_EQ(peintures, 0); },
         true},
        {"import switched off",
         {},
         "Importation inactive",
         0,
         [](Figure& f) { f.ImportActif = true; },
         [](ActionsParLigne& t, Figure& f) {
             EXPECT_FALSE(f.ImportActif);
             EXPECT_EQ(t.Journal(), "Post 273 160;");
         }},
        {"drawing without a repaint",
         {"Gommer A"},
         "Dessiner A",
         0,
         nullptr,
         [](ActionsParLigne& t, Figure&) {
             EXPECT_TRUE(EstDessine(t.Entree("A").StyleObjet));
             // Drawing with redessiner false changes the style but does not repaint.
             EXPECT_EQ(repeints, 0);
         }},
        {"erasing an unknown name",
         {},
         "Gommer Q",
         521,
         nullptr,
         [](ActionsParLigne& t, Figure&) { t.Montre(); }},
        {"undo lines do nothing",
         {},
         "Annuler Annuler",
         0,
         nullptr,
         [](ActionsParLigne& t, Figure&) { EXPECT_NE(t.Objet("A"), 0); }},
        {"a count that is a formula",
         {},
         "Exécuter 1+1 fois les commandes C1",
         0,
         nullptr,
         [](ActionsParLigne& t, Figure&) { EXPECT_EQ(t.K(), 3); }},
        {"a count with an unknown name",
         {},
         "Exécuter zz fois les commandes C1",
         521,
         nullptr,
         [](ActionsParLigne& t, Figure&) { t.Montre(); }},
        {"the most repetitions",
         {},
         "Exécuter 32000 fois les commandes C1",
         0,
         nullptr,
         [](ActionsParLigne& t, Figure&) { EXPECT_EQ(t.K(), 32001); }},
        {"a key in lower case",
         {},
         "Exécuter 2 fois la ou les commandes associées à la touche f",
         0,
         nullptr,
         [](ActionsParLigne& t, Figure&) { EXPECT_EQ(t.K(), 3); }},
    };
    // The order matters: reset, run the lines in avant, zero the logs, prepare, then run the line,
    // so only that line's effects are counted.
    for (const auto& c : cas) {
        SCOPED_TRACE(c.quoi);
        Reinitialise();
        for (const auto& l : c.avant)
            ASSERT_EQ(Ligne(l), 0) << l;
        // The lines in avant may log, show boxes or repaint; clearing here keeps those out of the
        // checks.
        Messages().clear();
        Boites().clear();
        repeints = peintures = 0;
        if (c.prepare)
            c.prepare(*f);
        // The line number passed is 1, and each case chooses whether a repaint is allowed.
        EXPECT_EQ(ExecuteLigneFigure(*f, test::Cp(c.ligne), 1, c.redessiner), c.resultat);
        c.verifie(t, *f);
    }
}

} // namespace
} // namespace kormila

namespace kormila {
namespace {

// While a file is read, the actions are skipped without a word and nothing of
// them waits for later; unblocking alone acts.
TEST_F(ActionsParLigne, WhileAFileIsReadTheActionsAreSkipped) {
    // Every flag is set to the opposite of what its line would set, so any action taken while the
    // file is read would show.
    Reinitialise();
    ASSERT_EQ(Execute({"Objets libres bloqués: A, B", "Gommer B"}), 0);
    f->NomsPointsAffiches = false;
    f->CadrageBloque = true;
    f->ExportationAutorisee = false;
    f->ImportActif = true;
    Messages().clear();
    ExecutionImmediate = false;
    // Every line returns 0 without a box, though the same lines would act if run at once.
    EXPECT_EQ(Execute({"Mode trace", "Mode Trace à la demande", "Temps actif",
                       "Noms des points affichés", "Exportation autorisée",
                       "Changement de cadrage autorisé", "Importation inactive", "Historique",
                       "Dessiner B", "Renommer A: Z", "Affecter la variable numérique k, valeur: 7",
                       "Exécuter 2 fois les commandes C1", "Supprimer I", "Autoriser piloter A"}),
              0);
    ExecutionImmediate = true;
    EXPECT_TRUE(Boites().empty());
    EXPECT_EQ(Journal(), "");
    EXPECT_FALSE(f->TraceActive || f->TraceDemandeActive || f->HorlogeActive);
    EXPECT_FALSE(f->NomsPointsAffiches);
    EXPECT_TRUE(f->CadrageBloque);
    EXPECT_FALSE(f->ExportationAutorisee);
    EXPECT_TRUE(f->ImportActif);
    EXPECT_FALSE(EstDessine(Entree("B").StyleObjet));
    EXPECT_NE(Objet("A"), 0);
    EXPECT_NE(Objet("I"), 0);
    EXPECT_EQ(K(), 1);
    EXPECT_EQ(f->ParagrapheDiffere, nullptr);
    // Only Autoriser piloter A acted: A is unblocked, and B, which no line names, stays blocked.
    EXPECT_FALSE(Drapeau("A", kDrapeauBloque));
    EXPECT_TRUE(Drapeau("B", kDrapeauBloque));
}

} // namespace
} // namespace kormila
