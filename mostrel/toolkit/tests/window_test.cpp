#include "mostrel/window.h"

#include <gtest/gtest.h>

#include <vector>

#include "device_fixture.h"
#include "mostrel/sound.h"

namespace mostrel {
namespace {

constexpr const char* kResources = R"(
*.Framed   Region   r   100 50 300 250
*.Framed   Icon     r   -1 -1 -33 -33
*.Anchored Region   r   -1 2 -21 10
*.Keyed    HotKey   i   0x13B
*.Keyed    Mouse    c   3
*.Runner   Run      i   0x13C
Root.Orphan Depth   i   4
)";

// Every pixel of the screen, with how often it was painted and by whom.
struct Grid {
    std::vector<int> count = std::vector<int>(640 * 480);
    std::vector<const Window*> owner = std::vector<const Window*>(640 * 480);
    void Add(const Rect& r, const Window* w) {
        for (int y = r.y1; y <= r.y2; ++y)
            for (int x = r.x1; x <= r.x2; ++x) {
                ++count[std::size_t(y * 640 + x)];
                owner[std::size_t(y * 640 + x)] = w;
            }
    }
    int At(int x, int y) const { return count[std::size_t(y * 640 + x)]; }
    const Window* Owner(int x, int y) const { return owner[std::size_t(y * 640 + x)]; }
    int Total() const {
        int n = 0;
        for (int c : count)
            n += c;
        return n;
    }
    void Clear() { *this = Grid{}; }
};

// A window that records what it painted (through its port's clip) and the
// events it saw.
class Patch : public Window {
public:
    Patch(const char* name, Grid* grid, Rect place, std::uint16_t flags = kWinTabStop)
        : Window(name, flags), grid_(grid) {
        rect = place;
    }
    void Paint(const Rect& area, int, Window*) override {
        Rect screen = area;
        WinRectToScreen(this, screen);
        EXPECT_EQ(screen, port.clip) << context.instance_name;
        grid_->Add(port.clip, this);
    }
    void HandleEvent(Event& event) override {
        seen.push_back(event.type);
        if (take)
            event.consumed = 1;
    }
    std::vector<std::uint16_t> seen;
    bool take = true;

private:
    Grid* grid_;
};

class Box : public Control {
public:
    Box(const char* name, Rect place, std::uint16_t control_flags = 0, Window* icon = nullptr)
        : Control(name, kWinTabStop, control_flags, icon) {
        rect = place;
    }
};

class WindowTest : public testing::DeviceTest {
protected:
    void SetUp() override {
        StartMachine(kResources);
        SetMode(0x12);
        EventsInit(1, 1);
        Screen().display = {0, 0, 639, 479};
        root.rect = {0, 0, 639, 479};
    }
    void TearDown() override {
        root.Destroy(0);
        RepaintHold() = 0;
        EventsDone(1);
        Screen() = ScreenShared{};
        DeviceTest::TearDown();
    }
    void Start() {
        WinOpen(&root, nullptr);
        root.Activate();
    }
    template <class W, class... A> W* Add(Control* parent, A&&... args) {
        W* w = new W(std::forward<A>(args)...);
        WinInsert(parent, w);
        return w;
    }
    void PaintAll() {
        grid.Clear();
        WinInvalidate(&root, nullptr);
    }
    int Beeps() {
        int n = 0;
        for (const auto& t : display.tones())
            n += t.frequency_hz == 330;
        return n;
    }
    static Event Click(int x, int y) {
        Event e;
        e.type = kEvMouseDown;
        e.x = std::int16_t(x);
        e.y = std::int16_t(y);
        e.button = 1;
        return e;
    }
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

