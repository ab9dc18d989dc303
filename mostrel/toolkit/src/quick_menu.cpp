/*
 * Makes a text window work as a menu. Items are rectangles of cells in the window's buffer. They
 * come from lines of text, where each "<...>" span becomes an item, or are added one at a time
 * through QuickMenuItem. One index, current, carries a highlight whose attribute depends on
 * whether the window is active, and SetCurrent moves it by repainting the old and new rectangles.
 * Keys and mouse events move the highlight or end the parent's modal loop with the chosen index,
 * and the choice callback hears of changes on idle events and on activation. A type-ahead handler
 * grows or shrinks a search string and moves a cursor to whatever the string finds.
 */
#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "mostrel/events.h"
#include "mostrel/keyboard.h"
#include "mostrel/menu.h"
#include "mostrel/sound.h"

namespace mostrel {

namespace {

constexpr std::uint16_t kEnter = 13, kEscape = 27, kBackspace = 8;
constexpr std::uint16_t kUp = 0x148, kDown = 0x150, kLeft = 0x14B, kRight = 0x14D;

// Reads a char resource only when an entry of char type exists. A missing key keeps the caller's
// fallback instead of becoming the 0 that RsrChar returns.
std::uint8_t CharOr(const RsrContext* c, const char* key, std::uint8_t fallback) {
    return RsrFind(c, nullptr, key, kRsrChar) ? std::uint8_t(RsrChar(c, nullptr, key)) : fallback;
}

// Integer midpoint of a rectangle's columns, rounded toward zero; for x1 = 3 and x2 = 8 it gives
// 5. Move uses it to line up items on different rows.
int Centre(const Rect& r) {
    return (r.x1 + r.x2) / 2;
}

} // namespace

QuickMenu::QuickMenu(const char* name) : Text(name, 0, kDockAll) {
    context.class_name = "QuickMenu";
}

QuickMenu* QuickMenuNew(const char* name, QuickMenu::ChoiceFn choice) {
    auto* menu = new QuickMenu(name);
    menu->choice = choice;
    return menu;
}

void QuickMenu::LoadResources() {
    Text::LoadResources();
    current_attr = CharOr(&context, "Acur", current_attr);
    item_attr = CharOr(&context, "Ancur", item_attr);
    passive_attr = CharOr(&context, "Apass", passive_attr);
    // capacity is at least 2, even when "Number" is absent and RsrInt gives 0. It caps item_rects
    // in both WriteLine and QuickMenuItem.
    capacity = std::max<std::int16_t>(2, RsrInt(&context, nullptr, "Number"));
    // An int-list "Cur" wins over a plain int "Cur". Only the list form is written back by
    // Destroy, so a later load that finds the same entry starts on the last choice.
    if (const RsrList cur = RsrInts(&context, nullptr, "Cur"); cur.count > 0)
        current = std::int16_t(cur.Get(0));
    else if (RsrFind(&context, nullptr, "Cur", kRsrInt))
        current = RsrInt(&context, nullptr, "Cur");
    shape_current = CharOr(&context, "MsCur", shape_current);
    shape_other = CharOr(&context, "MsNCur", shape_other);
    no_border = RsrInt(&context, nullptr, "NoBorder");
    // Contents are applied after capacity is read, because WriteLine stops adding items once
    // capacity is reached.
    const std::vector<const char*> lines = RsrStrs(&context, nullptr, "Contain").All();
    if (!lines.empty())
        SetContents(lines.data(), int(lines.size()));
}

void QuickMenu::Destroy(int destroy_flags) {
    // Only a list "Cur" receives the final index; a plain int "Cur" entry is left as it was.
    if (const RsrList cur = RsrInts(&context, nullptr, "Cur"); cur.count > 0)
        cur.Set(0, current);
    Text::Destroy(destroy_flags);
}

// Clears the items, blanks the buffer in the base attribute, then writes each line centred on its
// own row from row 0. Lines past the buffer height are dropped. With width 20, a 6-character line
// starts at column 7; a line as wide as the buffer starts at column 0.
void QuickMenu::SetContents(const char* const* lines, int count) {
    item_rects.clear();
    if (!buffer || !buffer->cells())
        return;
    CellFill(*buffer, attribute, ' ', nullptr);
    write_row = 0;
    for (int i = 0; i < count && write_row < buffer->height(); ++i, ++write_row) {
        int cells = 0;
        // Counts by hand, so a null line is 0 wide. WriteLine ignores a null line, but the row
        // still advances.
        for (const char* c = lines[i]; c && *c; ++c)
            ++cells;
        write_column = std::int16_t(cells < buffer->width() ? (buffer->width() - cells) / 2 : 0);
        WriteLine(lines[i]);
    }
}

void QuickMenu::WriteLine(const char* text) {
    if (!buffer || !buffer->cells() || text == nullptr)
        return;
    // Only the brackets of a span show as blanks; a "<" with no ">" after it,
    // and a ">" outside a span, are text.
    std::string shown(text);
    // Holds the offsets of each span's "<" and ">", found before writing so both brackets can be
    // blanked in the shown text.
    std::vector<std::pair<std::size_t, std::size_t>> spans;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        if (shown[i] != '<')
            continue;
        const std::size_t end = shown.find('>', i + 1);
        if (end == std::string::npos)
            break;
        shown[i] = shown[end] = ' ';
        spans.emplace_back(i, end);
        // Scanning resumes after the ">", so spans never nest. For example, "<Yes> <No>" gives
        // spans (0,4) and (6,9) and shows " Yes   No ".
        i = end;
    }
    CellWrite(*buffer, write_column, write_row, shown.c_str(), attribute, 0);
    for (const auto& [begin, end] : spans) {
        const int x1 = write_column + int(begin), x2 = write_column + int(end);
        // A span becomes an item only below capacity and only if its "<" is inside the row. Its
        // right edge is clipped to the last column, and the blanked brackets are part of the
        // rectangle.
        if (int(item_rects.size()) < capacity && x1 < buffer->width()) {
            const Rect r{std::int16_t(x1), write_row,
                         std::int16_t(std::min(x2, buffer->width() - 1)), write_row};
            item_rects.push_back(r);
            CellAttr(*buffer, item_attr, &r);
        }
    }
}

