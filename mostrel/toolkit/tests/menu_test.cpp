/*
 * Checks the menu toolkit: menu bars and their pull-downs, nested menus, quick menus, QuickChoice,
 * type-ahead search, and the toolkit's start and stop. Each test starts a simulated machine,
 * compiles kResources into a resource file in a scratch directory and starts the toolkit on it;
 * TearDown stops the toolkit before the device goes down. Tests drive the display with key
 * presses, clicks and drags, then pump events through Run until the scripted input is spent. They
 * then inspect window trees, cell buffers, beeps counted by their tone, and gNewRuns, the counter
 * of the one command. MenuCases runs a table of cases, tearing the fixture down and setting it up
 * again between rows so that each case starts from a fresh toolkit.
 */
#include "mostrel/menu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "device_fixture.h"
#include "host_testing/typing.h"
#include "mostrel/border.h"
#include "mostrel/button.h"
#include "mostrel/display.h"
#include "mostrel/events.h"
#include "mostrel/framed.h"
#include "mostrel/help.h"
#include "mostrel/help_file.h"
#include "mostrel/keyboard.h"
#include "mostrel/mouse.h"
#include "mostrel/prompt.h"
#include "mostrel/resource_file.h"
#include "mostrel/title.h"
#include "mostrel/toolkit.h"
#include "test_files.h"

namespace mostrel {
namespace {

using host::testing::PressKey;
namespace scan = host::scan;

// A document window with a menu bar: File opens a pull-down with a forbidden
// item, a divider and a nested menu; Edit has only forbidden items; Grid is a
// check mark on the bar itself.
constexpr const char* kResources = R"(
flag VGA 1
# A menu's own colours before everyone's: the first entry that fits answers.
*.AttrMenu      Anorm    c   0x17
*.AttrMenu      Ancur    c   0x07
*.AttrMenu      Acur     c   0x70
*.AttrMenu      Aforb    c   0x08
*.AttrMenu      Adiv     c   0x01
*               Anorm    c   0x70
*               Acur     c   0x1F
*               Aout     c   0x74
*               Aforb    c   0x78
*.Border        Pixels   ms  "111" "1*1" "111"
*.Border        Attrs    mc  0 0x0F
*.Doc           Region   r   40 40 441 301
*.Doc           CmdNew   i   0x13C
*.Doc           Icon     r   0 400 32 432
*.IconButn      Pixels   ms  "*"
*.Doc.Title     String   s   "Document"
*.Doc.Title     DX       i   48
*.ClsButn       Region   r   0 0 8 8
*.MaxButn       Region   r   -1 0 -9 8
*.IcnButn       Region   r   -9 0 -17 8
*.ClsButn       Pixels   ms  "*"
*.MaxButn       Pixels   ms  "*"
*.IcnButn       Pixels   ms  "*"
# Bars of their own names come first: the first entry that fits answers.
*.MarkBar       Items    ms  "Go" "Mark"
*.MarkBar.Go    String   s   "~Go"
*.MarkBar.Go    Menu     s   "RecentMenu"
*.MarkBar.Go    HotKey   i   0x122
*.MarkBar.Mark  String   s   "~Mark"
*.MarkBar.Mark  MarkOn   mc  0
*.MarkBar.Mark  Menu     s   "RecentMenu"
*.MarkBar.Mark  HotKey   i   0x132
*.EchoBar       Items    ms  "Go"
*.EchoBar.Go    String   s   "~Go"
*.EchoBar.Go    HotKey   i   0x122
*.EchoBar.Go    Menu     s   "EdgeMenu"
*.Wrap          Items    ms  "Alpha" "Beta" "Gamma" "Delta" "Omega"
*.Wrap          DY       i   2
*.Wrap          CutMaxi  i   0
*.Wrap.Alpha    String   s   "Alpha"
*.Wrap.Beta     String   s   "Beta"
*.Wrap.Gamma    String   s   "Gamma"
*.Wrap.Delta    String   s   "Delta"
*.Wrap.Omega    String   s   "Omega"
*.Gap0          Items    ms  "File" "Edit"
*.Gap0          Inter    i   0
*.Gap0.File     String   s   "File"
*.Gap0.Edit     String   s   "Edit"
*.Gap2          Items    ms  "File" "Edit"
*.Gap2          Inter    i   2
*.Gap2.File     String   s   "File"
*.Gap2.Edit     String   s   "Edit"
*.Same          Items    ms  "File" "Edit"
*.Same.File     String   s   "~File"
*.Same.File     HotKey   i   0x121
*.Same.File     OutKey   i   0x121
*.Same.Edit     String   s   "~Edit"
*.Same.Edit     HotKey   i   0x112
*.Same.Edit     OutKey   i   0x13C
*.PopUp         Items    ms  "File" "Edit" "Grid"
*.PopUp         CutMaxi  i   1
*.PopUp.File    String   s   "~File"
*.PopUp.File    Menu     s   "FileMenu"
*.PopUp.File    HotKey   i   0x121
*.PopUp.Edit    String   s   "~Edit"
*.PopUp.Edit    Menu     s   "EditMenu"
*.PopUp.Edit    HotKey   i   0x112
*.PopUp.Grid    String   s   "~Grid"
*.PopUp.Grid    MarkOn   mc  0
*.PopUp.Grid    SymMark  c   0x2A
*.PopUp.Grid    HotKey   i   0x122
# After the items' keys: an entry without the item's name answers for every item.
*.PopUp         HotKey   i   0x144
*.FileMenu      Items    ms  "New" "Open" "DIVISOR" "Recent" "Quit"
*.FileMenu      DX       i   12
*.FileMenu      Prompt   s   "File commands"
*.Doc           Prompt   s   "Document"
*.FileMenu      Cur      mi  0
*.FileMenu.New  String   s   "~New"
*.FileMenu.New  OutKey   i   0x13C
*.FileMenu.New  HotKey   i   0x6E
*.FileMenu.Open String   s   "~Open"
*.FileMenu.Open Forbid   mc  1
*.FileMenu.Open HotKey   i   0x6F
*.FileMenu.DIVISOR SymDiv c  0x2D
*.FileMenu.Recent String s   "~Recent"
*.FileMenu.Recent Menu   s   "RecentMenu"
*.FileMenu.Quit String   s   "~Quit"
*.RecentMenu    Items    ms  "One" "Two"
*.RecentMenu    DX       i   8
*.RecentMenu.One String  s   "~One"
*.RecentMenu.Two String  s   "~Two"
*.EditMenu      Items    ms  "Undo" "Redo"
*.EditMenu      DX       i   8
*.EditMenu.Undo String   s   "~Undo"
*.EditMenu.Undo Forbid   mc  1
*.EditMenu.Redo String   s   "~Redo"
*.EditMenu.Redo Forbid   mc  2
*.Pick          Region   r   100 100 301 161
*.Pick          Title    s   "Pick"
*.QuickMenu.Colours Contain ms "<Red> <Green>" "<Blue>"
*.QuickMenu.Colours DX   i   20
*.QuickMenu.Colours DY   i   2
*.QuickMenu.Colours Number i 5
*.QuickMenu.Colours Cur  mi  0
*.Ask           Region   r   100 100 301 161
*.Ask.QuickMenu Contain  ms  "<Yes> <No>"
*.Ask.QuickMenu DX       i   20
*.Ask.QuickMenu DY       i   2
*.Ask.QuickMenu Number   i   2
*.QuickMenu.Empty DX     i   20
*.QuickMenu.Empty DY     i   2
*.QuickMenu.One DX       i   20
*.QuickMenu.One DY       i   2
*.QuickMenu.One Number   i   1
*.ForbMenu      Items    ms  "A" "B"
*.ForbMenu      DX       i   8
*.ForbMenu      Cur      mi  0
*.ForbMenu.A    String   s   "~A"
*.ForbMenu.A    Forbid   mc  1
*.ForbMenu.B    String   s   "~B"
*.FileMenu      MsCur    c   3
Devices.Mouse   Cursors  ms  "A" "B" "C" "D" "E" "F"
*.TwinMenu      Items    ms  "A" "B" "C" "D"
*.TwinMenu      DX       i   8
*.TwinMenu.A    String   s   "~Alpha"
*.TwinMenu.A    HotKey   i   0x6F
*.TwinMenu.A    OutKey   i   0x13C
*.TwinMenu.B    String   s   "~Beta"
*.TwinMenu.B    HotKey   i   0x6F
*.TwinMenu.B    OutKey   i   0x13D
*.TwinMenu.C    String   s   "~Check"
*.TwinMenu.C    MarkOn   mc  0
*.TwinMenu.C    OutKey   i   0x13C
*.TwinMenu.D    String   s   "Plain"
*.CurMenu       Items    ms  "I0" "I1" "I2" "I3"
*.CurMenu       DX       i   8
*.CurMenu       Cur      mi  2
*.CurMenu.I0    String   s   "Zero"
*.CurMenu.I0    Forbid   mc  1
*.CurMenu.I1    String   s   "One"
*.CurMenu.I2    String   s   "Two"
*.CurMenu.I3    String   s   "Three"
*.NoCurMenu     Items    ms  "I0" "I1" "I2"
*.NoCurMenu     DX       i   8
*.NoCurMenu.I0  String   s   "Zero"
*.NoCurMenu.I0  Forbid   mc  1
*.NoCurMenu.I1  String   s   "One"
*.NoCurMenu.I2  String   s   "Two"
*.QuickMenu.Spans Contain ms "<Yes> <No>"
*.QuickMenu.Spans DX     i   10
*.QuickMenu.Spans DY     i   1
*.QuickMenu.Arrows Contain ms "x>y <ok>"
*.QuickMenu.Arrows DX    i   8
*.QuickMenu.Arrows DY    i   1
*.QuickMenu.Unclosed Contain ms "<Yes" "<A>"
*.QuickMenu.Unclosed DX  i   8
*.QuickMenu.Unclosed DY  i   2
*.QuickMenu.Centre Contain ms "Yes" "Oui!"
*.QuickMenu.Centre DX    i   11
*.QuickMenu.Centre DY    i   2
*.QuickMenu.CurList Contain ms "<A> <B> <C>"
*.QuickMenu.CurList DX   i   11
*.QuickMenu.CurList DY   i   1
*.QuickMenu.CurList Number i 3
*.QuickMenu.CurList Cur  mi  2
*.QuickMenu.CurInt Contain ms "<A> <B> <C>"
*.QuickMenu.CurInt DX    i   11
*.QuickMenu.CurInt DY    i   1
*.QuickMenu.CurInt Number i  3
*.QuickMenu.CurInt Cur   i   1
*.QuickMenu.CurFar Contain ms "<A> <B> <C>"
*.QuickMenu.CurFar DX    i   11
*.QuickMenu.CurFar DY    i   1
*.QuickMenu.CurFar Number i  3
*.QuickMenu.CurFar Cur   mi  7
*.QuickMenu.Two   DX     i   20
*.QuickMenu.Two   DY     i   2
*.QuickMenu.Two   Number i   2
*.QuickMenu.Places DX    i   16
*.QuickMenu.Places DY    i   3
*.QuickMenu.Places Number i  8
*.QuickMenu.Shapes Contain ms "<A> <B>"
*.QuickMenu.Shapes DX    i   11
*.QuickMenu.Shapes DY    i   1
*.QuickMenu.Shapes MsCur c   1
*.QuickMenu.Shapes MsNCur c  2
*.QuickMenu.Paint0 Contain ms "<A> <B>"
*.QuickMenu.Paint0 DX    i   11
*.QuickMenu.Paint0 DY    i   1
*.QuickMenu.Paint0 Acur  c   0x1F
*.QuickMenu.Paint0 Ancur c   0x4E
*.QuickMenu.Paint0 Apass c   0x2E
*.QuickMenu.Paint1 Contain ms "<A> <B>"
*.QuickMenu.Paint1 DX    i   11
*.QuickMenu.Paint1 DY    i   1
*.QuickMenu.Paint1 Acur  c   0x1F
*.QuickMenu.Paint1 Ancur c   0x4E
*.QuickMenu.Paint1 Apass c   0x2E
*.QuickMenu.Paint1 NoBorder i 1
*.AttrMenu      Items    ms  "I0" "I1" "I2" "I3"
*.AttrMenu      DX       i   8
*.AttrMenu.I0   String   s   "~Zero"
*.AttrMenu.I0   Forbid   mc  1
*.AttrMenu.I0   HotKey   i   0x7A
*.AttrMenu.I1   String   s   "One"
*.AttrMenu.I1   Forbid   mc  5
*.AttrMenu.I2   String   s   "Two"
*.AttrMenu.I2   Forbid   mc  0
*.AttrMenu.I3   String   s   "Three"
*.EdgeMenu      Items    ms  "Tilde" "NoText" "Divisor" "Long" "Both" "Echo"
*.EdgeMenu      DX       i   8
*.EdgeMenu.Tilde String  s   "ab~"
*.EdgeMenu.Divisor String s  "Div"
*.EdgeMenu.Long String   s   "abcdefghijklmnop"
*.EdgeMenu.Both String   s   " Both"
*.EdgeMenu.Both MarkOn   mc  0
*.EdgeMenu.Both Menu     s   "RecentMenu"
*.EdgeMenu.Echo String   s   "Echo"
*.EdgeMenu.Echo HotKey   i   0x13C
*.EdgeMenu.Echo OutKey   i   0x13C
*.AllForb       Items    ms  "A" "B"
*.AllForb       DX       i   8
*.AllForb       Cur      mi  0
*.AllForb.A     String   s   "A"
*.AllForb.A     Forbid   mc  1
*.AllForb.B     String   s   "B"
*.AllForb.B     Forbid   mc  1
*.QuickMenu.Wide Contain ms "<Yes> <No>" "x"
*.QuickMenu.Wide DX      i   6
*.QuickMenu.Wide DY      i   1
*.QuickMenu.Paint2 Contain ms "<A> <B>"
*.QuickMenu.Paint2 DX    i   11
*.QuickMenu.Paint2 DY    i   1
*.QuickMenu.Paint2 Acur  c   0x1F
*.QuickMenu.Paint2 Ancur c   0x4E
*.QuickMenu.Paint2 Apass c   0x2E
*.QuickMenu.Paint2 NoBorder i 2
*.EdgeMenu.Both OutKey   i   0x13D
*.HotMid        Items    ms  "Keep" "Exit"
*.HotMid        DX       i   8
*.HotMid.Keep   String   s   "~Keep"
*.HotMid.Exit   String   s   "E~xit"
*.TwinForb      Items    ms  "A" "B"
*.TwinForb      DX       i   8
*.TwinForb.A    String   s   "~Alpha"
*.TwinForb.A    Forbid   mc  1
*.TwinForb.A    HotKey   i   0x6F
*.TwinForb.B    String   s   "~Beta"
*.TwinForb.B    HotKey   i   0x6F
*.TwinForb.B    OutKey   i   0x13C
*.QuickMenu.Stack Contain ms "<One>" "<Two> <Three>"
*.QuickMenu.Stack DX     i   16
*.QuickMenu.Stack DY     i   2
*.QuickMenu.Stack Number i   5
)";

// Byte table handed to ResourceFileBytes together with the compiled resources; nothing here reads
// it back or depends on its contents.
constexpr std::array<std::uint8_t, 8> kMaterial = {9, 8, 7, 6, 5, 4, 3, 2};

// Counts runs of CmdNew. SetUp zeroes it, so every test, and every MenuCases row, counts from 0.
int gNewRuns = 0;
// Command table for the document window and, in one case, for a bar's holder. The Doc resources
// give CmdNew the key 0x13C, which is also FileMenu.New's and EdgeMenu.Echo's out key. Choosing
// either item, or pressing that key outside the menus, bumps gNewRuns.
CommandRow gCommands[] = {{"CmdNew", [] { ++gNewRuns; }, 0}, {nullptr, nullptr, 0}};

// Fixture shared by every test below. It holds the resource file's path, the framed document
// window and its menu bar, plus helpers that type, click and pump events.
class MenuTest : public testing::DeviceTest {
protected:
    // The resource file must exist before ToolkitStart reads it, so the order is: machine up,
    // bytes compiled and written, toolkit started. An empty byte vector means compiling failed,
    // and error then says why; the ASSERT leaves SetUp at once in that case.
    void SetUp() override {
        StartMachine("");
        const auto dir = testing::ScratchDir("menus");
        rsr = (dir / "menus.rsr").string();
        std::string error;
        const auto bytes = ResourceFileBytes(testing::Compile(kResources), kMaterial, error);
        ASSERT_FALSE(bytes.empty()) << error;
        testing::WriteBytes(rsr, bytes);
        // Arguments are the resource file, the font table, 1 for a mouse, and no help file. The
        // start answers 0 on success and 1 on failure, as the failed-start test shows.
        ASSERT_EQ(ToolkitStart(rsr.c_str(), FENOLUX_FONTS_TBL, 1, nullptr), 0);
        // Reset after the start, so that nothing ToolkitStart does can leave a stale count behind.
        gNewRuns = 0;
    }
    void TearDown() override {
        // The toolkit comes down before the device, while the device it talks to is still there.
        ToolkitStop();
        DeviceTest::TearDown();
    }
    // The document window with its frame parts, focused in the display.
    void OpenDoc() {
        // The frame flags decide which parts the window gets.
        // FramedWindowHasItsPartsInOrderInsideItsBorder checks the order they come out in: border,
        // background, title, menu bar, then the rest.
        doc = WinCreateFramed("Doc", kWinTabStop, 0,
                              kFrameBorder | kFrameBackground | kFrameTitle | kFrameMenuBar |
                                  kFrameCloseButton | kFrameMaximiseButton | kFrameIconiseButton |
                                  kFrameIcon);
        // Set before WinOpen, so keys pushed back by chosen items already find CmdNew.
        doc->commands = gCommands;
        WinOpen(doc, Display());
        // The document needs the display's focus for keys to reach its bar and its menu mode.
        Display()->FocusChild(doc);
        // kFrameMenuBar makes a window of class PopUp, which is why the bar's resources are all
        // under *.PopUp.
        bar = static_cast<PullDown*>(WinFindByClass(doc, "PopUp"));
        ASSERT_NE(bar, nullptr);
    }
    // Hands every event to the display until the script has run out and
    // nothing more comes.
    void Run() {
        // The loop ends only after 40 quiet events in a row once the display's script is spent.
        // Any other event resets the count to 0. A click, for example, gives a press and a
        // release, and each starts the count over, so every event a chain of them triggers is
        // handled before the loop returns.
        for (int quiet = 0; quiet < 40;) {
            Event e;
            EventGet(e);
            // Shape requests repeat while the mouse rests on one shape.
            const bool idle = e.type == kEvNone || e.type == kEvMouseShape;
            // Idle events are not counted while scripted input is still to come, so a wait in the
            // script cannot end the loop early.
            if (idle && display.script_done())
                ++quiet;
            else
                quiet = 0;
            // Idle events go to the display as well, so work done on null events, such as a quick
            // menu's choice callback, takes place.
            Display()->HandleEvent(e);
        }
    }
    // Presses a key, with held naming a modifier kept down for it, then pumps events until
    // everything that follows has been handled.
    void Key(std::uint16_t scancode, std::uint16_t held = 0) {
        PressKey(display, scancode, held);
        Run();
    }
    // The middle of an item on the screen.
    Point Middle(const PullDown& menu, int item) {
        // The item's cell rectangle goes from text cells to screen pixels, then the middle is
        // taken with integer halves: x from 8 to 15 gives 11.
        const Rect r = TextCellsToScreen(menu, menu.items[std::size_t(item)].cells);
        return {std::int16_t((r.x1 + r.x2) / 2), std::int16_t((r.y1 + r.y2) / 2)};
    }
    void Click(Point p) {
        // The 300 ms pause keeps a click from joining the previous one into a double click.
        display.wait(300); // no double clicks
        display.click(p.x, p.y);
        Run();
    }
    PullDown* Open(const PullDown& menu) {
        // An item's menu is reached through the current item only: with no current item (-1), or a
        // current item whose menu is closed, the answer is null.
        return menu.current >= 0 ? menu.items[std::size_t(menu.current)].open : nullptr;
    }
    int Beeps() {
        // Only tones of 330 Hz count, so other sounds from the simulated machine do not pass for
        // refusals.
        int n = 0;
        for (const auto& t : display.tones())
            n += t.frequency_hz == 330;
        return n;
    }
    int Frames() {
        // Each open pull-down sits in a frame of class ConMenu among the owner's children, so this
        // counts the open pull-downs of the document. Only direct children of doc are looked at.
        int n = 0;
        for (Window* w = doc->first; w; w = w->next)
            n += std::strcmp(w->context.class_name, "ConMenu") == 0;
        return n;
    }

