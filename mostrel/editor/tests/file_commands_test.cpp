// Opening, saving, closing and leaving with their questions, the exports,
// the clipboard between two pictures, library members, backgrounds and the
// window commands.
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

#include "edit_fixture.h"
#include "editor/background.h"
#include "editor/clipboard.h"
#include "editor/file_selector.h"
#include "editor/library.h"
#include "editor/picture_commands.h"
#include "editor/raster_export.h"
#include "mostrel/cell_buffer.h"
#include "mostrel/text_window.h"
#include "mostrel/toolkit.h"
#include "test_files.h"

namespace mostrel::editor::testing {
namespace {

namespace fs = std::filesystem;
using mostrel::testing::ReadBytes;
using mostrel::testing::ScratchDir;

constexpr std::uint16_t kLoad = 0x2001, kClose = 0x2002, kExit = 0x2003;
constexpr std::uint16_t kWinNext = 0x2004, kWinPrev = 0x2005, kLoad2 = 0x2006;
constexpr std::uint16_t kRight = 0x14D, kEnter = 13, kEsc = 27;

// The names the file selector would give, in turn.
std::vector<std::string>& Chosen() {
    static std::vector<std::string> names;
    return names;
}
// The member names the library's list would give; what it was offered.
std::vector<std::string>& Members() {
    static std::vector<std::string> names;
    return names;
}
std::string& MemberOffered() {
    static std::string name;
    return name;
}
// Where the last file choice started.
std::string& StartOffered() {
    static std::string directory;
    return directory;
}
int ChooseMemberName(std::string& name, const char*) {
    MemberOffered() = name;
    if (Members().empty())
        return 0;
    name = Members().front();
    Members().erase(Members().begin());
    return 1;
}

constexpr const char* kLibOrFileResources = R"(
*.LibOrFile           Region   r   160 150 479 211
*.LibOrFile           Title    s   "Save as"
*.LibOrFile.QuickMenu DX       i   10
*.LibOrFile.QuickMenu DY       i   1
*.LibOrFile.QuickMenu Number   i   2
*.LibOrFile.QuickMenu Contain  ms  "<File> <Library>"
Prims LibName s "            "
)";

// The name the last file choice proposed.
std::string& NameOffered() {
    static std::string name;
    return name;
}

bool Choose(const char*, const char*, std::string& name, const std::string& start_directory) {
    StartOffered() = start_directory;
    NameOffered() = name;
    if (Chosen().empty())
        return false;
    name = Chosen().front();
    Chosen().erase(Chosen().begin());
    return true;
}

class FileCommandTest : public EditTest {
protected:
    void SetUp() override {
        // The zoomed scale first: the first line that matches is taken.
        Start(std::string("*.Mostrel.Zoom CoefX i 50\n*.Mostrel.Zoom CoefY i 50\n"
                          "*.MostrCon.Title Pattern s \"%s\"\n") +
              kViewResources + EditKeyResources() + kQuestionResources +
              "Display _Load1 i 8193\nDisplay _Close i 8194\nDisplay _Exit i 8195\n"
              "Display _WinNext i 8196\nDisplay _WinPrev i 8197\nDisplay _Load2 i 8198\n"
              "*.MostrCon _SetRect i 8199\n*.MostrCon _SetEM i 8200\n" +
              kLibOrFileResources);
        PictureSlotsInit("/tmp/");
        WinOpen(new BackGrnd, Display());
        JournalReclaimInstall();
        LoadCommandKeys(Display());
        SlotAskSave = AskSaveSlot;
        Loop() = LoopState{};
        PictureFileChooser = Choose;
        PictureMemberChooser = ChooseMemberName;
        dir = ScratchDir("file_commands");
        // The event manager frees it at the end.
        new IdleTask("answers", TypeAnswer, 200, &answers);
    }
    void TearDown() override {
        PictureFileChooser = ChooseFileInSelector;
        PictureMemberChooser = ChooseMember;
        SlotAskSave = nullptr;
        Chosen().clear();
        Members().clear();
        LibraryClose();
        ClipboardClear();
        EditTest::TearDown();
    }
    // A picture file of points at the x positions.
    std::string File(const char* name, std::initializer_list<int> xs) {
        Picture picture;
        for (int x : xs)
            AppendObject(picture.items, Make(kPoint, {{std::int16_t(x), 1000}}));
        const std::string path = (dir / name).string();
        EXPECT_EQ(PictureWrite(picture, path), 1);
        return path;
    }
    PictureView* Load(const std::string& path) {
        Chosen().push_back(path);
        WindowCommand(kLoad);
        return Pics().view;
    }
    static void WindowCommand(std::uint16_t key) {
        RequestRefresh();
        Settle();
        Key(key);
        Settle();
    }
    // The current picture loses its first item.
    static void Change() {
        PictureView* v = Pics().view;
        v->items.head->selected = 1;
        Run("_DelSel");
    }
    // Keys typed one on each idle turn, that is into the questions the
    // queued command asks.
    void Answer(std::initializer_list<std::uint16_t> keys) {
        answers.insert(answers.end(), keys.begin(), keys.end());
    }
    static int TypeAnswer(int, IdleTask& task) {
        auto& keys = *static_cast<std::vector<std::uint16_t>*>(task.data);
        // Only into a question that is up and has the focus.
        Window* box = WinFindByName(Display(), "FileSave");
        for (const char* name : {"FileExist", "LibOrFile", "ErrCon"})
            if (!box)
                box = WinFindByName(Display(), name);
        Control* c = box ? box->AsControl() : nullptr;
        if (keys.empty() || !c || !c->Shown() || !c->focus || !c->focus->Is(kWinActive))
            return 0;
        Key(keys.front());
        keys.erase(keys.begin());
        return 1;
    }
    // The text in the current picture's title bar.
    static std::string TitleShown() {
        auto* bar = dynamic_cast<mostrel::Text*>(WinFindByName(Pics().view->parent, "Title"));
        if (!bar || !bar->buffer)
            return "";
        std::string shown(std::size_t(bar->buffer->width()), ' ');
        CellRead(*bar->buffer, 0, 0, shown.data(), bar->buffer->width());
        const auto a = shown.find_first_not_of(' ');
        return a == std::string::npos ? "" : shown.substr(a, shown.find_last_not_of(' ') + 1 - a);
    }
    fs::path dir;
    std::vector<std::uint16_t> answers;
};

TEST_F(FileCommandTest, OpenSaveAndSaveAs) {
    const std::string a = File("a.mzl", {1000, 2000, 3000});
    const auto original = ReadBytes(a);
    PictureView* v = Load(a);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(Pics().current->path, a);
    EXPECT_EQ(v->items.count, 3);
    Change();
    Run("_Save");
    EXPECT_EQ(ReadBytes(a), Saved(v));
    EXPECT_EQ(ReadBytes(dir / "a.bak"), original);
    EXPECT_EQ(v->mod_count, 0);
    // Unchanged: a message that waits for a click, and nothing written.
    fs::remove(a);
    Command("_Save");
    Mouse(kEvMouseDown, {1, 1});
    Settle();
    EXPECT_FALSE(fs::exists(a));
    // Save as writes even an unchanged picture, under the new name.
    const std::string b = (dir / "b.mzl").string();
    Chosen().push_back(b);
    Run("_SaveAs");
    EXPECT_EQ(ReadBytes(b), Saved(v));
    EXPECT_EQ(Pics().current->path, b);
    // Over an existing file only when told to replace it.
    const std::string c = File("c.mzl", {5});
    const auto c_bytes = ReadBytes(c);
    Chosen().push_back(c);
    Command("_SaveAs");
    Answer({kEsc});
    Settle();
    EXPECT_EQ(ReadBytes(c), c_bytes);
    EXPECT_EQ(Pics().current->path, b);
    Chosen().push_back(c);
    Command("_SaveAs");
    Answer({kEnter});
    Settle();
    EXPECT_EQ(ReadBytes(c), Saved(v));
    EXPECT_EQ(Pics().current->path, c);
}

// Saved under another extension, a picture takes that extension's level
// names (the defaults without a names file) and keeps its mask.
TEST_F(FileCommandTest, SaveAsReadsTheLevelNamesOfTheNewExtension) {
    const auto cwd = fs::current_path();
    fs::current_path(dir);
    std::string names = "(Named\n";
    for (int k = 1; k <= 16; ++k)
        names += (k == 2 ? ";N" : ",N") + std::to_string(k) + "\n";
    std::ofstream(dir / "xyz.lmp") << names << ")\n";
    PictureView* v = Load(File("a.mzl", {1000}));
    ASSERT_NE(v, nullptr);
    ASSERT_EQ(v->mask_names.entries.size(), 17u);
    v->levels.mask = 0x0100;
    struct Row {
        const char* name;
        const char* root;
    } rows[] = {{"b.xyz", "Named"}, {"c.mzl", "0"}};
    for (const Row& r : rows) {
        Chosen().push_back((dir / r.name).string());
        Run("_SaveAs");
        EXPECT_EQ(Pics().current->path, (dir / r.name).string());
        EXPECT_EQ(v->mask_names.entries[0].name, r.root) << r.name;
        EXPECT_EQ(v->levels.mask, 0x0100) << r.name;
    }
    fs::current_path(cwd);
}

TEST_F(FileCommandTest, UndoPastASaveChangesThePictureAndRedoBringsItBack) {
    const std::string a = File("a.mzl", {1000, 2000, 3000});
    PictureView* v = Load(a);
    ASSERT_NE(v, nullptr);
    Change();
    Run("_Save");
    const auto saved = ReadBytes(a);
    // Undone past the save: the picture counts as changed and is written.
    Run("_Undo");
    Run("_Save");
    EXPECT_EQ(v->items.count, 3);
    EXPECT_EQ(ReadBytes(a), Saved(v));
    // Redone: changed again against the file, written again.
    Run("_Redo");
    Run("_Save");
    EXPECT_EQ(ReadBytes(a), saved);
    // Undone and redone without a save between: as saved, nothing written.
    Run("_Undo");
    Run("_Redo");
    fs::remove(a);
    Command("_Save");
    Mouse(kEvMouseDown, {1, 1});
    Settle();
    EXPECT_FALSE(fs::exists(a));
    // A new change while undone past the save can never count as saved.
    Run("_Undo");
    Change();
    Run("_Undo");
    EXPECT_EQ(v->mod_count, 0x8000);
}

TEST_F(FileCommandTest, FilesThatCannotBeOpenedAreReportedAndOpenNothing) {
    const std::string bad = (dir / "bad.mzl").string();
    mostrel::testing::WriteBytes(bad, std::vector<std::uint8_t>{'n', 'o'});
    Load(bad);
    Key(kEnter); // the error box
    Settle();
    EXPECT_EQ(Pics().open, 0);
    EXPECT_EQ(ReadBytes(bad), (std::vector<std::uint8_t>{'n', 'o'}));
    // A missing file is a new picture of that name.
    PictureView* v = Load((dir / "new.mzl").string());
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->items.count, 0);
}

