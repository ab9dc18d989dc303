// Level summaries, mask stepping and the mask-name tree.
#include "editor/masks.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "editor/prim.h"
#include "mostrel/bit_set.h"
#include "mostrel/button.h"
#include "mostrel/container.h"
#include "mostrel/display.h"
#include "mostrel/framed.h"
#include "mostrel/long_menu.h"
#include "mostrel/outline.h"

namespace mostrel::editor {

namespace {

// A 16-bit rotation: the top bit wraps to bit 0.
std::uint16_t RotateLeft(std::uint16_t v) {
    return std::uint16_t(v << 1 | v >> 15);
}
std::uint16_t RotateRight(std::uint16_t v) {
    return std::uint16_t(v >> 1 | v << 15);
}

// Steps b (a single level) to the next valid start in the view's mode and
// widens it to its run in the effective mode.
std::uint16_t StepFrom(const ViewLevels& v, std::uint16_t b, bool up) {
    // In a mode other than these two, the result is b rotated once. An empty used or effective set
    // returns 0, since the seek would never find a bit.
    auto rotate = up ? RotateLeft : RotateRight;
    std::uint16_t bits = rotate(b);
    auto seek = [&](std::uint16_t in) -> bool {
        if (in == 0)
            return false;
        while ((bits & in) == 0)
            bits = rotate(bits);
        return true;
    };
    if (v.mode == kNonEmptyLevels && !seek(v.used))
        return 0;
    if (v.mode == kEffectiveLevels) {
        if (!seek(v.effective))
            return 0;
        // Widening stops at the next boundary or the top bit. For example, with effective =
        // 0x0005, boundaries = 0x0015 and b = 0x0001 stepping up, the seek lands on 0x0004, adds
        // 0x0008, and stops at 0x0010, giving 0x000C.
        for (std::uint16_t d = std::uint16_t(bits << 1); d != 0 && (d & v.boundaries) == 0;
             d = std::uint16_t(d << 1))
            bits |= d;
    }
    return bits;
}

} // namespace

void MaskRecount(ViewLevels& v, const PrimList& items, std::uint16_t name_bounds) {
    v.used = 0;
    v.boundaries = 0;
    for (const Prim* p = items.head; p; p = p->next) {
        // Prims on every level count as level 1 only.
        if (p->levels == 0xFFFF) {
            v.used |= 1;
            v.boundaries |= 1;
        } else {
            v.used |= p->levels;
            // The XOR marks where each run starts and the bit just past its end. For example,
            // levels 0x000C give 0x000C ^ 0x0018 = 0x0014.
            v.boundaries |= std::uint16_t(p->levels ^ (p->levels << 1));
        }
    }
    v.boundaries |= name_bounds;
    // A level is effective only if it is used and starts a run or a named group.
    v.effective = v.used & v.boundaries;
}

void MaskNext(ViewLevels& v) {
    // An empty mask starts at the top bit, so the first upward step wraps to level 1.
    std::uint16_t b = v.mask ? v.mask : 0x8000;
    // Clears the lowest bit until one is left. For example, 0x0006 becomes 0x0004.
    while (b & (b - 1))
        b &= std::uint16_t(b - 1); // down to the highest level
    v.mask = StepFrom(v, b, true);
}

void MaskPrev(ViewLevels& v) {
    std::uint16_t b = v.mask ? v.mask : 1;
    // Two's complement isolates the lowest bit. For example, 0x0006 gives 0x0002. An empty mask
    // starts at 1, so the first step wraps to the top level.
    b &= std::uint16_t(-b); // the lowest level
    v.mask = StepFrom(v, b, false);
}

// 0 for no level, 17 for several, otherwise the 1-based bit number. For example, 0x0008 gives 4.
int LevelOfMask(std::uint16_t mask) {
    if (mask == 0)
        return 0;
    if (mask & (mask - 1))
        return 17;
    int k = 1;
    while (!(mask & 1)) {
        mask >>= 1;
        ++k;
    }
    return k;
}

void MaskNamesDefault(MaskNames& tree) {
    // Entry 0 is the root; entries 1 to 16 hold one level each, chained by next and ended by 255.
    tree.entries.assign(17, MaskEntry{});
    tree.entries[0].name.assign(1, '0');
    for (int k = 1; k <= 16; ++k) {
        MaskEntry& e = tree.entries[std::size_t(k)];
        e.name = std::to_string(k);
        e.parent = 0;
        e.next = k < 16 ? std::uint8_t(k + 1) : 255;
        e.bits = std::uint16_t(1u << (k - 1));
    }
    tree.top_levels = 0xFFFF;
    // Without a file there are no named groups, so no level starts one.
    tree.group_bounds = 0;
}

namespace {

constexpr int kDepthMax = 15;
// Longer lines are cut to this length, not refused.
constexpr std::size_t kLineMax = 199;

// False on any breach of the rules; the tree is then half-built.
bool ParseTree(MaskNames& tree, std::string_view text, std::uint16_t& initial) {
    tree.entries.clear();
    tree.top_levels = 0;
    initial = 0;
    int depth = 0;
    int last_at[kDepthMax + 1];           // last entry per depth
    int group_line[kDepthMax + 1] = {};   // the group's own entry per depth
    for (int& i : last_at)
        i = -1;
    int level = 0;
    std::size_t at = 0;
    bool first_line = true;
    while (true) {
        if (at >= text.size())
            return false; // the end while the root group is open
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(at, end - at);
        at = end + 1;
        // CRLF endings are accepted.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.size() > kLineMax)
            line = line.substr(0, kLineMax);
        if (line.empty())
            return false;
        const char kind = line[0];
        const std::string_view name = line.substr(1);
        const bool is_level = kind == ',' || kind == ';';
        const bool is_group = kind == '(' || kind == '{';
        // The first line must open the root group.
        if (first_line && !is_group)
            return false;
        first_line = false;
        if (kind == ')') {
            // A group needs two entries; the last may not be its first one.
            const int own = group_line[depth];
            const int last = last_at[depth];
            // A group with no entries, or only one, is refused; own + 1 is the group's first
            // entry.
            if (depth == 0 || last < 0 || last == own + 1)
                return false;
            tree.entries[std::size_t(last)].next = 255;
            last_at[depth] = -1;
            --depth;
            // Closing the root ends parsing; any text after it is ignored.
            if (depth == 0)
                break;
            continue;
        }
        if (!is_level && !is_group)
            continue;
        // next and parent are 8-bit with 255 meaning none, so the entry count is capped.
        if (name.empty() || int(tree.entries.size()) >= kMaskEntriesMax)
            return false;
        const int index = int(tree.entries.size());
        MaskEntry e;
        e.name = std::string(name);
        e.parent = depth == 0 ? 255 : std::uint8_t(group_line[depth]);
        const bool first_of_group = last_at[depth] < 0;
        // Links the previous entry at this depth to this one as its sibling.
        if (!first_of_group)
            tree.entries[std::size_t(last_at[depth])].next = std::uint8_t(index);
        if (is_level) {
            if (level >= 16)
                return false;
            // Levels take bits in file order: the k-th level line gets bit k - 1.
            e.bits = std::uint16_t(1u << level++);
            // Levels directly in the root group, or first in a group, become top_levels, which
            // MaskNamesParse uses as group boundaries.
            if (depth == 1 || first_of_group)
                tree.top_levels |= e.bits;
            if (kind == ';')
                initial |= e.bits;
        }
        tree.entries.push_back(std::move(e));
        last_at[depth] = index;
        if (is_group) {
            // Nesting deeper than 15 groups is refused.
            if (depth >= kDepthMax)
                return false;
            ++depth;
            group_line[depth] = index;
            last_at[depth] = -1;
        }
    }
    // Exactly 16 level lines are required.
    if (level != 16)
        return false;
    tree.entries[0].next = 255;
    return true;
}

} // namespace

std::int32_t MaskNamesParse(MaskNames& tree, std::string_view text) {
    std::uint16_t initial = 0;
    // A failed parse leaves a half-built tree, which is replaced by the default. -1 cannot clash
    // with a 16-bit initial mask.
    if (!ParseTree(tree, text, initial)) {
        MaskNamesDefault(tree);
        return -1;
    }
    tree.group_bounds = tree.top_levels;
    return initial;
}

std::int32_t MaskNamesLoad(MaskNames& tree, const char* extension) {
    // A missing file leaves the text empty, which the parser refuses, so the default tree is used
    // and -1 is returned.
    std::string name = std::string(extension ? extension : "") + ".lmp";
    std::FILE* f = ContainerFOpen(name.c_str(), nullptr, nullptr, 0);
    std::string text;
    if (f) {
        // Sixteen levels and fifteen groups of 199 characters fit well within this.
        constexpr std::size_t kFileMax = 64 * 1024;
        char buffer[4096];
        std::size_t n;
        // The size is checked before each append, so the text can exceed 64 KiB by up to one
        // buffer.
        while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0 && text.size() < kFileMax)
            text.append(buffer, n);
        std::fclose(f);
    }
    return MaskNamesParse(tree, text);
}

