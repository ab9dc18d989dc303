// Item commands on the selection.
#include "editor/item_commands.h"

#include <type_traits>

#include "editor/create.h"
#include "editor/items.h"
#include "editor/journal.h"
#include "editor/main_loop.h"
#include "editor/measure.h"
#include "editor/picture_commands.h"
#include "editor/selection.h"
#include "editor/slots.h"
#include "mostrel/sound.h"

namespace mostrel::editor {

namespace {

bool Selected(const PictureView& view, const Prim& p) {
    return p.selected && view.InMask(p);
}

void Recount(PictureView& view) {
    MaskRecount(view.levels, view.items, view.mask_names.group_bounds);
}

// The three vertices of a triangle entered as a closed polyline.
bool TriangleOf(const Prim& item, Point v[3]) {
    if (item.type != kCPLine || item.count != 6)
        return false;
    for (int k = 0; k < 3; ++k)
        v[k] = item.PointAt(2 * k)->pos();
    return true;
}

Prim* CircleAt(PictureView& view, Point centre, std::int32_t radius) {
    Prim* c = PrimCreate(kCircle);
    c->shape = Shape{};
    c->rshape = c->shape;
    c->head->x = c->head->rx = centre.x;
    c->head->y = c->head->ry = centre.y;
    c->tail->x = c->tail->rx = std::int16_t(centre.x + radius);
    c->tail->y = c->tail->ry = centre.y;
    c->levels = view.levels.mask;
    return c;
}

} // namespace

void DeleteSelected(PictureView& view) {
    for (Prim* p = view.items.head; p;) {
        Prim* next = p->next;
        if (Selected(view, *p)) {
            UnlinkObject(view.items, p);
            delete p;
        }
        p = next;
    }
    Recount(view);
    WinInvalidate(&view, nullptr);
}

void DuplicateSelection(PictureView& view) {
    Prim* const first = view.items.head;
    for (Prim* p = view.items.tail; p; p = p->prev) {
        if (Selected(view, *p)) {
            Prim* copy = PrimClone(*p, Point{0, 0});
            if (copy) {
                InsertFront(view, copy);
                p->selected = 0;
                copy->selected = 1;
            }
        }
        if (p == first)
            break;
    }
}

void SeparateLevels(PictureView& view) {
    const std::uint16_t mask = view.levels.mask;
    // Mask 0 holds every item: nothing lies outside it.
    if (mask == 0)
        return;
    for (Prim* p = view.items.head; p; p = p->next) {
        if (!Selected(view, *p) || !(p->levels & ~mask))
            continue;
        Prim* copy = PrimClone(*p, Point{0, 0});
        if (!copy)
            continue;
        copy->selected = 1;
        copy->levels = std::uint16_t(p->levels & ~mask);
        p->levels = mask;
        InsertObject(view.items, p, copy);
        p = copy;
    }
}

void BuildOnSelection(const Builder& builder) {
    PictureView* view = Pics().view;
    PictureSlot* slot = Pics().current;
    if (!view || !slot)
        return;
    if (!RoomForItems(CountSelected(*view, -1)))
        return;
    const int c0 = view->items.count;
    for (Prim* p = view->items.head; p; p = p->next) {
        if (!Selected(*view, *p))
            continue;
        if (Prim* made = builder(*view, *p)) {
            made->selected = 0;
            AppendObject(view->items, made);
        }
    }
    const int n = view->items.count - c0;
    if (n <= 0)
        return;
    auto* r = new ItemsUndo();
    r->a = IndexList{0};
    r->b = IndexRange(n, c0);
    JournalPush(*slot, r);
    Recount(*view);
    WinInvalidate(view, nullptr);
}

Prim* IncircleOf(PictureView& view, Prim& item) {
    Point v[3];
    if (!TriangleOf(item, v))
        return nullptr;
    std::int32_t radius = 0;
    const Point c = Incircle(v[0], v[1], v[2], radius);
    return c == kNoPoint ? nullptr : CircleAt(view, c, radius);
}

Prim* CircumcircleOf(PictureView& view, Prim& item) {
    Point v[3];
    if (!TriangleOf(item, v))
        return nullptr;
    const Point c = CircleBy3Points(v[0], v[1], v[2], Shape{50, 0, 50});
    if (c == kNoPoint)
        return nullptr;
    return CircleAt(view, c, int(ISqrt(std::uint64_t(DistSquared(c, v[0])))));
}

Prim* FillerSwapOf(PictureView&, Prim& item) {
    if (item.type == kCPLine)
        return new FillerPrim(static_cast<const CPLinePrim&>(item));
    if (item.type == kFiller) {
        auto* poly = new CPLinePrim(static_cast<const CPLinePrim&>(item));
        poly->type = kCPLine;
        return poly;
    }
    return nullptr;
}

IndexList ReorderPositions(Reorder rule, const IndexList& old, int count) {
    const int n = old.empty() ? 0 : old[0];
    switch (rule) {
    case Reorder::kTop: return IndexRange(n, count - n);
    case Reorder::kBottom: return IndexRange(n, 0);
    case Reorder::kUpOne: {
        IndexList to = old;
        int limit = count - 1;
        for (int i = n; i >= 1; --i) {
            if (to[i] < limit) {
                ++to[i];
                limit = 0x7FFF;
            } else {
                --limit;
            }
        }
        return to;
    }
    case Reorder::kDownOne: {
        IndexList to = old;
        int limit = 0;
        for (int i = 1; i <= n; ++i) {
            if (to[i] > limit) {
                --to[i];
                limit = -1;
            } else {
                ++limit;
            }
        }
        return to;
    }
    }
    return old;
}

void ReorderSelection(Reorder rule) {
    PictureView* view = Pics().view;
    PictureSlot* slot = Pics().current;
    if (!view || !slot)
        return;
    IndexList old = SelectionIndexList(*view, -1);
    IndexList to = ReorderPositions(rule, old, view->items.count);
    // Journaled even when nothing moves, as every reorder is.
    MoveIndexed(view->items, old, to);
    JournalPush(*slot, new OrderUndo(std::move(to), std::move(old)));
    WinInvalidate(view, nullptr);
}

namespace {

constexpr int kAttrFlags[] = {kFlagColour, kFlagPattern, kFlagFilling, kFlagFont, kFlagAngleKind, kFlagJustify};

// Sets the byte of the kind in the item: whether it changed.
bool SetAttr(Prim& p, int kind, int value) {
    auto set = [&](auto& field) {
        using T = std::remove_reference_t<decltype(field)>;
        const T v = T(value);
        const bool changed = field != v;
        field = v;
        return changed;
    };
    switch (kind) {
    case 0: return set(p.colour);
    case 1: return set(p.pattern);
    case 2: return set(p.filling);
    case 3:
        if (auto* s = dynamic_cast<StringPrim*>(&p))
            return set(s->font);
        return false;
    case 4:
        if (auto* a = dynamic_cast<EllipseAnglePrim*>(&p))
            return set(a->kind);
        return false;
    case 5:
        if (auto* t = dynamic_cast<TextBearingPrim*>(&p))
            return set(t->justification);
        return false;
    default: return false;
    }
}

} // namespace

int SetSelectionAttr(int kind, int value) {
    PictureView* view = Pics().view;
    PictureSlot* slot = Pics().current;
    if (!view || !slot || kind < 0 || kind > 5)
        return 0;
    const int flag = kAttrFlags[kind];
    JournalPush(*slot, ItemsUndoOfSelection(*view, flag));
    bool changed = false;
    for (Prim* p = view->items.head; p; p = p->next) {
        if (!Selected(*view, *p) || !(TypeTable(p->type).flags & flag))
            continue;
        if (p->type == kBlock) {
            if (!(TypeTable(kXFiller).flags & flag))
                continue;
            for (Prim* m = static_cast<BlockPrim*>(p)->members.head; m; m = m->next)
                if (m->type == kXFiller)
                    changed |= SetAttr(*m, kind, value);
        } else {
            changed |= SetAttr(*p, kind, value);
        }
    }
    if (!changed) {
        JournalDropNewest(*slot);
        return 0;
    }
    WinInvalidate(view, nullptr);
    return 1;
}

void DeleteCommand() {
    PictureView* view = Pics().view;
    if (!view || !Pics().current)
        return;
    JournalPush(*Pics().current, ItemsUndoOfDeletion(*view));
    DeleteSelected(*view);
}

void CopyCommand() {
    PictureView* view = Pics().view;
    if (!view || !Pics().current || !RoomForItems(CountSelected(*view, -1)))
        return;
    JournalPush(*Pics().current, ItemsUndoOfFront(CountSelected(*view, -1)));
    DuplicateSelection(*view);
    WinInvalidate(view, nullptr);
    SuccessJingle();
}

void SeparateCommand() {
    PictureView* view = Pics().view;
    if (!view || !Pics().current)
        return;
    int splits = 0;
    for (const Prim* p = view->items.head; p; p = p->next)
        splits += Selected(*view, *p) && view->levels.mask && (p->levels & ~view->levels.mask) ? 1 : 0;
    if (!RoomForItems(splits))
        return;
    JournalPush(*Pics().current, ItemsUndoOfSeparation(*view));
    SeparateLevels(*view);
    Recount(*view);
    WinInvalidate(view, nullptr);
    SuccessJingle();
}

void ToTopCommand() { ReorderSelection(Reorder::kTop); }
void ToBottomCommand() { ReorderSelection(Reorder::kBottom); }
void UpOneCommand() { ReorderSelection(Reorder::kUpOne); }
void DownOneCommand() { ReorderSelection(Reorder::kDownOne); }
void IncircleCommand() { BuildOnSelection(IncircleOf); }
void CircumcircleCommand() { BuildOnSelection(CircumcircleOf); }
void FillerSwapCommand() { BuildOnSelection(FillerSwapOf); }

} // namespace mostrel::editor