// Leaving, saving as, the view toggles and the clipboard, row by row, each
// on pictures of its own.
TEST_F(FileCommandTest, CommandRows) {
    constexpr std::uint16_t kSetGrid = 103, kSetRect = 8199, kSetEm = 8200;
    auto changed = [] { return Pics().current && SlotChanged(*Pics().current) != 0; };
    struct Row {
        const char* what;
        std::function<void()> run;
    } rows[] = {
        {"window commands without a picture: nothing, no beep",
         [&] {
             const int beeps = Beeps();
             WindowCommand(kWinNext);
             WindowCommand(kWinPrev);
             EXPECT_EQ(Beeps(), beeps);
         }},
        {"an editing command without a picture: a beep",
         [&] {
             const int beeps = Beeps();
             Run("_Save");
             EXPECT_EQ(Beeps(), beeps + 1);
         }},
        {"leaving with nothing changed asks nothing",
         [&] {
             Load(File("a.mzl", {1000}));
             Key(kExit);
             Answer({kEsc}); // would cancel a question
             Settle();
             EXPECT_EQ(Loop().quit, 1);
             EXPECT_EQ(answers.size(), 1u);
             answers.clear();
         }},
        {"leaving: the top picture discarded, the next cancelled",
         [&] {
             const std::string a = File("a.mzl", {1000, 2000}), b = File("b.mzl", {3000, 4000});
             const auto a_bytes = ReadBytes(a), b_bytes = ReadBytes(b);
             Load(a);
             Change();
             Load(b);
             Change();
             Key(kExit);
             Answer({kRight, kEnter, kEsc});
             Settle();
             EXPECT_EQ(Loop().quit, 0);
             EXPECT_EQ(Pics().open, 2);
             for (PictureSlot& slot : *Pics().slots) {
                 if (slot.view) {
                     EXPECT_TRUE(SlotChanged(slot)) << slot.path;
                 }
             }
             EXPECT_EQ(ReadBytes(a), a_bytes);
             EXPECT_EQ(ReadBytes(b), b_bytes);
         }},
        {"leaving: one changed picture discarded",
         [&] {
             const std::string a = File("a.mzl", {1000, 2000});
             const auto a_bytes = ReadBytes(a);
             Load(a);
             Change();
             Key(kExit);
             Answer({kRight, kEnter});
             Settle();
             EXPECT_EQ(Loop().quit, 1);
             EXPECT_EQ(ReadBytes(a), a_bytes);
         }},
        {"leaving: a save that fails keeps the program and the change",
         [&] {
             const std::string a = File("a.mzl", {1000, 2000});
             Load(a);
             Change();
             fs::remove(a);
             fs::create_directories(fs::path(a) / "inside");
             Key(kExit);
             Answer({kEnter, kEnter}); // save; the error box
             Settle();
             EXPECT_EQ(Loop().quit, 0);
             EXPECT_TRUE(changed());
             EXPECT_TRUE(fs::is_directory(a));
         }},
        {"opening cancelled: nothing opened, no beep",
         [&] {
             const int beeps = Beeps();
             WindowCommand(kLoad);
             EXPECT_EQ(Pics().open, 0);
             EXPECT_EQ(Beeps(), beeps);
         }},
        {"closing: a changed picture discarded is closed unwritten",
         [&] {
             const std::string a = File("a.mzl", {1000, 2000});
             const auto a_bytes = ReadBytes(a);
             Load(a);
             Change();
             Key(kClose);
             Answer({kRight, kEnter});
             Settle();
             EXPECT_EQ(Pics().open, 0);
             EXPECT_EQ(ReadBytes(a), a_bytes);
         }},
        {"save as from a file to a file proposes no name",
         [&] {
             Load(File("a.mzl", {1000}));
             NameOffered() = "?";
             Chosen().push_back((dir / "b.mzl").string());
             Run("_SaveAs");
             EXPECT_EQ(NameOffered(), "");
         }},
        {"save as: a write that fails leaves the picture changed",
         [&] {
             Load(File("a.mzl", {1000}));
             Chosen().push_back((dir / "nowhere" / "b.mzl").string());
             Command("_SaveAs");
             Answer({kEnter}); // the error box
             Settle();
             EXPECT_TRUE(changed());
             EXPECT_FALSE(fs::exists(dir / "nowhere"));
         }},
        {"save as: the file choice cancelled changes nothing",
         [&] {
             const std::string a = File("a.mzl", {1000});
             Load(a);
             Run("_SaveAs");
             EXPECT_EQ(Pics().current->path, a);
             EXPECT_FALSE(changed());
             EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
         }},
        {"save as: the question file or library escaped changes nothing",
         [&] {
             ASSERT_EQ(LibraryOpen((dir / "lib.kvl").string()), 1);
             const std::string a = File("a.mzl", {1000});
             Load(a);
             Chosen().push_back((dir / "b.mzl").string());
             Members().push_back("B.MZL");
             Command("_SaveAs");
             Answer({kEsc});
             Settle();
             EXPECT_EQ(Pics().current->path, a);
             EXPECT_EQ(Pics().current->from_library, 0);
             EXPECT_EQ(Chosen().size(), 1u);
             EXPECT_EQ(Members().size(), 1u);
             EXPECT_NE(CurrentLibrary()->SeekAny("B.MZL"), 1);
             Chosen().clear();
             Members().clear();
             LibraryClose();
         }},
        {"save as a member: the member choice cancelled changes nothing",
         [&] {
             ASSERT_EQ(LibraryOpen((dir / "lib.kvl").string()), 1);
             const std::string a = File("a.mzl", {1000});
             Load(a);
             Command("_SaveAs");
             Answer({kRight, kEnter});
             Settle();
             EXPECT_EQ(Pics().current->path, a);
             EXPECT_EQ(Pics().current->from_library, 0);
             EXPECT_FALSE(changed());
             EXPECT_NE(CurrentLibrary()->SeekAny("A.MZL"), 1);
             LibraryClose();
         }},
        {"save as: the title names the picture by its new name",
         [&] {
             const auto cwd = fs::current_path();
             fs::current_path(dir);
             PictureView* v = Load(File("a.mzl", {1000}));
             v->parent->rect = {0, 0, 400, 200};
             v->parent->Layout(nullptr);
             Chosen().push_back((dir / "renamed.mzl").string());
             Run("_SaveAs");
             const std::string shown = TitleShown();
             EXPECT_GE(shown.size(), 7u);
             EXPECT_EQ(std::string("renamed.mzl").rfind(shown, 0), 0u) << shown;
             fs::current_path(cwd);
         }},
        {"redraw draws the whole frame again, not only the picture",
         [&] {
             PictureView* v = Load(File("a.mzl", {1000}));
             v->parent->rect = {0, 0, 300, 200};
             v->parent->Layout(nullptr);
             Settle();
             // A part of the frame outside the view, which counts its paints.
             struct Counted : Window {
                 Counted() : Window("Counted", 0) {}
                 void Paint(const Rect&, int, Window*) override { ++paints; }
                 int paints = 0;
             };
             auto* part = new Counted;
             WinOpen(part, v->parent);
             part->rect = {1, 1, 4, 4};
             Rect view_area = v->rect;
             ASSERT_TRUE(RectIntersect(view_area, part->rect).empty());
             part->paints = 0;
             Run("_Redraw");
             EXPECT_GT(part->paints, 0);
         }},
        {"EM switched: the commands' states are brought up to date",
         [&] {
             PictureView* v = Load(File("a.mzl", {1000}));
             RequestRefresh();
             Settle();
             // Selected behind the commands' back: their states lag.
             v->items.head->selected = 1;
             Settle();
             ASSERT_EQ(Enabled().sel, 0);
             Key(kSetEm);
             Settle();
             EXPECT_EQ(v->em_flag, 1);
             EXPECT_EQ(Enabled().sel, 1);
         }},
        {"grid on and off again, rectangles, EM and zoom: no change to save",
         [&] {
             PictureView* v = Load(File("a.mzl", {1000}));
             WindowCommand(kSetGrid);
             EXPECT_EQ(v->grid, 1);
             EXPECT_TRUE(changed());
             WindowCommand(kSetGrid);
             EXPECT_FALSE(changed());
             WindowCommand(kSetRect);
             WindowCommand(kSetEm);
             EXPECT_EQ(v->rect_mode, 1);
             EXPECT_EQ(v->em_flag, 1);
             Run("_Zoom");
             EXPECT_FALSE(changed());
             Run("_Zoom");
             EXPECT_FALSE(changed());
         }},
        {"fixing a changed picture saves it with the extent of its items now",
         [&] {
             const std::string a = File("a.mzl", {1000, 2000, 9000});
             PictureView* v = Load(a);
             v->items.tail->selected = 1;
             Run("_DelSel");
             Run("_FixWin");
             PictureDoc doc;
             ASSERT_EQ(LoadPicture(a, doc), kLoadRead);
             ClearObjects(doc.picture.items);
             EXPECT_EQ(doc.picture.fixed, 1);
             EXPECT_EQ(doc.picture.fixed_region, v->fixed_region);
             v->Update();
             EXPECT_EQ(doc.picture.fixed_region, v->fixed_region);
             EXPECT_LT(doc.picture.fixed_region.x2, 9000);
         }},
        {"no background to remove is no change; fixing is one, saved at once",
         [&] {
             const std::string a = File("a.mzl", {1000});
             Load(a);
             Run("_PCXCBgr");
             EXPECT_FALSE(changed());
             Run("_FixWin");
             EXPECT_FALSE(changed());
             PictureDoc doc;
             ASSERT_EQ(LoadPicture(a, doc), kLoadRead);
             EXPECT_EQ(doc.picture.fixed, 1);
             ClearObjects(doc.picture.items);
         }},
        {"paste with an empty clipboard: a beep",
         [&] {
             PictureView* v = Load(File("a.mzl", {1000}));
             const int beeps = Beeps();
             Run("_ClpPaste");
             EXPECT_EQ(Beeps(), beeps + 1);
             EXPECT_EQ(v->items.count, 1);
         }},
        {"pasting twice puts two sets of copies; the clipboard stays",
         [&] {
             PictureView* v = Load(File("a.mzl", {1000, 2000}));
             v->items.head->selected = 1;
             Run("_ClpCopy");
             for (int paste = 0; paste < 2; ++paste) {
                 Command("_ClpPaste");
                 Mouse(kEvMouseDown, {300, 200});
                 Mouse(kEvMouseMove, {300, 205});
                 Mouse(kEvMouseUp, {300, 205});
                 Settle();
             }
             EXPECT_EQ(v->items.count, 4);
             EXPECT_EQ(Clipboard().count, 1);
             EXPECT_EQ(Pics().current->undo_count, 2);
         }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        r.run();
        // Closed unasked for the next row.
        for (PictureSlot& slot : *Pics().slots)
            if (slot.view) {
                slot.view->mod_count = 0;
                slot.view->fixed = 0;
                slot.view->grid = slot.view->grid_saved;
                WindowDestroy(slot.view->parent);
            }
        Settle();
        Loop().quit = 0;
        ClipboardClear();
        answers.clear();
        for (const auto& entry : fs::directory_iterator(dir))
            fs::remove_all(entry.path());
    }
}

TEST_F(FileCommandTest, CloseAndExitAskAboutChanges) {
    const std::string a = File("a.mzl", {1000, 2000}), b = File("b.mzl", {3000, 4000});
    const auto a_bytes = ReadBytes(a);
    PictureView* va = Load(a);
    Change();
    // Cancelled: the picture stays open, the file as it was.
    Key(kClose);
    Answer({kEsc});
    Settle();
    EXPECT_EQ(Pics().open, 1);
    EXPECT_EQ(ReadBytes(a), a_bytes);
    // Saved, then closed.
    const auto a_saved = Saved(va);
    Key(kClose);
    Answer({kEnter});
    Settle();
    EXPECT_EQ(Pics().open, 0);
    EXPECT_EQ(ReadBytes(a), a_saved);
    // Nothing to close: a beep.
    const int beeps = Beeps();
    Key(kClose);
    Settle();
    EXPECT_EQ(Beeps(), beeps + 1);
    // Two changed pictures: b on top is saved, the question for a is cancelled.
    PictureView* va2 = Load(a);
    Change();
    PictureView* vb = Load(b);
    Change();
    Key(kExit);
    Answer({kEnter, kEsc});
    Settle();
    EXPECT_EQ(Loop().quit, 0);
    EXPECT_EQ(ReadBytes(b), Saved(vb));
    EXPECT_EQ(ReadBytes(a), a_saved);
    Key(kExit);
    Answer({kEnter});
    Settle();
    EXPECT_EQ(Loop().quit, 1);
    EXPECT_EQ(ReadBytes(a), Saved(va2));
}

TEST_F(FileCommandTest, ExportsToTextAndTexBesideThePicture) {
    const std::string a = File("a.mzl", {1000, 2000});
    Load(a);
    Run("_2text");
    Run("_2tex");
    EXPECT_TRUE(fs::exists(dir / "a.tex"));
    // The text form: its two comment lines in the DOS code page naming the
    // picture, the body, and "EndOfFile" with no line end after it.
    const auto text = ReadBytes(dir / "a.lzm");
    const std::string lzm(text.begin(), text.end());
    const std::string head = "//\x92\xa5\xaa\xe1\xe2\xae\xa2\xae\xa5 \xaf\xe0\xa5\xa4\xe1\xe2\xa0"
                             "\xa2\xab\xa5\xad\xa8\xa5 \xe4\xa0\xa9\xab\xa0 MOSTREL'\xa0\n"
                             "//\x94\xa0\xa9\xab: " +
                             a + "\n\nFixed 0\n";
    EXPECT_EQ(lzm.substr(0, head.size()), head);
    EXPECT_TRUE(lzm.ends_with("EndControlPoints\n\nEndOfFile")) << lzm;
    // A folder where the text file should go: reported, the folder kept.
    fs::remove(dir / "a.lzm");
    fs::create_directory(dir / "a.lzm");
    Command("_2text");
    Key(kEnter);
    Settle();
    EXPECT_TRUE(fs::is_directory(dir / "a.lzm"));
}

// TeX saves the picture first only when its items changed; the grid
// switched on alone is no reason to write it (or its backup) again.
TEST_F(FileCommandTest, TexSavesFirstOnlyWhenItemsChanged) {
    const std::string a = File("a.mzl", {1000, 2000});
    PictureView* v = Load(a);
    const auto before = ReadBytes(a);
    RequestRefresh();
    Settle();
    Key(103); // "_SetGrid"
    Settle();
    Run("_2tex");
    EXPECT_TRUE(fs::exists(dir / "a.tex"));
    EXPECT_EQ(ReadBytes(a), before);
    EXPECT_FALSE(fs::exists(dir / "a.bak"));
    EXPECT_EQ(v->grid, 1);
    EXPECT_NE(v->grid_saved, 1); // still to be saved
    Change();
    Run("_2tex");
    EXPECT_EQ(ReadBytes(a), Saved(v));
    EXPECT_TRUE(fs::exists(dir / "a.bak"));
}

// "_2tex" on a picture whose changes were undone past its save, on one
// without an extension, and where the save or the TeX file cannot be
// written: a failing save has said why and the TeX is written all the same.
TEST_F(FileCommandTest, TexSavesWhatChangedAndWritesWhateverFails) {
    struct Row {
        const char* what;
        const char* picture;                                 // its file name in the folder
        std::function<void(const std::string& path)> before; // after it is loaded
        bool answer;                                         // an error box to answer
        std::function<void(const std::string& path, PictureView* v)> check;
    };
    Row rows[] = {
        {"a change undone past the save: saved first", "a.mzl",
         [&](const std::string&) {
             Change();
             Run("_Save");
             fs::remove(dir / "a.bak");
             Run("_Undo");
             ASSERT_EQ(Pics().view->mod_count, 0xFFFF); // one below 0, in 16 bits
         },
         false,
         [&](const std::string& a, PictureView* v) {
             EXPECT_EQ(ReadBytes(a), Saved(v));
             EXPECT_TRUE(fs::exists(dir / "a.bak"));
             EXPECT_EQ(v->mod_count, 0);
             EXPECT_TRUE(fs::exists(dir / "a.tex"));
         }},
        {"a name without extension", "pic", nullptr, false,
         [&](const std::string&, PictureView*) { EXPECT_TRUE(fs::exists(dir / "pic.tex")); }},
        {"the TeX file cannot be made: said, the save made", "a.mzl",
         [&](const std::string&) {
             Change();
             fs::create_directory(dir / "a.tex");
         },
         true,
         [&](const std::string& a, PictureView* v) {
             EXPECT_EQ(ReadBytes(a), Saved(v));
             EXPECT_TRUE(fs::is_directory(dir / "a.tex"));
         }},
        {"the save fails: the TeX written all the same", "a.mzl",
         [&](const std::string& a) {
             Change();
             // The picture's name taken by a folder: its save cannot be put there.
             fs::remove(a);
             fs::create_directories(fs::path(a) / "inside");
         },
         true,
         [&](const std::string& a, PictureView* v) {
             EXPECT_TRUE(fs::is_directory(a));
             EXPECT_NE(v->mod_count, 0);
             const auto tex = ReadBytes(dir / "a.tex");
             EXPECT_NE(std::string(tex.begin(), tex.end()).find("\\end{picture}"),
                       std::string::npos);
         }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        for (const char* n : {"a.mzl", "a.bak", "a.tex", "pic", "pic.tex"})
            fs::remove_all(dir / n);
        const std::string path = File(r.picture, {1000, 2000});
        PictureView* v = Load(path);
        ASSERT_NE(v, nullptr);
        if (r.before)
            r.before(path);
        Command("_2tex");
        if (r.answer)
            Key(kEnter);
        Settle();
        r.check(path, v);
        v->mod_count = 0;
        WindowCommand(kClose);
    }
}

TEST_F(FileCommandTest, ClipboardBetweenTwoPictures) {
    const std::string a = File("a.mzl", {1000, 2000, 3000}), b = File("b.mzl", {500});
    PictureView* va = Load(a);
    Control* frame_a = va->parent;
    At(va, 0)->selected = At(va, 2)->selected = 1;
    // A selected item off the mask is copied too, and stays selected.
    const std::uint16_t mask = va->levels.mask, levels = At(va, 1)->levels;
    At(va, 1)->selected = 1;
    At(va, 1)->levels = 0x0100;
    va->levels.mask = 0x0001;
    Run("_ClpCopy");
    EXPECT_EQ(Clipboard().count, 3);
    EXPECT_EQ(Selected(va), (std::vector<int>{1}));
    At(va, 1)->selected = 0;
    At(va, 1)->levels = levels;
    va->levels.mask = mask;
    ClipboardClear();
    At(va, 0)->selected = At(va, 2)->selected = 1;
    Run("_ClpCopy");
    EXPECT_EQ(Clipboard().count, 2);
    EXPECT_TRUE(Selected(va).empty());
    PictureView* vb = Load(b);
    const auto before = Bytes(vb);
    // Pasted where they were, then moved with the mouse by ten pixels of
    // 100 units, wherever the view scrolled to.
    Command("_ClpPaste");
    Mouse(kEvMouseDown, {300, 200});
    Mouse(kEvMouseMove, {300, 205});
    Mouse(kEvMouseMove, {300, 210});
    Mouse(kEvMouseUp, {300, 210});
    Settle();
    ASSERT_EQ(vb->items.count, 3);
    EXPECT_EQ(At(vb, 0)->head->pos(), (Point{1000, 2000}));
    EXPECT_EQ(At(vb, 1)->head->pos(), (Point{3000, 2000}));
    EXPECT_EQ(Selected(vb), (std::vector<int>{0, 1}));
    EXPECT_EQ(Pics().current->undo_count, 1);
    UndoRedo(vb, before);
    // A cancelled paste leaves picture and journal as before.
    Run("_Undo");
    Command("_ClpPaste");
    Key(kEsc);
    Settle();
    EXPECT_EQ(Bytes(vb), before);
    EXPECT_EQ(Pics().current->undo_count, 0);
    EXPECT_EQ(Pics().current->redo_count, 1);
    // Cut from the first picture: one step to undo.
    PictureSelect(frame_a);
    const auto a_before = Bytes(va);
    At(va, 1)->selected = 1;
    Run("_ClpCut");
    EXPECT_EQ(va->items.count, 2);
    EXPECT_EQ(Clipboard().count, 1);
    UndoRedo(va, a_before);
    // A clipboard of which no copy can be made pastes nothing, and the cut
    // before stays the step to undo.
    ClipboardClear();
    Prim* no_copy = Make(kPoint, {{1000, 1000}});
    no_copy->type = kQuadrat; // a kind no copy is ever made of
    AppendObject(Clipboard(), no_copy);
    const auto cut = Bytes(va);
    Command("_ClpPaste");
    Key(kEsc);
    Settle();
    EXPECT_EQ(Bytes(va), cut);
    EXPECT_EQ(Pics().current->undo_count, 1);
    EXPECT_EQ(Pics().current->redo_count, 0);
    ClipboardClear();
}

// The clipboard takes the selected items of every level, each keeping its
// own level word; copying deselects whatever the type filter says, cutting
// deletes only what the current mask shows, and the pasted copies take the
// level of the picture they go into.
TEST_F(FileCommandTest, ClipboardLevelsAndTheTypeFilter) {
    PictureView* va = Load(File("a.mzl", {1000, 2000, 3000}));
    // The first on level 3, off the mask; the others on level 1.
    At(va, 0)->levels = 0x0004;
    At(va, 1)->levels = At(va, 2)->levels = 0x0001;
    va->levels.mask = 0x0001;
    for (Prim* p = va->items.head; p; p = p->next)
        p->selected = 1;
    // Lines only in the filter: the selected points are deselected all the same.
    TypeFilter() = std::uint8_t(TypeTable(kLine).class_bit);
    Run("_ClpCopy");
    TypeFilter() = 0;
    ASSERT_EQ(Clipboard().count, 3);
    EXPECT_EQ(Clipboard().head->levels, 0x0004);
    EXPECT_EQ(Clipboard().tail->levels, 0x0001);
    EXPECT_EQ(Selected(va), (std::vector<int>{0}));
    EXPECT_EQ(va->mod_count, 0);
    EXPECT_EQ(Pics().current->undo_count, 0);
    // Cut: both selected copied, only the one the mask shows deleted.
    At(va, 1)->selected = 1;
    Run("_ClpCut");
    EXPECT_EQ(Clipboard().count, 2);
    ASSERT_EQ(va->items.count, 2);
    EXPECT_EQ(At(va, 0)->levels, 0x0004);
    EXPECT_EQ(Pics().current->undo_count, 1);
    // Pasted into a picture whose mask is level 2.
    PictureView* vb = Load(File("b.mzl", {500}));
    vb->levels.mask = 0x0002;
    Command("_ClpPaste");
    Mouse(kEvMouseDown, {300, 200});
    Mouse(kEvMouseMove, {300, 205});
    Mouse(kEvMouseUp, {300, 205});
    Settle();
    ASSERT_EQ(vb->items.count, 3);
    EXPECT_EQ(At(vb, 0)->levels, 0x0002);
    EXPECT_EQ(At(vb, 1)->levels, 0x0002);
    EXPECT_EQ(Clipboard().head->levels, 0x0004);
}

// A paste keeps the view where it is when one of the copies can be seen in
// it, and otherwise brings the first copy's first point to the middle. The
// target picture reaches far on every side, so that no scroll is cut short
// at its edges.
TEST_F(FileCommandTest, PasteRows) {
    const struct {
        const char* what;
        std::vector<Point> points; // of the copied items, in order
        bool scrolls;
    } rows[] = {
        {"in view: no scroll", {{600, 1000}}, false},
        {"the second in view: no scroll", {{15000, 15000}, {600, 1000}}, false},
        {"all far off: the first one's point comes to the middle",
         {{10000, 12000}, {15000, 15000}},
         true},
        {"near the lowest coordinates: brought into view at the edge", {{-29500, -29500}}, true}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        Picture source;
        for (Point p : r.points)
            AppendObject(source.items, Make(kPoint, {{p.x, p.y}}));
        const std::string a = (dir / "source.mzl").string();
        ASSERT_EQ(PictureWrite(source, a), 1);
        PictureView* va = Load(a);
        for (Prim* p = va->items.head; p; p = p->next)
            p->selected = 1;
        Run("_ClpCopy");
        Picture wide;
        for (std::int16_t at : {-30000, 30000})
            AppendObject(wide.items, Make(kPoint, {{at, at}}));
        const std::string target = (dir / "target.mzl").string();
        ASSERT_EQ(PictureWrite(wide, target), 1);
        PictureView* vb = Load(target);
        // A small place on the screen, which the view's visible area needs.
        vb->parent->rect = {0, 0, 100, 80};
        vb->parent->Layout(nullptr);
        vb->parent->Update();
        const Point first = Clipboard().head->head->pos();
        const Rect before = vb->pic_visible;
        bool seen = false;
        for (Point p : r.points)
            seen = seen || RectContains(before, p);
        ASSERT_EQ(seen, !r.scrolls);
        Command("_ClpPaste");
        // The copies moved with the mouse by a few pixels, and put down.
        Rect shown = WinArea(vb);
        WinRectToScreen(vb, shown);
        Point at{std::int16_t((shown.x1 + shown.x2) / 2), std::int16_t((shown.y1 + shown.y2) / 2)};
        Mouse(kEvMouseDown, at);
        at.y = std::int16_t(at.y + 5);
        Mouse(kEvMouseMove, at);
        Mouse(kEvMouseUp, at);
        Settle();
        ASSERT_EQ(vb->items.count, 2 + Clipboard().count);
        if (r.scrolls && first.x < -20000) {
            // Cut short by the picture's edge.
            EXPECT_TRUE(RectContains(vb->pic_visible, first));
            EXPECT_LE(vb->pic_visible.x1, -30000);
        } else if (r.scrolls) {
            // To the middle, as near as the view's pixels allow.
            const int w = before.x2 - before.x1 + 1, h = before.y2 - before.y1 + 1;
            EXPECT_LE(std::abs(vb->pic_visible.x1 - (first.x - w / 2)), vb->coef_x / 2);
            EXPECT_LE(std::abs(vb->pic_visible.y1 - (first.y - h / 2)), vb->coef_y / 2);
        } else {
            EXPECT_EQ(vb->pic_visible, before);
        }
        for (PictureView* v : {vb, va}) {
            v->mod_count = 0;
            WindowDestroy(v->parent);
        }
        Settle();
    }
}

// Opening and saving as both offer the picture directory ("comp.par" PICT)
// to start the choice in.
TEST_F(FileCommandTest, PictureChoicesStartInThePictureDirectory) {
    fs::create_directory(dir / "pics");
    const std::string kept = PictureStartDirectory();
    PictureStartDirectory() = (dir / "pics").string();
    const std::string a = File("a.mzl", {1000});
    const struct {
        const char* command;
        bool window;
    } rows[] = {{"_Load1", true}, {"_SaveAs", false}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.command);
        StartOffered().clear();
        if (r.window) {
            Load(a);
        } else {
            Chosen().push_back((dir / "pics" / "b.mzl").string());
            Run(r.command);
        }
        ASSERT_FALSE(StartOffered().empty());
        EXPECT_TRUE(fs::equivalent(HostPathOf(StartOffered()), dir / "pics")) << StartOffered();
    }
    EXPECT_TRUE(fs::exists(dir / "pics" / "b.mzl"));
    PictureStartDirectory() = kept;
}

TEST_F(FileCommandTest, WindowCommandsFixingAndZoom) {
    const std::string a = File("a.mzl", {1000}), b = File("b.mzl", {2000, 3000});
    // Frames with a place on the screen, which focus needs.
    Load(a)->parent->rect = {0, 0, 300, 200};
    PictureView* vb = Load(b);
    vb->parent->rect = {100, 100, 400, 300};
    // The bottom-most picture comes forward, then the next in turn.
    WindowCommand(kWinNext);
    EXPECT_EQ(Pics().current->path, a);
    WindowCommand(kWinPrev);
    EXPECT_EQ(Pics().current->path, b);
    // Fixing a changed picture saves it first; fixing an unchanged one and
    // freeing it write nothing.
    Change();
    Run("_FixWin");
    EXPECT_EQ(vb->fixed, 1);
    EXPECT_EQ(ReadBytes(b), Saved(vb));
    EXPECT_STREQ(vb->parent->context.explicit_string, "FIX");
    EXPECT_STREQ(WinFindByName(vb->parent, "Title")->context.explicit_string, "FIX");
    fs::remove(b);
    Run("_FixWin");
    EXPECT_EQ(vb->fixed, 0);
    EXPECT_EQ(vb->parent->context.explicit_string, nullptr);
    EXPECT_EQ(WinFindByName(vb->parent, "Title")->context.explicit_string, nullptr);
    Run("_FixWin");
    EXPECT_FALSE(fs::exists(b));
    // A picture stored fixed opens with the fixed look.
    Picture fixed;
    fixed.fixed = 1;
    AppendObject(fixed.items, Make(kPoint, {{1000, 1000}}));
    const std::string c = (dir / "c.mzl").string();
    ASSERT_EQ(PictureWrite(fixed, c), 1);
    PictureView* vc = Load(c);
    ASSERT_NE(vc, nullptr);
    EXPECT_STREQ(vc->parent->context.explicit_string, "FIX");
    EXPECT_STREQ(WinFindByName(vc->parent, "Title")->context.explicit_string, "FIX");
    PictureSelect(vb->parent);
    // The view takes its scale from the context it now has.
    Run("_Zoom");
    EXPECT_STREQ(vb->context.explicit_string, "Zoom");
    EXPECT_EQ(vb->coef_x, 50);
    EXPECT_EQ(vb->coef_y, 50);
    Run("_Zoom");
    EXPECT_EQ(vb->context.explicit_string, nullptr);
    EXPECT_EQ(vb->coef_x, 100);
    EXPECT_EQ(vb->coef_y, 100);
}

// "_WinNext" gives the focus to the bottom-most frame that can take it: one
// hidden, disabled, passive or without the tab flag is passed over; when
// only the focused one is left, the focus cannot move and a beep says so.
TEST_F(FileCommandTest, NextWindowPassesOverThoseThatCannotTakeTheFocus) {
    const std::string a = File("a.mzl", {1000}), b = File("b.mzl", {2000}),
                      c = File("c.mzl", {3000});
    Control* fa = Load(a)->parent;
    fa->rect = {0, 0, 300, 200};
    Control* fb = Load(b)->parent;
    fb->rect = {50, 50, 350, 250};
    Control* fc = Load(c)->parent;
    fc->rect = {100, 100, 400, 300};
    const struct {
        const char* what;
        std::uint16_t set_a, clear_a, set_b;
        const std::string& focused;
        int beeps;
    } rows[] = {
        {"the bottom-most frame", 0, 0, 0, a, 0},
        {"a hidden one passed over", kWinHidden, 0, 0, b, 0},
        {"a disabled one passed over", kWinDisabled, 0, 0, b, 0},
        {"a passive one passed over", kWinPassive, 0, 0, b, 0},
        {"one without the tab flag passed over", 0, kWinTabStop, 0, b, 0},
        {"only the focused one left: a beep", kWinHidden, 0, kWinHidden, c, 1},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        // a, b, c from the bottom up, c focused.
        for (Control* f : {fa, fb, fc})
            Display()->FocusChild(f);
        Settle();
        ASSERT_EQ(Pics().current->path, c);
        const std::uint16_t flags_a = fa->flags, flags_b = fb->flags;
        fa->flags = std::uint16_t((fa->flags | r.set_a) & ~r.clear_a);
        fb->flags = std::uint16_t(fb->flags | r.set_b);
        const int beeps = Beeps();
        WindowCommand(kWinNext);
        EXPECT_EQ(Pics().current->path, r.focused);
        EXPECT_EQ(Beeps(), beeps + r.beeps);
        fa->flags = flags_a;
        fb->flags = flags_b;
    }
}

TEST_F(FileCommandTest, LibraryMembersSavedAndOpened) {
    const std::string a = File("a.mzl", {1000, 2000});
    // Without a library: a beep and nothing asked.
    const int beeps = Beeps();
    Members().push_back("A.MZL");
    WindowCommand(kLoad2);
    EXPECT_EQ(Beeps(), beeps + 1);
    EXPECT_EQ(Pics().open, 0);
    Members().clear();

    ASSERT_EQ(LibraryOpen((dir / "lib.kvl").string()), 1);
    PictureView* v = Load(a);
    // Into the library: the file's name is offered.
    Members().push_back("A.MZL");
    Command("_SaveAs");
    Answer({kRight, kEnter});
    Settle();
    EXPECT_EQ(MemberOffered(), "a.mzl");
    EXPECT_EQ(Pics().current->path, "A.MZL");
    EXPECT_EQ(Pics().current->from_library, 1);
    PictureLibrary& lib = *CurrentLibrary();
    ASSERT_EQ(lib.SeekAny("A.MZL"), 1);
    EXPECT_EQ(lib.MemberData(), Saved(v));
    // Saved again over the member, after a change; the file stays as it was.
    const auto file_bytes = ReadBytes(a);
    Change();
    Run("_Save");
    ASSERT_EQ(lib.SeekAny("A.MZL"), 1);
    EXPECT_EQ(lib.MemberData(), Saved(v));
    EXPECT_EQ(ReadBytes(a), file_bytes);
    const auto items = Bytes(v);
    // An existing member is replaced only when told to (here "Cancel",
    // chosen with the arrow key).
    const auto member = lib.MemberData();
    Change();
    Members().push_back("A.MZL");
    Command("_SaveAs");
    Answer({kRight, kEnter, kRight, kEnter});
    Settle();
    EXPECT_EQ(MemberOffered(), "");
    ASSERT_EQ(lib.SeekAny("A.MZL"), 1);
    EXPECT_EQ(lib.MemberData(), member);
    EXPECT_TRUE(SlotChanged(*Pics().current));
    // Back to a file: the member's name is offered.
    Chosen().push_back((dir / "back.mzl").string());
    Command("_SaveAs");
    Answer({kEnter});
    Settle();
    EXPECT_EQ(NameOffered(), "A.MZL");
    EXPECT_EQ(Pics().current->from_library, 0);
    EXPECT_EQ(ReadBytes(dir / "back.mzl"), Saved(v));
    Key(kClose);
    Settle();
    // Opened from the library.
    Members().push_back("A.MZL");
    WindowCommand(kLoad2);
    ASSERT_EQ(Pics().open, 1);
    EXPECT_EQ(Pics().current->from_library, 1);
    EXPECT_EQ(Bytes(Pics().view), items);
}

// Another library made current while members of the old one are open: each
// changed member is asked about in turn; a refusal keeps everything as it
// was, otherwise the members are closed (saved into the old library when told
// to) and a picture from a file stays open.
TEST_F(FileCommandTest, AnotherLibraryClosesTheOldOnesMembers) {
    struct Case {
        const char* what;
        std::vector<bool> changed; // per member P1, P2
        std::vector<std::uint16_t> answers;
        const char* next; // the library opened next
        int result;
        bool switched;
        std::vector<bool> saved; // per member: its changes in the old library
    } cases[] = {
        {"unchanged: nothing asked", {false, false}, {}, "l2.kvl", 1, true, {false, false}},
        {"saved", {true, false}, {kEnter}, "l2.kvl", 1, true, {true, false}},
        {"discarded", {true, false}, {kRight, kEnter}, "l2.kvl", 1, true, {false, false}},
        {"cancelled", {true, false}, {kEsc}, "l2.kvl", 0, false, {false, false}},
        {"the first saved, the second cancelled",
         {true, true},
         {kEnter, kEsc},
         "l2.kvl",
         0,
         false,
         {true, false}},
        {"no library: nothing asked", {true, false}, {}, "notes.kvl", -1, false, {false, false}},
    };
    std::ofstream(dir / "notes.kvl") << "not a library";
    const std::string l1 = (dir / "l1.kvl").string();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(l1);
        fs::remove(dir / "l2.kvl");
        ASSERT_EQ(LibraryOpen(l1), 1);
        std::vector<std::vector<std::uint8_t>> members;
        for (const char* name : {"p1.mzl", "p2.mzl"}) {
            ASSERT_EQ(CurrentLibrary()->AddFile(name, File(name, {1000, 2000}), false), 0);
            members.push_back(CurrentLibrary()->MemberData());
        }
        PictureView* file = Load(File("f.mzl", {7}));
        ASSERT_NE(file, nullptr);
        for (std::size_t i = 0; i < 2; ++i) {
            Members().push_back(i ? "P2.MZL" : "P1.MZL");
            WindowCommand(kLoad2);
            ASSERT_EQ(Pics().current->from_library, 1);
            if (c.changed[i])
                Change();
        }
        ASSERT_EQ(Pics().open, 3);
        answers.insert(answers.end(), c.answers.begin(), c.answers.end());
        EXPECT_EQ(LibraryOpen((dir / c.next).string()), c.result);
        Settle();
        EXPECT_TRUE(answers.empty());
        answers.clear();
        ASSERT_NE(CurrentLibrary(), nullptr);
        EXPECT_EQ(CurrentLibrary()->path() == l1, !c.switched);
        EXPECT_EQ(Pics().open, c.switched ? 1 : 3);
        int from_files = 0;
        for (const PictureSlot& slot : *Pics().slots)
            from_files += slot.view && !slot.from_library;
        EXPECT_EQ(from_files, 1);
        // The old library's members as they now are.
        const auto check = [&](PictureLibrary& lib) {
            for (std::size_t i = 0; i < 2; ++i) {
                ASSERT_EQ(lib.SeekAny(i ? "P2.MZL" : "P1.MZL"), 1);
                EXPECT_EQ(lib.MemberData() != members[i], c.saved[i]) << i;
            }
        };
        if (c.switched) {
            PictureLibrary old(l1, "", kLibraryKey);
            ASSERT_TRUE(old.usable());
            check(old);
        } else {
            check(*CurrentLibrary());
        }
        // Closed without questions for the next case.
        for (PictureSlot& slot : *Pics().slots)
            if (slot.view && slot.view->parent)
                WindowDestroy(slot.view->parent);
        Settle();
        ASSERT_EQ(Pics().open, 0);
        LibraryClose();
    }
}

