// The base item: what every kind is, how it is made, stored, copied and
// drawn by default; item lists and the positions that undo records keep.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "call_log.h"
#include "editor/journal.h"
#include "editor/view.h"
#include "editor_fixture.h"

namespace mostrel::editor::testing {
namespace {

// Checks each of the 22 rows of the kind table by type number: keyword, class bit, flag bits,
// starting point count, drawing priority and file code. A points value of 0 marks the kinds whose
// point count varies (PLine, CPLine, Filler, Block). The file code is -1 except for the four
// ellipse kinds, where it equals the type number of the matching circular kind: Ellipse 3
// (Circle), Ellipse3 4, EllipseArc 5 (Arc) and EllipseAngle 11 (Angle). Quadrat and Rectangle
// carry no class bit and no flags.
TEST(ItemModel, TheTypeTable) {
    struct Row {
        int type;
        const char* keyword;
        int class_bit, flags, points, priority, file_code;
    } rows[] = {
        {0, "Point", 0x20, 0x021, 1, 0, -1},
        {1, "Line", 0x01, 0x023, 2, 5, -1},
        {2, "PLine", 0x01, 0x023, 0, 5, -1},
        {3, "Circle", 0x02, 0x027, 2, 4, -1},
        {4, "Circle3", 0x02, 0x027, 3, 4, -1},
        {5, "Arc", 0x02, 0x027, 3, 3, -1},
        {6, "Bezier", 0x02, 0x027, 4, 4, -1},
        {7, "String", 0x10, 0x128, 1, 9, -1},
        {8, "Text", 0x10, 0x028, 1, 9, -1},
        {9, "CPLine", 0x01, 0x023, 0, 5, -1},
        {10, "Filler", 0x04, 0x0A3, 0, 5, -1},
        {11, "Angle", 0x08, 0x060, 3, 1, -1},
        {12, "Ellipse", 0x02, 0x033, 2, 4, 3},
        {13, "Ellipse3", 0x02, 0x033, 3, 4, 4},
        {14, "EllipseArc", 0x02, 0x033, 3, 3, 5},
        {15, "EllipseAngle", 0x08, 0x070, 3, 1, 11},
        {16, "Block", 0x40, 0x2A8, 0, 6, -1},
        {17, "XFiller", 0x04, 0x0A8, 1, 0, -1},
        {18, "JustifyedString", 0x10, 0x528, 1, 9, -1},
        {19, "JustifyedText", 0x10, 0x428, 1, 9, -1},
        {20, "Quadrat", 0, 0, 2, 0, -1},
        {21, "Rectangle", 0, 0, 3, 0, -1},
    };
    for (const Row& r : rows) {
        const TypeInfo& t = TypeTable(r.type);
        EXPECT_STREQ(t.keyword, r.keyword);
        EXPECT_EQ(t.class_bit, r.class_bit) << r.keyword;
        EXPECT_EQ(t.flags, r.flags) << r.keyword;
        EXPECT_EQ(t.points, r.points) << r.keyword;
        EXPECT_EQ(t.priority, r.priority) << r.keyword;
        EXPECT_EQ(t.file_code, r.file_code) << r.keyword;
    }
}

// New items take the editor's current attributes and the fixed defaults.
TEST(ItemModel, NewItemsTakeTheCurrentAttributes) {
    // The current attributes are global editor state, so they are saved here and restored at the
    // end of the test; otherwise the colour 4, pattern 2 and filling 5 set below would reach later
    // tests.
    const CurrentAttrs saved = Current();
    Current().colour = 4;
    Current().pattern = 2;
    Current().filling = 5;
    // Each row gives a creation code, the kind it yields and its starting point count. Code and
    // kind agree except that code 3 (Circle) yields kind 12 (Ellipse) and code 11 (Angle) yields
    // kind 15 (EllipseAngle). The counts differ from the table where it says 0: PLine and CPLine
    // start with 3 points, Filler with 3 and Block with 9.
    struct Row {
        int code, type, points;
    } rows[] = {{0, 0, 1},   {1, 1, 2},   {2, 2, 3},   {6, 6, 4},   {9, 9, 3},  {10, 10, 3},
                {16, 16, 9}, {17, 17, 1}, {20, 20, 2}, {21, 21, 3}, {3, 12, 2}, {11, 15, 3}};
    for (const Row& r : rows) {
        std::unique_ptr<Prim> p(PrimCreate(r.code));
        ASSERT_NE(p, nullptr) << r.code;
        EXPECT_EQ(p->type, r.type) << r.code;
        EXPECT_EQ(p->count, r.points) << r.code;
        // The priority comes from the table row of the resulting kind, not the code: code 3 gets
        // Ellipse's priority 4, which here happens to equal Circle's.
        EXPECT_EQ(p->priority, TypeTable(r.type).priority) << r.code;
        EXPECT_EQ(p->colour, 4) << r.code;
        // An angle mark starts solid whatever the current pattern.
        EXPECT_EQ(p->pattern, r.type == kEllipseAngle ? 0 : 2) << r.code;
        EXPECT_EQ(p->filling, 5) << r.code;
        // These values do not follow the current attributes: width 1, not selected, not linked
        // into any list, and 50 in the a and c words of both the shape and rshape.
        EXPECT_EQ(p->width, 1);
        EXPECT_EQ(p->selected, 0);
        EXPECT_EQ(p->next, nullptr);
        EXPECT_EQ(p->prev, nullptr);
        EXPECT_EQ(p->rshape.a, 50);
        EXPECT_EQ(p->shape.c, 50);
        // Every kind except Bezier starts with all its control points at the origin, so Bezier is
        // left out of this check.
        for (ControlPoint* c = p->head; c && r.type != kBezier; c = c->next)
            EXPECT_EQ(c->pos(), (Point{0, 0})) << r.code;
    }
    // Restoring here rather than inside the loop keeps the changed attributes in force for every
    // row.
    Current() = saved;
}

// The read defaults, then the stored fields in their order.
TEST(ItemModel, ReadRecordsFieldByField) {
    // Each row pairs a stored record, type byte first, with the fields it must read back. Fields a
    // kind does not store keep the read defaults: levels 1 in every row, steps 10, width and
    // filling 0, and shape {50, 0, 50}. The circle record reads back as kEllipse, so after
    // reading, circles are held as ellipses.
    struct Row {
        const char* what;
        std::vector<std::uint8_t> bytes;
        int type, colour, pattern, steps, width, filling;
        Shape shape;
    } rows[] = {
        // Line: levels, colour, pattern 0xFF (sign-extended), width, two points.
        {"line",
         {1, 1, 0, 3, 0xFF, 2, 1, 0, 2, 0, 3, 0, 4, 0},
         kLine,
         3,
         -1,
         10,
         2,
         0,
         {50, 0, 50}},
        // Circle: colour, pattern, steps, width, points; no shape words.
        {"circle",
         {3, 1, 0, 7, 0, 33, 1, 0, 0, 0, 0, 10, 0, 0, 0},
         kEllipse,
         7,
         0,
         33,
         1,
         0,
         {50, 0, 50}},
        // Ellipse: no steps; its shape between the width and the points.
        {"ellipse",
         {12, 1, 0, 7, 0, 1, 40, 0, 1, 0, 60, 0, 0, 0, 0, 0, 10, 0, 0, 0},
         kEllipse,
         7,
         0,
         10,
         1,
         0,
         {40, 1, 60}},
        // Filler: count first, the filling last.
        {"filler",
         {10, 3, 0, 1, 0, 2, 1, 1, 0, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 0xFE},
         kFiller,
         2,
         1,
         10,
         1,
         -2,
         {50, 0, 50}},
    };
    for (const Row& r : rows) {
        std::vector<std::uint8_t> bytes = r.bytes;
        bytes.push_back(0); // the next record's type byte
        Prim* p;
        // ReadOne returns 0 on success and hands a new item out through p. The item is then owned
        // by a unique_ptr, so it is freed even when one of the checks below fails.
        ASSERT_EQ(ReadOne(bytes, p), 0) << r.what;
        std::unique_ptr<Prim> owned(p);
        EXPECT_EQ(p->type, r.type) << r.what;
        EXPECT_EQ(p->levels, 1) << r.what;
        EXPECT_EQ(p->colour, r.colour) << r.what;
        EXPECT_EQ(p->pattern, r.pattern) << r.what;
        EXPECT_EQ(p->steps, r.steps) << r.what;
        EXPECT_EQ(p->width, r.width) << r.what;
        EXPECT_EQ(p->filling, r.filling) << r.what;
        EXPECT_EQ(p->shape.a, r.shape.a) << r.what;
        EXPECT_EQ(p->shape.b, r.shape.b) << r.what;
        EXPECT_EQ(p->shape.c, r.shape.c) << r.what;
    }
}

// The kind written to a record depends on the shape, not only on the item's type field. An Angle
// item with the default shape is written as type 11 with colour but no shape words. Once its shape
// differs from {50, 0, 50}, the same item is written with the type byte kEllipseAngle.
TEST(ItemModel, CircularAngleMarksAreStoredAsAnglesWithoutShape) {
    std::unique_ptr<Prim> mark(Make(kAngle, {{1, 2}, {3, 4}, {5, 6}}));
    mark->colour = 9;
    // The two bytes of this levels value differ, so the record also checks the order in which they
    // are written.
    mark->levels = 0x0102;
    // "Angle": colour only, no shape, then the mark kind.
    EXPECT_EQ(Record(*mark),
              (std::vector<std::uint8_t>{11, 2, 1, 9, 1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6, 0, 0}));
    mark->shape = {40, 0, 60};
    EXPECT_EQ(Record(*mark)[0], kEllipseAngle);
}

// PrimClone makes a single copy moved by an offset. It clears the selected flag but keeps levels,
// steps and width. CloneIndexed, tested further down, keeps the selected flag instead.
TEST(ItemModel, CopiesRememberingAndTheDefaultDrawing) {
    std::unique_ptr<Prim> line(Make(kLine, {{0, 0}, {10, 10}}));
    line->selected = 1;
    line->levels = 0x0030;
    line->steps = 7;
    line->width = 3;
    // The offset {5, -3} is added to every point: the head (0, 0) gets rx 5, and the tail (10, 10)
    // gets ry 10 - 3 = 7.
    std::unique_ptr<Prim> copy(PrimClone(*line, {5, -3}));
    EXPECT_EQ(copy->selected, 0);
    EXPECT_EQ(copy->levels, 0x0030);
    EXPECT_EQ(copy->steps, 7);
    EXPECT_EQ(copy->width, 3);
    EXPECT_EQ(copy->head->rx, 5);
    EXPECT_EQ(copy->tail->ry, 7);

    // Remember, move, commit 0 puts points and shape back; commit 1 keeps them.
    line->Remember();
    ControlPoint* second = line->tail;
    line->MovePoint(second, {30, 40}, {10, 10});
    EXPECT_EQ(second->pos(), (Point{30, 40}));
    line->shape = {10, 0, 20};
    line->Commit(0);
    EXPECT_EQ(second->pos(), (Point{10, 10}));
    EXPECT_EQ(line->shape.a, 50);
    line->MovePoint(second, {30, 40}, {10, 10});
    // CommitPoint with 1 keeps the move and makes the new place the one a later cancel returns to.
    // After the next move to (0, 0), CommitPoint with 0 puts the point back at (30, 40), not at
    // the remembered (10, 10).
    line->CommitPoint(second, 1);
    EXPECT_EQ(second->rx, 30);
    line->MovePoint(second, {0, 0}, {10, 10});
    line->CommitPoint(second, 0);
    EXPECT_EQ(second->pos(), (Point{30, 40}));
    // PointIndex counts from 0 within this item. A point that belongs to another item, here the
    // copy's head, gives -2.
    EXPECT_EQ(line->PointIndex(second), 1);
    EXPECT_EQ(line->PointIndex(copy->head), -2);
    // For the base item, Finish returns the item itself and Refresh with two null arguments
    // returns 1.
    EXPECT_EQ(line->Finish(), line.get());
    EXPECT_EQ(line->Refresh(nullptr, nullptr), 1);

    // The base drawing: the first point twice, the flag unused.
    std::unique_ptr<Prim> three(Make(kLine, {{1, 1}, {2, 2}}));
    three->AddPoint({3, 3});
    three->colour = 6;
    three->pattern = 2;
    CallLog plain, flagged;
    three->Draw(plain, 0);
    three->Draw(flagged, -3);
    EXPECT_EQ(plain.Joined(), "SetColour 6; SetLineStyle 2; Begin; MoveTo 1,1; LineTo 1,1; LineTo "
                              "2,2; LineTo 3,3; End; ");
    EXPECT_EQ(flagged.calls, plain.calls);
}

// Lists named by letters: each item's colour is its letter.
struct Letters {
    PrimList list;
    // Builds one kPoint item per character and stores the character code in the colour, so Names
    // can read the order back. The struct owns its list and frees every item on destruction, so a
    // test must unlink and delete any item it takes out.
    explicit Letters(const char* letters) {
        for (const char* c = letters; *c; ++c) {
            Prim* p = PrimCreate(kPoint);
            p->colour = std::int8_t(*c);
            AppendObject(list, p);
        }
    }
    ~Letters() { ClearObjects(list); }
    // Walks i links from the head. Callers keep i below the list's count.
    Prim* At(int i) const {
        Prim* p = list.head;
        while (i-- > 0)
            p = p->next;
        return p;
    }
    // Reads the list both forward and backward. The checks fail the test if any prev link
    // disagrees with the next links or the stored count is stale.
    std::string Names() const {
        std::string s, back;
        for (Prim* p = list.head; p; p = p->next)
            s += char(p->colour);
        for (Prim* p = list.tail; p; p = p->prev)
            back.insert(back.begin(), char(p->colour));
        EXPECT_EQ(s, back);
        EXPECT_EQ(int(s.size()), list.count);
        return s;
    }
};

TEST(ItemLists, LinkingAndPositions) {
    Letters ab("AB");
    Prim* x = PrimCreate(kPoint);
    x->colour = 'X';
    // InsertObject puts the new item after the one given. At(1) is the tail of "AB", so X becomes
    // the new tail and the tail pointer must follow it.
    InsertObject(ab.list, ab.At(1), x); // after the tail
    EXPECT_EQ(ab.Names(), "ABX");
    Prim* b = ab.At(1);
    // Unlinking fixes the neighbours and the count but neither frees the item nor clears its
    // links, so the caller deletes it.
    UnlinkObject(ab.list, b);
    EXPECT_EQ(ab.Names(), "AX");
    EXPECT_EQ(b->next, x); // its own links stay
    delete b;
    Prim* a = ab.list.head;
    UnlinkObject(ab.list, a);
    delete a;
    EXPECT_EQ(ab.Names(), "X");

    // MoveIndexed counts the from positions in the list before removal and the to positions in the
    // list after insertion. For example, {2, 0, 1} to {2, 2, 3} takes A and B out of ABCD, leaving
    // CD, then puts them at 2 and 3, giving CDAB.
    struct Row {
        const char* start;
        IndexList from, to;
        const char* want;
    } moves[] = {{"ABCD", {1, 0}, {1, 3}, "BCDA"}, {"ABCD", {2, 0, 1}, {2, 2, 3}, "CDAB"}};
    for (const Row& r : moves) {
        Letters l(r.start);
        EXPECT_TRUE(MoveIndexed(l.list, r.from, r.to));
        EXPECT_EQ(l.Names(), r.want);
    }
    // InsertIndexed moves every source item into the list, giving the nth source item the nth
    // position of the result. With "AB" and {2, 0, 2}, X lands at 0 and Y at 2, giving XAYB. The
    // source is left empty.
    struct Insert {
        const char* start;
        IndexList at;
        const char* source;
        const char* want;
    } inserts[] = {
        {"AB", {1, 2}, "X", "ABX"}, {"", {2, 0, 1}, "XY", "XY"}, {"AB", {2, 0, 2}, "XY", "XAYB"}};
    for (const Insert& r : inserts) {
        Letters l(r.start), s(r.source);
        EXPECT_TRUE(InsertIndexed(l.list, r.at, s.list));
        EXPECT_EQ(l.Names(), r.want);
        EXPECT_EQ(s.list.head, nullptr);
    }
    // Copies keep the selected flags of what they copy.
    Letters abc("ABC"), target("");
    abc.At(1)->selected = 1;
    // The copies of B and C are appended to the target in source order, and B's copy keeps its
    // selected flag.
    EXPECT_TRUE(CloneIndexed(abc.list, {2, 1, 2}, target.list));
    EXPECT_EQ(target.Names(), "BC");
    EXPECT_EQ(target.list.head->selected, 1);
    EXPECT_EQ(target.list.tail->selected, 0);
}

TEST(ItemLists, ReadingReplacesTheListAndRefusesShortData) {
    // Two points, levels 0, colour 1 and 2, width 1, at (0, 0).
    std::vector<std::uint8_t> two = {0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 2, 1, 0, 0, 0, 0};
    // ReadObjects replaces what the list held: the Z item is gone afterwards, and only the two
    // read items remain.
    Letters old("Z");
    {
        MemoryInStream s(two.data(), two.size());
        RecordIn in(s);
        // ErrorProtect runs the call and returns the error it raised, or 0 when none was raised.
        ASSERT_EQ(ErrorProtect([&] { ReadObjects(old.list, in, 2); }), 0);
    }
    EXPECT_EQ(old.list.count, 2);
    EXPECT_EQ(old.list.head->colour, 1);
    EXPECT_EQ(old.list.tail->colour, 2);
    // The stream ends right after a type byte: the item is missing.
    std::vector<std::uint8_t> cut(two.begin(), two.begin() + 10);
    MemoryInStream s(cut.data(), cut.size());
    RecordIn in(s);
    PrimList list;
    // Items read before the error stay in the list (see "four of three" below), so the list is
    // cleared here to free them.
    EXPECT_EQ(ErrorProtect([&] { ReadObjects(list, in, 2); }), kErrorBadData);
    ClearObjects(list);
}

// The selection's positions: only selected items of the current mask whose
// kind shares a flag with the mask given.
TEST(ItemLists, SelectionPositions) {
    // Items by position: 0 line, level 1; 1 line, level 1, selected; 2 circle, level 1; 3 circle,
    // level 2, selected; 4 circle, level 3, selected; 5 line, level 1. Item 3 shares no level with
    // mask 1 and is never counted, while item 4 shares level 1.
    PictureView view;
    view.levels.mask = 0x0001;
    struct Item {
        int type;
        std::uint16_t levels;
        bool selected;
    } items[] = {{kLine, 1, false},  {kLine, 1, true},   {kCircle, 1, false},
                 {kCircle, 2, true}, {kCircle, 3, true}, {kLine, 1, false}};
    for (const Item& i : items) {
        Prim* p = PrimCreate(i.type);
        p->levels = i.levels;
        p->selected = i.selected;
        AppendObject(view.items, p);
    }
    // -1 admits every kind, giving the two qualifying items at positions 1 and 4. A position list
    // holds its count first, so the empty result under kFlagFont is {0}.
    EXPECT_EQ(SelectionIndexList(view, -1), (IndexList{2, 1, 4}));
    EXPECT_EQ(SelectionIndexList(view, kFlagShape), (IndexList{1, 4}));
    EXPECT_EQ(SelectionIndexList(view, kFlagFont), (IndexList{0}));
    // Item 4 reaches outside the mask: its copy will stand right after it.
    std::unique_ptr<ItemsUndo> split(ItemsUndoOfSeparation(view));
    EXPECT_EQ(split->b, (IndexList{3, 1, 4, 5}));
    // Asking for the position of a null item gives an empty list.
    EXPECT_TRUE(IndexOf(view.items, nullptr).empty());
}

// The list and index operations as the undo records and the picture reader
// use them; a position beyond the list, out of order, or a source of another
// length than its positions is refused and moves, destroys or copies nothing.
TEST(ItemLists, OperationsOnListsAndPositions) {
    // In each row, run gets the main list and a second list used as source or target. result is
    // the expected return value. want and want_other are both lists afterwards, so refused
    // operations are seen to leave both unchanged.
    struct Row {
        const char* what;
        const char* list;
        const char* other; // the source or target list
        std::function<bool(Letters&, Letters&)> run;
        const char* want;
        const char* want_other;
        bool result = true;
    } rows[] = {
        {"unlink the tail", "ABC", "",
         [](Letters& l, Letters&) {
             Prim* c = l.At(2);
             UnlinkObject(l.list, c);
             // The unlinked tail keeps its prev link to C's old neighbour B, which is now the
             // list's tail, and its null next.
             const bool own_links = c->prev == l.list.tail && c->next == nullptr;
             delete c;
             return own_links;
         },
         "AB", ""},
        {"unlink the only item", "A", "",
         [](Letters& l, Letters&) {
             Prim* a = l.list.head;
             UnlinkObject(l.list, a);
             delete a;
             return l.list.head == nullptr && l.list.tail == nullptr;
         },
         "", ""},
        {"clear", "ABC", "",
         [](Letters& l, Letters&) {
             ClearObjects(l.list);
             return l.list.head == nullptr && l.list.tail == nullptr;
         },
         "", ""},
        {"clear an empty list", "", "",
         [](Letters& l, Letters&) {
             ClearObjects(l.list);
             return true;
         },
         "", ""},
        {"delete the tail", "ABCD", "",
         [](Letters& l, Letters&) {
             return DeleteIndexed(l.list, {1, 3});
         },
         "ABC", ""},
        {"delete all", "ABCD", "",
         [](Letters& l, Letters&) {
             // Deleting every position empties the list. The "no positions" row passes an empty
             // container rather than {0} and is refused.
             return DeleteIndexed(l.list, {4, 0, 1, 2, 3});
         },
         "", ""},
        {"delete neighbours", "ABCD", "",
         [](Letters& l, Letters&) {
             // Both positions refer to the list before deletion, so B and C go together rather
             // than B and then the item after it.
             return DeleteIndexed(l.list, {2, 1, 2});
         },
         "AD", ""},
        {"delete with no positions", "ABCD", "",
         [](Letters& l, Letters&) { return DeleteIndexed(l.list, {}); }, "ABCD", "", false},
        {"insert two at the head", "AB", "XY",
         [](Letters& l, Letters& s) {
             return InsertIndexed(l.list, {2, 0, 1}, s.list);
         },
         "XYAB", ""},
        {"insert fewer items than positions", "AB", "X",
         [](Letters& l, Letters& s) {
             // The count check comes before any insertion: with two positions and one source item,
             // X stays in the source and AB is unchanged.
             return InsertIndexed(l.list, {2, 0, 1}, s.list);
         },
         "AB", "X", false},
        {"insert more items than positions", "AB", "XYZ",
         [](Letters& l, Letters& s) {
             return InsertIndexed(l.list, {1, 0}, s.list);
         },
         "AB", "XYZ", false},
        {"move from beyond the list", "ABC", "",
         [](Letters& l, Letters&) {
             return MoveIndexed(l.list, {1, 9}, {1, 0});
         },
         "ABC", "", false},
        {"move to more positions than from", "ABC", "",
         [](Letters& l, Letters&) {
             // The from and to lists must hold the same number of positions.
             return MoveIndexed(l.list, {1, 0}, {2, 0, 1});
         },
         "ABC", "", false},
        {"move to beyond the list", "ABC", "",
         [](Letters& l, Letters&) {
             // In a three-item result the highest place is 2, so 3 is beyond the list even though
             // the list before removal also has three items.
             return MoveIndexed(l.list, {1, 0}, {1, 3});
         },
         "ABC", "", false},
        {"clone after the target's items", "ABC", "Z",
         [](Letters& l, Letters& t) {
             // The copies of A and C are added after the target's own Z, and the source keeps its
             // items.
             return CloneIndexed(l.list, {2, 0, 2}, t.list);
         },
         "ABC", "ZAC"},
        {"clone beyond the list", "AB", "Z",
         [](Letters& l, Letters& t) {
             return CloneIndexed(l.list, {1, 5}, t.list);
         },
         "AB", "Z", false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        Letters l(r.list), other(r.other);
        EXPECT_EQ(r.run(l, other), r.result);
        EXPECT_EQ(l.Names(), r.want);
        EXPECT_EQ(other.Names(), r.want_other);
    }

    // IndexRange(0, 4) yields the empty position list {0}.
    EXPECT_EQ(IndexRange(0, 4), (IndexList{0}));
    // Moved items are the same items.
    Letters abcd("ABCD");
    Prim* a = abcd.list.head;
    // A move relinks the same objects rather than copying them, so the pointer to A is now the
    // list's tail.
    ASSERT_TRUE(MoveIndexed(abcd.list, {1, 0}, {1, 3}));
    EXPECT_EQ(abcd.list.tail, a);
    // A copy keeps the levels, looks, place and selection of what it copies.
    PrimList one;
    Prim* line = Make(kLine, {{100, 200}, {300, 400}});
    line->levels = 0x0006;
    line->colour = 3;
    line->width = 2;
    line->selected = 1;
    AppendObject(one, line);
    PrimList copies;
    // The copy's record equals the original's in levels, colour, width and points, and the copy
    // keeps the selected flag. It is a separate object, so clearing both lists frees each once.
    ASSERT_TRUE(CloneIndexed(one, {1, 0}, copies));
    ASSERT_EQ(copies.count, 1);
    EXPECT_EQ(Record(*copies.head), Record(*line));
    EXPECT_EQ(copies.head->selected, 1);
    ClearObjects(one);
    ClearObjects(copies);

    // Reading: the items written in list order come back in that order; n
    // counts what is read, and the stream ending before the n-th item or a
    // kind that does not exist is bad data.
    std::vector<std::uint8_t> abc;
    {
        Letters written("ABC");
        MemoryOutStream s;
        RecordOut out(s);
        WriteObjects(written.list, out);
        // The flush makes sure s.bytes holds everything written before it is copied out.
        StreamFlush(s);
        abc = s.bytes;
    }
    std::vector<std::uint8_t> bad_kind = abc;
    // The three written records differ only in colour, so a third of the way in is the second
    // record's type byte. Setting it to 20 (Quadrat) lets A be read and then fails on the second
    // record with bad data.
    bad_kind[abc.size() / 3] = 20;
    struct Read {
        const char* what;
        const std::vector<std::uint8_t>& bytes;
        std::size_t size;
        int n;
        int error;
        const char* want;
        bool at_end;
    } reads[] = {
        {"all three", abc, abc.size(), 3, 0, "ABC", true},
        {"two of three", abc, abc.size(), 2, 0, "AB", false},
        {"none at the end", abc, 0, 0, 0, "", true},
        {"four of three", abc, abc.size(), 4, kErrorBadData, "ABC", true},
        {"a kind that does not exist", bad_kind, bad_kind.size(), 2, kErrorBadData, "A", false},
    };
    // Each read starts from a list holding Z, which the read replaces. When an error is raised,
    // the items read before it stay, as in "ABC" and "A". The end of the stream is checked only on
    // success: after two of three records it has not been reached.
    for (const Read& r : reads) {
        SCOPED_TRACE(r.what);
        MemoryInStream s(r.bytes.data(), r.size);
        RecordIn in(s);
        Letters list("Z");
        EXPECT_EQ(ErrorProtect([&] { ReadObjects(list.list, in, r.n); }), r.error);
        EXPECT_EQ(list.Names(), r.want);
        if (r.error == 0) {
            EXPECT_EQ(in.AtEnd(), r.at_end);
        }
    }

    // The selection's positions: A*(1) B(1) C*(2) D*(3), and where each
    // selected item reaching outside the mask will have its copy after it.
    struct Select {
        // Four lines with their levels and selected flags, the view's mask, the expected selection
        // positions and the expected positions after a split. For "mask 1": A is on level 1, C on
        // level 2 is left out, and D on level 3 reaches outside the mask. The split therefore
        // gives D's copy position 4, producing {3, 0, 3, 4}.
        const char* what;
        std::vector<std::uint16_t> levels;
        std::vector<bool> selected;
        std::uint16_t mask;
        IndexList positions, split;
    } selects[] = {
        {"mask 1", {1, 1, 2, 3}, {true, false, true, true}, 0x0001, {2, 0, 3}, {3, 0, 3, 4}},
        {"mask 0 holds every item and nothing is split",
         {1, 1, 2, 3},
         {true, false, true, true},
         0,
         {3, 0, 2, 3},
         {3, 0, 2, 3}},
        {"nothing outside the mask",
         {1, 1, 1, 1},
         {true, false, false, true},
         0x0001,
         {2, 0, 3},
         {2, 0, 3}},
        {"nothing selected", {1, 1, 1, 1}, {false, false, false, false}, 0x0001, {0}, {0}},
    };
    for (const Select& r : selects) {
        SCOPED_TRACE(r.what);
        PictureView view;
        view.levels.mask = r.mask;
        for (std::size_t i = 0; i < r.levels.size(); ++i) {
            Prim* p = Make(kLine, {{0, 0}, {100, 100}});
            p->levels = r.levels[i];
            p->selected = r.selected[i];
            AppendObject(view.items, p);
        }
        EXPECT_EQ(SelectionIndexList(view, -1), r.positions);
        // The separation record's b list is the selection's positions after the split, with each
        // copy right after the item it comes from.
        std::unique_ptr<ItemsUndo> split(ItemsUndoOfSeparation(view));
        EXPECT_EQ(split->b, r.split);
    }
}

} // namespace
} // namespace mostrel::editor::testing
