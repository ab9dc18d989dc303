#include "mostrel/graphics_driver.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "driver_fixture.h"
#include "machine_fixture.h"

namespace mostrel {
namespace {

using pc::testing::expect_golden;

class DriverTest : public testing::DriverFixture {};

TEST_F(DriverTest, ModeTableAndStateAfterAModeSet) {
    struct Case {
        int mode;
        const char* name;
        int row, bytes_per_line, width, height, lines;
    };
    const Case cases[] = {
        {1, "EGA_640x350", 1, 80, 640, 350, 350},  {4, "EGA_640x200", 4, 80, 640, 200, 200},
        {7, "VGA_640x480", 5, 80, 640, 480, 480},  {13, "EGA_640x350", 1, 80, 640, 350, 350},
        {5, "VEGA_640x480", 5, 80, 640, 480, 480}, {12, "GENOA_800x600", 7, 100, 800, 600, 600},
    };
    for (const Case& c : cases) {
        driver->DrvPenColour(3);
        driver->DrvGraphicsMode(c.mode);
        const DrvState& s = driver->State();
        EXPECT_EQ(GraphicsDriver::ModeName(s.mode), c.name) << c.mode;
        EXPECT_EQ(s.row, c.row) << c.mode;
        EXPECT_EQ(s.bytes_per_line, c.bytes_per_line) << c.mode;
        EXPECT_EQ(s.width, c.width) << c.mode;
        EXPECT_EQ(s.height, c.height) << c.mode;
        EXPECT_EQ(s.lines_per_page, c.lines) << c.mode;
        EXPECT_EQ(s.pen, 15) << c.mode;
        EXPECT_EQ(s.display_start, 0) << c.mode;
        EXPECT_EQ(s.font_height, 14) << c.mode;
        EXPECT_EQ(machine->vga().crtc().start_address(), 0) << c.mode;
    }
    // The modes the driver programs itself show at their size, also after a BIOS
    // mode that protects the timing registers.
    for (int mode : {2, 3, 5, 6}) {
        driver->DrvGraphicsMode(7);
        driver->DrvGraphicsMode(mode);
        const auto frame = machine->snapshot();
        EXPECT_EQ(frame.width(), driver->State().width) << mode;
        EXPECT_EQ(frame.height(), driver->State().height) << mode;
    }
    // The font is the ROM's 8 x 14 font: "A" as the BIOS gives it.
    driver->DrvGraphicsMode(7);
    const std::uint32_t rom = driver->DrvRomFont(14, 0);
    // Asking for the other ROM font without selecting it keeps the current one.
    EXPECT_NE(driver->DrvRomFont(8, 0), rom);
    driver->DrvMoveTo(0, 0);
    driver->DrvText("A");
    for (int r = 0; r < 14; ++r) {
        int bits = 0;
        for (int x = 0; x < 8; ++x)
            bits |= (pixel(x, r) == 15 ? 0x80 >> x : 0);
        EXPECT_EQ(bits, machine->memory().read8(rom + 'A' * 14 + std::uint32_t(r))) << r;
    }
    // Selected, the 8 x 8 font draws 8 rows.
    driver->DrvRomFont(8, 1);
    EXPECT_EQ(driver->State().font_height, 8);
    // The BIOS keeps its equipment word.
    EXPECT_EQ(machine->read16(0x40, 0x10), 0x0021);
}

TEST_F(DriverTest, ModeRecordsAndTheEntry) {
    const auto record = GraphicsDriver::ModeRecord(3).bytes();
    const std::array<std::uint8_t, 20> mode3 = {0x00, 0x02, 0xFF, 0x01, 0x00, 0x02, 0x00,
                                                0x02, 0x04, 0x00, 0x40, 0x00, 2,    1,
                                                4,    4,    0,    1,    8,    14};
    EXPECT_EQ(record, mode3);
    EXPECT_EQ(GraphicsDriver::ModeRecord(0).virtual_width, 80);
    std::array<std::int16_t, 13> words{};
    EXPECT_TRUE(driver->Call({kDrvModeInfo, 12}, {words, {}, {}}));
    EXPECT_EQ(words[0], 800);
    EXPECT_EQ(words[5], 100);
    EXPECT_EQ(words[10], 13);

    driver->DrvGraphicsMode(7);
    driver->DrvBackColour(6);
    driver->DrvBackColour(-1);
    EXPECT_TRUE(driver->State().transparent);
    EXPECT_EQ(driver->State().background, 6);
    // A block too short for its command is refused; numbers without a handler do nothing.
    std::array<std::int16_t, 1> one{};
    EXPECT_FALSE(driver->Call({kDrvLineTo, 0}, {one, {}, {}}));
    std::array<std::int16_t, 4> four{};
    EXPECT_FALSE(driver->Call({kDrvPolyline, 3}, {four, {}, {}}));
    EXPECT_FALSE(driver->Call({kDrvFillPattern, 0}, {four, {}, {}}));
    const auto before = machine->snapshot();
    for (std::uint16_t n : {12, 34, 36, 37, 38, 39, 52, 999})
        EXPECT_TRUE(driver->Call({n, 0}, {four, {}, {}}));
    EXPECT_TRUE(machine->snapshot() == before);
}

TEST_F(DriverTest, PagesShowPageAndPalette) {
    driver->DrvGraphicsMode(4);
    driver->DrvPages(0, 1);
    EXPECT_EQ(driver->State().write_segment, 0xA400);
    driver->DrvPutPixel(3, 0, 9);
    EXPECT_EQ(pixel(3, 0, 0xA400), 9);
    EXPECT_EQ(pixel(3, 0), 0);
    driver->DrvShowPage(2);
    EXPECT_EQ(machine->vga().crtc().start_address(), 0x8000);
    driver->DrvShowPage(5);
    EXPECT_EQ(machine->vga().crtc().start_address(), 0);
    // A write page beyond the mode's pages is the whole segment.
    driver->DrvGraphicsMode(7);
    driver->DrvPages(0, 1);
    EXPECT_EQ(driver->State().write_segment, 0xA000);
    EXPECT_EQ(driver->State().words_per_page, 32760);
    EXPECT_EQ(driver->State().lines_per_page, 65535 / 80);

    driver->DrvPaletteSet(17, 3, 1, 2);
    EXPECT_EQ(machine->vga().attributes().palette(1), 0x20 | 0x04 | 0x10 | 0x01);
    int r = 0, g = 0, b = 0;
    driver->DrvPaletteGet(1, r, g, b);
    EXPECT_EQ((std::array<int, 3>{r, g, b}), (std::array<int, 3>{3, 1, 2}));

    driver->DrvGraphicsMode(7);
    driver->DrvPlaneShow(0x15);
    EXPECT_EQ(machine->vga().attributes().plane_enable(), 5);
    driver->DrvSplitLine(300);
    EXPECT_EQ(machine->vga().crtc().reg(0x18), 150);
    driver->DrvPan(9, 2);
    EXPECT_EQ(machine->vga().crtc().start_address(), 2 * 80 + 1);
    EXPECT_EQ(machine->vga().attributes().panning(), 1);
}

// Modes 1, 4 and 7: a dashed line of style 0F0Fh, the short line (0,0)-(4,2), a bar
// under a uniform pattern, text on an unaligned column.
// The line commands called directly take their numbers as the entry's words do.
TEST_F(DriverTest, DirectLineCommandsTakeTheEntrysWords) {
    driver->DrvGraphicsMode(7);
    driver->DrvPenColour(16 + 9);
    driver->DrvMoveTo(10, 5);
    driver->DrvLineTo(65536 + 20, 5);
    EXPECT_EQ(count(9, 0, 0, 639, 479), 11);
    EXPECT_EQ(count(9, 10, 5, 20, 5), 11);
    EXPECT_EQ(driver->State().position, (Point{10, 5}));
}

TEST_F(DriverTest, BasicDrawingInEachMode) {
    for (int mode : {1, 4, 7}) {
        driver->DrvGraphicsMode(mode);
        driver->DrvBackColour(1);
        driver->DrvPenColour(14);
        driver->DrvLineStyle(0x0F0F);
        driver->DrvMoveTo(8, 10);
        driver->DrvLineTo(23, 10);
        EXPECT_EQ(row(10, 8, 23),
                  (std::vector<int>{1, 1, 1, 1, 14, 14, 14, 14, 1, 1, 1, 1, 14, 14, 14, 14}))
            << mode;
        driver->DrvLineStyle(0xFFFF);
        driver->DrvPenColour(12);
        driver->DrvMoveTo(0, 0);
        driver->DrvLineTo(4, 2);
        EXPECT_EQ(count(12, 0, 0, 7, 3), 5) << mode;
        for (auto [x, y] : {std::pair{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}})
            EXPECT_EQ(pixel(x, y), 12) << mode << " " << x << "," << y;
        std::array<std::uint8_t, 64> uniform;
        uniform.fill(4);
        driver->DrvFillPattern(uniform);
        driver->DrvPenColour(2);
        std::int16_t x1 = 100, y1 = 60, x2 = 30, y2 = 20;
        driver->DrvRect(x1, y1, x2, y2, true);
        EXPECT_EQ((std::array<int, 4>{x1, y1, x2, y2}), (std::array<int, 4>{30, 20, 100, 60}));
        EXPECT_EQ(count(2, 30, 20, 100, 60), 71 * 41) << mode;
        EXPECT_EQ(count(2, 29, 19, 101, 61), 71 * 41) << mode;
        driver->DrvPenColour(15);
        driver->DrvRect(120, 20, 200, 60);
        driver->DrvMoveTo(125, 30);
        driver->DrvText("Fenolux 3");
        EXPECT_EQ(driver->DrvGetPos(), (Point{125 + 72, 30}));
        driver->DrvPutPixel(300, 100, 13);
        EXPECT_EQ(driver->DrvGetPixel(300, 100), 13);
        EXPECT_EQ(driver->DrvGetPixel(301, 100), 0);
        expect_golden(machine->snapshot(), "driver_mode" + std::to_string(mode));
    }
}

TEST_F(DriverTest, PolylineJointsShowInExclusiveOrAndDashesRunOn) {
    driver->DrvGraphicsMode(7);
    driver->DrvWriteMode(3);
    driver->DrvPenColour(5);
    driver->DrvMoveTo(10, 10);
    const std::int16_t points[] = {40, 10, 40, 30, 10, 30};
    driver->DrvPolyline(points);
    EXPECT_EQ(pixel(40, 10), 5);
    EXPECT_EQ(pixel(40, 30), 5);
    EXPECT_EQ(pixel(25, 10), 5);
    // The last point is plotted twice as well, so exclusive-or takes it away again.
    EXPECT_EQ(pixel(10, 30), 0);
    EXPECT_EQ(count(5, 0, 0, 50, 40), 31 + 20 + 29);
    // A dashed polyline keeps its dashes running across the joint.
    driver->DrvWriteMode(0);
    driver->DrvLineStyle(0xF0F0);
    driver->DrvBackColour(-1);
    driver->DrvMoveTo(100, 50);
    const std::int16_t corner[] = {105, 50, 105, 58};
    driver->DrvPolyline(corner);
    EXPECT_EQ(row(50, 100, 105), (std::vector<int>{5, 5, 5, 5, 0, 0}));
    std::vector<int> down;
    for (int y = 51; y <= 58; ++y)
        down.push_back(pixel(105, y));
    EXPECT_EQ(down, (std::vector<int>{0, 0, 5, 5, 5, 5, 0, 0}));
}

TEST_F(DriverTest, RunsInEveryDirection) {
    driver->DrvGraphicsMode(7);
    driver->DrvMoveTo(20, 20);
    driver->DrvRun(3, 10, 0);
    EXPECT_EQ(driver->DrvGetPos(), (Point{30, 20}));
    driver->DrvRun(4, 5, 3);
    EXPECT_EQ(driver->DrvGetPos(), (Point{30, 25}));
    driver->DrvRun(5, 4, 1);
    EXPECT_EQ(driver->DrvGetPos(), (Point{26, 25}));
    driver->DrvRun(6, 2, 2);
    EXPECT_EQ(driver->DrvGetPos(), (Point{26, 23}));
    driver->DrvRun(7, 0, 0);
    EXPECT_EQ(driver->DrvGetPos(), (Point{26, 23}));
    EXPECT_EQ(driver->State().pen, 7);
    EXPECT_EQ(count(3, 20, 20, 29, 20), 10);
    EXPECT_EQ(count(4, 30, 20, 30, 24), 5);
    EXPECT_EQ(count(5, 26, 25, 29, 25), 4);
    EXPECT_EQ(count(6, 26, 23, 26, 24), 2);
}

TEST_F(DriverTest, PatternsAreAnchoredToTheScreenAndSkippedWhenTransparent) {
    driver->DrvGraphicsMode(7);
    std::array<std::uint8_t, 64> pattern;
    for (int i = 0; i < 64; ++i)
        pattern[std::size_t(i)] = std::uint8_t((i / 8 + i % 8) % 3 == 0 ? 9 : 2);
    driver->DrvFillPattern(pattern);
    driver->DrvRect(3, 5, 70, 20, true);
    for (int y = 5; y <= 20; ++y)
        for (int x = 3; x <= 70; ++x)
            ASSERT_EQ(pixel(x, y), pattern[std::size_t((y % 8) * 8 + x % 8)]) << x << "," << y;
    EXPECT_EQ(pixel(2, 5), 0);
    EXPECT_EQ(pixel(71, 5), 0);
    driver->DrvBackColour(-1);
    driver->DrvRect(100, 5, 170, 20, true);
    EXPECT_EQ(count(0, 100, 5, 170, 20), 71 * 16);
}

TEST_F(DriverTest, UShapedPolygonIsFilledAcrossBothArms) {
    driver->DrvGraphicsMode(7);
    driver->DrvPenColour(10);
    const std::int16_t u[] = {100, 100, 100, 300, 300, 300, 300, 100,
                              250, 100, 250, 250, 150, 250, 150, 100};
    driver->DrvPolyline(u, true);
    for (int y = 100; y <= 300; ++y)
        ASSERT_EQ(count(10, 100, y, 300, y), 201) << y;
    EXPECT_EQ(count(10, 0, 0, 639, 479), 201 * 201);
    expect_golden(machine->snapshot(), "driver_u_polygon");
}

TEST_F(DriverTest, PolygonReachingTheLastRowFillsIt) {
    for (int mode : {7, 4}) {
        driver->DrvGraphicsMode(mode);
        const int last = driver->State().lines_per_page - 1;
        driver->DrvPenColour(9);
        const std::int16_t tri[] = {10, 0, 60, std::int16_t(last), 5, std::int16_t(last)};
        driver->DrvPolyline(tri, true);
        EXPECT_EQ(count(9, 0, last, 100, last), 56) << mode;
    }
}

// Each polygon fills its own rows only, whatever the spans held before:
// another polygon's, a region's, or rows set one by one.
TEST_F(DriverTest, APolygonFillsOnlyItsRowsAfterOtherFillings) {
    driver->DrvGraphicsMode(7);
    const std::int16_t big[] = {100, 10, 300, 10, 300, 300, 100, 300};
    const std::int16_t small[] = {400, 400, 420, 400, 420, 410, 400, 410};
    driver->DrvPenColour(10);
    driver->DrvPolyline(big, true);
    driver->DrvPenColour(12);
    driver->DrvPolyline(small, true);
    EXPECT_EQ(count(10, 0, 0, 639, 479), 201 * 291);
    EXPECT_EQ(count(12, 0, 0, 639, 479), 21 * 11);
    // After a region (every row a full span until a side is drawn).
    driver->DrvRegionBegin(0);
    driver->DrvRegionBegin(1);
    driver->DrvPenColour(3);
    driver->DrvRegionFill(450, 452);
    EXPECT_EQ(count(3, 0, 0, 639, 479), 3 * 640);
    driver->DrvPenColour(5);
    driver->DrvPolyline(small, true);
    EXPECT_EQ(count(5, 0, 0, 639, 479), 21 * 11);
    // After rows set by hand.
    driver->DrvPolyBegin();
    driver->DrvSpanLeft(0, 480, 0);
    driver->DrvSpanRight(0, 480, 639);
    driver->DrvPenColour(6);
    driver->DrvPolyline(small, true);
    EXPECT_EQ(count(6, 0, 0, 639, 479), 21 * 11);
    // A pattern of many colours per row.
    std::array<std::uint8_t, 64> pattern;
    for (int i = 0; i < 64; ++i)
        pattern[std::size_t(i)] = std::uint8_t((i * 5 + i / 8) % 16);
    driver->DrvFillPattern(pattern);
    driver->DrvRect(3, 320, 70, 340, true);
    for (int y = 320; y <= 340; ++y)
        for (int x = 3; x <= 70; ++x)
            ASSERT_EQ(pixel(x, y), pattern[std::size_t((y % 8) * 8 + x % 8)]) << x << "," << y;
}

TEST_F(DriverTest, SpanCommandsAndTheSeparateBeginAndFill) {
    driver->DrvGraphicsMode(7);
    driver->DrvPenColour(11);
    driver->DrvPolyBegin();
    driver->DrvMoveTo(50, 10);
    driver->DrvLineTo(50, 19);
    EXPECT_EQ(count(11, 0, 0, 100, 30), 0);
    driver->DrvSpanRight(10, 10, 80);
    driver->DrvSpanLeft(15, 5, 60);
    driver->DrvSpanLeft(-5, 2000, 0); // out of the arrays' rows: cut, not written past
    driver->DrvSpanLeft(10, 5, 50);
    driver->DrvSpanLeft(15, 5, 60);
    driver->DrvPolyFill();
    EXPECT_EQ(count(11, 0, 10, 100, 14), 5 * 31);
    EXPECT_EQ(count(11, 0, 15, 100, 19), 5 * 21);
    driver->DrvMoveTo(0, 40);
    driver->DrvLineTo(9, 40);
    EXPECT_EQ(count(11, 0, 40, 20, 40), 10);
}

TEST_F(DriverTest, EllipsesAndArcs) {
    driver->DrvGraphicsMode(7);
    const Rect screen{0, 0, 639, 479};
    driver->DrvPenColour(15);
    driver->DrvConicArc({100, 100}, 50, 0, 50, 50 * 40 * 40, screen, {}, {});
    driver->DrvPenColour(14);
    driver->DrvConicArc({300, 100}, 9, 0, 25, 9 * 25 * 60 * 60 / 9, screen, {}, {});
    driver->DrvPenColour(13);
    driver->DrvConicArc({500, 100}, 50, 40, 50, 50 * 45 * 45, screen, {}, {});
    // Arcs: a quarter counter-clockwise from the right to the top, and the long way
    // round from just above the right point to just below it.
    driver->DrvPenColour(12);
    driver->DrvConicArc({100, 300}, 50, 0, 50, 50 * 50 * 50, screen, {50, 0}, {0, -50});
    driver->DrvPenColour(11);
    driver->DrvConicArc({300, 300}, 50, 0, 50, 50 * 50 * 50, screen, {50, -10}, {50, 10});
    driver->DrvLineStyle(0xF0F0);
    driver->DrvPenColour(10);
    driver->DrvConicArc({500, 300}, 50, 0, 50, 50 * 50 * 50, Rect{470, 250, 560, 320}, {}, {});
    // Start and end in one octant: the short piece when the end lies ahead, else
    // all the rest of the curve.
    driver->DrvLineStyle(0xFFFF);
    driver->DrvPenColour(9);
    driver->DrvConicArc({100, 420}, 50, 0, 50, 50 * 40 * 40, screen, {40, -4}, {40, -12});
    driver->DrvPenColour(8);
    driver->DrvConicArc({300, 420}, 50, 0, 50, 50 * 40 * 40, screen, {40, -12}, {40, -4});
    expect_golden(machine->snapshot(), "driver_conics");
    EXPECT_EQ(count(9, 0, 370, 639, 479), count(9, 138, 406, 141, 418));
    EXPECT_GE(count(9, 138, 406, 141, 418), 8);
    EXPECT_EQ(count(8, 338, 409, 341, 415), 0);
    EXPECT_GT(count(8, 255, 375, 345, 465), 200);

    // A circle is symmetric, closed (every pixel has two 8-neighbours) and passes
    // through its four axis points.
    EXPECT_EQ(pixel(100, 140), 15);
    EXPECT_EQ(pixel(140, 100), 15);
    EXPECT_EQ(pixel(100, 60), 15);
    EXPECT_EQ(pixel(60, 100), 15);
    for (int y = 55; y <= 145; ++y)
        for (int x = 55; x <= 145; ++x) {
            ASSERT_EQ(pixel(x, y), pixel(200 - x, y)) << x << "," << y;
            ASSERT_EQ(pixel(x, y), pixel(x, 200 - y)) << x << "," << y;
        }
    const std::tuple<int, Rect> closed[] = {
        {15, {50, 50, 150, 150}}, {14, {190, 30, 410, 170}}, {13, {440, 40, 560, 160}}};
    for (const auto& [colour, box] : closed)
        for (int y = box.y1; y <= box.y2; ++y)
            for (int x = box.x1; x <= box.x2; ++x) {
                if (pixel(x, y) != colour)
                    continue;
                int neighbours = 0;
                for (int j = -1; j <= 1; ++j)
                    for (int i = -1; i <= 1; ++i)
                        neighbours += (i || j) && pixel(x + i, y + j) == colour;
                ASSERT_GE(neighbours, 2) << colour << ": " << x << "," << y;
            }
    // The quarter arc lies in the top-right quarter only.
    EXPECT_GT(count(12, 100, 250, 150, 300), 60);
    EXPECT_EQ(count(12, 50, 301, 150, 350) + count(12, 50, 250, 99, 300), 0);
    // The long arc leaves out only the short piece between its ends.
    EXPECT_EQ(count(11, 345, 292, 355, 308), 0);
    EXPECT_GT(count(11, 250, 250, 350, 350), 250);

    // Drawn again in exclusive-or, every conic goes away.
    driver->DrvGraphicsMode(7);
    driver->DrvWriteMode(3);
    for (int i = 0; i < 2; ++i) {
        driver->DrvConicArc({300, 240}, 37, -20, 61, 61 * 100 * 100, screen, {}, {});
        driver->DrvConicArc({300, 240}, 50, 0, 50, 50 * 70 * 70, screen, {70, 0}, {-70, 0});
    }
    EXPECT_EQ(count(0, 150, 90, 450, 390), 301 * 301);
}

TEST_F(DriverTest, ConicsWithoutACurveDrawNothing) {
    driver->DrvGraphicsMode(7);
    const Rect screen{0, 0, 639, 479};
    driver->DrvConicArc({100, 100}, 0, 0, 50, 5000, screen, {}, {});
    driver->DrvConicArc({100, 100}, 50, 0, 0, 5000, screen, {}, {});
    driver->DrvConicArc({100, 100}, 50, 0, 50, 10, screen, {}, {});
    driver->DrvConicArc({100, 100}, 50, 0, 50, -5000, screen, {}, {});
    driver->DrvConicArc({100, 100}, 10, 100, 10, 5000, screen, {}, {}); // a hyperbola
    EXPECT_LT(count(15, 0, 0, 639, 479), 40);
}

TEST_F(DriverTest, RegionBetweenTwoConics) {
    driver->DrvGraphicsMode(7);
    const Rect screen{0, 0, 639, 479};
    driver->DrvPenColour(15);
    driver->DrvConicArc({300, 240}, 50, 0, 50, 50 * 150 * 150, screen, {}, {});
    driver->DrvConicArc({330, 240}, 50, 0, 50, 50 * 80 * 80, screen, {}, {});
    // The left boundary is the left half of the big circle, the right one the left
    // half of the small circle: a crescent.
    driver->DrvRegionBegin(0);
    driver->DrvConicArc({300, 240}, 50, 0, 50, 50 * 150 * 150, screen, {0, -150}, {0, 150});
    driver->DrvRegionBegin(1);
    driver->DrvConicArc({330, 240}, 50, 0, 50, 50 * 80 * 80, screen, {0, -80}, {0, 80});
    driver->DrvPenColour(3);
    driver->DrvRegionFill(160, 320);
    expect_golden(machine->snapshot(), "driver_region");
    // Strictly between the boundaries: the circles' own pixels stay.
    EXPECT_EQ(pixel(150, 240), 15);
    EXPECT_EQ(pixel(151, 240), 3);
    EXPECT_EQ(pixel(249, 240), 3);
    EXPECT_EQ(pixel(250, 240), 15);
    EXPECT_EQ(count(3, 0, 0, 639, 159) + count(3, 0, 321, 639, 479), 0);
    // The plotters are back: a line draws again.
    driver->DrvMoveTo(0, 470);
    driver->DrvLineTo(9, 470);
    EXPECT_EQ(count(3, 0, 470, 9, 470), 10);
}

TEST_F(DriverTest, PcxHeaderAndRunLengths) {
    driver->DrvGraphicsMode(7);
    driver->DrvPenColour(15);
    driver->DrvRect(0, 7, 639, 7, true); // 320 equal bytes of FFh: four planes of 80
    driver->DrvPcxHeader();
    const auto h = driver->PcxHeader();
    EXPECT_EQ(std::vector<int>(h.begin(), h.begin() + 16),
              (std::vector<int>{10, 5, 1, 1, 0, 0, 0, 0, 0x7F, 0x02, 0xDF, 0x01, 75, 0, 75, 0}));
    EXPECT_EQ(std::vector<int>(h.begin() + 16, h.begin() + 22),
              (std::vector<int>{0, 0, 0, 0, 0, 170}));
    EXPECT_EQ(std::vector<int>(h.begin() + 64, h.begin() + 68), (std::vector<int>{0, 4, 80, 0}));
    driver->SetPcxRow(7);
    driver->DrvPcxLine();
    const auto line = driver->PcxLine();
    EXPECT_EQ(
        std::vector<int>(line.begin(), line.end()),
        (std::vector<int>{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xC5, 0xFF}));
    // Single bytes below C0h stand alone, above it they get a count; hidden planes are zero.
    driver->DrvPenColour(1);
    driver->DrvPutPixel(0, 9, 1);
    driver->DrvPutPixel(1, 9, 1);
    driver->DrvPutPixel(9, 9, 1);
    driver->DrvPlaneShow(1);
    driver->SetPcxRow(9);
    driver->DrvPcxLine();
    const auto line2 = driver->PcxLine();
    EXPECT_EQ(std::vector<int>(line2.begin(), line2.end()),
              (std::vector<int>{0xC1, 0xC0, 0x40, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00,
                                0xFF, 0x00, 0xC3, 0x00}));
}

} // namespace
} // namespace mostrel

