// Bitmaps of a module's resources: a device-independent bitmap as the old resource
// files held it (see dib.h).
#include <cstdint>
#include <cstring>
#include <vector>

#include "dib.h"
#include "win16/gdi.h"
#include "win16/user.h"

namespace {

HBITMAP DecodeDib(const std::uint8_t* data, std::size_t size) {
    std::optional<win16::DibView> dib = win16::ReadDib(data, size);
    if (!dib)
        return nullptr;
    std::vector<std::uint32_t> pixels(std::size_t(dib->width) * std::size_t(dib->height));
    for (int y = 0; y < dib->height; ++y)
        for (int x = 0; x < dib->width; ++x) {
            std::optional<std::uint32_t> value = dib->Pixel(x, y);
            if (!value)
                return nullptr;
            pixels[std::size_t(y) * std::size_t(dib->width) + std::size_t(x)] = *value;
        }
    return CreateBitmap(dib->width, dib->height, 1, 32, pixels.data());
}

} // namespace

HBITMAP LoadBitmap(HINSTANCE instance, const char* name) {
    HRSRC r = FindResource(instance, name, RT_BITMAP);
    if (!r)
        return nullptr;
    const auto* data = static_cast<const std::uint8_t*>(LockResource(LoadResource(instance, r)));
    return DecodeDib(data, SizeofResource(instance, r));
}