    Control root{"Root", 0, 0, nullptr};
    Grid grid;
};

TEST(WinRegion, PlacesAgainstTheInnerRect) {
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
    for (const auto& c : cases) {
        EXPECT_EQ(RegionToRect(c.stored, inner), c.place);
        // Stored back in the same orientation.
        EXPECT_EQ(RegionFromRect(c.place, c.stored, inner), c.stored);
    }
    // A moved place keeps its anchoring.
    EXPECT_EQ(RegionFromRect({600, 2, 629, 9}, {-1, 2, -21, 10}, inner), (Rect{-10, 2, -40, 10}));
}

TEST_F(WindowTest, OverlappingChildrenArePaintedOnceByTheVisibleWindow) {
    Patch* low = Add<Patch>(&root, "Low", &grid, Rect{10, 10, 209, 209});
    Box* frame = Add<Box>(&root, "Frame", Rect{100, 100, 399, 299});
    Patch* inside = Add<Patch>(frame, "Inside", &grid, Rect{0, 0, 149, 99});
    Patch* top = Add<Patch>(&root, "Top", &grid, Rect{150, 150, 249, 249});
    Start();
    ASSERT_EQ(root.last, top);
    PaintAll();
    int covered = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            ASSERT_LE(grid.At(x, y), 1) << x << "," << y;
            covered += grid.At(x, y);
        }
    // Union of the three visible windows, less the frame's empty part.
    EXPECT_EQ(grid.Owner(50, 50), low);
    EXPECT_EQ(grid.Owner(120, 120), inside);
    EXPECT_EQ(grid.Owner(200, 200), top);
    EXPECT_EQ(grid.Owner(300, 280), nullptr); // the frame paints no background
    int visible = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            visible += (x >= 150 && x <= 249 && y >= 150 && y <= 249) ||
                       (x >= 100 && x <= 249 && y >= 100 && y <= 199) ||
                       (x >= 10 && x <= 209 && y >= 10 && y <= 209 &&
                        !(x >= 100 && y >= 100)); // low, where the frame leaves it
    EXPECT_EQ(covered, visible);
}

TEST_F(WindowTest, BackgroundIsPaintedWholeFirst) {
    Patch* back = Add<Patch>(&root, "Back", &grid, Rect{0, 0, 639, 479}, kWinBackground);
    Patch* over = Add<Patch>(&root, "Over", &grid, Rect{10, 10, 19, 19});
    Start();
    PaintAll();
    EXPECT_EQ(grid.At(15, 15), 2);
    EXPECT_EQ(grid.Owner(15, 15), over);
    EXPECT_EQ(grid.Owner(30, 30), back);
    // A repaint of the background alone stays clipped by the window over it.
    grid.Clear();
    WinInvalidate(back, nullptr);
    EXPECT_EQ(grid.At(15, 15), 0);
    EXPECT_EQ(grid.Total(), 640 * 480 - 100);
}

TEST_F(WindowTest, RepaintRequestsThatPaintNothing) {
    Patch* under = Add<Patch>(&root, "Under", &grid, Rect{20, 20, 29, 29});
    Add<Patch>(&root, "Cover", &grid, Rect{10, 10, 49, 49});
    Box* shut = Add<Box>(&root, "Shut", Rect{300, 300, 399, 399});
    Patch* in_shut = Add<Patch>(shut, "InShut", &grid, Rect{0, 0, 9, 9});
    Start();
    shut->flags |= kWinHidden;
    grid.Clear();
    WinInvalidate(under, nullptr); // entirely under another child
    WinInvalidate(in_shut, nullptr);
    ++RepaintHold();
    WinInvalidate(&root, nullptr);
    --RepaintHold();
    EXPECT_EQ(grid.Total(), 0);
}

TEST_F(WindowTest, ClickFocusesAFrameAndIsPostedAgain) {
    Box* one = Add<Box>(&root, "One", Rect{0, 0, 99, 99});
    Patch* a = Add<Patch>(one, "A", &grid, Rect{0, 0, 99, 99});
    Box* two = Add<Box>(&root, "Two", Rect{200, 0, 299, 99});
    Patch* b = Add<Patch>(two, "B", &grid, Rect{0, 0, 99, 99});
    Start();
    ASSERT_EQ(root.focus, two);
    Event click = Click(50, 50);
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
    Keyer(Rect place, std::uint16_t flags) : Window("Keyer", flags) { rect = place; }
    void Paint(const Rect&, int, Window*) override {}
    void HandleEvent(Event& event) override {
        if (event.type != kEvMouseDown)
            return;
        ++presses;
        event.type = kEvKey;
        event.key = 0x150;
    }
    int presses = 0;
};

