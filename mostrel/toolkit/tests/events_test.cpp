/*
 * Tests drive the toolkit's event manager, keyboard, mouse driver layer and text caret on the
 * simulated machine that testing::DeviceTest provides. The EventsTest fixture starts that machine
 * from resource text, sets the video mode and initialises the events. Each test then scripts host
 * input through display (keys, clicks, waits, raw mouse events) and reads the answers through
 * EventGet or the device calls directly. Trace reduces the event stream to Seen pairs, so a whole
 * script is checked in one comparison. The table-driven tests report each row as text, so a
 * mismatch names what differed, and they restart the machine per row where resources differ.
 */
#include "mostrel/events.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <vector>

#include "device_fixture.h"
#include "mostrel/caret.h"
#include "mostrel/keyboard.h"
#include "mostrel/mouse.h"

namespace mostrel {
namespace {

namespace scan = host::scan;

// Each row names a context, a key, a type tag and its values. The fixture starts every EventsTest
// test from this text unless the test restarts with other text. It asks for a queue below the
// least (raised to 5 slots), sets 250 ms caret and double-click delays, and lists two mouse shapes
// by name together with the numbers of the busy (Wait) and click-wait (Click) shapes. A form's 32
// words split into 16 screen-mask and 16 cursor-mask words, so the Hand's cursor_mask[15] is its
// last word, 16.
constexpr const char* kResources = R"(
Devices.Events   MaxQue   i   3
Devices          Insert   mc  1
Devices.Cursor   MsDelay  l   250
Devices.Mouse    MsDelay  l   250
Devices.Mouse    Cursors  ms  "Arrow" "Hand"
Devices.Mouse    Wait     i   1
Devices.Mouse    Click    i   1
*.Arrow          Form     mi  0x3FFF 0x1FFF 0x0FFF 0x07FF 0x03FF 0x01FF 0x00FF 0x007F 0x003F 0x001F 0x01FF 0x10FF 0x30FF 0x787F 0x787F 0x7C3F 0 0x4000 0x6000 0x7000 0x7800 0x7C00 0x7E00 0x7F00 0x7F80 0x7C00 0x6C00 0x4600 0x0600 0x0300 0x0300 0
*.Hand           Form     mi  0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16
*.Hand           X        i   5
*.Hand           Y        i   7
)";

// One observed event: its type and, for key events, the key code, else the button field; the
// defaulted operator== compares both, so whole traces compare element by element.
struct Seen {
    std::uint16_t type;
    std::uint16_t key_or_button;
    friend bool operator==(const Seen&, const Seen&) = default;
};

// Lets gtest print a Seen when a comparison fails, with the second field in hex as the key tables
// are written.
std::ostream& operator<<(std::ostream& out, const Seen& s) {
    return out << "{" << s.type << ", 0x" << std::hex << s.key_or_button << std::dec << "}";
}

// Fixture that owns one running event manager per test; tests that need other resources call
// EventsDone(1) and then Start, so TearDown always has a run to stop.
class EventsTest : public testing::DeviceTest {
protected:
    // Written by a display.call callback in ManagerCases at the moment the script reaches it; -1
    // means the callback has not run.
    int shown_while_waiting = -1;
    void SetUp() override { Start(kResources); }
    void TearDown() override {
        // The events are stopped before the base fixture tears the machine down, since the
        // toolkit's state sits on that machine.
        EventsDone(1);
        DeviceTest::TearDown();
    }
    // Order matters: the machine must exist before the video mode is set, and EventsInit reads the
    // resources and centres the mouse, at (320, 240) as MouseShapesFromResourcesAndTheirRequests
    // checks.
    void Start(const std::string& resources) {
        StartMachine(resources);
        SetMode(0x12);
        EventsInit(1, 1);
    }
    // Events until the script has run out and then `after` ms more; shape
    // requests (21) are left out, as they depend on the idle ticks.
    std::vector<Seen> Trace(std::uint32_t after = 50) {
        std::vector<Seen> seen;
        // Stays 0 until the script is first seen done; then it becomes the deadline, `after` ms
        // past that moment.
        std::uint64_t end = 0;
        // The guard bounds the loop if the clock never reaches the deadline or the script never
        // finishes.
        for (int guard = 0; guard < 200000; ++guard) {
            if (display.script_done() && end == 0)
                end = Now() + after;
            if (end && Now() >= end)
                break;
            Event e;
            // Key events record e.key; every other type records e.button, and kEvNone passes are
            // dropped.
            const std::uint16_t type = EventGet(e);
            if (type == kEvKey)
                seen.push_back({type, e.key});
            else if (type != kEvNone && type != kEvMouseShape)
                seen.push_back({type, e.button});
        }
        return seen;
    }
};

// Each row pairs a BIOS key word (scan code in the high byte, character in the low) and a shift
// byte with the toolkit key it must map to. The rows cover plain characters; extended keys that
// become 0x100 plus the scan code (0x3B00 gives 0x13B, and 0x4800 and 0x48E0 both give 0x148);
// control characters raised by 0x400 (0x2E03 gives 1027, 0x403); and keypad keys carrying 0x800,
// plus 0x200 with shift 1 (0x4E2B gives 0xA2B).
TEST(KeyFromBios, KeyCodes) {
    const struct {
        std::uint16_t word;
        std::uint8_t shift;
        std::uint16_t key;
    } cases[] = {
        {0x1E61, 0, 'a'},      {0x1E41, 2, 'A'},   {0x23E0, 0, 0xE0}, // Cyrillic р
        {0x4838, 0x20, 0x148}, {0x4800, 0, 0x148}, {0x48E0, 0, 0x148}, {0x1C0D, 1, 0x20D},
        {0x1C0D, 0, 13},       {0xE00D, 0, 13},    {0x011B, 0, 27},    {0x0E08, 0, 8},
        {0x0F09, 2, 0x209},    {0x0F00, 2, 0x30F}, {0x3B00, 0, 0x13B}, {0x2E03, 0, 1027},
        {0x0000, 0, 256},      {0xFF00, 0, 256},   {0x372A, 0, 0x82A}, {0x4E2B, 1, 0xA2B},
        {0x4A2D, 0, 0x82D},    {0xE02F, 0, '/'},   {0x5300, 0, 0x153}, {0x532E, 0, 0x153},
        {0x0E7F, 0, 0x7F},     {0x1C0A, 0, 10},    {0x2D00, 0, 0x12D}, {0x8DE0, 0, 0x18D},
        {0x7F7F, 1, 0x27F},    {0x10F0, 0, 0x110}, {0x2C1A, 0, 0x41A}, {0x0938, 0, '8'},
        {0x10A9, 1, 0xA9},     {0xE00D, 2, 0x20D},
    };
    // On failure the word and shift are streamed in hex, so the failing row can be found in the
    // table.
    for (const auto& c : cases)
        EXPECT_EQ(KeyFromBios(c.word, c.shift), c.key) << std::hex << c.word << " " << int(c.shift);
}

// Pushed-back keys come before the BIOS buffer and pass both filters; stuffed keys go to the BIOS
// buffer for a started program.
TEST_F(EventsTest, PushedBackAndStuffedKeys) {
    display.key(scan::A);
    // KeyPushBack keeps 32 keys, 0x13B through 0x13B+31, and returns 0 for the 33rd without
    // keeping it.
    for (std::uint16_t k = 0; k < 33; ++k)
        EXPECT_EQ(KeyPushBack(std::uint16_t(0x13B + k)), k < 32 ? 1 : 0) << "32 at most";
    // Last in, first out, before the BIOS buffer, and through the filters.
    KeySetFilter([](std::uint16_t key, std::uint8_t) -> std::uint16_t {
        // Returning 0 drops the key, so 31 pushed-back keys remain, plus the BIOS 'a': 32 in all.
        return key == 0x13B + 30 ? 0 : key; // swallowed
    });
    // The event-level filter renames the BIOS 'a' to 'b', so the last key read shows that filter
    // ran.
    EventSetKeyFilter([](std::uint16_t key) -> std::uint16_t { return key == 'a' ? 'b' : key; });
    std::vector<std::uint16_t> keys;
    // 100 calls are ample for 32 keys; calls that give other event types are skipped.
    for (int i = 0; i < 100; ++i) {
        Event e;
        if (EventGet(e) == kEvKey)
            keys.push_back(e.key);
    }
    // Both filters are cleared before the ASSERT below, so a failure that returns early cannot
    // leave them set.
    KeySetFilter(nullptr);
    EventSetKeyFilter(nullptr);
    ASSERT_EQ(keys.size(), 32u);
    // Last in, first out: +31 comes first, +30 was swallowed so +29 follows, index 30 holds the
    // first one pushed, and the BIOS key comes last as 'b'.
    EXPECT_EQ(keys[0], 0x13B + 31);
    EXPECT_EQ(keys[1], 0x13B + 29);
    EXPECT_EQ(keys[30], 0x13B);
    EXPECT_EQ(keys[31], 'b');
    // 'c' waits in the BIOS buffer behind the pushed-back 0x13B.
    display.key(scan::C);
    KeyPushBack(0x13B);
    KeySetFilter([](std::uint16_t, std::uint8_t) -> std::uint16_t { return 0; });
    // The filter swallows 0x13B, and EventTakeKey returns 0 though 'c' still waits; once the
    // filter is gone the next call reaches 'c'.
    EXPECT_EQ(EventTakeKey(), 0) << "a swallowed key ends the search";
    KeySetFilter(nullptr);
    EXPECT_EQ(EventTakeKey(), 'c');
    // Keys for a started program go to the BIOS buffer, 15 at most.
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(KeyStuff(std::uint8_t('0' + i)), i < 15 ? 1 : 0) << i;
    // Interrupt 0x16 with AH 0 returns AX equal to '0' itself, so a stuffed key carries a zero
    // high byte.
    EXPECT_EQ(PcInt(0x16, pc::Registers{.ax = 0x0000}).ax, '0');
    // The second stuffed character comes from KeyPoll; after KeyFlush nothing is left and it
    // returns 0.
    EXPECT_EQ(KeyPoll(), '1');
    KeyFlush();
    EXPECT_EQ(KeyPoll(), 0);
}

TEST_F(EventsTest, ScriptedInputGivesTheEventsInOrder) {
    display.key(scan::A);
    display.click(100, 50);
    display.wait(100);
    display.click(100, 50); // second press within the interval
    display.wait(400);
    // Raw press of the right button: button names the button that changed, buttons the set held
    // after the event.
    display.push({.type = host::EventType::MouseDown,
                  .x = 100,
                  .y = 50,
                  .button = host::kButtonRight,
                  .buttons = host::kButtonRight});
    display.wait(400); // held past the interval
    display.push(
        {.type = host::EventType::MouseUp, .x = 100, .y = 50, .button = host::kButtonRight});
    display.wait(20); // keys are asked before the mouse
    display.key_press(scan::LeftCtrl);
    display.key(scan::C);
    display.key_release(scan::LeftCtrl);
    display.key_press(scan::LeftShift);
    display.key(scan::Enter);
    display.wait(20); // Shift is read when the key is taken
    display.key_release(scan::LeftShift);
    display.key(scan::F1);
    // The second click within 100 ms shows as a double click in place of its press; the right
    // press held 400 ms gets a held report before its release. Ctrl+C arrives as 1027 (0x400 plus
    // 3), Shift+Enter as 0x20D and F1 as 0x13B.
    const std::vector<Seen> expected = {
        {kEvKey, 'a'},   {kEvMouseDown, 1}, {kEvMouseUp, 1},   {kEvDoubleClick, 1},
        {kEvMouseUp, 1}, {kEvMouseDown, 2}, {kEvMouseHeld, 2}, {kEvMouseUp, 2},
        {kEvKey, 1027},  {kEvKey, 0x20D},   {kEvKey, 0x13B},
    };
    EXPECT_EQ(Trace(), expected);
}

TEST_F(EventsTest, MovementIsReportedOnlyWhileTracking) {
    display.move(200, 100);
    // Without MouseTrack a move gives no event.
    EXPECT_EQ(Trace(), std::vector<Seen>{});
    MouseTrack(1);
    display.move(210, 100);
    display.move(220, 120);
    // Only the front is checked: with tracking on, the two moves may be reported as one event or
    // as two.
    const auto seen = Trace();
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front().type, kEvMouseMove);
    Point p;
    // MousePos fills the point with the last position and returns 0 here.
    EXPECT_EQ(MousePos(p), 0);
    EXPECT_EQ(p, (Point{220, 120}));
}

