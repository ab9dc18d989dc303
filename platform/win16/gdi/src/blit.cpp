// Block transfers: PatBlt, BitBlt and StretchBlt with the 256 raster operations, whose
// code's third byte is the truth table of (pattern, source, destination).
#include <algorithm>
#include <cstdint>

#include "device_context.h"
#include "metafile.h"
#include "painter.h"

using namespace win16;

namespace {

// Fast paths cover nine common tables. Any other table ORs, for each set bit i, the bits where
// pattern, source and destination all match i. Every colour bit is mixed on its own, so channels
// never interact. For example, 0x66 sets bits 1, 2, 5 and 6, the cases where source and
// destination differ, giving s ^ d.
std::uint32_t ternary(std::uint8_t table, std::uint32_t p, std::uint32_t s, std::uint32_t d) {
    switch (table) {
    case 0xCC:
        return s;
    case 0xF0:
        return p;
    case 0x00:
        return 0;
    case 0xFF:
        return 0xFFFFFF;
    case 0x55:
        return ~d & 0xFFFFFF;
    case 0x66:
        return s ^ d;
    case 0x88:
        return s & d;
    case 0xEE:
        return s | d;
    case 0x5A:
        return p ^ d;
    default:
        break;
    }
    std::uint32_t r = 0;
    for (int i = 0; i < 8; ++i)
        if (table >> i & 1)
            r |= (i & 4 ? p : ~p) & (i & 2 ? s : ~s) & (i & 1 ? d : ~d);
    return r & 0xFFFFFF;
}

// True when the table differs between entries whose source bit is 0 (table bits 0, 1, 4, 5) and
// those with it set (two bits higher). For SRCCOPY 0xCC, 0xCC>>2 ^ 0xCC masked by 0x33 is 0x33, so
// it reads the source. For PATCOPY 0xF0 the result is 0, so it does not.
bool uses_source(DWORD rop) {
    return (((rop >> 2) ^ rop) & 0x330000) != 0;
}
// The same test for the pattern, comparing the low nibble of the table with the high one. SRCCOPY
// gives 0 here, so it does not read the brush.
bool uses_pattern(DWORD rop) {
    return (((rop >> 4) ^ rop) & 0x0F0000) != 0;
}

// The brush's colour at a surface pixel.
std::uint32_t pattern_at(const FillSource& src, int x, int y) {
    switch (src.type) {
    case FillSource::Type::Solid:
        return src.color;
    case FillSource::Type::Hatch:
        // The hatch is measured from the brush origin, so moving the origin shifts it.
        return hatch_bit(src.hatch, x - src.org.x, y - src.org.y) ? src.color : src.bk;
    case FillSource::Type::Pattern: {
        std::uint32_t c =
            (*src.pattern)[std::size_t(((y - src.org.y) & 7) * 8 + ((x - src.org.x) & 7))];
        // For a monochrome pattern, a set pixel takes the background colour and a clear one the
        // brush colour.
        return src.hatch ? (c ? src.bk : src.color) : c;
    }
    default:
        return 0xFFFFFF;
    }
}

struct Rect {
    int l, t, r, b;
};

// The far corner is summed in 64 bits and clamped to ±kCoordLimit before mapping, so x + w cannot
// overflow. The corners are then sorted. With identity mapping, x = 10 and w = -4 give l = 6, r =
// 10.
Rect surface_rect(const DeviceContext& dc, int x, int y, int w, int h) {
    POINT p = dc.to_surface(x, y);
    POINT q = dc.to_surface(
        int(std::clamp<std::int64_t>(std::int64_t(x) + w, -kCoordLimit, kCoordLimit)),
        int(std::clamp<std::int64_t>(std::int64_t(y) + h, -kCoordLimit, kCoordLimit)));
    return {std::min(p.x, q.x), std::min(p.y, q.y), std::max(p.x, q.x), std::max(p.y, q.y)};
}

// Copies the part of a source rectangle that lies on the source surface into a bitmap
// for a metafile record; offset tells where that part starts within the rectangle.
// What lies off the surface reads as black when played, as it does when drawing.
std::shared_ptr<const GdiObject> snapshot(const DeviceContext& src, const Rect& r, POINT& offset) {
    const host::FrameBuffer& from = *src.surface;
    // Only the part of r that lies on the source surface is copied.
    Rect in{std::max(r.l, 0), std::max(r.t, 0), std::min(r.r, from.width()),
            std::min(r.b, from.height())};
    auto o = std::make_shared<GdiObject>();
    o->kind = ObjectKind::Bitmap;
    o->bitmap.bits_pixel = src.mono ? 1 : 32;
    if (in.l >= in.r || in.t >= in.b) {
        o->bitmap.pixels.resize(1, 1, 0);
        offset = {r.r - r.l, r.b - r.t}; // beyond every pixel read
        return o;
    }
    o->bitmap.pixels.resize(in.r - in.l, in.b - in.t);
    for (int y = in.t; y < in.b; ++y)
        std::copy(from.row(y) + in.l, from.row(y) + in.r, o->bitmap.pixels.row(y - in.t));
    offset = {in.l - r.l, in.t - r.t};
    return o;
}

} // namespace

