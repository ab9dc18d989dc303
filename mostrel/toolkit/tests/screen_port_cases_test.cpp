// The screen port's operations one case a row, each on a cleared screen with
// the clip (100, 100, 199, 199): what lands on the screen and what the port
// keeps.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>

#include "screen_fixture.h"

namespace mostrel {
namespace {

// Helpers shared by the cases. Pixels are read back through the fixture's plane reader.
// Backgrounds are painted through the driver rather than through a port, so no port's clip, group
// or exclusive-or setting touches them.
class ScreenPortCasesTest : public testing::ScreenMachineTest {
protected:
    // Pixels of that colour (any colour for -1) in the rectangle.
    int count(int x1, int y1, int x2, int y2, int colour = -1) {
        // Both bounds are inclusive. With colour -1 a pixel counts when it is non-zero; otherwise
        // it must match exactly. For example, count(100, 100, 120, 120) covers 21 by 21 = 441
        // pixels.
        int n = 0;
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x)
                n += colour < 0 ? pixel(x, y) != 0 : pixel(x, y) == colour;
        return n;
    }
    // The whole 640 by 480 display. Rows compare this with a local count to show that nothing
    // landed outside the area they check.
    int all() { return count(0, 0, 639, 479); }
    // Draws straight through the driver, not through a ScreenPort. The rectangle therefore ignores
    // the port's clip and nesting, which lets a case lay a known background before the port writes
    // over it.
    void paint(int x1, int y1, int x2, int y2, int colour) {
        driver->DrvPenColour(colour);
        driver->DrvRect(x1, y1, x2, y2, true);
    }
};

using testing::Str;

// Each entry runs against a fresh port set up by the loop at the end. The lambdas capture port by
// reference, so every run sees the port the loop has just installed, not the one that existed when
// the table was built.
TEST_F(ScreenPortCasesTest, Rows) {
    using std::to_string;
    // Owns the current case's port. Replacing it for each case destroys the previous one, so port
    // is only a view of whatever held owns.
    std::unique_ptr<ScreenPort> held;
    ScreenPort* port = nullptr;
    // Opens its own polygon, so a caller's extra PolyBegin nests one level deeper. The loop's
    // first LineTo goes to the first corner itself, a zero-length step, and the last LineTo closes
    // back to it.
    auto polygon = [&](std::initializer_list<Point> corners) {
        port->PolyBegin();
        port->MoveTo(*corners.begin());
        for (Point p : corners)
            port->LineTo(p);
        port->LineTo(*corners.begin());
    };
    // Two vertical edges over the clip's rows 100 to 199, the left one under region side 0 and the
    // right one under side 1. A region end then fills the columns strictly between them; for
    // example, walls(120, 160) fills columns 121 to 159, which is 39 columns.
    auto walls = [&](int left, int right) {
        port->RegionBegin(0);
        port->MoveTo({std::int16_t(left), 100});
        port->LineTo({std::int16_t(left), 199});
        port->RegionBegin(1);
        port->MoveTo({std::int16_t(right), 100});
        port->LineTo({std::int16_t(right), 199});
    };
    // One row: a label printed on failure, a run that acts on the current port and renders what it
    // reads back as text, and the text expected.
    const struct {
        const char* what;
        std::function<std::string()> run;
        std::string expected;
    } cases[] = {
        {"a new port: every field zero but the last line end, which is none",
         [&] {
             ScreenPort fresh;
             // A port built directly, with no PortClip or SetLineStyle. A last_end of 10000,10000
             // is the same value the outermost Begin restores, marking that no line end is
             // remembered.
             return Str(fresh.clip) + " " + Str(fresh.clip_empty) + " " + Str(fresh.colour) + " " +
                    Str(fresh.style) + " " + Str(fresh.xor_colour) + " " + Str(fresh.xor_mode) +
                    " " + Str(fresh.fill) + " " + Str(fresh.phase) + " " + Str(fresh.nesting) +
                    " " + Str(fresh.current) + " " + Str(fresh.last_end);
         },
         "0,0,0,0 0 0 0 0 0 0 0 0 0,0 10000,10000"},
        {"a clip past the display's corner is cut to it",
         [&] {
             // Only the right and bottom sides are cut, to the display's 639,479 set by the loop.
             // The left and top stay as given.
             PortClip(*port, {600, 300, 700, 500});
             return Str(port->clip) + " " + Str(port->clip_empty);
         },
         "600,300,639,479 0"},
        {"a one-pixel clip is not empty: FillClip paints that pixel",
         [&] {
             // A clip of one pixel has x1 == x2 and y1 == y2 and must still count as non-empty.
             // FillClip then paints exactly that one pixel, so all() is 1.
             PortClip(*port, {5, 5, 5, 5});
             port->FillClip(4);
             return Str(port->clip_empty) + " " + Str(pixel(5, 5)) + " " + Str(all());
         },
         "0 4 1"},
        {"Begin writes in the port's colour",
         [&] {
             // The group takes its colour from the port when Begin runs. The 11 pixels from x=110
             // to x=120 must all be 5.
             port->SetColour(5);
             port->Begin();
             port->MoveTo({110, 110});
             port->LineTo({120, 110});
             port->End();
             return Str(count(110, 110, 120, 110, 5));
         },
         "11"},
        {"in exclusive-or the pen is colour XOR exclusive-or colour; twice undoes",
         [&] {
             // Worked example: the background is 1 and the pen is 5 XOR 3 = 6. The first pass
             // gives 1 XOR 6 = 7, and the second gives 7 XOR 6 = 1, the background again.
             paint(100, 100, 199, 199, 1);
             port->SetColour(5);
             port->xor_colour = 3;
             port->xor_mode = 1;
             std::string out;
             for (int i = 0; i < 2; ++i) {
                 port->Begin();
                 port->MoveTo({110, 110});
                 port->LineTo({120, 110});
                 port->End();
                 out += Str(pixel(115, 110)) + " ";
             }
             return out;
         },
         "7 1 "},
        {"Begin and End nest",
         [&] {
             port->Begin();
             port->Begin();
             port->End();
             // After two Begins and one End, the count must be 1; the last End brings it to 0.
             const int inner = port->nesting;
             port->End();
             return Str(inner) + " " + Str(port->nesting);
         },
         "1 0"},
        {"while drawing is suspended Begin and End do nothing",
         [&] {
             // suspended lives in the shared screen state, not in the port. It is cleared before
             // the case returns, and the loop also resets ScreenShared, so later rows draw
             // normally.
             Screen().suspended = 1;
             port->Begin();
             const int after_begin = port->nesting;
             port->End();
             Screen().suspended = 0;
             return Str(after_begin) + " " + Str(port->nesting);
         },
         "0 0"},
        {"an End too many leaves the count at 0 and later groups work",
         [&] {
             // An End with no Begin before it, at nesting 0. The count must not go below 0, and
             // the Begin that follows must still raise it to 1.
             port->End();
             const int after = port->nesting;
             port->Begin();
             const int begun = port->nesting;
             port->End();
             return Str(after) + " " + Str(begun) + " " + Str(port->nesting);
         },
         "0 1 0"},
        {"the outermost Begin forgets the last line end",
         [&] {
             // Any value other than the no-end marker. Only the outermost Begin has to set it
             // back.
             port->last_end = {120, 120};
             port->Begin();
             const Point end = port->last_end;
             port->End();
             return Str(end);
         },
         "10000,10000"},
        {"a line style is kept as the table's word",
         [&] {
             // Style numbers index a table of 16-bit words. Style 3 gives 0x8888: one lit pixel,
             // then three gaps, repeated.
             port->SetLineStyle(3);
             return Str(port->style);
         },
         Str(0x8888)},
        {"FillRect fills its part within the clip",
         [&] {
             // The rectangle from 90 to 120 is cut to 100 to 120 by the clip, giving 21 by 21 =
             // 441 pixels. all() being equal shows nothing was drawn in the part outside the clip.
             port->FillRect({90, 90, 120, 120}, 4);
             return Str(count(100, 100, 120, 120, 4)) + " " + Str(all());
         },
         "441 441"},
        {"after a pattern the solid fills are solid again",
         [&] {
             // A one-entry pattern list: even bytes are colour 9 and odd bytes are 0. Fill number
             // 16 selects that first pattern.
             std::array<std::uint8_t, 64> stripes{};
             for (std::size_t i = 0; i < 64; i += 2)
                 stripes[i] = 9;
             Screen().fills = {stripes};
             // The pattern fill runs first. The solid fill 3 after it must cover all 10 by 10 =
             // 100 pixels, so no part of the pattern may carry over into it.
             port->FillRect({100, 100, 109, 109}, 16);
             port->FillRect({120, 100, 129, 109}, 3);
             return Str(count(120, 100, 129, 109, 3));
         },
         "100"},
        {"HLine takes its ends in either order",
         [&] {
             // The arguments are the two x ends, the row, the colour and the style. Here the ends
             // are given right to left, from 180 to 120, and all 61 pixels must still appear.
             port->HLine(180, 120, 150, 6, 0);
             return Str(count(120, 150, 180, 150, 6)) + " " + Str(all());
         },
         "61 61"},
        {"HLine on a row outside the clip draws nothing",
         [&] {
             // Rows 99 and 200 lie one row above and one row below the clip.
             port->HLine(120, 180, 99, 6, 0);
             port->HLine(120, 180, 200, 6, 0);
             return Str(all());
         },
         "0"},
        {"HLine beside the clip's columns draws nothing",
         [&] {
             port->HLine(10, 90, 150, 6, 0);
             return Str(all());
         },
         "0"},
        {"a one-pixel HLine puts the pixel whatever the style",
         [&] {
             // Style 3 is 0x8888. A span of a single pixel must still be drawn whatever its style
             // word holds.
             port->HLine(150, 150, 150, 6, 3);
             return Str(pixel(150, 150)) + " " + Str(all());
         },
         "6 1"},
        {"a dashed HLine draws its dashes",
         [&] {
             // Style 1 is 0xF0F0, read from its top bit starting at the line's first pixel: four
             // lit, four gaps, four lit, four gaps over x = 100 to 115.
             port->HLine(100, 115, 150, 6, 1);
             return row(150, 100, 115);
         },
         "####....####...."},
        {"VLine takes its ends in either order",
         [&] {
             // The arguments are the column, the two y ends and the colour and style. The ends are
             // given bottom to top, from 180 up to 120.
             port->VLine(150, 180, 120, 6, 0);
             return Str(count(150, 120, 150, 180, 6)) + " " + Str(all());
         },
         "61 61"},
        {"VLine on a column outside the clip draws nothing",
         [&] {
             port->VLine(250, 120, 180, 6, 0);
             return Str(all());
         },
         "0"},
        {"FrameRect outlines all four edges and nothing inside",
         [&] {
             // An outline 11 wide and 6 high has 2×11 + 2×4 = 30 pixels. Pixel (115, 112) lies
             // inside the outline and must stay 0.
             port->FrameRect({110, 110, 120, 115}, 3, 0, false);
             return Str(count(110, 110, 120, 115, 3)) + " " + Str(pixel(115, 112)) + " " +
                    Str(all());
         },
         "30 0 30"},
        {"a one-column exclusive-or frame loses its two end pixels",
         [&] {
             // The single column from 110 to 130 is 21 pixels. In exclusive-or mode, 19 remain,
             // with the top and bottom pixels back at 0.
             port->FrameRect({110, 110, 110, 130}, 3, 0, true);
             return Str(pixel(110, 110)) + " " + Str(pixel(110, 130)) + " " + Str(all());
         },
         "0 0 19"},
        {"an empty rectangle frames nothing",
         [&] {
             // x1 is greater than x2, so the rectangle is empty.
             port->FrameRect({120, 110, 110, 115}, 3, 0, false);
             return Str(all());
         },
         "0"},
        {"a frame partly outside shows its visible edges",
         [&] {
             // Only the bottom edge (row 150, x 100 to 150) and the right edge (column 150, y 100
             // to 150) fall inside the clip. They are 51 pixels each and share a corner, so 101 in
             // all.
             port->FrameRect({50, 50, 150, 150}, 3, 0, false);
             return Str(count(100, 150, 150, 150)) + " " + Str(count(150, 100, 150, 150)) + " " +
                    Str(all());
         },
         "51 51 101"},
        {"a line includes both ends and leaves the point at its target",
         [&] {
             port->SetColour(6);
             port->MoveTo({110, 110});
             port->LineTo({130, 120});
             // The current point becomes the target of LineTo.
             return Str(pixel(110, 110)) + " " + Str(pixel(130, 120)) + " " + Str(port->current);
         },
         "6 6 130,120"},
        {"a line through the clip is cut to it; the point is the unclipped target",
         [&] {
             port->SetColour(6);
             port->MoveTo({50, 150});
             port->LineTo({250, 150});
             // The 100 pixels of row 150 inside the clip are drawn. The current point is still the
             // unclipped 250,150.
             return Str(count(100, 150, 199, 150, 6)) + " " + Str(all()) + " " + Str(port->current);
         },
         "100 100 250,150"},
        {"a line wholly outside: nothing, point moved, phase advanced",
         [&] {
             port->MoveTo({0, 0});
             // The phase counts steps along the major axis modulo 16. This line is 50 steps long,
             // and 50 mod 16 = 2, even though nothing is visible.
             port->LineTo({50, 50});
             return Str(all()) + " " + Str(port->current) + " " + Str(port->phase);
         },
         "0 50,50 2"},
        {"a slanted line is cut at both sides along its course",
         [&] {
             port->SetColour(6);
             port->MoveTo({50, 100});
             port->LineTo({250, 200});
             // The slope is one half. Where the line enters at x=100 it is at y=125; at x=199 it
             // is at y=174. The two counts cover every column outside the clip and must be 0.
             return Str(pixel(100, 125)) + " " + Str(pixel(199, 174)) + " " +
                    Str(count(0, 0, 99, 479) + count(200, 0, 639, 479));
         },
         "6 6 0"},
        {"dashes cut by the clip keep the places of the whole line",
         [&] {
             port->SetColour(6);
             port->SetLineStyle(1);
             port->MoveTo({50, 150});
             // The dashes are measured from x=50. At x=100 the line is 50 steps along, and 50 mod
             // 16 = 2, so the visible part begins two pixels into a four-pixel dash: "##", then
             // "....".
             port->LineTo({130, 150});
             return row(150, 100, 113);
         },
         "##....####...."},
        {"outside a group each line forgets the last, so an exclusive-or joint cancels",
         [&] {
             port->SetColour(6);
             // The exclusive-or colour is still its default 0, so the pen is 6. The joint at (120,
             // 110) is written by both lines and cancels to 0, while its neighbours on each line
             // stay 6.
             port->xor_mode = 1;
             port->MoveTo({110, 110});
             port->LineTo({120, 110});
             port->LineTo({120, 120});
             return Str(pixel(120, 110)) + " " + Str(pixel(119, 110)) + " " + Str(pixel(120, 111));
         },
         "0 6 6"},
        {"text, pens and fills leave the current point alone",
         [&] {
             // A single 3 by 3 pen whose rows are 0xE0, three lit pixels each, so that Pen has
             // something real to stamp.
             Screen().pen_width = {3};
             Screen().pen_height = {3};
             Screen().pen_rows = {0xE0, 0xE0, 0xE0};
             port->MoveTo({110, 110});
             port->Text({120, 120}, "AB", 3, 1, 0, 0);
             port->Pen({150, 150}, 0);
             port->FillRect({160, 160, 170, 170}, 2);
             port->FillClip(0);
             return Str(port->current);
         },
         "110,110"},
        {"nested polygons fill once, at the last end",
         [&] {
             // This outer PolyBegin plus the one inside polygon makes the depth 2. The first
             // PolyEndWith fills nothing (inner is 0); the second fills the 41 by 41 = 1681
             // square.
             port->PolyBegin();
             polygon({{110, 110}, {150, 110}, {150, 150}, {110, 150}});
             port->PolyEndWith(4);
             const int inner = all();
             port->PolyEndWith(4);
             return Str(inner) + " " + Str(count(110, 110, 150, 150, 4));
         },
         "0 1681"},
        {"PolyEnd fills with the stored fill",
         [&] {
             // No fill number is passed to PolyEnd, so it must come from the earlier SetFill(3).
             port->SetFill(3);
             polygon({{110, 110}, {150, 110}, {150, 150}, {110, 150}});
             port->PolyEnd();
             return Str(count(110, 110, 150, 150, 3));
         },
         "1681"},
        {"a polygon past the clip's right side fills up to it",
         [&] {
             // Columns 150 to 199 (50) by rows 120 to 180 (61) give 50×61 = 3050. Row 150, read
             // from 145 to 205, shows 5 blank, 50 lit, then 6 blank from x=200 onward.
             polygon({{150, 120}, {300, 120}, {300, 180}, {150, 180}});
             port->PolyEndWith(4);
             return row(150, 145, 205) + " " + Str(all());
         },
         "....." + std::string(50, '#') + "...... " + Str(50 * 61)},
        {"an exclusive-or polygon fills in the exclusive-or colour",
         [&] {
             port->SetColour(6);
             port->xor_colour = 2;
             port->xor_mode = 1;
             // On the cleared screen, every pixel of the 41 by 41 square reads 2, the exclusive-or
             // colour. Neither the fill number 4 nor the pen colour 6 shows.
             polygon({{110, 110}, {150, 110}, {150, 150}, {110, 150}});
             port->PolyEndWith(4);
             return Str(count(110, 110, 150, 150, 2));
         },
         "1681"},
        {"a region's rows are limited to the clip",
         [&] {
             // The fill asks for rows 50 to 300 but is limited to the clip's rows 100 to 199: 39
             // columns × 100 rows = 3900.
             walls(120, 160);
             port->RegionEndWith(50, 300, 5);
             return Str(count(121, 100, 159, 199, 5)) + " " + Str(all());
         },
         "3900 3900"},
        {"RegionEnd fills with the stored fill",
         [&] {
             // Rows 110 to 150 are 41 rows, times 39 columns = 1599.
             port->SetFill(7);
             walls(120, 160);
             port->RegionEnd(110, 150);
             return Str(count(121, 110, 159, 150, 7)) + " " + Str(all());
         },
         "1599 1599"},
        {"equal ends draw the whole curve, leaving the current point",
         [&] {
             port->SetColour(6);
             port->SetLineStyle(0);
             port->MoveTo({120, 120});
             // Coefficients 50, 0, 50 with 20000 describe x² + y² = 400, a circle of radius 20
             // about (150, 150). Equal start and end points (both {0,0}, given relative to the
             // centre) mean the whole curve. The four extreme points are checked.
             port->Conic({150, 150}, 50, 0, 50, 20000, {0, 0}, {0, 0});
             const int whole = all();
             const std::string ends = Str(pixel(170, 150)) + Str(pixel(150, 130)) +
                                      Str(pixel(130, 150)) + Str(pixel(150, 170));
             driver->DrvClear();
             // Equal ends that are non-zero ({20, 0} twice) must give the same pixel count as the
             // full curve.
             port->Conic({150, 150}, 50, 0, 50, 20000, {20, 0}, {20, 0});
             return ends + " " + to_string(all() == whole) + " " + Str(port->current);
         },
         "6666 1 120,120"},
        {"a length draws only the first characters",
         [&] {
             // The arguments are the point, the string, the colour, the font, the length and the
             // justification. A length of 1 draws only 'A'. Font 1 cells are 14 rows high, rows
             // 120 to 133.
             port->Text({120, 120}, "AB", 3, 1, 1, 0);
             return to_string(count(120, 120, 127, 133) > 0) + " " + Str(count(128, 120, 135, 133));
         },
         "1 0"},
        {"text in exclusive-or takes colour XOR exclusive-or colour",
         [&] {
             // The pen colour is 3 XOR 5 = 6. Every lit pixel must be 6, and at least one must be
             // lit.
             port->xor_colour = 5;
             port->xor_mode = 1;
             port->Text({120, 120}, "AB", 3, 1, 0, 0);
             return to_string(count(120, 120, 135, 133, 6) == all() && all() > 0);
         },
         "1"},
        {"one line of attributed text is a glyph high",
         [&] { return Str(port->AttrTextSize("HELLO")); }, "39,15"},
        {"a pen wholly outside the clip draws nothing",
         [&] {
             Screen().pen_width = {3};
             Screen().pen_height = {3};
             Screen().pen_rows = {0xE0, 0xE0, 0xE0};
             // Pen 0 at (50, 50) lies wholly above and to the left of the 100 to 199 clip.
             port->Pen({50, 50}, 0);
             return Str(all());
         },
         "0"},
    };
    // Per-case reset. The screen is cleared and ScreenShared is rebuilt, undoing suspended, fills
    // and pens. It then gets the driver and the 640 by 480 display before PortClip, because
    // clipping cuts to that display.
    for (const auto& c : cases) {
        driver->DrvClear();
        Screen() = ScreenShared{};
        Screen().driver = driver.get();
        Screen().display = {0, 0, 639, 479};
        // A fresh port with zeroed fields for each row, owned by held.
        held = std::make_unique<ScreenPort>();
        port = held.get();
        PortClip(*port, {100, 100, 199, 199});
        // A new port's style word is 0, all gaps.
        port->SetLineStyle(0);
        // The label is printed only when the run's text differs from the expected text.
        EXPECT_EQ(c.run(), c.expected) << c.what;
    }
}

// Rows on the whole display unless a row sets its clip; pens and the two
// patterns of a small "Fill" list as display start-up would read them.
class ScreenPortDrawingTest : public ScreenPortCasesTest {
protected:
    // The driver and display must be in ScreenShared before PortClip. The fill list has two
    // patterns: fill 16 is the ramp and fill 17 is the list of fours.
    void SetUp() override {
        ScreenPortCasesTest::SetUp();
        Screen().driver = driver.get();
        Screen().display = {0, 0, 639, 479};
        // ramp byte i holds colour i % 16. The tile is 8 by 8, indexed row×8 + column from the
        // screen's origin, so pixel (9, 1) takes byte 9 and pixel (15, 15) takes byte 63, which is
        // 15.
        std::array<std::uint8_t, 64> ramp{}, four{};
        for (int i = 0; i < 64; ++i) {
            ramp[std::size_t(i)] = std::uint8_t(i % 16);
            four[std::size_t(i)] = 4;
        }
        Screen().fills = {ramp, four};
        // The pen rows are stored one after another. Pen 0 uses 0x80, a single pixel. Pen 1 uses
        // the next three bytes, a 3 by 3 ring. Pen 2, 4 wide and 2 high, uses 0xF0 then 0x90:
        // "####" over "#..#".
        Screen().pen_width = {1, 3, 4};
        Screen().pen_height = {1, 3, 2};
        Screen().pen_rows = {0x80, 0xE0, 0xA0, 0xE0, 0xF0, 0x90};
        PortClip(port, {0, 0, 639, 479});
        port.SetLineStyle(0);
        port.SetColour(4);
    }
    // The colours of a stretch of one row, one hex digit a pixel.
    std::string colours(int y, int x1, int x2) {
        // Each pixel's colour number, 0 to 15, indexes the hex digits.
        std::string out;
        for (int x = x1; x <= x2; ++x)
            out += "0123456789ABCDEF"[pixel(x, y)];
        return out;
    }
    // MoveTo first, which (see the phase row in LinesAndTheirClip) starts the dash phase over for
    // the new line.
    void line(Point from, Point to) {
        port.MoveTo(from);
        port.LineTo(to);
    }
    // With a = c = f_scale and b = 0, the equation reduces to x² + y² = r². For r = 20 this gives
    // 50×400 = 20000. The product is 64-bit because r = 10000 already needs 5×10⁹.
    void circle(Point centre, int r, std::int64_t f_scale = 50) {
        port.Conic(centre, int(f_scale), 0, int(f_scale), f_scale * r * r, {0, 0}, {0, 0});
    }
    // Columns c0..c1 of rows r0..r1 of a font-0 glyph, '#' for a set bit.
    static std::string glyph(std::uint8_t code, int c0 = 0, int c1 = 7, int r0 = 0, int r1 = 7) {
        // Each glyph row is one byte, its top bit the leftmost column. A '/' follows each row so
        // the string lines up with cell().
        const FontDesc* f = FontGet(0);
        std::string out;
        for (int r = r0; r <= r1; ++r, out += '/')
            for (int b = c0; b <= c1; ++b)
                out += f->Glyph(code)[r] & (0x80 >> b) ? '#' : '.';
        return out;
    }
    // The same part of the cell whose top-left is (x, y) on the screen.
    std::string cell(int x, int y, int c0 = 0, int c1 = 7, int r0 = 0, int r1 = 7) {
        // Screen rows y+r0 to y+r1, columns x+c0 to x+c1, in the same '#', '.' and '/' layout as
        // glyph().
        std::string out;
        for (int r = r0; r <= r1; ++r, out += '/')
            out += row(y + r, x + c0, x + c1);
        return out;
    }

