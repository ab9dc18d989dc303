/*
 * Checks the figure engine's geometric routines at the edges of their tolerances. The tests first
 * call the routines on objects built directly with FigureDeTest, then reach the same routines
 * through figure text lines run by the CasDeTexte fixture. Ajoute returns the new object's index,
 * later calls pass that index to a routine, and the routine reads and writes that object's value
 * slots in place. Placeholder values such as 777 or 55 sit in slots a routine must leave alone,
 * and the table-driven test builds every case in a new figure of its own.
 */
#include "geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "accessors.h"
#include "expected_values.h"
#include "figure_fixture.h"
#include "figure_text_cases.h"
#include "real_maths.h"
#include "style.h"

namespace kormila {
namespace {

using test::FigureDeTest;

// A point must be within 5e-7 of (AB) to count as on it, and 5e-5 off is refused. The circle of
// radius 2 accepts a radial offset of 5e-5 and refuses 2e-4. Marking each point invalid afterwards
// shows that an invalid point is never on either object.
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
    // Each pass adds a new M instead of moving one, so the invalid flag set at the end of a pass
    // never reaches the next case.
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

// Coincidence falls between 9e-7 and 1.1e-6 of distance. For A = (0, 0), D = (1, 1) and a point
// (2, 2 + d), the cross product of AD with that point's offset is exactly d, so alignment falls
// between 9e-5 and 1.1e-4.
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
    // B is within the coincidence bound of A, yet the line (AB) still has a direction here; only
    // the line through A twice sets nul.
    DistancePointDroiteObjets(*f, g, a, b, nul);
    EXPECT_FALSE(nul);
    DistancePointDroiteObjets(*f, g, a, a, nul);
    EXPECT_TRUE(nul);
}

// A, B and C make a right angle at A, so the circumcentre is the midpoint (2, 1) of [BC].
// Collinear A, B, D and the repeated point in A, A, D both set impossible.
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

// Circles of radius 5 about (0, 0) and (8, 0) meet at (4, 3) and (4, -3). Code 16 picks one by
// flag bit 4, code 17 by being the point other than K.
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
    // Setting kDrapeauBit4 picks the point on the left of the way from c1 to c2, which is (4, 3).
    f->ObjetsFigure[p16].Drapeaux = kDrapeauBit4;
    IntersectionCercles(*f, c1, c2, p16);
    EXPECT_NEAR(ValeurObjet2(*f, p16), 3, 1e-12);

    IntersectionCercles(*f, c1, c2, q17); // the other point than K
    EXPECT_FALSE(f->ObjetsFigure[q17].NonValide);
    EXPECT_NEAR(ValeurObjet1(*f, q17), 4, 1e-12);
    EXPECT_NEAR(ValeurObjet2(*f, q17), -3, 1e-12);

    // Moving K 0.001 off both circles makes the other-than-K point invalid with reason 442 rather
    // than choosing a point.
    SlotValeur(*f, k, 2) = 3.001;
    IntersectionCercles(*f, c1, c2, q17);
    EXPECT_TRUE(f->ObjetsFigure[q17].NonValide);
    EXPECT_EQ(f->ObjetsFigure[q17].MotifNonValidite, 442);

    IntersectionCercles(*f, c1, c3, p16); // centres 4e-7 apart
    // With this 437 and the clean result for centres 6e-7 apart in the table below, the concentric
    // bound lies between 4e-7 and 6e-7.
    EXPECT_EQ(f->ObjetsFigure[p16].MotifNonValidite, 437);
    // Centres 20 apart with radii 5 and 1 cannot meet, since 20 > 5 + 1. P is refused with reason
    // 431 and keeps its earlier value.
    IntersectionCercles(*f, c1, c4, p16);
    EXPECT_TRUE(f->ObjetsFigure[p16].NonValide);
    EXPECT_EQ(f->ObjetsFigure[p16].MotifNonValidite, 431);
    EXPECT_NEAR(ValeurObjet2(*f, p16), 3, 1e-12); // left as it was

