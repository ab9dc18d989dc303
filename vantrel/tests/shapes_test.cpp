// Rectangles, boxes, frames and braces drawn by the real drawing layer: the
// pixels they light and what they leave selected in the caller's context.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "font_selection.h"
#include "host/frame_buffer.h"
#include "test_support.h"
#include "win16/gdi.h"
#include "win16/gdi_port.h"
#include "win16/surface_dc.h"

namespace vantrel {
namespace {

using test::Compte;

// Pixel values as fb.pixel returns them, 0xRRGGBB. The drawing calls name colours by index, for
// example 4 for kRouge and 14 for kJaune, as in the table of EveryColourIndexGivesItsColour.
constexpr std::uint32_t kBlanc = 0xFFFFFF, kNoir = 0, kRouge = 0xFF0000, kBleu = 0x0000FF,
                        kVert = 0x00FF00, kJaune = 0xFFFF00, kRougeFonce = 0x800000,
                        kPourpre = 0x800080;

// One pixel to check and the value expected there.
struct Point {
    int x, y;
    std::uint32_t couleur;
};

// Draws through the real layer into a white 120 by 100 frame buffer, with the whole buffer as the
// only clip rectangle.
class SurImage : public ::testing::Test {
protected:
    host::FrameBuffer fb{120, 100, kBlanc};
    RECT tout{0, 0, 120, 100};
    HDC dc = win16::CreateSurfaceDC(fb, {0, 0}, {&tout, 1});
    // Size 0 type 0, whose cells the framed-text and brace pixels below assume.
    void SetUp() override { SETFONTTAILLEETTYPE(0, 0); }
    void TearDown() override {
        DeleteDC(dc);
        SETFONTTAILLEETTYPE(0, 0);
        // Later tests count the drawing layer's objects from nothing kept.
        libere_polices_gardees();
    }
};

TEST_F(SurImage, EachPrimitiveLightsItsPixels) {
    // Each case draws on a white buffer and lists pixels with their expected values; pixels not
    // listed are not checked.
    struct Cas {
        const char* quoi;
        std::function<void(HDC)> dessine;
        // Right and bottom edges are exclusive throughout. An outline from 10,20 to 50,60 lights
        // columns 10 and 49 and rows 20 and 59, a box to 20,10 stops at column 19 and row 9, and a
        // segment to x 10 stops at 9. The empty framed text at 3,2 lights columns 20 to 27 and
        // rows 23 to 52, the rectangle 20,23,28,53 that Coordonnees records for the same call.
        std::vector<Point> points;
    };
    // A red outline 3 pixels wide at x 10 lights columns 9, 10 and 11, centred on the edge. The
    // corners -2.5 and -0.5 round to -3 and -1, off the surface, so row and column 0 stay white. A
    // segment 5 wide on row 20 covers rows 18 to 22, a segment at x 2.5 lands in column 3, and a
    // segment of no length lights nothing.
    const Cas cas[] = {
        {"outline, inside left as it was",
         [](HDC d) {
             // A blue pixel inside the outline must survive, showing the outline does not fill.
             SetPixel(d, 30, 40, RGB(0, 0, 255));
             DESSINERECTANGLE(d, 10, 20, 50, 60, 1, 0);
         },
         {{10, 20, kNoir},
          {49, 59, kNoir},
          {10, 40, kNoir},
          {49, 40, kNoir},
          {50, 40, kBlanc},
          {30, 60, kBlanc},
          {11, 40, kBlanc},
          {30, 40, kBleu}}},
        {"outline 3 pixels wide in red",
         [](HDC d) { DESSINERECTANGLE(d, 10, 10, 60, 40, 3, 4); },
         {{10, 25, kRouge}, {11, 25, kRouge}, {9, 25, kRouge}, {14, 25, kBlanc}, {30, 25, kBlanc}}},
        {"halves away from zero, below zero too",
         [](HDC d) { DESSINERECTANGLE(d, -2.5, -0.5, 20, 20, 1, 0); },
         {{5, 0, kBlanc}, {0, 5, kBlanc}, {19, 5, kNoir}, {5, 19, kNoir}}},
        {"pen width 0 is one pixel",
         [](HDC d) { DESSINERECTANGLE(d, 0, 0, 20, 20, 0, 0); },
         {{0, 10, kNoir}, {1, 10, kBlanc}, {19, 10, kNoir}}},
        {"rounded outline",
         [](HDC d) { DESSINEROUNDRECTANGLE(d, 0, 0, 100, 50, 1, 1); },
         {{0, 0, kBlanc},
          {50, 0, kBleu},
          {0, 25, kBleu},
          {99, 25, kBleu},
          {50, 49, kBleu},
          {50, 25, kBlanc}}},
        {"box without outline",
         [](HDC d) { DESSINEPAVE(d, 0, 0, 20, 10, 14); },
         {{0, 0, kJaune}, {10, 5, kJaune}, {18, 8, kJaune}, {20, 5, kBlanc}, {10, 10, kBlanc}}},
        {"black box",
         [](HDC d) { DESSINEPAVE(d, 0, 0, 10, 10, 0); },
         {{0, 0, kNoir}, {5, 5, kNoir}}},
        {"rounded box",
         [](HDC d) { DESSINEROUNDPAVE(d, 0, 0, 100, 50, 2); },
         {{0, 0, kBlanc}, {50, 25, kVert}, {50, 0, kVert}, {0, 25, kVert}}},
        {"segment without its end point",
         [](HDC d) { DESSINESEGMENT(d, 0, 5, 10, 5, 1, 2); },
         {{0, 5, kVert}, {9, 5, kVert}, {10, 5, kBlanc}}},
        {"segment at a half",
         [](HDC d) { DESSINESEGMENT(d, 2.5, 0, 2.5, 10, 1, 0); },
         {{3, 5, kNoir}, {2, 5, kBlanc}}},
        {"segment of no length",
         [](HDC d) { DESSINESEGMENT(d, 5, 5, 5, 5, 1, 0); },
         {{5, 5, kBlanc}}},
        {"wide segment",
         [](HDC d) { DESSINESEGMENT(d, 0, 20, 50, 20, 5, 10); },
         {{25, 18, kRougeFonce}, {25, 20, kRougeFonce}, {25, 22, kRougeFonce}, {25, 15, kBlanc}}},
        {"framed text: text in the text colour, frame in the colour",
         [](HDC d) {
             // Text colour index 1 is blue, unlike the frame's index 4, so the red pixels checked
             // at columns 12 and 43 and rows 8 and 37 come from the frame alone.
             SETTEXTECOUL(d, 1);
             ENCADRECHAINE(d, Compte("abc"), 2, 1, 4);
             // Put back before the next case, which runs in the same test with the same state.
             SETTEXTECOUL(d, 0);
         },
         {{12, 20, kRouge},
          {43, 20, kRouge},
          {44, 20, kBlanc},
          {20, 8, kRouge},
          {20, 37, kRouge},
          {20, 38, kBlanc},
          {20, 7, kBlanc}}},
        {"framed empty text",
         [](HDC d) { ENCADRECHAINE(d, Compte(""), 3, 2, 0); },
         {{20, 30, kNoir}, {27, 30, kNoir}, {28, 30, kBlanc}, {24, 23, kNoir}, {24, 52, kNoir}}},
        {"brace",
         [](HDC d) { ACCOLADE(d, 1, 2, 4, 13); },
         {{12, 30, kPourpre},
          {8, 60, kPourpre},
          {8, 41, kPourpre},
          {10, 60, kBlanc},
          {12, 90, kBlanc}}},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.quoi);
        // Each case starts from white, so no earlier case's pixels are read.
        fb.resize(120, 100, kBlanc);
        c.dessine(dc);
        for (const Point& p : c.points)
            EXPECT_EQ(fb.pixel(p.x, p.y), p.couleur) << p.x << "," << p.y;
    }
}

// Counts only inside the frame, away from its edges at columns 12 and 43 and rows 8 and 37. There
// the text must show blue, index 1, and no red from the frame's colour 4.
TEST_F(SurImage, TextInsideTheFrameTakesTheTextColour) {
    SETTEXTECOUL(dc, 1);
    ENCADRECHAINE(dc, Compte("abc"), 2, 1, 4);
    int bleus = 0, rouges = 0;
    for (int y = 15; y < 30; ++y)
        for (int x = 16; x < 40; ++x) {
            bleus += fb.pixel(x, y) == kBleu;
            rouges += fb.pixel(x, y) == kRouge;
        }
    EXPECT_GT(bleus, 10);
    EXPECT_EQ(rouges, 0);
    // COULEURTEXTE takes no context, so the index is put back to keep it from carrying past this
    // test.
    SETTEXTECOUL(dc, 0);
}

TEST_F(SurImage, EveryColourIndexGivesItsColour) {
    // The expected value for each index from 0 to 15.
    const std::uint32_t palette[16] = {0x000000, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF,
                                       0xC0C0C0, 0x808080, 0x808000, 0x008000, 0x800000, 0x000080,
                                       0x008080, 0x800080, 0xFFFF00, 0xFFFFFF};
    // Filled with a value outside the table, so an index that drew nothing cannot pass.
    fb.resize(120, 100, 0x123456);
    for (int i = 0; i < 16; ++i)
        DESSINEPAVE(dc, i * 6, 0, i * 6 + 5, 5, std::uint8_t(i));
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(fb.pixel(i * 6 + 2, 2), palette[i]) << i;
    // Past the palette: black, nothing read beyond it.
    DESSINEPAVE(dc, 0, 10, 5, 15, 16);
    // Indices 16 and 255 lie past the 16 entries, and both must give black.
    DESSINEPAVE(dc, 6, 10, 11, 15, 255);
    EXPECT_EQ(fb.pixel(2, 12), 0u);
    EXPECT_EQ(fb.pixel(8, 12), 0u);
}

// What each family leaves in the context: the caller's pen is never selected
// again nor deleted; outlines leave the hollow brush, the others the caller's.
TEST_F(SurImage, PrimitivesLeaveTheContextAsTheirFamilyDoes) {
    struct Cas {
        const char* quoi;
        void (*dessine)(HDC);
        // Tells whether the caller's brush is back after the call, or the stock hollow brush is
        // left.
        bool brosseReprise;
    };
    const Cas cas[] = {
        {"outline", [](HDC d) { DESSINERECTANGLE(d, 1, 1, 20, 20, 2, 4); }, false},
        {"rounded outline", [](HDC d) { DESSINEROUNDRECTANGLE(d, 1, 1, 20, 20, 2, 4); }, false},
        {"framed text", [](HDC d) { ENCADRECHAINE(d, Compte("ab"), 1, 1, 4); }, false},
        {"segment", [](HDC d) { DESSINESEGMENT(d, 1, 1, 20, 20, 2, 4); }, true},
        {"box", [](HDC d) { DESSINEPAVE(d, 1, 1, 20, 20, 4); }, true},
        {"rounded box", [](HDC d) { DESSINEROUNDPAVE(d, 1, 1, 20, 20, 4); }, true},
        {"brace", [](HDC d) { ACCOLADE(d, 1, 1, 2, 4); }, true},
    };
    // Kept fonts are freed first, so the count starts from objects this test makes.
    libere_polices_gardees();
    const int vivantsAvant = win16::LiveGdiObjects();
    // The caller's pen and brush, selected again before each case and deleted at the end.
    HPEN stylo = CreatePen(PS_SOLID, 1, RGB(1, 2, 3));
    HBRUSH brosse = CreateSolidBrush(RGB(4, 5, 6));
    for (const Cas& c : cas) {
        for (int mode : {TRANSPARENT, OPAQUE}) {
            SCOPED_TRACE(std::string(c.quoi) + (mode == OPAQUE ? " opaque" : " transparent"));
            SelectObject(dc, stylo);
            SelectObject(dc, brosse);
            SetBkMode(dc, mode);
            SetBkColor(dc, RGB(7, 8, 9));
            // 200 calls in each mode multiply any object a call leaves alive, and show that
            // repeated calls leave the same state as one.
            for (int fois = 0; fois < 200; ++fois)
                c.dessine(dc);
            EXPECT_EQ(GetBkMode(dc), mode);
            EXPECT_EQ(GetBkColor(dc), RGB(7, 8, 9));
            // Selecting the stock black pen returns what was in the slot, which must already be
            // the black pen rather than the caller's pen.
            EXPECT_EQ(SelectObject(dc, GetStockObject(BLACK_PEN)), GetStockObject(BLACK_PEN));
            // The brush slot holds the caller's brush after fills, segments and braces, and the
            // hollow brush after outlines and framed text.
            EXPECT_EQ(SelectObject(dc, GetStockObject(WHITE_BRUSH)),
                      c.brosseReprise ? reinterpret_cast<HGDIOBJ>(brosse)
                                      : GetStockObject(NULL_BRUSH));
        }
    }
    // Both deletions succeed because the stock pen and the white brush now hold the slots; once
    // kept fonts are freed, the live count must be back where it started.
    EXPECT_TRUE(DeleteObject(stylo));
    EXPECT_TRUE(DeleteObject(brosse));
    libere_polices_gardees();
    EXPECT_EQ(win16::LiveGdiObjects(), vivantsAvant);
}

// Huge and undefined coordinates are drawn clipped, not walked pixel by
// pixel: the calls end (a hang shows as the test's time-out).
TEST_F(SurImage, OutOfRangeCoordinatesAreDrawnClipped) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Each call takes values far beyond the 120 by 100 surface, or NaN; returning is what matters,
    // apart from the one pixel checked below.
    DESSINERECTANGLE(dc, -1e9, -1e9, 1e9, 1e9, 3, 0);
    DESSINEROUNDRECTANGLE(dc, -1e300, 5, 1e300, 50, 1, 0);
    DESSINESEGMENT(dc, 0, 0, 1e9, 1e9, 5, 0);
    DESSINESEGMENT(dc, nan, 0, 10, nan, 1, 0);
    // This box, colour 2, covers the whole surface, so the middle is green after it.
    DESSINEPAVE(dc, -1e9, -1e9, 1e9, 1e9, 2);
    DESSINEROUNDPAVE(dc, nan, nan, nan, nan, 2);
    ACCOLADE(dc, 1, 1, 1e300, 0);
    ACCOLADE(dc, nan, 1, 2, 0);
    ENCADRECHAINE(dc, Compte("ab"), 1e12, -1e12, 0);
    // No later call may have drawn over the middle of the surface.
    EXPECT_EQ(fb.pixel(60, 60), kVert);
}

