/*
 * Tests the line editor EditLine and the dialog EditBox by queuing keys, mouse presses and events
 * before the call, then checking the buffer it fills, the key it returns and what the text
 * window's cells show. Resources are passed to Start as text lines: the editor reads them under
 * the window's name, and a field's own lines also under the context string given to EditLine. To
 * see the field while the editor's loop runs, an EventHook reacts to function keys the editor
 * ignores (F1, F3) and records the cells, attributes, caret or mouse shape. Those hook lambdas
 * capture nothing, so they reach the fixture through static variables set just before. Table tests
 * reuse one fixture object, reopening the window and calling TearDown for each case.
 */
#include "mostrel/edit_line.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "mostrel/mouse.h"
#include "mostrel/sound.h"
#include "widget_fixture.h"

namespace mostrel {
namespace {

// Fixture with one Text window named "Line" inside a Holder. The public fields are written by the
// hooks of the table tests and read by each case's check afterwards.
class EditLineTest : public testing::WidgetTest {
public:
    using WidgetTest::Beeps;
    // A one-row text of 20 cells at the top left of the screen.
    void Open(const std::string& resources, int width = 20) {
        // Both attributes are given to every test: Anorm 0x1F is what an armed field (first key
        // clears) and the finished field show, and Aget 0x70 is what a field shows while editing.
        Start("*.Line Anorm c 0x1F\n*.Line Aget c 0x70\n" + resources);
        // Cells are 8 pixels square, so the holder is 8 × width pixels wide and one row high;
        // width 20 gives x from 0 to 159.
        holder = new testing::Holder({0, 0, std::int16_t(8 * width - 1), 7});
        // The name "Line" is what the "*.Line ..." resource lines are matched against.
        line = new Text("Line", 0, kDockAll | kCellsLeft | kCellsTop);
        // A single row, so every field in these tests lies on row 0.
        line->buffer = std::make_unique<CellBuffer>(std::int16_t(width), 1);
        WinInsert(holder, line);
        WinOpen(holder, Display());
    }
    std::string Edit(const char* start, int* result, const char* context = nullptr) {
        std::string buffer(std::strlen(start) + 1, '?');
        *result = EditLine(*line, start, buffer.data(), context);
        // Drops the spare byte whatever EditLine left there, so comparisons cover exactly the
        // starting text's length.
        buffer.pop_back();
        return buffer;
    }
    testing::Holder* holder = nullptr;
    Text* line = nullptr;
    // What the field showed when a looking key came.
    std::string looked[2];
    // Attribute of cell 0 at the last F1/F3 look; 0 means no look came.
    std::uint8_t attr_seen = 0;
    // -1 means no F1/F3 look came.
    int shape_seen = -1;
    // Beeps() as each case starts, so a case counts only its own beeps.
    int beeps0 = 0;
};

// Without GetNoClr the field is armed: a character typed first clears it, so "abc" plus x gives "x
// ". A Right first disarms it; then overwrite (InsertSet 2) replaces b, and insert (InsertSet 0)
// shifts "bc" into the trailing blank of "abc ".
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

// For both GetNoClr 0 and 1, the first draw uses A0get 0x4E; once Right has moved the cursor, Aget
// 0x70 takes its place. Index 1 of the cell array is the value compared.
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
        // Ends this round's window so the next Open starts from scratch.
        TearDown();
    }
}

// Esc returns 27 and restores the starting text although "zz" was typed. GetKeys adds 0x13C and 9
// as ending keys that come back as the result. End in "start " puts the cursor at 5, one past the
// trimmed text, so Backspace deletes the 't' before it.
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
    // With GetNoClr 1 the field is not armed, so Del removes 's' and the rest shifts left, leaving
    // a blank at the end.
    Key(0x153); // Del at the first character
    Key(9);
    EXPECT_EQ(Edit("start", &result), "tart ");
    EXPECT_EQ(result, 9);
}

// A 10-cell field at column 2 holding a 40-character text. F1 looks before End and F3 after it:
// the right arrow 0x10 takes the last cell at the start, and after End the left arrow 0x11 takes
// the first cell, followed by the last 9 characters (indexes 31 to 39).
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
    // Queued before Edit runs; the editor's loop reads them in this order.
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

// Overwrite mode. End in "abc" stays on 'c', so x replaces the last character with one beep. Under
// the context "Soft", GetSoft makes typing at the last place end editing with result 0 instead of
// beeping, so the count stays at 1.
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

// x 20 is cell 2 (20 / 8). A press outside the window at (300, 100) ends editing with result 0,
// and the Z typed before stays.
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

