#include <gtest/gtest.h>

#include "font_table.h"
#include "pc/rom_fonts.h"

namespace tools {
namespace {

constexpr char kConsoleFonts[] = "/usr/share/consolefonts";

const pc::PsfFont& Vga16() {
    static pc::PsfFont font = [] {
        auto bytes =
            pc::read_maybe_gzip(std::string(kConsoleFonts) + "/Uni2-VGA16.psf.gz", 1 << 22);
        return *pc::parse_psf(*bytes);
    }();
    return font;
}

std::span<const std::uint8_t> Rows(char32_t cp) {
    return Vga16().glyph(Vga16().by_code_point.at(cp));
}

TEST(FontTable, CharactersLandOnTheirCodesInTheirStyle) {
    std::vector<FontTableEntry> fonts;
    std::string error;
    ASSERT_TRUE(CompileFonts("font Plain 16 33 126 attr range\nfrom Uni2-VGA16\nascii\nat 65 Жω\n"
                             "font Heavy 16 65 70 bold\nfrom Uni2-VGA16\nascii\n"
                             "font Cells 14 1 254 cell\nrom\n",
                             kConsoleFonts, fonts, error))
        << error;
    ASSERT_EQ(fonts.size(), 3u);
    const FontTableEntry& plain = fonts[0];
    EXPECT_EQ(plain.desc.flags, mostrel::kFontAttribute | mostrel::kFontRangeOnly);
    EXPECT_EQ(plain.glyphs.size(), 94u * 16);
    auto at = [](const FontTableEntry& f, int code) {
        return std::span(f.glyphs).subspan(std::size_t(code - f.desc.first) * f.desc.height,
                                           f.desc.height);
    };
    EXPECT_TRUE(std::ranges::equal(at(plain, 'A'), Rows(U'Ж')));
    EXPECT_TRUE(std::ranges::equal(at(plain, 'B'), Rows(U'ω')));
    EXPECT_TRUE(std::ranges::equal(at(plain, 'C'), Rows(U'C')));
    auto heavy = at(fonts[1], 'E');
    for (int r = 0; r < 16; ++r)
        EXPECT_EQ(heavy[std::size_t(r)],
                  Rows(U'E')[std::size_t(r)] | Rows(U'E')[std::size_t(r)] >> 1);
    auto rom = pc::RomFonts::load(kConsoleFonts);
    ASSERT_TRUE(rom);
    EXPECT_TRUE(std::ranges::equal(fonts[2].glyphs, rom->font(14).subspan(14, 254 * 14)));
    // The table holds each descriptor followed by its glyphs.
    auto bytes = FontTableBytes(fonts);
    EXPECT_EQ(bytes.size(), 23 + 2 + 3 * 29 + 94 * 16 + 6 * 16 + 254 * 14u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 23),
              std::string("Fenolux: font library.", 23));
}

TEST(FontTable, FaultsOfTheDescriptionAreNamed) {
    struct Case {
        const char* source;
        const char* error;
    } cases[] = {
        {"font A 16 33 126\nfrom Uni2-VGA16\nat 126 ab\n", "line 3: code 127 lies outside"},
        {"font A 16 33 126\nfrom Uni2-VGA16\nat 40 ∮\n", "line 3: no source font draws \"∮\""},
        {"font A 16 33 126\nfrom NoSuchFont\n", "line 2: cannot open"},
        {"font A 16 33 126\nfrom Uni2-VGA8\n", "line 2: Uni2-VGA8 has 8 rows"},
        {"font A 16 33 126\nascii\n", "line 2: glyphs named before"},
        {"from Uni2-VGA16\n", "line 1: \"from\" before the first font"},
        {"font ThisNameIsFarTooLong 16 1 2\n", "line 1: font name"},
        {"font A 16 40 30\n", "line 1: bad height"},
        {"font A 16 33 126 wide\n", "line 1: unknown font word"},
    };
    for (const Case& c : cases) {
        std::vector<FontTableEntry> fonts;
        std::string error;
        EXPECT_FALSE(CompileFonts(c.source, kConsoleFonts, fonts, error)) << c.source;
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

} // namespace
} // namespace tools
