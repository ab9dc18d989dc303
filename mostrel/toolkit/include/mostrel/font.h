#pragma once
// The bitmap fonts of graphics mode: 8 pixels wide, one byte a row (bit 7 the
// leftmost pixel), all read at display start-up from the font table, a member
// of the container of files. Fonts are addressed by their number in the table.
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "mostrel/resource.h"

namespace mostrel {

inline constexpr char kFontSignature[] = "Fenolux: font library.";
constexpr int kFontSignatureSize = int(sizeof(kFontSignature)); // with its zero
constexpr int kFontDescSize = 29;
constexpr int kFontNameSize = 16;
constexpr std::uint8_t kFontEmpty = 255;
constexpr int kFontMax = 256; // fonts the library holds at the most

enum FontFlags : std::uint8_t {
    kFontCell = 0x01,      // eligible for text windows
    kFontAttribute = 0x02, // the first one is attribute font 0
    kFontExternal = 0x40,  // glyphs in external memory (never in the file)
    kFontRangeOnly = 0x80, // codes outside first..last do not exist
};

struct FontDesc {
    std::uint8_t number = kFontEmpty;
    std::uint8_t flags = 0;
    std::array<char, kFontNameSize> name{};
    // The glyphs of first..last in memory, or null when the font is empty or
    // its glyphs wait in external memory (then ext_offset tells where).
    std::uint8_t* glyph_block = nullptr;
    std::uint32_t ext_offset = 0;
    // Rows of code c start at glyph_base + c * height, for every code 0..255:
    // the rows of codes outside first..last are blank, so a caller that draws
    // any byte never reads outside the glyphs.
    const std::uint8_t* glyph_base = nullptr;
    std::uint8_t height = 0;
    std::uint8_t first = 1;
    std::uint8_t last = 0;

    bool empty() const { return last < first; }
    std::uint32_t glyph_bytes() const {
        return empty() ? 0 : std::uint32_t(last - first + 1) * height;
    }
    const std::uint8_t* Glyph(std::uint8_t code) const {
        return glyph_base + std::size_t(code) * height;
    }
};

// The 29 bytes of a descriptor as the table stores them (pointers as 0).
std::array<std::uint8_t, kFontDescSize> FontDescBytes(const FontDesc& desc);
FontDesc FontDescFromBytes(std::span<const std::uint8_t, kFontDescSize> bytes);

// 1 loaded, 0 nothing done (already loaded, no such file), -1 a bad or short
// table, -2 no memory for the glyphs. The name is opened through the
// container of files.
int FontLibraryLoad(const char* name);
void FontLibraryFree();
bool FontLibraryLoaded();
// Null for a number outside the table, an empty entry or one without glyphs.
const FontDesc* FontGet(int n);
// The number of descriptors (the "Max" of the table).
int FontCount();
// The number of attribute font 0, -1 when the table has none.
int FontAttrFirst();
// The font of a text window or string control: its "Font" when that names a
// font, else the last of the leading cell fonts not higher than height, which
// is lowered to the font's height when that is smaller.
std::uint8_t FontChoose(const RsrContext* context, int& height);
// Allocates the glyphs of the descriptor and sets its block and base: 0, or -1
// when memory ran out.
int FontAlloc(FontDesc& desc);
// Frees what FontAlloc gave.
void FontRelease(FontDesc& desc);

} // namespace mostrel
