/*
 * Exercises the LongMenu list widget against item sources that hand out texts by handle and count
 * or log every call made to them. Each fixture starts the resources and creates the list with
 * LongMenuNew over a source. It puts the list in a holder window, usually with a vertical bar
 * attached first, then opens and focuses it and often pumps idle events so the row cache fills.
 * Tests then send keys, presses, drags, bar events and idle events, and check the cursor, the top
 * item, the cache rows, the bar's range, position and page, cell attributes and screen pixels.
 * Table-driven cases run one after another, each followed by TearDown so every list starts fresh.
 */
#include "mostrel/long_menu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "mostrel/graphics_driver.h"
#include "mostrel/menu.h"
#include "mostrel/scroll.h"
#include "test_files.h"
#include "widget_fixture.h"

namespace mostrel {
namespace {

// Items are their own numbers; every text fetched is counted.
class Numbers : public ItemSource {
public:
    // Items are numbered 0 to n-1 and each handle equals its number, so last is the handle n-1.
    // For an empty source last stays 0 rather than the unsigned n-1 wrapping round to its maximum.
    explicit Numbers(std::uint32_t n) {
        count = n;
        last = n ? n - 1 : 0;
    }
    // Writes the decimal number from column 1, leaving column 0 for the mark, and returns the
    // length counted from column 0: handle 42 writes "42" into columns 1 and 2 and returns 3.
    // Every call bumps fetched, which the tests bound to show the list asks only for shown and
    // cached rows.
    int Text(std::uint32_t handle, CellBuffer& cells, int row, LongMenuRow& entry) override {
        ++fetched;
        entry.mark_column = 0;
        char text[16];
        // Sixteen bytes hold the ten digits of any 32-bit value plus the terminator, so the text
        // is never cut.
        std::snprintf(text, sizeof text, "%u", handle);
        CellWrite(cells, 1, row, text, 0, 0);
        return 1 + int(std::strlen(text));
    }
    // Answers 1 when the handle is in marks, else 0; the list reads it to draw the mark of each
    // row.
    std::uint8_t IsMarked(std::uint32_t handle) override { return marks.count(handle) ? 1 : 0; }
    // The first item decides whether the drag marks or unmarks.
    int MarkItem(std::int32_t item, LongMenu& list, int value) override {
        // A value of 1 is the start of a drag: it becomes 2 if the first item was marked, so the
        // drag unmarks, or 3 if not, so it marks. Returning the settled value lets each later item
        // of the same drag get 2 or 3 and follow the first one.
        if (value == 1)
            value = marks.count(std::uint32_t(item)) ? 2 : 3;
        if (value == 3)
            marks.insert(std::uint32_t(item));
        else
            marks.erase(std::uint32_t(item));
        // Tells the list the item's mark changed so it rewrites that row if cached; false asks for
        // a rewrite only when the mark differs from the cached one, as the mark-change case in
        // ListCases checks.
        LongMenuMarkChanged(list, std::uint32_t(item), false);
        return value;
    }
    // Count of Text calls; tests read it after settling or reset it before an action.
    int fetched = 0;
    std::set<std::uint32_t> marks;
};

// Fixture for the first tests: Open builds a list over a Numbers source with a bar and focus, and
// Shown and Pixels read back what it draws. The list gets only a raw pointer to the source, so the
// fixture's unique_ptr keeps the source alive.
class LongMenuTest : public testing::WidgetTest {
public:
    // A list of 10 rows (80 pixels of 8) with a cache of 30 rows, and its bar.
    void Open(std::uint32_t n) {
        // The resources give 12 columns (DX), a cache of 30 rows (DY) and the Anorm, Acur and
        // ASnorm attributes the colour checks read. They also set Dscroll 1, which the
        // expectations below show as one row of margin kept beside the cursor.
        Start("*.List DX i 12\n*.List DY i 30\n*.List Anorm c 0x1F\n*.List Acur c 0x70\n"
              "*.List ASnorm c 0x1E\n*.List Dscroll i 1\n*.ScrollY Length c 16\n");
        source = std::make_unique<Numbers>(n);
        list = LongMenuNew("List", source.get());
        // The bar is attached first, so that the list binds it when it opens.
        holder = new testing::Holder({40, 40, 40 + 8 * 12 + 16 - 1, 40 + 79});
        bar = ScrollAttachV(holder);
        WinInsert(holder, list);
        // Opening binds the bar and sizes the list; focus is then given to the list within the
        // holder and to the holder within the display, so the list is active for the key tests.
        WinOpen(holder, Display());
        holder->FocusChild(list);
        Display()->FocusChild(holder);
        // Pump lets the list finish its idle work, so tests start with the first screen drawn, the
        // cursor reported and the cache filling.
        Pump(holder);
    }
    // Every key sent here must be consumed by the holder; a failure prints the key code.
    void Press(std::uint16_t key) { EXPECT_TRUE(WidgetTest::Press(holder, key)) << key; }
    using WidgetTest::Pump;
    // The text of the window's screen row.
    std::string Shown(int screen_row) {
        // Reads 8 cells from column 1 of the cache row shown on screen_row. top_row is the cache
        // row at the window's top and column 0 holds the Numbers mark, so "0" comes back padded
        // with spaces to 8.
        return Row(*list->buffer, list->top_row + screen_row, 1, 8);
    }
    // Samples every second pixel across the list's 96 pixel columns (x 40 to 135, the bar left
    // out) over its 80 pixel rows, giving 80 x 48 values to compare between two drawings.
    std::vector<int> Pixels() {
        std::vector<int> v;
        GraphicsDriver& drv = *Screen().driver;
        for (int y = 40; y < 120; ++y)
            for (int x = 40; x < 136; x += 2)
                v.push_back(drv.DrvGetPixel(x, y));
        return v;
    }
    std::unique_ptr<Numbers> source;
    testing::Holder* holder = nullptr;
    Scroll* bar = nullptr;
    LongMenu* list = nullptr;
};

// A million items with a cache of 30 rows must never be fetched in bulk: keys jump across the
// whole range while the fetch count stays in the low hundreds.
TEST_F(LongMenuTest, MillionItemsAreFetchedOnlyAsShownAndCached) {
    Open(1000000);
    EXPECT_EQ(list->window_rows, 10);
    EXPECT_LE(source->fetched, 30) << "the first screen, then the cache in idle time";
    EXPECT_EQ(Shown(0), "0       ");
    Press(0x151); // PgDn: nine rows on, one row of margin below
    EXPECT_EQ(LongMenuCursor(*list), 9);
    // Cursor 9 sits on screen row 8 of 10, so the top moved from 0 to 1 to keep the one margin row
    // below it.
    EXPECT_EQ(list->top_item, 1);
    EXPECT_EQ(Shown(0), "1       ");
    Press(0x175); // Ctrl+End
    EXPECT_EQ(LongMenuCursor(*list), 999999);
    // Ctrl+End puts the last ten items in the window: 1,000,000 - 10 = 999,990.
    EXPECT_EQ(list->top_item, 999990);
    EXPECT_EQ(Shown(0), "999990  ");
    EXPECT_EQ(Shown(9), "999999  ");
    std::uint32_t range = 0, position = 0, page = 0;
    // The bar reports the item count as range, the top item as position and the window rows as
    // page.
    ScrollGetV(bar, &range, &position, &page);
    EXPECT_EQ(range, 1000000u);
    EXPECT_EQ(position, 999990u);
    EXPECT_EQ(page, 10u);
    Press(0x177); // Ctrl+Home
    EXPECT_EQ(LongMenuCursor(*list), 0);
    EXPECT_EQ(Shown(0), "0       ");
    // The bound allows a few screens and cache fills, but nothing near a walk across the million
    // items.
    EXPECT_LE(source->fetched, 120) << "never a walk through the texts";
    std::uint32_t handle = 0;
    // For Numbers the handle equals the item, so the cursor's handle after Ctrl+Home is 0.
    LongMenuCursorHandle(*list, handle);
    EXPECT_EQ(handle, 0u);
}

// Each key moves the window by scrolling pixels; after each one a full invalidate must redraw
// exactly the same pixels, so scrolled and repainted output never differ.
TEST_F(LongMenuTest, PixelScrollingShowsWhatARepaintShows) {
    Open(1000);
    // 0x151 and 0x149 move nine items on and back. From cursor 0: Down 1, Down 2, PgDn 11, Down
    // 12, Up 11, PgDn 20, 0x149 to 11, Down 12, the final cursor checked below.
    for (std::uint16_t key : {0x150, 0x150, 0x151, 0x150, 0x148, 0x151, 0x149, 0x150}) {
        Press(key);
        const std::vector<int> scrolled = Pixels();
        // Invalidating the whole window (nullptr rectangle) redraws it from the cache, giving the
        // reference picture.
        WinInvalidate(list, nullptr);
        EXPECT_EQ(scrolled, Pixels()) << "after key " << key << " cursor " << LongMenuCursor(*list);
    }
    EXPECT_EQ(LongMenuCursor(*list), 12);
}

// The list starts unfocused, so its cursor is only ever drawn in Apass; the test looks for that
// colour in the cursor's first text cell.
TEST_F(LongMenuTest, AnInactiveListShowsItsCursorInThePassiveColour) {
    Start("*.List DX i 12\n*.List DY i 30\n*.List Anorm c 0x1F\n*.List Apass c 0x30\n");
    source = std::make_unique<Numbers>(5);
    list = LongMenuNew("List", source.get());
    holder = new testing::Holder({40, 40, 40 + 8 * 12 - 1, 40 + 79});
    // Another child has the focus from the start, as the file selector's
    // input line has: the list never draws its cursor itself.
    auto* other = new Text("Other", 0, kDockTop);
    // The Text child gets a one-row buffer of 12 cells of its own; it docks at the top and takes
    // the focus in place of the list.
    other->buffer = std::make_unique<CellBuffer>(12, 1);
    WinInsert(holder, other);
    WinInsert(holder, list);
    WinOpen(holder, Display());
    holder->FocusChild(other);
    Display()->FocusChild(holder);
    ASSERT_FALSE(list->Is(kWinActive));
    WinInvalidate(list, nullptr);
    // Converts the cell at column 1 of the window's top row into screen pixels; item 0, the
    // cursor, is drawn there.
    Rect first = TextCellsToScreen(
        *list, Rect{1, std::int16_t(list->top_row), 1, std::int16_t(list->top_row)});
    int passive = 0;
    for (int y = first.y1; y <= first.y2; ++y)
        for (int x = first.x1; x <= first.x2; ++x)
            passive += Screen().driver->DrvGetPixel(x, y) == 3;
    EXPECT_GT(passive, 0) << "the cursor's cell in the passive background";
}

// Five items in ten rows: the bar shows range 1 and page 1, and PgDn stops at the last item
// without moving the top.
TEST_F(LongMenuTest, ShortListBarAndPageDown) {
    Open(5);
    std::uint32_t range = 0, position = 0, page = 0;
    ScrollGetV(bar, &range, &position, &page);
    EXPECT_EQ(range, 1u);
    EXPECT_EQ(page, 1u);
    Press(0x151);
    EXPECT_EQ(LongMenuCursor(*list), 4);
    EXPECT_EQ(list->top_item, 0);
}

// Numbers whose Current refuses until told to accept, logging the calls.
class Picky : public Numbers {
public:
    using Numbers::Numbers;
    // Logs each report as "current <handle> <final>" and returns accept, so the list sees refusals
    // (0) until a test sets accept to 1.
    int Current(std::uint32_t handle, int final_flag) override {
        log.push_back("current " + std::to_string(handle) + " " + std::to_string(final_flag));
        return accept;
    }
    // Logged so the test can check the order of the final report and the deactivation.
    void Activated(LongMenu&) override { log.push_back("activated"); }
    void Deactivated(LongMenu&) override { log.push_back("deactivated"); }
    std::vector<std::string> log;
    int accept = 0;
};

// Each case opens its own list of the given count, runs and is torn down, while SCOPED_TRACE names
// the case on failure.
TEST_F(LongMenuTest, ListsAsWritten) {
    const struct {
        const char* what;
        std::uint32_t count;
        std::function<void(LongMenuTest&)> run;
    } cases[] = {
        {"the base source's steps, marks and filter", 10,
         [](LongMenuTest& t) {
             // Plain overrides only Text, so every other call reaches the ItemSource defaults:
             // steps of one, no marks, Prepare answering 1, MarkItem returning its value, and
             // Current accepting and setting chosen.
             struct Plain : ItemSource {
                 int Text(std::uint32_t, CellBuffer&, int, LongMenuRow&) override { return 0; }
             } plain;
             EXPECT_EQ(plain.Next(7), 8u);
             EXPECT_EQ(plain.Prev(7), 6u);
             EXPECT_EQ(plain.IsMarked(7), 0);
             EXPECT_EQ(plain.Prepare(*t.list), 1);
             EXPECT_EQ(plain.MarkItem(3, *t.list, 5), 5);
             plain.chosen = 0;
             EXPECT_EQ(plain.Current(3, 0), 1);
             EXPECT_EQ(plain.chosen, 1);
             Event right;
             right.type = kEvDoubleClick;
             right.button = 2;
             std::int32_t cursor = 0;
             // The default filter leaves a right-button double click as it is; only the left
             // button's becomes a key, as DoubleClickReachesTheOwnerAsEnter shows.
             plain.FilterEvent(right, cursor, *t.list);
             EXPECT_EQ(right.type, kEvDoubleClick) << "only the left button's";
             EXPECT_STREQ(t.list->context.class_name, "LongMenu");
         }},
        {"keys stop at the ends", 100,
         [](LongMenuTest& t) {
             // Up on item 0 and Down on item 99 leave the cursor where it is; 0x149 from 99 goes
             // back nine to 90.
             t.Press(0x148);
             EXPECT_EQ(LongMenuCursor(*t.list), 0);
             t.Press(0x175);
             t.Press(0x150);
             EXPECT_EQ(LongMenuCursor(*t.list), 99);
             t.Press(0x149);
             EXPECT_EQ(LongMenuCursor(*t.list), 90);
         }},
        {"setting the cursor moves the top to show it, with or without the margin", 100,
         [](LongMenuTest& t) {
             // Without the margin the top moves the least that shows 50 on the bottom row: 50 - 9
             // = 41. The call answers 1 for a change and 0 when the cursor is already there.
             EXPECT_EQ(LongMenuSetCursor(*t.list, 50, false), 1);
             EXPECT_EQ(t.list->top_item, 41);
             EXPECT_EQ(LongMenuSetCursor(*t.list, 50, false), 0) << "unchanged";
             std::uint32_t range = 0, position = 0, page = 0;
             ScrollGetV(t.bar, &range, &position, &page);
             EXPECT_EQ(position, 41u);
             // With the margin, 41 needs one row above it, so the top goes to 40; for item 0 the
             // top cannot go below 0.
             EXPECT_EQ(LongMenuSetCursor(*t.list, 41, true), 1);
             EXPECT_EQ(t.list->top_item, 40) << "one row of margin above";
             EXPECT_EQ(LongMenuSetCursor(*t.list, 0, true), 1);
             EXPECT_EQ(t.list->top_item, 0);
         }},
        {"a short list moves only its cursor", 5,
         [](LongMenuTest& t) {
             // Five items fit in ten rows, so no cursor position ever moves the top.
             EXPECT_EQ(LongMenuSetCursor(*t.list, 4, true), 1);
             EXPECT_EQ(t.list->top_item, 0);
         }},
        {"the bar's position gives the top; the cursor keeps its row", 100,
         [](LongMenuTest& t) {
             // Cursor 3 sits on screen row 3. The bar is then set to top 40, and the list, told by
             // a kEvScroll event, moves its top there and keeps the cursor on screen row 3, giving
             // item 43.
             LongMenuSetCursor(*t.list, 3, false);
             ScrollSetV(t.bar, 100, 40, 10);
             Event e;
             e.type = kEvScroll;
             // The event carries no position: the list reads the bar's state itself.
             t.list->HandleEvent(e);
             t.Pump(t.holder);
             EXPECT_EQ(t.list->top_item, 40);
             EXPECT_EQ(LongMenuCursor(*t.list), 43);
             EXPECT_EQ(t.Shown(0), "40      ");
         }},
        {"a press on a row makes its item the cursor", 100,
         [](LongMenuTest& t) {
             // Two PgDn take the top away from 0, so the press checks that the row is counted from
             // the top item and not from item 0.
             t.Press(0x151);
             t.Press(0x151);
             const int top = t.list->top_item;
             Event e;
             e.type = kEvMouseDown;
             e.button = 1;
             e.x = 50;
             // y 67 is 27 pixels into the window: 27 / 8 = screen row 3.
             e.y = 40 + 8 * 3 + 3;
             t.holder->HandleEvent(e);
             EXPECT_EQ(LongMenuCursor(*t.list), top + 3);
         }},
        {"seeking a number steps from the cursor", 100,
         [](LongMenuTest& t) {
             LongMenuSetCursor(*t.list, 3, false);
             std::uint32_t handle = 0;
             // ItemSeek steps handles from the cursor's item to the wanted one, answering the item
             // reached and filling its handle, which for Numbers equals the item.
             EXPECT_EQ(ItemSeek(*t.source, handle, *t.list, 7), 7);
             EXPECT_EQ(handle, 7u);
         }},
        {"modal begin puts a cursor past the end back on the first item", 100,
         [](LongMenuTest& t) {
             // A cursor beyond the 100 items, set directly on the field, is reset to item 0 when
             // the modal run begins.
             t.list->cursor_item = 120;
             Event e;
             e.type = kEvModalBegin;
             t.list->HandleEvent(e);
             EXPECT_EQ(LongMenuCursor(*t.list), 0);
         }},
    };
    // Open per case and TearDown after it, so no widget or source state carries over between
    // cases.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Open(c.count);
        c.run(*this);
        TearDown();
    }
}

// Checks the report protocol: nothing while unopened, repeated reports while refused, none after
// acceptance, a final report only for a cursor not yet reported on leaving, then the activation
// calls.
TEST_F(LongMenuTest, CurrentIsAskedUntilItAcceptsAndToldFinallyOnLeaving) {
    Start("*.List DX i 12\n*.List DY i 30\n*.List Anorm c 0x1F\n");
    auto picky = std::make_unique<Picky>(20);
    list = LongMenuNew("List", picky.get());
    holder = new testing::Holder({40, 40, 40 + 8 * 12 - 1, 40 + 79});
    WinInsert(holder, list);
    // Default-constructed events are handled as idle time; before the holder opens they make no
    // report.
    for (int i = 0; i < 3; ++i) {
        Event idle;
        list->HandleEvent(idle);
    }
    EXPECT_TRUE(picky->log.empty()) << "not opened";
    WinOpen(holder, Display());
    holder->FocusChild(list);
    Display()->FocusChild(holder);
    // Four idle events after opening; each refusal leaves the report of item 0 pending, so it is
    // asked at least twice.
    for (int i = 0; i < 4; ++i) {
        Event idle;
        list->HandleEvent(idle);
    }
    const auto asked = std::count(picky->log.begin(), picky->log.end(), "current 0 0");
    EXPECT_GE(asked, 2) << "a refused report is asked again";
    // Once accepted, one more idle event clears the pending report, and pumping asks nothing more.
    picky->accept = 1;
    Event idle;
    list->HandleEvent(idle);
    picky->log.clear();
    Pump(holder);
    EXPECT_TRUE(picky->log.empty()) << "accepted once, not asked again";
    // The cursor moves to 2 with no idle event, so its report was never made, and leaving makes it
    // with final 1 before the deactivation. The ListCases case with an accepted report shows no
    // final report on leaving.
    LongMenuSetCursor(*list, 2, false);
    Display()->UnfocusChild(holder);
    EXPECT_EQ(picky->log, (std::vector<std::string>{"current 2 1", "deactivated"}));
    picky->log.clear();
    Display()->FocusChild(holder);
    EXPECT_EQ(picky->log, std::vector<std::string>{"activated"});
    holder->Destroy(3);
}

TEST_F(LongMenuTest, EmptySourceEndsItsDialogAtOnce) {
    Open(0);
    // With no items the modal run ends at once with -1 and waits for no input.
    EXPECT_EQ(WinRunModal(holder, false), -1);
}

// A left double click on a row is rewritten in place into the Enter key (13) and left unconsumed,
// so the owner handles it as a key press.
TEST_F(LongMenuTest, DoubleClickReachesTheOwnerAsEnter) {
    Open(50);
    Event e;
    e.type = kEvDoubleClick;
    e.button = 1;
    e.x = 50;
    e.y = 60;
    list->HandleEvent(e);
    EXPECT_EQ(e.type, kEvKey);
    EXPECT_EQ(e.key, 13);
    EXPECT_FALSE(e.consumed);
}

// A right press on row 2 held through queued moves to row 5 marks items 2 to 5, leaves the cursor
// on 5 and clears the dragging flag at the release.
TEST_F(LongMenuTest, PressSelectsAndRightDragMarksEveryItemPassed) {
    Open(100);
    // The move and release are queued first; the held press below runs the drag that reads them.
    Mouse(kEvMouseMove, {50, 40 + 8 * 5 + 3}, 2);
    Mouse(kEvMouseUp, {50, 40 + 8 * 5 + 3}, 2);
    for (std::uint16_t type : {kEvMouseDown, kEvMouseHeld}) {
        Event e;
        e.type = type;
        e.button = 2;
        e.x = 50;
        e.y = 40 + 8 * 2 + 3;
        holder->HandleEvent(e);
        EXPECT_TRUE(e.consumed);
    }
    // Numbers.MarkItem turned the first value 1 into 3 because item 2 was unmarked, and each later
    // item got 3 as well, so all four are marked.
    EXPECT_EQ(source->marks, (std::set<std::uint32_t>{2, 3, 4, 5}));
    EXPECT_EQ(LongMenuCursor(*list), 5);
    EXPECT_FALSE(list->Is(kWinDragging));
    // Item 3 shows the mark character in column 0 and its text in ASnorm 0x1E, while item 6,
    // beyond the drag, shows a blank.
    EXPECT_EQ(Row(*list->buffer, list->top_row + 3, 0, 1), "\xFB");
    EXPECT_EQ(AttrAt(*list->buffer, 1, list->top_row + 3), 0x1E); // marked text
    EXPECT_EQ(Row(*list->buffer, list->top_row + 6, 0, 1), " ");
}

} // namespace
} // namespace mostrel

