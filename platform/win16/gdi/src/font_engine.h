#pragma once
// Fonts as the old interface realised them, from the outline fonts of the host
// (found through fontconfig, rendered by FreeType without anti-aliasing).
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "win16/gdi.h"

namespace win16 {

// A row's run of ink [left, right) at row y of the bitmap.
struct GlyphRun {
    int y, left, right;
};

struct Glyph {
    int advance = 0;       // device pixels
    int left = 0, top = 0; // bitmap corner from the pen position on the baseline
    int width = 0, height = 0;
    std::vector<std::uint8_t> bits; // one byte per pixel, 1 = ink
    std::vector<GlyphRun> runs;     // the same ink, row by row: what drawing walks
};

class RealFont {
public:
    ~RealFont();
    int height = 0; // the cell: ascent + descent
    int ascent = 0;
    int descent = 0;
    int internal_leading = 0;
    int external_leading = 0;
    int ave_width = 0;
    int max_width = 0;
    int weight = FW_NORMAL;
    bool italic = false, underline = false, strike_out = false;
    bool symbol = false;
    bool fixed_pitch = false;
    int underline_offset = 1; // below the baseline
    int line_thickness = 1;
    int strike_offset = 0; // above the baseline
    std::string face_name;
    const Glyph& glyph(std::uint8_t byte);
    // A glyph's advance, found without drawing it: measuring text in a very
    // large font must not cost the bitmaps of every character.
    int advance(std::uint8_t byte);
    // The face's glyph for a code point, through its Unicode table.
    Glyph unicode_glyph(char32_t code_point);

private:
    friend std::shared_ptr<RealFont> realize_font(const LOGFONT&, double, double);
    friend RealFont* open_font(const LOGFONT&, double, double);
    void render(unsigned index, Glyph& out);
    // Loads the glyph into the face's slot, with the made-up weight and slant.
    bool load(unsigned index);
    unsigned index_of(std::uint8_t byte) const;
    void* face_ = nullptr; // FT_Face
    bool synthetic_bold_ = false, synthetic_italic_ = false;
    std::array<std::unique_ptr<Glyph>, 256> glyphs_;
    std::array<int, 256> advances_{}; // known when known_[byte]
    std::array<bool, 256> known_{};
};

// The font for a logical font under a mapping scale, or nullptr (with the reason
// written to standard error once) when the host has no usable font.
std::shared_ptr<RealFont> realize_font(const LOGFONT& font, double scale_x, double scale_y);

} // namespace win16
