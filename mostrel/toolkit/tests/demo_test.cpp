// The demonstration program end to end on the headless host: keys and clicks
// from a script, what it says on its output, and its beeps.
#include <gtest/gtest.h>

#include <string>

#include "demo.h"
#include "host/headless_display.h"
#include "host_testing/typing.h"
#include "mostrel/pc_machine.h"
#include "pc/machine.h"
#include "test_files.h"

namespace {

using host::testing::PressKey;
namespace scan = host::scan;

int Tones(const host::HeadlessDisplay& display, unsigned frequency) {
    int n = 0;
    for (const auto& t : display.tones())
        n += t.frequency_hz == frequency;
    return n;
}

TEST(ToolkitDemo, MenusChooserAndQuitByScript) {
    host::HeadlessDisplay display;
    // File, Choose colour: Right and Enter in the chooser take Green.
    PressKey(display, scan::F, scan::LeftAlt);
    PressKey(display, scan::C);
    PressKey(display, scan::Right);
    PressKey(display, scan::Enter);
    // The chooser again, left with Escape: the error window beeps and waits.
    PressKey(display, scan::F2);
    PressKey(display, scan::Escape);
    PressKey(display, scan::Enter);
    // Options, More, the forbidden item beeps; Hello answers.
    PressKey(display, scan::O, scan::LeftAlt);
    PressKey(display, scan::M);
    PressKey(display, scan::L);
    PressKey(display, scan::H);
    // Options, Sound: the check goes off and the jingle stays silent.
    PressKey(display, scan::O, scan::LeftAlt);
    PressKey(display, scan::S);
    PressKey(display, scan::F6);
    // Alt-X quits.
    PressKey(display, scan::X, scan::LeftAlt);
    ::testing::internal::CaptureStdout();
    const int code = mostrel::ToolkitDemoRun(display, FENOLUX_DEMO_RSR, FENOLUX_FONTS_TBL);
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(code, 0);
    EXPECT_EQ(out, "F10 or Alt-F opens the menus; Alt-X quits.\n"
                   "Colour: Green\n"
                   "No colour chosen\n"
                   "Hello from the nested menu\n"
                   "Sound off\n"
                   "Jingle\n");
    EXPECT_EQ(Tones(display, 330), 2); // the error window, the forbidden item
    EXPECT_EQ(Tones(display, 100), 0);
    EXPECT_TRUE(display.script_done());
}

TEST(ToolkitDemo, ClosingByItsButtonAndStoppingWhenInputEnds) {
    host::HeadlessDisplay display;
    display.wait(50);
    display.click(49, 35); // the close button at the frame's top left
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(mostrel::ToolkitDemoRun(display, FENOLUX_DEMO_RSR, FENOLUX_FONTS_TBL), 0);
    ::testing::internal::GetCapturedStdout();
    // Without any input the program ends as soon as the script has run out.
    host::HeadlessDisplay idle;
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(mostrel::ToolkitDemoRun(idle, FENOLUX_DEMO_RSR, FENOLUX_FONTS_TBL), 0);
    ::testing::internal::GetCapturedStdout();
}

// Each screen the demonstration reaches, saved for a look.
TEST(ToolkitDemo, GalleryOfItsScreens) {
    const auto dir = mostrel::testing::ScratchDir("demo");
    host::HeadlessDisplay display;
    auto shot = [&](const std::string& name) {
        display.wait(100);
        display.call([&display, dir, name] {
            std::string error;
            EXPECT_TRUE(mostrel::Pc().write_snapshot((dir / (name + ".png")).string(), &error))
                << error;
        });
    };
    shot("desktop");
    PressKey(display, scan::F, scan::LeftAlt);
    shot("menu_file");
    PressKey(display, scan::C);
    shot("chooser");
    PressKey(display, scan::Escape);
    shot("error");
    PressKey(display, scan::Enter);
    PressKey(display, scan::O, scan::LeftAlt);
    PressKey(display, scan::M);
    shot("menu_nested");
    PressKey(display, scan::Escape);
    PressKey(display, scan::Escape);
    PressKey(display, scan::Escape);
    PressKey(display, scan::X, scan::LeftAlt);
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(mostrel::ToolkitDemoRun(display, FENOLUX_DEMO_RSR, FENOLUX_FONTS_TBL), 0);
    ::testing::internal::GetCapturedStdout();
    EXPECT_TRUE(display.script_done());
}

TEST(ToolkitDemo, CtrlBreakAndCtrlCLeaveAsAltXDoes) {
    for (std::uint16_t key : {std::uint16_t(scan::C), std::uint16_t(scan::ScrollLock)}) {
        host::HeadlessDisplay display;
        PressKey(display, key, scan::LeftCtrl);
        PressKey(display, scan::F2); // never read: the program has left
        ::testing::internal::CaptureStdout();
        EXPECT_EQ(mostrel::ToolkitDemoRun(display, FENOLUX_DEMO_RSR, FENOLUX_FONTS_TBL), 0);
        EXPECT_EQ(::testing::internal::GetCapturedStdout(),
                  "F10 or Alt-F opens the menus; Alt-X quits.\n");
        EXPECT_FALSE(display.script_done()) << key;
    }
}

TEST(ToolkitDemo, MissingResourcesStopTheStart) {
    host::HeadlessDisplay display;
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(mostrel::ToolkitDemoRun(display, "no-such.rsr", FENOLUX_FONTS_TBL), 1);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Resource loading problems. Sorry.\n");
}

} // namespace