    // The fixture's own port. Each test loop replaces it with a fresh ScreenPort before applying
    // that row's clip.
    ScreenPort port;
};

// A group's colours stay the ones asked for, whatever ran inside it.
TEST_F(ScreenPortDrawingTest, GroupKeepsItsPenAndTransparency) {
    // before runs inside the group, after SetColour(2) and Begin but before the line and dashed
    // HLine that are checked.
    const struct {
        const char* what;
        std::function<void()> before;
        std::string expected; // the line's row, then a dashed line's row
    } cases[] = {
        {"nothing", [] {}, "2222 4444999944449999"},
        {"a fill",
         [&] {
             port.FillRect({300, 300, 310, 310}, 7);
         },
         "2222 4444999944449999"},
        {"a pattern fill",
         [&] {
             port.FillRect({300, 300, 310, 310}, 17);
         },
         "2222 4444999944449999"},
        {"text",
         [&] {
             port.Text({300, 300}, "A", 7, 0, 0, 0);
         },
         "2222 4444999944449999"},
        {"a dashed line", [&] { port.HLine(300, 340, 300, 7, 1); }, "2222 4444999944449999"},
        {"a polygon",
         [&] {
             port.PolyBegin();
             line({300, 300}, {320, 300});
             port.LineTo({320, 320});
             port.LineTo({300, 300});
             port.PolyEndWith(7);
         },
         "2222 4444999944449999"},
        {"a region",
         [&] {
             port.RegionBegin(0);
             line({300, 300}, {300, 320});
             port.RegionBegin(1);
             line({320, 300}, {320, 320});
             port.RegionEndWith(300, 320, 7);
         },
         "2222 4444999944449999"},
        {"a colour set in the group", [&] { port.SetColour(5); }, "5555 4444999944449999"},
    };
    for (const auto& c : cases) {
        driver->DrvClear();
        // A row of colour 9 painted through the driver, so the gaps of the dashed HLine show
        // whether they leave the background alone.
        paint(0, 40, 15, 40, 9);
        port.SetColour(2);
        port.Begin();
        c.before();
        line({0, 20}, {3, 20});
        // Colour 4 with style 1 (0xF0F0) over the 9s must read 4444999944449999: dashes written,
        // gaps untouched.
        port.HLine(0, 15, 40, 4, 1);
        port.End();
        EXPECT_EQ(colours(20, 0, 3) + " " + colours(40, 0, 15), c.expected) << c.what;
    }
    // A pen in a group stamps in the group's colour too.
    driver->DrvClear();
    port.SetColour(2);
    port.Begin();
    port.FillRect({300, 300, 310, 310}, 7);
    // Pen 0 is a single pixel. The fill with colour 7 just before must not change the colour the
    // group writes in.
    port.Pen({10, 10}, 0);
    port.End();
    EXPECT_EQ(pixel(10, 10), 2);
    // An exclusive-or frame inside an exclusive-or group leaves the group's
    // writing: a line drawn twice is gone again.
    driver->DrvClear();
    // The exclusive-or colour is 0, so the pen is 4.
    port.xor_mode = 1;
    port.xor_colour = 0;
    port.Begin();
    port.FrameRect({100, 100, 110, 110}, 4, 0, true);
    line({0, 20}, {3, 20});
    // The same line a second time: in exclusive-or it returns 1 to 3 of row 20 to 0, even after
    // the frame ran inside the group.
    line({0, 20}, {3, 20});
    port.End();
    EXPECT_EQ(colours(20, 0, 3), "0000");
}

TEST_F(ScreenPortDrawingTest, LinesAndTheirClip) {
    const struct {
        const char* what;
        Rect clip;
        std::function<std::string()> run;
        std::string expected;
    } cases[] = {
        {"a line is cut at the clip's columns along its course",
         {50, 0, 150, 99},
         [&] {
             // The slope is one half, so the line enters the clip at (50, 25) and leaves at (150,
             // 75). No pixel may fall left of 50 or right of 150.
             line({0, 0}, {200, 100});
             return Str(pixel(50, 25)) + Str(pixel(150, 75)) + " " + Str(count(0, 0, 49, 479)) +
                    " " + Str(count(151, 0, 639, 479));
         },
         "44 0 0"},
        {"a line with both ends inside keeps its length",
         {50, 0, 150, 99},
         [&] {
             line({60, 10}, {100, 30});
             return Str(pixel(60, 10)) + Str(pixel(100, 30)) + " " + Str(count(50, 0, 59, 99)) +
                    " " + Str(count(101, 0, 150, 99));
         },
         "44 0 0"},
        {"a line is cut at the clip's rows",
         {0, 50, 639, 60},
         [&] {
             // The diagonal crosses rows 50 to 60 only: 11 pixels, one on each row.
             line({0, 0}, {100, 100});
             return Str(pixel(50, 50)) + Str(pixel(60, 60)) + " " + Str(all());
         },
         "44 11"},
        {"a vertical line beside the clip draws nothing and moves the point",
         {50, 0, 150, 99},
         [&] {
             line({10, 0}, {10, 90});
             return Str(all()) + " " + Str(port.current);
         },
         "0 10,90"},
        {"a line to its own start draws nothing",
         {0, 0, 639, 479},
         [&] {
             // A zero-length line draws nothing, even with a solid style.
             line({10, 10}, {10, 10});
             return Str(all());
         },
         "0"},
        {"a line touching the clip's corner shows that one pixel",
         {10, 10, 20, 20},
         [&] {
             // The line ends exactly on the clip's top-left corner, so only that one pixel is
             // inside.
             line({0, 0}, {10, 10});
             return Str(pixel(10, 10)) + " " + Str(all());
         },
         "4 1"},
        {"a line ending on the clip's edge shows its end pixel",
         {10, 0, 20, 20},
         [&] {
             line({0, 5}, {10, 5});
             return Str(pixel(10, 5)) + " " + Str(all());
         },
         "4 1"},
        {"a hidden line advances the phase by its length",
         {0, 0, 639, 479},
         [&] {
             // From -50 to -20 is 30 steps, and 30 mod 16 = 14. The phase advances although the
             // line is off the display, and the point still moves.
             line({-50, 10}, {-20, 10});
             return Str(port.phase) + " " + Str(port.current);
         },
         "14 -20,10"},
        {"dashes of a line begun off the screen keep their places",
         {0, 0, 639, 479},
         [&] {
             port.SetLineStyle(4);
             // Style 4 is 0xFFF0: twelve lit, four gaps. The first segment leaves the phase at 10.
             // The LineTo continues without a MoveTo, so x=0 is 20 steps along; 20 mod 16 = 4,
             // giving bits 4 to 11 lit at x = 0 to 7 and gaps at x = 8 to 10.
             line({-20, 10}, {-10, 10});
             port.LineTo({10, 10});
             return row(10, 0, 10);
         },
         "########..."},
        {"two collinear halves dash like one line",
         {0, 0, 639, 479},
         [&] {
             port.SetLineStyle(1);
             line({0, 10}, {5, 10});
             // From 0 to 5, then on to 16 without a MoveTo. The row must match the single line
             // from 0 to 16 drawn on row 20.
             port.LineTo({16, 10});
             line({0, 20}, {16, 20});
             return row(10, 0, 16) + " " + row(20, 0, 16);
         },
         "####....####....# ####....####....#"},
        {"the phase runs along each segment's major axis",
         {0, 0, 639, 479},
         [&] {
             port.SetLineStyle(4);
             // 10 steps along x, then 10 along y, makes 20, and 20 mod 16 = 4. The fresh line
             // after it starts again: 5 steps give 5.
             line({0, 0}, {10, 3});
             port.LineTo({13, 13});
             const int bent = port.phase;
             line({0, 0}, {5, 5});
             return Str(bent) + " " + Str(port.phase);
         },
         "4 5"},
        {"an exclusive-or polyline in a group shows its joint once",
         {0, 0, 639, 479},
         [&] {
             port.xor_mode = 1;
             port.xor_colour = 3;
             port.Begin();
             line({10, 10}, {20, 10});
             port.LineTo({20, 20});
             port.End();
             // The pen is 4 XOR 3 = 7. The two lines of 11 pixels share their joint, which a group
             // draws once: 11 + 11 - 1 = 21.
             return Str(pixel(20, 10)) + " " + Str(count(0, 0, 639, 479, 7));
         },
         "7 21"},
        {"an exclusive-or joint outside the clip puts no extra pixel",
         {0, 0, 15, 479},
         [&] {
             port.xor_mode = 1;
             port.Begin();
             // The clip is x 0 to 15. The horizontal line shows columns 10 to 15 (6 pixels). The
             // vertical line at x=20 is outside, and its joint must add nothing.
             line({10, 10}, {20, 10});
             port.LineTo({20, 20});
             port.End();
             return Str(count(10, 10, 15, 10, 4)) + " " + Str(all());
         },
         "6 6"},
        {"a dashed line cut by the clip restarts its dashes at the clip",
         {10, 0, 639, 479},
         [&] {
             port.Begin();
             // The HLine starts at x=0 but the clip starts at 10. Its dash pattern begins afresh
             // at x=10, unlike a LineTo, whose dashes keep their places across a cut.
             port.HLine(0, 25, 50, 4, 1);
             port.End();
             return row(50, 10, 25);
         },
         "####....####...."},
        {"an exclusive-or frame cancels its corners",
         {0, 0, 639, 479},
         [&] {
             port.Begin();
             // An outline 11 by 6 has 30 pixels; the four corners cancel, leaving 26.
             port.FrameRect({10, 10, 20, 15}, 4, 0, true);
             port.End();
             return Str(pixel(10, 10)) + Str(pixel(20, 10)) + Str(pixel(10, 15)) +
                    Str(pixel(20, 15)) + " " + Str(all());
         },
         "0000 26"},
    };
    for (const auto& c : cases) {
        driver->DrvClear();
        // A fresh port for each row. Here runs happen outside any group unless the row opens one.
        port = ScreenPort{};
        PortClip(port, c.clip);
        port.SetLineStyle(0);
        port.SetColour(4);
        EXPECT_EQ(c.run(), c.expected) << c.what;
    }
}

TEST_F(ScreenPortDrawingTest, FillsCurvesAndTheirClip) {
    // MoveTo to the centre, then a radius-20 circle about (100, 100), closed by PolyEndWith inside
    // the same polygon.
    auto disc = [&] {
        port.PolyBegin();
        port.MoveTo({100, 100});
        circle({100, 100}, 20);
        port.PolyEndWith(4);
    };
    // The square from 50 to 150 inclusive: 101 × 101 = 10201 pixels.
    auto square = [&] {
        port.PolyBegin();
        line({50, 50}, {150, 50});
        port.LineTo({150, 150});
        port.LineTo({50, 150});
        port.LineTo({50, 50});
        port.PolyEndWith(4);
    };
    // Walls from row 0 to row 20, filled with 4 strictly between the two columns.
    auto walls = [&](int left, int right) {
        port.RegionBegin(0);
        line({std::int16_t(left), 0}, {std::int16_t(left), 20});
        port.RegionBegin(1);
        line({std::int16_t(right), 0}, {std::int16_t(right), 20});
        port.RegionEndWith(0, 20, 4);
    };
    // The pixels of the whole disc right of column 100.
    driver->DrvClear();
    // The reference disc is drawn under SetUp's full clip, outside any group. The row cut at x=100
    // must match its right half exactly.
    disc();
    const int right_half = count(100, 0, 639, 479, 4);
    const struct {
        const char* what;
        Rect clip;
        std::function<std::string()> run;
        std::string expected;
    } cases[] = {
        {"a filled circle covers its rows",
         {0, 0, 639, 479},
         [&] {
             disc();
             return Str(pixel(100, 100)) + Str(pixel(100, 80)) + Str(pixel(100, 120)) +
                    Str(pixel(100, 121)) + Str(pixel(100, 79));
         },
         "44400"},
        {"a filled circle cut by the clip fills its visible part",
         {100, 0, 639, 479},
         [&] {
             disc();
             return Str(count(100, 0, 639, 479, 4) == right_half) + " " + Str(count(0, 0, 99, 479));
         },
         "1 0"},
        {"a polygon left of the clip fills up to the clip's left edge",
         {100, 0, 639, 479},
         [&] {
             // Columns 100 to 150 (51) by rows 50 to 150 (101) = 5151.
             square();
             return Str(count(100, 50, 150, 150, 4)) + " " + Str(all());
         },
         "5151 5151"},
        {"a polygon around the clip fills exactly the clip",
         {100, 100, 120, 120},
         [&] {
             square();
             return Str(count(100, 100, 120, 120, 4)) + " " + Str(all());
         },
         "441 441"},
        {"a polygon wholly left of the clip fills nothing",
         {200, 0, 639, 479},
         [&] {
             square();
             return Str(all());
         },
         "0"},
        {"a polygon across the clip's rows fills only those rows",
         {0, 100, 639, 120},
         [&] {
             // Rows 100 to 120 (21) by columns 50 to 150 (101) = 2121.
             square();
             return Str(count(50, 100, 150, 120, 4)) + " " + Str(all());
         },
         "2121 2121"},
        {"a region fills strictly between its walls",
         {0, 0, 639, 479},
         [&] {
             // Columns 11 to 29 (19) by rows 0 to 20 (21) = 399.
             walls(10, 30);
             return Str(count(11, 0, 29, 20, 4)) + " " + Str(all());
         },
         "399 399"},
        {"a wall left of the clip closes the rows at the clip",
         {100, 0, 639, 479},
         [&] {
             // The left wall at 50 is cut to the clip: columns 100 to 129 (30) × 21 = 630.
             walls(50, 130);
             return Str(count(100, 0, 129, 20, 4)) + " " + Str(all());
         },
         "630 630"},
        {"a wall right of the clip closes the rows at the clip",
         {0, 0, 99, 479},
         [&] {
             // The right wall at 200 is cut to 99: columns 11 to 99 (89) × 21 = 1869.
             walls(10, 200);
             return Str(count(11, 0, 99, 20, 4)) + " " + Str(all());
         },
         "1869 1869"},
        {"a band between a circle's halves fills its inside only",
         {0, 0, 639, 479},
         [&] {
             port.RegionBegin(0);
             // The two halves of a radius-20 circle form the two sides. The result shows that the
             // wall pixels at 80 and 120 stay 0, while 81 and the centre are filled.
             port.Conic({100, 100}, 50, 0, 50, 20000, {0, -20}, {0, 20});
             port.RegionBegin(1);
             port.Conic({100, 100}, 50, 0, 50, 20000, {0, 20}, {0, -20});
             port.RegionEndWith(80, 120, 4);
             return Str(pixel(100, 100)) + Str(pixel(80, 100)) + Str(pixel(120, 100)) +
                    Str(pixel(79, 100)) + Str(pixel(81, 100));
         },
         "40004"},
        {"an arc runs from its start to its end",
         {0, 0, 639, 479},
         [&] {
             // Start {20, 0} and end {0, -20} mark the right point and the top point. Only the
             // quarter between them may appear: nothing below row 100 and nothing left of column
             // 100.
             port.Conic({100, 100}, 50, 0, 50, 20000, {20, 0}, {0, -20});
             return Str(pixel(120, 99)) + Str(pixel(100, 80)) + Str(pixel(114, 86)) + " " +
                    Str(count(0, 101, 639, 479)) + " " + Str(count(0, 0, 99, 479));
         },
         "444 0 0"},
        {"a circle cut by the clip shows only its visible pixels",
         {100, 0, 639, 479},
         [&] {
             circle({100, 100}, 20);
             return Str(pixel(120, 100)) + " " + Str(count(0, 0, 99, 479));
         },
         "4 0"},
        {"a circle past 32 bits draws where it crosses the screen",
         {0, 0, 639, 479},
         [&] {
             // 50 × 10000² = 5×10⁹, past 32 bits. The lowest point is -9900 + 10000 = row 100. At
             // x=300 the circle is still on row 100, while rows 99 and 101 at x=320 stay clear.
             circle({320, -9900}, 10000);
             return Str(pixel(320, 100)) + Str(pixel(320, 99)) + Str(pixel(320, 101)) +
                    Str(pixel(300, 100));
         },
         "4004"},
        {"a circle just past 31 bits draws at its size",
         {0, 0, 639, 479},
         [&] {
             // 50 × 6600² = 2 178 000 000, just past 2³¹ - 1. The lowest point is -6500 + 6600 =
             // row 100.
             circle({320, -6500}, 6600);
             return Str(pixel(320, 100)) + Str(pixel(320, 101)) + Str(pixel(320, 99));
         },
         "400"},
        {"a pattern fills from the screen's origin over an opaque background",
         {0, 0, 639, 479},
         [&] {
             // End closes the loop's group, because a pattern draws nothing inside one; Begin
             // reopens it so the loop's End stays balanced. Expected values come from the ramp
             // tile: (1,0) gives 1, (0,1) gives 8, (9,1) wraps to column 1 and gives 9, (15,15)
             // gives 15.
             port.End();
             port.FillRect({0, 0, 15, 15}, 16);
             port.Begin();
             return Str(pixel(0, 0)) + " " + Str(pixel(1, 0)) + " " + Str(pixel(0, 1)) + " " +
                    Str(pixel(9, 1)) + " " + Str(pixel(15, 15));
         },
         "0 1 8 9 15"},
        {"a uniform pattern fills in colour 15",
         {0, 0, 639, 479},
         [&] {
             port.End();
             // Fill 17 selects the second pattern. All 64 pixels must read 15.
             port.FillRect({0, 0, 7, 7}, 17);
             port.Begin();
             return Str(count(0, 0, 7, 7, 15));
         },
         "64"},
        {"a pattern needs an opaque background: in a group it draws nothing",
         {0, 0, 639, 479},
         [&] {
             // Still inside the loop's group, so the pattern fill must leave the screen blank.
             port.FillRect({0, 0, 15, 15}, 16);
             return Str(all());
         },
         "0"},
        {"line styles are the table's words; a number outside it is solid",
         {0, 0, 639, 479},
         [&] {
             std::string out;
             // Style numbers -1 to 10. Only 1 to 8 give broken words; 0, 9, 10 and -1 all give
             // solid 65535.
             for (int k : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, -1}) {
                 port.SetLineStyle(k);
                 out += Str(port.style) + " ";
             }
             return out;
         },
         "65535 61680 52428 34952 65520 65484 65340 64764 49152 65535 65535 65535 "},
        {"a fill beyond the patterns draws nothing",
         {0, 0, 639, 479},
         [&] {
             // 18 is past the two patterns in the list; 1000 and -1 are far out of range.
             port.FillRect({0, 0, 7, 7}, 18);
             port.FillRect({0, 0, 7, 7}, 1000);
             port.FillRect({0, 0, 7, 7}, -1);
             return Str(all());
         },
         "0"},
        {"a patterned polygon in a group shows its pattern",
         {0, 0, 639, 479},
         [&] {
             port.PolyBegin();
             line({0, 0}, {15, 0});
             port.LineTo({15, 15});
             port.LineTo({0, 15});
             port.LineTo({0, 0});
             // A polygon, unlike FillRect, must show its pattern inside a group: (1,0) is 1, (9,1)
             // is 9, (15,15) is 15.
             port.PolyEndWith(16);
             return Str(pixel(1, 0)) + " " + Str(pixel(9, 1)) + " " + Str(pixel(15, 15));
         },
         "1 9 15"},
        {"an exclusive-or region fills with the exclusive-or function",
         {0, 0, 639, 479},
         [&] {
             // The group is reopened after xor_mode is set. On background 1 with pen 4 and
             // exclusive-or colour 0, one fill gives 1 XOR 4 = 5, and a second gives 1 again.
             port.End();
             paint(0, 0, 40, 20, 1);
             port.xor_mode = 1;
             port.Begin();
             walls(10, 30);
             const int once = pixel(20, 10);
             walls(10, 30);
             return Str(once) + " " + Str(pixel(20, 10));
         },
         "5 1"},
        {"an unbalanced polygon end does not stop the next polygon",
         {0, 0, 639, 479},
         [&] {
             // PolyEndWith with no polygon open. The shared polygon count must stay 0, and the
             // following square must still fill all 10201 pixels.
             port.PolyEndWith(4);
             square();
             return Str(Screen().polygon) + " " + Str(count(50, 50, 150, 150, 4));
         },
         "0 10201"},
        {"a clip set again after an empty one draws again",
         {700, 0, 800, 10},
         [&] {
             // The clip starts at x=700, right of the 639 display edge, so it is empty and
             // FillClip paints nothing.
             const int empty = port.clip_empty != 0;
             port.FillClip(4);
             const int dead = all();
             PortClip(port, {0, 0, 9, 9});
             port.FillClip(4);
             return Str(empty) + " " + Str(dead) + " " + Str(port.clip_empty) + " " + Str(all());
         },
         "1 0 0 100"},
    };
    // The shared polygon and region counts are reset because a row can leave them open. Each run
    // sits inside Begin and End.
    for (const auto& c : cases) {
        driver->DrvClear();
        port = ScreenPort{};
        Screen().polygon = 0;
        Screen().region = 0;
        PortClip(port, c.clip);
        port.SetLineStyle(0);
        port.SetColour(4);
        port.Begin();
        EXPECT_EQ(c.run(), c.expected) << c.what;
        port.End();
    }
}

