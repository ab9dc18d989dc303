// The driver case by case: the exact pixels each drawing command leaves, read
// from the planes around the driver, and the registers, state and timing of
// its modes and register commands.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "driver_fixture.h"
#include "mostrel/graphics_driver.h"

namespace mostrel {
namespace {

// Adds to DriverFixture the helpers the case tables share: column reads, a runner that rebuilds
// the driver for every step, a reader of the page state, counters that follow the emulated beam
// through port 3DAh, and direct fill and readback of the four planes around the driver.
class DriverCases : public testing::DriverFixture {
protected:
    using V = std::vector<int>;
    // One labelled check: run acts on the driver and returns the values compared with expected.
    struct Step {
        const char* what;
        std::function<V()> run;
        V expected;
    };
    // Pixels of column x from y1 to y2 inclusive, the vertical counterpart of the fixture's row,
    // which takes y first and then an x range.
    std::vector<int> column(int x, int y1, int y2) {
        std::vector<int> out;
        for (int y = y1; y <= y2; ++y)
            out.push_back(pixel(x, y));
        return out;
    }
    // Each step on a fresh driver in mode 7, with a colour equipment word.
    void run_steps(std::span<const Step> steps) {
        for (const Step& c : steps) {
            // A new driver per step, so pen, pages and other state set by one step cannot reach
            // the next.
            driver = std::make_unique<GraphicsDriver>(*machine);
            // The BIOS equipment word at 40:10h with display bits 4-5 at 10b, a colour display;
            // WhatAModeSetKeepsAndResets shows that 11b keeps the monochrome text mode instead.
            machine->write16(0x40, 0x10, 0x0021);
            // Mode 7 is the 640 x 480 mode that leaves BIOS mode 12h recorded at 40:49h.
            driver->DrvGraphicsMode(7);
            EXPECT_EQ(c.run(), c.expected) << c.what;
        }
    }
    V state_words() {
        const DrvState& s = driver->State();
        // Read segment, write segment, words per page and lines per page, in the order the page
        // steps list them.
        return {s.read_segment, s.write_segment, s.words_per_page, s.lines_per_page};
    }
    // Status reads until vertical retrace is on again (not counting that read).
    int reads_until_retrace() {
        int n = 0;
        // Bit 3 of the input status register at 3DAh is vertical retrace, and each read advances
        // the emulated beam, so the count is a distance in reads.
        while (!(machine->in8(0x3DA) & 0x08))
            ++n;
        return n;
    }
    // Status reads for which vertical retrace stays on.
    int retrace_reads_left() {
        int n = 0;
        // The read that finds retrace off is consumed but not counted.
        while (machine->in8(0x3DA) & 0x08)
            ++n;
        return n;
    }
    void fill_planes(std::uint8_t value) {
        // All 64 KiB of each of the four planes, written around the driver so a case starts from a
        // known picture.
        for (std::uint32_t at = 0; at < 0x10000; ++at)
            for (int p = 0; p < 4; ++p)
                machine->vga().set_plane(p, at, value);
    }
    V planes_at(std::uint32_t at) {
        V out;
        // Plane 0 first, one entry per plane's byte at that offset.
        for (int p = 0; p < 4; ++p)
            out.push_back(machine->vga().plane(p, at));
        return out;
    }
};

// Each case starts from mode 7 cleared, pen 14 on an opaque background 1,
// solid style and a uniform pattern.
TEST(PcxRunLengths, Cases) {
    using B = std::vector<std::uint8_t>;
    struct Cas {
        const char* quoi;
        // Raw bytes, and the encoding expected of them.
        B brut, code;
    };
    // A count byte is C0h plus a run length from 1 to 63, so a byte of C0h or above needs a count
    // of one, C1h, even alone; 64 equal bytes make a full run FFh 05h and then a literal 05h, and
    // a 65th turns that literal into the pair C2h 05h.
    const Cas cas[] = {
        {"single bytes", {0x3F, 0x05, 0xC0, 0xFF}, {0x3F, 0x05, 0xC1, 0xC0, 0xC1, 0xFF}},
        {"a pair", {0x05, 0x05, 0x06}, {0xC2, 0x05, 0x06}},
        {"a 64th equal byte stands alone", B(64, 0x05), {0xFF, 0x05, 0x05}},
        {"a 65th starts a pair", B(65, 0x05), {0xFF, 0x05, 0xC2, 0x05}},
    };
    for (const Cas& c : cas) {
        B out;
        // The return value is the number of encoded bytes written.
        EXPECT_EQ(PcxEncodeLine(c.brut, out), c.code.size()) << c.quoi;
        EXPECT_EQ(out, c.code) << c.quoi;
    }
}

TEST_F(DriverCases, DrawingCommands) {
    using V = std::vector<int>;
    // An 8 x 8 pattern indexed row * 8 + column, with cell colour (row + column) & 15, so any cell
    // a case checks can be computed.
    std::array<std::uint8_t, 64> diagonal;
    for (int i = 0; i < 64; ++i)
        diagonal[std::size_t(i)] = std::uint8_t((i / 8 + i % 8) & 15);
    // dessin draws on the driver and verifie then reads the planes; both run after the shared
    // reset below.
    struct Cas {
        const char* quoi;
        std::function<void(GraphicsDriver&)> dessin;
        std::function<void()> verifie;
    };
    const Cas cas[] = {
        {"a pixel's byte and bit", [](GraphicsDriver& d) { d.DrvPutPixel(9, 2, 5); },
         [&] {
             // Pixel (9, 2) in 80-byte lines sits at byte 2 * 80 + 9 / 8 = 161 under bit 80h >> (9
             // % 8) = 40h, and colour 5 sets planes 0 and 2.
             for (int p = 0; p < 4; ++p)
                 EXPECT_EQ(machine->vga().plane(p, 161), (5 >> p & 1) ? 0x40 : 0) << p;
         }},
        {"write functions over colour 3",
         [](GraphicsDriver& d) {
             // Each x gets 3 in replace, then 5 in function f: replace gives 5, AND 1, OR 7 and
             // exclusive-or 6.
             for (int f = 0; f < 4; ++f) {
                 d.DrvWriteMode(0);
                 d.DrvPutPixel(f, 0, 3);
                 d.DrvWriteMode(f);
                 d.DrvPutPixel(f, 0, 5);
             }
         },
         [&] {
             EXPECT_EQ(row(0, 0, 3), (V{5, 1, 7, 6}));
         }},
        {"put pixel ignores the style",
         [](GraphicsDriver& d) {
             // Style 0 with a transparent background would leave a line blank, but a put pixel
             // still lands.
             d.DrvLineStyle(0);
             d.DrvBackColour(-1);
             d.DrvPutPixel(4, 4, 6);
         },
         [&] { EXPECT_EQ(pixel(4, 4), 6); }},
        {"get pixel through the plane display mask",
         [](GraphicsDriver& d) {
             // With planes 0 and 1 shown, 13 (1101b) reads as 1 and 15 as 3; restoring mask 15
             // reads the full values.
             d.DrvPutPixel(0, 0, 13);
             d.DrvPutPixel(1, 0, 15);
             d.DrvPlaneShow(3);
         },
         [&] {
             EXPECT_EQ(driver->DrvGetPixel(0, 0), 1);
             EXPECT_EQ(driver->DrvGetPixel(1, 0), 3);
             driver->DrvPlaneShow(15);
             EXPECT_EQ(driver->DrvGetPixel(0, 0), 13);
             EXPECT_EQ(driver->DrvGetPixel(1, 0), 15);
         }},
        {"style 8000h over 17 pixels",
         [](GraphicsDriver& d) {
             // Style bits are taken from bit 15 down, one per pixel: bit 15 puts the pen at x 0,
             // the 15 clear bits put background 1, and the 17th pixel wraps to bit 15 again.
             d.DrvLineStyle(0x8000);
             d.DrvMoveTo(0, 0);
             d.DrvLineTo(16, 0);
         },
         [&] {
             EXPECT_EQ(row(0, 0, 16), (V{14, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 14}));
         }},
        {"each line command restarts the style",
         [](GraphicsDriver& d) {
             // Both lines begin with the pen pixel, so each line command restarts the style at bit
             // 15.
             d.DrvLineStyle(0x8000);
             d.DrvMoveTo(0, 0);
             d.DrvLineTo(2, 0);
             d.DrvMoveTo(0, 1);
             d.DrvLineTo(2, 1);
         },
         [&] {
             EXPECT_EQ(row(0, 0, 2), (V{14, 1, 1}));
             EXPECT_EQ(row(1, 0, 2), (V{14, 1, 1}));
         }},
        {"a line starts at the current point",
         [](GraphicsDriver& d) {
             // The style's first bit falls on (5, 5), where the line starts, and the other five
             // pixels take the background.
             d.DrvLineStyle(0x8000);
             d.DrvMoveTo(5, 5);
             d.DrvLineTo(0, 0);
         },
         [&] {
             EXPECT_EQ(pixel(5, 5), 14);
             EXPECT_EQ(count(1, 0, 0, 5, 5), 5);
         }},
        {"a line along y",
         [](GraphicsDriver& d) {
             // Six pixels, one per row, stepping x back by one every two rows.
             d.DrvMoveTo(10, 10);
             d.DrvLineTo(8, 15);
         },
         [&] {
             EXPECT_EQ(count(14, 0, 0, 20, 20), 6);
             for (auto [x, y] : {std::pair{10, 10}, {10, 11}, {9, 12}, {9, 13}, {8, 14}, {8, 15}})
                 EXPECT_EQ(pixel(x, y), 14) << x << "," << y;
         }},
        {"lines leave the current point",
         [](GraphicsDriver& d) {
             // The current point stays at (0, 0) across line commands, so each line starts there:
             // 11 pixels along x, then 10 new ones up to (0, 10) and 7 new ones to (7, 7), (0, 0)
             // being shared.
             d.DrvMoveTo(0, 0);
             d.DrvLineTo(10, 0);
             d.DrvLineTo(0, 10);
             d.DrvLineTo(7, 7);
         },
         [&] {
             EXPECT_EQ(driver->DrvGetPos(), (Point{0, 0}));
             EXPECT_EQ(pixel(10, 0), 14);
             EXPECT_EQ(pixel(0, 10), 14);
             EXPECT_EQ(count(14, 0, 0, 20, 20), 11 + 10 + 7);
         }},
        {"a dashed polyline counts its joint once",
         [](GraphicsDriver& d) {
             // Style F0F0h lights x 0 to 3 but not x 4; the joint (4, 0) takes a single style
             // step, so the vertical side goes on with clear steps at y 1 to 3 and lights y 4 at
             // step 8.
             d.DrvLineStyle(0xF0F0);
             d.DrvMoveTo(0, 0);
             const std::int16_t p[] = {4, 0, 4, 4};
             d.DrvPolyline(p);
         },
         [&] {
             EXPECT_EQ(row(0, 0, 4), (V{14, 14, 14, 14, 1}));
             EXPECT_EQ(column(4, 0, 4), (V{1, 1, 1, 1, 14}));
         }},
        {"an outline in exclusive-or",
         [](GraphicsDriver& d) {
             // In exclusive-or, corners (0, 0) and (4, 4) come out 0 because each is drawn twice
             // and cancels, while (4, 0) and (0, 4) are drawn once.
             d.DrvWriteMode(3);
             d.DrvPenColour(15);
             d.DrvRect(0, 0, 4, 4);
         },
         [&] {
             EXPECT_EQ(row(0, 0, 4), (V{0, 15, 15, 15, 15}));
             EXPECT_EQ(row(4, 0, 4), (V{15, 15, 15, 15, 0}));
             EXPECT_EQ(column(0, 1, 3), (V{15, 15, 15}));
             EXPECT_EQ(column(4, 1, 3), (V{15, 15, 15}));
         }},
        // The outline's sides go on from the last line's style step, with no
        // step given back at the corners: bit 12 marks (0, 0) and, sixteen steps
        // on, the left side's last point.
        {"an outline running on a line's dashes",
         [](GraphicsDriver& d) {
             // The transparent background leaves only style-on pixels, so the count of 2 is the
             // number of bit-12 hits.
             d.DrvBackColour(-1);
             d.DrvLineStyle(0x1000);
             d.DrvMoveTo(20, 0);
             d.DrvLineTo(22, 0);
             d.DrvRect(0, 0, 4, 4);
         },
         [&] {
             EXPECT_EQ(count(14, 0, 0, 30, 30), 2);
             EXPECT_EQ(pixel(0, 0), 14);
             EXPECT_EQ(pixel(0, 4), 14);
         }},
        {"a bar inside one byte", [](GraphicsDriver& d) { d.DrvRect(3, 0, 5, 0, true); },
         [&] {
             EXPECT_EQ(row(0, 0, 7), (V{0, 0, 0, 14, 14, 14, 0, 0}));
         }},
        {"a bar over three bytes", [](GraphicsDriver& d) { d.DrvRect(5, 0, 18, 0, true); },
         [&] {
             EXPECT_EQ(count(14, 5, 0, 18, 0), 14);
             EXPECT_EQ(count(0, 0, 0, 4, 0) + count(0, 19, 0, 23, 0), 10);
         }},
        {"a solid bar with exclusive-or",
         [](GraphicsDriver& d) {
             // 3 exclusive-or 5 is 6 on all ten pixels.
             d.DrvPenColour(3);
             d.DrvRect(0, 0, 9, 0, true);
             d.DrvWriteMode(3);
             d.DrvPenColour(5);
             d.DrvRect(0, 0, 9, 0, true);
         },
         [&] { EXPECT_EQ(count(6, 0, 0, 9, 0), 10); }},
        {"a patterned bar replaces whatever the function",
         [&](GraphicsDriver& d) {
             // A white fill, then a patterned bar in exclusive-or: pattern cells replace the
             // pixels, so (3, 5) takes cell 5 * 8 + 3, colour 8, and (8, 6) takes cell 6 * 8 + 0,
             // colour 6, while pixels beside the bar stay 15.
             d.DrvPenColour(15);
             d.DrvRect(0, 0, 31, 7, true);
             d.DrvWriteMode(3);
             d.DrvFillPattern(diagonal);
             d.DrvRect(3, 5, 20, 6, true);
         },
         [&] {
             EXPECT_EQ(pixel(3, 5), 8);
             EXPECT_EQ(pixel(8, 6), 6);
             for (int y = 5; y <= 6; ++y)
                 for (int x = 3; x <= 20; ++x)
                     ASSERT_EQ(pixel(x, y), diagonal[std::size_t(y % 8 * 8 + x % 8)]);
             EXPECT_EQ(pixel(2, 5), 15);
             EXPECT_EQ(pixel(21, 6), 15);
         }},
        {"the pattern cached below the screen",
         [&](GraphicsDriver& d) { d.DrvFillPattern(diagonal); },
         [&] {
             // One byte per pattern row and plane at kPatternCacheOffset + r, its bit 7 holding
             // column 0.
             for (int r = 0; r < 8; ++r)
                 for (int p = 0; p < 4; ++p) {
                     int bits = 0;
                     for (int c = 0; c < 8; ++c)
                         bits |= ((diagonal[std::size_t(r * 8 + c)] >> p) & 1) << (7 - c);
                     EXPECT_EQ(machine->vga().plane(p, kPatternCacheOffset + std::uint32_t(r)),
                               bits)
                         << r << " " << p;
                 }
         }},
        {"a uniform pattern again fills in the pen",
         [&](GraphicsDriver& d) {
             // A second, uniform pattern switches back to pen fills: the bar is in pen 2, not the
             // pattern's 4.
             d.DrvFillPattern(diagonal);
             std::array<std::uint8_t, 64> uniform;
             uniform.fill(4);
             d.DrvFillPattern(uniform);
             d.DrvPenColour(2);
             d.DrvRect(0, 0, 9, 1, true);
         },
         [&] { EXPECT_EQ(count(2, 0, 0, 9, 1), 20); }},
        {"a run leaves its colour as the pen",
         [](GraphicsDriver& d) {
             // DrvRun's first argument becomes the pen, so the later line is drawn in 7 with no
             // DrvPenColour call.
             d.DrvMoveTo(10, 10);
             d.DrvRun(7, 3, 0);
             d.DrvMoveTo(0, 20);
             d.DrvLineTo(2, 20);
         },
         [&] {
             EXPECT_EQ(row(10, 9, 13), (V{0, 7, 7, 7, 0}));
             EXPECT_EQ(row(20, 0, 2), (V{7, 7, 7}));
         }},
        {"a patterned run to the left goes right",
         [&](GraphicsDriver& d) {
             // Direction 1 still writes x 10 to 12 and leaves the current point at (13, 10); cells
             // of row 10 % 8 = 2 give colours 4, 5 and 6.
             d.DrvFillPattern(diagonal);
             d.DrvMoveTo(10, 10);
             d.DrvRun(7, 3, 1);
         },
         [&] {
             EXPECT_EQ(driver->DrvGetPos(), (Point{13, 10}));
             EXPECT_EQ(row(10, 7, 13), (V{0, 0, 0, 4, 5, 6, 0}));
         }},
        {"a patterned run downwards is in the pen",
         [&](GraphicsDriver& d) {
             // Direction 3 runs down x 10 from y 10 to 12 in pen 7, not the pattern, and leaves
             // the point at (10, 13).
             d.DrvFillPattern(diagonal);
             d.DrvMoveTo(10, 10);
             d.DrvRun(7, 3, 3);
         },
         [&] {
             EXPECT_EQ(driver->DrvGetPos(), (Point{10, 13}));
             EXPECT_EQ(column(10, 9, 13), (V{0, 7, 7, 7, 0}));
         }},
        {"a triangle filled with no outline",
         [](GraphicsDriver& d) {
             // The top edge at y 10 spans 11 pixels and the apex row holds x 15 alone; every
             // colour-3 pixel lies in the triangle's box, and nothing is in the earlier pen 14.
             d.DrvPenColour(3);
             const std::int16_t p[] = {10, 10, 20, 10, 15, 20};
             d.DrvPolyline(p, true);
         },
         [&] {
             EXPECT_EQ(count(3, 10, 10, 20, 10), 11);
             EXPECT_EQ(row(20, 14, 16), (V{0, 3, 0}));
             EXPECT_EQ(count(3, 0, 0, 40, 40), count(3, 10, 10, 20, 20));
             EXPECT_EQ(count(14, 0, 0, 40, 40), 0);
         }},
        {"lines between begin and fill only record",
         [](GraphicsDriver& d) {
             // Between DrvPolyBegin and DrvPolyFill the line draws nothing; the fill uses the pen
             // current at fill time, and lines after it draw again.
             d.DrvPolyBegin();
             d.DrvMoveTo(5, 5);
             d.DrvLineTo(9, 5);
         },
         [&] {
             EXPECT_EQ(count(0, 0, 0, 20, 20), 21 * 21);
             driver->DrvPenColour(3);
             driver->DrvPolyFill();
             EXPECT_EQ(row(5, 4, 10), (V{0, 3, 3, 3, 3, 3, 0}));
             driver->DrvMoveTo(0, 9);
             driver->DrvLineTo(3, 9);
             EXPECT_EQ(row(9, 0, 4), (V{3, 3, 3, 3, 0}));
         }},
        {"spans set row by row",
         [](GraphicsDriver& d) {
             // The spans give rows 5 to 7 a left edge at x 7 and a right edge at x 12, filling 6 *
             // 3 = 18 pixels and nothing else.
             d.DrvPolyBegin();
             d.DrvSpanLeft(5, 3, 7);
             d.DrvSpanRight(5, 3, 12);
             d.DrvPolyFill();
         },
         [&] {
             EXPECT_EQ(count(14, 7, 5, 12, 7), 18);
             EXPECT_EQ(count(14, 0, 0, 639, 479), 18);
         }},
        {"a fill with nothing recorded",
         [](GraphicsDriver& d) {
             // An empty record fills nothing.
             d.DrvPolyBegin();
             d.DrvPolyFill();
         },
         [&] { EXPECT_EQ(count(0, 0, 0, 639, 479), 640 * 480); }},
        {"a polygon of no points",
         [](GraphicsDriver& d) {
             // Empty point lists, filled or not, leave the screen untouched.
             d.DrvMoveTo(3, 3);
             d.DrvPolyline({}, true);
             d.DrvPolyline({});
         },
         [&] { EXPECT_EQ(count(0, 0, 0, 639, 479), 640 * 480); }},
        {"a region strictly between two lines",
         [](GraphicsDriver& d) {
             // Edges recorded after DrvRegionBegin(0) bound the left and after DrvRegionBegin(1)
             // the right; the fill of rows 2 to 5 starts past the rightmost left edge, x 10, and
             // stops before x 20, giving 9 * 4 = 36 with the edges themselves not drawn.
             d.DrvRegionBegin(0);
             d.DrvMoveTo(10, 0);
             d.DrvLineTo(10, 9);
             d.DrvMoveTo(8, 0);
             d.DrvLineTo(8, 9);
             d.DrvRegionBegin(1);
             d.DrvMoveTo(20, 0);
             d.DrvLineTo(20, 9);
             d.DrvRegionFill(2, 5);
         },
         [&] {
             EXPECT_EQ(count(14, 11, 2, 19, 5), 36);
             EXPECT_EQ(count(14, 0, 0, 639, 479), 36);
         }},
        {"text of no characters",
         [](GraphicsDriver& d) {
             // Empty text neither moves the point nor draws.
             d.DrvMoveTo(16, 20);
             d.DrvText("");
         },
         [&] {
             EXPECT_EQ(driver->DrvGetPos(), (Point{16, 20}));
             EXPECT_EQ(count(0, 0, 0, 63, 63), 64 * 64);
         }},
        // r is the nearest integer to the square root of f / c.
        {"circle radii",
         [](GraphicsDriver& d) {
             const Rect ecran{0, 0, 639, 479};
             // With c 50, f 5000 gives radius 10; 5500 / 50 = 110 rounds down to 10, so (211, 100)
             // stays clear, and 5550 / 50 = 111 rounds up to 11. f 49 draws nothing near (400,
             // 100). a 1, c 4, f 400 is x*x + 4*y*y = 400, reaching 20 across and 10 down.
             d.DrvConicArc({100, 100}, 50, 0, 50, 5000, ecran, {}, {});
             d.DrvConicArc({200, 100}, 50, 0, 50, 5500, ecran, {}, {});
             d.DrvConicArc({300, 100}, 50, 0, 50, 5550, ecran, {}, {});
             d.DrvConicArc({400, 100}, 50, 0, 50, 49, ecran, {}, {});
             d.DrvConicArc({500, 100}, 1, 0, 4, 400, ecran, {}, {});
         },
         [&] {
             for (auto [x, y] : {std::pair{100, 110},
                                 {110, 100},
                                 {100, 90},
                                 {90, 100},
                                 {210, 100},
                                 {311, 100},
                                 {300, 89},
                                 {520, 100},
                                 {480, 100},
                                 {500, 90}})
                 EXPECT_EQ(pixel(x, y), 14) << x << "," << y;
             EXPECT_EQ(pixel(211, 100), 0);
             EXPECT_EQ(count(14, 380, 80, 420, 120), 0);
         }},
        {"a circle clipped on its centre line",
         [](GraphicsDriver& d) {
             // The clip rectangle begins at x 100, so nothing left of the centre column is drawn
             // while the top, bottom and right points are.
             d.DrvConicArc({100, 100}, 50, 0, 50, 5000, Rect{100, 0, 200, 200}, {}, {});
         },
         [&] {
             EXPECT_EQ(count(14, 80, 80, 99, 120), 0);
             EXPECT_EQ(pixel(100, 90), 14);
             EXPECT_EQ(pixel(100, 110), 14);
             EXPECT_EQ(pixel(110, 100), 14);
         }},
        {"a packed image",
         [](GraphicsDriver& d) {
             // Colours 1 to 6 over a 3 x 2 block, row by row.
             for (int i = 0; i < 6; ++i)
                 d.DrvPutPixel(i % 3, i / 3, i + 1);
         },
         [&] {
             // DrvGetImage gives one byte per pixel; the packed form puts two pixels per byte, the
             // first in the high nibble, and a 3-pixel row fills both bytes of impair, the second
             // ending in a zero nibble.
             std::vector<std::uint8_t> un(6), deux(3), impair(2, 0xEE);
             driver->DrvMoveTo(0, 0);
             driver->DrvGetImage(3, 2, un);
             driver->DrvGetImagePacked(3, 2, deux);
             driver->DrvGetImagePacked(3, 1, impair);
             EXPECT_EQ(un, (std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6}));
             EXPECT_EQ(deux, (std::vector<std::uint8_t>{0x12, 0x34, 0x56}));
             EXPECT_EQ(impair, (std::vector<std::uint8_t>{0x12, 0x30}));
         }},
        {"an opaque put keeps pixels of the pen colour",
         [](GraphicsDriver& d) {
             // With pen 2, an image value equal to the pen is written like the others.
             d.DrvPenColour(2);
             const std::uint8_t image[] = {1, 2, 3};
             d.DrvMoveTo(10, 10);
             d.DrvPutImage(3, 1, image);
         },
         [&] {
             EXPECT_EQ(row(10, 10, 12), (V{1, 2, 3}));
         }},
        {"an aligned move of no bytes",
         [](GraphicsDriver& d) {
             // The move has no bytes to copy, so nothing of the bar reaches x 16 to 40.
             d.DrvRect(8, 0, 15, 3, true);
             d.DrvBlockMove(8, 0, 24, 0, 0, 4);
         },
         [&] { EXPECT_EQ(count(14, 16, 0, 40, 3), 0); }},
        // The second colour where the image has a bit, the first elsewhere,
        // in a single pass when no plane needs the exclusive-or one.
        {"a two-colour put in one pass",
         [](GraphicsDriver& d) {
             d.DrvPenColour(6);
             d.DrvRect(0, 0, 23, 0, true);
             // A5h is 10100101b: from x 2, pixels 2, 4, 7 and 9 take 9 and the clear bits 0, while
             // x 0, 1, 10 and 11 keep 6; the map mask is back at 0Fh afterwards.
             const std::uint8_t image[] = {0xA5, 0x00, 0x00, 0x00};
             d.DrvPutTransparent(0, 9);
             d.DrvPutPlanar(image, 1u << 16 | 4u, 0, 0, 2, 0, 8, 1);
         },
         [&] {
             EXPECT_EQ(row(0, 0, 11), (V{6, 6, 9, 0, 9, 0, 0, 9, 0, 9, 6, 6}));
             EXPECT_EQ(machine->vga().sequencer().map_mask(), 0x0F);
         }},
    };
    // Every case starts in mode 7 with pen 14, opaque background 1, replace, the solid style and
    // this uniform pattern, so each depends on its own commands alone.
    std::array<std::uint8_t, 64> uniforme{};
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.quoi);
        driver->DrvGraphicsMode(7);
        driver->DrvPenColour(14);
        driver->DrvBackColour(1);
        driver->DrvWriteMode(0);
        driver->DrvLineStyle(0xFFFF);
        driver->DrvFillPattern(uniforme);
        c.dessin(*driver);
        c.verifie();
    }
}

