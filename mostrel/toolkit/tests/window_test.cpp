/*
 * Tests the window and control layer of the toolkit on an emulated 640x480 screen: painting
 * through per-window clips, repaint requests, focus and activation, event routing, hot keys and
 * command rows, maximising and iconifying, places kept in resources, and modal loops. WindowTest
 * starts the machine with kResources and keeps one root Control spanning the screen; each test
 * inserts children under it with Add, calls Start to open and activate the tree, then sends events
 * or paint calls and checks what the recording windows saw. Patch records painted pixels into a
 * shared Grid, Logged records protocol calls into gLog, and Rec and RecBox record each paint call
 * as a text line. Table-driven tests run their rows through RunCases, which clears logs, resets
 * the root's rects, runs the row and destroys the root's children, so rows share the root, the
 * globals and the resource store but not windows.
 */
#include "mostrel/window.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "device_fixture.h"
#include "mostrel/framed.h"
#include "mostrel/mouse.h"
#include "mostrel/sound.h"

namespace mostrel {
namespace {

// Resource lines as the machine reads them: a "*.Name" pattern that matches a window's instance
// name, a property, a letter for the value's kind, and the value. Tests give windows these exact
// names to pull the values in; a Box named "Framed" reads Region 100 50 300 250 and opens at
// {100,50,299,249}, since a stored place's far ends are one past the last pixel. Writes made
// during a test (WinSetRegion, Destroy, WinRegionStore) change this store for the rest of that
// test, because nothing between table rows reloads it.
constexpr const char* kResources = R"(
*.Framed   Region   r   100 50 300 250
*.Framed   Icon     r   -1 -1 -33 -33
*.Anchored Region   r   -1 2 -21 10
*.Keyed    HotKey   i   0x13B
*.Keyed    Mouse    c   3
*.Runner   Run      i   0x13C
*.Stored   Region   r   10 20 110 70
*.Kept     Region   r   10 20 110 70
*.Kept     Icon     r   0 0 32 32
*.Shaped   Mouse    c   4
*.Own      Mouse    c   5
*.Iconic   Region   r   10 20 210 120
*.Iconic   Icon     r   0 330 32 350
*.Drifter  Region   r   10 20 110 70
*.Drifter  Icon     r   0 330 32 350
*.Mover    Region   r   10 20 110 70
*.Doomed   Region   r   10 20 110 70
Devices.Mouse Cursors ms "A" "B" "C" "D" "E" "F" "G"
Root.Orphan Depth   i   4
)";

// Every pixel of the screen, with how often it was painted and by whom.
struct Grid {
    // How many times each screen pixel was painted, indexed as y*640+x; any value above 1 means a
    // pixel was drawn more than once.
    std::vector<int> count = std::vector<int>(640 * 480);
    // The last window that painted each pixel, so a later paint over the same pixel replaces the
    // earlier owner; null means nothing painted there since the last Clear.
    std::vector<const Window*> owner = std::vector<const Window*>(640 * 480);
    // Counts every pixel of r with both ends included, so Rect{10,10,19,19} adds 100 pixels;
    // callers pass a window's port.clip, which is in screen coordinates.
    void Add(const Rect& r, const Window* w) {
        for (int y = r.y1; y <= r.y2; ++y)
            for (int x = r.x1; x <= r.x2; ++x) {
                ++count[std::size_t(y * 640 + x)];
                owner[std::size_t(y * 640 + x)] = w;
            }
    }
    // Paint count at one screen pixel, read with the same y*640+x index that Add writes.
    int At(int x, int y) const { return count[std::size_t(y * 640 + x)]; }
    // The window that painted a pixel last, or null when no paint touched it.
    const Window* Owner(int x, int y) const { return owner[std::size_t(y * 640 + x)]; }
    // Sum of all counts, i.e. the painted pixels with repeats counted again; tests compare it with
    // width*height of the pieces they expect.
    int Total() const {
        int n = 0;
        for (int c : count)
            n += c;
        return n;
    }
    // Assigning a fresh Grid refills both vectors with zeros and nulls, which is how tests start
    // counting a new paint.
    void Clear() { *this = Grid{}; }
};

// A window that records what it painted (through its port's clip) and the
// events it saw.
class Patch : public Window {
public:
    // The default flags make a Patch a tab stop, so after Start the topmost Patch in a parent is
    // usually the one that gets the focus.
    Patch(const char* name, Grid* grid, Rect place, std::uint16_t flags = kWinTabStop)
        : Window(name, flags), grid_(grid) {
        rect = place;
    }
    // Each paint call's area is in the window's own coordinates; converted to the screen it must
    // equal the port's clip, which checks that the toolkit hands every piece already cut to what
    // is visible. The grid then records the clip, not the area.
    void Paint(const Rect& area, int, Window*) override {
        Rect screen = area;
        WinRectToScreen(this, screen);
        EXPECT_EQ(screen, port.clip) << context.instance_name;
        grid_->Add(port.clip, this);
    }
    // Every event type that reaches the window is recorded before the take decision, so tests see
    // even the events it passes on.
    void HandleEvent(Event& event) override {
        seen.push_back(event.type);
        if (take)
            event.consumed = 1;
    }
    // Event types in arrival order; tests compare it with a one-element vector to prove a single
    // delivery.
    std::vector<std::uint16_t> seen;
    // When false the window leaves events unconsumed, letting the control route them on (to hot
    // keys, leftovers or the post-event callback).
    bool take = true;

private:
    // Grid the window paints into; owned by the fixture or the case, never by the Patch.
    Grid* grid_;
};

// A Control placed at a rect, with extra control flags and an optional icon, used as a container
// in the tests. The rect set here is only a start: when the name matches a Region line in
// kResources ("Framed", "Stored", "Kept", "Iconic" and others) the control takes its place from
// there on opening.
class Box : public Control {
public:
    // Rect{} with a resource name lets the Region decide the place, as in the maximise and iconify
    // tests.
    Box(const char* name, Rect place, std::uint16_t control_flags = 0, Window* icon = nullptr)
        : Control(name, kWinTabStop, control_flags, icon) {
        rect = place;
    }
};

// Fixture that owns the root control and the grid, starts the emulated machine for each test and
// tears the window tree down after it.
class WindowTest : public testing::DeviceTest {
public:
    // StartMachine must run first so the resources and devices exist before events and screen
    // state are set up. The screen's display rect and the root both cover 0..639 by 0..479
    // inclusive, which is what every coordinate in these tests is measured against.
    void SetUp() override {
        StartMachine(kResources);
        SetMode(0x12);
        EventsInit(1, 1);
        Screen().display = {0, 0, 639, 479};
        root.rect = {0, 0, 639, 479};
    }
    // The root's children are destroyed before the event manager and the screen state go, and the
    // repaint hold is forced to 0 in case a test left it raised, so the next test starts with
    // painting allowed.
    void TearDown() override {
        root.Destroy(0);
        RepaintHold() = 0;
        EventsDone(1);
        Screen() = ScreenShared{};
        DeviceTest::TearDown();
    }
    // Opening the root with no parent loads, lays out and updates the whole tree; activating it
    // then gives each control's focus to a child, which is why tests assert root.focus equals the
    // last inserted focusable window right after Start.
    void Start() {
        WinOpen(&root, nullptr);
        root.Activate();
    }
    // Builds a window from the given arguments and inserts it under parent, on top of the siblings
    // inserted before it. Tests do not delete what Add makes; ClearRoot and TearDown destroy the
    // root's children instead.
    template <class W, class... A> W* Add(Control* parent, A&&... args) {
        W* w = new W(std::forward<A>(args)...);
        WinInsert(parent, w);
        return w;
    }
    // A case of a table starts on a full-screen root and leaves it bare.
    void FreshRoot() {
        // Cases change root.rect (to a 350-row screen) or root.client (to a shorter client area),
        // so every row restores all three rects to the full screen before it builds anything.
        root.rect = {0, 0, 639, 479};
        root.client = root.inner = root.rect;
    }
    // Besides destroying the children this forgets the root's focus and control flags and drops
    // any repaint hold, so the next row's Start begins from a bare root.
    void ClearRoot() {
        root.Destroy(0);
        root.control_flags = 0;
        root.focus = nullptr;
        RepaintHold() = 0;
    }
    // One row of a table test: a label shown on failure and the body that builds and checks its
    // own windows.
    struct Case {
        const char* what;
        std::function<void(WindowTest&)> run;
    };
    // Each case after `before`, on a fresh root.
    void RunCases(std::span<const Case> cases, const std::function<void()>& before) {
        // The order matters: before clears the logs, FreshRoot resets the root, the row runs,
        // ClearRoot removes its windows. SCOPED_TRACE attaches the row's label to every failure
        // inside it.
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            before();
            FreshRoot();
            c.run(*this);
            ClearRoot();
        }
    }
    // Clears the counts first, then asks for a repaint of the whole root, so the grid afterwards
    // shows exactly one full repaint.
    void PaintAll() {
        grid.Clear();
        WinInvalidate(&root, nullptr);
    }
    // Counts the 330 Hz tones the emulated display recorded since the machine started; tests use
    // it as the number of refusal beeps, often as a difference from a value read earlier.
    int Beeps() {
        int n = 0;
        for (const auto& t : display.tones())
            n += t.frequency_hz == 330;
        return n;
    }
    // A left-button press at screen coordinates, built but not queued; tests either hand it to
    // HandleEvent or put it in the queue with EventPut.
    static Event Click(int x, int y) {
        Event e;
        e.type = kEvMouseDown;
        e.x = std::int16_t(x);
        e.y = std::int16_t(y);
        e.button = 1;
        return e;
    }
    // A window command event with the given code, for close, iconify and the other command codes.
    static Event Command(std::uint16_t code) {
        Event e;
        e.type = kEvCommand;
        e.code = code;
        return e;
    }
    // A key event; the code is the key value the toolkit compares with hot keys and command keys.
    static Event Key(std::uint16_t key) {
        Event e;
        e.type = kEvKey;
        e.key = key;
        return e;
    }
    // The next event of a type, from the queue and the devices.
    Event Next(std::uint16_t type) {
        Event e;
        for (int i = 0; i < 1000; ++i) {
            e = Event{};
            if (EventGet(e) == type)
                return e;
        }
        ADD_FAILURE() << "no event of type " << type;
        return Event{};
    }

    // The root's instance name is "Root", which the "Root.Orphan Depth" resource line depends on;
    // it has no window flags and no icon.
    Control root{"Root", 0, 0, nullptr};
    // Shared by every Patch the tests create; PaintAll and the cases clear it before each paint
    // they check.
    Grid grid;
};

// By these expectations a stored place is read against the inner rect with its far ends one past
// the last pixel: {10,8,69,14} gives {10,8,68,13}. When the second value of an axis is negative
// both values count from the far edge, the first as the end and the second as the start: against
// 640 columns, {-1,..,-21,..} gives start 640-21=619 and end 640-1-1=638.
TEST(WinRegion, PlacesAgainstTheInnerRect) {
    // A 640 by 350 inner rect, so the far-edge offsets are taken from 640 columns and 350 rows.
    const Rect inner{0, 0, 639, 349};
    const struct {
        Rect stored;
        Rect place;
    } cases[] = {
        {{-1, 2, -21, 10}, {619, 2, 638, 9}}, // anchored at the right edge
        {{10, 8, 69, 14}, {10, 8, 68, 13}},
        {{0, 0, 640, 350}, {0, 0, 639, 349}},
        {{-1, -1, -33, -33}, {607, 317, 638, 348}},
    };
    // Each case is read into a place and then written back with the stored value as the pattern,
    // which must give the stored value again, so the orientation (plain or from the far edge)
    // survives a round trip.
    for (const auto& c : cases) {
        // For the moved place {600,2,629,9} the x axis stays anchored: the end 629+1=630 is stored
        // as 630-640=-10 and the start as 600-640=-40, giving {-10,2,-40,10}.
        EXPECT_EQ(RegionToRect(c.stored, inner), c.place);
        // Stored back in the same orientation.
        EXPECT_EQ(RegionFromRect(c.place, c.stored, inner), c.stored);
    }
    // A moved place keeps its anchoring.
    EXPECT_EQ(RegionFromRect({600, 2, 629, 9}, {-1, 2, -21, 10}, inner), (Rect{-10, 2, -40, 10}));
}

// Low, Frame and Top are root children in that order, so Top is topmost; Inside lives in Frame at
// Frame's own coordinates 0..149 by 0..99, i.e. screen 100..249 by 100..199.
TEST_F(WindowTest, OverlappingChildrenArePaintedOnceByTheVisibleWindow) {
    Patch* low = Add<Patch>(&root, "Low", &grid, Rect{10, 10, 209, 209});
    Box* frame = Add<Box>(&root, "Frame", Rect{100, 100, 399, 299});
    Patch* inside = Add<Patch>(frame, "Inside", &grid, Rect{0, 0, 149, 99});
    Patch* top = Add<Patch>(&root, "Top", &grid, Rect{150, 150, 249, 249});
    Start();
    // The last inserted child is the topmost, and the root's last must still be Top after Start.
    ASSERT_EQ(root.last, top);
    // One full repaint through the root; every pixel count after it must be 0 or 1.
    PaintAll();
    int covered = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            // No pixel may be painted twice, however the windows overlap.
            ASSERT_LE(grid.At(x, y), 1) << x << "," << y;
            covered += grid.At(x, y);
        }
    // Union of the three visible windows, less the frame's empty part.
    EXPECT_EQ(grid.Owner(50, 50), low);
    EXPECT_EQ(grid.Owner(120, 120), inside);
    EXPECT_EQ(grid.Owner(200, 200), top);
    // (300,280) lies inside Frame but outside Inside and Top; a Box paints no background of its
    // own, so nothing owns it.
    EXPECT_EQ(grid.Owner(300, 280), nullptr); // the frame paints no background
    // Builds the expected painted set by hand: Top, then Inside, then Low only where Frame's rect
    // does not cover it. Frame's empty part still hides Low, so Low's clause leaves out every
    // pixel with x>=100 and y>=100.
    int visible = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            visible += (x >= 150 && x <= 249 && y >= 150 && y <= 249) ||
                       (x >= 100 && x <= 249 && y >= 100 && y <= 199) ||
                       (x >= 10 && x <= 209 && y >= 10 && y <= 209 &&
                        !(x >= 100 && y >= 100)); // low, where the frame leaves it
    // The painted total must match that union, so nothing under Frame's empty part leaked through.
    EXPECT_EQ(covered, visible);
}

// A background window is painted whole before the others and is not clipped by them, so pixels
// under Over are painted twice.
TEST_F(WindowTest, BackgroundIsPaintedWholeFirst) {
    Patch* back = Add<Patch>(&root, "Back", &grid, Rect{0, 0, 639, 479}, kWinBackground);
    Patch* over = Add<Patch>(&root, "Over", &grid, Rect{10, 10, 19, 19});
    Start();
    PaintAll();
    // Two paints at (15,15): the background first, then Over, which owns the pixel because it
    // painted last.
    EXPECT_EQ(grid.At(15, 15), 2);
    EXPECT_EQ(grid.Owner(15, 15), over);
    EXPECT_EQ(grid.Owner(30, 30), back);
    // A repaint of the background alone stays clipped by the window over it.
    grid.Clear();
    // A repaint of the background alone is clipped by the window above it: the whole screen less
    // Over's 10 by 10 square, 640*480-100 pixels.
    WinInvalidate(back, nullptr);
    EXPECT_EQ(grid.At(15, 15), 0);
    EXPECT_EQ(grid.Total(), 640 * 480 - 100);
}

// Three requests that must paint nothing: a window entirely under a sibling, a window inside a
// hidden control, and a whole-root request while the repaint hold is raised.
TEST_F(WindowTest, RepaintRequestsThatPaintNothing) {
    Patch* under = Add<Patch>(&root, "Under", &grid, Rect{20, 20, 29, 29});
    Add<Patch>(&root, "Cover", &grid, Rect{10, 10, 49, 49});
    Box* shut = Add<Box>(&root, "Shut", Rect{300, 300, 399, 399});
    Patch* in_shut = Add<Patch>(shut, "InShut", &grid, Rect{0, 0, 9, 9});
    Start();
    // The flag is set directly, not through WinShow, so no repaint happens when Shut becomes
    // hidden.
    shut->flags |= kWinHidden;
    grid.Clear();
    WinInvalidate(under, nullptr); // entirely under another child
    WinInvalidate(in_shut, nullptr);
    // Raising the hold around the root request suppresses it; the hold is lowered again so the
    // test leaves it at 0.
    ++RepaintHold();
    WinInvalidate(&root, nullptr);
    --RepaintHold();
    EXPECT_EQ(grid.Total(), 0);
}

// One and Two are frames side by side, each filled by one Patch; Two is inserted last, so it has
// the root's focus after Start.
TEST_F(WindowTest, ClickFocusesAFrameAndIsPostedAgain) {
    Box* one = Add<Box>(&root, "One", Rect{0, 0, 99, 99});
    Patch* a = Add<Patch>(one, "A", &grid, Rect{0, 0, 99, 99});
    Box* two = Add<Box>(&root, "Two", Rect{200, 0, 299, 99});
    Patch* b = Add<Patch>(two, "B", &grid, Rect{0, 0, 99, 99});
    Start();
    // The precondition for the click: the press lands on the unfocused frame.
    ASSERT_EQ(root.focus, two);
    Event click = Click(50, 50);
    // The first press on an unfocused frame only moves the focus and activates it; A does not see
    // it, because the press is put back in the queue instead.
    root.HandleEvent(click);
    EXPECT_EQ(root.focus, one);
    EXPECT_TRUE(one->Is(kWinActive));
    EXPECT_FALSE(two->Is(kWinActive));
    EXPECT_TRUE(a->seen.empty());
    // The same press again, now reaching the child under the mouse.
    Event again = Next(kEvMouseDown);
    EXPECT_EQ(again.x, 50);
    root.HandleEvent(again);
    EXPECT_EQ(a->seen, std::vector<std::uint16_t>{kEvMouseDown});

    // With no re-posting the press only focuses.
    two->control_flags |= kCtlNoRepost;
    Event on_two = Click(250, 50);
    root.HandleEvent(on_two);
    EXPECT_EQ(root.focus, two);
    Event e;
    // Reads 50 events and checks none is a press, which covers anything the click could have
    // queued.
    for (int i = 0; i < 50; ++i) {
        e = Event{};
        EventGet(e);
        EXPECT_NE(e.type, kEvMouseDown);
    }
    EXPECT_TRUE(b->seen.empty());

    // A focused child that keeps the focus holds it against a click.
    two->flags |= kWinKeepsFocus;
    Event on_one = Click(50, 50);
    root.HandleEvent(on_one);
    EXPECT_EQ(root.focus, two);
}

// A window that answers a press with a key, as a scroll arrow does.
class Keyer : public Window {
public:
    // Passive or tab-stop behaviour comes from the flags given, so the test can make one that
    // takes the focus and one that does not.
    Keyer(Rect place, std::uint16_t flags) : Window("Keyer", flags) { rect = place; }
    void Paint(const Rect&, int, Window*) override {}
    // Only presses are answered; the event object itself is turned into a key 0x150, so what the
    // control does next happens to a key, not a press.
    void HandleEvent(Event& event) override {
        if (event.type != kEvMouseDown)
            return;
        // Counts presses so the test can check the window got the press once, before it became a
        // key.
        ++presses;
        event.type = kEvKey;
        event.key = 0x150;
    }
    int presses = 0;
};

// Text is inserted before the arrow and the arrow is passive, so Text has the box's focus after
// Start while the arrow lies at 100..119 across the top.
TEST_F(WindowTest, AKeyMadeOfAPressGoesToTheFocusedWindow) {
    Box* box = Add<Box>(&root, "Box", Rect{0, 0, 199, 99});
    Patch* text = Add<Patch>(box, "Text", &grid, Rect{0, 0, 99, 99});
    Keyer* arrow = Add<Keyer>(box, Rect{100, 0, 119, 19}, std::uint16_t(kWinPassive));
    Start();
    ASSERT_EQ(box->focus, text);
    Event press = Click(110, 10);
    // The press goes to the arrow under (110,10); the key it turns into is then delivered to the
    // box's focus, as if it had been typed, and is consumed there.
    root.HandleEvent(press);
    EXPECT_EQ(arrow->presses, 1);
    EXPECT_EQ(text->seen, std::vector<std::uint16_t>{kEvKey}) << "as if typed";
    EXPECT_TRUE(press.consumed);
    // The window that made the key does not get it back as the focus.
    Keyer* own = Add<Keyer>(box, Rect{120, 0, 139, 19}, std::uint16_t(kWinTabStop));
    // Focusing it makes the window that makes the key the focus itself.
    box->FocusChild(own);
    ASSERT_EQ(box->focus, own);
    text->seen.clear();
    Event again = Click(130, 10);
    // The key made by the focused window is not handed back to it as the focus, so its presses
    // count rises by one and Text gets nothing.
    root.HandleEvent(again);
    EXPECT_EQ(own->presses, 1);
    EXPECT_TRUE(text->seen.empty());
}

// Empty has an empty rect (x2 < x1) and sits above Low; both answer 'x'. Passive answers 'p'.
// First is topmost and focused.
TEST_F(WindowTest, HotKeysFocusTheTopmostThatAccepts) {
    Patch* low = Add<Patch>(&root, "Low", &grid, Rect{0, 0, 9, 9});
    Patch* empty = Add<Patch>(&root, "Empty", &grid, Rect{0, 0, -1, 0});
    Patch* passive = Add<Patch>(&root, "Passive", &grid, Rect{20, 0, 29, 9}, kWinPassive);
    Patch* first = Add<Patch>(&root, "First", &grid, Rect{40, 0, 49, 9});
    low->hot_key = empty->hot_key = 'x';
    passive->hot_key = 'p';
    Start();
    ASSERT_EQ(root.focus, first);
    // First leaves keys unconsumed, so 'x' goes on from the focus to the hot-key search.
    first->take = false;
    // The empty child refuses the focus: a beep, and the next one takes it.
    Event x = Key('x');
    // The search starts from the topmost: Empty refuses the focus because it is empty, which beeps
    // once, and Low, next down, takes the focus and the key.
    root.HandleEvent(x);
    EXPECT_TRUE(x.consumed);
    EXPECT_EQ(root.focus, low);
    EXPECT_EQ(Beeps(), 1);
    // A passive child gets its key as an event and stays unfocused.
    low->take = false;
    Event p = Key('p');
    // A passive window that matches gets the key as an event; the focus stays on Low.
    root.HandleEvent(p);
    EXPECT_EQ(passive->seen, std::vector<std::uint16_t>{kEvKey});
    EXPECT_EQ(root.focus, low);
    // Hot keys and the place's mouse shape come from the resources.
    Patch* keyed = Add<Patch>(&root, "Keyed", &grid, Rect{60, 0, 69, 9});
    keyed->LoadResources();
    EXPECT_EQ(keyed->hot_key, 0x13B);
    EXPECT_EQ(keyed->mouse_shape, 3);
}