TEST_F(SurImage, FramedTextKeepsTheCallersBackground) {
    // An opaque yellow background set by the caller must fill the text cells inside the frame,
    // while the frame's top row 8 keeps colour 4, red.
    SetBkMode(dc, OPAQUE);
    SetBkColor(dc, RGB(255, 255, 0));
    ENCADRECHAINE(dc, Compte("ab"), 2, 1, 4);
    int jaunes = 0;
    for (int y = 15; y < 30; ++y)
        for (int x = 16; x < 32; ++x)
            jaunes += fb.pixel(x, y) == kJaune;
    EXPECT_GT(jaunes, 100);
    EXPECT_EQ(fb.pixel(30, 8), kRouge);
    EXPECT_EQ(GetBkMode(dc), OPAQUE);
}

// Runs the calls on the recording port, so positions are read from the traces rather than from
// pixels.
class Coordonnees : public test::SurEnregistreur {};

// Positions handed to the drawing layer, each rounded once, halves away from zero.
TEST_F(Coordonnees, BracesAndFramesFollowTheCellSize) {
    struct Cas {
        const char* quoi;
        std::uint8_t taille;
        void (*dessine)(HDC);
        const char* trace;
        // The frame spans the text's width plus 4 pixels on each side, and twice the cell height
        // starting half a cell above the position. Size 1 cells are 7 by 10, so "ab" at 0,0 gives
        // x -4 to 18 and y -5 to 15. The empty text at 3,2 in size 0 gives 20 to 28 around x 24,
        // and 23 to 53, rounded from 22.5 and 52.5.
        std::vector<int> v;
    };
    // Size 0 cells are 8 by 15. The brace at 0.5,0.5 of height 1.6 runs from y 7.5 to 31.5,
    // rounded to 8 and 32, with x between 4 and 6. The negative height at 2,4 runs from y 60 up to
    // 30, with x between 14 and 16.
    const Cas cas[] = {
        {"brace at half cells",
         0,
         [](HDC d) { ACCOLADE(d, 0.5, 0.5, 1.6, 0); },
         "polyligne",
         {6, 8, 4, 11, 4, 14, 6, 17, 6, 18, 4, 20, 6, 21, 6, 23, 4, 26, 4, 29, 6, 32}},
        {"brace width from the height only",
         4,
         [](HDC d) { ACCOLADE(d, 0, 0, 1.6, 0); },
         "polyligne",
         {5, 0, 0, 9, 0, 18, 5, 27, 5, 32, 0, 36, 5, 41, 5, 45, 0, 54, 0, 63, 5, 72}},
        {"brace of negative height",
         0,
         [](HDC d) { ACCOLADE(d, 2, 4, -2, 0); },
         "polyligne",
         {14, 60, 16, 56, 16, 53, 14, 49, 14, 47, 16, 45, 14, 43, 14, 41, 16, 38, 16, 34, 14, 30}},
        {"frame in size 1 cells",
         1,
         [](HDC d) { ENCADRECHAINE(d, Compte("ab"), 0, 0, 0); },
         "rectangle",
         {-4, -5, 18, 15}},
        {"frame of an empty text",
         0,
         [](HDC d) { ENCADRECHAINE(d, Compte(""), 3, 2, 0); },
         "rectangle",
         {20, 23, 28, 53}},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.quoi);
        // Cleared for each case, so exactly one trace of the named kind must come from the call.
        port.traces.clear();
        SETFONTTAILLE(c.taille);
        c.dessine(dc);
        const auto t = port.de(c.trace);
        ASSERT_EQ(t.size(), 1u);
        EXPECT_EQ(t[0].v, c.v);
    }
    // Back to size 0 before counting: every font, pen and brush the calls made must have been
    // deleted by then.
    SETFONTTAILLE(0);
    EXPECT_EQ(port.vivants(), 0u);
}

} // namespace
} // namespace vantrel
