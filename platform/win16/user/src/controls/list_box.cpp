// The LISTBOX class: strings or owner-drawn items (fixed or variable height), kept
// in order when sorted, with single, multiple or extended selection, tab stops, a
// horizontal extent, keyboard and mouse selection and the LBN_ notifications. An
// index out of range is refused with LB_ERR.
#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "../user_state.h"
#include "control_common.h"
#include "core/codepage.h"

namespace win16 {
namespace {

// One entry of the list. The selected flag is read only when the style allows multiple selection;
// a single-selection box keeps its choice in ListBox::cur instead.
struct Item {
    std::string text;
    std::string host; // the name on the host, when the text only shows it
    LPARAM data = 0;
    // Set on insert to the box's item height, or for variable owner-draw items to the owner's
    // answer clamped to 1..255; ItemHeight reads it only in a variable box.
    int height = 0;
    bool selected = false;
};

// Items in blocks, so that inserting in the middle of a long sorted list moves a
// block's worth of entries, not half the list. The blocks hold plain pointers (moved
// as bytes); the list owns the items.
class ItemList {
public:
    ItemList() = default;
    ItemList(const ItemList&) = delete;
    ItemList& operator=(const ItemList&) = delete;
    // The blocks hold raw pointers, so the destructor must delete every item through clear().
    ~ItemList() { clear(); }
    int size() const { return count_; }
    bool empty() const { return count_ == 0; }
    // The index must be in 0..size()-1; nothing here checks it, so callers test it first (Valid,
    // or an explicit range test).
    Item& operator[](int i) {
        auto [k, off] = Locate(i);
        return *blocks_[k][off];
    }
    // Forwards to the non-const lookup; that lookup only reads, so the const_cast changes nothing.
    const Item& operator[](int i) const { return const_cast<ItemList&>(*this)[i]; }
    Item& back() { return (*this)[count_ - 1]; }
    // Takes ownership of item and places it at index at; an index of size() or more appends to the
    // last block.
    void insert(int at, std::unique_ptr<Item> item) {
        if (blocks_.empty()) {
            blocks_.emplace_back();
            starts_.push_back(0);
        }
        // An append goes to the last block; any other index goes to the block that holds the item
        // now at that index, and the new item lands just before it.
        std::size_t k = at >= count_ ? blocks_.size() - 1 : Locate(at).first;
        auto& block = blocks_[k];
        // The item's ownership is released only after the pointer is in the block, so a bad_alloc
        // from the vector insert leaves the unique_ptr to free the item and reaches the caller's
        // catch.
        block.insert(block.begin() + (at - starts_[k]), item.get());
        item.release();
        ++count_;
        // Every later block now starts one index further on.
        for (std::size_t j = k + 1; j < starts_.size(); ++j)
            ++starts_[j];
        // An overfull block is split in two: at 513 entries the first 256 stay and the other 257
        // form a new block that starts 256 indexes after this one.
        if (block.size() > kBlock) {
            std::vector<Item*> half(block.begin() + kBlock / 2, block.end());
            block.resize(kBlock / 2);
            blocks_.insert(blocks_.begin() + long(k) + 1, std::move(half));
            starts_.insert(starts_.begin() + long(k) + 1, starts_[k] + int(kBlock / 2));
        }
    }
    // Frees the item and closes the gap; the blocks are never merged, so after many erases small
    // blocks can remain.
    void erase(int at) {
        auto [k, off] = Locate(at);
        delete blocks_[k][off];
        blocks_[k].erase(blocks_[k].begin() + long(off));
        --count_;
        for (std::size_t j = k + 1; j < starts_.size(); ++j)
            --starts_[j];
        // An emptied block is dropped with its start; when the last one goes, the next insert
        // builds a fresh first block.
        if (blocks_[k].empty()) {
            blocks_.erase(blocks_.begin() + long(k));
            starts_.erase(starts_.begin() + long(k));
        }
    }
    void clear() {
        for (auto& block : blocks_)
            for (Item* item : block)
                delete item;
        blocks_.clear();
        starts_.clear();
        count_ = 0;
    }

private:
    // Split size: a block is split as soon as it holds more than this many items.
    static constexpr std::size_t kBlock = 512;
    // upper_bound finds the first block starting after i, so the block before it holds i. With
    // starts {0, 256, 513} and i = 300 this gives block 1 at offset 44.
    std::pair<std::size_t, std::size_t> Locate(int i) const {
        auto it = std::upper_bound(starts_.begin(), starts_.end(), i);
        std::size_t k = std::size_t(it - starts_.begin()) - 1;
        return {k, std::size_t(i - starts_[k])};
    }
    std::vector<std::vector<Item*>> blocks_;
    std::vector<int> starts_; // index of each block's first item
    int count_ = 0;
};

// Per-window state, made at WM_NCCREATE and dropped at WM_NCDESTROY, and found through boxes by
// window handle.
struct ListBox {
    ItemList items;
    // Index of the first item drawn at the top of the client area.
    int top = 0;
    int cur = -1;   // single selection: the selected item
    // In a box with multiple selection this stands for the current item and is what keyboard
    // movement starts from.
    int caret = 0;  // the item with the focus mark
    // Also set by a plain or Ctrl click, so the next Shift range starts from the last item chosen
    // alone.
    int anchor = 0; // extended selection: where Shift ranges start
    // Pixel height of every item in a fixed box, and the starting height of each new item; set by
    // Measure, WM_SETFONT or LB_SETITEMHEIGHT.
    int item_height = 16;
    // Pixels scrolled to the right; kept within 0..extent minus the client width.
    int x_offset = 0;
    int extent = 0; // horizontal extent, pixels
    bool focus = false;
    // While false, invalidation, immediate item redraws and scroll bar updates are skipped;
    // WM_SETREDRAW turning it back on repaints and updates the bars.
    bool redraw = true;
    // True from a button press that took the mouse capture until the button is released; while
    // set, mouse moves change the selection.
    bool tracking = false;
    bool vbar = false;     // made with a vertical bar: it shows when the items need it
    bool variable = false; // items of their own heights
    // Fixed at creation; Compare uses it to choose between a case-insensitive string comparison
    // and asking the owner with WM_COMPAREITEM.
    bool strings = true;   // items hold strings (else only their data)
    HFONT font = nullptr;
    // Converted from dialog units by LB_SETTABSTOPS (a quarter of the average character width
    // each) and kept in ascending order.
    std::vector<int> tabs; // pixels
    // Average character width of the font in pixels: the horizontal scroll step, the tab-stop
    // unit, and eight of them are passed to DrawTabbed.
    int average = 8;
};
// Any message sent to the owner can destroy the box, so code that sends one checks afterwards that
// boxes.Get(hwnd) still returns the same state before using it.
ControlStates<ListBox> boxes;

// Read on each call, so a style changed after creation is seen at once.
DWORD Style(HWND hwnd) {
    return DWORD(GetWindowLong(hwnd, GWL_STYLE));
}
bool OwnerDraw(DWORD style) {
    return style & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE);
}
// Plain boxes always hold strings; owner-drawn ones hold them only with LBS_HASSTRINGS, else each
// item holds just its data value.
bool HasStrings(DWORD style) {
    return !OwnerDraw(style) || (style & LBS_HASSTRINGS);
}
bool MultiSel(DWORD style) {
    return style & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL);
}
int Count(const ListBox& b) {
    return b.items.size();
}
// Unsigned comparison: a negative index sent as WPARAM wraps to a huge value and fails as out of
// range.
bool Valid(const ListBox& b, WPARAM index) {
    return index < WPARAM(Count(b));
}
// "None" as a 16-bit or a full-width -1.
bool IsNone(const ListBox& b, WPARAM index) {
    // 0xFFFF counts as none only while it is not a real item; in a box of 70000 items index 65535
    // is an item.
    return index == WPARAM(-1) || (index == 0xFFFF && !Valid(b, index));
}
int Index(WPARAM w) {
    // Narrows the index; callers have already checked it with Valid.
    return int(w);
}
UINT Id(HWND hwnd) {
    // Zero when the window has no record.
    Window* w = Find(hwnd);
    return w ? w->id : 0;
}
// A combo box's list is told about by the combo box's own owner-draw messages.
UINT CtlType(HWND hwnd) {
    // Asks for the class of the window that receives the notifications; the 16-character buffer
    // holds the name, compared without regard to case.
    Window* w = Find(hwnd);
    Window* p = w ? Find(NotifyTarget(hwnd)) : nullptr;
    char cls[16] = {};
    if (p)
        GetClassName(p->hwnd, cls, sizeof cls);
    return p && core::ascii_iequals(cls, "COMBOBOX") ? ODT_COMBOBOX : ODT_LISTBOX;
}

