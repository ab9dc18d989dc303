/*
 * Tests of the toolkit's display layer, each run against an emulated PC machine that the fixture
 * binds for that test. They cover start-up and mode choice from the flags, screen scrolling,
 * redraws, text windows and their cell geometry, pixel images, borders, buttons, scroll bars and
 * titles. A fixture starts a machine from resource text with StartMachine, then calls DisplayInit,
 * and EventsInit where the code under test reads queued events, before building windows with
 * WinInsert and WinOpen. TearDown closes the display while the machine is still bound, then
 * unbinds it and removes any scratch folder. The larger tests are tables of cases whose lambdas
 * return one string, so a failure shows every measured value at once.
 */
#include "mostrel/display.h"

#include "mostrel/backgrnd.h"
#include "mostrel/border.h"
#include "mostrel/button.h"
#include "mostrel/events.h"
#include "mostrel/font.h"
#include "mostrel/pixel_image.h"
#include "mostrel/scroll.h"
#include "mostrel/text_window.h"
#include "mostrel/title.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "device_fixture.h"
#include "display_fixture.h"
#include "mostrel/graphics_driver.h"
#include "mostrel/keyboard.h"
#include "mostrel/mouse.h"
#include "mostrel/text_screen.h"
#include "test_files.h"

namespace mostrel {
namespace {

// Resource text appended after the flags by DisplayTest::Start. In Fill, each letter is one colour
// of a pattern: 0-9, A-F and a-f read as 0..15, so index 27 of the first string ('b') gives 11.
// The second string is the single letter F, so only the first entry of its pattern is set. pnBM
// lists three bytes, and the pen rows come out as three entries.
constexpr const char* kValues = R"(
Fenolux     ScrlMin  i   8
Fenolux     Fill     ms  "0123456789ABCDEF0123456789abcdef0123456789ABCDEF0123456789abcdef" "F"
Fenolux     pnW      mi  1 3
Fenolux     pnH      mi  1 2
Fenolux     pnBM     mc  0x80 0xE0 0x40
)";

// Fixture for tests that start the display. TearDown closes it with DisplayClose(1), which also
// frees a loaded font library (see StartUpAsWritten), before the base fixture unbinds the machine.
class DisplayTest : public testing::DeviceTest {
protected:
    // The display is closed first so that the close still runs against a bound machine;
    // DeviceTest::TearDown then unbinds it.
    void TearDown() override {
        DisplayClose(1);
        DeviceTest::TearDown();
    }
    // Sets exactly one adapter flag to 1, or none when set_flag names none of the four (as with
    // ""). Example: Start("CGA") writes "flag VGA 0", "flag EGA 0", "flag CGA 1" and "flag GRAPH
    // 0", one per line, followed by kValues.
    void Start(const std::string& set_flag) {
        std::string source;
        for (const char* name : {"VGA", "EGA", "CGA", "GRAPH"})
            source += std::string("flag ") + name + (set_flag == name ? " 1\n" : " 0\n");
        StartMachine(source + kValues);
    }
    // Reads back a named condition. DisplayInit sets GRAPH in every mode and EGA only in the EGA
    // mode, and the tests check both through this helper.
    bool Flag(const char* name) { return CondTest(CondFind(name)) != 0; }
};

// Each case builds its own machine. CGA gives mode 4 with a 640x200 root, VGA gives mode 7 with
// 640x480, and no flag at all gives mode 1 with 640x350.
TEST_F(DisplayTest, ModeFromTheFlagsOrTheAdapter) {
    const struct {
        const char* flag;
        int mode;
        Rect root;
    } cases[] = {
        {"CGA", 4, {0, 0, 639, 199}},
        {"VGA", 7, {0, 0, 639, 479}},
        {"", 1, {0, 0, 639, 349}}, // a VGA without flags runs the EGA mode
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flag);
        // Start replaces the machine through StartMachine; the machine from the previous case was
        // already unbound and destroyed at the end of the loop body.
        Start(c.flag);
        ASSERT_EQ(DisplayInit(), 1);
        EXPECT_EQ(DisplayMode(), c.mode);
        ASSERT_NE(Display(), nullptr);
        EXPECT_EQ(Display()->rect, c.root);
        EXPECT_STREQ(Display()->context.instance_name, "Display");
        EXPECT_TRUE(Display()->Is(kWinActive));
        EXPECT_TRUE(Flag("GRAPH"));
        // EGA is set exactly when the chosen mode is 1, so it reads false for CGA and VGA and true
        // for the flagless case.
        EXPECT_EQ(Flag("EGA"), c.mode == 1);
        // Closing with 0 keeps the fonts. Unbinding before reset() means no bound pointer is left
        // to a machine that has been destroyed.
        DisplayClose(0);
        PcBind(nullptr);
        machine.reset();
    }
}

// The first DisplayInit reads ScrlMin, Fill and the pen values from kValues. The second call
// returns 1 and keeps the same root, but it does not read the patterns again: the list that was
// cleared stays empty.
TEST_F(DisplayTest, FirstStartReadsPatternsAndPensLaterOnesOnlySetTheMode) {
    Start("VGA");
    ASSERT_EQ(DisplayInit(), 1);
    EXPECT_EQ(DisplayScrollMin(), 8);
    // Fill lists two strings, so two patterns are built.
    ASSERT_EQ(Screen().fills.size(), 2u);
    EXPECT_EQ(Screen().fills[0][15], 15);
    EXPECT_EQ(Screen().fills[0][27], 11); // lower-case letters count too
    // The second string is just "F": its first entry is 15 and the next one is 0.
    EXPECT_EQ(Screen().fills[1][0], 15);
    EXPECT_EQ(Screen().fills[1][1], 0); // a short entry ends early
    // pnW "1 3" becomes the pen widths in the order given.
    EXPECT_EQ(Screen().pen_width, (std::vector<std::uint8_t>{1, 3}));
    EXPECT_EQ(Screen().pen_rows.size(), 3u);
    DisplayRoot* root = Display();
    // The patterns are cleared by hand so that a second read by DisplayInit would show up as a
    // non-empty list.
    Screen().fills.clear();
    ASSERT_EQ(DisplayInit(), 1);
    // Repeated starts hand back the same root object and do not build a new one.
    EXPECT_EQ(Display(), root);
    EXPECT_TRUE(Screen().fills.empty());
}

// ScreenScrollV and ScreenScrollH move a rect's pixels by n and return the distance moved. They
// shrink rect to the strip left to repaint, which here is one row or column more than the
// distance.
TEST_F(DisplayTest, ScrollingMovesInStepsAndAnswersTheStrip) {
    Start("VGA");
    ASSERT_EQ(DisplayInit(), 1);
    GraphicsDriver& drv = *Screen().driver;
    drv.DrvPutPixel(100, 100, 5);
    drv.DrvPutPixel(120, 130, 9);
    // The rect spans rows 96..143, 48 rows, and holds both marked pixels.
    Rect rect{96, 96, 143, 143};
    // Scrolling down 3 moves (100,100) to (100,103) and (120,130) to (120,133). The strip left is
    // rows 96..99 at the top.
    EXPECT_EQ(ScreenScrollV(rect, 3, 0), 3);
    EXPECT_EQ(rect, (Rect{96, 96, 143, 99}));
    EXPECT_EQ(drv.DrvGetPixel(100, 103), 5);
    EXPECT_EQ(drv.DrvGetPixel(120, 133), 9);
    rect = {96, 96, 143, 143};
    // A negative distance scrolls up: the pixel now at (100,103) returns to (100,100), and the
    // strip is rows 140..143 at the bottom.
    EXPECT_EQ(ScreenScrollV(rect, -3, 0), -3);
    EXPECT_EQ(rect, (Rect{96, 140, 143, 143}));
    EXPECT_EQ(drv.DrvGetPixel(100, 100), 5);
    rect = {96, 96, 143, 143};
    // Scrolling right by 20 carries x 100 to 120 and x 120 to 140 on their own rows.
    EXPECT_EQ(ScreenScrollH(rect, 20, 0), 20);
    EXPECT_EQ(drv.DrvGetPixel(120, 100), 5);
    EXPECT_EQ(drv.DrvGetPixel(140, 130), 9);
    // Nothing moves for the whole height, no distance or a place off the screen.
    rect = {96, 96, 143, 143};
    // -48 is the whole height of rows 96..143. The distance is still answered, but the pixel at
    // (120,100) stays where it was.
    EXPECT_EQ(ScreenScrollV(rect, -48, 0), -48);
    EXPECT_EQ(drv.DrvGetPixel(120, 100), 5);
    EXPECT_EQ(ScreenScrollV(rect, 0, 0), 0);
    // This rect runs past x 639, the right edge of the 640-wide VGA root, so the call answers 0.
    Rect off{600, 0, 700, 10};
    EXPECT_EQ(ScreenScrollV(off, 2, 0), 0);
}

} // namespace
} // namespace mostrel

namespace mostrel {
namespace {

// A tab-stop window at a fixed rect that paints its clip in one colour. Tests use it as a patch
// whose pixels show whether a redraw reached it.
class Filled : public Window {
public:
    Filled(Rect place, int fill) : Window("Filled", kWinTabStop), fill_(fill) { rect = place; }
    // The arguments are ignored. The fill covers port.clip, which the redraw sets, and it runs
    // between Begin and End.
    void Paint(const Rect&, int, Window*) override {
        port.Begin();
        port.FillRect(port.clip, fill_);
        port.End();
    }

private:
    int fill_;
};

// In the EGA mode (no flags, mode 1), a redraw in each direction 1, -1 and 0 must leave the patch
// painted exactly to its edges. (49,59) is its last pixel and (50,59) is outside it.
TEST_F(DisplayTest, RedrawWithTheWipeEndsOnPageZero) {
    Start("");
    ASSERT_EQ(DisplayInit(), 1);
    ASSERT_EQ(DisplayMode(), 1);
    auto* patch = new Filled({10, 20, 49, 59}, 4);
    // The patch is opened with no parent argument; the WinInsert that follows attaches it to the
    // root.
    WinOpen(patch, nullptr);
    WinInsert(Display(), patch);
    // Each direction starts from a cleared screen, so the pixels read can only come from that
    // redraw.
    for (int direction : {1, -1, 0}) {
        Screen().driver->DrvClear();
        DisplayRedraw(direction);
        EXPECT_EQ(Screen().driver->DrvGetPixel(10, 20), 4) << direction;
        EXPECT_EQ(Screen().driver->DrvGetPixel(49, 59), 4);
        EXPECT_EQ(Screen().driver->DrvGetPixel(50, 59), 0);
    }
    // Nothing is drawn while drawing is suspended.
    Screen().driver->DrvClear();
    // suspended is a counter. It is raised around the redraw and lowered again so that later
    // drawing in the test is not held back.
    ++Screen().suspended;
    DisplayRedraw(0);
    --Screen().suspended;
    EXPECT_EQ(Screen().driver->DrvGetPixel(10, 20), 0);
}

} // namespace
} // namespace mostrel

namespace mostrel {
namespace {

// "*.BackGrnd Fill i 9" gives the background colour 9. The background is inserted before the
// patch, so the patch paints over it, and the root is opened only after both are inserted so that
// the layout places them.
TEST_F(DisplayTest, BackgroundFillsTheRootUnderItsWindows) {
    StartMachine("flag VGA 1\n*.BackGrnd Fill i 9\n");
    ASSERT_EQ(DisplayInit(), 1);
    // BackGrnd is inserted as the root's first child.
    auto* back = new BackGrnd;
    WinInsert(Display(), back);
    auto* patch = new Filled({10, 20, 49, 59}, 4);
    WinInsert(Display(), patch);
    WinOpen(Display(), nullptr);
    EXPECT_EQ(back->rect, Display()->inner); // the whole area it is given
    EXPECT_NE(Display()->focus, back);       // it never takes the focus
    // After the redraw, both corners of the 640x480 root show the background's 9 and the patch
    // area shows 4.
    DisplayRedraw(0);
    GraphicsDriver& drv = *Screen().driver;
    EXPECT_EQ(drv.DrvGetPixel(0, 0), 9);
    EXPECT_EQ(drv.DrvGetPixel(639, 479), 9);
    EXPECT_EQ(drv.DrvGetPixel(30, 30), 4);
}

} // namespace
} // namespace mostrel

namespace mostrel {
namespace {

// Mode 3 is set through int 10h. TextScreen then finds the VGA adapter and segment 0xB800. Each
// cell is a character byte followed by an attribute byte, and a row is 160 bytes.
TEST_F(DisplayTest, TextScreenWritesCellsAndScrolls) {
    StartMachine("");
    SetMode(3);
    TextScreen text;
    // The adapter and the segment are detected from the machine: no display was started.
    EXPECT_EQ(text.adapter, kAdapterVga);
    EXPECT_EQ(text.segment, 0xB800);
    // Cell (79,24) is at offset 24*160 + 79*2 = 3998. Read as a word it is the attribute 0x1E over
    // the character 'A' (0x41): 0x1E41.
    text.Put(79, 24, 'A', 0x1E);
    EXPECT_EQ(machine->read16(0xB800, 24 * 160 + 79 * 2), 0x1E41);
    // Off the screen nothing is written, not even the cell after the last.
    const std::uint16_t after = machine->read16(0xB800, 25 * 160);
    // Column 80, row 25 and column -1 all fall outside the 80x25 grid, and none of these writes
    // may land.
    text.Put(80, 24, 'B', 0x1E);
    text.Put(0, 25, 'B', 0x1E);
    text.Put(-1, 0, 'B', 0x1E);
    EXPECT_EQ(machine->read16(0xB800, 25 * 160), after);
    EXPECT_NE(machine->read8(0xB800, 0), 'B');
    text.Put(3, 0, 'X', 0x07);
    // Scroll(2, ...) over the full 80x25 window moves every row down two, so 'X' at offset 6 of
    // row 0 ends up at row 2. The -1 below then brings it back up to row 1.
    text.Scroll(2, 0x07, 0, 0, 80, 25);
    EXPECT_EQ(machine->read8(0xB800, 2 * 160 + 6), 'X');
    text.Scroll(-1, 0x07, 0, 0, 80, 25);
    EXPECT_EQ(machine->read8(0xB800, 1 * 160 + 6), 'X');
}

} // namespace
} // namespace mostrel

namespace mostrel {
namespace {

// A control at a place of the root, so that texts inside it lie off the
// multiples of the cell width.
class Frame : public Control {
public:
    // A control whose rect and inner are both the place given. Tests often overwrite inner with
    // local coordinates, so that children lie at 0.
    explicit Frame(Rect place) : Control("Frame", kWinTabStop, 0, nullptr) { rect = inner = place; }
};

// The frame starts at screen x 3 and its inner starts at 0. "*.Text Ysize i 8" makes every cell 8
// high, so each text's rect height is its rows times 8.
TEST_F(DisplayTest, TextColumnsAlignToTheScreenAndDockedTextsStack) {
    StartMachine("flag VGA 1\n*.Text Ysize i 8\n");
    ASSERT_EQ(DisplayInit(), 1);
    // Screen x 3 is the frame's left edge; with inner at 0, the texts inside start at screen x 3.
    auto* frame = new Frame({3, 0, 102, 99});
    frame->inner = {0, 0, 99, 99};
    // kDockTop texts take the full width and their rows' height from the top of the area left, so
    // the second one stacks below the first.
    auto* centred = new Text("Centred", 0, kDockTop);
    auto* below = new Text("Below", 0, kDockTop);
    centred->buffer = std::make_unique<CellBuffer>(10, 2);
    below->buffer = std::make_unique<CellBuffer>(10, 3);
    WinInsert(frame, centred);
    WinInsert(frame, below);
    WinInsert(Display(), frame);
    WinOpen(frame, nullptr);
    // The frame's left edge at screen x 3: the first column starts at 8.
    EXPECT_EQ(centred->origin_x, 5);
    EXPECT_EQ(centred->column_offset, 0); // (95 div 8 - 10) / 2
    // Two rows of 8 make the first text rows 0..15.
    EXPECT_EQ(centred->rect, (Rect{0, 0, 99, 15}));
    // The second text starts at 16 and its three rows take 24 pixels, down to 39.
    EXPECT_EQ(below->rect, (Rect{0, 16, 99, 39}));
    // Cell (1,1) of "below" lies at screen x 3 + 5 + 1*8 = 16 and y 16 + 8 = 24.
    EXPECT_EQ(TextCellToPoint(*below, {1, 1}), (Point{16, 24}));
    // Screen x 16..23 and y 24..31 form cell (1,1), so the point (23,31) maps back to it.
    EXPECT_EQ(TextPointToCell(*below, {23, 31}), (Point{1, 1}));
    // Cells off the buffer are cut away; a point left of the origin floors.
    EXPECT_EQ(TextScreenToCells(*below, {0, 0, 639, 479}), (Rect{0, 0, 9, 2}));
    EXPECT_EQ(TextPointToCell(*below, {7, 16}).x, -1);
}

// The window's attribute 0x1F has background 1. A run in 0x4F is filled with its own background 4,
// and the full block in 0x1E draws in foreground 14. Cells are 8 wide from x 0.
TEST_F(DisplayTest, TextPaintsItsBackgroundAndOnlyTheRunsThatDiffer) {
    StartMachine("flag VGA 1\n*.Text Ysize i 8\n");
    ASSERT_EQ(FontLibraryLoad(FENOLUX_FONTS_TBL), 1);
    ASSERT_EQ(DisplayInit(), 1);
    // The frame is one 8-pixel row high and 80 wide.
    auto* frame = new Frame({0, 0, 79, 7});
    // This text fills the frame, with its cells at the left and top edges, so cell n covers x
    // 8n..8n+7.
    auto* text = new Text("Line", 0, kDockAll | kCellsLeft | kCellsTop);
    text->buffer = std::make_unique<CellBuffer>(4, 1);
    WinInsert(frame, text);
    WinInsert(Display(), frame);
    WinOpen(frame, nullptr);
    text->attribute = 0x1F;
    // All four cells become spaces in 0x1F; the writes below change cells 1 and 2.
    CellFill(*text->buffer, 0x1F, ' ', nullptr);
    // Cell 1 covers x 8..15, so x 12 lies in the 0x4F run.
    CellWrite(*text->buffer, 1, 0, " ", 0x4F, 1);
    CellWrite(*text->buffer, 2, 0, "\xDB", 0x1E, 1); // a full block in yellow
    DisplayRedraw(0);
    GraphicsDriver& drv = *Screen().driver;
    EXPECT_EQ(drv.DrvGetPixel(3, 3), 1);   // the window's background
    EXPECT_EQ(drv.DrvGetPixel(12, 3), 4);  // a run with its own background
    EXPECT_EQ(drv.DrvGetPixel(20, 3), 14); // the glyph in the run's colour
    EXPECT_EQ(drv.DrvGetPixel(60, 3), 1);  // past the buffer, still the window's
    FontLibraryFree();
}

} // namespace
} // namespace mostrel

