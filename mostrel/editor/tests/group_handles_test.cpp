// Groups made by their command and reshaped by their handles with the mouse;
// the selection moved only within the current mask, and a press let go where
// it was taken.
#include <vector>

#include "edit_fixture.h"
#include "editor/panels.h"
#include "host/event.h"

namespace mostrel::editor::testing {
namespace {

class GroupHandleTest : public EditTest {
protected:
    void SetUp() override {
        EditTest::SetUp();
        SetCopyRegime(0);
    }
    void TearDown() override {
        SetCopyRegime(0);
        EditTest::TearDown();
    }
    // Pressed, moved and let go through the window system, as a hand does.
    void HandDrag(PictureView* v, Point from, Point to) {
        const Point a = S(v, from), b = S(v, to);
        display.move(a.x, a.y);
        display.push({.type = host::EventType::MouseDown, .x = a.x, .y = a.y,
                      .button = host::kButtonLeft, .buttons = host::kButtonLeft});
        display.wait(30);
        display.push({.type = host::EventType::MouseMove, .x = b.x, .y = b.y, .button = 0,
                      .buttons = host::kButtonLeft});
        display.wait(30);
        display.push({.type = host::EventType::MouseUp, .x = b.x, .y = b.y,
                      .button = host::kButtonLeft, .buttons = 0});
        display.wait(30);
        for (int i = 0; i < 2000 && !display.script_done(); ++i)
            Settle();
        ASSERT_TRUE(display.script_done());
        Settle();
    }
    static std::vector<Point> Ends(const Prim* item) {
        std::vector<Point> ends;
        for (const ControlPoint* p = item->head; p; p = p->next)
            ends.push_back(p->pos());
        return ends;
    }
};

// The group's handles lie on the bounding box of what its members draw.
TEST_F(GroupHandleTest, GroupingPlacesTheHandlesOnTheMembersBox) {
    PrimList list;
    for (Prim* p : {Make(kLine, {{0, 0}, {10, 0}}), Make(kLine, {{0, 0}, {0, 20}})}) {
        p->selected = 1;
        AppendObject(list, p);
    }
    PictureView* v = OpenAt(list);
    Run("_GBlock");
    ASSERT_EQ(v->items.count, 1);
    ASSERT_EQ(v->items.head->type, kBlock);
    EXPECT_EQ(Ends(v->items.head),
              (std::vector<Point>{
                  {4, 9}, {0, 0}, {10, 0}, {0, 20}, {10, 20}, {0, 9}, {10, 9}, {4, 0}, {4, 20}}));
}

// Each handle of a selected group dragged with the mouse: the centre moves,
// the top right corner turns about the centre, the other left corners turn
// and scale, the bottom right corner scales, the middles stretch.
TEST_F(GroupHandleTest, EachHandleReshapesTheGroupByItsKind) {
    // The members' box is (2000,2000)-(4000,4000); its centre handle, half
    // the negative size off the corner, is (2999,2999).
    struct Row {
        const char* what;
        int handle;
        Point to;
        std::vector<Point> across, down; // the two members' ends afterwards
    } rows[] = {
        {"centre: a move", 0, {3500, 3200}, {{2501, 2201}, {4501, 2201}}, {{2501, 2201}, {2501, 4201}}},
        // U = (-999,-999), W = (-1999,1): k 100, s -100.
        {"top left: a turn with scaling", 1, {1000, 3000}, {{1001, 2999}, {3001, 999}},
         {{1001, 2999}, {3001, 4999}}},
        // U = (1001,-999), W = (1415,1): cosine and sine 70.
        {"top right: a turn", 2, {4414, 3000}, {{2999, 1601}, {4399, 3001}},
         {{2999, 1601}, {1599, 3001}}},
        // U = (-999,1001), W = (1,2001): k 100, s -99.
        {"bottom left: a turn with scaling", 3, {3000, 5000}, {{1011, 2990}, {3011, 1010}},
         {{1011, 2990}, {2991, 4990}}},
        // Twice as far from the centre, normalised to 202 percent.
        {"bottom right: a scale", 4, {5000, 5000}, {{982, 982}, {5022, 982}}, {{982, 982}, {982, 5022}}},
        // Half as far to the left: normalised to 49 percent across, kept along.
        {"middle left: a stretch", 5, {2500, 3000}, {{2510, 2000}, {3490, 2000}},
         {{2510, 2000}, {2510, 4000}}},
        {"middle top: a stretch", 7, {3000, 2500}, {{2000, 2510}, {4000, 2510}},
         {{2000, 2510}, {2000, 3490}}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        PrimList list;
        for (Prim* p : {Make(kLine, {{2000, 2000}, {4000, 2000}}),
                        Make(kLine, {{2000, 2000}, {2000, 4000}})}) {
            p->selected = 1;
            AppendObject(list, p);
        }
        PictureView* v = OpenAt(list);
        Run("_GBlock");
        auto* group = static_cast<BlockPrim*>(v->items.head);
        ASSERT_EQ(group->type, kBlock);
        const Point from = group->PointAt(r.handle)->pos();
        HandDrag(v, from, r.to);
        EXPECT_EQ(Ends(group->members.head), r.across);
        EXPECT_EQ(Ends(group->members.tail), r.down);
        EXPECT_EQ(Pics().current->undo_count, 2);
        WindowDestroy(v->parent);
    }
}

// Only the selected items of the current mask follow; one selected off the
// mask stays where it was.
TEST_F(GroupHandleTest, AMoveTakesOnlyTheSelectionOfTheMask) {
    PrimList list;
    Prim* shown = Make(kLine, {{1000, 1000}, {3000, 1000}});
    Prim* hidden = Make(kLine, {{1000, 2000}, {3000, 2000}});
    shown->levels = 0x0001;
    hidden->levels = 0x0002;
    for (Prim* p : {shown, hidden}) {
        p->selected = 1;
        AppendObject(list, p);
    }
    PictureView* v = OpenAt(list);
    v->levels.mask = 0x0001;
    Command("_MoveS");
    Drag(v, {5000, 5000}, {5500, 5300});
    Settle();
    EXPECT_EQ(Ends(shown), (std::vector<Point>{{1500, 1300}, {3500, 1300}}));
    EXPECT_EQ(Ends(hidden), (std::vector<Point>{{1000, 2000}, {3000, 2000}}));
    EXPECT_EQ(Pics().current->undo_count, 1);
}

// A press let go without a move gives no transformation: nothing changes and
// nothing is journaled, so the picture does not count as changed.
TEST_F(GroupHandleTest, APressLetGoWithoutAMoveChangesNothing) {
    PrimList list;
    Prim* line = Make(kLine, {{1000, 1000}, {3000, 1000}});
    line->selected = 1;
    AppendObject(list, line);
    PictureView* v = OpenAt(list);
    const auto before = Bytes(v);
    Command("_MoveS");
    Mouse(kEvMouseDown, S(v, {2000, 1000}));
    Mouse(kEvMouseUp, S(v, {2000, 1000}));
    Settle();
    EXPECT_EQ(Bytes(v), before);
    EXPECT_EQ(Pics().current->undo_count, 0);
    EXPECT_EQ(v->mod_count, 0);
}

} // namespace
} // namespace mostrel::editor::testing
