// Hot keys, dispatch, the staged updater, the main loop and the editor's
// resource loading.
#include <cstdio>
#include <cstring>
#include <iterator>
#include <map>
#include <utility>
#include <vector>

#include "editor/clipboard.h"
#include "editor/commands.h"
#include "editor/editor_start.h"
#include "editor/journal.h"
#include "editor/main_loop.h"
#include "editor/panels.h"
#include "editor_fixture.h"
#include "mostrel/framed.h"
#include "mostrel/menu.h"
#include "mostrel/mouse.h"
#include "mostrel/resource_file.h"
#include "test_files.h"
#include "view_fixture.h"

namespace mostrel::editor::testing {
namespace {

class CommandTest : public ViewTest {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        LoadCommandKeys(Display());
        Loop() = LoopState{};
    }
    void TearDown() override {
        Desktop() = nullptr;
        ViewTest::TearDown();
    }
    // Runs loop turns until the queue and the updater are idle.
    void Settle() {
        for (int i = 0; i < 20; ++i) {
            Event e;
            LoopTurn(*Display(), e);
        }
    }
    // A picture with items on levels 3-5 (one run) and on level 8.
    PictureView* Layered() {
        PrimList list;
        for (std::uint16_t w : {std::uint16_t(0x001C), std::uint16_t(0x0080)}) {
            Prim* p = Make(kLine, {{0, 0}, {std::int16_t(w), 1000}});
            p->levels = w;
            AppendObject(list, p);
        }
        PictureView* v = Open({20, 20, 300, 200}, list);
        MaskRecount(v->levels, v->items, 0);
        return v;
    }
};

TEST_F(CommandTest, IdleTurnsRunTheStagesThenTheStatusLine) {
    int statuses = 0;
    static int* counter = nullptr;
    counter = &statuses;
    StatusUpdate = [] { ++*counter; };
    Settle();
    Loop() = LoopState{};
    Loop().stage = 3;
    // Stages 3 and 2 pass the empty event on; stage 1 and the status turn do not.
    const bool expected[] = {false, false, true, true};
    for (bool held : expected) {
        Event e;
        EXPECT_EQ(LoopTurn(*Display(), e), held);
    }
    EXPECT_EQ(Loop().stage, 0);
    EXPECT_EQ(statuses, 1);
    // A change during the countdown restarts it at stage 3.
    Loop().stage = 2;
    RequestRefresh();
    Event e;
    LoopTurn(*Display(), e);
    EXPECT_EQ(Loop().stage, 2); // restarted at 3 and ran it
    StatusUpdate = nullptr;
}

// Turns of the loop in the states it can meet: what each delivers, runs
// and leaves behind.
TEST_F(CommandTest, LoopTurnsByState) {
    static int statuses = 0;
    StatusUpdate = [] { ++statuses; };
    Settle();
    struct Row {
        const char* what;
        LoopState before;
        bool type_ahead;
        bool key; // a key waits
        bool held;
        LoopState after;
        int statuses;
    } rows[] = {
        {"only the status request: rewritten, nothing delivered",
         {0, 0, 0, 1},
         false,
         false,
         true,
         {0, 0, 0, 0},
         1},
        {"nothing to do: the empty event goes to the desktop",
         {0, 0, 0, 0},
         false,
         false,
         false,
         {0, 0, 0, 0},
         0},
        {"a key with a change pending: delivered, then stage 3 at once",
         {0, 0, 1, 0},
         false,
         true,
         false,
         {0, 2, 0, 0},
         0},
        {"a key while stage 1 is due: the key first, the stage waits",
         {0, 1, 0, 0},
         false,
         true,
         false,
         {0, 1, 0, 0},
         0},
        {"a stage due and the status asked for: both in one idle turn",
         {0, 3, 0, 1},
         false,
         false,
         true,
         {0, 2, 0, 0},
         1},
        {"a change while stage 1 is due: restarted at stage 3, no status yet",
         {0, 1, 1, 0},
         false,
         true,
         false,
         {0, 2, 0, 0},
         0},
        {"the menu search holds the stages back",
         {0, 2, 0, 0},
         true,
         false,
         false,
         {0, 2, 0, 0},
         0},
    };
    for (const Row& r : rows) {
        statuses = 0;
        Loop() = r.before;
        if (r.type_ahead)
            Display()->control_flags |= kCtlTypeAhead;
        if (r.key)
            Key(0x1FF); // bound to nothing
        Event e;
        EXPECT_EQ(LoopTurn(*Display(), e), r.held) << r.what;
        Display()->control_flags &= std::uint16_t(~kCtlTypeAhead);
        EXPECT_EQ(Loop().stage, r.after.stage) << r.what;
        EXPECT_EQ(Loop().refresh, r.after.refresh) << r.what;
        EXPECT_EQ(Loop().status, r.after.status) << r.what;
        EXPECT_EQ(statuses, r.statuses) << r.what;
    }
    StatusUpdate = nullptr;

    // A handler that asks to quit ends the loop after its own turn, whose
    // update still runs; a loop asked to quit before it starts runs no turn.
    Loop() = LoopState{};
    Display()->post_event_callback = [](Event& e, Control&) {
        if (e.type == kEvKey && e.key == 'q') {
            Loop().quit = 1;
            RequestRefresh();
            e.consumed = 1;
        }
    };
    Key('q');
    Key('g');
    MainLoop(*Display());
    EXPECT_EQ(Loop().stage, 2);
    Event left;
    EventGet(left);
    EXPECT_EQ(left.key, 'g');
    Key('q');
    MainLoop(*Display());
    EventGet(left);
    EXPECT_EQ(left.key, 'q');
    Display()->post_event_callback = HotKeyDispatch;
    Loop() = LoopState{};
}

TEST_F(CommandTest, KeysRunCommandsAndRefusalsBeep) {
    // No picture: every editing command is refused with a beep, and consumed.
    Settle();
    Key('g');
    Settle();
    EXPECT_EQ(Beeps(), 1);
    PictureView* v = Layered();
    Settle();
    Key('g');
    Settle();
    EXPECT_EQ(v->grid, 1);
    EXPECT_EQ(Beeps(), 1);
    // Stepping masks through the build-up in each level mode.
    struct Step {
        char key;
        std::uint16_t mask;
    };
    for (Step s : {Step{'n', 0x001C}, Step{'n', 0x0080}, Step{'n', 0x001C}, Step{'x', 0x0004},
                   Step{'n', 0x0008}, Step{'a', 0x0008}, Step{'n', 0x0010}, Step{'p', 0x0008},
                   Step{'e', 0x0080}}) {
        Key(std::uint8_t(s.key));
        Settle();
        EXPECT_EQ(v->levels.mask, s.mask) << s.key;
    }
    // An unbound key passes untouched.
    Event e;
    e.type = kEvKey;
    e.key = 'q';
    HotKeyDispatch(e, *Display());
    EXPECT_EQ(e.consumed, 0);
}

// The table's rows in their order, with their enables: two commands bound to
// one key run the earlier row; the backgrounds need a picture that may change.
class CommandOrderTest : public CommandTest {
protected:
    void SetUp() override {
        Start(std::string(kViewResources) + R"(
*.MostrCon       _ClpCopy i   0x1001
*.MostrCon       _SetRect i   0x1001
*.MostrCon       _PCXCBgr i   0x1002
*.MostrCon       _SetEM   i   0x1003
*.MostrCon       _FixWin  i   0x1003
)");
        PictureSlotsInit("/tmp/");
        WinOpen(new BackGrnd, Display());
        LoadCommandKeys(Display());
        Loop() = LoopState{};
    }
};

TEST_F(CommandOrderTest, TheEarlierRowOfAKeyRunsAndBackgroundsNeedAnEditablePicture) {
    PictureView* v = Layered();
    Settle();
    Key(0x1001); // "_ClpCopy" comes first: with nothing selected, refused
    Settle();
    EXPECT_EQ(v->rect_mode, 0);
    EXPECT_EQ(Beeps(), 1);
    v->fixed = 1;
    RequestRefresh();
    Settle();
    Key(0x1002);
    Settle();
    EXPECT_EQ(Beeps(), 2);
    // Both rows allowed: still only the earlier one runs.
    Key(0x1003);
    Settle();
    EXPECT_EQ(v->em_flag, 1);
    EXPECT_EQ(v->fixed, 1);
    EXPECT_EQ(Beeps(), 2);
}

// The tables as callers and resources name them, with the byte guarding
// each editing command.
TEST_F(CommandTest, CommandTablesInTheirOrder) {
    using E = std::uint8_t Enables::*;
    const E P = &Enables::picture, D = &Enables::edit, S = &Enables::sel;
    const struct {
        const char* name;
        E enable;
    } rows[] = {
        {"_ClpCut", S},
        {"_ClpCopy", &Enables::selany},
        {"_ClpPaste", &Enables::paste},
        {"_Save", P},
        {"_SaveAs", P},
        {"_2pcx", P},
        {"_2gif", P},
        {"_2text", P},
        {"_2tex", P},
        {"_2texV", P},
        {"_RegAct", P},
        {"_NPoint", D},
        {"_NLine", D},
        {"_NPLine", D},
        {"_NCirc", D},
        {"_NCirc3", D},
        {"_NArc", D},
        {"_NBezie", D},
        {"_NString", D},
        {"_NText", D},
        {"_NCPLine", D},
        {"_NFiller", D},
        {"_NXFil", D},
        {"_NAngle", D},
        {"_NQuadr", D},
        {"_NRect", D},
        {"_NLast", D},
        {"_SelAll", P},
        {"_SelRct", P},
        {"_SelInt", P},
        {"_DSelAll", P},
        {"_DSelNS", P},
        {"_DSelRct", P},
        {"_DSelInt", P},
        {"_SetGrid", P},
        {"_SetRect", P},
        {"_SetEM", P},
        {"_Redraw", P},
        {"_FixWin", P},
        {"_Zoom", P},
        {"_ST0", P},
        {"_ST1", P},
        {"_ST2", P},
        {"_ST3", P},
        {"_ST4", P},
        {"_ST5", P},
        {"_ST6", P},
        {"_ST_0", P},
        {"_ChOwn", S},
        {"_DelSel", S},
        {"_SelUp", S},
        {"_SelDown", S},
        {"_SelUp1", S},
        {"_SelDn1", S},
        {"_VpCirc", S},
        {"_OpCirc", S},
        {"_FillPL", S},
        {"_GBlock", &Enables::sel2},
        {"_DBlock", S},
        {"_Undo", &Enables::undo},
        {"_Redo", &Enables::redo},
        {"_UCMoveS", S},
        {"_MoveS", S},
        {"_RotatS", S},
        {"_ScaleS", S},
        {"_StretS", S},
        {"_SkewS", S},
        {"_SymmS", S},
        {"_LastS", S},
        {"_Copy", S},
        {"_Separ", S},
        {"_AddMask", S},
        {"_MovMask", S},
        {"_SubMask", S},
        {"_VizMask", S},
        {"_InvMask", &Enables::masksel},
        {"_NxtMask", &Enables::maskstep},
        {"_PrvMask", &Enables::maskstep},
        {"_AllLev", P},
        {"_NEmLev", P},
        {"_EffLev", P},
        {"_PCXSBgr", D},
        {"_GIFSBgr", D},
        {"_PCXCBgr", D},
    };
    const EditCommand* c = EditCommands();
    for (const auto& r : rows) {
        ASSERT_NE(c->name, nullptr) << r.name;
        EXPECT_STREQ(c->name, r.name);
        EXPECT_TRUE(c->enable == r.enable) << r.name;
        ++c;
    }
    EXPECT_EQ(c->name, nullptr);
    // The window commands, the graphics package's menu program among them.
    std::vector<std::string> names;
    for (const CommandRow* w = Display()->commands; w && w->name; ++w)
        names.push_back(w->name);
    EXPECT_EQ(names, (std::vector<std::string>{"_WinNext", "_WinPrev", "_Exit", "_ToDos", "_ToChi",
                                               "_ToNc", "_NewMenu", "_Load1", "_Load2", "_Close",
                                               "_Calcul", "_OpenLib"}));
}

// Each enable byte as the table gives it: the command runs in the states
// its byte allows and is refused with a beep in the others.
class CommandEnableTest : public CommandTest {
protected:
    void SetUp() override {
        Start(std::string(kViewResources) + R"(
*.MostrCon       _SetEM   i   0x1001
*.MostrCon       _PCXCBgr i   0x1002
*.MostrCon       _SelUp   i   0x1003
*.MostrCon       _ClpCopy i   0x1004
*.MostrCon       _GBlock  i   0x1005
*.MostrCon       _InvMask i   0x1006
)");
        PictureSlotsInit("/tmp/");
        // A closed picture's undo records go with it, as in the program.
        JournalReclaimInstall();
        WinOpen(new BackGrnd, Display());
        LoadCommandKeys(Display());
        Loop() = LoopState{};
    }
    void TearDown() override {
        CommandTest::TearDown();
        SlotJournalClear = nullptr;
        JournalReclaimRemove();
    }
};

TEST_F(CommandEnableTest, EachCommandRunsOnlyWhereItsByteAllows) {
    enum State { kNone, kEditable, kFixedOneSelected, kTwoSelectedInMask, kSelectedOffMask };
    // One letter a command, in key order: "r" it ran, "b" it beeped.
    const struct {
        State state;
        const char* outcome;
    } rows[] = {
        {kNone, "bbbbbb"},
        {kEditable, "rrbbbb"},
        {kFixedOneSelected, "rbbrbb"},
        {kTwoSelectedInMask, "rrrrrr"},
        {kSelectedOffMask, "rrbbbb"},
    };
    for (const auto& row : rows) {
        std::string got;
        for (std::uint16_t key = 0x1001; key <= 0x1006; ++key) {
            PictureView* v = nullptr;
            if (row.state != kNone) {
                v = Layered();           // lines on levels 3-5 and on level 8
                v->levels.mask = 0x0004; // holds the first

                v->fixed = row.state == kFixedOneSelected ? 1 : 0;
                v->items.head->selected = row.state != kEditable && row.state != kSelectedOffMask;
                v->items.head->next->selected =
                    row.state == kTwoSelectedInMask || row.state == kSelectedOffMask;
                if (row.state == kTwoSelectedInMask)
                    v->items.head->next->levels = 0x001C;
            }
            RequestRefresh();
            Settle();
            const int before = Beeps();
            Key(key);
            Settle();
            got += Beeps() > before ? 'b' : 'r';
            if (v)
                WindowDestroy(v->parent);
            Settle();
        }
        EXPECT_EQ(got, row.outcome) << "state " << row.state;
    }
}

TEST_F(CommandTest, PanelsShowOnlyWithAPicture) {
    auto* panel = new mostrel::testing::Holder({400, 20, 500, 80}, "Tools");
    panel->context.class_name = "Panel";
    WinOpen(panel, Display());
    RequestRefresh();
    Settle();
    EXPECT_TRUE(panel->Is(kWinHidden));
    Open({20, 20, 300, 200});
    RequestRefresh();
    Settle();
    EXPECT_FALSE(panel->Is(kWinHidden));
    EXPECT_EQ(Enabled().picture, 1);
    EXPECT_EQ(Enabled().sel, 0);
    // More panels, and one window that is no panel: closing the last picture
    // hides every panel and leaves the other window alone.
    std::vector<Window*> panels{panel};
    for (const char* name : {"Tools2", "Tools3"}) {
        auto* more = new mostrel::testing::Holder({400, 100, 500, 160}, name);
        more->context.class_name = "Panel";
        WinOpen(more, Display());
        panels.push_back(more);
    }
    auto* other = new mostrel::testing::Holder({400, 200, 500, 260}, "Other");
    WinOpen(other, Display());
    RequestRefresh();
    Settle();
    for (Window* w : panels)
        EXPECT_FALSE(w->Is(kWinHidden));
    WindowDestroy(Pics().view->parent);
    RequestRefresh();
    Settle();
    for (Window* w : panels)
        EXPECT_TRUE(w->Is(kWinHidden));
    EXPECT_FALSE(other->Is(kWinHidden));
}

TEST(EditorResources, LoadFailuresGiveTheirMessagesAndStatus) {
    const auto dir = mostrel::testing::ScratchDir("editor_rsr");
    std::string error;
    constexpr std::array<std::uint8_t, 8> kMaterial = {1, 2, 3, 4, 5, 6, 7, 8};
    const auto good = ResourceFileBytes(mostrel::testing::Compile("*.X Y i 1\n"), kMaterial, error);
    ASSERT_FALSE(good.empty()) << error;
    auto damaged = good;
    damaged.resize(good.size() - 5);
    auto foreign = good;
    foreign[0] ^= 0xFF;
    mostrel::testing::WriteBytes(dir / "good.rsr", good);
    mostrel::testing::WriteBytes(dir / "damaged.rsr", damaged);
    mostrel::testing::WriteBytes(dir / "foreign.rsr", foreign);
    struct Case {
        const char* file;
        int status;
        const char* message;
    };
    for (Case c :
         {Case{"good.rsr", 0, ""}, Case{"missing.rsr", 1, "Resource loading problems. Sorry.\n"},
          Case{"foreign.rsr", 1, "Resource loading problems. Sorry.\n"},
          Case{"damaged.rsr", 255, "Resource error("}}) {
        ::testing::internal::CaptureStdout();
        EXPECT_EQ(EditorLoadResources((dir / c.file).c_str()), c.status) << c.file;
        EXPECT_EQ(::testing::internal::GetCapturedStdout().rfind(c.message, 0), 0u) << c.file;
    }
}

} // namespace
} // namespace mostrel::editor::testing