    // Path of the compiled resource file, kept so tests can name files next to it.
    std::string rsr;
    // Set by OpenDoc; null in tests that never call it.
    Control* doc = nullptr;
    // The document's menu bar, found by class in OpenDoc.
    PullDown* bar = nullptr;
};

TEST_F(MenuTest, FramedWindowHasItsPartsInOrderInsideItsBorder) {
    OpenDoc();
    // The first seven children in insertion order. Three windows of class String follow the bar.
    const char* classes[] = {"Border", "BackGrnd", "Title", "PopUp", "String", "String", "String"};
    int i = 0;
    for (Window* w = doc->first; w && i < 7; w = w->next)
        EXPECT_STREQ(w->context.class_name, classes[i++]);
    // Fails if the document has fewer than seven children.
    EXPECT_EQ(i, 7);
    // Region 40 40 441 301 gives a rect of 40..440 by 40..300, that is 0..400 by 0..260 inside.
    // The one-pixel border takes the outer row and column on each side, which leaves 1..399 by
    // 1..259.
    EXPECT_EQ(doc->inner, (Rect{1, 1, 399, 259}));
    auto* title = WinFindByClass(doc, "Title");
    // The title spans the inner width and the eight pixel rows under the border.
    EXPECT_EQ(title->rect, (Rect{1, 1, 399, 8}));
    // The bar takes a cell row under the title, and the client starts below it.
    EXPECT_EQ(bar->rect.y1, 9);
    EXPECT_EQ(bar->rect.y2, 16);
    EXPECT_EQ(doc->client.y1, 17);
    // Buttons keep their place inside the border whatever docks before them.
    EXPECT_EQ(WinFindByName(doc, "ClsButn")->rect, (Rect{1, 1, 8, 8}));
    EXPECT_EQ(WinFindByName(doc, "MaxButn")->rect, (Rect{391, 1, 398, 8}));
    // The bar starts passive: it shows its items but takes no arrows until menu mode begins. Its
    // current item is the first.
    EXPECT_TRUE(bar->Is(kWinPassive));
    EXPECT_EQ(bar->current, 0);
}

TEST_F(MenuTest, FrameButtonsMaximiseIconifyAndClose) {
    OpenDoc();
    // Converts a child's rect to screen coordinates through doc and returns its middle, for
    // clicking frame buttons.
    auto centre = [&](const char* name) {
        Rect r = WinFindByName(doc, name)->rect;
        WinRectToScreen(doc, r);
        return Point{std::int16_t((r.x1 + r.x2) / 2), std::int16_t((r.y1 + r.y2) / 2)};
    };
    Click(centre("MaxButn"));
    EXPECT_TRUE(doc->Has(kCtlMaximised));
    // Maximised, the document takes the display's whole client area.
    EXPECT_EQ(doc->rect, Display()->client);
    Click(centre("MaxButn"));
    EXPECT_FALSE(doc->Has(kCtlMaximised));
    // Restoring brings back the Region's rect exactly, not a scaled or moved one.
    EXPECT_EQ(doc->rect, (Rect{40, 40, 440, 300}));
    // Iconified by its button, restored by a click on the icon.
    Click(centre("IcnButn"));
    EXPECT_TRUE(doc->Has(kCtlIconified));
    // Icon 0 400 32 432 gives 0..31 by 400..431, the same one-less-at-the-far-edge pattern as the
    // Region.
    EXPECT_EQ(doc->rect, (Rect{0, 400, 31, 431}));
    // 16,416 is the middle of the iconified rect.
    Click({16, 416});
    EXPECT_FALSE(doc->Has(kCtlIconified));
    EXPECT_EQ(doc->rect, (Rect{40, 40, 440, 300}));
    // Dragged by its title.
    display.wait(300);
    // The drag starts inside the title and moves by 40 right and 20 down, so the rect goes from
    // 40,40 to 80,60 with its size unchanged.
    display.drag(200, 44, 240, 64);
    Run();
    EXPECT_EQ(doc->rect, (Rect{80, 60, 480, 320}));
    Click(centre("ClsButn"));
    // The close button hides the window; the Is check reads the hidden flag on the same object.
    EXPECT_TRUE(doc->Is(kWinHidden));
    // None of the clicks may be refused with a beep.
    EXPECT_EQ(Beeps(), 0);
}

TEST_F(MenuTest, KeysOpenPullDownsAndEscapeClosesOneLevelAtATime) {
    OpenDoc();
    // Alt+F reaches the bar as File's hot key. It starts menu mode and opens File's pull-down
    // straight away.
    Key(scan::F, scan::LeftAlt);
    ASSERT_NE(MenuModeOf(doc), nullptr);
    EXPECT_FALSE(bar->Is(kWinPassive));
    // The owner carries kCtlTypeAhead only while menu mode runs; it is cleared again when the mode
    // ends.
    EXPECT_TRUE(doc->Has(kCtlTypeAhead));
    PullDown* file = Open(*bar);
    ASSERT_NE(file, nullptr);
    // FileMenu's Cur list holds 0, so New is current when the pull-down opens.
    EXPECT_EQ(file->current, 0);
    // Down skips the forbidden item and the divider.
    Key(scan::Down);
    // From New (0), Down passes Open, which is forbidden, and the divider at 2, landing on Recent
    // at 3.
    EXPECT_EQ(file->current, 3);
    Key(scan::Down);
    // Recent to Quit (4), then past the end back to New.
    Key(scan::Down);
    EXPECT_EQ(file->current, 0); // wraps round
    // Right is the bar's: the next item opens its menu, all forbidden.
    Key(scan::Right);
    EXPECT_EQ(bar->current, 1);
    PullDown* edit = Open(*bar);
    ASSERT_NE(edit, nullptr);
    // Both Edit items are forbidden, so no item can be current, and Down finds nothing to move to.
    EXPECT_EQ(edit->current, -1);
    Key(scan::Down);
    EXPECT_EQ(edit->current, -1);
    // Only Edit's frame is open: File's closed when the bar moved on.
    EXPECT_EQ(Frames(), 1);
    Key(scan::Escape);
    EXPECT_EQ(Frames(), 0);
    // One Escape closes the pull-down only; the bar keeps the focus and menu mode goes on.
    ASSERT_NE(MenuModeOf(doc), nullptr); // the bar stays in use
    EXPECT_EQ(doc->focus, bar);
    // A second Escape ends menu mode: the bar turns passive and the focus leaves it.
    Key(scan::Escape);
    EXPECT_EQ(MenuModeOf(doc), nullptr);
    EXPECT_TRUE(bar->Is(kWinPassive));
    EXPECT_FALSE(doc->Has(kCtlTypeAhead));
    EXPECT_NE(doc->focus, bar);
    // The bar keeps its last current item for the next time.
    EXPECT_EQ(bar->current, 1); // kept
    EXPECT_EQ(Beeps(), 0);
}

TEST_F(MenuTest, ChosenItemPushesItsKeyToTheOwnersCommands) {
    OpenDoc();
    // The bar's own key, from the PopUp entry that names no item, makes the bar active on its
    // current item without opening a menu.
    Key(scan::F10);
    ASSERT_NE(MenuModeOf(doc), nullptr);
    EXPECT_EQ(Open(*bar), nullptr); // the bar's own key only highlights
    // Enter on File opens its pull-down.
    Key(scan::Enter);
    PullDown* file = Open(*bar);
    ASSERT_NE(file, nullptr);
    // A forbidden item's letter beeps and changes nothing.
    Key(scan::O);
    EXPECT_EQ(Beeps(), 1);
    EXPECT_EQ(file->current, 0);
    // N chooses New. Its out key goes back to the owner, CmdNew runs, menu mode ends and the frame
    // closes.
    Key(scan::N);
    EXPECT_EQ(MenuModeOf(doc), nullptr);
    EXPECT_EQ(Frames(), 0);
    EXPECT_EQ(gNewRuns, 1);
    // Without the menus the same key runs the command once more.
    Key(scan::F2);
    EXPECT_EQ(gNewRuns, 2);
}

// However the menus end, the owner's window that had the focus before them
// has it again, not the next one down.
TEST_F(MenuTest, EndingTheMenusGivesTheFocusBackToTheWindowThatHadIt) {
    OpenDoc();
    // Two controls on the same spot; upper is inserted last and is the one given the focus before
    // each ending.
    auto* lower = new Control("Lower", kWinTabStop, 0, nullptr);
    auto* upper = new Control("Upper", kWinTabStop, 0, nullptr);
    lower->rect = upper->rect = Rect{20, 100, 120, 150};
    WinInsert(doc, lower);
    WinInsert(doc, upper);
    const struct {
        const char* name;
        std::vector<std::uint16_t> keys;
    } endings[] = {
        {"an item chosen", {scan::F10, scan::Enter, scan::N}},
        {"a command's key with a pull-down open", {scan::F10, scan::Enter, scan::F2}},
        {"Escape from the pull-down, then from the bar",
         {scan::F10, scan::Enter, scan::Escape, scan::Escape}},
        {"Escape from the bar", {scan::F10, scan::Escape}},
    };
    // Every ending starts from the same state: upper focused, no menu mode.
    for (const auto& ending : endings) {
        SCOPED_TRACE(ending.name);
        // Set again on every pass, so a wrong focus left by one ending cannot hide the next
        // ending's result.
        doc->FocusChild(upper);
        ASSERT_EQ(doc->focus, upper);
        for (const std::uint16_t key : ending.keys)
            Key(key);
        EXPECT_EQ(MenuModeOf(doc), nullptr);
        EXPECT_EQ(Frames(), 0);
        EXPECT_EQ(doc->focus, upper);
    }
}

TEST_F(MenuTest, ItemsAreDrawnByTheirState) {
    OpenDoc();
    Key(scan::F, scan::LeftAlt);
    PullDown* file = Open(*bar);
    ASSERT_NE(file, nullptr);
    // After Down, Recent is current and New is not, so New shows its hot letter instead of the
    // highlight.
    Key(scan::Down); // Recent is current, New shows its letter
    const std::uint8_t* cells = file->buffer->cells();
    const int w = file->buffer->width();
    // A cell buffer holds character and attribute bytes in pairs, row by row. With the width 12
    // from FileMenu's DX, cell (3,1) is at byte 2*(1*12+3) = 30 and its attribute at 31.
    auto at = [&](int x, int y) {
        return std::pair<int, int>{cells[2 * (y * w + x)], cells[2 * (y * w + x) + 1]};
    };
    const struct {
        int x, y;
        char c;
        int attr;
    } expected[] = {
        {0, 0, 'N', 0x74}, {1, 0, 'e', 0x70},                     // hot letter in "Aout"
        {0, 1, 'O', 0x78}, {3, 1, 'n', 0x78},  {4, 1, ' ', 0x70}, // forbidden: "Aforb"
        {0, 2, '-', 0x78}, {11, 2, '-', 0x78},                    // the divider's whole row
        {0, 3, 'R', 0x1F}, {5, 3, 't', 0x1F},  {6, 3, ' ', 0x70}, // current: "Acur"
    };
    for (const auto& e : expected)
        EXPECT_EQ(at(e.x, e.y), (std::pair<int, int>{e.c, e.attr})) << e.x << "," << e.y;
    // A check mark takes an item's first cell; the hot letter is still the
    // text's own.
    const Rect grid = bar->items[2].cells;
    const std::uint8_t* bar_cells = bar->buffer->cells();
    auto bar_at = [&](int x) {
        // Byte offset of a bar cell on Grid's row, found the same way as in the pull-down.
        const int i = 2 * (grid.y1 * bar->buffer->width() + x);
        return std::pair<int, int>{bar_cells[i], bar_cells[i + 1]};
    };
    // With MarkOn 0, the mark's cell is a blank in the normal colour, and G, the letter after the
    // tilde, is drawn in Aout.
    EXPECT_EQ(bar_at(grid.x1), (std::pair<int, int>{' ', 0x70}));
    EXPECT_EQ(bar_at(grid.x1 + 1), (std::pair<int, int>{'G', 0x74}));
    EXPECT_EQ(bar_at(grid.x1 + 2), (std::pair<int, int>{'r', 0x70}));
    // Forbid 2 is drawn in "Adiv", which defaults to "Aforb".
    Key(scan::Right);
    PullDown* edit = Open(*bar);
    ASSERT_NE(edit, nullptr);
    // Byte 2*width+1 is the attribute of cell (0,1), Redo's first letter. EditMenu has no Adiv, so
    // Forbid 2 falls back to Aforb's 0x78.
    EXPECT_EQ(edit->buffer->cells()[2 * edit->buffer->width() + 1], 0x78);
}

TEST_F(MenuTest, TheOpenMenuGivesThePromptItsHint) {
    OpenDoc();
    // Reads the characters of the prompt line's first row, skipping the attribute bytes.
    auto shown = [] {
        const CellBuffer& b = *PromptLine()->buffer;
        std::string line;
        for (int x = 0; x < b.width(); ++x)
            line += char(b.cells()[2 * x]);
        return line;
    };
    // Lets the prompt line pick up the focused document's Prompt before it is read.
    Run();
    EXPECT_NE(shown().find("Document"), std::string::npos);
    // While File's pull-down is open, its own Prompt takes the line.
    Key(scan::F, scan::LeftAlt);
    EXPECT_NE(shown().find("File commands"), std::string::npos);
    Key(scan::Escape);
    // Both Escapes are needed: the first closes the pull-down, the second ends menu mode and gives
    // the line back to the document.
    Key(scan::Escape);
    EXPECT_NE(shown().find("Document"), std::string::npos);
}

TEST_F(MenuTest, MouseOpensNestedMenusAndToggleChecks) {
    OpenDoc();
    // A click on the File item enters menu mode and opens its pull-down.
    Click(Middle(*bar, 0));
    PullDown* file = Open(*bar);
    ASSERT_NE(file, nullptr);
    // The pull-down's frame starts on the pixel row just below the bar.
    EXPECT_EQ(file->Holder()->rect.y1, bar->rect.y2 + 1);
    // A click on Recent opens its nested menu, so there are two ConMenu frames, both children of
    // the document.
    Click(Middle(*file, 3));
    PullDown* recent = Open(*file);
    ASSERT_NE(recent, nullptr);
    EXPECT_EQ(Frames(), 2);
    // The submenu stands one blank after its entry's text ("Recent"), not
    // past the whole width of the menu (12 cells).
    Rect inner = recent->rect;
    WinRectToScreen(recent->parent, inner);
    const Rect entry = TextCellsToScreen(*file, file->items[3].cells);
    // "Recent" is 6 cells, so the submenu starts 7 cells (6 plus one blank) right of the entry's
    // first cell, on the entry's own row.
    EXPECT_EQ(inner.x1, entry.x1 + 7 * file->cell_width);
    EXPECT_EQ(inner.y1, entry.y1);
    // Escape closes the innermost menu only.
    Key(scan::Escape);
    EXPECT_EQ(Frames(), 1);
    EXPECT_EQ(Open(*file), nullptr);
    // Outside the menus the press closes the pull-down and the release ends
    // the menu mode.
    Click({300, 250});
    EXPECT_EQ(Frames(), 0);
    EXPECT_EQ(MenuModeOf(doc), nullptr);
    // The check mark on the bar toggles and shows its symbol.
    Click(Middle(*bar, 2));
    EXPECT_EQ(MenuModeOf(doc), nullptr);
    EXPECT_EQ(RsrChars(&bar->context, "Grid", "MarkOn").Get(0), 1);
    const Rect grid = bar->items[2].cells;
    // Grid's first cell is on the bar's row 0, so its character byte is at 2*x1; it now holds
    // SymMark's character.
    EXPECT_EQ(bar->buffer->cells()[2 * grid.x1], 0x2A);
    // On an active bar the item's key chooses it too.
    Key(scan::F10);
    ASSERT_NE(MenuModeOf(doc), nullptr);
    // On the active bar, Alt+G chooses Grid: the mark toggles back to 0 and menu mode ends.
    Key(scan::G, scan::LeftAlt);
    EXPECT_EQ(RsrChars(&bar->context, "Grid", "MarkOn").Get(0), 0);
    EXPECT_EQ(MenuModeOf(doc), nullptr);
}

TEST_F(MenuTest, DraggingFromTheBarIntoAPullDownChoosesOnRelease) {
    OpenDoc();
    const Point file = Middle(*bar, 0);
    // The pull-down opens under the bar item, one cell row per item.
    const Point new_item{std::int16_t(file.x), std::int16_t(file.y + 9)};
    display.wait(300);
    // The press on File opens the pull-down, the drag carries the selection into it, and the
    // release chooses New.
    display.drag(file.x, file.y, new_item.x, new_item.y);
    Run();
    EXPECT_EQ(gNewRuns, 1);
    EXPECT_EQ(MenuModeOf(doc), nullptr);
    EXPECT_EQ(Frames(), 0);
}

TEST_F(MenuTest, AMenuOpensOnTheItemItWasLeftOn) {
    OpenDoc();
    Display()->FocusChild(doc);
    // Opens FileMenu for doc directly, outside any bar. The document must have the display's focus
    // for it to work.
    PullDown* file = MenuOpenFor(doc, "FileMenu");
    ASSERT_NE(file, nullptr);
    // Item 4 is Quit. Destroying the menu's frame writes the current item into FileMenu's Cur
    // list, so the next open starts there.
    file->Select(4);
    file->Holder()->Destroy(3);
    file = MenuOpenFor(doc, "FileMenu");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->current, 4);
    file->Holder()->Destroy(3);
    // Not without an active owner.
    WinShow(doc, 2);
    EXPECT_EQ(MenuOpenFor(doc, "FileMenu"), nullptr);
    EXPECT_EQ(Beeps(), 1);
}

