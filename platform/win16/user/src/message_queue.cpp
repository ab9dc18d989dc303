// The message queue with the old ordering: sent messages run at once; posted
// messages come before input; WM_PAINT and then WM_TIMER are made only when
// nothing else waits, and a timer has at most one tick pending however late it is.
#include <algorithm>
#include <limits>

#include "host/headless_display.h"
#include "user_state.h"
#include "win16/desktop.h"
#include "win16/module.h"

namespace win16 {

// Implements the message calls over the shared State(): PeekMessage takes, in turn, posted
// messages, host input, a pending quit, a made WM_PAINT and a due WM_TIMER. GetMessage,
// WaitMessage and the loops (DispatchOne, ModalLoop, RunUntilIdle, RunUntil) are built on it. Host
// events are pulled by PumpHostEvents or WaitForInput and handed to TranslateHostEvent, and
// PostInput queues the input they give. Queued input is resolved into a ready message only when a
// filter wants its kind. WaitForInput sleeps until the next timer, caret blink or event and
// presents the display when the program goes idle. SendMessage calls window procedures directly.
host::Clock& Clock() {
    return TheClock();
}

namespace {

// Both bounds 0 mean no filter; otherwise the range is inclusive.
bool InRange(UINT message, UINT first, UINT last) {
    return (first == 0 && last == 0) || (message >= first && message <= last);
}

// A null hwnd matches any window.
bool Matches(const MSG& m, HWND hwnd, UINT first, UINT last) {
    return (!hwnd || m.hwnd == hwnd) && InRange(m.message, first, last);
}

// Time and cursor position are taken when the message is made, not when it is read.
void Stamp(MSG& m) {
    m.time = DWORD(Clock().now_ms());
    m.pt = State().input.cursor;
}

// The first window that has something to paint, parents before their children and
// siblings from the bottom up: where siblings overlap without clipping each other,
// the one on top paints last and shows, as it takes the clicks there.
HWND FindPaint(HWND root, HWND filter) {
    Window* w = Find(root);
    if (!w)
        return nullptr;
    // The desktop itself never paints, and a window that is inside BeginPaint (paint_dc set) is
    // skipped; with a filter only that window is returned, but its parents are still searched to
    // reach it.
    if (root != State().desktop && !w->update.empty() && Visible(*w) && !w->paint_dc &&
        (!filter || filter == root))
        return root;
    for (auto c = w->children.rbegin(); c != w->children.rend(); ++c)
        if (HWND h = FindPaint(*c, filter))
            return h;
    return nullptr;
}

// The earliest of the due timers (due <= now); on equal due times the first in the list wins.
Timer* DueTimer(HWND hwnd) {
    std::uint64_t now = Clock().now_ms();
    Timer* best = nullptr;
    for (Timer& t : State().timers)
        if (t.due <= now && (!hwnd || t.hwnd == hwnd) && (!best || t.due < best->due))
            best = &t;
    return best;
}

// Returns the first matching message in queue order; unresolved input is resolved in place as the
// scan reaches it.
bool TakeFrom(std::deque<QueuedMessage>& queue, MSG* msg, HWND hwnd, UINT first, UINT last,
              bool remove) {
    for (std::size_t i = 0; i < queue.size(); ++i) {
        if (queue[i].kind != InputKind::Ready) {
            // Input whose kind the filter excludes is left for later, unresolved.
            bool mouse = queue[i].kind == InputKind::Mouse;
            // Mouse input is wanted when the range reaches into WM_NCMOUSEMOVE..WM_MOUSELAST and
            // key input when it reaches into WM_KEYFIRST..WM_KEYLAST: a keyboard-only filter
            // leaves mouse entries unresolved.
            bool wanted = (first == 0 && last == 0) ||
                          (mouse ? (first <= WM_MOUSELAST && last >= WM_NCMOUSEMOVE)
                                 : (first <= WM_KEYLAST && last >= WM_KEYFIRST));
            // An entry being resolved further up the call stack is skipped, since ResolveInput can
            // lead back into this scan.
            if (!wanted || queue[i].resolving)
                continue;
            queue[i].resolving = true;
            // ResolveInput works on a copy because what it sends can change the deque under any
            // reference.
            QueuedMessage entry = queue[i];
            bool keep = ResolveInput(entry);
            // Messages sent meanwhile may have changed the queue: find the entry again.
            auto it = std::find_if(queue.begin(), queue.end(), [&](const QueuedMessage& q) {
                return q.serial == entry.serial;
            });
            if (it == queue.end()) {
                // The entry is gone: size_t(-1) wraps to 0 at the loop's ++i, restarting from the
                // front.
                i = std::size_t(-1);
                continue;
            }
            std::size_t at = std::size_t(it - queue.begin());
            if (!keep) {
                queue.erase(it);
                // Dropped: the scan goes on at the same position, at-1 wrapping likewise when at
                // is 0.
                i = at - 1;
                continue;
            }
            entry.kind = InputKind::Ready;
            entry.resolving = false;
            queue[at] = std::move(entry);
            // The now ready message then goes through the filter below at its current position.
            i = at;
        }
        if (!Matches(queue[i].msg, hwnd, first, last))
            continue;
        *msg = queue[i].msg;
        if (remove) {
            auto& s = State();
            // Key state and typed characters follow only removed messages, so peeking without
            // PM_REMOVE changes neither.
            s.last_chars = std::move(queue[i].chars);
            if (msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN)
                s.key_typed = false;
            queue.erase(queue.begin() + std::ptrdiff_t(i));
            UpdateSyncKeyState(*msg);
        }
        return true;
    }
    return false;
}

} // namespace

// Serials start at 1 and differ for each call; TakeFrom finds entries again by them.
void PostInput(QueuedMessage entry) {
    auto& q = State().input_queue;
    static std::uint64_t serial = 0;
    entry.serial = ++serial;
    // Only the latest of successive mouse moves with the same buttons is kept.
    if (entry.kind == InputKind::Mouse && entry.event.type == host::EventType::MouseMove &&
        !q.empty() && q.back().kind == InputKind::Mouse && !q.back().resolving &&
        q.back().event.type == host::EventType::MouseMove &&
        q.back().event.buttons == entry.event.buttons) {
        // The queued move takes the newer event and point; an entry being resolved is not merged
        // into.
        q.back().event = entry.event;
        q.back().msg.pt = entry.msg.pt;
        return;
    }
    q.push_back(std::move(entry));
}

// The maximum value means there is no timer.
std::uint64_t NextTimerDue() {
    std::uint64_t next = std::numeric_limits<std::uint64_t>::max();
    for (const Timer& t : State().timers)
        next = std::min(next, t.due);
    return next;
}

// A pending quit, a window needing paint and a due timer count as work as well as queued messages.
bool HasPendingWork() {
    auto& s = State();
    return !s.posted.empty() || !s.input_queue.empty() || s.quit || FindPaint(s.desktop, nullptr) ||
           DueTimer(nullptr);
}

// Returns false only when nothing can arrive; true after a wait, even one that got no event.
bool WaitForInput(std::uint32_t timeout_ms) {
    auto& s = State();
    if (!s.display)
        return false;
    std::uint64_t now = Clock().now_ms();
    std::uint64_t next = NextTimerDue();
    // A timer is already due: return without waiting.
    if (next <= now)
        return true;
    if (next - now < timeout_ms)
        timeout_ms = std::uint32_t(next - now);
    // Without a display nothing more can come once the script has run out: only
    // a timer's first tick is still waited for (the end of a logo, a deferred
    // step); timers that already tick again and again would keep the run going
    // for ever.
    if (s.display->headless() && static_cast<host::HeadlessDisplay*>(s.display)->script_done() &&
        std::none_of(s.timers.begin(), s.timers.end(), [](const Timer& t) { return !t.ticked; }))
        return false;
    // A blinking caret wakes the wait too, as a timer would.
    const std::uint64_t blink = NextCaretBlink();
    // A due blink turns the wait into a poll.
    if (blink <= now)
        timeout_ms = 0;
    else if (blink - now < timeout_ms)
        timeout_ms = std::uint32_t(blink - now);
    FlushFrames();
    // The picture is shown when the program goes idle, at most about sixty times a second.
    static std::uint64_t last_present = 0;
    // Presents when 16 ms passed since the last present, when a wait of 16 ms or more is coming,
    // or when the clock went back: waiting 5 ms at 100 after presenting at 90 skips it.
    if (now - last_present >= 16 || timeout_ms >= 16 || now < last_present) {
        s.display->present();
        last_present = now;
    }
    host::Event event;
    // One event is translated, then any others already waiting.
    if (s.display->wait_event(event, timeout_ms)) {
        TranslateHostEvent(event);
        PumpHostEvents();
    }
    CaretTick();
    return true;
}

namespace {
// The filter is held in a function-local static and is empty until set.
std::function<bool(MSG&)>& MainLoopFilter() {
    static std::function<bool(MSG&)> filter;
    return filter;
}
} // namespace

void SetMainLoopFilter(std::function<bool(MSG&)> filter) {
    MainLoopFilter() = std::move(filter);
}

// Takes and dispatches at most one message, without waiting.
Step DispatchOne() {
    MSG m;
    if (!PeekMessage(&m, nullptr, 0, 0, PM_REMOVE))
        return Step::None;
    if (m.message == WM_QUIT) {
        // It stays pending for the program's own loop.
        PostQuitMessage(int(m.wParam));
        return Step::Quit;
    }
    // Outside modal loops a filter returning true consumes the message with no translate or
    // dispatch.
    if (State().modal_depth == 0 && MainLoopFilter() && MainLoopFilter()(m))
        return Step::Dispatched;
    TranslateMessage(&m);
    DispatchMessage(&m);
    return Step::Dispatched;
}

// Waits for one message; false when a quit was taken (and posted again) or nothing can arrive.
bool NextModalMessage(MSG& m) {
    while (!PeekMessage(&m, nullptr, 0, 0, PM_REMOVE))
        if (!WaitForInput(kWaitForever))
            return false;
    if (m.message == WM_QUIT) {
        PostQuitMessage(int(m.wParam));
        return false;
    }
    return true;
}

// modal_depth is raised while the loop runs, which bypasses the main-loop filter, and lowered on
// every exit.
bool ModalLoop(const std::function<bool()>& done) {
    ++State().modal_depth;
    bool ok = true;
    while (!done()) {
        Step step = DispatchOne();
        if (step == Step::Quit) {
            ok = false;
            break;
        }
        if (step == Step::None && !WaitForInput(kWaitForever)) {
            ok = false;
            break;
        }
    }
    --State().modal_depth;
    return ok;
}

void KillWindowTimers(HWND hwnd) {
    std::erase_if(State().timers, [&](const Timer& t) { return t.hwnd == hwnd; });
}

void DropWindowMessages(HWND hwnd) {
    auto& s = State();
    std::erase_if(s.posted, [&](const QueuedMessage& q) { return q.msg.hwnd == hwnd; });
    std::erase_if(s.input_queue, [&](const QueuedMessage& q) { return q.msg.hwnd == hwnd; });
}

// Drains every waiting host event without blocking.
void PumpHostEvents() {
    auto& s = State();
    if (!s.display)
        return;
    host::Event event;
    while (s.display->poll_event(event))
        TranslateHostEvent(event);
}

// Only dispatched messages count toward max_messages. When the queue is empty it returns true
// unless a headless script still has input to give, which is waited for; false on a quit or once
// max_messages are dispatched.
bool RunUntilIdle(int max_messages) {
    auto& s = State();
    for (int n = 0; n < max_messages;) {
        Step step = DispatchOne();
        if (step == Step::Quit)
            return false;
        if (step == Step::Dispatched) {
            ++n;
            continue;
        }
        if (!s.display || !s.display->headless() ||
            static_cast<host::HeadlessDisplay*>(s.display)->script_done())
            return true;
        WaitForInput(kWaitForever);
    }
    return false;
}

// Waits at most until the next timer or the deadline, and returns false on the deadline, a quit,
// or no display.
bool RunUntil(const std::function<bool()>& done, std::uint32_t timeout_ms) {
    std::uint64_t deadline = Clock().now_ms() + timeout_ms;
    while (!done()) {
        std::uint64_t now = Clock().now_ms();
        if (now >= deadline)
            return false;
        Step step = DispatchOne();
        if (step == Step::Quit)
            return false;
        if (step == Step::Dispatched)
            continue;
        if (!State().display)
            return false;
        host::Event event;
        std::uint64_t next = std::min(NextTimerDue(), deadline);
        if (State().display->wait_event(event, std::uint32_t(next > now ? next - now : 0)))
            TranslateHostEvent(event);
        CaretTick();
    }
    return true;
}

} // namespace win16

