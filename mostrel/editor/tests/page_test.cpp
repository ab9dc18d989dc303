// What the editor shows against what it exports: the screen of the program
// running headless beside the TeX page (through latex, dvips, ps2pdf and
// pdftoppm) and the PCX and GIF files (through the image tools). At the
// editor's usual 10 units a pixel and the TeX unit of 0.25 mm, a page
// rendered at 101.6 dots an inch has one pixel where the screen has one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "editor/editor_start.h"
#include "editor/items.h"
#include "editor/picture_commands.h"
#include "editor/picture_file.h"
#include "editor/prim.h"
#include "editor/program.h"
#include "editor/raster_export.h"
#include "editor/slots.h"
#include "editor/tex_plotter.h"
#include "editor/view.h"
#include "host/headless_display.h"
#include "host/png.h"
#include "mostrel/pc_machine.h"
#include "mostrel/resource.h"
#include "pc/machine.h"
#include "test_files.h"

namespace mostrel::editor::testing {
namespace {

namespace fs = std::filesystem;

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// An inclusive box of pixels; empty while x2 < x1.
struct Box {
    int x1 = 1 << 20, y1 = 1 << 20, x2 = -(1 << 20), y2 = -(1 << 20);
    bool empty() const { return x2 < x1 || y2 < y1; }
    int width() const { return x2 - x1 + 1; }
    int height() const { return y2 - y1 + 1; }
    double cx() const { return (x1 + x2) / 2.0; }
    double cy() const { return (y1 + y2) / 2.0; }
    void Add(int x, int y) {
        x1 = std::min(x1, x), y1 = std::min(y1, y), x2 = std::max(x2, x), y2 = std::max(y2, y);
    }
};

// The box of the pixels in the area that pass the test.
Box InkBox(const host::FrameBuffer& f, Box area, const std::function<bool(std::uint32_t)>& ink) {
    Box b;
    for (int y = std::max(0, area.y1); y <= std::min(area.y2, f.height() - 1); ++y)
        for (int x = std::max(0, area.x1); x <= std::min(area.x2, f.width() - 1); ++x)
            if (ink(f.pixel(x, y)))
                b.Add(x, y);
    return b;
}

bool Dark(std::uint32_t p) {
    return ((p >> 16 & 0xFF) + (p >> 8 & 0xFF) + (p & 0xFF)) < 3 * 128;
}

// The sixteen colours of the screen, as the emulated adapter shows them in
// its default palette.
constexpr std::uint32_t kScreenColours[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

class PageTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = mostrel::testing::ScratchDir("page");
        cwd = fs::current_path();
        fs::current_path(dir);
    }
    void TearDown() override { fs::current_path(cwd); }

    static void LoadResources() {
        ASSERT_EQ(EditorLoadResources(MOSTREL_RSR), 0);
        RsrCacheReset();
    }

    // Writes the items as a picture file, which takes them.
    std::string Write(const std::string& name, PrimList items) {
        Picture picture;
        picture.items = items;
        const std::string path = (dir / name).string();
        EXPECT_EQ(PictureWrite(picture, path), 1);
        return path;
    }

    // The editor started on the picture, settled, with the pointer out of the
    // way: its screen, and where the picture points lie on it.
    struct Screen {
        host::FrameBuffer frame;
        std::vector<Point> at;
    };
    Screen Show(const std::string& picture, const std::vector<Point>& points,
                const std::function<void(host::HeadlessDisplay&)>& keys = {}) {
        LoadResources();
        Screen shot;
        host::HeadlessDisplay display;
        display.move(639, 479);
        display.wait(500);
        if (keys) {
            keys(display);
            display.wait(300);
        }
        display.call([&] {
            PictureView* view = Pics().view;
            ASSERT_NE(view, nullptr);
            for (Point p : points)
                shot.at.push_back(view->PicToScreen(p));
            shot.frame = Pc().snapshot();
        });
        display.set_quit_when_done(true);
        EXPECT_EQ(EditorRun(display, {"mostrel", picture}, FENOLUX_FONTS_TBL, MOSTREL_HLP, ""), 0);
        EXPECT_EQ(shot.at.size(), points.size());
        // Kept beside the page for a look.
        host::write_png(WithExtension(picture, "screen.png", true), shot.frame);
        return shot;
    }

