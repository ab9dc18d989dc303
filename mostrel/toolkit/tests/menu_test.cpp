#include "mostrel/menu.h"

#include <gtest/gtest.h>

#include <cstring>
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
)";

constexpr std::array<std::uint8_t, 8> kMaterial = {9, 8, 7, 6, 5, 4, 3, 2};

int gNewRuns = 0;
CommandRow gCommands[] = {{"CmdNew", [] { ++gNewRuns; }, 0}, {nullptr, nullptr, 0}};

class MenuTest : public testing::DeviceTest {
protected:
    void SetUp() override {
        StartMachine("");
        const auto dir = testing::ScratchDir("menus");
        rsr = (dir / "menus.rsr").string();
        std::string error;
        const auto bytes = ResourceFileBytes(testing::Compile(kResources), kMaterial, error);
        ASSERT_FALSE(bytes.empty()) << error;
        testing::WriteBytes(rsr, bytes);
        ASSERT_EQ(ToolkitStart(rsr.c_str(), FENOLUX_FONTS_TBL, 1, nullptr), 0);
        gNewRuns = 0;
    }
    void TearDown() override {
        ToolkitStop();
        DeviceTest::TearDown();
    }
    // The document window with its frame parts, focused in the display.
    void OpenDoc() {
        doc = WinCreateFramed("Doc", kWinTabStop, 0,
                              kFrameBorder | kFrameBackground | kFrameTitle | kFrameMenuBar |
                                  kFrameCloseButton | kFrameMaximiseButton | kFrameIconiseButton |
                                  kFrameIcon);
        doc->commands = gCommands;
        WinOpen(doc, Display());
        Display()->FocusChild(doc);
        bar = static_cast<PullDown*>(WinFindByClass(doc, "PopUp"));
        ASSERT_NE(bar, nullptr);
    }
    // Hands every event to the display until the script has run out and
    // nothing more comes.
    void Run() {
        for (int quiet = 0; quiet < 40;) {
            Event e;
            EventGet(e);
            // Shape requests repeat while the mouse rests on one shape.
            const bool idle = e.type == kEvNone || e.type == kEvMouseShape;
            if (idle && display.script_done())
                ++quiet;
            else
                quiet = 0;
            Display()->HandleEvent(e);
        }
    }
    void Key(std::uint16_t scancode, std::uint16_t held = 0) {
        PressKey(display, scancode, held);
        Run();
    }
    // The middle of an item on the screen.
    Point Middle(const PullDown& menu, int item) {
        const Rect r = TextCellsToScreen(menu, menu.items[std::size_t(item)].cells);
        return {std::int16_t((r.x1 + r.x2) / 2), std::int16_t((r.y1 + r.y2) / 2)};
    }
    void Click(Point p) {
        display.wait(300); // no double clicks
        display.click(p.x, p.y);
        Run();
    }
    PullDown* Open(const PullDown& menu) {
        return menu.current >= 0 ? menu.items[std::size_t(menu.current)].open : nullptr;
    }
    int Beeps() {
        int n = 0;
        for (const auto& t : display.tones())
            n += t.frequency_hz == 330;
        return n;
    }
    int Frames() {
        int n = 0;
        for (Window* w = doc->first; w; w = w->next)
            n += std::strcmp(w->context.class_name, "ConMenu") == 0;
        return n;
    }

    std::string rsr;
    Control* doc = nullptr;
    PullDown* bar = nullptr;
};

TEST_F(MenuTest, FramedWindowHasItsPartsInOrderInsideItsBorder) {
    OpenDoc();
    const char* classes[] = {"Border", "BackGrnd", "Title", "PopUp", "String", "String", "String"};
    int i = 0;
    for (Window* w = doc->first; w && i < 7; w = w->next)
        EXPECT_STREQ(w->context.class_name, classes[i++]);
    EXPECT_EQ(i, 7);
    EXPECT_EQ(doc->inner, (Rect{1, 1, 399, 259}));
    auto* title = WinFindByClass(doc, "Title");
    EXPECT_EQ(title->rect, (Rect{1, 1, 399, 8}));
    // The bar takes a cell row under the title, and the client starts below it.
    EXPECT_EQ(bar->rect.y1, 9);
    EXPECT_EQ(bar->rect.y2, 16);
    EXPECT_EQ(doc->client.y1, 17);
    // Buttons keep their place inside the border whatever docks before them.
    EXPECT_EQ(WinFindByName(doc, "ClsButn")->rect, (Rect{1, 1, 8, 8}));
    EXPECT_EQ(WinFindByName(doc, "MaxButn")->rect, (Rect{391, 1, 398, 8}));
    EXPECT_TRUE(bar->Is(kWinPassive));
    EXPECT_EQ(bar->current, 0);
}

