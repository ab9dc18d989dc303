/*
 * Exercises the figure's command objects through their keys: each test loads figure-text lines
 * with Charge, presses keys with Touche, then reads object values, drawn states, the framing and
 * the calls made to the host window. SetUp replaces the window hooks SetTimer, KillTimer,
 * SendMessage and PeekMessage with recorders that append to one shared log, so tests can compare
 * the exact sequence of timer, purge and message calls. Table-driven tests reset the figure with
 * InitialiseFigure for each case and reload a common base before their own lines. Every test that
 * installs Vue() callbacks assigns Vue() = {} at its end, so no trace-mode hook leaks into later
 * tests.
 */
#include "command_objects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "accessors.h"
#include "computation.h"
#include "history_actions.h"
#include "kormila.h"
#include "language_fixture.h"
#include "random_source.h"
#include "real_maths.h"
#include "style.h"

namespace kormila {
namespace {

// One recorded hook call: quoi names the hook, id holds the timer id or message number, wParam the
// period or message parameter, and lParam is filled only by sent messages.
struct Appel {
    std::string quoi;
    UINT id;
    WPARAM wParam;
    LPARAM lParam = 0;
};

// Shared log for the recording hooks below; being a function-local static it can be reached from
// plain functions that capture nothing, and it keeps its contents between tests until SetUp clears
// it.
std::vector<Appel>& Appels() {
    static std::vector<Appel> appels;
    return appels;
}

// Stands in for SetTimer: logs the id and the period in milliseconds and returns the id, as
// SetTimer does on success.
UINT NoteMinuterie(HWND, UINT id, UINT periode) {
    Appels().push_back({"SetTimer", id, periode});
    return id;
}
// Stands in for KillTimer: logs the id with a zero period and reports success.
BOOL NoteArret(HWND, UINT id) {
    Appels().push_back({"KillTimer", id, 0});
    return TRUE;
}
// Stands in for SendMessage: logs the message with both parameters; tests filter the log by
// message number to find what the host was told.
LRESULT NoteEnvoi(HWND, UINT message, WPARAM wParam, LPARAM lParam) {
    Appels().push_back({"Send", message, wParam, lParam});
    return 0;
}
// Stands in for PeekMessage: logs only the lowest message number of the filter and returns FALSE,
// so a loop that purges queued messages sees an empty queue and ends after one call.
BOOL NoteRetrait(HWND, UINT min, UINT, UINT) {
    Appels().push_back({"Peek", min, 0});
    return FALSE;
}

// Fixture over the language fixture that owns the figure f; its helpers turn object names into
// values, drawn states and key presses, and route window calls into the log.
class Commandes : public test::TexteFigure {
protected:
    void SetUp() override {
        TexteFigure::SetUp();
        // Emptied after the base SetUp and before any hook is installed, so a test sees only its
        // own calls.
        Appels().clear();
        Fenetres().SetTimer = &NoteMinuterie;
        Fenetres().KillTimer = &NoteArret;
        Fenetres().SendMessage = &NoteEnvoi;
        Fenetres().PeekMessage = &NoteRetrait;
        // Any non-null handle will do, since the recorders ignore it; with a null handle the
        // commands send nothing and start no timer, as the window-less test shows.
        f->FenetreHote = reinterpret_cast<HWND>(0x52);
        // A 400 by 400 window fixes the pixel bounds the random-assignment tests check, such as 10
        // % to 90 % of 400.
        f->LargeurFenetre = 400;
        f->HauteurFenetre = 400;
        // A fixed seed makes every random assignment repeat from run to run.
        InitialiseHasard(5);
    }
    // Loads figure lines and fails at once unless Execute returns 0; the first message box text,
    // if any, is printed to say which line was refused.
    void Charge(std::initializer_list<std::string_view> lignes) {
        ASSERT_EQ(Execute(lignes), 0) << (Boites().empty() ? "" : Boites()[0].texte);
    }
    // Value slot k of the named object; the meaning of a slot depends on the object's kind, e.g.
    // slots 1 and 2 are a free point's coordinates and slot 3 a point's parameter on its segment
    // or circle.
    Real6 V(std::string_view nom, int k) { return ValeurObjet(*f, Objet(nom), k); }
    // True when the object's style word marks it as drawn.
    bool Dessine(std::string_view nom) { return EstDessine(Entree(nom).StyleObjet); }
    // Runs every command bound to the key; the result tells whether any command object had that
    // key, even if all of them waited.
    bool Touche(char c) { return ExecuteCommandesFigure(*f, std::uint8_t(c)); }
    // Collects, in call order, the wParams sent with message 2050, which the tests expect when
    // repetitions start (1027) and when the last one stops (1028).
    std::vector<WPARAM> EtatsRepetition() {
        std::vector<WPARAM> etats;
        for (const auto& a : Appels())
            if (a.quoi == "Send" && a.id == 2050)
                etats.push_back(a.wParam);
        return etats;
    }
};

TEST_F(Commandes, DrawingInStepsAndAsABlock) {
    Charge({"A point libre", "B point libre", "C point libre",
            "de (touche E) dessin par étapes de A, B, C", "db (touche B) dessin en bloc de A, C"});
    // No command has key Z: the call returns false, the figure stays unmodified and the count of
    // commands run is 0.
    EXPECT_FALSE(Touche('Z'));
    EXPECT_FALSE(f->Modifiee);
    EXPECT_EQ(f->NombreCommandesTouche, 0);
    // Style 40 leaves the three points undrawn, as the first expected row shows: the first step
    // shows A alone.
    for (const char* nom : {"A", "B", "C"})
        AppliqueStyle(40, f->ObjetsFigure[std::size_t(Objet(nom))].StyleObjet, false);
    // Each step shows the first hidden object in list order; once all three are shown the fourth
    // step hides them all again.
    const std::vector<std::vector<bool>> attendus = {
        {true, false, false}, {true, true, false}, {true, true, true}, {false, false, false}};
    for (const auto& attendu : attendus) {
        EXPECT_TRUE(Touche('E'));
        EXPECT_EQ((std::vector<bool>{Dessine("A"), Dessine("B"), Dessine("C")}), attendu);
    }
    EXPECT_TRUE(f->Modifiee);
    // Style 41 leaves A drawn, so the block toggles each point separately: A becomes hidden while
    // the hidden C becomes drawn.
    AppliqueStyle(41, f->ObjetsFigure[std::size_t(Objet("A"))].StyleObjet, false);
    EXPECT_TRUE(Touche('B')); // each one toggles on its own
    EXPECT_FALSE(Dessine("A"));
    EXPECT_TRUE(Dessine("C"));
}

TEST_F(Commandes, CommandsOfOneKeyRunInObjectOrder) {
    Charge({"k réel libre", "Objet libre k, paramètre: 1", "m réel libre",
            "a1 (touche F) valeur(s) de 3 affectée(s) à k",
            "a2 (touche F) valeur(s) de 2*k affectée(s) à m"});
    // a1 and a2 share key F and run in object order: a1 sets k to 3 before a2 reads it, so m = 2*3
    // = 6 and two commands are counted.
    EXPECT_TRUE(Touche('F'));
    EXPECT_EQ(f->NombreCommandesTouche, 2);
    EXPECT_DOUBLE_EQ(V("k", 1), 3);
    EXPECT_DOUBLE_EQ(V("m", 1), 6);
}

TEST_F(Commandes, AssignmentMovesPointsAndStopsOnItsOwnFailedEvaluation) {
    Charge({"A point libre", "B point libre", "Objet libre A, paramètres: 1, 1",
            "Objet libre B, paramètres: 3, -2", "k réel libre", "Objet libre k, paramètre: 5",
            "m réel libre", "Objet libre m, paramètre: 7",
            "ap (touche P) valeur(s) de B affectée(s) à A",
            "ax (touche X) valeur(s) de 1/(k-5), 9 affectée(s) à m, k"});
    // The point item B(3,-2) gives both of its coordinates to the point target A.
    EXPECT_TRUE(Touche('P'));
    EXPECT_DOUBLE_EQ(V("A", 1), 3);
    EXPECT_DOUBLE_EQ(V("A", 2), -2);
    // 1/(k-5) has no value: nothing is assigned, not even k's 9, and m stays valid.
    EXPECT_TRUE(Touche('X'));
    EXPECT_DOUBLE_EQ(V("m", 1), 7);
    EXPECT_DOUBLE_EQ(V("k", 1), 5);
    EXPECT_FALSE(Entree("m").NonValide);
    EXPECT_FALSE(Entree("ax").NonValide); // the mark that stopped it is cleared
}

TEST_F(Commandes, PositionMemoryPutsObjectsAndFramingBack) {
    // pm stores A at (1,2), t at 4 and the framing of Roxy when the line is loaded.
    Charge({"A point libre", "Objet libre A, paramètres: 1, 2", "t réel libre de [0 10]",
            "Objet libre t, paramètre: 4", "pm (touche M) position mémorisée de A, t, Roxy"});
    // Moves A's abscissa, t's slot 4 and the scale away from what pm stored; one press of M must
    // restore all three.
    SlotValeur(*f, Objet("A"), 1) = 5;
    SlotValeur(*f, Objet("t"), 4) = 0.9;
    const auto cadrage = f->Cadrage;
    f->Cadrage[0] *= 3;
    EXPECT_TRUE(Touche('M'));
    EXPECT_DOUBLE_EQ(V("A", 1), 1);
    EXPECT_DOUBLE_EQ(V("A", 2), 2);
    EXPECT_DOUBLE_EQ(V("t", 1), 4);
    EXPECT_EQ(f->Cadrage, cadrage);
}

// The framing takes its three values where Roxy stands in the list.
TEST_F(Commandes, PositionMemoryReadsTheFramingInListOrder) {
    Charge({"A point libre", "Objet libre A, paramètres: 1, 2", "k réel libre",
            "Objet libre k, paramètre: 3", "pm (touche M) position mémorisée de Roxy, A, k"});
    const auto cadrage = f->Cadrage;
    // Shifting the second framing value, A's ordinate and k checks that each stored value returns
    // to the object at its own position in the list.
    f->Cadrage[1] += 5;
    SlotValeur(*f, Objet("A"), 2) = 9;
    SlotValeur(*f, Objet("k"), 1) = 8;
    EXPECT_TRUE(Touche('M'));
    EXPECT_EQ(f->Cadrage, cadrage);
    EXPECT_DOUBLE_EQ(V("A", 1), 1);
    EXPECT_DOUBLE_EQ(V("A", 2), 2);
    EXPECT_DOUBLE_EQ(V("k", 1), 3);
}

TEST_F(Commandes, SeededRandomAssignmentRepeats) {
    Charge({"A point libre", "B point libre", "M point libre sur le segment [AB]",
            "t réel libre de [0 10]", "al (touche L) affectation aléatoire de A, M, t"});
    // Re-seeding with 42 before each press must reproduce the same four values.
    auto tire = [&] {
        InitialiseHasard(42);
        EXPECT_TRUE(Touche('L'));
        return std::vector<Real6>{V("A", 1), V("A", 2), V("M", 3), V("t", 1)};
    };
    const auto premier = tire();
    EXPECT_EQ(tire(), premier);
    // M's parameter on its segment stays in [0,1) and t within its interval [0,10].
    EXPECT_GE(premier[2], 0);
    EXPECT_LT(premier[2], 1);
    EXPECT_GE(premier[3], 0);
    EXPECT_LE(premier[3], 10);
    // Inside the middle 80 % of the window.
    EXPECT_GE(XFenetre(*f, premier[0]), 0.1 * 400 - 1);
    EXPECT_LE(XFenetre(*f, premier[0]), 0.9 * 400 + 1);
}

TEST_F(Commandes, RandomAssignmentOfAStuckPointThatCannotStayKeepsIt) {
    // A sticks to the middle of [AB]: only A = B would keep it there.
    Charge({"A point libre", "B point libre", "Objet libre A, paramètres: 2, 2",
            "Objet libre B, paramètres: 2, 2", "I milieu du segment [AB]",
            "Le point A doit coller au point I", "al (touche L) affectation aléatoire de A"});
    // The only place that keeps A stuck to the midpoint is B's, so A keeps (2,2).
    EXPECT_TRUE(Touche('L'));
    EXPECT_DOUBLE_EQ(V("A", 1), 2);
    EXPECT_DOUBLE_EQ(V("A", 2), 2);
}

TEST_F(Commandes, ZoomCentresThePointWithinItsRange) {
    Charge({"A point libre", "Objet libre A, paramètres: 3, -1",
            "zo (touche Z) zoom sur le point A, rapport 2"});
    const Real6 echelle = f->Cadrage[0];
    // Zooming on A(3,-1) by 2 doubles the scale s and sets the offsets to -3*2s and -1*2s, i.e.
    // minus the abscissa and plus the ordinate times the new scale.
    EXPECT_TRUE(Touche('Z'));
    EXPECT_DOUBLE_EQ(f->Cadrage[0], 2 * echelle);
    EXPECT_DOUBLE_EQ(f->Cadrage[1], -3 * 2 * echelle);
    EXPECT_DOUBLE_EQ(f->Cadrage[2], -1 * 2 * echelle);
    // From 6e9 the doubled scale 1.2e10 would pass the largest scale of 1e10, so the framing is
    // left exactly as it was.
    f->Cadrage[0] = 6e9;
    const auto avant = f->Cadrage;
    EXPECT_TRUE(Touche('Z'));
    EXPECT_EQ(f->Cadrage, avant);
}

TEST_F(Commandes, RepetitionRunsOnTimerTicksAndTellsTheHost) {
    Charge({"A point libre", "B point libre", "C point libre",
            "de (touche E) dessin par étapes de A, B, C",
            "rp (touche R) répéter 3 fois: de (délai 100 ms)",
            "rq (touche Q) répéter 5 fois: de (délai 50 ms)"});
    const int rp = Objet("rp"), rq = Objet("rq");
    // Pressing R starts rp: a timer whose id is rp's object number and whose period is the 100 ms
    // delay, with 1027 sent to the host.
    EXPECT_TRUE(Touche('R'));
    ASSERT_FALSE(Appels().empty());
    EXPECT_EQ(Appels()[0].quoi, "SetTimer");
    EXPECT_EQ(Appels()[0].id, UINT(rp));
    EXPECT_EQ(Appels()[0].wParam, 100u);
    EXPECT_EQ(EtatsRepetition(), std::vector<WPARAM>{1027});
    // de is no repetition, so a tick with its id is refused and runs nothing.
    EXPECT_FALSE(TopRepetition(*f, std::uint16_t(Objet("de"))));
    // The ticks come as the window's timer messages.
    for (int k = 0; k < 3; ++k) {
        // A timer message whose wParam is the timer id, passed through the figure's message
        // handler as the window would.
        KormilaMessageFenetre tic{};
        tic.message = 0x0113;
        tic.wParam = std::uintptr_t(rp);
        TRAITEMESSAGEQV(&*f, &tic);
    }
    // All hidden, then A, then B shown again.
    EXPECT_EQ((std::vector<bool>{Dessine("A"), Dessine("B"), Dessine("C")}),
              (std::vector<bool>{true, true, false}));
    // Reaching the count of 3 stops rp by itself: PremierPoint returns to 0, 1028 follows 1027 and
    // no repetition is running.
    EXPECT_EQ(Entree("rp").PremierPoint, 0);
    EXPECT_EQ(EtatsRepetition(), (std::vector<WPARAM>{1027, 1028}));
    EXPECT_FALSE(f->RepetitionEnCours);

    // A tick already queued when the key stopped it does not start it again.
    EXPECT_TRUE(Touche('R'));
    EXPECT_TRUE(Touche('R'));
    EXPECT_TRUE(TopRepetition(*f, std::uint16_t(rp)));
    EXPECT_TRUE(TopRepetition(*f, std::uint16_t(rp)));
    EXPECT_TRUE(TopRepetition(*f, std::uint16_t(rp)));
    EXPECT_EQ(Entree("rp").PremierPoint, 0);
    EXPECT_FALSE(f->RepetitionEnCours);

    // Two running: stopping one says nothing, stopping the second says 1028.
    Appels().clear();
    EXPECT_TRUE(Touche('R'));
    EXPECT_TRUE(Touche('Q'));
    EXPECT_TRUE(Touche('R'));
    // Only the first of the two starts reports 1027, and stopping rp while rq runs reports
    // nothing.
    EXPECT_EQ(EtatsRepetition(), std::vector<WPARAM>{1027});
    EXPECT_TRUE(f->RepetitionEnCours);
    // Stopping all makes rq the last one to stop, so 1028 is sent once and the last call is that
    // message.
    ArreteRepetitions(*f);
    EXPECT_EQ(EtatsRepetition(), (std::vector<WPARAM>{1027, 1028}));
    EXPECT_EQ(Entree("rq").PremierPoint, 0);
    EXPECT_EQ(Appels().back().quoi, "Send");
    (void)rq;
}

// Trace commands: the selection, the mode and the host's check mark; in a
// trace mode the showing commands do nothing.
TEST_F(Commandes, TraceCommandsTellTheHostTheirMode) {
    // The trace hooks only set or clear the figure's flags, so each row reads the mode straight
    // from them.
    Vue().ModeTrace = [](Figure& g) { g.TraceActive = true; };
    Vue().ModeTraceALaDemande = [](Figure& g) { g.TraceDemandeActive = true; };
    Vue().SortModeTrace = [](Figure& g) { g.TraceActive = g.TraceDemandeActive = false; };
    Charge({"A point libre", "B point libre", "t (touche T) garder la trace de A, B",
            "d (touche D) garder à la demande la trace de B", "s (touche S) quitter un mode trace",
            "b (touche K) dessin en bloc de A"});
    // One key press per row, with the 0x0111 wParams it should send and the two mode flags after
    // it.
    struct Cas {
        char touche;
        std::vector<WPARAM> commandes; // WM_COMMAND wParams sent
        bool trace, demande;
    };
    const Cas cas[] = {
        {'S', {}, false, false},   // no trace mode: nothing at all
        {'T', {129}, true, false}, // trace of A and B
        {'K', {}, true, false},    // showing commands wait in a trace mode
        {'S', {129}, false, false}, {'D', {130}, false, true}, {'S', {130}, false, false},
    };
    // Rows run in order on one figure, so each row starts in the mode the row before it left.
    for (const auto& c : cas) {
        Appels().clear();
        const bool avant = Dessine("A");
        // The result is true for every row, even when the command only waits.
        EXPECT_TRUE(Touche(c.touche));
        std::vector<WPARAM> commandes;
        for (const auto& a : Appels())
            if (a.quoi == "Send" && a.id == 0x0111)
                commandes.push_back(a.wParam);
        EXPECT_EQ(commandes, c.commandes) << c.touche;
        EXPECT_EQ(f->TraceActive, c.trace) << c.touche;
        EXPECT_EQ(f->TraceDemandeActive, c.demande) << c.touche;
        if (c.touche == 'K') {
            EXPECT_EQ(Dessine("A"), avant);
        }
    }
    EXPECT_EQ(f->SelectionTrace.count(), 1u); // the last one asked: B
    EXPECT_TRUE(f->SelectionTrace.test(std::size_t(Objet("B"))));
    // Removes the hooks so later tests see no trace mode.
    Vue() = {};
}

TEST_F(Commandes, IterativeCreationCopiesTheBlockOneStepFurther) {
    Charge({"B point libre", "A point libre", "Objet libre B, paramètres: 8, 0",
            "Objet libre A, paramètres: 0, 0", "A1 milieu du segment [AB]",
            "it (touche I) itération: A1 en remplaçant A respectivement par A1"});
    // From A(0,0) and B(8,0), A1 is at x = 4; replacing A by A1 gives A2, the midpoint of A1 and
    // B, at x = 6, and the next step gives A3 at 7.
    EXPECT_TRUE(Touche('I'));
    ASSERT_NE(Objet("A2"), 0);
    EXPECT_DOUBLE_EQ(V("A2", 1), 6);
    EXPECT_TRUE(Touche('I'));
    ASSERT_NE(Objet("A3"), 0);
    EXPECT_DOUBLE_EQ(V("A3", 1), 7);
    // The copy follows its antecedents like any object.
    SlotValeur(*f, Objet("B"), 1) = 16;
    // With B moved to x = 16 the chain recomputes to A1 = 8, A2 = 12 and A3 = 14.
    for (int i = 9; i <= f->NombreObjets; ++i)
        CalculeObjet(*f, i);
    EXPECT_DOUBLE_EQ(V("A3", 1), 14);
}

TEST_F(Commandes, NextFreeName) {
    Charge({"A1 point libre", "A2 point libre", "B point libre", "vec(u) (1,2) (repère Roxy)"});
    // A taken name moves to the next number not yet used: A1 and A both give A3 because A1 and A2
    // exist, B gives B1, and the unused C7 is kept.
    const std::pair<const char*, const char*> cas[] = {
        {"A1", "A3"}, {"A", "A3"}, {"B", "B1"}, {"C7", "C7"}};
    for (auto [nom, attendu] : cas) {
        std::string n = nom;
        NomSuivant(*f, false, n);
        EXPECT_EQ(n, attendu) << nom;
    }
    // vec(u) already exists, so a vector named u moves to u1.
    std::string u = "u";
    NomSuivant(*f, true, u);
    EXPECT_EQ(u, "u1");
}

// Each kind of command once more, case by case, from its key: what it changes
// and what the host is told.
TEST_F(Commandes, EachCommandFromItsKey) {
    Vue().ModeTrace = [](Figure& g) { g.TraceActive = true; };
    Vue().SortModeTrace = [](Figure& g) { g.TraceActive = g.TraceDemandeActive = false; };
    // Lists the (wParam, lParam) pairs of each Send of the given message, in call order.
    const auto envois = [](UINT message) {
        std::vector<std::pair<WPARAM, LPARAM>> v;
        for (const auto& a : Appels())
            if (a.quoi == "Send" && a.id == message)
                v.push_back({a.wParam, a.lParam});
        return v;
    };
    using Mouvements = std::vector<std::pair<WPARAM, LPARAM>>;
    struct Cas {
        const char* quoi;
        std::vector<std::string_view> lignes; // after A(0,0), B(3,4), C(5,0), a = 1
        std::string touches;
        std::function<void()> verifie;
    };
    // Each row's lines are loaded after the common base, then its keys are pressed and verifie
    // checks the outcome; rows with no keys press them inside verifie.
    const Cas cas[] = {
        {"steps over objects all shown hide them all",
         {"e (touche E) dessin par étapes de A, B, C"},
         "E",
         [&] {
             EXPECT_EQ((std::vector<bool>{Dessine("A"), Dessine("B"), Dessine("C")}),
                       (std::vector<bool>{false, false, false}));
         }},
        {"steps show the first hidden one in list order",
         {"e (touche E) dessin par étapes de A, B, C"},
         "EE",
         [&] {
             EXPECT_EQ((std::vector<bool>{Dessine("A"), Dessine("B"), Dessine("C")}),
                       (std::vector<bool>{true, false, false}));
         }},
        {"the trace command marks the host's item without toggling it",
         {"t (touche T) garder la trace de A"},
         "T",
         [&] {
             EXPECT_EQ(envois(0x0111), (Mouvements{{129, 0x0DC20000}}));
         }},
        {"an assignment pairs each target with its item and tells the host",
         {"w (touche V) valeur(s) de 3, C affectée(s) à a, A"},
         "V",
         [&] {
             // 3 goes to a and the point C(5,0) gives both coordinates to A.
             EXPECT_EQ(V("a", 1), 3);
             EXPECT_EQ(V("A", 1), 5);
             EXPECT_EQ(V("A", 2), 0);
             EXPECT_EQ(V("w", 1), 3); // evaluated into the command's own value
             EXPECT_EQ(envois(2054), (Mouvements{{2, 0}}));
         }},
        {"an assignment still runs in a trace mode",
         {"t (touche T) garder la trace de A", "w (touche V) valeur(s) de 4 affectée(s) à a"},
         "TV",
         [&] { EXPECT_EQ(V("a", 1), 4); }},
        {"a position memory puts back each free object's parameters",
         {"S point libre sur le segment [AB]", "Objet libre S, paramètre: 0.25",
          "x réel libre de [0, 10]", "Objet libre x, paramètre: 4",
          "m (touche M) position mémorisée de S, x, a", "Objet libre S, paramètre: 0.75",
          "Objet libre x, paramètre: 6", "Objet libre a, paramètre: 9"},
         "M",
         [&] {
             // S was stored at 0.25, x at 4 and a at 1 when m was loaded, so the later 0.75, 6 and
             // 9 are undone by one press.
             EXPECT_EQ(V("S", 3), 0.25);
             EXPECT_DOUBLE_EQ(V("x", 1), 4);
             EXPECT_EQ(V("a", 1), 1);
             EXPECT_EQ(envois(2054), (Mouvements{{3, 0}}));
         }},
        {"a position memory waits in a trace mode",
         {"t (touche T) garder la trace de B", "m (touche M) position mémorisée de A",
          "Objet libre A, paramètres: 7, 7"},
         "TM",
         [&] { EXPECT_EQ(V("A", 1), 7); }},
        {"random values stay within their ranges",
         {"S point libre sur le segment [AB]", "x réel libre de [0, 10]",
          "c cercle de centre A passant par B", "k point libre sur le cercle c",
          "n point libre à coordonnées entières (repère Roxy)",
          "r (touche R) affectation aléatoire de S, x, k, n"},
         "RRRRRRRRRRRRRRRRRRRR",
         [&] {
             // Twenty presses draw twenty sets of values and the last are checked: segment and
             // interval parameters in [0,1), the circle's angle in [0,2π), and an integer for the
             // point on integer coordinates.
             EXPECT_GE(V("S", 3), 0);
             EXPECT_LT(V("S", 3), 1);
             EXPECT_GE(V("x", 4), 0);
             EXPECT_LT(V("x", 4), 1);
             EXPECT_GE(V("k", 3), 0);
             EXPECT_LT(V("k", 3), 2 * kPi);
             EXPECT_EQ(V("n", 3), std::nearbyint(V("n", 3)));
             EXPECT_EQ(envois(2054).back(), (std::pair<WPARAM, LPARAM>{4, 0}));
         }},
        {"a zoom to exactly the largest scale is taken",
         {"z (touche Z) zoom sur le point B, rapport 10"},
         "",
         [&] {
             // From 1e9 by 10 the scale lands exactly on 1e10 and is taken, with offsets -3e10 and
             // 4e10 for B(3,4); a second press would pass 1e10 and leaves the scale unchanged.
             f->Cadrage[0] = 1e9;
             EXPECT_TRUE(Touche('Z'));
             EXPECT_EQ(f->Cadrage[0], 1e10);
             EXPECT_EQ(f->Cadrage[1], -3e10);
             EXPECT_EQ(f->Cadrage[2], 4e10);
             EXPECT_TRUE(Touche('Z'));
             EXPECT_EQ(f->Cadrage[0], 1e10);
         }},
        {"a zoom below the smallest scale changes nothing",
         {"z (touche Z) zoom sur le point B, rapport 0.1"},
         "",
         [&] {
             // 1e-9 by 0.1 gives 1e-10, which is taken; the next press would give 1e-11 and
             // changes nothing at all.
             f->Cadrage[0] = 1e-9;
             EXPECT_TRUE(Touche('Z'));
             EXPECT_DOUBLE_EQ(f->Cadrage[0], 1e-10);
             const auto avant = f->Cadrage;
             EXPECT_TRUE(Touche('Z'));
             EXPECT_EQ(f->Cadrage, avant);
         }},
        {"a zoom waits in a trace mode",
         {"t (touche T) garder la trace de B", "z (touche Z) zoom sur le point B, rapport 2"},
         "TZ",
         [&] { EXPECT_EQ(f->Cadrage[0], 20); }},
        {"the piloting command chooses its object",
         {"S point libre sur le segment [AB]", "p (touche P) sélection de S pour pilotage au "
                                               "clavier"},
         "P",
         [&] { EXPECT_EQ(f->ObjetPilote, Objet("S")); }},
        {"a repetition's period is rounded",
         {"b (touche B) dessin en bloc de A", "r (touche W) répéter 2 fois: b (délai 150 ms)"},
         "",
         [&] {
             // Setting the delay slot to 150.6 shows that the timer period is rounded to 151 ms.
             SlotValeur(*f, Objet("r"), 2) = 150.6;
             EXPECT_TRUE(Touche('W'));
             ASSERT_FALSE(Appels().empty());
             EXPECT_EQ(Appels()[0].quoi, "SetTimer");
             EXPECT_EQ(Appels()[0].wParam, 151u);
             // A timer id past the last object and an object that is no repetition are both
             // refused.
             EXPECT_FALSE(TopRepetition(*f, std::uint16_t(f->NombreObjets + 1)));
             EXPECT_FALSE(TopRepetition(*f, std::uint16_t(Objet("b"))));
             // No tick has come yet, so b has not run and A stays drawn.
             EXPECT_TRUE(Dessine("A"));
         }},
        {"an iteration waits in a trace mode",
         {"t (touche T) garder la trace de B", "P1 milieu du segment [AB]",
          "it (touche I) itération: P1 en remplaçant A respectivement par P1"},
         "TI",
         [&] { EXPECT_EQ(Objet("P2"), 0); }},
        {"an iterated expression cites the copies",
         {"P1 milieu du segment [AB]", "k1 = dist(A,P1)",
          "it (touche I) itération: P1, k1 en remplaçant A respectivement par P1"},
         "I",
         [&] {
             // From A(0,0) and B(3,4): P1 = (1.5,2), P2 = (2.25,3), and k2 = dist(P1,P2) =
             // sqrt(0.75² + 1²) = 1.25.
             ASSERT_NE(Objet("k2"), 0);
             EXPECT_DOUBLE_EQ(V("P2", 1), 2.25);
             EXPECT_DOUBLE_EQ(V("k2", 1), 1.25); // dist(P1, P2)
         }},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.quoi);
        // Each row starts from a fresh figure, with the host window, size and export flag set
        // before the base lines load.
        InitialiseFigure(*f);
        f->FenetreHote = reinterpret_cast<HWND>(0x52);
        f->LargeurFenetre = f->HauteurFenetre = 400;
        f->ExportationAutorisee = true;
        Charge({"A point libre", "B point libre", "C point libre", "a réel libre",
                "Objet libre A, paramètres: 0, 0", "Objet libre B, paramètres: 3, 4",
                "Objet libre C, paramètres: 5, 0", "Objet libre a, paramètre: 1"});
        // A row's own lines load one at a time after the base, each through Charge.
        for (auto l : c.lignes)
            Charge({l});
        // Emptied after loading, so only the calls made by the row's keys are checked.
        Appels().clear();
        for (char t : c.touches)
            EXPECT_TRUE(Touche(t)) << t;
        c.verifie();
    }
    Vue() = {};
}

// Without a host window the commands still act but tell nobody.
TEST_F(Commandes, WithoutAWindowNothingIsSentAndNoRepetitionStarts) {
    Vue().ModeTrace = [](Figure& g) { g.TraceActive = true; };
    Charge({"A point libre", "t (touche T) garder la trace de A",
            "b (touche B) dessin en bloc de A", "r (touche W) répéter 2 fois: b (délai 100 ms)"});
    // The handle is cleared after loading: the repetition then does not start, the trace mode is
    // still entered, and no hook is called at all.
    f->FenetreHote = nullptr;
    EXPECT_TRUE(Touche('W'));
    EXPECT_EQ(Entree("r").PremierPoint, 0);
    EXPECT_FALSE(f->RepetitionEnCours);
    EXPECT_TRUE(Touche('T'));
    EXPECT_TRUE(f->TraceActive);
    EXPECT_TRUE(Appels().empty());
    Vue() = {};
}

TEST_F(Commandes, AKeyTakesAtMost42Commands) {
    std::string texte;
    // Forty-three commands on one key: Execute returns 43 and its message text names the limit of
    // 42.
    for (int k = 1; k <= 43; ++k)
        texte += "q" + std::to_string(k) + " (touche K) quitter un mode trace\r\n";
    EXPECT_EQ(Execute(texte), 43);
    ASSERT_FALSE(Boites().empty());
    EXPECT_NE(Boites()[0].texte.find("42"), std::string::npos) << Boites()[0].texte;
    // The refused line creates no object, and K runs the 42 that were kept.
    EXPECT_EQ(Objet("q43"), 0);
    EXPECT_TRUE(Touche('K'));
    EXPECT_EQ(f->NombreCommandesTouche, 42);
}

// The key is the low byte of a command's style word; only command objects count,
// and the count of the last key is kept even when it found none.
TEST_F(Commandes, AKeyFindsCommandsByTheLowByteOfTheirStyle) {
    Vue().ModeTrace = [](Figure& g) { g.TraceActive = true; };
    Charge({"A point libre", "B point libre", "b (touche B) dessin en bloc de A",
            "t (touche T) garder la trace de B", "c (touche C) dessin en bloc de B"});
    // 0x0142 keeps the low byte 0x42, the code of 'B', so b still answers B; the high byte plays
    // no part in the key.
    f->ObjetsFigure[std::size_t(Objet("b"))].StyleObjet = 0x0142;
    // A's style now ends in 'Q', yet A is a point, so pressing Q finds no command.
    f->ObjetsFigure[std::size_t(Objet("A"))].StyleObjet =
        std::uint16_t((f->ObjetsFigure[std::size_t(Objet("A"))].StyleObjet & 0xFF00) | 'Q');
    struct Cas {
        const char* quoi;
        char touche;
        bool trouve, modifiee, aDessine;
        int nombre;
    };
    const Cas cas[] = {
        {"the high byte of the style is not part of the key", 'B', true, true, false, 1},
        {"a point whose style ends in the key is no command", 'Q', false, false, false, 0},
        {"a key with no command keeps the figure unmodified", 'Z', false, false, false, 0},
        {"a command waiting in a trace mode still marks the figure", 'C', true, true, true, 1},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.quoi);
        // Every row starts with A drawn under style 41.
        AppliqueStyle(41, f->ObjetsFigure[std::size_t(Objet("A"))].StyleObjet, false);
        // Entering the trace mode first makes c wait when C is pressed.
        if (c.aDessine) {
            EXPECT_TRUE(Touche('T'));
        }
        // Modifiee is cleared and the count set to 7 so each row shows what the key wrote; a key
        // that finds nothing still sets the count to 0.
        f->Modifiee = false;
        f->NombreCommandesTouche = 7;
        EXPECT_EQ(Touche(c.touche), c.trouve);
        EXPECT_EQ(f->Modifiee, c.modifiee);
        EXPECT_EQ(f->NombreCommandesTouche, c.nombre);
        // Only b toggles A, so A is hidden exactly when B was pressed.
        EXPECT_EQ(Dessine("A"), c.touche != 'B');
        EXPECT_TRUE(Dessine("B")); // c waits in the trace mode
    }
    Vue() = {};
}

