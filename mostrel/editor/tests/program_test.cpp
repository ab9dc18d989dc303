// The editor as a program: started on the host display with its compiled
// resources and the example picture, driven by keys, ended by its input.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "editor/editor_start.h"
#include "editor/picture_file.h"
#include "editor/program.h"
#include "host/png.h"
#include "host_testing/x_input_lock.h"
#include "host_testing/x_pointer.h"
#include "mostrel/error_context.h"
#include "mostrel/help.h"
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

int Count(const host::FrameBuffer& frame, std::uint32_t colour, int x1 = 0, int y1 = 0,
          int x2 = 639, int y2 = 479) {
    int n = 0;
    for (int y = y1; y <= y2 && y < frame.height(); ++y)
        for (int x = x1; x <= x2 && x < frame.width(); ++x)
            n += frame.row(y)[x] == colour;
    return n;
}

bool Shows(const host::FrameBuffer& frame, std::uint32_t colour) {
    return Count(frame, colour) > 0;
}

// Inside the first picture's view.
int InView(const host::FrameBuffer& frame, std::uint32_t colour) {
    return Count(frame, colour, 40, 60, 440, 300);
}
int GridPixels(const host::FrameBuffer& frame) {
    return InView(frame, 0xAAAAAA);
}

TEST_F(ProgramTest, HeadlessScriptBuildsThePictureUpAndSavesTheScreen) {
    host::HeadlessDisplay display;
    ScriptExample(display);
    const std::string snapshot = (dir / "shot.png").string();
    ASSERT_EQ(EditorRun(display, {"mostrel", picture}, FENOLUX_FONTS_TBL, MOSTREL_HLP, snapshot), 0);
    EXPECT_TRUE(display.script_done());
    EXPECT_EQ(HelpLastError(), nullptr);
    const auto shot = host::read_png(snapshot);
    ASSERT_TRUE(shot);
    // The filled triangle lies on the second layer: it shows only once the
    // keys have stepped the masks.
    EXPECT_GT(InView(*shot, 0x00AA00), 0);
    EXPECT_TRUE(Shows(*shot, 0x00AAAA)); // the desktop around the frame
    // The grid, switched on through the menu bar and the picture menu.
    EXPECT_GT(GridPixels(*shot), 1000);
}

TEST_F(ProgramTest, WithoutAScriptTheFirstLayerOnlyShows) {
    host::HeadlessDisplay display;
    display.set_quit_when_done(true);
    const std::string snapshot = (dir / "shot.png").string();
    ASSERT_EQ(EditorRun(display, {"mostrel", picture}, FENOLUX_FONTS_TBL, MOSTREL_HLP, snapshot), 0);
    const auto shot = host::read_png(snapshot);
    ASSERT_TRUE(shot);
    EXPECT_EQ(InView(*shot, 0x00AA00), 0);
    EXPECT_GT(InView(*shot, 0x0000AA), 0); // the frame of the first layer
    EXPECT_EQ(GridPixels(*shot), 0);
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
    EXPECT_EQ(EditorRun(*display, {"mostrel", picture}, FENOLUX_FONTS_TBL, MOSTREL_HLP, snapshot), 0);
    EXPECT_TRUE(std::filesystem::exists(snapshot));
}

// A scripted display, with a fatal error raised in the program once its
// script has run out (not headless itself: the machine would take it for the
// headless twin).
class FailingDisplay : public host::Display {
public:
    bool headless() const override { return false; }
    void set_title(std::string_view utf8) override { script.set_title(utf8); }
    const std::string& title() const override { return script.title(); }
    void present() override {}
    bool capture(host::FrameBuffer& out) override {
        out = frame();
        return true;
    }
    void tone(unsigned, unsigned) override {}
    host::Clock& clock() override { return script.clock(); }

    host::HeadlessDisplay script;

protected:
    bool next_event(host::Event& event) override {
        Fail();
        return script.poll_event(event);
    }
    bool wait_next_event(host::Event& event, std::uint32_t timeout_ms) override {
        Fail();
        return script.wait_event(event, timeout_ms);
    }

private:
    // Some turns after the last event, so that the program has taken them all.
    void Fail() {
        if (script.script_done() && ++idle_polls_ > 200)
            ErrorRaise(kErrorMemory);
    }
    int idle_polls_ = 0;
};

TEST_F(ProgramTest, UsageFlagsAndTheEmergencySaveOfTheProgram) {
    host::HeadlessDisplay usage;
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(EditorRun(usage, {"mostrel", picture, "-?"}, FENOLUX_FONTS_TBL, MOSTREL_HLP, ""), 0);
    EXPECT_NE(::testing::internal::GetCapturedStdout().find("MOSTREL v1.13.\nUsage: mostrel [[option]]"),
              std::string::npos);

    const int flag = CondFind("TRF_DIR");
    ASSERT_GE(flag, 0);
    ASSERT_EQ(CondTest(flag), 0);
    host::HeadlessDisplay plain;
    plain.set_quit_when_done(true);
    EXPECT_EQ(EditorRun(plain, {"mostrel", "[TRF_DIR]", picture}, FENOLUX_FONTS_TBL, MOSTREL_HLP, ""), 0);
    EXPECT_NE(CondTest(flag), 0);

    // The grid switched on through the menu, then a fatal error in the loop: the changed picture is
    // saved as "(0)emerg.mzl" in the current directory and the program ends with 100.
    EXPECT_EXIT(
        {
            std::filesystem::current_path(dir);
            FailingDisplay display;
            using namespace host::scan;
            display.script.wait(100);
            display.script.key_press(LeftAlt);
            display.script.key(V);
            display.script.key_release(LeftAlt);
            display.script.key(G);
            display.script.wait(200);
            ::testing::internal::CaptureStdout();
            const int code = EditorRun(display, {"mostrel", picture}, FENOLUX_FONTS_TBL, MOSTREL_HLP, "");
            std::fputs(::testing::internal::GetCapturedStdout().c_str(), stderr);
            std::fflush(stderr);
            std::_Exit(code);
        },
        ::testing::ExitedWithCode(100), "System Error 00A12\\. Sorry!.Emergency Save\\.\\.\\. Ok");
    FileInStream original(picture, 4096), saved((dir / "(0)emerg.mzl").string(), 4096);
    Picture before, after;
    ASSERT_EQ(PictureRead(before, original), 0);
    ASSERT_EQ(PictureRead(after, saved), 0);
    EXPECT_EQ(after.items.count, before.items.count);
    EXPECT_NE(after.grid, before.grid);
}

} // namespace
} // namespace mostrel::editor::testing
