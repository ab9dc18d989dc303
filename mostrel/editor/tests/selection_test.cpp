// Selection by click, band and type filter; the item commands on the
// selection, each undone and redone; grouping and ungrouping.
#include <functional>

#include "edit_fixture.h"
#include "editor/create.h"
#include "editor/grouping.h"
#include "editor/item_commands.h"
#include "editor/selection.h"

namespace mostrel::editor::testing {
namespace {

using Points = std::vector<Point>;

// Walks the control-point chain from head through next and collects each position in order, so a
// prim with no control points gives an empty list; tests compare these lists to check where an
// item ended up.
Points PointsOf(const Prim* p) {
    Points out;
    for (ControlPoint* c = p->head; c; c = c->next)
        out.push_back(c->pos());
    return out;
}

// A group of the given points, on the levels given.
BlockPrim* GroupOf(std::initializer_list<Point> points, std::uint16_t levels) {
    // Each given point becomes a kPoint member in the order given. The level word is assigned
    // last, after Refresh has run over the members, so the word passed in is the one the group
    // carries.
    auto* g = static_cast<BlockPrim*>(PrimCreate(kBlock));
    for (Point p : points)
        AppendObject(g->members, Make(kPoint, {p}));
    g->Refresh(nullptr, nullptr);
    g->levels = levels;
    return g;
}

// Pictures are built as PrimList values and opened with OpenAt. Indices passed to At and returned
// by Selected are positions in the view's item list, counted from its head.
class SelectionTest : public EditTest {
protected:
    // Two lines, a string and a group of two lines.
    PictureView* Mixed() {
        PrimList list;
        AppendObject(list, Make(kLine, {{1000, 1000}, {3000, 1000}}));
        AppendObject(list, Make(kLine, {{2000, 2000}, {9000, 2000}}));
        auto* s = Make<StringPrim>(kString, {{1000, 5000}});
        s->text = "A";
        AppendObject(list, s);
        auto* g = static_cast<BlockPrim*>(PrimCreate(kBlock));
        AppendObject(g->members, Make(kLine, {{6000, 6000}, {7000, 6000}}));
        AppendObject(g->members, Make(kLine, {{6000, 7000}, {7000, 7000}}));
        g->Refresh(nullptr, nullptr);
        AppendObject(list, g);
        return OpenAt(list);
    }
    // Clips to the window's area, takes one frame-buffer snapshot and reads it row by row, with
    // both bounds inclusive. Two calls around a full redraw give equal vectors only if nothing
    // beyond the picture itself was on screen.
    std::vector<std::uint32_t> ViewPixels(PictureView* v) {
        Rect area = WinArea(v);
        WinClip(v, area);
        const host::FrameBuffer f = machine->snapshot();
        std::vector<std::uint32_t> out;
        for (int y = area.y1; y <= area.y2; ++y)
            for (int x = area.x1; x <= area.x2; ++x)
                out.push_back(f.pixel(x, y));
        return out;
    }
    // A closed line of eight points round (2000, 2000) and a filling at its
    // centre.
    PictureView* FilledSquare() {
        PrimList list;
        AppendObject(list, Make(kCPLine, {{1000, 1000},
                                          {2000, 1000},
                                          {3000, 1000},
                                          {3000, 2000},
                                          {3000, 3000},
                                          {2000, 3000},
                                          {1000, 3000},
                                          {1000, 2000}}));
        AppendObject(list, Make(kXFiller, {{2000, 2000}}));
        return OpenAt(list);
    }
    // A point, then a group of two points on no level.
    PictureView* PointAndGroup() {
        PrimList list;
        AppendObject(list, Make(kPoint, {{1000, 1000}}));
        AppendObject(list, GroupOf({{2000, 2000}, {3000, 2000}}, 0));
        return OpenAt(list);
    }
    // Ten points in a row.
    PictureView* Row(std::initializer_list<int> selected) {
        PrimList list;
        for (int i = 0; i < 10; ++i)
            AppendObject(list, Make(kPoint, {{std::int16_t(1000 + 1000 * i), 1000}}));
        PictureView* v = OpenAt(list);
        for (int i : selected)
            At(v, i)->selected = 1;
        return v;
    }
};

TEST_F(SelectionTest, BandsSelectWhatLiesInsideOrMeetsThemAndEscCancels) {
    PictureView* v = Mixed();
    // Taken before any selecting, so the last checks can show that selecting changed no byte of
    // the picture.
    const auto bytes = Bytes(v);
    // The band holds the first line whole and crosses the second.
    Command("_SelRct");
    // _SelRct takes only items wholly inside the band. From (500, 500) to (4000, 2500) that is
    // item 0; item 1 reaches x 9000 and is left out.
    Mouse(kEvMouseDown, S(v, {500, 500}));
    Mouse(kEvMouseMove, S(v, {2000, 1500}));
    Mouse(kEvMouseUp, S(v, {4000, 2500}));
    Settle();
    EXPECT_EQ(Selected(v), (std::vector<int>{0}));
    Run("_DSelAll");
    // _SelInt also takes items the band crosses, so the same band now gives items 0 and 1.
    Command("_SelInt");
    Mouse(kEvMouseDown, S(v, {500, 500}));
    Mouse(kEvMouseUp, S(v, {4000, 2500}));
    Settle();
    EXPECT_EQ(Selected(v), (std::vector<int>{0, 1}));
    // Deselecting by a band that meets only the second line.
    Command("_DSelInt");
    // The band (8000, 1500)-(8500, 2500) meets only item 1, which passes through at y 2000. Item 0
    // keeps its selection.
    Mouse(kEvMouseDown, S(v, {8000, 1500}));
    Mouse(kEvMouseUp, S(v, {8500, 2500}));
    Settle();
    EXPECT_EQ(Selected(v), (std::vector<int>{0}));
    // Another button or Esc while waiting for the press change nothing.
    Run("_DSelAll");
    Command("_SelRct");
    // The trailing 2 is a press of another button. It ends the wait for a press without starting a
    // band.
    Mouse(kEvMouseDown, S(v, {500, 500}), 2);
    Settle();
    EXPECT_TRUE(Selected(v).empty());
    Command("_SelRct");
    // Key code 27 is Esc, per the comment above. It leaves the selection empty.
    Key(27);
    Settle();
    EXPECT_TRUE(Selected(v).empty());
    // Selection is no change of the picture.
    EXPECT_EQ(Bytes(v), bytes);
    // No undo record is pushed by any of the selecting or deselecting above.
    EXPECT_EQ(Pics().current->undo_count, 0);
}

// Each row starts the same band at (500, 500), moves the pointer to (4000, 2500) and then ends it
// its own way. The screen is compared before and after a full redraw to show the band leaves no
// trace.
TEST_F(SelectionTest, ABandInProgressEndsByReleaseOrEnterAndIsCancelledByEscOrAnotherButton) {
    struct Row {
        const char* what;
        // Runs after the press and the move, with the view the band is drawn in.
        std::function<void(PictureView*)> finish; // after the press and a move
        std::vector<int> selected;
    };
    const Row rows[] = {
        {"a release ends it",
         [](PictureView* v) {
             Mouse(kEvMouseUp, S(v, {4000, 2500}));
         },
         {0}},
        {"Enter ends it where the pointer is", [](PictureView*) { Key(13); }, {0}},
        {"the arrow keys move its corner by a pixel",
         [](PictureView* v) {
             // The pointer is pulled back to x 2800 first. Two presses of the key code then move
             // the corner a pixel each, per the row's text, before Enter ends the band with item 0
             // selected.
             Mouse(kEvMouseMove, S(v, {2800, 2500}));
             Key(0x14D);
             Key(0x14D);
             Key(13);
         },
         {0}},
        {"Esc cancels it",
         [](PictureView* v) {
             // After Esc the later release must not select anything, so the band is already gone
             // when it arrives.
             Key(27);
             Mouse(kEvMouseUp, S(v, {4000, 2500}));
         },
         {}},
        {"another button cancels it",
         [](PictureView* v) {
             // A second button's press cancels the band, and the following release finds no band
             // to end.
             Mouse(kEvMouseDown, S(v, {4000, 2500}), 2);
             Mouse(kEvMouseUp, S(v, {4000, 2500}));
         },
         {}},
    };
    PictureView* v = Mixed();
    // Settle and Redraw first, so the view is fully drawn before the first row and pixel reads
    // start from a drawn picture.
    Settle();
    Redraw();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Each row begins with nothing selected, so the expected lists do not depend on the row
        // before.
        Run("_DSelAll");
        Command("_SelRct");
        Mouse(kEvMouseDown, S(v, {500, 500}));
        Mouse(kEvMouseMove, S(v, {4000, 2500}));
        row.finish(v);
        Settle();
        EXPECT_EQ(Selected(v), row.selected);
        // The band is gone from the screen: only the picture shows.
        const auto shown = ViewPixels(v);
        // Invalidating the whole view and redrawing paints the picture alone; if any band outline
        // were still on screen, the two pixel vectors would differ.
        WinInvalidate(v, nullptr);
        Redraw();
        EXPECT_EQ(ViewPixels(v), shown);
    }
}

TEST_F(SelectionTest, TheTypeFilterLimitsSelectionAndDeselectsWhatItLeavesOut) {
    PictureView* v = Mixed();
    // _STn sets bit n of the type filter (0x10 after _ST4 alone, 0x3F after _ST0 to _ST5). With
    // texts only, _SelAll selects just the string at index 2.
    Run("_ST4"); // texts
    Run("_SelAll");
    EXPECT_EQ(Selected(v), (std::vector<int>{2}));
    // _ST_0 clears the filter, so _SelAll takes every item. _DSelNS then deselects the items the
    // filter now leaves out.
    Run("_ST_0");
    Run("_SelAll");
    Run("_ST4");
    Run("_DSelNS");
    EXPECT_EQ(Selected(v), (std::vector<int>{2}));
    // The six classes lines to points leave the group out.
    Run("_ST_0");
    Run("_SelAll");
    for (const char* k : {"_ST0", "_ST1", "_ST2", "_ST3", "_ST4", "_ST5"})
        Run(k);
    // Bits 0 to 5 give 0x3F; the group's class is bit 6, so _DSelNS below drops only item 3.
    ASSERT_EQ(TypeFilter(), 0x3F);
    Run("_DSelNS");
    EXPECT_EQ(Selected(v), (std::vector<int>{0, 1, 2}));
    // With all seven classes nothing is left out.
    Run("_ST_0");
    Run("_SelAll");
    // Adding _ST6 sets bit 6 as well, and then every item, the group included, passes the filter.
    for (const char* k : {"_ST0", "_ST1", "_ST2", "_ST3", "_ST4", "_ST5", "_ST6"})
        Run(k);
    Run("_DSelNS");
    EXPECT_EQ(Selected(v), (std::vector<int>{0, 1, 2, 3}));
    // Groups alone: everything else goes.
    Run("_ST_0");
    // Only bit 6 set: every non-group item is deselected, leaving the group at index 3.
    Run("_ST6");
    Run("_DSelNS");
    EXPECT_EQ(Selected(v), (std::vector<int>{3}));
}

TEST_F(SelectionTest, PickingPrefersTheLowerPriorityWithinReachAndClicksSelect) {
    PrimList list;
    // The query point (3000, 990) is 10 from this line at y 1000.
    AppendObject(list, Make(kLine, {{1000, 1000}, {5000, 1000}}));              // priority 5, at 10
    // The arc's middle point is (3000, 1080), 90 from the query point, so it is within reach only
    // when min_loc is above 90.
    AppendObject(list, Make(kArc, {{1000, 3080}, {3000, 1080}, {5000, 3080}})); // priority 3, at 90
    PictureView* v = OpenAt(list);
    v->min_loc = 100;
    // With min_loc 100 both items are within reach, and the arc is picked although the line is
    // nearer: a lower priority number wins.
    EXPECT_EQ(PickNearest(*v, {3000, 990}, 1), At(v, 1));
    // Out of reach of the arc, the line wins.
    v->min_loc = 50;
    // With min_loc 50 the arc at 90 is out of reach and the line at 10 is taken. At (3000, 20000)
    // nothing lies within 50, so nullptr comes back.
    EXPECT_EQ(PickNearest(*v, {3000, 990}, 1), At(v, 0));
    EXPECT_EQ(PickNearest(*v, {3000, 20000}, 1), nullptr);
    // A double click picks the same way: within reach of both, the arc.
    v->min_loc = 100;
    // A press and release on empty canvas give the frame focus, so the double click below goes to
    // picking.
    Mouse(kEvMouseDown, S(v, {2000, 3000})); // the frame takes the focus
    Mouse(kEvMouseUp, S(v, {2000, 3000}));
    Settle();
    Mouse(kEvDoubleClick, S(v, {3000, 990}));
    Settle();
    EXPECT_EQ(Selected(v), (std::vector<int>{1}));
    Run("_DSelAll");
    // With texts alone selectable, a double click on the line takes nothing.
    Run("_ST_0");
    Run("_ST4");
    ASSERT_EQ(TypeFilter(), 0x10);
    Mouse(kEvDoubleClick, S(v, {2000, 1000}));
    Settle();
    EXPECT_EQ(Selected(v), (std::vector<int>{}));
    Run("_ST_0");
    v->min_loc = 50;
    // A double click selects the nearest item; the handles then grab.
    Mouse(kEvMouseDown, S(v, {2000, 1000}));
    Mouse(kEvMouseUp, S(v, {2000, 1000}));
    Mouse(kEvDoubleClick, S(v, {2000, 1000}));
    Settle();
    EXPECT_EQ(Selected(v), (std::vector<int>{0}));
    Prim* owner = nullptr;
    // (5100, 1100) is 100 off the line's tail (5000, 1000) on each axis and still grabs that
    // handle, with owner set to the line. (3000, 1080) is a control point of the unselected arc,
    // and the grab there gives nullptr: only handles of selected items are grabbed.
    EXPECT_EQ(GrabControlPoint(*v, {5100, 1100}, &owner), At(v, 0)->tail);
    EXPECT_EQ(owner, At(v, 0));
    EXPECT_EQ(GrabControlPoint(*v, {3000, 1080}, &owner), nullptr);
}

TEST_F(SelectionTest, PickingGrabbingAndCommandsByTheirRules) {
    struct Case {
        const char* what;
        std::function<void()> run;
    };
    // Each row builds its own view; the loop below resets the type filter around it and destroys
    // that view's window afterwards.
    const Case rows[] = {
        {"of two of equal priority the nearer is picked, on a tie the earlier",
         [this] {
             PrimList list;
             // From (3000, 1000) these lines lie 30, 20 and 20 away. Item 1 is nearest and ties
             // with item 2; the earlier one in the list is picked.
             AppendObject(list, Make(kLine, {{1000, 1030}, {5000, 1030}}));
             AppendObject(list, Make(kLine, {{1000, 1020}, {5000, 1020}}));
             AppendObject(list, Make(kLine, {{1000, 980}, {5000, 980}}));
             PictureView* v = OpenAt(list);
             EXPECT_EQ(PickNearest(*v, {3000, 1000}, 1), At(v, 1));
             // At 20 from both the second and the third: the second stays.
             EXPECT_EQ(PickNearest(*v, {3000, 1000}, 1), At(v, 1));
             // Mode 1 passes over selected items, so with item 1 selected the tied item 2 is
             // picked.
             At(v, 1)->selected = 1; // a selected item is not picked by state 1
             EXPECT_EQ(PickNearest(*v, {3000, 1000}, 1), At(v, 2));
         }},
        {"an item exactly MinLoc away is out of reach",
         [this] {
             PrimList list;
             // The line is exactly 100 from (3000, 1000). With min_loc 100 it is out of reach and
             // with 101 it is in, so reach is a strict less-than against min_loc.
             AppendObject(list, Make(kLine, {{1000, 1100}, {5000, 1100}}));
             PictureView* v = OpenAt(list);
             v->min_loc = 100;
             EXPECT_EQ(PickNearest(*v, {3000, 1000}, 1), nullptr);
             v->min_loc = 101;
             EXPECT_EQ(PickNearest(*v, {3000, 1000}, 1), At(v, 0));
         }},
        {"with texts alone a nearer line is passed over for the string",
         [this] {
             PrimList list;
             // The string is anchored at the query point and the line passes through it. Which one
             // is picked depends only on the filter: 0x10 (texts) gives the string at 0, 0x01
             // (lines) gives the line at 1.
             auto* str = Make<StringPrim>(kString, {{3000, 1000}});
             str->text = "AAAA";
             AppendObject(list, str);
             AppendObject(list, Make(kLine, {{1000, 1000}, {5000, 1000}}));
             PictureView* v = OpenAt(list);
             v->min_loc = 250;
             TypeFilter() = 0x10;
             EXPECT_EQ(PickNearest(*v, {3000, 1000}, 1), At(v, 0));
             TypeFilter() = 0x01;
             EXPECT_EQ(PickNearest(*v, {3000, 1000}, 1), At(v, 1));
         }},
        {"a press on handles of two selected items grabs the first item's first point",
         [this] {
             PrimList list;
             // The press at (1020, 1000) lies 20 from item 0's head, 10 from its tail and 10 from
             // item 1's head (1010, 1000).
             AppendObject(list, Make(kLine, {{1000, 1000}, {1030, 1000}}));
             AppendObject(list, Make(kLine, {{1010, 1000}, {9000, 9000}}));
             PictureView* v = OpenAt(list);
             At(v, 1)->selected = 1;
             Prim* owner = nullptr;
             // With only item 1 selected, its head is grabbed.
             EXPECT_EQ(GrabControlPoint(*v, {1020, 1000}, &owner), At(v, 1)->head);
             At(v, 0)->selected = 1;
             // Once item 0 is selected too, its head is grabbed although its tail and item 1's
             // head are nearer: the first selected item in list order and its first handle win.
             EXPECT_EQ(GrabControlPoint(*v, {1020, 1000}, &owner), At(v, 0)->head);
             EXPECT_EQ(owner, At(v, 0));
             // Off the mask the first item's handles are not there.
             v->levels.mask = 0x0002;
             At(v, 0)->levels = 0x0001;
             // With mask 0x0002 and item 0 on level word 0x0001, item 0 is off the mask and its
             // handles are skipped, so item 1's head comes back.
             EXPECT_EQ(GrabControlPoint(*v, {1020, 1000}, &owner), At(v, 1)->head);
         }},
        {"a deselecting band takes the selected items wholly inside it",
         [this] {
             PictureView* v = Mixed();
             Run("_SelAll");
             // Everything is selected first. The band (500, 500)-(4000, 5900) holds the first line
             // and the string wholly, crosses the second line, and does not reach the group at y
             // 6000.
             Command("_DSelRct");
             Mouse(kEvMouseDown, S(v, {500, 500}));
             Mouse(kEvMouseUp, S(v, {4000, 5900}));
             Settle();
             // The first line and the string lie inside; the second line crosses.
             EXPECT_EQ(Selected(v), (std::vector<int>{1, 3}));
             EXPECT_EQ(Pics().current->undo_count, 0);
         }},
        {"separating a word on every level keeps the mask's and copies the rest",
         [this] {
             PictureView* v = Row({0});
             // With word 0xFFFF and mask 0x0001, the item keeps 0x0001 and a copy at index 1 takes
             // the other bits, 0xFFFE. Both end up selected and the list grows from 10 to 11.
             At(v, 0)->levels = 0xFFFF;
             v->levels.mask = 0x0001;
             Run("_Separ");
             ASSERT_EQ(v->items.count, 11);
             EXPECT_EQ(At(v, 0)->levels, 0x0001);
             EXPECT_EQ(At(v, 1)->levels, 0xFFFE);
             EXPECT_EQ(Selected(v), (std::vector<int>{0, 1}));
         }},
        {"a filler of a line is nothing, and nothing is journaled",
         [this] {
             PictureView* v = Row({});
             PrimList& items = v->items;
             // An open two-point kLine is selected. _FillPL builds nothing from it, so the count
             // stays at 11 (ten points and the line) and no record is pushed.
             AppendObject(items, Make(kLine, {{0, 0}, {1000, 1000}}));
             items.tail->selected = 1;
             Run("_FillPL");
             EXPECT_EQ(items.count, 11);
             EXPECT_EQ(Pics().current->undo_count, 0);
         }},
        {"copying and separating sound the success jingle, deleting does not",
         [this] {
             Row({4, 7});
             // Counts tones at 900 Hz from the display stub since the test began. Copying and
             // separating each add one, deleting adds none.
             auto jingles = [this] {
                 int n = 0;
                 for (const auto& t : display.tones())
                     n += t.frequency_hz == 900;
                 return n;
             };
             const int before = jingles();
             Run("_Copy");
             EXPECT_EQ(jingles(), before + 1);
             Run("_Separ");
             EXPECT_EQ(jingles(), before + 2);
             Run("_DelSel");
             EXPECT_EQ(jingles(), before + 2);
         }},
        {"the selection counts only the items of the mask",
         [this] {
             PictureView* v = Row({1, 2, 5});
             // Items 1, 2 and 5 are selected and item 2 is moved to word 0x0004, off mask 0x0002.
             // It is not counted, which gives 2 for any flag and for the colour flag. Points give
             // 0 for the font flag.
             At(v, 2)->levels = 0x0004;
             v->levels.mask = 0x0002;
             EXPECT_EQ(CountSelected(*v, -1), 2);
             EXPECT_EQ(CountSelected(*v, kFlagColour), 2);
             EXPECT_EQ(CountSelected(*v, kFlagFont), 0);
             // Off the mask it stays selected and comes back with its level.
             v->levels.mask = 0x0004;
             // With mask 0x0004 the count is 3, item 2 included: its selected flag was kept while
             // it was off the mask.
             EXPECT_EQ(CountSelected(*v, -1), 3);
         }},
    };
    for (const Case& row : rows) {
        SCOPED_TRACE(row.what);
        // The type filter is assigned through the reference TypeFilter returns and outlives a
        // view, so it is zeroed before and after each row. Each row's window is then destroyed
        // through Pics().view, since some rows keep no pointer to their view.
        TypeFilter() = 0;
        row.run();
        TypeFilter() = 0;
        WindowDestroy(Pics().view->parent);
    }
}

TEST_F(SelectionTest, CopyPutsSelectedCopiesInFrontAndDeleteRemoves) {
    // Points 4 and 7 lie at x 5000 and 8000.
    PictureView* v = Row({4, 7});
    const auto before = Bytes(v);
    Run("_Copy");
    // Two copies are added at the front, in list order (12 items): the copy of x 5000 at 0, the
    // copy of x 8000 at 1. Only the copies stay selected.
    ASSERT_EQ(v->items.count, 12);
    EXPECT_EQ(PointsOf(At(v, 0)), (Points{{5000, 1000}}));
    EXPECT_EQ(PointsOf(At(v, 1)), (Points{{8000, 1000}}));
    EXPECT_EQ(Selected(v), (std::vector<int>{0, 1}));
    UndoRedo(v, before);
    // The copies are the selection: deleting them gives the first picture.
    const auto copied = Bytes(v);
    // Deleting the selection removes just the two copies, and the picture's bytes equal those
    // taken before the copy.
    Run("_DelSel");
    EXPECT_EQ(Bytes(v), before);
    UndoRedo(v, copied);
}

TEST_F(SelectionTest, SeparateSplitsItemsReachingOutsideTheMask) {
    PictureView* v = Row({2});
    // Every point is put on word 0x0001 and item 2 on 0x0003, so under mask 0x0001 only item 2 has
    // a bit outside the mask.
    for (Prim* p = v->items.head; p; p = p->next)
        p->levels = 0x0001;
    At(v, 2)->levels = 0x0003;
    v->levels.mask = 0x0001;
    const auto before = Bytes(v);
    Run("_Separ");
    // Item 2 keeps the mask bit 0x0001, and a copy with the same points is inserted right after it
    // at index 3 with the remaining bit 0x0002. Both are selected.
    ASSERT_EQ(v->items.count, 11);
    EXPECT_EQ(At(v, 2)->levels, 0x0001);
    EXPECT_EQ(At(v, 3)->levels, 0x0002);
    EXPECT_EQ(PointsOf(At(v, 3)), PointsOf(At(v, 2)));
    EXPECT_EQ(Selected(v), (std::vector<int>{2, 3}));
    UndoRedo(v, before);
}

TEST_F(SelectionTest, ItemCommandsTakeOnlyTheSelectionOfTheMask) {
    struct Row {
        const char* what;
        std::function<void(PictureView*)> run;
    };
    const Row rows[] = {
        {"a selected item off the mask is neither copied nor deleted",
         [](PictureView* v) {
             // The string (index 3) goes off mask 0x0002. The polyline (index 1) gets 0x0003,
             // which still meets the mask.
             At(v, 3)->levels = 0x0004;
             At(v, 1)->levels = 0x0003;
             Run("_Copy");
             // Four selected items are on the mask, so 5 + 4 = 9. The copies sit at indices 0 to
             // 3, the originals shift to 4 to 8, and the polyline's original is now at index 5.
             ASSERT_EQ(v->items.count, 9);
             EXPECT_EQ(At(v, 1)->levels, 0x0002); // a copy takes the mask
             EXPECT_EQ(PointsOf(At(v, 1)), PointsOf(At(v, 5)));
             // The four copies are selected, plus the string now at index 7, which was off the
             // mask and so neither copied nor deselected.
             EXPECT_EQ(Selected(v), (std::vector<int>{0, 1, 2, 3, 7}));
             // Deleting takes the four copies, which are the selected items on the mask. Five
             // items remain, and the off-mask string, back at index 3, is still selected.
             Run("_DelSel");
             EXPECT_EQ(v->items.count, 5);
             EXPECT_EQ(At(v, 3)->selected, 1);
         }},
        {"separating with nothing outside the mask changes nothing but is journaled",
         [](PictureView* v) {
             const auto before = Bytes(v);
             // Every item is on exactly the mask's bit, so nothing is split. A record is pushed
             // all the same.
             Run("_Separ");
             EXPECT_EQ(Bytes(v), before);
             EXPECT_EQ(Pics().current->undo_count, 1);
         }},
        {"only triangles give circles",
         [](PictureView* v) {
             // Neither selected polyline is a six-point closed triangle, so both circle commands
             // build nothing and push no record.
             Run("_VpCirc");
             Run("_OpCirc");
             EXPECT_EQ(v->items.count, 5);
             EXPECT_EQ(Pics().current->undo_count, 0);
         }},
        {"an attribute goes only to the kinds that have it",
         [](PictureView* v) {
             // Attribute 1 sets pattern. The polyline takes 2; the string keeps 0.
             EXPECT_EQ(SetSelectionAttr(1, 2), 1);
             EXPECT_EQ(At(v, 1)->pattern, 2);
             EXPECT_EQ(At(v, 3)->pattern, 0);
             // Attribute 5 is justification and reaches both text-bearing items, the string and
             // the text.
             EXPECT_EQ(SetSelectionAttr(5, 6), 1);
             EXPECT_EQ(static_cast<TextBearingPrim*>(At(v, 3))->justification, 6);
             EXPECT_EQ(static_cast<TextBearingPrim*>(At(v, 4))->justification, 6);
             // A group takes a colour in its exact fillings only.
             EXPECT_EQ(SetSelectionAttr(0, 6), 1);
             auto* g = static_cast<BlockPrim*>(At(v, 2));
             EXPECT_EQ(g->members.head->colour, 0);
             EXPECT_EQ(g->members.tail->colour, 6);
             EXPECT_EQ(At(v, 1)->colour, 6);
             EXPECT_EQ(Pics().current->undo_count, 3);
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // A quadrilateral, an open polyline, a group of a line and an exact
        // filling, a string and a text, all selected on level 2.
        PrimList list;
        AppendObject(list, Make(kCPLine, {{0, 0},
                                          {500, 0},
                                          {1000, 0},
                                          {1000, 500},
                                          {1000, 1000},
                                          {500, 1000},
                                          {0, 1000},
                                          {0, 500}}));
        AppendObject(
            list, Make(kPLine, {{0, 2000}, {500, 2000}, {1000, 2000}, {1000, 2500}, {1000, 3000}}));
        auto* g = static_cast<BlockPrim*>(PrimCreate(kBlock));
        AppendObject(g->members, Make(kLine, {{3000, 3000}, {4000, 3000}}));
        AppendObject(g->members, Make(kXFiller, {{3500, 3500}}));
        g->Refresh(nullptr, nullptr);
        AppendObject(list, g);
        auto* str = Make<StringPrim>(kString, {{1000, 5000}});
        str->text = "A";
        AppendObject(list, str);
        AppendObject(list, Make(kText, {{1000, 6000}}));
        for (Prim* p = list.head; p; p = p->next) {
            p->selected = 1;
            p->levels = 0x0002;
        }
        PictureView* v = OpenAt(list);
        v->levels.mask = 0x0002;
        row.run(v);
        WindowDestroy(v->parent);
    }
}

TEST_F(SelectionTest, ReorderingRules) {
    struct Case {
        Reorder rule;
        // Each IndexList holds a count first and then positions, so {2, 8, 9} means two items at 8
        // and 9 in a list of ten.
        IndexList old, moved;
    } cases[] = {
        {Reorder::kUpOne, {2, 8, 9}, {2, 8, 9}},   {Reorder::kUpOne, {2, 3, 9}, {2, 4, 9}},
        {Reorder::kUpOne, {2, 3, 4}, {2, 4, 5}},   {Reorder::kDownOne, {2, 0, 1}, {2, 0, 1}},
        {Reorder::kDownOne, {2, 0, 5}, {2, 0, 4}}, {Reorder::kTop, {2, 0, 5}, {2, 8, 9}},
        {Reorder::kBottom, {2, 6, 9}, {2, 0, 1}},
    };
    // A failure prints the rule as a number and the first listed position, which tells the cases
    // apart.
    for (const Case& c : cases)
        EXPECT_EQ(ReorderPositions(c.rule, c.old, 10), c.moved) << int(c.rule) << " " << c.old[1];
}

TEST_F(SelectionTest, ReorderingIsUndoneAndAMoveOfNothingIsJournaledToo) {
    // The selected point 3 lies at x 4000.
    PictureView* v = Row({3});
    const auto before = Bytes(v);
    // _SelUp takes the selection to the end (index 9), and _SelDown below takes it to the front
    // (index 0).
    Run("_SelUp");
    EXPECT_EQ(PointsOf(At(v, 9)), (Points{{4000, 1000}}));
    UndoRedo(v, before);
    Run("_Undo");
    Run("_SelDown");
    EXPECT_EQ(PointsOf(At(v, 0)), (Points{{4000, 1000}}));
    Run("_Undo");
    // After the last undo, the move down waits as one redo record.
    ASSERT_EQ(Pics().current->redo_count, 1);
    // The selection is at the end already: nothing moves, and the record
    // that moves nothing is pushed all the same.
    Run("_DSelAll");
    // Point 9 is already last, so moving it up one changes nothing. A record is still pushed,
    // which also drops the pending redo (redo_count 0). Undoing it leaves the bytes as they were.
    At(v, 9)->selected = 1;
    const int undo = Pics().current->undo_count;
    Run("_SelUp1");
    EXPECT_EQ(Pics().current->undo_count, undo + 1);
    EXPECT_EQ(Pics().current->redo_count, 0);
    EXPECT_EQ(Bytes(v), before);
    Run("_Undo");
    EXPECT_EQ(Bytes(v), before);
}

TEST_F(SelectionTest, CirclesOfTrianglesAndFillersOfPolylines) {
    PrimList list;
    // Vertices (1000, 1000), (1400, 1000), (1000, 1300) with their midpoints.
    AppendObject(
        list,
        Make(kCPLine,
             {{1000, 1000}, {1200, 1000}, {1400, 1000}, {1200, 1150}, {1000, 1300}, {1000, 1150}}));
    // Three vertices on one line: no circle.
    AppendObject(list, Make(kCPLine, {{0, 0}, {50, 0}, {100, 0}, {150, 0}, {200, 0}, {100, 0}}));
    PictureView* v = OpenAt(list);
    // Both closed polylines are selected: the real triangle and the flat one.
    v->items.head->selected = v->items.head->next->selected = 1;
    const auto before = Bytes(v);
    // For the right triangle with legs 400 and 300, the hypotenuse from (1400, 1000) to (1000,
    // 1300) is 500 long. The new ellipse holds its midpoint (1200, 1150) as centre and (1450,
    // 1150), one radius of 250 to the right. The flat triangle adds nothing, so the count is 3,
    // and the new item is not selected.
    Run("_OpCirc");
    ASSERT_EQ(v->items.count, 3);
    EXPECT_EQ(v->items.tail->type, kEllipse);
    EXPECT_EQ(PointsOf(v->items.tail), (Points{{1200, 1150}, {1450, 1150}}));
    EXPECT_EQ(v->items.tail->selected, 0);
    UndoRedo(v, before);
    Run("_Undo");
    // The inscribed circle: radius (400 + 300 - 500) / 2 = 100, centre (1100, 1100) in the right
    // angle's corner, and the second point one radius along x, (1200, 1100).
    Run("_VpCirc");
    ASSERT_EQ(v->items.count, 3);
    EXPECT_EQ(PointsOf(v->items.tail), (Points{{1100, 1100}, {1200, 1100}}));
    UndoRedo(v, before);
    Run("_Undo");
    // Only degenerate triangles selected: nothing is built, nothing journaled.
    v->items.head->selected = 0;
    const int undo = Pics().current->undo_count;
    Run("_OpCirc");
    Run("_VpCirc");
    EXPECT_EQ(v->items.count, 2);
    EXPECT_EQ(Pics().current->undo_count, undo);
    // A closed polyline gives a filler over it, and a filler a polyline.
    Run("_FillPL");
    ASSERT_EQ(v->items.count, 3);
    EXPECT_EQ(v->items.tail->type, kFiller);
    EXPECT_EQ(PointsOf(v->items.tail), PointsOf(At(v, 1)));
    UndoRedo(v, before);
    Run("_DSelAll");
    // Now only the filler is selected, and _FillPL goes the other way: a kCPLine with the filler's
    // points is appended, giving 4 items.
    v->items.tail->selected = 1;
    const auto with_filler = Bytes(v);
    Run("_FillPL");
    ASSERT_EQ(v->items.count, 4);
    EXPECT_EQ(v->items.tail->type, kCPLine);
    EXPECT_EQ(PointsOf(v->items.tail), PointsOf(At(v, 1)));
    UndoRedo(v, with_filler);
}

TEST_F(SelectionTest, AttributesOfTheSelectionAndOfFillingsInGroups) {
    PictureView* v = Mixed();
    Run("_SelAll");
    // Returns 1 when something changed. Every item that is not a group takes colour 4; the group
    // is left out of the check.
    EXPECT_EQ(SetSelectionAttr(0, 4), 1);
    for (Prim* p = v->items.head; p; p = p->next) {
        if (p->type != kBlock) {
            EXPECT_EQ(p->colour, 4);
        }
    }
    // A group changes only its exact fillings; it has none: no change.
    Run("_Undo");
    Run("_DSelAll");
    v->items.tail->selected = 1;
    // Undoing the colour change left one redo record.
    ASSERT_EQ(Pics().current->redo_count, 1);
    // The group's members are two lines and no exact filling, so the call returns 0. The redo
    // count staying at 1 shows no record was pushed.
    EXPECT_EQ(SetSelectionAttr(0, 9), 0);
    EXPECT_EQ(Pics().current->redo_count, 1);
    auto* g = static_cast<BlockPrim*>(v->items.tail);
    AppendObject(g->members, Make(kXFiller, {{6500, 6500}}));
    // With an exact filling added to the group, attribute 2 sets filling: the new member takes 5
    // and the first line keeps 0.
    EXPECT_EQ(SetSelectionAttr(2, 5), 1);
    EXPECT_EQ(g->members.tail->filling, 5);
    EXPECT_EQ(g->members.head->filling, 0);
}

TEST_F(SelectionTest, GroupingRemembersWhereTheItemsStood) {
    PrimList list;
    for (int i = 0; i < 5; ++i)
        AppendObject(list, Make(kPoint, {{std::int16_t(1000 * (i + 1)), 1000}}));
    PictureView* v = OpenAt(list);
    // Points at x 2000 and 4000 are grouped.
    At(v, 1)->selected = At(v, 3)->selected = 1;
    const auto before = Bytes(v);
    Run("_GBlock");
    // The two points leave the list and the group is appended at the end, selected, holding them
    // in list order.
    ASSERT_EQ(v->items.count, 4);
    auto* g = static_cast<BlockPrim*>(v->items.tail);
    ASSERT_EQ(g->type, kBlock);
    EXPECT_EQ(g->selected, 1);
    EXPECT_EQ(PointsOf(g->members.head), (Points{{2000, 1000}}));
    EXPECT_EQ(PointsOf(g->members.tail), (Points{{4000, 1000}}));
    UndoRedo(v, before);
    Run("_Undo");
    // After undo both points are back at indices 1 and 3 and still selected.
    EXPECT_EQ(Selected(v), (std::vector<int>{1, 3}));
    // One item is refused.
    At(v, 3)->selected = 0;
    Run("_GBlock");
    EXPECT_EQ(v->items.count, 5);
}

TEST_F(SelectionTest, UngroupingPutsMembersAtTheEndAndUndoRebuildsTheGroups) {
    PrimList list;
    AppendObject(list, Make(kPoint, {{500, 500}}));
    // Gives a point at (500, 500), a two-point group on 0x0003, a point at (1200, 500), a
    // three-point group on 0x0005 and a point at (1800, 500). Both groups are selected.
    for (int n : {2, 3}) {
        auto* g = static_cast<BlockPrim*>(PrimCreate(kBlock));
        for (int i = 0; i < n; ++i)
            AppendObject(g->members,
                         Make(kPoint, {{std::int16_t(1000 * n), std::int16_t(1000 * (i + 1))}}));
        g->Refresh(nullptr, nullptr);
        g->levels = std::uint16_t(n == 2 ? 0x0003 : 0x0005);
        g->selected = 1;
        AppendObject(list, g);
        AppendObject(list, Make(kPoint, {{std::int16_t(600 * n), 500}}));
    }
    PictureView* v = OpenAt(list);
    v->levels.mask = 0x0001;
    const auto before = Bytes(v);
    // Both group words meet mask 0x0001, so both are dissolved. Three points remain and 2 + 3
    // members go to the end, giving 8 items with indices 3 to 7 selected. Each member takes its
    // group's word, and index 5 is the second group's first member.
    Run("_DBlock");
    ASSERT_EQ(v->items.count, 8);
    EXPECT_EQ(Selected(v), (std::vector<int>{3, 4, 5, 6, 7}));
    EXPECT_EQ(At(v, 3)->levels, 0x0003);
    EXPECT_EQ(At(v, 7)->levels, 0x0005);
    EXPECT_EQ(PointsOf(At(v, 5)), (Points{{3000, 1000}}));
    UndoRedo(v, before);
}

TEST_F(SelectionTest, GroupingTakesTheSelectionOfTheMaskAndUngroupingOnlyGroups) {
    struct Row {
        const char* what;
        const char* command;
        int before, after;        // items
        // Members are named by the first x of their first control point divided by 1000, so (2000,
        // 1000) gives 2.
        std::vector<int> grouped; // the group's members by their first x / 1000
    };
    const Row rows[] = {
        {"an item selected off the mask stays out of the group", "_GBlock", 5, 3, {1, 2, 3}},
        {"only the selected group is dissolved", "_DBlock", 4, 5, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        PrimList list;
        for (int i = 1; i <= 3; ++i)
            AppendObject(list, Make(kPoint, {{std::int16_t(1000 * i), 1000}}));
        auto* g = static_cast<BlockPrim*>(PrimCreate(kBlock));
        AppendObject(g->members, Make(kPoint, {{4000, 2000}}));
        AppendObject(g->members, Make(kPoint, {{5000, 2000}}));
        g->Refresh(nullptr, nullptr);
        AppendObject(list, g);
        // Rows whose before count is 5 add a sixth point at x 6000 and later put it off the mask.
        if (row.before == 5)
            AppendObject(list, Make(kPoint, {{6000, 1000}}));
        PictureView* v = OpenAt(list);
        v->levels.mask = 0x0001;
        for (Prim* p = v->items.head; p; p = p->next) {
            p->levels = 0x0001;
            p->selected = 1;
        }
        // Comparing with a std::string compares the text, not pointers. The group at index 3 is
        // selected only in the ungrouping row.
        At(v, 3)->selected = row.command == std::string("_DBlock");
        if (row.before == 5)
            At(v, 4)->levels = 0x0002;
        const auto before = Bytes(v);
        // Grouping takes points 1 to 3; the unselected group and the off-mask point remain, plus
        // the new group, giving 3. Ungrouping dissolves the group into two members at the end,
        // giving 5, all selected, with (4000, 2000) at index 3.
        Run(row.command);
        EXPECT_EQ(v->items.count, row.after);
        if (!row.grouped.empty()) {
            auto* made = static_cast<BlockPrim*>(v->items.tail);
            ASSERT_EQ(made->type, kBlock);
            std::vector<int> xs;
            for (Prim* m = made->members.head; m; m = m->next)
                xs.push_back(m->head->x / 1000);
            EXPECT_EQ(xs, row.grouped);
        } else {
            EXPECT_EQ(PointsOf(At(v, 3)), (Points{{4000, 2000}}));
            EXPECT_EQ(Selected(v), (std::vector<int>{0, 1, 2, 3, 4}));
        }
        UndoRedo(v, before);
        WindowDestroy(v->parent);
    }
}

// Grouping and ungrouping step by step: level words, selected flags, the
// refusals, the places undo and redo give back, nested groups.
TEST_F(SelectionTest, GroupingRowsOneByOne) {
    // Counts tones at 330 Hz, the refusal tone here.
    auto refusals = [this] {
        int n = 0;
        for (const auto& t : display.tones())
            n += t.frequency_hz == 330;
        return n;
    };
    // Five points on levels 0x0006, I1 and I3 selected.
    auto five = [this](std::uint16_t mask) {
        PrimList list;
        for (int i = 0; i < 5; ++i) {
            AppendObject(list, Make(kPoint, {{std::int16_t(1000 * (i + 1)), 1000}}));
            // Every point sits on word 0x0006; points 1 and 3 (x 2000 and 4000) are selected.
            list.tail->levels = 0x0006;
        }
        PictureView* v = OpenAt(list);
        v->levels.mask = mask;
        At(v, 1)->selected = At(v, 3)->selected = 1;
        return v;
    };
    {
        SCOPED_TRACE("the group takes the mask as its level word; members keep theirs and their marks");
        PictureView* v = five(0x0002);
        Run("_GBlock");
        auto* g = static_cast<BlockPrim*>(v->items.tail);
        ASSERT_EQ(g->type, kBlock);
        // The new group's word is the view's mask at grouping, 0x0002. Members keep 0x0006 and
        // their selected flags.
        EXPECT_EQ(g->levels, 0x0002);
        for (Prim* m = g->members.head; m; m = m->next) {
            EXPECT_EQ(m->levels, 0x0006);
            EXPECT_EQ(m->selected, 1);
        }
        // Undone: both back at 1 and 3, selected; redone after a mask step
        // with the word it had.
        Run("_Undo");
        ASSERT_EQ(v->items.count, 5);
        EXPECT_EQ(Selected(v), (std::vector<int>{1, 3}));
        EXPECT_EQ(PointsOf(At(v, 3)), (Points{{4000, 1000}}));
        EXPECT_EQ(Pics().current->redo_count, 1);
        // The mask changes before redo, yet the rebuilt group gets 0x0002 again: the redo record
        // carries the word.
        v->levels.mask = 0x0004;
        Run("_Redo");
        EXPECT_EQ(v->items.tail->levels, 0x0002);
        Run("_Undo");
        EXPECT_EQ(Selected(v), (std::vector<int>{1, 3}));
        WindowDestroy(v->parent);
    }
    {
        SCOPED_TRACE("with every item shown the group's word is 0");
        PictureView* v = five(0);
        Run("_GBlock");
        // Mask 0 makes the group's word 0.
        EXPECT_EQ(v->items.tail->levels, 0);
        // Moved to the back, then undone twice: the first undo puts it back
        // at the end, the second dissolves it where the items stood.
        const auto grouped = Bytes(v);
        // Moving the group to the front is a second record. The first undo puts the group back at
        // the end, the second dissolves it into indices 1 and 3.
        Run("_SelDown");
        EXPECT_EQ(v->items.head->type, kBlock);
        Run("_Undo");
        EXPECT_EQ(Bytes(v), grouped);
        Run("_Undo");
        EXPECT_EQ(PointsOf(At(v, 1)), (Points{{2000, 1000}}));
        EXPECT_EQ(PointsOf(At(v, 3)), (Points{{4000, 1000}}));
        WindowDestroy(v->parent);
    }
    {
        SCOPED_TRACE("refused: one selected in the mask, or a fixed picture");
        PictureView* v = five(0x0002);
        // Point 3 goes to 0x0001, which misses mask 0x0002. Only one selected item is left on the
        // mask, so grouping is refused with one tone and no change.
        At(v, 3)->levels = 0x0001; // off the mask
        const auto before = Bytes(v);
        int beeps = refusals();
        Run("_GBlock");
        EXPECT_EQ(Bytes(v), before);
        EXPECT_EQ(refusals(), beeps + 1);
        At(v, 3)->levels = 0x0006;
        // After _FixWin grouping is refused again with a tone. Neither refusal pushed a record.
        Run("_FixWin");
        const auto fixed = Bytes(v);
        beeps = refusals();
        Run("_GBlock");
        EXPECT_EQ(Bytes(v), fixed);
        EXPECT_EQ(refusals(), beeps + 1);
        EXPECT_EQ(Pics().current->undo_count, 0);
        WindowDestroy(v->parent);
    }
    {
        SCOPED_TRACE("members take the group's word; an inner group stays one");
        PrimList list;
        auto* inner = static_cast<BlockPrim*>(PrimCreate(kBlock));
        AppendObject(inner->members, Make(kPoint, {{3000, 3000}}));
        AppendObject(inner->members, Make(kPoint, {{4000, 3000}}));
        inner->Refresh(nullptr, nullptr);
        auto* outer = static_cast<BlockPrim*>(PrimCreate(kBlock));
        AppendObject(outer->members, Make(kLine, {{1000, 1000}, {2000, 1000}}));
        // The line carries 0x0001 of its own, but after ungrouping both former members carry the
        // outer group's 0x0008, and the inner group stays one kBlock item.
        outer->members.tail->levels = 0x0001;
        AppendObject(outer->members, inner);
        outer->Refresh(nullptr, nullptr);
        outer->levels = 0x0008;
        outer->selected = 1;
        AppendObject(list, outer);
        PictureView* v = OpenAt(list);
        Run("_DBlock");
        ASSERT_EQ(v->items.count, 2);
        EXPECT_EQ(v->items.head->levels, 0x0008);
        EXPECT_EQ(v->items.tail->levels, 0x0008);
        EXPECT_EQ(v->items.tail->type, kBlock);
        EXPECT_EQ(Selected(v), (std::vector<int>{0, 1}));
        // Nothing selected is a group: no record, the picture unchanged.
        Run("_DSelAll");
        // Only the line is selected and it is no group, so _DBlock neither records anything nor
        // changes mod_count.
        At(v, 0)->selected = 1;
        const int records = Pics().current->undo_count;
        const int changes = v->mod_count;
        Run("_DBlock");
        EXPECT_EQ(Pics().current->undo_count, records);
        EXPECT_EQ(v->mod_count, changes);
        WindowDestroy(v->parent);
    }
}

TEST_F(SelectionTest, GroupedFillingsAreComputedFromTheirMembers) {
    PictureView* v = FilledSquare();
    Run("_SelAll");
    Run("_GBlock");
    auto* g = static_cast<BlockPrim*>(v->items.tail);
    auto* filling = static_cast<XFillerPrim*>(g->members.tail);
    // A filling grouped with its outline has its portions computed, so the count is above zero.
    EXPECT_GT(filling->portions.count, 0);
    Run("_DBlock");
    // Once ungrouped, the filling at the end of the list has no portions; the undo below rebuilds
    // the group and its portions are computed again.
    EXPECT_EQ(static_cast<XFillerPrim*>(v->items.tail)->portions.count, 0);
    Run("_Undo");
    g = static_cast<BlockPrim*>(v->items.tail);
    EXPECT_GT(static_cast<XFillerPrim*>(g->members.tail)->portions.count, 0);
}

// Grouping and ungrouping through their commands: the journal's counts, the
// refusals, nesting, fillings, the groups undo rebuilds and the level words
// they keep.
TEST_F(SelectionTest, GroupingAndUngroupingRows) {
    struct Case {
        const char* what;
        std::function<void()> run;
    };
    const Case cases[] = {
        {"grouping pushes one record and clears redo; undo and redo count back",
         [this] {
             // A redo record from an undone deletion.
             PictureView* v = Row({0});
             // Deleting and undoing leaves one redo record, which the grouping below must drop.
             Run("_DelSel");
             Run("_Undo");
             ASSERT_EQ(Pics().current->redo_count, 1);
             Run("_DSelAll");
             At(v, 1)->selected = At(v, 3)->selected = 1;
             const int changes = v->mod_count;
             // Ten points minus two plus the group gives 9 items. Grouping pushes exactly one
             // record, clears redo and bumps mod_count by one; undo and redo move these counts
             // back and forth.
             Run("_GBlock");
             EXPECT_EQ(v->items.count, 9);
             EXPECT_EQ(Pics().current->undo_count, 1);
             EXPECT_EQ(Pics().current->redo_count, 0);
             EXPECT_EQ(v->mod_count, changes + 1);
             Run("_Undo");
             EXPECT_EQ(Pics().current->undo_count, 0);
             EXPECT_EQ(Pics().current->redo_count, 1);
             EXPECT_EQ(v->mod_count, changes);
             Run("_Redo");
             EXPECT_EQ(Pics().current->undo_count, 1);
             EXPECT_EQ(Pics().current->redo_count, 0);
             EXPECT_EQ(v->items.tail->type, kBlock);
             WindowDestroy(v->parent);
         }},
        {"refused with nothing selected, ungrouping too, and ungrouping on a fixed picture",
         [this] {
             PictureView* v = PointAndGroup();
             const auto before = Bytes(v);
             // With nothing selected both commands refuse with one beep each and leave the bytes
             // unchanged.
             for (const char* c : {"_GBlock", "_DBlock"}) {
                 SCOPED_TRACE(c);
                 const int beeps = Beeps();
                 Run(c);
                 EXPECT_EQ(Beeps(), beeps + 1);
                 EXPECT_EQ(Bytes(v), before);
             }
             // The group is selected, but on a fixed picture _DBlock is still refused with a beep
             // and no record.
             v->items.tail->selected = 1;
             Run("_FixWin");
             const int beeps = Beeps();
             Run("_DBlock");
             EXPECT_EQ(Beeps(), beeps + 1);
             EXPECT_EQ(Bytes(v), before);
             EXPECT_EQ(Pics().current->undo_count, 0);
             WindowDestroy(v->parent);
         }},
        {"a selected group becomes one member of the new group, whole",
         [this] {
             PictureView* v = PointAndGroup();
             // Both the point and the existing group are selected. The result is one item whose
             // second member is the old group, still holding its two points.
             Run("_SelAll");
             Run("_GBlock");
             ASSERT_EQ(v->items.count, 1);
             auto* outer = static_cast<BlockPrim*>(v->items.head);
             ASSERT_EQ(outer->members.count, 2);
             ASSERT_EQ(outer->members.tail->type, kBlock);
             auto* inner = static_cast<BlockPrim*>(outer->members.tail);
             EXPECT_EQ(PointsOf(inner->members.head), (Points{{2000, 2000}}));
             EXPECT_EQ(PointsOf(inner->members.tail), (Points{{3000, 2000}}));
             WindowDestroy(v->parent);
         }},
        {"undoing a group gives its exact filling back empty",
         [this] {
             PictureView* v = FilledSquare();
             Run("_SelAll");
             Run("_GBlock");
             auto* g = static_cast<BlockPrim*>(v->items.tail);
             ASSERT_GT(static_cast<XFillerPrim*>(g->members.tail)->portions.count, 0);
             // Undoing a grouping puts the exact filling back in the list with no portions.
             Run("_Undo");
             ASSERT_EQ(v->items.tail->type, kXFiller);
             EXPECT_EQ(static_cast<XFillerPrim*>(v->items.tail)->portions.count, 0);
             WindowDestroy(v->parent);
         }},
        {"undone, redone and undone again, an ungrouping rebuilds the groups selected, handles as "
         "before",
         [this] {
             PrimList list;
             AppendObject(list, Make(kPoint, {{500, 500}}));
             // Gives a point, a group on 0x0001, a point, a group on 0x0002 and a point; the
             // groups at 1 and 3 are selected.
             AppendObject(list, GroupOf({{1000, 1000}, {2000, 1500}}, 0x0001));
             AppendObject(list, Make(kPoint, {{600, 500}}));
             AppendObject(list, GroupOf({{3000, 3000}, {4000, 3000}, {5000, 4000}}, 0x0002));
             AppendObject(list, Make(kPoint, {{700, 500}}));
             PictureView* v = OpenAt(list);
             At(v, 1)->selected = At(v, 3)->selected = 1;
             const auto before = Bytes(v);
             const auto first = PointsOf(At(v, 1)), second = PointsOf(At(v, 3));
             Run("_DBlock");
             // Three points plus 2 + 3 members gives 8.
             ASSERT_EQ(v->items.count, 8);
             const auto ungrouped = Bytes(v);
             // Two passes of undo then redo. Each undo must rebuild both groups at 1 and 3,
             // selected, with their former handles and words, and each redo must restore the
             // ungrouped picture byte for byte.
             for (int round = 0; round < 2; ++round) {
                 SCOPED_TRACE(round ? "after a redo" : "first undo");
                 Run("_Undo");
                 EXPECT_EQ(Bytes(v), before);
                 EXPECT_EQ(Selected(v), (std::vector<int>{1, 3}));
                 EXPECT_EQ(PointsOf(At(v, 1)), first);
                 EXPECT_EQ(PointsOf(At(v, 3)), second);
                 EXPECT_EQ(At(v, 1)->levels, 0x0001);
                 EXPECT_EQ(At(v, 3)->levels, 0x0002);
                 Run("_Redo");
                 EXPECT_EQ(Bytes(v), ungrouped);
             }
             WindowDestroy(v->parent);
         }},
        {"a group of one member at the end: ungrouped and rebuilt there",
         [this] {
             PrimList list;
             AppendObject(list, Make(kPoint, {{500, 500}}));
             // A one-member group on 0x0004 sits last. Ungrouping leaves a point with that word at
             // the end, and undo puts the group back there.
             AppendObject(list, GroupOf({{1000, 1000}}, 0x0004));
             PictureView* v = OpenAt(list);
             v->items.tail->selected = 1;
             const auto before = Bytes(v);
             Run("_DBlock");
             ASSERT_EQ(v->items.count, 2);
             EXPECT_EQ(v->items.tail->type, kPoint);
             EXPECT_EQ(v->items.tail->levels, 0x0004);
             Run("_Undo");
             EXPECT_EQ(Bytes(v), before);
             EXPECT_EQ(v->items.tail->type, kBlock);
             WindowDestroy(v->parent);
         }},
        {"an empty group read from a file: ungrouped and rebuilt with its level word",
         [this] {
             PrimList list;
             AppendObject(list, Make(kPoint, {{500, 500}}));
             // A group with no members and no Refresh. Ungrouping removes it (3 to 2), and undo
             // rebuilds it at index 1 with its word 0x0004, although there is no member to take a
             // word from.
             auto* empty = static_cast<BlockPrim*>(PrimCreate(kBlock));
             empty->levels = 0x0004;
             empty->selected = 1;
             AppendObject(list, empty);
             AppendObject(list, Make(kPoint, {{600, 500}}));
             PictureView* v = OpenAt(list);
             const auto before = Bytes(v);
             Run("_DBlock");
             EXPECT_EQ(v->items.count, 2);
             Run("_Undo");
             ASSERT_EQ(v->items.count, 3);
             EXPECT_EQ(At(v, 1)->type, kBlock);
             EXPECT_EQ(At(v, 1)->levels, 0x0004);
             EXPECT_EQ(Bytes(v), before);
             WindowDestroy(v->parent);
         }},
    };
    for (const Case& r : cases) {
        SCOPED_TRACE(r.what);
        r.run();
    }
}

// Five upright lines A..E on level 1 of mask 1, named by their x.
class GroupRowsTest : public SelectionTest {
protected:
    // Item i is an upright line at x = 1000 * (i + 1) from y 1000 to 3000, on word 0x0001 under
    // mask 0x0001, so Names reads them as A to E.
    PictureView* Five(std::initializer_list<int> selected) {
        PrimList list;
        for (int i = 0; i < 5; ++i) {
            AppendObject(list, Make(kLine, {{std::int16_t(1000 * (i + 1)), 1000},
                                            {std::int16_t(1000 * (i + 1)), 3000}}));
            list.tail->levels = 0x0001;
        }
        PictureView* v = OpenAt(list);
        v->levels.mask = 0x0001;
        for (int i : selected)
            At(v, i)->selected = 1;
        return v;
    }
    // A letter per item: A..E by the first x of a line, G for a group.
    static std::string Names(const PrimList& list) {
        std::string s;
        for (Prim* p = list.head; p; p = p->next)
            s += p->type == kBlock ? 'G' : char('A' + p->head->x / 1000 - 1);
        return s;
    }
    // Same as GroupOf but over ready-made prims. The word is assigned after Refresh.
    static BlockPrim* Group(std::initializer_list<Prim*> members, std::uint16_t levels) {
        auto* g = static_cast<BlockPrim*>(PrimCreate(kBlock));
        for (Prim* m : members)
            AppendObject(g->members, m);
        g->Refresh(nullptr, nullptr);
        g->levels = levels;
        return g;
    }
    static Prim* Line(int x) {
        return Make(kLine, {{std::int16_t(1000 * x), 1000}, {std::int16_t(1000 * x), 3000}});
    }
    // The square (0,0)-(100,100) of four lines and an exact filling at its
    // centre.
    static std::vector<Prim*> FilledBox() {
        // Four lines round the square 0..100 and an exact filling seeded at (50, 50) inside it.
        return {Make(kLine, {{0, 0}, {100, 0}}), Make(kLine, {{100, 0}, {100, 100}}),
                Make(kLine, {{100, 100}, {0, 100}}), Make(kLine, {{0, 100}, {0, 0}}),
                Make(kXFiller, {{50, 50}})};
    }
    // Flattens the filling's portions into y_from, y_to pairs. The square gives {1, 99}: the rows
    // strictly between its top and bottom edges.
    static std::vector<int> Rows(const XFillerPrim* f) {
        std::vector<int> rows;
        for (const FillingPortion* p = f->portions.head; p; p = p->next)
            rows.insert(rows.end(), {p->y_from, p->y_to});
        return rows;
    }
    int Refusals() {
        int n = 0;
        for (const auto& t : display.tones())
            n += t.frequency_hz == 330;
        return n;
    }
    PictureSlot& Slot() { return *Pics().current; }
};

TEST_F(GroupRowsTest, GroupingCopiesInListOrderAndRecordsThePlaces) {
    // The list order of selection flags does not matter: A, C and E are grouped in list order,
    // leaving B, D and the group.
    PictureView* v = Five({4, 0, 2});
    Run("_GBlock");
    EXPECT_EQ(Names(v->items), "BDG");
    auto* g = static_cast<BlockPrim*>(v->items.tail);
    EXPECT_EQ(Names(g->members), "ACE");
    EXPECT_EQ(g->levels, 0x0001);
    auto* undo = dynamic_cast<UndoGroup*>(Slot().undo_newest);
    ASSERT_TRUE(undo);
    // The undo record holds the count 3 and the places the members left, 0, 2 and 4.
    EXPECT_EQ(undo->positions, (IndexList{3, 0, 2, 4}));
    // Undone, the members themselves go back; the redo record keeps the
    // places and the group's word.
    std::vector<Prim*> members;
    for (Prim* m = g->members.head; m; m = m->next)
        members.push_back(m);
    Run("_Undo");
    EXPECT_EQ(Names(v->items), "ABCDE");
    // The same member objects, not new ones, return to places 0, 2 and 4.
    EXPECT_EQ(At(v, 0), members[0]);
    EXPECT_EQ(At(v, 2), members[1]);
    EXPECT_EQ(At(v, 4), members[2]);
    EXPECT_EQ(Slot().undo_count, 0);
    EXPECT_EQ(Slot().redo_count, 1);
    auto* redo = dynamic_cast<RedoGroup*>(Slot().redo_newest);
    ASSERT_TRUE(redo);
    EXPECT_EQ(redo->positions, (IndexList{3, 0, 2, 4}));
    EXPECT_EQ(redo->levels, 0x0001);
}

TEST_F(GroupRowsTest, GroupItemsKeepsWhatItsCopiesWere) {
    PictureView* v = Five({0});
    // The five lines are replaced by four, A to D, with A on 0x0003, colour 3, pattern 2 and
    // selected.
    ClearObjects(v->items); // four lines this time
    for (int i = 1; i <= 4; ++i)
        AppendObject(v->items, Line(i));
    Prim* a = At(v, 0);
    a->levels = 0x0003;
    a->colour = 3;
    a->pattern = 2;
    a->selected = 1;
    // Groups places 0 and 2 (A and C) with word 0x0010. The group is selected, although C was not,
    // and has nine handles. A keeps its selected flag, word, colour, pattern and points; C keeps
    // its unselected flag; the width is checked at 1.
    GroupItems(*v, IndexList{2, 0, 2}, 0x0010);
    EXPECT_EQ(Names(v->items), "BDG");
    auto* g = static_cast<BlockPrim*>(v->items.tail);
    ASSERT_EQ(g->type, kBlock);
    EXPECT_EQ(g->levels, 0x0010);
    EXPECT_EQ(g->selected, 1);
    int handles = 0;
    for (ControlPoint* c = g->head; c; c = c->next)
        ++handles;
    EXPECT_EQ(handles, 9);
    ASSERT_EQ(Names(g->members), "AC");
    Prim* copy = g->members.head;
    EXPECT_EQ(copy->selected, 1);
    EXPECT_EQ(g->members.tail->selected, 0);
    EXPECT_EQ(copy->levels, 0x0003);
    EXPECT_EQ(copy->colour, 3);
    EXPECT_EQ(copy->pattern, 2);
    EXPECT_EQ(copy->width, 1);
    EXPECT_EQ(PointsOf(copy), (Points{{1000, 1000}, {1000, 3000}}));
}

TEST_F(GroupRowsTest, TheFillingOfAGroupIsComputedWhenGroupedAndWhenRebuilt) {
    PrimList list;
    for (Prim* p : FilledBox()) {
        p->selected = 1;
        AppendObject(list, p);
    }
    PictureView* v = OpenAt(list);
    Run("_GBlock");
    auto filling = [&] {
        return static_cast<XFillerPrim*>(static_cast<BlockPrim*>(v->items.tail)->members.tail);
    };
    // After grouping, the box's filling has the single portion rows 1 to 99. Ungrouping empties it
    // and undo computes it again.
    EXPECT_EQ(Rows(filling()), (std::vector<int>{1, 99}));
    Run("_DBlock");
    EXPECT_EQ(static_cast<XFillerPrim*>(v->items.tail)->portions.count, 0);
    Run("_Undo");
    EXPECT_EQ(Rows(filling()), (std::vector<int>{1, 99}));
}

TEST_F(GroupRowsTest, WhatGroupingTakesAndWhenItIsRefused) {
    struct Row {
        const char* what;
        std::function<void(PictureView*)> set;
        std::function<void()> run;
        std::string names; // the list afterwards
        int records, refusals;
    };
    const Row rows[] = {
        {"only the selected items of the mask",
         [](PictureView* v) {
             // B is selected but off the mask; C is on 0x0003, which still meets mask 0x0001.
             // Grouping takes A, C and E only.
             At(v, 1)->levels = 0x0002;
             At(v, 1)->selected = 1;
             At(v, 2)->levels = 0x0003;
         },
         [] { Run("_GBlock"); }, "BDG", 1, 0},
        {"every kind, whatever the type filter",
         [](PictureView* v) {
             // A string in place of A, selected before the filter was set.
             Prim* a = v->items.head;
             // The string takes A's place at index 0 (IndexList{1, 0}), selected, at x 1000, so
             // Names still prints it as A. With the filter set to texts only, grouping still takes
             // all three selected items.
             UnlinkObject(v->items, a);
             delete a;
             auto* s = Make<StringPrim>(kString, {{1000, 1000}});
             s->text = "A";
             s->levels = 0x0001;
             s->selected = 1;
             PrimList one;
             AppendObject(one, s);
             InsertIndexed(v->items, IndexList{1, 0}, one);
             TypeFilter() = 0x10;
         },
         [] { Run("_GBlock"); }, "BDG", 1, 0},
        {"one selected item is refused",
         [](PictureView* v) { At(v, 2)->selected = At(v, 4)->selected = 0; },
         [] { Run("_GBlock"); }, "ABCDE", 0, 1},
        {"reached with one selected item, nothing is made",
         [](PictureView* v) { At(v, 2)->selected = At(v, 4)->selected = 0; },
         [] { GroupCommand(); }, "ABCDE", 0, 0},
        {"reached with none selected, nothing is made",
         [](PictureView* v) { At(v, 0)->selected = At(v, 2)->selected = At(v, 4)->selected = 0; },
         [] { GroupCommand(); }, "ABCDE", 0, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        PictureView* v = Five({0, 2, 4});
        r.set(v);
        const int beeps = Refusals();
        r.run();
        Settle();
        EXPECT_EQ(Names(v->items), r.names);
        EXPECT_EQ(Slot().undo_count, r.records);
        // mod_count should equal the number of records, 1 for a grouping and 0 otherwise.
        EXPECT_EQ(v->mod_count, r.records);
        EXPECT_EQ(Refusals() - beeps, r.refusals);
        // Filter, undo journal and window are reset so the next row starts from a fresh Five.
        TypeFilter() = 0;
        JournalClearUndo(Slot());
        WindowDestroy(v->parent);
    }
}

TEST_F(GroupRowsTest, RedoingAGroupTakesThePlacesNotTheSelection) {
    PictureView* v = Five({1, 3});
    Run("_GBlock");
    Run("_Undo");
    Run("_DSelAll");
    // Before redo, only D is selected. Redo regroups B and D by the recorded places, and each
    // keeps its current flag: B 0, D 1; the group is selected.
    At(v, 3)->selected = 1;
    Run("_Redo");
    EXPECT_EQ(Names(v->items), "ACEG");
    auto* g = static_cast<BlockPrim*>(v->items.tail);
    ASSERT_EQ(Names(g->members), "BD");
    EXPECT_EQ(g->members.head->selected, 0);
    EXPECT_EQ(g->members.tail->selected, 1);
    EXPECT_EQ(g->selected, 1);
    // The group's nine handles: first the centre, given as (2999, 1999) for the box 2000..4000 by
    // 1000..3000, then the four corners, then the side midpoints at x 2000 and 4000 and at y 1000
    // and 3000.
    EXPECT_EQ(PointsOf(g), (Points{{2999, 1999},
                                   {2000, 1000},
                                   {4000, 1000},
                                   {2000, 3000},
                                   {4000, 3000},
                                   {2000, 1999},
                                   {4000, 1999},
                                   {2999, 1000},
                                   {2999, 3000}}));
    EXPECT_EQ(Slot().undo_count, 1);
    EXPECT_EQ(Slot().redo_count, 0);
    EXPECT_EQ(v->mod_count, 1);
}

TEST_F(GroupRowsTest, AfterGroupingOnlyUngroupingIsAllowedAndTheLevelsAreCounted) {
    PictureView* v = Five({1, 3});
    v->levels.mask = 0;
    // Only B carries a bit, 0x0100. After MaskRecount the used word is exactly that bit.
    At(v, 1)->levels = 0x0100;
    for (int i : {0, 2, 3, 4})
        At(v, i)->levels = 0;
    MaskRecount(v->levels, v->items, 0);
    ASSERT_EQ(v->levels.used, 0x0100);
    Run("_GBlock");
    // With mask 0 the group's word is 0. B's bit now lives only inside the group, and the recount
    // afterwards leaves used at 0.
    EXPECT_EQ(v->items.tail->levels, 0);
    // Level 9 is now only inside the group.
    EXPECT_EQ(v->levels.used, 0);
    // The two enable flags are checked at 0 and 1 once grouping has run.
    EXPECT_EQ(Enabled().sel2, 0);
    EXPECT_EQ(Enabled().sel, 1);
}

TEST_F(GroupRowsTest, UngroupItemsMovesEachGroupsMembersToTheEnd) {
    struct Row {
        const char* what;
        IndexList positions;
        std::string names;
    };
    const Row rows[] = {
        {"both groups, the first one's members first", {2, 0, 2}, "CABDEF"},
        {"no positions: nothing", {0}, "GCG"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        PrimList list;
        AppendObject(list, Group({Line(1), Line(2)}, 0x0004));
        AppendObject(list, Line(3));
        list.tail->selected = 1;
        list.tail->levels = 0x0001;
        AppendObject(list, Group({Line(4), Line(5), Line(6)}, 0x0008));
        // A carries 0x0003 of its own and comes out with its group's 0x0004, like B; D to F take
        // 0x0008, and C keeps 0x0001. Every item ends selected.
        static_cast<BlockPrim*>(list.head)->members.head->levels = 0x0003;
        UngroupItems(list, r.positions);
        EXPECT_EQ(Names(list), r.names);
        if (r.positions.size() > 1) {
            int i = 0;
            for (Prim* p = list.head; p; p = p->next, ++i) {
                EXPECT_EQ(p->selected, 1) << i;
                EXPECT_EQ(p->levels, i == 0 ? 0x0001 : i < 3 ? 0x0004 : 0x0008) << i;
            }
        }
        ClearObjects(list);
    }
}

TEST_F(GroupRowsTest, UngroupingOneLevelLeavesAnInnerGroupsFillingComputed) {
    PrimList inner_members;
    auto* inner = static_cast<BlockPrim*>(PrimCreate(kBlock));
    for (Prim* p : FilledBox())
        AppendObject(inner->members, p);
    inner->Refresh(nullptr, nullptr);
    auto* filling = static_cast<XFillerPrim*>(inner->members.tail);
    // Refresh on the inner group computes its filling as rows 1 to 99.
    ASSERT_EQ(Rows(filling), (std::vector<int>{1, 99}));
    PrimList list;
    AppendObject(list, Group({inner, Line(7)}, 0x0002));
    // Dissolving only the outer group moves the inner one to the head with the outer word 0x0002,
    // selected, and its filling keeps rows 1 to 99.
    UngroupItems(list, IndexList{1, 0});
    ASSERT_EQ(list.count, 2);
    EXPECT_EQ(list.head, inner);
    EXPECT_EQ(inner->levels, 0x0002);
    EXPECT_EQ(inner->selected, 1);
    EXPECT_EQ(Rows(filling), (std::vector<int>{1, 99}));
    ClearObjects(list);
}

// G1(A, B), C, G2(D, E, F) and G3(G, H) on a level off the mask.
TEST_F(GroupRowsTest, UngroupingTheSelectedGroupsAndItsUndoAndRedo) {
    PrimList list;
    // G1 on 0x0005 and G2 on 0x0001 meet mask 0x0001; G3 on 0x0002 does not, so it stays whole
    // although selected. A carries 0x0003 of its own.
    AppendObject(list, Group({Line(1), Line(2)}, 0x0005));
    list.head->selected = 1;
    static_cast<BlockPrim*>(list.head)->members.head->levels = 0x0003;
    AppendObject(list, Line(3));
    list.tail->levels = 0x0001;
    list.tail->selected = 1;
    AppendObject(list, Group({Line(4), Line(5), Line(6)}, 0x0001));
    list.tail->selected = 1;
    AppendObject(list, Group({Line(7), Line(8)}, 0x0002));
    list.tail->selected = 1;
    PictureView* v = OpenAt(list);
    v->levels.mask = 0x0001;
    const auto before = Bytes(v);
    Run("_DBlock");
    // C and G3 stay; A, B then D, E, F go to the end. The record holds the places {2, 0, 2} and
    // the sizes 2 and 3. A now has G1's word, 0x0005.
    EXPECT_EQ(Names(v->items), "CGABDEF");
    auto* undo = dynamic_cast<UndoUngroup*>(Slot().undo_newest);
    ASSERT_TRUE(undo);
    EXPECT_EQ(undo->positions, (IndexList{2, 0, 2}));
    EXPECT_EQ(IndexList(undo->sizes.begin() + 1, undo->sizes.end()), (IndexList{2, 3}));
    EXPECT_EQ(Slot().undo_count, 1);
    EXPECT_EQ(v->mod_count, 1);
    EXPECT_EQ(At(v, 2)->levels, 0x0005);
    Run("_Undo");
    // Undo restores G, C, G, G and the first bytes. The groups and all their members are selected.
    EXPECT_EQ(Names(v->items), "GCGG");
    EXPECT_EQ(Bytes(v), before);
    EXPECT_EQ(Slot().undo_count, 0);
    EXPECT_EQ(Slot().redo_count, 1);
    EXPECT_EQ(v->mod_count, 0);
    auto* redo = dynamic_cast<RedoUngroup*>(Slot().redo_newest);
    ASSERT_TRUE(redo);
    EXPECT_EQ(redo->positions, (IndexList{2, 0, 2}));
    auto* first = static_cast<BlockPrim*>(At(v, 0));
    auto* second = static_cast<BlockPrim*>(At(v, 2));
    EXPECT_EQ(Names(first->members), "AB");
    EXPECT_EQ(Names(second->members), "DEF");
    // The rebuilt group takes its first member's word, which ungrouping had
    // set from the group.
    EXPECT_EQ(first->levels, 0x0005);
    EXPECT_EQ(first->members.head->levels, 0x0005);
    for (BlockPrim* g : {first, second}) {
        EXPECT_EQ(g->selected, 1);
        for (Prim* m = g->members.head; m; m = m->next)
            EXPECT_EQ(m->selected, 1);
    }
    Run("_Redo");
    EXPECT_EQ(Names(v->items), "CGABDEF");
    EXPECT_EQ(Slot().undo_count, 1);
    EXPECT_EQ(Slot().redo_count, 0);
    EXPECT_EQ(v->mod_count, 1);
}

TEST_F(GroupRowsTest, AGroupDeletedAfterwardsComesBackBeforeItsItems) {
    // B and D are grouped, and the group, still selected, is then deleted, leaving A, C and E.
    PictureView* v = Five({1, 3});
    const auto before = Bytes(v);
    Run("_GBlock");
    const auto grouped = Bytes(v);
    Run("_DelSel");
    EXPECT_EQ(Names(v->items), "ACE");
    // The first undo brings the group back; the second dissolves it to the five lines in their
    // first places.
    Run("_Undo");
    EXPECT_EQ(Bytes(v), grouped);
    Run("_Undo");
    EXPECT_EQ(Bytes(v), before);
}

} // namespace
} // namespace mostrel::editor::testing
