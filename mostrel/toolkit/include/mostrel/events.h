#pragma once
// The event manager: keyboard and mouse become a stream of events; a ring
// queue holds the events the program posts itself; idle work (caret blink,
// mouse-shape requests, idle tasks) runs when nothing happens; every event
// passes a chain of named hooks; a stack of caret and mouse-shape states lets
// a modal activity take over the caret and the mouse cursor and give them back.
#include <cstdint>
#include <vector>

#include "mostrel/rect.h"
#include "mostrel/resource.h"

namespace mostrel {

enum EventType : std::uint16_t {
    kEvNone = 0,
    kEvKey = 1,
    kEvMouseMove = 16,
    kEvMouseDown = 17,
    kEvMouseUp = 18,
    kEvDoubleClick = 19,
    kEvMouseHeld = 20,
    kEvMouseShape = 21,
    kEvCommand = 32,
    kEvScroll = 33,
    kEvScrollEnd = 34,
    kEvModalBegin = 35,
    kEvModalEnd = 36,
    kEvStateBack = 37,
};

struct Event {
    std::uint16_t type = 0;
    std::uint8_t consumed = 0; // set by whoever handled the event
    std::uint8_t spare = 0;
    std::uint16_t key = 0; // key code of a key event; otherwise the sender's
    std::int16_t x = 0;    // mouse position in screen pixels
    std::int16_t y = 0;
    std::uint8_t button = 0; // 1 left, 2 right, 4 middle
    std::uint16_t code = 0;  // command number of a command event
};

constexpr int kEventQueueMin = 5;

// Flags of a caret and mouse-shape state.
enum CursorFlags : std::uint8_t {
    kCursorCaretOn = 1,
    kCursorCaretDrawn = 2,
    kCursorTracking = 4,
    kCursorShapeFixed = 8,
    kCursorNested = 0x10,
};

struct CursorState {
    std::uint8_t flags = 0;
    std::uint8_t fixed_shape = 0;
    Rect caret{};
};

// A named link in the chain every event passes. Constructing one appends it,
// active, to the chain; destroying it takes it out.
struct EventHook {
    using Handler = void (*)(Event& event, EventHook& hook);
    EventHook(const char* name, Handler handler, void* data = nullptr);
    ~EventHook();
    EventHook(const EventHook&) = delete;
    EventHook& operator=(const EventHook&) = delete;

    EventHook* previous = nullptr;
    EventHook* next = nullptr;
    Handler handler;
    std::uint8_t active = 1;
    const char* name;
    void* data;
    bool linked = false;
};

// Work done when nothing happens. Tasks of a higher priority are tried first;
// a task whose run word is 0 is skipped.
struct IdleTask {
    // Returns non-zero when it did some work.
    using Handler = int (*)(int unused, IdleTask& task);
    IdleTask(const char* name, Handler handler, std::uint8_t priority, void* data = nullptr);
    ~IdleTask();
    IdleTask(const IdleTask&) = delete;
    IdleTask& operator=(const IdleTask&) = delete;

    IdleTask* previous = nullptr;
    IdleTask* next = nullptr;
    Handler handler;
    std::uint32_t run = 1;
    std::uint8_t active = 1;
    const char* name;
    std::uint8_t priority;
    void* data;
    bool linked = false;
};

// The event manager's own context ("Devices"), where its settings are found.
RsrContext& EventsContext();

void EventsInit(int keyboard, int mouse);
// With flag set, every hook and idle task is unlinked and freed (they must then
// have been made with new).
void EventsDone(int flag);
// Fills the event; type 0 when nothing happened.
std::uint16_t EventGet(Event& event);
// 1, or 0 when the queue is full and the event is lost.
int EventPut(const Event& event);
void EventFlush(int keys, int drain);
std::uint16_t EventTakeKey();
void EventWaitClick();
int EventQueueSlots();

// No more input can ever come (the host window closed, a script ended). A loop
// nested in the main one that waits for the user is then given Esc after a
// round of idle turns, as a user leaving it would; the main loop only idles.
bool EventInputGone();
// How many times Esc has been given so, since the run began.
unsigned EventAnswersForUser();

// A filter for keys before they become events (0 swallows); null for none.
using EventKeyFilterFn = std::uint16_t (*)(std::uint16_t key);
void EventSetKeyFilter(EventKeyFilterFn filter);

int CursorPush();
int CursorPop();
const CursorState& CursorCurrent();
void CaretShow(const Rect& rect);
void CaretHide();

void MouseHide(const Rect* rect);
void MouseShow();
void MouseShape(int n);
void MouseShapeFix(int n);
void MouseShapeFree();
int MouseBusy(int value, int on);
void MouseTrack(int on);
void MouseRecheck();
int MousePos(Point& point);
void MouseSetPos(Point point);
int MousePresent();
int KeyboardPresent();

std::uint8_t InsertMode();
// 0 sets insert, 2 sets overwrite, any other value toggles; the new mode.
std::uint8_t InsertSet(int mode);

void HookRemove(EventHook* hook, int flags);
void HooksCall(Event& event);
void IdleRemove(IdleTask* task, int flags);
int IdleRun();

} // namespace mostrel
