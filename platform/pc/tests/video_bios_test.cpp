/*
 * Drives the INT 10h video services through the fixture's call and checks what they leave in the
 * BIOS data area, the VGA registers and video memory. Cases cover mode sets and the keep-memory
 * bit, font pointers and adapter inquiries, text output and scrolling, teletype wrap, pixels and
 * palettes, and glyph drawing after a program changes the stored character height.
 */
#include <gtest/gtest.h>

#include "machine_fixture.h"
#include "pc/bios_data_area.h"

namespace pc::testing {
namespace {

using VideoBiosTest = MachineTest;

TEST_F(VideoBiosTest, ModeSetFillsTheDataArea) {
    const struct {
        std::uint8_t mode;
        int rows, char_height;
        std::uint16_t crtc_base;
    } cases[] = {{0x03, 25, 16, 0x3D4},
                 {0x07, 25, 16, 0x3B4},
                 {0x0E, 25, 8, 0x3D4},
                 {0x10, 25, 14, 0x3D4},
                 {0x12, 30, 16, 0x3D4}};
    // The data area must hold the mode, 80 columns, the last row number (rows minus one, so 29 for
    // mode 12h), the character height and the CRTC port, which is 3B4h only for mode 7.
    for (const auto& c : cases) {
        set_mode(c.mode);
        EXPECT_EQ(machine->read8(bda::kSegment, bda::kVideoMode), c.mode);
        EXPECT_EQ(machine->read16(bda::kSegment, bda::kColumns), 80);
        EXPECT_EQ(machine->read8(bda::kSegment, bda::kRows), c.rows - 1);
        EXPECT_EQ(machine->read16(bda::kSegment, bda::kCharHeight), c.char_height);
        EXPECT_EQ(machine->read16(bda::kSegment, bda::kCrtcBase), c.crtc_base);
        EXPECT_EQ(machine->read8(bda::kSegment, bda::kEgaInfo) & 0x60, 0x60) << "256 KB";
        // AH 0Fh reads the mode back in AL and the column count in AH.
        const Registers r = call(0x10, Registers{.ax = 0x0F00});
        EXPECT_EQ(r.al(), c.mode);
        EXPECT_EQ(r.ah(), 80);
    }
}

TEST_F(VideoBiosTest, ModesOfOtherAdaptersAreIgnored) {
    set_mode(0x12);
    // After the mode set this byte lands in all four planes, so planes_at(0) stays all ones unless
    // a mode set clears memory.
    machine->write8(0xA000, 0, 0xFF);
    for (std::uint16_t ax : {0x0070, 0x0073, 0x0077, 0x0079}) {
        call(0x10, Registers{.ax = ax, .bx = 0});
        EXPECT_EQ(machine->read8(bda::kSegment, bda::kVideoMode), 0x12) << std::hex << ax;
    }
    EXPECT_EQ(machine->vga().planes_at(0), 0xFFFFFFFFu) << "memory untouched";
}

TEST_F(VideoBiosTest, KeepMemoryBitAndClear) {
    const struct {
        std::uint8_t request;
        bool kept;
    } cases[] = {{0x92, true}, {0x12, false}, {0x90, true}, {0x8E, true}, {0x0E, false}};
    for (const auto& c : cases) {
        set_mode(0x12);
        machine->write8(0xA000, 10, 0xFF);
        // Bit 7 of the request keeps video memory: 92h sets mode 12h and keeps the byte, while 12h
        // clears it.
        set_mode(c.request);
        EXPECT_EQ(machine->vga().planes_at(10), c.kept ? 0xFFFFFFFFu : 0u) << int(c.request);
        EXPECT_EQ(machine->read8(bda::kSegment, bda::kVideoMode), c.request & 0x7F);
        // The data area holds the mode without bit 7, but AH 0Fh returns the request as given.
        EXPECT_EQ(call(0x10, Registers{.ax = 0x0F00}).al(), c.request) << "bit 7 reported back";
    }
}

TEST_F(VideoBiosTest, FontPointersAndAdapterInquiries) {
    set_mode(0x10);
    for (auto [bh, height] : {std::pair{2, 14}, {3, 8}, {6, 16}}) {
        // AX 1130h with BH choosing the font: 2 is the 14-line table, 3 the 8-line, 6 the 16-line;
        // the pointer comes back in ES:BP.
        const Registers r = call(0x10, Registers{.ax = 0x1130, .bx = std::uint16_t(bh << 8)});
        // CX and DL describe the current mode, so they stay 14 and 24 whichever font BH asks for.
        EXPECT_EQ(r.cx, 14) << "bytes per character of the current mode";
        EXPECT_EQ(r.dl(), 24);
        // The pointer leads to the ROM glyphs: 'A' of that font.
        const auto font = machine->fonts().font(height);
        for (int row = 0; row < height; ++row)
            EXPECT_EQ(machine->read8(r.es, std::uint16_t(r.bp + 'A' * height + row)),
                      font[std::size_t('A' * height + row)]);
    }
    // ROM cannot be written.
    const Registers f = call(0x10, Registers{.ax = 0x1130, .bx = 0x0200});
    const std::uint8_t before = machine->read8(f.es, f.bp);
    // The complement always differs from the byte, so an unchanged read shows the write was
    // dropped.
    machine->write8(f.es, f.bp, std::uint8_t(~before));
    EXPECT_EQ(machine->read8(f.es, f.bp), before);

    const Registers dcc = call(0x10, Registers{.ax = 0x1A00});
    EXPECT_EQ(dcc.al(), 0x1A);
    EXPECT_EQ(dcc.bl(), 0x08);
    const Registers ega = call(0x10, Registers{.ax = 0x1200, .bx = 0x0010});
    // A BL still at 10h would mean the EGA inquiry went unanswered.
    EXPECT_NE(ega.bl(), 0x10);
    EXPECT_EQ(ega.bh(), 0);
}

TEST_F(VideoBiosTest, TextServices) {
    set_mode(0x03);
    // Cursor shape for an 8-line cell is scaled to the 16-line font.
    call(0x10, Registers{.ax = 0x0100, .cx = 0x0607});
    // The 8-line shape 6 to 7 becomes 12 to 15.
    EXPECT_EQ(machine->vga().crtc().cursor_start(), 12);
    EXPECT_EQ(machine->vga().crtc().cursor_end(), 15);
    call(0x10, Registers{.ax = 0x0100, .cx = 0x2007});
    EXPECT_TRUE(machine->vga().crtc().cursor_off());

    call(0x10, Registers{.ax = 0x0200, .bx = 0, .dx = 0x0203});
    // AH 09h writes 'A' with attribute 1Eh three times from row 2, column 3, filling columns 3 to
    // 5; the attribute of column 5 is checked.
    call(0x10, Registers{.ax = 0x0941, .bx = 0x001E, .cx = 3});
    EXPECT_EQ(machine->read8(0xB800, (2 * 80 + 3) * 2), 'A');
    EXPECT_EQ(machine->read8(0xB800, (2 * 80 + 5) * 2 + 1), 0x1E);
    const Registers back = call(0x10, Registers{.ax = 0x0800, .bx = 0});
    // AH 08h returns the attribute in AH and the character in AL from the cursor cell.
    EXPECT_EQ(back.ax, 0x1E41);

    // Scroll rows 2-4 up by one: row 2 gets row 3 (blank), row 4 is cleared with 70h.
    call(0x10, Registers{.ax = 0x0601, .bx = 0x7000, .cx = 0x0200, .dx = 0x044F});
    EXPECT_EQ(machine->read8(0xB800, (2 * 80 + 3) * 2), ' ');
    EXPECT_EQ(machine->read8(0xB800, (4 * 80 + 3) * 2 + 1), 0x70);
    // Scroll down: what was on row 1 moves to row 2.
    machine->write8(0xB800, (1 * 80) * 2, 'Z');
    call(0x10, Registers{.ax = 0x0701, .bx = 0x0700, .cx = 0x0100, .dx = 0x184F});
    EXPECT_EQ(machine->read8(0xB800, (2 * 80) * 2), 'Z');

    // Blink off: the attribute's top bit gives bright backgrounds.
    call(0x10, Registers{.ax = 0x1003, .bx = 0});
    EXPECT_FALSE(machine->vga().attributes().blink());
    call(0x10, Registers{.ax = 0x1003, .bx = 1});
    EXPECT_TRUE(machine->vga().attributes().blink());
}

TEST_F(VideoBiosTest, TeletypeWrapsAndScrolls) {
    set_mode(0x03);
    call(0x10, Registers{.ax = 0x0200, .bx = 0, .dx = 0x184E});
    for (char c : std::string("xyz"))
        call(0x10, Registers{.ax = std::uint16_t(0x0E00 | std::uint8_t(c)), .bx = 0x0007});
    // 'x' at the last row's column 78, 'y' at 79, then a scroll: 'z' at row 24 column 0.
    EXPECT_EQ(machine->read8(0xB800, (23 * 80 + 78) * 2), 'x');
    EXPECT_EQ(machine->read8(0xB800, (24 * 80) * 2), 'z');
    const Registers pos = call(0x10, Registers{.ax = 0x0300, .bx = 0});
    // The cursor ends at row 24, column 1, just after 'z'.
    EXPECT_EQ(pos.dx, 0x1801);
}

TEST_F(VideoBiosTest, PixelsAndPalette) {
    set_mode(0x12);
    call(0x10, Registers{.ax = 0x0C0D, .bx = 0, .cx = 10, .dx = 20});
    EXPECT_EQ(call(0x10, Registers{.ax = 0x0D00, .cx = 10, .dx = 20}).al(), 0x0D);
    // Bit 7 of AL XORs the colour into the pixel: 0Dh XOR 6 is 0Bh.
    call(0x10, Registers{.ax = 0x0C86, .bx = 0, .cx = 10, .dx = 20}); // XOR 6
    EXPECT_EQ(call(0x10, Registers{.ax = 0x0D00, .cx = 10, .dx = 20}).al(), 0x0B);
    call(0x10, Registers{.ax = 0x1000, .bx = 0x2A03});
    EXPECT_EQ(machine->vga().attributes().palette(3), 0x2A);
    // AX 1010h sets DAC register 7 from DH red, CH green and CL blue; 1015h reads them back into
    // the same registers.
    call(0x10, Registers{.ax = 0x1010, .bx = 7, .cx = 0x0102, .dx = 0x0300});
    const Registers dac = call(0x10, Registers{.ax = 0x1015, .bx = 7});
    EXPECT_EQ(dac.dh(), 3);
    EXPECT_EQ(dac.ch(), 1);
    EXPECT_EQ(dac.cl(), 2);
}

TEST_F(VideoBiosTest, GraphicsTextWithAChangedCharacterHeightStaysInTheFont) {
    // A program may store its own character height in the data area; glyphs then
    // come from the nearest ROM font, and lines below it stay background.
    set_mode(0x12);
    // Drawn first on row 0 at the mode's own 16-line height, as the reference.
    call(0x10, Registers{.ax = 0x0EDB, .bx = 0x000F});
    machine->write16(bda::kSegment, bda::kCharHeight, 32);
    call(0x10, Registers{.ax = 0x0200, .bx = 0, .dx = 0x0100});
    call(0x10, Registers{.ax = 0x0EDB, .bx = 0x000F});
    for (int line = 0; line < 32; ++line)
        for (int x = 0; x < 8; ++x) {
            const std::uint8_t expected = line < 16
                                              ? call(0x10, Registers{.ax = 0x0D00,
                                                                     .cx = std::uint16_t(x),
                                                                     .dx = std::uint16_t(line)})
                                                    .al()
                                              : 0;
            EXPECT_EQ(call(0x10, Registers{.ax = 0x0D00,
                                           .cx = std::uint16_t(x),
                                           .dx = std::uint16_t(32 + line)})
                          .al(),
                      expected)
                << "line " << line << " x " << x;
        }
}

} // namespace
} // namespace pc::testing
