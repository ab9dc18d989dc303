// Entering items with the mouse and the arrow keys, dragging control points
// and reshaping polylines, driven by scripted input through the editor's
// event loop; every change is undone and redone and the saved bytes checked.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "editor/commands.h"
#include "editor/create.h"
#include "editor/file_selector.h"
#include "editor/items.h"
#include "editor/journal.h"
#include "editor/main_loop.h"
#include "editor/outside_programs.h"
#include "editor/picture_file.h"
#include "editor/word_exchange.h"
#include "editor_fixture.h"
#include "mostrel/mouse.h"
#include "mostrel/pc_machine.h"
#include "test_files.h"
#include "view_fixture.h"

namespace mostrel::editor::testing {
namespace {

namespace scan = host::scan;

// The view's rectangle on the screen in pixels, as x1, y1, x2, y2. Every place in kClicks and the
// other clicks and drags meant for the view lie inside it. (600, 400) lies outside it and is where
// the pointer stands shown, and kPlace.x1 - 20 is a place left of the view for the scrolling test.
const Rect kPlace{40, 30, 359, 259};

// Resources appended after kViewResources in SetUp, one per line: a pattern, a name, a type letter
// and a value. The _N names under MostrCon are the strings kKinds carries, where they only label
// traces. The GoToChi lines describe the question with two answers that the word processor test
// answers with Enter or Esc.
constexpr const char* kEntryResources = R"(
*.NEW            FPrompt  s   "%s %d/%d"
*.GLUE           FPrompt  s   "%s"
*.NEW            Mouse    i   0
*.EditStr        Region   r   100 100 439 147
*.EdWin          DX       i   40
*.EdWin          DY       i   1
*.MostrCon       _NPoint  i   0x119
*.MostrCon       _NLine   i   0x126
*.MostrCon       _NPLine  i   0x118
*.MostrCon       _NCirc   i   0x12E
*.MostrCon       _NCirc3  i   0x125
*.MostrCon       _NArc    i   0x11E
*.MostrCon       _NBezie  i   0x130
*.MostrCon       _NString i   0x11F
*.MostrCon       _NText   i   0x114
*.MostrCon       _NCPLine i   0x122
*.MostrCon       _NFiller i   0x121
*.MostrCon       _NXFil   i   0x123
*.MostrCon       _NAngle  i   0x124
*.MostrCon       _NQuadr  i   0x110
*.MostrCon       _NRect   i   0x113
*.MostrCon       _NLast   i   0x131
*.MostrCon       _ChOwn   i   0x112
*.GoToChi            Region   r   160 150 479 211
*.GoToChi            Title    s   "Word processor?"
*.GoToChi.QuickMenu  DX       i   38
*.GoToChi.QuickMenu  DY       i   1
*.GoToChi.QuickMenu  Number   i   2
*.GoToChi.QuickMenu  Contain  ms  "<Yes> <No>"
)";

// Once the script has run out, an open entry or drag is cancelled rather than
// waiting for ever.
int EscapeWhenScriptEnds(int, IdleTask&) {
    // Returns 0 and queues nothing while the machine is unbound or its scripted input is still
    // open, so the Esc can only come after the test's own events and never cuts into them.
    if (!PcBound() || !Pc().input_closed())
        return 0;
    Event esc;
    esc.type = kEvKey;
    esc.key = 27;
    EventPut(esc);
    return 1;
}

// The picture file bytes of a list of items.
std::vector<std::uint8_t> Saved(const PrimList& items) {
    // Each item is cloned into a local Picture and the clones are serialised, so the view's own
    // list is not relinked. Tests compare these byte vectors, so a difference in anything the
    // format stores for any item fails the check.
    Picture picture;
    for (const Prim* p = items.head; p; p = p->next)
        AppendObject(picture.items, PrimClone(*p, {}));
    return PictureBytes(picture);
}

// Control point positions from head to tail, with midpoints wherever the item holds them; the
// vertex tests compare them with literal vectors in the same order.
std::vector<Point> Points(const Prim& item) {
    std::vector<Point> out;
    for (const ControlPoint* c = item.head; c; c = c->next)
        out.push_back(c->pos());
    return out;
}

// Plays scripted keyboard and mouse input through the event loop against one open picture view. A
// test queues actions on display and then calls Run; Expected is computed before Run from a list
// that still holds only the dot, and values wanted in mid-script are read with display.call.
class CreateTest : public ViewTest {
protected:
    // The view resources come first and the entry resources are appended to them. Picture slots, a
    // background window and the command keys are set up before the view is opened. LastCreatedType
    // is reset to 0 so that no earlier entry carries over, which the repeat-last test relies on to
    // get a point.
    void SetUp() override {
        Start(std::string(kViewResources) + kEntryResources);
        PictureSlotsInit("/tmp/");
        WinOpen(new BackGrnd, Display());
        LoadCommandKeys(Display());
        JournalReclaimInstall();
        // Created with new and not kept. Once the script ends it queues the Esc that cancels an
        // entry or drag left open, so Run's last turns do not wait on one.
        new IdleTask("ScriptEnd", EscapeWhenScriptEnds, 1);
        LastCreatedType() = 0;
        // One item on the mask already: new ones go in front of it.
        PrimList list;
        // The dot lies at picture coordinates (-3000, -3000), away from every place clicked. Its
        // levels 0x0003 include the 0x0001 bit that becomes the mask below, so it is on the
        // current mask too.
        Prim* dot = Make(kPoint, {{-3000, -3000}});
        dot->levels = 0x0003;
        AppendObject(list, dot);
        // Opens the view on the list at kPlace. slot is taken right after as the current picture
        // slot, and its journal is the one every undo, redo and count check reads.
        view = Open(kPlace, list);
        view->levels.mask = 0x0001;
        slot = Pics().current;
        // The bytes of the picture with only the dot. Tests compare with them after a cancel and
        // pass them to ExpectUndoRedo as the state before an entry.
        original = Saved(view->items);
        Enable();
    }
    void TearDown() override {
        // Desktop is cleared before the base teardown. The journal reclaim hook is removed last,
        // the reverse of the order in which SetUp installed it.
        Desktop() = nullptr;
        ViewTest::TearDown();
        JournalReclaimRemove();
    }
    // Tests call this after changing the selection by hand, so that the command states are worked
    // out again before a command such as Alt+E looks at the selected items.
    static void Enable() {
        RequestRefresh();
        CommandStateUpdate();
    }
    // The event loop until the script is played out.
    void Run() {
        // At most 200000 turns: a script that never finishes fails the assertion below instead of
        // hanging the test.
        for (int i = 0; i < 200000 && !display.script_done(); ++i) {
            Event e;
            LoopTurn(*Display(), e);
        }
        // An ASSERT in a helper only returns from the helper. The calling test goes on with its
        // own checks, which then report on whatever state the loop reached.
        ASSERT_TRUE(display.script_done());
        // 30 more turns let the loop handle what is still queued after the last scripted event,
        // including anything the idle task posts once input is closed.
        for (int i = 0; i < 30; ++i) {
            Event e;
            LoopTurn(*Display(), e);
        }
    }
    // Alt held around a letter picks a command. kKinds pairs each kind of item with its letter,
    // and the tests use Alt+N to repeat the last kind, Alt+E to edit a text, and Alt+S and Alt+T
    // for strings and texts.
    void AltKey(std::uint16_t letter) {
        display.key_press(scan::LeftAlt);
        display.key(letter);
        display.key_release(scan::LeftAlt);
        display.wait(20);
    }
    // Each scripted action is followed by a 20 ms pause; the fast-drag case shows that actions
    // without pauses reach the loop differently.
    void Key(std::uint16_t code) {
        display.key(code);
        display.wait(20);
    }
    void MoveTo(Point s) {
        display.move(s.x, s.y);
        display.wait(20);
    }
    // The left button by default; the cancel test passes the right button.
    void ClickAt(Point s, std::uint8_t button = host::kButtonLeft) {
        MoveTo(s);
        display.click(s.x, s.y, button);
        display.wait(300); // no double click with the next press
    }
    // Press, move in steps with pauses, release.
    void DragTo(Point from, Point to, int steps = 3) {
        MoveTo(from);
        display.push({.type = host::EventType::MouseDown,
                      .x = from.x,
                      .y = from.y,
                      .button = host::kButtonLeft,
                      .buttons = host::kButtonLeft});
        display.wait(20);
        for (int i = 1; i <= steps; ++i) {
            display.push({.type = host::EventType::MouseMove,
                          .x = from.x + (to.x - from.x) * i / steps,
                          .y = from.y + (to.y - from.y) * i / steps,
                          .buttons = host::kButtonLeft});
            display.wait(20);
        }
        display.push({.type = host::EventType::MouseUp,
                      .x = to.x,
                      .y = to.y,
                      .button = host::kButtonLeft,
                      .buttons = 0});
        display.wait(20);
    }
    // Drags a handle of the last item (undo and redo made it a copy).
    void DragLast(Point from, Point to) {
        // Selected again before the drag so that its handles can be grabbed; Run is called here,
        // so the caller checks the result at once.
        view->items.tail->selected = 1;
        DragTo(from, to);
        Run();
    }
    Point Pic(Point s) {
        // MapUpdate comes first, so the conversion uses the view's current mapping and scroll
        // position. The square test shows 10 pixels coming to 1000 picture units in this view.
        view->MapUpdate();
        return view->ScreenToPic(s);
    }
    Point Pixel(Point p) {
        view->MapUpdate();
        return view->PicToScreen(p);
    }
    // Undo gives back the bytes before, redo the bytes after.
    void ExpectUndoRedo(const std::vector<std::uint8_t>& before,
                        const std::vector<std::uint8_t>& after) {
        // ASSERT first: if the state is not after, nothing is undone. The picture ends in the
        // after state through redo, so item pointers taken before may no longer be the items in
        // the list; the string test reads its item again for that reason.
        ASSERT_EQ(Saved(view->items), after);
        JournalUndo(*slot);
        EXPECT_EQ(Saved(view->items), before);
        JournalRedo(*slot);
        EXPECT_EQ(Saved(view->items), after);
    }
    // Nothing drawn in exclusive-or is left over: the view's pixels are
    // those of a fresh repaint.
    void ExpectScreenIsARepaint() {
        // Clipped to the view's area, the pixels are read over the inclusive bounds before and
        // after a full invalidate and redraw. Any pixel left by exclusive-or drawing differs from
        // the repaint.
        Rect area = WinArea(view);
        WinClip(view, area);
        auto pixels = [&] {
            const host::FrameBuffer f = machine->snapshot();
            std::vector<std::uint32_t> out;
            for (int y = area.y1; y <= area.y2; ++y)
                for (int x = area.x1; x <= area.x2; ++x)
                    out.push_back(f.pixel(x, y));
            return out;
        };
        const auto shown = pixels();
        WinInvalidate(view, nullptr);
        Redraw();
        EXPECT_EQ(shown, pixels());
    }
    // The item, selected on the mask, last in the picture.
    template <class T> T* AddSelected(T* item) {
        item->selected = 1;
        item->levels = 0x0001;
        AppendObject(view->items, item);
        return item;
    }
    // Both journal lists are cleared, then items are deleted from the head until one is left. New
    // entries go in front of the dot, so the one left is the dot. An item appended after it with
    // AddSelected would be kept instead and the dot deleted.
    void Reset() {
        JournalClearUndo(*slot);
        JournalClearRedo(*slot);
        while (view->items.head != view->items.tail) {
            Prim* p = view->items.head;
            UnlinkObject(view->items, p);
            delete p;
        }
        Enable();
    }