// "AUCUNE" is a key name a figure-text line may give: it runs the commands that
// have no key, which no typed character reaches, not even one the code page lacks.
TEST_F(Commandes, CommandsWithoutAKeyRunFromATextLineButFromNoKeyPress) {
    Historique() = HistoriqueDuLangage();
    Charge({"A point libre", "b (touche AUCUNE) dessin en bloc de A"});
    // The key name AUCUNE is stored as key 255.
    ASSERT_EQ(ToucheCommande(Entree("b")), 255);
    // Neither character 255 nor 0x20AC, a character beyond one byte, sent as a character message
    // runs b or marks the figure.
    for (WPARAM caractere : {WPARAM(255), WPARAM(0x20AC)}) {
        KormilaMessageFenetre c{};
        c.message = 0x0102;
        c.wParam = caractere;
        TRAITEMESSAGEQV(&*f, &c);
        EXPECT_TRUE(Dessine("A")) << caractere;
        EXPECT_FALSE(f->Modifiee) << caractere;
    }
    // The text line runs b once: A is hidden, the figure is modified and one command is counted.
    EXPECT_EQ(Ligne("Exécuter 1 fois la ou les commandes associées à la touche AUCUNE"), 0);
    EXPECT_FALSE(Dessine("A"));
    EXPECT_TRUE(f->Modifiee);
    EXPECT_EQ(f->NombreCommandesTouche, 1);
}

