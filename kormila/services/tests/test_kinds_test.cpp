/*
 * Checks how the figure's test service reads, refuses and judges each kind of test. The fixture
 * builds one figure of named points, numbers, lines, circles, arcs, transformations, a frame and
 * functions. It then moves V so that J and everything built on J become invalid. Each case gives a
 * kind, a data string, a precision byte and a scale, runs through a single TesteurUnique, and is
 * checked on its valid flag, its result, its error flag and the one message box it may show. Tests
 * that add objects must call CalculeFigure before Verifie, so the new objects hold values when
 * they are tested.
 */
#include <cmath>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "computation.h"
#include "property_tests.h"
#include "services_fixture.h"

namespace kormila::test {
namespace {

// Fixture shared by every test below; gtest builds it anew and runs SetUp before each TEST_F, so
// objects a test adds never reach another test.
class TypesDeTests : public FigureServices {
protected:
    // Builds the base figure in a fixed order: points first, then numbers, then constructions that
    // name them, then V, whose placement is what invalidates J.
    void SetUp() override {
        FigureServices::SetUp();
        // r is the radius used for the polar points, and deg converts degrees to radians through
        // pi/180.
        const Real6 r = 2, deg = std::acos(-1.0) / 180;
        // Polar point around the origin A, for example angle 350 and radius 2 give about (1.9696,
        // -0.3473), a point of circle c just below the x axis.
        auto polaire = [&](Real6 angle, Real6 rayon = 2) {
            return std::pair{rayon * std::cos(angle * deg), rayon * std::sin(angle * deg)};
        };
        // A vector rather than a fixed list, because the polar points are appended after it; the
        // names here must match the names the case strings use.
        std::vector<std::tuple<const char*, Real6, Real6>> points = {
            {"A", 0, 0},         {"B", 4, 0},         {"C", 0, 3},         {"D", 4, 3},
            {"P", 2, 0},         {"Q", 1, 1},         {"A2", 0, 0},        {"B2", 4, 0},
            {"E5", 5, 0},        {"N", -1, 0},        {"S", 4, 1},         {"T", 1, 4},
            {"A'", 2, 1},        {"B'", 6, 1},        {"B3", 0, 4},        {"B4", 0, -4},
            {"K1", 5e-7, 0},     {"K2", 2e-6, 0},     {"K3", 2 + 5e-5, 0}, {"K4", 2 + 2e-4, 0},
            {"L3", 2, 5e-5},     {"W2", 2, 2. / 30},  {"W4", 2, 4. / 30},  {"H1", 0.125, 0},
            {"H2", 0.12, 0},     {"H3", 0.05, 0},     {"H4", 8, 0},        {"H5", 0.2, 0},
            {"H6", 0.1, 0},      {"G1", 2.05, 0},     {"G2", 2.2, 0},      {"V5", 0, 5},
            {"V1", 0, -1},       {"W", 1, 2},         {"W3", 2, 4},        {"W5", -1, -2},
            {"M2", -2, 0},       {"E1", 4 + 5e-7, 0}, {"E2", 4.001, 0},    {"R2", 2.001, 0},
            {"T5", 2, 1 + 5e-5}, {"T6", 2, 1 + 2e-4}, {"V", 2, -1},
        };
        // Points on circle c at the given angles; Z1 to Z4 sit just inside or just outside the
        // ends of arc a1 (350 to 10 degrees), and Z6, Z7 straddle arc a2.
        for (auto [nom, angle] :
             std::initializer_list<std::pair<const char*, Real6>>{{"P350", 350},
                                                                  {"P10", 10},
                                                                  {"P30", 30},
                                                                  {"P90", 90},
                                                                  {"Z1", 10.00005},
                                                                  {"Z2", 10.001},
                                                                  {"Z3", 349.99995},
                                                                  {"Z4", 349.999},
                                                                  {"Z5", 11},
                                                                  {"Z6", 60},
                                                                  {"Z7", 120}}) {
            // r is passed explicitly, and it equals the lambda's default of 2, so every point here
            // lies on c.
            const auto [x, y] = polaire(angle, r);
            points.emplace_back(nom, x, y);
        }
        // Each tuple becomes a named point at (x, y) through Cree, in list order, before any line
        // below refers to it.
        for (auto [nom, x, y] : points)
            Cree(1, nom, x, y);
        // Number objects x = 5, y = 2 and z = 600; z lies above the accepted sample count of 500,
        // so a test whose count is z can only be decided when it runs.
        Cree(115, "x", 5);
        Cree(115, "y", 2);
        Cree(115, "z", 600);
        // Each construction line must be accepted by Ligne (return 0); the failing line is
        // streamed so a broken construction is named in the output.
        for (const char* l : {"M milieu du segment [AB]",
                              "I point d'intersection des droites (AB) et (CD)",
                              "I2 point d'intersection des droites (CD) et (AB)",
                              "X1 point d'intersection des droites (AD) et (BC)",
                              "d droite perpendiculaire à (AB) passant par A",
                              "J point d'intersection des droites (AB) et (CV)",
                              "d2 droite perpendiculaire à (AB) passant par J",
                              "c cercle de centre A et de rayon 2 (unité Uoxy)",
                              "c2 cercle de centre B et de rayon 2 (unité Uoxy)",
                              "c3 cercle de centre A et de rayon 3 (unité Uoxy)",
                              "c4 cercle de centre J et de rayon 2 (unité Uoxy)",
                              "a1 arc d'origine P350 et d'extrémité P10 sur un cercle de centre A",
                              "a2 arc d'origine P30 et d'extrémité P90 sur un cercle de centre A",
                              "t translation transformant A en A'",
                              "t2 translation transformant J en A'",
                              "rq rotation de centre A et d'angle 90 (degré)",
                              "R1 repère (A,vec(i),vec(j)) (graduations: 1,1)",
                              "f fonction: x|->x^2",
                              "g fonction: x|->x*x",
                              "h fonction: x|->x^2+1"})
            EXPECT_EQ(Ligne(l), 0) << l;
        // The pixel tolerances in the cases are counted at this scale unless a case gives its own;
        // at 30, p = 3 allows 0.1 units.
        f->Echelle = 30; // 3 pixels make 0.1
        // C is (0, 3) and V becomes (4, 3), so (CV) is the line y = 3 and never meets (AB), y = 0.
        PlaceV(4, 3);    // (CV) parallel to (AB): J and what is built on it fail
        // The undecided expectations in every test rest on J and t2 being invalid, so SetUp stops
        // here if they are not.
        ASSERT_TRUE(f->ObjetsFigure[std::size_t(Objet("J"))].NonValide);
        ASSERT_TRUE(f->ObjetsFigure[std::size_t(Objet("t2"))].NonValide);
    }
    // Moves free point V through a figure line, then recomputes the whole figure so objects
    // depending on V, such as J, take the new position.
    void PlaceV(Real6 x, Real6 y) {
        // ASSERT inside a void helper ends only this helper on failure; the calling test goes on,
        // and its later expectations show the effect.
        ASSERT_EQ(Ligne("Objet libre V, paramètres: " + Nombre(x) + ", " + Nombre(y)), 0);
        CalculeFigure(*f);
    }
    // Formats a coordinate for a figure line with %g, so 4 becomes "4" and -1 becomes "-1", with
    // at most six significant digits.
    static std::string Nombre(Real6 v) {
        char t[32];
        std::snprintf(t, sizeof t, "%g", v);
        return t;
    }