    PictureView* view = nullptr;
    PictureSlot* slot = nullptr;
    std::vector<std::uint8_t> original;
};

// letter is the scan code pressed with Alt to start the entry, and type is the value passed to
// PrimCreate for the expected bytes and looked for in LastCreatedType. points is how many clicks
// or Enter presses the entry takes; the highest, 4 for the Bezier, is the length of kClicks.
struct Kind {
    const char* name;
    std::uint16_t letter;
    int type, points;
};
// Texts need their editor: they have tests of their own.
const Kind kKinds[] = {
    {"_NPoint", scan::P, kPoint, 1},    {"_NLine", scan::L, kLine, 2},
    {"_NPLine", scan::O, kPLine, 3},    {"_NCirc", scan::C, kCircle, 2},
    {"_NCirc3", scan::K, kCircle3, 3},  {"_NArc", scan::A, kArc, 3},
    {"_NBezie", scan::B, kBezier, 4},   {"_NCPLine", scan::G, kCPLine, 3},
    {"_NFiller", scan::F, kFiller, 3},  {"_NXFil", scan::H, kXFiller, 1},
    {"_NAngle", scan::J, kAngle, 3},    {"_NQuadr", scan::Q, kQuadrat, 2},
    {"_NRect", scan::R, kRectangle, 3},
};

// Click places inside kPlace, used in order: an entry of n points clicks the first n.
const Point kClicks[] = {{150, 100}, {230, 120}, {190, 170}, {120, 160}};

// What the entry must keep: the item of the type at the points, finished,
// with its midpoints, on the current mask, in front of the old items.
std::vector<std::uint8_t> Expected(const PictureView& v, int type, const std::vector<Point>& at) {
    Prim* item = PrimCreate(type);
    ControlPoint* c = item->head;
    for (Point p : at) {
        c->x = c->rx = p.x;
        c->y = c->ry = p.y;
        c = c->next;
    }
    Prim* kept = item->Finish();
    kept->Refresh(nullptr, nullptr);
    NullPlotter shown; // a curve takes its step count when drawn
    kept->Draw(shown, 0);
    // The mask becomes the new item's levels, which the test also checks on the head after the
    // entry.
    kept->levels = v.levels.mask;
    PrimList list;
    AppendObject(list, kept);
    for (const Prim* p = v.items.head; p; p = p->next)
        AppendObject(list, PrimClone(*p, {}));
    auto bytes = Saved(list);
    // The temporary list's items are freed here; only the bytes are returned.
    ClearObjects(list);
    return bytes;
}

// Each kind twice, from a clean picture each time; the scoped trace names the kind and the way it
// was entered.
TEST_F(CreateTest, EveryKindIsEnteredWithTheMouseAndWithTheArrowKeys) {
    for (const Kind& k : kKinds) {
        for (bool arrows : {false, true}) {
            SCOPED_TRACE(std::string(k.name) + (arrows ? " by arrows" : " by mouse"));
            Reset();
            std::vector<Point> at;
            AltKey(k.letter);
            if (arrows) {
                // From the pointer: each point 3 right and 2 down of the last.
                Point s = kClicks[0];
                MoveTo(s);
                for (int i = 0; i < k.points; ++i) {
                    for (int r = 0; r < 3; ++r)
                        Key(scan::Right);
                    Key(scan::Down);
                    Key(scan::Down);
                    Key(scan::Enter);
                    // Three Right and two Down move the pointer one pixel each, so from (150, 100)
                    // the points are (153, 102), (156, 104), (159, 106) and so on. s keeps step
                    // with the pointer, and Pic turns each point into picture units.
                    s = {std::int16_t(s.x + 3), std::int16_t(s.y + 2)};
                    at.push_back(Pic(s));
                }
            } else {
                for (int i = 0; i < k.points; ++i) {
                    ClickAt(kClicks[i]);
                    at.push_back(Pic(kClicks[i]));
                }
            }
            // Computed before Run, while the view holds only the dot. Expected clones the view's
            // items, so after Run it would copy the new item as well.
            const auto expected = Expected(*view, k.type, at);
            Run();
            ExpectScreenIsARepaint();
            // Two items: the new one in front and the dot. The new one is on the mask, not
            // selected, and is one journal record.
            ASSERT_EQ(view->items.count, 2);
            EXPECT_EQ(view->items.head->levels, 0x0001);
            EXPECT_EQ(view->items.head->selected, 0);
            EXPECT_EQ(slot->undo_count, 1);
            EXPECT_EQ(LastCreatedType(), k.type);
            ExpectUndoRedo(original, expected);
        }
    }
}

TEST_F(CreateTest, AQuickSecondClickPlacesThePointToo) {
    AltKey(scan::L);
    MoveTo({150, 100});
    display.click(150, 100);
    // Only 50 ms after the first click instead of the usual 300, so the second click falls within
    // the double-click interval; the line must still get both points, in the order clicked.
    display.wait(50);
    MoveTo({200, 120});
    display.click(200, 120); // within the double-click interval of the first
    display.wait(300);
    Run();
    ASSERT_EQ(view->items.count, 2);
    EXPECT_EQ(Points(*view->items.head), (std::vector<Point>{Pic({150, 100}), Pic({200, 120})}));
}

TEST_F(CreateTest, SquareAndRectangleAreKeptAsClosedPolylines) {
    AltKey(scan::Q);
    ClickAt({150, 100});
    ClickAt({160, 100});
    Run();
    Prim* square = view->items.head;
    // Alt+Q with two clicks 10 pixels apart: what is kept has the closed polyline type, with four
    // corners and a midpoint between each pair.
    ASSERT_EQ(square->type, kCPLine);
    const Point o = Pic({150, 100});
    // P gives a point relative to the first click in picture units. Corners and midpoints
    // alternate, e.g. (250, 250) halfway between (0, 0) and (500, 500).
    auto P = [&](int x, int y) { return Point{std::int16_t(o.x + x), std::int16_t(o.y + y)}; };
    // The diagonal runs 1000 units to the right.
    const std::vector<Point> want = {P(0, 0),    P(250, 250),  P(500, 500),  P(750, 250),
                                     P(1000, 0), P(750, -250), P(500, -500), P(250, -250)};
    EXPECT_EQ(Points(*square), want);
}

// An arc entered through three clicks on a circle: its ends in every pair of
// octants (the same octant too), passing through the middle click one way
// round and then the other. On the screen it must cover the circle between
// its ends on the middle click's side and leave the rest of the circle blank.
TEST_F(CreateTest, ArcThroughThreeClickedPointsLiesBetweenItsEnds) {
    // The arc is checked on the screen, not by its stored points. After each entry the snapshot
    // must show ink along the arc between its ends and none on the rest of the circle.
    constexpr double kPi = 3.14159265358979323846;
    constexpr int kRadius = 40;
    // Away from the picture's origin, so that the ends given to the screen
    // must be taken relative to the centre.
    const Point centre{300, 100};
    // Each coordinate of the centre must lie more than 4000 units from the picture origin, or the
    // reason given above would not be tested.
    ASSERT_GT(std::abs(Pic(centre).x), 4000);
    ASSERT_GT(std::abs(Pic(centre).y), 4000);
    // Degrees to a pixel on the circle of 40 pixels. y is subtracted because screen y grows
    // downwards, so angles count counter-clockwise as seen: 0 degrees is right of the centre and
    // 90 is above it.
    auto on_circle = [&](double degrees) {
        const double a = degrees * kPi / 180;
        return Point{std::int16_t(std::lround(centre.x + kRadius * std::cos(a))),
                     std::int16_t(std::lround(centre.y - kRadius * std::sin(a)))};
    };
    // The colour at the centre, read once before the loop. Every arc passes 40 pixels from it.
    const std::uint32_t blank = machine->snapshot().pixel(centre.x, centre.y);
    // True if any pixel of the 3 by 3 block around p differs from blank, which allows for
    // on_circle's rounding by a pixel.
    auto inked = [&](const host::FrameBuffer& f, Point p) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (f.pixel(p.x + dx, p.y + dy) != blank)
                    return true;
        return false;
    };
    for (int first = 0; first < 8; ++first) {
        for (int last = 0; last < 8; ++last) {
            for (bool counter_clockwise : {true, false}) {
                // Angles on the screen, counter-clockwise as seen, y upwards.
                const double from = 45 * first + (first == last ? 8 : 22);
                double to = 45 * last + (first == last ? 37 : 22);
                double sweep = to - from; // counter-clockwise from the first click
                // From 157 to 67 gives -90, raised to 270, so the counter-clockwise sweep always
                // lies above 0 and at most 360.
                if (sweep <= 0)
                    sweep += 360;
                if (!counter_clockwise)
                    sweep -= 360; // the other way round
                SCOPED_TRACE("octants " + std::to_string(first) + " to " + std::to_string(last) +
                             (counter_clockwise ? " counter-clockwise" : " clockwise"));
                Reset();
                AltKey(scan::A);
                ClickAt(on_circle(from));
                // The middle click lies halfway along the sweep; the test expects it to decide
                // which side of the ends the arc covers.
                ClickAt(on_circle(from + sweep / 2));
                ClickAt(on_circle(from + sweep));
                Run();
                ASSERT_EQ(view->items.count, 2);
                // An arc is kept with the ellipse arc type, not kArc, and as a new entry it sits
                // in front of the dot.
                ASSERT_EQ(view->items.head->type, kEllipseArc);
                const host::FrameBuffer shot = machine->snapshot();
                EXPECT_TRUE(inked(shot, on_circle(from + sweep / 2))) << "the middle click";
                // Clear of the ends by 8 degrees, on the arc or off it.
                int missing = 0, stray = 0;
                // Samples every 2 degrees round the whole circle, starting at the first end and
                // going the arc's own way, so along and sweep share a sign. With sweep 90, along
                // 40 must be inked and along 100 blank, while 0 to 6, 84 to 96 and 354 upwards are
                // skipped.
                for (int step = 0; step < 360; step += 2) {
                    const double along = counter_clockwise ? step : -step;
                    const bool on_arc = std::abs(along) < std::abs(sweep);
                    if (std::abs(along) < 8 || std::abs(std::abs(along) - std::abs(sweep)) < 8 ||
                        std::abs(360 - std::abs(along)) < 8)
                        continue;
                    const bool ink = inked(shot, on_circle(from + along));
                    // The errors are counted rather than stopped at, so each check reports how
                    // many samples were wrong.
                    missing += on_arc && !ink;
                    stray += !on_arc && ink;
                }
                EXPECT_EQ(missing, 0);
                EXPECT_EQ(stray, 0);
            }
        }
    }
}

TEST_F(CreateTest, EscOrAnotherButtonCancelsAndLeavesPictureAndJournal) {
    // A redo record that a cancelled entry must keep.
    AltKey(scan::P);
    ClickAt({100, 100});
    Run();
    // Undoing the point leaves one redo record, which each cancelled entry below must leave in
    // place.
    JournalUndo(*slot);
    ASSERT_EQ(slot->redo_count, 1);
    // mod_count is read before the cancels and must not change: a cancelled entry does not count
    // as a change to the picture.
    const std::uint16_t mod = view->mod_count;
    // how 0 cancels with Esc and how 1 with the right button, each after the first point is placed
    // and while the second one follows the pointer.
    for (int how = 0; how < 2; ++how) {
        AltKey(scan::L);
        ClickAt({150, 100});
        MoveTo({200, 150}); // the second point follows the pointer
        if (how == 0)
            Key(scan::Escape);
        else
            ClickAt({200, 150}, host::kButtonRight);
        Run();
        EXPECT_EQ(Saved(view->items), original) << how;
        EXPECT_EQ(slot->undo_count, 0);
        EXPECT_EQ(slot->redo_count, 1);
        EXPECT_EQ(view->mod_count, mod);
    }
}