void Notify(HWND hwnd, int code) {
    // Selection changes, double clicks and cancels need LBS_NOTIFY; every other code is always
    // sent.
    if (code == LBN_SELCHANGE || code == LBN_DBLCLK || code == LBN_SELCANCEL)
        if (!(Style(hwnd) & LBS_NOTIFY))
            return;
    NotifyParent(hwnd, code);
}

// A fixed box, or an index outside the list, gives the box-wide item height.
int ItemHeight(HWND, const ListBox& b, int i) {
    if (b.variable && i >= 0 && i < Count(b))
        return b.items[i].height;
    return b.item_height;
}

RECT Client(HWND hwnd) {
    RECT r;
    GetClientRect(hwnd, &r);
    return r;
}

// The item's place in the client area; items above the top are above it.
RECT ItemRect(HWND hwnd, const ListBox& b, int i) {
    // Fixed boxes multiply; variable ones sum heights between the top and the item. With 16-pixel
    // items and top 3, item 5 starts at 32 and item 1 at -32.
    RECT c = Client(hwnd);
    long long y = 0;
    if (!b.variable)
        y = (long long)(i - b.top) * b.item_height;
    else if (i >= b.top)
        for (int k = b.top; k < i; ++k)
            y += ItemHeight(hwnd, b, k);
    else
        for (int k = i; k < b.top; ++k)
            y -= ItemHeight(hwnd, b, k);
    // Clamped to half the int range so that adding the item's height below cannot overflow.
    int top = int(std::clamp<long long>(y, INT_MIN / 2, INT_MAX / 2));
    return {c.left, top, c.right, top + ItemHeight(hwnd, b, i)};
}

// Items that fit whole from the top down.
int PageSize(HWND hwnd, const ListBox& b) {
    // Counts variable items from the top while their running height fits; with 100 pixels and
    // items of 40 the answer is 2.
    int h = Client(hwnd).bottom, n = 0, y = 0;
    for (int i = b.top; i < Count(b); ++i) {
        y += ItemHeight(hwnd, b, i);
        if (y > h)
            break;
        ++n;
    }
    // A fixed or empty box instead uses the whole client height: 100 pixels of 16-pixel items
    // gives 6.
    if (Count(b) == 0 || !b.variable)
        n = std::max(1, h / std::max(1, b.item_height));
    return std::max(1, n);
}

// Returns -1 for points left, right or above the client area and for points below the last item;
// the walk stops once past the client bottom, so only items at least partly in view are found.
int ItemAt(HWND hwnd, const ListBox& b, POINT p) {
    RECT c = Client(hwnd);
    if (p.x < c.left || p.x >= c.right || p.y < 0)
        return -1;
    int y = 0;
    for (int i = b.top; i < Count(b); ++i) {
        y += ItemHeight(hwnd, b, i);
        if (p.y < y)
            return i;
        if (y > c.bottom)
            break;
    }
    return -1;
}

// The greatest top index that still fills the box.
int MaxTop(HWND hwnd, const ListBox& b) {
    // A fixed box gives the count less a page: 20 items at 6 per page gives 14.
    int h = Client(hwnd).bottom, y = 0;
    if (!b.variable)
        return std::max(0, Count(b) - std::max(1, h / std::max(1, b.item_height)));
    // Walks up from the last item until the heights overflow the client; the item after that is
    // the top. Ten 30-pixel items in 100 pixels: items 9, 8, 7 fit, item 6 overflows, so 7. If all
    // fit, 0.
    for (int i = Count(b) - 1; i >= 0; --i) {
        y += ItemHeight(hwnd, b, i);
        if (y > h)
            return std::min(Count(b) - 1, i + 1);
    }
    return 0;
}

// WM_VSCROLL carries the thumb in 16 bits: a longer list's top indexes are
// scaled onto them, the bar's end standing for the last page.
constexpr int kBarMost = 32767;
// Scales a top index onto the bar. With max 65534, top 32767 shows as 16383.
int BarOf(int top, int max) {
    return max <= kBarMost ? top : int((long long)top * kBarMost / max);
}
// The inverse, rounded up so the bar's end gives the maximum exactly: bar 32767 with max 65534
// gives 65534.
int TopOf(int bar, int max) {
    return max <= kBarMost ? bar : int(((long long)bar * max + kBarMost - 1) / kBarMost);
}

void UpdateScroll(HWND hwnd, const ListBox& b) {
    // Nothing changes while redraw is off; turning it back on calls this again.
    if (!b.redraw)
        return;
    DWORD style = Style(hwnd);
    if (b.vbar) {
        int max = MaxTop(hwnd, b);
        if (style & LBS_DISABLENOSCROLL)
            SetScrollRangeKeep(hwnd, SB_VERT, 0, std::min(max, kBarMost), FALSE);
        else
            SetScrollRange(hwnd, SB_VERT, 0, std::min(max, kBarMost), FALSE);
        // Stays in step with the range, which is also capped at kBarMost.
        SetScrollPos(hwnd, SB_VERT, BarOf(b.top, max), TRUE);
    }
    if (style & WS_HSCROLL) {
        int width = Client(hwnd).right;
        // The horizontal range covers the extent beyond the client width: extent 400 in 150 pixels
        // gives 0..250.
        SetScrollRangeKeep(hwnd, SB_HORZ, 0, std::max(0, b.extent - width), FALSE);
        SetScrollPos(hwnd, SB_HORZ, b.x_offset, TRUE);
    }
}

