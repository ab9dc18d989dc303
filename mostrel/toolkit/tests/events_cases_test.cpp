// Key translation and the event manager, case by case: each row gives what
// the calls answered, so a departure shows the whole row.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "device_fixture.h"
#include "mostrel/caret.h"
#include "mostrel/events.h"
#include "mostrel/keyboard.h"
#include "mostrel/mouse.h"
#include "mostrel/pc_machine.h"
#include "pc/bios_data_area.h"

namespace mostrel {
namespace {

namespace scan = host::scan;

// Each row gives a BIOS key word (scan code in the high byte, character in the low byte) and a
// BIOS shift-flags byte. Going by the rows, 0x100 marks a key without a character, 0x200 a Shift
// key held, 0x400 a Ctrl character and 0x800 a grey key. For example, Shift-F1 {0x5400, 2} has
// character 0 and scan code 0x54, giving 0x154; the Shift bit 2 adds 0x200, giving 0x354.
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
        {0x0000, 2, 0x300, "an empty word as such is a key without a character"},
        {0x3B00, 3, 0x33B, "both Shift keys add the Shift bit once"},
        {0x3B00, 0x6C, 0x13B, "Ctrl, Alt, NumLock and CapsLock add nothing"},
        {0x48E0, 1, 0x348, "grey Up with Shift"},
        {0x23E0, 1, 0xE0, "р with Shift: no shift bits"},
        {0xFFE0, 0, 256, "E0h at the top of the words is Ctrl-Break"},
        {0x4639, 0, '9', "a digit just below the keypad bound"},
        {0x5041, 0, 'A', "the keypad bound is for digits and the point only"},
        {0x3710, 0, 0x810, "the grey rule comes before the others"},
        {0x4A2D, 3, 0xA2D, "grey - with both Shift keys"},
        {0x092A, 2, '*', "main-row *"},
        {0x0C1F, 0, 0x41F, "below the printable characters"},
        {0x007F, 0, 0x47F, "DEL outside the listed ranges"},
        {0x2180, 1, 0x80, "the first code-page letter"},
        {0x0FFF, 1, 0xFF, "a code-page letter inside the Tab range"},
        {0x1C0A, 2, 0x20A, "Shift with Ctrl-Enter"},
        {0x011B, 3, 0x21B, "Escape with both Shift keys"},
        {0x0D1D, 1, 0x41D, "just below the Backspace range"},
        {0x1005, 1, 0x405, "just above the Tab range"},
        {0x7F05, 1, 0x205, "inside the 7Fxx range"},
        {0x8005, 1, 0x405, "just above the 7Fxx range"},
        {0xE00A, 0, 0x0A, "Ctrl with the keypad Enter"},
        {0xE10A, 0, 0x40A, "just above the keypad Enter range"},
        {0x000A, 0, 0x40A, "a control character without a key position"},
        {0x000D, 0, 0x40D, "CR stuffed without a scan code is Ctrl-M"},
        {0x8500, 0, 0x185, "F11"},
        {0x7800, 0, 0x178, "Alt-1"},
    };
    // The row's text goes into the failure message, so a mismatch names its class of key.
    for (const auto& c : cases)
        EXPECT_EQ(KeyFromBios(c.word, c.shift), c.key) << c.what;
}

// Shared log that the hook and task handlers append to. Joined drains it, and SetUp and each case
// loop clear it.
std::vector<std::string> calls;

// Logs "name:type" for every event the hook is handed.
void Record(Event& e, EventHook& hook) {
    calls.push_back(std::string(hook.name) + ":" + std::to_string(e.type));
}

// Logs like Record, but marks key events consumed so that later hooks and the caller do not get
// them.
void ConsumeKeys(Event& e, EventHook& hook) {
    Record(e, hook);
    if (e.type == kEvKey)
        e.consumed = 1;
}

