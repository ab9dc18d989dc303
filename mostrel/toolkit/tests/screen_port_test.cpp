#include "mostrel/screen_port.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "mostrel/attr_text.h"
#include "screen_fixture.h"

namespace mostrel {
namespace {

using pc::testing::expect_golden;

class ScreenPortTest : public testing::ScreenMachineTest {
protected:
    void SetUp() override {
        ScreenMachineTest::SetUp();
        if (HasFatalFailure())
            return;
        Screen() = ScreenShared{};
        Screen().driver = driver.get();
        Screen().display = {0, 0, 639, 479};
        PortClip(port, {0, 0, 639, 479});
    }
    // The picture of a rectangle, a character a pixel.
    std::vector<std::string> area(int x1, int y1, int x2, int y2) {
        std::vector<std::string> out;
        for (int y = y1; y <= y2; ++y)
            out.push_back(row(y, x1, x2));
        return out;
    }
    int count(int x1, int y1, int x2, int y2) {
        int n = 0;
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x)
                n += pixel(x, y) != 0;
        return n;
    }
    void clear() { driver->DrvClear(); }

    ScreenPort port;
};

TEST_F(ScreenPortTest, DashesKeepTheirPlacesAcrossSegmentsAndClipping) {
    port.SetColour(14);
    port.SetLineStyle(1); // F0F0h
    port.MoveTo({10, 20});
    port.LineTo({73, 20});
    const std::string whole = row(20, 0, 100);
    EXPECT_EQ(whole.substr(10, 16), "####....####....");
    clear();
    // Two collinear halves, the second starting where the first ended.
    port.MoveTo({10, 20});
    port.LineTo({37, 20});
    port.LineTo({73, 20});
    EXPECT_EQ(row(20, 0, 100), whole);
    clear();
    // Cut by the clip rectangle on the left: the visible dashes stay in place.
    PortClip(port, {30, 0, 639, 479});
    port.MoveTo({10, 20});
    port.LineTo({73, 20});
    EXPECT_EQ(row(20, 30, 100), whole.substr(30));
    EXPECT_EQ(row(20, 0, 29), std::string(30, '.'));
    clear();
    // A segment wholly outside still advances the phase.
    PortClip(port, {40, 0, 639, 479});
    port.MoveTo({10, 20});
    port.LineTo({35, 20});
    port.LineTo({73, 20});
    EXPECT_EQ(row(20, 40, 100), whole.substr(40));
    // A line to the current point draws nothing; MoveTo starts the dashes anew.
    clear();
    PortClip(port, {0, 0, 639, 479});
    port.MoveTo({5, 30});
    port.LineTo({5, 30});
    EXPECT_EQ(count(0, 29, 20, 31), 0);
    port.MoveTo({0, 40});
    port.LineTo({7, 40});
    port.MoveTo({8, 40});
    port.LineTo({15, 40});
    EXPECT_EQ(row(40, 0, 15), "####....####....");
}

TEST_F(ScreenPortTest, ALineStartsAtItsStartWhateverWasDrawnBetween) {
    port.SetColour(7);
    port.SetLineStyle(0);
    port.MoveTo({10, 50});
    port.LineTo({20, 50});
    port.HLine(100, 110, 60, 7, 0); // leaves the driver elsewhere
    port.LineTo({20, 70});
    EXPECT_EQ(count(20, 50, 20, 70), 21);
    EXPECT_EQ(count(0, 40, 639, 80), 11 + 21 + 10);
}

TEST_F(ScreenPortTest, ExclusiveOrLinesShowTheirJointOnceAndEraseCleanly) {
    port.SetColour(9);
    port.SetLineStyle(0);
    port.xor_mode = 1;
    auto polyline = [&] {
        port.Begin();
        port.MoveTo({100, 100});
        port.LineTo({110, 100});
        port.LineTo({110, 110});
        port.End();
    };
    polyline();
    EXPECT_EQ(pixel(110, 100), 9);
    EXPECT_EQ(count(95, 95, 115, 115), 21);
    polyline();
    EXPECT_EQ(count(95, 95, 115, 115), 0);
    // FrameRect of one pixel puts it twice: once shown, in exclusive-or gone.
    port.xor_mode = 0;
    port.FrameRect({50, 50, 50, 50}, 4, 0, false);
    EXPECT_EQ(pixel(50, 50), 4);
    clear();
    port.FrameRect({50, 50, 50, 50}, 4, 0, true);
    EXPECT_EQ(pixel(50, 50), 0);
    port.FrameRect({50, 50, 60, 55}, 4, 0, true);
    EXPECT_EQ(count(50, 50, 60, 55), 2 * 11 + 2 * 6 - 8); // corners cancel
}

TEST_F(ScreenPortTest, APolygonCutByTheClipFillsItsVisiblePart) {
    PortClip(port, {100, 100, 199, 199});
    port.Begin();
    port.PolyBegin();
    port.MoveTo({50, 120});
    port.LineTo({150, 120});
    port.LineTo({150, 180});
    port.LineTo({50, 180});
    port.LineTo({50, 120});
    port.PolyEndWith(6);
    port.End();
    for (int y : {120, 150, 180}) {
        EXPECT_EQ(row(y, 90, 160),
                  std::string(10, '.') + std::string(51, '#') + std::string(10, '.'))
            << y;
        EXPECT_EQ(pixel(100, y), 6);
    }
    EXPECT_EQ(count(0, 0, 639, 119), 0);
    EXPECT_EQ(count(0, 181, 639, 479), 0);
}

TEST_F(ScreenPortTest, ARegionFillsBetweenItsBoundariesWithinTheClip) {
    auto band = [&](int left_x) {
        port.Begin();
        port.RegionBegin(0);
        port.MoveTo({std::int16_t(left_x), 90});
        port.LineTo({std::int16_t(left_x), 160});
        port.RegionBegin(1);
        port.MoveTo({80, 90});
        port.LineTo({80, 160});
        port.RegionEndWith(100, 150, 5);
        port.End();
    };
    band(50);
    EXPECT_EQ(row(120, 45, 85), std::string(6, '.') + std::string(29, '#') + std::string(6, '.'));
    EXPECT_EQ(count(0, 0, 639, 99) + count(0, 151, 639, 479), 0);
    EXPECT_EQ(count(51, 100, 79, 150), 29 * 51);
    // A left boundary outside the clip bounds the band at the clip's edge.
    clear();
    PortClip(port, {60, 0, 639, 479});
    band(20);
    EXPECT_EQ(row(120, 55, 85), std::string(5, '.') + std::string(20, '#') + std::string(6, '.'));
}

TEST_F(ScreenPortTest, TextIsClippedOnEverySide) {
    const char* text = "Clipped text";
    port.Text({21, 33}, text, 15, 1, 0, 0);
    const auto full = area(0, 20, 140, 60);
    // Each clip cuts glyphs on the left, right, top and bottom.
    const Rect clips[] = {
        {25, 36, 110, 44}, {21, 33, 27, 46}, {40, 20, 120, 35}, {0, 40, 639, 479}};
    for (const Rect& c : clips) {
        clear();
        PortClip(port, c);
        port.Text({21, 33}, text, 15, 1, 0, 0);
        const auto cut = area(0, 20, 140, 60);
        for (int y = 0; y < int(full.size()); ++y)
            for (int x = 0; x <= 140; ++x) {
                const bool inside = x >= c.x1 && x <= c.x2 && y + 20 >= c.y1 && y + 20 <= c.y2;
                ASSERT_EQ(cut[std::size_t(y)][std::size_t(x)],
                          inside ? full[std::size_t(y)][std::size_t(x)] : '.')
                    << x << "," << y + 20 << " clip " << c.x1 << "," << c.y1;
            }
    }
}

TEST_F(ScreenPortTest, BlanksAroundTextAndMissingFonts) {
    port.Text({100, 100}, "AB", 15, 1, 0, 0);
    const auto plain = area(100, 100, 115, 113);
    clear();
    // A length past the string's end stops at its zero.
    port.Text({100, 100}, "AB", 15, 1, 40, 0);
    EXPECT_EQ(count(0, 90, 639, 120), count(100, 100, 115, 113));
    clear();
    port.Text({84, 100}, "  AB  ", 15, 1, 0, 0);
    EXPECT_EQ(area(100, 100, 115, 113), plain);
    EXPECT_EQ(count(0, 90, 639, 120), count(100, 100, 115, 113));
    clear();
    port.Text({100, 100}, "     ", 15, 1, 0, 0);
    EXPECT_EQ(count(0, 0, 639, 479), 0);
    EXPECT_EQ(port.TextSize("AB", 1, 0), (Point{15, 13}));
    EXPECT_EQ(port.TextSize("AB", 40, 0), (Point{-1, -1}));
    port.Text({100, 100}, "AB", 15, 40, 0, 0);
    EXPECT_EQ(count(0, 0, 639, 479), 0);
    // Right justification puts the right edge one pixel right of the point.
    port.Text({114, 100}, "AB", 15, 1, 0, 2);
    EXPECT_EQ(area(100, 100, 115, 113), plain);
}

// Each glyph row lands one byte wide, bit 7 leftmost, rows from the top; a
// code a font lacks leaves its cell blank and the next code keeps its place.
TEST_F(ScreenPortTest, GlyphsLandCellByCell) {
    const auto expected = [](int font, std::uint8_t code) {
        const FontDesc* f = FontGet(font);
        std::vector<std::string> rows;
        for (int r = 0; r < f->height; ++r) {
            std::string line;
            for (int b = 0; b < 8; ++b)
                line += (f->Glyph(code)[r] & (0x80 >> b)) ? '#' : '.';
            rows.push_back(line);
        }
        return rows;
    };
    const std::vector<std::string> blank16(16, "........");
    const struct {
        const char* what;
        int font;
        const char* text;
        std::vector<std::vector<std::string>> cells;
    } cases[] = {
        {"a cell font", 0, "Aj", {expected(0, 'A'), expected(0, 'j')}},
        {"a code outside the range of a font of its range only: a blank cell",
         10,
         "A1B",
         {expected(10, 'A'), blank16, expected(10, 'B')}},
        {"codes outside a cell font's range draw nothing",
         1,
         "\xFF"
         "A",
         {std::vector<std::string>(14, "........"), expected(1, 'A')}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        clear();
        port.Text({104, 100}, c.text, 15, c.font, 0, 0);
        const int h = FontGet(c.font)->height;
        for (std::size_t i = 0; i < c.cells.size(); ++i)
            EXPECT_EQ(area(104 + 8 * int(i), 100, 111 + 8 * int(i), 100 + h - 1), c.cells[i]) << i;
        EXPECT_EQ(count(0, 0, 639, 479), count(104, 100, 103 + 8 * int(c.cells.size()), 99 + h));
    }
}

TEST_F(ScreenPortTest, AttributedTextDrawsLongRunsWhole) {
    // 120 characters in attribute 1: more than one call of Text takes.
    std::string line(1, char(kAttrSwitch[1]));
    for (int i = 0; i < 120; ++i)
        line += char('A' + i % 26);
    line += "\nz";
    port.SetColour(15);
    // Starting left of the screen, so that the end of the run is on it.
    port.AttrText({-400, 100}, line.c_str(), 0);
    auto bits = [](std::uint8_t byte) {
        std::string out;
        for (int b = 0; b < 8; ++b)
            out += (byte & (0x80 >> b)) ? '#' : '.';
        return out;
    };
    const FontDesc* small = FontGet(FontAttrFirst() + 1);
    ASSERT_NE(small, nullptr);
    for (int i : {50, 90, 91, 119}) {
        const std::uint8_t* glyph = small->Glyph(std::uint8_t('A' + i % 26));
        const int x = -400 + 8 * i;
        for (int r = 0; r < 16; ++r)
            ASSERT_EQ(row(100 + r, x, x + 7), bits(glyph[r])) << i << " row " << r;
    }
    EXPECT_EQ(count(560, 100, 639, 115), 0);
    // The next line starts a glyph lower, in attribute 0 again.
    port.AttrText({0, 200}, "a\nz", 0);
    const std::uint8_t* z = FontGet(FontAttrFirst())->Glyph('z');
    for (int r = 0; r < 16; ++r)
        EXPECT_EQ(row(216 + r, 0, 7), bits(z[r])) << r;
    // Two lines: the second a glyph lower and a whole glyph high.
    EXPECT_EQ(port.AttrTextSize(line.c_str()), (Point{8 * 120 - 1, 16 + 15}));
    EXPECT_EQ(port.AttrTextSize("ab"), (Point{15, 15}));
}

// Lines of text stand a glyph apart, so that descenders and the heavy faces
// keep off the next line; the rows of superscripts and subscripts that come
// back from the word processor (led by the marks 0xDA and 0xC0) stand half a
// line from their line.
TEST_F(ScreenPortTest, LinesOfTextDoNotCoverEachOther) {
    const struct {
        const char* text;
        std::vector<int> tops; // of the lines drawn, from the anchor
    } cases[] = {
        {"ab", {0}},
        {"ag\nXy", {0, 16}},
        {"\xCD" "ag\n\xCD" "Xy\n\n\xCD" "b", {0, 16, 32, 48}},
        {"\xDA" "2\n\xCD" "x", {0, 8}},
        {"\xCD" "x\n\xC0" "i\n\xCD" "y", {0, 8, 16}},
        {"\xDA" "2\n\xCD" "x\n\xC0" "i\n\xDA" "3\n\xCD" "y", {0, 8, 16, 24, 32}},
        {"\xA1" "\xDA" "2\n" "\xA1" "x", {0, 8}}, // a switch byte before the mark
    };
    const FontDesc* font = FontGet(FontAttrFirst());
    ASSERT_NE(font, nullptr);
    port.SetColour(15);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(port.AttrTextSize(c.text).y, c.tops.back() + 15);
        clear();
        port.AttrText({100, 100}, c.text, 0);
        // Each line's ink where the line's top puts it, and nothing between.
        std::vector<std::string> lines;
        std::string line;
        for (const char* p = c.text;; ++p) {
            if (*p == '\n' || *p == 0) {
                lines.push_back(line);
                line.clear();
                if (*p == 0)
                    break;
            } else if (std::uint8_t(*p) >= 33 && std::uint8_t(*p) <= 126) {
                line += *p;
            }
        }
        ASSERT_EQ(lines.size(), c.tops.size());
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (lines[i].empty())
                continue;
            int first = 99, last = -1;
            for (int r = 0; r < 16; ++r)
                if (font->Glyph(std::uint8_t(lines[i][0]))[r]) {
                    first = std::min(first, r);
                    last = r;
                }
            // A mark takes a cell: the glyph is somewhere on the line.
            EXPECT_GT(count(100, 100 + c.tops[i] + first, 200, 100 + c.tops[i] + first), 0) << i;
            EXPECT_GT(count(100, 100 + c.tops[i] + last, 200, 100 + c.tops[i] + last), 0) << i;
        }
    }
    // Two lines of text: the descender of the first keeps clear of the capital of the second.
    clear();
    port.AttrText({100, 100}, "g\nX", 0);
    int empty_rows = 0;
    for (int y = 100; y < 132; ++y)
        empty_rows += count(100, y, 107, y) == 0 && count(100, 100, 107, y) > 0 && count(100, y, 107, 131) > 0;
    EXPECT_GT(empty_rows, 0);
}