TEST_F(MenuTest, FrameButtonsMaximiseIconifyAndClose) {
    OpenDoc();
    auto centre = [&](const char* name) {
        Rect r = WinFindByName(doc, name)->rect;
        WinRectToScreen(doc, r);
        return Point{std::int16_t((r.x1 + r.x2) / 2), std::int16_t((r.y1 + r.y2) / 2)};
    };
    Click(centre("MaxButn"));
    EXPECT_TRUE(doc->Has(kCtlMaximised));
    EXPECT_EQ(doc->rect, Display()->client);
    Click(centre("MaxButn"));
    EXPECT_FALSE(doc->Has(kCtlMaximised));
    EXPECT_EQ(doc->rect, (Rect{40, 40, 440, 300}));
    // Iconified by its button, restored by a click on the icon.
    Click(centre("IcnButn"));
    EXPECT_TRUE(doc->Has(kCtlIconified));
    EXPECT_EQ(doc->rect, (Rect{0, 400, 31, 431}));
    Click({16, 416});
    EXPECT_FALSE(doc->Has(kCtlIconified));
    EXPECT_EQ(doc->rect, (Rect{40, 40, 440, 300}));
    // Dragged by its title.
    display.wait(300);
    display.drag(200, 44, 240, 64);
    Run();
    EXPECT_EQ(doc->rect, (Rect{80, 60, 480, 320}));
    Click(centre("ClsButn"));
    EXPECT_TRUE(doc->Is(kWinHidden));
    EXPECT_EQ(Beeps(), 0);
}

TEST_F(MenuTest, KeysOpenPullDownsAndEscapeClosesOneLevelAtATime) {
    OpenDoc();
    Key(scan::F, scan::LeftAlt);
    ASSERT_NE(MenuModeOf(doc), nullptr);
    EXPECT_FALSE(bar->Is(kWinPassive));
    EXPECT_TRUE(doc->Has(kCtlTypeAhead));
    PullDown* file = Open(*bar);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->current, 0);
    // Down skips the forbidden item and the divider.
    Key(scan::Down);
    EXPECT_EQ(file->current, 3);
    Key(scan::Down);
    Key(scan::Down);
    EXPECT_EQ(file->current, 0); // wraps round
    // Right is the bar's: the next item opens its menu, all forbidden.
    Key(scan::Right);
    EXPECT_EQ(bar->current, 1);
    PullDown* edit = Open(*bar);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->current, -1);
    Key(scan::Down);
    EXPECT_EQ(edit->current, -1);
    EXPECT_EQ(Frames(), 1);
    Key(scan::Escape);
    EXPECT_EQ(Frames(), 0);
    ASSERT_NE(MenuModeOf(doc), nullptr); // the bar stays in use
    EXPECT_EQ(doc->focus, bar);
    Key(scan::Escape);
    EXPECT_EQ(MenuModeOf(doc), nullptr);
    EXPECT_TRUE(bar->Is(kWinPassive));
    EXPECT_FALSE(doc->Has(kCtlTypeAhead));
    EXPECT_NE(doc->focus, bar);
    EXPECT_EQ(bar->current, 1); // kept
    EXPECT_EQ(Beeps(), 0);
}

TEST_F(MenuTest, ChosenItemPushesItsKeyToTheOwnersCommands) {
    OpenDoc();
    Key(scan::F10);
    ASSERT_NE(MenuModeOf(doc), nullptr);
    EXPECT_EQ(Open(*bar), nullptr); // the bar's own key only highlights
    Key(scan::Enter);
    PullDown* file = Open(*bar);
    ASSERT_NE(file, nullptr);
    // A forbidden item's letter beeps and changes nothing.
    Key(scan::O);
    EXPECT_EQ(Beeps(), 1);
    EXPECT_EQ(file->current, 0);
    Key(scan::N);
    EXPECT_EQ(MenuModeOf(doc), nullptr);
    EXPECT_EQ(Frames(), 0);
    EXPECT_EQ(gNewRuns, 1);
    // Without the menus the same key runs the command once more.
    Key(scan::F2);
    EXPECT_EQ(gNewRuns, 2);
}