// Top overlaps Low over 50..99 by 50..99 and has the focus after Start.
TEST_F(WindowTest, HidingTheFocusMovesItAndRepaintsBelow) {
    Patch* low = Add<Patch>(&root, "Low", &grid, Rect{0, 0, 99, 99});
    Patch* top = Add<Patch>(&root, "Top", &grid, Rect{50, 50, 149, 149});
    Start();
    ASSERT_EQ(root.focus, top);
    grid.Clear();
    // As these tests use it, WinShow's second argument 2 hides, 0 shows and 1 toggles; it returns
    // 1 when the state changed.
    EXPECT_EQ(WinShow(top, 2), 1);
    // Hiding the focus moves it to the next window that can take it, here Low.
    EXPECT_EQ(root.focus, low);
    // Only what Top uncovered is repainted: Low's covered quarter is painted once, and (120,120),
    // beyond Low, is bare root and painted by nobody.
    EXPECT_EQ(grid.Owner(75, 75), low); // uncovered part of the lower one
    EXPECT_EQ(grid.At(75, 75), 1);
    EXPECT_EQ(grid.At(120, 120), 0);
    // Hiding an already hidden window changes nothing and answers 0; the toggle then shows it
    // again.
    EXPECT_EQ(WinShow(top, 2), 0);
    EXPECT_EQ(WinShow(top, 1), 1);
    EXPECT_TRUE(top->Shown());
}

// Globals, because the command row's action is a lambda with no captures and no arguments.
int gRuns = 0;
// The control CommandControl() named while the action ran.
Control* gRanFor = nullptr;

// The Box is named "Runner", so its "Run" row gets key 0x13C from kResources; Field leaves keys
// unconsumed so they reach the command rows.
TEST_F(WindowTest, ModalLoopEndsWhenItsWindowIsHidden) {
    Box* dialog = Add<Box>(&root, "Runner", Rect{10, 10, 209, 109});
    Add<Patch>(dialog, "Field", &grid, Rect{0, 0, 9, 9})->take = false;
    // A row table ends with a row whose name is null; the key 0 here is replaced by the resource
    // value when the dialog loads.
    CommandRow rows[] = {{"Run",
                          [] {
                              ++gRuns;
                              gRanFor = CommandControl();
                          },
                          0},
                         {nullptr, nullptr, 0}};
    dialog->commands = rows;
    // Key 27 hides the dialog by flag alone; the modal flag stays set, so the test shows that
    // hiding by itself ends the run.
    dialog->post_event_callback = [](Event& e, Control& c) {
        if (e.type == kEvKey && e.key == 27) {
            e.consumed = 1;
            c.flags |= kWinHidden; // the modal flag stays set
        }
    };
    Start();
    // The queued keys run the command once, then hide the dialog, which ends the loop.
    EventPut(Key(0x13C)); // the command's key from the resources
    EventPut(Key(27));
    // The result stays -1 because nothing set modal_result; the action ran once for this dialog,
    // CommandControl() is null again after it, and the modal flag is cleared when the run ends.
    EXPECT_EQ(WinRunModal(dialog, true), -1);
    EXPECT_EQ(gRuns, 1);
    EXPECT_EQ(gRanFor, dialog);
    EXPECT_EQ(CommandControl(), nullptr);
    EXPECT_FALSE(dialog->Has(kCtlModal));
    // Passive windows do not run.
    dialog->flags = std::uint16_t((dialog->flags & ~kWinHidden) | kWinPassive);
    EXPECT_EQ(WinRunModal(dialog, true), -1);
}

// A destroy command queued before the run destroys the dialog inside its own loop; the run still
// returns -1 and the root is left with no children.
TEST_F(WindowTest, ModalWindowDestroyedInItsOwnLoop) {
    Box* dialog = Add<Box>(&root, "Doomed", Rect{10, 10, 209, 109});
    Add<Patch>(dialog, "Field", &grid, Rect{0, 0, 9, 9})->take = false;
    Start();
    Event destroy;
    destroy.type = kEvCommand;
    destroy.code = kCmdDestroy;
    EventPut(destroy);
    EXPECT_EQ(WinRunModal(dialog, true), -1);
    EXPECT_EQ(root.first, nullptr);
}

// Note codes the notify callback saw, in order; a global because the callback captures nothing.
std::vector<std::uint16_t> gNotes;

// The icon is a Patch and Framed has kCtlMaxFixes. Framed's Region 100 50 300 250 gives
// {100,50,299,249}; its Icon -1 -1 -33 -33 against the full screen gives start 640-33=607,
// 480-33=447 and ends 638, 478. Other is inserted so the focus has somewhere to go when Framed is
// iconified.
TEST_F(WindowTest, MaximiseAndIconifyNotices) {
    Patch* icon = new Patch("Badge", &grid, Rect{});
    Box* framed = new Box("Framed", Rect{}, kCtlMaxFixes, icon);
    WinInsert(&root, framed);
    Add<Patch>(framed, "Field", &grid, Rect{0, 0, 9, 9})->take = false;
    Add<Patch>(&root, "Other", &grid, Rect{0, 0, 9, 9});
    // Records only the codes at or above kNoteIconified, the four maximise and iconify notes.
    framed->notify_callback = [](Event& e, Control&) {
        if (e.type == kEvCommand && e.code >= kNoteIconified)
            gNotes.push_back(e.code);
    };
    Start();
    EXPECT_EQ(framed->rect, (Rect{100, 50, 299, 249}));

    Event max;
    max.type = kEvCommand;
    max.code = kCmdMaximise;
    // A maximise command fills the parent's client rect; with kCtlMaxFixes set it also sets
    // kCtlFixed.
    framed->HandleEvent(max);
    EXPECT_EQ(framed->rect, root.client);
    EXPECT_TRUE(framed->Has(kCtlFixed)); // maximising fixes it
    // Argument 1 toggles: the control is restored to its Region place and kCtlFixed is taken off
    // again.
    framed->Maximize(1);
    EXPECT_EQ(framed->rect, (Rect{100, 50, 299, 249}));
    EXPECT_FALSE(framed->Has(kCtlFixed));

    // Moved, then iconified: the place is stored back and read again.
    WinSetRegion(framed, {120, 60, 319, 259}, false);
    EXPECT_EQ(RsrRect(&framed->context, nullptr, "Region"), (Rect{120, 60, 320, 260}));
    // Iconified, the control takes the Icon place, becomes passive and loses the root's focus to
    // Other.
    ASSERT_EQ(framed->Iconify(1, 1), 1);
    EXPECT_EQ(framed->rect, (Rect{607, 447, 638, 478}));
    EXPECT_TRUE(framed->Is(kWinPassive));
    EXPECT_NE(root.focus, framed);
    grid.Clear();
    // Invalidating the iconified control paints its icon, so the Badge owns (620,460) inside
    // {607,447,638,478}.
    WinInvalidate(framed, nullptr);
    EXPECT_EQ(grid.Owner(620, 460), icon);
    // The second toggle restores the control to its moved place, and with the second argument 1
    // the focus comes back to it.
    ASSERT_EQ(framed->Iconify(1, 1), 1);
    EXPECT_EQ(root.focus, framed);
    EXPECT_EQ(framed->rect, (Rect{120, 60, 319, 259}));
    // One note per successful change, in order: maximised, restored, iconified, deiconified.
    EXPECT_EQ(gNotes, (std::vector<std::uint16_t>{kNoteMaximised, kNoteRestored, kNoteIconified,
                                                  kNoteDeiconified}));

    // A fixed control refuses both with a beep.
    framed->control_flags |= kCtlFixed;
    Event icon_cmd;
    icon_cmd.type = kEvCommand;
    icon_cmd.code = kCmdIconify;
    // The maximise event was consumed when it was handled above, so it is marked unconsumed before
    // it is sent again.
    max.consumed = 0;
    framed->HandleEvent(max);
    framed->HandleEvent(icon_cmd);
    EXPECT_EQ(Beeps(), 2);
    EXPECT_EQ(gNotes.size(), 4u);
}

// Looked up before it was inserted, a window is read again by its new chain.
TEST_F(WindowTest, InsertingOrRemovingAWindowChangesItsLookups) {
    auto* orphan = new Patch("Orphan", &grid, {0, 0, 9, 9});
    EXPECT_EQ(RsrInt(&orphan->context, nullptr, "Depth"), 0);
    WinInsert(&root, orphan);
    EXPECT_EQ(RsrInt(&orphan->context, nullptr, "Depth"), 4);
    WinRemove(&root, orphan);
    EXPECT_EQ(RsrInt(&orphan->context, nullptr, "Depth"), 0);
    orphan->Destroy(3);
}

TEST_F(WindowTest, AnchoredRegionAndSetRegionRepaint) {
    // Named "Anchored", it gets Region -1 2 -21 10, which counts from the right edge.
    Patch* anchored = Add<Patch>(&root, "Anchored", &grid, Rect{});
    // The root is set to 350 rows before Start, so the anchored place is read against 640 by 350:
    // x from 640-21=619 to 638, y from 2 to 9.
    root.rect = {0, 0, 639, 349};
    Start();
    EXPECT_EQ(anchored->rect, (Rect{619, 2, 638, 9}));
    // Moved in resource form: only the new place and the uncovered strip repaint.
    grid.Clear();
    // The new place in resource form moves the window down two rows to {619,4,638,11}. Only the
    // new place, 20 by 8 = 160 pixels, is painted; the uncovered strip at rows 2 and 3 goes to the
    // root, which paints nothing, so the total is 160.
    WinSetRegion(anchored, {-1, 4, -21, 12}, true);
    EXPECT_EQ(anchored->rect, (Rect{619, 4, 638, 11}));
    EXPECT_EQ(grid.At(630, 3), 0); // the root has nothing to paint there
    EXPECT_EQ(grid.Owner(630, 10), anchored);
    EXPECT_EQ(grid.Total(), 20 * 8);
    // Without a parent nothing moves and the refusal is heard.
    Patch loose("Loose", &grid, Rect{0, 0, 9, 9});
    WinSetRegion(&loose, {1, 1, 5, 5}, false);
    EXPECT_EQ(loose.rect, (Rect{0, 0, 9, 9}));
    EXPECT_EQ(Beeps(), 1);
}

// Lines "name what" from Logged windows and note callbacks; each table test clears it before every
// row.
std::vector<std::string> gLog;

// A window that logs the protocol calls it gets.
class Logged : public Window {
public:
    // A window that records each protocol call it gets as "instance-name call"; it calls the base
    // version first where it overrides one, so the window still behaves normally.
    Logged(const char* name, Rect place, std::uint16_t flags = kWinTabStop) : Window(name, flags) {
        rect = place;
    }
    void Paint(const Rect&, int, Window*) override {}
    // Logged after the base load, so the resource values are already read when "load" appears.
    void LoadResources() override {
        Window::LoadResources();
        Note("load");
    }
    void Layout(Rect* inner) override {
        Window::Layout(inner);
        Note("layout");
    }
    void Update() override { Note("update"); }
    void Activate() override {
        Window::Activate();
        Note("activate");
    }
    void Deactivate() override {
        Window::Deactivate();
        Note("deactivate");
    }
    void OwnerActivated() override { Note("owner-on"); }
    void OwnerDeactivated() override { Note("owner-off"); }
    // Every event is logged by type, including the idle events the loops hand out, before the take
    // decision.
    void HandleEvent(Event& event) override {
        Note("event " + std::to_string(event.type));
        if (take)
            event.consumed = 1;
    }
    // Lines start with the instance name, so several windows can share gLog and tests can tell
    // them apart.
    void Note(const std::string& what) {
        gLog.push_back(std::string(context.instance_name) + " " + what);
    }
    // Off by default, so a Logged window passes events on unless a case tells it to take them.
    bool take = false;
};

// A notify callback that records only the control's notes, the command codes at or above
// kNoteLoaded, as "name note code".
void LogNotes(Event& e, Control& c) {
    if (e.type == kEvCommand && e.code >= kNoteLoaded)
        gLog.push_back(std::string(c.context.instance_name) + " note " + std::to_string(e.code));
}

