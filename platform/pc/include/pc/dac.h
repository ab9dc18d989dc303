#pragma once
// The VGA colour table (ports 3C6h-3C9h): 256 entries of 6-bit red, green, blue.
#include <array>
#include <cstdint>

namespace pc {

class Dac {
public:
    Dac();

    void write_pel_mask(std::uint8_t v) { mask_ = v; }
    std::uint8_t pel_mask() const { return mask_; }
    void write_read_index(std::uint8_t v) {
        read_index_ = v;
        read_component_ = 0;
    }
    void write_write_index(std::uint8_t v) {
        write_index_ = v;
        write_component_ = 0;
    }
    std::uint8_t write_index() const { return write_index_; }
    // Data goes red, green, blue; the index moves on after blue.
    void write_data(std::uint8_t v);
    std::uint8_t read_data();

    void set(int index, std::uint8_t r, std::uint8_t g, std::uint8_t b);
    std::array<std::uint8_t, 3> get(int index) const { return entries_[std::size_t(index & 0xFF)]; }
    // Entry as a host colour 0x00RRGGBB, the pel mask applied to the index.
    std::uint32_t colour(int index) const { return rgb_[std::size_t(index & mask_ & 0xFF)]; }

private:
    std::array<std::array<std::uint8_t, 3>, 256> entries_{};
    std::array<std::uint32_t, 256> rgb_{};
    std::uint8_t mask_ = 0xFF;
    std::uint8_t read_index_ = 0, write_index_ = 0;
    int read_component_ = 0, write_component_ = 0;
};

} // namespace pc
