/*
 * Checks the bounded string helpers: copies cut to a count or to a buffer, blank padding and
 * trimming, shortening to a tail behind three dots, pointer searches that stop at a zero byte, and
 * formatting cut to a buffer. The first tests read results as C strings. The case-by-case tests
 * compare the raw bytes of a pre-filled buffer, so bytes written past the terminator show, and so
 * does any change to the source.
 */
#include "mostrel/string_routines.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace mostrel {
namespace {

TEST(StringRoutines, CopiesPadsAndEllipses) {
    char b[16];
    // Here n counts characters: three are copied, then the zero.
    StrCopyN(b, "abcdef", 3);
    EXPECT_STREQ(b, "abc");
    // A span of 4 holds at most 3 characters and the zero, so the count of 10 is cut to 3.
    StrCopyN(std::span(b, 4), "abcdef", 10);
    EXPECT_STREQ(b, "abc");
    // StrCopyPad makes exactly n characters: blanks fill a short source and a long one is cut.
    StrCopyPad(b, "ab", 5);
    EXPECT_STREQ(b, "ab   ");
    StrCopyPad(b, "abcdefgh", 5);
    EXPECT_STREQ(b, "abcde");
    std::strcpy(b, "xy");
    // Here the count includes the terminator: "xy" grows to 5 characters, not 6, unlike
    // StrCopyPad.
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
    // Trailing blanks go first. A text still longer than n keeps its last n - 3 characters behind
    // "...": 12 characters with n 8 keep "hijkl". Below 3 no dots fit and only the last n
    // characters remain.
    const Case cases[] = {{"abcdefghijkl", 8, "...hijkl"},
                          {"short   ", 8, "short"},
                          {"abcdef", 2, "ef"},
                          {"abcdef", 3, "..."},
                          {"abcdefgh", 8, "abcdefgh"}};
    for (const auto& c : cases) {
        StrEllipsis(b, c.text, c.n);
        EXPECT_STREQ(b, c.result) << c.text << " " << c.n;
    }
    // The span caps n at 3, which leaves only the dots.
    StrEllipsis(std::span(b, 4), "abcdefghijkl", 8);
    EXPECT_STREQ(b, "...");
}

TEST(StringRoutines, SearchesStayInsideTheText) {
    const char text[] = "a:b\\c.d";
    const char* end = text + sizeof text - 1;
    // The backward search starts just before end; end itself is not examined, as the next check
    // with text + 3 shows.
    EXPECT_EQ(StrFindBack(text, end, '\\'), text + 3);
    EXPECT_EQ(StrFindBack(text, text + 3, '\\'), nullptr);
    EXPECT_EQ(StrFindBack(text, end, 'z'), nullptr);
    EXPECT_EQ(StrFindAny(text, "\\:"), text + 1);
    // With no match the result is end, the terminator's position, not null.
    EXPECT_EQ(StrFindAny(text, "xyz"), end);
    EXPECT_EQ(StrFindAnyBack(text, end, "\\:"), text + 3);
    // Only text[0] lies before text + 1, and it matches neither mark.
    EXPECT_EQ(StrFindAnyBack(text, text + 1, "\\:"), nullptr);
}

// Copies, trims and pads case by case, on buffers pre-filled so that the
// bytes written past the text show.
TEST(StringRoutines, WrittenBytesCaseByCase) {
    enum Op { kCopyN, kTrim, kPad, kCopyPad, kEllipsis };
    const struct {
        Op op;
        const char* text;
        std::size_t n;
        std::string bytes; // the buffer's start after the call, zero included
    } cases[] = {
        {kCopyN, "abcdef", 3, std::string("abc\0\x55", 5)},
        {kCopyN, "ab", 5, std::string("ab\0\x55", 4)},
        {kCopyN, "abc", 3, std::string("abc\0\x55", 5)},
        {kCopyN, "abc", 0, std::string("\0\x55", 2)},
        {kTrim, "ab  ", 0, std::string("ab\0", 3)},
        {kTrim, "   ", 0, std::string("\0", 1)},
        {kTrim, "", 0, std::string("\0", 1)},
        {kTrim, " a b ", 0, std::string(" a b\0", 5)},
        {kTrim, "ab\t", 0, std::string("ab\t\0", 4)},
        {kPad, "ab", 5, std::string("ab  \0", 5)},
        {kPad, "abcd", 5, std::string("abcd\0", 5)},
        {kPad, "abcdef", 5, std::string("abcdef\0", 7)},
        {kPad, "", 1, std::string("\0", 1)},
        {kCopyPad, "ab", 5, std::string("ab   \0\x55", 7)},
        {kCopyPad, "abcdefg", 5, std::string("abcde\0", 6)},
        {kCopyPad, "", 3, std::string("   \0", 4)},
        {kEllipsis, "abcdefgh   ", 8, std::string("abcdefgh\0", 9)},
        {kEllipsis, "abc   ", 8, std::string("abc\0\x55", 5)},
        {kEllipsis, "abcdefghi  ", 8, std::string("...efghi\0", 9)},
        {kEllipsis, "abcdef", 1, std::string("f\0", 2)},
        {kEllipsis, "abcdef", 0, std::string("\0", 1)},
        {kEllipsis, "  abc", 8, std::string("  abc\0", 6)},
        {kEllipsis, "C:\\PICTURES\\LESSONS\\GEOMETRY\\TRIANGLES\\ANGLES\\SUM\\FIG01.PIC", 50,
         "..." +
             std::string("C:\\PICTURES\\LESSONS\\GEOMETRY\\TRIANGLES\\ANGLES\\SUM\\FIG01.PIC")
                 .substr(12) +
             std::string(1, '\0')},
    };
    // Each case starts from an 80-byte buffer filled with 0x55, so an expected string ending in
    // 0x55 marks where writing must stop. StrCopyN of "ab" with 5 writes "ab" and one zero, with
    // no zero padding after it.
    for (const auto& c : cases) {
        char b[80];
        std::memset(b, 0x55, sizeof b);
        // The copy lets the second check show that the routine left the input text unchanged,
        // trimming included.
        const std::string source = c.text;
        switch (c.op) {
        case kCopyN:
            StrCopyN(b, c.text, c.n);
            break;
        case kTrim:
            std::strcpy(b, c.text);
            StrTrim(b);
            break;
        case kPad:
            std::strcpy(b, c.text);
            StrPad(b, c.n);
            break;
        case kCopyPad:
            StrCopyPad(b, c.text, c.n);
            break;
        case kEllipsis:
            StrEllipsis(b, c.text, c.n);
            break;
        }
        EXPECT_EQ(std::string(b, c.bytes.size()), c.bytes) << c.op << " '" << c.text << "' " << c.n;
        EXPECT_EQ(source, c.text);
    }
}

// The searches case by case: where they start, what stops them.
TEST(StringRoutines, SearchesCaseByCase) {
    // The leading zero gives the backward searches a boundary ahead of the text.
    const char abc[] = "\0abcabc";   // zero at 0 and 7
    const char split[] = "\0ab\0cd"; // zeros at 0, 3 and 6
    const char marks[] = "\0a.b,c";  // zeros at 0 and 6
    const char dot[] = "\0a.b";      // zeros at 0 and 4
    const char plain[] = "\0abc";    // zeros at 0 and 4
    EXPECT_EQ(StrFindBack(abc, abc + 7, 'b'), abc + 5);
    EXPECT_EQ(StrFindBack(abc, abc + 3, 'c'), nullptr);
    EXPECT_EQ(StrFindBack(abc, abc + 7, 'z'), nullptr);
    // The zero at split[3] stops the backward scan before it reaches the 'a' at 1.
    EXPECT_EQ(StrFindBack(split, split + 6, 'a'), nullptr);
    // A zero byte is never matched; it only ends the scan.
    EXPECT_EQ(StrFindBack(plain, plain + 4, '\0'), nullptr);
    const char hello[] = "hello";
    EXPECT_EQ(StrFindAny(hello, "lo"), hello + 2);
    EXPECT_EQ(StrFindAny(hello, "xyz"), hello + 5);
    EXPECT_EQ(StrFindAny(hello, ""), hello + 5);
    // On an empty text the result is the terminator itself.
    EXPECT_EQ(StrFindAny("", "a")[0], '\0');
    EXPECT_EQ(StrFindAny(marks + 1, ".,"), marks + 2);
    EXPECT_EQ(StrFindAnyBack(marks, marks + 6, ".,"), marks + 4);
    EXPECT_EQ(StrFindAnyBack(plain, plain + 4, "xy"), nullptr);
    // Only dot[1] is examined before the leading zero stops the scan, and it is no dot.
    EXPECT_EQ(StrFindAnyBack(dot, dot + 2, "."), nullptr);
}

TEST(StringRoutines, FormattingIsCutToTheBuffer) {
    char b[8];
    // The output is cut to 7 characters to fit the 8-byte array, and the 7 returned is the count
    // written, not the 10 the full text takes.
    EXPECT_EQ(StrFormat(b, "%s=%d", "name", 12345), 7);
    EXPECT_STREQ(b, "name=12");
}

} // namespace
} // namespace mostrel
