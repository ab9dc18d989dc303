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

} // namespace
} // namespace mostrel
