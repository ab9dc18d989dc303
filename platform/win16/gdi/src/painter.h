#pragma once
// Where every primitive ends: runs of surface pixels mixed with a source colour
// under the context's clip and mixing mode.
#include <array>
#include <cstdint>

#include "device_context.h"

namespace win16 {

// The 16 binary mixing modes are the truth table of (pen, destination) in the
// mode number minus one, applied bit by bit.
constexpr std::uint32_t mix_rop2(int mode, std::uint32_t pen, std::uint32_t dst) {
    unsigned t = unsigned(mode - 1) & 15;
    std::uint32_t r = 0;
    if (t & 1)
        r |= ~pen & ~dst;
    if (t & 2)
        r |= ~pen & dst;
    if (t & 4)
        r |= pen & ~dst;
    if (t & 8)
        r |= pen & dst;
    return r & 0xFFFFFF;
}

// The run [x0, x1) of a row set to one colour under a mixing mode.
inline void fill_solid(std::uint32_t* row, int x0, int x1, std::uint32_t color, int rop2) {
    if (rop2 == R2_COPYPEN)
        for (int x = x0; x < x1; ++x)
            row[x] = color;
    else
        for (int x = x0; x < x1; ++x)
            row[x] = mix_rop2(rop2, color, row[x]);
}

struct FillSource {
    enum class Type { None, Solid, Hatch, Pattern } type = Type::None;
    std::uint32_t color = 0; // surface pixel value
    std::uint32_t bk = 0;
    bool opaque = false;    // hatch gaps take the background colour
    std::uint8_t hatch = 0; // hatch style
    const std::array<std::uint32_t, 64>* pattern = nullptr;
    POINT org{0, 0}; // surface position of the pattern's corner
    int rop2 = R2_COPYPEN;
};

// The brush's colours as the context will mix them now.
FillSource brush_source(const DeviceContext& dc, HBRUSH brush);
FillSource solid_source(const DeviceContext& dc, COLORREF color);
// Whether the 8 x 8 hatch has a line at (x, y) of its cell.
bool hatch_bit(int hatch, int x, int y);

void fill_region(DeviceContext& dc, const Region& surface_region, const FillSource& source);
void fill_rows(DeviceContext& dc, RowBuilder&& rows, const FillSource& source);
// The run [x0, x1) of row y, cut to the clip; for a context whose clip is a box
// (clip_is_box) and follows its surface.
void fill_span(DeviceContext& dc, int y, int x0, int x1, const FillSource& source);
// One pixel in surface coordinates, clipped.
void plot(DeviceContext& dc, int x, int y, std::uint32_t pixel, int rop2);
// A colour as the context's surface stores it (monochrome bitmaps keep black or white).
std::uint32_t device_pixel(const DeviceContext& dc, COLORREF color);

} // namespace win16