// Windows and controls case by case, each row on a fresh root.
TEST_F(WindowTest, ControlsAsWritten) {
    // Each row checks one part of the window and control protocol against the behaviour written in
    // its label.
    const Case cases[] = {
        {"a new window and a new control",
         [](WindowTest&) {
             // A plain window with flags 0 and an empty rect; the constructor sets no class name,
             // no parent, no mouse shape and no hot key.
             Logged w("W", Rect{0, 0, -1, 0}, 0);
             EXPECT_STREQ(w.context.class_name, "");
             EXPECT_EQ(w.rect, (Rect{0, 0, -1, 0}));
             EXPECT_EQ(w.parent, nullptr);
             EXPECT_EQ(w.mouse_shape, 0);
             EXPECT_EQ(w.hot_key, 0);
             auto* icon = new Logged("I", Rect{});
             // The constructor is given kWinActive and three control flags; by the checks below it
             // drops the active flag, adds kWinContainer, keeps only kCtlFixed of the control
             // flags, adopts the icon as its child in the lookup chain and starts with
             // modal_result -1.
             Control c("C", kWinActive, kCtlLoaded | kCtlModal | kCtlFixed, icon);
             EXPECT_STREQ(c.context.class_name, "Control");
             EXPECT_FALSE(c.Is(kWinActive));
             EXPECT_TRUE(c.Is(kWinContainer));
             EXPECT_EQ(c.control_flags, kCtlFixed);
             EXPECT_EQ(icon->parent, &c);
             EXPECT_EQ(icon->context.outer, &c.context);
             EXPECT_EQ(c.modal_result, -1);
             // The icon is unlinked from the control by hand and deleted by the test itself.
             c.icon = nullptr;
             icon->parent = nullptr;
             delete icon;
         }},
        {"insert, remove, find the topmost by name, convert points, clip",
         [](WindowTest& t) {
             Box* box = t.Add<Box>(&t.root, "Box", Rect{100, 50, 299, 149});
             auto* a = t.Add<Logged>(box, "OK", Rect{10, 10, 19, 19});
             auto* b = t.Add<Logged>(box, "OK", Rect{30, 10, 39, 19});
             t.Start();
             // A window that already has a parent is not inserted a second time; it stays under
             // Box.
             WinInsert(&t.root, a);
             EXPECT_EQ(a->parent, box) << "a window with a parent is not inserted again";
             // Two direct children share the name "OK"; the lookup returns the topmost, the one
             // inserted last.
             EXPECT_EQ(WinFindByName(box, "OK"), b);
             // A at (10,10) inside Box at (100,50): the point (1,1) becomes (111,61) on the screen
             // and comes back as (1,1).
             Point p{1, 1};
             WinPointToScreen(a, p);
             EXPECT_EQ(p, (Point{111, 61}));
             WinPointFromScreen(a, p);
             EXPECT_EQ(p, (Point{1, 1}));
             Rect r = WinArea(a);
             // A's whole area clips to something visible while Box is shown, and to nothing once
             // Box is hidden.
             EXPECT_TRUE(WinClip(a, r));
             box->flags |= kWinHidden;
             r = WinArea(a);
             EXPECT_FALSE(WinClip(a, r));
             box->flags &= std::uint16_t(~kWinHidden);
             // Removing B clears its parent and its outer lookup link and makes it count as not
             // shown; "OK" then finds A. The test deletes B since it no longer has a parent.
             WinRemove(box, b);
             EXPECT_EQ(b->parent, nullptr);
             EXPECT_EQ(b->context.outer, nullptr);
             EXPECT_FALSE(b->Shown());
             EXPECT_EQ(WinFindByName(box, "OK"), a);
             delete b;
         }},
        {"a disabled control, an inactive one asked for a shape, a notify that takes",
         [](WindowTest& t) {
             // Other is inserted last, so the root's focus is on Other and Box is inactive.
             Box* box = t.Add<Box>(&t.root, "Box", Rect{0, 0, 99, 99});
             auto* in = t.Add<Logged>(box, "In", Rect{0, 0, 99, 99});
             Box* other = t.Add<Box>(&t.root, "Other", Rect{200, 0, 299, 99});
             t.Add<Logged>(other, "X", Rect{0, 0, 9, 9});
             t.Start();
             ASSERT_EQ(t.root.focus, other);
             // A shape request sent to the inactive Box is consumed and selects shape 0, replacing
             // the 3 set just before.
             MouseShape(3);
             Event shape = Click(50, 50);
             shape.type = kEvMouseShape;
             box->HandleEvent(shape);
             EXPECT_TRUE(shape.consumed);
             EXPECT_EQ(MouseSelectedShape(), 0);
             // Box gets the focus before the key checks, so only the disabled flag and the notify
             // callback can stop the keys.
             t.root.FocusChild(box);
             gLog.clear();
             box->flags |= kWinDisabled;
             Event key = Key('a');
             // A disabled control takes no key; then a notify callback that takes keys keeps the
             // key from In, so the log stays empty.
             box->HandleEvent(key);
             box->flags &= std::uint16_t(~kWinDisabled);
             box->notify_callback = [](Event& e, Control&) {
                 if (e.type == kEvKey)
                     e.consumed = 1;
             };
             box->HandleEvent(key);
             EXPECT_TRUE(gLog.empty());
             box->notify_callback = nullptr;
             // With no callback and In taking keys, the key reaches In once, logged with its event
             // type.
             in->take = true;
             Event again = Key('a');
             box->HandleEvent(again);
             EXPECT_EQ(gLog, std::vector<std::string>{"In event 1"});
         }},
        {"shapes over children: a disabled one ends it, an active one answers",
         [](WindowTest& t) {
             // Named "Own" and "Shaped", the control gets Mouse 5 and the lower child Mouse 4 when
             // their resources load; Off is disabled and lies at 100..149.
             Box* box = t.Add<Box>(&t.root, "Own", Rect{0, 0, 199, 99});
             auto* lower = t.Add<Logged>(box, "Shaped", Rect{0, 0, 99, 99});
             auto* off = t.Add<Logged>(box, "Off", Rect{100, 0, 149, 99}, kWinDisabled);
             t.Start();
             // Both loads are made by hand after Start so the shapes are the resource values.
             lower->LoadResources();
             box->LoadResources();
             ASSERT_EQ(box->focus, lower);
             Event shape = Click(50, 50);
             shape.type = kEvMouseShape;
             // Over the focused lower child the request selects its shape 4.
             box->HandleEvent(shape);
             EXPECT_EQ(MouseSelectedShape(), 4);
             MouseShape(1);
             Event over_off = Click(120, 50);
             over_off.type = kEvMouseShape;
             // Over the disabled child nobody answers, so the control's own shape 5 is selected.
             box->HandleEvent(over_off);
             EXPECT_EQ(MouseSelectedShape(), 5) << "nobody answered: the control's own";
             // A press on the disabled child is swallowed.
             gLog.clear();
             Event press = Click(120, 50);
             // A press on the disabled child is consumed by the control and no child sees it.
             box->HandleEvent(press);
             EXPECT_TRUE(press.consumed);
             EXPECT_TRUE(gLog.empty());
             (void)off;
         }},
        {"an iconified control answers with its icon's shape and passes the rest",
         [](WindowTest& t) {
             // An icon with shape 6 for a Box named "Kept", whose Icon resource is 0 0 32 32;
             // Other is inserted so the focus can leave Kept.
             auto* icon = new Logged("Badge", Rect{});
             icon->mouse_shape = 6;
             Box* box = new Box("Kept", Rect{}, 0, icon);
             WinInsert(&t.root, box);
             t.Add<Logged>(box, "In", Rect{0, 0, 9, 9});
             t.Add<Logged>(&t.root, "Other", Rect{300, 300, 309, 309});
             t.Start();
             ASSERT_EQ(box->Iconify(1, 0), 1);
             Event shape = Click(5, 5);
             shape.type = kEvMouseShape;
             // Iconified, the control answers a shape request with its icon's shape.
             box->HandleEvent(shape);
             EXPECT_EQ(MouseSelectedShape(), 6);
             gLog.clear();
             Event key = Key(0x13C);
             // A key goes to the icon and nowhere else inside the control.
             box->HandleEvent(key);
             EXPECT_EQ(gLog, std::vector<std::string>{"Badge event 1"});
         }},
        {"leftover events go to the takers from below the top, then the focus again",
         [](WindowTest& t) {
             // Low and Mid take leftovers and are passive; Top is a tab stop and becomes the box's
             // focus.
             Box* box = t.Add<Box>(&t.root, "Box", Rect{0, 0, 199, 99});
             auto* low = t.Add<Logged>(box, "Low", Rect{0, 0, 9, 9},
                                       std::uint16_t(kWinLeftovers | kWinPassive));
             auto* mid = t.Add<Logged>(box, "Mid", Rect{20, 0, 29, 9},
                                       std::uint16_t(kWinLeftovers | kWinPassive));
             auto* top = t.Add<Logged>(box, "Top", Rect{40, 0, 49, 9});
             t.Start();
             ASSERT_EQ(box->focus, top);
             gLog.clear();
             Event key = Key('q');
             // The unconsumed key goes from the focus to the leftover takers from below the top,
             // Mid then Low, and back to the focus, as the log order shows.
             box->HandleEvent(key);
             EXPECT_EQ(gLog, (std::vector<std::string>{"Top event 1", "Mid event 1", "Low event 1",
                                                       "Top event 1"}));
             // Once Mid takes the key, routing stops there and Low and the second delivery to Top
             // never happen.
             mid->take = true;
             gLog.clear();
             Event again = Key('q');
             box->HandleEvent(again);
             EXPECT_EQ(gLog, (std::vector<std::string>{"Top event 1", "Mid event 1"}));
             (void)low;
         }},
        {"a post-event callback that takes the key stops the command; an icon runs none",
         [](WindowTest& t) {
             // A static counter, because the row's action captures nothing; it is reset here since
             // statics keep their value across runs.
             static int runs;
             runs = 0;
             // Named "Runner", so the "Run" row gets key 0x13C from kResources; the Badge icon
             // makes iconifying possible.
             Box* box = t.Add<Box>(&t.root, "Runner", Rect{0, 0, 99, 99}, std::uint16_t(0),
                                   new Logged("Badge", Rect{}));
             t.Add<Logged>(box, "In", Rect{0, 0, 9, 9});
             t.Add<Logged>(&t.root, "Other", Rect{300, 300, 309, 309});
             static CommandRow rows[] = {{"Run", [] { ++runs; }, 0}, {nullptr, nullptr, 0}};
             box->commands = rows;
             t.Start();
             EXPECT_EQ(rows[0].key, 0x13C);
             // A post-event callback that takes every event stops the key before any command row
             // runs.
             box->post_event_callback = [](Event& e, Control&) { e.consumed = 1; };
             Event key = Key(0x13C);
             box->HandleEvent(key);
             EXPECT_EQ(runs, 0);
             box->post_event_callback = nullptr;
             // Iconified, the control runs no command for the same key.
             box->Iconify(1, 0);
             Event on_icon = Key(0x13C);
             box->HandleEvent(on_icon);
             EXPECT_EQ(runs, 0);
         }},
        {"close: a maximised control with 0x20 is restored first, then hidden",
         [](WindowTest& t) {
             // "Kept" has Region 10 20 110 70 and kCtlMaxFixes, so maximising also fixes it.
             Box* box = t.Add<Box>(&t.root, "Kept", Rect{}, std::uint16_t(kCtlMaxFixes));
             t.Add<Logged>(box, "In", Rect{0, 0, 9, 9});
             t.Start();
             ASSERT_EQ(box->Maximize(1), 1);
             Event close;
             close.type = kEvCommand;
             close.code = kCmdClose;
             // Close on a maximised control with kCtlMaxFixes first restores it, which clears the
             // fixed state, and then hides it; no beep is heard.
             box->HandleEvent(close);
             EXPECT_TRUE(close.consumed);
             EXPECT_FALSE(box->Has(kCtlMaximised));
             EXPECT_FALSE(box->Shown());
             EXPECT_EQ(t.Beeps(), 0);
         }},
        {"focus refusals",
         [](WindowTest& t) {
             // A is focusable, E is empty, D disabled, P passive, K a tab stop; the Stranger is
             // never inserted.
             Box* box = t.Add<Box>(&t.root, "Box", Rect{0, 0, 199, 99});
             auto* a = t.Add<Logged>(box, "A", Rect{0, 0, 9, 9});
             auto* empty = t.Add<Logged>(box, "E", Rect{0, 0, -1, 0});
             auto* off = t.Add<Logged>(box, "D", Rect{0, 0, 9, 9}, kWinDisabled);
             auto* passive = t.Add<Logged>(box, "P", Rect{0, 0, 9, 9}, kWinPassive);
             auto* keeper = t.Add<Logged>(box, "K", Rect{20, 0, 29, 9});
             Logged stranger("S", Rect{0, 0, 9, 9});
             t.Start();
             // The keeper gets the focus first, so asking for it again is a refusal too.
             box->FocusChild(keeper);
             // FocusChild answers 0 for null, for the current focus, for a window that is not a
             // child, and for empty, disabled and passive children.
             for (Window* w : {static_cast<Window*>(nullptr), static_cast<Window*>(keeper),
                               static_cast<Window*>(&stranger), static_cast<Window*>(empty),
                               static_cast<Window*>(off), static_cast<Window*>(passive)})
                 EXPECT_EQ(box->FocusChild(w), 0);
             // A focus with kWinKeepsFocus refuses to give way; UnfocusChild only acts on the
             // current focus.
             keeper->flags |= kWinKeepsFocus;
             EXPECT_EQ(box->FocusChild(a), 0);
             EXPECT_EQ(box->UnfocusChild(a), 0) << "only the focus loses it";
             // Disabled, the keeper keeps nothing, and A gets the focus.
             keeper->flags |= kWinDisabled;
             EXPECT_EQ(box->FocusChild(a), 1) << "a disabled keeper keeps nothing";
         }},
        {"focusing: the old focus is told first, the new one comes on top, shown",
         [](WindowTest& t) {
             // B is inserted last and has the focus; A is hidden before it is focused.
             Box* box = t.Add<Box>(&t.root, "Box", Rect{0, 0, 199, 99});
             auto* a = t.Add<Logged>(box, "A", Rect{0, 0, 49, 49});
             auto* b = t.Add<Logged>(box, "B", Rect{20, 20, 69, 69});
             t.Start();
             box->notify_callback = LogNotes;
             ASSERT_EQ(box->focus, b);
             a->flags |= kWinHidden;
             gLog.clear();
             // The old focus is told first: the loss note, B's deactivation, then the gain note
             // and A's activation. A is shown, raised to the top and active.
             EXPECT_EQ(box->FocusChild(a), 1);
             EXPECT_EQ(gLog, (std::vector<std::string>{"Box note 106", "B deactivate",
                                                       "Box note 105", "A activate"}));
             EXPECT_TRUE(a->Shown());
             EXPECT_EQ(box->last, a);
             EXPECT_TRUE(a->Is(kWinActive));
             EXPECT_FALSE(b->Is(kWinActive));
         }},
        {"activation and deactivation reach the focus and the others",
         [](WindowTest& t) {
             // Other is inserted last, so the root's focus starts there, and F, Box's topmost
             // child, is Box's focus.
             Box* box = t.Add<Box>(&t.root, "Box", Rect{0, 0, 199, 99});
             t.Add<Logged>(box, "G", Rect{0, 0, 9, 9});
             t.Add<Logged>(box, "F", Rect{20, 0, 29, 9});
             Box* other = t.Add<Box>(&t.root, "Other", Rect{300, 0, 399, 99});
             t.Add<Logged>(other, "X", Rect{0, 0, 9, 9});
             t.Start();
             box->notify_callback = LogNotes;
             gLog.clear();
             // Focusing Box deactivates Other's focus X, notes Box's activation, tells the
             // non-focus child G its owner is on, notes the focus gain and activates F.
             t.root.FocusChild(box);
             EXPECT_EQ(gLog, (std::vector<std::string>{"X deactivate", "Box note 103", "G owner-on",
                                                       "Box note 105", "F activate"}));
             gLog.clear();
             // Moving the focus back reverses it: the loss note, F deactivated, G told its owner
             // is off, then X activated.
             t.root.FocusChild(other);
             EXPECT_EQ(gLog, (std::vector<std::string>{"Box note 106", "F deactivate",
                                                       "G owner-off", "X activate"}));
         }},
        {"layout: without a place the rect stays; iconified without an icon hides",
         [](WindowTest& t) {
             // "Box" has no Region line, so a layout without a given place keeps the rect and
             // derives the client rect from its size: 100 by 50 gives {0,0,99,49}.
             Box* box = t.Add<Box>(&t.root, "Box", Rect{5, 5, 104, 54});
             t.Start();
             box->Layout(nullptr);
             EXPECT_EQ(box->rect, (Rect{5, 5, 104, 54}));
             EXPECT_EQ(box->client, (Rect{0, 0, 99, 49}));
             // Marked iconified without an icon, the layout hides the control.
             box->control_flags |= kCtlIconified;
             box->Layout(nullptr);
             EXPECT_FALSE(box->Shown());
         }},
        {"an iconified control lays its icon out",
         [](WindowTest& t) {
             // "Kept" reads Icon 0 0 32 32, so iconifying places the control at {0,0,31,31} and
             // lays the icon out to fill it.
             auto* icon = new Logged("Badge", Rect{});
             Box* box = new Box("Kept", Rect{}, 0, icon);
             WinInsert(&t.root, box);
             t.Add<Logged>(box, "In", Rect{0, 0, 9, 9});
             t.Add<Logged>(&t.root, "Other", Rect{300, 300, 309, 309});
             t.Start();
             gLog.clear();
             ASSERT_EQ(box->Iconify(1, 0), 1);
             EXPECT_EQ(box->rect, (Rect{0, 0, 31, 31}));
             EXPECT_EQ(icon->rect, (Rect{0, 0, 31, 31}));
             EXPECT_NE(std::find(gLog.begin(), gLog.end(), "Badge layout"), gLog.end());
         }},
        {"resources are loaded once, then noted",
         [](WindowTest& t) {
             // Resources load once: the second call does nothing. The child's load is logged
             // before the control's own load note.
             Box* box = t.Add<Box>(&t.root, "Box", Rect{0, 0, 99, 99});
             t.Add<Logged>(box, "In", Rect{0, 0, 9, 9});
             box->notify_callback = LogNotes;
             gLog.clear();
             box->LoadResources();
             box->LoadResources();
             EXPECT_EQ(gLog, (std::vector<std::string>{"In load", "Box note 100"}));
         }},
        {"destroying stores the place in its own form; maximised, nothing",
         [](WindowTest& t) {
             // "Stored" opens at {10,20,109,69}; moved by hand and destroyed, its place is written
             // under its own name with far ends one past: {30,20,129,69} becomes {30,20,130,70}.
             Box* box = t.Add<Box>(&t.root, "Stored", Rect{});
             t.Start();
             ASSERT_EQ(box->rect, (Rect{10, 20, 109, 69}));
             box->rect = {30, 20, 129, 69};
             box->Destroy(3);
             EXPECT_EQ(RsrRect(&t.root.context, "Stored", "Region"), (Rect{30, 20, 130, 70}))
                 << "stored under its own name";
         }},
        {"maximise and iconify refusals",
         [](WindowTest& t) {
             // A control with no parent can neither maximise nor iconify.
             Box loose("Loose", Rect{0, 0, 9, 9});
             EXPECT_EQ(loose.Maximize(1), 0);
             EXPECT_EQ(loose.Iconify(1, 0), 0);
             // "Kept" has an icon and places from kResources; "Plain" has no icon.
             auto* icon = new Logged("Badge", Rect{});
             Box* box = new Box("Kept", Rect{}, 0, icon);
             WinInsert(&t.root, box);
             Box* plain = t.Add<Box>(&t.root, "Plain", Rect{0, 0, 9, 9});
             t.Start();
             // Argument 0 restores, so on a normal control it has nothing to do and answers 0, as
             // does Iconify(0) on a control that is not iconified.
             EXPECT_EQ(box->Maximize(0), 0);
             EXPECT_EQ(box->Iconify(0, 0), 0);
             EXPECT_EQ(plain->Iconify(1, 0), 0) << "no icon";
             // A control that keeps the focus may not be iconified while it has it.
             box->flags |= kWinKeepsFocus;
             EXPECT_EQ(box->Iconify(1, 0), 0);
             box->flags &= std::uint16_t(~kWinKeepsFocus);
             // Argument 2 maximises and answers 0 when already maximised; 1 toggles back.
             ASSERT_EQ(box->Maximize(2), 1);
             EXPECT_EQ(box->Maximize(2), 0);
             EXPECT_EQ(box->Maximize(1), 1);
             // Iconified, the control refuses to maximise, and Iconify(2) answers 0 because it is
             // already iconified.
             ASSERT_EQ(box->Iconify(1, 0), 1);
             EXPECT_EQ(box->Maximize(1), 0);
             EXPECT_EQ(box->Iconify(2, 0), 0);
         }},
        {"showing a child of a control without a focus focuses it",
         [](WindowTest& t) {
             // With its only child unfocused and hidden, Box has no focus.
             Box* box = t.Add<Box>(&t.root, "Box", Rect{0, 0, 99, 99});
             auto* a = t.Add<Logged>(box, "A", Rect{0, 0, 9, 9});
             t.Start();
             box->UnfocusChild(a);
             a->flags |= kWinHidden;
             ASSERT_EQ(box->focus, nullptr);
             // Showing the child gives it the empty focus at once; showing it again changes
             // nothing.
             EXPECT_EQ(WinShow(a, 0), 1);
             EXPECT_EQ(box->focus, a);
             EXPECT_EQ(WinShow(a, 0), 0);
         }},
        {"the next focus: a tab stop first, else any that can take it",
         [](WindowTest& t) {
             // From the bottom: T4 a tab stop, T3 plain, the Kept control (iconified below, hence
             // passive), and T1 a hidden tab stop.
             Box* box = t.Add<Box>(&t.root, "Box", Rect{0, 0, 199, 99});
             auto* t4 = t.Add<Logged>(box, "T4", Rect{0, 0, 9, 9}, kWinTabStop);
             auto* t3 = t.Add<Logged>(box, "T3", Rect{20, 0, 29, 9}, 0);
             auto* icon = new Logged("Badge", Rect{});
             Box* t2 = new Box("Kept", Rect{}, 0, icon);
             WinInsert(box, t2);
             t.Add<Logged>(t2, "In", Rect{0, 0, 9, 9});
             auto* t1 = t.Add<Logged>(box, "T1", Rect{40, 0, 49, 9},
                                      std::uint16_t(kWinTabStop | kWinHidden));
             t.Start();
             // The focus is dropped before and after iconifying so WinNextFocus has to choose from
             // scratch.
             box->UnfocusChild(box->focus);
             t2->Iconify(1, 0);
             box->UnfocusChild(box->focus);
             // T4, the only shown tab stop that can take the focus, comes first; with T4's flags
             // replaced, plain T3 is the next that can.
             EXPECT_EQ(WinNextFocus(box), t4);
             t4->flags = 0x02;
             EXPECT_EQ(WinNextFocus(box), t3);
             (void)t1;
         }},
        {"a modal run: begin and end events, outside presses dropped, the focus back",
         [](WindowTest& t) {
             // Empty is a Box with no children; Before is inserted last and owns the root's focus.
             Box* dialog = t.Add<Box>(&t.root, "Dialog", Rect{10, 10, 109, 109});
             auto* field = t.Add<Logged>(dialog, "Field", Rect{0, 0, 99, 99});
             Box* empty = t.Add<Box>(&t.root, "Empty", Rect{200, 200, 209, 209});
             Box* before = t.Add<Box>(&t.root, "Before", Rect{300, 300, 309, 309});
             t.Add<Logged>(before, "B", Rect{0, 0, 9, 9});
             t.Start();
             ASSERT_EQ(t.root.focus, before);
             // A dialog with no child to focus does not run and answers -1.
             EXPECT_EQ(WinRunModal(empty, true), -1) << "no focused child";
             // The focus is put back on Before, so the run must restore it afterwards.
             t.root.FocusChild(before);
             field->take = true;
             // Key 13 sets the result to 3 and clears kCtlModal, which ends the run with that
             // result.
             dialog->post_event_callback = [](Event& e, Control& c) {
                 if (e.type == kEvKey && e.key == 13) {
                     c.modal_result = 3;
                     c.control_flags &= std::uint16_t(~kCtlModal);
                 }
             };
             // The press at (500,400) lies outside the dialog and is dropped; the one at (50,50)
             // reaches Field.
             EventPut(Click(500, 400));
             EventPut(Click(50, 50));
             EventPut(Key(13));
             gLog.clear();
             EXPECT_EQ(WinRunModal(dialog, true), 3);
             // Idle events (logged as type 0) and activation lines are left out, so only the
             // delivered events remain.
             std::vector<std::string> seen;
             for (const std::string& s : gLog)
                 if (s.rfind("Field event", 0) == 0 && s != "Field event 0")
                     seen.push_back(s);
             // Field sees the run's first event, the inside press, the key and the run's last
             // event; the outside press never arrives.
             EXPECT_EQ(seen, (std::vector<std::string>{"Field event 35", "Field event 17",
                                                       "Field event 1", "Field event 36"}));
             // With the second argument true the dialog is hidden after the run, the root's focus
             // is back on Before and the modal flag is gone.
             EXPECT_FALSE(dialog->Shown());
             EXPECT_EQ(t.root.focus, before);
             EXPECT_FALSE(dialog->Has(kCtlModal));
         }},
        {"a framed window's parts in their order, the icon button first",
         [](WindowTest&) {
             // The icon button is kept as the control's icon, not among its children; the children
             // come in the order listed below.
             Control* f = WinCreateFramed("F", 0, 0, 0xFFF);
             ASSERT_NE(f->icon, nullptr);
             EXPECT_STREQ(f->icon->context.instance_name, "IconButn");
             std::vector<std::string> parts;
             for (Window* w = f->first; w; w = w->next)
                 parts.push_back(std::string(w->context.class_name) + ":" +
                                 w->context.instance_name);
             EXPECT_EQ(parts,
                       (std::vector<std::string>{
                           "Border:Border", "BackGrnd:BackGrnd", "Title:Title",
                           "PopUp:", "String:IcnButn", "String:ClsButn", "String:MaxButn",
                           "String:KillButn", "Scroll:ScrollY", "String:ScrUpBtn",
                           "String:ScrMdBtn", "String:ScrDnBtn", "Scroll:ScrollX",
                           "String:ScrLfBtn", "String:ScrMdBtn", "String:ScrRtBtn", "QuickMenu:"}));
             // A framed window made on its own is destroyed here, as no root owns it.
             f->Destroy(3);
         }},
    };
    RunCases(cases, [] { gLog.clear(); });
}