namespace mostrel {
namespace {

// Two-letter words "aa" to "zz" in order, searched by what is typed.
class Words : public ItemSource {
public:
    // Type-ahead over Words: Seek looks from the cursor onward for the first word starting with
    // the typed text and answers -1 when none does, and Show keeps what is displayed so the test
    // can read it.
    struct Search : TypeAhead {
        int Seek(int cursor) override {
            // Starting at the cursor means a longer prefix never jumps back: after "m" finds 312,
            // "mq" is sought from 312 on.
            for (int i = std::max(0, cursor); i < 26 * 26; ++i)
                if (std::strncmp(Word(i).c_str(), text, std::size_t(length)) == 0)
                    return i;
            return -1;
        }
        void Show() override { shown = text; }
        std::string shown;
    };
    Words() {
        count = 26 * 26;
        last = count - 1;
    }
    // Item i is two letters, i / 26 and i % 26 counted from 'a': 12 * 26 + 16 = 328 gives "mq".
    static std::string Word(int i) { return {char('a' + i / 26), char('a' + i % 26)}; }
    int Text(std::uint32_t handle, CellBuffer& cells, int row, LongMenuRow&) override {
        CellWrite(cells, 0, row, Word(int(handle)).c_str(), 0, 2);
        return 2;
    }
    // The base filter runs first, then TypeAheadKey feeds the key to the search, which may move
    // the cursor.
    void FilterEvent(Event& event, std::int32_t& cursor, LongMenu& list) override {
        ItemSource::FilterEvent(event, cursor, list);
        TypeAheadKey(search, event, cursor);
    }
    Search search;
};

// Open(1) only sets up the display; the list under test is a separate Words list held in its own
// control.
TEST_F(LongMenuTest, TypingSeeksTheItemAndAMissBeeps) {
    Open(1);
    Words words;
    LongMenu* typed = LongMenuNew("List", &words);
    // Hold places the list in a control named Box at the given rectangle; the keys go to the box.
    Control* box = Hold(typed, {200, 40, 263, 119}, "Box");
    const int beeps = Beeps();
    // 'm' finds "ma", 'q' narrows to "mq", and '#' matches no word, so it beeps and the search
    // text stays "mq"; every key is consumed.
    for (std::uint16_t key : {'m', 'q', '#'}) {
        Event e;
        e.type = kEvKey;
        e.key = key;
        box->HandleEvent(e);
        EXPECT_TRUE(e.consumed);
    }
    EXPECT_EQ(LongMenuCursor(*typed), 12 * 26 + 16);
    EXPECT_EQ(words.search.shown, "mq");
    EXPECT_EQ(Beeps() - beeps, 1);
    Event down;
    down.type = kEvKey;
    down.key = 0x150; // a key that is no character ends the search
    box->HandleEvent(down);
    EXPECT_EQ(words.search.shown, "");
    // With the search ended, Down acts normally and moves from 328 to 329.
    EXPECT_EQ(LongMenuCursor(*typed), 12 * 26 + 17);
}

} // namespace
} // namespace mostrel

