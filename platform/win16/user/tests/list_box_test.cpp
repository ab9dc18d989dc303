// List boxes: owner-drawn items measured and drawn with their data and states,
// sorted strings, the selection kinds by mouse and keys, and LB_ERR for indexes
// out of range.
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "controls_fixture.h"
#include "win16/module.h"

namespace {

// Copies one WM_DRAWITEM request so the tests can check it after the DRAWITEMSTRUCT it came from
// is gone: item index, action, state, item data and the rectangle given for the item.
struct Drawn {
    UINT id, action, state;
    LPARAM data;
    RECT rc;
};

// Every owner-draw request the list sends to its parent is recorded here in arrival order, so a
// test can clear a vector, act, and inspect only what that action caused.
class ListBoxes : public ControlsTest {
protected:
    // The base set-up runs first; the three handlers are then put in the fixture's on table, keyed
    // by message, and each returns true to mark the message as handled.
    void SetUp() override {
        ControlsTest::SetUp();
        // Variable items are 12, 17 or 22 pixels high after their data.
        on[WM_MEASUREITEM] = [this](HWND, WPARAM, LPARAM lParam, LRESULT& r) {
            // For WM_MEASUREITEM the lParam points at the MEASUREITEMSTRUCT the list box fills, so
            // the height written back decides the item's row.
            auto* m = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
            measured.push_back({m->itemID, m->itemData});
            // The height depends only on the item data: data 100 gives 100 % 3 = 1, so 12 + 5 =
            // 17; 101 gives 22; 102 gives 12.
            m->itemHeight = UINT(12 + (m->itemData % 3) * 5);
            // r is the result sent back to the list box; the handler's own true only says the
            // message was handled.
            r = TRUE;
            return true;
        };
        on[WM_DRAWITEM] = [this](HWND, WPARAM, LPARAM lParam, LRESULT& r) {
            // Selected items are filled red and all others green, which lets a test read the
            // selection straight from a pixel of the item.
            auto* d = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
            drawn.push_back({d->itemID, d->itemAction, d->itemState, d->itemData, d->rcItem});
            HBRUSH b =
                CreateSolidBrush((d->itemState & ODS_SELECTED) ? RGB(255, 0, 0) : RGB(0, 255, 0));
            FillRect(d->hDC, &d->rcItem, b);
            DeleteObject(b);
            r = TRUE;
            return true;
        };
        on[WM_DELETEITEM] = [this](HWND, WPARAM, LPARAM lParam, LRESULT&) {
            // Only the item data is kept, in the order the list box reports deletions.
            deleted.push_back(reinterpret_cast<DELETEITEMSTRUCT*>(lParam)->itemData);
            return true;
        };
    }
    // Pairs of item index and item data, one per WM_MEASUREITEM.
    std::vector<std::pair<UINT, LPARAM>> measured;
    // One entry per WM_DRAWITEM, cleared by tests before each step they check.
    std::vector<Drawn> drawn;
    // Item data of each WM_DELETEITEM, never cleared inside a test.
    std::vector<LPARAM> deleted;
};

TEST_F(ListBoxes, VariableOwnerDrawnItemsAreMeasuredAndDrawnWithTheirDataAndStates) {
    HWND lb = Child("LISTBOX", "Ma liste box",
                    WS_BORDER | WS_VSCROLL | LBS_OWNERDRAWVARIABLE | LBS_NOTIFY | 0x2000 | 0x4000,
                    20, 20, 200, 150, 118);
    // The item data of each line is its own address, as a program keeps its objects.
    static const LPARAM data[] = {100, 101, 102, 103, 104};
    // The list is not sorted, so each LB_ADDSTRING appends and returns the new index, 0 through 4.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(SendMessage(lb, LB_ADDSTRING, 0, data[i]), i);
    // A variable owner-drawn list measures each item as it is added, before any painting.
    ASSERT_EQ(measured.size(), 5u);
    for (UINT i = 0; i < 5; ++i)
        EXPECT_EQ(measured[i], std::make_pair(i, data[i]));

    // Drawing happens only when the pending paint is run, so drawn is empty until here.
    win16::RunUntilIdle();
    // Every item drawn whole, not selected, at the height it asked for, one under another.
    ASSERT_EQ(drawn.size(), 5u);
    // y tracks where the next item must start: with heights 17, 22, 12, 17, 22 the tops are 0, 17,
    // 39, 51 and 68.
    int y = 0;
    for (UINT i = 0; i < 5; ++i) {
        const Drawn& d = drawn[i];
        EXPECT_EQ(d.id, i);
        EXPECT_EQ(d.action, UINT(ODA_DRAWENTIRE));
        EXPECT_EQ(d.state, 0u);
        EXPECT_EQ(d.data, data[i]);
        EXPECT_EQ(d.rc.top, y);
        EXPECT_EQ(d.rc.bottom - d.rc.top, 12 + int(data[i] % 3) * 5);
        RECT r;
        // The rectangle the list reports for an item must be the one it gave the owner to draw in.
        ASSERT_EQ(SendMessage(lb, LB_GETITEMRECT, i, reinterpret_cast<LPARAM>(&r)), LB_OKAY);
        EXPECT_TRUE(EqualRect(&r, &d.rc));
        y = d.rc.bottom;
    }
    // Item 1 holds data 101, so 101 % 3 = 2 and the height is 12 + 10 = 22.
    EXPECT_EQ(SendMessage(lb, LB_GETITEMHEIGHT, 1, 0), 12 + (data[1] % 3) * 5);

    // A click on the third item selects it: drawn selected with the focus, and told.
    drawn.clear();
    // Notifications of the earlier steps are dropped so Notes sees only what the click causes.
    log.clear();
    RECT third;
    SendMessage(lb, LB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&third));
    // Three pixels below the top of item 2 falls inside it, since that item is 12 pixels high.
    Click(lb, 10, third.top + 3);
    EXPECT_EQ(SendMessage(lb, LB_GETCURSEL, 0, 0), 2);
    // The click first gives the list the focus and then changes the selection; both are sent
    // because the style has LBS_NOTIFY.
    EXPECT_EQ(Notes(lb), (std::vector<int>{LBN_SETFOCUS, LBN_SELCHANGE}));
    bool selected_drawn = false;
    for (const Drawn& d : drawn)
        if (d.id == 2 && d.action == ODA_SELECT) {
            EXPECT_EQ(d.state, UINT(ODS_SELECTED | ODS_FOCUS));
            EXPECT_EQ(d.data, data[2]);
            selected_drawn = true;
        }
    EXPECT_TRUE(selected_drawn);
    // Red here shows that the ODA_SELECT redraw went through the owner's selected branch.
    EXPECT_EQ(Pixel(lb, 10, third.top + 3), 0xFF0000u);

