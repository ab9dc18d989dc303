// The drawing calls: each maps its logical coordinates to the surface, builds the
// shape's pixels and hands them to the painter (or to the recorder of a metafile).
#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "device_context.h"
#include "metafile.h"
#include "painter.h"
#include "pen.h"
#include "shapes.h"
#include "win16/gdi_port.h"

using namespace win16;

namespace {

constexpr COLORREF kInvalidColor = 0xFFFFFFFF;

struct Box {
    int l, t, r, b;
};

// The logical rectangle on the surface, normalised.
Box surface_box(const DeviceContext& dc, int l, int t, int r, int b) {
    POINT p = dc.to_surface(l, t), q = dc.to_surface(r, b);
    return {std::min(p.x, q.x), std::min(p.y, q.y), std::max(p.x, q.x), std::max(p.y, q.y)};
}

// Rows a shape spanning [top, bottom) may fill: the clip's rows and one more on each
// side, so that an outline taken from them sees where the shape goes on past the clip
// instead of closing it along the clip's edge. The painter clips that extra row.
RowBuilder rows_for(const DeviceContext& dc, double top = -kCoordLimit,
                    double bottom = kCoordLimit) {
    int t = int(std::max<double>(dc.clip_box.top - 1.0, std::floor(top) - 1));
    int b = int(std::min<double>(dc.clip_box.bottom + 1.0, std::ceil(bottom) + 1));
    return RowBuilder(t, b);
}

constexpr int kWholeOutline = 1 << 16;

// Every row of a shape, whatever the clip: a dashed outline needs all of it, so
// that its dashes fall in the same places however much of it a paint shows.
RowBuilder all_rows(double top, double bottom) {
    return RowBuilder(int(std::max<double>(-kCoordLimit, std::floor(top) - 1)),
                      int(std::min<double>(kCoordLimit, std::ceil(bottom) + 1)));
}

// Whether a styled pen's outline of box is taken whole (see all_rows): not for a
// shape so large that its outline alone would fill memory.
bool whole_outline(const RealPen& pen, const Box& box) {
    return !pen.null && pen.style != PS_SOLID && box.r - box.l <= kWholeOutline &&
           box.b - box.t <= kWholeOutline;
}

// Shapes that the pen frames and the brush fills.
enum class Shape { Rect, Ellipse, RoundRect };

Region shape_region(const DeviceContext& dc, Shape shape, double l, double t, double r, double b,
                    double cw, double ch, bool whole = false) {
    RowBuilder rows = whole ? all_rows(t, b) : rows_for(dc, t, b);
    if (r > l && b > t) {
        switch (shape) {
        case Shape::Rect:
            fill_round_rect(rows, l, t, r, b, 0, 0);
            break;
        case Shape::Ellipse:
            fill_ellipse(rows, l, t, r, b);
            break;
        case Shape::RoundRect:
            fill_round_rect(rows, l, t, r, b, cw, ch);
            break;
        }
    }
    return Region::from_rows(std::move(rows));
}

struct Framed {
    Region inside; // what the brush fills
    Region frame;  // what the pen draws
};

// The frame and the inside of a shape under the context's pen. With the null pen the
// shape loses its last row and column, as the old interface drew it. A styled pen
// gets the whole outline (see all_rows).
Framed framed_shape(const DeviceContext& dc, const RealPen& pen, Shape shape, Box box, double cw,
                    double ch, bool with_inside = true) {
    Framed f;
    const bool whole = whole_outline(pen, box);
    if (!pen.null && pen.width == 1 && shape == Shape::Ellipse) {
        // A thin outline straight from the ellipse's rows.
        ellipse_outline(whole ? all_rows(box.t, box.b) : rows_for(dc, box.t, box.b), box.l, box.t,
                        box.r, box.b, f.frame, with_inside ? &f.inside : nullptr);
        return f;
    }
    if (pen.null) {
        f.inside = shape_region(dc, shape, box.l, box.t, box.r - 1, box.b - 1, cw, ch);
        return f;
    }
    int w = pen.width;
    double lo = pen.inside_frame ? 0 : (w - 1) / 2;
    double hi = pen.inside_frame ? 0 : w - 1 - (w - 1) / 2;
    Region outer = shape_region(dc, shape, box.l - lo, box.t - lo, box.r + hi, box.b + hi,
                                cw + lo + hi, ch + lo + hi, whole);
    if (w == 1) {
        convex_outline(outer, f.frame, f.inside);
        return f;
    }
    double il = box.l - lo + w, it = box.t - lo + w, ir = box.r + hi - w, ib = box.b + hi - w;
    f.inside = shape_region(dc, shape, il, it, ir, ib, std::max(0.0, cw - 2 * (w - lo)),
                            std::max(0.0, ch - 2 * (w - lo)));
    f.frame = outer - f.inside;
    return f;
}

// A styled thin pen draws an outline in dashes. Its pixels are taken round the
// centre (cx, cy), counter-clockwise as the screen shows them, from the direction
// `from` (radians, y upwards), and the pen's pattern runs on from pixel to pixel.
// Returns the pixels drawn; the others go to gaps.
Region dash_outline(const Region& outline, int style, double cx, double cy, double from,
                    Region* gaps) {
    struct Step {
        double angle, distance;
        int x, y;
    };
    std::vector<Step> steps;
    for (const Band& b : outline.bands())
        for (int y = b.top; y < b.bottom; ++y)
            for (std::size_t i = 0; i < b.xs.size(); i += 2)
                for (int x = b.xs[i]; x < b.xs[i + 1]; ++x) {
                    double dx = x + 0.5 - cx, dy = cy - (y + 0.5);
                    double a = std::atan2(dy, dx) - from;
                    a = std::fmod(a + 4 * std::numbers::pi, 2 * std::numbers::pi);
                    steps.push_back({a, dx * dx + dy * dy, x, y});
                }
    std::sort(steps.begin(), steps.end(), [](const Step& p, const Step& q) {
        return p.angle != q.angle ? p.angle < q.angle : p.distance < q.distance;
    });
    if (steps.empty())
        return outline;
    RECT box = outline.box();
    RowBuilder on(box.top, box.bottom), off(box.top, box.bottom);
    for (std::size_t n = 0; n < steps.size(); ++n)
        (dash_on(style, std::int64_t(n)) ? on : off).add_pixel(steps[n].y, steps[n].x);
    if (gaps)
        *gaps = *gaps | Region::from_rows(std::move(off));
    return Region::from_rows(std::move(on));
}

void paint_framed(DeviceContext& dc, const RealPen& pen, const Framed& f,
                  const Region& gaps = Region()) {
    fill_region(dc, f.inside, brush_source(dc, dc.s.brush));
    if (!pen.null) {
        FillSource src = solid_source(dc, 0);
        src.color = pen.color;
        fill_region(dc, f.frame, src);
        // The gaps of a styled pen take the background colour when it is opaque.
        if (dc.s.bk_mode == OPAQUE && !gaps.empty()) {
            src.color = device_pixel(dc, dc.s.bk_color);
            fill_region(dc, gaps, src);
        }
    }
}

// An ellipse under a thin solid pen in a rectangular clip, its runs painted as
// they come: the pixels framed_shape and paint_framed give, without building
// regions. False (nothing painted) for a clip that is no box.
bool paint_thin_ellipse(DeviceContext& dc, const RealPen& pen, Box box, const FillSource& brush) {
    std::vector<std::pair<int, int>> rows;
    const int first = ellipse_rows(rows_for(dc, box.t, box.b), box.l, box.t, box.r, box.b, rows);
    dc.follow_surface();
    if (!dc.clip_is_box)
        return false;
    if (rows.empty() || !dc.surface)
        return true;
    const int rop2 = dc.s.rop2;
    const RECT& c = dc.clip_box;
    outline_runs(first, rows, [&](int y, int a, int b, bool inside) {
        if (inside) {
            if (brush.type != FillSource::Type::None)
                fill_span(dc, y, a, b, brush);
            return;
        }
        // The frame's runs are a pixel or a few: painted here.
        a = std::max(a, int(c.left));
        b = std::min(b, int(c.right));
        if (y >= c.top && y < c.bottom && a < b)
            fill_solid(dc.surface->row(y), a, b, pen.color, rop2);
    });
    return true;
}

BOOL draw_shape(HDC h, MetaOp op, Shape shape, int l, int t, int r, int b, int cw, int ch) {
    DeviceContext* dc = find_dc(h);
    if (!dc)
        return FALSE;
    if (MetaRecorder* rec = dc->recorder.get()) {
        std::vector<int> args{l, t, r, b};
        if (shape == Shape::RoundRect) {
            args.push_back(cw);
            args.push_back(ch);
        }
        rec->add(op, std::move(args));
        return TRUE;
    }
    Box box = surface_box(*dc, l, t, r, b);
    RealPen pen = realize_pen(*dc);
    double sw = cw * dc->scale_x(), sh = ch * dc->scale_y();
    const FillSource brush = brush_source(*dc, dc->s.brush);
    const bool filled = brush.type != FillSource::Type::None;
    if (shape == Shape::Ellipse && !pen.null && pen.width == 1 && pen.style == PS_SOLID &&
        paint_thin_ellipse(*dc, pen, box, filled ? brush : FillSource()))
        return TRUE;
    Framed f = framed_shape(*dc, pen, shape, box, sw, sh, filled);
    Region gaps;
    if (!pen.null && pen.style != PS_SOLID) {
        // An outline too large to take whole is only the clip's rows; its runs
        // along them are cut to the clip too, or a flat one is dashed pixel by
        // pixel over millions of columns nobody sees.
        if (!whole_outline(pen, box))
            f.frame = f.frame & dc->clip;
        f.frame = dash_outline(f.frame, pen.style, (box.l + box.r) / 2.0, (box.t + box.b) / 2.0,
                               std::numbers::pi, &gaps);
    }
    paint_framed(*dc, pen, f, gaps);
    return TRUE;
}

// Arcs, chords and pies: the part of the ellipse from the start radial counter-clockwise
// (as seen on the screen) to the end radial.
enum class ArcKind { Arc, Chord, Pie };

struct Sweep {
    double cx, cy; // centre, continuous surface coordinates
    double sx, sy; // start direction, y upwards
    double ex, ey; // end direction
    bool full;
    bool contains(double px, double py) const {
        if (full)
            return true;
        double x = px - cx, y = cy - py;
        double from_start = sx * y - sy * x; // > 0: counter-clockwise of the start
        double to_end = x * ey - y * ex;     // > 0: clockwise of the end
        double span = sx * ey - sy * ex;     // > 0: the sweep is below a half turn
        if (span > 0 || (span == 0 && sx * ex + sy * ey > 0))
            return from_start >= 0 && to_end >= 0;
        return from_start >= 0 || to_end >= 0;
    }
};

Region filter(const Region& r, const Sweep& sweep) {
    if (r.empty())
        return r;
    RECT box = r.box();
    RowBuilder rows(box.top, box.bottom);
    for (const Band& b : r.bands())
        for (int y = b.top; y < b.bottom; ++y)
            for (std::size_t i = 0; i < b.xs.size(); i += 2)
                for (int x = b.xs[i]; x < b.xs[i + 1]; ++x)
                    if (sweep.contains(x + 0.5, y + 0.5))
                        rows.add_pixel(y, x);
    return Region::from_rows(std::move(rows));
}

// An open arc under a thin solid pen in a rectangular clip that follows its
// surface: the pixels of the ellipse's outline within the sweep, painted as
// they come (what framed_shape, filter and paint_framed give). False, with
// nothing painted, for any other clip.
bool paint_thin_arc(DeviceContext& dc, const RealPen& pen, Box box, const Sweep& sweep) {
    if (!dc.surface || !dc.clip_is_box || dc.surface->width() != dc.clip_surface.cx ||
        dc.surface->height() != dc.clip_surface.cy)
        return false;
    std::vector<std::pair<int, int>> rows;
    const int first = ellipse_rows(rows_for(dc, box.t, box.b), box.l, box.t, box.r, box.b, rows);
    const int rop2 = dc.s.rop2;
    const RECT& c = dc.clip_box;
    outline_runs(first, rows, [&](int y, int a, int b, bool inside) {
        if (inside || y < c.top || y >= c.bottom)
            return;
        std::uint32_t* row = nullptr;
        for (int x = std::max(a, int(c.left)); x < std::min(b, int(c.right)); ++x)
            if (sweep.contains(x + 0.5, y + 0.5)) {
                if (!row)
                    row = dc.surface->row(y);
                fill_solid(row, x, x + 1, pen.color, rop2);
            }
    });
    return true;
}

// The point where a radial towards (px, py) meets the ellipse of the box.
PointD on_ellipse(const Box& box, double px, double py) {
    double cx = (box.l + box.r) / 2.0, cy = (box.t + box.b) / 2.0;
    double rx = std::max(0.5, (box.r - box.l) / 2.0), ry = std::max(0.5, (box.b - box.t) / 2.0);
    double dx = px - cx, dy = py - cy;
    double k = std::sqrt((dx / rx) * (dx / rx) + (dy / ry) * (dy / ry));
    if (k == 0)
        return {cx + rx, cy};
    return {cx + dx / k, cy + dy / k};
}

// The pixels of a line with the pen; a styled thin pen's gaps go to gaps.
Region line_region(const DeviceContext& dc, const RealPen& pen, POINT a, POINT b,
                   Region* gaps = nullptr) {
    if (pen.width > 1) {
        POINT pts[2] = {a, b};
        return wide_path_region(dc, pen, pts, false);
    }
    RowBuilder rows = rows_for(dc), off = rows_for(dc);
    std::int64_t steps = 0;
    trace_line(a.x, a.y, b.x, b.y, dc.clip_box, [&](int x, int y, std::int64_t t) {
        (pen.style == PS_SOLID || dash_on(pen.style, t) ? rows : off).add_pixel(y, x);
        steps = t + 1;
    });
    (pen.style == PS_SOLID || dash_on(pen.style, steps) ? rows : off).add_pixel(b.y, b.x);
    if (gaps)
        *gaps = *gaps | Region::from_rows(std::move(off));
    return Region::from_rows(std::move(rows));
}

POINT pixel_of(PointD p) {
    return {int(std::floor(p.x)), int(std::floor(p.y))};
}

BOOL draw_arc(HDC h, MetaOp op, ArcKind kind, int l, int t, int r, int b, int xs, int ys, int xe,
              int ye) {
    DeviceContext* dc = find_dc(h);
    if (!dc)
        return FALSE;
    if (MetaRecorder* rec = dc->recorder.get()) {
        rec->add(op, {l, t, r, b, xs, ys, xe, ye});
        return TRUE;
    }
    Box box = surface_box(*dc, l, t, r, b);
    POINT s = dc->to_surface(xs, ys), e = dc->to_surface(xe, ye);
    RealPen pen = realize_pen(*dc);
    if (kind == ArcKind::Arc && pen.null)
        return TRUE;
    Sweep sweep{(box.l + box.r) / 2.0, (box.t + box.b) / 2.0, 0, 0, 0, 0, false};
    sweep.sx = s.x - sweep.cx;
    sweep.sy = sweep.cy - s.y;
    sweep.ex = e.x - sweep.cx;
    sweep.ey = sweep.cy - e.y;
    double cross = sweep.sx * sweep.ey - sweep.sy * sweep.ex;
    double dot = sweep.sx * sweep.ex + sweep.sy * sweep.ey;
    sweep.full = (cross == 0 && dot > 0) || (sweep.sx == 0 && sweep.sy == 0);
    if (kind == ArcKind::Arc && pen.width == 1 && pen.style == PS_SOLID &&
        paint_thin_arc(*dc, pen, box, sweep))
        return TRUE;
    Framed whole = framed_shape(*dc, pen, Shape::Ellipse, box, 0, 0, kind != ArcKind::Arc);
    // Only visible pixels are worth testing against the sweep; an open arc has no inside.
    // A dashed ring is found whole, so that its dashes start at the start radial.
    const bool styled = !pen.null && pen.style != PS_SOLID;
    if (!styled || !whole_outline(pen, box))
        whole.frame = whole.frame & dc->clip;
    if (kind != ArcKind::Arc)
        whole.inside = whole.inside & dc->clip;
    Region ring = filter(whole.frame, sweep);
    Region gaps;
    if (styled)
        ring = dash_outline(ring, pen.style, sweep.cx, sweep.cy,
                            std::atan2(double(sweep.sy), double(sweep.sx)), &gaps);
    if (kind == ArcKind::Arc) {
        paint_framed(*dc, pen, Framed{Region(), ring}, gaps);
        return TRUE;
    }
    PointD ps = on_ellipse(box, s.x, s.y), pe = on_ellipse(box, e.x, e.y);
    Region inside;
    Region edges;
    if (kind == ArcKind::Pie) {
        inside = filter(whole.inside, sweep);
        if (!pen.null) {
            POINT c = pixel_of({sweep.cx, sweep.cy});
            edges = line_region(*dc, pen, c, pixel_of(ps), &gaps) |
                    line_region(*dc, pen, c, pixel_of(pe), &gaps);
        }
    } else {
        // The chord keeps the side of the line from start to end that the arc is on.
        Region half;
        if (!whole.inside.empty()) {
            RECT ib = whole.inside.box();
            RowBuilder rows(ib.top, ib.bottom);
            double vx = pe.x - ps.x, vy = pe.y - ps.y;
            for (const Band& band : whole.inside.bands())
                for (int y = band.top; y < band.bottom; ++y)
                    for (std::size_t i = 0; i < band.xs.size(); i += 2)
                        for (int x = band.xs[i]; x < band.xs[i + 1]; ++x) {
                            double c = vx * (y + 0.5 - ps.y) - vy * (x + 0.5 - ps.x);
                            if (sweep.full || c >= 0)
                                rows.add_pixel(y, x);
                        }
            half = Region::from_rows(std::move(rows));
        }
        inside = half;
        if (!pen.null && !sweep.full)
            edges = line_region(*dc, pen, pixel_of(ps), pixel_of(pe), &gaps);
    }
    Framed f{inside - edges, ring | edges};
    paint_framed(*dc, pen, f, gaps - f.frame);
    return TRUE;
}

std::vector<POINT> to_surface(const DeviceContext& dc, const POINT* points, int count) {
    std::vector<POINT> out(std::size_t(std::max(0, count)));
    for (int i = 0; i < count; ++i)
        out[std::size_t(i)] = dc.to_surface(points[i].x, points[i].y);
    return out;
}

std::vector<int> flatten(const POINT* points, int count) {
    std::vector<int> v;
    for (int i = 0; i < count; ++i) {
        v.push_back(points[i].x);
        v.push_back(points[i].y);
    }
    return v;
}

// Hard limit on the points of one call, far beyond any figure.
constexpr int kMaxPoints = 1 << 20;

} // namespace

