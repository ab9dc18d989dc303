/*
 * Runs the machine against a real SDL window on an X server and checks it from the X side: the
 * pixels of a mode 12h picture, and the key words that synthetic keypresses produce. Each test
 * takes the input lock, skips without DISPLAY, opens its own X connection beside the window, and
 * repeats its check through Retry until the lambda reports that the window is mapped and the
 * result shows.
 */
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "host/display.h"
#include "pc/machine.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "host_testing/retry.h"
#include "host_testing/x_input_lock.h"
#include "host_testing/x_window.h"
#include <X11/keysym.h>

namespace {

// Mode 12h on a real window: sixteen colour bars drawn through the latches, shown by
// the window, read back from the X server.
TEST(SdlPresenter, ShowsMode12hTestPattern) {
    // Taken before anything touches the X server and held until the test ends.
    host::testing::XInputLock lock;
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "no X display";
    const char* title = "pc presenter screenshot";
    auto display = host::open_sdl_display({title, 640, 480});
    ASSERT_NE(display, nullptr);
    auto machine = pc::Machine::create(*display, {});
    ASSERT_NE(machine, nullptr);
    pc::Registers r;
    // AH 0 with AL 12h sets mode 12h through INT 10h.
    r.ax = 0x12;
    machine->interrupt(0x10, r);
    // Graphics controller index 5 set to 2 selects write mode 2, in which each byte written is a
    // colour for all eight pixels.
    machine->out16(0x3CE, 0x0205);
    for (std::uint16_t y = 0; y < 480; ++y)
        for (std::uint16_t x = 0; x < 80; ++x) {
            // The read loads the latches before the write; x / 5 gives colours 0 to 15 across the
            // 80 bytes, 40 pixels per bar.
            machine->read8(0xA000, std::uint16_t(y * 80 + x));
            machine->write8(0xA000, std::uint16_t(y * 80 + x), std::uint8_t(x / 5));
        }
    const host::FrameBuffer expected = machine->snapshot();

#if defined(__SANITIZE_ADDRESS__)
    // Xlib keeps caches for the life of the process; they are not the machine's to free.
    __lsan::ScopedDisabler xlib_caches;
#endif
    std::unique_ptr<Display, int (*)(Display*)> x(host::testing::ConnectToX(XOpenDisplay),
                                                  XCloseDisplay);
    ASSERT_TRUE(x);
    Window window = 0;
    int matched = 0;
    host::testing::Retry(
        [&] {
            machine->present();
            host::Event e;
            while (display->poll_event(e)) {
            }
            XSync(x.get(), False);
            if (!window)
                window = host::testing::FindXWindow(x.get(), DefaultRootWindow(x.get()), title);
            XWindowAttributes attributes;
            // The image is grabbed only once the window is viewable and at least 640 by 480, so
            // that XGetImage of the whole area can succeed.
            if (window && XGetWindowAttributes(x.get(), window, &attributes) &&
                attributes.map_state == IsViewable && attributes.width >= 640 &&
                attributes.height >= 480) {
                XImage* image = XGetImage(x.get(), window, 0, 0, 640, 480, AllPlanes, ZPixmap);
                if (image) {
                    // Reset on each grab, so only a single grab with all 16 bars right counts.
                    matched = 0;
                    for (int bar = 0; bar < 16; ++bar) {
                        // The centre of each 40-pixel bar on the middle line, for example bar 3 at
                        // x 140, y 240.
                        const int px = bar * 40 + 20, py = 240;
                        if (host::testing::XImageRgb(image, px, py) == expected.pixel(px, py))
                            ++matched;
                    }
                    XDestroyImage(image);
                }
            }
            return matched == 16;
        },
        std::chrono::milliseconds(50));
    ASSERT_NE(window, 0u) << "the window never appeared";
    EXPECT_EQ(matched, 16) << "colour bars on screen";
}

// A grey key typed on a real keyboard: the window reports the key and the text
// it types; the program must get one key word, not the key and its text.
TEST(SdlPresenter, GreyKeyFromTheKeyboardIsOneKey) {
    host::testing::XInputLock lock;
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "no X display";
    // Loaded at run time, so the test is skipped rather than failed where the extension is absent.
    void* xtst = dlopen("libXtst.so.6", RTLD_NOW);
    if (!xtst)
        GTEST_SKIP() << "no X test extension";
    using KeyFn = int (*)(Display*, unsigned, int, unsigned long);
    using MotionFn = int (*)(Display*, int, int, int, unsigned long);
    const auto fake_key = reinterpret_cast<KeyFn>(dlsym(xtst, "XTestFakeKeyEvent"));
    const auto fake_motion = reinterpret_cast<MotionFn>(dlsym(xtst, "XTestFakeMotionEvent"));
    ASSERT_TRUE(fake_key && fake_motion);
    const char* title = "pc keyboard";
    auto display = host::open_sdl_display({title, 640, 480});
    ASSERT_NE(display, nullptr);
    auto machine = pc::Machine::create(*display, {});
    ASSERT_NE(machine, nullptr);
#if defined(__SANITIZE_ADDRESS__)
    __lsan::ScopedDisabler xlib_caches;
#endif
    std::unique_ptr<Display, int (*)(Display*)> x(host::testing::ConnectToX(XOpenDisplay),
                                                  XCloseDisplay);
    ASSERT_TRUE(x);
    Window window = 0;
    host::testing::Retry(
        [&] {
            machine->pump();
            machine->present();
            XSync(x.get(), False);
            if (!window)
                window = host::testing::FindXWindow(x.get(), DefaultRootWindow(x.get()), title);
            XWindowAttributes attributes;
            return window && XGetWindowAttributes(x.get(), window, &attributes) &&
                   attributes.map_state == IsViewable;
        },
        std::chrono::milliseconds(50));
    ASSERT_NE(window, 0u) << "the window never appeared";
    int root_x = 0, root_y = 0;
    Window child;
    // The window's centre in root coordinates; the pointer is moved there and focus set so that
    // the faked keys go to this window.
    XTranslateCoordinates(x.get(), window, DefaultRootWindow(x.get()), 320, 240, &root_x, &root_y,
                          &child);
    fake_motion(x.get(), -1, root_x, root_y, 0);
    XSetInputFocus(x.get(), window, RevertToPointerRoot, CurrentTime);
    // The grey slash first, then b as an end marker that the reading loop waits for.
    for (KeySym key : {KeySym(XK_KP_Divide), KeySym(XK_b)}) {
        const unsigned code = XKeysymToKeycode(x.get(), key);
        ASSERT_NE(code, 0u);
        fake_key(x.get(), code, True, 0);
        fake_key(x.get(), code, False, 0);
    }
    XSync(x.get(), False);
    std::vector<std::uint16_t> words;
    host::testing::Retry(
        [&] {
            machine->pump();
            for (;;) {
                pc::Registers peek;
                // AH 11h looks at the enhanced keyboard buffer without taking the key; the zero
                // flag means it is empty.
                peek.ax = 0x1100;
                machine->interrupt(0x16, peek);
                if (peek.zero())
                    break;
                pc::Registers read;
                // AH 10h takes the key word, so each pass empties the buffer.
                read.ax = 0x1000;
                machine->interrupt(0x16, read);
                words.push_back(read.ax);
            }
            // Collects until the word for b arrives, so every word before it has been gathered.
            return !words.empty() && words.back() == 0x3062;
        },
        std::chrono::milliseconds(20));
    // Exactly two words: a third would mean the key's text was also delivered as a key.
    EXPECT_EQ(words, (std::vector<std::uint16_t>{0xE02F, 0x3062}));
    x.reset(); // closing the display runs the extension's own hooks
    // Unloaded only after the connection is closed, since closing still calls into the library.
    dlclose(xtst);
}

} // namespace
