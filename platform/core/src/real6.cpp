/*
 * Converts between doubles and the 6-byte real layout, and provides Pascal-style rounding.
 * Encoding splits the magnitude with frexp and rounds to 40 significant bits. It then biases the
 * exponent, saturating or zeroing out-of-range values, and packs the bytes. Decoding rebuilds the
 * integer mantissa and scales it with ldexp.
 */
#include "core/real6.h"

#include <cfenv>
#include <cmath>

namespace core {

namespace {
// Bit 39 is the implicit leading one. Only q - kHidden, 39 bits, is stored.
constexpr std::uint64_t kHidden = std::uint64_t{1} << 39;

// Bytes 1 to 4 take mantissa bits 0 to 31, low byte first; byte 5 takes bits 32 to 38 and the sign
// in bit 7.
Real6Bytes pack(int exponent, std::uint64_t mantissa, bool negative) {
    Real6Bytes b{};
    b[0] = static_cast<std::uint8_t>(exponent);
    for (int i = 0; i < 4; ++i)
        b[static_cast<std::size_t>(1 + i)] = static_cast<std::uint8_t>(mantissa >> (8 * i));
    b[5] = static_cast<std::uint8_t>(((mantissa >> 32) & 0x7F) | (negative ? 0x80 : 0));
    return b;
}
} // namespace

Real6Encoding encode_real6(double value) {
    Real6Encoding out;
    if (std::isnan(value)) {
        out.status = Real6Status::NotANumber;
        return out;
    }
    // Both +0 and -0 come out as all-zero bytes with Ok, so the sign of zero is lost.
    if (value == 0.0)
        return out;
    const bool negative = std::signbit(value);
    if (std::isinf(value)) {
        out.bytes = pack(255, kHidden - 1, negative);
        out.status = Real6Status::Overflow;
        return out;
    }
    int e = 0;
    // Worked example: 1.0 gives f = 0.5 and e = 1. Then q = 2^39, exponent = 129 and the stored
    // mantissa is 0.
    const double f = std::frexp(std::fabs(value), &e); // |value| = f * 2^e, 0.5 <= f < 1
    // |value| = (q / 2^39) * 2^(e-1) with q in [2^39, 2^40); nearbyint rounds ties to even.
    std::uint64_t q = static_cast<std::uint64_t>(std::nearbyint(std::ldexp(f, 40)));
    int exponent = e + 128;
    // Rounding f up near 1 can carry into bit 40. That is renormalised to 2^39 one exponent
    // higher.
    if (q == 2 * kHidden) {
        q = kHidden;
        ++exponent;
    }
    if (exponent > 255) {
        out.bytes = pack(255, kHidden - 1, negative);
        out.status = Real6Status::Overflow;
        return out;
    }
    // Bytes stay all zero, which decodes as 0.
    if (exponent < 1) {
        out.status = Real6Status::Underflow;
        return out;
    }
    out.bytes = pack(exponent, q - kHidden, negative);
    return out;
}

double decode_real6(std::span<const std::uint8_t, 6> b) {
    if (b[0] == 0)
        return 0.0;
    std::uint64_t mantissa = 0;
    for (int i = 0; i < 4; ++i)
        mantissa |= std::uint64_t{b[static_cast<std::size_t>(1 + i)]} << (8 * i);
    mantissa |= std::uint64_t{b[5] & 0x7Fu} << 32;
    // Scaling by 2^(exp - 129 - 39) both removes the bias and turns the 40-bit integer back into a
    // fraction. For example, 2^39 with exponent byte 129 gives 1.0.
    const double magnitude = std::ldexp(static_cast<double>(kHidden | mantissa), b[0] - 129 - 39);
    return (b[5] & 0x80) ? -magnitude : magnitude;
}

// std::round takes halves away from zero: 2.5 gives 3 and -2.5 gives -3.
double round_half_away(double value) { return std::round(value); }

namespace {
std::optional<std::int32_t> to_longint(double v) {
    // Written as a negated range test so that NaN, for which every comparison is false, also gives
    // nullopt. Both ends of the range are inclusive.
    if (!(v >= -2147483648.0 && v <= 2147483647.0))
        return std::nullopt;
    return static_cast<std::int32_t>(v);
}
} // namespace

std::optional<std::int32_t> pascal_round(double value) { return to_longint(std::round(value)); }
std::optional<std::int32_t> pascal_trunc(double value) { return to_longint(std::trunc(value)); }

} // namespace core