// Builds the owner-draw state bits; the focus bit needs both the keyboard focus and the caret on
// this item.
UINT StateOf(HWND hwnd, const ListBox& b, int i) {
    const Item& it = b.items[i];
    bool selected = MultiSel(Style(hwnd)) ? it.selected : i == b.cur;
    return (selected ? ODS_SELECTED : 0) | (b.focus && i == b.caret ? ODS_FOCUS : 0) |
           (IsWindowEnabled(hwnd) ? 0 : ODS_DISABLED);
}

// Draws one item straight onto dc; action says what changed, whole item, selection or focus, and
// ODA_FOCUS leaves the item's body alone.
void DrawItem(HWND hwnd, ListBox& b, HDC dc, int i, UINT action) {
    RECT r = ItemRect(hwnd, b, i);
    RECT c = Client(hwnd);
    // Items wholly outside the client area are skipped.
    if (r.bottom <= c.top || r.top >= c.bottom)
        return;
    UINT state = StateOf(hwnd, b, i);
    const Item& it = b.items[i];
    if (OwnerDraw(Style(hwnd))) {
        DRAWITEMSTRUCT dis{};
        dis.CtlType = CtlType(hwnd);
        dis.CtlID = Id(hwnd);
        dis.itemID = UINT(i);
        dis.itemAction = action;
        dis.itemState = state;
        dis.hwndItem = hwnd;
        dis.hDC = dc;
        dis.rcItem = r;
        // The owner gets the item's rectangle moved left by the horizontal scroll, so its own
        // drawing scrolls too.
        dis.rcItem.left -= b.x_offset;
        dis.itemData = it.data;
        SendMessage(NotifyTarget(hwnd), WM_DRAWITEM, WPARAM(Id(hwnd)),
                    reinterpret_cast<LPARAM>(&dis));
        return;
    }
    HBRUSH back = ControlBrush(hwnd, dc, CTLCOLOR_LISTBOX);
    // The color the DC holds before any change here, kept for the text of unselected items in an
    // enabled box.
    COLORREF text = GetTextColor(dc);
    if (action != ODA_FOCUS) {
        bool sel = state & ODS_SELECTED;
        FillRect(dc, &r, sel ? SystemBrush(COLOR_HIGHLIGHT) : back);
        SelectControlFont(dc, b.font);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, !IsWindowEnabled(hwnd) ? GetSysColor(COLOR_GRAYTEXT)
                         : sel                  ? GetSysColor(COLOR_HIGHLIGHTTEXT)
                                                : text);
        if (Style(hwnd) & LBS_USETABSTOPS)
            DrawTabbed(dc, r.left + 2 - b.x_offset, r.top, it.text, b.tabs, 8 * b.average);
        else
            TextOut(dc, r.left + 2 - b.x_offset, r.top, it.text.data(), int(it.text.size()));
    }
    // The mark is toggled by drawing it again, so each ODA_FOCUS pass turns it on or off: SetCaret
    // removes it from the old item and draws it on the new one.
    if (b.focus && i == b.caret && (action != ODA_DRAWENTIRE || (state & ODS_FOCUS)))
        DrawFocus(dc, r);
    else if (action == ODA_FOCUS)
        DrawFocus(dc, r); // the focus mark goes by drawing it again
}

void RedrawItem(HWND hwnd, ListBox& b, int i, UINT action) {
    // Skipped for -1 and other bad indexes, while redraw is off and while the window is hidden;
    // the item is drawn at once rather than at the next WM_PAINT.
    if (i < 0 || i >= Count(b) || !b.redraw || !IsWindowVisible(hwnd))
        return;
    HDC dc = GetDC(hwnd);
    DrawItem(hwnd, b, dc, i, action);
    ReleaseDC(hwnd, dc);
}

// Where item i starts when that is within the client area (looking no further
// down than the area reaches), else INT_MAX.
int ShownAt(HWND hwnd, const ListBox& b, int i) {
    int bottom = Client(hwnd).bottom, y = 0;
    if (i < b.top)
        return INT_MAX;
    if (!b.variable) {
        long long at = (long long)(i - b.top) * b.item_height;
        return at < bottom ? int(at) : INT_MAX;
    }
    // Stops summing once past the bottom, so a far item costs only the visible heights.
    for (int k = b.top; k < i && y < bottom; ++k)
        y += ItemHeight(hwnd, b, k);
    return y < bottom ? y : INT_MAX;
}

// An insert or delete moves every item below it, so everything from that item down to the bottom
// is repainted; an item at or above the top repaints the whole client, one below the view repaints
// nothing.
void InvalidateFrom(HWND hwnd, ListBox& b, int i) {
    if (!b.redraw)
        return;
    RECT c = Client(hwnd);
    RECT r = c;
    if (i > b.top) {
        int y = ShownAt(hwnd, b, i);
        if (y == INT_MAX)
            return;
        r.top = y;
    }
    r.bottom = c.bottom;
    InvalidateRect(hwnd, &r, TRUE);
}

void SetTop(HWND hwnd, ListBox& b, int top) {
    // A variable box may scroll down to its last item; a fixed one stops at MaxTop. With 20 items
    // at 6 per page the top is held in 0..14.
    top = std::clamp(top, 0, std::max(0, b.variable ? Count(b) - 1 : MaxTop(hwnd, b)));
    if (top == b.top)
        return;
    b.top = top;
    if (b.redraw)
        InvalidateRect(hwnd, nullptr, TRUE);
    UpdateScroll(hwnd, b);
}

// An item above the view becomes the top. Otherwise the top moves down one item at a time until
// the item's bottom fits or it is the top itself.
void ShowItem(HWND hwnd, ListBox& b, int i) {
    if (i < 0 || i >= Count(b))
        return;
    if (i < b.top) {
        SetTop(hwnd, b, i);
        return;
    }
    RECT r = ItemRect(hwnd, b, i);
    int h = Client(hwnd).bottom;
    int top = b.top;
    // With 16-pixel items, 100 pixels, top 0 and item 8: its bottom is 144, then 128, 112 and 96,
    // so the top becomes 3.
    while (r.bottom > h && top < i) {
        r.top -= ItemHeight(hwnd, b, top);
        r.bottom -= ItemHeight(hwnd, b, top);
        ++top;
    }
    SetTop(hwnd, b, top);
}

// Repaints only with the focus, since the mark shows only then.
void SetCaret(HWND hwnd, ListBox& b, int i) {
    if (i == b.caret)
        return;
    int old = b.caret;
    b.caret = i;
    if (b.focus) {
        RedrawItem(hwnd, b, old, ODA_FOCUS);
        RedrawItem(hwnd, b, i, ODA_FOCUS);
    }
}

// -1 clears the selection; RedrawItem ignores the -1 on either side.
void SelectOne(HWND hwnd, ListBox& b, int i) {
    if (b.cur == i)
        return;
    int old = b.cur;
    b.cur = i;
    RedrawItem(hwnd, b, old, ODA_SELECT);
    RedrawItem(hwnd, b, i, ODA_SELECT);
}

