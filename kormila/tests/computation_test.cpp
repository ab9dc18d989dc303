/*
 * Tests the figure computation: objects are made from construction codes and data strings,
 * computed with CalculeObjet or CalculeFigure, and checked on their values and on their invalidity
 * reason. The Calcul fixture places free points by writing value slots 1 and 2 and recomputing the
 * whole figure, so every object built on them follows. Later suites drive the same engine through
 * figure-text lines (CasDeTexte, CasAvecPrototypes), where Verifie takes a case name, the lines to
 * apply, the object to inspect, the expected values by number and an optional reason. Other tests
 * cover placing free objects with AffecteObjetLibre, integer bounds, prototype-made objects and
 * polygon vertices in pixels.
 */
#include "computation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "accessors.h"
#include "creation_context.h"
#include "creation_fixture.h"
#include "error_report.h"
#include "figure_text_cases.h"
#include "history_actions.h"
#include "prototypes.h"
#include "random_source.h"
#include "real_maths.h"
#include "style.h"

namespace kormila {
namespace {

// A figure of free points A (0,0), B (4,0), C (0,3), D (1,1) and a few objects
// built on them, made as a figure text would make them.
class Calcul : public ::testing::Test {
protected:
    // The fixed seed makes anything random during creation repeat from run to run. The four points
    // give the rows below their shapes: (AB) is the x axis with AB = 4, and ABC is a right
    // triangle with sides 3, 4 and 5.
    void SetUp() override {
        InitialiseHasard(3);
        A = Libre("A", 0, 0);
        B = Libre("B", 4, 0);
        C = Libre("C", 0, 3);
        D = Libre("D", 1, 1);
    }

    // Code 1 makes the free point, and Place then gives it its coordinates and recomputes, so the
    // index returned is already computed.
    int Libre(const char* nom, Real6 x, Real6 y) {
        const int i = CREE(f, 1, nom);
        Place(i, x, y);
        return i;
    }
    // Values 1 and 2 hold x and y. The whole figure is recomputed rather than the one point, so
    // every object built on it is updated, and invalidity reaches the objects that depend on it
    // before the test reads them.
    void Place(int i, Real6 x, Real6 y) {
        SlotValeur(*f, i, 1) = x;
        SlotValeur(*f, i, 2) = y;
        CalculeFigure(*f);
    }
    // Values are numbered from 1, as in the tables below.
    Real6 V(int i, int k) { return ValeurObjet(*f, i, k); }
    const ObjetFigure& O(int i) { return f->ObjetsFigure[i]; }

