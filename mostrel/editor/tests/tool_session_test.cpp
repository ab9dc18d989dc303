// The editor's tools as a user meets them: scripted sessions on the headless
// host through libraries, backgrounds, groups, vertex handles, the
// calculator, the mask chooser and outside programs (small stand-in
// scripts), each screen reached saved as PNG (into TOOL_SESSION_SHOTS when
// set) and every resource a dialog asks for found.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "editor/background.h"
#include "editor/calculator.h"
#include "editor/commands.h"
#include "editor/editor_start.h"
#include "editor/items.h"
#include "editor/library.h"
#include "editor/main_loop.h"
#include "editor/panels.h"
#include "editor/picture_commands.h"
#include "editor/picture_file.h"
#include "editor/program.h"
#include "editor/raster_export.h"
#include "editor/slots.h"
#include "editor/view.h"
#include "editor_fixture.h"
#include "host/headless_display.h"
#include "mostrel/button.h"
#include "mostrel/cell_buffer.h"
#include "mostrel/container.h"
#include "mostrel/display.h"
#include "mostrel/events.h"
#include "mostrel/graphics_driver.h"
#include "mostrel/keyboard.h"
#include "mostrel/long_menu.h"
#include "mostrel/menu.h"
#include "mostrel/mouse.h"
#include "mostrel/pc_machine.h"
#include "mostrel/prompt.h"
#include "mostrel/resource.h"
#include "mostrel/scroll.h"
#include "mostrel/text_window.h"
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
        // The start picture was seen at an earlier start.
        RsrChars(nullptr, "Zastawka", "Need").Set(0, 0);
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
            // Looked up where the program looks, so that no miss is recorded.
            bool window_command = false;
            for (const char* w : {"_WinNext", "_WinPrev", "_Exit", "_ToDos", "_ToChi", "_ToNc",
                                  "_NewMenu", "_Load1", "_Load2", "_Close", "_Calcul", "_OpenLib"})
                window_command = window_command || std::strcmp(w, name) == 0;
            const int key = RsrInt(window_command ? &desktop : &editing, nullptr, name);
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
    // Steps added when the script reaches this point, for places known only
    // once the program has laid out its windows.
    void Then(std::function<void()> steps) { display.call(std::move(steps)); }
    // The screen point of a picture point in the current view.
    static Point OnScreen(Point pic) {
        PictureView* v = Pics().view;
        EXPECT_NE(v, nullptr);
        return v ? v->PicToScreen(pic) : Point{0, 0};
    }
    void ClickAt(Point pic) {
        const Point at = OnScreen(pic);
        Click(at.x, at.y);
    }
    // A double click selects what is nearest.
    void DoubleClickAt(Point pic) {
        const Point at = OnScreen(pic);
        display.double_click(at.x, at.y);
        display.wait(300);
    }
    void DragFromTo(Point from, Point to) {
        const Point a = OnScreen(from), b = OnScreen(to);
        display.drag(a.x, a.y, b.x, b.y, host::kButtonLeft, 8);
        display.wait(300);
    }
    // Every value the session asked the resources for and did not find.
    void RecordMisses() {
        Check([] { RsrMissRecording(true); });
    }
    // Most lookups try a value and keep a default (a hot key, a mouse
    // shape, a bitmap before a text); these are the ones a user misses: a
    // command's key, and what a dialog or message says and where it stands.
    static bool Matters(const RsrMiss& m) {
        if (m.key.rfind("_", 0) == 0)
            return true;
        if (m.explicit_string.empty() || m.explicit_string == "DIVISOR")
            return false;
        // A frame's close, size and scroll buttons draw their pixel images
        // once no text or place is given.
        const std::string last = m.context.substr(m.context.rfind(':') + 1);
        for (const char* end : {"Btn", "Butn"})
            if (last.size() >= std::strlen(end) &&
                last.compare(last.size() - std::strlen(end), std::string::npos, end) == 0)
                return false;
        for (const char* k : {"Title", "Contain", "Region", "String", "Items", "Error", "FError",
                              "sError", "Mess", "FMessage", "FPrompt", "Pattern"})
            if (m.key == k)
                return true;
        return false;
    }
    void NoMisses() {
        Check([] {
            for (const RsrMiss& m : RsrMisses())
                if (Matters(m))
                    ADD_FAILURE() << "resource missing: " << m.context << " [" << m.explicit_string
                                  << "] " << m.key << " type " << m.type;
            RsrMissRecording(false);
        });
    }
    // Types a name into the file selector that is up and takes it.
    void Choose(const std::string& name) {
        Type(name);
        Key(Enter);
        display.wait(200);
    }
    std::string Written(const char* name, Picture& picture) {
        const std::string path = (dir / name).string();
        EXPECT_EQ(PictureWrite(picture, path), 1);
        return path;
    }
    // A triangle, an open line of four vertices (midpoints between the
    // vertices of both), a line and a point, on every level.
    std::string Shapes(std::uint16_t levels = 0xFFFF) {
        Picture shapes;
        AppendObject(
            shapes.items,
            Make(kCPLine,
                 {{400, 400}, {800, 400}, {1200, 400}, {1200, 800}, {1200, 1200}, {800, 800}}));
        AppendObject(shapes.items, Make(kPLine, {{400, 1600},
                                                 {600, 1600},
                                                 {800, 1600},
                                                 {1000, 1600},
                                                 {1200, 1600},
                                                 {1400, 1600},
                                                 {1600, 1600}}));
        AppendObject(shapes.items, Make(kLine, {{1600, 400}, {2000, 1200}}));
        AppendObject(shapes.items, Make(kPoint, {{2000, 400}}));
        for (Prim* p = shapes.items.head; p; p = p->next)
            p->levels = levels;
        return Written("shapes.mzl", shapes);
    }
    static int Count() { return Pics().view ? Pics().view->items.count : -1; }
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
    Shot("calc_error");
    Check([] { EXPECT_TRUE(Calc().error); });
    Press(Delete);
    Shot("calc_cleared");
    // Typed as a sum is written: the "=" key and Enter both give the result.
    for (char c : std::string("12+3="))
        Press(std::string(1, c));
    Shot("calc_typed_equals");
    Check([] { EXPECT_EQ(Calc().display, std::string(19, ' ') + "15"); });
    for (char c : std::string("*2"))
        Press(std::string(1, c));
    Press(Enter);
    Check([] { EXPECT_EQ(Calc().display, std::string(19, ' ') + "30"); });
    Key(Escape);
    Shot("calc_closed");
    Check([] {
        EXPECT_EQ(WinFindByName(Desktop(), "Calc"), nullptr);
        EXPECT_FALSE(Calc().error);
        EXPECT_TRUE(Calc().degrees);
    });
    // Opened again, it shows what it showed when it was closed.
    Command("_Calcul");
    Shot("calc_reopened");
    Check([] {
        EXPECT_NE(WinFindByName(Desktop(), "Calc"), nullptr);
        EXPECT_EQ(Calc().display, std::string(19, ' ') + "30");
        EXPECT_TRUE(Calc().degrees);
    });
    Key(Escape);
    ASSERT_EQ(Run({picture}), 0);
}

// With no picture open the calculator still opens from its window command,
// and two buttons clicked in quick succession take effect a pause apart.
TEST_F(ToolSessionTest, CalculatorWithoutAPictureAndItsPauseBetweenKeys) {
    Calc() = Calculator{};
    Check([] { EXPECT_EQ(Pics().view, nullptr); });
    Command("_Calcul");
    Shot("calc_no_picture");
    Check([] {
        // Drawn whole, as a full repaint draws it, on the bare desktop.
        Window* frame = WinFindByName(Desktop(), "Calc");
        ASSERT_NE(frame, nullptr);
        Rect r = frame->rect;
        WinRectToScreen(frame->parent, r);
        const host::FrameBuffer shown = Pc().snapshot();
        DisplayRedraw(0);
        const host::FrameBuffer whole = Pc().snapshot();
        int differ = 0;
        for (int y = r.y1; y <= r.y2; ++y)
            for (int x = r.x1; x <= r.x2; ++x)
                differ += shown.row(y)[x] != whole.row(y)[x];
        EXPECT_EQ(differ, 0);
    });
    auto centre = [](const char* button) {
        RsrContext root{"Control", "Display", nullptr, nullptr};
        RsrContext frame{"Control", "Calc", &root, nullptr};
        RsrContext b{"BtnCalc", button, &frame, nullptr};
        const auto f = RsrRect(&frame, nullptr, "Region");
        const auto r = RsrRect(&b, nullptr, "Region");
        RsrCacheReset();
        EXPECT_TRUE(f && r) << button;
        return f && r ? std::pair<int, int>{f->x1 + 1 + (r->x1 + r->x2) / 2,
                                             f->y1 + 1 + (r->y1 + r->y2) / 2}
                      : std::pair<int, int>{0, 0};
    };
    const auto one = centre("B1"), two = centre("B2");
    // The second click comes 50 ms after the first; it is read only once
    // the first key's pause is over.
    std::uint64_t first = 0, second_read = 0;
    std::string between;
    display.wait(300);
    Check([&] { first = display.virtual_clock().now_ms(); });
    display.click(one.first, one.second);
    display.wait(50);
    Check([&] {
        second_read = display.virtual_clock().now_ms();
        between = Calc().display;
    });
    display.click(two.first, two.second);
    display.wait(400);
    Check([&] {
        EXPECT_EQ(between, std::string(20, ' ') + "1");
        EXPECT_GE(second_read, first + 200);
        EXPECT_EQ(Calc().display, std::string(19, ' ') + "12");
    });
    Shot("calc_no_picture_keys");
    Key(Escape);
    Check([] { EXPECT_EQ(WinFindByName(Desktop(), "Calc"), nullptr); });
    ASSERT_EQ(Run({}), 0);
}

// The shipped buttons reach every key code, and the degrees button shows the
// engine's mode: pressed when the window opens with degrees on, and still so
// after a press the error state ignores.
TEST_F(ToolSessionTest, CalculatorButtonsReachEveryKeyAndShowTheDegrees) {
    Calc() = Calculator{};
    Calc().degrees = true;
    Command("_Calcul");
    Shot("calc_opened_in_degrees");
    auto degrees_button = [] {
        auto* frame = static_cast<Control*>(WinFindByName(Desktop(), "Calc"));
        Window* b = frame ? WinFindByName(frame, "BRad") : nullptr;
        return static_cast<String*>(b);
    };
    Check([&] {
        auto* frame = static_cast<Control*>(WinFindByName(Desktop(), "Calc"));
        ASSERT_NE(frame, nullptr);
        std::set<int> codes;
        for (Window* w = frame->first; w; w = w->next)
            if (std::string(w->context.class_name) == "BtnCalc")
                codes.insert(static_cast<Button*>(w)->value);
        EXPECT_EQ(codes.size(), 41u);
        EXPECT_EQ(*codes.begin(), 0);
        EXPECT_EQ(*codes.rbegin(), 40);
        String* rad = degrees_button();
        ASSERT_NE(rad, nullptr);
        EXPECT_EQ(rad->pressed, 1);
        ASSERT_EQ(rad->texts.size(), 2u);
        EXPECT_EQ(rad->text, rad->texts[1]);
    });
    for (char c : std::string("1/0="))
        Press(std::string(1, c));
    Check([] { ASSERT_TRUE(Calc().error); });
    RsrContext root{"Control", "Display", nullptr, nullptr};
    RsrContext frame{"Control", "Calc", &root, nullptr};
    RsrContext b{"BtnCalc", "BRad", &frame, nullptr};
    const auto f = RsrRect(&frame, nullptr, "Region");
    const auto r = RsrRect(&b, nullptr, "Region");
    RsrCacheReset();
    ASSERT_TRUE(f && r);
    Click(f->x1 + 1 + (r->x1 + r->x2) / 2, f->y1 + 1 + (r->y1 + r->y2) / 2);
    display.wait(200);
    Shot("calc_degrees_in_error");
    Check([&] {
        EXPECT_TRUE(Calc().degrees);
        String* rad = degrees_button();
        ASSERT_NE(rad, nullptr);
        EXPECT_EQ(rad->pressed, 1);
        EXPECT_EQ(rad->text, rad->texts[1]);
    });
    Key(Escape);
    ASSERT_EQ(Run({}), 0);
    Calc() = Calculator{};
}