// Logs the task name, with "?" added if the handler's first argument is not 0; one row expects it
// to be 0. The return is the task's "did work" answer: the int its data points to, or 0 without
// data.
int RecordTask(int unused, IdleTask& task) {
    calls.push_back(std::string(task.name) + (unused == 0 ? "" : "?"));
    return task.data ? *static_cast<int*>(task.data) : 0;
}

// Joins the log with single spaces and clears it, so each call returns only what was logged since
// the last one.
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
        // MaxQue sizes the queue, and MsDelay is the double-click interval the rows outwait with
        // 300 ms. Hand's form ends in 1 to 16 and Arrow's is all zero, which lets one row read
        // back which shape is selected.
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
        // The second argument asks for the mouse; SettingsReadAtTheStart shows 0 leaves
        // MousePresent at 0.
        EventsInit(1, 1);
        calls.clear();
    }
    void TearDown() override {
        // Stops with the flag 1; the last test shows that 0 leaves hooks and tasks registered for
        // the caller.
        EventsDone(1);
        DeviceTest::TearDown();
    }
    // The types of `n` calls, leaving out "nothing".
    std::string Types(int n) {
        // Many rows use 11 calls because an idle task or a pending shape request gets its turn
        // once in every eleven empty calls.
        std::string out;
        for (int i = 0; i < n; ++i) {
            Event e;
            const std::uint16_t type = EventGet(e);
            if (type != kEvNone)
                out += (out.empty() ? "" : " ") + std::to_string(type);
        }
        return out;
    }
    // The events until the script has run out and 50 ms more, shape requests
    // left out: "type" or "type/key" for keys.
    std::string Trace() {
        std::string out;
        // end is set once, at the first call that sees the display script finished. The guard
        // bounds the loop if time never reaches it.
        std::uint64_t end = 0;
        for (int guard = 0; guard < 100000; ++guard) {
            if (display.script_done() && end == 0)
                end = Now() + 50;
            if (end && Now() >= end)
                break;
            Event e;
            const std::uint16_t type = EventGet(e);
            if (type == kEvNone || type == kEvMouseShape)
                continue;
            out += (out.empty() ? "" : " ") + std::to_string(type);
            if (type == kEvKey)
                out += "/" + std::to_string(e.key);
        }
        return out;
    }
    // Queues a command and takes it: the hooks that saw it, in call order.
    std::string CommandSeenBy() {
        // The queued command comes before keys and presses, so the single EventGet takes this
        // command.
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
                 // spare is preset to 7 so that the expected 0 shows EventGet fills the whole
                 // event, not only the type.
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
             // The press is scripted before the key, yet the key is delivered first.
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
             // Each EventTakeKey discards commands and zero keys ahead of the first real key. The
             // second call discards Command(6), finds no key and answers 0.
             const std::uint16_t first = EventTakeKey();
             return std::to_string(first) + " then " + std::to_string(EventTakeKey());
         },
         "122 then 0"},
        {"an idle task has its turn once in every eleven empty calls",
         [this] {
             // The constructor takes a name, a handler and a priority; the rows that pass a fourth
             // argument use it as data. 22 empty calls span two idle rounds.
             IdleTask task("Tick", RecordTask, 1);
             Types(22);
             return std::to_string(calls.size());
         },
         "2"},
        {"a task that did work ends the idle round; the next empty call says nothing",
         [] {
             // Static so the pointer in the task stays valid. With worked at 1 the task reports
             // work; all eleven calls still return kEvNone, and Busy runs only once.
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
             // A push and pop queue a state return (37) that hook H sees. MouseRecheck yields a
             // shape request (21) that the caller gets but the hook does not.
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
             // a is switched off and c has no handler, so only B logs.
             a.active = 0;
             return CommandSeenBy();
         },
         "B:32"},
        {"a consumed key goes on to the queued event in the same call",
         [this] {
             EventHook eat("Eat", ConsumeKeys), later("Later", Record);
             display.key(scan::A);
             display.wait(5);
             // The single call returns the queued command, which both hooks log; the scripted key
             // has not shown up in that call.
             EventPut(Command(3));
             const std::string first = Types(1);
             return first + " " + Joined();
         },
         "32 Eat:32 Later:32"},
        {"a removed middle hook leaves the others linked in order",
         [this] {
             EventHook a("A", Record), c("C", Record);
             // Created with new because HookRemove with 1 frees the hook; a with 0 in the next row
             // stays the caller's.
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
             // Top at 255 runs first, then the priority-4 tasks in list order, then Low. IdleRun
             // answers 0 when no task worked; once A reports work, the round stops after A and
             // answers 1.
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
             // The bottom state answers 0 to a pop and queues no 37.
             const int popped = CursorPop();
             return std::to_string(popped) + " [" + Types(11) + "]";
         },
         "0 []"},
        {"two pushes and one pop: one return",
         [this] {
             // Only the pop within the traced calls yields a 37; the second pop restores the
             // starting depth after the trace.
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
             // The release, move and press are taken off the queue. The calls after it see a state
             // return (37) and the command (32).
             EventWaitClick();
             MouseTrack(0);
             return Types(2);
         },
         "37 32"},
        {"busy fixes the wait shape; free again gives the value back and asks for a shape",
         [this] {
             // MouseBusy answers the value it was given, 7, both ways. While busy the shape is
             // fixed on index 1 and no request comes; freeing it yields one 21.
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
             // The pushed state selects shape 0, and the pop back to the fixed shape selects 1
             // again, with a 37 but no 21.
             MouseShape(0);
             CursorPop();
             // The hand's form ends in 16, the arrow's in 0.
             const int shape = machine->mouse().overlay().cursor_mask[15] == 16 ? 1 : 0;
             // Frees and resets the shape so that later rows start from the arrow.
             MouseShapeFree();
             MouseShape(0);
             return std::to_string(shape) + " " + Types(11);
         },
         "1 37"},
        {"the position set is the position read",
         [] {
             MouseSetPos({10, 20});
             Point p;
             // No button is down, so the answer is 0.
             const int buttons = MousePos(p);
             return std::to_string(p.x) + "," + std::to_string(p.y) + " " + std::to_string(buttons);
         },
         "10,20 0"},
        {"a mode other than 0 and 2 toggles, 1 included",
         [] {
             std::string out;
             // The answers run 1 0 1 0 1 0 0 for modes 0, 1, 1, 5, -1, 2 and 2. The final
             // InsertSet(0) leaves a known mode for the rows after.
             for (int mode : {0, 1, 1, 5, -1, 2, 2})
                 out += std::to_string(InsertSet(mode));
             InsertSet(0);
             return out;
         },
         "1010100"},
        {"the keyboard is always there", [] { return std::to_string(KeyboardPresent()); }, "1"},
        {"a shape request nobody answers asks again in the next round",
         [this] {
             // Nothing answers the request, so each idle round asks again: two 21s in 22 calls.
             MouseRecheck();
             return Types(22);
         },
         "21 21"},
        {"a task that did work and posted an event: the same call returns it",
         [this] {
             // Static because the captureless handler must reach it. It is reset because each run
             // of the case uses it afresh.
             static int posted = 0;
             posted = 0;
             IdleTask task(
                 "Post",
                 [](int, IdleTask&) {
                     // Posts only on its first run; later runs report no work.
                     if (posted++)
                         return 0;
                     EventPut(Command(9));
                     return 1;
                 },
                 1);
             std::string out;
             for (int i = 0; i < 11; ++i) {
                 const int before = posted;
                 Event e;
                 const std::uint16_t type = EventGet(e);
                 // Only a call where the task ran or an event came back is recorded. The expected
                 // single entry shows the run and the command happen in the same call.
                 if (posted != before || type != kEvNone)
                     out += "[" + std::to_string(posted - before) + " run, " +
                            std::to_string(type) + "/" + std::to_string(e.code) + "]";
             }
             return out;
         },
         "[1 run, 32/9]"},
        {"any run word but 0 lets a task run",
         [] {
             IdleTask task("Five", RecordTask, 1);
             // Any nonzero run word lets the task run. IdleRun still answers 0 because RecordTask
             // without data reports no work.
             task.run = 5;
             const int worked = IdleRun();
             return std::to_string(worked) + " " + Joined();
         },
         "0 Five"},
        {"a pushed state tracks nothing; the pop gives the outer tracking back",
         [this] {
             MouseTrack(1);
             CursorPush();
             display.move(100, 100);
             // Moves inside the pushed state yield nothing. After the pop a move yields the state
             // return 37 and then a move event 16.
             const std::string inside = Trace();
             CursorPop();
             display.move(120, 100);
             const std::string after = Trace();
             MouseTrack(0);
             return "[" + inside + "] [" + after + "]";
         },
         "[] [37 16]"},
        {"a second press in time is a double click",
         [this] {
             display.wait(300); // after the presses of the rows before
             display.click(50, 50);
             // The second press within MsDelay reports 19 where a first press reports 17; 18
             // follows each press.
             const std::string first = Trace();
             display.click(50, 50);
             return first + " " + Trace();
         },
         "17 18 19 18"},
        {"a push between two presses makes the second a first press",
         [this] {
             display.wait(300); // after the presses of the rows before
             display.click(50, 50);
             const std::string first = Trace();
             // The push between presses makes the second press report 17 again.
             CursorPush();
             display.click(50, 50);
             const std::string second = Trace();
             CursorPop();
             return first + " " + second;
         },
         "17 18 17 18"},
        {"a pop between two presses makes the second a first press",
         [this] {
             CursorPush();
             display.wait(300);
             display.click(50, 50);
             const std::string first = Trace();
             // The pop queues its 37 ahead of the second press, which reports 17.
             CursorPop();
             display.click(50, 50);
             return first + " " + Trace();
         },
         "17 18 37 17 18"},
        {"a drain between two presses makes the second a first press",
         [this] {
             display.wait(300); // after the presses of the rows before
             display.click(50, 50);
             const std::string first = Trace();
             // With 1 in its second argument, EventFlush also forgets the earlier press.
             EventFlush(0, 1);
             display.click(50, 50);
             return first + " " + Trace();
         },
         "17 18 17 18"},
        {"hiding the mouse erases a drawn caret first",
         [] {
             CaretShow({10, 20, 10, 33});
             // The caret gets drawn during empty calls, so up to 5000 calls are made until
             // CaretDrawn reports it.
             for (int i = 0; i < 5000 && !CaretDrawn(); ++i) {
                 Event e;
                 EventGet(e);
             }
             const bool drawn = CaretDrawn() && (CursorCurrent().flags & kCursorCaretDrawn);
             // Hiding the mouse must clear both CaretDrawn and the caret flag of the current
             // cursor state.
             MouseHide(nullptr);
             const bool erased = !CaretDrawn() && !(CursorCurrent().flags & kCursorCaretDrawn);
             MouseShow();
             CaretHide();
             return std::string(drawn ? "drawn" : "never drawn") + ", then " +
                    (erased ? "erased" : "left");
         },
         "drawn, then erased"},
        {"flushing the queue alone keeps the pushed-back keys",
         [] {
             EventPut(Command(1));
             KeyPushBack(0x41);
             // The command goes but the pushed-back key 0x41 stays, so EventGet returns key 65.
             EventFlush(0, 0);
             Event e;
             const std::uint16_t type = EventGet(e);
             return std::to_string(type) + "/" + std::to_string(e.key);
         },
         "1/65"},
        {"a queue without slots refuses events and delivers none",
         [] {
             // After EventsDone(0) the put answers 0 and EventGet kEvNone. EventsInit sets the
             // manager up again for the rows after.
             EventsDone(0);
             const int put = EventPut(Command(4));
             Event e;
             const std::uint16_t type = EventGet(e);
             EventsInit(1, 1);
             return std::to_string(put) + " " + std::to_string(type);
         },
         "0 0"},
    };
    for (const auto& c : cases) {
        // Each row starts with an empty queue, the arrow shape, a finished idle round and an empty
        // log.
        EventFlush(1, 0);
        MouseShape(0);
        Types(11); // the tick and any pending request start from rest
        calls.clear();
        EXPECT_EQ(c.run(), c.expected) << c.what;
    }
}

