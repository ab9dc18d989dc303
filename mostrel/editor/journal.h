#pragma once
// The undo journal: every change to a picture's items is a record in its
// slot; undo and redo build the reverse record before applying one.
#include <cstdint>
#include <utility>

#include "editor/prim.h"

namespace mostrel::editor {

class PictureView;
struct PictureSlot;

struct UndoRecord {
    virtual ~UndoRecord();
    virtual void Apply(PictureView& view) = 0;
    // Null when memory ran out while building it.
    virtual UndoRecord* Inverse(PictureView& view) = 0;
    UndoRecord* newer = nullptr;
    UndoRecord* older = nullptr;
    // The redo list and counter as they were before the push, given back
    // when the command drops its record because it changed nothing.
    UndoRecord* parked = nullptr; // oldest, linked through newer
    std::uint16_t parked_count = 0;
    // Frees the oldest of them.
    void DropParked();
    std::uint16_t mod_before = 0;
};

// Saved copies of items at positions a, to replace the items at positions b.
struct ItemsUndo : UndoRecord {
    ~ItemsUndo() override { ClearObjects(saved); }
    void Apply(PictureView& view) override;
    UndoRecord* Inverse(PictureView& view) override;
    PrimList saved;
    IndexList a, b;
};

// Positions of the selected items of the current mask whose type has one of
// the attribute flags; -1 takes every type.
IndexList SelectionIndexList(const PictureView& view, int flags);
// For changes made in place to the selection.
ItemsUndo* ItemsUndoOfSelection(const PictureView& view, int flags);
// For a change made in place to one item; changes nothing when the item is
// not in the view.
ItemsUndo* ItemsUndoOfItem(const PictureView& view, const Prim& item);
// For n items about to be inserted at the front: undoing removes them.
ItemsUndo* ItemsUndoOfFront(int n);

// Item commands and transformations.
// Copies of the selection, reinserted by undo.
ItemsUndo* ItemsUndoOfDeletion(const PictureView& view);
// The selection before "_Separ" splits items reaching outside the mask.
ItemsUndo* ItemsUndoOfSeparation(const PictureView& view);

// Moves the items at positions x back to positions y.
struct OrderUndo : UndoRecord {
    OrderUndo(IndexList x_, IndexList y_) : x(std::move(x_)), y(std::move(y_)) {}
    void Apply(PictureView& view) override;
    UndoRecord* Inverse(PictureView& view) override;
    IndexList x, y;
};

void JournalPush(PictureSlot& slot, UndoRecord* record);
void JournalUndo(PictureSlot& slot);
void JournalRedo(PictureSlot& slot);
void JournalDropNewest(PictureSlot& slot);
// Undoes the newest record without a redo entry: a mouse operation cancelled
// after its push leaves picture and history as before.
void JournalRevertNewest(PictureSlot& slot);
// Keeps the newest record's predecessor only (done) or reverts the newest.
void JournalFinish(PictureSlot& slot, int done);
void JournalDropOldestUndo(PictureSlot& slot);
void JournalDropOldestRedo(PictureSlot& slot);
void JournalClearUndo(PictureSlot& slot);
void JournalClearRedo(PictureSlot& slot);
// Lets the allocator drop journal records of the slots when memory runs out.
void JournalReclaimInstall();
void JournalReclaimRemove();

} // namespace mostrel::editor