COLORREF SetPixel(HDC h, int x, int y, COLORREF color) {
    DeviceContext* dc = find_dc(h);
    if (!dc)
        return kInvalidColor;
    if (MetaRecorder* rec = dc->recorder.get()) {
        rec->add(MetaOp::SetPixel, {x, y, int(color)});
        return color;
    }
    POINT p = dc->to_surface(x, y);
    dc->follow_surface();
    if (!dc->surface || !dc->in_clip(p.x, p.y))
        return kInvalidColor;
    std::uint32_t px = device_pixel(*dc, color);
    dc->surface->row(p.y)[p.x] = px;
    return to_colorref(px);
}

COLORREF GetPixel(HDC h, int x, int y) {
    DeviceContext* dc = find_dc(h);
    if (!dc || !dc->surface)
        return kInvalidColor;
    POINT p = dc->to_surface(x, y);
    dc->follow_surface();
    if (!dc->in_clip(p.x, p.y))
        return kInvalidColor;
    return to_colorref(dc->surface->row(p.y)[p.x]);
}

BOOL MoveToEx(HDC h, int x, int y, POINT* old) {
    DeviceContext* dc = find_dc(h);
    if (!dc)
        return FALSE;
    if (old)
        *old = dc->s.position;
    dc->s.position = {x, y};
    if (MetaRecorder* rec = dc->recorder.get()) [[unlikely]]
        record_numbers(*rec, MetaOp::MoveTo, {x, y});
    return TRUE;
}

