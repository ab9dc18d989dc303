#include "pen.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "painter.h"
#include "shapes.h"

namespace win16 {

namespace {

// On and off lengths, in pixels, of the styled thin pens.
struct DashPattern {
    std::array<std::uint8_t, 6> runs;
    int count;
};
constexpr std::array<DashPattern, 5> kDashes{{
    {{1, 0, 0, 0, 0, 0}, 1},  // PS_SOLID
    {{18, 6, 0, 0, 0, 0}, 2}, // PS_DASH
    {{3, 3, 0, 0, 0, 0}, 2},  // PS_DOT
    {{9, 6, 3, 6, 0, 0}, 4},  // PS_DASHDOT
    {{9, 3, 3, 3, 3, 3}, 6},  // PS_DASHDOTDOT
}};

} // namespace

bool dash_on(int style, std::int64_t n) {
    const DashPattern& p = kDashes[std::size_t(style)];
    int total = 0;
    for (int i = 0; i < p.count; ++i)
        total += p.runs[std::size_t(i)];
    int pos = int(n % total);
    for (int i = 0; i < p.count; ++i) {
        pos -= p.runs[std::size_t(i)];
        if (pos < 0)
            return i % 2 == 0;
    }
    return true;
}

RealPen realize_pen(const DeviceContext& dc) {
    const double scale = dc.scale_x();
    auto& c = dc.realised_pen;
    if (c.pen && c.pen == dc.s.pen && c.scale == scale && c.mono == dc.mono)
        return c.real;
    RealPen p;
    const GdiObject* o = find_object(dc.s.pen, ObjectKind::Pen);
    if (!o)
        return p;
    c.pen = dc.s.pen;
    c.scale = scale;
    c.mono = dc.mono;
    if (o->pen.style != PS_NULL) {
        p.null = false;
        p.color = device_pixel(dc, o->pen.color);
        p.width = 1;
        if (o->pen.width > 1 || (o->pen.width == 1 && scale > 1)) {
            double w = std::round(o->pen.width * scale);
            p.width = int(std::clamp(w, 1.0, 4096.0));
        }
        // Only one-pixel pens draw dashes; wider ones draw solid.
        p.style = p.width == 1 && o->pen.style <= PS_DASHDOTDOT ? o->pen.style : PS_SOLID;
        p.inside_frame = o->pen.style == PS_INSIDEFRAME;
    }
    c.real = p;
    return p;
}

Region wide_path_region(const DeviceContext& dc, const RealPen& pen, std::span<const POINT> points,
                        bool closed) {
    RowBuilder rows(dc.clip_box.top - pen.width, dc.clip_box.bottom + pen.width);
    std::size_t n = points.size();
    if (n == 1)
        stroke_segment(rows, {double(points[0].x), double(points[0].y)},
                       {double(points[0].x), double(points[0].y)}, pen.width);
    for (std::size_t i = 0; i + 1 < n + (closed ? 1 : 0); ++i) {
        POINT a = points[i], b = points[(i + 1) % n];
        stroke_segment(rows, {double(a.x), double(a.y)}, {double(b.x), double(b.y)}, pen.width);
    }
    return Region::from_rows(std::move(rows));
}

namespace {

// A level or upright line in the box clip c is one run of pixels, the end point
// left out as every line leaves it out.
void solid_run_in_box(host::FrameBuffer& s, const RECT& c, POINT a, POINT b, std::uint32_t color) {
    const bool level = a.y == b.y;
    const std::int64_t fixed = level ? a.y : a.x;
    if (fixed < (level ? c.top : c.left) || fixed >= (level ? c.bottom : c.right))
        return;
    const std::int64_t from = level ? a.x : a.y, to = level ? b.x : b.y;
    const std::int64_t last = to > from ? to - 1 : to + 1;
    const std::int64_t lo = std::max<std::int64_t>(std::min(from, last), level ? c.left : c.top);
    const std::int64_t hi =
        std::min<std::int64_t>(std::max(from, last), (level ? c.right : c.bottom) - 1);
    if (lo > hi)
        return;
    if (level) {
        std::uint32_t* row = s.row(int(fixed));
        std::fill(row + lo, row + hi + 1, color);
        return;
    }
    // The rows from lo to hi marked written once, not at every pixel.
    s.row(int(lo));
    s.row(int(hi));
    const std::size_t stride = std::size_t(s.width());
    std::uint32_t* pixel =
        const_cast<std::uint32_t*>(std::as_const(s).data()) + std::size_t(lo) * stride + fixed;
    for (std::int64_t v = lo; v <= hi; ++v, pixel += stride)
        *pixel = color;
}

// The same, false when the clip is not a box.
bool solid_run(DeviceContext& dc, POINT a, POINT b, std::uint32_t color) {
    dc.follow_surface();
    if (!dc.clip_is_box)
        return false;
    solid_run_in_box(*dc.surface, dc.clip_box, a, b, color);
    return true;
}

// A solid line copied into a box clip, straight into the pixels, the rows
// written marked once at the end. It steps through pixel offsets, with the
// clip's test on the minor coordinate alone: the major one never leaves the
// box, which limits the steps visited.
void solid_line_in_box(host::FrameBuffer& s, const RECT& c, POINT a, POINT b,
                       std::uint32_t color) {
    const LineWalk w = start_line(a.x, a.y, b.x, b.y, c);
    if (w.empty)
        return;
    std::uint32_t* const pixels = const_cast<std::uint32_t*>(std::as_const(s).data());
    const std::ptrdiff_t stride = s.width();
    const std::ptrdiff_t major_step = w.x_major ? w.sign : w.sign * stride;
    const std::ptrdiff_t minor_jump = w.x_major ? w.minor_step * stride : w.minor_step;
    // The minor coordinate from the clip's edge, inside while below span.
    const int edge = w.x_major ? c.top : c.left;
    const unsigned span = unsigned(std::max(w.x_major ? c.bottom - c.top : c.right - c.left, 0));
    std::ptrdiff_t at = w.x_major ? std::ptrdiff_t(w.minor) * stride + w.major
                                  : std::ptrdiff_t(w.major) * stride + w.minor;
    int minor = w.minor - edge;
    std::int64_t rest = w.rest;
    // The offsets of the first and last pixels written (y only ever moves one
    // way along a line).
    std::ptrdiff_t first = -1, last = -1;
    for (std::int64_t left = w.last - w.first;; --left) {
        if (unsigned(minor) < span) {
            pixels[at] = color;
            if (first < 0)
                first = at;
            last = at;
        }
        if (left == 0)
            break;
        at += major_step;
        rest += w.rise;
        if (rest >= w.run) {
            rest -= w.run;
            minor += w.minor_step;
            at += minor_jump;
        }
    }
    if (first >= 0) {
        s.row(int(first / stride));
        s.row(int(last / stride));
    }
}

} // namespace

void thin_line(DeviceContext& dc, POINT a, POINT b, std::uint32_t color) {
    host::FrameBuffer& s = *dc.surface;
    const RECT& c = dc.clip_box;
    if (a.x == b.x && a.y == b.y)
        return;
    if (a.x == b.x || a.y == b.y) {
        solid_run_in_box(s, c, a, b, color);
        return;
    }
    if (std::min(a.x, b.x) < c.left || std::max(a.x, b.x) >= c.right ||
        std::min(a.y, b.y) < c.top || std::max(a.y, b.y) >= c.bottom) {
        solid_line_in_box(s, c, a, b, color);
        return;
    }
    // Both ends in the clip, and so every step between them: the walk of
    // solid_line_in_box from its first step, with no test on the way.
    const int dx = b.x - a.x, dy = b.y - a.y;
    const bool x_major = std::abs(dx) >= std::abs(dy);
    const int n = x_major ? std::abs(dx) : std::abs(dy);
    const std::ptrdiff_t stride = s.width();
    const std::ptrdiff_t step_x = dx > 0 ? 1 : -1, step_y = dy > 0 ? stride : -stride;
    const std::ptrdiff_t major_step = x_major ? step_x : step_y;
    const std::ptrdiff_t minor_jump = x_major ? step_y : step_x;
    const std::int64_t rise = 2 * std::int64_t(std::abs(x_major ? dy : dx)),
                       run = 2 * std::int64_t(n);
    std::int64_t rest = n - 1;
    std::uint32_t* const pixels = const_cast<std::uint32_t*>(std::as_const(s).data());
    std::uint32_t* p = pixels + std::ptrdiff_t(a.y) * stride + a.x;
    for (int left = n - 1; left > 0; --left) {
        *p = color;
        p += major_step;
        rest += rise;
        if (rest >= run) {
            rest -= run;
            p += minor_jump;
        }
    }
    *p = color;
    s.row(a.y);
    s.row(int((p - pixels) / stride));
}

void stroke_path(DeviceContext& dc, const RealPen& pen, std::span<const POINT> points,
                 bool closed) {
    if (pen.null || points.empty() || !dc.surface || dc.clip.empty())
        return;
    if (pen.width > 1) {
        FillSource src = solid_source(dc, 0);
        src.color = pen.color;
        dc.follow_surface();
        const POINT p = points[0];
        const bool dot = std::all_of(points.begin(), points.end(),
                                     [&](POINT q) { return q.x == p.x && q.y == p.y; });
        if (dot && dc.clip_is_box) {
            // A point mark: the pen's one disc, its rows painted as they come
            // rather than gathered into a region.
            const double c = pen_centre(pen.width), h = pen.width / 2.0;
            const double x = p.x + c, y = p.y + c;
            ellipse_spans(int(dc.clip_box.top), int(dc.clip_box.bottom), x - h, y - h, x + h,
                          y + h, [&](int row, int x0, int x1) { fill_span(dc, row, x0, x1, src); });
            return;
        }
        fill_region(dc, wide_path_region(dc, pen, points, closed), src);
        return;
    }
    int rop = dc.s.rop2;
    std::uint32_t bk = device_pixel(dc, dc.s.bk_color);
    bool opaque = dc.s.bk_mode == OPAQUE;
    // The clip stays as it is for the whole path: in a box, each pixel is
    // written straight into its row.
    dc.follow_surface();
    const bool box = dc.clip_is_box;
    const RECT c = dc.clip_box;
    auto put = [&](int x, int y, std::uint32_t pixel) {
        if (!box) {
            plot(dc, x, y, pixel, rop);
            return;
        }
        if (x < c.left || x >= c.right || y < c.top || y >= c.bottom)
            return;
        std::uint32_t& d = dc.surface->row(y)[x];
        d = rop == R2_COPYPEN ? pixel : mix_rop2(rop, pixel, d);
    };
    std::int64_t phase = 0; // the style runs on from segment to segment
    std::size_t n = points.size();
    for (std::size_t i = 0; i + 1 < n + (closed ? 1 : 0); ++i) {
        POINT a = points[i], b = points[(i + 1) % n];
        std::int64_t steps =
            std::max(std::llabs(std::int64_t(b.x) - a.x), std::llabs(std::int64_t(b.y) - a.y));
        if (steps > 0 && (a.x == b.x || a.y == b.y) && pen.style == PS_SOLID && rop == R2_COPYPEN &&
            solid_run(dc, a, b, pen.color))
            continue;
        if (box && pen.style == PS_SOLID && rop == R2_COPYPEN) {
            solid_line_in_box(*dc.surface, c, a, b, pen.color);
            phase += steps;
            continue;
        }
        trace_line(a.x, a.y, b.x, b.y, dc.clip_box, [&](int x, int y, std::int64_t t) {
            if (pen.style == PS_SOLID || dash_on(pen.style, phase + t))
                put(x, y, pen.color);
            else if (opaque)
                put(x, y, bk);
        });
        phase += steps;
    }
}

} // namespace win16