TEST_F(MenuTest, ItemsAreDrawnByTheirState) {
    OpenDoc();
    Key(scan::F, scan::LeftAlt);
    PullDown* file = Open(*bar);
    ASSERT_NE(file, nullptr);
    Key(scan::Down); // Recent is current, New shows its letter
    const std::uint8_t* cells = file->buffer->cells();
    const int w = file->buffer->width();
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
        const int i = 2 * (grid.y1 * bar->buffer->width() + x);
        return std::pair<int, int>{bar_cells[i], bar_cells[i + 1]};
    };
    EXPECT_EQ(bar_at(grid.x1), (std::pair<int, int>{' ', 0x70}));
    EXPECT_EQ(bar_at(grid.x1 + 1), (std::pair<int, int>{'G', 0x74}));
    EXPECT_EQ(bar_at(grid.x1 + 2), (std::pair<int, int>{'r', 0x70}));
    // Forbid 2 is drawn in "Adiv", which defaults to "Aforb".
    Key(scan::Right);
    PullDown* edit = Open(*bar);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->buffer->cells()[2 * edit->buffer->width() + 1], 0x78);
}

TEST_F(MenuTest, TheOpenMenuGivesThePromptItsHint) {
    OpenDoc();
    auto shown = [] {
        const CellBuffer& b = *PromptLine()->buffer;
        std::string line;
        for (int x = 0; x < b.width(); ++x)
            line += char(b.cells()[2 * x]);
        return line;
    };
    Run();
    EXPECT_NE(shown().find("Document"), std::string::npos);
    Key(scan::F, scan::LeftAlt);
    EXPECT_NE(shown().find("File commands"), std::string::npos);
    Key(scan::Escape);
    Key(scan::Escape);
    EXPECT_NE(shown().find("Document"), std::string::npos);
}

TEST_F(MenuTest, MouseOpensNestedMenusAndToggleChecks) {
    OpenDoc();
    Click(Middle(*bar, 0));
    PullDown* file = Open(*bar);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->Holder()->rect.y1, bar->rect.y2 + 1);
    Click(Middle(*file, 3));
    PullDown* recent = Open(*file);
    ASSERT_NE(recent, nullptr);
    EXPECT_EQ(Frames(), 2);
    EXPECT_GT(recent->Holder()->rect.x1, file->Holder()->rect.x2);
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
    EXPECT_EQ(bar->buffer->cells()[2 * grid.x1], 0x2A);
    // On an active bar the item's key chooses it too.
    Key(scan::F10);
    ASSERT_NE(MenuModeOf(doc), nullptr);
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
    display.drag(file.x, file.y, new_item.x, new_item.y);
    Run();
    EXPECT_EQ(gNewRuns, 1);
    EXPECT_EQ(MenuModeOf(doc), nullptr);
    EXPECT_EQ(Frames(), 0);
}

TEST_F(MenuTest, AMenuOpensOnTheItemItWasLeftOn) {
    OpenDoc();
    Display()->FocusChild(doc);
    PullDown* file = MenuOpenFor(doc, "FileMenu");
    ASSERT_NE(file, nullptr);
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
    Control* pick = WinCreateFramed("Pick", kWinTabStop, 0, kFrameBorder | kFrameQuickMenu);
    auto* menu = static_cast<QuickMenu*>(WinFindByClass(pick, "QuickMenu"));
    menu->context.explicit_string = "Colours";
    WinOpen(pick, Display());
    ASSERT_EQ(menu->item_rects.size(), 3u);
    EXPECT_EQ(menu->item_rects[0], (Rect{3, 0, 7, 0}));
    EXPECT_EQ(menu->item_rects[1], (Rect{9, 0, 15, 0}));
    EXPECT_EQ(menu->item_rects[2], (Rect{7, 1, 12, 1}));
    char text[8];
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
    for (const auto& m : moves) {
        menu->current = std::int16_t(m.from);
        Event e;
        e.type = kEvKey;
        e.key = m.key;
        menu->HandleEvent(e);
        EXPECT_EQ(menu->current, m.to) << m.from << " " << m.key;
    }
    pick->Destroy(3);
    EXPECT_EQ(RsrInts(&Display()->context, "Colours", "Cur").Get(0), 0); // not under Pick's menu
}