    // The picture converted as "mostrel -T" does, put into the wrapper
    // document of "TeX and view" and rendered: one pixel a TeX unit.
    host::FrameBuffer Page(const std::string& picture) {
        LoadResources();
        host::TerminalText messages(core::CodePage::Cp866);
        const std::string tex = WithExtension(picture, "tex", true);
        const char* argv[] = {"mostrel", "-T", picture.c_str()};
        EXPECT_EQ(ConvertToTex(3, argv, messages), 0) << messages.held();
        std::ofstream(dir / "page.tex") << TexWrapperText(tex);
        std::ofstream(dir / "mzlview.sty") << RsrStrs(nullptr, "TEX", "FilesC").All().at(0);
        const std::string commands =
            "cd '" + dir.string() +
            "' && latex -interaction=nonstopmode -halt-on-error page.tex > latex.log 2>&1 && "
            "dvips -q -o page.ps page.dvi && ps2pdf page.ps page.pdf && "
            "pdftoppm -r 101.6 -aa no -aaVector no -png -singlefile page.pdf page";
        EXPECT_EQ(std::system(commands.c_str()), 0) << ReadText(dir / "latex.log");
        // Kept beside the screen for a look.
        fs::copy_file(dir / "page.png", WithExtension(picture, "page.png", true),
                      fs::copy_options::overwrite_existing);
        auto page = host::read_png((dir / "page.png").string());
        EXPECT_TRUE(page);
        return page ? *page : host::FrameBuffer{};
    }

