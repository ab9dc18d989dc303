// A background chosen when the memory left cannot hold it: refused with a
// message, the picture kept as it was, and the editor goes on.
#include <string>

#include "edit_fixture.h"
#include "editor/background.h"
#include "editor/picture_commands.h"
#include "editor/raster_export.h"
#include "mostrel/heap.h"
#include "test_files.h"

namespace mostrel::editor::testing {
namespace {

std::string& Chosen() {
    static std::string chosen;
    return chosen;
}

bool ChooseGiven(const char*, const char*, std::string& name, const std::string&) {
    name = Chosen();
    return true;
}

class BackgroundMemoryTest : public EditTest {
protected:
    void TearDown() override {
        HeapSetBudget(0);
        PictureFileChooser = ChooseFileInSelector;
        EditTest::TearDown();
    }
};

TEST_F(BackgroundMemoryTest, AWideBackgroundWithoutTheMemoryForItIsRefusedAndSaid) {
    const auto dir = mostrel::testing::ScratchDir("wide_background");
    // 8,000 pixels a row: 4,000 bytes a row, 4,000,000 for the raster.
    PixelImage wide;
    wide.width = 8000;
    wide.height = 1000;
    wide.pixels.assign(std::size_t(wide.width * wide.height), 5);
    ASSERT_EQ(WriteRasterFile(RasterKind::kPcx, wide, (dir / "wide.pcx").string()), nullptr);
    PrimList list;
    AppendObject(list, Make(kLine, {{1000, 1000}, {5000, 1000}}));
    PictureView* v = OpenAt(list);
    Pics().current->path = (dir / "pic.mzl").string();
    const auto before = Bytes(v);
    Chosen() = (dir / "wide.pcx").string();
    PictureFileChooser = ChooseGiven;
    const int beeps = Beeps();
    // Room for the error window and the screen's copies, not for the raster.
    HeapSetBudget(HeapLiveBytes() + 3 * 1024 * 1024);
    Run("_PCXSBgr");
    HeapSetBudget(0);
    Settle();
    // The error box says the memory is short (it beeps as it comes up).
    EXPECT_EQ(Beeps(), beeps + 1);
    EXPECT_TRUE(BackgroundLackedMemory());
    const ViewBackground* back = BackgroundOf(*v);
    EXPECT_TRUE(back == nullptr || back->raster.empty());
    EXPECT_EQ(Bytes(v), before);
    // With the memory back the same file is taken.
    Run("_PCXSBgr");
    Settle();
    back = BackgroundOf(*v);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->raster.width(), 8000);
    EXPECT_FALSE(BackgroundLackedMemory());
    EXPECT_EQ(Beeps(), beeps + 1);
}

} // namespace
} // namespace mostrel::editor::testing