// Restarted (as around an outside program), the manager starts from a bottom
// state without movement tracking: centring the mouse reports nothing.
TEST_F(EventsTest, ARestartTracksNoMovement) {
    MouseTrack(1);
    EventsDone(0);
    EventsInit(1, 1);
    Event e;
    // The restart queues nothing.
    EXPECT_EQ(EventGet(e), kEvNone);
    display.move(230, 130);
    // A move after the restart gives no event, so the earlier MouseTrack(1) did not survive
    // EventsDone(0) and EventsInit.
    EXPECT_EQ(Trace(), std::vector<Seen>{});
}

TEST_F(EventsTest, QueueHoldsOneEventLessThanItsSlots) {
    EXPECT_EQ(EventQueueSlots(), 5) << "MaxQue 3 is raised to the least queue";
    for (int i = 0; i < 5; ++i) {
        Event e;
        e.type = kEvCommand;
        e.code = std::uint16_t(100 + i);
        e.consumed = 1;
        // Five slots hold four events: the fifth EventPut returns 0 and is not queued.
        EXPECT_EQ(EventPut(e), i < 4 ? 1 : 0) << i;
    }
    // Each round reads back all four and then refills the ring, so the second round's reads and
    // writes run past the ring's end.
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < 4; ++i) {
            Event e;
            ASSERT_EQ(EventGet(e), kEvCommand);
            EXPECT_EQ(e.code, 100 + i);
            // The consumed flag set on the put is cleared on the way out.
            EXPECT_EQ(e.consumed, 0);
        }
        // Once emptied, the ring takes four again, across its end.
        for (int i = 0; i < 4; ++i) {
            Event e;
            e.type = kEvCommand;
            e.code = std::uint16_t(100 + i);
            EXPECT_EQ(EventPut(e), 1);
        }
    }
    // After the last round four commands remain; EventFlush(0, 0) discards them even with both
    // arguments zero.
    EventFlush(0, 0);
    Event e;
    EXPECT_EQ(EventGet(e), kEvNone);
}

