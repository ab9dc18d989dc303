/*
 * Exercises the heap allocator through its public calls: allocation and release, live counts and
 * bytes, the budget, reclaim through a ReclaimProvider, resize, and the leak map with its dump
 * file. FakeEditor acts as the provider. Its journal records are themselves heap blocks, so each
 * record it drops returns bytes to the budget and adds a line to its log. The fixture registers
 * one FakeEditor before each test. After each test it resets the budget to 0, which the tests
 * treat as no limit, and unregisters the provider. Several tests install their own provider and
 * put the fixture's one back before they end.
 */
#include "mostrel/heap.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "mostrel/error_context.h"
#include "test_files.h"

namespace mostrel {
namespace {

// Picture slots whose journal records are real blocks of the allocator.
class FakeEditor : public ReclaimProvider {
public:
    // Frees any records and transfer buffer still held when the fake goes away. transfer may be
    // null here; the null case further down expects HeapDelete to take that as nothing to release,
    // without counting a bad release.
    ~FakeEditor() override {
        for (auto& slot : slots)
            for (auto* list : {&slot.undo, &slot.redo})
                for (void* p : *list)
                    HeapDelete(p);
        HeapDelete(transfer);
    }
    // Appends undo records, then redo records, of size bytes each to one slot. Each record is a
    // live heap block, so this raises HeapLiveCount and HeapLiveBytes before any test sets a
    // budget from them.
    void AddRecords(int slot, int undo, int redo, std::uint16_t size) {
        for (int i = 0; i < undo; ++i)
            slots[slot].undo.push_back(HeapNew(size));
        for (int i = 0; i < redo; ++i)
            slots[slot].redo.push_back(HeapNew(size));
    }
    std::int16_t UndoCount(int s) const override { return std::int16_t(slots[s].undo.size()); }
    std::int16_t RedoCount(int s) const override { return std::int16_t(slots[s].redo.size()); }
    // Both drop calls remove the front record, which is the oldest one AddRecords pushed. Each
    // logs "redo s" or "undo s", so tests can compare the order the allocator reclaims in.
    void JournalDropOldestRedo(int s) override { Drop(slots[s].redo, "redo", s); }
    void JournalDropOldestUndo(int s) override { Drop(slots[s].undo, "undo", s); }
    // Returns 1 only when a transfer buffer was held and has now been freed, so a second call
    // gives 0 and logs nothing.
    int BackgroundRasterFree() override {
        if (transfer == nullptr)
            return 0;
        HeapDelete(transfer);
        transfer = nullptr;
        log.push_back("background");
        return 1;
    }

