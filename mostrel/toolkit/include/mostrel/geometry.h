#pragma once
// Integer plane geometry on 16-bit coordinates with 32-bit intermediates; no
// floating point, divisions truncate toward zero.
#include <cstdint>

#include "mostrel/rect.h"

namespace mostrel {

// The quadratic form a*dx^2 + b*dx*dy + c*dy^2 of every ellipse and circle.
struct Shape {
    std::int16_t a = 50;
    std::int16_t b = 0;
    std::int16_t c = 50;
};

constexpr Shape kCircleShape{50, 0, 50};
// Returned where no answer exists.
constexpr Point kNoPoint{-32767, -32767};

// Floor of the square root; 64-bit so that the metric of a large circle fits.
std::uint32_t ISqrt(std::uint64_t v);
// Exact in 64 bits: a circle of radius 32767 has a metric of about 5.4e10.
std::int64_t EllipseMetric(Point p, Point q, Shape shape);
// The value at b of the line through (a, d) and (c, e); c must differ from a.
std::int16_t Interpolate(std::int16_t a, std::int16_t b, std::int16_t c, std::int16_t d,
                         std::int16_t e);
void HalveToFit(std::int32_t& p, std::int32_t& q);
// Scales (p, q) to length 100.
void NormalizeVector(std::int32_t& p, std::int32_t& q);
// Solves a*x + b*y = e, c*x + d*y = f; kNoPoint when the lines are nearly parallel.
Point LineIntersect(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d, std::int32_t e,
                    std::int32_t f);
// Centre of the ellipse of the shape through the three points.
Point CircleBy3Points(Point p1, Point p2, Point p3, Shape shape);
// 1 when (b - a) x (c - a) > 0.
int CrossPositive(Point a, Point b, Point c);
// Top-left corner of a box of size (w, h) anchored at the point by the code:
// bits 0-1 horizontal, bits 2-3 vertical (1 centre, 2 far edge).
Point JustifyPoint(Point point, Point size, int code);

} // namespace mostrel