TEST_F(EventsTest, PoppingAStateYieldsItsReturnFirst) {
    Event command;
    command.type = kEvCommand;
    command.code = 7;
    // The command is queued before the push, yet the pop's kEvStateBack is read ahead of it.
    EventPut(command);
    CursorPush();
    EXPECT_EQ(CursorPop(), 1);
    EXPECT_EQ(CursorPop(), 0) << "the bottom state stays";
    Event e;
    EXPECT_EQ(EventGet(e), kEvStateBack);
    EXPECT_EQ(EventGet(e), kEvCommand);
    EXPECT_EQ(e.code, 7);
    EXPECT_EQ(EventTakeKey(), 0) << "nothing waiting: at once";
}

// Counters shared by the hook and idle functions below; HooksConsumeKeysWithoutIdleWork resets
// them first.
int key_hook_calls = 0, later_hook_calls = 0, idle_calls = 0;

// Counts every event it is given and marks key events consumed, so no later hook sees them.
void EatKeys(Event& e, EventHook&) {
    ++key_hook_calls;
    if (e.type == kEvKey)
        e.consumed = 1;
}
void CountLater(Event&, EventHook&) {
    ++later_hook_calls;
}
// Counts its runs and returns 0, which IdleTasksByPriority shows to mean no work was done.
int CountIdle(int, IdleTask&) {
    ++idle_calls;
    return 0;
}

TEST_F(EventsTest, HooksConsumeKeysWithoutIdleWork) {
    key_hook_calls = later_hook_calls = idle_calls = 0;
    // Hooks run in creation order: Eater sees both keys and the press (3 calls), while Later sees
    // only the press (1 call), since Eater consumed the keys.
    auto* eater = new EventHook("Eater", EatKeys);
    auto* later = new EventHook("Later", CountLater);
    new IdleTask("Counter", CountIdle, 1);
    display.key(scan::A);
    display.key(scan::B);
    display.click(10, 10);
    Event e;
    // Both keys go to the first hook and no further; then the press gets through.
    EXPECT_EQ(EventGet(e), kEvMouseDown);
    EXPECT_EQ(key_hook_calls, 3);
    EXPECT_EQ(later_hook_calls, 1);
    EXPECT_EQ(idle_calls, 0) << "no idle work while hooks consumed events";
    // With Eater removed, a key reaches the caller again.
    HookRemove(eater, 1);
    display.key(scan::A);
    e = Event{};
    // e is reset before each call: an event passed in with consumed set gets no idle work, as the
    // consumed case in ManagerCases shows.
    while (EventGet(e) != kEvKey) {
        e = Event{};
    }
    EXPECT_EQ(e.key, 'a');
    (void)later;
}

TEST_F(EventsTest, IdleTasksByPriority) {
    // Static, like tasks below, so the captureless lambda can reach it.
    static std::vector<int> order;
    order.clear();
    struct Task {
        const char* name;
        std::uint8_t priority;
        int result;
        std::uint32_t run;
    };
    static const Task tasks[] = {
        {"Low", 3, 1, 1}, {"High", 5, 0, 1}, {"Off", 9, 1, 0}, {"Low2", 3, 1, 1}};
    std::vector<std::unique_ptr<IdleTask>> made;
    for (const Task& t : tasks) {
        made.push_back(std::make_unique<IdleTask>(
            t.name,
            [](int, IdleTask& task) {
                const Task& me = *static_cast<const Task*>(task.data);
                // Records priority times 10 plus the task's index: High gives 51, Low 30 and Low2
                // 33.
                order.push_back(me.priority * 10 + int(&me - tasks));
                return me.result;
            },
            t.priority, const_cast<Task*>(&t)));
        made.back()->run = t.run;
    }
    // IdleRun returns 1 once a task reports work; after Low returns 1, Low2 is not reached.
    EXPECT_EQ(IdleRun(), 1);
    // Priority 5 first; it did nothing, so priority 3 in list order until one works.
    EXPECT_EQ(order, (std::vector<int>{51, 30}));
    // With Low inactive, the next task of priority 3 in list order, Low2, does the work.
    made[0]->active = 0;
    order.clear();
    EXPECT_EQ(IdleRun(), 1);
    EXPECT_EQ(order, (std::vector<int>{51, 33}));
    // Destroying the tasks leaves IdleRun nothing to run, and it returns 0.
    made.clear();
    EXPECT_EQ(IdleRun(), 0);
}

TEST_F(EventsTest, MouseShapesFromResourcesAndTheirRequests) {
    EXPECT_EQ(MousePresent(), 1);
    Point centre;
    MousePos(centre);
    EXPECT_EQ(centre, (Point{320, 240}));
    // A state of its own asks for a shape at the next idle tick.
    CursorPush();
    Event e;
    std::uint16_t type = 0;
    // Up to 11 calls are allowed for the request to come from an idle tick.
    for (int i = 0; i < 11 && type != kEvMouseShape; ++i)
        type = EventGet(e);
    EXPECT_EQ(type, kEvMouseShape);
    // The request carries the mouse position, still the centre.
    EXPECT_EQ(e.x, 320);
    // Shape 1 is the second name in Cursors, the Hand: its hot spot comes from X and Y, and its
    // last form word is 16.
    MouseShapeFix(1);
    EXPECT_EQ(MouseSelectedShape(), 1);
    const pc::CursorOverlay shape = machine->mouse().overlay();
    EXPECT_EQ(shape.hot_x, 5);
    EXPECT_EQ(shape.hot_y, 7);
    EXPECT_EQ(shape.cursor_mask[15], 16);
    for (int i = 0; i < 22; ++i)
        EXPECT_NE(EventGet(e), kEvMouseShape) << "a fixed shape asks nothing";
    // Popping that state returns kEvStateBack.
    CursorPop();
    EXPECT_EQ(EventGet(e), kEvStateBack);
    // Nested hiding: showing more often than hiding leaves the cursor shown.
    MouseShow();
    EXPECT_TRUE(machine->mouse().overlay().visible);
    MouseShow();
    // A show beyond the hides leaves the count at 0, not below.
    EXPECT_EQ(MouseHideCount(), 0);
    MouseHide(nullptr);
    MouseHide(nullptr);
    MouseShow();
    // Two hides against one show leave one hide, so the cursor stays hidden; the next show makes
    // it visible.
    EXPECT_FALSE(machine->mouse().overlay().visible);
    MouseShow();
    EXPECT_TRUE(machine->mouse().overlay().visible);
}

TEST_F(EventsTest, ZeroDelaysMeanTheDefault) {
    // SetUp already started a run, so it is stopped before restarting with these resources.
    EventsDone(1);
    Start(R"(
Devices.Cursor   MsDelay  l   0
Devices.Mouse    MsDelay  l   -5
)");
    // Both a zero and a negative delay fall back to 250 ms.
    EXPECT_EQ(MouseDoubleClickDelay(), 250);
    EXPECT_EQ(CaretPeriod(), 250);
    EXPECT_EQ(InsertMode(), 1) << "no resource: insert";
    // No MaxQue gives 5 slots, the same as MaxQue 3, which is below the least.
    EXPECT_EQ(EventQueueSlots(), 5);
}