    test::FigureDeTest f;
    int A = 0, B = 0, C = 0, D = 0, E = 0;
};

// One row of the golden table. Only the value numbers listed in valeurs are checked, so a row with
// an empty map and a motif checks the reason alone.
struct Ligne {
    std::uint8_t code;
    const char* donnees;
    std::map<int, Real6> valeurs;         // value number -> value after the computation
    std::uint16_t motif = 0;              // 0: valid
    // Used by free objects whose place on their curve is held in value slots: the code 2 row
    // writes 2 and -1 into slots 3 and 4 and expects them back as coordinates in slots 1 and 2.
    std::map<int, Real6> parametres = {}; // set before the computation
};

// Printed when a row fails, to show the code, validity, reason (0 when valid), every antecedent
// and every value to ten significant digits.
void Dump(const Figure& f, int i) {
    const auto& o = f.ObjetsFigure[i];
    std::printf("code %d valid %d motif %d ant", o.CodeConstruction, !o.NonValide,
                o.NonValide ? o.MotifNonValidite : 0);
    for (int k = 1; k <= o.NombreAntecedents; ++k)
        std::printf(" %d", Antecedent(f, i, k));
    for (int k = 1; k <= o.NombreValeurs; ++k)
        std::printf(" %d=%.10g", k, ValeurObjet(f, i, k));
    std::printf("\n");
}

// One row per construction code that is not a curve or a locus (and a few
// more for reasons): the object made from its data over a small figure, its
// values and its validity.
TEST_F(Calcul, GoldenParCode) {
    Libre("E", 2, 3);
    Libre("F", 1, 1.5);
    Libre("B2", 2, 0);
    Libre("C2", 0, 2);
    Libre("D2", 1, 1);
    // Q lies 2e-10 from A, the gap the code 31 row "A;Q;B;D" needs to be refused.
    Libre("Q", 2e-10, 0);
    CREE(f, 48, "Uoxy;A;2;c");       // circle centre A radius 2
    const int k = CREE(f, 115, "k"); // free real 2
    // The free real is set straight in its slot. Rows with data such as k-4, k+0.5 or k*3 depend
    // on this 2: k-4 gives a radius of -2, and k*3 gives 6.
    SlotValeur(*f, k, 1) = 2;
    CREE(f, 95, "Roxy;1;2;vec(v)");        // vector (1, 2)
    CREE(f, 69, "A;2;T1");                 // homothety centre A ratio 2
    CREE(f, 92, "D;vec(v);vec(j);1;1;R1"); // frame at D, axes (1, 2) and (0, 1)
    CREE(f, 56, "c;B2;C2;ar");             // quarter arc of c from B2 to C2
    CREE(f, 91, "AE;cd1");                 // cadre (0, 0) (2, 3)
    CREE(f, 48, "Uoxy;B;3;c2");            // circle centre B radius 3
    CREE(f, 48, "Uoxy;A;3;c3");            // concentric with c
    CREE(f, 16, "c;c2;G1");                // (1.375, -1.452...)
    CREE(f, 119, "K;K1");
    CREE(f, 18, "[AC];N1");
    // The y of the meeting point of c (centre A, radius 2) and c2 (centre B, radius 3).
    // Subtracting the two equations gives 8x - 16 = -5, so x = 1.375 and y = ±sqrt(4 - 1.375²).
    // Code 16 takes the negative one and code 17 the positive one.
    const Real6 r11 = std::sqrt(4 - 1.375 * 1.375);
    // sqrt(13) is the length of AE with E = (2, 3), which the code 99 row divides by.
    const Real6 s13 = std::sqrt(13.0);
    // Rows are created one after another in the same figure, on the objects made above, and
    // checked to 1e-9. Traced examples: code 4 on [AB] with 0.25 gives 0.25·(4,0) = (1,0); code 6
    // on (AB) with -0.5 gives (-2,0); "(A,1) (B,3)" gives (1·0 + 3·4)/4 = 3; "(A,k) (B,-4)" with k
    // = 2 gives (2·0 - 4·4)/(2 - 4) = 8; code 19 on ABC gives ((0+4+0)/3, (0+0+3)/3) = (4/3, 1).
    const Ligne lignes[] = {
        {1, "P1", {{1, 0.5}, {2, 0.25}}, 0, {{1, 0.5}, {2, 0.25}}},
        {2, "Roxy;G", {{1, 2}, {2, -1}}, 0, {{3, 2}, {4, -1}}},
        {2, "R1;G", {{1, 3}, {2, 6}}, 0, {{3, 2}, {4, 1}}},
        {3, "cd1;G", {{1, 0.5}, {2, 2.25}}, 0, {{3, 0.25}, {4, 0.75}}},
        {4, "[AB];G", {{1, 1}, {2, 0}}, 0, {{3, 0.25}}},
        {5, "[AB);G", {{1, 8}, {2, 0}}, 0, {{3, 2}}},
        {5, "[DD2);G", {}, 417},
        {6, "(AB);G", {{1, -2}, {2, 0}}, 0, {{3, -0.5}}},
        {6, "(DD2);G", {}, 438},
        {112, "(AB);G", {{1, -4}, {2, 0}}, 0, {{3, -1}}},
        {7, "c;G", {{1, 0}, {2, -2}}, 0, {{3, -kPiSur2}}},
        {8, "ar;G", {{1, std::sqrt(2.0)}, {2, std::sqrt(2.0)}}, 0, {{3, 0.5}}},
        {9, "Roxy;1;2;G", {{1, 1}, {2, 2}}},
        {9, "R1;1;2;G", {{1, 2}, {2, 5}}},
        {10, "ox;3;G", {{1, 3}, {2, 0}}},
        {11, "Uoxy;AB;2;G", {{1, 2}, {2, 0}}},
        {11, "Uoxy;AB;k-4;G", {}, 424},
        {12, "degr\xE9;c;90;G", {{1, 0}, {2, 2}}},
        {13, "(AB);(CD);G", {{1, 1.5}, {2, 0}}},
        {13, "(AB);(CE);G", {}, 429},
        {13, "(AB);(DD2);G", {}, 438},
        {14, "(AB);c;G", {{1, -2}, {2, 0}}},
        {14, "(AB);c3;G", {{1, -3}, {2, 0}}},
        {14, "(CE);c;G", {}, 430},
        {15, "(AB);c;B2;G", {{1, -2}, {2, 0}}},
        {15, "(AB);c;G1;G", {}, 442},
        {16, "c;c2;G", {{1, 1.375}, {2, -r11}}},
        {16, "c;c3;G", {}, 437},
        {17, "c;c2;G1;G", {{1, 1.375}, {2, r11}}},
        {18, "[AB];G", {{1, 2}, {2, 0}}},
        {19, "ABC;G", {{1, 4.0 / 3}, {2, 1}}},
        {19, "ABB2;G", {}, 419},
        {20, "ABC;G", {{1, 1}, {2, 1}}},
        {21, "ABC;G", {{1, 2}, {2, 1.5}}},
        {22, "ABC;G", {{1, 0}, {2, 0}}},
        {23, "c2;G", {{1, 4}, {2, 0}}},
        {24, "(A,1) (B,3);G", {{1, 3}, {2, 0}, {3, 1}, {4, 3}}},
        {24, "(A,k) (B,-2);G", {}, 422},
        {24, "(A,k) (B,-4);G", {{1, 8}, {2, 0}}},
        {27, "vec(v);B;G", {{1, 5}, {2, 2}}},
        {28, "(AB);C;G", {{1, 0}, {2, -3}}},
        {29, "A;C;G", {{1, 0}, {2, -3}}},
        {30, "A;-1;C;G", {{1, 0}, {2, -3}}},
        {31, "A;B;B2;D;G", {{1, 0.5}, {2, 0.5}}},
        {31, "A;Q;B;D;G", {}, 458},
        {31, "A;B;E;D;G", {}, 420},
        {32, "(AB);E;G", {{1, 2}, {2, 0}}},
        {33, "degr\xE9;A;90;B;G", {{1, 0}, {2, 4}}},
        {34, "A;BAC;B;G", {{1, 0}, {2, 4}}},
        {35, "T1;C;G", {{1, 0}, {2, 6}}},
        {36, "degr\xE9;A;90;2;B;G", {{1, 0}, {2, 8}}},
        {36, "degr\xE9;A;90;k-3;B;G", {}, 443},
        {37, "A;B;C;B;G", {{1, 0}, {2, 3}}},
        {153, "A;B;C;G", {{1, 4}, {2, 3}}},
        {177, "(AB);(CD);E;G", {{1, 3.5}, {2, 0}}},
        {38, "CE", {{1, 0}, {2, 3}, {3, 1}, {4, 0}}},
        {38, "DD2", {}, 438},
        {173, "(CE);d", {{1, 0}, {2, 3}, {3, 1}, {4, 0}}},
        {46, "CE", {{1, 0}, {2, 3}, {3, 1}, {4, 0}}},
        {46, "DD2", {}, 417},
        {47, "CE", {}},
        {39, "E;(AB);d", {{1, 2}, {2, 3}, {3, 1}, {4, 0}}},
        {40, "E;(AB);d", {{1, 2}, {2, 3}, {3, 0}, {4, 1}}},
        {41, "AB;d", {{1, 2}, {2, 0}, {3, 0}, {4, 1}}},
        {41, "DD2;d", {}, 418},
        {42, "BAC;d", {{1, 0}, {2, 0}, {3, std::sqrt(0.5)}, {4, std::sqrt(0.5)}}},
        {42, "BDD2;d", {}, 427},
        {43, "(AB);T1;d", {{1, 0}, {2, 0}, {3, 1}, {4, 0}}},
        {44, "Roxy;A;2;d", {{3, 1 / std::sqrt(5.0)}, {4, 2 / std::sqrt(5.0)}, {5, 2}}},
        {45,
         "Roxy;X+2Y=3;d",
         {{1, 0}, {2, 1.5}, {3, 2 / std::sqrt(5.0)}, {4, -1 / std::sqrt(5.0)}}},
        {111,
         "A;vec(v);2;d",
         {{3, 1 / std::sqrt(5.0)}, {4, 2 / std::sqrt(5.0)}, {5, 1}, {6, 2}, {7, 2}}},
        {48, "Uoxy;B;3;c4", {{1, 4}, {2, 0}, {3, 3}, {4, 3}}},
        {48, "Uoxy;B;k-3;c4", {}, 450},
        {49, "A;B;c4", {{1, 0}, {2, 0}, {3, 4}}},
        {50, "ABC;c4", {{1, 2}, {2, 1.5}, {3, 2.5}}},
        {50, "ABB2;c4", {}, 419},
        {51, "ABC;c4", {{1, 1}, {2, 1}, {3, 1}}},
        {52, "E;(AB);c4", {{1, 2}, {2, 3}, {3, 3}}},
        {53, "AB;c4", {{1, 2}, {2, 0}, {3, 2}}},
        {54, "c;T1;c4", {{1, 0}, {2, 0}, {3, 4}}},
        {55, "A;B;a4", {{1, 2}, {2, 0}, {3, 2}, {4, 180}, {5, 0}, {6, 0}, {7, 0}, {8, 4}, {9, 0}}},
        {56,
         "c;B2;C2;a4",
         {{1, 0}, {2, 0}, {3, 2}, {4, 0}, {5, 90}, {6, 2}, {7, 0}, {8, 0}, {9, 2}}},
        {56, "c;B;C2;a4", {}, 433},
        {57, "A;B;C;a4", {}, 433},
        {57,
         "A;B2;C2;a4",
         {{1, 0}, {2, 0}, {3, 2}, {4, 0}, {5, 90}, {6, 2}, {7, 0}, {8, 0}, {9, 2}}},
        {57, "A;A;C;a4", {{4, 0}, {5, 0}}},
        {60, "ABC;P", {}},
        {61, "4;A;B;P", {{1, 4}}},
        {61, "k+0.5;A;B;P", {}, 434},
        {62, "EA;r", {{1, 0}, {2, 0}, {3, 2}, {4, 3}}},
        {91, "EA;r2", {{1, 0}, {2, 0}, {3, 2}, {4, 3}}},
        {63, "Roxy;1;2;3;4;r3", {{1, 1}, {2, 2}, {3, 4}, {4, 6}}},
        {63, "R1;1;2;3;4;r3", {}, 446},
        {63, "Roxy;1;2;k-3;4;r3", {}, 447},
        {92,
         "A;vec(i);vec(j);1;1;R",
         {{1, 0}, {2, 0}, {3, 1}, {4, 0}, {5, 0}, {6, 1}, {9, -5}, {10, 5}, {11, 1}, {12, 1}}},
        {92, "A;vec(v);2vec(v);1;1;R", {}, 448},
        {117, "ferm\xE9;AB;C;h", {{1, 0}, {2, 0}, {3, 1}, {4, 0}}},
        {118, "Roxy;X+Y<1;h2", {{1, 0}, {2, 1}, {3, -std::sqrt(0.5)}, {4, std::sqrt(0.5)}}},
        {74, "0 10;t", {{1, 4}, {2, 0}, {3, 10}, {4, 0.4}}, 0, {{4, 0.4}}},
        {74, "2.3 2.6;t2", {}, 452, {{4, 0.5}}},
        {74, "5 1;t3", {{1, 4}, {4, 0.25}}, 0, {{2, 5}, {3, 1}, {4, 0.25}}},
        {75, "0 10;t4", {{1, 2.5}, {2, 0}, {3, 10}, {4, 0.25}}, 0, {{4, 0.25}}},
        {115, "t5", {{1, 7}, {2, 0.1}}, 0, {{1, 7}}},
        {116, "t6", {{1, 7}, {2, 1}}, 0, {{1, 7}}},
        {76, "Uoxy;[AB];l", {{1, 4}}},
        {77, "Uoxy;c;l", {{1, 2}}},
        {78, "Uoxy;ABC;l", {{1, 6}}},
        {79, "Roxy;(AE);l", {{1, 1.5}}},
        {79, "Roxy;(DD2);l", {}, 438},
        {79, "Roxy;(CA);l", {}, 441},
        {80, "Uoxy;E;(AB);l", {{1, 3}}},
        {81, "Uoxy;vec(v);2vec(v);l", {{1, 10}, {2, 1}, {3, 2}, {4, 2}, {5, 4}}},
        {82, "F;(AE);l", {{1, 0.5}}},
        {82, "D;(AE);l", {}, 432},
        {83, "degr\xE9;BAC;l", {{1, 90}}},
        {83, "radian;BAC;l", {{1, kPiSur2}}},
        {83, "degr\xE9;DD2C;l", {}, 418},
        {84, "degr\xE9;vec(j);vec(i);l", {{1, -90}}},
        {84, "degr\xE9;vec(j);0vec(i);l", {}, 439},
        {85, "Roxy;E;l", {{1, 2}}},
        {85, "R1;E;l", {{1, 1}}},
        {86, "Roxy;E;l", {{1, 3}}},
        {87, "Roxy;vec(v);l", {{1, 1}}},
        {88, "Roxy;vec(v);l", {{1, 2}}},
        {88, "R1;vec(v);l", {{1, 0}}},
        {89, "2+3;l", {{1, 5}}},
        {90, "x;x^3;g", {}},
        {93, "vec(v);u", {{1, std::sqrt(5.0)}, {2, 1}, {3, 2}}},
        {93, "0vec(v);u2", {}, 451},
        {94, "vec(v);vec(w)", {{1, 1}, {2, 2}}},
        {95, "R1;1;2;vec(w2)", {{1, 1}, {2, 4}}},
        {149, "0;p(n)=2n;p", {{1, 0}}},
        {149, "k-2.5;b(n)=2n;b", {}, 453},
        {150, "1;3;q(n)=q(n-1)+1;q", {{1, 1}, {3, 0}, {4, 1}, {5, 3}, {6, 3}}},
        {151,
         "0;1;2;y(n)=y(n-1)+y(n-2);y",
         {{1, 0}, {3, 0}, {4, 1}, {5, 2}, {6, 1}, {7, 2}, {8, 1}}},
        {64, "vec(v);s", {{1, 1}, {2, 0}, {3, 1}, {4, 0}, {5, 1}, {6, 2}}},
        {152, "A;B;s", {{1, 1}, {2, 0}, {3, 4}, {4, 0}, {5, 1}, {6, 0}}},
        {65,
         "(AE);s",
         {{1, -5 / 13.0}, {2, 12 / 13.0}, {3, 0}, {4, 12 / 13.0}, {5, 5 / 13.0}, {6, 0}}},
        {65, "(DD2);s", {}, 438},
        {66, "E;s", {{1, -1}, {2, 0}, {3, 4}, {4, 0}, {5, -1}, {6, 6}}},
        {67, "degr\xE9;B;90;s", {{1, 0}, {2, -1}, {3, 4}, {4, 1}, {5, 0}, {6, -4}}},
        {68, "A;BAC;s", {{1, 0}, {2, -1}, {3, 0}, {4, 1}, {5, 0}, {6, 0}}},
        {68, "A;BDD2;s", {}, 454},
        {69, "B;3;s", {{1, 3}, {2, 0}, {3, -8}, {4, 0}, {5, 3}, {6, 0}}},
        {69, "B;k/4000000;s", {}, 423},
        {70, "A;B;B2;s", {{1, 0.5}, {2, 0}, {3, 0}, {4, 0}, {5, 0.5}, {6, 0}}},
        {70, "A;B;E;s", {}, 420},
        {70, "D;D2;B;s", {}, 457},
        {71, "T1;T1;s", {{1, 4}, {2, 0}, {3, 0}, {4, 0}, {5, 4}, {6, 0}}},
        {72, "degr\xE9;A;90;2;s", {{1, 0}, {2, -2}, {3, 0}, {4, 2}, {5, 0}, {6, 0}}},
        {72, "degr\xE9;A;90;k-3;s", {}, 443},
        {73, "A;B;C;s", {{1, 0}, {2, -0.75}, {3, 0}, {4, 0.75}, {5, 0}, {6, 0}}},
        {73, "D;D2;B;s", {}, 444},
        {96, "k;2;n", {{3, 2}}},
        {96, "k;k+0.5;n", {{3, 3}}},
        {97, "Roxy;E;2;n", {{3, 2}, {4, 2}, {5, 3}}},
        {98, "Roxy;(AE);2;n", {{3, 2}, {4, -3}, {5, 2}, {6, 0}}},
        {99, "Roxy;(AE);2;n", {{3, 2}, {4, 3 / s13}, {5, -2 / s13}, {6, 0}}},
        {174, "Uoxy;[AB];2;n", {{3, 2}, {4, 4}}},
        {175, "Uoxy;ABC;2;n", {{3, 2}, {4, 6}}},
        {176, "degr\xE9;BAC;k*3;n", {{3, 6}, {4, 90}}},
        {176, "degr\xE9;BDD2;2;n", {}, 418},
        {178, "Bonjour;n", {}},
        {25, "K1;2;100;K;rp", {{1, 2}}},
        {25, "K1;k+0.5;100;K;rp", {}, 452},
        {107, "A;2;K;z", {{1, 2}}},
        {107, "A;k*100;K;z", {}, 452},
        {100, "c N1;A;N1;K;i1", {}},
        {101, "A c;K;a", {}},
        {102, "A c;K;a", {}},
        {103, "A c;K;a", {}},
        {104, "k;5;K;a", {{1, 5}}},
        {105, "A;K;m", {}},
        {106, "A;K;a", {}},
        {113, "A c;K;a", {}},
        {114, "A;K;a", {}},
        {119, "L;K2", {}},
    };
    // Each row makes a new object, which stays in the figure for the rows after it.
    for (const auto& l : lignes) {
        SCOPED_TRACE(testing::Message() << "code " << int(l.code) << " \"" << l.donnees << "\"");
        const auto c = test::Cree(f, l.code, l.donnees);
        // Creation must return an error below 516 and an object index. Otherwise the row stops
        // here, since nothing after it can be checked.
        ASSERT_LT(c.erreur, 516);
        ASSERT_NE(c.objet, 0);
        // Written after creation and before the computation, so the object is computed from these
        // values and not from the ones creation left.
        for (auto [n, v] : l.parametres)
            SlotValeur(*f, c.objet, n) = v;
        // Only this object is computed; its antecedents keep the values from the computations run
        // when they were created.
        CalculeObjet(*f, c.objet);
        // HasFailure covers every earlier failure in this test too, so once one row fails, every
        // later row is dumped as well.
        if (testing::Test::HasFailure())
            Dump(*f, c.objet);
        const auto& o = O(c.objet);
        // A valid object counts as 0, so a row with motif 0 requires validity. A reason left over
        // from an earlier invalid state is never compared.
        EXPECT_EQ(o.NonValide ? o.MotifNonValidite : 0, l.motif);
        for (auto [n, v] : l.valeurs)
            EXPECT_NEAR(V(c.objet, n), v, 1e-9) << "value " << n;
        // A second computation gives the same values.
        std::vector<Real6> avant;
        // All values are kept, including those the row does not list, and the second computation
        // must match them exactly, not just within a tolerance.
        for (int n = 1; n <= o.NombreValeurs; ++n)
            avant.push_back(V(c.objet, n));
        CalculeObjet(*f, c.objet);
        for (int n = 1; n <= o.NombreValeurs; ++n)
            EXPECT_EQ(V(c.objet, n), avant[n - 1]) << "value " << n << " again";
    }
}

// U is the unit 2vec(i), worth 2 lengths of Roxy. [PQ] is 6 long, so 3 units. Triangle PQR has
// area 6·2/2 = 6, so 6/4 = 1.5 square units. A circle of radius 2 units has a radius of 4.
TEST_F(Calcul, MesuresEnUniteDeLongueur) {
    const int p = Libre("P", 0, 0), q = Libre("Q", 6, 0);
    Libre("R", 0, 2);
    CREE(f, 93, "2vec(i);U");
    const int segment = CREE(f, 76, "U;[PQ];l1");
    const int aire = CREE(f, 78, "U;PQR;l2");
    const int affiche = CREE(f, 174, "U;[PQ];2;l3");
    const int cercle = CREE(f, 48, "U;P;2;c");
    EXPECT_EQ(V(segment, 1), 3);
    EXPECT_EQ(V(aire, 1), 1.5);
    EXPECT_EQ(V(affiche, 4), 3);
    EXPECT_EQ(V(cercle, 3), 4); // a radius of 2 units of 2
    // Code 97 writes its two coordinates and leaves its first value alone.
    const int coord = CREE(f, 97, "Roxy;Q;2;n");
    // Place recomputes the whole figure, so 123 would be lost if code 97 wrote its first value.
    // Q's new coordinates appear in values 4 and 5.
    SlotValeur(*f, coord, 1) = 123;
    Place(q, 5, 7);
    EXPECT_EQ(V(coord, 1), 123);
    EXPECT_EQ(V(coord, 4), 5);
    EXPECT_EQ(V(coord, 5), 7);
    (void)p;
}

// R2 has axes i and i+j. With E = (1,1), (AE) runs along R2's second axis, so it has no slope in
// R2 (reason 441) but a slope of 1 in Roxy.
TEST_F(Calcul, PenteDansUnRepereOblique) {
    const int e = Libre("E", 1, 1);
    CREE(f, 92, "A;vec(i);vec(i)+vec(j);1;1;R2");
    const int oblique = CREE(f, 79, "R2;(AE);l1");
    const int roxy = CREE(f, 79, "Roxy;(AE);l2");
    EXPECT_TRUE(O(oblique).NonValide);
    EXPECT_EQ(O(oblique).MotifNonValidite, 441);
    EXPECT_FALSE(O(roxy).NonValide);
    EXPECT_EQ(V(roxy, 1), 1);
    // Valid again once the line turns; the stale reason is never read then.
    Place(e, 1, 2);
    EXPECT_FALSE(O(oblique).NonValide);
}

TEST_F(Calcul, ProduitScalaireArreteALaPremiereExpression) {
    CREE(f, 95, "Roxy;1;2;vec(v)");
    const int k = CREE(f, 115, "k");
    // With k at 0, vec(v)/k fails on the first expression; the object is computed at creation, so
    // the reason is already set when read.
    SlotValeur(*f, k, 1) = 0;
    const int produit = CREE(f, 81, "Uoxy;vec(v)/k;vec(v);l");
    EXPECT_TRUE(O(produit).NonValide); // k is 0 where it was created
    EXPECT_EQ(O(produit).MotifNonValidite, 425);
}

// One placement target: the object name, the point aimed at, the refusal expected (0 when
// accepted) and the parameters the placement must return.
struct Placement {
    const char* objet;
    Real6 x, y;
    std::uint16_t erreur; // 0: placed
    Real6 p1 = 0, p2 = 0;
};

TEST_F(Calcul, AffecteObjetLibre) {
    // B at (1,0) makes AB = 1, so positions on [AB], [AB) and (AB) equal their abscissas.
    Place(B, 1, 0);
    const Real6 a350 = 350 * kPi / 180, a10 = 10 * kPi / 180, a5 = 5 * kPi / 180;
    Libre("P350", std::cos(a350), std::sin(a350));
    Libre("P10", std::cos(a10), std::sin(a10));
    CREE(f, 57, "A;P350;P10;arc");
    CREE(f, 8, "arc;M1");
    CREE(f, 4, "[AB];M2");
    CREE(f, 5, "[AB);M3");
    CREE(f, 6, "(AB);M4");
    CREE(f, 112, "(AB);M5");
    CREE(f, 48, "Uoxy;A;1;c");
    CREE(f, 7, "c;M6");
    CREE(f, 2, "Roxy;M7");
    Libre("E", 2, 4);
    CREE(f, 91, "AE;cd");
    CREE(f, 3, "cd;M8");
    // Two of the four variables get kDrapeauBit4. In the table only those two accept values
    // outside their interval: lr takes 23 as 0.3 and -3 as 0.7, while nr refuses 23.
    CREE(f, 75, "0 10;lr", 0, kDrapeauBit4);
    CREE(f, 75, "0 10;nr");
    CREE(f, 74, "0.5 4.2;li", 0, kDrapeauBit4);
    CREE(f, 74, "0.5 4.2;ni");
    CREE(f, 75, "3 3;un");
    CREE(f, 115, "vr");
    CREE(f, 116, "vi");
    CREE(f, 18, "[AB];I");
    CREE(f, 48, "Uoxy;A;1;c0");
    SlotValeur(*f, ObjetDeNom(*f, "c0"), 3) = 0;
    CREE(f, 13, "(AB);(AC);X");
    // The arc starts at 350 degrees and ends at 10, so it runs through the first axis, which the
    // M1 rows depend on.
    ASSERT_NEAR(V(ObjetDeNom(*f, "arc"), 4), 350, 1e-9);
    // Traced rows: 5 degrees lies 15 of the 20 degrees from 350 to 10, so 0.75; on lr, 23 taken
    // over a span of 10 leaves 3, so 3/10 = 0.3; li on [0.5,4.2] holds the integers 1 to 4, so 6
    // becomes 2 and its parameter is (2 - 0.5)/3.7; on the cadre from (0,0) to (2,4), (1,1) gives
    // 1/2 and 1/4.
    const Placement cas[] = {
        {"M1", std::cos(a5), std::sin(a5), 0, 0.75},
        {"M1", 0, 1, 589},
        {"M2", 1 + 1e-7, 0, 0, 1},
        {"M2", 1 + 1e-5, 0, 589},
        {"M2", 0.5, 1e-3, 589},
        {"M3", -5e-7, 0, 0, 0},
        {"M3", -2e-6, 0, 589},
        {"M3", 7, 0, 0, 7},
        {"M4", -3, 0, 0, -3},
        {"M5", 2.4, 0, 0, 2},
        {"M5", -2.5, 0, 0, -3},
        {"M6", 0, -1, 0, -kPiSur2},
        {"M6", 0, -1 - 5e-11, 0, -kPiSur2},
        {"M6", 0, -1 - 1e-6, 589},
        {"M7", 2.4, -1.6, 0, 2, -2},
        {"M7", 1e6, 0, 589},
        {"M8", 1, 1, 0, 0.5, 0.25},
        {"M8", 1, 5, 589},
        {"lr", 23, 0, 0, 0.3},
        {"lr", -3, 0, 0, 0.7},
        {"nr", 23, 0, 589},
        {"nr", 4, 0, 0, 0.4},
        {"li", 6, 0, 0, (2 - 0.5) / 3.7},
        {"ni", 6, 0, 589},
        {"ni", 3, 0, 0, 2.5 / 3.7},
        {"un", 3, 0, 0, 0},
        {"un", 4, 0, 589},
        {"vr", -8.5, 0, 0, -8.5},
        {"vi", 2.6, 0, 0, 3},
        {"vi", 1e6, 0, 589},
        {"I", 0, 0, 588},
        {"X", 0, 0, 589}, // invalid: (AB) and (AC) meet... only when C is off (AB)
    };
    // C is moved onto (AB) after X is made, so X is invalid when its row is placed.
    Place(C, 1, 0); // X becomes invalid: parallel lines
    for (const auto& c : cas) {
        SCOPED_TRACE(testing::Message() << c.objet << " (" << c.x << ", " << c.y << ")");
        const int i = ObjetDeNom(*f, c.objet);
        ASSERT_NE(i, 0);
        // -99 and 7 are marks: a parameter never written fails the NEAR check, and an erreur still
        // 7 shows the call left it alone on success.
        Real6 p1 = -99, p2 = -99;
        std::uint16_t erreur = 7;
        AffecteObjetLibre(*f, i, c.x, c.y, p1, p2, erreur);
        // ArgumentErreur1 holds the object's name after each call, accepted or refused.
        EXPECT_EQ(ArgumentErreur1.view(), c.objet);
        if (c.erreur) {
            EXPECT_EQ(erreur, c.erreur);
            continue;
        }
        EXPECT_EQ(erreur, 7); // left as the caller gave it
        EXPECT_NEAR(p1, c.p1, 1e-9);
        // A p2 of 0 in the row means p2 is not checked. This covers every object with one
        // parameter.
        if (c.p2 != 0) {
            EXPECT_NEAR(p2, c.p2, 1e-9);
        }
    }
    // An integer variable whose interval holds no integer is invalid, so never placed.
    const int vide = CREE(f, 74, "0.2 0.8;iv");
    Real6 nombre = -1, premier = -1;
    BornesEntieres(*f, vide, nombre, premier);
    EXPECT_EQ(nombre, 0);
    Real6 p1, p2;
    std::uint16_t erreur = 0;
    AffecteObjetLibre(*f, vide, 0.5, 0, p1, p2, erreur);
    EXPECT_EQ(erreur, 589);
    // [0.5,4.2] holds 1, 2, 3 and 4: a count of 4, the first being 1.
    BornesEntieres(*f, ObjetDeNom(*f, "li"), nombre, premier);
    EXPECT_EQ(nombre, 4);
    EXPECT_EQ(premier, 1);
}

TEST_F(Calcul, AntecedentNonValideGardeLesValeurs) {
    // (CD) goes from (0,3) to (1,1), so y = 3 - 2x meets (AB) at x = 1.5, and M is (0.75, 0).
    const int x = CREE(f, 13, "(AB);(CD);X");
    const int m = CREE(f, 18, "[AX];M");
    ASSERT_FALSE(O(m).NonValide);
    const Real6 mx = V(m, 1), my = V(m, 2);
    // (CD) becomes y = 3, parallel to (AB). X gets its own reason, and M gets a different one from
    // its antecedent, while keeping its last values.
    Place(D, 1, 3); // (CD) parallel to (AB)
    EXPECT_EQ(O(x).MotifNonValidite, 429);
    EXPECT_TRUE(O(m).NonValide);
    EXPECT_EQ(O(m).MotifNonValidite, 421);
    EXPECT_EQ(V(m, 1), mx);
    EXPECT_EQ(V(m, 2), my);
    // Objects 1 to 8 are never computed, and a figure of them alone has no curve.
    test::FigureDeTest vide;
    const auto roxy = vide->PoolValeurs;
    RecalculeCourbes(*vide);
    CalculeObjet(*vide, 4);
    EXPECT_EQ(vide->PoolValeurs.slots, roxy.slots);
}

// The private figure of a prototype "line through two given points".
Figure* sousFigure = nullptr;

// The hook answers only prototype 1. It points at the private figure, two data of kind 1 read
// through the value indices of objects 9 and 10, the first object the prototype creates (11), and
// a result of code 38 with 4 values at object 11's value index.
bool PrototypeDeTest(const Figure&, std::uint8_t k, PrototypeCalcul& p) {
    if (k != 1)
        return false;
    p.SousFigure = sousFigure;
    p.NombreDonnes = 2;
    p.GenresObjets[1] = p.GenresObjets[2] = 1;
    p.IndicesValeurs[1] = sousFigure->ObjetsFigure[9].IndiceValeur;
    p.IndicesValeurs[2] = sousFigure->ObjetsFigure[10].IndiceValeur;
    p.PremierObjetCree = 11;
    p.CodeResultat = 38;
    p.NombreValeursResultat = 4;
    p.IndiceValeurResultat = sousFigure->ObjetsFigure[11].IndiceValeur;
    return true;
}

TEST_F(Calcul, ObjetDePrototype) {
    // The three Ajoute calls must land at indices 9, 10 and 11, the ones PrototypeDeTest reads.
    test::FigureDeTest s;
    s.Ajoute(1, 208, "P", {0, 0});
    s.Ajoute(1, 208, "Q", {0, 0});
    s.Ajoute(3, 38, "", {0, 0, 0, 0}, {9, 10});
    sousFigure = &*s;
    // A line of code 38 on A and B whose four values start at 9, marked as made by prototype 1.
    const int d = f.Ajoute(3, 38, "d", {9, 9, 9, 9}, {A, B});
    f->ObjetsFigure[d].IndicePrototype = 1;

    // With no hook installed yet, the prototype cannot be found, and the object is invalid with
    // its own reason.
    CalculeObjet(*f, d); // nothing bound yet
    EXPECT_TRUE(O(d).NonValide);
    EXPECT_EQ(O(d).MotifNonValidite, 416);

    ServicePrototypes().PrototypeDeCalcul = PrototypeDeTest;
    // Computed through the private figure from A (0,0) and B (4,0): values 1, 3 and 4 are 0, 1 and
    // 0, through A along (4,0)/4.
    CalculeObjet(*f, d);
    EXPECT_FALSE(O(d).NonValide);
    EXPECT_EQ(V(d, 1), 0);
    EXPECT_EQ(V(d, 3), 1);
    EXPECT_EQ(V(d, 4), 0);
    // B on A makes the private line fail, and its reason reaches d unchanged.
    Place(B, 0, 0); // the private line through two equal points
    EXPECT_TRUE(O(d).NonValide);
    EXPECT_EQ(O(d).MotifNonValidite, 438);
    // The hook is put back even after failed EXPECTs, since those do not end the test, so later
    // tests see the language's prototypes.
    ServicePrototypes() = PrototypesDuLangage();
}

// Pixels are x·20 + 200 and 100 - y·20. B (4,0) lands at (280,100). The square's next vertex (0,4)
// lands at (200,20). The triangle's vertex at 120 degrees, (-2, 3.464), lands at (160, 30.7),
// stored as 31.
TEST_F(Calcul, SommetsDesPolygones) {
    // A framing in whole pixels: 20 pixels a unit, origin at (200, 100).
    f->LargeurFenetre = 400;
    f->HauteurFenetre = 200;
    Vue().CalculeCadrage(*f);
    const int carre = CREE(f, 61, "4;A;B;P1");
    const int triangle = CREE(f, 61, "3;A;B;P2");
    const int polygone = CREE(f, 60, "ABC;P3");
    // The first point's drapeaux are written before the recomputation and must come back
    // unchanged, while its x and y are recomputed.
    f->BlocPoints[f->ObjetsFigure[polygone].PremierPoint - 1].drapeaux = 0x5A;
    CalculeFigure(*f);
    auto sommets = [&](int i, int n) {
        std::vector<std::pair<int, int>> v;
        for (int k = 0; k < n; ++k) {
            // PremierPoint counts from 1, hence the -1.
            const PointTrace p = f->BlocPoints[O(i).PremierPoint - 1 + k];
            v.emplace_back(int{p.x}, int{p.y});
        }
        return v;
    };
    using S = std::vector<std::pair<int, int>>;
    EXPECT_EQ(sommets(carre, 4), (S{{280, 100}, {200, 20}, {120, 100}, {200, 180}}));
    EXPECT_EQ(sommets(triangle, 3), (S{{280, 100}, {160, 31}, {160, 169}}));
    EXPECT_EQ(sommets(polygone, 3), (S{{200, 100}, {280, 100}, {200, 40}}));
    EXPECT_EQ(f->BlocPoints[O(polygone).PremierPoint - 1].drapeaux, 0x5A);
}

TEST_F(Calcul, ArcDontLOrigineEstLeCentre) {
    const int centre = Libre("E", 2, 3);
    const int origine = Libre("F", 4, 3);
    Libre("G", 2, 5);
    const int arc = CREE(f, 57, "E;F;G;a");
    ASSERT_FALSE(O(arc).NonValide);
    EXPECT_EQ(V(arc, 3), 2);
    // The origin on the centre keeps the last circle computed, even one from
    // a computation that found the end off it, with both angles 0.
    Place(origine, 2, 3);
    // With the origin F at (2,3) and the centre moved to (1,3), the radius is 1 while G (2,5) lies
    // sqrt(5) from the centre, so the end is off the circle.
    Place(centre, 1, 3);
    EXPECT_EQ(O(arc).MotifNonValidite, 433);
    // Origin and centre now coincide, so the circle of the failed computation above, centre (1,3)
    // and radius 1, is kept, with both angles 0.
    Place(origine, 1, 3);
    EXPECT_FALSE(O(arc).NonValide);
    EXPECT_EQ(V(arc, 1), 1);
    EXPECT_EQ(V(arc, 2), 3);
    EXPECT_EQ(V(arc, 3), 1);
    EXPECT_EQ(V(arc, 4), 0);
    EXPECT_EQ(V(arc, 5), 0);
}

// f1(x) = x + 1 and each next function doubles the one before it, so f9(0) = 1·2⁸ = 256 through
// nine nested calls.
TEST_F(Calcul, FonctionsQuiSAppellentEnChaine) {
    CREE(f, 90, "x;x+1;f1");
    for (int k = 2; k <= 9; ++k) {
        const std::string donnees = "x;f" + std::to_string(k - 1) + "(x)*2;f" + std::to_string(k);
        CREE(f, 90, donnees.c_str());
    }
    const int v = CREE(f, 89, "f9(0);y");
    EXPECT_FALSE(O(v).NonValide);
    EXPECT_EQ(V(v, 1), 256);
}

} // namespace
} // namespace kormila