    fs::path dir, cwd;
};

// The outline of a rectangle of lines, which frames everything else that a
// test draws.
void AddFrame(PrimList& items, Point a, Point b) {
    const Point corners[] = {a, {b.x, a.y}, b, {a.x, b.y}};
    for (int i = 0; i < 4; ++i)
        AppendObject(items, PrimCreateAt(kLine, {corners[i], corners[(i + 1) % 4]}));
}

// Screen pixels to page pixels, through the frame drawn on both: on the page
// it is the box of all the ink.
struct Match {
    Box screen, page;
    double X(double x) const {
        return page.x1 + (x - screen.x1) * (page.width() - 1) / std::max(1, screen.width() - 1);
    }
    double Y(double y) const {
        return page.y1 + (y - screen.y1) * (page.height() - 1) / std::max(1, screen.height() - 1);
    }
};

Match Matched(Point screen_a, Point screen_b, const host::FrameBuffer& page) {
    Match m;
    m.screen.Add(screen_a.x, screen_a.y);
    m.screen.Add(screen_b.x, screen_b.y);
    m.page = InkBox(page, Box{0, 0, page.width() - 1, page.height() - 1}, Dark);
    return m;
}

// The segments of lines a TeX file draws, as "x1 y1 x2 y2" texts.
std::vector<std::string> TexSegments(const std::string& tex) {
    std::vector<std::string> segments;
    std::string from;
    std::istringstream in(tex);
    for (std::string line; std::getline(in, line);) {
        const std::size_t open = line.find("\\put("), close = line.find(')');
        if (open != 0 || close == std::string::npos)
            continue;
        std::string at = line.substr(5, close - 5);
        std::replace(at.begin(), at.end(), ',', ' ');
        if (line.find("em:moveto") != std::string::npos)
            from = at;
        else if (line.find("em:lineto") != std::string::npos) {
            segments.push_back(from + " " + at);
            from = at;
        }
    }
    return segments;
}

// A group of a rectangle, curves and an exact filling seeded among them,
// hatched: on the page the hatching covers what the screen fills and nothing
// else, compared in cells of 6 by 6 pixels that keep clear of the outlines;
// and no hatch line is written twice.
TEST_F(PageTest, HatchedFillingsCoverWhatTheScreenFills) {
    struct Case {
        const char* name;
        int filling; // horizontal, vertical, "/", "\"
        Point seed;
        std::vector<std::pair<int, std::vector<Point>>> walls; // type, points
        Shape shape{50, 0, 50};
        bool grouped_again = false; // the group a member of another
    };
    const Case cases[] = {
        {"disc", 1, {1500, 1000}, {{kCircle, {{1500, 1000}, {2100, 1000}}}}},
        // A radius of no whole number of units, as the mouse gives it.
        {"disc_by_hand", 1, {1500, 1000}, {{kCircle, {{1500, 1000}, {2099, 1030}}}}},
        {"around_the_disc", 4, {300, 300}, {{kCircle, {{1500, 1000}, {2100, 1000}}}}},
        {"ellipse", 3, {1500, 1000}, {{kCircle, {{1500, 1000}, {2300, 1000}}}}, {40, 10, 60}},
        {"half_disc",
         2,
         {1500, 800},
         {{kArc, {{900, 1100}, {1500, 500}, {2100, 1100}}}, {kLine, {{900, 1100}, {2100, 1100}}}}},
        {"disc_grouped_again",
         1,
         {1500, 1000},
         {{kCircle, {{1500, 1000}, {2100, 1000}}}},
         {50, 0, 50},
         true},
    };
    // Sectors: two radii and their arc, whose ends lie at the circle's
    // extremes or away from them (the arc through three points on a circle
    // whose centre is not the radii's corner), in every hatch.
    auto sector = [](const char* name, int filling, Point mid) {
        return Case{name,
                    filling,
                    {1200, 1300},
                    {{kLine, {{1000, 1500}, {1600, 1500}}},
                     {kLine, {{1000, 1500}, {1000, 900}}},
                     {kArc, {{1600, 1500}, mid, {1000, 900}}}}};
    };
    const Case sectors[] = {
        sector("sector_0", 0, {1420, 1080}),         sector("sector_1", 1, {1420, 1080}),
        sector("sector_3", 3, {1420, 1080}),         sector("sector_4", 4, {1420, 1080}),
        sector("sector_10", 10, {1420, 1080}),       sector("sector_at_extremes_1", 1, {1360, 1020}),
        sector("sector_at_extremes_4", 4, {1360, 1020}),
    };
    std::vector<Case> all(std::begin(cases), std::end(cases));
    all.insert(all.end(), std::begin(sectors), std::end(sectors));
    for (const Case& c : all) {
        SCOPED_TRACE(c.name);
        auto* block = static_cast<BlockPrim*>(PrimCreate(kBlock));
        AddFrame(block->members, {0, 0}, {3000, 2000});
        for (const auto& [type, points] : c.walls) {
            Prim* wall = PrimCreate(type);
            ControlPoint* q = wall->head;
            for (Point p : points) {
                q->x = q->rx = p.x;
                q->y = q->ry = p.y;
                q = q->next;
            }
            wall->shape = c.shape;
            AppendObject(block->members, wall);
        }
        for (Prim* m = block->members.head; m; m = m->next)
            m->colour = 1;
        Prim* filling = PrimCreateAt(kXFiller, {c.seed});
        filling->colour = 4;
        filling->filling = std::int8_t(c.filling);
        AppendObject(block->members, filling);
        PrimList items;
        if (c.grouped_again) {
            auto* outer = static_cast<BlockPrim*>(PrimCreate(kBlock));
            AppendObject(outer->members, block);
            AppendObject(items, outer);
        } else {
            AppendObject(items, block);
        }
        const std::string picture = Write(std::string(c.name) + ".mzl", items);
        const Screen shot = Show(picture, {{0, 0}, {3000, 2000}});
        ASSERT_EQ(shot.at.size(), 2u);
        const host::FrameBuffer page = Page(picture);
        const Match match = Matched(shot.at[0], shot.at[1], page);
        ASSERT_NEAR(match.page.width(), match.screen.width(), 3);
        ASSERT_NEAR(match.page.height(), match.screen.height(), 3);
        int hatched = 0, plain = 0, differ = 0;
        constexpr int kCell = 6;
        for (int y = match.screen.y1 + 4; y + kCell <= match.screen.y2 - 3; y += kCell)
            for (int x = match.screen.x1 + 4; x + kCell <= match.screen.x2 - 3; x += kCell) {
                const Box cell{x, y, x + kCell - 1, y + kCell - 1};
                const Box near{x - 3, y - 3, x + kCell + 2, y + kCell + 2};
                if (!InkBox(shot.frame, near, [](std::uint32_t p) {
                         return p == kScreenColours[1];
                     }).empty())
                    continue;
                const bool shown = !InkBox(shot.frame, cell, [](std::uint32_t p) {
                                        return p == kScreenColours[4];
                                    }).empty();
                const Box on_page{
                    int(std::lround(match.X(cell.x1))), int(std::lround(match.Y(cell.y1))),
                    int(std::lround(match.X(cell.x2))), int(std::lround(match.Y(cell.y2)))};
                const bool printed = !InkBox(page, on_page, Dark).empty();
                (shown ? hatched : plain) += 1;
                if (shown != printed && differ++ < 5)
                    ADD_FAILURE() << "the cell at " << x << "," << y << (shown ? " is" : " is not")
                                  << " filled on the screen and" << (printed ? " is" : " is not")
                                  << " hatched on the page";
            }
        EXPECT_EQ(differ, 0);
        EXPECT_GT(hatched, 20);
        EXPECT_GT(plain, 20);
        const std::vector<std::string> segments =
            TexSegments(ReadText(WithExtension(picture, "tex", true)));
        const std::set<std::string> distinct(segments.begin(), segments.end());
        EXPECT_EQ(distinct.size(), segments.size()) << "a line is written twice";
    }
}

// The widest run of empty columns inside the box.
int WidestGap(const host::FrameBuffer& f, const Box& box,
              const std::function<bool(std::uint32_t)>& ink) {
    int widest = 0, run = 0;
    for (int x = box.x1; x <= box.x2; ++x) {
        bool empty = true;
        for (int y = box.y1; y <= box.y2 && empty; ++y)
            empty = !ink(f.pixel(x, y));
        run = empty ? run + 1 : 0;
        widest = std::max(widest, run);
    }
    return widest;
}

// Strings in the four fonts of the font panel, with several justifications:
// on the page each keeps its blank, is as wide and as high as on the screen
// and stands where the screen shows it, within a fifth of its size.
TEST_F(PageTest, StringsOnThePageAsOnTheScreen) {
    struct Case {
        int font;
        int justification; // bits 0-1 across, 2-3 down: start, centre, end
        Point at;
    };
    const Case cases[] = {{0, 0, {200, 200}},  {1, 5, {1500, 600}},   {2, 10, {2800, 1000}},
                          {3, 0, {200, 1300}}, {0, 10, {2800, 1700}}, {2, 0, {200, 1650}}};
    PrimList items;
    AddFrame(items, {0, 0}, {3000, 2000});
    int colour = 1;
    for (const Case& c : cases) {
        auto* s = static_cast<StringPrim*>(PrimCreateAt(kString, {c.at}));
        s->text = "Hello world";
        s->font = std::int8_t(c.font);
        s->justification = std::int16_t(c.justification);
        s->colour = std::int8_t(colour++);
        AppendObject(items, s);
    }
    const std::string picture = Write("strings.mzl", items);
    std::vector<Point> points = {{0, 0}, {3000, 2000}};
    for (const Case& c : cases)
        points.push_back(c.at);
    const Screen shot = Show(picture, points);
    ASSERT_EQ(shot.at.size(), points.size());
    const host::FrameBuffer page = Page(picture);
    const Match match = Matched(shot.at[0], shot.at[1], page);
    colour = 1;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE("font " + std::to_string(cases[i].font) + ", justification " +
                     std::to_string(cases[i].justification));
        const std::uint32_t shown_colour = kScreenColours[colour++];
        auto shown_ink = [&](std::uint32_t p) { return p == shown_colour; };
        const Point at = shot.at[2 + i];
        const Box screen =
            InkBox(shot.frame, Box{at.x - 100, at.y - 20, at.x + 100, at.y + 20}, shown_ink);
        ASSERT_FALSE(screen.empty());
        // Around the place on the page, inside the frame.
        const Box near{int(match.X(screen.x1)) - screen.width() / 2,
                       int(match.Y(screen.y1)) - screen.height(),
                       int(match.X(screen.x2)) + screen.width() / 2,
                       int(match.Y(screen.y2)) + screen.height()};
        const Box inner{match.page.x1 + 3, match.page.y1 + 3, match.page.x2 - 3, match.page.y2 - 3};
        const Box printed = InkBox(page,
                                   Box{std::max(near.x1, inner.x1), std::max(near.y1, inner.y1),
                                       std::min(near.x2, inner.x2), std::min(near.y2, inner.y2)},
                                   Dark);
        ASSERT_FALSE(printed.empty());
        EXPECT_NEAR(printed.width(), screen.width(), 0.2 * screen.width());
        EXPECT_NEAR(printed.height(), screen.height(), 0.2 * screen.height());
        EXPECT_NEAR(printed.cx(), match.X(screen.cx()), 0.2 * screen.width());
        EXPECT_NEAR(printed.cy(), match.Y(screen.cy()), 0.2 * screen.height());
        // The blank: the widest gap between the words, much wider than
        // between letters.
        const int gap = WidestGap(page, printed, Dark);
        EXPECT_GE(gap, WidestGap(shot.frame, screen, shown_ink) / 2);
        EXPECT_GE(gap, printed.width() / 20);
    }
}