// Starting and stopping repetitions: the window's timers, the count, the queued
// ticks and the host's two states.
TEST_F(Commandes, RepetitionsStartAndStopWithTheirTimers) {
    int peintures = 0;
    // The hook lambda captures nothing, so it reaches the local counter through this static
    // pointer, reset on each test run.
    static int* compteur;
    compteur = &peintures;
    Vue().PeintEnPlace = [](Figure&) { ++*compteur; };
    Charge({"A point libre", "b (touche B) dessin en bloc de A",
            "rp (touche R) répéter 3 fois: b (délai 100 ms)",
            "rq (touche Q) répéter 5 fois: b (délai 50 ms)"});
    const UINT rp = UINT(Objet("rp")), rq = UINT(Objet("rq"));
    auto appels = [] {
        std::vector<std::string> v;
        for (const auto& a : Appels())
            v.push_back(a.quoi + " " + std::to_string(a.id) + " " + std::to_string(a.wParam));
        return v;
    };
    using Vu = std::vector<std::string>;
    const auto s = [](UINT id) { return std::to_string(id); };
    // A count of 3 left as from an earlier run; starting must reset it, as the final check of 1
    // shows.
    SlotValeur(*f, Objet("rp"), 3) = 3; // counted in an earlier run
    struct Pas {
        const char* quoi;
        std::function<void()> fait;
        Vu attendu;
        bool enCours;
        int peint;
    };
    // Steps run in order on one figure; each states the calls expected in the log, the running
    // flag after it and the paints it caused.
    const Pas pas[] = {
        {"the first start sets the timer and tells the host", [&] { Touche('R'); },
         Vu{"SetTimer " + s(rp) + " 100", "Send 2050 1027"}, true, 0},
        {"a second start only sets its timer", [&] { Touche('Q'); },
         Vu{"SetTimer " + s(rq) + " 50"}, true, 0},
        {"stopping one of two kills its timer and says nothing", [&] { Touche('R'); },
         Vu{"KillTimer " + s(rp) + " 0"}, true, 0},
        {"stopping the last purges the ticks, paints in a trace mode and says 1028",
         [&] {
             // The trace flag is set only around this stop, so the single paint on stopping the
             // last repetition shows up here and nowhere else.
             f->TraceActive = true;
             Touche('Q');
             f->TraceActive = false;
         },
         Vu{"KillTimer " + s(rq) + " 0", "Peek 275 0", "Send 2050 1028"}, false, 1},
        {"stopping them all when none runs does nothing", [&] { ArreteRepetitions(*f); }, Vu{},
         false, 0},
        {"stopping them all kills each timer once and says 1028 once",
         [&] {
             Touche('R');
             Touche('Q');
             Appels().clear();
             ArreteRepetitions(*f);
         },
         Vu{"KillTimer " + s(rp) + " 0", "KillTimer " + s(rq) + " 0", "Peek 275 0",
            "Send 2050 1028"},
         false, 0},
        {"a repetition that counts to its number stops itself",
         [&] {
             // With rp's number set to 1 the first tick reaches it and stops rp with the same
             // kill, purge and 1028 as a stop by key.
             SlotValeur(*f, Objet("rp"), 1) = 1;
             Touche('R');
             Appels().clear();
             EXPECT_TRUE(TopRepetition(*f, std::uint16_t(rp)));
         },
         Vu{"KillTimer " + s(rp) + " 0", "Peek 275 0", "Send 2050 1028"}, false, 0},
    };
    for (const auto& p : pas) {
        SCOPED_TRACE(p.quoi);
        Appels().clear();
        peintures = 0;
        p.fait();
        EXPECT_EQ(appels(), p.attendu);
        EXPECT_EQ(f->RepetitionEnCours, p.enCours);
        EXPECT_EQ(peintures, p.peint);
    }
    // After the last step rp has counted one tick and both repetitions are back to PremierPoint 0.
    EXPECT_EQ(V("rp", 3), 1);
    EXPECT_EQ(Entree("rp").PremierPoint, 0);
    EXPECT_EQ(Entree("rq").PremierPoint, 0);
    Vue() = {};
}