using namespace win16;

BOOL PeekMessage(MSG* msg, HWND hwnd, UINT first, UINT last, UINT flags) {
    if (!msg)
        return FALSE;
    auto& s = State();
    // Host events are pulled first so their input can be taken in this call.
    PumpHostEvents();
    FlushFrames();
    bool remove = flags & PM_REMOVE;
    // Posted messages are searched before input.
    if (TakeFrom(s.posted, msg, hwnd, first, last, remove) ||
        TakeFrom(s.input_queue, msg, hwnd, first, last, remove)) {
        if (remove)
            s.last_message = *msg;
        return TRUE;
    }
    // A quit is only taken with no window filter.
    if (s.quit && !hwnd && InRange(WM_QUIT, first, last)) {
        *msg = MSG{nullptr, WM_QUIT, WPARAM(s.quit_code), 0, 0, {}};
        Stamp(*msg);
        if (remove)
            s.quit = false;
        return TRUE;
    }
    // WM_PAINT is never removed: it comes again until the window's update region is empty.
    if (InRange(WM_PAINT, first, last))
        if (HWND h = FindPaint(s.desktop, hwnd)) {
            *msg = MSG{h, WM_PAINT, 0, 0, 0, {}};
            Stamp(*msg);
            return TRUE;
        }
    if (InRange(WM_TIMER, first, last))
        if (Timer* t = DueTimer(hwnd)) {
            *msg = MSG{t->hwnd, WM_TIMER, t->id, reinterpret_cast<LPARAM>(t->proc), 0, {}};
            Stamp(*msg);
            if (remove) {
                // The next tick counts from now, not from the old due time: a 100 ms timer taken
                // 350 ms late is next due 100 ms later, with no ticks to catch up.
                t->due = Clock().now_ms() + t->period;
                t->ticked = true;
            }
            return TRUE;
        }
    return FALSE;
}