// A single selection set by the program: the focus mark goes with it, into view.
int SelectAndShow(HWND hwnd, ListBox& b, int i) {
    SetCaret(hwnd, b, i);
    SelectOne(hwnd, b, i);
    ShowItem(hwnd, b, i);
    return i;
}

// The index must be valid. An unchanged state costs no redraw.
void SetSel(HWND hwnd, ListBox& b, int i, bool on) {
    Item& it = b.items[i];
    if (it.selected == on)
        return;
    it.selected = on;
    RedrawItem(hwnd, b, i, ODA_SELECT);
}

// Returns below, at or above zero. The new item being placed is passed to the owner with the index
// -1.
int Compare(HWND hwnd, const ListBox& b, const Item& a, const Item& c, int ia, int ic) {
    if (b.strings)
        return CompareNoCase(a.text, c.text);
    COMPAREITEMSTRUCT cis{};
    cis.CtlType = CtlType(hwnd);
    cis.CtlID = Id(hwnd);
    cis.hwndItem = hwnd;
    cis.itemID1 = UINT(ia);
    cis.itemData1 = a.data;
    cis.itemID2 = UINT(ic);
    cis.itemData2 = c.data;
    return int(SendMessage(NotifyTarget(hwnd), WM_COMPAREITEM, WPARAM(Id(hwnd)),
                           reinterpret_cast<LPARAM>(&cis)));
}

// Returns the new item's index, or LB_ERRSPACE when memory runs out.
LRESULT Insert(HWND hwnd, ListBox& b, int at, LPARAM lParam, bool sorted) {
    DWORD style = Style(hwnd);
    std::unique_ptr<Item> item;
    try {
        item = std::make_unique<Item>();
        if (HasStrings(style))
            item->text = lParam ? reinterpret_cast<const char*>(lParam) : "";
        else
            item->data = lParam;
        if (sorted) {
            // Items in order usually come last: look there first.
            int n = Count(b);
            // If the new item sorts at or after the last item it is appended, so items added in
            // order cost one comparison each.
            if (n == 0 || Compare(hwnd, b, b.items.back(), *item, n - 1, -1) <= 0) {
                at = n;
            } else {
                // Finds the first item that sorts after the new one, so equal items keep their
                // order of arrival. Items a, c, e and a new c: mid 1 gives lo 2, mid 2 gives hi 2,
                // so it goes at 2.
                int lo = 0, hi = n;
                while (lo < hi) {
                    int mid = (lo + hi) / 2;
                    if (Compare(hwnd, b, b.items[mid], *item, mid, -1) <= 0)
                        lo = mid + 1;
                    else
                        hi = mid;
                }
                at = lo;
            }
        }
        // An index outside the list appends.
        if (at < 0 || at > Count(b))
            at = Count(b);
        b.items.insert(at, std::move(item));
    } catch (const std::bad_alloc&) {
        NotifyParent(hwnd, LBN_ERRSPACE);
        return LB_ERRSPACE;
    }
    Item& it = b.items[at];
    it.height = b.item_height;
    if (style & LBS_OWNERDRAWVARIABLE) {
        MEASUREITEMSTRUCT mis{};
        mis.CtlType = CtlType(hwnd);
        mis.CtlID = Id(hwnd);
        mis.itemID = UINT(at);
        mis.itemHeight = UINT(b.item_height);
        // A string item's owner gets the string pointer, others the data value.
        mis.itemData = HasStrings(style) ? lParam : it.data;
        SendMessage(NotifyTarget(hwnd), WM_MEASUREITEM, WPARAM(Id(hwnd)),
                    reinterpret_cast<LPARAM>(&mis));
        // The owner may destroy the box or delete items while measuring; if so the state is left
        // alone.
        if (!(boxes.Get(hwnd) == &b) || at >= Count(b))
            return at;
        // Clamped: an answer of 0 becomes 1, of 300 becomes 255.
        b.items[at].height = std::clamp(int(mis.itemHeight), 1, 255);
    }
    // Indexes at or after the insertion move down one, and -1 stays -1. The caret and anchor start
    // at 0 in an empty box, so the first item added keeps them at 0.
    if (b.cur >= at)
        ++b.cur;
    if (b.caret >= at && Count(b) > 1)
        ++b.caret;
    if (b.anchor >= at && Count(b) > 1)
        ++b.anchor;
    // Strictly greater: an item inserted at the top index becomes the new top.
    if (b.top > at)
        ++b.top;
    // Inserting above the view shifts the top with it, so nothing visible changes there.
    if (b.redraw && at >= b.top)
        InvalidateFrom(hwnd, b, at);
    UpdateScroll(hwnd, b);
    return at;
}

// Tells an owner-draw box's owner about the item's data before it goes; plain boxes send nothing.
void DeleteItemNotice(HWND hwnd, const ListBox& b, int i) {
    if (!OwnerDraw(Style(hwnd)))
        return;
    DELETEITEMSTRUCT dis{};
    dis.CtlType = CtlType(hwnd);
    dis.CtlID = Id(hwnd);
    dis.itemID = UINT(i);
    dis.hwndItem = hwnd;
    dis.itemData = b.items[i].data;
    SendMessage(NotifyTarget(hwnd), WM_DELETEITEM, WPARAM(Id(hwnd)),
                reinterpret_cast<LPARAM>(&dis));
}

// Returns the number of items left, or LB_ERR.
LRESULT Delete(HWND hwnd, ListBox& b, int i) {
    if (i < 0 || i >= Count(b))
        return LB_ERR;
    DeleteItemNotice(hwnd, b, i);
    // The owner may have destroyed the box or removed items during WM_DELETEITEM.
    if (boxes.Get(hwnd) != &b || i >= Count(b))
        return LB_ERR;
    b.items.erase(i);
    if (b.cur == i)
        b.cur = -1;
    else if (b.cur > i)
        --b.cur;
    // Indexes after the deleted item move up one, and one left past the end is pulled back: with 5
    // items and the caret on 4, deleting 4 leaves the caret on 3. On the deleted item it stays,
    // now on its successor.
    if (b.caret > i || b.caret >= Count(b))
        b.caret = std::max(0, b.caret - 1);
    if (b.anchor > i || b.anchor >= Count(b))
        b.anchor = std::max(0, b.anchor - 1);
    if (b.top > i || b.top >= Count(b))
        b.top = std::max(0, b.top - 1);
    InvalidateFrom(hwnd, b, i);
    UpdateScroll(hwnd, b);
    return Count(b);
}

void Reset(HWND hwnd, ListBox& b) {
    // All notices are sent while the items still exist, and only then is the list cleared; if the
    // owner destroys the box meanwhile, nothing more is done.
    for (int i = 0; i < Count(b); ++i) {
        DeleteItemNotice(hwnd, b, i);
        if (boxes.Get(hwnd) != &b)
            return;
    }
    b.items.clear();
    b.cur = -1;
    b.caret = b.anchor = b.top = 0;
    b.x_offset = 0;
    if (b.redraw)
        InvalidateRect(hwnd, nullptr, TRUE);
    UpdateScroll(hwnd, b);
}

