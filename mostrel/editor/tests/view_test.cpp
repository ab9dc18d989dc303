// Picture views on the emulated screen: mapping, extent, centring, scrolling,
// patterns, handles, slots and golden pictures of each view mode.
#include <cmath>
#include <string>

#include "editor/journal.h"
#include "editor/main_loop.h"
#include "editor/picture_file.h"
#include "editor_fixture.h"
#include "machine_fixture.h"
#include "mostrel/heap.h"
#include "view_fixture.h"

namespace mostrel::editor::testing {
namespace {

using pc::testing::expect_golden;

const Rect kPlace{40, 30, 359, 259};

// A small layered picture: a filled square on level 1, a line on 2, a circle on 1-2.
PrimList Fixture() {
    PrimList list;
    auto* square = Make(kFiller, {{0, 0}, {4000, 0}, {4000, 3000}, {0, 3000}});
    square->filling = 3;
    square->colour = 1;
    square->levels = 0x0001;
    AppendObject(list, square);
    auto* line = Make(kLine, {{-2000, -1000}, {6000, 5000}});
    line->colour = 4;
    line->levels = 0x0002;
    AppendObject(list, line);
    auto* point = Make(kPoint, {{2000, 1500}});
    point->colour = 2;
    point->levels = 0x0003;
    point->selected = 1;
    AppendObject(list, point);
    return list;
}

std::vector<std::uint32_t> Pixels(const host::FrameBuffer& f, const Rect& r) {
    std::vector<std::uint32_t> out;
    for (int y = r.y1; y <= r.y2; ++y)
        for (int x = r.x1; x <= r.x2; ++x)
            out.push_back(f.pixel(x, y));
    return out;
}

TEST_F(ViewTest, MapsHalfUnitsUpwardsBothWays) {
    PictureView* v = Open(kPlace);
    v->origin = {0, 0};
    const Point o = v->screen_origin;
    struct Case {
        Point pic, pixel;
    };
    for (const Case& c : {Case{{250, -150}, {3, -1}}, Case{{-151, 149}, {-2, 1}},
                          Case{{49, 50}, {0, 1}}, Case{{-50, -51}, {0, -1}}}) {
        const Point s = v->PicToScreen(c.pic);
        EXPECT_EQ(s.x - o.x, c.pixel.x) << c.pic.x;
        EXPECT_EQ(s.y - o.y, c.pixel.y) << c.pic.y;
    }
    // A pixel maps back to the picture point at its top-left.
    EXPECT_EQ(v->ScreenToPic(Point{std::int16_t(o.x + 3), std::int16_t(o.y - 1)}),
              (Point{300, -100}));
}

TEST_F(ViewTest, EmptyPictureIsItsMarginsAndCentresOnThem) {
    PictureView* v = Open(kPlace);
    EXPECT_EQ(v->fixed_region, (Rect{-500, -500, 500, 500}));
    EXPECT_EQ(v->extent, (Rect{-1000, -1000, 1000, 1000}));
    // The view is larger than the extent: centred around it, and scrolling
    // changes nothing on either axis.
    const Point before = v->origin;
    const int vw = v->visible.x2 - v->visible.x1 + 1;
    EXPECT_NEAR(before.x, -1000 + (2001 - vw) / 2, 100);
    v->ScrollTo(v->visible.x1 + 700, v->visible.y1 - 700);
    EXPECT_EQ(v->origin, before);
}

TEST_F(ViewTest, ScrollingMatchesAFreshPaintAndKeepsPatternsOnThePicture) {
    // Slanted lines cut at the window's edge may start a pixel apart, so the
    // picture is the patterned square with the grid.
    PrimList square = Fixture();
    while (square.tail != square.head) {
        Prim* p = square.tail;
        UnlinkObject(square, p);
        delete p;
    }
    PictureView* v = Open(kPlace, square);
    v->grid = 1;
    // Zoomed in, so that the picture is larger than the view both ways.
    v->coef_x = v->coef_y = 10;
    v->Update();
    Redraw();
    const Rect area = [&] {
        Rect r = WinArea(v);
        WinClip(v, r);
        return r;
    }();
    struct Step {
        int dx, dy;
    };
    for (Step s : {Step{30, 0}, Step{0, -50}, Step{-70, 20}}) {
        const Point before = v->origin;
        v->ScrollTo(v->visible.x1 + s.dx, v->visible.y1 + s.dy);
        EXPECT_EQ(v->origin.x - before.x, s.dx);
        EXPECT_EQ(v->origin.y - before.y, s.dy);
        const auto scrolled = Pixels(machine->snapshot(), area);
        WinInvalidate(v, nullptr);
        Redraw();
        EXPECT_EQ(scrolled, Pixels(machine->snapshot(), area)) << s.dx << "," << s.dy;
    }
    EXPECT_NE(v->phase_x, 0);
}

// Zoomed in, the picture is larger than the view: a wanted start is kept
// within the extent and the bar follows; the arrow keys move by XSpace or
// YSpace (500 here) the way they point; a bar moved gives the start from the
// extent's edge.
TEST_F(ViewTest, ScrollRows) {
    PictureView* v = Open(kPlace, Fixture());
    v->coef_x = v->coef_y = 10;
    v->Update();
    const Rect e = v->extent;
    const int vw = v->visible.x2 - v->visible.x1 + 1, vh = v->visible.y2 - v->visible.y1 + 1;
    ASSERT_LT(vw, e.x2 - e.x1 + 1);
    ASSERT_LT(vh, e.y2 - e.y1 + 1);
    enum Op { kTo, kKey, kVBar, kHBar };
    constexpr int kUp = 328, kDown = 336, kLeft = 331, kRight = 333;
    struct Row {
        const char* what;
        Op op;
        int a, b;            // a point, a key, or a bar position
        int want_x, want_y;  // the visible start wanted, on the pixel grid
        bool from_x, from_y; // the wanted values are offsets from the start before
    } rows[] = {
        {"past the bottom", kTo, 0, 30000, 0, e.y2 - vh + 1, true, false},
        {"above the top", kTo, 0, -30000, 0, e.y1, true, false},
        {"past the right", kTo, 30000, 0, e.x2 - vw + 1, 0, false, true},
        {"left of the left", kTo, -30000, 0, e.x1, 0, false, true},
        {"Down", kKey, kDown, 0, 0, 500, true, true},
        {"Up", kKey, kUp, 0, 0, -500, true, true},
        {"Right", kKey, kRight, 0, 500, 0, true, true},
        {"Left", kKey, kLeft, 0, -500, 0, true, true},
        {"vertical bar at 300", kVBar, 300, 0, 0, e.y1 + 300, true, false},
        {"horizontal bar at 50", kHBar, 50, 0, e.x1 + 50, 0, false, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // From the middle, so that each step has room.
        v->ScrollTo((e.x1 + e.x2 - vw) / 2, (e.y1 + e.y2 - vh) / 2);
        const Point before{v->visible.x1, v->visible.y1};
        Event ev;
        switch (r.op) {
        case kTo:
            v->ScrollTo(r.from_x ? before.x : r.a, r.from_y ? before.y : r.b);
            break;
        case kKey:
            ev.type = kEvKey;
            ev.key = std::uint16_t(r.a);
            v->HandleEvent(ev);
            EXPECT_TRUE(ev.consumed);
            break;
        case kVBar:
            v->vscroll->position = std::uint32_t(r.a);
            ev.type = kEvScroll;
            v->HandleEvent(ev);
            break;
        case kHBar:
            v->hscroll->position = std::uint32_t(r.a);
            ev.type = kEvScrollEnd;
            v->HandleEvent(ev);
            break;
        }
        const int want_x = (r.from_x ? before.x : 0) + r.want_x;
        const int want_y = (r.from_y ? before.y : 0) + r.want_y;
        EXPECT_NEAR(v->visible.x1, want_x, 5);
        EXPECT_NEAR(v->visible.y1, want_y, 5);
        std::uint32_t range = 0, position = 0, page = 0;
        ScrollGetV(v->vscroll, &range, &position, &page);
        EXPECT_EQ(range, std::uint32_t(e.y2 - e.y1 + 1));
        EXPECT_NEAR(double(position), double(v->visible.y1 - e.y1), 5);
        ScrollGetH(v->hscroll, &range, &position, &page);
        EXPECT_NEAR(double(position), double(v->visible.x1 - e.x1), 5);
    }
}

TEST_F(ViewTest, HandleDrawnTwiceRestoresTheScreen) {
    PictureView* v = Open(kPlace, Fixture());
    Redraw();
    const auto before = Pixels(machine->snapshot(), kPlace);
    ControlPoint c;
    c.x = 1000;
    c.y = 700;
    v->MapUpdate();
    v->HandleDraw(c, 0);
    EXPECT_NE(Pixels(machine->snapshot(), kPlace), before);
    v->HandleDraw(c, 0);
    EXPECT_EQ(Pixels(machine->snapshot(), kPlace), before);
    EXPECT_TRUE(v->HandleHit(c, 1300, 400));
    EXPECT_FALSE(v->HandleHit(c, 1301, 700));
}

TEST_F(ViewTest, GoldenPictureInEachViewMode) {
    PictureView* v = Open(kPlace, Fixture());
    Redraw();
    expect_golden(machine->snapshot(), "view_plain");
    v->grid = 1;
    WinInvalidate(v, nullptr);
    Redraw();
    expect_golden(machine->snapshot(), "view_grid");
    v->grid = 0;
    v->rect_mode = 1;
    WinInvalidate(v, nullptr);
    Redraw();
    expect_golden(machine->snapshot(), "view_rects");
    v->rect_mode = 0;
    v->levels.mask = 0x0002; // the line and the point only
    WinInvalidate(v, nullptr);
    Redraw();
    expect_golden(machine->snapshot(), "view_mask");
}

// The example picture as the program carries it, with the angle marks of the
// program's resources.
class ExampleViewTest : public ViewTest {
protected:
    void SetUp() override {
        Start(std::string(kViewResources) + R"(
Prims            AnNAr    mi  1 2 3 1
Prims            AnSAr    mi  0 1 3 6
Prims            AnRMAr   mi  1 1 5 1 5 3 1
Prims            AnRDAr   mi  5 5 20 5 20 10 4
)");
        PictureSlotsInit("/tmp/");
        WinOpen(new BackGrnd, Display());
        AngleMarkKindsLoad();
    }
};

TEST_F(ExampleViewTest, TheExamplesArcAndAngleMarkShowBetweenTheirEnds) {
    FileInStream in(MOSTREL_EXAMPLE, 4096);
    editor::Picture example;
    ASSERT_EQ(PictureRead(example, in), 0);
    PictureView* v = Open(kPlace, example.items);
    example.items = PrimList{};
    // Ten units a pixel: the whole picture fits the view.
    v->coef_x = v->coef_y = 10;
    v->Update();
    WinInvalidate(v, nullptr);
    Redraw();
    const host::FrameBuffer shot = machine->snapshot();
    std::string error;
    machine->write_snapshot(::testing::TempDir() + "/example_view.png", &error);
    auto near = [&](Point pic, std::uint32_t colour) {
        const Point p = v->PicToScreen(pic);
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (shot.pixel(p.x + dx, p.y + dy) == colour)
                    return true;
        return false;
    };
    constexpr std::uint32_t kBrown = 0xAA5500, kBlue = 0x0000AA;
    constexpr double kPi = 3.14159265358979323846;
    auto at = [](Point c, int r, double degrees) {
        return Point{std::int16_t(std::lround(c.x + r * std::cos(degrees * kPi / 180))),
                     std::int16_t(std::lround(c.y - r * std::sin(degrees * kPi / 180)))};
    };
    // The arc through (1500, 600), (1700, 400) and (1900, 600): the upper half
    // of the circle of radius 200 about (1700, 600), none of the lower half.
    for (int a = 20; a <= 160; a += 20)
        EXPECT_TRUE(near(at({1700, 600}, 200, a), kBrown)) << a;
    for (int a = 200; a <= 340; a += 20)
        EXPECT_FALSE(near(at({1700, 600}, 200, a), kBrown)) << a;
    // The angle mark at (600, 1800) between its legs to (900, 1800) and
    // (750, 1550): an arc of radius (300 + 291) / 5 from 0 to 59 degrees.
    for (int a = 10; a <= 50; a += 10)
        EXPECT_TRUE(near(at({600, 1800}, 118, a), kBlue)) << a;
    for (int a = 90; a <= 330; a += 40)
        EXPECT_FALSE(near(at({600, 1800}, 118, a), kBlue)) << a;
}

// Circles whose curve value passes 32 bits (radius above 6553), one of them
// filled, drawn whole at a scale where they fit the view.
TEST_F(ExampleViewTest, LargeCirclesShowWholeWhenZoomedOut) {
    PrimList items;
    auto* outer = Make(kCircle, {{0, 0}, {30000, 0}});
    outer->colour = 4;
    AppendObject(items, outer);
    auto* block = static_cast<BlockPrim*>(PrimCreate(kBlock));
    AppendObject(block->members, Make(kCircle, {{0, 0}, {9269, 0}}));
    Prim* inside = Make(kXFiller, {{0, 0}});
    inside->filling = 1;
    inside->colour = 1;
    AppendObject(block->members, inside);
    block->Refresh(nullptr, nullptr);
    AppendObject(items, block);
    PictureView* v = Open(kPlace, items);
    v->Update();
    v->coef_x = v->coef_y = 320;
    v->origin = {-32000, -32000};
    v->MapUpdate();
    WinInvalidate(v, nullptr);
    Redraw();
    const host::FrameBuffer shot = machine->snapshot();
    std::string error;
    machine->write_snapshot(::testing::TempDir() + "/large_circles.png", &error);
    constexpr std::uint32_t kRed = 0xAA0000, kBlue = 0x0000AA;
    constexpr double kPi = 3.14159265358979323846;
    auto near = [&](double r, double degrees, std::uint32_t colour) {
        const Point p =
            v->PicToScreen(Point{std::int16_t(std::lround(r * std::cos(degrees * kPi / 180))),
                                 std::int16_t(std::lround(-r * std::sin(degrees * kPi / 180)))});
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (shot.pixel(p.x + dx, p.y + dy) == colour)
                    return true;
        return false;
    };
    for (int a = 0; a < 360; a += 30) {
        EXPECT_TRUE(near(30000, a, kRed)) << a;
        EXPECT_FALSE(near(25000, a, kRed)) << a;
        EXPECT_TRUE(near(8000, a, kBlue)) << a;
        EXPECT_FALSE(near(11000, a, kBlue)) << a;
    }
}

// A repaint of part of the view cuts through the curved walls of an exact
// filling: the filling is drawn within the repainted part only, as a whole
// repaint would draw it there.
TEST_F(ViewTest, APartialRepaintFillsOnlyItsPartOfACurvedFilling) {
    PrimList items;
    auto* block = static_cast<BlockPrim*>(PrimCreate(kBlock));
    AppendObject(block->members, Make(kCircle, {{0, 0}, {6000, 0}}));
    Prim* inside = Make(kXFiller, {{0, 0}});
    inside->filling = 1;
    inside->colour = 4;
    AppendObject(block->members, inside);
    block->Refresh(nullptr, nullptr);
    AppendObject(items, block);
    PictureView* v = Open(kPlace, items);
    Redraw();
    const Rect view_area = [&] {
        Rect r = WinArea(v);
        WinClip(v, r);
        return r;
    }();
    const host::FrameBuffer whole = machine->snapshot();
    // Wipe the view, then repaint a band through the middle of the circle,
    // narrower than the circle, so that both walls lie outside it.
    const Point c = v->PicToScreen(Point{0, 0});
    ScreenPort wipe;
    PortClip(wipe, view_area);
    wipe.FillClip(3);
    Rect band{std::int16_t(c.x - 20), std::int16_t(c.y - 30), std::int16_t(c.x + 20),
              std::int16_t(c.y + 30)};
    // The request is in the coordinates of the view's frame.
    Point o{0, 0};
    WinPointToScreen(v, o);
    o.x = std::int16_t(o.x - v->rect.x1);
    o.y = std::int16_t(o.y - v->rect.y1);
    Rect local{std::int16_t(band.x1 - o.x), std::int16_t(band.y1 - o.y),
               std::int16_t(band.x2 - o.x), std::int16_t(band.y2 - o.y)};
    WinInvalidate(v, &local);
    for (int i = 0; i < 5; ++i) {
        Event e;
        LoopTurn(*Display(), e);
    }
    const host::FrameBuffer part = machine->snapshot();
    const std::uint32_t wiped = part.pixel(view_area.x1 + 1, view_area.y1 + 1);
    int outside = 0, inside_differs = 0;
    for (int y = view_area.y1; y <= view_area.y2; ++y)
        for (int x = view_area.x1; x <= view_area.x2; ++x) {
            const bool in_band = x >= band.x1 && x <= band.x2 && y >= band.y1 && y <= band.y2;
            if (in_band)
                inside_differs += part.pixel(x, y) != whole.pixel(x, y);
            else
                outside += part.pixel(x, y) != wiped;
        }
    EXPECT_EQ(outside, 0);
    EXPECT_EQ(inside_differs, 0);
}

TEST_F(ViewTest, DoubleClickSelectsTheNearestItemOfTheMask) {
    PictureView* v = Open(kPlace, Fixture());
    Redraw();
    Prim* line = v->items.head->next;
    v->levels.mask = 0x0002;
    Loop().refresh = 0;
    Event e;
    e.type = kEvDoubleClick;
    e.button = 1;
    const Point at = v->PicToScreen(Point{2000, 2000}); // on the line x - 2y = -2000... near it
    e.x = at.x;
    e.y = at.y;
    v->HandleEvent(e);
    EXPECT_TRUE(e.consumed);
    EXPECT_EQ(line->selected, 1);
    EXPECT_EQ(v->items.head->selected, 0); // the square is not in the mask
    EXPECT_EQ(Loop().refresh, 1);
}

// With bounding rectangles on, a double click takes the item whose rectangle's
// outline is nearest, from inside or outside, within Disting (300 here); ties
// keep the first; only items of the mask whose state differs count.
TEST_F(ViewTest, DoubleClickByRectanglesRows) {
    struct Row {
        const char* what;
        Point at;
        int button;
        int selected_before; // bit i: item i
        std::uint16_t mask;
        int selected_after;
    } rows[] = {
        {"outside, 100 from the right side", {1100, 250}, 1, 0, 0, 0b001},
        {"700 below: none", {500, 1200}, 1, 0, 0, 0b000},
        {"at the centre: 250 from the outline", {500, 250}, 1, 0, 0, 0b001},
        {"inside, 20 from the top", {500, 20}, 1, 0, 0, 0b001},
        {"200 from both: the first", {1200, 250}, 1, 0, 0, 0b001},
        {"the nearer outside the mask", {1100, 250}, 1, 0, 0x0001, 0b000},
        {"button 2 deselects", {1100, 250}, 2, 0b011, 0, 0b010},
        {"a selected item is no candidate: the next nearest", {1100, 250}, 1, 0b001, 0, 0b011},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        PrimList items;
        // Rectangles (0,0)-(1000,500), (1400,0)-(2400,500) and one far off.
        for (Point from : {Point{0, 0}, Point{1400, 0}, Point{0, 5000}}) {
            Prim* line =
                Make(kLine, {from, {std::int16_t(from.x + 1000), std::int16_t(from.y + 500)}});
            line->levels = from.y == 5000 ? 0x0001 : 0x0002;
            AppendObject(items, line);
        }
        PictureView* v = Open(kPlace, items);
        v->rect_mode = 1;
        v->levels.mask = r.mask;
        int i = 0;
        for (Prim* p = v->items.head; p; p = p->next, ++i)
            p->selected = (r.selected_before >> i) & 1;
        Event e;
        e.type = kEvDoubleClick;
        e.button = std::uint8_t(r.button);
        const Point s = v->PicToScreen(r.at);
        e.x = s.x;
        e.y = s.y;
        v->HandleEvent(e);
        EXPECT_TRUE(e.consumed);
        int after = 0;
        i = 0;
        for (Prim* p = v->items.head; p; p = p->next, ++i)
            after |= (p->selected ? 1 : 0) << i;
        EXPECT_EQ(after, r.selected_after);
        WindowDestroy(v->parent);
    }
}

TEST_F(ViewTest, SlotsFollowFramesAndFreeOnClose) {
    Open({10, 10, 200, 150});
    Control* first = Display()->last->AsControl();
    Open({60, 40, 300, 200});
    Control* second = Display()->last->AsControl();
    EXPECT_EQ(Pics().open, 2);
    EXPECT_EQ(Pics().index, 1);
    // Deactivating a frame that is not the current picture's changes nothing.
    Event note;
    note.type = kEvCommand;
    note.code = kNoteUnfocus;
    FrameNotify(note, *first);
    EXPECT_EQ(Pics().index, 1);
    // Closing the current one: the topmost remaining frame becomes current,
    // unless it is iconified.
    WindowDestroy(second);
    EXPECT_EQ(Pics().open, 1);
    EXPECT_EQ((*Pics().slots)[1].view, nullptr);
    EXPECT_EQ(SlotFree(), &(*Pics().slots)[1]);
    SelectFirstPicture(Display());
    EXPECT_EQ(Pics().index, 0);
    first->control_flags |= kCtlIconified;
    SelectFirstPicture(Display());
    EXPECT_EQ(Pics().index, -1);
    EXPECT_EQ(Pics().view, nullptr);
}

// The slots through the frames' hooks: which picture is current after each
// step, what a closing frame leaves, and when it stays open.
TEST_F(ViewTest, SlotsThroughTheFrameHooks) {
    PictureSlotsInit("C:\\TMP\\");
    EXPECT_EQ(Pics().work_file, "C:\\TMP\\FIL000.MZL");
    EXPECT_EQ(Pics().index, -1);
    EXPECT_EQ(Pics().open, 0);
    for (int k = 0; k < kSlotCount; ++k) {
        const PictureSlot& s = (*Pics().slots)[std::size_t(k)];
        EXPECT_EQ(s.index, k);
        EXPECT_EQ(s.name, "Mostr" + std::to_string(k));
        EXPECT_EQ(s.view, nullptr) << k;
        EXPECT_EQ(s.path, "") << k;
        EXPECT_EQ(s.from_library, 0) << k;
        EXPECT_EQ(s.undo_count + s.redo_count, 0) << k;
        EXPECT_EQ(s.undo_newest, nullptr) << k;
        EXPECT_EQ(s.undo_oldest, nullptr) << k;
        EXPECT_EQ(s.redo_oldest, nullptr) << k;
        EXPECT_EQ(s.redo_newest, nullptr) << k;
    }
    PictureSlotsInit("");
    EXPECT_EQ(Pics().work_file, "FIL000.MZL");

    JournalReclaimInstall();
    static int answer = 1;
    SlotAskSave = [](PictureSlot&) { return answer; };
    Open({10, 10, 200, 150});
    Control* first = Display()->last->AsControl();
    Open({60, 40, 300, 200});
    Control* second = Display()->last->AsControl();
    auto note = [](Control* frame, int code) {
        Event e;
        e.type = kEvCommand;
        e.code = std::uint16_t(code);
        frame->HandleEvent(e);
        return e.consumed;
    };
    struct Row {
        const char* what;
        Control** frame;
        int code;
        int want_index, want_open;
    } rows[] = {
        {"activating the first frame makes it current", &first, kNoteActivate, 0, 2},
        {"deactivating the other frame changes nothing", &second, kNoteUnfocus, 0, 2},
        {"deactivating the current picture's frame leaves none", &first, kNoteUnfocus, -1, 2},
        {"activating the second", &second, kNoteActivate, 1, 2},
        {"activating the current frame again", &second, kNoteActivate, 1, 2},
    };
    for (const Row& r : rows) {
        Loop().refresh = 0;
        Event e;
        e.type = kEvCommand;
        e.code = std::uint16_t(r.code);
        FrameNotify(e, **r.frame);
        EXPECT_EQ(Pics().index, r.want_index) << r.what;
        EXPECT_EQ(Loop().refresh, r.code == kNoteActivate || r.want_index < 0 ? 1 : 0) << r.what;
        EXPECT_EQ(Pics().open, r.want_open) << r.what;
    }
    // The close box of a frame that is not the current one asks about that
    // frame's own picture.
    static PictureSlot* asked = nullptr;
    SlotAskSave = [](PictureSlot& s) {
        asked = &s;
        return answer;
    };
    PictureSelect(first);
    answer = 0;
    EXPECT_EQ(note(second, kCmdDestroy), 1);
    EXPECT_EQ(asked, static_cast<PictureSlot*>(second->user[0]));
    EXPECT_EQ(Pics().index, 0);
    PictureSelect(second);
    // A changed picture whose save question is cancelled stays open.
    JournalPush(*Pics().current, ItemsUndoOfFront(0));
    answer = 0;
    EXPECT_EQ(note(second, kCmdDestroy), 1);
    EXPECT_EQ(Pics().open, 2);
    // Closed by its button: the slot is free, its journal empty, and no
    // picture is current until the closer chooses one.
    answer = 1;
    PictureSlot& slot = *Pics().current;
    note(second, kCmdDestroy);
    EXPECT_EQ(Pics().open, 1);
    EXPECT_EQ(slot.view, nullptr);
    EXPECT_EQ(slot.undo_count, 0);
    EXPECT_EQ(slot.redo_count, 0);
    EXPECT_EQ(slot.undo_newest, nullptr);
    EXPECT_EQ(slot.undo_oldest, nullptr);
    EXPECT_EQ(slot.redo_oldest, nullptr);
    EXPECT_EQ(slot.redo_newest, nullptr);
    EXPECT_EQ(Pics().view, nullptr);
    EXPECT_EQ(Pics().index, -1);
    // A frame that is not the current one, its journal empty: the states are
    // still recomputed with one picture fewer.
    Loop().refresh = 0;
    note(first, kCmdDestroy);
    EXPECT_EQ(Pics().open, 0);
    EXPECT_EQ(Loop().refresh, 1);
    // The first free slot is taken again.
    Open({10, 10, 200, 150});
    EXPECT_STREQ(Display()->last->context.instance_name, "Mostr0");
    SlotAskSave = nullptr;
    SlotJournalClear = nullptr;
    JournalReclaimRemove();
}

// Which frame the next current picture comes from, and the hook events that
// must leave the current picture and the slots as they are.
TEST_F(ViewTest, NextCurrentPictureAndHookEventsThatChangeNothing) {
    PictureSlotsInit("/tmp/");
    // No picture frame at all: none current.
    PictureSlot* none = &(*Pics().slots)[0];
    Pics().current = none;
    SelectFirstPicture(Display());
    EXPECT_EQ(Pics().current, nullptr);
    EXPECT_EQ(Pics().index, -1);

    Open({10, 10, 200, 150});
    Control* low = Display()->last->AsControl();
    Open({60, 40, 300, 200});
    Control* high = Display()->last->AsControl();
    // A window of another class above every frame, named as a slot's frame.
    Control* other = WinCreateFramed("Mostr5", 0, 0, kFrameBorder);
    other->context.class_name = "Panel";
    WinOpen(other, Display());
    ASSERT_EQ(Display()->last, other);

    JournalReclaimInstall();
    static int answer = 0;
    SlotAskSave = [](PictureSlot&) { return answer; };
    const struct {
        const char* what;
        std::uint16_t high_control, high_window; // flags set on the upper frame
        int want_index;
    } rows[] = {
        {"a panel on top is passed over", 0, 0, 1},
        {"a maximised upper frame is taken", kCtlMaximised, 0, 1},
        {"an iconified upper frame is passed over", kCtlIconified, 0, 0},
        {"a hidden upper frame is passed over", 0, kWinHidden, 0},
    };
    for (const auto& r : rows) {
        high->control_flags =
            std::uint16_t(high->control_flags & ~(kCtlIconified | kCtlMaximised)) | r.high_control;
        high->flags = std::uint16_t(high->flags & ~kWinHidden) | r.high_window;
        PictureSelect(nullptr);
        SelectFirstPicture(Display());
        EXPECT_EQ(Pics().index, r.want_index) << r.what;
    }
    high->control_flags &= std::uint16_t(~kCtlIconified);
    high->flags &= std::uint16_t(~kWinHidden);

    // Events the frame hooks let pass untouched.
    PictureSelect(high);
    JournalPush(*Pics().current, ItemsUndoOfFront(0));
    PictureSlot& slot = *Pics().current;
    PictureView* view = slot.view;
    const struct {
        const char* what;
        std::uint8_t type;
        std::uint16_t code;
        bool current_before;
    } quiet[] = {
        {"a deactivation with no current picture", kEvCommand, kNoteUnfocus, false},
        {"a command code the frame does not handle", kEvCommand, kNoteLoaded, true},
        {"a key event carrying the destroy code", kEvKey, kNoteDestroy, true},
        {"the close button, the save question cancelled", kEvCommand, kCmdDestroy, true},
    };
    for (const auto& q : quiet) {
        PictureSelect(q.current_before ? high : nullptr);
        Event e;
        e.type = q.type;
        e.code = q.code;
        // The close button goes through the frame; the rest straight to its hook.
        if (q.code == kCmdDestroy)
            high->HandleEvent(e);
        else
            FrameNotify(e, *high);
        EXPECT_EQ(Pics().current, q.current_before ? &slot : nullptr) << q.what;
        EXPECT_EQ(slot.view, view) << q.what;
        EXPECT_EQ(slot.undo_count, 1) << q.what;
        EXPECT_EQ(Pics().open, 2) << q.what;
        EXPECT_EQ(Display()->last->previous, high) << q.what;
    }
    WindowDestroy(other);
    WindowDestroy(high);
    WindowDestroy(low);
    EXPECT_EQ(Pics().open, 0);
    SlotAskSave = nullptr;
    SlotJournalClear = nullptr;
    JournalReclaimRemove();
    // Released at shut-down: nothing left for the allocator's reclaim to scan.
    PictureSlotsDone();
    EXPECT_EQ(Pics().slots, nullptr);
    EXPECT_EQ(Pics().work_file, "");
    EXPECT_EQ(SlotFree(), nullptr);
    // A second release (a start-up that ended before the slots) frees nothing twice.
    PictureSlotsDone();
    EXPECT_EQ(Pics().slots, nullptr);
    // Memory running out then finds no slots to take records from.
    JournalReclaimInstall();
    EXPECT_EQ(HeapReclaim(), 0);
    JournalReclaimRemove();
}

} // namespace
} // namespace mostrel::editor::testing
