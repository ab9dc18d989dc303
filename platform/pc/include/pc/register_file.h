#pragma once
// The indexed registers of a VGA controller: an index port selects one, a data
// port reads or writes it; indices beyond the file read as `absent` and ignore writes.
#include <array>
#include <cstdint>

namespace pc {

template <std::size_t N, std::uint8_t absent = 0xFF> class RegisterFile {
public:
    static constexpr int kRegisters = int(N);

    constexpr RegisterFile() = default;
    constexpr explicit RegisterFile(const std::array<std::uint8_t, N>& values) : regs_(values) {}

    void write_index(std::uint8_t v) { index_ = v; }
    std::uint8_t index() const { return index_; }
    std::uint8_t read_data() const { return reg(index_); }

    void set(int index, std::uint8_t v) {
        if (index >= 0 && index < kRegisters)
            regs_[std::size_t(index)] = v;
    }
    std::uint8_t reg(int index) const {
        return index >= 0 && index < kRegisters ? regs_[std::size_t(index)] : absent;
    }

    // Told when a register changes, so that the adapter can decode its paths again.
    void on_change(void (*hook)(void*), void* context) {
        hook_ = hook;
        context_ = context;
    }

protected:
    void changed() const {
        if (hook_)
            hook_(context_);
    }

    std::array<std::uint8_t, N> regs_{};
    std::uint8_t index_ = 0;
    void (*hook_)(void*) = nullptr;
    void* context_ = nullptr;
};

} // namespace pc