DWORD MoveTo(HDC h, int x, int y) {
    POINT old{};
    if (!MoveToEx(h, x, y, &old))
        return 0;
    return DWORD(MAKELONG(WORD(old.x), WORD(old.y)));
}

DWORD GetCurrentPosition(HDC h) {
    DeviceContext* dc = find_dc(h);
    return dc ? DWORD(MAKELONG(WORD(dc->s.position.x), WORD(dc->s.position.y))) : 0;
}

BOOL LineTo(HDC h, int x, int y) {
    DeviceContext* dc = find_dc(h);
    if (!dc)
        return FALSE;
    POINT from = dc->s.position;
    dc->s.position = {x, y};
    if (MetaRecorder* rec = dc->recorder.get()) [[unlikely]] {
        record_numbers(*rec, MetaOp::LineTo, {x, y});
        return TRUE;
    }
    POINT pts[2] = {dc->to_surface(from.x, from.y), dc->to_surface(x, y)};
    if (std::uint32_t color; thin_line_pen(*dc, color)) {
        thin_line(*dc, pts[0], pts[1], color);
        return TRUE;
    }
    RealPen pen = realize_pen(*dc);
    // A zero-length line draws nothing with a thin pen and a round dot with a wide one.
    if (pts[0].x == pts[1].x && pts[0].y == pts[1].y)
        stroke_path(*dc, pen, {pts, pen.width > 1 ? 1u : 0u}, false);
    else
        stroke_path(*dc, pen, pts, false);
    return TRUE;
}

