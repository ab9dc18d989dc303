// The editor started headless with its own resources on a picture named on
// the command line: keys from the resources step the masks and quit.
#include <array>
#include <cctype>
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <stdlib.h>

#include "editor/background.h"
#include "editor/file_selector.h"
#include "editor/library.h"
#include "editor/outside_programs.h"
#include "editor/picture_file.h"
#include "editor/raster_export.h"
#include "mostrel/error_context.h"
#include "mostrel/graphics_driver.h"
#include "mostrel/heap.h"
#include "mostrel/mouse.h"
#include "mostrel/resource.h"
#include "mostrel/temp_file.h"

#include "editor/commands.h"
#include "editor/create.h"
#include "editor/editor_start.h"
#include "editor/items.h"
#include "editor/journal.h"
#include "editor/main_loop.h"
#include "editor/panels.h"
#include "editor/slots.h"
#include "editor/tex_plotter.h"
#include "editor/view.h"
#include "mostrel/bitmap_button.h"
#include "mostrel/button.h"
#include "mostrel/help.h"
#include "mostrel/menu.h"
#include "mostrel/text_window.h"
#include "test_files.h"
#include "widget_fixture.h"

namespace mostrel::editor::testing {
namespace {

class StartTest : public mostrel::testing::WidgetTest {
protected:
    void SetUp() override {
        std::ifstream in(MOSTREL_RSRC_SOURCE);
        std::stringstream text;
        text << in.rdbuf();
        std::string source = text.str();
        // The program sets the display kind it finds; the emulated adapter is a VGA.
        const auto at = source.find("flag VGA    0");
        ASSERT_NE(at, std::string::npos);
        source[at + 12] = '1';
        Adjust(source);
        StartMachine(source + Extra());
    }
    virtual std::string Extra() { return ""; }
    // Changes to the program's own resource lines.
    virtual void Adjust(std::string& source) { (void)source; }
    void TearDown() override {
        // The editor's own shut-down stands in for the widget fixture's.
        EditorStop();
        DeviceTest::TearDown();
    }
    static void Turns(int n) {
        for (int i = 0; i < n && !Loop().quit; ++i) {
            Event e;
            LoopTurn(*Display(), e);
        }
    }
};

TEST_F(StartTest, OpensTheNamedPictureStepsMasksAndQuits) {
    const auto dir = mostrel::testing::ScratchDir("editor_start");
    std::filesystem::copy_file(std::string(MOSTREL_SOURCE_DIR) +
                                   "/fuzz/mostrel/corpus/picture/every_kind",
                               dir / "pic.mzl", std::filesystem::copy_options::overwrite_existing);
    std::string picture = (dir / "pic").string(); // the extension is added
    char* argv[] = {const_cast<char*>("mostrel"), const_cast<char*>("[MONO"), picture.data(),
                    const_cast<char*>("missing.mzl")};
    ASSERT_EQ(EditorStart(4, argv, FENOLUX_FONTS_TBL), 0);
    // A name without a file is a new, empty picture; closed unchanged, it
    // goes without a question.
    ASSERT_EQ(Pics().open, 2);
    ASSERT_NE(Pics().view, nullptr);
    EXPECT_EQ(Pics().view->items.count, 0);
    Key(0x16A);
    Turns(10);
    ASSERT_EQ(Pics().open, 1);
    PictureView* v = Pics().view;
    ASSERT_NE(v, nullptr);
    EXPECT_GT(v->items.count, 0);
    Turns(10);
    EXPECT_EQ(Enabled().picture, 1);
    const std::uint16_t before = v->levels.mask;
    Key(0x179); // non-empty levels
    Key(0x151); // next mask
    Turns(10);
    EXPECT_NE(v->levels.mask, before);
    // The frame's indicator follows the mask.
    auto* indicator =
        dynamic_cast<String*>(WinFindByName(dynamic_cast<Control*>(v->parent), "MaskBtn"));
    ASSERT_NE(indicator, nullptr);
    ASSERT_EQ(indicator->texts.size(), 18u);
    EXPECT_EQ(indicator->text, indicator->texts[std::size_t(LevelOfMask(v->levels.mask))]);
    Key(0x13F); // grid
    Turns(10);
    EXPECT_EQ(v->grid, 1);
    EXPECT_EQ(Loop().quit, 0);
    // The grid counts as a change: the exit asks, and is told not to save.
    Key(0x12D);
    Key(0x14D);
    Key(13);
    Turns(10);
    EXPECT_EQ(Loop().quit, 1);
}

// A run that ends by an exit past the shut-down gives the screen back; one
// whose shut-down ran (the quit flag set) leaves the display alone.
TEST_F(StartTest, AnExitPastTheShutDownClosesTheDisplay) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const std::uint16_t quit : {std::uint16_t(0), std::uint16_t(1)}) {
        const auto run = [quit] {
            // Registered first, so it looks after the editor's own.
            std::atexit(
                [] { std::fputs(Display() ? "display open\n" : "display closed\n", stderr); });
            char* argv[] = {const_cast<char*>("mostrel")};
            if (EditorStart(1, argv, FENOLUX_FONTS_TBL) != 0)
                std::_Exit(2);
            Loop().quit = quit;
            std::exit(1);
        };
        EXPECT_EXIT(run(), ::testing::ExitedWithCode(1), quit ? "display open" : "display closed")
            << quit;
    }
}

TEST_F(StartTest, ItemsAreEnteredThroughTheProgramsOwnKeysAndUndone) {
    const auto dir = mostrel::testing::ScratchDir("editor_entry");
    std::filesystem::copy_file(std::string(MOSTREL_SOURCE_DIR) +
                                   "/fuzz/mostrel/corpus/picture/every_kind",
                               dir / "pic.mzl", std::filesystem::copy_options::overwrite_existing);
    std::string picture = (dir / "pic.mzl").string();
    char* argv[] = {const_cast<char*>("mostrel"), picture.data()};
    ASSERT_EQ(EditorStart(2, argv, FENOLUX_FONTS_TBL), 0);
    PictureView* v = Pics().view;
    ASSERT_NE(v, nullptr);
    const int before = v->items.count;
    Turns(10);
    // The entry's prompts and shapes are the program's resources.
    EXPECT_NE(RsrStr(&v->context, "NEW", "FPrompt"), nullptr);
    EXPECT_NE(RsrStr(&v->context, "GLUE", "FPrompt"), nullptr);
    Rect area = WinArea(v);
    WinClip(v, area);
    const int cx = (area.x1 + area.x2) / 2, cy = (area.y1 + area.y2) / 2;
    auto click = [&](int x, int y) {
        display.move(x, y);
        display.wait(20);
        display.click(x, y);
        display.wait(300);
    };
    Key(0x126); // Alt-L: a line
    click(cx - 30, cy);
    click(cx + 30, cy + 10);
    // Alt-S, a string, typed after the line is done.
    display.key_press(host::scan::LeftAlt);
    display.key(host::scan::S);
    display.key_release(host::scan::LeftAlt);
    display.wait(20);
    click(cx, cy - 20);
    display.text("ab");
    display.key(host::scan::Enter);
    display.wait(20);
    for (int i = 0; i < 100000 && !display.script_done(); ++i)
        Turns(1);
    Turns(10);
    ASSERT_EQ(v->items.count, before + 2);
    EXPECT_EQ(v->items.head->type, kJustString);
    EXPECT_EQ(static_cast<StringPrim*>(v->items.head)->text, "ab");
    EXPECT_EQ(v->items.head->next->type, kLine);
    Key(0x10E); // undo
    Turns(10);
    EXPECT_EQ(v->items.count, before + 1);
    EXPECT_EQ(v->items.head->type, kLine);
}

// The start-up's arguments, parameters, remembered pictures and the
// emergency save.
class StartArgsTest : public StartTest {
protected:
    std::string Extra() override { return "flag ABCD 0\nflag OTHER 0\nflag PARAM 0\n"; }
    void TearDown() override {
        ParamFileClose();
        StartTest::TearDown();
    }
    static bool Flag(const char* name) { return CondTest(CondFind(name)) != 0; }
    static std::vector<char*> Args(std::vector<std::string>& args) {
        std::vector<char*> v;
        for (auto& a : args)
            v.push_back(a.data());
        return v;
    }
};

TEST_F(StartArgsTest, UsageTextAndFlags) {
    std::vector<std::string> args = {"mostrel", "pic", "[ABCD]", "-?"};
    auto argv = Args(args);
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(PrintUsage(int(argv.size()), argv.data()), 1);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "MOSTREL v1.13.\nUsage: mostrel [[option]] ... [filename[.mzl]] ...\n       (to edit "
              "pictures)\n"
              "or:    mostrel [[option]] ... -T filename[.mzl] [filename[.tex]]\n"
              "       (to convert the picture to TeX file)\n");
    EXPECT_EQ(PrintUsage(3, argv.data()), 0);
    // Help is asked by "?", "-?" or "/?" alone; a name holding "?" is a file.
    for (const char* a : {"?", "/?"}) {
        std::vector<std::string> aide = {"mostrel", "pic", a};
        auto v = Args(aide);
        ::testing::internal::CaptureStdout();
        EXPECT_EQ(PrintUsage(3, v.data()), 1) << a;
        ::testing::internal::GetCapturedStdout();
    }
    for (const char* a : {"what?.mzl", "a?b", "??", "-T?"}) {
        std::vector<std::string> fichier = {"mostrel", "-T", a};
        auto v = Args(fichier);
        EXPECT_EQ(PrintUsage(3, v.data()), 0) << a;
    }

    struct Case {
        const char* argument;
        const char* name;
    } cases[] = {{"[ABCD]", "ABCD"},
                 {"[ABCDEFGHIJKLMN]", "ABCDEFGHIJKLMN"},
                 {"[ABCDEFGHIJKLMNO]", ""},
                 {"[ABCD", ""},
                 {"ABCD]", ""},
                 {"[]", ""}};
    for (const auto& c : cases)
        EXPECT_EQ(FlagArgument(c.argument), c.name) << c.argument;
    const auto dir = mostrel::testing::ScratchDir("start_args");
    std::ofstream(dir / "comp.par") << "KEY2 PARAM\nKEY3 NOSUCH\n";
    ASSERT_TRUE(ParamFileOpen(dir.string()));
    std::vector<std::string> flags = {"mostrel", "[ABCD]", "[UNKNOWN]"};
    auto fargv = Args(flags);
    SetStartFlags(int(fargv.size()), fargv.data());
    EXPECT_TRUE(Flag("ABCD"));
    EXPECT_TRUE(Flag("PARAM"));
    EXPECT_FALSE(Flag("OTHER"));
    EXPECT_EQ(ExtMemKinds(), 7);
    for (const auto& [line, kinds] : std::vector<std::pair<std::string, int>>{{"EXTMEM   5", 5},
                                                                              {"EXTMEM +3x", 3},
                                                                              {"EXTMEM -1", -1},
                                                                              {"EXTMEM x", 0},
                                                                              {"EXTMEM", 0}}) {
        std::ofstream(dir / "comp.par") << line << "\n";
        ASSERT_TRUE(ParamFileOpen(dir.string()));
        EXPECT_EQ(ExtMemKinds(), kinds) << line;
    }
}

