// How the editor ends when the desktop ends it: its window's close box asks as
// Alt-X does (a box open inside is left first); TERM, HUP and INT, and a lost X
// server, write the changed pictures to their emergency copies first.
#include <SDL.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "editor/editor_start.h"
#include "editor/main_loop.h"
#include "editor/picture_file.h"
#include "editor/program.h"
#include "editor/slots.h"
#include "host/display.h"
#include "host/headless_display.h"
#include "host_testing/x_pointer.h"
#include "host_testing/x_server.h"
#include "mostrel/container.h"
#include "mostrel/display.h"
#include "mostrel/window.h"
#include "program_fixture.h"
#include "program_window.h"

namespace mostrel::editor::testing {
namespace {

using namespace host::scan;

// The grid switched on through the View menu: the picture counts as changed.
void GridOn(host::HeadlessDisplay& script) {
    script.key_press(LeftAlt);
    script.key(V);
    script.key_release(LeftAlt);
    script.key(G);
    script.wait(200);
}

// The picture as it was written: its item count and grid.
struct Written {
    std::size_t items = 0;
    int grid = 0;
};
Written Read(const std::filesystem::path& path) {
    FileInStream in(path.string(), 4096);
    Picture p;
    EXPECT_EQ(PictureRead(p, in), 0) << path;
    return {std::size_t(p.items.count), int(p.grid)};
}

class ProgramEndsTest : public ProgramTest {
protected:
    std::filesystem::path Copy() const { return dir / "state" / "mostrel" / "(0)emerg.mzl"; }
};

// The headless twin whose script ends like a user gone, noting the program's
// boxes that showed.
class ClosingDisplay : public ScriptedDisplay {
public:
    bool input_exhausted() const override { return script.input_exhausted(); }
    std::set<std::string> shown;

protected:
    void BeforePoll() override {
        Control* desktop = mostrel::Display();
        for (const char* name : {"FileSave", "HelpWin"})
            if (Window* w = desktop ? WinFindByName(desktop, name) : nullptr; w && w->Shown())
                shown.insert(name);
        if (script.script_done())
            script.set_quit_when_done(true);
    }
};

// The close box of the host window, as the window system sends it.
TEST_F(ProgramEndsTest, TheCloseBoxAsksAsTheLeavingCommandDoes) {
    const Written before = Read(picture);
    struct Case {
        const char* name;
        bool change;
        bool help_first; // a window of the program open at the first close
        int answer;      // after the question: 0 none, 1 "do not save", 2 Esc
        bool asked;
        bool still_running; // after the last close, until the script runs out
    } cases[] = {
        {"unchanged: ends at once", false, false, 0, false, false},
        {"changed: asks, not saved", true, false, 1, true, false},
        {"changed: asks, cancelled, goes on", true, false, 2, true, true},
        {"help open: the first close leaves it", true, true, 1, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoadResources();
        ClosingDisplay display;
        bool running_after = false;
        auto& s = display.script;
        s.wait(100);
        if (c.change)
            GridOn(s);
        if (c.help_first) {
            s.key(F1);
            s.wait(200);
            s.quit();
            s.wait(300);
            s.call([&] {
                Window* help = WinFindByName(mostrel::Display(), "HelpWin");
                EXPECT_FALSE(help && help->Shown()) << "the help stayed open";
                EXPECT_EQ(Loop().quit, 0) << "the first close ended the program";
            });
        }
        s.quit();
        s.wait(300);
        if (c.answer == 1) {
            s.key(Right); // "do not save"
            s.key(Enter);
        } else if (c.answer == 2) {
            s.key(Escape);
        }
        s.wait(300);
        s.call([&] { running_after = Loop().quit == 0 && Pics().view; });
        s.wait(100);
        EXPECT_EQ(EditorRun(display, {"mostrel", picture}, FENOLUX_FONTS_TBL, MOSTREL_HLP, ""), 0);
        EXPECT_EQ(display.shown.count("FileSave") != 0, c.asked);
        EXPECT_EQ(running_after, c.still_running);
        const Written now = Read(picture);
        EXPECT_EQ(now.grid, before.grid) << "the picture was written";
        EXPECT_FALSE(std::filesystem::exists(Copy()));
    }
}

// TERM, HUP and INT: nobody to ask. A changed picture goes to its emergency
// copy, wherever the program waits, and the program then dies by the signal;
// with nothing changed it leaves by its orderly end, with status 0. A signal
// the program was started with ignored (nohup) stays ignored; a second one
// before the program could answer the first ends it at once.
TEST_F(ProgramEndsTest, EndSignalsSaveTheChangedPicturesFirst) {
    const Written before = Read(picture);
    enum class End { Saved, InOrder, AtOnce, Ignored };
    struct Case {
        const char* name;
        int signal;
        bool change;
        bool in_help;
        bool ignored_before = false;
        int times = 1;
        End end = End::Saved;
    } cases[] = {
        {"TERM, changed", SIGTERM, true, false},
        {"INT, changed, in the help window", SIGINT, true, true},
        {"HUP, changed", SIGHUP, true, false},
        {"HUP, unchanged", SIGHUP, false, false, false, 1, End::InOrder},
        {"TERM, unchanged, in the help window", SIGTERM, false, true, false, 1, End::InOrder},
        {"HUP ignored from the start", SIGHUP, true, false, true, 1, End::Ignored},
        {"TERM twice before an answer", SIGTERM, true, false, false, 2, End::AtOnce},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(Copy());
        const auto run = [&] {
            ::dup2(2, 1); // what it prints, where the check can read it
            if (c.ignored_before)
                ::signal(c.signal, SIG_IGN);
            LoadResources();
            host::HeadlessDisplay display;
            display.wait(100);
            if (c.change)
                GridOn(display);
            if (c.in_help) {
                display.key(F1);
                display.wait(200);
            }
            const int signal = c.signal, times = c.times;
            display.call([signal, times] {
                for (int k = 0; k < times; ++k)
                    ::raise(signal);
            });
            display.wait(2000);
            // Only a signal left unanswered gets here.
            display.call([] { std::fputs("still running\n", stderr); });
            const int code =
                EditorRun(display, {"mostrel", picture}, FENOLUX_FONTS_TBL, MOSTREL_HLP, "");
            std::fflush(stdout);
            std::_Exit(code);
        };
        switch (c.end) {
        case End::Saved:
            EXPECT_EXIT(run(), ::testing::KilledBySignal(c.signal),
                        "^Emergency Save\\.\\.\\. Ok\n$");
            break;
        case End::InOrder:
            EXPECT_EXIT(run(), ::testing::ExitedWithCode(0), "");
            break;
        case End::AtOnce:
            EXPECT_EXIT(run(), ::testing::KilledBySignal(c.signal), "^$");
            break;
        case End::Ignored:
            EXPECT_EXIT(run(), ::testing::ExitedWithCode(0), "still running");
            break;
        }
        EXPECT_EQ(std::filesystem::exists(Copy()), c.end == End::Saved);
        if (c.end == End::Saved) {
            const Written copy = Read(Copy());
            EXPECT_EQ(copy.items, before.items);
            EXPECT_NE(copy.grid, before.grid);
        }
        EXPECT_EQ(Read(picture).grid, before.grid) << "the picture itself was written";
    }
}

// The X server goes away under the window (a session that ended, a display
// lost): a changed picture gets its emergency copy and the program ends with
// 100, as after a fatal error; the picture's own file is left as it was.
TEST_F(ProgramEndsTest, ALostXServerSavesTheChangedPicture) {
    host::testing::OwnXServer server("800x600x24");
    if (!server.Up())
        GTEST_SKIP() << "no X server (Xvfb) to start";
    const Written before = Read(picture);
    const auto run = [&] {
        ::dup2(2, 1);
        ::setenv("DISPLAY", server.Name().c_str(), 1);
        auto window = host::open_sdl_display({"MOSTREL", 640, 480});
        if (!window)
            std::_Exit(3);
        int step = 0, polls = 0;
        const pid_t x = server.Pid();
        ProbedWindow probed(*window, [&] {
            if (!mostrel::Display() || !Pics().view)
                return;
            if (step == 0 && ++polls > 80) {
                SdlKey(SDL_SCANCODE_V, SDL_SCANCODE_LALT);
                SdlKey(SDL_SCANCODE_G);
                step = 1;
            } else if (step == 1 && AnyPictureChanged()) {
                ::kill(x, SIGKILL);
                step = 2;
            }
        });
        std::_Exit(EditorRun(probed, {"mostrel", picture}, FENOLUX_FONTS_TBL, MOSTREL_HLP, ""));
    };
    EXPECT_EXIT(run(), ::testing::ExitedWithCode(100), "Emergency Save\\.\\.\\. Ok\n");
    server.End();
    ASSERT_TRUE(std::filesystem::exists(Copy()));
    const Written copy = Read(Copy());
    EXPECT_EQ(copy.items, before.items);
    EXPECT_NE(copy.grid, before.grid);
    EXPECT_EQ(Read(picture).grid, before.grid);
}

} // namespace
} // namespace mostrel::editor::testing