// A library chosen from the menu, the picture saved into it as a member,
// closed, and opened again from the library's list.
TEST_F(ToolSessionTest, Libraries) {
    std::ofstream(dir / "notes.kvl") << "not a library";
    RecordMisses();
    // A file that is no library: said so, and nothing opened.
    Command("_OpenLib");
    Choose("notes.kvl");
    Shot("lib_refused");
    Check([] {
        EXPECT_EQ(CurrentLibrary(), nullptr);
        EXPECT_NE(WinFindByName(Display(), "ErrCon"), nullptr);
    });
    Key(Enter);
    Command("_OpenLib");
    Shot("lib_choose");
    Choose("pics.kvl");
    Check([] { ASSERT_NE(CurrentLibrary(), nullptr); });
    Command("_SaveAs");
    Shot("lib_file_or_member");
    Key(Right);
    Key(Enter);
    Shot("lib_member_name");
    Choose("first");
    Check([] {
        ASSERT_NE(Pics().current, nullptr);
        EXPECT_EQ(Pics().current->path, "FIRST.MZL");
        EXPECT_EQ(Pics().current->from_library, 1);
        ASSERT_EQ(CurrentLibrary()->SeekAny("FIRST.MZL"), 1);
    });
    Shot("lib_saved");
    Command("_Close");
    Command("_Load2");
    Key(Enter); // the list of members
    Shot("lib_members");
    Key(Enter);
    Shot("lib_opened");
    Check([] {
        ASSERT_NE(Pics().current, nullptr);
        EXPECT_EQ(Pics().current->path, "FIRST.MZL");
        EXPECT_EQ(Pics().current->from_library, 1);
        EXPECT_GT(Count(), 0);
    });
    // Another library: its member closes, and the picture from a file that
    // stays is the one the commands act on.
    Command("_Load1");
    Choose("example.mzl");
    Command("_Load2");
    Key(Enter);
    Key(Enter);
    Check([] { EXPECT_EQ(Pics().open, 3); }); // the member twice
    Command("_OpenLib");
    Choose("other.kvl");
    Shot("lib_switched");
    Check([] {
        EXPECT_EQ(Pics().open, 1);
        ASSERT_NE(Pics().current, nullptr);
        EXPECT_EQ(Pics().current->from_library, 0);
        EXPECT_TRUE(Pics().current->path.ends_with("example.mzl")) << Pics().current->path;
    });
    NoMisses();
    ASSERT_EQ(Run({picture}), 0);
    EXPECT_TRUE(fs::exists(dir / "pics.kvl"));
    // The next start opens the library last open again.
    host::HeadlessDisplay again;
    std::string reopened;
    again.wait(200);
    again.call([&] { reopened = CurrentLibrary() ? CurrentLibrary()->path() : ""; });
    again.set_quit_when_done(true);
    ASSERT_EQ(EditorRun(again, {"mostrel", picture}, FENOLUX_FONTS_TBL, MOSTREL_HLP, ""), 0);
    EXPECT_TRUE(fs::equivalent(reopened, dir / "other.kvl")) << reopened << " in " << dir;
}

// Backgrounds from both kinds of raster file, under the picture, and removed.
TEST_F(ToolSessionTest, Backgrounds) {
    PixelImage image;
    image.width = 320;
    image.height = 200;
    for (int i = 0; i < 320 * 200; ++i)
        image.pixels.push_back(std::uint8_t(1 + (i % 320) / 40 + 8 * ((i / 320) / 100)));
    ASSERT_EQ(WriteRasterFile(RasterKind::kPcx, image, (dir / "back.pcx").string()), nullptr);
    ASSERT_EQ(WriteRasterFile(RasterKind::kGif, image, (dir / "back.gif").string()), nullptr);
    RecordMisses();
    Command("_PCXSBgr");
    Shot("back_choose");
    Choose("back.pcx");
    Shot("back_pcx");
    Check([] {
        const ViewBackground* b = BackgroundOf(*Pics().view);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->raster.width(), 320);
    });
    Command("_GIFSBgr");
    Choose("back.gif");
    Shot("back_gif");
    Check([] {
        const ViewBackground* b = BackgroundOf(*Pics().view);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->kind, BackgroundKind::kGif);
        EXPECT_EQ(b->raster.height(), 200);
    });
    // A file that is no picture: the message, and the background stays.
    Command("_PCXSBgr");
    Choose("example.mzl");
    Shot("back_refused");
    Key(Enter);
    Check([] { EXPECT_NE(BackgroundOf(*Pics().view), nullptr); });
    Command("_PCXCBgr");
    Shot("back_removed");
    Check([] { EXPECT_EQ(BackgroundOf(*Pics().view), nullptr); });
    NoMisses();
    Key(Escape);
    ASSERT_EQ(Run({picture}), 0);
}

// Everything grouped into one item, dissolved again, and both undone.
// Each transformation asks for its points on the prompt line with the
// number of selected items: the centre first where it has one, then the
// press, then the drag; Esc leaves the items as they were.
TEST_F(ToolSessionTest, TransformationPrompts) {
    const std::string shapes = Shapes();
    RecordMisses();
    Command("_SelAll");
    static const struct {
        const char* command;
        const char* centre; // null: no centre asked
        const char* wait;
        const char* drag;
    } kinds[] = {
        {"_MoveS", nullptr, "MOV_OFF", "MOV_ON"},   {"_ScaleS", "SCL_BEG", "SCL_OFF", "SCL_ON"},
        {"_RotatS", "ROT_BEG", "ROT_OFF", "ROT_ON"}, {"_StretS", "STR_BEG", "STR_OFF", "STR_ON"},
        {"_SkewS", "SKW_BEG", "SKW_OFF", "SKW_ON"},  {"_SymmS", nullptr, "SYM_OFF", "SYM_ON"},
    };
    auto shows = [](const char* key) {
        return [key] {
            Prompt* line = PromptLine();
            ASSERT_NE(line, nullptr);
            ASSERT_TRUE(line->buffer);
            std::string text;
            for (int x = 0; x < line->buffer->width(); ++x)
                text += char(line->buffer->cells()[2 * x]);
            const char* form = RsrStr(&Pics().view->context, key, "FPrompt");
            ASSERT_NE(form, nullptr) << key;
            char want[200];
            int selected = 0; // of the current mask
            for (const Prim* q = Pics().view->items.head; q; q = q->next)
                selected += q->selected && Pics().view->InMask(*q);
            std::snprintf(want, sizeof want, form, selected);
            EXPECT_NE(text.find(want), std::string::npos) << key << ": " << text;
        };
    };
    // The items as a file would hold them, without taking them over.
    auto bytes = [] {
        Picture picture;
        picture.items = Pics().view->items;
        auto out = PictureBytes(picture);
        picture.items = PrimList{};
        return out;
    };
    std::vector<std::uint8_t> before;
    std::function<void(std::size_t)> kind = [&, this](std::size_t i) {
        if (i == std::size(kinds)) {
            NoMisses();
            return;
        }
        const auto& k = kinds[i];
        Command(k.command);
        if (k.centre) {
            Check(shows(k.centre));
            const Point c = OnScreen({2000, 2000});
            display.click(c.x, c.y);
            display.wait(300);
        }
        Check(shows(k.wait));
        const Point p = OnScreen({3000, 2500});
        display.move(p.x, p.y);
        display.wait(50);
        display.push({.type = host::EventType::MouseDown, .x = p.x, .y = p.y, .button = host::kButtonLeft,
                      .buttons = host::kButtonLeft});
        display.wait(200);
        Check(shows(k.drag));
        Key(Escape);
        display.push({.type = host::EventType::MouseUp, .x = p.x, .y = p.y, .button = host::kButtonLeft,
                      .buttons = 0});
        display.wait(200);
        Check([&, i] { EXPECT_EQ(bytes(), before) << kinds[i].command; });
        Then([&, i] { kind(i + 1); });
    };
    Then([&] {
        Check([&] { before = bytes(); });
        kind(0);
    });
    ASSERT_EQ(Run({shapes}), 0);
}

TEST_F(ToolSessionTest, Grouping) {
    const std::string shapes = Shapes();
    RecordMisses();
    int before = 0;
    Check([&] { before = Count(); });
    Command("_SelAll");
    Command("_GBlock");
    Shot("group_made");
    Check([&] {
        EXPECT_GT(before, 1);
        ASSERT_EQ(Count(), 1);
        EXPECT_EQ(Pics().view->items.head->type, kBlock);
    });
    Command("_DBlock");
    Shot("group_dissolved");
    Check([&] { EXPECT_EQ(Count(), before); });
    Command("_Undo");
    Check([] { EXPECT_EQ(Count(), 1); });
    Command("_Undo");
    Shot("group_undone");
    Check([&] {
        EXPECT_EQ(Count(), before);
        EXPECT_EQ(Pics().current->undo_count, 0);
    });
    NoMisses();
    ASSERT_EQ(Run({shapes}), 0);
}

// A deletion undone and redone: the picture is repainted each time without
// another command, and the picture counts as changed only while deleted.
TEST_F(ToolSessionTest, DeletionUndoneAndRedoneIsRepainted) {
    const std::string shapes = Shapes();
    RecordMisses();
    int before = 0;
    Check([&] { before = Count(); });
    Shot("deletion_before");
    Command("_SelAll");
    Command("_DelSel");
    Shot("deletion_done");
    Check([] {
        EXPECT_EQ(Count(), 0);
        EXPECT_EQ(SlotChanged(*Pics().current), 1);
    });
    Command("_Undo");
    Shot("deletion_undone");
    Check([&] {
        EXPECT_EQ(Count(), before);
        EXPECT_EQ(Pics().view->mod_count, 0);
        EXPECT_EQ(SlotChanged(*Pics().current), 0);
    });
    Command("_Redo");
    Shot("deletion_redone");
    Check([] {
        EXPECT_EQ(Count(), 0);
        EXPECT_EQ(Pics().current->undo_count, 1);
        EXPECT_EQ(Pics().current->redo_count, 0);
    });
    Command("_Undo");
    NoMisses();
    ASSERT_EQ(Run({shapes}), 0);
}

// Handles dragged with the mouse: a midpoint becomes a vertex, a vertex
// dropped on its neighbour goes, an open line loses its end.
TEST_F(ToolSessionTest, VertexEditing) {
    const std::string path = Shapes();
    auto points = [](int index) {
        Prim* p = Pics().view->items.head;
        for (int i = 0; i < index && p; ++i)
            p = p->next;
        return p ? p->count : -1;
    };
    RecordMisses();
    Then([&, this] {
        DoubleClickAt({1200, 800}); // selects the triangle
        Shot("vertex_selected");
        Check([] { EXPECT_EQ(Pics().view->items.head->selected, 1); });
        // The midpoint of the first edge pulled well away: a fourth corner.
        DragFromTo({800, 400}, {800, 0});
        Shot("vertex_added");
        Check([&] { EXPECT_EQ(points(0), 8); });
        Then([&, this] {
            // The new corner dropped onto the first one: a triangle again.
            DragFromTo({800, 0}, {400, 400});
            Shot("vertex_removed");
            Check([&] { EXPECT_EQ(points(0), 6); });
            Then([&, this] {
                DoubleClickAt({1000, 1600});
                // The open line's last vertex dropped on its neighbour.
                DragFromTo({1600, 1600}, {1200, 1600});
                Shot("vertex_line_end");
                Check([&] {
                    EXPECT_EQ(points(1), 5);
                    EXPECT_EQ(Pics().current->undo_count, 3);
                });
                NoMisses();
            });
        });
    });
    ASSERT_EQ(Run({path}), 0);
}

