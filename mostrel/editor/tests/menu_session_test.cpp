// The editor's menu bar and its save question as a user meets them: the
// mouse on the bar and in a pull-down, keys in the choice box, and what the
// screen shows at each step.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "editor/commands.h"
#include "editor/editor_start.h"
#include "editor/program.h"
#include "editor/slots.h"
#include "editor/view.h"
#include "host/headless_display.h"
#include "mostrel/container.h"
#include "mostrel/display.h"
#include "mostrel/menu.h"
#include "mostrel/pc_machine.h"
#include "mostrel/resource.h"
#include "mostrel/text_window.h"
#include "mostrel/window.h"
#include "pc/machine.h"
#include "test_files.h"

namespace mostrel::editor::testing {
namespace {

namespace fs = std::filesystem;

class MenuSessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(EditorLoadResources(MOSTREL_RSR), 0);
        RsrCacheReset();
        // The start picture was seen at an earlier start.
        RsrChars(nullptr, "Zastawka", "Need").Set(0, 0);
        dir = mostrel::testing::ScratchDir("menu_session");
        picture = (dir / "example.mzl").string();
        fs::copy_file(MOSTREL_EXAMPLE, picture);
        saved_cwd = fs::current_path();
        fs::current_path(dir);
        ASSERT_TRUE(ContainerInit(ProgramFilePath(), nullptr));
        display.wait(200);
    }
    void TearDown() override {
        ContainerReset();
        fs::current_path(saved_cwd);
    }
    int Run(std::vector<std::string> args) {
        args.insert(args.begin(), "mostrel");
        display.set_quit_when_done(true);
        const int status = EditorRun(display, args, FENOLUX_FONTS_TBL, MOSTREL_HLP, "");
        EXPECT_TRUE(display.script_done()) << "the editor ended before its script";
        return status;
    }
    void Key(std::uint16_t scan) {
        display.key(scan);
        display.wait(100);
    }
    void Shot(const std::string& name) {
        display.wait(100);
        display.call([this, name] {
            std::string error;
            EXPECT_TRUE(Pc().write_snapshot((dir / (name + ".png")).string(), &error)) << error;
        });
    }
    void Check(std::function<void()> check) { display.call(std::move(check)); }
    // Steps added when the script reaches this point, for places known only
    // once the program has laid its windows out.
    void Then(std::function<void()> steps) { display.call(std::move(steps)); }
    // A click in the middle of the cells of a menu item.
    void ClickItem(const PullDown& menu, int item) {
        ASSERT_LT(std::size_t(item), menu.items.size());
        const Rect r = TextCellsToScreen(menu, menu.items[std::size_t(item)].cells);
        display.click((r.x1 + r.x2) / 2, (r.y1 + r.y2) / 2);
        display.wait(300); // no double click with the next press
    }
    static int ItemNamed(const PullDown& menu, const char* name) {
        for (std::size_t k = 0; k < menu.items.size(); ++k)
            if (menu.items[k].name && std::string(menu.items[k].name) == name)
                return int(k);
        return -1;
    }

    host::HeadlessDisplay display;
    fs::path dir, saved_cwd;
    std::string picture;
};

// The grid's item chosen with the mouse: the bar's "View" pressed opens its
// pull-down, a click on "Grid" runs the grid command once (the grid shows),
// the menus close and the bar is passive again, with no item highlighted.
TEST_F(MenuSessionTest, AClickOnAnItemRunsItsCommandOnceAndEndsTheMenus) {
    Check([] {
        ASSERT_NE(Pics().view, nullptr);
        EXPECT_EQ(Pics().view->grid, 0);
    });
    Shot("menu_bar_before");
    Then([this] {
        PullDown* bar = MenuBar();
        ASSERT_NE(bar, nullptr);
        EXPECT_TRUE(bar->Is(kWinPassive));
        const int view = ItemNamed(*bar, "EXISTS");
        ASSERT_GE(view, 0);
        ClickItem(*bar, view);
        Shot("menu_view_open");
        Then([this, bar, view] {
            EXPECT_EQ(bar->current, view);
            EXPECT_FALSE(bar->Is(kWinPassive));
            ASSERT_NE(bar->mode, nullptr);
            PullDown* pict = bar->items[std::size_t(view)].open;
            ASSERT_NE(pict, nullptr);
            const int grid = ItemNamed(*pict, "GRID");
            ASSERT_GE(grid, 0);
            ClickItem(*pict, grid);
            Shot("menu_grid_chosen");
            Check([bar, view] {
                ASSERT_NE(Pics().view, nullptr);
                EXPECT_EQ(Pics().view->grid, 1) << "the grid command ran other than once";
                EXPECT_EQ(bar->items[std::size_t(view)].open, nullptr);
                EXPECT_EQ(bar->mode, nullptr);
                EXPECT_EQ(MenuModeOf(bar->owner), nullptr);
                EXPECT_TRUE(bar->Is(kWinPassive));
            });
        });
    });
    ASSERT_EQ(Run({picture}), 0);
}

// The save question of a changed picture (a quick menu in a choice box):
// Right then Esc leaves it on its second choice and cancels the close. The
// editor's resources give the box no "Cur" list to keep its choice in, so
// the next question opens on its first choice again.
TEST_F(MenuSessionTest, TheSaveQuestionOpensOnItsFirstChoiceEachTime) {
    auto box_current = [](int expected, const char* step) {
        Window* box = WinFindByName(Display(), "FileSave");
        ASSERT_NE(box, nullptr) << step;
        auto* quick = box->AsControl()
                          ? dynamic_cast<QuickMenu*>(WinFindByClass(box->AsControl(), "QuickMenu"))
                          : nullptr;
        ASSERT_NE(quick, nullptr) << step;
        EXPECT_EQ(quick->current, expected) << step;
    };
    Check([] { EXPECT_EQ(RsrInts(&Display()->context, "FileSave", "Cur").count, 0); });
    Key(host::scan::F5); // the grid: a change the close asks about
    auto close = [this] {
        display.key_press(host::scan::LeftAlt);
        display.key(host::scan::F3);
        display.key_release(host::scan::LeftAlt);
        display.wait(200);
    };
    close();
    Shot("save_question_first");
    Check([&] { box_current(0, "first question"); });
    Key(host::scan::Right);
    Check([&] { box_current(1, "after Right"); });
    Key(host::scan::Escape);
    Check([] {
        EXPECT_EQ(WinFindByName(Display(), "FileSave"), nullptr);
        EXPECT_NE(Pics().current, nullptr) << "Esc cancelled the close";
    });
    close();
    Shot("save_question_second");
    Check([&] { box_current(0, "second question"); });
    Key(host::scan::Escape);
    Check([] { EXPECT_NE(Pics().current, nullptr); });
    ASSERT_EQ(Run({picture}), 0);
}

} // namespace
} // namespace mostrel::editor::testing
