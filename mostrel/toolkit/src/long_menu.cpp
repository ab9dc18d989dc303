/*
 * A scrolling list window showing the items of an ItemSource, which it reaches only through
 * handles: first, last, Next, Prev and a count. Rows are cached in a cell buffer taller than the
 * window: cache row r holds item base_item_ + r, rows first_row up to end_row are filled, and the
 * window shows from top_row on. Cursor, key, scroll-bar and mouse handling only record a wanted
 * move in pending_cache and pending_screen; CacheScroll and ScreenScroll apply it, run by Settle
 * or one step per idle event. Idle steps also paint the cursor, report its item to the source and
 * fill the cache row by row.
 */
#include "mostrel/long_menu.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "mostrel/events.h"
#include "mostrel/mouse.h"
#include "mostrel/pc_machine.h"
#include "mostrel/scroll.h"

namespace mostrel {

namespace {

constexpr std::uint16_t kKeyUp = 0x148, kKeyDown = 0x150, kKeyPgUp = 0x149, kKeyPgDn = 0x151,
                        kKeyCtrlHome = 0x177, kKeyCtrlEnd = 0x175;
constexpr char kMarkSign[] = "\xFB"; // the check mark of code page 866

} // namespace

// Returning nonzero tells Idle the item is reported, so it is not asked again until the cursor's
// handle changes.
int ItemSource::Current(std::uint32_t, int) {
    chosen = 1;
    return 1;
}

// Runs at the start of Update; returning 0 lets a pending cache move be applied before the rows
// are rebuilt.
int ItemSource::Prepare(LongMenu&) {
    return 1;
}

// A double click with button 1 becomes an Enter key, so it acts as Enter does on the list.
void ItemSource::FilterEvent(Event& event, std::int32_t&, LongMenu&) {
    if (event.type == kEvDoubleClick && event.button == 1) {
        event.type = kEvKey;
        event.key = 13;
    }
}

// Marks nothing and gives back the value; MouseEvent and DragStep keep the result in mark_value
// and pass it to the next call of a drag.
int ItemSource::MarkItem(std::int32_t, LongMenu&, int value) {
    return value;
}

LongMenu::LongMenu(const char* name, ItemSource* item_source)
    : Text(name, 0, kDockAll), source(item_source) {
    context.class_name = "LongMenu";
}

LongMenu* LongMenuNew(const char* name, ItemSource* source) {
    return new LongMenu(name, source);
}

void LongMenu::LoadResources() {
    Text::LoadResources();
    auto char_of = [&](const char* key, std::uint8_t fallback) {
        return RsrFind(&context, nullptr, key, kRsrChar) ? std::uint8_t(RsrChar(&context, nullptr, key))
                                                         : fallback;
    };
    // Without an Acur resource the cursor swaps the normal colour's two nibbles: attribute 0x1E
    // gives 0xE1. The passive and marked colours fall back along the chain below.
    acur = char_of("Acur", std::uint8_t(((attribute & 0x0F) << 4) | (attribute >> 4)));
    apass = char_of("Apass", acur);
    asnorm = char_of("ASnorm", attribute);
    ascur = char_of("AScur", acur);
    aspass = char_of("ASpass", apass);
    act_pass = char_of("ActPass", 0);
    // A negative Dscroll becomes 0. The value is the number of rows kept between the cursor and a
    // window edge when the cursor moves.
    margin = std::int16_t(std::max<int>(0, RsrInt(&context, nullptr, "Dscroll")));
    reported = kNoHandle;
    reported_flag = 0;
    cursor_item = top_item = base_item_ = 0;
    pending_cache = pending_screen = 0;
    visible_rows = 1;
    if (source)
        source->LoadKeys(*this);
    // One row record per buffer line; without a cell buffer rows stays null and most methods do
    // nothing.
    rows.reset(BufferRows() > 0 ? new LongMenuRow[std::size_t(BufferRows())] : nullptr);
    bar = ScrollBindV(this);
}

void LongMenu::Destroy(int destroy_flags) {
    rows.reset(); // the source is the caller's
    Text::Destroy(destroy_flags);
}

int LongMenu::BufferRows() const {
    return buffer && buffer->cells() ? buffer->height() : 0;
}

// Rows shown whole: with a partial bottom row, 10 visible rows count as 9, and never fewer than 1.
int LongMenu::Fully() const {
    return whole_rows ? visible_rows : std::max(1, visible_rows - 1);
}

int LongMenu::RowOf(std::int32_t item) const {
    // Example: base_item_ 40 and item 45 give row 5, or -1 when row 5 is not filled.
    const std::int64_t row = std::int64_t(item) - base_item_;
    return row >= first_row && row < end_row ? int(row) : -1;
}

// The cache row of the top item: a margin of rows is kept above it for
// scrolling back, less near the end of the list.
int LongMenu::SliceRow(std::int32_t top) const {
    const int b = BufferRows();
    if (visible_rows < window_rows)
        return int(top);
    // Example with 40 buffer rows and a 10-row window: m is 15, so tops before item 15 sit at
    // their own row and later tops get 15 rows of room above.
    int m = (b - window_rows) / 2;
    if (top < m)
        return int(top);
    // Near the list's end the window is made to end at the buffer's end: with 10 whole rows
    // visible, m becomes 30 and rows 30 to 39 hold the last items.
    if (std::int64_t(top) + Fully() + m > std::int64_t(source->count))
        m = std::max(0, b + (whole_rows ? 0 : 1) - visible_rows);
    return int(std::min<std::int64_t>(m, top));
}

void LongMenu::Layout(Rect* area) {
    if (!Shown())
        return;
    Text::Layout(area);
    row_offset = std::int16_t(-top_row);
}

void LongMenu::DrawRow(int row) {
    CellBuffer& cells = *buffer;
    const Rect line{0, std::int16_t(row), std::int16_t(cells.width() - 1), std::int16_t(row)};
    // The row is blanked first, so an item outside the list, or one with no handle, shows as an
    // empty line.
    CellFill(cells, attribute, ' ', &line);
    LongMenuRow& entry = rows[std::size_t(row)];
    const std::int64_t item = std::int64_t(base_item_) + row;
    entry.length = 0;
    entry.mark_column = -1;
    entry.mark = 0;
    if (entry.handle != kNoHandle && item >= 0 && item < std::int64_t(source->count)) {
        entry.length = std::int16_t(
            std::clamp(source->Text(entry.handle, cells, row, entry), 0, int(cells.width())));
        entry.mark = source->IsMarked(entry.handle);
    }
    CellAttr(cells, attribute, &line);
    if (entry.mark_column >= cells.width())
        entry.mark_column = -1;
    if (entry.mark_column >= 0)
        CellWrite(cells, entry.mark_column, row, entry.mark ? kMarkSign : " ", attribute, 1);
    if (entry.mark) {
        const Rect span{std::int16_t(entry.mark_column + 1), std::int16_t(row),
                        std::int16_t(entry.length - 1), std::int16_t(row)};
        if (!span.empty())
            CellAttr(cells, asnorm, &span);
    }
}

void LongMenu::InvalidateRows(int from, int to) {
    from = std::max<int>(from, top_row);
    to = std::min(to, top_row + window_rows - 1);
    if (from <= to && buffer)
        TextInvalidateCells(*this, Rect{0, std::int16_t(from), std::int16_t(buffer->width() - 1),
                                        std::int16_t(to)});
}

void LongMenu::PaintCursor(bool on) {
    if (!rows || source->count == 0)
        return;
    const int row = RowOf(cursor_item);
    if (row < 0)
        return;
    const LongMenuRow& entry = rows[std::size_t(row)];
    const Rect span{std::int16_t(entry.mark_column + 1), std::int16_t(row),
                    std::int16_t(entry.length - 1), std::int16_t(row)};
    const Rect line{0, std::int16_t(row), std::int16_t(buffer->width() - 1), std::int16_t(row)};
    // The whole row goes back to the normal colour before the span from just after the mark column
    // to the last text column is coloured; e.g. mark_column -1 and length 12 cover columns 0 to
    // 11.
    CellAttr(*buffer, attribute, &line);
    const bool lit = Is(kWinActive);
    if (on) {
        const std::uint8_t a = entry.mark ? (lit ? ascur : aspass) : (lit ? acur : apass);
        if (!span.empty())
            CellAttr(*buffer, a, &span);
    } else if (entry.mark && !span.empty()) {
        CellAttr(*buffer, asnorm, &span);
    }
    cursor_drawn = on;
    InvalidateRows(row, row);
}

void LongMenu::Paint(const Rect& area, int mode, Window* child) {
    const int row = rows && buffer && source->count > 0 ? RowOf(cursor_item) : -1;
    if (Is(kWinActive) || act_pass != 0 || row < 0) {
        Text::Paint(area, mode, child);
        return;
    }
    // An inactive list shows where its cursor stands in the passive colours,
    // also before it ever drew its cursor; the cells keep their own.
    const LongMenuRow& entry = rows[std::size_t(row)];
    const Rect span{std::int16_t(entry.mark_column + 1), std::int16_t(row), std::int16_t(entry.length - 1),
                    std::int16_t(row)};
    if (span.empty()) {
        Text::Paint(area, mode, child);
        return;
    }
    // The attribute bytes, every second byte of a cell, are saved and put back after painting, so
    // the passive colours reach only the screen.
    std::vector<std::uint8_t> kept;
    std::uint8_t* line = buffer->cells() + 2 * row * buffer->width();
    for (int x = span.x1; x <= span.x2 && x < buffer->width(); ++x)
        kept.push_back(line[2 * x + 1]);
    CellAttr(*buffer, entry.mark ? aspass : apass, &span);
    Text::Paint(area, mode, child);
    for (std::size_t i = 0; i < kept.size(); ++i)
        line[2 * (span.x1 + int(i)) + 1] = kept[i];
}

void LongMenu::HideCursor() {
    if (cursor_drawn)
        PaintCursor(false);
}

bool LongMenu::FetchDown() {
    const int r = end_row;
    // A new row needs a filled row above it to call Next on, free buffer room, and an item still
    // in the list.
    if (r >= BufferRows() || r <= first_row || std::int64_t(base_item_) + r >= source->count)
        return false;
    rows[std::size_t(r)] = LongMenuRow{source->Next(rows[std::size_t(r - 1)].handle)};
    DrawRow(r);
    ++end_row;
    return true;
}

bool LongMenu::FetchUp() {
    const int r = first_row - 1;
    // A new row needs a filled row below it to call Prev on, and an item index of 0 or more.
    if (r < 0 || end_row <= first_row || std::int64_t(base_item_) + r < 0)
        return false;
    rows[std::size_t(r)] = LongMenuRow{source->Prev(rows[std::size_t(first_row)].handle)};
    DrawRow(r);
    --first_row;
    return true;
}

std::uint32_t LongMenu::HandleOf(std::int32_t item) {
    // From the nearest of the list's ends and the ends of the cache.
    std::int64_t from = 0;
    std::uint32_t handle = source->first;
    auto consider = [&](std::int64_t at, std::uint32_t h) {
        // Only a strictly nearer start replaces the current one, so ties keep the earlier start.
        // With items 500 to 539 cached, item 520 starts from 539 and steps back 19 times.
        if (std::llabs(at - item) < std::llabs(from - item)) {
            from = at;
            handle = h;
        }
    };
    if (source->count > 0)
        consider(std::int64_t(source->count) - 1, source->last);
    if (rows && end_row > first_row) {
        consider(std::int64_t(base_item_) + first_row, rows[std::size_t(first_row)].handle);
        consider(std::int64_t(base_item_) + end_row - 1, rows[std::size_t(end_row - 1)].handle);
    }
    for (; from < item; ++from)
        handle = source->Next(handle);
    for (; from > item; --from)
        handle = source->Prev(handle);
    return handle;
}

void LongMenu::SetBar() {
    if (bar == nullptr)
        return;
    if (visible_rows < window_rows)
        ScrollSetV(bar, 1, 0, 1);
    else
        ScrollSetV(bar, source->count, std::uint32_t(top_item), std::uint32_t(Fully()));
}

void LongMenu::Update() {
    if (!rows || !buffer || source == nullptr)
        return;
    if (source->Prepare(*this) == 0 && pending_cache != 0)
        CacheScroll();
    const int b = BufferRows();
    const int height = rect.y2 - rect.y1 + 1 - origin_y;
    const int h = std::max<int>(1, cell_height);
    // Rows needed to cover the height, rounded up and held to the buffer: a height of 25 with
    // cells 2 high gives 13 rows, and since 26 > 25 the last one is partial.
    window_rows = std::int16_t(std::clamp((height + h - 1) / h, 0, b));
    whole_rows = window_rows * h <= height || window_rows < 2;
    visible_rows = std::int16_t(std::min<std::uint32_t>(source->count, std::uint32_t(window_rows)));
    if (source->count < std::uint32_t(window_rows))
        whole_rows = 1;
    CellFill(*buffer, attribute, ' ', nullptr);
    for (int r = 0; r < b; ++r)
        rows[std::size_t(r)] = LongMenuRow{};
    cursor_drawn = 0;
    pending_cache = pending_screen = 0;
    // Empty list: one blank row at 0 keeps the filled range non-empty; item 0 is not below a count
    // of 0, so DrawRow leaves it blank.
    if (visible_rows <= 0) {
        visible_rows = 0;
        top_item = cursor_item = base_item_ = 0;
        top_row = first_row = 0;
        end_row = 1;
        DrawRow(0);
    } else {
        const std::int32_t count = std::int32_t(std::min<std::uint32_t>(source->count, 0x7FFFFFFF));
        if (cursor_item < 0 || cursor_item >= count)
            cursor_item = 0;
        const int fully = Fully();
        std::int32_t top = 0;
        // Past the first page the cursor keeps margin rows above it, and the top never passes the
        // last full page. With 100 items, 10 full rows and margin 2, cursor 50 gives top 48 and
        // cursor 95 gives 90.
        if (visible_rows >= window_rows && cursor_item >= fully - margin) {
            top = cursor_item < margin ? 0 : cursor_item - margin;
            if (top > count - fully)
                top = count - fully;
        }
        top_item = top;
        top_row = first_row = std::int16_t(SliceRow(top));
        end_row = std::int16_t(top_row + 1);
        base_item_ = top - top_row;
        std::uint32_t handle = source->first;
        // The top's handle is walked to from whichever end of the list is nearer.
        if (2 * std::int64_t(top) >= count) {
            handle = source->last;
            for (std::int32_t i = count - 1; i > top; --i)
                handle = source->Prev(handle);
        } else {
            for (std::int32_t i = 0; i < top; ++i)
                handle = source->Next(handle);
        }
        rows[std::size_t(top_row)].handle = handle;
        DrawRow(top_row);
        // Only the window's rows are filled now; Idle fills the rest of the cache later.
        while (end_row < top_row + window_rows && FetchDown()) {
        }
    }
    row_offset = std::int16_t(-top_row);
    SetBar();
    WinInvalidate(this, nullptr);
}

int LongMenuSetCursor(LongMenu& list, std::int32_t item, bool use_margin) {
    ItemSource& source = *list.source;
    if (source.count == 0 || !list.rows)
        return 0;
    const std::int32_t count = std::int32_t(std::min<std::uint32_t>(source.count, 0x7FFFFFFF));
    item = std::clamp(item, 0, count - 1);
    // The item is clamped first, so one past either end selects the end item; 0 is returned when
    // that item is already the cursor.
    if (item == list.cursor_item)
        return 0;
    list.HideCursor();
    list.cursor_item = item;
    if (list.visible_rows < list.window_rows)
        return 1;
    const int m = use_margin ? list.margin : 0, fully = list.Fully();
    std::int32_t top = list.top_item;
    // The top moves just enough to keep m rows between the cursor and the window's edges: top 0,
    // 10 full rows, m 2 and item 8 give top 1.
    if (std::int64_t(item) + m >= std::int64_t(top) + fully)
        top = std::min<std::int32_t>(item + m - fully + 1, count - fully);
    if (std::int64_t(item) - m < top)
        top = std::max(0, item - m);
    const std::int32_t moved = top - list.top_item;
    // Only the move is recorded here; Settle or Idle later shifts the cache and the screen by it.
    if (moved != 0) {
        list.top_item = top;
        list.pending_screen += moved;
        list.pending_cache += moved;
        list.SetBar();
    }
    return 1;
}

std::int32_t LongMenuCursor(const LongMenu& list) {
    return list.cursor_item;
}

int LongMenuCursorHandle(const LongMenu& list, std::uint32_t& handle) {
    const int row = list.RowOf(list.cursor_item);
    // A cached item gives its row and handle at once; any other item is walked to and gives -1.
    if (row >= 0) {
        handle = list.rows[std::size_t(row)].handle;
        return row;
    }
    handle = const_cast<LongMenu&>(list).HandleOf(list.cursor_item);
    return -1;
}

std::int32_t ItemSeek(ItemSource& source, std::uint32_t& handle, LongMenu& list,
                      std::int32_t target) {
    std::int32_t n = list.cursor_item;
    LongMenuCursorHandle(list, handle);
    const std::int32_t last = std::int32_t(std::min<std::uint32_t>(source.count, 0x7FFFFFFF)) - 1;
    // The target is held inside the list, and an empty list holds it at 0. The handle is stepped
    // from the cursor's, and the index reached is returned.
    target = std::clamp(target, 0, std::max(0, last));
    for (; n < target; ++n)
        handle = source.Next(handle);
    for (; n > target; --n)
        handle = source.Prev(handle);
    return n;
}

// Moves the cache so that it holds the new top item and the window's rows
// below it.
void LongMenu::CacheScroll() {
    if (pending_cache == 0)
        return;
    pending_cache = 0;
    const int b = BufferRows();
    const std::int32_t count = std::int32_t(std::min<std::uint32_t>(source->count, 0x7FFFFFFF));
    const int need = int(std::min<std::int64_t>(window_rows, std::int64_t(count) - top_item));
    const std::int64_t at = std::int64_t(top_item) - base_item_;
    // The cache moves only when the new window's rows would leave the buffer; otherwise the view
    // just starts at another row.
    if (at >= 0 && at + need <= b) {
        top_row = std::int16_t(at);
    } else {
        const int target = SliceRow(top_item);
        const std::int64_t shift = target - at;
        const int nf = int(std::clamp<std::int64_t>(first_row + shift, 0, b));
        const int ne = int(std::clamp<std::int64_t>(end_row + shift, 0, b));
        // Example: 40 buffer rows, rows 0 to 39 filled from item 0, top_item now 35 and a 10-row
        // window. Target is 15 and shift -20, so rows 20 to 39 move to 0 to 19 and base_item_
        // becomes 20, putting item 35 at row 15.
        if (nf < ne && ne >= target && nf <= target + need) {
            // Keep the rows that stay in the buffer.
            const int from = int(nf - shift), n = ne - nf;
            const std::size_t row_bytes = 2 * std::size_t(buffer->width());
            std::memmove(buffer->cells() + std::size_t(nf) * row_bytes,
                         buffer->cells() + std::size_t(from) * row_bytes, std::size_t(n) * row_bytes);
            std::memmove(&rows[std::size_t(nf)], &rows[std::size_t(from)],
                         std::size_t(n) * sizeof(LongMenuRow));
            first_row = std::int16_t(nf);
            end_row = std::int16_t(ne);
            base_item_ = std::int32_t(base_item_ - shift);
        } else {
            // With nothing worth keeping, the cache restarts as the single row of the new top,
            // reached through HandleOf.
            const std::uint32_t handle = HandleOf(top_item);
            base_item_ = top_item - target;
            first_row = std::int16_t(target);
            end_row = std::int16_t(target + 1);
            rows[std::size_t(target)] = LongMenuRow{handle};
            DrawRow(target);
        }
        top_row = std::int16_t(target);
    }
    while (first_row > top_row && FetchUp()) {
    }
    while (end_row < top_row + need && FetchDown()) {
    }
    row_offset = std::int16_t(-top_row);
}

void LongMenu::ScreenScroll() {
    const std::int32_t d = pending_screen;
    pending_screen = 0;
    if (d == 0 || !buffer)
        return;
    // Only fully shown rows are scrolled; a partial bottom row is invalidated instead.
    const int full = whole_rows ? window_rows : window_rows - 1;
    if (std::abs(d) < full) {
        const Rect cells{0, top_row, std::int16_t(buffer->width() - 1),
                         std::int16_t(top_row + full - 1)};
        if (TextScrollV(*this, cells, -d)) {
            // Only rows scrolled into view are invalidated: with 10 full rows and d 3, that is
            // top_row + 7 onward.
            if (d > 0)
                InvalidateRows(top_row + full - d, top_row + window_rows - 1);
            else
                InvalidateRows(top_row, top_row - d - 1);
            if (full < window_rows)
                InvalidateRows(top_row + full, top_row + window_rows - 1);
            return;
        }
    }
    // A move of a whole window or more, or a failed scroll, repaints everything.
    WinInvalidate(this, nullptr);
}

void LongMenu::Settle() {
    // The cache moves first, because it sets top_row and the rows that the screen scroll then
    // shows.
    CacheScroll();
    ScreenScroll();
}

bool LongMenu::Idle() {
    // Takes one step of work per idle event, most urgent first. It returns false only when the
    // list is empty or the cache can grow neither way.
    if (pending_cache != 0) {
        CacheScroll();
        return true;
    }
    if (pending_screen != 0) {
        ScreenScroll();
        return true;
    }
    if (source->count == 0)
        return false;
    if (!cursor_drawn) {
        PaintCursor(true);
        return true;
    }
    std::uint32_t handle = kNoHandle;
    LongMenuCursorHandle(*this, handle);
    if (handle != reported)
        reported_flag = 0;
    if (!reported_flag) {
        // The report is tried again on later idle events until the source accepts it.
        if (source->Current(handle, 0)) {
            reported = handle;
            reported_flag = 1;
        }
        return true;
    }
    // One more row for the cache, on the side with less room left.
    if (BufferRows() - end_row < first_row)
        return FetchUp() || FetchDown();
    return FetchDown() || FetchUp();
}

void LongMenu::Keys(Event& event) {
    const std::int32_t page = std::max(1, window_rows - 1);
    std::int64_t n = cursor_item;
    switch (event.key) {
    case kKeyUp:
        n -= 1;
        break;
    case kKeyPgUp:
        n -= page;
        break;
    case kKeyCtrlHome:
        n = 0;
        break;
    case kKeyDown:
        n += 1;
        break;
    case kKeyPgDn:
        n += page;
        break;
    case kKeyCtrlEnd:
        n = std::int64_t(source->count) - 1;
        break;
    default:
        return;
    }
    event.consumed = 1;
    if (source->count == 0)
        return;
    n = std::clamp<std::int64_t>(n, 0, std::int64_t(source->count) - 1);
    LongMenuSetCursor(*this, std::int32_t(n), true);
}

void LongMenu::ScrollEvent(Event& event) {
    if (bar == nullptr || visible_rows < window_rows)
        return;
    event.consumed = 1;
    std::uint32_t range = 0, position = 0, page = 0;
    ScrollGetV(bar, &range, &position, &page);
    const std::int32_t count = std::int32_t(std::min<std::uint32_t>(source->count, 0x7FFFFFFF));
    // The bar's position is the wanted top item; d is how far that moves the top.
    const std::int32_t d = std::int32_t(std::min<std::uint32_t>(position, 0x7FFFFFFF)) - top_item;
    if (d == 0)
        return;
    // While a full page still fits below, the window and cursor move together, so the cursor keeps
    // its screen row. Past that point the cursor alone moves by d, and the window follows it
    // without a margin.
    if (std::int64_t(top_item) + d <= count - Fully()) {
        HideCursor();
        top_item += d;
        cursor_item = std::clamp(cursor_item + d, 0, count - 1);
        pending_cache += d;
        pending_screen += d;
        SetBar();
    } else {
        LongMenuSetCursor(*this, std::int32_t(std::min<std::int64_t>(std::int64_t(cursor_item) + d, count - 1)),
                          false);
    }
}

void LongMenu::MouseEvent(Event& event) {
    const Point cell = TextPointToCell(*this, {event.x, event.y});
    // Only rows shown whole take clicks.
    const int last = top_row + Fully() - 1;
    if (cell.y >= top_row && cell.y <= last && !Is(kWinDragging)) {
        const std::int64_t item = std::int64_t(top_item) + cell.y - top_row;
        if (item < std::int64_t(source->count)) {
            // A press of a button other than 1 marks the item, starting the drag's mark value from
            // 1.
            if (event.type == kEvMouseDown && event.button > 1)
                mark_value = std::uint8_t(source->MarkItem(std::int32_t(item), *this, 1));
            LongMenuSetCursor(*this, std::int32_t(item), false);
            Settle();
        }
        event.consumed = 1;
    }
    if (event.type == kEvMouseHeld && !Is(kWinDragging))
        Drag(event);
}

void LongMenu::Drag(Event& event) {
    flags |= kWinDragging;
    drag_delay_min_ = RsrInt(&context, nullptr, "DelayMin");
    drag_delay_max_ = RsrInt(&context, nullptr, "DelayMax");
    drag_wait_ = 0;
    drag_last_ = MsClock();
    const std::uint8_t button = event.button;
    CursorPush();
    // A nested event loop until the button is released. While kWinDragging is set, HandleEvent
    // sends kEvNone and move events to DragStep. kEvNone events carry the button that started the
    // drag.
    for (;;) {
        Event e;
        EventGet(e);
        if (e.type == kEvMouseUp || e.type == kEvStateBack)
            break;
        e.button = e.type == kEvNone ? button : e.button;
        HandleEvent(e);
    }
    CursorPop();
    flags = std::uint16_t(flags & ~kWinDragging);
    event.consumed = 1;
    mark_value = 1;
}

void LongMenu::DragStep(Event& event) {
    event.consumed = 1;
    if (source->count == 0)
        return;
    // Steps are spaced by drag_wait_, set at the end of the previous step.
    if (std::int32_t(MsSince(drag_last_)) < drag_wait_)
        return;
    Point at{event.x, event.y};
    if (event.type == kEvNone) {
        int x = 0, y = 0, buttons = 0;
        MouseRead(&x, &y, &buttons);
        at = Point{std::int16_t(x), std::int16_t(y)};
    }
    const int row = TextPointToCell(*this, at).y;
    const std::int32_t count = std::int32_t(std::min<std::uint32_t>(source->count, 0x7FFFFFFF));
    std::int64_t target = 0;
    int distance = 0;
    // Above or below the window the target is one item past the edge, and distance is how far the
    // mouse is outside.
    if (row < top_row) {
        target = std::int64_t(top_item) - 1;
        distance = top_row - row;
    } else if (row > top_row + visible_rows - 1) {
        target = std::int64_t(top_item) + visible_rows;
        distance = row - (top_row + visible_rows - 1);
    } else {
        target = std::int64_t(top_item) + row - top_row;
    }
    target = std::clamp<std::int64_t>(target, 0, count - 1);
    // Moves one item at a time, so every item passed is marked when a button other than 1 is held.
    while (cursor_item != target) {
        const std::int32_t n = cursor_item + (target > cursor_item ? 1 : -1);
        if (event.button > 1)
            mark_value = std::uint8_t(source->MarkItem(n, *this, mark_value));
        LongMenuSetCursor(*this, n, false);
    }
    Settle();
    if (!cursor_drawn)
        PaintCursor(true);
    drag_last_ = MsClock();
    // The farther out the mouse, the shorter the wait. DelayMin 20 and DelayMax 200 give 200 at
    // distance 1 and 80 at distance 3; inside the window there is no wait.
    drag_wait_ = distance > 0 ? drag_delay_min_ + (drag_delay_max_ - drag_delay_min_) / distance : 0;
}

void LongMenu::HandleEvent(Event& event) {
    if (event.consumed)
        return;
    // A list with nothing to show, or nowhere to show it, ends its dialog.
    if (event.type == kEvModalBegin && (!rows || source == nullptr)) {
        EndDialog();
        return;
    }
    if (!rows || source == nullptr)
        return;
    if (Is(kWinDragging)) {
        if (event.type == kEvNone || event.type == kEvMouseMove)
            DragStep(event);
        return;
    }
    std::int32_t cursor = cursor_item;
    // The source sees each event first; it may consume the event, or move the cursor by changing
    // the index it is handed.
    source->FilterEvent(event, cursor, *this);
    if (cursor != cursor_item)
        LongMenuSetCursor(*this, cursor, true);
    if (event.consumed)
        return;
    switch (event.type) {
    case kEvNone:
        if (Idle())
            event.consumed = 1;
        break;
    case kEvKey:
        Keys(event);
        break;
    case kEvScroll:
        ScrollEvent(event);
        break;
    case kEvModalBegin:
        // Opening a dialog puts the cursor back into the list and draws it, or ends the dialog
        // when there is nothing to show.
        if (source->count > 0 && visible_rows > 0) {
            if (cursor_item < 0 || std::uint32_t(cursor_item) >= source->count)
                cursor_item = 0;
            PaintCursor(true);
        } else {
            EndDialog();
        }
        break;
    case kEvMouseDown:
    case kEvDoubleClick:
    case kEvMouseHeld:
        MouseEvent(event);
        break;
    default:
        break;
    }
}

void LongMenu::EndDialog() {
    if (parent == nullptr)
        return;
    parent->modal_result = -1;
    parent->control_flags = std::uint16_t(parent->control_flags & ~kCtlModal);
}

void LongMenu::OwnerActivated() {
    if (!rows || source == nullptr)
        return;
    // A cursor already drawn is redrawn, now in the active colours.
    if (cursor_drawn)
        PaintCursor(true);
    source->Activated(*this);
    Settle();
}

void LongMenu::OwnerDeactivated() {
    if (!rows || source == nullptr)
        return;
    // Pending moves are applied first, so the cursor's handle and rows are current.
    Settle();
    if (source->count > 0) {
        std::uint32_t handle = kNoHandle;
        LongMenuCursorHandle(*this, handle);
        // Reports the cursor's item, with 1 as the second argument, unless Idle already reported
        // that handle.
        if (handle != reported || !reported_flag) {
            source->Current(handle, 1);
            reported = handle;
            reported_flag = 1;
        }
        if (cursor_drawn)
            PaintCursor(true);
        else if (const int row = RowOf(cursor_item); row >= 0)
            InvalidateRows(row, row); // its paint shows the cursor passive
    }
    source->Deactivated(*this);
}

void LongMenu::Activate() {
    Text::Activate();
    OwnerActivated();
}

void LongMenu::Deactivate() {
    Text::Deactivate();
    OwnerDeactivated();
}

void LongMenuMarkChanged(LongMenu& list, std::uint32_t handle, bool force) {
    if (!list.rows)
        return;
    for (int r = list.first_row; r < list.end_row; ++r) {
        LongMenuRow& entry = list.rows[std::size_t(r)];
        if (entry.handle != handle)
            continue;
        // Only the first cached row with this handle is redrawn, and only when its mark changed
        // unless force is set. An item outside the cache gets its mark when it is fetched.
        if (!force && list.source->IsMarked(handle) == entry.mark)
            return;
        list.DrawRow(r);
        const bool cursor = list.cursor_drawn && list.RowOf(list.cursor_item) == r;
        if (cursor)
            list.PaintCursor(true);
        else
            TextInvalidateCells(list, Rect{0, std::int16_t(r), std::int16_t(list.buffer->width() - 1),
                                           std::int16_t(r)});
        return;
    }
}

void LongMenuRefreshMarks(LongMenu& list) {
    if (!list.rows)
        return;
    // Every cached row is redrawn and the whole window invalidated.
    for (int r = list.first_row; r < list.end_row; ++r)
        list.DrawRow(r);
    if (list.cursor_drawn)
        list.PaintCursor(true);
    WinInvalidate(&list, nullptr);
}

} // namespace mostrel