namespace mostrel {
namespace {

// Items whose handles are 100 times their numbers, counting every step and
// text asked of them, with marks and a filter of their own.
class Counted : public ItemSource {
public:
    // Handles are 100 times the item numbers, so a handle can never be taken for its item: last is
    // 100 * (n - 1), or 0 when empty.
    explicit Counted(std::uint32_t n) {
        count = n;
        last = n ? 100 * (n - 1) : 0;
    }
    // Each step is counted so tests can see how far the list walked to reach a handle.
    std::uint32_t Next(std::uint32_t h) override {
        ++nexts;
        return h + 100;
    }
    std::uint32_t Prev(std::uint32_t h) override {
        ++prevs;
        return h - 100;
    }
    // Marks are kept by item number, so the handle is divided by 100 first.
    std::uint8_t IsMarked(std::uint32_t h) override { return marks.count(h / 100) ? 1 : 0; }
    // Writes prefix and number after the mark column, or from column 0 when mark_column is -1, and
    // answers length if set, else the end column. With mark_column 3 and item 1, "1" lands in
    // column 4 and 5 comes back; with length 10 the answer is 10.
    int Text(std::uint32_t h, CellBuffer& cells, int row, LongMenuRow& entry) override {
        ++texts;
        entry.mark_column = std::int16_t(mark_column);
        const std::string t = prefix + std::to_string(h / 100);
        const int at = mark_column >= 0 ? mark_column + 1 : 0;
        CellWrite(cells, at, row, t.c_str(), 0, 0);
        return length > 0 ? length : at + int(t.size());
    }
    void LoadKeys(LongMenu&) override { ++keys_loaded; }
    // After the base filter, a key equal to swallow is consumed so the list ignores it, and a
    // move_to of 0 or more overrides the cursor on any event.
    void FilterEvent(Event& event, std::int32_t& cursor, LongMenu& list) override {
        ItemSource::FilterEvent(event, cursor, list);
        if (event.type == kEvKey && event.key == swallow)
            event.consumed = 1;
        if (move_to >= 0)
            cursor = move_to;
    }
    // Records "item value" for each mark request and leaves the marks unchanged.
    int MarkItem(std::int32_t item, LongMenu&, int value) override {
        marked.push_back(std::to_string(item) + " " + std::to_string(value));
        return value;
    }
    int nexts = 0, prevs = 0, texts = 0, keys_loaded = 0;
    std::int32_t move_to = -1;
    std::vector<std::string> marked;
    // -1 means no mark column; a length of 0 lets Text compute it.
    int mark_column = -1, length = 0;
    std::uint16_t swallow = 0;
    std::string prefix;
    std::set<std::uint32_t> marks;
};

// Fixture for the case tables: Make builds a list over any source with a bar, a given number of
// window rows and extra resources, and the helpers read cells and attributes by item rather than
// by cache row.
class ListCases : public testing::WidgetTest {
public:
    // A list over the source in a holder with a bar, its window rows high at
    // 8 pixels a row (a fraction shows a part row), with the resources given.
    void Make(ItemSource& source, const std::string& resources = "", double rows = 10) {
        // Adds Apass and AScur to the first fixture's resources and leaves out Dscroll; cases add
        // Dscroll, ActPass, DelayMin and the like through resources.
        Start("*.List DX i 12\n*.List DY i 30\n*.List Anorm c 0x1F\n*.List Acur c 0x70\n"
              "*.List Apass c 0x30\n*.List ASnorm c 0x1E\n*.List AScur c 0x7E\n"
              "*.ScrollY Length c 16\n" +
              resources);
        list = LongMenuNew("List", &source);
        // rows may be fractional: 10.5 gives 84 pixels, ten whole rows and four pixels of an
        // eleventh.
        holder = new testing::Holder(
            {40, 40, 40 + 8 * 12 + 16 - 1, std::int16_t(40 + int(8 * rows) - 1)});
        bar = ScrollAttachV(holder);
        WinInsert(holder, list);
        WinOpen(holder, Display());
        holder->FocusChild(list);
        Display()->FocusChild(holder);
    }
    // A list over the source opened in a plain holder of its own: no bar,
    // nothing focused.
    void MakeBare(ItemSource& source, const std::string& resources) {
        // Only the resources given are read, the holder is 96 by 80 pixels with no bar, and
        // nothing is focused; cases using it destroy the holder themselves.
        Start(resources);
        list = LongMenuNew("List", &source);
        holder = new testing::Holder({40, 40, 135, 119});
        WinInsert(holder, list);
        WinOpen(holder, Display());
    }
    void Settle() { Pump(holder); }
    // A bar event sent to the list; whether the list took it.
    bool ScrollEvent() {
        Event e;
        e.type = kEvScroll;
        list->HandleEvent(e);
        return e.consumed != 0;
    }
    bool Press(std::uint16_t key) { return WidgetTest::Press(holder, key); }
    // A press of the button on the list at x 50 and the given y.
    void PressAt(std::uint8_t button, int y) {
        Event e;
        e.type = kEvMouseDown;
        e.button = button;
        e.x = 50;
        e.y = std::int16_t(y);
        holder->HandleEvent(e);
    }
    std::tuple<std::uint32_t, std::uint32_t, std::uint32_t> BarState() {
        std::uint32_t range = 0, position = 0, page = 0;
        ScrollGetV(bar, &range, &position, &page);
        return {range, position, page};
    }
    // RowOf maps an item to its cache row, so Attr and Cells read an item's drawing wherever the
    // cache holds it.
    int Attr(int column, int item) {
        return AttrAt(*list->buffer, column, list->RowOf(item));
    }
    std::string Cells(int item, int from, int count) {
        return Row(*list->buffer, list->RowOf(item), from, count);
    }
    // Three pixels into the 8 pixel row, well inside it.
    Point RowPoint(int screen_row) {
        return {50, std::int16_t(40 + 8 * screen_row + 3)};
    }
    using WidgetTest::AttrAt;
    using WidgetTest::Beeps;
    using WidgetTest::display;
    using WidgetTest::Mouse;
    using WidgetTest::Row;
    using WidgetTest::Start;
    using WidgetTest::TearDown;

