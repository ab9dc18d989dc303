/*
 * Integer plane geometry for shapes given by a quadratic form: square roots, distances,
 * interpolation, vector scaling, line intersection, circle centres, orientation and box placement.
 * Products are taken in 64 bits and narrowed by Wrap, so results wrap at 32 bits instead of
 * overflowing. CircleBy3Points chains NormalizeVector and LineIntersect, and degenerate input
 * gives kNoPoint.
 */
#include "mostrel/geometry.h"

namespace mostrel {

namespace {

// 32-bit arithmetic that wraps as the old integer code did.
std::int32_t Wrap(std::int64_t v) {
    // Keeps only the low 32 bits, so 2^32 + 5 becomes 5.
    return std::int32_t(std::uint32_t(std::uint64_t(v)));
}

} // namespace

// Floor square root, found bit by bit from the top. For v = 10, bit 1 fits with trial 4 (r 2, rest
// 6), then bit 0 fits with trial 5 (r 3, rest 1), giving 3.
std::uint32_t ISqrt(std::uint64_t v) {
    std::uint64_t rest = v;
    std::uint64_t r = 0;
    for (int k = 31; k >= 0; --k) {
        std::uint64_t trial = (r << (k + 1)) + (std::uint64_t(1) << (2 * k));
        if (rest >= trial) {
            r |= std::uint64_t(1) << k;
            rest -= trial;
        }
    }
    return std::uint32_t(r);
}

std::int64_t EllipseMetric(Point p, Point q, Shape s) {
    std::int64_t dx = std::int64_t(p.x) - q.x;
    std::int64_t dy = std::int64_t(p.y) - q.y;
    return s.a * dx * dx + s.b * dx * dy + s.c * dy * dy;
}

// Returns d + (e − d)(b − a)/(c − a), truncated. For a 0, c 10, d 100, e 200 and b 5 it gives 150;
// when c equals a it returns d without dividing.
std::int16_t Interpolate(std::int16_t a, std::int16_t b, std::int16_t c, std::int16_t d,
                         std::int16_t e) {
    if (c == a)
        return d;
    std::int32_t product = Wrap((std::int64_t(e) - d) * (std::int64_t(b) - a));
    return std::int16_t(
        Wrap(d + std::int64_t(Wrap(std::int64_t(product) / (std::int32_t(c) - a)))));
}

// Halves both values together until each magnitude is at most 20000, so the sum of squares in
// NormalizeVector stays under 2^32.
void HalveToFit(std::int32_t& p, std::int32_t& q) {
    std::int64_t ap = p < 0 ? -std::int64_t(p) : p;
    std::int64_t aq = q < 0 ? -std::int64_t(q) : q;
    while (ap > 20000 || aq > 20000) {
        p >>= 1;
        q >>= 1;
        ap /= 2;
        aq /= 2;
    }
}

// Scales the vector to a length of about 100: (3, 4) has length 5 and becomes (60, 80). A zero
// vector gets length 1 and stays zero.
void NormalizeVector(std::int32_t& p, std::int32_t& q) {
    HalveToFit(p, q);
    std::uint32_t square = std::uint32_t(std::int64_t(p) * p + std::int64_t(q) * q);
    std::int32_t l = ISqrt(square);
    if (l < 1)
        l = 1;
    p = Wrap(std::int64_t(p) * 100) / l;
    q = Wrap(std::int64_t(q) * 100) / l;
}

Point LineIntersect(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d, std::int32_t e,
                    std::int32_t f) {
    std::int32_t det = Wrap(std::int64_t(a) * d - std::int64_t(b) * c);
    // The system is solved by Cramer's rule, and a determinant within ±600 counts as parallel
    // lines.
    if (det >= -600 && det <= 600)
        return kNoPoint;
    std::int32_t x = Wrap(std::int64_t(d) * e - std::int64_t(b) * f) / det;
    std::int32_t y = Wrap(std::int64_t(a) * f - std::int64_t(c) * e) / det;
    return {std::int16_t(x), std::int16_t(y)};
}

Point CircleBy3Points(Point p1, Point p2, Point p3, Shape s) {
    if (p1 == p2 || p1 == p3 || p2 == p3)
        return kNoPoint;
    Point m2{std::int16_t((p1.x + p2.x) / 2), std::int16_t((p1.y + p2.y) / 2)};
    Point m3{std::int16_t((p1.x + p3.x) / 2), std::int16_t((p1.y + p3.y) / 2)};
    auto normal = [&](Point from, Point to, std::int32_t& nx, std::int32_t& ny) {
        std::int32_t dx = std::int32_t(to.x) - from.x;
        std::int32_t dy = std::int32_t(to.y) - from.y;
        // Uses half the gradient of the form, so each bisector's normal follows the shape's skew
        // term b.
        nx = Wrap(std::int64_t(s.a) * dx + (std::int64_t(s.b) * dy) / 2);
        ny = Wrap(std::int64_t(s.c) * dy + (std::int64_t(s.b) * dx) / 2);
        NormalizeVector(nx, ny);
    };
    std::int32_t ux, uy, wx, wy;
    normal(p1, p2, ux, uy);
    normal(p1, p3, wx, wy);
    std::int32_t e = Wrap(std::int64_t(ux) * m2.x + std::int64_t(uy) * m2.y);
    std::int32_t f = Wrap(std::int64_t(wx) * m3.x + std::int64_t(wy) * m3.y);
    return LineIntersect(ux, uy, wx, wy, e, f);
}

int CrossPositive(Point a, Point b, Point c) {
    std::int64_t v = (std::int64_t(b.x) - a.x) * (std::int64_t(c.y) - a.y) +
                     (std::int64_t(b.y) - a.y) * (std::int64_t(a.x) - c.x);
    return Wrap(v) > 0 ? 1 : 0;
}

// Bits 0–1 place x and bits 2–3 place y. A value of 1 centres the box, 2 ends it at the point (x
// 10 with width 4 gives 7), and any other value starts it there.
Point JustifyPoint(Point point, Point size, int code) {
    auto place = [](std::int16_t at, std::int16_t extent, int how) {
        if (how == 1)
            return std::int16_t(at - extent / 2);
        if (how == 2)
            return std::int16_t(at + 1 - extent);
        return at;
    };
    return {place(point.x, size.x, code & 3), place(point.y, size.y, (code >> 2) & 3)};
}

} // namespace mostrel
