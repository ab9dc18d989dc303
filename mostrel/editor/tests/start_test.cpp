// The editor started headless with its own resources on a picture named on
// the command line: keys from the resources step the masks and quit.
#include <cstring>
#include <fstream>
#include <sstream>

#include "editor/commands.h"
#include "editor/create.h"
#include "editor/editor_start.h"
#include "editor/items.h"
#include "editor/main_loop.h"
#include "editor/panels.h"
#include "editor/slots.h"
#include "editor/view.h"
#include "mostrel/button.h"
#include "mostrel/help.h"
#include "mostrel/menu.h"
#include "mostrel/text_window.h"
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
    // The frame's indicator follows the mask.
    auto* indicator = dynamic_cast<String*>(WinFindByName(dynamic_cast<Control*>(v->parent), "MaskBtn"));
    ASSERT_NE(indicator, nullptr);
    ASSERT_EQ(indicator->texts.size(), 18u);
    EXPECT_EQ(indicator->text, indicator->texts[std::size_t(LevelOfMask(v->levels.mask))]);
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

namespace mostrel::editor::testing {
namespace {

// The started editor with a picture of its own items.
class PanelTest : public StartTest {
protected:
    void SetUp() override {
        StartTest::SetUp();
        char* argv[] = {const_cast<char*>("mostrel")};
        ASSERT_EQ(EditorStart(1, argv, FENOLUX_FONTS_TBL), 0);
    }
    static PictureView* Picture(std::initializer_list<std::uint16_t> levels) {
        auto* view = new PictureView();
        for (std::uint16_t w : levels) {
            Prim* p = PrimCreate(kLine);
            p->levels = w;
            AppendObject(view->items, p);
        }
        EXPECT_NE(PictureFrameOpen(Display(), view, "pic.mzl"), nullptr);
        return view;
    }
    // The status line's characters and attributes from a column on.
    static std::string Cells(int x, int n, bool attributes = false) {
        auto* status = dynamic_cast<Text*>(WinFindByName(Display(), "StatMzl"));
        EXPECT_NE(status, nullptr);
        std::string out;
        for (int i = 0; i < n; ++i)
            out += char(status->buffer->cells()[2 * (x + i) + (attributes ? 1 : 0)]);
        return out;
    }
    static int ShownPanels() {
        int n = 0;
        for (Window* w = Display()->first; w; w = w->next)
            n += std::strcmp(w->context.class_name, "Panel") == 0 && !w->Is(kWinHidden);
        return n;
    }
};

TEST_F(PanelTest, StatusLineShowsLevelsCountsAndTheFilter) {
    Turns(10);
    EXPECT_EQ(ShownPanels(), 0);
    EXPECT_EQ(Cells(45, 20), std::string(20, ' ')); // no picture: the mask field is blank
    // An item on level 1 and a selected item on levels 2 and 3, mask level 3.
    PictureView* v = Picture({0x0001, 0x0006});
    v->items.tail->selected = 1;
    v->levels.mask = 0x0004;
    MaskRecount(v->levels, v->items, v->mask_names.group_bounds);
    v->levels.mask = 0x0004;
    TypeFilter() = 0x11;
    RequestRefresh();
    Turns(10);
    EXPECT_EQ(ShownPanels(), 8);
    EXPECT_EQ(Cells(45, 16), "**+-------------");
    EXPECT_EQ(Cells(45, 3, true), "\xF0\x1F\x0F");
    EXPECT_EQ(Cells(34, 7), "L...T..");
    EXPECT_EQ(Cells(66, 4), "2   ");
    EXPECT_EQ(Cells(71, 3), "1  ");
    TypeFilter() = 0;
}

int gSetterCalls = 0;
int CountingSetter(int, int) {
    ++gSetterCalls;
    return 1;
}

TEST_F(PanelTest, AttributeButtonsChangeTheSelectionOrTheDefault) {
    PictureView* v = Picture({0xFFFF});
    SelectionAttrSetter = CountingSetter;
    gSetterCalls = 0;
    Current().colour = 0;
    Turns(10);
    // Nothing selected: the value becomes the current colour.
    PanelValue(4, kAttrColour);
    EXPECT_EQ(Current().colour, 4);
    v->items.head->selected = 1;
    RequestRefresh();
    Turns(10);
    // With a selection the current colour stays as it was.
    PanelValue(6, kAttrColour);
    EXPECT_EQ(Current().colour, 4);
    EXPECT_EQ(gSetterCalls, 2);
    Current().colour = 0;
    SelectionAttrSetter = nullptr;
}

TEST_F(PanelTest, CopyRegimeTogglesByKeyAndShowsInTheMenu) {
    Picture({0xFFFF});
    Turns(10);
    EXPECT_EQ(CopyRegime(), 1);
    auto* panel = dynamic_cast<Control*>(WinFindByName(Display(), "ActionP"));
    ASSERT_NE(panel, nullptr);
    auto* reg = dynamic_cast<String*>(WinFindByName(panel, "REG_COPY"));
    ASSERT_NE(reg, nullptr);
    EXPECT_STREQ(reg->text, "Copy");
    Key(0x15D); // Shift-F10
    Turns(10);
    EXPECT_EQ(CopyRegime(), 0);
    EXPECT_STREQ(reg->text, "Move");
    EXPECT_EQ(std::string(RsrStr(&MenuBar()->context, "COPMOV", "String")), "Transform the ~items");
}

} // namespace
} // namespace mostrel::editor::testing

namespace mostrel::editor::testing {
namespace {

// The left button through the host, as the user presses or lets it go.
void HostButton(host::HeadlessDisplay& d, host::EventType type, Point at) {
    host::Event e;
    e.type = type;
    e.x = at.x;
    e.y = at.y;
    e.button = host::kButtonLeft;
    e.buttons = type == host::EventType::MouseDown ? host::kButtonLeft : 0;
    d.move(at.x, at.y);
    d.push(e);
}

TEST_F(PanelTest, SpaceWithAButtonDownIsADoubleClick) {
    PictureView* v = Picture({0xFFFF});
    Prim* line = v->items.head;
    line->head->x = line->head->rx = 100;
    line->head->y = line->head->ry = 100;
    line->tail->x = line->tail->rx = 1000;
    line->tail->y = line->tail->ry = 100;
    v->levels.mask = 0;
    Turns(10);
    const Point at = v->PicToScreen(Point{500, 100});
    HostButton(display, host::EventType::MouseDown, at);
    display.wait(100);
    display.key(host::scan::Space);
    display.wait(100);
    HostButton(display, host::EventType::MouseUp, at);
    for (int i = 0; i < 5000 && !display.script_done(); ++i)
        Turns(1);
    Turns(10);
    EXPECT_EQ(line->selected, 1);
}

} // namespace
} // namespace mostrel::editor::testing

namespace mostrel::editor::testing {
namespace {

TEST_F(PanelTest, F1ShowsTheTopicOfTheActiveWindow) {
    ASSERT_EQ(HelpOpen(MOSTREL_HLP), 0);
    Picture({0xFFFF});
    Turns(10);
    Key(0x13B);
    Turns(10);
    EXPECT_EQ(HelpCurrentTopic(), 1); // picture windows
    HelpClose();
}

} // namespace
} // namespace mostrel::editor::testing