TEST_F(MenuTest, QuickMenuMovesByRowsAndNearestCentre) {
    OpenDoc();
    // A frame of border and quick menu only; the menu's resources are read under the explicit
    // string set below.
    Control* pick = WinCreateFramed("Pick", kWinTabStop, 0, kFrameBorder | kFrameQuickMenu);
    auto* menu = static_cast<QuickMenu*>(WinFindByClass(pick, "QuickMenu"));
    menu->context.explicit_string = "Colours";
    WinOpen(pick, Display());
    ASSERT_EQ(menu->item_rects.size(), 3u);
    // The line "<Red> <Green>" is 13 cells in a menu 20 wide. The 7 spare cells are split 3 left
    // and 4 right, so <Red> covers 3..7 and <Green> 9..15. "<Blue>" is 6 cells, 14 spare, 7 left:
    // 7..12.
    EXPECT_EQ(menu->item_rects[0], (Rect{3, 0, 7, 0}));
    EXPECT_EQ(menu->item_rects[1], (Rect{9, 0, 15, 0}));
    EXPECT_EQ(menu->item_rects[2], (Rect{7, 1, 12, 1}));
    char text[8];
    // Item text reads back with its brackets as blanks, 7 characters plus the terminator. A 4-byte
    // buffer takes 3 characters; item 3 does not exist, which gives -1.
    EXPECT_EQ(QuickMenuItemText(*menu, text, sizeof text, 1), 7);
    EXPECT_STREQ(text, " Green ");
    EXPECT_EQ(QuickMenuItemText(*menu, text, 4, 1), 3); // cut to the buffer
    EXPECT_EQ(QuickMenuItemText(*menu, text, sizeof text, 3), -1);
    const struct {
        int from;
        std::uint16_t key;
        int to;
    } moves[] = {
        {2, 0x148, 1}, // up: Green's centre is the nearer
        {1, 0x148, 2}, // up from the first row wraps to the last item
        {0, 0x150, 2}, {0, 0x14B, 2}, {2, 0x14D, 0}, {0, 0x14D, 1},
    };
    // Each move starts from a set item and sends one key straight to the menu, with no event loop.
    for (const auto& m : moves) {
        menu->current = std::int16_t(m.from);
        Event e;
        e.type = kEvKey;
        e.key = m.key;
        menu->HandleEvent(e);
        EXPECT_EQ(menu->current, m.to) << m.from << " " << m.key;
    }
    pick->Destroy(3);
    // Cur is written under Pick's menu context when the frame goes, so the Colours entry seen from
    // the display's context still holds 0.
    EXPECT_EQ(RsrInts(&Display()->context, "Colours", "Cur").Get(0), 0); // not under Pick's menu
}

TEST_F(MenuTest, QuickChoiceRunsModallyAndAnswersTheItem) {
    OpenDoc();
    // Keys are queued before QuickChoice, whose modal run then reads them: Right moves to item 1,
    // Enter chooses it.
    display.wait(20);
    display.key(scan::Right);
    display.key(scan::Enter);
    EXPECT_EQ(QuickChoice(Display(), "Pick", "Colours"), 1);
    EXPECT_EQ(WinFindByName(Display(), "Pick"), nullptr);
    display.wait(20);
    display.key(scan::Escape);
    // Escape ends the run with -1.
    EXPECT_EQ(QuickChoice(Display(), "Pick", "Colours"), -1);
    // The item chosen last is where the next run starts.
    display.wait(20);
    display.key(scan::Enter);
    EXPECT_EQ(QuickChoice(Display(), "Pick", "Colours"), 1);
    // Nothing to choose: the run ends at once.
    EXPECT_EQ(QuickChoice(Display(), "Pick", "Empty"), -1);
}

// What the chooser looked like while it waited, and the key that answers it.
struct ChooserSeen {
    const char* name;
    std::vector<std::uint16_t> answer;
    bool looked = false;
    Control* parent = nullptr;
    std::vector<std::string> parts;
    std::string menu_instance = "?";
    const char* frame_context = "?";
    const char* menu_context = "?";
};

// Idle task that first looks for the chooser frame by name, in the display and then in the
// document. It answers 0 and waits while the frame is missing or not yet shown. Once the frame is
// up, it records the frame's parent and explicit strings, the names of the frame's other parts
// sorted, then pushes the answer keys. Setting run to 0 makes it stop after that.
int LookAtChooser(int, IdleTask& task) {
    auto& seen = *static_cast<ChooserSeen*>(task.data);
    Control* frame = nullptr;
    for (Control* c :
         {static_cast<Control*>(Display()), static_cast<Control*>(WinFindByName(Display(), "Doc"))})
        if (c && (frame = static_cast<Control*>(WinFindByName(c, seen.name))) != nullptr)
            break;
    if (frame == nullptr || !frame->Shown())
        return 0;
    seen.looked = true;
    seen.parent = frame->parent;
    seen.frame_context = frame->context.explicit_string;
    for (Window* w = frame->first; w; w = w->next) {
        if (std::strcmp(w->context.class_name, "QuickMenu") == 0) {
            seen.menu_instance = w->context.instance_name;
            seen.menu_context = w->context.explicit_string;
        } else {
            // Parts with no instance name are known by their class name, such as Border and Title.
            seen.parts.push_back(w->context.instance_name[0] ? w->context.instance_name
                                                             : w->context.class_name);
        }
    }
    // Sorted, so the comparison does not depend on the order the parts were inserted.
    std::sort(seen.parts.begin(), seen.parts.end());
    // Pushed-back keys come out last first.
    for (auto k = seen.answer.rbegin(); k != seen.answer.rend(); ++k)
        KeyPushBack(*k);
    // One look is enough; the keys are already pushed.
    task.run = 0;
    return 1;
}