// Controls at the edges of their protocol, each row on a fresh root.
TEST_F(WindowTest, ControlEdgeCases) {
    // Each row checks a boundary of the control protocol on a fresh root.
    const Case cases[] = {
        {"the hot key of the focused window is no refusal",
         [](WindowTest& t) {
             Box* box = t.Add<Box>(&t.root, "Box", Rect{0, 0, 199, 99});
             t.Add<Logged>(box, "Low", Rect{0, 0, 9, 9});
             auto* top = t.Add<Logged>(box, "Top", Rect{20, 0, 29, 9});
             t.Start();
             // Beeps are counted from here, since building and starting could already have beeped.
             const int beeps = t.Beeps();
             ASSERT_EQ(box->focus, top);
             top->hot_key = 0x13B;
             Event key = Key(0x13B);
             // The focus's own hot key is taken and consumed with no focus change and no beep.
             box->HandleEvent(key);
             EXPECT_TRUE(key.consumed);
             EXPECT_EQ(box->focus, top);
             EXPECT_EQ(t.Beeps(), beeps);
         }},
        {"a control iconified and restored keeps its own leftover and passive flags",
         [](WindowTest& t) {
             // "Kept" with a Badge icon; kWinLeftovers is set by hand so the test can check it
             // survives.
             Box* box =
                 t.Add<Box>(&t.root, "Kept", Rect{}, std::uint16_t(0), new Logged("Badge", Rect{}));
             t.Add<Logged>(box, "In", Rect{0, 0, 9, 9});
             box->flags |= kWinLeftovers;
             Box* other = t.Add<Box>(&t.root, "Other", Rect{300, 300, 309, 309});
             t.Add<Logged>(other, "B", Rect{0, 0, 9, 9});
             t.Start();
             // Iconifying makes the control passive; restoring gives back its own flags, keeping
             // kWinLeftovers and dropping kWinPassive.
             ASSERT_EQ(box->Iconify(1, 0), 1);
             EXPECT_TRUE(box->Is(kWinPassive));
             ASSERT_EQ(box->Iconify(1, 0), 1);
             EXPECT_TRUE(box->Is(kWinLeftovers));
             EXPECT_FALSE(box->Is(kWinPassive));
         }},
        {"a modal run that cannot start gives the parent's focus back",
         [](WindowTest& t) {
             Box* empty = t.Add<Box>(&t.root, "Empty", Rect{200, 200, 209, 209});
             Box* before = t.Add<Box>(&t.root, "Before", Rect{300, 300, 309, 309});
             t.Add<Logged>(before, "B", Rect{0, 0, 9, 9});
             t.Start();
             ASSERT_EQ(t.root.focus, before);
             // When the run cannot start, the root's focus stays on Before, Empty is left hidden
             // and Before is still active.
             EXPECT_EQ(WinRunModal(empty, true), -1);
             EXPECT_EQ(t.root.focus, before);
             EXPECT_FALSE(empty->Shown());
             EXPECT_TRUE(before->Is(kWinActive));
         }},
        {"a press outside the control is taken and reaches no child",
         [](WindowTest& t) {
             Box* box = t.Add<Box>(&t.root, "Box", Rect{0, 0, 99, 99});
             t.Add<Logged>(box, "In", Rect{0, 0, 9, 9});
             t.Start();
             gLog.clear();
             // (300,300) is outside Box's 0..99; the press is consumed and no child sees it.
             Event press = Click(300, 300);
             box->HandleEvent(press);
             EXPECT_TRUE(press.consumed);
             EXPECT_TRUE(gLog.empty());
         }},
        {"a shape request over an inactive child ends at it: the control's own shape",
         [](WindowTest& t) {
             // "Own" reads Mouse 5; Over is plain (flags 0), so it cannot take the focus.
             Box* box = t.Add<Box>(&t.root, "Own", Rect{0, 0, 199, 99});
             t.Add<Logged>(box, "Shaped", Rect{0, 0, 99, 99});
             auto* over = t.Add<Logged>(box, "Over", Rect{0, 0, 49, 49}, 0);
             t.Start();
             box->LoadResources();
             // The focus came on top: put the inactive one above it again.
             WinRemove(box, over);
             WinInsert(box, over);
             over->flags &= std::uint16_t(~kWinHidden);
             ASSERT_TRUE(box->focus->Is(kWinActive));
             ASSERT_EQ(box->last, over);
             ASSERT_FALSE(over->Is(kWinActive));
             MouseShape(1);
             Event shape = Click(10, 10);
             shape.type = kEvMouseShape;
             // Over the inactive child the search ends, and the control's own shape 5 is selected.
             box->HandleEvent(shape);
             EXPECT_EQ(MouseSelectedShape(), 5);
         }},
        {"maximising sets the control's maximised flag, not the window's active one",
         [](WindowTest& t) {
             Box* box = t.Add<Box>(&t.root, "Box", Rect{10, 10, 99, 99});
             t.Add<Logged>(box, "In", Rect{0, 0, 9, 9});
             t.Add<Box>(&t.root, "Other", Rect{300, 300, 309, 309});
             t.Start();
             // The focus moves to Other so Box is not active when it is maximised.
             t.root.FocusChild(t.root.last);
             ASSERT_FALSE(box->Is(kWinActive));
             // Maximising sets kCtlMaximised and fills the root's client rect without activating
             // the window; restoring clears the flag.
             ASSERT_EQ(box->Maximize(2), 1);
             EXPECT_TRUE(box->Has(kCtlMaximised));
             EXPECT_FALSE(box->Is(kWinActive));
             EXPECT_EQ(box->rect, t.root.client);
             ASSERT_EQ(box->Maximize(0), 1);
             EXPECT_FALSE(box->Has(kCtlMaximised));
         }},
        {"a window command without a meaning is left unconsumed",
         [](WindowTest& t) {
             Box* box = t.Add<Box>(&t.root, "Box", Rect{0, 0, 99, 99});
             t.Start();
             const int beeps = t.Beeps();
             Event command;
             command.type = kEvCommand;
             // Code 7 is no window command the control knows; it stays unconsumed, Box stays shown
             // and nothing beeps.
             command.code = 7;
             box->HandleEvent(command);
             EXPECT_FALSE(command.consumed);
             EXPECT_TRUE(box->Shown());
             EXPECT_EQ(t.Beeps(), beeps);
         }},
        {"the clip of a hidden window itself is still its place",
         [](WindowTest& t) {
             Box* box = t.Add<Box>(&t.root, "Box", Rect{100, 50, 399, 299});
             auto* a = t.Add<Logged>(box, "A", Rect{10, 20, 400, 40});
             t.Start();
             // A spans 10..400 inside Box's 300 columns. The rect (0..390, 0..20) in A's
             // coordinates lies at screen 110..500 by 70..90 and is cut at Box's right screen
             // edge, 399.
             Rect r{0, 0, 390, 20};
             EXPECT_TRUE(WinClip(a, r));
             EXPECT_EQ(r, (Rect{110, 70, 399, 90}));
             // Hiding A itself does not stop its clip; hiding its parent does.
             a->flags |= kWinHidden;
             Rect again{0, 0, 5, 5};
             EXPECT_TRUE(WinClip(a, again));
             box->flags |= kWinHidden;
             Rect under{0, 0, 5, 5};
             EXPECT_FALSE(WinClip(a, under));
         }},
        {"an iconified tab stop is taken only when nothing else can be",
         [](WindowTest& t) {
             Box* box = t.Add<Box>(&t.root, "Box", Rect{0, 0, 199, 99});
             auto* plain = t.Add<Logged>(box, "Plain", Rect{0, 0, 9, 9}, 0);
             // A Kept control with an icon, iconified below, so it is a tab stop made passive.
             Box* kept = new Box("Kept", Rect{}, 0, new Logged("Badge", Rect{}));
             WinInsert(box, kept);
             t.Add<Logged>(kept, "In", Rect{0, 0, 9, 9});
             t.Start();
             kept->Iconify(1, 0);
             box->UnfocusChild(box->focus);
             // The passive flag is taken off by hand so only being iconified is left to count
             // against it.
             kept->flags &= std::uint16_t(~kWinPassive);
             // Plain, though not a tab stop, is preferred to the iconified tab stop; once Plain is
             // disabled the iconified one is chosen.
             EXPECT_EQ(WinNextFocus(box), plain);
             plain->flags |= kWinDisabled;
             EXPECT_EQ(WinNextFocus(box), kept);
         }},
        {"the first focus searches from the bottom",
         [](WindowTest& t) {
             Box* box = t.Add<Box>(&t.root, "Box", Rect{0, 0, 199, 99});
             auto* low = t.Add<Logged>(box, "Low", Rect{0, 0, 9, 9});
             auto* high = t.Add<Logged>(box, "High", Rect{20, 0, 29, 9});
             t.Start();
             // With no focus, WinFirstFocus searches from the bottom and finds Low, while
             // WinNextFocus searches from the top and finds High.
             box->UnfocusChild(box->focus);
             EXPECT_EQ(WinFirstFocus(box), low);
             EXPECT_EQ(WinNextFocus(box), high);
         }},
        {"an update forgets the modal result",
         [](WindowTest& t) {
             Box* box = t.Add<Box>(&t.root, "Box", Rect{0, 0, 99, 99});
             t.Start();
             // An update resets modal_result to -1.
             box->modal_result = 5;
             box->Update();
             EXPECT_EQ(box->modal_result, -1);
         }},
        {"restoring from the icon without refocus shows it and leaves the focus",
         [](WindowTest& t) {
             Box* box =
                 t.Add<Box>(&t.root, "Kept", Rect{}, std::uint16_t(0), new Logged("Badge", Rect{}));
             t.Add<Logged>(box, "In", Rect{0, 0, 9, 9});
             Box* other = t.Add<Box>(&t.root, "Other", Rect{300, 300, 309, 309});
             t.Add<Logged>(other, "B", Rect{0, 0, 9, 9});
             t.Start();
             // Box has the focus before it is iconified, so the focus must move to Other.
             t.root.FocusChild(box);
             ASSERT_EQ(box->Iconify(1, 0), 1);
             ASSERT_EQ(t.root.focus, other);
             // Iconify(1,0) restores without refocusing: Box is shown at its Region place
             // {10,20,109,69} and the focus stays on Other.
             ASSERT_EQ(box->Iconify(1, 0), 1);
             EXPECT_TRUE(box->Shown());
             EXPECT_EQ(t.root.focus, other);
             EXPECT_EQ(box->rect, (Rect{10, 20, 109, 69}));
         }},
        {"a hidden control iconified stays hidden",
         [](WindowTest& t) {
             Box* box =
                 t.Add<Box>(&t.root, "Kept", Rect{}, std::uint16_t(0), new Logged("Badge", Rect{}));
             t.Add<Logged>(box, "In", Rect{0, 0, 9, 9});
             t.Add<Box>(&t.root, "Other", Rect{300, 300, 309, 309});
             t.Start();
             // Box is hidden first; iconifying a hidden control leaves it hidden.
             WinShow(box, 2);
             ASSERT_EQ(box->Iconify(1, 0), 1);
             EXPECT_FALSE(box->Shown());
         }},
        {"show and hide answer whether something changed",
         [](WindowTest& t) {
             Box* box = t.Add<Box>(&t.root, "Box", Rect{0, 0, 99, 99});
             auto* a = t.Add<Logged>(box, "A", Rect{0, 0, 9, 9});
             t.Start();
             Logged loose("Loose", Rect{0, 0, 9, 9});
             // A window without a parent cannot be shown; A is already shown, so showing it
             // answers 0.
             EXPECT_EQ(WinShow(&loose, 1), 0);
             EXPECT_EQ(WinShow(a, 0), 0);
             // The toggle hides A, the only child, leaving no focus; hiding it again answers 0 and
             // the toggle shows it again.
             EXPECT_EQ(WinShow(a, 1), 1);
             EXPECT_FALSE(a->Shown());
             EXPECT_EQ(box->focus, nullptr) << "the only child hidden";
             EXPECT_EQ(WinShow(a, 2), 0);
             EXPECT_EQ(WinShow(a, 1), 1);
             EXPECT_TRUE(a->Shown());
         }},
        {"a place given in resource form to a window without one, or the same place",
         [](WindowTest& t) {
             Box* box = t.Add<Box>(&t.root, "Box", Rect{0, 0, 99, 99});
             auto* a = t.Add<Logged>(box, "A", Rect{3, 3, 50, 50});
             auto* s = t.Add<Logged>(box, "Stored", Rect{});
             t.Start();
             // "A" has no Region resource, so a place in resource form is not applied and its rect
             // stays.
             WinSetRegion(a, {10, 10, 50, 30}, true);
             EXPECT_EQ(a->rect, (Rect{3, 3, 50, 50}));
             ASSERT_EQ(s->rect, (Rect{10, 20, 109, 69}));
             gLog.clear();
             // "Stored" is given its own stored place; nothing changes, so no protocol call is
             // logged.
             WinSetRegion(s, {10, 20, 110, 70}, true);
             EXPECT_TRUE(gLog.empty());
         }},
        {"a modal run makes the window a tab stop for its duration only",
         [](WindowTest& t) {
             // The dialog's flags are cleared so it starts as no tab stop.
             Box* dialog = new Box("Dialog", Rect{10, 10, 109, 109});
             dialog->flags = 0;
             WinInsert(&t.root, dialog);
             t.Add<Logged>(dialog, "Field", Rect{0, 0, 99, 99});
             t.Start();
             static bool during;
             during = false;
             // Records on key 13 whether the dialog is a tab stop while running, then ends the
             // run.
             dialog->post_event_callback = [](Event& e, Control& c) {
                 if (e.type == kEvKey && e.key == 13) {
                     during = c.Is(kWinTabStop);
                     c.control_flags &= std::uint16_t(~kCtlModal);
                 }
             };
             EventPut(Key(13));
             // With false the dialog stays shown after the run; the tab-stop flag was set only
             // during it.
             EXPECT_EQ(WinRunModal(dialog, false), -1);
             EXPECT_TRUE(during);
             EXPECT_FALSE(dialog->Is(kWinTabStop));
             EXPECT_TRUE(dialog->Shown());
         }},
        {"two command rows with one key: the first runs",
         [](WindowTest& t) {
             // Statics, because the actions capture nothing; reset here.
             static int first, second;
             first = second = 0;
             Box* box = t.Add<Box>(&t.root, "Box", Rect{0, 0, 99, 99});
             // Two rows with one key and a terminating row with a null name.
             static CommandRow rows[] = {{"One", [] { ++first; }, 0x200},
                                         {"Two", [] { ++second; }, 0x200},
                                         {nullptr, nullptr, 0}};
             box->commands = rows;
             t.Start();
             // Loading replaces row keys from the resources, and "Box" has none for these rows, so
             // the keys are set again after Start.
             rows[0].key = rows[1].key = 0x200;
             Event key = Key(0x200);
             // Only the first matching row runs, and the key is consumed.
             box->HandleEvent(key);
             EXPECT_TRUE(key.consumed);
             EXPECT_EQ(first, 1);
             EXPECT_EQ(second, 0);
         }},
        {"destroying the focused frame leaves no focus on it",
         [](WindowTest& t) {
             Box* box = t.Add<Box>(&t.root, "Box", Rect{0, 0, 99, 99});
             t.Add<Logged>(box, "In", Rect{0, 0, 9, 9});
             t.Start();
             ASSERT_EQ(t.root.focus, box);
             Event destroy;
             destroy.type = kEvCommand;
             destroy.code = kCmdDestroy;
             // Destroying the focused control clears the root's focus along with removing the
             // control.
             box->HandleEvent(destroy);
             EXPECT_EQ(t.root.focus, nullptr);
             EXPECT_EQ(t.root.first, nullptr);
         }},
    };
    RunCases(cases, [] { gLog.clear(); });
}

// A logged window that also tells when it is destroyed.
class Doomed : public Logged {
public:
    using Logged::Logged;
    // Logs before calling the base Destroy, so the log shows the order in which a control destroys
    // its icon and children.
    void Destroy(int flags) override {
        Note("destroy");
        Logged::Destroy(flags);
    }
};

// Logs keys, window commands below kNoteLoaded and the mouse event types from kEvMouseMove to
// kEvMouseShape, tagged with who saw them and "taken" when already consumed.
void LogKeysAndCommands(Event& e, Control& c, const char* who) {
    if (e.type == kEvKey || (e.type == kEvCommand && e.code < kNoteLoaded) ||
        (e.type >= kEvMouseMove && e.type <= kEvMouseShape))
        gLog.push_back(std::string(c.context.instance_name) + " " + who + " " +
                       std::to_string(e.type) + (e.consumed ? " taken" : ""));
}

// How a control routes what reaches it, each row on a fresh root.
TEST_F(WindowTest, EventRoutingCaseByCase) {
    // Each row checks where a control sends an event and which callbacks see it, on a fresh root.
    const Case cases[] = {
        {"a disabled control takes no event, not even a window command",
         [](WindowTest& t) {
             // In takes everything, so any event reaching it would be consumed.
             Box* box = t.Add<Box>(&t.root, "Box", Rect{0, 0, 99, 99});
             t.Add<Logged>(box, "In", Rect{0, 0, 99, 99})->take = true;
             t.Start();
             box->notify_callback = [](Event& e, Control& c) {
                 LogKeysAndCommands(e, c, "notify");
             };
             box->post_event_callback = [](Event& e, Control& c) {
                 LogKeysAndCommands(e, c, "post");
             };
             // Disabled, Box takes nothing: the key, the press and even the close command stay
             // unconsumed, no callback sees them and Box stays shown.
             box->flags |= kWinDisabled;
             gLog.clear();
             for (Event e : {Key('a'), Click(50, 50), Command(kCmdClose)}) {
                 box->HandleEvent(e);
                 EXPECT_FALSE(e.consumed) << e.type;
             }
             EXPECT_TRUE(gLog.empty());
             EXPECT_TRUE(box->Shown());
         }},
        {"a notify callback that takes a key keeps it from the post-event callback",
         [](WindowTest& t) {
             Box* box = t.Add<Box>(&t.root, "Box", Rect{0, 0, 99, 99});
             t.Add<Logged>(box, "In", Rect{0, 0, 99, 99});
             t.Start();
             // The notify callback takes keys, so the post-event callback never sees them.
             box->notify_callback = [](Event& e, Control&) {
                 if (e.type == kEvKey)
                     e.consumed = 1;
             };
             box->post_event_callback = [](Event& e, Control& c) {
                 LogKeysAndCommands(e, c, "post");
             };
             gLog.clear();
             Event key = Key('a');
             box->HandleEvent(key);
             EXPECT_TRUE(gLog.empty());
         }},
        {"an iconified control: the icon first, then only the post-event callback",
         [](WindowTest& t) {
             // Static counter for the captureless row action, reset for this run.
             static int runs;
             runs = 0;
             auto* icon = new Logged("Badge", Rect{});
             // Named "Runner", so its "Run" row gets key 0x13C.
             Box* box = new Box("Runner", Rect{0, 0, 99, 99}, 0, icon);
             WinInsert(&t.root, box);
             t.Add<Logged>(box, "In", Rect{0, 0, 9, 9});
             t.Add<Logged>(&t.root, "Other", Rect{300, 300, 309, 309});
             static CommandRow rows[] = {{"Run", [] { ++runs; }, 0}, {nullptr, nullptr, 0}};
             box->commands = rows;
             t.Start();
             ASSERT_EQ(box->Iconify(1, 0), 1);
             box->notify_callback = [](Event& e, Control& c) {
                 LogKeysAndCommands(e, c, "notify");
             };
             box->post_event_callback = [](Event& e, Control& c) {
                 LogKeysAndCommands(e, c, "post");
             };
             gLog.clear();
             Event key = Key(0x13C);
             // Iconified, the key goes to the icon first and then only to the post-event callback;
             // the command row does not run and the key stays unconsumed.
             box->HandleEvent(key);
             EXPECT_EQ(gLog, (std::vector<std::string>{"Badge event 1", "Runner post 1"}));
             EXPECT_FALSE(key.consumed);
             EXPECT_EQ(runs, 0);
             // Taken by the icon: nothing after it.
             icon->take = true;
             gLog.clear();
             Event taken = Key(0x13C);
             box->HandleEvent(taken);
             EXPECT_EQ(gLog, std::vector<std::string>{"Badge event 1"});
             // A window command the icon leaves goes on to the control.
             icon->take = false;
             // An iconify command the icon leaves goes on to the control, which restores itself
             // and takes the root's focus.
             Event restore = Command(kCmdIconify);
             box->HandleEvent(restore);
             EXPECT_TRUE(restore.consumed);
             EXPECT_FALSE(box->Has(kCtlIconified));
             EXPECT_EQ(t.root.focus, box);
         }},
        {"a press goes to the topmost shown child under it, once; over none it is taken",
         [](WindowTest& t) {
             // Box at (100,50); K2 overlaps K1 from local x 50 to 99 and is topmost, so it has the
             // focus.
             Box* box = t.Add<Box>(&t.root, "Box", Rect{100, 50, 299, 149});
             t.Add<Logged>(box, "K1", Rect{0, 0, 99, 99});
             auto* k2 = t.Add<Logged>(box, "K2", Rect{50, 0, 149, 99});
             t.Start();
             ASSERT_EQ(box->focus, k2);
             gLog.clear();
             // (160,60) is local (60,10), inside both children; only K2, the topmost, gets the
             // press, once.
             Event press = Click(160, 60);
             box->HandleEvent(press);
             EXPECT_TRUE(press.consumed);
             EXPECT_EQ(gLog, std::vector<std::string>{"K2 event 17"});
             // With K2 hidden the same press reaches K1.
             WinShow(k2, 2);
             gLog.clear();
             Event under = Click(160, 60);
             box->HandleEvent(under);
             EXPECT_EQ(gLog, std::vector<std::string>{"K1 event 17"});
             gLog.clear();
             // (280,130) is local (180,80), under no child; the press is still consumed.
             Event bare = Click(280, 130);
             box->HandleEvent(bare);
             EXPECT_TRUE(bare.consumed);
             EXPECT_TRUE(gLog.empty());
         }},
        {"on an inactive control: a release only is taken; a refused focus posts nothing",
         [](WindowTest& t) {
             // Two frames as in the earlier click test; Two has the root's focus.
             Box* one = t.Add<Box>(&t.root, "One", Rect{0, 0, 99, 99});
             t.Add<Logged>(one, "A", Rect{0, 0, 99, 99});
             Box* two = t.Add<Box>(&t.root, "Two", Rect{200, 0, 299, 99});
             t.Add<Logged>(two, "B", Rect{0, 0, 99, 99});
             t.Start();
             ASSERT_EQ(t.root.focus, two);
             one->post_event_callback = [](Event& e, Control& c) {
                 LogKeysAndCommands(e, c, "post");
             };
             gLog.clear();
             Event up = Click(50, 50);
             // A release over the inactive frame is consumed and moves no focus.
             up.type = kEvMouseUp;
             t.root.HandleEvent(up);
             EXPECT_TRUE(up.consumed);
             EXPECT_EQ(t.root.focus, two);
             // The post-event callback sees the press that activated, taken.
             Event press = Click(50, 50);
             // The press that activates One is seen by its post-event callback already marked
             // taken.
             t.root.HandleEvent(press);
             EXPECT_EQ(t.root.focus, one);
             EXPECT_NE(std::find(gLog.begin(), gLog.end(), "One post 17 taken"), gLog.end());
             // Removes the press re-posted by that activation so it cannot confuse the later
             // check.
             t.Next(kEvMouseDown);
             // One now keeps the focus; a press on Two is consumed, the focus stays and nothing is
             // re-posted.
             one->flags |= kWinKeepsFocus;
             Event refused = Click(250, 50);
             t.root.HandleEvent(refused);
             EXPECT_TRUE(refused.consumed);
             EXPECT_EQ(t.root.focus, one);
             for (int i = 0; i < 50; ++i) {
                 Event e;
                 EXPECT_NE(EventGet(e), kEvMouseDown);
             }
         }},
        {"mouse shapes: a leftover taker answers, a container is asked, a disabled child "
         "over the focus hides it",
         [](WindowTest& t) {
             // "Own" reads Mouse 5 and "Shaped" Mouse 4; Shaped and Inner take leftovers and are
             // passive, Inner is also a container, Off is disabled. Low is the only child that can
             // take the focus.
             Box* box = t.Add<Box>(&t.root, "Own", Rect{0, 0, 199, 99});
             auto* low = t.Add<Logged>(box, "Low", Rect{0, 0, 49, 49});
             t.Add<Logged>(box, "Shaped", Rect{60, 0, 99, 49},
                           std::uint16_t(kWinLeftovers | kWinPassive));
             t.Add<Logged>(box, "Inner", Rect{100, 0, 149, 49},
                           std::uint16_t(kWinLeftovers | kWinPassive | kWinContainer));
             auto* off = t.Add<Logged>(box, "Off", Rect{0, 0, 29, 29}, kWinDisabled);
             t.Start();
             ASSERT_EQ(box->focus, low);
             // Set by hand: Low has no Mouse resource.
             low->mouse_shape = 6;
             // Start raised the focus to the top; re-inserting Off puts it above Low again, and
             // clearing its hidden flag shows it.
             WinRemove(box, off); // back on top of the focus
             WinInsert(box, off);
             off->flags &= std::uint16_t(~kWinHidden);
             auto shape_at = [&](int x, int y) {
                 MouseShape(1);
                 Event e = Click(x, y);
                 e.type = kEvMouseShape;
                 box->HandleEvent(e);
                 return MouseSelectedShape();
             };
             // (70,10) over Shaped gives 4; (170,80) is over no child, so the control's own 5.
             EXPECT_EQ(shape_at(70, 10), 4);
             EXPECT_EQ(shape_at(170, 80), 5) << "over no child";
             // (10,10) is over Off, which is disabled, so the search ends with the control's own
             // 5; (40,40) misses Off's 0..29 and gives Low's 6.
             EXPECT_EQ(shape_at(10, 10), 5) << "the disabled child ends the search";
             EXPECT_EQ(shape_at(40, 40), 6);
             gLog.clear();
             // Over the container Inner the request is passed into it, and it logs the event.
             shape_at(110, 10);
             EXPECT_EQ(gLog, std::vector<std::string>{"Inner event 21"});
         }},
        {"hot keys: each refusal beeps, hidden ones are skipped, a passive one ends the search",
         [](WindowTest& t) {
             // H2 and H1 share hot key 0x12E; F is the focus and is made to keep it.
             Box* box = t.Add<Box>(&t.root, "Box", Rect{0, 0, 199, 99});
             auto* h2 = t.Add<Logged>(box, "H2", Rect{0, 0, 9, 9});
             auto* h1 = t.Add<Logged>(box, "H1", Rect{20, 0, 29, 9});
             auto* f = t.Add<Logged>(box, "F", Rect{40, 0, 49, 9});
             h1->hot_key = h2->hot_key = 0x12E;
             t.Start();
             ASSERT_EQ(box->focus, f);
             f->flags |= kWinKeepsFocus;
             const int beeps = t.Beeps();
             gLog.clear();
             Event both = Key(0x12E);
             // Both matches fail to get the focus, one beep each; the key stays unconsumed and F
             // sees it twice, as the log shows.
             box->HandleEvent(both);
             EXPECT_EQ(t.Beeps(), beeps + 2);
             EXPECT_FALSE(both.consumed);
             EXPECT_EQ(box->focus, f);
             EXPECT_EQ(gLog, (std::vector<std::string>{"F event 1", "F event 1"}));
             f->flags &= std::uint16_t(~kWinKeepsFocus);
             // With F releasing and H1 hidden, H1 is skipped and H2 takes the focus without a
             // beep.
             h1->flags |= kWinHidden;
             Event skip = Key(0x12E);
             box->HandleEvent(skip);
             EXPECT_TRUE(skip.consumed);
             EXPECT_EQ(box->focus, h2);
             EXPECT_EQ(t.Beeps(), beeps + 2);
         }},
        {"a passive hot-key window gets the key and the search ends there; key 0 matches none",
         [](WindowTest& t) {
             Box* box = t.Add<Box>(&t.root, "Box", Rect{0, 0, 199, 99});
             auto* h2 = t.Add<Logged>(box, "H2", Rect{0, 0, 9, 9});
             // H1 is passive and above H2, both with key 0x12E.
             auto* h1 = t.Add<Logged>(box, "H1", Rect{20, 0, 29, 9}, kWinPassive);
             auto* f = t.Add<Logged>(box, "F", Rect{40, 0, 49, 9});
             h1->hot_key = h2->hot_key = 0x12E;
             t.Start();
             ASSERT_EQ(box->focus, f);
             gLog.clear();
             Event key = Key(0x12E);
             // H1 gets the key as an event and the search stops there: H2 is never tried, the
             // focus stays on F, which sees the key before and after.
             box->HandleEvent(key);
             EXPECT_EQ(box->focus, f);
             EXPECT_EQ(gLog, (std::vector<std::string>{"F event 1", "H1 event 1", "F event 1"}));
             // With H2's key set to 0, a key of 0 matches nothing and the focus stays.
             h2->hot_key = 0;
             Event none = Key(0);
             box->HandleEvent(none);
             EXPECT_EQ(box->focus, f);
         }},
        {"leftovers without a focus start at the top; hidden and disabled takers are passed",
         [](WindowTest& t) {
             Box* box = t.Add<Box>(&t.root, "Box", Rect{0, 0, 199, 99});
             // Takers of leftovers that never take the focus, so the box starts with no focus.
             constexpr auto kTaker = std::uint16_t(kWinLeftovers | kWinPassive);
             t.Add<Logged>(box, "L1", Rect{0, 0, 9, 9}, kTaker);
             t.Add<Logged>(box, "L2", Rect{20, 0, 29, 9}, std::uint16_t(kTaker | kWinHidden));
             t.Add<Logged>(box, "L3", Rect{40, 0, 49, 9}, std::uint16_t(kTaker | kWinDisabled));
             t.Add<Logged>(box, "T", Rect{60, 0, 69, 9}, kTaker);
             t.Start();
             ASSERT_EQ(box->focus, nullptr);
             gLog.clear();
             Event key = Key('q');
             // Without a focus the leftovers start at the top: T, then past hidden L2 and disabled
             // L3 to L1; nobody takes the key.
             box->HandleEvent(key);
             EXPECT_EQ(gLog, (std::vector<std::string>{"T event 1", "L1 event 1"}));
             EXPECT_FALSE(key.consumed);
         }},
        {"command keys come from the resources; a key with no row, or key 0, is not taken",
         [](WindowTest& t) {
             // Static counter reset for this row.
             static int runs;
             runs = 0;
             Box* box = t.Add<Box>(&t.root, "Runner", Rect{0, 0, 99, 99});
             t.Add<Logged>(box, "In", Rect{0, 0, 9, 9});
             // Both rows get their keys from the resources on loading: "Run" has 0x13C, "Missing"
             // has no line and ends with 0.
             static CommandRow rows[] = {{"Run", [] { ++runs; }, 0x55},
                                         {"Missing", [] { ++runs; }, 0x66},
                                         {nullptr, nullptr, 0}};
             box->commands = rows;
             t.Start();
             EXPECT_EQ(rows[0].key, 0x13C);
             EXPECT_EQ(rows[1].key, 0);
             // Key 0 matches no row, not even the one whose key became 0, and 0x99 has no row;
             // both stay unconsumed.
             for (std::uint16_t k : {std::uint16_t(0), std::uint16_t(0x99)}) {
                 Event key = Key(k);
                 box->HandleEvent(key);
                 EXPECT_FALSE(key.consumed) << k;
             }
             EXPECT_EQ(runs, 0);
             // A table whose first row has a null name counts as empty, so its key runs nothing.
             static CommandRow empty[] = {{nullptr, [] { ++runs; }, 0x13C}};
             box->commands = empty;
             Event key = Key(0x13C);
             box->HandleEvent(key);
             EXPECT_EQ(runs, 0);
             EXPECT_FALSE(key.consumed);
         }},
        {"window commands: close hides or beeps; maximise and iconify beep when refused",
         [](WindowTest& t) {
             // Box is a plain control, Kept has a Badge icon.
             Box* box = t.Add<Box>(&t.root, "Box", Rect{0, 0, 99, 99});
             t.Add<Logged>(box, "In", Rect{0, 0, 9, 9});
             auto* icon = new Logged("Badge", Rect{});
             Box* kept = new Box("Kept", Rect{}, 0, icon);
             WinInsert(&t.root, kept);
             t.Add<Logged>(kept, "In", Rect{0, 0, 9, 9});
             t.Start();
             const int beeps = t.Beeps();
             // Close hides a normal control, consumed, without a beep.
             Event close = Command(kCmdClose);
             box->HandleEvent(close);
             EXPECT_TRUE(close.consumed);
             EXPECT_FALSE(box->Shown());
             EXPECT_EQ(t.Beeps(), beeps);
             WinShow(box, 0);
             // Fixed, the control refuses the close with one beep and stays shown.
             box->control_flags |= kCtlFixed;
             Event fixed = Command(kCmdClose);
             box->HandleEvent(fixed);
             EXPECT_TRUE(fixed.consumed);
             EXPECT_TRUE(box->Shown());
             EXPECT_EQ(t.Beeps(), beeps + 1);
             // With sound off the refusal makes no tone; sound is turned back on right after.
             SoundOff();
             Event quiet = Command(kCmdClose);
             box->HandleEvent(quiet);
             EXPECT_EQ(t.Beeps(), beeps + 1);
             SoundAll();
             box->control_flags &= std::uint16_t(~kCtlFixed);
             // Iconify on a control without an icon is refused with a beep but still consumed.
             Event no_icon = Command(kCmdIconify);
             box->HandleEvent(no_icon);
             EXPECT_TRUE(no_icon.consumed);
             EXPECT_EQ(t.Beeps(), beeps + 2);
             // Maximised without 0x20: hidden as it is.
             ASSERT_EQ(box->Maximize(2), 1);
             Event shut = Command(kCmdClose);
             box->HandleEvent(shut);
             EXPECT_FALSE(box->Shown());
             EXPECT_TRUE(box->Has(kCtlMaximised));
             // Iconified: the close reaches the icon, the control stays.
             Event iconify = Command(kCmdIconify);
             kept->HandleEvent(iconify);
             ASSERT_TRUE(kept->Has(kCtlIconified));
             gLog.clear();
             Event on_icon = Command(kCmdClose);
             // While iconified the close goes to the icon, which logs it; the control stays shown
             // and nothing beeps.
             kept->HandleEvent(on_icon);
             EXPECT_TRUE(on_icon.consumed);
             EXPECT_EQ(gLog, std::vector<std::string>{"Badge event 32"});
             EXPECT_TRUE(kept->Shown());
             EXPECT_EQ(t.Beeps(), beeps + 2);
             // A close the notify callback takes does nothing.
             kept->notify_callback = [](Event& e, Control&) {
                 if (e.type == kEvCommand && e.code == kCmdClose)
                     e.consumed = 1;
             };
             ASSERT_EQ(kept->Iconify(1, 0), 1);
             Event kept_close = Command(kCmdClose);
             kept->HandleEvent(kept_close);
             EXPECT_TRUE(kept->Shown());
         }},
    };
    RunCases(cases, [] { gLog.clear(); });
}

