// The screen port's operations one case a row, each on a cleared screen with
// the clip (100, 100, 199, 199): what lands on the screen and what the port
// keeps.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "screen_fixture.h"

namespace mostrel {
namespace {

class ScreenPortCasesTest : public testing::ScreenMachineTest {
protected:
    // Pixels of that colour (any colour for -1) in the rectangle.
    int count(int x1, int y1, int x2, int y2, int colour = -1) {
        int n = 0;
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x)
                n += colour < 0 ? pixel(x, y) != 0 : pixel(x, y) == colour;
        return n;
    }
    int all() { return count(0, 0, 639, 479); }
    void paint(int x1, int y1, int x2, int y2, int colour) {
        driver->DrvPenColour(colour);
        driver->DrvRect(x1, y1, x2, y2, true);
    }
};

using testing::Str;

TEST_F(ScreenPortCasesTest, Rows) {
    using std::to_string;
    std::unique_ptr<ScreenPort> held;
    ScreenPort* port = nullptr;
    auto polygon = [&](std::initializer_list<Point> corners) {
        port->PolyBegin();
        port->MoveTo(*corners.begin());
        for (Point p : corners)
            port->LineTo(p);
        port->LineTo(*corners.begin());
    };
    auto walls = [&](int left, int right) {
        port->RegionBegin(0);
        port->MoveTo({std::int16_t(left), 100});
        port->LineTo({std::int16_t(left), 199});
        port->RegionBegin(1);
        port->MoveTo({std::int16_t(right), 100});
        port->LineTo({std::int16_t(right), 199});
    };
    const struct {
        const char* what;
        std::function<std::string()> run;
        std::string expected;
    } cases[] = {
        {"a new port: every field zero but the last line end, which is none",
         [&] {
             ScreenPort fresh;
             return Str(fresh.clip) + " " + Str(fresh.clip_empty) + " " + Str(fresh.colour) + " " +
                    Str(fresh.style) + " " + Str(fresh.xor_colour) + " " + Str(fresh.xor_mode) +
                    " " + Str(fresh.fill) + " " + Str(fresh.phase) + " " + Str(fresh.nesting) +
                    " " + Str(fresh.current) + " " + Str(fresh.last_end);
         },
         "0,0,0,0 0 0 0 0 0 0 0 0 0,0 10000,10000"},
        {"a clip past the display's corner is cut to it",
         [&] {
             PortClip(*port, {600, 300, 700, 500});
             return Str(port->clip) + " " + Str(port->clip_empty);
         },
         "600,300,639,479 0"},
        {"a one-pixel clip is not empty: FillClip paints that pixel",
         [&] {
             PortClip(*port, {5, 5, 5, 5});
             port->FillClip(4);
             return Str(port->clip_empty) + " " + Str(pixel(5, 5)) + " " + Str(all());
         },
         "0 4 1"},
        {"Begin writes in the port's colour",
         [&] {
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
             const int inner = port->nesting;
             port->End();
             return Str(inner) + " " + Str(port->nesting);
         },
         "1 0"},
        {"while drawing is suspended Begin and End do nothing",
         [&] {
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
             port->last_end = {120, 120};
             port->Begin();
             const Point end = port->last_end;
             port->End();
             return Str(end);
         },
         "10000,10000"},
        {"a line style is kept as the table's word",
         [&] {
             port->SetLineStyle(3);
             return Str(port->style);
         },
         Str(0x8888)},
        {"FillRect fills its part within the clip",
         [&] {
             port->FillRect({90, 90, 120, 120}, 4);
             return Str(count(100, 100, 120, 120, 4)) + " " + Str(all());
         },
         "441 441"},
        {"after a pattern the solid fills are solid again",
         [&] {
             std::array<std::uint8_t, 64> stripes{};
             for (std::size_t i = 0; i < 64; i += 2)
                 stripes[i] = 9;
             Screen().fills = {stripes};
             port->FillRect({100, 100, 109, 109}, 16);
             port->FillRect({120, 100, 129, 109}, 3);
             return Str(count(120, 100, 129, 109, 3));
         },
         "100"},
        {"HLine takes its ends in either order",
         [&] {
             port->HLine(180, 120, 150, 6, 0);
             return Str(count(120, 150, 180, 150, 6)) + " " + Str(all());
         },
         "61 61"},
        {"HLine on a row outside the clip draws nothing",
         [&] {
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
             port->HLine(150, 150, 150, 6, 3);
             return Str(pixel(150, 150)) + " " + Str(all());
         },
         "6 1"},
        {"a dashed HLine draws its dashes",
         [&] {
             port->HLine(100, 115, 150, 6, 1);
             return row(150, 100, 115);
         },
         "####....####...."},
        {"VLine takes its ends in either order",
         [&] {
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
             port->FrameRect({110, 110, 120, 115}, 3, 0, false);
             return Str(count(110, 110, 120, 115, 3)) + " " + Str(pixel(115, 112)) + " " +
                    Str(all());
         },
         "30 0 30"},
        {"a one-column exclusive-or frame loses its two end pixels",
         [&] {
             port->FrameRect({110, 110, 110, 130}, 3, 0, true);
             return Str(pixel(110, 110)) + " " + Str(pixel(110, 130)) + " " + Str(all());
         },
         "0 0 19"},
        {"an empty rectangle frames nothing",
         [&] {
             port->FrameRect({120, 110, 110, 115}, 3, 0, false);
             return Str(all());
         },
         "0"},
        {"a frame partly outside shows its visible edges",
         [&] {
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
             return Str(pixel(110, 110)) + " " + Str(pixel(130, 120)) + " " + Str(port->current);
         },
         "6 6 130,120"},
        {"a line through the clip is cut to it; the point is the unclipped target",
         [&] {
             port->SetColour(6);
             port->MoveTo({50, 150});
             port->LineTo({250, 150});
             return Str(count(100, 150, 199, 150, 6)) + " " + Str(all()) + " " + Str(port->current);
         },
         "100 100 250,150"},
        {"a line wholly outside: nothing, point moved, phase advanced",
         [&] {
             port->MoveTo({0, 0});
             port->LineTo({50, 50});
             return Str(all()) + " " + Str(port->current) + " " + Str(port->phase);
         },
         "0 50,50 2"},
        {"a slanted line is cut at both sides along its course",
         [&] {
             port->SetColour(6);
             port->MoveTo({50, 100});
             port->LineTo({250, 200});
             return Str(pixel(100, 125)) + " " + Str(pixel(199, 174)) + " " +
                    Str(count(0, 0, 99, 479) + count(200, 0, 639, 479));
         },
         "6 6 0"},
        {"dashes cut by the clip keep the places of the whole line",
         [&] {
             port->SetColour(6);
             port->SetLineStyle(1);
             port->MoveTo({50, 150});
             port->LineTo({130, 150});
             return row(150, 100, 113);
         },
         "##....####...."},
        {"outside a group each line forgets the last, so an exclusive-or joint cancels",
         [&] {
             port->SetColour(6);
             port->xor_mode = 1;
             port->MoveTo({110, 110});
             port->LineTo({120, 110});
             port->LineTo({120, 120});
             return Str(pixel(120, 110)) + " " + Str(pixel(119, 110)) + " " + Str(pixel(120, 111));
         },
         "0 6 6"},
        {"text, pens and fills leave the current point alone",
         [&] {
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
             port->SetFill(3);
             polygon({{110, 110}, {150, 110}, {150, 150}, {110, 150}});
             port->PolyEnd();
             return Str(count(110, 110, 150, 150, 3));
         },
         "1681"},
        {"a polygon past the clip's right side fills up to it",
         [&] {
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
             polygon({{110, 110}, {150, 110}, {150, 150}, {110, 150}});
             port->PolyEndWith(4);
             return Str(count(110, 110, 150, 150, 2));
         },
         "1681"},
        {"a region's rows are limited to the clip",
         [&] {
             walls(120, 160);
             port->RegionEndWith(50, 300, 5);
             return Str(count(121, 100, 159, 199, 5)) + " " + Str(all());
         },
         "3900 3900"},
        {"RegionEnd fills with the stored fill",
         [&] {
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
             port->Conic({150, 150}, 50, 0, 50, 20000, {0, 0}, {0, 0});
             const int whole = all();
             const std::string ends = Str(pixel(170, 150)) + Str(pixel(150, 130)) +
                                      Str(pixel(130, 150)) + Str(pixel(150, 170));
             driver->DrvClear();
             port->Conic({150, 150}, 50, 0, 50, 20000, {20, 0}, {20, 0});
             return ends + " " + to_string(all() == whole) + " " + Str(port->current);
         },
         "6666 1 120,120"},
        {"a length draws only the first characters",
         [&] {
             port->Text({120, 120}, "AB", 3, 1, 1, 0);
             return to_string(count(120, 120, 127, 133) > 0) + " " + Str(count(128, 120, 135, 133));
         },
         "1 0"},
        {"text in exclusive-or takes colour XOR exclusive-or colour",
         [&] {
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
             port->Pen({50, 50}, 0);
             return Str(all());
         },
         "0"},
    };
    for (const auto& c : cases) {
        driver->DrvClear();
        Screen() = ScreenShared{};
        Screen().driver = driver.get();
        Screen().display = {0, 0, 639, 479};
        held = std::make_unique<ScreenPort>();
        port = held.get();
        PortClip(*port, {100, 100, 199, 199});
        // A new port's style word is 0, all gaps.
        port->SetLineStyle(0);
        EXPECT_EQ(c.run(), c.expected) << c.what;
    }
}

} // namespace
} // namespace mostrel
