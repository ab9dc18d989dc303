#pragma once
// A pen as a context realises it: device width, style and colour, and the thin
// styled strokes that only one-pixel pens draw.
#include <cstdint>
#include <span>

#include "device_context.h"
#include "shapes.h"

namespace win16 {

RealPen realize_pen(const DeviceContext& dc);
// Whether step n along a line of a styled thin pen is drawn (false: a gap).
bool dash_on(int style, std::int64_t n);
// Draws the path through points (surface coordinates) with the pen; closed adds the
// segment back to the first point. Thin pens leave out the last pixel of every
// segment, so that no pixel is drawn twice; wide pens cover the path as one area.
void stroke_path(DeviceContext& dc, const RealPen& pen, std::span<const POINT> points, bool closed);
// The pixels a wide pen covers along the path, as a region (for shapes that need it).
Region wide_path_region(const DeviceContext& dc, const RealPen& pen, std::span<const POINT> points,
                        bool closed);

// Whether the context draws its lines one solid pixel wide and copied, in the
// text mapping mode, onto a surface whose box clip follows it; color is then
// the pen's, and thin_line draws its lines. Any other context takes stroke_path.
inline bool thin_line_pen(DeviceContext& dc, std::uint32_t& color) {
    if (dc.s.map_mode != MM_TEXT || dc.s.rop2 != R2_COPYPEN || !dc.surface || !dc.clip_is_box ||
        dc.surface->width() != dc.clip_surface.cx || dc.surface->height() != dc.clip_surface.cy)
        return false;
    const DeviceContext::RealisedPen& c = dc.realised_pen;
    if (c.pen != dc.s.pen || c.scale != 1.0 || c.mono != dc.mono)
        realize_pen(dc);
    if (c.pen != dc.s.pen || c.real.null || c.real.width != 1 || c.real.style != PS_SOLID)
        return false;
    color = c.real.color;
    return true;
}
// A line of such a context between surface points, its end left out: the
// pixels stroke_path draws.
void thin_line(DeviceContext& dc, POINT a, POINT b, std::uint32_t color);

} // namespace win16
