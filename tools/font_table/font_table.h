#pragma once
// The font-table builder: a readable description of the editor's fonts, whose
// glyphs come from the host's console fonts, into the toolkit's font table.
#include <cstdint>
#include <string>
#include <vector>

#include "mostrel/font.h"

namespace tools {

struct FontTableEntry {
    mostrel::FontDesc desc;
    std::vector<std::uint8_t> glyphs; // (last - first + 1) * height bytes
};

// The table file: signature, count, then each descriptor and its glyphs.
std::vector<std::uint8_t> FontTableBytes(const std::vector<FontTableEntry>& fonts);

// Builds the fonts of a description, taking glyphs from the console fonts in
// font_directory; false with a reason (and its line) on any fault, including
// a character that none of a font's sources can draw.
bool CompileFonts(const std::string& source, const std::string& font_directory,
                  std::vector<FontTableEntry>& fonts, std::string& error);

} // namespace tools
