// Icons: the system's, drawn as the message boxes draw theirs, and a module's, read
// from the icon file its resource holds (the image nearest to the system size, its
// colours where its mask is clear). A faulty icon draws nothing.
#include <cstdint>
#include <cstring>

#include "frame_painter.h"
#include "win16/gdi.h"
#include "win16/resource_image.h"
#include "win16/user.h"

namespace {

std::uint32_t Read16(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8);
}
std::uint32_t Read32(const std::uint8_t* p) {
    return Read16(p) | (Read16(p + 2) << 16);
}

} // namespace

namespace win16 {

bool DrawIconImage(HDC dc, int x, int y, const std::uint8_t* data, std::size_t size) {
    if (!data || size < 6 || Read16(data) != 0 || Read16(data + 2) != 1)
        return false;
    std::size_t count = Read16(data + 4);
    if (count == 0 || 6 + count * 16 > size)
        return false;
    // The image nearest the system size, the one with more colours among equals.
    int want = GetSystemMetrics(SM_CXICON);
    std::size_t best = count;
    int best_distance = 0, best_colours = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* e = data + 6 + i * 16;
        int w = e[0] ? e[0] : 256;
        int colours = e[2] ? e[2] : 256;
        int distance = w > want ? w - want : want - w;
        if (best == count || distance < best_distance ||
            (distance == best_distance && colours > best_colours)) {
            best = i;
            best_distance = distance;
            best_colours = colours;
        }
    }
    const std::uint8_t* e = data + 6 + best * 16;
    std::uint32_t length = Read32(e + 8), offset = Read32(e + 12);
    if (offset > size || length > size - offset || length < 40)
        return false;
    const std::uint8_t* image = data + offset;
    std::uint32_t header = Read32(image);
    auto width = std::int32_t(Read32(image + 4)), height2 = std::int32_t(Read32(image + 8));
    int bits = int(Read16(image + 14));
    std::uint32_t compression = Read32(image + 16), used = Read32(image + 32);
    if (header < 40 || header > length || compression != 0 || width <= 0 || width > 256 ||
        height2 <= 0 || height2 > 512 || height2 % 2 ||
        (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32))
        return false;
    int height = height2 / 2;
    std::size_t colours = bits <= 8 ? (used ? used : (1u << bits)) : 0;
    if (colours > 256 || header + colours * 4 > length)
        return false;
    const std::uint8_t* table = image + header;
    const std::uint8_t* rows = table + colours * 4;
    std::size_t stride = ((std::size_t(width) * std::size_t(bits) + 31) / 32) * 4;
    std::size_t mask_stride = ((std::size_t(width) + 31) / 32) * 4;
    std::size_t need = header + colours * 4 + (stride + mask_stride) * std::size_t(height);
    if (need > length)
        return false;
    const std::uint8_t* mask = rows + stride * std::size_t(height);
    for (int row = 0; row < height; ++row) {
        const std::uint8_t* xr = rows + stride * std::size_t(height - 1 - row);
        const std::uint8_t* mr = mask + mask_stride * std::size_t(height - 1 - row);
        for (int col = 0; col < width; ++col) {
            if ((mr[col / 8] >> (7 - col % 8)) & 1)
                continue; // the screen shows through
            COLORREF c;
            if (bits >= 24) {
                const std::uint8_t* p = xr + std::size_t(col) * std::size_t(bits / 8);
                c = RGB(p[2], p[1], p[0]);
            } else {
                std::size_t bit = std::size_t(col) * std::size_t(bits);
                std::size_t index = (xr[bit / 8] >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
                if (index >= colours)
                    return false;
                const std::uint8_t* q = table + index * 4;
                c = RGB(q[2], q[1], q[0]);
            }
            SetPixel(dc, x + col, y + row, c);
        }
    }
    return true;
}

} // namespace win16

BOOL DrawIcon(HDC dc, int x, int y, HICON icon) {
    auto v = reinterpret_cast<std::uintptr_t>(icon);
    if (!dc || !icon)
        return FALSE;
    if (v >= 32512 && v <= 32516) {
        static constexpr UINT kinds[] = {MB_ICONASTERISK, MB_ICONHAND, MB_ICONQUESTION,
                                         MB_ICONEXCLAMATION, MB_ICONASTERISK};
        win16::DrawMessageIcon(dc, x, y, kinds[v - 32512]);
        return TRUE;
    }
    const auto* entry = reinterpret_cast<const win16::ResourceEntry*>(icon);
    return win16::DrawIconImage(dc, x, y, entry->data.data(), entry->data.size());
}
