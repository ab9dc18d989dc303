// The conic tracer: ellipses and their arcs as an integer midpoint trace of the
// form a*dx^2 + b*dx*dy + c*dy^2 = f, so that drawing and erasing in exclusive-or
// touch exactly the same pixels.
#include <algorithm>
#include <cstdlib>

#include "driver_impl.h"
#include "mostrel/geometry.h"

namespace mostrel {

namespace {

// A quarter's frame: (u, v) with the trace going from the quarter's lowest point
// (largest v) towards its rightmost (largest u), steps u + 1 and v - 1. Quarter q
// is the screen turned q times a quarter counter-clockwise.
struct Frame {
    std::int64_t a, b, c;
};

Frame frame_of(int q, std::int64_t a, std::int64_t b, std::int64_t c) {
    return (q & 1) ? Frame{c, -b, a} : Frame{a, b, c};
}

void to_frame(int q, std::int64_t dx, std::int64_t dy, std::int64_t& u, std::int64_t& v) {
    switch (q & 3) {
    case 0:
        u = dx, v = dy;
        break;
    case 1:
        u = -dy, v = dx;
        break;
    case 2:
        u = -dx, v = -dy;
        break;
    default:
        u = dy, v = -dx;
        break;
    }
}

void to_screen(int q, std::int64_t u, std::int64_t v, std::int64_t& dx, std::int64_t& dy) {
    switch (q & 3) {
    case 0:
        dx = u, dy = v;
        break;
    case 1:
        dx = v, dy = -u;
        break;
    case 2:
        dx = -u, dy = -v;
        break;
    default:
        dx = -v, dy = u;
        break;
    }
}

// Octant 0-7 of a point relative to the centre, in tracing order, with its
// coordinates in its quarter's frame.
int octant_of(Point p, std::int64_t a, std::int64_t b, std::int64_t c, std::int64_t& u,
              std::int64_t& v) {
    for (int q = 0; q < 4; ++q) {
        const Frame f = frame_of(q, a, b, c);
        to_frame(q, p.x, p.y, u, v);
        const std::int64_t fu = 2 * f.a * u + f.b * v, fv = f.b * u + 2 * f.c * v;
        if (fu >= 0 && fv > 0)
            return 2 * q + (fu < fv ? 0 : 1);
    }
    to_frame(0, p.x, p.y, u, v);
    return 0;
}

} // namespace

void GraphicsDriver::Impl::conic(GraphicsDriver& d, Point centre, std::int32_t a, std::int32_t b,
                                 std::int32_t c, std::int64_t f, const Rect& clip, Point start,
                                 Point end) {
    // Beyond 2^52 no curve of 16-bit coefficients passes near a 16-bit
    // screen, and the decision values stay within 64 bits.
    if (a < 1 || c < 1 || f < 0 || f > (std::int64_t(1) << 52))
        return;
    const std::uint64_t q0 = std::uint64_t(f / c);
    std::int64_t r = ISqrt(q0);
    if (r * r + r < std::int64_t(q0))
        ++r;
    if (r < 1)
        return;

    const bool whole = start == Point{} && end == Point{};
    std::int64_t su = 0, sv = 0, eu = 0, ev = 0;
    const int so = whole ? 0 : octant_of(start, a, b, c, su, sv);
    const int eo = whole ? 0 : octant_of(end, a, b, c, eu, ev);
    auto in_arc = [&](int k, std::int64_t u, std::int64_t v) {
        if (whole)
            return true;
        const bool reached = (k & 1) ? v <= sv : u >= su;
        const bool before_end = (k & 1) ? v >= ev : u <= eu;
        if (so == eo) {
            const bool ahead = (so & 1) ? ev <= sv : eu >= su;
            if (k != so)
                return !ahead;
            return ahead ? reached && before_end : reached || before_end;
        }
        const int rel = (k - so + 8) % 8, rel_end = (eo - so + 8) % 8;
        if (rel == 0)
            return reached;
        if (rel < rel_end)
            return true;
        return rel == rel_end && before_end;
    };
    // While a region's boundaries are recorded, a point beside the clip still
    // bounds its row: it is recorded just outside the clip's columns. A
    // polygon's outline beside the clip bounds its row at the clip's edge, as
    // the screen port projects lines.
    const bool recording = d.recorder_ == kRegionLeft || d.recorder_ == kRegionRight;
    const bool edges = d.recorder_ == kPolygonEdges;
    auto visit = [&](int q, int half, std::int64_t u, std::int64_t v) {
        std::int64_t dx, dy;
        to_screen(q, u, v, dx, dy);
        std::int64_t x = centre.x + dx;
        const std::int64_t y = centre.y + dy;
        const bool rows = y >= clip.y1 && y <= clip.y2;
        if (recording && rows)
            x = std::clamp<std::int64_t>(x, clip.x1 - 1, clip.x2 + 1);
        else if (edges && rows)
            x = std::clamp<std::int64_t>(x, clip.x1, clip.x2);
        if (in_arc(2 * q + half, u, v) && x >= clip.x1 - (recording ? 1 : 0) &&
            x <= clip.x2 + (recording ? 1 : 0) && rows)
            plot(d, int(x), int(y));
        else
            style_step(d);
    };

    const std::int64_t ff = f;
    int q = 0, half = 0;
    std::int64_t u = 0, v = r;
    visit(0, 0, u, v);
    // Each step moves at least one pixel along a curve of at most 16-bit extent.
    for (long guard = 0; guard < (1L << 21); ++guard) {
        const Frame fr = frame_of(q, a, b, c);
        const std::int64_t fu = 2 * fr.a * u + fr.b * v, fv = fr.b * u + 2 * fr.c * v;
        std::int64_t nu = u, nv = v;
        if (half == 0) {
            // Not positive along this direction: no closed curve to trace.
            if (fr.a <= 0 || fr.a - fr.b + fr.c <= 0)
                return;
            if (fu >= fv) {
                half = 1;
                continue;
            }
            nu = u + 1;
            const std::int64_t m = 4 * fr.a * nu * nu + 2 * fr.b * nu * (2 * v - 1) +
                                   fr.c * (2 * v - 1) * (2 * v - 1) - 4 * ff;
            nv = m >= 0 ? v - 1 : v;
        } else {
            if (fr.c <= 0 || fr.a - fr.b + fr.c <= 0)
                return;
            if (fv <= 0) {
                // The quarter ends at its rightmost point: the same point, turned. A
                // tilted curve's lowest point lies left of the start: the first
                // quarter's frame takes the trace on from there to the start.
                if (++q == 5)
                    return;
                const std::int64_t t = u;
                u = -v;
                v = t;
                half = 0;
                continue;
            }
            nv = v - 1;
            const std::int64_t m = fr.a * (2 * u + 1) * (2 * u + 1) +
                                   2 * fr.b * (2 * u + 1) * nv + 4 * fr.c * nv * nv - 4 * ff;
            nu = m < 0 ? u + 1 : u;
        }
        u = nu;
        v = nv;
        std::int64_t dx, dy;
        to_screen(q, u, v, dx, dy);
        // Back at the start, or past its column on the way back along the bottom.
        if ((dx == 0 && dy == r) || (q >= 3 && dx >= 0))
            return;
        visit(q & 3, half, u, v);
    }
}

void GraphicsDriver::DrvConicArc(Point centre, std::int16_t a, std::int16_t b, std::int16_t c,
                                 std::int64_t f, const Rect& clip, Point start, Point end) {
    Impl::begin_draw(*this);
    Impl::conic(*this, centre, a, b, c, f, clip, start, end);
    Impl::end_draw(*this);
}

} // namespace mostrel