namespace mostrel {
namespace {

// Ysize 16 and Ydelta 1 make cells of the font's rows under a one-row gap. Cell row 1 starts at y
// h, where the gap row is.
TEST_F(DisplayTest, TextHighlightBarsAndScrolling) {
    StartMachine("flag VGA 1\n*.Text Ysize i 16\n*.Text Ydelta i 1\n");
    ASSERT_EQ(FontLibraryLoad(FENOLUX_FONTS_TBL), 1);
    ASSERT_EQ(DisplayInit(), 1);
    auto* frame = new Frame({0, 0, 79, 79});
    auto* text = new Text("List", 0, kDockAll | kCellsLeft | kCellsTop);
    text->buffer = std::make_unique<CellBuffer>(4, 4);
    WinInsert(frame, text);
    WinInsert(Display(), frame);
    WinOpen(frame, nullptr);
    const int h = text->cell_height; // the font's rows under a gap of 1
    ASSERT_GE(h, 16);
    GraphicsDriver& drv = *Screen().driver;
    // Without outset the bar leaves the gap row and the row under the glyphs.
    TextFillCells(*text, {0, 1, 1, 1}, 5, false, nullptr);
    // y h is the gap row of cell row 1, and it stays unfilled.
    EXPECT_EQ(drv.DrvGetPixel(0, h), 0);
    EXPECT_EQ(drv.DrvGetPixel(0, h + 1), 5);
    EXPECT_EQ(drv.DrvGetPixel(15, 2 * h - 2), 5);
    EXPECT_EQ(drv.DrvGetPixel(15, 2 * h - 1), 0);
    // With outset one pixel more all round, but not past the clip.
    const Rect clip{0, 0, 16, 79}, before = text->port.clip;
    // The bar covers cells in columns 0..1 of row 2, plus one pixel all round. The clip stops it
    // at x 16, one past the cells' x 15.
    TextFillCells(*text, {0, 2, 1, 2}, 6, true, &clip);
    // (16, 2h-1) is the outset's top-left neighbour on the right side: one row above row 2 and one
    // column past the cells.
    EXPECT_EQ(drv.DrvGetPixel(16, 2 * h - 1), 6);
    EXPECT_EQ(drv.DrvGetPixel(17, 2 * h + 4), 0);
    EXPECT_EQ(text->port.clip, before); // the clip comes back
    // Scrolling moves whole rows of pixels: row 1's bar now lies in row 2.
    Display()->FocusChild(frame);
    ASSERT_TRUE(frame->Is(kWinActive));
    // Rows 0..3 of columns 0..1 move down one row, so row 1's bar, which started at y h+1, now
    // shows at 2h+1. The frame was made active first because scrolling needs an active owner.
    TextScrollV(*text, {0, 0, 1, 3}, 1);
    EXPECT_EQ(drv.DrvGetPixel(0, 2 * h + 1), 5);
    FontLibraryFree();
}

} // namespace
} // namespace mostrel

namespace mostrel {
namespace {

// An IconWindow that loads its image after the base resources. It paints with the default
// attribute 0x70, its own high flag and the fill flag given to it.
class Picture : public IconWindow {
public:
    Picture(const char* name, Rect place, bool fill) : IconWindow(name, 0), fill_(fill) {
        rect = place;
    }
    // The base resources are read first, then IconWindowLoad reads the Pixels and Attrs for this
    // window's name.
    void LoadResources() override {
        IconWindow::LoadResources();
        IconWindowLoad(*this);
    }
    // The clip and the other Paint arguments are ignored: the whole image is drawn each time.
    void Paint(const Rect&, int, Window*) override { IconWindowDraw(*this, 0x70, high, fill_); }
    bool high = false;

private:
    bool fill_;
};

// Each digit in Pixels indexes Attrs and '*' marks the hot point. The 3x3 "Hot" image is stretched
// to 10x10 about its hot point, while "Plain" has no '*' and is drawn at its own size.
TEST_F(DisplayTest, PixelImagesStretchAtTheirHotPoint) {
    StartMachine("flag VGA 1\n"
                 "*.Hot Pixels ms \"111\" \"1*1\" \"112\"\n"
                 "*.Hot Attrs mc 0x0E 0x2C 0x35\n"
                 "*.Plain Pixels ms \"12\" \"2\"\n" // a short row reads as the default
                 "*.Plain Attrs mc 0 0x0A 0x0B\n");
    ASSERT_EQ(DisplayInit(), 1);
    auto* open = new Picture("Hot", {100, 100, 109, 109}, false);
    auto* filled = new Picture("Hot", {200, 100, 209, 109}, true);
    auto* plain = new Picture("Plain", {300, 100, 309, 109}, true);
    filled->high = true;
    // Each picture is opened with the root as its parent.
    for (Window* w :
         {static_cast<Window*>(open), static_cast<Window*>(filled), static_cast<Window*>(plain)})
        WinOpen(w, Display());
    // The '*' in the middle row of "1*1" puts the hot point at (1,1).
    EXPECT_EQ(open->image.hot_x, 1);
    EXPECT_EQ(open->image.hot_y, 1);
    DisplayRedraw(0);
    GraphicsDriver& drv = *Screen().driver;
    // Unhighlighted, digit 1 draws 0x2C's low nibble C and digit 2 draws 0x35's low 5. With high
    // set, they draw the high nibbles 2 and 3.
    const struct {
        int x, y, colour;
    } pixels[] = {
        {100, 100, 0xC}, {105, 100, 0xC}, {100, 105, 0xC},
        {109, 109, 5},   {108, 109, 0xC}, {105, 105, 0}, // the crossing stays unfilled
        {205, 105, 7},                                   // filled in the default's high nibble
        {200, 100, 2},   {209, 109, 3},   {300, 100, 0xA},
        {301, 100, 0xB}, {300, 101, 0xB}, {301, 101, 0}, // unstretched
        {302, 100, 0},   {300, 102, 0},
    };
    for (const auto& p : pixels)
        EXPECT_EQ(drv.DrvGetPixel(p.x, p.y), p.colour) << p.x << "," << p.y;
}

} // namespace
} // namespace mostrel

namespace mostrel {
namespace {

// A 5x5 border image with its hot point at (2,2), so the frame is 2 thick on every side. Xdelta
// and Ydelta give corner zones of 6, HotKey 0x13F starts keyboard mode, and Mouse lists four
// shapes.
constexpr const char* kBorderValues =
    "flag VGA 1\n"
    "*.Border Pixels ms \"11111\" \"11111\" \"11*11\" \"11111\" \"11111\"\n"
    "*.Border Attrs mc 0 0x2C\n"
    "*.Border Xdelta i 6\n"
    "*.Border Ydelta i 6\n"
    "*.Border HotKey i 0x13F\n"
    "*.Border Mouse mc 10 11 12 13\n";

// Fixture for a 20x40 control at (100,100) with a Border as its child. Events are started because
// the border reads queued events during its moves.
class BorderTest : public DisplayTest {
protected:
    // The border is inserted before the control is opened, so the opening layout already takes the
    // frame from the client.
    void Open(std::uint16_t control_flags) {
        StartMachine(kBorderValues);
        ASSERT_EQ(DisplayInit(), 1);
        EventsInit(1, 1);
        // Screen x 100..119 and y 100..139 make the control 20 wide and 40 high.
        framed = new Box({100, 100, 119, 139}, control_flags);
        border = new Border;
        WinInsert(framed, border);
        WinOpen(framed, Display());
    }
    // Events are shut down before the display closes.
    void TearDown() override {
        EventsDone(1);
        DisplayTest::TearDown();
    }
    // Counts the 330 Hz tones the host has heard; the border sounds this tone when it refuses a
    // move or a size.
    int Beeps() {
        int n = 0;
        for (const auto& t : display.tones())
            n += t.frequency_hz == 330;
        return n;
    }
    static Event Key(std::uint16_t key) { return testing::Typed(kEvKey, key); }
    // A control named "Framed" that passes its control flags on, so the border sees kCtlNoResize,
    // kCtlNoMove and the rest.
    class Box : public Control {
    public:
        Box(Rect place, std::uint16_t control_flags)
            : Control("Framed", kWinTabStop, control_flags, nullptr) {
            rect = place;
        }
    };
    Control* framed = nullptr;
    Border* border = nullptr;
};

// With a thickness of 2 all round, the border covers the whole control at 0..19 and 0..39. The
// client is what is left, 2..17 and 2..37.
TEST_F(BorderTest, FrameShrinksTheControlUnlessMaximised) {
    Open(0);
    // The order is left, top, right and bottom, each 2 for the centred hot point of the 5x5 image.
    EXPECT_EQ(border->Thickness(), (Rect{2, 2, 2, 2}));
    EXPECT_EQ(border->rect, (Rect{0, 0, 19, 39}));
    EXPECT_EQ(framed->client, (Rect{2, 2, 17, 37}));
    EXPECT_TRUE(border->resizable);
    EXPECT_TRUE(border->Is(kWinContainer));
    // Maximized, the control gives no room to the frame, and the border stops being resizable or a
    // container.
    framed->Maximize(2);
    EXPECT_EQ(framed->client, WinArea(framed)); // no frame taken
    EXPECT_FALSE(border->resizable);
    EXPECT_FALSE(border->Is(kWinContainer));
}

// BorderZone places a coordinate before, inside or after the corner zones, and BorderShape turns
// two zones into an index into shapes. Edges give 10, top and bottom give 11, the top-left and
// bottom-right corners give 12, and the other two corners give 13.
TEST_F(BorderTest, ShapesByZone) {
    const struct {
        int x, y, shape;
    } cases[] = {{100, 120, 10}, {110, 100, 11}, {100, 100, 12},
                 {119, 139, 12}, {119, 100, 13}, {100, 139, 13}};
    Open(0);
    for (const auto& c : cases) {
        Event e;
        e.type = kEvMouseShape;
        e.x = std::int16_t(c.x);
        e.y = std::int16_t(c.y);
        // A shape request on the frame is consumed and sets the mouse shape for its zone.
        border->HandleEvent(e);
        EXPECT_TRUE(e.consumed) << c.x << "," << c.y;
        EXPECT_EQ(
            border->shapes[BorderShape(BorderZone(c.x, 100, 119, 6), BorderZone(c.y, 100, 139, 6))],
            c.shape);
    }
    // (110,120) is inside the client, not on the frame, so the border leaves the request alone.
    Event middle;
    middle.type = kEvMouseShape;
    middle.x = 110;
    middle.y = 120;
    border->HandleEvent(middle);
    EXPECT_FALSE(middle.consumed);
}

// Keyboard moves go in steps of 8 pixels, and narrowing stops at a 16-pixel band, with a beep when
// the step would go further.
TEST_F(BorderTest, KeysMoveAndResizeTheBand) {
    Open(0);
    // Shift-Left on a 20-pixel band stops at 16 with a beep; then one step
    // right, and Enter places the control there.
    EventPut(Key(0x34B));
    EventPut(Key(0x14D));
    EventPut(Key(13));
    // The hot key runs the whole keyboard mode: it reads the queued Shift-Left, Right and Enter
    // before HandleEvent returns.
    Event hot = Key(0x13F);
    border->HandleEvent(hot);
    EXPECT_TRUE(hot.consumed);
    EXPECT_EQ(Beeps(), 1);
    // Shift-Left turns 20 wide into 16 (with one beep), then Right moves by 8: x 108..123.
    EXPECT_EQ(framed->rect, (Rect{108, 100, 123, 139}));
    // Escape leaves the control where it is.
    EventPut(Key(0x148));
    // Escape after an Up ends the mode with the control where it was.
    EventPut(Key(27));
    Event again = Key(0x13F);
    border->HandleEvent(again);
    EXPECT_EQ(framed->rect, (Rect{108, 100, 123, 139}));
}

// kCtlNoResize refuses Shift-Right with a beep but still lets Down move the control by 8.
TEST_F(BorderTest, AFixedSizeControlBeepsOnResizeKeys) {
    Open(kCtlNoResize);
    // 0x34D is Shift-Right, the resize key that gets refused.
    EventPut(Key(0x34D));
    EventPut(Key(0x150));
    EventPut(Key(13));
    Event hot = Key(0x13F);
    border->HandleEvent(hot);
    EXPECT_EQ(Beeps(), 1);
    // Only the move landed: y 100..139 went down 8 to 108..147, with the width unchanged.
    EXPECT_EQ(framed->rect, (Rect{100, 108, 119, 147}));
}

} // namespace
} // namespace mostrel

namespace mostrel {
namespace {

// Fixture with two configured buttons. "Up" repeats and sends 0x148, and "Ok" has two texts and
// sends 0x118.
class ButtonTest : public DisplayTest {
protected:
    // The left button at (15, 15) of the screen, held or let go.
    void Mouse(host::EventType type, std::uint8_t buttons) {
        // The host event lands at (15,15) with the left button. buttons holds the state after the
        // event: held for a press, 0 for a release.
        display.push(
            {.type = type, .x = 15, .y = 15, .button = host::kButtonLeft, .buttons = buttons});
        Point p;
        // The position query lets the machine take the pushed host input, so the button reads the
        // new state.
        MousePos(p); // lets the machine take the input
    }
    void SetUp() override {
        DisplayTest::SetUp();
        // "Repeate" is spelled as in the resources the button reads.
        StartMachine("flag VGA 1\n"
                     "*.Up KeyResult i 0x148\n*.Up Repeate c 1\n"
                     "*.Ok String ms \"~Ok\" \"~Cancel\"\n*.Ok KeyResult i 0x118\n");
        ASSERT_EQ(DisplayInit(), 1);
        EventsInit(1, 1);
    }
    void TearDown() override {
        EventsDone(1);
        DisplayTest::TearDown();
    }
};

// A String created under one of these names fires a command event with the matching code and no
// other set-up. With a callback, Fire passes the button's data (77) and consumes the event.
TEST_F(ButtonTest, NamedKindsAndWhatFiringSends) {
    const struct {
        const char* name;
        std::uint16_t command;
    } named[] = {{"MaxButn", kCmdMaximise},
                 {"IcnButn", kCmdIconify},
                 {"ClsButn", kCmdClose},
                 {"KillButn", kCmdDestroy}};
    for (const auto& n : named) {
        // Each named button is built with no parent, no data and no callback.
        String b(n.name, nullptr, 0, nullptr);
        Event e;
        b.Fire(e);
        EXPECT_EQ(e.type, kEvCommand) << n.name;
        EXPECT_EQ(e.code, n.command) << n.name;
    }
    // A static, so that the captureless lambda can be converted to the plain callback type and
    // still record the data.
    static std::int32_t called;
    called = 0;
    String with_callback("Cb", nullptr, 77, [](std::int32_t data) { called = data; });
    Event e;
    with_callback.Fire(e);
    EXPECT_EQ(called, 77);
    EXPECT_TRUE(e.consumed);
}

// While the button is held, the press fires once, then idle events fire it again after 49 and
// after each 99 more: 49, 148 and 247 within 300.
TEST_F(ButtonTest, AutoRepeatFiresAtThePressThenAfter49ThenEvery99) {
    auto* up = new String("Up", nullptr, 0, nullptr);
    up->rect = {10, 10, 25, 25};
    WinOpen(up, Display());
    // The host button is held so that the idle events below see it still down.
    Mouse(host::EventType::MouseDown, host::kButtonLeft);
    Event press;
    press.type = kEvMouseDown;
    press.x = press.y = 15;
    press.button = 1;
    // A press on a button with a KeyResult turns the event into that key: 0x148.
    up->HandleEvent(press);
    EXPECT_EQ(press.type, kEvKey);
    EXPECT_EQ(press.key, 0x148);
    std::vector<int> fired;
    // Each empty event counts as one idle tick for the repeat.
    for (int i = 1; i <= 300; ++i) {
        Event idle;
        up->HandleEvent(idle);
        if (idle.type == kEvKey)
            fired.push_back(i);
    }
    EXPECT_EQ(fired, (std::vector<int>{49, 148, 247}));
    // Letting go outside stops the repeat and releases the button.
    Mouse(host::EventType::MouseUp, 0);
    Event idle;
    up->HandleEvent(idle);
    EXPECT_FALSE(up->Is(kWinRepeating));
    EXPECT_EQ(up->pressed, 0);
}

// The hot key comes from KeyResult. Pressing the key holds the button, a second press is ignored
// until Update releases it, and StringSelect picks one of the listed texts.
TEST_F(ButtonTest, HotKeyFiresOnceAndSelectPicksATextInRange) {
    auto* ok = new String("Ok", nullptr, 0, nullptr);
    ok->rect = {10, 10, 80, 25};
    WinOpen(ok, Display());
    EXPECT_EQ(ok->hot_key, 0x118); // from "KeyResult" when it has none
    Event key;
    key.type = kEvKey;
    key.key = 0x118;
    // A key equal to hot_key presses the button.
    ok->HandleEvent(key);
    EXPECT_EQ(ok->pressed, 1);
    Event again = key;
    ok->HandleEvent(again);
    EXPECT_EQ(again.consumed, 0); // already pressed: nothing fires twice
    // Update releases a button that is not sticky.
    ok->Update();
    EXPECT_EQ(ok->pressed, 0);
    // Index 1 picks the second text, "~Cancel".
    StringSelect(*ok, 1);
    EXPECT_STREQ(ok->text, "~Cancel");
    // Index 2 is past the two texts given, so the text stays as it was.
    StringSelect(*ok, 2);
    EXPECT_STREQ(ok->text, "~Cancel");
}

} // namespace
} // namespace mostrel