    struct Slot {
        std::vector<void*> undo, redo;
    };
    std::array<Slot, kPictureSlotCount> slots;
    void* transfer = nullptr;
    std::vector<std::string> log;

private:
    // Assumes the list is not empty; the allocator is expected to drop only from a slot whose
    // count it read as above 0.
    void Drop(std::vector<void*>& list, const char* what, int s) {
        HeapDelete(list.front());
        list.erase(list.begin());
        log.push_back(std::string(what) + " " + std::to_string(s));
    }
};

class HeapTest : public ::testing::Test {
protected:
    // Every test starts with the fixture's editor as provider, so allocations under pressure can
    // take its records.
    void SetUp() override { HeapSetReclaimProvider(&editor); }
    // Budget 0 lifts the limit. Clearing the provider keeps the allocator from calling into an
    // editor that is about to be destroyed.
    void TearDown() override {
        HeapSetBudget(0);
        HeapSetReclaimProvider(nullptr);
    }
    FakeEditor editor;
};

// Zero-size requests give null from both the 16-bit and the long form, and leave the live count
// and the leak map's highest mark unchanged.
TEST_F(HeapTest, SizeZeroGivesNullAndCountsNothing) {
    std::uint16_t count = HeapLiveCount();
    long last = HeapMapLast();
    EXPECT_EQ(HeapNew(0), nullptr);
    EXPECT_EQ(HeapNewLong(0), nullptr);
    EXPECT_EQ(HeapLiveCount(), count);
    EXPECT_EQ(HeapMapLast(), last);
}

TEST_F(HeapTest, ExhaustionFreesRedoThenUndoThenTransferBufferThenRaisesOne) {
    // Slot 0 gets one undo record, slot 1 three redo, slot 2 two undo and three redo, all of 100
    // bytes, plus a 100-byte transfer buffer.
    editor.AddRecords(0, 1, 0, 100);
    editor.AddRecords(1, 0, 3, 100);
    editor.AddRecords(2, 2, 3, 100);
    editor.transfer = HeapNew(100);
    // Room for nothing more: every record freed gives 100 bytes.
    HeapSetBudget(HeapLiveBytes());
    // 550 bytes need six records, since five give only 500. All six come from redo, alternating
    // slots 1 and 2: the larger redo count wins, and slot 1 wins each tie at 3, 2 and 1.
    void* p = HeapNew(550);
    EXPECT_EQ(editor.log, (std::vector<std::string>{"redo 1", "redo 2", "redo 1", "redo 2",
                                                    "redo 1", "redo 2"}));
    HeapDelete(p);

    editor.log.clear();
    HeapSetBudget(HeapLiveBytes());
    // With no redo left, reclaim takes undo 2 (two records), then slot 0 over slot 2 at one each,
    // then slot 2, then the transfer buffer. That frees only 400 bytes, so the request raises
    // kErrorMemory, which ErrorProtect returns.
    int code = ErrorProtect([] { HeapNew(1000); });
    EXPECT_EQ(code, kErrorMemory);
    EXPECT_EQ(editor.log, (std::vector<std::string>{"undo 2", "undo 0", "undo 2", "background"}));
}

TEST_F(HeapTest, ReclaimTakesTheLowestSlotAmongEqualCounts) {
    editor.AddRecords(1, 0, 3, 8);
    editor.AddRecords(2, 0, 3, 8);
    // Slots 1 and 2 both hold three redo records, so slot 1 is taken. With no provider,
    // HeapReclaim finds nothing and returns 0.
    EXPECT_EQ(HeapReclaim(), 1);
    EXPECT_EQ(editor.log, std::vector<std::string>{"redo 1"});
    HeapSetReclaimProvider(nullptr);
    EXPECT_EQ(HeapReclaim(), 0);
}

TEST_F(HeapTest, DoubleReleaseFreesOnceAndIsReported) {
    std::uint16_t count = HeapLiveCount();
    std::uint32_t bad = HeapBadReleaseCount();
    void* p = HeapNew(16);
    // The first release succeeds. The second, and one on a stack address, return false, and each
    // adds one to HeapBadReleaseCount.
    EXPECT_TRUE(HeapDelete(p));
    EXPECT_FALSE(HeapDelete(p));
    int local = 0;
    EXPECT_FALSE(HeapDelete(&local));
    EXPECT_EQ(HeapLiveCount(), count);
    EXPECT_EQ(HeapBadReleaseCount(), bad + 2);
}

// Enough blocks to make the live map grow several times, released in an order
// unlike the allocation's: every live block is still known (released once),
// every released one is refused, and the counts and bytes come back.
TEST_F(HeapTest, ManyBlocksReleasedInAnyOrderAreEachKnownUntilReleased) {
    const std::uint16_t count = HeapLiveCount();
    const std::size_t bytes = HeapLiveBytes();
    const std::uint32_t bad = HeapBadReleaseCount();
    std::vector<void*> blocks;
    // Sizes cycle through 1 to 40 bytes over 20000 blocks.
    for (int i = 0; i < 20000; ++i)
        blocks.push_back(HeapNew(std::uint16_t(1 + i % 40)));
    // Every third, from the end, then the rest from the front, each twice.
    std::vector<void*> order;
    // Indices divisible by three run from 19998 down to 0, then all other indices follow in rising
    // order.
    for (std::size_t i = blocks.size(); i-- > 0;)
        if (i % 3 == 0)
            order.push_back(blocks[i]);
    for (std::size_t i = 0; i < blocks.size(); ++i)
        if (i % 3 != 0)
            order.push_back(blocks[i]);
    std::uint32_t refused = 0;
    for (void* p : order) {
        // Each block is released twice: the first release must succeed and the second is refused.
        // That gives 20000 refusals and as many bad releases.
        ASSERT_TRUE(HeapDelete(p));
        refused += HeapDelete(p) ? 0 : 1;
    }
    EXPECT_EQ(refused, blocks.size());
    EXPECT_EQ(HeapLiveCount(), count);
    EXPECT_EQ(HeapLiveBytes(), bytes);
    EXPECT_EQ(HeapBadReleaseCount(), bad + blocks.size());
}

TEST_F(HeapTest, FailedResizeKeepsTheBlockLive) {
    auto* p = static_cast<char*>(HeapNew(10));
    // Marks the last byte so a later successful resize can be checked for keeping the content.
    p[9] = 'x';
    HeapSetBudget(HeapLiveBytes());
    // A budget equal to the live bytes leaves no room to grow from 10 to 20 bytes, so the resize
    // returns null and p stays live.
    EXPECT_EQ(HeapResize(p, 20), nullptr);
    HeapSetBudget(0);
    auto* q = static_cast<char*>(HeapResize(p, 20));
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q[9], 'x');
    EXPECT_TRUE(HeapDelete(q));
    // If the resize moved the block, the old address is refused. If it did not move, null is
    // released instead, which also gives false.
    EXPECT_FALSE(HeapDelete(p == q ? nullptr : p));
}

TEST_F(HeapTest, TestDumpWritesOnlyWhenSomethingIsStillHeld) {
    auto dir = testing::ScratchDir("heap");
    auto dbg = dir / "mostrel.dbg";
    // With the map cleared and nothing marked, the dump writes no file at all.
    HeapMapClear();
    HeapTestDump(dbg.c_str());
    EXPECT_FALSE(std::filesystem::exists(dbg));

    void* p = HeapNew(4);
    long last = HeapMapLast();
    ASSERT_GE(last, 0);
    HeapTestDump(dbg.c_str());
    auto text = testing::ReadBytes(dbg);
    EXPECT_EQ(std::string(text.begin(), text.end()),
              "Memory Test: last=" + std::to_string(last) + "\n");
    // A link put in the debug file's place is not followed.
    auto link = dir / "linked.dbg";
    // The link points at a path that does not exist; the dump must not create that path through
    // the link.
    std::filesystem::create_symlink(dir / "elsewhere", link);
    HeapTestDump(link.c_str());
    EXPECT_FALSE(std::filesystem::exists(dir / "elsewhere"));
    HeapDelete(p);
    // Releasing the only marked block leaves the map empty, which reads as -1.
    EXPECT_EQ(HeapMapLast(), -1);
}

// The leak map marks each block while it lives, whatever else comes and goes;
// each case returns the highest mark (HeapMapLast) as it ends, or -2 when a
// step went wrong.
TEST_F(HeapTest, LeakMapMarksEachBlockWhileItLives) {
    struct Case {
        const char* what;
        std::function<long()> run;
        bool expect_marked; // the case's own block is the highest mark
    };
    void* own = nullptr;
    long own_mark = -1;
    // Clears the map, then allocates the case's own block and records its mark, so that block is
    // the only one marked.
    auto take = [&] {
        HeapMapClear();
        own = HeapNew(8);
        own_mark = HeapMapLast();
    };
    const Case cases[] = {
        {"more blocks than marks come and go after it",
         [&] {
             take();
             // Runs 70000 allocate-and-release pairs after the case's block; its mark must still
             // be the highest.
             for (int i = 0; i < 70000; ++i)
                 HeapDelete(HeapNew(8));
             return HeapMapLast();
         },
         true},
        {"a block from before the clear is released after it",
         [&] {
             void* before = HeapNew(8);
             take();
             // The block from before the clear was never marked, so releasing it must leave the
             // later block's mark alone.
             HeapDelete(before);
             return HeapMapLast();
         },
         true},
        {"a block from before the clear is resized after it",
         [&] {
             HeapMapClear();
             own = HeapNew(8);
             // The block is resized after the map is cleared, and the resized block is expected to
             // be marked again.
             HeapMapClear();
             own = HeapResize(own, 100);
             own_mark = own ? HeapMapLast() : -2;
             return own_mark;
         },
         true},
        {"a resize that fails keeps the block marked",
         [&] {
             take();
             HeapSetBudget(HeapLiveBytes());
             void* q = HeapResize(own, 1000);
             HeapSetBudget(0);
             // -2 reports a resize that succeeded even though the budget was full.
             return q == nullptr ? HeapMapLast() : -2;
         },
         true},
        {"a block the machine takes is not the program's",
         [&] {
             HeapMapClear();
             // While the scope object lives, new blocks are not marked, so the map stays at -1.
             // own is still released by the loop.
             HeapMachineScope machine;
             own = HeapNew(8);
             return HeapMapLast();
         },
         false},
        {"a released block leaves no mark",
         [&] {
             take();
             HeapDelete(own);
             own = nullptr;
             return HeapMapLast();
         },
         false},
    };
    // After each case own is released and the map must read -1 again, so no case leaves a mark
    // behind for the next one.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const long last = c.run();
        if (c.expect_marked) {
            EXPECT_GE(own_mark, 0);
            EXPECT_EQ(last, own_mark);
        } else {
            EXPECT_EQ(last, -1);
        }
        HeapDelete(own);
        own = nullptr;
        EXPECT_EQ(HeapMapLast(), -1);
    }
}

