// The clipboard of items.
#include "editor/clipboard.h"

#include "editor/create.h"
#include "editor/interactive_transform.h"
#include "editor/item_commands.h"
#include "editor/journal.h"
#include "editor/main_loop.h"
#include "editor/measure.h"
#include "editor/picture_commands.h"
#include "editor/selection.h"
#include "editor/slots.h"
#include "editor/view.h"

namespace mostrel::editor {

PrimList& Clipboard() {
    static PrimList list;
    return list;
}

void ClipboardClear() {
    ClearObjects(Clipboard());
}

void ClipCopy() {
    RequestRefresh();
    ClipboardClear();
    PictureView* view = Pics().view;
    if (!view)
        return;
    for (Prim* p = view->items.head; p; p = p->next)
        if (p->selected)
            if (Prim* copy = PrimClone(*p, Point{0, 0}))
                AppendObject(Clipboard(), copy);
}

int ClipPaste() {
    PictureView* view = Pics().view;
    PictureSlot* slot = Pics().current;
    PrimList& clip = Clipboard();
    if (!view || !slot || clip.count == 0 || !RoomForItems(clip.count))
        return 0;
    RequestRefresh();
    view->MapUpdate();
    bool visible = false;
    for (Prim* p = clip.head; p && !visible; p = p->next)
        visible = RectTest(*p, view->pic_visible, &view->plotter) != 0;
    int pasted = 0;
    for (Prim* p = clip.tail; p; p = p->prev) {
        Prim* copy = PrimClone(*p, Point{0, 0});
        if (!copy)
            continue;
        InsertFront(*view, copy);
        copy->Refresh(&view->plotter, nullptr);
        view->ItemHandles(*copy);
        copy->selected = 1;
        ++pasted;
    }
    // With no copy made there is nothing to move and no record of its own:
    // the journal's newest record is the command before, which stays.
    if (pasted == 0)
        return 0;
    // Its undo takes away what was pasted, not a copy that could not be made
    // and in its place an item that was there before.
    JournalPush(*slot, ItemsUndoOfFront(pasted));
    // In full integers: near the lowest coordinates the middle lies beyond
    // them, and the scroll stops at the picture's edge.
    int target_x = view->visible.x1, target_y = view->visible.y1;
    if (!visible && clip.head->head) {
        const Rect& v = view->pic_visible;
        target_x = clip.head->head->x - (v.x2 - v.x1 + 1) / 2;
        target_y = clip.head->head->y - (v.y2 - v.y1 + 1) / 2;
    }
    ++RepaintHold();
    view->Update();
    view->ScrollTo(target_x, target_y);
    --RepaintHold();
    if (view->parent)
        WinInvalidate(view->parent, nullptr);
    const int done = MouseTransform(*view, kMoveKind);
    JournalFinish(*slot, done);
    MaskRecount(view->levels, view->items, view->mask_names.group_bounds);
    return done;
}

void ClipCutCommand() {
    ClipCopy();
    DeleteCommand();
}

void ClipCopyCommand() {
    ClipCopy();
    DeselectAllUnfiltered();
}

void ClipPasteCommand() {
    DeselectAllUnfiltered();
    ClipPaste();
}

} // namespace mostrel::editor
