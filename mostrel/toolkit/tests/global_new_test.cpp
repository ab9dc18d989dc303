/*
 * Checks that global new and delete use the toolkit heap's live count, and that an exhausted
 * budget raises kErrorMemory inside ErrorProtect.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "mostrel/error_context.h"
#include "mostrel/heap.h"

namespace mostrel {
namespace {

TEST(GlobalNew, ObjectsComeFromTheToolkitAllocator) {
    std::uint16_t count = HeapLiveCount();
    auto object = std::make_unique<std::string>(100, 'x');
    std::vector<int> array(1000);
    // Three blocks: the string object, its 100-character buffer and the vector's buffer.
    EXPECT_EQ(HeapLiveCount(), count + 3);
    object.reset();
    EXPECT_EQ(HeapLiveCount(), count + 1);
}

TEST(GlobalNew, ExhaustionRaisesErrorOne) {
    HeapSetBudget(HeapLiveBytes() + 100);
    int code = ErrorProtect([] { std::vector<char> big(1000); });
    HeapSetBudget(0);
    EXPECT_EQ(code, kErrorMemory);
    int* zero = new int[0];
    EXPECT_NE(zero, nullptr);
    delete[] zero;
}

} // namespace
} // namespace mostrel