    // Down moves the selection; the old item is drawn unselected.
    drawn.clear();
    // The list kept the focus from the click, so the arrow key reaches it.
    Key(host::scan::Down);
    EXPECT_EQ(SendMessage(lb, LB_GETCURSEL, 0, 0), 3);
    bool old_cleared = false, new_set = false;
    for (const Drawn& d : drawn) {
        // The flags collect over every recorded draw, since the order of the two redraws is not
        // fixed by the test.
        old_cleared |= d.id == 2 && d.action == ODA_SELECT && !(d.state & ODS_SELECTED);
        new_set |= d.id == 3 && d.action == ODA_SELECT && (d.state & ODS_SELECTED);
    }
    EXPECT_TRUE(old_cleared);
    EXPECT_TRUE(new_set);

    // A double click reports LBN_DBLCLK.
    log.clear();
    POINT p = Screen(lb, 10, third.top + 3);
    // The double click lands on the same item as the earlier click; only the LBN_DBLCLK count is
    // checked, not the selection.
    display->double_click(p.x, p.y);
    win16::RunUntilIdle();
    std::vector<int> notes = Notes(lb);
    EXPECT_EQ(std::count(notes.begin(), notes.end(), LBN_DBLCLK), 1);

    // Deleting tells the owner which item data goes; so does destroying.
    EXPECT_EQ(SendMessage(lb, LB_DELETESTRING, 1, 0), 4);
    // LB_DELETESTRING returned the four items left, and only the removed item's data 101 was
    // reported.
    EXPECT_EQ(deleted, std::vector<LPARAM>{101});
    // The items after the deleted one move up, so index 1 now holds 102.
    EXPECT_EQ(SendMessage(lb, LB_GETITEMDATA, 1, 0), 102);
    DestroyWindow(lb);
    // Destroying the list reports each remaining item after the earlier 101, in index order.
    EXPECT_EQ(deleted, (std::vector<LPARAM>{101, 100, 102, 103, 104}));
}