    testing::Holder* holder = nullptr;
    Scroll* bar = nullptr;
    LongMenu* list = nullptr;
};

TEST_F(ListCases, ListsCaseByCase) {
    const struct {
        const char* what;
        std::function<void(ListCases&)> run;
    } cases[] = {
        {"a short list asks the texts of its items only",
         [](ListCases& t) {
             // Three items: only three texts are asked, and the cache row after them stays blank
             // across all 12 columns.
             Counted s(3);
             t.Make(s);
             EXPECT_EQ(s.texts, 3);
             EXPECT_EQ(t.Row(*t.list->buffer, t.list->top_row + 3), std::string(12, ' '));
         }},
        {"a list is made with window flags 0 and placement 15, fills its place, reads its keys "
         "once and binds the bar",
         [](ListCases& t) {
             Counted s(50);
             t.Make(s);
             // Only the active and tab-stop flags may be set; the list docks to fill the holder,
             // leaving 96 pixels, 12 columns, beside the bar.
             EXPECT_EQ(t.list->flags & ~(kWinActive | kWinTabStop), 0);
             EXPECT_EQ(t.list->placement, kDockAll);
             EXPECT_EQ(s.keys_loaded, 1);
             EXPECT_EQ(t.list->bar, t.bar);
             EXPECT_EQ(LongMenuCursor(*t.list), 0);
             EXPECT_EQ(t.list->rect.x2 - t.list->rect.x1 + 1, 8 * 12);
         }},
        {"a list longer than its window: the bar gives the count, the top and the rows shown",
         [](ListCases& t) {
             Counted s(100);
             t.Make(s);
             EXPECT_EQ(t.BarState(), std::make_tuple(100u, 0u, 10u));
         }},
        {"a part row at the bottom counts as a window row that is not fully shown",
         [](ListCases& t) {
             // At 10.5 rows the eleventh, partial row counts as a window row but whole_rows drops
             // to 0. The bar's page stays 10 whole rows and PgDn moves by 10.
             Counted s(100);
             t.Make(s, "", 10.5);
             EXPECT_EQ(t.list->window_rows, 11);
             EXPECT_EQ(t.list->whole_rows, 0);
             EXPECT_EQ(std::get<2>(t.BarState()), 10u);
             t.Press(0x151);
             EXPECT_EQ(LongMenuCursor(*t.list), 10) << "window rows less one";
             // A press on the part row selects nothing.
             const int before = LongMenuCursor(*t.list);
             // y 121 falls on the partial eleventh row, which selects nothing.
             t.PressAt(1, 40 + 8 * 10 + 1);
             EXPECT_EQ(LongMenuCursor(*t.list), before);
         }},
        {"a window of a row and a half shows one item fully",
         [](ListCases& t) {
             // One and a half rows page by one whole row.
             Counted s(100);
             t.Make(s, "", 1.5);
             EXPECT_EQ(std::get<2>(t.BarState()), 1u);
             t.Press(0x151);
             EXPECT_EQ(LongMenuCursor(*t.list), 1);
         }},
        {"a window less than a row high shows its one row fully",
         [](ListCases& t) {
             // Half a row still counts as one window row, and as a whole one.
             Counted s(100);
             t.Make(s, "", 0.5);
             EXPECT_EQ(t.list->window_rows, 1);
             EXPECT_EQ(t.list->whole_rows, 1);
             EXPECT_EQ(std::get<2>(t.BarState()), 1u);
         }},
        {"the list as a user sees it",
         [](ListCases& t) {
             // Draws a marked, prefixed list and saves a picture for a person to look at; the only
             // check is the cursor after three Downs.
             Counted s(100);
             s.mark_column = 0;
             s.marks = {1, 4};
             s.prefix = "item ";
             t.Make(s, "*.List Dscroll i 2\n", 10);
             t.Settle();
             for (int i = 0; i < 3; ++i)
                 t.Press(0x150);
             t.Settle();
             const auto dir = testing::ScratchDir("list_shots");
             std::string error;
             EXPECT_TRUE(Pc().write_snapshot((dir / "list.png").string(), &error)) << error;
             std::printf("list picture in %s\n", dir.c_str());
             EXPECT_EQ(LongMenuCursor(*t.list), 3);
         }},
        {"a marked item shows its mark and its text in ASnorm; an unmarked one a blank",
         [](ListCases& t) {
             // The cursor moves to 5 so items 1 and 2 show plain colours. The mark in column 3
             // keeps Anorm, the text from column 4 up to the reported length 10 (columns 4 to 9)
             // takes ASnorm, and column 10 is Anorm again.
             Counted s(10);
             s.mark_column = 3;
             s.length = 10;
             s.marks = {1};
             t.Make(s);
             LongMenuSetCursor(*t.list, 5, false);
             t.Settle();
             EXPECT_EQ(t.Cells(1, 3, 1), "\xFB");
             EXPECT_EQ(t.Attr(3, 1), 0x1F);
             EXPECT_EQ(t.Attr(2, 1), 0x1F);
             for (int x = 4; x <= 9; ++x)
                 EXPECT_EQ(t.Attr(x, 1), 0x1E) << x;
             EXPECT_EQ(t.Attr(10, 1), 0x1F);
             EXPECT_EQ(t.Cells(2, 3, 1), " ");
             EXPECT_EQ(t.Attr(5, 2), 0x1F);
         }},
        {"a marked item without a mark column: ASnorm from column 0",
         [](ListCases& t) {
             // With mark_column -1 the text starts at column 0, so ASnorm covers columns 0 to
             // length - 1 = 5.
             Counted s(10);
             s.length = 6;
             s.marks = {2};
             t.Make(s);
             for (int x = 0; x <= 5; ++x)
                 EXPECT_EQ(t.Attr(x, 2), 0x1E) << x;
             EXPECT_EQ(t.Attr(6, 2), 0x1F);
         }},
        {"the cursor spans the text: Acur, or AScur on a marked item",
         [](ListCases& t) {
             // The cursor on unmarked item 0 covers columns 0 to 5 in Acur 0x70; Down puts it on
             // marked item 1 in AScur 0x7E.
             Counted s(10);
             s.length = 6;
             s.marks = {1};
             t.Make(s);
             t.Settle();
             for (int x = 0; x <= 5; ++x)
                 EXPECT_EQ(t.Attr(x, 0), 0x70) << x;
             EXPECT_EQ(t.Attr(6, 0), 0x1F);
             t.Press(0x150);
             EXPECT_EQ(t.Attr(0, 1), 0x7E);
         }},
        {"with ActPass set an inactive list's cursor stays as drawn last: passive",
         [](ListCases& t) {
             // With ActPass 1, losing focus redraws the cursor in Apass 0x30, and a later full
             // repaint keeps that colour.
             Counted s(10);
             s.length = 6;
             t.Make(s, "*.List ActPass c 1\n");
             t.Settle();
             EXPECT_EQ(t.Attr(0, 0), 0x70);
             Display()->UnfocusChild(t.holder);
             ASSERT_FALSE(t.list->Is(kWinActive));
             EXPECT_EQ(t.Attr(0, 0), 0x30);
             WinInvalidate(t.list, nullptr);
             EXPECT_EQ(t.Attr(0, 0), 0x30);
         }},
        {"the row cache keeps a margin above the top item, less near the end",
         [](ListCases& t) {
             // With Dscroll 2 and cursor 500 the top is 498, and the cache centres the window with
             // (30 - 10) / 2 = 10 rows above the top. At the end, top 990 can have no rows below
             // the window, so it lands at row 20 of 30.
             Counted s(1000);
             t.Make(s, "*.List Dscroll i 2\n");
             EXPECT_EQ(t.list->top_row, 0);
             t.list->cursor_item = 500;
             t.list->Update();
             EXPECT_EQ(t.list->top_item, 498);
             EXPECT_EQ(t.list->top_row, 10) << "(30 - 10) / 2";
             t.Press(0x175);
             EXPECT_EQ(t.list->top_item, 990);
             EXPECT_EQ(t.list->top_row, 20) << "30 + 0 - 10";
         }},
        {"no items: a blank window, no text asked, the bar at (1, 0, 1)",
         [](ListCases& t) {
             // No items: no texts, cursor 0, and a bar of range 1, position 0, page 1, as for a
             // short list.
             Counted s(0);
             t.Make(s);
             EXPECT_EQ(s.texts, 0);
             EXPECT_EQ(t.BarState(), std::make_tuple(1u, 0u, 1u));
             EXPECT_EQ(LongMenuCursor(*t.list), 0);
         }},
        {"a cursor past a shrunk list goes back to the first item",
         [](ListCases& t) {
             // The source shrinks to five items without the list being told; Update finds cursor 7
             // past the count and resets it to 0.
             Counted s(10);
             t.Make(s);
             LongMenuSetCursor(*t.list, 7, false);
             s.count = 5;
             s.last = 400;
             t.list->Update();
             EXPECT_EQ(LongMenuCursor(*t.list), 0);
         }},
        {"the top item at a rebuild: 0 within the first rows less the margin, else the cursor "
         "less the margin, at most the last window",
         [](ListCases& t) {
             // With a margin of 2 in ten rows, cursors 0 to 7 keep top 0, 8 gives 8 - 2 = 6, and
             // 99 gives 97 limited to the last window, 100 - 10 = 90. Five items always keep top
             // 0.
             Counted s(100);
             t.Make(s, "*.List Dscroll i 2\n");
             for (const auto& [cursor, top] : {std::pair{7, 0}, {8, 6}, {99, 90}}) {
                 t.list->cursor_item = cursor;
                 t.list->Update();
                 EXPECT_EQ(t.list->top_item, top) << cursor;
             }
             t.TearDown();
             Counted few(5);
             t.Make(few, "*.List Dscroll i 2\n");
             t.list->cursor_item = 4;
             t.list->Update();
             EXPECT_EQ(t.list->top_item, 0);
         }},
        {"the top item's handle is walked from the nearer end",
         [](ListCases& t) {
             // Cursor 52 gives top 50, which is not nearer the start (2 x 50 >= 100), so the walk
             // goes back from the last handle: 99 - 50 = 49 Prev steps. Top 49 is nearer the start
             // and takes at least 49 Next steps and no Prev.
             Counted s(100);
             t.Make(s, "*.List Dscroll i 2\n");
             s.nexts = s.prevs = 0;
             t.list->cursor_item = 52; // top 50: 2 x 50 >= 100
             t.list->Update();
             EXPECT_EQ(s.prevs, 49);
             const int nexts = s.nexts;
             s.prevs = 0;
             t.list->cursor_item = 51; // top 49
             t.list->Update();
             EXPECT_EQ(s.prevs, 0);
             EXPECT_GE(s.nexts - nexts, 49);
         }},
        {"a rebuild asks the texts of the window's rows only; the cursor comes in idle time",
         [](ListCases& t) {
             // After settling, Update rebuilds only the 10 window rows; the cursor is drawn by the
             // next idle event, which the list consumes.
             Counted s(1000);
             t.Make(s);
             t.Settle();
             s.texts = 0;
             t.list->Update();
             EXPECT_EQ(s.texts, 10);
             EXPECT_EQ(t.list->cursor_drawn, 0);
             Event idle;
             t.list->HandleEvent(idle);
             EXPECT_TRUE(idle.consumed);
             EXPECT_EQ(t.list->cursor_drawn, 1);
         }},
        {"in idle time the cache fills a row at a time up to its height, then idles unconsumed",
         [](ListCases& t) {
             // Once settled, the cache holds 30 texts; an idle event finds nothing to do and is
             // left unconsumed.
             Counted s(1000);
             t.Make(s);
             t.Settle();
             EXPECT_EQ(s.texts, 30);
             Event idle;
             t.list->HandleEvent(idle);
             EXPECT_FALSE(idle.consumed);
         }},
        {"moving down keeps the margin below the cursor",
         [](ListCases& t) {
             // With margin 2, Downs to 7 leave rows 8 and 9 below the cursor, so the top stays;
             // cursor 8 needs the top at 1, and the bar follows.
             Counted s(100);
             t.Make(s, "*.List Dscroll i 2\n");
             for (int i = 0; i < 7; ++i)
                 t.Press(0x150);
             EXPECT_EQ(t.list->top_item, 0);
             t.Press(0x150);
             EXPECT_EQ(LongMenuCursor(*t.list), 8);
             EXPECT_EQ(t.list->top_item, 1);
             EXPECT_EQ(t.BarState(), std::make_tuple(100u, 1u, 10u));
         }},
        {"moving up keeps the margin above the cursor",
         [](ListCases& t) {
             // The setup forces top 10 with the cursor at 14. Up to 13 and 12 keeps two rows
             // above, and 11 pushes the top to 9.
             Counted s(100);
             t.Make(s, "*.List Dscroll i 2\n");
             LongMenuSetCursor(*t.list, 14, false);
             LongMenuSetCursor(*t.list, 12, true);
             t.list->top_item = 10;
             t.list->Update();
             LongMenuSetCursor(*t.list, 14, false);
             ASSERT_EQ(t.list->top_item, 10);
             t.Press(0x148);
             t.Press(0x148);
             EXPECT_EQ(t.list->top_item, 10);
             t.Press(0x148);
             EXPECT_EQ(LongMenuCursor(*t.list), 11);
             EXPECT_EQ(t.list->top_item, 9);
         }},
        {"a key the source's filter takes moves nothing",
         [](ListCases& t) {
             // The source consumes Down in its filter, so the list never moves.
             Counted s(100);
             s.swallow = 0x150;
             t.Make(s);
             t.Press(0x150);
             EXPECT_EQ(LongMenuCursor(*t.list), 0);
         }},
        {"the bar past the last window: the cursor moves by as much, at most to the last item",
         [](ListCases& t) {
             // Cursor 3 sits on screen row 3, and the bar asks for top 95, five past the last
             // window 90. The cursor moves by the same 95 to 98, within 99, and the top settles at
             // 98 - 9 = 89, the least move that shows it.
             Counted s(100);
             t.Make(s);
             LongMenuSetCursor(*t.list, 3, false);
             t.Settle();
             ScrollSetV(t.bar, 100, 95, 10);
             t.ScrollEvent();
             t.Settle();
             EXPECT_EQ(LongMenuCursor(*t.list), 98);
             EXPECT_EQ(t.list->top_item, 89) << "the least move that shows it";
         }},
        {"a list shorter than its window takes no bar event",
         [](ListCases& t) {
             // Five items in ten rows: the bar event is refused and nothing moves.
             Counted s(5);
             t.Make(s);
             ScrollSetV(t.bar, 5, 3, 1);
             EXPECT_FALSE(t.ScrollEvent());
             EXPECT_EQ(t.list->top_item, 0);
             EXPECT_EQ(LongMenuCursor(*t.list), 0);
         }},
        {"a press on a row makes its item the cursor with no margin",
         [](ListCases& t) {
             // Cursor 22 with margin 2 gives top 20; a press on screen row 9 selects 29 and keeps
             // the top, so presses ignore the margin.
             Counted s(100);
             t.Make(s, "*.List Dscroll i 2\n");
             t.list->cursor_item = 22;
             t.list->Update();
             ASSERT_EQ(t.list->top_item, 20);
             t.PressAt(1, 40 + 8 * 9 + 3);
             EXPECT_EQ(LongMenuCursor(*t.list), 29);
             EXPECT_EQ(t.list->top_item, 20);
         }},
        {"a held press drags, flagged; at the release the mark value is 1 again",
         [](ListCases& t) {
             Counted s(100);
             t.Make(s);
             // The hook sees every mouse move; the statics let its capture-less lambda reach the
             // list and the flag.
             bool flagged = false;
             static ListCases* me;
             static bool* seen;
             me = &t;
             seen = &flagged;
             EventHook hook("Look", [](Event& e, EventHook&) {
                 if (e.type == kEvMouseMove && me->list->Is(kWinDragging))
                     *seen = true;
             });
             // A leftover mark value of 2 must be reset to 1 when the drag ends.
             t.list->mark_value = 2;
             // Queued ahead of the held press: a move onto row 3 and the release that ends the
             // drag.
             t.Mouse(kEvMouseMove, t.RowPoint(3), 0);
             t.Mouse(kEvMouseUp, t.RowPoint(3), 1);
             Event held;
             held.type = kEvMouseHeld;
             held.button = 1;
             held.x = 50;
             held.y = 40 + 8 * 3 + 3;
             t.holder->HandleEvent(held);
             EXPECT_TRUE(held.consumed);
             EXPECT_TRUE(flagged);
             EXPECT_FALSE(t.list->Is(kWinDragging));
             EXPECT_EQ(t.list->mark_value, 1);
         }},
        {"a drag held below the window steps the cursor an item at a time, waiting "
         "DelayMin + (DelayMax - DelayMin) / d between steps",
         [](ListCases& t) {
             // The delays use DelayMin 20 and DelayMax 200, and d is the distance in rows below
             // the window.
             Counted s(100);
             t.Make(s, "*.List DelayMin i 20\n*.List DelayMax i 200\n");
             t.Settle();
             // Pressed on row 3, then held at a distance below the window for
             // 300 ms, then let go.
             auto held_for = [&](int distance) {
                 // Each run starts with the cursor on item 3 and the window at its top.
                 t.list->cursor_item = 3;
                 t.list->Update();
                 t.Settle();
                 host::Event e;
                 e.type = host::EventType::MouseDown;
                 e.x = 50;
                 e.y = 40 + 8 * 3 + 3;
                 e.button = e.buttons = 1;
                 // Host events are queued: the press on row 3, a move d rows below the bottom row
                 // 9, 300 ms of waiting, then the release. The held event then runs the drag over
                 // them.
                 t.display.push(e);
                 e.type = host::EventType::MouseMove;
                 e.y = 40 + 8 * (9 + distance) + 3;
                 e.button = 0;
                 t.display.push(e);
                 t.display.wait(300);
                 e.type = host::EventType::MouseUp;
                 e.button = 1;
                 e.buttons = 0;
                 t.display.push(e);
                 Event held;
                 held.type = kEvMouseHeld;
                 held.button = 1;
                 held.x = 50;
                 held.y = 40 + 8 * 3 + 3;
                 t.holder->HandleEvent(held);
                 return LongMenuCursor(*t.list);
             };
             // A step at once to the item below the window, then one every
             // 200 ms a row away, every 80 ms three rows away.
             EXPECT_EQ(held_for(1), 11);
             // Three rows away the delay is 20 + 180 / 3 = 80 ms: steps at 0, 80, 160 and 240 ms
             // reach 10, 11, 12 and 13, and the one at 320 ms falls after the release.
             EXPECT_EQ(held_for(3), 13);
             // DelayMin above DelayMax: 200 + (20 - 200) / 2 = 110 ms two rows away.
             t.TearDown();
             // Swapped bounds still interpolate: two rows away the delay is 110 ms, so steps at 0,
             // 110 and 220 ms reach 12.
             t.Make(s, "*.List DelayMin i 200\n*.List DelayMax i 20\n");
             t.Settle();
             EXPECT_EQ(held_for(2), 12);
         }},
        {"the report of the cursor's item is not made again on leaving",
         [](ListCases& t) {
             // Counts ordinary and final reports separately; every report is accepted.
             struct Logged : Counted {
                 using Counted::Counted;
                 int Current(std::uint32_t, int final_flag) override {
                     ++(final_flag ? finals : reports);
                     return 1;
                 }
                 int reports = 0, finals = 0;
             } s(20);
             t.Make(s);
             t.Settle();
             t.Press(0x150);
             t.Settle();
             // Item 0 is reported after opening and item 1 after the Down; since item 1 was
             // accepted, leaving makes no final report.
             EXPECT_EQ(s.reports, 2);
             Display()->UnfocusChild(t.holder);
             EXPECT_EQ(s.finals, 0);
         }},
        {"after a step past the window's edge, idle time does one thing per event: the cache "
         "scroll, the screen scroll, the cursor, the report, then a row at a time",
         [](ListCases& t) {
             // Logs every report as "handle final" to check which item is reported, and when.
             struct Logged : Counted {
                 using Counted::Counted;
                 int Current(std::uint32_t h, int final_flag) override {
                     reports.push_back(std::to_string(h) + " " + std::to_string(final_flag));
                     return 1;
                 }
                 std::vector<std::string> reports;
             } s(1000);
             t.Make(s, "*.List Dscroll i 1\n");
             // With margin 1, cursor 8 fits with top 0, so the next Down crosses the margin.
             LongMenuSetCursor(*t.list, 8, false);
             ASSERT_EQ(t.list->top_item, 0);
             // Down, with no idle work after it yet.
             Event down;
             down.type = kEvKey;
             down.key = 0x150;
             // Sent straight to the holder with no pump, so all idle work is still pending: cache
             // and screen scrolls of one row each, and an undrawn cursor.
             t.holder->HandleEvent(down);
             ASSERT_TRUE(down.consumed);
             ASSERT_EQ(LongMenuCursor(*t.list), 9);
             ASSERT_EQ(t.list->top_item, 1);
             ASSERT_EQ(t.list->pending_cache, 1);
             ASSERT_EQ(t.list->pending_screen, 1);
             ASSERT_EQ(t.list->cursor_drawn, 0);
             // The list's pixels, a screen row (8 pixels) after another.
             auto screen = [] {
                 std::vector<std::vector<int>> rows(10);
                 GraphicsDriver& drv = *Screen().driver;
                 for (int y = 40; y < 120; ++y)
                     for (int x = 40; x < 136; ++x)
                         rows[std::size_t((y - 40) / 8)].push_back(drv.DrvGetPixel(x, y));
                 return rows;
             };
             // What each idle event leaves: pending cache and screen scrolls,
             // the cursor drawn, the reports made, the texts asked, and the
             // screen rows that changed on the screen.
             enum Shows { kNothing, kRepaint, kCursorRow };
             struct Step {
                 const char* what;
                 std::int32_t cache, screen;
                 int drawn;
                 std::size_t reports;
                 int more_texts; // -1: not counted
                 Shows shows;
             };
             // The expected order: the cache scroll changes nothing visible, and the screen scroll
             // shows items 1 to 10. The cursor then draws only on screen row 8 (item 9, top 1),
             // the report comes next, and each later idle event fetches one more cache row.
             const Step steps[] = {
                 {"the cache scroll", 0, 1, 0, 0, -1, kNothing},
                 {"the screen scroll", 0, 0, 0, 0, 0, kRepaint},
                 {"the cursor drawn", 0, 0, 1, 0, 0, kCursorRow},
                 {"the cursor's item reported", 0, 0, 1, 1, 0, kNothing},
                 {"a row fetched", 0, 0, 1, 1, 1, kNothing},
                 {"another row fetched", 0, 0, 1, 1, 1, kNothing},
             };
             for (const Step& step : steps) {
                 SCOPED_TRACE(step.what);
                 const int texts = s.texts;
                 const auto before = screen();
                 Event idle;
                 t.list->HandleEvent(idle);
                 EXPECT_TRUE(idle.consumed);
                 EXPECT_EQ(t.list->pending_cache, step.cache);
                 EXPECT_EQ(t.list->pending_screen, step.screen);
                 EXPECT_EQ(t.list->cursor_drawn, step.drawn);
                 EXPECT_EQ(s.reports.size(), step.reports);
                 // The fetches of the cache scroll step are not checked.
                 if (step.more_texts >= 0) {
                     EXPECT_EQ(s.texts - texts, step.more_texts);
                 }
                 const auto after = screen();
                 switch (step.shows) {
                 case kNothing:
                     EXPECT_EQ(after, before);
                     break;
                 case kRepaint:
                     // Items 1 to 10 now, as a repaint shows them.
                     EXPECT_NE(after, before);
                     WinInvalidate(t.list, nullptr);
                     EXPECT_EQ(after, screen());
                     break;
                 case kCursorRow:
                     for (std::size_t r = 0; r < after.size(); ++r)
                         EXPECT_EQ(after[r] != before[r], r == 8) << "screen row " << r;
                     break;
                 }
             }
             // A single report, for handle 900 (item 9), not final.
             EXPECT_EQ(s.reports, std::vector<std::string>{"900 0"});
             EXPECT_EQ(t.Cells(9, 0, 1), "9");
             EXPECT_EQ(t.Attr(0, 9), 0x70);
         }},
        {"a list without a cell buffer ends its dialog with -1",
         [](ListCases& t) {
             // DX 0 and DY 0 give the list no cell buffer, so its rows are null.
             Counted s(10);
             t.MakeBare(s, "*.List DX i 0\n*.List DY i 0\n");
             LongMenu* list = t.list;
             testing::Holder* holder = t.holder;
             holder->FocusChild(list);
             Display()->FocusChild(holder);
             ASSERT_EQ(list->rows, nullptr);
             ASSERT_EQ(holder->focus, list);
             // As the modal run begins: its dialog ends at once, answering -1.
             holder->modal_result = 5;
             holder->control_flags |= kCtlModal;
             Event begin;
             begin.type = kEvModalBegin;
             list->HandleEvent(begin);
             EXPECT_EQ(holder->modal_result, -1);
             EXPECT_FALSE(holder->Has(kCtlModal));
             holder->Destroy(3);
         }},
        {"a destroyed list leaves its source",
         [](ListCases& t) {
             // The list does not own its source: after the holder is destroyed, the stack source
             // still answers.
             Counted s(10);
             t.Make(s);
             t.holder->Destroy(3);
             CellBuffer cells(12, 1);
             LongMenuRow entry;
             EXPECT_GT(s.Text(300, cells, 0, entry), 0);
         }},
        {"seeking steps back from the cursor too",
         [](ListCases& t) {
             // Seeking back from cursor 10 to 7 takes three Prev steps and gives handle 700.
             Counted s(100);
             t.Make(s);
             LongMenuSetCursor(*t.list, 10, false);
             std::uint32_t handle = 0;
             s.prevs = 0;
             EXPECT_EQ(ItemSeek(s, handle, *t.list, 7), 7);
             EXPECT_EQ(handle, 700u);
             EXPECT_EQ(s.prevs, 3);
         }},
        {"a changed mark is shown; unchanged nothing is redrawn unless forced",
         [](ListCases& t) {
             // Marking item 3 and reporting it unforced rewrites its row once with the mark. A
             // second unforced report finds the mark unchanged and asks nothing; a forced one asks
             // again.
             Counted s(10);
             s.mark_column = 0;
             t.Make(s);
             t.Settle();
             s.marks = {3};
             s.texts = 0;
             LongMenuMarkChanged(*t.list, 300, false);
             EXPECT_EQ(t.Cells(3, 0, 1), "\xFB");
             EXPECT_EQ(s.texts, 1);
             LongMenuMarkChanged(*t.list, 300, false);
             EXPECT_EQ(s.texts, 1);
             LongMenuMarkChanged(*t.list, 300, true);
             EXPECT_EQ(s.texts, 2);
         }},
        {"refreshing the marks asks the text of every cached row",
         [](ListCases& t) {
             // Refreshing marks rewrites every one of the 30 cached rows, which also picks up the
             // new prefix.
             Counted s(100);
             t.Make(s);
             t.Settle();
             s.texts = 0;
             s.prefix = "n";
             LongMenuRefreshMarks(*t.list);
             EXPECT_EQ(s.texts, 30);
             EXPECT_EQ(t.Cells(0, 0, 2), "n0");
         }},
        {"the cursor's handle and its row of the cache",
         [](ListCases& t) {
             // The handle comes back through the reference, and the answer is the cursor's cache
             // row, here top_row + 4.
             Counted s(100);
             t.Make(s);
             LongMenuSetCursor(*t.list, 4, false);
             std::uint32_t handle = 0;
             EXPECT_EQ(LongMenuCursorHandle(*t.list, handle), t.list->top_row + 4);
             EXPECT_EQ(handle, 400u);
         }},
        {"a jump far past the cache walks from the nearer end",
         [](ListCases& t) {
             // Ctrl+End on a million items walks fewer than 100 handles, from the known last
             // handle rather than on from the cache.
             Counted s(1000000);
             t.Make(s);
             t.Settle();
             s.nexts = s.prevs = 0;
             t.Press(0x175);
             EXPECT_LT(s.nexts + s.prevs, 100);
             EXPECT_EQ(t.Cells(999999, 0, 6), "999999");
         }},
        {"a list whose holder has no bar takes no bar event",
         [](ListCases& t) {
             // No bar: the list's bar stays null, and kEvScroll is not taken even after an update.
             Counted s(100);
             t.MakeBare(s, "*.List DX i 12\n*.List DY i 30\n");
             EXPECT_EQ(t.list->bar, nullptr);
             t.list->Update();
             EXPECT_FALSE(t.ScrollEvent());
             EXPECT_EQ(t.list->top_item, 0);
             t.holder->Destroy(3);
         }},
        {"the source's filter may move the cursor",
         [](ListCases& t) {
             // The filter runs on any event, here an idle one, and its move_to becomes the cursor.
             Counted s(100);
             t.Make(s);
             s.move_to = 7;
             Event idle;
             t.list->HandleEvent(idle);
             EXPECT_EQ(LongMenuCursor(*t.list), 7);
         }},
        {"a cursor set past the count stops at the last item; a seek too",
         [](ListCases& t) {
             // Setting 150 of 100 items clamps to 99 and shows the last window from 90.
             Counted s(100);
             t.Make(s);
             EXPECT_EQ(LongMenuSetCursor(*t.list, 150, false), 1);
             EXPECT_EQ(LongMenuCursor(*t.list), 99);
             EXPECT_EQ(t.list->top_item, 90);
             t.Settle();
             Counted few(20);
             t.TearDown();
             t.Make(few);
             LongMenuSetCursor(*t.list, 10, false);
             t.Settle();
             std::uint32_t handle = 0;
             few.nexts = 0;
             // From cursor 10, item 14 takes 4 Next steps; item 50 stops at the last item 19 after
             // 9 steps, never stepping past last.
             EXPECT_EQ(ItemSeek(few, handle, *t.list, 14), 14);
             EXPECT_EQ(handle, 1400u);
             EXPECT_EQ(few.nexts, 4);
             few.nexts = 0;
             EXPECT_EQ(ItemSeek(few, handle, *t.list, 50), 19);
             EXPECT_EQ(handle, 1900u);
             EXPECT_EQ(few.nexts, 9) << "no step past the last item";
         }},
        {"keys on an empty list move nothing",
         [](ListCases& t) {
             // No items: every moving key is ignored and no text is asked.
             Counted s(0);
             t.Make(s);
             for (std::uint16_t key : {0x150, 0x151, 0x175, 0x148, 0x149, 0x177})
                 t.Press(key);
             EXPECT_EQ(LongMenuCursor(*t.list), 0);
             EXPECT_EQ(t.list->top_item, 0);
             EXPECT_EQ(s.texts, 0);
         }},
        {"Home, End and other keys are left to the owner",
         [](ListCases& t) {
             Counted s(100);
             t.Make(s);
             LongMenuSetCursor(*t.list, 5, false);
             // 0x147 and 0x14F (Home and End), 0x14B and 'a' are not consumed by the list, so an
             // owner can act on them.
             for (std::uint16_t key : {0x147, 0x14F, 0x14B, 0x61}) {
                 Event e;
                 e.type = kEvKey;
                 e.key = key;
                 t.list->HandleEvent(e);
                 EXPECT_FALSE(e.consumed) << key;
             }
             EXPECT_EQ(LongMenuCursor(*t.list), 5);
         }},
        {"Down from a pressed bottom row scrolls so the margin shows below",
         [](ListCases& t) {
             // A press on screen row 9 selects 9 with top 0 and no margin. Down to 10 then
             // restores the margin of 2, putting the top at 10 + 2 - 9 = 3.
             Counted s(100);
             t.Make(s, "*.List Dscroll i 2\n");
             t.Settle();
             t.PressAt(1, 40 + 8 * 9 + 3);
             ASSERT_EQ(LongMenuCursor(*t.list), 9);
             ASSERT_EQ(t.list->top_item, 0);
             t.Press(0x150);
             EXPECT_EQ(LongMenuCursor(*t.list), 10);
             EXPECT_EQ(t.list->top_item, 3);
             EXPECT_EQ(t.BarState(), std::make_tuple(100u, 3u, 10u));
             EXPECT_EQ(t.Cells(3, 0, 1), "3");
             EXPECT_EQ(t.list->RowOf(3), t.list->top_row);
         }},
        {"a press below the items of a short list selects nothing",
         [](ListCases& t) {
             // With five items screen row 7 holds no item, so a right press there neither moves
             // the cursor nor asks for a mark.
             Counted s(5);
             t.Make(s);
             LongMenuSetCursor(*t.list, 2, false);
             t.PressAt(2, 40 + 8 * 7 + 3);
             EXPECT_EQ(LongMenuCursor(*t.list), 2);
             EXPECT_TRUE(s.marked.empty());
         }},
        {"a right press asks the source to mark the item first; a left press does not",
         [](ListCases& t) {
             // A left press only selects; a right press first asks MarkItem with value 1 for the
             // item, then selects it.
             Counted s(100);
             t.Make(s);
             t.PressAt(1, 40 + 8 * 4 + 3);
             EXPECT_EQ(LongMenuCursor(*t.list), 4);
             EXPECT_TRUE(s.marked.empty());
             t.Settle();
             t.PressAt(2, 40 + 8 * 6 + 3);
             EXPECT_EQ(LongMenuCursor(*t.list), 6);
             EXPECT_EQ(s.marked, std::vector<std::string>{"6 1"});
         }},
        {"a mark changed for an item not in the cache asks nothing",
         [](ListCases& t) {
             // Handle 50000 is item 500, outside the cached rows, so neither an unforced nor a
             // forced report asks a text.
             Counted s(1000);
             t.Make(s);
             t.Settle();
             s.texts = 0;
             s.marks = {500};
             LongMenuMarkChanged(*t.list, 50000, false);
             LongMenuMarkChanged(*t.list, 50000, true);
             EXPECT_EQ(s.texts, 0);
         }},
        {"as the modal run begins a cursor past the count goes to the first item, drawn",
         [](ListCases& t) {
             // Modal begin resets a cursor past the count to 0 and draws it at once in Acur 0x70.
             Counted s(100);
             t.Make(s);
             t.list->cursor_item = 150;
             Event begin;
             begin.type = kEvModalBegin;
             t.list->HandleEvent(begin);
             EXPECT_EQ(LongMenuCursor(*t.list), 0);
             EXPECT_EQ(t.list->cursor_drawn, 1);
             EXPECT_EQ(t.Attr(0, 0), 0x70);
         }},
        {"three million items: the last one is reached and the bar counts them all",
         [](ListCases& t) {
             // With three million items the end is reached, and the bar's 32-bit range, position
             // and page hold the full counts.
             Counted s(3000000);
             t.Make(s);
             t.Press(0x175);
             EXPECT_EQ(LongMenuCursor(*t.list), 2999999);
             EXPECT_EQ(t.BarState(), std::make_tuple(3000000u, 2999990u, 10u));
             EXPECT_EQ(t.Cells(2999999, 0, 7), "2999999");
         }},
        {"a step down within the cache moves the pixels and asks no text",
         [](ListCases& t) {
             // With the margin, cursor 9 sets the top to 2; Down to 10 scrolls by one row already
             // in the cache, so no text is fetched.
             Counted s(100);
             t.Make(s, "*.List Dscroll i 2\n");
             t.Settle();
             LongMenuSetCursor(*t.list, 9, true);
             t.Settle();
             s.texts = 0;
             t.Press(0x150);
             EXPECT_EQ(s.texts, 0);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.run(*this);
        TearDown();
    }
}

// Plain reaches the ItemSource defaults; the Counted list only supplies a LongMenu for the calls
// that need one.
TEST_F(ListCases, TheBaseSourceStepsByOneAcceptsEveryReportAndRewritesOnlyTheLeftDoubleClick) {
    struct Plain : ItemSource {
        int Text(std::uint32_t, CellBuffer&, int, LongMenuRow&) override { return 0; }
    } plain;
    Counted s(10);
    Make(s);
    // Steps are plain 32-bit additions, with no wrap at 16 bits.
    EXPECT_EQ(plain.Next(65535), 65536u);
    EXPECT_EQ(plain.Prev(65536), 65535u);
    EXPECT_EQ(plain.Current(7, 1), 1) << "a final report too";
    EXPECT_EQ(plain.chosen, 1);
    EXPECT_EQ(plain.MarkItem(12, *list, 0), 0);
    // Each event goes through the default filter: only a left double click becomes key 13, nothing
    // is consumed, and the cursor stays 5.
    const struct {
        std::uint16_t type;
        std::uint8_t button;
        std::uint16_t key;
        std::uint16_t type_after, key_after;
    } events[] = {
        {kEvDoubleClick, 1, 0, kEvKey, 13},
        {kEvDoubleClick, 2, 0, kEvDoubleClick, 0},
        {kEvMouseDown, 1, 0, kEvMouseDown, 0},
        {kEvKey, 0, 0x150, kEvKey, 0x150},
    };
    for (const auto& c : events) {
        Event e;
        e.type = c.type;
        e.button = c.button;
        e.key = c.key;
        std::int32_t cursor = 5;
        plain.FilterEvent(e, cursor, *list);
        EXPECT_EQ(e.type, c.type_after) << c.type << " button " << int(c.button);
        EXPECT_EQ(e.key, c.key_after) << c.type << " button " << int(c.button);
        EXPECT_FALSE(e.consumed);
        EXPECT_EQ(cursor, 5);
    }
}

// Checks the row entries, and how the cursor colours the text after the mark column in each of the
// four combinations of active and marked.
TEST_F(ListCases, RowsKeepTheirItemAndShowTheCursorOverTheTextAfterTheMark) {
    Counted s(10);
    s.mark_column = 0;
    s.marks = {3};
    Make(s, "*.List ASpass c 0x3E\n");
    Settle();
    // The entry for item 3 holds its handle, the length Text returned, the mark column and the
    // cached mark.
    const LongMenuRow& entry = list->rows[std::size_t(list->RowOf(3))];
    EXPECT_EQ(entry.handle, 300u);
    EXPECT_EQ(entry.length, 2) << "the mark column and \"3\"";
    EXPECT_EQ(entry.mark_column, 0);
    EXPECT_EQ(entry.mark, 1);
    // row_offset is the negated top_row, and with ten items all ten window rows show an item.
    EXPECT_EQ(list->row_offset, -list->top_row);
    EXPECT_EQ(list->visible_rows, 10);
    // The cursor covers the text after the mark column; the mark keeps the
    // normal colour. Active: Acur or AScur; inactive: Apass or ASpass.
    const struct {
        int item;
        bool active;
        int attr;
    } cursors[] = {{3, true, 0x7E}, {4, true, 0x70}, {4, false, 0x30}, {3, false, 0x3E}};
    for (const auto& c : cursors) {
        SCOPED_TRACE(c.item);
        if (!c.active && list->Is(kWinActive))
            Display()->UnfocusChild(holder);
        ASSERT_EQ(list->Is(kWinActive), c.active);
        LongMenuSetCursor(*list, c.item, false);
        Settle();
        // Column 0 is the mark column and keeps Anorm, column 1 is the one text cell, and column 2
        // lies past the length.
        EXPECT_EQ(Attr(0, c.item), 0x1F);
        EXPECT_EQ(Attr(1, c.item), c.attr);
        EXPECT_EQ(Attr(2, c.item), 0x1F);
    }
    // The row the cursor left shows its mark again.
    EXPECT_EQ(Attr(1, 4), 0x1F);
    TearDown();

    // A mark changed on a cached row below the window is kept for when it shows.
    Counted many(100);
    many.mark_column = 0;
    Make(many);
    Settle();
    many.marks = {20};
    LongMenuMarkChanged(*list, 2000, false);
    EXPECT_EQ(list->rows[std::size_t(list->RowOf(20))].mark, 1);
    EXPECT_EQ(Cells(20, 0, 1), "\xFB");
    TearDown();

    // No items: row 0 is an empty row.
    Counted none(0);
    Make(none);
    EXPECT_EQ(list->rows[0].handle, kNoHandle);
    EXPECT_EQ(list->rows[0].length, 0);
    EXPECT_EQ(list->visible_rows, 0);
    TearDown();

    // A cache lower than the window: the window shows as many rows.
    Counted tall(100);
    MakeBare(tall, "*.List DX i 12\n*.List DY i 5\n");
    list->Update();
    EXPECT_EQ(list->window_rows, 5);
    holder->Destroy(3);
}

TEST_F(ListCases, TheCacheSitsAroundTheTopItemAndIsWalkedToFromTheNearestHandle) {
    // Near the end the slice ends at the cache's last row, a part row of the
    // window past it showing no item.
    {
        // Counts any text asked for a handle at or past the count, which must never happen.
        struct Bounded : Counted {
            using Counted::Counted;
            int Text(std::uint32_t h, CellBuffer& cells, int row, LongMenuRow& entry) override {
                beyond += h / 100 >= count;
                return Counted::Text(h, cells, row, entry);
            }
            int beyond = 0;
        } s(1000);
        // At 10.5 rows the end puts the top at 990, the cache's last row 29 holds 999, and top_row
        // is 30 + 1 - 11 = 20; the partial row below 999 asks no text.
        Make(s, "", 10.5);
        Press(0x175);
        EXPECT_EQ(list->top_item, 990);
        EXPECT_EQ(list->top_row, 20) << "30 + 1 - 11";
        EXPECT_EQ(Cells(999, 0, 3), "999");
        EXPECT_EQ(list->RowOf(999), 29);
        EXPECT_EQ(s.beyond, 0);
        TearDown();
    }
    const struct {
        const char* what;
        std::int32_t cursor;
        const char* resources;
        std::int32_t top;
        int top_row;
    } slices[] = {
        {"the last window just fits below the margin", 982, "*.List Dscroll i 2\n", 980, 10},
        {"a cache as high as the window", 500, "*.List DY i 10\n", 500, 0},
    };
    for (const auto& c : slices) {
        SCOPED_TRACE(c.what);
        Counted s(1000);
        // A case with its own DY needs the bare holder, since Make adds DY 30.
        if (std::strstr(c.resources, "DY")) {
            MakeBare(s, std::string("*.List DX i 12\n") + c.resources);
        } else {
            Make(s, c.resources);
        }
        list->cursor_item = c.cursor;
        list->Update();
        EXPECT_EQ(list->top_item, c.top);
        EXPECT_EQ(list->top_row, c.top_row);
        // Only the bare holders have no bar, and those are destroyed here.
        if (list->bar == nullptr)
            holder->Destroy(3);
        TearDown();
    }
    // A jump out of the cache (items 490 to 519) walks from the nearest handle
    // known: the last item, or the cache's last row.
    const struct {
        const char* what;
        std::int32_t cursor;
        int prevs, nexts;
    } jumps[] = {
        {"to top 980, back from the last item", 989, 19, 9},
        {"to top 560, on from item 519", 569, 0, 41 + 9},
    };
    // Cursor 502 with margin 2 puts the top at 500 and the cache over 490 to 519, and the jump
    // walks from whichever known handle is nearer the new top. For 989, top 980 is 19 back from
    // the last item 999, then 9 Nexts fill the window rows under it. For 569, top 560 is 41 on
    // from 519, plus 9.
    for (const auto& c : jumps) {
        SCOPED_TRACE(c.what);
        Counted s(1000);
        Make(s, "*.List Dscroll i 2\n");
        list->cursor_item = 502;
        list->Update();
        Settle();
        ASSERT_EQ(list->RowOf(490), 0);
        ASSERT_EQ(list->RowOf(519), 29);
        s.nexts = s.prevs = 0;
        LongMenuSetCursor(*list, c.cursor, false);
        list->Settle();
        EXPECT_EQ(s.prevs, c.prevs);
        EXPECT_EQ(s.nexts, c.nexts) << "the walk, then the window's rows below the top";
        EXPECT_EQ(Cells(c.cursor, 0, 3), std::to_string(c.cursor));
        TearDown();
    }
    // Idle time fills the cache below while it has as much room there as
    // above, then above.
    {
        // After the rebuild only rows 10 to 19, the window, are filled.
        Counted s(1000);
        Make(s, "*.List Dscroll i 2\n");
        list->cursor_item = 502;
        list->Update();
        ASSERT_EQ(list->first_row, 10);
        ASSERT_EQ(list->end_row, 20);
        const struct {
            std::int16_t first, end;
        } fills[] = {{10, 20}, {10, 20}, {10, 21}, {9, 21}, {9, 22}};
        // The first two idle events draw the cursor and report it, as in the idle-order case.
        // Then, with 10 free rows above and 10 below, below is filled (end 21), then above (first
        // 9), then below again.
        for (const auto& f : fills) {
            Event idle;
            list->HandleEvent(idle);
            EXPECT_TRUE(idle.consumed);
            EXPECT_EQ(list->first_row, f.first);
            EXPECT_EQ(list->end_row, f.end);
        }
        EXPECT_EQ(Cells(510, 0, 3), "510");
        EXPECT_EQ(Cells(499, 0, 3), "499");
        TearDown();
    }
    // A list shorter than the cache stops fetching at its last item.
    {
        // Fifteen items fit in the 30-row cache: exactly 15 texts, end_row 15, and idle time has
        // nothing left to do.
        Counted s(15);
        Make(s);
        Settle();
        EXPECT_EQ(s.texts, 15);
        EXPECT_EQ(list->end_row, 15);
        Event idle;
        list->HandleEvent(idle);
        EXPECT_FALSE(idle.consumed);
    }
}

TEST_F(ListCases, KeysBarAndPressesAtTheEdges) {
    const struct {
        const char* what;
        std::function<void(ListCases&)> run;
    } cases[] = {
        {"a list one row high pages by one item",
         [](ListCases& t) {
             Counted s(100);
             t.Make(s, "", 1);
             ASSERT_EQ(t.list->window_rows, 1);
             LongMenuSetCursor(*t.list, 5, false);
             t.Press(0x151);
             EXPECT_EQ(LongMenuCursor(*t.list), 6);
             t.Press(0x149);
             EXPECT_EQ(LongMenuCursor(*t.list), 5);
         }},
        {"the bar past the end takes the cursor no further than the last item",
         [](ListCases& t) {
             // Cursor 97 with the bar pushed past the last window moves no further than item 99,
             // and the event is taken.
             Counted s(100);
             t.Make(s);
             LongMenuSetCursor(*t.list, 97, false);
             t.Settle();
             ScrollSetV(t.bar, 100, 95, 10);
             EXPECT_TRUE(t.ScrollEvent());
             EXPECT_EQ(LongMenuCursor(*t.list), 99);
         }},
        {"a list exactly as long as its window takes the bar's events",
         [](ListCases& t) {
             // Ten items fill the window exactly, so the bar's events are taken though the top
             // stays 0.
             Counted s(10);
             t.Make(s);
             EXPECT_TRUE(t.ScrollEvent());
             EXPECT_EQ(t.list->top_item, 0);
         }},
        {"a right double click selects without marking",
         [](ListCases& t) {
             // A right double click selects row 4 and asks no mark.
             Counted s(100);
             t.Make(s);
             Event e;
             e.type = kEvDoubleClick;
             e.button = 2;
             e.x = 50;
             e.y = 40 + 8 * 4 + 3;
             t.holder->HandleEvent(e);
             EXPECT_EQ(LongMenuCursor(*t.list), 4);
             EXPECT_TRUE(s.marked.empty());
         }},
        {"Ctrl+Home from item 1,000,000 of 2,000,000 shows item 0 at the top",
         [](ListCases& t) {
             // Ctrl+Home from the middle of two million items must bring item 0 into the cache at
             // the top row.
             Counted s(2000000);
             t.Make(s);
             LongMenuSetCursor(*t.list, 1000000, false);
             t.Settle();
             t.Press(0x177);
             EXPECT_EQ(LongMenuCursor(*t.list), 0);
             EXPECT_EQ(t.list->top_item, 0);
             EXPECT_EQ(t.list->RowOf(0), t.list->top_row);
             EXPECT_EQ(t.Cells(0, 0, 2), "0 ");
         }},
        {"a seek to the cursor's own item takes no step and gives its handle",
         [](ListCases& t) {
             // Seeking the cursor's own item takes no step and still fills the handle.
             Counted s(100);
             t.Make(s);
             LongMenuSetCursor(*t.list, 5, false);
             t.Settle();
             s.nexts = s.prevs = 0;
             std::uint32_t handle = 999;
             EXPECT_EQ(ItemSeek(s, handle, *t.list, 5), 5);
             EXPECT_EQ(handle, 500u);
             EXPECT_EQ(s.nexts + s.prevs, 0);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.run(*this);
        TearDown();
    }
}

// After every key or bar move, the window must show ten consecutive items from top_item, with the
// cursor among them.
TEST_F(ListCases, WhateverTheMovesTheWindowShowsTheTopItemOnward) {
    Counted s(1000);
    Make(s, "*.List Dscroll i 2\n");
    Settle();
    // Keys, and bar positions (as the bar sends them) given as 1000 + position.
    const int moves[] = {0x150, 0x151, 0x151, 0x175, 0x148, 1500, 0x149, 0x150, 1003, 0x177,
                         0x151, 1990,  0x149, 1250,  0x148, 1000, 0x175, 0x149, 1600, 0x177};
    for (int move : moves) {
        // Values of 1000 or more are bar positions offset by 1000: 1990 sets the bar to 990, the
        // last window.
        if (move >= 1000) {
            ScrollSetV(bar, 1000, std::uint32_t(move - 1000), 10);
            ScrollEvent();
            Settle();
        } else {
            Press(std::uint16_t(move));
        }
        SCOPED_TRACE(move);
        const int top = list->top_item;
        ASSERT_LE(top, LongMenuCursor(*list));
        ASSERT_LT(LongMenuCursor(*list), top + 10);
        for (int r = 0; r < 10; ++r) {
            const std::string number = std::to_string(top + r);
            // Each screen row r must begin with the number top + r.
            EXPECT_EQ(Row(*list->buffer, list->top_row + r, 0, int(number.size())), number)
                << "screen row " << r;
        }
    }
}

} // namespace
} // namespace mostrel
