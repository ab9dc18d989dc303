#pragma once
// Grouping the selected items into one group item and dissolving selected
// groups, each with undo and redo records of its own.
#include <vector>

#include "editor/journal.h"

namespace mostrel::editor {

// One selected group at the end of the list from the items at the positions.
void GroupItems(PictureView& view, const IndexList& positions, std::uint16_t levels);
// Dissolves the groups at the positions: their members, selected and on the
// group's levels, go to the end of the list.
void UngroupItems(PrimList& list, const IndexList& positions);

struct UndoGroup : UndoRecord {
    explicit UndoGroup(IndexList p) : positions(std::move(p)) {}
    void Apply(PictureView& view) override;
    UndoRecord* Inverse(PictureView& view) override;
    IndexList positions;
};

struct RedoGroup : UndoRecord {
    RedoGroup(IndexList p, std::uint16_t l) : positions(std::move(p)), levels(l) {}
    void Apply(PictureView& view) override;
    UndoRecord* Inverse(PictureView& view) override;
    IndexList positions;
    std::uint16_t levels;
};

struct UndoUngroup : UndoRecord {
    // The sizes are counted from the groups standing at the positions.
    UndoUngroup(const PrimList& list, IndexList p);
    void Apply(PictureView& view) override;
    UndoRecord* Inverse(PictureView& view) override;
    IndexList positions;
    IndexList sizes;
    // Each group's own level word, for a group without members to take it
    // from.
    std::vector<std::uint16_t> levels;
};

struct RedoUngroup : UndoRecord {
    explicit RedoUngroup(IndexList p) : positions(std::move(p)) {}
    void Apply(PictureView& view) override;
    UndoRecord* Inverse(PictureView& view) override;
    IndexList positions;
};

void GroupCommand();
void UngroupCommand();

} // namespace mostrel::editor