BOOL win16::PenSteps(HDC h, const PenStep* steps, int count) {
    DeviceContext* dc = find_dc(h);
    if (!dc || count < 0 || (count > 0 && !steps))
        return FALSE;
    auto one_by_one = [&](int from) {
        for (int i = from; i < count; ++i)
            if (steps[i].draw)
                LineTo(h, steps[i].to.x, steps[i].to.y);
            else
                MoveToEx(h, steps[i].to.x, steps[i].to.y, nullptr);
        return TRUE;
    };
    if (dc->recorder)
        return one_by_one(0);
    // Moves up to the first line; nothing but these steps touches the context
    // meanwhile, so a thin line pen then stays one to the last step.
    int i = 0;
    for (; i < count && !steps[i].draw; ++i)
        dc->s.position = steps[i].to;
    std::uint32_t color;
    if (i == count || !thin_line_pen(*dc, color))
        return one_by_one(i);
    POINT at = dc->s.position;
    for (; i < count; ++i) {
        const POINT to = steps[i].to;
        if (steps[i].draw)
            thin_line(*dc, dc->to_surface(at.x, at.y), dc->to_surface(to.x, to.y), color);
        at = to;
    }
    dc->s.position = at;
    return TRUE;
}

BOOL Polyline(HDC h, const POINT* points, int count) {
    DeviceContext* dc = find_dc(h);
    if (!dc || !points || count < 2 || count > kMaxPoints)
        return FALSE;
    if (MetaRecorder* rec = dc->recorder.get()) {
        rec->add(MetaOp::Polyline, flatten(points, count));
        return TRUE;
    }
    if (std::uint32_t color; thin_line_pen(*dc, color)) {
        POINT a = dc->to_surface(points[0].x, points[0].y);
        for (int i = 1; i < count; ++i) {
            const POINT b = dc->to_surface(points[i].x, points[i].y);
            thin_line(*dc, a, b, color);
            a = b;
        }
        return TRUE;
    }
    auto pts = to_surface(*dc, points, count);
    stroke_path(*dc, realize_pen(*dc), pts, false);
    return TRUE;
}

