// Picture views case by case: settings and their defaults, the mapping,
// moving the origin, pixel scrolling, the grid, handle colours, the plotter's
// mapped operations, picture patterns and the view's own events.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "editor_fixture.h"
#include "machine_fixture.h"
#include "screen_fixture.h"
#include "view_fixture.h"

namespace mostrel::editor::testing {
namespace {

using ::mostrel::testing::Str;

// Adds two pixel readers on top of ViewTest. at() counts from the view's screen_origin, so the
// expected values do not depend on where the frame puts the view on the screen.
class ViewCasesTest : public ViewTest {
protected:
    // The colour number of a screen pixel.
    int pixel(int x, int y) { return ::mostrel::testing::PlanePixel(*machine, x, y); }
    // A pixel of the view, from its first one.
    int at(PictureView* v, int x, int y) {
        // The cases below check that PicToScreen of the visible top-left equals screen_origin, so
        // at(v, 0, 0) is the view's first pixel.
        return pixel(v->screen_origin.x + x, v->screen_origin.y + y);
    }
};

// The place is the frame's; the view inside is 306 x 208 pixels.
const Rect kPlace{40, 30, 359, 259};

// Each case is a label, a lambda that returns a string, and the expected string. The loop at the
// end opens a fresh view for every case and destroys it afterwards, so fields, items, hooks and
// scroll state set in one case never reach the next.
TEST_F(ViewCasesTest, Rows) {
    // The lambdas capture this by reference, and the loop assigns it before each run, so they
    // always see the current case's view.
    PictureView* v = nullptr;
    // Opens a polygon and traces a closed outline back to its first corner. Callers must wrap it
    // in Begin and finish it with PolyEnd and End themselves.
    auto square = [&](GraphicObject& g, int x1, int y1, int x2, int y2) {
        g.PolyBegin();
        g.MoveTo({std::int16_t(x1), std::int16_t(y1)});
        g.LineTo({std::int16_t(x2), std::int16_t(y1)});
        g.LineTo({std::int16_t(x2), std::int16_t(y2)});
        g.LineTo({std::int16_t(x1), std::int16_t(y2)});
        g.LineTo({std::int16_t(x1), std::int16_t(y1)});
    };
    // Origin at (0, 0), background painted, so pixels count from the view's first.
    auto home = [&](int coef) {
        // MapUpdate comes after the field changes because PicToScreen and ScreenToPic depend on
        // the recomputed mapping. FillClip then paints the background, 15 in these resources, so
        // later reads see 15 wherever nothing was drawn.
        v->coef_x = v->coef_y = std::int16_t(coef);
        v->origin = {0, 0};
        v->phase_x = v->phase_y = 0;
        v->MapUpdate();
        v->port.FillClip(v->background);
    };
    // A picture larger than the view both ways: (0, 0)-(20000, 10000) at 10
    // units a pixel; the margins are 500.
    auto large = [&] {
        // The line spans 2000 x 1000 pixels against a 306 x 208 view. The extent becomes
        // -1000..21000 by -1000..11000, which gives the bar ranges 22001 and 12001 in the cases
        // below.
        AppendObject(v->items, Make(kLine, {{0, 0}, {20000, 10000}}));
        v->coef_x = v->coef_y = 10;
        v->Update();
    };
    // what labels a failure; run builds the observed string inside the case's own view.
    const struct {
        const char* what;
        std::function<std::string()> run;
        std::string expected;
    } cases[] = {
        {"a new view: its class, flags and initial fields",
         [] {
             // Built without Open, so these are the constructor's values, not resource settings.
             // Among them, flags & kWinContainer reads 256 and both handle half sizes are 4.
             PictureView fresh;
             std::string out = std::string(fresh.context.class_name) + "|" +
                               fresh.context.instance_name + "| " +
                               Str(fresh.flags & kWinContainer) + " " + Str(fresh.items.count) +
                               " " + Str(fresh.handle_colour) + " " + Str(fresh.out_colour) + " " +
                               Str(fresh.ctrl_dx) + " " + Str(fresh.ctrl_dy) + " " +
                               Str(fresh.levels.mode) + " " + Str(fresh.levels.used) + " " +
                               Str(fresh.levels.boundaries) + " " + Str(fresh.levels.effective) +
                               " " + Str(fresh.fixed_region) + " " + Str(fresh.grid) +
                               Str(fresh.grid_saved) + Str(fresh.rect_mode) + Str(fresh.em_flag) +
                               Str(fresh.fixed) + Str(fresh.fixed_saved) + Str(fresh.levels.mask) +
                               Str(fresh.mod_count) + " " + Str(int(fresh.back_name.size()));
             // Each nonzero byte adds an x. The expected string ends right after the back_name
             // size, so every byte must be zero.
             for (std::uint8_t b : fresh.file_block)
                 out += b ? "x" : "";
             return out;
         },
         "Mostrel|| 256 0 0 4 4 4 2 65535 65535 65535 0,0,0,0 00000000 0"},
        {"the settings of the resources",
         [&] {
             // Unlike the fresh view above, these are read after Open from the fixture's
             // resources, for example coefficients 100, background 15 and out colour 4.
             return Str(v->coef_x) + " " + Str(v->coef_y) + " " + Str(v->grid_colour) + " " +
                    Str(v->disting) + " " + Str(v->grid_dx) + " " + Str(v->background) + " " +
                    Str(v->handle_colour) + " " + Str(v->out_colour) + " " + Str(v->ctrl_dx);
         },
         "100 100 7 300 1000 15 0 4 300"},
        {"half units go upwards at any coefficient",
         [&] {
             // At coefficient 30 the expected pixels fit floor((x + 15) / 30): 45 gives 2, 44
             // gives 1, -15 gives 0 and -16 gives -1. A half therefore moves towards plus infinity
             // on both sides of 0.
             home(30);
             std::string out;
             for (int x : {45, 44, -15, -16})
                 out += Str(v->PicToScreen(Point{std::int16_t(x), 0}).x - v->screen_origin.x) + " ";
             // At 100 the same rule gives 50 to 1, -50 to 0 and -51 to -1.
             home(100);
             for (int x : {50, -50, -51})
                 out += Str(v->PicToScreen(Point{std::int16_t(x), 0}).x - v->screen_origin.x) + " ";
             return out;
         },
         "2 1 0 -1 1 0 -1 "},
        {"the visible top-left is the base of the mapping",
         [&] {
             // MoveOrigin takes the new top-left in picture units. Afterwards that point maps
             // exactly onto screen_origin.
             home(100);
             v->MoveOrigin(1000, 2000);
             return Str(Point{v->pic_visible.x1, v->pic_visible.y1}) + " " +
                    Str(v->PicToScreen(Point{1000, 2000}) == v->screen_origin);
         },
         "1000,2000 1"},
        {"a screen point is scaled and moved by the origin",
         [&] {
             // The origin is set without calling MapUpdate again, yet the expected 800,100
             // includes it: 500 + 3*100 and -300 + 4*100. The round trip must give back the same
             // screen point.
             home(100);
             v->origin = {500, -300};
             const Point s{std::int16_t(v->screen_origin.x + 3),
                           std::int16_t(v->screen_origin.y + 4)};
             const Point p = v->ScreenToPic(s);
             return Str(p) + " " + Str(v->PicToScreen(p) == s);
         },
         "800,100 1"},
        {"a screen rectangle covers its pixels whole; a picture one maps its corners",
         [&] {
             // Ten pixels at 100 units each cover 0..999 whole. The picture corner 999 maps to
             // pixel 10, since 9.99 rounds to 10.
             home(100);
             const Point o = v->screen_origin;
             const Rect s =
                 v->ScreenToPic(Rect{o.x, o.y, std::int16_t(o.x + 9), std::int16_t(o.y + 9)});
             const Rect p = v->PicToScreen(Rect{0, 0, 999, 999});
             return Str(s) + " " + Str(p.x2 - o.x) + "," + Str(p.y2 - o.y);
         },
         "0,0,999,999 10,10"},
        {"the visible area is the window's in picture units",
         [&] {
             // WinClip fills pic_visible. 306 pixels at 100 units end at 30599, and 208 pixels end
             // at 20799.
             home(100);
             Rect area = WinArea(v);
             WinClip(v, area);
             return Str(v->pic_visible) + " " + Str(v->visible == v->pic_visible) + " " +
                    Str(area.x2 - area.x1 + 1) + "," + Str(area.y2 - area.y1 + 1);
         },
         "0,0,30599,20799 1 306,208"},
        {"a window wider than 16 bits of picture units does not wrap round",
         [&] {
             // 306 * 200 = 61200 is past the 16-bit limit 32767, so x2 stops at 32767 instead of
             // wrapping below x1.
             home(200);
             return Str(v->pic_visible.x2 >= v->pic_visible.x1) + " " + Str(v->pic_visible.x2);
         },
         "1 32767"},
        {"moving the origin returns the pixels moved and snaps to a pixel",
         [&] {
             // 1049 is 10.49 pixels, so the origin snaps to 1000. The returned -10,0 is the pixel
             // shift of the contents, opposite to the origin's move.
             home(100);
             const Rect before = v->visible;
             const Point d = v->MoveOrigin(1049, 0);
             return Str(d) + " " + Str(v->origin) + " " + Str(v->visible.x1 - before.x1) + " " +
                    Str(v->pic_visible == v->visible);
         },
         "-10,0 1000,0 1000 1"},
        {"pixel scrolling keeps the pattern phase, wrapping at 8",
         [&] {
             // (6 + 3) & 7 = 1, and (0 - 3) & 7 = 5.
             v->phase_x = 6;
             v->ScrollPixelsX(3);
             const int a = v->phase_x;
             v->phase_x = 0;
             v->ScrollPixelsX(-3);
             return Str(a) + " " + Str(v->phase_x);
         },
         "1 5"},
        {"while repaints are held the phase moves but the screen stays",
         [&] {
             // A 10-pixel run in colour 4 marks row 0. If the screen had scrolled by 10, that run
             // would have moved to row 10.
             home(100);
             v->port.FillRect({v->screen_origin.x, v->screen_origin.y,
                               std::int16_t(v->screen_origin.x + 9), v->screen_origin.y},
                              4);
             // RepaintHold is a counter reached by reference. The decrement restores it so later
             // drawing and the window destroy are not left held.
             ++RepaintHold();
             v->ScrollPixelsY(10);
             --RepaintHold();
             // The phase becomes 10 & 7 = 2, while the screen keeps 4 at row 0 and 15 at row 10.
             return Str(v->phase_y) + " " + Str(at(v, 0, 0)) + " " + Str(at(v, 0, 10));
         },
         "2 4 15"},
        {"a scroll to the visible start leaves the bar alone",
         [&] {
             // The position 7 is set by hand. Because the scroll target equals the current start,
             // the bar must not be rewritten.
             v->coef_x = v->coef_y = 10;
             v->Update();
             v->vscroll->position = 7;
             v->ScrollTo(v->visible.x1, v->visible.y1);
             return Str(int(v->vscroll->position));
         },
         "7"},
        {"grid rows start at a multiple of the step, also above 0",
         [&] {
             // At coefficient 10 a step of 100 is 10 pixels. The huge grid_dx puts every column
             // far outside the 306-pixel width, and x = 5 and x = 200 together confirm a full row.
             // With the top at -150, rows fall at -100, 0, 100 and 200, which are pixels 5, 15, 25
             // and 35.
             home(10);
             v->grid_dy = 100;
             v->grid_dx = 30000;
             v->MoveOrigin(0, -150);
             v->port.FillClip(v->background);
             v->DrawGrid();
             std::string out;
             for (int y = 0; y < 36; ++y)
                 if (at(v, 5, y) == v->grid_colour && at(v, 200, y) == v->grid_colour)
                     out += Str(y) + " ";
             return out;
         },
         "5 15 25 35 "},
        {"grid rows below a positive top start at the next step",
         [&] {
             // With the top at 150, the first row is at 200, pixel 5, and not at the truncated 100
             // that lies above the view.
             home(10);
             v->grid_dy = 100;
             v->grid_dx = 30000;
             v->MoveOrigin(0, 150);
             v->port.FillClip(v->background);
             v->DrawGrid();
             std::string out;
             for (int y = 0; y < 26; ++y)
                 if (at(v, 5, y) == v->grid_colour)
                     out += Str(y) + " ";
             return out;
         },
         "5 15 25 "},
        {"grid columns across the clip's height",
         [&] {
             // The same layout turned on its side. Columns at -100, 0 and 100 land on pixels 5, 15
             // and 25, and reading at rows 3 and 200 shows they run the clip's full height.
             home(10);
             v->grid_dx = 100;
             v->grid_dy = 30000;
             v->MoveOrigin(-150, 0);
             v->port.FillClip(v->background);
             v->DrawGrid();
             std::string out;
             for (int x = 0; x < 26; ++x)
                 if (at(v, x, 3) == v->grid_colour && at(v, x, 200) == v->grid_colour)
                     out += Str(x) + " ";
             return out;
         },
         "5 15 25 "},
        {"a handle shows CAnorm, one being placed CAout, on the background",
         [&] {
             // (5000, 5000) is pixel (50, 50). The handle covers 3 pixels each side, so (50, 47)
             // is on its top edge and (47, 47) is a corner that stays background. The second call
             // with 0 comes before the call with 1, and (53, 50) on the right edge then shows
             // out_colour 4.
             home(100);
             ControlPoint c;
             c.x = 5000;
             c.y = 5000;
             v->HandleDraw(c, 0);
             const int norm = at(v, 50, 47), corner = at(v, 47, 47);
             v->HandleDraw(c, 0);
             v->HandleDraw(c, 1);
             return Str(norm) + " " + Str(corner) + " " + Str(at(v, 53, 50));
         },
         "0 15 4"},
        {"no handles while repaints are held",
         [&] {
             home(100);
             // The point is never appended, so the case deletes it itself once ItemHandles has
             // run.
             Prim* p = Make(kPoint, {{5000, 5000}});
             ++RepaintHold();
             v->ItemHandles(*p);
             --RepaintHold();
             delete p;
             // (50, 47) would be the handle's top edge. It stays background 15 because nothing was
             // drawn while held.
             return Str(at(v, 50, 47));
         },
         "15"},
        {"the plotter's lines go between mapped points",
         [&] {
             // (1000, 500) maps to pixel (10, 5). The line ends there, so (11, 5) keeps background
             // 15. The pen position must survive a round trip through ScreenToPic and PicToScreen.
             home(100);
             v->port.SetLineStyle(0);
             v->plotter.SetColour(4);
             v->plotter.Begin();
             v->plotter.MoveTo({0, 0});
             v->plotter.LineTo({1000, 500});
             v->plotter.End();
             return Str(at(v, 0, 0)) + " " + Str(at(v, 10, 5)) + " " + Str(at(v, 11, 5)) + " " +
                    Str(v->PicToScreen(v->ScreenToPic(v->port.current)) == v->port.current);
         },
         "4 4 15 1"},
        {"text sizes in picture units, and no font stays no font",
         [&] {
             // The expected sizes fit a text box of 16 x 14 pixels given as n * coef - 1: 16*100 -
             // 1 = 1599 and 14*50 - 1 = 699. Font 99 gives -1,-1.
             v->coef_x = 100;
             v->coef_y = 50;
             return Str(v->plotter.TextSize("AB", 1, 0)) + " " +
                    Str(v->plotter.TextSize("AB", 99, 0));
         },
         "1599,699 -1,-1"},
        {"a conic's centre, ends and coefficients are mapped",
         [&] {
             // In picture units, 50x² + 50y² = 50000000 has radius 1000, which is 10 pixels at
             // coefficient 100. The four points 10 pixels from (30, 30) take colour 4, while the
             // centre and (42, 30) stay 15.
             home(100);
             v->port.SetLineStyle(0);
             v->plotter.SetColour(4);
             v->plotter.Conic({3000, 3000}, 50, 0, 50, 50000000, {3000, 3000}, {3000, 3000});
             return Str(at(v, 40, 30)) + Str(at(v, 30, 20)) + Str(at(v, 20, 30)) +
                    Str(at(v, 30, 40)) + " " + Str(at(v, 30, 30)) + " " + Str(at(v, 42, 30));
         },
         "4444 15 15"},
        {"a picture pattern in a polygon: pen colour and the exclusive-or colour",
         [&] {
             // Pattern pixels take the pen colour 6 where the row's bit is set. The rest show 15
             // here.
             home(100);
             v->plotter.SetColour(6);
             v->plotter.SetFill(kPicturePatternBase + 1); // rows FF 00
             v->plotter.Begin();
             square(v->plotter, 0, 0, 3000, 3000);
             v->plotter.PolyEnd();
             v->plotter.End();
             std::string out;
             // Subtracting screen_origin.y % 8 lands on a screen row that is a multiple of 8,
             // which is where pattern rows count from. Adding 8 keeps the reads inside the view,
             // so rows 0..3 alternate.
             for (int y = 8; y < 12; ++y)
                 out += Str(pixel(v->screen_origin.x + 10,
                                  y + v->screen_origin.y - v->screen_origin.y % 8)) +
                        " ";
             return out;
         },
         "6 15 6 15 "},
        {"vertical stripes of a picture pattern follow its bits",
         [&] {
             home(100);
             v->plotter.SetColour(6);
             v->plotter.SetFill(kPicturePatternBase + 2); // AA
             v->plotter.Begin();
             square(v->plotter, 0, 0, 3000, 3000);
             v->plotter.PolyEnd();
             v->plotter.End();
             std::string out;
             // The same alignment horizontally. x 16..19 read bits 7..4 of AA, which alternate.
             for (int x = 16; x < 20; ++x)
                 out += Str(pixel(x + v->screen_origin.x - v->screen_origin.x % 8,
                                  v->screen_origin.y + 10)) +
                        " ";
             return out;
         },
         "6 15 6 15 "},
        {"a region's picture pattern: pen colour's low bits and the background",
         [&] {
             home(100);
             // 0x16 & 0x0F = 6, which is the colour expected where bits are set.
             v->plotter.SetColour(0x16);
             v->plotter.SetFill(kPicturePatternBase + 1);
             v->plotter.Begin();
             v->plotter.RegionBegin(0);
             v->plotter.MoveTo({0, 0});
             v->plotter.LineTo({0, 5000});
             v->plotter.RegionBegin(1);
             v->plotter.MoveTo({3000, 0});
             v->plotter.LineTo({3000, 5000});
             // The pixels are read at x = 10, inside the band between the two edges at 0 and 3000.
             v->plotter.RegionEnd(1000, 4000);
             v->plotter.End();
             std::string out;
             for (int y = 24; y < 28; ++y)
                 out += Str(pixel(v->screen_origin.x + 10,
                                  y + v->screen_origin.y - v->screen_origin.y % 8)) +
                        " ";
             return out;
         },
         "6 15 6 15 "},
        {"an ordinary fill number fills solid",
         [&] {
             // A fill number below kPicturePatternBase paints solid in that number, 5, not in the
             // pen colour 6.
             home(100);
             v->plotter.SetColour(6);
             v->plotter.SetFill(5);
             v->plotter.Begin();
             square(v->plotter, 0, 0, 3000, 3000);
             v->plotter.PolyEnd();
             v->plotter.End();
             return Str(at(v, 10, 10)) + Str(at(v, 11, 11)) + Str(at(v, 12, 10));
         },
         "555"},
        {"a pattern number past the twelve loads none: the pen colour fills",
         [&] {
             // Index 12 is past the table of twelve patterns, numbered 0..11, so the pen colour 6
             // fills solid.
             home(100);
             v->plotter.SetColour(6);
             v->plotter.SetFill(kPicturePatternBase + 12);
             v->plotter.Begin();
             square(v->plotter, 0, 0, 3000, 3000);
             v->plotter.PolyEnd();
             v->plotter.End();
             return Str(at(v, 10, 10)) + Str(at(v, 11, 11));
         },
         "66"},
        {"layout takes the whole rectangle, hands back none and resets the origin",
         [&] {
             // Layout keeps all of r, leaves r empty for later siblings and moves the origin back
             // to 0,0.
             v->origin = {700, 900};
             Rect r = v->rect;
             const Rect given = r;
             v->Layout(&r);
             return Str(v->rect == given) + " " + Str(r.empty()) + " " + Str(v->origin);
         },
         "1 1 0,0"},
        {"the extent is the items' box, on every level, with the margins twice",
         [&] {
             // The line is on level 0x0004 and the mask shows only 0x0001, yet it still counts.
             // Its box 0,0..1000,500 grows by 500 into fixed_region and by 1000 into extent.
             Prim* line = Make(kLine, {{0, 0}, {1000, 500}});
             line->levels = 0x0004;
             AppendObject(v->items, line);
             v->levels.mask = 0x0001;
             v->ExtentUpdate();
             return Str(v->fixed_region) + " " + Str(v->extent);
         },
         "-500,-500,1500,1000 -1000,-1000,2000,1500"},
        {"paint: items in list order, the last on top, then the handles",
         [&] {
             // Both fillers cover (20, 20). The later one, colour 5, must win.
             home(100);
             for (int colour : {2, 5}) {
                 Prim* fill = Make(kFiller, {{0, 0}, {4000, 0}, {4000, 3000}, {0, 3000}});
                 fill->filling = std::uint8_t(colour);
                 fill->colour = std::uint8_t(colour);
                 AppendObject(v->items, fill);
             }
             v->items.tail->selected = 1;
             // The selected tail gets its handle at (4000, 3000), pixel (40, 30), drawn after the
             // items. That is why (40, 33) shows handle colour 0 over the fill.
             v->Paint(Rect{}, 0, nullptr);
             // The handle of (4000, 3000) is (37..43, 27..33); its corners cancel.
             return Str(at(v, 20, 20)) + " " + Str(at(v, 40, 33)) + " " + Str(at(v, 37, 33));
         },
         "5 0 15"},
        {"paint with exclusive-or left on: the background whole, an item outside the mask left "
         "out, rectangles in the low bits",
         [&] {
             // 0x1C arrives as 12, its low four bits. The level-2 line at row 20 is left out by
             // the mask. The background at row 5 stays 15, painted whole despite xor_mode.
             home(100);
             Prim* line = Make(kLine, {{1000, 1000}, {5000, 1000}});
             line->colour = 0x1C;
             line->levels = 0x0001;
             AppendObject(v->items, line);
             Prim* other = Make(kLine, {{1000, 2000}, {5000, 2000}});
             other->colour = 4;
             other->levels = 0x0002;
             AppendObject(v->items, other);
             v->levels.mask = 0x0001;
             v->rect_mode = 1;
             v->port.xor_mode = 1;
             v->Paint(Rect{}, 0, nullptr);
             return Str(at(v, 30, 10)) + " " + Str(at(v, 30, 20)) + " " + Str(at(v, 30, 5));
         },
         "12 15 15"},
        {"an event already taken is left alone",
         [&] {
             // Key 336 moves the origin down by 500 in the arrow-key case below. Here consumed is
             // already 1, so nothing may move.
             v->coef_x = v->coef_y = 10;
             v->Update();
             const Point before = v->origin;
             Event e;
             e.type = kEvKey;
             e.key = 336;
             e.consumed = 1;
             v->HandleEvent(e);
             return Str(v->origin == before);
         },
         "1"},
        {"a press ends dragging and is taken",
         [&] {
             // The press must clear bit 0x200 of flags and mark itself consumed.
             v->flags |= 0x200;
             Event e;
             e.type = kEvMouseDown;
             e.button = 1;
             v->HandleEvent(e);
             return Str(e.consumed) + " " + Str(v->flags & 0x200);
         },
         "1 0"},
        {"Space with no button down stays a key",
         [&] {
             // Without a pressed button in the host state, Space is neither turned into a double
             // click nor consumed.
             Event e;
             e.type = kEvKey;
             e.key = ' ';
             v->HandleEvent(e);
             return Str(e.type) + " " + Str(e.consumed);
         },
         Str(kEvKey) + " 0"},
        {"a double click of button 1 on an item already selected changes nothing",
         [&] {
             // With mask 0, the selected line stays selected and no refresh is requested, yet the
             // click is still consumed.
             Prim* line = Make(kLine, {{0, 0}, {1000, 500}});
             line->selected = 1;
             AppendObject(v->items, line);
             v->levels.mask = 0;
             Loop().refresh = 0;
             Event e;
             e.type = kEvDoubleClick;
             e.button = 1;
             const Point s = v->PicToScreen(Point{500, 250});
             e.x = s.x;
             e.y = s.y;
             v->HandleEvent(e);
             return Str(e.consumed) + " " + Str(line->selected) + " " + Str(Loop().refresh);
         },
         "1 1 0"},
        {"a press on a handle of a fixed picture drags nothing",
         [&] {
             // With fixed set, the press on the handle at (0, 0) is not consumed and the line's
             // head stays at 0,0.
             Prim* line = Make(kLine, {{0, 0}, {1000, 500}});
             line->selected = 1;
             AppendObject(v->items, line);
             v->fixed = 1;
             Event e;
             e.type = kEvMouseDown;
             e.button = 1;
             const Point s = v->PicToScreen(Point{0, 0});
             e.x = s.x;
             e.y = s.y;
             v->HandleEvent(e);
             return Str(e.consumed) + " " + Str(line->head->x) + "," + Str(line->head->y);
         },
         "0 0,0"},
        {"Activate sets the active flag, Deactivate clears it",
         [&] {
             v->Activate();
             const int on = v->flags & kWinActive;
             v->Deactivate();
             return Str(on) + " " + Str(v->flags & kWinActive);
         },
         "1 0"},
        {"a screen point: each axis by its own coefficient, then the origin",
         [&] {
             // Each axis uses its own coefficient: 300 + 3*100 = 600 and -200 + 5*50 = 50. Two
             // pixels left gives 300 - 200 = 100.
             home(100);
             v->coef_y = 50;
             v->origin = {300, -200};
             const Point o = v->screen_origin;
             return Str(v->ScreenToPic(Point{std::int16_t(o.x + 3), std::int16_t(o.y + 5)})) + " " +
                    Str(v->ScreenToPic(Point{std::int16_t(o.x - 2), o.y}));
         },
         "600,50 100,-200"},
        {"an odd coefficient's half is truncated before a half goes upwards",
         [&] {
             // With coef/2 truncated first, the expected pixels fit floor((x + coef/2) / coef). At
             // 3: 1 gives 2/3 = 0, 2 gives 1, -1 gives 0 and -2 gives -1. At 50: 25 gives 1, -25
             // gives 0 and -26 gives -1.
             std::string out;
             for (const auto& [coef, xs] : {std::pair{3, std::vector{1, 2, -1, -2}},
                                            std::pair{50, std::vector{25, -25, -26}}}) {
                 home(coef);
                 for (int x : xs)
                     out += Str(v->PicToScreen(Point{std::int16_t(x), 0}).x - v->screen_origin.x) +
                            " ";
             }
             return out;
         },
         "0 1 0 -1 1 0 -1 "},
        {"a screen rectangle covers whole pixels of each axis's coefficient",
         [&] {
             // Ten pixels cover 0..999 at 100 units and 0..499 at 50.
             home(100);
             v->coef_y = 50;
             const Point o = v->screen_origin;
             return Str(
                 v->ScreenToPic(Rect{o.x, o.y, std::int16_t(o.x + 9), std::int16_t(o.y + 9)}));
         },
         "0,0,999,499"},
        {"a background adds its pixel size times the coefficients from the origin",
         [&] {
             // The raster-size hook is global. It is restored before returning so later cases get
             // the real size.
             const auto saved = ViewRasterSize;
             ViewRasterSize = [](const PictureView&) { return Point{64, 40}; };
             v->coef_x = 100;
             v->coef_y = 50;
             // 64 * 100 = 6400 and 40 * 50 = 2000, plus the 500 margin, give -500..6900 by
             // -500..2500.
             v->ExtentUpdate();
             const std::string alone = Str(v->fixed_region);
             ViewRasterSize = [](const PictureView&) { return Point{10, 10}; };
             v->coef_y = 100;
             AppendObject(v->items, Make(kLine, {{-500, -500}, {-100, -100}}));
             // A 10 x 10 raster covers 0..1000. With the line at -500..-100, the box is
             // -500..1000, and the margin gives -1000..1500.
             v->ExtentUpdate();
             ViewRasterSize = saved;
             return alone + " " + Str(v->fixed_region);
         },
         "-500,-500,6900,2500 -1000,-1000,1500,1500"},
        {"a picture smaller than the view is centred, the bars showing all of it",
         [&] {
             // An empty extent is -1000..1000, so the range is 2001 and the sizes are 306*100 and
             // 208*100. Centring on 0 puts the origin at half the visible size before 0, and the
             // bars sit at 0.
             std::uint32_t r = 0, p = 0, s = 0, r2 = 0, p2 = 0, s2 = 0;
             ScrollGetH(v->hscroll, &r, &p, &s);
             ScrollGetV(v->vscroll, &r2, &p2, &s2);
             return Str(v->origin) + " " + Str(int(r)) + "," + Str(int(p)) + "," + Str(int(s)) +
                    " " + Str(int(r2)) + "," + Str(int(p2)) + "," + Str(int(s2));
         },
         "-15300,-10400 2001,0,30600 2001,0,20800"},
        {"a picture larger than the view is centred, the bars in the middle",
         [&] {
             // Centring on the extent: (-1000 + 21000)/2 - 3060/2 = 8470, and 5000 - 2080/2 =
             // 3960. Each bar position is origin - extent start, for example 8470 + 1000 = 9470.
             large();
             std::uint32_t r = 0, p = 0, s = 0, r2 = 0, p2 = 0, s2 = 0;
             ScrollGetH(v->hscroll, &r, &p, &s);
             ScrollGetV(v->vscroll, &r2, &p2, &s2);
             return Str(v->origin) + " " + Str(int(r)) + "," + Str(int(p)) + "," + Str(int(s)) +
                    " " + Str(int(r2)) + "," + Str(int(p2)) + "," + Str(int(s2));
         },
         "8470,3960 22001,9470,3060 12001,4960,2080"},
        {"a scroll is clamped to the extent and the bar takes the clamped start",
         [&] {
             // The highest start is extent end - size + 1: 11000 - 2080 + 1 = 8921. The bar takes
             // 8921 + 1000 = 9921, while the origin snaps to a whole pixel of 10 units, 8920.
             // Horizontally, -5000 clamps to the extent start -1000, bar 0. 30000 becomes 21000 -
             // 3060 + 1 = 17941, origin 17940 and bar 18941.
             large();
             std::string out;
             std::uint32_t r = 0, p = 0, s = 0;
             v->ScrollTo(v->visible.x1, 30000);
             ScrollGetV(v->vscroll, &r, &p, &s);
             out += Str(v->origin.y) + " " + Str(int(p)) + " ";
             v->ScrollTo(-5000, v->visible.y1);
             ScrollGetH(v->hscroll, &r, &p, &s);
             out += Str(v->origin.x) + " " + Str(int(p)) + " ";
             v->ScrollTo(30000, v->visible.y1);
             ScrollGetH(v->hscroll, &r, &p, &s);
             return out + Str(v->origin.x) + " " + Str(int(p));
         },
         "8920 9921 -1000 0 17940 18941"},
        {"an axis whose extent is all visible does not scroll while the other does",
         [&] {
             // At 50 units a pixel the extent's 3001-unit width fits in 15300, so x stays centred
             // at 500 - 7650 = -7150. Vertically the centred 4800 moves by 1000 to 5800, bar 5800
             // + 1000 = 6800.
             AppendObject(v->items, Make(kLine, {{0, 0}, {1000, 20000}}));
             v->coef_x = v->coef_y = 50;
             v->Update();
             std::uint32_t r = 0, p = 0, s = 0, r2 = 0, p2 = 0, s2 = 0;
             v->ScrollTo(v->visible.x1 + 500, v->visible.y1 + 1000);
             ScrollGetV(v->vscroll, &r, &p, &s);
             ScrollGetH(v->hscroll, &r2, &p2, &s2);
             return Str(v->origin) + " " + Str(int(p)) + " " + Str(int(p2));
         },
         "-7150,5800 6800 0"},
        {"moving the origin between pixels rounds a half upwards",
         [&] {
             // 2.5 pixels rounds to 3 and -1.5 to -1, so the origin lands at 300,-100 and the
             // contents move -3,1.
             home(100);
             const Point d = v->MoveOrigin(250, -150);
             return Str(d) + " " + Str(v->origin);
         },
         "-3,1 300,-100"},
        {"a bar moved scrolls from the extent's edge by its position",
         [&] {
             // Both the move and the end event are consumed. The origin becomes extent start +
             // position: -1000 + 300 = -700 and -1000 + 500 = -500.
             large();
             Event e;
             e.type = kEvScroll;
             v->vscroll->position = 500;
             v->HandleEvent(e);
             Event f;
             f.type = kEvScrollEnd;
             v->hscroll->position = 300;
             v->HandleEvent(f);
             return Str(e.consumed) + Str(f.consumed) + " " + Str(v->origin);
         },
         "11 -700,-500"},
        {"the arrow keys scroll by the margins the way they point; other keys pass",
         [&] {
             // From 8470,3960: 328 moves y up by 500, 331 moves x left, 336 moves y down and 333
             // moves x right. 'a' changes nothing and is not consumed.
             large();
             std::string out;
             for (int key : {328, 331, 336, 333, int('a')}) {
                 Event e;
                 e.type = kEvKey;
                 e.key = std::uint16_t(key);
                 v->HandleEvent(e);
                 out += Str(v->origin) + ":" + Str(e.consumed) + " ";
             }
             return out;
         },
         "8470,3460:1 7970,3460:1 7970,3960:1 8470,3960:1 8470,3960:0 "},
        {"button 1 held on a view that cannot scroll is left to others",
         [&] {
             // The empty picture fits inside the view, so the held button is not consumed and bit
             // 0x200 stays clear.
             Event e;
             e.type = kEvMouseHeld;
             e.button = 1;
             v->HandleEvent(e);
             return Str(e.consumed) + " " + Str(v->flags & 0x200);
         },
         "0 0"},
        {"a release or a state given back ends dragging and is taken",
         [&] {
             // Each round sets the bit again, so each event type is checked for clearing it on its
             // own.
             std::string out;
             for (std::uint16_t type : {kEvMouseUp, kEvStateBack}) {
                 v->flags |= 0x200;
                 Event e;
                 e.type = type;
                 v->HandleEvent(e);
                 out += Str(e.consumed) + " " + Str(v->flags & 0x200) + " ";
             }
             return out;
         },
         "1 0 1 0 "},
        {"by rectangles, a distance equal to Disting picks and one beyond does not",
         [&] {
             // The line's box ends at x = 1000. 1400 is 400 units away and is not picked. 1300 is
             // 300, equal to disting 300, and picks the line.
             Prim* line = Make(kLine, {{0, 0}, {1000, 500}});
             AppendObject(v->items, line);
             v->rect_mode = 1;
             std::string out;
             for (Point at : {Point{1400, 200}, Point{1300, 200}}) {
                 Event e;
                 e.type = kEvDoubleClick;
                 e.button = 1;
                 const Point s = v->PicToScreen(at);
                 e.x = s.x;
                 e.y = s.y;
                 v->HandleEvent(e);
                 out += Str(line->selected);
             }
             return out;
         },
         "01"},
        {"another button held shows the selection until released, then the screen is as before",
         [&] {
             // The release is queued before the held event is handled, so the view sees the button
             // go up and returns. The pixel 3 left of the handle must match its value from before.
             Prim* line = Make(kLine, {{0, 0}, {1000, 500}});
             line->selected = 1;
             AppendObject(v->items, line);
             WinInvalidate(v, nullptr);
             Redraw();
             const Point h = v->PicToScreen(Point{0, 0});
             const int before = pixel(h.x - 3, h.y);
             Mouse(kEvMouseUp, h, 2);
             Event e;
             e.type = kEvMouseHeld;
             e.button = 2;
             v->HandleEvent(e);
             return Str(e.consumed) + " " + Str(pixel(h.x - 3, h.y) == before);
         },
         "1 1"},
        {"items that draw nothing take the room of an empty picture",
         [&] {
             // A block draws nothing, so the bounds are those of an empty picture: ±500, ±1000 and
             // a range of 2001.
             AppendObject(v->items, PrimCreate(kBlock));
             v->Update();
             std::uint32_t r = 0, p = 0, s = 0;
             ScrollGetH(v->hscroll, &r, &p, &s);
             return Str(v->fixed_region) + " " + Str(v->extent) + " " + Str(int(r));
         },
         "-500,-500,500,500 -1000,-1000,1000,1000 2001"},
        {"a handle is hit within its half width and half height",
         [&] {
             // The hits show inclusive bounds: 10 and 2 away hit on both sides, while 3 in y or 11
             // in x misses.
             v->ctrl_dx = 10;
             v->ctrl_dy = 2;
             ControlPoint c;
             c.x = 100;
             c.y = 100;
             return Str(v->HandleHit(c, 110, 102)) + Str(v->HandleHit(c, 90, 98)) +
                    Str(v->HandleHit(c, 110, 103)) + Str(v->HandleHit(c, 111, 100));
         },
         "1100"},
    };
    for (const auto& c : cases) {
        // The view sits inside a frame. Destroying v->parent below takes the view down with it.
        v = Open(kPlace);
        Redraw();
        EXPECT_EQ(c.run(), c.expected) << c.what;
        WindowDestroy(v->parent);
    }
}

// The twelve picture patterns as the screen shows them, with and without a
// phase: a pixel takes the pen colour where the pattern's bit (bit 7 the
// leftmost) is set, moved right by the x phase and down by the y phase.
TEST_F(ViewCasesTest, PicturePatternsFillByTheirRowsAndPhase) {
    // The rows expected on screen for patterns 0..11. Bit 7 of each byte is the leftmost pixel.
    constexpr std::uint8_t kRows[12][8] = {
        {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
        {0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00},
        {0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA},
        {0x11, 0x22, 0x44, 0x88, 0x11, 0x22, 0x44, 0x88},
        {0x88, 0x44, 0x22, 0x11, 0x88, 0x44, 0x22, 0x11},
        {0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00},
        {0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0},
        {0xF0, 0xF0, 0xF0, 0xF0, 0x0F, 0x0F, 0x0F, 0x0F},
        {0xC1, 0xE0, 0x70, 0x38, 0x1C, 0x0E, 0x07, 0x83},
        {0x83, 0x07, 0x0E, 0x1C, 0x38, 0x70, 0xE0, 0xC1},
        {0xC1, 0x63, 0x36, 0x1C, 0x38, 0x6C, 0xC6, 0x83},
        {0xE1, 0x78, 0x1C, 0x0C, 0x18, 0x38, 0x1E, 0x87},
    };
    PictureView* v = Open(kPlace);
    Redraw();
    v->coef_x = v->coef_y = 100;
    v->origin = {0, 0};
    v->MapUpdate();
    // Pattern pixels are taken from screen pixels a multiple of 8 from the first.
    const int x0 = (v->screen_origin.x + 15) / 8 * 8, y0 = (v->screen_origin.y + 15) / 8 * 8;
    struct Phase {
        std::uint8_t x, y;
    };
    // The zero phase checks the pattern itself. The second phase checks that both shifts apply and
    // wrap at 8.
    for (Phase ph : {Phase{0, 0}, Phase{5, 2}}) {
        for (int k = 0; k < 12; ++k) {
            SCOPED_TRACE(::testing::Message()
                         << "pattern " << k << " phase " << int(ph.x) << "," << int(ph.y));
            // Repainting the background before each pattern keeps earlier fills from showing
            // through.
            v->port.FillClip(v->background);
            v->phase_x = ph.x;
            v->phase_y = ph.y;
            v->plotter.SetColour(6);
            v->plotter.SetFill(kPicturePatternBase + k);
            v->plotter.Begin();
            v->plotter.PolyBegin();
            v->plotter.MoveTo({0, 0});
            v->plotter.LineTo({6000, 0});
            v->plotter.LineTo({6000, 6000});
            v->plotter.LineTo({0, 6000});
            v->plotter.LineTo({0, 0});
            v->plotter.PolyEnd();
            v->plotter.End();
            std::string got, want;
            for (int i = 0; i < 8; ++i) {
                // Shifting down by the y phase means screen row i shows pattern row (i - y) & 7.
                // For phase 2, row 0 shows pattern row 6.
                const std::uint8_t row = kRows[k][(i - ph.y) & 7];
                for (int j = 0; j < 8; ++j) {
                    const int c = ::mostrel::testing::PlanePixel(*machine, x0 + j, y0 + i);
                    // Any colour other than the pen or the background shows as ?, so a wrong
                    // colour cannot pass as either.
                    got += c == 6 ? 'P' : c == v->background ? '.' : '?';
                    // For x phase 5, column 0 reads bit 7 - ((0 - 5) & 7) = 7 - 3 = 4.
                    want += (row >> (7 - ((j - ph.x) & 7))) & 1 ? 'P' : '.';
                }
                got += ' ';
                want += ' ';
            }
            EXPECT_EQ(got, want);
        }
    }
}

// Button 1 held on a view larger than its picture scrolls it while the
// pointer is past an edge, towards that edge, until the button is let go.
TEST_F(ViewCasesTest, HeldButtonScrollsTowardsTheEdgeThePointerIsPast) {
    struct Row {
        const char* what;
        int dx, dy; // where the pointer goes: -1 before the window, 1 past it
        int sx, sy; // the sign of the move of the visible start
    } rows[] = {
        {"above", 0, -1, 0, -1},
        {"below", 0, 1, 0, 1},
        {"left", -1, 0, -1, 0},
        {"right", 1, 0, 1, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        PictureView* v = Open(kPlace);
        // At coefficient 10 the picture is far larger than the view both ways, so every direction
        // has room to scroll from the centred start.
        AppendObject(v->items, Make(kLine, {{0, 0}, {20000, 10000}}));
        v->coef_x = v->coef_y = 10;
        v->Update();
        Redraw();
        Rect area = WinArea(v);
        WinClip(v, area);
        // The press goes to the centre of the view's area, inside the window.
        const int mx = (area.x1 + area.x2) / 2, my = (area.y1 + area.y2) / 2;
        display.push({.type = host::EventType::MouseDown,
                      .x = mx,
                      .y = my,
                      .button = host::kButtonLeft,
                      .buttons = host::kButtonLeft});
        // Takes five events from the queue after the press is pushed and before the pointer is
        // moved.
        for (int i = 0; i < 5; ++i) {
            Event e;
            EventGet(e);
        }
        // Five pixels before or past the area on the chosen axis. The other axis stays at the
        // centre.
        const int px = r.dx < 0 ? area.x1 - 5 : r.dx > 0 ? area.x2 + 5 : mx;
        const int py = r.dy < 0 ? area.y1 - 5 : r.dy > 0 ? area.y2 + 5 : my;
        display.push(
            {.type = host::EventType::MouseMove, .x = px, .y = py, .buttons = host::kButtonLeft});
        display.wait(300);
        // The release is queued after the move, so the held-button handling below has a point at
        // which it stops.
        display.push(
            {.type = host::EventType::MouseUp, .x = px, .y = py, .button = host::kButtonLeft});
        const Point before{v->visible.x1, v->visible.y1};
        Event held;
        held.type = kEvMouseHeld;
        held.button = 1;
        held.x = std::int16_t(mx);
        held.y = std::int16_t(my);
        // The held event carries the centre point. The scroll follows the pointer moved past the
        // edge and stops at the release.
        v->HandleEvent(held);
        auto sign = [](int n) { return n < 0 ? -1 : n > 0 ? 1 : 0; };
        EXPECT_EQ(held.consumed, 1);
        EXPECT_EQ(v->flags & 0x200, 0);
        // Only the direction is checked, because the number of steps taken depends on the time
        // spent past the edge.
        EXPECT_EQ(sign(v->visible.x1 - before.x), r.sx);
        EXPECT_EQ(sign(v->visible.y1 - before.y), r.sy);
        WindowDestroy(v->parent);
    }
}

// Space stands for a double click of the button held down: left first, then
// right, then middle.
TEST_F(ViewCasesTest, SpaceWithAButtonDownIsADoubleClickOfThatButton) {
    PictureView* v = Open(kPlace);
    Prim* line = Make(kLine, {{0, 0}, {1000, 500}});
    AppendObject(v->items, line);
    Redraw();
    const Point at = v->PicToScreen(Point{500, 250});
    // A right or middle press is pushed, then Space is handled. The event must turn into a double
    // click of that button at the press point, which clears the line's selection.
    for (std::uint8_t held : {host::kButtonRight, host::kButtonMiddle}) {
        line->selected = 1;
        display.push({.type = host::EventType::MouseDown,
                      .x = at.x,
                      .y = at.y,
                      .button = held,
                      .buttons = held});
        Event e;
        e.type = kEvKey;
        e.key = ' ';
        v->HandleEvent(e);
        EXPECT_EQ(e.type, kEvDoubleClick);
        EXPECT_EQ(e.button, held);
        EXPECT_EQ((Point{e.x, e.y}), at);
        EXPECT_EQ(line->selected, 0);
        // The release ends each round, so the next press starts with no button down.
        display.push({.type = host::EventType::MouseUp, .x = at.x, .y = at.y, .button = held});
    }
}

} // namespace
} // namespace mostrel::editor::testing

namespace mostrel::editor::testing {
namespace {

// The view's settings from resources that leave some out or give 0: CoefX
// CoefY GridDX GridDY CtrlDX CtrlDY MinLoc Disting Anorm.
class ViewSettingsTest : public mostrel::testing::WidgetTest {
protected:
    // Every window is destroyed, newest first, before PictureSlotsDone and the base teardown.
    void TearDown() override {
        while (Display()->last)
            WindowDestroy(Display()->last);
        PictureSlotsDone();
        WidgetTest::TearDown();
    }
    std::string Settings(const std::string& resources) {
        // The shared view resources without the view's own settings; the
        // first entry that matches is taken.
        std::string base;
        // Drops the shared lines that begin with "*.Mostrel ". The view's settings then come only
        // from the test's own resources, put in front.
        for (std::string rest = kViewResources; !rest.empty();) {
            const std::size_t end = rest.find('\n');
            const std::string line = rest.substr(0, end);
            rest = end == std::string::npos ? "" : rest.substr(end + 1);
            // rfind with start 0 only matches at the beginning, so this asks whether the line
            // starts with the prefix.
            if (line.rfind("*.Mostrel ", 0) != 0)
                base += line + "\n";
        }
        Start(resources + base);
        PictureSlotsInit("/tmp/");
        WinOpen(new BackGrnd, Display());
        auto* v = new PictureView();
        // A failed open returns "no frame", which never equals any expected string.
        if (PictureFrameOpen(Display(), v, "") == nullptr)
            return "no frame";
        // The order is CoefX, CoefY, GridDX, GridDY, CtrlDX, CtrlDY, MinLoc, Disting and the
        // background set by Anorm.
        return Str(v->coef_x) + " " + Str(v->coef_y) + " " + Str(v->grid_dx) + " " +
               Str(v->grid_dy) + " " + Str(v->ctrl_dx) + " " + Str(v->ctrl_dy) + " " +
               Str(v->min_loc) + " " + Str(v->disting) + " " + Str(v->background);
    }
};

TEST_F(ViewSettingsTest, ZerosAndMissingValuesTakeTheirDefaults) {
    // 0 and missing both give 100 for coefficients, grid steps and MinLoc, and 4 for handle sizes.
    // A missing Disting stays 0, and Anorm c 7 sets the background to 7.
    EXPECT_EQ(Settings("*.Mostrel CoefX i 0\n*.Mostrel GridDX i 0\n*.Mostrel CtrlDX i 0\n"
                       "*.Mostrel CtrlDY i 0\n*.Mostrel MinLoc i 0\n*.Mostrel Anorm c 7\n"),
              "100 100 100 100 4 4 100 0 7");
}

TEST_F(ViewSettingsTest, ANegativePickRadiusIs100AndAMissingHandleSize4) {
    // MinLoc -5 becomes 100, CtrlDY 7 and Disting 50 are kept, and CtrlDX falls back to 4. With no
    // Anorm, the background is 112.
    EXPECT_EQ(Settings("*.Mostrel MinLoc i -5\n*.Mostrel CtrlDY i 7\n*.Mostrel Disting i 50\n"),
              "100 100 100 100 4 7 100 50 112");
}

// A negative coefficient would mirror the mapping that picking relies on, and
// a negative grid step would never reach the bottom of the view.
TEST_F(ViewSettingsTest, NegativeCoefficientsAndGridStepsAre100) {
    // Every negative value becomes 100, whatever its size.
    EXPECT_EQ(Settings("*.Mostrel CoefX i -100\n*.Mostrel CoefY i -1\n*.Mostrel GridDX i -5\n"
                       "*.Mostrel GridDY i -100\n"),
              "100 100 100 100 4 4 100 0 112");
}

TEST_F(ViewSettingsTest, ValuesGivenAreKept) {
    // Positive values are kept as given. Disting and the background keep their defaults of 0 and
    // 112.
    EXPECT_EQ(Settings("*.Mostrel CoefX i 50\n*.Mostrel CoefY i 20\n*.Mostrel GridDX i 300\n"
                       "*.Mostrel GridDY i 200\n*.Mostrel CtrlDX i 40\n*.Mostrel CtrlDY i 30\n"
                       "*.Mostrel MinLoc i 60\n"),
              "50 20 300 200 40 30 60 0 112");
}

} // namespace
} // namespace mostrel::editor::testing
