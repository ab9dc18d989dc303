#pragma once
// The editor's commands by their keys on a picture frame of the emulated
// screen, as a user meets them: the file choice gives the names a case
// queues, the questions take the keys it queues, every error box is read and
// closed, and what the prompt line says is kept.
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "edit_fixture.h"
#include "editor/clipboard.h"
#include "editor/file_selector.h"
#include "editor/library.h"
#include "editor/picture_commands.h"
#include "mostrel/prompt.h"
#include "mostrel/menu.h"
#include "test_files.h"

namespace mostrel::editor::testing {

// Commands beyond the editing ones, keys 0x1100 on in this order; the
// window commands go to the desktop.
inline constexpr const char* kMoreCommands[] = {
    "_NPoint", "_NLine", "_NPLine", "_NCirc", "_NCirc3", "_NArc", "_NBezie", "_NString",
    "_NText", "_NCPLine", "_NFiller", "_NXFil", "_NAngle", "_NQuadr", "_NRect", "_NLast",
    "_ChOwn", "_AddMask", "_MovMask", "_SubMask", "_VizMask", "_InvMask", "_NxtMask",
    "_PrvMask", "_AllLev", "_NEmLev", "_EffLev", "_2pcx", "_2gif", "_SetRect", "_RegAct"};
inline constexpr const char* kWindowCommands[] = {"_Load1", "_Load2", "_Close", "_Exit",
                                                  "_WinNext", "_WinPrev", "_OpenLib"};

inline constexpr const char* kCaseResources = R"(
*.LibOrFile           Region   r   160 150 479 211
*.LibOrFile           Title    s   "Save as"
*.LibOrFile.QuickMenu DX       i   10
*.LibOrFile.QuickMenu DY       i   1
*.LibOrFile.QuickMenu Number   i   2
*.LibOrFile.QuickMenu Contain  ms  "<File> <Library>"
*.GoToChi             Region   r   160 150 479 211
*.GoToChi             Title    s   "Word processor?"
*.GoToChi.QuickMenu   DX       i   38
*.GoToChi.QuickMenu   DY       i   1
*.GoToChi.QuickMenu   Number   i   2
*.GoToChi.QuickMenu   Contain  ms  "<Yes> <No>"
*.NoChange            FMessage s   "NoChange %s"
*.ErrCon              Region   r   80 100 559 199
*.ErrCon.QuickMenu    DX       i   58
*.ErrCon.QuickMenu    DY       i   5
*.ErrCon.QuickMenu    Number   i   2
*.ErrCon.QuickMenu    Contain  ms  "" "" "" "<  OK  >"
*.MostrCon.Title      Pattern  s   "%s"
*.NEW                 FPrompt  s   "NEW %s %d/%d"
*.GLUE                FPrompt  s   "GLUE %s"
*.EditStr             Region   r   100 100 439 147
*.EdWin               DX       i   40
*.EdWin               DY       i   1
*.REG_S_W1            FPrompt  s   "REG_S_W1"
*.REG_S_W2            FPrompt  s   "REG_S_W2"
*.REG_S_I1            FPrompt  s   "REG_S_I1"
*.REG_S_I2            FPrompt  s   "REG_S_I2"
*.REG_D_W1            FPrompt  s   "REG_D_W1"
*.REG_D_W2            FPrompt  s   "REG_D_W2"
*.REG_D_I1            FPrompt  s   "REG_D_I1"
*.REG_D_I2            FPrompt  s   "REG_D_I2"
)";

class CaseTest : public EditTest {
public:
    using EditTest::OpenAt;
    using WidgetTest::Beeps;
    void SetUp() override {
        std::string keys;
        int k = 0x1100;
        for (const char* name : kMoreCommands)
            keys += std::string("*.MostrCon ") + name + " i " + std::to_string(k++) + "\n";
        k = 0x1200;
        for (const char* name : kWindowCommands)
            keys += std::string("Display ") + name + " i " + std::to_string(k++) + "\n";
        Start(std::string(kViewResources) + EditKeyResources() + kQuestionResources + keys +
              kCaseResources);
        PictureSlotsInit("/tmp/");
        WinOpen(new BackGrnd, Display());
        PromptInit();
        JournalReclaimInstall();
        LoadCommandKeys(Display());
        SlotAskSave = AskSaveSlot;
        Loop() = LoopState{};
        TypeFilter() = 0;
        PictureFileChooser = ChooseQueued;
        PictureMemberChooser = ChooseQueuedMember;
        Names().clear();
        dir = mostrel::testing::ScratchDir("cases");
        // The event manager frees it at the end.
        new IdleTask("user", Watch, 200, this);
    }
    void TearDown() override {
        PictureFileChooser = ChooseFileInSelector;
        PictureMemberChooser = ChooseMember;
        SlotAskSave = nullptr;
        Names().clear();
        LibraryClose();
        ClipboardClear();
        EditTest::TearDown();
    }

