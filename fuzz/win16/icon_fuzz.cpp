// An icon of a module's resources is an icon file: any bytes must draw an icon or
// nothing, never read past the resource.
#include <cstddef>
#include <cstdint>

#include "fuzz_resources.h"
#include "host/frame_buffer.h"
#include "win16/gdi.h"
#include "win16/surface_dc.h"
#include "win16/user.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static host::FrameBuffer surface(64, 64, 0xFFFFFF);
    static const RECT all{0, 0, 64, 64};
    HINSTANCE m = ModuleWith(3, data, size);
    if (HICON icon = LoadIcon(m, MAKEINTRESOURCE(1))) {
        HDC dc = win16::CreateSurfaceDC(surface, {0, 0}, {&all, 1});
        DrawIcon(dc, 0, 0, icon);
        DeleteDC(dc);
    }
    win16::UnregisterModules();
    return 0;
}
