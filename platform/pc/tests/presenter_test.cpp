#include <gtest/gtest.h>

#include "core/codepage.h"
#include "machine_fixture.h"

namespace pc::testing {
namespace {

class PresenterTest : public MachineTest {
protected:
    // Fills rows [from, to) of the planes with one colour (write mode 2).
    void fill_rows(std::uint32_t base, int from, int to, std::uint8_t colour) {
        gc(5, 0x02);
        for (int y = from; y < to; ++y)
            for (int x = 0; x < 80; ++x) {
                const std::uint32_t at = base + std::uint32_t(y * 80 + x);
                machine->read8(std::uint16_t(0xA000 + (at >> 4)), std::uint16_t(at & 15));
                machine->write8(std::uint16_t(0xA000 + (at >> 4)), std::uint16_t(at & 15), colour);
            }
        gc(5, 0x00);
    }
    std::uint32_t ega(int v) {
        // Two-bit components: the high bit from rgb, the low one from RGB.
        auto c = [v](int hi, int lo) { return ((v >> hi & 1) * 2 + (v >> lo & 1)) * 0x55; };
        return host::rgb(std::uint8_t(c(2, 5)), std::uint8_t(c(1, 4)), std::uint8_t(c(0, 3)));
    }
};

TEST_F(PresenterTest, ModeSizesFollowTheRegisters) {
    const struct {
        std::uint8_t mode;
        int width, height;
    } cases[] = {
        {0x03, 720, 400}, {0x07, 720, 400}, {0x0E, 640, 400}, {0x10, 640, 350}, {0x12, 640, 480}};
    for (const auto& c : cases) {
        set_mode(c.mode);
        const host::FrameBuffer frame = machine->snapshot();
        EXPECT_EQ(frame.width(), c.width) << int(c.mode);
        EXPECT_EQ(frame.height(), c.height) << int(c.mode);
    }
}

TEST_F(PresenterTest, OwnRegisterProgrammingSetsTheSize) {
    // A driver that programs 512 x 512 itself: vertical timing in units of two lines.
    const std::uint8_t timing[25] = {0x4E, 0x3F, 0x42, 0x28, 0x41, 0x08, 0x0A, 0x1D, 0x00,
                                     0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x06,
                                     0xFF, 0x20, 0x0F, 0x00, 0x0A, 0xE7, 0xFF};
    set_mode(0x12);
    crtc(0x11, 0x00);
    for (std::uint8_t i = 0; i < 25; ++i)
        crtc(i, timing[i]);
    const host::FrameBuffer frame = machine->snapshot();
    EXPECT_EQ(frame.width(), 512);
    EXPECT_EQ(frame.height(), 512);
}

TEST_F(PresenterTest, PageFlipByStartAddress) {
    set_mode(0x10);
    fill_rows(0x0000, 0, 350, 4); // page 0: red
    fill_rows(0x8000, 0, 350, 1); // page 1: blue
    EXPECT_EQ(machine->snapshot().pixel(100, 100), ega(0x04));
    crtc(0x0C, 0x80);
    crtc(0x0D, 0x00);
    const host::FrameBuffer frame = machine->snapshot();
    EXPECT_EQ(frame.pixel(100, 100), ega(0x01));
    EXPECT_EQ(frame.pixel(639, 349), ega(0x01));
}

TEST_F(PresenterTest, ARowPastTheEndOfDisplayMemoryWrapsToItsStart) {
    set_mode(0x12);
    fill_rows(0xFFB0, 0, 1, 4); // the last 80 bytes: red
    fill_rows(0x0000, 0, 1, 2); // the first 80: green
    crtc(0x0C, 0xFF);
    crtc(0x0D, 0xF0);
    const host::FrameBuffer frame = machine->snapshot();
    const std::uint32_t red = ega(0x04), green = ega(0x02);
    EXPECT_EQ(frame.pixel(0, 0), red);
    EXPECT_EQ(frame.pixel(127, 0), red);
    EXPECT_EQ(frame.pixel(128, 0), green);
    EXPECT_EQ(frame.pixel(639, 0), green);
}

TEST_F(PresenterTest, SplitScreenByLineCompare) {
    set_mode(0x12);
    fill_rows(0, 0, 100, 2);    // top of memory: green
    fill_rows(0, 100, 480, 14); // the rest: yellow
    // Show from row 100 on, and from memory start again after scan line 299.
    crtc(0x0C, std::uint8_t((100 * 80) >> 8));
    crtc(0x0D, std::uint8_t((100 * 80) & 0xFF));
    crtc(0x18, 299 & 0xFF);
    crtc(0x07, std::uint8_t((machine->vga().crtc().reg(7) & ~0x10) | ((299 >> 8) << 4)));
    crtc(0x09, std::uint8_t(machine->vga().crtc().reg(9) & ~0x40));
    const host::FrameBuffer frame = machine->snapshot();
    const std::uint32_t yellow = ega(0x3E), green = ega(0x02);
    EXPECT_EQ(frame.pixel(10, 0), yellow);
    EXPECT_EQ(frame.pixel(10, 299), yellow);
    EXPECT_EQ(frame.pixel(10, 300), green);
    EXPECT_EQ(frame.pixel(10, 399), green);
    EXPECT_EQ(frame.pixel(10, 400), yellow);
    expect_golden(frame, "mode12_split");
}

TEST_F(PresenterTest, PaletteColourTableAndPlaneEnable) {
    set_mode(0x12);
    fill_rows(0, 0, 480, 5);
    EXPECT_EQ(machine->snapshot().pixel(0, 0), ega(0x05));
    attribute(5, 0x3F);
    EXPECT_EQ(machine->snapshot().pixel(0, 0), ega(0x3F));
    // Colour-table entry 3Fh changed: every pixel of palette value 3Fh follows.
    machine->out8(0x3C8, 0x3F);
    for (std::uint8_t v : {0x10, 0x20, 0x30})
        machine->out8(0x3C9, v);
    EXPECT_EQ(machine->snapshot().pixel(0, 0), host::rgb(0x41, 0x82, 0xC3));
    // Plane 2 hidden: colour 5 shows as colour 1.
    attribute(0x12, 0x0B);
    EXPECT_EQ(machine->snapshot().pixel(0, 0), ega(0x01));
    // Panning shifts the picture left by pixels.
    attribute(0x12, 0x0F);
    gc(5, 0x02);
    machine->read8(0xA000, 1);
    machine->write8(0xA000, 1, 0x00);
    attribute(0x13, 3);
    EXPECT_EQ(machine->snapshot().pixel(8 - 3, 0), ega(0));
    EXPECT_NE(machine->snapshot().pixel(8 - 4, 0), ega(0));
}

TEST_F(PresenterTest, Cp866TextInTheRomFont) {
    set_mode(0x03);
    Registers hide;
    hide.ax = 0x0100;
    hide.cx = 0x2000;
    machine->interrupt(0x10, hide);
    // "Привет" and a box-drawing frame, in code page 866, white on blue.
    const std::string line = *core::from_utf8(core::CodePage::Cp866, "Привет ╔═╗ │ ░▒▓ №√");
    for (std::size_t i = 0; i < line.size(); ++i) {
        machine->write8(0xB800, std::uint16_t(2 * i), std::uint8_t(line[i]));
        machine->write8(0xB800, std::uint16_t(2 * i + 1), 0x1F);
    }
    const host::FrameBuffer frame = machine->snapshot();
    // Each cell shows its ROM glyph: compare the first cell's pixels with the font.
    const auto font = machine->fonts().font(16);
    const std::uint8_t p = std::uint8_t(line[0]);
    for (int row = 0; row < 16; ++row)
        for (int col = 0; col < 8; ++col) {
            const bool on = font[std::size_t(p) * 16 + std::size_t(row)] & (0x80 >> col);
            EXPECT_EQ(frame.pixel(col, row), on ? ega(0x3F) : ega(0x01)) << row << "," << col;
        }
    // Box drawing reaches into the ninth column.
    const int double_h = 9 * 8; // the cell of "═"
    EXPECT_EQ(frame.pixel(double_h + 8, 6), frame.pixel(double_h + 7, 6));
    expect_golden(frame, "mode03_cp866");
}

TEST_F(PresenterTest, MouseCursorDrawnOnTop) {
    set_mode(0x12);
    Registers r;
    r.ax = 0;
    machine->interrupt(0x33, r);
    r.ax = 4;
    r.cx = 100;
    r.dx = 50;
    machine->interrupt(0x33, r);
    EXPECT_EQ(machine->snapshot().pixel(101, 52), ega(0)) << "hidden after reset";
    r.ax = 1;
    machine->interrupt(0x33, r);
    const host::FrameBuffer frame = machine->snapshot();
    EXPECT_EQ(frame.pixel(101, 52), ega(0x3F)) << "arrow body";
    EXPECT_EQ(frame.pixel(100, 50), ega(0)) << "arrow outline";
    EXPECT_EQ(frame.pixel(120, 52), ega(0)) << "outside the arrow";
}

} // namespace
} // namespace pc::testing