BOOL GetMessage(MSG* msg, HWND hwnd, UINT first, UINT last) {
    if (!msg)
        return FALSE;
    // Without PM_REMOVE taking anything, each wait is followed by another look.
    while (!PeekMessage(msg, hwnd, first, last, PM_REMOVE)) {
        if (WaitForInput(kWaitForever))
            continue;
        // Nothing can ever arrive on the headless host: end the loop.
        PostQuitMessage(0);
        if (!PeekMessage(msg, hwnd, first, last, PM_REMOVE)) {
            // A filter hides the quit; it stays pending for the program's own loop.
            *msg = MSG{nullptr, WM_QUIT, 0, 0, 0, {}};
            Stamp(*msg);
            return FALSE;
        }
        break; // the message just taken (the quit, or what came before it) is the answer
    }
    // FALSE for WM_QUIT, TRUE for anything else.
    return msg->message != WM_QUIT;
}

// Removes nothing; returns FALSE when nothing can ever arrive.
BOOL WaitMessage() {
    while (!HasPendingWork())
        if (!WaitForInput(kWaitForever))
            return FALSE;
    return TRUE;
}

BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto& s = State();
    // Any handle that is not a window is refused, except 0xFFFF; a null handle is posted with no
    // window.
    if (hwnd && !Find(hwnd) && hwnd != reinterpret_cast<HWND>(0xFFFF))
        return FALSE;
    MSG m{hwnd, message, wParam, lParam, 0, {}};
    Stamp(m);
    // 0xFFFF posts one copy to each top-level window there at the time of posting.
    if (hwnd == reinterpret_cast<HWND>(0xFFFF)) {
        if (Window* desk = Find(s.desktop))
            for (HWND h : desk->children) {
                m.hwnd = h;
                s.posted.push_back({m, {}});
            }
        return TRUE;
    }
    s.posted.push_back({m, {}});
    return TRUE;
}

LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // 0xFFFF sends to a copy of the top-level list, skipping windows destroyed meanwhile, and
    // returns 0.
    if (hwnd == reinterpret_cast<HWND>(0xFFFF)) {
        if (Window* desk = Find(State().desktop)) {
            auto tops = desk->children;
            for (HWND h : tops)
                if (Find(h))
                    SendMessage(h, message, wParam, lParam);
        }
        return 0;
    }
    Window* w = Find(hwnd);
    if (!w)
        return 0;
    // The window procedure is called at once; nothing is queued.
    return CallWindowProc(w->proc, hwnd, message, wParam, lParam);
}

// Sends are plain calls, so no window is ever inside one sent from elsewhere.
BOOL InSendMessage() {
    return FALSE;
}

LRESULT DispatchMessage(const MSG* msg) {
    if (!msg)
        return 0;
    // A timer with a callback calls it with the message time instead of the window procedure.
    if (msg->message == WM_TIMER && msg->lParam) {
        auto proc = reinterpret_cast<TIMERPROC>(msg->lParam);
        proc(msg->hwnd, WM_TIMER, UINT(msg->wParam), msg->time);
        return 0;
    }
    Window* w = Find(msg->hwnd);
    if (!w)
        return 0;
    LRESULT r = CallWindowProc(w->proc, msg->hwnd, msg->message, msg->wParam, msg->lParam);
    // A window that did not paint is not asked again and again.
    if (msg->message == WM_PAINT)
        if (Window* still = Find(msg->hwnd); still && !still->update.empty())
            ValidateRect(msg->hwnd, nullptr);
    return r;
}

