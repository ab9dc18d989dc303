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
        {'S', 'e', 'l', 0, 14, 0, 0, 14}, // another byte count
        {'L', 'e', 'v', 0, 13, 0, 0, 13}, // another name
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

std::string Members(const BitSet& set) {
    std::string out = "{";
    for (std::int32_t n = 0; n < set.BitSetSize(); ++n)
        if (set.BitSetTest(n) == 1)
            out += (out.size() > 1 ? "," : "") + std::to_string(n);
    return out + "}";
}

std::string Hex(const std::vector<std::uint8_t>& bytes) {
    std::string out;
    char cell[4];
    for (std::uint8_t b : bytes) {
        std::snprintf(cell, sizeof cell, "%02X", b);
        out += (out.empty() ? "" : " ") + std::string(cell);
    }
    return out;
}

std::string DataHex(const BitSet& set) {
    return Hex(std::vector<std::uint8_t>(set.data(), set.data() + set.data_size()));
}

std::string Str(std::int32_t n) {
    return std::to_string(n);
}

BitSet& With(BitSet& set, std::initializer_list<int> bits) {
    for (int n : bits)
        set.BitSetSet(n);
    return set;
}

// Each row runs on a fresh set of 10 bits named "S" unless it makes its own.
TEST(BitSet, EachOperationByItsRules) {
    const struct {
        const char* what;
        std::function<std::string(BitSet&)> run;
        std::string expected;
    } cases[] = {
        {"a new set is empty with its cursor at 0",
         [](BitSet& s) {
             return Str(s.BitSetSize()) + " " + Str(s.BitSetCursorGet()) + " " +
                    Str(s.BitSetCount()) + " " + Members(s);
         },
         "10 0 0 {}"},
        {"the lowest bit of a byte is its most significant",
         [](BitSet&) {
             BitSet s(24, "S");
             return DataHex(With(s, {7, 9}));
         },
         "01 40 00 00"},
        {"data is N div 8 + 1 bytes",
         [](BitSet&) {
             BitSet a(10, ""), b(16, ""), c(65535, "");
             return Str(a.data_size()) + " " + Str(b.data_size()) + " " + Str(c.data_size());
         },
         "2 3 8192"},
        {"the allocator's 65,535 bits reach their last bit",
         [](BitSet&) {
             BitSet s(65535, "");
             const int inside = s.BitSetSet(65534), outside = s.BitSetSet(65535);
             return Str(inside) + " " + Str(s.BitSetLast()) + " " + Str(outside);
         },
         "1 65534 0"},
        {"a set whose data would reach 65,536 bytes gets no bits",
         [](BitSet&) {
             BitSet fits(524279, ""), over(524280, ""), wraps(524288, "");
             return Str(fits.BitSetSet(524278)) + " " + Str(over.BitSetSize()) + " " +
                    Str(over.BitSetSet(524279)) + " " + Str(wraps.BitSetSize()) + " " +
                    Str(wraps.BitSetSet(100000)) + " " + Str(wraps.BitSetTest(100000));
         },
         "1 0 0 0 0 -1"},
        {"the name is the caller's text, not a copy",
         [](BitSet&) {
             char name[] = "AB";
             BitSet s(8, name);
             name[0] = 'X';
             name[1] = 'Y';
             return Hex(Saved(s)).substr(0, 8);
         },
         "58 59 00"},
        {"filling a multiple of 8 leaves the extra byte clear",
         [](BitSet&) {
             BitSet s(16, "S");
             s.BitSetFill(0, 0);
             return DataHex(s) + " " + Str(s.BitSetCount());
         },
         "FF FF 00 16"},
        {"fill stops before b",
         [](BitSet& s) {
             s.BitSetFill(2, 5);
             return Members(s);
         },
         "{2,3,4}"},
        {"fill past the set stops at its end",
         [](BitSet& s) {
             s.BitSetFill(0, 20);
             return DataHex(s);
         },
         "FF C0"},
        {"fill from beyond the set sets nothing",
         [](BitSet& s) {
             s.BitSetFill(12, 0);
             return DataHex(s);
         },
         "00 00"},
        {"invert complements every byte, the tail too",
         [](BitSet& s) {
             s.BitSetInvert();
             return DataHex(s);
         },
         "FF FF"},
        {"clear clears the tail too",
         [](BitSet& s) {
             s.BitSetInvert();
             s.BitSetClear();
             return DataHex(s) + " " + Str(s.BitSetCount());
         },
         "00 00 0"},
        {"set and reset answer 1 inside the set, 0 outside",
         [](BitSet& s) {
             const int set9 = s.BitSetSet(9), set10 = s.BitSetSet(10);
             With(s, {3});
             const int reset3 = s.BitSetReset(3), reset10 = s.BitSetReset(10);
             return Str(set9) + Str(set10) + Str(reset3) + Str(reset10) + " " + DataHex(s);
         },
         "1010 00 40"},
        {"test answers 1, 0, or -1 outside",
         [](BitSet& s) {
             With(s, {4});
             return Str(s.BitSetTest(4)) + " " + Str(s.BitSetTest(5)) + " " +
                    Str(s.BitSetTest(10)) + " " + Str(s.BitSetTest(1000000));
         },
         "1 0 -1 -1"},
        {"a negative bit is outside the set",
         [](BitSet& s) {
             return Str(s.BitSetSet(-1)) + " " + Str(s.BitSetReset(-1)) + " " +
                    Str(s.BitSetTest(-1)) + " " + DataHex(s);
         },
         "0 0 -1 00 00"},
        {"copy takes the other's bits",
         [](BitSet& s) {
             BitSet other(10, "o");
             With(s, {1});
             const int result = s.BitSetCopy(With(other, {2, 3}));
             return Str(result) + " " + Members(s);
         },
         "1 {2,3}"},
        {"and, or, xor",
         [](BitSet&) {
             BitSet other(10, "o");
             With(other, {2, 3});
             std::string out;
             for (auto op : {&BitSet::BitSetAnd, &BitSet::BitSetOr, &BitSet::BitSetXor}) {
                 BitSet s(10, "S");
                 const int result = (With(s, {1, 2}).*op)(other);
                 out += Str(result) + Members(s);
             }
             return out;
         },
         "1{2}1{1,2,3}1{1,3}"},
        {"and-not keeps this without other, not-and keeps other without this",
         [](BitSet&) {
             BitSet other(10, "o");
             With(other, {2, 3});
             BitSet a(10, "a"), b(10, "b");
             With(a, {1, 2}).BitSetAndNot(other);
             With(b, {1, 2}).BitSetNotAnd(other);
             return Members(a) + Members(b);
         },
         "{1}{3}"},
        {"every whole-set operation refuses another size",
         [](BitSet& s) {
             BitSet other(11, "o");
             other.BitSetFill(0, 0);
             With(s, {1});
             std::string out;
             for (auto op : {&BitSet::BitSetCopy, &BitSet::BitSetAnd, &BitSet::BitSetOr,
                             &BitSet::BitSetXor, &BitSet::BitSetAndNot, &BitSet::BitSetNotAnd})
                 out += Str((s.*op)(other));
             return out + " " + Members(s);
         },
         "000000 {1}"},
        {"xor, and-not and not-and drop a cursor whose bit goes",
         [](BitSet&) {
             BitSet five(10, "o"), six(10, "o");
             With(five, {5});
             With(six, {6});
             std::string out;
             for (auto op : {&BitSet::BitSetXor, &BitSet::BitSetAndNot, &BitSet::BitSetNotAnd}) {
                 BitSet s(10, "S");
                 With(s, {5, 6}).BitSetCursor(5);
                 (s.*op)(op == &BitSet::BitSetNotAnd ? six : five);
                 out += Str(s.BitSetCursorGet());
             }
             return out;
         },
         "000"},
        {"and drops a cursor whose bit was never set",
         [](BitSet& s) {
             BitSet other(10, "o");
             s.BitSetCursor(5);
             s.BitSetAnd(other);
             return Str(s.BitSetCursorGet());
         },
         "0"},
        {"copy leaves the cursor",
         [](BitSet& s) {
             BitSet other(10, "o");
             With(s, {5}).BitSetCursor(5);
             s.BitSetCopy(other);
             return Str(s.BitSetCursorGet());
         },
         "5"},
        {"xor clears the tail that invert set",
         [](BitSet& s) {
             BitSet other(10, "o");
             s.BitSetInvert();
             s.BitSetXor(other);
             return DataHex(s);
         },
         "FF C0"},
        {"count adds whole bytes and single bits",
         [](BitSet&) {
             BitSet s(20, "S");
             With(s, {0, 19}).BitSetFill(8, 16);
             return Str(s.BitSetCount());
         },
         "10"},
        {"tail bits alone count and walk as nothing",
         [](BitSet& s) {
             s.BitSetInvert();
             for (int n = 0; n < 10; ++n)
                 s.BitSetReset(n);
             return Str(s.BitSetCount()) + " " + Str(s.BitSetNext(0)) + " " + Str(s.BitSetLast()) +
                    " " + Str(s.BitSetFirst());
         },
         "0 -1 -1 -1"},
        {"next is strictly above n",
         [](BitSet& s) {
             With(s, {3, 7});
             return Str(s.BitSetNext(3)) + " " + Str(s.BitSetNext(7)) + " " +
                    Str(s.BitSetNext(10)) + " " + Str(s.BitSetNext(-1));
         },
         "7 -1 -1 3"},
        {"walks skip long runs of zero bytes",
         [](BitSet&) {
             BitSet s(65535, "");
             With(s, {65000});
             return Str(s.BitSetNext(0)) + " " + Str(s.BitSetPrev(65534)) + " " +
                    Str(s.BitSetFirst()) + " " + Str(s.BitSetRank(65534));
         },
         "65000 65000 65000 1"},
        {"next does not stop at a tail bit",
         [](BitSet& s) {
             s.BitSetInvert();
             for (int n = 0; n < 10; ++n)
                 if (n != 3)
                     s.BitSetReset(n);
             return Str(s.BitSetNext(3));
         },
         "-1"},
        {"prev is strictly below n",
         [](BitSet& s) {
             With(s, {3, 7});
             return Str(s.BitSetPrev(7)) + " " + Str(s.BitSetPrev(3)) + " " + Str(s.BitSetPrev(10));
         },
         "3 -1 -1"},
        {"first and last",
         [](BitSet& s) {
             const std::string empty = Str(s.BitSetFirst()) + Str(s.BitSetLast());
             With(s, {2, 4});
             const std::string some = Str(s.BitSetFirst()) + Str(s.BitSetLast());
             With(s, {0});
             return empty + " " + some + " " + Str(s.BitSetFirst());
         },
         "-1-1 24 0"},
        {"rank counts the bits below n",
         [](BitSet& s) {
             With(s, {1, 3, 7});
             return Str(s.BitSetRank(8)) + " " + Str(s.BitSetRank(9)) + " " + Str(s.BitSetRank(4));
         },
         "3 3 2"},
        {"a full last byte is saved as it is",
         [](BitSet&) {
             BitSet s(10, "");
             s.BitSetFill(0, 0);
             return Hex(Saved(s));
         },
         "00 02 00 FF C0"},
        {"a set of no bits saves one zero byte", [](BitSet&) { return Hex(Saved(BitSet(0, ""))); },
         "00 01 00 00 01"},
        {"a save that cannot be written fails",
         [](BitSet& s) {
             char text[8] = {};
             std::FILE* f = ::fmemopen(text, sizeof text, "rb");
             const int result = s.BitSetSave(f);
             std::fclose(f);
             return Str(result);
         },
         "0"},
        {"a load reads exactly its own bytes",
         [](BitSet&) {
             BitSet out(300, "sel");
             With(out, {0, 9}).BitSetFill(100, 201);
             std::vector<std::uint8_t> bytes = Saved(out);
             const std::size_t length = bytes.size();
             bytes.push_back(0x5A);
             std::FILE* f = ::fmemopen(bytes.data(), bytes.size(), "rb");
             BitSet in(300, "sel");
             const int result = in.BitSetLoad(f);
             const long at = std::ftell(f);
             std::fclose(f);
             return Str(result) + " " + Str(Members(in) == Members(out)) + " " +
                    Str(std::int32_t(at) - std::int32_t(length));
         },
         "1 1 0"},
        {"another byte count loads nothing",
         [](BitSet&) {
             BitSet s(40, "S"); // 6 bytes
             s.BitSetFill(0, 0);
             const int more = Load(s, {'S', 0, 11, 0, 0x80, 0, 10});
             const int fewer = Load(s, {'S', 0, 3, 0, 0, 3});
             return Str(more) + Str(fewer) + " " + Str(s.BitSetCount());
         },
         "00 40"},
        {"a zero run longer than what is left stops at the byte count",
         [](BitSet&) {
             BitSet s(24, "S");
             With(s, {20});
             const int result = Load(s, {'S', 0, 4, 0, 0x80, 0, 0xFF});
             return Str(result) + " " + DataHex(s);
         },
         "1 80 00 00 00"},
        {"a zero run of length 0 stands for nothing",
         [](BitSet&) {
             BitSet s(24, "S");
             const int result = Load(s, {'S', 0, 4, 0, 0x80, 0, 0, 0, 3});
             return Str(result) + " " + DataHex(s);
         },
         "1 80 00 00 00"},
        {"a zero byte without its length loads nothing",
         [](BitSet&) {
             BitSet s(24, "S");
             With(s, {20});
             const int result = Load(s, {'S', 0, 4, 0, 0x80, 0});
             return Str(result) + " " + Members(s);
         },
         "0 {20}"},
        {"loaded bits in the extra byte count and walk as nothing",
         [](BitSet&) {
             BitSet s(16, "S");
             const int result = Load(s, {'S', 0, 3, 0, 0x80, 0x01, 0xFF});
             return Str(result) + " " + Str(s.BitSetCount()) + " " + Str(s.BitSetLast()) + " " +
                    Str(s.BitSetNext(15));
         },
         "1 2 15 -1"},
        {"a set of no bits refuses every bit",
         [](BitSet&) {
             BitSet s(0, "");
             return Str(s.BitSetSet(0)) + " " + Str(s.BitSetTest(0)) + " " + Str(s.BitSetCount()) +
                    " " + Str(s.BitSetRank(0));
         },
         "0 -1 0 -1"},
    };
    for (const auto& c : cases) {
        BitSet set(10, "S");
        EXPECT_EQ(c.run(set), c.expected) << c.what;
    }
}

} // namespace
} // namespace mostrel
