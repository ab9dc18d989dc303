#pragma once
// The headless twin of the host window: input comes from a script that a test
// fills, time is virtual, beeps go to a log and the picture can be saved as PNG.
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "host/display.h"

namespace host {

struct ToneRecord {
    unsigned frequency_hz;
    unsigned duration_ms;
    std::uint64_t at_ms;
};

class HeadlessDisplay final : public Display {
public:
    explicit HeadlessDisplay(const DisplayOptions& options = {});

    bool headless() const override { return true; }
    std::string name() const override { return "headless"; }
    void set_title(std::string_view utf8) override { title_ = utf8; }
    const std::string& title() const override { return title_; }
    void tone(unsigned frequency_hz, unsigned duration_ms) override;
    Clock& clock() override { return clock_; }
    VirtualClock& virtual_clock() { return clock_; }

    // The script, played in order.
    void push(const Event& event);
    void key(std::uint16_t scancode);          // press and release
    void key_press(std::uint16_t scancode);
    void key_release(std::uint16_t scancode);
    void text(std::string_view utf8);          // one Text event per character
    void move(int x, int y);
    void click(int x, int y, std::uint8_t button = kButtonLeft);
    void double_click(int x, int y, std::uint8_t button = kButtonLeft);
    // Press at (x0, y0), move in steps, release at (x1, y1).
    void drag(int x0, int y0, int x1, int y1, std::uint8_t button = kButtonLeft, int steps = 4);
    void wheel(int amount);
    void wait(std::uint32_t ms);               // the user pauses
    // Runs the action when the script reaches it, before the events after it
    // are taken (a test looks at the screen there).
    void call(std::function<void()> action);
    void quit();

    bool script_done() const { return script_.empty(); }
    bool input_exhausted() const override { return script_done(); }
    // When the script has run out, deliver a quit request (for whole-program runs).
    void set_quit_when_done(bool on) { quit_when_done_ = on; }

    const std::vector<ToneRecord>& tones() const { return tones_; }
    unsigned presented() const { return presents(); }
    // Times the program waited for input and was woken again (by input or its timeout).
    unsigned wakeups() const { return wakeups_; }
    // While recording: the changed rectangles the window was given, and the
    // virtual times of each present and each wake-up, in order.
    void record(bool on) { recording_ = on; }
    const std::vector<PixelRect>& shown_rects() const { return shown_rects_; }
    const std::vector<std::uint64_t>& present_times() const { return present_times_; }
    const std::vector<std::uint64_t>& wakeup_times() const { return wakeup_times_; }


protected:
    bool next_event(Event& event) override;
    bool wait_next_event(Event& event, std::uint32_t timeout_ms) override;
    void show(const PixelRect& changed) override {
        if (recording_) {
            shown_rects_.push_back(changed);
            present_times_.push_back(clock_.now_ms());
        }
    }

private:
    struct Step {
        bool is_wait;
        Event event;
        std::uint32_t wait_ms;
        std::function<void()> action;
    };
    void push_mouse(EventType type, int x, int y, std::uint8_t button);
    bool wait_for_step(Event& event, std::uint32_t timeout_ms);
    bool run_ready_watches();

    std::string title_;
    VirtualClock clock_;
    std::deque<Step> script_;
    bool wait_started_ = false;
    std::uint64_t wait_until_ = 0;
    bool quit_when_done_ = false;
    bool quit_sent_ = false;
    std::uint8_t script_buttons_ = 0;
    int script_x_ = 0, script_y_ = 0;
    std::vector<ToneRecord> tones_;
    unsigned wakeups_ = 0;
    bool recording_ = false;
    std::vector<PixelRect> shown_rects_;
    std::vector<std::uint64_t> present_times_, wakeup_times_;
};

} // namespace host