TEST_F(EventsTest, CaretBlinksInBothInsertModes) {
    const struct {
        int set; // InsertSet argument
        Rect glyph;
    } cases[] = {{0, {10, 20, 10, 33}}, {2, {10, 32, 17, 33}}};
    for (const auto& c : cases) {
        InsertSet(c.set);
        CaretShow({10, 20, 17, 33});
        EXPECT_EQ(CaretRect(), c.glyph);
        std::vector<std::uint64_t> toggles;
        bool drawn = CaretDrawn();
        const std::uint64_t start = Now();
        // 1100 ms of calls must see at least four toggles at a 250 ms period.
        while (Now() - start < 1100) {
            Event e;
            EventGet(e);
            if (CaretDrawn() != drawn) {
                drawn = CaretDrawn();
                toggles.push_back(Now() - start);
                // The current cursor state's kCursorCaretDrawn flag mirrors CaretDrawn at each
                // toggle.
                EXPECT_EQ(bool(CursorCurrent().flags & kCursorCaretDrawn), drawn);
                // The glyph's pixels are lit exactly while it is drawn, and only
                // those; the corners of its exclusive-or frame cancel out.
                for (int y = 19; y <= 34; ++y)
                    for (int x = 9; x <= 18; ++x) {
                        // The scan covers the box and one pixel around it, so a pixel drawn
                        // outside the glyph also fails.
                        const bool inside = x >= c.glyph.x1 && x <= c.glyph.x2 && y >= c.glyph.y1 &&
                                            y <= c.glyph.y2;
                        // For the bar, x1 equals x2, so (10,20) and (10,33) count as corners, and
                        // only rows 21 to 32 are lit.
                        const bool corner = (x == c.glyph.x1 || x == c.glyph.x2) &&
                                            (y == c.glyph.y1 || y == c.glyph.y2);
                        ASSERT_EQ(Pixel(x, y), inside && !corner && drawn ? 15 : 0)
                            << x << "," << y;
                    }
            }
        }
        ASSERT_GE(toggles.size(), 4u) << "every 250 ms";
        for (std::size_t i = 1; i < toggles.size(); ++i) {
            // Each gap between toggles must be between 250 and 262 ms.
            EXPECT_GE(toggles[i] - toggles[i - 1], 250u);
            EXPECT_LE(toggles[i] - toggles[i - 1], 262u);
        }
        CaretHide();
        EXPECT_FALSE(CaretDrawn());
        EXPECT_EQ(Pixel(10, 33), 0) << "hiding erases";
    }
}

// Starting from mode 1, InsertSet returns 0 for 2 and 0 again for a second 2, 1 for 1, 0 for 7 (a
// change from 1) and 1 for 0.
TEST_F(EventsTest, InsertSetSetsOrToggles) {
    EXPECT_EQ(InsertSet(2), 0);
    EXPECT_EQ(InsertSet(2), 0);
    EXPECT_EQ(InsertSet(1), 1);
    EXPECT_EQ(InsertSet(7), 0);
    EXPECT_EQ(InsertSet(0), 1);
    // The mode lives in the resource value, so the user configuration keeps it.
    InsertSet(2);
    // After InsertSet(2), the Insert resource of the events context holds 0.
    EXPECT_EQ(RsrChars(&EventsContext(), nullptr, "Insert").Get(0), 0);
}

