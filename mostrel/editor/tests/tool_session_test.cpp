// The editor's tools as a user meets them: scripted sessions on the headless
// host through libraries, backgrounds, groups, vertex handles, the
// calculator, the mask chooser, raster export and outside programs (small
// stand-in scripts), each screen reached saved as PNG.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "editor/background.h"
#include "editor/calculator.h"
#include "editor/commands.h"
#include "editor/editor_start.h"
#include "editor/program.h"
#include "editor/slots.h"
#include "editor/view.h"
#include "host/headless_display.h"
#include "mostrel/container.h"
#include "mostrel/display.h"
#include "mostrel/events.h"
#include "mostrel/keyboard.h"
#include "mostrel/pc_machine.h"
#include "mostrel/resource.h"
#include "mostrel/window.h"
#include "pc/machine.h"
#include "test_files.h"

namespace mostrel::editor::testing {
namespace {

namespace fs = std::filesystem;
using namespace host::scan;

class ToolSessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(EditorLoadResources(MOSTREL_RSR), 0);
        RsrCacheReset();
        dir = mostrel::testing::ScratchDir("tool_session");
        shots = fs::path(std::getenv("TOOL_SESSION_SHOTS") ? std::getenv("TOOL_SESSION_SHOTS")
                                                            : dir.string());
        fs::create_directories(shots);
        picture = (dir / "example.mzl").string();
        fs::copy_file(MOSTREL_EXAMPLE, picture);
        saved_cwd = fs::current_path();
        fs::current_path(dir);
        // The program's own data, the word processor's tables among them.
        ASSERT_TRUE(ContainerInit(ProgramFilePath(), nullptr));
        display.wait(200);
    }
    void TearDown() override {
        ContainerReset();
        fs::current_path(saved_cwd);
    }

    // A command as a menu item gives it: its key pushed into the input.
    void Command(const char* name) {
        display.call([name] {
            RsrContext desktop{"Control", "Display", nullptr, nullptr};
            RsrContext editing{"MostrCon", "", &desktop, nullptr};
            int key = RsrInt(&editing, nullptr, name);
            if (key == 0)
                key = RsrInt(&desktop, nullptr, name);
            ASSERT_NE(key, 0) << name;
            KeyPushBack(std::uint16_t(key));
        });
        display.wait(100);
    }
    void Key(std::uint16_t scan) {
        display.key(scan);
        display.wait(60);
    }
    void Type(const std::string& text) {
        display.text(text);
        display.wait(60);
    }
    // A calculator button pauses 200 ms after each key: the next one waits.
    void Press(const std::string& text) {
        display.text(text);
        display.wait(400);
    }
    void Press(std::uint16_t scan) {
        display.key(scan);
        display.wait(400);
    }
    void Click(int x, int y) {
        display.click(x, y);
        display.wait(300); // no double click with the next press
    }
    void Shot(const std::string& name) {
        display.wait(100);
        display.call([this, name] {
            std::string error;
            EXPECT_TRUE(Pc().write_snapshot((shots / (name + ".png")).string(), &error)) << error;
        });
    }
    void Check(std::function<void()> check) { display.call(std::move(check)); }
    int Run(std::vector<std::string> args) {
        args.insert(args.begin(), "mostrel");
        display.set_quit_when_done(true);
        const int status = EditorRun(display, args, FENOLUX_FONTS_TBL, MOSTREL_HLP, "");
        EXPECT_TRUE(display.script_done()) << "the editor ended before its script";
        return status;
    }

    host::HeadlessDisplay display;
    fs::path dir, shots, saved_cwd;
    std::string picture;
};

// The calculator from its menu entry: buttons clicked and keys typed reach
// the engine; Esc closes the window and the engine keeps its state.
TEST_F(ToolSessionTest, Calculator) {
    Calc() = Calculator{};
    Command("_Calcul");
    Shot("calc_open");
    // The centre of a button, from the places in the resources (inside the
    // frame's one-pixel border).
    auto press = [this](const char* button) {
        RsrContext root{"Control", "Display", nullptr, nullptr};
        RsrContext frame{"Control", "Calc", &root, nullptr};
        RsrContext b{"BtnCalc", button, &frame, nullptr};
        const auto f = RsrRect(&frame, nullptr, "Region");
        const auto r = RsrRect(&b, nullptr, "Region");
        RsrCacheReset();
        ASSERT_TRUE(f && r) << button;
        Click(f->x1 + 1 + (r->x1 + r->x2) / 2, f->y1 + 1 + (r->y1 + r->y2) / 2);
        display.wait(200);
    };
    for (const char* b : {"B2", "BAdd", "BOpen", "B3", "BMul", "B4", "BClose", "BEq"})
        press(b);
    Shot("calc_fourteen");
    Check([] { EXPECT_EQ(Calc().display, std::string(19, ' ') + "14"); });
    // Degrees shown on their button; 30 sin by the keyboard.
    press("BRad");
    Press("3");
    Press("0");
    press("BSin");
    Shot("calc_degrees");
    Check([] { EXPECT_EQ(Calc().display, std::string(18, ' ') + "0.5"); });
    for (char c : std::string("1/0"))
        Press(std::string(1, c));
    Press(Enter);
    Check([] { fprintf(stderr, "[%s]\n", Calc().display.c_str()); });
    Shot("calc_error");
    Check([] { EXPECT_TRUE(Calc().error); });
    Press(Delete);
    Shot("calc_cleared");
    Key(Escape);
    Shot("calc_closed");
    Check([] {
        EXPECT_EQ(WinFindByName(Desktop(), "Calc"), nullptr);
        EXPECT_FALSE(Calc().error);
        EXPECT_TRUE(Calc().degrees);
    });
    ASSERT_EQ(Run({picture}), 0);
}

} // namespace
} // namespace mostrel::editor::testing
