#include "mostrel/string_routines.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace mostrel {
namespace {

TEST(StringRoutines, CopiesPadsAndEllipses) {
    char b[16];
    StrCopyN(b, "abcdef", 3);
    EXPECT_STREQ(b, "abc");
    StrCopyN(std::span(b, 4), "abcdef", 10);
    EXPECT_STREQ(b, "abc");
    StrCopyPad(b, "ab", 5);
    EXPECT_STREQ(b, "ab   ");
    StrCopyPad(b, "abcdefgh", 5);
    EXPECT_STREQ(b, "abcde");
    std::strcpy(b, "xy");
    StrPad(b, 6);
    EXPECT_STREQ(b, "xy   ");
    std::strcpy(b, "xy  ");
    StrTrim(b);
    EXPECT_STREQ(b, "xy");

    struct Case {
        const char* text;
        std::size_t n;
        const char* result;
    };
    const Case cases[] = {{"abcdefghijkl", 8, "...hijkl"},
                          {"short   ", 8, "short"},
                          {"abcdef", 2, "ef"},
                          {"abcdef", 3, "..."},
                          {"abcdefgh", 8, "abcdefgh"}};
    for (const auto& c : cases) {
        StrEllipsis(b, c.text, c.n);
        EXPECT_STREQ(b, c.result) << c.text << " " << c.n;
    }
    StrEllipsis(std::span(b, 4), "abcdefghijkl", 8);
    EXPECT_STREQ(b, "...");
}

TEST(StringRoutines, SearchesStayInsideTheText) {
    const char text[] = "a:b\\c.d";
    const char* end = text + sizeof text - 1;
    EXPECT_EQ(StrFindBack(text, end, '\\'), text + 3);
    EXPECT_EQ(StrFindBack(text, text + 3, '\\'), nullptr);
    EXPECT_EQ(StrFindBack(text, end, 'z'), nullptr);
    EXPECT_EQ(StrFindAny(text, "\\:"), text + 1);
    EXPECT_EQ(StrFindAny(text, "xyz"), end);
    EXPECT_EQ(StrFindAnyBack(text, end, "\\:"), text + 3);
    EXPECT_EQ(StrFindAnyBack(text, text + 1, "\\:"), nullptr);
}

TEST(StringRoutines, FormattingIsCutToTheBuffer) {
    char b[8];
    EXPECT_EQ(StrFormat(b, "%s=%d", "name", 12345), 7);
    EXPECT_STREQ(b, "name=12");
}

} // namespace
} // namespace mostrel
