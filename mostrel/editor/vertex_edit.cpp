// Reshaping polylines by their handles: every edge carries a midpoint handle;
// a midpoint dragged far enough becomes a vertex, a vertex dropped onto a
// neighbour goes away.
#include <cstdlib>

#include "items.h"
#include "view.h"

namespace mostrel::editor {

namespace {

// The merge distance of the view the item is edited in; none outside a view.
int Disting(GraphicObject* port) {
    auto* plotter = dynamic_cast<ViewPlotter*>(port);
    return plotter ? plotter->view().disting : 0;
}

bool Far(const ControlPoint* a, const ControlPoint* b, int disting) {
    return std::abs(a->x - b->x) + std::abs(a->y - b->y) > disting;
}

// Places and commits the point halfway between a and b.
void Halfway(ControlPoint* m, const ControlPoint* a, const ControlPoint* b) {
    m->x = m->rx = std::int16_t((a->x + b->x) / 2);
    m->y = m->ry = std::int16_t((a->y + b->y) / 2);
}

ControlPoint* InsertAfter(Prim& item, ControlPoint* after) {
    ControlPoint* node = PointTake();
    node->prev = after;
    node->next = after->next;
    (after->next ? after->next->prev : item.tail) = node;
    after->next = node;
    ++item.count;
    return node;
}

void Restore(ControlPoint* p) {
    p->x = p->rx;
    p->y = p->ry;
}

// Inserts a midpoint after every vertex; the closed kinds also close the ring.
void InsertMidpoints(Prim& item, bool closed) {
    for (ControlPoint* v = item.head; v;) {
        ControlPoint* next = v->next;
        if (next || closed)
            Halfway(InsertAfter(item, v), v, next ? next : item.head);
        v = next;
    }
}

// The index of the dragged point; -1 when there is nothing more to do, as
// for a new polyline, which only gets its midpoints.
int EditedIndex(Prim& item, std::int16_t& midpoints, bool closed, ControlPoint* point) {
    if (midpoints == 0) {
        InsertMidpoints(item, closed);
        midpoints = 1;
        return -1;
    }
    return point ? item.PointIndex(point) : -1;
}

// A midpoint dragged far from where it was and from both its vertices
// becomes a vertex between two new midpoints; otherwise it goes back to the
// middle of its edge, so that a handle only nudged adds nothing.
void MidpointDropped(Prim& item, ControlPoint* point, ControlPoint* a, ControlPoint* b, int disting) {
    const bool moved = std::abs(point->x - point->rx) + std::abs(point->y - point->ry) > disting;
    if (moved && Far(point, a, disting) && Far(point, b, disting)) {
        Halfway(InsertAfter(item, a), a, point);
        Halfway(InsertAfter(item, point), point, b);
    } else {
        Halfway(point, a, b);
    }
}

int PolyVertexEdit(Prim& item, std::int16_t& midpoints, GraphicObject* port, ControlPoint* point) {
    const int k = EditedIndex(item, midpoints, true, point);
    if (k < 0)
        return 1;
    const int disting = Disting(port);
    auto next_of = [&](ControlPoint* p) { return p->next ? p->next : item.head; };
    auto prev_of = [&](ControlPoint* p) { return p->prev ? p->prev : item.tail; };
    if (k % 2 == 1) {
        MidpointDropped(item, point, point->prev, next_of(point), disting);
        return 1;
    }
    ControlPoint* before = prev_of(prev_of(point));
    ControlPoint* after = next_of(next_of(point));
    if (Far(point, before, disting) && Far(point, after, disting)) {
        Halfway(prev_of(point), before, point);
        Halfway(next_of(point), point, after);
        return 1;
    }
    if (item.count <= 6) {
        Restore(point); // a triangle keeps its three corners
        return 1;
    }
    if (point == item.head) {
        item.RemovePoint(item.tail);
        item.RemovePoint(point->next);
        // The first vertex becomes the closing edge's midpoint at the end.
        item.head = point->next;
        item.head->prev = nullptr;
        point->prev = item.tail;
        point->next = nullptr;
        item.tail->next = point;
        item.tail = point;
    } else {
        item.RemovePoint(point->prev);
        item.RemovePoint(next_of(point));
    }
    Halfway(point, prev_of(point), next_of(point));
    return 1;
}

int PLineVertexEdit(Prim& item, std::int16_t& midpoints, GraphicObject* port, ControlPoint* point) {
    const int k = EditedIndex(item, midpoints, false, point);
    if (k < 0)
        return 1;
    const int disting = Disting(port);
    if (k % 2 == 1) {
        // A stored list may end with a midpoint.
        if (point->next)
            MidpointDropped(item, point, point->prev, point->next, disting);
        return 1;
    }
    ControlPoint* before = point->prev ? point->prev->prev : nullptr;
    ControlPoint* after = point->next ? point->next->next : nullptr;
    const bool near = (before && !Far(point, before, disting)) || (after && !Far(point, after, disting));
    if (!near) {
        if (before)
            Halfway(point->prev, before, point);
        if (after)
            Halfway(point->next, point, after);
        return 1;
    }
    if (item.count <= 5) {
        Restore(point);
        return 1;
    }
    // An end vertex goes with its one midpoint (the caller must not touch the
    // point afterwards); an inner one becomes the merged edge's midpoint.
    if (!before) {
        item.RemovePoint(point->next);
        item.RemovePoint(point);
    } else if (!after) {
        item.RemovePoint(point->prev);
        item.RemovePoint(point);
    } else {
        item.RemovePoint(point->prev);
        item.RemovePoint(point->next);
        Halfway(point, point->prev, point->next);
    }
    return 1;
}

} // namespace

int PLinePrim::Refresh(GraphicObject* port, ControlPoint* point) {
    return PLineVertexEdit(*this, midpoints, port, point);
}

int CPLinePrim::Refresh(GraphicObject* port, ControlPoint* point) {
    return PolyVertexEdit(*this, midpoints, port, point);
}

} // namespace mostrel::editor