// Every printable character of code page 866 in each font of the font panel,
// and strings with TeX's special characters, runs of blanks and of "_",
// braces, an index and a power: the TeX page compiles, and each string is
// as wide and as high as on the screen and stands where the screen shows it;
// a run of blanks is as wide as on the screen. Characters a font does not
// draw on the screen (beyond ASCII in fonts 2 and 3) still print.
TEST_F(PageTest, EveryCharacterOnThePageAsOnTheScreen) {
    struct Sheet {
        const char* name;
        int font, row; // the row's height in picture units
        std::vector<std::string> texts;
    };
    std::vector<Sheet> sheets;
    const int rows[] = {120, 180, 200, 200};
    for (int font = 0; font < 4; ++font) {
        Sheet sheet{nullptr, font, rows[font], {}};
        for (int from = 0x20; from < 0x100; from += 32) {
            std::string t;
            for (int c = from; c < from + 32 && c < 0xFF; ++c)
                t += char(c);
            sheet.texts.push_back(t);
        }
        sheets.push_back(sheet);
    }
    sheets[0].name = "font_0";
    sheets[1].name = "font_1";
    sheets[2].name = "font_2";
    sheets[3].name = "font_3";
    sheets.push_back({"labels",
                      1,
                      180,
                      {"20% of x", "A & B", "Name: ____", "cost $5 #1 x~y", "a\\b", "M = {1, 2}",
                       "a  b   c", "x_1 a^2 x_{12}", "\x8f\xe0\xa8\xa2\xa5\xe2 25\xf8"}});
    for (const Sheet& sheet : sheets) {
        SCOPED_TRACE(sheet.name);
        PrimList items;
        const int height = int(sheet.texts.size()) * sheet.row + 200;
        AddFrame(items, {0, 0}, {3600, std::int16_t(height)});
        std::vector<Point> points = {{0, 0}, {3600, std::int16_t(height)}};
        int colour = 1;
        for (std::size_t i = 0; i < sheet.texts.size(); ++i) {
            const Point at{200, std::int16_t(150 + int(i) * sheet.row)};
            auto* s = static_cast<StringPrim*>(PrimCreateAt(kString, {at}));
            s->text = sheet.texts[i];
            s->font = std::int8_t(sheet.font);
            s->colour = std::int8_t(colour);
            colour = colour % 14 + 1;
            AppendObject(items, s);
            points.push_back(at);
        }
        const std::string picture = Write(std::string(sheet.name) + ".mzl", items);
        const Screen shot = Show(picture, points);
        ASSERT_EQ(shot.at.size(), points.size());
        const host::FrameBuffer page = Page(picture);
        const Match match = Matched(shot.at[0], shot.at[1], page);
        ASSERT_NEAR(match.page.width(), match.screen.width(), 3);
        // The page's black is plain black, never the printer's four-colour
        // black (which a colour package on the page would make of it).
        EXPECT_TRUE(InkBox(page, match.page, [](std::uint32_t p) {
                        const std::uint32_t r = p >> 16 & 0xFF, g = p >> 8 & 0xFF, b = p & 0xFF;
                        return r + g + b < 3 * 128 && (r != g || g != b);
                    }).empty());
        colour = 1;
        for (std::size_t i = 0; i < sheet.texts.size(); ++i) {
            SCOPED_TRACE("string " + std::to_string(i));
            const std::uint32_t shown_colour = kScreenColours[colour];
            colour = colour % 14 + 1;
            auto shown_ink = [&](std::uint32_t p) { return p == shown_colour; };
            const Point at = shot.at[2 + i];
            const int cell = (sheet.font == 0 ? 8 : sheet.font == 1 ? 14 : 16) + 1;
            // The string's row on both, inside the frame.
            const Box screen = InkBox(shot.frame, Box{at.x - 4, at.y - 2, at.x + 300, at.y + cell - 2},
                                      shown_ink);
            const Box row_on_page{int(match.X(at.x)) - 8, int(std::lround(match.Y(at.y))),
                                  int(match.X(at.x + 300)), int(std::lround(match.Y(at.y + cell)))};
            const Box printed = InkBox(page, row_on_page, Dark);
            ASSERT_FALSE(printed.empty()) << "nothing printed";
            // The font draws none of them on the screen; or an index and a
            // power, smaller on the page by design.
            if (screen.empty() || sheet.texts[i].find("x_1") != std::string::npos)
                continue;
            EXPECT_NEAR(printed.width(), screen.width(), 0.2 * screen.width() + 3);
            // Formula characters reach further above and below the base line
            // than the screen's cell: the row, not the height, is compared.
            EXPECT_NEAR(printed.cx(), match.X(screen.cx()), 0.2 * screen.width() + 3);
            EXPECT_NEAR(printed.cy(), match.Y(screen.cy()), 0.5 * screen.height() + 2);
            if (sheet.texts[i].find("  ") == std::string::npos)
                continue;
            const int gap = WidestGap(page, printed, Dark),
                      shown_gap = WidestGap(shot.frame, screen, shown_ink);
            EXPECT_NEAR(gap, shown_gap, 0.3 * shown_gap + 3) << "the widest run of blanks";
        }
    }
}