// The program's name is no argument; a flag's name ends at its "]"; the
// parameter file of the current folder comes before the program's; a picture
// named from the root in PICT1 and a long argument are opened as named; the
// start picture shows as often as Zastawka/Need says.
TEST_F(StartArgsTest, StartRows) {
    std::vector<std::string> program = {"/opt/what?/mostrel"};
    auto pargv = Args(program);
    EXPECT_EQ(PrintUsage(1, pargv.data()), 0);
    EXPECT_EQ(FlagArgument("[ABCD]xyz"), "ABCD");

    const auto dir = mostrel::testing::ScratchDir("start_rows");
    std::filesystem::create_directories(dir / "prog");
    std::filesystem::create_directories(dir / "run");
    std::ofstream(dir / "prog" / "comp.par") << "PICT " << (dir / "prog").string() << "\n";
    const auto cwd = std::filesystem::current_path();
    std::filesystem::current_path(dir / "run");
    ASSERT_TRUE(ParamFileOpen((dir / "prog").string()));
    EXPECT_EQ(PictureDirectory(), (dir / "prog").string());
    std::ofstream(dir / "run" / "comp.par") << "PICT " << (dir / "run").string() << "\n";
    ASSERT_TRUE(ParamFileOpen((dir / "prog").string()));
    EXPECT_EQ(PictureDirectory(), (dir / "run").string());

    ASSERT_EQ(EditorStart(1, pargv.data(), FENOLUX_FONTS_TBL), 0);
    const std::string source =
        std::string(MOSTREL_SOURCE_DIR) + "/fuzz/mostrel/corpus/picture/every_kind";
    std::filesystem::copy_file(source, dir / "abs.mzl");
    const std::string long_name = (dir / std::string(120, 'l')).string() + ".mzl";
    std::filesystem::copy_file(source, long_name);
    std::ofstream(dir / "run" / "comp.par") << "PICT .\nPICT1 " << (dir / "abs").string() << "\n";
    ASSERT_TRUE(ParamFileOpen(""));
    std::vector<std::string> args = {"mostrel", long_name};
    auto argv = Args(args);
    EXPECT_EQ(OpenStartPictures(int(argv.size()), argv.data()), 2);
    std::vector<std::string> opened;
    for (const PictureSlot& s : *Pics().slots)
        if (s.view && s.view->items.count > 0)
            opened.push_back(s.path);
    EXPECT_EQ(opened, (std::vector<std::string>{(dir / "abs.mzl").string(), long_name}));

    // A changed picture that can be written nowhere: no "Ok" claimed.
    PictureSlot* changed = nullptr;
    for (PictureSlot& s : *Pics().slots)
        if (s.view && !changed)
            changed = &s;
    ASSERT_NE(changed, nullptr);
    changed->view->mod_count = 1;
    const std::string emerg = "(" + std::to_string(changed->index) + ")emerg.mzl";
    ::setenv("XDG_STATE_HOME", (dir / "state").c_str(), 1);
    const char* old_tmp = std::getenv("TMP");
    const std::string kept_tmp = old_tmp ? old_tmp : "";
    ::setenv("TMP", (dir / "tmp").c_str(), 1);
    for (const auto& place : {dir / "state" / "mostrel", dir / "tmp", dir / "run"})
        std::filesystem::create_directories(place / emerg / "taken");
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(EmergencySave(), 0);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "Emergency Save... System Super Error 01A12. Very Sorry!!!\n");
    if (old_tmp)
        ::setenv("TMP", kept_tmp.c_str(), 1);
    else
        ::unsetenv("TMP");
    changed->view->mod_count = 0;
    std::filesystem::current_path(cwd);

    const RsrList need = RsrChars(nullptr, "Zastawka", "Need");
    ASSERT_GT(need.count, 0);
    need.Set(0, 2);
    std::vector<int> due;
    for (int start = 0; start < 3; ++start) {
        due.push_back(SplashDue());
        if (due.back())
            SplashShown();
    }
    EXPECT_EQ(due, (std::vector<int>{1, 1, 0}));
}

TEST_F(StartArgsTest, StartPicturesAndTheRememberedList) {
    // The remembered names are cut to the resource strings' length: a short folder.
    std::string temp = "/tmp/mzlXXXXXX";
    ASSERT_NE(::mkdtemp(temp.data()), nullptr);
    const std::filesystem::path dir = temp;
    const std::string source =
        std::string(MOSTREL_SOURCE_DIR) + "/fuzz/mostrel/corpus/picture/every_kind";
    for (const char* n : {"a.mzl", "b.mzl"})
        std::filesystem::copy_file(source, dir / n);
    // PICT1 named: the remembered list is not used; an over-long name is refused.
    const auto cwd = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    std::ofstream(dir / "comp.par") << "PICT .\nPICT1 a\n";
    ASSERT_TRUE(ParamFileOpen(""));
    std::vector<std::string> args = {"mostrel", "[ABCD]", std::string(2000, 'x')};
    auto argv = Args(args);
    ::testing::internal::CaptureStdout();
    ASSERT_EQ(EditorStart(int(argv.size()), argv.data(), FENOLUX_FONTS_TBL), 0);
    const std::string said = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(said.find("Name too long"), std::string::npos);
    EXPECT_EQ(Pics().open, 1);
    // Remembered at the end, read at the next start without names.
    SaveOpenPictureList();
    std::filesystem::current_path(cwd);
    const auto names = RsrStrs(nullptr, "Prims", "WinName").All();
    EXPECT_EQ(std::string(names[0]).substr(0, (dir / "a.mzl").string().size()),
              (dir / "a.mzl").string());
    const RsrList flags = RsrChars(nullptr, "Prims", "WinFlag");
    EXPECT_EQ(flags.Get(0), 0);
    EXPECT_EQ(flags.Get(1) & 0xFF, 128);
    ParamFileClose();
    std::vector<std::string> none = {"mostrel"};
    auto nargv = Args(none);
    EXPECT_EQ(OpenStartPictures(1, nargv.data()), 1);
    // An end marker first: nothing.
    flags.Set(0, 128);
    EXPECT_EQ(OpenStartPictures(1, nargv.data()), 0);

    // A member comes back from the current library, and is remembered as one.
    CopyIntoField(const_cast<char*>(names[0]), "M.MZL");
    flags.Set(0, 1);
    // Without a library, or without such a member, a new picture of that name.
    EXPECT_EQ(OpenStartPictures(1, nargv.data()), 1);
    ASSERT_EQ(LibraryOpen((dir / "lib.kvl").string()), 1);
    EXPECT_EQ(OpenStartPictures(1, nargv.data()), 1);
    ASSERT_EQ(CurrentLibrary()->AddFile("m.mzl", source, false), 0);
    const int before = Pics().open;
    EXPECT_EQ(OpenStartPictures(1, nargv.data()), 1);
    ASSERT_EQ(Pics().open, before + 1);
    const PictureSlot* member = nullptr;
    for (const PictureSlot& s : *Pics().slots)
        if (s.view && s.path == "M.MZL" && s.view->items.count > 0)
            member = &s;
    ASSERT_NE(member, nullptr);
    EXPECT_EQ(member->from_library, 1);
    EXPECT_GT(member->view->items.count, 0);
    SaveOpenPictureList();
    bool remembered = false;
    for (int i = 0; i < flags.count && !(flags.Get(i) & 0x80); ++i)
        remembered |=
            std::string(names[std::size_t(i)]).rfind("M.MZL ", 0) == 0 && flags.Get(i) == 1;
    EXPECT_TRUE(remembered);
    LibraryClose();
    std::filesystem::remove_all(dir);
}

// The open pictures are remembered bottom-most first, as many as there are
// places, and come back in that order, the top one on top again.
TEST_F(StartArgsTest, RememberedListOrder) {
    std::string temp = "/tmp/mzlXXXXXX";
    ASSERT_NE(::mkdtemp(temp.data()), nullptr);
    const std::filesystem::path dir = temp;
    const std::string source =
        std::string(MOSTREL_SOURCE_DIR) + "/fuzz/mostrel/corpus/picture/every_kind";
    std::vector<std::string> args = {"mostrel"};
    for (int i = 0; i < 7; ++i) {
        const auto path = dir / ("p" + std::to_string(i) + ".mzl");
        std::filesystem::copy_file(source, path);
        args.push_back(path.string());
    }
    auto argv = Args(args);
    ASSERT_EQ(EditorStart(int(argv.size()), argv.data(), FENOLUX_FONTS_TBL), 0);
    ASSERT_EQ(Pics().open, 7);
    SaveOpenPictureList();
    const auto names = RsrStrs(nullptr, "Prims", "WinName").All();
    const RsrList flags = RsrChars(nullptr, "Prims", "WinFlag");
    ASSERT_EQ(flags.count, 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(std::string(names[std::size_t(i)]).rfind(args[std::size_t(i + 1)] + " ", 0), 0u)
            << i;
        EXPECT_EQ(flags.Get(i), 0) << i;
    }
    // Two of them remembered: both back, the later one current.
    flags.Set(2, 128);
    for (PictureSlot& s : *Pics().slots)
        if (s.view) {
            s.view->mod_count = 0;
            WindowDestroy(s.view->parent);
        }
    Turns(5);
    ASSERT_EQ(Pics().open, 0);
    std::vector<std::string> none = {"mostrel"};
    auto nargv = Args(none);
    EXPECT_EQ(OpenStartPictures(1, nargv.data()), 2);
    ASSERT_NE(Pics().current, nullptr);
    EXPECT_EQ(Pics().current->path, args[2]);
    std::filesystem::remove_all(dir);
}

// Where the data files the program does not carry are looked for: the
// folder "comp.par" names under CONFIG, else the current folder.
TEST_F(StartArgsTest, DataFolderFromTheParameterFile) {
    const auto dir = mostrel::testing::ScratchDir("start_data");
    const auto cwd = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    const struct {
        const char* comp_par; // none when null
        std::string folder;
    } cases[] = {
        {"CONFIG /srv/mostrel\nPICT /p\n", "/srv/mostrel"},
        {"PICT /p\n", ""},
        {nullptr, ""},
    };
    for (const auto& c : cases) {
        std::filesystem::remove(dir / "comp.par");
        if (c.comp_par)
            std::ofstream(dir / "comp.par") << c.comp_par;
        ParamFileOpen(ProgramDirectory("/opt/mostrel/mostrel"));
        EXPECT_EQ(DataDirectory(), c.folder) << (c.comp_par ? c.comp_par : "no comp.par");
        ParamFileClose();
    }
    EXPECT_EQ(ProgramDirectory("mostrel"), "");
    EXPECT_EQ(ProgramDirectory(nullptr), "");
    std::filesystem::current_path(cwd);
}