// 40 characters, longer than every field in these tests, so arrows appear.
constexpr const char* kForty = "0123456789abcdefghijklmnopqrstuvwxyzABCD";

// The line editor case by case: keys typed into a field of a 20-cell window,
// the buffer and the key it returns, and what the cells show at the end.
TEST_F(EditLineTest, CasesAsWritten) {
    // Extended key codes as the editor receives them: Home, End, Left, Right, Ins, Del and F5.
    constexpr std::uint16_t kHome = 0x147, kEnd = 0x14F, kLeft = 0x14B, kRight = 0x14D,
                            kIns = 0x152, kDel = 0x153, kF5 = 0x13F;
    // One row of the table: resources, queued keys, starting text and context, then the expected
    // buffer and result. The optional look runs after Edit, and insert defaults to 2 (overwrite).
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
    // With GetDX 10 the scroll step is 10 / 3 = 3. In "Right onto the arrow cell", 9 Rights reach
    // cell 9, which holds the arrow, so the offset becomes 3: cell 0 (blanked arrow) hides '3' and
    // cells 1 to 8 show "456789ab". With 8 Rights the offset stays 0.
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
    // Each case reopens the window, sets the insert mode and queues its keys. The result starts at
    // -1, so a case that never sets it would show.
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
        // Closes this case's window before the next case's Open.
        TearDown();
    }
}

// Two fields in one window, kept apart only by the context strings F1 and F2: F1 starts at column
// 2, is not armed and shows Aget 0x70. F2 starts at column 10, is armed and shows Anorm 0x1F. Both
// texts stay drawn after editing.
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
    // Devices.Mouse Cursors lists six shapes. MsGet 2 is the shape over the field and MsArr 5 the
    // shape over an arrow cell.
    Open("Devices.Mouse Cursors ms \"A\" \"B\" \"C\" \"D\" \"E\" \"F\"\n*.Line GetDX i 10\n"
         "*.Line MsGet c 2\n*.Line MsArr c 5\n");
    // Index 0 is the F1 look, index 1 the F3 look (e.key == 0x13D).
    static int shapes[2];
    EventHook look("Look", [](Event& e, EventHook&) {
        if (e.type == kEvKey && (e.key == 0x13B || e.key == 0x13D))
            shapes[e.key == 0x13D] = MouseSelectedShape();
    });
    Mouse(kEvMouseShape, {20, 3});
    Key(0x13B);
    // 8 × 9 + 3 = 75 is cell 9, where the right arrow of the 40-character text lies.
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
    // The hold is played as raw host events: a press on the right arrow at cell 9, a wait of 200
    // on the display, then the release. The view scrolls to the text's end while the cursor stays
    // at 0, so overwrite puts x at index 0.
    Open("*.Line GetDX i 10\n*.Line GetNoClr i 1\n");
    InsertSet(2);
    const int arrow_x = 8 * 9 + 3, y = 3;
    static std::string shown;
    static Text* watched;
    watched = line;
    EventHook look("Look", [](Event& e, EventHook&) {
        // Records the cells when x arrives, before the view has followed the cursor back.
        if (e.type == kEvKey && e.key == 'x')
            shown = testing::WidgetTest::Row(*watched->buffer, 0, 0, 10);
    });
    host::Event press;
    press.type = host::EventType::MouseDown;
    press.x = arrow_x;
    press.y = y;
    // button is the pressed button and buttons the mask of held ones; the release clears the mask.
    press.button = 1;
    press.buttons = 1;
    display.push(press);
    display.wait(200);
    // Copies the press so the release comes at the same place.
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
    // After typing, the view is back at offset 0 with the caret on cell 1, so the right arrow is
    // blanked at the end.
    EXPECT_EQ(Row(*line->buffer, 0, 0, 10), "x12345678 ") << "the view follows the typing";
}

