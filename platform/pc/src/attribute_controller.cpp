/*
 * Writes alternate between index and data on one port, and colours map through palette and colour
 * select to a DAC index.
 */
#include "pc/attribute_controller.h"

namespace pc {

void AttributeController::write(std::uint8_t v) {
    if (!expect_data_) {
        index_ = v & 0x1F;
        display_on_ = v & 0x20;
    } else {
        set(index_, v);
    }
    expect_data_ = !expect_data_;
}

std::uint8_t AttributeController::dac_index(int colour) const {
    std::uint8_t v = palette(colour);
    const std::uint8_t select = regs_[0x14];
    // With bit 7 of register 10h set, palette 3Fh and select 02h give 2Fh.
    if (regs_[0x10] & 0x80)
        v = std::uint8_t((v & 0x0F) | ((select & 0x03) << 4));
    return std::uint8_t(v | ((select & 0x0C) << 4));
}

} // namespace pc
