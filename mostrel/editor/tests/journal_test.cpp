// The undo journal: undo and redo of a change, commands that change nothing,
// and the allocator dropping the oldest redo records first.
#include <functional>
#include <memory>
#include <string>

#include "editor/commands.h"
#include "editor/create.h"
#include "editor/journal.h"
#include "editor/main_loop.h"
#include "editor_fixture.h"
#include "mostrel/heap.h"
#include "view_fixture.h"

namespace mostrel::editor::testing {
namespace {

class JournalTest : public ViewTest {
protected:
    // The journal's reclaim hook is installed after the base setup and removed before the base
    // teardown, so it is in place whenever a test calls HeapReclaim and gone before the pictures
    // are torn down.
    void SetUp() override {
        ViewTest::SetUp();
        JournalReclaimInstall();
    }
    void TearDown() override {
        JournalReclaimRemove();
        ViewTest::TearDown();
    }
    // Two lines on level 1, the first selected.
    PictureView* Picture() {
        // Two horizontal lines at y 0 and y 100 on level 1 with colour 1, only the first selected.
        // Open makes a window for them and its slot becomes Pics().current, which the tests read
        // right after calling this.
        PrimList list;
        for (int i = 0; i < 2; ++i) {
            Prim* p = Make(kLine, {{0, std::int16_t(100 * i)}, {1000, std::int16_t(100 * i)}});
            p->levels = 0x0001;
            p->colour = 1;
            p->selected = i == 0;
            AppendObject(list, p);
        }
        PictureView* v = Open({20, 20, 300, 200}, list);
        v->levels.mask = 0x0001;
        return v;
    }
    // A recoloured selection, journaled.
    static void Recolour(PictureView& v, int colour, PictureSlot* slot = nullptr) {
        // The record is pushed before the colours change, so it holds the selected items as they
        // were and undo can bring colour 1 back. Without a slot, the current picture's slot is
        // used.
        JournalPush(slot ? *slot : *Pics().current, ItemsUndoOfSelection(v, kFlagColour));
        for (Prim* p = v.items.head; p; p = p->next)
            if (p->selected)
                p->colour = std::int8_t(colour);
    }
};

TEST_F(JournalTest, ColourChangeIsUndoneAndRedone) {
    PictureView* v = Picture();
    PictureSlot& slot = *Pics().current;
    // The push steps the modification counter from 0 to 1, undo steps it back to 0 and moves the
    // record to the redo list, and redo steps it to 1 again.
    Recolour(*v, 5);
    EXPECT_EQ(v->mod_count, 1);
    JournalUndo(slot);
    EXPECT_EQ(v->items.head->colour, 1);
    EXPECT_EQ(v->items.head->selected, 1);
    EXPECT_EQ(v->items.count, 2);
    EXPECT_EQ(v->mod_count, 0);
    EXPECT_EQ(slot.redo_count, 1);
    JournalRedo(slot);
    EXPECT_EQ(v->items.head->colour, 5);
    EXPECT_EQ(v->items.head->next->colour, 1);
    EXPECT_EQ(slot.undo_count, 1);
    EXPECT_EQ(slot.redo_count, 0);
    EXPECT_EQ(v->mod_count, 1);
    // Undone past the save: changed; a new change then can never count as saved.
    v->mod_count = 0;
    JournalUndo(slot);
    EXPECT_EQ(std::int16_t(v->mod_count), -1);
    Recolour(*v, 6);
    EXPECT_EQ(v->mod_count, 0x8000);
    JournalUndo(slot);
    EXPECT_EQ(v->mod_count, 0x8000);
}

TEST_F(JournalTest, LevelCommandThatChangesNothingKeepsTheRedoHistory) {
    PictureView* v = Picture();
    PictureSlot& slot = *Pics().current;
    Recolour(*v, 5);
    JournalUndo(slot);
    const std::uint16_t mod = v->mod_count;
    // The selection already lies on exactly the current mask.
    ApplyLevels(LevelOp::kSet, v->levels.mask, false);
    EXPECT_EQ(slot.undo_count, 0);
    EXPECT_EQ(slot.redo_count, 1);
    EXPECT_EQ(v->mod_count, mod);
    // A real change is journaled once and ends the redo history.
    ApplyLevels(LevelOp::kOr, 0x0006, false);
    EXPECT_EQ(v->items.head->levels, 0x0007);
    EXPECT_EQ(v->items.head->next->levels, 0x0001);
    EXPECT_EQ(slot.undo_count, 1);
    EXPECT_EQ(slot.redo_count, 0);
    JournalUndo(slot);
    EXPECT_EQ(v->items.head->levels, 0x0001);
}

// A push sets the redo history aside rather than freeing it. Dropping the pushed record brings
// back both redo records with the same oldest one, and returns the counter to -1. Two redos then
// reach colour 6 and count 1, the saved state.
TEST_F(JournalTest, DroppedRecordLeavesListsAndCounterAsBefore) {
    PictureView* v = Picture();
    PictureSlot& slot = *Pics().current;
    Recolour(*v, 5);
    Recolour(*v, 6);
    v->mod_count = 1; // saved after the first change
    JournalUndo(slot);
    JournalUndo(slot);
    ASSERT_EQ(std::int16_t(v->mod_count), -1);
    UndoRecord* const oldest = slot.redo_oldest;
    // Passing -1 takes every selected item whatever its kind.
    JournalPush(slot, ItemsUndoOfSelection(*v, -1));
    EXPECT_EQ(slot.redo_count, 0);
    JournalDropNewest(slot);
    EXPECT_EQ(slot.undo_count, 0);
    EXPECT_EQ(slot.redo_count, 2);
    EXPECT_EQ(slot.redo_oldest, oldest);
    EXPECT_EQ(std::int16_t(v->mod_count), -1);
    JournalRedo(slot);
    JournalRedo(slot);
    EXPECT_EQ(v->items.head->colour, 6);
    EXPECT_EQ(v->mod_count, 1);
}

// The first picture holds 3 redo records and the second 5. One reclaim call returns 1 and drops
// only the oldest redo record of the second, leaving 4, with the next older one as oldest.
TEST_F(JournalTest, ReclaimDropsTheOldestRedoOfThePictureWithMost) {
    PictureView* first = Picture();
    PictureSlot& s0 = *Pics().current;
    PictureView* second = Picture();
    PictureSlot& s1 = *Pics().current;
    ASSERT_NE(&s0, &s1);
    auto redo = [](PictureSlot& s, PictureView& v, int n) {
        for (int i = 0; i < n; ++i)
            Recolour(v, 2 + i, &s);
        for (int i = 0; i < n; ++i)
            JournalUndo(s);
    };
    redo(s0, *first, 3);
    redo(s1, *second, 5);
    UndoRecord* oldest = s1.redo_oldest;
    UndoRecord* after = oldest->newer;
    ASSERT_EQ(HeapReclaim(), 1);
    EXPECT_EQ(s0.redo_count, 3);
    EXPECT_EQ(s1.redo_count, 4);
    EXPECT_EQ(s1.redo_oldest, after);
    // A command's set-aside redo history is redo history to the allocator too.
    Recolour(*second, 9, &s1);
    ASSERT_EQ(s1.redo_count, 0);
    ASSERT_EQ(HeapReclaim(), 1);
    EXPECT_EQ(s0.redo_count, 3);
    EXPECT_EQ(s1.undo_count, 1);
    JournalDropNewest(s1);
    EXPECT_EQ(s1.redo_count, 3);
    // Closing a picture empties its journal.
    WindowDestroy(second->parent);
    EXPECT_EQ(s1.redo_count, 0);
    EXPECT_EQ(s1.redo_oldest, nullptr);
}

// With no redo history anywhere, reclaim drops the oldest undo record of the picture holding most,
// 4 against 2, and leaves the counter alone.
TEST_F(JournalTest, WithoutRedoTheReclaimDropsTheOldestUndoOfThePictureWithMost) {
    PictureView* first = Picture();
    PictureSlot& s0 = *Pics().current;
    PictureView* second = Picture();
    PictureSlot& s1 = *Pics().current;
    for (int i = 0; i < 2; ++i)
        Recolour(*first, 2 + i, &s0);
    for (int i = 0; i < 4; ++i)
        Recolour(*second, 2 + i, &s1);
    UndoRecord* const after = s1.undo_oldest->newer;
    const std::uint16_t mod = second->mod_count;
    ASSERT_EQ(HeapReclaim(), 1);
    EXPECT_EQ(s0.undo_count, 2);
    EXPECT_EQ(s1.undo_count, 3);
    EXPECT_EQ(s1.undo_oldest, after);
    EXPECT_EQ(second->mod_count, mod);
    // What is left still undoes.
    for (int i = 0; i < 3; ++i)
        JournalUndo(s1);
    EXPECT_EQ(second->items.head->colour, 2);
}

// Points named by letters: A at x = 100, B at 200, and so on.
class JournalRecordTest : public JournalTest {
protected:
    // Each letter is a point at x = 100 times its place in the alphabet, on level 1. Mask 0 puts
    // every level in view. Order turns each item's first x back into its letter, so tests move
    // points only in y.
    PictureView* Letters(const char* names) {
        PrimList list;
        for (const char* c = names; *c; ++c)
            AppendObject(list, Letter(*c));
        PictureView* v = Open({20, 20, 300, 200}, list);
        v->levels.mask = 0;
        return v;
    }
    static Prim* Letter(char c) {
        Prim* p = Make(kPoint, {{std::int16_t(100 * (c - 'A' + 1)), 0}});
        p->levels = 0x0001;
        return p;
    }
    // The first item selected and deleted, its deletion journaled.
    static void DeleteFirst(PictureView& v, PictureSlot& slot) {
        v.items.head->selected = 1;
        JournalPush(slot, ItemsUndoOfDeletion(v));
        Prim* a = v.items.head;
        UnlinkObject(v.items, a);
        delete a;
    }
    static std::string Order(const PrimList& list) {
        std::string s;
        for (const Prim* p = list.head; p; p = p->next)
            s += char('A' + p->head->x / 100 - 1);
        return s;
    }
};

TEST_F(JournalRecordTest, RecordsAndJournalSteps) {
    struct Row {
        const char* what;
        std::function<void(PictureView&, PictureSlot&)> run;
    };
    const Row rows[] = {
        {"a record of an item not in the picture changes nothing",
         [](PictureView& v, PictureSlot& slot) {
             // A record built from an item outside the picture changes nothing when undone or
             // redone.
             std::unique_ptr<Prim> stray(Letter('Z'));
             JournalPush(slot, ItemsUndoOfItem(v, *stray));
             JournalUndo(slot);
             JournalRedo(slot);
             EXPECT_EQ(Order(v.items), "ABCD");
         }},
        {"counting up from 0x7FFF reaches 0x8000, which undo leaves alone",
         [](PictureView& v, PictureSlot& slot) {
             v.mod_count = 0x7FFF;
             JournalPush(slot, ItemsUndoOfFront(0));
             EXPECT_EQ(v.mod_count, 0x8000);
             JournalUndo(slot);
             EXPECT_EQ(v.mod_count, 0x8000);
         }},
        {"a reverted record leaves no redo and the counter as before",
         [](PictureView& v, PictureSlot& slot) {
             // Reverting applies the newest record and drops it without keeping an inverse, so no
             // redo record is left and the counter steps back to 0.
             DeleteFirst(v, slot);
             JournalRevertNewest(slot);
             EXPECT_EQ(Order(v.items), "ABCD");
             EXPECT_EQ(slot.undo_count, 0);
             EXPECT_EQ(slot.redo_count, 0);
             EXPECT_EQ(v.mod_count, 0);
         }},
        {"dropping the oldest undo record keeps the counter",
         [](PictureView& v, PictureSlot& slot) {
             // Three pushes leave the counter at 3. Dropping the oldest record discards history
             // only, so the counter stays and the second record becomes the oldest.
             for (int i = 0; i < 3; ++i)
                 JournalPush(slot, ItemsUndoOfFront(0));
             UndoRecord* second = slot.undo_oldest->newer;
             JournalDropOldestUndo(slot);
             EXPECT_EQ(slot.undo_count, 2);
             EXPECT_EQ(slot.undo_oldest, second);
             EXPECT_EQ(v.mod_count, 3);
             JournalClearUndo(slot);
             EXPECT_EQ(slot.undo_count, 0);
             EXPECT_EQ(slot.undo_newest, nullptr);
         }},
        {"an items record deletes at its second list and inserts its copies at the first",
         [](PictureView& v, PictureSlot&) {
             // Apply deletes at b first, taking Q at position 1, and then inserts the saved items
             // at a: X at 0 and Y at 2, giving XPYR. The inverse reads the items at the record's
             // positions, so it is built before Apply. It swaps a and b, and its saved copy of Q
             // lets it restore PQR.
             ClearObjects(v.items);
             for (char c : std::string("PQR"))
                 AppendObject(v.items, Letter(c));
             ItemsUndo rec;
             rec.a = {2, 0, 2};
             rec.b = {1, 1};
             AppendObject(rec.saved, Letter('X'));
             AppendObject(rec.saved, Letter('Y'));
             std::unique_ptr<UndoRecord> back(rec.Inverse(v));
             rec.Apply(v);
             EXPECT_EQ(Order(v.items), "XPYR");
             EXPECT_EQ(rec.saved.count, 0);
             ASSERT_NE(back, nullptr);
             auto* inverse = static_cast<ItemsUndo*>(back.get());
             EXPECT_EQ(inverse->a, (IndexList{1, 1}));
             EXPECT_EQ(inverse->b, (IndexList{2, 0, 2}));
             back->Apply(v);
             EXPECT_EQ(Order(v.items), "PQR");
         }},
        {"an order record moves the items and its inverse moves them back",
         [](PictureView& v, PictureSlot&) {
             // The inverse of an order record swaps its from and to positions, so it moves A from
             // 3 back to 0.
             OrderUndo rec({1, 0}, {1, 3});
             std::unique_ptr<UndoRecord> back(rec.Inverse(v));
             rec.Apply(v);
             EXPECT_EQ(Order(v.items), "BCDA");
             back->Apply(v);
             EXPECT_EQ(Order(v.items), "ABCD");
         }},
        {"undoing new items in front removes them",
         [](PictureView& v, PictureSlot& slot) {
             // Each InsertFront puts its item at the head, so Y comes before X. The front record
             // for 2 items removes positions 0 and 1 on undo, and redo brings back YX.
             InsertFront(v, Letter('X'));
             InsertFront(v, Letter('Y'));
             JournalPush(slot, ItemsUndoOfFront(2));
             JournalUndo(slot);
             EXPECT_EQ(Order(v.items), "ABCD");
             JournalRedo(slot);
             EXPECT_EQ(Order(v.items), "YXABCD");
         }},
        {"a dropped record leaves a picture changed for good as it was",
         [](PictureView& v, PictureSlot& slot) {
             v.mod_count = 0x8000;
             JournalPush(slot, ItemsUndoOfFront(0));
             JournalDropNewest(slot);
             EXPECT_EQ(v.mod_count, 0x8000);
         }},
        {"an order record of several positions counts removal before and insertion after",
         [](PictureView& v, PictureSlot& slot) {
             // A is taken from 0 and E from 4, leaving BCD. They are then put at 1 and 2, giving
             // BAECD. The record pushed undoes this by taking positions 1 and 2 back to 0 and 4.
             AppendObject(v.items, Letter('E'));
             ASSERT_TRUE(MoveIndexed(v.items, {2, 0, 4}, {2, 1, 2}));
             EXPECT_EQ(Order(v.items), "BAECD");
             JournalPush(slot, new OrderUndo({2, 1, 2}, {2, 0, 4}));
             JournalUndo(slot);
             EXPECT_EQ(Order(v.items), "ABCDE");
             JournalRedo(slot);
             EXPECT_EQ(Order(v.items), "BAECD");
         }},
        {"positions past the end or out of order change nothing",
         [](PictureView& v, PictureSlot&) {
             // Each list is refused: {1, 4} lies past the last position 3, {2, 2, 1} is out of
             // order, {2, 1, 1} repeats a position, and {3, 0, 1} announces three positions but
             // holds two. Used as order-record sources, order-record targets or item deletions,
             // none of them changes the list.
             const IndexList bad[] = {{1, 4}, {2, 2, 1}, {2, 1, 1}, {3, 0, 1}};
             for (const IndexList& list : bad) {
                 OrderUndo order(list, {1, 0});
                 order.Apply(v);
                 OrderUndo back({1, 0}, list);
                 back.Apply(v);
                 ItemsUndo items;
                 items.b = list;
                 items.Apply(v);
                 EXPECT_EQ(Order(v.items), "ABCD");
             }
             // One saved item: one position, at most at the end.
             for (const IndexList& list : {IndexList{1, 5}, IndexList{2, 0, 1}, IndexList{0}}) {
                 ItemsUndo insert;
                 insert.a = list;
                 AppendObject(insert.saved, Letter('X'));
                 insert.Apply(v);
                 EXPECT_EQ(Order(v.items), "ABCD");
             }
         }},
        {"a selection record takes the selected items of the mask whose type has the flags",
         [](PictureView& v, PictureSlot&) {
             // The string item at x 500 reads as E. A and E are selected on level 1, while C is
             // selected but moved to level 2, outside mask 1. With the width flag only A is taken,
             // so the string kind is left out. With -1, A and E are taken.
             auto* s = Make<StringPrim>(kString, {{500, 0}});
             s->levels = 0x0001;
             AppendObject(v.items, s);
             v.items.tail->selected = 1;
             v.items.head->selected = 1;
             v.items.head->next->next->selected = 1;
             v.items.head->next->next->levels = 0x0002;
             v.levels.mask = 0x0001;
             std::unique_ptr<ItemsUndo> width(ItemsUndoOfSelection(v, kFlagWidth));
             EXPECT_EQ(width->a, (IndexList{1, 0}));
             EXPECT_EQ(width->b, width->a);
             EXPECT_EQ(width->saved.count, 1);
             std::unique_ptr<ItemsUndo> every(ItemsUndoOfSelection(v, -1));
             EXPECT_EQ(every->a, (IndexList{2, 0, 4}));
             EXPECT_EQ(every->saved.count, 2);
         }},
        {"dropping the only record leaves both ends empty, and the journal goes on",
         [](PictureView& v, PictureSlot& slot) {
             // Dropping the only record clears both ends of the undo list, and later pushes, undos
             // and redo drops still work on the emptied lists.
             JournalPush(slot, ItemsUndoOfFront(0));
             JournalDropOldestUndo(slot);
             EXPECT_EQ(slot.undo_oldest, nullptr);
             EXPECT_EQ(slot.undo_newest, nullptr);
             DeleteFirst(v, slot);
             JournalUndo(slot);
             EXPECT_EQ(Order(v.items), "ABCD");
             JournalDropOldestRedo(slot);
             EXPECT_EQ(slot.redo_oldest, nullptr);
             EXPECT_EQ(slot.redo_newest, nullptr);
             EXPECT_EQ(slot.undo_count + slot.redo_count, 0);
         }},
        {"a finished operation keeps its change and drops its record",
         [](PictureView& v, PictureSlot& slot) {
             // Finish always drops the newest record. With a nonzero argument it keeps the change:
             // X stays, and the counter returns from 2 to 1. With 0 it first applies the record,
             // so X is removed.
             JournalPush(slot, ItemsUndoOfFront(0));
             InsertFront(v, Letter('X'));
             JournalPush(slot, ItemsUndoOfFront(1));
             JournalFinish(slot, 1);
             EXPECT_EQ(Order(v.items), "XABCD");
             EXPECT_EQ(slot.undo_count, 1);
             EXPECT_EQ(slot.redo_count, 0);
             EXPECT_EQ(v.mod_count, 1);
             JournalPush(slot, ItemsUndoOfFront(1));
             JournalFinish(slot, 0);
             EXPECT_EQ(Order(v.items), "ABCD");
             EXPECT_EQ(slot.undo_count, 1);
             EXPECT_EQ(v.mod_count, 1);
         }},
        {"no fixed limit on the records; clearing the redo list empties it",
         [](PictureView& v, PictureSlot& slot) {
             // All 200 records are kept; the count is limited only by memory, which the reclaim
             // can free.
             for (int i = 0; i < 200; ++i)
                 JournalPush(slot, ItemsUndoOfFront(0));
             EXPECT_EQ(slot.undo_count, 200);
             for (int i = 0; i < 3; ++i)
                 JournalUndo(slot);
             EXPECT_EQ(slot.redo_count, 3);
             JournalClearRedo(slot);
             EXPECT_EQ(slot.redo_count, 0);
             EXPECT_EQ(slot.redo_newest, nullptr);
             EXPECT_EQ(Order(v.items), "ABCD");
         }},
    };
    // Every row gets a fresh ABCD picture, whose window is destroyed afterwards with its journal.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        PictureView* v = Letters("ABCD");
        row.run(*v, *Pics().current);
        WindowDestroy(v->parent);
    }
}

TEST_F(JournalRecordTest, RecordContentsAndCounterSteps) {
    struct Row {
        const char* what;
        std::function<void(PictureView&, PictureSlot&)> run;
    };
    const Row rows[] = {
        {"an items record deletes before it inserts, and moves its own saved items in",
         [](PictureView& v, PictureSlot&) {
             // Deleting at b takes A and C. The saved X and Y are then linked in themselves, not
             // copied, at 0 and 2, giving XBYD, and the record's saved list is left empty.
             ItemsUndo rec;
             rec.a = {2, 0, 2};
             rec.b = {2, 0, 2};
             Prim* x = Letter('X');
             Prim* y = Letter('Y');
             AppendObject(rec.saved, x);
             AppendObject(rec.saved, y);
             rec.Apply(v);
             EXPECT_EQ(Order(v.items), "XBYD");
             EXPECT_EQ(v.items.head, x);
             EXPECT_EQ(v.items.head->next->next, y);
             EXPECT_EQ(rec.saved.head, nullptr);
             EXPECT_EQ(rec.saved.tail, nullptr);
             EXPECT_EQ(rec.saved.count, 0);
         }},
        {"the inverse copies the items at the record's own positions, as they are now",
         [](PictureView& v, PictureSlot&) {
             // The record of one item copies B at B's own position for both lists. The inverse
             // copies B as it is when built, with y 50 and no longer selected, as a new object,
             // and leaves the picture's list untouched.
             Prim* b = v.items.head->next;
             b->selected = 1;
             std::unique_ptr<ItemsUndo> rec(ItemsUndoOfItem(v, *b));
             EXPECT_EQ(rec->a, (IndexList{1, 1}));
             EXPECT_EQ(rec->b, (IndexList{1, 1}));
             ASSERT_EQ(rec->saved.count, 1);
             b->head->y = 50;
             b->selected = 0;
             std::unique_ptr<UndoRecord> back(rec->Inverse(v));
             auto* inverse = static_cast<ItemsUndo*>(back.get());
             ASSERT_NE(inverse, nullptr);
             EXPECT_EQ(inverse->a, (IndexList{1, 1}));
             EXPECT_EQ(inverse->b, (IndexList{1, 1}));
             ASSERT_EQ(inverse->saved.count, 1);
             EXPECT_NE(inverse->saved.head, b);
             EXPECT_EQ(inverse->saved.head->head->x, 200);
             EXPECT_EQ(inverse->saved.head->head->y, 50);
             EXPECT_EQ(inverse->saved.head->selected, 0);
             EXPECT_EQ(Order(v.items), "ABCD");
             EXPECT_EQ(v.items.head->next, b);
         }},
        {"the inverse of a deletion copies nothing and deletes at the reinserted positions",
         [](PictureView& v, PictureSlot&) {
             // In ABCDEFG the selected items are C at 2 and F at 5. The deletion record saves them
             // to reinsert at 2 and 5, and its inverse only deletes at those positions, so it
             // needs no copies.
             for (char c : std::string("EFG"))
                 AppendObject(v.items, Letter(c));
             v.items.head->next->next->selected = 1;
             v.items.tail->prev->selected = 1;
             std::unique_ptr<ItemsUndo> rec(ItemsUndoOfDeletion(v));
             EXPECT_EQ(rec->a, (IndexList{2, 2, 5}));
             EXPECT_TRUE(rec->b.empty());
             EXPECT_EQ(rec->saved.count, 2);
             std::unique_ptr<UndoRecord> back(rec->Inverse(v));
             auto* inverse = static_cast<ItemsUndo*>(back.get());
             ASSERT_NE(inverse, nullptr);
             EXPECT_TRUE(inverse->a.empty());
             EXPECT_EQ(inverse->b, (IndexList{2, 2, 5}));
             EXPECT_EQ(inverse->saved.count, 0);
         }},
        {"the inverse of new items in front keeps copies of them with their selected flags",
         [](PictureView& v, PictureSlot&) {
             // The inverse of a front record copies the items now at the front, in list order YX,
             // with their selected flags.
             InsertFront(v, Letter('X'));
             InsertFront(v, Letter('Y'));
             v.items.head->selected = 1;
             std::unique_ptr<ItemsUndo> rec(ItemsUndoOfFront(2));
             EXPECT_EQ(rec->b, (IndexList{2, 0, 1}));
             std::unique_ptr<UndoRecord> back(rec->Inverse(v));
             auto* inverse = static_cast<ItemsUndo*>(back.get());
             ASSERT_NE(inverse, nullptr);
             EXPECT_EQ(inverse->a, (IndexList{2, 0, 1}));
             EXPECT_TRUE(inverse->b.empty());
             EXPECT_EQ(Order(inverse->saved), "YX");
             EXPECT_EQ(inverse->saved.head->selected, 1);
             EXPECT_EQ(inverse->saved.tail->selected, 0);
         }},
        {"records of new items in front take positions from 0, none for none",
         [](PictureView&, PictureSlot&) {
             // A front record for n items lists positions 0 to n-1 for deletion and saves nothing.
             // For n = 0 that is the empty list {0}.
             std::unique_ptr<ItemsUndo> three(ItemsUndoOfFront(3));
             EXPECT_EQ(three->b, (IndexList{3, 0, 1, 2}));
             EXPECT_TRUE(three->a.empty());
             EXPECT_EQ(three->saved.count, 0);
             std::unique_ptr<ItemsUndo> none(ItemsUndoOfFront(0));
             EXPECT_EQ(none->b, (IndexList{0}));
         }},
        {"items appended at the end are removed by undo and come back by redo",
         [](PictureView& v, PictureSlot& slot) {
             AppendObject(v.items, Letter('E'));
             AppendObject(v.items, Letter('F'));
             // A record that only deletes at b removes the appended E and F on undo. Redo can
             // bring them back because undo builds the inverse, with copies of the items at b,
             // before deleting them.
             auto* rec = new ItemsUndo();
             rec->b = {2, 4, 5};
             JournalPush(slot, rec);
             JournalUndo(slot);
             EXPECT_EQ(Order(v.items), "ABCD");
             JournalRedo(slot);
             EXPECT_EQ(Order(v.items), "ABCDEF");
         }},
        {"an order record puts the taken items back in their order",
         [](PictureView& v, PictureSlot&) {
             AppendObject(v.items, Letter('E'));
             // A and C are taken from ABCDE, leaving BDE, and put at 2 and 3, giving BDACE.
             OrderUndo rec({2, 0, 2}, {2, 2, 3});
             rec.Apply(v);
             EXPECT_EQ(Order(v.items), "BDACE");
         }},
        {"a separation record holds the selection before and the positions after the split",
         [](PictureView& v, PictureSlot& slot) {
             // B is selected on levels 1 and 2, and C is selected on level 1. The record's a holds
             // the selection before the split, {1, 2}. b holds it after, {1, 2, 3}: B keeps 1, its
             // copy takes 2, and C moves to 3. The saved copy of B keeps levels 0x0003.
             v.levels.mask = 0x0001;
             Prim* b = v.items.head->next;
             b->levels = 0x0003;
             b->selected = 1;
             b->next->selected = 1;
             ItemsUndo* rec = ItemsUndoOfSeparation(v);
             EXPECT_EQ(rec->a, (IndexList{2, 1, 2}));
             EXPECT_EQ(rec->b, (IndexList{3, 1, 2, 3}));
             ASSERT_EQ(rec->saved.count, 2);
             EXPECT_EQ(rec->saved.head->levels, 0x0003);
             JournalPush(slot, rec);
             // The split as the command makes it.
             b->levels = 0x0001;
             Prim* copy = Letter('B');
             copy->levels = 0x0002;
             copy->next = b->next;
             copy->prev = b;
             b->next->prev = copy;
             b->next = copy;
             ++v.items.count;
             JournalUndo(slot);
             EXPECT_EQ(Order(v.items), "ABCD");
             EXPECT_EQ(v.items.head->next->levels, 0x0003);
         }},
        {"the undo list is linked both ways from oldest to newest",
         [](PictureView&, PictureSlot& slot) {
             UndoRecord* r[3];
             for (auto*& each : r) {
                 each = ItemsUndoOfFront(0);
                 JournalPush(slot, each);
             }
             EXPECT_EQ(slot.undo_oldest, r[0]);
             EXPECT_EQ(slot.undo_newest, r[2]);
             EXPECT_EQ(r[0]->newer, r[1]);
             EXPECT_EQ(r[1]->newer, r[2]);
             EXPECT_EQ(r[2]->newer, nullptr);
             EXPECT_EQ(r[2]->older, r[1]);
             EXPECT_EQ(r[1]->older, r[0]);
             EXPECT_EQ(r[0]->older, nullptr);
         }},
        {"redo takes the newest redo record and leaves the older ones",
         [](PictureView& v, PictureSlot& slot) {
             // After two deletions and two undos, the newest redo record is the deletion of A,
             // which was undone last. Redo applies it and leaves the older record, the deletion of
             // B, as oldest.
             DeleteFirst(v, slot);
             DeleteFirst(v, slot);
             JournalUndo(slot);
             JournalUndo(slot);
             UndoRecord* const oldest = slot.redo_oldest;
             JournalRedo(slot);
             EXPECT_EQ(Order(v.items), "BCD");
             EXPECT_EQ(slot.redo_count, 1);
             EXPECT_EQ(slot.redo_oldest, oldest);
             EXPECT_EQ(slot.undo_count, 1);
             EXPECT_EQ(v.mod_count, 1);
         }},
        {"undo and redo recount the levels",
         [](PictureView& v, PictureSlot& slot) {
             // In this mode the used mask tracks which levels hold items. The recount after the
             // hand-made deletion sets the baseline, and undo and redo each recount again on their
             // own.
             v.levels.mode = kNonEmptyLevels;
             v.items.head->levels = 0x0008;
             DeleteFirst(v, slot);
             MaskRecount(v.levels, v.items, 0);
             ASSERT_EQ(v.levels.used & 0x0008, 0);
             JournalUndo(slot);
             EXPECT_EQ(v.levels.used & 0x0008, 0x0008);
             JournalRedo(slot);
             EXPECT_EQ(v.levels.used & 0x0008, 0);
         }},
        {"with empty lists undo, redo, drop and revert change nothing, not even the refresh",
         [](PictureView& v, PictureSlot& slot) {
             // With both lists empty, none of these four steps asks for a refresh or touches the
             // counter.
             v.mod_count = 3;
             for (auto step : {JournalUndo, JournalRedo, JournalDropNewest, JournalRevertNewest}) {
                 Loop().refresh = 0;
                 step(slot);
                 EXPECT_EQ(Loop().refresh, 0);
                 EXPECT_EQ(v.mod_count, 3);
                 EXPECT_EQ(slot.undo_count + slot.redo_count, 0);
                 EXPECT_EQ(Order(v.items), "ABCD");
             }
         }},
        {"dropping the oldest asks for a refresh even with nothing to drop",
         [](PictureView&, PictureSlot& slot) {
             // Unlike the steps above, dropping the oldest record asks for a refresh even when
             // there is nothing to drop.
             for (auto step : {JournalDropOldestUndo, JournalDropOldestRedo}) {
                 Loop().refresh = 0;
                 step(slot);
                 EXPECT_EQ(Loop().refresh, 1);
             }
         }},
        {"dropping the newest keeps its change and the older record",
         [](PictureView& v, PictureSlot& slot) {
             // Trace: two pushes make the counter 2, and two deletions make it 4 with CD left.
             // Undo brings B back with the counter at 3. The next push sets that redo record
             // aside, and Finish with 7 keeps the change, drops the record and brings the redo
             // record back, with the counter at 3 again. Dropping the newest record, A's deletion,
             // then leaves the counter at 2 and the items as BCD.
             JournalPush(slot, ItemsUndoOfFront(0));
             JournalPush(slot, ItemsUndoOfFront(0));
             UndoRecord* const older = slot.undo_oldest;
             DeleteFirst(v, slot);
             DeleteFirst(v, slot);
             ASSERT_EQ(v.mod_count, 4);
             JournalUndo(slot);
             JournalPush(slot, ItemsUndoOfFront(0));
             Loop().refresh = 0;
             JournalFinish(slot, 7);
             EXPECT_EQ(Loop().refresh, 1);
             EXPECT_EQ(Order(v.items), "BCD");
             EXPECT_EQ(slot.undo_count, 3);
             EXPECT_EQ(slot.redo_count, 1);
             EXPECT_EQ(v.mod_count, 3);
             JournalDropNewest(slot);
             EXPECT_EQ(slot.undo_count, 2);
             EXPECT_EQ(slot.undo_newest->older, older);
             EXPECT_EQ(v.mod_count, 2);
             EXPECT_EQ(Order(v.items), "BCD");
         }},
        {"a cancelled move of one item puts it back without a redo record",
         [](PictureView& v, PictureSlot& slot) {
             // Finish with 0 applies the record of B: B's point and level come back, and the used
             // mask is recounted, so level 4 no longer counts as used. The earlier redo record
             // survives, and the counter returns to 0.
             v.levels.mode = kNonEmptyLevels;
             DeleteFirst(v, slot);
             JournalUndo(slot);
             ASSERT_EQ(slot.redo_count, 1);
             Prim* b = v.items.head->next;
             JournalPush(slot, ItemsUndoOfItem(v, *b));
             b->head->y = 70;
             b->levels = 0x0004;
             JournalFinish(slot, 0);
             EXPECT_EQ(v.items.head->next->head->y, 0);
             EXPECT_EQ(v.items.head->next->levels, 0x0001);
             EXPECT_EQ(v.levels.used & 0x0004, 0);
             EXPECT_EQ(Order(v.items), "ABCD");
             EXPECT_EQ(slot.undo_count, 0);
             EXPECT_EQ(slot.redo_count, 1);
             EXPECT_EQ(v.mod_count, 0);
         }},
        {"after dropping the oldest redo record only the newest comes back",
         [](PictureView& v, PictureSlot& slot) {
             // Dropping the oldest redo record discards the deletion of B. Redo then brings back
             // only the deletion of A, and a second redo finds nothing and changes nothing.
             DeleteFirst(v, slot);
             DeleteFirst(v, slot);
             JournalUndo(slot);
             JournalUndo(slot);
             JournalDropOldestRedo(slot);
             EXPECT_EQ(slot.redo_count, 1);
             EXPECT_EQ(v.mod_count, 0);
             JournalRedo(slot);
             EXPECT_EQ(Order(v.items), "BCD");
             JournalRedo(slot);
             EXPECT_EQ(Order(v.items), "BCD");
             EXPECT_EQ(slot.undo_count, 1);
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        PictureView* v = Letters("ABCD");
        row.run(*v, *Pics().current);
        WindowDestroy(v->parent);
    }
}

// The counter rules: a push adds 1, an undo subtracts 1 and a redo adds 1. 0x8000 never moves. A
// push from a negative count, whose saved state lies in the redo history being set aside, goes to
// 0x8000, and so does any step up from 0x7FFF. Undo from 0x8001 also reaches 0x8000 and stays
// there.
TEST_F(JournalRecordTest, ModificationCounterSteps) {
    enum Step { kPush, kUndo, kRedo };
    struct Row {
        Step step;
        std::uint16_t before, after;
    };
    const Row rows[] = {
        {kPush, 0, 1},           {kPush, 5, 6},           {kPush, 0xFFFF, 0x8000},
        {kPush, 0x8000, 0x8000}, {kPush, 0x7FFF, 0x8000}, {kUndo, 0, 0xFFFF},
        {kUndo, 0x8000, 0x8000}, {kUndo, 0x8001, 0x8000}, {kRedo, 0xFFFF, 0},
        {kRedo, 0x8000, 0x8000}, {kRedo, 0x7FFF, 0x8000},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << row.step << " from " << row.before);
        PictureView* v = Letters("AB");
        PictureSlot& slot = *Pics().current;
        // Two pushes and one undo leave one record on each list, so undo and redo both have work.
        // The counter is then forced to the row's starting value.
        JournalPush(slot, ItemsUndoOfFront(0));
        JournalPush(slot, ItemsUndoOfFront(0));
        JournalUndo(slot);
        v->mod_count = row.before;
        if (row.step == kPush)
            JournalPush(slot, ItemsUndoOfFront(0));
        else if (row.step == kUndo)
            JournalUndo(slot);
        else
            JournalRedo(slot);
        EXPECT_EQ(v->mod_count, row.after);
        v->mod_count = 0;
        WindowDestroy(v->parent);
    }
}

} // namespace
} // namespace mostrel::editor::testing