// The mask chooser over the names of the picture's extension: levels added
// to the selection, a cancelled choice, and the empty mask.
TEST_F(ToolSessionTest, MaskNames) {
    std::ofstream(dir / "MZL.lmp") << "(Drawing\n,Axes\n;Grid\n(Text\n,Titles\n,Labels\n)\n"
                                   << ",L5\n,L6\n,L7\n,L8\n,L9\n,L10\n,L11\n,L12\n,L13\n,L14\n"
                                   << ",L15\n,L16\n)\n";
    const std::string shapes = Shapes(2); // on "Grid", the names' first mask
    RecordMisses();
    Command("_SelAll");
    Command("_AddMask");
    Shot("mask_chooser");
    Check([] {
        // The buttons under the list, not covered by it.
        Window* d = WinFindByName(Display(), "ReadMask");
        ASSERT_NE(d, nullptr);
        Window* list = WinFindByName(d->AsControl(), "List");
        for (const char* name : {"OK", "W0"}) {
            Window* button = WinFindByName(d->AsControl(), name);
            ASSERT_TRUE(button && list) << name;
            EXPECT_LT(list->rect.y2, button->rect.y1) << name;
        }
    });
    Key(Escape);
    Check([] {
        EXPECT_EQ(WinFindByName(Display(), "ReadMask"), nullptr);
        EXPECT_EQ(Pics().current->undo_count, 0);
    });
    // The root opened, down to "Axes" and Enter: level 1 added to every
    // selected item.
    Command("_AddMask");
    Type("+");
    Key(Down);
    Shot("mask_cursor");
    Key(Enter);
    Shot("mask_added");
    Check([] {
        EXPECT_EQ(Pics().current->undo_count, 1);
        for (const Prim* p = Pics().view->items.head; p; p = p->next)
            EXPECT_EQ(p->levels, 3);
    });
    NoMisses();
    ASSERT_EQ(Run({shapes}), 0);
}

// The chooser as it shows the tree: a common mask as marked lines with a
// whole group as one, the empty mask as the root alone, a long name cut at
// the list's edge, and after "save as" the names of the new extension only.
TEST_F(ToolSessionTest, MaskChooserShowsTheTree) {
    const std::string long_name = "Sixteen" + std::string("abcdefghijklmnopqrstuvwxyz"
                                                          "ABCDEFGHIJKLMNOPQRSTUVWXYZ0")
                                                  .substr(0, 53);
    ASSERT_EQ(long_name.size(), 60u);
    std::ofstream(dir / "mzl.lmp") << "(All\n;Axes\n,Grid\n(Text\n,Titles\n,Labels\n)\n"
                                   << ",L5\n,L6\n,L7\n,L8\n,L9\n,L10\n,L11\n,L12\n,L13\n,L14\n"
                                   << ",L15\n," << long_name << "\n)\n";
    std::ofstream(dir / "abc.lmp") << "(Other\n,O1\n,O2\n,O3\n,O4\n,O5\n,O6\n,O7\n,O8\n,O9\n"
                                   << ",O10\n,O11\n,O12\n,O13\n,O14\n,O15\n,O16\n)\n";
    const std::string shapes = Shapes(0x000D); // Axes, Titles and Labels
    // The rows of the chooser's list as they stand.
    auto rows = [] {
        std::vector<std::string> out;
        Window* d = WinFindByName(Display(), "ReadMask");
        EXPECT_NE(d, nullptr);
        auto* list = d ? dynamic_cast<LongMenu*>(WinFindByName(d->AsControl(), "List")) : nullptr;
        EXPECT_TRUE(list && list->buffer);
        if (!list || !list->buffer)
            return out;
        const int w = list->buffer->width();
        for (int r = 0; r < list->buffer->height(); ++r) {
            std::string s(std::size_t(w), ' ');
            CellRead(*list->buffer, 0, r, s.data(), w);
            out.push_back(s);
        }
        return out;
    };
    auto row_of = [](const std::vector<std::string>& rs, const std::string& name) -> std::string {
        for (const std::string& r : rs)
            if (r.find(name) != std::string::npos)
                return r;
        return {};
    };
    const std::string mark = "\xFB";
    RecordMisses();
    Command("_SelAll");
    Command("_MovMask");
    Shot("mask_common_levels");
    Check([&] {
        const auto rs = rows();
        for (const char* marked : {"Axes", "Text"}) {
            const std::string r = row_of(rs, marked);
            ASSERT_FALSE(r.empty()) << marked;
            EXPECT_LT(r.find(mark), r.find(marked)) << r;
        }
        for (const char* unmarked : {"Grid", "L5", "L15"}) {
            const std::string r = row_of(rs, unmarked);
            ASSERT_FALSE(r.empty()) << unmarked;
            EXPECT_EQ(r.find(mark), std::string::npos) << r;
        }
    });
    Key(Escape);
    Command("_AddMask");
    Shot("mask_empty_start");
    Check([&] {
        const auto rs = rows();
        ASSERT_GE(rs.size(), 2u);
        EXPECT_NE(rs[0].find("All"), std::string::npos) << rs[0];
        for (std::size_t r = 1; r < rs.size(); ++r)
            EXPECT_EQ(rs[r].find_first_not_of(' '), std::string::npos) << r << ": " << rs[r];
    });
    Type("*"); // every branch unfolded
    Shot("mask_whole_tree");
    Check([&] {
        const auto rs = rows();
        // Tree lines of the code page: a branch, the last one, a line past a
        // branch and the corner of an open group.
        std::string all;
        for (const std::string& r : rs)
            all += r;
        for (const char* line : {"\xC3\xC4", "\xC0\xC4", "\xB3", "\xBF"})
            EXPECT_NE(all.find(line), std::string::npos) << int(std::uint8_t(line[0]));
        EXPECT_NE(row_of(rs, "Titles").find("\xB3"), std::string::npos) << row_of(rs, "Titles");
        // The long name, last in the tree, stops at the list's right edge.
        std::size_t r = 0;
        while (r < rs.size() && rs[r].find("Sixteen") == std::string::npos)
            ++r;
        ASSERT_LT(r, rs.size());
        const std::size_t at = rs[r].find("Sixteen");
        EXPECT_EQ(rs[r].substr(at), long_name.substr(0, rs[r].size() - at)) << rs[r];
        EXPECT_LT(rs[r].size() - at, long_name.size());
        EXPECT_NE(rs[r].find("\xC0\xC4"), std::string::npos) << rs[r];
        if (r + 1 < rs.size()) {
            EXPECT_EQ(rs[r + 1].find_first_not_of(' '), std::string::npos) << rs[r + 1];
        }
    });
    Key(Escape);
    // A group marked whole gives the levels of its members.
    Command("_SubMask");
    Type("*");
    for (int i = 0; i < 3; ++i)
        Key(Down);
    Type(" ");
    Key(Enter);
    Check([] {
        ASSERT_NE(Pics().view, nullptr);
        for (const Prim* p = Pics().view->items.head; p; p = p->next)
            EXPECT_EQ(p->levels, 0x0001);
    });
    // Saved under another extension, the picture takes that extension's names.
    Command("_SaveAs");
    Choose("p.abc");
    Command("_AddMask");
    Type("*");
    Shot("mask_after_save_as");
    Check([&] {
        const auto rs = rows();
        ASSERT_FALSE(rs.empty());
        EXPECT_NE(rs[0].find("Other"), std::string::npos) << rs[0];
        for (const char* old : {"All", "Axes", "Text", "Sixteen"})
            EXPECT_TRUE(row_of(rs, old).empty()) << old;
        EXPECT_FALSE(row_of(rs, "O16").empty());
    });
    Key(Escape);
    // Without a names file the levels are numbered under the root "0".
    Command("_SaveAs");
    Choose("p.xyz");
    Command("_AddMask");
    Type("*");
    Shot("mask_default_names");
    Check([&] {
        const auto rs = rows();
        ASSERT_GE(rs.size(), 17u);
        EXPECT_EQ(rs[0].rfind("\xC0\xC4\xBF", 0), 0u) << rs[0];
        EXPECT_NE(rs[0].find('0', 3), std::string::npos) << rs[0];
        for (int k = 1; k <= 16; ++k) {
            const std::string lead = k < 16 ? "  \xC3\xC4" : "  \xC0\xC4";
            EXPECT_EQ(rs[std::size_t(k)].rfind(lead, 0), 0u) << rs[std::size_t(k)];
            EXPECT_NE(rs[std::size_t(k)].find(std::to_string(k)), std::string::npos)
                << rs[std::size_t(k)];
        }
    });
    Key(Escape);
    NoMisses();
    ASSERT_EQ(Run({shapes}), 0);
}

// Raster exports from their keys: refused without a picture, written over an
// old file without a question, and leaving the picture, its background and
// the screen as they were.
TEST_F(ToolSessionTest, RasterExportsLeaveThePictureAndScreen) {
    const std::string shapes = Shapes();
    const fs::path pcx = dir / "shapes.pcx", gif = dir / "shapes.gif";
    std::ofstream(pcx, std::ios::binary) << std::string(100000, 'x');
    auto refusals = [this] {
        int n = 0;
        for (const auto& t : display.tones())
            n += t.frequency_hz == 330;
        return n;
    };
    host::FrameBuffer before;
    Check([&] {
        ASSERT_NE(Pics().view, nullptr);
        before = Pc().snapshot();
    });
    Command("_2pcx");
    Shot("export_pcx_done");
    Check([&] {
        // No question, no window of the export left; the old bytes are gone.
        EXPECT_EQ(WinFindByName(Display(), "FileExist"), nullptr);
        EXPECT_EQ(WinFindByName(Desktop(), "Export"), nullptr);
        const auto bytes = mostrel::testing::ReadBytes(pcx);
        ASSERT_GT(bytes.size(), 128u);
        EXPECT_LT(bytes.size(), 100000u);
        EXPECT_EQ(bytes[0], 0x0A);
        EXPECT_LT(std::count(bytes.begin(), bytes.end(), std::uint8_t('x')), 1000);
        // The screen as it was, drawn in its place.
        const host::FrameBuffer after = Pc().snapshot();
        ASSERT_EQ(after.width(), before.width());
        int differ = 0;
        for (int y = 0; y < after.height(); ++y)
            for (int x = 0; x < after.width(); ++x)
                differ += after.row(y)[x] != before.row(y)[x];
        EXPECT_EQ(differ, 0);
    });
    // The export as the picture's background, then a GIF of both.
    Command("_PCXSBgr");
    Choose("shapes.pcx");
    Command("_2gif");
    Command("_Redraw");
    Command("_Save");
    Shot("export_gif_redrawn");
    Check([&] {
        EXPECT_EQ(WinFindByName(Desktop(), "Export"), nullptr);
        EXPECT_EQ(Count(), 4);
        const ViewBackground* back = Pics().view ? BackgroundOf(*Pics().view) : nullptr;
        ASSERT_NE(back, nullptr);
        EXPECT_FALSE(back->raster.empty());
        const auto bytes = mostrel::testing::ReadBytes(gif);
        ASSERT_GT(bytes.size(), 72u);
        EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 6), "GIF87a");
        EXPECT_EQ(bytes.back(), ';');
        FileInStream in(Pics().current->path, 4096);
        Picture saved;
        ASSERT_EQ(PictureRead(saved, in), 0);
        EXPECT_EQ(saved.items.count, 4);
    });
    // Without a picture each key only beeps.
    Command("_Close");
    int beeps = 0;
    Check([&] {
        fs::remove(pcx);
        fs::remove(gif);
        ASSERT_EQ(Pics().view, nullptr);
        beeps = refusals();
    });
    Command("_2pcx");
    Command("_2gif");
    Check([&] { EXPECT_EQ(refusals(), beeps + 2); });
    ASSERT_EQ(Run({shapes}), 0);
    for (const fs::directory_entry& e : fs::directory_iterator(dir))
        EXPECT_TRUE(e.path().extension() != ".pcx" && e.path().extension() != ".gif") << e.path();
}