    // Value of erreur that tells Verifie to skip the error-flag check, for cases whose error flag
    // the shown expectations leave open.
    static constexpr std::uint8_t kNonFixe = 2; // an outcome other rules settle
    // One expected outcome; the aggregate order is kind, data, result, valid, error, then the
    // optional message, caption, precision byte and scale.
    struct Cas {
        std::uint8_t nature;
        std::string donnees;
        std::uint8_t resultat, valide, erreur;
        // Both message and caption are compared after Cp, so a case holds the plain text.
        std::string message = ""; // the one box shown, "" for none
        std::string legende = "Test impossible";
        // Precision byte sent with the test; 0 is the default used by the exact-mode cases.
        std::uint8_t p = 0;
        // Scale set on the figure before the case runs, 30 by default like the fixture.
        Real6 echelle = 30;
    };
    // Runs every case through one tester, so a case can also show that state, an error flag or the
    // precision, does not carry over to the next call.
    void Verifie(const std::vector<Cas>& cas) {
        TesteurUnique testeur(&*f);
        for (const auto& k : cas) {
            // The scale is set per case, because tolerant cases count pixels at f->Echelle.
            f->Echelle = k.echelle;
            // The returned result is read in full before the next Lance call.
            const KormilaResultat* r = &testeur.Lance(k.nature, k.donnees, k.p);
            // Context such as `1 "M;P;(AB)" p0 /30` that names the failing case in every
            // expectation message.
            const std::string ctx = std::to_string(k.nature) + " \"" + k.donnees + "\" p" +
                                    std::to_string(k.p) + " /" + std::to_string(k.echelle);
            // A refused test has valid 0 and result 0; an undecided one keeps result 1 with error
            // 1.
            EXPECT_EQ(r->ResultatValide, k.valide) << ctx;
            EXPECT_EQ(r->ResultatTest, k.resultat) << ctx;
            // For example, a count of 500 in a function test accepts the data and leaves the error
            // flag unchecked.
            if (k.erreur != kNonFixe) {
                EXPECT_EQ(r->ErreurResultat, k.erreur) << ctx;
            }
            if (k.message.empty()) {
                // The streamed text is evaluated only when the expectation fails, that is, when a
                // box exists, so front() is never reached on an empty list.
                EXPECT_TRUE(Boites().empty()) << ctx << " " << Boites().front().texte;
            } else {
                // Exactly one box is expected; the two comparisons below guard the index
                // themselves, because EXPECT_EQ on the size does not stop the case.
                EXPECT_EQ(Boites().size(), 1u) << ctx;
                EXPECT_EQ(Boites().empty() ? "" : Boites()[0].texte, Cp(k.message)) << ctx;
                EXPECT_EQ(Boites().empty() ? "" : Boites()[0].legende, Cp(k.legende)) << ctx;
            }
        }
        // Puts the scale back to the fixture's 30 for any code that runs after this batch.
        f->Echelle = 30;
    }
};

// The items of a test as the kind reads them, and the refusals of unsuitable data.
TEST_F(TypesDeTests, DataSuitTheKindOrAreRefusedWithTheirMessage) {
    // Eleven items, one more than the ten a test accepts.
    const std::string onze = "A;A;A;A;A;A;A;A;A;A;A";
    // Each entry reads as kind, data, result, valid, error, then the optional message. Refusals
    // expect valid 0; those without a message also expect that no box appears. The eleven Z case
    // proves that the count check runs before name lookup, because a lookup would have shown the
    // box for point Z.
    std::vector<Cas> cas = {
        {1, "M;P;(AB)", 1, 1, 0},
        {21, "(AB);(CD);(PQ)", 0, 1, 0},
        {1, "Q;d", 0, 1, 0},
        {1, "C;(d)", 1, 1, 0}, // brackets around a line's own name
        {7, "]A[;A)", 1, 1, 0},
        {3, "P;[AB)", 1, 1, 0},
        {2, "P;[AB]", 1, 1, 0},
        {6, "A;B;P;M;A;B;P;M;A;B", 1, 1, 0}, // ten items are still accepted
        {6, "A;B;P;M;A;B;P;M;A;B;P", 0, 0, 0},
        {19, onze, 0, 0, 0},
        {1, "Z;Z;Z;Z;Z;Z;Z;Z;Z;Z;Z", 0, 0, 0}, // counted before any item is looked up
        {21, "(AB);(CD);(AB);(CD);(AB);(CD);(AB);(CD);(AB);(CD)", 1, 1, 0},
        {6, "A;Z;B", 0, 0, 0, "Il n'y a pas de point Z."},
        {6, "Z;Y;A", 0, 0, 0, "Il n'y a pas de point Z."}, // the first refusal only
        {6, "I;A;B", 1, 1, 1},                             // invalid but existing
        {1, "A;(AZ)", 0, 0, 0, "Il n'y a pas de droite AZ."},
        {3, "P;[AZ)", 0, 0, 0, "Il n'y a pas de demi-droite AZ."},
        {3, "P;ox", 1, 1, 0},
        {24, "oy;oy", 1, 1, 0},
        {12, "P;[AZ]", 0, 0, 0, "Le segment AZ est réduit à un point.", "Test refusé"},
        {4, "P;Z", 0, 0, 0, "Il n'y a pas de cercle Z."},
        {31, "c;A", 0, 0, 0, "Il n'y a pas de cercle A."},
        {5, "P;c", 0, 0, 0, "Il n'y a pas d'arc c."},
        {10, "A;B;Z", 0, 0, 0, "Il n'y a pas de transformation Z."},
        {71, "R1;Z", 0, 0, 0, "Il n'y a pas de repère Z."},
        {61, "A;2", 0, 0, 0, "Il n'y a pas de nombre A."},
        {61, " 2 ; 2.0 ", 1, 1, 0},
        {61, "255;255", 1, 1, 0}, // the value that marks no number is still a number
        // "nan" and "inf" are no numbers: no test could compare them
        {61, "nan;nan", 0, 0, 0, "Il n'y a pas de nombre nan."},
        {62, "1;inf", 0, 0, 0, "Il n'y a pas de nombre inf."},
        {65, "f;h;nan;2;10", 0, 0, 0, "Il n'y a pas de nombre nan."},
        {65, "f;g;-2;2;-inf", 0, 0, 0, "Il n'y a pas de nombre -inf."},
        {8, "A;B;M;P", 0, 1, 0},
        {10, "A;t", 0, 0, 0, "Il faut un nombre pair de points."},
        {10, "A;B;C;t", 0, 0, 0, "Il faut un nombre pair de points."},
        {10, "A;B;t", 0, 1, 0},
        {10, "A;B;C;D;t", 0, 1, 0},
        {61, "1;2;3;4;5;6;7;8;9;10", 0, 0, 0, "Il faut exactement deux nombres."},
        {64, "1;2;3;4;5;6;7;8;9;10", 0, 0, 0, "Il faut exactement trois nombres."},
        {65, "f;g;0;1", 0, 0, 0, "Il faut au moins cinq données. "},
        {65, "f;g;0;1;10;3", 0, 0, 0, "Il faut au moins cinq données. "},
        {65, "f;g;-2;2;z", 1, 1, 1}, // a count given as an object is checked by the test
        {19, "Z;Y", 0, 0, 0},
        {11, "A;P;(AB)", 0, 1, 0},
        {42, "A;S;T", 1, 1, 0},
        {41, "A;S;T", 0, 1, 0},
        {42, "S;A;T", 1, 1, 0},
        {41, "S;A;T", 0, 1, 0},
        {42, "S;T;A", 1, 1, 0},
        {41, "S;T;A", 1, 1, 0},
        {44, "A;B;C", 1, 1, 0},
        {43, "A;B;C", 0, 1, 0},
        {43, "B;C;A", 1, 1, 0},
        {63, "3;2", 1, 1, 0},
        {63, "x;3", 1, 1, 0},
        {63, "3;x", 0, 1, 0},
        {9, "Z;A", 0, 0, 0, "Il faut exactement trois points."}, // the count comes first
        {56, "t;t", 1, 1, 0},
        {71, "R1;R1", 1, 1, 0},
    };
    // Kinds with no procedure are refused with valid 0 and no box.
    for (std::uint8_t n : {0, 20, 26, 72, 255}) // no procedure would answer for them
        cas.push_back({n, "A;B", 0, 0, 0});
    // Each kind is paired with a too short and a too long data string, and every pairing expects
    // the same count message; for example, kind 9 with "M;A" and with "A;B;C;D". In all, the table
    // adds 40 cases.
    const std::tuple<std::vector<std::uint8_t>, std::vector<std::string>, const char*> comptes[] = {
        {{9, 18, 41, 42, 43, 44, 45}, {"M;A", "A;B;C;D"}, "Il faut exactement trois points."},
        {{46, 47, 48, 49}, {"A;B;C", "A;B;C;D;P"}, "Il faut exactement quatre points."},
        {{50, 51}, {"A;B;C;D;P", "A;B;C;D;P;Q;M"}, "Il faut exactement six points."},
        {{33, 34, 36}, {"c", "c;c2;c3"}, "Il faut exactement deux cercles."},
        {{61, 62, 63}, {"2", "1;2;3"}, "Il faut exactement deux nombres."},
        {{64}, {"1;2", "1;2;3;4"}, "Il faut exactement trois nombres."},
    };
    // Expands the table into one case per kind and per data string.
    for (const auto& [natures, donnees, message] : comptes)
        for (auto n : natures)
            for (const auto& d : donnees)
                cas.push_back({n, d, 0, 0, 0, message});
    // Counts of 0, -3, 500.5 and 600 are refused with the range message.
    for (const char* k : {"0", "500.5", "600", "-3"})
        cas.push_back({65, std::string("f;g;-2;2;") + k, 0, 0, 0,
                       "Le nombre de points pour le test doit être entre 0 et 500."});
    // 500 and 0.5 are both accepted and the test runs; the error flag is left unchecked.
    for (const char* k : {"500", "0.5"})
        cas.push_back({65, std::string("f;g;-2;2;") + k, 1, 1, kNonFixe});
    // Each negated kind takes its kind's data and answers the opposite.
    const std::tuple<std::uint8_t, std::uint8_t, const char*> negations[] = {
        {1, 11, "P;(AB)"},     {2, 12, "P;[AB]"},    {3, 13, "P;[AB)"}, {4, 14, "P;c"},
        {5, 15, "P;a1"},       {6, 16, "A;P;B"},     {7, 17, "A;A2"},   {9, 18, "P;A;B"},
        {21, 27, "(AB);(CD)"}, {22, 28, "(AC);(AB)"}};
    // Each pair adds two cases on the same data: the plain kind answers 1 and the negated kind
    // answers 0, both valid. For example, P (2, 0) lies on (AB), y = 0.
    for (const auto& [oui, non, donnees] : negations) {
        cas.push_back({oui, donnees, 1, 1, 0});
        cas.push_back({non, donnees, 0, 1, 0});
    }
    // All of this test's cases run in one batch, through one tester.
    Verifie(cas);
}

// The tolerances the precision byte gives, invalid objects, and the tests on points.
TEST_F(TypesDeTests, PointTestsWithinTheChosenToleranceAndInvalidObjects) {
    // Worked bounds: K1 at 5e-7 from A coincides and K2 at 2e-6 does not. K3 at 5e-5 from c is on
    // it and K4 at 2e-4 is not. At 30 with p = 3 the tolerance is 0.1, so W2 (2/30) passes and W4
    // (4/30) fails. At 32 with p = 4 it is 0.125, and H1 at exactly 0.125 fails while H2 at 0.12
    // passes.
    const std::vector<Cas> cas = {
        // exact mode: 1e-6 for coincidence and incidence, 1e-4 for distances to a curve
        {7, "A;K1", 1, 1, 0},
        {7, "A;K2", 0, 1, 0},
        {4, "K3;c", 1, 1, 0},
        {1, "L3;(AB)", 0, 1, 0},
        {4, "K4;c", 0, 1, 0},
        {1, "X1;(AD)", 1, 1, 0}, // an intersection lies on both its lines
        {1, "X1;(BC)", 1, 1, 0},
        // tolerant mode: p pixels at the figure's scale, strictly
        {1, "W2;(AB)", 1, 1, 0, "", "", 3},
        {1, "W4;(AB)", 0, 1, 0, "", "", 3},
        {7, "A;H1", 0, 1, 0, "", "", 4, 32},
        {7, "A;H2", 1, 1, 0, "", "", 4, 32},
        {7, "A;H3", 1, 1, 0, "", "", 3},
        {7, "A;H3", 0, 1, 0, "", "", 3, 100},
        {7, "A;H3", 0, 1, 0}, // the next call is exact again
        {4, "G1;c", 1, 1, 0, "", "", 3},
        {4, "G2;c", 0, 1, 0, "", "", 3},
        {7, "A;H4", 1, 1, 0, "", "", 255},
        // invalid points and curves: undecided, and then not negated
        {6, "I;A;B", 1, 1, 1},
        {6, "A;P;B", 1, 1, 0}, // the error does not stay
        {1, "I;I2;(AB)", 1, 1, 1},
        {11, "I;I2;(AB)", 1, 1, 1},
        {1, "I;P;(AB)", 1, 1, 1},
        {11, "I;Q;(AB)", 1, 1, 1},
        {11, "I;P;(AB)", 0, 1, 1},
        {1, "P;(AJ)", 1, 1, 1},
        {11, "P;(AA2)", 1, 1, 1}, // a line through two points at one place
        {1, "P;d2", 1, 1, 1},
        {1, "C;d", 1, 1, 0},
        {1, "Q;d", 0, 1, 0},
        {1, "A;P;B;(AB)", 1, 1, 0},
        {1, "A;Q;B;(AB)", 0, 1, 0},
        {1, "(AB)", 1, 1, kNonFixe},
        // half-lines
        {3, "N;[AB)", 0, 1, 0},
        {13, "N;[AB)", 1, 1, 0},
        {3, "A2;[AB)", 1, 1, 0},
        {3, "V5;[AC)", 1, 1, 0},
        {3, "V1;[AC)", 0, 1, 0},
        {3, "W3;[AW)", 1, 1, 0, "", "", 50, 1000},
        {3, "W5;[AW)", 0, 1, 0, "", "", 50, 1000},
        {3, "P;[AA2)", 1, 1, 1},
        {13, "P;[AA2)", 1, 1, 1},
        {3, "M2;ox", 0, 1, 0},
        {3, "A;ox", 1, 1, 0},
        // segments
        {2, "A2;[AB]", 1, 1, 0},
        {2, "B2;[AB]", 1, 1, 0},
        {2, "N;[AB]", 0, 1, 0},
        {2, "E1;[AB]", 1, 1, 0},
        {2, "E2;[AB]", 0, 1, 0},
        {2, "P;[AA2]", 0, 1, 0}, // a segment reduced to a point holds only its point
        {2, "A;[AA2]", 1, 1, 0},
        {12, "P;[AA2]", 1, 1, 0},
        {2, "P;[AJ]", 1, 1, 1},
        // circles and arcs
        {4, "P;Q;c", 0, 1, 0},
        {14, "P;Q;c", 1, 1, 0},
        {4, "P;c4", 1, 1, 1},
        {14, "P;c4", 1, 1, 1},
        {4, "I;P;c", 1, 1, 1},
        {14, "I;P;c", 0, 1, 1},
        {5, "M2;a1", 0, 1, 0}, // the arc from 350 to 10 degrees
        {5, "P350;a1", 1, 1, 0},
        {5, "P10;a1", 1, 1, 0},
        {5, "Z1;a1", 1, 1, 0},
        {5, "Z2;a1", 0, 1, 0},
        {5, "Z3;a1", 0, 1, 0},
        {5, "Z4;a1", 0, 1, 0},
        {5, "Z5;a1", 0, 1, 0, "", "", 255}, // degrees whatever the precision
        {5, "R2;a1", 0, 1, 0},
        {5, "Z6;a2", 1, 1, 0},
        {5, "Z7;a2", 0, 1, 0},
        {5, "P;a2", 0, 1, 0},
        {15, "M2;a1", 1, 1, 0},
        // aligned points
        {6, "A;Q;B", 0, 1, 0},
        {16, "A;Q;B", 1, 1, 0},
        {6, "I;I2", 1, 1, 1},
        {16, "I;I2", 1, 1, 1},
        {6, "A;Q;A2", 1, 1, 0}, // the ends at one place: the next point starts the line
        {16, "A;Q;A2", 0, 1, 0},
        {6, "A;P;Q;A2", 0, 1, 0},
        {16, "A;P;Q;A2", 1, 1, 0},
        {6, "A;I;B", 1, 1, 1},
        {16, "A;I;B", 0, 1, 1},
        {6, "I;A;Q;B;I2", 0, 1, 1},
        // coincident points, compared with the last one
        {7, "A", 1, 1, 0},
        {7, "I", 1, 1, 1},
        {17, "I", 1, 1, 1},
        {7, "A;J", 0, 1, 1},
        {7, "A;H5;H6", 1, 1, 0, "", "", 4, 32},
        {7, "A;H6;H5", 0, 1, 0, "", "", 4, 32},
        {7, "M;P", 1, 1, 0},
        {7, "A;M;P", 0, 1, 0},
        {17, "M;P", 0, 1, 0},
        {17, "A;M;P", 1, 1, 0},
        {8, "A;B;B2;A2", 0, 1, 0},
        {8, "A;I;A2;B", 0, 1, 1},
        {8, "I;A;I2;A2", 1, 1, 1},
        {8, "A;I;B;A2", 0, 1, 0}, // stops at the first failing pair
        // midpoint
        {18, "I;A;B", 1, 1, 1},
        {9, "P;A;I", 1, 1, 1},
        {18, "P;A;I", 1, 1, 1},
        {9, "L3;A;B", 0, 1, 0},
        // images by a transformation
        {10, "A;B;A';B';t", 1, 1, 0},
        {10, "A;B;B';A';t", 0, 1, 0},
        {10, "B;B3;rq", 1, 1, 0},
        {10, "B;B4;rq", 0, 1, 0},
        {10, "A;T5;t", 1, 1, 0},
        {10, "A;T6;t", 0, 1, 0},
        {10, "A;A';t2", 1, 1, 1},
        {10, "I;I2;t", 1, 1, 1},
        {10, "A;I;A';B';t", 1, 1, 1},
    };
    // Cases are checked in list order, which the cases that show that an error or a precision does
    // not carry over rely on.
    Verifie(cas);
    // A point that fails later is undecided, not refused.
    PlaceV(2, -1);
    Verifie({{1, "J;P;(AB)", 1, 1, 0}});
    // Returns V to (4, 3), the fixture's starting state, which makes J invalid again.
    PlaceV(4, 3);
    // The same data now yields result 1 with error 1 instead of a refusal, because J exists but
    // has no position.
    Verifie({{1, "J;P;(AB)", 1, 1, 1}});
}

// Lines, circles, shapes, transformations and frames, with their undecided cases.
TEST_F(TypesDeTests, LineCircleShapeAndTransformationTests) {
    // px is one pixel at the default scale of 30, so offsets below read as whole pixels, and deg
    // converts degrees to radians.
    const Real6 px = 1.0 / 30, deg = std::acos(-1.0) / 180;
    // Points added for this test only; the fixture is rebuilt for the next test.
    for (auto [nom, x, y] : std::initializer_list<std::tuple<const char*, Real6, Real6>>{
             {"Y50", 100, 0},
             {"Y51", 0, 1},
             {"Y52", 100, 1.5}, // 0.005 off the direction of (AB)
             {"Y53", 0, 1},
             {"Y54", 100, 1 + 100 * std::tan(0.6 * deg)},                 // 0.6 degree off
             {"Y49", 2 * std::cos(89.5 * deg), 2 * std::sin(89.5 * deg)}, // 89.5 degrees
             {"Y20", 6, 2 * px}, // (W2Y20) and (W4Y21): 2 and 4 pixels above (AB)
             {"Y21", 6, 4 * px},
             {"K5", 2 * px, 0}, // centres 2 and 4 pixels from A
             {"K6", 4 * px, 0},
             {"H9", 3, 0},
             {"Q1", 1, 0},
             {"H7", 0.5, 0},
             {"K7", 3 + 2 * px, 0},
             {"K8", 3 + 4 * px, 0},
             {"Y22", -1, 0}, // Y22 Y23 Y24: isosceles at Y24
             {"Y23", 1, 0},
             {"Y24", 0, 5},
             {"Y55", 2 + 2 * px, 0}, // 2 and 4 pixels longer than AM2
             {"Y56", 2 + 4 * px, 0},
             {"Y25", 100, 0}, // (Y25 - A).(Y26 - A) = 1
             {"Y26", 0.01, 100},
             {"Y27", 2, 2 * std::sqrt(3.0)}, // ABY27 equilateral
             {"Y28", 2, 2},
             {"Y29", 3, 1}, // APY29Q a parallelogram; Y30, Y31 move Q by 2 and 6 pixels
             {"Y30", 1 + 2 * px, 1},
             {"Y31", 1 + 6 * px, 1},
             {"Y32", 5, 0}, // AY32Y33Y34 a rhombus
             {"Y33", 8, 4},
             {"Y34", 3, 4},
             {"Y35", 0, 1}, // NY35Y36Y37 a kite
             {"Y36", 1, 0},
             {"Y37", 0, -3},
             {"Y38", 0, 2},         // APY28Y38 a square
             {"Y39", 100.005, 100}, // AY25Y39Y40 a parallelogram, 0.5 off square corners
             {"Y40", 0.005, 100},
             {"Y41", 10, 10}, // Y41Y42Y43: the sides of ABC in another order
             {"Y42", 10, 13},
             {"Y43", 14, 10},
             {"Y44", -4, 0}, // AY44C: ABC mirrored; Y45, Y46: AB 2 and 4 pixels longer
             {"Y45", 4 + 2 * px, 0},
             {"Y46", 4 + 4 * px, 0},
             {"Y47", 1, 0}, // translations by 1 and 1.02
             {"Y48", 1.02, 0},
             {"Y57", std::cos(90.01 * deg), std::sin(90.01 * deg)}})
        Cree(1, nom, x, y);
    // Worked circle cases against c (centre A, radius 2): ct has centre distance 3 = 2 + 1
    // (tangent outside), ci has 1 = 2 - 1 (tangent inside), and cs has 2, strictly between 1 and 3
    // (cutting). cd at distance 5 and cn at distance 0.5 with radius 0.5 never meet c. rw turns by
    // BAY57, which is 90.01 degrees, against rq's 90 degrees.
    for (const char* l : {"cc cercle de centre A passant par P",
                          "co2 cercle de centre K5 et de rayon 2 (unité Uoxy)",
                          "co4 cercle de centre K6 et de rayon 2 (unité Uoxy)",
                          "ct cercle de centre H9 et de rayon 1 (unité Uoxy)",
                          "ci cercle de centre Q1 et de rayon 1 (unité Uoxy)",
                          "cs cercle de centre P et de rayon 1 (unité Uoxy)",
                          "cd cercle de centre E5 et de rayon 1 (unité Uoxy)",
                          "cn cercle de centre H7 et de rayon 0.5 (unité Uoxy)",
                          "cg2 cercle de centre K7 et de rayon 1 (unité Uoxy)",
                          "cg4 cercle de centre K8 et de rayon 1 (unité Uoxy)",
                          "a3 arc d'origine P30 et d'extrémité P90 sur un cercle de centre A",
                          "a4 arc d'origine P30 et d'extrémité P90 sur un cercle de centre J",
                          "s1 symétrie de centre A",
                          "r180 rotation de centre A et d'angle 180 (degré)",
                          "rw rotation de centre A et d'angle BAY57",
                          "t3 translation transformant A en A'",
                          "tt1 translation transformant A en Y47",
                          "tt2 translation transformant A en Y48",
                          "Rf2 repère (A2,vec(i),vec(j)) (graduations: 1,1)",
                          "Rf3 repère (P,vec(i),vec(j)) (graduations: 1,1)",
                          "Rf4 repère (J,vec(i),vec(j)) (graduations: 1,1)"})
        ASSERT_EQ(Ligne(l), 0) << l;
    // The figure is recomputed so the new circles, arcs, transformations and frames hold values
    // before they are tested.
    CalculeFigure(*f);
    // a4 is centred at J and Rf4 is based at J, so both must be invalid for their undecided cases
    // to mean anything.
    for (const char* invalide : {"a4", "Rf4"})
        ASSERT_TRUE(f->ObjetsFigure[std::size_t(Objet(invalide))].NonValide) << invalide;
    // Message and caption texts shared by the cases where a negated test cannot be decided.
    const std::string seule = "Une seule droite", hs = "La droite de référence est HS.",
                      douteux = "Cas douteux";
    // Cases run at the default scale unless one sets its own. Y25 and Y26 have a dot product of
    // 100 × 0.01 = 1, which is refused up to p = 100 and accepted at 101. fl and fl5 elsewhere
    // show the same strict edge in pixels.
    Verifie({
        // parallel lines: the direction tolerance, and the reference is the last valid line
        {21, "(AY50);(Y51Y52)", 0, 1, 0},
        {21, "(AY50);(Y51Y52)", 1, 1, 0, "", "", 1},
        {21, "(AB);(Y53Y54)", 0, 1, 0, "", "", 1},
        {21, "(AB);(Y53Y54)", 1, 1, 0, "", "", 2},
        {21, "(AC);(BD);d", 1, 1, 0},
        {21, "(AB);(AC);(CD)", 0, 1, 0},
        {21, "(AB)", 1, 1, 0},
        {21, "(AI);(BJ)", 1, 1, 1},
        {27, "(AI);(BJ)", 1, 1, 1},
        {21, "(AA2);(CD)", 1, 1, 1},
        {27, "(AB);(AI)", 1, 1, 1, seule, douteux},
        {27, "(AI);(CD)", 1, 1, 1, seule, douteux}, // one valid line: nothing to negate
        {21, "(AB);(CD);(AI)", 1, 1, 1},
        {27, "(AI);(CD);(AB)", 0, 1, 1},
        {21, "(AC);(AI);(CD)", 0, 1, 1},
        {21, "(AB);(XY)", 0, 0, 0, "Il n'y a pas de droite XY."},
        // perpendicular to the last line, which must be valid
        {22, "(AC);(BD);(AB)", 1, 1, 0},
        {28, "(AC);(BD);(AB)", 0, 1, 0},
        {22, "(AB);d", 1, 1, 0},
        {22, "(AY49);(AB)", 0, 1, 0},
        {22, "(AY49);(AB)", 1, 1, 0, "", "", 1},
        {22, "(AB);(CD);(AI)", 1, 1, 1},
        {28, "(AB);(CD);(AI)", 1, 1, 1, hs, douteux},
        {22, "(AC);(AI);(AB)", 1, 1, 1},
        {28, "(AB)", 0, 1, 0},
        {22, "(AI);(BJ)", 1, 1, 1},
        {28, "(AI);(BJ)", 1, 1, 1},
        // coincident lines and half-lines; undecided when some cannot be compared
        {23, "(AB);(CD)", 0, 1, 0},
        {23, "(AB);(AC)", 0, 1, 0},
        {23, "(W2Y20);(AB)", 1, 1, 0, "", "", 3},
        {23, "(W4Y21);(AB)", 0, 1, 0, "", "", 3},
        {23, "(AB);(CD);(AI)", 1, 1, 1},
        {23, "(AB);(AI)", 1, 1, 1},
        {23, "(AB)", 1, 1, 1},
        {23, "d;(AC)", 1, 1, 0},
        {24, "[AB);[AP)", 1, 1, 0},
        {24, "[AB);[AM2)", 0, 1, 0},
        {24, "[AB);[PE5)", 0, 1, 0},
        {24, "[BA);[AB)", 0, 1, 0},
        {24, "ox;[AB)", 1, 1, 0},
        {24, "[AB);[AI)", 1, 1, 1},
        {24, "[AB);[XY)", 0, 0, 0, "Il n'y a pas de demi-droite XY."},
        // coincident segments: the ends in either order, by position
        {25, "[AB];[AC]", 0, 1, 0},
        {25, "[AB];[B2A2]", 1, 1, 0},
        {25, "[AB];[AC];[BA]", 0, 1, 0},
        {25, "[AB];[BA];[AI]", 0, 1, 1},
        {25, "[AI];[BJ]", 1, 1, 1},
        {25, "[AA2];[A2A]", 1, 1, 0},
        {25, "[AB]", 1, 1, 0},
        // circles and arcs like the first one
        {31, "c;cc", 1, 1, 0},
        {31, "c;c3", 0, 1, 0},
        {31, "c;co2", 1, 1, 0, "", "", 3},
        {31, "c;co4", 0, 1, 0, "", "", 3},
        {31, "c;cc;c3", 0, 1, 0},
        {31, "c", 1, 1, 1},
        {31, "c;c4", 1, 1, 1},
        {31, "c4;c;cc", 0, 1, 1},
        {35, "a2;a3", 1, 1, 0},
        {35, "a2;a1", 0, 1, 0},
        {35, "a2", 1, 1, 1},
        {35, "a4;a2;a3", 0, 1, 1},
        // circles centred at a point
        {32, "c;c3;A", 1, 1, 0},
        {32, "c;c2;A", 0, 1, 0},
        {32, "co2;A", 1, 1, 0, "", "", 3},
        {32, "co4;A", 0, 1, 0, "", "", 3},
        {32, "c;J", 1, 1, 1},
        {32, "c4;A", 1, 1, 1},
        {32, "c4;c;A", 1, 1, 1},
        {32, "c4;c2;A", 0, 1, 1},
        // two circles: tangent inside, outside, or cutting strictly
        {34, "c;ct", 1, 1, 0},
        {36, "c;ct", 0, 1, 0},
        {33, "c;ct", 0, 1, 0},
        {36, "c;ct", 0, 1, 0, "", "", 255},
        {33, "c;ci", 1, 1, 0},
        {34, "c;ci", 0, 1, 0},
        {36, "c;ci", 0, 1, 0},
        {36, "c;cs", 1, 1, 0},
        {33, "c;cs", 0, 1, 0},
        {34, "c;cs", 0, 1, 0},
        {36, "c;cd", 0, 1, 0},
        {36, "c;cn", 0, 1, 0},
        {34, "c;cg2", 1, 1, 0, "", "", 3},
        {34, "c;cg4", 0, 1, 0, "", "", 3},
        {34, "c;cg2", 0, 1, 0},
        {33, "c;c4", 1, 1, 1},
        {34, "c4;c", 1, 1, 1},
        {36, "c;c4", 1, 1, 1},
        // triangles
        {41, "Y22;Y23;Y24", 1, 1, 0},
        {41, "Y24;Y23;Y22", 0, 1, 0},
        {42, "Y22;Y24;Y23", 1, 1, 0},
        {42, "Y24;Y22;Y23", 1, 1, 0},
        {42, "A;B;Q", 0, 1, 0},
        {41, "M2;Y55;A", 1, 1, 0, "", "", 3},
        {41, "M2;Y56;A", 0, 1, 0, "", "", 3},
        {43, "B;C;A", 1, 1, 0},
        {43, "A;B;C", 0, 1, 0},
        {44, "B;A;C", 1, 1, 0},
        {43, "Y25;Y26;A", 0, 1, 0}, // the dot product of the sides, not of unit vectors
        {43, "Y25;Y26;A", 0, 1, 0, "", "", 99},
        {43, "Y25;Y26;A", 0, 1, 0, "", "", 100}, // strictly below
        {43, "Y25;Y26;A", 1, 1, 0, "", "", 101},
        {45, "A;B;Y27", 1, 1, 0},
        {45, "Y22;Y23;Y24", 0, 1, 0},
        {45, "A;P;Y28", 0, 1, 0},
        // quadrilaterals
        {46, "A;P;Y29;Q", 1, 1, 0},
        {46, "A;Y29;P;Q", 0, 1, 0},
        {46, "A;P;Y29;Y30", 1, 1, 0, "", "", 2},
        {46, "A;P;Y29;Y31", 0, 1, 0, "", "", 2},
        {47, "A;Y32;Y33;Y34", 1, 1, 0},
        {47, "N;Y35;Y36;Y37", 0, 1, 0},
        {47, "A;P;Y29;Q", 0, 1, 0},
        {48, "A;B;D;C", 1, 1, 0},
        {48, "A;Y32;Y33;Y34", 0, 1, 0},
        {48, "A;B;D;T", 0, 1, 0},
        {48, "A;Y25;Y39;Y40", 0, 1, 0},
        {48, "A;Y25;Y39;Y40", 1, 1, 0, "", "", 60, 1},
        {49, "A;P;Y28;Y38", 1, 1, 0},
        {49, "A;B;D;C", 0, 1, 0},
        {49, "A;Y32;Y33;Y34", 0, 1, 0},
        // two triangles
        {50, "A;B;C;A;C;B", 1, 1, 0},
        {50, "A;B;C;B;A;C", 1, 1, 0},
        {50, "A;B;C;B;C;A", 1, 1, 0},
        {50, "A;B;C;C;B;A", 1, 1, 0},
        {50, "A;B;C;A;B;C", 1, 1, 0},
        {50, "A;B;C;B2;C;A2", 1, 1, 0},
        {50, "A;B;C;A;B;D", 0, 1, 0},
        {50, "A;B;C;A;B;I", 1, 1, 1},
        {51, "A;B;C;Y41;Y42;Y43", 1, 1, 0},
        {51, "A;B;C;A;Y44;C", 1, 1, 0},
        {51, "A;B;C;A;B;B3", 0, 1, 0},
        {51, "A;B;C;A;Y45;C", 1, 1, 0, "", "", 3},
        {51, "A;B;C;A;Y46;C", 0, 1, 0, "", "", 3},
        {51, "A;B;C;A;B;I", 1, 1, 1},
        // an invalid vertex leaves every shape undecided
        {41, "A;B;I", 1, 1, 1},
        {42, "A;B;I", 1, 1, 1},
        {43, "I;B;A", 1, 1, 1},
        {44, "A;B;I", 1, 1, 1},
        {45, "A;I;B", 1, 1, 1},
        {46, "A;B;C;I", 1, 1, 1},
        {47, "I;B;C;D", 1, 1, 1},
        {48, "A;B;I;D", 1, 1, 1},
        {49, "A;I;C;D", 1, 1, 1},
        // transformations and frames, compared value by value
        {56, "s1;r180", 1, 1, 0},
        {56, "rq;rw", 0, 1, 0},
        {56, "rq;rw", 1, 1, 0, "", "", 1},
        {56, "tt1;tt2", 0, 1, 0, "", "", 1}, // a value tolerance, not pixels
        {56, "tt1;tt2", 1, 1, 0, "", "", 3},
        {56, "t;t3;rq", 0, 1, 0},
        {56, "t", 1, 1, 1},
        {56, "t;t2", 1, 1, 1},
        {56, "t2;t;t3", 0, 1, 1},
        {56, "t;zz", 0, 0, 0, "Il n'y a pas de transformation zz."},
        {71, "R1;Rf2", 1, 1, 0},
        {71, "R1;Rf3", 0, 1, 0},
        {71, "R1", 1, 1, 1},
        {71, "R1;Rf4", 1, 1, 1},
        {71, "Rf4;R1;Rf2", 0, 1, 1},
    });
}

// Numbers compared as written or as the current values of objects, and functions
// compared pixel by pixel on their samples.
TEST_F(TypesDeTests, NumberAndFunctionTests) {
    // Numbers compared below: yb lies 0.004 from y, a0 and b0 bound sampling, n0 and k500 are
    // counts, km is a negative count, and m feeds fm and fm1.
    Cree(115, "yb", 2.004);
    Cree(115, "a0", -2);
    Cree(115, "b0", 2);
    Cree(115, "n0", 100);
    Cree(115, "km", -1);
    Cree(115, "k500", 500);
    Cree(115, "m", 2);
    // With x = 5, ri, si and ti take square roots of -3, -4 and -2, so they and the functions
    // built on them (fi, gi) are invalid. e = AB = 4, fm = 2x matches f2x, and fm1 = 3 matches f3.
    for (const char* l :
         {"ri = rac(2-x)", "si = rac(1-x)", "ti = rac(3-x)", "e = AB", "fl fonction: x|->x",
          "fl5 fonction: x|->x+0.5", "fm fonction: x|->m*x", "f2x fonction: x|->2*x",
          "fs2 fonction: x|->sqrt(x-2)", "fs3 fonction: x|->sqrt(x-3)", "fz fonction: x|->0",
          "fsq fonction: x|->sqrt(x)", "fp fonction: x|->5*x*(x-0.5)*(x-1)*(x-1.5)*(x-2)",
          "fc1 fonction: x|->0.01", "f3 fonction: x|->3", "fm1 fonction: x|->m+1",
          "fc2 fonction: x|->0.02", "fi fonction: x|->x+ri", "gi fonction: x|->x*si"})
        ASSERT_EQ(Ligne(l), 0) << l;
    // Gives the new numbers and functions their values before the invalid ones are checked.
    CalculeFigure(*f);
    // At scale 30, fc1 = 0.01 is 0.3 pixel and rounds onto the same row as fz; fc2 = 0.02 is 0.6
    // pixel and lands on the next one.
    f->OrigineY = 200; // a whole pixel, so that a third of one rounds back onto it
    // The undecided number and function cases below depend on these five objects being invalid.
    for (const char* invalide : {"ri", "si", "ti", "fi", "gi"})
        ASSERT_TRUE(f->ObjetsFigure[std::size_t(Objet(invalide))].NonValide) << invalide;
    // Worked value tolerance: with p = 25, 1 and 1.24 are equal while 1 and 1.26 are not. With p =
    // 1, 2.004 equals 2 but not by default, because exact mode accepts 2.00005 and refuses 2.0002.
    // fl and fl5 are 0.5 apart, 15 pixels at 30, so p = 15 fails and 16 passes.
    Verifie({
        // equal within the value tolerance
        {61, "2;2.00005", 1, 1, 0},
        {61, "2;2.0002", 0, 1, 0},
        {61, "1;1.24", 1, 1, 0, "", "", 25},
        {61, "1;1.26", 0, 1, 0, "", "", 25},
        {61, "2.004;2", 1, 1, 0, "", "", 1},
        {61, "y;yb", 1, 1, 0, "", "", 1},
        {61, "y;yb", 0, 1, 0},
        {61, "-0.00005;0", 1, 1, 0},
        {61, " 2 ;2.0 0 ", 1, 1, 0},
        {61, "e;4", 1, 1, 0},
        {61, "ri;si", 1, 1, 1},
        {61, "ri;2", 0, 1, 0},
        {61, "2;ri", 0, 1, 0},
        // ordered, with no tolerance
        {62, "2;3", 1, 1, 0},
        {62, "3;2", 0, 1, 0},
        {62, "3;2.99999", 0, 1, 0, "", "", 255},
        {62, "-3;2", 1, 1, 0},
        {62, "(2);[3]", 1, 1, 0},
        {63, "3;2", 1, 1, 0},
        {63, "3;3", 1, 1, 0},
        {62, "y;x", 1, 1, 0},
        {63, "y;x", 0, 1, 0},
        {63, "x;1", 1, 1, 0},
        {62, "ri;3", 1, 1, 1},
        {62, "3;ri", 1, 1, 1},
        {63, "ri;3", 1, 1, 1},
        {63, "3;ri", 1, 1, 1},
        {62, "ri;si", 1, 1, 1},
        // between the first and the third, in that order
        {64, "1;1;2", 1, 1, 0},
        {64, "1;1.5;2", 1, 1, 0},
        {64, "1;0;2", 0, 1, 0},
        {64, "1;3;2", 0, 1, 0},
        {64, "3;2;1", 0, 1, 0},
        {64, "2;2.0000001;2", 0, 1, 0, "", "", 255},
        {64, "ri;5;7", 1, 1, 1},
        {64, "ri;9;7", 0, 1, 1},
        {64, "1;ri;7", 1, 1, 1},
        {64, "8;ri;7", 0, 1, 1},
        {64, "1;5;ri", 1, 1, 1},
        {64, "6;5;ri", 0, 1, 1},
        {64, "ri;si;7", 1, 1, 1},
        {64, "ri;si;ti", 1, 1, 1},
        // functions: pixels at the figure's scale, samples from a to b
        {65, "fl;fl5;-2;2;100", 0, 1, 0},
        {65, "fl;fl5;-2;2;100", 0, 1, 0, "", "", 15}, // 15 pixels apart
        {65, "fl;fl5;-2;2;100", 1, 1, 0, "", "", 16},
        {65, "fz;f3;-2;2;10", 0, 1, 0}, // a constant formula is drawn at its value
        {65, "f3;fm1;-2;2;10", 1, 1, 0},
        {65, "fz;fc1;-2;2;10", 1, 1, 0}, // a third of a pixel: the same pixels
        {65, "fz;fc2;-2;2;10", 0, 1, 0}, // two thirds: the next pixel
        {65, "f;h;2;-2;100", 0, 1, 0},
        {65, "f;g;a0;b0;n0", 1, 1, 0},
        {65, "f;h;a0;b0;n0", 0, 1, 0},
        {65, "fm;f2x;-2;2;100", 1, 1, 0},
        {65, "f;g;-2;2;km", 1, 1, 1},
        {65, "f;g;-2;2;k500", 1, 1, 0},
        {65, "f;g;ri;2;100", 1, 1, 1},
        {65, "f;g;-2;ri;100", 1, 1, 1},
        {65, "fs2;fs3;0;2;2.6", 1, 1, 0}, // only the samples up to the count are compared
        {65, "fs2;fs3;0;2;3.4", 0, 1, 0},
        {65, "fs2;fs3;0;2;3", 0, 1, 0},
        {65, "fz;fp;0;2;5", 1, 1, 0},
        {65, "fz;fp;0;2;9", 0, 1, 0},
        {65, "fsq;fz;-2;2;100", 0, 1, 0},
        {65, "fi;gi;-2;2;100", 1, 1, 1},
        {65, "f;gi;-2;2;100", 0, 1, 1},
        {65, "fi;f;-2;2;100", 0, 1, 1},
    });
    // The objects a function names are read as they are now.
    ASSERT_EQ(Ligne("Objet libre m, paramètre: 3"), 0);
    // m now holds 3, so fm becomes 3x and e (4) no longer compares as it did; the cases below
    // check that functions and numbers read the new value.
    CalculeFigure(*f);
    // fm no longer matches f2x, and e differs from m.
    Verifie({{65, "fm;f2x;-2;2;100", 0, 1, 0}, {61, "e;m", 0, 1, 0}});
}

// The prepared data: objects in item order, two entries for a line, numbers in place.
TEST_F(TypesDeTests, PreparedDataListObjectsAndNumbersInItemOrder) {
    // Expected content of the record PrepareTest fills for a given kind and data string.
    struct Preparees {
        std::uint8_t nature;
        const char* donnees;
        std::vector<const char*> objets; // "-" none, "0" the zero after a line object
        // The expected 255s are compared literally, while slots past the list are compared with
        // kAucunNombreTest.
        std::vector<Real6> nombres;      // 255 none
        std::uint8_t nombre;
    };
    // A line written as two points, such as (CD), yields its two points. A named line such as d or
    // ox yields itself followed by 0. Numbers fill number slots in item order, and a number given
    // by an object takes an object slot while its number slot keeps 255.
    const Preparees cas[] = {
        {1, "A;B;(CD)", {"A", "B", "C", "D"}, {}, 4},
        {21, "(AB);(CD);(PQ)", {"A", "B", "C", "D", "P", "Q"}, {}, 6},
        {1, "Q;d", {"Q", "d", "0"}, {}, 3},
        {3, "P;ox", {"P", "ox", "0"}, {}, 3},
        {24, "oy;oy", {"oy", "0", "oy", "0"}, {}, 4},
        {9, "M;A;B", {"M", "A", "B"}, {}, 3},
        {21,
         "(AB);(CD);(AB);(CD);(AB);(CD);(AB);(CD);(AB);(CD)",
         {"A", "B", "C", "D", "A", "B", "C", "D", "A", "B",
          "C", "D", "A", "B", "C", "D", "A", "B", "C", "D"},
         {},
         20},
        {61, " 2 ; 2.0 ", {}, {2, 2}, 2},
        {61, "x;5", {"x"}, {255, 5}, 2},
        {65, "f;g;-2;2;100", {"f", "g"}, {-2, 2, 100}, 5},
        {65, "f;g;y;x;10", {"f", "g", "y", "x"}, {255, 255, 10}, 5},
        {64, "1;x;3", {"-", "x"}, {1, 255, 3}, 3},
        {56, "t;t", {"t", "t"}, {}, 2},
    };
    // Each case gets a fresh record and its own ok flag.
    for (const auto& k : cas) {
        DonneesTest d;
        // Every slot starts at 7, so a slot PrepareTest leaves unwritten fails the comparison
        // instead of matching by chance.
        d.objets.fill(7); // whatever the record held before
        d.nombres.fill(7);
        // ok is passed by reference and must still be 1 after preparation of these accepted data.
        std::uint8_t ok = 1;
        // The data pass through Cp, the same conversion the expected box texts go through.
        PrepareTest(*f, k.nature, Cp(k.donnees), d, ok);
        const std::string ctx = std::to_string(k.nature) + " " + k.donnees;
        EXPECT_EQ(ok, 1) << ctx;
        EXPECT_EQ(d.nombre, k.nombre) << ctx;
        // Object slots are checked from 1 to 20, and slot 0 is not checked; slots beyond the
        // expected list must hold kAucunObjetTest.
        for (std::size_t i = 1; i <= 20; ++i) {
            const std::string nom = i <= k.objets.size() ? k.objets[i - 1] : "-";
            // "-" maps to kAucunObjetTest, "0" to the literal 0, and any other name to its object
            // number from Objet.
            const int attendu = nom == "-" ? kAucunObjetTest : nom == "0" ? 0 : Objet(nom);
            EXPECT_EQ(d.objets[i], attendu) << ctx << " object " << i;
        }
        // The three number slots, 1 to 3, follow the same rule with kAucunNombreTest for those not
        // listed.
        for (std::size_t i = 1; i <= 3; ++i)
            EXPECT_EQ(d.nombres[i], i <= k.nombres.size() ? k.nombres[i - 1] : kAucunNombreTest)
                << ctx << " number " << i;
    }
}

} // namespace
} // namespace kormila::test