// The chooser is a frame with a border, a title bar and a close button around
// one quick menu, opened in the given parent; its resources come from the
// context string, or from its own name when there is none. Items count from 0;
// the frame goes away and the parent's focus comes back whatever the answer.
TEST_F(MenuTest, QuickChoiceFramesAQuickMenuUnderItsContextAndCleansUp) {
    OpenDoc();
    Control* const doc_parent = doc;
    const struct {
        const char* what;
        Control* parent;
        const char* name;
        const char* context;
        std::vector<std::uint16_t> keys;
        int result;
    } rows[] = {
        {"the context's items, first one", Display(), "Pick", "Colours", {13}, 0},
        {"no context: the name's own items, second one", Display(), "Ask", nullptr, {0x14D, 13}, 1},
        {"escape", Display(), "Ask", nullptr, {27}, -1},
        {"another parent", doc_parent, "Pick", "Colours", {13}, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        Window* const focus_before = row.parent->focus;
        ChooserSeen seen{row.name, row.keys};
        // The task lives for the row only, so each row's look starts anew.
        IdleTask look("Look", LookAtChooser, 200, &seen);
        EXPECT_EQ(QuickChoice(row.parent, row.name, row.context), row.result);
        ASSERT_TRUE(seen.looked);
        EXPECT_EQ(seen.parent, row.parent);
        EXPECT_EQ(seen.parts, (std::vector<std::string>{"Border", "ClsButn", "Title"}));
        EXPECT_EQ(seen.menu_instance, "");
        EXPECT_EQ(seen.frame_context, row.context);
        EXPECT_EQ(seen.menu_context, row.context);
        EXPECT_EQ(WinFindByName(row.parent, row.name), nullptr);
        EXPECT_EQ(row.parent->focus, focus_before);
        // Drains keys a row left unread, so the next row starts with an empty queue.
        while (KeyPoll() != 0) {
        }
    }
}

// Records each call of a choice callback as (item, final flag).
std::vector<std::pair<int, int>> gChoices;

TEST_F(MenuTest, ChoiceCallbackHearsOfEachChangeInAModalRun) {
    Control* pick = WinCreateFramed("Pick", kWinTabStop, 0, kFrameBorder);
    // Answering 1 tells the menu not to call again when it loses the focus.
    QuickMenu* menu = QuickMenuNew("", [](QuickMenu&, int item, int final_flag) {
        gChoices.push_back({item, final_flag});
        return 1; // told: no call when the menu loses the focus
    });
    menu->context.explicit_string = "Colours";
    WinInsert(pick, menu);
    WinOpen(pick, Display());
    gChoices.clear();
    // Queued before the modal run reads them: Right moves to item 1, then Enter ends the run with
    // 1.
    PressKey(display, scan::Right);
    PressKey(display, scan::Enter);
    EXPECT_EQ(WinRunModal(pick, true), 1);
    // On activation, on the first null event, and once after the move.
    EXPECT_EQ(gChoices, (std::vector<std::pair<int, int>>{{0, 0}, {0, 0}, {1, 0}}));
    pick->Destroy(3);
}

// Finds the first of three names, from the cursor on, that begins with the typed text, and answers
// -1 when none does; a negative cursor searches from 0. Show only counts its calls.
class Names : public TypeAhead {
public:
    int Seek(int cursor) override {
        for (int i = std::max(cursor, 0); i < 3; ++i)
            if (std::strncmp(kNames[i], text, std::size_t(length)) == 0)
                return i;
        return -1;
    }
    void Show() override { ++shown; }
    static constexpr const char* kNames[3] = {"apple", "banana", "bandana"};
    int shown = 0;
};

TEST_F(MenuTest, TypeAheadSeeksBeepsAndStopsAt25) {
    Names names;
    int cursor = 0;
    auto type = [&](std::uint16_t key) {
        Event e;
        e.type = kEvKey;
        e.key = key;
        TypeAheadKey(names, e, cursor);
        return e.consumed != 0;
    };
    // "b" first matches banana at 1.
    EXPECT_TRUE(type('b'));
    EXPECT_EQ(cursor, 1);
    type('a');
    type('n');
    type('d');
    // "band" no longer fits banana, so the search moves on to bandana at 2.
    EXPECT_EQ(cursor, 2);
    // 'x' makes "bandx", which fits nothing: the key is taken, a beep sounds and the letter is not
    // kept.
    EXPECT_TRUE(type('x')); // no match: beep, the letter dropped
    EXPECT_EQ(Beeps(), 1);
    EXPECT_STREQ(names.text, "band");
    EXPECT_TRUE(type(8));
    EXPECT_STREQ(names.text, "ban");
    // The Down key carries no character: the typed text is emptied and the key is left for others.
    EXPECT_FALSE(type(0x150)); // a key without a character empties the text
    EXPECT_EQ(names.length, 0);
    // Past 25 characters nothing more is taken.
    struct All : TypeAhead {
        int Seek(int cursor) override { return cursor; }
        void Show() override {}
    } all;
    cursor = 0;
    // Each of 26 letters is taken, but the 26th is not added.
    for (int i = 0; i < 26; ++i) {
        Event e;
        e.type = kEvKey;
        e.key = 'a';
        TypeAheadKey(all, e, cursor);
        EXPECT_TRUE(e.consumed);
    }
    EXPECT_EQ(all.length, 25);
}

TEST_F(MenuTest, MenusAsWritten) {
    OpenDoc();
    // Bar items follow each other with at least one cell between them; a
    // check mark takes a cell of its own.
    EXPECT_EQ(bar->items[0].cells, (Rect{0, 0, 3, 0}));
    EXPECT_EQ(bar->items[1].cells, (Rect{5, 0, 8, 0}));
    EXPECT_EQ(bar->items[2].cells, (Rect{10, 0, 14, 0}));
    // Without "Ancur" items take the window's colour; without "Adiv", "Aforb".
    EXPECT_EQ(bar->item_attr, 0x70);
    EXPECT_EQ(bar->divider_attr, 0x78);
    EXPECT_FALSE(MenuModeCancel(doc)) << "no menu mode runs";
    // A remembered item that is forbidden gives way to the first enabled one.
    PullDown* forb = MenuOpenFor(doc, "ForbMenu");
    ASSERT_NE(forb, nullptr);
    EXPECT_EQ(forb->current, 1);
    forb->Holder()->Destroy(3);
    // Nothing enabled: nothing current, and the arrows do nothing.
    PullDown* edit = MenuOpenFor(doc, "EditMenu");
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->current, -1);
    Event down;
    down.type = kEvKey;
    down.key = 0x150;
    // The Down key goes straight to a menu with no enabled item.
    edit->HandleEvent(down);
    EXPECT_EQ(edit->current, -1);
    edit->Holder()->Destroy(3);
    // A key no menu takes ends the menu mode and reaches the owner's commands;
    // meanwhile the owner's update callback is held.
    static int updates;
    updates = 0;
    // static, because a lambda with no captures is needed for the callback.
    doc->update_callback = [](Control&) { ++updates; };
    Key(scan::F10);
    ASSERT_NE(MenuModeOf(doc), nullptr);
    // Update during menu mode does not reach the owner's callback.
    doc->Update();
    EXPECT_EQ(updates, 0);
    Key(scan::F2);
    EXPECT_EQ(MenuModeOf(doc), nullptr);
    EXPECT_TRUE(bar->Is(kWinPassive));
    EXPECT_EQ(gNewRuns, 1);
    doc->Update();
    // After menu mode the callback is restored, so an update reaches it.
    EXPECT_GE(updates, 1) << "given back";
    doc->update_callback = nullptr;
    // A quick menu holds at least two items.
    Control* pick = WinCreateFramed("Pick", kWinTabStop, 0, kFrameBorder | kFrameQuickMenu);
    auto* quick = static_cast<QuickMenu*>(WinFindByClass(pick, "QuickMenu"));
    // "One" has Number 1, yet the menu takes two items; QuickMenuItem answers each item's number
    // counted from 1.
    quick->context.explicit_string = "One";
    WinOpen(pick, Display());
    EXPECT_EQ(QuickMenuItem(*quick, {0, 0}, "ab", 0), 1);
    EXPECT_EQ(QuickMenuItem(*quick, {4, 0}, "cd", 0), 2);
    // A third item is refused with -1, and a null text is refused as well.
    EXPECT_EQ(QuickMenuItem(*quick, {8, 0}, "ef", 0), -1);
    EXPECT_EQ(QuickMenuItem(*quick, {8, 0}, nullptr, 0), -1);
    pick->Destroy(3);
}

// The menus case by case: bars, pull-downs, quick menus and the type-ahead
// search, each row with what it sets up and what a user or caller then sees.
class MenuCases : public MenuTest {
public:
    // The rows below reach the fixture from outside it.
    using MenuTest::Beeps;
    using MenuTest::Run;
    using MenuTest::bar;
    using MenuTest::Click;
    using MenuTest::doc;
    using MenuTest::Frames;
    using MenuTest::Key;
    using MenuTest::Middle;
    using MenuTest::Open;
    using MenuTest::OpenDoc;
    using MenuTest::SetUp;
    using MenuTest::TearDown;

    // A quick menu in a framed "Pick", its resources under the explicit string.
    QuickMenu* Quick(const char* contents) {
        // The frame and its quick menu open in the display; pick is kept so the case can destroy
        // the frame.
        pick = WinCreateFramed("Pick", kWinTabStop, 0, kFrameBorder | kFrameQuickMenu);
        auto* menu = static_cast<QuickMenu*>(WinFindByClass(pick, "QuickMenu"));
        menu->context.explicit_string = contents;
        WinOpen(pick, Display());
        return menu;
    }
    // A bar of its own name in a holder at a place of the screen.
    PullDown* Bar(const char* name, Rect place) {
        // The bar is the holder's only child. The holder gets the given place, and its rect in
        // pixels sets the bar's width in cells.
        holder = new Control("Hold", kWinTabStop, 0, nullptr);
        holder->rect = place;
        auto* b = new PullDown(name, false, nullptr);
        WinInsert(holder, b);
        WinOpen(holder, Display());
        return b;
    }
    static std::string CellsOf(const CellBuffer& b, int row) {
        // Reads a row's characters into a string of the buffer's width.
        std::string s(std::size_t(b.width()), ' ');
        CellRead(b, 0, row, s.data(), b.width());
        return s;
    }
    static int AttrOf(const CellBuffer& b, int x, int y) {
        // The attribute byte of cell (x,y), the second of each pair.
        return b.cells()[2 * (y * b.width() + x) + 1];
    }
    static Event KeyEvent(std::uint16_t key) {
        Event e;
        e.type = kEvKey;
        e.key = key;
        return e;
    }
    // Button 1 is the button other tests treat as the left one; 2 gives a right press, and 0 no
    // button.
    static Event MouseEvent(std::uint16_t type, Point at, std::uint8_t button = 1) {
        Event e;
        e.type = type;
        e.x = at.x;
        e.y = at.y;
        e.button = button;
        return e;
    }
    static Point CellMiddle(const Text& t, Rect cells) {
        // Middle of a cell rectangle in screen pixels, the same sum as Middle for any Text.
        const Rect r = TextCellsToScreen(t, cells);
        return {std::int16_t((r.x1 + r.x2) / 2), std::int16_t((r.y1 + r.y2) / 2)};
    }
    // Cleared before each case, since the previous case's windows are gone after the toolkit
    // restarts.
    Control* pick = nullptr;
    Control* holder = nullptr;
};

// Commands the owner's notify callback heard, filtered to the ones a case looks at.
std::vector<std::uint16_t> gNotes;

