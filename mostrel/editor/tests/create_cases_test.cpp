// Entering items and dragging their control points as a user does it: the
// creation commands by their keys, then clicks, arrow keys, Enter and Esc on
// the picture view; what is kept, where, and what the journal holds.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "case_fixture.h"
#include "editor/create.h"
#include "editor/panels.h"
#include "mostrel/mouse.h"

namespace mostrel::editor::testing {
namespace {

using Points = std::vector<Point>;

// Walks the control-point chain from head along next and collects each position in order, so a
// comparison checks both the count and the order of the points; an item without points gives an
// empty vector.
Points PointsOf(const Prim* p) {
    Points out;
    for (const ControlPoint* c = p->head; c; c = c->next)
        out.push_back(c->pos());
    return out;
}

// Fixture for entries driven through the real event loop: each case opens a picture view, starts a
// command by its key, feeds pointer and key events, and then reads the items, the journal counters
// and the modification count.
class CreateCaseTest : public CaseTest {
public:
    // Clears the remembered last kind so that repeating the last kind right after start-up enters
    // a point, as the first repeat case expects.
    void SetUp() override {
        CaseTest::SetUp();
        LastCreatedType() = 0;
    }
    // Restores the default current attributes, because cases set angle kind, pattern, filling and
    // font through Current(), which is shared.
    void TearDown() override {
        Current() = CurrentAttrs{};
        CaseTest::TearDown();
    }
    // A click at a picture position.
    static void Click(PictureView* v, Point pic, std::uint8_t button = 1) {
        // Moves the pointer to the spot first, then presses and releases the given button there,
        // so the press and release arrive at the same position.
        Mouse(kEvMouseMove, S(v, pic));
        Mouse(kEvMouseDown, S(v, pic), button);
        Mouse(kEvMouseUp, S(v, pic), button);
    }
    // Refreshes and lets pending events settle before the command's key is pressed, so the key
    // reaches an idle loop rather than one still busy with earlier work.
    static void Start(const char* command) {
        RequestRefresh();
        Settle();
        Key(KeyOf(command));
    }
    // The current picture slot, whose undo_count and redo_count show how many journal records each
    // step has left.
    static PictureSlot& Slot() { return *Pics().current; }
};

TEST_F(CreateCaseTest, EachCommandKeepsItsKindAtTheClickedPoints) {
    struct Row {
        const char* what;
        const char* command;
        Points clicks;
        int type;
        Points kept; // empty: as many points as clicks, at the clicks
    };
    // When kept is empty, the clicks themselves are expected. Polylines gain midpoints, so
    // (0,0),(100,0),(100,100) becomes five points with (50,0) and (100,50) inserted. Closed kinds
    // add the closing midpoint as well, for example (500,500) between (1000,1000) and (0,0). A
    // square from the diagonal (0,1000)–(1000,1000) keeps the four corners and their four
    // midpoints.
    const Row rows[] = {
        {"a point", "_NPoint", {{300, 400}}, kPoint, {}},
        {"a line by two clicks", "_NLine", {{100, 100}, {500, 100}}, kLine, {}},
        {"an open polyline gets its midpoints",
         "_NPLine",
         {{0, 0}, {100, 0}, {100, 100}},
         kPLine,
         {{0, 0}, {50, 0}, {100, 0}, {100, 50}, {100, 100}}},
        {"a circle is kept as its in-memory kind", "_NCirc", {{1000, 1000}, {2000, 1000}}, kEllipse, {}},
        {"a circle by three points", "_NCirc3", {{1000, 1000}, {2000, 1000}, {1000, 2000}}, 13, {}},
        {"a Bezier curve at its four clicks",
         "_NBezie",
         {{1000, 1000}, {2000, 3000}, {3000, 500}, {4000, 1000}},
         kBezier,
         {}},
        {"a closed polyline: three vertices and their midpoints",
         "_NCPLine",
         {{0, 0}, {1000, 0}, {1000, 1000}},
         kCPLine,
         {{0, 0}, {500, 0}, {1000, 0}, {1000, 500}, {1000, 1000}, {500, 500}}},
        {"a filler likewise",
         "_NFiller",
         {{0, 0}, {1000, 0}, {1000, 1000}},
         kFiller,
         {{0, 0}, {500, 0}, {1000, 0}, {1000, 500}, {1000, 1000}, {500, 500}}},
        {"an exact filling by its seed", "_NXFil", {{500, 500}}, kXFiller, {}},
        {"a square is kept as a closed polyline",
         "_NQuadr",
         {{0, 1000}, {1000, 1000}},
         kCPLine,
         {{0, 1000}, {250, 1250}, {500, 1500}, {750, 1250}, {1000, 1000}, {750, 750}, {500, 500}, {250, 750}}},
    };
    // Each row gets a fresh view and is destroyed at the end, so it sees an empty picture and an
    // empty journal.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        PictureView* v = OpenAt();
        Start(row.command);
        for (Point p : row.clicks)
            Click(v, p);
        Settle();
        // Exactly one item must come out of the entry; a second click that started a new item
        // would make this two.
        ASSERT_EQ(v->items.count, 1);
        const Prim* p = v->items.head;
        EXPECT_EQ(p->type, row.type);
        EXPECT_EQ(PointsOf(p), row.kept.empty() ? row.clicks : row.kept);
        // The new item is kept unselected.
        EXPECT_EQ(p->selected, 0);
        // A whole entry is journaled as a single record, however many clicks it took.
        EXPECT_EQ(Slot().undo_count, 1);
        // The modification count is cleared before the window is destroyed, so the view is found
        // unmodified when it closes.
        v->mod_count = 0;
        WindowDestroy(v->parent);
        Settle();
    }
}

TEST_F(CreateCaseTest, KindsAndAttributesTheEntryGives) {
    PictureView* v = OpenAt();
    // A circle has the circular shape; an arc and a circle by three points keep three points.
    Start("_NCirc");
    Click(v, {1000, 1000});
    Click(v, {2000, 1000});
    Settle();
    // The circle's shape is checked field by field as 50, 0 and 50.
    EXPECT_EQ(v->items.head->shape.a, 50);
    EXPECT_EQ(v->items.head->shape.b, 0);
    EXPECT_EQ(v->items.head->shape.c, 50);
    Start("_NArc");
    for (Point p : {Point{1000, 1000}, Point{2000, 2000}, Point{1000, 3000}})
        Click(v, p);
    Settle();
    // The arc is checked by its stored kind number and by keeping its three clicks unchanged.
    EXPECT_EQ(v->items.head->type, 14);
    EXPECT_EQ(PointsOf(v->items.head).size(), 3u);
    // An angle takes the current mark kind and no pattern; a filler the current filling.
    Current().angle_kind = 2;
    Current().pattern = 3;
    Current().filling = 4;
    Start("_NAngle");
    for (Point p : {Point{1000, 1000}, Point{3000, 1000}, Point{1000, 3000}})
        Click(v, p);
    Settle();
    // Asserted before the cast, because treating the head as an EllipseAnglePrim only holds for
    // this kind.
    ASSERT_EQ(v->items.head->type, 15);
    EXPECT_EQ(static_cast<EllipseAnglePrim*>(v->items.head)->kind, 2);
    // The angle ignores the current pattern of 3 and is stored with 0.
    EXPECT_EQ(v->items.head->pattern, 0);
    Start("_NFiller");
    for (Point p : {Point{0, 0}, Point{1000, 0}, Point{1000, 1000}})
        Click(v, p);
    Settle();
    EXPECT_EQ(v->items.head->filling, 4);
    // A rectangle by three clicks is stored as a closed polyline of eight points.
    Start("_NRect");
    for (Point p : {Point{0, 0}, Point{2000, 0}, Point{2000, 1000}})
        Click(v, p);
    Settle();
    EXPECT_EQ(v->items.head->type, kCPLine);
    EXPECT_EQ(PointsOf(v->items.head).size(), 8u);
    // Five entries were made (circle, arc, angle, filler, rectangle), and each one adds a single
    // record, giving 5.
    EXPECT_EQ(Slot().undo_count, 5);
    v->mod_count = 0;
}

TEST_F(CreateCaseTest, TheLastKindIsRepeated) {
    struct Row {
        const char* what;
        std::function<void(PictureView*)> before;
        Points clicks;
        int type;
        std::size_t points;
    };
    const Row rows[] = {
        {"right after start-up a point", [](PictureView*) {}, {{1000, 1000}}, kPoint, 1},
        {"the kind of a cancelled entry",
         [](PictureView*) {
             // Esc cancels the circle, yet the kind it started is still remembered for _NLast.
             Start("_NCirc");
             Key(27);
             Settle();
         },
         {{1000, 1000}, {2000, 1000}},
         kEllipse,
         2},
        {"a square again, not the polyline it was kept as",
         [](PictureView* v) {
             // Two clicks store a square as an eight-point closed polyline, but _NLast must enter
             // a square again: two clicks and eight points, not a polyline entry.
             Start("_NQuadr");
             Click(v, {0, 0});
             Click(v, {1000, 0});
             Settle();
         },
         {{3000, 3000}, {4000, 3000}},
         kCPLine,
         8},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // The rows share one test, so SetUp runs only once; the remembered kind is cleared here
        // for every row instead.
        LastCreatedType() = 0;
        PictureView* v = OpenAt();
        row.before(v);
        // The count is taken after the setup step because the square row has already added an
        // item.
        const int count = v->items.count;
        Start("_NLast");
        for (Point p : row.clicks)
            Click(v, p);
        Settle();
        ASSERT_EQ(v->items.count, count + 1);
        EXPECT_EQ(v->items.head->type, row.type);
        EXPECT_EQ(PointsOf(v->items.head).size(), row.points);
        v->mod_count = 0;
        WindowDestroy(v->parent);
        Settle();
    }
}

TEST_F(CreateCaseTest, PointInputByMouseKeysAndCancel) {
    struct Row {
        const char* what;
        std::function<void(PictureView*)> input; // after the command
        Points kept;                              // empty: nothing kept
    };
    const Row rows[] = {
        {"arrow keys move the pointer a pixel each, Enter confirms",
         [](PictureView* v) {
             // From (1000,1000), three presses of 333 and two of 336 move the pointer three pixels
             // right and two down. At this view's scale that gives (1300,1200), so one pixel here
             // equals 100 picture units.
             Mouse(kEvMouseMove, S(v, {1000, 1000}));
             for (std::uint16_t k : {333, 333, 333, 336, 336})
                 Key(k);
             Key(13);
             Key(KeyOf("_NLine")); // ignored while the entry runs
             Mouse(kEvMouseMove, S(v, {5000, 1200}));
             Key(13);
         },
         {{1300, 1200}, {5000, 1200}}},
        {"keys that are no input change nothing",
         [](PictureView* v) {
             Click(v, {1000, 1000});
             Key('a');
             Key(315); // F1
             Click(v, {3000, 1000});
         },
         {{1000, 1000}, {3000, 1000}}},
        {"Esc after the first click cancels", [](PictureView* v) {
             Click(v, {1000, 1000});
             Key(27);
         },
         {}},
        {"another button cancels",
         [](PictureView* v) {
             Click(v, {1000, 1000});
             // A press of button 2 during the entry cancels it, with no release needed.
             Mouse(kEvMouseDown, S(v, {2000, 1000}), 2);
         },
         {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        PictureView* v = OpenAt();
        // A selected point already sits in the view, so a cancelled entry has something it must
        // leave alone, and a kept line makes the count two.
        Prim* dot = Make(kPoint, {{9000, 9000}});
        dot->selected = 1;
        AppendObject(v->items, dot);
        // One change undone: a cancelled entry must leave its redo.
        Current() = CurrentAttrs{};
        RequestRefresh();
        Settle();
        // A colour change followed by _Undo leaves exactly one redo record, which a cancelled
        // entry must not discard.
        PanelValue(5, kAttrColour);
        Settle();
        Do("_Undo");
        ASSERT_EQ(Slot().redo_count, 1);
        // A snapshot of the view's bytes, compared afterwards to show that a cancelled entry
        // changed nothing at all.
        const auto before = Bytes(v);
        Start("_NLine");
        row.input(v);
        Settle();
        // On cancel, the picture, both journal counters and the modification count must all be
        // exactly as before the entry.
        if (row.kept.empty()) {
            EXPECT_EQ(Bytes(v), before);
            EXPECT_EQ(Slot().undo_count, 0);
            EXPECT_EQ(Slot().redo_count, 1);
            EXPECT_EQ(v->mod_count, 0);
        } else {
            // The new line stands first in the list and the dot follows it.
            ASSERT_EQ(v->items.count, 2);
            EXPECT_EQ(PointsOf(v->items.head), row.kept);
        }
        v->mod_count = 0;
        WindowDestroy(v->parent);
        Settle();
    }
}

// One step of point input by itself: what each event does to the point, to
// the event and to the pointer.
TEST_F(CreateCaseTest, EachEventsEffectOnThePointAndTheEvent) {
    struct Row {
        const char* what;
        Event in;
        Point point;        // after the step, from (50, 50)
        std::uint16_t type; // after the step
        bool consumed;
        bool pointer_moved; // the pointer is put at the point
    };
    // Builds a pointer event; fields that are not set keep Event's defaults.
    auto mouse = [](std::uint16_t type, std::int16_t x, std::int16_t y, std::uint8_t button = 0) {
        Event e;
        e.type = type;
        e.x = x;
        e.y = y;
        e.button = button;
        return e;
    };
    auto key = [](std::uint16_t k) {
        Event e;
        e.type = kEvKey;
        e.key = k;
        return e;
    };
    // Moves and shape requests take the position and are consumed. Presses take the position but
    // are not consumed, and buttons 2 or 4 turn the event into kEvStateBack. A left double click
    // becomes a press. Only arrows move the point, by one in their direction, and they also move
    // the pointer. 0x348 is Up's 328 plus the same 0x200 added to Esc, so it must not count as Up.
    const Row rows[] = {
        {"a move takes its position and is consumed",
         mouse(kEvMouseMove, 30, 40),
         {30, 40},
         kEvMouseMove,
         true,
         false},
        {"a shape request likewise",
         mouse(kEvMouseShape, 5, 6),
         {5, 6},
         kEvMouseShape,
         true,
         false},
        {"a left press takes its position",
         mouse(kEvMouseDown, 7, 8, 1),
         {7, 8},
         kEvMouseDown,
         false,
         false},
        {"a right press cancels", mouse(kEvMouseDown, 7, 8, 2), {7, 8}, kEvStateBack, false, false},
        {"a middle press cancels",
         mouse(kEvMouseDown, 7, 8, 4),
         {7, 8},
         kEvStateBack,
         false,
         false},
        {"a right release is a release",
         mouse(kEvMouseUp, 9, 9, 2),
         {9, 9},
         kEvMouseUp,
         false,
         false},
        // The toolkit gives a quick second press as a double click only: it
        // must place a point all the same.
        {"a left double click is a press",
         mouse(kEvDoubleClick, 7, 8, 1),
         {7, 8},
         kEvMouseDown,
         false,
         false},
        {"a right double click cancels",
         mouse(kEvDoubleClick, 7, 8, 2),
         {7, 8},
         kEvStateBack,
         false,
         false},
        {"a held button is no input",
         mouse(kEvMouseHeld, 7, 8, 1),
         {50, 50},
         kEvMouseHeld,
         false,
         false},
        {"Esc cancels", key(27), {50, 50}, kEvStateBack, false, false},
        {"Shift+Esc is another key", key(27 + 0x200), {50, 50}, kEvKey, false, false},
        {"Up", key(328), {50, 49}, kEvKey, false, true},
        {"Left", key(331), {49, 50}, kEvKey, false, true},
        {"Right", key(333), {51, 50}, kEvKey, false, true},
        {"Down", key(336), {50, 51}, kEvKey, false, true},
        {"Shift+Up is another key", key(0x348), {50, 50}, kEvKey, false, false},
        {"a letter", key('a'), {50, 50}, kEvKey, false, false},
        {"Enter is left to the loop", key(13), {50, 50}, kEvKey, false, false},
        {"no event", Event{}, {50, 50}, kEvNone, false, false},
    };
    // This position differs from every expected point, so a pointer moved to the point can be told
    // apart from one left alone.
    const Point elsewhere{200, 150};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        MouseSetPos(elsewhere);
        Point point{50, 50};
        Event e = row.in;
        // Works on both arguments in place: the point may take the event's position or an arrow
        // step, and the event may be retyped or marked consumed.
        EventToPic(point, e);
        EXPECT_EQ(point, row.point);
        EXPECT_EQ(e.type, row.type);
        EXPECT_EQ(e.consumed != 0, row.consumed);
        Point pointer;
        MousePos(pointer);
        EXPECT_EQ(pointer, row.pointer_moved ? row.point : elsewhere);
    }
}

// The pointer is hidden over the view and shown outside it, once for each
// crossing of the edge, on moves and shape requests only.
TEST_F(CreateCaseTest, ThePointerHidesOnlyWhenItCrossesTheAreasEdge) {
    struct Row {
        const char* what;
        std::uint16_t type;
        Point at;
        bool hidden; // the flag after the step
        int hides;   // change of the hide count
    };
    // Both corners are inside the area: (199,99) hides the pointer and (200,99) shows it.
    const Rect area{0, 0, 199, 99};
    const Row rows[] = {
        {"already hidden inside: nothing", kEvMouseMove, {50, 50}, true, 0},
        {"a press outside: nothing", kEvMouseDown, {250, 50}, true, 0},
        {"a key: nothing", kEvKey, {250, 50}, true, 0},
        {"out: shown", kEvMouseMove, {250, 50}, false, -1},
        {"still out: nothing", kEvMouseMove, {260, 50}, false, 0},
        {"in at the last pixel: hidden", kEvMouseMove, {199, 99}, true, 1},
        {"one past it: shown", kEvMouseMove, {200, 99}, false, -1},
        {"a shape request inside: hidden", kEvMouseShape, {10, 10}, true, 1},
    };
    // The flag starts true, matched by one real hide, so the test's idea of "hidden" agrees with
    // the hide count from the first row on.
    bool hidden = true;
    MouseHide(nullptr);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Event e;
        e.type = row.type;
        e.x = row.at.x;
        e.y = row.at.y;
        // Only the difference in the hide count is checked, so calls elsewhere do not affect the
        // result.
        const int count = MouseHideCount();
        MouseHider(area, e, hidden);
        EXPECT_EQ(hidden, row.hidden);
        EXPECT_EQ(MouseHideCount() - count, row.hides);
    }
    // The last row leaves the pointer hidden, so it is shown once more to balance the count this
    // test raised.
    if (hidden)
        MouseShow();
}

// The in-memory kinds have no entry of their own: asked for one, nothing
// starts and nothing changes, the last kind included.
TEST_F(CreateCaseTest, AKindWithoutAnEntryChangesNothing) {
    PictureView* v = OpenAt();
    Start("_NLine");
    Click(v, {1000, 1000});
    Click(v, {2000, 1000});
    Settle();
    const auto before = Bytes(v);
    // Each of these kinds, and -1, must be refused. The line entered above makes kLine the
    // remembered kind that must survive every refusal.
    for (const int type : {12, 13, 14, 15, 18, 19, 22, -1}) {
        SCOPED_TRACE(type);
        // A refused kind returns null, and the picture bytes, the single undo record and the
        // remembered kind all stay unchanged.
        EXPECT_EQ(MouseCreate(*v, type), nullptr);
        EXPECT_EQ(Bytes(v), before);
        EXPECT_EQ(Slot().undo_count, 1);
        EXPECT_EQ(LastCreatedType(), kLine);
    }
    v->mod_count = 0;
}

TEST_F(CreateCaseTest, NewItemsStandFirstOnTheCurrentMaskAndUndoRemovesThem) {
    PrimList list;
    for (int i = 0; i < 2; ++i) {
        // Both fillers lie on levels 0x0005, so both include the 0x0004 bit that the view's mask
        // selects below.
        Prim* f = Make(kFiller, {{0, 0}, {2000, 0}, {4000, 0}, {4000, 2000}, {4000, 4000}, {2000, 2000}});
        f->filling = 1;
        f->levels = 0x0005;
        AppendObject(list, f);
    }
    PictureView* v = OpenAt(list);
    // New items take the view's mask as their levels, checked below as 0x0004.
    v->levels.mask = 0x0004;
    const auto before = Bytes(v);
    Start("_NLine");
    Click(v, {0, 1000});
    Click(v, {5000, 1000});
    Settle();
    // The line is inserted at the head, ahead of the two fillers already present.
    ASSERT_EQ(v->items.count, 3);
    EXPECT_EQ(v->items.head->type, kLine);
    EXPECT_EQ(v->items.head->levels, 0x0004);
    Do("_Undo");
    // Undo removes the inserted line and restores the view byte for byte, order of the fillers
    // included.
    EXPECT_EQ(Bytes(v), before);
    v->mod_count = 0;
}

TEST_F(CreateCaseTest, StringsTakeTheirTextAndAnEmptyOneLeavesTheJournalAsItWas) {
    PictureView* v = OpenAt();
    Current().font = 2;
    Start("_NString");
    Click(v, {1000, 1000});
    Type("Hi");
    Key(13);
    Settle();
    ASSERT_EQ(v->items.count, 1);
    // Checked with a dynamic cast, since a string must be a StringPrim before its text and font
    // can be read.
    auto* s = dynamic_cast<StringPrim*>(v->items.head);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->type, kJustString);
    EXPECT_EQ(s->text, "Hi");
    EXPECT_EQ(s->font, 2);
    // The string takes the current font of 2 and a justification of 0.
    EXPECT_EQ(s->justification, 0);
    EXPECT_EQ(Slot().undo_count, 1);
    // A second string, undone: the redo list holds one record.
    Start("_NString");
    Click(v, {1000, 2000});
    Type("Yo");
    Key(13);
    Settle();
    Do("_Undo");
    ASSERT_EQ(Slot().redo_count, 1);
    // The snapshot is taken after the undo, with one record left in each of the two lists.
    const auto before = Bytes(v);
    const std::uint16_t mod = v->mod_count;
    // Ending the text prompt with Enter or with Esc before typing anything keeps nothing. No
    // record is added, the redo record survives, and the modification count stays the same.
    for (const std::uint16_t ends : {13, 27}) {
        Start("_NString");
        Click(v, {1000, 3000});
        Key(ends);
        Settle();
        EXPECT_EQ(Bytes(v), before);
        EXPECT_EQ(Slot().undo_count, 1);
        EXPECT_EQ(Slot().redo_count, 1);
        EXPECT_EQ(v->mod_count, mod);
    }
    // Cancelled before the point: no text is asked for.
    Start("_NString");
    Key(27);
    Settle();
    // No text editor window exists, because the entry was cancelled before a point was placed.
    EXPECT_EQ(WinFindByName(Display(), "EditStr"), nullptr);
    EXPECT_EQ(Bytes(v), before);
    // The redo record kept through the empty entries still brings the second string back.
    Do("_Redo");
    EXPECT_EQ(v->items.count, 2);
    v->mod_count = 0;
}

