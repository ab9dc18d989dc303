/*
 * Rasterises filled shapes into a RowBuilder as runs of pixels per row, and a pixel counts when
 * its centre lies inside the shape. fill_polygon scans edge lists row by row. fill_ellipse hands
 * ellipse_spans' runs straight to the builder. fill_round_rect joins four corner ellipses with
 * full and inset rows, and stroke_segment builds a wide-pen stroke from two end discs and a quad.
 * convex_outline and ellipse_outline reduce a shape to one run per row and pass it through
 * outline_of_rows to outline_runs, which splits the result into frame and inside regions.
 * ellipse_rows yields fill_ellipse's rows without a builder, copying mirrored rows when the centre
 * allows.
 */
#include "shapes.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace win16 {

namespace {

// Pixel columns whose centres lie in [a, b).
void add_centres(RowBuilder& rows, int y, double a, double b) {
    // Column x's centre x + 0.5 lies in [a, b) for x from ceil(a - 0.5) up to ceil(b - 0.5),
    // exclusive. Subtracting kEps makes a bound that rounding leaves just above a centre count as
    // on it. For a = 2.5 and b = 5.5 this gives columns 2 to 4, with centres 2.5, 3.5 and 4.5.
    int x0 = to_int(std::ceil(a - 0.5 - kEps));
    int x1 = to_int(std::ceil(b - 0.5 - kEps));
    rows.add(y, x0, x1);
}

// One non-horizontal edge, stored top-down with y0 < y1. dir is +1 when the polygon walks it
// downward and -1 when upward, for the winding count.
struct Edge {
    double x0, y0, x1, y1;
    int dir;
};

} // namespace

void fill_polygon(RowBuilder& rows, std::span<const PointD> points, std::span<const int> counts,
                  int mode) {
    // Edges of every polygon in turn, each polygon closed by joining its last point back to its
    // first. The walk stops at the first negative count or at one that would read past points,
    // dropping the later polygons. Counts of 0 or 1 add no edge.
    std::vector<Edge> edges;
    double ymin = 1e300, ymax = -1e300;
    std::size_t base = 0;
    for (int count : counts) {
        if (count < 0 || base + std::size_t(count) > points.size())
            break;
        for (int i = 0; i < count; ++i) {
            PointD a = points[base + std::size_t(i)];
            PointD b = points[base + std::size_t((i + 1) % count)];
            // A horizontal edge never crosses a row centre and would divide by zero below.
            if (a.y == b.y)
                continue;
            int dir = a.y < b.y ? 1 : -1;
            if (dir < 0)
                std::swap(a, b);
            edges.push_back({a.x, a.y, b.x, b.y, dir});
            ymin = std::min(ymin, a.y);
            ymax = std::max(ymax, b.y);
        }
        base += std::size_t(count);
    }
    if (edges.empty())
        return;
    // Rows to scan, held to the builder's rows; each row is tested at its centre y + 0.5.
    int y0 = std::max(rows.top(), to_int(std::floor(ymin)));
    int y1 = std::min(rows.bottom(), to_int(std::ceil(ymax)) + 1);
    // Sorted by top, so the loop below can admit edges in order through next.
    std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) { return a.y0 < b.y0; });
    std::vector<std::pair<double, int>> hits;
    std::vector<const Edge*> active;
    std::size_t next = 0;
    for (int y = y0; y < y1; ++y) {
        double yc = y + 0.5;
        // Each edge covers centres in [y0, y1): it joins once its top reaches the centre and
        // leaves once its bottom does. A vertex shared by two edges is therefore crossed once, not
        // twice.
        while (next < edges.size() && edges[next].y0 <= yc)
            active.push_back(&edges[next++]);
        std::erase_if(active, [&](const Edge* e) { return e->y1 <= yc; });
        hits.clear();
        // Each active edge's x at the centre, found by linear interpolation, paired with its
        // direction.
        for (const Edge* e : active)
            if (e->y0 <= yc)
                hits.push_back({e->x0 + (yc - e->y0) * (e->x1 - e->x0) / (e->y1 - e->y0), e->dir});
        std::sort(hits.begin(), hits.end());
        // Mode 2 fills by nonzero winding: a gap between neighbouring crossings is filled when the
        // sum of directions to its left is nonzero. Any other mode fills alternate gaps. Two
        // overlapping squares walked the same way give directions +1, +1, -1, -1 and sums 1, 2, 1.
        // Winding fills all three gaps; the other mode leaves the middle one out.
        if (mode == 2) {
            int winding = 0;
            for (std::size_t i = 0; i + 1 < hits.size(); ++i) {
                winding += hits[i].second;
                if (winding != 0)
                    add_centres(rows, y, hits[i].first, hits[i + 1].first);
            }
        } else {
            for (std::size_t i = 0; i + 1 < hits.size(); i += 2)
                add_centres(rows, y, hits[i].first, hits[i + 1].first);
        }
    }
}

