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

} // namespace win16
