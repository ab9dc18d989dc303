/*
 * Tests the code page conversions. For both pages, every byte must map to a code point no other
 * byte shares and come back unchanged, both alone and as a full 256-byte string through UTF-8.
 * Further cases pin known code points, UTF-8 errors, unmappable characters, lossy replacement and
 * ASCII-only case folding.
 */
#include "core/codepage.h"

#include <gtest/gtest.h>

#include <set>

using core::CodePage;

class CodePageRoundTrip : public ::testing::TestWithParam<CodePage> {};

TEST_P(CodePageRoundTrip, EveryByteSurvivesUnicodeAndUtf8) {
    const CodePage page = GetParam();
    std::string all;
    std::set<char32_t> seen;
    for (int b = 0; b < 256; ++b) {
        all.push_back(static_cast<char>(b));
        char32_t cp = core::to_unicode(page, static_cast<std::uint8_t>(b));
        // A repeated code point would make the reverse mapping ambiguous, so from_unicode could
        // return the wrong byte.
        EXPECT_TRUE(seen.insert(cp).second) << "two bytes share U+" << std::hex << std::uint32_t(cp);
        auto back = core::from_unicode(page, cp);
        ASSERT_TRUE(back.has_value()) << b;
        EXPECT_EQ(*back, b);
    }
    // all holds byte 0 as well; the string_view interfaces carry it by length, not as a
    // terminator.
    auto utf8 = core::to_utf8(page, all);
    auto again = core::from_utf8(page, utf8);
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(*again, all);
}

INSTANTIATE_TEST_SUITE_P(Pages, CodePageRoundTrip,
                         ::testing::Values(CodePage::Cp1252, CodePage::Cp866));

TEST(CodePage, KnownCharacters) {
    struct Case {
        CodePage page;
        std::uint8_t byte;
        char32_t cp;
    } cases[] = {
        {CodePage::Cp1252, 0x80, 0x20AC}, {CodePage::Cp1252, 0x81, 0x81},
        {CodePage::Cp1252, 0x8D, 0x8D},   {CodePage::Cp1252, 0x8F, 0x8F},
        {CodePage::Cp1252, 0x90, 0x90},   {CodePage::Cp1252, 0x9D, 0x9D},
        {CodePage::Cp1252, 0x9F, 0x178},  {CodePage::Cp1252, 0xE9, 0xE9},
        {CodePage::Cp866, 0x80, 0x410},   {CodePage::Cp866, 0xAF, 0x43F},
        {CodePage::Cp866, 0xB0, 0x2591},  {CodePage::Cp866, 0xC4, 0x2500},
        {CodePage::Cp866, 0xE0, 0x440},   {CodePage::Cp866, 0xF1, 0x451},
        {CodePage::Cp866, 0xFC, 0x2116},  {CodePage::Cp866, 0xFF, 0xA0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(std::uint32_t(core::to_unicode(c.page, c.byte)), std::uint32_t(c.cp)) << int(c.byte);
}

TEST(CodePage, Utf8ErrorsAndMissingCharacters) {
    EXPECT_EQ(core::from_utf8(CodePage::Cp1252, "caf\xC3\xA9"), std::string("caf\xE9"));
    EXPECT_FALSE(core::from_utf8(CodePage::Cp1252, "\xD0\x96").has_value()); // Ж
    EXPECT_EQ(core::from_utf8(CodePage::Cp866, "\xD0\x96"), std::string("\x86"));
    // In order: a truncated lead, an overlong U+0000, a surrogate, a code point above U+10FFFF,
    // and a lone continuation byte.
    for (const char* bad : {"\xC3", "\xC0\x80", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\x80"})
        EXPECT_FALSE(core::from_utf8(CodePage::Cp1252, bad).has_value()) << bad;
    // U+0416 has no byte in 1252, and 0xC3 followed by 'z' is malformed, so each gives one '?'.
    EXPECT_EQ(core::from_utf8_lossy(CodePage::Cp1252, "a\xD0\x96\xC3z"), "a??z");
}

TEST(CodePage, AsciiOnlyCase) {
    EXPECT_EQ(core::ascii_upper("abc\xE9xyz"), "ABC\xE9XYZ");
    EXPECT_EQ(core::ascii_lower("ABC\xC9XYZ"), "abc\xC9xyz");
    EXPECT_TRUE(core::ascii_iequals("Figure.QVF", "FIGURE.qvf"));
    // The two accented bytes differ only in case, but they are not folded, so they compare
    // unequal.
    EXPECT_FALSE(core::ascii_iequals("\xE9", "\xC9"));
}