void fill_ellipse(RowBuilder& rows, double left, double top, double right, double bottom) {
    ellipse_spans(rows.top(), rows.bottom(), left, top, right, bottom,
                  [&](int y, int x0, int x1) { rows.add(y, x0, x1); });
}

void fill_round_rect(RowBuilder& rows, double left, double top, double right, double bottom,
                     double width, double height) {
    // Corner sizes are taken positive and no larger than the box. Below one pixel either way the
    // corners vanish, and the box is filled as a plain rectangle of pixel centres.
    width = std::min(std::fabs(width), right - left);
    height = std::min(std::fabs(height), bottom - top);
    if (width < 1 || height < 1) {
        int y0 = std::max(rows.top(), to_int(std::ceil(top - 0.5 - kEps)));
        int y1 = std::min(rows.bottom(), to_int(std::ceil(bottom - 0.5 - kEps)));
        for (int y = y0; y < y1; ++y)
            add_centres(rows, y, left, right);
        return;
    }
    // The four corner ellipses, then the cross between them.
    fill_ellipse(rows, left, top, left + width, top + height);
    fill_ellipse(rows, right - width, top, right, top + height);
    fill_ellipse(rows, left, bottom - height, left + width, bottom);
    fill_ellipse(rows, right - width, bottom - height, right, bottom);
    // Rows between the corners span the full width. Rows beside the corners span only between the
    // corner ellipses' centres, and the ellipses give the rest. For a 10 x 10 box with 4 x 4
    // corners, rows with centres in [2, 8) fill [0, 10), and row 0 fills columns 2 to 7.
    int y0 = std::max(rows.top(), to_int(std::ceil(top - 0.5 - kEps)));
    int y1 = std::min(rows.bottom(), to_int(std::ceil(bottom - 0.5 - kEps)));
    double hy = height / 2, hx = width / 2;
    for (int y = y0; y < y1; ++y) {
        double yc = y + 0.5;
        if (yc >= top + hy && yc < bottom - hy)
            add_centres(rows, y, left, right);
        else
            add_centres(rows, y, left + hx, right - hx);
    }
}

double pen_centre(int width) {
    // The integer division drops the half, so odd widths give 0.5 and even ones 1. Width 3 gives
    // 1.5 - 1 = 0.5; width 4 gives 2 - 1 = 1.
    return width / 2.0 - (width - 1) / 2;
}

void stroke_segment(RowBuilder& rows, PointD a, PointD b, int width) {
    // Both ends move by the pen-centre offset and each gets a round cap of radius h. A zero-length
    // stroke is just that one dot.
    double c = pen_centre(width), h = width / 2.0;
    a = {a.x + c, a.y + c};
    b = {b.x + c, b.y + c};
    fill_ellipse(rows, a.x - h, a.y - h, a.x + h, a.y + h);
    double dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy);
    if (len == 0)
        return;
    fill_ellipse(rows, b.x - h, b.y - h, b.x + h, b.y + h);
    // The normal of length h widens the segment into a quad of the pen's width. For width 3 from
    // (0, 0) to (4, 0), the ends sit at (0.5, 0.5) and (4.5, 0.5), and the quad spans y from -1 to
    // 2, which covers rows -1 to 1.
    double nx = -dy / len * h, ny = dx / len * h;
    PointD quad[4] = {
        {a.x + nx, a.y + ny}, {b.x + nx, b.y + ny}, {b.x - nx, b.y - ny}, {a.x - nx, a.y - ny}};
    int count = 4;
    fill_polygon(rows, quad, {&count, 1}, 2);
}

namespace {

// rows[i] is the run [a, b) of row top + i, or an empty run.
void outline_of_rows(int top, const std::vector<std::pair<int, int>>& rows, Region& frame,
                     Region* inside) {
    // Both builders cover exactly the given rows, and inside runs are dropped when the caller did
    // not ask for them.
    int bottom = top + int(rows.size());
    RowBuilder out(top, bottom), in(top, bottom);
    outline_runs(top, rows, [&](int y, int a, int b, bool is_inside) {
        if (!is_inside)
            out.add(y, a, b);
        else if (inside)
            in.add(y, a, b);
    });
    frame = Region::from_rows(std::move(out));
    if (inside)
        *inside = Region::from_rows(std::move(in));
}

} // namespace

