#include "real_maths.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kormila {
namespace {

TEST(RealMaths, ArcCosineNeverFails) {
    EXPECT_EQ(ArcCosinus(1.5), 0);
    EXPECT_EQ(ArcCosinus(1 - 1e-11), 0);
    EXPECT_DOUBLE_EQ(ArcCosinus(-1.5), kPi);
    EXPECT_DOUBLE_EQ(ArcCosinus(0), kPiSur2);
    for (Real6 x : {0.69999999, 0.7, 0.5, 0.9, -0.3})
        EXPECT_NEAR(ArcCosinus(x), std::acos(x), 1e-11) << x;
    EXPECT_EQ(AngleDegres(1, -1e-12), 360);
    EXPECT_DOUBLE_EQ(AngleDegres(-1, 0), 180);
    EXPECT_NEAR(AngleDegres(0, -1), 270, 1e-9);
}

TEST(RealMaths, IntegerPowers) {
    struct Cas {
        Real6 x;
        std::int16_t n;
        Real6 r;
        bool erreur;
    };
    const Cas cas[] = {
        {0, 0, 1, true},       {3, 0, 1, false},          {-2, 3, -8, false},
        {10, 10, 1e10, false}, {2, 29, 536870912, false}, {1, 50, 1, false},
        {-1, 31, -1, false},   {-1, 30, 1, false},        {0.5, 30, 0, false},
        {1e-7, 40, 0, false},  {2, -2, 0.25, false},      {10, -10, 1e-10, false},
    };
    for (const auto& c : cas) {
        Real6 r = 99;
        bool erreur = !c.erreur;
        PuissanceEntiere(c.x, c.n, r, erreur);
        EXPECT_EQ(erreur, c.erreur) << c.x << "^" << c.n;
        EXPECT_DOUBLE_EQ(r, c.r) << c.x << "^" << c.n;
    }
    Real6 r = 0;
    bool erreur = false;
    PuissanceEntiere(1.5, 40, r, erreur);
    EXPECT_FALSE(erreur);
    EXPECT_NEAR(r, std::pow(1.5, 40), 1e-3);
    // Failures, including those of a negative power's positive part.
    const std::pair<Real6, std::int16_t> echecs[] = {{10, 11},  {2, 30},  {2e6, 1},  {0, -2},
                                                     {1e7, -1}, {2, -30}, {10, -11}, {3, -32768}};
    for (auto [x, n] : echecs) {
        PuissanceEntiere(x, n, r, erreur);
        EXPECT_TRUE(erreur) << x << "^" << n;
    }
}

TEST(RealMaths, CountingFunctions) {
    Real6 r = 0;
    bool erreur = true;
    Factorielle(13, r, erreur);
    EXPECT_FALSE(erreur);
    EXPECT_EQ(r, 6227020800.0);
    Factorielle(33, r, erreur);
    EXPECT_NEAR(r / 8.68331761881189e36, 1, 1e-12);
    for (Real6 x : {0.0, 1.0, 1.0000001}) {
        Factorielle(x, r, erreur);
        EXPECT_EQ(r, 1);
        EXPECT_FALSE(erreur);
    }
    for (Real6 x : {2.5, 34.0, -1.0, 1e300, std::nan("")}) {
        Factorielle(x, r, erreur);
        EXPECT_TRUE(erreur) << x;
    }
    Arrangements(5, 2, r, erreur);
    EXPECT_EQ(r, 20);
    EXPECT_FALSE(erreur);
    Arrangements(5, 0, r, erreur);
    EXPECT_EQ(r, 1);
    for (auto [n, p] : {std::pair{2.0, 3.0}, {30001.0, 1.0}, {5.5, 1.0}, {5.0, -1.0}}) {
        Arrangements(n, p, r, erreur);
        EXPECT_TRUE(erreur) << n << " " << p;
    }
    Arrangements(30000, 30000, r, erreur); // overflows past 7e37
    EXPECT_TRUE(erreur);
    Combinaisons(5, 2, r, erreur);
    EXPECT_EQ(r, 10);
    Combinaisons(128, 64, r, erreur);
    EXPECT_FALSE(erreur);
    EXPECT_NEAR(r / 2.3951146041928082e37, 1, 1e-9);
    Combinaisons(129, 1, r, erreur);
    EXPECT_TRUE(erreur);
    Combinaisons(7, 7, r, erreur);
    EXPECT_EQ(r, 1);
}

TEST(RealMaths, PixelsAndRatios) {
    EXPECT_EQ(ArrondiPixel(30000.4), 30000);
    EXPECT_EQ(ArrondiPixel(-2.5), -3);
    EXPECT_EQ(ArrondiPixel(2.5), 3);
    EXPECT_EQ(ArrondiPixel(-1e9), -30000);
    EXPECT_EQ(DistancePixels(20000, 0, 0, 0), 10000);
    EXPECT_EQ(DistancePixels(0, -30000, 0, 30000), 60000);
    EXPECT_EQ(DistancePixels(0, 0, 3, 4), 5);

    struct Cas {
        Real6 a, b;
        bool ok;
        int p, q;
        Real6 aApres, bApres;
    };
    const Cas cas[] = {
        {0.5, -0.75, true, 2, -3, 0.5, -0.75},
        {0.0004, 3, true, 0, 1, 0, 3},
        {-1, -2, true, 1, 2, 1, 2},
        {3, 0.0001, true, 1, 0, 3, 0},
        {1, 0.03, false, 0, 0, 1, 0.03},
        {-4, 6, true, 2, -3, -4, 6},
    };
    for (const auto& c : cas) {
        Real6 a = c.a, b = c.b;
        bool nulA = false, nulB = false, ok = !c.ok;
        std::int16_t p = 0, q = 0;
        RapportEntier(a, b, nulA, nulB, ok, p, q);
        EXPECT_EQ(ok, c.ok) << c.a << "/" << c.b;
        if (c.ok) {
            EXPECT_EQ(p, c.p) << c.a << "/" << c.b;
            EXPECT_EQ(q, c.q) << c.a << "/" << c.b;
        }
        EXPECT_EQ(a, c.aApres);
        EXPECT_EQ(b, c.bApres);
    }
    bool ok = false;
    std::int16_t num = 0, den = 0;
    FractionSimple(-1.5, ok, num, den);
    EXPECT_TRUE(ok);
    EXPECT_EQ(num, -3);
    EXPECT_EQ(den, 2);
    FractionSimple(1.0 / 19, ok, num, den);
    EXPECT_EQ(den, 19);
    FractionSimple(1.0 / 21, ok, num, den);
    EXPECT_FALSE(ok);
    FractionSimple(20.5, ok, num, den);
    EXPECT_FALSE(ok);
}

TEST(RealMaths, LinesAndCircles) {
    Real6 x = 7, y = 7;
    bool ok = true;
    ResoutSysteme2x2(1e-11, 0, 0, 1, 1, 1, x, y, ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(x, 7);
    ResoutSysteme2x2(1, 1, 1, -1, 3, 1, x, y, ok); // x + y = 3, x - y = 1
    EXPECT_TRUE(ok);
    EXPECT_EQ(x, 2);
    EXPECT_EQ(y, 1);

    bool paralleles = false;
    IntersectionDroites(0, 0, 1, 0, 0, 1, 1, 9e-7, x, y, paralleles);
    EXPECT_TRUE(paralleles);
    EXPECT_EQ(x, 2);
    IntersectionDroites(0, 0, 1, 0, 3, 1, 0, 1, x, y, paralleles);
    EXPECT_FALSE(paralleles);
    EXPECT_DOUBLE_EQ(x, 3);
    EXPECT_DOUBLE_EQ(y, 0);

    EXPECT_DOUBLE_EQ(DistancePointDroite(2, 5, 0, 1, 1, 0), 4);
    SymetriquePointDroite(0, 1, 1, 0, 2, 5, x, y);
    EXPECT_DOUBLE_EQ(x, 2);
    EXPECT_DOUBLE_EQ(y, -3);
    ProjetePointDroite(0, 1, 1, 0, 2, 5, x, y);
    EXPECT_DOUBLE_EQ(y, 1);

    bool aucun = true;
    IntersectionDroiteCercle(-10, 0, 1, 0, 0, 0, 5, 1, x, y, aucun);
    EXPECT_FALSE(aucun);
    EXPECT_DOUBLE_EQ(x, 5); // farther along the direction
    IntersectionDroiteCercle(-10, 0, 1, 0, 0, 0, 5, -1, x, y, aucun);
    EXPECT_DOUBLE_EQ(x, -5);
    // d = r^2 - t^2 = -5e-7 is still a tangent; -2e-6 misses.
    const Real6 r = 1, t = std::sqrt(1 + 5e-7);
    IntersectionEquationCercle(0, 1, -t, 0, 0, r, 1, x, y, aucun);
    EXPECT_FALSE(aucun);
    EXPECT_DOUBLE_EQ(x, 0);
    EXPECT_DOUBLE_EQ(y, t);
    x = y = 7;
    IntersectionEquationCercle(0, 1, -std::sqrt(1 + 2e-6), 0, 0, r, 1, x, y, aucun);
    EXPECT_TRUE(aucun);
    EXPECT_EQ(x, 7);

    EXPECT_TRUE(Colineaires(100, 100, 1, 1 + 9e-7));
    EXPECT_FALSE(Colineaires(100, 100, 1, 1 + 2e-6)); // the bound is on the cross product
    EXPECT_TRUE(DirectionsProches(1, 0, 0.951, 0.3));
    EXPECT_FALSE(DirectionsProches(1, 0, 0.95, 0.3));
    EXPECT_TRUE(NormeEgale(3, 4, 5 + 4e-6));
    EXPECT_FALSE(NormeEgale(3, 4, 5.0001));
    Real6 u = 1e-11, v = 0;
    EXPECT_FALSE(NormaliseSiNonNul(u, v));
    EXPECT_EQ(u, 1e-11);
    u = 3, v = 4;
    EXPECT_TRUE(NormaliseSiNonNul(u, v));
    EXPECT_DOUBLE_EQ(u, 0.6);
}

} // namespace
} // namespace kormila