namespace mostrel {
namespace {

// ScrollMeasure gives five values: the two end sizes, the track, the thumb and the thumb's offset.
// Position is passed by pointer and may be corrected. For example, with length 100 and ends of 16,
// the track is 68 and a page of 10 in 100 gives a thumb of 6 (6.8 rounded down). Position 45 gives
// an offset of (68-6)*45/90 = 31, and a position of 100 is pulled back to 90.
TEST(ScrollMeasure, ExtentsTrackAndThumb) {
    const struct {
        int length, s1, s2;
        std::uint32_t range, position, page;
        ScrollGeometry geometry;
        std::uint32_t corrected;
    } cases[] = {
        {40, 8, 8, 100, 0, 1, {16, 16, 8, 5, 0}, 0},           // the thumb at least 5
        {200, 8, 8, 100, 100, 10, {16, 16, 168, 16, 152}, 90}, // position past the end
        {200, 8, 8, 10, 5, 20, {16, 16, 168, 168, 0}, 0},      // all items in the page
        {200, 8, 8, 5, 9, 20, {16, 16, 168, 168, 0}, 0},       // page beyond the range
        {30, 8, 8, 100, 0, 10, {15, 15, 0, 0, 0}, 0},          // no room for a track
        {7, 8, 8, 100, 3, 10, {0, 0, 0, 0, 0}, 3},
        {7, 8, 8, 100, 150, 10, {0, 0, 0, 0, 0}, 150}, // too short to correct anything
        {8, 0, 0, 100, 0, 10, {4, 4, 0, 0, 0}, 0},     // the end buttons share the bar
        {100, 8, 8, 100, 100, 10, {16, 16, 68, 6, 62}, 90},
        {100, 8, 8, 100, 99, 10, {16, 16, 68, 6, 62}, 99}, // in the last page: at the end
        {100, 8, 8, 100, 45, 10, {16, 16, 68, 6, 31}, 45},
        {100, 8, 8, 100, 50, 50, {16, 16, 68, 34, 34}, 50},
        {100, 8, 8, 1000, 0, 1, {16, 16, 68, 5, 0}, 0},
        {100, 8, 8, 10, 5, 10, {16, 16, 68, 68, 0}, 0},
        {100, 8, 8, 5, 3, 10, {16, 16, 68, 68, 0}, 0},
        {100, 8, 8, 0, 7, 0, {16, 16, 68, 68, 0}, 0},
        {35, 8, 8, 100, 50, 1, {16, 16, 3, 5, 0}, 50}, // thumb longer than the track
        {100, 8, 8, 4000000000u, 3000000000u, 1, {16, 16, 68, 5, 47}, 3000000000u},
    };
    for (const auto& c : cases) {
        // A copy, since ScrollMeasure may correct it in place.
        std::uint32_t position = c.position;
        // In the largest case, 63 * 3000000000 / 3999999999 gives offset 47, which needs more than
        // 32 bits on the way.
        EXPECT_EQ(ScrollMeasure(c.length, c.s1, c.s2, c.range, position, c.page), c.geometry)
            << c.length << " " << c.range << " " << c.position << " " << c.page;
        EXPECT_EQ(position, c.corrected);
    }
}

// A vertical bar of Length 16 takes the frame's right strip, x 84..99, and the docked list gets
// what is left. The end buttons use 8x8 pictures but are as tall as the bar is wide.
TEST_F(DisplayTest, AttachedBarPlacesItsButtonsAndRefusesTheOtherAxis) {
    StartMachine("flag VGA 1\n*.ScrollY Length c 16\n"
                 "*.ScrUpBtn Pixels ms \"11111111\" \"11111111\" \"11111111\" \"11111111\" "
                 "\"11111111\" \"11111111\" \"11111111\" \"11111111\"\n"
                 "*.ScrDnBtn Pixels ms \"11111111\" \"11111111\" \"11111111\" \"11111111\" "
                 "\"11111111\" \"11111111\" \"11111111\" \"11111111\"\n");
    ASSERT_EQ(DisplayInit(), 1);
    auto* frame = new Frame({0, 0, 99, 199});
    // Attaching the bar before the list is inserted still gives the bar its strip at layout.
    Scroll* bar = ScrollAttachV(frame);
    auto* list = new Text("List", 0, kDockAll);
    WinInsert(frame, list);
    WinOpen(frame, Display());
    // Width 16 at the right edge of the 100-wide frame: x 84..99.
    EXPECT_EQ(bar->rect, (Rect{84, 0, 99, 199}));
    EXPECT_EQ(list->rect, (Rect{0, 0, 83, 199})); // the bar's strip is taken
    EXPECT_EQ(ScrollBindV(list), bar);
    EXPECT_EQ(ScrollBindH(list), nullptr);
    // Range 100, position 100 and page 10: the position is pulled back to 90, as in ScrollMeasure.
    ScrollSetV(bar, 100, 100, 10);
    std::uint32_t range, position, page;
    ScrollGetV(bar, &range, &position, &page);
    EXPECT_EQ(position, 90u);
    // Each end button is a 16x16 square at one end of the bar.
    EXPECT_EQ(bar->first->rect, (Rect{84, 0, 99, 15}));
    EXPECT_EQ(bar->last->rect, (Rect{84, 184, 99, 199}));
    // The track runs from y 16 to 183, which is 168 pixels. The thumb is 16 (168*10/100 = 16.8
    // rounded down) and sits at the end, offset 152, so it covers y 168..183.
    EXPECT_EQ(bar->thumb->rect, (Rect{84, 168, 99, 183}));
    ScrollSetH(bar, 5, 5, 5); // not a horizontal bar: nothing changes
    ScrollGetH(bar, &range, &position, &page);
    // All three values are unsigned, so a sum of 0 means each one is 0.
    EXPECT_EQ(range + position + page, 0u);
    ScrollGetV(bar, &range, &position, &page);
    EXPECT_EQ(range, 100u);
    // An argument of 1 hides the bar; 0 shows it again, as SmallControlCases checks.
    ScrollShowV(frame, 1);
    EXPECT_FALSE(bar->Shown());
}

} // namespace
} // namespace mostrel

namespace mostrel {
namespace {

// A where of 0 centres the text and a positive where is the column itself. A negative where counts
// from the right: width - length + where, never below 0. Example: 20 - 5 - 1 = 14, and 20 - 5 - 30
// goes below 0 and becomes 0.
TEST(TitleColumn, WhereTheTextStarts) {
    const struct {
        int where, width, length, column;
    } cases[] = {{-1, 20, 5, 14}, {0, 20, 5, 7}, {3, 20, 5, 3}, {-30, 20, 5, 0}};
    // Each case is traced by its where value.
    for (const auto& c : cases)
        EXPECT_EQ(TitleColumn(c.where, c.width, c.length), c.column) << c.where;
}

// Adds EventsDone, since the title test starts events.
class TitleTest : public DisplayTest {
protected:
    void TearDown() override {
        EventsDone(1);
        DisplayTest::TearDown();
    }
};

// DX 20 makes a 20-cell bar and Where -1 puts "Hello" at column 14. Anorm is the attribute without
// focus and Acur the one with focus. Dragging the bar moves its frame by the mouse's travel.
TEST_F(TitleTest, TitleHighlightsWithItsOwnerAndDragsIt) {
    StartMachine("flag VGA 1\n*.Title String s \"Hello\"\n*.Title DX i 20\n*.Title Where i -1\n"
                 "*.Title Anorm c 0x70\n*.Title Acur c 0x1F\n");
    ASSERT_EQ(DisplayInit(), 1);
    EventsInit(1, 1);
    auto* frame = new Frame({100, 100, 299, 199});
    Title* title = TitleNew();
    WinInsert(frame, title);
    WinOpen(frame, Display());
    ASSERT_NE(title->buffer, nullptr);
    // One byte more than the 20 cells read, so the row ends in a 0 for the string compare.
    char row[21] = {};
    CellRead(*title->buffer, 0, 0, row, 20);
    // 14 spaces, "Hello" and one space fill the 20 cells.
    EXPECT_STREQ(row, "              Hello ");
    EXPECT_EQ(frame->client.y1, title->rect.y2 + 1); // the client starts below the bar
    // cells()[1] is the attribute byte of cell 0, which turns into Acur when the frame gets the
    // focus.
    Display()->FocusChild(frame);
    EXPECT_EQ(title->buffer->cells()[1], 0x1F);
    Display()->UnfocusChild(frame);
    EXPECT_EQ(title->buffer->cells()[1], 0x70);
    // Dragging the bar by (30, 20) moves the frame there on release.
    Event up;
    up.type = kEvMouseUp;
    up.x = 140;
    up.y = 122;
    up.button = 1;
    // The release is queued before the press is handled, so the drag loop inside HandleEvent finds
    // it.
    EventPut(up);
    Event press;
    press.type = kEvMouseDown;
    press.x = 110;
    press.y = 102;
    press.button = 1;
    // Press (110,102) and release (140,122) give a travel of (30,20).
    title->HandleEvent(press);
    EXPECT_TRUE(press.consumed);
    // The frame moves by (30,20): from (100,100) to (130,120), keeping its size.
    EXPECT_EQ(frame->rect, (Rect{130, 120, 329, 219}));
}

} // namespace
} // namespace mostrel

namespace mostrel {
namespace {

// Buttons, bars and titles case by case, each on a fresh display with its
// own resources.
class SmallControlCases : public DisplayTest {
public:
    // Ends the events and then the display; the cases call Close themselves, and this runs once
    // more at the end.
    void TearDown() override {
        EventsDone(1);
        DisplayTest::TearDown();
    }
    // Every case gets "flag VGA 1" first, so it runs in mode 7.
    void Open(const std::string& resources) {
        StartMachine("flag VGA 1\n" + resources);
        ASSERT_EQ(DisplayInit(), 1);
        EventsInit(1, 1);
    }
    // Everything is undone in reverse order of Open, and the machine is destroyed, so the next
    // case starts from nothing.
    void Close() {
        EventsDone(1);
        DisplayClose(1);
        PcBind(nullptr);
        machine.reset();
    }
    // The same 330 Hz tone count as BorderTest::Beeps.
    int Beeps() {
        int n = 0;
        for (const auto& t : display.tones())
            n += t.frequency_hz == 330;
        return n;
    }
    // A mouse press of the given button at (x,y), the left one by default.
    static Event Press(int x, int y, std::uint8_t button = 1) {
        return testing::Mouse(kEvMouseDown, x, y, button);
    }
    static Event Key(std::uint16_t key) { return testing::Typed(kEvKey, key); }
    // A button "Ok" at (10, 10, 49, 25) of the display.
    String* OpenButton() {
        auto* ok = new String("Ok", nullptr, 0, nullptr);
        ok->rect = {10, 10, 49, 25};
        WinOpen(ok, Display());
        return ok;
    }
};

// 8x4 pictures with a hot point at column 3, row 2, for the two end buttons of a bar.
constexpr const char* kBarPictures =
    "*.ScrUpBtn Pixels ms \"11111111\" \"11111111\" \"111*1111\" \"11111111\"\n"
    "*.ScrDnBtn Pixels ms \"11111111\" \"11111111\" \"111*1111\" \"11111111\"\n";

// Each case runs Open with its own resources, runs its check and then runs Close. Windows made
// with new go away with the closed display.
TEST_F(SmallControlCases, AsWrittenForButtonsBarsAndTitles) {
    const struct {
        const char* what;
        std::string resources;
        std::function<void(SmallControlCases&)> check;
    } cases[] = {
        {"a hidden bar keeps its strip", std::string("*.ScrollY Length c 16\n") + kBarPictures,
         [](SmallControlCases&) {
             // The same frame, bar and list as AttachedBarPlacesItsButtonsAndRefusesTheOtherAxis.
             auto* frame = new Frame({0, 0, 99, 199});
             Scroll* bar = ScrollAttachV(frame);
             auto* list = new Text("List", 0, kDockAll);
             WinInsert(frame, list);
             WinOpen(frame, Display());
             ScrollShowV(frame, 1);
             ASSERT_FALSE(bar->Shown());
             // A new layout with the bar hidden still keeps its strip: the bar stays at 84..99 and
             // the list at 0..83.
             frame->Layout(nullptr);
             EXPECT_EQ(bar->rect, (Rect{84, 0, 99, 199}));
             EXPECT_EQ(list->rect, (Rect{0, 0, 83, 199}));
             ScrollShowV(frame, 0);
             EXPECT_TRUE(bar->Shown());
             EXPECT_TRUE(bar->first->Shown()) << "its buttons come back with it";
         }},
        {"IsLeft puts a vertical bar at the left; a horizontal one takes the bottom",
         std::string("*.ScrollY Length c 16\n*.ScrollY IsLeft c 1\n*.ScrollX Length c 10\n"),
         [](SmallControlCases&) {
             // IsLeft puts the vertical bar at the left. The horizontal bar, Length 10, takes the
             // bottom rows of what is left.
             auto* frame = new Frame({0, 0, 99, 199});
             Scroll* v = ScrollAttachV(frame);
             Scroll* h = ScrollAttachH(frame);
             auto* list = new Text("List", 0, kDockAll);
             WinInsert(frame, list);
             WinOpen(frame, Display());
             // 16 wide at x 0..15, the full height.
             EXPECT_EQ(v->rect, (Rect{0, 0, 15, 199}));
             // The horizontal bar starts right of the vertical one, at x 16, so its length is 84
             // (16..99), on rows 190..199.
             EXPECT_EQ(h->rect, (Rect{16, 190, 99, 199}));
             EXPECT_EQ(h->length, 84);
             EXPECT_EQ(list->rect, (Rect{16, 0, 99, 189}));
         }},
        {"the icon button commands its window back and is released",
         "*.IconButn KeyResult i 0x13B\n",
         [](SmallControlCases&) {
             // IconButn is one of the command buttons. Its kind is 0x31, it takes no KeyResult,
             // and firing sends kCmdIconify and releases it.
             String icon("IconButn", nullptr, 0, nullptr);
             // The kind is set from the name at construction, before any resources are loaded.
             EXPECT_EQ(icon.kind, 0x31);
             icon.LoadResources();
             EXPECT_EQ(icon.hot_key, 0) << "no KeyResult for a command button";
             icon.pressed = 1;
             Event e;
             icon.Fire(e);
             EXPECT_EQ(e.type, kEvCommand);
             EXPECT_EQ(e.code, kCmdIconify);
             EXPECT_EQ(icon.pressed, 0);
         }},
        {"a disabled button, or one without leftover events, takes nothing",
         "*.Ok KeyResult i 0x118\n",
         [](SmallControlCases& t) {
             // A key must neither press the button nor be turned into its result when the button
             // is disabled or lacks kWinLeftovers.
             String* ok = t.OpenButton();
             for (std::uint16_t off : {std::uint16_t(kWinDisabled), std::uint16_t(0)}) {
                 // A non-zero off adds that flag; an off of 0 clears kWinLeftovers instead.
                 ok->flags = std::uint16_t(off ? ok->flags | off : ok->flags & ~kWinLeftovers);
                 Event e = Key(0x118);
                 ok->HandleEvent(e);
                 EXPECT_EQ(ok->pressed, 0);
                 EXPECT_EQ(e.type, kEvKey);
             }
         }},
        {"Enter fires a focused default button; its right button is ignored",
         "*.Ok KeyResult i 0x118\n",
         [](SmallControlCases& t) {
             // Enter fires only a button marked both default and active. A right-button press is
             // left unconsumed.
             String* ok = t.OpenButton();
             Event enter = Key(13);
             ok->HandleEvent(enter);
             EXPECT_EQ(enter.key, 13) << "not a default button";
             // Both flags are set by hand to make this the focused default button.
             ok->flags |= std::uint16_t(kWinDefault) | std::uint16_t(kWinActive);
             ok->HandleEvent(enter);
             EXPECT_EQ(enter.key, 0x118);
             ok->Update();
             // Button 2 at a point inside the button.
             Event right = Press(20, 15, 2);
             ok->HandleEvent(right);
             EXPECT_EQ(ok->pressed, 0);
             EXPECT_FALSE(right.consumed);
         }},
        {"a held button fires on a release inside or Enter, not outside or on Esc",
         "*.Ok KeyResult i 0x118\n*.Ok Mouse c 6\n"
         "Devices.Mouse Cursors ms \"A\" \"B\" \"C\" \"D\" \"E\" \"F\" \"G\"\n",
         [](SmallControlCases& t) {
             // The press starts a loop that reads queued events: first a shape request at the
             // button, then one ending. A release inside and Enter fire the button; a release
             // outside, Escape or a press outside release it without firing.
             String* ok = t.OpenButton();
             const struct {
                 Event then;
                 bool fires;
             } ends[] = {{[] {
                              // The same point as the press, turned into a release.
                              Event e = Press(20, 15);
                              e.type = kEvMouseUp;
                              return e;
                          }(),
                          true},
                         {[] {
                              Event e = Press(200, 150);
                              e.type = kEvMouseUp;
                              return e;
                          }(),
                          false},
                         {Key(13), true},
                         {Key(27), false},
                         {Press(200, 150), false}};
             // The button is released with Update after each end, so each ending starts from an
             // unpressed button.
             for (const auto& end : ends) {
                 Event shape = Press(20, 15);
                 shape.type = kEvMouseShape;
                 EventPut(shape);
                 // A static, so that the captureless hook can store what it sees.
                 static int seen;
                 // The hook records the shape selected when the first event other than a shape
                 // request comes by. That is 6, from "*.Ok Mouse c 6", which is within the seven
                 // Cursors.
                 EventHook look("Look", [](Event& e, EventHook&) {
                     if (e.type != kEvMouseShape)
                         seen = MouseSelectedShape();
                 });
                 // The ending is queued after the shape request, so the loop reads the two in that
                 // order.
                 EventPut(end.then);
                 Event press = Press(20, 15);
                 ok->HandleEvent(press);
                 EXPECT_EQ(seen, 6) << "the button's shape while held over it";
                 // Only the firing ends turn the press into the 0x118 key.
                 EXPECT_EQ(press.type == kEvKey && press.key == 0x118, end.fires) << end.then.type;
                 if (!end.fires) {
                     EXPECT_TRUE(press.consumed);
                     EXPECT_EQ(ok->pressed, 0);
                 }
                 ok->Update();
             }
         }},
        {"a sticky button stays pressed through Update", "*.Ok KeyResult i 0x118\n",
         [](SmallControlCases& t) {
             // kButtonSticky keeps the button pressed after Update.
             String* ok = t.OpenButton();
             ok->kind |= kButtonSticky;
             Event e = Key(0x118);
             ok->HandleEvent(e);
             ok->Update();
             EXPECT_EQ(ok->pressed, 1);
         }},
        {"a button that does not fit its parent is hidden", "*.Big Region r 0 0 700 10\n",
         [](SmallControlCases&) {
             // The Region "0 0 700 10" is wider than the frame's 100 pixels, so the button gets an
             // empty rect and is hidden.
             auto* frame = new Frame({0, 0, 99, 99});
             auto* big = new String("Big", nullptr, 0, nullptr);
             WinInsert(frame, big);
             WinOpen(frame, Display());
             // The button cannot be shown at all within its parent.
             EXPECT_TRUE(big->EmptyRect());
             EXPECT_FALSE(big->Shown());
         }},
        {"a title is at least as wide as its text, and at least 1",
         "*.Title String s \"Hello\"\n*.Title DX i 3\n*.Title Mouse c 2\n",
         [](SmallControlCases&) {
             // DX 3 is less than the five letters of "Hello", so the bar is 5 cells wide. Mouse 2
             // sets its shape, but a frame marked kCtlNoMove gets shape 0.
             auto* frame = new Frame({0, 0, 199, 99});
             Title* title = TitleNew();
             WinInsert(frame, title);
             WinOpen(frame, Display());
             // The width is the larger of DX and the text's length.
             EXPECT_EQ(title->buffer->width(), 5);
             EXPECT_EQ(title->buffer->height(), 1);
             EXPECT_EQ(title->mouse_shape, 2);
             auto* fixed = new Frame({0, 100, 199, 199});
             fixed->control_flags |= kCtlNoMove;
             Title* unmoving = TitleNew();
             WinInsert(fixed, unmoving);
             WinOpen(fixed, Display());
             EXPECT_EQ(unmoving->mouse_shape, 0) << "the bar does not move this window";
         }},
        {"an empty title without DX is one cell", "",
         [](SmallControlCases&) {
             // With no String and no DX, the bar is still at least one cell wide.
             auto* frame = new Frame({0, 0, 199, 99});
             Title* title = TitleNew();
             WinInsert(frame, title);
             WinOpen(frame, Display());
             EXPECT_EQ(title->buffer->width(), 1);
         }},
        {"a drag leaving less than 5 pixels inside beeps and keeps the last place", "",
         [](SmallControlCases& t) {
             // The move to x -37 is 57 pixels left of the press, which would leave 3 of the rect's
             // 50 columns inside the bounds. Fewer than 5 is refused with a beep. The release then
             // moves the rect by (10,5) from the press.
             Rect r{10, 10, 59, 59};
             Event move = Press(20, 20);
             move.type = kEvMouseMove;
             move.x = -37; // 3 pixels of the rect left inside
             EventPut(move);
             Event up = Press(30, 25);
             up.type = kEvMouseUp;
             EventPut(up);
             // DragRect returns true, and its first argument holds the place where the drag ended.
             EXPECT_TRUE(DragRect(r, 15, {20, 20}, Rect{0, 0, 99, 99}));
             EXPECT_EQ(t.Beeps(), 1);
             EXPECT_EQ(r, (Rect{20, 15, 69, 64})) << "moved whole, not cut to the bounds";
         }},
    };
    // Each case gets a fresh display through Open and leaves it closed through Close.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Open(c.resources);
        c.check(*this);
        Close();
    }
}

} // namespace
} // namespace mostrel

