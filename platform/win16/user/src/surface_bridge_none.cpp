// Without the drawing layer: contexts are tokens of the window layer's own table.
#include <cstdint>

#include "surface_bridge.h"

namespace win16 {

HDC BridgeCreateDC(host::FrameBuffer&, POINT, std::span<const RECT>) {
    static std::uintptr_t next = 0x10000;
    next += 4;
    return reinterpret_cast<HDC>(next);
}
void BridgeSetVisible(HDC, POINT, std::span<const RECT>) {}
void BridgeDeleteDC(HDC) {}

int FillBrush(HDC dc, const RECT& rect, HBRUSH brush) {
    int index = SysColourOf(brush);
    return index >= 0 && FillDirect(dc, rect, index) ? 1 : 0;
}

} // namespace win16

// Without the drawing layer, USER fills by itself.
int FillRect(HDC dc, const RECT* rect, HBRUSH brush) {
    return rect ? win16::FillBrush(dc, *rect, brush) : 0;
}