// A tick runs the repetition's commands in its list order, not object order.
TEST_F(Commandes, ATickRunsTheListedCommandsInListOrder) {
    Charge({"k réel libre", "a1 (touche F) valeur(s) de 1 affectée(s) à k",
            "a2 (touche G) valeur(s) de 2 affectée(s) à k",
            "rp (touche R) répéter 3 fois: a2, a1 (délai 100 ms)"});
    // The list names a2 before a1, so one tick sets k to 2 and then 1; the count in slot 3 is 1
    // and rp, set for 3 times, keeps running.
    EXPECT_TRUE(Touche('R'));
    EXPECT_TRUE(TopRepetition(*f, std::uint16_t(Objet("rp"))));
    EXPECT_DOUBLE_EQ(V("k", 1), 1);
    EXPECT_DOUBLE_EQ(V("rp", 3), 1);
    EXPECT_TRUE(f->RepetitionEnCours);
}

// Stopping one repetition of two leaves its queued ticks: they must not run its
// commands once it is stopped, nor start it again.
TEST_F(Commandes, ALateTickOfAStoppedRepetitionDoesNothing) {
    Charge({"k réel libre", "Objet libre k, paramètre: 0",
            "a (touche A) valeur(s) de k+1 affectée(s) à k",
            "rp (touche R) répéter 1 fois: a (délai 100 ms)",
            "rq (touche Q) répéter 5 fois: a (délai 100 ms)"});
    EXPECT_TRUE(Touche('Q'));
    EXPECT_TRUE(Touche('R'));
    EXPECT_TRUE(Touche('R')); // stopped by its key; rq still runs
    Appels().clear();
    // A tick for the stopped rp: its command a must not run, so k and rp's count stay 0 and no
    // timer is set again.
    KormilaMessageFenetre tic{};
    tic.message = 0x0113;
    tic.wParam = std::uintptr_t(Objet("rp"));
    TRAITEMESSAGEQV(&*f, &tic);
    EXPECT_DOUBLE_EQ(V("k", 1), 0);
    EXPECT_DOUBLE_EQ(V("rp", 3), 0);
    EXPECT_EQ(Entree("rp").PremierPoint, 0);
    for (const auto& a : Appels())
        EXPECT_NE(a.quoi, "SetTimer");
    // The late tick is still reported as handled, and k stays 0.
    EXPECT_TRUE(TopRepetition(*f, std::uint16_t(Objet("rp"))));
    EXPECT_DOUBLE_EQ(V("k", 1), 0);
}