// The first item from after start (wrapping round) whose text begins with, or is,
// the given text; items without strings match on their data.
int FindItem(HWND hwnd, const ListBox& b, int start, LPARAM lParam, bool exact) {
    int n = Count(b);
    // An empty list finds nothing.
    if (n == 0)
        return LB_ERR;
    // Any start outside the list searches from the first item.
    if (start < -1 || start >= n)
        start = -1;
    bool strings = HasStrings(Style(hwnd));
    std::string_view want = strings && lParam ? reinterpret_cast<const char*>(lParam) : "";
    // Each item is visited once, from the one after start round to start itself: with 5 items and
    // start 3 the order is 4, 0, 1, 2, 3.
    for (int k = 1; k <= n; ++k) {
        int i = (start + k) % n;
        const Item& it = b.items[i];
        // Data-only items match on equal data whether or not exact is set.
        if (!strings) {
            if (it.data == lParam)
                return i;
            continue;
        }
        std::string_view t = it.text;
        // Both tests ignore case; an empty text is a prefix of everything and finds the first item
        // after start.
        if (exact ? CompareNoCase(t, want) == 0
                  : t.size() >= want.size() && CompareNoCase(t.substr(0, want.size()), want) == 0)
            return i;
    }
    return LB_ERR;
}

// A user's choice: in a single-selection box the item; with extended selection
// the item alone, or a range from the anchor (Shift), or one more (Ctrl).
void Choose(HWND hwnd, ListBox& b, int i, bool shift, bool ctrl, bool toggle) {
    DWORD style = Style(hwnd);
    if (i < 0 || i >= Count(b))
        return;
    bool changed = false;
    if (!MultiSel(style)) {
        changed = b.cur != i;
        SetCaret(hwnd, b, i);
        SelectOne(hwnd, b, i);
    } else if (style & LBS_MULTIPLESEL) {
        SetCaret(hwnd, b, i);
        if (toggle) {
            SetSel(hwnd, b, i, !b.items[i].selected);
            changed = true;
        }
    } else {
        // Ctrl alone toggles the item on a click and leaves it as it is otherwise; either way it
        // becomes the new anchor.
        if (ctrl && !shift) {
            SetSel(hwnd, b, i, toggle ? !b.items[i].selected : b.items[i].selected);
            b.anchor = i;
        } else {
            // Shift selects from the anchor to the item, both ends included: anchor 2 and item 5
            // select 2 to 5. Without Ctrl every other item is cleared; with Ctrl+Shift the others
            // keep their state.
            int lo = shift ? std::min(b.anchor, i) : i, hi = shift ? std::max(b.anchor, i) : i;
            for (int k = 0; k < Count(b); ++k) {
                bool on = k >= lo && k <= hi;
                if (ctrl && shift && !on)
                    continue;
                SetSel(hwnd, b, k, on);
            }
            // A plain choice moves the anchor; a Shift range keeps it.
            if (!shift)
                b.anchor = i;
        }
        SetCaret(hwnd, b, i);
        changed = true;
    }
    ShowItem(hwnd, b, i);
    if (changed)
        Notify(hwnd, LBN_SELCHANGE);
}

// Paints the part of the client area named by area.
void Paint(HWND hwnd, HDC dc, const RECT& area) {
    ListBox* bp = boxes.Get(hwnd);
    if (!bp || !dc)
        return;
    ListBox& b = *bp;
    RECT c = Client(hwnd);
    HBRUSH back = ControlBrush(hwnd, dc, CTLCOLOR_LISTBOX);
    // An owner may draw only its text: what lay under the list must go first.
    if (OwnerDraw(Style(hwnd))) {
        RECT erase = Intersect(area, c);
        FillRect(dc, &erase, back);
    }
    int y = 0;
    // Only items overlapping the update area are drawn; the walk stops at the client bottom.
    for (int i = b.top; i < Count(b) && y < c.bottom; ++i) {
        int h = ItemHeight(hwnd, b, i);
        if (y + h > area.top && y < area.bottom)
            DrawItem(hwnd, b, dc, i, ODA_DRAWENTIRE);
        y += h;
    }
    // The client area below the last item is filled with the background.
    if (y < c.bottom) {
        RECT rest{c.left, y, c.right, c.bottom};
        FillRect(dc, &rest, back);
    }
}

// Handles arrows, pages, Home, End and space.
void KeyDown(HWND hwnd, ListBox& b, WPARAM vk) {
    DWORD style = Style(hwnd);
    if (style & LBS_WANTKEYBOARDINPUT) {
        // The owner gets the key, with the box's handle cut to 16 bits and the caret in the
        // parameter. An answer of -2 means it handled the key, one of 0 or more selects that item,
        // and any other lets the default handling run.
        LRESULT r =
            SendMessage(NotifyTarget(hwnd), WM_VKEYTOITEM, vk,
                        MAKELPARAM(WORD(reinterpret_cast<std::uintptr_t>(hwnd)), WORD(b.caret)));
        if (boxes.Get(hwnd) != &b || r == -2)
            return;
        if (r >= 0) {
            Choose(hwnd, b, int(r), false, false, false);
            return;
        }
    }
    if (Count(b) == 0)
        return;
    bool shift = GetKeyState(VK_SHIFT) & 0x8000, ctrl = GetKeyState(VK_CONTROL) & 0x8000;
    // A single box moves from its selection, or from item 0 when there is none; a multiple box
    // moves from the caret.
    int from = MultiSel(style) ? b.caret : std::max(b.cur, 0);
    int page = PageSize(hwnd, b), to = from;
    switch (vk) {
    case VK_UP:
    case VK_LEFT:
        // In a single box with nothing selected, up and down both pick the first item.
        to = b.cur < 0 && !MultiSel(style) ? 0 : from - 1;
        break;
    case VK_DOWN:
    case VK_RIGHT:
        to = b.cur < 0 && !MultiSel(style) ? 0 : from + 1;
        break;
    case VK_PRIOR:
        // A page moves one item less than a page, at least one: six items per page moves five.
        to = from - (page - 1 > 0 ? page - 1 : 1);
        break;
    case VK_NEXT:
        to = from + (page - 1 > 0 ? page - 1 : 1);
        break;
    case VK_HOME:
        to = 0;
        break;
    case VK_END:
        to = Count(b) - 1;
        break;
    case VK_SPACE:
        // Space toggles the caret item; in an extended box it goes through the Ctrl path, or with
        // Shift selects the range without clearing the others.
        if (style & LBS_MULTIPLESEL)
            Choose(hwnd, b, b.caret, false, false, true);
        else if (style & LBS_EXTENDEDSEL)
            Choose(hwnd, b, b.caret, shift, true, true);
        return;
    default:
        return;
    }
    // Moves past either end stop at the first or last item.
    to = std::clamp(to, 0, Count(b) - 1);
    // Arrows in a multiple box, and Ctrl+arrows in an extended one, move only the caret; Space
    // then toggles the item.
    if (style & LBS_MULTIPLESEL) {
        SetCaret(hwnd, b, to);
        ShowItem(hwnd, b, to);
    } else if ((style & LBS_EXTENDEDSEL) && ctrl && !shift) {
        SetCaret(hwnd, b, to);
        ShowItem(hwnd, b, to);
    } else {
        Choose(hwnd, b, to, shift, false, false);
    }
}