// SetUp set LastCreatedType to 0, and Alt+N with no entry before it makes a point. After a circle,
// Alt+N makes another circle from the next two clicks. Both are stored with the ellipse type,
// while kKinds expects kCircle in LastCreatedType.
TEST_F(CreateTest, LastTypeStartsAsPointAndFollowsEntries) {
    AltKey(scan::N);
    ClickAt({150, 100});
    Run();
    ASSERT_EQ(view->items.count, 2);
    EXPECT_EQ(view->items.head->type, kPoint);
    AltKey(scan::C);
    ClickAt({150, 100});
    ClickAt({170, 100});
    AltKey(scan::N);
    ClickAt({100, 120});
    ClickAt({110, 120});
    Run();
    ASSERT_EQ(view->items.count, 4);
    EXPECT_EQ(view->items.head->type, kEllipse);
    EXPECT_EQ(view->items.head->next->type, kEllipse);
    // Three records: the point and the two circles, all from one script played by a single Run.
    EXPECT_EQ(slot->undo_count, 3);
}

// Each kind is entered once by its letter and once by Alt+N with the same clicks. The two new
// items, at head and head->next, must match in type and points.
TEST_F(CreateTest, LastTypeRepeatsEveryKind) {
    for (const Kind& k : kKinds) {
        SCOPED_TRACE(k.name);
        Reset();
        for (std::uint16_t letter : {k.letter, std::uint16_t(scan::N)}) {
            AltKey(letter);
            for (int i = 0; i < k.points; ++i)
                ClickAt(kClicks[i]);
        }
        Run();
        ASSERT_EQ(view->items.count, 3);
        EXPECT_EQ(view->items.head->type, view->items.head->next->type);
        EXPECT_EQ(Points(*view->items.head), Points(*view->items.head->next));
        EXPECT_EQ(LastCreatedType(), k.type);
    }
}

// MouseHideCount is sampled with display.call between the queued moves, since after Run only the
// end state is left. The count must rise while the pointer is over the view during an entry, drop
// back once it is outside, and stay there after Esc.
TEST_F(CreateTest, ThePointerHidesOverTheViewWhileAnItemIsEntered) {
    MoveTo({600, 400});
    int outside_before = -1, inside = -1, outside_after = -1;
    display.call([&] { outside_before = MouseHideCount(); });
    AltKey(scan::L);
    MoveTo({150, 100});
    MoveTo({160, 110});
    display.call([&] { inside = MouseHideCount(); });
    MoveTo({600, 400});
    MoveTo({610, 410});
    display.call([&] { outside_after = MouseHideCount(); });
    Key(scan::Escape);
    Run();
    EXPECT_GT(inside, outside_before);
    EXPECT_EQ(outside_after, outside_before);
    EXPECT_EQ(MouseHideCount(), outside_before);
}

// A drag released outside the view, where the pointer is shown already,
// does not show it a second time.
TEST_F(CreateTest, ADragEndedOutsideTheViewLeavesThePointerAsItWas) {
    // The line's end at (220, 100) is dragged out of the view to (600, 400). The drag still
    // counts, with one journal record, and the hide count ends where it started.
    AddSelected(Make(kLine, {Pic({120, 100}), Pic({220, 100})}));
    MoveTo({600, 400});
    int outside_before = -1;
    display.call([&] { outside_before = MouseHideCount(); });
    DragTo({220, 100}, {600, 400});
    Run();
    EXPECT_EQ(MouseHideCount(), outside_before);
    EXPECT_EQ(slot->undo_count, 1);
}

// The item first drawn where the entry starts is erased without a mark when
// it follows the pointer elsewhere, before any point is placed and after the
// first one is.
TEST_F(CreateTest, AnItemFollowingThePointerLeavesNoMarkWhereItWas) {
    // All three places lie inside kPlace, and start is where the pointer rests when the entry
    // begins, so the item is first drawn there.
    const Point start{150, 100}, away{300, 220}, further{320, 240};
    const std::uint32_t blank = machine->snapshot().pixel(start.x, start.y);
    // The pixels within reach of a handle around a place.
    auto marks = [&](const host::FrameBuffer& f, Point at) {
        int n = 0;
        for (int dy = -6; dy <= 6; ++dy)
            for (int dx = -6; dx <= 6; ++dx)
                n += f.pixel(at.x + dx, at.y + dy) != blank;
        return n;
    };
    // For every kind the pointer moves from start to away after the letter. Kinds of more than one
    // point also place a point at away and move on to further. start must be clear each time, and
    // the Esc at the end must leave the picture as it was.
    for (const Kind& k : kKinds) {
        SCOPED_TRACE(k.name);
        Reset();
        int before_first = -1, after_first = -1;
        MoveTo(start);
        AltKey(k.letter);
        MoveTo(away);
        display.call([&] { before_first = marks(machine->snapshot(), start); });
        // Kinds of one point are left out here, because their first click places their only point.
        if (k.points > 1) {
            ClickAt(away);
            // The placed point and its handle stay at `away`; `start` is clear.
            MoveTo(further);
            display.call([&] { after_first = marks(machine->snapshot(), start); });
        }
        Key(scan::Escape);
        Run();
        EXPECT_EQ(before_first, 0);
        if (k.points > 1) {
            EXPECT_EQ(after_first, 0);
        }
        EXPECT_EQ(Saved(view->items), original);
    }
}

// While a point is dragged, the item drawn where the pointer paused is
// erased when it moves on, and so is the item as it stood before the drag.
TEST_F(CreateTest, ADraggedItemLeavesNoMarkWhereItPaused) {
    // fixed is the end that stays and grabbed is the handle pressed; the pointer pauses at paused
    // and ends at last.
    const Point fixed{120, 100}, grabbed{220, 100}, paused{220, 200}, last{300, 160};
    const std::uint32_t blank = machine->snapshot().pixel(paused.x, paused.y);
    auto marks = [&](const host::FrameBuffer& f, Point at) {
        int n = 0;
        for (int dy = -6; dy <= 6; ++dy)
            for (int dx = -6; dx <= 6; ++dx)
                n += f.pixel(at.x + dx, at.y + dy) != blank;
        return n;
    };
    // A line and a Bezier, each added selected after the dot and unlinked again from the tail
    // before Reset, so that Reset keeps the dot.
    for (int type : {kLine, kBezier}) {
        SCOPED_TRACE(type);
        Prim* item =
            type == kLine
                ? Make(kLine, {Pic(fixed), Pic(grabbed)})
                : Make(kBezier, {Pic(fixed), Pic({150, 130}), Pic({190, 130}), Pic(grabbed)});
        AddSelected(item);
        // A full repaint puts the item and its handles on the screen before the press.
        WinInvalidate(view, nullptr);
        Redraw();
        MoveTo(grabbed);
        display.push({.type = host::EventType::MouseDown,
                      .x = grabbed.x,
                      .y = grabbed.y,
                      .button = host::kButtonLeft,
                      .buttons = host::kButtonLeft});
        display.wait(20);
        int at_grabbed = -1, at_paused = -1, at_last = -1;
        // Two moves 50 ms apart: the item is drawn at paused, and it must be gone from there once
        // the pointer reaches last.
        for (Point to : {paused, last}) {
            display.push({.type = host::EventType::MouseMove,
                          .x = to.x,
                          .y = to.y,
                          .buttons = host::kButtonLeft});
            display.wait(50);
        }
        // The snapshot is taken while the button is still down, before the release queued next.
        display.call([&] {
            const host::FrameBuffer f = machine->snapshot();
            at_grabbed = marks(f, grabbed);
            at_paused = marks(f, paused);
            at_last = marks(f, last);
        });
        display.push({.type = host::EventType::MouseUp,
                      .x = last.x,
                      .y = last.y,
                      .button = host::kButtonLeft,
                      .buttons = 0});
        display.wait(20);
        Run();
        EXPECT_EQ(at_grabbed, 0);
        EXPECT_EQ(at_paused, 0);
        EXPECT_GT(at_last, 0) << "the item follows the pointer";
        // The grabbed point is the item's tail; after the release it stands at last in picture
        // units.
        EXPECT_EQ(view->items.tail->tail->pos(), Pic(last));
        Prim* dragged = view->items.tail;
        // The item was appended after the dot, so it is unlinked from the tail here; Reset alone
        // would keep it and delete the dot.
        UnlinkObject(view->items, dragged);
        delete dragged;
        Reset();
    }
}

TEST_F(CreateTest, NewItemsStartSelectedWhileTheMarkIsOn) {
    // NewSelectedMark gives a reference to the pointer to the mark byte. It is pointed at a local
    // byte set to 1, and the old pointer is put back after Run, while the local byte is still in
    // scope.
    std::uint8_t* const menu = NewSelectedMark();
    std::uint8_t mark = 1;
    NewSelectedMark() = &mark;
    AltKey(scan::P);
    ClickAt({150, 100});
    Run();
    NewSelectedMark() = menu;
    EXPECT_EQ(view->items.head->selected, 1);
}

TEST_F(CreateTest, StringTakesItsTextAndAnEmptyTextCancels) {
    AltKey(scan::S);
    ClickAt({150, 100});
    // display.text types the characters after the click has placed the string; Enter keeps them.
    display.text("x2");
    Key(scan::Enter);
    Run();
    ASSERT_EQ(view->items.count, 2);
    auto* s = dynamic_cast<StringPrim*>(view->items.head);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->text, "x2");
    const auto after = Saved(view->items);
    ExpectUndoRedo(original, after);
    // Read again after undo and redo, as the pointer taken before may not be the item now in the
    // list; static_cast is enough because the type was checked above.
    s = static_cast<StringPrim*>(view->items.head);
    // Esc in the text box drops the new item and its record.
    AltKey(scan::S);
    ClickAt({170, 100});
    Key(scan::Escape);
    Run();
    EXPECT_EQ(Saved(view->items), after);
    // Still one record: the cancelled string went with its record.
    EXPECT_EQ(slot->undo_count, 1);
    // The box starts empty, not with the placeholder: Enter at once keeps nothing.
    AltKey(scan::S);
    ClickAt({170, 100});
    Key(scan::Enter);
    Run();
    EXPECT_EQ(Saved(view->items), after);
    EXPECT_EQ(slot->undo_count, 1);
    // The selected string's text is edited in place, journaled.
    s->selected = 1;
    Enable();
    AltKey(scan::E);
    display.text("y");
    Key(scan::Enter);
    Run();
    EXPECT_EQ(s->text, "y");
    // Editing adds a second record, and undo goes back to after, the picture holding "x2".
    EXPECT_EQ(slot->undo_count, 2);
    ExpectUndoRedo(after, Saved(view->items));
}