TEST_F(MenuCases, MenusCaseByCase) {
    const struct {
        const char* what;
        std::function<void(MenuCases&)> run;
    } cases[] = {
        {"a new bar is a passive PopUp; a pull-down a PullDown of flags 0x180 filling its place",
         [](MenuCases&) {
             // PopUpNew's bar is never inserted into a window, so unique_ptr deletes it when the
             // case ends.
             std::unique_ptr<PullDown> bar(PopUpNew());
             EXPECT_STREQ(bar->context.class_name, "PopUp");
             EXPECT_STREQ(bar->context.instance_name, "");
             EXPECT_EQ(bar->vertical, 0);
             EXPECT_TRUE(bar->Is(kWinPassive));
             // The flags are a bit set: leftovers, container, and passive for a bar only.
             EXPECT_EQ(bar->flags, kWinLeftovers | kWinContainer | kWinPassive);
             EXPECT_EQ(bar->placement, 0);
             PullDown menu("M", true, nullptr);
             EXPECT_STREQ(menu.context.class_name, "PullDown");
             EXPECT_EQ(menu.flags, kWinLeftovers | kWinContainer);
             // A vertical pull-down docks to fill its place; a bar has placement 0.
             EXPECT_EQ(menu.placement, kDockAll);
         }},
        {"an item without a tilde has no hot letter",
         [](MenuCases& t) {
             t.OpenDoc();
             PullDown* twin = MenuOpenFor(t.doc, "TwinMenu");
             ASSERT_NE(twin, nullptr);
             // "Plain" has no tilde, so it has no hot index and none of its eight cells shows
             // Aout.
             EXPECT_EQ(twin->items[3].hot_index, -1);
             for (int x = 0; x < 8; ++x)
                 EXPECT_NE(AttrOf(*twin->buffer, x, 3), 0x74) << x;
         }},
        {"in a bar an item whose hot key is its out key has no hot key",
         [](MenuCases& t) {
             // Holder rect 0..199 gives a bar 25 cells wide.
             PullDown* bar = t.Bar("Same", {0, 300, 199, 331});
             // File's HotKey equals its OutKey, so the bar drops the hot key to 0; Edit's differs
             // and is kept.
             EXPECT_EQ(bar->items[0].hot_key, 0);
             EXPECT_EQ(bar->items[1].hot_key, 0x112);
             Event e = KeyEvent(0x121);
             bar->HandleEvent(e);
             // With no hot key, the key is not taken and the bar stays passive.
             EXPECT_FALSE(e.consumed);
             EXPECT_TRUE(bar->Is(kWinPassive));
         }},
        {"a gap of 0 between bar items is taken as 1; a gap of 2 as given",
         [](MenuCases& t) {
             PullDown* gap0 = t.Bar("Gap0", {0, 300, 199, 331});
             // Inter 0 counts as 1: "File" 0..3, then Edit at 5.
             EXPECT_EQ(gap0->items[1].cells.x1, 5);
             t.holder->Destroy(3);
             PullDown* gap2 = t.Bar("Gap2", {0, 300, 199, 331});
             EXPECT_EQ(gap2->items[0].cells, (Rect{0, 0, 3, 0}));
             // Inter 2 puts two blanks after "File": Edit at 6..9.
             EXPECT_EQ(gap2->items[1].cells, (Rect{6, 0, 9, 0}));
         }},
        {"bar items go on to the next row and stop when no row is left",
         [](MenuCases& t) {
             // Pixels 0..87 are 88 wide, 11 cells of 8.
             PullDown* bar = t.Bar("Wrap", {0, 300, 87, 331}); // 11 columns
             ASSERT_EQ(bar->buffer->width(), 11);
             ASSERT_EQ(bar->items.size(), 5u);
             EXPECT_EQ(bar->items[0].cells, (Rect{0, 0, 4, 0}));
             EXPECT_EQ(bar->items[1].cells, (Rect{6, 0, 9, 0}));
             // "Alpha" 0..4 and "Beta" 6..9 fill row 0. "Gamma" would need 11..15, past 10, so it
             // starts row 1. "Delta" then fits exactly at 6..10.
             EXPECT_EQ(bar->items[2].cells, (Rect{0, 1, 4, 1}));
             EXPECT_EQ(bar->items[3].cells, (Rect{6, 1, 10, 1}));
             // DY 2 gives no third row, so "Omega" gets empty cells.
             EXPECT_TRUE(bar->items[4].cells.empty()) << "no row left";
             // Without CutMaxi the client area keeps the bar's rows.
             EXPECT_EQ(t.holder->client.y1, t.holder->inner.y1);
         }},
        {"opening a menu without an owner beeps and gives nothing",
         [](MenuCases& t) {
             // With no owner, the open beeps and answers null.
             EXPECT_EQ(MenuOpen(nullptr, "FileMenu", nullptr), nullptr);
             EXPECT_EQ(t.Beeps(), 1);
         }},
        {"a pull-down opens in a bordered ConMenu frame, active, its item highlighted",
         [](MenuCases& t) {
             t.OpenDoc();
             PullDown* file = MenuOpenFor(t.doc, "FileMenu");
             ASSERT_NE(file, nullptr);
             Control* frame = file->parent;
             EXPECT_STREQ(frame->context.class_name, "ConMenu");
             EXPECT_TRUE(frame->Is(kWinTabStop));
             // The frame of an open pull-down can be neither resized nor moved.
             EXPECT_EQ(frame->control_flags & (kCtlNoResize | kCtlNoMove), kCtlNoResize | kCtlNoMove);
             EXPECT_NE(WinFindByClass(frame, "Border"), nullptr);
             EXPECT_EQ(t.doc->focus, frame);
             EXPECT_TRUE(file->Is(kWinActive));
             // The current item's row starts in Acur, 0x1F.
             EXPECT_EQ(AttrOf(*file->buffer, 0, file->current), 0x1F);
         }},
        {"a submenu takes the owner and the menu mode of the menu that opened it",
         [](MenuCases& t) {
             t.OpenDoc();
             t.Key(scan::F, scan::LeftAlt);
             PullDown* file = t.Open(*t.bar);
             ASSERT_NE(file, nullptr);
             // Select 3 is Recent, so Enter opens its nested menu.
             file->Select(3);
             t.Key(scan::Enter);
             PullDown* recent = t.Open(*file);
             ASSERT_NE(recent, nullptr);
             // The nested menu works for the document and joins the running menu mode.
             EXPECT_EQ(recent->owner, t.doc);
             EXPECT_EQ(recent->mode, t.bar->mode);
             EXPECT_NE(recent->mode, nullptr);
         }},
        {"cancelling a running menu mode ends it, with the owner told",
         [](MenuCases& t) {
             t.OpenDoc();
             gNotes.clear();
             // Menu mode puts its own callback in place while it runs, so this one hears only
             // Begins before the mode and Ends as the mode goes, plus the command 7 sent later.
             t.doc->notify_callback = [](Event& e, Control&) {
                 if (e.type == kEvCommand && e.code != kMenuModeCancel &&
                     (e.code == kMenuModeBegins || e.code == kMenuModeEnds || e.code == 7))
                     gNotes.push_back(e.code);
             };
             t.Key(scan::F, scan::LeftAlt);
             ASSERT_NE(MenuModeOf(t.doc), nullptr);
             EXPECT_EQ(gNotes, std::vector<std::uint16_t>{kMenuModeBegins});
             // The callback set now is the mode's own.
             EXPECT_NE(t.doc->notify_callback, nullptr);
             EXPECT_TRUE(t.doc->Has(kCtlTypeAhead));
             // Cancel answers true when there was a mode to end.
             EXPECT_TRUE(MenuModeCancel(t.doc));
             EXPECT_EQ(MenuModeOf(t.doc), nullptr);
             EXPECT_EQ(t.Frames(), 0);
             EXPECT_TRUE(t.bar->Is(kWinPassive));
             EXPECT_FALSE(t.doc->Has(kCtlTypeAhead));
             EXPECT_EQ(gNotes, (std::vector<std::uint16_t>{kMenuModeBegins, kMenuModeEnds}));
             // Its own callback again: a command reaches it.
             t.doc->Notify(7);
             EXPECT_EQ(gNotes.back(), 7);
             t.doc->notify_callback = nullptr;
         }},
        {"a quick menu's items stop at Number; texts past it are still written",
         [](MenuCases& t) {
             // "Two" has Number 2, so a third item is refused.
             QuickMenu* m = t.Quick("Two");
             EXPECT_EQ(QuickMenuItem(*m, {0, 0}, "Yes", 0), 1);
             EXPECT_EQ(QuickMenuItem(*m, {4, 0}, "No", 0), 2);
             EXPECT_EQ(QuickMenuItem(*m, {7, 0}, "Maybe", 0), -1);
             // The refused text is still written from cell 7, in the menu's plain attribute, not
             // an item's.
             EXPECT_EQ(CellsOf(*m->buffer, 0).substr(7, 5), "Maybe");
             EXPECT_EQ(AttrOf(*m->buffer, 7, 0), m->attribute);
         }},
        {"a quick menu item of length 0 or less is the whole text",
         [](MenuCases& t) {
             QuickMenu* m = t.Quick("Places");
             // A null text is refused even with a length.
             EXPECT_EQ(QuickMenuItem(*m, {0, 0}, nullptr, 3), -1);
             EXPECT_EQ(QuickMenuItem(*m, {0, 0}, "Hello", 0), 1);
             // Length 0 or below takes the whole text, so both items span the five cells of
             // "Hello".
             EXPECT_EQ(QuickMenuItem(*m, {0, 1}, "Hello", -2), 2);
             EXPECT_EQ(m->item_rects[0], (Rect{0, 0, 4, 0}));
             EXPECT_EQ(m->item_rects[1], (Rect{0, 1, 4, 1}));
         }},
        {"a menu opens on its remembered item, and keeps its current item through a rebuild",
         [](MenuCases& t) {
             t.OpenDoc();
             PullDown* cur = MenuOpenFor(t.doc, "CurMenu");
             ASSERT_NE(cur, nullptr);
             // CurMenu's Cur list holds 2.
             EXPECT_EQ(cur->current, 2);
             cur->Select(3);
             // A rebuild keeps the current item chosen since.
             cur->Update();
             EXPECT_EQ(cur->current, 3);
         }},
        {"without a remembered item the first enabled one is current",
         [](MenuCases& t) {
             t.OpenDoc();
             PullDown* m = MenuOpenFor(t.doc, "NoCurMenu");
             ASSERT_NE(m, nullptr);
             // Item 0 is forbidden and nothing is remembered, so the first enabled item, 1, is
             // current.
             EXPECT_EQ(m->current, 1);
         }},
        {"an item without an out key sends nothing and ends the menu mode",
         [](MenuCases& t) {
             t.OpenDoc();
             t.Key(scan::F, scan::LeftAlt);
             PullDown* file = t.Open(*t.bar);
             ASSERT_NE(file, nullptr);
             // Quit has no out key: choosing it only ends the mode.
             file->Select(4); // Quit
             t.Key(scan::Enter);
             EXPECT_EQ(MenuModeOf(t.doc), nullptr);
             EXPECT_EQ(t.Frames(), 0);
             EXPECT_EQ(gNewRuns, 0);
             // Nothing was pushed onto the key queue.
             EXPECT_EQ(KeyPoll(), 0);
         }},
        {"an item with a check mark and an out key toggles the mark and sends the key",
         [](MenuCases& t) {
             t.OpenDoc();
             PullDown* twin = MenuOpenFor(t.doc, "TwinMenu");
             ASSERT_NE(twin, nullptr);
             twin->Select(2);
             Event e = KeyEvent(13);
             // Item C has a check mark and out key 0x13C. Enter toggles MarkOn to 1 and pushes
             // that key, which stays queued because no Run follows.
             twin->HandleEvent(e);
             EXPECT_EQ(RsrChars(&twin->context, "C", "MarkOn").Get(0), 1);
             EXPECT_EQ(KeyPoll(), 0x13C);
         }},
        {"Enter on an item with a submenu opens it; Enter again chooses in the submenu",
         [](MenuCases& t) {
             t.OpenDoc();
             t.Key(scan::F, scan::LeftAlt);
             PullDown* file = t.Open(*t.bar);
             ASSERT_NE(file, nullptr);
             file->Select(3);
             t.Key(scan::Enter);
             PullDown* recent = t.Open(*file);
             ASSERT_NE(recent, nullptr);
             EXPECT_EQ(t.Frames(), 2);
             t.Key(scan::Enter);
             EXPECT_EQ(MenuModeOf(t.doc), nullptr) << "One chosen";
             EXPECT_EQ(t.Frames(), 0);
         }},
        {"a hidden menu takes no key",
         [](MenuCases& t) {
             t.OpenDoc();
             PullDown* twin = MenuOpenFor(t.doc, "TwinMenu");
             ASSERT_NE(twin, nullptr);
             // WinShow with 2 hides the menu.
             WinShow(twin, 2);
             Event e = KeyEvent(0x6F);
             twin->HandleEvent(e);
             EXPECT_FALSE(e.consumed);
             EXPECT_EQ(KeyPoll(), 0);
         }},
        {"of two items with the same hot key the first is chosen",
         [](MenuCases& t) {
             t.OpenDoc();
             PullDown* twin = MenuOpenFor(t.doc, "TwinMenu");
             ASSERT_NE(twin, nullptr);
             // A and B both have hot key 0x6F; the first is chosen, and its out key 0x13C is
             // pushed, not B's 0x13D.
             Event e = KeyEvent(0x6F);
             twin->HandleEvent(e);
             EXPECT_TRUE(e.consumed);
             EXPECT_EQ(KeyPoll(), 0x13C);
         }},
        {"a passive bar leaves Enter, Left and Right to its owner",
         [](MenuCases& t) {
             t.OpenDoc();
             // Enter, Left and Right.
             for (std::uint16_t key : {13, 0x14B, 0x14D}) {
                 Event e = KeyEvent(key);
                 t.bar->HandleEvent(e);
                 EXPECT_FALSE(e.consumed) << key;
             }
             EXPECT_TRUE(t.bar->Is(kWinPassive));
         }},
        {"Enter chooses the current item and sends its key",
         [](MenuCases& t) {
             t.OpenDoc();
             t.Key(scan::F, scan::LeftAlt);
             // Alt+F opens File with New current; Enter chooses New, which runs CmdNew and ends
             // the mode.
             t.Key(scan::Enter);
             EXPECT_EQ(gNewRuns, 1);
             EXPECT_EQ(MenuModeOf(t.doc), nullptr);
         }},
        {"Up from the first item wraps to the last enabled one",
         [](MenuCases& t) {
             t.OpenDoc();
             t.Key(scan::F, scan::LeftAlt);
             PullDown* file = t.Open(*t.bar);
             ASSERT_NE(file, nullptr);
             ASSERT_EQ(file->current, 0);
             // From New, Up wraps to Quit at 4.
             t.Key(scan::Up);
             EXPECT_EQ(file->current, 4);
         }},
        {"Right and Left on a bar wrap round",
         [](MenuCases& t) {
             t.OpenDoc();
             t.Key(scan::F10);
             // Grid is the last of three items: Right wraps to File, Left back to Grid.
             t.bar->Select(2);
             t.Key(scan::Right);
             EXPECT_EQ(t.bar->current, 0);
             t.Key(scan::Left);
             EXPECT_EQ(t.bar->current, 2);
         }},
        {"Down on a bar item with a menu opens it",
         [](MenuCases& t) {
             t.OpenDoc();
             t.Key(scan::F, scan::LeftAlt);
             // Escape closes File's pull-down while menu mode goes on with the bar active.
             t.Key(scan::Escape);
             ASSERT_NE(MenuModeOf(t.doc), nullptr);
             ASSERT_EQ(t.Frames(), 0);
             // Down on the bar opens its current item's menu again.
             t.Key(scan::Down);
             EXPECT_EQ(t.Frames(), 1);
             EXPECT_NE(t.Open(*t.bar), nullptr);
         }},
        {"dragging over a forbidden item passes it by; a release on it chooses nothing",
         [](MenuCases& t) {
             t.OpenDoc();
             t.Key(scan::F, scan::LeftAlt);
             PullDown* file = t.Open(*t.bar);
             ASSERT_NE(file, nullptr);
             // A move with button 1 held over Open, which is forbidden, leaves New current.
             Event over = MouseEvent(kEvMouseMove, t.Middle(*file, 1));
             file->HandleEvent(over);
             EXPECT_EQ(file->current, 0);
             // Over Recent the selection moves, but the move alone does not open its nested menu.
             Event on = MouseEvent(kEvMouseMove, t.Middle(*file, 3));
             file->HandleEvent(on);
             EXPECT_EQ(file->current, 3);
             // A release on the forbidden item is taken but chooses nothing; the menus stay open
             // and no key is pushed.
             Event up = MouseEvent(kEvMouseUp, t.Middle(*file, 1));
             file->HandleEvent(up);
             EXPECT_TRUE(up.consumed);
             EXPECT_EQ(file->current, 3);
             EXPECT_EQ(t.Open(*file), nullptr);
             EXPECT_NE(MenuModeOf(t.doc), nullptr);
             EXPECT_EQ(KeyPoll(), 0);
         }},
        {"the mouse shape: MsCur over an enabled item, 0 over a forbidden one or a divider",
         [](MenuCases& t) {
             t.OpenDoc();
             PullDown* file = MenuOpenFor(t.doc, "FileMenu");
             ASSERT_NE(file, nullptr);
             // FileMenu's MsCur is 3. Over New the shape is 3; over Open and over the divider it
             // is 0.
             for (const auto& [item, shape] : {std::pair{0, 3}, {1, 0}, {2, 0}}) {
                 Event e = MouseEvent(kEvMouseShape, t.Middle(*file, item), 0);
                 file->HandleEvent(e);
                 EXPECT_EQ(MouseSelectedShape(), shape) << item;
             }
         }},
        {"in menu mode a move outside the owner is taken, and a shape request outside the "
         "menus sets shape 0",
         [](MenuCases& t) {
             t.OpenDoc();
             t.Key(scan::F, scan::LeftAlt);
             ASSERT_NE(t.doc->notify_callback, nullptr);
             // 620,460 is far outside the document, and the mode's callback still takes the move.
             Event move = MouseEvent(kEvMouseMove, {620, 460}, 0);
             t.doc->notify_callback(move, *t.doc);
             EXPECT_TRUE(move.consumed);
             // A nonzero shape first, so the change to 0 can be seen.
             MouseShape(5);
             Event shape = MouseEvent(kEvMouseShape, {300, 250}, 0);
             t.doc->notify_callback(shape, *t.doc);
             EXPECT_EQ(MouseSelectedShape(), 0);
         }},
        {"a press over a nested menu goes to that menu only",
         [](MenuCases& t) {
             t.OpenDoc();
             t.Key(scan::F, scan::LeftAlt);
             PullDown* file = t.Open(*t.bar);
             file->Select(3);
             t.Key(scan::Enter);
             PullDown* recent = t.Open(*file);
             ASSERT_NE(recent, nullptr);
             // A press through the mode's callback on Recent's second row.
             Event press = MouseEvent(kEvMouseDown, t.Middle(*recent, 1));
             t.doc->notify_callback(press, *t.doc);
             EXPECT_EQ(recent->current, 1);
             // The outer menu keeps Recent current and both frames stay open.
             EXPECT_EQ(file->current, 3);
             EXPECT_EQ(t.Frames(), 2);
         }},
        {"a key the open menus do not take ends the menu mode and reaches the owner",
         [](MenuCases& t) {
             t.OpenDoc();
             t.Key(scan::F, scan::LeftAlt);
             PullDown* file = t.Open(*t.bar);
             file->Select(3);
             t.Key(scan::Enter);
             ASSERT_EQ(t.Frames(), 2);
             // The bar's Grid: no key of the menus open. The menus close, and back
             // with the owner the key makes the bar active on Grid again.
             t.Key(scan::G, scan::LeftAlt);
             EXPECT_EQ(t.Frames(), 0);
             EXPECT_EQ(t.bar->current, 2);
             // Grid has no menu, and landing on it does not choose it.
             EXPECT_EQ(RsrChars(&t.bar->context, "Grid", "MarkOn").Get(0), 0) << "not chosen";
         }},
        {"outside the menu mode a press on a bar away from its items does nothing",
         [](MenuCases& t) {
             t.OpenDoc();
             // Cell 30 lies past Grid's 10..14, so the press falls on no item.
             const Rect r = TextCellsToScreen(*t.bar, Rect{30, 0, 30, 0});
             t.Click({std::int16_t((r.x1 + r.x2) / 2), std::int16_t((r.y1 + r.y2) / 2)});
             EXPECT_TRUE(t.bar->Is(kWinPassive));
             EXPECT_EQ(MenuModeOf(t.doc), nullptr);
         }},
        {"Cur as a list or as a plain number; a number past the items gives the first",
         [](MenuCases& t) {
             // A Cur list holding 2 gives 2, a plain 1 gives 1, and a list holding 7, past the
             // three items, gives the first.
             for (const auto& [name, cur] :
                  {std::pair{"CurList", 2}, {"CurInt", 1}, {"CurFar", 0}}) {
                 QuickMenu* m = t.Quick(name);
                 Event begin;
                 begin.type = kEvModalBegin;
                 // The modal-begin event is when a quick menu sets its current item from Cur.
                 m->HandleEvent(begin);
                 EXPECT_EQ(m->current, cur) << name;
                 t.pick->Destroy(3);
             }
         }},
        {"a destroyed quick menu keeps its item in its Cur list for the next one; a plain "
         "number is not written",
         [](MenuCases& t) {
             for (const auto& [name, moved, next] :
                  {std::tuple{"CurList", 0, 0}, {"CurInt", 2, 1}}) {
                 SCOPED_TRACE(name);
                 Event begin;
                 begin.type = kEvModalBegin;
                 QuickMenu* m = t.Quick(name);
                 m->HandleEvent(begin);
                 Event right;
                 right.type = kEvKey;
                 right.key = 0x14D;
                 m->HandleEvent(right);
                 EXPECT_EQ(m->current, moved);
                 t.pick->Destroy(3);
                 m = t.Quick(name);
                 // Cleared so the reused event is not passed over as already taken.
                 begin.consumed = 0;
                 m->HandleEvent(begin);
                 EXPECT_EQ(m->current, next);
                 t.pick->Destroy(3);
             }
         }},
        {"a line narrower than the menu is centred, an odd rest going to the right",
         [](MenuCases& t) {
             QuickMenu* m = t.Quick("Centre");
             // In 11 cells, "Yes" leaves 8, four on each side. "Oui!" leaves 7: 3 left, 4 right.
             EXPECT_EQ(CellsOf(*m->buffer, 0), "    Yes    ");
             EXPECT_EQ(CellsOf(*m->buffer, 1), "   Oui!    ");
         }},
        {"only the brackets of a span show as blanks",
         [](MenuCases& t) {
             QuickMenu* spans = t.Quick("Spans");
             // The line is exactly 10 cells; each item's rect includes its two bracket cells.
             EXPECT_EQ(CellsOf(*spans->buffer, 0), " Yes   No ");
             ASSERT_EQ(spans->item_rects.size(), 2u);
             EXPECT_EQ(spans->item_rects[0], (Rect{0, 0, 4, 0}));
             EXPECT_EQ(spans->item_rects[1], (Rect{6, 0, 9, 0}));
             t.pick->Destroy(3);
             QuickMenu* arrows = t.Quick("Arrows");
             // The '>' in "x>y" follows no '<', so it stays text; only "<ok>" at 4..7 is an item.
             EXPECT_EQ(CellsOf(*arrows->buffer, 0), "x>y  ok ");
             ASSERT_EQ(arrows->item_rects.size(), 1u);
             EXPECT_EQ(arrows->item_rects[0], (Rect{4, 0, 7, 0}));
         }},
        {"a bracket never closed is text, not an item",
         [](MenuCases& t) {
             QuickMenu* m = t.Quick("Unclosed");
             // "<Yes" never closes, so it is centred as text in 8 cells with 2 blanks on each
             // side. The only item is "<A>" on the second row.
             EXPECT_EQ(CellsOf(*m->buffer, 0), "  <Yes  ");
             ASSERT_EQ(m->item_rects.size(), 1u);
             EXPECT_EQ(m->item_rects[0].y1, 1);
         }},
        {"Up and Down take the row's item of the strictly nearer centre; ties keep the first "
         "choice; past the ends they wrap",
         [](MenuCases& t) {
             QuickMenu* m = t.Quick("Places");
             // Row 0: A 0-4 (centre 2), B 10-14 (12); row 1: C 5-9 (7); row 2: D 1-5 (3),
             // E 9-13 (11).
             QuickMenuItem(*m, {0, 0}, "AAAAA", 5);
             QuickMenuItem(*m, {10, 0}, "BBBBB", 5);
             QuickMenuItem(*m, {5, 1}, "CCCCC", 5);
             QuickMenuItem(*m, {1, 2}, "DDDDD", 5);
             QuickMenuItem(*m, {9, 2}, "EEEEE", 5);
             const struct {
                 int from;
                 std::uint16_t key;
                 int to;
             } moves[] = {
                 {2, 0x148, 1}, // C up: A and B equally near, the last of the row stays
                 {1, 0x150, 2}, // B down to the only item of row 1
                 {2, 0x150, 3}, // C down: D (3) and E (11) equally near 7, the first stays
                 {1, 0x150 + 0, 2},
                 {0, 0x148, 4}, // up from row 0: the last item
                 {1, 0x148, 4},
                 {4, 0x150, 0}, // down from the last row: the first item
                 {3, 0x150, 0},
             };
             // Row 0 is A (centre 2) and B (centre 12); row 1 is C (7); row 2 is D (3) and E (11).
             for (const auto& mv : moves) {
                 m->current = std::int16_t(mv.from);
                 Event e = KeyEvent(mv.key);
                 m->HandleEvent(e);
                 EXPECT_EQ(m->current, mv.to) << mv.from << " " << mv.key;
             }
             // B down from row 0 with C and a nearer item on row 1.
             QuickMenuItem(*m, {11, 1}, "FFF", 3); // centre 12
             m->current = 1;
             Event down = KeyEvent(0x150);
             m->HandleEvent(down);
             EXPECT_EQ(m->current, 5) << "F's centre is nearer to B's";
         }},
        {"a right press on an item, or a double click on the current one, chooses it",
         [](MenuCases& t) {
             QuickMenu* m = t.Quick("Shapes");
             // A right press, button 2, selects item 1 and pushes Enter's key 13.
             Event right = MouseEvent(kEvMouseDown, CellMiddle(*m, m->item_rects[1]), 2);
             m->HandleEvent(right);
             EXPECT_EQ(m->current, 1);
             EXPECT_EQ(KeyPoll(), 13);
             Event press = MouseEvent(kEvMouseDown, CellMiddle(*m, m->item_rects[0]));
             m->HandleEvent(press);
             EXPECT_EQ(m->current, 0);
             EXPECT_EQ(KeyPoll(), 0) << "a left press only moves";
             // A double click on the current item pushes 13 as well.
             Event twice = MouseEvent(kEvDoubleClick, CellMiddle(*m, m->item_rects[0]));
             m->HandleEvent(twice);
             EXPECT_EQ(KeyPoll(), 13);
         }},
        {"shapes: MsCur over the current item, MsNCur over another, which a held button takes",
         [](MenuCases& t) {
             // Shapes' MsCur is 1 and MsNCur 2.
             QuickMenu* m = t.Quick("Shapes");
             Event on = MouseEvent(kEvMouseShape, CellMiddle(*m, m->item_rects[0]), 0);
             m->HandleEvent(on);
             EXPECT_EQ(MouseSelectedShape(), 1);
             Event other = MouseEvent(kEvMouseShape, CellMiddle(*m, m->item_rects[1]), 0);
             m->HandleEvent(other);
             EXPECT_EQ(MouseSelectedShape(), 2);
             EXPECT_EQ(m->current, 0);
             // With button 1 held, a shape request over another item makes it current.
             Event held = MouseEvent(kEvMouseShape, CellMiddle(*m, m->item_rects[1]), 1);
             m->HandleEvent(held);
             EXPECT_EQ(m->current, 1);
         }},
        {"the choice callback is not called on activation once it has told",
         [](MenuCases&) {
             // static, because the callback must be a lambda with no captures.
             static std::vector<std::pair<int, int>> calls;
             static int answer;
             calls.clear();
             answer = 0;
             Control* frame = WinCreateFramed("Pick", kWinTabStop, 0, kFrameBorder);
             QuickMenu* m = QuickMenuNew("", [](QuickMenu&, int item, int final_flag) {
                 calls.push_back({item, final_flag});
                 return answer;
             });
             m->context.explicit_string = "Shapes";
             WinInsert(frame, m);
             WinOpen(frame, Display());
             Display()->FocusChild(frame);
             // The calls made while the frame opened are dropped, so only those of the next steps
             // are counted.
             calls.clear();
             m->Deactivate();
             m->Activate();
             // Deactivate calls with final flag 1, then Activate with 0; both calls are made while
             // the callback answers 0.
             EXPECT_EQ(calls, (std::vector<std::pair<int, int>>{{0, 1}, {0, 0}})) << "not told";
             answer = 1;
             Event idle;
             // A default event handled by the menu gets the callback called, now answering 1.
             m->HandleEvent(idle);
             calls.clear();
             m->Deactivate();
             m->Activate();
             EXPECT_TRUE(calls.empty()) << "told";
             frame->Destroy(3);
         }},
        {"every item in Ancur and the current one in Acur, or Apass while inactive; with "
         "NoBorder 1 only the current item is painted",
         [](MenuCases& t) {
             QuickMenu* m = t.Quick("Paint0");
             Display()->FocusChild(t.pick);
             ASSERT_TRUE(m->Is(kWinActive));
             // Item 1's attribute is cleared first, so only a repaint can set it again.
             CellAttr(*m->buffer, 0x00, &m->item_rects[1]);
             m->Paint(WinArea(m), 0, nullptr);
             // Active: the current item in Acur 0x1F and the other in Ancur 0x4E.
             EXPECT_EQ(AttrOf(*m->buffer, m->item_rects[0].x1, 0), 0x1F);
             EXPECT_EQ(AttrOf(*m->buffer, m->item_rects[1].x1, 0), 0x4E);
             m->Deactivate();
             m->Paint(WinArea(m), 0, nullptr);
             // Inactive, the current item takes Apass, 0x2E.
             EXPECT_EQ(AttrOf(*m->buffer, m->item_rects[0].x1, 0), 0x2E);
             t.pick->Destroy(3);
             QuickMenu* one = t.Quick("Paint1");
             Display()->FocusChild(t.pick);
             CellAttr(*one->buffer, 0x00, &one->item_rects[1]);
             one->Paint(WinArea(one), 0, nullptr);
             EXPECT_EQ(AttrOf(*one->buffer, one->item_rects[0].x1, 0), 0x1F);
             // NoBorder 1 paints the current item only; item 1 keeps the 0 written before.
             EXPECT_EQ(AttrOf(*one->buffer, one->item_rects[1].x1, 0), 0x00);
         }},
        {"type-ahead: Backspace on one letter empties without a search, on none does nothing "
         "but is taken",
         [](MenuCases&) {
             struct Counting : TypeAhead {
                 int Seek(int cursor) override {
                     ++seeks;
                     return cursor;
                 }
                 void Show() override { ++shows; }
                 int seeks = 0, shows = 0;
             } s;
             int cursor = 0;
             Event b = KeyEvent('b');
             TypeAheadKey(s, b, cursor);
             const int seeks = s.seeks;
             Event back = KeyEvent(8);
             // Backspace on one letter empties the text without a new search.
             TypeAheadKey(s, back, cursor);
             EXPECT_TRUE(back.consumed);
             EXPECT_EQ(s.length, 0);
             EXPECT_EQ(s.seeks, seeks);
             Event again = KeyEvent(8);
             // Backspace on an empty text is taken and searches nothing.
             TypeAheadKey(s, again, cursor);
             EXPECT_TRUE(again.consumed);
             EXPECT_EQ(s.seeks, seeks);
             // A key that is no character, with nothing typed: not taken, nothing shown.
             const int shows = s.shows;
             Event down = KeyEvent(0x150);
             TypeAheadKey(s, down, cursor);
             EXPECT_FALSE(down.consumed);
             EXPECT_EQ(s.shows, shows);
             // A Cyrillic letter is searched for like any other.
             Event letter = KeyEvent(0xE0);
             TypeAheadKey(s, letter, cursor);
             EXPECT_TRUE(letter.consumed);
             EXPECT_EQ(s.length, 1);
             EXPECT_EQ(std::uint8_t(s.text[0]), 0xE0);
         }},
        {"forbidden 1 is drawn in Aforb, other values in Adiv, 0 is enabled; the rest of a row "
         "is Anorm",
         [](MenuCases& t) {
             t.OpenDoc();
             PullDown* m = MenuOpenFor(t.doc, "AttrMenu");
             ASSERT_NE(m, nullptr);
             // AttrMenu has no Cur, so the first enabled item, I2, is current.
             ASSERT_EQ(m->current, 2) << "the first enabled item";
             const CellBuffer& b = *m->buffer;
             EXPECT_EQ(CellsOf(b, 0).substr(0, 4), "Zero") << "no tilde shown";
             // The hot letter of forbidden I0 shares the item's Aforb of 0x08, not Aout.
             EXPECT_EQ(AttrOf(b, 0, 0), 0x08) << "hot letter of a forbidden item: not Aout";
             EXPECT_EQ(AttrOf(b, 1, 0), 0x08);
             // Forbid 5 uses Adiv 0x01, current I2 uses Acur 0x70, and I3 Ancur 0x07.
             EXPECT_EQ(AttrOf(b, 0, 1), 0x01);
             EXPECT_EQ(AttrOf(b, 0, 2), 0x70);
             EXPECT_EQ(AttrOf(b, 0, 3), 0x07);
             // The cells after a short text take Anorm, 0x17.
             EXPECT_EQ(AttrOf(b, 7, 3), 0x17);
             EXPECT_EQ(AttrOf(b, 7, 2), 0x17);
             Event down = KeyEvent(0x150);
             m->HandleEvent(down);
             EXPECT_EQ(m->current, 3);
             // From I3, Down wraps past forbidden I0 and I1 to I2.
             Event again = KeyEvent(0x150);
             m->HandleEvent(again);
             EXPECT_EQ(m->current, 2) << "past the forbidden ones";
             // Selecting a forbidden item leaves the current one as it was.
             m->Select(0);
             m->Select(1);
             EXPECT_EQ(m->current, 2) << "a forbidden item is never current";
             const int beeps = t.Beeps();
             // 0x7A is I0's hot key; I0 is forbidden, so there is a beep and no move.
             Event hot = KeyEvent(0x7A);
             m->HandleEvent(hot);
             EXPECT_EQ(t.Beeps(), beeps + 1);
             EXPECT_EQ(m->current, 2);
         }},
        {"Enter in a menu of forbidden items chooses nothing",
         [](MenuCases& t) {
             t.OpenDoc();
             PullDown* edit = MenuOpenFor(t.doc, "EditMenu");
             ASSERT_NE(edit, nullptr);
             Event enter = KeyEvent(13);
             // No current item, so Enter finds nothing to choose and pushes no key.
             edit->HandleEvent(enter);
             EXPECT_EQ(edit->current, -1);
             EXPECT_EQ(KeyPoll(), 0);
         }},
        {"with CutMaxi the window's client area starts below the bar",
         [](MenuCases& t) {
             t.OpenDoc();
             // PopUp has CutMaxi 1, so the client starts at or below the bar's last row.
             EXPECT_GT(t.doc->client.y1, t.bar->rect.y1);
             EXPECT_GE(t.doc->client.y1, t.bar->rect.y2);
         }},
        {"Up passes over an empty row to the nearer centre of the row above",
         [](MenuCases& t) {
             QuickMenu* m = t.Quick("Places");
             // Row 0: A 0-4 (centre 2), B 10-14 (12); row 1 empty; row 2: C 1-5 (3).
             QuickMenuItem(*m, {0, 0}, "AAAAA", 5);
             QuickMenuItem(*m, {10, 0}, "BBBBB", 5);
             QuickMenuItem(*m, {1, 2}, "CCCCC", 5);
             // From C (centre 3) Up skips the empty row 1; A (centre 2) is nearer than B (12).
             m->current = 2;
             Event up = KeyEvent(0x148);
             m->HandleEvent(up);
             EXPECT_EQ(m->current, 0);
         }},
        {"with NoBorder 2 only the current item is painted, in Acur",
         [](MenuCases& t) {
             QuickMenu* m = t.Quick("Paint2");
             Display()->FocusChild(t.pick);
             // Cleared first, as in Paint0.
             CellAttr(*m->buffer, 0x00, &m->item_rects[1]);
             m->Paint(WinArea(m), 0, nullptr);
             // NoBorder 2 behaves like 1: the current item is painted in Acur and the other not at
             // all.
             EXPECT_EQ(AttrOf(*m->buffer, m->item_rects[0].x1, 0), 0x1F);
             EXPECT_EQ(AttrOf(*m->buffer, m->item_rects[1].x1, 0), 0x00);
         }},
        {"type-ahead shows after each letter, seeks again after Backspace, and a key that is "
         "no letter empties the text, shows and passes on",
         [](MenuCases&) {
             struct Counting : TypeAhead {
                 int Seek(int cursor) override {
                     ++seeks;
                     // Keeps what the last search looked for.
                     sought = std::string(text, std::size_t(length));
                     return cursor;
                 }
                 void Show() override { ++shows; }
                 int seeks = 0, shows = 0;
                 std::string sought;
             } s;
             int cursor = 0;
             for (std::uint16_t key : {'b', 'r'}) {
                 Event e = KeyEvent(key);
                 TypeAheadKey(s, e, cursor);
             }
             // One Show for each letter.
             EXPECT_EQ(s.shows, 2);
             Event back = KeyEvent(8);
             TypeAheadKey(s, back, cursor);
             EXPECT_TRUE(back.consumed);
             // Backspace from "br" searches again, a third seek, for "b".
             EXPECT_EQ(s.seeks, 3);
             EXPECT_EQ(s.sought, "b");
             // The Down key and a blank, 32, fall outside 33..255: each empties a one-letter text,
             // shows it and is not taken.
             for (std::uint16_t key : {std::uint16_t(0x150), std::uint16_t(' ')}) {
                 Event letter = KeyEvent('b');
                 TypeAheadKey(s, letter, cursor);
                 const int shows = s.shows;
                 Event e = KeyEvent(key);
                 TypeAheadKey(s, e, cursor);
                 EXPECT_FALSE(e.consumed) << key;
                 EXPECT_EQ(s.length, 0) << key;
                 EXPECT_EQ(s.shows, shows + 1) << key;
             }
         }},
        {"a tilde at the end shows as itself, an item without text stays empty, only DIVISOR "
         "divides, and a text wider than the menu is cut at its edge",
         [](MenuCases& t) {
             t.OpenDoc();
             PullDown* m = MenuOpenFor(t.doc, "EdgeMenu");
             ASSERT_NE(m, nullptr);
             const CellBuffer& b = *m->buffer;
             ASSERT_EQ(b.width(), 8);
             // A tilde at the end has no letter after it, so it shows and gives no hot letter.
             EXPECT_EQ(CellsOf(b, 0), "ab~     ");
             EXPECT_EQ(m->items[0].hot_index, -1);
             EXPECT_EQ(CellsOf(b, 1), "        ");
             EXPECT_EQ(m->items[1].length, 0);
             // The item named "Divisor" is an ordinary item; only the name DIVISOR makes a
             // divider.
             EXPECT_FALSE(m->items[2].divider);
             EXPECT_EQ(CellsOf(b, 2), "Div     ");
             // Sixteen letters are cut at the eighth cell.
             EXPECT_EQ(CellsOf(b, 3), "abcdefgh");
             // The mark cell plus " Both" put the text at cell 2; the long text above did not
             // spill onto this row.
             EXPECT_EQ(CellsOf(b, 4), "  Both  ") << "the row below is untouched";
         }},
        {"an item with a check mark and a submenu toggles the mark and opens the submenu",
         [](MenuCases& t) {
             t.OpenDoc();
             PullDown* m = MenuOpenFor(t.doc, "EdgeMenu");
             ASSERT_NE(m, nullptr);
             m->Select(4);
             Event enter = KeyEvent(13);
             // Both has a check mark, a menu and an out key. The first choice toggles the mark and
             // opens the menu, sending nothing.
             m->HandleEvent(enter);
             EXPECT_EQ(RsrChars(&m->context, "Both", "MarkOn").Get(0), 1);
             EXPECT_NE(m->items[4].open, nullptr);
             EXPECT_EQ(t.Frames(), 2);
             EXPECT_EQ(KeyPoll(), 0);
         }},
        {"in a pull-down an item whose hot key is its out key is chosen by it, and the key "
         "reaches the owner once",
         [](MenuCases& t) {
             t.OpenDoc();
             ASSERT_NE(MenuOpenFor(t.doc, "EdgeMenu"), nullptr);
             // Echo's hot key and out key are both 0x13C. In a pull-down the hot key is kept, so
             // the key chooses Echo, and the out key reaches CmdNew once.
             t.Key(scan::F2);
             EXPECT_EQ(gNewRuns, 1);
             EXPECT_EQ(t.Frames(), 0);
             // The same from a bar's pull-down in the menu mode.
             PullDown* bar = t.Bar("EchoBar", {0, 300, 199, 331});
             // The holder needs the command table for the out key to run CmdNew.
             t.holder->commands = gCommands;
             Display()->FocusChild(t.holder);
             // EchoBar's Go has hot key 0x122 and opens EdgeMenu.
             t.Key(scan::G, scan::LeftAlt);
             ASSERT_NE(MenuModeOf(t.holder), nullptr);
             ASSERT_NE(t.Open(*bar), nullptr);
             t.Key(scan::F2);
             EXPECT_EQ(MenuModeOf(t.holder), nullptr);
             EXPECT_EQ(gNewRuns, 2);
         }},
        {"choosing again the item whose submenu is open ends the menus and sends nothing",
         [](MenuCases& t) {
             t.OpenDoc();
             t.Click(t.Middle(*t.bar, 0));
             PullDown* file = t.Open(*t.bar);
             ASSERT_NE(file, nullptr);
             t.Click(t.Middle(*file, 3));
             ASSERT_NE(t.Open(*file), nullptr);
             // A second click on Recent while its menu is open ends every menu without sending
             // anything.
             t.Click(t.Middle(*file, 3));
             EXPECT_EQ(MenuModeOf(t.doc), nullptr);
             EXPECT_EQ(t.Frames(), 0);
             EXPECT_EQ(gNewRuns, 0);
             EXPECT_EQ(KeyPoll(), 0);
         }},
        {"a menu of forbidden items has no current item and remembers none; an item allowed "
         "since is taken at the next update",
         [](MenuCases& t) {
             t.OpenDoc();
             PullDown* m = MenuOpenFor(t.doc, "AllForb");
             ASSERT_NE(m, nullptr);
             ASSERT_EQ(m->current, -1);
             // Allowing B and rebuilding makes it current.
             RsrChars(&m->context, "B", "Forbid").Set(0, 0);
             m->Update();
             EXPECT_EQ(m->current, 1);
             // Forbidding it again leaves no current item.
             RsrChars(&m->context, "B", "Forbid").Set(0, 1);
             m->Update();
             EXPECT_EQ(m->current, -1);
             m->Holder()->Destroy(3);
             m = MenuOpenFor(t.doc, "AllForb");
             ASSERT_NE(m, nullptr);
             // With no current item, -1 is what the Cur list holds after the menu is destroyed.
             EXPECT_EQ(RsrInts(&m->context, nullptr, "Cur").Get(0), -1);
             EXPECT_EQ(m->current, -1);
         }},
        {"a pull-down that loses the focus is no longer active",
         [](MenuCases& t) {
             t.OpenDoc();
             PullDown* m = MenuOpenFor(t.doc, "EdgeMenu");
             ASSERT_NE(m, nullptr);
             ASSERT_TRUE(m->Is(kWinActive));
             // Taking the focus from the menu's frame turns the menu inactive.
             t.doc->UnfocusChild(m->Holder());
             EXPECT_FALSE(m->Is(kWinActive));
         }},
        {"a quick menu item reaching past the row is cut at its edge; none outside the cells",
         [](MenuCases& t) {
             QuickMenu* m = t.Quick("Places"); // 16 x 3
             // Places is 16 cells wide: eight letters from cell 12 are cut to 12..15.
             EXPECT_EQ(QuickMenuItem(*m, {12, 0}, "abcdefgh", 0), 1);
             EXPECT_EQ(m->item_rects[0], (Rect{12, 0, 15, 0}));
             QuickMenuItem(*m, {0, 1}, "below", 0);
             char text[16];
             EXPECT_EQ(QuickMenuItemText(*m, text, sizeof text, 0), 4);
             EXPECT_STREQ(text, "abcd");
             // Starts at x 16, at row 3 or at a negative x are outside the cells and refused, so
             // the count stays at two.
             EXPECT_EQ(QuickMenuItem(*m, {16, 0}, "x", 0), -1);
             EXPECT_EQ(QuickMenuItem(*m, {0, 3}, "x", 0), -1);
             EXPECT_EQ(QuickMenuItem(*m, {-2, 2}, "x", 0), -1);
             EXPECT_EQ(m->item_rects.size(), 2u);
         }},
        {"a Contain line wider than the menu starts at its left edge and is cut; lines past "
         "the rows are left out",
         [](MenuCases& t) {
             QuickMenu* m = t.Quick("Wide");
             // "<Yes> <No>" is 10 cells in 6: it starts at cell 0 and is cut. "<No>" does not fit,
             // so one item is made. The second line "x" falls past the single row.
             EXPECT_EQ(CellsOf(*m->buffer, 0), " Yes  ");
             ASSERT_EQ(m->item_rects.size(), 1u);
             EXPECT_EQ(m->item_rects[0], (Rect{0, 0, 4, 0}));
         }},
        {"type-ahead: Shift-Backspace is no character; a match at position 0 counts; a mouse "
         "event is not its business",
         [](MenuCases& t) {
             struct First : TypeAhead {
                 int Seek(int) override { return 0; }
                 void Show() override { ++shows; }
                 int shows = 0;
             } s;
             // Seek answers 0 for every text; 0 is a match, so the cursor is moved there and no
             // beep sounds.
             int cursor = 5;
             const int beeps = t.Beeps();
             Event a = KeyEvent('a');
             TypeAheadKey(s, a, cursor);
             EXPECT_TRUE(a.consumed);
             EXPECT_EQ(cursor, 0);
             EXPECT_EQ(t.Beeps(), beeps);
             Event mouse = MouseEvent(kEvMouseDown, {1, 1});
             // Mouse events are not taken and do not touch the text.
             TypeAheadKey(s, mouse, cursor);
             EXPECT_FALSE(mouse.consumed);
             EXPECT_EQ(s.length, 1);
             // Shift-Backspace is no character: it empties the text, shows it and is not taken.
             Event shift_back = KeyEvent(0x208);
             TypeAheadKey(s, shift_back, cursor);
             EXPECT_FALSE(shift_back.consumed);
             EXPECT_EQ(s.length, 0);
             EXPECT_EQ(s.shows, 2);
         }},
        {"the owner's own post-event callback is held during the menu mode and given back",
         [](MenuCases& t) {
             t.OpenDoc();
             static int posts;
             posts = 0;
             // static, because a callback lambda cannot capture.
             t.doc->post_event_callback = [](Event&, Control&) { ++posts; };
             t.Key(scan::F10);
             ASSERT_NE(MenuModeOf(t.doc), nullptr);
             // The owner's post-event callback is taken away for the mode.
             EXPECT_EQ(t.doc->post_event_callback, nullptr);
             t.Key(scan::Escape);
             ASSERT_EQ(MenuModeOf(t.doc), nullptr);
             posts = 0;
             // After the mode ends, an event handled by the document reaches the restored
             // callback.
             t.Key(scan::A);
             EXPECT_GE(posts, 1);
             t.doc->post_event_callback = nullptr;
         }},
        {"a quick menu is a QuickMenu of flags 0 filling its place; a passive bar selects "
         "without highlight or submenu, and opens on the item it kept; a move without a button "
         "selects nothing",
         [](MenuCases& t) {
             QuickMenu quick("X");
             EXPECT_STREQ(quick.context.class_name, "QuickMenu");
             EXPECT_EQ(quick.flags, 0);
             EXPECT_EQ(quick.placement, kDockAll);
             t.OpenDoc();
             // Selecting on the passive bar moves the current item without highlight or submenu.
             t.bar->Select(1);
             EXPECT_EQ(t.bar->current, 1);
             EXPECT_EQ(t.Frames(), 0);
             const Rect edit = t.bar->items[1].cells;
             // A passive current item still shows its hot letter in Aout.
             EXPECT_EQ(AttrOf(*t.bar->buffer, edit.x1, edit.y1), 0x74) << "its hot letter";
             EXPECT_EQ(AttrOf(*t.bar->buffer, edit.x1 + 1, edit.y1), 0x70);
             // F10 activates the bar on the item it kept, now drawn in Acur.
             t.Key(scan::F10);
             ASSERT_NE(MenuModeOf(t.doc), nullptr);
             EXPECT_EQ(t.bar->current, 1);
             EXPECT_EQ(AttrOf(*t.bar->buffer, edit.x1, edit.y1), 0x1F);
             // Left on the active bar moves to File and opens its menu.
             t.Key(scan::Left);
             PullDown* file = t.Open(*t.bar);
             ASSERT_NE(file, nullptr);
             ASSERT_EQ(file->current, 0);
             // A move with no button held does not change the selection.
             Event free = MouseEvent(kEvMouseMove, t.Middle(*file, 3), 0);
             file->HandleEvent(free);
             EXPECT_EQ(file->current, 0) << "no button down";
             Event held = MouseEvent(kEvMouseMove, t.Middle(*file, 3), 1);
             file->HandleEvent(held);
             EXPECT_EQ(file->current, 3);
         }},
        {"at a rebuild a current item forbidden since gives way to the remembered one; a "
         "remembered divider, forbidden item or item past the end to the first enabled one",
         [](MenuCases& t) {
             t.OpenDoc();
             PullDown* m = MenuOpenFor(t.doc, "FileMenu"); // New, Open (forbidden), -, Recent, Quit
             ASSERT_NE(m, nullptr);
             const RsrList cur = RsrInts(&m->context, nullptr, "Cur");
             const RsrList forbid = RsrChars(&m->context, "Open", "Forbid");
             // Allowing Open lets it be selected before it is forbidden again.
             forbid.Set(0, 0);
             m->Update();
             m->Select(1);
             ASSERT_EQ(m->current, 1);
             forbid.Set(0, 1);
             // With current item Open forbidden once more and 4 remembered, the rebuild takes 4.
             cur.Set(0, 4);
             m->Update();
             EXPECT_EQ(m->current, 4) << "the remembered item";
             const struct {
                 int remembered, current;
             } rows[] = {{2, 0}, {1, 0}, {9, 0}, {-1, 0}, {3, 3}};
             for (const auto& r : rows) {
                 cur.Set(0, r.remembered);
                 // Cleared, so only the remembered item decides.
                 m->current = -1;
                 m->Update();
                 EXPECT_EQ(m->current, r.current) << r.remembered;
             }
         }},
        {"a hot letter inside the text is drawn in Aout in its own cell",
         [](MenuCases& t) {
             t.OpenDoc();
             PullDown* m = MenuOpenFor(t.doc, "HotMid");
             ASSERT_NE(m, nullptr);
             ASSERT_EQ(m->current, 0);
             // "E~xit" has its hot letter x at index 1, and the tilde takes no cell, leaving four.
             EXPECT_EQ(m->items[1].hot_index, 1);
             EXPECT_EQ(m->items[1].length, 4);
             EXPECT_EQ(CellsOf(*m->buffer, 1), "Exit    ");
             const int attrs[] = {0x70, 0x74, 0x70, 0x70};
             for (int x = 0; x < 4; ++x)
                 EXPECT_EQ(AttrOf(*m->buffer, x, 1), attrs[x]) << x;
         }},
        {"of two items with the same hot key a forbidden first one beeps, takes the key and "
         "leaves the second untried",
         [](MenuCases& t) {
             t.OpenDoc();
             PullDown* m = MenuOpenFor(t.doc, "TwinForb");
             ASSERT_NE(m, nullptr);
             // A is forbidden, so B is current.
             ASSERT_EQ(m->current, 1);
             const int beeps = t.Beeps();
             Event e = KeyEvent(0x6F);
             // A comes first with hot key 0x6F: it beeps, and B is not tried.
             m->HandleEvent(e);
             EXPECT_EQ(t.Beeps(), beeps + 1);
             // Taken: in the menu mode a refused key must not go on to the owner.
             EXPECT_TRUE(e.consumed);
             EXPECT_EQ(m->current, 1);
             EXPECT_EQ(KeyPoll(), 0) << "Beta not chosen";
         }},
        {"choosing again an item whose submenu is open sends its out key and ends the menu",
         [](MenuCases& t) {
             t.OpenDoc();
             PullDown* m = MenuOpenFor(t.doc, "EdgeMenu");
             ASSERT_NE(m, nullptr);
             m->Select(4);
             Event first = KeyEvent(13);
             m->HandleEvent(first);
             ASSERT_NE(m->items[4].open, nullptr);
             EXPECT_EQ(KeyPoll(), 0) << "the first choice only opens";
             // The second Enter on Both, with its menu open, toggles the mark back to 0, pushes
             // its out key 0x13D and leaves the menu passive.
             Event again = KeyEvent(13);
             m->HandleEvent(again);
             EXPECT_EQ(RsrChars(&m->context, "Both", "MarkOn").Get(0), 0);
             EXPECT_EQ(KeyPoll(), 0x13D);
             EXPECT_TRUE(m->Is(kWinPassive));
         }},
        {"a quick menu made without a choice callback calls nothing on null events, "
         "activation or deactivation; a double click on another item only moves to it",
         [](MenuCases& t) {
             QuickMenu* m = t.Quick("Shapes");
             ASSERT_EQ(m->choice, nullptr);
             Display()->FocusChild(t.pick);
             Event idle;
             // A default event followed by a moved current item: with no callback, told stays 0.
             m->HandleEvent(idle);
             m->current = 1;
             Event again;
             m->HandleEvent(again);
             m->Deactivate();
             m->Activate();
             EXPECT_EQ(m->told, 0);
             m->current = 0;
             // A double click on a non-current item moves to it and pushes nothing.
             Event twice = MouseEvent(kEvDoubleClick, CellMiddle(*m, m->item_rects[1]));
             m->HandleEvent(twice);
             EXPECT_EQ(m->current, 1);
             EXPECT_EQ(KeyPoll(), 0);
         }},
        {"two spans on the lower row both go up to the row above; up from the top row takes "
         "the last item",
         [](MenuCases& t) {
             // "<One>" is on row 0, and both spans of the second line are on row 1.
             QuickMenu* m = t.Quick("Stack");
             ASSERT_EQ(m->item_rects.size(), 3u);
             EXPECT_EQ(m->item_rects[1].y1, 1);
             EXPECT_EQ(m->item_rects[2].y1, 1);
             // Up from either item on row 1 goes to One; Up from row 0 wraps to the last item.
             for (const auto& [from, to] : {std::pair{1, 0}, {2, 0}, {0, 2}}) {
                 m->current = std::int16_t(from);
                 Event up = KeyEvent(0x148);
                 m->HandleEvent(up);
                 EXPECT_EQ(m->current, to) << from;
             }
         }},
        {"in the menu mode a press turns mouse tracking on and a release off; a bar made "
         "active by a key does not track",
         [](MenuCases& t) {
             t.OpenDoc();
             t.Key(scan::F10);
             ASSERT_NE(MenuModeOf(t.doc), nullptr);
             // Reads whether the cursor currently tracks the mouse.
             auto tracking = [] { return (CursorCurrent().flags & kCursorTracking) != 0; };
             EXPECT_FALSE(tracking());
             // A press inside menu mode, delivered through the mode's callback, is taken and turns
             // tracking on.
             Event press = MouseEvent(kEvMouseDown, t.Middle(*t.bar, 0));
             t.doc->notify_callback(press, *t.doc);
             EXPECT_TRUE(press.consumed);
             EXPECT_TRUE(tracking());
             // The release turns tracking off and the mode goes on.
             Event release = MouseEvent(kEvMouseUp, t.Middle(*t.bar, 0), 0);
             t.doc->notify_callback(release, *t.doc);
             EXPECT_FALSE(tracking());
             EXPECT_NE(MenuModeOf(t.doc), nullptr);
         }},
        {"Up on an active bar is no key of the menus: it ends the menu mode and goes to the "
         "owner",
         [](MenuCases& t) {
             t.OpenDoc();
             t.Key(scan::F10);
             ASSERT_NE(MenuModeOf(t.doc), nullptr);
             // Up is no key of an active bar: the mode ends and the key is pushed back for the
             // owner.
             Event up = KeyEvent(0x148);
             t.doc->notify_callback(up, *t.doc);
             EXPECT_TRUE(up.consumed);
             EXPECT_EQ(MenuModeOf(t.doc), nullptr);
             EXPECT_TRUE(t.bar->Is(kWinPassive));
             EXPECT_EQ(KeyPoll(), 0x148);
         }},
        {"a quick menu item is written in Anorm, then its cells take Ancur; its text reads back",
         [](MenuCases& t) {
             QuickMenu* m = t.Quick("Places"); // no Ancur of its own: 0
             // The plain and item attributes differ here, so the two can be told apart in the
             // buffer.
             ASSERT_NE(m->attribute, m->item_attr);
             EXPECT_EQ(QuickMenuItem(*m, {2, 1}, "Yes", 3), 1);
             EXPECT_EQ(m->item_rects[0], (Rect{2, 1, 4, 1}));
             // Cells 2..4 hold "Yes" in the item attribute; cells 1 and 5 keep the plain one.
             for (int x = 1; x <= 5; ++x)
                 EXPECT_EQ(AttrOf(*m->buffer, x, 1), x >= 2 && x <= 4 ? m->item_attr : m->attribute)
                     << x;
             char text[8];
             EXPECT_EQ(QuickMenuItemText(*m, text, sizeof text, 0), 3);
             EXPECT_STREQ(text, "Yes");
             // Length 2 cuts "Cancel" to "Ca".
             EXPECT_EQ(QuickMenuItem(*m, {0, 2}, "Cancel", 2), 2);
             EXPECT_EQ(CellsOf(*m->buffer, 2).substr(0, 3), "Ca ");
         }},
        {"type-ahead takes every key from 33 to 255 as a letter",
         [](MenuCases&) {
             struct All : TypeAhead {
                 int Seek(int cursor) override { return cursor; }
                 void Show() override {}
             } s;
             int cursor = 0;
             // 33 and 255 are the ends of the range taken as letters.
             for (std::uint16_t key : {std::uint16_t(33), std::uint16_t(255)}) {
                 Event e = KeyEvent(key);
                 TypeAheadKey(s, e, cursor);
                 EXPECT_TRUE(e.consumed) << key;
             }
             EXPECT_EQ(s.length, 2);
             EXPECT_EQ(std::uint8_t(s.text[0]), 33);
             EXPECT_EQ(std::uint8_t(s.text[1]), 255);
         }},
        {"moving along a bar opens the item's menu without choosing it: its check mark "
         "toggles only when the item is chosen by Enter or by its key",
         [](MenuCases& t) {
             // MarkBar's Go and Mark both open RecentMenu; Mark also has a check mark.
             PullDown* bar = t.Bar("MarkBar", {0, 300, 199, 331});
             Display()->FocusChild(t.holder);
             auto mark = [&] { return RsrChars(&bar->context, "Mark", "MarkOn").Get(0); };
             const struct {
                 std::uint16_t scancode, held;
                 int mark;
                 bool open;
             } steps[] = {
                 {scan::G, scan::LeftAlt, 0, true}, // the passive bar's key selects Go
                 {scan::Right, 0, 0, true},         // selecting Mark opens its menu
                 {scan::Left, 0, 0, true},          {scan::Right, 0, 0, true},
                 {scan::Escape, 0, 0, false},       {scan::Enter, 0, 1, true}, // chosen
                 {scan::M, scan::LeftAlt, 0, true}, // chosen by its key on the active bar
             };
             // Each step checks menu mode, Mark's check mark and whether the current item's menu
             // is open.
             for (const auto& s : steps) {
                 t.Key(s.scancode, s.held);
                 ASSERT_NE(MenuModeOf(t.holder), nullptr) << s.scancode;
                 EXPECT_EQ(mark(), s.mark) << s.scancode;
                 EXPECT_EQ(t.Open(*bar) != nullptr, s.open) << s.scancode;
             }
         }},
        {"the menus as a user sees them",
         [](MenuCases& t) {
             t.OpenDoc();
             // Pictures go to a scratch directory named in the output, to be looked at by eye.
             const auto dir = testing::ScratchDir("menu_shots");
             std::string error;
             t.Run();
             EXPECT_TRUE(Pc().write_snapshot((dir / "bar.png").string(), &error)) << error;
             EXPECT_TRUE(t.bar->Is(kWinPassive));
             t.Key(scan::F, scan::LeftAlt);
             t.Key(scan::Down);
             EXPECT_TRUE(Pc().write_snapshot((dir / "file.png").string(), &error)) << error;
             t.Key(scan::Right);
             EXPECT_TRUE(Pc().write_snapshot((dir / "edit.png").string(), &error)) << error;
             std::printf("menu pictures in %s\n", dir.c_str());
         }},
    };
    // The first case uses the state SetUp left; every later one tears down and sets up again, so
    // each case starts with a fresh toolkit and gNewRuns at 0.
    bool first = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (!first) {
            TearDown();
            SetUp();
        }
        first = false;
        pick = holder = nullptr;
        c.run(*this);
        // Drains keys a case pushed and left, so they cannot reach the next case.
        while (KeyPoll() != 0) {
        }
    }
}

