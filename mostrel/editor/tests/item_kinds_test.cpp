// What each kind of item draws, stores and does with its handles, call by
// call through a plotter that records them.
#include <gtest/gtest.h>

#include <memory>

#include "call_log.h"
#include "editor/transform.h"
#include "editor_fixture.h"

namespace mostrel::editor::testing {
namespace {

std::string Drawn(Prim& p, int flag) {
    CallLog log;
    p.Draw(log, flag);
    return log.Joined();
}

// The angle-mark kinds for a test: kind 0 one arc at a quarter of the summed
// leg lengths, kind 1 two arcs at a quarter and at a half.
struct MarkKinds {
    AngleKinds saved = AngleMarkKinds();
    MarkKinds() { AngleMarkKinds() = AngleKinds{{1, 2}, {0, 1, 7}, {1, 1, 1}, {4, 4, 2}}; }
    ~MarkKinds() { AngleMarkKinds() = saved; }
};

TEST(ItemKinds, LinesAndCurvesDrawThroughTheInterface) {
    MarkKinds kinds;
    const std::string pro = "SetColour 0; SetLineStyle 0; Begin; ";
    auto make = [](int type, std::initializer_list<Point> pts, int colour = 0) {
        Prim* p = PrimCreateAt(type, pts);
        p->colour = std::int8_t(colour);
        p->pattern = 0;
        p->width = 2;
        return p;
    };
    auto poly = [](int type, std::initializer_list<Point> pts, int midpoints) {
        Prim* p = PrimCreateAt(type, pts);
        while (p->count > int(pts.size()))
            p->RemovePoint(p->tail);
        p->colour = 0;
        p->pattern = 0;
        if (type == kPLine)
            static_cast<PLinePrim*>(p)->midpoints = std::int16_t(midpoints);
        else
            static_cast<CPLinePrim*>(p)->midpoints = std::int16_t(midpoints);
        return p;
    };
    struct Row {
        const char* what;
        Prim* item;
        int flag;
        std::string want;
    } rows[] = {
        {"point: its pen, no line style", make(kPoint, {{5, 6}}, 3), 0,
         "SetColour 3; Begin; Pen 5,6 1; End; "},
        {"open polyline: vertices only", poly(kPLine, {{0, 0}, {1, 1}, {2, 0}, {3, 1}, {4, 0}}, 1),
         0, pro + "MoveTo 0,0; LineTo 2,0; LineTo 4,0; End; "},
        {"open polyline: the midpoint being edited",
         poly(kPLine, {{0, 0}, {1, 1}, {2, 0}, {3, 1}, {4, 0}}, 1), -2,
         pro + "MoveTo 0,0; LineTo 1,1; LineTo 2,0; LineTo 4,0; End; "},
        {"new polyline: every point", poly(kPLine, {{0, 0}, {1, 1}, {2, 0}}, 0), 0,
         pro + "MoveTo 0,0; LineTo 1,1; LineTo 2,0; End; "},
        {"closed polyline: a repeat and a way back are skipped while editing",
         poly(kCPLine, {{0, 0}, {5, 0}, {10, 0}, {10, 0}, {10, 0}, {5, 0}}, 1), -3,
         pro + "MoveTo 0,0; LineTo 10,0; End; "},
        {"closed polyline: a step back to the point before the last",
         poly(kCPLine, {{0, 0}, {5, 0}, {10, 0}, {15, 0}, {20, 0}, {15, 0}, {10, 0}, {5, 0}}, 1),
         -2, pro + "MoveTo 0,0; LineTo 5,0; LineTo 10,0; LineTo 20,0; LineTo 0,0; End; "},
        {"closed polyline: no filter when not editing",
         poly(kCPLine, {{0, 0}, {5, 0}, {10, 0}, {10, 0}, {10, 0}, {5, 0}}, 1), 1,
         pro + "MoveTo 0,0; LineTo 10,0; LineTo 10,0; LineTo 0,0; End; "},
        {"circle", make(kCircle, {{0, 0}, {10, 0}}), 0,
         pro + "Conic 0,0 50 0 50 5000 0,0 0,0; End; "},
        {"circle through three points", make(kCircle3, {{0, 10}, {10, 0}, {0, -10}}), 0,
         pro + "Conic 0,0 50 0 50 5000 0,0 0,0; End; "},
        {"circle through collinear points: the polyline",
         make(kCircle3, {{0, 0}, {5, 5}, {10, 10}}), 1,
         pro + "MoveTo 0,0; LineTo 0,0; LineTo 5,5; LineTo 10,10; End; "},
        {"arc turning one way", make(kArc, {{10, 0}, {0, 10}, {-10, 0}}), 0,
         pro + "Conic 0,0 50 0 50 5000 -10,0 10,0; End; "},
        {"arc turning the other way", make(kArc, {{10, 0}, {0, -10}, {-10, 0}}), 0,
         pro + "Conic 0,0 50 0 50 5000 10,0 -10,0; End; "},
        {"arc of coinciding points", make(kArc, {{3, 3}, {3, 3}, {7, 7}}), 0,
         pro + "MoveTo 3,3; LineTo 3,3; LineTo 3,3; LineTo 7,7; End; "},
        {"angle mark of one arc", make(kAngle, {{0, 0}, {100, 0}, {0, 100}}), 0,
         pro + "Conic 0,0 50 0 50 124609 49,0 0,49; End; "},
        {"angle mark with a leg of no length", make(kAngle, {{0, 0}, {0, 0}, {0, 100}}), 0,
         pro + "Conic 0,0 50 0 50 30976 0,0 0,24; End; "},
    };
    for (Row& r : rows) {
        std::unique_ptr<Prim> owned(r.item);
        EXPECT_EQ(Drawn(*r.item, r.flag), r.want) << r.what;
    }
    // Kind 1: two arcs at their own radii.
    std::unique_ptr<Prim> two(make(kAngle, {{0, 0}, {100, 0}, {0, 100}}));
    static_cast<EllipseAnglePrim*>(two.get())->kind = 1;
    EXPECT_EQ(
        Drawn(*two, 0),
        pro + "Conic 0,0 50 0 50 124609 49,0 0,49; Conic 0,0 50 0 50 499849 100,0 0,100; End; ");
}

TEST(ItemKinds, FillersBeziersAndEntryShapes) {
    std::unique_ptr<Prim> filler(
        Make(kFiller, {{0, 0}, {5, 0}, {10, 0}, {10, 5}, {10, 10}, {5, 5}}));
    static_cast<FillerPrim*>(filler.get())->midpoints = 1;
    filler->colour = 2;
    filler->pattern = 0;
    filler->filling = 3;
    const std::string outline =
        "SetColour 2; SetLineStyle 0; Begin; MoveTo 0,0; LineTo 10,0; LineTo 10,10; "
        "LineTo 0,0; End; ";
    EXPECT_EQ(Drawn(*filler, 0), "SetFill 32771; SetColour 2; SetLineStyle 0; Begin; " + outline +
                                     "PolyBegin; " + outline + "PolyEnd; End; ");
    EXPECT_EQ(Drawn(*filler, 1),
              "SetFill 32771; SetColour 2; SetLineStyle 0; Begin; " + outline + "End; ");
    filler->filling = -1;
    EXPECT_EQ(Drawn(*filler, 1).substr(0, 14), "SetFill 32767;");

    // A new Bezier lies on the diagonal; selected, it adds its control polygon.
    std::unique_ptr<Prim> bezier(PrimCreate(kBezier));
    bezier->colour = 0;
    bezier->pattern = 0;
    CallLog log;
    bezier->Draw(log, 1);
    ASSERT_EQ(log.calls.size(), 3u + 1 + 49 + 1 + 1 + 7);
    EXPECT_EQ(log.calls[3], "MoveTo 0,0");
    EXPECT_EQ(log.calls[4], "LineTo 2,2");
    EXPECT_EQ(log.calls[5], "LineTo 4,4");
    EXPECT_EQ(log.calls[6], "LineTo 7,7");
    EXPECT_EQ(log.calls[7], "LineTo 9,9");
    EXPECT_EQ(log.calls[52], "LineTo 117,117");
    EXPECT_EQ(log.calls[53], "LineTo 120,120");
    std::string polygon;
    for (std::size_t i = 54; i < log.calls.size(); ++i)
        polygon += log.calls[i] + "; ";
    EXPECT_EQ(
        polygon,
        "End; Begin; MoveTo 0,0; LineTo 0,0; LineTo 40,40; LineTo 80,80; LineTo 120,120; End; ");

    struct Shape8 {
        const char* what;
        int type;
        std::initializer_list<Point> points;
        std::vector<Point> want;
    } shapes[] = {
        {"square towards the upper left",
         kQuadrat,
         {{0, 0}, {-10, -10}},
         {{0, 0}, {0, -5}, {0, -10}, {-5, -10}, {-10, -10}, {-10, -5}, {-10, 0}, {-5, 0}}},
        {"rectangle",
         kRectangle,
         {{0, 0}, {100, 0}, {50, 30}},
         {{0, 0}, {50, 0}, {100, 0}, {100, 15}, {100, 30}, {50, 30}, {0, 30}, {0, 15}}},
        {"rectangle whose third point is its second",
         kRectangle,
         {{0, 0}, {100, 0}, {100, 0}},
         {{0, 0}, {50, 0}, {100, 0}, {100, 0}, {100, 0}, {50, 0}, {0, 0}, {0, 0}}},
    };
    for (const Shape8& s : shapes) {
        auto* entry = static_cast<OwnedPolyPrim*>(PrimCreateAt(s.type, s.points));
        entry->colour = 0;
        entry->pattern = 0;
        // Drawn under entry: the owned polyline with its midpoints hidden.
        CallLog drawn;
        entry->Draw(drawn, 1);
        EXPECT_EQ(drawn.Count("LineTo"), 4) << s.what;
        std::unique_ptr<Prim> kept(entry->Finish());
        ASSERT_EQ(kept->type, kCPLine) << s.what;
        EXPECT_EQ(static_cast<CPLinePrim*>(kept.get())->midpoints, 1);
        std::vector<Point> got;
        for (ControlPoint* p = kept->head; p; p = p->next)
            got.push_back(p->pos());
        EXPECT_EQ(got, s.want) << s.what;
    }
}

TEST(ItemKinds, AngleMarkKindsFromTheFile) {
    MarkKinds kinds;
    struct Row {
        std::uint8_t stored;
        int kind;
    } rows[] = {{1, 1}, {2, 0}, {7, 0}, {0xFF, 0}};
    for (const Row& r : rows) {
        // Type, levels, colour, shape, three points at (0, 0), then the kind.
        std::vector<std::uint8_t> bytes(22, 0);
        bytes[0] = 15;
        bytes[3] = 1;
        bytes[4] = bytes[8] = 50;
        bytes.push_back(r.stored);
        bytes.push_back(0);
        Prim* p;
        ASSERT_EQ(ReadOne(bytes, p), 0);
        std::unique_ptr<Prim> owned(p);
        EXPECT_EQ(static_cast<EllipseAnglePrim*>(p)->kind, r.kind) << int(r.stored);
    }
    // Kinds counted by the shorter of the first two lists.
    EXPECT_EQ(AngleMarkKinds().count(), 2);
}

TEST(ItemKinds, StringsAndTextsStoreAndDraw) {
    const CurrentAttrs saved = Current();
    Current().justification = 5;
    Current().font = 2;
    std::unique_ptr<StringPrim> s(static_cast<StringPrim*>(PrimCreate(kString)));
    std::unique_ptr<TextPrim> t(static_cast<TextPrim*>(PrimCreate(kText)));
    Current() = saved;
    EXPECT_EQ(s->text, "No string!");
    EXPECT_EQ(s->justification, 5);
    EXPECT_EQ(s->font, 2);
    EXPECT_EQ(t->text, "\xCDNo text!");
    EXPECT_EQ(t->justification, 5);

    s->text = "ab";
    s->colour = 4;
    s->levels = 1;
    s->head->x = 10;
    s->head->y = 20;
    s->font = 3;
    s->justification = 0;
    EXPECT_EQ(Record(*s),
              (std::vector<std::uint8_t>{7, 1, 0, 4, 10, 0, 20, 0, 3, 0, 'a', 'b', 0, 3}));
    EXPECT_EQ(s->type, kJustString);
    s->justification = 5;
    EXPECT_EQ(Record(*s),
              (std::vector<std::uint8_t>{18, 1, 0, 4, 10, 0, 20, 0, 3, 0, 'a', 'b', 0, 5, 3}));
    s->font = -1;
    s->justification = 6;
    EXPECT_EQ(Drawn(*s, 0), "Begin; Text 10,20 ab 4 -1 0 6; End; ");
    t->colour = 4;
    t->justification = 0;
    t->text = "x";
    EXPECT_EQ(Drawn(*t, 1), "SetColour 4; Begin; AttrText 0,0 x 0; End; ");

    struct Row {
        const char* what;
        std::vector<std::uint8_t> bytes;
        int type, justification, font;
        std::string text;
    } rows[] = {
        {"string without justification",
         {7, 0, 0, 4, 1, 0, 2, 0, 2, 0, 'a', 0, 9},
         kJustString,
         0,
         9,
         "a"},
        {"justified text, a negative code",
         {19, 0, 0, 4, 1, 0, 2, 0, 2, 0, 'a', 0, 0x86},
         kJustText,
         -122,
         0,
         "a"},
        {"string of no stored length",
         {18, 0, 0, 4, 1, 0, 2, 0, 0, 0, 1, 3},
         kJustString,
         1,
         3,
         "No string!"},
        {"text of a negative length",
         {8, 0, 0, 4, 1, 0, 2, 0, 0xFF, 0xFF},
         kJustText,
         0,
         0,
         "\xCDNo text!"},
    };
    for (const Row& r : rows) {
        std::vector<std::uint8_t> bytes = r.bytes;
        bytes.push_back(0);
        Prim* p;
        ASSERT_EQ(ReadOne(bytes, p), 0) << r.what;
        std::unique_ptr<Prim> owned(p);
        auto* tb = static_cast<TextBearingPrim*>(p);
        EXPECT_EQ(p->type, r.type) << r.what;
        EXPECT_EQ(tb->justification, r.justification) << r.what;
        EXPECT_EQ(tb->text, r.text) << r.what;
        if (r.type == kJustString) {
            EXPECT_EQ(static_cast<StringPrim*>(p)->font, r.font) << r.what;
        }
    }
    // A copy has a text of its own.
    std::unique_ptr<Prim> copy(PrimClone(*s, {}));
    s->text = "changed";
    EXPECT_EQ(static_cast<StringPrim*>(copy.get())->text, "ab");
    EXPECT_EQ(static_cast<StringPrim*>(copy.get())->font, -1);
    EXPECT_EQ(static_cast<StringPrim*>(copy.get())->justification, 6);
}

BlockPrim* Group(std::initializer_list<Prim*> members) {
    auto* g = static_cast<BlockPrim*>(PrimCreate(kBlock));
    for (Prim* m : members)
        AppendObject(g->members, m);
    g->Refresh(nullptr, nullptr);
    return g;
}

TEST(ItemKinds, GroupsStoreDrawAndMoveTheirMembers) {
    std::unique_ptr<BlockPrim> g(Group({Make(kLine, {{0, 0}, {10, 20}})}));
    std::vector<Point> handles;
    for (ControlPoint* p = g->head; p; p = p->next)
        handles.push_back(p->pos());
    EXPECT_EQ(handles,
              (std::vector<Point>{
                  {4, 9}, {0, 0}, {10, 0}, {0, 20}, {10, 20}, {0, 9}, {10, 9}, {4, 0}, {4, 20}}));
    // Members are drawn with the group's flag; the handles are not drawn.
    g->members.head->colour = 1;
    g->members.head->pattern = 0;
    EXPECT_EQ(Drawn(*g, 1),
              "SetColour 1; SetLineStyle 0; Begin; MoveTo 0,0; LineTo 0,0; LineTo 10,20; End; ");

    // Stored: type, level word, count, then members without level words.
    std::unique_ptr<BlockPrim> inner(Group({Make(kPoint, {{1, 2}})}));
    inner->members.head->colour = 5;
    inner->levels = 7;
    std::unique_ptr<BlockPrim> outer(Group({inner.release()}));
    outer->levels = 4;
    EXPECT_EQ(Record(*outer),
              (std::vector<std::uint8_t>{16, 4, 0, 1, 0, 16, 1, 0, 0, 5, 1, 1, 0, 2, 0}));

    // Read back: the current attributes, not stored ones.
    const CurrentAttrs saved = Current();
    Current().colour = 9;
    std::vector<std::uint8_t> bytes = Record(*outer);
    bytes.push_back(0);
    Prim* back;
    ASSERT_EQ(ReadOne(bytes, back), 0);
    std::unique_ptr<Prim> owned(back);
    EXPECT_EQ(back->colour, 9);
    EXPECT_EQ(back->levels, 4);
    auto* back_inner = static_cast<BlockPrim*>(static_cast<BlockPrim*>(back)->members.head);
    EXPECT_EQ(back_inner->levels, 0xFFFF);
    EXPECT_EQ(back_inner->members.head->colour, 5);
    Current() = saved;
    // A member count beyond the members stored.
    bytes = {16, 4, 0, 2, 0, 0, 0, 1, 1, 0, 0, 0};
    EXPECT_NE(ReadOne(bytes, back), 0);
    EXPECT_EQ(back, nullptr);

    // The handles' builders: 0 moves, 2 rotates, 4 scales, 5 to 8 stretch.
    struct Drag {
        int handle;
        Point to;
        std::vector<Point> want; // the line's ends afterwards
    } drags[] = {
        {0, {34, 19}, {{30, 10}, {40, 30}}},
        {4, {16, 29}, {{-3, -7}, {15, 30}}},
        {6, {16, 9}, {{-4, 0}, {16, 20}}},
        {8, {4, 29}, {{0, -7}, {10, 29}}},
    };
    for (const Drag& d : drags) {
        std::unique_ptr<BlockPrim> b(Group({Make(kLine, {{0, 0}, {10, 20}})}));
        ControlPoint* h = b->PointAt(d.handle);
        Point from = h->pos();
        b->RememberPoint(h);
        ASSERT_EQ(b->MovePoint(h, d.to, from), 1) << d.handle;
        b->CommitPoint(h, 1);
        std::vector<Point> got = {b->members.head->head->pos(), b->members.head->tail->pos()};
        EXPECT_EQ(got, d.want) << d.handle;
        EXPECT_EQ(h->pos(), d.to) << d.handle;
    }
    // A turn by a quarter keeps the distance from the centre; cancelling puts all back.
    std::unique_ptr<BlockPrim> turned(Group({Make(kLine, {{0, 0}, {10, 20}})}));
    ControlPoint* corner = turned->PointAt(2);
    turned->RememberPoint(corner);
    ASSERT_EQ(turned->MovePoint(corner, {12, 16}, corner->pos()), 1);
    EXPECT_NE(turned->members.head->head->pos(), (Point{0, 0}));
    turned->CommitPoint(corner, 0);
    EXPECT_EQ(turned->members.head->head->pos(), (Point{0, 0}));
    EXPECT_EQ(corner->pos(), (Point{10, 0}));
}

} // namespace
} // namespace mostrel::editor::testing