// The pictures a start opens: PICT1 to PICT5 under the picture folder, the
// arguments, else the remembered list up to its end marker.
TEST_F(StartArgsTest, StartPictureRows) {
    const auto dir = mostrel::testing::ScratchDir("start_pictures");
    const std::string source =
        std::string(MOSTREL_SOURCE_DIR) + "/fuzz/mostrel/corpus/picture/every_kind";
    for (const char* n : {"a.mzl", "b.mzl", "d.mzl", "e.pic"})
        std::filesystem::copy_file(source, dir / n);
    const auto cwd = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    std::vector<std::string> none = {"mostrel"};
    auto nargv = Args(none);
    ASSERT_EQ(EditorStart(1, nargv.data(), FENOLUX_FONTS_TBL), 0);
    const auto names = RsrStrs(nullptr, "Prims", "WinName").All();
    const RsrList flags = RsrChars(nullptr, "Prims", "WinFlag");
    ASSERT_EQ(flags.count, 5);
    const struct {
        const char* comp_par; // none when null
        std::vector<std::string> args;
        std::vector<std::pair<const char*, int>> remembered; // name, flag byte
        std::vector<std::string> opened;                     // paths, in order
    } cases[] = {
        // No PICT: the picture folder is ".".
        {"PICT1 a\n", {}, {{"b.mzl", 0}}, {"./a.mzl"}},
        // PICT present but empty: the value alone.
        {"PICT \nPICT1 a\n", {}, {}, {"a.mzl"}},
        // A name with an extension keeps it.
        {"PICT .\nPICT1 e.pic\n", {}, {}, {"./e.pic"}},
        // Only the keys with a value, in key order, then the arguments.
        {"PICT .\nPICT2 b\nPICT3 \nPICT4 d\n", {"a"}, {}, {"./b.mzl", "./d.mzl", "a.mzl"}},
        // A flag argument is no picture.
        {nullptr, {"[ABCD]", "b"}, {{"a.mzl", 0}}, {"b.mzl"}},
        // The remembered list stops at a flag byte with bit 7 set.
        {nullptr, {}, {{"a.mzl", 0}, {"b.mzl", 128}, {"d.mzl", 0}}, {"a.mzl"}},
        {nullptr, {}, {{"a.mzl", 0x81}, {"b.mzl", 0}}, {}},
        // Bit 0 clear: a file, whatever the other bits.
        {nullptr, {}, {{"a.mzl", 2}, {"b.mzl", 0x7E}, {"d.mzl", 128}}, {"a.mzl", "b.mzl"}},
    };
    for (const auto& c : cases) {
        const std::string row = (c.comp_par ? c.comp_par : "") + std::to_string(c.args.size());
        std::filesystem::remove(dir / "comp.par");
        if (c.comp_par)
            std::ofstream(dir / "comp.par") << c.comp_par;
        ParamFileOpen("");
        for (int i = 0; i < flags.count; ++i) {
            const bool given = std::size_t(i) < c.remembered.size();
            CopyIntoField(const_cast<char*>(names[std::size_t(i)]),
                          given ? c.remembered[std::size_t(i)].first : "");
            flags.Set(i, given ? c.remembered[std::size_t(i)].second : 128);
        }
        std::vector<std::string> args = {"mostrel"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        auto argv = Args(args);
        OpenStartPictures(int(argv.size()), argv.data());
        ParamFileClose();
        std::vector<std::string> opened;
        for (PictureSlot& s : *Pics().slots)
            if (s.view) {
                EXPECT_EQ(s.from_library, 0) << row;
                opened.push_back(s.path);
            }
        EXPECT_EQ(opened, c.opened) << row;
        for (PictureSlot& s : *Pics().slots)
            if (s.view)
                WindowDestroy(s.view->parent);
        Turns(5);
        ASSERT_EQ(Pics().open, 0) << row;
    }
    std::filesystem::current_path(cwd);
}

// A picture whose whole name does not fit the remembered string is left out
// of the list: cut, it would name another picture at the next start.
TEST_F(StartArgsTest, ANameTooLongToRememberIsLeftOutNotCut) {
    // Deeper than the 1024 characters a remembered name holds.
    std::string temp = "/tmp/mzlXXXXXX";
    ASSERT_NE(::mkdtemp(temp.data()), nullptr);
    std::filesystem::path dir = temp;
    for (char c : {'a', 'b', 'c', 'd', 'e'})
        dir /= std::string(220, c);
    std::filesystem::create_directories(dir);
    std::filesystem::copy_file(
        std::string(MOSTREL_SOURCE_DIR) + "/fuzz/mostrel/corpus/picture/every_kind", dir / "a.mzl");
    const auto cwd = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    std::vector<std::string> args = {"mostrel", "a.mzl"};
    auto argv = Args(args);
    ASSERT_EQ(EditorStart(int(argv.size()), argv.data(), FENOLUX_FONTS_TBL), 0);
    EXPECT_EQ(Pics().open, 1);
    SaveOpenPictureList();
    std::filesystem::current_path(cwd);
    const RsrList flags = RsrChars(nullptr, "Prims", "WinFlag");
    EXPECT_EQ(flags.Get(0) & 0xFF, 128);
    EXPECT_EQ(std::string(RsrStrs(nullptr, "Prims", "WinName").All()[0]).find_first_not_of(' '),
              std::string::npos);
    std::filesystem::remove_all(temp);
}

// Without TMP or TEMP, temporary and swap files go with the user's state, not
// into the folder the program runs in.
TEST_F(StartArgsTest, TemporaryFilesGoWithTheUsersState) {
    if (std::getenv("TMP") || std::getenv("TEMP"))
        GTEST_SKIP() << "TMP or TEMP names the place";
    const auto dir = mostrel::testing::ScratchDir("start_args");
    ::setenv("XDG_STATE_HOME", (dir / "state").c_str(), 1);
    std::vector<std::string> args = {"mostrel"};
    auto argv = Args(args);
    ASSERT_EQ(EditorParameters(int(argv.size()), argv.data()), 0);
    SwapFile swap(nullptr, 1000);
    ASSERT_NE(swap.name(), nullptr) << swap.error();
    const auto host = machine->dos().paths().resolve(swap.name());
    EXPECT_EQ(std::filesystem::path(host.host).parent_path(), dir / "state" / "mostrel");
    swap.Remove();
    TempFilePlace(nullptr);
}

TEST_F(StartArgsTest, FatalErrorSavesChangedPicturesAndEnds100) {
    const auto dir = mostrel::testing::ScratchDir("start_args");
    const std::string source =
        std::string(MOSTREL_SOURCE_DIR) + "/fuzz/mostrel/corpus/picture/every_kind";
    std::vector<std::string> args = {"mostrel"};
    for (int i = 0; i < 6; ++i) {
        std::filesystem::copy_file(source, dir / ("p" + std::to_string(i) + ".mzl"));
        args.push_back((dir / ("p" + std::to_string(i))).string());
    }
    auto argv = Args(args);
    ASSERT_EQ(EditorStart(int(argv.size()), argv.data(), FENOLUX_FONTS_TBL), 0);
    ASSERT_EQ(Pics().open, 6);
    (*Pics().slots)[3].view->mod_count = 1;
    (*Pics().slots)[3].from_library = 1; // still a file of its own
    // Only its background changed: saved too, with the background's name.
    BackgroundAttach(*(*Pics().slots)[4].view, (dir / "p4.mzl").string(), "back.pcx",
                     BackgroundKind::kPcx);
    // The copies go to the user's state folder, not to the folder the program
    // runs in.
    const auto state = dir / "state";
    ::setenv("XDG_STATE_HOME", state.c_str(), 1);
    const auto cwd = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    ::testing::internal::CaptureStdout();
    const int code = RunOutermost([](int, char**) -> int { ErrorRaise(kErrorMemory); }, 0, nullptr);
    const std::string said = ::testing::internal::GetCapturedStdout();
    std::filesystem::current_path(cwd);
    EXPECT_EQ(code, 100);
    EXPECT_EQ(said, "System Error 00A12. Sorry!\nEmergency Save... Ok\n");
    const auto saved_in = state / "mostrel";
    EXPECT_TRUE(std::filesystem::exists(saved_in / "(3)emerg.mzl"));
    EXPECT_FALSE(std::filesystem::exists(saved_in / "(5)emerg.mzl"));
    EXPECT_FALSE(std::filesystem::exists(dir / "(3)emerg.mzl"));
    FileInStream in((saved_in / "(3)emerg.mzl").string(), 4096);
    Picture saved;
    ASSERT_EQ(PictureRead(saved, in), 0);
    EXPECT_EQ(saved.items.count, (*Pics().slots)[3].view->items.count);
    FileInStream in4((saved_in / "(4)emerg.mzl").string(), 4096);
    Picture saved4;
    ASSERT_EQ(PictureRead(saved4, in4), 0);
    EXPECT_EQ(saved4.back_name, "back.pcx");
    EXPECT_EQ(RunOutermost([](int, char**) { return 7; }, 0, nullptr), 7);

    // Without a state folder that can be made, the temporary folder takes them.
    std::ofstream(dir / "blocked") << "a file where the folder would go";
    ::setenv("XDG_STATE_HOME", (dir / "blocked").c_str(), 1);
    const auto tmp = dir / "tmp";
    std::filesystem::create_directory(tmp);
    const char* old_tmp = std::getenv("TMP");
    const std::string kept_tmp = old_tmp ? old_tmp : "";
    ::setenv("TMP", tmp.c_str(), 1);
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(EmergencySave(), 2);
    ::testing::internal::GetCapturedStdout();
    EXPECT_TRUE(std::filesystem::exists(tmp / "(3)emerg.mzl"));
    if (old_tmp)
        ::setenv("TMP", kept_tmp.c_str(), 1);
    else
        ::unsetenv("TMP");

    // A run with no pictures (the conversion) claims no save.
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(RunOutermost([](int, char**) -> int { ErrorRaise(kErrorBadData); }, 0, nullptr,
                           false),
              100);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "System Error 00A12. Sorry!\n");
}

// The export draws the picture below the visible screen: the file holds what
// a full-screen view shows (items, patterns, background; no handles), and the
// screen is never drawn on.
TEST_F(StartArgsTest, PictureExportedAsShownFullScreen) {
    const auto dir = mostrel::testing::ScratchDir("start_args");
    Picture picture;
    {
        FileInStream in(std::string(MOSTREL_SOURCE_DIR) + "/fuzz/mostrel/corpus/picture/every_kind",
                        4096);
        ASSERT_EQ(PictureRead(picture, in), 0);
    }
    // A patterned filling over the whole screen, then a small one: setting its
    // pattern must not show in the rows drawn before.
    for (int filling : {1, 3}) {
        const int r = filling == 1 ? 30000 : 500;
        Prim* p = PrimCreateAt(
            kFiller, {Point{std::int16_t(-r), std::int16_t(-r)}, Point{0, std::int16_t(-r)},
                      Point{std::int16_t(r), std::int16_t(-r)}, Point{std::int16_t(r), 0},
                      Point{std::int16_t(r), std::int16_t(r)}, Point{0, std::int16_t(r)},
                      Point{std::int16_t(-r), std::int16_t(r)}, Point{std::int16_t(-r), 0}});
        ASSERT_NE(p, nullptr);
        p->filling = std::int8_t(filling);
        p->colour = std::uint8_t(filling);
        p->selected = 1; // no handles in the image
        AppendObject(picture.items, p);
    }
    picture.back_name = "back.pcx";
    PixelImage back;
    back.width = 200;
    back.height = 120;
    back.pixels.resize(200 * 120);
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 200; ++x)
            back.pixels[std::size_t(y * 200 + x)] = std::uint8_t((x / 10 + y / 10) % 16);
    ASSERT_EQ(WriteRasterFile(RasterKind::kPcx, back, (dir / "back.pcx").string()), nullptr);
    ASSERT_EQ(PictureWrite(picture, (dir / "pic.mzl").string()), 1);
    std::vector<std::string> args = {"mostrel", (dir / "pic.mzl").string()};
    auto argv = Args(args);
    ASSERT_EQ(EditorStart(2, argv.data(), FENOLUX_FONTS_TBL), 0);
    ASSERT_EQ(Pics().open, 1);
    PictureView* current = Pics().view;
    GraphicsDriver& driver = *Screen().driver;

    // What a full-screen view of the picture shows on the screen.
    std::vector<Prim*> selected;
    for (Prim* p = current->items.head; p; p = p->next)
        if (p->selected) {
            selected.push_back(p);
            p->selected = 0;
        }
    auto* shown = new PictureView();
    shown->context.instance_name = "Export";
    shown->rect = Rect{0, 0, Desktop()->rect.x2, Desktop()->rect.y2};
    shown->items = current->items;
    BackgroundShare(*shown, *current);
    WinOpen(shown, Desktop());
    DisplayRedraw(0);
    const PixelImage expected = ScreenImage(driver);
    shown->items = PrimList{};
    WindowDestroy(shown);
    for (Prim* p : selected)
        p->selected = 1;
    DisplayRedraw(0);

    // Marks on the screen that any drawing there would cover.
    for (int x = 0; x < 640; x += 3)
        driver.DrvPutPixel(x, (x * 7) % 480, x % 16);
    const PixelImage before = ScreenImage(driver);
    for (RasterKind kind : {RasterKind::kGif, RasterKind::kPcx}) {
        SCOPED_TRACE(kind == RasterKind::kGif ? "gif" : "pcx");
        const int hidden = MouseHideCount();
        ASSERT_EQ(ExportCurrentPicture(kind), nullptr);
        EXPECT_EQ(MouseHideCount(), hidden);
        const std::string path =
            (dir / (kind == RasterKind::kGif ? "pic.gif" : "pic.pcx")).string();
        FileInStream in(path, 4096);
        const BackgroundRaster r =
            kind == RasterKind::kGif ? ReadGifBackground(in) : ReadPcxBackground(in);
        ASSERT_EQ(r.width(), 640);
        ASSERT_EQ(r.height(), 480);
        int differ = 0;
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x)
                differ += r.Pixel(x, y) != expected.pixels[std::size_t(y * 640 + x)];
        EXPECT_EQ(differ, 0);
        EXPECT_EQ(ScreenImage(driver).pixels, before.pixels);
    }
}