namespace mostrel {
namespace {

// Display start-up and the text screen, case by case.
TEST_F(DisplayTest, StartUpAsWritten) {
    // "VGA" is tried before "EGA".
    StartMachine("flag VGA 1\nflag EGA 1\nFenolux ScrlMin i 0\n");
    // With both VGA and EGA set, the VGA flag wins: mode 7.
    ASSERT_EQ(DisplayInit(), 1);
    EXPECT_EQ(DisplayMode(), 7);
    EXPECT_EQ(DisplayScrollMin(), 1) << "at least 1";
    const Control* root = Display();
    // The root is a focus-keeping, active container. It has the control flags kCtlFixed and no
    // parent.
    EXPECT_EQ(root->flags, kWinKeepsFocus | kWinContainer | kWinActive);
    EXPECT_EQ(root->control_flags, kCtlFixed);
    EXPECT_EQ(root->parent, nullptr);
    // A font table that cannot be read stops the start with its message; the
    // fonts stay while the display closes without freeing them.
    DisplayClose(1);
    // The path of the full font table, copied in part below to make a table that cannot be read.
    const std::string whole = std::string(FENOLUX_FONTS_TBL);
    MakeFolder({});
    // The folder is made by MakeFolder and removed by TearDown.
    const std::string cut = folder + "/CUT.TBL";
    {
        std::ifstream in(whole, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
        ASSERT_GT(bytes.size(), 200u);
        // Only the first 200 bytes are written, so the table ends early.
        std::ofstream(cut, std::ios::binary).write(bytes.data(), 200);
    }
    ::testing::internal::CaptureStdout();
    // DisplayOpen returns 0 for a font table it cannot read.
    EXPECT_EQ(DisplayOpen(cut.c_str()), 0);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Font problems. Sorry.\n");
    EXPECT_EQ(Display(), nullptr) << "the display closed again";
    // After the failure the display is closed, so there is no mode.
    EXPECT_EQ(DisplayMode(), -1);
    DisplayClose(1);
    // A missing table is no failure: the display opens without fonts.
    ::testing::internal::CaptureStdout();
    ASSERT_EQ(DisplayOpen((folder + "/NONE.TBL").c_str()), 1);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    // Nothing is loaded, and FontGet answers nullptr for font 0.
    EXPECT_FALSE(FontLibraryLoaded());
    EXPECT_EQ(FontGet(0), nullptr);
    DisplayClose(1);
    // The full table opens; closing with 0 keeps the fonts loaded, and closing with 1 frees them.
    ASSERT_EQ(DisplayOpen(whole.c_str()), 1);
    DisplayClose(0);
    EXPECT_TRUE(FontLibraryLoaded());
    ASSERT_EQ(DisplayOpen(whole.c_str()), 1);
    // The fonts loaded by the open above are freed here.
    DisplayClose(1);
    EXPECT_FALSE(FontLibraryLoaded());
    // The text screen's cursor: n lines from the bottom of the cell, 0 hides it.
    SetMode(3);
    // Mode 3 is set directly through the BIOS, since the display is closed now.
    TextScreen text;
    text.CursorShape(2);
    EXPECT_EQ(machine->read16(0x40, 0x60), 0x0607);
    // A start byte of 0x20 sets bit 5, which the BIOS reads as cursor off.
    text.CursorShape(0);
    EXPECT_EQ(machine->read16(0x40, 0x60) >> 8, 0x20);
}

} // namespace
} // namespace mostrel

namespace mostrel {
namespace {

// The mouse device: switched off, shapes out of range, the click reset.
TEST_F(DisplayTest, MouseAsWritten) {
    // Two cursor shapes, "A" and "B", under Devices.Mouse. MsOff is set under the class Quiet
    // only.
    StartMachine("flag VGA 1\nDevices.Mouse Cursors ms \"A\" \"B\"\nQuiet.Mouse MsOff c 1\n");
    // Mode 0x12 is the 640x480 graphics mode of the VGA.
    SetMode(0x12);
    EventsInit(1, 1);
    EXPECT_EQ(MouseInit(0, &EventsContext(), nullptr, nullptr), 0) << "not to be used";
    // A context of class Quiet reads MsOff 1, so MouseInit refuses.
    RsrContext off{.class_name = "Quiet"};
    EXPECT_EQ(MouseInit(1, &off, nullptr, nullptr), 0) << "MsOff";
    ASSERT_EQ(MouseInit(1, &EventsContext(), nullptr, nullptr), 1);
    // Shape 1 is the last of the two shapes defined.
    MouseDriverShape(1);
    // 2, 0x81 and -1 are all outside shapes 0..1, so each request leaves shape 1 selected.
    for (int n : {2, 0x81, -1}) {
        MouseDriverShape(n);
        EXPECT_EQ(MouseSelectedShape(), 1) << n;
    }
    // Resetting the clicks forgets the selected shape (-1), so the next request for shape 1 is
    // taken again.
    MouseClicksReset();
    EXPECT_EQ(MouseSelectedShape(), -1);
    MouseDriverShape(1);
    EXPECT_EQ(MouseSelectedShape(), 1);
    EventsDone(1);
}

} // namespace
} // namespace mostrel

namespace mostrel {
namespace {

// Where a text window goes and where its cells start, placement by placement.
TEST_F(DisplayTest, TextPlacementsAsWritten) {
    // Cells are 8 high and, by default, 8 wide. Each case lays out a 10-column text in an area and
    // checks its rect, the area left, its row origin and its column offset.
    StartMachine("flag VGA 1\n*.Text Ysize i 8\n*.Loaded DX i 10\n*.Loaded DY i 2\n"
                 "*.Loaded Anorm c 0x1F\n*.Loaded Xsize i 6\n");
    ASSERT_EQ(DisplayInit(), 1);
    const struct {
        std::uint8_t placement;
        int columns, rows;
        Rect area, rect, left;
        int origin_y, column_offset;
    } cases[] = {
        {kDockBottom, 80, 1, {0, 0, 639, 349}, {0, 342, 639, 349}, {0, 0, 639, 341}, 0, 0},
        {kDockLeft, 10, 1, {0, 0, 639, 349}, {0, 0, 79, 349}, {80, 0, 639, 349}, 171, 0},
        {kDockRight, 10, 1, {0, 0, 639, 349}, {560, 0, 639, 349}, {0, 0, 559, 349}, 171, 0},
        {kDockAll | kCellsTop, 10, 2, {0, 0, 95, 49}, {0, 0, 95, 49}, {0, 0, -1, 0}, 0, 1},
        {kDockAll | kCellsBottom | kCellsRight,
         10,
         2,
         {0, 0, 95, 49},
         {0, 0, 95, 49},
         {0, 0, -1, 0},
         34,
         2},
        {kDockAll | kCellsLeft, 10, 2, {0, 0, 95, 49}, {0, 0, 95, 49}, {0, 0, -1, 0}, 17, 0},
    };
    // The frame covers the whole 640x350 EGA root.
    auto* frame = new Frame({0, 0, 639, 349});
    WinOpen(frame, Display());
    // Each case is traced by its placement bits.
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.placement));
        // The text lives on the stack. It is removed from the frame at the end of each iteration
        // so that the frame keeps no pointer to it.
        Text text("T", 0, c.placement);
        // The case's columns by rows, e.g. 80x1 for the bottom line.
        text.buffer = std::make_unique<CellBuffer>(std::int16_t(c.columns), std::int16_t(c.rows));
        WinInsert(frame, &text);
        // LoadResources gives the text its cell sizes, 8 by 8.
        text.LoadResources();
        Rect area = c.area;
        // Examples: kDockBottom with one row of 8 takes y 342..349 and leaves 0..341. kDockLeft
        // with 10 columns takes 80 pixels and centres its row: (350-8)/2 = 171. kDockAll in 96
        // pixels fits 12 columns, so 10 centred gives an offset of (12-10)/2 = 1. With cells at
        // the bottom and right, origin_y is 50-16 = 34 and the offset is 12-10 = 2.
        text.Layout(&area);
        EXPECT_EQ(text.rect, c.rect);
        // An empty left rect in the table means the text took the whole area.
        if (c.left.empty())
            EXPECT_TRUE(area.empty());
        else
            EXPECT_EQ(area, c.left);
        EXPECT_EQ(text.origin_y, c.origin_y);
        EXPECT_EQ(text.column_offset, c.column_offset);
        // Hidden, it lays out nothing.
        text.flags |= kWinHidden;
        // The hidden text must not touch the area or its own rect, set here to a marker.
        Rect untouched = c.area;
        text.rect = {1, 1, 2, 2};
        text.Layout(&untouched);
        EXPECT_EQ(text.rect, (Rect{1, 1, 2, 2}));
        EXPECT_EQ(untouched, c.area);
        // Removed before the stack object goes out of scope.
        WinRemove(frame, &text);
    }
    // Loaded from its resources: a buffer of DX by DY blanks in Anorm, cells
    // at least 8 wide.
    Text loaded("Loaded", 0, 0);
    // A text keeps the class name "Text" whatever its instance name. Its background flag is 1 and
    // it has no buffer before loading.
    EXPECT_STREQ(loaded.context.class_name, "Text");
    EXPECT_EQ(loaded.background, 1);
    EXPECT_EQ(loaded.buffer, nullptr);
    WinInsert(frame, &loaded);
    // DX 10 and DY 2 give a 10x2 buffer of blanks in Anorm 0x1F. Xsize 6 is raised to a cell width
    // of 8.
    loaded.LoadResources();
    ASSERT_NE(loaded.buffer, nullptr);
    EXPECT_EQ(loaded.buffer->width(), 10);
    EXPECT_EQ(loaded.buffer->height(), 2);
    EXPECT_EQ(loaded.buffer->cells()[0], ' ');
    // Byte 2*19+1 is the attribute of cell 19, the last of the 20 cells.
    EXPECT_EQ(loaded.buffer->cells()[2 * 19 + 1], 0x1F);
    EXPECT_EQ(loaded.cell_width, 8);
    WinRemove(frame, &loaded);
}

// Keys pushed back with KeyPushBack are read last first. The drags queue a move and a release and
// then send the press.
TEST_F(BorderTest, BandsOutOfBoundsAndMouseDrags) {
    Open(0);
    // Pushed off the top of the screen: back at its corner, at its own size.
    KeyPushBack(13); // more keys than the event queue holds: read last first
    // 18 Ups are read before the Enter pushed first. 18*8 = 144 pixels would put the control's
    // bottom at 139-144 = -5, fully above the screen.
    for (int i = 0; i < 18; ++i)
        KeyPushBack(0x148);
    Event hot = Key(0x13F);
    // The hot key 0x13F starts keyboard mode and reads the pushed keys.
    border->HandleEvent(hot);
    EXPECT_EQ(Beeps(), 1);
    // With nothing left on the screen, the control goes back to the corner at its own 20x40 size,
    // with a beep.
    EXPECT_EQ(framed->rect, (Rect{0, 0, 19, 39}));
    // The bottom-right corner follows the mouse.
    EventPut(testing::Mouse(kEvMouseMove, 40, 50));
    // The release comes at the same point as the move, (40,50).
    EventPut(testing::Mouse(kEvMouseUp, 40, 50));
    // A press at (19,39) is on the bottom-right corner, so both the right and the bottom edges
    // follow.
    Event corner = testing::Mouse(kEvMouseDown, 19, 39);
    border->HandleEvent(corner);
    EXPECT_TRUE(corner.consumed);
    EXPECT_EQ(framed->rect, (Rect{0, 0, 40, 50}));
    // A band narrower than 2 pixels keeps the last one, with a beep.
    EventPut(testing::Mouse(kEvMouseMove, 45, 25));
    // The left edge would go to x 45, right of the right edge at 40.
    EventPut(testing::Mouse(kEvMouseUp, 45, 25));
    // (0,25) is on the left edge, away from the corners.
    Event left = testing::Mouse(kEvMouseDown, 0, 25);
    border->HandleEvent(left);
    // At least one more beep than the single one from the band pushed off the screen.
    EXPECT_GE(Beeps(), 2);
    EXPECT_EQ(framed->rect, (Rect{0, 0, 40, 50}));
    // Another button is not taken.
    Event right = testing::Mouse(kEvMouseDown, 40, 50, 2);
    // Button 2 is not taken: the border leaves the event unconsumed.
    border->HandleEvent(right);
    EXPECT_FALSE(right.consumed);
}

} // namespace
} // namespace mostrel

namespace mostrel {
namespace {

// Display start-up and scrolling, row by row: each case starts a machine
// with its own resources and says what it saw.
TEST_F(DisplayTest, StartUpAndScrollCases) {
    // Answers the mode and the root's height, e.g. "1 350".
    auto mode_and_root = [] {
        return std::to_string(DisplayMode()) + " " + std::to_string(Display()->rect.y2 + 1);
    };
    // Each case starts its own machine with the resources given, runs a lambda, and compares the
    // lambda's answer with the expected text.
    const struct {
        const char* what;
        std::string resources;
        std::function<std::string()> run;
        std::string expected;
    } cases[] = {
        {"EGA before CGA", "flag EGA 1\nflag CGA 1\n",
         [&] {
             // EGA set with CGA gives mode 1 and a root 350 high.
             DisplayInit();
             return mode_and_root();
         },
         "1 350"},
        {"CGA alone", "flag CGA 1\nflag EGA 0\n",
         [&] {
             DisplayInit();
             // CGA alone gives mode 4 and 200 rows, and EGA is left at 0.
             return mode_and_root() + " EGA " + std::to_string(CondTest(CondFind("EGA")));
         },
         "4 200 EGA 0"},
        {"a second start keeps the first mode whatever the flags say now",
         "flag VGA 1\nflag EGA 0\nFenolux ScrlMin i 4\n",
         [&] {
             DisplayInit();
             // 0040:0049 is the BIOS data byte of the current video mode.
             const int bios_mode = machine->read8(0x40, 0x49);
             DisplayRoot* root = Display();
             // Clearing VGA after the first start must not change what the second start does.
             CondClear(CondFind("VGA"));
             // The second start answers 1 but keeps mode 7, the BIOS mode, the root and ScrlMin 4.
             const int again = DisplayInit();
             return std::to_string(again) + " " + mode_and_root() + " " +
                    std::to_string(machine->read8(0x40, 0x49) == bios_mode) + " " +
                    std::to_string(Display() == root) + " EGA " +
                    std::to_string(CondTest(CondFind("EGA"))) + " " +
                    std::to_string(DisplayScrollMin());
         },
         "1 7 480 1 1 EGA 0 4"},
        {"ScrlMin under the root's own name is not the toolkit's",
         "flag VGA 1\nDisplay ScrlMin i 4\n",
         [&] {
             // ScrlMin read under the name "Display" is not used; the minimum stays 1.
             DisplayInit();
             return std::to_string(DisplayScrollMin());
         },
         "1"},
        {"a negative ScrlMin", "flag VGA 1\nFenolux ScrlMin i -5\n",
         [&] {
             // A ScrlMin of -5 is raised to 1.
             DisplayInit();
             return std::to_string(DisplayScrollMin());
         },
         "1"},
        {"pattern letters past F stay colours of the screen",
         "flag VGA 1\nFenolux Fill ms "
         "\"GzGzGzGzGzGzGzGzGzGzGzGzGzGzGzGzGzGzGzGzGzGzGzGzGzGzGzGzGzGzGzGz\"\n",
         [&] {
             // Fill holds one string of 64 letters, none of them 0-9, A-F or a-f.
             DisplayInit();
             Screen().driver->DrvClear();
             ScreenPort port;
             port.clip = Display()->rect;
             port.Begin();
             // Colour 16 is past the 16 plain colours and is drawn from the one pattern. Both
             // pixels read below are still below 16.
             port.FillRect({0, 0, 15, 15}, 16);
             port.End();
             // One pattern came from the single Fill string.
             std::string out = std::to_string(Screen().fills.size());
             for (int x = 0; x < 2; ++x)
                 out += " " + std::to_string(Screen().driver->DrvGetPixel(x, 0) < 16);
             return out;
         },
         "1 1 1"},
        {"closing twice", "flag VGA 1\n",
         [&] {
             // A second close after the first leaves the mode at -1.
             DisplayInit();
             DisplayClose(1);
             DisplayClose(1);
             return std::to_string(DisplayMode());
         },
         "-1"},
    };
    // As in ModeFromTheFlagsOrTheAdapter, each case gets a new machine and leaves it destroyed.
    for (const auto& c : cases) {
        StartMachine(c.resources);
        EXPECT_EQ(c.run(), c.expected) << c.what;
        DisplayClose(1);
        PcBind(nullptr);
        machine.reset();
    }
}

// Rows 100..199 of a rect, each marked with its own colour at x = 150.
TEST_F(DisplayTest, ScrollDistancesAndStrips) {
    // Rows and columns 100..199 of the rect are marked at x 150 and at y 150 with colours 1+i%15.
    // After the scroll, each mark is looked for where it should have moved.
    const struct {
        int scroll_min;
        bool vertical;
        int n;
        int answer;
        Rect strip;
        int moved; // where the old content now lies, 0: nothing moved
    } cases[] = {
        {8, true, 20, 20, {100, 100, 199, 120}, 20},
        {8, true, 21, 21, {100, 100, 199, 121}, 21},
        {1, true, 20, 20, {100, 100, 199, 120}, 20},
        {8, true, -150, -100, {100, 100, 199, 199}, 0},
        {8, true, 100, 100, {100, 100, 199, 199}, 0},
        {8, false, -5, -5, {194, 100, 199, 199}, -5},
    };
    // Each case is traced by its distance and direction.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.n) + (c.vertical ? " down" : " right"));
        // ScrlMin is set per case, to 8 or 1.
        StartMachine("flag VGA 1\nFenolux ScrlMin i " + std::to_string(c.scroll_min) + "\n");
        ASSERT_EQ(DisplayInit(), 1);
        GraphicsDriver& drv = *Screen().driver;
        // The screen is cleared, so only the marks and the guards are set.
        drv.DrvClear();
        // Mark i goes at row 100+i on column 150 and at column 100+i on row 150.
        for (int i = 0; i < 100; ++i) {
            drv.DrvPutPixel(150, 100 + i, 1 + i % 15);
            drv.DrvPutPixel(100 + i, 150, 1 + i % 15);
        }
        // Guard pixels just outside the rect, above and below, that no scroll may touch.
        drv.DrvPutPixel(150, 99, 7);
        drv.DrvPutPixel(150, 200, 7);
        Rect rect{100, 100, 199, 199};
        // Down 20 answers 20, moves each mark 20 rows and leaves the strip 100..120. At -150 the
        // distance is cut to -100, the whole height, so nothing moves and the strip is the whole
        // rect. Left 5 leaves columns 194..199.
        EXPECT_EQ(c.vertical ? ScreenScrollV(rect, c.n, 4) : ScreenScrollH(rect, c.n, 4), c.answer);
        EXPECT_EQ(rect, c.strip);
        for (int i = 0; i < 100; ++i) {
            // Where mark i should be now; a moved of 0 means it should still be in place.
            const int to = i + c.moved;
            // Marks pushed past the rect's 100 rows are not looked for.
            if (to < 0 || to >= 100)
                continue;
            if (c.vertical)
                EXPECT_EQ(drv.DrvGetPixel(150, 100 + to), 1 + i % 15) << i;
            else
                EXPECT_EQ(drv.DrvGetPixel(100 + to, 150), 1 + i % 15) << i;
        }
        EXPECT_EQ(drv.DrvGetPixel(150, 99), 7) << "rows outside stay";
        EXPECT_EQ(drv.DrvGetPixel(150, 200), 7);
        DisplayClose(1);
        PcBind(nullptr);
        machine.reset();
    }
}

// The text screen's window scroll moves only the cells of its window.
TEST_F(DisplayTest, TextScreenScrollsItsWindowOnly) {
    // Every cell of row r holds the letter 'A'+r in 0x1E. The window scroll then moves only
    // columns 10..29 of rows 5..8.
    StartMachine("");
    SetMode(3);
    TextScreen text;
    // Fills all 80x25 cells, so any cell that moves shows a wrong letter.
    for (int row = 0; row < 25; ++row)
        for (int column = 0; column < 80; ++column)
            text.Put(column, row, std::uint8_t('A' + row), 0x1E);
    // Two lines down in a window at column 10, row 5, 20 wide and 4 high: row 7 gets row 5's
    // letter and row 8 gets row 6's.
    text.Scroll(2, 0x07, 10, 5, 20, 4);
    // Reads the character and attribute word of a cell, at 160 bytes per row and 2 bytes per
    // column.
    auto cell = [&](int column, int row) {
        return machine->read16(0xB800, std::uint16_t(row * 160 + column * 2));
    };
    EXPECT_EQ(cell(10, 7), 0x1E00 | ('A' + 5)) << "moved down 2";
    EXPECT_EQ(cell(29, 8), 0x1E00 | ('A' + 6));
    EXPECT_EQ(cell(10, 5) & 0xFF00, 0x0700) << "uncovered rows blank in the attribute";
    EXPECT_EQ(cell(9, 7), 0x1E00 | ('A' + 7)) << "left of the window";
    EXPECT_EQ(cell(30, 7), 0x1E00 | ('A' + 7)) << "right of the window";
    EXPECT_EQ(cell(10, 9), 0x1E00 | ('A' + 9)) << "below the window";
    // A scroll of 0 lines leaves the window as it is.
    text.Scroll(0, 0x07, 10, 5, 20, 4);
    EXPECT_EQ(cell(10, 7), 0x1E00 | ('A' + 5)) << "no lines: nothing";
}

} // namespace
} // namespace mostrel

