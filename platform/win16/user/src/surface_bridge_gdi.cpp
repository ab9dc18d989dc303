// With the drawing layer: contexts are its surface contexts.
#include "surface_bridge.h"
#include "win16/gdi.h"
#include "win16/surface_dc.h"
#include "win16/user.h"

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
int FillBrush(HDC dc, const RECT& rect, HBRUSH brush) {
    int index = SysColourOf(brush);
    if (index < 0)
        return FillRect(dc, &rect, brush);
    HBRUSH solid = CreateSolidBrush(GetSysColor(index));
    int done = FillRect(dc, &rect, solid);
    DeleteObject(solid);
    return done;
}

} // namespace win16