namespace kormila::test {
namespace {

// A figure-text fixture; each case's lines are applied to a new figure before its object is
// checked.
class CalculDesLignes : public CasDeTexte {};

// Lines, circles, arcs, polygons, rectangles and frames as a figure text makes
// them, at the edges of their cases and of the engine's tolerances.
TEST_F(CalculDesLignes, EdgesOfEachConstruction) {
    const char* arc = "a arc d'origine A et d'extrémité B sur un cercle de centre O";
    const char* demi = "s demi-cercle d'origine A et d'extrémité B";
    // (k+0.2)·10 vertices: k = 0.1 gives 3.0000000000000004, which counts as 3, and k =
    // 0.3000000499 gives 5.000000499, which counts as 5, while k = 0.3000002 gives 5.000002, which
    // is refused.
    const char* polygone = "p polygone régulier à (k+0.2)*10 sommets de centre O passant par A";
    // Traced cases: an end at (0, 2.0000015) on a circle of radius 2 is 7.5e-7 off relative to the
    // radius and is accepted, while (0, 2.00005) is 2.5e-5 off and is refused; a circle through
    // (0,0), (1,0) and (2,1e-6) is refused, but (2,1e-5) is accepted.
    Verifie({
        {"an arc whose origin is its centre",
         {"O=(0,0)", "A=(0,0)", "B=(2,0)", arc},
         "a",
         {{4, 0}, {5, 0}}},
        {"an arc whose origin falls on its centre keeps its circle",
         {"O=(0,0)", "A=(2,0)", "B=(0,2)", arc, "A=(0,0)"},
         "a",
         {{1, 0}, {2, 0}, {3, 2}, {4, 0}, {5, 0}, {6, 2}, {7, 0}, {8, 0}, {9, 2}}},
        {"an origin 1e-10 from the centre is no longer on it",
         {"O=(0,0)", "A=(0.0000000001,0)", "B=(0,2)", arc},
         "a",
         {{3, 1e-10}, {4, 0}},
         433},
        {"an end within a relative 1e-6 of the circle",
         {"O=(0,0)", "A=(2,0)", "B=(0,2.0000015)", arc},
         "a",
         {{4, 0}, {5, 90}}},
        {"an end 5e-5 off the circle", {"O=(0,0)", "A=(2,0)", "B=(0,2.00005)", arc}, "a", {}, 433},
        {"an origin just below the first axis",
         {"O=(0,0)", "A=(2,-0.000000000001)", "B=(0,2)", arc},
         "a",
         {{4, 360}, {5, 90}}},
        {"an arc on a circle of radius 0",
         {"O=(0,0)", "A=(0,0)", "B=(0,0)", "C cercle de centre O passant par A",
          "a arc d'origine A et d'extrémité B sur le cercle C"},
         "a",
         {},
         440},
        {"a semicircle upwards", {"A=(0,0)", "B=(0,2)", demi}, "s", {{4, 270}, {5, 90}}},
        {"a semicircle whose end angle reaches 360",
         {"A=(-2,0)", "B=(0,0)", demi},
         "s",
         {{3, 1}, {4, 180}, {5, 0}}},
        {"a semicircle on one point",
         {"A=(1,1)", "B=(1,1)", demi},
         "s",
         {{1, 1}, {2, 1}, {3, 0}, {4, 0}, {5, 0}}},
        {"two points 5e-11 apart make no line",
         {"A=(0,0)", "B=(0.00000000005,0)", "Droite (AB)"},
         "AB",
         {},
         438},
        {"two points 2e-10 apart make a line",
         {"A=(0,0)", "B=(0.0000000002,0)", "Droite (AB)"},
         "AB",
         {{3, 1}, {4, 0}}},
        {"the bisector of a flat angle",
         {"A=(1,0)", "B=(0,0)", "C=(-1,0)", "b bissectrice de l'angle ABC"},
         "b",
         {{1, 0}, {2, 0}, {3, 0}, {4, -1}}},
        {"an equation with no X and no Y",
         {"k réel libre", "Objet libre k, paramètre: 0",
          "d droite d'équation kX+kY+1=0 (repère Roxy)"},
         "d",
         {},
         428},
        {"a radius a hair below zero counts as zero",
         {"A=(1,1)", "k réel libre", "Objet libre k, paramètre: -0.000000000001",
          "C cercle de centre A et de rayon k (unité Uoxy)"},
         "C",
         {{1, 1}, {2, 1}, {3, 0}}},
        {"a negative radius",
         {"A=(1,1)", "k réel libre", "Objet libre k, paramètre: -0.00001",
          "C cercle de centre A et de rayon k (unité Uoxy)"},
         "C",
         {},
         450},
        {"a circle through three points nearly in line",
         {"A=(0,0)", "B=(1,0)", "C=(2,0.000001)", "c cercle circonscrit au triangle ABC"},
         "c",
         {},
         419},
        {"a circle through three points just out of line",
         {"A=(0,0)", "B=(1,0)", "C=(2,0.00001)", "c cercle circonscrit au triangle ABC"},
         "c",
         {}},
        {"an inscribed circle of points in line within 1e-4",
         {"A=(0,0)", "B=(1,0)", "C=(0.5,0.00005)", "c cercle inscrit dans le triangle ABC"},
         "c",
         {},
         419},
        {"an inscribed circle of points just out of line",
         {"A=(0,0)", "B=(1,0)", "C=(0.5,0.0002)", "c cercle inscrit dans le triangle ABC"},
         "c",
         {}},
        {"a polygon of (0.1+0.2)*10 vertices has three",
         {"O=(0,0)", "A=(1,0)", "k réel libre", "Objet libre k, paramètre: 0.1", polygone},
         "p",
         {{1, 3}}},
        {"a vertex count within 1e-6 of an integer",
         {"O=(0,0)", "A=(1,0)", "k réel libre", "Objet libre k, paramètre: 0.3000000499", polygone},
         "p",
         {}},
        {"a vertex count 2e-6 from an integer",
         {"O=(0,0)", "A=(1,0)", "k réel libre", "Objet libre k, paramètre: 0.3000002", polygone},
         "p",
         {},
         434},
        {"two vertices",
         {"O=(0,0)", "A=(1,0)", "k réel libre", "Objet libre k, paramètre: 0", polygone},
         "p",
         {},
         434},
        {"more vertices than points reserved",
         {"O=(0,0)", "A=(1,0)", "k réel libre", "Objet libre k, paramètre: 3.9", polygone},
         "p",
         {},
         434},
        {"a rectangle in a frame tilted by 1e-11: the test is exact",
         {"A=(0,0)", "B=(1,0.00000000001)", "C=(0,1)",
          "R repère (A,vec(A,B),vec(A,C)) (graduations: 1,1)",
          "r rectangle de 2 sur 3 en (1,1) (repère R)"},
         "r",
         {},
         446},
        {"a rectangle of width 0",
         {"k réel libre", "Objet libre k, paramètre: 0",
          "r rectangle de k sur 3 en (1,1) (repère Roxy)"},
         "r",
         {{1, 1}, {2, 1}, {3, 1}, {4, 4}}},
        {"a width a hair below zero is 0",
         {"k réel libre", "Objet libre k, paramètre: -0.000000000001",
          "r rectangle de k sur 3 en (1,1) (repère Roxy)"},
         "r",
         {{1, 1}, {3, 1}, {4, 4}}},
        {"a negative width",
         {"k réel libre", "Objet libre k, paramètre: -0.00001",
          "r rectangle de k sur 3 en (1,1) (repère Roxy)"},
         "r",
         {},
         447},
        {"a distance on a half-line a hair below zero is at its origin",
         {"A=(1,1)", "B=(2,1)", "k réel libre", "Objet libre k, paramètre: -0.000000000001",
          "P sur demi-droite [AB), distance à l'origine k (unité Uoxy)"},
         "P",
         {{1, 1}, {2, 1}}},
        {"a negative distance on a half-line",
         {"A=(1,1)", "B=(2,1)", "k réel libre", "Objet libre k, paramètre: -0.00001",
          "P sur demi-droite [AB), distance à l'origine k (unité Uoxy)"},
         "P",
         {},
         424},
        {"a frame whose vectors are collinear within 1e-4",
         {"A=(0,0)", "B=(1,0)", "C=(0,0.00005)",
          "R repère (A,vec(A,B),vec(A,C)) (graduations: 1,1)"},
         "R",
         {},
         448},
        {"a half-plane on a point 5e-7 from its border",
         {"A=(0,0)", "B=(1,0)", "C=(0.5,0.0000005)",
          "h demi-plan ouvert limité par la droite (AB) et contenant C"},
         "h",
         {},
         436},
        {"a half-plane on a point 2e-6 from its border",
         {"A=(0,0)", "B=(1,0)", "C=(0.5,0.000002)",
          "h demi-plan ouvert limité par la droite (AB) et contenant C"},
         "h",
         {{3, 1}, {4, 0}}},
        {"a half-plane above its border",
         {"h demi-plan d'inéquation X+Y>1 dans le repère Roxy"},
         "h",
         {{3, std::sqrt(0.5)}, {4, -std::sqrt(0.5)}}},
    });
}

// The curve's bounds follow k from 2 to 3 while it is drawn: 50 points from -2 to 3.
TEST_F(CalculDesLignes, AHiddenCurveIsNotRecomputed) {
    Verifie({"a drawn curve follows its bounds",
             {"k réel libre", "Objet libre k, paramètre: 2",
              "c courbe définie par Y=X, X décrivant [-2,k] (50 points, repère Roxy)",
              "Objet libre k, paramètre: 3"},
             "c",
             {{1, 50}, {3, -2}, {4, 3}}});
    // Once the curve is not drawn, a new value of k is not carried to it, and value 4 stays at 3.
    Applique("Objet dessinable c, particularités: non dessiné");
    Applique("Objet libre k, paramètre: 4");
    EXPECT_EQ(ValeurObjet(*f, Objet("c"), 4), 3);
}

} // namespace
} // namespace kormila::test

