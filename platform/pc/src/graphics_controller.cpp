/*
 * Turns the raw register bytes in regs_ into cached masks, shifts, modes and a memory window so
 * later accesses can use them directly. decode(index) recomputes only what that register feeds,
 * plus any value that combines it with another register.
 */
#include "pc/graphics_controller.h"

namespace pc {

void GraphicsController::decode() {
    // Rebuilds every cached value, one register index at a time.
    for (int i = 0; i < kRegisters; ++i)
        decode(i);
}

void GraphicsController::decode(int index) {
    switch (index) {
    case 0:
    case 1:
        // Both registers are read whichever changed, because set_reset_enabled_ combines them.
        set_reset_ = expand_planes(regs_[0]);
        enable_ = expand_planes(regs_[1]);
        set_reset_enabled_ = set_reset_ & enable_;
        break;
    case 2:
        compare_colour_ = expand_planes(regs_[2]);
        break;
    case 3: {
        rotate_ = regs_[3] & 7;
        const int function = (regs_[3] >> 3) & 3;
        function_ = function;
        // Example: regs_[3] = 1Ah gives rotate_ 2 and function 3, so xor_ and keep_all_ become all
        // ones and or_ becomes zero.
        keep_all_ = function == 1 ? 0 : 0xFFFFFFFFu;
        or_ = function == 2 ? 0xFFFFFFFFu : 0;
        xor_ = function == 3 ? 0xFFFFFFFFu : 0;
        break;
    }
    case 4:
        read_shift_ = 8 * read_map();
        [[fallthrough]]; // the plain read shift depends on both registers
    case 5:
        compare_ = read_mode() == 1;
        // A read map of 2 gives a shift of 16; read mode 1 or odd/even mode gives 32.
        plain_shift_ = read_mode() == 0 && !odd_even() ? 8 * read_map() : 32;
        write_mode_ = write_mode();
        break;
    case 6:
        switch (memory_map()) {
        case 0:
            window_start_ = 0xA0000;
            window_size_ = 0x20000;
            break;
        case 1:
            window_start_ = 0xA0000;
            window_size_ = 0x10000;
            break;
        case 2:
            window_start_ = 0xB0000;
            window_size_ = 0x8000;
            break;
        default:
            window_start_ = 0xB8000;
            window_size_ = 0x8000;
            break;
        }
        break;
    case 7:
        dont_care_ = expand_planes(regs_[7]);
        break;
    case 8:
        // Copies the byte into all four bytes, so 0Fh becomes 0F0F0F0Fh.
        bit_mask_ = std::uint32_t(regs_[8]) * 0x01010101u;
        break;
    default:
        break;
    }
}

} // namespace pc