// One step: the block's copies take the next names and cite the images, the
// command moves on to the copies, and the piloted object's marks reach them.
TEST_F(Commandes, IterativeCreationMovesTheCommandOnToTheCopies) {
    Charge({"A0 point libre", "Objet libre A0, paramètres: 0, 0", "vec(u) (1,0) (repère Roxy)",
            "A1 image de A0 par la translation de vecteur vec(u)",
            "s1 cercle de centre A0 passant par A1",
            "it (touche I) itération: A1, s1 en remplaçant A0 respectivement par A1",
            "p (touche P) sélection de A0 pour pilotage au clavier"});
    // A1 = A0 + u = (1,0); P selects A0 for keyboard piloting before the step.
    const int a1 = Objet("A1");
    EXPECT_TRUE(Touche('P'));
    const int avant = f->NombreObjets;
    EXPECT_TRUE(Touche('I'));
    // The block A1, s1 adds two copies: A2 at x = 2 and s2, the circle centred on A1 through A2.
    ASSERT_EQ(f->NombreObjets, avant + 2);
    const int a2 = Objet("A2"), s2 = Objet("s2");
    ASSERT_NE(a2, 0);
    ASSERT_NE(s2, 0);
    EXPECT_DOUBLE_EQ(V("A2", 1), 2);
    EXPECT_EQ(Antecedent(*f, s2, 1), a1);
    EXPECT_EQ(Antecedent(*f, s2, 2), a2);
    std::vector<int> liste; // the copies were ordered before the command
    for (int k = 1; k <= Entree("it").NombreAntecedents; ++k)
        liste.push_back(Antecedent(*f, Objet("it"), k));
    // The command now lists the new block A2, s2 and replaces A1 by A2, so the next press makes A3
    // and s3 from them.
    EXPECT_EQ(liste, (std::vector<int>{a2, s2, a1, a2}));
    // Bit 512 of A2's flags is the mark the test expects A2 to inherit from the piloted A0.
    EXPECT_NE(Entree("A2").Drapeaux & 512, 0) << "piloted through A0";
    EXPECT_TRUE(Touche('I'));
    EXPECT_NE(Objet("A3"), 0);
    EXPECT_EQ(Antecedent(*f, Objet("s3"), 1), a2);
}