namespace mostrel::editor::testing {
namespace {

constexpr const char* kMenuResources = R"(
*.PopUp          Items    ms  "RED" "EXISTS"
*.PopUp.RED      String   s   "~Edit"
*.PopUp.RED      Menu     s   "EditMenu"
*.PopUp.EXISTS   String   s   "~Picture"
*.PopUp.EXISTS   Menu     s   "PictMenu"
*.EditMenu       Items    ms  "UNDO" "SELMOD"
*.EditMenu       DX       i   12
*.EditMenu.UNDO  String   s   "~Undo"
*.EditMenu.SELMOD String  s   "Cu~t"
*.PictMenu       Items    ms  "SELTYP" "GRID" "VIZLEV" "COPMOV"
*.PictMenu       DX       i   20
*.SELTYP         String   s   " ~Types"
*.SELTYP         Menu     s   "TypMenu"
*.TypMenu        Items    ms  "SELTYP_0" "SelTyp0" "SelTyp5"
*.TypMenu        DX       i   12
*.SELTYP_0       String   s   "  ~Every"
*.TypMenu.SelTyp0 String  s   "~Lines"
*.TypMenu.SelTyp5 String  s   "~Points"
*.PictMenu.GRID  String   s   "~Grid"
*.VIZLEV         String   s   "~Mode: effective"
*.VIZLEV         FPos     i   7
*.VIZLEV         Names    ms  "---" "all" "non-empty-and-more" "effective"
*.COPMOV         String   s   "On a copy"
*.COPMOV         Names    ms  "On items" "On a copy"
*.EXISTS         Forbid   mc  1
*.MODIFY         Forbid   mc  1
*.RED            Forbid   mc  1
*.UNDO           Forbid   mc  1
*.SELMOD         Forbid   mc  1
*.LOAD           Forbid   mc  1
*.CHANGED        Forbid   mc  1
*.GRID           MarkOn   mc  0
*.RECT           MarkOn   mc  0
*.FIX            MarkOn   mc  0
*.ZOOM           MarkOn   mc  0
*.SelTyp0        MarkOn   mc  0
*.SelTyp1        MarkOn   mc  0
*.SelTyp2        MarkOn   mc  0
*.SelTyp3        MarkOn   mc  0
*.SelTyp4        MarkOn   mc  0
*.SelTyp5        MarkOn   mc  0
*.SelTyp6        MarkOn   mc  0
*.EXTMASK        MarkOn   mc  5
*.SelN0L         MarkOn   mc  5
*.SELMOD2        Forbid   mc  1
*.SELECT         Forbid   mc  1
*.CHI            Forbid   mc  1
*.CLP_PASTE      Forbid   mc  1
*.GBLOCK         Forbid   mc  1
*.REDO           Forbid   mc  1
*.ENLEVS         Forbid   mc  1
*.N0LSEL         Forbid   mc  1
*.BGRND          String   s   "Bgr:            "
*.BGRND          FPos     i   4
*.MostrCon       _ST0     i   0x1030
*.MostrCon       _ST1     i   0x1011
*.MostrCon       _ST2     i   0x1012
*.MostrCon       _ST3     i   0x1013
*.MostrCon       _ST4     i   0x1014
*.MostrCon       _ST6     i   0x1016
*.MostrCon       _RegAct  i   0x1017
*.MostrCon       _ClpCopy i   0x1020
*.MostrCon       _ClpCut  i   0x1021
*.MostrCon       _ClpPaste i  0x1022
*.MostrCon       _Undo    i   0x1023
*.MostrCon       _InvMask i   0x1024
*.MostrCon       _Redo    i   0x1025
*.MostrCon       _GBlock  i   0x1026
*.TestP          Flags    mi  2
*.MostrCon       _ST5     i   0x170
*.MostrCon       _ST_0    i   0x168
*.MostrCon       _SetRect i   0x171
*.MostrCon       _FixWin  i   0x172
*.MostrCon       _Zoom    i   0x173
)";

class MenuTest : public DesktopTest {
protected:
    void SetUp() override {
        StartDesktop(kMenuResources);
        SelectionMenus(Display());
    }
    void TearDown() override {
        SelectionMenusDone();
        DesktopTest::TearDown();
    }
    static int Forbid(const char* entry) {
        return RsrChars(&MenuBar()->context, entry, "Forbid").Get(0);
    }
    static int Mark(const char* entry) {
        return RsrChars(&MenuBar()->context, entry, "MarkOn").Get(0);
    }
    static std::string Text(const char* entry) {
        return RsrStr(&MenuBar()->context, entry, "String");
    }
    static PictureView* Picture() {
        auto* view = new PictureView();
        Control* frame = PictureFrameOpen(Display(), view, "");
        EXPECT_NE(frame, nullptr);
        frame->rect = {20, 20, 300, 200};
        frame->Layout(nullptr);
        frame->Update();
        return view;
    }
};

TEST_F(MenuTest, ConditionsAndTextsFollowThePicture) {
    RequestRefresh();
    Settle();
    for (const char* entry : {"EXISTS", "MODIFY", "RED", "UNDO", "SELMOD"})
        EXPECT_EQ(Forbid(entry), 1) << entry;
    // Names shorter than the text they replace are padded, longer ones cut.
    EXPECT_EQ(Text("VIZLEV"), "~Mode: ---      ");
    EXPECT_EQ(Text("COPMOV"), "On a copy");
    PictureView* v = Picture();
    Settle();
    EXPECT_EQ(Forbid("EXISTS"), 0);
    EXPECT_EQ(Forbid("MODIFY"), 0);
    EXPECT_EQ(Forbid("UNDO"), 1);
    EXPECT_EQ(Forbid("RED"), 1);
    EXPECT_EQ(Forbid("CHANGED"), 1);
    EXPECT_EQ(Text("VIZLEV"), "~Mode: effective");
    v->levels.mode = kNonEmptyLevels;
    v->grid = 1;
    RequestRefresh();
    Settle();
    EXPECT_EQ(Text("VIZLEV"), "~Mode: non-empty");
    EXPECT_EQ(Mark("GRID"), 1);
    // A grid turned on is a change to save, as much as a changed item.
    EXPECT_EQ(Forbid("CHANGED"), 0);
    // Forbidden while the conditions are recomputed, free again afterwards.
    EXPECT_FALSE(MenuBar()->Is(kWinDisabled));
}

// A frame closed by its own close button: its picture is never left current,
// and the menu entries that need a picture follow what is left.
TEST_F(MenuTest, ClosingAFrameByItsButtonLeavesNoFreedPictureCurrent) {
    PictureView* lower = Picture();
    PictureView* upper = Picture();
    Settle();
    ASSERT_EQ(Pics().view, upper);
    Control* frame = upper->parent->AsControl();
    ASSERT_NE(frame, nullptr);
    Event close;
    close.type = kEvCommand;
    close.code = kCmdDestroy;
    frame->HandleEvent(close);
    Settle();
    EXPECT_EQ(Pics().open, 1);
    // Nothing is focused after the close: no picture is current until one is
    // chosen, and the entries that need one are forbidden.
    EXPECT_EQ(Pics().view, nullptr);
    EXPECT_EQ(Pics().index, -1);
    EXPECT_EQ(Forbid("EXISTS"), 1);
    Display()->FocusChild(lower->parent->AsControl());
    Settle();
    EXPECT_EQ(Pics().view, lower);
    EXPECT_EQ(Forbid("EXISTS"), 0);
}

// Each view toggle's check mark follows its command at once, on and off.
TEST_F(MenuTest, ViewMarksFollowTheirCommands) {
    Picture();
    Settle();
    const struct {
        std::uint16_t key;
        const char* mark;
    } rows[] = {{103, "GRID"}, {0x171, "RECT"}, {0x172, "FIX"}, {0x173, "ZOOM"}};
    for (const auto& r : rows) {
        for (int on : {1, 0}) {
            Key(r.key);
            Settle();
            EXPECT_EQ(Mark(r.mark), on) << r.mark;
        }
    }
}

TEST_F(MenuTest, LoadingIsForbiddenWithTenPicturesOpen) {
    for (int i = 0; i < 9; ++i)
        Picture();
    Settle();
    EXPECT_EQ(Forbid("LOAD"), 0);
    Picture();
    Settle();
    EXPECT_EQ(Forbid("LOAD"), 1);
    // One closed: loading is allowed again.
    WindowDestroy(Pics().view->parent);
    SelectFirstPicture(Display());
    Settle();
    EXPECT_EQ(Pics().open, 9);
    EXPECT_EQ(Forbid("LOAD"), 0);
}

TEST_F(MenuTest, TypeMarksSetTheFilterWhenTheirMenuCloses) {
    Picture();
    Settle();
    EXPECT_EQ(TypeFilter(), 0);
    EXPECT_EQ(std::uint8_t(Text("SELTYP_0")[0]), 251);
    ASSERT_NE(MenuOpen(Display(), "TypMenu", nullptr), nullptr);
    ConMenuCheck();
    // The open menu toggles its own marks; the filter waits for it to close.
    RsrChars(&MenuBar()->context, "SelTyp5", "MarkOn").Set(0, 1);
    ConMenuCheck();
    EXPECT_EQ(TypeFilter(), 0);
    WindowDestroy(Display()->last);
    ConMenuCheck();
    EXPECT_EQ(TypeFilter(), 0x20);
    EXPECT_EQ(std::uint8_t(Text("SELTYP")[0]), 251);
    EXPECT_EQ(std::uint8_t(Text("SELTYP_0")[0]), 32);
    // Twice the same toggle comes back to where it was; clearing clears all.
    Key(0x170);
    Key(0x170);
    Settle();
    EXPECT_EQ(TypeFilter(), 0x20);
    EXPECT_EQ(Mark("SelTyp5"), 1);
    Key(0x168);
    Settle();
    EXPECT_EQ(TypeFilter(), 0);
    EXPECT_EQ(Mark("SelTyp5"), 0);
    EXPECT_EQ(std::uint8_t(Text("SELTYP")[0]), 32);
}

// One turn of the loop in each state it can meet, seen from outside: what
// the desktop is handed (and in what stage state), whether the context menu
// is checked afterwards, and what the turn leaves behind.
TEST_F(MenuTest, LoopTurnDeliversChecksTheMenuAndRunsIdleWorkByState) {
    static int statuses = 0;
    StatusUpdate = [] { ++statuses; };
    Settle();
    struct Seen {
        int type = -1; // -1: nothing delivered
        int stage = -1, filter = -1;
    };
    static Seen seen;
    // A key 'r' stands for a handler that changes the picture (twice over).
    auto record = [](Event& e, Control&) {
        seen = {e.type, Loop().stage, TypeFilter()};
        if (e.type == kEvKey && e.key == 'r') {
            RequestRefresh();
            RequestRefresh();
            e.consumed = 1;
        }
    };
    struct Row {
        const char* what;
        LoopState before;
        bool type_ahead;
        std::uint16_t key; // 0: nothing waits
        bool delivered;
        int stage_at_delivery;
        bool menu_checked;
        LoopState after;
        int statuses;
    } rows[] = {
        {"stage 3 idle: run, then the empty event goes on",
         {0, 3, 0, 0},
         false,
         0,
         true,
         2,
         true,
         {0, 2, 0, 0},
         0},
        {"stage 2 idle: run, then the empty event goes on",
         {0, 2, 0, 0},
         false,
         0,
         true,
         1,
         true,
         {0, 1, 0, 0},
         0},
        {"stage 1 idle: the last stage asks for the status line, nothing goes on",
         {0, 1, 0, 0},
         false,
         0,
         false,
         -1,
         false,
         {0, 0, 0, 1},
         0},
        {"the status turn: rewritten once, nothing goes on",
         {0, 0, 0, 1},
         false,
         0,
         false,
         -1,
         false,
         {0, 0, 0, 0},
         1},
        {"stages left and the status asked for: both, nothing goes on",
         {0, 2, 0, 1},
         false,
         0,
         false,
         -1,
         false,
         {0, 1, 0, 0},
         1},
        {"nothing to do: the empty event goes on",
         {0, 0, 0, 0},
         false,
         0,
         true,
         0,
         true,
         {0, 0, 0, 0},
         0},
        {"a change asked for outside an event: the update after the empty event",
         {0, 0, 1, 0},
         false,
         0,
         true,
         0,
         true,
         {0, 2, 0, 0},
         0},
        {"a change during the countdown: the idle stage restarts at 3",
         {0, 2, 1, 0},
         false,
         0,
         true,
         2,
         true,
         {0, 2, 0, 0},
         0},
        {"the menu search holds stage 3 back every idle turn",
         {0, 3, 0, 0},
         true,
         0,
         true,
         3,
         true,
         {0, 3, 0, 0},
         0},
        {"a key while stages remain: delivered first, no stage",
         {0, 2, 0, 0},
         false,
         0x1FF,
         true,
         2,
         true,
         {0, 2, 0, 0},
         0},
        {"a key that changes the picture: one restart at stage 3 after it",
         {0, 0, 0, 0},
         false,
         'r',
         true,
         0,
         true,
         {0, 2, 0, 0},
         0},
        {"a change while stage 1 is due: stage 1 never runs, no status yet",
         {0, 1, 0, 0},
         false,
         'r',
         true,
         1,
         true,
         {0, 2, 0, 0},
         0},
        {"a change under the menu search: restarted, no stage run",
         {0, 0, 0, 0},
         true,
         'r',
         true,
         0,
         true,
         {0, 3, 0, 0},
         0},
    };
    for (const Row& r : rows) {
        // Leave the type menu just closed with a mark changed: the filter
        // follows only when the menu is checked.
        ConMenuCheck();
        ASSERT_NE(MenuOpen(Display(), "TypMenu", nullptr), nullptr);
        ConMenuCheck();
        auto mark = RsrChars(&MenuBar()->context, "SelTyp5", "MarkOn");
        mark.Set(0, mark.Get(0) ? 0 : 1);
        WindowDestroy(Display()->last);
        MouseShapeRequest(false); // no shape request to answer in idle time
        const int filter = TypeFilter();
        Display()->post_event_callback = record;
        statuses = 0;
        seen = Seen{};
        Loop() = r.before;
        if (r.type_ahead)
            Display()->control_flags |= kCtlTypeAhead;
        if (r.key)
            Key(r.key);
        Event e;
        LoopTurn(*Display(), e);
        Display()->control_flags &= std::uint16_t(~kCtlTypeAhead);
        Display()->post_event_callback = HotKeyDispatch;
        EXPECT_EQ(seen.type, r.delivered ? (r.key ? kEvKey : kEvNone) : -1) << r.what;
        EXPECT_EQ(seen.stage, r.stage_at_delivery) << r.what;
        // Checked after the delivery, never before it.
        if (r.delivered) {
            EXPECT_EQ(seen.filter, filter) << r.what;
        }
        EXPECT_EQ(TypeFilter() != filter, r.menu_checked) << r.what;
        EXPECT_EQ(Loop().stage, r.after.stage) << r.what;
        EXPECT_EQ(Loop().refresh, r.after.refresh) << r.what;
        // The check that follows the closed menu asks for the status line.
        EXPECT_EQ(Loop().status, r.menu_checked ? 1 : r.after.status) << r.what;
        EXPECT_EQ(statuses, r.statuses) << r.what;
    }
    StatusUpdate = nullptr;
    Loop() = LoopState{};
}

// The loop hands every turn's event in one record, and ends after the turn in
// which anything set the quit flag to any non-zero value: that turn's update
// and menu check still run, nothing after it is taken.
TEST_F(MenuTest, MainLoopEndsAfterTheTurnThatSetTheQuitFlag) {
    Settle();
    static std::vector<const Event*> records;
    records.clear();
    ConMenuCheck();
    ASSERT_NE(MenuOpen(Display(), "TypMenu", nullptr), nullptr);
    ConMenuCheck();
    RsrChars(&MenuBar()->context, "SelTyp4", "MarkOn").Set(0, 1);
    WindowDestroy(Display()->last);
    Display()->post_event_callback = [](Event& e, Control&) {
        records.push_back(&e);
        if (e.type == kEvKey && e.key == 'q') {
            Loop().quit = 0x8000;
            RequestRefresh();
            e.consumed = 1;
        }
    };
    Loop() = LoopState{};
    Key('a');
    Key('q');
    Key('g');
    MainLoop(*Display());
    EXPECT_EQ(Loop().quit, 0x8000);
    ASSERT_GE(records.size(), 2u);
    for (const Event* r : records)
        EXPECT_EQ(r, records.front());
    EXPECT_EQ(Loop().stage, 2);
    EXPECT_EQ(TypeFilter(), 0x10);
    Event left;
    EventGet(left);
    EXPECT_EQ(left.key, 'g');

    // Set in an idle turn (here by the status rewrite): the loop ends there.
    static int statuses = 0;
    statuses = 0;
    StatusUpdate = [] {
        ++statuses;
        Loop().quit = 1;
    };
    records.clear();
    Loop() = LoopState{};
    Loop().status = 1;
    MainLoop(*Display());
    EXPECT_EQ(statuses, 1);
    EXPECT_TRUE(records.empty());
    StatusUpdate = nullptr;
    Display()->post_event_callback = HotKeyDispatch;
    Loop() = LoopState{};
}

// The enable bytes in their table order, then the menu's forbid bytes in the
// order of their entries, for the states a picture can be in.
TEST_F(MenuTest, EnableAndForbidBytesByState) {
    struct Row {
        const char* what;
        bool picture = true;
        std::uint16_t fixed = 0;
        bool first = false, second = false; // selected: levels 3, and 8
        std::uint16_t mask = 0x0004;        // holds the first only
        bool clip = false, changed = false;
        std::uint16_t undo = 0, redo = 0;
        // PICTURE EDIT SEL SELANY SEL2 PASTE CHANGED UNDO REDO MASKSTEP MASKSEL
        const char* enables;
        // EXISTS MODIFY SELMOD SELECT CHI CHANGED LOAD CLP_PASTE GBLOCK UNDO
        // REDO RED SELMOD2 ENLEVS N0LSEL
        const char* forbid;
    };
    const Row rows[] = {
        {"no picture", false, 0, false, false, 0x0004, true, false, 0, 0, "00000000000",
         "111111011111111"},
        {"plain editable", true, 0, false, false, 0, false, false, 0, 0, "11000000010",
         "001111011111101"},
        {"fixed with everything", true, 1, true, false, 0x0004, true, true, 2, 1, "10010010010",
         "011010011111101"},
        {"one selected", true, 0, true, false, 0x0004, false, false, 0, 0, "11110000011",
         "000011011110000"},
        {"two selected, mask 0", true, 0, true, true, 0, false, false, 0, 0, "11111000010",
         "000011010110001"},
        {"selected off the mask only", true, 0, false, true, 0x0004, false, false, 0, 0,
         "11000000010", "001111011111101"},
        {"everything", true, 0, true, true, 0x0004, true, true, 1, 1, "11110111111",
         "000010001000000"},
        {"undo only", true, 0, false, false, 0x0004, false, false, 1, 0, "11000001010",
         "001111011010101"},
    };
    ClipboardClear();
    for (const Row& r : rows) {
        PictureView* v = nullptr;
        if (r.picture) {
            v = Picture();
            for (std::uint16_t levels : {std::uint16_t(0x0004), std::uint16_t(0x0080)})
                AppendObject(v->items, [&] {
                    Prim* p = Make(kLine, {{0, 0}, {100, 100}});
                    p->levels = levels;
                    return p;
                }());
            v->items.head->selected = r.first;
            v->items.head->next->selected = r.second;
            v->levels.mask = r.mask;
            v->fixed = r.fixed;
            v->grid = r.changed; // a grid turned on counts as a change
            Pics().current->undo_count = r.undo;
            Pics().current->redo_count = r.redo;
        }
        PrimList clip;
        if (r.clip)
            AppendObject(clip, Make(kPoint, {{0, 0}}));
        std::swap(Clipboard(), clip);
        RequestRefresh();
        Settle();
        const Enables& e = Enabled();
        std::string got;
        for (std::uint8_t b : {e.picture, e.edit, e.sel, e.selany, e.sel2, e.paste, e.changed,
                               e.undo, e.redo, e.maskstep, e.masksel})
            got += char('0' + b);
        EXPECT_EQ(got, r.enables) << r.what;
        std::string forbid;
        for (const char* entry :
             {"EXISTS", "MODIFY", "SELMOD", "SELECT", "CHI", "CHANGED", "LOAD", "CLP_PASTE",
              "GBLOCK", "UNDO", "REDO", "RED", "SELMOD2", "ENLEVS", "N0LSEL"})
            forbid += char('0' + Forbid(entry));
        EXPECT_EQ(forbid, r.forbid) << r.what;
        std::swap(Clipboard(), clip);
        ClearObjects(clip);
        if (v) {
            Pics().current->undo_count = Pics().current->redo_count = 0;
            v->grid = 0;
            WindowDestroy(v->parent);
        }
    }
    // Marks the resources name but the editor never writes.
    RequestRefresh();
    Settle();
    EXPECT_EQ(Mark("EXTMASK"), 5);
    EXPECT_EQ(Mark("SelN0L"), 5);
}

// Keys of a fixed picture and of a mask of 0: what runs and what beeps.
TEST_F(MenuTest, RefusedKeysBeepAndAreConsumed) {
    PictureView* v = Picture();
    AppendObject(v->items, Make(kLine, {{0, 0}, {100, 100}}));
    v->items.head->levels = 0x0004;
    v->items.head->selected = true;
    v->levels.mask = 0;
    RequestRefresh();
    Settle();
    // With a selection but a mask of 0, "_InvMask" is refused.
    int beeps = Beeps();
    Key(0x1024);
    Settle();
    EXPECT_EQ(Beeps(), beeps + 1);
    // A fixed picture copies its selection but refuses to cut it.
    v->levels.mask = 0x0004;
    v->fixed = 1;
    RequestRefresh();
    Settle();
    beeps = Beeps();
    Key(0x1021);
    Settle();
    EXPECT_EQ(Beeps(), beeps + 1);
    EXPECT_EQ(v->items.count, 1);
    Key(0x1020);
    Settle();
    EXPECT_EQ(Beeps(), beeps + 1);
    EXPECT_EQ(Clipboard().count, 1);
    EXPECT_FALSE(v->items.head->selected);
    ClipboardClear();
    // What the hook does with events it is not for, and with key 0, which
    // many rows hold for want of a hot key.
    struct Case {
        const char* what;
        std::uint16_t type, key;
        std::uint8_t consumed;
        std::uint8_t after;
    } cases[] = {
        {"a mouse event", kEvMouseDown, 103, 0, 0},      {"a command event", kEvCommand, 103, 0, 0},
        {"a consumed key", kEvKey, 103, 1, 1},           {"key 0", kEvKey, 0, 0, 0},
        {"a key bound to nothing", kEvKey, 0x13D, 0, 0}, {"an enabled command", kEvKey, 103, 0, 1},
    };
    v->fixed = 0;
    for (const Case& c : cases) {
        const int grid = v->grid;
        beeps = Beeps();
        Event e;
        e.type = c.type;
        e.key = c.key;
        e.consumed = c.consumed;
        HotKeyDispatch(e, *Display());
        EXPECT_EQ(e.consumed, c.after) << c.what;
        EXPECT_EQ(v->grid != grid, std::string(c.what) == "an enabled command") << c.what;
        EXPECT_EQ(Beeps(), beeps) << c.what;
    }
}

// The updater's stages one call at a time.
TEST_F(MenuTest, UpdaterStagesOneCallAtATime) {
    Picture();
    Settle();
    struct Step {
        const char* what;
        bool request, type_ahead;
        int stage_after;
        bool bar_disabled;
    } steps[] = {
        {"idle: nothing", false, false, 0, false},
        {"a request runs stage 3 at once", true, false, 2, true},
        {"stage 2 frees the bar", false, false, 1, false},
        {"a request in the countdown starts again at 3", true, false, 2, true},
        {"stage 2", false, false, 1, false},
        {"a request under type-ahead: counter 3, no stage", true, true, 3, false},
        {"still held", false, true, 3, false},
        {"released: stage 3", false, false, 2, true},
        {"stage 2", false, false, 1, false},
        {"stage 1", false, false, 0, false},
        {"done", false, false, 0, false},
    };
    for (const Step& s : steps) {
        if (s.request)
            RequestRefresh();
        if (s.type_ahead)
            Display()->control_flags |= kCtlTypeAhead;
        else
            Display()->control_flags &= std::uint16_t(~kCtlTypeAhead);
        CommandStateUpdate();
        EXPECT_EQ(Loop().stage, s.stage_after) << s.what;
        EXPECT_EQ(Loop().refresh, 0) << s.what;
        EXPECT_EQ(MenuBar()->Is(kWinDisabled), s.bar_disabled) << s.what;
    }
}

// The type filter: each toggle key, a mark of 2, clearing, and which item
// types pass.
TEST_F(MenuTest, TypeFilterKeysAndClasses) {
    // Without a picture the keys are refused and change nothing.
    RequestRefresh();
    Settle();
    int beeps = Beeps();
    Key(0x1030);
    Settle();
    EXPECT_EQ(Beeps(), beeps + 1);
    EXPECT_EQ(TypeFilter(), 0);
    Picture();
    Settle();
    std::uint8_t want = 0;
    for (std::uint16_t k = 0; k < 7; ++k) {
        Key(k == 0 ? 0x1030 : k == 5 ? 0x170 : std::uint16_t(0x1010 + k));
        Settle();
        want = std::uint8_t(want | (1u << k));
        EXPECT_EQ(TypeFilter(), want) << k;
        EXPECT_EQ(std::uint8_t(Text("SELTYP")[0]), 251);
        EXPECT_EQ(std::uint8_t(Text("SELTYP_0")[0]), 32);
    }
    Key(0x168);
    Settle();
    // A mark of 2 counts as on; toggled twice it comes back as 1.
    RsrChars(&MenuBar()->context, "SelTyp3", "MarkOn").Set(0, 2);
    SelTypeFilterUpdate();
    EXPECT_EQ(TypeFilter(), 0x08);
    Key(0x1013);
    Key(0x1013);
    Settle();
    EXPECT_EQ(Mark("SelTyp3"), 1);
    EXPECT_EQ(TypeFilter(), 0x08);
    const struct {
        std::uint8_t filter;
        const char* passing; // Point Line Ellipse String Filler Angle Block
    } rows[] = {{0, "1111111"}, {0x20, "1000000"}, {0x11, "0101000"}, {0x40, "0000001"}};
    for (const auto& r : rows) {
        TypeFilter() = r.filter;
        std::string got;
        for (int type : {kPoint, kLine, kEllipse, kString, kFiller, kAngle, kBlock})
            got += PassesTypeFilter(type) ? '1' : '0';
        EXPECT_EQ(got, r.passing) << int(r.filter);
    }
    TypeFilter() = 0;
}

// The texts the menus show: background name, level mode and copy regime.
TEST_F(MenuTest, BackgroundNameFieldIsPaddedOrShortenedToItsWidth) {
    PictureView* v = Picture();
    const struct {
        const char* name;
        const char* shown;
    } rows[] = {
        {"C:\\PICS\\VERYLONGNAME.PCX", "Bgr:...GNAME.PCX"},
        {"A.PCX", "Bgr:A.PCX       "},
        {"B.PCX   ", "Bgr:B.PCX       "},
        {"", "Bgr:            "},
    };
    for (const auto& r : rows) {
        v->back_name = r.name;
        RequestRefresh();
        Settle();
        EXPECT_EQ(Text("BGRND"), r.shown) << r.name;
    }
    v->back_name = "A.PCX";
    RequestRefresh();
    Settle();
    WindowDestroy(v->parent);
    Settle();
    EXPECT_EQ(Text("BGRND"), "Bgr:            ");
    // The copy regime's name follows its toggle.
    Picture();
    Settle();
    const std::string before = Text("COPMOV");
    Key(0x1017);
    Settle();
    EXPECT_NE(Text("COPMOV"), before);
    Key(0x1017);
    Settle();
    EXPECT_EQ(Text("COPMOV"), before);
}

TEST_F(MenuTest, PanelsKeepTheirIconifiedStateInTheirFlags) {
    Control* panel = WinCreateFramed("TestP", kWinHidden, 0, kFrameBorder);
    panel->context.class_name = "Panel";
    WinInsert(Display(), panel);
    Event note;
    note.type = kEvCommand;
    note.code = kNoteLoaded;
    PanelNotify(note, *panel);
    EXPECT_TRUE(panel->Has(kCtlIconified));
    EXPECT_EQ(panel->flags & 0x90, 0x90);
    // Destroyed while shown whole: the configuration remembers that.
    panel->control_flags &= std::uint16_t(~kCtlIconified);
    note.code = kNoteDestroy;
    PanelNotify(note, *panel);
    EXPECT_EQ(RsrInts(&panel->context, nullptr, "Flags").Get(0), 0);
    // Other bits of the stored value are put into the control flags; only the
    // iconified one is written back, the others stay as the configuration has them.
    const struct {
        const char* what;
        int stored;
        std::uint16_t control_before;
        bool iconified_at_end;
        std::uint16_t want_control;
        bool want_window_90;
        int want_stored;
    } rows[] = {
        {"other bits, shown whole", 5, 0, false, 0x05, false, 5},
        {"other bits, iconified at the end", 5, 0, true, 0x05, false, 7},
        {"nothing stored, nothing set", 0, 0, false, 0x00, false, 0},
        {"a fixed panel iconified keeps its fixed bit", 0x10, 0, true, 0x10, false, 0x12},
        {"stored iconified, shown whole at the end", 0x12, 0, false, 0x12, true, 0x10},
        {"bits already set are kept", 0x02, 0x04, true, 0x06, true, 0x02},
        {"iconified before, nothing stored", 0, kCtlIconified, true, kCtlIconified, true, 2},
    };
    for (const auto& r : rows) {
        RsrInts(&panel->context, nullptr, "Flags").Set(0, r.stored);
        panel->control_flags = r.control_before;
        panel->flags &= std::uint16_t(~0x90);
        note.code = kNoteLoaded;
        PanelNotify(note, *panel);
        EXPECT_EQ(panel->control_flags, r.want_control) << r.what;
        EXPECT_EQ((panel->flags & 0x90) == 0x90, r.want_window_90) << r.what;
        panel->control_flags = std::uint16_t(panel->control_flags & ~kCtlIconified);
        if (r.iconified_at_end)
            panel->control_flags |= kCtlIconified;
        note.code = kNoteDestroy;
        PanelNotify(note, *panel);
        EXPECT_EQ(RsrInts(&panel->context, nullptr, "Flags").Get(0), r.want_stored) << r.what;
    }
    // Other codes and other events leave the panel and its value alone.
    RsrInts(&panel->context, nullptr, "Flags").Set(0, 2);
    panel->control_flags = 0;
    panel->flags &= std::uint16_t(~0x90);
    for (const auto& [type, code] :
         {std::pair<std::uint8_t, std::uint16_t>{kEvCommand, kNoteUnfocus},
          {kEvKey, kNoteLoaded},
          {kEvKey, kNoteDestroy}}) {
        Event other;
        other.type = type;
        other.code = code;
        PanelNotify(other, *panel);
        EXPECT_EQ(panel->control_flags, 0) << int(type) << " " << code;
        EXPECT_EQ(RsrInts(&panel->context, nullptr, "Flags").Get(0), 2) << int(type) << " " << code;
    }
    // A panel without the value: nothing set, nothing stored.
    Control* plain = WinCreateFramed("PlainP", kWinHidden, 0, kFrameBorder);
    plain->context.class_name = "Panel";
    WinInsert(Display(), plain);
    note.code = kNoteLoaded;
    PanelNotify(note, *plain);
    EXPECT_EQ(plain->control_flags, 0);
    plain->control_flags |= kCtlIconified;
    note.code = kNoteDestroy;
    PanelNotify(note, *plain);
    EXPECT_EQ(RsrFind(&plain->context, nullptr, "Flags", kRsrInts), nullptr);
    WindowDestroy(plain);
    // Activating a panel makes the topmost picture current.
    Picture();
    PictureSelect(nullptr);
    note.code = kNoteActivate;
    PanelNotify(note, *panel);
    EXPECT_NE(Pics().view, nullptr);
}

} // namespace
} // namespace mostrel::editor::testing

