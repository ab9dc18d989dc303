#include "mostrel/text_info.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mostrel/graphics_driver.h"
#include "mostrel/mouse.h"
#include "widget_fixture.h"

namespace mostrel {
namespace {

class TextInfoTest : public testing::WidgetTest {
protected:
    // A viewer of columns x lines cells over a copy of the text.
    void Open(const std::string& body, const std::string& resources = "", int columns = 30,
              int lines = 5) {
        Start("*.Info DX i 40\n*.Info Anorm c 0x1F\n*.Info Ancur c 0x1E\n*.Info Acur c 0x70\n" +
              resources);
        text.assign(body.begin(), body.end());
        text.push_back(0);
        told.clear();
        viewer = TextInfoNew("Info", text.data(), [](TextInfo&, int item, int final_flag) {
            told.push_back(item * 10 + final_flag);
            return 1;
        });
        holder = Hold(viewer, {0, 0, std::int16_t(8 * columns - 1), std::int16_t(8 * lines - 1)});
    }
    void Pump() { WidgetTest::Pump(holder); }
    void Press(std::uint16_t key) { WidgetTest::Press(holder, key); }
    std::string Formatted(int line) {
        const int width = viewer->FormatLine(line);
        return Row(*viewer->buffer, 0, 0, width);
    }
    std::vector<char> text;
    static inline std::vector<int> told;
    Control* holder = nullptr;
    TextInfo* viewer = nullptr;
};

TEST_F(TextInfoTest, TextWithoutEndMarkerHasNoItemsAndEnterGivesMinusOne) {
    Open("plain <text\nno items here\n");
    EXPECT_EQ(viewer->total_items, 0);
    EXPECT_EQ(TextInfoCurrent(*viewer), -1);
    Key(13);
    EXPECT_EQ(WinRunModal(holder, false), -1);
    EXPECT_EQ(viewer->apass, viewer->attribute) << "Apass falls back to Anorm";
}

TEST_F(TextInfoTest, ItemsAreFramedByBlanksAndArrowsMoveBetweenThem) {
    Open("see <one> and <two>\n\nfar <left>            <right>\n");
    ASSERT_EQ(viewer->total_items, 4);
    EXPECT_EQ(Formatted(0), "see  one  and  two ");
    EXPECT_EQ(AttrAt(*viewer->buffer, 4, 0), 0x1E); // the item's own colour, its blank marker too
    EXPECT_EQ(AttrAt(*viewer->buffer, 3, 0), 0x1F);
    TextInfoShowItem(*viewer, 0);
    Pump();
    EXPECT_EQ(TextInfoCurrent(*viewer), 0);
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
    ASSERT_EQ(viewer->LineCount(), 2);
    EXPECT_EQ(Formatted(0), "aaaa     bbbb");
    EXPECT_EQ(Formatted(1), "cccc dd");
    // The same after a second layout: reflowing rewrites the text in place.
    viewer->Update();
    EXPECT_EQ(Formatted(0), "aaaa     bbbb");
}

TEST_F(TextInfoTest, ParagraphMarksSwitchReflowAndTheWiderWordsTakeTheColumns) {
    // "}" ends a paragraph with its line; "{" at the start of a line opens one.
    Open("head\nline}\n  {x aaaa bb ccc dddd ee}\nplain   tail\n",
         "*.Info BeginForm c 0x7B\n*.Info EndForm c 0x7D\n*.Info IsFormat c 1\n", 16);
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
    for (int i = 0; i < 40; ++i)
        body += "line " + std::to_string(i) + " <go " + std::to_string(i) + ">\n";
    Open(body, "", 30, 6);
    auto pixels = [] {
        std::vector<int> v;
        GraphicsDriver& drv = *Screen().driver;
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 240; x += 2)
                v.push_back(drv.DrvGetPixel(x, y));
        return v;
    };
    for (std::uint16_t key : {0x150, 0x150, 0x151, 0x148, 0x175, 0x149, 0x177}) {
        Press(key);
        const std::vector<int> moved = pixels();
        WinInvalidate(viewer, nullptr);
        EXPECT_EQ(moved, pixels()) << key;
    }
    Press(0x175);
    EXPECT_EQ(viewer->top_line, 35);
    EXPECT_EQ(TextInfoCurrent(*viewer), 39);
    TextInfoPos pos;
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
    Open(body,
         "Devices.Mouse Cursors ms \"Arrow\" \"Hand\"\n*.Info MsCur c 1\n*.Info MsNCur c 0\n", 30, 6);
    TextInfoShowItem(*viewer, 2);
    Pump();
    // Held on the current link, then below the window for a while.
    const int x = 8 * 9, y = 8 * 2 + 3;
    int shape_at_start = -1;
    auto mouse = [&](host::EventType type, int mx, int my, std::uint8_t buttons) {
        host::Event e;
        e.type = type;
        e.x = mx;
        e.y = my;
        e.button = 1;
        e.buttons = buttons;
        display.push(e);
    };
    MouseShape(0);
    mouse(host::EventType::MouseDown, x, y, 1);
    display.wait(400);
    display.call([&] { shape_at_start = MouseSelectedShape(); });
    mouse(host::EventType::MouseMove, x, 8 * 6 + 20, 1);
    display.wait(300);
    mouse(host::EventType::MouseUp, x, 8 * 6 + 20, 0);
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
    holder->modal_result = -5;
    Press(13);
    EXPECT_EQ(holder->modal_result, current) << "Enter takes the link now current";
}

} // namespace
} // namespace mostrel