    static std::uint16_t KeyOf(const char* name) {
        // Bound by the view's resources, which come first.
        for (auto [bound, key] : {std::pair{"_SetGrid", 103}, {"_NxtMask", 110}, {"_PrvMask", 112},
                                  {"_EffLev", 101}, {"_NEmLev", 120}, {"_AllLev", 97}})
            if (std::string(name) == bound)
                return std::uint16_t(key);
        int k = 0x1100;
        for (const char* n : kMoreCommands) {
            if (std::string(n) == name)
                return std::uint16_t(k);
            ++k;
        }
        k = 0x1200;
        for (const char* n : kWindowCommands) {
            if (std::string(n) == name)
                return std::uint16_t(k);
            ++k;
        }
        return EditTest::KeyOf(name);
    }
    // The command's key once the enable bytes have caught up, then the loop
    // until it is idle again.
    static void Do(const char* name) {
        RequestRefresh();
        Settle();
        Key(KeyOf(name));
        Settle();
    }
    // The names the file choice and the member choice give, in turn.
    static std::vector<std::string>& Names() {
        static std::vector<std::string> names;
        return names;
    }
    static bool ChooseQueued(const char*, const char*, std::string& name, const std::string&) {
        if (Names().empty())
            return false;
        name = Names().front();
        Names().erase(Names().begin());
        return true;
    }
    static int ChooseQueuedMember(std::string& name, const char*) {
        std::string chosen;
        if (!ChooseQueued(nullptr, nullptr, chosen, ""))
            return 0;
        name = chosen;
        return 1;
    }
    // Keys for the questions to come (the save question, replace, file or
    // member, the word processor's).
    void Answer(std::initializer_list<std::uint16_t> keys) {
        answers.insert(answers.end(), keys.begin(), keys.end());
    }

    // A picture file of the items (the list is emptied), in the scratch folder.
    std::string File(const char* name, PrimList items = {}, std::int16_t fixed = 0) {
        Picture picture;
        picture.items = items;
        picture.fixed = fixed;
        const std::string path = (dir / name).string();
        EXPECT_EQ(PictureWrite(picture, path), 1);
        return path;
    }
    std::string File(const char* name, const std::vector<std::uint8_t>& bytes) {
        const std::string path = (dir / name).string();
        mostrel::testing::WriteBytes(path, bytes);
        return path;
    }
    // Opens a file through the file choice: the new current view, or null.
    PictureView* Load(const std::string& path) {
        const int open = Pics().open;
        Names().push_back(path);
        Do("_Load1");
        return Pics().open > open ? Pics().view : nullptr;
    }
    std::vector<std::uint8_t> Read(const std::string& name) const {
        return mostrel::testing::ReadBytes(dir / name);
    }

    std::filesystem::path dir;
    std::vector<std::uint16_t> answers;
    std::vector<std::string> errors;  // the texts of the error boxes shown
    std::vector<std::string> prompts; // what the prompt line said, each change

private:
    static int Watch(int, IdleTask& task) {
        auto& self = *static_cast<CaseTest*>(task.data);
        if (Prompt* p = PromptLine(); p && p->buffer) {
            std::string line(std::size_t(p->buffer->width()), ' ');
            CellRead(*p->buffer, 0, 0, line.data(), p->buffer->width());
            line.erase(line.find_last_not_of(' ') + 1);
            if (!line.empty() && (self.prompts.empty() || self.prompts.back() != line))
                self.prompts.push_back(line);
        }
        Window* box = WinFindByName(Display(), "ErrCon");
        if (Control* c = box ? box->AsControl() : nullptr; c && c->Shown() && c->focus) {
            auto* menu = dynamic_cast<mostrel::Text*>(WinFindByClass(c, "QuickMenu"));
            std::string text(80, ' ');
            if (menu && menu->buffer)
                text.resize(std::size_t(CellRead(*menu->buffer, 0, 1, text.data(), 80)));
            const auto first = text.find_first_not_of(' ');
            text = first == std::string::npos ? "" : text.substr(first, text.find_last_not_of(' ') + 1 - first);
            // Once for each box: it closes on the key.
            if (box != self.last_box_) {
                self.errors.push_back(text);
                self.last_box_ = box;
                Key(13);
            }
            return 1;
        }
        self.last_box_ = nullptr;
        Window* question = nullptr;
        for (const char* name : {"FileSave", "FileExist", "LibOrFile", "GoToChi"})
            if (!question)
                question = WinFindByName(Display(), name);
        Control* q = question ? question->AsControl() : nullptr;
        if (self.answers.empty() || !q || !q->Shown() || !q->focus || !q->focus->Is(kWinActive))
            return 0;
        Key(self.answers.front());
        self.answers.erase(self.answers.begin());
        return 1;
    }
    Window* last_box_ = nullptr;
};

} // namespace mostrel::editor::testing
