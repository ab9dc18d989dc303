#include <gtest/gtest.h>

#include "machine_fixture.h"

namespace pc::testing {
namespace {

constexpr std::uint16_t kA000 = 0xA000;

class VgaTest : public MachineTest {
protected:
    // One byte through the latches, as a driver writes: read to load, then write.
    void latch_write(std::uint16_t offset, std::uint8_t value) {
        machine->read8(kA000, offset);
        machine->write8(kA000, offset, value);
    }
    // Pixel colour from the planes.
    int pixel(int x, int y) {
        int c = 0;
        for (int p = 0; p < 4; ++p)
            if (machine->vga().plane(p, std::uint32_t(y * 80 + x / 8)) & (0x80 >> (x & 7)))
                c |= 1 << p;
        return c;
    }
    // The test picture: every write mode under each function and several bit masks.
    void draw_pattern() {
        gc(5, 0x02); // write mode 2: sixteen colour bars, 40 pixels each
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 80; ++x)
                latch_write(std::uint16_t(y * 80 + x), std::uint8_t(x / 5));
        for (int y = 40; y < 120; ++y) // background for the function bands
            for (int x = 0; x < 80; ++x)
                latch_write(std::uint16_t(y * 80 + x), std::uint8_t(x % 16));
        const std::uint8_t masks[] = {0xFF, 0xF0, 0x3C, 0xAA};
        for (int y = 40; y < 120; ++y) {
            const bool mode0 = y < 80;
            gc(5, mode0 ? 0x00 : 0x02);
            gc(0, 0x09);
            gc(1, mode0 ? 0x0F : 0x00);
            gc(8, masks[(y / 10) % 4]);
            for (int x = 0; x < 80; ++x) {
                gc(3, std::uint8_t((x / 20) << 3));
                latch_write(std::uint16_t(y * 80 + x), mode0 ? 0x00 : 0x06);
            }
        }
        gc(0, 0);
        gc(1, 0);
        gc(3, 0);
        gc(8, 0xFF);
        gc(5, 0x01); // write mode 1: the colour bars copied down, shifted by 3 bytes
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 77; ++x) {
                machine->read8(kA000, std::uint16_t(y * 80 + x));
                machine->write8(kA000, std::uint16_t((y + 120) * 80 + x + 3), 0);
            }
        gc(5, 0x00); // write mode 0 data under a changing map mask
        for (int y = 160; y < 200; ++y)
            for (int x = 0; x < 80; ++x) {
                seq(2, std::uint8_t((x / 5) % 16));
                machine->write8(kA000, std::uint16_t(y * 80 + x), 0xCC);
            }
        seq(2, 0x0F);
    }
};

TEST_F(VgaTest, PatternInEachGraphicsMode) {
    const std::pair<std::uint8_t, const char*> modes[] = {
        {0x0E, "mode0e_pattern"}, {0x10, "mode10_pattern"}, {0x12, "mode12_pattern"}};
    for (const auto& [mode, name] : modes) {
        set_mode(mode);
        draw_pattern();
        // Spot checks that do not depend on the golden file.
        EXPECT_EQ(pixel(45, 10), 1) << name;   // bar 1
        EXPECT_EQ(pixel(0, 40), 0x09) << name; // replace with set/reset 9
        // The background of byte b is colour b % 16; bytes 20-39 AND, 40-59 OR, 60-79 XOR.
        EXPECT_EQ(pixel(23 * 8, 40), 7 & 0x09) << name;
        EXPECT_EQ(pixel(41 * 8, 40), 9 | 0x09) << name;
        EXPECT_EQ(pixel(63 * 8, 40), 15 ^ 0x09) << name;
        EXPECT_EQ(pixel(5 * 8 + 7, 50), 5) << name;   // bit mask F0 kept the background
        EXPECT_EQ(pixel(61 * 8, 80), 13 ^ 6) << name; // write mode 2, XOR
        EXPECT_EQ(pixel(24 + 45, 130), 1) << name;    // the copy, 3 bytes on
        EXPECT_EQ(pixel(5 * 8, 170), 0x1) << name;    // map mask 1 wrote plane 0
        // Read back through the latches: read mode 0 by plane, read mode 1 by colour.
        gc(5, 0x00);
        gc(4, 0);
        EXPECT_EQ(machine->read8(kA000, 5), 0xFF) << name << ": bar 1 has plane 0";
        gc(4, 1);
        EXPECT_EQ(machine->read8(kA000, 5), 0x00) << name;
        gc(5, 0x08);
        gc(7, 0x0F);
        for (std::uint8_t colour = 0; colour < 16; ++colour) {
            gc(2, colour);
            EXPECT_EQ(machine->read8(kA000, std::uint16_t(colour * 5 + 2)), 0xFF) << name;
            EXPECT_EQ(machine->read8(kA000, std::uint16_t(((colour + 1) % 16) * 5 + 2)), 0x00)
                << name;
        }
        gc(5, 0x00);
        expect_golden(machine->snapshot(), name);
    }
}