// Focus, activation, update and showing, each row on a fresh root.
TEST_F(WindowTest, FocusCaseByCase) {
    // Each row checks focus moves, activation, updates and showing on a fresh root.
    const Case cases[] = {
        {"focusing repaints only where the child was covered, all of it when it was hidden",
         [](WindowTest& t) {
             // K2 overlaps K1 over local x 50..99; K3 lies apart at 200..249 and has the focus.
             Box* box = t.Add<Box>(&t.root, "Box", Rect{0, 0, 299, 199});
             Patch* k1 = t.Add<Patch>(box, "K1", &t.grid, Rect{0, 0, 99, 99});
             Patch* k2 = t.Add<Patch>(box, "K2", &t.grid, Rect{50, 0, 149, 99});
             Patch* k3 = t.Add<Patch>(box, "K3", &t.grid, Rect{200, 0, 249, 49});
             t.Start();
             ASSERT_EQ(box->focus, k3);
             t.grid.Clear();
             // K2 was covered by nothing, so focusing it repaints nothing.
             EXPECT_EQ(box->FocusChild(k2), 1);
             EXPECT_EQ(t.grid.Total(), 0) << "nothing covered it";
             // K1 was covered by K2 over 50..99 by 0..99; only that part, 50*100 pixels, is
             // repainted, all by K1, and (10,10) is left alone.
             EXPECT_EQ(box->FocusChild(k1), 1);
             EXPECT_EQ(t.grid.Owner(75, 50), k1);
             EXPECT_EQ(t.grid.At(75, 50), 1);
             EXPECT_EQ(t.grid.At(10, 10), 0);
             EXPECT_EQ(t.grid.Total(), 50 * 100);
             WinShow(k3, 2);
             t.grid.Clear();
             // A hidden child focused is shown and repainted whole: 50*50 pixels.
             EXPECT_EQ(box->FocusChild(k3), 1);
             EXPECT_TRUE(k3->Shown());
             EXPECT_EQ(t.grid.Total(), 50 * 50);
         }},
        {"inside an inactive control focus moves without activating anything",
         [](WindowTest& t) {
             // Other is inserted last, so the root's focus is there and Box is inactive with B as
             // its focus.
             Box* box = t.Add<Box>(&t.root, "Box", Rect{0, 0, 199, 99});
             auto* a = t.Add<Logged>(box, "A", Rect{0, 0, 9, 9});
             auto* b = t.Add<Logged>(box, "B", Rect{20, 0, 29, 9});
             Box* other = t.Add<Box>(&t.root, "Other", Rect{300, 0, 399, 99});
             t.Add<Logged>(other, "X", Rect{0, 0, 9, 9});
             t.Start();
             ASSERT_EQ(t.root.focus, other);
             ASSERT_EQ(box->focus, b);
             box->notify_callback = LogNotes;
             gLog.clear();
             // In an inactive control the focus moves with the loss and gain notes only, and A is
             // raised to the top without being activated.
             EXPECT_EQ(box->FocusChild(a), 1);
             EXPECT_EQ(gLog, (std::vector<std::string>{"Box note 106", "Box note 105"}));
             EXPECT_FALSE(a->Is(kWinActive));
             EXPECT_EQ(box->last, a);
             gLog.clear();
             // Unfocusing gives only the loss note and leaves no focus; unfocusing null answers 0;
             // focusing B gives only the gain note.
             EXPECT_EQ(box->UnfocusChild(a), 1);
             EXPECT_EQ(gLog, std::vector<std::string>{"Box note 106"});
             EXPECT_EQ(box->focus, nullptr);
             gLog.clear();
             EXPECT_EQ(box->UnfocusChild(nullptr), 0);
             EXPECT_EQ(box->FocusChild(b), 1);
             EXPECT_EQ(gLog, std::vector<std::string>{"Box note 105"});
         }},
        {"unfocusing in an active control deactivates the child where it lies",
         [](WindowTest& t) {
             // Box is the root's focus, so it is active.
             Box* box = t.Add<Box>(&t.root, "Box", Rect{0, 0, 199, 99});
             t.Add<Logged>(box, "A", Rect{0, 0, 9, 9});
             auto* b = t.Add<Logged>(box, "B", Rect{20, 0, 29, 9});
             t.Start();
             ASSERT_EQ(box->focus, b);
             box->notify_callback = LogNotes;
             gLog.clear();
             // The unfocused child is deactivated but left where it is, still on top.
             EXPECT_EQ(box->UnfocusChild(b), 1);
             EXPECT_EQ(gLog, (std::vector<std::string>{"Box note 106", "B deactivate"}));
             EXPECT_FALSE(b->Is(kWinActive));
             EXPECT_EQ(box->focus, nullptr);
             EXPECT_EQ(box->last, b);
         }},
        {"an iconified control deactivates through its icon; activated, it is restored first",
         [](WindowTest& t) {
             // Kept is iconified with Other holding the focus; its flag is then set active by hand
             // so deactivation has something to undo.
             auto* icon = new Logged("Badge", Rect{});
             Box* kept = new Box("Kept", Rect{}, 0, icon);
             WinInsert(&t.root, kept);
             t.Add<Logged>(kept, "In", Rect{0, 0, 9, 9});
             Box* other = t.Add<Box>(&t.root, "Other", Rect{300, 0, 399, 99});
             t.Add<Logged>(other, "X", Rect{0, 0, 9, 9});
             t.Start();
             ASSERT_EQ(kept->Iconify(1, 0), 1);
             kept->notify_callback = LogNotes;
             kept->flags |= kWinActive;
             gLog.clear();
             // Deactivation is noted and passed to the icon.
             kept->Deactivate();
             EXPECT_EQ(gLog, (std::vector<std::string>{"Kept note 106", "Badge deactivate"}));
             gLog.clear();
             // Activating an iconified control restores it first, then ends with its child In
             // activated.
             kept->Activate();
             ASSERT_GE(gLog.size(), 2u);
             EXPECT_EQ(gLog[0], "Kept note 103");
             EXPECT_EQ(gLog[1], "Kept note 108");
             EXPECT_FALSE(kept->Has(kCtlIconified));
             EXPECT_EQ(gLog.back(), "In activate");
         }},
        {"activating a control without a focus tells every child its owner is on",
         [](WindowTest& t) {
             // Two passive children, so Box has no focus.
             Box* box = t.Add<Box>(&t.root, "Box", Rect{0, 0, 199, 99});
             t.Add<Logged>(box, "P1", Rect{0, 0, 9, 9}, kWinPassive);
             t.Add<Logged>(box, "P2", Rect{20, 0, 29, 9}, kWinPassive);
             Box* other = t.Add<Box>(&t.root, "Other", Rect{300, 0, 399, 99});
             t.Add<Logged>(other, "X", Rect{0, 0, 9, 9});
             t.Start();
             ASSERT_EQ(box->focus, nullptr);
             box->notify_callback = LogNotes;
             gLog.clear();
             // With no focus, activation tells each child its owner is on, from the top down.
             EXPECT_EQ(t.root.FocusChild(box), 1);
             EXPECT_EQ(gLog, (std::vector<std::string>{"X deactivate", "Box note 103",
                                                       "P2 owner-on", "P1 owner-on"}));
         }},
        {"update: the icon, the callback, then the children; iconified it stops there",
         [](WindowTest& t) {
             // Kept with a Badge icon and two children; Other takes the focus.
             auto* icon = new Logged("Badge", Rect{});
             Box* kept = new Box("Kept", Rect{}, 0, icon);
             WinInsert(&t.root, kept);
             t.Add<Logged>(kept, "A", Rect{0, 0, 9, 9});
             auto* b = t.Add<Logged>(kept, "B", Rect{20, 0, 29, 9});
             t.Add<Logged>(&t.root, "Other", Rect{300, 300, 309, 309});
             t.Start();
             kept->notify_callback = LogNotes;
             kept->update_callback = [](Control&) { gLog.push_back("callback"); };
             gLog.clear();
             // An update is noted, then updates the icon, then calls the callback, then the
             // children from the bottom.
             kept->Update();
             EXPECT_EQ(gLog, (std::vector<std::string>{"Kept note 101", "Badge update", "callback",
                                                       "A update", "B update"}));
             // A hidden focus is replaced.
             ASSERT_EQ(kept->focus, b);
             // A hidden focus is replaced during the update.
             b->flags |= kWinHidden;
             kept->Update();
             EXPECT_NE(kept->focus, b);
             ASSERT_EQ(kept->Iconify(1, 0), 1);
             gLog.clear();
             // Iconified, the update stops after the callback, and it still resets modal_result.
             kept->modal_result = 2;
             kept->Update();
             EXPECT_EQ(gLog,
                       (std::vector<std::string>{"Kept note 101", "Badge update", "callback"}));
             EXPECT_EQ(kept->modal_result, -1);
         }},
        {"update with nothing to focus leaves no focus and no beep",
         [](WindowTest& t) {
             Box* box = t.Add<Box>(&t.root, "Box", Rect{0, 0, 199, 99});
             t.Add<Logged>(box, "P1", Rect{0, 0, 9, 9}, kWinPassive);
             t.Start();
             const int beeps = t.Beeps();
             // Nothing can take the focus: the update leaves none and does not beep.
             box->Update();
             EXPECT_EQ(box->focus, nullptr);
             EXPECT_EQ(t.Beeps(), beeps);
         }},
        {"showing and hiding: the focus moves only off the hidden window, to a tab stop",
         [](WindowTest& t) {
             // A is a tab stop, N plain and W, on top, a tab stop with the focus.
             Box* box = t.Add<Box>(&t.root, "Box", Rect{0, 0, 199, 99});
             auto* a = t.Add<Logged>(box, "A", Rect{0, 0, 9, 9});
             t.Add<Logged>(box, "N", Rect{20, 0, 29, 9}, 0);
             auto* w = t.Add<Logged>(box, "W", Rect{40, 0, 49, 9});
             t.Start();
             ASSERT_EQ(box->focus, w);
             // Hiding W moves the focus to A, the tab stop, though plain N is higher; showing W
             // again does not take it back.
             EXPECT_EQ(WinShow(w, 2), 1);
             EXPECT_EQ(box->focus, a) << "the tab stop before the higher plain one";
             EXPECT_EQ(WinShow(w, 0), 1);
             EXPECT_EQ(box->focus, a);
             EXPECT_EQ(WinShow(w, 2), 1);
             EXPECT_EQ(box->focus, a);
             // With no focus and W passive, showing W gives no focus.
             box->UnfocusChild(a);
             w->flags |= kWinPassive;
             EXPECT_EQ(WinShow(w, 0), 1);
             EXPECT_TRUE(w->Shown());
             EXPECT_EQ(box->focus, nullptr);
         }},
        {"the next focus: tab stops from the top, else any, never the focus itself",
         [](WindowTest& t) {
             // From the bottom: T1 and T2 tab stops, N plain between them, F on top with the
             // focus.
             Box* box = t.Add<Box>(&t.root, "Box", Rect{0, 0, 199, 99});
             auto* t1 = t.Add<Logged>(box, "T1", Rect{0, 0, 9, 9});
             auto* n = t.Add<Logged>(box, "N", Rect{20, 0, 29, 9}, 0);
             auto* t2 = t.Add<Logged>(box, "T2", Rect{40, 0, 49, 9});
             auto* f = t.Add<Logged>(box, "F", Rect{60, 0, 69, 9});
             t.Start();
             ASSERT_EQ(box->focus, f);
             // Tab stops are searched from the top, skipping the focus: T2, then T1 when T2 is
             // hidden.
             EXPECT_EQ(WinNextFocus(box), t2);
             t2->flags |= kWinHidden;
             EXPECT_EQ(WinNextFocus(box), t1);
             // With no tab stop left, the topmost child of any kind that can take the focus.
             t1->flags = 0;
             EXPECT_EQ(WinNextFocus(box), n) << "the topmost of any kind";
             t1->flags = kWinTabStop;
             // An empty tab stop is passed over.
             t1->rect = {0, 0, -1, 0};
             EXPECT_EQ(WinNextFocus(box), n) << "an empty tab stop is passed";
             n->flags |= kWinDisabled;
             EXPECT_EQ(WinNextFocus(box), nullptr);
             t1->rect = {0, 0, 9, 9};
             // A passive tab stop is refused as well, so there is no next focus.
             t1->flags = kWinTabStop | kWinPassive;
             EXPECT_EQ(WinNextFocus(box), nullptr);
         }},
    };
    RunCases(cases, [] { gLog.clear(); });
}

// The repaint hold seen by each update callback during moves.
std::vector<int> gHolds;