// Returns the new item count, or -1 when no item was added. The text is written first, so it shows
// even when capacity or position leaves it without an item.
int QuickMenuItem(QuickMenu& menu, Point cell, const char* text, int length) {
    if (text == nullptr || !menu.buffer || !menu.buffer->cells())
        return -1;
    if (length <= 0)
        length = int(std::strlen(text));
    CellWrite(*menu.buffer, cell.x, cell.y, text, menu.attribute, length);
    // An item is only what shows: cut at the row's end, none outside the cells.
    const int width = menu.buffer->width();
    if (int(menu.item_rects.size()) >= menu.capacity || cell.x < 0 || cell.x >= width ||
        cell.y < 0 || cell.y >= menu.buffer->height())
        return -1;
    // With cell.x 15, length 10 and width 20, the item covers columns 15 to 19.
    const Rect r{cell.x, cell.y, std::int16_t(std::min(cell.x + length, width) - 1), cell.y};
    menu.item_rects.push_back(r);
    CellAttr(*menu.buffer, menu.item_attr, &r);
    return int(menu.item_rects.size());
}

// Copies at most size - 1 cells of the item's row into out. It puts the NUL at the count that
// CellRead returns, and returns that count.
int QuickMenuItemText(const QuickMenu& menu, char* out, int size, int item) {
    if (out == nullptr || size <= 0 || item < 0 || item >= int(menu.item_rects.size()) ||
        !menu.buffer)
        return -1;
    const Rect& r = menu.item_rects[std::size_t(item)];
    const int n = CellRead(*menu.buffer, r.x1, r.y1, out, std::min(size - 1, r.x2 - r.x1 + 1));
    out[n] = 0;
    return n;
}

// Puts the plain item attribute back on the current item and marks its cells for redraw. An
// out-of-range current, such as -1, does nothing.
void QuickMenu::HideCursor() {
    if (current < 0 || current >= int(item_rects.size()) || !buffer)
        return;
    CellAttr(*buffer, item_attr, &item_rects[std::size_t(current)]);
    TextInvalidateCells(*this, item_rects[std::size_t(current)]);
}