// An export writes the picture whatever its state: a fixed picture with
// undo and redo records and selected items is exported, under its name up
// to its last dot, over a longer old file, and keeps its records, its
// changed state and the mouse pointer as they were; a second export gives
// the same bytes.
TEST_F(ToolSessionTest, RasterExportsOfAFixedChangedPicture) {
    const fs::path named = dir / "x.y.mzl", gif = dir / "x.y.gif", pcx = dir / "x.y.pcx";
    fs::copy_file(Shapes(), named);
    std::ofstream(gif, std::ios::binary) << std::string(200000, 'x');
    Command("_SelAll");
    Command("_DelSel");
    Command("_Undo");
    Command("_SelAll");
    struct State {
        int undo = 0, redo = 0, mods = 0, hidden = 0;
        bool operator==(const State&) const = default;
    };
    auto state = [] {
        return State{Pics().current->undo_count, Pics().current->redo_count, Pics().view->mod_count,
                     MouseHideCount()};
    };
    Check([] {
        ASSERT_NE(Pics().view, nullptr);
        Pics().view->fixed = 1;
    });
    Command("_Redraw");
    Shot("export_fixed_before");
    State before;
    host::FrameBuffer shown;
    Check([&] {
        before = state();
        shown = Pc().snapshot();
        EXPECT_EQ(before.undo, 0);
        EXPECT_EQ(before.redo, 1);
    });
    Command("_2gif");
    Command("_2pcx");
    std::vector<std::uint8_t> first;
    Check([&] {
        EXPECT_TRUE(state() == before);
        EXPECT_TRUE(fs::exists(pcx));
        first = mostrel::testing::ReadBytes(gif);
        ASSERT_GT(first.size(), 74u);
        EXPECT_LT(first.size(), 200000u);
        EXPECT_EQ(first[first.size() - 2], 0);
        EXPECT_EQ(first.back(), 0x3B);
    });
    Command("_2gif");
    // Drawing lands where it did before.
    Command("_Redraw");
    Shot("export_fixed_redrawn");
    Check([&] {
        EXPECT_EQ(mostrel::testing::ReadBytes(gif), first);
        const host::FrameBuffer now = Pc().snapshot();
        int differ = 0;
        for (int y = 0; y < now.height(); ++y)
            for (int x = 0; x < now.width(); ++x)
                differ += now.row(y)[x] != shown.row(y)[x];
        EXPECT_EQ(differ, 0);
    });
    ASSERT_EQ(Run({named.string()}), 0);
}

// The outside programs of "comp.par" as stand-in scripts: the shell, the
// transfer program, the graphics package's menu program and the word
// processor, from the menu and on a text of the picture.
// The text the File menu shows for the transfer program.
const char* OutsideEntry() {
    RsrContext root{"Control", "Display", nullptr, nullptr};
    RsrContext menu{"PullDown", "FileMenu", &root, nullptr};
    const char* text = RsrStr(&menu, "Outside", "String");
    RsrCacheReset();
    return text ? text : "";
}

// Without a usable labelled transfer program the entry keeps its own text;
// it may be chosen only when the program is there.
TEST_F(ToolSessionTest, OutsideEntryWithoutLabel) {
    std::ofstream(dir / "nc.sh") << "#!/bin/sh\n";
    fs::permissions(dir / "nc.sh", fs::perms::owner_all);
    const struct {
        const char* par;
        int forbid;
    } cases[] = {
        {"CHI none.sh\n", 1},                         // no TRANSFER line
        {"TRANSFER \"Stand-in\" .\\missing.sh\n", 1}, // no such program
        {"TRANSFER .\\nc.sh\n", 1},                   // no quoted label
        {"TRANSFER \"  \" .\\nc.sh\n", 0},            // a blank label
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.par);
        std::ofstream(dir / "comp.par") << c.par;
        RecordMisses();
        Check([] { KeyPushBack(0x117); }); // the File menu
        display.wait(200);
        Check([&c] {
            RsrContext root{"Control", "Display", nullptr, nullptr};
            RsrContext menu{"PullDown", "FileMenu", &root, nullptr};
            const RsrList forbid = RsrChars(&menu, "Outside", "Forbid");
            RsrCacheReset();
            ASSERT_EQ(forbid.count, 1);
            EXPECT_EQ(forbid.Get(0), c.forbid);
            EXPECT_STREQ(OutsideEntry(), "O~utside program       Shift-F7");
        });
        Key(Escape);
        Key(Escape);
        NoMisses();
        ASSERT_EQ(Run({}), 0);
    }
}

TEST_F(ToolSessionTest, OutsidePrograms) {
    Picture shapes;
    auto* text = Make<TextBearingPrim>(kText, {{1000, 1000}});
    text->text = "ab";
    text->levels = 0xFFFF;
    AppendObject(shapes.items, text);
    const std::string path = Written("text.mzl", shapes);
    const std::string ran = (dir / "ran").string();
    auto script = [&](const fs::path& where, const std::string& body) {
        std::ofstream(where) << "#!/bin/sh\n" << body << "\n";
        fs::permissions(where, fs::perms::owner_all);
    };
    auto log = [&](const char* name) {
        return "echo " + std::string(name) + " \"$*\" >> '" + ran + "'";
    };
    fs::create_directory(dir / "graph");
    script(dir / "shell.sh", log("shell"));
    script(dir / "nc.sh", log("transfer"));
    script(dir / "graph" / "newmenu.exe", log("newmenu"));
    // The word processor: a document given is rewritten, as if edited in
    // its standard font.
    script(dir / "chi.sh",
           log("chi") +
               "\n[ -n \"$1\" ] && printf '\\\\+\\r\\n\\\\1Edited\\r\\n' > \"$1\"; exit 0");
    // A label longer than its room, with a tilde that must not mark a hot key.
    std::ofstream(dir / "comp.par")
        << "CHI chi.sh\nTRANSFER \"Stand~in copy\" .\\nc.sh\nGRAPH graph\n";
    setenv("COMSPEC", (dir / "shell.sh").c_str(), 1);
    RecordMisses();
    Check([] { KeyPushBack(0x117); }); // the File menu
    display.wait(200);
    Shot("outside_menu");
    Check([] {
        // With a transfer program its entry may be chosen.
        RsrContext root{"Control", "Display", nullptr, nullptr};
        RsrContext menu{"PullDown", "FileMenu", &root, nullptr};
        const RsrList forbid = RsrChars(&menu, "Outside", "Forbid");
        RsrCacheReset();
        ASSERT_EQ(forbid.count, 1);
        EXPECT_EQ(forbid.Get(0), 0);
        EXPECT_STREQ(OutsideEntry(), "Stand in c            Shift-F7");
        EXPECT_STREQ(RsrStr(nullptr, "TRANSFER", "String"), "Stand in c");
    });
    Key(Escape);
    Key(Escape);
    for (const char* command : {"_ToDos", "_ToNc", "_NewMenu", "_ToChi"})
        Command(command);
    Shot("outside_back");
    Then([this] {
        DoubleClickAt({1000, 1000});
        Command("_ChOwn");
        Shot("outside_go_to_chi");
        Key(Enter);
        Shot("outside_edited");
        Check([] {
            auto* t = dynamic_cast<TextBearingPrim*>(Pics().view->items.head);
            ASSERT_NE(t, nullptr);
            EXPECT_NE(t->text.find("Edited"), std::string::npos) << t->text;
            EXPECT_EQ(Pics().current->undo_count, 1);
        });
        NoMisses();
    });
    ASSERT_EQ(Run({path}), 0);
    unsetenv("COMSPEC");
    std::ifstream in(ran);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    EXPECT_EQ(lines,
              (std::vector<std::string>{"shell ", "transfer ", "newmenu ", "chi ", "chi 000.chi"}));
}

// A picture opened through the file selector is drawn whole at once: its
// border and scroll bars stand as a repaint of the whole screen draws them.
TEST_F(ToolSessionTest, PictureOpenedFromTheSelectorIsDrawnWhole) {
    Shapes();
    Key(F3);
    Choose("shapes.mzl");
    Shot("selector_opened");
    Check([] {
        ASSERT_NE(Pics().view, nullptr);
        Control* frame = Pics().view->parent;
        ASSERT_NE(frame, nullptr);
        int bars = 0;
        for (Window* w = frame->first; w; w = w->next)
            bars += dynamic_cast<Scroll*>(w) != nullptr && !w->Is(kWinHidden);
        EXPECT_EQ(bars, 2);
        const Rect r = frame->rect;
        const host::FrameBuffer shown = Pc().snapshot();
        DisplayRedraw(0);
        const host::FrameBuffer whole = Pc().snapshot();
        int differ = 0;
        for (int y = r.y1; y <= r.y2; ++y)
            for (int x = r.x1; x <= r.x2; ++x)
                differ += shown.row(y)[x] != whole.row(y)[x];
        EXPECT_EQ(differ, 0) << "pixels of the frame " << r.x1 << "," << r.y1 << "-" << r.x2 << ","
                             << r.y2;
    });
    ASSERT_EQ(Run({}), 0);
}

// Names keep the case they were typed in: a picture saved under a new name
// and a new library are host files of exactly that name, and a name typed in
// another case than an existing file's is that file.
TEST_F(ToolSessionTest, TypedNamesKeepTheirCase) {
    fs::copy_file(MOSTREL_EXAMPLE, dir / "OLD.MZL");
    auto names = [this] {
        std::set<std::string> found;
        for (const auto& e : fs::directory_iterator(dir))
            found.insert(e.path().filename().string());
        return found;
    };
    Command("_SaveAs");
    Choose("Copy1.mzl");
    Check([] {
        ASSERT_NE(Pics().current, nullptr);
        const std::string& path = Pics().current->path;
        EXPECT_EQ(path.substr(path.size() - 9), "Copy1.mzl");
    });
    Command("_SaveAs");
    Choose("old.mzl");
    Shot("case_replace");
    Check([] { EXPECT_NE(WinFindByName(Display(), "FileExist"), nullptr); });
    Key(Enter); // replace
    Command("_OpenLib");
    Choose("myLib.kvl");
    Check([] {
        ASSERT_NE(CurrentLibrary(), nullptr);
        const std::string& path = CurrentLibrary()->path();
        EXPECT_EQ(path.substr(path.size() - 9), "myLib.kvl");
    });
    ASSERT_EQ(Run({picture}), 0);
    const auto found = names();
    for (const char* name : {"Copy1.mzl", "myLib.kvl", "OLD.MZL", "OLD.bak"})
        EXPECT_TRUE(found.count(name)) << name;
    for (const char* name : {"COPY1.MZL", "MYLIB.KVL", "old.mzl"})
        EXPECT_FALSE(found.count(name)) << name;
}

// In the file selector's list an Alt letter starts a search that the next
// letters go on; the entry found is opened with Enter.
TEST_F(ToolSessionTest, SelectorListSearchesAfterAnAltLetter) {
    for (const char* name : {"alpha.mzl", "beta.mzl", "bravo.mzl"})
        fs::copy_file(MOSTREL_EXAMPLE, dir / name);
    Key(F3);
    Type("*");
    Key(Enter); // the list
    display.key_press(LeftAlt);
    display.key(B);
    display.wait(60);
    display.key_release(LeftAlt);
    Type("r");
    Shot("selector_search");
    Key(Enter);
    display.wait(200);
    Check([] {
        ASSERT_NE(Pics().current, nullptr);
        const std::string& path = Pics().current->path;
        EXPECT_EQ(path.substr(path.size() - 9), "bravo.mzl");
    });
    ASSERT_EQ(Run({}), 0);
}

