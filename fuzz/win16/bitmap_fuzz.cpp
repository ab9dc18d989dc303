// A bitmap of a module's resources is a device-independent bitmap without its file
// header: any bytes must give a bitmap or null, never a read past the resource.
#include <cstddef>
#include <cstdint>

#include "fuzz_resources.h"
#include "win16/gdi.h"
#include "win16/module.h"
#include "win16/user.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    HINSTANCE m = ModuleWith(2, data, size);
    if (HBITMAP bitmap = LoadBitmap(m, MAKEINTRESOURCE(1))) {
        BITMAP info{};
        GetObject(bitmap, sizeof info, &info);
        DeleteObject(bitmap);
    }
    win16::UnregisterModules();
    return 0;
}