// Modes, registers and the commands that only set state: each case starts from
// a fresh driver in mode 7 and answers a list of values read back.
TEST_F(DriverCases, ModesRegistersAndState) {
    using V = std::vector<int>;
    auto& vga = machine->vga();
    // Width, height, virtual width, video lines, the field named four, bytes per line and pages,
    // as the record stores them.
    auto record = [](int mode) {
        const DrvModeRecord r = GraphicsDriver::ModeRecord(mode);
        return V{r.width, r.height,         r.virtual_width, r.video_lines,
                 r.four,  r.bytes_per_line, r.pages};
    };
    auto palette = [&](int index) {
        int r = -1, g = -1, b = -1;
        driver->DrvPaletteGet(index, r, g, b);
        return V{r, g, b};
    };
    // CRTC registers from..to inclusive.
    auto crtc = [&](int from, int to) {
        V out;
        for (int i = from; i <= to; ++i)
            out.push_back(vga.crtc().reg(i));
        return out;
    };
    // A solid bar over the whole mode in the given colour, so clears can be checked against it.
    auto fill = [&](int colour) {
        driver->DrvPenColour(colour);
        driver->DrvRect(0, 0, driver->State().width - 1, driver->State().height - 1, true);
    };
    struct Cas {
        const char* id;
        std::function<V()> run;
        V expected;
    };
    // Mode 0, the text mode, counts in characters and stores 160 bytes per line with 8 pages; mode
    // 3's record gives height 511 where the state after its mode set has 512.
    const Cas cas[] = {
        {"the record of mode 0", [&] { return record(0); }, {80, 25, 80, 25, 4, 160, 8}},
        {"the record of mode 1", [&] { return record(1); }, {640, 350, 640, 408, 4, 80, 2}},
        {"the record of mode 2", [&] { return record(2); }, {512, 430, 512, 512, 4, 64, 2}},
        {"mode 3's record stores height 511",
         [&] { return record(3); },
         {512, 511, 512, 512, 4, 64, 2}},
        {"the record of mode 4", [&] { return record(4); }, {640, 200, 640, 204, 4, 80, 4}},
        {"the record of mode 5", [&] { return record(5); }, {640, 480, 640, 816, 4, 80, 1}},
        {"the record of mode 6", [&] { return record(6); }, {752, 410, 752, 816, 4, 94, 1}},
        {"the record of mode 7", [&] { return record(7); }, {640, 480, 640, 816, 4, 80, 1}},
        {"the record of mode 8", [&] { return record(8); }, {640, 480, 640, 816, 4, 80, 1}},
        {"the record of mode 9", [&] { return record(9); }, {752, 410, 752, 816, 4, 94, 1}},
        {"the record of mode 10", [&] { return record(10); }, {640, 480, 640, 816, 4, 80, 1}},
        {"the record of mode 11", [&] { return record(11); }, {752, 410, 752, 816, 4, 94, 1}},
        {"the record of mode 12", [&] { return record(12); }, {800, 600, 800, 655, 4, 100, 1}},
        {"the record's tail bytes",
         [&] {
             // The record's bytes from offset 12 on, checked as stored for mode 4.
             const auto b = GraphicsDriver::ModeRecord(4).bytes();
             return V(b.begin() + 12, b.end());
         },
         {4, 1, 4, 4, 0, 1, 8, 14}},
        {"count byte after the record",
         [&] {
             // Every word starts at -1 so that those written show; word 10 comes back with 13, the
             // number of names listed below, in its low byte and 0 in its high byte.
             std::array<std::int16_t, 13> words{};
             words.fill(-1);
             driver->Call({kDrvModeInfo, 6}, {words, {}, {}});
             return V{words[0], words[1], words[5], words[10] & 0xFF, (words[10] >> 8) & 0xFF};
         },
         {752, 410, 94, 13, 0}},
        {"a mode past the table answers mode 1",
         [&] {
             // A sub-value of 200 is past the table and returns mode 1's record: 640, 350 and 408
             // video lines.
             std::array<std::int16_t, 13> words{};
             driver->Call({kDrvModeInfo, 200}, {words, {}, {}});
             return V{words[0], words[1], words[3], words[10]};
         },
         {640, 350, 408, 13}},
        {"modes 255 and 8000h are mode 1",
         [&] {
             V out;
             // The mode comes from the block's first word, and 255 and 8000h fall back to mode 1.
             for (int mode : {255, 0x8000}) {
                 std::array<std::int16_t, 1> w{std::int16_t(mode)};
                 driver->Call({kDrvMode, 0}, {w, {}, {}});
                 out.push_back(driver->State().mode);
                 out.push_back(driver->State().width);
             }
             return out;
         },
         {1, 640, 1, 640}},
        {"a mode set chooses the solid plotter and keeps the style word",
         [&] {
             // The set resets the plotter to solid, so the line is unbroken in the reset pen 15,
             // yet the state keeps style F0F0h.
             driver->DrvLineStyle(0xF0F0);
             driver->DrvGraphicsMode(7);
             driver->DrvMoveTo(0, 0);
             driver->DrvLineTo(7, 0);
             V out = row(0, 0, 7);
             out.push_back(driver->State().style);
             return out;
         },
         {15, 15, 15, 15, 15, 15, 15, 15, 0xF0F0}},
        {"pages 0 after a mode set",
         [&] {
             // Pages set to 1 are back at A000h after the next set of mode 1, with 14,000 words,
             // 80 bytes * 350 lines / 2.
             driver->DrvGraphicsMode(1);
             driver->DrvPages(1, 1);
             driver->DrvGraphicsMode(1);
             return V{driver->State().read_segment, driver->State().write_segment,
                      driver->State().words_per_page};
         },
         {0xA000, 0xA000, 14000}},
        {"palette of the VGA mode", [&] { return palette(9); }, {1, 1, 3}},
        {"palette 15", [&] { return palette(15); }, {3, 3, 3}},
        {"palette 6 of a BIOS mode is the BIOS's brown",
         [&] {
             // BIOS mode 7 leaves attribute 6 at 14h, whose green component reads 1.
             return V{palette(6)[1], vga.attributes().palette(6)};
         },
         {1, 0x14}},
        {"palette 6 of an own mode",
         [&] {
             // Own mode 6 programs colour 6 as 06h, read back as red 2, green 2, blue 0.
             driver->DrvGraphicsMode(6);
             return palette(6);
         },
         {2, 2, 0}},
        {"attribute 6 of an own mode",
         [&] {
             driver->DrvGraphicsMode(5);
             return V{vga.attributes().palette(6)};
         },
         {0x06}},
        {"palette of the 200-line mode",
         [&] {
             // The 200-line mode's upper colours are 10h to 17h: 10h reads (0, 1, 0) and 17h (2,
             // 3, 2).
             driver->DrvGraphicsMode(4);
             V out = palette(8);
             for (int v : palette(15))
                 out.push_back(v);
             return out;
         },
         {0, 1, 0, 2, 3, 2}},
        {"registers of an own mode",
         [&] {
             // Order: miscellaneous output, sequencer 1 to 4, graphics 0 to 8, CRTC 0 to 24, then
             // attributes 7 to 13h without 12h.
             driver->DrvGraphicsMode(5);
             V out{vga.misc_output()};
             for (int i = 1; i <= 4; ++i)
                 out.push_back(vga.sequencer().reg(i));
             for (int i = 0; i <= 8; ++i)
                 out.push_back(vga.graphics().reg(i));
             for (int v : crtc(0, 24))
                 out.push_back(v);
             for (int i = 7; i <= 0x13; ++i)
                 if (i != 0x12)
                     out.push_back(vga.attributes().reg(i));
             return out;
         },
         {0xAB, 0x01, 0x0F, 0x00, 0x06, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x05, 0x0F,
          0xFF, 0x64, 0x4F, 0x53, 0x21, 0x53, 0x00, 0xF0, 0x1F, 0x00, 0x00, 0x00, 0x00,
          0x00, 0x00, 0x00, 0x00, 0xE0, 0x2C, 0xDF, 0x28, 0x0F, 0xE1, 0x0C, 0xE3, 0xFF,
          0x07, 0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F, 0x01, 0x00, 0x00}},
        {"the 430-line mode's clock",
         [&] {
             // Mode 2 sets miscellaneous output A7h where mode 5 sets ABh.
             driver->DrvGraphicsMode(2);
             return V{vga.misc_output()};
         },
         {0xA7}},
        {"an own mode set clears the screen",
         [&] {
             // An own mode set blanks all 640 x 480 pixels left in colour 9.
             fill(9);
             driver->DrvGraphicsMode(5);
             return V{count(0, 0, 0, 639, 479)};
         },
         {640 * 480}},
        {"register 9 after BIOS modes",
         [&] {
             // Of modes 1, 4 and 7, the 200-line mode 4 alone leaves CRTC register 9 at 80h.
             V out;
             for (int mode : {1, 4, 7}) {
                 driver->DrvGraphicsMode(mode);
                 out.push_back(vga.crtc().reg(9));
             }
             return out;
         },
         {0x00, 0x80, 0x00}},
        {"mode 0 is BIOS text mode 3",
         [&] {
             // Text mode sets BIOS mode 3 at 40:49h and records mode 0 in the state.
             driver->DrvTextMode();
             return V{machine->read8(0x40, 0x49), driver->State().mode};
         },
         {3, 0}},
        {"a monochrome equipment word keeps the monochrome text display",
         [&] {
             // With display bits 11b the driver changes neither the equipment word nor BIOS mode
             // 7.
             machine->write16(0x40, 0x10, 0x0031);
             driver->DrvGraphicsMode(7);
             return V{machine->read16(0x40, 0x10), machine->read8(0x40, 0x49)};
         },
         {0x0031, 7}},
        {"overflow shadows by row",
         [&] {
             V out;
             // The overflow shadow is 1Fh except 1Dh for mode 3 and 11h for mode 4; its bit 4
             // carries the split line's bit 8, as SplitLineAndPanning shows.
             for (int mode : {1, 2, 3, 4, 5, 6, 12}) {
                 driver->DrvGraphicsMode(mode);
                 out.push_back(driver->State().overflow);
             }
             return out;
         },
         {0x1F, 0x1F, 0x1D, 0x11, 0x1F, 0x1F, 0x1F}},
        {"clear in exclusive-or still clears",
         [&] {
             // The clear writes zero whatever the write function.
             fill(7);
             driver->DrvWriteMode(3);
             driver->DrvClear();
             return V{count(0, 0, 0, 639, 479)};
         },
         {640 * 480}},
        {"clear through plane mask 1",
         [&] {
             // Only plane 0 is cleared, so colour 7 (0111b) becomes 6 everywhere.
             fill(7);
             driver->DrvPlaneMask(1);
             driver->DrvClear();
             driver->DrvPlaneMask(15);
             return V{count(6, 0, 0, 639, 479)};
         },
         {640 * 480}},
        {"the 512-line page's clear leaves its last word",
         [&] {
             // Mode 3's page is 16,383 words, one short of 64 * 512 / 2, so its last word, x 496
             // to 511 of row 511, survives the clear while x 495 is cleared.
             driver->DrvGraphicsMode(3);
             fill(5);
             driver->DrvPutPixel(500, 511, 5);
             driver->DrvClear();
             return V{count(0, 0, 0, 511, 510), pixel(495, 511), pixel(500, 511)};
         },
         {512 * 511, 0, 5}},
        {"palette bits of red 1, green 2 and blue 3",
         [&] {
             // Component bit 0 lands in the secondary bits 20h, 10h and 08h and bit 1 in the
             // primary bits 04h, 02h and 01h: red 1, green 2 and blue 3 make 20h + 02h + 08h + 01h
             // = 2Bh.
             driver->DrvPaletteSet(1, 1, 2, 3);
             V out{vga.attributes().palette(1)};
             for (int v : palette(1))
                 out.push_back(v);
             return out;
         },
         {0x2B, 1, 2, 3}},
        {"components above 3 keep their low bits",
         [&] {
             // Red 5 keeps 01b and reads back as 1.
             driver->DrvPaletteSet(2, 5, 0, 0);
             return palette(2);
         },
         {1, 0, 0}},
        {"a read index past 15 wraps",
         [&] {
             // Index 20 reads entry 20 & 15 = 4.
             driver->DrvPaletteSet(4, 0, 3, 1);
             return palette(20);
         },
         {0, 3, 1}},
        {"AND and OR",
         [&] {
             // 7 AND 12 is 4, and 1 OR 4 is 5.
             driver->DrvPutPixel(0, 0, 7);
             driver->DrvPutPixel(1, 0, 1);
             driver->DrvWriteMode(1);
             driver->DrvPutPixel(0, 0, 12);
             driver->DrvWriteMode(2);
             driver->DrvPutPixel(1, 0, 4);
             return V{pixel(0, 0), pixel(1, 0)};
         },
         {4, 5}},
        {"drawing leaves the controller at replace while the function stays",
         [&] {
             // After the pixel the controller is back at write mode 0, function replace and bit
             // mask FFh, while the state still holds function 3.
             driver->DrvWriteMode(3);
             driver->DrvPutPixel(0, 0, 5);
             return V{vga.graphics().write_mode(), vga.graphics().function(), vga.graphics().reg(8),
                      driver->State().function};
         },
         {0, 0, 0xFF, 3}},
        {"pen colour 17 is 1",
         [&] {
             // The pen keeps the low four bits, so 17 draws as 1.
             driver->DrvPenColour(17);
             driver->DrvMoveTo(0, 0);
             driver->DrvLineTo(2, 0);
             return row(0, 0, 2);
         },
         {1, 1, 1}},
        {"a line leaves the current point",
         [&] {
             // LineTo leaves the current point at the MoveTo position.
             driver->DrvMoveTo(10, 20);
             driver->DrvLineTo(100, 20);
             const Point p = driver->DrvGetPos();
             return V{p.x, p.y};
         },
         {10, 20}},
        {"style F0F0h over a transparent background",
         [&] {
             // The transparent background leaves the clear style steps at 0.
             driver->DrvPenColour(9);
             driver->DrvBackColour(-1);
             driver->DrvLineStyle(0xF0F0);
             driver->DrvMoveTo(0, 0);
             driver->DrvLineTo(15, 0);
             return row(0, 0, 15);
         },
         {9, 9, 9, 9, 0, 0, 0, 0, 9, 9, 9, 9, 0, 0, 0, 0}},
        {"transparency on, then background 6 in the gaps",
         [&] {
             // -1 sets transparency but keeps the last background, 4; a later 6 turns transparency
             // off and fills the clear steps.
             driver->DrvBackColour(4);
             driver->DrvBackColour(-1);
             V out{driver->State().background};
             driver->DrvBackColour(6);
             driver->DrvPenColour(9);
             driver->DrvLineStyle(0xF0F0);
             driver->DrvMoveTo(0, 0);
             driver->DrvLineTo(7, 0);
             for (int v : row(0, 0, 7))
                 out.push_back(v);
             return out;
         },
         {4, 9, 9, 9, 9, 6, 6, 6, 6}},
        {"a background past 15",
         [&] {
             // 20 keeps its low four bits, 4, and stays opaque.
             driver->DrvBackColour(20);
             return V{driver->State().background, driver->State().transparent};
         },
         {4, 0}},
        {"plane display mask",
         [&] {
             // 13h keeps its low four bits, 3, in the attribute plane enable and for reads, so 15
             // reads as 3.
             driver->DrvPutPixel(0, 0, 15);
             driver->DrvPlaneShow(0x13);
             V out{driver->DrvGetPixel(0, 0), vga.attributes().plane_enable()};
             driver->DrvPlaneShow(15);
             return out;
         },
         {3, 3}},
        {"plane write mask 12h",
         [&] {
             // Mask 12h writes plane 1 alone, so 15 lands as 2; the sequencer map mask reads 15
             // again after the reset to 15.
             driver->DrvPlaneMask(0x12);
             driver->DrvPutPixel(0, 0, 15);
             driver->DrvPlaneMask(15);
             return V{pixel(0, 0), vga.sequencer().map_mask()};
         },
         {2, 15}},
        {"video memory from bits 5-6",
         [&] {
             // The value is bits 5 and 6 of BIOS byte 40:87h: 60h gives 3, and 9Fh, with both
             // clear, gives 0.
             machine->write8(0x40, 0x87, 0x60);
             const int a = driver->DrvVideoMemory();
             machine->write8(0x40, 0x87, 0x9F);
             return V{a, driver->DrvVideoMemory()};
         },
         {3, 0}},
        {"line length 50",
         [&] {
             // The length is in words: 50 becomes 100 bytes per line, and CRTC offset register 13h
             // holds 50.
             driver->DrvLineLength(50);
             return V{driver->State().bytes_per_line, vga.crtc().reg(0x13)};
         },
         {100, 50}},
        {"a 16-row ROM font is the 14-row one",
         [&] {
             // Height 16 maps to the 14-row font, giving the same address as a request for 14 that
             // selects nothing, and selecting it sets height 14.
             driver->DrvRomFont(8, 1);
             const std::uint32_t a = driver->DrvRomFont(16, 1);
             return V{driver->State().font_height, a == driver->DrvRomFont(14, 0)};
         },
         {14, 1}},
        {"spans past the last row are not written",
         [&] {
             // Row 1020 and row -5 lie outside the screen; the pen stays at the 15 a mode set
             // gives.
             std::array<std::int16_t, 3> w{1020, 10, 5};
             driver->Call({kDrvSpanLeft, 0}, {w, {}, {}});
             w = {-5, 8, 7};
             driver->Call({kDrvSpanRight, 0}, {w, {}, {}});
             return V{driver->State().pen};
         },
         {15}},
        {"row 1 pages",
         [&] {
             // DrvPages takes the read page, then the write page; page 1 of the 350-line mode is
             // at segment A800h, 32 KiB in.
             driver->DrvGraphicsMode(1);
             driver->DrvPages(0, 1);
             const DrvState& s = driver->State();
             return V{s.write_segment, s.read_segment, s.words_per_page, s.lines_per_page};
         },
         {0xA800, 0xA000, 14000, 350}},
        {"row 4 page 3",
         [&] {
             // The 200-line mode's pages are 16 KiB apart, so page 3 is at AC00h.
             driver->DrvGraphicsMode(4);
             driver->DrvPages(3, 3);
             const DrvState& s = driver->State();
             return V{s.write_segment, s.read_segment, s.words_per_page, s.lines_per_page};
         },
         {0xAC00, 0xAC00, 8000, 200}},
        {"one large page in the 800-wide mode",
         [&] {
             // The 800-wide mode has one page, so write page 2 makes a large page of 32,760 words
             // with 65535 / 100 = 655 lines.
             driver->DrvGraphicsMode(12);
             driver->DrvPages(0, 2);
             const DrvState& s = driver->State();
             return V{s.write_segment, s.words_per_page, s.lines_per_page};
         },
         {0xA000, 32760, 655}},
        {"row 1 write page 3",
         [&] {
             // Write page 3 lies past mode 1's two pages and becomes a large page at A000h.
             driver->DrvGraphicsMode(1);
             driver->DrvPages(0, 3);
             const DrvState& s = driver->State();
             return V{s.write_segment, s.words_per_page, s.lines_per_page};
         },
         {0xA000, 32760, 65535 / 80}},
        {"a pixel on write page 1 is read through read page 1 only",
         [&] {
             // Read page 0 finds 0 where write page 1 put 11, and read page 1 finds the 11.
             driver->DrvGraphicsMode(1);
             driver->DrvPages(0, 1);
             driver->DrvPutPixel(3, 3, 11);
             V out{driver->DrvGetPixel(3, 3)};
             driver->DrvPages(1, 1);
             out.push_back(driver->DrvGetPixel(3, 3));
             return out;
         },
         {0, 11}},
        {"pages past 3 stay in the tables",
         [&] {
             // Read page 5 leaves both segments at A000h.
             driver->DrvGraphicsMode(1);
             driver->DrvPages(5, 0);
             return V{driver->State().read_segment, driver->State().write_segment};
         },
         {0xA000, 0xA000}},
        {"page starts",
         [&] {
             // Page 1 of mode 1 starts the display at 8000h, high byte 80h in CRTC 0Ch; page 3 of
             // mode 4 starts at C000h.
             driver->DrvGraphicsMode(1);
             driver->DrvShowPage(1);
             V out{vga.crtc().reg(0x0C), vga.crtc().reg(0x0D)};
             driver->DrvGraphicsMode(4);
             driver->DrvShowPage(3);
             out.push_back(vga.crtc().start_address());
             return out;
         },
         {0x80, 0x00, 0xC000}},
        {"panning to pixel (13, 2)",
         [&] {
             // In mode 7 the start is 2 * 80 + 13 / 8 = 161 and the pixel panning 13 % 8 = 5.
             driver->DrvPan(13, 2);
             return V{vga.crtc().start_address(), vga.attributes().panning()};
         },
         {161, 5}},
        {"line compare halved in an own mode",
         [&] {
             // Mode 5 halves 300 to 150 = 96h; bit 8 is clear, so bit 4 drops from CRTC 7 and from
             // the shadow, giving 0Fh.
             driver->DrvGraphicsMode(5);
             driver->DrvSplitLine(300);
             return V{vga.crtc().reg(0x18), vga.crtc().reg(7), driver->State().overflow};
         },
         {0x96, 0x0F, 0x0F}},
        {"line compare whole in the 430-line mode",
         [&] {
             // Mode 2 keeps 300 whole: 12Ch puts 2Ch in 18h and sets bit 4 in register 7, 1Fh,
             // while 100 is 64h with bit 4 clear.
             driver->DrvGraphicsMode(2);
             driver->DrvSplitLine(300);
             V out{vga.crtc().reg(0x18), vga.crtc().reg(7)};
             driver->DrvSplitLine(100);
             out.push_back(vga.crtc().reg(0x18));
             out.push_back(vga.crtc().reg(7));
             return out;
         },
         {0x2C, 0x1F, 0x64, 0x0F}},
        {"rows 1 and 4 are not halved",
         [&] {
             // Modes 1 and 4 also write 100 as it is.
             V out;
             for (int mode : {1, 4}) {
                 driver->DrvGraphicsMode(mode);
                 driver->DrvSplitLine(100);
                 out.push_back(vga.crtc().reg(0x18));
             }
             return out;
         },
         {100, 100}},
        {"numbers above 51 leave the block and the state",
         [&] {
             // Numbers 65535 and 52 do nothing: the block keeps its words and the pen its 15.
             std::array<std::int16_t, 4> w{1, 2, 3, 4};
             driver->Call({65535, 9}, {w, {}, {}});
             driver->Call({52, 0}, {w, {}, {}});
             return V{w[0], w[1], w[2], w[3], driver->State().pen};
         },
         {1, 2, 3, 4, 15}},
        {"the sub-value of the pen colour is ignored",
         [&] {
             std::array<std::int16_t, 1> w{3};
             // Sub-value 99 does not change the pen taken from the block.
             driver->Call({kDrvPenColour, 99}, {w, {}, {}});
             return V{driver->State().pen};
         },
         {3}},
    };
    for (const Cas& c : cas) {
        // The same per-case reset that run_steps gives.
        driver = std::make_unique<GraphicsDriver>(*machine);
        machine->write16(0x40, 0x10, 0x0021);
        driver->DrvGraphicsMode(7);
        EXPECT_EQ(c.run(), c.expected) << c.id;
    }
    const char* const names[] = {
        "EGA_80x25",     "EGA_640x350",   "EGA_512x430",  "EGA_512x512",    "EGA_640x200",
        "VEGA_640x480",  "VEGA_752x410",  "VGA_640x480",  "EVEREX_640x480", "EVEREX_752x410",
        "GENOA_640x480", "GENOA_752x410", "GENOA_800x600"};
    // ModeName gives each mode's name, indexed by mode number.
    for (int mode = 0; mode < GraphicsDriver::kModes; ++mode)
        EXPECT_EQ(GraphicsDriver::ModeName(mode), names[mode]) << mode;
}

