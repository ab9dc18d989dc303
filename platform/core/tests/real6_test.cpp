/*
 * Tests the six-byte real conversions, where encode_real6 returns bytes plus a status and
 * decode_real6 turns bytes back into a double. Known values must encode to their exact bytes and
 * decode back. Other values must survive a round trip within the 39-bit fraction's precision, with
 * rounding to nearest that may carry into the exponent. Out-of-range input reports Overflow,
 * Underflow or NotANumber. pascal_round and pascal_trunc are checked too, and they return no value
 * for 3e9 or NaN.
 */
#include "core/real6.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using core::Real6Bytes;
using core::Real6Status;

namespace {
// Pairs a double with the six bytes it must encode to.
struct Known {
    double value;
    Real6Bytes bytes;
};

// Encodings worked out by hand from the format.
const Known kKnown[] = {
    {0.0, {0, 0, 0, 0, 0, 0}},
    {1.0, {0x81, 0, 0, 0, 0, 0}},
    {-1.0, {0x81, 0, 0, 0, 0, 0x80}},
    {0.5, {0x80, 0, 0, 0, 0, 0}},
    {2.0, {0x82, 0, 0, 0, 0, 0}},
    {10.0, {0x84, 0, 0, 0, 0, 0x20}},
    {-3.0, {0x82, 0, 0, 0, 0, 0xC0}},
    // pi: mantissa 0x490FDAA221 (1.5707963267... rounded to 39 bits)
    {3.141592653589793, {0x82, 0x21, 0xA2, 0xDA, 0x0F, 0x49}},
    {core::kReal6Max, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}},
    {core::kReal6MinPositive, {0x01, 0, 0, 0, 0, 0}},
};
} // namespace

TEST(Real6, KnownEncodingsBothWays) {
    for (const auto& k : kKnown) {
        auto enc = core::encode_real6(k.value);
        EXPECT_EQ(enc.status, Real6Status::Ok) << k.value;
        EXPECT_EQ(enc.bytes, k.bytes) << k.value;
    }
    for (const auto& k : kKnown) {
        // Pi does not fit the 39-bit fraction, so decoding gives the rounded value. Its error is
        // about pi times 2^-40, roughly 3e-12, which lies within 1e-11.
        if (k.value == 3.141592653589793)
            EXPECT_NEAR(core::decode_real6(k.bytes), k.value, 1e-11);
        else
            EXPECT_EQ(core::decode_real6(k.bytes), k.value);
    }
}

TEST(Real6, LargeAndSmallDecimalsRoundTripWithinPrecision) {
    for (double v : {1e-30, 1e30, -1e30, 123456.789, 1e-38, 1.5e38}) {
        auto enc = core::encode_real6(v);
        ASSERT_EQ(enc.status, Real6Status::Ok) << v;
        double back = core::decode_real6(enc.bytes);
        // For a value scaled into [1,2), the encoding's step is 2^-39 of the scale. Round to
        // nearest is off by at most half that step, and |v| times 2^-40 is never below it.
        EXPECT_LE(std::fabs(back - v), std::fabs(v) * std::ldexp(1.0, -40)) << v;
        // Re-encoding the decoded value is exact.
        EXPECT_EQ(core::encode_real6(back).bytes, enc.bytes);
    }
}

TEST(Real6, RoundsToNearest) {
    // One step of the 39-bit fraction just above 1.0. At 0.49 of a step the value rounds down to
    // 1.0; at 0.51 it rounds up to the next encoding.
    const double one_ulp = std::ldexp(1.0, -39);
    EXPECT_EQ(core::decode_real6(core::encode_real6(1.0 + one_ulp * 0.49).bytes), 1.0);
    EXPECT_EQ(core::decode_real6(core::encode_real6(1.0 + one_ulp * 0.51).bytes), 1.0 + one_ulp);
    // Carry into the exponent.
    EXPECT_EQ(core::decode_real6(core::encode_real6(2.0 - one_ulp * 0.25).bytes), 2.0);
}

TEST(Real6, RangeErrorsAreReported) {
    EXPECT_EQ(core::encode_real6(1e39).status, Real6Status::Overflow);
    EXPECT_EQ(core::encode_real6(-std::numeric_limits<double>::infinity()).status,
              Real6Status::Overflow);
    // Overflow still yields bytes, and they hold the largest magnitude with the input's sign.
    EXPECT_EQ(core::decode_real6(core::encode_real6(-1e39).bytes), -core::kReal6Max);
    // 1e-40 lies below the smallest positive value, so it reports Underflow and encodes as zero.
    auto tiny = core::encode_real6(1e-40);
    EXPECT_EQ(tiny.status, Real6Status::Underflow);
    EXPECT_EQ(core::decode_real6(tiny.bytes), 0.0);
    EXPECT_EQ(core::encode_real6(std::nan("")).status, Real6Status::NotANumber);
}

TEST(Real6, ExponentZeroIsZeroWhateverTheMantissa) {
    Real6Bytes b{0, 0x12, 0x34, 0x56, 0x78, 0xFF};
    EXPECT_EQ(core::decode_real6(b), 0.0);
}

TEST(PascalRounding, RoundAndTrunc) {
    // Round sends halves away from zero (2.5 to 3, -2.5 to -3), while trunc drops the fraction
    // toward zero (-2.7 to -2).
    struct Case {
        double v;
        int round, trunc;
    } cases[] = {{0.5, 1, 0},   {-0.5, -1, 0}, {1.5, 2, 1},   {2.5, 3, 2},
                 {-2.5, -3, -2}, {2.49, 2, 2}, {-2.7, -3, -2}, {0.0, 0, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(core::pascal_round(c.v), c.round) << c.v;
        EXPECT_EQ(core::pascal_trunc(c.v), c.trunc) << c.v;
    }
    EXPECT_FALSE(core::pascal_round(3e9).has_value());
    EXPECT_FALSE(core::pascal_trunc(std::nan("")).has_value());
    // The expected value is written as -2147483647 - 1 because the literal 2147483648 does not fit
    // an int.
    EXPECT_EQ(core::pascal_round(-2147483648.4), -2147483647 - 1);
}