// The example picture with all its layers shown, beside its page: the same
// items in the same places. Its point, its formula (clear above the x axis, as
// on the screen) and its circles stand where the screen shows them; its text
// of two lines, which the TeX output leaves out, shows on the screen with a
// clear row between its lines.
TEST_F(PageTest, TheExamplePictureOnThePage) {
    const std::string picture = (dir / "example.mzl").string();
    fs::copy_file(MOSTREL_EXAMPLE, picture);
    const Point frame_a{100, 100}, frame_b{3100, 2200}, point{2300, 1300}, formula{1000, 1900},
        text{2520, 1650}, axis{300, 2000}, red_circle{1700, 1300};
    const Screen shot = Show(picture, {frame_a, frame_b, point, formula, text, axis, red_circle},
                             [](host::HeadlessDisplay& display) {
                                 for (int i = 0; i < 3; ++i)
                                     display.key(host::scan::PageDown); // every layer
                             });
    ASSERT_EQ(shot.at.size(), 7u);
    const host::FrameBuffer page = Page(picture);
    const Match match = Matched(shot.at[0], shot.at[1], page);
    ASSERT_NEAR(match.page.width(), match.screen.width(), 3);
    ASSERT_NEAR(match.page.height(), match.screen.height(), 3);
    // Side by side, for a look.
    {
        host::FrameBuffer both;
        both.resize(2 * (match.screen.width() + 20), match.screen.height() + 20);
        for (int y = 0; y < both.height(); ++y)
            for (int x = 0; x < both.width() / 2; ++x) {
                both.set_pixel(
                    x, y, shot.frame.pixel(match.screen.x1 - 10 + x, match.screen.y1 - 10 + y));
                both.set_pixel(both.width() / 2 + x, y,
                               page.pixel(match.page.x1 - 10 + x, match.page.y1 - 10 + y));
            }
        host::write_png((dir / "example.side.png").string(), both);
    }
    auto on_page = [&](const Box& b) {
        return Box{int(std::lround(match.X(b.x1))), int(std::lround(match.Y(b.y1))),
                   int(std::lround(match.X(b.x2))), int(std::lround(match.Y(b.y2)))};
    };
    auto grown = [](Box b, int by) { return Box{b.x1 - by, b.y1 - by, b.x2 + by, b.y2 + by}; };
    auto colour = [](int k) { return [k](std::uint32_t p) { return p == kScreenColours[k]; }; };
    // The point (colour 4) and its dot.
    const Point p = shot.at[2];
    const Box pen = InkBox(shot.frame, Box{p.x - 6, p.y - 6, p.x + 6, p.y + 6}, colour(4));
    ASSERT_FALSE(pen.empty());
    const Box dot = InkBox(page, grown(on_page(pen), 3), Dark);
    ASSERT_FALSE(dot.empty());
    EXPECT_NEAR(dot.cx(), match.X(pen.cx()), 1.5);
    EXPECT_NEAR(dot.cy(), match.Y(pen.cy()), 1.5);
    // The formula (colour 1), above the axis on both.
    const Point f = shot.at[3];
    const Box shown = InkBox(shot.frame, Box{f.x - 4, f.y - 4, f.x + 100, f.y + 9}, colour(1));
    ASSERT_FALSE(shown.empty());
    const int axis_row = shot.at[5].y;
    EXPECT_LT(shown.y2, axis_row);
    const Box region = on_page(Box{shown.x1 - 10, shown.y1 - 6, shown.x2 + 10, axis_row - 1});
    const Box printed = InkBox(page, region, Dark);
    ASSERT_FALSE(printed.empty());
    EXPECT_LT(printed.y2, int(std::lround(match.Y(axis_row))) - 1)
        << "the formula touches the axis";
    EXPECT_NEAR(printed.x1, match.X(shown.x1), 0.2 * shown.width());
    EXPECT_NEAR(printed.cy(), match.Y(shown.cy()), 0.3 * shown.height());
    // The red circle (colour 4): its leftmost ink.
    const Point c = shot.at[6];
    const Box arc = InkBox(shot.frame, Box{c.x - 2, c.y - 10, c.x + 2, c.y + 10}, colour(4));
    ASSERT_FALSE(arc.empty());
    const Box printed_arc = InkBox(page, grown(on_page(arc), 3), Dark);
    ASSERT_FALSE(printed_arc.empty());
    EXPECT_NEAR(printed_arc.cx(), match.X(arc.cx()), 1.5);
    // The text of two lines (colour 1): a clear row between the lines.
    const Point t = shot.at[4];
    const Box lines = InkBox(shot.frame, Box{t.x - 2, t.y - 2, t.x + 50, t.y + 40}, colour(1));
    ASSERT_GE(lines.height(), 20);
    int clear_rows = 0;
    for (int y = lines.y1; y <= lines.y2; ++y)
        clear_rows += InkBox(shot.frame, Box{lines.x1, y, lines.x2, y}, colour(1)).empty();
    EXPECT_GT(clear_rows, 0) << "the lines of the text touch";
}

