// Strings, attributed texts and groups: records, text forms, handles and
// drags, case by case.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editor/transform.h"
#include "editor_fixture.h"

namespace mostrel::editor::testing {
namespace {

std::string Str(Point p) {
    return std::to_string(p.x) + "," + std::to_string(p.y);
}

std::string Hex(const std::vector<std::uint8_t>& bytes) {
    std::string s;
    for (std::uint8_t b : bytes) {
        char h[4];
        std::snprintf(h, sizeof h, "%02X ", b);
        s += h;
    }
    if (!s.empty())
        s.pop_back();
    return s;
}

std::vector<std::uint8_t> Written(Prim& p, bool levels) {
    if (levels)
        return Record(p);
    NoLevelWordsRaise off;
    return Record(p);
}

std::string Printed(Prim& p, bool levels) {
    std::string out;
    if (levels) {
        p.Print(out);
    } else {
        NoLevelWordsRaise off;
        p.Print(out);
    }
    return out;
}

std::string Handles(const Prim& p) {
    std::string s;
    for (ControlPoint* c = p.head; c; c = c->next)
        s += Str(c->pos()) + " ";
    return s;
}

// What a record reads as: the item's kind, fields and bytes left, or the raised code.
std::string Read(const std::vector<std::uint8_t>& bytes, bool levels) {
    MemoryInStream s(bytes.data(), bytes.size());
    RecordIn in(s);
    Prim* item = nullptr;
    int code;
    if (levels) {
        code = ErrorProtect([&] { item = PrimRead(in); });
    } else {
        NoLevelWordsRaise off;
        code = ErrorProtect([&] { item = PrimRead(in); });
    }
    if (code != 0)
        return "error " + std::to_string(code) + (item ? " with an item" : "");
    std::unique_ptr<Prim> owned(item);
    std::string out = "type " + std::to_string(item->type) + " levels " +
                      std::to_string(item->levels) + " colour " + std::to_string(item->colour) +
                      " at " + Str(item->head->pos());
    if (auto* t = dynamic_cast<TextBearingPrim*>(item))
        out += " just " + std::to_string(t->justification) + " '" + t->text + "'";
    if (auto* st = dynamic_cast<StringPrim*>(item))
        out += " font " + std::to_string(st->font);
    if (auto* g = dynamic_cast<BlockPrim*>(item))
        out += " members " + std::to_string(g->members.count);
    return out + " left " + std::to_string(in.Left());
}

StringPrim* AB(int just) {
    auto* s = Make<StringPrim>(kString, {{10, 20}});
    s->text = "AB";
    s->colour = 4;
    s->justification = std::int16_t(just);
    s->font = 2;
    return s;
}
TextPrim* L1L2(int just) {
    auto* t = Make<TextPrim>(kText, {{0, 0}});
    t->text = "L1\nL2";
    t->colour = 1;
    t->justification = std::int16_t(just);
    return t;
}
Prim* Dot(Point at, int colour, int width, int levels = 0xFFFF) {
    Prim* p = Make(kPoint, {at});
    p->colour = std::uint8_t(colour);
    p->width = std::uint8_t(width);
    p->levels = std::uint16_t(levels);
    return p;
}
BlockPrim* Group(std::initializer_list<Prim*> members, int levels = 0xFFFF, bool refresh = true) {
    auto* g = static_cast<BlockPrim*>(PrimCreate(kBlock));
    for (Prim* m : members)
        AppendObject(g->members, m);
    g->levels = std::uint16_t(levels);
    if (refresh)
        g->Refresh(nullptr, nullptr);
    return g;
}
// A group of the line (0, 0)-(10, 20): centre handle (4, 9).
BlockPrim* Spanning() {
    return Group({Make(kLine, {{0, 0}, {10, 20}})});
}

template <class T> std::string Of(T* item, const std::function<std::string(T&)>& f) {
    std::unique_ptr<T> owned(item);
    return f(*item);
}

// Drags handle k through the given positions in turn, each from its start.
std::string Drag(int k, std::initializer_list<Point> tos, int commit = -1) {
    std::unique_ptr<BlockPrim> g(Spanning());
    ControlPoint* h = g->PointAt(k);
    const Point from = h->pos();
    g->RememberPoint(h);
    std::string verdicts;
    for (Point to : tos)
        verdicts += std::to_string(g->MovePoint(h, to, from)) + " ";
    if (commit >= 0)
        g->CommitPoint(h, commit);
    const Prim* line = g->members.head;
    return verdicts + "line " + Str(line->head->pos()) + " " + Str(line->tail->pos()) + " handle " +
           Str(h->pos());
}

TEST(TextGroupCases, Rows) {
    using B = std::vector<std::uint8_t>;
    struct Row {
        const char* id;
        std::function<std::string()> run;
        std::string want;
    } rows[] = {
        // New items.
        {"a new string",
         [] { return Read(Written(*std::unique_ptr<Prim>(PrimCreate(kString)), true), true); },
         "type 18 levels 65535 colour 0 at 0,0 just 0 'No string!' font 0 left 0"},
        {"each new string has its own text",
         [] {
             std::unique_ptr<StringPrim> a(static_cast<StringPrim*>(PrimCreate(kString)));
             a->text[0] = 'X';
             std::unique_ptr<StringPrim> b(static_cast<StringPrim*>(PrimCreate(kString)));
             return b->text;
         },
         "No string!"},
        {"stored-only codes make nothing",
         [] {
             return std::to_string(PrimCreate(kJustString) == nullptr) +
                    std::to_string(PrimCreate(kJustText) == nullptr);
         },
         "11"},
        {"a new group",
         [] {
             return Of<BlockPrim>(static_cast<BlockPrim*>(PrimCreate(kBlock)), [](BlockPrim& g) {
                 return std::to_string(g.type) + " " + std::to_string(g.count) + " " +
                        std::to_string(g.members.count) + " " + Handles(g);
             });
         },
         "16 9 0 0,0 0,0 0,0 0,0 0,0 0,0 0,0 0,0 0,0 "},
        // Records of texts.
        {"string without justification, no level words",
         [] { return Hex(Written(*std::unique_ptr<Prim>(AB(0)), false)); },
         "07 04 0A 00 14 00 03 00 41 42 00 02"},
        {"justified string", [] { return Hex(Written(*std::unique_ptr<Prim>(AB(5)), false)); },
         "12 04 0A 00 14 00 03 00 41 42 00 05 02"},
        {"with its level word",
         [] {
             std::unique_ptr<Prim> s(AB(0));
             s->levels = 0xFFFF;
             return Hex(Written(*s, true));
         },
         "07 FF FF 04 0A 00 14 00 03 00 41 42 00 02"},
        {"text without justification",
         [] { return Hex(Written(*std::unique_ptr<Prim>(L1L2(0)), false)); },
         "08 01 00 00 00 00 06 00 4C 31 0A 4C 32 00"},
        {"justified text", [] { return Hex(Written(*std::unique_ptr<Prim>(L1L2(6)), false)); },
         "13 01 00 00 00 00 06 00 4C 31 0A 4C 32 00 06"},
        {"a negative justification is stored",
         [] { return Hex(Written(*std::unique_ptr<Prim>(AB(-1)), false)); },
         "12 04 0A 00 14 00 03 00 41 42 00 FF 02"},
        {"empty string",
         [] {
             std::unique_ptr<StringPrim> s(AB(0));
             s->text.clear();
             s->font = 0;
             return Hex(Written(*s, false));
         },
         "07 04 0A 00 14 00 01 00 00 00"},
        // Reading texts.
        {"code 7",
         [] {
             return Read(B{7, 4, 10, 0, 20, 0, 3, 0, 'A', 'B', 0, 2}, false);
         },
         "type 18 levels 65535 colour 4 at 10,20 just 0 'AB' font 2 left 0"},
        {"code 18",
         [] {
             return Read(B{18, 4, 10, 0, 20, 0, 3, 0, 'A', 'B', 0, 5, 2}, false);
         },
         "type 18 levels 65535 colour 4 at 10,20 just 5 'AB' font 2 left 0"},
        {"round trips",
         [] {
             std::unique_ptr<Prim> a(AB(0)), b(AB(5));
             return Read(Written(*a, false), false) + " | " + Read(Written(*b, false), false);
         },
         "type 18 levels 65535 colour 4 at 10,20 just 0 'AB' font 2 left 0 | "
         "type 18 levels 65535 colour 4 at 10,20 just 5 'AB' font 2 left 0"},
        {"code 8",
         [] {
             return Read(B{8, 1, 0, 0, 0, 0, 6, 0, 'L', '1', 10, 'L', '2', 0}, false);
         },
         "type 19 levels 65535 colour 1 at 0,0 just 0 'L1\nL2' left 0"},
        {"no stored text, then the font",
         [] {
             return Read(B{7, 4, 10, 0, 20, 0, 0, 0, 2}, false);
         },
         "type 18 levels 65535 colour 4 at 10,20 just 0 'No string!' font 2 left 0"},
        {"text of no length",
         [] {
             return Read(B{8, 1, 0, 0, 0, 0, 0, 0}, false);
         },
         "type 19 levels 65535 colour 1 at 0,0 just 0 '\xCDNo text!' left 0"},
        {"the empty text",
         [] {
             return Read(B{7, 4, 10, 0, 20, 0, 1, 0, 0, 2}, false);
         },
         "type 18 levels 65535 colour 4 at 10,20 just 0 '' font 2 left 0"},
        // A damaged record is reported as such, not as memory exhausted.
        {"cut inside the text",
         [] {
             return Read(B{7, 4, 10, 0, 20, 0, 10, 0, 'A', 'B', 'C'}, false);
         },
         "error 2"},
        {"cut before the font",
         [] {
             return Read(B{7, 4, 10, 0, 20, 0, 3, 0, 'A', 'B', 0}, false);
         },
         "error 2"},
        {"text without its end",
         [] {
             return Read(B{7, 4, 10, 0, 20, 0, 2, 0, 'A', 'B', 2}, false);
         },
         "error 2"},
        {"level word",
         [] {
             return Read(B{7, 3, 0, 4, 10, 0, 20, 0, 3, 0, 'A', 'B', 0, 2}, true);
         },
         "type 18 levels 3 colour 4 at 10,20 just 0 'AB' font 2 left 0"},
        {"copy moved by the offset",
         [] {
             std::unique_ptr<Prim> s(AB(9));
             std::unique_ptr<Prim> c(PrimClone(*s, {5, -5}));
             return Read(Written(*c, false), false);
         },
         "type 18 levels 65535 colour 4 at 15,15 just 9 'AB' font 2 left 0"},
        // Text forms.
        {"string", [] { return Printed(*std::unique_ptr<Prim>(AB(5)), false); },
         "\nJustifyedString 4\n10 20\nEndControlPoints\n2\nAB\n"},
        {"unjustified string keeps its keyword",
         [] { return Printed(*std::unique_ptr<Prim>(AB(0)), false); },
         "\nJustifyedString 4\n10 20\nEndControlPoints\n2\nAB\n"},
        {"with the level word",
         [] {
             std::unique_ptr<Prim> s(AB(5));
             s->levels = 0xFFFF;
             return Printed(*s, true);
         },
         "\nJustifyedString 4 65535\n10 20\nEndControlPoints\n2\nAB\n"},
        {"two lines", [] { return Printed(*std::unique_ptr<Prim>(L1L2(0)), false); },
         "\nJustifyedText 1\n0 0\nEndControlPoints\n2\nL1\nL2\nEndText\n"},
        {"P5/P6/P7 line counts",
         [] {
             std::string counts;
             for (const char* text : {"\xCDNo text!", "A\n", "A\r\nB"}) {
                 std::unique_ptr<TextPrim> t(L1L2(0));
                 t->text = text;
                 const std::string out = Printed(*t, false);
                 counts += out.substr(out.find("EndControlPoints\n") + 17, 2);
             }
             return counts;
         },
         "1\n2\n2\n"},
        // Group handles.
        {"handles of a box around the origin",
         [] {
             return Of<BlockPrim>(Group({Make(kLine, {{-5, -5}, {5, 5}})}),
                                  [](BlockPrim& g) { return Handles(g); });
         },
         "-1,-1 -5,-5 5,-5 -5,5 5,5 -5,-1 5,-1 -1,-5 -1,5 "},
        {"one point: every handle on it",
         [] {
             return Of<BlockPrim>(Group({Dot({7, 3}, 1, 1)}),
                                  [](BlockPrim& g) { return Handles(g); });
         },
         "7,3 7,3 7,3 7,3 7,3 7,3 7,3 7,3 7,3 "},
        {"an empty group keeps its handles",
         [] {
             return Of<BlockPrim>(Spanning(), [](BlockPrim& g) {
                 ClearObjects(g.members);
                 EXPECT_EQ(g.Refresh(nullptr, nullptr), 1);
                 return Handles(g);
             });
         },
         "4,9 0,0 10,0 0,20 10,20 0,9 10,9 4,0 4,20 "},
        {"an inner group's handles follow",
         [] {
             BlockPrim* inner = Group({Make(kLine, {{0, 0}, {10, 20}})}, 0xFFFF, false);
             return Of<BlockPrim>(Group({inner}), [inner](BlockPrim&) { return Handles(*inner); });
         },
         "4,9 0,0 10,0 0,20 10,20 0,9 10,9 4,0 4,20 "},
        {"the handles do not widen the box",
         [] {
             return Of<BlockPrim>(Spanning(), [](BlockPrim& g) {
                 g.PointAt(0)->x = 500;
                 Rect r = PrimBoundingRect(g, nullptr);
                 return Str({r.x1, r.y1}) + " " + Str({r.x2, r.y2});
             });
         },
         "0,0 10,20"},
        // Group records and text forms.
        {"one member, level words on",
         [] {
             return Hex(Written(*std::unique_ptr<Prim>(Group({Dot({10, 10}, 5, 1)}, 3)), true));
         },
         "10 03 00 01 00 00 05 01 0A 00 0A 00"},
        {"level words off",
         [] {
             return Hex(Written(*std::unique_ptr<Prim>(Group({Dot({10, 10}, 5, 1)}, 3)), false));
         },
         "10 01 00 00 05 01 0A 00 0A 00"},
        {"a group in a group",
         [] {
             return Hex(Written(*std::unique_ptr<Prim>(Group({Group({Dot({10, 10}, 5, 1)}, 3)}, 1)),
                                true));
         },
         "10 01 00 01 00 10 01 00 00 05 01 0A 00 0A 00"},
        {"the item after a group has its level word again",
         [] {
             PrimList list;
             AppendObject(list, Group({Dot({10, 10}, 5, 1)}, 3));
             AppendObject(list, Dot({1, 1}, 2, 1, 7));
             MemoryOutStream s;
             RecordOut out(s);
             WriteObjects(list, out);
             StreamFlush(s);
             ClearObjects(list);
             return Hex(s.bytes);
         },
         "10 03 00 01 00 00 05 01 0A 00 0A 00 00 07 00 02 01 01 00 01 00"},
        {"read with level words",
         [] {
             return Read(B{16, 3, 0, 1, 0, 0, 5, 1, 10, 0, 10, 0}, true);
         },
         "type 16 levels 3 colour 0 at 0,0 members 1 left 0"},
        {"read without",
         [] {
             return Read(B{16, 1, 0, 0, 5, 1, 10, 0, 10, 0}, false);
         },
         "type 16 levels 65535 colour 0 at 0,0 members 1 left 0"},
        {"S8/S9 fewer members than counted; level words back afterwards",
         [] {
             return Read(B{16, 3, 0, 3, 0, 0, 5, 1, 10, 0, 10, 0}, true) + " " +
                    std::to_string(NoLevelWords());
         },
         "error 2 0"},
        {"a member of no kind",
         [] {
             return Read(B{16, 3, 0, 1, 0, 20, 5, 1, 10, 0, 10, 0}, true);
         },
         "error 2"},
        {"text form with level words",
         [] {
             return Printed(
                 *std::unique_ptr<Prim>(Group({Dot({10, 10}, 5, 1), Dot({0, 0}, 2, 3)}, 3)), true);
         },
         "\nBlock 2 3\n\nPoint 5 1\n10 10\nEndControlPoints\n\nPoint 2 3\n0 "
         "0\nEndControlPoints\n\nEndBlock\n"},
        {"without",
         [] {
             return Printed(
                 *std::unique_ptr<Prim>(Group({Dot({10, 10}, 5, 1), Dot({0, 0}, 2, 3)}, 3)), false);
         },
         "\nBlock 2\n\nPoint 5 1\n10 10\nEndControlPoints\n\nPoint 2 3\n0 "
         "0\nEndControlPoints\n\nEndBlock\n"},
        {"nested groups round trip",
         [] {
             std::unique_ptr<Prim> g(Group({Group({Dot({10, 10}, 5, 1)}, 3), AB(5)}, 1));
             const B bytes = Written(*g, true);
             MemoryInStream s(bytes.data(), bytes.size());
             RecordIn in(s);
             std::unique_ptr<Prim> back(PrimRead(in));
             return std::to_string(Written(*back, true) == bytes);
         },
         "1"},
        // Copies, transformations and drags.
        {"M1/M2 a copy moved by the offset",
         [] {
             std::unique_ptr<BlockPrim> g(Spanning());
             std::unique_ptr<Prim> c(PrimClone(*g, {5, 5}));
             g->members.head->head->x = 99;
             const Prim* line = static_cast<BlockPrim*>(c.get())->members.head;
             return Str(line->head->pos()) + " " + Str(line->tail->pos()) + " " +
                    Str(c->head->pos());
         },
         "5,5 15,25 9,14"},
        {"M3/M4 a move reaches the members of an inner group",
         [] {
             std::unique_ptr<BlockPrim> g(Group({Spanning()}));
             Transformation t;
             BuildMove({0, 0}, {0, 0}, {3, 4}, t);
             g->Remember();
             g->Transform(t);
             auto* inner = static_cast<BlockPrim*>(g->members.head);
             return Str(g->head->pos()) + " " + Str(inner->head->pos()) + " " +
                    Str(inner->members.head->tail->pos());
         },
         "7,13 7,13 13,24"},
        {"committing with 0 puts everything back",
         [] {
             std::unique_ptr<BlockPrim> g(Spanning());
             Transformation t;
             BuildMove({0, 0}, {0, 0}, {3, 4}, t);
             g->Remember();
             g->Transform(t);
             g->Commit(0);
             return Str(g->head->pos()) + " " + Str(g->members.head->tail->pos());
         },
         "4,9 10,20"},
        {"a radial drag of a turning handle is refused",
         [] {
             return Drag(2, {{16, -9}});
         },
         "0 line 0,0 10,20 handle 10,0"},
        {"a turn lands the handle where dragged",
         [] {
             return Drag(2, {{13, 2}});
         },
         "1 line 3,0 6,22 handle 13,2"},
        {"scaling by the corner",
         [] {
             return Drag(4, {{16, 31}});
         },
         "1 line -4,-9 16,31 handle 16,31"},
        {"a radial drag of a turning-scaling handle is refused",
         [] {
             return Drag(1, {{4, 9}});
         },
         "0 line 0,0 10,20 handle 0,0"},
        {"stretching, and a stretch too flat refused",
         [] {
             return Drag(6, {{12, 9}}) + " | " + Drag(6, {{5, 9}});
         },
         "1 line -1,0 12,20 handle 12,9 | 0 line 0,0 10,20 handle 10,9"},
        {"each drag starts from the remembered places",
         [] {
             return Drag(0, {{6, 9}, {8, 9}});
         },
         "1 1 line 4,0 14,20 handle 8,9"},
        {"a point that is no handle",
         [] {
             std::unique_ptr<BlockPrim> g(Spanning());
             ControlPoint* other = g->members.head->head;
             g->RememberPoint(g->head);
             return std::to_string(g->MovePoint(other, {50, 50}, {0, 0})) + " " + Str(other->pos());
         },
         "0 0,0"},
        {"cancelled drag",
         [] {
             return Drag(0, {{9, 6}}, 0);
         },
         "1 line 0,0 10,20 handle 4,9"},
        {"kept drag",
         [] {
             return Drag(0, {{9, 6}}, 1);
         },
         "1 line 5,-3 15,17 handle 9,6"},
    };
    for (const Row& r : rows)
        EXPECT_EQ(r.run(), r.want) << r.id;
}

} // namespace
} // namespace mostrel::editor::testing
