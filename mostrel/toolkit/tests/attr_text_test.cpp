#include "mostrel/attr_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace mostrel {
namespace {

std::vector<AttrChar> ReadAll(const std::string& text) {
    AttrReadReset();
    std::vector<AttrChar> pairs;
    const char* cursor = text.c_str();
    AttrChar pair;
    while (AttrReadChar(pair, cursor))
        pairs.push_back(pair);
    return pairs;
}

std::string WriteAll(const std::vector<AttrChar>& pairs, std::size_t room = 64) {
    AttrWriteReset();
    std::string buffer(room, '\x7F');
    char* cursor = buffer.data();
    for (const AttrChar& pair : pairs)
        if (!AttrWriteChar(pair, cursor, buffer.data() + buffer.size()))
            break;
    return std::string(buffer.data(), std::size_t(cursor - buffer.data()));
}

TEST(AttrText, PairsReadAndWritten) {
    struct Case {
        std::string text;
        std::vector<AttrChar> pairs;
    };
    const Case cases[] = {
        {"a\xAC"
         "b\nc",
         {{0, 'a'}, {1, 'b'}, {0, '\n'}, {0, 'c'}}},
        {"\xAC"
         "xy ",
         {{1, 'x'}, {1, 'y'}, {0, ' '}}},
        {"\xA6"
         "p\xAD"
         "q",
         {{13, 'p'}, {0, 'q'}}},
        {"\xA8"
         "\x01"
         "z",
         {{0, 1}, {2, 'z'}}},
        {"\xE7\xC0"
         "m",
         {{0, 0xC0}, {10, 'm'}}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ReadAll(c.text), c.pairs) << c.text;
        std::string written = WriteAll(c.pairs);
        EXPECT_EQ(ReadAll(written), c.pairs) << c.text;
    }
    // The switch byte is written once, only before printable characters.
    EXPECT_EQ(WriteAll({{1, 'x'}, {1, 'y'}, {0, ' '}}), "\xAC"
                                                        "xy ");
    EXPECT_EQ(WriteAll({{1, 'x'}, {0, '\n'}, {1, 'y'}}), "\xAC"
                                                         "x\n\xAC"
                                                         "y");
}

TEST(AttrText, KindsOfCharacters) {
    const std::pair<std::uint8_t, int> cases[] = {
        {0, kAttrEnd},          {10, kAttrNewline},     {32, kAttrBlank},  {0xC0, kAttrZeroWidth},
        {0xCD, kAttrZeroWidth}, {0xDA, kAttrZeroWidth}, {9, kAttrControl}, {127, kAttrControl},
        {'A', kAttrPrintable},  {0xAD, kAttrPrintable}};
    for (auto [ch, kind] : cases)
        EXPECT_EQ(AttrCharKind(ch), kind) << int(ch);
}

TEST(AttrText, WritingStopsAtTheEndOfTheBuffer) {
    // Room for the zero plus "\xAC" "x" only.
    EXPECT_EQ(WriteAll({{1, 'x'}, {1, 'y'}}, 3), "\xAC"
                                                 "x");
    EXPECT_EQ(WriteAll({{1, 'x'}}, 2), "");
}

TEST(AttrText, LongRunsComeInPieces) {
    std::string text = "\xAC" + std::string(100, 'w') +
                       "\xA8"
                       "ab\ncd";
    AttrReadReset();
    const char* cursor = text.c_str();
    std::vector<std::pair<int, std::string>> runs;
    char buffer[41];
    for (int guard = 0; *cursor && guard < 20; ++guard) {
        AttrRun run = AttrNextRun(cursor, buffer);
        if (run.length)
            runs.emplace_back(run.attr, std::string(buffer));
    }
    std::vector<std::pair<int, std::string>> expected = {{1, std::string(40, 'w')},
                                                         {1, std::string(40, 'w')},
                                                         {1, std::string(20, 'w')},
                                                         {2, "ab"},
                                                         {0, "cd"}};
    EXPECT_EQ(runs, expected);
}

TEST(AttrText, RunsReachTheEndPastATrailingSwitchByte) {
    for (const char* text : {"ab\xAC", "\xAC", "a\n\xA8\xAC"}) {
        AttrReadReset();
        const char* cursor = text;
        char buffer[8];
        for (int guard = 0; *cursor && guard < 10; ++guard)
            AttrNextRun(cursor, buffer);
        EXPECT_EQ(*cursor, 0) << text;
    }
}

// The switch bytes written for runs of pairs: only where the attribute of a
// printable character changes, attribute 0 included, and again after a newline.
TEST(AttrText, SwitchBytesWhereTheAttributeChanges) {
    const struct {
        std::vector<AttrChar> pairs;
        std::string bytes;
    } cases[] = {
        {{{1, 'x'}, {1, 'y'}, {0, ' '}, {0, 'z'}},
         "\xAC"
         "xy \xAD"
         "z"},
        {{{3, 'a'}, {0, '\n'}, {3, 'b'}},
         "\xA1"
         "a\n\xA1"
         "b"},
        {{{0, 'a'}, {13, 'b'}},
         "a\xA6"
         "b"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WriteAll(c.pairs), c.bytes);
}

} // namespace
} // namespace mostrel
