#include <gtest/gtest.h>

#include <pthread.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>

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

// A window with a pipe whose read end is watched: each call reads one byte.
class SdlWatch : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "no X display";
        display = host::open_sdl_display({"watch test", 64, 48});
        ASSERT_NE(display, nullptr);
        ASSERT_EQ(::pipe(p), 0);
        display->watch(p[0], [this] {
            ++calls;
            char c;
            EXPECT_EQ(::read(p[0], &c, 1), 1);
        });
        while (display->poll_event(e)) {
        } // the window's own first events
    }
    void TearDown() override {
        if (display && p[0] >= 0)
            display->unwatch(p[0]);
        for (int fd : p)
            if (fd >= 0)
                ::close(fd);
    }

    host::testing::XInputLock lock;
    std::unique_ptr<host::Display> display;
    int p[2] = {-1, -1};
    int calls = 0;
    host::Event e;
};

// The window's wait sleeps on the window system; a watched descriptor that
// becomes ready from elsewhere ends it at once, once per readiness taken.
TEST_F(SdlWatch, AReadyDescriptorEndsTheWait) {
    for (int round = 1; round <= 3; ++round) {
        std::thread writer([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            EXPECT_EQ(::write(p[1], "x", 1), 1);
        });
        // Far longer a wait than a loaded machine takes to run the writer: the
        // readiness, not the wait's end, calls back.
        const auto start = std::chrono::steady_clock::now();
        while (calls < round &&
               std::chrono::steady_clock::now() - start < std::chrono::seconds(120))
            display->wait_event(e, 300'000);
        writer.join();
        EXPECT_EQ(calls, round);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(120));
    }
    display->unwatch(p[0]);
    EXPECT_EQ(::write(p[1], "y", 1), 1);
    display->wait_event(e, 50);
    EXPECT_EQ(calls, 3) << "an unwatched descriptor calls nobody";
}

// A descriptor that became ready before the wait began: its function runs
// as the queue is read, and the wait ends then instead of sleeping on, so
// what the function left (a quit) is seen at once.
TEST_F(SdlWatch, ADescriptorReadyBeforeTheWaitEndsIt) {
    ASSERT_EQ(::write(p[1], "x", 1), 1);
    // Time for the watching thread to queue the readiness, so that the wait
    // finds it already there; the wait must end in any order.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const auto start = std::chrono::steady_clock::now();
    while (calls == 0 && std::chrono::steady_clock::now() - start < std::chrono::seconds(120))
        display->wait_event(e, 120'000);
    EXPECT_EQ(calls, 1);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60))
        << "the wait slept on after the descriptor's function had run";
}

TEST(OpenDisplay, HeadlessWhenAsked) {
    host::DisplayOptions options{"h", 64, 32, true};
    auto display = host::open_display(options);
    ASSERT_NE(display, nullptr);
    EXPECT_TRUE(display->headless());
    EXPECT_EQ(display->frame().width(), 64);
}

// Work started beside the window's opening starts once, whichever display is
// had: a window, the twin asked for, or the twin in place of a window that
// could not be opened.
TEST(OpenDisplay, ConnectedRunsOnceWhicheverDisplay) {
    host::testing::XInputLock lock;
    // The environment as the test found it, put back after each case.
    struct Saved {
        const char* name;
        std::optional<std::string> value;
        explicit Saved(const char* n) : name(n) {
            if (const char* v = std::getenv(n))
                value = v;
        }
        void restore() const {
            if (value)
                ::setenv(name, value->c_str(), 1);
            else
                ::unsetenv(name);
        }
    };
    const Saved choice("HOST_DISPLAY"), driver("SDL_VIDEODRIVER"), x("DISPLAY"),
        wayland("WAYLAND_DISPLAY");
    struct Case {
        const char* name;
        const char* driver;  // SDL's window system driver; null: its own choice
        const char* display; // the X display named; null: the one the test has
        bool force_headless;
        bool headless;
    };
    const Case cases[] = {
        {"asked headless", nullptr, nullptr, true, true},
        {"window", nullptr, nullptr, false, false},
        {"window that cannot open", "no-such-driver", nullptr, false, true},
        // No server answers there: not a window nobody sees.
        {"display that cannot be reached", nullptr, ":987", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.force_headless && !std::getenv("DISPLAY"))
            continue; // a window needs a display
        ::unsetenv("HOST_DISPLAY");
        if (c.driver)
            ::setenv("SDL_VIDEODRIVER", c.driver, 1);
        if (c.display) {
            ::setenv("DISPLAY", c.display, 1);
            ::unsetenv("WAYLAND_DISPLAY");
        }
        int calls = 0;
        host::DisplayOptions options{"connected", 64, 32, c.force_headless};
        options.connected = [&] { ++calls; };
        auto display = host::open_display(options);
        choice.restore();
        driver.restore();
        x.restore();
        wayland.restore();
        ASSERT_NE(display, nullptr);
        EXPECT_EQ(display->headless(), c.headless);
        EXPECT_EQ(calls, 1);
    }
}

namespace {

// Opens a window with no session bus named, no bus of the user's and the
// given search path; true when it forked a process exactly when expected and
// left the environment as it found it.
bool OpensWindowForking(bool launcher) {
    host::testing::XInputLock lock;
    static int forks = 0;
    ::pthread_atfork([] { ++forks; }, nullptr, nullptr);
    char runtime[] = "/tmp/bus-test-XXXXXX";
    if (!::mkdtemp(runtime))
        return false;
    const std::filesystem::path folder = runtime;
    if (launcher) {
        std::ofstream(folder / "dbus-launch") << "#!/bin/sh\nexit 1\n";
        std::filesystem::permissions(folder / "dbus-launch", std::filesystem::perms::owner_all);
    }
    ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    ::setenv("XDG_RUNTIME_DIR", runtime, 1);
    ::setenv("PATH", runtime, 1);
    const bool opened = host::open_sdl_display({"bus", 32, 24}) != nullptr;
    std::filesystem::remove_all(folder);
    return opened && forks == (launcher ? 1 : 0) && !std::getenv("DBUS_SESSION_BUS_ADDRESS");
}

} // namespace

// With no session bus named, the bus library forks to run dbus-launch: not
// where that program is missing, where the fork could only fail; still where
// it is installed. Each in a process of its own, as the bus is asked for once.
TEST(SdlDisplay, AsksForABusOnlyWhereOneCanBeLaunched) {
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "no X display";
    for (const char* installed :
         {"/usr/bin/dbus-launch", "/bin/dbus-launch", "/usr/local/bin/dbus-launch"})
        if (::access(installed, X_OK) == 0)
            GTEST_SKIP() << "dbus-launch is installed";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Ended without the leak check at exit: the bus library keeps a buffer of
    // a launch that failed.
    EXPECT_EXIT(std::_Exit(OpensWindowForking(false) ? 0 : 1), ::testing::ExitedWithCode(0), "")
        << "without dbus-launch";
    EXPECT_EXIT(std::_Exit(OpensWindowForking(true) ? 0 : 1), ::testing::ExitedWithCode(0), "")
        << "with dbus-launch";
}
