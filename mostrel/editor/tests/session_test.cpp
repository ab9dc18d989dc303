// The editor as a user meets it: scripted sessions on the headless host through
// every menu command, box, chooser and panel, with the resource lookups that
// find nothing recorded, and each screen reached saved as PNG.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/codepage.h"
#include "editor/editor_start.h"
#include "editor/file_selector.h"
#include "editor/picture_commands.h"
#include "editor/program.h"
#include "editor/slots.h"
#include "editor/view.h"
#include "editor/word_exchange.h"
#include "mostrel/cell_buffer.h"
#include "mostrel/display.h"
#include "mostrel/button.h"
#include "mostrel/graphics_driver.h"
#include "mostrel/help.h"
#include "mostrel/mouse.h"
#include "mostrel/pc_machine.h"
#include "mostrel/prompt.h"
#include "mostrel/resource.h"
#include "mostrel/text_info.h"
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

// Keys that a window may leave out, each with what the toolkit or the editor
// takes then. Any other key that is asked for and not found is a fault.
const std::map<std::string, const char*>& OptionalKeys() {
    static const std::map<std::string, const char*> keys = {
        // Windows, text windows, buttons and icons.
        {"Region", "the place the owner gives (scroll-bar buttons, pop-up menus)"},
        {"HotKey", "no hot key"},
        {"Mouse", "shape 0, the arrow"},
        {"Prompt", "no hint"},
        {"Help", "the topic of an outer window, else none"},
        {"Font", "-1: the font chosen by height"},
        {"Xsize", "8 pixels a cell"},
        {"Ysize", "8 pixels a cell"},
        {"Ydelta", "0: no corner zone"},
        {"String", "no text: drawn by its pixels, or a title the program writes"},
        {"Pattern", "none: the title keeps its text"},
        {"Where", "0: centred"},
        {"Acenter", "0"},
        {"Attrs", "the default colour for every pixel"},
        {"Pixels", "no image"},
        {"Repeate", "0: no repeat while held"},
        {"MsMove", "0: the arrow while an icon is dragged"},
        {"KeyResult", "0: the button sends no key"},
        {"IsLeft", "0: the bar at the right or bottom"},
        // Key translation.
        {"Driver", "0: no translation"},
        {"KeysReg", "0"},
        {"Keys", "no key macros"},
        // Menus and quick menus.
        {"Menu", "no submenu"},
        {"OutKey", "0: the item sends nothing"},
        {"MarkOn", "no check mark"},
        {"Forbid", "0: enabled"},
        {"SymMark", "a blank"},
        {"SymDiv", "a blank"},
        {"MsCur", "0"},
        {"MsNCur", "0"},
        {"Inter", "1"},
        {"CutMaxi", "0"},
        {"Cur", "the first item"},
        {"DX", "the bar: the parent's width"},
        {"DY", "one row an item"},
        {"Ancur", "the window's Anorm"},
        {"NoBorder", "0: every item's attribute painted"},
        // Lists, input lines and the help viewer.
        {"ActPass", "0"},
        {"ASnorm", "0"},
        {"AScur", "0"},
        {"ASpass", "0"},
        {"GetX0", "column 0"},
        {"GetY0", "row 0"},
        {"GetDX", "to the window's right edge"},
        {"GetNoClr", "0: the first key clears the field"},
        {"GetKeys", "none: Enter and Esc end editing"},
        {"GetFresh", "none: no key starts the text over"},
        {"GetArLf", "17"},
        {"GetArRt", "16"},
        {"ACget", "Aget"},
        {"TabSize", "4"},
        {"MoveX", "1"},
        {"MoveY", "1"},
        {"MaxItem", "10"},
        {"IsFormat", "0: lines as written"},
        {"NoSence", "items active"},
        {"OnRight", "0"},
        {"BeginItem", "'<'"},
        {"EndItem", "'>'"},
        {"BegSItem", "no S-items"},
        {"BeginForm", "none"},
        {"EndForm", "none"},
        // Display start-up and the editor's start.
        {"ScrlMin", "1"},
        {"Fill", "no patterns beyond the 16 colours"},
        {"Max", "the number of fonts"},
        {"LibName", "no library"},
    };
    return keys;
}