namespace mostrel {
namespace {

// A picture of many colours in every plane, drawn through the driver.
void fill_noise(GraphicsDriver& driver, int x, int y, int w, int h) {
    std::vector<std::uint8_t> image(std::size_t(w * h));
    std::uint32_t seed = 12345;
    for (auto& c : image) {
        seed = seed * 1103515245u + 12345u;
        c = std::uint8_t((seed >> 16) & 15);
    }
    driver.DrvMoveTo(x, y);
    driver.DrvPutImage(w, h, image);
}

class DriverTransferTest : public DriverTest {
protected:
    std::vector<int> area(int x1, int y1, int x2, int y2) {
        std::vector<int> out;
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x)
                out.push_back(pixel(x, y));
        return out;
    }
};

TEST_F(DriverTransferTest, BlockMovesCopyOverlappingAreasWhole) {
    struct Case {
        const char* what;
        int sx, sy, dx, dy, w, h;
    };
    const Case cases[] = {
        {"aligned, down and right", 16, 10, 32, 20, 64, 30},
        {"aligned, up and left", 32, 20, 16, 10, 64, 30},
        {"same phase, down and right", 13, 10, 29, 14, 50, 30},
        {"same phase, within one byte", 17, 10, 25, 11, 5, 8},
        {"unaligned, down and right", 13, 10, 18, 13, 50, 30},
        {"unaligned, up and left", 18, 13, 11, 10, 50, 30},
        {"unaligned, same row to the right", 10, 12, 13, 12, 40, 10},
    };
    for (const Case& c : cases) {
        driver->DrvGraphicsMode(7);
        fill_noise(*driver, 0, 0, 120, 70);
        const std::vector<int> before = area(0, 0, 127, 79);
        driver->DrvBlockMove(c.sx, c.sy, c.dx, c.dy, c.w, c.h);
        std::vector<int> expected = before;
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x)
                expected[std::size_t((c.dy + y) * 128 + c.dx + x)] =
                    before[std::size_t((c.sy + y) * 128 + c.sx + x)];
        EXPECT_EQ(area(0, 0, 127, 79), expected) << c.what;
    }
    // The overlapping move as it shows on the screen.
    driver->DrvGraphicsMode(7);
    fill_noise(*driver, 100, 100, 200, 120);
    driver->DrvPenColour(15);
    driver->DrvRect(100, 100, 299, 219);
    driver->DrvBlockMove(100, 100, 163, 141, 200, 120);
    expect_golden(machine->snapshot(), "driver_block_move");
    // A transparent background moves nothing.
    const std::vector<int> now = area(0, 0, 127, 79);
    driver->DrvBackColour(-1);
    driver->DrvBlockMove(0, 0, 8, 8, 64, 32);
    EXPECT_EQ(area(0, 0, 127, 79), now);
}