TEST_F(DriverCases, StateAfterEachModeSet) {
    // Expected state per mode: modes 7, 8 and 10 share row 5 and modes 9 and 11 row 6, and the
    // words are bytes per line * height / 2 except for mode 3's 16,383.
    const struct {
        int mode, row, bytes_per_line, width, height, words, lines, overflow;
    } modes[] = {
        {1, 1, 80, 640, 350, 14000, 350, 0x1F},  {2, 2, 64, 512, 430, 13760, 430, 0x1F},
        {3, 3, 64, 512, 512, 16383, 512, 0x1D},  {4, 4, 80, 640, 200, 8000, 200, 0x11},
        {5, 5, 80, 640, 480, 19200, 480, 0x1F},  {6, 6, 94, 752, 410, 19270, 410, 0x1F},
        {7, 5, 80, 640, 480, 19200, 480, 0x1F},  {8, 5, 80, 640, 480, 19200, 480, 0x1F},
        {9, 6, 94, 752, 410, 19270, 410, 0x1F},  {10, 5, 80, 640, 480, 19200, 480, 0x1F},
        {11, 6, 94, 752, 410, 19270, 410, 0x1F}, {12, 7, 100, 800, 600, 30000, 600, 0x1F},
    };
    for (const auto& m : modes) {
        // Pages set to 1 before each set show the set putting both segments back at A000h.
        driver->DrvPages(1, 1);
        driver->DrvGraphicsMode(m.mode);
        const DrvState& s = driver->State();
        EXPECT_EQ((V{s.row, s.bytes_per_line, s.width, s.height, s.words_per_page, s.lines_per_page,
                     s.overflow, s.write_segment, s.read_segment}),
                  (V{m.row, m.bytes_per_line, m.width, m.height, m.words, m.lines, m.overflow,
                     0xA000, 0xA000}))
            << m.mode;
    }
    // The modes the driver programs itself make no BIOS mode call: the BIOS
    // still has the mode set before them.
    for (int mode : {2, 3, 5, 6}) {
        // Mode 7 records BIOS mode 12h, and the own mode set after it leaves that byte as it was.
        driver->DrvGraphicsMode(7);
        driver->DrvGraphicsMode(mode);
        EXPECT_EQ(machine->read8(0x40, 0x49), 0x12) << mode;
    }
}

