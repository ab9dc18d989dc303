// Region objects and the clipping of contexts.
#include <algorithm>
#include <vector>

#include "device_context.h"
#include "metafile.h"
#include "painter.h"
#include "shapes.h"
#include "win16/gdi_port.h"

using namespace win16;

namespace {

// Regions are made in 16-bit space, as the old interface's were; a client's larger
// values are clamped rather than allowed to size the region.
constexpr int kRegionLimit = 32768;

int clamp16(int v) {
    return std::clamp(v, -kRegionLimit, kRegionLimit);
}

// The corners of a region's rectangle, clamped and put in order.
RECT region_box(int l, int t, int r, int b) {
    // Clamping comes before ordering, so swapped corners give the same box: (10, 20, 0, 5) becomes
    // {0, 5, 10, 20}.
    l = clamp16(l), t = clamp16(t), r = clamp16(r), b = clamp16(b);
    return {std::min(l, r), std::min(t, b), std::max(l, r), std::max(t, b)};
}

HRGN add_region(Region r) {
    auto o = new_object(ObjectKind::Region);
    o->region = std::move(r);
    return reinterpret_cast<HRGN>(add_object(std::move(o)));
}

Region* region_of(HRGN h) {
    GdiObject* o = find_object(h, ObjectKind::Region);
    return o ? &o->region : nullptr;
}

// The whole clamped coordinate square, the base that IntersectClipRect and ExcludeClipRect cut
// from when the context has no clip yet.
Region everything() {
    return Region::rect(-kCoordLimit, -kCoordLimit, kCoordLimit, kCoordLimit);
}

// The context's clip in its device coordinates (everything when none is set).
Region current_clip(const DeviceContext& dc) {
    return dc.s.clip ? *dc.s.clip : everything();
}

int clip_result(DeviceContext& dc) {
    dc.update_clip();
    // update_clip recomputes dc.clip first; while a metafile is being recorded, the answer is
    // SIMPLEREGION rather than the kind of that clip.
    return dc.recorder ? SIMPLEREGION : dc.clip.kind();
}

} // namespace

namespace win16 {

std::vector<RECT> RegionRects(HRGN h) {
    Region* r = region_of(h);
    return r ? r->rects() : std::vector<RECT>{};
}

int LiveGdiObjects() {
    return live_objects();
}

bool BitmapPicture(HBITMAP bitmap, host::FrameBuffer& out) {
    GdiObject* o = find_object(bitmap, ObjectKind::Bitmap);
    if (!o)
        return false;
    out = o->bitmap.pixels;
    return true;
}

} // namespace win16

HRGN CreateRectRgn(int l, int t, int r, int b) {
    // Drawing makes one a shape: it goes on the memory of a deleted one.
    auto o = new_object(ObjectKind::Region);
    const RECT box = region_box(l, t, r, b);
    o->region.set_rect(box.left, box.top, box.right, box.bottom);
    return reinterpret_cast<HRGN>(add_object(std::move(o)));
}

HRGN CreateRectRgnIndirect(const RECT* r) {
    return r ? CreateRectRgn(r->left, r->top, r->right, r->bottom) : nullptr;
}

HRGN CreateEllipticRgn(int l, int t, int r, int b) {
    RECT box = region_box(l, t, r, b);
    // The builder's row range is the box, so any rows the ellipse fill produces outside it are
    // dropped.
    RowBuilder rows(box.top, box.bottom);
    fill_ellipse(rows, box.left, box.top, box.right, box.bottom);
    return add_region(Region::from_rows(std::move(rows)));
}

HRGN CreateEllipticRgnIndirect(const RECT* r) {
    return r ? CreateEllipticRgn(r->left, r->top, r->right, r->bottom) : nullptr;
}

HRGN CreateRoundRectRgn(int l, int t, int r, int b, int w, int h) {
    RECT box = region_box(l, t, r, b);
    RowBuilder rows(box.top, box.bottom);
    fill_round_rect(rows, box.left, box.top, box.right, box.bottom, clamp16(w), clamp16(h));
    return add_region(Region::from_rows(std::move(rows)));
}

