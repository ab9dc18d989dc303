/*
 * Holds the 16-bit registers and flags that an interrupt handler reads and changes in place. Byte
 * halves such as AH and AL are built on high, low, set_high and set_low, and flag helpers work on
 * the carry and zero bits.
 */
#pragma once
// The register record of an interrupt call: what a real-mode caller loads before
// "int n" and reads back after it.
#include <cstdint>

namespace pc {

// Carry is bit 0 and zero is bit 6 of the flags word, as on the 8086; handlers report success or
// failure through them.
inline constexpr std::uint16_t kCarryFlag = 0x0001;
inline constexpr std::uint16_t kZeroFlag = 0x0040;

struct Registers {
    std::uint16_t ax = 0, bx = 0, cx = 0, dx = 0;
    std::uint16_t si = 0, di = 0, bp = 0;
    std::uint16_t ds = 0, es = 0;
    std::uint16_t flags = 0;

    static constexpr std::uint8_t high(std::uint16_t r) { return std::uint8_t(r >> 8); }
    static constexpr std::uint8_t low(std::uint16_t r) { return std::uint8_t(r); }
    static constexpr void set_high(std::uint16_t& r, std::uint8_t v) {
        // Keeps the low byte and replaces the high one: r = 1234h with v = ABh becomes AB34h.
        r = std::uint16_t((r & 0x00FF) | (v << 8));
    }
    static constexpr void set_low(std::uint16_t& r, std::uint8_t v) {
        // Keeps the high byte: r = 1234h with v = ABh becomes 12ABh.
        r = std::uint16_t((r & 0xFF00) | v);
    }

    constexpr std::uint8_t ah() const { return high(ax); }
    constexpr std::uint8_t al() const { return low(ax); }
    constexpr std::uint8_t bh() const { return high(bx); }
    constexpr std::uint8_t bl() const { return low(bx); }
    constexpr std::uint8_t ch() const { return high(cx); }
    constexpr std::uint8_t cl() const { return low(cx); }
    constexpr std::uint8_t dh() const { return high(dx); }
    constexpr std::uint8_t dl() const { return low(dx); }
    constexpr void set_ah(std::uint8_t v) { set_high(ax, v); }
    constexpr void set_al(std::uint8_t v) { set_low(ax, v); }
    constexpr void set_bh(std::uint8_t v) { set_high(bx, v); }
    constexpr void set_bl(std::uint8_t v) { set_low(bx, v); }
    constexpr void set_ch(std::uint8_t v) { set_high(cx, v); }
    constexpr void set_cl(std::uint8_t v) { set_low(cx, v); }
    constexpr void set_dh(std::uint8_t v) { set_high(dx, v); }
    constexpr void set_dl(std::uint8_t v) { set_low(dx, v); }

    constexpr bool carry() const { return flags & kCarryFlag; }
    constexpr bool zero() const { return flags & kZeroFlag; }
    constexpr void set_carry(bool on) { set_flag(kCarryFlag, on); }
    constexpr void set_zero(bool on) { set_flag(kZeroFlag, on); }
    constexpr void set_flag(std::uint16_t bit, bool on) {
        // Sets or clears only the given bit, leaving the rest of flags as the caller loaded them.
        flags = on ? std::uint16_t(flags | bit) : std::uint16_t(flags & ~bit);
    }
    // The usual DOS failure: carry set and the error code in AX.
    constexpr void fail(std::uint16_t code) {
        // Other flag bits stay as they were.
        ax = code;
        set_carry(true);
    }
};

} // namespace pc
