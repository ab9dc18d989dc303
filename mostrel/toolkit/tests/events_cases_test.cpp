// Key translation and the event manager, case by case: each row gives what
// the calls answered, so a departure shows the whole row.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "device_fixture.h"
#include "mostrel/events.h"
#include "mostrel/keyboard.h"
#include "mostrel/mouse.h"

namespace mostrel {
namespace {

namespace scan = host::scan;

TEST(KeyFromBiosCases, EveryClassOfKey) {
    const struct {
        std::uint16_t word;
        std::uint8_t shift;
        std::uint16_t key;
        const char* what;
    } cases[] = {
        {0x3920, 1, 0x20, "space with Shift: a character without shift bits"},
        {0x011B, 2, 0x21B, "Shift-Escape"},
        {0x0E08, 1, 0x208, "Shift-Backspace"},
        {0x2E03, 6, 1027, "Ctrl-Shift-C: the Ctrl form adds no Shift bit"},
        {0x1E01, 4, 0x401, "Ctrl-A"},
        {0x1A1B, 4, 0x41B, "Ctrl-[ is not the Escape key"},
        {0x372A, 1, 0xA2A, "Shift with the grey *"},
        {0x4E2B, 0, 0x82B, "grey +"},
        {0x0C2D, 2, '-', "main-row -"},
        {0x0D2B, 2, '+', "main-row + with Shift"},
        {0x5400, 2, 0x354, "Shift-F1"},
        {0x4838, 2, 0x348, "keypad 8 with Shift"},
        {0x4C35, 0x20, 0x14C, "keypad 5 whatever NumLock"},
        {0x5230, 0x20, 0x152, "keypad 0"},
        {0x342E, 0, '.', "main-row point"},
        {0x4730, 0, 0x147, "keypad bound is inclusive"},
        {0x4630, 0, '0', "below the keypad bound"},
        {0x21A0, 2, 0xA0, "Cyrillic а with Shift: no shift bits"},
        {0x22E0, 0, 0x122, "E0h off the key of р reads as an extended key"},
        {0x29F0, 0, 0x129, "F0h with a key position reads as an extended key"},
        {0x00E0, 0, 0xE0, "E0h without a key position is a letter"},
        {0x00F0, 0, 0xF0, "Ё (F0h) without a key position is a letter"},
        {0x2D00, 8, 0x12D, "Alt-X"},
        {0xFF00, 2, 256, "Ctrl-Break with Shift"},
        {0xFFFF, 0, 0xFF, "a character before the Break rule"},
        {0x7F10, 1, 0x210, "a control character of the 7Fxx range"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KeyFromBios(c.word, c.shift), c.key) << c.what;
}

std::vector<std::string> calls;

void Record(Event& e, EventHook& hook) {
    calls.push_back(std::string(hook.name) + ":" + std::to_string(e.type));
}

void ConsumeKeys(Event& e, EventHook& hook) {
    Record(e, hook);
    if (e.type == kEvKey)
        e.consumed = 1;
}

int RecordTask(int unused, IdleTask& task) {
    calls.push_back(std::string(task.name) + (unused == 0 ? "" : "?"));
    return task.data ? *static_cast<int*>(task.data) : 0;
}

std::string Joined() {
    std::string out;
    for (const std::string& s : calls)
        out += (out.empty() ? "" : " ") + s;
    calls.clear();
    return out;
}

Event Command(std::uint16_t code) {
    Event e;
    e.type = kEvCommand;
    e.code = code;
    return e;
}

class EventsCasesTest : public testing::DeviceTest {
protected:
    void SetUp() override {
        StartMachine(R"(
Devices.Events   MaxQue   i   10
Devices.Mouse    MsDelay  l   250
Devices.Mouse    Cursors  ms  "Arrow" "Hand"
Devices.Mouse    Wait     i   1
Devices.Mouse    Click    i   1
*.Arrow          Form     mi  0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0
*.Hand           Form     mi  0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16
)");
        SetMode(0x12);
        EventsInit(1, 1);
        calls.clear();
    }
    void TearDown() override {
        EventsDone(1);
        DeviceTest::TearDown();
    }
    // The types of `n` calls, leaving out "nothing".
    std::string Types(int n) {
        std::string out;
        for (int i = 0; i < n; ++i) {
            Event e;
            const std::uint16_t type = EventGet(e);
            if (type != kEvNone)
                out += (out.empty() ? "" : " ") + std::to_string(type);
        }
        return out;
    }
    // Queues a command and takes it: the hooks that saw it, in call order.
    std::string CommandSeenBy() {
        EventPut(Command(1));
        Types(1);
        return Joined();
    }
};

TEST_F(EventsCasesTest, ManagerCases) {
    const struct {
        const char* what;
        std::function<std::string()> run;
        std::string expected;
    } cases[] = {
        {"MaxQue 10 holds nine events",
         [] {
             std::string out;
             for (int i = 0; i < 10; ++i)
                 out += std::to_string(EventPut(Command(std::uint16_t(i))));
             return out;
         },
         "1111111110"},
        {"a queued event comes before a waiting key; the key keeps its fields",
         [this] {
             display.key(scan::A);
             display.wait(5);
             EventPut(Command(9));
             std::string out;
             for (int i = 0; i < 2; ++i) {
                 Event e;
                 e.spare = 7;
                 const std::uint16_t type = EventGet(e);
                 out += std::to_string(type) + "/" +
                        std::to_string(type == kEvKey ? e.key : e.code) + "/" +
                        std::to_string(e.spare) + " ";
             }
             return out;
         },
         "32/9/0 1/97/0 "},
        {"a waiting key comes before a press",
         [this] {
             display.click(30, 30);
             display.key(scan::B);
             display.wait(5);
             Event e;
             EventGet(e);
             return std::to_string(e.type) + "/" + std::to_string(e.key);
         },
         "1/98"},
        {"taking a key drops commands and keys of code 0",
         [] {
             EventPut(Command(5));
             Event zero;
             zero.type = kEvKey;
             EventPut(zero);
             Event z;
             z.type = kEvKey;
             z.key = 'z';
             EventPut(z);
             EventPut(Command(6));
             const std::uint16_t first = EventTakeKey();
             return std::to_string(first) + " then " + std::to_string(EventTakeKey());
         },
         "122 then 0"},
        {"an idle task has its turn once in every eleven empty calls",
         [this] {
             IdleTask task("Tick", RecordTask, 1);
             Types(22);
             return std::to_string(calls.size());
         },
         "2"},
        {"a task that did work ends the idle round; the next empty call says nothing",
         [] {
             static int worked = 1;
             IdleTask task("Busy", RecordTask, 1, &worked);
             std::string out;
             for (int i = 0; i < 11; ++i) {
                 Event e;
                 out += std::to_string(EventGet(e));
             }
             return out + " " + Joined();
         },
         "00000000000 Busy"},
        {"the return of a state passes the hooks; a shape request does not",
         [this] {
             EventHook hook("H", Record);
             CursorPush();
             CursorPop();
             MouseRecheck();
             const std::string seen = Types(11);
             return seen + " " + Joined();
         },
         "37 21 H:37"},
        {"hooks are called in creation order with their own link",
         [this] {
             EventHook a("A", Record), b("B", Record), c("C", Record);
             return CommandSeenBy();
         },
         "A:32 B:32 C:32"},
        {"an inactive hook and one without a handler are passed over",
         [this] {
             EventHook a("A", Record), b("B", Record), c("C", nullptr);
             a.active = 0;
             return CommandSeenBy();
         },
         "B:32"},
        {"a consumed key goes on to the queued event in the same call",
         [this] {
             EventHook eat("Eat", ConsumeKeys), later("Later", Record);
             display.key(scan::A);
             display.wait(5);
             EventPut(Command(3));
             const std::string first = Types(1);
             return first + " " + Joined();
         },
         "32 Eat:32 Later:32"},
        {"a removed middle hook leaves the others linked in order",
         [this] {
             EventHook a("A", Record), c("C", Record);
             auto* b = new EventHook("B", Record);
             EventHook d("D", Record);
             HookRemove(b, 1);
             return CommandSeenBy();
         },
         "A:32 C:32 D:32"},
        {"a hook removed without freeing can be put back",
         [this] {
             EventHook a("A", Record);
             HookRemove(&a, 0);
             const std::string removed = CommandSeenBy();
             EventHook b("B", Record);
             return "[" + removed + "] " + CommandSeenBy();
         },
         "[] B:32"},
        {"idle tasks of one priority in list order from the first; the handler gets 0",
         [] {
             static int work = 1;
             IdleTask a("A", RecordTask, 4), b("B", RecordTask, 4), low("Low", RecordTask, 0);
             IdleTask top("Top", RecordTask, 255);
             const int none = IdleRun();
             const std::string all = Joined();
             a.data = &work;
             const int some = IdleRun();
             return std::to_string(none) + " " + all + " / " + std::to_string(some) + " " +
                    Joined();
         },
         "0 Top A B Low / 1 Top A"},
        {"a task removed with freeing never runs again",
         [] {
             auto* gone = new IdleTask("Gone", RecordTask, 3);
             IdleTask kept("Kept", RecordTask, 3);
             IdleRemove(gone, 1);
             IdleRun();
             return Joined();
         },
         "Kept"},
        {"the bottom state cannot be popped and gives no return",
         [this] {
             const int popped = CursorPop();
             return std::to_string(popped) + " [" + Types(11) + "]";
         },
         "0 []"},
        {"two pushes and one pop: one return",
         [this] {
             CursorPush();
             CursorPush();
             CursorPop();
             std::string out = Types(3);
             CursorPop();
             return out;
         },
         "37"},
        {"waiting for a click passes over releases and moves",
         [this] {
             MouseTrack(1);
             Event up;
             up.type = kEvMouseUp;
             EventPut(up);
             Event move;
             move.type = kEvMouseMove;
             EventPut(move);
             Event down;
             down.type = kEvMouseDown;
             EventPut(down);
             Event after;
             after.type = kEvCommand;
             EventPut(after);
             EventWaitClick();
             MouseTrack(0);
             return Types(2);
         },
         "37 32"},
        {"busy fixes the wait shape; free again gives the value back and asks for a shape",
         [this] {
             const int on = MouseBusy(7, 1);
             const int fixed =
                 (CursorCurrent().flags & kCursorShapeFixed) ? MouseSelectedShape() : -1;
             const std::string quiet = Types(11);
             const int off = MouseBusy(7, 0);
             return std::to_string(on) + " " + std::to_string(fixed) + " [" + quiet + "] " +
                    std::to_string(off) + " " + Types(11);
         },
         "7 1 [] 7 21"},
        {"a pop back to a fixed shape selects it without a request",
         [this] {
             MouseShapeFix(1);
             CursorPush();
             MouseShape(0);
             CursorPop();
             // The hand's form ends in 16, the arrow's in 0.
             const int shape = machine->mouse().overlay().cursor_mask[15] == 16 ? 1 : 0;
             MouseShapeFree();
             MouseShape(0);
             return std::to_string(shape) + " " + Types(11);
         },
         "1 37"},
        {"the position set is the position read",
         [] {
             MouseSetPos({10, 20});
             Point p;
             const int buttons = MousePos(p);
             return std::to_string(p.x) + "," + std::to_string(p.y) + " " + std::to_string(buttons);
         },
         "10,20 0"},
        {"a mode other than 0 and 2 toggles, 1 included",
         [] {
             std::string out;
             for (int mode : {0, 1, 1, 5, -1, 2, 2})
                 out += std::to_string(InsertSet(mode));
             InsertSet(0);
             return out;
         },
         "1010100"},
        {"the keyboard is always there", [] { return std::to_string(KeyboardPresent()); }, "1"},
    };
    for (const auto& c : cases) {
        EventFlush(1, 0);
        MouseShape(0);
        Types(11); // the tick and any pending request start from rest
        calls.clear();
        EXPECT_EQ(c.run(), c.expected) << c.what;
    }
}

// Stopped without freeing, the hooks and tasks stay the caller's.
TEST_F(EventsCasesTest, StoppingWithoutTheFlagLeavesHooksAndTasks) {
    auto hook = std::make_unique<EventHook>("Kept", Record);
    auto task = std::make_unique<IdleTask>("Kept", RecordTask, 1);
    EventsDone(0);
    EventsInit(1, 1);
    EventPut(Command(1));
    Event e;
    EventGet(e);
    IdleRun();
    EXPECT_EQ(Joined(), "Kept:32 Kept");
}

} // namespace
} // namespace mostrel