// Typed text takes every character of code page 866 (the degree sign among
// them); one it lacks is refused with the beep of a refused key.
TEST_F(CreateTest, TypedCharactersTheCodePageLacksBeep) {
    AltKey(scan::S);
    ClickAt({150, 100});
    // Beeps are counted from after the click, so only those caused by the typing are compared.
    const int beeps = Beeps();
    display.text("\u0420\u0438\u0441. 1 \u00e9 \u00fc \u00b0 \u00b1");
    Key(scan::Enter);
    Run();
    auto* s = dynamic_cast<StringPrim*>(view->items.head);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->text, "\x90\xA8\xE1. 1   \xF8");
    EXPECT_EQ(Beeps(), beeps + 3) << "for the e acute, the u umlaut and the plus-minus";
}

// With the word processor configured, a new text item is written out for it
// after the question, and what it saved becomes the item's text; declined,
// the new item goes again, as a string left empty does.
TEST_F(CreateTest, NewTextsGoToTheWordProcessorWhenOneIsConfigured) {
    namespace fs = std::filesystem;
    // Both the host's current directory and the machine's are moved to the scratch directory here,
    // and both are put back at the end.
    const fs::path dir = mostrel::testing::ScratchDir("create_chi");
    // The exchange document is written in the current directory, where the
    // program runs too: the machine's and the host's current directories agree.
    const fs::path saved_cwd = fs::current_path();
    std::string saved_dos;
    ASSERT_TRUE(Pc().dos().paths().current_directory(0, saved_dos));
    fs::current_path(dir);
    ASSERT_EQ(Pc().dos().paths().change_directory(DosPathOf(dir.string())), 0);
    // The table file is written and loaded before the entry; ChiTablesFree at the end undoes the
    // load.
    mostrel::testing::WriteBytes(dir / "chi.tbl", ChiTableFile());
    ASSERT_EQ(ChiTablesLoad((dir / "chi.tbl").c_str()), 0);
    const fs::path program = dir / "chi.sh";
    // The program set as the word processor is a shell script that writes fixed content to the
    // file named by its first argument.
    std::ofstream(program) << "#!/bin/sh\nprintf '\\\\+\\r\\n\\\\1Hi\\r\\n' > \"$1\"\n";
    // owner_all gives the owner read, write and execute, so the script can run.
    fs::permissions(program, fs::perms::owner_all);
    // Outside().chi takes the script's path in the machine's form; the ASSERT checks that the
    // conversion gave a path.
    Outside().chi = DosPathOf(program.string());
    ASSERT_FALSE(Outside().chi.empty());
    // With this set, a new text goes through ChiTextEditor; it is set back to nullptr at the end.
    MultiLineTextEditor() = ChiTextEditor;

    AltKey(scan::T);
    ClickAt(kClicks[0]);
    Key(scan::Enter); // yes
    Run();
    auto* text = dynamic_cast<TextBearingPrim*>(view->items.head);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text, "\xCD"
                          "Hi");
    EXPECT_EQ(slot->undo_count, 1);
    ExpectUndoRedo(original, Saved(view->items));
    // No exchange document named 000.chi may remain in the directory once the text has come back.
    EXPECT_FALSE(fs::exists(dir / "000.chi"));

    // Declined: no text came back, and the new item goes with its record.
    Reset();
    AltKey(scan::T);
    ClickAt(kClicks[1]);
    Key(scan::Escape);
    Run();
    EXPECT_EQ(Saved(view->items), original);
    EXPECT_EQ(slot->undo_count, 0);

    // Restored in the reverse order of the setup: the editor, the outside settings, the tables,
    // then the machine's directory and the host's.
    MultiLineTextEditor() = nullptr;
    Outside() = OutsideSettings{};
    ChiTablesFree();
    // saved_dos is passed back with a leading backslash added in front of it.
    Pc().dos().paths().change_directory("\\" + saved_dos);
    fs::current_path(saved_cwd);
}

// Without a word processor a text cannot be written: a new one is refused
// with the beep before any point is asked for, and editing the first
// selected text changes nothing (a string behind it is not taken instead).
TEST_F(CreateTest, TextsWithoutTheirEditorAreNotKeptOrChanged) {
    // Checked first, since the whole test depends on no word processor being set.
    ASSERT_EQ(MultiLineTextEditor(), nullptr);
    int beeps = Beeps();
    AltKey(scan::T);
    Run();
    // Exactly one beep and no entry, with no click in the script: the refusal comes straight after
    // Alt+T.
    EXPECT_EQ(Beeps(), beeps + 1);
    EXPECT_EQ(Saved(view->items), original);
    EXPECT_EQ(slot->undo_count, 0);

    // The text is appended before the string, so it is the first selected item in the list, and
    // editing must not pass it over for the string.
    AddSelected(Make(kText, {Pic({150, 100})}));
    AddSelected(Make(kString, {Pic({150, 120})}));
    Enable();
    const auto before = Saved(view->items);
    beeps = Beeps();
    AltKey(scan::E);
    Run();
    // No beep here, unlike the editing row below where neither a string nor a text is selected.
    EXPECT_EQ(Beeps(), beeps);
    EXPECT_EQ(Saved(view->items), before);
    EXPECT_EQ(slot->undo_count, 0);
}

// ---- scrolling by dragging -------------------------------------------------------

// The button held past the double-click time on a picture larger than the
// view: the pointer past an edge scrolls that way until the release.
TEST_F(CreateTest, HoldingTheButtonPastAnEdgeScrollsTheView) {
    // Two points far apart make the picture wider than the view.
    for (std::int16_t x : {-30000, 30000}) {
        // Points at x -30000 and 30000 on the mask widen the picture's extent far past the view.
        // Update, the invalidate and MapUpdate bring extent and visible up to date before they are
        // read.
        Prim* far = Make(kPoint, {{x, 0}});
        far->levels = 0x0001;
        AppendObject(view->items, far);
    }
    view->Update();
    WinInvalidate(view, nullptr);
    view->MapUpdate();
    const Rect before = view->visible;
    // The extent reaching further left than the visible part is what leaves room for a scroll to
    // the left.
    ASSERT_LT(view->extent.x1, before.x1);
    const auto items = Saved(view->items);
    MoveTo({200, 150});
    // The press is held 800 ms before the pointer moves. The pointer then waits 400 ms, 20 pixels
    // left of the view with the button down, and the release comes there.
    display.push({.type = host::EventType::MouseDown,
                  .x = 200,
                  .y = 150,
                  .button = host::kButtonLeft,
                  .buttons = host::kButtonLeft});
    display.wait(800);
    display.push({.type = host::EventType::MouseMove,
                  .x = kPlace.x1 - 20,
                  .y = 150,
                  .buttons = host::kButtonLeft});
    display.wait(400);
    display.push({.type = host::EventType::MouseUp,
                  .x = kPlace.x1 - 20,
                  .y = 150,
                  .button = host::kButtonLeft,
                  .buttons = 0});
    display.wait(20);
    Run();
    // Scrolled left only: x1 is smaller, y1 is unchanged, and the items' bytes equal those before
    // the press, so nothing was moved or entered.
    EXPECT_LT(view->visible.x1, before.x1);
    EXPECT_EQ(view->visible.y1, before.y1);
    EXPECT_EQ(Saved(view->items), items);
}

// ---- dragging control points ---------------------------------------------------

TEST_F(CreateTest, DraggedControlPointMovesAndIsJournaled) {
    // A line from pixel (120, 100) to (220, 100), whose second point is dragged to (240, 150).
    Prim* line = AddSelected(Make(kLine, {Pic({120, 100}), Pic({220, 100})}));
    const auto before = Saved(view->items);
    DragTo({220, 100}, {240, 150});
    Run();
    EXPECT_EQ(Points(*line), (std::vector<Point>{Pic({120, 100}), Pic({240, 150})}));
    EXPECT_EQ(slot->undo_count, 1);
    const auto after = Saved(view->items);
    ExpectUndoRedo(before, after);
    // Esc during a drag puts the point back and journals nothing.
    line = view->items.tail;
    line->selected = 1;
    MoveTo({120, 100});
    display.push({.type = host::EventType::MouseDown,
                  .x = 120,
                  .y = 100,
                  .button = host::kButtonLeft,
                  .buttons = host::kButtonLeft});
    display.wait(20);
    display.push(
        {.type = host::EventType::MouseMove, .x = 60, .y = 60, .buttons = host::kButtonLeft});
    display.wait(20);
    Key(scan::Escape);
    // The release leaves buttons at its default; coming after the Esc, it must not commit the
    // drag.
    display.push({.type = host::EventType::MouseUp, .x = 60, .y = 60, .button = host::kButtonLeft});
    display.wait(20);
    Run();
    EXPECT_EQ(Saved(view->items), after);
    EXPECT_EQ(slot->undo_count, 1);
    // redo stays 0 and undo 1: the cancelled drag leaves both journal lists as they were.
    EXPECT_EQ(slot->redo_count, 0);
    // Pressed, moved and released before the loop saw a pause: the point
    // still ends where the button came up.
    display.drag(120, 100, 130, 140);
    display.wait(20);
    Run();
    EXPECT_EQ(view->items.tail->head->pos(), Pic({130, 140}));
    EXPECT_EQ(slot->undo_count, 2);
    // A click on a handle changes nothing and journals nothing.
    JournalUndo(*slot);
    view->items.tail->selected = 1;
    ClickAt({120, 100});
    Run();
    EXPECT_EQ(Saved(view->items), after);
    EXPECT_EQ(slot->undo_count, 1);
    EXPECT_EQ(slot->redo_count, 1);
}

// A point between pixels is grabbed by its own pixel: it lands on the
// pixel the pointer is released on.
TEST_F(CreateTest, APointBetweenPixelsLandsOnThePointersPixel) {
    // end lies 40 and 30 units past base and still within pixel (220, 100), as the assert checks,
    // so pressing that pixel grabs end.
    const Point base = Pic({220, 100});
    const Point end{std::int16_t(base.x + 40), std::int16_t(base.y + 30)};
    ASSERT_EQ(Pixel(end), (Point{220, 100}));
    Prim* line = AddSelected(Make(kLine, {Pic({120, 100}), end}));
    DragTo({220, 100}, {230, 100});
    Run();
    // The point lands on Pic(230, 100) itself, not on end moved by 10 pixels, which would keep the
    // 40 and 30 units of offset.
    EXPECT_EQ(Points(*line), (std::vector<Point>{Pic({120, 100}), Pic({230, 100})}));
    EXPECT_EQ(slot->undo_count, 1);
    JournalUndo(*slot);
    // Undo gives end back exactly, including its offset within the pixel.
    EXPECT_EQ(view->items.tail->tail->pos(), end);
}