namespace mostrel {
namespace {

// Writes a rect as "x1,y1,x2,y2", so that the case lambdas can return it in their text.
std::string Show(const Rect& r) {
    return std::to_string(r.x1) + "," + std::to_string(r.y1) + "," + std::to_string(r.x2) + "," +
           std::to_string(r.y2);
}

// The text, background and border windows, case by case: each case builds
// what it needs on the open display and says what it saw.
TEST_F(BorderTest, TextBackgroundAndBorderCasesAsWritten) {
    // Extra text resources are added to the border resources: a text with no rows, one with a
    // buffer made before loading, a hot key of 0, wide cells, a tall font with a gap of 2, and a
    // gap cut to the cell height.
    StartMachine(std::string(kBorderValues) +
                 "*.NoRows DX i 20\n*.NoRows DY i 0\n"
                 "*.Kept DX i 5\n*.Kept DY i 5\n*.Kept Anorm c 0x2E\n"
                 "*.HotZero HotKey i 0\n"
                 "*.Wide Xsize i 12\n"
                 "*.Tall Ysize i 16\n*.Tall Ydelta i 2\n*.Tall DX i 12\n*.Tall DY i 2\n"
                 "*.Tall Anorm c 0x10\n"
                 "*.Cut Ysize i 16\n*.Cut Ydelta i 20\n");
    // Fonts are loaded before DisplayInit, so the texts find their fonts when they load.
    ASSERT_EQ(FontLibraryLoad(FENOLUX_FONTS_TBL), 1);
    ASSERT_EQ(DisplayInit(), 1);
    EventsInit(1, 1);
    GraphicsDriver& drv = *Screen().driver;
    // The same 20x40 control at (100,100) as BorderTest::Open.
    framed = new Box({100, 100, 119, 139}, 0);
    border = new Border;
    WinInsert(framed, border);
    WinOpen(framed, Display());
    // A 640x280 sheet at screen y 200. Its inner starts at 0, so sheet y n is screen y 200+n.
    auto* sheet = new Frame({0, 200, 639, 479});
    // Children of the sheet lie in local coordinates from 0.
    sheet->inner = {0, 0, 639, 279};
    WinOpen(sheet, Display());
    // A text of the sheet, its resources loaded.
    auto text_of = [&](const char* name, std::uint8_t placement) {
        // The text is inserted before its resources are loaded.
        auto* t = new Text(name, 0, placement);
        WinInsert(sheet, t);
        t->LoadResources();
        // The deleter removes the text from its parent before deleting it, so the sheet never
        // holds a pointer to a deleted child.
        return std::unique_ptr<Text, void (*)(Text*)>(t, [](Text* gone) {
            WinRemove(gone->parent, gone);
            delete gone;
        });
    };
    // The framed control placed anew with these control flags.
    auto reset = [&](std::uint16_t control_flags, Rect place = {100, 100, 119, 139}) {
        // Control flags take effect once the border runs Update.
        framed->control_flags = control_flags;
        // The control is placed again in its parent's coordinates.
        WinSetRegion(framed, place, false);
        // Update recomputes whether the border can move and size the control.
        border->Update();
        DisplayRedraw(0);
    };
    // Keys played into keyboard mode, then what became of the control.
    auto keys = [&](std::initializer_list<std::uint16_t> played) {
        for (std::uint16_t k : played)
            EventPut(Key(k));
        // Counts beeps before the mode, so that only new ones are reported.
        const int beeps = Beeps();
        // The hot key runs keyboard mode over the keys queued above.
        Event hot = Key(0x13F);
        border->HandleEvent(hot);
        // " untaken" marks a hot key the border left alone.
        return Show(framed->rect) + (hot.consumed ? "" : " untaken") +
               (Beeps() > beeps ? " beep" : "");
    };
    // Reads each point's colour in turn, each followed by a space.
    auto pixels = [&](std::initializer_list<Point> at) {
        std::string s;
        for (Point p : at)
            s += std::to_string(drv.DrvGetPixel(p.x, p.y)) + " ";
        return s;
    };
    // A case is a name for the trace, a lambda that gathers what it saw, and the text it must
    // produce.
    struct Case {
        const char* what;
        std::function<std::string()> run;
        std::string expected;
    };
    const Case cases[] = {
        // Text loading.
        {"no rows: no buffer", [&] { return text_of("NoRows", 0)->buffer ? "buffer" : "none"; },
         "none"},
        {"a buffer made before is kept and cleared in the attribute",
         [&] {
             // The buffer is made before LoadResources, so loading must keep it.
             Text* t = new Text("Kept", 0, 0);
             t->buffer = std::make_unique<CellBuffer>(3, 1);
             CellFill(*t->buffer, 0x07, 'x', nullptr);
             WinInsert(sheet, t);
             // DX 5 and DY 5 are ignored for a buffer that already exists. Its 3 cells become
             // spaces in Anorm 0x2E, which is 46.
             t->LoadResources();
             const std::string s = std::to_string(t->buffer->width()) + " " +
                                   char(t->buffer->cells()[0]) + " " +
                                   std::to_string(t->buffer->cells()[1]);
             WinRemove(sheet, t);
             delete t;
             return s;
         },
         "3   46"},
        {"a hot key of 0 is taken",
         [&] {
             // hot_key is set before loading; "HotZero" reads HotKey 0 and takes it.
             Text* t = new Text("HotZero", 0, 0);
             t->hot_key = 0x13B;
             WinInsert(sheet, t);
             t->LoadResources();
             const int key = t->hot_key;
             WinRemove(sheet, t);
             delete t;
             return std::to_string(key);
         },
         "0"},
        {"cells wider than 8 stay so",
         [&] { return std::to_string(text_of("Wide", 0)->cell_width); }, "12"},
        {"font chosen for the height under the gap",
         [&] {
             // Ysize 16 under a Ydelta of 2 picks font 1, a cell height of 16 and a gap of 2.
             auto t = text_of("Tall", 0);
             return std::to_string(t->font) + " " + std::to_string(t->cell_height) + " " +
                    std::to_string(t->gap);
         },
         "1 16 2"},
        {"a gap above the height is cut to it",
         [&] {
             // Ydelta 20 is more than the cell height of 16, so the gap is cut to 16.
             auto t = text_of("Cut", 0);
             return std::to_string(t->gap <= t->cell_height) + " " + std::to_string(t->gap);
         },
         "1 16"},
        {"activation sets flag 1; an event stays unconsumed",
         [&] {
             // A text named "Plain" has no resources of its own and loads defaults.
             auto t = text_of("Plain", 0);
             t->Activate();
             const bool on = t->Is(kWinActive);
             t->Deactivate();
             Event e = Key('a');
             t->HandleEvent(e);
             // "100" means active after Activate, inactive after Deactivate, and the key left
             // unconsumed.
             return std::to_string(on) + std::to_string(t->Is(kWinActive)) +
                    std::to_string(e.consumed);
         },
         "100"},
        // Text layout.
        {"a buffer taller than the area takes it all and leaves nothing",
         [&] {
             // Ten columns and fifty rows of the default 8-high cells are 400 pixels, more than
             // the 280 of the area.
             auto t = text_of("Plain", kDockTop);
             t->buffer = std::make_unique<CellBuffer>(10, 50);
             Rect area{0, 0, 639, 279};
             // The text takes the whole area and the area comes back empty.
             t->Layout(&area);
             return Show(t->rect) + (area.empty() ? " empty" : " " + Show(area));
         },
         "0,0,639,279 empty"},
        {"offsets start again from 0",
         [&] {
             // Offsets set before Layout must be reset by it.
             auto t = text_of("Plain", kDockAll | kCellsTop);
             t->buffer = std::make_unique<CellBuffer>(80, 2);
             t->column_offset = 5;
             t->row_offset = 3;
             Rect area{0, 0, 639, 279};
             // 80 columns of 8 are exactly the 640 of the area, so the column offset is 0 and the
             // row offset is 0.
             t->Layout(&area);
             return std::to_string(t->column_offset) + " " + std::to_string(t->row_offset);
         },
         "0 0"},
        {"a left edge on a cell boundary: pixel origin 0",
         [&] {
             // x 16 is a multiple of the cell width 8, so the first column starts right there.
             auto t = text_of("Plain", kDockAll);
             t->buffer = std::make_unique<CellBuffer>(10, 2);
             // The sheet lies at screen x 0, so local x 16 is screen x 16.
             Rect area{16, 0, 115, 99};
             t->Layout(&area);
             return std::to_string(t->origin_x);
         },
         "0"},
        {"more columns than room: column offset never below 0",
         [&] {
             std::string s;
             // Cells at the left and cells at the right both give offset 0 when 20 columns meet
             // only 12 of room.
             for (int place : {0, int(kCellsRight)}) {
                 auto t = text_of("Plain", std::uint8_t(kDockAll | place));
                 t->buffer = std::make_unique<CellBuffer>(20, 2);
                 Rect area{0, 0, 99, 99};
                 t->Layout(&area);
                 s += std::to_string(t->column_offset);
             }
             return s;
         },
         "00"},
        {"more rows than room: pixel origin y never below 0",
         [&] {
             auto t = text_of("Plain", kDockAll | kCellsBottom);
             // 10 rows of 14 are 140, more than the 100 of the area.
             t->cell_height = 14;
             t->buffer = std::make_unique<CellBuffer>(2, 10);
             Rect area{0, 0, 99, 99};
             t->Layout(&area);
             return std::to_string(t->origin_y);
         },
         "0"},
        // Cells and screen.
        {"cells to screen and back",
         [&] {
             // A frame at screen (100,50) whose inner starts at 0, so the text's origins add to
             // (100,50).
             auto* at = new Frame({100, 50, 299, 149});
             at->inner = {0, 0, 199, 99};
             WinOpen(at, Display());
             Text t("Plain", 0, 0);
             WinInsert(at, &t);
             t.buffer = std::make_unique<CellBuffer>(10, 4);
             // The rect and the cell sizes are set by hand, without a layout.
             t.rect = {0, 0, 199, 99};
             t.column_offset = 1;
             t.cell_width = 8;
             t.cell_height = 14;
             t.origin_x = 5;
             t.origin_y = 3;
             // Cells 0..2 by 0..1: x = 100+5+1*8 = 113 to 113+24-1 = 136, and y = 50+3 = 53 to
             // 53+28-1 = 80.
             const Rect screen = TextCellsToScreen(t, {0, 0, 2, 1});
             // Mapping the screen rect back gives the same cells.
             const std::string s = Show(screen) + " " + Show(TextScreenToCells(t, screen));
             WinRemove(at, &t);
             // The frame holds a stack text, so the text is removed before the frame is destroyed.
             WindowDestroy(at);
             return s;
         },
         "113,53,136,80 0,0,2,1"},
        {"no buffer: no cells",
         [&] {
             // With no buffer, any screen area maps to no cells.
             return std::to_string(
                 TextScreenToCells(*text_of("Plain", 0), {0, 0, 639, 479}).empty());
         },
         "1"},
        {"a highlight bar leaves the gap row and the row under the glyphs",
         [&] {
             // Cells 8 wide from x 0 and rows from y 0 of the sheet, which is screen y 200.
             auto t = text_of("Plain", kDockAll | kCellsLeft | kCellsTop);
             t->buffer = std::make_unique<CellBuffer>(4, 4);
             Rect area{0, 0, 639, 279};
             t->Layout(&area);
             std::string s;
             // (height, gap): rows left out at the top and at the bottom.
             for (auto [h, gap] :
                  {std::pair{8, 0}, {10, 0}, {10, 1}, {14, 0}, {16, 0}, {16, 2}, {8, 1}}) {
                 // Each (height, gap) pair sets the cell geometry for the three fills below.
                 t->cell_height = std::uint8_t(h);
                 t->gap = std::uint8_t(gap);
                 // A first wipe, using the case's gap.
                 TextFillCells(*t, {0, 0, 0, 3}, 0, false, nullptr);
                 // Without a gap and with outset, the wipe covers every row of column 0.
                 t->gap = 0;
                 TextFillCells(*t, {0, 0, 0, 3}, 0, true, nullptr); // wipe
                 t->gap = std::uint8_t(gap);
                 // The bar on cell row 1 starts at y 200+h.
                 TextFillCells(*t, {0, 1, 0, 1}, 5, false, nullptr);
                 // The top and the bottom rows of cell row 1 on the screen.
                 const int top = 200 + h, bottom = 200 + 2 * h - 1;
                 // Each digit is 1 when that row was left out of the bar. For example, (10,0)
                 // gives "01": the top is kept and the bottom row is lost.
                 s += std::to_string(drv.DrvGetPixel(2, top) == 5 ? 0 : 1) +
                      std::to_string(drv.DrvGetPixel(2, bottom) == 5 ? 0 : 1) + " ";
             }
             return s;
         },
         "00 01 11 00 01 10 10 "},
        {"no scrolling while the owner is inactive",
         [&] {
             // The sheet is active here, having been opened on the root.
             auto t = text_of("Plain", kDockAll | kCellsLeft | kCellsTop);
             t->buffer = std::make_unique<CellBuffer>(4, 4);
             Rect area{0, 0, 639, 279};
             t->Layout(&area);
             // Clears every cell of the 4x4 buffer to 0.
             TextFillCells(*t, {0, 0, 3, 3}, 0, true, nullptr);
             // Marks cell (0,0) in 5 at y 199..208, the one-pixel outset included.
             TextFillCells(*t, {0, 0, 0, 0}, 5, true, nullptr);
             // With the sheet inactive, the scroll below must move nothing.
             sheet->Deactivate();
             // Had the scroll run, cell (0,0)'s mark would have moved down a row.
             TextScrollV(*t, {0, 0, 3, 3}, 1);
             // (2,202) keeps its 5 and (2,210) stays 0: nothing moved.
             return pixels({{2, 202}, {2, 210}});
         },
         "5 0 "},
        // Text painting.
        {"glyphs start under the gap; only the cells asked for are painted",
         [&] {
             // Tall cells are 16 high under a gap of 2, and the buffer is 12 by 2.
             auto t = text_of("Tall", kDockAll | kCellsLeft | kCellsTop);
             Rect area{0, 0, 639, 279};
             t->Layout(&area);
             // Every cell becomes a full block in 0x1E.
             CellFill(*t->buffer, 0x1E, '\xDB', nullptr);
             TextFillCells(*t, {0, 0, 11, 1}, 0, true, nullptr);
             // Only cells 5..9 of row 0 are repainted. Column 2 (x 16..23) keeps its cleared 0,
             // while column 6 (x 48..55) shows the background 1 in its two gap rows and the
             // glyph's 14 from y 202.
             TextInvalidateCells(*t, {5, 0, 9, 0});
             // Column 2 untouched; column 6: background in the gap, glyph below.
             return pixels({{18, 205}, {50, 200}, {50, 201}, {50, 202}});
         },
         "0 1 1 14 "},
        {"without fonts the background is still painted",
         [&] {
             // The fonts are freed first and loaded again at the end of the case.
             FontLibraryFree();
             auto t = text_of("Plain", kDockAll);
             // Attribute 0x30 has background 3.
             t->attribute = 0x30;
             t->buffer = std::make_unique<CellBuffer>(4, 1);
             CellFill(*t->buffer, 0x3F, 'A', nullptr);
             Rect area{0, 0, 639, 279};
             t->Layout(&area);
             // A full repaint, with no glyphs to draw.
             WinInvalidate(t.get(), nullptr);
             const std::string s = pixels({{300, 300}});
             // Loads the fonts again for the cases that follow.
             FontLibraryLoad(FENOLUX_FONTS_TBL);
             return s;
         },
         "3 "},
        // The background window.
        {"background: names, flags and the whole area it is given",
         [&] {
             // A stack BackGrnd, removed before it goes out of scope.
             BackGrnd back;
             WinInsert(sheet, &back);
             // BackGrnd takes the whole area given and leaves the area as it was.
             Rect area{0, 24, 639, 279};
             back.Layout(&area);
             const std::string s = std::string(back.context.instance_name) + " " +
                                   back.context.class_name + " " + std::to_string(back.flags) +
                                   " " + Show(back.rect) + " " + Show(area);
             WinRemove(sheet, &back);
             return s;
         },
         "BackGrnd BackGrnd 20 0,24,639,279 0,24,639,279"},
        // The border.
        {"border: names and flags",
         [&] {
             // The border's flags are checked in their low byte only: 152.
             return std::string(border->context.instance_name) + " " + border->context.class_name +
                    " " + std::to_string(border->flags & 0xFF);
         },
         "Border Border 152"},
        {"frame thickness from the hot point",
         [&] {
             // The thickness comes from the image alone: left hot_x, top hot_y, right
             // width-1-hot_x and bottom rows-1-hot_y. For width 5, rows 4 and hot point (2,1) that
             // is 2, 1, 2, 2.
             Border b;
             b.image.width = 5;
             b.image.rows = 4;
             b.image.hot_x = 2;
             b.image.hot_y = 1;
             return Show(b.Thickness());
         },
         "2,1,2,2"},
        {"movable and resizable by control flags",
         [&] {
             std::string s;
             // Each group of digits is movable, resizable and container for one set of control
             // flags.
             for (int f :
                  {0, int(kCtlNoMove), int(kCtlNoResize), int(kCtlMaximised), int(kCtlFixed)}) {
                 // Set on the control directly, then read by the border's Update.
                 framed->control_flags = std::uint16_t(f);
                 // With no flags, all three are 1. kCtlNoMove clears only movable. kCtlNoResize,
                 // kCtlMaximised and kCtlFixed each leave only movable set.
                 border->Update();
                 s += std::to_string(border->movable) + std::to_string(border->resizable) +
                      std::to_string(border->Is(kWinContainer)) + " ";
             }
             framed->control_flags = 0;
             border->Update();
             return s;
         },
         "111 011 100 100 100 "},
        {"resize marks at the corner zones, in the image's first colour",
         [&] {
             // The resize marks lie two pixels deep at 6 and 7 in from each corner (Xdelta 6), on
             // rows 106/107 and 132/133 and on columns 106/107 and 112/113. They are in Attrs'
             // first colour, 0; the frame itself is 12.
             reset(0);
             // Pairs of frame pixel and mark pixel, read along each side.
             return pixels({{100, 105},
                            {100, 106},
                            {101, 107},
                            {100, 108},
                            {119, 133},
                            {118, 132},
                            {119, 131},
                            {105, 100},
                            {106, 100},
                            {107, 101},
                            {113, 139},
                            {112, 138},
                            {111, 139}});
         },
         "12 0 0 12 0 0 12 12 0 0 0 0 12 "},
        {"no marks when not resizable",
         [&] {
             // With kCtlNoResize, the mark positions show the plain frame colour 12.
             reset(kCtlNoResize);
             const std::string s = pixels({{100, 106}, {106, 100}});
             reset(0);
             return s;
         },
         "12 12 "},
        {"each key of the table, then Enter",
         [&] {
             std::string s;
             // Left, Right, Up and Down move by 8. The same keys with Shift move the right or
             // bottom edge by 8.
             for (std::uint16_t k : {0x14B, 0x14D, 0x148, 0x150, 0x34B, 0x34D, 0x348, 0x350}) {
                 // Each key starts from the 20x40 control at (100,100).
                 reset(0);
                 // Shift-Left would give 12 wide, so it stops at 16 with a beep; the other keys
                 // keep above 16.
                 s += keys({k, 13}) + "; ";
             }
             return s;
         },
         "92,100,111,139; 108,100,127,139; 100,92,119,131; 100,108,119,147; "
         "100,100,115,139 beep; 100,100,127,139; 100,100,119,131; 100,100,119,147; "},
        {"an arrow on a control that does not move beeps",
         [&] {
             // The arrow is refused with a beep and the control stays put.
             reset(kCtlNoMove);
             return keys({0x14B, 13});
         },
         "100,100,119,139 beep"},
        {"a band 24 wide narrowed by 8 reaches 16 without a beep",
         [&] {
             // 24 - 8 = 16 is allowed, so there is no beep.
             reset(0, {100, 100, 123, 139});
             return keys({0x34B, 13});
         },
         "100,100,115,139"},
        {"a state change ends the move where it was",
         [&] {
             // The move starts from the home place.
             reset(0);
             EventPut(Key(0x14D));
             // A state change read during the mode ends it and leaves the control unmoved.
             EventPut(testing::Typed(kEvStateBack));
             Event hot = Key(0x13F);
             border->HandleEvent(hot);
             return Show(framed->rect);
         },
         "100,100,119,139"},
        {"the band leaves no trace and the control shows while it moves",
         [&] {
             // The move starts from the home place.
             reset(0);
             // A patch filling the control's client, so its colour shows the contents while the
             // mode runs.
             auto* inside = new Filled({2, 2, 17, 37}, 4);
             WinInsert(framed, inside);
             // The patch is opened with no parent argument, after being inserted into the control.
             WinOpen(inside, nullptr);
             DisplayRedraw(0);
             // The frame's and the contents' colour while the mode runs.
             static std::string seen;
             seen.clear();
             // The hook takes its reading when the Escape passes and the reading is still empty.
             EventHook look("Look", [](Event& e, EventHook&) {
                 if (e.type == kEvKey && e.key == 27 && seen.empty())
                     seen = std::to_string(Screen().driver->DrvGetPixel(100, 120)) + " " +
                            std::to_string(Screen().driver->DrvGetPixel(110, 120));
             });
             // Pixels where the band would pass as it moves right by 8.
             const std::string before = pixels({{127, 120}, {110, 139}});
             // One step right, then Escape.
             keys({0x14D, 27});
             const std::string s =
                 seen + " " + pixels({{100, 120}}) +
                 (pixels({{127, 120}, {110, 139}}) == before ? "same" : "changed");
             WinRemove(framed, inside);
             delete inside;
             return s;
         },
         // Highlighted: the high nibble of 0x2C; afterwards the low one.
         "2 4 12 same"},
        {"not taken: a hidden border, a control of no parent, or one fixed in place",
         [&] {
             // Three ways the hot key must be refused.
             std::string s;
             // A control that can neither move nor be resized leaves the hot key to others.
             reset(kCtlNoMove | kCtlNoResize);
             s += keys({13});
             reset(0);
             // A hidden border refuses the hot key.
             border->flags |= kWinHidden;
             s += "; " + keys({13});
             border->flags = std::uint16_t(border->flags & ~kWinHidden);
             // A stack control with no parent, whose border must not take the hot key.
             Control lone("Lone", kWinTabStop, 0, nullptr);
             Border b;
             WinInsert(&lone, &b);
             // Set by hand, since this border's resources give it no hot key of its own.
             b.hot_key = 0x13F;
             b.Update();
             Event e = Key(0x13F);
             b.HandleEvent(e);
             WinRemove(&lone, &b);
             // Drops the queued Enters that the refused calls left unread, so later cases do not
             // read them.
             EventFlush(1, 1);
             return s + "; " + std::to_string(e.consumed);
         },
         "100,100,119,139 untaken; 100,100,119,139 untaken; 0"},
        {"a press on a border that only moves is not taken",
         [&] {
             // A border that can move but not resize.
             reset(kCtlNoResize);
             // A press at the bottom-right corner, a resize zone, is not taken when the control
             // cannot be resized.
             Event press = testing::Mouse(kEvMouseDown, 119, 139);
             border->HandleEvent(press);
             reset(0);
             return std::to_string(press.consumed);
         },
         "0"},
        {"a drag is cancelled by Escape, another press or a state change",
         [&] {
             std::string s;
             for (Event end :
                  {Key(27), testing::Mouse(kEvMouseDown, 130, 150), testing::Typed(kEvStateBack)}) {
                 // Each end starts from the home place with a move queued.
                 reset(0);
                 // The move to (130,150) is the drag that the end then cancels.
                 EventPut(testing::Mouse(kEvMouseMove, 130, 150));
                 EventPut(end);
                 // The press is on the bottom-right corner.
                 Event press = testing::Mouse(kEvMouseDown, 119, 139);
                 border->HandleEvent(press);
                 // In every case the rect is unchanged and the press is consumed, shown as the
                 // trailing 1.
                 s += Show(framed->rect) + std::to_string(press.consumed) + " ";
             }
             return s;
         },
         "100,100,119,1391 100,100,119,1391 100,100,119,1391 "},
    };
    // Each case is traced by its name.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.run(), c.expected);
    }
    // Frees the fonts loaded at the start of the test.
    FontLibraryFree();
}

} // namespace
} // namespace mostrel