// A step that does not fit leaves the figure as it was, without a word.
TEST_F(Commandes, IterativeCreationThatDoesNotFitDoesNothing) {
    struct Cas {
        const char* quoi;
        std::function<void()> remplit;
    };
    // 249 objects plus the two copies would pass the 250 the table can hold, as the exact fill
    // below shows; kLimiteNoms - 2 leaves two name characters of the six the block needs.
    const Cas cas[] = {
        {"one object too many", [&] { f->NombreObjets = 249; }},
        {"the name pool four characters short",
         [&] { f->NomsUtilises = std::uint16_t(kLimiteNoms - 2); }},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.quoi);
        InitialiseFigure(*f);
        Charge({"A point libre", "B point libre", "P1 milieu du segment [AB]",
                "s1 cercle de centre A passant par P1",
                "it (touche I) itération: P1, s1 en remplaçant A respectivement par P1"});
        // The block needs two objects and six name characters.
        c.remplit();
        // Counts are taken after filling, so a refused step can be shown to change neither.
        const int objets = f->NombreObjets;
        const auto noms = f->NomsUtilises;
        // Still true: the key found its command even though the step made nothing.
        EXPECT_TRUE(ExecuteCommandesFigure(*f, 'I'));
        EXPECT_EQ(f->NombreObjets, objets);
        EXPECT_EQ(f->NomsUtilises, noms);
        // No message box is raised for the refused step.
        EXPECT_TRUE(Boites().empty());
    }
}

