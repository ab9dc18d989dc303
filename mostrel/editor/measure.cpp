/*
 * Measures items by drawing them into plotters that never paint. BoxPlotter grows a box from every
 * point, text and pen it gets; HitPlotter keeps the least distance to a target; RectTestPlotter
 * sets a flag once anything drawn meets a rectangle. BoxedOpsPlotter turns each text or pen into a
 * box by running a temporary BoxPlotter on the same port, then hands that box to OfBox. Arcs go
 * through ArcQuadrants. PrimBoundingRect, RectTest and HitDistance each build one plotter, draw
 * the item into it and read the result.
 */
#include "measure.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <utility>

namespace mostrel::editor {

namespace {

// The sign tells which side of the line from s to e the point p lies on. For s=(0,0), e=(10,0),
// p=(5,3): 0*5 + 10*3 = 30, the non-negative side. Products are 64-bit so 16-bit differences
// cannot overflow.
std::int64_t Cross(Point s, Point e, Point p) {
    return std::int64_t(s.y - e.y) * (p.x - s.x) + std::int64_t(e.x - s.x) * (p.y - s.y);
}

} // namespace

bool ArcQuadrants(Point c, Shape s, std::int64_t r, Point start, Point end, Quadrants& q) {
    std::int64_t A = s.a, B = s.b, C = s.c;
    // Only a proper ellipse has four extremes; the divisions need A, C > 0 and B^2 < 4AC.
    if (A <= 0 || C <= 0 || B * B >= 4 * A * C || r < 0)
        return false;
    // For A x² + B xy + C y² = r, the x extreme is where the metric, minimised over y, equals r:
    // x² (A - B²/4C) = r. So m = √(r/da), reached at y = -Bx/2C, which gives o. The y extremes are
    // the same with A and C exchanged. Integer division truncates each step.
    std::int64_t da = A - B * B / (4 * C), dc = C - B * B / (4 * A);
    if (da <= 0 || dc <= 0)
        return false;
    std::int64_t m = ISqrt(std::uint64_t(r / da));
    std::int64_t o = B * m / (2 * C);
    std::int64_t w = ISqrt(std::uint64_t(r / dc));
    std::int64_t v = B * w / (2 * A);
    auto pt = [](std::int64_t x, std::int64_t y) { return Point{std::int16_t(x), std::int16_t(y)}; };
    q.point[0] = pt(c.x - m, c.y + o);
    q.point[1] = pt(c.x + v, c.y - w);
    q.point[2] = pt(c.x + m, c.y - o);
    q.point[3] = pt(c.x - v, c.y + w);
    for (int i = 0; i < 4; ++i)
        q.on_arc[i] = start == end || Cross(start, end, q.point[i]) >= 0;
    return true;
}

std::int64_t DistSquared(Point p, Point q) {
    // Points far apart pass 32 bits: a circle's radius is the root of this.
    const std::int64_t dx = p.x - q.x, dy = p.y - q.y;
    return dx * dx + dy * dy;
}

int Manhattan(Point p, Point q) { return std::abs(p.x - q.x) + std::abs(p.y - q.y); }

// The Manhattan distance to the nearer end, lowered by the vertical gap when c lies strictly
// within the segment's x span, and by the horizontal gap when it lies within its y span.
int SegmentDistance(Point a, Point b, Point c) {
    int d = std::min(Manhattan(a, c), Manhattan(b, c));
    if ((c.x > a.x && c.x < b.x) || (c.x < a.x && c.x > b.x))
        d = std::min(d, std::abs(c.y - Interpolate(a.x, c.x, b.x, a.y, b.y)));
    if ((c.y > a.y && c.y < b.y) || (c.y < a.y && c.y > b.y))
        d = std::min(d, std::abs(c.x - Interpolate(a.y, c.y, b.y, a.x, b.x)));
    return d;
}

void BoxPlotter::Include(int x, int y) {
    x1_ = std::min(x1_, x);
    y1_ = std::min(y1_, y);
    x2_ = std::max(x2_, x);
    y2_ = std::max(y2_, y);
}

// Each side of the box comes from the matching extreme when it lies on the arc, else from the
// nearer end coordinate. A shape ArcQuadrants refuses leaves the box unchanged.
void BoxPlotter::Conic(Point c, int a, int b, int cc, std::int64_t r, Point s, Point e) {
    Quadrants q;
    if (!ArcQuadrants(c, {std::int16_t(a), std::int16_t(b), std::int16_t(cc)}, r, s, e, q))
        return;
    Include(q.on_arc[0] ? q.point[0].x : std::min(s.x, e.x),
            q.on_arc[1] ? q.point[1].y : std::min(s.y, e.y));
    Include(q.on_arc[2] ? q.point[2].x : std::max(s.x, e.x),
            q.on_arc[3] ? q.point[3].y : std::max(s.y, e.y));
}

// The box covers size pixels from its justified corner, so a size of 8x10 at (0,0) reaches (7,9).
void BoxPlotter::IncludeBox(Point p, Point size, int just) {
    Point corner = JustifyPoint(p, size, just);
    Include(corner.x, corner.y);
    Include(corner.x + size.x - 1, corner.y + size.y - 1);
}

void BoxPlotter::Text(Point p, const char* text, int, int font, int length, int just) {
    IncludeBox(p, port_ ? port_->TextSize(text, font, length) : Point{}, just);
}

void BoxPlotter::AttrText(Point p, const char* text, int just) {
    IncludeBox(p, port_ ? port_->AttrTextSize(text) : Point{}, just);
}

void BoxPlotter::Pen(Point p, int size) {
    Point s = port_ ? port_->PenSize(size) : Point{};
    Include(p.x - s.x, p.y - s.y);
    Include(p.x + s.x, p.y + s.y);
}

void HitPlotter::LineTo(Point p) {
    least_ = std::min(least_, SegmentDistance(current_, p, target_));
    current_ = p;
}

// A target on the arc's side of the chord is measured by the gap between the square roots of its
// metric and of r, divided by 7 and capped at 32767. Elsewhere the distance is to the nearer end.
void HitPlotter::Conic(Point c, int a, int b, int cc, std::int64_t r, Point s, Point e) {
    int d;
    if (Cross(s, e, target_) >= 0) {
        const std::int64_t m =
            EllipseMetric(target_, c, {std::int16_t(a), std::int16_t(b), std::int16_t(cc)});
        const std::int64_t root_m = ISqrt(std::uint64_t(std::max<std::int64_t>(0, m)));
        const std::int64_t root_r = ISqrt(std::uint64_t(std::max<std::int64_t>(0, r)));
        d = int(std::min<std::int64_t>(std::abs(root_m - root_r) / 7, 32767));
    } else {
        d = std::min(Manhattan(target_, s), Manhattan(target_, e));
    }
    least_ = std::min(least_, d);
}

// 0 inside the box, else the largest gap on one axis. Box (0,0)-(10,10) and target (15,3) give
// max(-15, -3, 5, -7, 0) = 5.
void HitPlotter::OfBox(const Rect& r) {
    int d = std::max({r.x1 - target_.x, r.y1 - target_.y, target_.x - r.x2, target_.y - r.y2, 0});
    least_ = std::min(least_, d);
}

void BoxedOpsPlotter::Text(Point p, const char* text, int colour, int font, int length, int just) {
    BoxPlotter box(port_);
    box.Text(p, text, colour, font, length, just);
    OfBox(box.box());
}

void BoxedOpsPlotter::AttrText(Point p, const char* text, int just) {
    BoxPlotter box(port_);
    box.AttrText(p, text, just);
    OfBox(box.box());
}

void BoxedOpsPlotter::Pen(Point p, int size) {
    BoxPlotter box(port_);
    box.Pen(p, size);
    OfBox(box.box());
}

// Either end is inside, or the segment crosses an edge line, its ends lying on different sides of
// it, at a point within that edge's range.
bool RectTestPlotter::SegmentMeets(Point p, Point q) const {
    auto inside = [&](Point a) { return a.x >= r_.x1 && a.x <= r_.x2 && a.y >= r_.y1 && a.y <= r_.y2; };
    if (inside(p) || inside(q))
        return true;
    for (int x : {int(r_.x1), int(r_.x2)})
        if ((p.x > x) != (q.x > x)) {
            int y = Interpolate(p.x, std::int16_t(x), q.x, p.y, q.y);
            if (y >= r_.y1 && y <= r_.y2)
                return true;
        }
    for (int y : {int(r_.y1), int(r_.y2)})
        if ((p.y > y) != (q.y > y)) {
            int x = Interpolate(p.y, std::int16_t(y), q.y, p.x, q.x);
            if (x >= r_.x1 && x <= r_.x2)
                return true;
        }
    return false;
}

void RectTestPlotter::LineTo(Point p) {
    if (!hit_ && SegmentMeets(current_, p))
        hit_ = 1;
    current_ = p;
}

namespace {

// Does the arc cross the vertical edge x = m, lo..hi? (A horizontal edge
// passes its coordinates and A, C exchanged.) Proper ellipses only.
bool ConicCrossesEdge(std::int64_t cx, std::int64_t cy, std::int64_t A, std::int64_t B, std::int64_t C,
                      std::int64_t R, Point s, Point e, std::int64_t m, std::int64_t lo, std::int64_t hi) {
    // q x + r y + k = 0 is the chord; lo and hi shrink to the part of the edge where that
    // expression is not negative, the arc's side as Cross sees it.
    std::int64_t q = s.y - e.y, r = e.x - s.x, k = -q * s.x - r * s.y;
    if (r > 0)
        lo = std::max(lo, -(k + q * m) / r);
    else if (r < 0)
        hi = std::min(hi, -(k + q * m) / r);
    if (lo >= hi)
        return false;
    auto metric = [&](std::int64_t y) {
        std::int64_t dx = m - cx, dy = y - cy;
        return A * dx * dx + B * dx * dy + C * dy * dy - R;
    };
    std::int64_t W = metric(lo), V = metric(hi);
    // A change of sign in the metric between the two ends means the ellipse crosses this piece of
    // edge.
    if ((W < 0) != (V < 0))
        return true;
    if (W <= 0 || V <= 0)
        return false;
    if (C == 0)
        return false;
    // With both ends outside, a crossing is reported when the least metric along the edge, at dy =
    // -B dx / 2C, falls between lo and hi.
    std::int64_t dy = -B * (m - cx) / (2 * C);
    return dy >= lo - cy && dy <= hi - cy;
}

} // namespace

// The arc's box is built without a port. An empty box, as when the shape is refused, meets
// nothing.
void RectTestPlotter::Conic(Point c, int a, int b, int cc, std::int64_t r, Point s, Point e) {
    if (hit_)
        return;
    BoxPlotter box(nullptr);
    box.Conic(c, a, b, cc, r, s, e);
    Rect bx = box.box();
    if (bx.empty())
        return;
    if (RectIntersect(bx, r_) == bx) {
        hit_ = 1;
        return;
    }
    // Horizontal edges reuse the vertical test with x and y exchanged. The mirror flips the chord
    // side, so start and end are exchanged too.
    auto swap = [](Point p) { return Point{p.y, p.x}; };
    if ((bx.x1 <= r_.x1 && r_.x1 <= bx.x2 && ConicCrossesEdge(c.x, c.y, a, b, cc, r, s, e, r_.x1, r_.y1, r_.y2)) ||
        (bx.x1 <= r_.x2 && r_.x2 <= bx.x2 && ConicCrossesEdge(c.x, c.y, a, b, cc, r, s, e, r_.x2, r_.y1, r_.y2)) ||
        (bx.y1 <= r_.y1 && r_.y1 <= bx.y2 &&
         ConicCrossesEdge(c.y, c.x, cc, b, a, r, swap(e), swap(s), r_.y1, r_.x1, r_.x2)) ||
        (bx.y1 <= r_.y2 && r_.y2 <= bx.y2 &&
         ConicCrossesEdge(c.y, c.x, cc, b, a, r, swap(e), swap(s), r_.y2, r_.x1, r_.x2)))
        hit_ = 1;
}

void RectTestPlotter::OfBox(const Rect& box) {
    if (!RectIntersect(box, r_).empty())
        hit_ = 1;
}

int RectTest(Prim& item, Rect rect, GraphicObject* port) {
    RectTestPlotter test(port, rect);
    item.Draw(test, 0);
    return test.hit();
}

Rect PrimBoundingRect(Prim& item, GraphicObject* port) {
    BoxPlotter box(port);
    item.Draw(box, 0);
    return box.box();
}

int HitDistance(Prim& item, Point target, GraphicObject* port) {
    HitPlotter hit(port, target);
    item.Draw(hit, 0);
    return hit.least();
}

// The bisector at p1 adds the normals of its two sides, and the one at p2 subtracts them. The
// radius is c's offset from p1 along the p1-p2 normal, divided by 100, and its sign follows the
// triangle's orientation.
Point Incircle(Point p1, Point p2, Point p3, std::int32_t& radius) {
    if (p1 == p2 || p1 == p3 || p2 == p3)
        return kNoPoint;
    auto normal = [](Point a, Point b) {
        std::int32_t x = a.y - b.y, y = b.x - a.x;
        NormalizeVector(x, y);
        return std::pair{x, y};
    };
    const auto [nx, ny] = normal(p1, p2);
    const auto [mx, my] = normal(p1, p3);
    const auto [kx, ky] = normal(p2, p3);
    // The bisectors at p1 and at p2.
    const std::int32_t ax = nx + mx, ay = ny + my, bx = nx - kx, by = ny - ky;
    const Point c = LineIntersect(ax, ay, bx, by, ax * p1.x + ay * p1.y, bx * p2.x + by * p2.y);
    if (c == kNoPoint)
        return c;
    radius = (nx * (c.x - p1.x) + ny * (c.y - p1.y)) / 100;
    return c;
}

} // namespace mostrel::editor