// The display kinds the editor starts in: the export has the screen's height,
// takes the scale of its own view and shows every level, also those the
// picture window's mask leaves out.
struct DisplayKind {
    const char* flag;
    int height;
};

void PrintTo(const DisplayKind& kind, std::ostream* out) {
    *out << kind.flag << " " << kind.height;
}

class ExportDisplayKindTest : public StartArgsTest,
                              public ::testing::WithParamInterface<DisplayKind> {
protected:
    void Adjust(std::string& source) override {
        // The export view's own scale, twice the picture window's: the first
        // line that matches is taken.
        const auto scale = source.find("*.Mostrel.Zoom   CoefX");
        ASSERT_NE(scale, std::string::npos);
        source.insert(scale, "*.Export CoefX i 5\n*.Export CoefY i 5\n");
        if (std::string(GetParam().flag) == "VGA")
            return;
        const auto vga = source.find("flag VGA    1");
        const auto other = source.find(std::string("flag ") + GetParam().flag + "    0");
        ASSERT_NE(vga, std::string::npos);
        ASSERT_NE(other, std::string::npos);
        source[vga + 12] = '0';
        source[other + 12] = '1';
    }
};

TEST_P(ExportDisplayKindTest, ExportHasTheScreensRowsAndEveryLevel) {
    const DisplayKind kind = GetParam();
    const auto dir = mostrel::testing::ScratchDir("export_kind");
    Picture picture;
    // A patterned filling over the whole screen on level 1, a filling and a
    // line on level 2 only.
    auto hexagon = [](int r, int filling, int colour, std::uint16_t levels) {
        Prim* p = PrimCreateAt(
            kFiller, {Point{std::int16_t(-r), std::int16_t(-r)}, Point{0, std::int16_t(-r)},
                      Point{std::int16_t(r), std::int16_t(-r)}, Point{std::int16_t(r), 0},
                      Point{std::int16_t(r), std::int16_t(r)}, Point{0, std::int16_t(r)},
                      Point{std::int16_t(-r), std::int16_t(r)}, Point{std::int16_t(-r), 0}});
        p->filling = std::int8_t(filling);
        p->colour = std::uint8_t(colour);
        p->levels = levels;
        return p;
    };
    AppendObject(picture.items, hexagon(30000, 1, 1, 0x0001));
    AppendObject(picture.items, hexagon(400, 3, 4, 0x0002));
    Prim* line = PrimCreateAt(kLine, {Point{-1000, 300}, Point{1000, 300}});
    line->colour = 14;
    line->levels = 0x0003;
    AppendObject(picture.items, line);
    ASSERT_EQ(PictureWrite(picture, (dir / "kinds.mzl").string()), 1);
    std::vector<std::string> args = {"mostrel", (dir / "kinds.mzl").string()};
    auto argv = Args(args);
    ASSERT_EQ(EditorStart(2, argv.data(), FENOLUX_FONTS_TBL), 0);
    ASSERT_EQ(Desktop()->rect.y2, kind.height - 1);
    PictureView* current = Pics().view;
    ASSERT_NE(current, nullptr);
    ASSERT_EQ(current->items.head->levels, 0x0001);
    ASSERT_EQ(current->items.tail->levels, 0x0003);
    GraphicsDriver& driver = *Screen().driver;

    // A new full-screen view: mask 0, every item.
    auto* shown = new PictureView();
    shown->context.instance_name = "Export";
    shown->rect = Rect{0, 0, Desktop()->rect.x2, Desktop()->rect.y2};
    shown->items = current->items;
    WinOpen(shown, Desktop());
    DisplayRedraw(0);
    const PixelImage expected = ScreenImage(driver);
    shown->items = PrimList{};
    WindowDestroy(shown);
    ASSERT_EQ(expected.height, kind.height);
    // The picture's own view shows level 1 only.
    current->levels.mask = 0x0001;
    DisplayRedraw(0);
    const PixelImage window = ScreenImage(driver);
    const auto yellow = [](const PixelImage& image) {
        return std::count(image.pixels.begin(), image.pixels.end(), std::uint8_t(14));
    };
    EXPECT_GT(yellow(window), 150);
    EXPECT_NEAR(yellow(expected), 2 * yellow(window), 2);
    // The filling of level 2, drawn by the export view only.
    EXPECT_GT(std::count(expected.pixels.begin(), expected.pixels.end(), std::uint8_t(4)), 1000);
    for (RasterKind raster : {RasterKind::kGif, RasterKind::kPcx}) {
        SCOPED_TRACE(raster == RasterKind::kGif ? "gif" : "pcx");
        ASSERT_EQ(ExportCurrentPicture(raster), nullptr);
        const std::string path =
            (dir / (raster == RasterKind::kGif ? "kinds.gif" : "kinds.pcx")).string();
        const auto bytes = mostrel::testing::ReadBytes(path);
        ASSERT_GT(bytes.size(), 128u);
        // The header's size is the image's.
        if (raster == RasterKind::kGif) {
            EXPECT_EQ(bytes[6] | bytes[7] << 8, 640);
            EXPECT_EQ(bytes[8] | bytes[9] << 8, kind.height);
        } else {
            EXPECT_EQ(bytes[8] | bytes[9] << 8, 639);
            EXPECT_EQ(bytes[10] | bytes[11] << 8, kind.height - 1);
        }
        FileInStream in(path, 4096);
        const BackgroundRaster r =
            raster == RasterKind::kGif ? ReadGifBackground(in) : ReadPcxBackground(in);
        ASSERT_EQ(r.width(), 640);
        ASSERT_EQ(r.height(), kind.height);
        int differ = 0;
        for (int y = 0; y < kind.height; ++y)
            for (int x = 0; x < 640; ++x)
                differ += r.Pixel(x, y) != expected.pixels[std::size_t(y * 640 + x)];
        EXPECT_EQ(differ, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, ExportDisplayKindTest,
                         ::testing::Values(DisplayKind{"VGA", 480}, DisplayKind{"EGA", 350},
                                           DisplayKind{"CGA", 200}),
                         [](const auto& info) { return std::string(info.param.flag); });

TEST_F(StartArgsTest, BackgroundShownUnderThePicture) {
    const auto dir = mostrel::testing::ScratchDir("start_args");
    PixelImage image;
    image.width = 200;
    image.height = 120;
    image.pixels.resize(200 * 120);
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 200; ++x)
            image.pixels[std::size_t(y * 200 + x)] = std::uint8_t(1 + (x / 8 + y / 8) % 14);
    std::vector<std::string> args = {"mostrel"};
    for (const auto& [kind, name] :
         {std::pair{RasterKind::kPcx, "back.pcx"}, std::pair{RasterKind::kGif, "back.gif"}}) {
        ASSERT_EQ(WriteRasterFile(kind, image, (dir / name).string()), nullptr);
        // A picture naming the background beside it.
        FileInStream in(std::string(MOSTREL_SOURCE_DIR) + "/fuzz/mostrel/corpus/picture/every_kind",
                        4096);
        Picture picture;
        ASSERT_EQ(PictureRead(picture, in), 0);
        picture.back_name = name;
        picture.back_kind = kind == RasterKind::kGif ? 1 : 0;
        const std::string path = (dir / (std::string(name) + ".mzl")).string();
        ASSERT_EQ(PictureWrite(picture, path), 1);
        args.push_back(path);
    }
    auto argv = Args(args);
    ASSERT_EQ(EditorStart(int(argv.size()), argv.data(), FENOLUX_FONTS_TBL), 0);
    // Once more with its background file gone: the name stays, nothing is drawn.
    std::filesystem::remove(dir / "back.pcx");
    ASSERT_EQ(OpenPicture((dir / "back.pcx.mzl").string()), 1);
    ASSERT_EQ(Pics().open, 3);
    for (int slot = 0; slot < 3; ++slot) {
        PictureView* view = (*Pics().slots)[std::size_t(slot)].view;
        ASSERT_NE(view, nullptr);
        const ViewBackground* back = BackgroundOf(*view);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->name, slot == 1 ? "back.gif" : "back.pcx");
        EXPECT_EQ(back->raster.empty(), slot == 2);
    }
    // The GIF picture's frame, brought to the top, shows its raster under the
    // items at the picture's origin: most sampled pixels are the raster's.
    PictureView* v = (*Pics().slots)[1].view;
    WindowDestroy((*Pics().slots)[2].view->parent);
    DisplayRedraw(0);
    const PixelImage screen = ScreenImage(*Screen().driver);
    const Point origin = v->PicToScreen(Point{0, 0});
    int same = 0, seen = 0;
    for (int y = 0; y < 120; y += 5)
        for (int x = 0; x < 200; x += 5) {
            const int sx = origin.x + x, sy = origin.y + y;
            if (sx < v->rect.x1 || sy < v->rect.y1 || sx > v->rect.x2 || sy > v->rect.y2)
                continue;
            ++seen;
            same += screen.pixels[std::size_t(sy * screen.width + sx)] ==
                    image.pixels[std::size_t(y * 200 + x)];
        }
    ASSERT_GT(seen, 50);
    EXPECT_GT(same * 10, seen * 7);
}

} // namespace
} // namespace mostrel::editor::testing