TEST_F(CreateTest, DraggingAndEditingInPlace) {
    // Each row runs its own script and checks inside its lambda; the loop below removes what the
    // row appended and resets.
    struct Row {
        const char* what;
        std::function<void()> run;
    };
    const Row rows[] = {
        {"a handle pressed off its centre keeps its distance to the pointer",
         [this] {
             Prim* line = AddSelected(Make(kLine, {Pic({120, 100}), Pic({220, 100})}));
             // Pressed 2 pixels right and 1 below the handle at (220, 100) and released at (242,
             // 151): the point keeps that offset and ends at (240, 150).
             DragTo({222, 101}, {242, 151});
             Run();
             EXPECT_EQ(line->tail->pos(), Pic({240, 150}));
         }},
        {"the arrow keys move the dragged point with the pointer, Enter does nothing",
         [this] {
             Prim* line = AddSelected(Make(kLine, {Pic({120, 100}), Pic({220, 100})}));
             MoveTo({220, 100});
             display.push({.type = host::EventType::MouseDown,
                           .x = 220,
                           .y = 100,
                           .button = host::kButtonLeft,
                           .buttons = host::kButtonLeft});
             display.wait(20);
             // Two Right and one Down move the pointer to (222, 101) and the point with it. Enter
             // in between must not end the drag, so the release at (222, 101) does.
             Key(scan::Right);
             Key(scan::Right);
             Key(scan::Down);
             Key(scan::Enter);
             Point during{};
             display.call([&] { during = line->tail->pos(); });
             display.push({.type = host::EventType::MouseUp,
                           .x = 222,
                           .y = 101,
                           .button = host::kButtonLeft});
             display.wait(20);
             Run();
             EXPECT_EQ(during, Pic({222, 101}));
             EXPECT_EQ(line->tail->pos(), Pic({222, 101}));
             EXPECT_EQ(slot->undo_count, 1);
         }},
        {"the text of the first selected string is edited, other kinds passed over",
         [this] {
             // A line and then a string, both selected: Alt+E passes over the line and edits the
             // string.
             AddSelected(Make(kLine, {Pic({120, 100}), Pic({220, 100})}));
             auto* s = AddSelected(Make<StringPrim>(kString, {Pic({150, 120})}));
             s->text = "a";
             Enable();
             AltKey(scan::E);
             display.text("b");
             Key(scan::Enter);
             Run();
             EXPECT_EQ(s->text, "b");
             EXPECT_EQ(slot->undo_count, 1);
         }},
        {"without a string or text selected the editing is refused",
         [this] {
             // Only a line is selected: Alt+E beeps once and adds no record.
             AddSelected(Make(kLine, {Pic({120, 100}), Pic({220, 100})}));
             Enable();
             const int beeps = Beeps();
             AltKey(scan::E);
             Run();
             EXPECT_EQ(Beeps(), beeps + 1);
             EXPECT_EQ(slot->undo_count, 0);
         }},
    };
    // At the start the dot is both head and tail. Each row appends its items after it, and they
    // are unlinked from the tail until the dot is the tail again.
    Prim* const dot = view->items.head;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        row.run();
        // Back to the first picture for the next row.
        while (view->items.tail != dot) {
            Prim* p = view->items.tail;
            UnlinkObject(view->items, p);
            delete p;
        }
        Reset();
    }
}

TEST_F(CreateTest, ADragTheItemRefusesRestoresItExactly) {
    // A block grouping one line. The test treats its first control point as the centre and
    // PointAt(4) as the scale handle.
    auto* group = static_cast<BlockPrim*>(PrimCreate(kBlock));
    // Placed so that the centre of its handles falls on a pixel.
    auto off = [&](Point s) {
        // One unit right and one down from the picture position of a clicked place.
        return Point{std::int16_t(Pic(s).x + 1), std::int16_t(Pic(s).y + 1)};
    };
    AppendObject(group->members, Make(kLine, {off({120, 100}), off({220, 160})}));
    group->Refresh(nullptr, nullptr);
    AddSelected(group);
    const auto before = Saved(view->items);
    // The scale handle released on the centre would scale by nothing.
    const Point handle = Pixel(group->PointAt(4)->pos()), centre = Pixel(group->head->pos());
    // Checks that the centre pixel maps back exactly to the group's centre, which off is there to
    // give.
    ASSERT_EQ(Pic(centre), group->head->pos());
    DragTo(handle, centre);
    Run();
    // Released on the centre, the scale is refused: the bytes are exactly those before, and no
    // record is made.
    EXPECT_EQ(Saved(view->items), before);
    EXPECT_EQ(slot->undo_count, 0);
    // Only the last move counts: through the centre and on, the scale is kept.
    view->items.head->selected = 1;
    MoveTo(handle);
    display.push({.type = host::EventType::MouseDown,
                  .x = handle.x,
                  .y = handle.y,
                  .button = host::kButtonLeft,
                  .buttons = host::kButtonLeft});
    display.wait(20);
    const Point beyond{std::int16_t(handle.x + 40), std::int16_t(handle.y + 30)};
    // Through the centre and on to 40 and 30 pixels past the handle. Only the last position
    // counts, so the scale is kept and journaled once, and undo restores the bytes exactly.
    for (Point at : {centre, beyond}) {
        display.push({.type = host::EventType::MouseMove,
                      .x = at.x,
                      .y = at.y,
                      .buttons = host::kButtonLeft});
        display.wait(20);
    }
    display.push({.type = host::EventType::MouseUp,
                  .x = beyond.x,
                  .y = beyond.y,
                  .button = host::kButtonLeft});
    display.wait(20);
    Run();
    EXPECT_NE(Saved(view->items), before);
    EXPECT_EQ(slot->undo_count, 1);
    JournalUndo(*slot);
    EXPECT_EQ(Saved(view->items), before);
}

TEST_F(CreateTest, PressOffTheHandlesDragsNothing) {
    // (170, 100) is midway along the line, between its two handles, so the press finds no handle
    // and the drag changes nothing.
    AddSelected(Make(kLine, {Pic({120, 100}), Pic({220, 100})}));
    const auto before = Saved(view->items);
    DragTo({170, 100}, {170, 150});
    Run();
    EXPECT_EQ(Saved(view->items), before);
    EXPECT_EQ(slot->undo_count, 0);
}

TEST_F(CreateTest, VerticesAreAddedAndRemovedByDraggingHandles) {
    // A triangle with its midpoints, selected.
    const Point v0 = Pic({130, 80}), v1 = Pic({250, 80}), v2 = Pic({190, 190});
    // Corners at pixels (130, 80), (250, 80) and (190, 190). Refresh adds the three midpoints, six
    // points in all, and the first edge's midpoint is the handle pressed at (190, 80).
    auto* triangle = AddSelected(Make<CPLinePrim>(kCPLine, {v0, v1, v2}));
    triangle->Refresh(nullptr, nullptr);
    const auto before = Saved(view->items);
    ASSERT_EQ(triangle->count, 6);
    // The first edge's midpoint pulled up becomes a vertex.
    DragTo({190, 80}, {190, 50});
    Run();
    ExpectScreenIsARepaint();
    const Point top = Pic({190, 50});
    // Halves the sums and truncates them toward zero, as the vertex tests below expect of the
    // editor.
    auto half = [](Point a, Point b) {
        return Point{std::int16_t((a.x + b.x) / 2), std::int16_t((a.y + b.y) / 2)};
    };
    EXPECT_EQ(Points(*triangle), (std::vector<Point>{v0, half(v0, top), top, half(top, v1), v1,
                                                     half(v1, v2), v2, half(v2, v0)}));
    const auto quad = Saved(view->items);
    ExpectUndoRedo(before, quad);
    // Dropped onto its neighbour it goes again: the triangle as it was.
    DragLast({190, 50}, {251, 81});
    EXPECT_EQ(Saved(view->items), before);
    EXPECT_EQ(slot->undo_count, 2);
    ExpectUndoRedo(quad, before);
    // A triangle's corner dropped onto its neighbour stays where it was.
    DragLast({190, 190}, {249, 80});
    EXPECT_EQ(Saved(view->items), before);
    EXPECT_EQ(slot->undo_count, 3);
}

// Esc before the button comes up: the handle goes back and the polyline
// keeps its points; nothing is journaled.
TEST_F(CreateTest, AHandleDragEndedWithEscapeEditsNoVertex) {
    const Point v0 = Pic({130, 80}), v1 = Pic({250, 80}), v2 = Pic({190, 190});
    auto* triangle = AddSelected(Make<CPLinePrim>(kCPLine, {v0, v1, v2}));
    triangle->Refresh(nullptr, nullptr);
    const auto before = Saved(view->items);
    // (190, 80) is the first edge's midpoint. Released at (190, 40) it would become a vertex, but
    // the Esc before the release must leave it a midpoint and journal nothing.
    MoveTo({190, 80});
    display.push({.type = host::EventType::MouseDown, .x = 190, .y = 80, .button = host::kButtonLeft,
                  .buttons = host::kButtonLeft});
    display.wait(20);
    display.push({.type = host::EventType::MouseMove, .x = 190, .y = 40, .buttons = host::kButtonLeft});
    display.wait(20);
    Key(scan::Escape);
    display.push({.type = host::EventType::MouseUp, .x = 190, .y = 40, .button = host::kButtonLeft,
                  .buttons = 0});
    display.wait(20);
    Run();
    EXPECT_EQ(Saved(view->items), before);
    EXPECT_EQ(slot->undo_count, 0);
}

// While the button is held, Enter ends nothing (the release does) and the
// arrow keys move the pointer, and the point with it, a pixel each; in a
// fixed picture a press on a handle drags nothing.
TEST_F(CreateTest, DragsEndOnlyAtTheReleaseAndFollowTheArrowKeys) {
    // The three parts of a drag are queued separately so that keys can go between them.
    auto press = [&](Point at) {
        MoveTo(at);
        display.push({.type = host::EventType::MouseDown, .x = at.x, .y = at.y,
                      .button = host::kButtonLeft, .buttons = host::kButtonLeft});
        display.wait(20);
    };
    auto held_move = [&](Point to) {
        display.push({.type = host::EventType::MouseMove, .x = to.x, .y = to.y,
                      .buttons = host::kButtonLeft});
        display.wait(20);
    };
    auto release = [&](Point at) {
        display.push({.type = host::EventType::MouseUp, .x = at.x, .y = at.y,
                      .button = host::kButtonLeft, .buttons = 0});
        display.wait(20);
    };
    Prim* line = AddSelected(Make(kLine, {Pic({120, 100}), Pic({220, 100})}));
    // Enter half way: the drag goes on to where the button comes up.
    press({220, 100});
    held_move({230, 110});
    // Enter comes between two held moves; the point must still follow on to (250, 130), where the
    // button comes up.
    Key(scan::Enter);
    held_move({250, 130});
    release({250, 130});
    Run();
    EXPECT_EQ(Points(*line), (std::vector<Point>{Pic({120, 100}), Pic({250, 130})}));
    EXPECT_EQ(slot->undo_count, 1);
    // Five steps right with the arrow key while the button is held.
    line = view->items.tail;
    line->selected = 1;
    Point during{};
    press({250, 130});
    // Five Right presses with the button held move the point from (250, 130) to (255, 130), and
    // the release is queued there too.
    for (int i = 0; i < 5; ++i)
        Key(scan::Right);
    display.call([&] { during = line->tail->pos(); });
    release({255, 130});
    Run();
    EXPECT_EQ(during, Pic({255, 130}));
    EXPECT_EQ(line->tail->pos(), Pic({255, 130}));
    EXPECT_EQ(slot->undo_count, 2);
    // A fixed picture: the same press and move leave the line as it is.
    const auto before = Saved(view->items);
    view->items.tail->selected = 1;
    // With fixed set on the view, the press on the handle must drag nothing and add no record.
    view->fixed = 1;
    DragTo({255, 130}, {300, 200});
    Run();
    EXPECT_EQ(Saved(view->items), before);
    EXPECT_EQ(slot->undo_count, 2);
}

