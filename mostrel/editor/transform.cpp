#include "transform.h"

#include <algorithm>
#include <cstdlib>

namespace mostrel::editor {

namespace {

// Points far apart give products beyond 32 bits: they are taken in 64 and
// halved, both alike, until they fit.
void Fit(std::int64_t a, std::int64_t b, std::int32_t& p, std::int32_t& q) {
    constexpr std::int64_t kMax = 0x3FFFFFFF;
    while (a > kMax || a < -kMax || b > kMax || b < -kMax) {
        a /= 2;
        b /= 2;
    }
    p = std::int32_t(a);
    q = std::int32_t(b);
}

std::int16_t Clamp16(std::int64_t v) {
    return std::int16_t(std::clamp<std::int64_t>(v, -32767, 32767));
}

void KeepCentre(Point c, Transformation& t) {
    t.ox = Clamp16(c.x - (std::int64_t(t.a) * c.x + std::int64_t(t.b) * c.y) / 100);
    t.oy = Clamp16(c.y - (std::int64_t(t.c) * c.x + std::int64_t(t.d) * c.y) / 100);
}

// r = |p1 - c|^2 and s = (p2 - c).(p1 - c), scaled to length 100.
void RatioPair(Point c, Point p1, Point p2, std::int32_t& r, std::int32_t& s) {
    const std::int64_t ux = p1.x - c.x, uy = p1.y - c.y, wx = p2.x - c.x, wy = p2.y - c.y;
    Fit(ux * ux + uy * uy, wx * ux + wy * uy, r, s);
    NormalizeVector(r, s);
}

void Stretch(std::int32_t h, std::int32_t ux, std::int32_t uy, std::int32_t& a, std::int32_t& b,
             std::int32_t& d) {
    a = (h * ux * ux + 100 * uy * uy) / 10000;
    d = (h * uy * uy + 100 * ux * ux) / 10000;
    b = (h - 100) * ux * uy / 10000;
}

} // namespace

Point TransformPoint(const Transformation& t, Point p) {
    return {Clamp16((std::int64_t(t.a) * p.x + std::int64_t(t.b) * p.y) / 100 + t.ox),
            Clamp16((std::int64_t(t.c) * p.x + std::int64_t(t.d) * p.y) / 100 + t.oy)};
}

int BuildMove(Point, Point p1, Point p2, Transformation& t) {
    t = Transformation{};
    t.ox = std::int16_t(p2.x - p1.x);
    t.oy = std::int16_t(p2.y - p1.y);
    return 1;
}

int BuildScale(Point c, Point p1, Point p2, Transformation& t) {
    std::int32_t r, s;
    RatioPair(c, p1, p2, r, s);
    if (r == 0 || s == 0)
        return 0;
    Transformation n;
    n.a = n.d = 100 * s / r;
    KeepCentre(c, n);
    t = n;
    return 1;
}

int BuildRotate(Point c, Point p1, Point p2, Transformation& t) {
    const std::int64_t ux = p1.x - c.x, uy = p1.y - c.y, wx = p2.x - c.x, wy = p2.y - c.y;
    const std::int64_t dot = ux * wx + uy * wy, cross = ux * wy - uy * wx;
    if (dot == 0 || cross == 0)
        return 0;
    std::int32_t k, s;
    Fit(dot, cross, k, s);
    NormalizeVector(k, s);
    Transformation n;
    n.a = n.d = k;
    n.b = -s;
    n.c = s;
    n.ia = n.id = k;
    n.ib = s;
    n.ic = -s;
    KeepCentre(c, n);
    t = n;
    return 1;
}

int BuildStretch(Point c, Point p1, Point p2, Transformation& t) {
    std::int32_t r, s;
    RatioPair(c, p1, p2, r, s);
    if (r == 0)
        return 0;
    std::int32_t h = 100 * s / r;
    if (h >= -19 && h <= 19)
        return 0;
    std::int32_t ux = p1.x - c.x, uy = p1.y - c.y;
    NormalizeVector(ux, uy);
    Transformation n;
    Stretch(h, ux, uy, n.a, n.b, n.d);
    n.c = n.b;
    Stretch(10000 / h, ux, uy, n.ia, n.ib, n.id);
    n.ic = n.ib;
    KeepCentre(c, n);
    t = n;
    return 1;
}

int BuildSkew(Point c, Point p1, Point p2, Transformation& t) {
    std::int32_t r, s;
    RatioPair(c, p1, p2, r, s);
    if (r == 0)
        return 0;
    std::int32_t m = 100 * s / r - 100;
    std::int32_t ux = p1.x - c.x, uy = p1.y - c.y;
    NormalizeVector(ux, uy);
    std::int32_t hx = ux / 2, hy = uy / 2;
    Transformation n;
    n.a = (100 * (hx * hx + hy * hy) - m * hx * hy) / 2500;
    n.d = (100 * (hx * hx + hy * hy) + m * hx * hy) / 2500;
    n.b = m * hx * hx / 2500;
    n.c = -m * hy * hy / 2500;
    n.ia = n.d;
    n.ib = -n.b;
    n.ic = -n.c;
    n.id = n.a;
    KeepCentre(c, n);
    t = n;
    return 1;
}

int BuildRotateScale(Point c, Point p1, Point p2, Transformation& t) {
    const std::int64_t ux = p1.x - c.x, uy = p1.y - c.y, wx = p2.x - c.x, wy = p2.y - c.y;
    const std::int64_t r = ux * ux + uy * uy;
    if (r == 0)
        return 0;
    std::int32_t k = std::int32_t(100 * (ux * wx + uy * wy) / r);
    std::int32_t s = std::int32_t(100 * (ux * wy - uy * wx) / r);
    if (k == 0 || s == 0)
        return 0;
    Transformation n;
    n.a = n.d = k;
    n.b = -s;
    n.c = s;
    NormalizeVector(k, s);
    n.ia = n.id = k;
    n.ib = s;
    n.ic = -s;
    KeepCentre(c, n);
    t = n;
    return 1;
}

int BuildReflect(Point, Point p1, Point p2, Transformation& t) {
    int dx = p2.x - p1.x, dy = p2.y - p1.y;
    if (dx == 0 && dy == 0)
        return 0;
    return BuildStretch(p1, {std::int16_t(p1.x - dy), std::int16_t(p1.y + dx)},
                        {std::int16_t(p1.x + dy), std::int16_t(p1.y - dx)}, t);
}

int BuildForHandle(int k, Point c, Point p1, Point p2, Transformation& t) {
    switch (k) {
    case 0:
        return BuildMove(c, p1, p2, t);
    case 1:
    case 3:
        return BuildRotateScale(c, p1, p2, t);
    case 2:
        return BuildRotate(c, p1, p2, t);
    case 4:
        return BuildScale(c, p1, p2, t);
    default:
        return BuildStretch(c, p1, p2, t);
    }
}

void PrimTransform(Prim& item, const Transformation& t) {
    for (ControlPoint* p = item.head; p; p = p->next) {
        Point q = TransformPoint(t, {p->rx, p->ry});
        p->x = q.x;
        p->y = q.y;
    }
    if (!(TypeTable(item.type).flags & kFlagShape))
        return;
    const Shape& s = item.rshape;
    std::int64_t p = t.ia / 4, q = t.ib / 4, r = t.ic / 4, u = t.id / 4;
    std::int64_t A = (s.a * p * p + s.b * p * r + s.c * r * r) / 625;
    std::int64_t B = (s.a * p * q + s.c * r * u + s.b * (r * q + p * u) / 2) / 312;
    std::int64_t C = (s.a * q * q + s.b * q * u + s.c * u * u) / 625;
    std::int64_t D = 4 * A * C - B * B;
    if (D <= 0) {
        item.shape = item.rshape;
        return;
    }
    std::int64_t F = ISqrt(std::uint32_t(std::min<std::int64_t>(D, 0xFFFFFFFF)));
    if (F / 10 > 1) {
        A = 10 * A / (F / 10);
        B = 10 * B / (F / 10);
        C = 10 * C / (F / 10);
    }
    // A shape beyond 16 bits would wrap into a different curve: keep the old one.
    auto fits = [](std::int64_t v) { return v >= -32767 && v <= 32767; };
    if (!fits(A) || !fits(B) || !fits(C) || A <= 0 || C <= 0) {
        item.shape = item.rshape;
        return;
    }
    item.shape = {std::int16_t(A), std::int16_t(B), std::int16_t(C)};
}

} // namespace mostrel::editor
