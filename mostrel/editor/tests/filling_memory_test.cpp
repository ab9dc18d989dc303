// Computing exact fillings when memory runs out.
#include <gtest/gtest.h>

#include <memory>

#include "editor_fixture.h"
#include "mostrel/heap.h"

namespace mostrel::editor::testing {
namespace {

TEST(FillingMemory, ExhaustionRaisesMemoryErrorAndKeepsTheGroup) {
    std::unique_ptr<BlockPrim> g(static_cast<BlockPrim*>(PrimCreate(kBlock)));
    AppendObject(g->members, Make(kCircle, {{0, 0}, {80, 0}}));
    AppendObject(g->members, Make(kLine, {{-100, 0}, {100, 0}}));
    auto* xf = static_cast<XFillerPrim*>(PrimCreateAt(kXFiller, {{0, 20}}));
    AppendObject(g->members, xf);
    // Capping the heap at the bytes now live makes the recompute's first new allocation fail,
    // which ErrorProtect turns into a returned code; the budget is reset to 0 before anything is
    // checked.
    HeapSetBudget(HeapLiveBytes());
    const int code = ErrorProtect([&] { FillingsRecompute(g->members); });
    HeapSetBudget(0);
    EXPECT_EQ(code, kErrorMemory);
    // The failed recompute must leave the circle, the line and the filler all still in the group.
    EXPECT_EQ(g->members.count, 3);
    // With memory back the same group computes.
    FillingsRecompute(g->members);
    EXPECT_GT(xf->portions.count, 0);
}

} // namespace
} // namespace mostrel::editor::testing
