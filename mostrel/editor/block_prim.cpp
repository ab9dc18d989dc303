/*
 * A block item: a group of member items that is read, written, printed, drawn, transformed,
 * remembered and committed as one, each operation walking the members list in order. The members
 * are read, written and printed while a NoLevelWordsRaise is held, and the group's own levels word
 * is only handled when NoLevelWords() is 0. Refresh fits the group's nine handles to the box its
 * members draw into, and dragging a handle transforms the whole group.
 */
#include "items.h"
#include "measure.h"
#include "mostrel/error_context.h"
#include "transform.h"

namespace mostrel::editor {

BlockPrim::BlockPrim(RecordIn& in) : Prim(kBlock, 9) {
    // A negative member count raises a bad-data error; the second function given to ErrorBuild
    // clears any members already read.
    ErrorBuild(
        [&] {
            if (NoLevelWords() == 0)
                levels = in.Word();
            int n = in.Int();
            if (n < 0)
                ErrorRaise(kErrorBadData);
            NoLevelWordsRaise raise;
            ReadObjects(members, in, n);
        },
        [&] { ClearObjects(members); });
}

BlockPrim::BlockPrim(const BlockPrim& o) : Prim(o, 0) {
    ErrorBuild(
        [&] {
            // A member whose clone comes back null is skipped, so the copy can hold fewer members
            // than o.
            for (Prim* m = o.members.head; m; m = m->next)
                if (Prim* c = PrimClone(*m, {}))
                    AppendObject(members, c);
        },
        [&] { ClearObjects(members); });
}

BlockPrim::~BlockPrim() { ClearObjects(members); }

void BlockPrim::Draw(GraphicObject& g, int flag) {
    for (Prim* m = members.head; m; m = m->next)
        m->Draw(g, flag);
}

int BlockPrim::Refresh(GraphicObject* port, ControlPoint*) {
    for (Prim* m = members.head; m; m = m->next)
        m->Refresh(port, nullptr);
    // Fillings are recomputed only after every member has refreshed.
    FillingsRecompute(members);
    // The box is not stored: it is measured by drawing the members into a BoxPlotter.
    BoxPlotter box(port);
    Draw(box, 0);
    Rect r = box.box();
    // A group of nothing has no box to put its handles on: they stay.
    if (r.x1 > r.x2 || r.y1 > r.y2)
        return 1;
    Point corner{r.x1, r.y1};
    Point size{std::int16_t(r.x1 - r.x2 + 1), std::int16_t(r.y1 - r.y2 + 1)};
    // For each of the first nine handles, in list order, the JustifyPoint code that places it on
    // the box.
    static const int codes[9] = {5, 0, 2, 8, 10, 4, 6, 1, 9};
    int k = 0;
    for (ControlPoint* p = head; p && k < 9; p = p->next, ++k) {
        Point q = JustifyPoint(corner, size, codes[k]);
        p->x = p->rx = q.x;
        p->y = p->ry = q.y;
    }
    return 1;
}

void BlockPrim::Write(RecordOut& out) {
    out.Byte(kBlock);
    if (NoLevelWords() == 0)
        out.Word(levels);
    out.Word(members.count);
    NoLevelWordsRaise raise;
    WriteObjects(members, out);
}

void BlockPrim::Print(std::string& out) {
    Appendf(out, "\nBlock %d", members.count);
    if (NoLevelWords() == 0)
        Appendf(out, " %u", unsigned(levels));
    out += '\n';
    {
        NoLevelWordsRaise raise;
        PrintObjects(members, out);
    }
    out += "\nEndBlock\n";
}

void BlockPrim::Transform(const Transformation& t) {
    PrimTransform(*this, t);
    for (Prim* m = members.head; m; m = m->next)
        m->Transform(t);
}

void BlockPrim::Remember() {
    Prim::Remember();
    for (Prim* m = members.head; m; m = m->next)
        m->Remember();
}

void BlockPrim::Commit(int flag) {
    Prim::Commit(flag);
    for (Prim* m = members.head; m; m = m->next)
        m->Commit(flag);
}

int BlockPrim::RememberPoint(ControlPoint* p) {
    Prim::RememberPoint(p);
    Remember();
    return 1;
}

int BlockPrim::MovePoint(ControlPoint* p, Point to, Point from) {
    int k = PointIndex(p);
    if (k < 0)
        return 0;
    // One Transformation object is reused by every call.
    static Transformation shared;
    // An unknown handle or a failed build returns 0 and leaves the group where it was.
    if (!BuildForHandle(k, {head->rx, head->ry}, from, to, shared))
        return 0;
    Transform(shared);
    Prim::MovePoint(p, to, from);
    return 1;
}

void BlockPrim::CommitPoint(ControlPoint* p, int flag) {
    Prim::CommitPoint(p, flag);
    Commit(flag);
}

} // namespace mostrel::editor
