#pragma once
// The VGA graphics controller (ports 3CEh/3CFh): the data path between the CPU
// and the four planes. Plane data travels packed in 32 bits, plane n in byte n,
// so a latch load or a four-plane write is one operation.
//
// A register's effect is decoded when it is written (masks widened to all four
// planes, the handler of the write mode and function chosen), so that the path
// of each byte the CPU reads or writes stays short.
#include <array>
#include <cstdint>

#include "pc/register_file.h"

namespace pc {

// Each of the four low bits of a nibble widened to a whole byte of its plane.
constexpr std::uint32_t expand_planes(unsigned nibble) {
    return ((nibble & 1) ? 0x000000FFu : 0) | ((nibble & 2) ? 0x0000FF00u : 0) |
           ((nibble & 4) ? 0x00FF0000u : 0) | ((nibble & 8) ? 0xFF000000u : 0);
}

inline constexpr std::array<std::uint32_t, 16> kExpandedPlanes = [] {
    std::array<std::uint32_t, 16> t{};
    for (unsigned i = 0; i < 16; ++i)
        t[i] = expand_planes(i);
    return t;
}();

class GraphicsController : public RegisterFile<9> {
public:
    GraphicsController() : RegisterFile({0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x05, 0x0F, 0xFF}) {
        decode();
    }
    void write_data(std::uint8_t v) { set(index_, v); }
    void set(int index, std::uint8_t v) {
        // The bit mask changes for nearly every pixel a driver plots: keep it cheap.
        if (index == 8) {
            regs_[8] = v;
            bit_mask_ = std::uint32_t(v) * 0x01010101u;
            return;
        }
        // Drivers set their modes again before each drawing; most writes change nothing.
        if (index < 0 || index >= kRegisters || regs_[std::size_t(index)] == v)
            return;
        regs_[std::size_t(index)] = v;
        decode(index);
        changed();
    }
    int function() const { return (regs_[3] >> 3) & 3; }
    std::uint32_t bit_mask32() const { return bit_mask_; }

    // The four planes' new contents for a CPU write of value with the latches as
    // they are (write modes 0 to 3, rotate, function, set/reset, bit mask).
    std::uint32_t write_planes(std::uint8_t value, std::uint32_t latches) const {
        std::uint32_t data, mask = bit_mask_;
        if (write_mode_ == 2) [[likely]] {
            data = kExpandedPlanes[value & 15];
        } else if (write_mode_ == 1) {
            return latches;
        } else if (write_mode_ == 0) {
            data = (rotated(value) * 0x01010101u & ~enable_) | set_reset_enabled_;
        } else {
            data = set_reset_;
            mask &= rotated(value) * 0x01010101u;
        }
        // The function as masks: AND, OR or XOR with the latches.
        if (function_)
            data = ((data & (latches | keep_all_)) | (latches & or_)) ^ (latches & xor_);
        return latches ^ ((data ^ latches) & mask);
    }
    // The byte a CPU read returns with the latches just loaded (read modes 0, 1).
    std::uint8_t read_byte(std::uint32_t latches) const {
        if (!compare_) [[likely]]
            return std::uint8_t(latches >> read_shift_);
        // Colour compare: a bit is 1 where every plane that matters equals the compare colour.
        const std::uint32_t differ = (latches ^ compare_colour_) & dont_care_;
        return std::uint8_t(~(differ | differ >> 8 | differ >> 16 | differ >> 24));
    }

    int write_mode() const { return regs_[5] & 0x03; }
    int read_mode() const { return (regs_[5] >> 3) & 1; }
    int read_map() const { return regs_[4] & 0x03; }
    bool odd_even() const { return regs_[5] & 0x10; }
    // Read mode 0 without odd/even addressing: a read returns one plane of the latches.
    bool plain_read() const { return plain_shift_ < 32; }
    // The read shift of a plain read, 32 for any other: one load tells both.
    unsigned plain_read_shift() const { return plain_shift_; }
    int read_shift() const { return read_shift_; }
    // 0: A000h 128 KB, 1: A000h 64 KB, 2: B000h 32 KB, 3: B800h 32 KB.
    int memory_map() const { return (regs_[6] >> 2) & 0x03; }
    bool graphics() const { return regs_[6] & 0x01; }
    // The display-memory window of the memory map (linear start, length).
    std::uint32_t window_start() const { return window_start_; }
    std::uint32_t window_size() const { return window_size_; }

private:
    std::uint32_t rotated(std::uint8_t v) const {
        return std::uint8_t((v >> rotate_) | (v << ((8 - rotate_) & 7)));
    }
    void decode();
    // What depends on one register.
    void decode(int index);

    int write_mode_ = 0;
    std::uint32_t set_reset_ = 0;         // set/reset widened
    std::uint32_t enable_ = 0;            // enable set/reset widened
    std::uint32_t set_reset_enabled_ = 0; // set/reset on the enabled planes
    std::uint32_t bit_mask_ = 0;          // bit mask in every plane
    int function_ = 0;
    std::uint32_t keep_all_ = 0, or_ = 0, xor_ = 0; // the function select
    int rotate_ = 0;
    int read_shift_ = 0;               // read map select as a bit shift
    bool compare_ = false;             // read mode 1
    unsigned plain_shift_ = 0;
    std::uint32_t compare_colour_ = 0; // colour compare widened
    std::uint32_t dont_care_ = 0;      // colour don't care widened
    std::uint32_t window_start_ = 0;
    std::uint32_t window_size_ = 0;
};

} // namespace pc