HRGN CreatePolygonRgn(const POINT* points, int count, int mode) {
    // Null points and negative counts are refused, and the 1 << 20 cap bounds the point buffer.
    if (!points || count < 0 || count > (1 << 20))
        return nullptr;
    std::vector<PointD> pts{std::size_t(count), PointD{}};
    int top = kRegionLimit, bottom = -kRegionLimit;
    for (int i = 0; i < count; ++i) {
        pts[std::size_t(i)] = {double(clamp16(points[i].x)), double(clamp16(points[i].y))};
        top = std::min(top, clamp16(points[i].y));
        bottom = std::max(bottom, clamp16(points[i].y));
    }
    // With no points, top stays 32768 and bottom stays -32768, so the builder gets an empty range
    // and the handle holds an empty region. One or two points also give an empty region, since
    // nothing is filled.
    RowBuilder rows(top, bottom + 1);
    if (count >= 3)
        fill_polygon(rows, pts, {&count, 1}, mode == WINDING ? WINDING : ALTERNATE);
    return add_region(Region::from_rows(std::move(rows)));
}

void SetRectRgn(HRGN h, int l, int t, int r, int b) {
    if (Region* rg = region_of(h))
        *rg = Region::from_rect(region_box(l, t, r, b));
}

int CombineRgn(HRGN dest, HRGN a, HRGN b, int mode) {
    Region* d = region_of(dest);
    Region* ra = region_of(a);
    if (!d || !ra || mode < RGN_AND || mode > RGN_COPY)
        return ERROR;
    // RGN_COPY reads only a, so b need not be a region handle.
    if (mode == RGN_COPY) {
        *d = *ra;
        return d->kind();
    }
    Region* rb = region_of(b);
    if (!rb)
        return ERROR;
    *d = Region::combine(*ra, *rb, mode);
    return d->kind();
}

BOOL EqualRgn(HRGN a, HRGN b) {
    Region* ra = region_of(a);
    Region* rb = region_of(b);
    // Compares band lists, so both handles must be regions; two invalid handles are not equal.
    return ra && rb && *ra == *rb;
}

int OffsetRgn(HRGN h, int dx, int dy) {
    Region* r = region_of(h);
    if (!r)
        return ERROR;
    r->offset(dx, dy);
    return r->kind();
}

int GetRgnBox(HRGN h, RECT* box) {
    Region* r = region_of(h);
    if (!r || !box)
        return ERROR;
    *box = r->box();
    return r->kind();
}

BOOL PtInRegion(HRGN h, int x, int y) {
    Region* r = region_of(h);
    return r && r->contains(x, y);
}

BOOL RectInRegion(HRGN h, const RECT* rect) {
    Region* r = region_of(h);
    return r && rect && r->intersects(*rect);
}

namespace {

// Fills a region given in logical coordinates of a context with no scaling beyond
// the origin shift (regions are device units).
BOOL paint_region(HDC h, MetaOp op, HRGN rgn, HBRUSH brush, int rop2, int w = 0, int ht = 0) {
    DeviceContext* dc = find_dc(h);
    Region* r = region_of(rgn);
    if (!dc || !r)
        return FALSE;
    // While a metafile is being recorded, nothing is drawn: the call is stored with copies of the
    // region and brush, and PaintRgn stores no brush object.
    if (MetaRecorder* rec = dc->recorder.get()) {
        std::vector<int> args;
        if (op == MetaOp::FrameRgn)
            args = {w, ht};
        rec->add(op, std::move(args), {}, copy_for_record(rgn),
                 brush && op != MetaOp::PaintRgn ? copy_for_record(brush) : nullptr);
        return TRUE;
    }
    Region area = *r;
    if (op == MetaOp::FrameRgn) {
        Region inner = area;
        // Only pixels that stay inside under all four shifts survive into inner, and the frame is
        // what is left. A region [0, 10) x [0, 10) with w 2 and ht 1 keeps inner [2, 8) x [1, 9),
        // leaving a ring two wide at the sides and one tall at top and bottom.
        for (auto [dx, dy] : {std::pair{w, 0}, {-w, 0}, {0, ht}, {0, -ht}}) {
            Region moved = *r;
            moved.offset(dx, dy);
            inner = inner & moved;
        }
        area = area - inner;
    }
    // Region coordinates are shifted by the context's origin only; no logical-to-device scaling is
    // applied.
    area.offset(dc->origin.x, dc->origin.y);
    FillSource src = brush ? brush_source(*dc, brush) : solid_source(*dc, RGB(255, 255, 255));
    // InvertRgn passes no brush: a white source under R2_XORPEN flips every bit of each
    // destination pixel.
    if (!brush)
        src.color = 0xFFFFFF;
    src.rop2 = rop2;
    fill_region(*dc, area, src);
    return TRUE;
}

} // namespace

