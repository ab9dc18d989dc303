#include "mostrel/font.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "mostrel/container.h"
#include "mostrel/error_context.h"
#include "mostrel/ext_memory.h"
#include "mostrel/heap.h"
#include "mostrel/stream.h"

namespace mostrel {

namespace {

struct FontLibrary {
    bool loaded = false;
    std::vector<FontDesc> fonts;
    int attr_first = -1;
    // With external memory: every font's glyphs in one block, and the rows of
    // one font at a time in the cache (rows for all 256 codes of the tallest
    // font, and a byte for the even length of a transfer).
    std::unique_ptr<ExtBlock> external;
    std::vector<std::uint8_t> cache;
    int cached = -1;
};

FontLibrary gLibrary;

std::uint32_t Even(std::uint32_t n) {
    return (n + 1) & ~1u;
}

// Moves the glyphs of every font to one external block when external memory
// is enabled; they then come back one font at a time through the cache.
void MoveToExternal() {
    std::uint32_t total = 0;
    int tallest = 0;
    for (const FontDesc& desc : gLibrary.fonts)
        if (desc.glyph_block != nullptr) {
            total += Even(desc.glyph_bytes());
            tallest = std::max<int>(tallest, desc.height);
        }
    if (ExtEnabled() == 0 || total == 0)
        return;
    std::unique_ptr<ExtBlock> block = ExtBlockNew(total, nullptr);
    if (block == nullptr)
        return;
    std::vector<std::uint8_t> cache;
    if (ErrorProtect([&] { cache.resize(256u * std::size_t(tallest) + 1); }) != 0)
        return;
    std::uint32_t offset = 0;
    for (FontDesc& desc : gLibrary.fonts) {
        if (desc.glyph_block == nullptr)
            continue;
        const std::uint32_t size = Even(desc.glyph_bytes());
        if (ExtBlockWrite(*block, desc.glyph_block, offset, size) != 0)
            return; // what moved so far stays in memory as well: nothing lost
        desc.ext_offset = offset;
        offset += size;
    }
    for (FontDesc& desc : gLibrary.fonts) {
        if (desc.glyph_block == nullptr)
            continue;
        FontRelease(desc);
        desc.flags |= kFontExternal;
        desc.glyph_base = cache.data();
    }
    gLibrary.external = std::move(block);
    gLibrary.cache = std::move(cache);
    gLibrary.cached = -1;
}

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
    // Font numbers are bytes; a longer table cannot make the library hold
    // more (each font keeps rows for all 256 codes).
    max = std::min(max, kFontMax);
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
    // Rows for every code, so that no byte of a string can reach past them,
    // and a byte for the even length of a copy to external memory.
    const std::uint32_t size = 256u * desc.height + 1;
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
    MoveToExternal();
    gLibrary.loaded = true;
    return 1;
}

void FontLibraryFree() {
    for (FontDesc& desc : gLibrary.fonts)
        if (!(desc.flags & kFontExternal))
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
    FontDesc& desc = gLibrary.fonts[std::size_t(n)];
    if (desc.number == kFontEmpty || desc.glyph_base == nullptr)
        return nullptr;
    if ((desc.flags & kFontExternal) && gLibrary.cached != n) {
        std::fill(gLibrary.cache.begin(), gLibrary.cache.end(), 0);
        std::uint8_t* block = gLibrary.cache.data() + std::size_t(desc.first) * desc.height;
        if (ExtBlockRead(*gLibrary.external, block, desc.ext_offset, Even(desc.glyph_bytes())) !=
            0) {
            gLibrary.cached = -1;
            return nullptr;
        }
        gLibrary.cached = n;
    }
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