// A command's key pressed while a pull-down is open closes the menus and
// runs the command once: one calculator, closed by one Esc.
TEST_F(ToolSessionTest, ACommandKeyEndsTheMenus) {
    Click(14, 3); // "File" on the bar
    Shot("menu_file_open");
    Check([] { Calc() = Calculator{}; });
    display.key_press(LeftShift);
    display.key(F8); // the calculator
    display.wait(60);
    display.key_release(LeftShift);
    display.wait(200);
    Shot("menu_after_key");
    Check([] {
        EXPECT_NE(WinFindByName(Desktop(), "Calc"), nullptr);
        CalcKey(Calc(), 7);
    });
    Key(Escape);
    Check([] {
        EXPECT_EQ(WinFindByName(Desktop(), "Calc"), nullptr);
        EXPECT_EQ(Calc().display, std::string(20, ' ') + "7");
    });
    Shot("menu_after_calc");
    ASSERT_EQ(Run({picture}), 0);
}

// A command chosen in the menus leaves the focus on the picture it works on,
// so that the next keys go to the picture and not to a panel; whether the
// command opens a box or not.
TEST_F(ToolSessionTest, AMenuCommandLeavesTheFocusOnThePicture) {
    const struct {
        const char* name;
        std::vector<std::uint16_t> keys;
        bool box; // closed with Esc
    } commands[] = {
        {"Calculator", {F10, Enter, R}, true},
        {"Grid", {F10, Enter, Right, Right, G}, false},
    };
    auto picture_focused = [] {
        ASSERT_NE(Pics().view, nullptr);
        EXPECT_EQ(Desktop()->focus, Pics().view->parent);
    };
    for (const auto& command : commands) {
        // Each from the picture, whatever the one before left.
        Check([] { Desktop()->FocusChild(Pics().view->parent); });
        Check(picture_focused);
        for (const std::uint16_t key : command.keys)
            Key(key);
        display.wait(200);
        Check([&command] {
            SCOPED_TRACE(command.name);
            // The command ran: the box is up, or the grid shows.
            if (command.box)
                EXPECT_NE(WinFindByName(Desktop(), "Calc"), nullptr);
            else
                EXPECT_EQ(Pics().view->grid, 1);
        });
        if (command.box)
            Key(Escape);
        Check([&command, picture_focused] {
            SCOPED_TRACE(command.name);
            picture_focused();
        });
    }
    Shot("menu_command_focus");
    ASSERT_EQ(Run({picture}), 0);
}

// The middle of the cells of a menu item on the screen.
Point ItemCentre(const PullDown& menu, int item) {
    EXPECT_LT(std::size_t(item), menu.items.size());
    const Rect r = TextCellsToScreen(menu, menu.items.at(std::size_t(item)).cells);
    return {std::int16_t((r.x1 + r.x2) / 2), std::int16_t((r.y1 + r.y2) / 2)};
}

int ItemNamed(const PullDown& menu, const char* name) {
    for (std::size_t k = 0; k < menu.items.size(); ++k)
        if (menu.items[k].name && std::string(menu.items[k].name) == name)
            return int(k);
    return -1;
}