TEST_F(ListBoxes, IndexesOutOfRangeAreRefused) {
    // Single-selection list with two items, so valid indexes are 0 and 1.
    HWND lb = Child("LISTBOX", "", WS_BORDER, 0, 0, 100, 100, 1);
    // A multiple-selection list, to check messages that single and multiple lists answer
    // differently.
    HWND multi = Child("LISTBOX", "", WS_BORDER | LBS_MULTIPLESEL, 110, 0, 100, 100, 2);
    // Both lists get the same two strings, so index 2 is just past the end on each.
    for (HWND h : {lb, multi}) {
        SendMessage(h, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("un"));
        SendMessage(h, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("deux"));
    }
    char buffer[16];
    RECT r;
    // One message and its arguments; every case except LB_GETITEMHEIGHT must answer LB_ERR.
    struct Case {
        HWND hwnd;
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    } cases[] = {
        {lb, LB_GETTEXT, 2, reinterpret_cast<LPARAM>(buffer)},
        {lb, LB_GETTEXT, WPARAM(-1), reinterpret_cast<LPARAM>(buffer)},
        {lb, LB_GETTEXTLEN, 2, 0},
        {lb, LB_GETITEMDATA, 5, 0},
        {lb, LB_SETITEMDATA, 2, 7},
        {lb, LB_DELETESTRING, 2, 0},
        {lb, LB_INSERTSTRING, 3, reinterpret_cast<LPARAM>("x")},
        {lb, LB_SETCURSEL, 2, 0},
        {lb, LB_GETSEL, 9, 0},
        {lb, LB_SETTOPINDEX, 2, 0},
        {lb, LB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&r)},
        {lb, LB_SETCARETINDEX, 2, 0},
        {lb, LB_GETITEMHEIGHT, 0, 0}, // fixed items: the height, not an error
        {lb, LB_FINDSTRING, WPARAM(-1), reinterpret_cast<LPARAM>("trois")},
        {lb, LB_SELECTSTRING, WPARAM(-1), reinterpret_cast<LPARAM>("trois")},
        {lb, LB_GETSELCOUNT, 0, 0},
        {lb, LB_SETSEL, TRUE, 0},
        {multi, LB_SETSEL, TRUE, 2},
        {multi, LB_SETCURSEL, 0, 0},
        {multi, LB_SELECTSTRING, WPARAM(-1), reinterpret_cast<LPARAM>("un")},
    };
    // Covers indexes past the end and WPARAM(-1) as an index, searches for a missing string, and
    // messages that the selection kind of the list does not allow.
    for (const Case& c : cases) {
        LRESULT got = SendMessage(c.hwnd, c.message, c.wParam, c.lParam);
        // The item height of a fixed list is the same for every index, so it answers a height
        // rather than LB_ERR.
        if (c.message == LB_GETITEMHEIGHT)
            EXPECT_GT(got, 0);
        else
            EXPECT_EQ(got, LB_ERR) << std::hex << c.message << " " << c.wParam;
    }
    // Nothing changed.
    EXPECT_EQ(SendMessage(lb, LB_GETCOUNT, 0, 0), 2);
    // No case above was allowed to select anything, so the single list still has no selection.
    EXPECT_EQ(SendMessage(lb, LB_GETCURSEL, 0, 0), LB_ERR);
    EXPECT_EQ(SendMessage(multi, LB_GETSELCOUNT, 0, 0), 0);
    // "None" clears a single selection (and answers LB_ERR, as it always did).
    SendMessage(lb, LB_SETCURSEL, 1, 0);
    // Index -1 removes the selection even though the answer is LB_ERR.
    EXPECT_EQ(SendMessage(lb, LB_SETCURSEL, WPARAM(-1), 0), LB_ERR);
    EXPECT_EQ(SendMessage(lb, LB_GETCURSEL, 0, 0), LB_ERR);
}

