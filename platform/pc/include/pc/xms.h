#pragma once
// The extended-memory driver: found through interrupt 2Fh (4300h, 4310h) and
// called at its entry with a register record. Blocks live in host memory.
#include <cstdint>
#include <map>
#include <vector>

#include "pc/registers.h"

namespace pc {

class Memory;

class Xms {
public:
    // Where interrupt 2Fh AX=4310h says the driver's entry is.
    static constexpr std::uint16_t kEntrySegment = 0xF000;
    static constexpr std::uint16_t kEntryOffset = 0xFF10;

    Xms(Memory& memory, std::uint32_t total_kb) : memory_(memory), total_kb_(total_kb) {}

    // Interrupt 2Fh functions 43h; false when the call is not the driver's.
    bool multiplex(Registers& r);
    // A call of the driver's entry (AH = function).
    void call(Registers& r);

    std::uint32_t free_kb() const;
    std::uint32_t largest_free_kb() const { return free_kb(); }

private:
    void move(Registers& r);
    // Points at count bytes of a block, or of conventional memory for handle 0;
    // false when the range lies outside.
    bool locate(std::uint16_t handle, std::uint32_t offset, std::uint32_t count,
                std::uint8_t*& block, std::uint32_t& address);

    Memory& memory_;
    std::uint32_t total_kb_;
    std::map<std::uint16_t, std::vector<std::uint8_t>> blocks_;
    std::uint16_t next_handle_ = 1;
    static constexpr std::size_t kMaxHandles = 64;
};

} // namespace pc
