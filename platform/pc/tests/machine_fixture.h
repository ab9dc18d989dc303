/*
 * Builds a machine on a headless display before each test and gives tests short ways to call BIOS
 * interrupts, set a video mode and program VGA registers through I/O ports. It also compares a
 * frame pixel by pixel with a stored PNG. Tests queue input on display and read their results
 * through machine.
 */
#pragma once
// A machine on the headless host, for the tests of every device.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "host/headless_display.h"
#include "host/png.h"
#include "pc/machine.h"

namespace pc::testing {

class MachineTest : public ::testing::Test {
protected:
    void SetUp() override { make(MachineOptions{}); }

    // Replaces the machine made in SetUp. A failed assertion returns from this helper only.
    void make(MachineOptions options) {
        std::string error;
        machine = Machine::create(display, options, &error);
        ASSERT_NE(machine, nullptr) << error;
    }

    // r is taken by value and returned as the interrupt left it, so a caller can pass a braced
    // Registers and read the outputs.
    Registers call(std::uint8_t n, Registers r) {
        machine->interrupt(n, r);
        return r;
    }
    void set_mode(std::uint8_t mode) {
        Registers r;
        // AH stays 0, the BIOS set-mode function, and the mode goes in AL.
        r.ax = mode;
        machine->interrupt(0x10, r);
    }
    // Graphics controller and sequencer registers by index, as programs write them.
    void gc(std::uint8_t index, std::uint8_t value) {
        // One 16-bit write puts the index at the port and the value at the port above it: gc(5, 2)
        // sends 0205h to 3CEh.
        machine->out16(0x3CE, std::uint16_t(value << 8 | index));
    }
    void seq(std::uint8_t index, std::uint8_t value) {
        machine->out16(0x3C4, std::uint16_t(value << 8 | index));
    }
    void crtc(std::uint8_t index, std::uint8_t value) {
        machine->out16(0x3D4, std::uint16_t(value << 8 | index));
    }
    void attribute(std::uint8_t index, std::uint8_t value) {
        // Reading the status port first makes the next 3C0h write an index. The final 20h write
        // sets the bit that lets the attribute controller drive the screen again.
        machine->in8(0x3DA);
        machine->out8(0x3C0, index);
        machine->out8(0x3C0, value);
        machine->out8(0x3C0, 0x20);
    }

    // Declared before machine, so it is built first and destroyed last.
    host::HeadlessDisplay display;
    std::unique_ptr<Machine> machine;
};

// Compares a picture with the golden file of that name; UPDATE_GOLDEN=1 writes it.
inline void expect_golden(const host::FrameBuffer& frame, const std::string& name) {
    const std::string path = "tests/golden/" + name + ".png";
    // Any set value, even an empty one, rewrites the golden file and skips the comparison.
    if (std::getenv("UPDATE_GOLDEN")) {
        std::string error;
        ASSERT_TRUE(host::write_png(path, frame, &error)) << error;
        return;
    }
    std::string error;
    auto golden = host::read_png(path, &error);
    ASSERT_TRUE(golden) << path << ": " << error;
    ASSERT_EQ(golden->width(), frame.width()) << name;
    ASSERT_EQ(golden->height(), frame.height()) << name;
    int differ = 0, first_x = -1, first_y = -1;
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x)
            if (golden->pixel(x, y) != frame.pixel(x, y) && differ++ == 0) {
                first_x = x;
                first_y = y;
            }
    EXPECT_EQ(differ, 0) << name << ": first difference at " << first_x << "," << first_y;
    if (differ) {
        // The actual picture goes to TEST_OUTPUT_DIR, or to the test framework's temporary
        // directory when that is unset.
        const char* dir = std::getenv("TEST_OUTPUT_DIR");
        host::write_png(std::string(dir ? dir : ::testing::TempDir().c_str()) + "/" + name +
                            ".actual.png",
                        frame);
    }
}

} // namespace pc::testing