TEST_F(ListBoxes, SortedStringsAreFoundWithoutCase) {
    HWND lb =
        Child("LISTBOX", "", WS_BORDER | WS_VSCROLL | LBS_SORT | LBS_NOTIFY, 0, 0, 150, 100, 1);
    // The last entry's first byte lies above ASCII, and the expected order puts it after every
    // ASCII name.
    for (const char* s : {"poire", "Abricot", "pomme", "banane", "\xE9pice", "Pomme"})
        SendMessage(lb, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
    std::vector<std::string> order;
    for (int i = 0; i < SendMessage(lb, LB_GETCOUNT, 0, 0); ++i) {
        char b[32];
        // LB_GETTEXT returns the number of characters it copied, which must equal LB_GETTEXTLEN
        // for the same item.
        ASSERT_EQ(SendMessage(lb, LB_GETTEXT, WPARAM(i), reinterpret_cast<LPARAM>(b)),
                  SendMessage(lb, LB_GETTEXTLEN, WPARAM(i), 0));
        order.push_back(b);
    }
    // Case is ignored in the order; pomme, added before Pomme, stays ahead of it.
    EXPECT_EQ(order, (std::vector<std::string>{"Abricot", "banane", "poire", "pomme", "Pomme",
                                               "\xE9pice"}));
    auto lparam = [](const char* s) { return reinterpret_cast<LPARAM>(s); };
    // A start of -1 searches from the first item; prefix "PO" matches poire at 2 without regard to
    // case.
    EXPECT_EQ(SendMessage(lb, LB_FINDSTRING, WPARAM(-1), lparam("PO")), 2);
    // The search begins after the start index 2, so poire is skipped and pomme at 3 is found.
    EXPECT_EQ(SendMessage(lb, LB_FINDSTRING, 2, lparam("po")), 3); // after the start, wrapping
    // Starting after 4, the search runs to the end, wraps to the top and finds Abricot at 0.
    EXPECT_EQ(SendMessage(lb, LB_FINDSTRING, 4, lparam("ab")), 0);
    // An exact match still ignores case and returns the first of the two equal names.
    EXPECT_EQ(SendMessage(lb, LB_FINDSTRINGEXACT, WPARAM(-1), lparam("POMME")), 3);
    // A prefix alone is not an exact match.
    EXPECT_EQ(SendMessage(lb, LB_FINDSTRINGEXACT, WPARAM(-1), lparam("pom")), LB_ERR);
    // LB_SELECTSTRING both finds banane at 1 and selects it.
    EXPECT_EQ(SendMessage(lb, LB_SELECTSTRING, WPARAM(-1), lparam("ban")), 1);
    EXPECT_EQ(SendMessage(lb, LB_GETCURSEL, 0, 0), 1);
    // Inserting at a place ignores the order.
    EXPECT_EQ(SendMessage(lb, LB_INSERTSTRING, 0, lparam("zzz")), 0);
    // Inserting zzz at 0 pushes banane from 1 to 2, and the selection stays on banane.
    EXPECT_EQ(SendMessage(lb, LB_GETCURSEL, 0, 0), 2); // the selection moved with its item
    // A typed letter goes to the next item starting with it.
    SetFocus(lb);
    log.clear();
    // From banane at 2, the next item starting with p is poire, now at 3 after the insertion.
    SendMessage(lb, WM_CHAR, 'p', 0);
    EXPECT_EQ(SendMessage(lb, LB_GETCURSEL, 0, 0), 3);
    // SetFocus ran before the log was cleared, so only the change of selection shows.
    EXPECT_EQ(Notes(lb), std::vector<int>{LBN_SELCHANGE});
    SendMessage(lb, LB_RESETCONTENT, 0, 0);
    EXPECT_EQ(SendMessage(lb, LB_GETCOUNT, 0, 0), 0);
    // Emptying the list also drops the selection.
    EXPECT_EQ(SendMessage(lb, LB_GETCURSEL, 0, 0), LB_ERR);
}

TEST_F(ListBoxes, MultipleAndExtendedSelection) {
    // Multiple-selection list with notifications, beside an extended-selection list without them.
    HWND multi = Child("LISTBOX", "", WS_BORDER | LBS_MULTIPLESEL | LBS_NOTIFY, 0, 0, 150, 200, 1);
    HWND ext = Child("LISTBOX", "", WS_BORDER | LBS_EXTENDEDSEL, 200, 0, 150, 200, 2);
    // Both lists get the same eight items, ligne 0 through ligne 7.
    for (HWND h : {multi, ext})
        for (int i = 0; i < 8; ++i)
            SendMessage(h, LB_ADDSTRING, 0,
                        reinterpret_cast<LPARAM>(("ligne " + std::to_string(i)).c_str()));
    win16::RunUntilIdle();
    RECT r;
    SendMessage(multi, LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&r));
    // Item height of the first item; a y of i * h + 2 lands inside item i while the top index is
    // 0.
    int h = r.bottom - r.top;
    // LB_GETSELITEMS writes up to 16 indexes and returns how many; a negative answer gives an
    // empty vector through the max with 0.
    auto selected = [](HWND lb) {
        int items[16];
        int n = int(SendMessage(lb, LB_GETSELITEMS, 16, reinterpret_cast<LPARAM>(items)));
        return std::vector<int>(items, items + std::max(n, 0));
    };

    // Multiple: each click toggles; the space bar toggles the item with the focus.
    Click(multi, 5, 1 * h + 2);
    Click(multi, 5, 4 * h + 2);
    Click(multi, 5, 6 * h + 2);
    Click(multi, 5, 4 * h + 2);
    EXPECT_EQ(selected(multi), (std::vector<int>{1, 6}));
    // The focus is on item 4 after the last click; Up moves it to 3 without selecting, and Space
    // toggles 3 on.
    Key(host::scan::Up);
    Key(host::scan::Space);
    EXPECT_EQ(selected(multi), (std::vector<int>{1, 3, 6}));
    EXPECT_EQ(SendMessage(multi, LB_GETSELCOUNT, 0, 0), 3);
    EXPECT_EQ(SendMessage(multi, LB_GETCARETINDEX, 0, 0), 3);
    // Index -1 with FALSE unselects every item.
    SendMessage(multi, LB_SETSEL, FALSE, -1);
    EXPECT_EQ(SendMessage(multi, LB_GETSELCOUNT, 0, 0), 0);
    // MAKELPARAM holds the first and last index, and both ends are included: 2, 3 and 4.
    SendMessage(multi, LB_SELITEMRANGE, TRUE, MAKELPARAM(2, 4));
    EXPECT_EQ(selected(multi), (std::vector<int>{2, 3, 4}));

    // Extended: a click takes one, Shift+click a range, Ctrl+click one more.
    Click(ext, 5, 2 * h + 2);
    // A plain click on the extended list selects only that item and makes it the anchor.
    EXPECT_EQ(selected(ext), std::vector<int>{2});
    POINT p = Screen(ext, 5, 5 * h + 2);
    // Shift is held through the click, so the selection runs from the anchor at 2 to item 5.
    display->key_press(host::scan::LeftShift);
    display->click(p.x, p.y);
    display->key_release(host::scan::LeftShift);
    win16::RunUntilIdle();
    EXPECT_EQ(selected(ext), (std::vector<int>{2, 3, 4, 5}));
    p = Screen(ext, 5, 7 * h + 2);
    // Ctrl adds item 7 without dropping the range.
    display->key_press(host::scan::LeftCtrl);
    display->click(p.x, p.y);
    display->key_release(host::scan::LeftCtrl);
    win16::RunUntilIdle();
    EXPECT_EQ(selected(ext), (std::vector<int>{2, 3, 4, 5, 7}));
    // Shift+Up extends from the anchor by keys; a plain arrow takes one again.
    Key(host::scan::Up, {host::scan::LeftShift});
    EXPECT_EQ(selected(ext), (std::vector<int>{6, 7}));
    // Home without Shift selects item 0 alone.
    Key(host::scan::Home);
    EXPECT_EQ(selected(ext), std::vector<int>{0});
}