namespace {

BOOL draw_polygons(DeviceContext& dc, const POINT* points, const int* counts, int polygons) {
    std::vector<int> sizes(counts, counts + polygons);
    int total = 0;
    for (int c : sizes) {
        if (c < 0 || c > kMaxPoints - total)
            return FALSE;
        total += c;
    }
    auto pts = to_surface(dc, points, total);
    std::vector<PointD> fp(pts.size());
    for (std::size_t i = 0; i < pts.size(); ++i)
        fp[i] = {double(pts[i].x), double(pts[i].y)};
    RowBuilder rows = rows_for(dc);
    fill_polygon(rows, fp, sizes, dc.s.fill_mode);
    RealPen pen = realize_pen(dc);
    fill_region(dc, Region::from_rows(std::move(rows)), brush_source(dc, dc.s.brush));
    std::size_t base = 0;
    for (int c : sizes) {
        if (c >= 2)
            stroke_path(dc, pen, {pts.data() + base, std::size_t(c)}, true);
        base += std::size_t(c);
    }
    return TRUE;
}

} // namespace

BOOL Polygon(HDC h, const POINT* points, int count) {
    DeviceContext* dc = find_dc(h);
    if (!dc || !points || count < 2 || count > kMaxPoints)
        return FALSE;
    if (MetaRecorder* rec = dc->recorder.get()) {
        rec->add(MetaOp::Polygon, flatten(points, count));
        return TRUE;
    }
    return draw_polygons(*dc, points, &count, 1);
}

