// The piloted object stepped by the arrow keys and scaled by "+" and "-" as the
// host forwards them, and moves passed on to the figures that import them.
#include <cmath>
#include <functional>
#include <numbers>

#include "figure_fixture.h"
#include "host_window.h"
#include "kormila.h"
#include "pilot_marking.h"
#include "registry.h"
#include "style.h"

namespace kormila {
namespace {

// Lets the circle and arc cases state expected parameters in radians, a tenth of a turn being
// 0.2·π.
constexpr Real6 kPi = std::numbers::pi;

// One input as the host forwards it, a window message and its key, handed to Envoie as is.
struct Appui {
    UINT message;
    WPARAM touche;
};
// The arrows come as WM_KEYDOWN with virtual-key codes, while "+" and "-" come as WM_CHAR with the
// character itself, so scaling and moving reach the figure through different messages.
constexpr Appui Haut{WM_KEYDOWN, VK_UP}, Bas{WM_KEYDOWN, VK_DOWN}, Droite{WM_KEYDOWN, VK_RIGHT},
    Gauche{WM_KEYDOWN, VK_LEFT}, Plus{WM_CHAR, '+'}, Moins{WM_CHAR, '-'};

// Helpers over the fixture's figure f that reach an object by name, so each case can preset steps,
// positions and flags before any key is sent.
class Pilotage : public test::FenetreFigure {
protected:
    // A writable reference into the named object's values, the same slots Valeur reads. Writes go
    // around the figure text, so they must come after Texte has built the object.
    Real6& Slot(std::string_view nom, int k) { return SlotValeur(*f, Objet(nom), k); }
    // The object's own entry in f->ObjetsFigure, indexed by the number Objet gives for the name.
    // It is used for the object's flags and its validity.
    ObjetFigure& Entree(std::string_view nom) { return f->ObjetsFigure[std::size_t(Objet(nom))]; }
    // The bit's meaning depends on the object's kind. For the plane point it turns a step relative
    // to the window into a step in figure units; for a real variable in an interval it makes the
    // value loop from one bound to the other.
    void Drapeau16(std::string_view nom, bool mis) {
        ChangeDrapeau(kDrapeauBit4, mis, Entree(nom));
    }
    // The window's width in figure units, which steps "/ fenêtre" are fractions of.
    Real6 W() const { return f->PoolValeurs[8] - f->PoolValeurs[7]; }
    // True when the object carries the mark put on everything that depends on the piloted object.
    bool Marque(std::string_view nom) {
        return (Entree(nom).Drapeaux & kDrapeauDependDuPilote) != 0;
    }
};

// Every case runs through one table. The figure is rebuilt from its text and a setup writes steps
// and positions. Then the keys are sent, and both their answers and the moves exported to the host
// are checked.
TEST_F(Pilotage, EachKindOfObjectStepsByItsKeys) {
    const char* const kPoint = "A point libre\nObjet libre A, paramètres: 1, 1\n"
                               "B point libre\nObjet libre B, paramètres: 3, 0\n"
                               "I milieu du segment [AB]\n"
                               "Objet libre actif au clavier: A\n";
    // M lies on a segment of length 4 from (0, 0) to (4, 0). Its slot 3 is its place along it, 0
    // at S1 and 1 at S2, as the end cases show.
    const std::string kSegment = "S1 point libre\nObjet libre S1, paramètres: 0, 0\n"
                                 "S2 point libre\nObjet libre S2, paramètres: 4, 0\n"
                                 "M point libre sur le segment [S1S2]\n"
                                 "Objet libre actif au clavier: M\n";
    // A cadre ten units wide and two high. In the edge cases a step of 0.5 spans 0.25 of the
    // height and 0.05 of the width, the very distance N is set from that edge.
    const char* const kCadre =
        "C1 point libre\nObjet libre C1, paramètres: 0, 0\n"
        "C2 point libre\nObjet libre C2, paramètres: 10, 2\n"
        "cd cadre de diagonale [C1C2]\n"
        "N point libre dans le cadre cd\nObjet libre N, paramètres: 0.5, 0.5\n"
        "Objet libre actif au clavier: N\n";
    // P has the whole coordinates (2, 3) in its slots 3 and 4, and its step in slot 5.
    const char* const kPointEntier =
        "P point libre à coordonnées entières (repère Roxy)\nObjet libre P, paramètres: 2, 3\n"
        "Objet libre actif au clavier: P\n";
    // Two points two units apart, on which lines, half-lines and a circle of radius 2 are built by
    // appending lines to this text.
    const char* const kDeux = "O point libre\nObjet libre O, paramètres: 0, 0\n"
                              "B point libre\nObjet libre B, paramètres: 2, 0\n";
    // A quarter of the circle of radius 2 about O, from (2, 0) to (0, 2), so its drawn length is
    // π. M's slot 3 runs from 0 at B to 1 at C.
    const char* const kArc = "O point libre\nObjet libre O, paramètres: 0, 0\n"
                             "B point libre\nObjet libre B, paramètres: 2, 0\n"
                             "C point libre\nObjet libre C, paramètres: 0, 2\n"
                             "a arc d'origine B et d'extrémité C sur un cercle de centre O\n"
                             "M point libre sur l'arc a\n"
                             "Objet libre actif au clavier: M\n";
    // t = 5 in [0 10]. Slot 4 holds its place as a fraction of the interval and slot 1 its value,
    // so a step of 1 moves slot 4 by 0.1.
    const char* const kReelle = "t réel libre de [0 10]\nObjet libre t, paramètre: 5\n"
                                "Objet libre actif au clavier: t\n";
    // n = 5 sits at the last bound of [1 5], where a step of 1 moves its fraction by 0.25.
    const char* const kEntiere = "n entier libre de [1 5]\nObjet libre n, paramètre: 5\n"
                                 "Objet libre actif au clavier: n\n";
    // Builds a setup that writes step v into slot k and, when drapeau16 is 0 or 1, clears or sets
    // the flag; -1 leaves the flag as the text set it. Everything is captured by value, so the
    // closure still holds once the table is built.
    const auto pas = [&](const char* nom, int k, Real6 v, int drapeau16 = -1) {
        return [=, this] {
            Slot(nom, k) = v;
            if (drapeau16 >= 0)
                Drapeau16(nom, drapeau16 == 1);
        };
    };
    // One scenario. reponses must be as long as touches, with one expected answer from Envoie per
    // key, true when the key was taken.
    struct Cas {
        const char* quoi;
        std::string texte;
        std::function<void()> prepare;
        std::vector<Appui> touches;
        std::vector<bool> reponses;
        int exports; // 2054 sent to the host
        // Runs after the keys and after pending messages are processed; it may be null.
        std::function<void()> verifie;
    };
    const Cas cas[] = {
        // A point in the plane steps by a fraction of the window, or by its own step.
        {"plane point, step relative to the window",
         kPoint,
         pas("A", 3, 0.1, 0),
         {Haut, Droite},
         {true, true},
         2,
         [&] {
             // Up and right each add 0.1 of the window width W to A's coordinates, both of which
             // start at 1.
             EXPECT_NEAR(Valeur("A", 1), 1 + 0.1 * W(), 1e-12);
             EXPECT_NEAR(Valeur("A", 2), 1 + 0.1 * W(), 1e-12);
             // The dependants follow, and the host hears of each keyboard move.
             EXPECT_NEAR(Valeur("I", 1), (4 + 0.1 * W()) / 2, 1e-12);
             // Modifiee is cleared after setup, so only the keys can have set it.
             EXPECT_TRUE(f->Modifiee);
             // One identical message per key press, whatever the direction.
             EXPECT_EQ(Recus(kMsgMouvementExporte),
                       (std::vector<test::MessageRecu>{{2054, 1, 0}, {2054, 1, 0}}));
         }},
        {"plane point, down and left",
         kPoint,
         pas("A", 3, 0.1, 0),
         {Bas, Gauche},
         {true, true},
         2,
         [&] {
             // Down and left take the same step away from 1.
             EXPECT_NEAR(Valeur("A", 1), 1 - 0.1 * W(), 1e-12);
             EXPECT_NEAR(Valeur("A", 2), 1 - 0.1 * W(), 1e-12);
         }},
        {"plane point, absolute step",
         kPoint,
         pas("A", 3, 0.1, 1),
         {Haut},
         {true},
         1,
         [&] { EXPECT_DOUBLE_EQ(Valeur("A", 2), 1.1); }},
        // Integer steps are whole numbers, at least 1, halves away from zero.
        {"integer point, a step under a half is 1",
         kPointEntier,
         pas("P", 5, 0.4),
         {Haut},
         {true},
         1,
         [&] {
             // The step of 0.4 becomes 1, so P goes up from (2, 3) to (2, 4) with its abscissa
             // untouched.
             EXPECT_EQ(Valeur("P", 3), 2);
             EXPECT_EQ(Valeur("P", 4), 4);
         }},
        {"integer point, a step of 2.5 is 3",
         kPointEntier,
         pas("P", 5, 2.5),
         {Droite},
         {true},
         1,
         [&] { EXPECT_EQ(Valeur("P", 3), 5); }},
        {"integer abscissa on a line running right: left decreases",
         std::string(kDeux) + "P point à abscisse entière sur (OB)\n"
                              "Objet libre actif au clavier: P\n",
         [&] {
             // Slot 3 is P's whole abscissa along (OB) and slot 4 its step. From O toward B the
             // line runs right, so left lowers 2 to 1.
             Slot("P", 3) = 2;
             Slot("P", 4) = 1;
         },
         {Gauche},
         {true},
         1,
         [&] { EXPECT_EQ(Valeur("P", 3), 1); }},
        {"integer abscissa on a line running left: left increases",
         std::string(kDeux) + "P point à abscisse entière sur (BO)\n"
                              "Objet libre actif au clavier: P\n",
         [&] {
             // (BO) runs from B at (2, 0) back to O, leftward, so the same key raises the abscissa
             // from 2 to 3.
             Slot("P", 3) = 2;
             Slot("P", 4) = 1;
         },
         {Gauche},
         {true},
         1,
         [&] { EXPECT_EQ(Valeur("P", 3), 3); }},
        // A point in a cadre stays inside it by strict bounds, yet the key still moves.
        {"cadre point just short of the top edge",
         kCadre,
         [&] {
             // An absolute step of 0.5 over a height of 2 would take N up from 0.75 to 1, onto the
             // edge. N stays at 0.75, yet the key is taken and one move is exported.
             pas("N", 5, 0.5, 1)();
             Slot("N", 4) = 0.75;
         },
         {Haut},
         {true},
         1,
         [&] { EXPECT_EQ(Valeur("N", 4), 0.75); }},
        {"cadre point just short of the left edge",
         kCadre,
         [&] {
             pas("N", 5, 0.5, 1)();
             // 0.5 over a width of 10 is 0.05, which would bring N to 0 on the left edge, so N
             // stays at 0.05.
             Slot("N", 3) = 0.05;
         },
         {Gauche},
         {true},
         1,
         [&] { EXPECT_EQ(Valeur("N", 3), 0.05); }},
        // Points on a segment stop at its ends.
        {"segment point at its start: no decreasing step",
         kSegment,
         pas("M", 3, 0, 0),
         {Gauche},
         {false},
         0,
         [&] {
             // At the start nothing moves: the key is refused, nothing is exported and the figure
             // stays unmodified.
             EXPECT_EQ(Valeur("M", 3), 0);
             EXPECT_FALSE(f->Modifiee);
         }},
        {"segment point stops exactly at its start",
         kSegment,
         [&] {
             // Slot 4 is M's step here. Going left from 0.05, M ends exactly at 0 rather than the
             // key being refused, and one move is exported.
             pas("M", 4, 0.1, 0)();
             Slot("M", 3) = 0.05;
         },
         {Gauche},
         {true},
         1,
         [&] { EXPECT_EQ(Valeur("M", 3), 0.0); }},
        {"segment point, step in figure units over the segment's length",
         kSegment,
         [&] {
             // With the flag set, the expected place is 0.1·W / 4, 4 being the segment's length.
             pas("M", 4, 0.1, 1)();
             Slot("M", 3) = 0;
         },
         {Droite},
         {true},
         1,
         [&] { EXPECT_NEAR(Valeur("M", 3), 0.1 * W() / 4, 1e-12); }},
        {"segment drawn right to left: right moves it right",
         "S1 point libre\nObjet libre S1, paramètres: 4, 0\n"
         "S2 point libre\nObjet libre S2, paramètres: 0, 0\n"
         "M point libre sur le segment [S1S2]\nObjet libre M, paramètre: 0.5\n"
         "Objet libre actif au clavier: M\n",
         pas("M", 4, 0.1, 0),
         {Droite},
         {true},
         1,
         [&] {
             // The segment runs from (4, 0) to (0, 0), so its parameter grows leftward. Right
             // lowers it from 0.5 to 0.4, and M's abscissa becomes 4 − 0.4·4 = 2.4, right of its
             // start at 2.
             EXPECT_DOUBLE_EQ(Valeur("M", 3), 0.4);
             EXPECT_DOUBLE_EQ(Valeur("M", 1), 2.4);
         }},
        // A half-line has no end after its origin; a line has none at all.
        {"half-line point goes past 1",
         std::string(kDeux) + "Demi-droite [OB)\nM point libre sur la demi-droite [OB)\n"
                              "Objet libre M, paramètre: 1\nObjet libre actif au clavier: M\n",
         pas("M", 4, 0.1, 1),
         {Droite},
         {true},
         1,
         [&] { EXPECT_DOUBLE_EQ(Valeur("M", 3), 1.1); }},
        {"half-line point at its origin: no decreasing step",
         std::string(kDeux) + "Demi-droite [OB)\nM point libre sur la demi-droite [OB)\n"
                              "Objet libre M, paramètre: 0\nObjet libre actif au clavier: M\n",
         pas("M", 4, 0.1, 1),
         {Gauche},
         {false},
         0,
         [&] { EXPECT_EQ(Valeur("M", 3), 0); }},
        {"line point below zero",
         std::string(kDeux) + "M point libre sur la droite (OB)\n"
                              "Objet libre M, paramètre: -5\nObjet libre actif au clavier: M\n",
         pas("M", 4, 0.1, 1),
         {Gauche},
         {true},
         1,
         [&] { EXPECT_DOUBLE_EQ(Valeur("M", 3), -5.1); }},
        {"line point, step relative to the window over the direction's length",
         std::string(kDeux) + "M point libre sur la droite (OB)\n"
                              "Objet libre M, paramètre: 0\nObjet libre actif au clavier: M\n",
         pas("M", 4, 0.1, 0),
         {Droite},
         {true},
         1,
         [&] { EXPECT_NEAR(Valeur("M", 3), 0.1 * W() / 2, 1e-12); }},
        // A circle turns: up and right increase the angle, down and left decrease it.
        {"circle point, step in turns",
         std::string(kDeux) + "c cercle de centre O passant par B\nM point libre sur le cercle c\n"
                              "Objet libre M, paramètre: 0\nObjet libre actif au clavier: M\n",
         pas("M", 4, 0.1, 0),
         {Haut, Droite, Bas},
         {true, true, true},
         3,
         [&] { EXPECT_NEAR(Valeur("M", 3), 0.2 * kPi, 1e-12); }},
        {"circle point, step in figure units over the radius",
         "O point libre\nObjet libre O, paramètres: 0, 0\n"
         "B point libre\nObjet libre B, paramètres: 5, 0\n"
         "c cercle de centre O passant par B\nM point libre sur le cercle c\n"
         "Objet libre M, paramètre: 0\nObjet libre actif au clavier: M\n",
         pas("M", 4, 0.1, 1),
         {Gauche},
         {true},
         1,
         [&] { EXPECT_NEAR(Valeur("M", 3), -0.1 * W() / 5, 1e-12); }},
        // An arc is walked from 0 to 1, its step in figure units over its drawn length;
        // from (2, 0) to (0, 2) its end lies up and to the left.
        {"arc point at its end: no increasing step",
         kArc,
         [&] {
             // M is set at 1, the end at C, which lies up and to the left of B, so up is refused.
             pas("M", 4, 0.1, 0)();
             Slot("M", 3) = 1;
         },
         {Haut},
         {false},
         0,
         [&] { EXPECT_EQ(Valeur("M", 3), 1); }},
        {"arc point, step in figure units",
         kArc,
         [&] {
             // From B, an absolute step of 0.01 is taken. The expected place is 0.01 divided by
             // (π/2)·2·2/W, that is 0.01·W/(2π).
             pas("M", 4, 0.01, 1)();
             Slot("M", 3) = 0;
         },
         {Haut},
         {true},
         1,
         [&] { EXPECT_NEAR(Valeur("M", 3), 0.01 / (90 * kPi / 180 * 2 * 2 / W()), 1e-12); }},
        {"arc of no length: no step, yet the key acts",
         "O point libre\nObjet libre O, paramètres: 0, 0\n"
         "C point libre\nObjet libre C, paramètres: 0, 2\n"
         "a arc d'origine O et d'extrémité C sur un cercle de centre O\n"
         "M point libre sur l'arc a\nObjet libre M, paramètre: 0.5\n"
         "Objet libre actif au clavier: M\n",
         pas("M", 4, 0.1, 1),
         {Haut},
         {true},
         1,
         [&] { EXPECT_EQ(Valeur("M", 3), 0.5); }},
        // Real variables in an interval.
        {"looped real variable wraps below its first bound",
         kReelle,
         [&] {
             // A step of 1 on [0 10] moves the fraction by 0.1. With the loop flag set, down from
             // 0.05 reaches −0.05 and wraps to 0.95.
             pas("t", 5, 1)();
             Slot("t", 4) = 0.05;
             Drapeau16("t", true);
         },
         {Bas},
         {true},
         1,
         [&] { EXPECT_NEAR(Valeur("t", 4), 0.95, 1e-12); }},
        {"looped real variable at its first bound still goes down",
         kReelle,
         [&] {
             // At the first bound a looped variable is not refused: left from 0 wraps to 0.9.
             pas("t", 5, 1)();
             Slot("t", 4) = 0;
             Drapeau16("t", true);
         },
         {Gauche},
         {true},
         1,
         [&] { EXPECT_NEAR(Valeur("t", 4), 0.9, 1e-12); }},
        {"real variable at its first bound, not looped",
         kReelle,
         [&] {
             // Without the loop flag the same key at 0 is refused and nothing is exported.
             pas("t", 5, 1)();
             Slot("t", 4) = 0;
         },
         {Bas},
         {false},
         0,
         [&] { EXPECT_EQ(Valeur("t", 4), 0); }},
        {"real variable: right increases, left decreases",
         kReelle,
         pas("t", 5, 1),
         {Droite, Droite, Gauche},
         {true, true, true},
         3,
         [&] {
             // From the fraction 0.5, two steps right and one left leave 0.6, which is the value 6
             // in [0 10].
             EXPECT_NEAR(Valeur("t", 4), 0.6, 1e-12);
             EXPECT_NEAR(Valeur("t", 1), 6, 1e-12);
         }},
        {"real variable over equal bounds does not move, yet the key acts",
         "t réel libre de [3 3]\nObjet libre actif au clavier: t\n",
         nullptr,
         {Haut},
         {true},
         1,
         [&] { EXPECT_EQ(Valeur("t", 1), 3); }},
        // Integer variables in an interval.
        {"integer variable at its last bound, not looped",
         kEntiere,
         pas("n", 5, 1),
         {Haut},
         {false},
         0,
         [&] { EXPECT_EQ(Valeur("n", 1), 5); }},
        {"integer variable steps by one whole number",
         kEntiere,
         [&] {
             // The fraction 0.25 of [1 5] is the value 2, and one whole step up gives 3.
             pas("n", 5, 1)();
             Slot("n", 4) = 0.25;
         },
         {Haut},
         {true},
         1,
         [&] { EXPECT_DOUBLE_EQ(Valeur("n", 1), 3); }},
        // A huge step is taken at the pixel rounding's limit, and stops at the bound.
        {"integer variable with a huge step",
         kEntiere,
         [&] {
             // From the first bound, the step of 2e8 is cut at the last bound, 5.
             pas("n", 5, 2e8)();
             Slot("n", 4) = 0;
         },
         {Haut},
         {true},
         1,
         [&] { EXPECT_DOUBLE_EQ(Valeur("n", 1), 5); }},
        {"integer variable over equal bounds",
         "n entier libre de [2 2]\nObjet libre actif au clavier: n\n",
         nullptr,
         {Haut, Bas},
         {false, false},
         0,
         [&] { EXPECT_EQ(Valeur("n", 1), 2); }},
        // Free variables have no bounds.
        {"free real variable",
         "a réel libre\nObjet libre a, paramètre: 1\nObjet libre actif au clavier: a\n",
         pas("a", 2, 0.5),
         {Haut, Gauche, Gauche},
         {true, true, true},
         3,
         [&] { EXPECT_DOUBLE_EQ(Valeur("a", 1), 0.5); }},
        {"free integer variable rounds its step",
         "m entier libre\nObjet libre m, paramètre: 1\nObjet libre actif au clavier: m\n",
         pas("m", 2, 2.6),
         {Haut},
         {true},
         1,
         [&] { EXPECT_EQ(Valeur("m", 1), 4); }},
        // "+" and "-" scale the step and tell the host when it changed.
        {"plus doubles the step",
         kPoint,
         pas("A", 3, 0.1),
         {Plus},
         {true},
         0,
         [&] {
             // Plus scales A's step in slot 3 from 0.1 to 0.2 without moving anything. No move is
             // exported, but the figure is modified and the host gets one kMsgPilotageClavier.
             EXPECT_DOUBLE_EQ(Valeur("A", 3), 0.2);
             EXPECT_TRUE(f->Modifiee);
             EXPECT_EQ(Recus(kMsgPilotageClavier),
                       (std::vector<test::MessageRecu>{{kMsgPilotageClavier, 0, 1014}}));
         }},
        {"minus halves the step",
         kPoint,
         pas("A", 3, 0.1),
         {Moins},
         {true},
         0,
         [&] { EXPECT_DOUBLE_EQ(Valeur("A", 3), 0.05); }},
        {"a step that is not modifiable",
         std::string(kPoint) + "Pas de pilotage au clavier de A: 0.1 (non modifiable)\n",
         nullptr,
         {Plus},
         {false},
         0,
         [&] {
             // The text marks A's step as fixed, so Plus is refused, the step keeps 0.1 and the
             // host hears nothing.
             EXPECT_DOUBLE_EQ(Valeur("A", 3), 0.1);
             EXPECT_TRUE(Recus(kMsgPilotageClavier).empty());
         }},
        {"an integer step of 1 halved",
         "m entier libre\nObjet libre actif au clavier: m\n",
         pas("m", 2, 1),
         {Moins},
         {false},
         0,
         [&] {
             // Halving m's whole step of 1 would take it under 1, so Minus is refused and the step
             // stays 1.
             EXPECT_EQ(Valeur("m", 2), 1);
             EXPECT_TRUE(Recus(kMsgPilotageClavier).empty());
         }},
        {"plus with nothing piloted",
         "a réel libre\n",
         [&] { f->ObjetPilote = 0; },
         {Plus, Haut},
         {false, false},
         0,
         nullptr},
    };
    // Each case starts from a fresh figure, and SCOPED_TRACE names the case in any failure.
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.quoi);
        InitialiseFigure(*f);
        // Texte returns 0 when the whole text was run. A case whose text fails stops the test.
        ASSERT_EQ(Texte(c.texte), 0);
        if (c.prepare)
            c.prepare();
        // Reset after setup, so that Modifiee, the received messages and the shift state reflect
        // the keys alone.
        f->Modifiee = false;
        recus.clear();
        Messages().MajEnfoncee = false;
        // Each key needs its expected answer. The index is streamed so that a failure names the
        // key.
        ASSERT_EQ(c.touches.size(), c.reponses.size());
        for (std::size_t k = 0; k < c.touches.size(); ++k)
            EXPECT_EQ(Envoie(c.touches[k].message, c.touches[k].touche), c.reponses[k]) << k;
        // Lets queued messages reach the fixture before the exports are counted.
        win16::RunUntilIdle();
        EXPECT_EQ(Recus(kMsgMouvementExporte).size(), std::size_t(c.exports));
        if (c.verifie)
            c.verifie();
    }
}