TEST_F(ListBoxes, ScrollsTopIndexAndHorizontalExtent) {
    HWND lb = Child("LISTBOX", "", WS_BORDER | WS_VSCROLL | WS_HSCROLL, 0, 0, 150, 100, 1);
    int tabs[] = {40};
    // Without LBS_USETABSTOPS the list refuses tab stops.
    EXPECT_FALSE(SendMessage(lb, LB_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(tabs)));
    for (int i = 0; i < 50; ++i)
        SendMessage(lb, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(std::to_string(i).c_str()));
    RECT c;
    GetClientRect(lb, &c);
    int h = int(SendMessage(lb, LB_GETITEMHEIGHT, 0, 0));
    // The list shows whole items only, so its client height divides evenly by the item height.
    EXPECT_EQ(c.bottom % h, 0); // whole items only
    // Number of items visible at once; paging and the last top index are counted in it.
    int page = c.bottom / h;
    EXPECT_EQ(SendMessage(lb, LB_SETTOPINDEX, 10, 0), LB_OKAY);
    EXPECT_EQ(SendMessage(lb, LB_GETTOPINDEX, 0, 0), 10);
    EXPECT_EQ(GetScrollPos(lb, SB_VERT), 10);
    // A page down moves the top by one page of items.
    SendMessage(lb, WM_VSCROLL, SB_PAGEDOWN, 0);
    EXPECT_EQ(SendMessage(lb, LB_GETTOPINDEX, 0, 0), 10 + page);
    SendMessage(lb, WM_VSCROLL, SB_BOTTOM, 0);
    // The bottom puts the last page in view: with 50 items the top is 50 - page.
    EXPECT_EQ(SendMessage(lb, LB_GETTOPINDEX, 0, 0), 50 - page);
    // Selecting an item out of sight brings it into view.
    SendMessage(lb, LB_SETCURSEL, 3, 0);
    EXPECT_EQ(SendMessage(lb, LB_GETTOPINDEX, 0, 0), 3);
    SendMessage(lb, LB_SETHORIZONTALEXTENT, 600, 0);
    EXPECT_EQ(SendMessage(lb, LB_GETHORIZONTALEXTENT, 0, 0), 600);
    int lo, hi;
    GetScrollRange(lb, SB_HORZ, &lo, &hi);
    // The range ends where the right edge of the extent meets the client's right edge: an extent
    // of 600 over a client 140 wide gives 460.
    EXPECT_EQ(hi, 600 - c.right);
    SendMessage(lb, WM_HSCROLL, SB_PAGEDOWN, 0);
    // A horizontal page is one client width.
    EXPECT_EQ(GetScrollPos(lb, SB_HORZ), c.right);
    // A short list needs no vertical bar.
    SendMessage(lb, LB_RESETCONTENT, 0, 0);
    EXPECT_FALSE(GetWindowLong(lb, GWL_STYLE) & WS_VSCROLL);
    for (int i = 0; i < 50; ++i)
        SendMessage(lb, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("x"));
    EXPECT_TRUE(GetWindowLong(lb, GWL_STYLE) & WS_VSCROLL);
}

