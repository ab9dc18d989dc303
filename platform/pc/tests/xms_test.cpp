/*
 * Exercises the XMS driver found through INT 2Fh, the INT 15h extended-memory calls that answer
 * when that driver is disabled, and the INT 15h wait. Each driver call is a far call to the entry
 * point that INT 2Fh returns.
 */
#include <gtest/gtest.h>

#include "machine_fixture.h"

namespace pc::testing {
namespace {

using XmsTest = MachineTest;

TEST_F(XmsTest, FoundThroughMultiplexAndMovesBlocks) {
    const Registers installed = call(0x2F, Registers{.ax = 0x4300});
    EXPECT_EQ(installed.al(), 0x80);
    const Registers entry = call(0x2F, Registers{.ax = 0x4310});
    auto xms = [&](Registers r) {
        // The expectation fails if far_call does not accept the address; r is updated in place and
        // returned.
        EXPECT_TRUE(machine->far_call(entry.es, entry.bx, r));
        return r;
    };
    // AH 08h returns the largest free block in KB in AX and the total free in DX, so a 2 KB block
    // leaves 16382.
    const Registers free = xms(Registers{.ax = 0x0800});
    EXPECT_EQ(free.ax, 16384);
    const Registers alloc = xms(Registers{.ax = 0x0900, .dx = 2});
    ASSERT_EQ(alloc.ax, 1);
    EXPECT_EQ(xms(Registers{.ax = 0x0800}).dx, 16382);

    // Conventional memory to the block and back, through 16-byte move records.
    for (int i = 0; i < 100; ++i)
        machine->write8(0x3000, std::uint16_t(i), std::uint8_t(i * 3));
    auto move = [&](std::uint32_t length, std::uint16_t sh, std::uint32_t so, std::uint16_t dh,
                    std::uint32_t d_off) {
        // The move record at 4000:0 holds length, source handle, source offset, destination handle
        // and destination offset; DS:SI points at it.
        const std::uint32_t at = linear(0x4000, 0);
        machine->memory().write32(at, length);
        machine->memory().write16(at + 4, sh);
        machine->memory().write32(at + 6, so);
        machine->memory().write16(at + 10, dh);
        machine->memory().write32(at + 12, d_off);
        return xms(Registers{.ax = 0x0B00, .si = 0, .ds = 0x4000});
    };
    // Handle 0 reads the offset as segment:offset, so 30000000h is 3000:0000; the bytes go to
    // offset 1900 of the block and come back to 5000:0.
    EXPECT_EQ(move(100, 0, 0x30000000, alloc.dx, 1900).ax, 1);
    EXPECT_EQ(move(100, alloc.dx, 1900, 0, 0x50000000).ax, 1);
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(machine->read8(0x5000, std::uint16_t(i)), std::uint8_t(i * 3));

    const Registers odd = move(3, 0, 0x30000000, alloc.dx, 0);
    // An odd length fails with AX 0 and A7h in BL.
    EXPECT_EQ(odd.ax, 0);
    EXPECT_EQ(odd.bl(), 0xA7);
    // Two bytes from offset 2047 run past the end of the 2048-byte block.
    const Registers past_end = move(2, 0, 0x30000000, alloc.dx, 2047);
    EXPECT_EQ(past_end.bl(), 0xA6);
    EXPECT_EQ(move(2, 77, 0, alloc.dx, 0).bl(), 0xA3);

    // 20000 KB is more than the 16384 KB available.
    EXPECT_EQ(xms(Registers{.ax = 0x0900, .dx = 20000}).bl(), 0xA0);
    EXPECT_EQ(xms(Registers{.ax = 0x0A00, .dx = alloc.dx}).ax, 1);
    // Freeing the same handle a second time gives A2h.
    EXPECT_EQ(xms(Registers{.ax = 0x0A00, .dx = alloc.dx}).bl(), 0xA2);
    Registers other;
    EXPECT_FALSE(machine->far_call(0x1234, 0, other));
}

TEST_F(XmsTest, BiosExtendedMemoryWithoutDriver) {
    MachineOptions options;
    options.xms_kb = 0;
    options.extended_kb = 1024;
    make(options);
    EXPECT_EQ(call(0x2F, Registers{.ax = 0x4300}).al(), 0x00);
    EXPECT_EQ(call(0x15, Registers{.ax = 0x8800}).ax, 1024) << "the high memory area included";
    EXPECT_EQ(call(0x12, Registers{}).ax, 640);

    // Block move from conventional memory to 1 MB + 100000h through a descriptor table.
    for (int i = 0; i < 8; ++i)
        machine->write8(0x3000, std::uint16_t(i), std::uint8_t(0xA0 + i));
    // Limit FFFFh, the low 24 bits of the base in bytes 2 to 4, access byte 93h and the top base
    // byte at 7; entries 10h and 18h are source and destination.
    auto descriptor = [&](std::uint16_t at, std::uint32_t base) {
        machine->write16(0x6000, at, 0xFFFF);
        machine->write16(0x6000, std::uint16_t(at + 2), std::uint16_t(base));
        machine->write8(0x6000, std::uint16_t(at + 4), std::uint8_t(base >> 16));
        machine->write8(0x6000, std::uint16_t(at + 5), 0x93);
        machine->write8(0x6000, std::uint16_t(at + 7), std::uint8_t(base >> 24));
    };
    descriptor(0x10, 0x30000);
    descriptor(0x18, 0x180000);
    // CX counts words, so 4 moves 8 bytes; the fourth byte, A3h, lands at 180003h.
    Registers r = call(0x15, Registers{.ax = 0x8700, .cx = 4, .si = 0, .es = 0x6000});
    EXPECT_FALSE(r.carry());
    EXPECT_EQ(machine->memory().read8(0x180003), 0xA3);
    // Memory ends at 1 MB plus 1024 KB, which is 200000h, so 8 bytes starting 4 below it overrun
    // and set carry.
    descriptor(0x18, 0x200000 - 4); // past the end of memory
    r = call(0x15, Registers{.ax = 0x8700, .cx = 4, .si = 0, .es = 0x6000});
    EXPECT_TRUE(r.carry());
}

TEST_F(XmsTest, BiosReportsExtendedMemoryOnlyWithoutDriver) {
    const struct {
        std::uint32_t extended_kb, xms_kb;
        std::uint16_t reported;
    } cases[] = {{1024, 0, 1024}, {4096, 0, 4096}, {4096, 16384, 0}, {70000, 0, 0xFFFF}};
    for (const auto& c : cases) {
        MachineOptions options;
        options.extended_kb = c.extended_kb;
        options.xms_kb = c.xms_kb;
        make(options);
        const Registers r = call(0x15, Registers{.ax = 0x8800});
        EXPECT_FALSE(r.carry());
        EXPECT_EQ(r.ax, c.reported) << c.extended_kb << " " << c.xms_kb;
    }
}

TEST_F(XmsTest, BiosWaitLetsTimePassAndTakesInput) {
    display.wait(30);
    display.key(host::scan::A);
    const std::uint64_t before = display.clock().now_ms();
    // CX:DX counts microseconds; 186A0h is 100000.
    const Registers r = call(0x15, Registers{.ax = 0x8600, .cx = 0x0001, .dx = 0x86A0}); // 100 ms
    EXPECT_FALSE(r.carry());
    EXPECT_EQ(display.clock().now_ms() - before, 100u);
    // AH 01h shows the key without removing it: scan code 1Eh with 'a'.
    EXPECT_EQ(call(0x16, Registers{.ax = 0x0100}).ax, 0x1E61) << "the key typed meanwhile";
}

} // namespace
} // namespace pc::testing