namespace mostrel::editor::testing {
namespace {

// The started editor with a picture of its own items.
class PanelTest : public StartTest {
protected:
    void SetUp() override {
        StartTest::SetUp();
        char* argv[] = {const_cast<char*>("mostrel")};
        ASSERT_EQ(EditorStart(1, argv, FENOLUX_FONTS_TBL), 0);
    }
    static PictureView* Picture(std::initializer_list<std::uint16_t> levels) {
        auto* view = new PictureView();
        for (std::uint16_t w : levels) {
            Prim* p = PrimCreate(kLine);
            p->levels = w;
            AppendObject(view->items, p);
        }
        EXPECT_NE(PictureFrameOpen(Display(), view, "pic.mzl"), nullptr);
        return view;
    }
    // The status line's characters and attributes from a column on.
    static std::string Cells(int x, int n, bool attributes = false) {
        auto* status = dynamic_cast<Text*>(WinFindByName(Display(), "StatMzl"));
        EXPECT_NE(status, nullptr);
        std::string out;
        for (int i = 0; i < n; ++i)
            out += char(status->buffer->cells()[2 * (x + i) + (attributes ? 1 : 0)]);
        return out;
    }
    static int ShownPanels() {
        int n = 0;
        for (Window* w = Display()->first; w; w = w->next)
            n += std::strcmp(w->context.class_name, "Panel") == 0 && !w->Is(kWinHidden);
        return n;
    }
};

// A field of the status line as it stands, by its name in the resources.
std::string StatusText(const char* field) {
    auto* status = dynamic_cast<Text*>(WinFindByName(Display(), "StatMzl"));
    EXPECT_NE(status, nullptr);
    const int x = RsrInt(&status->context, field, "X"), n = RsrInt(&status->context, field, "Len");
    std::string out;
    for (int i = 0; i < n; ++i)
        out += char(status->buffer->cells()[2 * (x + i)]);
    return out;
}

TEST_F(PanelTest, StatusLineShowsLevelsCountsAndTheFilter) {
    Turns(10);
    EXPECT_EQ(ShownPanels(), 0);
    EXPECT_EQ(StatusText("Mask").find_first_not_of(' '), std::string::npos); // no picture: blank
    // An item on level 1 and a selected item on levels 2 and 3, mask level 3.
    PictureView* v = Picture({0x0001, 0x0006});
    v->items.tail->selected = 1;
    v->levels.mask = 0x0004;
    MaskRecount(v->levels, v->items, v->mask_names.group_bounds);
    v->levels.mask = 0x0004;
    TypeFilter() = 0x11;
    RequestRefresh();
    Turns(10);
    EXPECT_EQ(ShownPanels(), 8);
    EXPECT_EQ(StatusText("Mask").substr(0, 16), "**+-------------");
    auto* status = dynamic_cast<Text*>(WinFindByName(Display(), "StatMzl"));
    EXPECT_EQ(Cells(RsrInt(&status->context, "Mask", "X"), 3, true), "\xF0\x1F\x0F");
    EXPECT_EQ(StatusText("SelTyp"), "L...T..");
    EXPECT_EQ(StatusText("RealPrim"), "2    ");
    EXPECT_EQ(StatusText("RealSel"), "1    ");
    TypeFilter() = 0;
}

// A large picture's counts, a long undo history and the library's name all
// fit their fields; the memory field says how much the editor holds.
TEST_F(PanelTest, StatusFieldsHoldLargeCounts) {
    auto* view = new PictureView();
    for (int i = 0; i < 20000; ++i) {
        Prim* p = PrimCreate(kLine);
        p->selected = 1;
        AppendObject(view->items, p);
    }
    ASSERT_NE(PictureFrameOpen(Display(), view, "big.mzl"), nullptr);
    Pics().current->undo_count = 120;
    Pics().current->redo_count = 105;
    const auto named = LibraryName;
    LibraryName = [] { return "dir/mylib.kvl"; };
    RequestRefresh();
    Turns(10);
    StatusRewrite();
    LibraryName = named;
    EXPECT_EQ(StatusText("RealPrim"), "20000");
    EXPECT_EQ(StatusText("RealSel"), "20000");
    EXPECT_EQ(StatusText("Undo"), "120");
    EXPECT_EQ(StatusText("Redo"), "105");
    Pics().current->undo_count = Pics().current->redo_count = 0; // no records behind them
    EXPECT_EQ(StatusText("LibName"), "mylib   ");
    std::string memory = MemoryText(HeapLiveBytes());
    memory.resize(4, ' ');
    EXPECT_EQ(StatusText("Coreleft"), memory);
    // The fields and labels do not overlap, and all stand on the line.
    auto* status = dynamic_cast<Text*>(WinFindByName(Display(), "StatMzl"));
    std::vector<int> used(std::size_t(status->buffer->width()), 0);
    for (const char* f : {"LibName", "Coreleft", "Color", "Pattern", "Filling", "Font", "Angle",
                          "SelTyp", "Justify", "Mask", "RealPrim", "RealSel", "Undo", "Redo"}) {
        const int x = RsrInt(&status->context, f, "X"), n = RsrInt(&status->context, f, "Len");
        ASSERT_LE(x + n, int(used.size())) << f;
        for (int i = x; i < x + n; ++i)
            EXPECT_EQ(used[std::size_t(i)]++, 0) << f << " at " << i;
    }
    const RsrList xs = RsrInts(&status->context, nullptr, "Xs");
    const auto labels = RsrStrs(&status->context, nullptr, "Strings").All();
    for (int i = 0; i < xs.count; ++i) {
        const auto x = std::size_t(xs.Get(i));
        EXPECT_EQ(used[x]++, 0) << "label at " << x;
        // A letter names the field after it: a blank keeps it from the one before.
        if (x > 0 && std::size_t(i) < labels.size() && std::isalpha(labels[std::size_t(i)][0])) {
            EXPECT_EQ(used[x - 1], 0) << "label " << labels[std::size_t(i)] << " touches a field";
        }
    }
    // The widest values read apart.
    Current() = CurrentAttrs{15, 3, 11, 10, 3, 3}; // colour, pattern, filling, place, font, angle
    StatusRewrite();
    std::string line = Cells(0, status->buffer->width());
    EXPECT_NE(line.find("C15 P3 H11 F3 A3"), std::string::npos) << line;
    Current() = {};
}

// Each button of a panel that names its value in a text says a different
// thing: the nine places of a text read apart, as do the fonts. (Colour
// buttons show their colour, not a text.)
TEST_F(PanelTest, PanelButtonsReadApart) {
    Picture({0x0001});
    Turns(10);
    for (const char* name : {"SelFonP", "SelJP"}) {
        Window* panel = WinFindByName(Display(), name);
        ASSERT_NE(panel, nullptr) << name;
        std::map<std::string, std::string> seen;
        std::function<void(Window*)> walk = [&](Window* w) {
            auto* control = dynamic_cast<Control*>(w);
            for (Window* c = control ? control->first : nullptr; c; c = c->next) {
                if (auto* b = dynamic_cast<String*>(c); b && b->text && *b->text) {
                    const auto [at, fresh] = seen.emplace(b->text, b->context.instance_name);
                    EXPECT_TRUE(fresh) << name << ": " << b->context.instance_name << " and " << at->second
                                       << " both read \"" << b->text << "\"";
                }
                walk(c);
            }
        };
        walk(panel);
        EXPECT_FALSE(seen.empty()) << name;
    }
}

// The memory held, in the largest unit that still shows it in four cells.
TEST(StatusMemory, FitsFourCells) {
    const struct {
        std::uint64_t bytes;
        const char* text;
    } cases[] = {{0, "0K"},
                 {1, "1K"},
                 {1024, "1K"},
                 {999 * 1024, "999K"},
                 {999 * 1024 + 1, "1M"},
                 {5u << 20, "5M"},
                 {999ull << 20, "999M"},
                 {1000ull << 20, "1G"},
                 {999ull << 30, "999G"}};
    for (const auto& c : cases)
        EXPECT_EQ(MemoryText(c.bytes), c.text) << c.bytes;
}

// A field takes its text without trailing blanks, keeps the end of a text
// too long for it behind "...", and pads with blanks (LibName: 8 cells).
TEST_F(PanelTest, StatusFieldRows) {
    const struct {
        const char* text;
        const char* shown;
    } rows[] = {
        {"ab", "ab      "},     {"abcdefgh", "abcdefgh"},           {"abcdefgh   ", "abcdefgh"},
        {"  ab  ", "  ab    "}, {"C:\\LIBS\\PICTURES", "...TURES"}, {"", "        "},
    };
    // The cells around the field stay as they were.
    const std::string line = Cells(8, 72), attributes = Cells(8, 72, true);
    for (const auto& r : rows) {
        StatusField("LibName", r.text);
        EXPECT_EQ(StatusText("LibName"), r.shown) << '"' << r.text << '"';
        EXPECT_EQ(Cells(8, 72), line) << '"' << r.text << '"';
        EXPECT_EQ(Cells(8, 72, true), attributes) << '"' << r.text << '"';
    }
    // A shorter number leaves nothing of the longer one before it.
    for (const auto& [colour, shown] : {std::pair{15, "15"}, {4, "4 "}}) {
        StatusNumber("Color", colour);
        EXPECT_EQ(StatusText("Color"), shown);
    }
}
int gSetterCalls = 0;
int CountingSetter(int, int) {
    ++gSetterCalls;
    return 1;
}

TEST_F(PanelTest, AttributeButtonsChangeTheSelectionOrTheDefault) {
    PictureView* v = Picture({0xFFFF});
    // The panels' own setter comes back for the tests after this one.
    struct Restore {
        int (*setter)(int, int) = SelectionAttrSetter;
        ~Restore() { SelectionAttrSetter = setter; }
    } restore;
    SelectionAttrSetter = CountingSetter;
    gSetterCalls = 0;
    Current().colour = 0;
    Turns(10);
    // Nothing selected: the value becomes the current colour.
    PanelValue(4, kAttrColour);
    EXPECT_EQ(Current().colour, 4);
    v->items.head->selected = 1;
    RequestRefresh();
    Turns(10);
    // With a selection the current colour stays as it was.
    PanelValue(6, kAttrColour);
    EXPECT_EQ(Current().colour, 4);
    EXPECT_EQ(gSetterCalls, 2);
    Current().colour = 0;
}

// The panels' own setter: a colour given to the selection is one undo step.
TEST_F(PanelTest, AColourGivenToTheSelectionIsUndoneAndRedone) {
    PictureView* v = Picture({0xFFFF});
    Prim* item = v->items.head;
    item->colour = 1;
    item->selected = 1;
    RequestRefresh();
    Turns(10);
    PanelValue(6, kAttrColour);
    EXPECT_EQ(item->colour, 6);
    JournalUndo(*Pics().current);
    EXPECT_EQ(v->items.head->colour, 1);
    JournalRedo(*Pics().current);
    EXPECT_EQ(v->items.head->colour, 6);
}

// An attribute button as the panels' text gives it: on the selection of an
// editable picture, else as the value for new items; a fixed picture keeps
// its items as they are. Whether there is a selection is the picture's own
// state at the press, also when it changed in the same turn.
TEST_F(PanelTest, AttributeButtonRows) {
    struct Row {
        const char* what;
        bool selected_before, selected, fixed;
        int start_colour, item_colour, current_colour, undo;
    } rows[] = {
        {"selection recoloured, default kept", true, true, false, 1, 4, 0, 1},
        {"nothing selected: the default", false, false, false, 1, 1, 4, 0},
        {"fixed picture: its selection kept", true, true, true, 1, 1, 4, 0},
        {"selection already of that colour: no record, default kept", true, true, false, 4, 4, 0,
         0},
        {"selected in this turn: recoloured, default kept", false, true, false, 1, 4, 0, 1},
        {"selection dropped in this turn: the default", true, false, false, 1, 1, 4, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        PictureView* v = Picture({0xFFFF});
        Prim* item = v->items.head;
        item->colour = decltype(item->colour)(r.start_colour);
        item->selected = r.selected_before ? 1 : 0;
        v->fixed = r.fixed ? 1 : 0;
        Current().colour = 0;
        RequestRefresh();
        Turns(10);
        item->selected = r.selected ? 1 : 0; // no turn: the enable bytes still say the old
        PanelValue(4, kAttrColour);
        EXPECT_EQ(item->colour, r.item_colour);
        EXPECT_EQ(Current().colour, r.current_colour);
        EXPECT_EQ(Pics().current->undo_count, r.undo);
        v->fixed = 0;
        WindowDestroy(v->parent);
        Turns(10);
    }
    Current().colour = 0;
}

// The panels, the values they set and the status line's fields, each as the
// started program shows them.
TEST_F(PanelTest, PanelsAndStatusRowByRow) {
    Turns(10);
    // Eight panels of class "Panel" in order, one button per name of "Buttons".
    const char* const panels[] = {"SelColP", "SelPatP", "SelFilP", "SelFonP",
                                  "SelATP",  "SelJP",   "SelNewP", "ActionP"};
    std::vector<std::string> order;
    for (Window* w = Display()->first; w; w = w->next)
        if (std::strcmp(w->context.class_name, "Panel") == 0)
            order.push_back(w->context.instance_name);
    EXPECT_EQ(order, std::vector<std::string>(std::begin(panels), std::end(panels)));
    for (const char* name : panels) {
        auto* panel = dynamic_cast<Control*>(WinFindByName(Display(), name));
        ASSERT_NE(panel, nullptr) << name;
        const bool texts = std::strcmp(name, "SelColP") == 0 || std::strcmp(name, "SelFonP") == 0 ||
                           std::strcmp(name, "SelJP") == 0;
        for (const char* b : RsrStrs(&panel->context, nullptr, "Buttons").All()) {
            Window* button = WinFindByName(panel, b);
            ASSERT_NE(button, nullptr) << name << "." << b;
            if (texts) {
                EXPECT_NE(dynamic_cast<String*>(button), nullptr) << name << "." << b;
            } else {
                EXPECT_NE(dynamic_cast<BitMap*>(button), nullptr) << name << "." << b;
            }
            // The last two panels' buttons send what their resources say,
            // the others set an attribute.
            auto* as_button = dynamic_cast<Button*>(button);
            ASSERT_NE(as_button, nullptr) << name << "." << b;
            const bool plain =
                std::strcmp(name, "SelNewP") == 0 || std::strcmp(name, "ActionP") == 0;
            EXPECT_EQ(as_button->callback == nullptr, plain) << name << "." << b;
        }
    }
    // The copy regime's control follows the buttons of its panel.
    auto* action = dynamic_cast<Control*>(WinFindByName(Display(), "ActionP"));
    ASSERT_NE(action, nullptr);
    Window* last = action->first;
    while (last && last->next)
        last = last->next;
    ASSERT_NE(last, nullptr);
    EXPECT_STREQ(last->context.instance_name, "REG_COPY");
    EXPECT_NE(dynamic_cast<String*>(last), nullptr);
    auto* status = dynamic_cast<Text*>(WinFindByName(Display(), "StatMzl"));
    ASSERT_NE(status, nullptr);
    // At the start every value is 0; without a picture the picture's fields are blank.
    for (const char* f : {"Color", "Pattern", "Font", "Filling", "Angle"})
        EXPECT_EQ(StatusText(f).substr(0, 1), "0") << f;
    for (const char* f : {"Mask", "RealPrim", "RealSel", "Undo", "Redo"})
        EXPECT_EQ(StatusText(f).find_first_not_of(' '), std::string::npos) << f;
    // The static labels at their cells with their attributes.
    const auto labels = RsrStrs(&status->context, nullptr, "Strings").All();
    const RsrList xs = RsrInts(&status->context, nullptr, "Xs");
    const RsrList attrs = RsrChars(&status->context, nullptr, "Attrs");
    ASSERT_EQ(std::size_t(xs.count), labels.size());
    for (std::size_t i = 0; i < labels.size(); ++i) {
        EXPECT_EQ(Cells(xs.Get(int(i)), 1), std::string(1, labels[i][0]));
        EXPECT_EQ(std::uint8_t(Cells(xs.Get(int(i)), 1, true)[0]), std::uint8_t(attrs.Get(int(i))));
    }

    // Nothing selected: each panel's kind sets its value, and the status shows it.
    PictureView* v = Picture({0x0001, 0x0001, 0x0002});
    v->levels.mask = 0x0001;
    RequestRefresh();
    Turns(10);
    const struct {
        int kind, value;
        const char* field;
        const char* shown;
    } values[] = {
        {kAttrFilling, 2, "Filling", "2 "}, {kAttrFont, 1, "Font", "1"},  {kAttrAngle, 2, "Angle", "2"},
        {kAttrJustify, 6, "Justify", "MR"}, {kAttrJustify, 0, "Justify", "TL"},
        {kAttrJustify, 5, "Justify", "MC"}, {kAttrJustify, 10, "Justify", "BR"},
    };
    for (const auto& r : values) {
        PanelValue(r.value, r.kind);
        Turns(10);
        EXPECT_EQ(StatusText(r.field), r.shown) << r.field << " " << r.value;
    }
    PanelValue(4, kAttrColour);
    Turns(10);
    Prim* entered = PrimCreate(kLine);
    EXPECT_EQ(entered->colour, 4) << "a new item takes the current colour";
    delete entered;

    // A selection that lacks the attribute keeps the default all the same.
    Prim* point = PrimCreate(kPoint);
    point->selected = 1;
    point->levels = 0x0001;
    AppendObject(v->items, point);
    RequestRefresh();
    Turns(10);
    const int records = Pics().current->undo_count;
    PanelValue(3, kAttrPattern);
    Turns(10);
    EXPECT_EQ(Current().pattern, 0);
    EXPECT_EQ(Pics().current->undo_count, records);
    // A selected item off the mask is not the selection: the default changes.
    point->selected = 0;
    Prim* off = v->items.head->next->next; // on level 2
    off->selected = 1;
    RequestRefresh();
    Turns(10);
    const int before_colour = off->colour;
    PanelValue(5, kAttrColour);
    Turns(10);
    EXPECT_EQ(off->colour, before_colour);
    EXPECT_EQ(Current().colour, 5);
    EXPECT_EQ(StatusText("RealPrim"), "4    ");
    EXPECT_EQ(StatusText("RealSel"), "0    ") << "only the current mask's";

    // The filter: a mark for each class whose bit is set, a dot otherwise.
    const struct {
        std::uint8_t filter;
        const char* shown;
    } filters[] = {{0x11, "L...T.."}, {0, "......."}, {0x7F, "LCFATPG"}};
    for (const auto& f : filters) {
        TypeFilter() = f.filter;
        StatusRewrite();
        EXPECT_EQ(StatusText("SelTyp"), f.shown);
    }
    TypeFilter() = 0;

    // The strip: an item on every level, no mask.
    v->levels.mask = 0;
    for (Prim* p = v->items.head; p; p = p->next) {
        p->levels = 0xFFFF;
        p->selected = 0;
    }
    MaskRecount(v->levels, v->items, v->mask_names.group_bounds);
    StatusRewrite();
    EXPECT_EQ(StatusText("Mask").substr(0, 16), "*---------------");
    // No mask and a selected item on levels 2 and 5: those two in 0x1F, no
    // cell of the mask's colour.
    v->items.head->levels = 0x0012;
    v->items.head->selected = 1;
    MaskRecount(v->levels, v->items, v->mask_names.group_bounds);
    StatusRewrite();
    const std::string strip = Cells(RsrInt(&status->context, "Mask", "X"), 16, true);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(std::uint8_t(strip[std::size_t(i)]), (i == 1 || i == 4) ? 0x1F : 0xF0) << "level " << i + 1;

    // The counts of the journal, and blanks once the picture is closed.
    Pics().current->undo_count = 1;
    Pics().current->redo_count = 0;
    StatusRewrite();
    EXPECT_EQ(StatusText("Undo"), "1  ");
    EXPECT_EQ(StatusText("Redo"), "0  ");
    Pics().current->undo_count = 0;
    WindowDestroy(v->parent);
    Turns(10);
    EXPECT_EQ(ShownPanels(), 0) << "the last picture closed";
    for (const char* f : {"Mask", "RealPrim", "RealSel", "Undo", "Redo"}) {
        EXPECT_EQ(StatusText(f).find_first_not_of(' '), std::string::npos) << f;
        const std::string a = Cells(RsrInt(&status->context, f, "X"), RsrInt(&status->context, f, "Len"), true);
        EXPECT_EQ(a, std::string(a.size(), char(RsrInt(&status->context, f, "Attr")))) << f;
    }
    Current() = CurrentAttrs{};
}

// The panels and the status line case by case, the way the started program
// reaches them: a click on a panel's button, the values the fields show.
TEST_F(PanelTest, PanelAndStatusCaseRows) {
    auto* status = dynamic_cast<Text*>(WinFindByName(Display(), "StatMzl"));
    ASSERT_NE(status, nullptr);
    // What a press on the button sends.
    auto click = [](Button* button) {
        Event e;
        e.type = kEvMouseUp;
        button->Fire(e);
        Turns(10);
    };
    struct Row {
        const char* id;
        std::function<void()> run;
    };
    const Row rows[] = {
        {"a button of each attribute panel sets its own kind to its value; every button in context "
         "Tool",
         [&] {
             Picture({0x0001});
             Turns(10);
             const struct {
                 const char* panel;
                 int kind;
             } panels[] = {{"SelColP", kAttrColour},  {"SelPatP", kAttrPattern},
                           {"SelFilP", kAttrFilling}, {"SelFonP", kAttrFont},
                           {"SelATP", kAttrAngle},    {"SelJP", kAttrJustify}};
             for (const auto& p : panels) {
                 SCOPED_TRACE(p.panel);
                 auto* panel = dynamic_cast<Control*>(WinFindByName(Display(), p.panel));
                 ASSERT_NE(panel, nullptr);
                 Button* last = nullptr;
                 for (Window* w = panel->first; w; w = w->next)
                     if (auto* b = dynamic_cast<Button*>(w); b && b->callback)
                         last = b;
                 ASSERT_NE(last, nullptr);
                 const int val = RsrInt(&last->context, nullptr, "Val");
                 ASSERT_NE(val, 0) << "the last button's value tells it from the start value";
                 Current() = CurrentAttrs{};
                 click(last);
                 const CurrentAttrs& c = Current();
                 const int now[] = {c.colour, c.pattern,    c.filling,
                                    c.font,   c.angle_kind, c.justification};
                 for (int k = 0; k < 6; ++k)
                     EXPECT_EQ(now[k], k == p.kind ? val : 0) << "kind " << k;
             }
             for (const char* name : {"SelColP", "SelPatP", "SelFilP", "SelFonP", "SelATP", "SelJP",
                                      "SelNewP", "ActionP"}) {
                 auto* panel = dynamic_cast<Control*>(WinFindByName(Display(), name));
                 ASSERT_NE(panel, nullptr);
                 for (const char* b : RsrStrs(&panel->context, nullptr, "Buttons").All()) {
                     Window* button = WinFindByName(panel, b);
                     ASSERT_NE(button, nullptr) << name << "." << b;
                     ASSERT_NE(button->context.explicit_string, nullptr) << name << "." << b;
                     EXPECT_STREQ(button->context.explicit_string, "Tool") << name << "." << b;
                 }
             }
             Current() = CurrentAttrs{};
         }},
        {"no picture open: the value becomes the default",
         [&] {
             Turns(10);
             ASSERT_EQ(Pics().view, nullptr);
             PanelValue(4, kAttrColour);
             Turns(10);
             EXPECT_EQ(Current().colour, 4);
             EXPECT_EQ(StatusText("Color"), "4 ");
             Current() = CurrentAttrs{};
         }},
        {"a negative number, and a number wider than its field keeps its end behind dots",
         [&] {
             StatusNumber("Color", -5);
             EXPECT_EQ(StatusText("Color"), "-5");
             StatusNumber("Undo", 12345);
             EXPECT_EQ(StatusText("Undo"), "...");
             StatusNumber("RealPrim", 123456);
             EXPECT_EQ(StatusText("RealPrim"), "...56");
         }},
        {"the filter's bit 6 alone marks the seventh class",
         [&] {
             TypeFilter() = 0x40;
             StatusRewrite();
             EXPECT_EQ(StatusText("SelTyp"), "......G");
             TypeFilter() = 0;
         }},
        {"justification letters: row from j >> 2, column from (j & 3) + 3; a blank past the "
         "letters",
         [&] {
             const struct {
                 int j;
                 const char* shown;
             } rows[] = {{9, "BC"},  {3, "T?"},  {7, "M?"},  {11, "B?"},
                         {12, "LL"}, {15, "L?"}, {28, " L"}, {-1, " ?"}};
             for (const auto& r : rows) {
                 Current().justification = r.j;
                 StatusRewrite();
                 EXPECT_EQ(StatusText("Justify"), r.shown) << r.j;
             }
             Current() = CurrentAttrs{};
         }},
        {"named level groups: a blank before each group's first level, the colours on the levels",
         [&] {
             PictureView* v = Picture({0x0001});
             v->mask_names.group_bounds = 0x0011;
             v->levels.mask = 0x0001;
             MaskRecount(v->levels, v->items, v->mask_names.group_bounds);
             v->levels.mask = 0x0001;
             StatusRewrite();
             EXPECT_EQ(StatusText("Mask"), " *--- ------------");
             const std::string a = Cells(RsrInt(&status->context, "Mask", "X"), 18, true);
             for (int i = 0; i < 18; ++i)
                 EXPECT_EQ(std::uint8_t(a[std::size_t(i)]), i == 1 ? 0x0F : 0xF0) << "cell " << i;
         }},
        {"a strip longer than its field: the colours stay with the cells shown",
         [&] {
             PictureView* v = Picture({0x0001, 0xC000}); // levels 1, and 15 and 16
             v->items.tail->selected = 1;
             v->mask_names.group_bounds = 0xFFFF;
             MaskRecount(v->levels, v->items, v->mask_names.group_bounds);
             v->levels.mask = 0x4000; // level 15
             StatusRewrite();
             // 32 cells cut to 18: the end kept behind "...".
             EXPECT_EQ(StatusText("Mask"), "...- - - - - - * *");
             const std::string a = Cells(RsrInt(&status->context, "Mask", "X"), 18, true);
             for (int i = 0; i < 18; ++i)
                 EXPECT_EQ(std::uint8_t(a[std::size_t(i)]), i == 15   ? 0x0F
                                                            : i == 17 ? 0x1F
                                                                      : 0xF0)
                     << "cell " << i;
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        row.run();
        while (Pics().view) {
            Pics().current->undo_count = Pics().current->redo_count = 0;
            WindowDestroy(Pics().view->parent);
            Turns(10);
        }
    }
}

// The level strip cell by cell: its characters, and each cell's colour code
// (1, 2, 3) or the field's own attribute past the strip (".").
TEST_F(PanelTest, LevelStripRows) {
    auto* status = dynamic_cast<Text*>(WinFindByName(Display(), "StatMzl"));
    ASSERT_NE(status, nullptr);
    const int x = RsrInt(&status->context, "Mask", "X");
    ASSERT_EQ(RsrInt(&status->context, "Mask", "Len"), 18);
    const std::uint8_t field = std::uint8_t(RsrInt(&status->context, "Mask", "Attr"));
    struct Row {
        const char* what;
        std::uint16_t item; // its level word; 0: no item
        bool selected;
        std::uint16_t mask, bounds;
        const char* text;
        const char* codes;
    } rows[] = {
        {"an empty picture", 0, false, 0, 0, "----------------  ", "1111111111111111.."},
        {"an item on levels 3 to 5", 0x001C, false, 0, 0, "--*++-----------  ",
         "1111111111111111.."},
        {"a mask of two levels", 0x0001, false, 0x0006, 0, "*---------------  ",
         "1221111111111111.."},
        {"a group from level 1", 0, false, 0, 0x0001, " ---------------- ", "11111111111111111."},
        {"selected, off the mask", 0x0010, true, 0x0004, 0, "----*-----------  ",
         "1121111111111111.."},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        auto* view = new PictureView();
        if (r.item) {
            Prim* p = PrimCreate(kLine);
            p->levels = r.item;
            p->selected = r.selected ? 1 : 0;
            AppendObject(view->items, p);
        }
        ASSERT_NE(PictureFrameOpen(Display(), view, "strip.mzl"), nullptr);
        view->mask_names.group_bounds = r.bounds;
        MaskRecount(view->levels, view->items, view->mask_names.group_bounds);
        view->levels.mask = r.mask;
        StatusRewrite();
        EXPECT_EQ(StatusText("Mask"), r.text);
        const std::string a = Cells(x, 18, true);
        for (std::size_t c = 0; c < 18; ++c) {
            const std::uint8_t want = r.codes[c] == '1'   ? 0xF0
                                      : r.codes[c] == '2' ? 0x0F
                                      : r.codes[c] == '3' ? 0x1F
                                                          : field;
            EXPECT_EQ(std::uint8_t(a[c]), want) << "cell " << c;
        }
        WindowDestroy(view->parent);
        Turns(10);
    }
}

// The copy regime kept in the configuration: its first value, as 0 or 1.
class StoredRegimeTest : public PanelTest, public ::testing::WithParamInterface<const char*> {
protected:
    void Adjust(std::string& source) override {
        const std::string line = "*.REG_COPY       Regime   mi  1";
        const auto at = source.find(line);
        ASSERT_NE(at, std::string::npos);
        // None stored: the program's own value.
        source.replace(at, line.size(),
                       *GetParam() ? std::string("*.REG_COPY Regime mi ") + GetParam() : "");
    }
};

TEST_P(StoredRegimeTest, TheStoredValueIsTheRegime) {
    EXPECT_EQ(CopyRegime(), std::string(GetParam()) == "0" ? 0 : 1);
    ToggleCopyRegime();
    EXPECT_EQ(CopyRegime(), std::string(GetParam()) == "0" ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Values, StoredRegimeTest, ::testing::Values("0", "1", "2", "5", ""));

// The copy regime before any picture: its key is refused with the beep.
TEST_F(PanelTest, CopyRegimeKeyNeedsAPicture) {
    Turns(10);
    const int regime = CopyRegime();
    int beeps = 0;
    for (const auto& t : display.tones())
        beeps += t.frequency_hz == 330;
    Key(0x35D);
    Turns(10);
    int after = 0;
    for (const auto& t : display.tones())
        after += t.frequency_hz == 330;
    EXPECT_EQ(CopyRegime(), regime);
    EXPECT_EQ(after, beeps + 1);
}

TEST_F(PanelTest, CopyRegimeTogglesByKeyAndShowsInTheMenu) {
    Picture({0xFFFF});
    Turns(10);
    EXPECT_EQ(CopyRegime(), 1);
    auto* panel = dynamic_cast<Control*>(WinFindByName(Display(), "ActionP"));
    ASSERT_NE(panel, nullptr);
    auto* reg = dynamic_cast<String*>(WinFindByName(panel, "REG_COPY"));
    ASSERT_NE(reg, nullptr);
    EXPECT_STREQ(reg->text, "Copy");
    Key(0x35D); // Shift-F10
    Turns(10);
    EXPECT_EQ(CopyRegime(), 0);
    EXPECT_STREQ(reg->text, "Move");
    EXPECT_EQ(std::string(RsrStr(&MenuBar()->context, "COPMOV", "String")),
              " Transform the ~items");
    // A fixed picture still switches it: no item changes.
    Pics().view->fixed = 1;
    RequestRefresh();
    Turns(10);
    Key(0x35D);
    Turns(10);
    EXPECT_EQ(CopyRegime(), 1);
    EXPECT_STREQ(reg->text, "Copy");
    Pics().view->fixed = 0;
}

} // namespace
} // namespace mostrel::editor::testing

namespace mostrel::editor::testing {
namespace {

// The left button through the host, as the user presses or lets it go.
void HostButton(host::HeadlessDisplay& d, host::EventType type, Point at) {
    host::Event e;
    e.type = type;
    e.x = at.x;
    e.y = at.y;
    e.button = host::kButtonLeft;
    e.buttons = type == host::EventType::MouseDown ? host::kButtonLeft : 0;
    d.move(at.x, at.y);
    d.push(e);
}

TEST_F(PanelTest, SpaceWithAButtonDownIsADoubleClick) {
    PictureView* v = Picture({0xFFFF});
    Prim* line = v->items.head;
    line->head->x = line->head->rx = 100;
    line->head->y = line->head->ry = 100;
    line->tail->x = line->tail->rx = 1000;
    line->tail->y = line->tail->ry = 100;
    v->levels.mask = 0;
    Turns(10);
    const Point at = v->PicToScreen(Point{500, 100});
    HostButton(display, host::EventType::MouseDown, at);
    display.wait(100);
    display.key(host::scan::Space);
    display.wait(100);
    HostButton(display, host::EventType::MouseUp, at);
    for (int i = 0; i < 5000 && !display.script_done(); ++i)
        Turns(1);
    Turns(10);
    EXPECT_EQ(line->selected, 1);
}

// One filling number, one pattern: the hatch panel's button face, the
// filling painted in a picture and the TeX export's hatching.
namespace fills {

constexpr int kSide = 600, kStep = 1000, kOrigin = 1003; // edges off every hatch distance

// An 8 x 8 tile of ink (pen colour 0) read off the screen; true while the
// area around it repeats it every 8 pixels both ways.
using Tile = std::array<std::array<bool, 8>, 8>;

// Hatch families as a pattern's lines: horizontal, vertical, "/", "\".
enum Dir { kH, kV, kUp, kDown };

// Across which axis a family's lines repeat: y for horizontal lines, x else.
bool InkAt(const Tile& t, int x, int y) {
    return t[std::size_t(y & 7)][std::size_t(x & 7)];
}

// The pixel of line o, step i, of a direction (o counted across a row, or
// down a column for horizontal lines).
Point OnLine(Dir d, int o, int i) {
    switch (d) {
    case kH:
        return {std::int16_t(i), std::int16_t(o)};
    case kV:
        return {std::int16_t(o), std::int16_t(i)};
    case kUp:
        return {std::int16_t(o - i), std::int16_t(i)};
    default:
        return {std::int16_t(o + i), std::int16_t(i)};
    }
}

// The smallest shift across the lines that maps the tile onto itself.
int Period(const Tile& t, Dir d) {
    for (int p = 1; p < 8; ++p) {
        bool same = true;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                same =
                    same && InkAt(t, x, y) == (d == kH ? InkAt(t, x, y + p) : InkAt(t, x + p, y));
        if (same)
            return p;
    }
    return 8;
}

// The offset of a line of the direction that runs on ink all along, a pixel
// of wobble across allowed (for waves), the one with most ink exactly on it;
// -1 when there is none.
int LineOnInk(const Tile& t, Dir d) {
    int best = -1, most = -1;
    for (int o = 0; o < 8; ++o) {
        bool on = true;
        int exact = 0;
        for (int i = 0; i < 8 && on; ++i) {
            const Point q = OnLine(d, o, i);
            exact += InkAt(t, q.x, q.y);
            on = false;
            for (int w = -1; w <= 1; ++w)
                on = on || (d == kH ? InkAt(t, q.x, q.y + w) : InkAt(t, q.x + w, q.y));
        }
        if (on && exact > most) {
            best = o;
            most = exact;
        }
    }
    return best;
}

// Distance across from a pixel to the nearest line o + n p of a family.
int Across(Dir d, int o, int p, int x, int y) {
    const int at = d == kH ? y : d == kV ? x : d == kUp ? x + y : x - y;
    const int r = ((at - o) % p + p) % p;
    return std::min(r, p - r);
}

struct Family {
    Dir dir;
    double spacing; // across a row (a column for horizontal lines), picture units
};

// The families of hatch lines in a TeX file: each segment's direction, and
// the distance between neighbouring lines of one direction.
std::vector<Family> HatchFamilies(const std::string& tex, double unit) {
    std::map<Dir, std::set<long>> lines;
    std::istringstream in(tex);
    std::string row;
    double px = 0, py = 0;
    while (std::getline(in, row)) {
        double x, y;
        if (std::sscanf(row.c_str(), "\\put(%lf,%lf)", &x, &y) != 2)
            continue;
        x *= unit;
        y *= -unit; // TeX's y grows upwards
        if (row.find("em:lineto") != std::string::npos && std::hypot(x - px, y - py) > 20) {
            const double dx = x - px, dy = y - py;
            Dir d = std::abs(dy) * 50 < std::abs(dx)   ? kH
                    : std::abs(dx) * 50 < std::abs(dy) ? kV
                    : (dx > 0) == (dy < 0)             ? kUp
                                                       : kDown;
            EXPECT_TRUE(d == kH || d == kV ||
                        std::abs(std::abs(dx) - std::abs(dy)) < 0.03 * std::abs(dx))
                << "a hatch line at " << dx << "," << dy;
            const double mx = (x + px) / 2, my = (y + py) / 2;
            const double at = d == kH ? my : d == kV ? mx : d == kUp ? mx + my : mx - my;
            lines[d].insert(std::lround(at / 2) * 2); // back-transform rounding
        }
        px = x;
        py = y;
    }
    std::vector<Family> out;
    for (const auto& [d, at] : lines) {
        std::vector<long> gaps;
        for (auto a = at.begin(), b = std::next(a); b != at.end(); ++a, ++b)
            gaps.push_back(*b - *a);
        std::sort(gaps.begin(), gaps.end());
        out.push_back({d, gaps.empty() ? 0.0 : double(gaps[gaps.size() / 2])});
    }
    return out;
}

} // namespace fills

TEST_F(PanelTest, EachFillingShowsOnePatternOnItsButtonOnTheScreenAndInTex) {
    using namespace fills;
    const int count = int(kPicturePatterns.size());
    // A square group a filling, four to a row, outlined in white: the
    // outline bounds the filling and writes no TeX lines (its width is "0").
    auto square = [](int k) {
        const int x = kOrigin + k % 4 * kStep, y = kOrigin + k / 4 * kStep;
        auto P = [](int a, int b) { return Point{std::int16_t(a), std::int16_t(b)}; };
        auto* block = static_cast<BlockPrim*>(PrimCreate(kBlock));
        const Point corners[] = {P(x, y), P(x + kSide, y), P(x + kSide, y + kSide),
                                 P(x, y + kSide)};
        for (int i = 0; i < 4; ++i) {
            Prim* edge = PrimCreateAt(kLine, {corners[i], corners[(i + 1) % 4]});
            edge->colour = 15;
            AppendObject(block->members, edge);
        }
        Prim* fill = PrimCreateAt(kXFiller, {P(x + kSide / 2, y + kSide / 2)});
        fill->filling = std::int16_t(k);
        fill->colour = 0;
        AppendObject(block->members, fill);
        block->Refresh(nullptr, nullptr);
        return block;
    };
    auto* view = new PictureView();
    for (int k = 0; k < count; ++k)
        AppendObject(view->items, square(k));
    ASSERT_NE(PictureFrameOpen(Display(), view, "fills.mzl"), nullptr);
    Turns(10);
    DisplayRedraw(0);
    const auto dir = mostrel::testing::ScratchDir("fillings");
    machine->write_snapshot((dir / "fillings.png").string());

    auto read_tile = [this](Point at, int width, int height, const char* what, int k) {
        Tile t{};
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const bool ink = Pixel(at.x + x, at.y + y) == 0;
                if (x < 8 && y < 8)
                    t[std::size_t(y)][std::size_t(x)] = ink;
                else
                    EXPECT_EQ(ink, InkAt(t, x, y))
                        << what << " " << k << " does not repeat at " << x << "," << y;
            }
        return t;
    };
    auto same_up_to_shift = [](const Tile& a, const Tile& b) {
        for (int sy = 0; sy < 8; ++sy)
            for (int sx = 0; sx < 8; ++sx) {
                bool same = true;
                for (int y = 0; y < 8; ++y)
                    for (int x = 0; x < 8; ++x)
                        same = same && InkAt(a, x, y) == InkAt(b, x + sx, y + sy);
                if (same)
                    return true;
            }
        return false;
    };

    // The screen: a tile from inside each square.
    std::vector<Tile> screen;
    for (int k = 0; k < count; ++k) {
        const int x = kOrigin + k % 4 * kStep, y = kOrigin + k / 4 * kStep;
        screen.push_back(
            read_tile(view->PicToScreen(Point{std::int16_t(x + 150), std::int16_t(y + 150)}), 16,
                      16, "painted filling", k));
    }

    // The hatch panel: one button a filling number, the face its pattern.
    auto* panel = dynamic_cast<Control*>(WinFindByName(Display(), "SelFilP"));
    ASSERT_NE(panel, nullptr);
    std::set<int> offered;
    for (Window* w = panel->first; w; w = w->next) {
        auto* button = dynamic_cast<BitMap*>(w);
        if (!button)
            continue;
        const int k = std::int16_t(button->value & 0xFFFF);
        ASSERT_TRUE(k >= 0 && k < count) << k;
        EXPECT_TRUE(offered.insert(k).second) << "two buttons for filling " << k;
        Rect face = button->bitmap;
        WinRectToScreen(button, face);
        const int width = face.x2 - face.x1 + 1, height = face.y2 - face.y1 + 1;
        ASSERT_TRUE(width >= 8 && height >= 8) << "a face too small for a pattern";
        const Tile seen = read_tile(Point{face.x1, face.y1}, width, height, "button", k);
        EXPECT_TRUE(same_up_to_shift(seen, screen[std::size_t(k)]))
            << "the button of filling " << k << " shows another pattern";
    }
    EXPECT_EQ(int(offered.size()), count);

    // TeX: each filling's hatch families run along the painted pattern's
    // lines, at its spacing, and together reach all of its ink.
    const double unit =
        double(RsrInt(nullptr, "TEX", "ScaleDn")) / RsrInt(nullptr, "TEX", "ScaleUp");
    const char* names[] = {"-", "|", "/", "\\"};
    for (int k = 0; k < count; ++k) {
        SCOPED_TRACE("filling " + std::to_string(k));
        PrimList one;
        AppendObject(one, square(k));
        const std::string file = (dir / ("fill" + std::to_string(k) + ".tex")).string();
        ASSERT_EQ(ExportTex(one, file), 1);
        ClearObjects(one);
        std::ifstream in(file);
        std::stringstream text;
        text << in.rdbuf();
        const std::vector<Family> families = HatchFamilies(text.str(), unit);
        ASSERT_FALSE(families.empty());
        const Tile& t = screen[std::size_t(k)];
        std::vector<std::pair<Family, int>> placed;
        for (const Family& f : families) {
            const double px = f.spacing / view->coef_x;
            const int period = Period(t, f.dir);
            const int o = LineOnInk(t, f.dir);
            EXPECT_GE(o, 0) << "hatching " << names[f.dir] << " where the pattern has no such line";
            EXPECT_TRUE(px > period - 1 && px <= period)
                << names[f.dir] << " lines " << px << " pixels apart, the pattern's every "
                << period;
            placed.push_back({f, std::max(o, 0)});
        }
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                if (!InkAt(t, x, y))
                    continue;
                int nearest = 8;
                for (const auto& [f, o] : placed)
                    nearest = std::min(nearest, Across(f.dir, o, Period(t, f.dir), x, y));
                EXPECT_LE(nearest, 3) << "ink at " << x << "," << y << " far from every hatch line";
            }
    }
}

// A picture drawn across the first picture window, exported to TeX, fits the
// text width of an A4 article (345 pt) and is not much narrower.
TEST_F(PanelTest, APictureAcrossTheFirstWindowFitsTheTextWidthInTex) {
    PictureView* v = Picture({});
    Turns(10);
    const int from = v->visible.x1, to = v->visible.x2;
    PrimList line;
    AppendObject(line,
                 PrimCreateAt(kLine, {Point{std::int16_t(from), 0}, Point{std::int16_t(to), 0}}));
    const auto file = mostrel::testing::ScratchDir("tex_width") / "across.tex";
    ASSERT_EQ(ExportTex(line, file.string()), 1);
    ClearObjects(line);
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    const std::string tex = text.str();
    double unit = 0, width = 0;
    char dim[3] = {};
    const auto u = tex.find("\\setlength{\\unitlength}{");
    const auto b = tex.find("\\begin{picture}(");
    ASSERT_TRUE(u != std::string::npos && b != std::string::npos) << tex;
    ASSERT_EQ(std::sscanf(tex.c_str() + u, "\\setlength{\\unitlength}{%lf%2[a-z]}", &unit, dim), 2);
    ASSERT_EQ(std::sscanf(tex.c_str() + b, "\\begin{picture}(%lf", &width), 1);
    const std::map<std::string, double> points = {
        {"pt", 1.0}, {"mm", 72.27 / 25.4}, {"cm", 72.27 / 2.54}, {"in", 72.27}, {"bp", 72.27 / 72}};
    ASSERT_TRUE(points.count(dim)) << dim;
    const double pt = width * unit * points.at(dim);
    EXPECT_LE(pt, 345.0);
    EXPECT_GE(pt, 0.8 * 345.0);
}

} // namespace
} // namespace mostrel::editor::testing

namespace mostrel::editor::testing {
namespace {

TEST_F(PanelTest, F1ShowsTheTopicOfTheActiveWindow) {
    ASSERT_EQ(HelpOpen(MOSTREL_HLP), 0);
    Picture({0xFFFF});
    Turns(10);
    // Esc behind F1 ends the help's modal run.
    Key(0x13B);
    Key(27);
    Turns(10);
    EXPECT_EQ(HelpCurrentTopic(), 1); // picture windows
    HelpClose();
}

} // namespace
} // namespace mostrel::editor::testing

namespace mostrel::editor::testing {
namespace {

// Two fields given the same cell: the one written later in the status line's
// order stands there.
class OverlappingFieldsTest : public PanelTest {
protected:
    void Adjust(std::string& source) override {
        const std::string line = "*.StatMzl.Angle     X i 29";
        const auto at = source.find(line);
        ASSERT_NE(at, std::string::npos);
        source.replace(at, line.size(), "*.StatMzl.Angle     X i 15"); // where "Color" stands
    }
};

TEST_F(OverlappingFieldsTest, TheLaterFieldIsTheOneShown) {
    Current().colour = 12;
    Current().angle_kind = 7;
    StatusRewrite();
    auto* status = dynamic_cast<Text*>(WinFindByName(Display(), "StatMzl"));
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(Cells(15, 2), "72");
    Current() = CurrentAttrs{};
}

} // namespace
} // namespace mostrel::editor::testing
