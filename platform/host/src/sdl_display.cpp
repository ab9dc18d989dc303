// The real host window, through SDL2.
#include <fcntl.h>
#include <poll.h>
#include <sys/single_threaded.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "sdl_library.h"

#include "core/codepage.h"
#include "host/display.h"
#include "sdl_scancodes.h"
#include "x_selection.h"

namespace host {

namespace {

constexpr int kSampleRate = 22050;

// Standard error closed for a moment: an audio library that finds no sound card
// prints a screenful about it, and silence is the answer anyway.
class QuietStandardError {
public:
    QuietStandardError() {
        std::fflush(stderr);
        saved_ = ::dup(2);
        const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (saved_ >= 0 && null >= 0)
            ::dup2(null, 2);
        if (null >= 0)
            ::close(null);
    }
    ~QuietStandardError() {
        std::fflush(stderr);
        if (saved_ >= 0) {
            ::dup2(saved_, 2);
            ::close(saved_);
        }
    }
    QuietStandardError(const QuietStandardError&) = delete;
    QuietStandardError& operator=(const QuietStandardError&) = delete;

private:
    int saved_ = -1;
};

// SDL asks for the session bus as it starts. With no bus named, the D-Bus
// library runs dbus-launch in a child process to find or start one; where that
// program is not installed the child can only fail, and the fork and the wait
// for it hold the window up. The library is then told at once that there is no
// bus, for SDL's set-up only: the environment is put back after it.
class NoHopelessBusLaunch {
public:
    NoHopelessBusLaunch() {
        // The environment is changed only while no other thread can read it.
        if (!__libc_single_threaded || std::getenv("DBUS_SESSION_BUS_ADDRESS") || user_bus() ||
            launcher_installed())
            return;
        set_ = ::setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 0) == 0;
    }
    ~NoHopelessBusLaunch() {
        if (set_)
            ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    }
    NoHopelessBusLaunch(const NoHopelessBusLaunch&) = delete;
    NoHopelessBusLaunch& operator=(const NoHopelessBusLaunch&) = delete;

private:
    // The user's own bus, which the library takes without launching anything.
    static bool user_bus() {
        const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        struct stat st;
        return runtime && *runtime && ::lstat((std::string(runtime) + "/bus").c_str(), &st) == 0;
    }
    // Where the library looks for the program: its own folder, then the search path.
    static bool launcher_installed() {
        std::string folders = "/usr/bin:/bin:/usr/local/bin:";
        if (const char* path = std::getenv("PATH"))
            folders += path;
        std::string_view rest = folders;
        while (!rest.empty()) {
            const std::size_t colon = rest.find(':');
            std::string folder(rest.substr(0, colon));
            rest = colon == std::string_view::npos ? std::string_view{} : rest.substr(colon + 1);
            if (folder.empty())
                folder = ".";
            if (::access((folder + "/dbus-launch").c_str(), X_OK) == 0)
                return true;
        }
        return false;
    }

    bool set_ = false;
};

// SDL's wait cannot watch descriptors of ours, but it wakes for an event pushed
// from another thread: this thread sleeps in poll() on the watched descriptors
// and pushes one event when one is ready. It then leaves that descriptor alone
// until the window's thread has run its function and re-arms it, so a ready
// descriptor makes one event, not a stream.
class ReadyWatcher {
public:
    ReadyWatcher(const SdlLibrary& sdl, Uint32 event_type) : sdl_(sdl), event_type_(event_type) {}
    ~ReadyWatcher() { stop(); }
    ReadyWatcher(const ReadyWatcher&) = delete;
    ReadyWatcher& operator=(const ReadyWatcher&) = delete;

    Uint32 event_type() const { return event_type_; }

    void watch(int fd) {
        if (!start())
            return;
        {
            std::lock_guard lock(mutex_);
            for (Watched& w : fds_)
                if (w.fd == fd) {
                    w.armed = true;
                    nudge();
                    return;
                }
            fds_.push_back({fd, true});
        }
        nudge();
    }
    void unwatch(int fd) {
        {
            std::lock_guard lock(mutex_);
            std::erase_if(fds_, [fd](const Watched& w) { return w.fd == fd; });
        }
        nudge();
    }
    void rearm(int fd) {
        {
            std::lock_guard lock(mutex_);
            for (Watched& w : fds_)
                if (w.fd == fd)
                    w.armed = true;
        }
        nudge();
    }

private:
    struct Watched {
        int fd;
        bool armed;
    };

