#pragma once
// The 6-byte real of the old Windows programs: exponent byte biased by 129
// (0 means zero), then a 39-bit mantissa with an implicit leading 1, least
// significant byte first, and the sign in the top bit of the last byte.
// Values are doubles in memory; this encoding exists only where a file stores one.
#include <array>
#include <cstdint>
#include <optional>
#include <span>

namespace core {

using Real6Bytes = std::array<std::uint8_t, 6>;

enum class Real6Status {
    Ok,
    Overflow,  // magnitude above the largest 6-byte real: stored as the largest
    Underflow, // non-zero magnitude below the smallest: stored as zero
    NotANumber // stored as zero
};

struct Real6Encoding {
    Real6Bytes bytes{};
    Real6Status status = Real6Status::Ok;
};

// Rounds to the nearest 6-byte real (ties to even).
Real6Encoding encode_real6(double value);
// Exact: every 6-byte real is a double.
double decode_real6(std::span<const std::uint8_t, 6> bytes);

inline constexpr double kReal6Max = (2.0 - 0x1p-39) * 0x1p126;
inline constexpr double kReal6MinPositive = 0x1p-128;

// Pascal's Round (half away from zero) and Trunc (towards zero), with the
// longint range of the old programs; nullopt outside it or for NaN.
std::optional<std::int32_t> pascal_round(double value);
std::optional<std::int32_t> pascal_trunc(double value);
// The rounding alone, for callers with their own range.
double round_half_away(double value);

} // namespace core