// The bar sends its thumb as a 16-bit number: a list of any length is still
// gone through by the thumb, to its last page.
TEST_F(ListBoxes, TheThumbReachesTheEndOfAListOfAnyLength) {
    // A list with a vertical bar but no items yet; it is refilled for each length below.
    HWND lb = Child("LISTBOX", "", WS_BORDER | WS_VSCROLL, 0, 0, 150, 100, 1);
    RECT c;
    GetClientRect(lb, &c);
    // Items per visible page; the last top index for n items is n - page.
    const int page = c.bottom / int(SendMessage(lb, LB_GETITEMHEIGHT, 0, 0));
    // Lengths below, at and above the 16-bit signed limit, the last one beyond the unsigned 16-bit
    // range as well.
    for (int n : {5000, 32767 + page, 40000, 70000}) {
        SCOPED_TRACE(n);
        SendMessage(lb, LB_RESETCONTENT, 0, 0);
        for (int i = 0; i < n; ++i)
            SendMessage(lb, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("x"));
        ASSERT_EQ(SendMessage(lb, LB_GETCOUNT, 0, 0), n);
        int lo = 0, hi = 0;
        GetScrollRange(lb, SB_VERT, &lo, &hi);
        // The range is kept within 16 bits, so a long list maps several items to each thumb
        // position.
        EXPECT_LE(hi, 32767);
        const auto thumb = [&](int at) {
            // The thumb position is carried in the low word of lParam, cut to 16 bits as the bar
            // sends it.
            SendMessage(lb, WM_VSCROLL, SB_THUMBPOSITION, MAKELPARAM(WORD(at), 0));
            return int(SendMessage(lb, LB_GETTOPINDEX, 0, 0));
        };
        // The end of the range must reach the last page however many items each step covers.
        EXPECT_EQ(thumb(hi), n - page);
        EXPECT_EQ(GetScrollPos(lb, SB_VERT), hi);
        // The tolerance grows with the items per step: for 70000 items 70000 / 32767 + 1 = 3.
        EXPECT_NEAR(thumb(hi / 2), (n - page) / 2, n / 32767 + 1);
        EXPECT_EQ(thumb(0), 0);
        // The keys' last page puts the thumb at the end.
        SendMessage(lb, WM_VSCROLL, SB_BOTTOM, 0);
        EXPECT_EQ(SendMessage(lb, LB_GETTOPINDEX, 0, 0), n - page);
        EXPECT_EQ(GetScrollPos(lb, SB_VERT), hi);
    }
}

TEST_F(ListBoxes, TabStopsAndNoNotifyWithoutTheStyle) {
    // A list that expands tabs in its strings.
    HWND lb = Child("LISTBOX", "", WS_BORDER | LBS_USETABSTOPS, 0, 0, 300, 100, 1);
    // Tab stops are given in dialog units, four to an average character width.
    int tabs[] = {100}; // dialog units: 25 average characters
    // With LBS_USETABSTOPS the same message now succeeds.
    EXPECT_TRUE(SendMessage(lb, LB_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(tabs)));
    SendMessage(lb, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("a\tb"));
    win16::RunUntilIdle();
    // The "b" starts at the tab stop, far right of the "a".
    int ink_after_gap = -1;
    // The first black pixel on row 7 from x 30 onward is taken as the left edge of the b.
    for (int x = 30; x < 290; ++x)
        if (Pixel(lb, x, 7) == 0) {
            ink_after_gap = x;
            break;
        }
    HDC dc = GetDC(lb);
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    TEXTMETRIC tm;
    GetTextMetrics(dc, &tm);
    ReleaseDC(lb, dc);
    // The bound converts the stop to pixels: an average width of 8 gives 2 + 100 * 8 / 4 = 202.
    EXPECT_GE(ink_after_gap, 2 + 100 * tm.tmAveCharWidth / 4);
    log.clear();
    Click(lb, 5, 5);
    EXPECT_EQ(SendMessage(lb, LB_GETCURSEL, 0, 0), 0);
    // Without LBS_NOTIFY the focus is still reported, but the change of selection is not.
    EXPECT_EQ(Notes(lb), std::vector<int>{LBN_SETFOCUS});
}

