#pragma once
// How window device contexts reach the drawing layer: a window's context is one
// of its surface contexts, clipped to what of the window shows.
#include <cstdint>
#include <span>

#include "host/frame_buffer.h"
#include "win16/windef.h"

namespace win16 {

HDC BridgeCreateDC(host::FrameBuffer& surface, POINT origin, std::span<const RECT> visible);
void BridgeSetVisible(HDC dc, POINT origin, std::span<const RECT> visible);
void BridgeDeleteDC(HDC dc);
// Fills with a brush, or with a system colour given as its number plus one.
int FillBrush(HDC dc, const RECT& rect, HBRUSH brush);
// A brush value that stands for a system colour gives that colour's number, else -1.
inline int SysColourOf(HBRUSH brush) {
    auto v = reinterpret_cast<std::uintptr_t>(brush);
    return v >= 1 && v <= 21 ? int(v - 1) : -1;
}

} // namespace win16
