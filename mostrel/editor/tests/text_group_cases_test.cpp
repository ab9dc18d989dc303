// Strings, attributed texts and groups: records, text forms, handles and
// drags, case by case.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "call_log.h"
#include "editor/transform.h"
#include "editor_fixture.h"

namespace mostrel::editor::testing {
namespace {

// Formats a point as "x,y" with no space, the form every expected string in these cases uses for
// positions.
std::string Str(Point p) {
    return std::to_string(p.x) + "," + std::to_string(p.y);
}

// Writes each byte as two upper-case hex digits with one space between bytes. The trailing space
// is dropped only when something was written, so an empty vector gives an empty string.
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

// With levels false the record is made while the NoLevelWordsRaise guard lives. The paired rows
// below show that the two forms differ only by the level word.
std::vector<std::uint8_t> Written(Prim& p, bool levels) {
    if (levels)
        return Record(p);
    NoLevelWordsRaise off;
    return Record(p);
}

// Prints the text form the same two ways. With levels on, the header line gains the level word:
// "JustifyedString 4 65535" against "JustifyedString 4".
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

// Walks the control points from head through next, one space after each, so every expected handle
// list ends in a space. A group's nine come in the order centre, four corners, middle-left,
// middle-right, middle-top, middle-bottom.
std::string Handles(const Prim& p) {
    std::string s;
    for (ControlPoint* c = p.head; c; c = c->next)
        s += Str(c->pos()) + " ";
    return s;
}

// What a record reads as: the item's kind, fields and bytes left, or the raised code.
std::string Read(const std::vector<std::uint8_t>& bytes, bool levels) {
    // The reader sits over exactly these bytes, so in.Left() at the end counts what the record did
    // not consume; every accepted case expects 0.
    MemoryInStream s(bytes.data(), bytes.size());
    RecordIn in(s);
    Prim* item = nullptr;
    int code;
    if (levels) {
        // ErrorProtect answers the code raised while reading, or 0; item may already be set when a
        // code is raised.
        code = ErrorProtect([&] { item = PrimRead(in); });
    } else {
        NoLevelWordsRaise off;
        code = ErrorProtect([&] { item = PrimRead(in); });
    }
    // A raised code ends the check before any field is looked at.
    if (code != 0)
        return "error " + std::to_string(code) + (item ? " with an item" : "");
    // The fields below need the item to have a head control point.
    std::unique_ptr<Prim> owned(item);
    std::string out = "type " + std::to_string(item->type) + " levels " +
                      std::to_string(item->levels) + " colour " + std::to_string(item->colour) +
                      " at " + Str(item->head->pos());
    // The three casts add each layer a kind has, so a string shows its text and font, a text only
    // its text, and a group its member count.
    if (auto* t = dynamic_cast<TextBearingPrim*>(item))
        out += " just " + std::to_string(t->justification) + " '" + t->text + "'";
    if (auto* st = dynamic_cast<StringPrim*>(item))
        out += " font " + std::to_string(st->font);
    if (auto* g = dynamic_cast<BlockPrim*>(item))
        out += " members " + std::to_string(g->members.count);
    return out + " left " + std::to_string(in.Left());
}

// A string anchored at 10,20 reading AB in colour 4 with font 2. A nonzero justification, even -1,
// selects the longer record that carries it; 0 selects the shorter one.
StringPrim* AB(int just) {
    auto* s = Make<StringPrim>(kString, {{10, 20}});
    s->text = "AB";
    s->colour = 4;
    s->justification = std::int16_t(just);
    s->font = 2;
    return s;
}
// A two-line text at the origin in colour 1; a text has no font field.
TextPrim* L1L2(int just) {
    auto* t = Make<TextPrim>(kText, {{0, 0}});
    t->text = "L1\nL2";
    t->colour = 1;
    t->justification = std::int16_t(just);
    return t;
}
// A one-point item whose levels default to all sixteen bits set, printed as 65535.
Prim* Dot(Point at, int colour, int width, int levels = 0xFFFF) {
    Prim* p = Make(kPoint, {at});
    p->colour = std::uint8_t(colour);
    p->width = std::uint8_t(width);
    p->levels = std::uint16_t(levels);
    return p;
}
// Appends the members in order. Refresh sets the nine handles from the members' box; with refresh
// false they stay at 0,0 as "a new group" shows. A refresh of an enclosing group also sets them,
// per "an inner group's handles follow".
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
    // From the handle order, index 1 is the top-left 0,0, 2 the top-right 10,0, 3 the bottom-left
    // 0,20, 4 the bottom-right 10,20, 5 the middle-left 0,9 and 6 the middle-right 10,9.
    return Group({Make(kLine, {{0, 0}, {10, 20}})});
}

// Takes ownership before calling f, so the item is deleted once f returns; f must not keep a
// pointer to it.
template <class T> std::string Of(T* item, const std::function<std::string(T&)>& f) {
    std::unique_ptr<T> owned(item);
    return f(*item);
}

// Drags handle k through the given positions in turn, each from its start.
std::string Drag(int k, std::initializer_list<Point> tos, int commit = -1) {
    // Each call builds a fresh group, so no drag case sees another's changes.
    std::unique_ptr<BlockPrim> g(Spanning());
    ControlPoint* h = g->PointAt(k);
    const Point from = h->pos();
    // RememberPoint comes before any MovePoint. Every move is passed the handle's starting place
    // as its origin, so the moves replace one another rather than add up.
    g->RememberPoint(h);
    std::string verdicts;
    for (Point to : tos)
        verdicts += std::to_string(g->MovePoint(h, to, from)) + " ";
    if (commit >= 0)
        g->CommitPoint(h, commit);
    // Reports the group's first member, the line, by its two ends, then where the dragged handle
    // ended.
    const Prim* line = g->members.head;
    return verdicts + "line " + Str(line->head->pos()) + " " + Str(line->tail->pos()) + " handle " +
           Str(h->pos());
}

// The fields every item has, then those of its kind.
std::string Fields(const Prim& p) {
    // Counts control points along the list: 1 for a string or a text, 9 for a group.
    int points = 0;
    for (ControlPoint* c = p.head; c; c = c->next)
        ++points;
    std::string out = "type " + std::to_string(p.type) + " points " + std::to_string(points) +
                      " at " + Str(p.head->pos()) + " colour " + std::to_string(p.colour) +
                      " pattern " + std::to_string(p.pattern) + " filling " +
                      std::to_string(p.filling) + " width " + std::to_string(p.width) + " steps " +
                      std::to_string(p.steps) + " levels " + std::to_string(p.levels) + " shape " +
                      std::to_string(p.shape.a) + "," + std::to_string(p.shape.b) + "," +
                      std::to_string(p.shape.c) + " sel " + std::to_string(int(p.selected)) +
                      " prio " + std::to_string(p.priority);
    // Adds each layer's fields the same way Read does.
    if (auto* t = dynamic_cast<const TextBearingPrim*>(&p))
        out += " just " + std::to_string(t->justification) + " '" + t->text + "'";
    if (auto* st = dynamic_cast<const StringPrim*>(&p))
        out += " font " + std::to_string(st->font);
    if (auto* g = dynamic_cast<const BlockPrim*>(&p))
        out += " members " + std::to_string(g->members.count);
    return out;
}

// The editor's current attributes for the life of a case.
struct CurrentFor {
    // saved is initialised before the constructor body runs, so it holds the attributes from
    // before the case. The destructor puts them back when the case returns by any path.
    CurrentAttrs saved = Current();
    explicit CurrentFor(const CurrentAttrs& a) { Current() = a; }
    ~CurrentFor() { Current() = saved; }
};

// Draws into a fresh CallLog with the given flag and answers the calls it joined.
std::string Calls(Prim& p, int flag) {
    CallLog log;
    p.Draw(log, flag);
    return log.Joined();
}

// A member that notes the flag it is drawn with.
struct FlagProbe : StringPrim {
    // Must be set before the probe is drawn, since Draw appends through it.
    std::string* log = nullptr;
    // Records the probe's own text followed by the flag it was given.
    void Draw(GraphicObject&, int flag) override { *log += text + std::to_string(flag) + " "; }
    // Copies stay FlagProbes, so a copied probe keeps this Draw.
    Prim* Copy() const override { return new FlagProbe(*this); }
};

// Reads n items into a list, then unlinks them front to back into the vector, leaving the list
// empty. The caller owns and must delete each item.
std::vector<Prim*> Items(const std::vector<std::uint8_t>& bytes, int n) {
    MemoryInStream s(bytes.data(), bytes.size());
    RecordIn in(s);
    PrimList list;
    ReadObjects(list, in, n);
    std::vector<Prim*> out;
    while (Prim* p = list.head) {
        UnlinkObject(list, p);
        out.push_back(p);
    }
    return out;
}

struct Case {
    const char* what;
    std::function<std::string()> run;
    std::string want;
};
// EXPECT_EQ does not stop the test, so every case runs even after one fails, and what labels each
// failure.
void RunCases(std::initializer_list<Case> cases) {
    for (const Case& c : cases)
        EXPECT_EQ(c.run(), c.want) << c.what;
}

// Each row runs alone and builds its own items; the loop at the end checks all of them and labels
// failures by id.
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
             // Changing the first character of one new string's default text leaves a second new
             // string's text whole, so new items do not share that text.
             std::unique_ptr<StringPrim> a(static_cast<StringPrim*>(PrimCreate(kString)));
             a->text[0] = 'X';
             std::unique_ptr<StringPrim> b(static_cast<StringPrim*>(PrimCreate(kString)));
             return b->text;
         },
         "No string!"},
        {"stored-only codes make nothing",
         [] {
             // Neither stored-only code makes an item, so each comparison gives 1.
             return std::to_string(PrimCreate(kJustString) == nullptr) +
                    std::to_string(PrimCreate(kJustText) == nullptr);
         },
         "11"},
        {"a new group",
         [] {
             // A new group has kind 16 and nine control points but no members; until a refresh all
             // nine sit at 0,0.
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
             // With levels on, the two level bytes follow the leading byte: the unjustified record
             // "07 04 ..." becomes "07 FF FF 04 ...".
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
             // A cleared text still writes a length of 1, covering the closing zero, just as "AB"
             // writes 3.
             std::unique_ptr<StringPrim> s(AB(0));
             s->text.clear();
             s->font = 0;
             return Hex(Written(*s, false));
         },
         "07 04 0A 00 14 00 01 00 00 00"},
        // Reading texts.
        {"code 7",
         [] {
             // The short form carries no justification, so the string reads with 0. With level
             // words off, levels read as 65535.
             return Read(B{7, 4, 10, 0, 20, 0, 3, 0, 'A', 'B', 0, 2}, false);
         },
         "type 18 levels 65535 colour 4 at 10,20 just 0 'AB' font 2 left 0"},
        {"code 18",
         [] {
             // The longer form carries justification 5 in the byte before the font.
             return Read(B{18, 4, 10, 0, 20, 0, 3, 0, 'A', 'B', 0, 5, 2}, false);
         },
         "type 18 levels 65535 colour 4 at 10,20 just 5 'AB' font 2 left 0"},
        {"round trips",
         [] {
             std::unique_ptr<Prim> a(AB(0)), b(AB(5));
             // Both forms read back to the fields they were written from.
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
             // A stored length of 0 falls back to the default text, and the font right after the
             // length is still read.
             return Read(B{7, 4, 10, 0, 20, 0, 0, 0, 2}, false);
         },
         "type 18 levels 65535 colour 4 at 10,20 just 0 'No string!' font 2 left 0"},
        {"text of no length",
         [] {
             // A text with no stored length gets its own default text, not the string's.
             return Read(B{8, 1, 0, 0, 0, 0, 0, 0}, false);
         },
         "type 19 levels 65535 colour 1 at 0,0 just 0 '\xCDNo text!' left 0"},
        {"the empty text",
         [] {
             // A length of 1 holding only the zero gives the empty text rather than the default.
             return Read(B{7, 4, 10, 0, 20, 0, 1, 0, 0, 2}, false);
         },
         "type 18 levels 65535 colour 4 at 10,20 just 0 '' font 2 left 0"},
        // A damaged record is reported as such, not as memory exhausted.
        {"cut inside the text",
         [] {
             // The length 10 runs past the end of the bytes, and the read fails with code 2.
             return Read(B{7, 4, 10, 0, 20, 0, 10, 0, 'A', 'B', 'C'}, false);
         },
         "error 2"},
        {"cut before the font",
         [] {
             // The text is whole but the font byte is missing, which also gives code 2.
             return Read(B{7, 4, 10, 0, 20, 0, 3, 0, 'A', 'B', 0}, false);
         },
         "error 2"},
        {"text without its end",
         [] {
             // The length 2 covers A and B with no closing zero, and the record is refused even
             // though a byte follows.
             return Read(B{7, 4, 10, 0, 20, 0, 2, 0, 'A', 'B', 2}, false);
         },
         "error 2"},
        {"level word",
         [] {
             // With level words on, the two bytes after the leading one give levels 3.
             return Read(B{7, 3, 0, 4, 10, 0, 20, 0, 3, 0, 'A', 'B', 0, 2}, true);
         },
         "type 18 levels 3 colour 4 at 10,20 just 0 'AB' font 2 left 0"},
        {"copy moved by the offset",
         [] {
             // PrimClone shifts the anchor by the offset: 10,20 plus (5, -5) is 15,15.
             // Justification 9 is kept.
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
             // A justification of 0 still prints the JustifyedString keyword, as the row above
             // shows. The level word is added to the header only here, with levels on.
             std::unique_ptr<Prim> s(AB(5));
             s->levels = 0xFFFF;
             return Printed(*s, true);
         },
         "\nJustifyedString 4 65535\n10 20\nEndControlPoints\n2\nAB\n"},
        {"two lines", [] { return Printed(*std::unique_ptr<Prim>(L1L2(0)), false); },
         "\nJustifyedText 1\n0 0\nEndControlPoints\n2\nL1\nL2\nEndText\n"},
        {"line counts",
         [] {
             // Takes the two characters after EndControlPoints: the line count and its line feed.
             // The default text counts 1, "A\n" counts 2 because a final line feed opens an empty
             // line, and "A\r\nB" counts 2, so a carriage return does not split lines.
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
             // For the box -5,-5 to 5,5 the centre handle is -1,-1, not 0,0, while the corner and
             // side handles lie on the box's edges; compare 4,9 for the box 0,0 to 10,20.
             return Of<BlockPrim>(Group({Make(kLine, {{-5, -5}, {5, 5}})}),
                                  [](BlockPrim& g) { return Handles(g); });
         },
         "-1,-1 -5,-5 5,-5 -5,5 5,5 -5,-1 5,-1 -1,-5 -1,5 "},
        {"one point: every handle on it",
         [] {
             // One point makes a box of no size, so all nine handles fall on it.
             return Of<BlockPrim>(Group({Dot({7, 3}, 1, 1)}),
                                  [](BlockPrim& g) { return Handles(g); });
         },
         "7,3 7,3 7,3 7,3 7,3 7,3 7,3 7,3 7,3 "},
        {"an empty group keeps its handles",
         [] {
             // After the members are cleared, Refresh still answers 1 and leaves the earlier
             // handles where they were.
             return Of<BlockPrim>(Spanning(), [](BlockPrim& g) {
                 ClearObjects(g.members);
                 EXPECT_EQ(g.Refresh(nullptr, nullptr), 1);
                 return Handles(g);
             });
         },
         "4,9 0,0 10,0 0,20 10,20 0,9 10,9 4,0 4,20 "},
        {"an inner group's handles follow",
         [] {
             // The inner group is built without a refresh, yet its handles come out set once the
             // outer group is refreshed.
             BlockPrim* inner = Group({Make(kLine, {{0, 0}, {10, 20}})}, 0xFFFF, false);
             return Of<BlockPrim>(Group({inner}), [inner](BlockPrim&) { return Handles(*inner); });
         },
         "4,9 0,0 10,0 0,20 10,20 0,9 10,9 4,0 4,20 "},
        {"the handles do not widen the box",
         [] {
             // Moving the centre handle out to x 500 leaves the bounding rectangle at the members'
             // box.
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
             // Only the group's level word is written; its member point's record carries none.
             return Hex(Written(*std::unique_ptr<Prim>(Group({Dot({10, 10}, 5, 1)}, 3)), true));
         },
         "10 03 00 01 00 00 05 01 0A 00 0A 00"},
        {"level words off",
         [] {
             // With level words off, only the group's two level bytes go; the rest matches the row
             // above.
             return Hex(Written(*std::unique_ptr<Prim>(Group({Dot({10, 10}, 5, 1)}, 3)), false));
         },
         "10 01 00 00 05 01 0A 00 0A 00"},
        {"a group in a group",
         [] {
             // The inner group, written as a member, has no level word although its levels are 3.
             return Hex(Written(*std::unique_ptr<Prim>(Group({Group({Dot({10, 10}, 5, 1)}, 3)}, 1)),
                                true));
         },
         "10 01 00 01 00 10 01 00 00 05 01 0A 00 0A 00"},
        {"the item after a group has its level word again",
         [] {
             // A group followed by a point: once the group's record ends, the point's own level
             // word 7 is written again.
             PrimList list;
             AppendObject(list, Group({Dot({10, 10}, 5, 1)}, 3));
             AppendObject(list, Dot({1, 1}, 2, 1, 7));
             MemoryOutStream s;
             RecordOut out(s);
             WriteObjects(list, out);
             StreamFlush(s);
             // Frees the list's items before the bytes are returned.
             ClearObjects(list);
             return Hex(s.bytes);
         },
         "10 03 00 01 00 00 05 01 0A 00 0A 00 00 07 00 02 01 01 00 01 00"},
        {"read with level words",
         [] {
             // With level words on, the group's levels are read from the record.
             return Read(B{16, 3, 0, 1, 0, 0, 5, 1, 10, 0, 10, 0}, true);
         },
         "type 16 levels 3 colour 0 at 0,0 members 1 left 0"},
        {"read without",
         [] {
             // Without level words the group reads with levels 65535.
             return Read(B{16, 1, 0, 0, 5, 1, 10, 0, 10, 0}, false);
         },
         "type 16 levels 65535 colour 0 at 0,0 members 1 left 0"},
        {"fewer members than counted; level words back afterwards",
         [] {
             // The count announces 3 members but only one follows. The read fails with code 2, and
             // NoLevelWords() is 0 afterwards, so the failure does not leave level words off.
             return Read(B{16, 3, 0, 3, 0, 0, 5, 1, 10, 0, 10, 0}, true) + " " +
                    std::to_string(NoLevelWords());
         },
         "error 2 0"},
        {"a member of no kind",
         [] {
             // Here the member's kind byte is 20 where the good record had 0, and the whole group
             // is refused.
             return Read(B{16, 3, 0, 1, 0, 20, 5, 1, 10, 0, 10, 0}, true);
         },
         "error 2"},
        {"text form with level words",
         [] {
             // The header holds the member count, then the level word when level words are on.
             // Members print in order, each opening with a blank line, and EndBlock closes the
             // group.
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
             // Writes a group holding a group and a string, reads it back and writes that again;
             // equal bytes give 1.
             std::unique_ptr<Prim> g(Group({Group({Dot({10, 10}, 5, 1)}, 3), AB(5)}, 1));
             const B bytes = Written(*g, true);
             MemoryInStream s(bytes.data(), bytes.size());
             RecordIn in(s);
             std::unique_ptr<Prim> back(PrimRead(in));
             return std::to_string(Written(*back, true) == bytes);
         },
         "1"},
        // Copies, transformations and drags.
        {"a copy moved by the offset",
         [] {
             std::unique_ptr<BlockPrim> g(Spanning());
             std::unique_ptr<Prim> c(PrimClone(*g, {5, 5}));
             g->members.head->head->x = 99;
             const Prim* line = static_cast<BlockPrim*>(c.get())->members.head;
             return Str(line->head->pos()) + " " + Str(line->tail->pos()) + " " +
                    Str(c->head->pos());
         },
         "5,5 15,25 9,14"},
        {"a move reaches the members of an inner group",
         [] {
             // The move here shifts by (3, 4). It carries the outer centre 4,9, the inner group's
             // centre and the inner line's end 10,20 along to 7,13, 7,13 and 13,24.
             std::unique_ptr<BlockPrim> g(Group({Spanning()}));
             Transformation t;
             BuildMove({0, 0}, {0, 0}, {3, 4}, t);
             // Remember must come before Transform for Commit(0) to have places to restore, as the
             // next row shows.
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
             // Commit(0) restores the remembered places of the group and its members: centre 4,9
             // and line end 10,20.
             g->Commit(0);
             return Str(g->head->pos()) + " " + Str(g->members.head->tail->pos());
         },
         "4,9 10,20"},
        {"a radial drag of a turning handle is refused",
         [] {
             // From the centre 4,9 the top-right handle lies at (6, -9), and the target 16,-9 at
             // (12, -18), the same direction twice as far. This turning handle refuses it and
             // nothing moves.
             return Drag(2, {{16, -9}});
         },
         "0 line 0,0 10,20 handle 10,0"},
        {"a turn lands the handle where dragged",
         [] {
             // An accepted turn moves the line's ends to 3,0 and 6,22 and puts the handle exactly
             // on the target.
             return Drag(2, {{13, 2}});
         },
         "1 line 3,0 6,22 handle 13,2"},
        {"scaling by the corner",
         [] {
             // The bottom-right corner goes from (6, 11) off the centre to (12, 22), a scale of 2
             // about 4,9. The end 0,0 thus becomes 4-8, 9-18, that is -4,-9.
             return Drag(4, {{16, 31}});
         },
         "1 line -4,-9 16,31 handle 16,31"},
        {"a radial drag of a turning-scaling handle is refused",
         [] {
             // Dragging the top-left handle onto the centre itself is refused.
             return Drag(1, {{4, 9}});
         },
         "0 line 0,0 10,20 handle 0,0"},
        {"stretching, and a stretch too flat refused",
         [] {
             // The middle-right handle going from 10 to 12 scales x about 4 by 8/6: 10 goes to 12
             // and 0 to -1. Going to 5 would give a factor of 1/6, and that drag is refused.
             return Drag(6, {{12, 9}}) + " | " + Drag(6, {{5, 9}});
         },
         "1 line -1,0 12,20 handle 12,9 | 0 line 0,0 10,20 handle 10,9"},
        {"each drag starts from the remembered places",
         [] {
             // The second move is measured from 4,9 to 8,9, not from 6,9, so the line ends up
             // shifted by 4.
             return Drag(0, {{6, 9}, {8, 9}});
         },
         "1 1 line 4,0 14,20 handle 8,9"},
        {"a point that is no handle",
         [] {
             std::unique_ptr<BlockPrim> g(Spanning());
             // other is the line's own first end, not one of the group's handles. MovePoint
             // answers 0 for it and leaves it at 0,0.
             ControlPoint* other = g->members.head->head;
             g->RememberPoint(g->head);
             return std::to_string(g->MovePoint(other, {50, 50}, {0, 0})) + " " + Str(other->pos());
         },
         "0 0,0"},
        {"cancelled drag",
         [] {
             // Commit 0 after an accepted move puts the line and handle back where they started.
             return Drag(0, {{9, 6}}, 0);
         },
         "1 line 0,0 10,20 handle 4,9"},
        {"kept drag",
         [] {
             // Commit 1 keeps the shift from 4,9 to 9,6, that is (5, -3), so the line runs 5,-3 to
             // 15,17.
             return Drag(0, {{9, 6}}, 1);
         },
         "1 line 5,-3 15,17 handle 9,6"},
    };
    for (const Row& r : rows)
        EXPECT_EQ(r.run(), r.want) << r.id;
}