TEST_F(CreateTest, OpenPolylineLosesAnEndVertexDroppedOnItsNeighbour) {
    // Four vertices of an open polyline. Three are made with Make and get their midpoints from
    // Refresh; then a midpoint and the fourth vertex are added at the end, seven points in all.
    const Point v[] = {Pic({100, 80}), Pic({180, 80}), Pic({180, 160}), Pic({260, 160})};
    auto* line = Make<PLinePrim>(kPLine, {v[0], v[1], v[2]});
    line->Refresh(nullptr, nullptr);
    line->AddPoint(Pic({220, 160}));
    line->AddPoint(v[3]);
    AddSelected(line);
    const auto before = Saved(view->items);
    // The first vertex at (100, 80) is dropped one pixel off v[1]. It goes together with its
    // midpoint, leaving five points that start at v[1].
    DragTo({100, 80}, {181, 81});
    Run();
    // Read again from the tail after the drag rather than kept from before it.
    line = static_cast<PLinePrim*>(view->items.tail);
    EXPECT_EQ(Points(*line),
              (std::vector<Point>{v[1], Pic({180, 120}), v[2], Pic({220, 160}), v[3]}));
    ExpectUndoRedo(before, Saved(view->items));
}

// ---- vertex editing rules ------------------------------------------------------

// A polyline with its midpoints at the points given.
template <class T> T* Poly(int type, const std::vector<Point>& at) {
    // Adds points until the item has as many as given, then sets each one's current and remembered
    // position. midpoints = 1 marks the list as already alternating vertices and midpoints; tests
    // of a list just entered set it back to 0.
    auto* item = static_cast<T*>(PrimCreate(type));
    while (item->count < int(at.size()))
        item->AddPoint();
    ControlPoint* c = item->head;
    for (Point p : at) {
        c->x = c->rx = p.x;
        c->y = c->ry = p.y;
        c = c->next;
    }
    item->midpoints = 1;
    return item;
}

// Calls the polyline reshaping methods directly, without the event loop, on items never added to
// the view. The view supplies its plotter and its merge distance, disting.
class VertexEditTest : public ViewTest {
protected:
    // Drops point k at the place and commits as a finished drag does.
    void Drop(Prim& item, int k, Point to) {
        ControlPoint* p = item.PointAt(k);
        ASSERT_NE(p, nullptr);
        // RememberPoint comes before the move, and only x and y change; rx and ry wait for
        // CommitPoint, and the tests expect the distance moved to matter as well as the distance
        // to the neighbours.
        item.RememberPoint(p);
        p->x = to.x;
        p->y = to.y;
        item.Refresh(&view->plotter, p);
        // A point merged away is no longer in the list and gives a negative index, so only a point
        // still present is committed.
        if (item.PointIndex(p) >= 0)
            item.CommitPoint(p, 1);
    }
    void SetUp() override {
        ViewTest::SetUp();
        view = Open(kPlace);
        // The merge distance starts at 300, which the closed, triangle and open rules below are
        // built on; tests that need another value set disting.
        ASSERT_EQ(view->disting, 300);
    }
    PictureView* view = nullptr;
};

TEST_F(VertexEditTest, NewPolylinesGetTheirMidpoints) {
    // Halves of odd sums are truncated towards zero.
    auto* closed = Make<CPLinePrim>(kCPLine, {{0, 0}, {101, 0}, {0, -101}});
    // (0, 0) and (101, 0) give (50, 0), (101, 0) and (0, -101) give (50, -50), and (0, -101) with
    // (0, 0) closes with (0, -50).
    closed->Refresh(&view->plotter, nullptr);
    EXPECT_EQ(closed->midpoints, 1);
    EXPECT_EQ(Points(*closed),
              (std::vector<Point>{{0, 0}, {50, 0}, {101, 0}, {50, -50}, {0, -101}, {0, -50}}));
    // The open line gets the same midpoints except the closing one, five points.
    auto* open = Make<PLinePrim>(kPLine, {{0, 0}, {101, 0}, {0, -101}});
    open->Refresh(&view->plotter, nullptr);
    EXPECT_EQ(Points(*open), (std::vector<Point>{{0, 0}, {50, 0}, {101, 0}, {50, -50}, {0, -101}}));
    // Items as stored already have them.
    closed->Refresh(&view->plotter, nullptr);
    EXPECT_EQ(closed->count, 6);
    delete closed;
    delete open;
}

// Point k dropped at a place, and the points the item has afterwards.
struct DropCase {
    const char* what;
    int k;
    Point to;
    std::vector<Point> want;
};

TEST_F(VertexEditTest, ClosedPolylineRules) {
    // Corners at even indices and midpoints at odd ones, with sides of 1000 and the merge distance
    // at 300.
    const std::vector<Point> square = {{0, 0},       {500, 0},    {1000, 0}, {1000, 500},
                                       {1000, 1000}, {500, 1000}, {0, 1000}, {0, 500}};
    // Distances are sums along the axes. (900, 50) is 150 from the corner (1000, 0), so the
    // midpoint goes back. Corner 4 at (1100, 100) is 200 from (1000, 0) and goes, and the new edge
    // gets (500, 500). Corner 2 at (2000, 0) is far; its midpoints become (1000, 0) and (1500,
    // 500).
    const DropCase cases[] = {
        {"a midpoint dropped near a corner goes back to the middle", 1, {900, 50}, square},
        {"a corner onto its neighbour goes",
         4,
         {1100, 100},
         {{0, 0}, {500, 0}, {1000, 0}, {500, 500}, {0, 1000}, {0, 500}}},
        {"the first corner goes to the end as the closing midpoint",
         0,
         {900, -100},
         {{1000, 0}, {1000, 500}, {1000, 1000}, {500, 1000}, {0, 1000}, {500, 500}}},
        {"a corner moved far keeps both midpoints halfway",
         2,
         {2000, 0},
         {{0, 0},
          {1000, 0},
          {2000, 0},
          {1500, 500},
          {1000, 1000},
          {500, 1000},
          {0, 1000},
          {0, 500}}},
    };
    for (const DropCase& c : cases) {
        auto* item = Poly<CPLinePrim>(kCPLine, square);
        Drop(*item, c.k, c.to);
        EXPECT_EQ(Points(*item), c.want) << c.what;
        delete item;
    }
    // A triangle keeps its corners.
    auto* triangle =
        Poly<CPLinePrim>(kCPLine, {{0, 0}, {500, 0}, {1000, 0}, {500, 500}, {0, 1000}, {0, 500}});
    // Corner 2 is dropped at (100, 1000), 100 from the corner (0, 1000): near, yet with three
    // corners it goes back.
    const auto before = Points(*triangle);
    Drop(*triangle, 2, {100, 1000});
    EXPECT_EQ(Points(*triangle), before);
    delete triangle;
}

TEST_F(VertexEditTest, WithoutADistanceOnlyCoincidentPointsAreNear) {
    // With distance 0, corner 4 one unit from (1000, 0) stays, with the truncated midpoint (1000,
    // 0) between them and (500, 500) from (1000, 1) and (0, 1000). A midpoint moved one unit
    // becomes a vertex between (250, 0) and (750, 0).
    view->disting = 0;
    const std::vector<Point> square = {{0, 0},       {500, 0},    {1000, 0}, {1000, 500},
                                       {1000, 1000}, {500, 1000}, {0, 1000}, {0, 500}};
    const DropCase cases[] = {
        {"a corner one unit beside its neighbour stays",
         4,
         {1000, 1},
         {{0, 0}, {500, 0}, {1000, 0}, {1000, 0}, {1000, 1}, {500, 500}, {0, 1000}, {0, 500}}},
        {"a corner on its neighbour goes",
         4,
         {1000, 0},
         {{0, 0}, {500, 0}, {1000, 0}, {500, 500}, {0, 1000}, {0, 500}}},
        {"a midpoint moved one unit becomes a vertex",
         1,
         {500, 1},
         {{0, 0},
          {250, 0},
          {500, 1},
          {750, 0},
          {1000, 0},
          {1000, 500},
          {1000, 1000},
          {500, 1000},
          {0, 1000},
          {0, 500}}},
    };
    for (const DropCase& c : cases) {
        auto* item = Poly<CPLinePrim>(kCPLine, square);
        Drop(*item, c.k, c.to);
        EXPECT_EQ(Points(*item), c.want) << c.what;
        delete item;
    }
}

TEST_F(VertexEditTest, TriangleAndFillerRules) {
    const std::vector<Point> triangle = {{0, 0},     {500, 0},  {1000, 0},
                                         {500, 500}, {0, 1000}, {0, 500}};
    // Distance 300 again. Midpoint 1 moved to (550, 100) has moved only 150 and goes back. The
    // closing midpoint at (-600, 500) gets (-300, 750) and (-300, 250). Corner 0 at (-400, -400)
    // moves midpoint 1 to (300, -200) and the closing one to (-200, 300).
    struct Row {
        const char* what;
        int type, k;
        Point to;
        std::vector<Point> want;
    } rows[] = {
        {"a midpoint only nudged goes back to the middle", kCPLine, 1, {550, 100}, triangle},
        {"the closing midpoint pulled away becomes a vertex",
         kCPLine,
         5,
         {-600, 500},
         {{0, 0},
          {500, 0},
          {1000, 0},
          {500, 500},
          {0, 1000},
          {-300, 750},
          {-600, 500},
          {-300, 250}}},
        {"the first vertex moved far moves the closing midpoint too",
         kCPLine,
         0,
         {-400, -400},
         {{-400, -400}, {300, -200}, {1000, 0}, {500, 500}, {0, 1000}, {-200, 300}}},
        {"a filler's midpoint pulled away becomes a vertex",
         kFiller,
         1,
         {500, -600},
         {{0, 0},
          {250, -300},
          {500, -600},
          {750, -300},
          {1000, 0},
          {500, 500},
          {0, 1000},
          {0, 500}}},
    };
    for (const Row& r : rows) {
        // The filler row goes through CPLinePrim as well; the type given to PrimCreate decides
        // which item is made.
        auto* item = Poly<CPLinePrim>(r.type, triangle);
        Drop(*item, r.k, r.to);
        EXPECT_EQ(Points(*item), r.want) << r.what;
        delete item;
    }
}

TEST_F(VertexEditTest, OpenPolylineRules) {
    // Four vertices at even indices, with no closing midpoint.
    const std::vector<Point> zigzag = {{0, 0},       {500, 0},    {1000, 0}, {1000, 500},
                                       {1000, 1000}, {500, 1000}, {0, 1000}};
    // (1000, 100) is 100 from the vertex (1000, 0), so the first vertex goes with the midpoint
    // after it. Vertex 4 dropped near (0, 1000) goes, and the merged edge gets (500, 500). Vertex
    // 0 moved to (0, -1000) moves its midpoint to (500, -500).
    const DropCase cases[] = {
        {"the first vertex onto the next goes with its midpoint",
         0,
         {1000, 100},
         {{1000, 0}, {1000, 500}, {1000, 1000}, {500, 1000}, {0, 1000}}},
        {"the last vertex likewise",
         6,
         {900, 1000},
         {{0, 0}, {500, 0}, {1000, 0}, {1000, 500}, {1000, 1000}}},
        {"an inner vertex becomes the merged edge's midpoint",
         4,
         {100, 1000},
         {{0, 0}, {500, 0}, {1000, 0}, {500, 500}, {0, 1000}}},
        {"a midpoint dragged far becomes a vertex",
         1,
         {500, -600},
         {{0, 0},
          {250, -300},
          {500, -600},
          {750, -300},
          {1000, 0},
          {1000, 500},
          {1000, 1000},
          {500, 1000},
          {0, 1000}}},
        {"an end vertex moved far moves its one midpoint",
         0,
         {0, -1000},
         {{0, -1000}, {500, -500}, {1000, 0}, {1000, 500}, {1000, 1000}, {500, 1000}, {0, 1000}}},
    };
    for (const DropCase& c : cases) {
        auto* item = Poly<PLinePrim>(kPLine, zigzag);
        Drop(*item, c.k, c.to);
        EXPECT_EQ(Points(*item), c.want) << c.what;
        delete item;
    }
    // Three vertices cannot lose one.
    auto* short_line =
        Poly<PLinePrim>(kPLine, {{0, 0}, {500, 0}, {1000, 0}, {1000, 500}, {1000, 1000}});
    // Vertex 4 is dropped 100 from (1000, 0), near enough to merge, but with three vertices the
    // line keeps them all and the point goes back to (1000, 1000).
    Drop(*short_line, 4, {1000, 100});
    EXPECT_EQ(Points(*short_line),
              (std::vector<Point>{{0, 0}, {500, 0}, {1000, 0}, {1000, 500}, {1000, 1000}}));
    delete short_line;
}