TEST_F(DriverTransferTest, ImagesRoundTripAndSkipThePenWhenTransparent) {
    driver->DrvGraphicsMode(7);
    fill_noise(*driver, 5, 7, 23, 9);
    std::vector<std::uint8_t> image(23 * 9), packed((23 * 9 + 1) / 2);
    driver->DrvMoveTo(5, 7);
    driver->DrvGetImage(23, 9, image);
    driver->DrvGetImagePacked(23, 9, packed);
    for (int i = 0; i < 23 * 9; ++i) {
        ASSERT_EQ(image[std::size_t(i)], pixel(5 + i % 23, 7 + i / 23)) << i;
        ASSERT_EQ((packed[std::size_t(i / 2)] >> (i % 2 ? 0 : 4)) & 15, image[std::size_t(i)]);
    }
    driver->DrvMoveTo(40, 30);
    driver->DrvPutImagePacked(23, 9, packed);
    EXPECT_EQ(area(40, 30, 62, 38), area(5, 7, 27, 15));
    // Transparent: pixels of the pen colour are left out.
    driver->DrvBackColour(-1);
    driver->DrvPenColour(1);
    driver->DrvRect(80, 30, 102, 38, true);
    driver->DrvPenColour(image[0]);
    driver->DrvMoveTo(80, 30);
    driver->DrvPutImage(23, 9, image);
    for (int i = 0; i < 23 * 9; ++i) {
        const int want = image[std::size_t(i)] == image[0] ? 1 : image[std::size_t(i)];
        ASSERT_EQ(pixel(80 + i % 23, 30 + i / 23), want) << i;
    }
    // A buffer too small for the size asked for is left alone.
    std::vector<std::uint8_t> small(10, 0xEE);
    driver->DrvGetImage(23, 9, small);
    driver->DrvPutImage(23, 9, small);
    EXPECT_EQ(small, std::vector<std::uint8_t>(10, 0xEE));
}

