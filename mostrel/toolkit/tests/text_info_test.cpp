/*
 * Drives the TextInfo viewer, which lays its text out one line at a time into a row of cells. It
 * turns text between item markers into selectable items, and it can reflow and justify paragraphs,
 * storing the breaks in the text itself. A fixture starts the widget system with the viewer's
 * resources, copies the body into a zero-ended vector the viewer works on, and puts the viewer in
 * a holder sized in 8-pixel cells. Keys, mouse and scroll events are then sent. Results are read
 * back through FormatLine and the cell buffer, TextInfoCurrent, TextInfoGetPos and a log of
 * callback calls.
 */
#include "mostrel/text_info.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "mostrel/graphics_driver.h"
#include "mostrel/mouse.h"
#include "mostrel/scroll.h"
#include "test_files.h"
#include "widget_fixture.h"

namespace mostrel {
namespace {

class TextInfoTest : public testing::WidgetTest {
public:
    // A viewer of columns x lines cells over a copy of the text.
    void Open(const std::string& body, const std::string& resources = "", int columns = 30,
              int lines = 5) {
        // Every Open sets DX to 40 and the normal, passive-item and current-item colours; the
        // caller's resources follow these.
        Start("*.Info DX i 40\n*.Info Anorm c 0x1F\n*.Info Ancur c 0x1E\n*.Info Acur c 0x70\n" +
              resources);
        // The viewer reads this copy and, when it reflows, rewrites it. So the copy lives in the
        // fixture as long as the viewer does, and it ends in a zero.
        text.assign(body.begin(), body.end());
        text.push_back(0);
        told.clear();
        // The callback logs item * 10 + final_flag, so 11 means item 1 with the final flag;
        // answering 1 accepts the change.
        viewer = TextInfoNew("Info", text.data(), [](TextInfo&, int item, int final_flag) {
            told.push_back(item * 10 + final_flag);
            return 1;
        });
        // A cell is 8 pixels, so the rectangle runs to 8 * columns - 1 and 8 * lines - 1.
        holder = Hold(viewer, {0, 0, std::int16_t(8 * columns - 1), std::int16_t(8 * lines - 1)});
    }
    void Pump() { WidgetTest::Pump(holder); }
    bool Press(std::uint16_t key) { return WidgetTest::Press(holder, key); }
    std::string Formatted(int line) {
        // FormatLine lays the line into the buffer's first row and returns its width, and Row
        // reads that many cells back as text.
        const int width = viewer->FormatLine(line);
        return Row(*viewer->buffer, 0, 0, width);
    }
    std::vector<char> text;
    // Static, so that the callbacks, which capture nothing, can reach it.
    static inline std::vector<int> told;
    Control* holder = nullptr;
    TextInfo* viewer = nullptr;
};

TEST_F(TextInfoTest, TextWithoutEndMarkerHasNoItemsAndEnterGivesMinusOne) {
    Open("plain <text\nno items here\n");
    EXPECT_EQ(viewer->total_items, 0);
    // No item is closed, so nothing is current.
    EXPECT_EQ(TextInfoCurrent(*viewer), -1);
    Key(13);
    // Enter with no current item ends the modal run with -1.
    EXPECT_EQ(WinRunModal(holder, false), -1);
    EXPECT_EQ(viewer->apass, viewer->attribute) << "Apass falls back to Anorm";
}

TEST_F(TextInfoTest, ItemsAreFramedByBlanksAndArrowsMoveBetweenThem) {
    Open("see <one> and <two>\n\nfar <left>            <right>\n");
    // one, two, left and right are items 0 to 3.
    ASSERT_EQ(viewer->total_items, 4);
    // Each marker becomes a blank cell, so "<one>" takes five cells.
    EXPECT_EQ(Formatted(0), "see  one  and  two ");
    EXPECT_EQ(AttrAt(*viewer->buffer, 4, 0), 0x1E); // the item's own colour, its blank marker too
    EXPECT_EQ(AttrAt(*viewer->buffer, 3, 0), 0x1F);
    TextInfoShowItem(*viewer, 0);
    // Pump gives the idle step that tells the callback of the change.
    Pump();
    EXPECT_EQ(TextInfoCurrent(*viewer), 0);
    // Right moves to the next item on the same line.
    Press(0x14D);
    EXPECT_EQ(TextInfoCurrent(*viewer), 1);
    EXPECT_EQ(told, (std::vector<int>{0, 10})) << "the callback once per change";
    // Down: the nearest centre on the next line with items.
    Press(0x150);
    EXPECT_EQ(TextInfoCurrent(*viewer), 3);
    Press(0x148);
    Press(0x14B);
    EXPECT_EQ(TextInfoCurrent(*viewer), 0);
    Key(13);
    EXPECT_EQ(WinRunModal(holder, false), 0);
    char item[41];
    viewer->FormatLine(2);
    ASSERT_TRUE(TextInfoItemText(*viewer, item, 3));
    EXPECT_STREQ(item, "right");
    EXPECT_FALSE(TextInfoItemText(*viewer, item, 0));
}

TEST_F(TextInfoTest, JustifiedParagraphsWidenAllButTheirLastLine) {
    // 14 columns: lines of at most 13.
    Open("aaaa bbbb cccc dd\n", "*.Info IsFormat c 1\n", 14);
    // 14 columns leave 13 for text. "aaaa bbbb cccc" would need 14, so the line breaks after bbbb
    // and its 4 spare columns widen the one blank.
    ASSERT_EQ(viewer->LineCount(), 2);
    EXPECT_EQ(Formatted(0), "aaaa     bbbb");
    EXPECT_EQ(Formatted(1), "cccc dd");
    // The same after a second layout: reflowing rewrites the text in place.
    viewer->Update();
    // The first layout stored its breaks in text, so laying out again must give the same lines.
    EXPECT_EQ(Formatted(0), "aaaa     bbbb");
}

TEST_F(TextInfoTest, ParagraphMarksSwitchReflowAndTheWiderWordsTakeTheColumns) {
    // "}" ends a paragraph with its line; "{" at the start of a line opens one.
    Open("head\nline}\n  {x aaaa bb ccc dddd ee}\nplain   tail\n",
         "*.Info BeginForm c 0x7B\n*.Info EndForm c 0x7D\n*.Info IsFormat c 1\n", 16);
    // "}" ends the paragraph "head line" with its line. "{" after leading blanks opens the next
    // paragraph, which breaks at 15 columns. "plain   tail" comes after that paragraph's end mark
    // and keeps its three blanks.
    ASSERT_EQ(viewer->LineCount(), 4);
    EXPECT_EQ(Formatted(0), "head line");
    // Two spare columns: the first to the blank between the longest
    // neighbours, the second to the later of two equal scores.
    EXPECT_EQ(Formatted(1), "x aaaa  bb  ccc");
    EXPECT_EQ(Formatted(2), "dddd ee");
    EXPECT_EQ(Formatted(3), "plain   tail");
}

TEST_F(TextInfoTest, AnItemNeverBreaks) {
    Open("x <a very long item indeed> y\n", "*.Info IsFormat c 1\n", 12);
    ASSERT_EQ(viewer->LineCount(), 3);
    EXPECT_EQ(Formatted(1), " a very long item indeed ");
    EXPECT_EQ(viewer->total_items, 1);
}

TEST_F(TextInfoTest, PageScrollMovesPixelsLikeARepaint) {
    std::string body;
    // 40 lines, each with one item "go i", shown in a 6-line window.
    for (int i = 0; i < 40; ++i)
        body += "line " + std::to_string(i) + " <go " + std::to_string(i) + ">\n";
    Open(body, "", 30, 6);
    // Reads every second pixel of the viewer's 240 by 48 area.
    auto pixels = [] {
        std::vector<int> v;
        GraphicsDriver& drv = *Screen().driver;
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 240; x += 2)
                v.push_back(drv.DrvGetPixel(x, y));
        return v;
    };
    // Key codes are 0x100 plus the scan code: Down, Down, PgDn, Up, Ctrl+End, PgUp, Ctrl+Home.
    // After each key the scrolled picture must equal a full repaint.
    for (std::uint16_t key : {0x150, 0x150, 0x151, 0x148, 0x175, 0x149, 0x177}) {
        Press(key);
        const std::vector<int> moved = pixels();
        WinInvalidate(viewer, nullptr);
        EXPECT_EQ(moved, pixels()) << key;
    }
    Press(0x175);
    // Ctrl+End puts the top one line past 40 - 6 = 34, at 35, and makes the last item current.
    EXPECT_EQ(viewer->top_line, 35);
    EXPECT_EQ(TextInfoCurrent(*viewer), 39);
    TextInfoPos pos;
    // The position holds top, line, item and column; setting it back undoes the Ctrl+Home.
    TextInfoGetPos(*viewer, pos);
    Press(0x177);
    EXPECT_EQ(TextInfoCurrent(*viewer), 0);
    TextInfoSetPos(*viewer, pos);
    EXPECT_EQ(TextInfoCurrent(*viewer), 39);
}

TEST_F(TextInfoTest, DraggingPastTheEdgeScrollsAndChoosesALinkStillShown) {
    std::string body;
    for (int i = 0; i < 40; ++i)
        body += "line " + std::to_string(i) + " <go " + std::to_string(i) + ">\n";
    Open(body, "Devices.Mouse Cursors ms \"Arrow\" \"Hand\"\n*.Info MsCur c 1\n*.Info MsNCur c 0\n",
         30, 6);
    TextInfoShowItem(*viewer, 2);
    Pump();
    // Held on the current link, then below the window for a while.
    const int x = 8 * 9, y = 8 * 2 + 3;
    int shape_at_start = -1;
    // Events are queued on the display's script, with button 1 and the mask of held buttons.
    auto mouse = [&](host::EventType type, int mx, int my, std::uint8_t buttons) {
        host::Event e;
        e.type = type;
        e.x = mx;
        e.y = my;
        e.button = 1;
        e.buttons = buttons;
        display.push(e);
    };
    // Shape 0 first, so the shape read at the press is the viewer's own choice.
    MouseShape(0);
    mouse(host::EventType::MouseDown, x, y, 1);
    display.wait(400);
    display.call([&] { shape_at_start = MouseSelectedShape(); });
    mouse(host::EventType::MouseMove, x, 8 * 6 + 20, 1);
    display.wait(300);
    mouse(host::EventType::MouseUp, x, 8 * 6 + 20, 0);
    // Handles events until the script is done and at least 50 polls found none, so the scrolling
    // after the release can settle.
    for (int idle = 0; idle < 50 || !display.script_done();) {
        Event e;
        if (EventGet(e) == kEvNone)
            ++idle;
        else
            Display()->HandleEvent(e);
    }
    EXPECT_EQ(shape_at_start, 1) << "the shape over the current link, asked at the press";
    ASSERT_GT(viewer->top_line, 2) << "scrolled towards the pointer";
    const int current = TextInfoCurrent(*viewer);
    EXPECT_GE(viewer->current_line, viewer->top_line) << current;
    EXPECT_LT(viewer->current_line, viewer->top_line + viewer->window_lines) << current;
    EXPECT_GT(current, 2);
    // -5 marks the result so that the check shows Enter replaced it with the current item.
    holder->modal_result = -5;
    Press(13);
    EXPECT_EQ(holder->modal_result, current) << "Enter takes the link now current";
}

// The viewer's behaviour case by case; each row opens its own viewer "View"
// over its text with its resources only.
class TextInfoCases : public TextInfoTest {
public:
    // One row: its name, body and resources, the holder's size in cells, its checks, and whether
    // scroll bars are attached.
    struct Case {
        const char* what;
        std::string body, resources;
        int columns = 30, lines = 5;
        std::function<void(TextInfoCases&)> check;
        bool scroll_bars = false;
    };
    void OpenCase(const Case& c) {
        // Five cursors are registered so that shape numbers can be read back. The viewer is named
        // View, so the rows' resources read *.View.
        Start("Devices.Mouse Cursors ms \"A\" \"B\" \"C\" \"D\" \"E\"\n" + c.resources);
        text.assign(c.body.begin(), c.body.end());
        text.push_back(0);
        told.clear();
        viewer = TextInfoNew("View", text.data(), [](TextInfo&, int item, int final_flag) {
            told.push_back(item * 10 + final_flag);
            return 1;
        });
        // The holder is made here, not through Hold, so that scroll bars can be attached before
        // the viewer is inserted.
        holder = new testing::Holder(
            {0, 0, std::int16_t(8 * c.columns - 1), std::int16_t(8 * c.lines - 1)});
        if (c.scroll_bars) {
            ScrollAttachV(holder);
            ScrollAttachH(holder);
        }
        WinInsert(holder, viewer);
        WinOpen(holder, Display());
        holder->FocusChild(viewer);
        Display()->FocusChild(holder);
        Pump();
    }
    void Close() {
        // Ends events and the display and tears the devices down, so the next row's Start begins
        // from nothing.
        EventsDone(1);
        DisplayClose(1);
        DeviceTest::TearDown();
    }
    // Screen point in the middle of a cell.
    static Point At(int column, int line) {
        return {std::int16_t(8 * column + 3), std::int16_t(8 * line + 3)};
    }
    // Mouse-shape events go to the viewer directly and the others to the holder; a Pump follows
    // each.
    void Send(std::uint16_t type, Point at, std::uint8_t button = 1) {
        Event e;
        e.type = type;
        e.x = at.x;
        e.y = at.y;
        e.button = button;
        if (type == kEvMouseShape)
            viewer->HandleEvent(e);
        else
            holder->HandleEvent(e);
        Pump();
    }
    // The next key the keyboard gives, -1 when none comes.
    static int NextKey() {
        // Polls at most 20 times, so a row that pushed no key gets -1 instead of waiting.
        for (int i = 0; i < 20; ++i) {
            Event e;
            if (EventGet(e) == kEvKey)
                return e.key;
        }
        return -1;
    }
    // The line is laid out again before reading, since the cell row holds one line at a time.
    std::uint8_t Attr(int line, int column) {
        viewer->FormatLine(line);
        return AttrAt(*viewer->buffer, column, 0);
    }
    TextInfoPos Pos() {
        TextInfoPos p;
        TextInfoGetPos(*viewer, p);
        return p;
    }
    // Enter to the holder, run modally or not; the modal result and whether
    // the key was taken.
    std::pair<int, bool> Enter(bool modal) {
        // -7 marks an untouched result, and the key goes to the viewer directly. For a modal
        // holder the flag is true only when the key was taken and the modal flag was cleared;
        // otherwise it is whether the key was taken. The modal flag is cleared afterwards either
        // way.
        holder->modal_result = -7;
        if (modal)
            holder->control_flags |= kCtlModal;
        Event e;
        e.type = kEvKey;
        e.key = 13;
        viewer->HandleEvent(e);
        const bool ended = !holder->Has(kCtlModal);
        holder->control_flags &= std::uint16_t(~kCtlModal);
        return {holder->modal_result, modal ? ended && e.consumed : e.consumed != 0};
    }
};

// The form gets i twice, so "line %d <go %d>" numbers both places; a form with one %d ignores the
// extra argument.
std::string Lines(int n, const char* form = "line %d") {
    std::string s;
    char one[64];
    for (int i = 0; i < n; ++i) {
        std::snprintf(one, sizeof one, form, i, i);
        s += one;
        s += '\n';
    }
    return s;
}

TEST_F(TextInfoCases, AsWrittenForTheViewer) {
    // Rows run in order, each on a new viewer with only its own text and resources. Key codes are
    // 0x100 plus the scan code: Right 0x14D, Left 0x14B, Up 0x148, Down 0x150, Home 0x147, End
    // 0x14F, PgUp 0x149, PgDn 0x151, Ctrl+End 0x175, Ctrl+Home 0x177.
    const Case cases[] = {
        {"a cell row of DX columns, never fewer than 20", "x", "*.View DX i 10\n", 30, 5,
         [](TextInfoCases& t) { EXPECT_EQ(t.viewer->buffer->width(), 20); }},
        {"no DX: 20 columns", "x", "", 30, 5,
         [](TextInfoCases& t) { EXPECT_EQ(t.viewer->buffer->width(), 20); }},
        {"DX 60: 60 columns, one row", "x", "*.View DX i 60\n", 30, 5,
         [](TextInfoCases& t) {
             EXPECT_EQ(t.viewer->buffer->width(), 60);
             EXPECT_EQ(t.viewer->buffer->height(), 1);
         }},
        {"tab size below 1 is 4; tabs go to the next stop; a return takes no cell",
         "a\tb\nab\tc\r\n", "*.View DX i 40\n*.View TabSize c 0\n", 30, 5,
         [](TextInfoCases& t) {
             // Tab size 0 becomes 4, so after "a" or "ab" the tab reaches column 4. The \r takes
             // no cell.
             EXPECT_EQ(t.Formatted(0), "a   b");
             EXPECT_EQ(t.Formatted(1), "ab  c");
         }},
        {"tab size 8", "ab\tc", "*.View DX i 40\n*.View TabSize c 8\n", 30, 5,
         [](TextInfoCases& t) { EXPECT_EQ(t.Formatted(0), "ab      c"); }},
        {"a NUL ends the text, a form feed a line", "line1\nline2\fline3\0garbage",
         "*.View DX i 40\n", 30, 5,
         [](TextInfoCases& t) {
             // The form feed splits line2 from line3, and the NUL hides the garbage.
             ASSERT_EQ(t.viewer->LineCount(), 3);
             EXPECT_EQ(t.Formatted(2), "line3");
         }},
        {"without reflow, leading blanks are skipped and form marks take no cell",
         "   indented\n\tab{cd}ef\n",
         "*.View DX i 40\n*.View BeginForm c 0x7B\n*.View EndForm c 0x7D\n", 30, 5,
         [](TextInfoCases& t) {
             // Leading blanks and the leading tab are dropped; { and } take no cell though reflow
             // is off.
             EXPECT_EQ(t.Formatted(0), "indented");
             EXPECT_EQ(t.Formatted(1), "abcdef");
         }},
        {"reflowed: a form feed ends the line and the next one starts anew", "para one\f  para two",
         "*.View DX i 40\n*.View IsFormat c 1\n", 30, 5,
         [](TextInfoCases& t) {
             ASSERT_EQ(t.viewer->LineCount(), 2);
             EXPECT_EQ(t.Formatted(1), "para two");
         }},
        {"S-items and items in their colours, current and passive", "x {sit> y <it> z",
         "*.View DX i 40\n*.View Anorm c 0x70\n*.View BegSItem c 0x7B\n"
         "*.View Ancur c 0x1F\n*.View Acur c 0x4F\n*.View ASnorm c 0x1E\n*.View AScur c 0x2F\n",
         30, 5,
         [](TextInfoCases& t) {
             ASSERT_EQ(t.viewer->total_items, 2);
             // "{" opens the S-item sit and ">" closes it; every marker is a blank cell.
             EXPECT_EQ(t.Formatted(0), "x  sit  y  it  z");
             // Column 3 is the s of sit in ASnorm, column 11 the i of it in Ancur, and column 0
             // plain text in Anorm.
             EXPECT_EQ(t.Attr(0, 3), 0x1E);
             EXPECT_EQ(t.Attr(0, 11), 0x1F);
             EXPECT_EQ(t.Attr(0, 0), 0x70);
             TextInfoShowItem(*t.viewer, 0);
             // When current, the S-item takes AScur. When item 1 becomes current it takes Acur,
             // and the S-item goes back to ASnorm.
             EXPECT_EQ(t.Attr(0, 3), 0x2F);
             TextInfoShowItem(*t.viewer, 1);
             EXPECT_EQ(t.Attr(0, 11), 0x4F);
             EXPECT_EQ(t.Attr(0, 3), 0x1E);
             // Inactive: "Apass" and "ASpass" fall back to "Anorm" and "ASnorm".
             Display()->UnfocusChild(t.holder);
             // With the holder unfocused, the current item shows in Apass, which falls back to
             // Anorm's 0x70.
             EXPECT_EQ(t.Attr(0, 11), 0x70);
             EXPECT_EQ(t.told, (std::vector<int>{11})) << "told finally on deactivation";
             TextInfoShowItem(*t.viewer, 0);
             EXPECT_EQ(t.Attr(0, 3), 0x1E);
         }},
        {"a line records at most MaxItem items (at least 10), all are numbered",
         "<a> <b> <c> <d> <e> <f> <g> <h> <i> <j> <k> <l>\n<m>\n",
         "*.View DX i 60\n*.View MaxItem i 3\n", 60, 5,
         [](TextInfoCases& t) {
             t.viewer->FormatLine(0);
             EXPECT_EQ(t.viewer->items.size(), 10u);
             EXPECT_EQ(t.viewer->total_items, 13);
             TextInfoShowItem(*t.viewer, 12);
             EXPECT_EQ(t.viewer->current_line, 1);
             char item[61];
             EXPECT_TRUE(TextInfoItemText(*t.viewer, item, 12));
             EXPECT_STREQ(item, "m");
         }},
        {"MoveX and MoveY of 0 scroll by one",
         Lines(20, "%d wide wide wide wide wide wide wide wide"),
         "*.View DX i 60\n*.View MoveX c 0\n*.View MoveY c 0\n", 20, 5,
         [](TextInfoCases& t) {
             // MoveX and MoveY of 0 act as 1 column and 1 line.
             t.Press(0x14D);
             EXPECT_EQ(t.Pos().column, 1);
             t.Press(0x150);
             EXPECT_EQ(t.Pos().top, 1);
             t.Press(0x14B);
             t.Press(0x14B);
             EXPECT_EQ(t.Pos().column, 0) << "not below 0";
         }},
        {"MoveX 5 scrolls five columns; a text that fits does not scroll",
         "wide wide wide wide wide wide wide wide\nshort\n", "*.View DX i 60\n*.View MoveX c 5\n",
         20, 5,
         [](TextInfoCases& t) {
             t.Press(0x14D);
             EXPECT_EQ(t.Pos().column, 5);
             t.Press(0x14F);
             // The widest line is 39 cells, eight "wide" with seven blanks, and the window is 20,
             // so End stops at column 19.
             EXPECT_EQ(t.Pos().column, 39 - 20);
             t.Press(0x147);
             EXPECT_EQ(t.Pos().column, 0);
         }},
        {"a text that fits does not scroll sideways", "short\n", "*.View DX i 60\n", 20, 5,
         [](TextInfoCases& t) {
             t.Press(0x14D);
             t.Press(0x14F);
             EXPECT_EQ(t.Pos().column, 0);
         }},
        {"Home and End select the first and last item of the line",
         "<a> <b> <c> wide wide wide wide wide wide", "*.View DX i 60\n", 20, 5,
         [](TextInfoCases& t) {
             // The line is 41 cells: three items of three cells, each with a blank after it, then
             // six words.
             TextInfoShowItem(*t.viewer, 1);
             t.Press(0x14F);
             // End scrolls to 41 - 20 = 21 and makes c, the line's last item, current. Home goes
             // back and makes a current.
             EXPECT_EQ(t.Pos().column, 41 - 20);
             EXPECT_EQ(TextInfoCurrent(*t.viewer), 2);
             t.Press(0x147);
             EXPECT_EQ(t.Pos().column, 0);
             EXPECT_EQ(TextInfoCurrent(*t.viewer), 0);
             // Left on the first item scrolls instead.
             t.Press(0x14B);
             // Left on the line's first item scrolls instead of moving, and the column is already
             // 0.
             EXPECT_EQ(TextInfoCurrent(*t.viewer), 0);
         }},
        {"Right to an item beyond the edge scrolls by MoveX", "<a> wide wide wide wide <b>",
         "*.View DX i 60\n*.View MoveX c 3\n", 20, 5,
         [](TextInfoCases& t) {
             TextInfoShowItem(*t.viewer, 0);
             t.Press(0x14D);
             // b lies beyond the window, so Right scrolls by MoveX = 3 and a stays current.
             EXPECT_EQ(TextInfoCurrent(*t.viewer), 0);
             EXPECT_EQ(t.Pos().column, 3);
         }},
        {"setting a position clamps the top line and centres a current line outside", Lines(100),
         "*.View DX i 40\n", 30, 20,
         [](TextInfoCases& t) {
             TextInfoSetPos(*t.viewer, {95, 96, 0, 0});
             // 100 lines in a 20-line window: top 95 is clamped to 100 - 20 = 80.
             EXPECT_EQ(t.Pos().top, 80);
             TextInfoSetPos(*t.viewer, {0, 50, 0, 0});
             EXPECT_EQ(t.Pos().top, 40);
             TextInfoSetPos(*t.viewer, {3, 5, 0, 0});
             TextInfoSetPos(*t.viewer, {-1, 6, 0, 0});
             EXPECT_EQ(t.Pos().top, 3);
             // Scrolling may go one line further.
             t.Press(0x175);
             // Ctrl+End goes one line past that clamp, to 81.
             EXPECT_EQ(t.Pos().top, 81);
         }},
        {"the bars show lines + 1, the top and the window; events 33 and 34 scroll",
         Lines(100, "%d wide wide wide wide wide wide wide wide"), "*.View DX i 60\n", 30, 20,
         [](TextInfoCases& t) {
             std::uint32_t range = 0, position = 0, page = 0;
             TextInfoSetPos(*t.viewer, {10, 10, 0, 0});
             ScrollGetV(t.viewer->bar_v, &range, &position, &page);
             // 100 lines give a range of 101.
             EXPECT_EQ(range, 101u);
             EXPECT_EQ(position, 10u);
             EXPECT_EQ(page, 20u);
             // The bar is moved first; kEvScroll then makes the viewer take its top from the bar,
             // 30.
             ScrollSetV(t.viewer->bar_v, 101, 30, 20);
             Event v;
             v.type = kEvScroll;
             t.viewer->HandleEvent(v);
             EXPECT_EQ(t.Pos().top, 30);
             ScrollSetH(t.viewer->bar_h, 45, 7, 30);
             Event h;
             h.type = kEvScrollEnd;
             t.viewer->HandleEvent(h);
             EXPECT_EQ(t.Pos().column, 7);
         },
         true},
        {"modal begin sets the parent's result to -1", "<a>", "*.View DX i 40\n", 30, 5,
         [](TextInfoCases& t) {
             t.holder->modal_result = 4;
             Event e;
             e.type = kEvModalBegin;
             t.viewer->HandleEvent(e);
             EXPECT_EQ(t.holder->modal_result, -1);
         }},
        // Asked directly: a control answers for a window that is not a container.
        {"shapes over the current item, another item and the text; a press chooses", "<a> <b> text",
         "*.View DX i 40\n*.View MsCur c 3\n*.View MsNCur c 4\n*.View Mouse c 1\n", 30, 5,
         [](TextInfoCases& t) {
             TextInfoShowItem(*t.viewer, 0);
             // Column 1 is the a of the current item, MsCur 3; column 5 is b, MsNCur 4; column 9
             // is plain text, Mouse 1.
             t.Send(kEvMouseShape, At(1, 0));
             EXPECT_EQ(MouseSelectedShape(), 3);
             t.Send(kEvMouseShape, At(5, 0));
             EXPECT_EQ(MouseSelectedShape(), 4);
             EXPECT_EQ(TextInfoCurrent(*t.viewer), 0) << "no button held";
             t.Send(kEvMouseShape, At(9, 0));
             EXPECT_EQ(MouseSelectedShape(), 1);
             // A press on b makes it current.
             t.Send(kEvMouseDown, At(5, 0));
             EXPECT_EQ(TextInfoCurrent(*t.viewer), 1);
         }},
        {"a double click pushes Enter, another button the OnRight key", "<a> <b>",
         "*.View DX i 40\n*.View OnRight i 0x13C\n", 30, 5,
         [](TextInfoCases& t) {
             t.Send(kEvDoubleClick, At(5, 0));
             EXPECT_EQ(TextInfoCurrent(*t.viewer), 1);
             // The double click made b current and pushed Enter as a key.
             EXPECT_EQ(t.NextKey(), 13);
             // Button 2 on a chooses it and pushes the OnRight key 0x13C.
             t.Send(kEvMouseDown, At(1, 0), 2);
             EXPECT_EQ(TextInfoCurrent(*t.viewer), 0);
             EXPECT_EQ(t.NextKey(), 0x13C);
         }},
        {"without OnRight another button only chooses", "<a> <b>", "*.View DX i 40\n", 30, 5,
         [](TextInfoCases& t) {
             t.Send(kEvMouseDown, At(5, 0), 2);
             EXPECT_EQ(TextInfoCurrent(*t.viewer), 1);
             EXPECT_EQ(t.NextKey(), -1);
         }},
        {"inert items: Enter gives -1 and a double click pushes nothing", "<a> <b>",
         "*.View DX i 40\n*.View NoSence mc 1\n", 30, 5,
         [](TextInfoCases& t) {
             TextInfoShowItem(*t.viewer, 1);
             // With NoSence 1, Enter takes the key and ends the modal holder with -1.
             EXPECT_EQ(t.Enter(true), (std::pair<int, bool>{-1, true}));
             t.Send(kEvDoubleClick, At(1, 0));
             EXPECT_EQ(t.NextKey(), -1);
         }},
        {"Enter with no current item on a text with items does nothing",
         "no link here\n\n\n\n\n\n\n<far>\n", "*.View DX i 40\n", 30, 5,
         [](TextInfoCases& t) {
             ASSERT_EQ(TextInfoCurrent(*t.viewer), -1);
             // The key is not taken, and -7 stays.
             EXPECT_EQ(t.Enter(true), (std::pair<int, bool>{-7, false}));
         }},
        {"Enter on a current item scrolled out of view does nothing", "<top>\n" + Lines(29),
         "*.View DX i 40\n", 30, 5,
         [](TextInfoCases& t) {
             TextInfoShowItem(*t.viewer, 0);
             t.Press(0x151);
             ASSERT_EQ(t.Pos().top, 4);
             ASSERT_EQ(TextInfoCurrent(*t.viewer), 0);
             EXPECT_EQ(t.Enter(true), (std::pair<int, bool>{-7, false}));
         }},
        {"Enter and Esc end a modal parent; not modal, Enter only sets the result", "a <b> <c>",
         "*.View DX i 40\n", 30, 5,
         [](TextInfoCases& t) {
             TextInfoShowItem(*t.viewer, 1);
             // Modal: the result is item 1 and the modal flag clears. Not modal: the result is set
             // but the key is not taken.
             EXPECT_EQ(t.Enter(true), (std::pair<int, bool>{1, true}));
             EXPECT_EQ(t.Enter(false), (std::pair<int, bool>{1, false}));
             t.holder->control_flags |= kCtlModal;
             // Esc ends a modal holder with -1.
             EXPECT_TRUE(t.Press(27));
             EXPECT_EQ(t.holder->modal_result, -1);
             EXPECT_FALSE(t.holder->Has(kCtlModal));
         }},
        {"an empty text has no item; Enter gives -1 and the keys move nothing", "", "", 30, 5,
         [](TextInfoCases& t) {
             EXPECT_EQ(TextInfoCurrent(*t.viewer), -1);
             // Down, PgDn, Ctrl+End, End and Right move nothing in an empty text.
             for (std::uint16_t key : {0x150, 0x151, 0x175, 0x14F, 0x14D})
                 t.Press(key);
             EXPECT_EQ(t.Pos().top, 0);
             EXPECT_EQ(t.Pos().column, 0);
             EXPECT_EQ(t.Enter(true), (std::pair<int, bool>{-1, true}));
         }},
        {"a line longer than DX is cut at the row with the cut mark; End goes to DX - columns",
         std::string(300, 'x') + "\n", "*.View DX i 80\n", 21, 5,
         [](TextInfoCases& t) {
             // DX 80 caps the text width, though the line is 300 long.
             EXPECT_EQ(t.viewer->text_width, 80);
             t.viewer->FormatLine(0);
             // 79 cells of text, then the cut mark in the last cell.
             EXPECT_EQ(Row(*t.viewer->buffer, 0, 0, 79), std::string(79, 'x'));
             EXPECT_EQ(Row(*t.viewer->buffer, 0, 79, 1), "\xB1");
             t.Press(0x14F);
             // End goes to 80 - 21 = 59.
             EXPECT_EQ(t.Pos().column, 59);
         }},
        {"a begin marker never closed on its line is text", "<a> <b\n", "*.View DX i 40\n", 30, 5,
         [](TextInfoCases& t) {
             EXPECT_EQ(t.viewer->total_items, 1);
             // The closed <a> is an item with blank markers, while "<b" stays text.
             EXPECT_EQ(t.Formatted(0), " a  <b");
         }},
        {"reflowed with plain blanks, every blank counts and no letter is lost",
         "aaa   bbb ccc dd\n", "*.View DX i 40\n*.View IsFormat c 2\n", 11, 5,
         [](TextInfoCases& t) {
             // IsFormat 2 reflows without widening, so "aaa   bbb" keeps its three blanks. Adding
             // " ccc" would make 13 cells, past the 10 that 11 columns leave.
             ASSERT_EQ(t.viewer->LineCount(), 2);
             EXPECT_EQ(t.Formatted(0), "aaa   bbb");
             EXPECT_EQ(t.Formatted(1), "ccc dd ") << "the source's line end is a blank too";
         }},
        {"a position is kept inside the text: a top above or past it is clamped", Lines(100),
         "*.View DX i 40\n", 30, 5,
         [](TextInfoCases& t) {
             TextInfoSetPos(*t.viewer, {90, 1, 0, 0});
             EXPECT_EQ(t.Pos().top, 0);
             EXPECT_EQ(t.Pos().line, 1);
             TextInfoSetPos(*t.viewer, {50, 99, 0, 0});
             EXPECT_EQ(t.Pos().top, 95);
             TextInfoSetPos(*t.viewer, {-7, 0, 0, 0});
             EXPECT_EQ(t.Pos().top, 0);
         }},
        {"a text shorter than the window never scrolls", Lines(3), "*.View DX i 40\n", 30, 5,
         [](TextInfoCases& t) {
             // 3 lines in a 5-line window: top 2 is clamped to 0.
             TextInfoSetPos(*t.viewer, {2, 0, 0, 0});
             EXPECT_EQ(t.Pos().top, 0);
             for (std::uint16_t key : {0x151, 0x175, 0x150}) {
                 t.Press(key);
                 EXPECT_EQ(t.Pos().top, 0) << key;
             }
         }},
        {"showing an item that does not exist changes nothing", "<a> <b>\n", "*.View DX i 40\n", 30,
         5,
         [](TextInfoCases& t) {
             TextInfoShowItem(*t.viewer, 1);
             // 99 and -1 name no item, so item 1 stays current.
             TextInfoShowItem(*t.viewer, 99);
             TextInfoShowItem(*t.viewer, -1);
             EXPECT_EQ(TextInfoCurrent(*t.viewer), 1);
         }},
        {"without an item callback changes and deactivation call nothing", "<a> <b>\n",
         "*.View DX i 40\n", 30, 5,
         [](TextInfoCases& t) {
             // With no callback set, changes and deactivation call nothing, and told stays empty.
             t.viewer->callback = nullptr;
             TextInfoShowItem(*t.viewer, 0);
             t.Press(0x14D);
             t.Pump();
             Display()->UnfocusChild(t.holder);
             EXPECT_EQ(TextInfoCurrent(*t.viewer), 1);
             EXPECT_TRUE(t.told.empty());
         }},
        {"reflow breaks only past the width, keeps a long word whole, and widens the lines it "
         "broke",
         "aaaa bbbbb cc x abcdefghijklmnop y\n", "*.View DX i 40\n*.View IsFormat c 1\n", 11, 5,
         [](TextInfoCases& t) {
             // 11 columns leave 10. "aaaa bbbbb" fills them exactly and stays, "cc x" is widened
             // to 10, and the 16-letter word takes a line of its own, past the width.
             ASSERT_EQ(t.viewer->LineCount(), 4);
             EXPECT_EQ(t.Formatted(0), "aaaa bbbbb");
             EXPECT_EQ(t.Formatted(1), "cc       x");
             EXPECT_EQ(t.Formatted(2), "abcdefghijklmnop");
             EXPECT_EQ(t.Formatted(3), "y");
         }},
        {"of two blanks scoring alike the later one widens first", "ab cd ef gggggggg\n",
         "*.View DX i 40\n*.View IsFormat c 1\n", 12, 5,
         [](TextInfoCases& t) { EXPECT_EQ(t.Formatted(0), "ab  cd   ef"); }},
        {"a paragraph's end mark ends reflowing for the lines after it",
         "aaaa bbbb}\nccc ddd\nee\n",
         "*.View DX i 40\n*.View IsFormat c 1\n*.View EndForm c 0x7D\n", 11, 5,
         [](TextInfoCases& t) {
             ASSERT_EQ(t.viewer->LineCount(), 3);
             EXPECT_EQ(t.Formatted(0), "aaaa bbbb");
             EXPECT_EQ(t.Formatted(1), "ccc ddd");
             EXPECT_EQ(t.Formatted(2), "ee");
         }},
        {"Up to a line whose items lie equally near takes the first; from the window's last "
         "line too",
         "<x>.......<y>\n.....<p>\n\n\n<q>\n" + Lines(25), "*.View DX i 40\n", 21, 5,
         [](TextInfoCases& t) {
             TextInfoShowItem(*t.viewer, 2);
             t.Press(0x148);
             EXPECT_EQ(TextInfoCurrent(*t.viewer), 0);
             TextInfoShowItem(*t.viewer, 3);
             ASSERT_EQ(t.Pos().top, 0);
             t.Press(0x148);
             EXPECT_EQ(TextInfoCurrent(*t.viewer), 2);
         }},
        {"a page scroll that leaves the current item out chooses one still shown",
         "<a>\n\n\n\n\n\n<b>\n" + Lines(13) + "<c>\n" + Lines(9), "*.View DX i 40\n", 30, 5,
         [](TextInfoCases& t) {
             TextInfoShowItem(*t.viewer, 0);
             t.Press(0x151);
             ASSERT_EQ(t.Pos().top, 4);
             EXPECT_EQ(TextInfoCurrent(*t.viewer), 1);
             t.Press(0x149);
             ASSERT_EQ(t.Pos().top, 0);
             EXPECT_EQ(TextInfoCurrent(*t.viewer), 0);
         }},
        {"a held button on a text that fits, or of another button, starts no drag", "<a> <b>\n",
         "*.View DX i 40\n", 30, 5,
         [](TextInfoCases& t) {
             Event e;
             e.type = kEvMouseHeld;
             e.x = At(1, 0).x;
             e.y = At(1, 0).y;
             e.button = 1;
             // The text fits the window, so a held button starts no drag and the event is not
             // taken.
             t.viewer->HandleEvent(e);
             EXPECT_FALSE(e.consumed);
             e.button = 2;
             t.viewer->HandleEvent(e);
             EXPECT_FALSE(e.consumed) << "nor with another button";
         }},
        {"the cells start on a whole character of the screen", "<a> <b>\n", "*.View DX i 40\n", 30,
         5,
         [](TextInfoCases& t) {
             // The holder starts at pixel 3. The cells begin at the next whole character, pixel 8,
             // which leaves 29 whole columns.
             t.holder->rect = Rect{3, 0, 3 + 239, 39};
             t.holder->Layout(nullptr);
             EXPECT_EQ(TextCellsToScreen(*t.viewer, Rect{0, 0, 0, 0}).x1, 8);
             EXPECT_EQ(t.viewer->window_columns, 29);
         }},
        {"a TextInfo fills its parent; its markers are resources, and no S-item marker is "
         "given",
         "a <b> {c} [d]\n", "*.View DX i 40\n*.View BeginItem c 0x7B\n*.View EndItem c 0x7D\n", 30,
         5,
         [](TextInfoCases& t) {
             EXPECT_STREQ(t.viewer->context.class_name, "TextInfo");
             EXPECT_EQ(t.viewer->flags & ~(kWinActive | kWinContainer), 0);
             EXPECT_EQ(t.viewer->placement, kDockAll);
             EXPECT_EQ(t.viewer->total_items, 1);
             // BeginItem and EndItem replace < and >, so {c} is the only item; "<b>" and "[d]"
             // stay text.
             EXPECT_EQ(t.Formatted(0), "a <b>  c  [d]");
         }},
        {"a tab met on a stop goes on to the next one", "abcd\tb\n", "*.View DX i 40\n", 30, 5,
         [](TextInfoCases& t) { EXPECT_EQ(t.Formatted(0), "abcd    b"); }},
        {"a paragraph mark met inside a plain line reflows the next line only",
         "x{\nalpha beta gamma delta epsilon\nzeta eta\n",
         "*.View DX i 40\n*.View BeginForm c 0x7B\n*.View EndForm c 0x7D\n", 21, 5,
         [](TextInfoCases& t) {
             // The { takes no cell. It makes only the next source line reflow, broken at 20
             // columns without widening, so zeta eta keeps its own line.
             ASSERT_EQ(t.viewer->LineCount(), 4);
             EXPECT_EQ(t.Formatted(0), "x");
             EXPECT_EQ(t.Formatted(1), "alpha beta gamma");
             EXPECT_EQ(t.Formatted(2), "delta epsilon");
             EXPECT_EQ(t.Formatted(3), "zeta eta");
         }},
        {"reflowing joins source lines, blank runs and 0xFF into one blank each",
         "aaa   bbb\n\nccc\xFF"
         "dd\n",
         "*.View DX i 40\n*.View IsFormat c 1\n", 21, 5,
         [](TextInfoCases& t) {
             // The blank run, the newline, the empty line and the 0xFF each become one blank,
             // which gives one line of 14.
             ASSERT_EQ(t.viewer->LineCount(), 1);
             EXPECT_EQ(t.Formatted(0), "aaa bbb ccc dd");
         }},
        {"Down with no line of items below in the window scrolls by MoveY and keeps the item",
         "<x>\n.....<p>\n" + Lines(28), "*.View DX i 40\n*.View MoveY c 2\n", 30, 5,
         [](TextInfoCases& t) {
             TextInfoShowItem(*t.viewer, 1);
             // No line below within the window has items, so Down scrolls by MoveY = 2 and p stays
             // current.
             t.Press(0x150);
             EXPECT_EQ(t.Pos().top, 2);
             EXPECT_EQ(TextInfoCurrent(*t.viewer), 1);
         }},
        {"Ctrl+Home chooses on the first line the item nearest the old one",
         "<x>.......<y>\n" + Lines(20) + ".........<z>\n" + Lines(5), "*.View DX i 40\n", 30, 5,
         [](TextInfoCases& t) {
             TextInfoShowItem(*t.viewer, 2);
             ASSERT_GT(t.Pos().top, 0);
             t.Press(0x177);
             EXPECT_EQ(t.Pos().top, 0);
             EXPECT_EQ(TextInfoCurrent(*t.viewer), 1);
         }},
        {"keys the viewer has no use for pass on", "<a>\n", "*.View DX i 40\n", 30, 5,
         [](TextInfoCases& t) {
             for (std::uint16_t key : {std::uint16_t('a'), std::uint16_t(0x13F),
                                       std::uint16_t(0x20D), std::uint16_t(0x21B)}) {
                 // Each key goes to the viewer directly and must come back not taken.
                 Event e;
                 e.type = kEvKey;
                 e.key = key;
                 t.viewer->HandleEvent(e);
                 EXPECT_FALSE(e.consumed) << key;
             }
         }},
        {"a text without items tells its callback nothing", "plain\ntext\n", "*.View DX i 40\n", 30,
         5,
         [](TextInfoCases& t) {
             // Without items, neither moving nor deactivation calls the callback.
             t.Press(0x150);
             t.Pump();
             Display()->UnfocusChild(t.holder);
             EXPECT_TRUE(t.told.empty());
         }},
        {"the cut mark shows on a line cut at the buffer's width only",
         "abcdefghijklmnopqrstuvwxyz\nabcdefghijklmnopqrst\n", "*.View DX i 20\n", 10, 5,
         [](TextInfoCases& t) {
             EXPECT_EQ(t.viewer->text_width, 20);
             t.viewer->FormatLine(0);
             // The 26-letter line is cut at 20 and gets the mark in cell 19. The 20-letter line
             // fits and keeps its t there.
             EXPECT_EQ(Row(*t.viewer->buffer, 0, 19, 1), "\xB1");
             t.viewer->FormatLine(1);
             EXPECT_EQ(Row(*t.viewer->buffer, 0, 19, 1), "t");
         }},
        {"the text is as wide as its widest line; a line as wide as that but not cut has no "
         "mark",
         "aaaaa\n" + std::string(40, 'x') + "\n" + std::string(12, 'b') + "\n", "*.View DX i 80\n",
         30, 5,
         [](TextInfoCases& t) {
             // The widest line is 40, under DX 80. That line is not cut, so cell 79 stays blank.
             EXPECT_EQ(t.viewer->text_width, 40);
             t.viewer->FormatLine(1);
             EXPECT_EQ(Row(*t.viewer->buffer, 0, 79, 1), " ");
         }},
        {"tab size 1: a tab still goes on to the next column", "a\tb\n",
         "*.View DX i 40\n*.View TabSize c 1\n", 30, 5,
         [](TextInfoCases& t) { EXPECT_EQ(t.Formatted(0), "a b"); }},
        {"MaxItem above 10 records that many", "<a> <b> <c> <d> <e> <f> <g> <h> <i> <j> <k> <l>\n",
         "*.View DX i 60\n*.View MaxItem i 15\n", 60, 5,
         [](TextInfoCases& t) {
             t.viewer->FormatLine(0);
             // MaxItem 15 lets all 12 items of the line be recorded.
             EXPECT_EQ(t.viewer->items.size(), 12u);
         }},
        {"an S-item carries bit 15 in the item table and its text reads between its markers",
         "[ab> <n>\n", "*.View DX i 40\n*.View BegSItem c 0x5B\n", 30, 5,
         [](TextInfoCases& t) {
             t.viewer->FormatLine(0);
             ASSERT_EQ(t.viewer->items.size(), 2u);
             // The S-item's opening marker at column 0 carries bit 15 as its flag, and its closing
             // marker is at 3. The plain item opens at 5.
             EXPECT_EQ(t.viewer->items[0].start, 0x8000);
             EXPECT_EQ(t.viewer->items[0].end, 3);
             EXPECT_EQ(t.viewer->items[1].start, 5);
             char item[41];
             ASSERT_TRUE(TextInfoItemText(*t.viewer, item, 0));
             // The text read lies between the markers.
             EXPECT_STREQ(item, "ab");
         }},
        {"showing an item far down brings its line to the middle of the window",
         Lines(60) + "<far>\n" + Lines(40), "*.View DX i 40\n", 30, 20,
         [](TextInfoCases& t) {
             TextInfoShowItem(*t.viewer, 0);
             EXPECT_EQ(t.Pos().line, 60);
             EXPECT_EQ(t.Pos().top, 50);
         }},
        {"a position reads back as set; an odd window centres on half its lines",
         Lines(100, "line %d <go %d>"), "*.View DX i 40\n", 30, 21,
         [](TextInfoCases& t) {
             TextInfoSetPos(*t.viewer, {10, 15, 0, 0});
             const TextInfoPos p = t.Pos();
             EXPECT_EQ((std::vector<int>{p.top, p.line, p.item, p.column}),
                       (std::vector<int>{10, 15, 0, 0}));
             TextInfoSetPos(*t.viewer, {0, 50, 0, 0});
             EXPECT_EQ(t.Pos().top, 40);
         }},
        {"a paragraph reflows anew when the window narrows and joins again when it widens",
         "aaa bbb ccc ddd eee fff\n", "*.View DX i 40\n*.View IsFormat c 1\n", 30, 5,
         [](TextInfoCases& t) {
             ASSERT_EQ(t.viewer->LineCount(), 1);
             // Changes the holder's width, lays the holder out, and makes the viewer lay out its
             // text again.
             auto resize = [&](int columns) {
                 t.holder->rect = Rect{0, 0, std::int16_t(8 * columns - 1), 39};
                 t.holder->Layout(nullptr);
                 t.viewer->Update();
             };
             // 9 columns leave 8: "aaa bbb" is widened to 8, and the paragraph takes 3 lines.
             resize(9);
             EXPECT_EQ(t.viewer->LineCount(), 3);
             EXPECT_EQ(t.Formatted(0), "aaa  bbb");
             // Widening joins the stored breaks back into one line.
             resize(30);
             ASSERT_EQ(t.viewer->LineCount(), 1);
             EXPECT_EQ(t.Formatted(0), "aaa bbb ccc ddd eee fff");
         }},
        {"a paragraph mark among a line's leading blanks reflows that line only",
         "  {aaa bbb ccc ddd eee\n", "*.View DX i 40\n*.View BeginForm c 0x7B\n", 11, 5,
         [](TextInfoCases& t) {
             ASSERT_EQ(t.viewer->LineCount(), 2);
             EXPECT_EQ(t.Formatted(0), "aaa bbb");
             EXPECT_EQ(t.Formatted(1), "ccc ddd eee");
         }},
        {"an end mark among a line's leading blanks stops reflowing before it",
         "}  abc\n def\n", "*.View DX i 40\n*.View IsFormat c 1\n*.View EndForm c 0x7D\n", 30, 5,
         [](TextInfoCases& t) {
             // The mark ahead of abc stops reflow there, so def is not joined to it.
             ASSERT_EQ(t.viewer->LineCount(), 2);
             EXPECT_EQ(t.Formatted(0), "abc");
             EXPECT_EQ(t.Formatted(1), "def");
         }},
        {"an end mark while reflowing is off changes nothing and takes no cell", "ab}cd\nef\n",
         "*.View DX i 40\n*.View EndForm c 0x7D\n", 30, 5,
         [](TextInfoCases& t) {
             ASSERT_EQ(t.viewer->LineCount(), 2);
             // Reflow is off, so } takes no cell and ab and cd meet.
             EXPECT_EQ(t.Formatted(0), "abcd");
         }},
        {"justified reflow stores a soft blank and a newline where the line breaks",
         "aaa\nbbb ccc ddd\n", "*.View DX i 40\n*.View IsFormat c 1\n", 11, 5,
         [](TextInfoCases& t) {
             // Width 10: "aaa bbb ccc" would take 11, so the break falls after bbb. The joined
             // line end at text[3] becomes the soft blank 0xFF, and the blank at text[7] becomes a
             // newline.
             EXPECT_EQ(std::uint8_t(t.text[3]), 0xFF);
             EXPECT_EQ(t.text[7], '\n');
             EXPECT_EQ(t.viewer->LineCount(), 2);
         }},
        {"reflow without justification stores plain blanks and keeps a run's columns",
         "{aa\nbb   cc\n", "*.View DX i 40\n*.View BeginForm c 0x7B\n", 30, 5,
         [](TextInfoCases& t) {
             // Without IsFormat the joined line end becomes a plain blank, and the run of three
             // blanks stays.
             EXPECT_EQ(t.text[3], ' ');
             EXPECT_EQ(t.Formatted(0), "aa bb   cc ") << "the text's last line end is a blank too";
         }},
        {"an item is one word: it goes whole to the next line, the line it left stays as it is",
         "aaaa <bb cc>\n", "*.View DX i 40\n*.View IsFormat c 1\n", 11, 5,
         [](TextInfoCases& t) {
             ASSERT_EQ(t.viewer->LineCount(), 2);
             // With its markers the item takes 7 cells, too many to follow aaaa. It moves whole,
             // and aaaa is not widened.
             EXPECT_EQ(t.Formatted(0), "aaaa");
             EXPECT_EQ(t.Formatted(1), " bb cc ");
         }},
        {"an end mark before a form feed ends reflowing for the next page",
         "aaaa bbb}\fcc\n dd\n", "*.View DX i 40\n*.View IsFormat c 1\n*.View EndForm c 0x7D\n", 30,
         5,
         [](TextInfoCases& t) {
             ASSERT_EQ(t.viewer->LineCount(), 3);
             // The form feed starts a new page, and the mark before it ends reflow there. So cc
             // and dd stay apart, and dd's leading blank is dropped.
             EXPECT_EQ(t.Formatted(1), "cc");
             EXPECT_EQ(t.Formatted(2), "dd");
         }},
        {"without the end mark the next page is reflowed too", "aaaa bbb\fcc\n dd\n",
         "*.View DX i 40\n*.View IsFormat c 1\n*.View EndForm c 0x7D\n", 30, 5,
         [](TextInfoCases& t) {
             ASSERT_EQ(t.viewer->LineCount(), 2);
             // Reflow carries on past the form feed and joins cc and dd.
             EXPECT_EQ(t.Formatted(1), "cc dd");
         }},
        {"justified lines all end at the width the reflow breaks at, one column short too",
         "aaaa bbbb ccc dd\n", "*.View DX i 40\n*.View IsFormat c 1\n", 11, 5,
         [](TextInfoCases& t) {
             ASSERT_EQ(t.viewer->LineCount(), 2);
             // 11 columns give lines of 10, so "aaaa bbbb", 9 cells, gets one extra blank.
             EXPECT_EQ(t.Formatted(0), "aaaa  bbbb");
             EXPECT_EQ(t.Formatted(1), "ccc dd");
         }},
        {"a justified paragraph as a user sees it: an even right edge, the last line left as it is",
         "Up to ten pictures are open, each in its own window. The picture the editor works on "
         "is the one in the window last made active. The arrow keys scroll the picture; so does "
         "holding the left button down. End.\n",
         "*.View DX i 40\n*.View IsFormat c 1\n*.View Anorm c 0x1F\n", 30, 10,
         [](TextInfoCases& t) {
             ASSERT_GT(t.viewer->LineCount(), 4);
             // 30 columns leave 29, so every line but the last must end at exactly 29 cells.
             for (int l = 0; l + 1 < t.viewer->LineCount(); ++l)
                 EXPECT_EQ(t.Formatted(l).size(), 29u) << l;
             EXPECT_LT(t.Formatted(t.viewer->LineCount() - 1).size(), 29u);
             WinInvalidate(t.viewer, nullptr);
             t.Pump();
             // ScratchDir gives this test a folder of its own, and the snapshot of the painted
             // window is written there.
             const auto dir = testing::ScratchDir("text_info_shots");
             std::string error;
             EXPECT_TRUE(Pc().write_snapshot((dir / "justified.png").string(), &error)) << error;
             std::printf("justified paragraph in %s\n", dir.c_str());
         }},
        {"spare columns go one by one to the best-scoring blank", "a bb ccc dddd\n",
         "*.View DX i 40\n*.View IsFormat c 1\n", 13, 5,
         [](TextInfoCases& t) { EXPECT_EQ(t.Formatted(0), "a  bb    ccc"); }},
        {"Right on the line's last item scrolls a wide text by MoveX",
         "<a> <b> wide wide wide wide wide wide\n", "*.View DX i 60\n*.View MoveX c 4\n", 20, 5,
         [](TextInfoCases& t) {
             TextInfoShowItem(*t.viewer, 1);
             // b is already the line's last item, so Right scrolls by MoveX = 4.
             t.Press(0x14D);
             EXPECT_EQ(TextInfoCurrent(*t.viewer), 1);
             EXPECT_EQ(t.Pos().column, 4);
         }},
        {"the bar moving the current item away chooses from the bottom going on, from the top "
         "going back",
         "<a>\n" + Lines(9) + "<b>\n<c>\n" + Lines(8) + "<d>\n" + Lines(9), "*.View DX i 40\n", 30,
         5,
         [](TextInfoCases& t) {
             TextInfoShowItem(*t.viewer, 0);
             Event e;
             e.type = kEvScroll;
             ScrollSetV(t.viewer->bar_v, 31, 9, 5);
             t.viewer->HandleEvent(e);
             ASSERT_EQ(t.Pos().top, 9);
             EXPECT_EQ(TextInfoCurrent(*t.viewer), 2);
             ScrollSetV(t.viewer->bar_v, 31, 0, 5);
             // consumed is cleared so that the same event is handled again.
             e.consumed = 0;
             t.viewer->HandleEvent(e);
             ASSERT_EQ(t.Pos().top, 0);
             // Back at top 0, b and c leave the window. Going back takes the item from the top,
             // which is a.
             EXPECT_EQ(TextInfoCurrent(*t.viewer), 0);
         },
         true},
        {"a callback answering 0 is asked again at the next idle moment", "<a>\n",
         "*.View DX i 40\n", 30, 5,
         [](TextInfoCases& t) {
             // Answering 0 leaves the change unaccepted, so the next idle moment tells item 0
             // again.
             t.viewer->callback = [](TextInfo&, int item, int final_flag) {
                 TextInfoTest::told.push_back(item * 10 + final_flag);
                 return 0;
             };
             TextInfoShowItem(*t.viewer, 0);
             t.Pump();
             t.Pump();
             ASSERT_GE(t.told.size(), 2u);
             EXPECT_EQ(t.told[0], 0);
             EXPECT_EQ(t.told[1], 0);
         }},
        {"a line far wider than any buffer, items past it included, formats without harm",
         std::string(40000, 'x') + "<far> <" + std::string(30000, 'y') + ">\n<near>\n",
         "*.View DX i 80\n", 30, 5,
         [](TextInfoCases& t) {
             // 40000 x's push the items far past the buffer, yet all 3 items are counted and the
             // width stays at DX.
             EXPECT_EQ(t.viewer->total_items, 3);
             EXPECT_EQ(t.viewer->text_width, 80);
             t.viewer->FormatLine(0);
             EXPECT_EQ(Row(*t.viewer->buffer, 0, 79, 1), "\xB1");
             ASSERT_EQ(t.viewer->items.size(), 2u);
             // 40000 is above 0x7FFF, so a raw column of that size would set bit 15. The item must
             // still not read as an S-item.
             EXPECT_EQ(t.viewer->items[0].start & 0x8000, 0) << "not an S-item";
             char item[81];
             for (int i = 0; i < 3; ++i) {
                 TextInfoShowItem(*t.viewer, i);
                 // Each item's line is laid out before its text is read.
                 t.viewer->FormatLine(t.viewer->current_line);
                 EXPECT_TRUE(TextInfoItemText(*t.viewer, item, i)) << i;
             }
             EXPECT_STREQ(item, "near");
             // Enter on near, item 2, ends the modal holder with 2.
             EXPECT_EQ(t.Enter(true), (std::pair<int, bool>{2, true}));
         }},
    };
    // Each row opens its viewer, runs its checks and closes everything before the next row starts.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OpenCase(c);
        c.check(*this);
        Close();
    }
}

} // namespace
} // namespace mostrel
