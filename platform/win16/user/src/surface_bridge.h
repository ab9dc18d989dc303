#pragma once
// How window device contexts reach the drawing layer. When the drawing layer is
// linked, a context is one of its surface contexts; without it a context still
// clips the layer's own fills, so windows can be erased and framed.
#include <span>

#include "host/frame_buffer.h"
#include "win16/windef.h"

namespace win16 {

HDC BridgeCreateDC(host::FrameBuffer& surface, POINT origin, std::span<const RECT> visible);
void BridgeSetVisible(HDC dc, POINT origin, std::span<const RECT> visible);
void BridgeDeleteDC(HDC dc);
// Fills with a brush of the drawing layer; false when there is none to do it.
bool BridgeFillRect(HDC dc, const RECT& rect, HBRUSH brush);

} // namespace win16
