/*
 * Checks the rectangle helpers on inclusive integer coordinates, where x1..x2 and y1..y2 both
 * count their end cells and a rectangle is empty once a start passes its end. The subtraction
 * cases fix the order in which RectSubtract yields its pieces, and a point grid checks that the
 * pieces cover what is left of a. The other cases pin intersection, union, offsets, emptiness and
 * equality, including the coordinates that an empty result keeps.
 */
#include "mostrel/rect.h"

#include <gtest/gtest.h>

#include <vector>

namespace mostrel {
namespace {

// For b={3,3,5,5} inside {0,0,9,9}, the pieces are a top band over rows 0..2, a left piece over x
// 0..2 and a right piece over x 6..9, both on b's rows 3..5, and then a bottom band over rows
// 6..9.
TEST(Rect, SubtractionGivesTopLeftRightBottom) {
    struct Case {
        Rect a, b;
        std::vector<Rect> pieces;
    };
    // In the last row b starts left of a, so there is no left piece; the right piece starts at
    // b.x2+1=4 and keeps b's rows 2..7, between a top band ending at row 1 and a bottom band
    // starting at row 8.
    const Case cases[] = {
        {{0, 0, 9, 9}, {3, 3, 5, 5}, {{0, 0, 9, 2}, {0, 3, 2, 5}, {6, 3, 9, 5}, {0, 6, 9, 9}}},
        {{0, 0, 9, 9}, {-1, -1, 10, 10}, {}},
        {{0, 0, 9, 9}, {20, 20, 30, 30}, {{0, 0, 9, 9}}},
        {{0, 0, 9, 9}, {5, 5, 4, 4}, {{0, 0, 9, 9}}}, // empty b
        {{0, 0, 9, 9}, {0, 5, 9, 20}, {{0, 0, 9, 4}}},
        {{0, 0, 9, 9}, {5, -5, 20, 20}, {{0, 0, 4, 9}}},
        {{0, 0, 9, 9}, {-5, 2, 3, 7}, {{0, 0, 9, 1}, {4, 2, 9, 7}, {0, 8, 9, 9}}},
    };
    // The pieces are copied into a vector so the whole sequence, order included, is compared at
    // once; the message prints b so a failing row can be told apart.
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
    // Rect{} is all zeros, which spans the single cell (0,0), so it is not empty.
    EXPECT_FALSE(Rect{}.empty());
    Rect r = a;
    // RectOffset adds the point, so {0,0,9,9} becomes {3,-2,12,7}; RectOffsetBack takes away only
    // the x1,y1 corner of the rectangle it gets, so the 100s play no part.
    RectOffset(r, {3, -2});
    EXPECT_EQ(r, (Rect{3, -2, 12, 7}));
    RectOffsetBack(r, Rect{3, -2, 100, 100});
    EXPECT_TRUE(RectEqual(r, a));
}

// Results whose coordinates the tests above leave open.
TEST(Rect, CoordinatesOfEmptyResults) {
    // Intersection takes the larger starts and the smaller ends, so {0,0,4,4} and {6,6,9,9} give
    // {6,6,4,4}; union takes the smaller starts and the larger ends even of the empty {6,6,5,5}.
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

// Every kind of overlap: the pieces come top, left, right, bottom and, with
// the part inside b, cover a once.
TEST(Rect, SubtractionPiecesTileTheRest) {
    const struct {
        Rect a, b;
        std::vector<Rect> pieces;
    } cases[] = {
        {{0, 0, 9, 9}, {-5, -5, 20, 3}, {{0, 4, 9, 9}}},              // bottom band only
        {{0, 0, 9, 9}, {-1, -1, 6, 20}, {{7, 0, 9, 9}}},              // right piece only
        {{0, 0, 9, 9}, {-5, 3, 20, 5}, {{0, 0, 9, 2}, {0, 6, 9, 9}}}, // band across
        {{0, 0, 9, 9}, {3, -5, 5, 20}, {{0, 0, 2, 9}, {6, 0, 9, 9}}}, // band down
        {{0, 0, 9, 9}, {5, 5, 15, 15}, {{0, 0, 9, 4}, {0, 5, 4, 9}}}, // corner
        {{0, 0, 9, 9}, {9, 9, 20, 20}, {{0, 0, 9, 8}, {0, 9, 8, 9}}}, // one shared cell
        {{0, 0, 9, 9}, {-3, 4, 2, 6}, {{0, 0, 9, 3}, {3, 4, 9, 6}, {0, 7, 9, 9}}},
        {{0, 0, 9, 9}, {0, 0, 9, 9}, {}},
        {{5, 5, 4, 4}, {0, 0, 9, 9}, {}}, // an empty a leaves nothing
    };
    for (const auto& c : cases) {
        RectPieces got = RectSubtract(c.a, c.b);
        EXPECT_EQ(std::vector<Rect>(got.begin(), got.end()), c.pieces)
            << c.b.x1 << "," << c.b.y1 << "," << c.b.x2 << "," << c.b.y2;
        // The grid reaches one cell past a on every side. A cell in a or b must be counted exactly
        // once by b and the pieces together, and any other cell not at all, which rules out
        // overlaps, gaps and pieces outside a.
        for (int y = -1; y <= 10; ++y)
            for (int x = -1; x <= 10; ++x) {
                const Point p{std::int16_t(x), std::int16_t(y)};
                // RectContains gives 0 or 1, so adding it up counts how many rectangles hold p.
                int covered = RectContains(c.b, p);
                for (const Rect& piece : got)
                    covered += RectContains(piece, p);
                EXPECT_EQ(covered, RectContains(c.a, p) || RectContains(c.b, p) ? 1 : 0)
                    << x << "," << y;
            }
    }
}

TEST(Rect, EmptinessAndEqualityCompareEveryCoordinate) {
    EXPECT_TRUE((Rect{5, 0, 4, 0}).empty());
    EXPECT_TRUE((Rect{0, 5, 0, 4}).empty());
    // A start equal to its end is one cell, so only a start past its end makes a rectangle empty;
    // for the same reason, touching corners intersect in the cell (5,5).
    EXPECT_FALSE((Rect{-3, -3, -3, -3}).empty());
    EXPECT_EQ(RectIntersect({0, 0, 5, 5}, {5, 5, 9, 9}), (Rect{5, 5, 5, 5})) << "touching corners";
    const Rect r{1, 2, 3, 4};
    EXPECT_FALSE(RectEqual(r, {0, 2, 3, 4}));
    EXPECT_FALSE(RectEqual(r, {1, 0, 3, 4}));
    EXPECT_FALSE(RectEqual(r, {1, 2, 0, 4}));
    EXPECT_FALSE(RectEqual(r, {1, 2, 3, 0}));
    // RectEqual compares the four coordinates and nothing more, so two empty rectangles with
    // different coordinates are unequal.
    EXPECT_FALSE(RectEqual({5, 0, 4, 0}, {9, 9, 1, 1})) << "empty rectangles are not alike";
}

} // namespace
} // namespace mostrel