void QuickMenu::ShowCursor() {
    if (current < 0 || current >= int(item_rects.size()) || !buffer)
        return;
    // An active window shows current_attr and an inactive one shows passive_attr.
    CellAttr(*buffer, Is(kWinActive) ? current_attr : passive_attr,
             &item_rects[std::size_t(current)]);
    TextInvalidateCells(*this, item_rects[std::size_t(current)]);
}

// Ignores the same index and any out-of-range index. HideCursor must run while current still names
// the old item.
void QuickMenu::SetCurrent(int n) {
    if (n == current || n < 0 || n >= int(item_rects.size()))
        return;
    HideCursor();
    current = std::int16_t(n);
    ShowCursor();
}

// The callback gets 0 here and 1 on deactivation, unless told still holds a nonzero answer from
// its last idle-time call. ShowCursor runs afterwards because the active state picks the highlight
// attribute.
void QuickMenu::Activate() {
    Text::Activate();
    if (!told && choice)
        choice(*this, current, 0);
    ShowCursor();
}

void QuickMenu::Deactivate() {
    Text::Deactivate();
    if (!told && choice)
        choice(*this, current, 1);
    ShowCursor();
}

void QuickMenu::Update() {
    ShowCursor();
}

// Stores the result in the parent and clears kCtlModal there, which ends the parent's modal loop;
// without a parent nothing happens.
void QuickMenu::EndModal(int result) {
    if (parent == nullptr)
        return;
    parent->modal_result = std::int16_t(result);
    parent->control_flags &= std::uint16_t(~kCtlModal);
}

// With no valid current, any arrow selects item 0. Left and Right step through items in the order
// they were added and wrap: with 4 items, Left from item 0 gives item 3.
void QuickMenu::Move(int key) {
    const int n = int(item_rects.size());
    if (n == 0)
        return;
    if (current < 0 || current >= n) {
        SetCurrent(0);
        return;
    }
    const Rect here = item_rects[std::size_t(current)];
    if (key == kLeft || key == kRight) {
        SetCurrent((current + (key == kRight ? 1 : n - 1)) % n);
        return;
    }
    // The nearest row above or below that holds items.
    int row = -1;
    // Going up keeps the largest row above the current one; going down keeps the smallest row
    // below it. A value of -1 means no such row.
    for (const Rect& r : item_rects)
        if (key == kUp ? (r.y1 < here.y1 && r.y1 > row)
                       : (r.y1 > here.y1 && (row < 0 || r.y1 < row)))
            row = r.y1;
    // With no row beyond the edge, the highlight wraps: Up from the top row goes to the last item,
    // and Down from the bottom row goes to the first.
    if (row < 0) {
        SetCurrent(key == kUp ? n - 1 : 0);
        return;
    }
    int pick = -1;
    for (int k = 0; k < n; ++k) {
        if (item_rects[std::size_t(k)].y1 != row)
            continue;
        if (key == kUp || pick < 0)
            pick = k; // the last of the row going up, the first going down
        if (key == kDown)
            break;
    }
    // Any item on the target row whose centre is strictly closer to the old centre replaces the
    // pick, so ties keep the starting pick. For example, an old centre of 10 with candidates at 4
    // and 16 going down stays on the first.
    const int centre = Centre(here);
    for (int k = 0; k < n; ++k)
        if (item_rects[std::size_t(k)].y1 == row &&
            std::abs(Centre(item_rects[std::size_t(k)]) - centre) <
                std::abs(Centre(item_rects[std::size_t(pick)]) - centre))
            pick = k;
    SetCurrent(pick);
}

