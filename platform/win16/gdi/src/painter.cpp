#include "painter.h"

#include <algorithm>

namespace win16 {

namespace {

// The 8 x 8 hatch cells, one byte a row, bit 7 the left column.
constexpr std::uint8_t kHatches[6][8] = {
    {0, 0, 0, 0, 0, 0, 0, 0xFF},                      // HS_HORIZONTAL
    {1, 1, 1, 1, 1, 1, 1, 1},                         // HS_VERTICAL
    {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01}, // HS_FDIAGONAL
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80}, // HS_BDIAGONAL
    {1, 1, 1, 1, 1, 1, 1, 0xFF},                      // HS_CROSS
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81}, // HS_DIAGCROSS
};

std::uint8_t hatch_row(int hatch, int y) {
    return hatch >= 0 && hatch < 6 ? kHatches[hatch][y & 7] : 0;
}

} // namespace

bool hatch_bit(int hatch, int x, int y) {
    return (hatch_row(hatch, y) << (x & 7)) & 0x80;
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
        fill_solid(row, x0, x1, s.color, s.rop2);
        break;
    case FillSource::Type::Hatch: {
        std::uint8_t bits = hatch_row(s.hatch, y - s.org.y);
        if (!s.opaque) {
            // Only the hatch's own pixels change: visit them, eight pixels apart.
            for (int j = 0; j < 8; ++j) {
                if (!((bits << j) & 0x80))
                    continue;
                int x = x0 + ((j - (x0 - s.org.x)) % 8 + 8) % 8;
                for (; x < x1; x += 8)
                    row[x] = s.rop2 == R2_COPYPEN ? s.color : mix_rop2(s.rop2, s.color, row[x]);
            }
            break;
        }
        for (int x = x0; x < x1; ++x) {
            if ((bits << ((x - s.org.x) & 7)) & 0x80)
                row[x] = mix_rop2(s.rop2, s.color, row[x]);
            else if (s.opaque)
                row[x] = mix_rop2(s.rop2, s.bk, row[x]);
        }
        break;
    }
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
    dc.follow_surface();
    if (dc.clip_is_box) {
        // A rectangular clip only trims the runs.
        const RECT& c = dc.clip_box;
        for (const Band& b : shape.bands()) {
            int y0 = std::max(b.top, int(c.top)), y1 = std::min(b.bottom, int(c.bottom));
            for (int y = y0; y < y1; ++y)
                for (std::size_t i = 0; i < b.xs.size(); i += 2) {
                    int x0 = std::max(b.xs[i], int(c.left)),
                        x1 = std::min(b.xs[i + 1], int(c.right));
                    if (x0 < x1)
                        fill_run(dc, y, x0, x1, source);
                }
        }
        return;
    }
    Region area = shape & dc.clip;
    for (const Band& b : area.bands())
        for (int y = b.top; y < b.bottom; ++y)
            for (std::size_t i = 0; i < b.xs.size(); i += 2)
                fill_run(dc, y, b.xs[i], b.xs[i + 1], source);
}

void fill_span(DeviceContext& dc, int y, int x0, int x1, const FillSource& source) {
    const RECT& c = dc.clip_box;
    if (source.type == FillSource::Type::None || y < c.top || y >= c.bottom)
        return;
    x0 = std::max(x0, int(c.left));
    x1 = std::min(x1, int(c.right));
    if (x0 < x1)
        fill_run(dc, y, x0, x1, source);
}

void fill_rows(DeviceContext& dc, RowBuilder&& rows, const FillSource& source) {
    fill_region(dc, Region::from_rows(std::move(rows)), source);
}

void plot(DeviceContext& dc, int x, int y, std::uint32_t pixel, int rop2) {
    if (!dc.surface)
        return;
    dc.follow_surface();
    if (!dc.in_clip(x, y))
        return;
    std::uint32_t& d = dc.surface->row(y)[x];
    d = rop2 == R2_COPYPEN ? pixel : mix_rop2(rop2, pixel, d);
}

} // namespace win16
