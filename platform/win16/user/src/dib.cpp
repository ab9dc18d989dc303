// Reading device-independent bitmaps, for bitmap and icon resources.
#include "dib.h"

#include <climits>

namespace win16 {
namespace {

std::uint32_t Read32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
           (std::uint32_t(p[3]) << 24);
}

} // namespace

std::optional<DibView> ReadDib(const std::uint8_t* data, std::size_t size, bool icon) {
    if (!data || size < 40 || Read32(data) < 40)
        return std::nullopt;
    DibView v;
    std::uint32_t header = Read32(data);
    auto width = std::int32_t(Read32(data + 4)), height = std::int32_t(Read32(data + 8));
    v.bits = data[14] | (data[15] << 8);
    std::uint32_t compression = Read32(data + 16), used = Read32(data + 32);
    if (height == INT32_MIN)
        return std::nullopt;
    v.top_down = height < 0 && !icon;
    if (v.top_down)
        height = -height;
    if (icon) {
        if (height <= 0 || height % 2)
            return std::nullopt;
        height /= 2;
    }
    if (compression != 0 || width <= 0 || height <= 0 || width > 8192 || height > 8192 ||
        (v.bits != 1 && v.bits != 4 && v.bits != 8 && v.bits != 24 && v.bits != 32) ||
        header > size)
        return std::nullopt;
    v.width = width;
    v.height = height;
    v.colours = v.bits <= 8 ? (used ? used : (1u << v.bits)) : 0;
    if (v.colours > 256 || header + v.colours * 4 > size)
        return std::nullopt;
    v.table = data + header;
    v.rows = v.table + v.colours * 4;
    v.stride = ((std::size_t(width) * std::size_t(v.bits) + 31) / 32) * 4;
    if (std::size_t(v.rows - data) + v.stride * std::size_t(height) > size)
        return std::nullopt;
    return v;
}

std::optional<std::uint32_t> DibView::Pixel(int x, int y) const {
    const std::uint8_t* row = rows + stride * std::size_t(top_down ? y : height - 1 - y);
    if (bits >= 24) {
        const std::uint8_t* p = row + std::size_t(x) * std::size_t(bits / 8);
        return (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[1]) << 8) | p[0];
    }
    std::size_t bit = std::size_t(x) * std::size_t(bits);
    std::size_t index = (row[bit / 8] >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
    if (index >= colours)
        return std::nullopt;
    const std::uint8_t* q = table + index * 4;
    return (std::uint32_t(q[2]) << 16) | (std::uint32_t(q[1]) << 8) | q[0];
}

} // namespace win16