namespace mostrel::editor::testing {
namespace {

// The editing commands by name with the byte that guards each: P picture,
// E editable, S selection, A selection also in a fixed picture, 2 two
// selected, V paste, U undo, R redo, M mask step, K selection off mask 0.
const struct {
    const char* name;
    char guard;
} kGuards[] = {
    {"_ClpCut", 'S'},  {"_ClpCopy", 'A'}, {"_ClpPaste", 'V'}, {"_Save", 'P'},    {"_SaveAs", 'P'},
    {"_2pcx", 'P'},    {"_2gif", 'P'},    {"_2text", 'P'},    {"_2tex", 'P'},    {"_2texV", 'P'},
    {"_RegAct", 'P'},  {"_NPoint", 'E'},  {"_NLine", 'E'},    {"_NPLine", 'E'},  {"_NCirc", 'E'},
    {"_NCirc3", 'E'},  {"_NArc", 'E'},    {"_NBezie", 'E'},   {"_NString", 'E'}, {"_NText", 'E'},
    {"_NCPLine", 'E'}, {"_NFiller", 'E'}, {"_NXFil", 'E'},    {"_NAngle", 'E'},  {"_NQuadr", 'E'},
    {"_NRect", 'E'},   {"_NLast", 'E'},   {"_SelAll", 'P'},   {"_SelRct", 'P'},  {"_SelInt", 'P'},
    {"_DSelAll", 'P'}, {"_DSelNS", 'P'},  {"_DSelRct", 'P'},  {"_DSelInt", 'P'}, {"_SetGrid", 'P'},
    {"_SetRect", 'P'}, {"_SetEM", 'P'},   {"_Redraw", 'P'},   {"_FixWin", 'P'},  {"_Zoom", 'P'},
    {"_ST0", 'P'},     {"_ST1", 'P'},     {"_ST2", 'P'},      {"_ST3", 'P'},     {"_ST4", 'P'},
    {"_ST5", 'P'},     {"_ST6", 'P'},     {"_ST_0", 'P'},     {"_ChOwn", 'S'},   {"_DelSel", 'S'},
    {"_SelUp", 'S'},   {"_SelDown", 'S'}, {"_SelUp1", 'S'},   {"_SelDn1", 'S'},  {"_VpCirc", 'S'},
    {"_OpCirc", 'S'},  {"_FillPL", 'S'},  {"_GBlock", '2'},   {"_DBlock", 'S'},  {"_Undo", 'U'},
    {"_Redo", 'R'},    {"_UCMoveS", 'S'}, {"_MoveS", 'S'},    {"_RotatS", 'S'},  {"_ScaleS", 'S'},
    {"_StretS", 'S'},  {"_SkewS", 'S'},   {"_SymmS", 'S'},    {"_LastS", 'S'},   {"_Copy", 'S'},
    {"_Separ", 'S'},   {"_AddMask", 'S'}, {"_MovMask", 'S'},  {"_SubMask", 'S'}, {"_VizMask", 'S'},
    {"_InvMask", 'K'}, {"_NxtMask", 'M'}, {"_PrvMask", 'M'},  {"_AllLev", 'P'},  {"_NEmLev", 'P'},
    {"_EffLev", 'P'},  {"_PCXSBgr", 'E'}, {"_GIFSBgr", 'E'},  {"_PCXCBgr", 'E'},
};

int gHandled = 0;
void Handled() {
    ++gHandled;
}

// Every command bound to a key of its own, one window command sharing its
// key with "_ClpPaste", and a "_Close" key given where window keys are not
// read. Handlers only count, so that what the hook decides is all that shows.
std::string GuardKeys() {
    std::string r;
    char line[64];
    for (std::size_t i = 0; i < std::size(kGuards); ++i) {
        std::snprintf(line, sizeof line, "*.MostrCon %s i %zu\n", kGuards[i].name, 0x2000 + i);
        r += line;
    }
    return r + "Display _Close i 0x2200\n*.MostrCon _Close i 0x2201\nDisplay _Calcul i 0x2002\n";
}

class CommandGuardTest : public DesktopTest {
protected:
    void SetUp() override {
        StartDesktop(GuardKeys().c_str());
        for (EditCommand* c = EditCommands(); c->name; ++c)
            saved_.push_back(std::exchange(c->handler, Handled));
        for (CommandRow* w = Display()->commands; w->name; ++w)
            saved_windows_.push_back(std::exchange(w->handler, Handled));
    }
    void TearDown() override {
        std::size_t i = 0;
        for (EditCommand* c = EditCommands(); c->name; ++c)
            c->handler = saved_[i++];
        i = 0;
        for (CommandRow* w = Display()->commands; w->name; ++w)
            w->handler = saved_windows_[i++];
        ClipboardClear();
        DesktopTest::TearDown();
    }
    std::vector<void (*)()> saved_, saved_windows_;
};

TEST_F(CommandGuardTest, EveryEditingCommandRunsOrBeepsByItsByteInEachState) {
    enum State { kNone, kFixed, kPlain, kOne, kTwo, kOneMasked, kClip, kUndo, kRedo, kStates };
    // Which states each guard allows, in the order of the enum. The fixed
    // picture has a selection, a clipboard, undo and redo.
    const std::map<char, const char*> allows = {
        {'P', "011111111"}, {'E', "001111111"}, {'S', "000111000"}, {'A', "010111000"},
        {'2', "000010000"}, {'V', "000000100"}, {'U', "000000010"}, {'R', "000000001"},
        {'M', "011111111"}, {'K', "000001000"}};
    for (std::size_t i = 0; i < std::size(kGuards); ++i)
        ASSERT_STREQ(EditCommands()[i].name, kGuards[i].name);
    for (int st = kNone; st < kStates; ++st) {
        std::string got, want;
        for (std::size_t i = 0; i < std::size(kGuards); ++i) {
            PictureView* v = nullptr;
            if (st != kNone) {
                v = new PictureView();
                Control* frame = PictureFrameOpen(Display(), v, "");
                frame->rect = {20, 20, 300, 200};
                frame->Layout(nullptr);
                for (int k = 0; k < 2; ++k) {
                    Prim* p = Make(kLine, {{0, 0}, {100, 100}});
                    p->levels = 0x0004;
                    AppendObject(v->items, p);
                }
                v->levels.mask = st == kOneMasked ? 0x0004 : 0;
                v->fixed = st == kFixed;
                v->items.head->selected =
                    st == kFixed || st == kOne || st == kTwo || st == kOneMasked;
                v->items.head->next->selected = st == kTwo;
                Pics().current->undo_count = st == kFixed || st == kUndo;
                Pics().current->redo_count = st == kFixed || st == kRedo;
            }
            if (st == kFixed || st == kClip)
                AppendObject(Clipboard(), Make(kPoint, {{0, 0}}));
            RequestRefresh();
            Settle();
            gHandled = 0;
            const int beeps = Beeps();
            Event e;
            e.type = kEvKey;
            e.key = EditCommands()[i].key;
            HotKeyDispatch(e, *Display());
            EXPECT_EQ(e.consumed, 1) << kGuards[i].name << " in state " << st;
            got += gHandled == 1 && Beeps() == beeps       ? 'r'
                   : gHandled == 0 && Beeps() == beeps + 1 ? 'b'
                                                           : '?';
            want += allows.at(kGuards[i].guard)[st] == '1' ? 'r' : 'b';
            if (v) {
                Pics().current->undo_count = Pics().current->redo_count = 0;
                WindowDestroy(v->parent);
            }
            ClipboardClear();
        }
        EXPECT_EQ(got, want) << "state " << st;
    }
}

// Window commands take their keys from the desktop's own resources and run
// with no picture; a key that an editing command also holds goes to the
// editing command, refused or not, before the desktop's rows see it.
TEST_F(CommandGuardTest, WindowCommandsKeysAndAKeySharedWithAnEditingCommand) {
    Settle();
    std::map<std::string, int> keys;
    for (CommandRow* w = Display()->commands; w->name; ++w)
        keys[w->name] = w->key;
    EXPECT_EQ(keys["_Close"], 0x2200);
    EXPECT_EQ(keys["_WinNext"], 0);
    const struct {
        std::uint16_t key;
        int handled, beeps;
        std::uint8_t consumed;
    } rows[] = {
        {0x2200, 1, 0, 1}, // "_Close" by its desktop key
        {0x2201, 0, 0, 0}, // its "MostrCon" value binds nothing
        {0x2002, 0, 1, 1}, // "_ClpPaste" refused; "_Calcul" does not run
    };
    for (const auto& r : rows) {
        gHandled = 0;
        const int beeps = Beeps();
        Event e;
        e.type = kEvKey;
        e.key = r.key;
        Display()->HandleEvent(e);
        EXPECT_EQ(gHandled, r.handled) << std::hex << r.key;
        EXPECT_EQ(Beeps() - beeps, r.beeps) << std::hex << r.key;
        EXPECT_EQ(e.consumed, r.consumed) << std::hex << r.key;
    }
    // Each window command runs by its key while no picture is open.
    int n = 0;
    for (CommandRow* w = Display()->commands; w->name; ++w, ++n) {
        w->key = std::uint16_t(0x2300 + n);
        gHandled = 0;
        const int beeps = Beeps();
        Key(w->key);
        Settle();
        EXPECT_EQ(gHandled, 1) << w->name;
        EXPECT_EQ(Beeps(), beeps) << w->name;
    }
}

// Marks are written as 1 whatever the view's flag holds; the selection-type
// menu that was never open makes the first check do nothing; the repaint
// hold ends at 0 whatever it was.
TEST_F(MenuTest, MarksAreOneAndAClosedTypeMenuChangesNothing) {
    PictureView* v = Picture();
    v->rect_mode = 0xFF;
    v->grid = 0x10;
    RequestRefresh();
    Settle();
    EXPECT_EQ(Mark("RECT"), 1);
    EXPECT_EQ(Mark("GRID"), 1);
    Loop().status = 0;
    RsrChars(&MenuBar()->context, "SelTyp2", "MarkOn").Set(0, 1);
    ConMenuCheck();
    EXPECT_EQ(TypeFilter(), 0);
    EXPECT_EQ(Loop().status, 0);
    RsrChars(&MenuBar()->context, "SelTyp2", "MarkOn").Set(0, 0);
    RepaintHold() = 3;
    LoadCommandKeys(Display());
    EXPECT_EQ(RepaintHold(), 0);
}

// Menus whose resources lack most entries: the missing conditions write
// harmlessly aside, the configured type marks give the filter at once, and a
// background field of two cells keeps the name's last two characters.
class SparseMenuTest : public DesktopTest {
protected:
    void SetUp() override {
        StartDesktop(R"(
*.PopUp          Items    ms  "EXISTS"
*.PopUp.EXISTS   String   s   "~Picture"
*.EXISTS         Forbid   mc  1
*.SelTyp1        MarkOn   mc  1
*.SelTyp4        MarkOn   mc  1
*.SELTYP         String   s   " Types"
*.SELTYP_0       String   s   " Every"
*.BGRND          String   s   "Bg:  "
*.BGRND          FPos     i   3
)");
        SelectionMenus(Display());
    }
    void TearDown() override {
        SelectionMenusDone();
        TypeFilter() = 0;
        DesktopTest::TearDown();
    }
};

TEST_F(SparseMenuTest, MissingEntriesConfiguredMarksAndANarrowField) {
    EXPECT_EQ(TypeFilter(), 0x12);
    EXPECT_EQ(std::uint8_t(RsrStr(&MenuBar()->context, "SELTYP", "String")[0]), 251);
    EXPECT_EQ(std::uint8_t(RsrStr(&MenuBar()->context, "SELTYP_0", "String")[0]), 32);
    auto* view = new PictureView();
    Control* frame = PictureFrameOpen(Display(), view, "");
    frame->rect = {20, 20, 300, 200};
    frame->Layout(nullptr);
    view->back_name = "C:\\PICS\\VERYLONGNAME.PCX";
    RequestRefresh();
    Settle();
    EXPECT_STREQ(RsrStr(&MenuBar()->context, "BGRND", "String"), "Bg:CX");
    EXPECT_EQ(RsrChars(&MenuBar()->context, "EXISTS", "Forbid").Get(0), 0);
}

} // namespace
} // namespace mostrel::editor::testing
