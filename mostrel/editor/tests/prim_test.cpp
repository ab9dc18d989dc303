/*
 * Tests for the editor's item layer: the pool that hands out control-point nodes in blocks, the
 * type table's storage rows, creating items from entry codes, reading and writing item records,
 * cloning with an offset, and editing doubly linked item lists through index lists. ReadOne reads
 * a record and Record writes one back, so byte tests check both directions. List tests use
 * Letters, point items whose colour byte holds a letter, so a list's order can be compared as a
 * string.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "editor/transform.h"
#include "editor_fixture.h"

namespace mostrel::editor {
namespace {

using testing::Make;
using testing::ReadOne;
using testing::Record;

TEST(PointPool, BlocksOf62AreTakenAndGivenBackWhole) {
    int before = PointPoolInfo().blocks;
    std::vector<ControlPoint*> nodes;
    for (int i = 0; i < kPoolBlockNodes; ++i)
        nodes.push_back(PointTake());
    // A fresh pool may still hold a partly used block from other tests: count from a full one.
    int after62 = PointPoolInfo().blocks;
    // One block's worth of nodes needs at most one new block, because a partly used block may
    // already supply some of them.
    EXPECT_LE(after62 - before, 1);
    for (int i = 0; i < kPoolBlockNodes; ++i)
        nodes.push_back(PointTake());
    // A second block's worth cannot fit in what was left, so the pool now holds at least one more
    // block.
    EXPECT_GE(PointPoolInfo().blocks, after62 + 1);
    // A node on the free list is handed out before the block's unused room.
    ControlPoint* freed = nodes.back();
    nodes.pop_back();
    PointRelease(freed);
    // The node just released is the next one handed out.
    EXPECT_EQ(PointTake(), freed);
    nodes.push_back(freed);
    for (ControlPoint* n : nodes)
        PointRelease(n);
    // Once every node is released, the blocks this test added are gone and the free list is empty.
    EXPECT_EQ(PointPoolInfo().blocks, before);
    EXPECT_EQ(PointPoolInfo().free_listed, 0);
    // The pool still hands out nodes after giving its blocks back.
    ControlPoint* again = PointTake();
    EXPECT_NE(again, nullptr);
    PointRelease(again);
}

TEST(PointPool, NodesReleasedAcrossManyBlocksAreReusedAndTheirBlocksGoBack) {
    const int before = PointPoolInfo().blocks;
    constexpr int kBlocks = 40;
    std::vector<ControlPoint*> nodes;
    // Forty blocks' worth of nodes, so the released nodes spread over many blocks.
    for (int i = 0; i < kBlocks * kPoolBlockNodes; ++i)
        nodes.push_back(PointTake());
    const int full = PointPoolInfo().blocks;
    // Release every third node, scattered over all the blocks: none goes back,
    // and taking as many again reuses them without a new block.
    std::vector<ControlPoint*> kept, released;
    for (std::size_t i = 0; i < nodes.size(); ++i)
        (i % 3 == 1 ? released : kept).push_back(nodes[i]);
    for (ControlPoint* n : released)
        PointRelease(n);
    // A block with any node still taken stays in the pool.
    EXPECT_EQ(PointPoolInfo().blocks, full);
    EXPECT_EQ(PointPoolInfo().free_listed, int(released.size()));
    std::vector<ControlPoint*> again;
    for (std::size_t i = 0; i < released.size(); ++i)
        again.push_back(PointTake());
    EXPECT_EQ(PointPoolInfo().blocks, full);
    EXPECT_EQ(PointPoolInfo().free_listed, 0);
    // Sorting both lists makes the check about which nodes come back, not their order.
    std::sort(again.begin(), again.end());
    std::sort(released.begin(), released.end());
    EXPECT_EQ(again, released);
    // Everything back, from the last block to the first, with the blocks
    // half released in between: each block leaves as its last node does.
    for (ControlPoint* n : again)
        PointRelease(n);
    // The kept nodes go back in the reverse of the order they were taken.
    for (auto it = kept.rbegin(); it != kept.rend(); ++it)
        PointRelease(*it);
    EXPECT_EQ(PointPoolInfo().blocks, before);
    EXPECT_EQ(PointPoolInfo().free_listed, 0);
}

TEST(TypeTable, RowsThatDecideStorage) {
    struct Row {
        int type;
        const char* keyword;
        int flags, points, file_code;
    } rows[] = {{kPoint, "Point", 0x021, 1, -1},         {kPLine, "PLine", 0x023, 0, -1},
                {kCircle, "Circle", 0x027, 2, -1},       {kFiller, "Filler", 0x0A3, 0, -1},
                {kEllipse, "Ellipse", 0x033, 2, 3},      {kEllipseAngle, "EllipseAngle", 0x070, 3, 11},
                {kBlock, "Block", 0x2A8, 0, -1},         {kXFiller, "XFiller", 0x0A8, 1, -1},
                {kJustString, "JustifyedString", 0x528, 1, -1}};
    // The keyword goes into each message so a failing row can be found.
    for (const Row& r : rows) {
        EXPECT_STREQ(TypeTable(r.type).keyword, r.keyword);
        EXPECT_EQ(TypeTable(r.type).flags, r.flags) << r.keyword;
        EXPECT_EQ(TypeTable(r.type).points, r.points) << r.keyword;
        EXPECT_EQ(TypeTable(r.type).file_code, r.file_code) << r.keyword;
    }
}

TEST(PrimCreate, EntryCodesGiveTheirMemoryTypes) {
    struct Row {
        int code, type;
    } rows[] = {{0, 0}, {2, 2}, {3, 12}, {4, 13}, {5, 14}, {7, 18}, {8, 19}, {11, 15}, {16, 16}, {17, 17}};
    for (const Row& r : rows) {
        std::unique_ptr<Prim> p(PrimCreate(r.code));
        ASSERT_NE(p, nullptr) << r.code;
        EXPECT_EQ(p->type, r.type);
        // Every created item starts with levels 0xFFFF and steps 51.
        EXPECT_EQ(p->levels, 0xFFFF);
        EXPECT_EQ(p->steps, 51);
    }
    std::unique_ptr<Prim> circle(PrimCreate(3));
    EXPECT_TRUE(circle->Circular());
    // Memory types 12 to 15, 18 and 19 are refused as entry codes, and so are 22 and -1.
    for (int code : {12, 13, 14, 15, 18, 19, 22, -1})
        EXPECT_EQ(PrimCreate(code), nullptr) << code;
    std::unique_ptr<Prim> quadrat(PrimCreate(kQuadrat));
    // Cloning a quadrat item gives no copy.
    EXPECT_EQ(PrimClone(*quadrat, {}), nullptr);
}

TEST(PrimRead, PointRecordByteByByte) {
    // Type 0, levels 0x34 0x12 read little-endian as 0x1234, colour 5, width 2, then x 1 and y
    // 0xFFFE as -2; the final 0 is the next record's type byte.
    std::vector<std::uint8_t> bytes = {0, 0x34, 0x12, 5, 2, 1, 0, 0xFE, 0xFF, 0};
    Prim* p;
    ASSERT_EQ(ReadOne(bytes, p), 0);
    std::unique_ptr<Prim> owned(p);
    EXPECT_EQ(p->type, kPoint);
    EXPECT_EQ(p->levels, 0x1234);
    EXPECT_EQ(p->colour, 5);
    EXPECT_EQ(p->width, 2);
    EXPECT_EQ(p->head->pos(), (Point{1, -2}));
    // The record ends one byte early: the trailing byte is the next type byte.
    bytes.pop_back();
    // Writing the item back gives the same bytes, less the trailing type byte.
    EXPECT_EQ(Record(*p), bytes);
}

TEST(PrimRead, CircularEllipsesAreStoredAsCircles) {
    std::unique_ptr<EllipsePrim> e(Make<EllipsePrim>(3, {{10, 10}, {20, 10}}));
    // Equal a and c with b zero makes the ellipse circular.
    e->shape = {40, 0, 40};
    auto bytes = Record(*e);
    EXPECT_EQ(bytes[0], kCircle);
    // 15 bytes in all.
    EXPECT_EQ(bytes.size(), 1u + 2 + 4 + 8); // no shape words
    // A trailing type byte for the next record, as in the point test.
    bytes.push_back(0);
    Prim* back;
    ASSERT_EQ(ReadOne(bytes, back), 0);
    std::unique_ptr<Prim> owned(back);
    // The circle record reads back as an ellipse, and its a and c are 50 instead of the 40 that
    // were set, because the shape words were not stored.
    EXPECT_EQ(back->type, kEllipse);
    EXPECT_EQ(back->shape.a, 50);
    EXPECT_EQ(back->shape.c, 50);
    // A nonzero b or an a that differs from c keeps the ellipse record.
    for (Shape s : {Shape{40, 1, 40}, Shape{40, 0, 41}}) {
        e->shape = s;
        EXPECT_EQ(Record(*e)[0], kEllipse);
    }
}

TEST(PrimRead, BadRecordsAreRefused) {
    struct Row {
        const char* what;
        std::vector<std::uint8_t> bytes;
        int code;
    } rows[] = {
        {"type 20", {20, 0, 0, 0}, kErrorBadData},
        {"type 21", {21, 0, 0, 0}, kErrorBadData},
        {"points cut", {1, 0, 0, 1, 0, 1, 5, 0}, kErrorBadData},
        {"polyline of no points", {2, 0, 0, 0, 0, 0, 0, 1, 0}, kErrorBadData},
        {"polyline count beyond the data", {2, 0xFF, 0x7F, 0, 0, 0, 0, 1, 0}, kErrorBadData},
        {"string without its zero", {7, 0, 0, 0, 0, 0, 0, 0, 2, 0, 'a', 'b', 0}, kErrorBadData},
        {"string longer than the data", {7, 0, 0, 0, 0, 0, 0, 0, 50, 0, 'a', 0}, kErrorBadData},
        {"group of negative count", {16, 0, 0, 0xFF, 0xFF, 0}, kErrorBadData},
        {"unknown boundary kind", {17, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 2, 0}, kErrorBadData},
    };
    for (const Row& r : rows) {
        Prim* p;
        EXPECT_EQ(ReadOne(r.bytes, p), r.code) << r.what;
        // A refused record leaves the out pointer null.
        EXPECT_EQ(p, nullptr) << r.what;
    }
    // A type byte that ends the stream gives no item.
    Prim* none;
    // A stream holding only a type byte returns 0 and gives no item.
    EXPECT_EQ(ReadOne({0}, none), 0);
    EXPECT_EQ(none, nullptr);
}

TEST(PrimClone, CopiesMovedByTheOffset) {
    std::unique_ptr<Prim> line(Make(kLine, {{0, 0}, {10, 5}}));
    line->colour = 3;
    // The offset is added to each point: (0,0) becomes (7,-2) and (10,5) becomes (17,3).
    std::unique_ptr<Prim> copy(PrimClone(*line, {7, -2}));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->head->pos(), (Point{7, -2}));
    EXPECT_EQ(copy->tail->pos(), (Point{17, 3}));
    EXPECT_EQ(copy->colour, 3);
    std::unique_ptr<Prim> circle(Make(3, {{0, 0}, {10, 0}}));
    std::unique_ptr<Prim> moved(PrimClone(*circle, {1, 1}));
    // The clone of a circle made from entry code 3 has a and c at 50 and b at 0.
    EXPECT_EQ(moved->shape.a, 50);
    EXPECT_EQ(moved->shape.b, 0);
    EXPECT_EQ(moved->shape.c, 50);
}

// Lists of single letters: the item's colour names it.
struct Letters {
    PrimList list;
    explicit Letters(const char* letters) {
        for (const char* c = letters; *c; ++c) {
            Prim* p = PrimCreate(kPoint);
            // The letter's character code is stored as the colour.
            p->colour = std::int8_t(*c);
            AppendObject(list, p);
        }
    }
    ~Letters() { ClearObjects(list); }
    std::string Names() const {
        std::string s;
        for (Prim* p = list.head; p; p = p->next)
            s += char(p->colour);
        // The backward links agree with the forward ones.
        std::string back;
        for (Prim* p = list.tail; p; p = p->prev)
            back.insert(back.begin(), char(p->colour));
        // The list is walked back through the prev links, and both walks must agree.
        EXPECT_EQ(s, back);
        EXPECT_EQ(int(s.size()), list.count);
        return s;
    }
};

TEST(IndexLists, TheExamples) {
    Letters abcd("ABCD");
    // {2, 0, 2} is a count followed by positions, here 0 and 2, so A and C are deleted.
    EXPECT_TRUE(DeleteIndexed(abcd.list, {2, 0, 2}));
    EXPECT_EQ(abcd.Names(), "BD");

    Letters ab("AB"), xy("XY");
    // X goes to position 0 and Y to position 2 of the result, which gives XAYB. The source list is
    // emptied.
    EXPECT_TRUE(InsertIndexed(ab.list, {2, 0, 2}, xy.list));
    EXPECT_EQ(ab.Names(), "XAYB");
    EXPECT_EQ(xy.list.count, 0);

    Letters moved("ABCD");
    // A moves from position 0 to position 3, which gives BCDA.
    EXPECT_TRUE(MoveIndexed(moved.list, {1, 0}, {1, 3}));
    EXPECT_EQ(moved.Names(), "BCDA");

    Letters other("Z");
    // A node from another list has no index, so the result is empty.
    EXPECT_TRUE(IndexOf(moved.list, other.list.head).empty());
    // In BCDA the tail A is at position 3.
    EXPECT_EQ(IndexOf(moved.list, moved.list.tail), (IndexList{1, 3}));
    // IndexRange(3, 2) gives a count of 3 followed by positions 2, 3 and 4.
    EXPECT_EQ(IndexRange(3, 2), (IndexList{3, 2, 3, 4}));

    Letters copied("");
    // Positions 1 and 3 of BCDA are C and A.
    EXPECT_TRUE(CloneIndexed(moved.list, {2, 1, 3}, copied.list));
    EXPECT_EQ(copied.Names(), "CA");
}

TEST(IndexLists, PositionsBeyondTheListOrOutOfOrderAreRefused) {
    Letters abcd("ABCD");
    // The refused lists are: a position past the four items, positions out of order, a repeated
    // position, and a count larger than the positions given.
    for (const IndexList& bad : {IndexList{1, 4}, IndexList{2, 2, 1}, IndexList{2, 1, 1}, IndexList{3, 0, 1}})
        EXPECT_FALSE(DeleteIndexed(abcd.list, bad));
    // A refused index list leaves the list unchanged.
    EXPECT_EQ(abcd.Names(), "ABCD");
    Letters x("X");
    EXPECT_FALSE(InsertIndexed(abcd.list, {1, 6}, x.list));
    // A refused insert leaves the source list's item where it was.
    EXPECT_EQ(x.list.count, 1);
}

TEST(ReadObjects, MoreItemsThanStoredIsBadData) {
    std::vector<std::uint8_t> bytes = {0, 0, 0, 1, 1, 0, 0, 0, 0};
    MemoryInStream s(bytes.data(), bytes.size());
    RecordIn in(s);
    PrimList list;
    // The stream holds one point record, but two are asked for. ErrorProtect turns the failure
    // into kErrorBadData.
    EXPECT_EQ(ErrorProtect([&] { ReadObjects(list, in, 2); }), kErrorBadData);
    // The item that was read stays in the list, so the list must be cleared.
    EXPECT_EQ(list.count, 1);
    ClearObjects(list);
}

} // namespace
} // namespace mostrel::editor