    bool start() {
        if (thread_.joinable())
            return true;
        if (::pipe2(pipe_, O_CLOEXEC | O_NONBLOCK) != 0)
            return false;
        thread_ = std::thread([this] { run(); });
        return true;
    }
    void stop() {
        if (!thread_.joinable())
            return;
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        nudge();
        thread_.join();
        ::close(pipe_[0]);
        ::close(pipe_[1]);
    }
    // Makes the thread look at the list again.
    void nudge() {
        if (pipe_[1] >= 0) {
            const char c = 0;
            [[maybe_unused]] const ssize_t n = ::write(pipe_[1], &c, 1);
        }
    }

    void run() {
        std::vector<pollfd> fds;
        for (;;) {
            fds.assign(1, pollfd{pipe_[0], POLLIN, 0});
            {
                std::lock_guard lock(mutex_);
                if (stopping_)
                    return;
                for (const Watched& w : fds_)
                    if (w.armed)
                        fds.push_back({w.fd, POLLIN, 0});
            }
            if (::poll(fds.data(), fds.size(), -1) < 0) {
                if (errno == EINTR)
                    continue;
                return;
            }
            if (fds[0].revents) {
                char drain[64];
                while (::read(pipe_[0], drain, sizeof drain) > 0) {
                }
            }
            for (std::size_t i = 1; i < fds.size(); ++i) {
                if (!fds[i].revents)
                    continue;
                bool push = false;
                {
                    std::lock_guard lock(mutex_);
                    for (Watched& w : fds_)
                        if (w.fd == fds[i].fd && w.armed) {
                            w.armed = false;
                            // A descriptor closed under us is dropped, not reported for ever.
                            push = !(fds[i].revents & POLLNVAL);
                        }
                }
                if (push) {
                    SDL_Event e{};
                    e.type = event_type_;
                    e.user.code = fds[i].fd;
                    sdl_.SDL_PushEvent(&e);
                }
            }
        }
    }

    const SdlLibrary& sdl_;
    const Uint32 event_type_;
    std::mutex mutex_;
    std::vector<Watched> fds_;
    bool stopping_ = false;
    int pipe_[2] = {-1, -1};
    std::thread thread_;
};

// The frame is put straight on the window's own surface: the window system gets
// the changed rectangle only, and no graphics pipeline is set up for a picture
// that is copied, not transformed.
class SdlDisplay final : public Display {
public:
    explicit SdlDisplay(const SdlLibrary& sdl) : sdl_(sdl) {}

    ~SdlDisplay() override {
        if (selection_) {
            unwatch(selection_->descriptor());
            selection_.reset();
        }
        watcher_.reset();
        for (SDL_Cursor* c : cursors_)
            if (c)
                sdl_.SDL_FreeCursor(c);
        for (auto& kept : pictures_)
            sdl_.SDL_FreeCursor(kept.second);
        if (audio_)
            sdl_.SDL_CloseAudioDevice(audio_);
        if (window_)
            sdl_.SDL_DestroyWindow(window_);
        sdl_.SDL_QuitSubSystem(SDL_INIT_VIDEO | (audio_tried_ ? SDL_INIT_AUDIO : 0));
    }

    bool open(const DisplayOptions& options) {
        // The window's surface in memory, shared with the X server; not a texture
        // drawn by a graphics pipeline, which SDL would otherwise put behind it.
        sdl_.SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        // Before SDL's own set-up, so that the handler SDL keeps and puts back
        // when it closes its connections is this one.
        if (const char* x = std::getenv("DISPLAY"); x && *x)
            tolerate_vanished_windows();
        {
            NoHopelessBusLaunch no_launch;
            if (sdl_.SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
                return false;
        }
        // Where the named display cannot be reached SDL falls back on a driver
        // with no screen, where the program would run unseen and never end: the
        // headless twin serves then, unless that driver was asked for by name.
        if (const char* driver = sdl_.SDL_GetCurrentVideoDriver()) {
            const std::string_view d = driver;
            const char* asked = std::getenv("SDL_VIDEODRIVER");
            if ((d == "offscreen" || d == "dummy") &&
                !(asked && std::string_view(asked).find(d) != std::string_view::npos))
                return false;
        }
        if (options.connected)
            options.connected();
        resize(options.width, options.height);
        title_ = options.title;
        window_ =
            sdl_.SDL_CreateWindow(title_.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  options.width, options.height, SDL_WINDOW_RESIZABLE);
        if (!window_)
            return false;
        sdl_.SDL_StartTextInput();
        return true;
    }

    bool headless() const override { return false; }
    std::string name() const override {
        const char* driver = sdl_.SDL_GetCurrentVideoDriver();
        const std::string d = driver ? driver : "";
        const char* v = std::getenv(d == "wayland" ? "WAYLAND_DISPLAY" : "DISPLAY");
        if (d == "wayland")
            return v && *v ? v : "wayland-0";
        if (d == "x11" && v && *v)
            return v;
        return d.empty() ? "sdl" : d;
    }

    void raise() override {
        if (!window_)
            return;
        if (sdl_.SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED)
            sdl_.SDL_RestoreWindow(window_);
        sdl_.SDL_RaiseWindow(window_);
        // Without a window manager raising leaves the keyboard where it was; the
        // window takes it itself, once it shows.
        const Uint32 flags = sdl_.SDL_GetWindowFlags(window_);
        if ((flags & SDL_WINDOW_SHOWN) && !(flags & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)))
            sdl_.SDL_SetWindowInputFocus(window_);
    }