TEST_F(WindowTest, AKeyMadeOfAPressGoesToTheFocusedWindow) {
    Box* box = Add<Box>(&root, "Box", Rect{0, 0, 199, 99});
    Patch* text = Add<Patch>(box, "Text", &grid, Rect{0, 0, 99, 99});
    Keyer* arrow = Add<Keyer>(box, Rect{100, 0, 119, 19}, std::uint16_t(kWinPassive));
    Start();
    ASSERT_EQ(box->focus, text);
    Event press = Click(110, 10);
    root.HandleEvent(press);
    EXPECT_EQ(arrow->presses, 1);
    EXPECT_EQ(text->seen, std::vector<std::uint16_t>{kEvKey}) << "as if typed";
    EXPECT_TRUE(press.consumed);
    // The window that made the key does not get it back as the focus.
    Keyer* own = Add<Keyer>(box, Rect{120, 0, 139, 19}, std::uint16_t(kWinTabStop));
    box->FocusChild(own);
    ASSERT_EQ(box->focus, own);
    text->seen.clear();
    Event again = Click(130, 10);
    root.HandleEvent(again);
    EXPECT_EQ(own->presses, 1);
    EXPECT_TRUE(text->seen.empty());
}

TEST_F(WindowTest, HotKeysFocusTheTopmostThatAccepts) {
    Patch* low = Add<Patch>(&root, "Low", &grid, Rect{0, 0, 9, 9});
    Patch* empty = Add<Patch>(&root, "Empty", &grid, Rect{0, 0, -1, 0});
    Patch* passive = Add<Patch>(&root, "Passive", &grid, Rect{20, 0, 29, 9}, kWinPassive);
    Patch* first = Add<Patch>(&root, "First", &grid, Rect{40, 0, 49, 9});
    low->hot_key = empty->hot_key = 'x';
    passive->hot_key = 'p';
    Start();
    ASSERT_EQ(root.focus, first);
    first->take = false;
    // The empty child refuses the focus: a beep, and the next one takes it.
    Event x = Key('x');
    root.HandleEvent(x);
    EXPECT_TRUE(x.consumed);
    EXPECT_EQ(root.focus, low);
    EXPECT_EQ(Beeps(), 1);
    // A passive child gets its key as an event and stays unfocused.
    low->take = false;
    Event p = Key('p');
    root.HandleEvent(p);
    EXPECT_EQ(passive->seen, std::vector<std::uint16_t>{kEvKey});
    EXPECT_EQ(root.focus, low);
    // Hot keys and the place's mouse shape come from the resources.
    Patch* keyed = Add<Patch>(&root, "Keyed", &grid, Rect{60, 0, 69, 9});
    keyed->LoadResources();
    EXPECT_EQ(keyed->hot_key, 0x13B);
    EXPECT_EQ(keyed->mouse_shape, 3);
}

TEST_F(WindowTest, HidingTheFocusMovesItAndRepaintsBelow) {
    Patch* low = Add<Patch>(&root, "Low", &grid, Rect{0, 0, 99, 99});
    Patch* top = Add<Patch>(&root, "Top", &grid, Rect{50, 50, 149, 149});
    Start();
    ASSERT_EQ(root.focus, top);
    grid.Clear();
    EXPECT_EQ(WinShow(top, 2), 1);
    EXPECT_EQ(root.focus, low);
    EXPECT_EQ(grid.Owner(75, 75), low); // uncovered part of the lower one
    EXPECT_EQ(grid.At(75, 75), 1);
    EXPECT_EQ(grid.At(120, 120), 0);
    EXPECT_EQ(WinShow(top, 2), 0);
    EXPECT_EQ(WinShow(top, 1), 1);
    EXPECT_TRUE(top->Shown());
}

int gRuns = 0;
Control* gRanFor = nullptr;