TEST_F(ScreenPortDrawingTest, TextPlacementAndCuts) {
    // Font 0 glyph pictures of 'A' and 'B', compared with screen cells.
    const std::string A = glyph('A'), B = glyph('B');
    const struct {
        const char* what;
        Rect clip;
        std::function<std::string()> run;
        std::string expected;
    } cases[] = {
        {"glyphs land cell by cell from the point",
         {0, 0, 639, 479},
         [&] {
             // Font 0 cells are 8 pixels wide, so 'B' starts at 108.
             port.Text({100, 50}, "AB", 4, 0, 0, 0);
             return cell(100, 50) + cell(108, 50) + " " + Str(count(0, 0, 639, 479, 4) == all());
         },
         A + B + " 1"},
        {"justification moves the anchor by the size",
         {0, 0, 639, 479},
         [&] {
             std::string out;
             // TextSize of "ABC" is 23,7. Flag 1 moves left by 23/2 = 11 (to 89) and flag 2 by 22
             // (to 78). Flag 4 moves up by 7/2 = 3 (to 47) and flag 8 by 6 (to 44). The values 5
             // and 10 combine the two axes.
             const struct {
                 int j;
                 Point at;
             } anchors[] = {{1, {89, 50}},  {2, {78, 50}}, {4, {100, 47}},
                            {8, {100, 44}}, {5, {89, 47}}, {10, {78, 44}}};
             for (const auto& a : anchors) {
                 driver->DrvClear();
                 port.Text({100, 50}, "ABC", 4, 0, 0, a.j);
                 out += Str(cell(a.at.x, a.at.y) == A && count(0, 0, a.at.x - 1, 479) == 0 &&
                            count(0, 0, 639, a.at.y - 1) == 0);
             }
             return out;
         },
         "111111"},
        {"trailing blanks count in the size of right-justified text",
         {0, 0, 639, 479},
         [&] {
             // The size of "AB  " is 31, so right justification moves left by 30, to x=70. 'B'
             // lands at 78, and the blanks leave everything from 86 onward dark.
             port.Text({100, 50}, "AB  ", 4, 0, 0, 2);
             return cell(70, 50) + cell(78, 50) + " " + Str(count(86, 0, 639, 479));
         },
         A + B + " 0"},
        {"each leading blank moves the text a cell right",
         {0, 0, 639, 479},
         [&] {
             // Two leading blanks shift the text by 16 pixels, to x=116.
             port.Text({100, 50}, "  AB", 4, 0, 0, 0);
             return cell(116, 50) + cell(124, 50) + " " + Str(count(0, 0, 115, 479));
         },
         A + B + " 0"},
        {"a text of blanks draws nothing",
         {0, 0, 639, 479},
         [&] {
             port.Text({100, 50}, "   ", 4, 0, 0, 0);
             return Str(all());
         },
         "0"},
        {"a first glyph cut on the left shows its visible columns",
         {104, 0, 639, 479},
         [&] {
             // The clip starts at 104, so only columns 4 to 7 of 'A' show. 'B' at 108 is whole.
             port.Text({100, 50}, "AB", 4, 0, 0, 0);
             return cell(100, 50, 4, 7) + cell(108, 50) + " " + Str(count(0, 0, 103, 479));
         },
         glyph('A', 4, 7) + B + " 0"},
        {"a last glyph cut on the right shows its visible columns",
         {0, 0, 110, 479},
         [&] {
             // The clip ends at 110, so 'B' shows columns 0 to 2 (108 to 110) and 'C' nothing.
             port.Text({100, 50}, "ABC", 4, 0, 0, 0);
             return cell(100, 50) + cell(108, 50, 0, 2) + " " + Str(count(111, 0, 639, 479));
         },
         A + glyph('B', 0, 2) + " 0"},
        {"glyphs cut at the top show their lower rows",
         {0, 53, 639, 479},
         [&] {
             // The clip starts at row 53, so glyph rows 3 to 7 show. 'C' is at 116.
             port.Text({100, 50}, "ABC", 4, 0, 0, 0);
             return cell(100, 50, 0, 7, 3, 7) + cell(116, 50, 0, 7, 3, 7) + " " +
                    Str(count(0, 0, 639, 52));
         },
         glyph('A', 0, 7, 3, 7) + glyph('C', 0, 7, 3, 7) + " 0"},
        {"glyphs cut at the bottom show their upper rows",
         {0, 0, 639, 54},
         [&] {
             // The clip ends at row 54, so glyph rows 0 to 4 show.
             port.Text({100, 50}, "ABC", 4, 0, 0, 0);
             return cell(108, 50, 0, 7, 0, 4) + " " + Str(count(0, 55, 639, 479));
         },
         glyph('B', 0, 7, 0, 4) + " 0"},
        {"text wholly beside the clip draws nothing",
         {0, 0, 639, 49},
         [&] {
             // The clip's last row is 49, just above the text's first row at 50.
             port.Text({100, 50}, "ABC", 4, 0, 0, 0);
             return Str(all());
         },
         "0"},
        {"codes a ranged font lacks leave their cells blank",
         {0, 0, 639, 479},
         [&] {
             // Font 2 is 16 rows high. The middle code is absent from it, so cell 8 to 15 stays
             // dark while 'A' and 'B' beside it are lit.
             port.Text({0, 0},
                       "A\xB0"
                       "B",
                       4, 2, 0, 0);
             return Str(count(0, 0, 7, 15) > 0) + Str(count(8, 0, 15, 15)) +
                    Str(count(16, 0, 23, 15) > 0);
         },
         "101"},
        {"a long line of a ranged font draws the visible cells",
         {0, 0, 639, 479},
         [&] {
             // 150 cells of 8 pixels are 1200 wide, past 640. The last visible cell, 632 to 639,
             // must still be drawn, with nothing below row 15.
             const std::string many(150, 'A');
             port.Text({0, 0}, many.c_str(), 4, 2, 0, 0);
             return Str(count(632, 0, 639, 15) > 0) + Str(count(0, 16, 639, 479));
         },
         "10"},
        {"a length past the string's end stops at its end",
         {0, 0, 639, 479},
         [&] {
             // A length of 10 on a two-character string draws 'A' and 'B' and nothing from x=16.
             port.Text({0, 0}, "AB", 4, 0, 10, 0);
             return cell(0, 0) + cell(8, 0) + " " + Str(count(16, 0, 639, 479));
         },
         A + B + " 0"},
        {"in exclusive-or text twice is gone",
         {0, 0, 639, 479},
         [&] {
             // The group is reopened so it takes exclusive-or mode. The pen is 4 XOR 15 = 11; a
             // second identical text returns every pixel to 0.
             port.End();
             port.xor_mode = 1;
             port.xor_colour = 15;
             port.Begin();
             port.Text({100, 50}, "A", 4, 0, 0, 0);
             const int lit = count(100, 50, 107, 57, 11);
             port.Text({100, 50}, "A", 4, 0, 0, 0);
             return Str(lit > 0) + " " + Str(all());
         },
         "1 0"},
        {"the size of a string counts its blanks, length 0 the whole string",
         {0, 0, 639, 479},
         [&] {
             // The arguments are the string, the font and the length. Sizes are the extent minus
             // one: 3 cells × 8 - 1 = 23, and 8 - 1 = 7. Font 1 gives 13 and font 2 gives 15. Font
             // 200 gives -1,-1.
             return Str(port.TextSize("ABC", 0, 0)) + " " + Str(port.TextSize("AB  ", 0, 0)) + " " +
                    Str(port.TextSize("ABC", 1, 3)) + " " + Str(port.TextSize("ABC", 2, 3)) + " " +
                    Str(port.TextSize("ABC", 200, 3));
         },
         "23,7 31,7 23,13 23,15 -1,-1"},
        {"attribute switches take no cell",
         {0, 0, 639, 479},
         [&] {
             // Four bytes that occupy three cells: 3 × 8 - 1 = 23, on font 2's height of 15.
             return Str(port.AttrTextSize("a\xAC"
                                          "bc"));
         },
         "23,15"},
        {"a pen is stamped centred on its point",
         {0, 0, 639, 479},
         [&] {
             // Pen 1 (3 by 3) at (10,10) spans 9 to 11 in both directions. Pen 2 (4 wide, 2 high)
             // at (30,10) spans columns 28 to 31 and rows 9 to 10. The total is 8 + 6 = 14 pixels.
             port.Pen({10, 10}, 1);
             port.Pen({30, 10}, 2);
             return row(9, 9, 11) + row(10, 9, 11) + row(11, 9, 11) + " " + row(9, 28, 31) +
                    row(10, 28, 31) + " " + Str(all());
         },
         "####.#### #####..# 14"},
        {"a pen cut by the clip stamps its visible part",
         {10, 10, 639, 479},
         [&] {
             // The clip from (10,10) keeps only the lower-right 2 by 2 of pen 1: ".#" over "##", 3
             // pixels.
             port.Pen({10, 10}, 1);
             return row(10, 10, 11) + row(11, 10, 11) + " " + Str(all());
         },
         ".### 3"},
        {"pens outside the table have no size and stamp nothing",
         {0, 0, 639, 479},
         [&] {
             // Pen numbers just past the table's three entries and below it.
             port.Pen({10, 10}, 3);
             port.Pen({10, 10}, -1);
             return Str(port.PenSize(2)) + " " + Str(port.PenSize(3)) + " " +
                    Str(port.PenSize(-1)) + " " + Str(all());
         },
         "4,2 0,0 0,0 0"},
    };
    // A fresh port for each row, with colour 4 and a group around the run. The line style is not
    // set here, since these rows draw no lines.
    for (const auto& c : cases) {
        driver->DrvClear();
        port = ScreenPort{};
        PortClip(port, c.clip);
        port.SetColour(4);
        port.Begin();
        EXPECT_EQ(c.run(), c.expected) << c.what;
        port.End();
    }
}

} // namespace
} // namespace mostrel
