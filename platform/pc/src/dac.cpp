/*
 * Keeps the 6-bit DAC entries and a host RGB copy of each; data ports step through red, green and
 * blue.
 */
#include "pc/dac.h"

namespace pc {

namespace {
std::uint32_t to_host(const std::array<std::uint8_t, 3>& e) {
    // Repeats the top bits to fill 8 bits: 3Fh gives FFh, 20h gives 82h.
    auto widen = [](std::uint8_t c) { return std::uint32_t((c << 2) | (c >> 4)); };
    return widen(e[0]) << 16 | widen(e[1]) << 8 | widen(e[2]);
}
} // namespace

Dac::Dac() {
    rgb_.fill(0);
}

void Dac::set(int index, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    auto& e = entries_[std::size_t(index & 0xFF)];
    e = {std::uint8_t(r & 0x3F), std::uint8_t(g & 0x3F), std::uint8_t(b & 0x3F)};
    rgb_[std::size_t(index & 0xFF)] = to_host(e);
}

void Dac::write_data(std::uint8_t v) {
    auto e = entries_[write_index_];
    e[std::size_t(write_component_)] = v & 0x3F;
    set(write_index_, e[0], e[1], e[2]);
    // After blue, the index moves to the next entry; rgb_ is updated on every component.
    if (++write_component_ == 3) {
        write_component_ = 0;
        ++write_index_;
    }
}

std::uint8_t Dac::read_data() {
    const std::uint8_t v = entries_[read_index_][std::size_t(read_component_)];
    if (++read_component_ == 3) {
        read_component_ = 0;
        ++read_index_;
    }
    return v;
}

} // namespace pc
