#include <cstdio>
#include <filesystem>
#include <fstream>

#include "desktop_fixture.h"
#include "win16/module.h"

namespace {

using HelpViewer = DesktopTest;

POINT Centre(const RECT& r) {
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

void ClickLink(host::HeadlessDisplay& display, int link) {
    RECT r;
    ASSERT_TRUE(win16::HelpLinkRectOnScreen(link, &r)) << link;
    display.click(Centre(r).x, Centre(r).y);
    win16::RunUntilIdle();
}

void ClickButton(host::HeadlessDisplay& display, win16::HelpButton b) {
    RECT r;
    ASSERT_TRUE(win16::HelpButtonRectOnScreen(b, &r));
    display.click(Centre(r).x, Centre(r).y);
    win16::RunUntilIdle();
}

TEST_F(HelpViewer, OpensIndexAndContextFollowsLinksAndGoesBack) {
    HWND main = Top("Programme", 0, 0, 300, 200);
    win16::RunUntilIdle();
    ASSERT_TRUE(WinHelp(main, TEST_HELP_FILE, HELP_INDEX, 0));
    win16::RunUntilIdle();
    HWND viewer = win16::HelpWindow();
    ASSERT_NE(viewer, nullptr);
    EXPECT_TRUE(IsWindowVisible(viewer));
    EXPECT_EQ(GetActiveWindow(), viewer);
    char title[64];
    GetWindowText(viewer, title, sizeof title);
    EXPECT_STREQ(title, "Aide de l'essai");
    EXPECT_EQ(win16::HelpTopicShown(), 1u);

    // The link is drawn in its own colour on the page.
    RECT link;
    ASSERT_TRUE(win16::HelpLinkRectOnScreen(0, &link));
    bool green = false;
    for (int y = link.top; y < link.bottom; ++y)
        for (int x = link.left; x < link.right; ++x)
            green |= display->frame().pixel(x, y) == 0x008000u;
    EXPECT_TRUE(green);

    ClickLink(*display, 0);
    EXPECT_EQ(win16::HelpTopicShown(), 212u);
    ClickButton(*display, win16::HelpButton::Back);
    EXPECT_EQ(win16::HelpTopicShown(), 1u);
    // Back with nothing before stays.
    ClickButton(*display, win16::HelpButton::Back);
    EXPECT_EQ(win16::HelpTopicShown(), 1u);

    // Tab walks the links, Enter follows the one with the focus.
    display->key(host::scan::Tab);
    display->key(host::scan::Tab);
    display->key(host::scan::Enter);
    win16::RunUntilIdle();
    EXPECT_EQ(win16::HelpTopicShown(), 213u);
    ClickButton(*display, win16::HelpButton::Index);
    EXPECT_EQ(win16::HelpTopicShown(), 1u);

    // A context number asked while the viewer is open shows in the same window.
    EXPECT_TRUE(WinHelp(main, TEST_HELP_FILE, HELP_CONTEXT, 212));
    win16::RunUntilIdle();
    EXPECT_EQ(win16::HelpWindow(), viewer);
    EXPECT_EQ(win16::HelpTopicShown(), 212u);
    EXPECT_TRUE(WinHelp(main, TEST_HELP_FILE, HELP_KEY, reinterpret_cast<uintptr_t>("OPTIONS")));
    ClickLink(*display, 0); // back to the index by the topic's own link
    EXPECT_EQ(win16::HelpTopicShown(), 1u);
    ClickButton(*display, win16::HelpButton::Back);
    EXPECT_EQ(win16::HelpTopicShown(), 212u);
    EXPECT_TRUE(win16::MessageBoxHistory().empty());

    EXPECT_TRUE(WinHelp(main, TEST_HELP_FILE, HELP_QUIT, 0));
    win16::RunUntilIdle();
    EXPECT_EQ(win16::HelpWindow(), nullptr);
    EXPECT_FALSE(IsWindow(viewer));
    EXPECT_TRUE(IsWindow(main));
}

TEST_F(HelpViewer, OpensStraightOnAContextAndNarrowWindowsWrapTheText) {
    ASSERT_TRUE(WinHelp(nullptr, TEST_HELP_FILE, HELP_CONTEXT, 213));
    EXPECT_EQ(win16::HelpTopicShown(), 213u);
    // An unknown context says so and shows the index.
    ASSERT_TRUE(WinHelp(nullptr, TEST_HELP_FILE, HELP_CONTEXT, 999));
    EXPECT_EQ(win16::HelpTopicShown(), 1u);
    ASSERT_EQ(win16::MessageBoxHistory().size(), 1u);
    // The second link of the index is long: in a narrow window it wraps, and its
    // pieces still follow the link.
    MoveWindow(win16::HelpWindow(), 0, 0, 200, 300, TRUE);
    win16::RunUntilIdle();
    RECT first;
    ASSERT_TRUE(win16::HelpLinkRectOnScreen(1, &first));
    RECT client;
    GetClientRect(win16::HelpWindow(), &client);
    EXPECT_LE(first.right - first.left, client.right);
    // A short window scrolls by keys and by its scroll bar, which follows.
    HWND viewer = win16::HelpWindow();
    MoveWindow(viewer, 0, 0, 200, 120, TRUE);
    win16::RunUntilIdle();
    RECT before;
    ASSERT_TRUE(win16::HelpLinkRectOnScreen(1, &before));
    display->key(host::scan::Down);
    win16::RunUntilIdle();
    EXPECT_EQ(GetScrollPos(viewer, SB_VERT), 16);
    RECT after;
    ASSERT_TRUE(win16::HelpLinkRectOnScreen(1, &after));
    EXPECT_EQ(after.top, before.top - 16);
    SendMessage(viewer, WM_VSCROLL, SB_BOTTOM, 0);
    int low, high;
    GetScrollRange(viewer, SB_VERT, &low, &high);
    EXPECT_GT(high, 16);
    EXPECT_EQ(GetScrollPos(viewer, SB_VERT), high);
    SendMessage(viewer, WM_VSCROLL, SB_TOP, 0);
    EXPECT_EQ(GetScrollPos(viewer, SB_VERT), 0);
    // Tab brings the focused link into view; Enter follows it.
    display->key(host::scan::Tab);
    display->key(host::scan::Tab);
    win16::RunUntilIdle();
    RECT area, focused;
    GetClientRect(viewer, &area);
    ClientToScreen(viewer, reinterpret_cast<POINT*>(&area.right));
    ASSERT_TRUE(win16::HelpLinkRectOnScreen(1, &focused));
    EXPECT_LE(focused.bottom, area.bottom);
    display->key(host::scan::Enter);
    win16::RunUntilIdle();
    EXPECT_EQ(win16::HelpTopicShown(), 213u);
    WinHelp(nullptr, nullptr, HELP_QUIT, 0);
}

// An installed program finds a help file named without a folder with its data,
// <prefix>/share/<program>, when it is neither in the current folder nor
// beside the program in <prefix>/bin.
TEST_F(HelpViewer, AnInstalledProgramFindsItsHelpWithItsData) {
    namespace fs = std::filesystem;
    const fs::path prefix =
        fs::path(getenv("TEST_OUTPUT_DIR") ? getenv("TEST_OUTPUT_DIR") : ".") / "installed";
    fs::remove_all(prefix);
    fs::create_directories(prefix / "bin");
    fs::create_directories(prefix / "share" / "prog");
    fs::copy_file(TEST_HELP_FILE, prefix / "share" / "prog" / "PROG.HLP");
    win16::UnregisterModules();
    win16::RegisterModule("PROG", (prefix / "bin" / "PROG.EXE").string(), {});
    EXPECT_TRUE(WinHelp(nullptr, "PROG.HLP", HELP_INDEX, 0));
    EXPECT_NE(win16::HelpWindow(), nullptr);
    WinHelp(nullptr, "PROG.HLP", HELP_QUIT, 0);
    win16::UnregisterModules();
    fs::remove_all(prefix);
}

TEST_F(HelpViewer, BadOrMissingFilesSayWhyAndOpenNoWindow) {
    std::string dir = getenv("TEST_OUTPUT_DIR") ? getenv("TEST_OUTPUT_DIR") : ".";
    std::string bad = dir + "/abime.hlp";
    {
        std::ifstream good(TEST_HELP_FILE, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(good)), {});
        ASSERT_GT(bytes.size(), 40u);
        std::ofstream out(bad, std::ios::binary | std::ios::trunc);
        out << bytes.substr(0, bytes.size() / 2); // cut in the middle
    }
    struct Case {
        std::string file;
        std::string message;
    } cases[] = {
        {bad, "Le fichier d'aide " + bad +
                  " est endommag\xE9.\n(a topic lies outside the file)"},
        {dir + "/absent.hlp", "Impossible d'ouvrir le fichier d'aide " + dir + "/absent.hlp."},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(WinHelp(nullptr, c.file.c_str(), HELP_INDEX, 0));
        EXPECT_EQ(win16::HelpWindow(), nullptr);
        ASSERT_FALSE(win16::MessageBoxHistory().empty());
        EXPECT_EQ(win16::MessageBoxHistory().back().text, c.message);
    }
    std::remove(bad.c_str());
}

} // namespace