TEST_F(DriverTransferTest, PlanarPutsAndPlaneCopies) {
    driver->DrvGraphicsMode(7);
    // An image of 4 planes, 24 pixels (3 bytes) a plane row, 6 rows.
    const int plane_row = 3, row_bytes = 4 * plane_row, rows = 6;
    std::vector<std::uint8_t> image(std::size_t(row_bytes * rows));
    for (std::size_t i = 0; i < image.size(); ++i)
        image[i] = std::uint8_t(i * 37 + 11);
    auto image_colour = [&](int x, int y) {
        int c = 0;
        for (int p = 0; p < 4; ++p)
            if (image[std::size_t(y * row_bytes + p * plane_row + x / 8)] & (0x80 >> (x % 8)))
                c |= 1 << p;
        return c;
    };
    driver->DrvPenColour(6);
    driver->DrvRect(0, 0, 80, 20, true);
    driver->DrvPutOpaque();
    const std::uint32_t layout = std::uint32_t(plane_row) << 16 | std::uint32_t(row_bytes);
    driver->DrvPutPlanar(image, layout, 3, 1, 21, 4, 17, 4);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 80; ++x) {
            const bool inside = x >= 21 && x < 38 && y >= 4 && y < 8;
            ASSERT_EQ(pixel(x, y), inside ? image_colour(x - 21 + 3, y - 4 + 1) : 6)
                << x << "," << y;
        }
    // Two colours: where plane 0 (and 1, the same here) has a bit, b; elsewhere a.
    for (int y = 0; y < rows; ++y)
        std::copy_n(image.begin() + y * row_bytes, plane_row,
                    image.begin() + y * row_bytes + plane_row);
    driver->DrvPutTransparent(12, 5);
    driver->DrvPutPlanar(image, layout, 0, 0, 45, 10, 20, 5);
    for (int y = 10; y < 15; ++y)
        for (int x = 45; x < 65; ++x) {
            const bool bit =
                image[std::size_t((y - 10) * row_bytes + (x - 45) / 8)] & (0x80 >> ((x - 45) % 8));
            ASSERT_EQ(pixel(x, y), bit ? 5 : 12) << x << "," << y;
        }
    EXPECT_EQ(pixel(44, 10), 6);
    EXPECT_EQ(pixel(65, 10), 6);

    // Plane 2 of a screen area into memory and back into plane 0 elsewhere.
    std::vector<std::uint8_t> memory(2 * 5, 0);
    DrvPlaneCopyRecord out{2, 1, 4, 0, 2, 5, 2, 4, 0, 0, memory};
    driver->DrvPlaneCopy(out);
    for (int r = 0; r < 5; ++r)
        for (int i = 0; i < 2; ++i)
            ASSERT_EQ(memory[std::size_t(r * 2 + i)],
                      machine->vga().plane(2, std::uint32_t((4 + r) * 80 + 2 + i)));
    DrvPlaneCopyRecord in{4, 0, 0, 1, 2, 5, 0, 0, 10, 30, memory};
    driver->DrvPlaneCopy(in);
    for (int r = 0; r < 5; ++r)
        for (int i = 0; i < 2; ++i)
            ASSERT_EQ(machine->vga().plane(0, std::uint32_t((30 + r) * 80 + 10 + i)),
                      memory[std::size_t(r * 2 + i)]);
    EXPECT_EQ(machine->vga().sequencer().map_mask(), 0x0F);
    // A memory side too small for the record copies nothing.
    std::vector<std::uint8_t> tiny(3, 0x77);
    driver->DrvPlaneCopy({2, 1, 4, 0, 2, 5, 2, 4, 0, 0, tiny});
    EXPECT_EQ(tiny, std::vector<std::uint8_t>(3, 0x77));
}

