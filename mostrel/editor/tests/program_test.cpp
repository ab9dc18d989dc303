// The editor as a program: started on the host display with its compiled
// resources and the example picture, driven by keys, ended by its input.
#include <SDL.h>
#include <gtest/gtest.h>

#include <set>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/codepage.h"
#include "editor/editor_start.h"
#include "editor/file_selector.h"
#include "editor/main_loop.h"
#include "editor/panels.h"
#include "editor/picture_commands.h"
#include "editor/picture_file.h"
#include "editor/prim.h"
#include "editor/program.h"
#include "editor/slots.h"
#include "editor/tex_plotter.h"
#include "editor/view.h"
#include "editor/word_exchange.h"
#include "editor_fixture.h"
#include "host/headless_display.h"
#include "host/png.h"
#include "host_testing/as_user.h"
#include "host_testing/retry.h"
#include "host_testing/x_input_lock.h"
#include "host_testing/x_pointer.h"
#include "mostrel/container.h"
#include "mostrel/display.h"
#include "mostrel/error_context.h"
#include "mostrel/events.h"
#include "mostrel/heap.h"
#include "mostrel/help.h"
#include "mostrel/keyboard.h"
#include "mostrel/menu.h"
#include "mostrel/pc_machine.h"
#include "mostrel/resource.h"
#include "mostrel/text_window.h"
#include "mostrel/title.h"
#include "mostrel/window.h"
#include "pc/machine.h"
#include "program_fixture.h"
#include "program_window.h"
#include "test_files.h"

