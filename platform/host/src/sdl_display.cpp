// The real host window, through SDL2.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <vector>

#include "core/codepage.h"
#include "host/display.h"
#include "sdl_scancodes.h"

namespace host {

namespace {

constexpr int kSampleRate = 22050;

class SdlDisplay final : public Display {
public:
    ~SdlDisplay() override {
        for (SDL_Cursor* c : cursors_)
            if (c)
                SDL_FreeCursor(c);
        for (auto& kept : pictures_)
            SDL_FreeCursor(kept.second);
        if (audio_)
            SDL_CloseAudioDevice(audio_);
        if (texture_)
            SDL_DestroyTexture(texture_);
        if (renderer_)
            SDL_DestroyRenderer(renderer_);
        if (window_)
            SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_AUDIO);
    }

    bool open(const DisplayOptions& options) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
            return false;
        resize(options.width, options.height);
        title_ = options.title;
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
        window_ = SDL_CreateWindow(title_.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   options.width, options.height,
                                   SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!window_)
            return false;
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
        if (!renderer_)
            renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        if (!renderer_)
            return false;
        SDL_StartTextInput();
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
            SDL_AudioSpec want{};
            want.freq = kSampleRate;
            want.format = AUDIO_S16SYS;
            want.channels = 1;
            want.samples = 512;
            audio_ = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
            if (audio_)
                SDL_PauseAudioDevice(audio_, 0);
        }
        return true;
    }

    bool headless() const override { return false; }
    std::string name() const override {
        const char* driver = SDL_GetCurrentVideoDriver();
        const std::string d = driver ? driver : "";
        const char* v = std::getenv(d == "wayland" ? "WAYLAND_DISPLAY" : "DISPLAY");
        if (d == "wayland")
            return v && *v ? v : "wayland-0";
        if (d == "x11" && v && *v)
            return v;
        return d.empty() ? "sdl" : d;
    }

    void set_title(std::string_view utf8) override {
        title_ = utf8;
        SDL_SetWindowTitle(window_, title_.c_str());
    }
    const std::string& title() const override { return title_; }

    void present() override {
        const FrameBuffer& f = frame();
        if (!texture_ || tex_w_ != f.width() || tex_h_ != f.height()) {
            if (texture_)
                SDL_DestroyTexture(texture_);
            texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                         SDL_TEXTUREACCESS_STREAMING, f.width(), f.height());
            if (!texture_)
                return;
            tex_w_ = f.width();
            tex_h_ = f.height();
            // Letterboxed scaling; mouse events come back in frame-buffer pixels.
            SDL_RenderSetLogicalSize(renderer_, tex_w_, tex_h_);
        }
        void* pixels = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(texture_, nullptr, &pixels, &pitch) == 0) {
            convert_for_presentation(f, pixels, pitch);
            SDL_UnlockTexture(texture_);
        }
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
        SDL_RenderPresent(renderer_);
    }

    bool capture(FrameBuffer& out) override {
        if (!texture_)
            return false;
        // Draw the frame unscaled into the back buffer and read it back.
        SDL_Rect rect{0, 0, tex_w_, tex_h_};
        SDL_RenderSetLogicalSize(renderer_, 0, 0);
        SDL_RenderSetViewport(renderer_, &rect);
        SDL_RenderCopy(renderer_, texture_, nullptr, &rect);
        out.resize(tex_w_, tex_h_);
        const bool ok = SDL_RenderReadPixels(renderer_, &rect, SDL_PIXELFORMAT_ARGB8888, out.data(),
                                             tex_w_ * 4) == 0;
        for (int y = 0; y < out.height(); ++y)
            for (int x = 0; x < out.width(); ++x)
                out.row(y)[x] &= 0xFFFFFF;
        SDL_RenderSetLogicalSize(renderer_, tex_w_, tex_h_);
        present();
        return ok;
    }

    void set_cursor(const CursorImage& image) override {
        Display::set_cursor(image);
        // The last pictures made are kept: a drag switches between two hands.
        for (const auto& [kept, made] : pictures_)
            if (kept == image) {
                SDL_SetCursor(made);
                SDL_ShowCursor(SDL_ENABLE);
                return;
            }
        std::vector<std::uint32_t> pixels = image.argb;
        SDL_Surface* surface =
            SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), image.width, image.height, 32,
                                               image.width * 4, SDL_PIXELFORMAT_ARGB8888);
        SDL_Cursor* made =
            surface ? SDL_CreateColorCursor(surface, image.hot_x, image.hot_y) : nullptr;
        if (surface)
            SDL_FreeSurface(surface);
        if (!made) {
            set_cursor(CursorShape::Arrow);
            return;
        }
        SDL_SetCursor(made);
        SDL_ShowCursor(SDL_ENABLE);
        if (pictures_.size() == kPicturesKept) {
            SDL_FreeCursor(pictures_.front().second);
            pictures_.erase(pictures_.begin());
        }
        pictures_.emplace_back(image, made);
    }

    void set_cursor(CursorShape shape) override {
        Display::set_cursor(shape);
        if (shape == CursorShape::Hidden) {
            SDL_ShowCursor(SDL_DISABLE);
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
            cursors_[index] = SDL_CreateSystemCursor(kSystem[index]);
        if (cursors_[index])
            SDL_SetCursor(cursors_[index]);
        SDL_ShowCursor(SDL_ENABLE);
    }

    void tone(unsigned frequency_hz, unsigned duration_ms) override {
        if (!audio_ || frequency_hz == 0)
            return;
        // A beep, not a recording: a runaway length must not eat the memory.
        duration_ms = std::min(duration_ms, 10'000u);
        // A square wave, as a speaker would give.
        const std::size_t count = std::size_t(kSampleRate) * duration_ms / 1000;
        std::vector<Sint16> samples(count);
        const double period = double(kSampleRate) / frequency_hz;
        for (std::size_t i = 0; i < count; ++i)
            samples[i] = std::fmod(double(i), period) < period / 2 ? 6000 : -6000;
        SDL_QueueAudio(audio_, samples.data(), Uint32(samples.size() * sizeof(Sint16)));
    }

    Clock& clock() override { return clock_; }

    void set_clipboard_text(std::string_view utf8) override {
        std::string text(utf8);
        SDL_SetClipboardText(text.c_str());
    }
    std::string clipboard_text() override {
        if (!SDL_HasClipboardText())
            return {};
        char* text = SDL_GetClipboardText();
        std::string out = text ? text : "";
        SDL_free(text);
        return out;
    }

protected:
    bool next_event(Event& event) override {
        if (!pending_.empty())
            return take(event);
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            translate(e);
            if (!pending_.empty())
                return take(event);
        }
        return false;
    }

    bool wait_next_event(Event& event, std::uint32_t timeout_ms) override {
        if (next_event(event))
            return true;
        const std::uint64_t deadline = clock_.now_ms() + timeout_ms;
        for (;;) {
            const std::uint64_t now = clock_.now_ms();
            if (now >= deadline)
                return false;
            SDL_Event e;
            if (!SDL_WaitEventTimeout(&e, int(deadline - now)))
                return next_event(event);
            translate(e);
            if (!pending_.empty())
                return take(event);
        }
    }

private:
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

    void translate(const SDL_Event& e) {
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
            if (e.window.event == SDL_WINDOWEVENT_EXPOSED ||
                e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                present();
            break;
        default:
            break;
        }
    }

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    SDL_AudioDeviceID audio_ = 0;
    SDL_Cursor* cursors_[std::size_t(CursorShape::Hidden)] = {};
    static constexpr std::size_t kPicturesKept = 4;
    std::vector<std::pair<CursorImage, SDL_Cursor*>> pictures_;
    int tex_w_ = 0, tex_h_ = 0;
    std::string title_;
    RealClock clock_;
    std::deque<Event> pending_;
    std::uint8_t buttons_ = 0;
    int last_x_ = 0, last_y_ = 0;
};

} // namespace

std::unique_ptr<Display> open_sdl_display(const DisplayOptions& options) {
    auto display = std::make_unique<SdlDisplay>();
    if (!display->open(options))
        return nullptr;
    return display;
}

} // namespace host