namespace kormila::test {
namespace {

class PlacementParTexte : public CasDeTexte {
protected:
    void SetUp() override {
        CasDeTexte::SetUp();
        // The language's history service is installed for each test, so the placing lines below
        // are carried out by it.
        Historique() = HistoriqueDuLangage();
    }
    // The first box of the line, "" when it was accepted.
    std::string Boite(const std::string& ligne) {
        Boites().clear();
        Ligne(ligne);
        return Boites().empty() ? "" : Boites()[0].texte;
    }
};

// Placing free objects with the lines that name a target; each target either
// lands or is refused with "Affectation impossible".
TEST_F(PlacementParTexte, TargetsOfEachKindOfFreeObject) {
    // Free objects of each kind are set up, with looping on for x and n, which the valeur rows
    // rely on to take values outside their intervals.
    for (const char* l :
         {"A=(0,0)", "B=(1,0)", "M point libre sur le segment [AB]",
          "H point libre sur la demi-droite [AB)", "Q point à abscisse entière sur (AB)",
          "C cercle de centre A passant par B", "N point libre sur le cercle C", "G=(1000,0)",
          "C2 cercle de centre A passant par G", "N2 point libre sur le cercle C2",
          "P point libre sur le cercle C2", "Objet libre P, paramètre: 1", "x réel libre de [0,10]",
          "Pilotage en boucle pour: x", "n entier libre de [0.5,4.2]", "Pilotage en boucle pour: n",
          "z entier libre de [0.2,0.8]", "I milieu du segment [AB]"})
        Applique(l);
    const auto placer = [](const char* objet, const char* x, const char* y) {
        return std::string("Affecter le point libre ") + objet + ", coordonnées: (" + x + "," + y +
               ") dans le repère Roxy";
    };
    const auto valeur = [](const char* objet, const char* v) {
        return std::string("Affecter la variable numérique ") + objet + ", valeur: " + v;
    };
    const std::string refus = "Affectation impossible";
    // Traced rows: M on [AB] accepts x = 1.0000001 but refuses 1.00001; x on [0,10] takes 23 as
    // 3/10 = 0.3; n on [0.5,4.2] takes 6 as 2; z holds no integer and refuses any value; N2 takes
    // P's parameter 1.
    const struct {
        std::string ligne;
        const char* objet;
        int k;   // value checked when accepted
        Real6 v; // its value
        bool refuse = false;
    } cas[] = {
        {placer("M", "1.0000001", "0"), "M", 3, 1},
        {placer("M", "1.00001", "0"), "M", 0, 0, true},
        {placer("M", "0.5", "0.00005"), "M", 3, 0.5},
        {placer("M", "0.5", "0.0002"), "M", 0, 0, true},
        {placer("H", "-0.0000005", "0"), "H", 3, 0},
        {placer("H", "-0.000002", "0"), "H", 0, 0, true},
        {placer("H", "1000", "0"), "H", 3, 1000},
        {placer("Q", "-2.5", "0"), "Q", 3, -3},
        {placer("N", "0", "1"), "N", 3, kPiSur2},
        {placer("N", "0", "1.000001"), "N", 0, 0, true},
        {"Affecter le point libre N2, valeur: P", "N2", 3, 1},
        {valeur("x", "23"), "x", 4, 0.3},
        {valeur("x", "-3"), "x", 4, 0.7},
        {valeur("x", "10"), "x", 4, 0},
        {valeur("n", "6"), "n", 4, (2 - 0.5) / 3.7},
        {valeur("z", "0"), "z", 0, 0, true},
        {placer("I", "0", "0"), "I", 0, 0, true},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.ligne);
        const std::string boite = Boite(c.ligne);
        if (c.refuse) {
            EXPECT_NE(boite, "");
            continue;
        }
        EXPECT_EQ(boite, "");
        EXPECT_NEAR(ValeurObjet(*f, Objet(c.objet), c.k), c.v, 1e-9);
    }
    // A target off the segment gives the generic refusal text, and a non-free object gives a
    // different box, built from its name.
    EXPECT_EQ(Boite(placer("M", "2", "0")), refus);
    EXPECT_EQ(Boite(placer("I", "0", "0")), Cp("L'objet I n'est pas libre."));
}

} // namespace
} // namespace kormila::test