// Keys from the machine's keyboard, through the key calls and the events.
TEST_F(EventsCasesTest, KeyboardCases) {
    // Static so the captureless filter lambda can append to it.
    static std::string filtered;
    const struct {
        const char* what;
        std::function<std::string()> run;
        std::string expected;
    } cases[] = {
        {"Ctrl-Break gives 256 with a Shift key held as without",
         [this] {
             // Ctrl with ScrollLock is read as Ctrl-Break, which gives 256 whether or not Shift is
             // held.
             display.key_press(scan::LeftCtrl);
             display.key(scan::ScrollLock);
             display.wait(20);
             display.key_press(scan::LeftShift);
             display.key(scan::ScrollLock);
             display.wait(20); // Shift is read when the key is taken
             display.key_release(scan::LeftShift);
             display.key_release(scan::LeftCtrl);
             return Trace();
         },
         "1/256 1/256"},
        {"a peek leaves the key; a peek at nothing answers 0",
         [] {
             // A peek at an empty buffer answers 0. Two peeks both see 'a' (97); KeyPoll takes it
             // once and then answers 0.
             std::string out = std::to_string(KeyGet(1));
             KeyStuff('a');
             for (int i = 0; i < 2; ++i)
                 out += " " + std::to_string(KeyGet(1));
             for (int i = 0; i < 2; ++i)
                 out += " " + std::to_string(KeyPoll());
             return out;
         },
         "0 97 97 97 0"},
        {"a read that flushes first waits for the next key",
         [this] {
             KeyStuff('a');
             KeyStuff('b');
             display.wait(20);
             display.key(scan::C);
             // KeyGet(2) discards the stuffed 'a' and 'b' and waits for the scripted C.
             return std::to_string(KeyGet(2));
         },
         "99"},
        {"a read goes on while the filter swallows keys",
         [] {
             KeyStuff('a');
             KeyStuff('b');
             KeySetFilter([](std::uint16_t key, std::uint8_t) -> std::uint16_t {
                 // Returning 0 swallows the key, so KeyGet(0) goes on to 'b'.
                 return key == 'a' ? 0 : key;
             });
             const std::uint16_t key = KeyGet(0);
             KeySetFilter(nullptr);
             return std::to_string(key);
         },
         "98"},
        {"the filter gets the shift state; a pushed-back key is not translated again",
         [] {
             filtered.clear();
             KeySetFilter([](std::uint16_t key, std::uint8_t shift) -> std::uint16_t {
                 filtered += std::to_string(key) + "/" + std::to_string(shift) + " ";
                 return key;
             });
             // Shift flag 1 in the BIOS data area reaches the filter with every key. The
             // pushed-back 0x148 comes out first and reaches the filter as 328, untranslated.
             Pc().write8(pc::bda::kSegment, pc::bda::kShiftFlags, 1);
             KeyStuff('a');
             KeyPushBack(0x148);
             std::string out = std::to_string(KeyPoll());
             out += " " + std::to_string(KeyPoll());
             Pc().write8(pc::bda::kSegment, pc::bda::kShiftFlags, 0);
             KeySetFilter(nullptr);
             return out + " [" + filtered + "]";
         },
         "328 97 [328/1 97/1 ]"},
        {"a stuffed character goes at the tail with scan code 0; the tail wraps after 0x3C",
         [] {
             std::string out;
             for (const auto& [head, tail] : {std::pair<std::uint16_t, std::uint16_t>{0x1E, 0x1E},
                                              {0x30, 0x3A},
                                              {0x30, 0x3C}}) {
                 // KeyStuff writes 0x0041 (scan code 0, 'A') at the tail and moves the tail on by
                 // 2. From 0x1E it goes to 0x20, from 0x3A to 0x3C, and from 0x3C back to 0x1E.
                 Pc().write16(pc::bda::kSegment, pc::bda::kKeyHead, head);
                 Pc().write16(pc::bda::kSegment, pc::bda::kKeyTail, tail);
                 KeyStuff('A');
                 char row[32];
                 std::snprintf(row, sizeof row, "%04X@%02X->%02X ",
                               unsigned(Pc().read16(pc::bda::kSegment, tail)), unsigned(tail),
                               unsigned(Pc().read16(pc::bda::kSegment, pc::bda::kKeyTail)));
                 out += row;
             }
             // Head and tail are set equal again so that the BIOS buffer is empty for later rows.
             Pc().write16(pc::bda::kSegment, pc::bda::kKeyHead, 0x1E);
             Pc().write16(pc::bda::kSegment, pc::bda::kKeyTail, 0x1E);
             return out;
         },
         "0041@1E->20 0041@3A->3C 0041@3C->1E "},
        {"a key the event filter swallows lets the mouse through",
         [this] {
             EventSetKeyFilter(
                 [](std::uint16_t key) -> std::uint16_t { return key == 'a' ? 0 : key; });
             display.key(scan::A);
             display.click(30, 30);
             display.wait(20); // keys are asked before the mouse
             display.key(scan::B);
             const std::string out = Trace();
             EventSetKeyFilter(nullptr);
             return out;
         },
         "17 18 1/98"},
        {"Cyrillic letters typed are their code-page characters, Ё and р included",
         [this] {
             display.text("Ёёа");
             // With a key position held while typing, the expected codes are still the characters
             // themselves (240 for Ё, 224 for р), unlike the KeyFromBios rows where E0h or F0h
             // with a key position read as extended keys.
             display.key_press(0x29); // Ё's key of the Cyrillic layout
             display.text("Ё");
             display.key_release(0x29);
             display.key_press(scan::H); // р's key
             display.text("р");
             display.key_release(scan::H);
             return Trace();
         },
         "1/240 1/241 1/160 1/240 1/224"},
    };
    for (const auto& c : cases) {
        // Each row starts with an empty queue and a finished idle round.
        EventFlush(1, 0);
        Types(11);
        EXPECT_EQ(c.run(), c.expected) << c.what;
    }
}