// The rules with a merge distance of 4: entry, midpoints, vertices, the
// bounds of "near" and the release point kept exactly.
TEST_F(VertexEditTest, RulesAtASmallMergeDistance) {
    // Distance 4, with coordinates so small that one-unit differences decide the rows.
    view->disting = 4;
    // Lists as an entry leaves them, vertices only. With midpoints 0, Refresh without a point
    // inserts the midpoints. Halves of odd sums truncate toward zero: (5, 0) and (0, 3) give (2,
    // 1), and (-5, -3) and (0, 0) give (-2, -1), not (-3, -2).
    struct Entered {
        const char* what;
        int type;
        std::vector<Point> clicks, want;
    } entered[] = {
        {"a triangle", kCPLine, {{0, 0}, {400, 0}, {0, 300}},
         {{0, 0}, {200, 0}, {400, 0}, {200, 150}, {0, 300}, {0, 150}}},
        {"halves truncated", kCPLine, {{0, 0}, {5, 0}, {0, 3}},
         {{0, 0}, {2, 0}, {5, 0}, {2, 1}, {0, 3}, {0, 1}}},
        {"negative halves truncated toward zero", kCPLine, {{-5, -3}, {0, 0}, {-5, 3}},
         {{-5, -3}, {-2, -1}, {0, 0}, {-2, 1}, {-5, 3}, {-5, 0}}},
        {"a filler", kFiller, {{0, 0}, {400, 0}, {0, 300}},
         {{0, 0}, {200, 0}, {400, 0}, {200, 150}, {0, 300}, {0, 150}}},
        {"an open polyline", kPLine, {{0, 0}, {400, 0}, {0, 300}},
         {{0, 0}, {200, 0}, {400, 0}, {200, 150}, {0, 300}}},
    };
    for (const Entered& e : entered) {
        Prim* item;
        if (e.type == kPLine) {
            auto* line = Poly<PLinePrim>(e.type, e.clicks);
            line->midpoints = 0; // just entered
            item = line;
        } else {
            auto* poly = Poly<CPLinePrim>(e.type, e.clicks);
            poly->midpoints = 0;
            item = poly;
        }
        item->Refresh(&view->plotter, nullptr);
        EXPECT_EQ(Points(*item), e.want) << e.what;
        item->Refresh(&view->plotter, nullptr); // no point given: nothing more
        EXPECT_EQ(Points(*item), e.want) << e.what << ", refreshed again";
        delete item;
    }

    const std::vector<Point> triangle = {{0, 0}, {200, 0}, {400, 0}, {200, 150}, {0, 300}, {0, 150}};
    const std::vector<Point> square = {{0, 0},     {50, 0},    {100, 0}, {100, 50},
                                       {100, 100}, {50, 100},  {0, 100}, {0, 50}};
    const std::vector<Point> open = {{0, 0}, {200, 0}, {400, 0}, {200, 150}, {0, 300}};
    const std::vector<Point> open7 = {{0, 0},   {100, -50}, {200, -100}, {300, -50},
                                      {400, 0}, {200, 150}, {0, 300}};
    // from refers to one of the local lists above, which outlive the rows. Dropping the square's
    // corner 0 near either neighbour, (100, 0) after it or (0, 100) before it, gives the same
    // list: it starts at the next corner and ends with the closing midpoint (50, 50).
    struct Row {
        const char* what;
        int type;
        const std::vector<Point>& from;
        int k;
        Point to;
        std::vector<Point> want;
    } rows[] = {
        {"a midpoint pulled far becomes a vertex", kCPLine, triangle, 1, {200, -100},
         {{0, 0}, {100, -50}, {200, -100}, {300, -50}, {400, 0}, {200, 150}, {0, 300}, {0, 150}}},
        // The distance moved decides as well as the distance to the corners:
        // a handle only nudged adds nothing.
        {"a midpoint moved by 3 goes back", kCPLine, triangle, 1, {202, 1}, triangle},
        {"a midpoint near a corner goes back", kCPLine, triangle, 1, {2, 1}, triangle},
        {"the closing midpoint's second corner is the first point", kCPLine, triangle, 5, {-100, 150},
         {{0, 0}, {200, 0}, {400, 0}, {200, 150}, {0, 300}, {-50, 225}, {-100, 150}, {-50, 75}}},
        {"a corner moved far moves its midpoints", kCPLine, triangle, 2, {500, 100},
         {{0, 0}, {250, 50}, {500, 100}, {250, 200}, {0, 300}, {0, 150}}},
        {"the first corner moves the closing midpoint", kCPLine, triangle, 0, {-100, -100},
         {{-100, -100}, {150, -50}, {400, 0}, {200, 150}, {0, 300}, {-50, 100}}},
        {"a corner onto its neighbour goes", kCPLine, square, 2, {1, 1},
         {{0, 0}, {50, 50}, {100, 100}, {50, 100}, {0, 100}, {0, 50}}},
        {"the first corner onto the next goes to the end", kCPLine, square, 0, {99, 1},
         {{100, 0}, {100, 50}, {100, 100}, {50, 100}, {0, 100}, {50, 50}}},
        {"the first corner onto the one before it", kCPLine, square, 0, {1, 99},
         {{100, 0}, {100, 50}, {100, 100}, {50, 100}, {0, 100}, {50, 50}}},
        {"a triangle keeps its corners", kCPLine, triangle, 2, {1, 1}, triangle},
        {"near is a distance of at most 4", kCPLine, square, 2, {3, 1},
         {{0, 0}, {50, 50}, {100, 100}, {50, 100}, {0, 100}, {0, 50}}},
        {"a distance of 5 is far", kCPLine, square, 2, {4, 1},
         {{0, 0}, {2, 0}, {4, 1}, {52, 50}, {100, 100}, {50, 100}, {0, 100}, {0, 50}}},
        {"only the neighbours count", kCPLine, square, 2, {0, 100},
         {{0, 0}, {0, 50}, {0, 100}, {50, 100}, {100, 100}, {50, 100}, {0, 100}, {0, 50}}},
        {"a filler's midpoint", kFiller, triangle, 1, {200, -100},
         {{0, 0}, {100, -50}, {200, -100}, {300, -50}, {400, 0}, {200, 150}, {0, 300}, {0, 150}}},
        {"an open line's midpoint", kPLine, open, 1, {200, -100}, open7},
        {"three vertices cannot lose one", kPLine, open, 0, {399, 1}, open},
        {"the first vertex goes with its midpoint", kPLine, open7, 0, {199, -99},
         {{200, -100}, {300, -50}, {400, 0}, {200, 150}, {0, 300}}},
        {"the last vertex goes with its midpoint", kPLine, open7, 6, {399, 1},
         {{0, 0}, {100, -50}, {200, -100}, {300, -50}, {400, 0}}},
        {"an inner vertex becomes the merged edge's midpoint", kPLine, open7, 2, {1, -1},
         {{0, 0}, {200, 0}, {400, 0}, {200, 150}, {0, 300}}},
        {"an end vertex moved far moves one midpoint", kPLine, open, 0, {-100, 0},
         {{-100, 0}, {150, 0}, {400, 0}, {200, 150}, {0, 300}}},
        {"the ends of an open line are no neighbours", kPLine, open, 0, {1, 299},
         {{1, 299}, {200, 149}, {400, 0}, {200, 150}, {0, 300}}},
        {"the release point is the new vertex", kCPLine, triangle, 1, {123, -77},
         {{0, 0}, {61, -38}, {123, -77}, {261, -38}, {400, 0}, {200, 150}, {0, 300}, {0, 150}}},
    };
    // A midpoint moved from (200, 0) to (202, 1) has moved 3 and goes back. On the square, corner
    // 2 at (3, 1) is 4 from (0, 0) and goes; at (4, 1) it is 5 away and stays, with midpoints (2,
    // 0) and (52, 50). The release (123, -77) gives midpoints (61, -38) and (261, -38).
    for (const Row& r : rows) {
        Prim* item = r.type == kPLine ? static_cast<Prim*>(Poly<PLinePrim>(r.type, r.from))
                                      : Poly<CPLinePrim>(r.type, r.from);
        Drop(*item, r.k, r.to);
        EXPECT_EQ(Points(*item), r.want) << r.what;
        // What stands is committed: a later transformation starts from it.
        for (ControlPoint* c = item->head; c; c = c->next)
            EXPECT_TRUE(c->x == c->rx && c->y == c->ry) << r.what;
        delete item;
    }
}

