#include "mostrel/rect.h"

#include <gtest/gtest.h>

#include <vector>

namespace mostrel {
namespace {

TEST(Rect, SubtractionGivesTopLeftRightBottom) {
    struct Case {
        Rect a, b;
        std::vector<Rect> pieces;
    };
    const Case cases[] = {
        {{0, 0, 9, 9}, {3, 3, 5, 5}, {{0, 0, 9, 2}, {0, 3, 2, 5}, {6, 3, 9, 5}, {0, 6, 9, 9}}},
        {{0, 0, 9, 9}, {-1, -1, 10, 10}, {}},
        {{0, 0, 9, 9}, {20, 20, 30, 30}, {{0, 0, 9, 9}}},
        {{0, 0, 9, 9}, {5, 5, 4, 4}, {{0, 0, 9, 9}}}, // empty b
        {{0, 0, 9, 9}, {0, 5, 9, 20}, {{0, 0, 9, 4}}},
        {{0, 0, 9, 9}, {5, -5, 20, 20}, {{0, 0, 4, 9}}},
        {{0, 0, 9, 9}, {-5, 2, 3, 7}, {{0, 0, 9, 1}, {4, 2, 9, 7}, {0, 8, 9, 9}}},
    };
    for (const auto& c : cases) {
        RectPieces got = RectSubtract(c.a, c.b);
        EXPECT_EQ(std::vector<Rect>(got.begin(), got.end()), c.pieces)
            << c.b.x1 << "," << c.b.y1 << "," << c.b.x2 << "," << c.b.y2;
    }
}

TEST(Rect, IntersectionUnionAndOffsets) {
    Rect a{0, 0, 9, 9}, b{5, -3, 20, 4};
    EXPECT_EQ(RectIntersect(a, b), (Rect{5, 0, 9, 4}));
    EXPECT_TRUE(RectIntersect(a, Rect{10, 10, 12, 12}).empty());
    EXPECT_EQ(RectUnion(a, b), (Rect{0, -3, 20, 9}));
    EXPECT_FALSE(Rect{}.empty());
    Rect r = a;
    RectOffset(r, {3, -2});
    EXPECT_EQ(r, (Rect{3, -2, 12, 7}));
    RectOffsetBack(r, Rect{3, -2, 100, 100});
    EXPECT_TRUE(RectEqual(r, a));
}

// Results whose coordinates the tests above leave open.
TEST(Rect, CoordinatesOfEmptyResults) {
    const struct {
        const char* what;
        Rect got, expected;
    } cases[] = {
        {"disjoint rectangles intersect in the crossed coordinates",
         RectIntersect(Rect{0, 0, 4, 4}, Rect{6, 6, 9, 9}), Rect{6, 6, 4, 4}},
        {"an empty operand of a union counts by its coordinates",
         RectUnion(Rect{0, 0, 4, 4}, Rect{6, 6, 5, 5}), Rect{0, 0, 5, 5}},
        {"subtracting a band on the left leaves the right piece",
         *RectSubtract(Rect{0, 0, 9, 9}, Rect{0, 0, 4, 9}).begin(), Rect{5, 0, 9, 9}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.got, c.expected) << c.what;
}

} // namespace
} // namespace mostrel
