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
bool BridgeFillRect(HDC, const RECT&, HBRUSH) {
    return false;
}

} // namespace win16