// The grid's item chosen with the mouse: the bar's "View" pressed opens its
// pull-down, a click on "Grid" runs the grid command once (the grid shows),
// the menus close and the bar is passive again, with no item highlighted.
TEST_F(ToolSessionTest, AClickOnAnItemRunsItsCommandOnceAndEndsTheMenus) {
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
        const Point at = ItemCentre(*bar, view);
        Click(at.x, at.y);
        Shot("menu_view_open");
        Then([this, bar, view] {
            EXPECT_EQ(bar->current, view);
            EXPECT_FALSE(bar->Is(kWinPassive));
            ASSERT_NE(bar->mode, nullptr);
            PullDown* pict = bar->items[std::size_t(view)].open;
            ASSERT_NE(pict, nullptr);
            const int grid = ItemNamed(*pict, "GRID");
            ASSERT_GE(grid, 0);
            const Point at = ItemCentre(*pict, grid);
            Click(at.x, at.y);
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
TEST_F(ToolSessionTest, TheSaveQuestionOpensOnItsFirstChoiceEachTime) {
    auto box_current = [](int expected, const char* step) {
        Window* box = WinFindByName(Display(), "FileSave");
        ASSERT_NE(box, nullptr) << step;
        auto* quick = box->AsControl()
                          ? dynamic_cast<QuickMenu*>(WinFindByClass(box->AsControl(), "QuickMenu"))
                          : nullptr;
        ASSERT_NE(quick, nullptr) << step;
        EXPECT_EQ(quick->current, expected) << step;
        EXPECT_EQ(RsrInts(&quick->context, nullptr, "Cur").count, 0) << step;
    };
    Key(F5); // the grid: a change the close asks about
    auto close = [this] {
        display.key_press(LeftAlt);
        display.key(F3);
        display.key_release(LeftAlt);
        display.wait(200);
    };
    close();
    Shot("save_question_first");
    Check([&] { box_current(0, "first question"); });
    Key(Right);
    Check([&] { box_current(1, "after Right"); });
    Key(Escape);
    Check([] {
        EXPECT_EQ(WinFindByName(Display(), "FileSave"), nullptr);
        EXPECT_NE(Pics().current, nullptr) << "Esc cancelled the close";
    });
    close();
    Shot("save_question_second");
    Check([&] { box_current(0, "second question"); });
    Key(Escape);
    Check([] { EXPECT_NE(Pics().current, nullptr); });
    ASSERT_EQ(Run({picture}), 0);
}

// The selector's history of typed names comes up whole inside the selector,
// the name typed before on its first row.
TEST_F(ToolSessionTest, HistoryMenuStandsWhollyInTheSelector) {
    Key(F3);
    Choose("new1");
    Key(F3);
    Key(Down);
    Shot("selector_history");
    Check([] {
        auto* selector = dynamic_cast<Control*>(WinFindByName(Display(), "FileName"));
        ASSERT_NE(selector, nullptr);
        Window* history = WinFindByName(selector, "ClipBoard");
        ASSERT_NE(history, nullptr);
        Rect whole = WinArea(history), shown = WinArea(history);
        WinRectToScreen(history, whole);
        ASSERT_TRUE(WinClip(history, shown));
        EXPECT_EQ(shown, whole);
    });
    Key(Escape);
    Key(Escape);
    ASSERT_EQ(Run({}), 0);
}

// The word processor's exchange files that a run left behind are gone as
// the next run starts, not only at its end.
TEST_F(ToolSessionTest, LeftExchangeFilesGoAtStart) {
    for (const char* name : {"000.chi", "000.bak"})
        std::ofstream(dir / name) << "left";
    bool gone = false;
    Check([&] { gone = !fs::exists(dir / "000.chi") && !fs::exists(dir / "000.bak"); });
    ASSERT_EQ(Run({}), 0);
    EXPECT_TRUE(gone);
}

// The status line of the selector's dialog, as it reads.
std::string SelectorStatus(const char* frame_name) {
    Window* frame = WinFindByName(Display(), frame_name);
    auto* status = frame && frame->AsControl()
                       ? dynamic_cast<mostrel::Text*>(WinFindByName(frame->AsControl(), "Status"))
                       : nullptr;
    EXPECT_NE(status, nullptr);
    std::string text(40, ' ');
    if (status && status->buffer)
        CellRead(*status->buffer, 0, 0, text.data(), 40);
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

// A member saved over itself keeps the old one as its backup member; a
// member name too long for the library is refused with a word; the open
// library chosen again stays open without a complaint; a mask that hides
// every member leaves no member described.
TEST_F(ToolSessionTest, LibraryMembersKeepBackupsAndNames) {
    Command("_OpenLib");
    Choose("pics.kvl");
    Command("_SaveAs");
    Key(Right);
    Key(Enter); // into the library
    Choose("first");
    std::vector<std::uint8_t> first;
    Check([&] {
        ASSERT_EQ(CurrentLibrary()->SeekAny("FIRST.MZL"), 1);
        first = CurrentLibrary()->MemberData();
    });
    Command("_SelAll");
    Command("_DelSel");
    Command("_Save");
    Check([&] {
        PictureLibrary* lib = CurrentLibrary();
        ASSERT_EQ(lib->SeekAny("FIRST.BAK"), 1);
        EXPECT_EQ(lib->MemberData(), first);
        ASSERT_EQ(lib->SeekAny("FIRST.MZL"), 1);
        EXPECT_NE(lib->MemberData(), first);
    });
    // Sixteen letters: refused, and the name stays to be shortened.
    Command("_SaveAs");
    Key(Right);
    Key(Enter);
    Type("abcdefgh"); // in two: the keyboard's buffer holds fifteen keys
    Choose("ijklmnop");
    Shot("lib_name_long");
    Check([] {
        EXPECT_NE(WinFindByName(Display(), "ErrCon"), nullptr);
        EXPECT_EQ(CurrentLibrary()->SeekAny("ABCDEFGHIJKL"), 0);
    });
    Key(Enter);
    Check([] { EXPECT_NE(WinFindByName(Display(), "LibName"), nullptr); });
    Key(Escape);
    Command("_OpenLib");
    Choose("pics.kvl");
    Check([] {
        EXPECT_EQ(WinFindByName(Display(), "ErrCon"), nullptr);
        ASSERT_NE(CurrentLibrary(), nullptr);
        EXPECT_EQ(CurrentLibrary()->SeekAny("FIRST.MZL"), 1);
    });
    Command("_Load2");
    Key(Enter); // every member
    Check([] { EXPECT_NE(SelectorStatus("LibName"), ""); });
    Key(Tab);
    Choose("z*");
    Shot("lib_mask_hides_all");
    Check([] { EXPECT_EQ(SelectorStatus("LibName"), ""); });
    Key(Tab);
    Key(Escape);
    ASSERT_EQ(Run({picture}), 0);
}

// The frame of the current picture on the screen, against a repaint of the
// whole screen: the number of pixels that differ.
int FrameDiffersFromRepaint() {
    Control* frame = Pics().view ? Pics().view->parent : nullptr;
    EXPECT_NE(frame, nullptr);
    if (!frame)
        return -1;
    const Rect r = frame->rect;
    const host::FrameBuffer shown = Pc().snapshot();
    DisplayRedraw(0);
    const host::FrameBuffer whole = Pc().snapshot();
    int differ = 0;
    for (int y = r.y1; y <= r.y2; ++y)
        for (int x = r.x1; x <= r.x2; ++x)
            differ += shown.row(y)[x] != whole.row(y)[x];
    return differ;
}

// A move of a copy given up with Esc leaves the selection as it was, its
// handles on the screen.
TEST_F(ToolSessionTest, CancelledCopyMoveKeepsTheHandles) {
    const std::string path = Shapes();
    Then([this] {
        DoubleClickAt({1800, 800}); // the line
        Check([] { ASSERT_EQ(CopyRegime(), 1); });
        Command("_MoveS");
        Shot("copy_move_waiting");
        Key(Escape);
        Shot("copy_move_cancelled");
        Check([] {
            EXPECT_EQ(Count(), 4);
            EXPECT_EQ(Pics().current->undo_count, 0);
            EXPECT_EQ(Pics().view->items.head->next->next->selected, 1);
            EXPECT_EQ(FrameDiffersFromRepaint(), 0);
        });
    });
    ASSERT_EQ(Run({path}), 0);
}

// The picture frames from the bottom up, by their pictures' file names.
std::vector<std::string> FrameStack() {
    std::vector<std::string> names;
    for (Window* w = Desktop() ? Desktop()->first : nullptr; w; w = w->next)
        if (std::strcmp(w->context.class_name, "MostrCon") == 0 && w->AsControl())
            if (const auto* slot = static_cast<PictureSlot*>(w->AsControl()->user[0]);
                slot && slot->view)
                names.push_back(fs::path(slot->path).filename().string());
    return names;
}

// Pictures named on the command line come back at the next start without
// names, stacked as they were.
TEST_F(ToolSessionTest, RememberedPicturesComeBackInTheirStackingOrder) {
    // A short folder: the remembered names have a length of their own.
    std::string temp = "/tmp/mzlXXXXXX";
    ASSERT_NE(::mkdtemp(temp.data()), nullptr);
    const fs::path here = temp;
    fs::current_path(here);
    for (const char* name : {"a.mzl", "b.mzl", "c.mzl"})
        fs::copy_file(MOSTREL_EXAMPLE, here / name);
    std::vector<std::string> first, again;
    for (const char* name : {"b.mzl", "c.mzl"}) {
        Key(F3);
        Choose(name);
    }
    Check([&] { first = FrameStack(); });
    ASSERT_EQ(Run({"a.mzl"}), 0);
    EXPECT_EQ(first, (std::vector<std::string>{"a.mzl", "b.mzl", "c.mzl"}));
    host::HeadlessDisplay next;
    next.wait(200);
    next.call([&] { again = FrameStack(); });
    next.set_quit_when_done(true);
    ASSERT_EQ(EditorRun(next, {"mostrel"}, FENOLUX_FONTS_TBL, MOSTREL_HLP, ""), 0);
    EXPECT_EQ(again, first);
    fs::current_path(dir);
    fs::remove_all(here);
}

// The mask buttons in the picture's title pressed by their keys, PgDn and
// PgUp, come up again once the mask has stepped.
TEST_F(ToolSessionTest, MaskButtonsComeUpAfterTheirKeys) {
    auto pressed = [](const char* name) {
        Control* frame = Pics().view ? Pics().view->parent : nullptr;
        auto* button = frame ? dynamic_cast<Button*>(WinFindByName(frame, name)) : nullptr;
        EXPECT_NE(button, nullptr) << name;
        return button ? int(button->pressed) : -1;
    };
    std::uint16_t mask = 0;
    Check([&] { mask = Pics().view->levels.mask; });
    Key(PageDown);
    Shot("mask_next_key");
    Check([&] {
        EXPECT_NE(Pics().view->levels.mask, mask);
        EXPECT_EQ(pressed("NMBtn"), 0);
    });
    Key(PageUp);
    Check([&] { EXPECT_EQ(pressed("PMBtn"), 0); });
    ASSERT_EQ(Run({picture}), 0);
}

// Which command ran, by the name of its row: the rows' handlers replaced by
// recorders, so that each key can be pressed without its command's screens.
std::vector<std::string>& Ran() {
    static std::vector<std::string> ran;
    return ran;
}
std::array<const char*, 128>& RowNames() {
    static std::array<const char*, 128> names{};
    return names;
}
template <std::size_t I> void RecordRow() {
    Ran().push_back(RowNames()[I]);
}
template <std::size_t... I>
constexpr std::array<void (*)(), sizeof...(I)> Recorders(std::index_sequence<I...>) {
    return {&RecordRow<I>...};
}

// The keys a user presses for a menu item's label ("Shift-F2", "Ctrl-Ins",
// "Alt-1", "m", "+"): modifiers held around one key, or a typed character.
struct Press {
    std::vector<std::uint16_t> modifiers;
    std::uint16_t scan = 0; // 0: typed as text
    std::string text;
};
std::optional<Press> PressFor(const std::string& label) {
    Press p;
    std::string rest = label;
    for (bool more = true; more;) {
        more = false;
        for (auto [name, scan] :
             {std::pair{"Shift-", LeftShift}, {"Ctrl-", LeftCtrl}, {"Alt-", LeftAlt}})
            if (rest.rfind(name, 0) == 0 && rest.size() > std::strlen(name)) {
                p.modifiers.push_back(scan);
                rest = rest.substr(std::strlen(name));
                more = true;
            }
    }
    static const std::pair<const char*, std::uint16_t> named[] = {
        {"F1", F1},      {"F2", F2},         {"F3", F3},       {"F4", F4},         {"F5", F5},
        {"F6", F6},      {"F7", F7},         {"F8", F8},       {"F9", F9},         {"F10", F10},
        {"Del", Delete}, {"Ins", Insert},    {"PgUp", PageUp}, {"PgDn", PageDown}, {"Home", Home},
        {"End", End},    {"BkSp", Backspace}};
    for (const auto& [name, scan] : named)
        if (rest == name) {
            p.scan = scan;
            return p;
        }
    if (rest.size() != 1)
        return std::nullopt;
    const char c = rest[0];
    if (p.modifiers.empty()) {
        p.text = rest;
        return p;
    }
    static const std::uint16_t letters[] = {A, B, C, D, E, F, G, H, I, J, K, L, M,
                                            N, O, P, Q, R, S, T, U, V, W, X, Y, Z};
    if (c >= 'A' && c <= 'Z')
        p.scan = letters[c - 'A'];
    else if (c >= '1' && c <= '9')
        p.scan = std::uint16_t(Digit1 + (c - '1'));
    else
        return std::nullopt;
    return p;
}

// Every menu item that shows a key: that key, pressed as a user presses it,
// runs the same command as the item.
// Every item of the menu bar's menus, as the resources give it.
struct MenuEntry {
    std::string menu, name, text;
    int out_key = 0;
    bool marked = false; // a check-mark cell before the text
};
std::vector<MenuEntry> MenuEntries() {
    std::vector<MenuEntry> entries;
    RsrContext root{"Control", "Display", nullptr, nullptr};
    RsrContext bar{"PopUp", "", &root, nullptr};
    std::function<void(RsrContext&, const std::string&)> walk = [&](RsrContext& menu,
                                                                    const std::string& path) {
        for (const char* name : RsrStrs(&menu, nullptr, "Items").All()) {
            const char* text = RsrStr(&menu, name, "String");
            if (&menu != &bar && text)
                entries.push_back({path, name, text, RsrInt(&menu, name, "OutKey"),
                                   RsrChars(&menu, name, "MarkOn").count > 0});
            if (const char* sub = RsrStr(&menu, name, "Menu")) {
                RsrContext inner{"PullDown", sub, &root, nullptr};
                walk(inner, path + name + "/");
            }
        }
    };
    walk(bar, "");
    RsrCacheReset();
    return entries;
}

// The key a menu item shows at the end of its text, after two blanks.
std::string KeyLabel(std::string text) {
    text.erase(text.find_last_not_of(' ') + 1);
    const auto gap = text.rfind("  ");
    return gap == std::string::npos ? std::string() : text.substr(text.find_first_not_of(' ', gap));
}

// In every menu the names begin in one column and the keys end in one:
// an item with a check mark gives its first cell to the mark.
TEST(MenuLayout, NamesAndKeysLineUp) {
    ASSERT_EQ(EditorLoadResources(MOSTREL_RSR), 0);
    std::map<std::string, std::set<int>> starts, ends;
    for (const MenuEntry& e : MenuEntries()) {
        if (e.text.find_first_not_of(" -") == std::string::npos)
            continue; // a divider
        std::string cells;
        for (std::size_t i = 0; i < e.text.size(); ++i)
            if (e.text[i] != '~')
                cells += e.text[i];
        const int mark = e.marked ? 1 : 0;
        starts[e.menu].insert(mark + int(cells.find_first_not_of(' ')));
        if (!KeyLabel(e.text).empty())
            ends[e.menu].insert(mark + int(cells.find_last_not_of(' ')));
    }
    ASSERT_FALSE(starts.empty());
    for (const auto& [menu, columns] : starts)
        EXPECT_EQ(columns.size(), 1u)
            << menu << ": names begin in " << columns.size() << " columns";
    for (const auto& [menu, columns] : ends)
        EXPECT_EQ(columns.size(), 1u) << menu << ": keys end in " << columns.size() << " columns";
}

TEST_F(ToolSessionTest, EveryAdvertisedKeyRunsItsCommand) {
    struct Item {
        std::string where, label;
        int out_key;
    };
    std::vector<Item> items;
    for (const MenuEntry& e : MenuEntries())
        if (e.out_key != 0 && !KeyLabel(e.text).empty())
            items.push_back({e.menu + e.name, KeyLabel(e.text), e.out_key});
    ASSERT_GT(items.size(), 50u);
    static constexpr auto recorders = Recorders(std::make_index_sequence<128>{});
    std::vector<void (*)()> handlers;
    std::vector<std::uint8_t Enables::*> enables;
    std::vector<void (*)()> window_handlers;
    // The rows run recorders, every command allowed.
    Then([&] {
        std::size_t i = 0;
        for (EditCommand* c = EditCommands(); c->name; ++c, ++i) {
            RowNames()[i] = c->name;
            handlers.push_back(c->handler);
            enables.push_back(c->enable);
            c->handler = recorders[i];
            c->enable = nullptr;
        }
        for (CommandRow* row = Desktop()->commands; row->name; ++row, ++i) {
            ASSERT_LT(i, recorders.size());
            RowNames()[i] = row->name;
            window_handlers.push_back(row->handler);
            row->handler = recorders[i];
        }
    });
    // The command each item's own key reaches, found once the rows are loaded.
    std::vector<std::string> expected(items.size());
    for (std::size_t k = 0; k < items.size(); ++k) {
        const Item& item = items[k];
        const auto press = PressFor(item.label);
        ASSERT_TRUE(press) << item.where << ": " << item.label;
        Check([&, k] {
            Ran().clear();
            for (EditCommand* c = EditCommands(); c->name && expected[k].empty(); ++c)
                if (c->key == items[k].out_key)
                    expected[k] = c->name;
            for (const CommandRow* row = Desktop()->commands; row->name && expected[k].empty();
                 ++row)
                if (row->key == items[k].out_key)
                    expected[k] = row->name;
        });
        for (std::uint16_t m : press->modifiers)
            display.key_press(m);
        if (press->scan)
            display.key(press->scan);
        else
            display.text(press->text);
        // The modifiers held until the program has read the key.
        display.wait(60);
        for (auto m = press->modifiers.rbegin(); m != press->modifiers.rend(); ++m)
            display.key_release(*m);
        display.wait(60);
        Check([&, k] {
            EXPECT_FALSE(expected[k].empty()) << items[k].where << " pushes a key no command has";
            EXPECT_EQ(Ran(), std::vector<std::string>{expected[k]})
                << items[k].where << ": " << items[k].label;
        });
    }
    Then([&] {
        std::size_t i = 0;
        for (EditCommand* c = EditCommands(); c->name; ++c, ++i) {
            c->handler = handlers[i];
            c->enable = enables[i];
        }
        std::size_t w = 0;
        for (CommandRow* row = Desktop()->commands; row->name; ++row)
            row->handler = window_handlers[w++];
    });
    ASSERT_EQ(Run({picture}), 0);
}

// In a folder deeper than DOS's paths every path the editor keeps stays
// whole: the file selector's folder, the picture opened through it, its
// library, its background, its exports, and the pictures and library
// remembered for the next start.
TEST_F(ToolSessionTest, DeepFolderKeepsEveryPathWhole) {
    fs::path deep = dir;
    for (int i = 0; deep.string().size() < 200; ++i)
        deep /= "a_folder_with_a_rather_long_name_" + std::to_string(i);
    fs::create_directories(deep);
    fs::current_path(deep);
    const fs::path pic = deep / "pic.mzl";
    fs::copy_file(MOSTREL_EXAMPLE, pic);
    auto same = [](const std::string& a, const fs::path& b) {
        std::error_code ec;
        return fs::equivalent(a, b, ec);
    };
    Key(F3);
    Choose("pic.mzl");
    Check([&] {
        ASSERT_NE(Pics().current, nullptr);
        EXPECT_TRUE(same(Pics().current->path, pic)) << Pics().current->path;
        EXPECT_GT(Count(), 0);
    });
    Command("_OpenLib");
    Choose("pics.kvl");
    Check([&] {
        ASSERT_NE(CurrentLibrary(), nullptr);
        EXPECT_TRUE(same(CurrentLibrary()->path(), deep / "pics.kvl")) << CurrentLibrary()->path();
    });
    Command("_2pcx");
    Command("_PCXSBgr");
    Choose("pic.pcx");
    Check([] {
        const ViewBackground* back = Pics().view ? BackgroundOf(*Pics().view) : nullptr;
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->name, "pic.pcx");
        EXPECT_FALSE(back->raster.empty());
    });
    Command("_Save");
    Command("_2tex");
    ASSERT_EQ(Run({}), 0);
    for (const char* name : {"pic.pcx", "pic.bak", "pic.tex"})
        EXPECT_TRUE(fs::exists(deep / name)) << name;
    // Whole in the remembered list: the next start finds the same files.
    host::HeadlessDisplay next;
    next.wait(200);
    next.call([&] {
        ASSERT_NE(Pics().current, nullptr);
        EXPECT_TRUE(same(Pics().current->path, pic)) << Pics().current->path;
        EXPECT_GT(Count(), 0);
        const ViewBackground* back = BackgroundOf(*Pics().view);
        EXPECT_TRUE(back && !back->raster.empty());
        ASSERT_NE(CurrentLibrary(), nullptr);
        EXPECT_TRUE(same(CurrentLibrary()->path(), deep / "pics.kvl")) << CurrentLibrary()->path();
    });
    next.set_quit_when_done(true);
    ASSERT_EQ(EditorRun(next, {"mostrel"}, FENOLUX_FONTS_TBL, MOSTREL_HLP, ""), 0);
    // Named whole in the parameter file, from elsewhere.
    fs::current_path(dir);
    std::ofstream(dir / "comp.par") << "PICT1 " << pic.string() << "\n";
    host::HeadlessDisplay third;
    third.wait(200);
    third.call([&] {
        ASSERT_NE(Pics().current, nullptr);
        EXPECT_TRUE(same(Pics().current->path, pic)) << Pics().current->path;
        EXPECT_GT(Count(), 0);
    });
    third.set_quit_when_done(true);
    ASSERT_EQ(EditorRun(third, {"mostrel"}, FENOLUX_FONTS_TBL, MOSTREL_HLP, ""), 0);
}

// A path longer than the machine's DOS takes is refused with a word in the
// selector, never cut to another file's name.
TEST_F(ToolSessionTest, SelectorRefusesAPathTooLongForDos) {
    const std::string longer = "/" + std::string(300, 'x') + ".mzl";
    Key(F3);
    for (std::size_t at = 0; at < longer.size(); at += 8)
        Type(longer.substr(at, 8)); // no more than the key queue holds
    Key(Enter);
    display.wait(200);
    Shot("selector_too_long");
    Check([] {
        Window* top = Display()->last;
        ASSERT_NE(top, nullptr);
        EXPECT_NE(WinFindByName(Display(), "FileName"), nullptr) << "the selector stays";
    });
    Key(Escape); // the message
    Key(Escape); // the list of the folder it stayed in
    Key(Escape); // the selector
    Check([] { EXPECT_EQ(Pics().current, nullptr); });
    ASSERT_EQ(Run({}), 0);
}

// The start picture: over the whole desktop, its picture in the middle of
// the screen, until a click; shown as many times as the count says, which
// the configuration keeps.
TEST_F(ToolSessionTest, StartPictureShowsUntilItsCountRunsOut) {
    const RsrList need = RsrChars(nullptr, "Zastawka", "Need");
    need.Set(0, 2);
    auto shown = [&](host::HeadlessDisplay& d, bool expected, const std::string& shot) {
        d.wait(300);
        d.call([&, expected, shot] {
            Window* splash = WinFindByName(Display(), "Zastawka");
            ASSERT_EQ(splash != nullptr, expected);
            if (!splash)
                return;
            EXPECT_FALSE(splash->flags & kWinHidden);
            EXPECT_EQ(splash->rect.x2 - splash->rect.x1, Display()->rect.x2 - Display()->rect.x1);
            auto* view = dynamic_cast<PictureView*>(WinFindByClass(splash->AsControl(), "Mostrel"));
            ASSERT_NE(view, nullptr);
            EXPECT_GT(view->items.count, 0);
            // The picture's middle at the screen's middle.
            const Rect& f = view->fixed_region;
            const Point middle = view->PicToScreen(
                Point{std::int16_t((f.x1 + f.x2) / 2), std::int16_t((f.y1 + f.y2) / 2)});
            EXPECT_NEAR(middle.x, (splash->rect.x1 + splash->rect.x2) / 2, 4);
            EXPECT_NEAR(middle.y, (splash->rect.y1 + splash->rect.y2) / 2, 4);
            std::string error;
            EXPECT_TRUE(Pc().write_snapshot((shots / (shot + ".png")).string(), &error)) << error;
        });
        if (expected)
            d.click(600, 435);
        d.wait(300);
        d.call([] { EXPECT_EQ(WinFindByName(Display(), "Zastawka"), nullptr); });
        d.set_quit_when_done(true);
    };
    for (int start = 0; start < 3; ++start) {
        host::HeadlessDisplay d;
        shown(d, start < 2, "start_picture_" + std::to_string(start));
        ASSERT_EQ(EditorRun(d, {"mostrel"}, FENOLUX_FONTS_TBL, MOSTREL_HLP, ""), 0);
        EXPECT_EQ(need.Get(0), start < 2 ? 1 - start : 0);
    }
}

} // namespace
} // namespace mostrel::editor::testing

namespace mostrel::editor::testing {
namespace {

// The middle of a panel's button on the screen.
Point ButtonCentre(const char* panel, const char* button) {
    auto* p = dynamic_cast<Control*>(WinFindByName(Desktop(), panel));
    Window* b = p ? WinFindByName(p, button) : nullptr;
    EXPECT_NE(b, nullptr) << panel << "." << button;
    if (!b)
        return {0, 0};
    Rect r = b->rect;
    WinRectToScreen(b->parent, r);
    return {std::int16_t((r.x1 + r.x2) / 2), std::int16_t((r.y1 + r.y2) / 2)};
}

// A field of the status line as it stands.
std::string StatusShown(const char* field) {
    auto* status = dynamic_cast<Text*>(WinFindByName(Desktop(), "StatMzl"));
    EXPECT_NE(status, nullptr);
    if (!status)
        return "";
    const int x = RsrInt(&status->context, field, "X"), n = RsrInt(&status->context, field, "Len");
    std::string out;
    for (int i = 0; i < n; ++i)
        out += char(status->buffer->cells()[2 * (x + i)]);
    return out;
}

// The panels as framed windows of the desktop whose buttons take their looks
// from the "Tool" context; a drawing button starts its entry; a font button
// gives its font to the one-line string only; the filter shows in the status
// line on the next turn.
TEST_F(ToolSessionTest, PanelsFramesButtonsAndTheFilterField) {
    Picture texts;
    auto* s = Make<StringPrim>(kString, {{200, 200}});
    s->text = "ab";
    AppendObject(texts.items, s);
    auto* t = Make<TextPrim>(kText, {{200, 400}});
    t->text = "cd";
    AppendObject(texts.items, t);
    const std::string path = Written("texts.mzl", texts);
    Shot("panels_open");
    Check([] {
        for (const char* name : {"SelColP", "SelPatP", "SelFilP", "SelFonP", "SelATP", "SelJP",
                                 "SelNewP", "ActionP"}) {
            SCOPED_TRACE(name);
            auto* panel = dynamic_cast<Control*>(WinFindByName(Desktop(), name));
            ASSERT_NE(panel, nullptr);
            EXPECT_EQ(panel->parent, Desktop());
            EXPECT_STREQ(panel->context.class_name, "Panel");
            EXPECT_TRUE(panel->flags & kWinTabStop);
            EXPECT_TRUE(panel->control_flags & kCtlNoResize);
            EXPECT_NE(WinFindByName(panel, "Title"), nullptr);
            for (const char* b : RsrStrs(&panel->context, nullptr, "Buttons").All()) {
                Window* button = WinFindByName(panel, b);
                ASSERT_NE(button, nullptr) << b;
                EXPECT_STREQ(button->context.explicit_string, "Tool") << b;
                const auto region = RsrRect(&button->context, nullptr, "Region");
                ASSERT_TRUE(region) << b;
                // Placed inside the frame's one-pixel border.
                EXPECT_EQ(button->rect.x1, region->x1 + 1) << b;
                EXPECT_EQ(button->rect.y1, region->y1 + 1) << b;
            }
        }
    });
    // The line button of the drawing panel, then two points in the picture;
    // the places are known once the program has laid its windows out.
    Then([this] {
        const Point at = ButtonCentre("SelNewP", "NLine");
        Click(at.x, at.y);
        ClickAt({300, 600});
        ClickAt({600, 600});
        Shot("panels_line_entered");
        Check([] {
            ASSERT_EQ(Count(), 3);
            EXPECT_EQ(Pics().view->items.head->type, kLine); // entered in front
            EXPECT_EQ(Pics().current->undo_count, 1);
            // Both texts chosen for the font button.
            for (Prim* p = Pics().view->items.head; p; p = p->next)
                p->selected = p->type != kLine;
            RequestRefresh();
        });
        Then([this] {
            const Point f2 = ButtonCentre("SelFonP", "F2");
            Click(f2.x, f2.y);
            Shot("panels_font_given");
            Check([] {
                PictureView* v = Pics().view;
                ASSERT_EQ(v->items.head->next->type, kJustString);
                EXPECT_EQ(static_cast<StringPrim*>(v->items.head->next)->font, 2);
                EXPECT_EQ(v->items.tail->type, kJustText);
                EXPECT_EQ(Pics().current->undo_count, 2);
                EXPECT_EQ(Current().font, 0);
                EXPECT_EQ(StatusShown("SelTyp"), ".......");
            });
            Command("_ST5");
            Check([] { EXPECT_EQ(StatusShown("SelTyp"), ".....P."); });
            Command("_ST5");
            Check([] {
                EXPECT_EQ(StatusShown("SelTyp"), ".......");
                TypeFilter() = 0;
                Current() = CurrentAttrs{};
            });
        });
    });
    ASSERT_EQ(Run({path}), 0);
}


// A filled rectangle of the filling's pattern, corners and midpoints in turn.
Prim* FilledBox(int x1, int y1, int x2, int y2, int filling, int colour) {
    const auto X = [](int v) { return std::int16_t(v); };
    const int xm = (x1 + x2) / 2, ym = (y1 + y2) / 2;
    Prim* p = PrimCreateAt(kFiller, {Point{X(x1), X(y1)}, Point{X(xm), X(y1)}, Point{X(x2), X(y1)},
                                     Point{X(x2), X(ym)}, Point{X(x2), X(y2)}, Point{X(xm), X(y2)},
                                     Point{X(x1), X(y2)}, Point{X(x1), X(ym)}});
    EXPECT_NE(p, nullptr);
    p->filling = std::int8_t(filling);
    p->colour = std::uint8_t(colour);
    return p;
}

// The background of the export pictures: colour 3 with squares of 5 inside a
// border of 3, so that every row ends and begins in colour 3.
std::uint8_t BackAt(int x, int y) {
    const bool across = x >= 40 && x < 600 && (x / 40) % 2 == 1;
    const bool down = y >= 40 && y < 440 && (y / 40) % 2 == 1;
    return across != down ? 5 : 3;
}

// The exported files decoded: lines stand on the rows the full-screen view
// gives them, a line across both bands runs on without a gap, a patterned
// filling keeps its period across the band seam, and the GIF's strings run on
// from one row into the next. Then the view scrolled: the background moves
// with the items.
TEST_F(ToolSessionTest, ExportedImagesHoldEveryRowInPlace) {
    PixelImage back;
    back.width = 640;
    back.height = 480;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            back.pixels.push_back(BackAt(x, y));
    ASSERT_EQ(WriteRasterFile(RasterKind::kPcx, back, (dir / "back.pcx").string()), nullptr);
    Picture rows;
    rows.back_name = "back.pcx";
    // Ten picture units a pixel; the background fixes the view's place.
    for (int y : {100, 4000}) {
        Prim* line = Make(kLine, {{1000, std::int16_t(y)}, {2000, std::int16_t(y)}});
        line->colour = 1;
        AppendObject(rows.items, line);
    }
    Prim* diagonal = Make(kLine, {{0, 0}, {6390, 4790}});
    diagonal->colour = 4;
    AppendObject(rows.items, diagonal);
    AppendObject(rows.items, FilledBox(2000, 3200, 3000, 3550, 3, 2));
    const std::string path = Written("rows.mzl", rows);
    Command("_2pcx");
    Command("_2gif");
    Check([this] {
        for (const char* name : {"rows.pcx", "rows.gif"}) {
            SCOPED_TRACE(name);
            const bool gif = std::strcmp(name, "rows.gif") == 0;
            FileInStream in((dir / name).string(), 4096);
            const BackgroundRaster r = gif ? ReadGifBackground(in) : ReadPcxBackground(in);
            ASSERT_EQ(r.width(), 640);
            ASSERT_EQ(r.height(), 480);
            std::set<int> lined;
            for (int y = 0; y < 480; ++y)
                for (int x = 0; x < 640; ++x)
                    if (r.Pixel(x, y) == 1)
                        lined.insert(y);
            EXPECT_EQ(lined, (std::set<int>{10, 400}));
            // The diagonal on every row, each row's run touching the next.
            int last_min = -1, last_max = -1;
            for (int y = 0; y < 480; ++y) {
                int lo = 640, hi = -1;
                for (int x = 0; x < 640; ++x)
                    if (r.Pixel(x, y) == 4) {
                        lo = std::min(lo, x);
                        hi = std::max(hi, x);
                    }
                ASSERT_GE(hi, 0) << "no line on row " << y;
                if (y > 0) {
                    EXPECT_GE(lo, last_min) << "row " << y;
                    EXPECT_LE(lo, last_max + 1) << "row " << y;
                }
                last_min = lo;
                last_max = hi;
            }
            // The pattern repeats every 8 rows inside the box, rows 338 and
            // 339 with the rows above and below them, and is no plain colour.
            bool mixed = false;
            for (int y = 326; y <= 346; ++y)
                for (int x = 210; x <= 290; ++x) {
                    EXPECT_EQ(r.Pixel(x, y), r.Pixel(x, y + 8)) << x << "," << y;
                    mixed = mixed || r.Pixel(x, y) != r.Pixel(210, 330);
                }
            EXPECT_TRUE(mixed);
            // Each row ends and the next begins in the background's colour.
            for (int y = 0; y < 480; ++y) {
                if (r.Pixel(0, y) != 4 && r.Pixel(639, y) != 4) {
                    EXPECT_EQ(r.Pixel(639, y), BackAt(639, y)) << "row " << y;
                }
            }
            EXPECT_EQ(r.Pixel(639, 0), 3);
            EXPECT_EQ(r.Pixel(0, 1), 3);
        }
    });
    // Scrolled down and right by the keys: the background moves with the
    // picture's points.
    Key(Down);
    Key(Right);
    Key(Down);
    Shot("background_scrolled");
    Check([] {
        PictureView* v = Pics().view;
        ASSERT_NE(v, nullptr);
        EXPECT_NE(v->origin, (Point{0, 0}));
        const PixelImage screen = ScreenImage(*Screen().driver);
        int seen = 0, same = 0;
        for (int y = 20; y < 480; y += 37)
            for (int x = 20; x < 640; x += 41) {
                const Point at = v->PicToScreen(Point{std::int16_t(x * 10), std::int16_t(y * 10)});
                Rect area = WinArea(v);
                WinClip(v, area);
                if (at.x < area.x1 || at.y < area.y1 || at.x > area.x2 || at.y > area.y2)
                    continue;
                ++seen;
                const int pixel = screen.pixels[std::size_t(at.y * screen.width + at.x)];
                same += pixel == BackAt(x, y);
            }
        ASSERT_GT(seen, 20);
        EXPECT_GT(same * 10, seen * 9);
    });
    ASSERT_EQ(Run({path}), 0);
}


// With the copy regime off and the grid on, a move waiting for its press
// shows the unselected line as it is and the selected one in exclusive-or;
// during the drag the selected line stands only at its new place, without
// handles. Grouping and ungrouping leave nothing of either on the screen.
TEST_F(ToolSessionTest, MoveAndGroupScreens) {
    Picture two;
    AppendObject(two.items, Make(kLine, {{200, 250}, {1200, 250}}));
    AppendObject(two.items, Make(kLine, {{200, 650}, {1200, 650}}));
    const std::string path = Written("two.mzl", two);
    auto ink = [](Point pic) {
        const Point at = OnScreen(pic);
        return int(Screen().driver->DrvGetPixel(at.x, at.y));
    };
    int paper = -1;
    Command("_RegAct");
    Command("_SetGrid");
    Command("_SelAll");
    Check([] {
        Pics().view->items.tail->selected = 0;
        RequestRefresh();
    });
    Check([&] {
        EXPECT_EQ(CopyRegime(), 0);
        ASSERT_EQ(Pics().view->items.head->selected, 1);
        ASSERT_EQ(Pics().view->items.tail->selected, 0);
        paper = ink({755, 455});
    });
    Command("_MoveS");
    Shot("move_plain_waiting");
    Check([&] {
        EXPECT_NE(ink({750, 250}), paper);
        EXPECT_NE(ink({750, 650}), paper);
    });
    Point from{0, 0}, to{0, 0};
    Then([&] {
        from = OnScreen({700, 250});
        to = OnScreen({700, 450});
        display.move(from.x, from.y);
        display.push({.type = host::EventType::MouseDown, .x = from.x, .y = from.y,
                      .button = host::kButtonLeft, .buttons = host::kButtonLeft});
        display.wait(60);
        display.push({.type = host::EventType::MouseMove, .x = from.x, .y = std::int16_t((from.y + to.y) / 2),
                      .button = 0, .buttons = host::kButtonLeft});
        display.wait(60);
        display.push({.type = host::EventType::MouseMove, .x = to.x, .y = to.y, .button = 0,
                      .buttons = host::kButtonLeft});
        display.wait(200);
        Shot("move_plain_dragging");
        Check([&] {
            for (int x : {350, 450, 550})
                EXPECT_EQ(ink({std::int16_t(x), 250}), paper) << "a trace at the old place";
            EXPECT_NE(ink({450, 450}), paper);
            EXPECT_NE(ink({750, 650}), paper);
        });
        display.push({.type = host::EventType::MouseUp, .x = to.x, .y = to.y,
                      .button = host::kButtonLeft, .buttons = 0});
        display.wait(300);
        Check([] {
            EXPECT_EQ(Count(), 2);
            EXPECT_EQ(Pics().view->items.head->head->pos(), (Point{200, 450}));
            EXPECT_EQ(FrameDiffersFromRepaint(), 0);
        });
        Command("_SelAll");
        Command("_GBlock");
        Shot("grouped_screen");
        Check([] {
            EXPECT_EQ(Count(), 1);
            EXPECT_EQ(FrameDiffersFromRepaint(), 0);
        });
        Command("_DBlock");
        Shot("ungrouped_screen");
        Check([] {
            EXPECT_EQ(Count(), 2);
            EXPECT_EQ(FrameDiffersFromRepaint(), 0);
            SetCopyRegime(1);
        });
    });
    ASSERT_EQ(Run({path}), 0);
}


// A picture kept in a library is exported under its member's name, in the
// current folder, and the library is left as it was.
TEST_F(ToolSessionTest, ALibraryMemberIsExportedUnderItsName) {
    Command("_OpenLib");
    Choose("pics.kvl");
    Command("_SaveAs");
    Key(Right);
    Key(Enter); // into the library
    Choose("house");
    std::vector<std::uint8_t> library;
    Check([&] {
        ASSERT_NE(Pics().current, nullptr);
        ASSERT_EQ(Pics().current->from_library, 1);
        library = mostrel::testing::ReadBytes(dir / "pics.kvl");
    });
    Command("_2pcx");
    Check([&] {
        EXPECT_TRUE(fs::exists(dir / "HOUSE.pcx"));
        EXPECT_EQ(mostrel::testing::ReadBytes(dir / "pics.kvl"), library);
        EXPECT_EQ(WinFindByName(Display(), "ErrCon"), nullptr);
    });
    ASSERT_EQ(Run({picture}), 0);
}

// A picture frame's close box closes the picture the way "_Close" does: a
// changed picture is asked about, a cancel or a save that fails keeps it open
// and changed, and once it has gone the picture below is the current one.
TEST_F(ToolSessionTest, TheCloseBoxOfAPictureFrameAsksAboutChanges) {
    // A picture in a folder that is not there: it opens empty, and cannot be saved.
    const std::string lost = (dir / "missing" / "lost.mzl").string();
    PictureSlot* below = nullptr;
    PictureSlot* top = nullptr;
    Check([&] {
        ASSERT_EQ(Pics().open, 2);
        top = Pics().current;
        ASSERT_NE(top, nullptr);
        EXPECT_EQ(top->path, lost);
        for (PictureSlot& s : *Pics().slots)
            if (s.view && &s != top)
                below = &s;
        ASSERT_NE(below, nullptr);
        Control* frame = top->view->parent->AsControl();
        // No box that would only hide the frame, changes and all.
        EXPECT_EQ(WinFindByName(frame, "ClsButn"), nullptr);
    });
    Key(F5); // the grid: a change the close asks about
    auto asked = [](const char* step) {
        Window* box = WinFindByName(Display(), "FileSave");
        EXPECT_NE(box, nullptr) << step;
        return box != nullptr;
    };
    Then([&] {
        const Point box = ButtonCentre(top->name, "KillButn");
        Click(box.x, box.y);
        Shot("close_box_question");
        Check([&] { asked("first close"); });
        Key(Escape);
        Check([&] {
            EXPECT_EQ(Pics().open, 2) << "cancelled";
            EXPECT_EQ(Pics().current, top);
            EXPECT_NE(top->view, nullptr);
            EXPECT_TRUE(SlotChanged(*top));
        });
        Click(box.x, box.y);
        Key(Enter); // save: the folder is not there
        Key(Enter); // the error box
        Check([&] {
            EXPECT_EQ(Pics().open, 2) << "the save failed";
            EXPECT_NE(top->view, nullptr);
            EXPECT_TRUE(SlotChanged(*top));
        });
        Click(box.x, box.y);
        Check([&] { asked("after the failed save"); });
        Key(Right);
        Key(Enter); // not saved
        Shot("close_box_closed");
        Check([&] {
            EXPECT_EQ(Pics().open, 1);
            EXPECT_EQ(top->view, nullptr);
            EXPECT_EQ(Pics().current, below);
            EXPECT_EQ(Pics().index, below->index);
            EXPECT_FALSE(fs::exists(lost));
        });
    });
    ASSERT_EQ(Run({picture, lost}), 0);
}

} // namespace
} // namespace mostrel::editor::testing
