// What a command brings up to date as it ends: the levels a picture uses, as
// the mask steps see them after an entry and after its undo (the
// non-empty-levels mode visits exactly the used ones), and the command states
// after a selection.
#include "case_fixture.h"

namespace mostrel::editor::testing {
namespace {

class RecountCaseTest : public CaseTest {
public:
    // A picture of one point on the levels given, the mask on mask.
    PictureView* PictureOn(std::uint16_t levels, std::uint16_t mask) {
        PrimList list;
        Prim* p = Make(kPoint, {{1000, 1000}});
        p->levels = levels;
        AppendObject(list, p);
        PictureView* v = OpenAt(list);
        Do("_NEmLev");
        v->levels.mask = mask;
        return v;
    }
    static void EnterPoint(PictureView* v, Point at) {
        RequestRefresh();
        Settle();
        Key(KeyOf("_NPoint"));
        Mouse(kEvMouseMove, S(v, at));
        Mouse(kEvMouseDown, S(v, at));
        Mouse(kEvMouseUp, S(v, at));
        Settle();
    }
};

// Level 1 used; a point entered on level 4 makes level 4 used too.
TEST_F(RecountCaseTest, AnEntryCountsItsLevelAsUsed) {
    PictureView* v = PictureOn(0x0001, 0x0008);
    EnterPoint(v, {3000, 3000});
    ASSERT_EQ(v->items.count, 2);
    EXPECT_EQ(v->items.head->levels, 0x0008);
    EXPECT_EQ(v->levels.used, 0x0009);
    Do("_NxtMask"); // from 4 past the unused ones round to 1
    EXPECT_EQ(v->levels.mask, 0x0001);
    Do("_NxtMask");
    EXPECT_EQ(v->levels.mask, 0x0008);
}

// Level 2 used; a point entered on level 5 and undone leaves level 5 unused
// again: the steps never stop there.
TEST_F(RecountCaseTest, AnUndoneEntryLeavesItsLevelUnused) {
    PictureView* v = PictureOn(0x0002, 0x0010);
    EnterPoint(v, {3000, 3000});
    ASSERT_EQ(v->levels.used, 0x0012);
    Do("_Undo");
    ASSERT_EQ(v->items.count, 1);
    EXPECT_EQ(v->levels.used, 0x0002);
    for (int k = 0; k < 2; ++k) {
        Do("_NxtMask");
        EXPECT_EQ(v->levels.mask, 0x0002) << k;
    }
}

// Nothing selected, deleting is refused; once everything is selected by its
// key, the delete key works with no other refresh in between.
TEST_F(RecountCaseTest, SelectingEnablesTheCommandsOnTheSelection) {
    PrimList list;
    AppendObject(list, Make(kLine, {{1000, 1000}, {5000, 1000}}));
    PictureView* v = OpenAt(list);
    v->levels.mask = 0;
    RequestRefresh();
    Settle();
    const int beeps = Beeps();
    Key(KeyOf("_DelSel"));
    Settle();
    EXPECT_EQ(v->items.count, 1);
    EXPECT_EQ(Beeps(), beeps + 1);
    Key(KeyOf("_SelAll"));
    Settle();
    Key(KeyOf("_DelSel"));
    Settle();
    EXPECT_EQ(v->items.count, 0);
    EXPECT_EQ(Beeps(), beeps + 1);
}

} // namespace
} // namespace mostrel::editor::testing