void PostQuitMessage(int exit_code) {
    auto& s = State();
    // The quit is a flag, not a queued message; another call replaces the code.
    s.quit = true;
    s.quit_code = exit_code;
}

// Both this and GetMessagePos come from the last message removed by PeekMessage.
DWORD GetMessageTime() {
    return State().last_message.time;
}

DWORD GetMessagePos() {
    const POINT& p = State().last_message.pt;
    // x in the low word, y in the high word.
    return DWORD(MAKELONG(p.x, p.y));
}

// The period is clamped to 1..0xFFFFFFFE ms. Window-less timers get a fresh id from a counter that
// restarts at 0x7F00 when it wraps to 0. A timer with the same window and id is replaced with the
// new period, due time and proc. A window timer returns its id, or 1 when that id is 0.
UINT SetTimer(HWND hwnd, UINT id, UINT period_ms, TIMERPROC proc) {
    auto& s = State();
    if (hwnd && !Find(hwnd))
        return 0;
    period_ms = std::clamp(period_ms, 1u, 0xFFFFFFFEu);
    if (!hwnd) {
        id = s.next_timer_id++;
        if (s.next_timer_id == 0)
            s.next_timer_id = 0x7F00;
    }
    std::uint64_t due = Clock().now_ms() + period_ms;
    for (Timer& t : s.timers)
        if (t.hwnd == hwnd && t.id == id) {
            t = {hwnd, id, period_ms, due, proc};
            return hwnd ? (id ? id : 1) : id;
        }
    s.timers.push_back({hwnd, id, period_ms, due, proc});
    return hwnd ? (id ? id : 1) : id;
}

// Removes the first timer with this window and id; FALSE when there is none.
BOOL KillTimer(HWND hwnd, UINT id) {
    auto& timers = State().timers;
    auto it = std::find_if(timers.begin(), timers.end(),
                           [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
    if (it == timers.end())
        return FALSE;
    timers.erase(it);
    return TRUE;
}
