#include "mostrel/geometry.h"

#include <gtest/gtest.h>

namespace mostrel {
namespace {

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

TEST(Geometry, InterpolateTruncatesTowardZero) {
    EXPECT_EQ(Interpolate(0, 5, 10, 0, 100), 50);
    EXPECT_EQ(Interpolate(0, 1, 3, 0, 10), 3);
    EXPECT_EQ(Interpolate(0, 1, 3, 0, -10), -3);
    EXPECT_EQ(Interpolate(10, 0, 0, 5, 5), 5);
    // A product past 32 bits wraps and the sum is cut to 16 bits.
    EXPECT_EQ(Interpolate(-32768, 1, -32767, -32768, 32767), -1);
}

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
    std::int32_t p = 30000, q = 40000;
    HalveToFit(p, q);
    EXPECT_EQ(p, 15000);
    EXPECT_EQ(q, 20000);
}

TEST(Geometry, LineIntersectCountsSmallDeterminantsAsParallel) {
    // det = a*d - b*c
    EXPECT_EQ(LineIntersect(600, 0, 0, 1, 6000, 5), kNoPoint);
    EXPECT_EQ(LineIntersect(-600, 0, 0, 1, 6000, 5), kNoPoint);
    EXPECT_EQ(LineIntersect(601, 0, 0, 1, 6010, 5), (Point{10, 5}));
    EXPECT_EQ(LineIntersect(0, 601, 1, 0, 6010, -7), (Point{-7, 10}));
}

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
    EXPECT_EQ(JustifyPoint({0, 0}, {-3, 0}, 1), (Point{1, 0})) << "halving truncates toward zero";
    EXPECT_EQ(JustifyPoint({100, 50}, {15, 7}, 15), (Point{100, 50}));
    EXPECT_EQ(CircleBy3Points({20, 40}, {30, 30}, {20, 20}, kCircleShape), (Point{20, 30}));
    EXPECT_EQ(LineIntersect(1, 0, 0, 1, 5, 7), kNoPoint) << "a determinant of 1 counts as parallel";
}

} // namespace
} // namespace mostrel
