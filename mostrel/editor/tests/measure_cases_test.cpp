// Boxes, distances, rectangle tests and plane functions, case by case.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "call_log.h"
#include "editor_fixture.h"

namespace mostrel::editor::testing {
namespace {

std::string Str(Rect r) {
    return std::to_string(r.x1) + "," + std::to_string(r.y1) + "," + std::to_string(r.x2) + "," +
           std::to_string(r.y2);
}
std::string Str(Point p) {
    return std::to_string(p.x) + "," + std::to_string(p.y);
}

// Text sizes (15, 7), attributed sizes (15, 7), pens (3, 3) unless a row says otherwise.
struct Port : CallLog {
    Port() {
        text_size = {15, 7};
        pen_size = {3, 3};
    }
};

std::unique_ptr<Prim> Str5(Point at, int just) {
    auto* s = Make<StringPrim>(kString, {at});
    s->justification = std::int16_t(just);
    return std::unique_ptr<Prim>(s);
}
std::unique_ptr<Prim> Dot(Point at) {
    Prim* p = Make(kPoint, {at});
    p->width = 3;
    return std::unique_ptr<Prim>(p);
}
std::unique_ptr<Prim> Poly(std::initializer_list<Point> pts) {
    auto* p = Make<PLinePrim>(kPLine, pts);
    p->midpoints = 0;
    return std::unique_ptr<Prim>(p);
}
std::unique_ptr<Prim> Line(Point a, Point b) {
    return std::unique_ptr<Prim>(Make(kLine, {a, b}));
}
std::unique_ptr<Prim> Circle(Point c, int radius) {
    return std::unique_ptr<Prim>(Make(kCircle, {c, {std::int16_t(c.x + radius), c.y}}));
}

std::string Box(std::unique_ptr<Prim> item, Port port = {}) {
    return Str(PrimBoundingRect(*item, &port));
}
std::string Hit(std::unique_ptr<Prim> item, Point target) {
    Port port;
    return std::to_string(HitDistance(*item, target, &port));
}
std::string Meets(std::unique_ptr<Prim> item, Rect r) {
    Port port;
    return std::to_string(RectTest(*item, r, &port));
}
std::string ConicBox(Point c, Shape s, std::int32_t r, Point a, Point b) {
    BoxPlotter box(nullptr);
    box.Reset();
    box.Conic(c, s.a, s.b, s.c, r, a, b);
    return Str(box.box());
}
std::string ConicHit(Point c, std::int32_t r, Point a, Point b, Point target) {
    HitPlotter hit(nullptr, target);
    hit.Conic(c, 50, 0, 50, r, a, b);
    return std::to_string(hit.least());
}
std::string ConicMeets(Point c, std::int32_t r, Point a, Point b, Rect rect) {
    RectTestPlotter test(nullptr, rect);
    test.Conic(c, 50, 0, 50, r, a, b);
    return std::to_string(test.hit());
}
std::string Quads(Point c, Shape s, std::int32_t r, Point a, Point b) {
    Quadrants q;
    if (!ArcQuadrants(c, s, r, a, b, q))
        return "none";
    std::string out;
    for (int i = 0; i < 4; ++i)
        out += Str(q.point[i]) + (q.on_arc[i] ? " on; " : " off; ");
    return out;
}
std::string InCircle(Point a, Point b, Point c) {
    std::int32_t radius = 12345;
    Point centre = Incircle(a, b, c, radius);
    return Str(centre) + " r" + std::to_string(radius);
}

constexpr Point kC{0, 0};
constexpr Shape kRound{50, 0, 50};

TEST(MeasureCases, Rows) {
    const std::string nothing = "32767,32767,-32767,-32767";
    struct Row {
        const char* id;
        std::function<std::string()> run;
        std::string want;
    } rows[] = {
        // Each measurement starts afresh.
        {"C3 empty group meets no rectangle",
         [] {
             return Meets(std::unique_ptr<Prim>(PrimCreate(kBlock)), {-1000, -1000, 1000, 1000});
         },
         "0"},
        {"C4 second box carries nothing over",
         [] {
             Port port;
             auto a = Line({0, 0}, {10, 20});
             auto b = Line({100, 100}, {101, 101});
             PrimBoundingRect(*a, &port);
             return Str(PrimBoundingRect(*b, &port));
         },
         "100,100,101,101"},
        {"C5 a far segment stays at 32767, the next item starts afresh",
         [] {
             return Hit(Line({0, 0}, {0, 0}), {30000, 30000}) + " " +
                    Hit(std::unique_ptr<Prim>(PrimCreate(kBlock)), {0, 0});
         },
         "32767 32767"},
        {"C6 hit flag reset per test",
         [] {
             return Meets(Line({-10, 5}, {20, 5}), {0, 0, 10, 10}) + " " +
                    Meets(Line({20, 20}, {30, 30}), {0, 0, 10, 10});
         },
         "1 0"},
        // Boxes.
        {"B1 line",
         [] {
             return Box(Line({0, 0}, {10, 20}));
         },
         "0,0,10,20"},
        {"B2 polyline",
         [] {
             return Box(Poly({{5, 5}, {-3, 8}, {2, -4}}));
         },
         "-3,-4,5,8"},
        {"B3 whole circle",
         [] {
             return Box(Circle({100, 100}, 10));
         },
         "90,90,110,110"},
        {"B4 ellipse",
         [] {
             auto e = Circle(kC, 10);
             e->shape = {50, 0, 200};
             return Box(std::move(e));
         },
         "-10,-5,10,5"},
        {"B5 quarter arc: its ends",
         [] {
             return ConicBox({100, 100}, kRound, 5000, {110, 100}, {100, 90});
         },
         "100,90,110,100"},
        {"B6 upper half",
         [] {
             return ConicBox(kC, kRound, 5000, {10, 0}, {-10, 0});
         },
         "-10,-10,10,0"},
        {"B7 lower half",
         [] {
             return ConicBox(kC, kRound, 5000, {-10, 0}, {10, 0});
         },
         "-10,0,10,10"},
        {"B8 short arc leaves the centre out",
         [] {
             return ConicBox(kC, kRound, 5000, {10, 0}, {7, -7});
         },
         "7,-7,10,0"},
        {"B9 string from its corner",
         [] {
             return Box(Str5({100, 50}, 0));
         },
         "100,50,114,56"},
        {"B10 string centred",
         [] {
             return Box(Str5({100, 50}, 5));
         },
         "93,47,107,53"},
        {"B11 string ending at its anchor",
         [] {
             return Box(Str5({100, 50}, 10));
         },
         "86,44,100,50"},
        {"B12 string in a font that does not exist",
         [] {
             Port port;
             port.text_size = {-1, -1};
             return Box(Str5({100, 50}, 0), port);
         },
         "98,48,100,50"},
        {"B13 attributed text",
         [] {
             Port port;
             port.text_size = {79, 15};
             auto* t = Make<TextPrim>(kText, {{0, 0}});
             t->justification = 0;
             return Box(std::unique_ptr<Prim>(t), port);
         },
         "0,0,78,14"},
        {"B14 point: the pen size on each side",
         [] {
             return Box(Dot({50, 50}));
         },
         "47,47,53,53"},
        {"B15 point of a pen with no size",
         [] {
             Port port;
             port.pen_size = {};
             return Box(Dot({50, 50}), port);
         },
         "50,50,50,50"},
        {"B16 filler: its outline only",
         [] {
             return Box(std::unique_ptr<Prim>(
                 Make(kFiller, {{0, 0}, {10, 0}, {20, 0}, {15, 5}, {10, 10}, {5, 5}})));
         },
         "0,0,20,10"},
        {"B17 the plotters' own sizes are the defaults",
         [] {
             BoxPlotter box(nullptr);
             return Str(box.TextSize("abc", 0, 0)) + " " + Str(box.AttrTextSize("abc")) + " " +
                    Str(box.PenSize(3));
         },
         "0,0 0,0 0,0"},
        // Extremes of an arc.
        {"Q1 whole circle",
         [] {
             return Quads({100, 100}, kRound, 5000, {0, 0}, {0, 0});
         },
         "90,100 on; 100,90 on; 110,100 on; 100,110 on; "},
        {"Q2 slanted ellipse",
         [] {
             return Quads(kC, {50, 20, 50}, 5000, {0, 0}, {0, 0});
         },
         "-10,2 on; 2,-10 on; 10,-2 on; -2,10 on; "},
        {"Q3/Q4 upper half: on the chord counts",
         [] {
             return Quads(kC, kRound, 5000, {10, 0}, {-10, 0});
         },
         "-10,0 on; 0,-10 on; 10,0 on; 0,10 off; "},
        {"Q8 touching parabola",
         [] {
             return Quads(kC, {50, 100, 50}, 5000, {0, 0}, {0, 0});
         },
         "none"},
        {"Q8 hyperbola",
         [] {
             return Quads(kC, {10, 100, 10}, 5000, {0, 0}, {0, 0});
         },
         "none"},
        {"Q7 no ellipse: nothing measured, no division by zero",
         [] {
             auto e = Circle(kC, 10);
             e->shape = {50, 0, 0};
             Port port;
             return Str(PrimBoundingRect(*e, &port)) + " " +
                    std::to_string(RectTest(*e, {-5, -5, 5, 5}, &port));
         },
         nothing + " 0"},
        // Distances.
        {"H3 level with an end",
         [] {
             return Hit(Line({0, 0}, {10, 0}), {0, 5});
         },
         "5"},
        {"H4 beside a diagonal",
         [] {
             return Hit(Line({0, 0}, {10, 10}), {2, 8});
         },
         "6"},
        {"H5 off a diagonal's ends: Manhattan",
         [] {
             return Hit(Line({0, 0}, {10, 10}), {0, 10});
         },
         "10"},
        {"H6 beside an upright",
         [] {
             return Hit(Line({0, 0}, {0, 10}), {4, 5});
         },
         "4"},
        {"H7 on an end",
         [] {
             return Hit(Line({0, 0}, {10, 10}), {0, 0});
         },
         "0"},
        {"H8 the nearer segment of a polyline",
         [] {
             return Hit(Poly({{0, 0}, {10, 0}, {10, 10}}), {12, 5});
         },
         "2"},
        {"H9 degenerate segment",
         [] {
             return std::to_string(SegmentDistance({3, 3}, {3, 3}, {5, 7}));
         },
         "6"},
        {"H10 outside a circle",
         [] {
             return ConicHit(kC, 5000, {0, 0}, {0, 0}, {20, 0});
         },
         "10"},
        {"H11 on a circle",
         [] {
             return ConicHit(kC, 5000, {0, 0}, {0, 0}, {10, 0});
         },
         "0"},
        {"H12 at the centre",
         [] {
             return ConicHit(kC, 5000, {0, 0}, {0, 0}, {0, 0});
         },
         "10"},
        {"H13 on the arc's side",
         [] {
             return ConicHit(kC, 5000, {10, 0}, {-10, 0}, {0, -20});
         },
         "10"},
        {"H14 beyond the chord: nearer end",
         [] {
             return ConicHit(kC, 5000, {10, 0}, {-10, 0}, {0, 10});
         },
         "20"},
        {"H15 on the chord",
         [] {
             return ConicHit(kC, 5000, {10, 0}, {-10, 0}, {0, 0});
         },
         "10"},
        {"H16 inside a pen box",
         [] {
             return Hit(Dot({50, 50}), {50, 50}) + " " + Hit(Dot({50, 50}), {52, 47});
         },
         "0 0"},
        {"H17 right of a pen box",
         [] {
             return Hit(Dot({50, 50}), {55, 50});
         },
         "2"},
        {"H18 the greater of two overhangs",
         [] {
             return Hit(Dot({50, 50}), {60, 58});
         },
         "7"},
        {"H19 above and left",
         [] {
             return Hit(Dot({50, 50}), {40, 30});
         },
         "17"},
        {"H20 string box",
         [] {
             return Hit(Str5({100, 50}, 5), {100, 50}) + " " + Hit(Str5({100, 50}, 5), {110, 50});
         },
         "0 3"},
        {"H21 a group: its nearest member",
         [] {
             auto* g = static_cast<BlockPrim*>(PrimCreate(kBlock));
             AppendObject(g->members, Make(kLine, {{0, 0}, {10, 0}}));
             AppendObject(g->members, Make(kPoint, {{500, 500}}));
             return Hit(std::unique_ptr<Prim>(g), {5, 3});
         },
         "3"},
        {"H22 no distance beyond 32767",
         [] {
             return Hit(Dot({-32767, -32767}), {32767, 32767});
         },
         "32767"},
        // Rectangle tests, rectangle (0, 0, 10, 10).
        {"R2 away",
         [] {
             return Meets(Line({20, 20}, {30, 30}), {0, 0, 10, 10});
         },
         "0"},
        {"R3 an end on the corner",
         [] {
             return Meets(Line({10, 10}, {30, 30}), {0, 0, 10, 10});
         },
         "1"},
        {"R4 an end just off the corner",
         [] {
             return Meets(Line({11, 11}, {30, 30}), {0, 0, 10, 10});
         },
         "0"},
        {"R6 along the right edge",
         [] {
             return Meets(Line({10, 20}, {10, -5}), {0, 0, 10, 10});
         },
         "1"},
        {"R7 passing below",
         [] {
             return Meets(Line({-5, 20}, {20, 15}), {0, 0, 10, 10});
         },
         "0"},
        {"R8 a later segment crosses",
         [] {
             return Meets(Poly({{20, -5}, {20, 5}, {-5, 5}}), {0, 0, 10, 10});
         },
         "1"},
        {"R9 circle around the rectangle",
         [] {
             return Meets(Circle({5, 5}, 100), {0, 0, 10, 10});
         },
         "0"},
        {"R10 circle inside",
         [] {
             return Meets(Circle({5, 5}, 2), {0, 0, 10, 10});
         },
         "1"},
        {"R11 circle across the left edge, both ends outside",
         [] {
             return Meets(Circle({0, 5}, 3), {0, 0, 10, 10});
         },
         "1"},
        {"R12 circle bulging over the left edge",
         [] {
             return Meets(Circle({-5, 5}, 7), {0, 0, 10, 10});
         },
         "1"},
        {"R13 circle short of the rectangle",
         [] {
             return Meets(Circle({-5, 5}, 4), {0, 0, 10, 10});
         },
         "0"},
        {"R14 one end of an edge inside the circle",
         [] {
             return Meets(Circle(kC, 10), {-2, 5, 2, 15});
         },
         "1"},
        {"R15 the half arc away from the rectangle",
         [] {
             return ConicMeets(kC, 5000, {10, 0}, {-10, 0}, {-2, 5, 2, 15});
         },
         "0"},
        {"R16 circle through a corner only",
         [] {
             return Meets(Circle(kC, 10), {6, 8, 20, 20});
         },
         "0"},
        {"R17 string box meets",
         [] {
             return Meets(Str5({100, 50}, 5), {100, 50, 200, 200});
         },
         "1"},
        {"R18 string box beside",
         [] {
             return Meets(Str5({100, 50}, 5), {108, 0, 200, 200});
         },
         "0"},
        {"R19 one pixel shared",
         [] {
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
        {"G3 a square beyond 32 bits saturates",
         [] {
             return std::to_string(DistSquared({-32767, -32767}, {32767, 32767}));
         },
         "2147483647"},
        {"G4 Manhattan across the plane",
         [] {
             return std::to_string(Manhattan({-32767, 0}, {32767, 0}));
         },
         "65534"},
        {"I1",
         [] {
             return InCircle({0, 0}, {100, 0}, {0, 100});
         },
         "29,29 r29"},
        {"I2 other orientation: signed radius",
         [] {
             return InCircle({0, 0}, {0, 100}, {100, 0});
         },
         "29,29 r-29"},
        {"I3 two corners coincide",
         [] {
             return InCircle({0, 0}, {0, 0}, {5, 5});
         },
         "-32767,-32767 r12345"},
        {"I4 first and last coincide",
         [] {
             return InCircle({5, 5}, {0, 0}, {5, 5});
         },
         "-32767,-32767 r12345"},
        {"I5 in a line: no circle, radius untouched",
         [] {
             return InCircle({0, 0}, {10, 0}, {20, 0});
         },
         "-32767,-32767 r12345"},
    };
    for (const Row& r : rows)
        EXPECT_EQ(r.run(), r.want) << r.id;
}

} // namespace
} // namespace mostrel::editor::testing
