#pragma once
// The VGA graphics controller (ports 3CEh/3CFh): the data path between the CPU
// and the four planes. Plane data travels packed in 32 bits, plane n in byte n,
// so a latch load or a four-plane write is one operation.
#include <cstdint>

#include "pc/register_file.h"

namespace pc {

// Each of the four low bits of a nibble widened to a whole byte of its plane.
constexpr std::uint32_t expand_planes(unsigned nibble) {
    return ((nibble & 1) ? 0x000000FFu : 0) | ((nibble & 2) ? 0x0000FF00u : 0) |
           ((nibble & 4) ? 0x00FF0000u : 0) | ((nibble & 8) ? 0xFF000000u : 0);
}

class GraphicsController : public RegisterFile<9> {
public:
    GraphicsController() : RegisterFile({0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x05, 0x0F, 0xFF}) {}
    void write_data(std::uint8_t v) { set(index_, v); }

    // The four planes' new contents for a CPU write of value with the latches as
    // they are (write modes 0 to 3, rotate, function, set/reset, bit mask).
    std::uint32_t write_planes(std::uint8_t value, std::uint32_t latches) const;
    // The byte a CPU read returns with the latches just loaded (read modes 0, 1).
    std::uint8_t read_byte(std::uint32_t latches) const;

    int write_mode() const { return regs_[5] & 0x03; }
    int read_mode() const { return (regs_[5] >> 3) & 1; }
    int read_map() const { return regs_[4] & 0x03; }
    bool odd_even() const { return regs_[5] & 0x10; }
    // 0: A000h 128 KB, 1: A000h 64 KB, 2: B000h 32 KB, 3: B800h 32 KB.
    int memory_map() const { return (regs_[6] >> 2) & 0x03; }
    bool graphics() const { return regs_[6] & 0x01; }
};

} // namespace pc
