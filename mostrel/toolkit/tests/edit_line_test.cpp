#include "mostrel/edit_line.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "widget_fixture.h"

namespace mostrel {
namespace {

class EditLineTest : public testing::WidgetTest {
protected:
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

} // namespace
} // namespace mostrel
