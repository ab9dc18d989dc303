#include "pc/graphics_controller.h"

namespace pc {

namespace {
std::uint8_t rotate_right(std::uint8_t v, int n) {
    n &= 7;
    return n ? std::uint8_t((v >> n) | (v << (8 - n))) : v;
}
} // namespace

std::uint32_t GraphicsController::write_planes(std::uint8_t value, std::uint32_t latches) const {
    const std::uint32_t set_reset = expand_planes(regs_[0]);
    std::uint32_t data = 0;
    std::uint8_t bit_mask = regs_[8];
    switch (write_mode()) {
    case 0: {
        const std::uint32_t enable = expand_planes(regs_[1]);
        data = (std::uint32_t(rotate_right(value, regs_[3])) * 0x01010101u & ~enable) |
               (set_reset & enable);
        break;
    }
    case 1:
        return latches;
    case 2:
        data = expand_planes(value);
        break;
    default:
        data = set_reset;
        bit_mask &= rotate_right(value, regs_[3]);
        break;
    }
    switch ((regs_[3] >> 3) & 0x03) {
    case 1:
        data &= latches;
        break;
    case 2:
        data |= latches;
        break;
    case 3:
        data ^= latches;
        break;
    default:
        break;
    }
    const std::uint32_t mask = std::uint32_t(bit_mask) * 0x01010101u;
    return (data & mask) | (latches & ~mask);
}

std::uint8_t GraphicsController::read_byte(std::uint32_t latches) const {
    if (read_mode() == 0)
        return std::uint8_t(latches >> (8 * read_map()));
    // Colour compare: a bit is 1 where every plane that matters equals the compare colour.
    const std::uint32_t differ = (latches ^ expand_planes(regs_[2])) & expand_planes(regs_[7]);
    return std::uint8_t(~(differ | differ >> 8 | differ >> 16 | differ >> 24));
}

} // namespace pc
