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

namespace mostrel {
namespace {

// Reading and writing case by case: every switch byte, the characters that
// carry no attribute, and where the cursor is left.
TEST(AttrText, ReadAndWrittenCaseByCase) {
    const struct {
        std::string text;
        std::vector<AttrChar> pairs;
    } reads[] = {
        {"\xAD"
         "a\xAC"
         "a\xA8"
         "a\xA1"
         "a\x8D"
         "a\x8C"
         "a\x88"
         "a\x81"
         "a\xA3"
         "a\x83"
         "a\xE7"
         "a\x97"
         "a\xAB"
         "a\xA6"
         "a",
         {{0, 'a'},
          {1, 'a'},
          {2, 'a'},
          {3, 'a'},
          {4, 'a'},
          {5, 'a'},
          {6, 'a'},
          {7, 'a'},
          {8, 'a'},
          {9, 'a'},
          {10, 'a'},
          {11, 'a'},
          {12, 'a'},
          {13, 'a'}}},
        // Bytes next to the switch bytes are characters.
        {"\xAC\xAE\xA0\x80\xFF", {{1, 0xAE}, {1, 0xA0}, {1, 0x80}, {1, 0xFF}}},
        {"", {}},
        // Blanks, controls and marks carry no attribute and keep the one in force.
        {"\xAC \xAC"
         "b",
         {{0, ' '}, {1, 'b'}}},
        {"\xAC"
         "a\tb\rc",
         {{1, 'a'}, {0, '\t'}, {1, 'b'}, {0, '\r'}, {1, 'c'}}},
        {"\xAC\xC0"
         "a",
         {{0, 0xC0}, {1, 'a'}}},
        {"\xAC\xA8\x83x", {{9, 'x'}}},
        {"ab\xAC", {{0, 'a'}, {0, 'b'}}},
        {"\xAC\nb", {{0, '\n'}, {0, 'b'}}},
    };
    for (const auto& c : reads) {
        EXPECT_EQ(ReadAll(c.text), c.pairs) << c.text;
    }

    const struct {
        std::vector<AttrChar> pairs;
        std::string bytes;
    } writes[] = {
        {{{13, 'a'},
          {12, 'a'},
          {11, 'a'},
          {10, 'a'},
          {9, 'a'},
          {8, 'a'},
          {7, 'a'},
          {6, 'a'},
          {5, 'a'},
          {4, 'a'},
          {3, 'a'},
          {2, 'a'},
          {1, 'a'},
          {0, 'a'}},
         "\xA6"
         "a\xAB"
         "a\x97"
         "a\xE7"
         "a\x83"
         "a\xA3"
         "a\x81"
         "a\x88"
         "a\x8C"
         "a\x8D"
         "a\xA1"
         "a\xA8"
         "a\xAC"
         "a\xAD"
         "a"},
        {{{0, 'a'}}, "a"},
        {{{1, 'x'}, {0, ' '}, {1, 'y'}},
         "\xAC"
         "x y"},
        {{{1, 'x'}, {0, '\n'}, {0, 'y'}},
         "\xAC"
         "x\ny"},
        {{{3, '\t'}, {3, 'a'}},
         "\t\xA1"
         "a"},
        {{{2, 0xC0}}, "\xC0"},
        {{{4, 'A'}, {4, 'B'}, {0, ' '}, {7, 'C'}, {0, '\n'}, {7, 'D'}},
         "\x8D"
         "AB \x81"
         "C\n\x81"
         "D"},
        // A character that would read back as a switch byte, or an attribute
        // without one, is refused rather than changing the text after it.
        {{{0, 'a'}, {0, 0xAC}, {0, 'b'}}, "ab"},
        {{{14, 'a'}, {255, 'b'}, {0, 'c'}}, "c"},
        // The end writes nothing; the text is terminated after every character.
        {{{0, 'a'}, {0, 0}}, "a"},
    };
    for (const auto& c : writes) {
        // Every pair is offered, refused ones included.
        AttrWriteReset();
        char buffer[64];
        char* cursor = buffer;
        for (const AttrChar& pair : c.pairs)
            AttrWriteChar(pair, cursor, buffer + sizeof buffer);
        const std::string bytes(buffer, std::size_t(cursor - buffer));
        EXPECT_EQ(bytes, c.bytes) << c.bytes;
        // What is written reads back as the pairs, less those refused.
        std::vector<AttrChar> kept;
        for (AttrChar pair : c.pairs)
            if (pair.ch != 0 && AttrSwitchIndex(pair.ch) < 0 && pair.attr < kAttrSwitch.size())
                kept.push_back(AttrCharKind(pair.ch) == kAttrPrintable ? pair
                                                                       : AttrChar{0, pair.ch});
        EXPECT_EQ(ReadAll(bytes), kept) << c.bytes;
    }

    const std::pair<std::uint8_t, int> kinds[] = {
        {0xBF, kAttrPrintable}, {0xC1, kAttrPrintable}, {0xCC, kAttrPrintable},
        {0xCE, kAttrPrintable}, {0xD9, kAttrPrintable}, {0xDB, kAttrPrintable},
        {1, kAttrControl},      {13, kAttrControl},     {27, kAttrControl},
        {31, kAttrControl},     {'!', kAttrPrintable},  {'~', kAttrPrintable},
        {128, kAttrPrintable},  {0xE9, kAttrPrintable}, {255, kAttrPrintable}};
    for (auto [ch, kind] : kinds)
        EXPECT_EQ(AttrCharKind(ch), kind) << int(ch);
}

// The cursor and the remembered attributes between calls.
TEST(AttrText, CursorAndStateBetweenCalls) {
    AttrChar pair;
    // Switch bytes are stepped over with the character; at the end the cursor
    // stays on the zero however often it is asked.
    const char text[] = "\xAC"
                        "ab";
    const char* cursor = text;
    AttrReadReset();
    EXPECT_EQ(AttrReadChar(pair, cursor), 1);
    EXPECT_EQ(cursor, text + 2);
    AttrReadChar(pair, cursor);
    EXPECT_EQ(AttrReadChar(pair, cursor), 0);
    EXPECT_EQ(AttrReadChar(pair, cursor), 0);
    EXPECT_EQ(cursor, text + 3);
    EXPECT_EQ(pair, (AttrChar{0, 0}));

    // The reader remembers its attribute from one text to the next until reset.
    const char* other = "b";
    EXPECT_EQ(AttrReadChar(pair, other), 1);
    EXPECT_EQ(pair, (AttrChar{1, 'b'}));
    AttrReadReset();
    other = "b";
    AttrReadChar(pair, other);
    EXPECT_EQ(pair, (AttrChar{0, 'b'}));

    // Reader and writer keep separate attributes.
    char buffer[8];
    char* at = buffer;
    AttrWriteReset();
    AttrWriteChar({5, 'a'}, at, buffer + sizeof buffer);
    AttrReadReset();
    AttrWriteChar({5, 'b'}, at, buffer + sizeof buffer);
    EXPECT_EQ(std::string(buffer, std::size_t(at - buffer)), "\x8C"
                                                             "ab");
    AttrWriteReset();
    AttrWriteChar({5, 'c'}, at, buffer + sizeof buffer);
    EXPECT_STREQ(buffer, "\x8C"
                         "ab\x8C"
                         "c");
}

} // namespace
} // namespace mostrel
