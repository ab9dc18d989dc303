// The driver's drawing commands case by case on a fresh 640 x 480 screen: the
// exact pixels each one leaves, read from the planes around the driver.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "driver_fixture.h"
#include "mostrel/graphics_driver.h"

namespace mostrel {
namespace {

class DriverCases : public testing::DriverFixture {
protected:
    std::vector<int> column(int x, int y1, int y2) {
        std::vector<int> out;
        for (int y = y1; y <= y2; ++y)
            out.push_back(pixel(x, y));
        return out;
    }
};

// Each case starts from mode 7 cleared, pen 14 on an opaque background 1,
// solid style and a uniform pattern.
TEST(PcxRunLengths, Cases) {
    using B = std::vector<std::uint8_t>;
    struct Cas {
        const char* quoi;
        B brut, code;
    };
    const Cas cas[] = {
        {"single bytes", {0x3F, 0x05, 0xC0, 0xFF}, {0x3F, 0x05, 0xC1, 0xC0, 0xC1, 0xFF}},
        {"a pair", {0x05, 0x05, 0x06}, {0xC2, 0x05, 0x06}},
        {"a 64th equal byte stands alone", B(64, 0x05), {0xFF, 0x05, 0x05}},
        {"a 65th starts a pair", B(65, 0x05), {0xFF, 0x05, 0xC2, 0x05}},
    };
    for (const Cas& c : cas) {
        B out;
        EXPECT_EQ(PcxEncodeLine(c.brut, out), c.code.size()) << c.quoi;
        EXPECT_EQ(out, c.code) << c.quoi;
    }
}

TEST_F(DriverCases, DrawingCommands) {
    using V = std::vector<int>;
    std::array<std::uint8_t, 64> diagonal;
    for (int i = 0; i < 64; ++i)
        diagonal[std::size_t(i)] = std::uint8_t((i / 8 + i % 8) & 15);
    struct Cas {
        const char* quoi;
        std::function<void(GraphicsDriver&)> dessin;
        std::function<void()> verifie;
    };
    const Cas cas[] = {
        {"a pixel's byte and bit", [](GraphicsDriver& d) { d.DrvPutPixel(9, 2, 5); },
         [&] {
             for (int p = 0; p < 4; ++p)
                 EXPECT_EQ(machine->vga().plane(p, 161), (5 >> p & 1) ? 0x40 : 0) << p;
         }},
        {"write functions over colour 3",
         [](GraphicsDriver& d) {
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
             d.DrvLineStyle(0);
             d.DrvBackColour(-1);
             d.DrvPutPixel(4, 4, 6);
         },
         [&] { EXPECT_EQ(pixel(4, 4), 6); }},
        {"get pixel through the plane display mask",
         [](GraphicsDriver& d) {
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
             d.DrvLineStyle(0x8000);
             d.DrvMoveTo(0, 0);
             d.DrvLineTo(16, 0);
         },
         [&] {
             EXPECT_EQ(row(0, 0, 16), (V{14, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 14}));
         }},
        {"each line command restarts the style",
         [](GraphicsDriver& d) {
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
             d.DrvPenColour(3);
             d.DrvRect(0, 0, 9, 0, true);
             d.DrvWriteMode(3);
             d.DrvPenColour(5);
             d.DrvRect(0, 0, 9, 0, true);
         },
         [&] { EXPECT_EQ(count(6, 0, 0, 9, 0), 10); }},
        {"a patterned bar replaces whatever the function",
         [&](GraphicsDriver& d) {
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
             d.DrvPolyBegin();
             d.DrvPolyFill();
         },
         [&] { EXPECT_EQ(count(0, 0, 0, 639, 479), 640 * 480); }},
        {"a polygon of no points",
         [](GraphicsDriver& d) {
             d.DrvMoveTo(3, 3);
             d.DrvPolyline({}, true);
             d.DrvPolyline({});
         },
         [&] { EXPECT_EQ(count(0, 0, 0, 639, 479), 640 * 480); }},
        {"a region strictly between two lines",
         [](GraphicsDriver& d) {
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
             for (int i = 0; i < 6; ++i)
                 d.DrvPutPixel(i % 3, i / 3, i + 1);
         },
         [&] {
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
             const std::uint8_t image[] = {0xA5, 0x00, 0x00, 0x00};
             d.DrvPutTransparent(0, 9);
             d.DrvPutPlanar(image, 1u << 16 | 4u, 0, 0, 2, 0, 8, 1);
         },
         [&] {
             EXPECT_EQ(row(0, 0, 11), (V{6, 6, 9, 0, 9, 0, 0, 9, 0, 9, 6, 6}));
             EXPECT_EQ(machine->vga().sequencer().map_mask(), 0x0F);
         }},
    };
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
    auto crtc = [&](int from, int to) {
        V out;
        for (int i = from; i <= to; ++i)
            out.push_back(vga.crtc().reg(i));
        return out;
    };
    auto fill = [&](int colour) {
        driver->DrvPenColour(colour);
        driver->DrvRect(0, 0, driver->State().width - 1, driver->State().height - 1, true);
    };
    struct Cas {
        const char* id;
        std::function<V()> run;
        V expected;
    };
    const Cas cas[] = {
        {"B0", [&] { return record(0); }, {80, 25, 80, 25, 4, 160, 8}},
        {"B1", [&] { return record(1); }, {640, 350, 640, 408, 4, 80, 2}},
        {"B2", [&] { return record(2); }, {512, 430, 512, 512, 4, 64, 2}},
        {"B3 stores height 511", [&] { return record(3); }, {512, 511, 512, 512, 4, 64, 2}},
        {"B4", [&] { return record(4); }, {640, 200, 640, 204, 4, 80, 4}},
        {"B5", [&] { return record(5); }, {640, 480, 640, 816, 4, 80, 1}},
        {"B6", [&] { return record(6); }, {752, 410, 752, 816, 4, 94, 1}},
        {"B7", [&] { return record(7); }, {640, 480, 640, 816, 4, 80, 1}},
        {"B8", [&] { return record(8); }, {640, 480, 640, 816, 4, 80, 1}},
        {"B9", [&] { return record(9); }, {752, 410, 752, 816, 4, 94, 1}},
        {"B10", [&] { return record(10); }, {640, 480, 640, 816, 4, 80, 1}},
        {"B11", [&] { return record(11); }, {752, 410, 752, 816, 4, 94, 1}},
        {"B12", [&] { return record(12); }, {800, 600, 800, 655, 4, 100, 1}},
        {"B13 the tail bytes",
         [&] {
             const auto b = GraphicsDriver::ModeRecord(4).bytes();
             return V(b.begin() + 12, b.end());
         },
         {4, 1, 4, 4, 0, 1, 8, 14}},
        {"B14 count byte after the record",
         [&] {
             std::array<std::int16_t, 13> words{};
             words.fill(-1);
             driver->Call({kDrvModeInfo, 6}, {words, {}, {}});
             return V{words[0], words[1], words[5], words[10] & 0xFF, (words[10] >> 8) & 0xFF};
         },
         {752, 410, 94, 13, 0}},
        {"B15 a mode past the table answers mode 1",
         [&] {
             std::array<std::int16_t, 13> words{};
             driver->Call({kDrvModeInfo, 200}, {words, {}, {}});
             return V{words[0], words[1], words[3], words[10]};
         },
         {640, 350, 408, 13}},
        {"C2 modes 255 and 8000h are mode 1",
         [&] {
             V out;
             for (int mode : {255, 0x8000}) {
                 std::array<std::int16_t, 1> w{std::int16_t(mode)};
                 driver->Call({kDrvMode, 0}, {w, {}, {}});
                 out.push_back(driver->State().mode);
                 out.push_back(driver->State().width);
             }
             return out;
         },
         {1, 640, 1, 640}},
        {"C6 a mode set chooses the solid plotter and keeps the style word",
         [&] {
             driver->DrvLineStyle(0xF0F0);
             driver->DrvGraphicsMode(7);
             driver->DrvMoveTo(0, 0);
             driver->DrvLineTo(7, 0);
             V out = row(0, 0, 7);
             out.push_back(driver->State().style);
             return out;
         },
         {15, 15, 15, 15, 15, 15, 15, 15, 0xF0F0}},
        {"C7 pages 0 after a mode set",
         [&] {
             driver->DrvGraphicsMode(1);
             driver->DrvPages(1, 1);
             driver->DrvGraphicsMode(1);
             return V{driver->State().read_segment, driver->State().write_segment,
                      driver->State().words_per_page};
         },
         {0xA000, 0xA000, 14000}},
        {"C8 palette of the VGA mode", [&] { return palette(9); }, {1, 1, 3}},
        {"C8 palette 15", [&] { return palette(15); }, {3, 3, 3}},
        {"C8 palette 6 of a BIOS mode is the BIOS's brown",
         [&] {
             return V{palette(6)[1], vga.attributes().palette(6)};
         },
         {1, 0x14}},
        {"C8 palette 6 of an own mode",
         [&] {
             driver->DrvGraphicsMode(6);
             return palette(6);
         },
         {2, 2, 0}},
        {"C10 attribute 6 of an own mode",
         [&] {
             driver->DrvGraphicsMode(5);
             return V{vga.attributes().palette(6)};
         },
         {0x06}},
        {"C9 palette of the 200-line mode",
         [&] {
             driver->DrvGraphicsMode(4);
             V out = palette(8);
             for (int v : palette(15))
                 out.push_back(v);
             return out;
         },
         {0, 1, 0, 2, 3, 2}},
        {"C10 registers of an own mode",
         [&] {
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
        {"C11 the 430-line mode's clock",
         [&] {
             driver->DrvGraphicsMode(2);
             return V{vga.misc_output()};
         },
         {0xA7}},
        {"C12 an own mode set clears the screen",
         [&] {
             fill(9);
             driver->DrvGraphicsMode(5);
             return V{count(0, 0, 0, 639, 479)};
         },
         {640 * 480}},
        {"C13-C15 register 9 after BIOS modes",
         [&] {
             V out;
             for (int mode : {1, 4, 7}) {
                 driver->DrvGraphicsMode(mode);
                 out.push_back(vga.crtc().reg(9));
             }
             return out;
         },
         {0x00, 0x80, 0x00}},
        {"C17 mode 0 is BIOS text mode 3",
         [&] {
             driver->DrvTextMode();
             return V{machine->read8(0x40, 0x49), driver->State().mode};
         },
         {3, 0}},
        {"C19 a monochrome equipment word keeps the monochrome text display",
         [&] {
             machine->write16(0x40, 0x10, 0x0031);
             driver->DrvGraphicsMode(7);
             return V{machine->read16(0x40, 0x10), machine->read8(0x40, 0x49)};
         },
         {0x0031, 7}},
        {"C20 overflow shadows by row",
         [&] {
             V out;
             for (int mode : {1, 2, 3, 4, 5, 6, 12}) {
                 driver->DrvGraphicsMode(mode);
                 out.push_back(driver->State().overflow);
             }
             return out;
         },
         {0x1F, 0x1F, 0x1D, 0x11, 0x1F, 0x1F, 0x1F}},
        {"D1/D3 clear in exclusive-or still clears",
         [&] {
             fill(7);
             driver->DrvWriteMode(3);
             driver->DrvClear();
             return V{count(0, 0, 0, 639, 479)};
         },
         {640 * 480}},
        {"D2 clear through plane mask 1",
         [&] {
             fill(7);
             driver->DrvPlaneMask(1);
             driver->DrvClear();
             driver->DrvPlaneMask(15);
             return V{count(6, 0, 0, 639, 479)};
         },
         {640 * 480}},
        {"D4 the 512-line page's clear leaves its last word",
         [&] {
             driver->DrvGraphicsMode(3);
             fill(5);
             driver->DrvPutPixel(500, 511, 5);
             driver->DrvClear();
             return V{count(0, 0, 0, 511, 510), pixel(495, 511), pixel(500, 511)};
         },
         {512 * 511, 0, 5}},
        {"D5 palette bits",
         [&] {
             driver->DrvPaletteSet(1, 1, 2, 3);
             V out{vga.attributes().palette(1)};
             for (int v : palette(1))
                 out.push_back(v);
             return out;
         },
         {0x2B, 1, 2, 3}},
        {"D7 components above 3 keep their low bits",
         [&] {
             driver->DrvPaletteSet(2, 5, 0, 0);
             return palette(2);
         },
         {1, 0, 0}},
        {"D8 a read index past 15 wraps",
         [&] {
             driver->DrvPaletteSet(4, 0, 3, 1);
             return palette(20);
         },
         {0, 3, 1}},
        {"D10/D11 AND and OR",
         [&] {
             driver->DrvPutPixel(0, 0, 7);
             driver->DrvPutPixel(1, 0, 1);
             driver->DrvWriteMode(1);
             driver->DrvPutPixel(0, 0, 12);
             driver->DrvWriteMode(2);
             driver->DrvPutPixel(1, 0, 4);
             return V{pixel(0, 0), pixel(1, 0)};
         },
         {4, 5}},
        {"D12 drawing leaves the controller at replace while the function stays",
         [&] {
             driver->DrvWriteMode(3);
             driver->DrvPutPixel(0, 0, 5);
             return V{vga.graphics().write_mode(), vga.graphics().function(), vga.graphics().reg(8),
                      driver->State().function};
         },
         {0, 0, 0xFF, 3}},
        {"D13 pen colour 17 is 1",
         [&] {
             driver->DrvPenColour(17);
             driver->DrvMoveTo(0, 0);
             driver->DrvLineTo(2, 0);
             return row(0, 0, 2);
         },
         {1, 1, 1}},
        {"D15 a line leaves the current point",
         [&] {
             driver->DrvMoveTo(10, 20);
             driver->DrvLineTo(100, 20);
             const Point p = driver->DrvGetPos();
             return V{p.x, p.y};
         },
         {10, 20}},
        {"D17 style F0F0h over a transparent background",
         [&] {
             driver->DrvPenColour(9);
             driver->DrvBackColour(-1);
             driver->DrvLineStyle(0xF0F0);
             driver->DrvMoveTo(0, 0);
             driver->DrvLineTo(15, 0);
             return row(0, 0, 15);
         },
         {9, 9, 9, 9, 0, 0, 0, 0, 9, 9, 9, 9, 0, 0, 0, 0}},
        {"D18/D19 transparency on, then background 6 in the gaps",
         [&] {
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
        {"D20 a background past 15",
         [&] {
             driver->DrvBackColour(20);
             return V{driver->State().background, driver->State().transparent};
         },
         {4, 0}},
        {"D22/D23 plane display mask",
         [&] {
             driver->DrvPutPixel(0, 0, 15);
             driver->DrvPlaneShow(0x13);
             V out{driver->DrvGetPixel(0, 0), vga.attributes().plane_enable()};
             driver->DrvPlaneShow(15);
             return out;
         },
         {3, 3}},
        {"D24 plane write mask 12h",
         [&] {
             driver->DrvPlaneMask(0x12);
             driver->DrvPutPixel(0, 0, 15);
             driver->DrvPlaneMask(15);
             return V{pixel(0, 0), vga.sequencer().map_mask()};
         },
         {2, 15}},
        {"D25/D26 video memory from bits 5-6",
         [&] {
             machine->write8(0x40, 0x87, 0x60);
             const int a = driver->DrvVideoMemory();
             machine->write8(0x40, 0x87, 0x9F);
             return V{a, driver->DrvVideoMemory()};
         },
         {3, 0}},
        {"D27 line length",
         [&] {
             driver->DrvLineLength(50);
             return V{driver->State().bytes_per_line, vga.crtc().reg(0x13)};
         },
         {100, 50}},
        {"D29 a 16-row ROM font is the 14-row one",
         [&] {
             driver->DrvRomFont(8, 1);
             const std::uint32_t a = driver->DrvRomFont(16, 1);
             return V{driver->State().font_height, a == driver->DrvRomFont(14, 0)};
         },
         {14, 1}},
        {"D32 spans past the last row are not written",
         [&] {
             std::array<std::int16_t, 3> w{1020, 10, 5};
             driver->Call({kDrvSpanLeft, 0}, {w, {}, {}});
             w = {-5, 8, 7};
             driver->Call({kDrvSpanRight, 0}, {w, {}, {}});
             return V{driver->State().pen};
         },
         {15}},
        {"E1 row 1 pages",
         [&] {
             driver->DrvGraphicsMode(1);
             driver->DrvPages(0, 1);
             const DrvState& s = driver->State();
             return V{s.write_segment, s.read_segment, s.words_per_page, s.lines_per_page};
         },
         {0xA800, 0xA000, 14000, 350}},
        {"E2 row 4 page 3",
         [&] {
             driver->DrvGraphicsMode(4);
             driver->DrvPages(3, 3);
             const DrvState& s = driver->State();
             return V{s.write_segment, s.read_segment, s.words_per_page, s.lines_per_page};
         },
         {0xAC00, 0xAC00, 8000, 200}},
        {"E4 one large page in the 800-wide mode",
         [&] {
             driver->DrvGraphicsMode(12);
             driver->DrvPages(0, 2);
             const DrvState& s = driver->State();
             return V{s.write_segment, s.words_per_page, s.lines_per_page};
         },
         {0xA000, 32760, 655}},
        {"E5 row 1 write page 3",
         [&] {
             driver->DrvGraphicsMode(1);
             driver->DrvPages(0, 3);
             const DrvState& s = driver->State();
             return V{s.write_segment, s.words_per_page, s.lines_per_page};
         },
         {0xA000, 32760, 65535 / 80}},
        {"E6 a pixel on write page 1 is read through read page 1 only",
         [&] {
             driver->DrvGraphicsMode(1);
             driver->DrvPages(0, 1);
             driver->DrvPutPixel(3, 3, 11);
             V out{driver->DrvGetPixel(3, 3)};
             driver->DrvPages(1, 1);
             out.push_back(driver->DrvGetPixel(3, 3));
             return out;
         },
         {0, 11}},
        {"E7 pages past 3 stay in the tables",
         [&] {
             driver->DrvGraphicsMode(1);
             driver->DrvPages(5, 0);
             return V{driver->State().read_segment, driver->State().write_segment};
         },
         {0xA000, 0xA000}},
        {"E8/E10 page starts",
         [&] {
             driver->DrvGraphicsMode(1);
             driver->DrvShowPage(1);
             V out{vga.crtc().reg(0x0C), vga.crtc().reg(0x0D)};
             driver->DrvGraphicsMode(4);
             driver->DrvShowPage(3);
             out.push_back(vga.crtc().start_address());
             return out;
         },
         {0x80, 0x00, 0xC000}},
        {"E11 panning",
         [&] {
             driver->DrvPan(13, 2);
             return V{vga.crtc().start_address(), vga.attributes().panning()};
         },
         {161, 5}},
        {"E13 line compare halved in an own mode",
         [&] {
             driver->DrvGraphicsMode(5);
             driver->DrvSplitLine(300);
             return V{vga.crtc().reg(0x18), vga.crtc().reg(7), driver->State().overflow};
         },
         {0x96, 0x0F, 0x0F}},
        {"E14 line compare whole in the 430-line mode",
         [&] {
             driver->DrvGraphicsMode(2);
             driver->DrvSplitLine(300);
             V out{vga.crtc().reg(0x18), vga.crtc().reg(7)};
             driver->DrvSplitLine(100);
             out.push_back(vga.crtc().reg(0x18));
             out.push_back(vga.crtc().reg(7));
             return out;
         },
         {0x2C, 0x1F, 0x64, 0x0F}},
        {"E16 rows 1 and 4 are not halved",
         [&] {
             V out;
             for (int mode : {1, 4}) {
                 driver->DrvGraphicsMode(mode);
                 driver->DrvSplitLine(100);
                 out.push_back(vga.crtc().reg(0x18));
             }
             return out;
         },
         {100, 100}},
        {"A1 numbers above 51 leave the block and the state",
         [&] {
             std::array<std::int16_t, 4> w{1, 2, 3, 4};
             driver->Call({65535, 9}, {w, {}, {}});
             driver->Call({52, 0}, {w, {}, {}});
             return V{w[0], w[1], w[2], w[3], driver->State().pen};
         },
         {1, 2, 3, 4, 15}},
        {"A5 the sub-value of the pen colour is ignored",
         [&] {
             std::array<std::int16_t, 1> w{3};
             driver->Call({kDrvPenColour, 99}, {w, {}, {}});
             return V{driver->State().pen};
         },
         {3}},
    };
    for (const Cas& c : cas) {
        driver = std::make_unique<GraphicsDriver>(*machine);
        machine->write16(0x40, 0x10, 0x0021);
        driver->DrvGraphicsMode(7);
        EXPECT_EQ(c.run(), c.expected) << c.id;
    }
    const char* const names[] = {
        "EGA_80x25",     "EGA_640x350",   "EGA_512x430",  "EGA_512x512",    "EGA_640x200",
        "VEGA_640x480",  "VEGA_752x410",  "VGA_640x480",  "EVEREX_640x480", "EVEREX_752x410",
        "GENOA_640x480", "GENOA_752x410", "GENOA_800x600"};
    for (int mode = 0; mode < GraphicsDriver::kModes; ++mode)
        EXPECT_EQ(GraphicsDriver::ModeName(mode), names[mode]) << mode;
}

} // namespace
} // namespace mostrel