TEST_F(ScreenPortTest, PensAreStampedCentredAndClipped) {
    Screen().pen_width = {3, 5};
    Screen().pen_height = {3, 4};
    Screen().pen_rows = {0xE0, 0xE0, 0xE0, 0x20, 0x70, 0xF8, 0x70};
    port.SetColour(2);
    port.Begin();
    port.Pen({20, 20}, 1);
    EXPECT_EQ(area(18, 18, 22, 21), (std::vector<std::string>{"..#..", ".###.", "#####", ".###."}));
    clear();
    PortClip(port, {20, 0, 639, 479});
    port.Pen({20, 20}, 1);
    port.End();
    // Outside Begin .. End too, nothing is drawn past the clip.
    driver->DrvPenColour(3);
    driver->DrvRect(0, 25, 639, 35, true);
    port.Pen({20, 30}, 1);
    EXPECT_EQ(area(12, 28, 19, 31), std::vector<std::string>(4, "########"));
    EXPECT_EQ(area(18, 18, 22, 21), (std::vector<std::string>{"..#..", "..##.", "..###", "..##."}));
    EXPECT_EQ(port.PenSize(1), (Point{5, 4}));
    EXPECT_EQ(port.PenSize(7), (Point{0, 0}));
    port.Pen({100, 100}, 7);
    EXPECT_EQ(count(90, 90, 110, 110), 0);
}