    // Tangent circles through their contact point: the side is -1, the same point.
    SlotValeur(*f, c2, 1) = 10;
    // With c2 centred at (10, 0), both circles of radius 5 touch at (5, 0). K is put at that
    // point, and the other point than K is still that same contact point.
    SlotValeur(*f, k, 1) = 5;
    SlotValeur(*f, k, 2) = 0;
    IntersectionCercles(*f, c1, c2, q17);
    EXPECT_FALSE(f->ObjetsFigure[q17].NonValide);
    EXPECT_NEAR(ValeurObjet1(*f, q17), 5, 1e-12);
    EXPECT_NEAR(ValeurObjet2(*f, q17), 0, 1e-12);
}

// Code 98 gives small whole coefficients, e.g. -3x + 2y = 0 through (2, 3). Code 99 gives the unit
// normal (3/√13, -2/√13). A slope of 0.0002 comes out exactly horizontal, and a run of 0.001 over
// 5 exactly vertical.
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
        // Slots 4 to 6 receive a, b and c of a x + b y = c, and they start at 9 so a write is
        // visible. Object 4 is the frame.
        const int e = f.Ajoute(17, k.code, "", {0, 0, 0, 9, 9, 9}, {4, p1, p2});
        EquationDansRepere(*f, e);
        EXPECT_FALSE(f->ObjetsFigure[e].NonValide);
        EXPECT_NEAR(ValeurObjet4(*f, e), k.a, 1e-12);
        EXPECT_NEAR(ValeurObjet5(*f, e), k.b, 1e-12);
        EXPECT_NEAR(ValeurObjet6(*f, e), k.c, 1e-12);
    }
    // The line object's direction slots are both 0, so no equation exists: the object turns
    // invalid and slot 4 keeps its 9.
    FigureDeTest f;
    const int p = f.Ajoute(1, 1, "A", {1, 1});
    const int l = f.Ajoute(3, 38, "", {1, 1, 0, 0}, {p, p});
    const int e = f.Ajoute(17, 98, "", {0, 0, 0, 9, 9, 9}, {4, l, 0});
    EquationDansRepere(*f, e);
    EXPECT_TRUE(f->ObjetsFigure[e].NonValide);
    EXPECT_EQ(ValeurObjet4(*f, e), 9);
}

// R has origin (1, 1) and axes (2, 0) and (0, 0.5). CoordonneesDansRepere reads (3, 3) as a
// vector, giving (3/2, 3/0.5) = (1.5, 6). The point (4, 4) gives the same because its offset from
// the origin is (3, 3).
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
    // Frame 4 returns the point's own abscissa.
    CoordonneesPointDansRepere(*f, p, 4, x, y);
    EXPECT_DOUBLE_EQ(x, 4);

    // A frame turned by 45 degrees sees the window's extremes at all four corners.
    const Real6 h = std::sqrt(0.5);
    const int t = f.Ajoute(7, 92, "T", {0, 0, h, h, -h, h, 0, 0, 0, 0, 1, 1});
    // Slots 7 to 10 of object 4 hold the window, x from -10 to 10 and y from -5 to 5, which
    // BornesFenetreDansRepere maps into T.
    SlotValeur(*f, 4, 7) = -10;
    SlotValeur(*f, 4, 8) = 10;
    SlotValeur(*f, 4, 9) = -5;
    SlotValeur(*f, 4, 10) = 5;
    BornesFenetreDansRepere(*f, t);
    // The corner (10, 5) gives 15h on T's first axis, and (-10, 5) gives 15h on its second. The
    // opposite corners give -15h, so every bound is ±15h.
    EXPECT_NEAR(ValeurObjet(*f, t, 7), -15 * h, 1e-12);
    EXPECT_NEAR(ValeurObjet(*f, t, 8), 15 * h, 1e-12);
    EXPECT_NEAR(ValeurObjet(*f, t, 9), -15 * h, 1e-12);
    EXPECT_NEAR(ValeurObjet(*f, t, 10), 15 * h, 1e-12);
    // A degenerate frame leaves the coordinates as they were.
    const int z = f.Ajoute(7, 92, "Z", {0, 0, 1, 1, 2, 2, 0, 0, 0, 0, 1, 1});
    // Axes (1, 1) and (2, 2) are parallel, so no coordinates exist and the preset 7s come back.
    x = y = 7;
    CoordonneesDansRepere(*f, z, 1, 2, x, y);
    EXPECT_EQ(x, 7);
    EXPECT_EQ(y, 7);
}