TEST_F(DriverCases, OwnModeRegisters) {
    auto& vga = machine->vga();
    // CRTC registers 0 to 24 and miscellaneous output per own mode; attributes 10h to 13h are the
    // same for all three.
    const struct {
        int mode;
        std::uint8_t misc;
        std::array<std::uint8_t, 25> timing;
    } modes[] = {
        {2, 0xA7, {0x4A, 0x3F, 0x43, 0x25, 0x41, 0x05, 0xC8, 0x1F, 0x00, 0x00, 0x00, 0x00, 0x00,
                   0x00, 0x00, 0x00, 0xAE, 0x05, 0xAD, 0x20, 0x0F, 0xAF, 0x05, 0xE3, 0xFF}},
        {3, 0xAB, {0x4E, 0x3F, 0x42, 0x28, 0x41, 0x08, 0x0A, 0x1D, 0x00, 0x00, 0x00, 0x00, 0x00,
                   0x00, 0x00, 0x00, 0x00, 0x06, 0xFF, 0x20, 0x0F, 0x00, 0x0A, 0xE7, 0xFF}},
        {6, 0xAB, {0x76, 0x5D, 0x61, 0x31, 0x61, 0x0D, 0xA8, 0x1F, 0x00, 0x00, 0x00, 0x00, 0x00,
                   0x00, 0x00, 0x00, 0x9A, 0x26, 0x99, 0x2F, 0x0F, 0x9B, 0x08, 0xE3, 0xFF}},
    };
    for (const auto& m : modes) {
        // Mode 7 first, so each own mode is programmed from the same starting registers.
        driver->DrvGraphicsMode(7);
        driver->DrvGraphicsMode(m.mode);
        std::array<std::uint8_t, 25> timing{};
        for (int i = 0; i < 25; ++i)
            timing[std::size_t(i)] = vga.crtc().reg(i);
        EXPECT_EQ(timing, m.timing) << m.mode;
        EXPECT_EQ(vga.misc_output(), m.misc) << m.mode;
        EXPECT_EQ((V{vga.attributes().reg(0x10), vga.attributes().reg(0x11),
                     vga.attributes().reg(0x12), vga.attributes().reg(0x13)}),
                  (V{0x01, 0x00, 0x0F, 0x00}))
            << m.mode;
    }
}