// The name kept for the next start follows the current library; one longer
// than its field is not cut (the cut name would make another library at the
// next start) but left blank.
TEST_F(FileCommandTest, TheCurrentLibrarysNameIsKeptWhereItFits) {
    std::ofstream(dir / "notes.kvl") << "not a library";
    const struct {
        const char* what;
        bool none_before;
        const char* name;
        int result;
        const char* kept;
    } rows[] = {
        {"a library opened", true, "lib.kvl", 1, "lib.kvl     "},
        {"another one", false, "other.kvl", 1, "other.kvl   "},
        {"a name beginning with a blank: none wanted", false, " x.kvl", 0, "lib.kvl     "},
        {"no library: the old one's name stays", false, "notes.kvl", -1, "lib.kvl     "},
        {"no library and none before: blanks", true, "notes.kvl", -1, "            "},
        {"a name too long for the field: blanks", false, "a-long-name.kvl", 1, "            "},
    };
    const auto cwd = fs::current_path();
    fs::current_path(dir);
    char* field = RsrStr(nullptr, "Prims", "LibName");
    ASSERT_NE(field, nullptr);
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        LibraryClose();
        std::memset(field, ' ', std::strlen(field));
        if (!r.none_before) {
            ASSERT_EQ(LibraryOpen("lib.kvl"), 1);
        }
        EXPECT_EQ(LibraryOpen(r.name), r.result);
        EXPECT_EQ(std::string(field), r.kept);
        EXPECT_EQ(CurrentLibrary() != nullptr, r.result == 1 || !r.none_before);
    }
    LibraryClose();
    fs::current_path(cwd);
}