namespace mostrel {
namespace {

// The bounding rectangle of the pixels of a colour within a screen area.
Rect ColourBox(int colour, const Rect& within) {
    // Scans pixel by pixel, so the box is exact but the scan is slow over large areas.
    GraphicsDriver& drv = *Screen().driver;
    // Starts empty (x2 < x1). The first match turns it into a one-pixel rect and later matches are
    // joined with RectUnion, so a colour found nowhere gives an empty rect.
    Rect box{0, 0, -1, 0};
    // Every point within the bounds, both ends included.
    for (int y = within.y1; y <= within.y2; ++y)
        for (int x = within.x1; x <= within.x2; ++x)
            if (drv.DrvGetPixel(x, y) == colour)
                box = box.empty()
                          ? Rect{std::int16_t(x), std::int16_t(y), std::int16_t(x), std::int16_t(y)}
                          : RectUnion(box, Rect{std::int16_t(x), std::int16_t(y), std::int16_t(x),
                                                std::int16_t(y)});
    return box;
}

// A text of 10 by 3 cells of 8 by 14 pixels placed right in a window whose
// left edge is at screen x 3, inside a control 10 pixels below the top: where
// the cells land, what fills, scrolls and repaints touch, and what loading and
// laying out give, case by case.
TEST_F(DisplayTest, TextCellsOffTheColumnGridCases) {
    // "Cells" is placed by Region at x 3..102 and y 0..49 of a control at screen y 10. Its cells
    // are 8 by 14 with no gap, 10 by 3 of them, in 0x1E. The other names give loading and layout
    // their cases.
    StartMachine(
        std::string("flag VGA 1\n") + kValues +
        "*.Cells Region r 3 0 103 50\n*.Cells Ysize i 14\n*.Cells Ydelta i 0\n"
        "*.Cells Xsize i 8\n*.Cells DX i 10\n*.Cells DY i 3\n*.Cells Anorm c 0x1E\n"
        "*.Keyed HotKey i 0x13B\n*.Keyed Mouse c 3\n"
        "*.NoColumns DX i 0\n*.NoColumns DY i 3\n*.Minus DX i -1\n*.Minus DY i 3\n"
        "*.One DX i 1\n*.One DY i 1\n*.Blue DX i 10\n*.Blue DY i 3\n*.Blue Anorm c 0x1E\n"
        "*.Bare DX i 2\n*.Bare DY i 1\n"
        "*.Big Ysize i 14\n*.Big Ydelta i 0\n*.Big Xsize i 8\n"
        "*.Twelve Ysize i 12\n*.Twenty Font i 1\n*.Twenty Ysize i 20\n*.Twenty Ydelta i 2\n"
        "*.Small Font i 0\n*.Small Ysize i 14\n*.Narrow Xsize i 4\n*.Zero Xsize i 0\n"
        "*.Nine Xsize i 9\n*.Sixteen Xsize i 16\n"
        "*.Over Ysize i 10\n*.Over Ydelta i 12\n*.Even Ysize i 14\n*.Even Ydelta i 14\n"
        "*.Where Region r 10 20 60 50\n"
        "*.BackGrnd Fill i 3\n*.BackGrnd HotKey i 0x13B\n*.BackGrnd Mouse c 2\n"
        "*.Blank Fill i 0\n"
        "*.Ic Pixels ms \"12\" \"3*\"\n*.Ic Attrs mc 0x1E 0x2A 0x3B 0x4C\n");
    // Fonts are loaded before DisplayInit.
    ASSERT_EQ(FontLibraryLoad(FENOLUX_FONTS_TBL), 1);
    ASSERT_EQ(DisplayInit(), 1);
    GraphicsDriver& drv = *Screen().driver;
    // The owner lies at screen y 10 and its inner starts at 0, so text y n is screen y 10+n.
    auto* owner = new Frame({0, 10, 199, 109});
    owner->inner = {0, 0, 199, 99};
    // kCellsRight: the cells go to the right of their window.
    auto* text = new Text("Cells", 0, kCellsRight);
    WinInsert(owner, text);
    WinOpen(owner, Display());
    // Scrolling and repaints need an active owner, so it gets the focus.
    Display()->FocusChild(owner);
    ASSERT_TRUE(owner->Is(kWinActive));
    Text& t = *text;
    // A second frame, at screen y 200, for the texts built by the cases.
    auto* sheet = new Frame({0, 200, 639, 479});
    sheet->inner = {0, 0, 639, 279};
    WinOpen(sheet, Display());
    // The same self-removing text maker as in TextBackgroundAndBorderCasesAsWritten.
    auto text_of = [&](const char* name, std::uint8_t placement) {
        auto* made = new Text(name, 0, placement);
        WinInsert(sheet, made);
        made->LoadResources();
        return std::unique_ptr<Text, void (*)(Text*)>(made, [](Text* gone) {
            WinRemove(gone->parent, gone);
            delete gone;
        });
    };
    // Laid out in an area of the sheet: placement, buffer and cell height.
    auto laid = [&](std::uint8_t placement, int columns, int rows, int height, Rect area) {
        // "Plain" loads the default sizes; the cell height is then set by the case.
        auto made = text_of("Plain", placement);
        // The cell height is forced before Layout.
        made->cell_height = std::uint8_t(height);
        // A column count of 0 or less leaves the text with no buffer.
        if (columns > 0)
            made->buffer = std::make_unique<CellBuffer>(std::int16_t(columns), std::int16_t(rows));
        made->Layout(&area);
        // The answer is "rect area origin_x origin_y column_offset".
        return Show(made->rect) + " " + Show(area) + " " + std::to_string(made->origin_x) + " " +
               std::to_string(made->origin_y) + " " + std::to_string(made->column_offset);
    };
    auto pixels = [&](std::initializer_list<Point> at) {
        std::string s;
        for (Point p : at)
            s += std::to_string(drv.DrvGetPixel(p.x, p.y)) + " ";
        return s;
    };
    // One cell beyond the 10x3 buffer on each side, so a fill with it reaches every pixel of the
    // text.
    const Rect all_cells{-1, -1, 11, 4};
    // Everything of the text to one colour.
    auto wipe = [&](int colour) { TextFillCells(t, all_cells, colour, true, nullptr); };
    // The pixels a fill of cells (0, 0, 1, 0) covers with these cell sizes.
    auto filled = [&](int height, int gap, bool outset, const Rect* clip) {
        // Clears the text first, so that only this fill shows.
        wipe(0);
        // Cell sizes set for this fill alone, and restored after it.
        t.cell_height = std::uint8_t(height);
        t.gap = std::uint8_t(gap);
        TextFillCells(t, {0, 0, 1, 0}, 4, outset, clip);
        // Back to the text's own 14-high cells with no gap.
        t.cell_height = 14;
        t.gap = 0;
        // The box of pixels in colour 4 within the text's screen area.
        return Show(ColourBox(4, {3, 10, 102, 59}));
    };
    // A marker in a cell, then a scroll, then where the marker is.
    auto scrolled = [&](Point marker, const std::function<void()>& scroll, Point probe) {
        // Clears to 0, marks one cell in 5, scrolls, and reads one pixel.
        wipe(0);
        // The mark fills the cell without outset.
        TextFillCells(t, {marker.x, marker.y, marker.x, marker.y}, 5, false, nullptr);
        scroll();
        return pixels({probe});
    };
    struct Case {
        const char* what;
        std::function<std::string()> run;
        std::string expected;
    };
    const Case cases[] = {
        // Where the cells stand.
        {"origin on the next column of the screen, cells right, centred rows",
         [&] {
             // origin_x is 5 because 3+5 = 8, the next multiple of 8. Eleven columns of 8 fit in
             // 100-5 = 95 pixels, so with the cells at the right the offset is 11-10 = 1. Three
             // rows of 14 in 50 pixels are centred at (50-42)/2 = 4.
             return std::to_string(t.origin_x) + " " + std::to_string(t.origin_y) + " " +
                    std::to_string(t.column_offset) + " " + std::to_string(t.row_offset) + " " +
                    Show(t.rect);
         },
         "5 4 1 0 3,0,102,49"},
        {"cells to screen: offsets, sizes, pixel origin and the owners' origins",
         [&] {
             // Cell (0,0) is at x 3+5+1*8 = 16 and y 10+4 = 14, 8 by 14. All ten columns reach x
             // 95 and the three rows reach y 55.
             return Show(TextCellsToScreen(t, {0, 0, 0, 0})) + " " +
                    Show(TextCellsToScreen(t, {0, 0, 9, 2})) + " " +
                    Show(TextCellsToScreen(t, {2, 1, 3, 2}));
         },
         "16,14,23,27 16,14,95,55 32,28,47,55"},
        {"screen to cells: the cells that hold the pixels, cut to the buffer",
         [&] {
             // A rect covering the whole screen is cut to the 10x3 buffer, and a single pixel
             // gives the cell holding it.
             return Show(TextScreenToCells(t, {16, 14, 23, 27})) + " " +
                    Show(TextScreenToCells(t, {0, 0, 639, 349})) + " " +
                    Show(TextScreenToCells(t, {20, 20, 20, 20}));
         },
         "0,0,0,0 0,0,9,2 0,0,0,0"},
        {"pixels left of the buffer are no cell",
         [&] {
             // With the cells at the left, column 0 starts at screen x 8, so x 3..7 hold no cell.
             t.placement = kCellsLeft;
             Rect area = owner->inner;
             t.Layout(&area);
             // The test rect covers x 3..7 on the first row of cells.
             const bool none = TextScreenToCells(t, {3, 14, 7, 27}).empty();
             t.placement = kCellsRight;
             // Back to kCellsRight, which restores the offset 1.
             t.Layout(&area);
             return std::to_string(none) + " " + std::to_string(t.column_offset);
         },
         "1 1"},
        {"one cell and one point",
         [&] {
             // Cell (2,1) starts at x 16+2*8 = 32 and y 14+14 = 28.
             std::string s = std::to_string(TextCellToPoint(t, {2, 1}).x) + "," +
                             std::to_string(TextCellToPoint(t, {2, 1}).y);
             // (32,28) and (39,41) are the opposite corners of cell (2,1). (31,28) is the last
             // pixel of column 1 and (40,28) is the first of column 3.
             for (Point p : {Point{32, 28}, Point{39, 41}, Point{31, 28}, Point{40, 28}}) {
                 const Point c = TextPointToCell(t, p);
                 s += " " + std::to_string(c.x) + "," + std::to_string(c.y);
             }
             return s;
         },
         "32,28 2,1 2,1 1,1 3,1"},
        // Repaints of cells.
        {"only the cells asked for are repainted, and never past the window",
         [&] {
             // A screen of blanks in 0x1E, painted in full by the redraw.
             CellFill(*t.buffer, 0x1E, ' ', nullptr);
             DisplayRedraw(0);
             // Guards outside the window's right edge at x 102.
             drv.DrvPutPixel(150, 30, 9);
             drv.DrvPutPixel(103, 30, 9);
             // The buffer changes to full blocks, but only cells that are repainted will show
             // them.
             CellFill(*t.buffer, 0x1E, 0xDB, nullptr);
             // Only cell 0 is repainted: x 19 shows the glyph's 14 and x 27, in cell 1, keeps its
             // background 1.
             TextInvalidateCells(t, {0, 0, 0, 0});
             std::string s = pixels({{19, 20}, {27, 20}});
             // A request past the buffer is cut to its cells, so the guards at x 103 and 150 keep
             // their 9.
             TextInvalidateCells(t, {0, 0, 20, 5});
             s += pixels({{27, 20}, {92, 50}, {150, 30}, {103, 30}});
             return s;
         },
         "14 1 14 14 9 9 "},
        {"no repaint while repaints are held",
         [&] {
             // The same blank start as the repaint case above.
             CellFill(*t.buffer, 0x1E, ' ', nullptr);
             DisplayRedraw(0);
             CellFill(*t.buffer, 0x1E, 0xDB, nullptr);
             // RepaintHold is a counter, raised here and lowered again before the case returns.
             ++RepaintHold();
             TextInvalidateCells(t, {2, 0, 2, 0});
             const std::string s = pixels({{35, 20}});
             // Lowered again, so that later repaints draw.
             --RepaintHold();
             return s;
         },
         "1 "},
        // Highlight bars: the filled pixels by cell height and gap.
        {"with outset one pixel larger all round", [&] { return filled(14, 0, true, nullptr); },
         "15,13,32,28"},
        {"without outset: no gap, a 14-high cell keeps its rows",
         [&] { return filled(14, 0, false, nullptr); }, "16,14,31,27"},
        {"8 high keeps its rows", [&] { return filled(8, 0, false, nullptr); }, "16,14,31,21"},
        {"10 high loses its bottom row", [&] { return filled(10, 0, false, nullptr); },
         "16,14,31,22"},
        {"15 high loses its bottom row", [&] { return filled(15, 0, false, nullptr); },
         "16,14,31,27"},
        {"16 high, gap 2: only the top row goes", [&] { return filled(16, 2, false, nullptr); },
         "16,15,31,29"},
        {"16 high, gap 1: top and bottom rows go", [&] { return filled(16, 1, false, nullptr); },
         "16,15,31,28"},
        {"13 high, gap 4: top and bottom rows go", [&] { return filled(13, 4, false, nullptr); },
         "16,15,31,25"},
        {"13 high, gap 5: only the top row goes", [&] { return filled(13, 5, false, nullptr); },
         "16,15,31,26"},
        {"with outset, not past the clip",
         [&] {
             // The clip starts at x 20, so the outset that would start at 15 starts at 20.
             const Rect clip{20, 0, 639, 349};
             return filled(14, 0, true, &clip);
         },
         "20,13,32,28"},
        // Scrolling whole rows and columns of pixels.
        {"a row down",
         [&] {
             // The mark in cell (0,0) goes down one row, into row 1 at y 28..41.
             return scrolled({0, 0}, [&] { TextScrollV(t, {0, 0, 9, 2}, 1); }, {20, 35});
         },
         "5 "},
        {"a row up",
         [&] {
             // The mark in row 1 goes up into row 0 at y 14..27.
             return scrolled({0, 1}, [&] { TextScrollV(t, {0, 0, 9, 2}, -1); }, {20, 20});
         },
         "5 "},
        {"two columns right",
         [&] {
             // Two columns right puts cell 0's mark in column 2, at x 32..39.
             return scrolled({0, 0}, [&] { TextScrollH(t, {0, 0, 9, 2}, 2); }, {36, 20});
         },
         "5 "},
        {"nothing moves while the owner is inactive",
         [&] {
             // Deactivated for this case only, and activated again before returning.
             owner->Deactivate();
             const std::string s = scrolled({0, 0},
                                            [&] {
                                                TextScrollV(t, {0, 0, 9, 2}, 1);
                                            },
                                            {20, 35});
             // Active again for the cases that follow.
             owner->Activate();
             return s;
         },
         "0 "},
        {"nothing moves when the cells reach past the window",
         [&] {
             // Rows 0..5 reach past the three rows of the window.
             return scrolled({0, 0}, [&] { TextScrollV(t, {0, 0, 9, 5}, 1); }, {20, 35});
         },
         "0 "},
        {"a scroll as far as the cells are high moves nothing",
         [&] {
             // A scroll of 3 rows over 3 rows of cells moves nothing, so the mark stays in row 0.
             return scrolled({0, 0}, [&] { TextScrollV(t, {0, 0, 9, 2}, 3); }, {20, 20});
         },
         "5 "},
        // Painting.
        {"the whole window in its background, glyphs in the run's colour",
         [&] {
             // The window in 0x1E, with a run of five blocks on row 0.
             CellFill(*t.buffer, 0x1E, ' ', nullptr);
             CellWrite(*t.buffer, 0, 0, "\xDB\xDB\xDB\xDB\xDB", 0x1E, 5);
             DisplayRedraw(0);
             // (3,10) and (102,59) are the window's corners and (8,20) is the margin left of the
             // first column: all show background 1. Cells 0..4 end at x 55, so 56 shows the
             // background.
             return pixels({{3, 10}, {102, 59}, {8, 20}, {19, 20}, {55, 20}, {56, 20}});
         },
         "1 1 1 14 14 1 "},
        {"a run of another background is filled over its whole cells",
         [&] {
             // Two spaces and a block in 0x4F on cells 2..4 of row 1, at x 32..55 and y 28..41.
             CellWrite(*t.buffer, 2, 1, "  \xDB", 0x4F, 3);
             DisplayRedraw(0);
             // The spaces fill their whole cells in 4, cells 1 and 5 and row 2 keep 1, and the
             // block in cell 4 draws 0x4F's foreground 15.
             return pixels({{32, 28}, {47, 41}, {31, 28}, {56, 41}, {32, 42}, {51, 35}});
         },
         "4 4 1 1 1 15 "},
        {"runs of alternating attributes each start at their own cell",
         [&] {
             // The three cells alternate 0x1E, 0x4F and 0x1E.
             CellFill(*t.buffer, 0x1E, ' ', nullptr);
             CellWrite(*t.buffer, 0, 0, "\xDB", 0x1E, 1);
             CellWrite(*t.buffer, 1, 0, " ", 0x4F, 1);
             CellWrite(*t.buffer, 2, 0, "\xDB", 0x1E, 1);
             DisplayRedraw(0);
             // Each run starts at its own cell: x 19 is in cell 0, 27 in cell 1 and 35 in cell 2.
             return pixels({{19, 20}, {27, 20}, {35, 20}});
         },
         "14 4 14 "},
        {"without the background flag only differing runs are filled",
         [&] {
             // Blanks in 0x1E, then two runs that differ.
             CellFill(*t.buffer, 0x1E, ' ', nullptr);
             // Row 2 gets a block and a space in 0x1A, whose background matches the window's 1.
             CellWrite(*t.buffer, 0, 2, "\xDB ", 0x1A, 2);
             CellWrite(*t.buffer, 2, 1, " ", 0x4F, 1);
             // The whole text goes to 2, so pixels that the repaint leaves alone keep 2.
             wipe(2);
             // With the background flag off for this repaint, cells whose background is the
             // window's are not filled.
             t.background = 0;
             WinInvalidate(&t, nullptr);
             t.background = 1;
             // The margin (8,20), the 0x1A space (27,48) and a 0x1E blank (36,48) keep 2. The 0x1A
             // block draws its foreground 10, and the 0x4F space (35,35) is filled in 4.
             return pixels({{8, 20}, {27, 48}, {36, 48}, {19, 48}, {35, 35}});
         },
         "2 2 2 10 4 "},
        {"a differing run's fill covers the gap rows too",
         [&] {
             // A single block in 0x4F in cell (2,1).
             CellFill(*t.buffer, 0x1E, ' ', nullptr);
             CellWrite(*t.buffer, 2, 1, "\xDB", 0x4F, 1);
             // Cells become 16 high with a gap of 2 for this case and are set back afterwards.
             t.cell_height = 16;
             t.gap = 2;
             wipe(0);
             WinInvalidate(&t, nullptr);
             // Row 1 starts at 14 + 16; the glyph at 2 rows below it.
             const std::string s = pixels({{32, 30}, {32, 31}, {35, 32}});
             t.cell_height = 14;
             t.gap = 0;
             return s;
         },
         "4 4 15 "},
        {"a repaint of the margin draws no cells",
         [&] {
             // Full blocks everywhere, then 2 over the whole text.
             CellFill(*t.buffer, 0x1E, 0xDB, nullptr);
             wipe(2);
             // x 3..12 is left of the first column, which starts at x 16 because of the column
             // offset of 1.
             const Rect margin{3, 0, 12, 49};
             WinInvalidate(owner, &margin);
             // The margin repaints in background 1, and x 19, in cell 0, keeps the wipe's 2.
             return pixels({{5, 20}, {12, 20}, {19, 20}});
         },
         "1 1 2 "},
        {"a text without a buffer still paints its background",
         [&] {
             // All four docking bits, with no buffer.
             auto bare = text_of("Plain", kDockTop | kDockBottom | kDockLeft | kDockRight);
             bare->attribute = 0x30;
             Rect area{400, 0, 449, 49};
             // The area lies at x 400..449 and y 0..49 of the sheet, which is screen y 200..249.
             bare->Layout(&area);
             WinInvalidate(bare.get(), nullptr);
             // Both corners of the area show 0x30's background 3.
             return pixels({{400, 200}, {449, 249}});
         },
         "3 3 "},
        {"the text as a user sees it",
         [&] {
             // Text set up so a saved picture shows runs of three attributes.
             CellFill(*t.buffer, 0x1E, ' ', nullptr);
             CellWrite(*t.buffer, 0, 0, "HELLO", 0x1E, 5);
             CellWrite(*t.buffer, 2, 1, "ABC", 0x4F, 3);
             CellWrite(*t.buffer, 0, 2, "xy", 0x1A, 2);
             DisplayRedraw(0);
             // ScratchDir gives the folder where the picture is saved.
             const auto dir = testing::ScratchDir("text_window_shots");
             std::string error;
             // Saves the machine's screen as a PNG file. The answer is "1" when the write succeeds
             // with no error text.
             const bool written = Pc().write_snapshot((dir / "text.png").string(), &error);
             std::printf("text window picture in %s\n", dir.c_str());
             return std::to_string(written) + error;
         },
         "1"},
        // Loading.
        {"the window's values",
         [&] {
             // HotKey 0x13B is 315, and Mouse 3 is the text's shape.
             auto k = text_of("Keyed", 0);
             return std::to_string(k->hot_key) + " " + std::to_string(k->mouse_shape);
         },
         "315 3"},
        {"no hot key in the resources clears one set before",
         [&] {
             Text* k = new Text("Plain", 0, 0);
             // Set before loading; "Plain" gives no HotKey, and loading still sets it to 0.
             k->hot_key = 0x144;
             WinInsert(sheet, k);
             k->LoadResources();
             const int key = k->hot_key;
             WinRemove(sheet, k);
             delete k;
             return std::to_string(key);
         },
         "0"},
        {"a buffer only when DX and DY are both above 0",
         [&] {
             std::string s;
             // DX 0 and DX -1 give no buffer; DX 1 and DY 1 give a 1x1 buffer.
             for (const char* name : {"NoColumns", "Minus", "One"}) {
                 auto k = text_of(name, 0);
                 s += k->buffer ? std::to_string(k->buffer->width()) + "x" +
                                      std::to_string(k->buffer->height()) + " "
                                : "none ";
             }
             return s;
         },
         "none none 1x1 "},
        {"cells blank in the attribute",
         [&] {
             std::string s;
             // Blue's Anorm 0x1E is 30. Bare gives no Anorm, so its attribute is 0, and its cells
             // are blanks in 0.
             for (const char* name : {"Blue", "Bare"}) {
                 auto k = text_of(name, 0);
                 const std::uint8_t* c = k->buffer->cells();
                 const int n = k->buffer->width() * k->buffer->height();
                 bool all = true;
                 for (int i = 0; i < n; ++i)
                     all = all && c[2 * i] == ' ' && c[2 * i + 1] == k->attribute;
                 // "blank" only when every cell is a space in the text's attribute.
                 s += std::to_string(k->attribute) + (all ? " blank " : " not ");
             }
             return s;
         },
         "30 blank 0 blank "},
        {"font and cell sizes from Ysize, Xsize, Ydelta and Font",
         [&] {
             std::string s;
             // Each entry reads "font, cell height, gap, cell width". For example, Big with Ysize
             // 14 takes font 1 at 14 high. Xsize 4 and 0 come out as 8, while 9 and 16 stay.
             for (const char* name : {"Big", "Twelve", "Twenty", "Small", "Narrow", "Zero", "Nine",
                                      "Sixteen", "Over", "Even", "Plain"}) {
                 auto k = text_of(name, 0);
                 // The values as the text holds them after loading.
                 s += std::string(name) + ":" + std::to_string(k->font) + "," +
                      std::to_string(k->cell_height) + "," + std::to_string(k->gap) + "," +
                      std::to_string(k->cell_width) + " ";
             }
             return s;
         },
         "Big:1,14,0,8 Twelve:0,12,0,8 Twenty:1,16,2,8 Small:0,8,0,8 Narrow:0,8,0,8 "
         "Zero:0,8,0,8 Nine:0,8,0,9 Sixteen:0,8,0,16 Over:0,11,10,8 Even:0,15,14,8 "
         "Plain:0,8,0,8 "},
        {"loading again keeps the buffer and blanks it",
         [&] {
             // The first load makes Blue's 10x3 buffer.
             auto k = text_of("Blue", 0);
             const CellBuffer* first = k->buffer.get();
             CellWrite(*k->buffer, 0, 0, "x", 0x4F, 1);
             // Loading again keeps the same buffer and blanks it in 0x1E: cell 0 becomes ' ' and
             // 30.
             k->LoadResources();
             return std::to_string(k->buffer.get() == first) + " " + char(k->buffer->cells()[0]) +
                    std::to_string(k->buffer->cells()[1]);
         },
         "1  30"},
        // Layout.
        {"docked top, bottom, left and right",
         [&] {
             // A 10x2 text in a 200x100 area, one docking side per entry.
             std::string s;
             for (int place : {kDockTop, kDockBottom, kDockLeft, kDockRight})
                 s += laid(place, 10, 2, 8, {0, 0, 199, 99}) + "; ";
             return s;
         },
         "0,0,199,15 0,16,199,99 0 0 7; 0,84,199,99 0,0,199,83 0 0 7; "
         "0,0,79,99 80,0,199,99 0 42 0; 120,0,199,99 0,0,119,99 0 42 0; "},
        {"a text after one that fills all gets nothing",
         [&] {
             // The first text takes the whole area, so the second gets an empty rect.
             auto first = text_of("Plain", kDockAll);
             auto second = text_of("Plain", kDockTop);
             first->buffer = std::make_unique<CellBuffer>(10, 2);
             second->buffer = std::make_unique<CellBuffer>(10, 2);
             Rect area{0, 0, 199, 99};
             first->Layout(&area);
             // The second layout gets the emptied area.
             second->Layout(&area);
             return Show(first->rect) + " " + std::to_string(second->rect.empty());
         },
         "0,0,199,99 1"},
        {"placed by Region, the area left as it was",
         [&] {
             // The Region "10 20 60 50" gives the rect 10..59 by 20..49, and the area given to
             // Layout is left as it was.
             auto k = text_of("Where", 0);
             k->buffer = std::make_unique<CellBuffer>(2, 1);
             Rect area{0, 0, 199, 99};
             // The area is not used for a text placed by Region.
             k->Layout(&area);
             return Show(k->rect) + " " + Show(area);
         },
         "10,20,59,49 0,0,199,99"},
        {"rows: top, bottom or centred, never above the window",
         [&] {
             std::string s;
             // Three rows of 14 in 50 pixels: at the top 0, at the bottom 50-42 = 8, centred 4.
             for (std::uint8_t place :
                  {std::uint8_t(kDockAll | kCellsTop), std::uint8_t(kDockAll | kCellsBottom),
                   std::uint8_t(kDockAll)})
                 s += laid(place, 10, 3, 14, {0, 0, 199, 49}) + "; ";
             // Rows of 15 make 45, so centring gives (50-45)/2 = 2.
             s += laid(kDockAll, 10, 3, 15, {0, 0, 199, 49}) + "; ";
             // In a 30-pixel area, 42 pixels of rows do not fit and the origin stays 0 for each
             // placement.
             for (std::uint8_t place :
                  {std::uint8_t(kDockAll | kCellsTop), std::uint8_t(kDockAll | kCellsBottom),
                   std::uint8_t(kDockAll)})
                 s += laid(place, 10, 3, 14, {0, 0, 199, 29}) + "; ";
             return s;
         },
         "0,0,199,49 0,0,-1,0 0 0 7; 0,0,199,49 0,0,-1,0 0 8 7; 0,0,199,49 0,0,-1,0 0 4 7; "
         "0,0,199,49 0,0,-1,0 0 2 7; 0,0,199,29 0,0,-1,0 0 0 7; 0,0,199,29 0,0,-1,0 0 0 7; "
         "0,0,199,29 0,0,-1,0 0 0 7; "},
        {"columns: left, right or centred, never below 0",
         [&] {
             std::string s;
             // Ten columns of 8 at the left, right or centre, in three areas.
             for (std::uint8_t place :
                  {std::uint8_t(kDockAll | kCellsLeft), std::uint8_t(kDockAll | kCellsRight),
                   std::uint8_t(kDockAll)}) {
                 // Width 200 holds 25 columns: 0 at the left, 15 at the right and 7 centred, with
                 // rows centred at (50-8)/2 = 21.
                 s += laid(place, 10, 1, 8, {0, 0, 199, 49}) + "; ";
                 // From x 3, origin_x is 5 and 11 columns fit: 1 at the right and (11-10)/2 = 0
                 // centred.
                 s += laid(place, 10, 1, 8, {3, 0, 102, 49}) + "; ";
                 // 60 pixels hold 7 columns, fewer than 10, so the offset is 0 for each placement.
                 s += laid(place, 10, 1, 8, {0, 0, 59, 49}) + "; ";
             }
             return s;
         },
         "0,0,199,49 0,0,-1,0 0 21 0; 3,0,102,49 3,0,2,0 5 21 0; 0,0,59,49 0,0,-1,0 0 21 0; "
         "0,0,199,49 0,0,-1,0 0 21 15; 3,0,102,49 3,0,2,0 5 21 1; 0,0,59,49 0,0,-1,0 0 21 0; "
         "0,0,199,49 0,0,-1,0 0 21 7; 3,0,102,49 3,0,2,0 5 21 0; 0,0,59,49 0,0,-1,0 0 21 0; "},
        {"the first column on the screen's grid",
         [&] {
             // An area at x 16 is already on the grid, origin 0, and an area at x 0 likewise. Each
             // holds 12 columns, so centring gives 1.
             std::string s;
             for (Rect area : {Rect{16, 0, 115, 49}, Rect{0, 0, 99, 49}})
                 s += laid(kDockAll, 10, 1, 8, area) + "; ";
             // A cell width of 9 puts the grid at multiples of 9.
             auto nine = text_of("Plain", kDockAll);
             nine->cell_width = 9;
             nine->buffer = std::make_unique<CellBuffer>(2, 1);
             // From x 10 the next multiple of 9 is 18, so origin_x is 8.
             Rect area{10, 0, 109, 49};
             nine->Layout(&area);
             s += std::to_string(nine->origin_x);
             // The frame's screen x of 100 is added to the area's x before the grid is applied.
             auto* far = new Frame({100, 150, 299, 199});
             far->inner = {0, 0, 199, 49};
             WinOpen(far, Display());
             auto* inside = new Text("Plain", 0, kDockAll);
             WinInsert(far, inside);
             inside->buffer = std::make_unique<CellBuffer>(2, 1);
             // Local x 3 is screen x 103, and the next multiple of 8 is 104, so origin_x is 1.
             Rect there{3, 0, 199, 49};
             inside->Layout(&there);
             s += " " + std::to_string(inside->origin_x);
             // Destroys the frame with its text inside.
             WindowDestroy(far);
             return s;
         },
         "16,0,115,49 16,0,15,0 0 21 1; 0,0,99,49 0,0,-1,0 0 21 1; 8 1"},
        {"a docked text as high as its buffer has no spare rows",
         [&] {
             // Two rows of 14 make the text 28 high: 0..27, with the area left starting at 28.
             return laid(kDockTop, 10, 2, 14, {0, 0, 199, 99});
         },
         "0,0,199,27 0,28,199,99 0 0 7"},
        {"a docked text without a buffer takes nothing",
         [&] {
             // No buffer means a rect 0 high (y2 = -1), the area left as it was, and an offset of
             // 25/2 = 12 for zero columns.
             return laid(kDockTop, 0, 0, 8, {0, 0, 199, 99});
         },
         "0,0,199,-1 0,0,199,99 0 0 12"},
        {"several docking bits at once never grow the area",
         [&] {
             std::string s;
             // Combinations of docking bits. Each must leave an area that lies within the one
             // given.
             for (int place : {0x03, 0x05, 0x0C}) {
                 auto k = text_of("Plain", place);
                 k->buffer = std::make_unique<CellBuffer>(10, 2);
                 Rect area{0, 0, 199, 99};
                 k->Layout(&area);
                 // The area after Layout intersected with the original equals the area after
                 // Layout, so it never grows.
                 s += std::to_string(RectIntersect(area, Rect{0, 0, 199, 99}) == area);
             }
             return s;
         },
         "111"},
        {"left and top win over right and bottom",
         [&] {
             // The high bits of kDockAll | 0xF0 set every cell position at once. Left and top take
             // precedence, so both the row origin and the column offset are 0.
             return laid(std::uint8_t(kDockAll | 0xF0), 10, 3, 8, {0, 0, 199, 49});
         },
         "0,0,199,49 0,0,-1,0 0 0 0"},
        // The background window and the icon window.
        {"background values and the fill it reads",
         [&] {
             // A stack BackGrnd, loaded while it is in the sheet.
             BackGrnd back;
             WinInsert(sheet, &back);
             back.LoadResources();
             const std::string s = std::to_string(back.fill) + " " + std::to_string(back.hot_key) +
                                   " " + std::to_string(back.mouse_shape);
             WinRemove(sheet, &back);
             return s;
         },
         "3 315 2"},
        {"background painted over its area only",
         [&] {
             // A frame at screen (300,10), 100 by 100, holding the background.
             auto* under = new Frame({300, 10, 399, 109});
             under->inner = {0, 0, 99, 99};
             auto* back = new BackGrnd;
             WinInsert(under, back);
             WinOpen(under, Display());
             // The fill is set by hand to 1 before the repaint.
             back->fill = 1;
             // Guards just outside the frame's right and top edges.
             drv.DrvPutPixel(400, 50, 9);
             drv.DrvPutPixel(350, 9, 9);
             WinInvalidate(back, nullptr);
             const std::string s = pixels({{300, 10}, {399, 109}, {400, 50}, {350, 9}});
             WindowDestroy(under);
             return s;
         },
         "1 1 9 9 "},
        {"an icon window reads its image",
         [&] {
             // A stack picture of "Ic", loaded and then removed.
             Picture ic("Ic", {0, 0, 9, 9}, false);
             WinInsert(sheet, &ic);
             ic.LoadResources();
             WinRemove(sheet, &ic);
             return std::to_string(ic.image.width) + " " + std::to_string(ic.image.rows) + " " +
                    std::to_string(ic.image.hot_x) + " " + std::to_string(ic.image.hot_y) + " " +
                    std::to_string(ic.image.colours.count);
         },
         "2 2 1 1 4"},
    };
    // Each case is traced by its name.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.run(), c.expected);
    }
    // Frees the fonts loaded at the start.
    FontLibraryFree();
}

} // namespace
} // namespace mostrel

