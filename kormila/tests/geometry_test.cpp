#include "geometry.h"

#include <gtest/gtest.h>

#include <cmath>

#include "accessors.h"
#include "figure_fixture.h"
#include "figure_text_cases.h"
#include "style.h"

namespace kormila {
namespace {

using test::FigureDeTest;

TEST(Geometry, IncidenceToleranceIsLooserForCircles) {
    FigureDeTest f;
    const int a = f.Ajoute(1, 1, "A", {0, 0});
    const int b = f.Ajoute(1, 1, "B", {10, 0});
    const int c = f.Ajoute(5, 48, "c", {0, 0, 2});
    struct Cas {
        Real6 x, y;
        bool surDroite, surCercle;
    };
    const Cas cas[] = {
        {3, 5e-5, false, false},    {3, 5e-7, true, false},      {2 + 5e-5, 0, true, true},
        {2 + 2e-4, 0, true, false}, {0, -2 + 5e-5, false, true},
    };
    for (const auto& k : cas) {
        const int m = f.Ajoute(1, 1, "M", {k.x, k.y});
        EXPECT_EQ(PointSurDroite(*f, m, a, b), k.surDroite) << k.x << "," << k.y;
        EXPECT_EQ(PointSurCercle(*f, m, c), k.surCercle) << k.x << "," << k.y;
        f->ObjetsFigure[m].NonValide = true;
        EXPECT_FALSE(PointSurDroite(*f, m, a, b));
        EXPECT_FALSE(PointSurCercle(*f, m, c));
    }
    EXPECT_FALSE(PointSurDroite(*f, b, a, a)); // no direction
}

TEST(Geometry, CoincidenceAndAlignmentAtTheirBounds) {
    FigureDeTest f;
    const int a = f.Ajoute(1, 1, "A", {0, 0});
    const int b = f.Ajoute(1, 1, "B", {9e-7, 0});
    const int c = f.Ajoute(1, 1, "C", {1.1e-6, 0});
    const int d = f.Ajoute(1, 1, "D", {1, 1});
    const int e = f.Ajoute(1, 1, "E", {2, 2 + 9e-5});
    const int g = f.Ajoute(1, 1, "G", {2, 2 + 1.1e-4});
    EXPECT_TRUE(PointsConfondus(*f, a, b));
    EXPECT_FALSE(PointsConfondus(*f, a, c));
    EXPECT_TRUE(TroisPointsAlignes(*f, a, d, e));
    EXPECT_FALSE(TroisPointsAlignes(*f, a, d, g));
    bool nul = true;
    EXPECT_NEAR(DistancePointDroiteObjets(*f, g, a, d, nul), 1.1e-4 / std::sqrt(2), 1e-12);
    EXPECT_FALSE(nul);
    DistancePointDroiteObjets(*f, g, a, b, nul);
    EXPECT_FALSE(nul);
    DistancePointDroiteObjets(*f, g, a, a, nul);
    EXPECT_TRUE(nul);
}

TEST(Geometry, CircumcentreAndItsImpossibleCases) {
    FigureDeTest f;
    const int a = f.Ajoute(1, 1, "A", {0, 0});
    const int b = f.Ajoute(1, 1, "B", {4, 0});
    const int c = f.Ajoute(1, 1, "C", {0, 2});
    const int d = f.Ajoute(1, 1, "D", {8, 0});
    Real6 x = 0, y = 0;
    bool impossible = true;
    CentreCercleCirconscrit(*f, a, b, c, x, y, impossible);
    EXPECT_FALSE(impossible);
    EXPECT_NEAR(x, 2, 1e-12);
    EXPECT_NEAR(y, 1, 1e-12);
    CentreCercleCirconscrit(*f, a, b, d, x, y, impossible);
    EXPECT_TRUE(impossible);
    CentreCercleCirconscrit(*f, a, a, d, x, y, impossible);
    EXPECT_TRUE(impossible);
}

TEST(Geometry, IntersectionOfCircles) {
    FigureDeTest f;
    const int c1 = f.Ajoute(5, 48, "c", {0, 0, 5});
    const int c2 = f.Ajoute(5, 48, "d", {8, 0, 5});
    const int c3 = f.Ajoute(5, 48, "e", {4e-7, 0, 3});
    const int c4 = f.Ajoute(5, 48, "g", {20, 0, 1});
    const int k = f.Ajoute(1, 1, "K", {4, 3});
    const int p16 = f.Ajoute(1, 16, "P", {9, 9}, {0, c1, c2});
    const int q17 = f.Ajoute(1, 17, "Q", {9, 9}, {c1, c2, k});

    IntersectionCercles(*f, c1, c2, p16);
    EXPECT_FALSE(f->ObjetsFigure[p16].NonValide);
    EXPECT_NEAR(ValeurObjet1(*f, p16), 4, 1e-12);
    EXPECT_NEAR(ValeurObjet2(*f, p16), -3, 1e-12); // bit 4 clear: the right of c1 -> c2
    f->ObjetsFigure[p16].Drapeaux = kDrapeauBit4;
    IntersectionCercles(*f, c1, c2, p16);
    EXPECT_NEAR(ValeurObjet2(*f, p16), 3, 1e-12);

    IntersectionCercles(*f, c1, c2, q17); // the other point than K
    EXPECT_FALSE(f->ObjetsFigure[q17].NonValide);
    EXPECT_NEAR(ValeurObjet1(*f, q17), 4, 1e-12);
    EXPECT_NEAR(ValeurObjet2(*f, q17), -3, 1e-12);

    SlotValeur(*f, k, 2) = 3.001;
    IntersectionCercles(*f, c1, c2, q17);
    EXPECT_TRUE(f->ObjetsFigure[q17].NonValide);
    EXPECT_EQ(f->ObjetsFigure[q17].MotifNonValidite, 442);

    IntersectionCercles(*f, c1, c3, p16); // centres 4e-7 apart
    EXPECT_EQ(f->ObjetsFigure[p16].MotifNonValidite, 437);
    IntersectionCercles(*f, c1, c4, p16);
    EXPECT_TRUE(f->ObjetsFigure[p16].NonValide);
    EXPECT_EQ(f->ObjetsFigure[p16].MotifNonValidite, 431);
    EXPECT_NEAR(ValeurObjet2(*f, p16), 3, 1e-12); // left as it was

    // Tangent circles through their contact point: the side is -1, the same point.
    SlotValeur(*f, c2, 1) = 10;
    SlotValeur(*f, k, 1) = 5;
    SlotValeur(*f, k, 2) = 0;
    IntersectionCercles(*f, c1, c2, q17);
    EXPECT_FALSE(f->ObjetsFigure[q17].NonValide);
    EXPECT_NEAR(ValeurObjet1(*f, q17), 5, 1e-12);
    EXPECT_NEAR(ValeurObjet2(*f, q17), 0, 1e-12);
}

TEST(Geometry, EquationsInAFrame) {
    struct Cas {
        std::uint8_t code;
        Real6 x2, y2;
        Real6 a, b, c;
    };
    const Real6 n = std::sqrt(13.0);
    const Cas cas[] = {
        {98, 2, 3, -3, 2, 0},    {99, 2, 3, 3 / n, -2 / n, 0}, {98, 2, 2, 1, -1, 0},
        {99, 5, 0.001, 0, 1, 0}, {98, -5, 0.001, 0, 1, 0},     {98, 0.001, 5, 1, 0, 0},
    };
    for (const auto& k : cas) {
        SCOPED_TRACE(testing::Message() << int{k.code} << " " << k.x2 << "," << k.y2);
        FigureDeTest f;
        const int p1 = f.Ajoute(1, 1, "A", {0, 0});
        const int p2 = f.Ajoute(1, 1, "B", {k.x2, k.y2});
        const int e = f.Ajoute(17, k.code, "", {0, 0, 0, 9, 9, 9}, {4, p1, p2});
        EquationDansRepere(*f, e);
        EXPECT_FALSE(f->ObjetsFigure[e].NonValide);
        EXPECT_NEAR(ValeurObjet4(*f, e), k.a, 1e-12);
        EXPECT_NEAR(ValeurObjet5(*f, e), k.b, 1e-12);
        EXPECT_NEAR(ValeurObjet6(*f, e), k.c, 1e-12);
    }
    FigureDeTest f;
    const int p = f.Ajoute(1, 1, "A", {1, 1});
    const int l = f.Ajoute(3, 38, "", {1, 1, 0, 0}, {p, p});
    const int e = f.Ajoute(17, 98, "", {0, 0, 0, 9, 9, 9}, {4, l, 0});
    EquationDansRepere(*f, e);
    EXPECT_TRUE(f->ObjetsFigure[e].NonValide);
    EXPECT_EQ(ValeurObjet4(*f, e), 9);
}

TEST(Geometry, CoordinatesAndWindowBoundsInAFrame) {
    FigureDeTest f;
    const int r = f.Ajoute(7, 92, "R", {1, 1, 2, 0, 0, 0.5, 0, 0, 0, 0, 1, 1});
    Real6 x = 0, y = 0;
    CoordonneesDansRepere(*f, r, 3, 3, x, y);
    EXPECT_DOUBLE_EQ(x, 1.5);
    EXPECT_DOUBLE_EQ(y, 6);
    const int p = f.Ajoute(1, 1, "P", {4, 4});
    CoordonneesPointDansRepere(*f, p, r, x, y);
    EXPECT_DOUBLE_EQ(x, 1.5);
    EXPECT_DOUBLE_EQ(y, 6);
    CoordonneesPointDansRepere(*f, p, 4, x, y);
    EXPECT_DOUBLE_EQ(x, 4);

    // A frame turned by 45 degrees sees the window's extremes at all four corners.
    const Real6 h = std::sqrt(0.5);
    const int t = f.Ajoute(7, 92, "T", {0, 0, h, h, -h, h, 0, 0, 0, 0, 1, 1});
    SlotValeur(*f, 4, 7) = -10;
    SlotValeur(*f, 4, 8) = 10;
    SlotValeur(*f, 4, 9) = -5;
    SlotValeur(*f, 4, 10) = 5;
    BornesFenetreDansRepere(*f, t);
    EXPECT_NEAR(ValeurObjet(*f, t, 7), -15 * h, 1e-12);
    EXPECT_NEAR(ValeurObjet(*f, t, 8), 15 * h, 1e-12);
    EXPECT_NEAR(ValeurObjet(*f, t, 9), -15 * h, 1e-12);
    EXPECT_NEAR(ValeurObjet(*f, t, 10), 15 * h, 1e-12);
    // A degenerate frame leaves the coordinates as they were.
    const int z = f.Ajoute(7, 92, "Z", {0, 0, 1, 1, 2, 2, 0, 0, 0, 0, 1, 1});
    x = y = 7;
    CoordonneesDansRepere(*f, z, 1, 2, x, y);
    EXPECT_EQ(x, 7);
    EXPECT_EQ(y, 7);
}

TEST(Geometry, TransformationCoefficients) {
    FigureDeTest f;
    const int o = f.Ajoute(1, 1, "O", {1, 1});
    const int rot = f.Ajoute(15, 67, "r", {0, 0, 0, 0, 0, 0, 90}, {o});
    f->ObjetsFigure[rot].Drapeaux = kDrapeauDegres;
    CoefficientsRotation(*f, rot, 90);
    const int m = f.Ajoute(1, 35, "M", {0, 0});
    ImageParTransformation(*f, 2, 1, rot, m);
    EXPECT_NEAR(ValeurObjet1(*f, m), 1, 1e-9);
    EXPECT_NEAR(ValeurObjet2(*f, m), 2, 1e-9);

    const int s = f.Ajoute(15, 65, "s", {0, 0, 0, 0, 0, 0});
    const Real6 h = std::sqrt(0.5);
    CoefficientsSymetrieAxiale(*f, 0, 1, h, h, s); // the line y = x + 1
    ImageParTransformation(*f, 3, 0, s, m);
    EXPECT_NEAR(ValeurObjet1(*f, m), -1, 1e-12);
    EXPECT_NEAR(ValeurObjet2(*f, m), 4, 1e-12);

    BarycentreDeuxPoints(*f, o, m, m, -1, 2);
    EXPECT_NEAR(ValeurObjet1(*f, m), -3, 1e-12);
    EXPECT_NEAR(ValeurObjet2(*f, m), 7, 1e-12);
    BarycentreTroisPoints(*f, o, o, m, m, 1, 1, 1);
    EXPECT_NEAR(ValeurObjet1(*f, m), -1 / 3.0, 1e-12);
    PointParCoordonneesLocales(*f, o, m, m, 0, 1); // m turned a quarter about o
    EXPECT_NEAR(ValeurObjet1(*f, m), -1, 1e-12);
    EXPECT_NEAR(ValeurObjet2(*f, m), -1 / 3.0, 1e-12);
}

} // namespace
} // namespace kormila