void QuickMenu::HandleEvent(Event& event) {
    if (event.consumed)
        return;
    // Maps a screen point to the index of the item rectangle that holds it, or -1.
    auto item_at = [&](Point screen) {
        const Point cell = TextPointToCell(*this, screen);
        for (std::size_t k = 0; k < item_rects.size(); ++k) {
            const Rect& r = item_rects[k];
            if (cell.x >= r.x1 && cell.x <= r.x2 && cell.y >= r.y1 && cell.y <= r.y2)
                return int(k);
        }
        return -1;
    };
    switch (event.type) {
    case kEvNone:
        // The callback hears of each change of current once. Its answer is kept in told, and while
        // it is nonzero Activate and Deactivate skip the callback.
        if (current != reported_) {
            reported_ = current;
            told = std::int16_t(choice ? choice(*this, current, 0) : 0);
        }
        return;
    case kEvKey:
        switch (event.key) {
        // Enter ends the modal loop with the current index and Escape with -1. Other keys are left
        // unconsumed.
        case kEnter:
            event.consumed = 1;
            EndModal(current);
            return;
        case kEscape:
            event.consumed = 1;
            EndModal(-1);
            return;
        case kLeft:
        case kRight:
        case kUp:
        case kDown:
            event.consumed = 1;
            Move(event.key);
            return;
        default:
            return;
        }
    case kEvMouseDown:
    case kEvDoubleClick: {
        const int k = item_at({event.x, event.y});
        // Every click is consumed, even one off the items.
        event.consumed = 1;
        if (k < 0)
            return;
        const bool again = k == current;
        SetCurrent(k);
        // A button above 1, or a double click on the item that was already current, pushes back
        // Enter. The choice then goes through the kEnter path above.
        if (event.button > 1 || (event.type == kEvDoubleClick && again))
            KeyPushBack(kEnter);
        return;
    }
    case kEvMouseShape: {
        const int k = item_at({event.x, event.y});
        event.consumed = 1;
        if (k < 0) {
            MouseShape(0);
        } else if (k == current) {
            MouseShape(shape_current);
        } else {
            MouseShape(shape_other);
            // With a button held, passing over another item selects it, so dragging moves the
            // highlight.
            if (event.button != 0)
                SetCurrent(k);
        }
        return;
    }
    case kEvModalBegin:
        // An empty or unbuffered menu ends the modal loop at once with -1. An invalid current is
        // set directly, because there is no old highlight to remove.
        if (item_rects.empty() || !buffer) {
            EndModal(-1);
            return;
        }
        if (current < 0 || current >= int(item_rects.size()))
            current = 0;
        ShowCursor();
        return;
    default:
        return;
    }
}

// Re-applies the attributes before the base class draws: item_attr on every item unless no_border
// is nonzero, then the highlight on top.
void QuickMenu::Paint(const Rect& rect, int paint_mode, Window* child) {
    if (buffer && buffer->cells()) {
        if (no_border == 0)
            for (const Rect& r : item_rects)
                CellAttr(*buffer, item_attr, &r);
        if (current >= 0 && current < int(item_rects.size()))
            CellAttr(*buffer, Is(kWinActive) ? current_attr : passive_attr,
                     &item_rects[std::size_t(current)]);
    }
    Text::Paint(rect, paint_mode, child);
}

// ---- type-ahead ----

void TypeAheadKey(TypeAhead& search, Event& event, int& cursor) {
    // Handles one key of an incremental search. A negative result from search.Seek counts as no
    // match.
    if (event.type != kEvKey || event.consumed)
        return;
    const std::uint16_t key = event.key;
    // Backspace drops the last character and, if text remains, moves the cursor to where the
    // shorter search leads. An emptied search leaves the cursor in place.
    if (key == kBackspace) {
        event.consumed = 1;
        if (search.length > 0)
            search.text[--search.length] = 0;
        if (search.length > 0)
            if (const int at = search.Seek(cursor); at >= 0)
                cursor = at;
        search.Show();
        return;
    }
    // Keys outside 33 to 255 clear any search text and stay unconsumed, so navigation keys still
    // reach other handlers.
    if (key >= 256 || key <= 32) {
        if (search.length > 0) {
            search.length = 0;
            search.text[0] = 0;
            search.Show();
        }
        return;
    }
    // A character that makes Seek fail beeps and is taken off again, so text only ever holds a
    // string that matched. At kMax characters, further characters are consumed without change.
    if (search.length < TypeAhead::kMax) {
        search.text[search.length++] = char(key);
        search.text[search.length] = 0;
        const int at = search.Seek(cursor);
        if (at < 0) {
            ErrorBeep();
            search.text[--search.length] = 0;
        } else {
            cursor = at;
        }
    }
    search.Show();
    event.consumed = 1;
}

} // namespace mostrel
