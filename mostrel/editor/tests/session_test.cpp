// The editor as a user meets it: scripted sessions on the headless host through
// every menu command, box, chooser and panel, with the resource lookups that
// find nothing recorded, and each screen reached saved as PNG.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "editor/editor_start.h"
#include "editor/program.h"
#include "mostrel/display.h"
#include "mostrel/help.h"
#include "mostrel/pc_machine.h"
#include "mostrel/resource.h"
#include "mostrel/title.h"
#include "mostrel/window.h"
#include "pc/machine.h"
#include "test_files.h"

namespace mostrel::editor::testing {
namespace {

using namespace host::scan;

// The scan code of a character key of the US layout.
std::uint16_t ScanOf(char c) {
    static const std::map<char, std::uint16_t> kKeys = {
        {'a', A}, {'b', B}, {'c', C}, {'d', D}, {'e', E}, {'f', F}, {'g', G}, {'h', H}, {'i', I},
        {'j', J}, {'k', K}, {'l', L}, {'m', M}, {'n', N}, {'o', O}, {'p', P}, {'q', Q}, {'r', R},
        {'s', S}, {'t', T}, {'u', U}, {'v', V}, {'w', W}, {'x', X}, {'y', Y}, {'z', Z}, {'0', Digit0},
        {'1', 0x02}, {'2', 0x03}, {'3', 0x04}, {'4', 0x05}, {'5', 0x06}, {'6', 0x07}, {'7', 0x08},
        {'8', 0x09}, {'9', 0x0A}};
    const auto it = kKeys.find(c);
    return it == kKeys.end() ? 0 : it->second;
}

// The menus as the resources give them: each item's name, its hot key and,
// for an item that opens one, its submenu.
struct MenuItem {
    std::string name;
    int hot_key = 0;
    std::string submenu;
};

std::vector<MenuItem> MenuItems(const char* menu, const char* class_name) {
    RsrContext display{"Control", "Display", nullptr, nullptr};
    RsrContext context{class_name, menu, &display, nullptr};
    std::vector<MenuItem> items;
    for (const char* name : RsrStrs(&context, nullptr, "Items").All()) {
        MenuItem item{name, RsrInt(&context, name, "HotKey"), ""};
        if (const char* sub = RsrStr(&context, name, "Menu"))
            item.submenu = sub;
        items.push_back(item);
    }
    RsrCacheReset();
    return items;
}

class SessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(EditorLoadResources(MOSTREL_RSR), 0);
        RsrCacheReset();
        dir = mostrel::testing::ScratchDir("session");
        picture = (dir / "example.mzl").string();
        std::filesystem::copy_file(MOSTREL_EXAMPLE, picture);
        saved_cwd = std::filesystem::current_path();
        std::filesystem::current_path(dir);
        // Outside programs run a stand-in that ends at once.
        setenv("COMSPEC", "/bin/true", 1);
    }
    void TearDown() override { std::filesystem::current_path(saved_cwd); }

    // A key given as the toolkit codes it: a character, or 0x100 and a scan
    // code (Alt letters among them), or one of the function keys.
    void Key(int code) {
        if (code > 0 && code < 0x80) {
            display.key(ScanOf(char(code)));
        } else if (code >= 0x110 && code <= 0x132) {
            display.key_press(LeftAlt);
            display.key(std::uint16_t(code - 0x100));
            display.key_release(LeftAlt);
        } else {
            display.key(std::uint16_t(code - 0x100));
        }
    }
    void Escape(int times = 1) {
        for (int i = 0; i < times; ++i)
            display.key(host::scan::Escape);
    }
    void Shot(const std::string& name) {
        display.wait(100);
        display.call([this, name] {
            std::string error;
            EXPECT_TRUE(Pc().write_snapshot((dir / (name + ".png")).string(), &error)) << error;
        });
    }
    int Run(std::vector<std::string> args = {}) {
        args.insert(args.begin(), "mostrel");
        display.set_quit_when_done(true);
        RsrMissRecording(true);
        const int status = EditorRun(display, args, FENOLUX_FONTS_TBL, MOSTREL_HLP, "");
        misses = RsrMisses();
        RsrMissRecording(false);
        for (const RsrMiss& m : misses)
            ADD_FAILURE() << "missing " << m.key << " type " << m.type << " in " << m.context << " [" << m.explicit_string << "]";
        EXPECT_TRUE(display.script_done() || leaving) << "the editor ended before its script";
        return status;
    }

