/*
 * Tests for the editor's geometry: how primitives are built, drawn, measured and hit-tested, how
 * transformations are built from user-dragged points, and how exact fillings are computed. Most
 * cases create primitives through the fixture's Make, draw them into a RecordingPlotter, and
 * compare the recorded call strings or the resulting coordinates. The transformation tests follow
 * one fixed order. A builder fills a Transformation from a centre and two points and returns 1 for
 * accepted or 0 for refused. The prim then calls Remember, and Transform or PrimTransform maps the
 * remembered points. Table-driven tests put each case's label into the failure message, either by
 * streaming it or through SCOPED_TRACE.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editor/interactive_transform.h"
#include "editor/transform.h"
#include "editor_fixture.h"

namespace mostrel::editor {
namespace {

using testing::Make;
using testing::RecordingPlotter;

// A quadrat entered by two points is replaced on Finish by a closed polyline of eight points, and
// its bounding box runs 5 units above and below the first side.
TEST(EntryShapes, SquareAndRectangleBecomeClosedPolylines) {
    std::unique_ptr<Prim> square(Make(kQuadrat, {{0, 0}, {10, 0}}));
    // Finish may return a different prim than the one it is called on, so ownership is released
    // first and the returned prim is owned afresh on the next line.
    Prim* kept = square.release()->Finish();
    std::unique_ptr<Prim> owned(kept);
    ASSERT_EQ(kept->type, kCPLine);
    std::vector<Point> want = {{0, 0}, {2, 2}, {5, 5}, {7, 2}, {10, 0}, {7, -2}, {5, -5}, {2, -2}};
    std::vector<Point> got;
    for (ControlPoint* p = kept->head; p; p = p->next)
        got.push_back(p->pos());
    EXPECT_EQ(got, want);
    EXPECT_EQ(PrimBoundingRect(*kept, nullptr), (Rect{0, -5, 10, 5}));

    // The third point equals the second, so the rectangle has no height and every rebuilt polyline
    // point must lie on y = 0.
    auto* rect = Make<RectanglePrim>(kRectangle, {{0, 0}, {20, 0}, {20, 0}});
    rect->Rebuild();
    for (ControlPoint* p = rect->poly->head; p; p = p->next)
        EXPECT_EQ(p->y, 0); // collapsed onto P1P2
    delete rect;
}

// The four control points lie on the line x = y, so every drawn step must also have x == y.
TEST(Bezier, CollinearPointsGiveAStraightRunEndingAtTheLastPoint) {
    std::unique_ptr<Prim> b(Make(kBezier, {{0, 0}, {30, 30}, {60, 60}, {90, 90}}));
    // Setting steps to 7 checks that Draw replaces the step count: after drawing it is 50 and
    // exactly 50 LineTo calls are made.
    b->steps = 7;
    RecordingPlotter rec;
    b->Draw(rec, 0);
    EXPECT_EQ(b->steps, 50);
    EXPECT_EQ(rec.Count("LineTo"), 50);
    // The last segment must end exactly on the final control point (90,90), with no rounding short
    // of it.
    EXPECT_EQ(rec.calls.back(), "LineTo 90,90");
    for (const auto& c : rec.calls)
        if (c.rfind("LineTo", 0) == 0) {
            int x, y;
            ASSERT_EQ(std::sscanf(c.c_str(), "LineTo %d,%d", &x, &y), 2);
            EXPECT_EQ(x, y);
        }
    // The box of a straight, collinear curve equals the box of its end points.
    Rect box = PrimBoundingRect(*b, nullptr);
    EXPECT_EQ(box, (Rect{0, 0, 90, 90}));
}

// A polyline read from bytes: a plain draw skips the points between corners, while an edit-mode
// draw (-2) also draws them.
TEST(Polylines, MidpointsAreSkippedUnlessEdited) {
    std::vector<std::uint8_t> bytes = {9, 6, 0, 0, 0, 0, 0, 1};
    // Each value is pushed followed by a zero byte, and a final zero byte ends the buffer.
    for (int v : {0, 0, 5, 0, 10, 0, 5, 5, 0, 10, 0, 5}) {
        bytes.push_back(std::uint8_t(v));
        bytes.push_back(0);
    }
    bytes.push_back(0);
    Prim* p;
    // ReadOne returns 0 on success and hands back a newly allocated prim, which the next line
    // takes ownership of.
    ASSERT_EQ(testing::ReadOne(bytes, p), 0);
    std::unique_ptr<Prim> owned(p);
    RecordingPlotter plain, edited;
    p->Draw(plain, 0);
    EXPECT_EQ(plain.calls,
              (std::vector<std::string>{"MoveTo 0,0", "LineTo 10,0", "LineTo 0,10", "LineTo 0,0"}));
    p->Draw(edited, -2);
    // In edit mode the second recorded call reaches the point at 5,0, which the plain draw skips.
    EXPECT_EQ(edited.calls[1], "LineTo 5,0");

    // While editing, repeated points and back-and-forth steps are not drawn.
    std::unique_ptr<CPLinePrim> loop(new CPLinePrim(5, 0));
    // The third point repeats the second, and the fifth steps back to 10,0 after 20,0; the
    // expected calls show that neither is drawn.
    Point pts[] = {{0, 0}, {10, 0}, {10, 0}, {20, 0}, {10, 0}};
    int i = 0;
    for (ControlPoint* c = loop->head; c; c = c->next, ++i) {
        c->x = pts[i].x;
        c->y = pts[i].y;
    }
    RecordingPlotter filtered;
    loop->Draw(filtered, -2);
    EXPECT_EQ(filtered.calls,
              (std::vector<std::string>{"MoveTo 0,0", "LineTo 10,0", "LineTo 20,0", "LineTo 0,0"}));
}

// A filler drawn normally opens one polygon, but drawn selected (1) it starts no polygon at all.
TEST(Fillers, SelectedOnesShowTheirOutlineOnly) {
    std::unique_ptr<Prim> f(Make(kFiller, {{0, 0}, {10, 0}, {10, 10}}));
    RecordingPlotter plain, selected;
    f->Draw(plain, 0);
    f->Draw(selected, 1);
    EXPECT_EQ(plain.Count("PolyBegin"), 1);
    EXPECT_EQ(selected.Count("PolyBegin"), 0);
}

// A circle with centre (100,100) through (120,100) has radius 20, so its box is 80..120 on both
// axes.
TEST(Ellipses, BoxesAndDegenerateCases) {
    std::unique_ptr<Prim> circle(Make(kCircle, {{100, 100}, {120, 100}}));
    EXPECT_EQ(PrimBoundingRect(*circle, nullptr), (Rect{80, 80, 120, 120}));
    // A quarter arc inside one quadrant: the box of its ends.
    BoxPlotter quarter(nullptr);
    // BoxPlotter collects the extent of whatever is plotted into it, and for this arc its box is
    // exactly the one spanned by its two end points.
    quarter.Conic({100, 100}, 50, 0, 50, 20000, {120, 100}, {100, 80});
    EXPECT_EQ(quarter.box(), (Rect{100, 80, 120, 100}));
    // Three collinear points define no circle, so the three-point circle is drawn as three line
    // segments and no Conic.
    std::unique_ptr<Prim> line3(Make(kCircle3, {{0, 0}, {5, 5}, {10, 10}}));
    RecordingPlotter rec;
    line3->Draw(rec, 0);
    EXPECT_EQ(rec.Count("LineTo"), 3);
    EXPECT_EQ(rec.Count("Conic"), 0);
    // A shape that is no ellipse measures nothing instead of dividing by zero.
    circle->shape = {0, 0, 0};
    // The empty box is inverted, with minimum 32767 and maximum -32767, so that any later union
    // with a real point replaces both ends.
    EXPECT_EQ(PrimBoundingRect(*circle, nullptr), (Rect{32767, 32767, -32767, -32767}));
}

// Distances are whole numbers, and the point at (13,4) lies beyond the segment's end at (10,0),
// not beside it.
TEST(HitDistance, SegmentsAndEmptyDrawings) {
    std::unique_ptr<Prim> line(Make(kLine, {{0, 0}, {10, 0}}));
    // Perpendicular to the middle of the segment (0,0)-(10,0), the distance is just the y offset
    // of 3.
    EXPECT_EQ(HitDistance(*line, {5, 3}, nullptr), 3);
    EXPECT_EQ(HitDistance(*line, {13, 4}, nullptr), 7);
    std::unique_ptr<Prim> point(Make(kPoint, {{5, 5}}));
    EXPECT_EQ(HitDistance(*point, {5, 5}, nullptr), 0);
    EXPECT_EQ(HitDistance(*point, {9, 7}, nullptr), 4);
    // Radius 70 about the origin: the centre is 70 from the curve, and (72,0) is 2 outside it.
    std::unique_ptr<Prim> circle(Make(kCircle, {{0, 0}, {70, 0}}));
    // The metric's root over 7: about the distance from the curve.
    EXPECT_EQ(HitDistance(*circle, {0, 0}, nullptr), 70);
    EXPECT_EQ(HitDistance(*circle, {72, 0}, nullptr), 2);
    // An angle mark of an unknown kind draws nothing.
    std::unique_ptr<Prim> mark(Make(kAngle, {{0, 0}, {10, 0}, {0, 10}}));
    // Nothing drawn gives the largest distance, 32767, and the inverted empty box.
    EXPECT_EQ(HitDistance(*mark, {0, 0}, nullptr), 32767);
    EXPECT_EQ(PrimBoundingRect(*mark, nullptr), (Rect{32767, 32767, -32767, -32767}));
}

// RectTest returns 1 when the prim meets the rectangle (10,10)-(20,20) and 0 otherwise.
TEST(RectTest, SegmentsThroughAndEllipsesAround) {
    Rect r{10, 10, 20, 20};
    std::unique_ptr<Prim> through(Make(kLine, {{0, 15}, {30, 15}}));
    // The horizontal line at y = 15 crosses the rectangle from one side to the other.
    EXPECT_EQ(RectTest(*through, r, nullptr), 1);
    std::unique_ptr<Prim> beside(Make(kLine, {{0, 0}, {30, 5}}));
    // The line rises only from y = 0 to y = 5 and stays below the rectangle's lower edge at y =
    // 10.
    EXPECT_EQ(RectTest(*beside, r, nullptr), 0);
    // A circle around the rectangle touches none of its edges.
    std::unique_ptr<Prim> around(Make(kCircle, {{15, 15}, {60, 15}}));
    // Radius 45 about (15,15) keeps the whole curve outside the rectangle.
    EXPECT_EQ(RectTest(*around, r, nullptr), 0);
    std::unique_ptr<Prim> crossing(Make(kCircle, {{15, 15}, {22, 15}}));
    // Radius 7 reaches x = 22, past the right edge at 20, so the curve crosses the rectangle.
    EXPECT_EQ(RectTest(*crossing, r, nullptr), 1);
    std::unique_ptr<Prim> inside(Make(kCircle, {{15, 15}, {18, 15}}));
    // Radius 3 stays wholly inside the rectangle, and the expected result is still 1.
    EXPECT_EQ(RectTest(*inside, r, nullptr), 1);
}

// A block with one member line from (0,0) to (10,20): after Refresh its handles are placed from
// the members' box.
TEST(Groups, HandlesSitOnTheMembersBox) {
    std::unique_ptr<BlockPrim> block(static_cast<BlockPrim*>(PrimCreate(kBlock)));
    AppendObject(block->members, Make(kLine, {{0, 0}, {10, 20}}));
    // Refresh must run after members change; without it the handles would not yet be laid out.
    block->Refresh(nullptr, nullptr);
    // Handle 0 is the centre handle at (4,9), handle 2 is at (10,0) and handle 8 at (4,20).
    EXPECT_EQ(block->PointAt(0)->pos(), (Point{4, 9}));
    EXPECT_EQ(block->PointAt(2)->pos(), (Point{10, 0}));
    EXPECT_EQ(block->PointAt(8)->pos(), (Point{4, 20}));
    // Dragging the centre moves every member.
    ControlPoint* centre = block->head;
    // Dragging a point goes through RememberPoint, MovePoint and CommitPoint in that order, and
    // MovePoint returns 1 when it accepts the drag.
    block->RememberPoint(centre);
    // Moving the centre from (4,9) to (14,4) is a shift of (10,-5), which is applied to every
    // member.
    ASSERT_EQ(block->MovePoint(centre, {14, 4}, {4, 9}), 1);
    block->CommitPoint(centre, 1);
    // The member's ends move by (10,-5): (0,0) becomes (10,-5) and (10,20) becomes (20,15).
    EXPECT_EQ(block->members.head->head->pos(), (Point{10, -5}));
    EXPECT_EQ(block->members.head->tail->pos(), (Point{20, 15}));
    EXPECT_EQ(centre->pos(), (Point{14, 4}));
}

// Worked examples for each builder, checking both the matrix entries and mapped points.
TEST(Transformations, TheBuildersExamples) {
    Transformation t;
    // Dragging from 100 to 200 units from the centre yields a factor of 202 rather than 200;
    // (50,50) then maps to 50 * 202 / 100 = 101.
    ASSERT_EQ(BuildScale({0, 0}, {100, 0}, {200, 0}, t), 1);
    EXPECT_EQ(t.a, 202);
    EXPECT_EQ(TransformPoint(t, {50, 50}), (Point{101, 101}));
    ASSERT_EQ(BuildRotate({0, 0}, {100, 0}, {100, 100}, t), 1);
    // Entries of 70 for cos 45 degrees turn (100,0) into (100*70/100, 100*70/100) = (70,70).
    EXPECT_EQ(TransformPoint(t, {100, 0}), (Point{70, 70}));
    // A drag of exactly a quarter turn is refused.
    EXPECT_EQ(BuildRotate({0, 0}, {100, 0}, {0, 100}, t), 0);
    ASSERT_EQ(BuildStretch({0, 0}, {100, 0}, {300, 50}, t), 1);
    // Stretching along x by 300/100 gives a = 303 while d stays 100, so (10,10) becomes (30.3,
    // 10), truncated to (30,10).
    EXPECT_EQ(t.a, 303);
    EXPECT_EQ(t.d, 100);
    EXPECT_EQ(TransformPoint(t, {10, 10}), (Point{30, 10}));
    // A copy of t is kept so the next line can show that a refused build leaves the matrix
    // unchanged.
    Transformation before = t;
    // Stretching down to 15 percent is refused, and t.a still holds 303 from the previous build.
    EXPECT_EQ(BuildStretch({0, 0}, {100, 0}, {15, 0}, t), 0);
    EXPECT_EQ(t.a, before.a);
    // Reflection takes no centre, and mirroring in the y axis flips the sign of x only.
    ASSERT_EQ(BuildReflect({}, {0, 0}, {0, 100}, t), 1);
    EXPECT_EQ(TransformPoint(t, {30, 20}), (Point{-30, 20}));
    // Two identical points define no mirror line, so the reflection is refused.
    EXPECT_EQ(BuildReflect({}, {5, 5}, {5, 5}, t), 0);
}

TEST(Transformations, BuildersByKindAndHandle) {
    using Builder = std::function<int(Point, Point, Point, Transformation&)>;
    // Adapts BuildForHandle to the common Builder signature by capturing the handle kind k.
    auto handle = [](int k) -> Builder {
        return [k](Point c, Point p1, Point p2, Transformation& t) {
            return BuildForHandle(k, c, p1, p2, t);
        };
    };
    // One case: a label, a builder, its centre and two points, the expected validity, and one
    // point mapping checked only if both sides agree the build is valid.
    struct Row {
        const char* what;
        Builder build;
        Point c, p1, p2;
        int valid;
        Point from, to;
    } rows[] = {
        {"skew: a shear along the line through the centre",
         BuildSkew,
         {0, 0},
         {100, 0},
         {150, 0},
         1,
         {0, 100},
         {50, 100}},
        {"skew: that line stays", BuildSkew, {0, 0}, {100, 0}, {150, 0}, 1, {100, 0}, {100, 0}},
        {"scale: the centre stays",
         handle(4),
         {100, 100},
         {200, 100},
         {300, 100},
         1,
         {100, 100},
         {100, 100}},
        {"scale about the centre",
         handle(4),
         {100, 100},
         {200, 100},
         {300, 100},
         1,
         {150, 100},
         {201, 100}},
        {"rotation with scaling", handle(1), {0, 0}, {100, 0}, {100, 100}, 1, {100, 0}, {100, 100}},
        {"rotation with scaling from the centre itself",
         handle(1),
         {0, 0},
         {0, 0},
         {100, 100},
         0,
         {},
         {}},
        {"rotation with scaling by a quarter turn",
         handle(3),
         {0, 0},
         {100, 0},
         {0, 100},
         0,
         {},
         {}},
        {"rotation by half a turn", handle(2), {0, 0}, {100, 0}, {-100, 0}, 0, {}, {}},
        {"scale across the whole plane",
         handle(4),
         {-30000, -30000},
         {30000, 30000},
         {0, 0},
         1,
         {30000, 30000},
         {-600, -600}},
        {"rotation across the whole plane",
         handle(2),
         {-30000, -30000},
         {30000, 30000},
         {-30000, 30000},
         1,
         {-29000, -29000},
         {-30000, -28600}},
        {"stretch from the centre itself", handle(5), {0, 0}, {0, 0}, {100, 0}, 0, {}, {}},
    };
    // Each row builds into a fresh Transformation, so a refused row cannot leak its state into the
    // next.
    for (const Row& r : rows) {
        Transformation t;
        const int valid = r.build(r.c, r.p1, r.p2, t);
        EXPECT_EQ(valid, r.valid) << r.what;
        // The point mapping is checked only when the result and the expectation are both valid, so
        // refused rows carry empty points.
        if (valid && r.valid) {
            EXPECT_EQ(TransformPoint(t, r.from), r.to) << r.what;
        }
    }
    // Twice as wide: the shape's inverse factor is 10000 / 202 = 49 percent.
    std::unique_ptr<Prim> circle(Make(kCircle, {{0, 0}, {20, 0}}));
    Transformation wide;
    ASSERT_EQ(BuildStretch({0, 0}, {100, 0}, {200, 0}, wide), 1);
    EXPECT_EQ(wide.ia, 49);
    // Remember must be called before Transform, which maps the remembered state; the circle's
    // round shape {50,0,50} becomes {27,0,125}.
    circle->Remember();
    circle->Transform(wide);
    EXPECT_EQ(circle->shape.a, 27);
    EXPECT_EQ(circle->shape.b, 0);
    EXPECT_EQ(circle->shape.c, 125);
    // Guide lines centred on the midpoint, reaching about 2560 units in x.
    RecordingPlotter guides;
    // The line (0,0)-(100,0) has its midpoint at x = 50 and reaches 2550 either side of it, so it
    // runs from -2500 to 2600.
    GuideLine(guides, {0, 0}, {100, 0});
    // Coincident points give a guide line of zero length, drawn as a move and a line to the same
    // point.
    GuideLine(guides, {10, 20}, {10, 20});
    EXPECT_EQ(guides.calls, (std::vector<std::string>{"MoveTo -2500,0", "LineTo 2600,0",
                                                      "MoveTo 10,20", "LineTo 10,20"}));
}

// Each builder with the points a user gives: valid or not, the matrix where
// it is stated, and where a point goes.
TEST(Transformations, BuildersAsTheUserDragsThem) {
    using Builder = int (*)(Point, Point, Point, Transformation&);
    // A sentinel for matrix entries the row leaves unchecked; compared by value, never used as an
    // entry.
    constexpr int kAny = -1000; // a matrix entry not looked at
    // One case: a label, a builder and its inputs, the expected validity, up to four matrix
    // entries, point mappings, and an optional inverse.
    struct Row {
        const char* what;
        Builder build;
        Point c, p1, p2;
        int valid;
        // Shorter vectors check only their leading entries, because the loop below stops at
        // matrix.size().
        std::vector<int> matrix; // a, b, c, d (kAny: not looked at); empty: none
        std::vector<std::pair<Point, Point>> moves;
        // The default of an empty vector lets rows that skip the inverse leave it out entirely.
        std::vector<int> inverse = {}; // ia, ib, ic, id; empty: not looked at
    } rows[] = {
        {"a move by P2 - P1",
         BuildMove,
         {},
         {10, 10},
         {25, -5},
         1,
         {100, 0, 0, 100},
         {{{0, 0}, {15, -15}}}},
        {"scale 202 percent",
         BuildScale,
         {0, 0},
         {100, 0},
         {200, 0},
         1,
         {202, 0, 0, 202},
         {{{50, 50}, {101, 101}}}},
        {"scale keeps its centre",
         BuildScale,
         {100, 100},
         {200, 100},
         {300, 100},
         1,
         {202, 0, 0, 202},
         {{{100, 100}, {100, 100}}, {{200, 100}, {302, 100}}}},
        {"scale with P2 square to P1", BuildScale, {0, 0}, {100, 0}, {0, 100}, 0, {}, {}},
        {"scale with P1 on the centre", BuildScale, {0, 0}, {0, 0}, {100, 0}, 0, {}, {}},
        {"scale through the centre",
         BuildScale,
         {0, 0},
         {100, 0},
         {-100, 0},
         1,
         {-100, 0, 0, -100},
         {{{50, 50}, {-50, -50}}}},
        {"rotate 45 degrees",
         BuildRotate,
         {0, 0},
         {100, 0},
         {100, 100},
         1,
         {70, -70, 70, 70},
         {{{100, 0}, {70, 70}}, {{-1, 0}, {0, 0}}}},
        {"rotate the other way",
         BuildRotate,
         {0, 0},
         {100, 0},
         {100, -100},
         1,
         {70, 70, -70, 70},
         {{{100, 0}, {70, -70}}}},
        {"rotate 90 degrees", BuildRotate, {0, 0}, {100, 0}, {0, 100}, 0, {}, {}},
        {"rotate 0 degrees", BuildRotate, {0, 0}, {100, 0}, {200, 0}, 0, {}, {}},
        {"rotate 180 degrees", BuildRotate, {0, 0}, {100, 0}, {-50, 0}, 0, {}, {}},
        {"rotate 270 degrees", BuildRotate, {0, 0}, {100, 0}, {0, -100}, 0, {}, {}},
        {"stretch 303 percent",
         BuildStretch,
         {0, 0},
         {100, 0},
         {300, 50},
         1,
         {303, 0, 0, 100},
         {{{10, 10}, {30, 10}}}},
        {"stretch to 15 percent", BuildStretch, {0, 0}, {100, 0}, {15, 0}, 0, {}, {}},
        {"stretch to 20 percent gives 19", BuildStretch, {0, 0}, {100, 0}, {20, 0}, 0, {}, {}},
        {"stretch to 21 percent gives 20",
         BuildStretch,
         {0, 0},
         {100, 0},
         {21, 0},
         1,
         {20, 0, 0, 100},
         {}},
        {"stretch to -20 percent gives -19", BuildStretch, {0, 0}, {100, 0}, {-20, 0}, 0, {}, {}},
        {"stretch to -21 percent gives -20",
         BuildStretch,
         {0, 0},
         {100, 0},
         {-21, 0},
         1,
         {-20, 0, 0, 100},
         {}},
        {"skew by half",
         BuildSkew,
         {0, 0},
         {100, 0},
         {150, 0},
         1,
         {100, 50, 0, 100},
         {{{0, 100}, {50, 100}}, {{100, 0}, {100, 0}}}},
        {"skew: only the projection counts",
         BuildSkew,
         {0, 0},
         {100, 0},
         {150, 40},
         1,
         {100, 50, 0, 100},
         {}},
        {"skew with P1 on the centre", BuildSkew, {0, 0}, {0, 0}, {150, 0}, 0, {}, {}},
        {"reflect in a vertical line",
         BuildReflect,
         {},
         {0, 0},
         {0, 100},
         1,
         {kAny, 0, 0, kAny},
         {{{30, 20}, {-30, 20}}}},
        {"reflect in a diagonal",
         BuildReflect,
         {},
         {0, 0},
         {100, 100},
         1,
         {0, 98, 98, 0},
         {{{100, 0}, {0, 98}}}},
        {"reflect with P1 = P2", BuildReflect, {}, {5, 5}, {5, 5}, 0, {}, {}},
        {"rotate with scaling",
         BuildRotateScale,
         {0, 0},
         {100, 0},
         {100, 100},
         1,
         {100, -100, 100, 100},
         {{{100, 0}, {100, 100}}}},
        {"rotate with scaling by a quarter turn",
         BuildRotateScale,
         {0, 0},
         {100, 0},
         {0, 200},
         0,
         {},
         {}},
        {"rotate with scaling from the centre",
         BuildRotateScale,
         {0, 0},
         {0, 0},
         {100, 100},
         0,
         {},
         {}},
        {"scale by 150 percent truncates toward zero",
         BuildScale,
         {0, 0},
         {100, 0},
         {150, 0},
         1,
         {150, 0, 0, 150},
         {{{-3, 3}, {-4, 4}}},
         {100, 0, 0, 100}},
        {"scale by 100 times: a point beyond the plane stops at its edge",
         BuildScale,
         {0, 0},
         {1, 0},
         {100, 0},
         1,
         {10000, 0, 0, 10000},
         {{{1000, 0}, {32767, 0}}, {{-1000, 0}, {-32767, 0}}}},
        {"scale whose reference normalises to nothing",
         BuildScale,
         {0, 0},
         {1, 0},
         {300, 0},
         0,
         {},
         {}},
        {"rotation keeps its centre",
         BuildRotate,
         {100, 100},
         {200, 100},
         {200, 200},
         1,
         {70, -70, 70, 70},
         {{{200, 100}, {170, 170}}, {{100, 100}, {100, 100}}},
         {70, 70, -70, 70}},
        {"stretch 303 percent and its inverse",
         BuildStretch,
         {0, 0},
         {100, 0},
         {300, 50},
         1,
         {303, 0, 0, 100},
         {},
         {33, 0, 0, 100}},
        {"stretch along the diagonal",
         BuildStretch,
         {0, 0},
         {100, 100},
         {200, 200},
         1,
         {147, 49, 49, 147},
         {{{100, 100}, {196, 196}}, {{100, -100}, {98, -98}}}},
        {"skew inverse",
         BuildSkew,
         {0, 0},
         {100, 0},
         {150, 0},
         1,
         {100, 50, 0, 100},
         {},
         {100, -50, 0, 100}},
        {"skew along a vertical line",
         BuildSkew,
         {0, 0},
         {0, 100},
         {0, 150},
         1,
         {100, 0, -50, 100},
         {{{100, 0}, {100, -50}}, {{0, 100}, {0, 100}}},
         {100, 0, 50, 100}},
        {"skew with the pointer square to the line",
         BuildSkew,
         {0, 0},
         {100, 0},
         {0, 100},
         1,
         {100, -100, 0, 100},
         {{{0, 100}, {-100, 100}}}},
        {"rotation with scaling by a corner",
         BuildRotateScale,
         {0, 0},
         {-100, -100},
         {0, -100},
         1,
         {50, -50, 50, 50},
         {{{-100, -100}, {0, -100}}},
         {71, 71, -71, 71}},
        {"rotation with scaling along the diagonal",
         BuildRotateScale,
         {0, 0},
         {-100, -100},
         {-200, -200},
         0,
         {},
         {}},
        {"rotation with scaling of a large group",
         BuildRotateScale,
         {0, 0},
         {5000, 0},
         {5000, 5000},
         1,
         {100, -100, 100, 100},
         {},
         {70, 70, -70, 70}},
    };
    // As above, each row starts from a fresh Transformation and skips all further checks when
    // either side says invalid.
    for (const Row& r : rows) {
        Transformation t;
        const int valid = r.build(r.c, r.p1, r.p2, t);
        EXPECT_EQ(valid, r.valid) << r.what;
        if (!valid || !r.valid)
            continue;
        // The matrix entries are gathered in the order a, b, c, d so they can be indexed to match
        // Row::matrix.
        const std::int32_t got[] = {t.a, t.b, t.c, t.d};
        for (std::size_t i = 0; i < r.matrix.size(); ++i) {
            // Entries marked kAny are skipped; for the vertical mirror, a and d are left unchecked
            // and only the zero off-diagonals are asserted.
            if (r.matrix[i] != kAny) {
                EXPECT_EQ(got[i], r.matrix[i]) << r.what << ", entry " << i;
            }
        }
        if (!r.inverse.empty()) {
            EXPECT_EQ((std::vector<int>{t.ia, t.ib, t.ic, t.id}), r.inverse) << r.what;
        }
        // For the rotation, (-1,0) maps to (0,0) because -1 * 70 / 100 truncates to 0; for the 150
        // percent scale, (-3,3) becomes (-4,4) by truncation toward zero.
        for (const auto& [from, to] : r.moves)
            EXPECT_EQ(TransformPoint(t, from), to) << r.what;
    }
    // The inverse of a rotation with scaling is the plain opposite rotation.
    Transformation t;
    // Scaling by about 141 percent with a 45 degree turn gives entries of 100, but the inverse
    // entries are those of the plain opposite rotation, 70.
    ASSERT_EQ(BuildRotateScale({0, 0}, {100, 0}, {100, 100}, t), 1);
    EXPECT_EQ((std::vector<std::int32_t>{t.ia, t.ib, t.ic, t.id}), (std::vector<std::int32_t>{70, 70, -70, 70}));

    // The shapes of ellipses under the inverse matrix, normalised.
    struct ShapeRow {
        const char* what;
        Builder build;
        Point c, p1, p2;
        Shape from, want;
    } shapes[] = {
        {"a stretch of 303 percent", BuildStretch, {0, 0}, {100, 0}, {300, 50}, {50, 0, 50}, {16, 0, 166}},
        {"a uniform scale keeps it", BuildScale, {0, 0}, {100, 0}, {200, 0}, {16, 0, 166}, {16, 0, 166}},
        {"a stretch too large for the inverse leaves it", BuildStretch, {0, 0}, {10, 0}, {300, 0},
         {50, 0, 50}, {50, 0, 50}},
        {"a rotation of 45 degrees", BuildRotate, {0, 0}, {100, 0}, {100, 100}, {50, 0, 50}, {51, 0, 51}},
    };
    // Each row starts from a fresh circle whose shape is overwritten by the row's starting shape.
    for (const ShapeRow& r : shapes) {
        std::unique_ptr<Prim> e(Make(kCircle, {{0, 0}, {20, 0}}));
        e->shape = r.from;
        Transformation m;
        ASSERT_EQ(r.build(r.c, r.p1, r.p2, m), 1) << r.what;
        // Remember comes before Transform here too, since the transform maps the remembered state.
        e->Remember();
        e->Transform(m);
        EXPECT_EQ((std::vector<int>{e->shape.a, e->shape.b, e->shape.c}),
                  (std::vector<int>{r.want.a, r.want.b, r.want.c}))
            << r.what;
    }
    // A copy of a circle keeps its round shape.
    std::unique_ptr<Prim> round(Make(kCircle, {{0, 0}, {20, 0}}));
    // PrimClone's copy keeps the round shape {50,0,50} of a circle through (20,0).
    std::unique_ptr<Prim> copy(PrimClone(*round, {0, 0}));
    EXPECT_EQ((std::vector<int>{copy->shape.a, copy->shape.b, copy->shape.c}), (std::vector<int>{50, 0, 50}));

    // Guide lines: centred on the midpoint, as far as 2560 units in x or 1750 in y,
    // upright, diagonal and leftward.
    struct Guide {
        Point a, b;
        std::vector<std::string> calls;
    } guides[] = {
        {{0, 0}, {100, 0}, {"MoveTo -2500,0", "LineTo 2600,0"}},
        {{0, 0}, {10, 10}, {"MoveTo -1745,-1745", "LineTo 1755,1755"}},
        {{7, 7}, {7, 7}, {"MoveTo 7,7", "LineTo 7,7"}},
        {{0, 0}, {10000, 0}, {"MoveTo 0,0", "LineTo 10000,0"}},
        {{0, 0}, {0, 100}, {"MoveTo 0,-1700", "LineTo 0,1800"}},
        {{0, 0}, {100, 100}, {"MoveTo -1700,-1700", "LineTo 1800,1800"}},
        {{0, 0}, {-100, 0}, {"MoveTo 2500,0", "LineTo -2600,0"}},
    };
    // A fresh plotter per case, so the call lists are compared whole.
    for (const Guide& g : guides) {
        RecordingPlotter port;
        GuideLine(port, g.a, g.b);
        EXPECT_EQ(port.calls, g.calls);
    }
}

// A move and a uniform scale keep the circle's shape coefficients unchanged, and a rotation by
// just under a quarter turn keeps them too.
TEST(Transformations, ShapesKeptByMovesAndUniformScales) {
    using Builder = int (*)(Point, Point, Point, Transformation&);
    struct Row {
        const char* what;
        Builder build;
        Point c, p1, p2;
        // The expected positions of the circle's first and last control points; an empty vector
        // skips that check.
        std::vector<Point> points; // the circle's after the transformation
    } rows[] = {
        {"a move", BuildMove, {}, {10, 10}, {40, -5}, {{30, -15}, {50, -15}}},
        {"a scale about the centre", BuildScale, {0, 0}, {100, 0}, {200, 0}, {{0, 0}, {40, 0}}},
        {"a rotation by a quarter turn less a little", BuildRotate, {0, 0}, {100, 0}, {1, 100}, {}},
    };
    for (const Row& r : rows) {
        // SCOPED_TRACE attaches the row's label to every failure inside this iteration.
        SCOPED_TRACE(r.what);
        std::unique_ptr<Prim> circle(Make(kCircle, {{0, 0}, {20, 0}}));
        // The shape is copied before the transform so the coefficients can be compared with it
        // after.
        const Shape round = circle->shape;
        Transformation t;
        // BuildMove takes no centre: P2 - P1 = (30,-15) moves (0,0) to (30,-15) and (20,0) to
        // (50,-15).
        ASSERT_EQ(r.build(r.c, r.p1, r.p2, t), 1);
        circle->Remember();
        circle->Transform(t);
        EXPECT_EQ(circle->shape.a, round.a);
        EXPECT_EQ(circle->shape.b, round.b);
        EXPECT_EQ(circle->shape.c, round.c);
        if (!r.points.empty()) {
            // For the scale, (20,0) becomes 20 * 202 / 100 = 40.4, which truncates to (40,0).
            EXPECT_EQ(circle->head->pos(), r.points[0]);
            EXPECT_EQ(circle->tail->pos(), r.points[1]);
        }
    }
}

// Mirroring an angle mark swaps its two legs so that their order survives the change of
// orientation.
TEST(Transformations, AngleMarksKeepTheirLegsInOrder) {
    std::unique_ptr<Prim> mark(Make(kAngle, {{0, 0}, {10, 0}, {0, 10}}));
    Transformation t;
    // The mirror is the y axis: the leg (10,0) becomes (-10,0) and (0,10) stays put, so the two
    // legs trade places.
    ASSERT_EQ(BuildReflect({}, {0, 0}, {0, 100}, t), 1);
    mark->Remember();
    mark->Transform(t);
    EXPECT_EQ(mark->PointAt(1)->pos(), (Point{0, 10}));
    EXPECT_EQ(mark->PointAt(2)->pos(), (Point{-10, 0}));
    // No second Remember: the rotation maps the remembered legs, so leg 1 is the original (10,0)
    // turned 45 degrees to (7,7), not a turned copy of the mirrored one.
    ASSERT_EQ(BuildRotate({0, 0}, {100, 0}, {100, 100}, t), 1);
    mark->Transform(t);
    EXPECT_EQ(mark->PointAt(1)->pos(), (Point{7, 7}));
}

// A stretch to twice the width changes the ellipse's coefficients, and after Commit(0) the prim is
// still expected to report Circular().
TEST(Transformations, ShapesFollowTheMatrix) {
    std::unique_ptr<Prim> e(Make(kCircle, {{0, 0}, {20, 0}}));
    Transformation t;
    ASSERT_EQ(BuildStretch({0, 0}, {100, 0}, {200, 0}, t), 1);
    e->Remember();
    e->Transform(t);
    // Twice as wide: the x coefficient drops to a quarter of the y one.
    EXPECT_LT(e->shape.a * 3, e->shape.c);
    EXPECT_EQ(e->shape.b, 0);
    e->Commit(0);
    EXPECT_TRUE(e->Circular());
}

// The square (0, 0)-(100, 100) of four segments with a seed inside.
BlockPrim* SquareGroup(Point seed) {
    auto* block = static_cast<BlockPrim*>(PrimCreate(kBlock));
    AppendObject(block->members, Make(kLine, {{0, 0}, {100, 0}}));
    AppendObject(block->members, Make(kLine, {{100, 0}, {100, 100}}));
    AppendObject(block->members, Make(kLine, {{100, 100}, {0, 100}}));
    AppendObject(block->members, Make(kLine, {{0, 100}, {0, 0}}));
    // The filler is appended last, and the tests find it again as members.tail.
    AppendObject(block->members, Make(kXFiller, {seed}));
    block->Refresh(nullptr, nullptr);
    return block;
}

// One band covers rows 1 to 99, the rows strictly between the square's edges at y = 0 and y = 100,
// bounded by the edge at x = 0 on the left and x = 100 on the right.
TEST(ExactFillings, ASquareGivesOneBand) {
    std::unique_ptr<BlockPrim> block(SquareGroup({50, 50}));
    // The filler is the block's last member, so members.tail is cast back to it.
    auto& list = static_cast<XFillerPrim*>(block->members.tail)->portions;
    ASSERT_EQ(list.count, 1);
    EXPECT_EQ(list.head->y_from, 1);
    EXPECT_EQ(list.head->y_to, 99);
    ASSERT_EQ(list.head->left_count, 1);
    ASSERT_EQ(list.head->right_count, 1);
    // The band's left border is the vertical edge at x = 0, so both of its end points have x = 0.
    auto* left = static_cast<BorderLine*>(list.head->left);
    EXPECT_EQ(left->p1.x, 0);
    EXPECT_EQ(left->p2.x, 0);
    EXPECT_EQ(static_cast<BorderLine*>(list.head->right)->p1.x, 100);
}

// A seed at (150,50) lies outside the square, so no portion is found; the filler draws a mark at
// its seed when drawn normally and nothing when selected.
TEST(ExactFillings, AnOpenRegionIsEmptyAndDrawsAMark) {
    std::unique_ptr<BlockPrim> block(SquareGroup({150, 50}));
    auto* xf = static_cast<XFillerPrim*>(block->members.tail);
    EXPECT_EQ(xf->portions.count, 0);
    RecordingPlotter rec, selected;
    xf->Draw(rec, 0);
    EXPECT_EQ(rec.calls, (std::vector<std::string>{"Conic 150,50 50 0 50 320000 0,0 0,0"}));
    xf->Draw(selected, 1);
    EXPECT_TRUE(selected.calls.empty());
}

// A circle inside the square with the seed between them: the filling is the ring between the
// square and the circle.
TEST(ExactFillings, ARingAroundACircle) {
    std::unique_ptr<BlockPrim> block(SquareGroup({10, 50}));
    auto* xf = static_cast<XFillerPrim*>(block->members.tail);
    // The filler is unlinked and appended again after the circle, so it stays the last member and
    // sees the circle as a border.
    UnlinkObject(block->members, xf);
    AppendObject(block->members, Make(kCircle, {{50, 50}, {70, 50}}));
    AppendObject(block->members, xf);
    // Refresh has to run again after the members change, or the portions would still describe the
    // plain square.
    block->Refresh(nullptr, nullptr);
    ASSERT_GE(xf->portions.count, 2);
    // The bands cover every row of the square, and none the circle's middle row twice.
    int rows = 0;
    for (FillingPortion* p = xf->portions.head; p; p = p->next) {
        EXPECT_GE(p->y_from, 1);
        EXPECT_LE(p->y_to, 99);
        rows += p->y_to - p->y_from + 1;
    }
    EXPECT_GE(rows, 99);
    // The full circle was split into pieces that each meet a row once.
    int ellipses = 0;
    // Each border chain is walked on the right side, and ellipse borders are counted with
    // dynamic_cast.
    for (FillingPortion* p = xf->portions.head; p; p = p->next)
        for (FillBorder* b = p->right; b; b = b->next)
            ellipses += dynamic_cast<BorderEllipse*>(b) != nullptr;
    EXPECT_GE(ellipses, 1);
}

// Each builder at the edges of its ranges, the shapes each kind of matrix
// gives, and guide lines whose halves truncate.
TEST(Transformations, BuildersShapesAndGuidesAtTheirEdges) {
    using Builder = int (*)(Point, Point, Point, Transformation&);
    // One case: a label, a builder and its inputs, validity, up to ten recorded fields (a, b, c,
    // d, ox, oy, ia, ib, ic, id), and point mappings.
    struct Row {
        const char* what;
        Builder build;
        Point c, p1, p2;
        int valid;
        std::vector<int> rec; // a b c d ox oy ia ib ic id ; -1000 any
        std::vector<std::pair<Point, Point>> moves;
    } rows[] = {
        {"rotate with P1 on the centre", BuildRotate, {0, 0}, {0, 0}, {100, 50}, 0, {}, {}},
        {"rotate by a hair: valid, and the identity",
         BuildRotate,
         {0, 0},
         {100, 0},
         {10000, 1},
         1,
         {100, 0, 0, 100, 0, 0, 100, 0, 0, 100},
         {}},
        {"stretch along the diagonal and its inverse",
         BuildStretch,
         {0, 0},
         {100, 100},
         {200, 200},
         1,
         {147, 49, 49, 147, 0, 0, 73, -24, -24, 73},
         {{{100, 100}, {196, 196}}, {{100, -100}, {98, -98}}}},
        {"stretch a hundred times: inverse of one percent",
         BuildStretch,
         {0, 0},
         {1, 0},
         {99, 0},
         1,
         {10000, 0, 0, 100, 0, 0, 1, 0, 0, 100},
         {}},
        {"skew keeps its centre",
         BuildSkew,
         {10, 10},
         {110, 10},
         {210, 10},
         1,
         {100, 102, 0, 100, -10, 0, 100, -102, 0, 100},
         {{{10, 10}, {10, 10}}, {{10, 110}, {112, 110}}, {{60, 10}, {60, 10}}}},
        {"skew with P2 on P1: the identity",
         BuildSkew,
         {0, 0},
         {100, 0},
         {100, 0},
         1,
         {100, 0, 0, 100, 0, 0, 100, 0, 0, 100},
         {}},
        {"skew along the diagonal",
         BuildSkew,
         {0, 0},
         {100, 100},
         {200, 200},
         1,
         {48, 49, -49, 147, 0, 0, 147, -49, 49, 48},
         {{{100, 100}, {97, 98}}}},
        {"rotate with scaling to twice the size",
         BuildRotateScale,
         {0, 0},
         {100, 0},
         {200, 200},
         1,
         {200, -200, 200, 200, 0, 0, 70, 70, -70, 70},
         {{{100, 0}, {200, 200}}}},
        {"rotate with scaling keeps its centre",
         BuildRotateScale,
         {10, 10},
         {110, 10},
         {110, 110},
         1,
         {100, -100, 100, 100, 10, -10, 70, 70, -70, 70},
         {{{110, 10}, {110, 110}}, {{10, 10}, {10, 10}}}},
        {"rotate with scaling, vectors just below 32 bits",
         BuildRotateScale,
         {0, 0},
         {4634, 0},
         {4634, 4634},
         1,
         {100, -100, 100, 100, 0, 0, 70, 70, -70, 70},
         {}},
        {"rotate with scaling, vectors just beyond 32 bits",
         BuildRotateScale,
         {0, 0},
         {4635, 0},
         {4635, 4635},
         1,
         {100, -100, 100, 100, 0, 0, 70, 70, -70, 70},
         {}},
        {"rotate with scaling across the plane",
         BuildRotateScale,
         {-15000, -15000},
         {15000, -15000},
         {15000, 15000},
         1,
         {100, -100, 100, 100, -1000, -1000, 70, 70, -70, 70},
         {{{-15000, -15000}, {-15000, -15000}}}},
        {"reflect in a line off the origin",
         BuildReflect,
         {},
         {50, 0},
         {50, 100},
         1,
         {-100, 0, 0, 100, 100, 0, -1000, -1000, -1000, -1000},
         {{{30, 20}, {70, 20}}}},
        {"reflect in a horizontal line",
         BuildReflect,
         {},
         {0, 0},
         {100, 0},
         1,
         {100, 0, 0, -100, 0, 0, -1000, -1000, -1000, -1000},
         {{{30, 20}, {30, -20}}}},
        {"reflect ignores the centre",
         BuildReflect,
         {999, -999},
         {0, 0},
         {0, 100},
         1,
         {-100, 0, 0, 100, 0, 0, -100, 0, 0, 100},
         {{{30, 20}, {-30, 20}}}},
    };
    // Each row checks the recorded fields in that order, skipping any given as -1000.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        Transformation t;
        // t.a is preset to 12345 so that a refused build can be shown to leave the record as it
        // was.
        t.a = 12345; // a refusal leaves the record
        const int valid = r.build(r.c, r.p1, r.p2, t);
        EXPECT_EQ(valid, r.valid);
        if (!valid) {
            EXPECT_EQ(t.a, 12345);
            continue;
        }
        // Field order matches Row::rec: the four entries, the offset ox and oy, then the four
        // inverse entries.
        const int got[] = {t.a, t.b, t.c, t.d, t.ox, t.oy, t.ia, t.ib, t.ic, t.id};
        for (std::size_t i = 0; i < r.rec.size(); ++i) {
            if (r.rec[i] != -1000) {
                EXPECT_EQ(got[i], r.rec[i]) << "field " << i;
            }
        }
        // In the skew row, (10,110) lies 100 above the centre, so its x grows by 102 to 112, while
        // points on the line through the centre stay fixed.
        for (auto& [f, to] : r.moves)
            EXPECT_EQ(TransformPoint(t, f), to);
    }
    // The shapes under each kind of matrix.
    auto rec = [](Builder b, Point c, Point p1, Point p2) {
        Transformation t;
        EXPECT_EQ(b(c, p1, p2, t), 1);
        return t;
    };
    // A value-initialised Transformation; the rows that pass it show what normalisation alone does
    // to a shape.
    const Transformation identity{};
    const Transformation sc = rec(BuildScale, {0, 0}, {100, 0}, {200, 0});
    const Transformation ro = rec(BuildRotate, {0, 0}, {100, 0}, {100, 100});
    const Transformation st = rec(BuildStretch, {0, 0}, {100, 0}, {300, 50});
    const Transformation st2 = rec(BuildStretch, {0, 0}, {1, 0}, {99, 0});
    const Transformation rf = rec(BuildReflect, {}, {0, 0}, {0, 100});
    const Transformation sk = rec(BuildSkew, {0, 0}, {100, 0}, {200, 0});
    const Transformation rs = rec(BuildRotateScale, {0, 0}, {100, 0}, {200, 200});
    // Each case: a label, the type the prim must report, the starting shape, a matrix, and the
    // shape expected after it.
    struct S {
        const char* what;
        int type;
        Shape from;
        Transformation t;
        Shape want;
    } shapes[] = {
        {"a line has no shape to change", kLine, {50, 0, 50}, sc, {40, 0, 40}},
        {"an empty shape stays", kEllipse, {0, 0, 0}, sc, {0, 0, 0}},
        {"a shape that is no ellipse stays", kEllipse, {-50, 0, 50}, identity, {-50, 0, 50}},
        {"a slanted circle under a move", kEllipse, {50, 20, 50}, identity, {55, 22, 55}},
        {"a flat ellipse rotated", kEllipse, {100, 0, 25}, ro, {63, 76, 63}},
        {"a flat ellipse stretched", kEllipse, {100, 0, 25}, st, {33, 0, 83}},
        {"a stretch whose inverse is nothing", kEllipse, {50, 0, 50}, st2, {50, 0, 50}},
        {"a slanted circle reflected", kEllipse, {50, 20, 50}, rf, {55, -22, 55}},
        {"a circle skewed", kEllipse, {50, 0, 50}, sk, {50, -100, 100}},
        {"a circle rotated and scaled: only the turn", kEllipse, {50, 0, 50}, rs, {51, 0, 51}},
        {"three-point ellipses", kEllipse3, {50, 20, 50}, identity, {55, 22, 55}},
        {"elliptic arcs", kEllipseArc, {50, 20, 50}, identity, {55, 22, 55}},
        {"elliptic angle marks", kEllipseAngle, {50, 20, 50}, identity, {55, 22, 55}},
    };
    for (const S& s : shapes) {
        SCOPED_TRACE(s.what);
        // Maps the type each case expects to the kind that is created for it: the circle kinds are
        // expected to report the ellipse types.
        const int make = s.type == kEllipse        ? kCircle
                         : s.type == kEllipse3     ? kCircle3
                         : s.type == kEllipseArc   ? kArc
                         : s.type == kEllipseAngle ? kAngle
                                                   : s.type;
        // Circles and lines are made from two points, and every other kind from three.
        std::unique_ptr<Prim> e(make == kCircle || make == kLine
                                    ? Make(make, {{0, 0}, {20, 0}})
                                    : Make(make, {{0, 0}, {20, 0}, {0, 20}}));
        EXPECT_EQ(e->type, s.type);
        ASSERT_TRUE(e);
        e->shape = s.from;
        e->Remember();
        // For a line, the shape is set after Remember, and the expectation shows the transform
        // leaves it unchanged.
        if (s.type == kLine)
            e->shape = {40, 0, 40};
        // PrimTransform is the free-function entry point, here used for every kind of prim.
        PrimTransform(*e, s.t);
        EXPECT_EQ((std::vector<int>{e->shape.a, e->shape.b, e->shape.c}),
                  (std::vector<int>{s.want.a, s.want.b, s.want.c}));
    }
    // Every point from where it was remembered: twice the same move is one move.
    Transformation mv = rec(BuildMove, {}, {0, 0}, {20, 30});
    std::unique_ptr<Prim> ln(Make(kLine, {{0, 0}, {100, 0}}));
    ln->Remember();
    PrimTransform(*ln, mv);
    PrimTransform(*ln, mv);
    EXPECT_EQ(ln->head->pos(), (Point{20, 30}));
    EXPECT_EQ(ln->tail->pos(), (Point{120, 30}));
    // The remembered x of the first point stays 0 after both transforms.
    EXPECT_EQ(ln->head->rx, 0);
    std::unique_ptr<Prim> pl(Make(kPLine, {{0, 0}, {10, 0}, {20, 0}, {30, 0}, {40, 0}}));
    pl->Remember();
    // The factor 202 maps 10, 20, 30 and 40 to 20.2, 40.4, 60.6 and 80.8, which truncate to 20,
    // 40, 60 and 80.
    PrimTransform(*pl, sc);
    std::vector<Point> got;
    for (ControlPoint* c = pl->head; c; c = c->next)
        got.push_back(c->pos());
    EXPECT_EQ(got, (std::vector<Point>{{0, 0}, {20, 0}, {40, 0}, {60, 0}, {80, 0}}));
    // Guide cases where halving truncates: 5121 / 2 = 2560, and 1 / 2 = 0.
    struct G {
        const char* what;
        Point a, b;
        std::vector<std::string> calls;
    } guides[] = {
        {"half of 5121 reaches the limit", {0, 0}, {5121, 0}, {"MoveTo 0,0", "LineTo 5120,0"}},
        {"one unit apart halves to nothing", {0, 0}, {1, 0}, {"MoveTo 0,0", "LineTo 0,0"}},
    };
    // A fresh plotter per case, with the label attached by SCOPED_TRACE.
    for (const G& g : guides) {
        SCOPED_TRACE(g.what);
        RecordingPlotter port;
        GuideLine(port, g.a, g.b);
        EXPECT_EQ(port.calls, g.calls);
    }
}

} // namespace
} // namespace mostrel::editor