// The image as an outside tool decodes it: red, green and blue a pixel.
host::FrameBuffer Decoded(const std::string& command) {
    host::FrameBuffer image;
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return image;
    std::vector<std::uint8_t> data;
    std::uint8_t buffer[65536];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        data.insert(data.end(), buffer, buffer + n);
    if (::pclose(pipe) != 0)
        return image;
    int width = 0, height = 0, maxval = 0, consumed = 0;
    const std::string head(data.begin(),
                           data.begin() + std::ptrdiff_t(std::min<std::size_t>(data.size(), 64)));
    if (std::sscanf(head.c_str(), "P6 %d %d %d%n", &width, &height, &maxval, &consumed) != 3 ||
        maxval != 255 ||
        data.size() < std::size_t(consumed + 1) + 3u * std::size_t(width) * std::size_t(height))
        return image;
    image.resize(width, height);
    const std::uint8_t* rgb = data.data() + consumed + 1;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x, rgb += 3)
            image.set_pixel(x, y, std::uint32_t(rgb[0] << 16 | rgb[1] << 8 | rgb[2]));
    return image;
}

// Sixteen squares, one of each colour, in a frame: exported as PCX and as GIF,
// every pixel of the picture in the files has the colour it has on the screen.
TEST_F(PageTest, ExportedRastersHaveTheScreensColours) {
    PrimList items;
    AddFrame(items, {0, 0}, {2060, 400});
    for (int k = 0; k < 16; ++k) {
        const std::int16_t x = std::int16_t(100 + 120 * k);
        Prim* square = PrimCreateAt(kFiller, {{x, 100},
                                              {std::int16_t(x + 50), 100},
                                              {std::int16_t(x + 100), 100},
                                              {std::int16_t(x + 100), 200},
                                              {std::int16_t(x + 100), 300},
                                              {std::int16_t(x + 50), 300},
                                              {x, 300},
                                              {x, 200}});
        square->colour = std::int8_t(k);
        square->filling = 0;
        AppendObject(items, square);
    }
    const std::string picture = Write("colours.mzl", items);
    LoadResources();
    host::HeadlessDisplay display;
    display.move(639, 479);
    display.wait(500);
    host::FrameBuffer screen;
    Point a, b;
    display.call([&] {
        a = Pics().view->PicToScreen(Point{0, 0});
        b = Pics().view->PicToScreen(Point{2060, 400});
        screen = Pc().snapshot();
        EXPECT_EQ(ExportCurrentPicture(RasterKind::kGif), nullptr);
        EXPECT_EQ(ExportCurrentPicture(RasterKind::kPcx), nullptr);
    });
    display.set_quit_when_done(true);
    ASSERT_EQ(EditorRun(display, {"mostrel", picture}, FENOLUX_FONTS_TBL, MOSTREL_HLP, ""), 0);
    host::write_png((dir / "colours.screen.png").string(), screen);
    for (const char* tool : {"giftopnm colours.gif", "pcxtoppm colours.pcx"}) {
        SCOPED_TRACE(tool);
        const host::FrameBuffer file = Decoded(std::string(tool) + " 2>/dev/null");
        ASSERT_EQ(file.width(), screen.width());
        ASSERT_EQ(file.height(), screen.height());
        // The frame is all that is not white in the file: it places the
        // picture there.
        const Box framed = InkBox(file, Box{0, 0, file.width() - 1, file.height() - 1},
                                  [](std::uint32_t p) { return p != 0xFFFFFF; });
        ASSERT_EQ(framed.width(), b.x - a.x + 1);
        ASSERT_EQ(framed.height(), b.y - a.y + 1);
        int differ = 0;
        std::set<std::uint32_t> colours;
        for (int y = 0; y < framed.height(); ++y)
            for (int x = 0; x < framed.width(); ++x) {
                const std::uint32_t shown = screen.pixel(a.x + x, a.y + y);
                colours.insert(shown);
                if (file.pixel(framed.x1 + x, framed.y1 + y) != shown && differ++ == 0)
                    ADD_FAILURE() << "at " << x << "," << y << " the file has " << std::hex
                                  << file.pixel(framed.x1 + x, framed.y1 + y) << ", the screen "
                                  << shown;
            }
        EXPECT_EQ(differ, 0);
        EXPECT_EQ(colours.size(), 16u);
    }
}