    host::HeadlessDisplay display;
    std::filesystem::path dir, saved_cwd;
    std::string picture;
    std::vector<RsrMiss> misses;
    bool leaving = false; // the script reached the command that ends the editor
};

TEST_F(SessionTest, EveryMenuCommand) {
    display.wait(200);
    display.key_press(LeftCtrl);
    display.key(A);
    display.key_release(LeftCtrl);
    display.wait(100); // the menus catch up with the selection
    // Closing and leaving come last, with the questions they ask.
    std::vector<int> close, quit;
    std::function<void(const std::vector<int>&, const std::string&)> walk;
    walk = [&](const std::vector<int>& path, const std::string& menu) {
        std::set<int> letters;
        for (const MenuItem& item : MenuItems(menu.c_str(), "PullDown")) {
            // Dividers and lines that only show a state take no key.
            if (item.name == "DIVISOR" || item.hot_key == 0)
                continue;
            EXPECT_TRUE(letters.insert(item.hot_key).second)
                << menu << ": " << item.name << " shares its letter";
            std::vector<int> keys = path;
            keys.push_back(item.hot_key);
            if (!item.submenu.empty()) {
                walk(keys, item.submenu);
                continue;
            }
            if (item.name == "CloseP" || item.name == "Quit") {
                (item.name == "CloseP" ? close : quit) = keys;
                continue;
            }
            for (int k : keys)
                Key(k);
            display.wait(100);
            Shot("menu_" + menu + "_" + item.name);
            Escape(3);
            display.wait(50);
        }
    };
    for (const MenuItem& bar : MenuItems("PopUp", "PopUp"))
        walk({bar.hot_key}, bar.submenu);
    // Closing and leaving: after all that, a question or none.
    auto answer_not_saved = [this] {
        display.wait(100);
        display.call([this] {
            if (WinFindByName(Display(), "FileSave")) {
                display.key(Right);
                display.key(Enter);
            }
        });
        display.wait(100);
    };
    ASSERT_FALSE(close.empty());
    ASSERT_FALSE(quit.empty());
    for (int k : close)
        Key(k);
    answer_not_saved();
    display.call([this] { leaving = true; });
    for (int k : quit)
        Key(k);
    answer_not_saved();
    ASSERT_EQ(Run({picture}), 0);
}

// The picture changed, then Exit and Close: the question names the picture and
// offers its three choices; Esc goes on editing, "not saved" closes.
TEST_F(SessionTest, SaveQuestions) {
    display.wait(200);
    display.key_press(LeftCtrl);
    display.key(A);
    display.key_release(LeftCtrl);
    display.key(Insert);
    display.key_press(LeftAlt);
    display.key(X);
    display.key_release(LeftAlt);
    Shot("question_exit");
    Escape();
    display.key_press(LeftAlt);
    display.key(F3);
    display.key_release(LeftAlt);
    Shot("question_close");
    display.key(Right);
    display.key(Enter);
    Shot("closed");
    ASSERT_EQ(Run({picture}), 0);
}

TEST_F(SessionTest, Help) {
    display.wait(200);
    display.key(F1);
    Shot("help_desktop");
    display.key(Down);
    display.key(Enter);
    Shot("help_link");
    display.key(Backspace);
    Shot("help_back");
    Escape();
    ASSERT_EQ(Run({picture}), 0);
}

} // namespace
} // namespace mostrel::editor::testing