void convex_outline(const Region& shape, Region& frame, Region& inside) {
    frame = {};
    inside = {};
    if (shape.empty())
        return;
    // Each row as one run [a, b), or an empty run for a missing row.
    RECT box = shape.box();
    // A row's run goes from the first to the last entry of its band's xs, so gaps within a row are
    // not kept. Rows that no band covers stay {0, 0}, which counts as empty.
    std::vector<std::pair<int, int>> rows(std::size_t(box.bottom - box.top), {0, 0});
    for (const Band& band : shape.bands())
        for (int y = band.top; y < band.bottom; ++y)
            rows[std::size_t(y - box.top)] = {band.xs.front(), band.xs.back()};
    outline_of_rows(box.top, rows, frame, &inside);
}

int ellipse_rows(const RowBuilder& range, double left, double top, double right, double bottom,
                 std::vector<std::pair<int, int>>& rows) {
    rows.clear();
    // An empty box returns 0 with no rows.
    if (right - left <= 0 || bottom - top <= 0)
        return 0;
    // The rows fill_ellipse gives, without building the filled shape.
    double cx = (left + right) / 2, cy = (top + bottom) / 2;
    double rx = (right - left) / 2, ry = (bottom - top) / 2;
    // Only rows the box can touch are kept, within the builder's rows; if none are left, y0 is
    // returned with no rows.
    int y0 = std::max(range.top(), to_int(std::floor(top)));
    int y1 = std::min(range.bottom(), to_int(std::ceil(bottom)));
    if (y0 >= y1)
        return y0;
    // With the centre on a pixel's edge or middle, row y and row s - y lie
    // exactly as far from it: the lower half repeats the upper one.
    const double sum = top + bottom;
    // The bound on sum keeps its conversion to int64 in range. s - y is row y mirrored about the
    // centre: for a box from 0 to 10, s = 9, so row 7 copies row 2, whose centres both lie 2.5
    // from 5.
    const bool mirrored = std::fabs(sum) < double(kCoordLimit) && std::floor(sum) == sum;
    const std::int64_t s = mirrored ? std::int64_t(sum) - 1 : 0;
    rows.resize(std::size_t(y1 - y0));
    for (int y = y0; y < y1; ++y) {
        const std::int64_t m = s - y;
        // Only a mirror row already computed is copied, so both halves get the same runs and the
        // square root is skipped.
        if (mirrored && m >= y0 && m < y) {
            rows[std::size_t(y - y0)] = rows[std::size_t(m - y0)];
            continue;
        }
        double v = (y + 0.5 - cy) / ry;
        std::pair<int, int> run{0, 0};
        if (v * v <= 1) {
            double w = rx * std::sqrt(1 - v * v) + kEps;
            // The same run as ellipse_spans gives, with kEps widening it so a centre on the curve
            // counts. For a box from 0 to 10 at row 4, v = -0.1, w is about 4.975, and the run is
            // [0, 10).
            run = {to_int(std::ceil(cx - w - 0.5)), to_int(std::floor(cx + w - 0.5)) + 1};
        }
        rows[std::size_t(y - y0)] = run;
    }
    const auto empty = [](const std::pair<int, int>& r) { return r.first >= r.second; };
    // Empty rows are trimmed from both ends, and the returned row moves past the leading ones;
    // empty rows between others stay. If every row is empty, y1 is returned with none.
    while (!rows.empty() && empty(rows.back()))
        rows.pop_back();
    if (rows.empty())
        return y1;
    const auto lead = std::find_if_not(rows.begin(), rows.end(), empty);
    const int first = y0 + int(lead - rows.begin());
    rows.erase(rows.begin(), lead);
    return first;
}

void ellipse_outline(const RowBuilder& range, double left, double top, double right, double bottom,
                     Region& frame, Region* inside) {
    // Both outputs are reset first, so an ellipse with no rows yields empty regions.
    frame = {};
    if (inside)
        *inside = {};
    std::vector<std::pair<int, int>> rows;
    const int first = ellipse_rows(range, left, top, right, bottom, rows);
    if (!rows.empty())
        outline_of_rows(first, rows, frame, inside);
}

} // namespace win16
