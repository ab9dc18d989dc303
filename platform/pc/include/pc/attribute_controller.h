#pragma once
// The VGA attribute controller (port 3C0h, read 3C1h): palette, mode control,
// overscan, colour plane enable, horizontal panning and colour select, reached
// through one port whose index/data flip-flop is reset by reading input status.
#include <cstdint>

#include "pc/register_file.h"

namespace pc {

class AttributeController : public RegisterFile<0x15, 0x00> {
public:
    void write(std::uint8_t v);
    std::uint8_t read_index() const { return std::uint8_t(index_ | (display_on_ ? 0x20 : 0)); }
    void reset_flip_flop() { expect_data_ = false; }
    // Palette address source: the screen shows only while it is set.
    bool display_on() const { return display_on_; }
    void set_display_on(bool on) { display_on_ = on; }

    std::uint8_t palette(int i) const { return regs_[std::size_t(i & 15)] & 0x3F; }
    std::uint8_t mode_control() const { return regs_[0x10]; }
    bool graphics() const { return regs_[0x10] & 0x01; }
    bool monochrome() const { return regs_[0x10] & 0x02; }
    bool line_graphics() const { return regs_[0x10] & 0x04; }
    bool blink() const { return regs_[0x10] & 0x08; }
    // Panning stops at the split line when set.
    bool split_resets_panning() const { return regs_[0x10] & 0x20; }
    std::uint8_t overscan() const { return regs_[0x11]; }
    std::uint8_t plane_enable() const { return regs_[0x12] & 0x0F; }
    int panning() const { return regs_[0x13] & 0x0F; }
    // The DAC entry a four-bit colour goes to.
    std::uint8_t dac_index(int colour) const;

private:
    bool expect_data_ = false;
    bool display_on_ = true;
};

} // namespace pc
