#include "mostrel/events.h"

#include <algorithm>

#include "mostrel/caret.h"
#include "mostrel/heap.h"
#include "mostrel/keyboard.h"
#include "mostrel/mouse.h"
#include "mostrel/pc_machine.h"

namespace mostrel {

namespace {

struct Manager {
    std::vector<CursorState> states; // the bottom state first, the current one last
    std::vector<Event> queue;
    std::size_t read = 0, write = 0;
    EventHook* first_hook = nullptr;
    EventHook* last_hook = nullptr;
    IdleTask* first_task = nullptr;
    IdleTask* last_task = nullptr;
    int tick = 0;
    int idle_polls = 0; // empty polls since the last event or input
    std::uint64_t inputs_seen = 0;
    bool keyboard = false;
    std::uint8_t* insert = nullptr; // the resource's byte, so the user configuration keeps it
    std::uint8_t insert_default = 1;
    int wait_shape = 0, click_shape = 0;
    EventKeyFilterFn key_filter = nullptr;
    int unanswered_turns = 0; // empty turns of a nested wait since input ended
    unsigned answers = 0;     // Esc given for a user who is gone
};

Manager manager;

// The idle tick runs 0 to 10: the caret, the mouse shape and the idle tasks
// each have a turn in a round.
constexpr int kIdleTicks = 11;
constexpr std::uint16_t kKeyEscape = 27;

CursorState& Current() {
    if (manager.states.empty())
        manager.states.emplace_back();
    return manager.states.back();
}

void PlaceCaret(const Rect& r) {
    CaretPlace({r.x1, r.y1}, r.x2 - r.x1 + 1, r.y2 - r.y1 + 1);
}

// The device poll: a key, else a press, a release or a movement.
bool Poll(Event& e) {
    e.spare = 0;
    if (manager.keyboard) {
        std::uint16_t key = KeyPoll();
        if (key && manager.key_filter)
            key = manager.key_filter(key);
        if (key) {
            e.type = kEvKey;
            e.key = key;
            return true;
        }
    }
    int x = 0, y = 0, button = 0;
    std::uint16_t type = 0;
    switch (MousePressPoll(&x, &y, &button)) {
    case 1:
        type = kEvMouseDown;
        break;
    case 2:
        type = kEvDoubleClick;
        break;
    case 3:
        type = kEvMouseHeld;
        break;
    default:
        if (MouseReleasePoll(&x, &y, &button))
            type = kEvMouseUp;
        else if (MouseMovePoll(&x, &y, &button))
            type = kEvMouseMove;
        break;
    }
    if (!type)
        return false;
    e.type = type;
    e.x = std::int16_t(x);
    e.y = std::int16_t(y);
    e.button = std::uint8_t(button);
    return true;
}

// Empty polls in a row after which the caller has done its idle work (status
// line, command states) and the loop may sleep for longer than a millisecond.
constexpr int kBusyPolls = 22;

// Nothing to do: let the machine have a millisecond, so that a loop that waits
// for events neither burns the host's processor nor stops its clock. Once the
// loop has been idle for a while, it sleeps until input comes or until what
// time brings next: the caret's blink, a held button's repeat; with neither,
// only input wakes it.
void IdlePause(const CursorState& state) {
    // Input that gave no event (a move the loop does not track) still asks for
    // the quick turns: the mouse shape follows the pointer in them.
    const std::uint64_t inputs = Pc().inputs();
    if (inputs != manager.inputs_seen) {
        manager.inputs_seen = inputs;
        manager.idle_polls = 0;
    }
    if (manager.idle_polls < kBusyPolls)
        ++manager.idle_polls;
    std::uint32_t wait = pc::Machine::kNoTimeout;
    // Once no input can come, the loop turns quickly towards its end (and a
    // scripted host's clock goes on as before).
    if (manager.idle_polls < kBusyPolls || MouseButtonsHeld() || Pc().input_closed())
        wait = 1;
    if (state.flags & kCursorCaretOn)
        wait = std::min(wait, std::max<std::uint32_t>(CaretMsToBlink(), 1));
    wait = std::min(wait, std::max<std::uint32_t>(MouseMsToHeld(), 1));
    if (wait <= 1)
        PcInt(0x15, pc::Registers{.ax = 0x8600, .cx = 0, .dx = 1000});
    else {
        HeapMachineScope machine;
        Pc().idle(wait);
    }
}

template <class Node> void Link(Node* node, Node*& first, Node*& last) {
    node->previous = last;
    node->next = nullptr;
    (last ? last->next : first) = node;
    last = node;
    node->linked = true;
}

template <class Node> void Unlink(Node* node, Node*& first, Node*& last) {
    if (!node->linked)
        return;
    (node->previous ? node->previous->next : first) = node->next;
    (node->next ? node->next->previous : last) = node->previous;
    node->previous = node->next = nullptr;
    node->linked = false;
}

// Unlinks a hook or task; bit 0 of flags frees it too.
template <class Node> void Remove(Node* node, int flags, Node*& first, Node*& last) {
    if (!node)
        return;
    Unlink(node, first, last);
    if (flags & 1)
        delete node;
}

} // namespace

EventHook::EventHook(const char* name, Handler handler, void* data)
    : handler(handler), name(name), data(data) {
    Link(this, manager.first_hook, manager.last_hook);
}

EventHook::~EventHook() {
    Unlink(this, manager.first_hook, manager.last_hook);
}

IdleTask::IdleTask(const char* name, Handler handler, std::uint8_t priority, void* data)
    : handler(handler), name(name), priority(priority), data(data) {
    Link(this, manager.first_task, manager.last_task);
}

IdleTask::~IdleTask() {
    Unlink(this, manager.first_task, manager.last_task);
}

RsrContext& EventsContext() {
    static RsrContext context{.class_name = "Devices"};
    return context;
}

void EventsInit(int keyboard, int mouse) {
    manager.states.assign(1, CursorState{});
    RsrContext* context = &EventsContext();
    const RsrList insert = RsrChars(context, nullptr, "Insert");
    manager.insert = insert.count > 0 ? insert.data : nullptr;
    const int slots = std::max<int>(RsrInt(context, "Events", "MaxQue"), kEventQueueMin);
    manager.queue.assign(std::size_t(slots), Event{});
    manager.read = manager.write = 0;
    manager.tick = 0;
    manager.keyboard = keyboard != 0;
    KeyboardStart();
    MouseInit(mouse, context, &manager.wait_shape, &manager.click_shape);
    // The new bottom state tracks no movement, whatever an earlier run left.
    MouseTracking(false);
    CaretInit(context);
    if (PcBound())
        Pc().set_close_requests(true);
    if (MouseDevicePresent()) {
        const Rect root = CaretClip();
        // The middle of the screen: half its width and height.
        MouseDriverSetPos((root.x2 - root.x1 + 1) / 2, (root.y2 - root.y1 + 1) / 2);
        MouseDriverShape(0);
        MouseClicksReset();
    }
}

void EventsDone(int flag) {
    if (PcBound())
        Pc().set_close_requests(false);
    if (flag) {
        while (manager.first_hook)
            HookRemove(manager.first_hook, 1);
        while (manager.first_task)
            IdleRemove(manager.first_task, 1);
    }
    CaretRemove();
    // Released, not just emptied, for the leak check at the end of a run.
    manager.states = std::vector<CursorState>();
    manager.queue = std::vector<Event>();
    manager.read = manager.write = 0;
    MouseDone();
    KeyboardStop();
}

std::uint16_t EventGet(Event& event) {
    bool no_idle = event.consumed != 0;
    for (;;) {
        event.consumed = 0;
        CursorState& state = Current();
        bool found = false;
        if (state.flags & kCursorNested) {
            state.flags &= std::uint8_t(~kCursorNested);
            event.type = kEvStateBack;
            found = true;
        } else if (manager.read != manager.write) {
            event = manager.queue[manager.read];
            manager.read = (manager.read + 1) % manager.queue.size();
            found = true;
        } else {
            found = Poll(event);
        }
        if (!found && PcBound() && Pc().take_close_request()) {
            // The host window's close box: a nested loop is left as with Esc;
            // the main one gets Ctrl-Break, which the program turns into its
            // own way of leaving.
            event = Event{};
            event.type = kEvKey;
            event.key = manager.states.size() > 1 ? kKeyEscape : kKeyBreak;
            found = true;
        }
        if (found) {
            manager.unanswered_turns = 0;
        } else if (!no_idle && manager.states.size() > 1 && EventInputGone() &&
                   ++manager.unanswered_turns > kIdleTicks) {
            // A nested loop waits for a user who is gone, its idle work done:
            // it is left as with Esc.
            manager.unanswered_turns = 0;
            ++manager.answers;
            event = Event{};
            event.type = kEvKey;
            event.key = kKeyEscape;
            found = true;
        }
        if (!found) {
            event.type = kEvNone;
            if (no_idle)
                return kEvNone;
            manager.tick = (manager.tick + 1) % kIdleTicks;
            if (manager.tick == 0 && (state.flags & kCursorCaretOn)) {
                if (CaretBlink())
                    state.flags |= kCursorCaretDrawn;
                else
                    state.flags &= std::uint8_t(~kCursorCaretDrawn);
            } else if (manager.tick == 4 && MouseShapeRequested() &&
                       !(state.flags & kCursorShapeFixed)) {
                int x = 0, y = 0, buttons = 0;
                MouseRead(&x, &y, &buttons);
                event.type = kEvMouseShape;
                event.x = std::int16_t(x);
                event.y = std::int16_t(y);
                event.button = std::uint8_t(buttons);
                return kEvMouseShape;
            } else if (manager.tick == 8 && IdleRun()) {
                manager.idle_polls = 0;
                no_idle = true;
                continue;
            }
            IdlePause(state);
            return kEvNone;
        }
        manager.idle_polls = 0;
        HooksCall(event);
        if (event.consumed) {
            no_idle = true;
            continue;
        }
        return event.type;
    }
}

int EventPut(const Event& event) {
    if (manager.queue.empty())
        return 0;
    const std::size_t next = (manager.write + 1) % manager.queue.size();
    if (next == manager.read)
        return 0;
    manager.queue[manager.write] = event;
    manager.queue[manager.write].consumed = 0;
    manager.write = next;
    return 1;
}

int EventQueueSlots() {
    return int(manager.queue.size());
}

void EventFlush(int keys, int drain) {
    manager.read = manager.write = 0;
    if (keys)
        KeyFlush();
    if (drain) {
        MouseClicksReset();
        Event e;
        while (EventGet(e) != kEvNone)
            e = Event{};
    }
}

std::uint16_t EventTakeKey() {
    for (;;) {
        Event e;
        const std::uint16_t type = EventGet(e);
        if (type == kEvNone)
            return 0;
        if (type == kEvKey && e.key)
            return e.key;
    }
}

bool EventInputGone() {
    return PcBound() && Pc().input_ended();
}

unsigned EventAnswersForUser() {
    return manager.answers;
}

void EventWaitClick() {
    CursorPush();
    MouseShapeFix(manager.click_shape);
    for (;;) {
        Event e;
        const std::uint16_t type = EventGet(e);
        if ((type == kEvKey && e.key) || type == kEvMouseDown)
            break;
    }
    CursorPop();
}

void EventSetKeyFilter(EventKeyFilterFn filter) {
    manager.key_filter = filter;
}

int CursorPush() {
    CursorState& current = Current();
    CaretRemove();
    current.flags = std::uint8_t((current.flags & ~kCursorCaretDrawn) | kCursorNested);
    manager.states.emplace_back();
    MouseTracking(false);
    MouseShapeRequest(true);
    MouseClicksReset();
    return 1;
}

int CursorPop() {
    if (manager.states.size() <= 1)
        return 0;
    CaretRemove();
    manager.states.pop_back();
    CursorState& restored = Current();
    restored.flags &= std::uint8_t(~kCursorCaretDrawn);
    MouseTracking(restored.flags & kCursorTracking);
    if (restored.flags & kCursorCaretOn)
        PlaceCaret(restored.caret);
    if (restored.flags & kCursorShapeFixed)
        MouseDriverShape(restored.fixed_shape);
    else
        MouseShapeRequest(true);
    MouseClicksReset();
    return 1;
}

const CursorState& CursorCurrent() {
    return Current();
}

void CaretShow(const Rect& rect) {
    CursorState& state = Current();
    if ((state.flags & kCursorCaretOn) && state.caret == rect)
        return;
    state.flags = std::uint8_t((state.flags | kCursorCaretOn) & ~kCursorCaretDrawn);
    state.caret = rect;
    PlaceCaret(rect);
}

void CaretHide() {
    CaretRemove();
    Current().flags &= std::uint8_t(~(kCursorCaretOn | kCursorCaretDrawn));
}

void MouseHide(const Rect*) {
    if (CaretDrawn()) {
        CaretErase();
        Current().flags &= std::uint8_t(~kCursorCaretDrawn);
    }
    MouseDriverHide();
}

void MouseShow() {
    MouseDriverShow();
}

void MouseShape(int n) {
    MouseDriverShape(n);
}

void MouseShapeFix(int n) {
    MouseDriverShape(n);
    CursorState& state = Current();
    state.flags |= kCursorShapeFixed;
    state.fixed_shape = std::uint8_t(n);
}

void MouseShapeFree() {
    Current().flags &= std::uint8_t(~kCursorShapeFixed);
    MouseShapeRequest(true);
}

int MouseBusy(int value, int on) {
    if (on)
        MouseShapeFix(manager.wait_shape);
    else
        MouseShapeFree();
    return value;
}

void MouseTrack(int on) {
    CursorState& state = Current();
    if (on)
        state.flags |= kCursorTracking;
    else
        state.flags &= std::uint8_t(~kCursorTracking);
    MouseTracking(on != 0);
}

void MouseRecheck() {
    MouseShapeRequest(true);
}

int MousePos(Point& point) {
    int x = point.x, y = point.y, buttons = 0;
    MouseRead(&x, &y, &buttons);
    point = {std::int16_t(x), std::int16_t(y)};
    return buttons;
}

void MouseSetPos(Point point) {
    MouseDriverSetPos(point.x, point.y);
}

int MousePresent() {
    return MouseDevicePresent() ? 1 : 0;
}

int KeyboardPresent() {
    return 1;
}

std::uint8_t InsertMode() {
    return manager.insert ? *manager.insert : manager.insert_default;
}

std::uint8_t InsertSet(int mode) {
    std::uint8_t& insert = manager.insert ? *manager.insert : manager.insert_default;
    insert = mode == 0 ? 1 : mode == 2 ? 0 : std::uint8_t(!insert);
    const CursorState& state = Current();
    if (state.flags & kCursorCaretOn)
        PlaceCaret(state.caret);
    return insert;
}

void HookRemove(EventHook* hook, int flags) {
    Remove(hook, flags, manager.first_hook, manager.last_hook);
}

void HooksCall(Event& event) {
    for (EventHook* hook = manager.first_hook; hook;) {
        EventHook* next = hook->next; // the handler may remove its own hook
        if (hook->active && hook->handler) {
            hook->handler(event, *hook);
            if (event.consumed)
                return;
        }
        hook = next;
    }
}

void IdleRemove(IdleTask* task, int flags) {
    Remove(task, flags, manager.first_task, manager.last_task);
}

int IdleRun() {
    auto eligible = [](const IdleTask* t) { return t->active && t->handler && t->run != 0; };
    unsigned limit = 256;
    for (;;) {
        const IdleTask* top = nullptr;
        for (const IdleTask* t = manager.first_task; t; t = t->next)
            if (eligible(t) && t->priority < limit && (!top || t->priority > top->priority))
                top = t;
        if (!top)
            return 0;
        const std::uint8_t p = top->priority;
        for (IdleTask* t = const_cast<IdleTask*>(top); t;) {
            IdleTask* next = t->next;
            if (eligible(t) && t->priority == p && t->handler(0, *t))
                return 1;
            t = next;
        }
        limit = p;
    }
}

} // namespace mostrel