namespace kormila::test {
namespace {

class CalculDesValeurs : public CasDeTexte {};

// Numbers, sequences, transformations, displays and commands whose data come
// from a variable, at the edges of their checks.
TEST_F(CalculDesValeurs, EdgesOfEachConstruction) {
    const auto k = [](const char* v) { return std::string("Objet libre k, paramètre: ") + v; };
    const std::string varK = "k réel libre";
    Verifie({
        {"an integer variable with no integer in its interval",
         {"n entier libre de [2.3,2.6]"},
         "n",
         {},
         452},
        {"an integer variable on a reversed interval",
         {"a = 5", "n entier libre de [a,1]", "Objet libre n, paramètre: 4"},
         "n",
         {{1, 4}, {4, 0.25}}},
        {"an integer variable on a single value", {"n entier libre de [3,3]"}, "n", {{1, 3}}},
        {"an integer variable beyond 1e9", {"n entier libre de [0,10000000000]"}, "n", {}, 449},
        {"an integer variable beyond 30000", {"n entier libre de [40000,100000]"}, "n", {}, 452},
        {"a first index within 1e-6 of an integer",
         {varK, k("2.0000005"), "s suite définie à partir de k par s(n)=n^2"},
         "s",
         {{1, 2}}},
        {"a first index 2e-6 from an integer",
         {varK, k("2.000002"), "s suite définie à partir de k par s(n)=n^2"},
         "s",
         {},
         453},
        {"a homothety of ratio 5e-7",
         {"O=(1,2)", varK, k("0.0000005"), "h homothétie de centre O et de rapport k"},
         "h",
         {},
         423},
        {"a homothety of ratio 2e-6",
         {"O=(1,2)", varK, k("0.000002"), "h homothétie de centre O et de rapport k"},
         "h",
         {{1, 0.000002}, {5, 0.000002}}},
        {"a similarity of ratio -1",
         {"O=(1,2)", varK, k("-1"), "s similitude centre O angle 90 (degré) rapport k"},
         "s",
         {},
         443},
        {"7.6 decimals show 6",
         {varK, k("7.6"), "d = 1", "v affichage du scalaire d (k décimales)"},
         "v",
         {{3, 6}}},
        {"-1 decimals show 0",
         {varK, k("-1"), "d = 1", "v affichage du scalaire d (k décimales)"},
         "v",
         {{3, 0}}},
        {"2.5 decimals show 3",
         {varK, k("2.5"), "d = 1", "v affichage du scalaire d (k décimales)"},
         "v",
         {{3, 3}}},
        {"a repetition count within 1e-6 of an integer",
         {varK, k("3.0000005"), "A=(0,0)", "c (touche C) dessin en bloc de A",
          "r (touche R) répéter k fois: c (délai 100 ms)"},
         "r",
         {{1, 3}}},
        {"a repetition count of 2.5",
         {varK, k("2.5"), "A=(0,0)", "c (touche C) dessin en bloc de A",
          "r (touche R) répéter k fois: c (délai 100 ms)"},
         "r",
         {},
         452},
        {"a zoom of ratio 200",
         {"O=(0,0)", varK, k("200"), "z (touche Z) zoom sur le point O, rapport k"},
         "z",
         {},
         452},
    });
}

} // namespace
} // namespace kormila::test