TEST_F(FileCommandTest, BackgroundsSetAndRemovedAreChangesOfThePicture) {
    fs::create_directories(dir / "bg");
    fs::create_directories(dir / "pics");
    PixelImage image;
    image.width = 16;
    image.height = 4;
    image.pixels.assign(64, 3);
    mostrel::testing::WriteBytes((dir / "bg" / "back.pcx").string(),
                                 EncodeRaster(RasterKind::kPcx, image));
    const std::string a = File("pics/a.mzl", {1000});
    PictureView* v = Load(a);
    auto saved = [&] {
        PictureDoc doc;
        EXPECT_EQ(LoadPicture(a, doc), kLoadRead);
        ClearObjects(doc.picture.items);
        return doc.picture.back_name;
    };
    // Named from the picture's folder, shown, and saved as a change.
    Chosen().push_back((dir / "bg" / "back.pcx").string());
    Run("_PCXSBgr");
    // The choice starts in the picture's folder, as the machine names it.
    EXPECT_FALSE(StartOffered().empty());
    EXPECT_TRUE(fs::equivalent(HostPathOf(StartOffered()), dir / "pics")) << StartOffered();
    const ViewBackground* back = BackgroundOf(*v);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->name, "..\\bg\\back.pcx");
    EXPECT_EQ(back->raster.width(), 16);
    Run("_Save");
    EXPECT_EQ(saved(), "..\\bg\\back.pcx");
    // A file that is no background is reported and changes nothing.
    Chosen().push_back(a);
    Command("_GIFSBgr");
    Key(kEnter);
    Settle();
    back = BackgroundOf(*v);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->name, "..\\bg\\back.pcx");
    EXPECT_EQ(back->raster.width(), 16);
    // Cancelled choice: nothing happens.
    Run("_PCXSBgr");
    EXPECT_NE(BackgroundOf(*v), nullptr);
    // A GIF in place of the PCX: read as a GIF and kept as one.
    image.width = 8;
    image.height = 8;
    mostrel::testing::WriteBytes((dir / "bg" / "back.gif").string(),
                                 EncodeRaster(RasterKind::kGif, image));
    Chosen().push_back((dir / "bg" / "back.gif").string());
    Run("_GIFSBgr");
    back = BackgroundOf(*v);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->name, "..\\bg\\back.gif");
    EXPECT_EQ(back->kind, BackgroundKind::kGif);
    EXPECT_EQ(back->raster.width(), 8);
    // Removed: the close question is asked, and the saved file has none.
    Run("_PCXCBgr");
    EXPECT_EQ(BackgroundOf(*v), nullptr);
    Key(kClose);
    Answer({kEnter});
    Settle();
    EXPECT_EQ(Pics().open, 0);
    EXPECT_EQ(saved(), "");
}

