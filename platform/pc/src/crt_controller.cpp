#include "pc/crt_controller.h"

namespace pc {

void CrtController::write_data(std::uint8_t v) {
    // With the protect bit of register 11h set, registers 0 to 7 keep their timing;
    // only the line-compare bit of the overflow register stays writable.
    if ((regs_[0x11] & 0x80) && index_ <= 7) {
        if (index_ == 7)
            regs_[7] = std::uint8_t((regs_[7] & ~0x10) | (v & 0x10));
        return;
    }
    set(index_, v);
}

} // namespace pc
