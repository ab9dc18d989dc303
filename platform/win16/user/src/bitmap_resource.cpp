// Bitmaps of a module's resources: a device-independent bitmap as the old resource
// files held it (an information header of 40 bytes, the colour table, then rows
// from the bottom up, each padded to four bytes), 1, 4, 8, 24 or 32 bits a pixel.
#include <cstdint>
#include <cstring>
#include <vector>

#include "win16/gdi.h"
#include "win16/user.h"

namespace {

std::uint32_t Read32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
           (std::uint32_t(p[3]) << 24);
}

HBITMAP DecodeDib(const std::uint8_t* data, std::size_t size) {
    if (size < 40 || Read32(data) < 40)
        return nullptr;
    std::uint32_t header = Read32(data);
    auto width = std::int32_t(Read32(data + 4)), height = std::int32_t(Read32(data + 8));
    int bits = data[14] | (data[15] << 8);
    std::uint32_t compression = Read32(data + 16), used = Read32(data + 32);
    bool top_down = height < 0;
    if (top_down && height == INT32_MIN)
        return nullptr;
    if (top_down)
        height = -height;
    if (compression != 0 || width <= 0 || height <= 0 || width > 8192 || height > 8192 ||
        (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) || header > size)
        return nullptr;
    std::size_t colours = bits <= 8 ? (used ? used : (1u << bits)) : 0;
    if (colours > 256 || header + colours * 4 > size)
        return nullptr;
    const std::uint8_t* table = data + header;
    const std::uint8_t* rows = table + colours * 4;
    std::size_t stride = ((std::size_t(width) * std::size_t(bits) + 31) / 32) * 4;
    if (std::size_t(rows - data) + stride * std::size_t(height) > size)
        return nullptr;
    std::vector<std::uint32_t> pixels(std::size_t(width) * std::size_t(height));
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* row = rows + stride * std::size_t(top_down ? y : height - 1 - y);
        for (int x = 0; x < width; ++x) {
            std::uint32_t value;
            if (bits >= 24) {
                const std::uint8_t* p = row + std::size_t(x) * std::size_t(bits / 8);
                value = (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[1]) << 8) | p[0];
            } else {
                std::size_t bit = std::size_t(x) * std::size_t(bits);
                std::size_t index = (row[bit / 8] >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
                if (index >= colours)
                    return nullptr;
                const std::uint8_t* q = table + index * 4;
                value = (std::uint32_t(q[2]) << 16) | (std::uint32_t(q[1]) << 8) | q[0];
            }
            pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)] = value;
        }
    }
    return CreateBitmap(width, height, 1, 32, pixels.data());
}

} // namespace

HBITMAP LoadBitmap(HINSTANCE instance, const char* name) {
    HRSRC r = FindResource(instance, name, RT_BITMAP);
    if (!r)
        return nullptr;
    const auto* data = static_cast<const std::uint8_t*>(LockResource(LoadResource(instance, r)));
    return DecodeDib(data, SizeofResource(instance, r));
}