TEST_F(DriverCases, PagesAndDisplayStarts) {
    auto& vga = machine->vga();
    // Sets a mode and pages, returning read segment, write segment, words and lines.
    auto pages = [&](int mode, int read_page, int write_page) {
        driver->DrvGraphicsMode(mode);
        driver->DrvPages(read_page, write_page);
        return state_words();
    };
    // The display start each page gives, after panning away from 0.
    auto starts = [&](int mode, std::initializer_list<int> pages_shown) {
        driver->DrvGraphicsMode(mode);
        V out;
        for (int page : pages_shown) {
            // Panning to row 10 first shows that DrvShowPage replaces the start rather than adding
            // to it.
            driver->DrvPan(0, 10);
            driver->DrvShowPage(page);
            out.push_back(vga.crtc().start_address());
            out.push_back(driver->State().display_start);
        }
        return out;
    };
    // Large pages hold 32,760 words, 65,520 bytes, with 65535 over bytes per line as lines; a
    // write page past the mode's pages makes one, a read page past them does not.
    const Step steps[] = {
        {"page 1 of the 430-line mode",
         [&] { return pages(2, 0, 1); },
         {0xA000, 0xA800, 13760, 430}},
        {"read page 1 of the 512-line mode",
         [&] { return pages(3, 1, 0); },
         {0xA800, 0xA000, 16383, 512}},
        {"pages 3 and 2 of the 200-line mode",
         [&] { return pages(4, 3, 2); },
         {0xAC00, 0xA800, 8000, 200}},
        {"page 3 of the 200-line mode is one of its pages",
         [&] { return pages(4, 0, 3); },
         {0xA000, 0xAC00, 8000, 200}},
        {"every page of a one-page mode reads at A000h",
         [&] { return pages(5, 3, 0); },
         {0xA000, 0xA000, 19200, 480}},
        {"a write page past the pages is one large page",
         [&] { return pages(6, 0, 3); },
         {0xA000, 0xA000, 32760, 65535 / 94}},
        {"a large page of 64-byte lines",
         [&] { return pages(2, 0, 2); },
         {0xA000, 0xA000, 32760, 65535 / 64}},
        {"a read page past the pages makes no large page",
         [&] { return pages(1, 3, 0); },
         {0xA000, 0xA000, 14000, 350}},
        {"a large write page with read page 1",
         [&] { return pages(1, 1, 2); },
         {0xA800, 0xA000, 32760, 65535 / 80}},
        {"page 1 of the 430-line mode starts at 8000h",
         [&] { return starts(2, {1}); },
         {0x8000, 0x8000}},
        {"pages 1 and 2 of the 200-line mode",
         [&] {
             return starts(4, {1, 2});
         },
         {0x4000, 0x4000, 0x8000, 0x8000}},
        {"one-page modes show every page at 0",
         [&] {
             // Three modes times three pages times two values, all 0.
             V out;
             for (int mode : {5, 6, 12})
                 for (int v : starts(mode, {1, 2, 3}))
                     out.push_back(v);
             return out;
         },
         V(18, 0)},
        {"pages 4 and 7 show page 0",
         [&] {
             // Pages 4 and 7 of mode 1 show page 0's start.
             return starts(1, {4, 7});
         },
         {0, 0, 0, 0}},
    };
    run_steps(steps);
}