std::vector<bool> MaskSelection(const MaskNames& tree, std::uint16_t mask) {
    const std::size_t n = tree.entries.size();
    std::vector<bool> marked(n, false);
    // Levels in the mask are marked; groups have no bits and start unmarked.
    for (std::size_t i = 0; i < n; ++i)
        marked[i] = tree.entries[i].bits != 0 && (tree.entries[i].bits & mask) != 0;
    // Entries follow their group, so the deepest groups come last: folding
    // from the back lets a folded group count as a marked member above.
    for (std::size_t g = n; g-- > 0;) {
        if (tree.entries[g].bits != 0)
            continue;
        bool all = false, any = false;
        for (std::size_t m = g + 1; m < n; ++m) {
            // all ends true only if every direct child of g is marked.
            if (tree.entries[m].parent != g)
                continue;
            any = true;
            all = marked[m];
            if (!all)
                break;
        }
        if (!any || !all)
            continue;
        // A full group is shown as the group itself. For example, a group of levels 1 and 2 under
        // mask 0x0003 is marked and its two levels are not.
        marked[g] = true;
        for (std::size_t m = g + 1; m < n; ++m)
            if (tree.entries[m].parent == g)
                marked[m] = false;
    }
    return marked;
}

std::uint16_t MaskOfSelection(const MaskNames& tree, const std::vector<bool>& marked) {
    std::uint16_t mask = 0;
    for (std::size_t i = 0; i < tree.entries.size() && i < marked.size(); ++i) {
        if (!marked[i])
            continue;
        // The entry and every descendant, which follow it in file order.
        for (std::size_t d = i; d < tree.entries.size(); ++d) {
            if (d != i) {
                std::size_t up = tree.entries[d].parent;
                while (up != 255 && up != i)
                    up = tree.entries[up].parent;
                if (up != i)
                    break;
            }
            mask |= tree.entries[d].bits;
        }
    }
    return mask;
}

} // namespace mostrel::editor