BOOL PolyPolygon(HDC h, const POINT* points, const int* counts, int polygons) {
    DeviceContext* dc = find_dc(h);
    if (!dc || !points || !counts || polygons <= 0 || polygons > kMaxPoints)
        return FALSE;
    if (MetaRecorder* rec = dc->recorder.get()) {
        std::vector<int> args{polygons};
        int total = 0;
        for (int i = 0; i < polygons; ++i) {
            if (counts[i] < 0 || counts[i] > kMaxPoints - total)
                return FALSE;
            args.push_back(counts[i]);
            total += counts[i];
        }
        auto pts = flatten(points, total);
        args.insert(args.end(), pts.begin(), pts.end());
        rec->add(MetaOp::PolyPolygon, std::move(args));
        return TRUE;
    }
    return draw_polygons(*dc, points, counts, polygons);
}

BOOL Rectangle(HDC h, int l, int t, int r, int b) {
    return draw_shape(h, MetaOp::Rectangle, Shape::Rect, l, t, r, b, 0, 0);
}

BOOL RoundRect(HDC h, int l, int t, int r, int b, int w, int ht) {
    return draw_shape(h, MetaOp::RoundRect, Shape::RoundRect, l, t, r, b, w, ht);
}

BOOL Ellipse(HDC h, int l, int t, int r, int b) {
    return draw_shape(h, MetaOp::Ellipse, Shape::Ellipse, l, t, r, b, 0, 0);
}

