#include "mostrel/outline.h"

#include <algorithm>
#include <vector>

#include "mostrel/sound.h"

namespace mostrel {

namespace {

constexpr int kMaxLevels = 30;
constexpr std::uint16_t kShiftUp = 0x348, kShiftDown = 0x350, kShiftPgUp = 0x349,
                        kShiftPgDn = 0x351;

bool Test(const BitSet* set, std::int32_t node) {
    return set && set->BitSetTest(node) == 1;
}

} // namespace

OutlineSource::OutlineSource(BitSet* shown_set, BitSet* selected_set, BitSet* present_set)
    : shown(shown_set), selected(selected_set), present(present_set),
      n(shown_set ? shown_set->BitSetSize() : 0) {
    count = 1;
    first = last = 0;
    chosen = 1;
}

std::int32_t OutlineNextSibling(OutlineSource& s, std::int32_t node) {
    // A link that does not move forward ends the walk: the tree is pre-ordered.
    for (std::int32_t k = s.NextLink(node); k > node && k < s.n; node = k, k = s.NextLink(k))
        if (Test(s.present, k))
            return k;
    return s.n;
}

std::int32_t OutlineSubtreeEnd(OutlineSource& s, std::int32_t node) {
    for (std::int32_t depth = 0; s.Valid(node) && depth < s.n; ++depth) {
        const std::int32_t sibling = OutlineNextSibling(s, node);
        if (sibling < s.n)
            return sibling;
        const std::int32_t parent = s.Parent(node);
        if (parent >= node) // a root, or a parent that cannot be one
            break;
        node = parent;
    }
    return s.n;
}

std::int32_t OutlineFirstChild(OutlineSource& s, std::int32_t node) {
    const std::int32_t end = OutlineSubtreeEnd(s, node);
    for (std::int32_t k = node + 1; k < end && k > node; k = s.NextLink(k))
        if (Test(s.present, k))
            return k;
    return -1;
}

void OutlineNormalize(OutlineSource& s) {
    if (!s.present || !s.shown)
        return;
    for (std::int32_t k = s.present->BitSetFirst(); k >= 0; k = s.present->BitSetNext(k))
        for (std::int32_t p = s.Parent(k); s.Valid(p) && p < k && !Test(s.present, p);
             p = s.Parent(p))
            s.present->BitSetSet(p);
    s.shown->BitSetAnd(*s.present);
    if (!s.selected)
        return;
    s.selected->BitSetAnd(*s.shown);
    for (std::int32_t k = s.selected->BitSetFirst(); k >= 0;) {
        // The whole branch, nodes not present included: choosing a group
        // chooses every member it has.
        const std::int32_t end = OutlineSubtreeEnd(s, k);
        for (std::int32_t j = k; j < end; ++j)
            s.selected->BitSetSet(j);
        k = end < s.n ? s.selected->BitSetNext(end - 1) : -1;
    }
}

int OutlineRefresh(OutlineSource& s, LongMenu& list) {
    s.chosen = 1;
    OutlineNormalize(s);
    s.n = s.shown ? s.shown->BitSetSize() : 0;
    const std::int32_t shown = s.shown ? s.shown->BitSetCount() : 0;
    s.count = std::uint32_t(shown);
    s.first = shown ? std::uint32_t(s.shown->BitSetFirst()) : 0;
    s.last = shown ? std::uint32_t(s.shown->BitSetLast()) : 0;
    if (list.cursor_item < 0 || std::uint32_t(list.cursor_item) >= s.count) {
        list.cursor_item = 0;
        for (std::int32_t k = s.selected ? s.selected->BitSetFirst() : -1; k >= 0;
             k = s.selected->BitSetNext(k))
            if (Test(s.shown, k)) {
                list.cursor_item = s.shown->BitSetRank(k);
                break;
            }
    }
    return 1;
}

int OutlineSource::Prepare(LongMenu& list) {
    return OutlineRefresh(*this, list);
}

void OutlineLoadKeys(OutlineSource& s, LongMenu& list) {
    auto key = [&](const char* name) {
        return std::uint16_t(RsrInt(&list.context, nullptr, name));
    };
    s.key_up = key("KeyUpH");
    s.key_down = key("KeyDnH");
    s.key_whole = key("KeyWhole");
    s.key_short = key("KeyShort");
    s.sel_erase = key("SelErase");
    s.sel_fill = key("SelFill");
    s.end_out = std::uint8_t(RsrChar(&list.context, nullptr, "EndOut"));
}

void OutlineSource::LoadKeys(LongMenu& list) {
    OutlineLoadKeys(*this, list);
}

std::uint32_t OutlineSource::Next(std::uint32_t handle) {
    const std::int32_t k = shown ? shown->BitSetNext(std::int32_t(handle)) : -1;
    return std::uint32_t(k >= 0 ? k : n);
}

std::uint32_t OutlineSource::Prev(std::uint32_t handle) {
    const std::int32_t k = shown ? shown->BitSetPrev(std::int32_t(handle)) : -1;
    return std::uint32_t(k >= 0 ? k : n);
}

std::uint8_t OutlineSource::IsMarked(std::uint32_t handle) {
    return Valid(std::int32_t(handle)) && Test(selected, std::int32_t(handle)) ? 1 : 0;
}

int OutlineSource::Text(std::uint32_t handle, CellBuffer& cells, int row, LongMenuRow& entry) {
    const std::int32_t node = std::int32_t(handle);
    const int width = cells.width();
    if (!Valid(node) || width <= 0)
        return 0;
    std::vector<char> text(std::size_t(width) + 4, ' ');
    // The innermost ancestors only, when the tree is deeper than the columns.
    std::int32_t ancestors[kMaxLevels];
    int levels = 0;
    for (std::int32_t p = Parent(node), child = node; Valid(p) && p < child && levels < kMaxLevels;
         child = p, p = Parent(p))
        ancestors[levels++] = p;
    int pos = 0;
    auto put = [&](std::uint8_t c) {
        if (pos < width)
            text[std::size_t(pos++)] = char(c);
    };
    for (int i = levels - 1; i >= 0; --i) {
        put(OutlineNextSibling(*this, ancestors[i]) < n ? 179 : ' ');
        put(' ');
    }
    put(OutlineNextSibling(*this, node) < n ? 195 : 192);
    put(196);
    if (pos + 2 <= width) {
        put(OutlineFirstChild(*this, node) >= 0 ? 191 : ' ');
        entry.mark_column = std::int16_t(pos);
        put(' ');
        OwnText(node, text.data(), pos, width - pos);
        pos = std::clamp(pos, 0, width);
    }
    CellWrite(cells, 0, row, text.data(), 0, pos);
    return end_out ? width : pos;
}

// The list again after the shown set changed, its cursor on the node.
void OutlineSource::Rebuild(LongMenu& list, std::int32_t node) {
    const bool active = list.Is(kWinActive);
    if (active)
        list.Deactivate();
    OutlineNormalize(*this);
    if (Test(shown, node))
        list.cursor_item = shown->BitSetRank(node);
    list.Update();
    if (active)
        list.Activate();
}

void OutlineSource::FilterEvent(Event& event, std::int32_t& cursor, LongMenu& list) {
    ItemSource::FilterEvent(event, cursor, list);
    if (event.consumed || event.type != kEvKey || event.key == 0 || !shown || !present)
        return;
    std::uint32_t handle = 0;
    const std::int32_t node =
        count > 0 && ItemSeek(*this, handle, list, cursor) == cursor ? std::int32_t(handle) : -1;
    const std::uint16_t key = event.key;
    if (key == key_whole || key == key_short || key == key_down || key == key_up) {
        std::int32_t keep = node;
        if (key == key_whole) {
            shown->BitSetCopy(*present);
        } else if (key == key_short) {
            shown->BitSetClear();
            for (std::int32_t k = present->BitSetFirst(); k >= 0 && k < n;
                 k = OutlineNextSibling(*this, k))
                shown->BitSetSet(k);
            for (std::int32_t p = Valid(node) ? Parent(node) : -1; Valid(p) && p < keep;
                 p = Parent(p))
                keep = p;
        } else if (Valid(node)) {
            const std::int32_t child = OutlineFirstChild(*this, node);
            if (key == key_down && child >= 0 && !Test(shown, child)) {
                for (std::int32_t k = child; k < n; k = OutlineNextSibling(*this, k))
                    shown->BitSetSet(k);
            } else if (key == key_up && child >= 0 && Test(shown, child)) {
                const std::int32_t end = OutlineSubtreeEnd(*this, node);
                for (std::int32_t k = node + 1; k < end; ++k)
                    shown->BitSetReset(k);
            }
        }
        event.consumed = 1;
        Rebuild(list, keep);
        cursor = list.cursor_item;
        return;
    }
    if (selected && (key == sel_erase || key == sel_fill)) {
        if (key == sel_erase) {
            selected->BitSetClear();
        } else {
            selected->BitSetCopy(*shown);
            OutlineNormalize(*this);
        }
        event.consumed = 1;
        LongMenuRefreshMarks(list);
        chosen = 1;
        return;
    }
    if (!selected || !Valid(node))
        return;
    std::int32_t target = -1;
    auto shown_selected = [&](std::int32_t k, bool forward) {
        while (k >= 0 && !Test(shown, k))
            k = forward ? selected->BitSetNext(k) : selected->BitSetPrev(k);
        return k;
    };
    switch (key) {
    case ' ': {
        MarkItem(cursor, list, 1);
        const std::int32_t end = OutlineSubtreeEnd(*this, node);
        std::int32_t k =
            end < n && Test(shown, end) ? end : (end < n ? shown->BitSetNext(end) : -1);
        cursor = k >= 0 ? shown->BitSetRank(k) : std::int32_t(count) - 1;
        event.consumed = 1;
        return;
    }
    case kShiftUp:
        target = shown_selected(selected->BitSetPrev(node), false);
        break;
    case kShiftDown:
        target = shown_selected(selected->BitSetNext(node), true);
        break;
    case kShiftPgUp:
        target = shown_selected(selected->BitSetFirst(), true);
        break;
    case kShiftPgDn:
        target = shown_selected(selected->BitSetLast(), false);
        break;
    default:
        return;
    }
    event.consumed = 1;
    if (target < 0)
        ErrorBeep();
    else
        cursor = shown->BitSetRank(target);
}

int OutlineSource::MarkItem(std::int32_t item, LongMenu& list, int value) {
    std::uint32_t handle = 0;
    if (!selected || ItemSeek(*this, handle, list, item) != item || !Valid(std::int32_t(handle)))
        return 1;
    const std::int32_t node = std::int32_t(handle);
    chosen = 1;
    const std::int32_t end = OutlineSubtreeEnd(*this, node);
    if (Test(selected, node) && value != 0) {
        for (std::int32_t k = node; k < end; ++k)
            selected->BitSetReset(k);
        for (std::int32_t p = Parent(node), child = node;
             Valid(p) && p < child && Test(selected, p); child = p, p = Parent(p))
            selected->BitSetReset(p);
        LongMenuRefreshMarks(list);
        return 2;
    }
    if (!Test(selected, node) && value != 2) {
        for (std::int32_t k = node; k < end; ++k)
            selected->BitSetSet(k);
        LongMenuRefreshMarks(list);
        return 0;
    }
    // Already as the drag makes it: the drag goes on the same way.
    return value;
}

} // namespace mostrel