// "P" with P1 to P9 taken copies to "P10": one character more than the name
// and its separator.
TEST_F(Commandes, IterativeCreationKeepsALongerNextNameWithinTheNamePool) {
    std::string texte = "A point libre\r\nB point libre\r\n";
    for (int k = 1; k <= 9; ++k)
        texte += "P" + std::to_string(k) + " point libre\r\n";
    texte += "P milieu du segment [AB]\r\n"
             "it (touche I) itération: P en remplaçant A respectivement par P\r\n";
    ASSERT_EQ(Execute(texte), 0);
    // Two free name characters are too few for the copy named P10, so nothing is made and the pool
    // is untouched.
    f->NomsUtilises = std::uint16_t(kLimiteNoms - 2);
    const int objets = f->NombreObjets;
    EXPECT_TRUE(ExecuteCommandesFigure(*f, 'I'));
    EXPECT_EQ(f->NombreObjets, objets);
    EXPECT_EQ(f->NomsUtilises, kLimiteNoms - 2);
    // Three free characters fit: the object P10 is added and the pool ends exactly full.
    f->NomsUtilises = std::uint16_t(kLimiteNoms - 3);
    EXPECT_TRUE(ExecuteCommandesFigure(*f, 'I'));
    EXPECT_EQ(f->NombreObjets, objets + 1);
    EXPECT_NE(Objet("P10"), 0);
    EXPECT_EQ(f->NomsUtilises, kLimiteNoms);
}

TEST_F(Commandes, IterativeCreationFillsTheObjectTableExactly) {
    Charge({"A point libre", "B point libre", "P1 milieu du segment [AB]",
            "s1 cercle de centre A passant par P1",
            "it (touche I) itération: P1, s1 en remplaçant A respectivement par P1"});
    // 248 objects plus the two copies fill the table to exactly 250, which is accepted.
    f->NombreObjets = 248;
    EXPECT_TRUE(ExecuteCommandesFigure(*f, 'I'));
    EXPECT_EQ(f->NombreObjets, 250);
}

TEST_F(Commandes, NextFreeNameCases) {
    Charge({"A1 point libre", "B9 point libre", "C1 point libre", "C2 point libre",
            "vec(u2) (1,2) (repère Roxy)", "w2 point libre"});
    struct Cas {
        const char* nom;
        bool vecteur;
        const char* attendu;
    };
    // B9 gives B10, the number growing a digit; C gives C3 past the taken C1 and C2; w2 as a
    // vector is kept because only a point has that name, but as a non-vector it moves to w3.
    const Cas cas[] = {
        {"A1", false, "A2"}, {"B9", false, "B10"},
        {"C", false, "C3"},  {"u2", true, "u3"}, // vec(u2) is taken
        {"w2", true, "w2"},                      // the point w2 is no vector
        {"w1", false, "w1"}, {"w2", false, "w3"},
    };
    for (const auto& c : cas) {
        std::string n = c.nom;
        NomSuivant(*f, c.vecteur, n);
        EXPECT_EQ(n, c.attendu) << c.nom;
    }
}

// Targets pair with their items in list order, take them in object order, and
// get nothing unless every one of them can be assigned.
TEST_F(Commandes, AssignmentCases) {
    struct Cas {
        const char* quoi;
        const char* commande;
        std::vector<std::tuple<const char*, int, Real6>> attendus; // object, value, expected
        // Expected values of the command w itself, slot by slot.
        std::vector<Real6> valeursCommande;
        bool exporte;
    };
    const Cas cas[] = {
        {"items pair with targets in list order whatever their object order",
         "w (touche V) valeur(s) de 7, 8 affectée(s) à n, m",
         {{"n", 1, 7}, {"m", 1, 8}},
         {7, 8},
         true},
        {"every value is taken before any is given",
         "w (touche V) valeur(s) de n, m affectée(s) à m, n",
         {{"m", 1, 2}, {"n", 1, 1}},
         {2, 1},
         true},
        {"points and numbers take their own items",
         "w (touche V) valeur(s) de C, 6, B affectée(s) à A, m, D",
         {{"A", 1, 5}, {"A", 2, 0}, {"m", 1, 6}, {"D", 1, 3}, {"D", 2, 4}},
         {6},
         true},
        {"a value outside a variable's interval stops the whole command",
         "w (touche V) valeur(s) de 9, 5 affectée(s) à m, t",
         {{"m", 1, 1}, {"t", 4, 0.5}},
         {9, 5},
         false},
        {"a point off its segment stops the whole command",
         "w (touche V) valeur(s) de 9, C affectée(s) à m, S",
         {{"m", 1, 1}, {"S", 3, 0.5}},
         {9},
         false},
    };
    // Each row reloads the same base: A(0,0), B(3,4), C(5,0), D(1,1), m = 1, n = 2, t = 0.5 in
    // [0,1] and S at 0.5 on [AB].
    for (const auto& c : cas) {
        SCOPED_TRACE(c.quoi);
        InitialiseFigure(*f);
        f->FenetreHote = reinterpret_cast<HWND>(0x52);
        f->ExportationAutorisee = true;
        Charge({"A point libre", "B point libre", "C point libre", "D point libre",
                "Objet libre A, paramètres: 0, 0", "Objet libre B, paramètres: 3, 4",
                "Objet libre C, paramètres: 5, 0", "Objet libre D, paramètres: 1, 1",
                "m réel libre", "Objet libre m, paramètre: 1", "n réel libre",
                "Objet libre n, paramètre: 2", "t réel libre de [0, 1]",
                "Objet libre t, paramètre: 0.5", "S point libre sur le segment [AB]",
                "Objet libre S, paramètre: 0.5"});
        Charge({c.commande});
        Appels().clear();
        EXPECT_TRUE(Touche('V'));
        // The listed targets must hold these values whether the command assigned them or was
        // refused.
        for (auto [nom, k, valeur] : c.attendus)
            EXPECT_DOUBLE_EQ(V(nom, k), valeur) << nom << " " << k;
        // The command's own slots keep its evaluated number items, here only the numbers, even
        // when the assignment is refused.
        for (std::size_t k = 0; k < c.valeursCommande.size(); ++k)
            EXPECT_DOUBLE_EQ(V("w", int(k + 1)), c.valeursCommande[k]) << k;
        int exports = 0;
        for (const auto& a : Appels())
            exports += a.quoi == "Send" && a.id == 2054;
        // One 2054 message when the assignment took place, none when it was refused.
        EXPECT_EQ(exports, c.exporte ? 1 : 0);
        // A refusal leaves neither an invalid mark on w nor a message box.
        EXPECT_FALSE(Entree("w").NonValide);
        EXPECT_TRUE(Boites().empty());
    }
}