TEST_F(DriverCases, ClearWritesTheWordsOfTheWritePage) {
    // The four plane bytes at the last cleared offset, then at the first kept one.
    auto around = [&](std::uint32_t last, std::uint32_t next) {
        V out = planes_at(last);
        for (int v : planes_at(next))
            out.push_back(v);
        return out;
    };
    // All planes cleared at the first offset, and the fill kept at the next.
    const V cleared_then_kept{0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF};
    const Step steps[] = {
        {"words 0 to 19,199 of a 480-line page",
         [&] {
             // 19,200 words are 38,400 bytes, so offset 38,399 is cleared and 38,400 is not.
             fill_planes(0xFF);
             driver->DrvClear();
             return around(38399, 38400);
         },
         cleared_then_kept},
        {"only the planes of the write mask",
         [&] {
             fill_planes(0xFF);
             // Mask 5 clears planes 0 and 2 alone.
             driver->DrvPlaneMask(5);
             driver->DrvClear();
             return planes_at(100);
         },
         {0, 0xFF, 0, 0xFF}},
        {"write page 1 of the 350-line mode, and nothing below it",
         [&] {
             // Page 1 of mode 1 is 28,000 bytes from 8000h, so 7FFFh below it and 8000h + 28,000
             // past it keep the fill.
             driver->DrvGraphicsMode(1);
             fill_planes(0xFF);
             driver->DrvPages(0, 1);
             driver->DrvClear();
             V out = planes_at(0x7FFF);
             for (int v : around(0x8000 + 27999, 0x8000 + 28000))
                 out.push_back(v);
             out.push_back(machine->vga().plane(0, 0x8000));
             return out;
         },
         {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0}},
        {"a large page: 65,520 bytes",
         [&] {
             // Mode 7 has one page, so write page 1 is a large page of 65,520 bytes.
             driver->DrvPages(0, 1);
             fill_planes(0xFF);
             driver->DrvClear();
             return around(65519, 65520);
         },
         cleared_then_kept},
        {"the clear of an own mode set",
         [&] {
             fill_planes(0xFF);
             // The mode 2 set clears the same 65,520 bytes, not just its 27,520-byte page.
             driver->DrvGraphicsMode(2);
             return around(65519, 65520);
         },
         cleared_then_kept},
    };
    run_steps(steps);
}