TEST_F(ListBoxes, DirectoryListingsOfFilesFoldersAndDrives) {
    std::string t = (std::filesystem::temp_directory_path() / "list_dir.XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place, so it is given the string's own writable buffer.
    ASSERT_NE(::mkdtemp(t.data()), nullptr);
    std::filesystem::path root(t);
    for (const char* f :
         {"FIG1.QVF", "fig2.qvf", "notes.txt", ".cache.qvf", "un nom bien trop long.qvf",
          "m\xC3\xA9" "diatrices.qvf", "\xD0\xBA\xD1\x80\xD1\x83\xD0\xB3.qvf"})
        std::ofstream(root / f) << "x";
    std::filesystem::create_directory(root / "SOUS");
    std::filesystem::create_directory(root / "un dossier au long nom");
    std::filesystem::create_directory(root / "\xE6\x97\xA5\xE6\x9C\xAC");
    // Drive D now names the temporary folder, so the D: patterns below list it.
    win16::SetDriveRoot('D', t);
    HWND lb = Child("LISTBOX", "", WS_BORDER | LBS_SORT, 0, 0, 200, 200, 1);
    // Reads every item's text and then empties the list, so each LB_DIR below starts from an empty
    // list.
    auto items = [&] {
        std::vector<std::string> out;
        for (int i = 0; i < SendMessage(lb, LB_GETCOUNT, 0, 0); ++i) {
            char b[256];
            SendMessage(lb, LB_GETTEXT, WPARAM(i), reinterpret_cast<LPARAM>(b));
            out.push_back(b);
        }
        SendMessage(lb, LB_RESETCONTENT, 0, 0);
        return out;
    };
    // A host name is listed whatever its length; one code page 1252 cannot
    // spell shows "?" for what it lacks, and its item keeps the host's name.
    EXPECT_NE(SendMessage(lb, LB_DIR, DDL_READWRITE, reinterpret_cast<LPARAM>("D:\\*.QVF")), LB_ERR);
    ASSERT_EQ(SendMessage(lb, LB_GETCOUNT, 0, 0), 5);
    // The item shown with question marks is sorted first, and only it keeps a host name that
    // differs from its text.
    EXPECT_EQ(win16::ListBoxHostName(lb, 0), "\xD0\xBA\xD1\x80\xD1\x83\xD0\xB3.qvf");
    // An item whose text is its host name has no separate host name.
    EXPECT_EQ(win16::ListBoxHostName(lb, 1), "") << "a name shown as it is";
    // Index 5 is past the last item and also gives an empty name.
    EXPECT_EQ(win16::ListBoxHostName(lb, 5), "");
    EXPECT_EQ(items(), (std::vector<std::string>{"????.qvf", "FIG1.QVF", "fig2.qvf",
                                                 "m\xE9"
                                                 "diatrices.qvf",
                                                 "un nom bien trop long.qvf"}));
    // DDL_HIDDEN adds the name starting with a dot, and the ? in the pattern matches any one
    // character.
    SendMessage(lb, LB_DIR, DDL_READWRITE | DDL_HIDDEN, reinterpret_cast<LPARAM>("D:\\*.q?f"));
    EXPECT_EQ(items(), (std::vector<std::string>{".cache.qvf", "????.qvf", "FIG1.QVF", "fig2.qvf",
                                                 "m\xE9"
                                                 "diatrices.qvf",
                                                 "un nom bien trop long.qvf"}));
    // DDL_EXCLUSIVE lists only directories, each in square brackets.
    SendMessage(lb, LB_DIR, DDL_DIRECTORY | DDL_EXCLUSIVE, reinterpret_cast<LPARAM>("D:\\*.*"));
    // A drive's root has no parent.
    EXPECT_EQ(win16::ListBoxHostName(lb, 0), "\xE6\x97\xA5\xE6\x9C\xAC");
    EXPECT_EQ(items(), (std::vector<std::string>{"[?"
                                                 "?]",
                                                 "[SOUS]", "[un dossier au long nom]"}));
    SendMessage(lb, LB_DIR, DDL_DIRECTORY | DDL_EXCLUSIVE,
                reinterpret_cast<LPARAM>("D:\\SOUS\\*.*"));
    // A subfolder lists its parent as [..].
    EXPECT_EQ(items(), std::vector<std::string>{"[..]"});
    // Drives are listed as a letter between [- and -]; D is there because it was mapped above.
    SendMessage(lb, LB_DIR, DDL_DRIVES | DDL_EXCLUSIVE, reinterpret_cast<LPARAM>("*.*"));
    std::vector<std::string> drives = items();
    EXPECT_NE(std::find(drives.begin(), drives.end(), "[-c-]"), drives.end());
    EXPECT_NE(std::find(drives.begin(), drives.end(), "[-d-]"), drives.end());
    // A folder that is not there lists nothing.
    EXPECT_EQ(SendMessage(lb, LB_DIR, 0, reinterpret_cast<LPARAM>("D:\\ABSENT\\*.*")), LB_ERR);
    // An empty root unmaps the drive before the folder is removed.
    win16::SetDriveRoot('D', "");
    std::filesystem::remove_all(root);
}

TEST_F(ListBoxes, KeysCanBeTheOwnersFirst) {
    std::vector<WPARAM> keys;
    // With LBS_WANTKEYBOARDINPUT each key is offered to the owner before the list acts on it.
    on[WM_VKEYTOITEM] = [&](HWND, WPARAM vk, LPARAM, LRESULT& r) {
        keys.push_back(vk);
        // A result of 0 or more moves to that item, -2 means the owner handled the key, and -1
        // lets the list act as usual.
        r = vk == VK_DOWN ? 4 : vk == VK_UP ? -2 : -1; // Down jumps, Up is taken, others default
        return true;
    };
    HWND lb =
        Child("LISTBOX", "", WS_BORDER | LBS_WANTKEYBOARDINPUT | LBS_NOTIFY, 0, 0, 100, 100, 1);
    for (int i = 0; i < 6; ++i)
        SendMessage(lb, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("x"));
    SetFocus(lb);
    Key(host::scan::Down);
    EXPECT_EQ(SendMessage(lb, LB_GETCURSEL, 0, 0), 4);
    Key(host::scan::Up);
    // Up was taken by the owner, so the selection stays on 4.
    EXPECT_EQ(SendMessage(lb, LB_GETCURSEL, 0, 0), 4);
    Key(host::scan::Home);
    // Home got -1, so the list moved to the first item itself.
    EXPECT_EQ(SendMessage(lb, LB_GETCURSEL, 0, 0), 0);
    EXPECT_EQ(keys, (std::vector<WPARAM>{VK_DOWN, VK_UP, VK_HOME}));
}

} // namespace