TEST_F(MenuTest, QuickChoiceRunsModallyAndAnswersTheItem) {
    OpenDoc();
    display.wait(20);
    display.key(scan::Right);
    display.key(scan::Enter);
    EXPECT_EQ(QuickChoice(Display(), "Pick", "Colours"), 1);
    EXPECT_EQ(WinFindByName(Display(), "Pick"), nullptr);
    display.wait(20);
    display.key(scan::Escape);
    EXPECT_EQ(QuickChoice(Display(), "Pick", "Colours"), -1);
    // The item chosen last is where the next run starts.
    display.wait(20);
    display.key(scan::Enter);
    EXPECT_EQ(QuickChoice(Display(), "Pick", "Colours"), 1);
    // Nothing to choose: the run ends at once.
    EXPECT_EQ(QuickChoice(Display(), "Pick", "Empty"), -1);
}

std::vector<std::pair<int, int>> gChoices;

TEST_F(MenuTest, ChoiceCallbackHearsOfEachChangeInAModalRun) {
    Control* pick = WinCreateFramed("Pick", kWinTabStop, 0, kFrameBorder);
    QuickMenu* menu = QuickMenuNew("", [](QuickMenu&, int item, int final_flag) {
        gChoices.push_back({item, final_flag});
        return 1; // told: no call when the menu loses the focus
    });
    menu->context.explicit_string = "Colours";
    WinInsert(pick, menu);
    WinOpen(pick, Display());
    gChoices.clear();
    PressKey(display, scan::Right);
    PressKey(display, scan::Enter);
    EXPECT_EQ(WinRunModal(pick, true), 1);
    // On activation, on the first null event, and once after the move.
    EXPECT_EQ(gChoices, (std::vector<std::pair<int, int>>{{0, 0}, {0, 0}, {1, 0}}));
    pick->Destroy(3);
}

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
    EXPECT_TRUE(type('b'));
    EXPECT_EQ(cursor, 1);
    type('a');
    type('n');
    type('d');
    EXPECT_EQ(cursor, 2);
    EXPECT_TRUE(type('x')); // no match: beep, the letter dropped
    EXPECT_EQ(Beeps(), 1);
    EXPECT_STREQ(names.text, "band");
    EXPECT_TRUE(type(8));
    EXPECT_STREQ(names.text, "ban");
    EXPECT_FALSE(type(0x150)); // a key without a character empties the text
    EXPECT_EQ(names.length, 0);
    // Past 25 characters nothing more is taken.
    struct All : TypeAhead {
        int Seek(int cursor) override { return cursor; }
        void Show() override {}
    } all;
    cursor = 0;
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
    edit->HandleEvent(down);
    EXPECT_EQ(edit->current, -1);
    edit->Holder()->Destroy(3);
    // A key no menu takes ends the menu mode and reaches the owner's commands;
    // meanwhile the owner's update callback is held.
    static int updates;
    updates = 0;
    doc->update_callback = [](Control&) { ++updates; };
    Key(scan::F10);
    ASSERT_NE(MenuModeOf(doc), nullptr);
    doc->Update();
    EXPECT_EQ(updates, 0);
    Key(scan::F2);
    EXPECT_EQ(MenuModeOf(doc), nullptr);
    EXPECT_TRUE(bar->Is(kWinPassive));
    EXPECT_EQ(gNewRuns, 1);
    doc->Update();
    EXPECT_GE(updates, 1) << "given back";
    doc->update_callback = nullptr;
    // A quick menu holds at least two items.
    Control* pick = WinCreateFramed("Pick", kWinTabStop, 0, kFrameBorder | kFrameQuickMenu);
    auto* quick = static_cast<QuickMenu*>(WinFindByClass(pick, "QuickMenu"));
    quick->context.explicit_string = "One";
    WinOpen(pick, Display());
    EXPECT_EQ(QuickMenuItem(*quick, {0, 0}, "ab", 0), 1);
    EXPECT_EQ(QuickMenuItem(*quick, {4, 0}, "cd", 0), 2);
    EXPECT_EQ(QuickMenuItem(*quick, {8, 0}, "ef", 0), -1);
    EXPECT_EQ(QuickMenuItem(*quick, {8, 0}, nullptr, 0), -1);
    pick->Destroy(3);
}

TEST_F(MenuTest, StartStopsBeforeTheDisplayWithoutResources) {
    ToolkitStop();
    testing::WriteBytes(rsr, {});
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(ToolkitStart((rsr + ".none").c_str(), FENOLUX_FONTS_TBL, 1, nullptr), 1);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Resource loading problems. Sorry.\n");
    EXPECT_EQ(Display(), nullptr);
    EXPECT_EQ(DisplayMode(), -1);
}

} // namespace
} // namespace mostrel