// Further cases: what is played before editing starts (keys, presses), then
// the buffer, the result and what the field shows.
TEST_F(EditLineTest, FieldPlacesEndsFirstKeysAndFullFields) {
    // Here each row plays a function instead of a key list, so rows can also queue mouse presses.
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
    // Turns a key list into a function that queues it. The list is captured by value, so the
    // function still holds it when the loop calls it later.
    const auto keys = [](std::vector<std::uint16_t> k) {
        return [k] {
            for (std::uint16_t key : k)
                Key(key);
        };
    };
    // "abc" and 37 blanks, 40 characters in all.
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
             // F1 before End sees the GetArRt character '>' (62) in the last cell, and F3 after
             // End sees GetArLf '<' (60) in the first.
             EXPECT_EQ(t.looked[0], "012345678>");
             EXPECT_EQ(t.looked[1], "<vwxyzABCD");
             // Without ACget, the arrow cells take Aget 0x70.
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
             // 8 × 7 + 3 is cell 7, beyond the three characters, so the cursor goes to index 3 and
             // x lands there.
             Mouse(kEvMouseDown, {8 * 7 + 3, 3});
             Type("x");
             Key(13);
         },
         abc_blanks.substr(0, 10), nullptr, "abcx      ", 13},
        {"a right press does not end editing", "*.Line GetNoClr i 1\n",
         [] {
             // Button 2 is the right button. The press outside does not end editing, and the press
             // on cell 1 does not move the cursor, so x replaces 'a' at index 0.
             Mouse(kEvMouseDown, {300, 100}, 2);
             Mouse(kEvMouseDown, {8 * 1 + 3, 3}, 2);
             Type("x");
             Key(13);
         },
         "abc", nullptr, "xbc", 13},
        {"MsGet under the caller's context string alone is not read",
         "Devices.Mouse Cursors ms \"A\" \"B\" \"C\" \"D\" \"E\" \"F\"\n*.Line.Ctx MsGet c 2\n",
         [] {
             // MsGet is given only under "*.Line.Ctx", so the shape over the field is not 2.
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
        // Static, for the captureless hook below; it is set again for each case.
        static EditLineTest* self;
        self = this;
        // The fixture object is reused by every case, so what the last case recorded is cleared
        // here.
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
            // Queues the case's input; nothing runs until EditLine's loop reads it.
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

// A field at column 2 of the middle row of a 20 × 3 text, 10 cells wide, its
// resources under the context string "Fld". A row's resources replace or add
// to these ("GetDX i 14"; "GetNoClr -" drops one; lines from "*." go as given).
class FieldTest : public EditLineTest {
public:
    // A snapshot of the 20 × 3 window taken at an F1 look, read from the cell buffer, the current
    // cursor and the selected mouse shape.
    struct Look {
        std::string rows[3];
        // With the default GetX0 2 and GetDX 10, these are columns 2 and 11 of row 1.
        std::uint8_t first = 0, last = 0; // attributes of the field's end cells
        bool caret = false;
        Rect caret_at{};
        int shape = -1;
        int beeps = 0;
    };
    // Builds the resources from the defaults below and a case's changes. Each change line "Key
    // value" replaces the default of that key or is appended; a value "-" drops it; lines starting
    // with "*." or "Devices" are copied as they are. For example, "GetDX i 14" turns the default
    // "i 10" into "i 14", giving "*.Ed.Fld GetDX i 14".
    void OpenField(const std::string& changes) {
        std::vector<std::pair<std::string, std::string>> keys = {{"GetX0", "i 2"},
                                                                 {"GetY0", "i 1"},
                                                                 {"GetDX", "i 10"},
                                                                 {"Aget", "c 0x1F"},
                                                                 {"GetNoClr", "i 1"}};
        std::string verbatim;
        std::size_t at = 0;
        while (at < changes.size()) {
            std::size_t end = changes.find('\n', at);
            // A last line without '\n' runs to the end of the string, and at then moves past the
            // end, which stops the loop.
            if (end == std::string::npos)
                end = changes.size();
            const std::string line = changes.substr(at, end - at);
            at = end + 1;
            if (line.rfind("*.", 0) == 0 || line.rfind("Devices", 0) == 0) {
                verbatim += line + "\n";
                continue;
            }
            // The key is everything before the first space and the value everything after it.
            const std::string key = line.substr(0, line.find(' ')),
                              value = line.substr(line.find(' ') + 1);
            auto found = std::find_if(keys.begin(), keys.end(),
                                      [&](const auto& k) { return k.first == key; });
            if (found == keys.end())
                keys.push_back({key, value});
            else
                found->second = value;
        }
        // Anorm is given under the window's name alone, then the copied lines, then every field
        // key under the context "Fld", in the order of the key list.
        std::string resources = "*.Ed Anorm c 0x07\n" + verbatim;
        for (const auto& [key, value] : keys)
            if (value != "-")
                resources += "*.Ed.Fld " + key + " " + value + "\n";
        Start(resources);
        // 20 × 3 cells of 8 pixels: 160 × 24 pixels.
        holder = new testing::Holder({0, 0, 8 * 20 - 1, 8 * 3 - 1});
        line = new Text("Ed", 0, kDockAll | kCellsLeft | kCellsTop);
        line->buffer = std::make_unique<CellBuffer>(std::int16_t(20), 3);
        WinInsert(holder, line);
        WinOpen(holder, Display());
    }
    // The middle of a cell of the window, in screen pixels.
    static Point Cell(int column, int row) {
        // Cell (2, 1) is the pixel (19, 11), inside the field's first cell with the defaults.
        return {std::int16_t(8 * column + 3), std::int16_t(8 * row + 3)};
    }
    Look Take() const {
        Look l;
        for (int r = 0; r < 3; ++r)
            l.rows[r] = Row(*line->buffer, r);
        l.first = AttrAt(*line->buffer, 2, 1);
        l.last = AttrAt(*line->buffer, 11, 1);
        // caret_at is read even when the caret is off, so checks of its place should also test
        // caret.
        l.caret = (CursorCurrent().flags & kCursorCaretOn) != 0;
        l.caret_at = CursorCurrent().caret;
        l.shape = MouseSelectedShape();
        return l;
    }
    // One entry per F1 the hook saw, in order; cleared at the start of each case.
    std::vector<Look> looks;
};

// F1 is used because the editor ignores it, so a look leaves the editing state as it was.
constexpr std::uint16_t kLook = 0x13B;     // F1, which the field ignores
constexpr std::uint16_t kScribble = 0x13E; // F4, drawn over by the test
constexpr std::uint16_t kHome = 0x147, kEnd = 0x14F, kLeft = 0x14B, kRight = 0x14D, kIns = 0x152,
                        kDel = 0x153;

// n copies of key, for runs like thirteen Rights.
std::vector<std::uint16_t> Times(std::uint16_t key, int n) {
    return std::vector<std::uint16_t>(std::size_t(n), key);
}
// Takes a by value and appends b, so key lists can be joined as Times(kRight, 13) + {kLook, 13}.
std::vector<std::uint16_t> operator+(std::vector<std::uint16_t> a,
                                     const std::vector<std::uint16_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// What is played (keys, presses; F1 takes a look at the field from inside the
// loop), then the buffer, the result and what was seen.
TEST_F(FieldTest, EditingCases) {
    // As in the other tables, plus a check run after EditLine returns. insert is an int here and
    // is narrowed when it is set.
    struct Case {
        const char* what;
        std::string resources;
        std::function<void(FieldTest&)> play;
        std::string start;
        std::string buffer;
        int result;
        std::function<void(FieldTest&)> check = nullptr;
        int insert = 2;
    };
    // Wraps a key list into a play function that ignores the fixture; the list is copied into the
    // closure.
    const auto keys = [](std::vector<std::uint16_t> k) {
        return [k](FieldTest&) {
            for (std::uint16_t key : k)
                Key(key);
        };
    };
    const std::string forty = kForty;
    // The scroll step is W / 3, capped at 5. With GetDX 14 the step is 4: 13 Rights put the cursor
    // on the right-arrow cell 13, the offset becomes 4, and cells 1 to 12 show characters 5 to 16.
    // GetDX 0 is the rest of the row from column 2, 18 cells, and 18 / 3 = 6 is cut to 5, so cells
    // 1 to 16 show characters 6 to 21.
    const Case cases[] = {
        // Where the field lies and how wide it is.
        {"GetX0, GetY0 and GetDX place the field", "GetX0 i 5\nGetY0 i 2\nGetDX i 4\n",
         keys({kLook, 13}), "abcdef", "abcdef", 13,
         [](FieldTest& t) { EXPECT_EQ(t.looks[0].rows[2].substr(5, 4), "abc\x10"); }},
        {"a negative GetDX is the rest of the row", "GetDX i -3\n", keys({kLook, 13}), forty,
         forty, 13,
         [](FieldTest& t) { EXPECT_EQ(t.looks[0].rows[1].substr(2), "0123456789abcdefg\x10"); }},
        {"GetDX wider than the window stops at its edge", "GetDX i 30\n", keys({kLook, 13}),
         forty, forty, 13,
         [](FieldTest& t) { EXPECT_EQ(t.looks[0].rows[1].substr(2), "0123456789abcdefg\x10"); }},
        {"a field in the window's last column is one cell wide", "GetX0 i 19\n",
         keys({'x', 13}), "abc", "xbc", 13},
        // Starting.
        {"the caret starts on the field's first cell", "", keys({kLook, 13}), forty, forty, 13,
         [](FieldTest& t) {
             EXPECT_TRUE(t.looks[0].caret);
             // Pixel 16, 8 is column 2 of row 1.
             EXPECT_EQ(t.looks[0].caret_at.x1, 16);
             EXPECT_EQ(t.looks[0].caret_at.y1, 8);
         }},
        {"A0get paints the start with the arrow of a long text", "A0get c 0x30\n",
         keys({kLook, 13}), forty, forty, 13,
         [](FieldTest& t) {
             EXPECT_EQ(t.looks[0].rows[1].substr(2, 10), "012345678\x10");
             EXPECT_EQ(t.looks[0].first, 0x30);
         }},
        {"ACget colours the arrows, Aget the text", "ACget c 0x4E\n", keys({kLook, kEnd, kLook, 13}),
         forty, forty, 13,
         [](FieldTest& t) {
             // Before End, the first cell is text in Aget 0x1F and the last is the right arrow in
             // ACget 0x4E. After End, the roles swap.
             EXPECT_EQ(t.looks[0].first, 0x1F);
             EXPECT_EQ(t.looks[0].last, 0x4E);
             EXPECT_EQ(t.looks[1].first, 0x4E);
             EXPECT_EQ(t.looks[1].last, 0x1F);
         }},
        // The scroll step is W / 3, at most 5.
        {"14 cells scroll by 4", "GetDX i 14\n", keys(Times(kRight, 13) + std::vector<std::uint16_t>{kLook, 13}),
         forty, forty, 13,
         [](FieldTest& t) {
             EXPECT_EQ(t.looks[0].rows[1].substr(2, 14), "\x11" "56789abcdefg\x10");
         }},
        {"18 cells scroll by 5", "GetDX i 0\n", keys(Times(kRight, 17) + std::vector<std::uint16_t>{kLook, 13}),
         forty, forty, 13,
         [](FieldTest& t) {
             EXPECT_EQ(t.looks[0].rows[1].substr(2, 18), "\x11" "6789abcdefghijkl\x10");
         }},
        // Right, Left, Home and End.
        {"Right stops at the trimmed length", "", keys(Times(kRight, 5) + std::vector<std::uint16_t>{'x', 13}),
         "ab        ", "abx       ", 13},
        {"Right near the end keeps the view within the text", "", keys(Times(kRight, 19) + std::vector<std::uint16_t>{kLook, 13}),
         "0123456789ABCDEFGHIJ", "0123456789ABCDEFGHIJ", 13,
         [](FieldTest& t) { EXPECT_EQ(t.looks[0].rows[1].substr(2, 10), "\x11" "BCDEFGHIJ"); }},
        {"Right over blanks beyond the text stops the view at the text's end",
         "", keys(Times(kRight, 20) + std::vector<std::uint16_t>{kLook, 13}),
         "0123456789ABCDE     ", "0123456789ABCDE     ", 13,
         [](FieldTest& t) { EXPECT_EQ(t.looks[0].rows[1].substr(2, 10), "\x11" "789ABCDE "); }},
        {"End of a text without blanks stays on its last character", "",
         keys({kEnd, kLook, '!', 13}), forty, forty.substr(0, 39) + "!", 13,
         [](FieldTest& t) {
             // The view has offset 30: the left arrow hides index 30, and cells 1 to 9 show 31 to
             // 39, with 'D' on cell 9, column 11. So the caret is at 8 × 11 = 88, and '!' replaces
             // 'D' with one beep.
             EXPECT_EQ(t.looks[0].rows[1].substr(2, 10), "\x11vwxyzABCD");
             EXPECT_EQ(t.looks[0].caret_at.x1, 8 * 11);
             EXPECT_EQ(t.Beeps() - t.beeps0, 1) << "D replaced at the last place";
         }},
        {"End shows the cursor clear of the arrows", "", keys({kEnd, kLook, 13}),
         "0123456789ABCDE     ", "0123456789ABCDE     ", 13,
         [](FieldTest& t) {
             EXPECT_TRUE(t.looks[0].caret);
             EXPECT_EQ(t.looks[0].rows[1].find('\x10'), std::string::npos);
         }},
        {"Home after End shows the start again", "", keys({kEnd, kHome, kLook, 13}), forty, forty,
         13, [](FieldTest& t) { EXPECT_EQ(t.looks[0].rows[1].substr(2, 10), "012345678\x10"); }},
        {"Left out of the view after End moves it by the step", "",
         keys(std::vector<std::uint16_t>{kEnd} + Times(kLeft, 10) + std::vector<std::uint16_t>{kLook, 13}), forty, forty, 13,
         [](FieldTest& t) { EXPECT_EQ(t.looks[0].rows[1].substr(2, 10), "\x11rstuvwxy\x10"); }},
        {"the caret hides on the cell under the left arrow", "",
         keys(Times(kRight, 9) + Times(kLeft, 6) + std::vector<std::uint16_t>{kLook, 13}), forty, forty, 13,
         [](FieldTest& t) { EXPECT_FALSE(t.looks[0].caret); }},
        // Ending keys.
        {"an editing key listed in GetKeys ends editing", "GetKeys mi 0x147\n",
         keys({kRight, kHome}), "abc", "abc", 0x147},
        {"GetKeys under another context string are not the field's",
         "*.Ed.Other GetKeys mi 0x13C\n", keys({0x13C, 27}), "abc", "abc", 27},
        {"Esc listed in GetKeys still restores the start", "GetKeys mi 27\n",
         keys({'x', 'y', 27}), "abc", "abc", 27},
        {"Ctrl-Break, Shift-Backspace and Shift-Enter are ignored", "",
         keys({256, 0x208, 0x20D, 'x', 13}), "abc", "xbc", 13},
        {"GetFresh after End shows the start again", "*.Ed GetFresh i 0x13C\n",
         keys({kEnd, 0x13C, kLook, 13}), forty, forty, 13,
         [](FieldTest& t) {
             // GetFresh, given here under the window's name "*.Ed", restores the starting view as
             // well as the text, putting the caret back at pixel 16.
             EXPECT_EQ(t.looks[0].rows[1].substr(2, 10), "012345678\x10");
             EXPECT_EQ(t.looks[0].caret_at.x1, 16);
         }},
        // Clear on the first key.
        {"Left, Ins and Backspace at the start keep the clear armed", "GetNoClr i 0\n",
         keys({kLeft, kIns, 8, 'x', 13}), "abc", "x  ", 13},
        {"Del disarms the clear", "GetNoClr i 0\n", keys({kDel, 'x', 13}), "abc", "xc ", 13},
        {"a blank typed first clears the field", "GetNoClr i 0\n", keys({' ', 13}), "abc", "   ",
         13},
        {"Tab typed first clears nothing", "GetNoClr i 0\n", keys({9, 13}), "abc", "abc", 13},
        {"a press that moves the cursor disarms the clear", "GetNoClr i 0\n",
         [](FieldTest&) {
             // Column 3 is field cell 1, so the cursor moves from 0 to 1, the clear is disarmed
             // and x replaces 'b'.
             Mouse(kEvMouseDown, Cell(3, 1));
             Type("x");
             Key(13);
         },
         "abc", "axc", 13},
        {"a press on the first cell keeps it armed", "GetNoClr i 0\n",
         [](FieldTest&) {
             // Field cell 0 is where the cursor already is, so the field stays armed and x clears
             // it.
             Mouse(kEvMouseDown, Cell(2, 1));
             Type("x");
             Key(13);
         },
         "abc", "x  ", 13},
        // Typing.
        {"typing over a full field beeps at its last place", "", keys({'x', 'y', 'z', 13}), "abc",
         "xyz", 13, [](FieldTest& t) { EXPECT_EQ(t.Beeps() - t.beeps0, 1); }},
        {"a character replacing one typed at the last place beeps", "",
         keys({kEnd, 'x', kLook, 'y', 13}), "abc ", "abcy", 13,
         [](FieldTest& t) {
             // The look's count was taken after x filled the blank last place of "abc ", which
             // does not beep; then y replaces that x with a beep.
             EXPECT_EQ(t.looks[0].beeps - t.beeps0, 0);
             EXPECT_EQ(t.Beeps() - t.beeps0, 1);
         }},
        {"no tone at sound level 0", "", [](FieldTest&) {
             // Sound is off for this case only; the check below turns it back on for the cases
             // after it.
             SoundOff();
             Type("xyz");
             Key(13);
         },
         "abc", "xyz", 13,
         [](FieldTest& t) {
             EXPECT_EQ(t.Beeps() - t.beeps0, 0);
             // Restored in the check because the check runs after EditLine has finished.
             SoundAll();
         }},
        {"inserting at the last place of a full field replaces it with the beep", "",
         keys({kEnd, 'x', 13}), "abcd", "abcx", 13, [](FieldTest& t) { EXPECT_EQ(t.Beeps() - t.beeps0, 1); },
         0},
        {"GetSoft ends only at the last place", "GetSoft i 1\n", keys({'x', kRight, kRight, 'y'}),
         "abcd", "xbcy", 0},
        {"codes 127 and 255 are characters", "", keys({127, 255, 13}), "abc",
         "\x7F\xFF" "c", 13},
        {"the view follows typing before the right arrow cell", "",
         [](FieldTest&) {
             Type("0123456789");
             Key(kLook);
             Key(13);
         },
         std::string(20, ' '), "0123456789" + std::string(10, ' '), 13,
         [](FieldTest& t) {
             // Ten characters into 20 blanks: the view has moved, so a left arrow shows at column
             // 2, and the caret stays left of column 11 (pixel 88).
             EXPECT_TRUE(t.looks[0].caret);
             EXPECT_LT(t.looks[0].caret_at.x1, 8 * 11);
             EXPECT_EQ(t.looks[0].rows[1][2], '\x11');
         }},
        // The mouse.
        {"a press counts from the shown part", "",
         [](FieldTest&) {
             // After End the offset is 30 (traced above), so Cell(5, 1), field cell 3, is index
             // 33, and x replaces it.
             Key(kEnd);
             Mouse(kEvMouseDown, Cell(5, 1));
             Type("x");
             Key(13);
         },
         forty, forty.substr(0, 33) + "x" + forty.substr(34), 13},
        {"a press on the last cell of a short text places the cursor", "",
         [](FieldTest&) {
             // Column 4 is field cell 2, on 'c', the last character, so x replaces it.
             Mouse(kEvMouseDown, Cell(4, 1));
             Type("x");
             Key(13);
         },
         "abc", "abx", 13},
        {"MsGet over the last cell when no arrow is shown",
         "Devices.Mouse Cursors ms \"A\" \"B\" \"C\" \"D\" \"E\" \"F\"\n*.Ed MsGet c 2\n*.Ed MsArr c 5\n",
         [](FieldTest&) {
             // Column 11 is the field's last cell. "0123456789" fills the field exactly, so no
             // arrow is shown and the shape is MsGet's 2.
             Mouse(kEvMouseShape, Cell(11, 1));
             Key(kLook);
             Key(13);
         },
         "0123456789", "0123456789", 13, [](FieldTest& t) { EXPECT_EQ(t.looks[0].shape, 2); }},
        {"event 37 draws the field again", "",
         [](FieldTest&) {
             // A nested loop draws over the field, then ends.
             Key(kScribble);
             Event back;
             back.type = kEvStateBack;
             EventPut(back);
             Key(kLook);
             Key(13);
         },
         "abc", "abc", 13, [](FieldTest& t) { EXPECT_EQ(t.looks[0].rows[1].substr(2, 3), "abc"); }},
    };
    // The same loop as before, but EditLine is called directly with the context "Fld" that
    // OpenField's resources are written under.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OpenField(c.resources);
        InsertSet(std::uint8_t(c.insert));
        static FieldTest* self;
        self = this;
        looks.clear();
        beeps0 = Beeps();
        {
            EventHook look("Look", [](Event& e, EventHook&) {
                if (e.type == kEvKey && e.key == kLook) {
                    self->looks.push_back(self->Take());
                    self->looks.back().beeps = self->Beeps();
                }
                if (e.type == kEvKey && e.key == kScribble)
                    CellWrite(*self->line->buffer, 2, 1, "##########", 0x07, 10);
            });
            c.play(*this);
            std::string buffer(c.start.size() + 1, '?');
            // The buffer is the start's length plus a '?' byte that is dropped, as Edit does.
            const int result = EditLine(*line, c.start.c_str(), buffer.data(), "Fld");
            buffer.pop_back();
            EXPECT_EQ(buffer, c.buffer);
            EXPECT_EQ(result, c.result);
        }
        if (c.check)
            c.check(*this);
        TearDown();
    }
}

// The caller's loop learns that a nested one ended; a field that never opened
// leaves no such trace.
TEST_F(FieldTest, AfterEditingTheCallerIsToldTheNestedLoopEnded) {
    // After a normal end, the first event the caller reads is kEvStateBack. With GetX0 20 the
    // field lies outside the window: EditLine returns 0 and no such event follows.
    OpenField("");
    Key(13);
    // Three '?' and the terminating zero, enough for "abc".
    char buffer[4] = "???";
    EXPECT_EQ(EditLine(*line, "abc", buffer, "Fld"), 13);
    Event next;
    EXPECT_EQ(EventGet(next), kEvStateBack);
    TearDown();
    OpenField("GetX0 i 20\n");
    EXPECT_EQ(EditLine(*line, "abc", buffer, "Fld"), 0);
    EXPECT_NE(EventGet(next), kEvStateBack);
}

} // namespace
} // namespace mostrel

