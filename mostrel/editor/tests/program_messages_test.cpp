// What the program says when a picture cannot be opened or written, when a
// save has nothing to do and before a changed picture is closed: the shipped
// texts, reached by the keys a user presses.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "editor/create.h"
#include "editor/slots.h"
#include "editor/word_exchange.h"
#include "editor_fixture.h"
#include "mostrel/long_menu.h"
#include "program_fixture.h"

namespace mostrel::editor::testing {
namespace {

namespace scan = host::scan;
using ProgramMessageTest = ScriptedProgramTest;

// The word processor at the start: configured without its tables, the
// program says so on the prompt line until a key and edits no text with it;
// with its tables it is there, and without a program nothing is said.
TEST_F(ProgramMessageTest, AWordProcessorWithoutItsTablesIsSaidAtTheStart) {
    std::ofstream(dir / "chi.sh") << "#!/bin/sh\nexit 0\n";
    std::filesystem::permissions(dir / "chi.sh", std::filesystem::perms::owner_all);
    const struct {
        const char* what;
        const char* par;
        bool table;
        bool told, available;
    } rows[] = {
        {"configured, no tables", "CHI ./chi.sh\n", false, true, false},
        {"configured with its tables", "CHI ./chi.sh\n", true, false, true},
        {"not configured", "CHI ./none.sh\n", true, false, false},
    };
    const std::string message = "Нет таблиц для ChiWriter (chi.tbl)";
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        std::ofstream(dir / "comp.par") << r.par;
        std::filesystem::remove(dir / "chi.tbl");
        if (r.table)
            mostrel::testing::WriteBytes(dir / "chi.tbl", ChiTableFile());
        LoadResources();
        AnsweringDisplay display;
        std::string said = "(never looked)";
        bool available = !r.available;
        display.script.wait(100);
        display.script.call([&] { said = PromptText(); });
        Shot(display.script, std::string("chi_start_") + (r.told ? "told" : "quiet") + ".png");
        display.script.key(scan::Space);
        display.script.wait(200);
        display.script.call(
            [&] { available = ChiAvailable() && MultiLineTextEditor() != nullptr; });
        ASSERT_EQ(Run(display, {"example.mzl"}), 0);
        EXPECT_EQ(said == message, r.told) << said;
        EXPECT_EQ(available, r.available);
        EXPECT_TRUE(display.errors.empty());
    }
}

// Ten pictures fill the slots: the eleventh named is refused with its box.
TEST_F(ProgramMessageTest, AnEleventhPictureIsRefusedWithItsMessage) {
    std::vector<std::string> names;
    for (int k = 0; k < 11; ++k) {
        names.push_back("p" + std::to_string(k) + ".mzl");
        std::filesystem::copy_file(picture, dir / names.back());
    }
    AnsweringDisplay display;
    display.shot = (dir / "toomany.png").string();
    int open = 0;
    display.script.wait(300);
    display.script.call([&] { open = Pics().open; });
    ASSERT_EQ(Run(display, names), 0);
    EXPECT_EQ(display.errors, std::vector<std::string>{"Открыто слишком много картинок"});
    EXPECT_EQ(open, 10);
}

// A save whose writing fails (a full disk) says so and leaves the old
// picture as it was, with no backup.
TEST_F(ProgramMessageTest, AFailedWriteSaysSoAndKeepsTheOldPicture) {
    const auto before = mostrel::testing::ReadBytes(picture);
    AnsweringDisplay display;
    Change(display.script);
    struct rlimit saved {};
    auto handler = SIG_DFL;
    display.script.call([&] {
        ::getrlimit(RLIMIT_FSIZE, &saved);
        handler = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit small = saved;
        small.rlim_cur = 10;
        ::setrlimit(RLIMIT_FSIZE, &small);
    });
    display.script.key(scan::F2);
    display.script.wait(200);
    // The box is open now: the limit goes before the screen is saved.
    display.script.call([&] {
        ::setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, handler);
    });
    Shot(display.script, "wrerror.png");
    // Once the box has gone: closed unsaved, so that the run ends.
    display.when_done = [](host::HeadlessDisplay& more) {
        With(more, scan::LeftAlt, scan::F3);
        more.key(scan::Right);
        more.key(scan::Enter);
        more.wait(200);
    };
    ASSERT_EQ(Run(display, {"example.mzl"}), 0);
    EXPECT_EQ(display.errors, std::vector<std::string>{"Ошибка записи файла example.mzl"});
    EXPECT_EQ(mostrel::testing::ReadBytes(picture), before);
    EXPECT_FALSE(std::filesystem::exists(dir / "example.bak"));
}