BOOL FillRgn(HDC h, HRGN r, HBRUSH b) {
    return paint_region(h, MetaOp::FillRgn, r, b, R2_COPYPEN);
}
BOOL PaintRgn(HDC h, HRGN r) {
    DeviceContext* dc = find_dc(h);
    // Paints with the brush and drawing mode selected into the context; an unknown context gives
    // FALSE.
    return dc && paint_region(h, MetaOp::PaintRgn, r, dc->s.brush, dc->s.rop2);
}
BOOL InvertRgn(HDC h, HRGN r) {
    return paint_region(h, MetaOp::InvertRgn, r, nullptr, R2_XORPEN);
}
BOOL FrameRgn(HDC h, HRGN r, HBRUSH b, int w, int ht) {
    if (w < 1 || ht < 1)
        return FALSE;
    return paint_region(h, MetaOp::FrameRgn, r, b, R2_COPYPEN, w, ht);
}

int SelectClipRgn(HDC h, HRGN rgn) {
    DeviceContext* dc = find_dc(h);
    if (!dc)
        return ERROR;
    Region* r = rgn ? region_of(rgn) : nullptr;
    // A null handle removes the clip, but a non-null handle that is not a region is an error and
    // leaves the clip as it was.
    if (rgn && !r)
        return ERROR;
    if (MetaRecorder* rec = dc->recorder.get())
        rec->add(MetaOp::SelectClipRgn, {}, {}, rgn ? copy_for_record(rgn) : nullptr);
    // The region is stored by value, so later changes to the handle do not move the clip.
    if (r)
        dc->s.clip = *r;
    else
        dc->s.clip.reset();
    return clip_result(*dc);
}

int OffsetClipRgn(HDC h, int dx, int dy) {
    DeviceContext* dc = find_dc(h);
    if (!dc)
        return ERROR;
    if (MetaRecorder* rec = dc->recorder.get())
        rec->add(MetaOp::OffsetClipRgn, {dx, dy});
    if (dc->s.clip) {
        // Logical units, taken to device units by the mapping's scale.
        POINT o = dc->to_device(0, 0), p = dc->to_device(dx, dy);
        dc->s.clip->offset(p.x - o.x, p.y - o.y);
    }
    return clip_result(*dc);
}

namespace {

int clip_rect(HDC h, MetaOp op, int l, int t, int r, int b) {
    DeviceContext* dc = find_dc(h);
    if (!dc)
        return ERROR;
    if (MetaRecorder* rec = dc->recorder.get())
        rec->add(op, {l, t, r, b});
    // Corners are mapped to device units and then reordered, since a mapping that flips an axis
    // swaps them.
    POINT p = dc->to_device(l, t), q = dc->to_device(r, b);
    Region rect = Region::rect(std::min(p.x, q.x), std::min(p.y, q.y), std::max(p.x, q.x),
                               std::max(p.y, q.y));
    // With no clip the base is everything(), so ExcludeClipRect on an unclipped context leaves the
    // whole space minus the rectangle.
    Region c = current_clip(*dc);
    dc->s.clip = op == MetaOp::IntersectClipRect ? c & rect : c - rect;
    return clip_result(*dc);
}

} // namespace

int IntersectClipRect(HDC h, int l, int t, int r, int b) {
    return clip_rect(h, MetaOp::IntersectClipRect, l, t, r, b);
}

int ExcludeClipRect(HDC h, int l, int t, int r, int b) {
    return clip_rect(h, MetaOp::ExcludeClipRect, l, t, r, b);
}

int GetClipBox(HDC h, RECT* box) {
    DeviceContext* dc = find_dc(h);
    if (!dc || !box)
        return ERROR;
    RECT b = dc->clip_box;
    // clip_box includes the origin shift, so it is taken off before mapping back to logical units;
    // the corners are then reordered as in clip_rect.
    POINT p = dc->to_logical(b.left - dc->origin.x, b.top - dc->origin.y);
    POINT q = dc->to_logical(b.right - dc->origin.x, b.bottom - dc->origin.y);
    *box = {std::min(p.x, q.x), std::min(p.y, q.y), std::max(p.x, q.x), std::max(p.y, q.y)};
    return dc->clip.kind();
}

BOOL PtVisible(HDC h, int x, int y) {
    DeviceContext* dc = find_dc(h);
    if (!dc)
        return FALSE;
    POINT p = dc->to_surface(x, y);
    return dc->in_clip(p.x, p.y);
}

BOOL RectVisible(HDC h, const RECT* r) {
    DeviceContext* dc = find_dc(h);
    if (!dc || !r)
        return FALSE;
    // Both corners go to surface coordinates and are reordered before testing against the
    // context's computed clip.
    POINT p = dc->to_surface(r->left, r->top), q = dc->to_surface(r->right, r->bottom);
    return dc->clip.intersects(
        {std::min(p.x, q.x), std::min(p.y, q.y), std::max(p.x, q.x), std::max(p.y, q.y)});
}