// Every window with a title bar has a title to show.
void ExpectTitlesWritten(Control* w, const std::string& where) {
    for (Window* c = w ? w->first : nullptr; c; c = c->next) {
        auto* control = dynamic_cast<Control*>(c);
        if (!control || !c->Shown())
            continue;
        if (auto* title = dynamic_cast<Title*>(WinFindByName(control, "Title"));
            title && title->parent == c && title->Shown() && title->buffer && title->buffer->cells()) {
            bool written = false;
            const std::uint8_t* cells = title->buffer->cells();
            for (int i = 0; i < title->buffer->width() * title->buffer->height(); ++i)
                written = written || (cells[2 * i] != ' ' && cells[2 * i] != 0);
            EXPECT_TRUE(written) << where << ": the window " << (c->context.instance_name ? c->context.instance_name : "?")
                                 << " has an empty title";
        }
        ExpectTitlesWritten(control, where);
    }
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
    // A drag as a hand makes it: the loops see each step.
    void Drag(int x0, int y0, int x1, int y1) {
        auto at = [this](host::EventType type, int x, int y, std::uint8_t buttons) {
            display.push({.type = type, .x = x, .y = y,
                          .button = std::uint8_t(type == host::EventType::MouseMove ? 0 : 1),
                          .buttons = buttons});
            display.wait(30);
        };
        at(host::EventType::MouseMove, x0, y0, 0);
        at(host::EventType::MouseDown, x0, y0, 1);
        for (int i = 1; i <= 4; ++i)
            at(host::EventType::MouseMove, x0 + (x1 - x0) * i / 4, y0 + (y1 - y0) * i / 4, 1);
        at(host::EventType::MouseUp, x1, y1, 0);
    }
    void Escape(int times = 1) {
        for (int i = 0; i < times; ++i)
            display.key(host::scan::Escape);
    }
    // The text of the error box that is up, in UTF-8; "" when none is.
    static std::string ErrorText() {
        Window* box = WinFindByName(Display(), "ErrCon");
        auto* menu = box && box->AsControl() ? dynamic_cast<Text*>(WinFindByClass(box->AsControl(), "QuickMenu"))
                                             : nullptr;
        if (!menu || !menu->buffer)
            return "";
        std::string text(80, ' ');
        text.resize(std::size_t(std::max(0, CellRead(*menu->buffer, 0, 1, text.data(), 80))));
        const auto first = text.find_first_not_of(' ');
        if (first == std::string::npos)
            return "";
        text = text.substr(first, text.find_last_not_of(' ') + 1 - first);
        return core::to_utf8(core::CodePage::Cp866, text);
    }
    void Ctrl(std::uint16_t scan) {
        display.key_press(LeftCtrl);
        display.key(scan);
        display.key_release(LeftCtrl);
    }
    void Shot(const std::string& name) {
        display.wait(100);
        display.call([this, name] {
            std::string error;
            EXPECT_TRUE(Pc().write_snapshot((dir / (name + ".png")).string(), &error)) << error;
            ExpectTitlesWritten(Display(), name);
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
            if (!OptionalKeys().count(m.key))
                ADD_FAILURE() << "the resource " << m.key << " (type " << m.type << ") was asked for and not found in "
                              << m.context << (m.explicit_string.empty() ? "" : " [" + m.explicit_string + "]");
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
        // The menu itself, open.
        for (int k : path)
            Key(k);
        display.wait(100);
        Shot("pulldown_" + menu);
        Escape(3);
        display.wait(50);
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
    // Ctrl-C (as Ctrl-Break) leaves the same way: the question first.
    bool asked = false;
    display.key_press(LeftCtrl);
    display.key(C);
    display.key_release(LeftCtrl);
    display.call([&] { asked = WinFindByName(Display(), "FileSave") != nullptr; });
    Shot("question_break");
    Escape();
    display.key_press(LeftAlt);
    display.key(F3);
    display.key_release(LeftAlt);
    Shot("question_close");
    display.key(Right);
    display.key(Enter);
    Shot("closed");
    ASSERT_EQ(Run({picture}), 0);
    EXPECT_TRUE(asked);
}

// Selecting with bands and the six transformations, each step with its
// prompt and pointer; after each transformation the selection shows its
// handles.
TEST_F(SessionTest, BandsAndTransformations) {
    auto ctrl = [this](std::uint16_t scan) {
        display.key_press(LeftCtrl);
        display.key(scan);
        display.key_release(LeftCtrl);
    };
    display.wait(200);
    Shot("desktop_panels");
    // A panel folded to its icon and opened again.
    display.click(624, 28);
    display.wait(300);
    Shot("panel_iconised");
    display.click(560, 28);
    display.wait(300);
    Shot("panel_opened_again");
    ctrl(R); // select inside a band
    Shot("band_inside_start");
    Drag(40, 50, 470, 320);
    Shot("band_inside_done");
    ctrl(D); // deselect all
    ctrl(B); // select what a band meets
    Shot("band_meet_start");
    Drag(60, 60, 120, 120);
    Shot("band_meet_done");
    ctrl(A);
    // Kinds with a centre: the centre, then the drag from a reference point.
    const struct {
        char key;
        const char* name;
        bool centre;
        int x0, y0, x1, y1;
    } kinds[] = {
        {'m', "move", false, 240, 180, 250, 190},  {'k', "scale", true, 340, 180, 360, 185},
        {'w', "rotate", true, 340, 180, 330, 210}, {'y', "stretch", true, 340, 180, 370, 185},
        {'v', "skew", true, 340, 180, 345, 200},   {'d', "reflect", false, 240, 100, 242, 260},
    };
    for (const auto& k : kinds) {
        Key(k.key);
        display.wait(100);
        Shot(std::string(k.name) + "_start");
        if (k.centre) {
            display.click(240, 180);
            display.wait(100);
            Shot(std::string(k.name) + "_wait");
        }
        Drag(k.x0, k.y0, k.x1, k.y1);
        display.wait(100);
        Shot(std::string(k.name) + "_done");
    }
    // The pointer over a handle of the selection, which a press would drag.
    display.move(91, 75);
    display.wait(200);
    Shot("pointer_on_handle");
    ASSERT_EQ(Run({picture}), 0);
}

// Over a handle that a press would drag the pointer changes; off it, or on a
// fixed picture, it does not.
TEST_F(SessionTest, PointerOverAHandle) {
    std::vector<int> shapes;
    auto shape_at = [&](int x, int y) {
        display.move(x, y);
        display.wait(300);
        display.call([&] { shapes.push_back(MouseSelectedShape()); });
    };
    display.wait(200);
    display.key_press(LeftCtrl);
    display.key(A);
    display.key_release(LeftCtrl);
    shape_at(92, 76); // the frame's corner
    shape_at(240, 300);
    Key(0x142);
    shape_at(92, 76);
    Key(0x142);
    ASSERT_EQ(Run({picture}), 0);
    ASSERT_EQ(shapes.size(), 3u);
    EXPECT_EQ(shapes[0], 3);
    EXPECT_NE(shapes[1], 3);
    EXPECT_NE(shapes[2], 3);
}

// A new string: its box is titled and starts empty; the typed text is drawn.
TEST_F(SessionTest, NewString) {
    display.wait(200);
    Key(0x11F); // Alt-S
    display.wait(100);
    display.click(200, 150);
    display.wait(300);
    Shot("edit_string_box");
    display.text("abc");
    Shot("edit_string_typed");
    display.key(Enter);
    Shot("edit_string_done");
    ASSERT_EQ(Run({picture}), 0);
}

// The picture's looks: zoomed and back, fixed and back.
TEST_F(SessionTest, ZoomedAndFixed) {
    display.wait(200);
    Key(0x143);
    display.wait(300);
    Shot("zoomed");
    for (int i = 0; i < 4; ++i) {
        display.key(Up);
        display.key(Left);
    }
    display.wait(300);
    Shot("zoomed_scrolled");
    // The example's frame keeps its colour when zoomed.
    int blue = 0;
    display.call([&] {
        for (int y = 40; y < 320; ++y)
            for (int x = 10; x < 470; ++x)
                blue += Screen().driver->DrvGetPixel(x, y) == 1;
    });
    Key(0x143);
    Key(0x142);
    Shot("fixed");
    Key(0x142);
    Shot("editable_again");
    ASSERT_EQ(Run({picture}), 0);
    EXPECT_GT(blue, 100);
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
    // From a box: its own topic over it.
    display.key(F3);
    Shot("file_selector");
    display.key(F1);
    Shot("help_file_selector");
    std::string topic;
    display.call([&] {
        if (auto* help = dynamic_cast<Control*>(WinFindByName(Display(), "HelpWin")))
            if (auto* title = dynamic_cast<Title*>(WinFindByName(help, "Title"));
                title && title->buffer && title->buffer->cells())
                for (int i = 0; i < title->buffer->width(); ++i)
                    topic += char(title->buffer->cells()[2 * i]);
    });
    Escape(2);
    ASSERT_EQ(Run({picture}), 0);
    EXPECT_NE(topic.find("Choosing a file"), std::string::npos) << topic;
}

TEST_F(SessionTest, ScrollBars) {
    display.wait(200);
    display.key(Down);
    display.key(Right);
    Shot("scroll_keys");
    display.click(479, 329); // the down arrow
    display.click(479, 329);
    Shot("scroll_arrow");
    // The view menu, whose items carry check marks before their letters.
    display.key_press(LeftAlt);
    display.key(V);
    display.key_release(LeftAlt);
    Shot("view_menu");
    Escape(2);
    // In help, the arrow below the text moves to the links of the next line
    // as the Down key does, and comes up again.
    display.key(F1);
    display.key(Enter);
    int before = -1, after = -1;
    display.call([&] { before = TextInfoCurrent(*HelpViewer()); });
    display.click(593, 426);
    display.wait(100);
    display.call([&] {
        after = TextInfoCurrent(*HelpViewer());
        auto* arrow = static_cast<String*>(WinFindByName(HelpWindow(), "ScrDnBtn"));
        ASSERT_NE(arrow, nullptr);
        EXPECT_EQ(arrow->pressed, 0);
        EXPECT_STREQ(arrow->text, "\x1F");
    });
    Shot("scroll_help");
    Escape();
    ASSERT_EQ(Run({picture}), 0);
    EXPECT_EQ(before, 0);
    EXPECT_EQ(after, 2) << "\"choosing levels\", the nearest below";
}

// Saved as into a folder that is not there: the selector says so and keeps
// the name to be typed again; given up, the picture keeps its name and is
// still changed, and nothing is written.
TEST_F(SessionTest, SaveAsIntoAMissingFolderIsRefusedWithItsError) {
    display.wait(200);
    Ctrl(A);
    display.key(Insert); // a copy of the selection: the picture is changed
    display.wait(100);
    Key(0x117); // File
    Key('a');   // Save as
    display.wait(200);
    display.text("missing/pic");
    display.key(Enter);
    display.wait(200);
    std::string error;
    display.call([&] { error = ErrorText(); });
    Shot("save_as_missing_folder");
    display.key(Enter); // the error box
    display.wait(200);
    bool selector = false;
    display.call([&] { selector = WinFindByName(Display(), "FileName") != nullptr; });
    Shot("save_as_missing_folder_again");
    Escape();
    display.wait(200);
    std::string path;
    bool changed = false;
    display.call([&] {
        ASSERT_NE(Pics().current, nullptr);
        path = Pics().current->path;
        changed = SlotChanged(*Pics().current) != 0;
    });
    ASSERT_EQ(Run({picture}), 0);
    EXPECT_EQ(error, "Нет такого каталога");
    EXPECT_TRUE(selector) << "the name can be typed again";
    EXPECT_EQ(path, picture);
    EXPECT_TRUE(changed);
    EXPECT_FALSE(std::filesystem::exists(dir / "missing"));
    EXPECT_EQ(mostrel::testing::ReadBytes(picture), mostrel::testing::ReadBytes(MOSTREL_EXAMPLE));
}

// Names with the letters of code page 866 (Cyrillic, Ё, Ў, Є, Ї) are typed
// in the selector as names, blanks taken out as from any name: the picture
// is saved under the UTF-8 name on the host, listed, and opened again by it.
TEST_F(SessionTest, NamesInTheLettersOfTheCodePageAreSavedAndFoundAgain) {
    const std::string name = "Ёж Ўє Її", file = "ЁжЎєЇї.mzl";
    display.wait(200);
    Key(0x117); // File
    Key('a');   // Save as
    display.wait(200);
    display.text(name);
    display.key(Enter);
    display.wait(200);
    std::string saved_as;
    display.call([&] { saved_as = Pics().current ? Pics().current->path : ""; });
    display.key_press(LeftAlt);
    display.key(F3); // close it
    display.key_release(LeftAlt);
    display.wait(200);
    display.key(F3); // open: the new name is in the list
    display.wait(200);
    Shot("open_lists_cyrillic_name");
    std::string listed;
    display.call([&] {
        Window* selector = WinFindByName(Display(), "FileName");
        Window* list = selector && selector->AsControl() ? WinFindByName(selector->AsControl(), "List") : nullptr;
        auto* cells = list ? dynamic_cast<Text*>(list) : nullptr;
        if (cells && cells->buffer)
            for (int row = 0; row < cells->buffer->height(); ++row) {
                std::string line(40, ' ');
                line.resize(std::size_t(std::max(0, CellRead(*cells->buffer, 0, row, line.data(), 40))));
                listed += core::to_utf8(core::CodePage::Cp866, line) + "\n";
            }
    });
    display.text(name);
    display.key(Enter);
    display.wait(200);
    int items = -1;
    std::string opened;
    display.call([&] {
        if (Pics().current && Pics().view) {
            opened = Pics().current->path;
            items = Pics().view->items.count;
        }
    });
    Shot("opened_cyrillic_name");
    ASSERT_EQ(Run({picture}), 0);
    ASSERT_TRUE(std::filesystem::exists(dir / file));
    EXPECT_TRUE(std::filesystem::equivalent(saved_as, dir / file)) << saved_as;
    EXPECT_NE(listed.find(file), std::string::npos) << listed;
    EXPECT_TRUE(std::filesystem::equivalent(opened, dir / file)) << opened;
    EXPECT_EQ(items, 12);
}

// Every help page as F1 shows it, for reading; each has its title and text.
TEST_F(SessionTest, EveryHelpPage) {
    display.wait(200);
    display.key(F1);
    display.wait(100);
    std::vector<std::string> titles;
    for (int topic = 0; topic < 9; ++topic) {
        display.call([topic] { HelpTopic(topic); });
        display.wait(100);
        display.call([&] {
            if (auto* title = dynamic_cast<Title*>(WinFindByName(HelpWindow(), "Title"));
                title && title->buffer && title->buffer->cells()) {
                std::string text(std::size_t(title->buffer->width()), ' ');
                text.resize(std::size_t(CellRead(*title->buffer, 0, 0, text.data(), title->buffer->width())));
                titles.push_back(text);
            }
        });
        Shot("help_page_" + std::to_string(topic));
    }
    Escape();
    ASSERT_EQ(Run({picture}), 0);
    ASSERT_EQ(titles.size(), 9u);
    for (const std::string& t : titles)
        EXPECT_NE(t.find_first_not_of(' '), std::string::npos);
}

// The level chooser as its help page tells it: * shows every level, Space
// marks the level under the cursor and moves on, Ins marks every level shown
// and Del unmarks them all, and Enter with nothing marked takes the level
// under the cursor. Each choice sets the levels of the selection ("="),
// undone before the next.
TEST_F(SessionTest, LevelChooserKeys) {
    const struct {
        const char* what;
        std::vector<std::uint16_t> keys; // in the chooser, before Enter
        std::uint16_t levels;
    } cases[] = {
        {"space marks one level", {Delete, Home, Down, Space}, 0x0001},
        {"space twice marks two", {Delete, Home, Down, Space, Space}, 0x0003},
        {"ins marks every level", {Delete, Insert}, 0xFFFF},
        {"del unmarks: the cursor's level", {Insert, Delete, Home, Down, Down}, 0x0002},
    };
    display.wait(200);
    Ctrl(A);
    std::vector<std::uint16_t> got;
    for (const auto& c : cases) {
        display.text("=");
        display.wait(200);
        display.text("*"); // every group unfolded: the levels shown
        for (std::uint16_t k : c.keys)
            display.key(k);
        display.wait(100);
        Shot(std::string("chooser_") + c.what);
        display.key(Enter);
        display.wait(200);
        display.call([&] {
            PictureView* v = Pics().view;
            got.push_back(v && v->items.head ? v->items.head->levels : 0);
        });
        display.key_press(LeftAlt);
        display.key(Backspace); // undo
        display.key_release(LeftAlt);
        display.wait(100);
    }
    ASSERT_EQ(Run({picture}), 0);
    ASSERT_EQ(got.size(), std::size(cases));
    for (std::size_t i = 0; i < got.size(); ++i)
        EXPECT_EQ(got[i], cases[i].levels) << cases[i].what;
}

// The word processor named in "comp.par" with its tables missing: the start
// says so and waits for a key, and texts are not offered to it; without a
// word processor named nothing is said.
class WordProcessorStartTest : public SessionTest {
protected:
    void Start(bool named) {
        if (named) {
            std::ofstream(dir / "chi.sh") << "#!/bin/sh\nexit 0\n";
            std::filesystem::permissions(dir / "chi.sh", std::filesystem::perms::owner_all);
            std::ofstream(dir / "comp.par") << "CHI chi.sh\n";
        }
        display.wait(300);
        display.call([&] {
            if (Prompt* p = PromptLine(); p && p->buffer) {
                std::string line(std::size_t(p->buffer->width()), ' ');
                CellRead(*p->buffer, 0, 0, line.data(), p->buffer->width());
                said = core::to_utf8(core::CodePage::Cp866, line);
            }
        });
        Shot(named ? "word_processor_tables_missing" : "no_word_processor");
        display.key(Enter);
        display.wait(200);
        display.call([&] { available = ChiAvailable(); });
        ASSERT_EQ(Run({picture}), 0);
    }
    std::string said;
    bool available = true;
};

TEST_F(WordProcessorStartTest, NamedWithoutItsTablesIsSaidAndNotOffered) {
    Start(true);
    EXPECT_NE(said.find("Нет таблиц для ChiWriter (chi.tbl)"), std::string::npos) << said;
    EXPECT_FALSE(available);
}

TEST_F(WordProcessorStartTest, NotNamedNothingIsSaid) {
    Start(false);
    EXPECT_EQ(said.find("ChiWriter"), std::string::npos) << said;
    EXPECT_FALSE(available);
}

// A picture in a folder whose name code page 866 cannot spell: save as
// offers that folder by its own name and saves the picture there under the
// name typed.
TEST_F(SessionTest, SaveAsFromAFolderTheCodePageCannotSpellSavesThere) {
    const auto cafe = dir / "café";
    std::filesystem::create_directories(cafe);
    const auto inside = cafe / "p.mzl";
    std::filesystem::copy_file(picture, inside);
    std::filesystem::current_path(cafe);
    display.wait(200);
    Ctrl(A);
    display.key(Insert); // a copy of the selection: the picture is changed
    display.wait(100);
    Key(0x117); // File
    Key('a');   // Save as
    display.wait(200);
    std::string error;
    bool selector = false;
    display.call([&] {
        error = ErrorText();
        selector = WinFindByName(Display(), "FileName") != nullptr;
    });
    Shot("save_as_unspelled_folder");
    display.text("pic2");
    display.key(Enter);
    display.wait(300);
    Shot("save_as_unspelled_folder_after");
    std::string saved_as;
    display.call([&] { saved_as = Pics().current ? Pics().current->path : ""; });
    ASSERT_EQ(Run({inside.string()}), 0);
    EXPECT_EQ(error, "");
    EXPECT_TRUE(selector);
    EXPECT_EQ(saved_as, (cafe / "pic2.mzl").string());
    EXPECT_TRUE(std::filesystem::exists(cafe / "pic2.mzl"));
    EXPECT_EQ(mostrel::testing::ReadBytes(inside.string()), mostrel::testing::ReadBytes(MOSTREL_EXAMPLE));
}

} // namespace
} // namespace mostrel::editor::testing