TEST(TextGroupCases, NewReadAndCopiedItemsTakeTheirFields) {
    using B = std::vector<std::uint8_t>;
    RunCases({
        {"a new string takes the current attributes, justification and font",
         [] {
             // The expected fields show the first five values going to colour, pattern, filling,
             // justification and font. Width 1, steps 51 and shape 50,0,50 come from elsewhere.
             CurrentFor now({4, 1, 2, 6, 3, 0});
             return Of<Prim>(PrimCreate(kString), [](Prim& p) { return Fields(p); });
         },
         "type 18 points 1 at 0,0 colour 4 pattern 1 filling 2 width 1 steps 51 levels 65535 "
         "shape 50,0,50 sel 0 prio 9 just 6 'No string!' font 3"},
        {"a new text has no font",
         [] {
             CurrentFor now({4, 1, 2, 6, 3, 0});
             // A text takes justification 6 but has no font field to take the 3.
             return Of<Prim>(PrimCreate(kText), [](Prim& p) { return Fields(p); });
         },
         "type 19 points 1 at 0,0 colour 4 pattern 1 filling 2 width 1 steps 51 levels 65535 "
         "shape 50,0,50 sel 0 prio 9 just 6 '\xCDNo text!'"},
        {"new and read groups both take the current attributes",
         [] {
             CurrentFor now({7, 2, 3, 0, 0, 0});
             std::unique_ptr<Prim> made(PrimCreate(kBlock));
             // The read group takes levels 3 from its record but its other fields from the current
             // attributes, like the new one. Both get priority 6, which matches the Block row of
             // the kinds' table.
             std::vector<Prim*> read = Items(B{16, 3, 0, 0, 0}, 1);
             std::unique_ptr<Prim> owned(read[0]);
             return Fields(*made) + " | " + Fields(*read[0]);
         },
         "type 16 points 9 at 0,0 colour 7 pattern 2 filling 3 width 1 steps 51 levels 65535 "
         "shape 50,0,50 sel 0 prio 6 members 0 | "
         "type 16 points 9 at 0,0 colour 7 pattern 2 filling 3 width 1 steps 51 levels 3 "
         "shape 50,0,50 sel 0 prio 6 members 0"},
        {"the kinds' table rows",
         [] {
             // Prints each kind's table row with the class bit and flags in hex. The string and
             // text kinds all show 1 point and priority 9; the group shows 0 points and priority
             // 6.
             std::string out;
             for (int t : {kString, kText, kBlock, kJustString, kJustText}) {
                 const TypeInfo& i = TypeTable(t);
                 char row[64];
                 std::snprintf(row, sizeof row, "%s %X %X %d %d|", i.keyword, i.class_bit, i.flags,
                               i.points, i.priority);
                 out += row;
             }
             return out;
         },
         "String 10 128 1 9|Text 10 28 1 9|Block 40 2A8 0 6|JustifyedString 10 528 1 9|"
         "JustifyedText 10 428 1 9|"},
        {"a stored string takes the read defaults and its level word",
         [] {
             // A read string gets pattern 0, filling 0 and steps 10 instead of the current values,
             // and levels 1 from its own record.
             std::vector<Prim*> read =
                 Items(B{18, 1, 0, 5, 100, 0, 50, 0, 3, 0, 'A', 'B', 0, 5, 3}, 1);
             std::unique_ptr<Prim> owned(read[0]);
             return Fields(*read[0]);
         },
         "type 18 points 1 at 100,50 colour 5 pattern 0 filling 0 width 1 steps 10 levels 1 "
         "shape 50,0,50 sel 0 prio 9 just 5 'AB' font 3"},
        {"a length of -32768 gives the default text",
         [] {
             // By the case's name the length bytes 00 80 read as -32768, and the text falls back
             // to its default instead of failing.
             return Read(B{8, 2, 10, 0, 20, 0, 0x00, 0x80}, false);
         },
         "type 19 levels 65535 colour 2 at 10,20 just 0 '\xCDNo text!' left 0"},
        {"a zero inside the stored text ends it",
         [] {
             // The stored length 4 covers A, a zero, B and C. The text stops at that zero, and
             // writing it again gives length 2 and drops B and C.
             const B bytes{7, 5, 10, 0, 20, 0, 4, 0, 'A', 0, 'B', 'C', 3};
             MemoryInStream s(bytes.data(), bytes.size());
             RecordIn in(s);
             Prim* item = nullptr;
             NoLevelWordsRaise off;
             if (int code = ErrorProtect([&] { item = PrimRead(in); }))
                 return "error " + std::to_string(code);
             std::unique_ptr<Prim> owned(item);
             return Fields(*item) + " | " + Hex(Record(*item));
         },
         "type 18 points 1 at 10,20 colour 5 pattern 0 filling 0 width 1 steps 10 levels 65535 "
         "shape 50,0,50 sel 0 prio 9 just 0 'A' font 3 | 07 05 0A 00 14 00 02 00 41 00 03"},
        {"a copy outlives its original and is not selected",
         [] {
             StringPrim* s = AB(5);
             s->font = 3;
             s->levels = 3;
             // The original is selected and is deleted before its copy is inspected. The copy
             // keeps levels 3, font 3 and justification 5 but is not selected.
             s->selected = 1;
             std::unique_ptr<Prim> c(PrimClone(*s, {0, 0}));
             delete s;
             return Fields(*c);
         },
         "type 18 points 1 at 10,20 colour 4 pattern 0 filling 0 width 1 steps 51 levels 3 "
         "shape 50,0,50 sel 0 prio 9 just 5 'AB' font 3"},
        {"a text copied by an offset",
         [] {
             // The copy's anchor is 10,20 plus (3, 4), while the original stays at 10,20; the text
             // and justification 6 carry over.
             std::unique_ptr<Prim> t(L1L2(6));
             t->head->x = 10;
             t->head->y = 20;
             std::unique_ptr<Prim> c(PrimClone(*t, {3, 4}));
             return Str(c->head->pos()) + " " + Str(t->head->pos()) + " " +
                    static_cast<TextPrim*>(c.get())->text + " " +
                    std::to_string(static_cast<TextPrim*>(c.get())->justification);
         },
         "13,24 10,20 L1\nL2 6"},
        {"a read group's member has no level word and its handles wait for a refresh",
         [] {
             // The member has no level word of its own and reads as 65535. The group's nine
             // handles stay at 0,0 because nothing has refreshed it.
             std::vector<Prim*> read = Items(B{16, 3, 0, 1, 0, 0, 5, 1, 1, 0, 2, 0}, 1);
             std::unique_ptr<BlockPrim> g(static_cast<BlockPrim*>(read[0]));
             const Prim* m = g->members.head;
             return "member type " + std::to_string(m->type) + " levels " +
                    std::to_string(m->levels) + " colour " + std::to_string(m->colour) + " width " +
                    std::to_string(m->width) + " at " + Str(m->head->pos()) + " | " + Handles(*g);
         },
         "member type 0 levels 65535 colour 5 width 1 at 1,2 | 0,0 0,0 0,0 0,0 0,0 0,0 0,0 0,0 "
         "0,0 "},
        {"the item after a read group reads its level word",
         [] {
             // After the group's record the point reads its own level word, 4, and NoLevelWords()
             // is 0 again.
             std::vector<Prim*> read =
                 Items(B{16, 3, 0, 1, 0, 0, 5, 1, 1, 0, 2, 0, 0, 4, 0, 5, 1, 7, 0, 8, 0}, 2);
             std::unique_ptr<Prim> g(read[0]), p(read[1]);
             return std::to_string(g->levels) + " " + std::to_string(p->type) + " " +
                    std::to_string(p->levels) + " " + std::to_string(p->colour) + " " +
                    Str(p->head->pos()) + " " + std::to_string(NoLevelWords());
         },
         "3 0 4 5 7,8 0"},
        {"a member count that reads negative is refused",
         [] {
             // By the case's name the count bytes FF FF read as a negative member count, and the
             // group is refused.
             return Read(B{16, 3, 0, 0xFF, 0xFF, 0, 5, 1, 1, 0, 2, 0}, true);
         },
         "error 2"},
        {"a bad member deep inside nested groups fails the whole record",
         [] {
             // Two groups deep sits a member of kind 20. The failure surfaces as code 2, leaving
             // NoLevelWords() and ErrorContextDepth() at 0.
             return Read(B{16, 3, 0, 1, 0, 16, 1, 0, 16, 1, 0, 20, 5, 1, 1, 0, 2, 0}, true) + " " +
                    std::to_string(NoLevelWords()) + " " + std::to_string(ErrorContextDepth());
         },
         "error 2 0 0"},
        {"groups nested past what the reader can hold are refused",
         [] {
             // Builds 1000 nested groups without refreshes. Writing them works, but reading fails
             // with code 1 rather than the damaged-record code 2, and again leaves no state
             // behind.
             Prim* g = Dot({1, 2}, 5, 1);
             for (int i = 0; i < 1000; ++i)
                 g = Group({g}, 3, false);
             std::unique_ptr<Prim> owned(g);
             return Read(Written(*g, true), true) + " " + std::to_string(ErrorContextDepth()) +
                    " " + std::to_string(NoLevelWords());
         },
         "error 1 0 0"},
        {"nested groups read back: only the outer one has a level word",
         [] {
             // Only the outer record has a level word; the inner group and its member both read as
             // 65535.
             std::vector<Prim*> read = Items(B{16, 3, 0, 1, 0, 16, 1, 0, 0, 5, 1, 1, 0, 2, 0}, 1);
             std::unique_ptr<BlockPrim> g(static_cast<BlockPrim*>(read[0]));
             auto* inner = static_cast<BlockPrim*>(g->members.head);
             return std::to_string(g->levels) + " " + std::to_string(inner->levels) + " " +
                    std::to_string(inner->members.head->levels);
         },
         "3 65535 65535"},
        {"a group copy owns copies of its members in order, none selected",
         [] {
             // The first member is selected before cloning, and the original is deleted before the
             // copy is inspected. The copy keeps levels 3, the same handles and the members in
             // order, with its first member not selected.
             BlockPrim* g = Group({Dot({1, 2}, 5, 1), Dot({3, 4}, 6, 1)}, 3);
             g->members.head->selected = 1;
             std::unique_ptr<Prim> c(PrimClone(*g, {0, 0}));
             const std::string before = Handles(*g);
             delete g;
             auto* cg = static_cast<BlockPrim*>(c.get());
             const Prim* a = cg->members.head;
             const Prim* b = a->next;
             return std::to_string(c->levels) + " " + std::to_string(Handles(*c) == before) + " " +
                    Str(a->head->pos()) + " sel " + std::to_string(int(a->selected)) + " " +
                    Str(b->head->pos());
         },
         "3 1 1,2 sel 0 3,4"},
        {"a nested group is copied with its members",
         [] {
             // The offset (5, 7) moves the copied inner point from 1,2 to 6,9, and its one-point
             // handles with it. The inner copy is a new object, and the original point stays at
             // 1,2.
             std::unique_ptr<BlockPrim> g(Group({Group({Dot({1, 2}, 5, 1)})}));
             std::unique_ptr<Prim> c(PrimClone(*g, {5, 7}));
             auto* inner = static_cast<BlockPrim*>(static_cast<BlockPrim*>(c.get())->members.head);
             auto* old = static_cast<BlockPrim*>(g->members.head);
             return std::to_string(inner != old) + " " + std::to_string(inner->members.count) +
                    " " + Str(inner->members.head->head->pos()) + " " + Str(inner->head->pos()) +
                    " " + Str(old->members.head->head->pos());
         },
         "1 1 6,9 6,9 1,2"},
    });
}

