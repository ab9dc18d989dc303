#pragma once
// The editing commands run by their keys on a picture frame of the emulated
// screen, with the mouse scripted as events; the picture's bytes as saved.
#include <string>
#include <vector>

#include "editor/commands.h"
#include "editor/journal.h"
#include "editor/main_loop.h"
#include "editor/picture_file.h"
#include "editor_fixture.h"
#include "view_fixture.h"

namespace mostrel::editor::testing {

inline constexpr const char* kEditCommands[] = {
    "_SelAll", "_SelRct", "_SelInt", "_DSelAll", "_DSelNS", "_DSelRct", "_DSelInt", "_DelSel",
    "_Copy", "_Separ", "_SelUp", "_SelDown", "_SelUp1", "_SelDn1", "_VpCirc", "_OpCirc",
    "_FillPL", "_GBlock", "_DBlock", "_MoveS", "_ScaleS", "_RotatS", "_StretS", "_SkewS",
    "_SymmS", "_LastS", "_UCMoveS", "_Undo", "_Redo", "_ST0", "_ST1", "_ST2", "_ST3",
    "_ST4", "_ST5", "_ST6", "_ST_0", "_ClpCut", "_ClpCopy", "_ClpPaste", "_Save", "_SaveAs",
    "_2text", "_2tex", "_FixWin", "_Zoom", "_PCXSBgr", "_GIFSBgr", "_PCXCBgr", "_Redraw"};

// Keys 0x1000 on, in the order of the list.
inline std::string EditKeyResources() {
    std::string r;
    int k = 0x1000;
    for (const char* name : kEditCommands)
        r += std::string("*.MostrCon ") + name + " i " + std::to_string(k++) + "\n";
    return r;
}

// The save question and the overwrite question, as the program has them.
inline constexpr const char* kQuestionResources = R"(
*.FileSave           Region   r   160 150 479 211
*.FileSave           Title    s   "Changed"
*.FileSave.QuickMenu DX       i   38
*.FileSave.QuickMenu DY       i   1
*.FileSave.QuickMenu Number   i   3
*.FileSave.QuickMenu Contain  ms  "<Save> <Discard> <Cancel>"
*.FileExist           Region   r   160 150 479 211
*.FileExist           Title    s   "Exists"
*.FileExist.QuickMenu DX       i   38
*.FileExist.QuickMenu DY       i   1
*.FileExist.QuickMenu Number   i   3
*.FileExist.QuickMenu Contain  ms  "<Replace> <Cancel>"
)";

class EditTest : public ViewTest {
protected:
    void SetUp() override {
        Start(std::string(kViewResources) + EditKeyResources() + kQuestionResources);
        PictureSlotsInit("/tmp/");
        WinOpen(new BackGrnd, Display());
        JournalReclaimInstall();
        LoadCommandKeys(Display());
        Loop() = LoopState{};
        TypeFilter() = 0;
    }
    void TearDown() override {
        JournalReclaimRemove();
        Desktop() = nullptr;
        TypeFilter() = 0;
        ViewTest::TearDown();
    }
    static std::uint16_t KeyOf(const char* name) {
        int k = 0x1000;
        for (const char* n : kEditCommands) {
            if (std::string(n) == name)
                return std::uint16_t(k);
            ++k;
        }
        ADD_FAILURE() << name;
        return 0;
    }
    // The key of the command once the enable bytes have caught up.
    static void Command(const char* name) {
        RequestRefresh();
        Settle();
        Key(KeyOf(name));
    }
    // Loop turns until the queue and the updater are idle.
    static void Settle() {
        for (int i = 0; i < 30; ++i) {
            Event e;
            LoopTurn(*Display(), e);
        }
    }
    // The command with the mouse events already queued behind it.
    static void Run(const char* name) {
        Command(name);
        Settle();
    }
    // A picture frame over most of the screen whose picture origin is at its
    // top-left pixel, so that multiples of 100 units map exactly to pixels.
    PictureView* OpenAt(PrimList items = {}) {
        PictureView* v = Open({0, 0, 639, 479}, items);
        v->origin = {0, 0};
        v->MapUpdate();
        return v;
    }
    static Point S(PictureView* v, Point pic) { return v->PicToScreen(pic); }
    static void Drag(PictureView* v, Point from, Point to) {
        Mouse(kEvMouseDown, S(v, from));
        Mouse(kEvMouseMove, S(v, to));
        Mouse(kEvMouseUp, S(v, to));
    }
    static std::vector<std::uint8_t> Bytes(const PrimList& items) {
        Picture picture;
        picture.items = items;
        std::vector<std::uint8_t> bytes = PictureBytes(picture);
        picture.items = PrimList{};
        return bytes;
    }
    // The items in a picture file.
    static std::vector<std::uint8_t> Bytes(PictureView* v) { return Bytes(v->items); }
    // The picture as it would be saved now.
    static std::vector<std::uint8_t> Saved(PictureView* v) {
        Picture picture;
        picture.items = v->items;
        picture.fixed = std::int16_t(v->fixed);
        picture.grid = v->grid;
        picture.file_block = v->file_block;
        picture.fixed_region = v->fixed_region;
        std::vector<std::uint8_t> bytes = PictureBytes(picture);
        picture.items = PrimList{};
        return bytes;
    }
    // Undo gives the bytes before the command back, redo those after it.
    void UndoRedo(PictureView* v, const std::vector<std::uint8_t>& before) {
        const auto after = Bytes(v);
        Run("_Undo");
        EXPECT_EQ(Bytes(v), before);
        Run("_Redo");
        EXPECT_EQ(Bytes(v), after);
    }
    static std::vector<int> Selected(PictureView* v) {
        std::vector<int> at;
        int i = 0;
        for (Prim* p = v->items.head; p; p = p->next, ++i)
            if (p->selected)
                at.push_back(i);
        return at;
    }
    static Prim* At(PictureView* v, int i) {
        Prim* p = v->items.head;
        while (p && i-- > 0)
            p = p->next;
        return p;
    }
};

} // namespace mostrel::editor::testing