// An owner that draws only its text, as a file list in light grey does, leaves the
// background to the list: nothing of what lay under the list or its dropped part
// shows, whether the owner fills its items or not.
TEST_F(ListBoxes, OwnerDrawnItemsShowNothingOfWhatWasUnderTheList) {
    // The owner draws only transparent grey text and never fills the item, so any background must
    // come from the list.
    on[WM_DRAWITEM] = [](HWND, WPARAM, LPARAM lParam, LRESULT& r) {
        auto* d = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
        if (d->itemAction == ODA_DRAWENTIRE) {
            SetBkMode(d->hDC, TRANSPARENT);
            SetTextColor(d->hDC, RGB(192, 192, 192));
            TextOut(d->hDC, d->rcItem.left + 2, d->rcItem.top, "nom.qvf", 7);
        }
        r = TRUE;
        return true;
    };
    // Marker colour written where the control will appear; any pixel still holding it afterwards
    // was never painted over.
    constexpr std::uint32_t kStale = 0xFF00FF;
    // Stale pixels where a control is about to show, as a closed menu leaves them.
    auto stain = [&](HWND hwnd) {
        RECT r;
        GetWindowRect(hwnd, &r);
        auto& fb = display->frame();
        for (int y = std::max(0, int(r.top)); y < std::min(fb.height(), int(r.bottom)); ++y)
            std::fill(fb.row(y) + std::max(0, int(r.left)),
                      fb.row(y) + std::min(fb.width(), int(r.right)), kStale);
    };
    // Counts pixels inside the window's rectangle that still hold the marker.
    auto stale_pixels = [&](HWND hwnd) {
        RECT r;
        GetWindowRect(hwnd, &r);
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                n += display->frame().pixel(x, y) == kStale;
        return n;
    };
    // Both fixed and variable owner-drawn lists must cover the background.
    for (DWORD kind : {DWORD(LBS_OWNERDRAWFIXED), DWORD(LBS_OWNERDRAWVARIABLE)}) {
        HWND lb = Child("LISTBOX", "", WS_BORDER | kind | LBS_HASSTRINGS, 20, 20, 150, 120, 102);
        for (const char* s : {"a.qvf", "b.qvf", "c.qvf"})
            SendMessage(lb, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
        stain(lb);
        // FALSE asks for no erase, so the list's own painting alone must cover the stain.
        InvalidateRect(lb, nullptr, FALSE);
        win16::RunUntilIdle();
        EXPECT_EQ(stale_pixels(lb), 0) << kind;
        // Scrolling the items repaints them over what they showed before.
        SendMessage(lb, LB_SETTOPINDEX, 1, 0);
        win16::RunUntilIdle();
        EXPECT_EQ(stale_pixels(lb), 0) << kind;
        // Each kind is made at the same place, so the first list goes before the second is made.
        DestroyWindow(lb);
    }
    // An owner-drawn drop-down list combo box whose list opens below the field.
    HWND cb = Child("COMBOBOX", "", CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS, 200, 20,
                    120, 100, 104);
    for (const char* s : {"[-a-]", "[-c-]"})
        SendMessage(cb, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
    SendMessage(cb, CB_SETCURSEL, 0, 0);
    RECT field;
    GetWindowRect(cb, &field);
    // The dropped list opens below the field, over what was shown there.
    RECT below{field.left, field.bottom, field.right, field.bottom + 60};
    auto& fb = display->frame();
    // The marker is written only in the 60 pixels below the field, where the dropped list is
    // expected.
    for (int y = below.top; y < below.bottom; ++y)
        std::fill(fb.row(y) + below.left, fb.row(y) + below.right, kStale);
    SendMessage(cb, CB_SHOWDROPDOWN, TRUE, 0);
    win16::RunUntilIdle();
    HWND list = nullptr;
    // The dropped list is looked for among the desktop's children as the first visible LISTBOX.
    for (HWND h = GetWindow(GetDesktopWindow(), GW_CHILD); h && !list;
         h = GetWindow(h, GW_HWNDNEXT)) {
        // The buffer starts empty, so a failed GetClassName compares as no match.
        char name[16] = "";
        GetClassName(h, name, sizeof name);
        if (IsWindowVisible(h) && std::string(name) == "LISTBOX")
            list = h;
    }
    ASSERT_NE(list, nullptr);
    // The dropped list must cover every stained pixel in its own rectangle.
    EXPECT_EQ(stale_pixels(list), 0);
}
