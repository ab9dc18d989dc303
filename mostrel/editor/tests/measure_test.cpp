// Boxes, distances and rectangle tests measured by drawing into plotters,
// and the plane functions under them.
#include <gtest/gtest.h>

#include <memory>

#include "call_log.h"
#include "editor_fixture.h"

namespace mostrel::editor::testing {
namespace {

constexpr Rect kNothing{32767, 32767, -32767, -32767};

TEST(Measure, BoxesOfEachOperation) {
    CallLog port;
    port.text_size = {15, 15};
    port.pen_size = {2, 3};
    struct Row {
        const char* what;
        Prim* item;
        Rect want;
    } rows[] = {
        {"line", Make(kLine, {{0, 0}, {10, 5}}), {0, 0, 10, 5}},
        {"whole circle: its four extremes", Make(kCircle, {{0, 0}, {10, 0}}), {-10, -10, 10, 10}},
        {"ellipse twice as wide as high", Make(kCircle, {{0, 0}, {20, 0}}), {-20, -10, 20, 10}},
        {"point: its pen", Make(kPoint, {{5, 5}}), {3, 2, 7, 8}},
        {"string anchored at its corner", Make(kString, {{100, 50}}), {100, 50, 114, 64}},
        {"string centred both ways", Make(kString, {{100, 50}}), {93, 43, 107, 57}},
        {"text", Make(kText, {{100, 50}}), {100, 50, 114, 64}},
        {"group of nothing", PrimCreate(kBlock), kNothing},
    };
    rows[2].item->shape = {50, 0, 200};
    static_cast<StringPrim*>(rows[4].item)->justification = 0;
    static_cast<StringPrim*>(rows[5].item)->justification = 5;
    static_cast<TextPrim*>(rows[6].item)->justification = 0;
    for (Row& r : rows) {
        std::unique_ptr<Prim> owned(r.item);
        EXPECT_EQ(PrimBoundingRect(*r.item, &port), r.want) << r.what;
    }
    // An arc inside one quadrant: the box of its ends.
    BoxPlotter quarter(nullptr);
    quarter.Conic({0, 0}, 50, 0, 50, 5000, {7, 7}, {10, 0});
    EXPECT_EQ(quarter.box(), (Rect{7, 0, 10, 7}));
}

TEST(Measure, DistancesToItems) {
    CallLog port;
    port.pen_size = {2, 2};
    struct Row {
        const char* what;
        Prim* item;
        Point target;
        int want;
    } rows[] = {
        {"beside a slanted segment", Make(kLine, {{0, 0}, {10, 10}}), {3, 7}, 4},
        {"the nearer of two segments", Make(kPLine, {{0, 0}, {50, 0}, {100, 0}}), {20, 3}, 3},
        {"outside a point's pen", Make(kPoint, {{0, 0}}), {5, 1}, 3},
        {"outside a circle", Make(kCircle, {{0, 0}, {10, 0}}), {0, 20}, 10},
        {"on a circle", Make(kCircle, {{0, 0}, {10, 0}}), {0, 10}, 0},
        // The arc from (10, 0) over the top to (-10, 0); the target lies below its chord.
        {"beyond an arc's chord", Make(kArc, {{10, 0}, {0, -10}, {-10, 0}}), {8, 5}, 7},
        {"a group of nothing", PrimCreate(kBlock), {0, 0}, 32767},
    };
    static_cast<PLinePrim*>(rows[1].item)->midpoints = 0;
    for (Row& r : rows) {
        std::unique_ptr<Prim> owned(r.item);
        EXPECT_EQ(HitDistance(*r.item, r.target, &port), r.want) << r.what;
    }
}

TEST(Measure, RectangleTests) {
    CallLog port;
    port.text_size = {15, 15};
    struct Row {
        const char* what;
        Prim* item;
        Rect rect;
        int want;
    } rows[] = {
        {"segment through, both ends outside", Make(kLine, {{-10, 5}, {20, 5}}), {0, 0, 10, 10}, 1},
        {"segment passing by", Make(kLine, {{-10, 20}, {20, 20}}), {0, 0, 10, 10}, 0},
        {"segment with one end inside", Make(kLine, {{5, 5}, {50, 50}}), {0, 0, 10, 10}, 1},
        {"segment crossing a corner", Make(kLine, {{-5, 5}, {5, -5}}), {0, 0, 10, 10}, 1},
        {"circle around the rectangle", Make(kCircle, {{0, 0}, {100, 0}}), {-5, -5, 5, 5}, 0},
        {"circle inside the rectangle", Make(kCircle, {{0, 0}, {10, 0}}), {-20, -20, 20, 20}, 1},
        {"circle cut by the left edge", Make(kCircle, {{0, 0}, {10, 0}}), {5, -20, 50, 20}, 1},
        {"circle cut by the top edge", Make(kCircle, {{0, 0}, {10, 0}}), {-20, 5, 20, 50}, 1},
        {"circle beside the rectangle", Make(kCircle, {{0, 0}, {10, 0}}), {12, -20, 50, 20}, 0},
        // The upper half arc does not reach the rectangle below the centre.
        {"arc on the far side", Make(kArc, {{10, 0}, {0, -10}, {-10, 0}}), {-3, 5, 3, 20}, 0},
        {"string's box meeting it", Make(kString, {{0, 0}}), {10, 10, 30, 30}, 1},
        {"string's box beside it", Make(kString, {{0, 0}}), {20, 20, 30, 30}, 0},
    };
    for (Row& r : rows) {
        std::unique_ptr<Prim> owned(r.item);
        if (r.item->type == kJustString)
            static_cast<StringPrim*>(r.item)->justification = 0;
        EXPECT_EQ(RectTest(*r.item, r.rect, &port), r.want) << r.what;
    }
}

TEST(Measure, PlaneFunctions) {
    Quadrants q;
    ASSERT_TRUE(ArcQuadrants({0, 0}, {50, 0, 200}, 20000, {0, 0}, {0, 0}, q));
    EXPECT_EQ(q.point[0], (Point{-20, 0}));
    EXPECT_EQ(q.point[1], (Point{0, -10}));
    EXPECT_EQ(q.point[2], (Point{20, 0}));
    EXPECT_EQ(q.point[3], (Point{0, 10}));
    for (bool on : q.on_arc)
        EXPECT_TRUE(on);
    // From (10, 0) to (0, 10): every extreme lies on the left of the chord or on it.
    ASSERT_TRUE(ArcQuadrants({0, 0}, {50, 0, 50}, 5000, {10, 0}, {0, 10}, q));
    for (bool on : q.on_arc)
        EXPECT_TRUE(on);
    // The other way round only the two ends are on the arc.
    ASSERT_TRUE(ArcQuadrants({0, 0}, {50, 0, 50}, 5000, {0, 10}, {10, 0}, q));
    EXPECT_EQ(int(q.on_arc[0]) + q.on_arc[1] + q.on_arc[2] + q.on_arc[3], 2);
    EXPECT_FALSE(ArcQuadrants({0, 0}, {50, 0, 0}, 5000, {0, 0}, {0, 0}, q));

    EXPECT_EQ(DistSquared({1, 2}, {4, 6}), 25);
    EXPECT_EQ(Manhattan({1, 2}, {4, 6}), 7);
    std::int32_t radius = -1;
    EXPECT_EQ(Incircle({0, 0}, {400, 0}, {0, 300}, radius), (Point{100, 100}));
    EXPECT_EQ(radius, 100);
    radius = -1;
    EXPECT_EQ(Incircle({0, 0}, {0, 0}, {0, 300}, radius), kNoPoint);
    EXPECT_EQ(radius, -1);
}

} // namespace
} // namespace mostrel::editor::testing