TEST(TextGroupCases, DrawingRecordsAndTextForms) {
    RunCases({
        {"texts draw alike whatever the flag",
         [] {
             // The flags 0, 1 and -1 give the same calls. The text's calls begin with SetColour 1,
             // while the string's go straight to Begin.
             std::unique_ptr<StringPrim> s(AB(5));
             std::unique_ptr<TextPrim> t(L1L2(6));
             std::string out;
             for (int flag : {0, 1, -1})
                 out += Calls(*s, flag) + Calls(*t, flag) + "| ";
             return out;
         },
         "Begin; Text 10,20 AB 4 2 0 5; End; SetColour 1; Begin; AttrText 0,0 L1\nL2 6; End; | "
         "Begin; Text 10,20 AB 4 2 0 5; End; SetColour 1; Begin; AttrText 0,0 L1\nL2 6; End; | "
         "Begin; Text 10,20 AB 4 2 0 5; End; SetColour 1; Begin; AttrText 0,0 L1\nL2 6; End; | "},
        {"a string's box is placed by its justification",
         [] {
             std::string out;
             for (int just : {0, 5, 10, 3}) {
                 auto* s = Make<StringPrim>(kString, {{100, 50}});
                 s->justification = std::int16_t(just);
                 std::unique_ptr<Prim> owned(s);
                 CallLog port;
                 // The port reports a text size of 15 by 7, so justification 0 spans 14 by 6 from
                 // the anchor 100,50. Justification 5 shifts the box back by 7 and 3, 10 by the
                 // full 14 and 6, and 3 places it like 0.
                 port.text_size = {15, 7};
                 Rect r = PrimBoundingRect(*s, &port);
                 out += Str({r.x1, r.y1}) + " " + Str({r.x2, r.y2}) + " | ";
             }
             return out;
         },
         "100,50 114,56 | 93,47 107,53 | 86,44 100,50 | 100,50 114,56 | "},
        {"a new text's record",
         [] {
             // Even with default current attributes, the new text's record carries its default
             // text, length 10 counting the closing zero.
             CurrentFor now(CurrentAttrs{});
             return Hex(Written(*std::unique_ptr<Prim>(PrimCreate(kText)), false));
         },
         "08 00 00 00 00 00 0A 00 CD 4E 6F 20 74 65 78 74 21 00"},
        {"a font of -1 prints as such",
         [] {
             std::unique_ptr<StringPrim> s(AB(5));
             // The font is printed as a signed number, so -1 stays -1.
             s->font = -1;
             return Printed(*s, false);
         },
         "\nJustifyedString 4\n10 20\nEndControlPoints\n-1\nAB\n"},
        {"texts ending in line feeds",
         [] {
             std::string out;
             // "a\n" prints as 2 lines, the second empty, and "\n\n" as 3 empty lines.
             for (const char* text : {"a\n", "\n\n"}) {
                 std::unique_ptr<TextPrim> t(L1L2(0));
                 t->text = text;
                 out += Printed(*t, false);
             }
             return out;
         },
         "\nJustifyedText 1\n0 0\nEndControlPoints\n2\na\n\nEndText\n"
         "\nJustifyedText 1\n0 0\nEndControlPoints\n3\n\n\n\nEndText\n"},
        {"a group passes its flag to every member in order",
         [] {
             std::string log;
             auto* g = static_cast<BlockPrim*>(PrimCreate(kBlock));
             std::unique_ptr<Prim> owned(g);
             for (const char* name : {"A", "B", "C"}) {
                 // Each probe logs its name and flag, so the log shows members drawn in order and
                 // each flag, even -3, passed on unchanged.
                 auto* m = new FlagProbe;
                 m->text = name;
                 m->log = &log;
                 AppendObject(g->members, m);
             }
             for (int flag : {0, 1, -3})
                 g->Draw(*std::make_unique<CallLog>(), flag);
             return log;
         },
         "A0 B0 C0 A1 B1 C1 A-3 B-3 C-3 "},
        {"an empty group draws nothing",
         [] { return Calls(*std::unique_ptr<Prim>(PrimCreate(kBlock)), 1); }, ""},
        {"an empty group's record and text form",
         [] {
             // With no members the record ends after the count, and the text form holds only the
             // header and EndBlock.
             std::unique_ptr<Prim> g(Group({}, 3, false));
             return Hex(Written(*g, true)) + " " + Printed(*g, true);
         },
         "10 03 00 00 00 \nBlock 0 3\n\nEndBlock\n"},
        {"an unsigned level word in the text form",
         [] {
             // A level word of 0xFFFF prints as 65535, not -1.
             return Printed(*std::unique_ptr<Prim>(Group({Dot({1, 2}, 5, 1)}, 0xFFFF)), true);
         },
         "\nBlock 1 65535\n\nPoint 5 1\n1 2\nEndControlPoints\n\nEndBlock\n"},
        {"a string member prints without its level word",
         [] {
             StringPrim* s = AB(5);
             s->levels = 1;
             // The member string's levels 1 are not printed, even with level words on; only the
             // group's 3 appears.
             return Printed(*std::unique_ptr<Prim>(Group({s}, 3)), true);
         },
         "\nBlock 1 3\n\nJustifyedString 4\n10 20\nEndControlPoints\n2\nAB\n\nEndBlock\n"},
    });
}