namespace mostrel::editor {

namespace {

// The names as an outline: nodes in file order, so descendants follow.
class MaskOutline : public OutlineSource {
public:
    // Keeps a reference to the tree, which must outlive the outline.
    MaskOutline(const MaskNames& tree, BitSet* shown, BitSet* selected, BitSet* present,
                Control* dialog)
        : OutlineSource(shown, selected, present), tree_(tree), dialog_(dialog) {}

    std::int32_t NextLink(std::int32_t node) override {
        const std::uint8_t next = tree_.entries[std::size_t(node)].next;
        return next == 255 ? n : next;
    }
    std::int32_t Parent(std::int32_t node) override {
        const std::uint8_t parent = tree_.entries[std::size_t(node)].parent;
        return parent == 255 ? n : parent;
    }
    // At most room bytes are copied, and no terminator is written.
    void OwnText(std::int32_t node, char* text, int& position, int room) override {
        const std::string& name = tree_.entries[std::size_t(node)].name;
        const int k = std::max(0, std::min(room, int(name.size())));
        std::memcpy(text + position, name.data(), std::size_t(k));
        position += k;
    }
    void LoadKeys(LongMenu& list) override {
        OutlineSource::LoadKeys(list);
        key_ok_ = std::uint16_t(RsrInt(&list.context, nullptr, "KeyOK"));
        key_esc_ = std::uint16_t(RsrInt(&list.context, nullptr, "KeyEsc"));
        key_zero_ = std::uint16_t(RsrInt(&list.context, nullptr, "Key0"));
    }
    void FilterEvent(Event& event, std::int32_t& cursor, LongMenu& list) override {
        // A key resource left at 0 never ends the dialog, because key 0 is excluded.
        if (event.type == kEvKey && !event.consumed && event.key != 0 &&
            (event.key == key_ok_ || event.key == key_esc_ || event.key == key_zero_)) {
            End(event.key, list);
            event.consumed = 1;
            return;
        }
        OutlineSource::FilterEvent(event, cursor, list);
    }
    // Stays -1 unless one of the three keys ended the dialog.
    std::int32_t result = -1;

private:
    void End(std::uint16_t key, LongMenu& list) {
        if (key == key_esc_) {
            result = -1;
        } else if (key == key_zero_) {
            result = 0;
        } else {
            // OK with nothing selected takes the cursor row, so the mask is not empty by accident.
            if (selected->BitSetCount() == 0) {
                std::uint32_t handle = 0;
                if (LongMenuCursorHandle(list, handle) >= 0 && std::int32_t(handle) < n)
                    MarkItem(LongMenuCursor(list), list, 1);
            }
            std::vector<bool> marked(std::size_t(n), false);
            for (std::int32_t k = selected->BitSetFirst(); k >= 0 && k < n; k = selected->BitSetNext(k))
                marked[std::size_t(k)] = true;
            result = MaskOfSelection(tree_, marked);
        }
        dialog_->control_flags &= std::uint16_t(~kCtlModal);
    }

