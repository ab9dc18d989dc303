#pragma once
// The VGA CRT controller (ports 3D4h/3D5h, or 3B4h/3B5h on a monochrome set-up):
// display size, start address, offset, line compare, character height, cursor.
#include <cstdint>

#include "pc/register_file.h"

namespace pc {

class CrtController : public RegisterFile<0x19> {
public:
    void write_data(std::uint8_t v);

    // Character clocks shown per line.
    int columns() const { return regs_[0x01] + 1; }
    // Vertical timing counts every second scan line when bit 2 of the mode register is set.
    int line_unit() const { return (regs_[0x17] & 0x04) ? 2 : 1; }
    // Scan lines shown.
    int scan_lines() const {
        return ((regs_[0x12] | ((regs_[0x07] & 0x02) << 7) | ((regs_[0x07] & 0x40) << 3)) + 1) *
               line_unit();
    }
    // Scan lines per character row (text) or per pixel row (graphics).
    int max_scan_line() const { return regs_[0x09] & 0x1F; }
    bool double_scan() const { return regs_[0x09] & 0x80; }
    // The last scan line shown from the start address (in scan lines).
    int line_compare() const {
        return (regs_[0x18] | ((regs_[0x07] & 0x10) << 4) | ((regs_[0x09] & 0x40) << 3)) *
               line_unit();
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
};

} // namespace pc
