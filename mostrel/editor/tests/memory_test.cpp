// The editor when memory runs out, with the program's own allocator.
#include "edit_fixture.h"
#include "mostrel/heap.h"

namespace mostrel::editor::testing {
namespace {

class MemoryTest : public EditTest {
protected:
    void TearDown() override {
        HeapSetBudget(0);
        EditTest::TearDown();
    }
};

TEST_F(MemoryTest, UndoWithoutMemoryForTheWayBackStillUndoes) {
    PrimList list;
    for (int i = 0; i < 400; ++i)
        AppendObject(list,
                     Make(kLine, {{std::int16_t(10 * i), 1000}, {std::int16_t(10 * i), 2000}}));
    PictureView* v = OpenAt(list);
    Run("_SelAll");
    const auto before = Bytes(v);
    Run("_Copy");
    ASSERT_EQ(v->items.count, 800);
    // Room to repaint, but not for the copies of the 400 new lines that the
    // redo record would hold, and no other record to give back.
    HeapSetBudget(HeapLiveBytes() + 8192);
    Run("_Undo");
    HeapSetBudget(0);
    EXPECT_EQ(Bytes(v), before);
    EXPECT_EQ(Pics().current->undo_count, 0);
    EXPECT_EQ(Pics().current->redo_count, 0);
    // Not even the record itself fits: the step is still taken.
    Run("_SelAll");
    Run("_Copy");
    ASSERT_EQ(Pics().current->undo_count, 1);
    ++RepaintHold();
    HeapSetBudget(HeapLiveBytes());
    EXPECT_EQ(ErrorProtect([] { JournalUndo(*Pics().current); }), 0);
    HeapSetBudget(0);
    --RepaintHold();
    EXPECT_EQ(Bytes(v), before);
    EXPECT_EQ(Pics().current->undo_count, 0);
    EXPECT_EQ(Pics().current->redo_count, 0);
}

} // namespace
} // namespace mostrel::editor::testing
