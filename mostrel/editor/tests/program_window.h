#pragma once
// The editor in a real window on the X display, watched between its polls.
#include <SDL.h>

#include <functional>
#include <string>
#include <utility>

#include "host/display.h"

namespace mostrel::editor::testing {

// The window on the screen, with a look at the program between its polls: the
// probe sees the program's windows and may put the user's next keys in.
class ProbedWindow : public host::Display {
public:
    ProbedWindow(host::Display& window, std::function<void()> probe)
        : window_(window), probe_(std::move(probe)) {}
    bool headless() const override { return false; }
    std::string name() const override { return window_.name(); }
    void set_title(std::string_view utf8) override { window_.set_title(utf8); }
    const std::string& title() const override { return window_.title(); }
    void set_cursor(host::CursorShape shape) override { window_.set_cursor(shape); }
    void set_cursor(const host::CursorImage& image) override { window_.set_cursor(image); }
    void tone(unsigned frequency_hz, unsigned duration_ms) override {
        window_.tone(frequency_hz, duration_ms);
    }
    host::Clock& clock() override { return window_.clock(); }
    void on_connection_lost(void (*last_words)()) override {
        window_.on_connection_lost(last_words);
    }

protected:
    bool next_event(host::Event& event) override {
        probe_();
        return window_.poll_event(event);
    }
    bool wait_next_event(host::Event& event, std::uint32_t timeout_ms) override {
        probe_();
        return window_.wait_event(event, timeout_ms);
    }
    void show(const host::PixelRect&) override {
        window_.frame() = shown();
        window_.present();
    }

private:
    host::Display& window_;
    std::function<void()> probe_;
};

// A key as the window system gives it, with a modifier held around it.
inline void SdlKey(SDL_Scancode code, SDL_Scancode held = SDL_SCANCODE_UNKNOWN) {
    auto push = [](Uint32 type, SDL_Scancode c) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.scancode = c;
        SDL_PushEvent(&e);
    };
    if (held != SDL_SCANCODE_UNKNOWN)
        push(SDL_KEYDOWN, held);
    push(SDL_KEYDOWN, code);
    push(SDL_KEYUP, code);
    if (held != SDL_SCANCODE_UNKNOWN)
        push(SDL_KEYUP, held);
}

} // namespace mostrel::editor::testing