// Places, coordinates, moves, maximising and iconifying, each row on a fresh root.
TEST_F(WindowTest, PlacesCaseByCase) {
    // Each row checks places and moves on a fresh root.
    const Case cases[] = {
        {"screen coordinates through the ancestors; clips at every edge above",
         [](WindowTest& t) {
             // P at (100,50), W at (10,20) inside it: W's (0,0,5,5) is (110,70,115,75) on the
             // screen.
             Box* p = t.Add<Box>(&t.root, "P", Rect{100, 50, 299, 149});
             auto* w = t.Add<Logged>(p, "W", Rect{10, 20, 59, 39});
             t.Start();
             Rect r{0, 0, 5, 5};
             WinRectToScreen(w, r);
             EXPECT_EQ(r, (Rect{110, 70, 115, 75}));
             WinRectFromScreen(w, r);
             EXPECT_EQ(r, (Rect{0, 0, 5, 5}));
             // W is 50 by 20, so its whole area clips to (110,70,159,89); a wider rect is cut at
             // W's own edges; a rect away from W clips to nothing.
             Rect whole{0, 0, 49, 19};
             EXPECT_TRUE(WinClip(w, whole));
             EXPECT_EQ(whole, (Rect{110, 70, 159, 89}));
             Rect wide{-5, -5, 100, 100};
             EXPECT_TRUE(WinClip(w, wide));
             EXPECT_EQ(wide, (Rect{110, 70, 159, 89})) << "cut at the window's own edges too";
             Rect away{500, 500, 510, 510};
             EXPECT_FALSE(WinClip(w, away));
             // Moved to 180..259 by 80..119 inside P's 200 by 100, W is cut at P's screen edges
             // 299 and 149.
             w->rect = {180, 80, 259, 119};
             Rect out{0, 0, 79, 39};
             EXPECT_TRUE(WinClip(w, out));
             EXPECT_EQ(out, (Rect{280, 130, 299, 149}));
         }},
        {"a control's place: its Region, the parent's client rect when maximised",
         [](WindowTest& t) {
             // "Iconic" reads Region 10 20 210 120, so its place is {10,20,209,119} with a 200 by
             // 100 client and inner rect.
             Box* box = t.Add<Box>(&t.root, "Iconic", Rect{});
             t.Add<Logged>(box, "A", Rect{0, 0, 9, 9});
             t.Add<Logged>(box, "B", Rect{20, 0, 29, 9});
             t.Start();
             box->notify_callback = LogNotes;
             gLog.clear();
             // The layout is noted first, then each child is laid out from the bottom.
             box->Layout(nullptr);
             EXPECT_EQ(gLog, (std::vector<std::string>{"Iconic note 102", "A layout", "B layout"}));
             EXPECT_EQ(box->rect, (Rect{10, 20, 209, 119}));
             EXPECT_EQ(box->client, (Rect{0, 0, 199, 99}));
             EXPECT_EQ(box->inner, (Rect{0, 0, 199, 99}));
             // The root's client rect is cut to 336 rows; maximising fills it, restoring goes back
             // to the Region place.
             t.root.client = {0, 0, 639, 335};
             ASSERT_EQ(box->Maximize(2), 1);
             EXPECT_EQ(box->rect, (Rect{0, 0, 639, 335}));
             ASSERT_EQ(box->Maximize(0), 1);
             EXPECT_EQ(box->rect, (Rect{10, 20, 209, 119}));
         }},
        {"maximised: 0x20 fixes it and restoring takes the three bits off; fixed stays",
         [](WindowTest& t) {
             // kCtlMaxFixes is on and kCtlNoResize is set before maximising.
             Box* box = t.Add<Box>(&t.root, "Iconic", Rect{}, std::uint16_t(kCtlMaxFixes));
             t.Add<Logged>(box, "A", Rect{0, 0, 9, 9});
             t.Start();
             box->control_flags |= kCtlNoResize;
             ASSERT_EQ(box->Maximize(1), 1);
             // Maximising sets maximised, no-resize, no-move and fixed; restoring takes them all
             // off, including the no-resize set before.
             EXPECT_EQ(box->control_flags & 0x1F,
                       kCtlMaximised | kCtlNoResize | kCtlNoMove | kCtlFixed);
             ASSERT_EQ(box->Maximize(1), 1);
             EXPECT_EQ(box->control_flags & 0x1F, 0);
             // Without kCtlMaxFixes, setting kCtlFixed while maximised blocks the restore.
             box->control_flags = 0;
             ASSERT_EQ(box->Maximize(2), 1);
             box->control_flags |= kCtlFixed;
             EXPECT_EQ(box->Maximize(1), 0);
             EXPECT_TRUE(box->Has(kCtlMaximised));
             // Destroyed while maximised: the place before stays stored.
             box->control_flags &= std::uint16_t(~kCtlFixed);
             // Destroyed while maximised, the control stores its place from before maximising.
             box->Destroy(3);
             EXPECT_EQ(RsrRect(&t.root.context, "Iconic", "Region"), (Rect{10, 20, 210, 120}));
         }},
        {"iconify: the flags, the notes, the icon's place, the focus moving on and staying",
         [](WindowTest& t) {
             // "Iconic" reads Icon 0 330 32 350 against the full screen, giving {0,330,31,349};
             // the icon fills it at {0,0,31,19}.
             auto* icon = new Logged("Badge", Rect{});
             Box* box = new Box("Iconic", Rect{}, 0, icon);
             WinInsert(&t.root, box);
             t.Add<Logged>(box, "In", Rect{0, 0, 9, 9});
             Box* other = t.Add<Box>(&t.root, "Other", Rect{300, 0, 399, 99});
             t.Add<Logged>(other, "X", Rect{0, 0, 9, 9});
             t.Start();
             // Box has the focus, so iconifying must move it to Other.
             t.root.FocusChild(box);
             box->notify_callback = LogNotes;
             gLog.clear();
             // Iconified: passive, taking leftovers, the loss note first and the iconified note
             // later; the control stays shown and the focus is on Other.
             ASSERT_EQ(box->Iconify(1, 0), 1);
             EXPECT_TRUE(box->Has(kCtlIconified));
             EXPECT_TRUE(box->Is(kWinPassive));
             EXPECT_TRUE(box->Is(kWinLeftovers));
             EXPECT_EQ(gLog.front(), "Iconic note 106");
             EXPECT_NE(std::find(gLog.begin(), gLog.end(), "Iconic note 107"), gLog.end());
             EXPECT_EQ(box->rect, (Rect{0, 330, 31, 349}));
             EXPECT_EQ(icon->rect, (Rect{0, 0, 31, 19}));
             EXPECT_TRUE(box->Shown());
             EXPECT_EQ(t.root.focus, other);
             // Restored without refocus: both flags are taken off, the place is back and the focus
             // stays on Other.
             ASSERT_EQ(box->Iconify(1, 0), 1);
             EXPECT_FALSE(box->Is(kWinPassive));
             EXPECT_FALSE(box->Is(kWinLeftovers));
             EXPECT_EQ(box->rect, (Rect{10, 20, 209, 119}));
             EXPECT_EQ(t.root.focus, other);
             // Maximised with 0x20: restored first, then iconified.
             box->control_flags |= kCtlMaxFixes;
             // Maximised with kCtlMaxFixes, Iconify(2) restores first and then iconifies, so the
             // restore note comes before the iconify note.
             ASSERT_EQ(box->Maximize(2), 1);
             gLog.clear();
             ASSERT_EQ(box->Iconify(2, 0), 1);
             EXPECT_FALSE(box->Has(kCtlMaximised));
             EXPECT_TRUE(box->Has(kCtlIconified));
             EXPECT_EQ(std::find(gLog.begin(), gLog.end(), "Iconic note 110") <
                           std::find(gLog.begin(), gLog.end(), "Iconic note 107"),
                       true);
             ASSERT_EQ(box->Iconify(0, 0), 1);
             // Maximised without 0x20: the maximised place is not stored.
             box->control_flags = 0;
             ASSERT_EQ(box->Maximize(2), 1);
             ASSERT_EQ(box->Iconify(1, 0), 1);
             EXPECT_EQ(RsrRect(&t.root.context, "Iconic", "Region"), (Rect{10, 20, 210, 120}));
         }},
        {"the holds are raised around the layout and update work of a move",
         [](WindowTest& t) {
             // "Drifter" has both a Region and an Icon line.
             auto* icon = new Logged("Badge", Rect{});
             Box* box = new Box("Drifter", Rect{}, 0, icon);
             WinInsert(&t.root, box);
             t.Add<Logged>(box, "In", Rect{0, 0, 9, 9});
             t.Add<Logged>(&t.root, "Other", Rect{300, 300, 309, 309});
             t.Start();
             // Records the hold while the update runs; a global, because the callback captures
             // nothing.
             box->update_callback = [](Control&) { gHolds.push_back(RepaintHold()); };
             gHolds.clear();
             // Four state changes and one move, each with one update, give five records.
             box->Maximize(2);
             box->Maximize(0);
             box->Iconify(1, 0);
             box->Iconify(1, 0);
             WinSetRegion(box, {12, 20, 112, 70}, true);
             // Every update ran under a raised hold, and the hold is back to 0 afterwards.
             ASSERT_EQ(gHolds.size(), 5u);
             for (int h : gHolds)
                 EXPECT_GT(h, 0);
             EXPECT_EQ(RepaintHold(), 0);
             // Puts the Drifter's stored Region back, since the next row reads the same store.
             WinSetRegion(box, {10, 20, 110, 70}, true);
         }},
        {"places written back: a moved icon's on destroy, none without a place",
         [](WindowTest& t) {
             auto* icon = new Logged("Badge", Rect{});
             Box* box = new Box("Drifter", Rect{}, 0, icon);
             WinInsert(&t.root, box);
             t.Add<Logged>(box, "In", Rect{0, 0, 9, 9});
             Box* nowhere = t.Add<Box>(&t.root, "Nowhere", Rect{5, 5, 54, 54});
             t.Start();
             // Iconified and then moved by hand, the control stores the icon's place on destroy:
             // {100,330,131,349} becomes {100,330,132,350}, and the Region is untouched.
             ASSERT_EQ(box->Iconify(1, 0), 1);
             box->rect = {100, 330, 131, 349};
             box->Destroy(3);
             EXPECT_EQ(RsrRect(&t.root.context, "Drifter", "Icon"), (Rect{100, 330, 132, 350}));
             EXPECT_EQ(RsrRect(&t.root.context, "Drifter", "Region"), (Rect{10, 20, 110, 70}));
             // "Nowhere" has no Region, so nothing is stored for it on destroy.
             nowhere->rect = {15, 5, 64, 54};
             nowhere->Destroy(3);
             EXPECT_FALSE(RsrRect(&t.root.context, "Nowhere", "Region").has_value());
         }},
        {"destroy: hidden, then noted, the place stored, then the icon and the children",
         [](WindowTest& t) {
             // Doomed windows log their destruction, the icon included.
             Box* box = new Box("Doomed", Rect{}, 0, new Doomed("Badge", Rect{}));
             WinInsert(&t.root, box);
             t.Add<Doomed>(box, "A", Rect{0, 0, 9, 9});
             t.Add<Doomed>(box, "B", Rect{20, 0, 29, 9});
             t.Start();
             // Records whether the control was still shown when its destroy note came.
             box->notify_callback = [](Event& e, Control& c) {
                 if (e.type == kEvCommand && e.code == kNoteDestroy)
                     gLog.push_back(c.Shown() ? "note shown" : "note hidden");
             };
             box->rect = {30, 40, 129, 89};
             gLog.clear();
             // The destroy note comes after hiding; the icon is destroyed, then the children from
             // the bottom, and the place is stored: {30,40,129,89} as {30,40,130,90}.
             box->Destroy(3);
             const auto noted = std::find(gLog.begin(), gLog.end(), "note hidden");
             EXPECT_EQ(std::vector<std::string>(noted, gLog.end()),
                       (std::vector<std::string>{"note hidden", "Badge destroy", "A destroy",
                                                 "B destroy"}));
             EXPECT_EQ(RsrRect(&t.root.context, "Doomed", "Region"), (Rect{30, 40, 130, 90}));
             EXPECT_EQ(t.root.first, nullptr);
         }},
        {"moving a window repaints its new place and what it left, and only when it moved",
         [](WindowTest& t) {
             // A background covering the screen repaints what the mover uncovers.
             Patch* back = t.Add<Patch>(&t.root, "Back", &t.grid, Rect{0, 0, 639, 479},
                                        std::uint16_t(kWinBackground));
             Patch* mover = t.Add<Patch>(&t.root, "Mover", &t.grid, Rect{});
             t.Start();
             ASSERT_EQ(mover->rect, (Rect{10, 20, 109, 69}));
             t.grid.Clear();
             // Moving to 30..129 by 40..89 paints the new place by the mover and the uncovered
             // part of the old one once by the background; (200,200), untouched by either, is not
             // painted.
             WinSetRegion(mover, {30, 40, 130, 90}, true);
             EXPECT_EQ(mover->rect, (Rect{30, 40, 129, 89}));
             EXPECT_EQ(RsrRect(&mover->context, nullptr, "Region"), (Rect{30, 40, 130, 90}));
             EXPECT_EQ(t.grid.Owner(50, 50), mover);
             EXPECT_EQ(t.grid.Owner(15, 25), back);
             EXPECT_EQ(t.grid.At(15, 25), 1);
             EXPECT_EQ(t.grid.At(200, 200), 0);
             // Its own place given back: stored in resource form, and moved.
             t.grid.Clear();
             // Its old place given back in screen form is stored as {10,20,110,70}; the mover
             // paints there again and the background the place it left.
             WinSetRegion(mover, {10, 20, 109, 69}, false);
             EXPECT_EQ(RsrRect(&mover->context, nullptr, "Region"), (Rect{10, 20, 110, 70}));
             EXPECT_EQ(t.grid.Owner(15, 25), mover);
             EXPECT_EQ(t.grid.Owner(120, 80), back);
             // Inside the old place: the rim it left comes back.
             t.grid.Clear();
             // A smaller place inside the old one: the background repaints the rim that was left.
             WinSetRegion(mover, {20, 30, 100, 60}, true);
             EXPECT_EQ(mover->rect, (Rect{20, 30, 99, 59}));
             EXPECT_EQ(t.grid.Owner(15, 25), back);
             EXPECT_EQ(t.grid.Owner(105, 65), back);
             EXPECT_EQ(t.grid.Owner(50, 40), mover);
             // Hidden: moved, nothing painted.
             WinShow(mover, 2);
             t.grid.Clear();
             WinSetRegion(mover, {30, 40, 130, 90}, true);
             EXPECT_EQ(mover->rect, (Rect{30, 40, 129, 89}));
             EXPECT_EQ(t.grid.Total(), 0);
         }},
        {"a place given to an anchored window keeps its anchoring; maximised, only stored",
         [](WindowTest& t) {
             // "Anchored" reads -1 2 -21 10, so it opens at {619,2,638,9} on the full screen.
             auto* anchored = t.Add<Logged>(&t.root, "Anchored", Rect{});
             Box* box = t.Add<Box>(&t.root, "Iconic", Rect{});
             t.Start();
             ASSERT_EQ(anchored->rect, (Rect{619, 2, 638, 9}));
             // The new screen place {600,2,619,9} keeps the anchoring: stored as end 620-640=-20
             // and start 600-640=-40.
             WinSetRegion(anchored, {600, 2, 619, 9}, false);
             EXPECT_EQ(RsrRect(&anchored->context, nullptr, "Region"), (Rect{-20, 2, -40, 10}));
             EXPECT_EQ(anchored->rect, (Rect{600, 2, 619, 9}));
             ASSERT_EQ(box->Maximize(2), 1);
             const Rect full = box->rect;
             // Maximised, a new place is stored but the rect stays full; restoring then uses the
             // stored place.
             WinSetRegion(box, {30, 40, 130, 90}, true);
             EXPECT_EQ(RsrRect(&box->context, nullptr, "Region"), (Rect{30, 40, 130, 90}));
             EXPECT_EQ(box->rect, full);
             box->Maximize(0);
             EXPECT_EQ(box->rect, (Rect{30, 40, 129, 89}));
             // Puts Iconic's stored Region back for the rows after it.
             WinSetRegion(box, {10, 20, 210, 120}, true);
         }},
    };
    RunCases(cases, [] { gLog.clear(); });
}

// Globals, because the dialogs' callbacks capture nothing.
Control* gOuterDialog = nullptr;
Control* gInnerDialog = nullptr;
// Whether the outer dialog still had its modal flag when the inner run ended; -1 means not yet
// seen.
int gOuterModalSeen = -1;

// Modal runs, each row on a fresh root.
TEST_F(WindowTest, ModalRunsCaseByCase) {
    // Each row runs modal loops on a fresh root.
    const Case cases[] = {
        {"the begin event finds the loop set up; keys go in wherever the mouse is; "
         "shapes outside get none; without hiding the focus stays",
         [](WindowTest& t) {
             // The dialog starts with flags 0, so the run must make it a tab stop and focus it
             // itself.
             Box* dialog = new Box("Dialog", Rect{10, 10, 109, 109});
             dialog->flags = 0;
             WinInsert(&t.root, dialog);
             t.Add<Logged>(dialog, "Field", Rect{0, 0, 99, 99})->take = true;
             Box* before = t.Add<Box>(&t.root, "Before", Rect{300, 300, 309, 309});
             t.Add<Logged>(before, "B", Rect{0, 0, 9, 9});
             t.Start();
             ASSERT_EQ(t.root.focus, before);
             // At the begin event, records which parts of the run are already set up.
             dialog->notify_callback = [](Event& e, Control& c) {
                 if (e.type == kEvModalBegin)
                     gLog.push_back(std::string("begin") + (c.Has(kCtlModal) ? " modal" : "") +
                                    (c.Is(kWinTabStop) ? " tab" : "") +
                                    (c.parent->focus == &c ? " focused" : "") +
                                    (c.modal_result == -1 ? " -1" : ""));
             };
             // Key 'k' records the shape selected after the outside shape request; key 13 ends the
             // run.
             dialog->post_event_callback = [](Event& e, Control& c) {
                 if (e.type == kEvKey && e.key == 'k')
                     gLog.push_back("shape " + std::to_string(MouseSelectedShape()));
                 if (e.type == kEvKey && e.key == 13)
                     c.control_flags &= std::uint16_t(~kCtlModal);
             };
             // A stale result that the run must reset to -1 at its start.
             dialog->modal_result = 4;
             Event shape = Click(500, 400);
             shape.type = kEvMouseShape;
             // A shape request at (500,400) lies outside the dialog; with shape 3 set beforehand
             // it leaves shape 0 selected.
             EventPut(shape);
             EventPut(Key('k'));
             EventPut(Key(13));
             gLog.clear();
             MouseShape(3);
             // With false the dialog is not hidden afterwards and keeps the root's focus.
             EXPECT_EQ(WinRunModal(dialog, false), -1);
             std::vector<std::string> seen;
             for (const std::string& s : gLog)
                 if (s != "Field event 0" && s.find("activate") == std::string::npos)
                     seen.push_back(s);
             // The begin event sees the run set up; both keys reach Field wherever the mouse is,
             // and the run's last event comes after them.
             EXPECT_EQ(seen, (std::vector<std::string>{"begin modal tab focused -1",
                                                       "Field event 35", "Field event 1", "shape 0",
                                                       "Field event 1", "Field event 36"}));
             EXPECT_TRUE(dialog->Shown());
             EXPECT_EQ(t.root.focus, dialog);
             // The outer loop hears that the nested state ended.
             Event e;
             // The first queued event afterwards tells the outer loop the nested state ended.
             EventGet(e);
             EXPECT_EQ(e.type, kEvStateBack);
         }},
        {"a press inside the dialog's rect but off the screen's part of it is dropped",
         [](WindowTest& t) {
             // The dialog reaches past the screen's right edge at 639.
             Box* dialog = t.Add<Box>(&t.root, "Dialog", Rect{600, 10, 699, 109});
             t.Add<Logged>(dialog, "Field", Rect{0, 0, 99, 99})->take = true;
             t.Start();
             dialog->post_event_callback = [](Event& e, Control& c) {
                 if (e.type == kEvKey && e.key == 13)
                     c.control_flags &= std::uint16_t(~kCtlModal);
             };
             // (620,50) is on screen and reaches Field; (650,50) is inside the dialog's rect but
             // off the screen and is dropped.
             EventPut(Click(620, 50));
             EventPut(Click(650, 50));
             EventPut(Key(13));
             gLog.clear();
             WinRunModal(dialog, true);
             std::vector<std::string> seen;
             for (const std::string& s : gLog)
                 if (s != "Field event 0" && s.find("activate") == std::string::npos)
                     seen.push_back(s);
             EXPECT_EQ(seen, (std::vector<std::string>{"Field event 35", "Field event 17",
                                                       "Field event 1", "Field event 36"}));
         }},
        {"a dialog without a parent runs; a nested run leaves the outer loop's flag set",
         [](WindowTest& t) {
             // A dialog with no parent, opened on its own and destroyed by the test.
             Box lone("Lone", Rect{0, 0, 99, 99});
             WinInsert(&lone, new Logged("Field", Rect{0, 0, 9, 9}));
             WinOpen(&lone, nullptr);
             ASSERT_NE(lone.focus, nullptr);
             lone.post_event_callback = [](Event& e, Control& c) {
                 if (e.type == kEvKey && e.key == 13) {
                     c.modal_result = 1;
                     c.control_flags &= std::uint16_t(~kCtlModal);
                 }
             };
             EventPut(Key(13));
             // It runs and returns the result set by key 13.
             EXPECT_EQ(WinRunModal(&lone, true), 1);
             EXPECT_FALSE(lone.Has(kCtlModal));
             lone.Destroy(0);

             Box* outer = t.Add<Box>(&t.root, "Outer", Rect{0, 0, 199, 199});
             t.Add<Logged>(outer, "Field", Rect{0, 0, 9, 9});
             Box* inner = t.Add<Box>(&t.root, "Inner", Rect{300, 0, 399, 99});
             t.Add<Logged>(inner, "Field2", Rect{0, 0, 9, 9});
             t.Start();
             t.root.FocusChild(outer);
             gOuterDialog = outer;
             gInnerDialog = inner;
             gOuterModalSeen = -1;
             // Key 'n' starts the inner run from inside the outer one's callback; key 13 ends the
             // outer run with 2.
             outer->post_event_callback = [](Event& e, Control& c) {
                 if (e.type != kEvKey)
                     return;
                 if (e.key == 'n')
                     WinRunModal(gInnerDialog, true);
                 if (e.key == 13) {
                     c.modal_result = 2;
                     c.control_flags &= std::uint16_t(~kCtlModal);
                 }
             };
             // The inner run's 13 records the outer flag, ends the inner run and is consumed so
             // the outer callback never sees it.
             inner->post_event_callback = [](Event& e, Control& c) {
                 if (e.type == kEvKey && e.key == 13) {
                     gOuterModalSeen = gOuterDialog->Has(kCtlModal);
                     c.control_flags &= std::uint16_t(~kCtlModal);
                     e.consumed = 1;
                 }
             };
             EventPut(Key('n'));
             EventPut(Key(13));
             EventPut(Key(13));
             // The first 13 ends the inner run, the second the outer one; the outer flag stayed
             // set during the nested run, and both dialogs are hidden afterwards.
             EXPECT_EQ(WinRunModal(outer, true), 2);
             EXPECT_EQ(gOuterModalSeen, 1);
             EXPECT_FALSE(inner->Shown());
             EXPECT_FALSE(outer->Shown());
         }},
    };
    RunCases(cases, [] { gLog.clear(); });
}

// The window the dialog's action works on; a global, because the callback captures nothing.
Window* gPicture = nullptr;
void (*gBoxAction)() = nullptr;

// A run that hides its box gives the focus back to the window that had it
// only while that window is still there and shown: one that the box's
// action hid, closed or destroyed stays gone.
TEST_F(WindowTest, ModalRunGivesTheFocusBackOnlyToAWindowStillShown) {
    // What each row's action does to the picture, whether it ends hidden or gone, whether it is
    // destroyed, and whether a panel is there to take the focus.
    const struct {
        const char* what;
        void (*action)();
        bool gone;
        bool destroyed;
        bool with_panel;
    } cases[] = {
        {"left alone, it gets the focus back", [] {}, false, false, true},
        {"hidden, it stays hidden and the panel takes the focus", [] { WinShow(gPicture, 2); },
         true, false, true},
        {"closed by its command, it stays closed",
         [] {
             Event close = Command(kCmdClose);
             gPicture->HandleEvent(close);
         },
         true, false, true},
        {"hidden with nothing else to focus, nothing has the focus", [] { WinShow(gPicture, 2); },
         true, false, false},
        {"destroyed, the panel takes the focus", [] { gPicture->Destroy(3); }, true, true, true},
        {"destroyed with nothing else to focus, nothing has the focus",
         [] { gPicture->Destroy(3); }, true, true, false},
    };
    // A plain loop rather than RunCases, so each row resets and clears the root itself.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FreshRoot();
        Box* dialog = Add<Box>(&root, "Dialog", Rect{10, 10, 109, 109});
        Add<Logged>(dialog, "Field", Rect{0, 0, 9, 9});
        // Without a panel, nothing but the picture can take the root's focus.
        Window* panel = c.with_panel ? Add<Logged>(&root, "Panel", Rect{200, 0, 299, 99}) : nullptr;
        // The picture is inserted last and has the root's focus before the run.
        Box* picture = Add<Box>(&root, "Picture", Rect{300, 300, 399, 399});
        Add<Logged>(picture, "Item", Rect{0, 0, 9, 9});
        Start();
        ASSERT_EQ(root.focus, picture);
        gPicture = picture;
        gBoxAction = c.action;
        // Key 'x' runs the row's action during the run; key 13 ends it.
        dialog->post_event_callback = [](Event& e, Control& d) {
            if (e.type == kEvKey && e.key == 'x')
                gBoxAction();
            if (e.type == kEvKey && e.key == 13)
                d.control_flags &= std::uint16_t(~kCtlModal);
        };
        EventPut(Key('x'));
        EventPut(Key(13));
        WinRunModal(dialog, true);
        EXPECT_FALSE(dialog->Shown());
        // A destroyed picture is no longer a child; otherwise it is shown only if the action left
        // it alone.
        if (c.destroyed)
            EXPECT_FALSE(root.IsChild(picture));
        else
            EXPECT_EQ(picture->Shown(), !c.gone);
        // The focus goes back to the picture only if it is still there and shown, otherwise to the
        // panel, or to nothing when there is none.
        EXPECT_EQ(root.focus, c.gone ? panel : picture);
        ClearRoot();
    }
}