BOOL Arc(HDC h, int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
    return draw_arc(h, MetaOp::Arc, ArcKind::Arc, l, t, r, b, xs, ys, xe, ye);
}

BOOL Chord(HDC h, int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
    return draw_arc(h, MetaOp::Chord, ArcKind::Chord, l, t, r, b, xs, ys, xe, ye);
}

BOOL Pie(HDC h, int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
    return draw_arc(h, MetaOp::Pie, ArcKind::Pie, l, t, r, b, xs, ys, xe, ye);
}

namespace {

// Fills the logical rectangle with a brush, ignoring the mixing mode (as a copy).
void fill_box(DeviceContext& dc, const Box& box, HBRUSH brush, int rop2) {
    FillSource src = brush_source(dc, brush);
    src.rop2 = rop2;
    fill_region(dc, Region::rect(box.l, box.t, box.r, box.b), src);
}

int rect_call(HDC h, MetaOp op, const RECT* rect, HBRUSH brush) {
    DeviceContext* dc = find_dc(h);
    if (!dc || !rect)
        return 0;
    if (MetaRecorder* rec = dc->recorder.get()) {
        rec->add(op, {rect->left, rect->top, rect->right, rect->bottom}, {},
                 brush ? copy_for_record(brush) : nullptr);
        return 1;
    }
    Box box = surface_box(*dc, rect->left, rect->top, rect->right, rect->bottom);
    switch (op) {
    case MetaOp::FillRect:
        fill_box(*dc, box, brush, R2_COPYPEN);
        break;
    case MetaOp::FrameRect:
        if (box.r > box.l && box.b > box.t) {
            Region outer = Region::rect(box.l, box.t, box.r, box.b);
            FillSource src = brush_source(*dc, brush);
            src.rop2 = R2_COPYPEN;
            fill_region(*dc, outer - Region::rect(box.l + 1, box.t + 1, box.r - 1, box.b - 1), src);
        }
        break;
    case MetaOp::InvertRect: {
        FillSource src = solid_source(*dc, RGB(255, 255, 255));
        src.color = 0xFFFFFF;
        src.rop2 = R2_XORPEN;
        fill_region(*dc, Region::rect(box.l, box.t, box.r, box.b), src);
        break;
    }
    case MetaOp::DrawFocusRect: {
        // A frame of every other pixel, inverted, so that drawing it twice removes it.
        if (box.r <= box.l || box.b <= box.t)
            break;
        Region frame = Region::rect(box.l, box.t, box.r, box.b) -
                       Region::rect(box.l + 1, box.t + 1, box.r - 1, box.b - 1);
        Region visible = frame & dc->clip;
        for (const Band& band : visible.bands())
            for (int y = band.top; y < band.bottom; ++y)
                for (std::size_t i = 0; i < band.xs.size(); i += 2)
                    for (int x = band.xs[i]; x < band.xs[i + 1]; ++x)
                        if (((x - box.l) + (y - box.t)) % 2 == 0)
                            plot(*dc, x, y, 0xFFFFFF, R2_XORPEN);
        break;
    }
    default:
        break;
    }
    return 1;
}

} // namespace

int FillRect(HDC h, const RECT* rect, HBRUSH brush) {
    return rect_call(h, MetaOp::FillRect, rect, brush);
}
int FrameRect(HDC h, const RECT* rect, HBRUSH brush) {
    return rect_call(h, MetaOp::FrameRect, rect, brush);
}
void InvertRect(HDC h, const RECT* rect) {
    rect_call(h, MetaOp::InvertRect, rect, nullptr);
}
void DrawFocusRect(HDC h, const RECT* rect) {
    rect_call(h, MetaOp::DrawFocusRect, rect, nullptr);
}
