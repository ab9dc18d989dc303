/*
 * Checks the three conversions between Real6 numbers and text, each from a table of inputs and
 * expected results run through in a loop that echoes the input on failure.
 */
#include "number_text.h"

#include <gtest/gtest.h>

namespace kormila {
namespace {

TEST(NumberText, ShortestText) {
    // At most 11 decimals are kept and trailing zeros are dropped; -0.0, 1e-12 and 1 - 1e-13 round
    // to "0" or "1" with no sign.
    const std::pair<Real6, const char*> cas[] = {
        {2.5, "2.5"},     {1.0 / 3, "0.33333333333"},
        {-3, "-3"},       {100, "100"},
        {0.1, "0.1"},     {0, "0"},
        {-0.0, "0"},      {1e15, "1000000000000000"},
        {-0.25, "-0.25"}, {1 - 1e-13, "1"},
        {1e-12, "0"},     {2.0 / 3, "0.66666666667"},
    };
    for (auto [x, texte] : cas)
        EXPECT_EQ(TexteReel(x), texte) << x;
}

TEST(NumberText, TextWithAtMostNDecimals) {
    struct Cas {
        Real6 x;
        int n;
        const char* texte;
    };
    // Halves round away from zero (2.25 gives 2.3, -2.5 gives -3). n acts as kept within 0 to 11
    // (20 gives 11 digits, -4 gives none). A result rounding to zero loses its sign, and 1e11 or
    // more, or 1e-12 kept by 11 decimals, prints as "m x 10^(e)".
    const Cas cas[] = {
        {2.25, 1, "2.3"},
        {0.000001, 3, "0"},
        {-0.0001, 2, "0"},
        {1.5e12, 2, "1.5 x 10^(12)"},
        {-1.5e12, 2, "-1.5 x 10^(12)"},
        {1e11, 0, "1 x 10^(11)"},
        {1e-12, 11, "1 x 10^(-12)"},
        {1e-12, 10, "0"},
        {0, 11, "0"},
        {3.14159, 2, "3.14"},
        {-2.5, 0, "-3"},
        {2.4, 0, "2"},
        {1.0 / 3, 20, "0.33333333333"},
        {7, -4, "7"},
        {0.5, 0, "1"},
        {123456.789, 1, "123456.8"},
    };
    for (const auto& c : cas)
        EXPECT_EQ(TexteReelDecimales(c.x, c.n), c.texte) << c.x << " " << c.n;
}

TEST(NumberText, ValueOfADecimalText) {
    // Any text that is not wholly a finite decimal number, trailing space included, reads as 0; a
    // leading space or plus sign is accepted.
    const std::pair<const char*, Real6> cas[] = {
        {"2.5", 2.5}, {"-3", -3},  {"1e3", 1000}, {"1.5E-2", 0.015}, {".5", 0.5},
        {"7.", 7},    {" 4", 4},   {"4 ", 0},     {"+2", 2},         {"abc", 0},
        {"2,5", 0},   {"1e", 0},   {"", 0},       {"-", 0},          {"nan", 0},
        {"inf", 0},   {"0x10", 0}, {"1e999", 0},  {"1 2", 0},
    };
    for (auto [texte, valeur] : cas)
        EXPECT_EQ(ValeurTexte(texte), valeur) << texte;
}

} // namespace
} // namespace kormila