// The tree, the frame parts and resource places, each row on a fresh root.
TEST_F(WindowTest, TreeCaseByCase) {
    // Each row checks the tree, the framed parts and resource places on a fresh root.
    const Case cases[] = {
        {"opening inserts on top, then loads, lays out and updates; with no parent the same",
         [](WindowTest& t) {
             t.Add<Logged>(&t.root, "Under", Rect{0, 0, 9, 9});
             t.Start();
             auto* w = new Box("W", Rect{0, 0, 9, 9});
             w->notify_callback = LogNotes;
             gLog.clear();
             // Opening a window under a parent inserts it on top and notes load, layout and update
             // in that order; opening with no parent notes the same.
             WinOpen(w, &t.root);
             EXPECT_EQ(gLog, (std::vector<std::string>{"W note 100", "W note 102", "W note 101"}));
             EXPECT_EQ(t.root.last, w);
             EXPECT_EQ(w->parent, &t.root);
             Box loose("Loose", Rect{0, 0, 9, 9});
             loose.notify_callback = LogNotes;
             gLog.clear();
             WinOpen(&loose, nullptr);
             EXPECT_EQ(gLog, (std::vector<std::string>{"Loose note 100", "Loose note 102",
                                                       "Loose note 101"}));
             EXPECT_EQ(loose.parent, nullptr);
         }},
        {"removing relinks the siblings; finding takes the topmost direct child, exactly",
         [](WindowTest& t) {
             Box* box = t.Add<Box>(&t.root, "Box", Rect{0, 0, 199, 99});
             auto* c1 = t.Add<Logged>(box, "C1", Rect{0, 0, 9, 9});
             auto* c2 = t.Add<Logged>(box, "C2", Rect{20, 0, 29, 9});
             auto* c3 = t.Add<Logged>(box, "C3", Rect{40, 0, 49, 9});
             Box* b1 = t.Add<Box>(box, "B1", Rect{60, 0, 69, 9});
             Box* b2 = t.Add<Box>(box, "B2", Rect{80, 0, 89, 9});
             t.Add<Logged>(b2, "X", Rect{0, 0, 5, 5});
             // Among the direct children the topmost of class "Control" is B2; names must match
             // exactly, and grandchildren are not searched.
             EXPECT_EQ(WinFindByClass(box, "Control"), b2);
             EXPECT_EQ(WinFindByName(box, "Nothing"), nullptr);
             EXPECT_EQ(WinFindByName(box, "c2"), nullptr);
             EXPECT_EQ(WinFindByName(box, "X"), nullptr) << "a grandchild is not a child";
             // Removing C2 links C1 and C3 to each other and clears C2's parent; the test deletes
             // C2.
             WinRemove(box, c2);
             EXPECT_EQ(c1->next, c3);
             EXPECT_EQ(c3->previous, c1);
             EXPECT_EQ(c2->parent, nullptr);
             delete c2;
             (void)b1;
         }},
        {"a framed window's parts: a quick choice's three, none, the icon only, unknown bits",
         [](WindowTest&) {
             // Lists the direct children as "class:instance" in order from the bottom.
             auto parts = [](Control* f) {
                 std::vector<std::string> names;
                 for (Window* w = f->first; w; w = w->next)
                     names.push_back(std::string(w->context.class_name) + ":" +
                                     w->context.instance_name);
                 return names;
             };
             // Each mask gives the parts the assertions list; the hidden flag given is kept, and
             // only some masks make an icon.
             Control* q = WinCreateFramed("Q", kWinHidden, 0, 0x15);
             EXPECT_EQ(parts(q), (std::vector<std::string>{"Border:Border", "Title:Title",
                                                           "String:ClsButn"}));
             EXPECT_TRUE(q->Is(kWinHidden));
             EXPECT_EQ(q->icon, nullptr);
             q->Destroy(3);
             Control* bare = WinCreateFramed("B", 0, 0, 0);
             EXPECT_EQ(bare->first, nullptr);
             EXPECT_EQ(bare->icon, nullptr);
             bare->Destroy(3);
             Control* iconic = WinCreateFramed("I", 0, 0, 0x400);
             EXPECT_EQ(iconic->first, nullptr);
             ASSERT_NE(iconic->icon, nullptr);
             EXPECT_STREQ(iconic->icon->context.instance_name, "IconButn");
             iconic->Destroy(3);
             Control* odd = WinCreateFramed("O", 0, 0, 0x1000);
             EXPECT_EQ(odd->first, nullptr);
             EXPECT_EQ(odd->icon, nullptr);
             odd->Destroy(3);
         }},
        {"a plain window keeps its shape without a Mouse value; destroyed, it is unlinked",
         [](WindowTest& t) {
             Box* box = t.Add<Box>(&t.root, "Box", Rect{0, 0, 199, 99});
             auto* w = t.Add<Logged>(box, "Loose", Rect{0, 0, 9, 9});
             // Set by hand before loading, since "Loose" has no Mouse or HotKey line; loading
             // keeps both.
             w->mouse_shape = 4;
             w->hot_key = 0x13B;
             w->LoadResources();
             EXPECT_EQ(w->mouse_shape, 4);
             EXPECT_EQ(w->hot_key, 0x13B);
             // Destroy unlinks the window from its parent and hides it; the test deletes it after.
             w->Destroy(0);
             EXPECT_FALSE(w->Shown());
             EXPECT_EQ(w->parent, nullptr);
             EXPECT_EQ(box->first, nullptr);
             delete w;
         }},
        {"resources of a nested control are loaded with it, its note before its owner's",
         [](WindowTest& t) {
             Box* c = t.Add<Box>(&t.root, "C", Rect{0, 0, 199, 99});
             Box* d = t.Add<Box>(c, "D", Rect{0, 0, 99, 99});
             t.Add<Logged>(d, "In", Rect{0, 0, 9, 9});
             c->notify_callback = LogNotes;
             d->notify_callback = LogNotes;
             gLog.clear();
             // Loading C loads D with it: In's load, then D's note, then C's.
             c->LoadResources();
             EXPECT_EQ(gLog, (std::vector<std::string>{"In load", "D note 100", "C note 100"}));
             EXPECT_TRUE(d->Has(kCtlLoaded));
         }},
        {"an iconified control passes a shape request into a container icon; without an icon "
         "it routes as usual; a type 30 event is taken",
         [](WindowTest& t) {
             // The icon is a container, so a shape request on the iconified control is passed into
             // it.
             auto* icon = new Logged("Badge", Rect{}, std::uint16_t(kWinContainer));
             Box* kept = new Box("Kept", Rect{}, 0, icon);
             WinInsert(&t.root, kept);
             t.Add<Logged>(kept, "In", Rect{0, 0, 9, 9});
             Box* box = t.Add<Box>(&t.root, "Box", Rect{300, 300, 399, 399});
             t.Add<Logged>(box, "Field", Rect{0, 0, 9, 9});
             t.Start();
             ASSERT_EQ(kept->Iconify(1, 0), 1);
             gLog.clear();
             Event shape = Click(5, 5);
             shape.type = kEvMouseShape;
             kept->HandleEvent(shape);
             EXPECT_EQ(gLog, std::vector<std::string>{"Badge event 21"});
             ASSERT_EQ(t.root.focus, box);
             gLog.clear();
             // An event of type 30 is taken by the control with nothing logged.
             Event odd;
             odd.type = 30;
             box->HandleEvent(odd);
             EXPECT_TRUE(odd.consumed);
             EXPECT_TRUE(gLog.empty());
             // Marked iconified with no icon, the control routes the key as usual and Field sees
             // it twice.
             box->control_flags |= kCtlIconified;
             Event key = Key('a');
             box->HandleEvent(key);
             EXPECT_EQ(gLog, (std::vector<std::string>{"Field event 1", "Field event 1"}));
             box->control_flags &= std::uint16_t(~kCtlIconified);
         }},
        {"a refused focus asked for directly is silent; iconifying with no focus moves it on",
         [](WindowTest& t) {
             Box* box = t.Add<Box>(&t.root, "Iconic", Rect{}, std::uint16_t(0),
                                   new Logged("Badge", Rect{}));
             t.Add<Logged>(box, "In", Rect{0, 0, 9, 9});
             Box* other = t.Add<Box>(&t.root, "Other", Rect{300, 0, 399, 99});
             t.Add<Logged>(other, "X", Rect{0, 0, 9, 9});
             t.Start();
             const int beeps = t.Beeps();
             // Other keeps the focus, so FocusChild answers 0, and asked for directly the refusal
             // is silent.
             other->flags |= kWinKeepsFocus;
             EXPECT_EQ(t.root.FocusChild(box), 0);
             EXPECT_EQ(t.Beeps(), beeps);
             other->flags &= std::uint16_t(~kWinKeepsFocus);
             // With the focus dropped, iconifying Box moves the focus on to Other.
             t.root.UnfocusChild(other);
             ASSERT_EQ(box->Iconify(1, 0), 1);
             EXPECT_EQ(t.root.focus, other);
             box->Iconify(1, 0);
         }},
        {"places: both axes from the far edges, round trips, and the icon's own value",
         [](WindowTest& t) {
             // The x axis reads 0 as the far end (640-0-1=639) and -640 as the start (640-640=0),
             // and the y axis likewise gives 0..349.
             const Rect inner{0, 0, 639, 349};
             EXPECT_EQ(RegionToRect({0, 0, -640, -350}, inner), (Rect{0, 0, 639, 349}));
             const Rect stored = RegionFromRect({600, 2, 619, 9}, {-1, 2, -21, 10}, inner);
             EXPECT_EQ(stored, (Rect{-20, 2, -40, 10}));
             EXPECT_EQ(RegionToRect(stored, inner), (Rect{600, 2, 619, 9}));
             // "Kept" reads Icon 0 0 32 32 and Region 10 20 110 70.
             Box* kept = t.Add<Box>(&t.root, "Kept", Rect{});
             t.Start();
             ASSERT_TRUE(WinRegionLoad(kept, true));
             EXPECT_EQ(kept->rect, (Rect{0, 0, 31, 31}));
             // The icon place moved by 4 is stored as {4,0,36,32}, then the old place is stored
             // back for the Region check and the later rows.
             kept->rect = {4, 0, 35, 31};
             WinRegionStore(kept, true);
             EXPECT_EQ(RsrRect(&kept->context, nullptr, "Icon"), (Rect{4, 0, 36, 32}));
             kept->rect = {0, 0, 31, 31};
             WinRegionStore(kept, true);
             ASSERT_TRUE(WinRegionLoad(kept, false));
             EXPECT_EQ(kept->rect, (Rect{10, 20, 109, 69}));
         }},
    };
    RunCases(cases, [] { gLog.clear(); });
}

// A window that asks for a repaint of another while it paints.
class Nested : public Patch {
public:
    // Keeps the window to invalidate, which the paint below requests while painting.
    Nested(const char* name, Grid* grid, Rect place, Window* other)
        : Patch(name, grid, place), other_(other) {}
    // PaintDepth is above 0 inside a paint; the request made here shows what a repaint does in the
    // middle of a paint.
    void Paint(const Rect& area, int mode, Window* child) override {
        Patch::Paint(area, mode, child);
        EXPECT_GT(PaintDepth(), 0);
        WinInvalidate(other_, nullptr);
    }

private:
    Window* other_;
};

// Painting and repaint requests case by case: which window paints each pixel.
TEST_F(WindowTest, PaintingAsWritten) {
    // Each row checks which window paints which pixel, on a fresh root.
    const Case cases[] = {
        {"mode 2 paints the child and those below it, not those above",
         [](WindowTest& t) {
             // A, B, C from the bottom, each 100 wide and overlapping by half.
             Patch* a = t.Add<Patch>(&t.root, "A", &t.grid, Rect{0, 0, 99, 99});
             Patch* b = t.Add<Patch>(&t.root, "B", &t.grid, Rect{50, 0, 149, 99});
             t.Add<Patch>(&t.root, "C", &t.grid, Rect{100, 0, 199, 99});
             t.Start();
             t.grid.Clear();
             // Mode 2 paints B and what lies below it; where C covers B, at (120,10), neither is
             // painted, nor is C at (160,10).
             t.root.Paint({0, 0, 199, 99}, kPaintChildAndBelow, b);
             EXPECT_EQ(t.grid.Owner(10, 10), a);
             EXPECT_EQ(t.grid.Owner(60, 10), b);
             EXPECT_EQ(t.grid.At(120, 10), 0) << "under C: B is not painted there, nor C";
             EXPECT_EQ(t.grid.At(160, 10), 0);
         }},
        {"mode 3 paints the child alone, even where another covers it",
         [](WindowTest& t) {
             Patch* a = t.Add<Patch>(&t.root, "A", &t.grid, Rect{0, 0, 99, 99});
             t.Add<Patch>(&t.root, "B", &t.grid, Rect{50, 0, 149, 99});
             t.Start();
             t.grid.Clear();
             // Mode 3 paints A alone over the area (40..60, 10..20), 21*11 pixels, even where B
             // covers it.
             t.root.Paint({40, 10, 60, 20}, kPaintChildAlone, a);
             EXPECT_EQ(t.grid.Owner(55, 15), a);
             EXPECT_EQ(t.grid.Total(), 21 * 11);
         }},
        {"modes 1 and 3 with a hidden child, or mode 1 inside a paint, paint nothing",
         [](WindowTest& t) {
             Patch* a = t.Add<Patch>(&t.root, "A", &t.grid, Rect{0, 0, 99, 99});
             Patch* shut = t.Add<Patch>(&t.root, "Shut", &t.grid, Rect{200, 0, 299, 99});
             Nested* n = t.Add<Nested>(&t.root, "N", &t.grid, Rect{300, 0, 399, 99}, a);
             t.Start();
             // Shut is hidden by flag only, so no repaint happens yet.
             shut->flags |= kWinHidden;
             t.grid.Clear();
             t.root.Paint({0, 0, 639, 479}, kPaintChild, shut);
             t.root.Paint({0, 0, 639, 479}, kPaintChildAlone, shut);
             EXPECT_EQ(t.grid.Total(), 0);
             // N's paint asks for a repaint of A in mode 1, which is ignored inside a paint, so
             // only N's 100*100 pixels are painted.
             t.root.Paint({300, 0, 399, 99}, kPaintChild, n);
             EXPECT_EQ(t.grid.Total(), 100 * 100) << "only N: its request for A was ignored";
             EXPECT_EQ(PaintDepth(), 0);
         }},
        {"a window inside an inactive control repaints through the active ancestor",
         [](WindowTest& t) {
             // Box holds X and is inactive because Cover, inserted last, has the focus.
             Box* box = t.Add<Box>(&t.root, "Box", Rect{0, 0, 199, 99});
             Patch* x = t.Add<Patch>(box, "X", &t.grid, Rect{0, 0, 199, 99});
             Patch* cover = t.Add<Patch>(&t.root, "Cover", &t.grid, Rect{100, 0, 299, 99});
             t.Start();
             ASSERT_EQ(t.root.focus, cover);
             ASSERT_FALSE(box->Is(kWinActive));
             t.grid.Clear();
             const Rect part{50, 10, 149, 19};
             // The part (50..149, 10..19) of X repaints through the active ancestor; Cover lies
             // over x 100 and beyond, so 50*10 pixels are painted.
             WinInvalidate(x, &part);
             EXPECT_EQ(t.grid.Owner(60, 15), x);
             EXPECT_EQ(t.grid.At(120, 15), 0) << "where Cover lies over it";
             EXPECT_EQ(t.grid.Total(), 50 * 10);
         }},
        {"mode 2 goes on from a hidden window; mode 1 does not; no active window, nothing",
         [](WindowTest& t) {
             Box* box = t.Add<Box>(&t.root, "Box", Rect{0, 0, 99, 99});
             Patch* y = t.Add<Patch>(box, "Y", &t.grid, Rect{0, 0, 99, 99});
             Patch* x = t.Add<Patch>(box, "X", &t.grid, Rect{0, 0, 49, 49});
             t.Add<Patch>(&t.root, "Top", &t.grid, Rect{300, 0, 309, 9});
             t.Start();
             ASSERT_FALSE(box->Is(kWinActive));
             // X is hidden; mode 1 paints nothing, mode 2 paints what X uncovers of Y, 50*50
             // pixels.
             x->flags |= kWinHidden;
             t.grid.Clear();
             WinInvalidateRect(x, nullptr, kPaintChild, nullptr);
             EXPECT_EQ(t.grid.Total(), 0);
             WinInvalidateRect(x, nullptr, kPaintChildAndBelow, nullptr);
             EXPECT_EQ(t.grid.Owner(10, 10), y) << "what the hidden window uncovers";
             EXPECT_EQ(t.grid.Total(), 50 * 50);
             // A window never inserted paints nothing when invalidated.
             Patch stray("Stray", &t.grid, Rect{0, 0, 9, 9}); // never inserted
             t.grid.Clear();
             WinInvalidate(&stray, nullptr);
             EXPECT_EQ(t.grid.Total(), 0);
             // Loose is never opened or put under the root, so nothing inside it paints.
             Box loose("Loose", Rect{0, 0, 99, 99});
             Patch* in_loose = t.Add<Patch>(&loose, "In", &t.grid, Rect{0, 0, 9, 9});
             t.grid.Clear();
             WinInvalidateRect(in_loose, nullptr, kPaintAll, nullptr);
             WinInvalidate(in_loose, nullptr);
             EXPECT_EQ(t.grid.Total(), 0);
             loose.Destroy(0);
         }},
        {"the root repaints itself; a paint raises a mouse-shape request",
         [](WindowTest& t) {
             Patch* a = t.Add<Patch>(&t.root, "A", &t.grid, Rect{0, 0, 9, 9});
             t.Start();
             MouseShape(1);
             t.grid.Clear();
             // Invalidating the root repaints its child A.
             WinInvalidate(&t.root, nullptr);
             EXPECT_EQ(t.grid.Owner(5, 5), a);
             bool asked = false;
             // After the paint a mouse-shape request is queued; the test reads up to 30 events to
             // find it.
             for (int i = 0; i < 30 && !asked; ++i) {
                 Event e;
                 asked = EventGet(e) == kEvMouseShape;
             }
             EXPECT_TRUE(asked);
         }},
    };
    RunCases(cases, [this] { grid.Clear(); });
}

// A window (or control) that logs each paint it gets: the area, the mode, the
// child, its port's clip, the painting depth and whether a mouse-shape
// request is pending.
std::string Text(const Rect& r) {
    // Writes a rect as "x1,y1,x2,y2" for the paint log lines.
    return std::to_string(r.x1) + "," + std::to_string(r.y1) + "," + std::to_string(r.x2) + "," +
           std::to_string(r.y2);
}

using PaintLog = std::vector<std::string>;

// One log line per paint: the name, the area in the window's coordinates, the mode, the port's
// clip on the screen, the painting depth and, when given, the child's name. For example "A
// 0,0,39,19 m0 clip 110,60,149,79 d1".
std::string Logged(const Window& w, const Rect& area, int mode, const Window* child) {
    std::string line = std::string(w.context.instance_name) + " " + Text(area) + " m" +
                       std::to_string(mode) + " clip " + Text(w.port.clip) + " d" +
                       std::to_string(PaintDepth());
    if (child)
        line += std::string(" child ") + child->context.instance_name;
    return line;
}

// A window that logs every paint call it gets and stores, at that moment, whether a shape request
// is pending and the mouse hide count.
class Rec : public Window {
public:
    Rec(const char* name, PaintLog* log, Rect place, std::uint16_t flags = 0)
        : Window(name, flags), log_(log) {
        rect = place;
    }
    void Paint(const Rect& area, int mode, Window* child) override {
        log_->push_back(Logged(*this, area, mode, child));
        // Read during the paint, so the test can check these at the point the window painted.
        shape_pending = MouseShapeRequested();
        hide_count = MouseHideCount();
        // Lets a case run code in the middle of a paint, such as another paint request.
        if (during)
            during();
    }
    std::function<void()> during;
    bool shape_pending = false;
    int hide_count = 0;

private:
    PaintLog* log_;
};

// A control that logs its own paint calls before the base Control paints its children, so a nested
// control's pieces appear with its children after them.
class RecBox : public Control {
public:
    RecBox(const char* name, PaintLog* log, Rect place, std::uint16_t flags = 0)
        : Control(name, flags, 0, nullptr), log_(log) {
        rect = place;
    }
    void Paint(const Rect& area, int mode, Window* child) override {
        log_->push_back(Logged(*this, area, mode, child));
        Control::Paint(area, mode, child);
    }

private:
    PaintLog* log_;
};

