// The line and curve items case by case: what a new, read or copied item
// holds, and the calls each one makes to draw itself.
#include <gtest/gtest.h>

#include <memory>
#include <tuple>

#include "call_log.h"
#include "editor_fixture.h"

namespace mostrel::editor::testing {
namespace {

using Pts = std::vector<Point>;

// Walks the control points from head along next, so the vector keeps list order; an item with no
// head gives an empty vector.
Pts PointsOf(const Prim& p) {
    Pts v;
    for (ControlPoint* c = p.head; c; c = c->next)
        v.push_back(c->pos());
    return v;
}

// Drawn calls after the prologue (colour, line style, Begin) up to the End.
std::string Drawn(Prim& p, int flag) {
    // A fresh log per call keeps earlier drawings out of the result, and the joined string holds
    // every call, prologue included, which is why most expected strings below begin with kPro.
    CallLog log;
    p.Draw(log, flag);
    return log.Joined();
}

// A plain item: colour 0, pattern 0, so the prologue reads the same for all.
Prim* Plain(int type, std::initializer_list<Point> pts) {
    // Zeroing colour and pattern after creation makes every item emit SetColour 0 and SetLineStyle
    // 0, whatever the current attributes held when it was made.
    Prim* p = PrimCreateAt(type, pts);
    p->colour = 0;
    p->pattern = 0;
    return p;
}

// Builds a polyline-like item on exactly the given points with a chosen midpoints value: 0 mimics
// a new item, 1 an item whose points alternate vertex and midpoint, as in the lists passed with 1
// below.
Prim* Poly(int type, std::initializer_list<Point> pts, int midpoints) {
    Prim* p = Plain(type, pts);
    // Creation may hold more points than were passed, so points are dropped from the tail until
    // only the given ones remain, in their order.
    while (p->count > int(pts.size()))
        p->RemovePoint(p->tail);
    // Any type but kPLine, kFiller included, is cast to CPLinePrim here, so this helper suits only
    // the polyline kinds.
    if (type == kPLine)
        static_cast<PLinePrim*>(p)->midpoints = std::int16_t(midpoints);
    else
        static_cast<CPLinePrim*>(p)->midpoints = std::int16_t(midpoints);
    return p;
}

// Same split as in Poly: kPLine is read as a PLinePrim, every other type as a CPLinePrim.
int Midpoints(const Prim& p) {
    return p.type == kPLine ? static_cast<const PLinePrim&>(p).midpoints
                            : static_cast<const CPLinePrim&>(p).midpoints;
}

// Expected start of every Plain item's drawing, since Plain fixes colour and pattern at 0.
const std::string kPro = "SetColour 0; SetLineStyle 0; Begin; ";

// Installs a known angle-mark kinds table for one test and puts the old one back when it leaves
// scope. The first list holds arc counts and the second first-arc indices, so here kind 0 draws
// one arc from index 0 of the last two lists and kind 1 draws two arcs from index 1.
struct MarkKinds {
    // Member initialisers run before the constructor body, so this copy is the table in place
    // before the guard swaps in its own.
    AngleKinds saved = AngleMarkKinds();
    MarkKinds() { AngleMarkKinds() = AngleKinds{{1, 2}, {0, 1}, {1, 1, 1}, {2, 2, 3}}; }
    ~MarkKinds() { AngleMarkKinds() = saved; }
};

// Shows that PrimCreate turns some asked kinds into other types, such as kCircle into kEllipse and
// kArc into kEllipseArc, and which defaults each new item gets; a row's midpoints of -1 skips that
// check.
TEST(GeometricItems, NewItemsOfEachKind) {
    // Current attributes are shared by every test, so they are saved here and put back after the
    // checks.
    CurrentAttrs saved = Current();
    // A non-zero pattern and angle kind let the rows show which new items take them over: every
    // kind but the angle mark takes pattern 3.
    Current().pattern = 3;
    Current().angle_kind = 2;
    struct Row {
        int asked, type, points, midpoints;
    } rows[] = {
        {kPoint, kPoint, 1, -1},      {kLine, kLine, 2, -1},       {kPLine, kPLine, 3, 0},
        {kCPLine, kCPLine, 3, 0},     {kFiller, kFiller, 3, 0},    {kCircle, kEllipse, 2, -1},
        {kCircle3, kEllipse3, 3, -1}, {kArc, kEllipseArc, 3, -1},  {kAngle, kEllipseAngle, 3, -1},
        {kBezier, kBezier, 4, -1},    {kQuadrat, kQuadrat, 2, -1}, {kRectangle, kRectangle, 3, -1},
    };
    for (const Row& r : rows) {
        std::unique_ptr<Prim> p(PrimCreate(r.asked));
        ASSERT_NE(p, nullptr) << r.asked;
        EXPECT_EQ(p->type, r.type) << r.asked;
        EXPECT_EQ(p->count, r.points) << r.asked;
        if (r.midpoints >= 0) {
            EXPECT_EQ(Midpoints(*p), r.midpoints) << r.asked;
        }
        // Types from kEllipse to kEllipseAngle start with the shape 50, 0, 50.
        if (r.type >= kEllipse && r.type <= kEllipseAngle) {
            EXPECT_EQ((std::vector<int>{p->shape.a, p->shape.b, p->shape.c}),
                      (std::vector<int>{50, 0, 50}));
        }
        // Width, steps and levels are checked for every row, so these defaults hold for each kind
        // in the table.
        EXPECT_EQ(p->width, 1);
        EXPECT_EQ(p->steps, 51);
        EXPECT_EQ(p->levels, 0xFFFF);
        EXPECT_EQ(p->pattern, r.type == kEllipseAngle ? 0 : 3) << r.asked;
    }
    // The new angle mark takes kind 2 from Current().angle_kind, even though no kinds table is
    // installed by this test.
    std::unique_ptr<Prim> mark(PrimCreate(kAngle));
    EXPECT_EQ(static_cast<EllipseAnglePrim*>(mark.get())->kind, 2);
    std::unique_ptr<Prim> bezier(PrimCreate(kBezier));
    // A new Bezier lies on the diagonal, its four points 40 apart.
    EXPECT_EQ(PointsOf(*bezier), (Pts{{0, 0}, {40, 40}, {80, 80}, {120, 120}}));
    for (int t : {kQuadrat, kRectangle}) {
        std::unique_ptr<Prim> entry(PrimCreate(t));
        // The cast to OwnedPolyPrim is made only for the square and rectangle entries, which each
        // own a closed polyline of eight points with midpoints set.
        CPLinePrim* owned = static_cast<OwnedPolyPrim*>(entry.get())->poly;
        ASSERT_NE(owned, nullptr);
        EXPECT_EQ(owned->type, kCPLine);
        EXPECT_EQ(owned->count, 8);
        EXPECT_EQ(owned->midpoints, 1);
        // Entry shapes are never copied.
        EXPECT_EQ(PrimClone(*entry, {}), nullptr);
    }
    // Puts back the attributes saved at the start, so later tests see them unchanged.
    Current() = saved;
}

// Checks what reading a stored record and cloning give back, and which stored codes are refused.
TEST(GeometricItems, ReadAndCopied) {
    MarkKinds kinds;
    NoLevelWordsRaise off;
    // Polylines read or copied always hold their midpoints.
    for (int t : {kPLine, kCPLine, kFiller}) {
        // Starting from midpoints 0 makes the 1 after reading and cloning an observable change
        // rather than a copied value.
        std::unique_ptr<Prim> fresh(Poly(t, {{0, 0}, {10, 0}, {10, 10}}, 0));
        Prim* read;
        // ReadOne hands the read item back through its second argument; the test takes ownership
        // of it, hence the unique_ptr on the next line.
        ASSERT_EQ(ReadOne(Record(*fresh), read), 0) << t;
        std::unique_ptr<Prim> owned(read);
        EXPECT_EQ(read->type, t);
        EXPECT_EQ(Midpoints(*read), 1) << t;
        std::unique_ptr<Prim> copy(PrimClone(*fresh, {}));
        EXPECT_EQ(Midpoints(*copy), 1) << t;
    }
    // A circular code reads no shape; an elliptic one does, and no steps byte.
    struct Row {
        std::vector<std::uint8_t> bytes;
        int type;
        std::vector<int> shape;
        int steps;
    } rows[] = {
        {{3, 1, 0, 9, 1, 0, 0, 0, 0, 10, 0, 0, 0}, kEllipse, {50, 0, 50}, 9},
        {{12, 1, 0, 1, 40, 0, 0, 0, 50, 0, 0, 0, 0, 0, 10, 0, 0, 0}, kEllipse, {40, 0, 50}, 10},
        {{4, 1, 0, 9, 1, 0, 0, 0, 0, 10, 0, 0, 0, 20, 0, 0, 0}, kEllipse3, {50, 0, 50}, 9},
        {{14, 1, 0, 1, 40, 0, 0, 0, 50, 0, 0, 0, 0, 0, 10, 0, 0, 0, 20, 0, 0, 0},
         kEllipseArc,
         {40, 0, 50},
         10},
    };
    for (const Row& r : rows) {
        Prim* p;
        // The row's first byte is printed on failure to tell the rows apart.
        ASSERT_EQ(ReadOne(r.bytes, p), 0) << int(r.bytes[0]);
        std::unique_ptr<Prim> owned(p);
        EXPECT_EQ(p->type, r.type);
        EXPECT_EQ((std::vector<int>{p->shape.a, p->shape.b, p->shape.c}), r.shape);
        EXPECT_EQ(p->steps, r.steps) << int(r.bytes[0]);
    }
    // An angle mark copies its kind.
    std::unique_ptr<Prim> mark(Make(kAngle, {{0, 0}, {100, 0}, {0, 100}}));
    static_cast<EllipseAnglePrim*>(mark.get())->kind = 1;
    // Copy is checked on a kind set after Make, so a matching kind in the copy comes from the
    // original.
    std::unique_ptr<Prim> copy(mark->Copy());
    EXPECT_EQ(static_cast<EllipseAnglePrim*>(copy.get())->kind, 1);
    // Entry shapes are never stored: their type bytes are bad data.
    for (std::uint8_t t : {20, 21}) {
        Prim* p;
        // On bad data the out pointer is left null as well as the error returned, so the caller
        // has nothing to free.
        EXPECT_EQ(ReadOne({t, 0, 0, 0, 0, 0, 0, 0, 0, 0}, p), kErrorBadData);
        EXPECT_EQ(p, nullptr);
    }
}

// Flags: 0 plain, 1 selected, and -n while point n, counted from 1, is edited. With midpoints 1
// only vertices are drawn, except the midpoint under edit; flag -4 on the five-point open polyline
// brings back its fourth point 10,5.
TEST(GeometricItems, PolylinesAndFillersDraw) {
    // Six points alternating vertex and midpoint, so the vertices alone form the triangle 0,0,
    // 10,0, 0,10.
    auto tri = [] { return Poly(kCPLine, {{0, 0}, {5, 0}, {10, 0}, {5, 5}, {0, 10}, {0, 5}}, 1); };
    // With a negative flag other than -1, a closed polyline skips some repeated points, as the
    // rows list case by case; flag 0, flag -1 and open polylines draw every point, and hidden
    // midpoints never count as the previous point.
    struct Row {
        const char* what;
        Prim* item;
        int flag;
        std::string want;
    } rows[] = {
        {"point of width 0: pen -1, which no pen has",
         [] {
             // A point is drawn by one Pen call at its position, with no MoveTo or LineTo.
             Prim* p = Plain(kPoint, {{5, 6}});
             p->width = 0;
             return p;
         }(),
         0, "SetColour 0; Begin; Pen 5,6 -1; End; "},
        {"open polyline editing its second midpoint",
         Poly(kPLine, {{0, 0}, {5, 0}, {10, 0}, {10, 5}, {10, 10}}, 1), -4,
         kPro + "MoveTo 0,0; LineTo 10,0; LineTo 10,5; LineTo 10,10; End; "},
        {"open polyline editing its first vertex: midpoints hidden",
         Poly(kPLine, {{0, 0}, {5, 0}, {10, 0}, {10, 5}, {10, 10}}, 1), -1,
         kPro + "MoveTo 0,0; LineTo 10,0; LineTo 10,10; End; "},
        {"closed polyline read from a file: its triangle", tri(), 0,
         kPro + "MoveTo 0,0; LineTo 10,0; LineTo 0,10; LineTo 0,0; End; "},
        {"closed polyline editing its first midpoint", tri(), -2,
         kPro + "MoveTo 0,0; LineTo 5,0; LineTo 10,0; LineTo 0,10; LineTo 0,0; End; "},
        {"new closed polyline, editing: a repeated point skipped",
         Poly(kCPLine, {{0, 0}, {10, 0}, {10, 0}, {10, 10}}, 0), -2,
         kPro + "MoveTo 0,0; LineTo 10,0; LineTo 10,10; LineTo 0,0; End; "},
        {"the same not editing: every point",
         Poly(kCPLine, {{0, 0}, {10, 0}, {10, 0}, {10, 10}}, 0), 0,
         kPro + "MoveTo 0,0; LineTo 10,0; LineTo 10,0; LineTo 10,10; LineTo 0,0; End; "},
        {"a return to the point before the last is skipped",
         Poly(kCPLine, {{0, 0}, {10, 0}, {10, 10}, {10, 0}, {0, 10}}, 0), -2,
         kPro + "MoveTo 0,0; LineTo 10,0; LineTo 10,10; LineTo 0,10; LineTo 0,0; End; "},
        {"there and back: the closing edge is skipped too",
         Poly(kCPLine, {{0, 0}, {10, 0}, {0, 0}}, 0), -2, kPro + "MoveTo 0,0; LineTo 10,0; End; "},
        {"a point drawn as it stands, whatever the flag: pen width - 1, no line style",
         [] {
             Prim* p = Plain(kPoint, {{5, 6}});
             p->width = 3;
             return p;
         }(),
         1, "SetColour 0; Begin; Pen 5,6 2; End; "},
        {"new open polyline: every point, no closing edge",
         Poly(kPLine, {{0, 0}, {10, 0}, {10, 10}}, 0), 0,
         kPro + "MoveTo 0,0; LineTo 10,0; LineTo 10,10; End; "},
        {"open polyline under editing: no repeat filter",
         Poly(kPLine, {{0, 0}, {10, 0}, {10, 0}}, 0), -2,
         kPro + "MoveTo 0,0; LineTo 10,0; LineTo 10,0; End; "},
        {"closed polyline editing the midpoint of its closing edge", tri(), -6,
         kPro + "MoveTo 0,0; LineTo 10,0; LineTo 0,10; LineTo 0,5; LineTo 0,0; End; "},
        {"a repeat of the first point is skipped",
         Poly(kCPLine, {{0, 0}, {0, 0}, {10, 0}, {10, 10}}, 0), -3,
         kPro + "MoveTo 0,0; LineTo 10,0; LineTo 10,10; LineTo 0,0; End; "},
        {"after a skipped return only the last point changes",
         Poly(kCPLine, {{0, 0}, {10, 0}, {0, 0}, {10, 0}, {20, 0}}, 0), -2,
         kPro + "MoveTo 0,0; LineTo 10,0; LineTo 10,0; LineTo 20,0; LineTo 0,0; End; "},
        {"hidden midpoints do not enter the repeat filter",
         Poly(kCPLine, {{0, 0}, {5, 0}, {10, 0}, {20, 20}, {20, 20}, {10, 10}}, 1), -2,
         kPro + "MoveTo 0,0; LineTo 5,0; LineTo 10,0; LineTo 20,20; LineTo 0,0; End; "},
        {"filler: outline, then the filled polygon",
         [] {
             // With filling 3 and flag 0, SetFill gets 32771, the filling plus 32768; the outline
             // is drawn, then the same path again between PolyBegin and PolyEnd.
             Prim* f = Poly(kFiller, {{0, 0}, {5, 0}, {10, 0}, {5, 5}, {0, 10}, {0, 5}}, 1);
             f->filling = 3;
             return f;
         }(),
         0,
         "SetFill 32771; SetColour 0; SetLineStyle 0; Begin; " + kPro +
             "MoveTo 0,0; LineTo 10,0; LineTo 0,10; LineTo 0,0; End; PolyBegin; " + kPro +
             "MoveTo 0,0; LineTo 10,0; LineTo 0,10; LineTo 0,0; End; PolyEnd; End; "},
        {"selected filler with a negative filling: sign-extended, outline only",
         [] {
             // Here -2 gives 32766, again the filling plus 32768; selected, the filled path is
             // left out.
             Prim* f = Poly(kFiller, {{0, 0}, {5, 0}, {10, 0}, {5, 5}, {0, 10}, {0, 5}}, 1);
             f->filling = -2;
             return f;
         }(),
         1,
         "SetFill 32766; SetColour 0; SetLineStyle 0; Begin; " + kPro +
             "MoveTo 0,0; LineTo 10,0; LineTo 0,10; LineTo 0,0; End; End; "},
        {"editing the first point: no filter",
         Poly(kCPLine, {{0, 0}, {10, 0}, {10, 0}, {10, 10}}, 0), -1,
         kPro + "MoveTo 0,0; LineTo 10,0; LineTo 10,0; LineTo 10,10; LineTo 0,0; End; "},
        {"filler being edited: outline only, first midpoint shown",
         [] {
             // Under editing even a positive filling draws only the outline, with the edited
             // midpoint shown.
             Prim* f = Poly(kFiller, {{0, 0}, {5, 0}, {10, 0}, {5, 5}, {0, 10}, {0, 5}}, 1);
             f->filling = 3;
             return f;
         }(),
         -2,
         "SetFill 32771; SetColour 0; SetLineStyle 0; Begin; " + kPro +
             "MoveTo 0,0; LineTo 5,0; LineTo 10,0; LineTo 0,10; LineTo 0,0; End; End; "},
    };
    for (Row& r : rows) {
        // Each row's item was built raw in the initialiser; taking ownership here frees it once
        // its drawing has been checked.
        std::unique_ptr<Prim> owned(r.item);
        EXPECT_EQ(Drawn(*r.item, r.flag), r.want) << r.what;
    }
    // The first refresh of a new polyline puts a midpoint on every edge.
    std::unique_ptr<Prim> open(Poly(kPLine, {{0, 0}, {10, 0}, {10, 10}}, 0));
    // Refresh adds a point halfway along each edge and sets midpoints to 1; the open polyline gets
    // two, 5,0 and 10,5.
    open->Refresh(nullptr, nullptr);
    EXPECT_EQ(Midpoints(*open), 1);
    EXPECT_EQ(PointsOf(*open), (Pts{{0, 0}, {5, 0}, {10, 0}, {10, 5}, {10, 10}}));
    std::unique_ptr<Prim> closed(Poly(kCPLine, {{0, 0}, {10, 0}, {10, 10}}, 0));
    // The closed polyline also gets the midpoint of its closing edge, 10,10 back to 0,0, which is
    // the last point 5,5.
    closed->Refresh(nullptr, nullptr);
    EXPECT_EQ(Midpoints(*closed), 1);
    EXPECT_EQ(PointsOf(*closed), (Pts{{0, 0}, {5, 0}, {10, 0}, {10, 5}, {10, 10}, {5, 5}}));
}

TEST(GeometricItems, EllipsesArcsAndAngleMarksDraw) {
    MarkKinds kinds;
    // Sets the kind as an int8 and returns the same pointer, so it can be used inline in the row
    // initialisers.
    auto kind = [](Prim* p, int k) {
        static_cast<EllipseAnglePrim*>(p)->kind = std::int8_t(k);
        return p;
    };
    auto shaped = [](Prim* p, Shape shape) {
        p->shape = shape;
        return p;
    };
    // Each Conic call gives the centre, the three shape numbers, a value, then two end points. For
    // an ellipse the value is a·dx² + b·dx·dy + c·dy² of the second point from the centre: 3,4
    // under 40, 10, 60 gives 360 + 120 + 960 = 1440, and 50·(3² + 4²) = 1250 in the first row.
    struct Row {
        const char* what;
        // For angle marks the rows bear out: each leg's length is the truncated root of its value
        // under the shape, the radius is the summed lengths times the third list's entry over the
        // fourth's, the value is the radius squared, and each end is its leg times radius over
        // length. Legs 30,40 and -40,30 give 353 each, radius 353, value 124609; kind 1's second
        // arc uses 706/3 = 235, ends 19,26 and -26,19.
        Prim* item;
        std::string want;
    } rows[] = {
        {"ellipse", Plain(kCircle, {{100, 100}, {103, 104}}),
         kPro + "Conic 100,100 50 0 50 1250 0,0 0,0; End; "},
        {"ellipse through two coinciding points and a third: the polyline",
         Plain(kCircle3, {{0, 0}, {0, 0}, {5, 5}}),
         kPro + "MoveTo 0,0; LineTo 0,0; LineTo 0,0; LineTo 5,5; End; "},
        {"arc turning one way", Plain(kArc, {{0, 10}, {10, 0}, {0, -10}}),
         kPro + "Conic 0,0 50 0 50 5000 0,10 0,-10; End; "},
        {"arc turning the other way", Plain(kArc, {{0, -10}, {10, 0}, {0, 10}}),
         kPro + "Conic 0,0 50 0 50 5000 0,10 0,-10; End; "},
        {"angle mark, one arc at half the summed legs",
         kind(Plain(kAngle, {{0, 0}, {100, 0}, {0, 100}}), 0),
         kPro + "Conic 0,0 50 0 50 499849 100,0 0,100; End; "},
        {"angle mark, two arcs", kind(Plain(kAngle, {{0, 0}, {100, 0}, {0, 100}}), 1),
         kPro + "Conic 0,0 50 0 50 499849 100,0 0,100; Conic 0,0 50 0 50 221841 66,0 0,66; End; "},
        {"angle mark with no legs", kind(Plain(kAngle, {{7, 7}, {7, 7}, {7, 7}}), 0),
         kPro + "Conic 7,7 50 0 50 0 7,7 7,7; End; "},
        {"ellipse of a shape with a cross term",
         shaped(Plain(kCircle, {{0, 0}, {3, 4}}), {40, 10, 60}),
         kPro + "Conic 0,0 40 10 60 1440 0,0 0,0; End; "},
        {"circle of radius 10000: its value past 32 bits", Plain(kCircle, {{0, 0}, {10000, 0}}),
         kPro + "Conic 0,0 50 0 50 5000000000 0,0 0,0; End; "},
        {"ellipse through three points: the value at the first point",
         Plain(kCircle3, {{0, 0}, {7, 0}, {0, 3}}), kPro + "Conic 3,1 50 0 50 500 0,0 0,0; End; "},
        {"ellipse through three points on a line: the two segments",
         Plain(kCircle3, {{0, 0}, {10, 0}, {20, 0}}),
         kPro + "MoveTo 0,0; LineTo 0,0; LineTo 10,0; LineTo 20,0; End; "},
        {"arc away from the origin: its ends are picture points",
         Plain(kArc, {{110, 100}, {100, 110}, {90, 100}}),
         kPro + "Conic 100,100 50 0 50 5000 90,100 110,100; End; "},
        {"angle mark ends truncated toward zero",
         kind(Plain(kAngle, {{0, 0}, {30, 40}, {-40, 30}}), 1),
         kPro +
             "Conic 0,0 50 0 50 124609 30,40 -40,30; Conic 0,0 50 0 50 55225 19,26 -26,19; End; "},
        {"angle mark runs from the first leg to the second, whichever side",
         kind(Plain(kAngle, {{0, 0}, {0, 100}, {100, 0}}), 0),
         kPro + "Conic 0,0 50 0 50 499849 0,100 100,0; End; "},
        {"angle mark of an elliptic shape: each leg by its own length",
         shaped(kind(Plain(kAngle, {{0, 0}, {100, 0}, {0, 100}}), 0), {50, 0, 200}),
         kPro + "Conic 0,0 50 0 200 1123600 149,0 0,74; End; "},
        {"angle mark with one leg of no length", kind(Plain(kAngle, {{0, 0}, {0, 0}, {0, 100}}), 0),
         kPro + "Conic 0,0 50 0 50 124609 0,0 0,49; End; "},
        {"angle mark with long legs: the radius past 16 bits stays whole",
         kind(Plain(kAngle, {{0, 0}, {6000, 0}, {0, 6000}}), 0),
         kPro + "Conic 0,0 50 0 50 1799965476 6000,0 0,6000; End; "},
        {"angle mark with a short leg beside a long one: the end held on its leg in the plane",
         kind(Plain(kAngle, {{20000, -30000}, {20001, -30000}, {20000, 30000}}), 0),
         kPro + "Conic 20000,-30000 50 0 50 45001258225 32767,-30000 20000,0; End; "},
    };
    // In the last row the legs come to 7 and 424264, the radius to 212135 and the value to its
    // square; the first end, 20000 + 212135/7 = 50305, is held at 32767 on its own leg, while the
    // second moves 30000 along y to 20000,0.
    for (Row& r : rows) {
        std::unique_ptr<Prim> owned(r.item);
        EXPECT_EQ(Drawn(*r.item, 0), r.want) << r.what;
    }
    // A degenerate arc draws its points as they stand, whatever the flag.
    std::unique_ptr<Prim> flat(Plain(kArc, {{0, 0}, {10, 0}, {20, 0}}));
    // Three collinear points give no arc: MoveTo the first point, then LineTo each point, the
    // first again, as for the degenerate three-point ellipse.
    EXPECT_EQ(Drawn(*flat, 1), kPro + "MoveTo 0,0; LineTo 0,0; LineTo 10,0; LineTo 20,0; End; ");

    // Kinds with bad arc lists draw what they can and read nothing outside.
    struct KindsRow {
        const char* what;
        AngleKinds kinds;
        int kind;
        std::string want;
    } bad[] = {
        {"no kinds loaded", {}, 0, kPro + "End; "},
        {"a zero divisor", {{1}, {0}, {1}, {0}}, 0, kPro + "End; "},
        {"arcs past the end of the lists",
         {{3}, {1}, {1, 1, 1}, {2, 2, 2}},
         0,
         kPro +
             "Conic 0,0 50 0 50 499849 100,0 0,100; Conic 0,0 50 0 50 499849 100,0 0,100; End; "},
        {"a first arc before the lists", {{1}, {-1}, {1}, {2}}, 0, kPro + "End; "},
    };
    // With 3 arcs from index 1 over lists of three, indices 1 and 2 are drawn at 200·1/2 and index
    // 3 is skipped; no kinds, a zero divisor or a first index of -1 leave just Begin and End.
    for (KindsRow& r : bad) {
        AngleMarkKinds() = r.kinds;
        std::unique_ptr<Prim> m(kind(Plain(kAngle, {{0, 0}, {100, 0}, {0, 100}}), r.kind));
        EXPECT_EQ(Drawn(*m, 0), r.want) << r.what;
    }
    // Puts back the table the guard saved, the one from before it installed its own, not the
    // guard's table.
    AngleMarkKinds() = kinds.saved;

    // Both arcs pass through their middle point, not the opposite side.
    for (Prim* arc :
         {Plain(kArc, {{0, 10}, {10, 0}, {0, -10}}), Plain(kArc, {{0, -10}, {10, 0}, {0, 10}})}) {
        std::unique_ptr<Prim> owned(arc);
        EXPECT_EQ(HitDistance(*arc, {10, 0}, nullptr), 0);
        EXPECT_GT(HitDistance(*arc, {-10, 0}, nullptr), 0);
    }
}

// Checks the stored record and printed text of an angle mark, and how its legs follow a
// transformation.
TEST(GeometricItems, AngleMarksStoredAndTurned) {
    MarkKinds kinds;
    NoLevelWordsRaise off;
    std::unique_ptr<Prim> mark(Make(kAngle, {{0, 0}, {100, 0}, {0, 100}}));
    mark->colour = 2;
    static_cast<EllipseAnglePrim*>(mark.get())->kind = 1;
    // The shape 50, 0, 50 stores as the shorter record; the shape 40, 0, 50, set below, gives the
    // longer one carrying its three numbers.
    EXPECT_EQ(Record(*mark),
              (std::vector<std::uint8_t>{0x0B, 2, 0, 0, 0, 0, 0x64, 0, 0, 0, 0, 0, 0x64, 0, 1}));
    std::string text;
    mark->Print(text);
    EXPECT_EQ(text, "\nAngle 2\n0 0\n100 0\n0 100\nEndControlPoints\n");
    mark->shape = {40, 0, 50};
    EXPECT_EQ(Record(*mark), (std::vector<std::uint8_t>{0x0F, 2, 0x28, 0, 0, 0, 0x32, 0, 0, 0, 0, 0,
                                                        0x64, 0, 0,    0, 0, 0, 0x64, 0, 1}));

    // As the rows bear out, a transformation maps x, y to (a·x + b·y)/100 and (c·x + d·y)/100; of
    // the four rows only the reflection, the one with a·d − b·c below zero, exchanges the legs.
    struct Row {
        const char* what;
        std::int32_t a, b, c, d;
        Pts want;
    } rows[] = {
        {"reflection: legs exchanged", -100, 0, 0, 100, {{0, 0}, {0, 100}, {-100, 0}}},
        {"rotation: legs kept", 70, -70, 70, 70, {{0, 0}, {70, 70}, {-70, 70}}},
        {"half turn: legs kept", -100, 0, 0, -100, {{0, 0}, {-100, 0}, {0, -100}}},
        {"flattening, orientation neither kept nor reversed: legs kept",
         100,
         100,
         100,
         100,
         {{0, 0}, {100, 100}, {100, 100}}},
    };
    for (const Row& r : rows) {
        std::unique_ptr<Prim> m(Make(kAngle, {{0, 0}, {100, 0}, {0, 100}}));
        Transformation t;
        t.a = r.a;
        t.b = r.b;
        t.c = r.c;
        t.d = r.d;
        // Remember stores the current points, which Transform then works from, as the repeated
        // drag below shows.
        m->Remember();
        m->Transform(t);
        EXPECT_EQ(PointsOf(*m), r.want) << r.what;
    }
    // Repeated from the remembered place (a drag): the same result each time,
    // and cancelling brings the legs back in their order.
    std::unique_ptr<Prim> dragged(Make(kAngle, {{0, 0}, {100, 0}, {0, 100}}));
    // Only d is set; the first leg staying at 100,0 shows the other fields leave x unchanged.
    Transformation mirror;
    mirror.d = -100;
    dragged->Remember();
    dragged->Transform(mirror);
    // The second Transform starts again from the remembered points, so it gives the same legs
    // rather than mirroring back.
    dragged->Transform(mirror);
    EXPECT_EQ(PointsOf(*dragged), (Pts{{0, 0}, {0, -100}, {100, 0}}));
    dragged->Commit(0);
    EXPECT_EQ(PointsOf(*dragged), (Pts{{0, 0}, {100, 0}, {0, 100}}));
}

TEST(GeometricItems, AngleMarkKindsReadFromFiles) {
    MarkKinds kinds; // two kinds
    NoLevelWordsRaise off;
    std::unique_ptr<Prim> line(Make(kLine, {{0, 0}, {5, 5}}));
    // A stored line is appended after each mark's record, so the second PrimRead shows where the
    // first one stopped.
    const std::vector<std::uint8_t> after = Record(*line);
    struct Row {
        const char* what;
        std::vector<std::uint8_t> bytes;
        int kind;
        std::vector<int> shape;
    } rows[] = {
        {"circular record: no shape, pattern, steps or width",
         {11, 3, 0, 0, 0, 0, 10, 0, 0, 0, 0, 0, 10, 0, 1},
         1,
         {50, 0, 50}},
        {"elliptic record",
         {15, 3, 40, 0, 0, 0, 60, 0, 0, 0, 0, 0, 10, 0, 0, 0, 0, 0, 10, 0, 1},
         1,
         {40, 0, 60}},
        {"kind past the loaded ones",
         {11, 3, 0, 0, 0, 0, 10, 0, 0, 0, 0, 0, 10, 0, 2},
         0,
         {50, 0, 50}},
        {"kind -1", {11, 3, 0, 0, 0, 0, 10, 0, 0, 0, 0, 0, 10, 0, 0xFF}, 0, {50, 0, 50}},
        {"kind -128", {11, 3, 0, 0, 0, 0, 10, 0, 0, 0, 0, 0, 10, 0, 0x80}, 0, {50, 0, 50}},
    };
    for (const Row& r : rows) {
        std::vector<std::uint8_t> bytes = r.bytes;
        bytes.insert(bytes.end(), after.begin(), after.end());
        MemoryInStream s(bytes.data(), bytes.size());
        RecordIn in(s);
        Prim *mark = nullptr, *next = nullptr;
        // Both reads run under ErrorProtect, whose result must be 0; the pointers are set through
        // the captures so they can be owned afterwards.
        EXPECT_EQ(ErrorProtect([&] {
                      mark = PrimRead(in);
                      next = PrimRead(in);
                  }),
                  0)
            << r.what;
        std::unique_ptr<Prim> owned(mark), owned_next(next);
        ASSERT_NE(mark, nullptr) << r.what;
        EXPECT_EQ(mark->type, kEllipseAngle);
        EXPECT_EQ(mark->colour, 3);
        EXPECT_EQ(mark->pattern, 0);
        // With two kinds loaded, stored kinds 2, -1 and -128 are all read as 0.
        EXPECT_EQ(static_cast<EllipseAnglePrim*>(mark)->kind, r.kind) << r.what;
        EXPECT_EQ((std::vector<int>{mark->shape.a, mark->shape.b, mark->shape.c}), r.shape)
            << r.what;
        // The kind written back out is the corrected one, not the byte that was read.
        EXPECT_EQ(Record(*mark).back(), r.kind) << r.what;
        // The record is read to its end: the next item follows whole.
        ASSERT_NE(next, nullptr) << r.what;
        EXPECT_EQ(PointsOf(*next), (Pts{{0, 0}, {5, 5}})) << r.what;
    }
    // The number of kinds is the shorter of the arc counts and the first arcs.
    for (const auto& [arcs, firsts, kept] : {std::tuple{4, 3, 2}, std::tuple{2, 5, 0}}) {
        // Four arc counts and three first indices load three kinds, so kind 2 stays; two and five
        // load two, so kind 2 falls to 0.
        AngleMarkKinds() = AngleKinds{std::vector<int>(std::size_t(arcs), 1),
                                      std::vector<int>(std::size_t(firsts), 0),
                                      {1},
                                      {2}};
        Prim* mark;
        ASSERT_EQ(ReadOne({11, 3, 0, 0, 0, 0, 10, 0, 0, 0, 0, 0, 10, 0, 2}, mark), 0);
        EXPECT_EQ(static_cast<EllipseAnglePrim*>(mark)->kind, kept) << arcs << " " << firsts;
        delete mark;
    }
}

// Checks the Bezier drawing step by step against truncated values, that its steps field is reset
// to 50, and that the control polygon appears when selected or edited.
TEST(GeometricItems, BeziersByForwardDifferences) {
    struct Row {
        const char* what;
        std::initializer_list<Point> points;
        int flag;
        std::vector<std::pair<int, Point>> at; // LineTo number, point
    } rows[] = {
        {"mirrored diagonal: truncated toward zero",
         {{0, 0}, {-40, -40}, {-80, -80}, {-120, -120}},
         0,
         {{1, {-2, -2}}, {2, {-4, -4}}, {3, {-7, -7}}, {49, {-117, -117}}, {50, {-120, -120}}}},
        {"an arch",
         {{0, 0}, {0, 100}, {100, 100}, {100, 0}},
         0,
         {{1, {0, 5}}, {3, {1, 16}}, {25, {50, 75}}, {49, {99, 5}}, {50, {100, 0}}}},
        {"points far apart: the curve stays between them",
         {{-10000, 0}, {10000, 0}, {-10000, 0}, {10000, 0}},
         0,
         {{25, {0, 0}}, {50, {10000, 0}}}},
    };
    // Each row sets steps to 10 first, so the later 50 comes from drawing. At step 25 of the arch,
    // t is one half: x = (0 + 0 + 300 + 100)/8 = 50, y = (0 + 300 + 300 + 0)/8 = 75.
    for (const Row& r : rows) {
        std::unique_ptr<Prim> b(Plain(kBezier, r.points));
        b->steps = 10;
        CallLog log;
        b->Draw(log, r.flag);
        EXPECT_EQ(b->steps, 50) << r.what;
        std::vector<std::string> lines;
        // rfind at position 0 is a prefix test, so only LineTo calls are kept.
        for (const auto& c : log.calls)
            if (c.rfind("LineTo", 0) == 0)
                lines.push_back(c);
        ASSERT_EQ(lines.size(), 50u) << r.what;
        for (const auto& [n, p] : r.at)
            EXPECT_EQ(lines[std::size_t(n - 1)],
                      "LineTo " + std::to_string(p.x) + "," + std::to_string(p.y))
                << r.what << ", point " << n;
        // substr(7) skips "LineTo " so stoi reads x up to the comma; every x must stay within
        // -10000 to 10000, the span of the far-apart row.
        for (const auto& l : lines) {
            int x = std::stoi(l.substr(7));
            EXPECT_TRUE(x >= -10000 && x <= 10000) << r.what << ": " << l;
        }
    }
    // Selected: the control polygon from the first point through every point,
    // the first included; not selected: none.
    std::unique_ptr<Prim> sel(Plain(kBezier, {{0, 0}, {0, 100}, {100, 100}, {100, 0}}));
    CallLog shown, plain;
    sel->Draw(shown, 1);
    sel->Draw(plain, 0);
    EXPECT_EQ(shown.Joined(), plain.Joined() + "Begin; MoveTo 0,0; LineTo 0,0; LineTo 0,100; "
                                               "LineTo 100,100; LineTo 100,0; End; ");
    EXPECT_EQ(plain.Count("Begin"), 1);
    // Under editing too the control polygon follows the curve.
    std::unique_ptr<Prim> b(PrimCreate(kBezier));
    CallLog edited;
    // Flag -3 edits the third point; the control polygon is drawn after the curve, so the last
    // LineTo is the fourth point, 120,120, of a new Bezier.
    b->Draw(edited, -3);
    EXPECT_EQ(edited.Count("Begin"), 2);
    EXPECT_EQ(edited.calls.back(), "End");
    EXPECT_EQ(edited.calls[edited.calls.size() - 2], "LineTo 120,120");
}

// Checks the eight-point closed polyline that square and rectangle entries build: corners at the
// even positions, edge midpoints between, halves truncated toward zero.
TEST(GeometricItems, SquaresAndRectanglesUnderEntry) {
    struct Row {
        const char* what;
        int type;
        std::initializer_list<Point> points;
        Pts want;
    } rows[] = {
        {"square along the x axis",
         kQuadrat,
         {{0, 0}, {10, 0}},
         {{0, 0}, {2, 2}, {5, 5}, {7, 2}, {10, 0}, {7, -2}, {5, -5}, {2, -2}}},
        {"square on its diagonal",
         kQuadrat,
         {{0, 0}, {10, 10}},
         {{0, 0}, {0, 5}, {0, 10}, {5, 10}, {10, 10}, {10, 5}, {10, 0}, {5, 0}}},
        {"odd square: halves truncated toward zero",
         kQuadrat,
         {{100, 100}, {93, 103}},
         {{100, 100}, {98, 99}, {96, 98}, {95, 100}, {94, 102}, {96, 103}, {98, 104}, {99, 102}}},
        {"square of no size", kQuadrat, {{4, 4}, {4, 4}}, Pts(8, Point{4, 4})},
        {"upright square: the corner offsets truncated toward zero",
         kQuadrat,
         {{10, 10}, {10, 20}},
         {{10, 10}, {8, 12}, {5, 15}, {8, 17}, {10, 20}, {12, 17}, {15, 15}, {12, 12}}},
        {"odd square to the left: halves toward zero",
         kQuadrat,
         {{0, 0}, {-11, 0}},
         {{0, 0}, {-2, -2}, {-5, -5}, {-7, -2}, {-10, 0}, {-7, 2}, {-5, 5}, {-2, 2}}},
        {"third point on the second: the side P1P2 alone",
         kRectangle,
         {{0, 0}, {10, 0}, {10, 0}},
         {{0, 0}, {5, 0}, {10, 0}, {10, 0}, {10, 0}, {5, 0}, {0, 0}, {0, 0}}},
        {"rectangle of no width with odd negative sides: halves toward zero",
         kRectangle,
         {{0, 0}, {-5, -3}, {-5, -3}},
         {{0, 0}, {-2, -1}, {-5, -3}, {-5, -3}, {-5, -3}, {-2, -1}, {0, 0}, {0, 0}}},
        {"rectangle",
         kRectangle,
         {{0, 0}, {100, 0}, {50, 40}},
         {{0, 0}, {50, 0}, {100, 0}, {100, 20}, {100, 40}, {50, 40}, {0, 40}, {0, 20}}},
        {"tilted rectangle",
         kRectangle,
         {{0, 0}, {30, 40}, {-40, 30}},
         {{0, 0}, {15, 20}, {30, 40}, {10, 55}, {-10, 70}, {-25, 50}, {-40, 30}, {-20, 15}}},
        {"first two points equal: all at the first",
         kRectangle,
         {{3, 4}, {3, 4}, {50, 60}},
         Pts(8, Point{3, 4})},
    };
    // For the square 0,0 to 10,0 the centre is 5,0 and the half-diagonal 5,0 turned a quarter
    // gives the corners 5,5 and 5,-5; the midpoint 7.5,2.5 truncates to 7,2. The rectangle's third
    // point gives the far side: 50,40 over 0,0 to 100,0 puts the corners 100,40 and 0,40.
    for (const Row& r : rows) {
        auto* entry = static_cast<OwnedPolyPrim*>(PrimCreateAt(r.type, r.points));
        // Rebuild fills the owned polyline from the entry's current points; here it is called
        // directly, not through drawing.
        entry->Rebuild();
        EXPECT_EQ(PointsOf(*entry->poly), r.want) << r.what;
        delete entry;
    }
    // The foot of a third point off the perpendicular.
    auto* off =
        static_cast<OwnedPolyPrim*>(PrimCreateAt(kRectangle, {{0, 0}, {30, 40}, {-30, 50}}));
    off->Rebuild();
    // The third point is projected on the perpendicular to P1P2 through P1: -30,50 along -40,30
    // scaled to length 1 gives 54, so the foot is -43.2,32.4, truncated to -43,32.
    EXPECT_EQ(off->poly->PointAt(6)->pos(), (Point{-43, 32}));
    delete off;

    // Drawn under entry, the owned polyline gets twice the flag: editing
    // point 1 shows the owned point 3.
    auto* square = static_cast<OwnedPolyPrim*>(PrimCreateAt(kQuadrat, {{0, 0}, {10, 0}}));
    square->colour = 0;
    square->pattern = 0;
    EXPECT_EQ(Drawn(*square, -2),
              kPro + "MoveTo 0,0; LineTo 5,5; LineTo 7,2; LineTo 10,0; LineTo 5,-5; "
                     "LineTo 0,0; End; ");
    // Flag 1 is not an edit flag, so every midpoint of the owned polyline stays hidden.
    EXPECT_EQ(Drawn(*square, 1),
              kPro + "MoveTo 0,0; LineTo 5,5; LineTo 10,0; LineTo 5,-5; LineTo 0,0; End; ");
    // Editing the first point shows the owned point 1.
    EXPECT_EQ(Drawn(*square, -1),
              kPro + "MoveTo 0,0; LineTo 2,2; LineTo 5,5; LineTo 10,0; LineTo 5,-5; "
                     "LineTo 0,0; End; ");
    // Each drawing rebuilds from the points as they are now.
    square->tail->x = 0;
    square->tail->y = 10;
    // Moving the second point to 0,10 makes the diagonal upright, so the corners become -5,5 and
    // 5,5.
    EXPECT_EQ(Drawn(*square, 0),
              kPro + "MoveTo 0,0; LineTo -5,5; LineTo 0,10; LineTo 5,5; LineTo 0,0; End; ");
    // Finishing gives the rebuilt polyline, which outlives the square.
    square->tail->x = 10;
    square->tail->y = 0;
    // Finish hands back the owned polyline as its own item, a closed polyline with midpoints 1,
    // drawn like any other with its midpoints hidden.
    std::unique_ptr<Prim> kept(square->Finish());
    ASSERT_EQ(kept->type, kCPLine);
    EXPECT_EQ(Midpoints(*kept), 1);
    EXPECT_EQ(PointsOf(*kept),
              (Pts{{0, 0}, {2, 2}, {5, 5}, {7, 2}, {10, 0}, {7, -2}, {5, -5}, {2, -2}}));
    EXPECT_EQ(Drawn(*kept, 0),
              kPro + "MoveTo 0,0; LineTo 5,5; LineTo 10,0; LineTo 5,-5; LineTo 0,0; End; ");

    // Finishing any other item keeps the item itself.
    std::unique_ptr<Prim> line(Make(kLine, {{0, 0}, {1, 1}}));
    // For a line Finish returns the item's own pointer, so ownership stays with line.
    EXPECT_EQ(line->Finish(), line.get());
}

} // namespace
} // namespace mostrel::editor::testing
