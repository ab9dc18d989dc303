#pragma once
// How the window layer hands a part of the desktop surface to the drawing layer:
// a device context whose device origin is the window's corner on the surface and
// whose drawing is clipped to the window's visible rectangles.
#include <span>

#include "host/frame_buffer.h"
#include "win16/windef.h"

namespace win16 {

// visible: rectangles in surface pixels (any overlap allowed); drawing outside
// them never reaches the surface. The context is freed with DeleteDC.
HDC CreateSurfaceDC(host::FrameBuffer& surface, POINT origin, std::span<const RECT> visible);
// Changes the visible rectangles of a surface context (the window moved or was covered).
void SetSurfaceDCVisible(HDC dc, POINT origin, std::span<const RECT> visible);

} // namespace win16
