/*
 * Checks how the graphics controller combines a CPU byte with four latched plane bytes on a write,
 * and how it turns the latches into one byte on a read. Each test sets registers by index and
 * calls write_planes or read_byte directly, with no machine around the controller.
 */
#include <gtest/gtest.h>

#include "pc/graphics_controller.h"

namespace {

using pc::GraphicsController;

// One write: the register values to load, the CPU byte and the latches, and the result packed the
// same way as the latches.
struct WriteCase {
    const char* what;
    std::uint8_t mode, function, rotate, set_reset, enable, bit_mask, value;
    std::uint32_t latches, expected; // plane n in byte n
};

TEST(GraphicsController, WriteModesFunctionsAndMasks) {
    // In the planes 0-1 case, set/reset 01h under enable 03h forces plane 0 to FFh and plane 1 to
    // 00h, while planes 2 and 3 take the value 3Ch, giving 3C3C00FFh. In mode 3 the rotated value
    // F0h joins the bit mask, so set/reset 0Ch gives F0h on planes 2 and 3 only.
    const WriteCase cases[] = {
        {"mode 0 replace", 0, 0, 0, 0, 0, 0xFF, 0xA5, 0x12345678, 0xA5A5A5A5},
        {"mode 0 set/reset on all planes", 0, 0, 0, 0x05, 0x0F, 0xFF, 0x3C, 0, 0x00FF00FF},
        {"mode 0 set/reset on planes 0-1 only", 0, 0, 0, 0x01, 0x03, 0xFF, 0x3C, 0, 0x3C3C00FF},
        {"mode 0 AND", 0, 1, 0, 0, 0, 0xFF, 0xF0, 0x003C0FFF, 0x003000F0},
        {"mode 0 OR", 0, 2, 0, 0, 0, 0xFF, 0x0F, 0xF0F0F0F0, 0xFFFFFFFF},
        {"mode 0 XOR", 0, 3, 0, 0, 0, 0xFF, 0xFF, 0x0F0F0F0F, 0xF0F0F0F0},
        {"mode 0 bit mask keeps latches", 0, 0, 0, 0, 0, 0x0F, 0x00, 0xFFFFFFFF, 0xF0F0F0F0},
        {"mode 0 rotate", 0, 0, 4, 0, 0, 0xFF, 0x12, 0, 0x21212121},
        {"mode 1 copies latches", 1, 3, 0, 0x0F, 0x0F, 0x00, 0x99, 0x11223344, 0x11223344},
        {"mode 2 colour per plane", 2, 0, 0, 0, 0, 0x81, 0x06, 0, 0x00818100},
        {"mode 2 XOR", 2, 3, 0, 0, 0, 0xFF, 0x05, 0xFFFFFFFF, 0xFF00FF00},
        {"mode 2 AND under mask", 2, 1, 0, 0, 0, 0xF0, 0x03, 0xFFFFFFFF, 0x0F0FFFFF},
        {"mode 3 set/reset through rotated value", 3, 0, 0, 0x0C, 0, 0xFF, 0xF0, 0, 0xF0F00000},
    };
    for (const WriteCase& c : cases) {
        // A fresh controller for each case, so no register value carries over from the case
        // before.
        GraphicsController gc;
        gc.set(0, c.set_reset);
        gc.set(1, c.enable);
        // Index 3 holds the function in bits 3-4 and the rotate count in bits 0-2.
        gc.set(3, std::uint8_t(c.function << 3 | c.rotate));
        gc.set(5, c.mode);
        gc.set(8, c.bit_mask);
        EXPECT_EQ(gc.write_planes(c.value, c.latches), c.expected) << c.what;
    }
}

TEST(GraphicsController, ReadModes) {
    GraphicsController gc;
    const std::uint32_t latches = 0x00000FFF; // plane 0 FF, plane 1 0F
    gc.set(4, 1);
    EXPECT_EQ(gc.read_byte(latches), 0x0F) << "read map 1";
    // With index 5 bit 3 set, a bit reads 1 where every plane chosen by index 7 matches the colour
    // in index 2. With colour 03h, bits 0-3 have planes 0 and 1 set and planes 2 and 3 clear, so
    // they read as 0Fh.
    gc.set(5, 0x08);
    gc.set(2, 0x03);
    gc.set(7, 0x0F);
    EXPECT_EQ(gc.read_byte(latches), 0x0F) << "colour 3 where both planes are set";
    gc.set(2, 0x01);
    EXPECT_EQ(gc.read_byte(latches), 0xF0) << "colour 1";
    gc.set(7, 0x01);
    EXPECT_EQ(gc.read_byte(latches), 0xFF) << "only plane 0 matters";
    gc.set(7, 0x00);
    EXPECT_EQ(gc.read_byte(0x12345678), 0xFF) << "nothing matters: every pixel matches";
}

} // namespace