namespace mostrel {
namespace {

// EditBox needs no extra state, so the plain widget fixture serves.
class EditBoxTest : public testing::WidgetTest {};

TEST_F(EditBoxTest, EnterTakesTheTrimmedTextEscKeepsTheOld) {
    // The dialog's frame is the resource EditStr with a region, and its text window EdWin is 40
    // cells by 1.
    Start("*.EditStr Region r 100 100 439 147\n*.EdWin DX i 40\n*.EdWin DY i 1\n");
    std::string text = "old name";
    // Esc gives false and leaves the string; Enter gives true with the typed text, which replaced
    // "old name" because the first key clears the field.
    Key(27);
    EXPECT_FALSE(EditBox(text));
    EXPECT_EQ(text, "old name");
    Type("new");
    Key(13);
    EXPECT_TRUE(EditBox(text));
    EXPECT_EQ(text, "new");
    EXPECT_EQ(WinFindByName(Display(), "EditStr"), nullptr) << "the dialog is gone";
}

// 200 'a' come back cut to kEditBoxLength. Leading blanks survive while trailing ones are dropped,
// a press outside returns false, and an empty string is edited like any other.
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

namespace mostrel {
namespace {

// The edit box case by case: the string, what is played, then the answer and
// the string after it.
TEST_F(EditBoxTest, Cases) {
    // One row: extra resources, queued keys, the starting string, then the expected answer and
    // string. insert defaults to 0 here, insert mode, unlike the EditLine tables.
    struct Case {
        const char* what;
        std::string resources;
        std::vector<std::uint16_t> keys;
        std::string text;
        bool confirmed;
        std::string after;
        int insert = 0;
    };
    // 200 characters, longer than the field, so Esc must hand back the whole string.
    const std::string long_text = std::string(150, 'a') + std::string(50, 'b');
    const Case cases[] = {
        {"End then a character adds to the end", "", {0x14F, '!', 13}, "hello", true, "hello!"},
        {"trailing blanks are dropped", "", {13}, "abc  ", true, "abc"},
        {"a blank typed first leaves an empty string", "", {' ', 13}, "abc", true, ""},
        {"a long string is kept whole on Esc", "", {0x14F, 'x', 27}, long_text, false, long_text},
        {"a GetKeys key is no confirmation",
         "*.EdWin GetKeys mi 0x13B\n",
         {'x', 0x13B},
         "abc",
         false,
         "abc"},
        {"the field's place comes from EdWin",
         "*.EdWin GetX0 i 1\n",
         {0x13D, 13},
         "abc",
         true,
         "abc"},
    };
    // Each case starts from fresh resources and reopens nothing by hand: EditBox builds its dialog
    // itself.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Start("*.EditStr Region r 100 100 439 147\n*.EdWin DX i 40\n*.EdWin DY i 1\n" +
              c.resources);
        InsertSet(std::uint8_t(c.insert));
        static std::string seen;
        static bool framed;
        seen.clear();
        framed = false;
        std::string text = c.text;
        {
            // On F3 the hook checks the dialog: a frame named EditStr that is a control, cannot be
            // resized, has the display's focus and holds a ClsButn, and an EdWin with the frame's
            // focus. It then copies EdWin's first five cells.
            EventHook look("Look", [](Event& e, EventHook&) {
                if (e.type != kEvKey || e.key != 0x13D)
                    return;
                auto* frame = WinFindByName(Display(), "EditStr");
                // An ASSERT failing inside the hook returns from the hook only, leaving framed
                // false and seen empty.
                ASSERT_NE(frame, nullptr);
                Control* box = frame->AsControl();
                ASSERT_NE(box, nullptr);
                framed = box->Has(kCtlNoResize) && Display()->focus == box &&
                         WinFindByName(box, "ClsButn") != nullptr;
                auto* edwin = static_cast<Text*>(WinFindByName(box, "EdWin"));
                ASSERT_NE(edwin, nullptr);
                framed = framed && box->focus == edwin;
                seen = testing::WidgetTest::Row(*edwin->buffer, 0, 0, 5);
            });
            for (std::uint16_t k : c.keys)
                Key(k);
            EXPECT_EQ(EditBox(text), c.confirmed);
        }
        EXPECT_EQ(text, c.after);
        // Only the last case starts with F3, so only it should have seen the dialog.
        EXPECT_EQ(seen.empty(), c.keys.front() != 0x13D);
        if (!seen.empty()) {
            EXPECT_TRUE(framed);
            // With GetX0 1, "abc" starts at column 1, so the first five cells read " abc ".
            EXPECT_EQ(seen, " abc ") << "the field starts at GetX0";
        }
        TearDown();
    }
}

} // namespace
} // namespace mostrel
