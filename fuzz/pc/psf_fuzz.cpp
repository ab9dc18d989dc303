// Console fonts are outside input: the PSF reader must reject any bytes cleanly.
#include <cstddef>
#include <cstdint>
#include <span>

#include "pc/rom_fonts.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto font = pc::parse_psf(std::span<const std::uint8_t>(data, size));
    if (font)
        for (const auto& [code_point, glyph] : font->by_code_point)
            if (std::size_t(glyph + 1) * std::size_t(font->bytes_per_glyph) <= font->glyphs.size())
                (void)font->glyph(glyph);
    return 0;
}
