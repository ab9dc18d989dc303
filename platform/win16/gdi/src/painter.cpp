#include "painter.h"

#include <algorithm>

namespace win16 {

bool hatch_bit(int hatch, int x, int y) {
    x &= 7;
    y &= 7;
    switch (hatch) {
    case HS_HORIZONTAL:
        return y == 7;
    case HS_VERTICAL:
        return x == 7;
    case HS_FDIAGONAL:
        return x == y;
    case HS_BDIAGONAL:
        return x == 7 - y;
    case HS_CROSS:
        return x == 7 || y == 7;
    case HS_DIAGCROSS:
        return x == y || x == 7 - y;
    default:
        return false;
    }
}

std::uint32_t device_pixel(const DeviceContext& dc, COLORREF color) {
    std::uint32_t p = to_pixel(color & 0xFFFFFF);
    if (!dc.mono)
        return p;
    int luma = int(((p >> 16) & 0xFF) * 30 + ((p >> 8) & 0xFF) * 59 + (p & 0xFF) * 11);
    return luma >= 128 * 100 ? 0xFFFFFF : 0;
}

FillSource solid_source(const DeviceContext& dc, COLORREF color) {
    FillSource s;
    s.type = FillSource::Type::Solid;
    s.color = device_pixel(dc, color);
    s.rop2 = dc.s.rop2;
    return s;
}

FillSource brush_source(const DeviceContext& dc, HBRUSH handle) {
    FillSource s;
    const GdiObject* o = find_object(handle, ObjectKind::Brush);
    if (!o)
        return s;
    const BrushData& b = o->brush;
    s.rop2 = dc.s.rop2;
    s.org = {dc.origin.x + dc.s.brush_org.x, dc.origin.y + dc.s.brush_org.y};
    s.bk = device_pixel(dc, dc.s.bk_color);
    s.opaque = dc.s.bk_mode == OPAQUE;
    switch (b.style) {
    case BS_SOLID:
        s.type = FillSource::Type::Solid;
        s.color = device_pixel(dc, b.color);
        break;
    case BS_HATCHED:
        s.type = FillSource::Type::Hatch;
        s.color = device_pixel(dc, b.color);
        s.hatch = std::uint8_t(b.hatch);
        break;
    case BS_PATTERN:
        s.type = FillSource::Type::Pattern;
        s.pattern = &b.pattern;
        if (b.mono) {
            // Monochrome patterns: set bits take the background colour, clear bits the
            // text colour, as with a monochrome bitmap copied to colour.
            s.color = device_pixel(dc, dc.s.text_color);
            s.opaque = true;
        }
        s.hatch = b.mono ? 1 : 0;
        break;
    default:
        break;
    }
    return s;
}

namespace {

void fill_run(DeviceContext& dc, int y, int x0, int x1, const FillSource& s) {
    std::uint32_t* row = dc.surface->row(y);
    switch (s.type) {
    case FillSource::Type::Solid:
        if (s.rop2 == R2_COPYPEN)
            std::fill(row + x0, row + x1, s.color);
        else
            for (int x = x0; x < x1; ++x)
                row[x] = mix_rop2(s.rop2, s.color, row[x]);
        break;
    case FillSource::Type::Hatch:
        for (int x = x0; x < x1; ++x) {
            if (hatch_bit(s.hatch, x - s.org.x, y - s.org.y))
                row[x] = mix_rop2(s.rop2, s.color, row[x]);
            else if (s.opaque)
                row[x] = mix_rop2(s.rop2, s.bk, row[x]);
        }
        break;
    case FillSource::Type::Pattern: {
        const auto& pat = *s.pattern;
        int py = (y - s.org.y) & 7;
        for (int x = x0; x < x1; ++x) {
            std::uint32_t c = pat[std::size_t(py * 8 + ((x - s.org.x) & 7))];
            if (s.hatch) // monochrome
                c = c ? s.bk : s.color;
            row[x] = mix_rop2(s.rop2, c, row[x]);
        }
        break;
    }
    case FillSource::Type::None:
        break;
    }
}

} // namespace

void fill_region(DeviceContext& dc, const Region& shape, const FillSource& source) {
    if (!dc.surface || source.type == FillSource::Type::None || shape.empty())
        return;
    const Region* area = &shape;
    Region clipped;
    if (!dc.clip_is_box || [&] {
            RECT b = shape.box();
            return b.left < dc.clip_box.left || b.top < dc.clip_box.top ||
                   b.right > dc.clip_box.right || b.bottom > dc.clip_box.bottom;
        }()) {
        clipped = shape & dc.clip;
        area = &clipped;
    }
    for (const Band& b : area->bands())
        for (int y = b.top; y < b.bottom; ++y)
            for (std::size_t i = 0; i < b.xs.size(); i += 2)
                fill_run(dc, y, b.xs[i], b.xs[i + 1], source);
}

void fill_rows(DeviceContext& dc, RowBuilder&& rows, const FillSource& source) {
    fill_region(dc, Region::from_rows(std::move(rows)), source);
}

void plot(DeviceContext& dc, int x, int y, std::uint32_t pixel, int rop2) {
    if (!dc.surface || !dc.in_clip(x, y))
        return;
    std::uint32_t& d = dc.surface->row(y)[x];
    d = rop2 == R2_COPYPEN ? pixel : mix_rop2(rop2, pixel, d);
}

} // namespace win16