// Marks are checked for three choices of piloted object in one figure: A, then M, then R.
TEST_F(Pilotage, DependantsAreMarkedFromThePilotedObject) {
    ASSERT_EQ(Texte("A point libre\nObjet libre A, paramètres: 1, 1\n"
                    "R point libre\nObjet libre R, paramètres: 3, 0\n"
                    "B point libre\nObjet libre B, paramètres: 0, 4\n"
                    "Q milieu du segment [AR]\nK milieu du segment [AB]\n"
                    "T milieu du segment [RB]\n"
                    "S1 point libre\nObjet libre S1, paramètres: 0, 0\n"
                    "M point libre sur le segment [S1A]\nJ milieu du segment [MR]\n"
                    "L lieu du point J, pilote M (20 points)\n"
                    "Objet libre actif au clavier: A\n"),
              0);
    // Q and K use A, M lies on [S1A] and J uses M, so all of them depend on A.
    EXPECT_TRUE(Marque("A") && Marque("Q") && Marque("K") && Marque("M") && Marque("J"));
    // R, B and S1 are free, and T uses only R and B.
    EXPECT_FALSE(Marque("R") || Marque("B") || Marque("T") || Marque("S1"));
    // A locus follows its pilot, not the piloted object: when that is its pilot,
    // the locus is left out.
    EXPECT_TRUE(Marque("L"));
    // Only the choice of piloted object is run; the figure itself stays.
    ASSERT_EQ(Texte("Objet libre actif au clavier: M\n"), 0);
    EXPECT_TRUE(Marque("M") && Marque("J"));
    // With M piloted, L, whose pilot is M, is not marked, and neither are A and Q, on which M
    // depends.
    EXPECT_FALSE(Marque("L") || Marque("A") || Marque("Q"));
    // Another choice clears the marks the first one left.
    ASSERT_EQ(Texte("Objet libre actif au clavier: R\n"), 0);
    // Q and T use R, J uses R through [MR], and the locus of J is marked as well.
    EXPECT_TRUE(Marque("R") && Marque("Q") && Marque("T") && Marque("J") && Marque("L"));
    // A, K and M lose the marks left by the first choice.
    EXPECT_FALSE(Marque("A") || Marque("K") || Marque("M"));
    // An invalid object is not taken.
    Entree("A").NonValide = true;
    // A flagged NonValide is refused, so the piloted object stays R.
    ChoisitObjetPilote(*f, Objet("A"));
    EXPECT_EQ(f->ObjetPilote, Objet("R"));
}