// A point item shows as its pen, in its colour and centred on it, larger for
// a larger width; the smallest is as large as the dot the TeX page shows.
TEST_F(PageTest, PointsShowAsTheirPens) {
    PrimList items;
    AddFrame(items, {0, 0}, {3000, 2000});
    const Point places[] = {{1000, 1000}, {1500, 1000}, {2000, 1000}};
    for (int width = 1; width <= 3; ++width) {
        Prim* point = PrimCreateAt(kPoint, {places[width - 1]});
        point->colour = 4;
        point->width = std::uint8_t(width);
        AppendObject(items, point);
    }
    const std::string picture = Write("points.mzl", items);
    const Screen shot = Show(picture, {{0, 0}, {3000, 2000}, places[0], places[1], places[2]});
    ASSERT_EQ(shot.at.size(), 5u);
    const host::FrameBuffer page = Page(picture);
    const Match match = Matched(shot.at[0], shot.at[1], page);
    int last_width = 0;
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE("width " + std::to_string(i + 1));
        const Point at = shot.at[std::size_t(2 + i)];
        const Box near{at.x - 8, at.y - 8, at.x + 8, at.y + 8};
        const Box pen =
            InkBox(shot.frame, near, [](std::uint32_t p) { return p == kScreenColours[4]; });
        ASSERT_FALSE(pen.empty()) << "nothing drawn at " << at.x << "," << at.y;
        EXPECT_NEAR(pen.cx(), at.x, 0.5);
        EXPECT_NEAR(pen.cy(), at.y, 0.5);
        EXPECT_EQ(pen.width(), pen.height());
        EXPECT_GT(pen.width(), last_width);
        last_width = pen.width();
        // The page's dot, at the same place.
        const int px = int(std::lround(match.X(at.x))), py = int(std::lround(match.Y(at.y)));
        const Box dot = InkBox(page, Box{px - 6, py - 6, px + 6, py + 6}, Dark);
        ASSERT_FALSE(dot.empty());
        EXPECT_NEAR(dot.cx(), px, 1.5);
        EXPECT_NEAR(dot.cy(), py, 1.5);
        if (i == 0) {
            EXPECT_NEAR(pen.width(), dot.width(), 1);
        }
    }
}

} // namespace
} // namespace mostrel::editor::testing
