#pragma once
// The adapter's ROM fonts (8x8, 8x14, 8x16) in code page 866, built at start-up
// from the PSF console fonts of the host, which carry a Unicode table.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

namespace pc {

// A PSF (version 1 or 2) font with its Unicode table.
struct PsfFont {
    int width = 8;
    int height = 0;
    int bytes_per_glyph = 0;
    std::vector<std::uint8_t> glyphs;
    std::unordered_map<char32_t, int> by_code_point;

    // The rows of glyph n (one byte a row for 8-pixel fonts).
    std::span<const std::uint8_t> glyph(int n) const {
        return {glyphs.data() + std::size_t(n) * std::size_t(bytes_per_glyph),
                std::size_t(bytes_per_glyph)};
    }
};

// Parses an uncompressed PSF file; nullopt and a reason when it is malformed.
std::optional<PsfFont> parse_psf(std::span<const std::uint8_t> bytes, std::string* error = nullptr);
// Reads a file, gunzipping it when it is compressed (at most max_bytes).
std::optional<std::vector<std::uint8_t>>
read_maybe_gzip(const std::string& path, std::size_t max_bytes, std::string* error = nullptr);

class RomFonts {
public:
    static constexpr int kHeights[3] = {8, 14, 16};
    // Where the fonts sit in the video BIOS ROM (segment C000h).
    static constexpr std::uint16_t kSegment = 0xC000;
    static constexpr std::uint16_t offset_of(int height) {
        return height == 8 ? 0x1000 : height == 14 ? 0x2000 : 0x3000;
    }

    // Builds the three fonts from the console fonts in directory; fails with a
    // reason when a height has no usable font there.
    static std::optional<RomFonts> load(const std::string& directory, std::string* error = nullptr);

    // 256 glyphs of the given height (8, 14 or 16; other heights give the 8x16 font).
    std::span<const std::uint8_t> font(int height) const;
    // Code points without a glyph in any source font (drawn blank).
    const std::vector<std::uint8_t>& missing() const { return missing_; }

private:
    std::array<std::uint8_t, 256 * 8> f8_{};
    std::array<std::uint8_t, 256 * 14> f14_{};
    std::array<std::uint8_t, 256 * 16> f16_{};
    std::vector<std::uint8_t> missing_;
};

// The picture a ROM font shows for a code-page-866 byte: the letters of the code
// page and, for 01h-1Fh and 7Fh, the symbols the adapter draws there.
char32_t rom_glyph_code_point(std::uint8_t byte);

} // namespace pc
