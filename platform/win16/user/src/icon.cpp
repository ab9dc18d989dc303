// Icons: the system's, drawn as the message boxes draw theirs, and a module's, read
// from the icon file its resource holds (the image nearest to the system size, its
// colours where its mask is clear). A faulty icon draws nothing.
#include <cstdint>
#include <cstring>

#include "dib.h"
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
    std::optional<DibView> dib = ReadDib(data + offset, length, true);
    if (!dib || dib->width > 256 || dib->height > 256)
        return false;
    // The mask, one bit a pixel, follows the image.
    std::size_t mask_stride = ((std::size_t(dib->width) + 31) / 32) * 4;
    const std::uint8_t* mask = dib->End();
    if (std::size_t(mask - (data + offset)) + mask_stride * std::size_t(dib->height) > length)
        return false;
    for (int row = 0; row < dib->height; ++row) {
        const std::uint8_t* mr = mask + mask_stride * std::size_t(dib->height - 1 - row);
        for (int col = 0; col < dib->width; ++col) {
            if ((mr[col / 8] >> (7 - col % 8)) & 1)
                continue; // the screen shows through
            std::optional<std::uint32_t> c = dib->Pixel(col, row);
            if (!c)
                return false;
            SetPixel(dc, x + col, y + row, RGB(*c >> 16, (*c >> 8) & 0xFF, *c & 0xFF));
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
