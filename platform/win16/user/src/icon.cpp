// Icons: the system's, drawn as the message boxes draw theirs, and a module's, read
// from the icon file its resource holds (the image nearest to the system size, its
// colours where its mask is clear). A faulty icon draws nothing. A module's cursor
// is read from its cursor file the same way, for the host to show.
#include "icon.h"

#include <algorithm>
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

namespace {

// One image of an icon or cursor file: its colours and, one bit a pixel after them,
// its mask (set where the screen shows through).
struct MaskedImage {
    DibView dib;
    const std::uint8_t* mask = nullptr;
    std::size_t mask_stride = 0;
    int hot_x = 0, hot_y = 0; // a cursor's
    bool Clear(int col, int row) const {
        const std::uint8_t* mr = mask + mask_stride * std::size_t(dib.height - 1 - row);
        return (mr[col / 8] >> (7 - col % 8)) & 1;
    }
};

// type 1 is an icon file, 2 a cursor file; of an icon, the image nearest the system
// size (the one with more colours among equals), of a cursor the first.
std::optional<MaskedImage> ReadMaskedImage(const std::uint8_t* data, std::size_t size,
                                           std::uint32_t type) {
    if (!data || size < 6 || Read16(data) != 0 || Read16(data + 2) != type)
        return std::nullopt;
    std::size_t count = Read16(data + 4);
    if (count == 0 || 6 + count * 16 > size)
        return std::nullopt;
    std::size_t best = 0;
    if (type == 1) {
        int want = GetSystemMetrics(SM_CXICON);
        int best_distance = 0, best_colours = 0;
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint8_t* e = data + 6 + i * 16;
            int w = e[0] ? e[0] : 256;
            int colours = e[2] ? e[2] : 256;
            int distance = w > want ? w - want : want - w;
            if (i == 0 || distance < best_distance ||
                (distance == best_distance && colours > best_colours)) {
                best = i;
                best_distance = distance;
                best_colours = colours;
            }
        }
    }
    const std::uint8_t* e = data + 6 + best * 16;
    std::uint32_t length = Read32(e + 8), offset = Read32(e + 12);
    if (offset > size || length > size - offset || length < 40)
        return std::nullopt;
    std::optional<DibView> dib = ReadDib(data + offset, length, true);
    if (!dib || dib->width > 256 || dib->height > 256)
        return std::nullopt;
    MaskedImage m;
    m.dib = *dib;
    m.mask_stride = ((std::size_t(dib->width) + 31) / 32) * 4;
    m.mask = dib->End();
    if (std::size_t(m.mask - (data + offset)) + m.mask_stride * std::size_t(dib->height) > length)
        return std::nullopt;
    if (type == 2) {
        m.hot_x = int(Read16(e + 4));
        m.hot_y = int(Read16(e + 6));
    }
    return m;
}

} // namespace

bool DrawIconImage(HDC dc, int x, int y, const std::uint8_t* data, std::size_t size) {
    std::optional<MaskedImage> m = ReadMaskedImage(data, size, 1);
    if (!m)
        return false;
    for (int row = 0; row < m->dib.height; ++row)
        for (int col = 0; col < m->dib.width; ++col) {
            if (m->Clear(col, row))
                continue; // the screen shows through
            std::optional<std::uint32_t> c = m->dib.Pixel(col, row);
            if (!c)
                return false;
            SetPixel(dc, x + col, y + row, RGB(*c >> 16, (*c >> 8) & 0xFF, *c & 0xFF));
        }
    return true;
}

std::optional<host::CursorImage> ReadCursorImage(const std::uint8_t* data, std::size_t size) {
    std::optional<MaskedImage> m = ReadMaskedImage(data, size, 2);
    if (!m)
        return std::nullopt;
    host::CursorImage image;
    image.width = m->dib.width;
    image.height = m->dib.height;
    image.hot_x = std::min(m->hot_x, image.width - 1);
    image.hot_y = std::min(m->hot_y, image.height - 1);
    image.argb.resize(std::size_t(image.width) * std::size_t(image.height));
    for (int row = 0; row < image.height; ++row)
        for (int col = 0; col < image.width; ++col) {
            std::optional<std::uint32_t> c = m->dib.Pixel(col, row);
            if (!c)
                return std::nullopt;
            // Where the mask is set a black pixel lets the screen through; any other
            // would invert it, which a picture cannot: it shows black.
            std::uint32_t& p =
                image.argb[std::size_t(row) * std::size_t(image.width) + std::size_t(col)];
            p = !m->Clear(col, row) ? 0xFF000000u | *c : *c ? 0xFF000000u : 0u;
        }
    return image;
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
