// Selecting by double clicks and bands, the type filter and the item
// commands on the selection, as a user drives them: the commands by their
// keys, the mouse on the picture view, the attribute panels' values.
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "case_fixture.h"
#include "editor/create.h"
#include "editor/item_commands.h"
#include "editor/journal.h"
#include "editor/masks.h"
#include "editor/panels.h"
#include "editor/selection.h"
#include "mostrel/mouse.h"

namespace mostrel::editor::testing {
namespace {

using Points = std::vector<Point>;

// Walks the control points from head through next and returns their positions in that order, or
// nothing for an item without points; the tests compare a new item's outline with its source's
// this way.
Points PointsOf(const Prim* p) {
    Points out;
    for (const ControlPoint* c = p->head; c; c = c->next)
        out.push_back(c->pos());
    return out;
}

// Builds a two-point line whose level word defaults to 0xFFFF, all sixteen bits set, so by default
// the line lies on every level.
Prim* Line(Point a, Point b, std::uint16_t levels = 0xFFFF) {
    Prim* p = Make(kLine, {a, b});
    p->levels = levels;
    return p;
}

// Builds a six-point control-point line in which each corner is followed by the midpoint of its
// side to the next corner, and the sixth point is the midpoint of c and a. For (0,0), (4000,0),
// (0,3000) the midpoints are (2000,0), (2000,1500) and (0,1500). The division truncates toward
// zero before the cast to 16 bits.
Prim* Triangle(Point a, Point b, Point c) {
    auto mid = [](Point p, Point q) { return Point{std::int16_t((p.x + q.x) / 2), std::int16_t((p.y + q.y) / 2)}; };
    return Make(kCPLine, {a, mid(a, b), b, mid(b, c), c, mid(c, a)});
}

class SelectionCaseTest : public CaseTest {
public:
    // The type filter and the current attributes are shared state reached by reference, not held
    // by any picture. Both are put back before the base teardown, so a test that fails midway
    // leaves no filter or attribute set for the next one.
    void TearDown() override {
        TypeFilter() = 0;
        Current() = CurrentAttrs{};
        CaseTest::TearDown();
    }
    // Dereferences the current picture slot without a check, so it may only be called while a
    // picture is open; the tests read its undo_count to count journal records.
    static PictureSlot& Slot() { return *Pics().current; }
    // The frame takes the focus, then the double click.
    static void DoubleClick(PictureView* v, Point pic, std::uint8_t button = 1) {
        Mouse(kEvMouseDown, S(v, {30000, 30000}));
        Mouse(kEvMouseUp, S(v, {30000, 30000}));
        Settle();
        // The button is passed through unchanged, so a row can use button 2, which the table below
        // shows deselecting rather than selecting.
        Mouse(kEvDoubleClick, S(v, pic), button);
        Settle();
    }
    static void Band(const char* command, PictureView* v, Point from, Point to) {
        // Refreshing and settling before the key brings the command states up to date, since a
        // command's key is refused while the states do not allow it. The press at from, the move
        // and the release at to then draw the band, so from may lie on either side of to.
        RequestRefresh();
        Settle();
        Key(KeyOf(command));
        Mouse(kEvMouseDown, S(v, from));
        Mouse(kEvMouseMove, S(v, to));
        Mouse(kEvMouseUp, S(v, to));
        Settle();
    }
    static void Close(PictureView* v) {
        // Clears the modification count before the window is destroyed, so the close meets an
        // unmodified picture whatever the row changed; it then settles before the next row opens
        // its own picture.
        v->mod_count = 0;
        WindowDestroy(v->parent);
        Settle();
    }
};

// Each row puts a near line at y 1020 and a far one at y 940 around a click at (3000,1000), 20 and
// 60 units away. In the first row the near line is already selected, so button 1 passes over it
// and takes the far one, leaving {0, 1}. In the last row the near line's level 2 is off mask 1, so
// only the far line on level 1 is taken.
TEST_F(SelectionCaseTest, DoubleClicksPickByStateFilterAndMask) {
    struct Row {
        const char* what;
        std::uint16_t near_levels, mask;
        bool near_selected, far_selected;
        std::uint8_t button, filter;
        std::vector<int> selected;
    };
    // The near line 20 units from the click, the far one 60.
    const Row rows[] = {
        {"the nearer is selected already: the farther is taken", 0xFFFF, 0, true, false, 1, 0, {0, 1}},
        {"another button deselects, passing over the nearer unselected line", 0xFFFF, 0, false, true, 2, 0, {}},
        {"a filter of texts alone takes no line", 0xFFFF, 0, false, false, 1, 0x10, {}},
        {"a line off the mask is not taken", 0x0002, 0x0001, false, false, 1, 0, {1}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        PrimList list;
        AppendObject(list, Line({1000, 1020}, {5000, 1020}, row.near_levels));
        AppendObject(list, Line({1000, 940}, {5000, 940}, 0x0001));
        PictureView* v = OpenAt(list);
        // A reach of 100 units keeps both lines within picking distance, so only the selection
        // state, the button, the filter and the mask decide which line is taken.
        v->min_loc = 100;
        // Mask 0, used in the first three rows, lets both lines through, since mask 0 holds every
        // level, as the separating rows show.
        v->levels.mask = row.mask;
        At(v, 0)->selected = row.near_selected;
        At(v, 1)->selected = row.far_selected;
        // Set through the reference that TypeFilter() returns; 0x10 admits only texts, so the
        // third row takes neither line.
        TypeFilter() = row.filter;
        DoubleClick(v, {3000, 1000}, row.button);
        EXPECT_EQ(Selected(v), row.selected);
        // Cleared before the close so the next row starts unfiltered even when an expectation
        // above failed.
        TypeFilter() = 0;
        Close(v);
    }
}

// The lines are A at index 0, B at 1, C at 2 on level 2, and D at 3. Under mask 1, C is never
// taken. A release at 400 reaches unit 499, as the comment above states, so D, whose box ends
// there, counts as inside. B runs on to 800 and only meets the band.
TEST_F(SelectionCaseTest, SelectingAllAndByBands) {
    struct Row {
        const char* what;
        std::function<void(PictureView*)> run;
        std::vector<int> selected;
    };
    // A (100,100)-(300,100) inside the band (0,0)-(499,499), B crossing it,
    // C off the mask, D whose box reaches the band's last unit.
    const Row rows[] = {
        {"all of the mask", [](PictureView*) { Do("_SelAll"); }, {0, 1, 3}},
        {"all deselected",
         [](PictureView*) {
             Do("_SelAll");
             // Selecting all and then deselecting all leaves nothing selected, and neither step is
             // journaled.
             Do("_DSelAll");
         },
         {}},
        {"inside a band, its last unit included",
         [](PictureView* v) { Band("_SelRct", v, {0, 0}, {400, 400}); },
         {0, 3}},
        {"a band drawn up and to the left",
         [](PictureView* v) { Band("_SelRct", v, {400, 400}, {0, 0}); },
         {0, 3}},
        {"meeting a band", [](PictureView* v) { Band("_SelInt", v, {0, 0}, {400, 400}); }, {0, 1, 3}},
        {"deselected inside a band",
         [](PictureView* v) {
             Do("_SelAll");
             // Everything on the mask is selected first so the deselecting band has something to
             // remove; only B, which crosses the band without lying inside it, stays selected.
             Band("_DSelRct", v, {0, 0}, {400, 400});
         },
         {1}},
        {"deselected meeting a band",
         [](PictureView* v) {
             Do("_SelAll");
             // Deselecting whatever meets the band also drops B, so nothing is left selected.
             Band("_DSelInt", v, {0, 0}, {400, 400});
         },
         {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        PrimList list;
        AppendObject(list, Line({100, 100}, {300, 100}, 0x0001));
        AppendObject(list, Line({300, 300}, {800, 300}, 0x0001));
        AppendObject(list, Line({100, 200}, {200, 200}, 0x0002));
        AppendObject(list, Line({200, 499}, {499, 499}, 0x0001));
        PictureView* v = OpenAt(list);
        v->levels.mask = 0x0001;
        row.run(v);
        EXPECT_EQ(Selected(v), row.selected);
        // Selection changes are not edits: every row, band or not, leaves the undo count at 0.
        EXPECT_EQ(Slot().undo_count, 0);
        Close(v);
    }
}

// A line at 0, a string at 1 and a group at 2 are all selected, then _DSelNS deselects what the
// filter leaves out. Filter 0 counts as letting everything through. With 0x10 only the string
// stays; with 0x3F the line and the string stay but the group goes.
TEST_F(SelectionCaseTest, DeselectingWhatTheFilterLeavesOut) {
    struct Row {
        const char* what;
        std::uint8_t filter;
        std::vector<int> selected;
    };
    // A line, a string, a group.
    const Row rows[] = {
        {"no filter: nothing", 0, {0, 1, 2}},
        {"texts: all but the string", 0x10, {1}},
        {"lines to points leave the group out", 0x3F, {0, 1}},
        {"all seven classes: nothing", 0x7F, {0, 1, 2}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        PrimList list;
        AppendObject(list, Line({1000, 1000}, {3000, 1000}));
        auto* s = Make<StringPrim>(kString, {{1000, 5000}});
        s->text = "A";
        AppendObject(list, s);
        // The group is built empty, given one line member and refreshed before it joins the list.
        auto* g = static_cast<BlockPrim*>(PrimCreate(kBlock));
        AppendObject(g->members, Make(kLine, {{6000, 6000}, {7000, 6000}}));
        g->Refresh(nullptr, nullptr);
        AppendObject(list, g);
        PictureView* v = OpenAt(list);
        Do("_SelAll");
        // The filter is set only after select-all, so the selection starts with all three items
        // whatever the row's filter.
        TypeFilter() = row.filter;
        Do("_DSelNS");
        EXPECT_EQ(Selected(v), row.selected);
        // The deselecting command reads the filter and leaves it as the row set it.
        EXPECT_EQ(TypeFilter(), row.filter);
        TypeFilter() = 0;
        Close(v);
    }
}

// Points named by letters: A at x = 1000, B at 2000, and so on.
class LetterCaseTest : public SelectionCaseTest {
public:
    // Point c lands at x = 1000 times its letter's place in the alphabet, so A sits at 1000 and J
    // at 10000, all at y 1000 on level 1. A letter is selected when it appears in selected. A
    // repeated letter, as in "AA", gives two points at the same spot. The mask defaults to 0,
    // which holds every level.
    PictureView* Letters(const char* names, const char* selected, std::uint16_t mask = 0) {
        PrimList list;
        for (const char* c = names; *c; ++c) {
            Prim* p = Make(kPoint, {{std::int16_t(1000 * (*c - 'A' + 1)), 1000}});
            p->levels = 0x0001;
            p->selected = std::string(selected).find(*c) != std::string::npos;
            AppendObject(list, p);
        }
        PictureView* v = OpenAt(list);
        v->levels.mask = mask;
        return v;
    }
    // Maps each item's first point back to its letter, the reverse of Letters. A moved or copied
    // item keeps its x, so a copy of C shows as a second C and the string spells the drawing
    // order.
    static std::string Order(const PictureView* v) {
        std::string s;
        for (const Prim* p = v->items.head; p; p = p->next)
            s += char('A' + p->head->x / 1000 - 1);
        return s;
    }
};

// Each row names the selection by letters, runs one command and checks the new order, the selected
// positions and the journal. In "a block one place later", D and E move together past F, giving
// ABCFDEGHIJ with the selection at 4 and 5. Every row must leave exactly one record, and undoing
// it must give back the same bytes.
TEST_F(LetterCaseTest, ItemCommandsOnTheSelection) {
    struct Row {
        const char* what;
        const char* names;
        const char* selected;
        std::function<void(PictureView*)> setup;
        const char* command;
        const char* after;
        std::vector<int> selected_after;
        int records;
    };
    auto none = [](PictureView*) {};
    const Row rows[] = {
        {"to the start of the drawing order", "ABCDEFGHIJ", "DF", none, "_SelDown", "DFABCEGHIJ", {0, 1}, 1},
        {"a block one place later", "ABCDEFGHIJ", "DE", none, "_SelUp1", "ABCFDEGHIJ", {4, 5}, 1},
        {"one place later, a block at the end stays", "ABCDEFGHIJ", "CIJ", none, "_SelUp1", "ABDCEFGHIJ",
         {3, 8, 9}, 1},
        {"one place earlier", "ABCDEFGHIJ", "AG", none, "_SelDn1", "ABCDEGFHIJ", {0, 5}, 1},
        {"one place earlier from the second", "ABCDEFGHIJ", "BC", none, "_SelDn1", "BCADEFGHIJ", {0, 1}, 1},
        {"positions count the items off the mask",
         "ABCDEFGHIJ",
         "D",
         [](PictureView* v) {
             // E is put on level 2 under mask 1, so it is off the mask. D still moves past it to
             // position 4, so the step counts every item, not just those on the mask.
             At(v, 4)->levels = 0x0002;
             v->levels.mask = 0x0001;
         },
         "_SelUp1",
         "ABCEDFGHIJ",
         {4},
         1},
        {"deleting leaves the selected item off the mask",
         "ABC",
         "AB",
         [](PictureView* v) {
             // B is selected but lies off the mask, so the delete removes A alone and B, at
             // position 0, stays selected.
             At(v, 1)->levels = 0x0002;
             v->levels.mask = 0x0001;
         },
         "_DelSel",
         "BC",
         {0},
         1},
        {"copying takes every selected kind whatever the filter",
         "ABC",
         "AC",
         [](PictureView*) { TypeFilter() = 0x10; },
         "_Copy",
         "ACABC",
         {0, 1},
         1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        PictureView* v = Letters(row.names, row.selected);
        // The setup runs before the snapshot, so the bytes compared after the undo include the
        // row's own level, mask and filter changes.
        row.setup(v);
        const auto before = Bytes(v);
        Do(row.command);
        // The filter is cleared straight after the command, so the checks and the undo below run
        // unfiltered.
        TypeFilter() = 0;
        EXPECT_EQ(Order(v), row.after);
        EXPECT_EQ(Selected(v), row.selected_after);
        EXPECT_EQ(Slot().undo_count, row.records);
        Do("_Undo");
        EXPECT_EQ(Bytes(v), before);
        Close(v);
    }
}

// Each row is a lambda that builds its own picture through the fixture it is given, and closes
// that picture before returning.
TEST_F(LetterCaseTest, SelectionRowsOneByOne) {
    struct Row {
        const char* what;
        std::function<void(LetterCaseTest&)> run;
    };
    const Row rows[] = {
        {"a string under the click loses to a line of a lower priority number within reach",
         [](LetterCaseTest& t) {
             PrimList list;
             auto* s = Make<StringPrim>(kString, {{3000, 1000}});
             s->text = "AAAA";
             AppendObject(list, s);
             AppendObject(list, Line({1000, 1050}, {5000, 1050}));
             PictureView* v = t.OpenAt(list);
             v->min_loc = 100;
             // The string lies under the click while the line is 50 units away, within the reach
             // of 100; the line at index 1 is still the one picked.
             EXPECT_EQ(PickNearest(*v, {3000, 1000}, 1), At(v, 1));
             Close(v);
         }},
        {"a handle is grabbed on the edge of its box, the first point of the first item, whatever "
         "the filter",
         [](LetterCaseTest& t) {
             PrimList list;
             AppendObject(list, Line({1000, 1000}, {1100, 1000}));
             AppendObject(list, Make(kCPLine, {{2000, 2000},
                                               {2003, 2003},
                                               {2100, 2000},
                                               {2050, 2050},
                                               {2000, 2100},
                                               {2000, 2050}}));
             PictureView* v = t.OpenAt(list);
             // Handles are grabbed within 4 units on each axis. The line's end (1100,1000) is
             // taken from (1104,996) but not from (1105,1000), which is 5 off. At (2002,2002) both
             // the polyline's first point (2000,2000) and its second point (2003,2003) are within
             // reach, and the first one wins.
             v->ctrl_dx = v->ctrl_dy = 4;
             At(v, 0)->selected = At(v, 1)->selected = 1;
             TypeFilter() = 0x10;
             Prim* owner = nullptr;
             // Item 0 is a line and the filter admits only texts, yet the grab still succeeds.
             EXPECT_EQ(GrabControlPoint(*v, {1104, 996}, &owner), At(v, 0)->tail);
             EXPECT_EQ(GrabControlPoint(*v, {1105, 1000}, &owner), nullptr);
             EXPECT_EQ(GrabControlPoint(*v, {2002, 2002}, &owner), At(v, 1)->head);
             EXPECT_EQ(owner, At(v, 1));
             Close(v);
         }},
        {"a band inside a circle that it does not meet takes nothing",
         [](LetterCaseTest& t) {
             PrimList list;
             AppendObject(list, Make(kCircle, {{5000, 5000}, {8000, 5000}}));
             PictureView* v = t.OpenAt(list);
             // A band around the centre lies inside the circle without crossing its outline and
             // takes nothing; the band around (8000,5000) does take the circle.
             Band("_SelInt", v, {4800, 4800}, {5200, 5200});
             EXPECT_EQ(Selected(v), (std::vector<int>{}));
             Band("_SelInt", v, {7800, 4800}, {8200, 5200});
             EXPECT_EQ(Selected(v), (std::vector<int>{0}));
             Close(v);
         }},
        {"each band command prompts its own two keys",
         [](LetterCaseTest& t) {
             // For each band command, an idle task waits for the command's two prompts and answers
             // them with the press and the release, so the band completes only if both prompts
             // show in that order.
             PictureView* v = t.Letters("AB", "");
             // Presses and releases only once the prompt line asks for them.
             struct Driver {
                 LetterCaseTest* t;
                 PictureView* v;
                 std::string key;
                 int step = 0, turns = 0;
                 // Finds its Driver through the task's data. It presses when the first prompt
                 // shows and releases on the second. After more than 2000 turns with no progress
                 // it sends Escape and sets step 3, which fails the check below. It returns 1 on a
                 // turn where it acts and 0 otherwise.
                 static int Run(int, IdleTask& task) {
                     auto& d = *static_cast<Driver*>(task.data);
                     // The prompt line centres what it says.
                     auto said = [&](const std::string& k) {
                         // A prompt line counts only when it holds k preceded by spaces and
                         // nothing else: k must begin at the first non-space character and end the
                         // line. For the key "REG_S_W", the line "   REG_S_W1" matches the first
                         // prompt, while "REG_S_W12" would not.
                         return std::any_of(d.t->prompts.begin(), d.t->prompts.end(),
                                            [&](const std::string& line) {
                                                return line.find_first_not_of(' ') ==
                                                           line.find(k) &&
                                                       line.ends_with(k);
                                            });
                     };
                     if (d.step == 0 && said(d.key + "1")) {
                         Mouse(kEvMouseDown, S(d.v, {0, 0}));
                         d.step = 1;
                     } else if (d.step == 1 && said(d.key + "2")) {
                         Mouse(kEvMouseUp, S(d.v, {400, 400}));
                         d.step = 2;
                     } else if (d.step < 2 && ++d.turns > 2000) {
                         Key(27); // never asked: give up
                         d.step = 3;
                     } else {
                         return 0;
                     }
                     return 1;
                 }
             };
             for (const char* c : {"_SelRct", "_SelInt", "_DSelRct", "_DSelInt"}) {
                 SCOPED_TRACE(c);
                 // Prompts from the previous command are cleared so that an old line cannot
                 // satisfy this command's check.
                 t.prompts.clear();
                 Driver d{&t, v,
                          std::string("REG_") + (c[1] == 'D' ? "D" : "S") + "_" +
                              (std::string(c).find("Int") != std::string::npos ? "I" : "W")};
                 auto* task = new IdleTask("band", Driver::Run, 100, &d);
                 RequestRefresh();
                 Settle();
                 Key(KeyOf(c));
                 Settle();
                 // Deleted within the same iteration because the task holds a pointer to d, which
                 // ends with this loop body.
                 delete task;
                 EXPECT_EQ(d.step, 2);
             }
             Close(v);
         }},
        {"undoing a copy leaves its sources deselected",
         [](LetterCaseTest& t) {
             PictureView* v = t.Letters("ABCDEFGHIJ", "EH");
             Do("_Copy");
             EXPECT_EQ(Order(v), "EHABCDEFGHIJ");
             Do("_Undo");
             EXPECT_EQ(Order(v), "ABCDEFGHIJ");
             // The copy left its sources unselected, and the undo does not select them again, so
             // nothing is selected.
             EXPECT_EQ(Selected(v), (std::vector<int>{}));
             Close(v);
         }},
        {"a copy under mask 0 takes level word 0",
         [](LetterCaseTest& t) {
             PictureView* v = t.Letters("ABCD", "C");
             // C lies on levels 1 and 3 (0x0005). Under the default mask 0 the copy, now at the
             // front, gets level word 0, while C, moved to index 3, keeps 0x0005.
             At(v, 2)->levels = 0x0005;
             Do("_Copy");
             EXPECT_EQ(At(v, 0)->levels, 0);
             EXPECT_EQ(At(v, 3)->levels, 0x0005);
             Close(v);
         }},
        {"two items separated: each copy follows its own item",
         [](LetterCaseTest& t) {
             PictureView* v = t.Letters("ABCDEFGHIJ", "CF", 0x0001);
             // Under mask 1, C and F lie on levels 1 and 2. Separating splits each of them: the
             // item keeps the part inside the mask, 0x0003 & 0x0001 = 1, and a copy right after it
             // takes the rest, 0x0002. Both halves end selected.
             At(v, 2)->levels = At(v, 5)->levels = 0x0003;
             const auto before = Bytes(v);
             Do("_Separ");
             EXPECT_EQ(Order(v), "ABCCDEFFGHIJ");
             std::vector<std::uint16_t> levels;
             for (int i : {2, 3, 6, 7})
                 levels.push_back(At(v, i)->levels);
             EXPECT_EQ(levels, (std::vector<std::uint16_t>{1, 2, 1, 2}));
             EXPECT_EQ(Selected(v), (std::vector<int>{2, 3, 6, 7}));
             EXPECT_EQ(Slot().undo_count, 1);
             Do("_Undo");
             EXPECT_EQ(Bytes(v), before);
             Close(v);
         }},
        {"a selection at the end raised by one moves nothing and is journaled",
         [](LetterCaseTest& t) {
             PictureView* v = t.Letters("ABCDEFGHIJ", "IJ");
             Do("_SelUp1");
             EXPECT_EQ(Order(v), "ABCDEFGHIJ");
             EXPECT_EQ(Slot().undo_count, 1);
             EXPECT_EQ(v->mod_count, 1);
             Do("_Undo");
             EXPECT_EQ(Order(v), "ABCDEFGHIJ");
             EXPECT_EQ(Selected(v), (std::vector<int>{8, 9}));
             Close(v);
         }},
        {"to the top goes past the items off the mask",
         [](LetterCaseTest& t) {
             PictureView* v = t.Letters("ABCDEFGHIJ", "D", 0x0001);
             At(v, 8)->levels = At(v, 9)->levels = 0x0002;
             Do("_SelUp");
             EXPECT_EQ(Order(v), "ABCEFGHIJD");
             Close(v);
         }},
        {"a selection at the start lowered by one likewise",
         [](LetterCaseTest& t) {
             // A and B already start the order, so lowering them moves nothing, but one record is
             // still left.
             PictureView* v = t.Letters("ABCDEFGHIJ", "AB");
             Do("_SelDn1");
             EXPECT_EQ(Order(v), "ABCDEFGHIJ");
             EXPECT_EQ(Slot().undo_count, 1);
             Close(v);
         }},
        {"no circle of three points on a line, of two equal points, of a filler or a quadrilateral",
         [](LetterCaseTest& t) {
             // Four items, none of which yields a circle: three points on a line, a triangle with
             // two equal corners, a triangle retyped as a filler, and an eight-point rectangle.
             // Neither circle command adds an item, and no record is written.
             PrimList list;
             AppendObject(list, Triangle({0, 0}, {1000, 0}, {2000, 0}));
             AppendObject(list, Triangle({0, 0}, {0, 0}, {1000, 0}));
             Prim* filler = Triangle({0, 0}, {4000, 0}, {0, 3000});
             filler->type = kFiller;
             AppendObject(list, filler);
             AppendObject(list, Make(kCPLine, {{0, 0},
                                               {200, 0},
                                               {400, 0},
                                               {400, 150},
                                               {400, 300},
                                               {200, 300},
                                               {0, 300},
                                               {0, 150}}));
             PictureView* v = t.OpenAt(list);
             Do("_SelAll");
             Do("_VpCirc");
             Do("_OpCirc");
             EXPECT_EQ(v->items.count, 4);
             EXPECT_EQ(Slot().undo_count, 0);
             Close(v);
         }},
        {"a polyline and a filler give one new item each, unselected, at the end",
         [](LetterCaseTest& t) {
             PrimList list;
             AppendObject(list, Triangle({0, 0}, {4000, 0}, {0, 3000}));
             std::unique_ptr<Prim> outline(Triangle({0, 0}, {400, 0}, {0, 300}));
             // The outline, held by the unique_ptr, only supplies the points the filler is built
             // from, and it is freed when the lambda returns.
             auto* filler = new FillerPrim(*static_cast<CPLinePrim*>(outline.get()));
             AppendObject(list, filler);
             PictureView* v = t.OpenAt(list);
             Do("_SelAll");
             // With both items selected, _FillPL appends a filler on the polyline's points and a
             // polyline on the filler's points, both unselected, after the two sources, which stay
             // selected. One record covers both, and undoing it brings the count back to 2.
             Do("_FillPL");
             ASSERT_EQ(v->items.count, 4);
             EXPECT_EQ(At(v, 2)->type, kFiller);
             EXPECT_EQ(PointsOf(At(v, 2)), PointsOf(At(v, 0)));
             EXPECT_EQ(At(v, 3)->type, kCPLine);
             EXPECT_EQ(PointsOf(At(v, 3)), PointsOf(At(v, 1)));
             EXPECT_EQ(Selected(v), (std::vector<int>{0, 1}));
             EXPECT_EQ(Slot().undo_count, 1);
             Do("_Undo");
             EXPECT_EQ(v->items.count, 2);
             Close(v);
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        row.run(*this);
        // Rows may set the filter, so it is cleared after each one.
        TypeFilter() = 0;
    }
}

// C, at position 2, gets the row's level word under the row's mask, and D follows it on level 1.
// For 0x0003 under mask 1, C keeps 1 and a copy on 2 goes before D, giving {1, 2, 1}. With nothing
// outside the mask, or with mask 0, no copy is made.
TEST_F(LetterCaseTest, SeparatingLevels) {
    struct Row {
        const char* what;
        std::uint16_t levels, mask;
        std::vector<std::uint16_t> after; // the level words from position 2 on
    };
    const Row rows[] = {
        {"levels 1 and 2 on mask 1: a copy on level 2 follows", 0x0003, 0x0001, {0x0001, 0x0002, 0x0001}},
        {"nothing outside the mask", 0x0001, 0x0001, {0x0001, 0x0001}},
        {"mask 0 holds every level: nothing to separate", 0x0003, 0x0000, {0x0003, 0x0001}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        PictureView* v = Letters("ABCD", "C", row.mask);
        At(v, 2)->levels = row.levels;
        const auto before = Bytes(v);
        Do("_Separ");
        std::vector<std::uint16_t> after;
        // Reads the level words from C to the end of the list, so D's 0x0001 is the last entry.
        for (Prim* p = At(v, 2); p; p = p->next)
            after.push_back(p->levels);
        EXPECT_EQ(after, row.after);
        // When a split happened, the copy is selected along with C, so three entries mean {2, 3}
        // and two mean {2}.
        EXPECT_EQ(Selected(v), row.after.size() == 3 ? (std::vector<int>{2, 3}) : (std::vector<int>{2}));
        // Journaled even when nothing was split.
        EXPECT_EQ(Slot().undo_count, 1);
        EXPECT_EQ(v->mod_count, 1);
        Do("_Undo");
        EXPECT_EQ(Bytes(v), before);
        Close(v);
    }
}

// The circle through the corners of (0,0), (4000,0), (0,3000) has its centre at the hypotenuse's
// midpoint (2000,1500) and radius 2500, so its second point is (4500,1500). The circle touching
// the sides has radius (4000 + 3000 - 5000) / 2 = 1000 and centre (1000,1000), so its second point
// is (2000,1000).
TEST_F(SelectionCaseTest, CirclesOfSelectedTriangles) {
    PrimList list;
    AppendObject(list, Triangle({0, 0}, {4000, 0}, {0, 3000}));
    AppendObject(list, Triangle({10000, 0}, {14000, 0}, {10000, 3000}));
    // Entered the other way round: a negative radius, the same circle.
    AppendObject(list, Triangle({20000, 0}, {20000, 3000}, {24000, 0}));
    PictureView* v = OpenAt(list);
    // Under mask 2, every item is put on level 2 and selected, so each new circle can be checked
    // for taking level 2.
    v->levels.mask = 0x0002;
    for (Prim* p = v->items.head; p; p = p->next) {
        p->selected = 1;
        p->levels = 0x0002;
    }
    const auto before = Bytes(v);
    // _OpCirc appends one circle for each triangle, after the three triangles; each is an
    // unselected ellipse on level 2.
    Do("_OpCirc");
    ASSERT_EQ(v->items.count, 6);
    EXPECT_EQ(PointsOf(At(v, 3)), (Points{{2000, 1500}, {4500, 1500}}));
    EXPECT_EQ(PointsOf(At(v, 4)), (Points{{12000, 1500}, {14500, 1500}}));
    for (int i = 3; i < 6; ++i) {
        EXPECT_EQ(At(v, i)->type, kEllipse);
        EXPECT_EQ(At(v, i)->selected, 0);
        EXPECT_EQ(At(v, i)->levels, 0x0002);
    }
    EXPECT_EQ(Slot().undo_count, 1);
    Do("_Undo");
    EXPECT_EQ(Bytes(v), before);
    // After the undo, _VpCirc runs on the same three triangles.
    Do("_VpCirc");
    ASSERT_EQ(v->items.count, 6);
    EXPECT_EQ(PointsOf(At(v, 3)), (Points{{1000, 1000}, {2000, 1000}}));
    // The third triangle turns the opposite way, so its second point lies 1000 to the left of the
    // centre, at (20000,1000).
    EXPECT_EQ(PointsOf(At(v, 5)), (Points{{21000, 1000}, {20000, 1000}}));
    Close(v);
}

// The panel value goes to all eight items at once: the six top items and the group's two members,
// positions 6 and 7.
TEST_F(SelectionCaseTest, AttributePanelsChangeTheKindsThatHaveTheAttribute) {
    struct Row {
        const char* what;
        int kind, value;
        std::vector<int> changed; // positions that take the value; 6 and 7 the group's members
    };
    const Row rows[] = {
        {"a colour goes to every kind, in a group to its exact fillings", kAttrColour, 5, {0, 1, 2, 3, 4, 5, 7}},
        {"a pattern to lines and fillers, not to points, angles or groups", kAttrPattern, 3, {1, 5}},
        {"a filling to fillers and exact fillings", kAttrFilling, 6, {5, 7}},
        {"a font to the string only", kAttrFont, 2, {2}},
        {"a justification to strings and texts", kAttrJustify, 5, {2, 3}},
        {"a mark kind to the angle", kAttrAngle, 1, {4}},
    };
    // Reads the field that the row's kind sets, or 0 for an item that lacks it; every row uses a
    // nonzero value, so a 0 can never be mistaken for a change.
    auto byte = [](const Prim* p, int kind) -> int {
        switch (kind) {
        case kAttrColour: return p->colour;
        case kAttrPattern: return p->pattern;
        case kAttrFilling: return p->filling;
        case kAttrFont: {
            auto* s = dynamic_cast<const StringPrim*>(p);
            return s ? s->font : 0;
        }
        case kAttrJustify: {
            auto* t = dynamic_cast<const TextBearingPrim*>(p);
            return t ? t->justification : 0;
        }
        default: {
            auto* a = dynamic_cast<const EllipseAnglePrim*>(p);
            return a ? a->kind : 0;
        }
        }
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // A point, a line, a string, a text, an angle, a filler, and a group
        // of a line and an exact filling.
        PrimList list;
        AppendObject(list, Make(kPoint, {{1000, 1000}}));
        AppendObject(list, Line({1000, 2000}, {3000, 2000}));
        auto* s = Make<StringPrim>(kString, {{1000, 3000}});
        s->text = "A";
        AppendObject(list, s);
        AppendObject(list, Make(kText, {{1000, 4000}}));
        AppendObject(list, Make(kAngle, {{5000, 5000}, {7000, 5000}, {5000, 7000}}));
        AppendObject(list, Make(kFiller, {{8000, 0}, {8500, 0}, {9000, 0}, {8500, 500}, {8000, 1000}, {8000, 500}}));
        auto* g = static_cast<BlockPrim*>(PrimCreate(kBlock));
        AppendObject(g->members, Line({6000, 6000}, {7000, 6000}));
        AppendObject(g->members, Make(kXFiller, {{6500, 6500}}));
        g->Refresh(nullptr, nullptr);
        AppendObject(list, g);
        PictureView* v = OpenAt(list);
        Do("_SelAll");
        // The snapshot is taken after select-all, so the undo is compared against a selected
        // picture.
        const auto before = Bytes(v);
        PanelValue(row.value, row.kind);
        Settle();
        std::vector<int> changed;
        for (int i = 0; i < 8; ++i) {
            // Positions below 6 are top items. Position 6 is the group's first member, the line,
            // and position 7 its last, the exact filling. The group itself, the item at list
            // position 6, is never read.
            const Prim* p = i < 6 ? At(v, i) : i == 6 ? g->members.head : g->members.tail;
            if (byte(p, row.kind) == row.value)
                changed.push_back(i);
        }
        EXPECT_EQ(changed, row.changed);
        EXPECT_EQ(Slot().undo_count, 1);
        // The defaults stay while there is a selection.
        EXPECT_EQ(Current().colour, 0);
        // The same value again changes nothing: no record.
        PanelValue(row.value, row.kind);
        Settle();
        // Every item that takes the value already holds it, so the second setting adds no record.
        EXPECT_EQ(Slot().undo_count, 1);
        Do("_Undo");
        EXPECT_EQ(Bytes(v), before);
        Close(v);
    }
}

TEST_F(SelectionCaseTest, APatternForAGroupAloneIsNoChange) {
    // The group is the only item and takes no pattern, so its member line keeps pattern 0 and
    // neither the journal nor the modification count moves.
    auto* g = static_cast<BlockPrim*>(PrimCreate(kBlock));
    AppendObject(g->members, Line({6000, 6000}, {7000, 6000}));
    g->Refresh(nullptr, nullptr);
    PrimList list;
    AppendObject(list, g);
    PictureView* v = OpenAt(list);
    Do("_SelAll");
    PanelValue(3, kAttrPattern);
    Settle();
    EXPECT_EQ(g->members.head->pattern, 0);
    EXPECT_EQ(Slot().undo_count, 0);
    EXPECT_EQ(v->mod_count, 0);
}

TEST_F(SelectionCaseTest, TheSelectionOutlivesMaskChangesAndFixedPicturesRefuseChanges) {
    PrimList list;
    AppendObject(list, Line({1000, 1000}, {3000, 1000}, 0x0001));
    PictureView* v = OpenAt(list);
    v->levels.mask = 0x0001;
    Do("_SelAll");
    // The line lies on level 1, so under mask 2 it stays selected but is off the mask. Delete then
    // has nothing to act on and beeps, and back on mask 1 the selection is still there.
    v->levels.mask = 0x0002;
    int beeps = Beeps();
    Do("_DelSel");
    EXPECT_EQ(Beeps(), beeps + 1);
    v->levels.mask = 0x0001;
    EXPECT_EQ(Selected(v), (std::vector<int>{0}));
    // Fixed: the selection commands work, the changing ones beep.
    Do("_FixWin");
    Do("_DSelAll");
    Do("_SelAll");
    EXPECT_EQ(Selected(v), (std::vector<int>{0}));
    beeps = Beeps();
    Do("_DelSel");
    Do("_Copy");
    EXPECT_EQ(Beeps(), beeps + 2);
    EXPECT_EQ(v->items.count, 1);
    Do("_FixWin");
    Do("_DelSel");
    EXPECT_EQ(v->items.count, 0);
    // The deletion modified the picture; the count is cleared as Close would clear it, since this
    // test leaves the window open.
    v->mod_count = 0;
}

TEST_F(LetterCaseTest, QueriesPickingAndBandsByTheirRules) {
    struct Row {
        const char* what;
        std::function<void(LetterCaseTest&)> run;
    };
    const Row rows[] = {
        {"the selection counts the level words that hold the whole mask, whatever the filter",
         [](LetterCaseTest& t) {
             // Under mask 1, A on 0x0003 and C on 0xFFFF hold level 1 while B on 0x0002 does not,
             // and D is unselected, so two count. A text-only filter leaves the count unchanged.
             PictureView* v = t.Letters("ABCD", "ABC", 0x0001);
             At(v, 0)->levels = 0x0003;
             At(v, 1)->levels = 0x0002;
             At(v, 2)->levels = 0xFFFF;
             EXPECT_EQ(CountSelected(*v, -1), 2);
             TypeFilter() = 0x10;
             EXPECT_EQ(CountSelected(*v, -1), 2);
             Close(v);
         }},
        {"the positions of the selection, of every kind or of the kinds with a flag",
         [](LetterCaseTest& t) {
             PictureView* v = t.Letters("ABCDEF", "BE");
             // The list gives the count first, then the positions: B and E selected gives {2, 1,
             // 4}. Asking only for kinds with the filling flag finds no point, so the list is just
             // the count 0.
             EXPECT_EQ(SelectionIndexList(*v, -1), (IndexList{2, 1, 4}));
             EXPECT_EQ(SelectionIndexList(*v, kFlagFilling), (IndexList{0}));
             Close(v);
             PrimList list;
             AppendObject(list, Make(kPoint, {{1000, 1000}}));
             AppendObject(list, Make(kPoint, {{2000, 1000}}));
             AppendObject(
                 list,
                 Make(kFiller, {{0, 0}, {500, 0}, {1000, 0}, {500, 500}, {0, 1000}, {0, 500}}));
             AppendObject(list, Line({0, 3000}, {1000, 3000}));
             v = t.OpenAt(list);
             At(v, 2)->selected = At(v, 3)->selected = 1;
             // In the new picture the filler at 2 and the line at 3 are selected; only the filler
             // has the flag, giving {1, 2}.
             EXPECT_EQ(SelectionIndexList(*v, kFlagFilling), (IndexList{1, 2}));
             Close(v);
         }},
        {"an item put in front is drawn first, unselected, on the mask",
         [](LetterCaseTest& t) {
             PictureView* v = t.Letters("AB", "", 0x0004);
             Prim* x = Make(kPoint, {{3000, 1000}});
             x->selected = 1;
             x->levels = 0xFFFF;
             // x starts out selected and on every level. InsertFront puts it first in the drawing
             // order, clears its selection and replaces its level word with the mask, 0x0004.
             InsertFront(*v, x);
             EXPECT_EQ(Order(v), "CAB");
             EXPECT_EQ(v->items.count, 3);
             EXPECT_EQ(x->selected, 0);
             EXPECT_EQ(x->levels, 0x0004);
             Close(v);
         }},
        {"no handle is grabbed on an unselected item or a selected one off the mask",
         [](LetterCaseTest& t) {
             PictureView* v = t.Letters("AA", "", 0x0001);
             At(v, 1)->selected = 1;
             At(v, 1)->levels = 0x0002;
             Prim* owner = nullptr;
             // Both points lie at (1000,1000): the first is unselected, and the second is selected
             // but on level 2 under mask 1, so neither offers a handle.
             EXPECT_EQ(GrabControlPoint(*v, {1000, 1000}, &owner), nullptr);
             Close(v);
         }},
        {"deselecting whatever the filter keeps the filter",
         [](LetterCaseTest& t) {
             PrimList list;
             AppendObject(list, Line({1000, 1000}, {3000, 1000}));
             auto* s = Make<StringPrim>(kString, {{1000, 5000}});
             s->text = "A";
             AppendObject(list, s);
             PictureView* v = t.OpenAt(list);
             At(v, 0)->selected = At(v, 1)->selected = 1;
             TypeFilter() = 0x10;
             // Filter 0x10 would let the string through but not the line; both are deselected
             // anyway, and the filter is left as set.
             DeselectAllUnfiltered();
             EXPECT_EQ(Selected(v), (std::vector<int>{}));
             EXPECT_EQ(TypeFilter(), 0x10);
             Close(v);
         }},
        {"a point within reach beats a nearer line in either order",
         [](LetterCaseTest& t) {
             // Trying both orders shows the point wins by its kind, not by its place in the list.
             // It is 90 units from the click and the line only 1, and both are within the reach of
             // 100.
             for (bool point_first : {true, false}) {
                 PrimList list;
                 Prim* point = Make(kPoint, {{3000, 1090}});
                 Prim* line = Line({1000, 1001}, {5000, 1001});
                 AppendObject(list, point_first ? point : line);
                 AppendObject(list, point_first ? line : point);
                 PictureView* v = t.OpenAt(list);
                 v->min_loc = 100;
                 EXPECT_EQ(PickNearest(*v, {3000, 1000}, 1), point);
                 Close(v);
             }
         }},
        {"state 0 picks among the selected items only",
         [](LetterCaseTest& t) {
             PrimList list;
             AppendObject(list, Line({1000, 1001}, {5000, 1001}));
             AppendObject(list, Line({1000, 1010}, {5000, 1010}));
             PictureView* v = t.OpenAt(list);
             v->min_loc = 100;
             At(v, 0)->selected = 1;
             EXPECT_EQ(PickNearest(*v, {3000, 1000}, 1), At(v, 1));
             EXPECT_EQ(PickNearest(*v, {3000, 1000}, 0), At(v, 0));
             Close(v);
         }},
        {"the reach is measured from the end of a segment",
         [](LetterCaseTest& t) {
             PrimList list;
             AppendObject(list, Line({0, 0}, {10, 0}));
             PictureView* v = t.OpenAt(list);
             v->min_loc = 8;
             // The click at (13,4) is 3 units past the segment's end (10,0) and 4 above it. A
             // reach of 8 takes the line; a reach of 7 does not.
             EXPECT_EQ(PickNearest(*v, {13, 4}, 1), At(v, 0));
             v->min_loc = 7;
             EXPECT_EQ(PickNearest(*v, {13, 4}, 1), nullptr);
             Close(v);
         }},
        {"a press released where it began selects what lies in that one pixel",
         [](LetterCaseTest& t) {
             PictureView* v = t.Letters("AB", "");
             // B lies one pixel to the right of A.
             At(v, 1)->head->x = At(v, 1)->head->rx = 1100;
             RequestRefresh();
             Settle();
             Key(KeyOf("_SelRct"));
             // A band of no extent, pressed and released on A's pixel, still selects. It takes A
             // but not B, one pixel away.
             Mouse(kEvMouseDown, S(v, {1000, 1000}));
             Mouse(kEvMouseUp, S(v, {1000, 1000}));
             Settle();
             EXPECT_EQ(Selected(v), (std::vector<int>{0}));
             Close(v);
         }},
        {"a band takes only the kinds the filter lets through",
         [](LetterCaseTest& t) {
             PrimList list;
             AppendObject(list, Make(kPoint, {{1000, 1000}}));
             AppendObject(list, Line({1000, 2000}, {2000, 2000}));
             PictureView* v = t.OpenAt(list);
             // Filter 0x20 admits the point but not the line, so a band over both takes the point
             // alone.
             TypeFilter() = 0x20;
             Band("_SelRct", v, {0, 0}, {4000, 4000});
             EXPECT_EQ(Selected(v), (std::vector<int>{0}));
             Close(v);
         }},
        {"after a band, done or cancelled, the pointer shows and the prompt is the window's again",
         [](LetterCaseTest& t) {
             PictureView* v = t.Letters("AB", "");
             Settle();
             ASSERT_FALSE(t.prompts.empty());
             const std::string hint = t.prompts.back();
             const int hidden = MouseHideCount();
             // Case 0 completes the band, case 1 sends Escape before any press, and case 2 sends
             // Escape mid-drag. Only the completed band selects. Each case must restore the
             // pointer's hide count and return the prompt line to the window's hint.
             for (int cancel : {0, 1, 2}) {
                 SCOPED_TRACE(cancel);
                 RequestRefresh();
                 Settle();
                 Key(KeyOf("_SelRct"));
                 if (cancel == 1) {
                     Key(27);
                 } else {
                     Mouse(kEvMouseDown, S(v, {0, 0}));
                     Mouse(kEvMouseMove, S(v, {4000, 4000}));
                     if (cancel == 2)
                         Key(27);
                     else
                         Mouse(kEvMouseUp, S(v, {4000, 4000}));
                 }
                 Settle();
                 EXPECT_EQ(Selected(v), (cancel ? std::vector<int>{} : std::vector<int>{0, 1}));
                 EXPECT_EQ(MouseHideCount(), hidden);
                 EXPECT_EQ(t.prompts.back(), hint);
                 // Deselecting here means every case starts with nothing selected.
                 Do("_DSelAll");
             }
             EXPECT_EQ(Slot().undo_count, 0);
             EXPECT_EQ(v->mod_count, 0);
             Close(v);
         }},
        {"each selection command asks for the command states again, a cancelled band too",
         [](LetterCaseTest& t) {
             PictureView* v = t.Letters("AB", "");
             using Command = void (*)();
             // Each command is called directly. For the four band commands, Escape is sent first
             // so the band they start is cancelled, and the refresh request must still be set.
             const std::pair<Command, bool> commands[] = {
                 {SelectAllCommand, false},     {DeselectAllCommand, false},
                 {SelectInsideCommand, true},   {SelectMeetCommand, true},
                 {DeselectInsideCommand, true}, {DeselectMeetCommand, true}};
             for (auto [command, band] : commands) {
                 Settle();
                 // The flag is cleared after settling, so a nonzero value can only come from the
                 // command.
                 Loop().refresh = 0;
                 if (band)
                     Key(27);
                 command();
                 EXPECT_NE(Loop().refresh, 0);
             }
             Settle();
             Close(v);
         }},
        {"with lines alone selectable, the filler and the point are deselected",
         [](LetterCaseTest& t) {
             PrimList list;
             AppendObject(list, Triangle({0, 0}, {1000, 0}, {0, 1000}));
             AppendObject(
                 list,
                 Make(kFiller, {{0, 0}, {500, 0}, {1000, 0}, {500, 500}, {0, 1000}, {0, 500}}));
             AppendObject(list, Make(kPoint, {{3000, 3000}}));
             PictureView* v = t.OpenAt(list);
             Do("_SelAll");
             // Filter 0x01 lets only the polyline through, so the filler and the point are
             // deselected and index 0 alone stays selected.
             TypeFilter() = 0x01;
             Do("_DSelNS");
             EXPECT_EQ(Selected(v), (std::vector<int>{0}));
             Close(v);
         }},
        {"deleting the only item of a level takes the level from the used ones",
         [](LetterCaseTest& t) {
             PictureView* v = t.Letters("AB", "B");
             At(v, 1)->levels = 0x0011;
             // The used levels are recounted directly after the level word is set by hand, so
             // level 5, bit 0x0010, shows as used before the delete.
             MaskRecount(v->levels, v->items, v->mask_names.group_bounds);
             ASSERT_EQ(v->levels.used & 0x0010, 0x0010);
             Do("_DelSel");
             // B was the only item on level 5, so deleting it clears that bit from the used
             // levels.
             EXPECT_EQ(v->levels.used & 0x0010, 0);
             Close(v);
         }},
        {"an attribute kind beyond the panels' six changes nothing and leaves no record",
         [](LetterCaseTest& t) {
             PictureView* v = t.Letters("AB", "AB");
             const auto before = Bytes(v);
             // The panels' kinds run from 0 to 5. Kinds 6 and -1 return 0, alter nothing and leave
             // the journal empty.
             EXPECT_EQ(SetSelectionAttr(6, 1), 0);
             EXPECT_EQ(SetSelectionAttr(-1, 1), 0);
             EXPECT_EQ(Bytes(v), before);
             EXPECT_EQ(Slot().undo_count, 0);
             Close(v);
         }},
        {"a colour that some items have already is one change",
         [](LetterCaseTest& t) {
             PictureView* v = t.Letters("AB", "AB");
             At(v, 0)->colour = 9;
             At(v, 1)->colour = 2;
             // A already has colour 9 and B has 2; setting 9 changes B alone, returns 1 and writes
             // one record.
             EXPECT_EQ(SetSelectionAttr(0, 9), 1);
             EXPECT_EQ(At(v, 1)->colour, 9);
             EXPECT_EQ(Slot().undo_count, 1);
             Close(v);
         }},
        {"a filler made from a polyline lies on the polyline's levels",
         [](LetterCaseTest& t) {
             PrimList list;
             Prim* poly = Triangle({0, 0}, {4000, 0}, {0, 3000});
             poly->levels = 0x0003;
             poly->colour = 7;
             AppendObject(list, poly);
             PictureView* v = t.OpenAt(list);
             // The new filler takes the polyline's level word 0x0003 and its colour 7, not mask
             // 0x0001.
             v->levels.mask = 0x0001;
             poly->selected = 1;
             Do("_FillPL");
             ASSERT_EQ(v->items.count, 2);
             EXPECT_EQ(At(v, 1)->levels, 0x0003);
             EXPECT_EQ(At(v, 1)->colour, 7);
             Close(v);
         }},
        {"a colour for a group reaches only its own exact fillings",
         [](LetterCaseTest& t) {
             auto* inner = static_cast<BlockPrim*>(PrimCreate(kBlock));
             AppendObject(inner->members, Make(kXFiller, {{6500, 6500}}));
             AppendObject(inner->members, Line({6000, 6000}, {7000, 6000}));
             inner->Refresh(nullptr, nullptr);
             auto* outer = static_cast<BlockPrim*>(PrimCreate(kBlock));
             AppendObject(outer->members, inner);
             AppendObject(outer->members, Make(kXFiller, {{5500, 5500}}));
             outer->Refresh(nullptr, nullptr);
             PrimList list;
             AppendObject(list, outer);
             PictureView* v = t.OpenAt(list);
             // Only the outer group is selected. Colour 5 reaches its own exact filling, its last
             // member, while the inner group's exact filling keeps colour 0.
             outer->selected = 1;
             EXPECT_EQ(SetSelectionAttr(0, 5), 1);
             EXPECT_EQ(outer->members.tail->colour, 5);
             EXPECT_EQ(inner->members.head->colour, 0);
             Close(v);
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // The filter is cleared before and after each row, so every row starts unfiltered and
        // leaves no filter behind.
        TypeFilter() = 0;
        row.run(*this);
        TypeFilter() = 0;
    }
}

} // namespace
} // namespace mostrel::editor::testing