TEST_F(CreateCaseTest, OwnTextEditing) {
    struct Row {
        const char* what;
        std::uint16_t string_levels, mask;
        bool with_string;
        const char* typed; // null: Enter at once
        const char* text;
        int records, beeps;
    };
    // The line comes first and is skipped. A string outside the view's mask, or no string at all,
    // gives a beep instead of an edit. Pressing Enter on unchanged text adds no record.
    const Row rows[] = {
        {"the first selected string, passing over a line", 0x0001, 0x0001, true, "abc", "abc", 1, 0},
        {"unchanged: no record", 0x0001, 0x0001, true, nullptr, "ab", 0, 0},
        {"only lines selected: the beep", 0x0001, 0x0001, false, nullptr, "", 0, 1},
        {"a string outside the mask: the beep", 0x0002, 0x0001, true, "abc", "ab", 0, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        PrimList list;
        Prim* line = Make(kLine, {{0, 0}, {1000, 0}});
        line->selected = 1;
        line->levels = 0x0001;
        AppendObject(list, line);
        // When the string is not appended it is deleted here, because no list holds it.
        auto* s = Make<StringPrim>(kString, {{1000, 1000}});
        s->text = "ab";
        s->selected = 1;
        s->levels = row.string_levels;
        if (row.with_string)
            AppendObject(list, s);
        else
            delete s;
        PictureView* v = OpenAt(list);
        v->levels.mask = row.mask;
        const int beeps = Beeps();
        Start("_ChOwn");
        if (row.typed)
            Type(row.typed);
        Key(13);
        Settle();
        EXPECT_EQ(Beeps(), beeps + row.beeps);
        if (row.with_string) {
            EXPECT_EQ(static_cast<StringPrim*>(At(v, 1))->text, row.text);
        }
        // A record is expected only when the text actually changed, and the undo below returns it
        // to "ab".
        EXPECT_EQ(Slot().undo_count, row.records);
        if (row.records) {
            Do("_Undo");
            EXPECT_EQ(static_cast<StringPrim*>(At(v, 1))->text, "ab");
        }
        v->mod_count = 0;
        WindowDestroy(v->parent);
        Settle();
    }
}

// What the prompt line says while the user is placing points or dragging one;
// each case stops with its input, and the user presses Esc once the loop is
// idle.
TEST_F(CreateCaseTest, PromptsNameTheKindAndThePointBeingPlaced) {
    struct Row {
        const char* what;
        const char* command; // null: a press on the second point of a selected line
        Points clicks;
        const char* said;
    };
    const Row rows[] = {
        {"a line, no point placed yet", "_NLine", {}, "NEW Line 1/2"},
        {"a line after its first click", "_NLine", {{1000, 1000}}, "NEW Line 2/2"},
        {"the last of a Bezier curve's points",
         "_NBezie",
         {{0, 0}, {1000, 0}, {2000, 0}},
         "NEW Bezier 4/4"},
        {"a polyline's points", "_NPLine", {{0, 0}}, "NEW PLine 2/3"},
        {"a point", "_NPoint", {}, "NEW Point 1/1"},
        // The kind the item is, as a dragged point of it names it.
        {"a circle", "_NCirc", {{1000, 1000}}, "NEW Ellipse 2/2"},
        {"a square by its diagonal", "_NQuadr", {}, "NEW Quadrat 1/2"},
        {"a rectangle's third point", "_NRect", {{0, 0}, {2000, 0}}, "NEW Rectangle 3/3"},
        {"a dragged point names its item", nullptr, {}, "GLUE Line"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        PrimList list;
        // A selected line whose second point, (1000,3000), is where the drag case presses.
        Prim* line = Make(kLine, {{0, 3000}, {1000, 3000}});
        line->selected = 1;
        AppendObject(list, line);
        PictureView* v = OpenAt(list);
        const auto before = Bytes(v);
        RequestRefresh();
        Settle();
        // The prompt lines are cleared so that only this row's lines are searched.
        prompts.clear();
        bool pressed = false;
        // Below the prompt watcher: it has read the line by then.
        IdleTask esc(
            "esc",
            [](int, IdleTask& t) {
                // t.data points at pressed, which records that Esc was sent and stops the task
                // from sending it again.
                bool& done = *static_cast<bool*>(t.data);
                if (!done)
                    Key(27);
                done = true;
                return 0;
            },
            100, &pressed);
        if (row.command) {
            Key(KeyOf(row.command));
            for (Point p : row.clicks)
                Click(v, p);
        } else {
            // A press without a release on the selected line's second point starts dragging that
            // point.
            Mouse(kEvMouseMove, S(v, {1000, 3000}));
            Mouse(kEvMouseDown, S(v, {1000, 3000}), 1);
        }
        Settle();
        std::vector<std::string> said; // the hint line is centred
        for (const std::string& line : prompts)
            said.push_back(line.substr(std::min(line.size(), line.find_first_not_of(' '))));
        EXPECT_TRUE(std::find(said.begin(), said.end(), row.said) != said.end())
            << ::testing::PrintToString(said);
        // Shows that the idle task ran, which means the loop was waiting for input when the prompt
        // was read.
        EXPECT_TRUE(pressed);
        // Cancelled: nothing kept or journaled.
        EXPECT_EQ(Bytes(v), before);
        // Escaping both an entry and a drag leaves no record.
        EXPECT_EQ(Slot().undo_count, 0);
        v->mod_count = 0;
        WindowDestroy(v->parent);
        Settle();
    }
}

TEST_F(CreateCaseTest, AFixedPictureOrNoneRefusesEntries) {
    int beeps = Beeps();
    // With no picture open, the command only beeps once.
    Do("_NLine");
    EXPECT_EQ(Beeps(), beeps + 1);
    PictureView* v = OpenAt();
    Do("_FixWin");
    beeps = Beeps();
    Start("_NLine");
    Click(v, {1000, 1000});
    Click(v, {2000, 1000});
    Settle();
    // After _FixWin the entry is refused with a single beep, and the clicks add no item.
    EXPECT_EQ(Beeps(), beeps + 1);
    EXPECT_EQ(v->items.count, 0);
}

} // namespace
} // namespace mostrel::editor::testing