// Each case sets A's flag and a step of 1 in slot 3, then sends one key and checks where A and the
// points stuck to it end.
TEST_F(Pilotage, StuckPointsFollowTheirTargets) {
    // (AC) passes through (0, 0) and (1, 1), and (DE) is horizontal at the height put in for %. So
    // with height y, T is at (y, y).
    const char* const kDroites = "A point libre\nObjet libre A, paramètres: 1, 1\n"
                                 "C point libre\nObjet libre C, paramètres: 0, 0\n"
                                 "D point libre\nObjet libre D, paramètres: 0, %\n"
                                 "E point libre\nObjet libre E, paramètres: 1, %\n"
                                 "T point d'intersection des droites (AC) et (DE)\n"
                                 "Le point A doit coller au point T\n"
                                 "Objet libre actif au clavier: A\n";
    // Fills every % with y. Each find starts again from the front, so y itself must not contain %.
    const auto droites = [&](const char* y) {
        std::string t = kDroites;
        for (std::size_t k; (k = t.find('%')) != std::string::npos;)
            t.replace(k, 1, y);
        return t;
    };
    struct Cas {
        const char* quoi;
        std::string texte;
        std::function<void()> prepare;
        Appui touche;
        std::function<void()> verifie;
    };
    const Cas cas[] = {
        {"stuck to a point that does not move: it stays there",
         "A point libre\nObjet libre A, paramètres: 1, 1\n"
         "Q point libre\nObjet libre Q, paramètres: 1, 1\n"
         "Le point A doit coller au point Q\nObjet libre actif au clavier: A\n",
         nullptr, Haut,
         [&] {
             // Up would take A to (1, 2), but A is stuck to Q at (1, 1) and stays there. The move
             // is still exported once.
             EXPECT_EQ(Valeur("A", 1), 1);
             EXPECT_EQ(Valeur("A", 2), 1);
             EXPECT_EQ(Recus(kMsgMouvementExporte), (std::vector<test::MessageRecu>{{2054, 1, 0}}));
         }},
        {"not on its target, which the move makes invalid: the move is kept", droites("2"), nullptr,
         Bas,
         [&] {
             // With height 2, T is (2, 2) and A at (1, 1) is off it. Down brings A to (1, 0), (AC)
             // becomes the x-axis parallel to (DE), and T turns invalid while A keeps (1, 0).
             EXPECT_TRUE(Entree("T").NonValide);
             EXPECT_EQ(Valeur("A", 1), 1);
             EXPECT_EQ(Valeur("A", 2), 0);
             EXPECT_EQ(Recus(kMsgMouvementExporte), (std::vector<test::MessageRecu>{{2054, 1, 0}}));
         }},
        {"a point stuck to the piloted point follows it",
         droites("1") + "R point libre\nObjet libre R, paramètres: 5, 5\n"
                        "Le point R doit coller au point A\n",
         [&] {
             // R starts at (5, 5), away from A.
             Slot("R", 1) = 5;
             Slot("R", 2) = 5;
         },
         Haut,
         [&] {
             // With height 1, T is (1, 1), where A sits. Up takes A to (1, 2), so (AC) becomes y =
             // 2x and meets y = 1 at (0.5, 1). A, stuck to T, goes there, and R, stuck to A,
             // follows.
             EXPECT_DOUBLE_EQ(Valeur("A", 1), 0.5);
             EXPECT_DOUBLE_EQ(Valeur("A", 2), 1);
             EXPECT_DOUBLE_EQ(Valeur("R", 1), 0.5);
             EXPECT_DOUBLE_EQ(Valeur("R", 2), 1);
         }},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.quoi);
        InitialiseFigure(*f);
        ASSERT_EQ(Texte(c.texte), 0);
        Drapeau16("A", true);
        Slot("A", 3) = 1;
        if (c.prepare)
            c.prepare();
        recus.clear();
        EXPECT_TRUE(Envoie(c.touche.message, c.touche.touche));
        c.verifie();
    }
}