// Saving a picture that has not changed writes nothing and says so on the
// prompt line until a key.
TEST_F(ProgramMessageTest, SavingAnUnchangedPictureSaysSoAndWritesNothing) {
    const auto before = std::filesystem::last_write_time(picture);
    AnsweringDisplay display;
    std::string said, after_key;
    display.script.wait(300);
    display.script.key(scan::F2);
    display.script.wait(200);
    display.script.call([&] { said = PromptText(); });
    Shot(display.script, "nochange.png");
    display.script.key(scan::Space);
    display.script.wait(200);
    display.script.call([&] { after_key = PromptText(); });
    ASSERT_EQ(Run(display, {"example.mzl"}), 0);
    EXPECT_TRUE(display.errors.empty());
    EXPECT_EQ(said, "Картинка example.mzl не изменена");
    EXPECT_NE(after_key, said);
    EXPECT_EQ(std::filesystem::last_write_time(picture), before);
    EXPECT_FALSE(std::filesystem::exists(dir / "example.bak"));
}

// Closing a changed picture asks whether to save it: the first choice saves,
// the second closes without saving, the third keeps it open.
TEST_F(ProgramMessageTest, TheSaveQuestionOffersSaveDiscardAndCancel) {
    const auto before = mostrel::testing::ReadBytes(picture);
    struct Row {
        const char* what;
        int rights;     // moves to the right before Enter
        bool written;   // the file holds the changed picture
        int open_after; // pictures still open
    } rows[] = {
        {"save", 0, true, 0},
        {"do not save", 1, false, 0},
        {"cancel", 2, false, 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        mostrel::testing::WriteBytes(picture, before);
        std::filesystem::remove(dir / "example.bak");
        LoadResources();
        AnsweringDisplay display;
        std::string title;
        int open_after = -1;
        Change(display.script);
        With(display.script, scan::LeftAlt, scan::F3);
        display.script.wait(200);
        display.script.call([&] { title = QuestionTitle(); });
        if (r.rights == 0)
            Shot(display.script, "filesave.png");
        for (int k = 0; k < r.rights; ++k)
            display.script.key(scan::Right);
        display.script.key(scan::Enter);
        display.script.wait(200);
        display.script.call([&] { open_after = Pics().open; });
        if (r.open_after) {
            // Still there and still changed: closed unsaved now.
            With(display.script, scan::LeftAlt, scan::F3);
            display.script.key(scan::Right);
            display.script.key(scan::Enter);
            display.script.wait(200);
        }
        ASSERT_EQ(Run(display, {"example.mzl"}), 0);
        EXPECT_TRUE(display.errors.empty());
        EXPECT_NE(title.find("Сохранить example.mzl?"), std::string::npos) << title;
        EXPECT_EQ(open_after, r.open_after);
        EXPECT_EQ(mostrel::testing::ReadBytes(picture) != before, r.written);
        EXPECT_EQ(std::filesystem::exists(dir / "example.bak"), r.written);
    }
}

// Undone past its save the picture counts as changed and closing it asks;
// redone it is the saved picture again, and a save has nothing to do.
TEST_F(ProgramMessageTest, UndoPastTheSaveAsksAgainAndRedoMakesItSavedAgain) {
    AnsweringDisplay display;
    std::string asked, said;
    int open_after = -1;
    Change(display.script);
    display.script.key(scan::F2);
    display.script.wait(200);
    std::vector<std::uint8_t> saved;
    display.script.call([&] { saved = mostrel::testing::ReadBytes(picture); });
    With(display.script, scan::LeftAlt, scan::Backspace); // undo
    With(display.script, scan::LeftAlt, scan::F3);
    display.script.wait(200);
    display.script.call([&] { asked = QuestionTitle(); });
    display.script.key(scan::Right);
    display.script.key(scan::Right);
    display.script.key(scan::Enter); // cancel
    display.script.wait(200);
    display.script.key_press(scan::LeftShift);
    With(display.script, scan::LeftAlt, scan::Backspace); // redo
    display.script.key_release(scan::LeftShift);
    display.script.key(scan::F2);
    display.script.wait(200);
    display.script.call([&] { said = PromptText(); });
    display.script.key(scan::Space);
    // Unchanged: it closes without a question.
    With(display.script, scan::LeftAlt, scan::F3);
    display.script.wait(200);
    display.script.call([&] { open_after = Pics().open; });
    ASSERT_EQ(Run(display, {"example.mzl"}), 0);
    EXPECT_TRUE(display.errors.empty());
    EXPECT_NE(asked.find("Сохранить example.mzl?"), std::string::npos) << asked;
    EXPECT_EQ(said, "Картинка example.mzl не изменена");
    EXPECT_EQ(open_after, 0);
    EXPECT_EQ(mostrel::testing::ReadBytes(picture), saved);
}

// The file selector's errors, in the shipped words: a drive that is not
// there, a folder that is not there, a folder with more files than the list
// holds. The selector stays open after each until Esc, Esc.
// The shipped list takes every entry of a real folder; a smaller MaxFile, as
// a resource file for a smaller machine would give, shows the full list's error.
void SetMaxFile(int n) {
    const int key = ResourceNameId("MaxFile");
    for (RsrEntry& e : Resources().entries)
        if (e.key == key && e.type == kRsrInt)
            e.value = std::uint16_t(n);
    RsrCacheReset();
}

// A line of a text window of the open selector.
std::string SelectorLine(const char* name) {
    Window* frame = WinFindByName(Display(), "FileName");
    auto* t = frame && frame->AsControl()
                  ? dynamic_cast<Text*>(WinFindByName(frame->AsControl(), name))
                  : nullptr;
    if (!t || !t->buffer)
        return {};
    std::string cells(std::size_t(t->buffer->width()), ' ');
    CellRead(*t->buffer, 0, 0, cells.data(), t->buffer->width());
    return cells.substr(0, cells.find(' '));
}

TEST_F(ProgramMessageTest, TheFileSelectorsErrorsSayWhatWentWrong) {
    // Pictures p1000.mzl and on; with ".." a folder holds one entry more.
    const auto pictures = [&](const char* folder, int n) {
        std::filesystem::create_directory(dir / folder);
        for (int k = 0; k < n; ++k)
            std::ofstream(dir / folder / ("p" + std::to_string(1000 + k) + ".mzl")) << "x";
    };
    pictures("full", 19);
    pictures("pics", 500);
    const struct {
        const char* what;
        const char* typed;
        int max_file; // 0: as shipped
        const char* said;
        std::uint32_t listed; // 0: not looked at
        const char* last;
    } rows[] = {
        {"no such drive", "q:pic", 0, "Нет диска 16", 0, ""},
        {"no such folder", "nowhere/*.mzl", 0, "Нет такого каталога", 0, ""},
        {"entries filling every place", "full/*.mzl", 20, "Файлов больше, чем помещается в список",
         19, "p1017.mzl"},
        {"a folder of 500 pictures", "pics/*.mzl", 0, nullptr, 501, "p1499.mzl"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        LoadResources();
        if (r.max_file)
            SetMaxFile(r.max_file);
        AnsweringDisplay display;
        display.shot = (dir / (std::string("selector_") + r.typed[0] + ".png")).string();
        bool open_after = false;
        std::uint32_t listed = 0;
        std::string last;
        display.script.wait(200);
        display.script.key(scan::F3);
        display.script.wait(200);
        display.script.text(r.typed);
        display.script.key(scan::Enter);
        display.script.wait(300);
        // Once the box has gone: the list, gone through to its end.
        display.when_done = [&](host::HeadlessDisplay& more) {
            more.wait(200);
            more.call([&] { open_after = WinFindByName(Display(), "FileName") != nullptr; });
            if (r.listed)
                With(more, scan::LeftCtrl, scan::End);
            more.wait(200);
            more.call([&] {
                Window* frame = WinFindByName(Display(), "FileName");
                auto* list =
                    frame && frame->AsControl()
                        ? dynamic_cast<LongMenu*>(WinFindByName(frame->AsControl(), "List"))
                        : nullptr;
                listed = list ? list->source->count : 0;
                last = SelectorLine("Status");
            });
            Shot(more, std::string("after_") + r.typed[0] + ".png");
            more.key(scan::Escape);
            more.wait(100);
            more.key(scan::Escape);
            more.wait(200);
        };
        ASSERT_EQ(Run(display, {"example.mzl"}), 0);
        EXPECT_EQ(display.errors,
                  r.said ? std::vector<std::string>{r.said} : std::vector<std::string>{});
        EXPECT_TRUE(open_after);
        if (r.listed) {
            EXPECT_EQ(listed, r.listed);
            EXPECT_EQ(last, r.last);
        }
    }
}

} // namespace
} // namespace mostrel::editor::testing