BOOL PatBlt(HDC h, int x, int y, int w, int ht, DWORD rop) {
    DeviceContext* dc = find_dc(h);
    if (!dc)
        return FALSE;
    if (MetaRecorder* rec = dc->recorder.get()) {
        rec->add(MetaOp::PatBlt, {x, y, w, ht, int(rop)});
        return TRUE;
    }
    // PatBlt has no source to read, so a source-using operation is refused here.
    if (uses_source(rop))
        return FALSE;
    Rect r = surface_rect(*dc, x, y, w, ht);
    FillSource pat = brush_source(*dc, dc->s.brush);
    dc->follow_surface();
    // The bands' xs come in pairs of [start, end) columns, one pair per run within the band.
    Region area = Region::rect(r.l, r.t, r.r, r.b) & dc->clip;
    auto table = std::uint8_t(rop >> 16);
    for (const Band& b : area.bands())
        for (int py = b.top; py < b.bottom; ++py) {
            std::uint32_t* row = dc->surface->row(py);
            for (std::size_t i = 0; i < b.xs.size(); i += 2)
                for (int px = b.xs[i]; px < b.xs[i + 1]; ++px)
                    row[px] = ternary(table, pattern_at(pat, px, py), 0, row[px]);
        }
    return TRUE;
}

BOOL StretchBlt(HDC h, int x, int y, int w, int ht, HDC source, int xs, int ys, int ws, int hs,
                DWORD rop) {
    DeviceContext* dc = find_dc(h);
    if (!dc)
        return FALSE;
    DeviceContext* src = source ? find_dc(source) : nullptr;
    bool need_source = uses_source(rop);
    if (need_source && (!src || !src->surface))
        return FALSE;
    // The source rectangle is found before recording, so a metafile keeps only the pixels that
    // exist now.
    Rect sr = need_source ? surface_rect(*src, xs, ys, ws, hs) : Rect{0, 0, 0, 0};
    if (MetaRecorder* rec = dc->recorder.get()) {
        // args: destination, signed source size, rop, where the kept pixels start
        // within the source rectangle, the source's background colour
        POINT offset{0, 0};
        auto pixels = need_source ? snapshot(*src, sr, offset) : nullptr;
        int sw = sr.r - sr.l, sh = sr.b - sr.t;
        rec->add(MetaOp::StretchBlt,
                 {x, y, w, ht, ws < 0 ? -sw : sw, hs < 0 ? -sh : sh, int(rop), offset.x, offset.y,
                  int(src ? src->s.bk_color : 0)},
                 {}, std::move(pixels));
        return TRUE;
    }
    // Without a source, the source rectangle is ignored and the destination is treated as a
    // pattern fill.
    if (!need_source)
        return PatBlt(h, x, y, w, ht, rop);
    Rect dr = surface_rect(*dc, x, y, w, ht);
    int dw = dr.r - dr.l, dh = dr.b - dr.t, sw = sr.r - sr.l, sh = sr.b - sr.t;
    // An empty rectangle on either side draws nothing but still succeeds.
    if (dw == 0 || dh == 0 || sw == 0 || sh == 0)
        return TRUE;
    // Negative extents mirror the picture.
    bool flip_x = (w < 0) != (ws < 0), flip_y = (ht < 0) != (hs < 0);
    FillSource pat = brush_source(*dc, dc->s.brush);
    bool pattern = uses_pattern(rop);
    std::uint32_t src_bk = to_pixel(src->s.bk_color);
    std::uint32_t fg = device_pixel(*dc, dc->s.text_color), bg = device_pixel(*dc, dc->s.bk_color);
    auto table = std::uint8_t(rop >> 16);
    // The source may be the destination itself: read it before writing.
    host::FrameBuffer copy;
    const host::FrameBuffer* from = src->surface;
    // Without this copy, overlapping source and destination would read pixels already written in
    // this loop.
    if (src->surface == dc->surface) {
        copy = *src->surface;
        from = &copy;
    }
    dc->follow_surface();
    Region area = Region::rect(dr.l, dr.t, dr.r, dr.b) & dc->clip;
    for (const Band& b : area.bands())
        for (int py = b.top; py < b.bottom; ++py) {
            // Nearest-pixel sampling: destination row py takes source row (py - dr.t) * sh / dh.
            // With dh = 4 and sh = 2, rows 0 and 1 read source row 0, and rows 2 and 3 read source
            // row 1.
            std::int64_t fy = std::int64_t(py - dr.t) * sh / dh;
            if (flip_y)
                fy = sh - 1 - fy;
            std::uint32_t* row = dc->surface->row(py);
            for (std::size_t i = 0; i < b.xs.size(); i += 2)
                for (int px = b.xs[i]; px < b.xs[i + 1]; ++px) {
                    std::int64_t fx = std::int64_t(px - dr.l) * sw / dw;
                    if (flip_x)
                        fx = sw - 1 - fx;
                    std::uint32_t s = from->pixel(int(sr.l + fx), int(sr.t + fy));
                    // Between depths: a set monochrome pixel becomes the destination's background
                    // colour and a clear one its text colour. A colour pixel equal to the source's
                    // background becomes white in monochrome, and every other colour becomes
                    // black.
                    if (src->mono && !dc->mono)
                        s = s ? bg : fg;
                    else if (!src->mono && dc->mono)
                        s = s == src_bk ? 0xFFFFFF : 0;
                    std::uint32_t p = pattern ? pattern_at(pat, px, py) : 0;
                    row[px] = ternary(table, p, s, row[px]);
                }
        }
    return TRUE;
}

BOOL BitBlt(HDC h, int x, int y, int w, int ht, HDC source, int xs, int ys, DWORD rop) {
    return StretchBlt(h, x, y, w, ht, source, xs, ys, w, ht, rop);
}

HBITMAP CreateCompatibleBitmap(HDC h, int w, int ht) {
    DeviceContext* dc = find_dc(h);
    if (!dc)
        return nullptr;
    // A fresh memory context is monochrome, so its compatible bitmaps are 1-bit until a colour
    // bitmap is selected.
    return CreateBitmap(w, ht, 1, dc->mono ? 1 : 32, nullptr);
}