namespace kormila::test {
namespace {

// A figure-text fixture with prototypes, so the text below can define [D] and use it.
class Validite : public CasAvecPrototypes {};

// Validity as the computation hands it down: reasons of antecedents, loci,
// trace commands and objects made by a prototype.
TEST_F(Validite, ReasonsHandedDown) {
    // The prototype [D]: two given points A and B, the line (AB) as its result, and the interface
    // lines that name it "droite par A et B".
    const std::string droite = "Début de [D]\r\nA point donné\r\nB point donné\r\nd droite (AB)\r\n"
                               "Description de l'interface\r\nd droite par A et B\r\n"
                               "Premier point\r\nSecond point\r\nLa droite\r\nFin de [D]";
    Verifie({
        {"a point built on an invalid one",
         {"A=(0,0)", "B=(1,0)", "C=(0,1)", "D=(1,1)",
          "I point d'intersection des droites (AB) et (CD)", "M milieu du segment [AI]"},
         "M",
         {},
         421},
        {"a trace command stays valid",
         {"A=(0,0)", "B=(1,0)", "C=(0,1)", "D=(1,1)",
          "I point d'intersection des droites (AB) et (CD)", "t (touche T) garder la trace de I"},
         "t",
         {}},
        {"a locus whose pilot is invalid",
         {"A=(0,0)", "B=(1,0)", "C=(0,1)", "D=(1,1)",
          "I point d'intersection des droites (AB) et (CD)", "c cercle de centre I passant par A",
          "P point libre sur le cercle c", "M milieu du segment [PB]",
          "l lieu du point M, pilote P (50 points)"},
         "l",
         {},
         456},
        {"a step that cannot be computed",
         {"t réel libre", "Objet libre t, paramètre: -1", "A=(0,0)",
          "Pas de pilotage au clavier de A: sqrt(t) (non modifiable, / fenêtre)"},
         "A",
         {},
         425},
    });
    // A prototype's line through two equal points keeps its own reason.
    InitialiseFigure(*f);
    // Execute must report 0 for the whole text; P and Q both at (1,1) then make the prototype's
    // line fail inside its private figure.
    ASSERT_EQ(Execute(droite + "\r\nP point libre\r\nQ point libre\r\n"
                               "Objet libre P, paramètres: 1, 1\r\n"
                               "Objet libre Q, paramètres: 1, 1\r\ne droite par P et Q\r\n"),
              0);
    EXPECT_TRUE(Entree("e").NonValide);
    EXPECT_EQ(Entree("e").MotifNonValidite, 438);

    // Made valid again, the point keeps its old reason unseen.
    InitialiseFigure(*f);
    // The last line moves D so that (CD) becomes y = x + 1, which meets (AB) at I = (-1,0),
    // putting M at (-0.5, 0).
    for (const char* l :
         {"A=(0,0)", "B=(1,0)", "C=(0,1)", "D=(1,1)",
          "I point d'intersection des droites (AB) et (CD)", "M milieu du segment [AI]", "D=(1,2)"})
        Applique(l);
    EXPECT_FALSE(Entree("M").NonValide);
    // M is valid again, yet its reason is still the one it had while invalid.
    EXPECT_EQ(Entree("M").MotifNonValidite, 421);
    EXPECT_EQ(ValeurObjet(*f, Objet("M"), 1), -0.5);
}

} // namespace
} // namespace kormila::test