void CharTyped(HWND hwnd, ListBox& b, WPARAM ch) {
    DWORD style = Style(hwnd);
    // A data-only box that wants keyboard input lets its owner map the character to an item index;
    // a negative answer does nothing.
    if ((style & LBS_WANTKEYBOARDINPUT) && !HasStrings(style)) {
        LRESULT r =
            SendMessage(NotifyTarget(hwnd), WM_CHARTOITEM, ch,
                        MAKELPARAM(WORD(reinterpret_cast<std::uintptr_t>(hwnd)), WORD(b.caret)));
        if (boxes.Get(hwnd) == &b && r >= 0)
            Choose(hwnd, b, int(r), false, false, false);
        return;
    }
    // Characters below 0x20 are ignored.
    if (!HasStrings(style) || ch < 0x20)
        return;
    // The next item starting with the letter.
    char key[2] = {char(ch), 0};
    // The search begins after the current item, so pressing the same letter again goes on to the
    // next match; with none selected it starts at item 0.
    int start = MultiSel(style) ? b.caret : b.cur;
    // FindItem matches the one-letter string as a prefix, ignoring case.
    int i = FindItem(hwnd, b, start, reinterpret_cast<LPARAM>(key), false);
    if (i >= 0)
        Choose(hwnd, b, i, false, false, false);
}

void Scroll(HWND hwnd, ListBox& b, bool vertical, int code, int thumb) {
    // Vertical scrolling counts in items, with the thumb position first mapped back from the bar's
    // scale.
    if (vertical) {
        SetTop(hwnd, b,
               ScrollTarget(code, b.top, 1, PageSize(hwnd, b), Count(b),
                            TopOf(thumb, MaxTop(hwnd, b))));
        return;
    }
    int width = Client(hwnd).right;
    // Horizontal scrolling counts in pixels, one average character width per line, and the result
    // is held within 0..extent minus the client width.
    int x = ScrollTarget(code, b.x_offset, b.average, width, b.extent, thumb);
    x = std::clamp(x, 0, std::max(0, b.extent - width));
    if (x != b.x_offset) {
        b.x_offset = x;
        InvalidateRect(hwnd, nullptr, TRUE);
        UpdateScroll(hwnd, b);
    }
}

// Item height and average width come from the font selected into a memory DC. On WM_CREATE the
// style comes from the creation data, later from the window.
void Measure(HWND hwnd, ListBox& b, const CREATESTRUCT* cs) {
    HDC dc = CreateCompatibleDC(nullptr);
    SelectControlFont(dc, b.font);
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    DeleteDC(dc);
    b.item_height = std::max(1, int(tm.tmHeight));
    b.average = std::max(1, int(tm.tmAveCharWidth));
    DWORD style = cs ? DWORD(cs->style) : Style(hwnd);
    // A fixed owner-draw box asks its owner for the one height all items share, clamped to 1..255.
    if (style & LBS_OWNERDRAWFIXED) {
        MEASUREITEMSTRUCT mis{};
        mis.CtlType = CtlType(hwnd);
        mis.CtlID = Id(hwnd);
        mis.itemHeight = UINT(b.item_height);
        SendMessage(NotifyTarget(hwnd), WM_MEASUREITEM, WPARAM(Id(hwnd)),
                    reinterpret_cast<LPARAM>(&mis));
        b.item_height = std::clamp(int(mis.itemHeight), 1, 255);
    }
}

