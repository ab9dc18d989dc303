#include "mostrel/long_menu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "mostrel/graphics_driver.h"
#include "mostrel/menu.h"
#include "mostrel/scroll.h"
#include "widget_fixture.h"

namespace mostrel {
namespace {

// Items are their own numbers; every text fetched is counted.
class Numbers : public ItemSource {
public:
    explicit Numbers(std::uint32_t n) {
        count = n;
        last = n ? n - 1 : 0;
    }
    int Text(std::uint32_t handle, CellBuffer& cells, int row, LongMenuRow& entry) override {
        ++fetched;
        entry.mark_column = 0;
        char text[16];
        std::snprintf(text, sizeof text, "%u", handle);
        CellWrite(cells, 1, row, text, 0, 0);
        return 1 + int(std::strlen(text));
    }
    std::uint8_t IsMarked(std::uint32_t handle) override { return marks.count(handle) ? 1 : 0; }
    // The first item decides whether the drag marks or unmarks.
    int MarkItem(std::int32_t item, LongMenu& list, int value) override {
        if (value == 1)
            value = marks.count(std::uint32_t(item)) ? 2 : 3;
        if (value == 3)
            marks.insert(std::uint32_t(item));
        else
            marks.erase(std::uint32_t(item));
        LongMenuMarkChanged(list, std::uint32_t(item), false);
        return value;
    }
    int fetched = 0;
    std::set<std::uint32_t> marks;
};

class LongMenuTest : public testing::WidgetTest {
public:
    // A list of 10 rows (80 pixels of 8) with a cache of 30 rows, and its bar.
    void Open(std::uint32_t n) {
        Start("*.List DX i 12\n*.List DY i 30\n*.List Anorm c 0x1F\n*.List Acur c 0x70\n"
              "*.List ASnorm c 0x1E\n*.List Dscroll i 1\n*.ScrollY Length c 16\n");
        source = std::make_unique<Numbers>(n);
        list = LongMenuNew("List", source.get());
        // The bar is attached first, so that the list binds it when it opens.
        holder = new testing::Holder({40, 40, 40 + 8 * 12 + 16 - 1, 40 + 79});
        bar = ScrollAttachV(holder);
        WinInsert(holder, list);
        WinOpen(holder, Display());
        holder->FocusChild(list);
        Display()->FocusChild(holder);
        Pump(holder);
    }
    void Press(std::uint16_t key) { EXPECT_TRUE(WidgetTest::Press(holder, key)) << key; }
    using WidgetTest::Pump;
    // The text of the window's screen row.
    std::string Shown(int screen_row) {
        return Row(*list->buffer, list->top_row + screen_row, 1, 8);
    }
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

TEST_F(LongMenuTest, MillionItemsAreFetchedOnlyAsShownAndCached) {
    Open(1000000);
    EXPECT_EQ(list->window_rows, 10);
    EXPECT_LE(source->fetched, 30) << "the first screen, then the cache in idle time";
    EXPECT_EQ(Shown(0), "0       ");
    Press(0x151); // PgDn: nine rows on, one row of margin below
    EXPECT_EQ(LongMenuCursor(*list), 9);
    EXPECT_EQ(list->top_item, 1);
    EXPECT_EQ(Shown(0), "1       ");
    Press(0x175); // Ctrl+End
    EXPECT_EQ(LongMenuCursor(*list), 999999);
    EXPECT_EQ(list->top_item, 999990);
    EXPECT_EQ(Shown(0), "999990  ");
    EXPECT_EQ(Shown(9), "999999  ");
    std::uint32_t range = 0, position = 0, page = 0;
    ScrollGetV(bar, &range, &position, &page);
    EXPECT_EQ(range, 1000000u);
    EXPECT_EQ(position, 999990u);
    EXPECT_EQ(page, 10u);
    Press(0x177); // Ctrl+Home
    EXPECT_EQ(LongMenuCursor(*list), 0);
    EXPECT_EQ(Shown(0), "0       ");
    EXPECT_LE(source->fetched, 120) << "never a walk through the texts";
    std::uint32_t handle = 0;
    LongMenuCursorHandle(*list, handle);
    EXPECT_EQ(handle, 0u);
}

TEST_F(LongMenuTest, PixelScrollingShowsWhatARepaintShows) {
    Open(1000);
    for (std::uint16_t key : {0x150, 0x150, 0x151, 0x150, 0x148, 0x151, 0x149, 0x150}) {
        Press(key);
        const std::vector<int> scrolled = Pixels();
        WinInvalidate(list, nullptr);
        EXPECT_EQ(scrolled, Pixels()) << "after key " << key << " cursor " << LongMenuCursor(*list);
    }
    EXPECT_EQ(LongMenuCursor(*list), 12);
}

TEST_F(LongMenuTest, AnInactiveListShowsItsCursorInThePassiveColour) {
    Start("*.List DX i 12\n*.List DY i 30\n*.List Anorm c 0x1F\n*.List Apass c 0x30\n");
    source = std::make_unique<Numbers>(5);
    list = LongMenuNew("List", source.get());
    holder = new testing::Holder({40, 40, 40 + 8 * 12 - 1, 40 + 79});
    // Another child has the focus from the start, as the file selector's
    // input line has: the list never draws its cursor itself.
    auto* other = new Text("Other", 0, kDockTop);
    other->buffer = std::make_unique<CellBuffer>(12, 1);
    WinInsert(holder, other);
    WinInsert(holder, list);
    WinOpen(holder, Display());
    holder->FocusChild(other);
    Display()->FocusChild(holder);
    ASSERT_FALSE(list->Is(kWinActive));
    WinInvalidate(list, nullptr);
    Rect first = TextCellsToScreen(
        *list, Rect{1, std::int16_t(list->top_row), 1, std::int16_t(list->top_row)});
    int passive = 0;
    for (int y = first.y1; y <= first.y2; ++y)
        for (int x = first.x1; x <= first.x2; ++x)
            passive += Screen().driver->DrvGetPixel(x, y) == 3;
    EXPECT_GT(passive, 0) << "the cursor's cell in the passive background";
}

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
    int Current(std::uint32_t handle, int final_flag) override {
        log.push_back("current " + std::to_string(handle) + " " + std::to_string(final_flag));
        return accept;
    }
    void Activated(LongMenu&) override { log.push_back("activated"); }
    void Deactivated(LongMenu&) override { log.push_back("deactivated"); }
    std::vector<std::string> log;
    int accept = 0;
};

TEST_F(LongMenuTest, ListsAsWritten) {
    const struct {
        const char* what;
        std::uint32_t count;
        std::function<void(LongMenuTest&)> run;
    } cases[] = {
        {"the base source's steps, marks and filter", 10,
         [](LongMenuTest& t) {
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
             plain.FilterEvent(right, cursor, *t.list);
             EXPECT_EQ(right.type, kEvDoubleClick) << "only the left button's";
             EXPECT_STREQ(t.list->context.class_name, "LongMenu");
         }},
        {"keys stop at the ends", 100,
         [](LongMenuTest& t) {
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
             EXPECT_EQ(LongMenuSetCursor(*t.list, 50, false), 1);
             EXPECT_EQ(t.list->top_item, 41);
             EXPECT_EQ(LongMenuSetCursor(*t.list, 50, false), 0) << "unchanged";
             std::uint32_t range = 0, position = 0, page = 0;
             ScrollGetV(t.bar, &range, &position, &page);
             EXPECT_EQ(position, 41u);
             EXPECT_EQ(LongMenuSetCursor(*t.list, 41, true), 1);
             EXPECT_EQ(t.list->top_item, 40) << "one row of margin above";
             EXPECT_EQ(LongMenuSetCursor(*t.list, 0, true), 1);
             EXPECT_EQ(t.list->top_item, 0);
         }},
        {"a short list moves only its cursor", 5,
         [](LongMenuTest& t) {
             EXPECT_EQ(LongMenuSetCursor(*t.list, 4, true), 1);
             EXPECT_EQ(t.list->top_item, 0);
         }},
        {"the bar's position gives the top; the cursor keeps its row", 100,
         [](LongMenuTest& t) {
             LongMenuSetCursor(*t.list, 3, false);
             ScrollSetV(t.bar, 100, 40, 10);
             Event e;
             e.type = kEvScroll;
             t.list->HandleEvent(e);
             t.Pump(t.holder);
             EXPECT_EQ(t.list->top_item, 40);
             EXPECT_EQ(LongMenuCursor(*t.list), 43);
             EXPECT_EQ(t.Shown(0), "40      ");
         }},
        {"a press on a row makes its item the cursor", 100,
         [](LongMenuTest& t) {
             t.Press(0x151);
             t.Press(0x151);
             const int top = t.list->top_item;
             Event e;
             e.type = kEvMouseDown;
             e.button = 1;
             e.x = 50;
             e.y = 40 + 8 * 3 + 3;
             t.holder->HandleEvent(e);
             EXPECT_EQ(LongMenuCursor(*t.list), top + 3);
         }},
        {"seeking a number steps from the cursor", 100,
         [](LongMenuTest& t) {
             LongMenuSetCursor(*t.list, 3, false);
             std::uint32_t handle = 0;
             EXPECT_EQ(ItemSeek(*t.source, handle, *t.list, 7), 7);
             EXPECT_EQ(handle, 7u);
         }},
        {"modal begin puts a cursor past the end back on the first item", 100,
         [](LongMenuTest& t) {
             t.list->cursor_item = 120;
             Event e;
             e.type = kEvModalBegin;
             t.list->HandleEvent(e);
             EXPECT_EQ(LongMenuCursor(*t.list), 0);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Open(c.count);
        c.run(*this);
        TearDown();
    }
}

TEST_F(LongMenuTest, CurrentIsAskedUntilItAcceptsAndToldFinallyOnLeaving) {
    Start("*.List DX i 12\n*.List DY i 30\n*.List Anorm c 0x1F\n");
    auto picky = std::make_unique<Picky>(20);
    list = LongMenuNew("List", picky.get());
    holder = new testing::Holder({40, 40, 40 + 8 * 12 - 1, 40 + 79});
    WinInsert(holder, list);
    for (int i = 0; i < 3; ++i) {
        Event idle;
        list->HandleEvent(idle);
    }
    EXPECT_TRUE(picky->log.empty()) << "not opened";
    WinOpen(holder, Display());
    holder->FocusChild(list);
    Display()->FocusChild(holder);
    for (int i = 0; i < 4; ++i) {
        Event idle;
        list->HandleEvent(idle);
    }
    const auto asked = std::count(picky->log.begin(), picky->log.end(), "current 0 0");
    EXPECT_GE(asked, 2) << "a refused report is asked again";
    picky->accept = 1;
    Event idle;
    list->HandleEvent(idle);
    picky->log.clear();
    Pump(holder);
    EXPECT_TRUE(picky->log.empty()) << "accepted once, not asked again";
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
    EXPECT_EQ(WinRunModal(holder, false), -1);
}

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

TEST_F(LongMenuTest, PressSelectsAndRightDragMarksEveryItemPassed) {
    Open(100);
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
    EXPECT_EQ(source->marks, (std::set<std::uint32_t>{2, 3, 4, 5}));
    EXPECT_EQ(LongMenuCursor(*list), 5);
    EXPECT_FALSE(list->Is(kWinDragging));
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
    struct Search : TypeAhead {
        int Seek(int cursor) override {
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
    static std::string Word(int i) { return {char('a' + i / 26), char('a' + i % 26)}; }
    int Text(std::uint32_t handle, CellBuffer& cells, int row, LongMenuRow&) override {
        CellWrite(cells, 0, row, Word(int(handle)).c_str(), 0, 2);
        return 2;
    }
    void FilterEvent(Event& event, std::int32_t& cursor, LongMenu& list) override {
        ItemSource::FilterEvent(event, cursor, list);
        TypeAheadKey(search, event, cursor);
    }
    Search search;
};

TEST_F(LongMenuTest, TypingSeeksTheItemAndAMissBeeps) {
    Open(1);
    Words words;
    LongMenu* typed = LongMenuNew("List", &words);
    Control* box = Hold(typed, {200, 40, 263, 119}, "Box");
    const int beeps = Beeps();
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
    EXPECT_EQ(LongMenuCursor(*typed), 12 * 26 + 17);
}

} // namespace
} // namespace mostrel
