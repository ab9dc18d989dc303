/*
 * Tests for nested error recovery. ErrorProtect runs a body and returns the code raised inside it,
 * or 0 when the body ends normally. ErrorBuild pairs a building step with a cleanup that the tests
 * expect to run when a raise passes through it. Each test measures HeapLiveCount and
 * ErrorContextDepth before and after, so any block a partial build leaks, or any context left
 * open, shows as a difference. Heap-budget exhaustion and opening too many contexts are both
 * expected to reach the opener as kErrorMemory.
 */
#include "mostrel/error_context.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "mostrel/heap.h"

namespace mostrel {
namespace {

// A node built out of several allocations, as the editor's building routines do.
struct Node {
    // a and b are separate heap blocks freed here, and child is a unique_ptr, so destroying one
    // Node frees the whole chain below it.
    void* a = nullptr;
    void* b = nullptr;
    std::unique_ptr<Node> child;
    ~Node() {
        HeapDelete(a);
        HeapDelete(b);
    }
};

// Builds a chain of depth+1 nodes with two 64-byte blocks each, and raises code at the node whose
// depth equals fail_code_at_depth, after its first block but before its second. Passing -1 never
// fails, because depth never goes below 0. Each level's cleanup resets its own node, so a raise at
// depth 0 frees that node's one block and then both blocks of every level above it as the raise
// passes out.
std::unique_ptr<Node> BuildTree(int depth, int fail_code_at_depth, int code) {
    auto node = std::make_unique<Node>();
    ErrorBuild(
        [&] {
            node->a = HeapNew(64);
            if (depth == fail_code_at_depth)
                ErrorRaise(code);
            node->b = HeapNew(64);
            if (depth > 0)
                node->child = BuildTree(depth - 1, fail_code_at_depth, code);
        },
        [&] { node.reset(); });
    return node;
}

TEST(ErrorContext, NestedBuildersUnwindAndFreeWhatTheyBuilt) {
    std::uint16_t count = HeapLiveCount();
    int depth = ErrorContextDepth();
    // Both codes go through the same path, so the unwinding does not depend on which code is
    // raised.
    for (int code : {kErrorMemory, kErrorBadData}) {
        std::unique_ptr<Node> tree;
        int got = ErrorProtect([&] { tree = BuildTree(5, 0, code); });
        // The received code reaches the outer context unchanged.
        EXPECT_EQ(got, code);
        EXPECT_EQ(tree, nullptr);
        EXPECT_EQ(HeapLiveCount(), count);
        EXPECT_EQ(ErrorContextDepth(), depth);
    }
    std::unique_ptr<Node> tree;
    EXPECT_EQ(ErrorProtect([&] { tree = BuildTree(5, -1, 0); }), 0);
    // Six nodes (depths 5 down to 0) times two blocks each gives 12 live blocks.
    EXPECT_EQ(HeapLiveCount(), count + 12);
    tree.reset();
    EXPECT_EQ(HeapLiveCount(), count);
}

TEST(ErrorContext, ExhaustionUnderABudgetUnwindsNestedBuilders) {
    std::uint16_t count = HeapLiveCount();
    // The budget leaves room for at most seven more 64-byte blocks, fewer than the twelve the tree
    // needs, so an allocation fails partway through the build.
    HeapSetBudget(HeapLiveBytes() + 64 * 7);
    std::unique_ptr<Node> tree;
    EXPECT_EQ(ErrorProtect([&] { tree = BuildTree(5, -1, 0); }), kErrorMemory);
    HeapSetBudget(0);
    EXPECT_EQ(HeapLiveCount(), count);
}

TEST(ErrorContext, TheDepthIsLimitedToTwenty) {
    int deepest = 0;
    // Recurses without end, each level holding an ErrorContext; only the kErrorMemory raised past
    // the limit stops it. deepest keeps the last depth reached, and that depth counts
    // ErrorProtect's own context.
    std::function<void(int)> open = [&](int level) {
        ErrorContext context;
        deepest = ErrorContextDepth();
        open(level + 1);
    };
    int base = ErrorContextDepth();
    EXPECT_EQ(ErrorProtect([&] { open(0); }), kErrorMemory);
    EXPECT_EQ(deepest, kErrorContextMax);
    EXPECT_EQ(ErrorContextDepth(), base);
}

// What an opener sees: the code it resumes with and the depth at that point.
TEST(ErrorContext, OpenRaiseAndCloseAsWritten) {
    // -1 marks a field the case did not record.
    struct Seen {
        int code = -1, depth_in = -1, depth_after = -1;
    };
    struct Case {
        const char* what;
        std::function<Seen()> run;
        Seen expected; // depths relative to the depth before the case
    };
    const int base = ErrorContextDepth();
    const Case cases[] = {
        {"an opening on the normal path returns 0 and closes once",
         [] {
             Seen s;
             s.code = ErrorProtect([&] { s.depth_in = ErrorContextDepth(); });
             s.depth_after = ErrorContextDepth();
             return s;
         },
         {0, 1, 0}},
        {"a raise resumes the opener with its code, the depth back",
         [] {
             Seen s;
             s.code = ErrorProtect([&] {
                 s.depth_in = ErrorContextDepth();
                 ErrorRaise(kErrorBadData);
             });
             s.depth_after = ErrorContextDepth();
             return s;
         },
         {kErrorBadData, 1, 0}},
        {"a raise of 0 still reaches the failure branch",
         [] {
             Seen s;
             s.code = ErrorProtect([] { ErrorRaise(0); });
             // Any nonzero code collapses to 1, so the case checks only that a raise of 0 does not
             // look like the normal path's 0.
             s.code = s.code == 0 ? 0 : 1;
             s.depth_after = ErrorContextDepth();
             return s;
         },
         {1, -1, 0}},
        {"nested: the inner opener takes the raise, the outer one the next",
         [] {
             Seen s;
             s.code = ErrorProtect([&] {
                 const int inner = ErrorProtect([] { ErrorRaise(kErrorMemory); });
                 // Should read 1, only the outer context, once the inner opener has returned. -2
                 // marks an inner opener that did not get kErrorMemory.
                 s.depth_in = inner == kErrorMemory ? ErrorContextDepth() : -2;
                 ErrorRaise(kErrorBadData);
             });
             s.depth_after = ErrorContextDepth();
             return s;
         },
         {kErrorBadData, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Seen seen = c.run();
        EXPECT_EQ(seen.code, c.expected.code);
        // A negative expected depth_in means the case never set it, so the field must still be -1.
        EXPECT_EQ(seen.depth_in, c.expected.depth_in < 0 ? -1 : base + c.expected.depth_in);
        EXPECT_EQ(seen.depth_after, base + c.expected.depth_after);
    }
}

} // namespace
} // namespace mostrel
