#pragma once
// Rasterisers: each turns one shape, in surface coordinates, into pixel runs. A pixel
// belongs to a filled shape when its centre does; lines step along their major axis
// and leave out their last pixel.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <utility>
#include <vector>

#include "region.h"

namespace win16 {

struct PointD {
    double x, y;
};

// Where the stepping of a line from (x0, y0) to (x1, y1), the end excluded,
// starts and stops: only steps whose major coordinate lies within limit are
// visited, so any length costs at most the limit's size.
struct LineWalk {
    bool empty = true; // no step to visit
    bool x_major = true;
    int sign = 1;       // the major coordinate's step
    int minor_step = 1; // the minor coordinate's, when the remainder passes run
    std::int64_t first = 0, last = 0; // the steps visited
    int major = 0, minor = 0;         // at step first
    // Halfway steps stay on the start's side, as the classic stepping does: the
    // minor offset at step t is q = (2 t |dminor| + n - 1) / (2 n), kept with its
    // remainder from step to step instead of divided out each time. Both
    // coordinates move by whole steps: |dminor| <= n, so rise <= run and the
    // remainder passes run at most once a step.
    std::int64_t rest = 0, rise = 0, run = 0;
};

inline LineWalk start_line(int x0, int y0, int x1, int y1, const RECT& limit) {
    LineWalk w;
    std::int64_t dx = std::int64_t(x1) - x0, dy = std::int64_t(y1) - y0;
    w.x_major = std::llabs(dx) >= std::llabs(dy);
    std::int64_t n = w.x_major ? std::llabs(dx) : std::llabs(dy);
    if (n == 0)
        return w;
    std::int64_t major0 = w.x_major ? x0 : y0, minor0 = w.x_major ? y0 : x0;
    std::int64_t dminor = w.x_major ? dy : dx;
    w.sign = (w.x_major ? dx : dy) > 0 ? 1 : -1;
    std::int64_t lo = w.x_major ? limit.left : limit.top;
    std::int64_t hi = (w.x_major ? limit.right : limit.bottom) - 1;
    // Steps t with major0 + sign * t in [lo, hi].
    std::int64_t t0 = w.sign > 0 ? lo - major0 : major0 - hi;
    std::int64_t t1 = w.sign > 0 ? hi - major0 : major0 - lo;
    if (t0 < 0)
        t0 = 0;
    if (t1 > n - 1)
        t1 = n - 1;
    if (t0 > t1)
        return w;
    w.empty = false;
    w.first = t0;
    w.last = t1;
    w.rise = 2 * std::llabs(dminor);
    w.run = 2 * n;
    std::int64_t num = t0 * w.rise + n - 1;
    std::int64_t q = num / w.run;
    w.rest = num - q * w.run;
    w.minor_step = dminor < 0 ? -1 : 1;
    w.major = int(major0 + w.sign * t0);
    w.minor = int(minor0 + w.minor_step * q);
    return w;
}

// Calls plot(x, y, step) for the pixels of the line from (x0, y0) to (x1, y1), the
// end excluded, step counting from the start, over the steps start_line visits.
template <class Plot>
void trace_line(int x0, int y0, int x1, int y1, const RECT& limit, Plot&& plot) {
    const LineWalk w = start_line(x0, y0, x1, y1, limit);
    if (w.empty)
        return;
    int major = w.major, minor = w.minor;
    std::int64_t rest = w.rest;
    for (std::int64_t t = w.first;; ++t) {
        if (w.x_major)
            plot(major, minor, t);
        else
            plot(minor, major, t);
        if (t == w.last)
            break;
        major += w.sign;
        rest += w.rise;
        if (rest >= w.run) {
            rest -= w.run;
            minor += w.minor_step;
        }
    }
}

inline constexpr double kEps = 1e-9;

inline int to_int(double v) {
    if (v < -kCoordLimit)
        return -kCoordLimit;
    if (v > kCoordLimit)
        return kCoordLimit;
    return int(v);
}

// Calls span(y, x0, x1) for the pixels [x0, x1) of each row y in [first, last) of
// the ellipse inscribed in the box [left, right) x [top, bottom); x0 >= x1 may come.
template <class Span>
void ellipse_spans(int first, int last, double left, double top, double right, double bottom,
                   Span&& span) {
    if (right - left <= 0 || bottom - top <= 0)
        return;
    double cx = (left + right) / 2, cy = (top + bottom) / 2;
    double rx = (right - left) / 2, ry = (bottom - top) / 2;
    int y0 = std::max(first, to_int(std::floor(top)));
    int y1 = std::min(last, to_int(std::ceil(bottom)));
    for (int y = y0; y < y1; ++y) {
        double v = (y + 0.5 - cy) / ry;
        if (v * v > 1)
            continue;
        double w = rx * std::sqrt(1 - v * v) + kEps;
        int x0 = to_int(std::ceil(cx - w - 0.5));
        int x1 = to_int(std::floor(cx + w - 0.5));
        span(y, x0, x1 + 1);
    }
}

// Polygons given as runs of points, counts[i] points each; mode ALTERNATE or WINDING.
void fill_polygon(RowBuilder& rows, std::span<const PointD> points, std::span<const int> counts,
                  int mode);
// The ellipse inscribed in the box [left, right) x [top, bottom).
void fill_ellipse(RowBuilder& rows, double left, double top, double right, double bottom);
// A rectangle with rounded corners whose ellipses are width x height.
void fill_round_rect(RowBuilder& rows, double left, double top, double right, double bottom,
                     double width, double height);
// A stroke of a wide pen from a to b: the band of the given width with round ends.
void stroke_segment(RowBuilder& rows, PointD a, PointD b, int width);
// The offset of a wide pen's centre from the pixel a point names: pens of odd widths
// centre on the pixel, even ones on its lower right corner.
double pen_centre(int width);
// The one-pixel boundary of a shape whose rows are single runs (rectangles,
// ellipses, rounded rectangles), what a thin pen draws around it, and the rest.
void convex_outline(const Region& shape, Region& frame, Region& inside);
// The same for an ellipse given by its box, made straight from its rows; the inside
// is left empty unless asked for (an outline alone needs no filled shape).
void ellipse_outline(const RowBuilder& range, double left, double top, double right, double bottom,
                     Region& frame, Region* inside);
// The rows of that ellipse within the range's rows, one run [a, b) each (empty for
// a row it misses between others); returns the row of rows[0].
int ellipse_rows(const RowBuilder& range, double left, double top, double right, double bottom,
                 std::vector<std::pair<int, int>>& rows);

// The outline of rows given as single runs (rows[i] is row top + i, an empty run
// for a missing row): emit(y, a, b, inside) for each run of the frame (inside
// false) and of what it encloses (inside true). A row's runs never overlap.
template <class Emit>
void outline_runs(int top, const std::vector<std::pair<int, int>>& rows, Emit&& emit) {
    auto empty = [&](std::size_t i) { return i >= rows.size() || rows[i].first >= rows[i].second; };
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (empty(i))
            continue;
        int y = top + int(i);
        auto [a, b] = rows[i];
        if (i == 0 || empty(i - 1) || empty(i + 1)) {
            emit(y, a, b, false);
            continue;
        }
        auto [pa, pb] = rows[i - 1];
        auto [na, nb] = rows[i + 1];
        // Reach sideways to where the narrower neighbour row starts (ends), so the
        // border stays connected to it at least diagonally.
        int left_end = std::max(a + 1, std::max(pa, na));
        int right_start = std::min(b - 1, std::min(pb, nb));
        emit(y, a, left_end, false);
        emit(y, std::max(left_end, right_start), b, false);
        emit(y, left_end, right_start, true);
    }
}

} // namespace win16
