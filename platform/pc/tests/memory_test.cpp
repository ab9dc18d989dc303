#include <gtest/gtest.h>

#include <vector>

#include "pc/memory.h"
#include "pc/vga.h"

namespace pc {
namespace {

// The image comes zeroed without being written whole, keeps what is written
// to any byte of it and answers FFh beyond it.
TEST(MemoryTest, StartsZeroedAndHoldsWritesToItsEnd) {
    Vga vga;
    Memory memory(vga, 4096);
    ASSERT_EQ(memory.size(), Memory::kMegabyte + 4096u * 1024);
    EXPECT_EQ(memory.extended_kb(), 4096u);
    std::vector<std::uint8_t> conventional(Memory::kConventionalTop, 0x55);
    memory.read_block(0, conventional);
    EXPECT_EQ(conventional, std::vector<std::uint8_t>(Memory::kConventionalTop, 0));
    std::vector<std::uint8_t> extended(memory.size() - Memory::kMegabyte, 0x55);
    memory.read_block(Memory::kMegabyte, extended);
    EXPECT_EQ(extended, std::vector<std::uint8_t>(extended.size(), 0));

    const std::uint32_t last = memory.size() - 1;
    memory.write8(0, 0x12);
    memory.write8(last, 0x5A);
    EXPECT_EQ(memory.read8(0), 0x12);
    EXPECT_EQ(memory.read8(last), 0x5A);
    memory.write8(last + 1, 0x77);
    EXPECT_EQ(memory.read8(last + 1), 0xFF);
}

} // namespace
} // namespace pc
