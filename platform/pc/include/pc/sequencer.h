#pragma once
// The VGA sequencer (ports 3C4h/3C5h): reset, clocking mode, map mask, character
// map select and memory mode.
#include <cstdint>

#include "pc/graphics_controller.h"
#include "pc/register_file.h"

namespace pc {

class Sequencer : public RegisterFile<5> {
public:
    Sequencer() : RegisterFile({0x03, 0x01, 0x0F, 0x00, 0x06}) { decode(); }
    void write_data(std::uint8_t v) { set(index_, v); }
    void set(int index, std::uint8_t v) {
        RegisterFile::set(index, v);
        decode();
        changed();
    }

    std::uint8_t map_mask() const { return regs_[2] & 0x0F; }
    // The map mask widened to whole plane bytes.
    std::uint32_t plane_mask() const { return plane_mask_; }
    // Characters eight dots wide, else nine.
    bool eight_dot() const { return regs_[1] & 0x01; }
    bool screen_off() const { return regs_[1] & 0x20; }
    // Even addresses to planes 0 and 2, odd to 1 and 3 (text modes).
    bool odd_even() const { return odd_even_; }
    bool chain4() const { return regs_[4] & 0x08; }

private:
    void decode() {
        plane_mask_ = expand_planes(regs_[2]);
        odd_even_ = !(regs_[4] & 0x04);
    }
    std::uint32_t plane_mask_ = 0;
    bool odd_even_ = false;
};

} // namespace pc
