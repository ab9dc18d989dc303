/*
 * Checks the PSF parser on hand-built files, the ROM fonts built from the host's console fonts,
 * the machine's refusal to start without them, and the speaker tones recorded by the headless
 * display.
 */
#include <gtest/gtest.h>

#include <vector>

#include "host/headless_display.h"
#include "pc/machine.h"
#include "pc/rom_fonts.h"

namespace pc {
namespace {

// Writes each word as four bytes, lowest first, so 32 becomes 20 00 00 00.
std::vector<std::uint8_t> le32(std::initializer_list<std::uint32_t> words) {
    std::vector<std::uint8_t> out;
    for (std::uint32_t w : words)
        for (int i = 0; i < 4; ++i)
            out.push_back(std::uint8_t(w >> (8 * i)));
    return out;
}

TEST(PsfFont, Version2WithUnicodeTable) {
    // Two 8x2 glyphs: glyph 0 is "A", glyph 1 is "Ж" (and a sequence that is not a character).
    auto bytes = le32({0x864AB572, 0, 32, 1, 2, 2, 2, 8});
    for (int b : {0x11, 0x22, 0x33, 0x44, 0x41, 0xFF, 0xD0, 0x96, 0xFE, 0x41, 0x42, 0xFF})
        bytes.push_back(std::uint8_t(b));
    std::string error;
    auto font = parse_psf(bytes, &error);
    ASSERT_TRUE(font) << error;
    EXPECT_EQ(font->height, 2);
    EXPECT_EQ(font->by_code_point.at(U'A'), 0);
    EXPECT_EQ(font->by_code_point.at(U'Ж'), 1);
    EXPECT_EQ(font->by_code_point.count(U'B'), 0u);
    // Glyph 1 is the bytes 0x33, 0x44, so its second row is 0x44.
    EXPECT_EQ(font->glyph(1)[1], 0x44);
}

TEST(PsfFont, MalformedFilesAreRejected) {
    const std::vector<std::vector<std::uint8_t>> bad = {
        {},
        {0x36, 0x04, 0x02},                                // header cut
        {0x36, 0x04, 0x02, 16, 0, 0},                      // glyphs missing
        le32({0x864AB572, 0, 32, 1, 0xFFFFFFFF, 2, 2, 8}), // absurd count
        le32({0x864AB572, 0, 4000, 1, 1, 2, 2, 8}),        // header past the end
        le32({0x864AB572, 0, 32, 1, 1, 3, 2, 8}),          // size does not fit the shape
        {'P', 'K', 3, 4},
    };
    for (const auto& bytes : bad) {
        std::string error;
        // A rejection must also leave a message in error.
        EXPECT_FALSE(parse_psf(bytes, &error));
        EXPECT_FALSE(error.empty());
    }
}

TEST(RomFonts, BuiltFromTheConsoleFontsInCodePage866) {
    std::string error;
    // Reads the host's console fonts, so this test needs that directory to be present.
    auto fonts = RomFonts::load("/usr/share/consolefonts", &error);
    ASSERT_TRUE(fonts) << error;
    // Every printable code point has a picture: none of the 16-line glyphs of
    // Cyrillic letters, box drawing and shades is empty.
    const auto f16 = fonts->font(16);
    for (int code : {0x80, 0x8F, 0xA0, 0xAF, 0xB0, 0xB1, 0xB2, 0xC9, 0xCD, 0xDB, 0xE0, 0xEF, 0xF0,
                     0xFB, 0xFC, 0x41}) {
        bool any = false;
        for (int row = 0; row < 16; ++row)
            any |= f16[std::size_t(code * 16 + row)] != 0;
        EXPECT_TRUE(any) << std::hex << code;
    }
    EXPECT_EQ(rom_glyph_code_point(0x10), U'►');
    EXPECT_EQ(rom_glyph_code_point(0xFB), U'√');
    // Any ROM code left without a glyph appears in missing() and fails the test by its code.
    for (std::uint8_t m : fonts->missing())
        ADD_FAILURE() << "no glyph for " << std::hex << int(m);
}

TEST(RomFonts, MissingFontsStopTheMachineWithAReason) {
    host::HeadlessDisplay display;
    MachineOptions options;
    options.font_directory = "/nonexistent";
    std::string error;
    EXPECT_EQ(Machine::create(display, options, &error), nullptr);
    // The error must name the directory that was tried.
    EXPECT_NE(error.find("/nonexistent"), std::string::npos);
}

TEST(Speaker, TimerChannelTwoAndTheGateMakeATone) {
    host::HeadlessDisplay display;
    auto machine = Machine::create(display, {});
    ASSERT_TRUE(machine);
    // The channel-two divisor for 330 Hz; the recorded frequency must come back from it as exactly
    // 330.
    const std::uint16_t divisor = std::uint16_t(Speaker::kTimerHz / 330);
    machine->out8(0x43, 0xB6);
    machine->out8(0x42, std::uint8_t(divisor));
    machine->out8(0x42, std::uint8_t(divisor >> 8));
    machine->out8(0x61, std::uint8_t(machine->in8(0x61) | 3));
    // The gate stays open for 50 ms of virtual time, which must become the first tone's duration.
    display.virtual_clock().advance(50);
    machine->out8(0x61, std::uint8_t(machine->in8(0x61) & ~3));
    machine->speaker().tone(900, 50);
    ASSERT_EQ(display.tones().size(), 2u);
    EXPECT_EQ(display.tones()[0].frequency_hz, 330u);
    EXPECT_EQ(display.tones()[0].duration_ms, 50u);
    EXPECT_EQ(display.tones()[1].frequency_hz, 900u);
}

} // namespace
} // namespace pc