namespace kormila::test {
namespace {

class Mesures : public CasDeTexte {};

// Measures as figure texts write them, in a length unit of 2, at the edges of
// their definitions.
TEST_F(Mesures, EachMeasureAtItsEdges) {
    // U is 2vec(i), so every length below is halved and every area quartered.
    const std::vector<std::string> base = {"A=(0,0)", "B=(6,0)", "C=(0,2)",
                                           "U unité de longueur (vecteur unitaire 2vec(i))"};
    auto avec = [&](std::initializer_list<std::string> plus) {
        std::vector<std::string> l = base;
        l.insert(l.end(), plus);
        return l;
    };
    // Traced cases: [AB] is 6, so 3 units; triangle ACB has area 6·2/2 = 6, so 1.5 whatever its
    // orientation; C lies 2 from (AB), so 1 unit; E at (3,1e-5) has abscissa 3/6 = 0.5 in the
    // frame (AB), while (3,1e-4) is refused.
    Verifie({
        {"a length in a unit of 2",
         avec({"l longueur du segment [AB] (unité de longueur U)"}),
         "l",
         {{1, 3}}},
        {"an area is never negative",
         avec({"s aire du triangle ACB (unité de longueur U)"}),
         "s",
         {{1, 1.5}}},
        {"a slope of a vertical line",
         avec({"m coefficient directeur de la droite (AC) (repère Roxy)"}),
         "m",
         {},
         441},
        {"a slope parallel to a frame's second axis",
         avec({"D=(1,1)", "R repère (A,vec(i),vec(A,D)) (graduations: 1,1)",
               "m coefficient directeur de la droite (AD) (repère R)"}),
         "m",
         {},
         441},
        {"a distance to a line in a unit of 2",
         avec({"d distance du point C à la droite (AB) (unité de longueur U)"}),
         "d",
         {{1, 1}}},
        {"a scalar product whose first vector fails",
         avec({"t réel libre", "Objet libre t, paramètre: 0",
               "p produit scalaire vec(A,B)/t.vec(A,C) (unité de longueur Uoxy)"}),
         "p",
         {},
         425},
        {"an abscissa of a point 1e-5 off its line",
         avec({"E=(3,0.00001)", "x abscisse de E dans le repère (AB)"}),
         "x",
         {{1, 0.5}}},
        {"an abscissa of a point 1e-4 off its line",
         avec({"E=(3,0.0001)", "x abscisse de E dans le repère (AB)"}),
         "x",
         {},
         432},
        {"an angle at a vertex 5e-11 from a side's end",
         avec({"E=(0.00000000005,0)", "g mesure de l'angle géométrique EAC en degré"}),
         "g",
         {},
         418},
        {"an angle from up to right",
         avec({"v mesure de l'angle de vecteurs (vec(A,C),vec(A,B)) en degré"}),
         "v",
         {{1, -90}}},
        {"an angle of opposite vectors",
         avec({"E=(-1,0)", "v mesure de l'angle de vecteurs (vec(A,B),vec(A,E)) en degré"}),
         "v",
         {{1, 180}}},
        {"the abscissa of a vector",
         avec({"x abscisse de vec(A,C) (repère Roxy)"}),
         "x",
         {{1, 0}, {2, 0}, {3, 2}}},
    });
}

} // namespace
} // namespace kormila::test

