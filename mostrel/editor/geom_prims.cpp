#include <algorithm>

#include "items.h"
#include "mostrel/resource.h"
#include "transform.h"

namespace mostrel::editor {

namespace {

void Prologue(const Prim& p, GraphicObject& g) {
    g.SetColour(p.colour);
    g.SetLineStyle(p.pattern);
    g.Begin();
}

// The points a polyline draws: vertices always, the midpoint being edited,
// every point while the midpoints are not yet inserted.
template <class Sink> void PolyPoints(const Prim& p, int midpoints, int flag, Sink&& sink) {
    int i = 1;
    for (ControlPoint* q = p.head->next; q; q = q->next, ++i)
        if (i % 2 == 0 || i == -(flag + 1) || midpoints == 0)
            sink(q->pos());
}

} // namespace

void PointPrim::Draw(GraphicObject& g, int) {
    g.SetColour(colour);
    g.Begin();
    g.Pen(head->pos(), width - 1);
    g.End();
}

void PLinePrim::Draw(GraphicObject& g, int flag) {
    Prologue(*this, g);
    g.MoveTo(head->pos());
    PolyPoints(*this, midpoints, flag, [&](Point q) { g.LineTo(q); });
    g.End();
}

void CPLinePrim::Draw(GraphicObject& g, int flag) {
    Prologue(*this, g);
    g.MoveTo(head->pos());
    bool filter = -(flag + 1) > 0;
    Point last = head->pos(), before = kNoPoint;
    auto to = [&](Point q) {
        if (filter) {
            if (q == last)
                return;
            if (q == before) {
                last = q;
                return;
            }
            before = last;
            last = q;
        }
        g.LineTo(q);
    };
    PolyPoints(*this, midpoints, flag, to);
    to(head->pos());
    g.End();
}

void FillerPrim::Draw(GraphicObject& g, int flag) {
    g.SetFill(filling + 0x8000);
    g.SetColour(colour);
    g.SetLineStyle(pattern);
    g.Begin();
    CPLinePrim::Draw(g, flag);
    if (flag == 0) {
        g.PolyBegin();
        CPLinePrim::Draw(g, 0);
        g.PolyEnd();
    }
    g.End();
}

void EllipsePrim::Draw(GraphicObject& g, int) {
    Prologue(*this, g);
    Point c = head->pos();
    g.Conic(c, shape.a, shape.b, shape.c, EllipseMetric(head->next->pos(), c, shape), {}, {});
    g.End();
}

void Ellipse3Prim::Draw(GraphicObject& g, int flag) {
    Point p1 = head->pos(), p2 = head->next->pos(), p3 = tail->pos();
    Point c = CircleBy3Points(p1, p2, p3, shape);
    if (c == kNoPoint)
        return Prim::Draw(g, flag);
    Prologue(*this, g);
    g.Conic(c, shape.a, shape.b, shape.c, EllipseMetric(p1, c, shape), {}, {});
    g.End();
}

void EllipseArcPrim::Draw(GraphicObject& g, int) {
    Point p1 = head->pos(), p2 = head->next->pos(), p3 = tail->pos();
    Point c = CircleBy3Points(p1, p2, p3, shape);
    if (c == kNoPoint)
        return Prim::Draw(g, 0);
    Prologue(*this, g);
    const std::int64_t r = EllipseMetric(p1, c, shape);
    if (CrossPositive(p1, p2, p3))
        g.Conic(c, shape.a, shape.b, shape.c, r, p3, p1);
    else
        g.Conic(c, shape.a, shape.b, shape.c, r, p1, p3);
    g.End();
}

AngleKinds& AngleMarkKinds() {
    static AngleKinds kinds;
    return kinds;
}

void AngleMarkKindsLoad() {
    auto load = [](const char* key) {
        std::vector<int> v;
        RsrList list = RsrInts(nullptr, "Prims", key);
        for (int i = 0; i < list.count; ++i)
            v.push_back(list.Get(i));
        return v;
    };
    AngleKinds& k = AngleMarkKinds();
    k.arcs = load("AnNAr");
    k.first = load("AnSAr");
    k.mul = load("AnRMAr");
    k.div = load("AnRDAr");
}

EllipseAnglePrim::EllipseAnglePrim() : Prim(kEllipseAngle, 0) {
    kind = std::int8_t(Current().angle_kind);
    pattern = 0;
}

EllipseAnglePrim::EllipseAnglePrim(int code, RecordIn& in) : Prim(kEllipseAngle, code, in) {
    kind = std::int8_t(in.Byte());
    if (kind < 0 || kind >= AngleMarkKinds().count())
        kind = 0;
}

void EllipseAnglePrim::Draw(GraphicObject& g, int) {
    const AngleKinds& k = AngleMarkKinds();
    Point v = head->pos(), a = head->next->pos(), b = tail->pos();
    Prologue(*this, g);
    if (kind >= 0 && kind < k.count()) {
        int da = int(ISqrt(std::uint64_t(std::max<std::int64_t>(0, EllipseMetric(a, v, shape)))));
        int db = int(ISqrt(std::uint64_t(std::max<std::int64_t>(0, EllipseMetric(b, v, shape)))));
        for (int i = 0; i < k.arcs[std::size_t(kind)]; ++i) {
            std::size_t j = std::size_t(k.first[std::size_t(kind)] + i);
            // A kind that names arcs beyond the lists, or a zero divisor, draws no arc.
            if (j >= k.mul.size() || j >= k.div.size() || k.div[j] == 0)
                break;
            // The radius is kept whole: legs longer than some 4600 units put
            // it past 16 bits, where it would turn negative and the arc would
            // go to the far side of the vertex.
            const std::int64_t r = std::int64_t(da + db) * k.mul[j] / k.div[j];
            auto leg = [&](Point p, int d) {
                if (d == 0)
                    return v;
                std::int64_t dx = std::int64_t(p.x - v.x) * r / d,
                             dy = std::int64_t(p.y - v.y) * r / d;
                // An end beyond the plane is pulled back along its leg: the
                // direction is what places the arc's end.
                auto room = [](int at, std::int64_t by) {
                    return std::max<std::int64_t>(0, by < 0 ? at + 32767 : 32767 - at);
                };
                const std::int64_t rx = room(v.x, dx), ry = room(v.y, dy);
                const bool over_x = std::abs(dx) > rx, over_y = std::abs(dy) > ry;
                if (over_x || over_y) {
                    const bool by_x = over_x && (!over_y || std::abs(dx) * ry >= std::abs(dy) * rx);
                    const std::int64_t num = by_x ? rx : ry, den = std::abs(by_x ? dx : dy);
                    dx = dx * num / den;
                    dy = dy * num / den;
                }
                return Point{std::int16_t(v.x + dx), std::int16_t(v.y + dy)};
            };
            g.Conic(v, shape.a, shape.b, shape.c, r * r, leg(a, da), leg(b, db));
        }
    }
    g.End();
}

void EllipseAnglePrim::Write(RecordOut& out) {
    Prim::Write(out);
    out.Byte(kind);
}

void EllipseAnglePrim::Transform(const Transformation& t) {
    Prim::Transform(t);
    if (std::int64_t(t.b) * t.c > std::int64_t(t.a) * t.d) {
        ControlPoint* p = head->next;
        std::swap(p->x, tail->x);
        std::swap(p->y, tail->y);
    }
}

BezierPrim::BezierPrim() : Prim(kBezier, 4) {
    int i = 0;
    for (ControlPoint* p = head; p; p = p->next, ++i)
        p->x = p->y = p->rx = p->ry = std::int16_t(40 * i);
}

void BezierPrim::Draw(GraphicObject& g, int flag) {
    steps = 50;
    const std::int32_t h = 100 / (steps - 1);
    Point p0 = head->pos(), p1 = head->next->pos(), p2 = head->next->next->pos(), p3 = tail->pos();
    // Wide coefficients and accumulators: control points more than a third
    // of the plane apart would overflow 16 and 32 bits and throw the curve
    // off its control polygon.
    struct Axis {
        std::int64_t X, D1, D2, D3;
    };
    auto axis = [&](int c0, int c1, int c2, int c3) {
        std::int32_t a3 = c3 - c0 + 3 * (c1 - c2);
        std::int32_t a2 = 3 * (c0 - 2 * c1 + c2);
        std::int32_t a1 = 3 * (c1 - c0);
        std::int64_t H = h;
        return Axis{c0 * 10000LL, a1 * H * 10000 + a2 * H * H * 100 + a3 * H * H * H,
                    a2 * H * H * 200 + a3 * H * H * H * 6, a3 * H * H * H * 6};
    };
    Axis x = axis(p0.x, p1.x, p2.x, p3.x), y = axis(p0.y, p1.y, p2.y, p3.y);
    Prologue(*this, g);
    g.MoveTo(p0);
    for (int i = 1; i < steps; ++i) {
        for (Axis* a : {&x, &y}) {
            a->X += a->D1 / 100;
            a->D1 += a->D2;
            a->D2 += a->D3;
        }
        g.LineTo({std::int16_t(x.X / 10000), std::int16_t(y.X / 10000)});
    }
    g.LineTo(p3);
    g.End();
    if (flag != 0) {
        g.Begin();
        g.MoveTo(p0);
        for (ControlPoint* p = head; p; p = p->next)
            g.LineTo(p->pos());
        g.End();
    }
}

OwnedPolyPrim::OwnedPolyPrim(int t) : Prim(t, 0) { poly = new CPLinePrim(8, 1); }

OwnedPolyPrim::~OwnedPolyPrim() { delete poly; }

void OwnedPolyPrim::Draw(GraphicObject& g, int flag) {
    Rebuild();
    poly->Draw(g, flag * 2);
}

Prim* OwnedPolyPrim::Finish() {
    Rebuild();
    Prim* kept = poly;
    poly = nullptr;
    delete this;
    return kept;
}

namespace {

void SetEight(CPLinePrim& poly, const Point (&pts)[8]) {
    int i = 0;
    for (ControlPoint* p = poly.head; p && i < 8; p = p->next, ++i) {
        p->x = p->rx = pts[i].x;
        p->y = p->ry = pts[i].y;
    }
}

std::int16_t S(int v) { return std::int16_t(v); }

} // namespace

void QuadratPrim::Rebuild() {
    Point p1 = head->pos(), p2 = tail->pos();
    int hx = (p2.x - p1.x) / 2, hy = (p2.y - p1.y) / 2;
    int e = (hx - hy) / 2, f = (hx + hy) / 2, g = (hy - hx) / 2;
    auto at = [&](int dx, int dy) { return Point{S(p1.x + dx), S(p1.y + dy)}; };
    SetEight(*poly, {at(0, 0), at(e, f), at(hx - hy, hx + hy), at(hx + e, hy + f), at(2 * hx, 2 * hy),
                     at(hx + f, hy + g), at(hx + hy, hy - hx), at(f, g)});
}

void RectanglePrim::Rebuild() {
    Point p1 = head->pos(), p2 = head->next->pos(), p3 = tail->pos();
    Point q = p1;
    if (!(p3 == p2)) {
        std::int32_t ux = p2.x - p1.x, uy = p2.y - p1.y;
        NormalizeVector(ux, uy);
        q = LineIntersect(ux, uy, -uy, ux, ux * p1.x + uy * p1.y, -uy * p3.x + ux * p3.y);
        if (q == kNoPoint)
            q = p1;
    }
    auto half = [](int x, int y) { return Point{S(x / 2), S(y / 2)}; };
    SetEight(*poly, {p1, half(p1.x + p2.x, p1.y + p2.y), p2,
                     half(q.x + 2 * p2.x - p1.x, q.y + 2 * p2.y - p1.y),
                     Point{S(q.x + p2.x - p1.x), S(q.y + p2.y - p1.y)},
                     half(2 * q.x + p2.x - p1.x, 2 * q.y + p2.y - p1.y), q,
                     half(p1.x + q.x, p1.y + q.y)});
}

} // namespace mostrel::editor
