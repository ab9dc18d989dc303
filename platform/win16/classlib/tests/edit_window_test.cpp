/*
 * Tests the edit window and the file window on the headless desktop. It covers find and replace
 * through their dialogs or a prepared search record, edit commands sent to the focused edit, and
 * reading, saving and refusing files. Dialog answers are queued as keystrokes before the command
 * is sent, and message box answers are queued through AnswerMessageBoxes. Open creates a visible
 * top-level window of the given type at a fixed place and lets it settle.
 */
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "classlib/app.h"
#include "classlib/edit_window.h"
#include "classlib_fixture.h"
#include "win16/module.h"

namespace {

// Test files go to the directory named by TEST_OUTPUT_DIR, or else to the current one.
std::string OutputDir() {
    const char* dir = std::getenv("TEST_OUTPUT_DIR");
    return dir ? dir : ".";
}

class EditWindows : public ClassLibTest {
protected:
    void TearDown() override {
        win16::UnregisterModules();
        ClassLibTest::TearDown();
    }
    template <typename T, typename... Args>
    T* Open(Args&&... args) {
        auto* w = new T(nullptr, std::forward<Args>(args)...);
        w->attr.style |= WS_VISIBLE;
        w->attr.x = 10, w->attr.y = 10, w->attr.w = 400, w->attr.h = 300;
        EXPECT_TRUE(w->Create());
        win16::RunUntilIdle();
        return w;
    }
    static void SetSearch(cl::SearchRecord& s, const char* find, const char* replace, bool all,
                          bool prompt) {
        // The record is cleared first, so nothing carries over from an earlier case.
        s = {};
        std::strcpy(s.find, find);
        std::strcpy(s.replace, replace);
        s.replace_all = all;
        s.prompt = prompt;
        s.is_replace = 1;
    }
};

TEST_F(EditWindows, FindSelectsForwardWithOrWithoutCase) {
    cl::App app("ESSAI");
    auto* w = Open<cl::EditWindow>("Texte");
    w->editor->SetText("Point A\r\nle point B\r\nPOINT C");
    w->editor->SetSelection(0, 0);
    // The find dialog: the text, then Enter; the case box stays off.
    Type("point");
    Key(host::scan::Enter);
    SendMessage(w->hwnd, WM_COMMAND, cl::kCmEditFind, 0);
    int s, e;
    w->editor->GetSelection(s, e);
    EXPECT_EQ(s, 0);
    EXPECT_EQ(e, 5);
    SendMessage(w->hwnd, WM_COMMAND, cl::kCmEditFindNext, 0);
    w->editor->GetSelection(s, e);
    // Each line end counts as two characters: "Point A" is 7, plus 2 for the line end and 3 for
    // "le ", so the second match starts at 12.
    EXPECT_EQ(s, 12);
    // With case: "point" again, and the mark of the case box.
    Key(host::scan::M, host::scan::LeftAlt);
    Key(host::scan::Enter);
    w->editor->SetSelection(0, 0);
    SendMessage(w->hwnd, WM_COMMAND, cl::kCmEditFind, 0);
    w->editor->GetSelection(s, e);
    EXPECT_EQ(s, 12);
    EXPECT_EQ(+w->search.case_sensitive, 1);
    // Past the last one: a box says so, the selection stays.
    SendMessage(w->hwnd, WM_COMMAND, cl::kCmEditFindNext, 0);
    ASSERT_EQ(win16::MessageBoxHistory().size(), 1u);
    EXPECT_EQ(win16::MessageBoxHistory()[0].text, "\xAB point \xBB introuvable.");
    w->editor->GetSelection(s, e);
    EXPECT_EQ(s, 12);
    delete w;
}

TEST_F(EditWindows, ReplaceOnceAllOrAskingEachTime) {
    cl::App app("ESSAI");
    auto* w = Open<cl::EditWindow>("Texte");
    struct Case {
        bool all, prompt;
        std::vector<int> answers;
        const char* result;
    } cases[] = {
        {false, false, {}, "un droite, un point, un point"},
        {true, false, {}, "un droite, un droite, un droite"},
        {true, true, {IDNO, IDYES, IDCANCEL}, "un point, un droite, un point"},
    };
    for (const Case& c : cases) {
        w->editor->SetText("un point, un point, un point");
        w->editor->SetSelection(0, 0);
        SetSearch(w->search, "point", "droite", c.all, c.prompt);
        win16::AnswerMessageBoxes(c.answers);
        w->DoSearch();
        EXPECT_EQ(w->editor->GetText(), c.result);
    }
    // The replace dialog fills the record from its controls.
    w->editor->SetText("a b a");
    w->editor->SetSelection(0, 0);
    w->search = {};
    Type("a");
    // Tab moves from the find text to the replacement text.
    Key(host::scan::Tab);
    Type("c");
    Key(host::scan::T, host::scan::LeftAlt); // all
    Key(host::scan::Enter);
    SendMessage(w->hwnd, WM_COMMAND, cl::kCmEditReplace, 0);
    EXPECT_EQ(w->editor->GetText(), "c b c");
    delete w;
}

TEST_F(EditWindows, EditCommandsGoToTheEditWithTheFocus) {
    cl::App app("ESSAI");
    auto* w = Open<cl::EditWindow>("Texte");
    w->editor->SetText("abc def");
    SetFocus(w->hwnd); // the window hands the focus to its edit
    EXPECT_EQ(GetFocus(), w->editor->hwnd);
    w->editor->SetSelection(0, 4);
    SendMessage(w->hwnd, WM_COMMAND, cl::kCmEditCut, 0);
    EXPECT_EQ(w->editor->GetText(), "def");
    w->editor->SetSelection(3, 3);
    SendMessage(w->hwnd, WM_COMMAND, cl::kCmEditPaste, 0);
    // Cut put "abc " on the clipboard, and pasting it at the end gives "defabc ".
    EXPECT_EQ(w->editor->GetText(), "defabc ");
    SendMessage(w->hwnd, WM_COMMAND, cl::kCmEditUndo, 0);
    // Undo reverses only the paste.
    EXPECT_EQ(w->editor->GetText(), "def");
    SendMessage(w->hwnd, WM_COMMAND, cl::kCmEditClear, 0);
    EXPECT_EQ(w->editor->GetText(), "");
    delete w;
}

TEST_F(EditWindows, FileWindowReadsSavesAndRefusesWhatItCannotRead) {
    cl::App app("ESSAI");
    std::string name = OutputDir() + "/texte.txt";
    {
        std::ofstream f(name, std::ios::binary | std::ios::trunc);
        f << "Premi\xE8re ligne\r\nSeconde ligne";
    }
    auto* w = Open<cl::FileWindow>("Fichier", name);
    EXPECT_EQ(w->editor->GetText(), "Premi\xE8re ligne\r\nSeconde ligne");
    char caption[260];
    GetWindowText(w->hwnd, caption, sizeof caption);
    EXPECT_EQ(caption, name);
    // Text just read from a file counts as unmodified.
    EXPECT_FALSE(w->editor->IsModified());

    // A modified text asks before closing; Cancel keeps it, Yes saves it.
    w->editor->SetSelection(0, 0);
    w->editor->Insert("X");
    win16::AnswerMessageBoxes({IDCANCEL});
    // Cancel in the save prompt refuses the close; Yes writes the file and then allows it.
    EXPECT_FALSE(w->CanClose());
    win16::AnswerMessageBoxes({IDYES});
    EXPECT_TRUE(w->CanClose());
    std::ifstream in(name, std::ios::binary);
    std::string saved((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(saved, "XPremi\xE8re ligne\r\nSeconde ligne");

    // A file with a NUL byte or a missing one is refused; the text stays.
    std::string binary = OutputDir() + "/binaire.bin";
    {
        std::ofstream f(binary, std::ios::binary | std::ios::trunc);
        f << std::string("ab\0cd", 5);
    }
    std::size_t boxes = win16::MessageBoxHistory().size();
    EXPECT_FALSE(w->Read(binary));
    EXPECT_FALSE(w->Read(OutputDir() + "/absent.txt"));
    // Each refused read shows one box, hence two more.
    EXPECT_EQ(win16::MessageBoxHistory().size(), boxes + 2);
    EXPECT_EQ(win16::MessageBoxHistory()[boxes].text,
              "Le fichier " + binary + " n'est pas un texte.");
    EXPECT_EQ(w->editor->GetText(), "XPremi\xE8re ligne\r\nSeconde ligne");
    // A file that cannot be written leaves the text modified and says so.
    w->editor->Insert("Y");
    // The directory does not exist, so the write fails.
    EXPECT_FALSE(w->Write(OutputDir() + "/absent/dossier/t.txt"));
    EXPECT_TRUE(w->editor->IsModified());
    delete w;
}

} // namespace