// Unless told otherwise, a box of fixed items is as high as whole items.
void IntegralHeight(HWND hwnd, const ListBox& b) {
    DWORD style = Style(hwnd);
    if (style & (LBS_NOINTEGRALHEIGHT | LBS_OWNERDRAWVARIABLE))
        return;
    // The window shrinks by what is left over: a 100-pixel client with 16-pixel items loses 4
    // pixels, leaving 6 whole items.
    RECT c = Client(hwnd), w;
    GetWindowRect(hwnd, &w);
    int extra = c.bottom % std::max(1, b.item_height);
    // A client no taller than one item is left alone.
    if (extra == 0 || c.bottom <= b.item_height)
        return;
    SetWindowPos(hwnd, nullptr, 0, 0, w.right - w.left, w.bottom - w.top - extra,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

} // namespace

// Creates the state on WM_NCCREATE; every later message needs that state, and without it is passed
// to DefWindowProc.
LRESULT ListBoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        ListBox& made = boxes.Make(hwnd);
        // The dropped list of a combo box reports to the combo box itself.
        auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
        made.variable = cs && (cs->style & LBS_OWNERDRAWVARIABLE);
        made.strings = !cs || HasStrings(DWORD(cs->style));
        char cls[16] = {};
        // A popup whose parent is a combo box takes that combo box as owner and the combo list id,
        // so its notifications go there.
        if (cs && (cs->style & WS_POPUP) && cs->hwndParent &&
            GetClassName(cs->hwndParent, cls, sizeof cls) && core::ascii_iequals(cls, "COMBOBOX"))
            if (Window* w = Find(hwnd)) {
                w->owner = cs->hwndParent;
                w->id = kComboListId;
            }
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
    ListBox* bp = boxes.Get(hwnd);
    if (!bp)
        return DefWindowProc(hwnd, message, wParam, lParam);
    ListBox& b = *bp;
    DWORD style = Style(hwnd);
    switch (message) {
    case WM_CREATE:
        // The redraw flag and the vertical bar are read from the style once, at creation.
        b.redraw = !(style & LBS_NOREDRAW);
        b.vbar = style & WS_VSCROLL;
        Measure(hwnd, b, reinterpret_cast<const CREATESTRUCT*>(lParam));
        // The owner may destroy the box while measuring; if so nothing more is done.
        if ((bp = boxes.Get(hwnd))) {
            IntegralHeight(hwnd, b);
            UpdateScroll(hwnd, b);
        }
        return 0;
    case WM_DESTROY:
        // Sends WM_DELETEITEM for each item while the window and its owner still exist.
        Reset(hwnd, b);
        return 0;
    case WM_NCDESTROY:
        // Falls through to DefWindowProc after the state is gone.
        boxes.Drop(hwnd);
        break;
    case WM_GETDLGCODE:
        // Keeps the arrow keys and characters in a dialog for this box.
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFONT:
        b.font = reinterpret_cast<HFONT>(wParam);
        // A plain box measures the new font and gives every item its height; owner-draw heights
        // stay as the owner set them. A nonzero lParam repaints.
        if (!OwnerDraw(style)) {
            Measure(hwnd, b, nullptr);
            for (int i = 0; i < Count(b); ++i)
                b.items[i].height = b.item_height;
            IntegralHeight(hwnd, b);
        }
        if (lParam)
            InvalidateRect(hwnd, nullptr, TRUE);
        UpdateScroll(hwnd, b);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(b.font);
    case WM_SETREDRAW:
        b.redraw = wParam != 0;
        if (b.redraw) {
            InvalidateRect(hwnd, nullptr, TRUE);
            UpdateScroll(hwnd, b);
        }
        return 0;
    case WM_SIZE:
        SetTop(hwnd, b, b.top);
        UpdateScroll(hwnd, b);
        return 0;
    case WM_ERASEBKGND:
        // Background is filled by Paint and by each item, so the separate erase is skipped.
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        if (b.redraw)
            Paint(hwnd, dc, ps.rcPaint);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_ENABLE:
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_SETFOCUS:
        // The focus is set first, so the ODA_FOCUS redraw draws the mark.
        b.focus = true;
        RedrawItem(hwnd, b, b.caret, ODA_FOCUS);
        NotifyParent(hwnd, LBN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        // Redrawn while focus is still set, so the mark is drawn a second time and so removed; the
        // box is checked again before changing state.
        RedrawItem(hwnd, b, b.caret, ODA_FOCUS);
        if ((bp = boxes.Get(hwnd))) {
            b.focus = false;
            NotifyParent(hwnd, LBN_KILLFOCUS);
        }
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        // A combo box's dropped list leaves the focus in the combo box.
        if (GetFocus() != hwnd && !(style & WS_POPUP))
            SetFocus(hwnd);
        if (boxes.Get(hwnd) != &b)
            return 0;
        // Coordinates are signed 16-bit values, so points left of or above the box are negative.
        POINT p{short(LOWORD(lParam)), short(HIWORD(lParam))};
        int i = ItemAt(hwnd, b, p);
        if (i < 0)
            return 0;
        // A double click only notifies; the first click has already made the choice.
        if (message == WM_LBUTTONDBLCLK) {
            Notify(hwnd, LBN_DBLCLK);
            return 0;
        }
        bool shift = wParam & MK_SHIFT, ctrl = wParam & MK_CONTROL;
        // Shift and Ctrl count only with extended selection; the click toggles in a multiple box.
        Choose(hwnd, b, i, (style & LBS_EXTENDEDSEL) && shift, (style & LBS_EXTENDEDSEL) && ctrl,
               true);
        // Dragging selects in single and extended boxes and in a combo box's dropped list, and the
        // capture keeps the moves coming while the pointer is outside.
        if (boxes.Get(hwnd) == &b && (!(style & LBS_MULTIPLESEL) || (style & WS_POPUP))) {
            b.tracking = true;
            SetCapture(hwnd);
        }
        return 0;
    }
    case WM_MOUSEMOVE:
        if (b.tracking) {
            POINT p{short(LOWORD(lParam)), short(HIWORD(lParam))};
            RECT c = Client(hwnd);
            // Above the box picks the item before the top, below it the item after the last
            // visible one; ShowItem in Choose then scrolls one item per mouse message. With top 3,
            // a point at y -5 picks item 2.
            int i = p.y < 0           ? b.top - 1
                    : p.y >= c.bottom ? ItemAt(hwnd, b, {1, c.bottom - 1}) + 1
                                      : ItemAt(hwnd, b, {1, p.y});
            if (i >= 0 && i < Count(b) && i != (MultiSel(style) ? b.caret : b.cur))
                Choose(hwnd, b, i, (style & LBS_EXTENDEDSEL) != 0, false, false);
        }
        return 0;
    case WM_LBUTTONUP:
        if (b.tracking) {
            b.tracking = false;
            if (GetCapture() == hwnd)
                ReleaseCapture();
            // The dropped list of a combo box closes when the button comes up.
            if (style & WS_POPUP)
                NotifyParent(hwnd, kComboListDone);
        }
        return 0;
    case WM_MOUSEACTIVATE:
        // Clicking the dropped list does not activate it.
        if (style & WS_POPUP)
            return MA_NOACTIVATE;
        break;
    case WM_KEYDOWN:
        KeyDown(hwnd, b, wParam);
        return 0;
    case WM_CHAR:
        CharTyped(hwnd, b, wParam);
        return 0;
    case WM_VSCROLL:
    case WM_HSCROLL:
        Scroll(hwnd, b, message == WM_VSCROLL, int(wParam), int(short(LOWORD(lParam))));
        return 0;

    case LB_ADDSTRING:
        // Sorted only with LBS_SORT.
        return Insert(hwnd, b, Count(b), lParam, (style & LBS_SORT) != 0);
    // Never sorts. The index is the low word read as signed, so 0xFFFF means -1 and appends.
    case LB_INSERTSTRING: {
        int at = int(short(LOWORD(wParam)));
        if (at == -1)
            at = Count(b);
        else if (at < 0 || at > Count(b))
            return LB_ERR;
        return Insert(hwnd, b, at, lParam, false);
    }
    case LB_DELETESTRING:
        // Returns the number of items left.
        return Valid(b, wParam) ? Delete(hwnd, b, Index(wParam)) : LB_ERR;
    case LB_RESETCONTENT:
        Reset(hwnd, b);
        return LB_OKAY;
    case LB_GETCOUNT:
        return Count(b);
    case LB_GETTEXT: {
        // The buffer must hold the text and its terminating zero; a data-only item copies the raw
        // bytes of its data and returns their count.
        if (!Valid(b, wParam) || !lParam)
            return LB_ERR;
        const Item& it = b.items[Index(wParam)];
        auto* out = reinterpret_cast<char*>(lParam);
        if (!HasStrings(style)) {
            std::memcpy(out, &it.data, sizeof it.data);
            return LRESULT(sizeof it.data);
        }
        std::memcpy(out, it.text.data(), it.text.size());
        out[it.text.size()] = 0;
        return LRESULT(it.text.size());
    }
    case LB_GETTEXTLEN:
        if (!Valid(b, wParam))
            return LB_ERR;
        // The text length without its terminator, or the size of the data for data-only items.
        return HasStrings(style) ? LRESULT(b.items[Index(wParam)].text.size())
                                 : LRESULT(sizeof(LPARAM));
    case LB_GETITEMDATA:
        if (!Valid(b, wParam))
            return LB_ERR;
        return b.items[Index(wParam)].data;
    case LB_SETITEMDATA:
        if (!Valid(b, wParam))
            return LB_ERR;
        b.items[Index(wParam)].data = lParam;
        return LB_OKAY;
    case LB_GETCURSEL:
        // A multiple box answers with its caret, or LB_ERR when empty.
        if (MultiSel(style))
            return Count(b) ? b.caret : LB_ERR;
        return b.cur;
    case LB_SETCURSEL: {
        // Refused with multiple selection. "None" clears the selection yet still answers LB_ERR.
        if (MultiSel(style))
            return LB_ERR;
        int i = Index(wParam);
        if (IsNone(b, wParam)) {
            SelectOne(hwnd, b, -1);
            return LB_ERR; // as the old list box answered for "none"
        }
        if (!Valid(b, wParam))
            return LB_ERR;
        return SelectAndShow(hwnd, b, i);
    }
    case LB_GETSEL:
        if (!Valid(b, wParam))
            return LB_ERR;
        // Answers from the same state bits used for drawing, so single and multiple boxes both
        // work.
        return (StateOf(hwnd, b, Index(wParam)) & ODS_SELECTED) ? 1 : 0;
    case LB_SETSEL: {
        if (!MultiSel(style))
            return LB_ERR;
        // wParam turns selection on or off and lParam is the index; "none" applies to every item,
        // and a single index also takes the caret.
        int i = int(lParam);
        if (IsNone(b, WPARAM(lParam))) {
            for (int k = 0; k < Count(b); ++k)
                SetSel(hwnd, b, k, wParam != 0);
            return LB_OKAY;
        }
        if (!Valid(b, WPARAM(lParam)))
            return LB_ERR;
        SetSel(hwnd, b, i, wParam != 0);
        SetCaret(hwnd, b, i);
        return LB_OKAY;
    }
    case LB_SELITEMRANGE: {
        if (!MultiSel(style))
            return LB_ERR;
        // Both ends are unsigned 16-bit values, swapped when reversed; the last is clipped: 3..100
        // with 10 items selects 3 to 9.
        int first = LOWORD(lParam), last = HIWORD(lParam);
        if (first > last)
            std::swap(first, last);
        if (first >= Count(b))
            return LB_ERR;
        for (int k = first; k <= std::min(last, Count(b) - 1); ++k)
            SetSel(hwnd, b, k, wParam != 0);
        return LB_OKAY;
    }
    case LB_GETSELCOUNT: {
        if (!MultiSel(style))
            return LB_ERR;
        int n = 0;
        for (int i = 0; i < Count(b); ++i)
            n += b.items[i].selected;
        return n;
    }
    case LB_GETSELITEMS: {
        // Writes up to wParam selected indexes in ascending order and returns how many it wrote.
        if (!MultiSel(style))
            return LB_ERR;
        auto* out = reinterpret_cast<int*>(lParam);
        int max = int(wParam), n = 0;
        if (!out && max > 0)
            return LB_ERR;
        for (int k = 0; k < Count(b) && n < max; ++k)
            if (b.items[k].selected)
                out[n++] = k;
        return n;
    }
    case LB_FINDSTRING:
    case LB_FINDSTRINGEXACT:
        // The start is the low word read as signed, so 0xFFFF, as -1, searches from the first
        // item.
        return FindItem(hwnd, b, int(short(LOWORD(wParam))), lParam, message == LB_FINDSTRINGEXACT);
    case LB_SELECTSTRING: {
        if (MultiSel(style))
            return LB_ERR;
        int i = FindItem(hwnd, b, int(short(LOWORD(wParam))), lParam, false);
        if (i < 0)
            return LB_ERR;
        return SelectAndShow(hwnd, b, i);
    }
    case LB_GETTOPINDEX:
        return b.top;
    case LB_SETTOPINDEX:
        // Index 0 is also allowed in an empty box; SetTop clamps any accepted value.
        if (!Valid(b, wParam) && !(Count(b) == 0 && wParam == 0))
            return LB_ERR;
        SetTop(hwnd, b, Index(wParam));
        return LB_OKAY;
    case LB_GETCARETINDEX:
        return b.caret;
    case LB_SETCARETINDEX:
        if (!Valid(b, wParam))
            return LB_ERR;
        SetCaret(hwnd, b, Index(wParam));
        ShowItem(hwnd, b, Index(wParam));
        return LB_OKAY;
    case LB_GETITEMRECT: {
        // Index 0 in an empty box gives a rectangle of the box's item height.
        if (!lParam || (!Valid(b, wParam) && !(Count(b) == 0 && wParam == 0)))
            return LB_ERR;
        *reinterpret_cast<RECT*>(lParam) = ItemRect(hwnd, b, Index(wParam));
        return LB_OKAY;
    }
    // A height must be 1..255. A variable box sets one item's height; any other box sets the
    // height of all.
    case LB_SETITEMHEIGHT: {
        int h = int(short(LOWORD(lParam)));
        if (h <= 0 || h > 255)
            return LB_ERR;
        if (style & LBS_OWNERDRAWVARIABLE) {
            if (!Valid(b, wParam))
                return LB_ERR;
            b.items[Index(wParam)].height = h;
        } else {
            b.item_height = h;
        }
        if (b.redraw)
            InvalidateRect(hwnd, nullptr, TRUE);
        UpdateScroll(hwnd, b);
        return LB_OKAY;
    }
    case LB_GETITEMHEIGHT:
        if (style & LBS_OWNERDRAWVARIABLE)
            return Valid(b, wParam) ? b.items[Index(wParam)].height : LB_ERR;
        return b.item_height;
    case LB_SETTABSTOPS: {
        // Stops are in dialog units, each a quarter of the average character width: 32 with an
        // 8-pixel average gives 64 pixels, and no stop becomes less than 1. A count of 0 clears
        // them.
        if (!(style & LBS_USETABSTOPS))
            return FALSE;
        int count = int(wParam);
        const int* stops = reinterpret_cast<const int*>(lParam);
        if (count < 0 || (count > 0 && !stops))
            return FALSE;
        b.tabs.clear();
        if (count == 1)
            b.tabs.push_back(std::max(1, stops[0] * b.average / 4));
        for (int k = 0; count > 1 && k < count; ++k)
            b.tabs.push_back(std::max(1, stops[k] * b.average / 4));
        std::sort(b.tabs.begin(), b.tabs.end());
        if (b.redraw)
            InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    }
    case LB_GETHORIZONTALEXTENT:
        return b.extent;
    case LB_SETHORIZONTALEXTENT:
        // The low word is read as signed and a negative value becomes 0; the scroll is pulled back
        // if past the new end: extent 300 in 200 pixels at offset 150 gives 100.
        b.extent = std::max(0, int(short(LOWORD(wParam))));
        b.x_offset = std::min(b.x_offset, std::max(0, b.extent - Client(hwnd).right));
        UpdateScroll(hwnd, b);
        return 0;
    case LB_DIR:
        // Only string boxes accept directory listings.
        if (!HasStrings(style))
            return LB_ERR;
        return ListDirectory(hwnd, UINT(wParam), reinterpret_cast<const char*>(lParam));
    default:
        break;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

// Empty for an unknown box or an index outside the list.
std::string ListBoxHostName(HWND list, int index) {
    ListBox* b = boxes.Get(list);
    if (!b || index < 0 || index >= Count(*b))
        return {};
    return b->items[index].host;
}

// False for an unknown box or an index outside the list.
bool SetListBoxHostName(HWND list, int index, std::string host) {
    ListBox* b = boxes.Get(list);
    if (!b || index < 0 || index >= Count(*b))
        return false;
    b->items[index].host = std::move(host);
    return true;
}

} // namespace win16
