#include <algorithm>

#include "items.h"
#include "mostrel/error_context.h"

namespace mostrel::editor {

void AppendObject(PrimList& list, Prim* item) {
    item->prev = list.tail;
    item->next = nullptr;
    (list.tail ? list.tail->next : list.head) = item;
    list.tail = item;
    ++list.count;
}

void InsertObject(PrimList& list, Prim* anchor, Prim* item) {
    item->prev = anchor;
    item->next = anchor->next;
    anchor->next = item;
    (item->next ? item->next->prev : list.tail) = item;
    ++list.count;
}

void UnlinkObject(PrimList& list, Prim* item) {
    (item->prev ? item->prev->next : list.head) = item->next;
    (item->next ? item->next->prev : list.tail) = item->prev;
    --list.count;
}

void ClearObjects(PrimList& list) {
    for (Prim* p = list.head; p;) {
        Prim* n = p->next;
        delete p;
        p = n;
    }
    list = PrimList{};
}

void WriteObjects(const PrimList& list, RecordOut& out) {
    for (Prim* p = list.head; p; p = p->next)
        p->Write(out);
}

void PrintObjects(const PrimList& list, std::string& out) {
    for (Prim* p = list.head; p; p = p->next)
        p->Print(out);
}

void ReadObjects(PrimList& list, RecordIn& in, int n) {
    ClearObjects(list);
    for (int i = 0; i < n; ++i) {
        if (in.AtEnd())
            ErrorRaise(kErrorBadData);
        Prim* p = PrimRead(in);
        if (!p)
            ErrorRaise(kErrorBadData);
        AppendObject(list, p);
    }
}

IndexList IndexRange(int n, int first) {
    IndexList l{std::uint16_t(n)};
    for (int i = 0; i < n; ++i)
        l.push_back(std::uint16_t(first + i));
    return l;
}

IndexList IndexOf(const PrimList& list, const Prim* item) {
    int i = 0;
    for (Prim* p = list.head; p; p = p->next, ++i)
        if (p == item)
            return {1, std::uint16_t(i)};
    return {};
}

namespace {

// Positions ascending and each below the limit.
bool Valid(const IndexList& index, int limit) {
    if (index.empty() || index[0] != index.size() - 1)
        return false;
    for (std::size_t k = 1; k < index.size(); ++k)
        if (index[k] >= limit || (k > 1 && index[k] <= index[k - 1]))
            return false;
    return true;
}

// Calls visit with the item at each position (numbered before the call) and
// its successor; visit may unlink the item.
template <class Visit> void ForIndexed(const PrimList& list, const IndexList& index, Visit&& visit) {
    Prim* p = list.head;
    int at = 0;
    for (std::size_t k = 1; k < index.size(); ++k) {
        while (at < index[k])
            p = p->next, ++at;
        Prim* n = p->next;
        visit(p);
        p = n;
        ++at;
    }
}

} // namespace

bool DeleteIndexed(PrimList& list, const IndexList& index) {
    if (!Valid(index, list.count))
        return false;
    ForIndexed(list, index, [&](Prim* p) {
        UnlinkObject(list, p);
        delete p;
    });
    return true;
}

bool InsertIndexed(PrimList& list, const IndexList& index, PrimList& source) {
    if (!Valid(index, list.count + source.count) || index[0] != source.count)
        return false;
    Prim* before = nullptr;
    Prim* current = list.head;
    int at = 0;
    for (std::size_t k = 1; k < index.size(); ++k) {
        while (at < index[k]) {
            before = current;
            current = current->next;
            ++at;
        }
        Prim* item = source.head;
        source.head = item->next;
        if (before)
            InsertObject(list, before, item);
        else {
            item->prev = nullptr;
            item->next = list.head;
            (list.head ? list.head->prev : list.tail) = item;
            list.head = item;
            ++list.count;
        }
        current = item;
    }
    source = PrimList{};
    return true;
}

bool MoveIndexed(PrimList& list, const IndexList& from, const IndexList& to) {
    if (!Valid(from, list.count) || !Valid(to, list.count) || from[0] != to[0])
        return false;
    PrimList moved;
    ForIndexed(list, from, [&](Prim* p) {
        UnlinkObject(list, p);
        AppendObject(moved, p);
    });
    return InsertIndexed(list, to, moved);
}

bool CloneIndexed(const PrimList& list, const IndexList& index, PrimList& target) {
    if (!Valid(index, list.count))
        return false;
    ForIndexed(list, index, [&](Prim* p) {
        if (Prim* c = PrimClone(*p, {})) {
            c->selected = p->selected;
            AppendObject(target, c);
        }
    });
    return true;
}

// ---- factories --------------------------------------------------------------

Prim* PrimCreate(int type) {
    switch (type) {
    case kPoint: return new PointPrim;
    case kLine: return new LinePrim;
    case kPLine: return new PLinePrim;
    case kCircle: return new EllipsePrim;
    case kCircle3: return new Ellipse3Prim;
    case kArc: return new EllipseArcPrim;
    case kBezier: return new BezierPrim;
    case kString: return new StringPrim;
    case kText: return new TextPrim;
    case kCPLine: return new CPLinePrim(3, 0);
    case kFiller: return new FillerPrim;
    case kAngle: return new EllipseAnglePrim;
    case kBlock: return new BlockPrim;
    case kXFiller: return new XFillerPrim;
    case kQuadrat: return new QuadratPrim;
    case kRectangle: return new RectanglePrim;
    default: return nullptr;
    }
}

Prim* PrimCreateAt(int type, std::initializer_list<Point> points) {
    Prim* p = PrimCreate(type);
    if (!p)
        return nullptr;
    ControlPoint* c = p->head;
    for (Point q : points) {
        if (!c)
            c = p->AddPoint(q);
        c->x = c->rx = q.x;
        c->y = c->ry = q.y;
        c = c->next;
    }
    return p;
}

Prim* PrimRead(RecordIn& in) {
    int code = in.Byte();
    if (in.AtEnd())
        return nullptr;
    switch (code) {
    case kPoint: return new PointPrim(code, in);
    case kLine: return new LinePrim(code, in);
    case kPLine: return new PLinePrim(code, in);
    case kCircle:
    case kEllipse: return new EllipsePrim(kEllipse, code, in);
    case kCircle3:
    case kEllipse3: return new Ellipse3Prim(code, in);
    case kArc:
    case kEllipseArc: return new EllipseArcPrim(code, in);
    case kBezier: return new BezierPrim(code, in);
    case kString:
    case kJustString: return new StringPrim(code, in);
    case kText:
    case kJustText: return new TextPrim(code, in);
    case kCPLine: return new CPLinePrim(code, in);
    case kFiller: return new FillerPrim(code, in);
    case kAngle:
    case kEllipseAngle: return new EllipseAnglePrim(code, in);
    case kBlock: return new BlockPrim(in);
    case kXFiller: return new XFillerPrim(code, in);
    default: ErrorRaise(kErrorBadData);
    }
}

Prim* PrimClone(const Prim& item, Point offset) {
    if (item.type >= kQuadrat || (item.type >= kCircle && item.type <= kArc) || item.type == kString ||
        item.type == kText || item.type == kAngle)
        return nullptr;
    Prim* copy = item.Copy();
    if (!copy)
        return nullptr;
    copy->Remember();
    copy->Transform(MoveTransformation(offset));
    copy->Commit(1);
    return copy;
}

} // namespace mostrel::editor