TEST_F(DriverCases, PaletteMappingAndShadows) {
    auto& vga = machine->vga();
    // One component bit at a time, and all of them.
    const struct {
        // Each component bit alone: value 1 sets the secondary bit (red 20h, green 10h, blue 08h)
        // and value 2 the primary bit (04h, 02h, 01h); the state's shadow matches the register.
        int red, green, blue, value;
    } bits[] = {
        {1, 0, 0, 0x20}, {2, 0, 0, 0x04}, {0, 1, 0, 0x10}, {0, 2, 0, 0x02},
        {0, 0, 1, 0x08}, {0, 0, 2, 0x01}, {3, 3, 3, 0x3F}, {0, 0, 0, 0x00},
    };
    for (const auto& b : bits) {
        driver->DrvPaletteSet(3, b.red, b.green, b.blue);
        EXPECT_EQ((V{vga.attributes().palette(3), driver->State().palette[3]}),
                  (V{b.value, b.value}))
            << b.red << b.green << b.blue;
    }
    // Every colour comes back as it was given, and each one is its own value.
    std::vector<bool> seen(64);
    // All 64 combinations round-trip through DrvPaletteGet and land on distinct register values.
    for (int red = 0; red < 4; ++red)
        for (int green = 0; green < 4; ++green)
            for (int blue = 0; blue < 4; ++blue) {
                driver->DrvPaletteSet(9, red, green, blue);
                seen[vga.attributes().palette(9)] = true;
                int r = -1, g = -1, b = -1;
                driver->DrvPaletteGet(9, r, g, b);
                EXPECT_EQ((V{r, g, b}), (V{red, green, blue}));
            }
    EXPECT_EQ(std::count(seen.begin(), seen.end(), true), 64);

    // After a mode set the shadow is what the palette registers hold.
    using P = std::array<std::uint8_t, 16>;
    // Own modes program 0 to 7 as themselves and 38h to 3Fh for 8 to 15; the BIOS table differs in
    // colour 6, 14h; the 200-line mode has 10h to 17h for 8 to 15.
    const P own{0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07,
                0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F};
    const P bios{0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07,
                 0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F};
    const P lines200{0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07,
                     0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17};
    const struct {
        int mode;
        const P& shadow;
    } modes[] = {{1, bios}, {2, own}, {4, lines200}, {5, own}, {6, own}, {7, bios}};
    for (const auto& m : modes) {
        driver->DrvGraphicsMode(m.mode);
        P shown{};
        for (int i = 0; i < 16; ++i)
            shown[std::size_t(i)] = vga.attributes().palette(i);
        EXPECT_EQ(driver->State().palette, m.shadow) << m.mode;
        EXPECT_EQ(shown, m.shadow) << m.mode;
    }
    // Mode 5's 01h, 07h, 38h and 3Fh read as (0, 0, 2), (2, 2, 2), (1, 1, 1) and (3, 3, 3).
    driver->DrvGraphicsMode(5);
    V got;
    for (int index : {1, 7, 8, 15}) {
        int r = -1, g = -1, b = -1;
        driver->DrvPaletteGet(index, r, g, b);
        got.insert(got.end(), {r, g, b});
    }
    EXPECT_EQ(got, (V{0, 0, 2, 2, 2, 2, 1, 1, 1, 3, 3, 3}));
}

TEST_F(DriverCases, StateCommands) {
    auto& vga = machine->vga();
    static const std::array<std::uint8_t, 256 * 16> glyphs{};
    auto background = [&] { return V{driver->State().background, driver->State().transparent}; };
    auto style = [&](std::uint16_t word) {
        driver->DrvLineStyle(word);
        const DrvState& s = driver->State();
        return V{s.style, s.running_style, s.styled};
    };
    // Height and select go in words 0 and 1; words 2 to 4 come back, listed with the font height
    // after the call.
    auto rom_font = [&](int height, int select) {
        std::array<std::int16_t, 5> w{std::int16_t(height), std::int16_t(select), 0, 0, 0};
        driver->Call({kDrvRomFont, 0}, {w, {}, {}});
        return V{w[2], std::uint16_t(w[3]), std::uint16_t(w[4]), driver->State().font_height};
    };
    const Step steps[] = {
        {"pen colours 31 and -1 are 15",
         [&] {
             // 31 and -1 keep their low four bits, 15.
             driver->DrvPenColour(2);
             driver->DrvPenColour(31);
             V out{driver->State().pen};
             driver->DrvPenColour(2);
             driver->DrvPenColour(-1);
             out.push_back(driver->State().pen);
             return out;
         },
         {15, 15}},
        {"a run sets the pen colour",
         [&] {
             driver->DrvPenColour(2);
             driver->DrvMoveTo(0, 0);
             driver->DrvRun(9, 4, 0);
             return V{driver->State().pen};
         },
         {9}},
        {"the write function waits for drawing",
         [&] {
             // The function is held in the state and reaches the graphics controller only when
             // drawing.
             driver->DrvWriteMode(2);
             return V{driver->State().function, vga.graphics().function()};
         },
         {2, 0}},
        {"points off the screen are kept as given",
         [&] {
             // Coordinates are stored as given, and moving draws nothing.
             driver->DrvMoveTo(-5, 700);
             const Point a = driver->DrvGetPos();
             driver->DrvMoveTo(-1, 32767);
             const Point b = driver->DrvGetPos();
             return V{a.x, a.y, b.x, b.y, count(0, 0, 0, 639, 479)};
         },
         {-5, 700, -1, 32767, 640 * 480}},
        {"style FFFFh is the solid plotter", [&] { return style(0xFFFF); }, {0xFFFF, 0xFFFF, 0}},
        {"other styles are styled",
         [&] {
             // Any word but FFFFh selects the styled plotter, 0 included, and becomes the running
             // style.
             V out;
             for (int w : {0xF0F0, 0x0000, 0x7FFF})
                 for (int v : style(std::uint16_t(w)))
                     out.push_back(v);
             return out;
         },
         {0xF0F0, 0xF0F0, 1, 0, 0, 1, 0x7FFF, 0x7FFF, 1}},
        {"a uniform pattern and one that is not",
         [&] {
             // One cell of 5 among 4s makes the pattern non-uniform.
             std::array<std::uint8_t, 64> pattern;
             pattern.fill(4);
             driver->DrvFillPattern(pattern);
             V out{driver->State().patterned};
             pattern[37] = 5;
             driver->DrvFillPattern(pattern);
             out.push_back(driver->State().patterned);
             return out;
         },
         {0, 1}},
        {"background 6",
         [&] {
             driver->DrvBackColour(6);
             return background();
         },
         {6, 0}},
        {"background -1 after 6 keeps 6",
         [&] {
             driver->DrvBackColour(6);
             driver->DrvBackColour(-1);
             return background();
         },
         {6, 1}},
        {"background 3 after -1",
         [&] {
             driver->DrvBackColour(-1);
             driver->DrvBackColour(3);
             return background();
         },
         {3, 0}},
        {"background 0 is opaque",
         [&] {
             // 0 is a colour, not transparency.
             driver->DrvBackColour(-1);
             driver->DrvBackColour(0);
             return background();
         },
         {0, 0}},
        {"background -3 is transparent",
         [&] {
             // A negative value other than -1 also sets transparency.
             driver->DrvBackColour(-3);
             return V{driver->State().transparent};
         },
         {1}},
        {"a font of 16 rows",
         [&] {
             driver->DrvFont(glyphs, 16);
             return V{driver->State().font_height};
         },
         {16}},
        {"the glyph row range alone draws nothing",
         [&] {
             // Words 2 and 9 become the first and last glyph rows, and nothing is drawn.
             std::array<std::int16_t, 2> w{2, 9};
             driver->Call({kDrvGlyphRows, 0}, {w, {}, {}});
             return V{driver->State().glyph_first, driver->State().glyph_last,
                      count(0, 0, 0, 639, 479)};
         },
         {2, 9, 640 * 480}},
        {"plane display mask 1Ah",
         [&] {
             // 1Ah keeps its low four bits, 0Ah, in both the attribute plane enable and the state.
             driver->DrvPlaneShow(0x1A);
             return V{vga.attributes().plane_enable(), driver->State().plane_display_mask};
         },
         {0x0A, 0x0A}},
        {"plane write mask F7h",
         [&] {
             // F7h keeps its low bits, 07h, in the map mask and the state.
             driver->DrvPlaneMask(0xF7);
             return V{vga.sequencer().map_mask(), driver->State().plane_write_mask};
         },
         {0x07, 0x07}},
        {"video memory from bits 5 and 6 only",
         [&] {
             V out;
             // 20h, 40h and E0h give 1, 2 and 3; bit 7 of E0h has no effect.
             for (int b : {0x00, 0x20, 0x40, 0xE0}) {
                 machine->write8(0x40, 0x87, std::uint8_t(b));
                 out.push_back(driver->DrvVideoMemory());
             }
             return out;
         },
         {0, 1, 2, 3}},
        {"line length 47, then panning by the new line",
         [&] {
             // 47 words make 94 bytes; after length 40, DrvPan(0, 1) starts one 80-byte line in.
             driver->DrvLineLength(47);
             V out{driver->State().bytes_per_line, vga.crtc().reg(0x13)};
             driver->DrvLineLength(40);
             driver->DrvPan(0, 1);
             out.push_back(vga.crtc().start_address());
             return out;
         },
         {94, 0x2F, 80}},
        {"the 8 x 8 ROM font selected",
         [&] { return rom_font(8, 1); },
         {1, pc::RomFonts::offset_of(8), pc::RomFonts::kSegment, 8}},
        {"the 8 x 14 ROM font asked for, not selected",
         [&] {
             // A request with select 0 returns the 14-row font's address while the height stays at
             // the 8 selected before.
             rom_font(8, 1);
             return rom_font(14, 0);
         },
         {1, pc::RomFonts::offset_of(14), pc::RomFonts::kSegment, 8}},
        {"only select 1 selects",
         [&] { return rom_font(8, 2); },
         {1, pc::RomFonts::offset_of(8), pc::RomFonts::kSegment, 14}},
        {"the light pen's row",
         [&] {
             // CRTC registers 10h and 11h are loaded with the address's high and low bytes; 400 /
             // 80 and 410 / 80 both truncate to row 5.
             driver->DrvGraphicsMode(5);
             V out;
             for (int address : {400, 410}) {
                 machine->out16(0x3D4, std::uint16_t((address >> 8) << 8 | 0x10));
                 machine->out16(0x3D4, std::uint16_t((address & 0xFF) << 8 | 0x11));
                 int x = -1, y = -1;
                 driver->DrvLightPen(x, y);
                 out.push_back(y);
             }
             return out;
         },
         {5, 5}},
        {"the mode record of the sub-value, and nothing changed",
         [&] {
             // Pen 3 and a large page of 32,760 words are set first so the info call is seen to
             // leave them; sub-value 3 picks the record, not word 0's 5.
             driver->DrvPenColour(3);
             driver->DrvPages(0, 1);
             std::array<std::int16_t, 13> w{};
             w[0] = 5;
             driver->Call({kDrvModeInfo, 3}, {w, {}, {}});
             const DrvState& s = driver->State();
             return V{w[0], w[1], s.mode, s.pen, s.words_per_page};
         },
         {512, 511, 7, 3, 32760}},
        {"the mode comes from the block, not the sub-value",
         [&] {
             // Sub-value 7 is ignored, and the block's 1 sets mode 1.
             std::array<std::int16_t, 1> w{1};
             driver->Call({kDrvMode, 7}, {w, {}, {}});
             return V{driver->State().mode};
         },
         {1}},
        {"mode FFFFh is mode 1",
         [&] {
             std::array<std::int16_t, 1> w{-1};
             driver->Call({kDrvMode, 0}, {w, {}, {}});
             return V{driver->State().mode, driver->State().width};
         },
         {1, 640}},
    };
    run_steps(steps);
}

