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
    // What the field showed when a looking key came.
    std::string looked[2];
    std::uint8_t attr_seen = 0;
    int shape_seen = -1;
    int beeps0 = 0;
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

// Further cases: what is played before editing starts (keys, presses), then
// the buffer, the result and what the field shows.
TEST_F(EditLineTest, FieldPlacesEndsFirstKeysAndFullFields) {
    constexpr std::uint16_t kEnd = 0x14F, kRight = 0x14D, kDel = 0x153, kF5 = 0x13F;
    struct Case {
        const char* what;
        std::string resources;
        std::function<void()> play;
        std::string start;
        const char* context;
        std::string buffer;
        int result;
        std::function<void(EditLineTest&)> look = nullptr;
        std::uint8_t insert = 2;
    };
    const auto keys = [](std::vector<std::uint16_t> k) {
        return [k] {
            for (std::uint16_t key : k)
                Key(key);
        };
    };
    const std::string abc_blanks = "abc" + std::string(37, ' ');
    const Case cases[] = {
        // A field the window does not hold: nothing happens, the buffer is left.
        {"a column left of the window", "*.Line GetX0 i -1\n", keys({13}), "abc", nullptr, "???",
         0},
        {"a column at the window's width", "*.Line GetX0 i 20\n", keys({13}), "abc", nullptr, "???",
         0},
        {"a row below the window", "*.Line GetY0 i 1\n", keys({13}), "abc", nullptr, "???", 0},
        {"an empty text", "", keys({13}), "", nullptr, "", 0},
        {"GetDX wider than the text: the text's width", "*.Line GetDX i 10\n*.Line GetNoClr i 1\n",
         keys({27}), "abc", nullptr, "abc", 27,
         [](EditLineTest& t) { EXPECT_EQ(Row(*t.line->buffer, 0, 0, 10), "abc       "); }},
        // Arrows: own characters, in Aget without ACget, and only for text beyond.
        {"arrows of GetArLf and GetArRt, in Aget by default",
         "*.Line GetDX i 10\n*.Line GetArLf c 60\n*.Line GetArRt c 62\n*.Line GetNoClr i 1\n",
         keys({0x13B, kEnd, 0x13D, 13}), kForty, nullptr, kForty, 13,
         [](EditLineTest& t) {
             EXPECT_EQ(t.looked[0], "012345678>");
             EXPECT_EQ(t.looked[1], "<vwxyzABCD");
             EXPECT_EQ(t.attr_seen, 0x70);
             // Blanked again at the end, in Anorm.
             EXPECT_EQ(AttrAt(*t.line->buffer, 0, 0), 0x1F);
             EXPECT_EQ(Row(*t.line->buffer, 0, 0, 1), " ");
         }},
        {"only blanks beyond the field: no arrow", "*.Line GetDX i 10\n*.Line GetNoClr i 1\n",
         keys({0x13B, 13}), abc_blanks, nullptr, abc_blanks, 13,
         [](EditLineTest& t) { EXPECT_EQ(t.looked[0], "abc       "); }},
        {"text reaching the field's end with blanks beyond: the arrow",
         "*.Line GetDX i 10\n*.Line GetNoClr i 1\n", keys({0x13B, 13}),
         "abcdefghij" + std::string(30, ' '), nullptr, "abcdefghij" + std::string(30, ' '), 13,
         [](EditLineTest& t) { EXPECT_EQ(t.looked[0], "abcdefghi\x10"); }},
        {"a text as wide as the field: no arrow", "*.Line GetDX i 10\n*.Line GetNoClr i 1\n",
         keys({0x13B, 13}), "abcdefghij", nullptr, "abcdefghij", 13,
         [](EditLineTest& t) { EXPECT_EQ(t.looked[0], "abcdefghij"); }},
        // The first key.
        {"an ending key typed first does not clear the field", "*.Line GetKeys mi 43\n",
         keys({'+'}), "abc", nullptr, "abc", 43},
        {"Del first deletes without clearing and switches to Aget", "", keys({kDel, 0x13B, 13}),
         "abc", nullptr, "bc ", 13, [](EditLineTest& t) { EXPECT_EQ(t.attr_seen, 0x70); }},
        {"a character above 127 typed first clears too", "", keys({128, 13}), "abc", nullptr,
         "\x80  ", 13},
        {"Shift-Enter is no Enter", "*.Line GetNoClr i 1\n", keys({0x20D, 'x', 13}), "abc", nullptr,
         "xbc", 13},
        {"GetFresh without the clear: the start again, still not cleared",
         "*.Line GetFresh i 0x13F\n*.Line GetNoClr i 1\n", keys({kRight, 'z', kF5, 'y', 13}),
         "hello", nullptr, "yello", 13},
        {"Backspace at the first place deletes nothing", "*.Line GetNoClr i 1\n", keys({8, 13}),
         "abc", nullptr, "abc", 13},
        // A full field in insert mode refuses the character rather than lose its last.
        {"inserting into a full field is refused with the beep", "*.Line GetNoClr i 1\n",
         keys({'x', kRight, 'y', 13}), "abc", nullptr, "abc", 13,
         [](EditLineTest& t) { EXPECT_EQ(t.Beeps() - t.beeps0, 2); }, 0},
        {"inserting while the last place is blank shifts the rest", "*.Line GetNoClr i 1\n",
         keys({'x', 13}), "ab ", nullptr, "xab", 13,
         [](EditLineTest& t) { EXPECT_EQ(t.Beeps() - t.beeps0, 0); }, 0},
        // The mouse.
        {"a press beyond the text goes to its end", "*.Line GetNoClr i 1\n",
         [] {
             Mouse(kEvMouseDown, {8 * 7 + 3, 3});
             Type("x");
             Key(13);
         },
         abc_blanks.substr(0, 10), nullptr, "abcx      ", 13},
        {"a right press does not end editing", "*.Line GetNoClr i 1\n",
         [] {
             Mouse(kEvMouseDown, {300, 100}, 2);
             Mouse(kEvMouseDown, {8 * 1 + 3, 3}, 2);
             Type("x");
             Key(13);
         },
         "abc", nullptr, "xbc", 13},
        {"MsGet under the caller's context string alone is not read",
         "Devices.Mouse Cursors ms \"A\" \"B\" \"C\" \"D\" \"E\" \"F\"\n*.Line.Ctx MsGet c 2\n",
         [] {
             Mouse(kEvMouseShape, {20, 3});
             Key(0x13B);
             Key(13);
         },
         "abc", "Ctx", "abc", 13, [](EditLineTest& t) { EXPECT_NE(t.shape_seen, 2); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Open(c.resources);
        InsertSet(c.insert);
        static EditLineTest* self;
        self = this;
        looked[0] = looked[1] = "";
        attr_seen = 0;
        shape_seen = -1;
        beeps0 = Beeps();
        {
            // F1 and F3 look at the field from inside the loop.
            EventHook look("Look", [](Event& e, EventHook&) {
                if (e.type == kEvKey && (e.key == 0x13B || e.key == 0x13D)) {
                    self->looked[e.key == 0x13D] = Row(*self->line->buffer, 0, 0, 10);
                    self->attr_seen = AttrAt(*self->line->buffer, 0, 0);
                    self->shape_seen = MouseSelectedShape();
                }
            });
            c.play();
            int result = -1;
            EXPECT_EQ(Edit(c.start.c_str(), &result, c.context), c.buffer);
            EXPECT_EQ(result, c.result);
        }
        if (c.look)
            c.look(*this);
        TearDown();
    }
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
    // Only Enter confirms: a press outside the line keeps the string.
    Mouse(kEvMouseDown, {5, 5});
    EXPECT_FALSE(EditBox(text));
    EXPECT_EQ(text, "  lead");
    text.clear();
    Key(13);
    EXPECT_TRUE(EditBox(text));
    EXPECT_EQ(text, "");
}

} // namespace
} // namespace mostrel