// A background widens the picture's extent to all of it (here as far as
// picture units reach at this view's 100 units a pixel); one whose file has gone leaves the picture
// opening plain, its name kept for the next save.
TEST_F(FileCommandTest, BackgroundsExtentAndAMissingFile) {
    PixelImage image;
    image.width = 320;
    image.height = 300;
    image.pixels.assign(std::size_t(image.width * image.height), 2);
    mostrel::testing::WriteBytes((dir / "big.pcx").string(), EncodeRaster(RasterKind::kPcx, image));
    const std::string a = File("a.mzl", {1000});
    PictureView* v = Load(a);
    ASSERT_NE(v, nullptr);
    Chosen().push_back((dir / "big.pcx").string());
    Run("_PCXSBgr");
    ASSERT_NE(BackgroundOf(*v), nullptr);
    ASSERT_EQ(BackgroundOf(*v)->raster.width(), 320);
    const Point origin = v->PicToScreen(Point{0, 0});
    const Rect shown = v->PicToScreen(v->fixed_region);
    EXPECT_LE(std::min(shown.x1, shown.x2), origin.x);
    EXPECT_LE(std::min(shown.y1, shown.y2), origin.y);
    EXPECT_GE(std::max(shown.x1, shown.x2), origin.x + 319);
    EXPECT_GE(std::max(shown.y1, shown.y2), origin.y + 299);
    Run("_Save");
    WindowCommand(kClose);
    ASSERT_EQ(Pics().open, 0);

    fs::remove(dir / "big.pcx");
    v = Load(a);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->items.count, 1);
    const ViewBackground* back = BackgroundOf(*v);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->name, "big.pcx");
    EXPECT_TRUE(back->raster.empty());
    Change();
    Run("_Save");
    PictureDoc doc;
    ASSERT_EQ(LoadPicture(a, doc), kLoadRead);
    ClearObjects(doc.picture.items);
    EXPECT_EQ(doc.picture.back_name, "big.pcx");
}

} // namespace
} // namespace mostrel::editor::testing