// Rows at a merge distance of 10, each a polyline, the drops made on it in
// turn (the point given to Refresh, or none) and the points it ends with.
TEST_F(VertexEditTest, ReshapingRowsOneByOne) {
    // Distance 10. The open line whose ends lie 2 apart stays, since its first and last vertices
    // are not neighbours, and its midpoint becomes (200, 149).
    view->disting = 10;
    const std::vector<Point> triangle = {{0, 0},     {200, 0}, {400, 0},
                                         {200, 150}, {0, 300}, {0, 150}};
    const std::vector<Point> square = {{0, 0},     {200, 0},   {400, 0}, {400, 150},
                                       {400, 300}, {200, 300}, {0, 300}, {0, 150}};
    const std::vector<Point> open3 = {{0, 0}, {50, 0}, {100, 0}, {100, 50}, {100, 100}};
    const std::vector<Point> open4 = {{0, 0},     {50, 0},   {100, 0}, {100, 50},
                                      {100, 100}, {50, 100}, {0, 100}};
    // This local struct hides the fixture's Drop method within the test body, so the drops are
    // made inline in the loop below.
    struct Drop {
        int k;
        Point to;
    };
    // midpoints 0 marks a list just entered. Then no point is moved, and Refresh is still given
    // the point, which must only add midpoints.
    struct Row {
        const char* what;
        int type;
        std::vector<Point> from;
        std::int16_t midpoints;
        std::vector<Drop> drops; // k = -1: no point given; -2: another item's point
        std::vector<Point> want;
    } rows[] = {
        {"midpoints of large coordinates are halves of the whole sums",
         kPLine,
         {{30000, 30000}, {32000, -32000}, {-32000, 32000}},
         0,
         {{-1, {}}},
         {{30000, 30000}, {31000, -1000}, {32000, -32000}, {0, 0}, {-32000, 32000}}},
        {"a new polyline only gets its midpoints, whatever point is given",
         kCPLine,
         {{0, 0}, {400, 0}, {0, 300}},
         0,
         {{2, {900, 900}}},
         triangle},
        {"another item's point changes nothing", kCPLine, triangle, 1, {{-2, {}}}, triangle},
        {"a stale midpoint nudged near a corner goes to the middle",
         kCPLine,
         {{0, 0}, {190, 7}, {400, 0}, {200, 150}, {0, 300}, {0, 150}},
         1,
         {{1, {5, 3}}},
         triangle},
        {"the first corner's midpoints are truncated toward zero",
         kCPLine,
         triangle,
         1,
         {{0, {-101, -51}}},
         {{-101, -51}, {149, -25}, {400, 0}, {200, 150}, {0, 300}, {-50, 124}}},
        {"the last corner onto the first goes",
         kCPLine,
         square,
         1,
         {{6, {2, 2}}},
         {{0, 0}, {200, 0}, {400, 0}, {400, 150}, {400, 300}, {200, 150}}},
        {"a pentagon loses two corners, then keeps its last three",
         kCPLine,
         {{0, 0},
          {200, 0},
          {400, 0},
          {400, 150},
          {400, 300},
          {300, 400},
          {200, 500},
          {100, 400},
          {0, 300},
          {0, 150}},
         1,
         {{2, {3, 3}}, {2, {203, 498}}, {2, {2, 302}}},
         {{0, 0}, {100, 250}, {200, 500}, {100, 400}, {0, 300}, {0, 150}}},
        {"a filler loses a corner as a polyline does",
         kFiller,
         square,
         1,
         {{2, {5, 3}}},
         {{0, 0}, {200, 150}, {400, 300}, {200, 300}, {0, 300}, {0, 150}}},
        {"near is by the sum of the distances along the axes",
         kCPLine,
         square,
         1,
         {{2, {7, 7}}},
         {{0, 0}, {3, 3}, {7, 7}, {203, 153}, {400, 300}, {200, 300}, {0, 300}, {0, 150}}},
        {"an open line's last vertex moved far moves its one midpoint",
         kPLine,
         open3,
         1,
         {{4, {200, 200}}},
         {{0, 0}, {50, 0}, {100, 0}, {150, 100}, {200, 200}}},
        {"an open line's inner vertex moved far moves both midpoints",
         kPLine,
         open4,
         1,
         {{2, {120, -20}}},
         {{0, 0}, {60, -10}, {120, -20}, {110, 40}, {100, 100}, {50, 100}, {0, 100}}},
        {"an open line of two vertices keeps both",
         kPLine,
         {{0, 0}, {50, 0}, {100, 0}},
         1,
         {{0, {98, 1}}},
         {{0, 0}, {50, 0}, {100, 0}}},
    };
    // A separate item whose head is the point given in the rows marked -2; it is deleted after all
    // rows.
    auto* other = Make<CPLinePrim>(kCPLine, {{5, 5}, {6, 6}});
    // The pentagon row: corner 2 at (3, 3) is 6 from (0, 0) and goes, giving the midpoint (200,
    // 150). The new corner 2, (400, 300), dropped at (203, 498) is 5 from (200, 500) and goes too.
    // The third drop, 4 from (0, 300), is refused, as three corners remain.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        Prim* item = r.type == kPLine ? static_cast<Prim*>(Poly<PLinePrim>(r.type, r.from))
                                      : Poly<CPLinePrim>(r.type, r.from);
        // Large coordinates: (30000, 30000) and (32000, -32000) give (31000, -1000), and (32000,
        // -32000) with (-32000, 32000) give (0, 0), so sums past 16 bits are halved whole.
        if (r.midpoints == 0) {
            if (auto* line = dynamic_cast<PLinePrim*>(item))
                line->midpoints = 0;
            else
                static_cast<CPLinePrim*>(item)->midpoints = 0;
        }
        for (const Drop& d : r.drops) {
            ControlPoint* p = d.k == -1 ? nullptr : d.k == -2 ? other->head : item->PointAt(d.k);
            // Only in a list that already holds midpoints is the point moved; otherwise Refresh is
            // just handed the point.
            if (d.k >= 0 && r.midpoints) {
                item->RememberPoint(p);
                p->x = d.to.x;
                p->y = d.to.y;
            }
            // Refresh returns 1 for every drop in every row, including a null point and the other
            // item's point.
            EXPECT_EQ(item->Refresh(&view->plotter, p), 1);
            // p is null for -1, and for -2 the other item's head is not in this list, so neither
            // is committed.
            if (p && item->PointIndex(p) >= 0)
                item->CommitPoint(p, 1);
        }
        // (7, 7) is 7 from (0, 0) on each axis but 14 in sum, over 10, so the corner stays, with
        // midpoints (3, 3) and (203, 153).
        EXPECT_EQ(Points(*item), r.want);
        // A filler stays a filler and a closed polyline stays closed, whatever was merged.
        EXPECT_EQ(item->type, r.type);
        delete item;
    }
    delete other;
}

// Only the count is checked: every drop must leave at least one point and run to the end.
TEST_F(VertexEditTest, StoredListsOfOddShapesAreEditedSafely) {
    // As a damaged or hand-made file may hold them: too few points, or an
    // open line that ends with a midpoint.
    const std::vector<std::vector<Point>> lists = {
        {{0, 0}}, {{0, 0}, {500, 0}}, {{0, 0}, {500, 0}, {1000, 0}, {1000, 500}}};
    for (int type : {kPLine, kCPLine}) {
        for (const auto& points : lists) {
            for (int k = 0; k < int(points.size()); ++k) {
                // Poly with no points gives the type's own starting list. It is emptied from the
                // head and refilled with the stored points, and midpoints stays 1 from Poly.
                Prim* item = type == kPLine ? static_cast<Prim*>(Poly<PLinePrim>(type, {}))
                                            : Poly<CPLinePrim>(type, {});
                while (item->count > 0)
                    item->RemovePoint(item->head);
                for (Point p : points)
                    item->AddPoint(p);
                // Every index of every list is dropped far off, at (10, 2000).
                Drop(*item, k, {10, 2000});
                EXPECT_GE(item->count, 1) << type << " " << points.size() << " " << k;
                delete item;
            }
        }
    }
}

// Inserts and removals leave a list linked both ways with the right count;
// lists the mouse entry never makes, and coordinates whose sums and
// distances leave 16 bits, are edited by the same rules.
TEST_F(VertexEditTest, ListsStayWholeAndUnusualOnesFollowTheRules) {
    // Each row also walks the list: every prev must be the point before it, tail the last point,
    // and count the number of points.
    view->disting = 10;
    using Pts = std::vector<Point>;
    const Pts triangle = {{0, 0}, {50, 0}, {100, 0}, {50, 50}, {0, 100}, {0, 50}};
    const Pts square = {{0, 0},     {50, 0},   {100, 0}, {100, 50},
                        {100, 100}, {50, 100}, {0, 100}, {0, 50}};
    const Pts open4 = {{0, 0}, {50, 0}, {100, 0}, {100, 50}, {100, 100}, {50, 100}, {0, 100}};
    // index is where the dropped point stands afterwards. The square's merged first corner is
    // relinked at index 5 as the closing midpoint, and an open line's merged end vertex leaves the
    // list (-2).
    struct Row {
        const char* what;
        int type;
        Pts from;
        std::int16_t midpoints;
        int k; // -1: no point given
        Point to;
        Pts want;
        int index; // of the dropped point afterwards; -2: gone from the list
    } rows[] = {
        {"a midpoint pulled away links in two new midpoints",
         kCPLine,
         triangle,
         1,
         1,
         {50, -40},
         {{0, 0}, {25, -20}, {50, -40}, {75, -20}, {100, 0}, {50, 50}, {0, 100}, {0, 50}},
         2},
        {"the first corner dropped on its neighbour is relinked at the end",
         kCPLine,
         square,
         1,
         0,
         {97, 2},
         {{100, 0}, {100, 50}, {100, 100}, {50, 100}, {0, 100}, {50, 50}},
         5},
        {"an open line's first vertex goes with its midpoint",
         kPLine,
         open4,
         1,
         0,
         {97, 3},
         {{100, 0}, {100, 50}, {100, 100}, {50, 100}, {0, 100}},
         -2},
        {"an open line's last vertex goes with its midpoint",
         kPLine,
         open4,
         1,
         6,
         {97, 99},
         {{0, 0}, {50, 0}, {100, 0}, {100, 50}, {100, 100}},
         -2},
        {"a triangle's first corner stays first", kCPLine, triangle, 1, 0, {97, 2}, triangle, 0},
        {"a closed list of two vertices loses none",
         kCPLine,
         {{0, 0}, {50, 0}, {100, 0}, {50, 0}},
         1,
         2,
         {3, 0},
         {{0, 0}, {50, 0}, {100, 0}, {50, 0}},
         2},
        {"four new corners get a midpoint on every edge",
         kCPLine,
         {{0, 0}, {100, 0}, {100, 100}, {0, 100}},
         0,
         -1,
         {},
         square,
         0},
        {"four new vertices of an open line likewise",
         kPLine,
         {{0, 0}, {100, 0}, {100, 100}, {0, 100}},
         0,
         -1,
         {},
         open4,
         0},
        {"distances beyond 16 bits are far",
         kPLine,
         {{-30000, 0}, {0, 0}, {30000, 0}},
         1,
         1,
         {0, 20000},
         {{-30000, 0}, {-15000, 10000}, {0, 20000}, {15000, 10000}, {30000, 0}},
         2},
    };
    // The triangle's corner 0 at (97, 2) is 5 from (100, 0) but stays first, as a triangle keeps
    // its corners. (0, 20000) is 50000 in sum from (-30000, 0), past 16 bits, and counts as far,
    // becoming a vertex between (-15000, 10000) and (15000, 10000).
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        Prim* item;
        if (r.type == kPLine) {
            auto* line = Poly<PLinePrim>(r.type, r.from);
            line->midpoints = r.midpoints;
            item = line;
        } else {
            auto* poly = Poly<CPLinePrim>(r.type, r.from);
            poly->midpoints = r.midpoints;
            item = poly;
        }
        // k -1 passes no point; those rows check that Refresh puts midpoints between four new
        // corners or vertices.
        ControlPoint* p = r.k >= 0 ? item->PointAt(r.k) : nullptr;
        if (p) {
            item->RememberPoint(p);
            p->x = r.to.x;
            p->y = r.to.y;
        }
        EXPECT_EQ(item->Refresh(&view->plotter, p), 1);
        if (p) {
            EXPECT_EQ(item->PointIndex(p), r.index);
            // Only a point still in the list is committed.
            if (r.index >= 0)
                item->CommitPoint(p, 1);
        }
        EXPECT_EQ(Points(*item), r.want);
        int n = 0;
        const ControlPoint* last = nullptr;
        // The head's prev must be null, and each later prev the point before it.
        for (const ControlPoint* c = item->head; c; last = c, c = c->next, ++n)
            EXPECT_EQ(c->prev, last) << n;
        EXPECT_EQ(item->tail, last);
        EXPECT_EQ(item->count, n);
        delete item;
    }
    // Another item's point is neither taken in nor moved.
    auto* poly = Poly<CPLinePrim>(kCPLine, triangle);
    auto* other = Poly<CPLinePrim>(kCPLine, triangle);
    other->head->x = 50;
    other->head->y = -40;
    EXPECT_EQ(poly->Refresh(&view->plotter, other->head), 1);
    EXPECT_EQ(Points(*poly), triangle);
    EXPECT_EQ(other->head->pos(), (Point{50, -40}));
    delete poly;
    delete other;
}

} // namespace
} // namespace mostrel::editor::testing