// What the resources give at the start.
TEST_F(EventsCasesTest, SettingsReadAtTheStart) {
    const struct {
        const char* resources;
        int mouse;
        std::string expected; // queue slots, insert mode, mouse present
    } cases[] = {
        {"Devices.Events MaxQue i 4\n", 1, "5 1 1"},
        {"Devices.Events MaxQue i 6\n", 1, "6 1 1"},
        {"Devices.Events MaxQue i -1\n", 1, "5 1 1"},
        {"Devices.Other MaxQue i 9\n", 1, "5 1 1"},
        {"Devices Insert mc 0\n", 1, "5 0 1"},
        {"Devices Insert mc\n", 1, "5 1 1"},
        {"", 0, "5 1 0"},
    };
    for (const auto& c : cases) {
        // The running manager is stopped before the machine restarts with the row's resources.
        EventsDone(1);
        StartMachine(c.resources);
        SetMode(0x12);
        EventsInit(1, c.mouse);
        EXPECT_EQ(std::to_string(EventQueueSlots()) + " " + std::to_string(InsertMode()) + " " +
                      std::to_string(MousePresent()),
                  c.expected)
            << c.resources << " mouse " << c.mouse;
    }
}

// Stopped without freeing, the hooks and tasks stay the caller's.
TEST_F(EventsCasesTest, StoppingWithoutTheFlagLeavesHooksAndTasks) {
    // The caller owns both through unique_ptr. EventsDone(0) leaves them registered, so after
    // EventsInit the hook logs the command and the task runs.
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
