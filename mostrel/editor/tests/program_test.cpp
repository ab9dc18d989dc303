// The editor as a program: started on the host display with its compiled
// resources and the example picture, driven by keys, ended by its input.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "editor/editor_start.h"
#include "editor/program.h"
#include "host/png.h"
#include "host_testing/x_input_lock.h"
#include "host_testing/x_pointer.h"
#include "mostrel/resource.h"
#include "test_files.h"

namespace mostrel::editor::testing {
namespace {

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(EditorLoadResources(MOSTREL_RSR), 0);
        RsrCacheReset();
        dir = mostrel::testing::ScratchDir("editor_program");
        picture = (dir / "example.mzl").string();
        std::filesystem::copy_file(MOSTREL_EXAMPLE, picture);
    }
    std::filesystem::path dir;
    std::string picture;
};

bool Shows(const host::FrameBuffer& frame, std::uint32_t colour) {
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x)
            if (frame.row(y)[x] == colour)
                return true;
    return false;
}

TEST_F(ProgramTest, HeadlessScriptBuildsThePictureUpAndSavesTheScreen) {
    host::HeadlessDisplay display;
    ScriptExample(display);
    const std::string snapshot = (dir / "shot.png").string();
    ASSERT_EQ(EditorRun(display, {"mostrel", picture}, FENOLUX_FONTS_TBL, snapshot), 0);
    EXPECT_TRUE(display.script_done());
    const auto shot = host::read_png(snapshot);
    ASSERT_TRUE(shot);
    // The filled triangle lies on the second layer: it shows only once the
    // keys have stepped the masks.
    EXPECT_TRUE(Shows(*shot, 0x00AA00));
    EXPECT_TRUE(Shows(*shot, 0x00AAAA)); // the desktop around the frame
}

TEST_F(ProgramTest, WithoutAScriptTheFirstLayerOnlyShows) {
    host::HeadlessDisplay display;
    display.set_quit_when_done(true);
    const std::string snapshot = (dir / "shot.png").string();
    ASSERT_EQ(EditorRun(display, {"mostrel", picture}, FENOLUX_FONTS_TBL, snapshot), 0);
    const auto shot = host::read_png(snapshot);
    ASSERT_TRUE(shot);
    EXPECT_FALSE(Shows(*shot, 0x00AA00));
    EXPECT_TRUE(Shows(*shot, 0x0000AA)); // the frame of the first layer
}

TEST_F(ProgramTest, RunsInTheWindowUntilItCloses) {
    host::testing::XInputLock lock;
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "no X display";
    // The system libraries behind the window keep memory of their own; the
    // headless runs are checked for leaks.
    host::testing::LeakCheckPaused paused;
    auto display = host::open_sdl_display({"MOSTREL", 640, 480});
    ASSERT_NE(display, nullptr);
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.scancode = SDL_SCANCODE_F5;
    SDL_PushEvent(&key);
    key.type = SDL_KEYUP;
    SDL_PushEvent(&key);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    const std::string snapshot = (dir / "window.png").string();
    EXPECT_EQ(EditorRun(*display, {"mostrel", picture}, FENOLUX_FONTS_TBL, snapshot), 0);
    EXPECT_TRUE(std::filesystem::exists(snapshot));
}

} // namespace
} // namespace mostrel::editor::testing
