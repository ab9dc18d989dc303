#include "host/display.h"

#include <cstdlib>
#include <cstring>
#include <utility>

#include "host/headless_display.h"

namespace host {

namespace {
std::size_t key_index(std::uint16_t scancode) {
    return (scancode & 0xFFu) | ((scancode & scan::kExtended) ? 0x100u : 0u);
}
} // namespace

bool Display::poll_event(Event& event) {
    if (!next_event(event))
        return false;
    track(event);
    return true;
}

bool Display::wait_event(Event& event, std::uint32_t timeout_ms) {
    if (!wait_next_event(event, timeout_ms))
        return false;
    track(event);
    return true;
}

void Display::present() {
    FrameBuffer& f = frame_;
    PixelRect changed;
    if (shown_.width() != f.width() || shown_.height() != f.height()) {
        shown_ = f;
        changed = {0, 0, f.width(), f.height()};
    } else {
        if (!f.written())
            return;
        const int top = f.written_top(), bottom = f.written_bottom();
        changed = changed_rect(f, shown_, top, bottom);
        for (int y = changed.top; y < changed.bottom; ++y)
            std::memcpy(shown_.row(y) + changed.left, std::as_const(f).row(y) + changed.left,
                        std::size_t(changed.right - changed.left) * sizeof(std::uint32_t));
    }
    f.forget_written();
    shown_.forget_written();
    if (changed.empty())
        return;
    ++presents_;
    show(changed);
}

void Display::refresh() {
    shown_ = frame_;
    frame_.forget_written();
    shown_.forget_written();
    ++presents_;
    show({0, 0, frame_.width(), frame_.height()});
}

void Display::watch(int fd, std::function<void()> ready) {
    for (Watch& w : watches_)
        if (w.fd == fd) {
            w.ready = std::move(ready);
            return;
        }
    watches_.push_back({fd, std::move(ready)});
}

void Display::unwatch(int fd) {
    std::erase_if(watches_, [fd](const Watch& w) { return w.fd == fd; });
}

bool Display::run_watch(int fd) {
    for (const Watch& w : watches_)
        if (w.fd == fd) {
            // A copy: the function may unwatch its own descriptor.
            const std::function<void()> ready = w.ready;
            if (ready)
                ready();
            return true;
        }
    return false;
}

bool Display::key_down(std::uint16_t scancode) const { return keys_[key_index(scancode)] != 0; }

void Display::track(const Event& event) {
    switch (event.type) {
    case EventType::KeyDown:
        keys_[key_index(event.scancode)] = 1;
        break;
    case EventType::KeyUp:
        keys_[key_index(event.scancode)] = 0;
        break;
    case EventType::MouseMove:
    case EventType::MouseDown:
    case EventType::MouseUp:
        mouse_x_ = event.x;
        mouse_y_ = event.y;
        mouse_buttons_ = event.buttons;
        break;
    default:
        break;
    }
}

namespace {
bool wants_headless(const DisplayOptions& options) {
    const char* choice = std::getenv("HOST_DISPLAY");
    bool headless = options.force_headless;
    if (choice && std::strcmp(choice, "headless") == 0)
        headless = true;
    if (choice && std::strcmp(choice, "sdl") == 0)
        headless = false;
    else if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        headless = true;
    return headless;
}
} // namespace

std::string display_name(const DisplayOptions& options) {
    if (wants_headless(options))
        return "headless";
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY"})
        if (const char* v = std::getenv(variable); v && *v)
            return v;
    return "sdl";
}

std::unique_ptr<Display> open_display(const DisplayOptions& options) {
    const bool headless = wants_headless(options);
    bool connected = false;
    if (!headless) {
        DisplayOptions sdl = options;
        sdl.connected = [&] {
            connected = true;
            if (options.connected)
                options.connected();
        };
        if (auto display = open_sdl_display(sdl))
            return display;
    }
    if (!connected && options.connected)
        options.connected();
    return std::make_unique<HeadlessDisplay>(options);
}

} // namespace host