    const MaskNames& tree_;
    Control* dialog_;
    std::uint16_t key_ok_ = 0, key_esc_ = 0, key_zero_ = 0;
};

} // namespace

std::int32_t MaskChooser(const MaskNames& tree, const char* title, std::uint16_t mask) {
    const std::int32_t n = std::int32_t(tree.entries.size());
    // No entries or no display gives -1, the same as cancelling.
    if (n == 0 || Display() == nullptr)
        return -1;
    BitSet shown(n, "Shown"), selected(n, "Selected"), present(n, "Present");
    present.BitSetFill();
    const std::vector<bool> marked = MaskSelection(tree, mask);
    for (std::int32_t k = 0; k < n; ++k)
        if (marked[std::size_t(k)])
            selected.BitSetSet(k);
    // Shown: the root, the marked nodes and their ancestors, and every
    // sibling of a shown node.
    shown.BitSetSet(0);
    for (std::int32_t k = 0; k < n; ++k)
        if (marked[std::size_t(k)])
            for (std::int32_t p = k; p != 255 && p < n; p = tree.entries[std::size_t(p)].parent)
                shown.BitSetSet(p);
    // k is shown when any child of its parent, including itself, is shown.
    for (std::int32_t k = 1; k < n; ++k) {
        const std::uint8_t parent = tree.entries[std::size_t(k)].parent;
        if (parent != 255 && parent < n)
            for (std::int32_t j = parent + 1; j < n; ++j)
                if (tree.entries[std::size_t(j)].parent == parent && shown.BitSetTest(j)) {
                    shown.BitSetSet(k);
                    break;
                }
    }
    std::int32_t start = -1;
    // A single marked entry becomes the starting cursor instead of a selection, so OK on it yields
    // that entry's mask again.
    if (selected.BitSetCount() == 1) {
        start = selected.BitSetFirst();
        selected.BitSetReset(start);
    }
    Control* dialog = WinCreateFramed("ReadMask", kWinHidden | kWinTabStop, kCtlNoResize,
                                      kFrameBorder | kFrameBackground | kFrameTitle);
    MaskOutline outline(tree, &shown, &selected, &present, dialog);
    OutlineNormalize(outline);
    auto* ok = new String("OK", "String", 0, nullptr);
    auto* empty = new String("W0", "String", 0, nullptr);
    LongMenu* list = LongMenuNew("List", &outline);
    // Its rows from the top, leaving the buttons under them uncovered.
    list->placement = std::uint8_t((list->placement & ~kDockAll) | kDockTop);
    WinInsert(dialog, ok);
    WinInsert(dialog, empty);
    WinInsert(dialog, list);
    WinGiveContext(dialog, title);
    WinOpen(dialog, Display());
    if (start >= 0) {
        std::int32_t item = 0;
        // The start's position counts the shown nodes before it.
        for (std::int32_t k = shown.BitSetFirst(); k >= 0 && k < start; k = shown.BitSetNext(k))
            ++item;
        LongMenuSetCursor(*list, item, true);
    }
    dialog->FocusChild(list);
    WinShow(dialog, 0);
    WinRunModal(dialog, true);
    // Read before the dialog is destroyed; outline is local and lives until the return.
    const std::int32_t result = outline.result;
    WindowDestroy(dialog);
    return result;
}

} // namespace mostrel::editor