// A scene of everything the port does, compared with its picture.
TEST_F(ScreenPortTest, SceneGolden) {
    Screen().fills.push_back({});
    for (int i = 0; i < 64; ++i)
        Screen().fills[0][std::size_t(i)] = std::uint8_t(((i / 8 + i % 8) % 4 == 0) ? 12 : 1);
    Screen().pen_width = {5};
    Screen().pen_height = {5};
    Screen().pen_rows = {0x20, 0x70, 0xF8, 0x70, 0x20};
    port.FillClip(1);
    port.FrameRect({10, 10, 629, 469}, 15, 0, false);
    // Dashed lines in a clip, their dashes running on across the cut.
    PortClip(port, {40, 40, 300, 200});
    port.FillClip(0);
    port.SetColour(14);
    for (int i = 0; i < 8; ++i) {
        port.SetLineStyle(1 + i % 7);
        port.MoveTo({std::int16_t(20), std::int16_t(30 + 25 * i)});
        port.LineTo({std::int16_t(170), std::int16_t(60 + 20 * i)});
        port.LineTo({std::int16_t(330), std::int16_t(20 + 30 * i)});
    }
    port.SetColour(13);
    port.SetLineStyle(3);
    port.Conic({170, 120}, 1, 0, 4, 8100, {0, 0}, {0, 0});
    // An exclusive-or polyline over them: its joints show once.
    port.SetLineStyle(0);
    port.SetColour(11);
    port.xor_mode = 1;
    port.Begin();
    port.MoveTo({60, 180});
    for (int i = 1; i < 10; ++i)
        port.LineTo({std::int16_t(60 + 25 * i), std::int16_t(i % 2 ? 60 : 180)});
    port.End();
    port.xor_mode = 0;
    // A polygon cut by the clip on three sides, and a patterned one.
    PortClip(port, {330, 40, 600, 200});
    port.FillClip(8);
    port.Begin();
    port.PolyBegin();
    port.MoveTo({300, 120});
    port.LineTo({460, 10});
    port.LineTo({640, 150});
    port.LineTo({420, 260});
    port.LineTo({300, 120});
    port.PolyEndWith(10);
    port.End();
    port.Begin();
    port.PolyBegin();
    port.MoveTo({380, 80});
    port.LineTo({520, 60});
    port.LineTo({460, 180});
    port.LineTo({380, 80});
    port.PolyEndWith(16);
    port.End();
    // Text cut on all four sides.
    PortClip(port, {44, 227, 291, 262});
    port.FillClip(0);
    port.Text({40, 220}, "Clipped on every side of its box", 15, 1, 0, 0);
    port.Text({36, 243}, "Normal-14 cut on the left and right", 13, 1, 0, 0);
    port.Text({40, 256}, "Normal-8 cut off below the clip", 10, 0, 0, 0);
    // Attributed text on several lines.
    PortClip(port, {330, 220, 620, 450});
    port.FillClip(0);
    std::string attributed = "E=mc";
    attributed += char(kAttrSwitch[1]);
    attributed += "2\nItalic: ";
    attributed += char(kAttrSwitch[2]);
    attributed += "slanted";
    attributed += "\nBold: ";
    attributed += char(kAttrSwitch[3]);
    attributed += "heavy\n";
    attributed += char(kAttrSwitch[4]);
    attributed += "Privet, mir!\n";
    attributed += char(kAttrSwitch[8]);
    attributed += "abgd";
    attributed += char(kAttrSwitch[10]);
    attributed += " !#$";
    attributed += char(kAttrSwitch[12]);
    attributed += " !\"#$%";
    port.SetColour(15);
    port.AttrText({340, 230}, attributed.c_str(), 0);
    // Pens, whole and cut by the clip.
    PortClip(port, {40, 290, 300, 450});
    port.FillClip(0);
    port.SetColour(12);
    port.Begin();
    for (int i = 0; i < 12; ++i)
        port.Pen({std::int16_t(38 + 24 * i), std::int16_t(300 + 12 * i)}, 0);
    port.End();
    port.FrameRect({60, 330, 280, 440}, 7, 2, false);
    expect_golden(machine->snapshot(), "screen_port_scene");
}