// The rotation of 90 with kDrapeauDegres about O = (1, 1) sends (2, 1) to (1, 2). The steps that
// follow each overwrite M and read its latest value.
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
    // Reflection in y = x + 1 sends (x, y) to (y - 1, x + 1), so (3, 0) becomes (-1, 4).
    CoefficientsSymetrieAxiale(*f, 0, 1, h, h, s); // the line y = x + 1
    ImageParTransformation(*f, 3, 0, s, m);
    EXPECT_NEAR(ValeurObjet1(*f, m), -1, 1e-12);
    EXPECT_NEAR(ValeurObjet2(*f, m), 4, 1e-12);

    // Weights -1 and 2 sum to 1, so M becomes -O + 2M = (-1 - 2, -1 + 8) = (-3, 7). Equal weights
    // on O, O and M then give ((1 + 1 - 3)/3, (1 + 1 + 7)/3) = (-1/3, 3).
    BarycentreDeuxPoints(*f, o, m, m, -1, 2);
    EXPECT_NEAR(ValeurObjet1(*f, m), -3, 1e-12);
    EXPECT_NEAR(ValeurObjet2(*f, m), 7, 1e-12);
    BarycentreTroisPoints(*f, o, o, m, m, 1, 1, 1);
    EXPECT_NEAR(ValeurObjet1(*f, m), -1 / 3.0, 1e-12);
    // M's offset from O is (-4/3, 2). Turned a quarter it becomes (-2, -4/3), which added to O =
    // (1, 1) gives (-1, -1/3).
    PointParCoordonneesLocales(*f, o, m, m, 0, 1); // m turned a quarter about o
    EXPECT_NEAR(ValeurObjet1(*f, m), -1, 1e-12);
    EXPECT_NEAR(ValeurObjet2(*f, m), -1 / 3.0, 1e-12);
}