// Each kind of free object gets a fresh random parameter in its own range.
TEST_F(Commandes, RandomAssignmentRangesByKind) {
    // A 40-pixel display zone at the top leaves 360 pixels of height for the window's free area.
    f->HauteurZoneAffichages = 40;
    Charge({"A point libre", "B point libre", "Objet libre A, paramètres: 0, 0",
            "Objet libre B, paramètres: 3, 4", "R cadre de diagonale [AB]",
            "P point libre dans le cadre R", "Q point libre", "E point à abscisse entière sur (AB)",
            "al (touche L) affectation aléatoire de P, Q, E"});
    std::vector<Real6> vus;
    for (int n = 0; n < 200; ++n) {
        EXPECT_TRUE(Touche('L'));
        // P in the frame R keeps both of its parameters within [0.01,0.99).
        for (int v : {3, 4}) {
            EXPECT_GE(V("P", v), 0.01);
            EXPECT_LT(V("P", v), 0.99);
        }
        // Q lands within 10 % to 90 % of the 400-pixel width, that is 40 to 360.
        const int px = XFenetre(*f, V("Q", 1)), py = YFenetre(*f, V("Q", 2));
        EXPECT_GE(px, 40);
        EXPECT_LE(px, 360);
        EXPECT_GE(py, 40 + 36); // 10 % of the 360 pixels under the display zone
        EXPECT_LE(py, 40 + 324);
        vus.push_back(V("E", 3));
    }
    std::sort(vus.begin(), vus.end());
    vus.erase(std::unique(vus.begin(), vus.end()), vus.end());
    // Over 200 draws, slot 3 of E, a point with integer abscissa on (AB), took exactly the four
    // values -3 to 0.
    EXPECT_EQ(vus, (std::vector<Real6>{-3, -2, -1, 0}));
}

// A point stuck to a point it can reach stays on it after a random assignment.
TEST_F(Commandes, RandomAssignmentOfAStuckPointThatCanStay) {
    f->ExportationAutorisee = true;
    Charge({"A point libre", "B point libre", "C point libre", "Objet libre A, paramètres: 1, 1",
            "Objet libre B, paramètres: 3, 1", "Objet libre C, paramètres: 2, 5",
            "I milieu du segment [BC]", "Objet libre A, paramètres: 2.5, 3",
            "Le point A doit coller au point I", "al (touche L) affectation aléatoire de A"});
    Appels().clear();
    // After the assignment A is still at I, and the last call is a 2054 message with wParam 4.
    EXPECT_TRUE(Touche('L'));
    EXPECT_DOUBLE_EQ(V("A", 1), 2.5);
    EXPECT_DOUBLE_EQ(V("A", 2), 3);
    EXPECT_EQ(Appels().back().id, 2054u);
    EXPECT_EQ(Appels().back().wParam, 4u);
}

TEST_F(Commandes, RandomAssignmentThatCannotKeepAStuckPointTellsNobody) {
    f->ExportationAutorisee = true;
    Charge({"A point libre", "B point libre", "Objet libre A, paramètres: 2, 2",
            "Objet libre B, paramètres: 2, 2", "I milieu du segment [AB]",
            "Le point A doit coller au point I", "al (touche L) affectation aléatoire de A"});
    Appels().clear();
    // A stuck at (2,2) cannot take any new place, and no 2054 message follows.
    EXPECT_TRUE(Touche('L'));
    for (const auto& a : Appels())
        EXPECT_NE(a.id, 2054u);
}

// Showing commands and trace commands while a trace mode is on, in list order.
TEST_F(Commandes, StepsAndTracesInEachMode) {
    Vue().ModeTrace = [](Figure& g) { g.TraceActive = true; };
    Vue().ModeTraceALaDemande = [](Figure& g) { g.TraceDemandeActive = true; };
    Vue().SortModeTrace = [](Figure& g) { g.TraceActive = g.TraceDemandeActive = false; };
    struct Cas {
        const char* quoi;
        // Mode flags and whether a host window exists, set before the key is pressed.
        bool trace, demande, fenetre;
        char touche;
        std::vector<bool> dessines; // A, B, C after the key
        std::vector<WPARAM> commandes;
        bool traceApres, demandeApres;
    };
    const Cas cas[] = {
        {"steps follow the list, not the object order",
         false,
         false,
         true,
         'E',
         {false, false, true},
         {},
         false,
         false},
        {"steps wait in an on-demand trace",
         false,
         true,
         true,
         'E',
         {false, false, false},
         {},
         false,
         true},
        {"a trace waits in an on-demand trace",
         false,
         true,
         true,
         'T',
         {false, false, false},
         {},
         false,
         true},
        {"an on-demand trace waits in a trace",
         true,
         false,
         true,
         'D',
         {false, false, false},
         {},
         true,
         false},
        {"leaving both modes names the trace",
         true,
         true,
         true,
         'S',
         {false, false, false},
         {129},
         false,
         false},
        {"leaving without a window tells nobody",
         true,
         false,
         false,
         'S',
         {false, false, false},
         {},
         false,
         false},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.quoi);
        InitialiseFigure(*f);
        // The step list is C, A, B, unlike the object order A, B, C.
        Charge({"A point libre", "B point libre", "C point libre",
                "e (touche E) dessin par étapes de C, A, B", "t (touche T) garder la trace de A",
                "d (touche D) garder à la demande la trace de A",
                "s (touche S) quitter un mode trace"});
        // All three start undrawn, so the first step shows C.
        for (const char* nom : {"A", "B", "C"})
            AppliqueStyle(40, f->ObjetsFigure[std::size_t(Objet(nom))].StyleObjet, false);
        // The modes are set straight on the figure rather than through the hooks, so each row
        // starts in a known state.
        f->TraceActive = c.trace;
        f->TraceDemandeActive = c.demande;
        f->FenetreHote = c.fenetre ? reinterpret_cast<HWND>(0x52) : nullptr;
        Appels().clear();
        // The key always finds its command, whether it acts or waits.
        EXPECT_TRUE(Touche(c.touche));
        EXPECT_EQ((std::vector<bool>{Dessine("A"), Dessine("B"), Dessine("C")}), c.dessines);
        std::vector<WPARAM> commandes;
        for (const auto& a : Appels())
            if (a.quoi == "Send" && a.id == 0x0111)
                commandes.push_back(a.wParam);
        EXPECT_EQ(commandes, c.commandes);
        EXPECT_EQ(f->TraceActive, c.traceApres);
        EXPECT_EQ(f->TraceDemandeActive, c.demandeApres);
    }
    // Removes the hooks so later tests see no trace mode.
    Vue() = {};
}

} // namespace
} // namespace kormila