// Sizes, clips and one-pixel shapes, one row each: what the port answers or
// draws, as text.
TEST_F(ScreenPortTest, SizesClipsAndSinglePixels) {
    auto point = [](Point p) { return std::to_string(p.x) + "," + std::to_string(p.y); };
    const struct {
        const char* what;
        std::function<std::string()> run;
        std::string expected;
    } cases[] = {
        {"a string's size in the 8 x 14 font", [&] { return point(port.TextSize("abc", 1, 0)); },
         "23,13"},
        {"the size of its first characters", [&] { return point(port.TextSize("abc", 1, 2)); },
         "15,13"},
        {"a font that does not exist", [&] { return point(port.TextSize("abc", 99, 0)); }, "-1,-1"},
        {"the clip is cut to the display",
         [&] {
             PortClip(port, {-10, -10, 100, 100});
             return point({port.clip.x1, port.clip.y1}) + " " + std::to_string(port.clip_empty);
         },
         "0,0 0"},
        {"a clip off the display is empty",
         [&] {
             PortClip(port, {700, 0, 800, 10});
             return std::to_string(port.clip_empty);
         },
         "1"},
        {"a one-pixel frame is one pixel",
         [&] {
             port.FrameRect({10, 10, 10, 10}, 4, 0, false);
             return std::to_string(pixel(10, 10)) + " " + std::to_string(count(0, 0, 30, 30));
         },
         "4 1"},
        {"a one-pixel frame in exclusive-or is none",
         [&] {
             port.FrameRect({10, 10, 10, 10}, 4, 0, true);
             return std::to_string(count(0, 0, 30, 30));
         },
         "0"},
        {"a line to the current point draws nothing",
         [&] {
             port.SetColour(7);
             port.MoveTo({20, 20});
             port.LineTo({20, 20});
             return std::to_string(count(0, 0, 40, 40)) + " " + point(port.current);
         },
         "0 20,20"},
        {"a horizontal line is clamped to the clip",
         [&] {
             PortClip(port, {0, 0, 99, 99});
             port.HLine(-50, 700, 5, 3, 0);
             return std::to_string(count(0, 5, 639, 5)) + " " + std::to_string(pixel(99, 5));
         },
         "100 3"},
        {"a fill number past the patterns fills nothing",
         [&] {
             port.FillRect({0, 0, 9, 9}, kFillPatternBase + int(Screen().fills.size()));
             return std::to_string(count(0, 0, 9, 9));
         },
         "0"},
        {"a new port has no last line end",
         [&] {
             ScreenPort fresh;
             return point(fresh.last_end);
         },
         "10000,10000"},
    };
    for (const auto& c : cases) {
        clear();
        PortClip(port, {0, 0, 639, 479});
        EXPECT_EQ(c.run(), c.expected) << c.what;
    }
}

} // namespace
} // namespace mostrel
