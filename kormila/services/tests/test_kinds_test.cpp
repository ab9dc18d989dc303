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

class TypesDeTests : public FigureServices {
protected:
    void SetUp() override {
        FigureServices::SetUp();
        const Real6 r = 2, deg = std::acos(-1.0) / 180;
        auto polaire = [&](Real6 angle, Real6 rayon = 2) {
            return std::pair{rayon * std::cos(angle * deg), rayon * std::sin(angle * deg)};
        };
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
            const auto [x, y] = polaire(angle, r);
            points.emplace_back(nom, x, y);
        }
        for (auto [nom, x, y] : points)
            Cree(1, nom, x, y);
        Cree(115, "x", 5);
        Cree(115, "y", 2);
        Cree(115, "z", 600);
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
        f->Echelle = 30; // 3 pixels make 0.1
        PlaceV(4, 3);    // (CV) parallel to (AB): J and what is built on it fail
        ASSERT_TRUE(f->ObjetsFigure[std::size_t(Objet("J"))].NonValide);
        ASSERT_TRUE(f->ObjetsFigure[std::size_t(Objet("t2"))].NonValide);
    }
    void PlaceV(Real6 x, Real6 y) {
        ASSERT_EQ(Ligne("Objet libre V, paramètres: " + Nombre(x) + ", " + Nombre(y)), 0);
        CalculeFigure(*f);
    }
    static std::string Nombre(Real6 v) {
        char t[32];
        std::snprintf(t, sizeof t, "%g", v);
        return t;
    }

    static constexpr std::uint8_t kNonFixe = 2; // an outcome other rules settle
    struct Cas {
        std::uint8_t nature;
        std::string donnees;
        std::uint8_t resultat, valide, erreur;
        std::string message = ""; // the one box shown, "" for none
        std::string legende = "Test impossible";
        std::uint8_t p = 0;
        Real6 echelle = 30;
    };
    void Verifie(const std::vector<Cas>& cas) {
        auto a = std::make_unique<KormilaATester>();
        KormilaResultat* r = nullptr;
        NEWRESULTAT(&r);
        a->FigureCible = &*f;
        for (const auto& k : cas) {
            Boites().clear();
            f->Echelle = k.echelle;
            a->NatureTest = k.nature;
            a->PrecisionTest = k.p;
            Ecrit(a->NomsTest, k.donnees);
            TESTVAL(a.get(), &r);
            const std::string ctx = std::to_string(k.nature) + " \"" + k.donnees + "\" p" +
                                    std::to_string(k.p) + " /" + std::to_string(k.echelle);
            EXPECT_EQ(r->ResultatValide, k.valide) << ctx;
            EXPECT_EQ(r->ResultatTest, k.resultat) << ctx;
            if (k.erreur != kNonFixe) {
                EXPECT_EQ(r->ErreurResultat, k.erreur) << ctx;
            }
            if (k.message.empty()) {
                EXPECT_TRUE(Boites().empty()) << ctx << " " << Boites().front().texte;
            } else {
                EXPECT_EQ(Boites().size(), 1u) << ctx;
                EXPECT_EQ(Boites().empty() ? "" : Boites()[0].texte, Cp(k.message)) << ctx;
                EXPECT_EQ(Boites().empty() ? "" : Boites()[0].legende, Cp(k.legende)) << ctx;
            }
        }
        DISPOSERESULTAT(&r);
        f->Echelle = 30;
    }
};