TEST(TextGroupCases, HandlesFollowTheMembers) {
    RunCases({
        {"a box of odd size",
         [] {
             // The box 0,0 to 11,21 gives centre 5,10, with the side handles at x 5 and y 10.
             return Of<BlockPrim>(Group({Make(kLine, {{0, 0}, {11, 21}})}),
                                  [](BlockPrim& g) { return Handles(g); });
         },
         "5,10 0,0 11,0 0,21 11,21 0,10 11,10 5,0 5,21 "},
        {"a box across the origin",
         [] {
             // Like the -5 to 5 box, this box across the origin puts its centre handle at -1,-1.
             return Of<BlockPrim>(Group({Make(kLine, {{-10, -10}, {10, 10}})}),
                                  [](BlockPrim& g) { return Handles(g); });
         },
         "-1,-1 -10,-10 10,-10 -10,10 10,10 -10,-1 10,-1 -1,-10 -1,10 "},
        {"refreshed after a kept drag",
         [] {
             std::unique_ptr<BlockPrim> g(Spanning());
             ControlPoint* h = g->PointAt(1);
             g->RememberPoint(h);
             // The top-left handle goes from 0,0 to -4,-18 and is kept, leaving the line at -3,-17
             // to 17,43 as in the turn-with-scaling row below. The refresh then puts the centre at
             // 6,12 and snaps the handle to the corner -3,-17.
             g->MovePoint(h, {-4, -18}, {0, 0});
             g->CommitPoint(h, 1);
             g->Refresh(nullptr, nullptr);
             return Str(g->PointAt(0)->pos()) + " " + Str(g->PointAt(1)->pos());
         },
         "6,12 -3,-17"},
    });
}

