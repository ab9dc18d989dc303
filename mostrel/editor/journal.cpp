// Undo records and the journal lists of the picture slots.
#include "editor/journal.h"

#include "editor/background.h"
#include "editor/main_loop.h"
#include "editor/slots.h"
#include "editor/view.h"
#include "mostrel/error_context.h"
#include "mostrel/heap.h"

namespace mostrel::editor {

UndoRecord::~UndoRecord() {
    while (parked)
        DropParked();
}

void UndoRecord::DropParked() {
    UndoRecord* oldest = parked;
    parked = oldest->newer;
    if (parked)
        parked->older = nullptr;
    --parked_count;
    delete oldest;
}

void ItemsUndo::Apply(PictureView& view) {
    if (!b.empty())
        DeleteIndexed(view.items, b);
    if (!a.empty())
        InsertIndexed(view.items, a, saved);
}

UndoRecord* ItemsUndo::Inverse(PictureView& view) {
    ItemsUndo* r = nullptr;
    if (ErrorProtect([&] {
            r = new ItemsUndo();
            r->a = b;
            r->b = a;
            if (!b.empty())
                CloneIndexed(view.items, b, r->saved);
        }) != 0) {
        delete r;
        return nullptr;
    }
    return r;
}

IndexList SelectionIndexList(const PictureView& view, int flags) {
    IndexList list{0};
    std::uint16_t at = 0;
    for (const Prim* p = view.items.head; p; p = p->next, ++at)
        if (p->selected && view.InMask(*p) && (flags == -1 || (TypeTable(p->type).flags & flags)))
            list.push_back(at);
    list[0] = std::uint16_t(list.size() - 1);
    return list;
}

ItemsUndo* ItemsUndoOfSelection(const PictureView& view, int flags) {
    auto* r = new ItemsUndo();
    r->a = SelectionIndexList(view, flags);
    r->b = r->a;
    CloneIndexed(view.items, r->a, r->saved);
    return r;
}

ItemsUndo* ItemsUndoOfItem(const PictureView& view, const Prim& item) {
    auto* r = new ItemsUndo();
    r->a = IndexOf(view.items, &item);
    r->b = r->a;
    if (!r->a.empty())
        CloneIndexed(view.items, r->a, r->saved);
    return r;
}

ItemsUndo* ItemsUndoOfDeletion(const PictureView& view) {
    auto* r = new ItemsUndo();
    r->a = SelectionIndexList(view, -1);
    CloneIndexed(view.items, r->a, r->saved);
    return r;
}

ItemsUndo* ItemsUndoOfFront(int n) {
    auto* r = new ItemsUndo();
    r->b = IndexRange(n, 0);
    return r;
}

ItemsUndo* ItemsUndoOfSeparation(const PictureView& view) {
    auto* r = new ItemsUndo();
    r->a = SelectionIndexList(view, -1);
    // Each item reaching outside the mask is followed by its copy afterwards.
    IndexList after{0};
    std::uint16_t at = 0, shift = 0;
    for (const Prim* p = view.items.head; p; p = p->next, ++at) {
        if (!p->selected || !view.InMask(*p))
            continue;
        after.push_back(std::uint16_t(at + shift));
        if (view.levels.mask && (p->levels & ~view.levels.mask)) {
            ++shift;
            after.push_back(std::uint16_t(at + shift));
        }
    }
    after[0] = std::uint16_t(after.size() - 1);
    r->b = std::move(after);
    CloneIndexed(view.items, r->a, r->saved);
    return r;
}

void OrderUndo::Apply(PictureView& view) {
    MoveIndexed(view.items, x, y);
}

UndoRecord* OrderUndo::Inverse(PictureView&) {
    OrderUndo* r = nullptr;
    if (ErrorProtect([&] { r = new OrderUndo(y, x); }) != 0)
        return nullptr;
    return r;
}

namespace {

struct Ends {
    UndoRecord*& newest;
    UndoRecord*& oldest;
    std::uint16_t& count;
};
Ends UndoList(PictureSlot& s) {
    return {s.undo_newest, s.undo_oldest, s.undo_count};
}
Ends RedoList(PictureSlot& s) {
    return {s.redo_newest, s.redo_oldest, s.redo_count};
}

void PushNewest(Ends e, UndoRecord* r) {
    r->older = e.newest;
    r->newer = nullptr;
    if (e.newest)
        e.newest->newer = r;
    else
        e.oldest = r;
    e.newest = r;
    ++e.count;
}

// Unlinks the record at one end of a list.
UndoRecord* Take(Ends e, bool newest) {
    UndoRecord*& end = newest ? e.newest : e.oldest;
    UndoRecord* r = end;
    if (!r)
        return nullptr;
    end = newest ? r->older : r->newer;
    if (!end)
        (newest ? e.oldest : e.newest) = nullptr;
    else if (newest)
        end->newer = nullptr;
    else
        end->older = nullptr;
    --e.count;
    return r;
}
UndoRecord* TakeNewest(Ends e) {
    return Take(e, true);
}
UndoRecord* TakeOldest(Ends e) {
    return Take(e, false);
}

// Undo and redo: the inverse goes onto the other list before the record applies.
void Replay(PictureSlot& slot, Ends from, Ends to, int step) {
    PictureView* view = slot.view;
    UndoRecord* r = TakeNewest(from);
    if (!r || !view) {
        delete r;
        return;
    }
    // Without memory for the way back the step is still taken.
    UndoRecord* inverse = nullptr;
    if (ErrorProtect([&] { inverse = r->Inverse(*view); }) == 0 && inverse)
        PushNewest(to, inverse);
    r->Apply(*view);
    delete r;
    if (view->mod_count != 0x8000)
        view->mod_count = std::uint16_t(view->mod_count + step);
    MaskRecount(view->levels, view->items, view->mask_names.group_bounds);
    WinInvalidate(view, nullptr);
    RequestRefresh();
}

class JournalReclaim : public ReclaimProvider {
public:
    std::int16_t UndoCount(int slot) const override { return Count(slot, true); }
    // The redo history a command set aside until it is known to change
    // something counts as redo records too.
    std::int16_t RedoCount(int slot) const override { return Count(slot, false); }
    void JournalDropOldestRedo(int slot) override {
        if (!Pics().slots)
            return;
        PictureSlot& s = (*Pics().slots)[std::size_t(slot)];
        if (s.redo_count == 0 && s.undo_newest && s.undo_newest->parked) {
            s.undo_newest->DropParked();
            RequestRefresh();
            return;
        }
        editor::JournalDropOldestRedo(s);
    }
    void JournalDropOldestUndo(int slot) override {
        if (Pics().slots)
            editor::JournalDropOldestUndo((*Pics().slots)[std::size_t(slot)]);
    }
    int BackgroundRasterFree() override { return editor::BackgroundRasterFree(); }

private:
    static std::int16_t Count(int slot, bool undo) {
        if (!Pics().slots || slot < 0 || slot >= kSlotCount)
            return 0;
        const PictureSlot& s = (*Pics().slots)[std::size_t(slot)];
        if (undo)
            return std::int16_t(s.undo_count);
        return std::int16_t(s.redo_count + (s.undo_newest ? s.undo_newest->parked_count : 0));
    }
};

JournalReclaim gReclaim;

} // namespace

void JournalPush(PictureSlot& slot, UndoRecord* record) {
    // Only the newest record can give its redo history back: an older one's goes.
    if (UndoRecord* older = slot.undo_newest)
        while (older->parked)
            older->DropParked();
    PushNewest(UndoList(slot), record);
    if (PictureView* v = slot.view) {
        record->mod_before = v->mod_count;
        v->mod_count = std::int16_t(v->mod_count) < 0 ? 0x8000 : std::uint16_t(v->mod_count + 1);
    }
    // The redo list leaves the slot with the record, which frees it once the
    // command keeps its change.
    record->parked = slot.redo_oldest;
    record->parked_count = slot.redo_count;
    slot.redo_oldest = slot.redo_newest = nullptr;
    slot.redo_count = 0;
    RequestRefresh();
}

void JournalUndo(PictureSlot& slot) {
    Replay(slot, UndoList(slot), RedoList(slot), -1);
}

void JournalRedo(PictureSlot& slot) {
    Replay(slot, RedoList(slot), UndoList(slot), +1);
}

void JournalDropNewest(PictureSlot& slot) {
    UndoRecord* r = TakeNewest(UndoList(slot));
    if (!r)
        return;
    // A command that changed nothing leaves the history as it found it.
    if (slot.view)
        slot.view->mod_count = r->mod_before;
    if (r->parked && slot.redo_count == 0) {
        slot.redo_oldest = slot.redo_newest = r->parked;
        while (slot.redo_newest->newer)
            slot.redo_newest = slot.redo_newest->newer;
        slot.redo_count = r->parked_count;
        r->parked = nullptr;
        r->parked_count = 0;
    }
    delete r;
    RequestRefresh();
}

void JournalRevertNewest(PictureSlot& slot) {
    UndoRecord* r = slot.undo_count ? slot.undo_newest : nullptr;
    if (!r || !slot.view)
        return;
    PictureView& view = *slot.view;
    r->Apply(view);
    // The drop gives back the counter and the redo history the push parked.
    JournalDropNewest(slot);
    MaskRecount(view.levels, view.items, view.mask_names.group_bounds);
    WinInvalidate(&view, nullptr);
}

void JournalFinish(PictureSlot& slot, int done) {
    if (done)
        JournalDropNewest(slot);
    else
        JournalRevertNewest(slot);
}

void JournalDropOldestUndo(PictureSlot& slot) {
    delete TakeOldest(UndoList(slot));
    RequestRefresh();
}

void JournalDropOldestRedo(PictureSlot& slot) {
    delete TakeOldest(RedoList(slot));
    RequestRefresh();
}

// An empty list asks for the refresh too: a closing frame relies on it to
// have the states recomputed with one picture fewer.
void JournalClearUndo(PictureSlot& slot) {
    while (slot.undo_count)
        JournalDropOldestUndo(slot);
    RequestRefresh();
}

void JournalClearRedo(PictureSlot& slot) {
    while (slot.redo_count)
        JournalDropOldestRedo(slot);
    RequestRefresh();
}

void JournalReclaimInstall() {
    SlotJournalClear = [](PictureSlot& s) {
        JournalClearUndo(s);
        JournalClearRedo(s);
    };
    HeapSetReclaimProvider(&gReclaim);
}

void JournalReclaimRemove() {
    HeapSetReclaimProvider(nullptr);
}

} // namespace mostrel::editor
