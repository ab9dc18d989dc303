#include "host/headless_display.h"

#include <poll.h>

#include <vector>

#include "core/codepage.h"

namespace host {

HeadlessDisplay::HeadlessDisplay(const DisplayOptions& options) : title_(options.title) {
    resize(options.width, options.height);
}

void HeadlessDisplay::tone(unsigned frequency_hz, unsigned duration_ms) {
    tones_.push_back({frequency_hz, duration_ms, clock_.now_ms()});
}

void HeadlessDisplay::push(const Event& event) { script_.push_back({false, event, 0, {}}); }

void HeadlessDisplay::key_press(std::uint16_t scancode) {
    Event e;
    e.type = EventType::KeyDown;
    e.scancode = scancode;
    push(e);
}

void HeadlessDisplay::key_release(std::uint16_t scancode) {
    Event e;
    e.type = EventType::KeyUp;
    e.scancode = scancode;
    push(e);
}

void HeadlessDisplay::key(std::uint16_t scancode) {
    key_press(scancode);
    key_release(scancode);
}

void HeadlessDisplay::text(std::string_view utf8) {
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        auto cp = core::next_utf8(utf8, pos);
        if (!cp)
            continue;
        Event e;
        e.type = EventType::Text;
        e.text = *cp;
        push(e);
    }
}

void HeadlessDisplay::push_mouse(EventType type, int x, int y, std::uint8_t button) {
    if (type == EventType::MouseDown)
        script_buttons_ |= button;
    else if (type == EventType::MouseUp)
        script_buttons_ &= static_cast<std::uint8_t>(~button);
    script_x_ = x;
    script_y_ = y;
    Event e;
    e.type = type;
    e.x = x;
    e.y = y;
    e.button = type == EventType::MouseMove ? 0 : button;
    e.buttons = script_buttons_;
    push(e);
}

void HeadlessDisplay::move(int x, int y) { push_mouse(EventType::MouseMove, x, y, 0); }

void HeadlessDisplay::click(int x, int y, std::uint8_t button) {
    if (x != script_x_ || y != script_y_)
        move(x, y);
    push_mouse(EventType::MouseDown, x, y, button);
    push_mouse(EventType::MouseUp, x, y, button);
}

void HeadlessDisplay::double_click(int x, int y, std::uint8_t button) {
    click(x, y, button);
    wait(50);
    click(x, y, button);
}

void HeadlessDisplay::drag(int x0, int y0, int x1, int y1, std::uint8_t button, int steps) {
    if (steps < 1)
        steps = 1;
    if (x0 != script_x_ || y0 != script_y_)
        move(x0, y0);
    push_mouse(EventType::MouseDown, x0, y0, button);
    for (int i = 1; i <= steps; ++i)
        push_mouse(EventType::MouseMove, x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps,
                   0);
    push_mouse(EventType::MouseUp, x1, y1, button);
}

void HeadlessDisplay::wheel(int amount) {
    Event e;
    e.type = EventType::Wheel;
    e.wheel = amount;
    e.x = script_x_;
    e.y = script_y_;
    e.buttons = script_buttons_;
    push(e);
}

void HeadlessDisplay::wait(std::uint32_t ms) { script_.push_back({true, {}, ms, {}}); }

void HeadlessDisplay::call(std::function<void()> action) {
    script_.push_back({false, {}, 0, std::move(action)});
}

void HeadlessDisplay::quit() {
    Event e;
    e.type = EventType::Quit;
    push(e);
}

bool HeadlessDisplay::next_event(Event& event) {
    while (!script_.empty()) {
        Step& step = script_.front();
        if (step.action) {
            // Off the script first: the action may add steps.
            std::function<void()> action = std::move(step.action);
            script_.pop_front();
            action();
            continue;
        }
        if (!step.is_wait) {
            event = step.event;
            script_.pop_front();
            return true;
        }
        if (!wait_started_) {
            wait_started_ = true;
            wait_until_ = clock_.now_ms() + step.wait_ms;
        }
        if (clock_.now_ms() < wait_until_)
            return false;
        wait_started_ = false;
        script_.pop_front();
    }
    if (quit_when_done_ && !quit_sent_) {
        quit_sent_ = true;
        event = Event{};
        event.type = EventType::Quit;
        return true;
    }
    return false;
}

bool HeadlessDisplay::wait_next_event(Event& event, std::uint32_t timeout_ms) {
    const bool got = wait_for_step(event, timeout_ms);
    ++wakeups_;
    if (recording_)
        wakeup_times_.push_back(clock_.now_ms());
    return got;
}

// Descriptors are real even when time is not: one that is ready ends the wait
// before the virtual clock moves on.
bool HeadlessDisplay::run_ready_watches() {
    if (watches().empty())
        return false;
    std::vector<pollfd> fds;
    for (const Watch& w : watches())
        fds.push_back({w.fd, POLLIN, 0});
    if (::poll(fds.data(), fds.size(), 0) <= 0)
        return false;
    bool ran = false;
    for (const pollfd& p : fds)
        if (p.revents & (POLLIN | POLLHUP | POLLERR))
            ran = run_watch(p.fd) || ran;
    return ran;
}

bool HeadlessDisplay::wait_for_step(Event& event, std::uint32_t timeout_ms) {
    if (next_event(event))
        return true;
    if (run_ready_watches())
        return false;
    const std::uint64_t deadline = clock_.now_ms() + timeout_ms;
    // A pause in the script ends before the timeout: let time run to its end.
    if (!script_.empty() && wait_started_ && wait_until_ <= deadline) {
        clock_.advance_to(wait_until_);
        return next_event(event);
    }
    clock_.advance_to(deadline);
    return next_event(event);
}

} // namespace host