TEST_F(DriverTransferTest, TextAndGlyphStrips) {
    driver->DrvGraphicsMode(7);
    // A font of 4 rows: glyph n is n, ~n, AAh, 55h.
    std::vector<std::uint8_t> font(256 * 4);
    for (int n = 0; n < 256; ++n) {
        font[std::size_t(n * 4)] = std::uint8_t(n);
        font[std::size_t(n * 4 + 1)] = std::uint8_t(~n);
        font[std::size_t(n * 4 + 2)] = 0xAA;
        font[std::size_t(n * 4 + 3)] = 0x55;
    }
    driver->DrvFont(font, 4);
    driver->DrvPenColour(9);
    driver->DrvRect(0, 0, 100, 40, true);
    auto expect_glyph = [&](int code, int x, int y, int first, int last, int pen, int back) {
        for (int r = 0; r < 4; ++r)
            for (int i = 0; i < 8; ++i) {
                const bool drawn = r >= first && r < last;
                const bool bit = font[std::size_t(code * 4 + r)] & (0x80 >> i);
                ASSERT_EQ(pixel(x + i, y + r), !drawn ? 9
                                               : bit  ? pen
                                                      : back)
                    << code << " row " << r << " column " << i;
            }
    };
    driver->DrvPenColour(7);
    driver->DrvBackColour(2);
    driver->DrvMoveTo(13, 3);
    const std::uint8_t codes[] = {0x3C, 0xC3, 0x81};
    driver->DrvText(codes);
    EXPECT_EQ(driver->DrvGetPos(), (Point{13 + 24, 3}));
    for (int k = 0; k < 3; ++k)
        expect_glyph(codes[k], 13 + 8 * k, 3, 0, 4, 7, 2);
    // Transparent: only the set bits.
    driver->DrvBackColour(-1);
    driver->DrvMoveTo(40, 10);
    driver->DrvText("Z");
    expect_glyph('Z', 40, 10, 0, 4, 7, 9);
    // Glyph strips: rows 1 and 2 only, the current point stays.
    driver->DrvBackColour(2);
    driver->DrvMoveTo(5, 20);
    driver->DrvGlyphText(1, 3, codes);
    EXPECT_EQ(driver->DrvGetPos(), (Point{5, 20}));
    for (int k = 0; k < 3; ++k)
        expect_glyph(codes[k], 5 + 8 * k, 20, 1, 3, 7, 2);
    const std::uint8_t pen_bitmap[] = {0x18, 0x3C, 0x7E, 0xFF};
    driver->DrvMoveTo(60, 20);
    driver->DrvGlyphBitmap(2, 4, pen_bitmap);
    for (int r = 0; r < 4; ++r)
        for (int i = 0; i < 8; ++i)
            ASSERT_EQ(pixel(60 + i, 20 + r), r < 2 ? 9 : (pen_bitmap[r] & (0x80 >> i)) ? 7 : 2);
    // Glyphs beyond a short glyph table stay blank; rows past the font are not read.
    driver->DrvFont(std::span<const std::uint8_t>(font).first(8), 4);
    driver->DrvMoveTo(0, 30);
    driver->DrvText("AB");
    EXPECT_EQ(count(9, 0, 30, 15, 33), 64);
    driver->DrvMoveTo(0, 30);
    driver->DrvGlyphText(0, 100, codes);
    EXPECT_EQ(count(9, 0, 30, 23, 33), 96);
}

