// Boxes, distances, rectangle tests and plane functions, case by case.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "call_log.h"
#include "editor_fixture.h"

namespace mostrel::editor::testing {
namespace {

// Checks, row by row, the editor's geometric measurements: bounding boxes, hit distances,
// rectangle-intersection tests, the extreme points of conic arcs, and plane helpers such as
// squared distance, Manhattan distance and inscribed circles. Small builders make primitives, and
// each measurement is turned into a string so that a row compares one expected text. Box, Hit and
// Meets measure a whole primitive through a Port with fixed text and pen sizes. ConicBox, ConicHit
// and ConicMeets instead drive a plotter's Conic step directly, with no port. Every row is a
// lambda that builds its own objects, so no state passes from one row to the next.
std::string Str(Rect r) {
    return std::to_string(r.x1) + "," + std::to_string(r.y1) + "," + std::to_string(r.x2) + "," +
           std::to_string(r.y2);
}
// Points print as "x,y", so the arc extremes from Quads read as a list of such pairs.
std::string Str(Point p) {
    return std::to_string(p.x) + "," + std::to_string(p.y);
}

// Text sizes (15, 7), attributed sizes (15, 7), pens (3, 3) unless a row says otherwise.
struct Port : CallLog {
    // Every measuring helper makes a fresh Port, so a row that needs another text or pen size
    // copies one and changes it before passing it to Box or HitWith. A text size of 15 by 7 gives
    // string boxes that run from x to x + 14.
    Port() {
        text_size = {15, 7};
        pen_size = {3, 3};
    }
};

// The rows use justification 0, 5 and 10. With text 15 by 7 at (100, 50), they expect a box that
// starts at the anchor, one centred on it (100 − 7 = 93 to 107, 50 − 3 = 47 to 53), or one that
// ends at it.
std::unique_ptr<Prim> Str5(Point at, int just) {
    auto* s = Make<StringPrim>(kString, {at});
    s->justification = std::int16_t(just);
    return std::unique_ptr<Prim>(s);
}
// The width is set to 3, and with the Port's 3 by 3 pen the rows expect a box reaching 3 on each
// side, such as 47 to 53 around (50, 50).
std::unique_ptr<Prim> Dot(Point at) {
    Prim* p = Make(kPoint, {at});
    p->width = 3;
    return std::unique_ptr<Prim>(p);
}
// Sets midpoints to 0; the rows then expect the box and distances of the straight segments between
// the listed corners, for example -3,-4,5,8 for (5,5), (-3,8), (2,-4).
std::unique_ptr<Prim> Poly(std::initializer_list<Point> pts) {
    auto* p = Make<PLinePrim>(kPLine, pts);
    p->midpoints = 0;
    return std::unique_ptr<Prim>(p);
}
std::unique_ptr<Prim> Line(Point a, Point b) {
    return std::unique_ptr<Prim>(Make(kLine, {a, b}));
}
// Stores a circle as its centre plus a rim point radius to the right. The conic helpers instead
// pass the metric directly as 50·r², for example 5000 for radius 10 with the shape 50, 0, 50.
std::unique_ptr<Prim> Circle(Point c, int radius) {
    return std::unique_ptr<Prim>(Make(kCircle, {c, {std::int16_t(c.x + radius), c.y}}));
}

// The port is taken by value so callers can pass a changed copy; the default gives the 15 by 7
// text and the 3 by 3 pen.
std::string Box(std::unique_ptr<Prim> item, Port port = {}) {
    return Str(PrimBoundingRect(*item, &port));
}
// The rows expect this distance to be held at 32767 when the target lies far away.
std::string Hit(std::unique_ptr<Prim> item, Point target) {
    Port port;
    return std::to_string(HitDistance(*item, target, &port));
}
// The rows expect 1 when the item's drawn outline meets r and 0 otherwise; a circle that encloses
// the rectangle gives 0.
std::string Meets(std::unique_ptr<Prim> item, Rect r) {
    Port port;
    return std::to_string(RectTest(*item, r, &port));
}
// The plotter has no port and is reset before its single Conic call, so the printed box holds only
// this arc. Here s supplies the three shape coefficients, r the metric, and a and b the arc's
// ends.
std::string ConicBox(Point c, Shape s, std::int64_t r, Point a, Point b) {
    BoxPlotter box(nullptr);
    box.Reset();
    box.Conic(c, s.a, s.b, s.c, r, a, b);
    return Str(box.box());
}
// Uses the fixed round shape 50, 0, 50, so r = 5000 is a circle of radius 10. least() is the
// smallest distance found, for example 10 from (20, 0) or from the centre.
std::string ConicHit(Point c, std::int64_t r, Point a, Point b, Point target) {
    HitPlotter hit(nullptr, target);
    hit.Conic(c, 50, 0, 50, r, a, b);
    return std::to_string(hit.least());
}
// Uses the same round shape. The half arc from (10, 0) to (−10, 0) is expected to miss a rectangle
// at y 5 to 15, which lies on its undrawn side.
std::string ConicMeets(Point c, std::int64_t r, Point a, Point b, Rect rect) {
    RectTestPlotter test(nullptr, rect);
    test.Conic(c, 50, 0, 50, r, a, b);
    return std::to_string(test.hit());
}
// The rows expect "none" for shapes that are not ellipses: 50,100,50 has b² − 4ac = 10000 − 10000
// = 0, and 10,100,10 gives 9600 > 0. Otherwise four extremes follow, each tagged on or off by
// whether the arc from a to b includes it.
std::string Quads(Point c, Shape s, std::int64_t r, Point a, Point b) {
    Quadrants q;
    if (!ArcQuadrants(c, s, r, a, b, q))
        return "none";
    std::string out;
    for (int i = 0; i < 4; ++i)
        out += Str(q.point[i]) + (q.on_arc[i] ? " on; " : " off; ");
    return out;
}
std::string InCircle(Point a, Point b, Point c) {
    // 12345 is a marker. Rows where no circle exists expect it back unchanged, with the centre at
    // -32767,-32767.
    std::int32_t radius = 12345;
    Point centre = Incircle(a, b, c, radius);
    return Str(centre) + " r" + std::to_string(radius);
}

constexpr Point kC{0, 0};
// kRound with the metric 5000 is the radius-10 circle that many rows use.
constexpr Shape kRound{50, 0, 50};

TEST(MeasureCases, Rows) {
    // The box of nothing has its lows at 32767 and its highs at -32767, so any real point would
    // replace both; a degenerate shape expects exactly this.
    const std::string nothing = "32767,32767,-32767,-32767";
    struct Row {
        const char* id;
        std::function<std::string()> run;
        std::string want;
    } rows[] = {
        // Each measurement starts afresh.
        {"empty group meets no rectangle",
         [] {
             // A freshly created block has no members, so it meets not even a rectangle this wide.
             return Meets(std::unique_ptr<Prim>(PrimCreate(kBlock)), {-1000, -1000, 1000, 1000});
         },
         "0"},
        {"second box carries nothing over",
         [] {
             Port port;
             auto a = Line({0, 0}, {10, 20});
             auto b = Line({100, 100}, {101, 101});
             // Measures a first item through the same port and drops the result, so the second box
             // shows whether anything from the first measurement carries over.
             PrimBoundingRect(*a, &port);
             return Str(PrimBoundingRect(*b, &port));
         },
         "100,100,101,101"},
        {"a far segment stays at 32767, the next item starts afresh",
         [] {
             // The first distance, from (0,0) to (30000,30000), lies far beyond 32767 and is held
             // there. The empty block that follows also reads 32767.
             return Hit(Line({0, 0}, {0, 0}), {30000, 30000}) + " " +
                    Hit(std::unique_ptr<Prim>(PrimCreate(kBlock)), {0, 0});
         },
         "32767 32767"},
        {"hit flag reset per test",
         [] {
             // The line at y 5 crosses the rectangle, and the second line lies wholly beyond its
             // corner, so a flag left over from the first test would show as 1.
             return Meets(Line({-10, 5}, {20, 5}), {0, 0, 10, 10}) + " " +
                    Meets(Line({20, 20}, {30, 30}), {0, 0, 10, 10});
         },
         "1 0"},
        // Boxes.
        {"line",
         [] {
             return Box(Line({0, 0}, {10, 20}));
         },
         "0,0,10,20"},
        {"polyline",
         [] {
             return Box(Poly({{5, 5}, {-3, 8}, {2, -4}}));
         },
         "-3,-4,5,8"},
        {"whole circle",
         [] {
             return Box(Circle({100, 100}, 10));
         },
         "90,90,110,110"},
        {"ellipse",
         [] {
             auto e = Circle(kC, 10);
             // The rim point (10,0) keeps the metric at 50·10² = 5000, and c = 200 limits y² to
             // 5000 / 200 = 25, so the expected height is ±5.
             e->shape = {50, 0, 200};
             return Box(std::move(e));
         },
         "-10,-5,10,5"},
        {"quarter arc: its ends",
         [] {
             // The arc runs from the rightmost point (110,100) to the top (100,90) and passes no
             // other extreme, so its box is just its two ends.
             return ConicBox({100, 100}, kRound, 5000, {110, 100}, {100, 90});
         },
         "100,90,110,100"},
        {"upper half",
         [] {
             return ConicBox(kC, kRound, 5000, {10, 0}, {-10, 0});
         },
         "-10,-10,10,0"},
        {"lower half",
         [] {
             return ConicBox(kC, kRound, 5000, {-10, 0}, {10, 0});
         },
         "-10,0,10,10"},
        {"short arc leaves the centre out",
         [] {
             // From (10,0) to (7,-7) the arc stays within one quadrant, so the box spans only
             // these ends.
             return ConicBox(kC, kRound, 5000, {10, 0}, {7, -7});
         },
         "7,-7,10,0"},
        {"string from its corner",
         [] {
             return Box(Str5({100, 50}, 0));
         },
         "100,50,114,56"},
        {"string centred",
         [] {
             return Box(Str5({100, 50}, 5));
         },
         "93,47,107,53"},
        {"string ending at its anchor",
         [] {
             return Box(Str5({100, 50}, 10));
         },
         "86,44,100,50"},
        {"string in a font that does not exist",
         [] {
             Port port;
             // Negative sizes stand for a missing font. The test expects a small box that ends at
             // the anchor rather than one turned inside out.
             port.text_size = {-1, -1};
             return Box(Str5({100, 50}, 0), port);
         },
         "98,48,100,50"},
        {"attributed text",
         [] {
             Port port;
             // A text size of 79 by 15 gives x 0 to 78 and y 0 to 14 with justification 0.
             port.text_size = {79, 15};
             auto* t = Make<TextPrim>(kText, {{0, 0}});
             t->justification = 0;
             return Box(std::unique_ptr<Prim>(t), port);
         },
         "0,0,78,14"},
        {"point: the pen size on each side",
         [] {
             return Box(Dot({50, 50}));
         },
         "47,47,53,53"},
        {"point of a pen with no size",
         [] {
             Port port;
             // With a zero pen, the box shrinks to the point itself.
             port.pen_size = {};
             return Box(Dot({50, 50}), port);
         },
         "50,50,50,50"},
        {"filler: its outline only",
         [] {
             // The six points spread to x 20 and y 10, and the expected box is exactly their
             // bounds.
             return Box(std::unique_ptr<Prim>(
                 Make(kFiller, {{0, 0}, {10, 0}, {20, 0}, {15, 5}, {10, 10}, {5, 5}})));
         },
         "0,0,20,10"},
        {"the plotters' own sizes are the defaults",
         [] {
             // With no port, the plotter answers every size query with 0,0.
             BoxPlotter box(nullptr);
             return Str(box.TextSize("abc", 0, 0)) + " " + Str(box.AttrTextSize("abc")) + " " +
                    Str(box.PenSize(3));
         },
         "0,0 0,0 0,0"},
        // Extremes of an arc.
        {"whole circle",
         [] {
             // Equal ends give the whole ellipse, so all four extremes are on. They come in the
             // order left, top, right, bottom: 90,100, 100,90, 110,100, 100,110.
             return Quads({100, 100}, kRound, 5000, {0, 0}, {0, 0});
         },
         "90,100 on; 100,90 on; 110,100 on; 100,110 on; "},
        {"slanted ellipse",
         [] {
             return Quads(kC, {50, 20, 50}, 5000, {0, 0}, {0, 0});
         },
         "-10,2 on; 2,-10 on; 10,-2 on; -2,10 on; "},
        {"Q3/Q4 upper half: on the chord counts",
         [] {
             // The upper half from (10,0) to (-10,0) takes the left and right extremes, which lie
             // on its chord, and the top, but not the bottom at 0,10.
             return Quads(kC, kRound, 5000, {10, 0}, {-10, 0});
         },
         "-10,0 on; 0,-10 on; 10,0 on; 0,10 off; "},
        {"touching parabola",
         [] {
             return Quads(kC, {50, 100, 50}, 5000, {0, 0}, {0, 0});
         },
         "none"},
        {"hyperbola",
         [] {
             return Quads(kC, {10, 100, 10}, 5000, {0, 0}, {0, 0});
         },
         "none"},
        {"no ellipse: nothing measured, no division by zero",
         [] {
             auto e = Circle(kC, 10);
             // c = 0 leaves no ellipse. The box stays empty, and RectTest answers 0 without
             // dividing by zero.
             e->shape = {50, 0, 0};
             Port port;
             return Str(PrimBoundingRect(*e, &port)) + " " +
                    std::to_string(RectTest(*e, {-5, -5, 5, 5}, &port));
         },
         nothing + " 0"},
        // Distances.
        {"level with an end",
         [] {
             // (0,5) lies straight off the end (0,0) of the segment, 5 away.
             return Hit(Line({0, 0}, {10, 0}), {0, 5});
         },
         "5"},
        {"beside a diagonal",
         [] {
             return Hit(Line({0, 0}, {10, 10}), {2, 8});
         },
         "6"},
        {"off a diagonal's ends: Manhattan",
         [] {
             return Hit(Line({0, 0}, {10, 10}), {0, 10});
         },
         "10"},
        {"beside an upright",
         [] {
             return Hit(Line({0, 0}, {0, 10}), {4, 5});
         },
         "4"},
        {"on an end",
         [] {
             return Hit(Line({0, 0}, {10, 10}), {0, 0});
         },
         "0"},
        {"the nearer segment of a polyline",
         [] {
             // Of the segments (0,0)-(10,0) and (10,0)-(10,10), the second is 2 from (12,5), and
             // the smaller distance wins.
             return Hit(Poly({{0, 0}, {10, 0}, {10, 10}}), {12, 5});
         },
         "2"},
        {"degenerate segment",
         [] {
             // Both ends are (3,3), so the distance to (5,7) is the Manhattan 2 + 4 = 6 rather
             // than the straight 4.47.
             return std::to_string(SegmentDistance({3, 3}, {3, 3}, {5, 7}));
         },
         "6"},
        {"outside a circle",
         [] {
             return ConicHit(kC, 5000, {0, 0}, {0, 0}, {20, 0});
         },
         "10"},
        {"on a circle",
         [] {
             return ConicHit(kC, 5000, {0, 0}, {0, 0}, {10, 0});
         },
         "0"},
        {"at the centre",
         [] {
             // From the centre, every rim point of the radius-10 circle is 10 away.
             return ConicHit(kC, 5000, {0, 0}, {0, 0}, {0, 0});
         },
         "10"},
        {"on the arc's side",
         [] {
             // The upper half passes through (0,-10), which is 10 from (0,-20).
             return ConicHit(kC, 5000, {10, 0}, {-10, 0}, {0, -20});
         },
         "10"},
        {"beyond the chord: nearer end",
         [] {
             // (0,10) lies on the undrawn side. The expected 20 is the Manhattan distance to
             // either end (10 + 10), not the straight 14.
             return ConicHit(kC, 5000, {10, 0}, {-10, 0}, {0, 10});
         },
         "20"},
        {"on the chord",
         [] {
             return ConicHit(kC, 5000, {10, 0}, {-10, 0}, {0, 0});
         },
         "10"},
        {"inside a pen box",
         [] {
             // (52,47) lies inside the pen box 47 to 53 around (50,50), so it counts as 0, as the
             // centre does.
             return Hit(Dot({50, 50}), {50, 50}) + " " + Hit(Dot({50, 50}), {52, 47});
         },
         "0 0"},
        {"right of a pen box",
         [] {
             // The pen box reaches x 53, so (55,50) overhangs it by 2.
             return Hit(Dot({50, 50}), {55, 50});
         },
         "2"},
        {"the greater of two overhangs",
         [] {
             // The overhangs are 60 − 53 = 7 and 58 − 53 = 5; the greater is taken, not the sum.
             return Hit(Dot({50, 50}), {60, 58});
         },
         "7"},
        {"above and left",
         [] {
             // The overhangs are 47 − 40 = 7 across and 47 − 30 = 17 down, so 17 wins.
             return Hit(Dot({50, 50}), {40, 30});
         },
         "17"},
        {"string box",
         [] {
             // The centred string spans x 93 to 107, so (110,50) lies 3 beyond its right edge.
             return Hit(Str5({100, 50}, 5), {100, 50}) + " " + Hit(Str5({100, 50}, 5), {110, 50});
         },
         "0 3"},
        {"a group: its nearest member",
         [] {
             auto* g = static_cast<BlockPrim*>(PrimCreate(kBlock));
             AppendObject(g->members, Make(kLine, {{0, 0}, {10, 0}}));
             AppendObject(g->members, Make(kPoint, {{500, 500}}));
             // The line lies 3 from (5,3) and the point far off at (500,500); the group answers
             // with the least member distance.
             return Hit(std::unique_ptr<Prim>(g), {5, 3});
         },
         "3"},
        {"no distance beyond 32767",
         [] {
             // Corner to corner is far beyond 32767, yet the distance is held at 32767.
             return Hit(Dot({-32767, -32767}), {32767, 32767});
         },
         "32767"},
        // Rectangle tests, rectangle (0, 0, 10, 10).
        {"away",
         [] {
             return Meets(Line({20, 20}, {30, 30}), {0, 0, 10, 10});
         },
         "0"},
        {"an end on the corner",
         [] {
             // The end (10,10) is the rectangle's own corner, and the edges count as inside.
             return Meets(Line({10, 10}, {30, 30}), {0, 0, 10, 10});
         },
         "1"},
        {"an end just off the corner",
         [] {
             // One step beyond the corner, diagonally, already misses.
             return Meets(Line({11, 11}, {30, 30}), {0, 0, 10, 10});
         },
         "0"},
        {"along the right edge",
         [] {
             return Meets(Line({10, 20}, {10, -5}), {0, 0, 10, 10});
         },
         "1"},
        {"passing below",
         [] {
             // The line stays at y 15 or more, beyond the rectangle's y of 10.
             return Meets(Line({-5, 20}, {20, 15}), {0, 0, 10, 10});
         },
         "0"},
        {"a later segment crosses",
         [] {
             // The first segment runs at x 20, outside. Only the second, along y 5, crosses, so
             // the test shows that later segments are tried too.
             return Meets(Poly({{20, -5}, {20, 5}, {-5, 5}}), {0, 0, 10, 10});
         },
         "1"},
        {"circle around the rectangle",
         [] {
             // Radius 100 around (5,5) encloses the whole rectangle, but the outline never crosses
             // it.
             return Meets(Circle({5, 5}, 100), {0, 0, 10, 10});
         },
         "0"},
        {"circle inside",
         [] {
             return Meets(Circle({5, 5}, 2), {0, 0, 10, 10});
         },
         "1"},
        {"circle across the left edge, both ends outside",
         [] {
             // With centre (0,5) and radius 3, the left half of the circle lies outside the
             // rectangle and the right half inside.
             return Meets(Circle({0, 5}, 3), {0, 0, 10, 10});
         },
         "1"},
        {"circle bulging over the left edge",
         [] {
             // Radius 7 from (-5,5) reaches x 2, inside the rectangle.
             return Meets(Circle({-5, 5}, 7), {0, 0, 10, 10});
         },
         "1"},
        {"circle short of the rectangle",
         [] {
             // Radius 4 from (-5,5) reaches only x -1.
             return Meets(Circle({-5, 5}, 4), {0, 0, 10, 10});
         },
         "0"},
        {"one end of an edge inside the circle",
         [] {
             // The rectangle's edge at y 5 lies inside the circle and its edge at y 15 outside;
             // the rim at (0,10) passes between them.
             return Meets(Circle(kC, 10), {-2, 5, 2, 15});
         },
         "1"},
        {"the half arc away from the rectangle",
         [] {
             return ConicMeets(kC, 5000, {10, 0}, {-10, 0}, {-2, 5, 2, 15});
         },
         "0"},
        {"circle through a corner only",
         [] {
             // The corner (6,8) lies exactly on the radius-10 rim (36 + 64 = 100), and the test
             // expects no meeting.
             return Meets(Circle(kC, 10), {6, 8, 20, 20});
         },
         "0"},
        {"string box meets",
         [] {
             return Meets(Str5({100, 50}, 5), {100, 50, 200, 200});
         },
         "1"},
        {"string box beside",
         [] {
             // The centred string ends at x 107, one short of the rectangle's 108.
             return Meets(Str5({100, 50}, 5), {108, 0, 200, 200});
         },
         "0"},
        {"one pixel shared",
         [] {
             // The pen box ends at 53,53, which is exactly the rectangle's corner.
             return Meets(Dot({50, 50}), {53, 53, 60, 60});
         },
         "1"},
        // Plane functions.
        {"G1",
         [] {
             return std::to_string(DistSquared({0, 0}, {3, 4}));
         },
         "25"},
        {"G2",
         [] {
             return std::to_string(Manhattan({-3, 4}, {2, -1}));
         },
         "10"},
        {"a square beyond 32 bits",
         [] {
             // The square is 65534² · 2 = 8589410312, more than 32 bits hold.
             return std::to_string(DistSquared({-32767, -32767}, {32767, 32767}));
         },
         "8589410312"},
        {"Manhattan across the plane",
         [] {
             // 65534 is more than an int16 holds.
             return std::to_string(Manhattan({-32767, 0}, {32767, 0}));
         },
         "65534"},
        {"I1",
         [] {
             // For a right triangle with legs of 100, the radius is (100 + 100 − 141.4) / 2 ≈
             // 29.3, printed as 29, with the centre 29 in from each leg.
             return InCircle({0, 0}, {100, 0}, {0, 100});
         },
         "29,29 r29"},
        {"other orientation: signed radius",
         [] {
             // Swapping the second and third corners reverses the winding, and the radius comes
             // back negative around the same centre.
             return InCircle({0, 0}, {0, 100}, {100, 0});
         },
         "29,29 r-29"},
        {"two corners coincide",
         [] {
             return InCircle({0, 0}, {0, 0}, {5, 5});
         },
         "-32767,-32767 r12345"},
        {"first and last coincide",
         [] {
             return InCircle({5, 5}, {0, 0}, {5, 5});
         },
         "-32767,-32767 r12345"},
        {"in a line: no circle, radius untouched",
         [] {
             // Corners in a line have no inscribed circle, so the centre is -32767,-32767 and the
             // radius keeps its marker.
             return InCircle({0, 0}, {10, 0}, {20, 0});
         },
         "-32767,-32767 r12345"},
    };
    // EXPECT_EQ lets every row run even after a failure, and the id names the failing row.
    for (const Row& r : rows)
        EXPECT_EQ(r.run(), r.want) << r.id;
}

// Circles up to the edge of the picture plane: the metric 50·r² passes 32 bits
// from a radius of 6554 on, and must neither wrap nor saturate.
TEST(MeasureCases, LargeCirclesKeepTheirSize) {
    // 6553 and 6554 sit on either side of 50·r² crossing 2^31 (2147090450 and 2147745800). 9268
    // and 9269 sit on either side of 2^32 (4294791200 and 4295718050).
    for (int r : {10, 1000, 6553, 6554, 9268, 9269, 30000, 32767}) {
        const std::string rr = std::to_string(r), at = " radius " + rr;
        const std::int16_t half = std::int16_t(r / 2);
        EXPECT_EQ(Box(Circle(kC, r)), "-" + rr + ",-" + rr + "," + rr + "," + rr) << at;
        // The metric is built in 64 bits. With equal ends, all four extremes are on, at ±r on each
        // axis.
        EXPECT_EQ(Quads(kC, kRound, 50 * std::int64_t(r) * r, {}, {}),
                  "-" + rr + ",0 on; 0,-" + rr + " on; " + rr + ",0 on; 0," + rr + " on; ")
            << at;
        // (r, 0) lies on the rim, so its distance is 0.
        EXPECT_EQ(Hit(Circle(kC, r), {std::int16_t(r), 0}), "0") << at;
        // At the centre: the root of 50·r² over 7, at most 32767.
        const std::int64_t centre =
            std::min<std::int64_t>(ISqrt(std::uint64_t(50) * r * r) / 7, 32767);
        // For r 10, ISqrt(5000) = 70 and 70 / 7 = 10, which matches the "at the centre" row.
        EXPECT_EQ(Hit(Circle(kC, r), kC), std::to_string(centre)) << at;
        // The rectangle's right edge holds the rim point (r, 0), so it must meet.
        EXPECT_EQ(Meets(Circle(kC, r), {std::int16_t(r - 5), -5, std::int16_t(r), 5}), "1") << at;
        // The square's corners lie r/2·√2 ≈ 0.71r from the centre, wholly inside the circle, so
        // the outline misses it.
        EXPECT_EQ(Meets(Circle(kC, r), {std::int16_t(-half), std::int16_t(-half), half, half}), "0")
            << at;
        EXPECT_EQ(DistSquared(kC, {std::int16_t(r), 0}), std::int64_t(r) * r) << at;
    }
    // ISqrt(2147745800) = 46344, and 46344 / 7 = 6620.
    EXPECT_EQ(Hit(Circle(kC, 6554), kC), "6620");
    // ISqrt(53683814450) = 231698, and 231698 / 7 = 33099, above 32767, so the held value is
    // expected.
    EXPECT_EQ(Hit(Circle(kC, 32767), kC), "32767") << "33099 is beyond a distance";
}

TEST(MeasureCases, FarApartStaysFar) {
    struct Row {
        const char* what;
        std::function<std::string()> run;
        std::string want;
    } rows[] = {
        {"squares beyond 32 bits",
         [] {
             // -23171 to 23170 spans 46341, whose square 2147488281 just passes 2^31 − 1.
             return std::to_string(DistSquared({-23170, 0}, {23171, 0})) + " " +
                    std::to_string(DistSquared({-32767, -32767}, {32767, 32767}));
         },
         "2147488281 8589410312"},
        {"a small circle seen from the far corner",
         [] {
             return Hit(Circle({-30000, -30000}, 10), {30000, 30000});
         },
         "32767"},
        {"a short segment seen from the far corner",
         [] {
             return Hit(Line({-32767, -32767}, {-32760, -32767}), {32767, 32767});
         },
         "32767"},
        {"beside a segment across the whole plane",
         [] {
             return std::to_string(SegmentDistance({-32767, -100}, {32767, 100}, {0, 50}));
         },
         "50"},
        {"a diagonal across the whole plane meets a rectangle at the origin",
         [] {
             return Meets(Line({-32767, -32767}, {32767, 32767}), {0, 0, 10, 10});
         },
         "1"},
        {"a point at the edge of the plane",
         [] {
             // With a pen of 3, a point at x 32767 would reach 32770, but the box is held at 32767
             // while y runs from -3 to 3.
             return Box(Dot({32767, 0})) + " " + Box(Line({-32767, 0}, {32767, 0}));
         },
         "32764,-3,32767,3 -32767,0,32767,0"},
        {"a large triangle's inscribed circle",
         [] {
             return InCircle({-30000, -30000}, {30000, -30000}, {0, 30000});
         },
         "0,-11458 r18542"},
    };
    for (const Row& r : rows)
        EXPECT_EQ(r.run(), r.want) << r.what;
}

// Answers a fixed text size and counts the questions, with the length asked.
struct CountingPort : Port {
    int text_calls = 0;
    // Counts every text size question and answers with the fixed text_size, so a row can show that
    // a text went unmeasured.
    Point TextSize(const char*, int, int) override {
        ++text_calls;
        return text_size;
    }
};
std::unique_ptr<Prim> Arc(Point a, Point b, Point c) {
    return std::unique_ptr<Prim>(Make(kArc, {a, b, c}));
}
std::unique_ptr<Prim> Group(std::initializer_list<Prim*> members) {
    auto* g = static_cast<BlockPrim*>(PrimCreate(kBlock));
    for (Prim* m : members)
        AppendObject(g->members, m);
    return std::unique_ptr<Prim>(g);
}
std::string HitWith(std::unique_ptr<Prim> item, Point target, Point text_size) {
    Port port;
    port.text_size = text_size;
    return std::to_string(HitDistance(*item, target, &port));
}

TEST(MeasureCases, ArcsRectanglesAndOrder) {
    const Point hello{39, 7};
    struct Row {
        const char* what;
        std::function<std::string()> run;
        std::string want;
    } rows[] = {
        {"a horizontal edge over the undrawn half of a left half circle",
         [] {
             // The arc from (0,-10) through (-10,0) to (0,10) is the left half. The rectangle
             // starts at x 2, where only the undrawn right half could reach it.
             return Meets(Arc({0, -10}, {-10, 0}, {0, 10}), {2, -5, 20, 20});
         },
         "0"},
        {"a horizontal edge across the drawn upper half",
         [] {
             // At y -5 the upper half lies at x ≈ ±8.7, inside the rectangle's span of -20 to 20.
             return Meets(Arc({10, 0}, {0, -10}, {-10, 0}), {-20, -5, 20, 20});
         },
         "1"},
        {"a rectangle whose left edge is the circle's rightmost column",
         [] {
             // The rim point (10,0) lies in the rectangle's left-edge column.
             return Meets(Circle(kC, 10), {10, -5, 20, 5});
         },
         "1"},
        {"a rectangle whose corner lies exactly on the circle",
         [] {
             return Meets(Circle(kC, 10), {10, 0, 20, 20});
         },
         "0"},
        {"a reversed rectangle meets nothing",
         [] {
             // Each reversed rectangle has x1 > x2 and y1 > y2. The three results are joined, so
             // "000" means all three missed.
             return Meets(Line({-5, 5}, {15, 5}), {10, 10, 0, 0}) +
                    Meets(Circle(kC, 10), {10, 10, 0, 0}) + Meets(Dot({5, 5}), {10, 10, 0, 0});
         },
         "000"},
        {"a tilted ellipse's extremes truncate towards zero",
         [] {
             return Quads({100, 100}, {40, -20, 60}, 40000, {}, {});
         },
         "68,95 on; 94,74 on; 132,105 on; 106,126 on; "},
        {"distances to a circle truncate",
         [] {
             // (13,0) is 3 from the rim. (11,1) is √122 ≈ 11.05 from the centre, 1.05 from the
             // rim, and reads as 1.
             return Hit(Circle(kC, 10), {13, 0}) + " " + Hit(Circle(kC, 10), {11, 1}) + " " +
                    Hit(Circle(kC, 10), {100, 0});
         },
         "3 1 91"},
        {"off both ends of a diagonal: Manhattan only",
         [] {
             // (10,0) is 10 from either end of the diagonal in Manhattan terms.
             return std::to_string(SegmentDistance({0, 0}, {10, 10}, {10, 0})) + " " +
                    std::to_string(SegmentDistance({0, 0}, {3, 10}, {1, 8}));
         },
         "10 1"},
        {"a selected curve is measured without its control polygon",
         [] {
             auto b =
                 std::unique_ptr<Prim>(Make(kBezier, {{0, 0}, {0, 100}, {100, 100}, {100, 0}}));
             b->selected = 1;
             // The curve's y is 300·t·(1 − t), which peaks at 75 for t = 0.5, so the box ends at
             // 75, not at the control points' 100. The control point (0,100) is expected at a
             // positive distance.
             b->steps = 49;
             Port port;
             return Str(PrimBoundingRect(*b, &port)) + " " +
                    std::to_string(HitDistance(*b, {0, 100}, &port) > 0);
         },
         "0,0,100,75 1"},
        {"a text's own box leaves the nearer line's distance alone, in either order",
         [hello] {
             // Both groups hold the same line and string in opposite orders. The line is 3 from
             // (5,3), and the string at (100,50) must neither lower nor replace that distance.
             return HitWith(Group({Make(kLine, {{0, 0}, {10, 0}}), Str5({100, 50}, 0).release()}),
                            {5, 3}, hello) +
                    " " +
                    HitWith(Group({Str5({100, 50}, 0).release(), Make(kLine, {{0, 0}, {10, 0}})}),
                            {5, 3}, hello);
         },
         "3 3"},
        {"a text before a circle leaves the circle's box alone",
         [] {
             // The circle's rim point (10,0) falls in the rectangle, and the string placed before
             // it in the group must not disturb that.
             return Meets(Group({Str5({100, 50}, 0).release(), Circle(kC, 10).release()}),
                          {5, -20, 30, 20});
         },
         "1"},
        {"after a hit, later texts are not measured",
         [hello] {
             CountingPort port;
             port.text_size = hello;
             auto g = Group({Make(kLine, {{-5, 5}, {15, 5}}), Str5({100, 50}, 0).release()});
             // The line along y 5 meets the rectangle. After that, the string's size is expected
             // never to be asked, so text_calls stays 0.
             return std::to_string(RectTest(*g, {0, 0, 10, 10}, &port)) + " " +
                    std::to_string(port.text_calls);
         },
         "1 0"},
    };
    for (const Row& r : rows)
        EXPECT_EQ(r.run(), r.want) << r.what;
}

} // namespace
} // namespace mostrel::editor::testing