// A start brings up the background, the events with the keyboard always and
// the mouse as asked, the prompt line, and the help file when one is named.
// A help file that cannot be opened is shown in an error box; the toolkit is
// up all the same and the start answers 0.
TEST_F(MenuTest, StartBringsUpBackgroundEventsPromptAndHelp) {
    // A help file with one topic, written next to the resource file.
    const std::string help = rsr + ".hlp";
    testing::WriteBytes(help, HelpFileBytes({{"Topic", "Text.\n", {0}}}, 0));
    // Named but never written, so opening it fails.
    const std::string no_help = rsr + ".none.hlp";
    const struct {
        const char* what;
        int mouse;
        const char* help;
        bool help_up;
    } rows[] = {
        {"mouse, no help", 1, nullptr, false},
        {"no mouse", 0, nullptr, false},
        {"help file", 1, help.c_str(), true},
        {"missing help file", 1, no_help.c_str(), false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // SetUp started the toolkit, so each row stops it before starting with its own arguments.
        ToolkitStop();
        ::testing::internal::CaptureStdout();
        EXPECT_EQ(ToolkitStart(rsr.c_str(), FENOLUX_FONTS_TBL, row.mouse, row.help), 0);
        // Not even the missing help file writes to the console.
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
        ASSERT_NE(Display(), nullptr);
        Window* back = WinFindByClass(Display(), "BackGrnd");
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->parent, Display());
        // The mouse is present only when asked for with 1.
        EXPECT_EQ(MouseDevicePresent(), row.mouse == 1);
        EXPECT_NE(PromptLine(), nullptr);
        EXPECT_EQ(HelpWindow() != nullptr, row.help_up);
        if (row.help_up) {
            EXPECT_EQ(HelpWindow()->parent, Display());
            // The help window exists but starts hidden.
            EXPECT_FALSE(HelpWindow()->Shown());
        }
        if (row.help && !row.help_up) {
            // The failed help file leaves "Help" as the last error while the start still answers
            // 0.
            EXPECT_STREQ(HelpLastError(), "Help");
        }
        // The keyboard is up: a key typed reaches the event queue.
        display.key(scan::A);
        display.wait(20);
        Event e;
        std::uint16_t got = kEvNone;
        // Up to 50 events are read until the key turns up.
        for (int i = 0; i < 50 && got != kEvKey; ++i)
            got = EventGet(e);
        EXPECT_EQ(got, kEvKey);
        EXPECT_EQ(e.key, 'a');
    }
    ToolkitStop();
    EXPECT_EQ(HelpWindow(), nullptr);
    EXPECT_EQ(Display(), nullptr);
    // Started again so the fixture ends as it began and TearDown has a running toolkit to stop.
    ASSERT_EQ(ToolkitStart(rsr.c_str(), FENOLUX_FONTS_TBL, 1, nullptr), 0);
}