// Register commands one row each: the registers or state they leave.
TEST_F(DriverTest, RegisterCommands) {
    const struct {
        const char* what;
        std::function<std::string()> run;
        std::string expected;
    } cases[] = {
        {"a split line below 256 in mode 1 clears bit 4 of the overflow",
         [&] {
             driver->DrvGraphicsMode(1);
             driver->DrvSplitLine(200);
             return std::to_string(machine->vga().crtc().reg(7)) + " " +
                    std::to_string(machine->vga().crtc().reg(0x18));
         },
         "15 200"},
        {"a split line above 255 in mode 1 sets it",
         [&] {
             driver->DrvGraphicsMode(1);
             driver->DrvSplitLine(300);
             return std::to_string(machine->vga().crtc().reg(7)) + " " +
                    std::to_string(machine->vga().crtc().reg(0x18));
         },
         "31 44"},
        {"a line length sets the offset register and the bytes per line",
         [&] {
             driver->DrvGraphicsMode(7);
             driver->DrvLineLength(50);
             return std::to_string(machine->vga().crtc().reg(0x13)) + " " +
                    std::to_string(driver->State().bytes_per_line);
         },
         "50 100"},
        {"the palette of red 3 alone",
         [&] {
             driver->DrvGraphicsMode(7);
             driver->DrvPaletteSet(1, 3, 0, 0);
             return std::to_string(machine->vga().attributes().palette(1));
         },
         "36"},
        {"the video memory from the BIOS byte",
         [&] {
             machine->write8(0x40, 0x87, std::uint8_t(machine->read8(0x40, 0x87) | 0x60));
             return std::to_string(driver->DrvVideoMemory());
         },
         "3"},
        {"a monochrome equipment word keeps the monochrome text display",
         [&] {
             machine->write16(0x40, 0x10, std::uint16_t(machine->read16(0x40, 0x10) | 0x30));
             driver->DrvGraphicsMode(7);
             const int video_mode = machine->read8(0x40, 0x49);
             const int equipment = machine->read16(0x40, 0x10) & 0x30;
             machine->write16(0x40, 0x10, std::uint16_t(machine->read16(0x40, 0x10) & ~0x10));
             return std::to_string(video_mode) + " " + std::to_string(equipment);
         },
         "7 48"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.run(), c.expected) << c.what;
}

// Drawing steps the tests above leave out, one row each: the pixels they
// leave on row 0 from x 0 to 15 (hex digits), or the value read.
TEST_F(DriverTest, DrawingSteps) {
    auto hex_row = [&] {
        std::string out;
        for (int c : row(0, 0, 15))
            out += "0123456789ABCDEF"[c];
        return out;
    };
    const struct {
        const char* what;
        std::function<std::string()> run;
        std::string expected;
    } cases[] = {
        {"a pixel is read through the planes shown",
         [&] {
             driver->DrvPutPixel(0, 0, 7);
             driver->DrvPlaneShow(3);
             const int shown = driver->DrvGetPixel(0, 0);
             driver->DrvPlaneShow(15);
             return std::to_string(shown);
         },
         "3"},
        {"each line command starts its style again",
         [&] {
             driver->DrvBackColour(1);
             driver->DrvLineStyle(0x0F0F);
             driver->DrvMoveTo(0, 0);
             driver->DrvLineTo(5, 0);
             driver->DrvMoveTo(6, 0);
             driver->DrvLineTo(11, 0);
             driver->DrvLineStyle(0xFFFF);
             return hex_row();
         },
         "1111FF1111FF0000"},
        {"a bar inside one byte",
         [&] {
             driver->DrvPenColour(9);
             driver->DrvRect(3, 0, 5, 0, true);
             return hex_row();
         },
         "0009990000000000"},
        {"text of no characters draws nothing and stays",
         [&] {
             driver->DrvMoveTo(0, 0);
             driver->DrvText("");
             return hex_row() + " " + std::to_string(driver->DrvGetPos().x);
         },
         "0000000000000000 0"},
    };
    for (const auto& c : cases) {
        driver->DrvGraphicsMode(7);
        EXPECT_EQ(c.run(), c.expected) << c.what;
    }
}

} // namespace
} // namespace mostrel
