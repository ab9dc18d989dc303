/*
 * Tests the numeric primitives of the library: arc cosine and angle in degrees, integer powers,
 * factorials, arrangements and combinations, pixel rounding, integer ratios and simple fractions,
 * and the geometry of lines and circles. Most primitives report through out parameters and error
 * or success flags. The tests preset those outputs to values the call must overwrite, or must
 * leave alone when it fails. The last test gathers the limit cases into one table, where each
 * entry is a named lambda whose outputs are flattened into reals for test::ExpectValues with a
 * tolerance.
 */
#include "real_maths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "expected_values.h"
namespace kormila {
namespace {

// Arguments beyond ±1 are clamped to 0 or kPi rather than failing, and 1 - 1e-11 already gives
// exactly 0. In AngleDegres, a sine of -1e-12 with a cosine of 1 gives 360, not 0, so the upper
// end of the range can be reached.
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
    // The fields are base, exponent, expected result and expected error. 0^0 yields 1 but sets the
    // error flag. 0.5^30 and 1e-7^40 come back as exactly 0, so tiny results are flushed to zero.
    // 2^29 = 536870912 is accepted, while 2^30 fails in the list below.
    const Cas cas[] = {
        {0, 0, 1, true},       {3, 0, 1, false},          {-2, 3, -8, false},
        {10, 10, 1e10, false}, {2, 29, 536870912, false}, {1, 50, 1, false},
        {-1, 31, -1, false},   {-1, 30, 1, false},        {0.5, 30, 0, false},
        {1e-7, 40, 0, false},  {2, -2, 0.25, false},      {10, -10, 1e-10, false},
    };
    for (const auto& c : cas) {
        // r starts at 99 and erreur starts at the opposite of the expected flag, so each call has
        // to write both outputs.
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
    // Each pair must set erreur. The pairs cover results that are too large (10^11, 2^30), a base
    // over 1e6 (2e6^1), zero to a negative power, and negative powers whose positive part fails
    // (2^-30, 10^-11). They also cover the exponent -32768, which has no positive int16
    // counterpart.
    for (auto [x, n] : echecs) {
        PuissanceEntiere(x, n, r, erreur);
        EXPECT_TRUE(erreur) << x << "^" << n;
    }
}

// Factorielle accepts an argument close to an integer (1.0000001 gives 1). It rejects 2.5,
// negatives, 34 and above, huge values and NaN. Arrangements fails when p exceeds n, when n is
// over 30000, or when either argument is non-integer or negative. Combinaisons accepts n = 128 but
// not 129.
TEST(RealMaths, CountingFunctions) {
    Real6 r = 0;
    bool erreur = true;
    Factorielle(13, r, erreur);
    EXPECT_FALSE(erreur);
    EXPECT_EQ(r, 6227020800.0);
    Factorielle(33, r, erreur);
    // 33! is about 8.68e36, so it is checked as a ratio: an absolute tolerance would be
    // meaningless at that size.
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

// ArrondiPixel rounds halves away from zero (2.5 gives 3, -2.5 gives -3) and clamps its result to
// ±30000, so -1e9 gives -30000.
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
    // The fields are a and b, whether a ratio p:q is found, the expected p and q, and a and b
    // after the call. Values of 0.0004 or 0.0001 are set to 0 in place, and -1 : -2 comes back as
    // 1 : 2, with both signs turned. 1 : 0.03 has no ratio accepted and leaves a and b untouched.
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
        // ok starts at the opposite of the expected result, so the call has to set it.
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
    // Denominator 19 is accepted here and 20 is accepted in the table below (0.35 = 7/20), while
    // 1/21 fails. 20.5 fails as well, even though 41/2 has a small denominator.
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
    // The arguments are the two x coefficients, then the two y coefficients, then the two
    // right-hand sides. A determinant of 1e-11 counts as zero, so ok is cleared and x keeps its 7.
    ResoutSysteme2x2(1e-11, 0, 0, 1, 1, 1, x, y, ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(x, 7);
    ResoutSysteme2x2(1, 1, 1, -1, 3, 1, x, y, ok); // x + y = 3, x - y = 1
    EXPECT_TRUE(ok);
    EXPECT_EQ(x, 2);
    EXPECT_EQ(y, 1);

    bool paralleles = false;
    // Both lines have a point and a direction. Directions (1,0) and (1,9e-7) have a cross product
    // of 9e-7, which counts as parallel, so x keeps the 2 from the call above.
    IntersectionDroites(0, 0, 1, 0, 0, 1, 1, 9e-7, x, y, paralleles);
    EXPECT_TRUE(paralleles);
    EXPECT_EQ(x, 2);
    // The line through (0,0) along (1,0) and the line through (3,1) along (0,1) meet at (3,0).
    IntersectionDroites(0, 0, 1, 0, 3, 1, 0, 1, x, y, paralleles);
    EXPECT_FALSE(paralleles);
    EXPECT_DOUBLE_EQ(x, 3);
    EXPECT_DOUBLE_EQ(y, 0);

    // DistancePointDroite takes the point first and then the line, here y = 1, so (2,5) is 4 away.
    // SymetriquePointDroite and ProjetePointDroite take the line first and then the point. The
    // reflection of (2,5) is (2,-3).
    EXPECT_DOUBLE_EQ(DistancePointDroite(2, 5, 0, 1, 1, 0), 4);
    SymetriquePointDroite(0, 1, 1, 0, 2, 5, x, y);
    EXPECT_DOUBLE_EQ(x, 2);
    EXPECT_DOUBLE_EQ(y, -3);
    ProjetePointDroite(0, 1, 1, 0, 2, 5, x, y);
    EXPECT_DOUBLE_EQ(y, 1);

    bool aucun = true;
    // The arguments are a point and a direction of the line, the circle's centre and radius, then
    // a sense of ±1 that picks one of the two crossings.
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
    // The outputs are preset to 7 so that the miss below shows them untouched.
    x = y = 7;
    IntersectionEquationCercle(0, 1, -std::sqrt(1 + 2e-6), 0, 0, r, 1, x, y, aucun);
    EXPECT_TRUE(aucun);
    EXPECT_EQ(x, 7);

    // The cross products are 100 × 9e-7 = 9e-5, which passes, and 100 × 2e-6 = 2e-4, which fails.
    // The table below places the limit between 9e-5 and 1e-4.
    EXPECT_TRUE(Colineaires(100, 100, 1, 1 + 9e-7));
    EXPECT_FALSE(Colineaires(100, 100, 1, 1 + 2e-6)); // the bound is on the cross product
    // Against (1,0), the scalar product must be above 0.95: 0.951 passes and 0.95 does not.
    EXPECT_TRUE(DirectionsProches(1, 0, 0.951, 0.3));
    EXPECT_FALSE(DirectionsProches(1, 0, 0.95, 0.3));
    EXPECT_TRUE(NormeEgale(3, 4, 5 + 4e-6));
    EXPECT_FALSE(NormeEgale(3, 4, 5.0001));
    Real6 u = 1e-11, v = 0;
    // A vector of length 1e-11 counts as null: the call returns false and leaves u and v as they
    // were.
    EXPECT_FALSE(NormaliseSiNonNul(u, v));
    EXPECT_EQ(u, 1e-11);
    u = 3, v = 4;
    EXPECT_TRUE(NormaliseSiNonNul(u, v));
    EXPECT_DOUBLE_EQ(u, 0.6);
}

// Each primitive at its bounds, flags given as 0 or 1 and outputs preset to 777
// so that "left unchanged" shows. A tolerance of 0 asks for the exact value.
TEST(RealMaths, PrimitivesAtTheirBounds) {
    using Valeurs = std::vector<Real6>;
    // Each case has a name for SCOPED_TRACE, a producer of output values, the expected values, and
    // a tolerance.
    struct Cas {
        const char* nom;
        std::function<Valeurs()> calcule;
        Valeurs attendu;
        Real6 tolerance;
    };
    // The power wrapper returns the result and then the error flag as 0 or 1. On failure the
    // partial result stays: 10^11 keeps 1e11 without sign even for base -10, and a base over 1e6
    // or 2^30 leaves 1. 1.5^40 equals exp(40·log 1.5) exactly, a power landing near 2 is snapped
    // to exactly 2 while 1.1^30 is not, and 5e-7^30 gives 0. 0.5^31 is flushed to 0, so its
    // reciprocal 0.5^-31 is an error.
    auto puissance = [](Real6 x, std::int16_t n) {
        Real6 r = 777;
        bool erreur = false;
        PuissanceEntiere(x, n, r, erreur);
        return Valeurs{r, Real6(erreur)};
    };
    // The counting wrapper takes Arrangements or Combinaisons by pointer. A(33,33) equals 33!,
    // A(34,34) fails while keeping 33!, and A(40,20) is about 3.35e29. C(10,3) and C(10,7) both
    // give 120, C(0,0) gives 1, and C(130,1), C(3,4), C(2.5,1) and C(-3,1) fail.
    auto compte = [](void (*f)(Real6, Real6, Real6&, bool&), Real6 n, Real6 p) {
        Real6 r = 777;
        bool erreur = false;
        f(n, p, r, erreur);
        return Valeurs{r, Real6(erreur)};
    };
    // An argument within 5e-7 of an integer is taken as that integer: 5.0000005 gives 120 and
    // -0.0000005 gives 1. 5.000002 is refused. 33.9999995 fails because it counts as 34.
    auto factorielle = [](Real6 x) {
        Real6 r = 777;
        bool erreur = false;
        Factorielle(x, r, erreur);
        return Valeurs{r, Real6(erreur)};
    };
    // The ratio wrapper returns ok, p, q, then a and b after the call, then the two null flags. In
    // 0.0001 : 0.0002 both values are zeroed and flagged, giving 0 : 1. 6 : 4 reduces to 3 : 2,
    // and -2 : 4 becomes 1 : -2, with the sign moved to the second term. 1 : pi, 100 : 1 and
    // 0.0005 : 1 fail, and the last leaves p, q, a and b untouched.
    auto rapport = [](Real6 a, Real6 b) {
        bool nulA = false, nulB = false, ok = false;
        std::int16_t p = 777, q = 777;
        RapportEntier(a, b, nulA, nulB, ok, p, q);
        return Valeurs{Real6(ok), Real6(p), Real6(q), a, b, Real6(nulA), Real6(nulB)};
    };
    auto fraction = [](Real6 x) {
        bool ok = false;
        std::int16_t n = 777, d = 777;
        FractionSimple(x, ok, n, d);
        return Valeurs{Real6(ok), Real6(n), Real6(d)};
    };
    // Here x + 2y = 5 and 3x + 4y = 11, which gives x = 1 and y = 2. A determinant of 1e-10 is
    // refused and leaves both outputs at 777.
    auto systeme = [](Real6 a1, Real6 a2, Real6 b1, Real6 b2, Real6 c1, Real6 c2) {
        Real6 x = 777, y = 777;
        bool ok = false;
        ResoutSysteme2x2(a1, a2, b1, b2, c1, c2, x, y, ok);
        return Valeurs{Real6(ok), x, y};
    };
    auto normalise = [](Real6 u, Real6 v) {
        const bool fait = NormaliseSiNonNul(u, v);
        return Valeurs{Real6(fait), u, v};
    };
    // Each line is a·x + b·y + c = 0. A determinant of 5e-7 counts as parallel and writes nothing.
    // 2e-6 is accepted: x = 0 and x + 2e-6·y - 1 = 0 give y = 1 / 2e-6 = 5e5.
    auto equations = [](Real6 a1, Real6 b1, Real6 c1, Real6 a2, Real6 b2, Real6 c2) {
        Real6 x = 777, y = 777;
        bool paralleles = false;
        IntersectionEquations(a1, b1, c1, a2, b2, c2, x, y, paralleles);
        return Valeurs{Real6(paralleles), x, y};
    };
    // The circle is centred at the origin. x = 0 meets the unit circle at (0,1) for sense +1 and
    // at (0,-1) for sense -1. The tangent y = 1 gives y = 1 in either sense.
    auto equationCercle = [](Real6 a, Real6 b, Real6 c, Real6 r, std::int16_t sens) {
        Real6 x = 777, y = 777;
        bool aucun = false;
        IntersectionEquationCercle(a, b, c, 0, 0, r, sens, x, y, aucun);
        return Valeurs{Real6(aucun), x, y};
    };
    // The circle has radius 2 around the origin. The line through (5,1) running along (-1,0)
    // crosses it where x² + 1 = 4. Sense +1 takes the crossing farther along the direction, which
    // is x = -√3. The line y = 5 misses, and the outputs stay at 777.
    auto droiteCercle = [](Real6 px, Real6 py, Real6 ux, Real6 uy, std::int16_t sens) {
        Real6 x = 777, y = 777;
        bool aucun = false;
        IntersectionDroiteCercle(px, py, ux, uy, 0, 0, 2, sens, x, y, aucun);
        return Valeurs{Real6(aucun), x, y};
    };
    // The paire wrapper converts each argument to Real6 and appends two outputs preset to 777. The
    // line y = 1 is given as 0x + 1y - 1 = 0, so (3,4) reflects to (3,-2) and projects to (3,1).
    // The line y = x is given as the point (1,1) and the direction (h,h), so (3,0) reflects to
    // (0,3) and projects to (1.5,1.5).
    auto paire = [](auto f, auto... arguments) {
        Real6 x = 777, y = 777;
        f(Real6(arguments)..., x, y);
        return Valeurs{x, y};
    };
    // The coefficients come out as a = uy, b = -ux and c = -(a·px + b·py). Through (1,2) along
    // (1,0), that is 0, -1, 2. Through (3,4) along (0.6,0.8), it is 0.8, -0.6, 0.
    auto equationDroite = [](Real6 px, Real6 py, Real6 ux, Real6 uy) {
        Real6 a = 777, b = 777, c = 777;
        EquationDroite(px, py, ux, uy, a, b, c);
        return Valeurs{a, b, c};
    };
    // h is √2/2, so (h,h) is a unit vector along y = x.
    constexpr Real6 h = 0.70710678118654757;
    // This is pi as ArcCosinus returns it, about 1.5e-12 below the double nearest π. Expected
    // values built on it are checked with a tolerance of 0.
    constexpr Real6 pi = 3.1415926535883045;
    const Cas cas[] = {
        {"pi is the 6-byte one",
         [] {
             return Valeurs{ArcCosinus(-1.5), ArcCosinus(0)};
         },
         {pi, 1.5707963267941523},
         0},
        {"equation of a line", [&] { return equationDroite(1, 2, 1, 0); }, {0, -1, 2}, 0},
        {"a unit direction gives a unit normal",
         [&] { return equationDroite(3, 4, 0.6, 0.8); },
         {0.8, -0.6, 0},
         1e-15},
        {"arc cosine near 1",
         [] {
             // 1 - 5e-11 falls in the end zone, so it gives exactly 0, and its negative gives
             // exactly pi. 1e30 is clamped to 0. Just outside, the case below expects acos(1 - e)
             // ≈ √(2e), so 1 - 2e-10 gives √(4e-10) = 2e-5.
             return Valeurs{ArcCosinus(1 - 5e-11), ArcCosinus(-(1 - 5e-11)), ArcCosinus(1e30)};
         },
         {0, pi, 0},
         0},
        {"arc cosine just outside the end zone",
         [] { return Valeurs{ArcCosinus(1 - 2e-10)}; },
         {std::sqrt(4e-10)},
         1e-9},
        {"arc cosine on both formulas",
         [] {
             return Valeurs{ArcCosinus(0.5), ArcCosinus(0.7), ArcCosinus(-0.5)};
         },
         {std::acos(0.5), std::acos(0.7), std::acos(-0.5)},
         1e-11},
        {"angle in degrees",
         [] {
             return Valeurs{AngleDegres(0, 1), AngleDegres(1, 0), AngleDegres(h, -h)};
         },
         {90, 0, 315},
         1e-9},
        {"5^0", [&] { return puissance(5, 0); }, {1, 0}, 0},
        {"2^-3", [&] { return puissance(2, -3); }, {0.125, 0}, 0},
        {"(-2)^4", [&] { return puissance(-2, 4); }, {16, 0}, 0},
        {"10^11 keeps its partial product", [&] { return puissance(10, 11); }, {1e11, 1}, 0},
        {"(-10)^11 keeps it without sign", [&] { return puissance(-10, 11); }, {1e11, 1}, 0},
        {"1000001^1 stops first", [&] { return puissance(1000001, 1); }, {1, 1}, 0},
        {"1e6^1", [&] { return puissance(1e6, 1); }, {1e6, 0}, 0},
        {"1e6^2", [&] { return puissance(1e6, 2); }, {1e12, 1}, 0},
        {"2^30 fails through its logarithm", [&] { return puissance(2, 30); }, {1, 1}, 0},
        {"1.5^40", [&] { return puissance(1.5, 40); }, {std::exp(40 * std::log(1.5)), 0}, 0},
        {"a power snapped to 2", [&] { return puissance(std::pow(2.0, 1.0 / 30), 30); }, {2, 0}, 0},
        {"1.1^30 is not snapped",
         [&] { return puissance(1.1, 30); },
         {std::exp(30 * std::log(1.1)), 0},
         0},
        {"5e-7^30", [&] { return puissance(5e-7, 30); }, {0, 0}, 0},
        {"0^30", [&] { return puissance(0, 30); }, {0, 0}, 0},
        {"0^5", [&] { return puissance(0, 5); }, {0, 0}, 0},
        {"0.5^-31 would divide by zero", [&] { return Valeurs{puissance(0.5, -31)[1]}; }, {1}, 0},
        {"12!", [&] { return factorielle(12); }, {479001600, 0}, 0},
        {"5.0000005!", [&] { return factorielle(5.0000005); }, {120, 0}, 0},
        {"5.000002!", [&] { return Valeurs{factorielle(5.000002)[1]}; }, {1}, 0},
        {"-0.0000005!", [&] { return factorielle(-0.0000005); }, {1, 0}, 0},
        {"33.9999995!", [&] { return Valeurs{factorielle(33.9999995)[1]}; }, {1}, 0},
        {"-1e30!", [&] { return Valeurs{factorielle(-1e30)[1]}; }, {1}, 0},
        {"A(5,6)", [&] { return Valeurs{compte(Arrangements, 5, 6)[1]}; }, {1}, 0},
        {"A(5,1.5)", [&] { return Valeurs{compte(Arrangements, 5, 1.5)[1]}; }, {1}, 0},
        {"A(-1,0)", [&] { return Valeurs{compte(Arrangements, -1, 0)[1]}; }, {1}, 0},
        {"A(33,33)", [&] { return compte(Arrangements, 33, 33); }, {8.68331761881189e36, 0}, 1e22},
        {"A(34,34) stops at 34 and keeps 33!",
         [&] { return compte(Arrangements, 34, 34); },
         {8.68331761881189e36, 1},
         1e22},
        {"A(40,20)", [&] { return compte(Arrangements, 40, 20); }, {3.3536709679e29, 0}, 1e19},
        {"C(130,1)", [&] { return Valeurs{compte(Combinaisons, 130, 1)[1]}; }, {1}, 0},
        {"C(10,3) and C(10,7)",
         [&] {
             return Valeurs{compte(Combinaisons, 10, 3)[0], compte(Combinaisons, 10, 7)[0]};
         },
         {120, 120},
         1e-12},
        {"C(5,0) and C(0,0)", [&] { return compte(Combinaisons, 0, 0); }, {1, 0}, 0},
        {"C(4,2)", [&] { return compte(Combinaisons, 4, 2); }, {6, 0}, 0},
        {"C(3,4), C(2.5,1), C(-3,1)",
         [&] {
             return Valeurs{compte(Combinaisons, 3, 4)[1], compte(Combinaisons, 2.5, 1)[1],
                            compte(Combinaisons, -3, 1)[1]};
         },
         {1, 1, 1},
         0},
        {"pixels clamped",
         [] {
             // Values are clamped to ±30000 before or after rounding, so 30000.6 and 1e20 both
             // give 30000. ±1.4999 rounds to ±1.
             return Valeurs{Real6(ArrondiPixel(30000.6)), Real6(ArrondiPixel(1e20)),
                            Real6(ArrondiPixel(-30001)), Real6(ArrondiPixel(1.4999)),
                            Real6(ArrondiPixel(-1.4999))};
         },
         {30000, 30000, -30000, 1, -1},
         0},
        {"pixel distances",
         [] {
             return Valeurs{DistancePixels(0, 0, -10001, 0), DistancePixels(10000, 0, 0, 0),
                            DistancePixels(0, 0, 0, 20000)};
         },
         {10000, 10000, 20000},
         0},
        {"ratio 0.0001 : 0.0002",
         [&] { return rapport(0.0001, 0.0002); },
         {1, 0, 1, 0, 0, 1, 1},
         0},
        {"ratio 6 : 4", [&] { return rapport(6, 4); }, {1, 3, 2, 6, 4, 0, 0}, 0},
        {"ratio -2 : 4", [&] { return rapport(-2, 4); }, {1, 1, -2, -2, 4, 0, 0}, 0},
        {"ratio 1 : pi", [&] { return Valeurs{rapport(1, pi)[0]}; }, {0}, 0},
        {"ratio 100 : 1", [&] { return Valeurs{rapport(100, 1)[0]}; }, {0}, 0},
        {"ratio 20 : 1", [&] { return rapport(20, 1); }, {1, 20, 1, 20, 1, 0, 0}, 0},
        {"ratio 0.0005 : 1", [&] { return rapport(0.0005, 1); }, {0, 777, 777, 0.0005, 1, 0, 0}, 0},
        {"0.3333333", [&] { return fraction(0.3333333); }, {1, 1, 3}, 0},
        {"0.35", [&] { return fraction(0.35); }, {1, 7, 20}, 0},
        {"-2.5", [&] { return fraction(-2.5); }, {1, -5, 2}, 0},
        {"0", [&] { return fraction(0); }, {1, 0, 1}, 0},
        {"0.5", [&] { return fraction(0.5); }, {1, 1, 2}, 0},
        {"20.5 writes nothing", [&] { return fraction(20.5); }, {0, 777, 777}, 0},
        {"x first, then y coefficients",
         [&] { return systeme(1, 3, 2, 4, 5, 11); },
         {1, 1, 2},
         1e-15},
        {"determinant 1e-10", [&] { return systeme(1e-10, 0, 0, 1, 1, 1); }, {0, 777, 777}, 0},
        {"hypotenuse", [] { return Valeurs{Hypotenuse(3, 4)}; }, {5}, 0},
        {"normalise",
         [] {
             Real6 u = 3, v = 4;
             Normalise(u, v);
             return Valeurs{u, v};
         },
         {0.6, 0.8},
         1e-15},
        {"normalise a null vector", [&] { return normalise(0, 0); }, {0, 0, 0}, 0},
        {"collinear by an absolute bound",
         [] {
             // The cross products are 9e-5 and 5e-5, which pass, and 1 and 1e-4, which fail. The
             // test is an absolute bound, whatever the lengths of the vectors.
             return Valeurs{
                 Real6(Colineaires(1, 0, 1000, 0.00009)), Real6(Colineaires(0.01, 0, 0, 0.005)),
                 Real6(Colineaires(1000, 0, 0, 0.001)), Real6(Colineaires(1, 0, 2, 0.0001))};
         },
         {1, 1, 0, 0},
         0},
        {"scalar product", [] { return Valeurs{ProduitScalaire(1, 2, 3, 4)}; }, {11}, 0},
        {"close directions",
         [] {
             // The scalar products with (1,0) are 0.95, which fails, and 0.96, which passes.
             return Valeurs{Real6(DirectionsProches(1, 0, 0.95, 0.3122)),
                            Real6(DirectionsProches(1, 0, 0.96, 0.28))};
         },
         {0, 1},
         0},
        {"equal lengths",
         [] {
             // A length off by 4e-6 still counts as equal, while one off by 1e-5 does not.
             return Valeurs{Real6(NormeEgale(3, 4, 5)), Real6(NormeEgale(3, 4, 5.000004)),
                            Real6(NormeEgale(3, 4, 5.00001))};
         },
         {1, 1, 0},
         0},
        {"x = 1 meets y = 2", [&] { return equations(1, 0, -1, 0, 1, -2); }, {0, 1, 2}, 1e-15},
        {"x + y = 3 meets x - y = 1",
         [&] { return equations(1, 1, -3, 1, -1, -1); },
         {0, 2, 1},
         1e-15},
        {"determinant 5e-7", [&] { return equations(1, 0, 0, 1, 5e-7, -1); }, {1, 777, 777}, 0},
        {"determinant 2e-6", [&] { return equations(1, 0, 0, 1, 2e-6, -1); }, {0, 0, 5e5}, 1e-6},
        {"distances to a line",
         [] {
             // The direction is not normalised: with (2,0), the cross product with (3,4) is 2·4 =
             // 8, so the distance is scaled by the direction's length. A point below the line
             // still gives a positive distance.
             return Valeurs{DistancePointDroite(3, 4, 0, 0, 1, 0),
                            DistancePointDroite(3, 4, 0, 0, 2, 0),
                            DistancePointDroite(3, -4, 0, 0, 1, 0)};
         },
         {4, 8, 4},
         0},
        {"reflection in y = 1",
         [&] { return paire(SymetriqueEquation, 0, 1, -1, 3, 4); },
         {3, -2},
         0},
        {"projection on y = 1", [&] { return paire(ProjeteEquation, 0, 1, -1, 3, 4); }, {3, 1}, 0},
        {"reflection in y = x",
         [&] { return paire(SymetriquePointDroite, 1, 1, h, h, 3, 0); },
         {0, 3},
         1e-12},
        {"projection on y = x",
         [&] { return paire(ProjetePointDroite, 1, 1, h, h, 3, 0); },
         {1.5, 1.5},
         1e-12},
        {"x = 0 meets the unit circle, sens +1",
         [&] { return equationCercle(1, 0, 0, 1, 1); },
         {0, 0, 1},
         0},
        {"x = 0 meets the unit circle, sens -1",
         [&] { return equationCercle(1, 0, 0, 1, -1); },
         {0, 0, -1},
         0},
        {"d = 0 touches either way",
         [&] {
             return Valeurs{equationCercle(0, 1, -1, 1, 1)[2], equationCercle(0, 1, -1, 1, -1)[2]};
         },
         {1, 1},
         0},
        {"a line run leftwards",
         [&] { return droiteCercle(5, 1, -1, 0, 1); },
         {0, -std::sqrt(3.0), 1},
         1e-15},
        {"a line missing the circle",
         [&] { return droiteCercle(0, 5, 1, 0, 1); },
         {1, 777, 777},
         0},
    };
    // Each case is traced by name. The loop stops at the first fatal failure so that later cases
    // do not pile up noise.
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        test::ExpectValues(c.calcule(), c.attendu, c.tolerance);
        if (HasFatalFailure())
            return;
    }
}

} // namespace
} // namespace kormila
