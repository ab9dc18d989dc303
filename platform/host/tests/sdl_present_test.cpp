// Partial presents on a real window: after each present of only what changed,
// the X server's copy of the window holds exactly the frame, as after a full one.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>

#include "host/display.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "host_testing/retry.h"
#include "host_testing/x_input_lock.h"
#include "host_testing/x_window.h"

namespace {

// The pixels of the window on the server differing from frame, or -1 when
// the window cannot be read.
long Mismatches(Display* x, Window window, const host::FrameBuffer& frame) {
    XImage* image = XGetImage(x, window, 0, 0, unsigned(frame.width()), unsigned(frame.height()),
                              AllPlanes, ZPixmap);
    if (!image)
        return -1;
    long wrong = 0;
    for (int y = 0; y < frame.height(); ++y)
        for (int px = 0; px < frame.width(); ++px) {
            wrong += host::testing::XImageRgb(image, px, y) != frame.pixel(px, y);
        }
    XDestroyImage(image);
    return wrong;
}

// Presents until the server shows the frame (the window system may take a
// while); the pixels still differing at the deadline.
long Settle(host::Display& display, Display* x, Window window) {
    long wrong = -1;
    host::testing::Retry(
        [&] {
            host::Event e;
            while (display.poll_event(e)) {
            }
            XSync(x, False);
            return (wrong = Mismatches(x, window, display.frame())) == 0;
        },
        std::chrono::milliseconds(20));
    return wrong;
}

TEST(SdlPresent, PartialPresentsPutTheFramesPixelsOnTheScreen) {
    host::testing::XInputLock lock;
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "no X display";
    const char* title = "partial present test";
    const int w = 240, h = 180;
    auto display = host::open_sdl_display({title, w, h});
    ASSERT_NE(display, nullptr);
#if defined(__SANITIZE_ADDRESS__)
    // Xlib keeps caches for the life of the process.
    __lsan::ScopedDisabler xlib_caches;
#endif
    std::unique_ptr<Display, int (*)(Display*)> x(host::testing::ConnectToX(XOpenDisplay),
                                                  XCloseDisplay);
    ASSERT_TRUE(x);
    display->present();
    Window window = 0;
    host::testing::Retry(
        [&] {
            host::Event e;
            while (display->poll_event(e)) {
            }
            XSync(x.get(), False);
            if (!window)
                window = host::testing::FindXWindow(x.get(), DefaultRootWindow(x.get()), title);
            XWindowAttributes attributes;
            return window && XGetWindowAttributes(x.get(), window, &attributes) &&
                   attributes.map_state == IsViewable;
        },
        std::chrono::milliseconds(20));
    ASSERT_NE(window, 0u) << "the window never appeared";
    ASSERT_EQ(Settle(*display, x.get(), window), 0);

    std::mt19937 random(7);
    const unsigned before = display->presents();
    for (int step = 0; step < 25; ++step) {
        host::FrameBuffer& f = display->frame();
        const int x0 = int(random() % w), y0 = int(random() % h);
        const int x1 = std::min(w, x0 + 1 + int(random() % 60));
        const int y1 = std::min(h, y0 + 1 + int(random() % 40));
        const std::uint32_t colour = std::uint32_t(random()) & 0xFFFFFF;
        for (int y = y0; y < y1; ++y)
            for (int px = x0; px < x1; ++px)
                f.row(y)[px] = colour ^ std::uint32_t(px * 3 + y);
        display->present();
        ASSERT_EQ(Settle(*display, x.get(), window), 0) << "step " << step;
    }
    EXPECT_EQ(display->presents(), before + 25);
    // The same picture shown whole again changes nothing on the screen.
    display->refresh();
    EXPECT_EQ(Settle(*display, x.get(), window), 0);
    host::FrameBuffer shown;
    ASSERT_TRUE(display->capture(shown));
    EXPECT_EQ(shown, display->frame());
}

} // namespace