TEST_F(HeapTest, TestDumpAppendsToTheDebugFileItFinds) {
    auto dbg = testing::ScratchDir("heap_append") / "mostrel.dbg";
    // Content already in the file must stay at the front, and each of the two dumps appends one
    // line.
    testing::WriteBytes(dbg, {'e', '\n'});
    HeapMapClear();
    void* p = HeapNew(4);
    const long last = HeapMapLast();
    HeapTestDump(dbg.c_str());
    HeapTestDump(dbg.c_str());
    HeapDelete(p);
    const std::string line = "Memory Test: last=" + std::to_string(last) + "\n";
    auto text = testing::ReadBytes(dbg);
    EXPECT_EQ(std::string(text.begin(), text.end()), "e\n" + line + line);
}

// Reclaim choices: each case sets up the slots' records and the transfer
// buffer, then calls HeapReclaim until it frees nothing; the log is what was
// freed, call by call.
TEST_F(HeapTest, ReclaimChoosesOneItemPerCallInItsOrder) {
    struct Case {
        const char* what;
        std::array<int, kPictureSlotCount> undo, redo;
        bool transfer;
        std::vector<std::string> log;
    };
    // Traced: redo {1,..,4} takes slot 7 three times until it falls to one, then slot 0 wins the
    // tie, then slot 7. Undo {0,2,5,5} alternates slots 2 and 3 until all three are at 2, then
    // takes slots 1, 2 and 3 in turn, twice.
    const Case cases[] = {
        {"the most redo records win over a lower slot",
         {},
         {1, 0, 0, 0, 0, 0, 0, 4},
         false,
         {"redo 7", "redo 7", "redo 7", "redo 0", "redo 7"}},
        {"any redo record goes before any undo record",
         {10},
         {0, 0, 0, 0, 0, 1},
         false,
         {"redo 5", "undo 0", "undo 0", "undo 0", "undo 0", "undo 0", "undo 0", "undo 0", "undo 0",
          "undo 0", "undo 0"}},
        {"undo: the most records, the lowest slot among equals",
         {0, 2, 5, 5},
         {},
         false,
         {"undo 2", "undo 3", "undo 2", "undo 3", "undo 2", "undo 3", "undo 1", "undo 2", "undo 3",
          "undo 1", "undo 2", "undo 3"}},
        {"redo in two slots, undo, then the transfer buffer last",
         {1},
         {1, 2},
         true,
         {"redo 1", "redo 0", "redo 1", "undo 0", "background"}},
        {"only the transfer buffer, freed once", {}, {}, true, {"background"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own fake as provider, so the log holds only that case's reclaims. The
        // fake's destructor frees whatever is left.
        FakeEditor fake;
        HeapSetReclaimProvider(&fake);
        for (int slot = 0; slot < kPictureSlotCount; ++slot)
            fake.AddRecords(slot, c.undo[std::size_t(slot)], c.redo[std::size_t(slot)], 8);
        if (c.transfer)
            fake.transfer = HeapNew(8);
        int freed = 0;
        // HeapReclaim returns 1 for each item freed. The cap of 100 ends the loop should it keep
        // returning 1.
        while (HeapReclaim() == 1 && freed < 100)
            ++freed;
        EXPECT_EQ(fake.log, c.log);
        EXPECT_EQ(std::size_t(freed), c.log.size());
        // Restores the fixture's editor before the fake is destroyed at the end of the iteration.
        HeapSetReclaimProvider(&editor);
    }
}

// A slot whose count reads negative is never taken: the scan starts from 0.
class NegativeCounts : public ReclaimProvider {
public:
    // Every slot reads -1 for both counts, and no transfer buffer is freed, so a reclaim has
    // nothing to take.
    std::int16_t UndoCount(int) const override { return -1; }
    std::int16_t RedoCount(int) const override { return -1; }
    void JournalDropOldestRedo(int) override { ++dropped; }
    void JournalDropOldestUndo(int) override { ++dropped; }
    int BackgroundRasterFree() override { return 0; }
    int dropped = 0;
};

TEST_F(HeapTest, AllocationCasesAsWritten) {
    // Holds what one case observed. Fields a case does not set keep these defaults, and the
    // expected values then match the defaults.
    struct Seen {
        bool got = false; // a block came back
        int count = 0;    // change of the live-block count
        long bytes = 0;   // change of the live bytes
        bool marked = false;
        int code = 0; // raised
        std::vector<std::string> log;
    };
    struct Case {
        const char* what;
        std::function<void(Seen&)> run;
        Seen expected;
    };
    NegativeCounts negative;
    const Case cases[] = {
        {"an ordinary block is counted and marked",
         [](Seen& s) {
             const std::uint16_t count = HeapLiveCount();
             void* p = HeapNew(16);
             s.got = p != nullptr;
             s.count = HeapLiveCount() - count;
             s.marked = HeapMapLast() >= 0;
             HeapDelete(p);
         },
         {true, 1, 0, true}},
        {"a block of 70000 bytes is not cut to 16 bits",
         [](Seen& s) {
             const std::uint16_t count = HeapLiveCount();
             const std::size_t bytes = HeapLiveBytes();
             auto* p = static_cast<char*>(HeapNewLong(70000));
             s.got = p != nullptr;
             s.count = HeapLiveCount() - count;
             // Live bytes are expected to grow by exactly 70000, a size beyond 16 bits.
             s.bytes = long(HeapLiveBytes() - bytes);
             if (p) {
                 p[0] = 'a';
                 p[69999] = 'z'; // within the block
             }
             HeapDelete(p);
         },
         {true, 1, 70000}},
        {"the largest 16-bit size",
         [](Seen& s) {
             const std::size_t bytes = HeapLiveBytes();
             // 65535 is the largest size HeapNew's 16-bit parameter holds. The count is not
             // measured here, so 0 is expected.
             void* p = HeapNew(65535);
             s.got = p != nullptr;
             s.bytes = long(HeapLiveBytes() - bytes);
             HeapDelete(p);
         },
         {true, 0, 65535}},
        {"null is released as nothing",
         [](Seen& s) {
             const std::uint32_t bad = HeapBadReleaseCount();
             s.got = HeapDelete(nullptr);
             // code holds the change in the bad-release count: releasing null returns false and
             // counts nothing.
             s.code = int(HeapBadReleaseCount() - bad);
         },
         {false, 0, 0, false, 0}},
        {"a pointer inside a live block is no block; the block stays usable",
         [](Seen& s) {
             auto* p = static_cast<char*>(HeapNew(16));
             const std::uint16_t count = HeapLiveCount();
             // p + 4 lies inside a live block but is not a block start. It is refused, the count
             // stays, and the block can still be written and released.
             s.got = HeapDelete(p + 4);
             s.count = HeapLiveCount() - count;
             p[15] = 'x';
             s.marked = HeapMapLast() >= 0;
             EXPECT_TRUE(HeapDelete(p));
         },
         {false, 0, 0, true}},
        {"a resize keeps the count and the content",
         [](Seen& s) {
             auto* p = static_cast<char*>(HeapNew(10));
             std::memcpy(p, "0123456789", 10);
             const std::uint16_t count = HeapLiveCount();
             // Growing from 10 to 5000 bytes must keep the first 10 bytes and leave the live count
             // unchanged.
             auto* q = static_cast<char*>(HeapResize(p, 5000));
             s.got = q != nullptr && std::memcmp(q, "0123456789", 10) == 0;
             s.count = HeapLiveCount() - count;
             s.marked = HeapMapLast() >= 0;
             HeapDelete(q ? q : p);
         },
         {true, 0, 0, true}},
        {"a failed resize frees no journal record and raises nothing",
         [](Seen& s) {
             FakeEditor fake;
             HeapSetReclaimProvider(&fake);
             void* p = HeapNew(10);
             // 100-byte records are available, yet a resize that fails must take none of them and
             // raise nothing; it just returns null.
             fake.AddRecords(0, 2, 2, 100);
             HeapSetBudget(HeapLiveBytes());
             s.code = ErrorProtect([&] { s.got = HeapResize(p, 5000) != nullptr; });
             HeapSetBudget(0);
             s.log = fake.log;
             EXPECT_TRUE(HeapDelete(p));
         },
         {false, 0, 0, false, 0}},
        {"two failed attempts free two redo records, then the block comes",
         [](Seen& s) {
             FakeEditor fake;
             HeapSetReclaimProvider(&fake);
             fake.AddRecords(3, 0, 5, 100);
             const std::uint16_t count = HeapLiveCount();
             // Room for 50 bytes more: each 100-byte redo record from slot 3 adds room, 150 and
             // then 250, so the 250-byte block fits after two.
             HeapSetBudget(HeapLiveBytes() + 50);
             void* p = HeapNew(250);
             HeapSetBudget(0);
             s.got = p != nullptr;
             s.count = HeapLiveCount() - count; // +1 for the block, -2 records
             s.log = fake.log;
             HeapDelete(p);
         },
         {true, -1, 0, false, 0, {"redo 3", "redo 3"}}},
        {"nothing left to free raises 1 and counts and marks nothing",
         [](Seen& s) {
             FakeEditor fake;
             HeapSetReclaimProvider(&fake);
             // Something held, so that the budget is not the unlimited 0.
             void* held = HeapNew(8);
             HeapMapClear();
             const std::uint16_t count = HeapLiveCount();
             HeapSetBudget(HeapLiveBytes());
             // Each ErrorProtect is expected to return 1, so the two together read 11. The second
             // call shows that even 8 bytes fail.
             s.code = ErrorProtect([&] { s.got = HeapNewLong(100000) != nullptr; });
             s.code = s.code * 10 + ErrorProtect([&] { s.got = s.got || HeapNew(8) != nullptr; });
             HeapSetBudget(0);
             s.count = HeapLiveCount() - count;
             s.marked = HeapMapLast() >= 0;
             HeapDelete(held);
         },
         {false, 0, 0, false, 11}},
        {"negative counts are never taken",
         [&](Seen& s) {
             HeapSetReclaimProvider(&negative);
             s.code = HeapReclaim();
             s.count = negative.dropped;
         },
         {false, 0, 0, false, 0}},
    };
    // Before each case the editor's log and the leak map are reset. After it the fixture's editor
    // is registered again, since several cases install their own provider.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        editor.log.clear();
        HeapMapClear();
        Seen seen;
        c.run(seen);
        HeapSetReclaimProvider(&editor);
        EXPECT_EQ(seen.got, c.expected.got);
        EXPECT_EQ(seen.count, c.expected.count);
        EXPECT_EQ(seen.bytes, c.expected.bytes);
        EXPECT_EQ(seen.marked, c.expected.marked);
        EXPECT_EQ(seen.code, c.expected.code);
        EXPECT_EQ(seen.log, c.expected.log);
    }
}

} // namespace
} // namespace mostrel
