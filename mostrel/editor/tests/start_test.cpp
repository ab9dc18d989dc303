// The editor started headless with its own resources on a picture named on
// the command line: keys from the resources step the masks and quit.
#include <fstream>
#include <sstream>

#include "editor/commands.h"
#include "editor/create.h"
#include "editor/editor_start.h"
#include "editor/items.h"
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
    Key(0x12D);
    Turns(10);
    EXPECT_EQ(Loop().quit, 1);
}

TEST_F(StartTest, ItemsAreEnteredThroughTheProgramsOwnKeysAndUndone) {
    const auto dir = mostrel::testing::ScratchDir("editor_entry");
    std::filesystem::copy_file(std::string(MOSTREL_SOURCE_DIR) + "/fuzz/mostrel/corpus/picture/every_kind",
                               dir / "pic.mzl", std::filesystem::copy_options::overwrite_existing);
    std::string picture = (dir / "pic.mzl").string();
    char* argv[] = {const_cast<char*>("mostrel"), picture.data()};
    ASSERT_EQ(EditorStart(2, argv, FENOLUX_FONTS_TBL), 0);
    PictureView* v = Pics().view;
    ASSERT_NE(v, nullptr);
    const int before = v->items.count;
    Turns(10);
    // The entry's prompts and shapes are the program's resources.
    EXPECT_NE(RsrStr(&v->context, "NEW", "FPrompt"), nullptr);
    EXPECT_NE(RsrStr(&v->context, "GLUE", "FPrompt"), nullptr);
    Rect area = WinArea(v);
    WinClip(v, area);
    const int cx = (area.x1 + area.x2) / 2, cy = (area.y1 + area.y2) / 2;
    auto click = [&](int x, int y) {
        display.move(x, y);
        display.wait(20);
        display.click(x, y);
        display.wait(300);
    };
    Key(0x126); // Alt-L: a line
    click(cx - 30, cy);
    click(cx + 30, cy + 10);
    // Alt-S, a string, typed after the line is done.
    display.key_press(host::scan::LeftAlt);
    display.key(host::scan::S);
    display.key_release(host::scan::LeftAlt);
    display.wait(20);
    click(cx, cy - 20);
    display.text("ab");
    display.key(host::scan::Enter);
    display.wait(20);
    for (int i = 0; i < 100000 && !display.script_done(); ++i)
        Turns(1);
    Turns(10);
    ASSERT_EQ(v->items.count, before + 2);
    EXPECT_EQ(v->items.head->type, kJustString);
    EXPECT_EQ(static_cast<StringPrim*>(v->items.head)->text, "ab");
    EXPECT_EQ(v->items.head->next->type, kLine);
    Key(0x10E); // undo
    Turns(10);
    EXPECT_EQ(v->items.count, before + 1);
    EXPECT_EQ(v->items.head->type, kLine);
}

} // namespace
} // namespace mostrel::editor::testing