TEST_F(WindowTest, ModalLoopEndsWhenItsWindowIsHidden) {
    Box* dialog = Add<Box>(&root, "Runner", Rect{10, 10, 209, 109});
    Add<Patch>(dialog, "Field", &grid, Rect{0, 0, 9, 9})->take = false;
    CommandRow rows[] = {{"Run",
                          [] {
                              ++gRuns;
                              gRanFor = CommandControl();
                          },
                          0},
                         {nullptr, nullptr, 0}};
    dialog->commands = rows;
    dialog->post_event_callback = [](Event& e, Control& c) {
        if (e.type == kEvKey && e.key == 27) {
            e.consumed = 1;
            c.flags |= kWinHidden; // the modal flag stays set
        }
    };
    Start();
    EventPut(Key(0x13C)); // the command's key from the resources
    EventPut(Key(27));
    EXPECT_EQ(WinRunModal(dialog, true), -1);
    EXPECT_EQ(gRuns, 1);
    EXPECT_EQ(gRanFor, dialog);
    EXPECT_EQ(CommandControl(), nullptr);
    EXPECT_FALSE(dialog->Has(kCtlModal));
    // Passive windows do not run.
    dialog->flags = std::uint16_t((dialog->flags & ~kWinHidden) | kWinPassive);
    EXPECT_EQ(WinRunModal(dialog, true), -1);
}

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

std::vector<std::uint16_t> gNotes;

TEST_F(WindowTest, MaximiseAndIconifyNotices) {
    Patch* icon = new Patch("Badge", &grid, Rect{});
    Box* framed = new Box("Framed", Rect{}, kCtlMaxFixes, icon);
    WinInsert(&root, framed);
    Add<Patch>(framed, "Field", &grid, Rect{0, 0, 9, 9})->take = false;
    Add<Patch>(&root, "Other", &grid, Rect{0, 0, 9, 9});
    framed->notify_callback = [](Event& e, Control&) {
        if (e.type == kEvCommand && e.code >= kNoteIconified)
            gNotes.push_back(e.code);
    };
    Start();
    EXPECT_EQ(framed->rect, (Rect{100, 50, 299, 249}));

    Event max;
    max.type = kEvCommand;
    max.code = kCmdMaximise;
    framed->HandleEvent(max);
    EXPECT_EQ(framed->rect, root.client);
    EXPECT_TRUE(framed->Has(kCtlFixed)); // maximising fixes it
    framed->Maximize(1);
    EXPECT_EQ(framed->rect, (Rect{100, 50, 299, 249}));
    EXPECT_FALSE(framed->Has(kCtlFixed));

    // Moved, then iconified: the place is stored back and read again.
    WinSetRegion(framed, {120, 60, 319, 259}, false);
    EXPECT_EQ(RsrRect(&framed->context, nullptr, "Region"), (Rect{120, 60, 320, 260}));
    ASSERT_EQ(framed->Iconify(1, 1), 1);
    EXPECT_EQ(framed->rect, (Rect{607, 447, 638, 478}));
    EXPECT_TRUE(framed->Is(kWinPassive));
    EXPECT_NE(root.focus, framed);
    grid.Clear();
    WinInvalidate(framed, nullptr);
    EXPECT_EQ(grid.Owner(620, 460), icon);
    ASSERT_EQ(framed->Iconify(1, 1), 1);
    EXPECT_EQ(root.focus, framed);
    EXPECT_EQ(framed->rect, (Rect{120, 60, 319, 259}));
    EXPECT_EQ(gNotes, (std::vector<std::uint16_t>{kNoteMaximised, kNoteRestored, kNoteIconified,
                                                  kNoteDeiconified}));

    // A fixed control refuses both with a beep.
    framed->control_flags |= kCtlFixed;
    Event icon_cmd;
    icon_cmd.type = kEvCommand;
    icon_cmd.code = kCmdIconify;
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
    Patch* anchored = Add<Patch>(&root, "Anchored", &grid, Rect{});
    root.rect = {0, 0, 639, 349};
    Start();
    EXPECT_EQ(anchored->rect, (Rect{619, 2, 638, 9}));
    // Moved in resource form: only the new place and the uncovered strip repaint.
    grid.Clear();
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

} // namespace
} // namespace mostrel