TEST_F(DriverCases, SplitLineAndPanning) {
    auto& vga = machine->vga();
    // Returns CRTC 18h, the overflow shadow and bit 4 of CRTC 7, the split line's bit 8.
    auto split = [&](int mode, int line) {
        driver->DrvGraphicsMode(mode);
        driver->DrvSplitLine(line);
        return V{vga.crtc().reg(0x18), driver->State().overflow, vga.crtc().reg(7) & 0x10};
    };
    // Returns the start address, pixel panning and the state's display start.
    auto pan = [&](int mode, int x, int y) {
        driver->DrvGraphicsMode(mode);
        driver->DrvPan(x, y);
        return V{vga.crtc().start_address(), vga.attributes().panning(),
                 driver->State().display_start};
    };
    // Halving 600 to 300 = 12Ch gives 2Ch with bit 8 set; mode 3's 100 becomes 32h and clears bit
    // 4 of its 1Dh shadow, leaving 0Dh; mode 4 takes 100 whole and 11h drops to 01h. For panning,
    // mode 1's (21, 3) is 3 * 80 + 21 / 8 = 242 with panning 5, and x 800 in 100-byte lines adds
    // 100 bytes to one line's 100.
    const Step steps[] = {
        {"line 600 halved in the 480-line mode", [&] { return split(5, 600); }, {0x2C, 0x1F, 0x10}},
        {"halved in a BIOS mode of the 410-line row",
         [&] { return split(9, 300); },
         {0x96, 0x0F, 0x00}},
        {"halved in the 512-line mode", [&] { return split(3, 600); }, {0x2C, 0x1D, 0x10}},
        {"line 100 in the 512-line mode", [&] { return split(3, 100); }, {0x32, 0x0D, 0x00}},
        {"whole in the 200-line mode", [&] { return split(4, 100); }, {0x64, 0x01, 0x00}},
        {"whole in the 600-line mode", [&] { return split(12, 300); }, {0x2C, 0x1F, 0x10}},
        {"an odd line loses its low bit", [&] { return split(5, 301); }, {0x96, 0x0F, 0x00}},
        {"pixel (21, 3) of the 350-line mode", [&] { return pan(1, 21, 3); }, {242, 5, 242}},
        {"x 800 of the 800-wide mode", [&] { return pan(12, 800, 1); }, {200, 0, 200}},
        {"x 7 pans by pixels alone", [&] { return pan(7, 7, 0); }, {0, 7, 0}},
    };
    run_steps(steps);
}

// The emulated beam moves on with each status read: vertical retrace is on for
// 8 reads of every 64, and blanking changes at each read in between.
TEST_F(DriverCases, WaitsFollowTheBeam) {
    const Step steps[] = {
        {"the retrace wait returns as a retrace begins",
         [&] {
             driver->DrvWaitRetrace();
             return V{retrace_reads_left()};
         },
         {7}},
        {"from inside a retrace it waits for the next",
         [&] {
             // This stops on the first retrace read, and one more read puts the beam inside the
             // retrace before the wait.
             reads_until_retrace();
             machine->in8(0x3DA);
             driver->DrvWaitRetrace();
             return V{retrace_reads_left()};
         },
         {7}},
        {"no wait for zero times",
         [&] {
             driver->DrvWaitRetrace();
             // A count of 0 returns without reading, so the 7 left by the first wait remain.
             driver->DrvWaitRetrace(0);
             return V{retrace_reads_left()};
         },
         {7}},
        {"line 0 ends with the vertical retrace",
         [&] {
             driver->DrvWaitLine(0);
             return V{reads_until_retrace()};
         },
         {55}},
        {"line 3 waits three horizontal blanks more",
         [&] {
             driver->DrvWaitLine(3);
             return V{reads_until_retrace()};
         },
         {49}},
    };
    run_steps(steps);
}

TEST_F(DriverCases, WhatAModeSetKeepsAndResets) {
    auto& vga = machine->vga();
    static const std::array<std::uint8_t, 256 * 16> glyphs{};
    // Writes the equipment word, sets the mode and returns the word and the BIOS mode byte.
    auto mono = [&](std::uint16_t equipment, int mode) {
        machine->write16(0x40, 0x10, equipment);
        driver->DrvGraphicsMode(mode);
        return V{machine->read16(0x40, 0x10), machine->read8(0x40, 0x49)};
    };
    // Display bits 11b keep BIOS mode 7 for an own mode and for text mode, while 01b and 00b count
    // as colour and give 12h.
    const Step steps[] = {
        {"pen colour, display start and font",
         [&] {
             // Setting mode 1 again returns the pen to 15, the display start to 0 and the font
             // height to 14, undoing the calls before it.
             driver->DrvGraphicsMode(1);
             driver->DrvPenColour(3);
             driver->DrvFont(glyphs, 16);
             driver->DrvShowPage(1);
             driver->DrvGraphicsMode(1);
             const DrvState& s = driver->State();
             return V{s.pen, vga.crtc().start_address(), s.display_start, s.font_height};
         },
         {15, 0, 0, 14}},
        {"function, background, transparency and point stay",
         [&] {
             // Function 3, background 5 with transparency, and the point (7, 8) survive the mode 5
             // set.
             driver->DrvWriteMode(3);
             driver->DrvBackColour(5);
             driver->DrvBackColour(-1);
             driver->DrvMoveTo(7, 8);
             driver->DrvGraphicsMode(5);
             const DrvState& s = driver->State();
             return V{s.function, s.background, s.transparent, s.position.x, s.position.y};
         },
         {3, 5, 1, 7, 8}},
        {"text mode keeps the pen and the font",
         [&] {
             // DrvTextMode keeps pen 3 and font height 16.
             driver->DrvPenColour(3);
             driver->DrvFont(glyphs, 16);
             driver->DrvTextMode();
             const DrvState& s = driver->State();
             return V{s.mode, machine->read8(0x40, 0x49), s.pen, s.font_height};
         },
         {0, 3, 3, 16}},
        {"a monochrome word and an own mode", [&] { return mono(0x0031, 5); }, {0x0031, 7}},
        {"a monochrome word and text mode", [&] { return mono(0x0031, 0); }, {0x0031, 7}},
        {"display bits 01b are colour", [&] { return mono(0x0011, 7); }, {0x0011, 0x12}},
        {"display bits 00b are colour", [&] { return mono(0x0001, 7); }, {0x0001, 0x12}},
    };
    run_steps(steps);
}

// The picture as shown: the emulated adapter renders planes, palette and DAC.
TEST_F(DriverCases, ShownPictureAfterModeSetPaletteAndPan) {
    // Maps a 6-bit EGA colour to 24 bits: primary bits 2, 1 and 0 add AAh and secondary bits 5, 4
    // and 3 add 55h to red, green and blue.
    auto rgb = [](int value) {
        const auto level = [&](int high, int low) {
            return std::uint32_t(((value >> high) & 1) * 0xAA + ((value >> low) & 1) * 0x55);
        };
        return level(2, 5) << 16 | level(1, 4) << 8 | level(0, 3);
    };
    // A screen left full of other colours is black after an own mode set.
    std::uint32_t seed = 12345;
    // Four planes of pseudo-random bytes from a linear congruential step, so a black result cannot
    // come from planes already zero.
    for (std::uint32_t at = 0; at < 0x10000; ++at)
        for (int p = 0; p < 4; ++p) {
            seed = seed * 1103515245 + 12345;
            machine->vga().set_plane(p, at, std::uint8_t(seed >> 16));
        }
    driver->DrvGraphicsMode(5);
    auto frame = machine->snapshot();
    ASSERT_EQ((V{frame.width(), frame.height()}), (V{640, 480}));
    int lit = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            lit += frame.pixel(x, y) != 0;
    EXPECT_EQ(lit, 0);

    // Sixteen bars, one a colour: the own mode's palette through the EGA colours.
    for (int colour = 0; colour < 16; ++colour) {
        // Bars 40 pixels wide, colour c over x 40c to 40c + 39, sampled in their middle on row
        // 240.
        driver->DrvPenColour(colour);
        driver->DrvRect(colour * 40, 0, colour * 40 + 39, 479, true);
    }
    frame = machine->snapshot();
    const auto& shadow = driver->State().palette;
    for (int colour = 0; colour < 16; ++colour)
        EXPECT_EQ(frame.pixel(colour * 40 + 20, 240), rgb(shadow[std::size_t(colour)])) << colour;
    // Own mode colour 6 is 06h, shown as AAAA00h, not the BIOS 14h.
    EXPECT_EQ(frame.pixel(6 * 40 + 20, 240), 0xAAAA00u);

    // Panned to pixel (21, 3): that pixel shows at the top left corner.
    driver->DrvGraphicsMode(1);
    // In mode 1, 12 is 3Ch, shown FF5555h, and 10 is 3Ah, shown 55FF55h; x 20 falls left of the
    // panned view and x 23 is unset.
    driver->DrvPutPixel(20, 3, 9);
    driver->DrvPutPixel(21, 3, 12);
    driver->DrvPutPixel(22, 3, 10);
    driver->DrvPan(21, 3);
    frame = machine->snapshot();
    EXPECT_EQ((std::vector<std::uint32_t>{frame.pixel(0, 0), frame.pixel(1, 0), frame.pixel(2, 0)}),
              (std::vector<std::uint32_t>{0xFF5555, 0x55FF55, 0}));
}

} // namespace
} // namespace mostrel
