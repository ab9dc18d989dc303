#include <gtest/gtest.h>

#include <cstdlib>

#include "host/display.h"
#include "host_testing/x_input_lock.h"

// Needs a real X display (Xvfb will do); skipped without one.
TEST(SdlDisplay, OpensWindowAndShowsFrame) {
    host::testing::XInputLock lock;
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "no X display";
    host::DisplayOptions options{"sdl test", 320, 200};
    auto display = host::open_sdl_display(options);
    ASSERT_NE(display, nullptr);
    EXPECT_FALSE(display->headless());
    EXPECT_EQ(display->title(), "sdl test");
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x)
            display->frame().set_pixel(x, y, host::rgb(std::uint8_t(x), std::uint8_t(y), 0x40));
    display->present();
    host::FrameBuffer shown;
    ASSERT_TRUE(display->capture(shown));
    EXPECT_EQ(shown, display->frame());
    display->set_title("renamed");
    EXPECT_EQ(display->title(), "renamed");
    display->resize(640, 480);
    display->present();
    host::Event e;
    display->wait_event(e, 10);
    display->tone(440, 10);
    // Every shape the layer asks for, each made once, hidden and shown again.
    for (int k = 0; k <= int(host::CursorShape::Hidden); ++k) {
        for (int twice = 0; twice < 2; ++twice)
            display->set_cursor(host::CursorShape(k));
        EXPECT_EQ(display->cursor(), host::CursorShape(k));
    }
    display->set_cursor(host::CursorShape::IBeam);
    EXPECT_EQ(display->cursor(), host::CursorShape::IBeam);
}

TEST(OpenDisplay, HeadlessWhenAsked) {
    host::DisplayOptions options{"h", 64, 32, true};
    auto display = host::open_display(options);
    ASSERT_NE(display, nullptr);
    EXPECT_TRUE(display->headless());
    EXPECT_EQ(display->frame().width(), 64);
}