namespace mostrel {
namespace {

// A control of 200 by 100 at (100, 50) of the screen in a frame two pixels
// thick, corner zones of 10, the band in colour 14: what its border draws and
// how keys and the mouse move and size the control, case by case.
TEST_F(BorderTest, FramedControlMovesAndSizesCases) {
    // A border with 10 cursor shapes defined, corner zones of 10, the band colour Amove 14 and the
    // hot key 0x122. A border in a control named Few is given only three shapes, and "Band" is a
    // text one row high.
    StartMachine("flag VGA 1\n"
                 "Devices.Mouse Cursors ms \"A\" \"B\" \"C\" \"D\" \"E\" \"F\" \"G\" \"H\" \"I\" "
                 "\"J\"\n"
                 "*.Border Pixels ms \"11111\" \"11111\" \"11*11\" \"11111\" \"11111\"\n"
                 "*.Border Attrs mc 0x0F 0x2C\n"
                 "*.Border Xdelta i 10\n*.Border Ydelta i 10\n*.Border Amove c 14\n"
                 "*.Few.Border Mouse mc 5 6 7\n"
                 "*.Border HotKey i 0x122\n*.Border Mouse mc 5 6 7 8\n"
                 "*.Band DX i 10\n*.Band DY i 1\n*.Band Ysize i 14\n");
    // Fonts for the "Band" text.
    ASSERT_EQ(FontLibraryLoad(FENOLUX_FONTS_TBL), 1);
    ASSERT_EQ(DisplayInit(), 1);
    EventsInit(1, 1);
    GraphicsDriver& drv = *Screen().driver;
    // The control's home place, 200 by 100 at (100,50).
    const Rect home{100, 50, 299, 149};
    framed = new Box(home, 0);
    border = new Border;
    WinInsert(framed, border);
    WinOpen(framed, Display());
    // Places the control anew with its flags, updates the border and redraws.
    auto reset = [&](std::uint16_t control_flags, Rect place) {
        framed->control_flags = control_flags;
        WinSetRegion(framed, place, false);
        border->Update();
        // Redraws so that pixel reads match the new place.
        DisplayRedraw(0);
    };
    // Keys played into keyboard mode (read back to front past the queue's
    // size), then where the control went.
    auto keys = [&](std::vector<std::uint16_t> played, Rect place = {100, 50, 299, 149},
                    std::uint16_t control_flags = 0) {
        // The keys are pushed in reverse, so they are read in the order given, even past the
        // queue's size.
        reset(control_flags, place);
        for (auto k = played.rbegin(); k != played.rend(); ++k)
            KeyPushBack(*k);
        // Counts beeps before the mode, so that only new ones are reported.
        const int beeps = Beeps();
        Event hot = Key(0x122);
        border->HandleEvent(hot);
        return Show(framed->rect) + (hot.consumed ? "" : " untaken") +
               (Beeps() > beeps ? " beep" : "");
    };
    // times copies of one key, then Enter to end the mode.
    auto repeated = [](std::uint16_t key, int times) {
        std::vector<std::uint16_t> v(std::size_t(times), key);
        v.push_back(13);
        return v;
    };
    // A press, then moves and a release at the same points.
    auto drag = [&](Point press, std::initializer_list<Point> moves, Point release) {
        // Each drag starts from the home place.
        reset(0, home);
        for (Point m : moves)
            EventPut(testing::Mouse(kEvMouseMove, m.x, m.y));
        EventPut(testing::Mouse(kEvMouseUp, release.x, release.y));
        const int beeps = Beeps();
        // The press comes after the queued moves and release, which the border's drag loop reads.
        Event down = testing::Mouse(kEvMouseDown, press.x, press.y);
        border->HandleEvent(down);
        return Show(framed->rect) + (down.consumed ? "" : " untaken") +
               (Beeps() > beeps ? " beep" : "");
    };
    // The shape chosen for a shape request at each point, "-" when not taken.
    auto shapes = [&](Border& b, std::initializer_list<Point> at) {
        // One result per point, each followed by a space.
        std::string s;
        for (Point p : at) {
            // Shape 9 is set first, so any shape read afterwards was set by this request.
            MouseShape(9);
            Event e = testing::Mouse(kEvMouseShape, p.x, p.y);
            b.HandleEvent(e);
            // "-" when the border leaves the request alone.
            s += (e.consumed ? std::to_string(MouseSelectedShape()) : std::string("-")) + " ";
        }
        return s;
    };
    auto pixels = [&](std::initializer_list<Point> at) {
        std::string s;
        for (Point p : at)
            s += std::to_string(drv.DrvGetPixel(p.x, p.y)) + " ";
        return s;
    };
    struct Case {
        const char* what;
        std::function<std::string()> run;
        std::string expected;
    };
    const Case cases[] = {
        {"corner zones, band colour and shapes from the resources",
         [&] {
             // Xdelta, Ydelta, Amove and the four Mouse shapes as the border read them.
             return std::to_string(border->corner_x) + " " + std::to_string(border->corner_y) +
                    " " + std::to_string(border->band_colour) + " " +
                    std::to_string(border->shapes[0]) + std::to_string(border->shapes[1]) +
                    std::to_string(border->shapes[2]) + std::to_string(border->shapes[3]);
         },
         "10 10 14 5678"},
        {"later siblings lie inside the frame",
         [&] {
             // A second control at (100,200), 200 by 100, with a border and then a text.
             auto* other = new Box({100, 200, 299, 299}, 0);
             auto* frame = new Border;
             auto* text = new Text("Band", 0, kDockTop);
             WinInsert(other, frame);
             WinInsert(other, text);
             WinOpen(other, Display());
             // The border covers the control, the client is 2 in on each side, and the text docks
             // at the top of the client, 14 high.
             const std::string s =
                 Show(frame->rect) + " " + Show(other->client) + " " + Show(text->rect);
             // Destroys the control with its children, then redraws so no trace is left for later
             // cases.
             WindowDestroy(other);
             DisplayRedraw(0);
             return s;
         },
         "0,0,199,99 2,2,197,97 2,2,197,15"},
        {"thickness from an off-centre hot point, and none below 0",
         [&] {
             // A lone control whose border gets a hand-made image.
             Control alone("Alone", kWinTabStop, 0, nullptr);
             Border b;
             WinInsert(&alone, &b);
             // Width 6 and rows 4 with hot point (1,0) give left 1, top 0, right 4 and bottom 3.
             b.image.width = 6;
             b.image.rows = 4;
             b.image.hot_x = 1;
             b.image.hot_y = 0;
             Rect area{0, 0, 199, 99};
             // Layout shrinks the control's client by that thickness, to 1..195 by 0..96.
             b.Layout(&area);
             std::string s = Show(b.Thickness()) + " " + Show(alone.client);
             // With the hot point at (4,4) in a 4x4 image, right and bottom would be -1, and both
             // are kept at 0.
             b.image.width = b.image.rows = b.image.hot_x = b.image.hot_y = 4;
             s += " " + Show(b.Thickness());
             WinRemove(&alone, &b);
             return s;
         },
         "1,0,4,3 1,0,195,96 4,4,0,0"},
        {"activation leaves the border alone",
         [&] {
             // Activating and deactivating the border must leave its flags unchanged.
             const std::uint16_t before = border->flags;
             border->Activate();
             const bool same = border->flags == before;
             border->Deactivate();
             return std::to_string(same && border->flags == before);
         },
         "1"},
        {"resize marks across the frame at the corner zones, in the first colour",
         [&] {
             // Marks are two deep at 10 and 11 in from each corner: rows 60/61 and 138/139, and
             // columns 110/111 and 288/289. They are in Attrs' first colour 15, and the frame is
             // in 12.
             reset(0, home);
             // Left and right frame: rows 60, 61 and 138, 139; the frame around.
             std::string s = pixels({{100, 59},
                                     {100, 60},
                                     {101, 61},
                                     {100, 62},
                                     {299, 60},
                                     {298, 61},
                                     {100, 137},
                                     {101, 138},
                                     {100, 139},
                                     {299, 139},
                                     {100, 140}});
             // Top and bottom frame: columns 110, 111 and 288, 289.
             s += "| " + pixels({{109, 50},
                                 {110, 50},
                                 {111, 51},
                                 {112, 50},
                                 {110, 149},
                                 {287, 50},
                                 {288, 51},
                                 {289, 50},
                                 {289, 148},
                                 {290, 50}});
             return s;
         },
         "12 15 15 12 15 15 12 15 15 15 12 | 12 15 15 12 15 12 15 15 15 12 "},
        {"the border as a user sees it",
         [&] {
             // Saves the bordered control at its home place as a PNG file.
             reset(0, home);
             const auto dir = testing::ScratchDir("border_shots");
             std::string error;
             const bool written = Pc().write_snapshot((dir / "border.png").string(), &error);
             std::printf("border picture in %s\n", dir.c_str());
             return std::to_string(written) + error;
         },
         "1"},
        {"the border as a user sees it",
         [&] {
             reset(0, home);
             const auto dir = testing::ScratchDir("border_shots");
             std::string error;
             const bool written = Pc().write_snapshot((dir / "border.png").string(), &error);
             std::printf("border picture in %s\n", dir.c_str());
             return std::to_string(written) + error;
         },
         "1"},
        {"each key of the table, then Enter",
         [&] {
             std::string s;
             // With a 200x100 control, every step of 8 keeps the band above 16, so no key beeps.
             for (std::uint16_t k : {0x14B, 0x14D, 0x148, 0x150, 0x34B, 0x34D, 0x348, 0x350})
                 s += keys({k, 13}) + "; ";
             return s;
         },
         "92,50,291,149; 108,50,307,149; 100,42,299,141; 100,58,299,157; "
         "100,50,291,149; 100,50,307,149; 100,50,299,141; 100,50,299,157; "},
        {"two steps right",
         [&] {
             // Two steps of 8 make 16 to the right.
             return keys({0x14D, 0x14D, 13});
         },
         "116,50,315,149"},
        {"Escape leaves the control and no band on the screen",
         [&] {
             // Records the band's pixels before the mode starts.
             reset(0, home);
             const std::string before = pixels({{307, 100}, {200, 149}, {108, 60}});
             // One step right, then Escape: the control stays and the screen returns to its
             // earlier pixels.
             keys({0x14D, 27});
             return Show(framed->rect) + " " +
                    (pixels({{307, 100}, {200, 149}, {108, 60}}) == before ? "clean" : "trace");
         },
         "100,50,299,149 clean"},
        {"a state change repaints the whole screen",
         [&] {
             // A patch elsewhere on the screen shows whether the whole screen was repainted.
             auto* elsewhere = new Filled({400, 300, 499, 349}, 4);
             WinOpen(elsewhere, Display());
             reset(0, home);
             // A stray pixel in the patch that only a full repaint would cover.
             drv.DrvPutPixel(450, 320, 9);
             EventPut(Key(0x14D));
             // The state change during the move ends it.
             EventPut(testing::Typed(kEvStateBack));
             Event hot = Key(0x122);
             border->HandleEvent(hot);
             // The control is unmoved, and the stray pixel shows the patch's 4 again.
             const std::string s =
                 Show(framed->rect) + " " + std::to_string(drv.DrvGetPixel(450, 320));
             WindowDestroy(elsewhere);
             return s;
         },
         "100,50,299,149 4"},
        {"a band 20 high raised by 8 stops at 16 with a beep",
         [&] {
             // A 20-high band raised 8 would be 12, so it stops at 16 with a beep.
             return keys({0x348, 13}, {100, 50, 299, 69});
         },
         "100,50,299,65 beep"},
        {"two pixels still inside the bounds: no beep",
         [&] {
             // From x 438, 25 steps of 8 (200 pixels) reach 638, leaving columns 638 and 639 on
             // the 640-wide screen.
             return keys(repeated(0x14D, 25), {438, 50, 637, 149});
         },
         "638,50,837,149"},
        {"ten pixels inside: no beep",
         [&] {
             // 24 steps reach 630, leaving 10 columns on the screen.
             return keys(repeated(0x14D, 24), {438, 50, 637, 149});
         },
         "630,50,829,149"},
        {"nothing inside: back at the corner at the control's own size",
         [&] {
             // 26 steps reach 646, past the screen. The control goes back to (0,0) at its own
             // size, with a beep.
             return keys(repeated(0x14D, 26), {438, 50, 637, 149});
         },
         "0,0,199,99 beep"},
        {"nothing inside above the top: back at the corner",
         [&] {
             // From y 10, 14 Ups of 8 (112 pixels) put the bottom at 109-112 = -3, above the
             // screen.
             return keys(repeated(0x148, 14), {100, 10, 299, 109});
         },
         "0,0,199,99 beep"},
        {"other keys and presses change nothing",
         [&] {
             // The mode starts at the home place.
             reset(0, home);
             // A letter and a press are read and ignored before Enter ends the mode.
             EventPut(Key('a'));
             EventPut(testing::Mouse(kEvMouseDown, 200, 100));
             EventPut(Key(13));
             const int beeps = Beeps();
             Event hot = Key(0x122);
             border->HandleEvent(hot);
             return Show(framed->rect) + (Beeps() > beeps ? " beep" : "");
         },
         "100,50,299,149"},
        {"a control that only resizes takes the resize keys",
         [&] {
             // kCtlNoMove still allows the resize keys: Shift-Right widens by 8.
             return keys({0x34D, 13}, home, kCtlNoMove);
         },
         "100,50,307,149"},
        {"the band is placed in the parent's coordinates",
         [&] {
             // An outer frame at (50,40) with the bordered control at (10,10) of its inner.
             auto* outer = new Frame({50, 40, 449, 299});
             outer->inner = {0, 0, 399, 259};
             // A 200x100 control placed in the outer frame's coordinates.
             auto* inner = new Box({10, 10, 209, 109}, 0);
             auto* frame = new Border;
             WinInsert(inner, frame);
             WinInsert(outer, inner);
             WinOpen(outer, Display());
             // One step right, then Enter.
             EventPut(Key(0x14D));
             EventPut(Key(13));
             Event hot = Key(0x122);
             frame->HandleEvent(hot);
             // The rect is in the parent's coordinates: 10+8 = 18.
             const std::string s = Show(inner->rect);
             WindowDestroy(outer);
             return s;
         },
         "18,10,217,109"},
        {"shapes: edges 0, top and bottom 1, the falling diagonal 2, the rising 3",
         [&] {
             reset(0, home);
             // With corner zones of 10, the middle of the left and right edges gives shape 5 and
             // the middle of the top and bottom gives 6. Top-left and bottom-right give 7, the
             // other two corners give 8, and the centre is left alone.
             return shapes(*border, {{100, 100},
                                     {299, 100},
                                     {200, 50},
                                     {200, 149},
                                     {101, 51},
                                     {298, 148},
                                     {298, 51},
                                     {101, 148},
                                     {200, 100}});
         },
         "5 5 6 6 7 7 8 8 - "},
        {"the corner zone ends Xdelta pixels in",
         [&] {
             // The edge zone is 10 pixels deep: x 109 and 290 are in it, and 110 and 289 are not.
             return shapes(*border, {{109, 100}, {110, 100}, {290, 100}, {289, 100}});
         },
         "5 - 5 - "},
        {"fewer than four shapes: shape 0",
         [&] {
             // A control named "Few", whose border reads the three-shape Mouse list.
             class Few : public Control {
             public:
                 Few() : Control("Few", kWinTabStop, 0, nullptr) { rect = {400, 50, 599, 149}; }
             };
             auto* few = new Few;
             auto* frame = new Border;
             WinInsert(few, frame);
             WinOpen(few, Display());
             // With fewer than four shapes, the corner point gives shape 0.
             const std::string s = shapes(*frame, {{598, 51}});
             WindowDestroy(few);
             DisplayRedraw(0);
             return s;
         },
         "0 "},
        {"the left edge follows the mouse from where it was pressed",
         [&] {
             // The press at 101 and the move to 81 shift the left edge by -20, to 80.
             return drag({101, 100}, {{81, 100}}, {81, 100});
         },
         "80,50,299,149"},
        {"a corner moves both its edges",
         [&] {
             // A corner press moves both its edges by the release's travel of (-10,-10).
             return drag({101, 51}, {}, {91, 41});
         },
         "90,40,299,149"},
        {"the bottom edge alone",
         [&] {
             // Only the bottom edge follows the release: 149+20 = 169.
             return drag({200, 149}, {}, {250, 169});
         },
         "100,50,299,169"},
        {"two pixels wide is taken, one is not",
         [&] {
             // The left edge at 298 leaves 2 columns and is taken. The release at 299 would leave
             // 1, so the last place is kept, with a beep.
             return drag({100, 100}, {{298, 100}}, {299, 100});
         },
         "298,50,299,149 beep"},
        {"a band off the screen goes back with a beep",
         [&] {
             // The release at x -20 would put the left edge at -20. The band goes back with a beep
             // and the control keeps its place.
             return drag({100, 100}, {}, {-20, 100});
         },
         "100,50,299,149 beep"},
    };
    // Each case is traced by its name.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.run(), c.expected);
    }
    // Frees the fonts loaded at the start.
    FontLibraryFree();
}

} // namespace
} // namespace mostrel
