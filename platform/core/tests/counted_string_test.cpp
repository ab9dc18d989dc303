/*
 * Checks CountedString, a fixed-capacity string stored as a length byte followed by its
 * characters, under two overflow policies. With Refuse an edit that would not fit returns false
 * and leaves the string as it was; with Cut it keeps what fits and still returns false. The tests
 * also read foreign counted buffers and make edits at out-of-range positions.
 */
#include "core/counted_string.h"

#include <gtest/gtest.h>

using core::CountedString;
using core::Overflow;

TEST(CountedString, LayoutIsLengthByteThenText) {
    auto s = CountedString<10>::from("abc", Overflow::Refuse);
    EXPECT_EQ(s.data()[0], 3);
    EXPECT_EQ(std::memcmp(s.data() + 1, "abc", 3), 0);
    auto copy = CountedString<10>::from_counted(s.data(), Overflow::Refuse);
    EXPECT_EQ(copy, "abc");
}

TEST(CountedString, OverflowPolicies) {
    CountedString<5> s;
    EXPECT_TRUE(s.assign("12345", Overflow::Refuse));
    EXPECT_FALSE(s.push_back('6', Overflow::Refuse));
    EXPECT_EQ(s, "12345");
    EXPECT_FALSE(s.assign("abcdefg", Overflow::Refuse));
    EXPECT_EQ(s, "12345");
    EXPECT_FALSE(s.assign("abcdefg", Overflow::Cut));
    EXPECT_EQ(s, "abcde");

    s.assign("abc", Overflow::Cut);
    EXPECT_FALSE(s.insert(1, "XYZ", Overflow::Cut)); // tail cut, as Insert does
    // The insert gives "aXYZbc", six characters, and Cut drops the last one to fit a capacity of
    // 5.
    EXPECT_EQ(s, "aXYZb");
    s.assign("abc", Overflow::Cut);
    EXPECT_FALSE(s.insert(1, "XYZ", Overflow::Refuse));
    EXPECT_EQ(s, "abc");
    // A position past the end appends, and "abcde" fills the five places exactly, so the call
    // succeeds.
    EXPECT_TRUE(s.insert(99, "de", Overflow::Refuse));
    EXPECT_EQ(s, "abcde");
}

TEST(CountedString, FullCapacityAndEdits) {
    std::string big(300, 'x');
    bool fitted = true;
    auto s = core::String255::from(big, Overflow::Cut, &fitted);
    EXPECT_FALSE(fitted);
    EXPECT_EQ(s.size(), 255u);
    EXPECT_EQ(s.data()[0], 255);
    // A count that runs past the end erases only up to the end: 255 becomes 250.
    s.erase(250, 100);
    EXPECT_EQ(s.size(), 250u);
    s.erase(0, 1);
    EXPECT_EQ(s.size(), 249u);
    // A start beyond the size erases nothing.
    s.erase(300, 1);
    EXPECT_EQ(s.size(), 249u);
    EXPECT_EQ(s[1000], '\0');
    // Index 249 equals the size, one past the last character, so set refuses it.
    EXPECT_FALSE(s.set(249, 'y'));
}

TEST(CountedString, CallerLengthByteBeyondCapIsCut) {
    // The length byte claims 30 characters, three times the capacity of 10.
    unsigned char foreign[40] = {30};
    std::memset(foreign + 1, 'q', 30);
    bool fitted = true;
    auto s = CountedString<10>::from_counted(foreign, Overflow::Cut, &fitted);
    EXPECT_FALSE(fitted);
    EXPECT_EQ(s.size(), 10u);
    EXPECT_TRUE(CountedString<10>::from_counted(nullptr, Overflow::Cut).empty());
}