TEST(TextGroupCases, TransformsAndHandleDrags) {
    RunCases({
        {"a text anchor is dragged from its remembered place",
         [] {
             std::unique_ptr<TextPrim> t(L1L2(0));
             t->head->x = t->head->y = 5;
             // Both RememberPoint and MovePoint answer 1. The anchor moves by the drag's span,
             // (20, 30) less (10, 10), taking it from 5,5 to 15,25.
             std::string out = std::to_string(t->RememberPoint(t->head));
             out += std::to_string(t->MovePoint(t->head, {20, 30}, {10, 10}));
             // Refresh answers 1 and Finish hands back the item itself, giving "11".
             std::string out2 = std::to_string(t->Refresh(nullptr, nullptr)) +
                                std::to_string(t->Finish() == t.get());
             return out + " " + Str(t->head->pos()) + " " + out2;
         },
         "11 15,25 11"},
        {"a turned string keeps its justification and font",
         [] {
             std::unique_ptr<StringPrim> s(AB(5));
             s->font = 3;
             Transformation t;
             BuildRotate({0, 0}, {10, 0}, {7, 7}, t);
             // The anchor lands where TransformPoint puts it, and justification 5 and font 3 are
             // unchanged by the turn.
             const Point want = TransformPoint(t, s->head->pos());
             s->Remember();
             s->Transform(t);
             return std::to_string(s->head->pos() == want) + " " +
                    std::to_string(s->justification) + " " + std::to_string(s->font);
         },
         "1 5 3"},
        {"a member ellipse turns with the group as it would alone",
         [] {
             // The ellipse turned as a member and the one turned alone both end at shape 51,-22,62
             // and anchor 7,21. The group thus hands the transformation to its members unchanged.
             Prim* e = Make(kCircle, {{20, 10}, {40, 10}});
             e->shape = {40, 10, 60};
             std::unique_ptr<Prim> alone(Make(kCircle, {{20, 10}, {40, 10}}));
             alone->shape = e->shape;
             std::unique_ptr<BlockPrim> g(Group({e}));
             Transformation t;
             BuildRotate({0, 0}, {10, 0}, {7, 7}, t);
             g->Remember();
             g->Transform(t);
             alone->Remember();
             alone->Transform(t);
             auto shape = [](const Prim& p) {
                 return std::to_string(p.shape.a) + "," + std::to_string(p.shape.b) + "," +
                        std::to_string(p.shape.c) + " " + Str(p.head->pos());
             };
             return shape(*e) + " | " + shape(*alone);
         },
         "51,-22,62 7,21 | 51,-22,62 7,21"},
        {"a committed transform stays through a later cancel",
         [] {
             std::unique_ptr<BlockPrim> g(Spanning());
             Transformation t;
             BuildMove({0, 0}, {0, 0}, {5, 7}, t);
             g->Remember();
             g->Transform(t);
             // Commit(1) fixes the move by (5, 7). The later Commit(0) does not undo it: the
             // handle stays at 9,16 and the line at 5,7 to 15,27.
             g->Commit(1);
             g->Commit(0);
             return Str(g->PointAt(0)->pos()) + " " + Str(g->members.head->head->pos()) + " " +
                    Str(g->members.head->tail->pos());
         },
         "9,16 5,7 15,27"},
        {"remembering a handle answers 1",
         [] {
             std::unique_ptr<BlockPrim> g(Spanning());
             // Remembering the bottom-left handle answers 1, as the text anchor's did.
             return std::to_string(g->RememberPoint(g->PointAt(3)));
         },
         "1"},
        {"a drag of no length",
         [] {
             // Moving the centre onto itself is accepted and changes nothing.
             return Drag(0, {{4, 9}});
         },
         "1 line 0,0 10,20 handle 4,9"},
        {"a small turn by the top right handle",
         [] {
             // Taking the top-right handle to 13,0 turns the line to 2,0 to 8,21.
             return Drag(2, {{13, 0}});
         },
         "1 line 2,0 8,21 handle 13,0"},
        {"a turn with scaling by the top left handle",
         [] {
             // Taking the top-left handle to -4,-18 turns and scales the line to -3,-17 to 17,43.
             return Drag(1, {{-4, -18}});
         },
         "1 line -3,-17 17,43 handle -4,-18"},
        {"the bottom left handle turns and scales",
         [] {
             Transformation t;
             // Built about the centre 4,9 from the bottom-left 0,20 to -8,29, this maps the line's
             // ends to the same places the drag does.
             BuildRotateScale({4, 9}, {0, 20}, {-8, 29}, t);
             return Drag(3, {{-8, 29}}) + " | " + Str(TransformPoint(t, {0, 0})) + " " +
                    Str(TransformPoint(t, {10, 20}));
         },
         "1 line 0,-10 12,32 handle -8,29 | 0,-10 12,32"},
        {"a stretch by the middle left handle",
         [] {
             // The middle-left handle going from 0 to -4 scales x about 4 by 2: 0 goes to -4 and
             // 10 to 16.
             return Drag(5, {{-4, 9}});
         },
         "1 line -4,0 16,20 handle -4,9"},
        {"a quarter turn is refused",
         [] {
             // Seen from the centre, the handle lies at (6, -9) and the target at (9, 6). These
             // are at right angles, and the turn is refused.
             return Drag(2, {{13, 15}});
         },
         "0 line 0,0 10,20 handle 10,0"},
        {"a stretch onto the centre is refused",
         [] {
             // The middle-right handle placed on the centre would scale x by 0, and that drag is
             // refused.
             return Drag(6, {{4, 9}});
         },
         "0 line 0,0 10,20 handle 10,9"},
        {"a drag ended on a refused move is cancelled whole",
         [] {
             // An accepted move followed by a refused one. Commit 0 restores the places from
             // before the drag, not those after the first move.
             return Drag(2, {{13, 2}, {13, 15}}, 0);
         },
         "1 0 line 0,0 10,20 handle 10,0"},
        {"a kept corner drag survives a later cancel",
         [] {
             std::unique_ptr<BlockPrim> g(Spanning());
             ControlPoint* h = g->PointAt(4);
             g->RememberPoint(h);
             // The move's origin is the handle's own place, 10,20. The kept drag is not undone by
             // the later Commit(0), leaving the line at -4,-9 to 16,31.
             g->MovePoint(h, {16, 31}, {10, 20});
             g->CommitPoint(h, 1);
             g->Commit(0);
             return Str(g->members.head->head->pos()) + " " + Str(g->members.head->tail->pos()) +
                    " " + Str(h->pos());
         },
         "-4,-9 16,31 16,31"},
    });
}

} // namespace
} // namespace mostrel::editor::testing
