/*
 * Exercises the integer geometry routines at their edges: a floor square root over the whole
 * 32-bit range, interpolation that truncates and cuts its result to 16 bits, halving a vector
 * until it fits and scaling it to length 100, line intersection that rejects small determinants,
 * centres of circles and ellipses through three points, a quadratic-form metric, a turn test and
 * corner justification. Each case names the exact expected value, so the tests pin down rounding
 * direction, wrapping and sign rather than approximate geometry. Table-driven cases stream their
 * inputs on failure.
 */
#include "mostrel/geometry.h"

#include <gtest/gtest.h>

namespace mostrel {
namespace {

// 65535 squared is 4,294,836,225, so one less floors to 65534, and the 32-bit maximum still floors
// to 65535 because 65536 squared no longer fits in 32 bits.
TEST(Geometry, ISqrtIsTheFloorOfTheRoot) {
    const std::pair<std::uint32_t, std::uint16_t> cases[] = {{0, 0},
                                                             {1, 1},
                                                             {15, 3},
                                                             {16, 4},
                                                             {17, 4},
                                                             {65535, 255},
                                                             {65536, 256},
                                                             {4294836224u, 65534},
                                                             {4294836225u, 65535},
                                                             {4294967295u, 65535}};
    for (auto [v, root] : cases)
        EXPECT_EQ(ISqrt(v), root) << v;
}

// The expected values fit d + (b - a) * (e - d) / (c - a) with the quotient truncated toward zero:
// 1 * 10 / 3 gives 3 and 1 * -10 / 3 gives -3, and with b equal to a the result is d. In the
// 16-bit case the product 32,769 * 65,535 is 80007FFFh, and adding -32768 leaves low 16 bits
// FFFFh, which is -1.
TEST(Geometry, InterpolateTruncatesTowardZero) {
    EXPECT_EQ(Interpolate(0, 5, 10, 0, 100), 50);
    EXPECT_EQ(Interpolate(0, 1, 3, 0, 10), 3);
    EXPECT_EQ(Interpolate(0, 1, 3, 0, -10), -3);
    EXPECT_EQ(Interpolate(10, 0, 0, 5, 5), 5);
    // A product past 32 bits wraps and the sum is cut to 16 bits.
    EXPECT_EQ(Interpolate(-32768, 1, -32767, -32768, 32767), -1);
}

// The expected values fit halving as HalveToFit does, then scaling each component by 100 over the
// floor root of p*p + q*q with truncation: (3, 4) has length 5 and gives (60, 80), and (-70000, 1)
// halves until its 1 shifts away, giving (-100, 0). A zero vector stays zero.
TEST(Geometry, NormalizeToLengthHundred) {
    struct Case {
        std::int32_t p, q, want_p, want_q;
    };
    const Case cases[] = {{3, 4, 60, 80}, {30000, 40000, 60, 80}, {-3, 4, -60, 80},
                          {0, 0, 0, 0},   {1, 0, 100, 0},         {-70000, 1, -100, 0}};
    for (const auto& c : cases) {
        std::int32_t p = c.p, q = c.q;
        NormalizeVector(p, q);
        EXPECT_EQ(p, c.want_p) << c.p << "," << c.q;
        EXPECT_EQ(q, c.want_q) << c.p << "," << c.q;
    }
    // 40,000 is above the limit, so both halve once, and 20,000 then fits.
    std::int32_t p = 30000, q = 40000;
    HalveToFit(p, q);
    EXPECT_EQ(p, 15000);
    EXPECT_EQ(q, 20000);
}

// The cases solve a*x + b*y = e and c*x + d*y = f: a determinant of magnitude 600 or less gives
// kNoPoint, while 601 of either sign is solved, so 601*x = 6010 gives x = 10 with y taken from f.
TEST(Geometry, LineIntersectCountsSmallDeterminantsAsParallel) {
    // det = a*d - b*c
    EXPECT_EQ(LineIntersect(600, 0, 0, 1, 6000, 5), kNoPoint);
    EXPECT_EQ(LineIntersect(-600, 0, 0, 1, 6000, 5), kNoPoint);
    EXPECT_EQ(LineIntersect(601, 0, 0, 1, 6010, 5), (Point{10, 5}));
    EXPECT_EQ(LineIntersect(0, 601, 1, 0, 6010, -7), (Point{-7, 10}));
}

// Repeated points and collinear points both give kNoPoint. Shape{25, 0, 100} weighs y four times
// x, and (-40, 0), (0, 20) and (40, 0) are all 1600 from the origin under x*x + 4*y*y.
TEST(Geometry, CircleThroughThreePoints) {
    struct Case {
        Point p1, p2, p3;
        Shape shape;
        Point centre;
    };
    const Case cases[] = {
        {{0, 10}, {10, 0}, {0, -10}, kCircleShape, {0, 0}},
        {{100, 150}, {150, 100}, {100, 50}, kCircleShape, {100, 100}},
        {{0, 10}, {0, 10}, {0, -10}, kCircleShape, kNoPoint},
        {{0, 0}, {10, 0}, {20, 0}, kCircleShape, kNoPoint}, // collinear
        // An ellipse twice as wide as high: x^2 + 4y^2.
        {{-40, 0}, {0, 20}, {40, 0}, Shape{25, 0, 100}, {0, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CircleBy3Points(c.p1, c.p2, c.p3, c.shape), c.centre) << c.p1.x << "," << c.p1.y;
}

// EllipseMetric fits a*dx*dx + b*dx*dy + c*dy*dy over the shape's three terms, and kCircleShape
// acts as 50 on each square: 50 * (9 + 16) = 1250. CrossPositive gives 1 when the cross product of
// b - a and c - a is positive, and 0 for the reverse turn or collinear points. In JustifyPoint,
// code 1 subtracts half the width (15 / 2 = 7) from x and 2 subtracts width - 1 (14), while 3
// shifts nothing; codes 4, 8 and 12 do the same for y, so 5 gives (93, 47).
TEST(Geometry, MetricCrossAndJustify) {
    EXPECT_EQ(EllipseMetric({3, 4}, {0, 0}, kCircleShape), 1250);
    EXPECT_EQ(EllipseMetric({1, 2}, {0, 0}, Shape{1, 3, 5}), 1 + 6 + 20);
    EXPECT_EQ(CrossPositive({0, 0}, {1, 0}, {0, 1}), 1);
    EXPECT_EQ(CrossPositive({0, 0}, {0, 1}, {1, 0}), 0);
    EXPECT_EQ(CrossPositive({0, 0}, {1, 1}, {2, 2}), 0);
    const std::pair<int, Point> cases[] = {
        {0, {100, 50}}, {5, {93, 47}}, {10, {86, 44}}, {3, {100, 50}}, {6, {86, 47}}};
    for (auto [code, corner] : cases)
        EXPECT_EQ(JustifyPoint({100, 50}, {15, 7}, code), corner) << code;
}

// Rounding and sign at the edges of the routines.
TEST(Geometry, TruncationAndSignAtTheEdges) {
    // 50,000 needs two halvings to reach 12,500; q shifts with it, 10 to 5 to 2.
    std::int32_t p = -50000, q = 10;
    HalveToFit(p, q);
    EXPECT_EQ(p, -12500);
    EXPECT_EQ(q, 2);
    p = 20000, q = -20000;
    HalveToFit(p, q);
    EXPECT_EQ(p, 20000) << "not above the limit: unchanged";
    p = -1, q = 1;
    NormalizeVector(p, q);
    EXPECT_EQ(p, -100) << "the root of 2 is taken as 1";
    EXPECT_EQ(q, 100);
    EXPECT_EQ(Interpolate(0, 2, 1, 0, 30000), -5536) << "cut to 16 bits";
    // The width -3 halves to -1, and subtracting it moves x right to 1.
    EXPECT_EQ(JustifyPoint({0, 0}, {-3, 0}, 1), (Point{1, 0})) << "halving truncates toward zero";
    EXPECT_EQ(JustifyPoint({100, 50}, {15, 7}, 15), (Point{100, 50}));
    EXPECT_EQ(CircleBy3Points({20, 40}, {30, 30}, {20, 20}, kCircleShape), (Point{20, 30}));
    EXPECT_EQ(LineIntersect(1, 0, 0, 1, 5, 7), kNoPoint) << "a determinant of 1 counts as parallel";
}

// Signs, bounds and widths that each routine must get right.
TEST(Geometry, SignsBoundsAndWidths) {
    // 2^30 has the exact root 32768; 2^31 floors to 46340 because 46341 squared is 2,147,488,281,
    // just above it.
    EXPECT_EQ(ISqrt(1073741824u), 32768);
    EXPECT_EQ(ISqrt(2147483648u), 46340) << "an unsigned argument";
    EXPECT_EQ(ISqrt(24), 4);
    EXPECT_EQ(ISqrt(25), 5);

    EXPECT_EQ(EllipseMetric({0, 0}, {3, 4}, kCircleShape), 1250);
    EXPECT_EQ(EllipseMetric({2, -1}, {0, 0}, Shape{1, 2, 3}), 4 - 4 + 3);
    // A dx of 2000 squares to 4,000,000, and 50 times that is 200,000,000, within 32 bits.
    EXPECT_EQ(EllipseMetric({1000, 0}, {-1000, 0}, kCircleShape), 200000000);

    struct Line {
        std::int16_t a, b, c, d, e, value;
    };
    const Line lines[] = {
        {0, -1, 3, 0, 10, -3},        {10, 5, 0, 100, 0, 50},
        {0, 0, 10, 7, 99, 7},         {0, 10, 10, 7, 99, 99},
        {0, 20, 10, 0, 100, 200},     {0, 1000, 2000, 0, 30000, 15000},
        {0, 10, 1, 0, 10000, -31072}, {0, 1, 2, -32768, 32767, -1},
    };
    for (auto l : lines)
        EXPECT_EQ(Interpolate(l.a, l.b, l.c, l.d, l.e), l.value)
            << l.a << " " << l.b << " " << l.c << " " << l.d << " " << l.e;

    // The expected pairs fit shifting both right by one while the larger magnitude is above
    // 20,000. The shift floors, so -20,001 becomes -10,001 and -1 stays -1; 2,000,000,000 needs 17
    // shifts to reach 15,258, taking -7 to -1.
    struct Pair {
        std::int32_t p, q, want_p, want_q;
    };
    // The absolute values are taken once and halved with the shifts.
    const Pair halved[] = {{20001, 0, 10000, 0},   {-20001, 5, -10001, 2},
                           {-1, 40000, -1, 20000}, {100000, 3, 12500, 0},
                           {-40001, 0, -20001, 0}, {2000000000, -7, 15258, -1}};
    for (auto c : halved) {
        std::int32_t p = c.p, q = c.q;
        HalveToFit(p, q);
        EXPECT_EQ(p, c.want_p) << c.p << "," << c.q;
        EXPECT_EQ(q, c.want_q) << c.p << "," << c.q;
    }
    // (2, 3) has floor root of 13 equal to 3, so 200 / 3 gives 66 and 300 / 3 gives 100; 20,000 on
    // both axes has root 28,284, giving 70.
    const Pair normal[] = {{2, 3, 66, 100}, {-2, 3, -66, 100}, {20000, 20000, 70, 70}};
    for (auto c : normal) {
        std::int32_t p = c.p, q = c.q;
        NormalizeVector(p, q);
        EXPECT_EQ(p, c.want_p) << c.p << "," << c.q;
        EXPECT_EQ(q, c.want_q) << c.p << "," << c.q;
    }

    EXPECT_EQ(LineIntersect(-601, 0, 0, 1, 1202, 5), (Point{-2, 5}));
    EXPECT_EQ(LineIntersect(0, 0, 0, 0, 1, 1), kNoPoint);
    EXPECT_EQ(LineIntersect(30, 20, 20, 30, 1, 1), kNoPoint) << "det 500";
    // 1500 * 1000 over the determinant 1,000,000 is 1.5, truncated to 1, and -1.5 becomes -1.
    EXPECT_EQ(LineIntersect(1000, 0, 0, 1000, 1500, -1500), (Point{1, -1}));
    EXPECT_EQ(LineIntersect(0, 100, 100, 0, 300, 700), (Point{7, 3}));

    EXPECT_EQ(CrossPositive({5, 5}, {6, 5}, {5, 6}), 1);
    EXPECT_EQ(CrossPositive({0, 0}, {0, 0}, {2, 2}), 0);
    // The widest cases keep the product under 2^31: 40,000 * 40,000 is 1.6e9.
    EXPECT_EQ(CrossPositive({0, 0}, {30000, 0}, {0, 30000}), 1);
    EXPECT_EQ(CrossPositive({-20000, -20000}, {20000, -20000}, {-20000, 20000}), 1);
    EXPECT_EQ(CrossPositive({0, 0}, {300, 0}, {0, 300}), 1) << "1, not the product";

    // Bit 16 of code 21 changes nothing, and 12 sets both y bits, which shift nothing as 3 does
    // for x.
    const std::pair<int, Point> codes[] = {{1, {93, 50}},  {2, {86, 50}}, {4, {100, 47}},
                                           {8, {100, 44}}, {9, {93, 44}}, {12, {100, 50}},
                                           {21, {93, 47}}};
    for (auto [code, corner] : codes)
        EXPECT_EQ(JustifyPoint({100, 50}, {15, 7}, code), corner) << code;
    // A zero size makes width - 1 equal -1, so code 10 moves each coordinate up by one; with size
    // (-3, -5) the halves truncate to -1 and -2, which code 5 adds back.
    EXPECT_EQ(JustifyPoint({100, 50}, {0, 0}, 10), (Point{101, 51}));
    EXPECT_EQ(JustifyPoint({100, 50}, {-3, -5}, 5), (Point{101, 52}));
}

TEST(Geometry, CentresUnderEveryShape) {
    struct Case {
        Point p1, p2, p3;
        Shape shape;
        Point centre;
    };
    // The last case's exact centre is x = 19,501.25, truncated to 19,501, while its midpoint sums
    // reach 40,000.
    const Case cases[] = {
        {{110, 50}, {10, 150}, {-90, 50}, kCircleShape, {10, 50}},
        {{50, 20}, {30, 30}, {10, 20}, Shape{1, 0, 4}, {30, 20}},
        {{100, 110}, {110, 100}, {100, 90}, Shape{50, 1, 50}, {100, 100}},
        {{-3, 0}, {0, 3}, {3, 0}, kCircleShape, {0, 0}}, // midpoints truncate toward zero
        {{5, 5}, {9, 0}, {5, 5}, kCircleShape, kNoPoint},
        {{0, 0}, {9, 0}, {9, 0}, kCircleShape, kNoPoint},
        {{0, 0}, {100, 0}, {200, 5}, kCircleShape, kNoPoint}, // nearly in a line
        // Sums past 16 bits do not wrap the midpoints.
        {{20000, 0}, {20000, 100}, {19000, 50}, kCircleShape, {19501, 50}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CircleBy3Points(c.p1, c.p2, c.p3, c.shape), c.centre)
            << c.p1.x << "," << c.p1.y << " " << c.p2.x << "," << c.p2.y;
}

} // namespace
} // namespace mostrel
