#pragma once
// The VGA CRT controller (ports 3D4h/3D5h, or 3B4h/3B5h on a monochrome set-up):
// display size, start address, offset, line compare, character height, cursor.
#include <array>
#include <cstdint>

namespace pc {

class CrtController {
public:
    static constexpr int kRegisters = 0x19;

    void write_index(std::uint8_t v) { index_ = v; }
    std::uint8_t index() const { return index_; }
    void write_data(std::uint8_t v);
    std::uint8_t read_data() const { return reg(index_); }
    void set(int index, std::uint8_t v) {
        if (index >= 0 && index < kRegisters)
            regs_[std::size_t(index)] = v;
    }
    std::uint8_t reg(int index) const {
        return index >= 0 && index < kRegisters ? regs_[std::size_t(index)] : 0xFF;
    }

    // Character clocks shown per line.
    int columns() const { return regs_[0x01] + 1; }
    // Scan lines shown.
    int scan_lines() const {
        return (regs_[0x12] | ((regs_[0x07] & 0x02) << 7) | ((regs_[0x07] & 0x40) << 3)) + 1;
    }
    // Scan lines per character row (text) or per pixel row (graphics).
    int max_scan_line() const { return regs_[0x09] & 0x1F; }
    bool double_scan() const { return regs_[0x09] & 0x80; }
    int line_compare() const {
        return regs_[0x18] | ((regs_[0x07] & 0x10) << 4) | ((regs_[0x09] & 0x40) << 3);
    }
    std::uint16_t start_address() const { return std::uint16_t(regs_[0x0C] << 8 | regs_[0x0D]); }
    // Display memory units per line: words in word mode, bytes in byte mode.
    int offset() const { return regs_[0x13]; }
    bool byte_mode() const { return regs_[0x17] & 0x40; }
    std::uint16_t cursor_location() const { return std::uint16_t(regs_[0x0E] << 8 | regs_[0x0F]); }
    int cursor_start() const { return regs_[0x0A] & 0x1F; }
    int cursor_end() const { return regs_[0x0B] & 0x1F; }
    bool cursor_off() const { return regs_[0x0A] & 0x20; }
    int underline_row() const { return regs_[0x14] & 0x1F; }

private:
    std::array<std::uint8_t, kRegisters> regs_{};
    std::uint8_t index_ = 0;
};

} // namespace pc
