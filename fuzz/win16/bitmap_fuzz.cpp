// A bitmap of a module's resources is a device-independent bitmap without its file
// header: any bytes must give a bitmap or null, never a read past the resource.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "win16/gdi.h"
#include "win16/module.h"
#include "win16/resource_image.h"
#include "win16/user.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<win16::ResourceEntry> entries = {
        {2, "", 1, "", std::vector<std::uint8_t>(data, data + size)}};
    win16::UnregisterModules();
    HINSTANCE m = win16::RegisterModule("FUZZ", "fuzz", win16::WriteResourceImage(entries));
    if (HBITMAP bitmap = LoadBitmap(m, MAKEINTRESOURCE(1))) {
        BITMAP info{};
        GetObject(bitmap, sizeof info, &info);
        DeleteObject(bitmap);
    }
    win16::UnregisterModules();
    return 0;
}
