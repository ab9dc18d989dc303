#include "mostrel/bit_set.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace mostrel {
namespace {

std::vector<std::uint8_t> Saved(const BitSet& set) {
    char* buffer = nullptr;
    std::size_t size = 0;
    std::FILE* f = ::open_memstream(&buffer, &size);
    EXPECT_EQ(set.BitSetSave(f), 1);
    std::fclose(f);
    std::vector<std::uint8_t> bytes(buffer, buffer + size);
    std::free(buffer);
    return bytes;
}

int Load(BitSet& set, const std::vector<std::uint8_t>& bytes) {
    std::vector<std::uint8_t> copy = bytes;
    copy.push_back(0); // fmemopen needs a non-empty buffer
    std::FILE* f = ::fmemopen(copy.data(), bytes.size() ? bytes.size() : 1, "rb");
    if (bytes.empty())
        std::fgetc(f);
    int result = set.BitSetLoad(f);
    std::fclose(f);
    return result;
}

TEST(BitSet, TenBitsFilledKeepTheTailClear) {
    BitSet set(10, "s");
    set.BitSetFill(0, 0);
    EXPECT_EQ(set.data()[1], 0xC0);
    EXPECT_EQ(set.BitSetCount(), 10);
    EXPECT_EQ(set.BitSetNext(9), -1);
    EXPECT_EQ(set.BitSetPrev(0), -1);
    EXPECT_EQ(set.BitSetLast(), 9);
    EXPECT_EQ(set.BitSetFirst(), 0);
    set.BitSetInvert();
    EXPECT_EQ(set.BitSetCount(), 0);
    EXPECT_EQ(set.BitSetNext(0), -1);
}

TEST(BitSet, WalksAndRankSkipWholeBytes) {
    BitSet set(100, "s");
    for (int n : {1, 3, 7, 8, 63, 99})
        set.BitSetSet(n);
    std::vector<int> forward, backward;
    for (int n = set.BitSetFirst(); n >= 0; n = set.BitSetNext(n))
        forward.push_back(n);
    for (int n = set.BitSetLast(); n >= 0; n = set.BitSetPrev(n))
        backward.push_back(n);
    EXPECT_EQ(forward, (std::vector<int>{1, 3, 7, 8, 63, 99}));
    EXPECT_EQ(backward, (std::vector<int>{99, 63, 8, 7, 3, 1}));
    EXPECT_EQ(set.BitSetRank(5), 2);
    EXPECT_EQ(set.BitSetRank(64), 5);
    EXPECT_EQ(set.BitSetRank(100), -1);
    EXPECT_EQ(set.BitSetTest(100), -1);
    EXPECT_EQ(set.BitSetSet(100), 0);
    EXPECT_EQ(set.BitSetNext(100), -1);
}

TEST(BitSet, WholeSetOperationsNeedTheSameSize) {
    BitSet a(12, "a"), b(12, "b"), c(13, "c");
    a.BitSetFill(0, 6);
    b.BitSetFill(4, 0);
    a.BitSetCursor(1);
    EXPECT_EQ(a.BitSetAnd(c), 0);
    EXPECT_EQ(a.BitSetCount(), 6);
    EXPECT_EQ(a.BitSetXor(b), 1);
    // 0-3 and 6-11 remain; bits 12-15 of the last byte stay clear.
    EXPECT_EQ(a.BitSetCount(), 10);
    EXPECT_EQ(a.data()[1] & 0x0F, 0);
    EXPECT_EQ(a.BitSetCursorGet(), 1);
    EXPECT_EQ(a.BitSetAndNot(b), 1);
    EXPECT_EQ(a.BitSetCount(), 4);
    a.BitSetCursor(2);
    EXPECT_EQ(a.BitSetNotAnd(b), 1); // b and not a
    EXPECT_EQ(a.BitSetCount(), 8);
    EXPECT_EQ(a.BitSetCursorGet(), 0);
}

struct SaveCase {
    std::int32_t bits;
    std::vector<int> set;
    std::vector<std::uint8_t> data; // after the name and the byte count
};

TEST(BitSet, SaveCompressesZeroRuns) {
    const SaveCase cases[] = {
        {24, {0}, {0x80, 0x00, 0x03}},
        {2392, {}, {0x00, 0xFF, 0x00, 0x2D}}, // 300 zero bytes
        {2040, {}, {0x00, 0xFF, 0x00, 0x01}}, // 256 zero bytes
        {16, {0, 15}, {0x80, 0x01, 0x00, 0x01}},
    };
    for (const auto& c : cases) {
        BitSet set(c.bits, "Lev");
        for (int n : c.set)
            set.BitSetSet(n);
        std::vector<std::uint8_t> expected = {
            'L', 'e', 'v', 0, std::uint8_t(set.data_size()), std::uint8_t(set.data_size() >> 8)};
        expected.insert(expected.end(), c.data.begin(), c.data.end());
        EXPECT_EQ(Saved(set), expected) << c.bits;
        BitSet back(c.bits, "Lev");
        EXPECT_EQ(Load(back, expected), 1);
        EXPECT_EQ(std::vector<std::uint8_t>(back.data(), back.data() + back.data_size()),
                  std::vector<std::uint8_t>(set.data(), set.data() + set.data_size()));
    }
}

TEST(BitSet, ShortOrCorruptDataLoadsNothing) {
    BitSet set(100, "Sel");
    for (int n : {0, 50, 99})
        set.BitSetSet(n);
    std::vector<std::uint8_t> good = Saved(set);
    BitSet target(100, "Sel");
    target.BitSetSet(7);
    for (std::size_t cut = 0; cut < good.size(); ++cut) {
        std::vector<std::uint8_t> part(good.begin(), good.begin() + long(cut));
        EXPECT_EQ(Load(target, part), 0) << cut;
        EXPECT_EQ(target.BitSetNext(0), 7);
        EXPECT_EQ(target.BitSetCount(), 1);
    }
    std::vector<std::vector<std::uint8_t>> bad = {
        {'S', 'e', 'l', 0, 13, 0, 0, 200},        // a run past the set
        {'S', 'e', 'l', 0, 14, 0, 0, 14},         // another byte count
        {'L', 'e', 'v', 0, 13, 0, 0, 13},         // another name
        {'S', 'e', 'l', 0, 13, 0, 0xFF, 0, 0xFF}, // stops early
    };
    for (const auto& bytes : bad) {
        EXPECT_EQ(Load(target, bytes), 0);
        EXPECT_EQ(target.BitSetCount(), 1);
    }
    EXPECT_EQ(Load(target, good), 1);
    EXPECT_EQ(target.BitSetCount(), 3);
}

// The set's rules one row each, on a set of 10 bits (bits 10 to 15 of its
// second byte lie beyond it).
TEST(BitSet, RulesOfTheOperations) {
    const struct {
        const char* what;
        std::function<std::string(BitSet&)> run;
        std::string expected;
    } cases[] = {
        {"fill from a bit to the end",
         [](BitSet& s) {
             s.BitSetFill(3, 0);
             return std::to_string(s.BitSetFirst()) + "-" + std::to_string(s.BitSetLast());
         },
         "3-9"},
        {"fill of an empty or reversed range sets nothing",
         [](BitSet& s) {
             s.BitSetFill(5, 5);
             s.BitSetFill(7, 3);
             return std::to_string(s.BitSetCount());
         },
         "0"},
        {"an inverted empty set counts and walks its own bits only",
         [](BitSet& s) {
             s.BitSetInvert();
             return std::to_string(s.BitSetCount()) + " " + std::to_string(s.BitSetNext(9)) + " " +
                    std::to_string(s.BitSetLast());
         },
         "10 -1 9"},
        {"a cursor outside the set is refused",
         [](BitSet& s) {
             s.BitSetCursor(4);
             s.BitSetCursor(50);
             return std::to_string(s.BitSetCursorGet());
         },
         "4"},
        {"and keeps a cursor whose bit stays, or drops it to 0",
         [](BitSet& s) {
             BitSet other(10, "o");
             other.BitSetSet(3);
             s.BitSetSet(1);
             s.BitSetSet(3);
             s.BitSetCursor(3);
             s.BitSetAnd(other);
             const std::string kept = std::to_string(s.BitSetCursorGet());
             s.BitSetSet(1);
             s.BitSetCursor(1);
             s.BitSetAnd(other);
             return kept + " " + std::to_string(s.BitSetCursorGet());
         },
         "3 0"},
        {"or leaves the cursor",
         [](BitSet& s) {
             BitSet other(10, "o");
             s.BitSetCursor(6);
             s.BitSetOr(other);
             return std::to_string(s.BitSetCursorGet());
         },
         "6"},
        {"rank below the first bit and past the set",
         [](BitSet& s) {
             s.BitSetSet(1);
             return std::to_string(s.BitSetRank(0)) + " " + std::to_string(s.BitSetRank(1)) + " " +
                    std::to_string(s.BitSetRank(10));
         },
         "0 0 -1"},
        {"a run of exactly 255 zero bytes is one pair",
         [](BitSet&) {
             BitSet big(255 * 8 - 8, "z"); // 255 data bytes
             const auto bytes = Saved(big);
             return std::to_string(bytes.size() - 4) + ":" + std::to_string(bytes[4]) + "," +
                    std::to_string(bytes[5]);
         },
         "2:0,255"},
    };
    for (const auto& c : cases) {
        BitSet set(10, "s");
        EXPECT_EQ(c.run(set), c.expected) << c.what;
    }
}

} // namespace
} // namespace mostrel