// Which windows paint, in which order, over which pieces, for each kind of
// paint and repaint request.
TEST_F(WindowTest, PaintCallsCaseByCase) {
    // The windows a case builds: the log they write to, the control C, and the children by name.
    struct Scene {
        PaintLog log;
        Box* c = nullptr;
        std::map<std::string, Window*> w;
        Window* operator[](const char* name) { return w.at(name); }
    };
    // The control at (100,50) on the screen with A under B.
    auto f1 = [](WindowTest& t, Scene& s) {
        // C at (100,50) on the screen; A at 10..49 under B at 30..69, so B covers A's lower-right
        // quarter.
        s.c = t.Add<Box>(&t.root, "C", Rect{100, 50, 199, 149});
        s.w["A"] = t.Add<Rec>(s.c, "A", &s.log, Rect{10, 10, 49, 49});
        s.w["B"] = t.Add<Rec>(s.c, "B", &s.log, Rect{30, 30, 69, 69});
    };
    // At (0,0): A under B (its left half) and D (top right quarter).
    auto f2 = [](WindowTest& t, Scene& s) {
        // C at (0,0): A fills it, B covers the left half and D the top-right quarter, leaving A
        // only its bottom-right quarter.
        s.c = t.Add<Box>(&t.root, "C", Rect{0, 0, 99, 99});
        s.w["A"] = t.Add<Rec>(s.c, "A", &s.log, Rect{0, 0, 99, 99});
        s.w["B"] = t.Add<Rec>(s.c, "B", &s.log, Rect{0, 0, 49, 99});
        s.w["D"] = t.Add<Rec>(s.c, "D", &s.log, Rect{50, 0, 99, 49});
    };
    // An inactive control P with G inside, partly under the focused Q.
    auto f4 = [](WindowTest& t, Scene& s) {
        // P is a plain RecBox, so it cannot take the focus; Q at 40..99 is a tab stop and becomes
        // C's focus, covering part of P and G.
        s.c = t.Add<Box>(&t.root, "C", Rect{0, 0, 99, 99});
        RecBox* p = t.Add<RecBox>(s.c, "P", &s.log, Rect{0, 0, 59, 59});
        s.w["P"] = p;
        s.w["G"] = t.Add<Rec>(p, "G", &s.log, Rect{5, 5, 54, 54});
        s.w["Q"] = t.Add<Rec>(s.c, "Q", &s.log, Rect{40, 40, 99, 99}, kWinTabStop);
    };
    // An inactive control P away from C's corner, with G inside.
    auto f5 = [](WindowTest& t, Scene& s) {
        // P lies at (20,10) away from Q in the corner, so nothing covers G.
        s.c = t.Add<Box>(&t.root, "C", Rect{0, 0, 99, 99});
        RecBox* p = t.Add<RecBox>(s.c, "P", &s.log, Rect{20, 10, 79, 69});
        s.w["P"] = p;
        s.w["G"] = t.Add<Rec>(p, "G", &s.log, Rect{5, 5, 24, 24});
        t.Add<Rec>(s.c, "Q", &s.log, Rect{90, 90, 99, 99}, kWinTabStop); // the focus
    };
    // A window under two crossing ones: E at the bottom, then B, then A on top.
    auto f3 = [](WindowTest& t, Scene& s) {
        // E fills C, B at 30..79 above it, A at 10..49 on top, crossing B.
        s.c = t.Add<Box>(&t.root, "C", Rect{0, 0, 99, 99});
        s.w["E"] = t.Add<Rec>(s.c, "E", &s.log, Rect{0, 0, 99, 99});
        s.w["B"] = t.Add<Rec>(s.c, "B", &s.log, Rect{30, 30, 79, 79});
        s.w["A"] = t.Add<Rec>(s.c, "A", &s.log, Rect{10, 10, 49, 49});
    };
    const Rect full{0, 0, 99, 99};
    // A visible outside B: rows 0..19 whole, rows 20..39 only columns 0..19; A sits at screen
    // 110,60, so the pieces' clips are 110..149 by 60..79 and 110..129 by 80..99. B follows whole
    // at 130..169 by 80..119.
    const PaintLog f1_full = {"A 0,0,39,19 m0 clip 110,60,149,79 d1",
                              "A 0,20,19,39 m0 clip 110,80,129,99 d1",
                              "B 0,0,39,39 m0 clip 130,80,169,119 d1"};
    const PaintLog f1_a = {f1_full[0], f1_full[1]};
    // A paints only its uncovered quarter at 50..99; B is listed in two pieces and D whole, each
    // with the clip of that piece on the screen.
    const PaintLog f2_full = {
        "A 50,50,99,99 m0 clip 50,50,99,99 d1", "B 0,0,49,49 m0 clip 0,0,49,49 d1",
        "B 0,50,49,99 m0 clip 0,50,49,99 d1", "D 0,0,49,49 m0 clip 50,0,99,49 d1"};
    // The seven pieces of E left free by B and A above it, in the order they are painted.
    const PaintLog f3_e = {
        "E 0,0,99,9 m0 clip 0,0,99,9 d1",       "E 0,10,9,49 m0 clip 0,10,9,49 d1",
        "E 50,10,99,29 m0 clip 50,10,99,29 d1", "E 80,30,99,49 m0 clip 80,30,99,49 d1",
        "E 0,50,29,79 m0 clip 0,50,29,79 d1",   "E 80,50,99,79 m0 clip 80,50,99,79 d1",
        "E 0,80,99,99 m0 clip 0,80,99,99 d1"};
    // B's pieces not under A, in B's coordinates and on the screen.
    const PaintLog f3_b = {"B 20,0,49,19 m0 clip 50,30,79,49 d1",
                           "B 0,20,49,49 m0 clip 30,50,79,79 d1"};
    const std::string f3_a = "A 0,0,39,39 m0 clip 10,10,49,49 d1";
    auto join = [](std::initializer_list<PaintLog> parts) {
        PaintLog all;
        for (const PaintLog& p : parts)
            all.insert(all.end(), p.begin(), p.end());
        return all;
    };
    // Expected when G is repainted while Q covers C from (40,40): P paints each piece of G's area
    // not under Q, and G paints the same piece at depth 2 inside P's paint.
    const PaintLog f4_g = {"P 5,5,54,39 m0 clip 5,5,54,39 d1", "G 0,0,49,34 m0 clip 5,5,54,39 d2",
                           "P 5,40,39,54 m0 clip 5,40,39,54 d1",
                           "G 0,35,34,49 m0 clip 5,40,39,54 d2"};
    // G at P's (5,5) with P at C's (20,10): G's screen clip is 25..44 by 15..34.
    const PaintLog f5_g = {"P 5,5,24,24 m0 clip 25,15,44,34 d1",
                           "G 0,0,19,19 m0 clip 25,15,44,34 d2"};
    const struct {
        const char* what;
        std::function<void(WindowTest&, Scene&)> build;
        std::function<void(Scene&)> act;
        PaintLog expected;
    } cases[] = {
        {"everything: the lower window only outside the upper one, lower first", f1,
         [&](Scene& s) { s.c->Paint(full, kPaintAll, nullptr); }, f1_full},
        {"one pixel inside the upper window",
         f1,
         [](Scene& s) {
             // The pixel (50,50) is inside B at B's (20,20), screen (150,100).
             s.c->Paint({50, 50, 50, 50}, kPaintAll, nullptr);
         },
         {"B 20,20,20,20 m0 clip 150,100,150,100 d1"}},
        {"modes 1 and 2 for the control itself paint everything", f1,
         [&](Scene& s) {
             // Modes 1 and 2 given the control itself paint as much as mode 0, so the full log
             // comes twice.
             s.c->Paint(full, kPaintChildAndBelow, s.c);
             s.c->Paint(full, kPaintChild, s.c);
         },
         [&] {
             PaintLog twice = f1_full;
             twice.insert(twice.end(), f1_full.begin(), f1_full.end());
             return twice;
         }()},
        {"empty areas, a hidden control, a hidden child in modes 1 and 3: nothing",
         f1,
         [&](Scene& s) {
             // An area with x2 < x1 or y2 < y1 paints nothing; neither do modes 1 and 3 for a
             // hidden child, nor any paint of a hidden control.
             s.c->Paint({5, 5, 4, 5}, kPaintAll, nullptr);
             s.c->Paint({5, 5, 5, 4}, kPaintAll, nullptr);
             s.w["B"]->flags |= kWinHidden;
             s.c->Paint(full, kPaintChild, s["B"]);
             s.c->Paint(full, kPaintChildAlone, s["B"]);
             s.w["B"]->flags &= std::uint16_t(~kWinHidden);
             s.c->flags |= kWinHidden;
             // The request flag is cleared first; even the hidden control's paint raises it.
             MouseShapeRequest(false);
             s.c->Paint(full, kPaintAll, nullptr);
             EXPECT_TRUE(MouseShapeRequested()) << "asked for before anything is checked";
             s.c->flags &= std::uint16_t(~kWinHidden);
         },
         {}},
        {"the area is first cut to the control", f1,
         [](Scene& s) {
             // The area is cut to the control first; an area outside it, or over no child, paints
             // nothing.
             s.c->Paint({-50, -50, 300, 300}, kPaintAll, nullptr);
             s.c->Paint({150, 150, 200, 200}, kPaintAll, nullptr);
             s.c->Paint({80, 80, 99, 99}, kPaintAll, nullptr); // over no child
         },
         f1_full},
        {"a part of both windows",
         f1,
         [](Scene& s) {
             // The area 0..39 in C covers A's 0..29 and B's 0..9, each cut to it.
             s.c->Paint({0, 0, 39, 39}, kPaintAll, nullptr);
         },
         {"A 0,0,29,19 m0 clip 110,60,139,79 d1", "A 0,20,19,29 m0 clip 110,80,129,89 d1",
          "B 0,0,9,9 m0 clip 130,80,139,89 d1"}},
        {"a hidden upper window leaves the lower one whole",
         f1,
         [&](Scene& s) {
             // With B hidden, A paints whole in one piece.
             s.w["B"]->flags |= kWinHidden;
             s.c->Paint(full, kPaintAll, nullptr);
         },
         {"A 0,0,39,39 m0 clip 110,60,149,99 d1"}},
        {"a disabled window is painted; an empty one is not", f1,
         [&](Scene& s) {
             // A disabled window is painted as usual; the empty window inserted is not.
             s.w["B"]->flags |= kWinDisabled;
             WinInsert(s.c, new Rec("E", &s.log, Rect{0, 0, -1, 0}));
             s.c->Paint(full, kPaintAll, nullptr);
         },
         f1_full},
        {"a background is painted whole, first, in mode 0 only",
         f1,
         [&](Scene& s) {
             // A background paints whole first in mode 0, then B; mode 1 for A then paints only
             // its visible pieces.
             s.w["A"]->flags |= kWinBackground;
             s.c->Paint(full, kPaintAll, nullptr);
             s.c->Paint(full, kPaintChild, s["A"]);
         },
         {"A 0,0,39,39 m0 clip 110,60,149,99 d1", f1_full[2], f1_full[0], f1_full[1]}},
        {"three windows, the middle one in two pieces", f2,
         [&](Scene& s) { s.c->Paint(full, kPaintAll, nullptr); }, f2_full},
        {"a background under two windows",
         f2,
         [&](Scene& s) {
             // A background under B and D paints whole first, then the others as before.
             s.w["A"]->flags |= kWinBackground;
             s.c->Paint(full, kPaintAll, nullptr);
         },
         {"A 0,0,99,99 m0 clip 0,0,99,99 d1", f2_full[1], f2_full[2], f2_full[3]}},
        {"mode 1: the child alone, still clipped by the windows above it",
         f1,
         [&](Scene& s) {
             // Mode 1 paints the child alone but clipped by those above; an area that misses A
             // paints nothing.
             s.c->Paint(full, kPaintChild, s["A"]);
             s.c->Paint(full, kPaintChild, s["B"]);
             s.c->Paint({80, 80, 99, 99}, kPaintChild, s["A"]); // misses A
         },
         {f1_full[0], f1_full[1], f1_full[2]}},
        {"mode 1 for a window entirely under another paints nothing",
         f1,
         [&](Scene& s) {
             // A moved entirely under B paints nothing in mode 1.
             s.w["A"]->rect = {35, 35, 45, 45};
             s.c->Paint(full, kPaintChild, s["A"]);
         },
         {}},
        {"mode 1 for a grandchild paints nothing",
         f4,
         [&](Scene& s) { s.c->Paint(full, kPaintChild, s["G"]); },
         {}},
        {"mode 2: the child and those below it, clipped by those above",
         f2,
         [&](Scene& s) {
             // Mode 2 for B paints A's piece and B; for D, all three; a background A in mode 2 is
             // cut to pieces like any window.
             s.c->Paint(full, kPaintChildAndBelow, s["B"]);
             s.c->Paint(full, kPaintChildAndBelow, s["D"]);
             s.w["A"]->flags |= kWinBackground;
             s.c->Paint(full, kPaintChildAndBelow, s["B"]);
         },
         {f2_full[0], f2_full[1], f2_full[2], f2_full[0], f2_full[1], f2_full[2], f2_full[3],
          f2_full[0], f2_full[1], f2_full[2]}},
        {"mode 3: the child alone, unclipped, cut to itself",
         f1,
         [&](Scene& s) {
             // Mode 3 paints A unclipped, cut only to itself and the area; the area 0..19 in C is
             // A's 0..9.
             s.c->Paint(full, kPaintChildAlone, s["A"]);
             s.c->Paint({0, 0, 19, 19}, kPaintChildAlone, s["A"]);
             s.c->Paint({80, 80, 99, 99}, kPaintChildAlone, s["A"]); // misses A
         },
         {"A 0,0,39,39 m0 clip 110,60,149,99 d1", "A 0,0,9,9 m0 clip 110,60,119,69 d1"}},
        {"mode 3 for a window that is not a child paints nothing",
         f4,
         [&](Scene& s) { s.c->Paint(full, kPaintChildAlone, s["G"]); },
         {}},
        {"the bottom window over every fragment the two above it leave free", f3,
         [&](Scene& s) { s.c->Paint(full, kPaintAll, nullptr); }, join({f3_e, f3_b, {f3_a}})},
        {"a bottom background is painted whole in mode 0, in fragments in mode 2", f3,
         [&](Scene& s) {
             // E as background paints whole in mode 0 before B and A, but in mode 2 it comes in
             // fragments.
             s.w["E"]->flags |= kWinBackground;
             s.c->Paint(full, kPaintAll, nullptr);
             s.c->Paint(full, kPaintChildAndBelow, s["E"]);
         },
         join({{"E 0,0,99,99 m0 clip 0,0,99,99 d1"}, f3_b, {f3_a}, f3_e})},
        {"a middle window: mode 2 paints it and the one below, mode 1 it alone", f3,
         [&](Scene& s) {
             // Mode 2 for B paints E's free pieces and B; mode 1 paints B alone.
             s.c->Paint(full, kPaintChildAndBelow, s["B"]);
             s.c->Paint(full, kPaintChild, s["B"]);
         },
         join({f3_e, f3_b, f3_b})},
        {"mode 1 for the control itself is not ignored inside a paint",
         f1,
         [&](Scene& s) {
             // During A's first paint a mode 1 request for C itself covers B's right edge, (69,30)
             // in C, B's (39,0); it runs inside the paint at depth 2.
             Rec* a = static_cast<Rec*>(s["A"]);
             int inner = 0;
             a->during = [&s, a, &inner] {
                 if (inner++ == 0)
                     s.c->Paint({69, 30, 69, 30}, kPaintChild, s.c); // B's right edge
             };
             s.c->Paint(full, kPaintAll, nullptr);
             a->during = nullptr;
         },
         {f1_full[0], "B 39,0,39,0 m0 clip 169,80,169,80 d2", f1_full[1], f1_full[2]}},
        {"mode 1 is ignored inside a paint, other modes are not",
         f1,
         [&](Scene& s) {
             Rec* a = static_cast<Rec*>(s["A"]);
             int inner = 0;
             a->during = [&s, a, &inner] {
                 if (inner++ == 0) {
                     // Inside a paint the mode 1 request for B is ignored, but the mode 0 request
                     // for the same pixel paints it at depth 2.
                     s.c->Paint({0, 0, 99, 99}, kPaintChild, s["B"]);
                     s.c->Paint({69, 30, 69, 30}, kPaintAll, nullptr); // B's right edge
                 }
             };
             s.c->Paint(full, kPaintAll, nullptr);
             a->during = nullptr;
         },
         {f1_full[0], "B 39,0,39,0 m0 clip 169,80,169,80 d2", f1_full[1], f1_full[2]}},
        {"an iconified control paints its icon with the mode and child given",
         [](WindowTest& t, Scene& s) {
             // The icon is built on its own and the control is made iconified at once; the act
             // puts it back and deletes the icon by hand.
             Rec* icon = new Rec("I", &s.log, Rect{0, 0, 31, 31});
             s.w["I"] = icon;
             s.c = t.Add<Box>(&t.root, "C", Rect{100, 50, 131, 81}, kCtlIconified, icon);
             s.w["A"] = t.Add<Rec>(s.c, "A", &s.log, Rect{0, 0, 9, 9});
         },
         [&](Scene& s) {
             s.c->control_flags |= kCtlIconified;
             // The icon is painted with the mode and child given, the clip on the control's screen
             // place from (100,50).
             s.c->Paint({0, 0, 31, 31}, kPaintAll, nullptr);
             s.c->Paint({4, 4, 7, 7}, kPaintChild, s["A"]);
             s.c->icon = nullptr;
             delete s["I"];
         },
         {"I 0,0,31,31 m0 clip 100,50,131,81 d1", "I 4,4,7,7 m1 clip 104,54,107,57 d1 child A"}},
        {"a repaint request: the window over its own rect or the part given",
         f1,
         [&](Scene& s) {
             // A repaint of A repaints its visible pieces; B with a part paints (10..15, 10..15)
             // of itself at screen 140..145 by 90..95; A with an area beyond it is cut to A.
             WinInvalidate(s["A"], nullptr);
             const Rect part{40, 40, 45, 45}, beyond{0, 0, 300, 300};
             WinInvalidate(s["B"], &part);
             WinInvalidate(s["A"], &beyond);
         },
         {f1_full[0], f1_full[1], "B 10,10,15,15 m0 clip 140,90,145,95 d1", f1_full[0],
          f1_full[1]}},
        {"a request inside an inactive control goes to its active ancestor", f4,
         [&](Scene& s) {
             // Q is C's focus, so P and G are inactive; both requests go to the active ancestor C.
             ASSERT_EQ(s.c->focus, s["Q"]);
             WinInvalidate(s["G"], nullptr);
             WinInvalidateRect(s["G"], nullptr, kPaintAll, nullptr);
         },
         [&] {
             PaintLog twice = f4_g;
             twice.insert(twice.end(), f4_g.begin(), f4_g.end());
             return twice;
         }()},
        {"the area is carried into the active ancestor's coordinates",
         f5,
         [&](Scene& s) {
             // G's own area goes through P's coordinates to C's; the corner (0..4, 0..4) in G is
             // (5..9) in P and 25..29 by 15..19 on the screen.
             WinInvalidate(s["G"], nullptr);
             WinInvalidateRect(s["G"], nullptr, kPaintAll, nullptr);
             const Rect corner{0, 0, 4, 4}; // in G's own coordinates
             WinInvalidateRect(s["G"], &corner, kPaintAll, nullptr);
         },
         {f5_g[0], f5_g[1], f5_g[0], f5_g[1], "P 5,5,9,9 m0 clip 25,15,29,19 d1",
          "G 0,0,4,4 m0 clip 25,15,29,19 d2"}},
        {"requests that paint nothing: held, hidden on the way, hidden window",
         f4,
         [&](Scene& s) {
             // With the hold raised twice, one lowering is not enough and nothing paints.
             ++RepaintHold();
             ++RepaintHold();
             WinInvalidate(s["G"], nullptr);
             WinInvalidateRect(s.c, &full, kPaintAll, nullptr);
             s.c->Paint(full, kPaintAll, nullptr);
             --RepaintHold();
             WinInvalidate(s["G"], nullptr);
             --RepaintHold();
             const Rect outside{200, 200, 210, 210};
             // A part outside G paints nothing; with P hidden, requests for G paint nothing in any
             // mode.
             WinInvalidate(s["G"], &outside);
             s.w["P"]->flags |= kWinHidden;
             WinInvalidate(s["G"], nullptr);
             WinInvalidateRect(s["G"], nullptr, kPaintChildAndBelow, nullptr);
             // Mode 2 passes the hidden window, but its parent gets mode 1 for it.
             WinInvalidateRect(s["P"], nullptr, kPaintChildAndBelow, nullptr);
             s.w["P"]->flags &= std::uint16_t(~kWinHidden);
             // A hidden G itself paints nothing in any mode.
             s.w["G"]->flags |= kWinHidden;
             WinInvalidate(s["G"], nullptr);
             WinInvalidateRect(s["G"], nullptr, kPaintAll, nullptr);
         },
         {}},
        {"a request straight to an active control keeps its mode and child",
         f1,
         [&](Scene& s) {
             // A request straight to the active control keeps its mode and child: mode 0 for a
             // part, then mode 3 for A whole.
             ASSERT_TRUE(s.c->Is(kWinActive));
             const Rect part{0, 0, 39, 39};
             WinInvalidateRect(s.c, &part, kPaintAll, nullptr);
             WinInvalidateRect(s.c, &full, kPaintChildAlone, s["A"]);
         },
         {"A 0,0,29,19 m0 clip 110,60,139,79 d1", "A 0,20,19,29 m0 clip 110,80,129,89 d1",
          "B 0,0,9,9 m0 clip 130,80,139,89 d1", "A 0,0,39,39 m0 clip 110,60,149,99 d1"}},
        {"hiding a window repaints what it uncovers",
         f1,
         [&](Scene& s) { WinShow(s["B"], 2); },
         {"A 20,20,39,39 m0 clip 130,80,149,99 d1"}},
    };
    // Builds each scene and starts it, checks C is active, then runs the act on a clean log; the
    // depth must be back to 0 and the mouse shown as often as it was hidden.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FreshRoot();
        Scene scene;
        c.build(*this, scene);
        Start();
        ASSERT_TRUE(scene.c->Is(kWinActive));
        scene.log.clear();
        const int hidden = MouseHideCount();
        c.act(scene);
        EXPECT_EQ(scene.log, c.expected);
        EXPECT_EQ(PaintDepth(), 0);
        EXPECT_EQ(MouseHideCount(), hidden) << "every hide shown again";
        ClearRoot();
    }
}

// Every pixel painted once, by the topmost window there, however the windows
// cut each other; the mouse hidden over the paint and a shape request raised
// once for it.
TEST_F(WindowTest, CrossingWindowsPaintEachPixelOnce) {
    // W1 fills C; W2 is a centre square; W3 a band across at y 40..59; W4 a band down at x 40..59,
    // on top.
    Box* c = Add<Box>(&root, "C", Rect{0, 0, 99, 99});
    Patch* w1 = Add<Patch>(c, "W1", &grid, Rect{0, 0, 99, 99}, 0);
    Patch* w2 = Add<Patch>(c, "W2", &grid, Rect{20, 20, 79, 79}, 0);
    Patch* w3 = Add<Patch>(c, "W3", &grid, Rect{0, 40, 99, 59}, 0);
    Patch* w4 = Add<Patch>(c, "W4", &grid, Rect{40, 0, 59, 99}, 0);
    Start();
    // Runs once with W1 plain and once as a background.
    for (bool background : {false, true}) {
        SCOPED_TRACE(background);
        if (background)
            w1->flags |= kWinBackground;
        grid.Clear();
        c->Paint({0, 0, 99, 99}, kPaintAll, nullptr);
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 100; ++x) {
                // The owner each pixel should have: W4 on its band, then W3, then W2 inside
                // 20..79, else W1.
                const Window* top = x >= 40 && x <= 59                         ? w4
                                    : y >= 40 && y <= 59                       ? w3
                                    : x >= 20 && x <= 79 && y >= 20 && y <= 79 ? w2
                                                                               : w1;
                ASSERT_EQ(grid.Owner(x, y), top) << x << "," << y;
                // Each pixel is painted once, except that a background W1 paints whole first, so
                // pixels owned by others are painted twice.
                ASSERT_EQ(grid.At(x, y), background && top != w1 ? 2 : 1) << x << "," << y;
            }
    }

    // A nested control's paint raises no shape request of its own; the mouse
    // is hidden while the children paint and shown again after.
    PaintLog log;
    // Clears is painted before Inner, and its hook clears the shape request in the middle of the
    // paint.
    Rec* clears = Add<Rec>(&root, "Clears", &log, Rect{500, 0, 509, 9});
    Box* inner = Add<Box>(&root, "Inner", Rect{200, 0, 299, 99});
    Rec* deep = Add<Rec>(inner, "Deep", &log, Rect{0, 0, 9, 9});
    clears->during = [] { MouseShapeRequest(false); };
    const int hidden = MouseHideCount();
    MouseShapeRequest(false);
    // The root's paint raises the request and hides the mouse before children paint; Inner's
    // nested paint raises none, so Deep sees it cleared and it stays cleared after, with the mouse
    // shown again.
    root.Paint({0, 0, 639, 479}, kPaintAll, nullptr); // Clears, then Inner
    EXPECT_TRUE(clears->shape_pending) << "raised before the children";
    EXPECT_GT(clears->hide_count, hidden);
    EXPECT_FALSE(deep->shape_pending) << "raised again by the nested paint";
    EXPECT_FALSE(MouseShapeRequested());
    EXPECT_EQ(MouseHideCount(), hidden);
}

// Places read against an inner rect on either edge, and an empty axis.
TEST(WinRegion, FarEdgesAndEmptyAxes) {
    // Each case is a stored place, the inner rect it is read against, and the expected place.
    const struct {
        Rect stored, inner, place;
    } cases[] = {
        {{5, 5, 25, 15}, {4, 10, 200, 100}, {9, 15, 28, 24}},
        {{0, -1, 10, -11}, {0, 0, 639, 349}, {0, 339, 9, 348}},
        {{10, 0, 10, 5}, {0, 0, 639, 349}, {10, 0, 9, 4}},
    };
    // Against an inner starting at (4,10), {5,5,25,15} gives {9,15,28,24}. With y from the far
    // edge, -1 and -11 against 350 rows give 339..348. A start and end of 10 give an empty x axis
    // {10,..,9,..}.
    for (const auto& c : cases)
        EXPECT_EQ(RegionToRect(c.stored, c.inner), c.place);
}

} // namespace
} // namespace mostrel