// The millisecond clock never restarts: clicks far apart are never a double
// click, and spans are right across the 32-bit wrap.
TEST_F(EventsTest, ClockWrap) {
    const struct {
        std::uint64_t start_ms, gap_ms;
        bool double_click;
    } cases[] = {
        {30'000, 40'000, false},            // 0:30 and 1:10 of a minute-long clock
        {59'900, 100, true},                // across a minute boundary
        {0x1'0000'0000ull - 50, 100, true}, // across the 32-bit wrap
        {0x1'0000'0000ull - 50, 300, false},
    };
    for (const auto& c : cases) {
        // Moves the clock forward to the next moment whose low 32 bits equal start_ms. For
        // example, if the low bits stand at 100,000 and start_ms is 30,000, the unsigned
        // difference wraps, and % 2^32 turns it into 2^32 - 70,000, a forward step.
        display.virtual_clock().advance_to(
            display.clock().now_ms() +
            (c.start_ms - display.clock().now_ms() % 0x1'0000'0000ull) % 0x1'0000'0000ull);
        // Keys and device events are flushed, so earlier clicks cannot pair with this one.
        EventFlush(1, 1);
        display.click(300, 200);
        display.wait(std::uint32_t(c.gap_ms));
        display.click(300, 200);
        const auto seen = Trace(20);
        // Each pair of clicks gives four events: press, release, second press or double click,
        // release.
        ASSERT_EQ(seen.size(), 4u);
        EXPECT_EQ(seen[2].type, c.double_click ? kEvDoubleClick : kEvMouseDown) << c.start_ms;
    }
    // A press held across the wrap is reported as held.
    display.virtual_clock().advance_to(
        display.clock().now_ms() +
        (0x1'0000'0000ull - 100 - display.clock().now_ms() % 0x1'0000'0000ull));
    // The clock now stands 100 ms short of a multiple of 2^32, so the 400 ms hold below crosses
    // the wrap.
    EventFlush(1, 1);
    display.push({.type = host::EventType::MouseDown,
                  .x = 5,
                  .y = 5,
                  .button = host::kButtonLeft,
                  .buttons = host::kButtonLeft});
    display.wait(400);
    display.push({.type = host::EventType::MouseUp, .x = 5, .y = 5, .button = host::kButtonLeft});
    EXPECT_EQ(Trace(), (std::vector<Seen>{{kEvMouseDown, 1}, {kEvMouseHeld, 1}, {kEvMouseUp, 1}}));
    // The caret goes on blinking across the wrap.
    display.virtual_clock().advance_to(
        display.clock().now_ms() +
        (0x1'0000'0000ull - 300 - display.clock().now_ms() % 0x1'0000'0000ull));
    // 300 ms before the wrap, so the 1100 ms of blinking crosses it and the gaps must still
    // measure 250 to 262 ms.
    CaretShow({50, 50, 57, 63});
    std::vector<std::uint64_t> toggles;
    bool drawn = CaretDrawn();
    for (const std::uint64_t start = Now(); Now() - start < 1100;) {
        Event e;
        EventGet(e);
        if (CaretDrawn() != drawn)
            toggles.push_back(Now());
        drawn = CaretDrawn();
    }
    ASSERT_GE(toggles.size(), 4u);
    for (std::size_t i = 1; i < toggles.size(); ++i) {
        EXPECT_GE(toggles[i] - toggles[i - 1], 250u);
        EXPECT_LE(toggles[i] - toggles[i - 1], 262u);
    }
}

TEST_F(EventsTest, TheProgramsOwnSettings) {
    EventsDone(1);
    // MOSTREL_RSRC_SOURCE names the program's resource file; it is read whole and started like
    // kResources.
    std::ifstream in(MOSTREL_RSRC_SOURCE);
    std::stringstream source;
    source << in.rdbuf();
    Start(source.str());
    EXPECT_EQ(EventQueueSlots(), 16);
    EXPECT_EQ(MouseDoubleClickDelay(), 350);
    EXPECT_EQ(CaretPeriod(), 250);
    EXPECT_EQ(InsertMode(), 1);
    // The busy and click-wait shapes are the hourglass and the cross.
    EXPECT_EQ(MouseBusy(42, 1), 42);
    EXPECT_EQ(MouseSelectedShape(), 1);
    EXPECT_EQ(machine->mouse().overlay().hot_x, 7);
    // The busy shape is turned off first, then the click-wait shape, number 2, is fixed.
    MouseBusy(0, 0);
    MouseShapeFix(2);
    EXPECT_EQ(machine->mouse().overlay().cursor_mask[7], 0x7FFC);
}

// Steps of the event manager no test above reaches, one row each: what the
// row did, as text, against what it should give.
TEST_F(EventsTest, ManagerCases) {
    // Counts shape requests over `calls` EventGet calls and answers each with MouseShape(0), so no
    // request stays open; the count comes back as text.
    auto shape_events = [](int calls) {
        int n = 0;
        for (int i = 0; i < calls; ++i) {
            Event e;
            if (EventGet(e) == kEvMouseShape) {
                ++n;
                MouseShape(0); // the window under it chooses the arrow, as before
            }
        }
        return std::to_string(n);
    };
    const struct {
        const char* what;
        std::function<std::string()> run;
        std::string expected;
    } cases[] = {
        {"the start puts the mouse in the middle of the screen",
         [] {
             Point p;
             MousePos(p);
             return std::to_string(p.x) + "," + std::to_string(p.y);
         },
         "320,240"},
        {"a move answered with the shape in use asks once",
         [&] {
             // Requests left from the start are drained first, so only the move's request is
             // counted.
             shape_events(30);
             display.move(200, 100);
             return shape_events(300);
         },
         "1"},
        {"a call with the event consumed does no idle work",
         [&] {
             // MouseRecheck leads to a shape request. Calls with consumed set do no idle work and
             // never deliver it, while the next 11 plain calls deliver it once.
             MouseRecheck();
             int asked = 0;
             for (int i = 0; i < 30; ++i) {
                 Event e;
                 e.consumed = 1;
                 asked += EventGet(e) == kEvMouseShape;
             }
             return std::to_string(asked) + " then " + shape_events(11);
         },
         "0 then 1"},
        {"flushing the keys empties the pushed-back keys and the BIOS buffer",
         [&] {
             KeyPushBack(0x13B);
             KeyStuff('x');
             // EventFlush(1, 0) clears both the pushed-back key and the stuffed one.
             EventFlush(1, 0);
             return std::to_string(EventTakeKey());
         },
         "0"},
        {"draining takes every waiting event",
         [&] {
             display.key(scan::A);
             display.click(40, 40);
             Event command;
             command.type = kEvCommand;
             EventPut(command);
             // EventFlush(0, 1) drains the key, the click and the queued command alike.
             EventFlush(0, 1);
             Event e;
             return std::to_string(EventGet(e));
         },
         "0"},
        {"waiting for a click ends at a press, the click shape shown meanwhile",
         [&] {
             display.move(60, 60);
             // display.call runs its lambda when the script reaches it, which is while
             // EventWaitClick is waiting, so it sees the shape shown then: 1, the Click resource's
             // number.
             display.call([this] { shown_while_waiting = MouseSelectedShape(); });
             display.click(60, 60);
             EventWaitClick();
             Event e;
             const std::uint16_t after = EventGet(e);
             return std::to_string(shown_while_waiting) + " " + std::to_string(after);
         },
         "1 37"},
        {"a repeated key is read once with its count",
         [&] {
             for (int i = 0; i < 3; ++i)
                 display.key(scan::A);
             display.key(scan::B);
             display.wait(10);
             // KeyGet(1) does not remove the key, as the count of 3 below shows. Between polls,
             // interrupt 0x15 function 0x86 waits CX:DX, 1000 microseconds of machine time.
             while (KeyGet(1) == 0)
                 PcInt(0x15, pc::Registers{.ax = 0x8600, .cx = 0, .dx = 1000});
             int count = 0;
             // KeyGetRepeat takes the three 'a's as one key with a count of 3, and 'b' stays for
             // KeyGet(1).
             const std::uint16_t key = KeyGetRepeat(&count);
             return std::string(1, char(key)) + std::to_string(count) + char(KeyGet(1));
         },
         "a3b"},
        {"a key awaited calls the idle work again and again until it comes",
         [&] {
             // Static so the captureless lambda given to KeySetIdle can count; it hides the global
             // idle_calls of the same name.
             static int idle_calls = 0;
             idle_calls = 0;
             KeySetIdle([] { ++idle_calls; });
             display.wait(100);
             display.key(scan::A);
             // KeyGet(0) waits for the key, which is 100 ms off, and calls the idle function on
             // each round.
             const std::uint16_t key = KeyGet(0);
             KeySetIdle(nullptr);
             return std::string(1, char(key)) + (idle_calls > 1 ? " many" : " once");
         },
         "a many"},
        {"the caret comes back with its state",
         [&] {
             CaretShow({20, 20, 27, 33});
             CursorPush();
             // The pushed state starts with the caret neither on nor drawn; popping brings back
             // the flag and the rect.
             const bool off = !CaretDrawn() && !(CursorCurrent().flags & kCursorCaretOn);
             CursorPop();
             return std::string(off ? "off" : "on") + " then " +
                    ((CursorCurrent().flags & kCursorCaretOn) &&
                             CursorCurrent().caret == Rect{20, 20, 27, 33}
                         ? "back"
                         : "lost");
         },
         "off then back"},
    };
    for (const auto& c : cases) {
        // Keys are flushed before each row so that none is left from the one before; the caret is
        // hidden after it.
        EventFlush(1, 0);
        EXPECT_EQ(c.run(), c.expected) << c.what;
        CaretHide();
    }
}

// The mouse device and the caret through their own calls, on a clock the test
// moves: each row gives what the calls answered, as text.
TEST_F(EventsTest, MouseDeviceAndCaretCases) {
    // Builds a raw host mouse event: button is the one that changed, buttons the set held after
    // it.
    auto push = [&](host::EventType type, int x, int y, std::uint8_t button, std::uint8_t buttons) {
        display.push({.type = type,
                      .x = std::int16_t(x),
                      .y = std::int16_t(y),
                      .button = button,
                      .buttons = buttons});
    };
    auto down = [&](int x, int y, std::uint8_t button, std::uint8_t buttons) {
        push(host::EventType::MouseDown, x, y, button, buttons);
    };
    auto up = [&](int x, int y, std::uint8_t button, std::uint8_t buttons) {
        push(host::EventType::MouseUp, x, y, button, buttons);
    };
    auto later = [&](std::uint32_t ms) { display.virtual_clock().advance(ms); };
    // "result:button@x,y" of one detector.
    auto poll = [](int (*detector)(int*, int*, int*)) {
        // On a zero result only "0" is printed, whatever the pointers hold.
        int x = -1, y = -1, button = -1;
        const int r = detector(&x, &y, &button);
        if (r == 0)
            return std::string("0");
        return std::to_string(r) + ":" + std::to_string(button) + "@" + std::to_string(x) + "," +
               std::to_string(y);
    };
    auto press = [&] { return poll(MousePressPoll); };
    auto release = [&] { return poll(MouseReleasePoll); };
    auto moved = [&] { return poll(MouseMovePoll); };
    // The lit pixels of rows y1..y2 between x1 and x2, as "x,y" pairs.
    auto lit = [&](int x1, int y1, int x2, int y2) {
        std::string s;
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x)
                if (Pixel(x, y))
                    s += std::to_string(x) + "," + std::to_string(y) + " ";
        return s;
    };
    auto count_lit = [&](int x1, int y1, int x2, int y2) {
        int n = 0;
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x)
                n += Pixel(x, y) != 0;
        return std::to_string(n);
    };
    const struct {
        const char* what;
        std::string resources; // empty: the fixture's
        std::function<std::string()> run;
        std::string expected;
    } cases[] = {
        {"no settings: both delays 250, no shapes to select", "\n",
         [&] {
             // With no Cursors list there is nothing to select, so MouseSelectedShape stays -1.
             MouseDriverShape(0);
             return std::to_string(MouseDoubleClickDelay()) + " " + std::to_string(CaretPeriod()) +
                    " " + std::to_string(MouseSelectedShape());
         },
         "250 250 -1"},
        {"a mouse delay of 0 and a caret delay of -1 mean 250",
         "Devices.Mouse MsDelay l 0\nDevices.Cursor MsDelay l -1\n",
         [&] {
             return std::to_string(MouseDoubleClickDelay()) + " " + std::to_string(CaretPeriod());
         },
         "250 250"},
        {"the mouse reads its own context, the caret the Cursor one",
         "Devices.Cursor MsDelay l 500\n",
         [&] {
             return std::to_string(MouseDoubleClickDelay()) + " " + std::to_string(CaretPeriod());
         },
         "250 500"},
        {"shapes by name, the busy and click-wait numbers, the hide count after the start",
         "Devices.Mouse MsDelay l 400\n"
         "Devices.Mouse Cursors ms \"Arrow\" \"Busy\"\nDevices.Mouse Wait i 1\n"
         "Devices.Mouse Click i 0\n*.Busy Form mi 1 2 3 4 5 6 7 8 9 10\n"
         "*.Busy X i 7\n*.Busy Y i 8\n",
         [&] {
             int wait = -1, click = -1;
             // MouseInit writes the Wait and Click numbers through its pointers; right after the
             // start the hide count is 1.
             MouseInit(1, &EventsContext(), &wait, &click);
             const int hidden = MouseHideCount();
             // The Busy form has 10 words: screen_mask[9] is the tenth, 10, and the rest are zero.
             MouseDriverShape(1);
             const pc::CursorOverlay o = machine->mouse().overlay();
             // A form shorter than 32 words ends in zeros.
             return std::to_string(MouseDoubleClickDelay()) + " " + std::to_string(wait) + " " +
                    std::to_string(click) + " " + std::to_string(hidden) + " " +
                    std::to_string(o.hot_x) + "," + std::to_string(o.hot_y) + " " +
                    std::to_string(o.screen_mask[9]) + " " + std::to_string(o.screen_mask[10]) +
                    " " + std::to_string(o.cursor_mask[0]);
         },
         "400 1 0 1 7,8 10 0 0"},
        {"the stop hides the cursor", "",
         [&] {
             MouseDriverShow();
             const bool shown = machine->mouse().overlay().visible;
             // EventsDone(0) hides the cursor; EventsInit then restarts, so the loop's
             // EventsDone(1) has a run to stop.
             EventsDone(0);
             const bool after = machine->mouse().overlay().visible;
             EventsInit(1, 1);
             return std::string(shown ? "shown" : "hidden") + " " + (after ? "shown" : "hidden");
         },
         "shown hidden"},
        {"without a mouse nothing is asked and nothing reported", "",
         [&] {
             // With MouseInit(0) nothing moves the device's cursor. MouseRead leaves x at -7, a
             // hide does not change the count, and all three detectors return 0.
             MouseInit(0, &EventsContext(), nullptr, nullptr);
             const int x0 = machine->mouse().x();
             MouseDriverSetPos(10, 10);
             down(50, 50, host::kButtonLeft, host::kButtonLeft);
             int x = -7, y = -7, b = -7;
             MouseRead(&x, &y, &b);
             const int hides = MouseHideCount();
             MouseDriverHide();
             std::string s = std::to_string(machine->mouse().x() == x0) + " " + std::to_string(x) +
                             " " + std::to_string(MouseHideCount() - hides);
             s += " " + press();
             s += " " + release();
             return s + " " + moved();
         },
         "1 -7 0 0 0 0"},
        {"the position set is read back with the buttons as bits", "",
         [&] {
             MouseDriverSetPos(200, 100);
             int x = 0, y = 0, b = 0;
             MouseRead(&x, &y, &b);
             down(5, 6, host::kButtonLeft, host::kButtonLeft);
             down(5, 6, host::kButtonMiddle, host::kButtonLeft | host::kButtonMiddle);
             int x2 = 0, y2 = 0, b2 = 0;
             // b2 is left 1 plus middle 4, 5, and the position follows the press events to 5,6.
             MouseRead(&x2, &y2, &b2);
             return std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(x2) + "," +
                    std::to_string(y2) + ":" + std::to_string(b2);
         },
         "200,100 5,6:5"},
        {"a second press at the interval's end is a double click, one later a press", "",
         [&] {
             down(30, 40, host::kButtonLeft, host::kButtonLeft);
             const std::string a = press();
             up(30, 40, host::kButtonLeft, 0);
             // A second press exactly 250 ms after the first is still a double click (2); 251 ms
             // gives a plain press.
             later(250);
             down(31, 41, host::kButtonLeft, host::kButtonLeft);
             const std::string b = press();
             up(31, 41, host::kButtonLeft, 0);
             // After the 1000 ms gap this press starts a new pair, so the press 251 ms later is
             // compared with it.
             later(1000);
             down(30, 40, host::kButtonLeft, host::kButtonLeft);
             press();
             up(30, 40, host::kButtonLeft, 0);
             later(251);
             down(30, 40, host::kButtonLeft, host::kButtonLeft);
             return a + " " + b + " " + press();
         },
         "1:1@30,40 2:1@31,41 1:1@30,40"},
        {"after a double click the third press is a plain press", "",
         [&] {
             std::string s;
             for (int i = 0; i < 3; ++i) {
                 down(30, 40, host::kButtonLeft, host::kButtonLeft);
                 // The first character of each result: press 1, release 1, press 2, release 1,
                 // press 1, release 1. The third press starts a new pair.
                 s += press().substr(0, 1);
                 up(30, 40, host::kButtonLeft, 0);
                 s += release().substr(0, 1);
                 later(100);
             }
             return s;
         },
         "112111"},
        {"right and middle presses give their bits", "",
         [&] {
             down(8, 9, host::kButtonRight, host::kButtonRight);
             const std::string r = press();
             up(8, 9, host::kButtonRight, 0);
             release();
             // The 1000 ms pause keeps the middle press clear of the right press's interval; the
             // bits are right 2 and middle 4.
             later(1000);
             down(8, 9, host::kButtonMiddle, host::kButtonMiddle);
             return r + " " + press();
         },
         "1:2@8,9 1:4@8,9"},
        {"a press held past the interval is reported once, after it and not at it", "",
         [&] {
             down(30, 40, host::kButtonLeft, host::kButtonLeft);
             press();
             later(250);
             // At exactly 250 ms nothing is reported. After a move and 1 ms more, the held report
             // (3) comes at the moved position, once; 5000 ms later nothing follows.
             const std::string at = press();
             push(host::EventType::MouseMove, 60, 70, 0, host::kButtonLeft);
             later(1);
             const std::string after = press();
             later(5000);
             return at + " " + after + " " + press();
         },
         "0 3:1@60,70 0"},
        {"the held report carries every button down", "",
         [&] {
             down(30, 40, host::kButtonRight, host::kButtonRight);
             press();
             later(300);
             down(30, 40, host::kButtonLeft, host::kButtonLeft | host::kButtonRight);
             press();
             later(251);
             // The held report's button field holds right 2 plus left 1, 3.
             return press();
         },
         "3:3@30,40"},
        {"a release before the interval's end: no held report", "",
         [&] {
             down(30, 40, host::kButtonLeft, host::kButtonLeft);
             const std::string a = press();
             later(100);
             // The release at a new position ends the press: press() gives 0 and release() gives
             // the release's position, with no held report later.
             up(33, 44, host::kButtonLeft, 0);
             std::string b = press();
             b += " " + release();
             later(2000);
             return a + " " + b + " " + press();
         },
         "1:1@30,40 0 1:1@33,44 0"},
        {"a release not yet asked for when the interval ends: the release, no held report", "",
         [&] {
             down(30, 40, host::kButtonLeft, host::kButtonLeft);
             press();
             later(100);
             up(33, 44, host::kButtonLeft, 0);
             later(200);
             // The release at 100 ms is not polled; at 300 ms press() still gives 0, and the
             // release is reported.
             const std::string held = press();
             return held + " " + release();
         },
         "0 1:1@33,44"},
        {"a double click leaves no held report", "",
         [&] {
             down(30, 40, host::kButtonLeft, host::kButtonLeft);
             press();
             later(200);
             down(30, 40, host::kButtonLeft, host::kButtonLeft);
             // The second press is a double click (2), and no held report follows it.
             const std::string d = press();
             later(2000);
             return d.substr(0, 1) + " " + press();
         },
         "2 0"},
        {"a press of another button within the interval is a press of its own, taken next", "",
         [&] {
             down(30, 40, host::kButtonLeft, host::kButtonLeft);
             down(30, 40, host::kButtonRight, host::kButtonLeft | host::kButtonRight);
             // Presses of two buttons between polls come out in order, left then right. The left
             // press 100 ms later is a first press, because the press before it was the right one.
             const std::string a = press();
             const std::string b = press();
             up(30, 40, host::kButtonRight, host::kButtonLeft);
             up(30, 40, host::kButtonLeft, 0);
             later(100);
             down(30, 40, host::kButtonLeft, host::kButtonLeft);
             return a + " " + b + " " + press();
         },
         "1:1@30,40 1:2@30,40 1:1@30,40"},
        {"a second press of the same button after another button's is a double click", "",
         [&] {
             down(30, 40, host::kButtonRight, host::kButtonRight);
             const std::string a = press();
             up(30, 40, host::kButtonRight, 0);
             later(100);
             down(31, 41, host::kButtonLeft, host::kButtonLeft);
             const std::string b = press();
             up(31, 41, host::kButtonLeft, 0);
             later(100);
             // Left after right is a plain press, and the next left 100 ms later is a double
             // click: only consecutive presses of one button pair.
             down(32, 42, host::kButtonLeft, host::kButtonLeft);
             return a + " " + b + " " + press();
         },
         "1:2@30,40 1:1@31,41 2:1@32,42"},
        {"presses counted together between two polls are one press", "",
         [&] {
             for (int i = 0; i < 3; ++i) {
                 down(30, 40, host::kButtonLeft, host::kButtonLeft);
                 up(30, 40, host::kButtonLeft, 0);
             }
             // Three press-release pairs before a poll give one press; the second poll gives 0.
             const std::string a = press();
             return a + " " + press();
         },
         "1:1@30,40 0"},
        {"a reset of the clicks: the next press is a first one, the shape is sent again", "",
         [&] {
             down(30, 40, host::kButtonLeft, host::kButtonLeft);
             press();
             up(30, 40, host::kButtonLeft, 0);
             later(100);
             MouseDriverShape(1);
             // Another hot spot behind the toolkit's back, to see whether it is sent again.
             std::uint16_t bx = 0, cx = 0, dx = 0;
             // Driver function 9 with zeroed registers sets a hot spot without the toolkit's
             // knowledge.
             MouseDriverCall(9, &bx, &cx, &dx);
             // The reset forgets the last press and the selected shape (-1), so the next press is
             // 1, and MouseDriverShape(1) sends the Hand's 5,7 again.
             MouseClicksReset();
             const int selected = MouseSelectedShape();
             down(30, 40, host::kButtonLeft, host::kButtonLeft);
             const std::string again = press();
             MouseDriverShape(1);
             const pc::CursorOverlay o = machine->mouse().overlay();
             return again + " " + std::to_string(selected) + " " + std::to_string(o.hot_x) + "," +
                    std::to_string(o.hot_y);
         },
         "1:1@30,40 -1 5,7"},
        {"shape numbers with bit 7 set or past the last are refused, the request kept", "",
         [&] {
             MouseDriverShape(0);
             MouseShapeRequest(true);
             std::string s;
             // 0x81 and 0x80 have bit 7 set, and 2 and 255 lie past the last shape, 1; each leaves
             // shape 0 selected and the request open until shape 1 answers it.
             for (int n : {0x81, 0x80, 2, 255}) {
                 MouseDriverShape(n);
                 s += std::to_string(MouseSelectedShape()) + " ";
             }
             s += MouseShapeRequested() ? "asked " : "answered ";
             MouseDriverShape(1);
             return s + std::to_string(MouseSelectedShape()) +
                    (MouseShapeRequested() ? " asked" : " answered");
         },
         "0 0 0 0 asked 1 answered"},
        {"the driver's own call gives back its registers", "",
         [&] {
             down(70, 80, host::kButtonRight, host::kButtonRight);
             std::uint16_t bx = 0, cx = 0, dx = 0;
             // Driver function 3 returns the buttons in BX (right is 2) and the position in CX and
             // DX.
             MouseDriverCall(3, &bx, &cx, &dx);
             return std::to_string(bx) + " " + std::to_string(cx) + "," + std::to_string(dx);
         },
         "2 70,80"},
        {"a page change shows the cursor only when it was shown", "",
         [&] {
             MouseDriverShow();
             // While shown, a page change leaves the cursor visible with count 0; after two hides
             // it stays hidden with count 2.
             MouseSetPage(0);
             const std::string shown = std::to_string(machine->mouse().overlay().visible) + " " +
                                       std::to_string(MouseHideCount());
             MouseDriverHide();
             MouseDriverHide();
             MouseSetPage(0);
             return shown + " " + std::to_string(machine->mouse().overlay().visible) + " " +
                    std::to_string(MouseHideCount());
         },
         "1 0 0 2"},
        {"releases left first, then middle", "",
         [&] {
             down(30, 40, host::kButtonLeft, host::kButtonLeft);
             down(30, 40, host::kButtonMiddle, host::kButtonLeft | host::kButtonMiddle);
             // The middle button is released first, at 31,41, and the left at 32,42, yet the left
             // release is reported first; each keeps its own position, and a third poll gives 0.
             up(31, 41, host::kButtonMiddle, host::kButtonLeft);
             up(32, 42, host::kButtonLeft, 0);
             press();
             press();
             std::string s = release();
             s += " " + release();
             return s + " " + release();
         },
         "1:1@32,42 1:4@31,41 0"},
        {"a move is reported while tracking, and always asks for a shape", "",
         [&] {
             MouseTracking(false);
             push(host::EventType::MouseMove, 100, 50, 0, 0);
             MouseShapeRequest(false);
             // Without tracking, moved() gives 0, but the move still raises a shape request.
             const std::string quiet = moved();
             const bool asked = MouseShapeRequested();
             MouseTracking(true);
             push(host::EventType::MouseMove, 101, 50, 0, 0);
             const std::string tracked = moved();
             const std::string still = moved();
             push(host::EventType::MouseMove, 120, 60, 0, 0);
             push(host::EventType::MouseMove, 101, 50, 0, 0);
             // Moving away and back to 101,50 before a poll reports nothing, since the position
             // equals the last one reported.
             const std::string back = moved();
             MouseTracking(false);
             return quiet + (asked ? " asked " : " not asked ") + tracked + " " + still + " " +
                    back;
         },
         "0 asked 1:0@101,50 0 0"},
        {"the caret's bar and bottom rows, drawn without the frame's corners", "",
         [&] {
             InsertSet(0);
             // The bar at x 10 spans rows 20 to 33, less the two corners, so 12 pixels are lit:
             // (10,20) and (10,33) stay dark, (10,21) and (10,32) are lit at 15.
             CaretPlace({10, 20}, 8, 14);
             CaretToggle();
             const std::string bar = count_lit(8, 18, 19, 35) + " " +
                                     std::to_string(Pixel(10, 20)) + std::to_string(Pixel(10, 21)) +
                                     std::to_string(Pixel(10, 32)) + std::to_string(Pixel(10, 33));
             CaretErase();
             CaretRemove();
             CaretToggle(); // drawn twice: nothing left
             const std::string gone = count_lit(8, 18, 19, 35);
             InsertSet(2);
             CaretPlace({10, 20}, 8, 14);
             CaretToggle();
             // The bottom rows 32 and 33, less the corners at x 10 and 17, leave x 11 to 16 lit: 6
             // per row.
             const std::string rows = lit(8, 30, 19, 35);
             CaretToggle();
             return bar + " " + gone + " | " + rows + "| " + count_lit(8, 18, 19, 35);
         },
         "12 015150 0 | 11,32 12,32 13,32 14,32 15,32 16,32 11,33 12,33 13,33 14,33 15,33 16,33 | "
         "0"},
        {"on white the caret clears its pixels; the mouse is hidden around it and shown again", "",
         [&] {
             InsertSet(0);
             MouseDriverShow();
             // Interrupt 0x10 function 0x0C writes colour 15 (AL) at column 50 (CX), row 60 (DX).
             // The bar at x 50 spans rows 55 to 68 and covers it, so the exclusive-or turns it to
             // 0.
             PcInt(0x10, pc::Registers{.ax = 0x0C0F, .cx = 50, .dx = 60});
             CaretPlace({50, 55}, 8, 14);
             CaretToggle();
             // The mouse was hidden for the drawing and shown again: count 0, visible.
             return std::to_string(Pixel(50, 60)) + " " + std::to_string(MouseHideCount()) + " " +
                    std::to_string(machine->mouse().overlay().visible);
         },
         "0 0 1"},
        {"a caret at the screen's edge draws only what is on the screen", "",
         [&] {
             InsertSet(2);
             CaretPlace({636, 464}, 8, 14); // (636, 476, 643, 477)
             CaretToggle();
             // Of columns 637 to 642, only 637 to 639 are on the screen, so 3 per row in two rows
             // gives 6; nothing appears at the left edge.
             return count_lit(630, 474, 639, 479) + " " + count_lit(0, 476, 8, 479);
         },
         "6 0"},
        {"erasing a caret not drawn draws nothing; erasing restarts the blink", "",
         [&] {
             InsertSet(0);
             CaretPlace({10, 20}, 8, 14);
             // Erasing a caret that was never drawn lights nothing; the blink due at 250 ms draws
             // it.
             CaretErase();
             std::string s = count_lit(8, 18, 19, 35);
             later(250);
             s += std::string(" ") + (CaretBlink() ? "on" : "off");
             later(100);
             // The erase at 350 ms restarts the period: 200 ms later no blink is due, and at 250
             // ms it draws.
             CaretErase();
             s += std::string(" ") + count_lit(8, 18, 19, 35) + (CaretActive() ? " active" : "");
             later(200);
             s += std::string(" ") + (CaretBlink() ? "on" : "off");
             later(50);
             s += std::string(" ") + (CaretBlink() ? "on" : "off");
             CaretRemove();
             return s + " " + count_lit(8, 18, 19, 35) + (CaretActive() ? " active" : " inactive");
         },
         "0 on 0 active off on 0 inactive"},
        {"a caret placed again erases its glyph where it was", "",
         [&] {
             InsertSet(2);
             CaretPlace({10, 20}, 8, 14);
             CaretBlink(); // due at once: drawn
             const std::string before = count_lit(8, 18, 19, 35);
             const bool drawn = CaretDrawn();
             // Placing the caret elsewhere erases the glyph drawn at the old place and leaves the
             // caret not drawn.
             CaretPlace({100, 20}, 8, 14);
             return before + " " + std::to_string(drawn) + " " + count_lit(8, 18, 19, 35) + " " +
                    std::to_string(CaretDrawn());
         },
         "12 1 0 0"},
        {"a box one row high: the caret is that row; no width: nothing drawn", "",
         [&] {
             InsertSet(2);
             CaretPlace({10, 20}, 8, 1);
             // With a height of 1, y1 and y2 are both 20; the corners at x 10 and 17 cancel,
             // leaving 11 to 16.
             const Rect one = CaretRect();
             CaretToggle();
             const std::string row = lit(8, 18, 19, 22);
             CaretToggle();
             // With a width of 0 nothing is drawn.
             CaretPlace({10, 20}, 0, 14);
             CaretToggle();
             const std::string none = count_lit(6, 16, 19, 36);
             CaretToggle();
             return std::to_string(one.y1) + "," + std::to_string(one.y2) + " " + row + "| " + none;
         },
         "20,20 11,20 12,20 13,20 14,20 15,20 16,20 | 0"},
        {"placing does not restart the blink: the first one is due at once, the next a "
         "period later",
         "",
         [&] {
             InsertSet(2);
             CaretPlace({10, 20}, 8, 14);
             // CaretBlink returns whether the caret is drawn afterwards: on at once, still on at
             // 249 ms, off at 250 ms.
             std::string s = CaretBlink() ? "on" : "off";
             later(249);
             s += std::string(" ") + (CaretBlink() ? "on" : "off");
             later(1);
             return s + " " + (CaretBlink() ? "on" : "off");
         },
         "on on off"},
        {"a change of the insert mode redraws a shown caret in its new form", "",
         [&] {
             InsertSet(0);
             CaretShow({10, 20, 17, 33});
             const Rect bar = CaretRect();
             // The shown caret is redrawn in the new form: the bar's x2 is 10 and its y1 20, the
             // rows' x2 is 17 and their y1 32.
             InsertSet(2);
             const Rect rows = CaretRect();
             CaretHide();
             return std::to_string(bar.x2) + "," + std::to_string(bar.y1) + " " +
                    std::to_string(rows.x2) + "," + std::to_string(rows.y1);
         },
         "10,20 17,32"},
    };
    for (const auto& c : cases) {
        EventsDone(1);
        // Each row restarts with its own resources: an empty string means kResources, and "\n"
        // means no settings at all.
        Start(c.resources.empty() ? kResources : c.resources);
        // The clock moves 1000 ms on before each row runs.
        later(1000);
        EXPECT_EQ(c.run(), c.expected) << c.what;
        // The caret is removed so that the next row starts without one.
        CaretRemove();
    }
}

} // namespace
} // namespace mostrel
