// Groups and their undo records.
#include "editor/grouping.h"

#include "editor/items.h"
#include "editor/picture_commands.h"
#include "editor/slots.h"
#include "editor/view.h"

namespace mostrel::editor {

namespace {

// The items at the positions, in list order.
std::vector<Prim*> At(const PrimList& list, const IndexList& positions) {
    std::vector<Prim*> found;
    std::size_t k = 1;
    int at = 0;
    for (Prim* p = list.head; p && k < positions.size(); p = p->next, ++at)
        if (at == positions[k]) {
            found.push_back(p);
            ++k;
        }
    return found;
}

void MoveAll(PrimList& from, PrimList& to) {
    while (Prim* p = from.head) {
        UnlinkObject(from, p);
        AppendObject(to, p);
    }
}

void Changed(PictureView& view) {
    MaskRecount(view.levels, view.items, view.mask_names.group_bounds);
    WinInvalidate(&view, nullptr);
}

} // namespace

void GroupItems(PictureView& view, const IndexList& positions, std::uint16_t levels) {
    auto* group = static_cast<BlockPrim*>(PrimCreate(kBlock));
    for (Prim* p : At(view.items, positions)) {
        Prim* copy = PrimClone(*p, Point{0, 0});
        copy->selected = p->selected;
        AppendObject(group->members, copy);
    }
    DeleteIndexed(view.items, positions);
    group->Refresh(&view.plotter, nullptr);
    group->levels = levels;
    group->selected = 1;
    AppendObject(view.items, group);
}

void UngroupItems(PrimList& list, const IndexList& positions) {
    for (Prim* p : At(list, positions)) {
        auto* group = static_cast<BlockPrim*>(p);
        for (Prim* m = group->members.head; m; m = m->next) {
            m->levels = group->levels;
            m->selected = 1;
        }
        FillingsClear(group->members);
        MoveAll(group->members, list);
    }
    DeleteIndexed(list, positions);
}

void UndoGroup::Apply(PictureView& view) {
    auto* group = static_cast<BlockPrim*>(view.items.tail);
    if (!group || group->type != kBlock)
        return;
    FillingsClear(group->members);
    if (InsertIndexed(view.items, positions, group->members) || group->members.count == 0) {
        UnlinkObject(view.items, group);
        delete group;
    }
}

UndoRecord* UndoGroup::Inverse(PictureView& view) {
    const std::uint16_t levels = view.items.tail ? view.items.tail->levels : 0;
    return new RedoGroup(positions, levels);
}

void RedoGroup::Apply(PictureView& view) {
    GroupItems(view, positions, levels);
}

UndoRecord* RedoGroup::Inverse(PictureView&) {
    return new UndoGroup(positions);
}

UndoUngroup::UndoUngroup(const PrimList& list, IndexList p) : positions(std::move(p)) {
    sizes = IndexList{0};
    for (Prim* g : At(list, positions)) {
        sizes.push_back(std::uint16_t(g->type == kBlock ? static_cast<BlockPrim*>(g)->members.count : 0));
        levels.push_back(g->levels);
    }
    sizes[0] = std::uint16_t(sizes.size() - 1);
}

void UndoUngroup::Apply(PictureView& view) {
    int total = 0;
    for (std::size_t i = 1; i < sizes.size(); ++i)
        total += sizes[i];
    if (total > view.items.count)
        return;
    PrimList groups;
    for (std::size_t i = 1; i < sizes.size(); ++i) {
        auto* group = static_cast<BlockPrim*>(PrimCreate(kBlock));
        group->levels = levels[i - 1];
        const int from = view.items.count - total;
        Prim* p = view.items.head;
        for (int k = 0; k < from; ++k)
            p = p->next;
        for (int k = 0; k < sizes[i] && p; ++k) {
            Prim* next = p->next;
            Prim* copy = PrimClone(*p, Point{0, 0});
            copy->selected = p->selected;
            if (k == 0)
                group->levels = p->levels;
            AppendObject(group->members, copy);
            UnlinkObject(view.items, p);
            delete p;
            p = next;
        }
        total -= sizes[i];
        group->Refresh(&view.plotter, nullptr);
        group->selected = 1;
        AppendObject(groups, group);
    }
    InsertIndexed(view.items, positions, groups);
    ClearObjects(groups);
}

UndoRecord* UndoUngroup::Inverse(PictureView&) {
    return new RedoUngroup(positions);
}

void RedoUngroup::Apply(PictureView& view) {
    UngroupItems(view.items, positions);
}

UndoRecord* RedoUngroup::Inverse(PictureView& view) {
    return new UndoUngroup(view.items, positions);
}

void GroupCommand() {
    PictureView* view = Pics().view;
    PictureSlot* slot = Pics().current;
    if (!view || !slot)
        return;
    IndexList positions = SelectionIndexList(*view, -1);
    if (positions[0] < 2)
        return;
    GroupItems(*view, positions, view->levels.mask);
    JournalPush(*slot, new UndoGroup(std::move(positions)));
    Changed(*view);
}

void UngroupCommand() {
    PictureView* view = Pics().view;
    PictureSlot* slot = Pics().current;
    if (!view || !slot)
        return;
    IndexList positions = SelectionIndexList(*view, kFlagGroup);
    if (positions[0] == 0)
        return;
    int adding = 0;
    for (Prim* p : At(view->items, positions))
        adding += static_cast<BlockPrim*>(p)->members.count - 1;
    if (!RoomForItems(adding))
        return;
    JournalPush(*slot, new UndoUngroup(view->items, positions));
    UngroupItems(view->items, positions);
    Changed(*view);
}

} // namespace mostrel::editor
