// The editor when memory runs out, with the program's own allocator.
#include <cstdlib>
#include <filesystem>

#include "edit_fixture.h"
#include "editor/editor_start.h"
#include "mostrel/error_context.h"
#include "mostrel/heap.h"
#include "mostrel/resource_file.h"
#include "resource_fixture.h"
#include "test_files.h"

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

// Memory ran out for good. The block held back since the start goes first;
// a save that still runs out says so, and the picture stays whole for a save
// that has the memory.
TEST_F(MemoryTest, AnEmergencySaveWithoutMemoryLeavesThePictureWhole) {
    const auto dir = mostrel::testing::ScratchDir("memory_emergency");
    ::setenv("XDG_STATE_HOME", (dir / "state").c_str(), 1);
    std::filesystem::create_directories(dir / "state" / "mostrel");
    PrimList list;
    for (int i = 0; i < 3; ++i)
        AppendObject(list, Make(kLine, {{std::int16_t(100 * i), 0}, {std::int16_t(100 * i), 500}}));
    PictureView* v = OpenAt(list);
    v->mod_count = 1;
    const auto saved =
        dir / "state" / "mostrel" / ("(" + std::to_string(Pics().current->index) + ")emerg.mzl");

    const std::size_t before = HeapLiveBytes();
    EmergencyReserveTake();
    EmergencyReserveTake();
    EXPECT_TRUE(EmergencyReserveHeld());
    EXPECT_EQ(HeapLiveBytes(), before + kEmergencyReserve);

    const struct {
        bool memory;
        const char* said;
    } cases[] = {
        {false,
         "System Error 00A12. Sorry!\nEmergency Save... System Super Error 01A12. Very Sorry!!!\n"},
        {true, "System Error 00A12. Sorry!\nEmergency Save... Ok\n"},
    };
    for (const auto& c : cases) {
        // Live blocks, the picture's items among them, without the reserve:
        // a save that failed keeps them all.
        const std::uint16_t blocks = HeapLiveCount() - (EmergencyReserveHeld() ? 1 : 0);
        ::testing::internal::CaptureStdout();
        // Not even the reserve, once given back, is enough for the save.
        HeapSetBudget(c.memory ? 0 : HeapLiveBytes() - kEmergencyReserve);
        const int code =
            RunOutermost([](int, char**) -> int { ErrorRaise(kErrorMemory); }, 0, nullptr);
        HeapSetBudget(0);
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), c.said) << c.memory;
        EXPECT_EQ(code, 100);
        EXPECT_FALSE(EmergencyReserveHeld());
        ASSERT_EQ(v->items.count, 3);
        if (!c.memory) {
            EXPECT_EQ(HeapLiveCount(), blocks);
        }
        EXPECT_EQ(std::filesystem::exists(saved), c.memory);
    }
    FileInStream in(saved.string(), 4096);
    Picture picture;
    ASSERT_EQ(PictureRead(picture, in), 0);
    EXPECT_EQ(picture.items.count, 3);
    ::unsetenv("XDG_STATE_HOME");
}

// A table too large for the memory left gives its step's own code: the file
// is cut after a count of 65,535 rows in each table in turn.
TEST(EditorResources, MemoryRunningOutGivesTheStepsCode) {
    const auto dir = mostrel::testing::ScratchDir("editor_rsr_memory");
    std::string error;
    constexpr std::array<std::uint8_t, 8> kMaterial = {1, 2, 3, 4, 5, 6, 7, 8};
    const auto good = ResourceFileBytes(mostrel::testing::Compile("flag F 1\n*.X Y s \"abc\" 4\n"),
                                        kMaterial, error);
    ASSERT_FALSE(good.empty()) << error;
    // Flags, pattern index, pattern items, entries, value pool, key names:
    // where each count stands and the bytes of one row.
    const std::size_t row_sizes[] = {11, 2, 2, 8, 1, 13};
    const int codes[] = {11, 6, 9, 14, 16, 2};
    std::size_t at = 45 + 8;
    const std::string path = (dir / "large.rsr").string();
    for (std::size_t step = 0; step < 6; ++step) {
        std::vector<std::uint8_t> bytes(good.begin(), good.begin() + long(at));
        bytes.insert(bytes.end(), {0xFF, 0xFF});
        mostrel::testing::WriteBytes(path, bytes);
        HeapSetBudget(HeapLiveBytes() + 16384);
        ::testing::internal::CaptureStdout();
        const int status = EditorLoadResources(path.c_str());
        HeapSetBudget(0);
        EXPECT_EQ(::testing::internal::GetCapturedStdout(),
                  "Resource error(" + std::to_string(codes[step]) + "). Sorry\n")
            << step;
        EXPECT_EQ(status, 255) << step;
        at += 2 + (good[at] | good[at + 1] << 8) * row_sizes[step];
    }
}

// The copy of the stored pool that the settings are compared with cannot be
// had: -5, and the settings file of the last run stays.
TEST(EditorResources, NoMemoryToCompareTheSettingsKeepsTheOldFile) {
    const auto dir = mostrel::testing::ScratchDir("editor_urs_memory");
    const std::string rsr = (dir / "big.rsr").string();
    const std::string urs = (dir / "big.urs").string();
    std::string error;
    constexpr std::array<std::uint8_t, 8> kMaterial = {1, 2, 3, 4, 5, 6, 7, 8};
    std::string source;
    for (int i = 0; i < 200; ++i)
        source += "* Big" + std::to_string(i) + " s \"abc\" 200\n";
    mostrel::testing::WriteBytes(
        rsr, ResourceFileBytes(mostrel::testing::Compile(source), kMaterial, error));
    ASSERT_EQ(LoadResourceFile(rsr.c_str()), 1);
    ASSERT_GE(Resources().pool_size, 30000);
    Resources().pool[1] ^= 1;
    mostrel::testing::WriteBytes(urs, mostrel::testing::Bytes("old"));
    HeapSetBudget(HeapLiveBytes() + 16384);
    const int result = SaveUserConfig(rsr.c_str(), urs.c_str());
    HeapSetBudget(0);
    EXPECT_EQ(result, -5);
    EXPECT_EQ(mostrel::testing::ReadBytes(urs), mostrel::testing::Bytes("old"));
}

} // namespace
} // namespace mostrel::editor::testing
