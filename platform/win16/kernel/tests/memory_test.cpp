/*
 * Tests the global and local heaps: bytes kept across reallocation, zeroed growth, handle release,
 * the local heap's limit of one segment, and a global free-space count that follows each
 * allocation exactly.
 */
#include <cstring>
#include <gtest/gtest.h>

#include "win16/kernel.h"

TEST(Memory, GlobalBlockKeepsBytesAcrossReallocAndZeroesGrowth) {
    HGLOBAL h = GlobalAlloc(GHND, 8);
    ASSERT_NE(h, nullptr);
    auto* p = static_cast<char*>(GlobalLock(h));
    EXPECT_EQ(std::memcmp(p, "\0\0\0\0\0\0\0\0", 8), 0);
    std::memcpy(p, "abcdefgh", 8);
    // GlobalUnlock returns false once the lock count is back to zero.
    EXPECT_FALSE(GlobalUnlock(h));
    ASSERT_EQ(GlobalReAlloc(h, 16, GMEM_ZEROINIT), h);
    EXPECT_EQ(GlobalSize(h), 16u);
    p = static_cast<char*>(GlobalLock(h));
    EXPECT_EQ(std::memcmp(p, "abcdefgh\0\0\0\0\0\0\0\0", 16), 0);
    GlobalUnlock(h);
    EXPECT_EQ(GlobalFree(h), nullptr);
    EXPECT_EQ(GlobalLock(h), nullptr);
    // Freeing a handle already freed fails and returns that handle.
    EXPECT_EQ(GlobalFree(h), h);
}

TEST(Memory, LocalHeapRefusesWhatOneSegmentCannotHold) {
    EXPECT_EQ(LocalAlloc(LHND, 65536), nullptr);
    HLOCAL a = LocalAlloc(LHND, 40000);
    ASSERT_NE(a, nullptr);
    // 40000 + 30000 exceeds one 65536-byte segment, while 40000 + 8500 fits; once both are freed,
    // 60000 fits alone.
    EXPECT_EQ(LocalAlloc(LHND, 30000), nullptr);
    HLOCAL b = LocalAlloc(LPTR, 8500);
    EXPECT_NE(b, nullptr);
    EXPECT_EQ(LocalFree(a), nullptr);
    EXPECT_EQ(LocalFree(b), nullptr);
    HLOCAL c = LocalAlloc(LHND, 60000);
    EXPECT_NE(c, nullptr);
    LocalFree(c);
}

TEST(Memory, FreeSpaceIsWhatTheGlobalHeapOfTheMachineHasLeft) {
    const DWORD avant = GetFreeSpace(0);
    EXPECT_LE(avant, DWORD(16u << 20));
    // 16u << 20 is 16777216 bytes, so the free space must lie between 15 and 16 MiB.
    EXPECT_GT(avant, DWORD(15u << 20));
    HGLOBAL h = GlobalAlloc(GHND, 100000);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(GetFreeSpace(0), avant - 100000);
    ASSERT_EQ(GlobalReAlloc(h, 150000, 0), h);
    EXPECT_EQ(GetFreeSpace(0), avant - 150000);
    // What is not left cannot be had.
    EXPECT_EQ(GlobalAlloc(GHND, GetFreeSpace(0) + 1), nullptr);
    EXPECT_EQ(GlobalFree(h), nullptr);
    EXPECT_EQ(GetFreeSpace(0), avant);
}
