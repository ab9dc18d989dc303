#pragma once
// The host window under a program: one frame buffer shown scaled to fit, input
// events, key and mouse state, beeps and the clock. Two implementations share
// this interface: a real window (SDL2) and a headless twin driven by a script.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/clock.h"
#include "host/event.h"
#include "host/frame_buffer.h"

namespace host {

// The pointer's look over the window.
enum class CursorShape : std::uint8_t {
    Arrow,
    IBeam,
    Wait,
    Cross,
    UpArrow,
    SizeAll,
    SizeNWSE,
    SizeNESW,
    SizeWE,
    SizeNS,
    Hidden,
    Image, // a picture of the program's own
};

// A pointer picture of the program's own: ARGB pixels, rows from the top, alpha 0
// where the screen shows through; the hot spot is the pixel that points.
struct CursorImage {
    int width = 0, height = 0;
    int hot_x = 0, hot_y = 0;
    std::vector<std::uint32_t> argb;
    friend bool operator==(const CursorImage&, const CursorImage&) = default;
};

class Display {
public:
    virtual ~Display() = default;

    virtual bool headless() const = 0;
    // Which screen this is, for programs that keep one copy per screen: the X or
    // Wayland display's name; "headless" for the twin without a screen.
    virtual std::string name() const { return headless() ? "headless" : "screen"; }
    // A scripted display whose script has run out: no input will ever come.
    virtual bool input_exhausted() const { return false; }
    // Runs last_words in the program's thread when the connection to the window
    // system is lost (the server ended, the session closed); the program then
    // ends as the window system's library ends it, unless last_words ends it
    // first. Once per process; the headless twin is never lost.
    virtual void on_connection_lost(void (*last_words)()) { (void)last_words; }
    // Brings the window back when minimised, in front of the others, with the
    // keyboard: what a program asked to come forward does (the headless twin has
    // nothing to bring).
    virtual void raise() {}
    // The window title, in UTF-8 (the caller converts from its code page).
    virtual void set_title(std::string_view utf8) = 0;
    virtual const std::string& title() const = 0;

    // The frame buffer the program draws into; resize it to change the picture size.
    FrameBuffer& frame() { return frame_; }
    const FrameBuffer& frame() const { return frame_; }
    void resize(int width, int height, std::uint32_t fill = 0) {
        frame_.resize(width, height, fill);
    }
    // Shows the frame buffer as it is now. Only the rectangle that changed since
    // the last present reaches the window, and nothing at all when nothing did.
    void present();
    // Shows the whole frame again, changed or not (the window's content may have
    // been lost, as when another program had the terminal).
    void refresh();
    // Presents that reached the window.
    unsigned presents() const { return presents_; }
    // What the window shows now, at frame-buffer size (for screenshots and tests).
    virtual bool capture(FrameBuffer& out) {
        out = shown_;
        return true;
    }

    // Next input event without waiting; false when there is none.
    bool poll_event(Event& event);
    // Waits at most timeout_ms for an event (time passes on the display's clock).
    bool wait_event(Event& event, std::uint32_t timeout_ms);

    // A descriptor whose readiness to read (or hang-up) wakes the wait: its function
    // runs there and the wait ends without an event. The function must take what
    // is waiting, or it is called again at once. Watching a descriptor again
    // replaces its function.
    virtual void watch(int fd, std::function<void()> ready);
    virtual void unwatch(int fd);

    // State after the events delivered so far.
    bool key_down(std::uint16_t scancode) const;
    int mouse_x() const { return mouse_x_; }
    int mouse_y() const { return mouse_y_; }
    std::uint8_t mouse_buttons() const { return mouse_buttons_; }

    // Shows the pointer with a shape (the headless twin only remembers it).
    virtual void set_cursor(CursorShape shape) { cursor_ = shape; }
    // Shows the pointer as a picture; its shape is then Image.
    virtual void set_cursor(const CursorImage& image) {
        cursor_ = CursorShape::Image;
        cursor_image_ = image;
    }
    CursorShape cursor() const { return cursor_; }
    const CursorImage& cursor_image() const { return cursor_image_; }

    // A beep of the given frequency and length; it does not block.
    virtual void tone(unsigned frequency_hz, unsigned duration_ms) = 0;

    virtual Clock& clock() = 0;

    // The host's clipboard text, in UTF-8. The headless twin keeps it in the process.
    virtual void set_clipboard_text(std::string_view utf8) {
        clipboard_ = utf8;
        clipboard_image_.clear();
    }
    virtual std::string clipboard_text() { return clipboard_; }
    // Offers a picture (PNG bytes) on the host's clipboard in place of any text, for
    // other programs to paste; the headless twin keeps it in the process.
    virtual void set_clipboard_image(std::vector<std::uint8_t> png) {
        clipboard_image_ = std::move(png);
        clipboard_.clear();
    }
    const std::vector<std::uint8_t>& clipboard_image() const { return clipboard_image_; }

protected:
    virtual bool next_event(Event& event) = 0;
    virtual bool wait_next_event(Event& event, std::uint32_t timeout_ms) = 0;
    // Puts the rectangle of shown() on the window; shown() holds the new picture.
    virtual void show(const PixelRect& changed) = 0;
    // The picture the window was last given, at frame-buffer size.
    const FrameBuffer& shown() const { return shown_; }
    struct Watch {
        int fd;
        std::function<void()> ready;
    };
    const std::vector<Watch>& watches() const { return watches_; }
    // Runs the function of a watched descriptor; false when it is not watched.
    bool run_watch(int fd);

private:
    void track(const Event& event);

    FrameBuffer frame_;
    FrameBuffer shown_;
    unsigned presents_ = 0;
    CursorShape cursor_ = CursorShape::Arrow;
    CursorImage cursor_image_;
    std::vector<Watch> watches_;
    std::string clipboard_;
    std::vector<std::uint8_t> clipboard_image_;
    std::uint8_t keys_[512] = {};
    int mouse_x_ = 0, mouse_y_ = 0;
    std::uint8_t mouse_buttons_ = 0;
};

struct DisplayOptions {
    std::string title;
    int width = 640;
    int height = 480;
    // Headless even when a display is there (also when HOST_DISPLAY=headless).
    bool force_headless = false;
    // Called once the window system is reached, before the window is made (on
    // the headless twin, before it is made): where work for another thread is
    // started beside the window's opening. Not sooner: once a second thread has
    // started, the C library locks every character read from a file for the rest
    // of the process, and the input method's set-up reads its compose table one
    // character at a time, several times slower so.
    std::function<void()> connected;
};

// A real window when a display is there and SDL2 can open one, else the headless
// twin. HOST_DISPLAY=headless or =sdl in the environment overrides the choice.
std::unique_ptr<Display> open_display(const DisplayOptions& options);

// The name of the screen open_display(options) would open (see Display::name()),
// told from the environment without reaching it: a program that keeps one copy
// per screen finds the running copy before it makes a window of its own.
std::string display_name(const DisplayOptions& options);

// Opens the real window or returns null (no display, or SDL2 failed).
std::unique_ptr<Display> open_sdl_display(const DisplayOptions& options);

} // namespace host
