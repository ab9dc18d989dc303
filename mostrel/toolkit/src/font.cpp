#include "mostrel/font.h"

#include <algorithm>
#include <cstring>

#include "mostrel/container.h"
#include "mostrel/error_context.h"
#include "mostrel/heap.h"
#include "mostrel/stream.h"

namespace mostrel {

namespace {

struct FontLibrary {
    bool loaded = false;
    std::vector<FontDesc> fonts;
    int attr_first = -1;
};

FontLibrary gLibrary;

void MakeEmpty(FontDesc& desc) {
    desc.number = kFontEmpty;
    desc.glyph_block = nullptr;
    desc.glyph_base = nullptr;
}

// Reads the descriptors and glyphs of the table behind the signature into the
// library; the load result.
int ReadTable(StreamBase& in) {
    std::uint8_t count_bytes[2];
    if (StreamRead(in, count_bytes, 2) != 2)
        return -1;
    const auto count = std::int16_t(count_bytes[0] | count_bytes[1] << 8);
    if (count < 0)
        return -1;
    int max = RsrInt(nullptr, "Fonts", "Max");
    if (max < 1)
        max = count;
    gLibrary.fonts.assign(std::size_t(max), FontDesc{});
    for (FontDesc& desc : gLibrary.fonts)
        MakeEmpty(desc);
    // A table with more fonts than the library holds keeps its first ones.
    const int wanted = std::min<int>(count, max);
    for (int i = 0; i < wanted; ++i) {
        std::array<std::uint8_t, kFontDescSize> bytes;
        const std::int32_t got = StreamRead(in, bytes.data(), kFontDescSize);
        if (got <= 0 && StreamAtEnd(in))
            break; // the table stops early: the rest stays empty
        if (got != kFontDescSize)
            return -1;
        FontDesc desc = FontDescFromBytes(bytes);
        if (desc.empty()) {
            MakeEmpty(desc);
            gLibrary.fonts[std::size_t(i)] = desc;
            continue;
        }
        const std::uint32_t size = desc.glyph_bytes();
        if (desc.height == 0) {
            // Codes without rows: nothing to draw, so nothing to keep.
            MakeEmpty(desc);
            gLibrary.fonts[std::size_t(i)] = desc;
            continue;
        }
        if (FontAlloc(desc) != 0)
            return -2;
        gLibrary.fonts[std::size_t(i)] = desc;
        if (StreamRead(in, desc.glyph_block, std::int32_t(size)) != std::int32_t(size))
            return -1;
        if ((desc.flags & kFontAttribute) && gLibrary.attr_first < 0)
            gLibrary.attr_first = i;
    }
    return 1;
}

} // namespace

std::array<std::uint8_t, kFontDescSize> FontDescBytes(const FontDesc& desc) {
    std::array<std::uint8_t, kFontDescSize> b{};
    b[0] = desc.number;
    b[1] = std::uint8_t(desc.flags & ~kFontExternal);
    std::memcpy(&b[2], desc.name.data(), kFontNameSize);
    b[2 + kFontNameSize - 1] = 0;
    b[26] = desc.height;
    b[27] = desc.first;
    b[28] = desc.last;
    return b;
}

FontDesc FontDescFromBytes(std::span<const std::uint8_t, kFontDescSize> b) {
    FontDesc desc;
    desc.number = b[0];
    // Where the glyphs live is for the library to say, never the file.
    desc.flags = std::uint8_t(b[1] & ~kFontExternal);
    std::memcpy(desc.name.data(), &b[2], kFontNameSize);
    desc.name[kFontNameSize - 1] = 0;
    desc.height = b[26];
    desc.first = b[27];
    desc.last = b[28];
    return desc;
}

int FontAlloc(FontDesc& desc) {
    if (desc.empty() || desc.height == 0)
        return -1;
    // Rows for every code, so that no byte of a string can reach past them.
    const std::uint32_t size = 256u * desc.height;
    std::uint8_t* rows = nullptr;
    if (ErrorProtect([&] { rows = static_cast<std::uint8_t*>(HeapNewLong(size)); }) != 0 ||
        rows == nullptr)
        return -1;
    std::memset(rows, 0, size);
    desc.glyph_base = rows;
    desc.glyph_block = rows + std::size_t(desc.first) * desc.height;
    return 0;
}

void FontRelease(FontDesc& desc) {
    if (desc.glyph_base)
        HeapDelete(const_cast<std::uint8_t*>(desc.glyph_base));
    desc.glyph_base = nullptr;
    desc.glyph_block = nullptr;
}

int FontLibraryLoad(const char* name) {
    if (gLibrary.loaded || name == nullptr)
        return 0;
    ContainerInStream in(name, 4096, kFontSignature);
    if (in.error() != 0)
        return 0;
    const int result = ReadTable(in);
    if (result != 1) {
        FontLibraryFree();
        return result;
    }
    gLibrary.loaded = true;
    return 1;
}

void FontLibraryFree() {
    for (FontDesc& desc : gLibrary.fonts)
        FontRelease(desc);
    gLibrary = FontLibrary{};
}

bool FontLibraryLoaded() {
    return gLibrary.loaded;
}

int FontCount() {
    return int(gLibrary.fonts.size());
}

int FontAttrFirst() {
    return gLibrary.attr_first;
}

const FontDesc* FontGet(int n) {
    if (!gLibrary.loaded || n < 0 || n >= FontCount())
        return nullptr;
    const FontDesc& desc = gLibrary.fonts[std::size_t(n)];
    if (desc.number == kFontEmpty || desc.glyph_base == nullptr)
        return nullptr;
    return &desc;
}

std::uint8_t FontChoose(const RsrContext* context, int& height) {
    if (!gLibrary.loaded)
        return 0;
    if (height < 1)
        height = 1;
    const int n =
        RsrFind(context, nullptr, "Font", kRsrInt) ? RsrInt(context, nullptr, "Font") : -1;
    if (n >= 0 && n < FontCount() && gLibrary.fonts[std::size_t(n)].number != kFontEmpty) {
        height = std::min<int>(height, gLibrary.fonts[std::size_t(n)].height);
        return std::uint8_t(n);
    }
    int chosen = -1;
    for (int i = 0; i < FontCount(); ++i) {
        const FontDesc& desc = gLibrary.fonts[std::size_t(i)];
        if (!(desc.flags & kFontCell))
            break;
        if (desc.height <= height)
            chosen = i;
    }
    if (chosen >= 0)
        return std::uint8_t(chosen);
    if (FontCount() > 0)
        height = std::min<int>(height, gLibrary.fonts[0].height);
    return 0;
}

} // namespace mostrel
