// The demonstration program in the real host window: keys arrive as the
// window's own events, the menu runs a command, and closing the window ends it.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "demo.h"
#include "host/display.h"
#include "host_testing/x_input_lock.h"
#include "host_testing/x_pointer.h"

namespace {

void Push(Uint32 type, SDL_Scancode code) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.scancode = code;
    SDL_PushEvent(&e);
}

void Tap(SDL_Scancode code, SDL_Scancode held = SDL_SCANCODE_UNKNOWN) {
    if (held != SDL_SCANCODE_UNKNOWN)
        Push(SDL_KEYDOWN, held);
    Push(SDL_KEYDOWN, code);
    Push(SDL_KEYUP, code);
    if (held != SDL_SCANCODE_UNKNOWN)
        Push(SDL_KEYUP, held);
}

TEST(ToolkitDemoSdl, RunsInTheWindowAndEndsWhenItCloses) {
    host::testing::XInputLock lock;
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "no X display";
    // The system libraries behind the window (X, sound) keep memory of their
    // own that they unload before the leak check can name them; the headless
    // run of the same program is checked for leaks.
    host::testing::LeakCheckPaused paused;
    auto display = host::open_sdl_display({"Fenolux demonstration", 640, 480});
    ASSERT_NE(display, nullptr);
    // The window's queue holds the user's keys and then the close, all put in
    // before the program starts.
    Tap(SDL_SCANCODE_F, SDL_SCANCODE_LALT); // File
    Tap(SDL_SCANCODE_A);                    // About
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    ::testing::internal::CaptureStdout();
    const int code = mostrel::ToolkitDemoRun(*display, FENOLUX_DEMO_RSR, FENOLUX_FONTS_TBL);
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(code, 0);
    EXPECT_NE(out.find("Fenolux: windows, menus"), std::string::npos) << out;
}

} // namespace
