// With the drawing layer: contexts are its surface contexts.
#include "surface_bridge.h"
#include "win16/gdi.h"
#include "win16/surface_dc.h"

namespace win16 {

HDC BridgeCreateDC(host::FrameBuffer& surface, POINT origin, std::span<const RECT> visible) {
    return CreateSurfaceDC(surface, origin, visible);
}
void BridgeSetVisible(HDC dc, POINT origin, std::span<const RECT> visible) {
    SetSurfaceDCVisible(dc, origin, visible);
}
void BridgeDeleteDC(HDC dc) {
    DeleteDC(dc);
}
bool BridgeFillRect(HDC dc, const RECT& rect, HBRUSH brush) {
    HGDIOBJ old = SelectObject(dc, GetStockObject(NULL_PEN));
    HGDIOBJ old_brush = SelectObject(dc, reinterpret_cast<HGDIOBJ>(brush));
    Rectangle(dc, rect.left, rect.top, rect.right + 1, rect.bottom + 1);
    SelectObject(dc, old_brush);
    SelectObject(dc, old);
    return true;
}

} // namespace win16
