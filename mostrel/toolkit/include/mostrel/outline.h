#pragma once
// An item source showing a tree as an indented outline with box-drawing
// characters: branches fold and unfold, and choosing a node chooses its whole
// branch. The subclass owns the tree, numbered in pre-order, and answers for
// each node its next sibling, its parent and its own text.
#include <cstdint>

#include "mostrel/bit_set.h"
#include "mostrel/long_menu.h"

namespace mostrel {

class OutlineSource : public ItemSource {
public:
    // The sets are the caller's, all of the tree's size.
    OutlineSource(BitSet* shown, BitSet* selected, BitSet* present);

    std::uint32_t Next(std::uint32_t handle) override;
    std::uint32_t Prev(std::uint32_t handle) override;
    std::uint8_t IsMarked(std::uint32_t handle) override;
    int Text(std::uint32_t handle, CellBuffer& cells, int row, LongMenuRow& entry) override;
    int Prepare(LongMenu& list) override;
    void LoadKeys(LongMenu& list) override;
    void FilterEvent(Event& event, std::int32_t& cursor, LongMenu& list) override;
    int MarkItem(std::int32_t item, LongMenu& list, int value) override;

    // The next sibling in the whole tree, n or more when none.
    virtual std::int32_t NextLink(std::int32_t node) = 0;
    // n or more, or -1, for a root.
    virtual std::int32_t Parent(std::int32_t node) = 0;
    // Writes the node's own text at text[position], at most room characters,
    // and moves position past it.
    virtual void OwnText(std::int32_t node, char* text, int& position, int room) = 0;

    BitSet* shown;
    BitSet* selected;
    BitSet* present;
    std::int32_t n = 0;
    std::uint16_t sel_erase = 0, sel_fill = 0, key_down = 0, key_up = 0, key_whole = 0,
                  key_short = 0;
    std::uint8_t end_out = 0;

    bool Valid(std::int32_t node) const { return node >= 0 && node < n; }

private:
    void Rebuild(LongMenu& list, std::int32_t node);
};

std::int32_t OutlineNextSibling(OutlineSource& source, std::int32_t node);
std::int32_t OutlineSubtreeEnd(OutlineSource& source, std::int32_t node);
// -1 when the node has no present child.
std::int32_t OutlineFirstChild(OutlineSource& source, std::int32_t node);
void OutlineNormalize(OutlineSource& source);
int OutlineRefresh(OutlineSource& source, LongMenu& list);
void OutlineLoadKeys(OutlineSource& source, LongMenu& list);

} // namespace mostrel
