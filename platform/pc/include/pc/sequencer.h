#pragma once
// The VGA sequencer (ports 3C4h/3C5h): reset, clocking mode, map mask, character
// map select and memory mode.
#include <array>
#include <cstdint>

namespace pc {

class Sequencer {
public:
    static constexpr int kRegisters = 5;

    void write_index(std::uint8_t v) { index_ = v; }
    std::uint8_t index() const { return index_; }
    void write_data(std::uint8_t v) { set(index_, v); }
    std::uint8_t read_data() const { return index_ < kRegisters ? regs_[index_] : 0xFF; }

    // Writes outside the register file are dropped, as the hardware ignores them.
    void set(int index, std::uint8_t v) {
        if (index >= 0 && index < kRegisters)
            regs_[std::size_t(index)] = v;
    }
    std::uint8_t reg(int index) const {
        return index >= 0 && index < kRegisters ? regs_[std::size_t(index)] : 0xFF;
    }

    std::uint8_t map_mask() const { return regs_[2] & 0x0F; }
    // Characters eight dots wide, else nine.
    bool eight_dot() const { return regs_[1] & 0x01; }
    bool screen_off() const { return regs_[1] & 0x20; }
    // Even addresses to planes 0 and 2, odd to 1 and 3 (text modes).
    bool odd_even() const { return !(regs_[4] & 0x04); }
    bool chain4() const { return regs_[4] & 0x08; }

private:
    std::array<std::uint8_t, kRegisters> regs_{0x03, 0x01, 0x0F, 0x00, 0x06};
    std::uint8_t index_ = 0;
};

} // namespace pc