namespace mostrel::editor::testing {
namespace {

std::string ReadText(const std::filesystem::path& path) {
    const auto bytes = mostrel::testing::ReadBytes(path);
    return {bytes.begin(), bytes.end()};
}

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

// The program carries its data in its container of files, the word
// processor's tables among them, each in a form its reader takes.
TEST(ProgramContainer, TheProgramCarriesItsDataFiles) {
    ASSERT_TRUE(ContainerInit(ProgramFilePath(), nullptr));
    ChiTablesFree();
    EXPECT_EQ(ChiTablesLoad("chi.tbl"), 0);
    EXPECT_TRUE(ChiTablesLoaded());
    ChiTablesFree();
    for (const char* member : {"fonts.tbl", "mostrel.rsr", kExampleMember, "mostrel.hl"})
        EXPECT_GT(ContainerMemberSize(member), 0) << member;
    // In the order they were added: each member stands behind the one before.
    off_t before = 0;
    for (const char* member :
         {"FONTS.TBL", "MOSTREL.RSR", "CHI.TBL", "MOSTREL.MZL", "MOSTREL.HL"}) {
        const int fd = ContainerOpen(member, nullptr, nullptr, 0);
        ASSERT_GE(fd, 0) << member;
        const off_t at = ::lseek(fd, 0, SEEK_CUR);
        ::close(fd);
        EXPECT_GT(at, before) << member;
        before = at;
    }
    ContainerReset();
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

// The shipped resources name the item types for the user; files keep their
// own keywords.
TEST_F(ProgramTest, ItemTypesShowTheNamesTheResourcesGive) {
    LoadPrimNames();
    EXPECT_STREQ(TypeName(kString), "\x91\xE2\xE0\xAE\xAA\xA0"); // in code page 866
    EXPECT_STREQ(TypeName(kJustString), TypeName(kString));
    EXPECT_STREQ(TypeTable(kString).keyword, "String");
    EXPECT_STREQ(TypeName(-1), TypeTable(0).keyword);
    // The text form too.
    Picture picture;
    AppendObject(picture.items, PrimCreate(kString));
    const std::string text = PictureText(picture);
    EXPECT_NE(text.find("\nJustifyedString "), std::string::npos) << text;
    EXPECT_EQ(text.find(TypeName(kString)), std::string::npos) << text;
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

// A damaged picture named on the command line: the error box says so and the
// editor goes on without it; the file stays as it was.
TEST_F(ProgramTest, DamagedPicturesOnTheCommandLineShowTheErrorBoxAndStayAsTheyAre) {
    const auto example = mostrel::testing::ReadBytes(picture);
    ASSERT_GT(example.size(), 120u);
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        const char* says; // the start of the box's text
    } cases[] = {
        {"bad.mzl", mostrel::testing::Bytes("Not a picture, only some text of the same length"), "Это не файл картинки: bad.mzl"},
        {"cut.mzl", {example.begin(), example.begin() + 120}, "Не удалось прочитать картинку cut.mzl"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoadResources();
        mostrel::testing::WriteBytes(dir / c.name, c.bytes);
        AnsweringDisplay display;
        display.shot = (dir / (std::string(c.name) + ".png")).string();
        display.script.wait(100);
        ASSERT_EQ(EditorRun(display, {"mostrel", c.name}, FENOLUX_FONTS_TBL, MOSTREL_HLP, ""), 0);
        ASSERT_EQ(display.errors.size(), 1u);
        EXPECT_EQ(display.errors[0].rfind(c.says, 0), 0u) << display.errors[0];
        EXPECT_EQ(mostrel::testing::ReadBytes(dir / c.name), c.bytes);
        EXPECT_FALSE(std::filesystem::exists(dir / (std::string(c.name, 3) + ".bak")));
    }
}

// A picture holds no more items than its file can count: with 32,767 items,
// the paste and a new point are each refused with the message that says so,
// and the picture and its file stay as they were.
TEST_F(ProgramTest, AFullPictureRefusesMoreItemsWithItsMessage) {
    Picture full;
    for (int k = 0; k < kMaxItems; ++k)
        AppendObject(full.items,
                     Make(kPoint, {{std::int16_t(k % 20000), std::int16_t(k / 20000)}}));
    ASSERT_EQ(PictureWrite(full, (dir / "full.mzl").string()), 1);
    const auto file = mostrel::testing::ReadBytes(dir / "full.mzl");
    AnsweringDisplay display;
    // The shift key is read with the key: it is let go a little later.
    auto with = [](host::HeadlessDisplay& script, std::uint16_t held, std::uint16_t key) {
        script.wait(200);
        script.key_press(held);
        script.key(key);
        script.wait(100);
        script.key_release(held);
    };
    with(display.script, host::scan::LeftCtrl, host::scan::A);       // select all
    with(display.script, host::scan::LeftCtrl, host::scan::Insert);  // copy to the clipboard
    with(display.script, host::scan::LeftShift, host::scan::Insert); // paste
    display.when_done = [&](host::HeadlessDisplay& more) {
        // Once the box has gone, a new point, as its menu item and its tool
        // give the command.
        more.wait(200);
        display.when_done = [](host::HeadlessDisplay& last) {
            KeyPushBack(0x119);
            last.wait(200);
        };
    };
    ASSERT_EQ(EditorRun(display, {"mostrel", "full.mzl"}, FENOLUX_FONTS_TBL, MOSTREL_HLP, ""), 0);
    const std::string says = "В картинке full.mzl не может быть больше 32767 элементов";
    EXPECT_EQ(display.errors, std::vector<std::string>(2, says));
    EXPECT_EQ(mostrel::testing::ReadBytes(dir / "full.mzl"), file);
    EXPECT_FALSE(std::filesystem::exists(dir / "full.bak"));
}

// A picture in a folder named with accents, Cyrillic or CJK letters: it opens,
// its title shows the name in code page 866 ("?" for what it lacks), and F2
// saves it over itself, the old one kept beside it; nothing goes elsewhere.
TEST_F(ProgramTest, PicturesInFoldersOfAnyNameOpenAndSaveThere) {
    const struct {
        const char* folder;
        const char* shown;
    } cases[] = {{"G\xC3\xA9om\xC3\xA9trie", "G?om?trie/a.mzl"},
                 {"\xD0\x94\xD0\xBE\xD0\xBA", "\x84\xAE\xAA/a.mzl"},
                 {"\xE5\x9B\xB3\xE5\xBD\xA2", "?" "?/a.mzl"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        LoadResources();
        const auto d = dir / c.folder;
        std::filesystem::create_directories(d);
        std::filesystem::copy_file(MOSTREL_EXAMPLE, d / "a.mzl");
        const auto before = mostrel::testing::ReadBytes(d / "a.mzl");
        AnsweringDisplay display;
        std::string title;
        display.script.wait(300);
        // The frame's title row, as shown.
        display.script.call([&] {
            PictureView* v = Pics().view;
            auto* t =
                v && v->parent ? dynamic_cast<Title*>(WinFindByName(v->parent, "Title")) : nullptr;
            if (!t || !t->buffer)
                return;
            std::string row(std::size_t(t->buffer->width()), ' ');
            row.resize(
                std::size_t(std::max(0, CellRead(*t->buffer, 0, 0, row.data(), int(row.size())))));
            const auto first = row.find_first_not_of(' ');
            title = first == std::string::npos
                        ? ""
                        : row.substr(first, row.find_last_not_of(' ') + 1 - first);
        });
        display.script.key_press(host::scan::LeftCtrl);
        display.script.key(host::scan::A);
        display.script.wait(100);
        display.script.key_release(host::scan::LeftCtrl);
        display.script.wait(200);
        display.script.key(host::scan::Delete);
        display.script.wait(200);
        display.script.key(host::scan::F2);
        display.script.wait(300);
        ASSERT_EQ(EditorRun(display,
                            {"mostrel", (std::filesystem::path(c.folder) / "a.mzl").string()},
                            FENOLUX_FONTS_TBL, MOSTREL_HLP, ""),
                  0);
        EXPECT_TRUE(display.errors.empty()) << display.errors.front();
        EXPECT_EQ(title, c.shown);
        EXPECT_EQ(mostrel::testing::ReadBytes(d / "a.bak"), before);
        const auto after = mostrel::testing::ReadBytes(d / "a.mzl");
        ASSERT_GT(after.size(), 36u);
        EXPECT_LT(after[34] | after[35] << 8, before[34] | before[35] << 8) << "saved with the items deleted";
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(d), {}), 2);
    }
}

// Alt-F2 writes the TeX file beside the picture and the wrapper document in
// the current folder, runs the viewer of "comp.par" on the wrapper's name and
// removes the wrapper; without a viewer the error box says what is missing.
TEST_F(ProgramTest, TexAndViewRunsTheConfiguredViewerOnTheWrapper) {
    const auto viewer = dir / "viewer.sh";
    std::ofstream(viewer) << "#!/bin/sh\nprintf '%s|' \"$@\" > args.txt\ncat \"$1\" > wrapper.txt\n"
                             "cat '(mzl)pic.tex' > input.txt\n";
    std::filesystem::permissions(viewer, std::filesystem::perms::owner_all);
    auto run = [&] { return TexAndView(picture); };
    const auto none = run();
    ASSERT_EQ(none.size(), 1u);
    EXPECT_NE(none[0].find("TEXVIEW"), std::string::npos) << none[0];
    EXPECT_TRUE(std::filesystem::exists(dir / "example.tex"));
    EXPECT_FALSE(std::filesystem::exists(dir / "args.txt"));

    std::filesystem::remove(dir / "example.tex");
    // Lines of "comp.par" are read 54 characters at a time: a path from here.
    std::ofstream(dir / "comp.par") << "TEXVIEW ./viewer.sh\n";
    EXPECT_TRUE(run().empty());
    const std::string tex = ReadText(dir / "example.tex");
    EXPECT_NE(tex.find("\\end{picture}"), std::string::npos);
    EXPECT_EQ(ReadText(dir / "args.txt"), "(mzl).tex|");
    // The TeX file under the wrapper's own name for it, a link beside it.
    EXPECT_EQ(ReadText(dir / "wrapper.txt"),
              "\\documentclass{article}\n\\usepackage{mzlview}\n\\begin{document}\n"
              "\\input{(mzl)pic.tex}\n\\end{document}\n");
    EXPECT_EQ(ReadText(dir / "input.txt"), tex);
    EXPECT_NE(ReadText(dir / "mzlview.sty").find("\\ProvidesPackage{mzlview}"),
              std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dir / "(mzl).tex"));
    EXPECT_FALSE(std::filesystem::is_symlink(dir / "(mzl)pic.tex"));

    // A viewer's exit code is no error of the editor's: nothing is said and
    // the wrapper goes all the same. A style file already there is the user's:
    // it is left as it is.
    std::ofstream(viewer) << "#!/bin/sh\necho ran > ran.txt\nexit 3\n";
    std::ofstream(dir / "mzlview.sty") << "% mine\n";
    EXPECT_TRUE(run().empty());
    EXPECT_TRUE(std::filesystem::exists(dir / "ran.txt"));
    EXPECT_FALSE(std::filesystem::exists(dir / "(mzl).tex"));
    EXPECT_EQ(ReadText(dir / "mzlview.sty"), "% mine\n");

    // A FIFO in the wrapper's place is refused at once, not written into.
    ASSERT_EQ(::mkfifo((dir / "(mzl).tex").c_str(), 0600), 0);
    std::filesystem::remove(dir / "args.txt");
    alarm(120);
    const auto fifo = run();
    alarm(0);
    ASSERT_EQ(fifo.size(), 1u);
    EXPECT_NE(fifo[0].find("(mzl).tex"), std::string::npos) << fifo[0];
    EXPECT_FALSE(std::filesystem::exists(dir / "args.txt"));
    std::filesystem::remove(dir / "(mzl).tex");
}

// A picture in a folder whose name is TeX code: "TeX and view" with a viewer
// that runs latex on the wrapper makes the page of the picture, and nothing
// of the name is run: no file is written anywhere but what latex makes of the
// wrapper.
TEST_F(ProgramTest, TexAndViewReadsNoFolderNameAsTex) {
    if (std::system("latex --version > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "latex is not installed (Debian package texlive-latex-base)";
    const std::string name =
        "p}^^5cnewwrite^^5cw^^5cimmediate^^5copenout^^5cw=pwned^^5cimmediate^^5cwrite^^5cw{x}"
        "^^5cimmediate^^5ccloseout^^5cw^^5ciffalse{";
    const auto folder = dir / name;
    std::filesystem::create_directory(folder);
    const std::string inside = (folder / "pic.mzl").string();
    std::filesystem::rename(picture, inside);
    std::ofstream(dir / "viewer.sh")
        << "#!/bin/sh\nlatex -no-shell-escape -interaction=nonstopmode -halt-on-error \"$1\" "
           "> latex.txt 2>&1\necho $? > status.txt\n";
    std::filesystem::permissions(dir / "viewer.sh", std::filesystem::perms::owner_all);
    std::ofstream(dir / "comp.par") << "TEXVIEW ./viewer.sh\n";
    // What the name's text before its brace would read as a file name, so
    // that the rest of it would run.
    std::ofstream(dir / "p.tex") << "";
    auto files = [&] {
        std::set<std::string> names;
        for (const auto& e : std::filesystem::recursive_directory_iterator(dir))
            names.insert(std::filesystem::relative(e.path(), dir).string());
        return names;
    };
    const std::set<std::string> before = files();
    const auto errors = TexAndView(inside);
    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_EQ(ReadText(dir / "status.txt"), "0\n") << ReadText(dir / "latex.txt");
    EXPECT_NE(ReadText(folder / "pic.tex").find("\\end{picture}"), std::string::npos);
    // Besides latex's files, only the run's own settings and state folders.
    const std::set<std::string> expected = {"(mzl).aux",     "(mzl).dvi",
                                            "(mzl).log",     "latex.txt",
                                            "status.txt",    "mzlview.sty",
                                            name + "/pic.tex", "config",
                                            "config/mostrel", "config/mostrel/mostrel.urs",
                                            "state",         "state/mostrel"};
    for (const std::string& f : files())
        EXPECT_TRUE(before.contains(f) || expected.contains(f)) << f << " was written";
}

// "TeX and view" in a folder others share: its link and its wrapper take a
// name only when it is free or holds what an earlier run of this user left;
// anyone else's file or link, or a file of this user's own, is never
// followed, written or removed, and the command is refused instead. What it
// made is gone after it, whether the viewer ran, failed or is not there.
TEST_F(ProgramTest, TexAndViewTouchesNoFileButItsOwn) {
    const bool root = ::geteuid() == 0;
    const auto victim = dir / "victim.txt";
    const auto link = dir / "(mzl)pic.tex", wrapper = dir / "(mzl).tex";
    auto someone_else = [](const std::filesystem::path& p) {
        ASSERT_EQ(::lchown(p.c_str(), 65534, 65534), 0);
    };
    struct Row {
        const char* what;
        bool needs_root;              // to give a file to another user
        const char* viewer;           // what the viewer does, or none
        std::function<void()> before; // what lies in the folder
        bool ran;                     // the viewer ran on the wrapper
        const char* error;            // in the box, or none
        std::function<void()> after;  // what must be left
    };
    const Row rows[] = {
        {"another user's link under the link's name", true, "exit 0",
         [&] {
             std::filesystem::create_symlink(victim, link);
             someone_else(link);
         },
         false, "(mzl)pic.tex",
         [&] {
             EXPECT_TRUE(std::filesystem::is_symlink(link) &&
                         std::filesystem::read_symlink(link) == victim);
         }},
        {"this user's file under the link's name", false, "exit 0",
         [&] { std::ofstream(link) << "mine"; }, false, "(mzl)pic.tex",
         [&] { EXPECT_EQ(ReadText(link), "mine"); }},
        {"a link an earlier run left", false, "exit 0",
         [&] { std::filesystem::create_symlink(victim, link); }, true, nullptr,
         [&] { EXPECT_FALSE(std::filesystem::is_symlink(link)); }},
        {"another user's file under the wrapper's name", true, "exit 0",
         [&] {
             std::ofstream(wrapper) << "theirs";
             std::filesystem::permissions(wrapper, std::filesystem::perms::all);
             someone_else(wrapper);
         },
         false, "(mzl).tex",
         [&] {
             EXPECT_EQ(ReadText(wrapper), "theirs");
             EXPECT_FALSE(std::filesystem::is_symlink(link));
         }},
        {"a wrapper an earlier run left", false, "exit 0", [&] { std::ofstream(wrapper) << "old"; },
         true, nullptr, [&] { EXPECT_FALSE(std::filesystem::exists(wrapper)); }},
        {"a viewer that fails", false, "exit 3", nullptr, true, nullptr, nullptr},
        {"a viewer that is not there", false, nullptr, nullptr, false, "", nullptr},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        if (r.needs_root && !root)
            continue;
        std::ofstream(victim) << "victim";
        std::ofstream(dir / "viewer.sh") << "#!/bin/sh\ncat \"$1\" '(mzl)pic.tex' > seen.txt\n"
                                         << (r.viewer ? r.viewer : "") << "\n";
        std::filesystem::permissions(dir / "viewer.sh", std::filesystem::perms::owner_all);
        std::ofstream(dir / "comp.par")
            << (r.viewer ? "TEXVIEW ./viewer.sh\n" : "TEXVIEW ./none.sh\n");
        if (r.before)
            r.before();
        const auto errors = TexAndView(picture);
        if (r.error) {
            EXPECT_EQ(errors.size(), 1u);
            EXPECT_NE(errors.empty() ? std::string::npos : errors[0].find(r.error),
                      std::string::npos);
        } else {
            EXPECT_TRUE(errors.empty()) << errors.front();
        }
        EXPECT_EQ(std::filesystem::exists(dir / "seen.txt"), r.ran);
        if (r.ran) {
            EXPECT_NE(ReadText(dir / "seen.txt").find("\\end{picture}"), std::string::npos);
        }
        EXPECT_EQ(ReadText(victim), "victim");
        if (r.after)
            r.after();
        if (!r.before) {
            EXPECT_FALSE(std::filesystem::exists(wrapper));
            EXPECT_FALSE(std::filesystem::is_symlink(link));
        }
        for (const auto& p : {link, wrapper, dir / "seen.txt"})
            std::filesystem::remove(p);
    }
}

// "TeX and view" from a current folder the user may not write: the TeX file is
// written beside the picture all the same, then the wrapper cannot be made,
// the command says so and stops; no viewer runs and nothing is left. The
// superuser passes the folder's permissions: as root the run is an ordinary
// user's, in a folder of that user's own.
TEST_F(ProgramTest, TexAndViewFromAFolderTheUserCannotWrite) {
    const auto closed = dir / "closed";
    std::filesystem::create_directory(closed);
    const auto viewer = dir / "viewer.sh";
    std::ofstream(viewer) << "#!/bin/sh\ntouch " << (dir / "seen.txt") << "\n";
    std::filesystem::permissions(viewer, std::filesystem::perms::owner_all |
                                             std::filesystem::perms::group_read |
                                             std::filesystem::perms::group_exec |
                                             std::filesystem::perms::others_read |
                                             std::filesystem::perms::others_exec);
    std::ofstream(dir / "comp.par") << "TEXVIEW " << viewer.string() << "\n";
    host::testing::GiveToStepUser(dir);
    std::filesystem::permissions(closed, std::filesystem::perms::owner_read |
                                             std::filesystem::perms::owner_exec);
    const auto end = host::testing::RunAsUser(
        [&] {
            const auto errors = TexAndView(picture, closed);
            for (const std::string& e : errors)
                std::fprintf(stderr, "box: %s\n", e.c_str());
            return !HasFailure() && errors.size() == 1 &&
                   errors[0].find("(mzl)") != std::string::npos;
        },
        closed);
    std::filesystem::permissions(closed, std::filesystem::perms::owner_all);
    if (end == host::testing::StepEnd::NoUser)
        GTEST_SKIP() << "no ordinary user who can reach the test's folder and whom its "
                        "permissions stop";
    EXPECT_EQ(end, host::testing::StepEnd::Passed) << "one box naming the wrapper";
    EXPECT_NE(ReadText(dir / "example.tex").find("\\end{picture}"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dir / "seen.txt"));
    EXPECT_TRUE(std::filesystem::is_empty(closed));
}

// Alt held for "TeX and view" and let go while the viewer runs is up once the
// editor is back: F5 then switches the grid (not the curves filter), F3 leaves
// the picture open (not Alt-F3) and a plain x does not end the program.
TEST_F(ProgramTest, ModifiersAfterAnOutsideProgramAreTheKeyboards) {
    const auto viewer = dir / "viewer.sh";
    std::ofstream(viewer) << "#!/bin/sh\nexit 0\n";
    std::filesystem::permissions(viewer, std::filesystem::perms::owner_all);
    std::ofstream(dir / "comp.par") << "TEXVIEW ./viewer.sh\n";
    // The script's display, with the key let go handed in while the child runs.
    struct ReleasingDisplay : AnsweringDisplay {
        std::optional<host::Event> during_child;
        bool next_event(host::Event& event) override {
            if (during_child && child_started) {
                event = *during_child;
                during_child.reset();
                return true;
            }
            return AnsweringDisplay::next_event(event);
        }
        bool child_started = false;
    } display;
    host::Event release;
    release.type = host::EventType::KeyUp;
    release.scancode = host::scan::LeftAlt;
    display.during_child = release;
    bool alt_after = true;
    int grid_before = -1, grid_after = -1;
    bool open_after = false, running_after = false;
    using namespace host::scan;
    display.script.wait(100);
    display.script.call([&] {
        auto before = Pc().dos().before_child;
        Pc().dos().before_child = [&display, before] {
            if (before)
                before();
            display.child_started = true;
        };
    });
    display.script.key_press(LeftAlt);
    display.script.key(F2);
    display.script.wait(300);
    display.script.call([&] {
        alt_after = (Pc().keyboard().shift_flags() & 0x08) != 0;
        grid_before = Pics().view ? Pics().view->grid : -1;
    });
    display.script.key(F5);
    display.script.wait(100);
    display.script.call([&] { grid_after = Pics().view ? Pics().view->grid : -1; });
    display.script.key(X);
    display.script.wait(100);
    display.script.call([&] { running_after = Loop().quit == 0; });
    display.script.key(F3); // the file selector opens; Esc ends it at the end
    display.script.wait(100);
    display.script.call([&] { open_after = Pics().open == 1; });
    LoadResources();
    EXPECT_EQ(EditorRun(display, {"mostrel", picture}, FENOLUX_FONTS_TBL, MOSTREL_HLP, ""), 0);
    EXPECT_TRUE(display.child_started);
    EXPECT_FALSE(display.during_child) << "the release was handed in";
    EXPECT_TRUE(std::filesystem::exists(dir / "example.tex"));
    EXPECT_FALSE(alt_after);
    EXPECT_NE(grid_before, -1);
    EXPECT_NE(grid_after, grid_before) << "F5 switches the grid";
    EXPECT_TRUE(open_after) << "F3 is not Alt-F3";
    EXPECT_TRUE(running_after) << "x is not Alt-X";
    EXPECT_TRUE(display.errors.empty()) << display.errors.front();
}

// The DOS shell leaves its swap file where there is room: TMP on a drive that
// has none gives way to the user's state folder; TMP naming a place that takes
// no file stops it with the no-access message, before anything runs.
TEST_F(ProgramTest, TheShellsSwapFileGoesWhereThereIsRoomOrItsPlaceIsNamed) {
    const auto shell = dir / "shell.sh";
    const auto state = dir / "state" / "mostrel";
    std::ofstream(shell) << "#!/bin/sh\nls '" << state.string() << "' > '" << (dir / "seen.txt").string()
                         << "'\n";
    std::filesystem::permissions(shell, std::filesystem::perms::owner_all);
    std::ofstream(dir / "plain") << "a file, not a folder";
    // The machine's C: is the host's root.
    auto dos = [](const std::filesystem::path& p) {
        std::string s = "C:" + p.string();
        std::replace(s.begin(), s.end(), '/', '\\');
        return s;
    };
    const char* old_tmp = std::getenv("TMP");
    const char* old_comspec = std::getenv("COMSPEC");
    const std::string kept_tmp = old_tmp ? old_tmp : "", kept_comspec = old_comspec ? old_comspec : "";
    ::setenv("COMSPEC", dos(shell).c_str(), 1);
    ::unsetenv("TEMP");
    auto run = [&](const std::string& tmp) {
        ::setenv("TMP", tmp.c_str(), 1);
        std::filesystem::remove(dir / "seen.txt");
        LoadResources();
        AnsweringDisplay display;
        display.script.wait(100);
        // Shift is read with the key: it stays down until the key is taken.
        display.script.key_press(host::scan::LeftShift);
        display.script.key(host::scan::F5);
        display.script.wait(50);
        display.script.key_release(host::scan::LeftShift);
        display.script.wait(300);
        EXPECT_EQ(EditorRun(display, {"mostrel", picture}, FENOLUX_FONTS_TBL, MOSTREL_HLP, ""), 0);
        return display.errors;
    };
    const auto roomless = run("Q:\\");
    EXPECT_TRUE(roomless.empty()) << roomless.front();
    ASSERT_TRUE(std::filesystem::exists(dir / "seen.txt")) << "the shell ran";
    EXPECT_NE(ReadText(dir / "seen.txt").find("MOSTREL.swp"), std::string::npos)
        << "its swap file in the state folder while it ran";
    EXPECT_FALSE(std::filesystem::exists(state / "MOSTREL.swp")) << "and deleted after it";
    EXPECT_FALSE(std::filesystem::exists(dir / "MOSTREL.swp"));
    const auto refused = run(dos(dir / "plain"));
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_EQ(refused[0], "\u041d\u0435\u0442 \u0434\u043e\u0441\u0442\u0443\u043f\u0430 \u043a "
                          "\u043c\u0435\u0441\u0442\u0443 \u0432\u0440\u0435\u043c\u0435\u043d\u043d\u043e\u0433\u043e "
                          "\u0444\u0430\u0439\u043b\u0430");
    EXPECT_FALSE(std::filesystem::exists(dir / "seen.txt")) << "nothing ran";
    if (old_tmp)
        ::setenv("TMP", kept_tmp.c_str(), 1);
    else
        ::unsetenv("TMP");
    if (old_comspec)
        ::setenv("COMSPEC", kept_comspec.c_str(), 1);
    else
        ::unsetenv("COMSPEC");
}

// A tool panel iconified and the copy regime changed in one run are so in the
// next, through "mostrel.urs" in the user's settings folder, not the current one.
TEST_F(ProgramTest, PanelStatesAndTheCopyRegimeSurviveARestart) {
    auto panel_iconified = [] {
        Window* panel = mostrel::Display() ? WinFindByName(mostrel::Display(), "SelColP") : nullptr;
        return panel && panel->AsControl() && panel->AsControl()->Has(kCtlIconified);
    };
    bool first_iconified = true, first_regime = false, after_click = false;
    AnsweringDisplay first;
    first.script.wait(100);
    first.when_done = [&](host::HeadlessDisplay& script) {
        first_iconified = panel_iconified();
        first_regime = CopyRegime() != 0;
        // The panel's iconise button, where the window tree has put it.
        Control* panel = WinFindByName(mostrel::Display(), "SelColP")->AsControl();
        Window* button = panel ? WinFindByName(panel, "IcnButn") : nullptr;
        ASSERT_NE(button, nullptr);
        const Rect area = WinArea(button);
        Point at{std::int16_t(area.x2 / 2), std::int16_t(area.y2 / 2)};
        WinPointToScreen(button, at);
        const int x = at.x, y = at.y;
        script.move(x, y);
        script.wait(50);
        script.click(x, y);
        script.wait(300);
        // The copy regime, by its key (Shift-F10).
        script.key_press(host::scan::LeftShift);
        script.key(host::scan::F10);
        script.wait(60); // held while the program reads the key
        script.key_release(host::scan::LeftShift);
        script.wait(300);
        first.when_done = [&](host::HeadlessDisplay&) {
            after_click = panel_iconified();
            Pc().write_snapshot((dir / "iconified.png").string());
        };
    };
    ASSERT_EQ(EditorRun(first, {"mostrel", picture}, FENOLUX_FONTS_TBL, MOSTREL_HLP, ""), 0);
    EXPECT_FALSE(first_iconified);
    EXPECT_TRUE(after_click);
    EXPECT_TRUE(first_regime);
    ASSERT_TRUE(std::filesystem::exists(dir / "config" / "mostrel" / "mostrel.urs"));
    EXPECT_FALSE(std::filesystem::exists(dir / "mostrel.urs"));

    LoadResources();
    bool second_iconified = false, second_regime = true;
    AnsweringDisplay second;
    second.script.wait(100);
    second.when_done = [&](host::HeadlessDisplay&) {
        second_iconified = panel_iconified();
        second_regime = CopyRegime() != 0;
    };
    ASSERT_EQ(EditorRun(second, {"mostrel", picture}, FENOLUX_FONTS_TBL, MOSTREL_HLP, ""), 0);
    EXPECT_TRUE(second_iconified);
    EXPECT_FALSE(second_regime);
    EXPECT_TRUE(second.errors.empty());
}

// A picture exported to TeX from the editor, wrapped as "TeX and view" wraps
// it, made into a PDF by latex, dvips and ps2pdf and rendered to pixels: the
// emTeX line specials must come out as ink where the picture's lines are.
TEST_F(ProgramTest, AnExportedPictureBecomesAPdfWithItsLines) {
    // A square with one diagonal, from its lower left to its upper right.
    editor::Picture square;
    const Point corners[] = {{0, 0}, {2000, 0}, {2000, 2000}, {0, 2000}};
    for (int i = 0; i < 4; ++i)
        AppendObject(square.items, PrimCreateAt(kLine, {corners[i], corners[(i + 1) % 4]}));
    AppendObject(square.items, PrimCreateAt(kLine, {{0, 2000}, {2000, 0}}));
    ASSERT_EQ(ExportTex(square.items, (dir / "square.tex").string()), 1);
    std::ofstream(dir / "page.tex") << TexWrapperText((dir / "square.tex").string());
    for (const char* n : {"mzlview.sty"})
        std::ofstream(dir / n) << RsrStrs(nullptr, "TEX", "FilesC").All().at(0);
    const std::string commands =
        "cd '" + dir.string() + "' && latex -interaction=nonstopmode page.tex > latex.log 2>&1 && "
        "dvips -q -o page.ps page.dvi && ps2pdf page.ps page.pdf && pdftoppm -r 72 -png -singlefile page.pdf page";
    ASSERT_EQ(std::system(commands.c_str()), 0) << ReadText(dir / "latex.log");
    const auto page = host::read_png((dir / "page.png").string());
    ASSERT_TRUE(page);
    // The square's outline is the box of all the ink.
    int x1 = page->width(), y1 = page->height(), x2 = -1, y2 = -1;
    auto ink = [&](int x, int y) {
        const std::uint32_t p = page->pixel(x, y);
        return ((p >> 16 & 0xFF) + (p >> 8 & 0xFF) + (p & 0xFF)) < 3 * 160;
    };
    for (int y = 0; y < page->height(); ++y)
        for (int x = 0; x < page->width(); ++x)
            if (ink(x, y)) {
                x1 = std::min(x1, x), y1 = std::min(y1, y), x2 = std::max(x2, x), y2 = std::max(y2, y);
            }
    ASSERT_GT(x2 - x1, 40);
    // 2000 units (5 cm) at the configured scale: a square on the page.
    EXPECT_NEAR(x2 - x1, y2 - y1, 2);
    auto near_ink = [&](double fx, double fy) {
        const int x = int(std::lround(x1 + fx * (x2 - x1))), y = int(std::lround(y1 + fy * (y2 - y1)));
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (ink(x + dx, y + dy))
                    return true;
        return false;
    };
    for (double t : {0.1, 0.3, 0.5, 0.7, 0.9}) {
        EXPECT_TRUE(near_ink(t, 0)) << "top " << t;
        EXPECT_TRUE(near_ink(t, 1)) << "bottom " << t;
        EXPECT_TRUE(near_ink(0, t)) << "left " << t;
        EXPECT_TRUE(near_ink(1, t)) << "right " << t;
        EXPECT_TRUE(near_ink(t, 1 - t)) << "diagonal " << t; // from lower left to upper right
        if (t != 0.5) { // where the two diagonals cross
            EXPECT_FALSE(near_ink(t, t)) << "the other diagonal " << t;
        }
    }
}

// Settled on its picture with nothing to do, the editor sleeps until input
// comes: over five virtual seconds nothing wakes it, and nothing is shown again.
TEST_F(ProgramTest, IdleEditorSleepsAndShowsNothing) {
    host::HeadlessDisplay display;
    display.wait(2000); // settles
    display.wait(5000); // the seconds measured, up to the script's next step
    display.set_quit_when_done(true);
    display.record(true);
    ASSERT_EQ(EditorRun(display, {"mostrel", picture}, FENOLUX_FONTS_TBL, MOSTREL_HLP, ""), 0);
    auto within = [](const std::vector<std::uint64_t>& times) {
        return std::count_if(times.begin(), times.end(),
                             [](std::uint64_t t) { return t > 2000 && t < 7000; });
    };
    EXPECT_GT(display.presents(), 0u) << "the picture was shown";
    EXPECT_EQ(within(display.present_times()), 0);
    EXPECT_EQ(within(display.wakeup_times()), 0);
    // Before, the editor polled its devices a thousand times a second.
    EXPECT_LT(display.wakeups(), 200u);
}

// The leak check at the end of a run: a block the run took and still holds
// is named in "mostrel.dbg" in the current folder; what was taken before the
// start-up ended is not the run's; a run that gave everything back writes
// nothing.
TEST_F(ProgramTest, TheLeakCheckNamesWhatTheRunStillHolds) {
    enum Taken { kNone, kBeforeTheRun, kDuringTheRun };
    const struct {
        const char* what;
        Taken taken;
    } cases[] = {
        {"everything given back", kNone},
        {"a block held from before the run", kBeforeTheRun},
        {"a block held from the run", kDuringTheRun},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove("mostrel.dbg");
        void* held = c.taken == kBeforeTheRun ? HeapNew(16) : nullptr;
        host::HeadlessDisplay display;
        display.wait(200);
        // Taken by the program, on one of its turns without an event.
        if (c.taken == kDuringTheRun)
            display.call([&] {
                new IdleTask(
                    "Take",
                    [](int, IdleTask& task) {
                        *static_cast<void**>(task.data) = HeapNew(16);
                        IdleRemove(&task, 1);
                        return 1;
                    },
                    1, &held);
            });
        display.move(300, 300); // quick turns follow input: the idle tasks run
        display.wait(200);
        display.set_quit_when_done(true);
        ASSERT_EQ(EditorRun(display, {"mostrel", picture}, FENOLUX_FONTS_TBL, MOSTREL_HLP, ""), 0);
        if (c.taken == kDuringTheRun) {
            ASSERT_NE(held, nullptr);
            EXPECT_EQ(ReadText("mostrel.dbg"),
                      "Memory Test: last=" + std::to_string(HeapMapLast()) + "\n");
        } else {
            EXPECT_FALSE(std::filesystem::exists("mostrel.dbg"));
        }
        HeapDelete(held);
        EXPECT_EQ(HeapMapLast(), -1) << "the line named the block held";
    }
}

// A key in the second wakes it at once, and what the key changed is shown.
TEST_F(ProgramTest, InputWakesTheSleepingEditor) {
    host::HeadlessDisplay display;
    display.wait(2000);
    // The picture menu opened from the menu bar.
    display.key_press(host::scan::LeftAlt);
    display.key(host::scan::V);
    display.key_release(host::scan::LeftAlt);
    display.wait(1000);
    display.set_quit_when_done(true);
    display.record(true);
    ASSERT_EQ(EditorRun(display, {"mostrel", picture}, FENOLUX_FONTS_TBL, MOSTREL_HLP, ""), 0);
    const auto& shown = display.present_times();
    EXPECT_TRUE(std::any_of(shown.begin(), shown.end(),
                            [](std::uint64_t t) { return t >= 2000 && t < 2050; }))
        << "the menu is shown right after the key";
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

std::string CellText(const CellBuffer& cells) {
    std::string text;
    for (int i = 0; cells.cells() && i < cells.width() * cells.height(); ++i)
        text += char(cells.cells()[2 * i]);
    return text;
}

// In the window on the screen: F1 opens help; Alt-X with a changed picture
// asks whether to save it, titled with its name, with three choices that can
// be read; "not saved" ends the program.
TEST_F(ProgramTest, HelpAndTheSaveQuestionInTheWindow) {
    host::testing::XInputLock lock;
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "no X display";
    host::testing::LeakCheckPaused paused;
    // A busy X server may refuse a connection for a while.
    std::unique_ptr<host::Display> window;
    host::testing::Retry(
        [&] { return (window = host::open_sdl_display({"MOSTREL", 640, 480})) != nullptr; },
        std::chrono::milliseconds(200));
    ASSERT_NE(window, nullptr);
    int step = 0, polls = 0;
    const auto start = std::chrono::steady_clock::now();
    bool help_shown = false;
    std::string question_title;
    std::vector<std::uint8_t> choice_attrs;
    int choices = 0;
    auto shot = [&](const char* name) {
        std::string error;
        EXPECT_TRUE(Pc().write_snapshot((dir / name).string(), &error)) << error;
    };
    ProbedWindow probed(*window, [&] {
        Control* desktop = Display();
        if (!desktop)
            return;
        ++polls;
        Window* help = WinFindByName(desktop, "HelpWin");
        Window* question = WinFindByName(desktop, "FileSave");
        if (step == 0 && Pics().view && polls > 80) {
            SdlKey(SDL_SCANCODE_F1);
            step = 1;
        } else if (step == 1 && help && help->Shown()) {
            help_shown = true;
            shot("sdl_help.png");
            SdlKey(SDL_SCANCODE_ESCAPE);
            step = 2;
        } else if (step == 2 && (!help || !help->Shown())) {
            SdlKey(SDL_SCANCODE_A, SDL_SCANCODE_LCTRL);
            SdlKey(SDL_SCANCODE_INSERT);
            SdlKey(SDL_SCANCODE_X, SDL_SCANCODE_LALT);
            step = 3;
        } else if (step == 3 && question && question->Shown()) {
            auto* frame = static_cast<Control*>(question);
            if (auto* title = dynamic_cast<Text*>(WinFindByName(frame, "Title")); title && title->buffer)
                question_title = CellText(*title->buffer);
            if (auto* menu = dynamic_cast<QuickMenu*>(WinFindByClass(frame, "QuickMenu"))) {
                choices = int(menu->item_rects.size());
                choice_attrs = {menu->item_attr, menu->current_attr};
            }
            shot("sdl_question.png");
            SdlKey(SDL_SCANCODE_RIGHT);
            SdlKey(SDL_SCANCODE_RETURN);
            step = 4;
        } else if (step < 4 &&
                   std::chrono::steady_clock::now() - start > std::chrono::seconds(300)) {
            // Only a program that stopped answering gets here, however loaded the machine.
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
            step = 5;
        }
    });
    EXPECT_EQ(EditorRun(probed, {"mostrel", picture}, FENOLUX_FONTS_TBL, MOSTREL_HLP, ""), 0);
    EXPECT_TRUE(help_shown) << "F1 showed no help";
    EXPECT_EQ(step, 4) << "the question did not come";
    EXPECT_NE(question_title.find("example.mzl"), std::string::npos) << question_title;
    EXPECT_EQ(choices, 3);
    for (std::uint8_t a : choice_attrs)
        EXPECT_NE(a >> 4, a & 0x0F) << "a choice drawn in one colour on itself";
}

// A scripted display, with a fatal error raised in the program once its
// script has run out.
class FailingDisplay : public ScriptedDisplay {
protected:
    // Some turns after the last event, so that the program has taken them all.
    void BeforePoll() override {
        if (script.script_done() && ++idle_polls_ > 200)
            ErrorRaise(kErrorMemory);
    }

private:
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
    // saved as "(0)emerg.mzl" in the user's state folder and the program ends with 100.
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
    EXPECT_FALSE(std::filesystem::exists(dir / "(0)emerg.mzl"));
    FileInStream original(picture, 4096),
        saved((dir / "state" / "mostrel" / "(0)emerg.mzl").string(), 4096);
    Picture before, after;
    ASSERT_EQ(PictureRead(before, original), 0);
    ASSERT_EQ(PictureRead(after, saved), 0);
    EXPECT_EQ(after.items.count, before.items.count);
    EXPECT_NE(after.grid, before.grid);
}

} // namespace
} // namespace mostrel::editor::testing

namespace mostrel::editor::testing {
namespace {

// Settings that cannot be kept: a settings folder that cannot be made, or a
// write that fails part-way (here past the file size the process may write).
// The editor says so on its way out, with the code, and still ends normally.
TEST_F(ProgramTest, SettingsThatCannotBeWrittenAreReportedAtTheEnd) {
    std::ofstream(dir / "blocked") << "a file where the settings folder would go";
    const struct {
        const char* config_home;
        bool cut_short;
        const char* said;
    } cases[] = {
        {"blocked", false, "Message: User configuration lost(-1).\n"},
        {"config", true, "Message: User configuration lost(244).\n"},
    };
    for (const auto& c : cases) {
        ::setenv("XDG_CONFIG_HOME", (dir / c.config_home).c_str(), 1);
        LoadResources();
        AnsweringDisplay display;
        display.script.wait(100);
        rlimit before{};
        ::getrlimit(RLIMIT_FSIZE, &before);
        const auto old_signal = ::signal(SIGXFSZ, SIG_IGN);
        if (c.cut_short)
            display.when_done = [&](host::HeadlessDisplay&) {
                // A stretch of the settings longer than the stream's buffer,
                // and files may no longer grow.
                const auto names = RsrStrs(nullptr, "Prims", "WinName").All();
                ASSERT_GE(std::strlen(names[1]), 700u);
                CopyIntoField(const_cast<char*>(names[1]), std::string(700, 'x'));
                rlimit small = before;
                small.rlim_cur = 400;
                ::setrlimit(RLIMIT_FSIZE, &small);
            };
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        const int status =
            EditorRun(display, {"mostrel", picture}, FENOLUX_FONTS_TBL, MOSTREL_HLP, "");
        ::setrlimit(RLIMIT_FSIZE, &before);
        ::signal(SIGXFSZ, old_signal);
        const std::string err = ::testing::internal::GetCapturedStderr();
        const std::string out = ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(status, 0) << c.config_home;
        EXPECT_NE(out.find(c.said), std::string::npos) << out;
        // And the file it could not write, for whoever mends it.
        EXPECT_NE(err.find("mostrel: cannot write " +
                           (dir / c.config_home / "mostrel" / "mostrel.urs").string() + "\n"),
                  std::string::npos)
            << err;
        EXPECT_FALSE(std::filesystem::exists(dir / c.config_home / "mostrel" / "mostrel.urs"));
    }
}

// The font table at start-up: one that cannot be read stops the editor with
// the font message, one that is not there at all does not.
TEST_F(ProgramTest, FontTableAtStartUp) {
    {
        std::ifstream in(FENOLUX_FONTS_TBL, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
        ASSERT_GT(bytes.size(), 200u);
        std::ofstream(dir / "cut.tbl", std::ios::binary).write(bytes.data(), 200);
    }
    const struct {
        std::string table;
        int status;
        std::string out;
    } cases[] = {
        {(dir / "cut.tbl").string(), 1, "Font problems. Sorry.\nTerminated.\n"},
        {(dir / "none.tbl").string(), 0, ""},
    };
    for (const auto& c : cases) {
        LoadResources();
        AnsweringDisplay display;
        display.script.wait(100);
        ::testing::internal::CaptureStdout();
        const int status =
            EditorRun(display, {"mostrel", picture}, c.table.c_str(), MOSTREL_HLP, "");
        const std::string out = ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(status, c.status) << c.table;
        EXPECT_EQ(out.substr(0, c.out.size()), c.out) << c.table;
    }
}
} // namespace
} // namespace mostrel::editor::testing