// The items of a test as the kind reads them, and the refusals of unsuitable data.
TEST_F(TypesDeTests, DataSuitTheKindOrAreRefusedWithTheirMessage) {
    const std::string onze = "A;A;A;A;A;A;A;A;A;A;A";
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
    for (std::uint8_t n : {0, 20, 26, 72, 255}) // no procedure would answer for them
        cas.push_back({n, "A;B", 0, 0, 0});
    const std::tuple<std::vector<std::uint8_t>, std::vector<std::string>, const char*> comptes[] = {
        {{9, 18, 41, 42, 43, 44, 45}, {"M;A", "A;B;C;D"}, "Il faut exactement trois points."},
        {{46, 47, 48, 49}, {"A;B;C", "A;B;C;D;P"}, "Il faut exactement quatre points."},
        {{50, 51}, {"A;B;C;D;P", "A;B;C;D;P;Q;M"}, "Il faut exactement six points."},
        {{33, 34, 36}, {"c", "c;c2;c3"}, "Il faut exactement deux cercles."},
        {{61, 62, 63}, {"2", "1;2;3"}, "Il faut exactement deux nombres."},
        {{64}, {"1;2", "1;2;3;4"}, "Il faut exactement trois nombres."},
    };
    for (const auto& [natures, donnees, message] : comptes)
        for (auto n : natures)
            for (const auto& d : donnees)
                cas.push_back({n, d, 0, 0, 0, message});
    for (const char* k : {"0", "500.5", "600", "-3"})
        cas.push_back({65, std::string("f;g;-2;2;") + k, 0, 0, 0,
                       "Le nombre de points pour le test doit être entre 0 et 500."});
    for (const char* k : {"500", "0.5"})
        cas.push_back({65, std::string("f;g;-2;2;") + k, 1, 1, kNonFixe});
    // Each negated kind takes its kind's data and answers the opposite.
    const std::tuple<std::uint8_t, std::uint8_t, const char*> negations[] = {
        {1, 11, "P;(AB)"},     {2, 12, "P;[AB]"},    {3, 13, "P;[AB)"}, {4, 14, "P;c"},
        {5, 15, "P;a1"},       {6, 16, "A;P;B"},     {7, 17, "A;A2"},   {9, 18, "P;A;B"},
        {21, 27, "(AB);(CD)"}, {22, 28, "(AC);(AB)"}};
    for (const auto& [oui, non, donnees] : negations) {
        cas.push_back({oui, donnees, 1, 1, 0});
        cas.push_back({non, donnees, 0, 1, 0});
    }
    Verifie(cas);
}

// The tolerances the precision byte gives, invalid objects, and the tests on points.
TEST_F(TypesDeTests, PointTestsWithinTheChosenToleranceAndInvalidObjects) {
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
    Verifie(cas);
    // A point that fails later is undecided, not refused.
    PlaceV(2, -1);
    Verifie({{1, "J;P;(AB)", 1, 1, 0}});
    PlaceV(4, 3);
    Verifie({{1, "J;P;(AB)", 1, 1, 1}});
}

// The prepared data: objects in item order, two entries for a line, numbers in place.
TEST_F(TypesDeTests, PreparedDataListObjectsAndNumbersInItemOrder) {
    struct Preparees {
        std::uint8_t nature;
        const char* donnees;
        std::vector<const char*> objets; // "-" none, "0" the zero after a line object
        std::vector<Real6> nombres;      // 255 none
        std::uint8_t nombre;
    };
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
    for (const auto& k : cas) {
        DonneesTest d;
        d.objets.fill(7); // whatever the record held before
        d.nombres.fill(7);
        std::uint8_t ok = 1;
        PrepareTest(*f, k.nature, Cp(k.donnees), d, ok);
        const std::string ctx = std::to_string(k.nature) + " " + k.donnees;
        EXPECT_EQ(ok, 1) << ctx;
        EXPECT_EQ(d.nombre, k.nombre) << ctx;
        for (std::size_t i = 1; i <= 20; ++i) {
            const std::string nom = i <= k.objets.size() ? k.objets[i - 1] : "-";
            const int attendu = nom == "-" ? kAucunObjetTest : nom == "0" ? 0 : Objet(nom);
            EXPECT_EQ(d.objets[i], attendu) << ctx << " object " << i;
        }
        for (std::size_t i = 1; i <= 3; ++i)
            EXPECT_EQ(d.nombres[i], i <= k.nombres.size() ? k.nombres[i - 1] : kAucunNombreTest)
                << ctx << " number " << i;
    }
}

} // namespace
} // namespace kormila::test