namespace kormila::test {
namespace {

class GeometrieParTexte : public CasDeTexte {};

// The geometric routines at their tolerances, as the objects that use them
// show them.
TEST_F(GeometrieParTexte, RoutinesAtTheirBounds) {
    const char* droite = "e affichage d'une équation de la droite (AB) (repère Roxy) (2 décimales)";
    const char* reduite =
        "e affichage de l'équation réduite de la droite (AB) (repère Roxy) (2 décimales)";
    const char* autre = "M point d'intersection des cercles C1 et C2 autre que K";
    const Real6 s3 = std::sqrt(3.0) / 2;
    Verifie({
        {"an angle whose cosine is 1 - 5e-11 is 0",
         {"A=(1,0)", "B=(0,0)", "C=(1,0.00001)", "a mesure de l'angle géométrique ABC en radian"},
         "a",
         {{1, 0}}},
        {"an equation with small integers",
         {"A=(0,0)", "B=(2,3)", droite},
         "e",
         {{4, -3}, {5, 2}, {6, 0}}},
        {"the reduced equation keeps the unit normal",
         {"A=(0,0)", "B=(2,3)", reduite},
         "e",
         {{4, 3 / std::sqrt(13.0)}, {5, -2 / std::sqrt(13.0)}, {6, 0}}},
        {"a nearly horizontal line", {"A=(1,0)", "B=(0,0.0004)", droite}, "e", {{4, 0}, {5, 1}}},
        {"a slope too steep for a small ratio keeps the unit normal",
         {"A=(0,0)", "B=(1,0.0006)", droite},
         "e",
         {{4, 0.0006 / std::sqrt(1 + 0.0006 * 0.0006)}}},
        {"a ratio within 1e-5 of a fraction",
         {"A=(0,0)", "B=(1,1.000004)", droite},
         "e",
         {{4, -1}, {5, 1}}},
        {"lines whose directions cross by 5e-7 are parallel",
         {"A=(0,0)", "B=(1,0)", "C=(0,1)", "D=(1,1.0000005)",
          "I point d'intersection des droites (AB) et (CD)"},
         "I",
         {},
         429},
        {"lines whose directions cross by 2e-6 meet",
         {"A=(0,0)", "B=(1,0)", "C=(0,1)", "D=(1,1.000002)",
          "I point d'intersection des droites (AB) et (CD)"},
         "I",
         {{2, 0}}},
        {"a line touching a circle within the tangent zone",
         {"O=(0,0)", "U=(1,0)", "c cercle de centre O passant par U", "A=(-2,1.0000004)",
          "B=(2,1.0000004)", "T point d'intersection 1 de la droite (AB) et du cercle c"},
         "T",
         {{1, 0}, {2, 1.0000004}}},
        {"a line just beyond it",
         {"O=(0,0)", "U=(1,0)", "c cercle de centre O passant par U", "A=(-2,1.0000006)",
          "B=(2,1.0000006)", "T point d'intersection 1 de la droite (AB) et du cercle c"},
         "T",
         {},
         430},
        {"circles whose centres are 4e-7 apart are concentric",
         {"O=(0,0)", "P=(0.0000004,0)", "U=(1,0)", "C1 cercle de centre O passant par U",
          "C2 cercle de centre P passant par U", "M point d'intersection 1 des cercles C1 et C2"},
         "M",
         {},
         437},
        {"the second point of two circles, across their centres",
         {"O=(0,0)", "P=(1,0)", "C1 cercle de centre O passant par P",
          "C2 cercle de centre P passant par O", "K point d'intersection 1 des cercles C1 et C2",
          autre},
         "M",
         {{1, 0.5}, {2, -s3}}},
        {"a known point 2e-4 off the second circle",
         {"O=(0,0)", "P=(1,0)", "C1 cercle de centre O passant par P",
          "C2 cercle de centre P passant par O", "K=(0.5,0.8662254)", autre},
         "M",
         {},
         442},
        {"a frame with axes (2, 0) and (0, 0.5)",
         {"O=(0,0)", "R repère (O,2vec(i),0.5vec(j)) (graduations: 1,1)", "P=(3,3)",
          "x abscisse de P (repère R)"},
         "x",
         {{1, 1.5}}},
        {"a frame turned by 45 degrees takes its bounds from four corners",
         {"O=(0,0)", "R repère (O,vec(i)+vec(j),vec(j)-vec(i)) (graduations: 1,1)"},
         "R",
         {{7, -(9.3346007604562731 + 5) / 2},
          {8, (9.3346007604562731 + 5) / 2},
          {9, -(9.3346007604562731 + 5) / 2},
          {10, (9.3346007604562731 + 5) / 2}}},
    });
}

} // namespace
} // namespace kormila::test