TEST_F(VgaTest, ReadModesThroughTheWindow) {
    set_mode(0x12);
    gc(5, 0x02);
    for (int x = 0; x < 80; ++x)
        latch_write(std::uint16_t(x), std::uint8_t(x % 16));
    gc(5, 0x00);
    gc(4, 2); // read map: plane 2
    EXPECT_EQ(machine->read8(kA000, 4), 0xFF);
    EXPECT_EQ(machine->read8(kA000, 3), 0x00);
    gc(5, 0x08); // read mode 1: colour compare
    gc(2, 0x0B);
    gc(7, 0x0F);
    EXPECT_EQ(machine->read8(kA000, 11), 0xFF);
    EXPECT_EQ(machine->read8(kA000, 10), 0x00);
    gc(7, 0x03); // planes 2 and 3 don't matter: colours 3, 7, 11, 15 match
    for (int x = 0; x < 16; ++x)
        EXPECT_EQ(machine->read8(kA000, std::uint16_t(x)), (x & 3) == 3 ? 0xFF : 0x00) << x;
}

TEST_F(VgaTest, WholePlanesBeyondTheScreenAreUsable) {
    set_mode(0x12);
    // Row 817 of 80 bytes sits near the end of the 64 KB plane.
    seq(2, 0x0F);
    gc(5, 0x02);
    latch_write(0xFFC7, 0x0C);
    latch_write(817 * 80 + 79, 0x05);
    EXPECT_EQ(machine->vga().planes_at(0xFFC7), 0xFFFF0000u);
    EXPECT_EQ(machine->vga().planes_at(817 * 80 + 79), 0x00FF00FFu);
    // A segment moved on in paragraph steps reaches the same bytes.
    EXPECT_EQ(machine->read8(std::uint16_t(kA000 + 817 * 5), 79), 0xFF);
}

TEST_F(VgaTest, AttributeFlipFlopAndPaletteThroughPorts) {
    set_mode(0x12);
    machine->in8(0x3DA);
    machine->out8(0x3C0, 0x01); // index 1 with the display off
    machine->out8(0x3C0, 0x3F); // palette 1 <- 3F (white)
    EXPECT_FALSE(machine->vga().attributes().display_on());
    machine->out8(0x3C0, 0x20);
    EXPECT_TRUE(machine->vga().attributes().display_on());
    EXPECT_EQ(machine->vga().attributes().palette(1), 0x3F);
    // Reading 3DAh puts the flip-flop back to the index whatever came before.
    machine->out8(0x3C0, 0x02);
    machine->in8(0x3DA);
    machine->out8(0x3C0, 0x12);
    machine->out8(0x3C0, 0x07);
    EXPECT_EQ(machine->vga().attributes().plane_enable(), 0x07);
    EXPECT_EQ(machine->vga().attributes().palette(2), 0x02);
    // The colour table: index, then red, green, blue; read back the same way.
    machine->out8(0x3C8, 5);
    for (std::uint8_t v : {0x3F, 0x20, 0x01})
        machine->out8(0x3C9, v);
    machine->out8(0x3C7, 5);
    EXPECT_EQ(machine->in8(0x3C9), 0x3F);
    EXPECT_EQ(machine->in8(0x3C9), 0x20);
    EXPECT_EQ(machine->in8(0x3C9), 0x01);
}

TEST_F(VgaTest, RetraceBitsToggleSoWaitLoopsEnd) {
    set_mode(0x12);
    // Wait while vertical retrace is on, then until it begins; then count the
    // horizontal blanking ends, as the driver's waits do.
    int reads = 0;
    while ((machine->in8(0x3DA) & 0x08) && reads < 1000)
        ++reads;
    while (!(machine->in8(0x3DA) & 0x08) && reads < 1000)
        ++reads;
    EXPECT_LT(reads, 1000);
    bool saw_off = false, saw_on = false;
    for (int i = 0; i < 16; ++i)
        (machine->in8(0x3DA) & 0x01 ? saw_on : saw_off) = true;
    EXPECT_TRUE(saw_on && saw_off);
}

TEST_F(VgaTest, CrtcTimingIsProtectedButLineCompareBitIsNot) {
    set_mode(0x12);
    crtc(0x11, 0x8C); // protect on
    crtc(0x01, 0x10);
    EXPECT_EQ(machine->vga().crtc().reg(1), 0x4F);
    crtc(0x07, 0x00);
    EXPECT_EQ(machine->vga().crtc().reg(7) & 0x10, 0x00);
    EXPECT_EQ(machine->vga().crtc().reg(7) & 0x02, 0x02);
    // The monochrome ports are not decoded while the colour ones are in use.
    machine->out16(0x3B4, 0x000C);
    EXPECT_EQ(machine->vga().crtc().reg(0x0C), 0x00);
    EXPECT_EQ(machine->in8(0x3BA), 0xFF);
}

} // namespace
} // namespace pc::testing