namespace kormila::test {
namespace {

class CalculDesPoints : public CasDeTexte {};

// Points of each construction at the edges of their tolerances and checks.
TEST_F(CalculDesPoints, EdgesOfEachConstruction) {
    // K is the circle of centre O through B, radius 4, and (AC) is the y axis; t is a free real
    // that the cases below set.
    const std::vector<std::string> base = {
        "A=(0,0)",     "B=(4,0)", "C=(0,3)", "O=(0,0)", "K cercle de centre O passant par B",
        "t réel libre"};
    auto avec = [&](std::initializer_list<std::string> plus) {
        std::vector<std::string> l = base;
        l.insert(l.end(), plus);
        return l;
    };
    const auto t = [](const char* v) { return std::string("Objet libre t, paramètre: ") + v; };
    const char* autre = "J point d'intersection de la droite (AC) et du cercle K autre que I";
    // Traced cases: the arc from -60 to 60 degrees on K at parameter 0.5 is at 0 degrees, (4,0);
    // (A,1) (B,-3) gives (1·0 - 3·4)/(1 - 3) = 6; taking B (4,0) to D (8e10,0) needs a ratio of
    // 2e10, which is refused, while D at (8,1e-5) gives a ratio near 2 and sends C (0,3) to (0,6).
    Verifie({
        {"a half-line 5e-11 long",
         {"A=(0,0)", "E=(0.00000000005,0)", "P point libre sur la demi-droite [AE)"},
         "P",
         {},
         417},
        {"an arc running through 360 degrees",
         avec({"D=(2,-3.4641016151377544)", "F=(2,3.4641016151377544)",
               "a arc d'origine D et d'extrémité F sur un cercle de centre O",
               "P point libre sur l'arc a", "Objet libre P, paramètre: 0.5"}),
         "P",
         {{1, 4}, {2, 0}}},
        {"a negative distance on a degenerate half-line",
         avec({t("-1"), "P sur demi-droite [AO), distance à l'origine t (unité Uoxy)"}),
         "P",
         {},
         424},
        {"a distance on a degenerate half-line",
         avec({t("1"), "P sur demi-droite [AO), distance à l'origine t (unité Uoxy)"}),
         "P",
         {},
         417},
        {"a known point 5e-5 off the circle",
         avec({"I=(0,4.00005)", autre}),
         "J",
         {{1, 0}, {2, -4}}},
        {"a known point 2e-4 off the circle", avec({"I=(0,4.0002)", autre}), "J", {}, 442},
        {"a known point 2e-6 off the line", avec({"I=(0.000002,4)", autre}), "J", {}, 442},
        {"a centre of gravity of points in line within 1e-4",
         {"A=(0,0)", "B=(4,0)", "C=(2,0.00002)", "G centre de gravité du triangle ABC"},
         "G",
         {},
         419},
        {"a centre of gravity just out of line",
         {"A=(0,0)", "B=(4,0)", "C=(2,0.00003)", "G centre de gravité du triangle ABC"},
         "G",
         {{1, 2}}},
        {"weights summing to 5e-11",
         avec({t("-0.99999999995"), "G barycentre de (A,1) (B,t)"}),
         "G",
         {},
         422},
        {"weights summing to -2", avec({"G barycentre de (A,1) (B,-3)"}), "G", {{1, 6}, {2, 0}}},
        {"a homothety ratio of 5e-11",
         avec({t("0.00000000005"), "P image de B par l'homothétie de centre A et de rapport t"}),
         "P",
         {},
         423},
        {"a homothety ratio of -1",
         avec({"P image de B par l'homothétie de centre A et de rapport -1"}),
         "P",
         {{1, -4}}},
        {"a homothety ratio beyond 1e10",
         avec({"D=(80000000000,0)",
               "P image de C par l'homothétie de centre A transformant B en D"}),
         "P",
         {},
         458},
        {"a homothety whose image is 1e-5 off the line",
         avec({"D=(8,0.00001)", "P image de C par l'homothétie de centre A transformant B en D"}),
         "P",
         {{1, 0}, {2, 6}}},
        {"a similarity of ratio -1",
         avec({"P image de B dans la similitude (centre A angle 90 (degré) rapport -1)"}),
         "P",
         {},
         443},
        {"a projection along a parallel direction",
         avec({"D=(1,0)", "P projeté de C sur (AB) parallèlement à (AD)"}),
         "P",
         {},
         429},
    });
}

} // namespace
} // namespace kormila::test