// Another open figure, without a window, made from a text.
struct AutreFigure {
    // Builds a second figure from its text without a host window. The text is run with
    // ExecuteTexteFigure and must return 0.
    explicit AutreFigure(std::string_view texte) {
        InitFenetreFigure(*g);
        EXPECT_EQ(ExecuteTexteFigure(*g, test::Cp(texte), 1), 0) << texte;
    }
    // Resets the figure, then frees its drawing table when it has one, and its block of points.
    ~AutreFigure() {
        InitialiseFigure(*g);
        if (g->TableDessins)
            LibereDessins(g->TableDessins);
        LibereBlocPoints(*g);
    }
    // The first value of the object named nom in this figure.
    Real6 Valeur(std::string_view nom) { return ValeurObjet1(*g, ObjetDeNom(*g, test::Cp(nom))); }
    // Created as a member before the constructor body runs, so the body can fill it.
    std::unique_ptr<Figure> g = std::make_unique<Figure>();
};

// The exporting figure f and an importing figure are both put on the figure list. EXPORTEMOUVEMENT
// is then called on f with 6, and the importer's a and the messages to this window are checked.
TEST_F(Pilotage, MovesPassToTheImportingFigures) {
    const char* const kImporte = "a réel libre\nObjet libre a, paramètre: 1\nImportation active\n";
    struct Cas {
        const char* quoi;
        const char* exportatrice; // this window's figure
        const char* importatrice;
        std::function<void(Figure& e, Figure& i)> prepare;
        Real6 a;      // the importing figure's a after the move
        bool annonce; // 2054 sent to this window
    };
    const Cas cas[] = {
        {"a real named a is copied", "a = 7\n", kImporte, nullptr, 7, true},
        {"the host hears nothing when export is forbidden", "a = 7\nExportation interdite\n",
         kImporte, nullptr, 1, false},
        {"a figure without a window still exports", "a = 7\n", kImporte,
         [](Figure& e, Figure&) { e.FenetreHote = nullptr; }, 7, false},
        {"names keep their case", "A = 7\n", kImporte, nullptr, 1, true},
        {"an invalid number is not copied", "a = 7\n", kImporte,
         [](Figure& e, Figure&) {
             // Marks this figure's a invalid: it is not copied, yet the host still hears of the
             // move.
             e.ObjetsFigure[std::size_t(ObjetDeNom(e, "a"))].NonValide = true;
         },
         1, true},
        {"an interval variable does not import", "a = 7\n",
         "a réel libre de [0 10]\nObjet libre a, paramètre: 1\nImportation active\n", nullptr, 1,
         true},
        {"an integer variable does not import", "a = 7\n",
         "a entier libre\nObjet libre a, paramètre: 1\nImportation active\n", nullptr, 1, true},
        {"a figure that does not import", "a = 7\n", "a réel libre\nObjet libre a, paramètre: 1\n",
         nullptr, 1, true},
        {"a figure with an input box up", "a = 7\n", kImporte,
         [](Figure&, Figure& i) { i.FenetreModale = true; }, 1, true},
        {"a figure choosing objects", "a = 7\n", kImporte,
         [](Figure&, Figure& i) { i.ChoixObjetsOuvert = true; }, 1, true},
    };
    // Each case pairs a fresh f with a fresh importer, which is destroyed at the end of each pass.
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.quoi);
        InitialiseFigure(*f);
        ASSERT_EQ(Texte(c.exportatrice), 0);
        AutreFigure autre(c.importatrice);
        // Both must join the list for the move to travel between them.
        ASSERT_TRUE(AjouteFigureAListe(*f));
        ASSERT_TRUE(AjouteFigureAListe(*autre.g));
        if (c.prepare)
            c.prepare(*f, *autre.g);
        recus.clear();
        EXPORTEMOUVEMENT(f.get(), 6);
        EXPECT_EQ(autre.Valeur("a"), c.a);
        // When the host is told, it gets one message carrying the 6 passed to EXPORTEMOUVEMENT.
        const auto annonces = c.annonce ? std::vector<test::MessageRecu>{{2054, 6, 0}}
                                        : std::vector<test::MessageRecu>{};
        EXPECT_EQ(Recus(kMsgMouvementExporte), annonces);
        // The list is emptied before autre is destroyed. FenetreHote is restored because one case
        // cleared it.
        VideListeFigures();
        f->FenetreHote = fenetre;
    }

    // A figure that imports does not pass the move on: c follows this figure only.
    InitialiseFigure(*f);
    // f exports a = 7 to two importers, b and c.
    ASSERT_EQ(Texte("a = 7\n"), 0);
    // b's c is computed from a, so importing 7 makes it 14.
    AutreFigure b("a réel libre\nObjet libre a, paramètre: 1\nc = a*2\nImportation active\n");
    // c's own c is a free real that imports from f only, so b's new c of 14 does not reach it.
    AutreFigure c("a réel libre\nObjet libre a, paramètre: 1\n"
                  "c réel libre\nObjet libre c, paramètre: 1\nImportation active\n");
    ASSERT_TRUE(AjouteFigureAListe(*f));
    ASSERT_TRUE(AjouteFigureAListe(*b.g));
    ASSERT_TRUE(AjouteFigureAListe(*c.g));
    // Called with 0 rather than 6, since only the values are checked here.
    EXPORTEMOUVEMENT(f.get(), 0);
    EXPECT_EQ(b.Valeur("a"), 7);
    EXPECT_EQ(b.Valeur("c"), 14);
    EXPECT_EQ(c.Valeur("a"), 7);
    EXPECT_EQ(c.Valeur("c"), 1);
    // Empties the list before b and c are destroyed.
    VideListeFigures();
}

} // namespace
} // namespace kormila
