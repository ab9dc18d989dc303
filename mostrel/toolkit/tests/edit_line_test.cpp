#include "mostrel/edit_line.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "mostrel/mouse.h"
#include "widget_fixture.h"

namespace mostrel {
namespace {

class EditLineTest : public testing::WidgetTest {
public:
    using WidgetTest::Beeps;
    // A one-row text of 20 cells at the top left of the screen.
    void Open(const std::string& resources, int width = 20) {
        Start("*.Line Anorm c 0x1F\n*.Line Aget c 0x70\n" + resources);
        holder = new testing::Holder({0, 0, std::int16_t(8 * width - 1), 7});
        line = new Text("Line", 0, kDockAll | kCellsLeft | kCellsTop);
        line->buffer = std::make_unique<CellBuffer>(std::int16_t(width), 1);
        WinInsert(holder, line);
        WinOpen(holder, Display());
    }
    std::string Edit(const char* start, int* result, const char* context = nullptr) {
        std::string buffer(std::strlen(start) + 1, '?');
        *result = EditLine(*line, start, buffer.data(), context);
        buffer.pop_back();
        return buffer;
    }
    testing::Holder* holder = nullptr;
    Text* line = nullptr;
};

TEST_F(EditLineTest, FirstKeyClearsUnlessMovedFirst) {
    Open("");
    int result = 0;
    Type("x");
    Key(13);
    EXPECT_EQ(Edit("abc", &result), "x  ");
    EXPECT_EQ(result, 13);
    InsertSet(2); // overwrite
    Key(0x14D);
    Type("x");
    Key(13);
    EXPECT_EQ(Edit("abc", &result), "axc");
    InsertSet(0);
    Key(0x14D);
    Type("x");
    Key(13);
    EXPECT_EQ(Edit("abc ", &result), "axbc") << "insert shifts the rest right";
}

TEST_F(EditLineTest, TheFirstLookIsA0getWhetherOrNotTheFirstKeyClears) {
    for (const char* clear : {"0", "1"}) {
        SCOPED_TRACE(clear);
        Open(std::string("*.Line A0get c 0x4E\n*.Line GetNoClr i ") + clear + "\n");
        int result = 0;
        Key(27);
        Edit("abc", &result);
        EXPECT_EQ(line->buffer->cells()[1], 0x4E) << "as editing starts";
        Key(0x14D);
        Key(27);
        Edit("abc", &result);
        EXPECT_EQ(line->buffer->cells()[1], 0x70) << "once the cursor moved";
        TearDown();
    }
}

TEST_F(EditLineTest, EscRestoresTheStartAndEndKeysAreReturned) {
    Open("*.Line GetKeys mi 0x13C 9\n*.Line GetNoClr i 1\n");
    int result = 0;
    Type("zz");
    Key(27);
    EXPECT_EQ(Edit("start", &result), "start");
    EXPECT_EQ(result, 27);
    Key(0x14F);
    Key(8);
    Key(0x13C);
    EXPECT_EQ(Edit("start ", &result), "star  ") << "End goes one past the text";
    EXPECT_EQ(result, 0x13C);
    Key(0x153); // Del at the first character
    Key(9);
    EXPECT_EQ(Edit("start", &result), "tart ");
    EXPECT_EQ(result, 9);
}

TEST_F(EditLineTest, LongTextShowsArrowsAndEndScrolls) {
    Open("*.Line GetDX i 10\n*.Line GetX0 i 2\n*.Line ACget c 0x4E\n");
    const std::string text = "0123456789abcdefghijklmnopqrstuvwxyzABCD";
    // Checked from inside the loop: each key is followed by a look at the cells.
    static std::string seen[2];
    static Text* watched;
    watched = line;
    EventHook look("Look", [](Event& e, EventHook&) {
        if (e.type == kEvKey && e.key == 0x13B)
            seen[0] = testing::WidgetTest::Row(*watched->buffer, 0, 2, 10);
        if (e.type == kEvKey && e.key == 0x13D)
            seen[1] = testing::WidgetTest::Row(*watched->buffer, 0, 2, 10);
    });
    Key(0x13B);
    Key(0x14F);
    Key(0x13D);
    Key(13);
    int result = 0;
    EXPECT_EQ(Edit(text.c_str(), &result), text);
    EXPECT_EQ(seen[0], "012345678\x10");
    EXPECT_EQ(seen[1], std::string("\x11") + "vwxyzABCD");
    // The arrows are blanked again when editing ends.
    EXPECT_EQ(Row(*line->buffer, 0, 2, 10), " vwxyzABCD");
}

TEST_F(EditLineTest, TypingPastAFullFieldBeepsOrEndsSoftly) {
    Open("*.Line GetNoClr i 1\n*.Line.Soft GetSoft i 1\n");
    InsertSet(2);
    int result = 0;
    Key(0x14F);
    Type("x");
    Key(13);
    EXPECT_EQ(Edit("abc", &result), "abx");
    EXPECT_EQ(result, 13);
    EXPECT_EQ(Beeps(), 1) << "x replaced c at the last place";
    Key(0x14F);
    Type("x");
    EXPECT_EQ(Edit("abc", &result, "Soft"), "abx");
    EXPECT_EQ(result, 0);
    EXPECT_EQ(Beeps(), 1);
}

TEST_F(EditLineTest, MousePressPlacesTheCursorAndOutsideEnds) {
    Open("*.Line GetNoClr i 1\n");
    InsertSet(2);
    Mouse(kEvMouseDown, {20, 3}); // cell 2
    Type("Z");
    Mouse(kEvMouseDown, {300, 100});
    int result = -1;
    EXPECT_EQ(Edit("abcdef", &result), "abZdef");
    EXPECT_EQ(result, 0);
}

constexpr const char* kForty = "0123456789abcdefghijklmnopqrstuvwxyzABCD";

// The line editor case by case: keys typed into a field of a 20-cell window,
// the buffer and the key it returns, and what the cells show at the end.
TEST_F(EditLineTest, CasesAsWritten) {
    constexpr std::uint16_t kHome = 0x147, kEnd = 0x14F, kLeft = 0x14B, kRight = 0x14D,
                            kIns = 0x152, kDel = 0x153, kF5 = 0x13F;
    struct Case {
        const char* what;
        std::string resources;
        std::vector<std::uint16_t> keys;
        const char* start;
        const char* context;
        std::string buffer;
        int result;
        std::function<void(EditLineTest&)> look = nullptr;
        std::uint8_t insert = 2;
    };
    const Case cases[] = {
        {"a width of 0 is the rest of the row",
         "*.Line GetX0 i 10\n*.Line GetNoClr i 1\n",
         {13},
         kForty,
         nullptr,
         kForty,
         13,
         [](EditLineTest& t) { EXPECT_EQ(Row(*t.line->buffer, 0, 10, 10), "012345678 "); }},
        {"armed to clear, the text shows in Anorm",
         "",
         {27},
         "abc",
         nullptr,
         "abc",
         27,
         [](EditLineTest& t) { EXPECT_EQ(AttrAt(*t.line->buffer, 0, 0), 0x1F); }},
        {"not armed, it shows in Aget",
         "*.Line GetNoClr i 1\n",
         {27},
         "abc",
         nullptr,
         "abc",
         27,
         [](EditLineTest& t) { EXPECT_EQ(AttrAt(*t.line->buffer, 0, 0), 0x70); }},
        {"Home that moves nothing keeps the clear armed",
         "",
         {kHome, 'x', 13},
         "abc",
         nullptr,
         "x  ",
         13},
        {"GetFresh (window context) restores the start and re-arms",
         "*.Line GetFresh i 0x13F\n",
         {kRight, 'z', kF5, 'y', 13},
         "hello",
         nullptr,
         "y    ",
         13},
        {"GetFresh under the context string alone is not read",
         "*.Line.Ctx GetFresh i 0x13F\n*.Line.Ctx GetNoClr i 1\n",
         {'z', kF5, 13},
         "hello",
         "Ctx",
         "zello",
         13},
        {"Backspace at the shown start moves the view back by the step",
         "*.Line GetDX i 10\n*.Line GetNoClr i 1\n",
         {kRight, kRight, kRight, kRight, kRight, kRight, kRight, kRight, kRight, kRight,
          kRight, kRight, kLeft,  kLeft,  kLeft,  kLeft,  kLeft,  kLeft,  8,      13},
         kForty,
         nullptr,
         "01234" + std::string(kForty + 6) + " ",
         13,
         [](EditLineTest& t) { EXPECT_EQ(Row(*t.line->buffer, 0, 0, 10), " 46789abc "); }},
        {"Left out of the shown part: offset = cursor - step",
         "*.Line GetDX i 10\n*.Line GetNoClr i 1\n",
         {kRight, kRight, kRight, kRight, kRight, kRight, kRight, kRight, kRight, kRight,
          kRight, kRight, kLeft,  kLeft,  kLeft,  kLeft,  kLeft,  kLeft,  kLeft,  13},
         kForty,
         nullptr,
         kForty,
         13,
         [](EditLineTest& t) { EXPECT_EQ(Row(*t.line->buffer, 0, 0, 10), " 3456789a "); }},
        {"Right onto the arrow cell moves the view by the step",
         "*.Line GetDX i 10\n*.Line GetNoClr i 1\n",
         {kRight, kRight, kRight, kRight, kRight, kRight, kRight, kRight, kRight, 13},
         kForty,
         nullptr,
         kForty,
         13,
         [](EditLineTest& t) { EXPECT_EQ(Row(*t.line->buffer, 0, 0, 10), " 456789ab "); }},
        {"Right short of the arrow cell moves nothing",
         "*.Line GetDX i 10\n*.Line GetNoClr i 1\n",
         {kRight, kRight, kRight, kRight, kRight, kRight, kRight, kRight, 13},
         kForty,
         nullptr,
         kForty,
         13,
         [](EditLineTest& t) { EXPECT_EQ(Row(*t.line->buffer, 0, 0, 10), "012345678 "); }},
        {"End goes to the trimmed length",
         "*.Line GetNoClr i 1\n",
         {kEnd, 'x', 13},
         "abc       ",
         nullptr,
         "abcx      ",
         13},
        {"Ins toggles the insert mode",
         "*.Line GetNoClr i 1\n",
         {kIns, 'x', 13},
         "abc ",
         nullptr,
         "xabc",
         13,
         [](EditLineTest&) { EXPECT_NE(InsertMode(), 0); }},
        {"Del at the trimmed end does nothing",
         "*.Line GetNoClr i 1\n",
         {kEnd, kDel, 13},
         "ab  ",
         nullptr,
         "ab  ",
         13},
        {"keys below 32 and from 256 up are ignored",
         "*.Line GetNoClr i 1\n",
         {9, 1025, 0x13C, 0x149, 'x', 13},
         "abc",
         nullptr,
         "xbc",
         13},
        {"inserting into a full field drops its last character",
         "*.Line GetNoClr i 1\n",
         {'x', 13},
         "abc",
         nullptr,
         "xab",
         13,
         nullptr,
         0},
        {"overwriting a blank at the last place does not beep",
         "*.Line GetNoClr i 1\n",
         {kEnd, 'x', 13},
         "abcd ",
         nullptr,
         "abcdx",
         13,
         [](EditLineTest& t) { EXPECT_EQ(t.Beeps(), 0); }},
        {"a field of 2 cells still moves its view",
         "*.Line GetDX i 2\n*.Line GetNoClr i 1\n",
         {kRight, 13},
         "abcdef",
         nullptr,
         "abcdef",
         13,
         [](EditLineTest& t) { EXPECT_EQ(Row(*t.line->buffer, 0, 0, 2), "  "); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Open(c.resources);
        InsertSet(c.insert);
        for (std::uint16_t k : c.keys)
            Key(k);
        int result = -1;
        EXPECT_EQ(Edit(c.start, &result, c.context), c.buffer);
        EXPECT_EQ(result, c.result);
        if (c.look)
            c.look(*this);
        TearDown();
    }
}

TEST_F(EditLineTest, TwoFieldsOfOneWindowByTheirContextStrings) {
    Open("*.Line.F1 GetX0 i 2\n*.Line.F2 GetX0 i 10\n*.Line.F1 GetNoClr i 1\n");
    int result = 0;
    Key(27);
    Edit("one", &result, "F1");
    Key(27);
    Edit("two", &result, "F2");
    EXPECT_EQ(Row(*line->buffer, 0, 0, 14), "  one     two ");
    EXPECT_EQ(AttrAt(*line->buffer, 2, 0), 0x70);
    EXPECT_EQ(AttrAt(*line->buffer, 10, 0), 0x1F) << "armed to clear: Anorm";
}

TEST_F(EditLineTest, ShapesOverTheFieldAndItsArrows) {
    Open("Devices.Mouse Cursors ms \"A\" \"B\" \"C\" \"D\" \"E\" \"F\"\n*.Line GetDX i 10\n"
         "*.Line MsGet c 2\n*.Line MsArr c 5\n");
    static int shapes[2];
    EventHook look("Look", [](Event& e, EventHook&) {
        if (e.type == kEvKey && (e.key == 0x13B || e.key == 0x13D))
            shapes[e.key == 0x13D] = MouseSelectedShape();
    });
    Mouse(kEvMouseShape, {20, 3});
    Key(0x13B);
    Mouse(kEvMouseShape, {8 * 9 + 3, 3});
    Key(0x13D);
    Key(13);
    int result = 0;
    Edit(kForty, &result);
    EXPECT_EQ(shapes[0], 2);
    EXPECT_EQ(shapes[1], 5);
}

// Held on an arrow, the field's view scrolls; the cursor stays where it was,
// so typing goes there and the view follows it back.
TEST_F(EditLineTest, AutoScrollMovesTheViewOnly) {
    Open("*.Line GetDX i 10\n*.Line GetNoClr i 1\n");
    InsertSet(2);
    const int arrow_x = 8 * 9 + 3, y = 3;
    static std::string shown;
    static Text* watched;
    watched = line;
    EventHook look("Look", [](Event& e, EventHook&) {
        if (e.type == kEvKey && e.key == 'x')
            shown = testing::WidgetTest::Row(*watched->buffer, 0, 0, 10);
    });
    host::Event press;
    press.type = host::EventType::MouseDown;
    press.x = arrow_x;
    press.y = y;
    press.button = 1;
    press.buttons = 1;
    display.push(press);
    display.wait(200);
    host::Event release = press;
    release.type = host::EventType::MouseUp;
    release.buttons = 0;
    display.push(release);
    display.text("x");
    display.key(host::scan::Enter);
    int result = 0;
    EXPECT_EQ(Edit(kForty, &result), std::string("x") + (kForty + 1));
    EXPECT_EQ(result, 13);
    EXPECT_EQ(shown, "\x11vwxyzABCD") << "scrolled while held, up to the end of the text";
    EXPECT_EQ(Row(*line->buffer, 0, 0, 10), "x12345678 ") << "the view follows the typing";
}

TEST_F(EditLineTest, AFieldOutsideTheWindowEndsAtOnce) {
    Open("*.Line GetX0 i 25\n");
    int result = -1;
    EXPECT_EQ(Edit("abc", &result), "abc");
    EXPECT_EQ(result, 0);
}

} // namespace
} // namespace mostrel

namespace mostrel {
namespace {

class EditBoxTest : public testing::WidgetTest {};

TEST_F(EditBoxTest, EnterTakesTheTrimmedTextEscKeepsTheOld) {
    Start("*.EditStr Region r 100 100 439 147\n*.EdWin DX i 40\n*.EdWin DY i 1\n");
    std::string text = "old name";
    Key(27);
    EXPECT_FALSE(EditBox(text));
    EXPECT_EQ(text, "old name");
    Type("new");
    Key(13);
    EXPECT_TRUE(EditBox(text));
    EXPECT_EQ(text, "new");
    EXPECT_EQ(WinFindByName(Display(), "EditStr"), nullptr) << "the dialog is gone";
}

TEST_F(EditBoxTest, ALongStringIsCutToTheFieldAndLeadingBlanksStay) {
    Start("*.EditStr Region r 100 100 439 147\n*.EdWin DX i 40\n*.EdWin DY i 1\n");
    std::string text(200, 'a');
    Key(13);
    EXPECT_TRUE(EditBox(text));
    EXPECT_EQ(text, std::string(kEditBoxLength, 'a'));
    text = "  lead";
    Key(13);
    EXPECT_TRUE(EditBox(text));
    EXPECT_EQ(text, "  lead");
}

} // namespace
} // namespace mostrel
