#pragma once
// A device-independent bitmap as resources hold one: an information header of at
// least 40 bytes, the colour table, then rows (bottom up unless the height is
// negative), each padded to four bytes; 1, 4, 8, 24 or 32 bits a pixel. Checked
// against the bytes it lies in before any pixel is read.
#include <cstddef>
#include <cstdint>
#include <optional>

namespace win16 {

struct DibView {
    int width = 0, height = 0;
    int bits = 0;
    bool top_down = false;
    std::size_t colours = 0;
    const std::uint8_t* table = nullptr;
    const std::uint8_t* rows = nullptr;
    std::size_t stride = 0;
    // The pixel at column x of row y counted from the top, as 0x00RRGGBB; nothing
    // for an index past the colour table.
    std::optional<std::uint32_t> Pixel(int x, int y) const;
    const std::uint8_t* End() const { return rows + stride * std::size_t(height); }
};

// icon: the header counts the image and its mask, so the image is half as high.
std::optional<DibView> ReadDib(const std::uint8_t* data, std::size_t size, bool icon = false);

} // namespace win16
