// The editor started headless with its own resources on a picture named on
// the command line: keys from the resources step the masks and quit.
#include <fstream>
#include <sstream>

#include "editor/commands.h"
#include "editor/editor_start.h"
#include "editor/main_loop.h"
#include "editor/slots.h"
#include "editor/view.h"
#include "test_files.h"
#include "widget_fixture.h"

namespace mostrel::editor::testing {
namespace {

class StartTest : public mostrel::testing::WidgetTest {
protected:
    void SetUp() override {
        std::ifstream in(MOSTREL_RSRC_SOURCE);
        std::stringstream text;
        text << in.rdbuf();
        std::string source = text.str();
        // The program sets the display kind it finds; the emulated adapter is a VGA.
        const auto at = source.find("flag VGA    0");
        ASSERT_NE(at, std::string::npos);
        source[at + 12] = '1';
        StartMachine(source);
    }
    void TearDown() override {
        // The editor's own shut-down stands in for the widget fixture's.
        EditorStop();
        DeviceTest::TearDown();
    }
    static void Turns(int n) {
        for (int i = 0; i < n && !Loop().quit; ++i) {
            Event e;
            LoopTurn(*Display(), e);
        }
    }
};

TEST_F(StartTest, OpensTheNamedPictureStepsMasksAndQuits) {
    const auto dir = mostrel::testing::ScratchDir("editor_start");
    std::filesystem::copy_file(std::string(MOSTREL_SOURCE_DIR) + "/fuzz/mostrel/corpus/picture/every_kind",
                               dir / "pic.mzl", std::filesystem::copy_options::overwrite_existing);
    std::string picture = (dir / "pic").string(); // the extension is added
    char* argv[] = {const_cast<char*>("mostrel"), const_cast<char*>("[MONO"), picture.data(),
                    const_cast<char*>("missing.mzl")};
    ASSERT_EQ(EditorStart(4, argv, FENOLUX_FONTS_TBL), 0);
    ASSERT_EQ(Pics().open, 1);
    PictureView* v = Pics().view;
    ASSERT_NE(v, nullptr);
    EXPECT_GT(v->items.count, 0);
    Turns(10);
    EXPECT_EQ(Enabled().picture, 1);
    const std::uint16_t before = v->levels.mask;
    Key(0x179); // non-empty levels
    Key(0x151); // next mask
    Turns(10);
    EXPECT_NE(v->levels.mask, before);
    Key(0x13F); // grid
    Turns(10);
    EXPECT_EQ(v->grid, 1);
    EXPECT_EQ(Loop().quit, 0);
    // The grid counts as a change: the exit asks, and is told not to save.
    Key(0x12D);
    Key(0x14D);
    Key(13);
    Turns(10);
    EXPECT_EQ(Loop().quit, 1);
}

} // namespace
} // namespace mostrel::editor::testing