// A start that fails says why on the console and returns 1; a stop after
// it, or a second stop, finds nothing to close.
TEST_F(MenuTest, FailedStartsSayWhyAndLeaveNothingToStop) {
    ToolkitStop();
    // The second stop finds nothing to close.
    ToolkitStop();
    const std::string missing = rsr + ".none";
    // A font table cut short; a missing one is no error (the fonts stay out).
    const std::string short_fonts = rsr + ".tbl";
    // Cut to 200 bytes, so the table is shorter than a complete one.
    auto table = testing::ReadBytes(FENOLUX_FONTS_TBL);
    table.resize(200);
    testing::WriteBytes(short_fonts, table);
    const struct {
        const char* what;
        const char* resources;
        const char* fonts;
        const char* said;
    } rows[] = {
        {"no resource file: the display is not touched", missing.c_str(), FENOLUX_FONTS_TBL,
         "Resource loading problems. Sorry.\n"},
        {"no resource file named", nullptr, FENOLUX_FONTS_TBL,
         "Resource loading problems. Sorry.\n"},
        {"a font table cut short", rsr.c_str(), short_fonts.c_str(),
         "Font problems. Sorry.\nTerminated.\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        ::testing::internal::CaptureStdout();
        // Each failure answers 1 and prints its reason.
        EXPECT_EQ(ToolkitStart(row.resources, row.fonts, 1, nullptr), 1);
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), row.said);
        EXPECT_EQ(Display(), nullptr);
        // No display mode is set after a failed start.
        EXPECT_EQ(DisplayMode(), -1);
        // A stop after a failed start leaves no display either.
        ToolkitStop();
        EXPECT_EQ(Display(), nullptr);
    }
}

} // namespace
} // namespace mostrel