    void set_title(std::string_view utf8) override {
        title_ = utf8;
        sdl_.SDL_SetWindowTitle(window_, title_.c_str());
    }
    const std::string& title() const override { return title_; }

    void set_cursor(const CursorImage& image) override {
        Display::set_cursor(image);
        // The last pictures made are kept: a drag switches between two hands.
        for (const auto& [kept, made] : pictures_)
            if (kept == image) {
                sdl_.SDL_SetCursor(made);
                sdl_.SDL_ShowCursor(SDL_ENABLE);
                return;
            }
        std::vector<std::uint32_t> pixels = image.argb;
        SDL_Surface* surface =
            sdl_.SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), image.width, image.height, 32,
                                                    image.width * 4, SDL_PIXELFORMAT_ARGB8888);
        SDL_Cursor* made =
            surface ? sdl_.SDL_CreateColorCursor(surface, image.hot_x, image.hot_y) : nullptr;
        if (surface)
            sdl_.SDL_FreeSurface(surface);
        if (!made) {
            set_cursor(CursorShape::Arrow);
            return;
        }
        sdl_.SDL_SetCursor(made);
        sdl_.SDL_ShowCursor(SDL_ENABLE);
        if (pictures_.size() == kPicturesKept) {
            sdl_.SDL_FreeCursor(pictures_.front().second);
            pictures_.erase(pictures_.begin());
        }
        pictures_.emplace_back(image, made);
    }

    void set_cursor(CursorShape shape) override {
        Display::set_cursor(shape);
        if (shape == CursorShape::Hidden) {
            sdl_.SDL_ShowCursor(SDL_DISABLE);
            return;
        }
        static constexpr SDL_SystemCursor kSystem[] = {
            SDL_SYSTEM_CURSOR_ARROW,     SDL_SYSTEM_CURSOR_IBEAM,    SDL_SYSTEM_CURSOR_WAIT,
            SDL_SYSTEM_CURSOR_CROSSHAIR, SDL_SYSTEM_CURSOR_ARROW,    SDL_SYSTEM_CURSOR_SIZEALL,
            SDL_SYSTEM_CURSOR_SIZENWSE,  SDL_SYSTEM_CURSOR_SIZENESW, SDL_SYSTEM_CURSOR_SIZEWE,
            SDL_SYSTEM_CURSOR_SIZENS};
        auto index = std::size_t(shape);
        // Each shape is made once and kept for the window's life.
        if (!cursors_[index])
            cursors_[index] = sdl_.SDL_CreateSystemCursor(kSystem[index]);
        if (cursors_[index])
            sdl_.SDL_SetCursor(cursors_[index]);
        sdl_.SDL_ShowCursor(SDL_ENABLE);
    }

    void tone(unsigned frequency_hz, unsigned duration_ms) override {
        if (frequency_hz == 0 || !open_audio())
            return;
        // A beep, not a recording: a runaway length must not eat the memory.
        duration_ms = std::min(duration_ms, 10'000u);
        // A square wave, as a speaker would give.
        const std::size_t count = std::size_t(kSampleRate) * duration_ms / 1000;
        std::vector<Sint16> samples(count);
        const double period = double(kSampleRate) / frequency_hz;
        for (std::size_t i = 0; i < count; ++i)
            samples[i] = std::fmod(double(i), period) < period / 2 ? 6000 : -6000;
        sdl_.SDL_QueueAudio(audio_, samples.data(), Uint32(samples.size() * sizeof(Sint16)));
    }

    Clock& clock() override { return clock_; }

    void on_connection_lost(void (*last_words)()) override {
        const char* driver = sdl_.SDL_GetCurrentVideoDriver();
        if (driver && std::string_view(driver) == "x11")
            on_lost_x_connection(last_words);
    }

    void watch(int fd, std::function<void()> ready) override {
        Display::watch(fd, std::move(ready));
        if (!watcher_) {
            const Uint32 type = sdl_.SDL_RegisterEvents(1);
            if (type == Uint32(-1))
                return;
            watcher_ = std::make_unique<ReadyWatcher>(sdl_, type);
        }
        watcher_->watch(fd);
    }
    void unwatch(int fd) override {
        Display::unwatch(fd);
        if (watcher_)
            watcher_->unwatch(fd);
    }

    void set_clipboard_text(std::string_view utf8) override {
        if (selection_)
            selection_->withdraw();
        std::string text(utf8);
        sdl_.SDL_SetClipboardText(text.c_str());
    }
    std::string clipboard_text() override {
        // While the clipboard is this program's picture there is no text; asking
        // SDL would wait on a request that this same loop has to answer.
        if (selection_ && selection_->owns())
            return {};
        if (!sdl_.SDL_HasClipboardText())
            return {};
        char* text = sdl_.SDL_GetClipboardText();
        std::string out = text ? text : "";
        sdl_.SDL_free(text);
        return out;
    }

    // Pictures go to other programs on X only: SDL2's clipboard holds text.
    void set_clipboard_image(std::vector<std::uint8_t> png) override {
        if (!selection_tried_) {
            selection_tried_ = true;
            const char* driver = sdl_.SDL_GetCurrentVideoDriver();
            if (driver && std::string_view(driver) == "x11")
                selection_ = XSelection::open();
            if (selection_)
                watch(selection_->descriptor(), [this] { selection_->pump(); });
        }
        if (selection_)
            selection_->offer(std::move(png));
    }

protected:
    bool next_event(Event& event) override {
        if (!pending_.empty())
            return take(event);
        // Asking the window system costs a round of system calls: programs poll
        // many times in a turn, so it is asked at most once a millisecond, and
        // what it already gave is taken from SDL's queue.
        const std::uint64_t now = clock_.now_ms();
        if (now != last_pump_ms_) {
            last_pump_ms_ = now;
            sdl_.SDL_PumpEvents();
        }
        SDL_Event e;
        while (sdl_.SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
            translate(e);
            if (!pending_.empty())
                return take(event);
        }
        return false;
    }

    bool wait_next_event(Event& event, std::uint32_t timeout_ms) override {
        // A descriptor's function run while the queue is read may have left
        // work (a quit) for the caller, which must see it before any sleep.
        watch_ran_ = false;
        if (next_event(event))
            return true;
        if (watch_ran_)
            return false;
        const std::uint64_t deadline = clock_.now_ms() + timeout_ms;
        for (;;) {
            const std::uint64_t now = clock_.now_ms();
            if (now >= deadline)
                return false;
            SDL_Event e;
            const int wait = int(std::min<std::uint64_t>(deadline - now, 0x7FFFFFFF));
            if (!sdl_.SDL_WaitEventTimeout(&e, wait))
                return next_event(event);
            const bool watched = translate(e);
            if (!pending_.empty())
                return take(event);
            if (watched)
                return false;
        }
    }

    void show(const PixelRect& changed) override {
        if (!surface_ && !fetch_surface())
            return;
        const SDL_Rect view = fit();
        if (view.x != view_.x || view.y != view_.y || view.w != view_.w || view.h != view_.h) {
            view_ = view;
            repaint();
            return;
        }
        const bool unscaled = view_.w == shown().width() && view_.h == shown().height();
        if (unscaled && copy_rows(changed))
            return;
        SDL_Surface* source = source_surface();
        if (!source)
            return;
        if (unscaled) {
            SDL_Rect from{changed.left, changed.top, changed.right - changed.left,
                          changed.bottom - changed.top};
            SDL_Rect to{view_.x + from.x, view_.y + from.y, from.w, from.h};
            sdl_.SDL_UpperBlit(source, &from, surface_, &to);
            sdl_.SDL_UpdateWindowSurfaceRects(window_, &to, 1);
        } else {
            // Scaled: the whole picture again, so that every pixel is scaled the same way.
            SDL_Rect to = view_;
            sdl_.SDL_UpperBlitScaled(source, nullptr, surface_, &to);
            sdl_.SDL_UpdateWindowSurfaceRects(window_, &view_, 1);
        }
        sdl_.SDL_FreeSurface(source);
    }

private:
    bool fetch_surface() {
        surface_ = sdl_.SDL_GetWindowSurface(window_);
        return surface_ != nullptr;
    }

    // The frame scaled to fit the window, centred, its proportions kept.
    SDL_Rect fit() const {
        const int fw = shown().width(), fh = shown().height();
        const int ww = surface_->w, wh = surface_->h;
        if (ww == fw && wh == fh)
            return {0, 0, fw, fh};
        int w = ww, h = int(std::int64_t(ww) * fh / fw);
        if (h > wh) {
            h = wh;
            w = int(std::int64_t(wh) * fw / fh);
        }
        return {(ww - w) / 2, (wh - h) / 2, std::max(w, 1), std::max(h, 1)};
    }

    // The changed rows straight into a window surface of the frame's own pixel
    // layout: what SDL's blit between equal formats does, without the surface
    // it would wrap around the frame each time and at memcpy's speed. False
    // where the window's layout differs, for the blit to convert.
    bool copy_rows(const PixelRect& changed) {
        if (surface_->format->format != SDL_PIXELFORMAT_RGB888 || SDL_MUSTLOCK(surface_) ||
            !surface_->pixels || changed.empty())
            return false;
        const std::size_t bytes = std::size_t(changed.right - changed.left) * sizeof(std::uint32_t);
        auto* base = static_cast<std::uint8_t*>(surface_->pixels);
        for (int y = changed.top; y < changed.bottom; ++y) {
            auto* row = reinterpret_cast<std::uint32_t*>(base + std::ptrdiff_t(view_.y + y) *
                                                                    surface_->pitch);
            std::memcpy(row + view_.x + changed.left, shown().row(y) + changed.left, bytes);
        }
        SDL_Rect to{view_.x + changed.left, view_.y + changed.top, changed.right - changed.left,
                    changed.bottom - changed.top};
        sdl_.SDL_UpdateWindowSurfaceRects(window_, &to, 1);
        return true;
    }

    // The shown picture as an SDL surface, without copying it.
    SDL_Surface* source_surface() const {
        const FrameBuffer& f = shown();
        SDL_Surface* s = sdl_.SDL_CreateRGBSurfaceWithFormatFrom(
            const_cast<std::uint32_t*>(f.data()), f.width(), f.height(), 32, f.width() * 4,
            SDL_PIXELFORMAT_RGB888);
        if (s)
            sdl_.SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);
        return s;
    }

    // The whole window again: black bars around the picture scaled to fit.
    void repaint() {
        if (!surface_ && !fetch_surface())
            return;
        if (shown().width() < 1 || shown().height() < 1)
            return;
        view_ = fit();
        sdl_.SDL_FillRect(surface_, nullptr, 0);
        if (SDL_Surface* source = source_surface()) {
            SDL_Rect to = view_;
            if (view_.w == shown().width() && view_.h == shown().height())
                sdl_.SDL_UpperBlit(source, nullptr, surface_, &to);
            else
                sdl_.SDL_UpperBlitScaled(source, nullptr, surface_, &to);
            sdl_.SDL_FreeSurface(source);
        }
        sdl_.SDL_UpdateWindowSurface(window_);
    }

    // The audio device is opened by the first sound, so that a program that never
    // beeps never pays for it; without a sound card, beeps are silent.
    bool open_audio() {
        if (audio_tried_)
            return audio_ != 0;
        audio_tried_ = true;
        QuietStandardError quiet;
        if (sdl_.SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
            return false;
        SDL_AudioSpec want{};
        want.freq = kSampleRate;
        want.format = AUDIO_S16SYS;
        want.channels = 1;
        want.samples = 512;
        audio_ = sdl_.SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
        if (audio_)
            sdl_.SDL_PauseAudioDevice(audio_, 0);
        return audio_ != 0;
    }

    bool take(Event& event) {
        event = pending_.front();
        pending_.pop_front();
        return true;
    }

    static std::uint8_t button_bit(Uint8 sdl_button) {
        switch (sdl_button) {
        case SDL_BUTTON_LEFT:
            return kButtonLeft;
        case SDL_BUTTON_RIGHT:
            return kButtonRight;
        case SDL_BUTTON_MIDDLE:
            return kButtonMiddle;
        default:
            return 0;
        }
    }

    void mouse_event(EventType type, int x, int y, std::uint8_t button) {
        if (type == EventType::MouseDown)
            buttons_ |= button;
        else if (type == EventType::MouseUp)
            buttons_ &= std::uint8_t(~button);
        // Window pixels to frame pixels, through the letterboxed scaling.
        if (view_.w > 0 && view_.h > 0) {
            x = int(std::floor(double(x - view_.x) * shown().width() / view_.w));
            y = int(std::floor(double(y - view_.y) * shown().height() / view_.h));
        }
        Event ev;
        ev.type = type;
        ev.x = std::clamp(x, 0, frame().width() - 1);
        ev.y = std::clamp(y, 0, frame().height() - 1);
        ev.button = button;
        ev.buttons = buttons_;
        last_x_ = ev.x;
        last_y_ = ev.y;
        pending_.push_back(ev);
    }

    // True when the event was a watched descriptor's, whose function has run.
    bool translate(const SDL_Event& e) {
        if (watcher_ && e.type == watcher_->event_type()) {
            const int fd = e.user.code;
            watch_ran_ = true;
            if (run_watch(fd))
                watcher_->rearm(fd);
            return true;
        }
        Event ev;
        switch (e.type) {
        case SDL_QUIT:
            ev.type = EventType::Quit;
            pending_.push_back(ev);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            ev.type = e.type == SDL_KEYDOWN ? EventType::KeyDown : EventType::KeyUp;
            ev.scancode = pc_scancode(e.key.keysym.scancode);
            ev.repeat = e.key.repeat != 0;
            if (ev.scancode)
                pending_.push_back(ev);
            break;
        case SDL_TEXTINPUT: {
            std::string_view text(e.text.text);
            std::size_t pos = 0;
            while (pos < text.size()) {
                if (auto cp = core::next_utf8(text, pos)) {
                    ev.type = EventType::Text;
                    ev.text = *cp;
                    pending_.push_back(ev);
                }
            }
            break;
        }
        case SDL_MOUSEMOTION:
            mouse_event(EventType::MouseMove, e.motion.x, e.motion.y, 0);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (std::uint8_t bit = button_bit(e.button.button))
                mouse_event(e.type == SDL_MOUSEBUTTONDOWN ? EventType::MouseDown
                                                          : EventType::MouseUp,
                            e.button.x, e.button.y, bit);
            break;
        case SDL_MOUSEWHEEL:
            ev.type = EventType::Wheel;
            ev.wheel = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
            ev.x = last_x_;
            ev.y = last_y_;
            ev.buttons = buttons_;
            pending_.push_back(ev);
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                surface_ = nullptr; // the old surface went with the old size
                repaint();
            } else if (e.window.event == SDL_WINDOWEVENT_EXPOSED) {
                // The surface still holds the picture: give it to the window again.
                if (surface_)
                    sdl_.SDL_UpdateWindowSurface(window_);
                else
                    repaint();
            }
            break;
        default:
            break;
        }
        return false;
    }

    const SdlLibrary& sdl_;
    std::unique_ptr<ReadyWatcher> watcher_;
    std::unique_ptr<XSelection> selection_;
    bool selection_tried_ = false;
    SDL_Window* window_ = nullptr;
    SDL_Surface* surface_ = nullptr; // the window's own; SDL frees it
    SDL_Rect view_{0, 0, 0, 0};      // where the frame is on the window
    SDL_AudioDeviceID audio_ = 0;
    bool audio_tried_ = false;
    SDL_Cursor* cursors_[std::size_t(CursorShape::Hidden)] = {};
    static constexpr std::size_t kPicturesKept = 4;
    std::vector<std::pair<CursorImage, SDL_Cursor*>> pictures_;
    std::string title_;
    RealClock clock_;
    std::uint64_t last_pump_ms_ = ~std::uint64_t(0);
    bool watch_ran_ = false;
    std::deque<Event> pending_;
    std::uint8_t buttons_ = 0;
    int last_x_ = 0, last_y_ = 0;
};

} // namespace

std::unique_ptr<Display> open_sdl_display(const DisplayOptions& options) {
    const SdlLibrary* sdl = sdl_library();
    if (!sdl)
        return nullptr;
    auto display = std::make_unique<SdlDisplay>(*sdl);
    if (!display->open(options))
        return nullptr;
    return display;
}

} // namespace host