// Each routine at its bounds on a small figure of its own; flags come back as
// 0 or 1, and outputs preset to 777 show what a routine leaves alone.
TEST(Geometry, RoutinesOnTheirObjects) {
    using Valeurs = std::vector<Real6>;
    // A case builds its own objects in the figure it receives and returns the values that
    // ExpectValues compares with attendu within tolerance.
    struct Cas {
        const char* nom;
        std::function<Valeurs(FigureDeTest&)> calcule;
        Valeurs attendu;
        Real6 tolerance;
    };
    auto point = [](FigureDeTest& f, Real6 x, Real6 y) { return f.Ajoute(1, 1, "P", {x, y}); };
    auto cercle = [](FigureDeTest& f, Real6 x, Real6 y, Real6 r) {
        return f.Ajoute(5, 48, "c", {x, y, r});
    };
    auto repere = [](FigureDeTest& f, std::initializer_list<Real6> v) {
        return f.Ajoute(7, 92, "R", v);
    };
    auto valeurs = [](FigureDeTest& f, int objet, std::initializer_list<int> n) {
        Valeurs v;
        for (int i : n)
            v.push_back(ValeurObjet(*f, objet, i));
        return v;
    };
    // Intersection of the circles (x1, y1, r1) and (x2, y2, r2) by an object of
    // the code, with its first-point flag or its known point k.
    auto intersection = [&](std::uint8_t code, bool premier, Valeurs c1, Valeurs c2,
                            Valeurs k = {}) {
        // The returned lambda captures the circle values by copy, so the objects are only created
        // when the loop hands it a new figure.
        return [=](FigureDeTest& f) {
            const int a = cercle(f, c1[0], c1[1], c1[2]);
            const int b = cercle(f, c2[0], c2[1], c2[2]);
            const int kk = k.empty() ? 0 : point(f, k[0], k[1]);
            // M starts at 777 and invalid. A refusal therefore shows as 777, 777, 1 and its
            // reason, while a success writes the point and clears the flag.
            const int m = f.Ajoute(1, code, "M", {777, 777}, {a, b, kk});
            f->ObjetsFigure[m].NonValide = true;
            if (premier)
                f->ObjetsFigure[m].Drapeaux = kDrapeauBit4;
            // With bit 4 set the chosen point lies on the left of the way from the first centre to
            // the second. Going from (6, 0) to (0, 0), that is (3, -4).
            IntersectionCercles(*f, a, b, m);
            const auto& o = f->ObjetsFigure[m];
            return Valeurs{ValeurObjet1(*f, m), ValeurObjet2(*f, m), Real6(o.NonValide),
                           o.NonValide ? Real6(o.MotifNonValidite) : 0};
        };
    };
    // The equation of code 98 or 99 of the line through l = (x1, y1) and
    // k = (x2, y2) in frame r (Roxy when none is given).
    auto equation = [&](std::uint8_t code, Real6 x1, Real6 y1, Real6 x2, Real6 y2,
                        std::initializer_list<Real6> cadre = {}) {
        Valeurs r(cadre);
        return [=](FigureDeTest& f) {
            const int l = point(f, x1, y1), k = point(f, x2, y2);
            // Object 4 is used when no frame is given; otherwise a frame of six values is added.
            const int fr =
                r.empty() ? 4 : f.Ajoute(7, 92, "R", {r[0], r[1], r[2], r[3], r[4], r[5]});
            const int e = f.Ajoute(17, code, "", {0, 0, 0, 777, 777, 777}, {fr, l, k});
            // The preset reason 5 shows whether the routine writes a reason: a null direction
            // leaves it at 5 while setting the object invalid.
            f->ObjetsFigure[e].NonValide = true;
            f->ObjetsFigure[e].MotifNonValidite = 5;
            // From (1, 0) to (3, 3) the direction is (2, 3), giving -3x + 2y = -3. In the frame
            // with origin (1, 1) and axes (2, 0), (0, 2), the points read (0, 0) and (1, 2),
            // giving -2x + y = 0.
            EquationDansRepere(*f, e);
            return Valeurs{ValeurObjet4(*f, e), ValeurObjet5(*f, e), ValeurObjet6(*f, e),
                           Real6(f->ObjetsFigure[e].NonValide),
                           Real6(f->ObjetsFigure[e].MotifNonValidite)};
        };
    };
    auto coordonnees = [&](std::initializer_list<Real6> cadre, Real6 vx, Real6 vy) {
        Valeurs r(cadre);
        return [=](FigureDeTest& f) {
            // The origin is (0, 0), and the four given values are the two axes (V3, V4) and (V5,
            // V6).
            const int fr = f.Ajoute(7, 92, "R", {0, 0, r[0], r[1], r[2], r[3]});
            Real6 x = 777, y = 777;
            // The result solves (vx, vy) = x (V3, V4) + y (V5, V6). With axes (1, 1) and (-1, 1),
            // (2, 0) gives (1, -1); with axes (1, 2) and (3, 4), (4, 6) gives (1, 1).
            CoordonneesDansRepere(*f, fr, vx, vy, x, y);
            return Valeurs{x, y};
        };
    };
    // Window bounds of a frame with Roxy's window from x -10 to 10, y -5 to 5.
    auto bornes = [&](std::initializer_list<Real6> cadre) {
        Valeurs r(cadre);
        return [=](FigureDeTest& f) {
            // Object 4's window slots are written in each new figure before the frame is added.
            for (int n = 7; n <= 10; ++n)
                SlotValeur(*f, 4, n) = Valeurs{-10, 10, -5, 5}[n - 7];
            const int fr =
                f.Ajoute(7, 92, "R", {r[0], r[1], r[2], r[3], r[4], r[5], 0, 0, 0, 0, 11, 12});
            // For origin (1, 2) and axes (2, 0), (0, 0.5), x runs from (-10 - 1)/2 = -5.5 to 4.5
            // and y from (-5 - 2)/0.5 = -14 to 6. For axes (-1, 0) and (-1, 1), a point is (-a -
            // b, b), so a spans -15 to 15.
            BornesFenetreDansRepere(*f, fr);
            return valeurs(f, fr, {7, 8, 9, 10, 1, 2, 11, 12});
        };
    };
    // A transformation about the centre (1, 2); the seventh value is not its own.
    auto transformation = [&](std::function<void(FigureDeTest&, int)> calcule) {
        return [=](FigureDeTest& f) {
            const int o = point(f, 1, 2);
            // Slot 7 starts at 777 and stays there. Only slots 1 to 6 are written, read as x' = V1
            // x + V2 y + V3 and y' = V4 x + V5 y + V6.
            const int t = f.Ajoute(15, 65, "t", {777, 777, 777, 777, 777, 777, 777}, {o});
            calcule(f, t);
            return valeurs(f, t, {1, 2, 3, 4, 5, 6, 7});
        };
    };
    const Real6 h = std::sqrt(0.5);
    const Real6 npi = std::sqrt(1 + kPi * kPi);
    const Cas cas[] = {
        {"alpha weighs the first point",
         [&](FigureDeTest& f) {
             // Weights 1 and 3 on (0, 0) and (4, 2) give (12/4, 6/4) = (3, 1.5), and slot 3 stays
             // 55.
             const int a = point(f, 0, 0), b = point(f, 4, 2);
             const int m = f.Ajoute(1, 1, "M", {777, 777, 55});
             BarycentreDeuxPoints(*f, a, b, m, 1, 3);
             return valeurs(f, m, {1, 2, 3});
         },
         {3, 1.5, 55}, 1e-15},
        {"alpha, beta, gamma with their points",
         [&](FigureDeTest& f) {
             // Weights 1, 2 and 3 sum to 6, giving (2·6/6, 3·6/6) = (2, 3).
             const int a = point(f, 0, 0), b = point(f, 6, 0), c = point(f, 0, 6);
             const int m = point(f, 777, 777);
             BarycentreTroisPoints(*f, a, b, c, m, 1, 2, 3);
             return valeurs(f, m, {1, 2});
         },
         {2, 3}, 1e-15},
        {"local coordinates on an axis left unnormalised",
         [&](FigureDeTest& f) {
             // The axis AB = (2, 0) is used at its full length. Half of it is (1, 0), one of its
             // normal is (0, 2), and added to A = (1, 1) these land on (2, 3).
             const int a = point(f, 1, 1), b = point(f, 3, 1), m = point(f, 777, 777);
             PointParCoordonneesLocales(*f, a, b, m, 0.5, 1);
             return valeurs(f, m, {1, 2});
         },
         {2, 3}, 1e-15},
        {"three points 1e-3 off a line",
         [&](FigureDeTest& f) {
             // The cross product of (1000, 0) and (1000, 1e-6) is 1e-3, past the bound, although
             // the angle is tiny.
             return Valeurs{Real6(TroisPointsAlignes(*f, point(f, 0, 0), point(f, 1000, 0),
                                                     point(f, 1000, 1e-6)))};
         },
         {0}, 0},
        {"a tiny right angle counts as aligned",
         [&](FigureDeTest& f) {
             // The cross product here is only 1e-6, so a right angle with short sides passes as
             // aligned.
             return Valeurs{Real6(TroisPointsAlignes(*f, point(f, 0, 0), point(f, 0.001, 0),
                                                     point(f, 0, 0.001)))};
         },
         {1}, 0},
        {"points 2e-6 apart are distinct",
         [&](FigureDeTest& f) {
             // At 2e-6 apart the points are past the coincidence bound met earlier, which lies
             // below 1.1e-6.
             return Valeurs{Real6(PointsConfondus(*f, point(f, 0, 0), point(f, 2e-6, 0)))};
         },
         {0}, 0},
        {"on a long line within 1e-6 of its true distance",
         [&](FigureDeTest& f) {
             const int a = point(f, 0, 0), b = point(f, 10, 0);
             // On a line of length 10, an offset of 5e-7 is accepted and 2e-6 refused.
             return Valeurs{Real6(PointSurDroite(*f, point(f, 5, 5e-7), a, b)),
                            Real6(PointSurDroite(*f, point(f, 5, 2e-6), a, b))};
         },
         {1, 0}, 0},
        {"an invalid end of the line",
         [&](FigureDeTest& f) {
             // Each end is invalidated in turn, and A is made valid again, so only one end is
             // invalid at a time; both give false.
             const int a = point(f, 0, 0), b = point(f, 10, 0), m = point(f, 5, 0);
             f->ObjetsFigure[a].NonValide = true;
             const bool surA = PointSurDroite(*f, m, a, b);
             f->ObjetsFigure[a].NonValide = false;
             f->ObjetsFigure[b].NonValide = true;
             return Valeurs{Real6(surA), Real6(PointSurDroite(*f, m, a, b))};
         },
         {0, 0}, 0},
        {"on a line object given without a second point",
         [&](FigureDeTest& f) {
             // Passing 0 as the second point makes the line object l stand for the line, here
             // through (0, 0) with direction (1, 0), which holds (7, 0).
             const int l = f.Ajoute(3, 38, "d", {0, 0, 1, 0});
             return Valeurs{Real6(PointSurDroite(*f, point(f, 7, 0), l, 0))};
         },
         {1}, 0},
        {"on an invalid circle",
         [&](FigureDeTest& f) {
             const int c = cercle(f, 0, 0, 1);
             f->ObjetsFigure[c].NonValide = true;
             return Valeurs{Real6(PointSurCercle(*f, point(f, 1, 0), c))};
         },
         {0}, 0},
        {"a circumcentre with a repeated third point",
         [&](FigureDeTest& f) {
             // A repeated point sets impossible and leaves x and y at 777.
             Real6 x = 777, y = 777;
             bool impossible = false;
             const int a = point(f, 0, 0);
             CentreCercleCirconscrit(*f, a, point(f, 1, 1), a, x, y, impossible);
             return Valeurs{Real6(impossible), x, y};
         },
         {1, 777, 777}, 0},
        {"a circumcentre of collinear points leaves x, y",
         [&](FigureDeTest& f) {
             Real6 x = 777, y = 777;
             bool impossible = false;
             CentreCercleCirconscrit(*f, point(f, 0, 0), point(f, 1, 0), point(f, 2, 0), x, y,
                                     impossible);
             return Valeurs{Real6(impossible), x, y};
         },
         {1, 777, 777}, 0},
        {"a circumcentre with the first two points equal",
         [&](FigureDeTest& f) {
             Real6 x = 777, y = 777;
             bool impossible = false;
             const int a = point(f, 0, 0);
             CentreCercleCirconscrit(*f, a, a, point(f, 1, 1), x, y, impossible);
             return Valeurs{Real6(impossible)};
         },
         {1}, 0},
        {"distance to a line through two objects",
         [&](FigureDeTest& f) {
             bool nul = true;
             const Real6 d =
                 DistancePointDroiteObjets(*f, point(f, 3, 4), point(f, 0, 0), point(f, 10, 0), nul);
             return Valeurs{d, Real6(nul)};
         },
         {4, 0}, 1e-15},
        {"first point with the circles the other way", intersection(16, true, {6, 0, 5}, {0, 0, 5}),
         {3, -4, 0, 0}, 1e-12},
        {"centres 6e-7 apart are not concentric", intersection(16, true, {0, 0, 1}, {6e-7, 0, 1}),
         {3e-7, 1, 0, 0}, 1e-9},
        {"concentric before the known point", intersection(17, false, {0, 0, 1}, {0, 0, 1}, {1, 0}),
         {777, 777, 1, 437}, 0},
        {"circles touching outside", intersection(16, false, {0, 0, 1}, {2, 0, 1}),
         {1, 0, 0, 0}, 1e-12},
        {"the other point than one below", intersection(17, false, {0, 0, 5}, {6, 0, 5}, {3, -4}),
         {3, 4, 0, 0}, 1e-12},
        {"a known point on one circle only", intersection(17, false, {0, 0, 5}, {6, 0, 5}, {-5, 0}),
         {777, 777, 1, 442}, 0},
        {"a known point within 1e-4 of both",
         intersection(17, false, {0, 0, 5}, {6, 0, 5}, {3, 4 + 5e-5}), {3, -4, 0, 0}, 1e-12},
        {"reflection in the x axis",
         transformation([](FigureDeTest& f, int t) { CoefficientsSymetrieAxiale(*f, 0, 0, 1, 0, t); }),
         {1, 0, 0, 0, -1, 0, 777}, 0},
        {"reflection in x = 1",
         transformation([](FigureDeTest& f, int t) { CoefficientsSymetrieAxiale(*f, 1, 0, 0, 1, t); }),
         {-1, 0, 2, 0, 1, 0, 777}, 0},
        {"reflection in y = 2",
         transformation([](FigureDeTest& f, int t) { CoefficientsSymetrieAxiale(*f, 0, 2, 1, 0, t); }),
         {1, 0, 0, 0, -1, 4, 777}, 0},
        {"reflection in y = x",
         transformation([&](FigureDeTest& f, int t) { CoefficientsSymetrieAxiale(*f, 0, 0, h, h, t); }),
         {0, 1, 0, 1, 0, 0, 777}, 1e-15},
        {"quarter turn about (1, 2)",
         transformation([](FigureDeTest& f, int t) {
             // The pair (0, 1) gives x' = -y + 3 and y' = x + 1, a quarter turn that keeps (1, 2)
             // fixed.
             CoefficientsSimilitude(*f, 0, 1, t);
         }),
         {0, -1, 3, 1, 0, 1, 777}, 1e-15},
        {"homothety of ratio 2 about (1, 2)",
         transformation([](FigureDeTest& f, int t) {
             // The pair (2, 0) gives x' = 2x - 1 and y' = 2y - 2, which also fixes (1, 2).
             CoefficientsSimilitude(*f, 2, 0, t);
         }),
         {2, 0, -1, 0, 2, -2, 777}, 0},
        {"a rotation by 90 radians about (1, 2)",
         transformation([](FigureDeTest& f, int t) {
             // Without kDrapeauDegres the 90 is taken in radians. The constant terms 1 - cos + 2
             // sin and 2(1 - cos) - sin keep (1, 2) fixed.
             CoefficientsRotation(*f, t, 90);
         }),
         {std::cos(90.0), -std::sin(90.0), 1 - std::cos(90.0) + 2 * std::sin(90.0), std::sin(90.0),
          std::cos(90.0), 2 * (1 - std::cos(90.0)) - std::sin(90.0), 777},
         1e-12},
        {"image: V2 multiplies y, V4 multiplies x",
         [&](FigureDeTest& f) {
             // (1, 0) becomes (1·1 + 2·0, 3·1 + 4·0) = (1, 3), with slot 3 still 55. The second
             // transformation then sends (1, 1) to (2 + 1, 3 - 1) = (3, 2).
             const int t = f.Ajoute(15, 65, "t", {1, 2, 0, 3, 4, 0});
             const int m = f.Ajoute(1, 1, "M", {777, 777, 55});
             ImageParTransformation(*f, 1, 0, t, m);
             const Valeurs v = valeurs(f, m, {1, 2, 3});
             ImageParTransformation(*f, 1, 1, f.Ajoute(15, 65, "u", {2, 0, 1, 0, 3, -1}), m);
             return Valeurs{v[0], v[1], v[2], ValeurObjet1(*f, m), ValeurObjet2(*f, m)};
         },
         {1, 3, 55, 3, 2}, 0},
        {"coordinates in Roxy whatever its axes",
         [&](FigureDeTest& f) {
             // Object 4's slots 3 and 4 are changed, yet (3, -7) comes back as it went in.
             SlotValeur(*f, 4, 3) = 2;
             SlotValeur(*f, 4, 4) = 1;
             Real6 x = 777, y = 777;
             CoordonneesDansRepere(*f, 4, 3, -7, x, y);
             return Valeurs{x, y};
         },
         {3, -7}, 0},
        {"coordinates on turned axes", coordonnees({1, 1, -1, 1}, 2, 0), {1, -1}, 1e-15},
        {"coordinates: first axis (V3, V4), second (V5, V6)", coordonnees({1, 2, 3, 4}, 4, 6),
         {1, 1}, 1e-14},
        {"coordinates of a point from the frame's origin",
         [&](FigureDeTest& f) {
             // The frame has origin (1, 1) and axes (2, 0), (0, 2). The point (3, 5) is offset (2,
             // 4) from the origin, which is (1, 2) in frame units.
             const int r = repere(f, {1, 1, 2, 0, 0, 2});
             Real6 x = 777, y = 777;
             CoordonneesPointDansRepere(*f, point(f, 3, 5), r, x, y);
             return Valeurs{x, y};
         },
         {1, 2}, 0},
        {"98 from (1, 0) to (3, 3)", equation(98, 1, 0, 3, 3), {-3, 2, -3, 0, 5}, 1e-12},
        {"98 with both signs turned", equation(98, 0, 0, 2, -3), {3, 2, 0, 0, 5}, 1e-12},
        {"98 without a small ratio", equation(98, 0, 0, 1, kPi), {kPi / npi, -1 / npi, 0, 0, 5},
         1e-12},
        {"98 without a ratio keeps the turned signs", equation(98, 0, 0, 1, -kPi),
         {kPi / npi, 1 / npi, 0, 0, 5}, 1e-12},
        {"99 horizontal given leftwards", equation(99, 0, 3, -5, 3), {0, 1, 3, 0, 5}, 0},
        {"98 vertical given downwards", equation(98, 2, 0, 2, -7), {1, 0, 2, 0, 5}, 0},
        {"a null direction writes no reason", equation(98, 1, 1, 1, 1), {777, 777, 777, 1, 5}, 0},
        {"98 in a frame of its own", equation(98, 1, 1, 3, 5, {1, 1, 2, 0, 0, 2}), {-2, 1, 0, 0, 5},
         1e-12},
        {"98 of a line given with its direction",
         [&](FigureDeTest& f) {
             // The line through (1, 1) with direction (2, 3) gives -3x + 2y = -3 + 2 = -1.
             const int l = f.Ajoute(3, 38, "d", {1, 1, 2, 3});
             const int e = f.Ajoute(17, 98, "", {0, 0, 0, 777, 777, 777}, {4, l, 0});
             EquationDansRepere(*f, e);
             return valeurs(f, e, {4, 5, 6});
         },
         {-3, 2, -1}, 1e-12},
        {"bounds of a frame like Roxy's", bornes({0, 0, 1, 0, 0, 1}),
         {-10, 10, -5, 5, 0, 0, 11, 12}, 0},
        {"bounds of a scaled frame", bornes({1, 2, 2, 0, 0, 0.5}),
         {-5.5, 4.5, -14, 6, 1, 2, 11, 12}, 0},
        // The first two corners come out in the wrong order, the other two in between.
        {"bounds of a reversed, sheared frame", bornes({0, 0, -1, 0, -1, 1}),
         {-15, 15, -5, 5, 0, 0, 11, 12}, 0},
    };
    // Each case gets a new FigureDeTest, and the loop returns at the first fatal failure instead
    // of running the remaining cases.
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        FigureDeTest f;
        test::ExpectValues(c.calcule(f), c.attendu, c.tolerance);
        if (HasFatalFailure())
            return;
    }
}

} // namespace
} // namespace kormila

namespace kormila::test {
namespace {

// The text-line fixture is reused as it stands, reaching the routines through the objects that
// figure text builds.
class GeometrieParTexte : public CasDeTexte {};

// The geometric routines at their tolerances, as the objects that use them
// show them.
TEST_F(GeometrieParTexte, RoutinesAtTheirBounds) {
    // Through (0, 0) and (2, 3), the first line gives the coefficients (-3, 2, 0) and the reduced
    // one the unit normal (3/√13, -2/√13).
    const char* droite = "e affichage d'une équation de la droite (AB) (repère Roxy) (2 décimales)";
    const char* reduite =
        "e affichage de l'équation réduite de la droite (AB) (repère Roxy) (2 décimales)";
    const char* autre = "M point d'intersection des cercles C1 et C2 autre que K";
    // Unit circles about (0, 0) and (1, 0) meet at (0.5, ±s3). The test expects M at (0.5, -s3),
    // the point across the centres from K.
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
