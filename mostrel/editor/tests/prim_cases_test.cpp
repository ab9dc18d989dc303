// The base item, its type tables and its control points, case by case.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editor_fixture.h"
#include "mostrel/heap.h"

namespace mostrel::editor {
namespace {

using testing::Make;
using testing::ReadOne;
using testing::Record;

// New items: the editor's current colour, pattern and filling, the fixed
// defaults, the table's priority and as many points as the kind has.
TEST(PrimCreateCases, NewItemsTakeTheCurrentAttributes) {
    const CurrentAttrs saved = Current();
    Current().colour = 5;
    Current().pattern = 2;
    Current().filling = 7;
    const struct {
        int code, type, points, priority;
    } rows[] = {
        {0, 0, 1, 0},   {1, 1, 2, 5},   {2, 2, 3, 5},   {3, 12, 2, 4},  {4, 13, 3, 4},
        {5, 14, 3, 3},  {6, 6, 4, 4},   {9, 9, 3, 5},   {10, 10, 3, 5}, {11, 15, 3, 1},
        {16, 16, 9, 6}, {17, 17, 1, 0}, {20, 20, 2, 0}, {21, 21, 3, 0},
    };
    for (const auto& r : rows) {
        std::unique_ptr<Prim> p(PrimCreate(r.code));
        ASSERT_NE(p, nullptr) << r.code;
        EXPECT_EQ(p->type, r.type) << r.code;
        EXPECT_EQ(p->count, r.points) << r.code;
        EXPECT_EQ(p->priority, r.priority) << r.code;
        EXPECT_EQ(p->colour, 5) << r.code;
        // An angle mark draws no line pattern.
        EXPECT_EQ(p->pattern, r.code == kAngle ? 0 : 2) << r.code;
        EXPECT_EQ(p->filling, 7) << r.code;
        EXPECT_EQ(p->width, 1) << r.code;
        EXPECT_EQ(p->steps, 51) << r.code;
        EXPECT_EQ(p->levels, 0xFFFF) << r.code;
        EXPECT_EQ(p->selected, 0) << r.code;
        EXPECT_EQ(p->next, nullptr);
        EXPECT_EQ(p->prev, nullptr);
        EXPECT_TRUE(p->Circular()) << r.code;
        EXPECT_EQ(p->rshape.a, 50) << r.code;
        EXPECT_EQ(p->rshape.c, 50) << r.code;
        // A curve starts as a diagonal the user can bend.
        int i = 0;
        for (ControlPoint* c = p->head; c; c = c->next, ++i) {
            const std::int16_t v = std::int16_t(r.code == kBezier ? 40 * i : 0);
            EXPECT_EQ(c->pos(), (Point{v, v})) << r.code;
        }
    }
    for (int code : {12, 13, 14, 15, 18, 19, 22, 255})
        EXPECT_EQ(PrimCreate(code), nullptr) << code;
    Current() = saved;
}

// Base records read field by field, in the order the attribute flags give.
TEST(PrimReadCases, BaseRecords) {
    const struct {
        const char* what;
        std::vector<std::uint8_t> bytes;
        std::string expected; // type levels colour pattern steps width filling shape | points
    } rows[] = {
        {"line: pattern sign-extended",
         {1, 3, 0, 4, 0xFF, 2, 1, 0, 2, 0, 3, 0, 4, 0, 0},
         "1 3 4 -1 10 2 0 50,0,50 | 1,2 3,4"},
        {"circle: steps, no shape",
         {3, 1, 0, 4, 2, 20, 3, 10, 0, 10, 0, 30, 0, 10, 0, 0},
         "12 1 4 2 20 3 0 50,0,50 | 10,10 30,10"},
        {"ellipse: shape, no steps",
         {12, 1, 0, 4, 2, 3, 40, 0, 1, 0, 40, 0, 10, 0, 10, 0, 30, 0, 10, 0, 0},
         "12 1 4 2 10 3 0 40,1,40 | 10,10 30,10"},
        {"polyline: the count before the level word",
         {2, 4, 0, 1, 0, 4, 0, 1, 0, 0, 0, 0, 5, 0, 0, 0, 5, 0, 5, 0, 0, 0, 5, 0, 0},
         "2 1 4 0 10 1 0 50,0,50 | 0,0 5,0 5,5 0,5"},
        {"filling: the filling byte after the points",
         {10, 3, 0, 2, 0, 4, 0, 1, 0, 0, 0, 0, 5, 0, 0, 0, 5, 0, 5, 0, 9, 0},
         "10 2 4 0 10 1 9 50,0,50 | 0,0 5,0 5,5"},
    };
    for (const auto& r : rows) {
        Prim* p = nullptr;
        ASSERT_EQ(ReadOne(r.bytes, p), 0) << r.what;
        ASSERT_NE(p, nullptr) << r.what;
        std::unique_ptr<Prim> owned(p);
        std::string got = std::to_string(p->type) + " " + std::to_string(p->levels) + " " +
                          std::to_string(p->colour) + " " + std::to_string(p->pattern) + " " +
                          std::to_string(p->steps) + " " + std::to_string(p->width) + " " +
                          std::to_string(p->filling) + " " + std::to_string(p->shape.a) + "," +
                          std::to_string(p->shape.b) + "," + std::to_string(p->shape.c) + " |";
        for (ControlPoint* c = p->head; c; c = c->next)
            got += " " + std::to_string(c->x) + "," + std::to_string(c->y);
        EXPECT_EQ(got, r.expected) << r.what;
        // Written back, the record is the same bytes (the next type byte aside).
        std::vector<std::uint8_t> record(r.bytes.begin(), r.bytes.end() - 1);
        if (r.bytes[0] != kCircle) {
            EXPECT_EQ(Record(*p), record) << r.what;
        }
    }
}

TEST(PrimReadCases, WithoutLevelWordsAndBadStarts) {
    {
        NoLevelWordsRaise raise;
        Prim* p = nullptr;
        ASSERT_EQ(ReadOne({0, 4, 2, 10, 0, 20, 0, 0}, p), 0);
        std::unique_ptr<Prim> owned(p);
        EXPECT_EQ(p->levels, 0xFFFF);
        EXPECT_EQ(p->colour, 4);
        EXPECT_EQ(p->head->pos(), (Point{10, 20}));
    }
    const struct {
        const char* what;
        std::vector<std::uint8_t> bytes;
        int code;
    } rows[] = {
        {"type 255", {0xFF, 0, 0, 0}, kErrorBadData},
        {"cut in the level word", {1, 3}, kErrorBadData},
        {"cut in the shape words", {12, 1, 0, 4, 2, 3, 40, 0, 1}, kErrorBadData},
        {"no type byte at all", {}, kErrorBadData},
    };
    for (const auto& r : rows) {
        Prim* p = nullptr;
        EXPECT_EQ(ReadOne(r.bytes, p), r.code) << r.what;
        EXPECT_EQ(p, nullptr) << r.what;
    }
}

// Kinds with a shape are stored under their circle's code when circular, with
// that code's attributes.
TEST(PrimWriteCases, CircularKindsTakeTheirFileCodes) {
    const struct {
        int type;
        std::initializer_list<Point> points;
        int code;
        const char* keyword;
    } rows[] = {
        {kCircle, {{0, 0}, {10, 0}}, kCircle, "Circle"},
        {kCircle3, {{0, 0}, {10, 0}, {0, 10}}, kCircle3, "Circle3"},
        {kArc, {{0, 0}, {10, 0}, {0, 10}}, kArc, "Arc"},
        {kAngle, {{0, 0}, {10, 0}, {0, 10}}, kAngle, "Angle"},
    };
    for (const auto& r : rows) {
        std::unique_ptr<Prim> p(Make(r.type, r.points));
        p->shape = {40, 0, 40};
        p->steps = 20;
        std::vector<std::uint8_t> bytes = Record(*p);
        EXPECT_EQ(bytes[0], r.code) << r.keyword;
        std::string text;
        p->Print(text);
        EXPECT_EQ(text.rfind(std::string("\n") + r.keyword + " ", 0), 0u) << text;
        EXPECT_EQ(text.find(" 40 0 40"), std::string::npos) << "no shape: " << text;
        bytes.push_back(0);
        Prim* back = nullptr;
        ASSERT_EQ(ReadOne(bytes, back), 0) << r.keyword;
        std::unique_ptr<Prim> owned(back);
        EXPECT_EQ(back->type, p->type) << r.keyword;
        EXPECT_TRUE(back->Circular()) << r.keyword;
        EXPECT_EQ(back->shape.a, 50) << r.keyword;
        if (TypeTable(r.code).flags & kFlagSteps) {
            EXPECT_EQ(back->steps, 20) << r.keyword;
        }
    }
    // Not circular: the own code, the shape, and steps not kept.
    std::unique_ptr<Prim> e(Make(kCircle, {{0, 0}, {10, 0}}));
    e->shape = {40, 1, 40};
    e->steps = 20;
    std::vector<std::uint8_t> bytes = Record(*e);
    EXPECT_EQ(bytes[0], kEllipse);
    bytes.push_back(0);
    Prim* back = nullptr;
    ASSERT_EQ(ReadOne(bytes, back), 0);
    std::unique_ptr<Prim> owned(back);
    EXPECT_EQ(back->shape.b, 1);
    EXPECT_EQ(back->steps, 10);
}

TEST(ControlPointCases, ListsAndMoves) {
    std::unique_ptr<Prim> p(Make(kPLine, {{1, 1}, {2, 2}, {3, 3}}));
    ControlPoint* old_tail = p->tail;
    ControlPoint* added = p->AddPoint({4, 4});
    EXPECT_EQ(p->count, 4);
    EXPECT_EQ(p->tail, added);
    EXPECT_EQ(added->prev, old_tail);
    EXPECT_EQ(p->PointIndex(p->PointAt(2)), 2);
    std::unique_ptr<Prim> other(Make(kLine, {{0, 0}, {1, 1}}));
    EXPECT_EQ(p->PointIndex(other->head), -2);
    // Head, tail and a middle node go; the neighbours close up.
    p->RemovePoint(p->head);
    p->RemovePoint(p->tail);
    EXPECT_EQ(p->head->pos(), (Point{2, 2}));
    EXPECT_EQ(p->tail->pos(), (Point{3, 3}));
    EXPECT_EQ(p->head->prev, nullptr);
    EXPECT_EQ(p->tail->next, nullptr);
    p->AddPoint({5, 5});
    p->RemovePoint(p->head->next);
    EXPECT_EQ(p->count, 2);
    EXPECT_EQ(p->head->next, p->tail);
    EXPECT_EQ(p->tail->prev, p->head);
    EXPECT_EQ(p->tail->pos(), (Point{5, 5}));
    p->RemovePoint(p->tail);
    p->RemovePoint(p->head);
    EXPECT_EQ(p->head, nullptr);
    EXPECT_EQ(p->tail, nullptr);
    EXPECT_EQ(p->count, 0);

    // Moves start from the remembered place each time; commit keeps or undoes.
    std::unique_ptr<Prim> q(Make(kLine, {{10, 10}, {0, 0}}));
    ControlPoint* c = q->head;
    EXPECT_EQ(q->RememberPoint(c), 1);
    EXPECT_EQ(q->MovePoint(c, {15, 3}, {5, 5}), 1);
    EXPECT_EQ(c->pos(), (Point{20, 8}));
    q->MovePoint(c, {25, 3}, {5, 5});
    EXPECT_EQ(c->pos(), (Point{30, 8}));
    q->CommitPoint(c, 0);
    EXPECT_EQ(c->pos(), (Point{10, 10}));
    q->MovePoint(c, {15, 3}, {5, 5});
    q->CommitPoint(c, 7);
    q->MovePoint(c, {5, 5}, {5, 5});
    EXPECT_EQ(c->pos(), (Point{20, 8})) << "committed: the new remembered place";
    // Beyond the 16-bit range a coordinate wraps as the word it is stored in.
    c->rx = 32000;
    q->MovePoint(c, {1000, 0}, {0, 0});
    EXPECT_EQ(c->x, -32536);

    // The whole item: points and shape remembered, then kept or undone.
    c->x = c->rx = 20;
    q->Remember();
    q->head->x = 99;
    q->tail->y = 99;
    q->shape = {40, 1, 40};
    q->Commit(0);
    EXPECT_EQ(q->head->pos(), (Point{20, 8}));
    EXPECT_EQ(q->tail->pos(), (Point{0, 0}));
    EXPECT_EQ(q->shape.b, 0);
    q->tail->y = 99;
    q->shape = {40, 1, 40};
    q->Commit(5);
    q->Commit(0);
    EXPECT_EQ(q->tail->pos(), (Point{0, 99}));
    EXPECT_EQ(q->shape.b, 1);

    std::string text;
    std::unique_ptr<Prim> point(Make(kPoint, {{-12, 7}}));
    point->Print(text);
    EXPECT_NE(text.find("\n-12 7\n"), std::string::npos) << text;
    EXPECT_EQ(Record(*point).back(), 0) << "y word 7 ends 07 00";
    std::unique_ptr<Prim> far(Make(kPoint, {{-1, 300}}));
    std::vector<std::uint8_t> bytes = Record(*far);
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.end() - 4, bytes.end()),
              (std::vector<std::uint8_t>{0xFF, 0xFF, 0x2C, 0x01}));
}

// Nodes come from the end of a fresh block towards its start; the last
// released is the first handed out; a block all free goes back at once.
TEST(PointPoolCases, OrderAndReturn) {
    const int before = PointPoolInfo().blocks;
    std::vector<ControlPoint*> filler;
    ControlPoint* first = nullptr;
    for (int i = 0; i <= kPoolBlockNodes && !first; ++i) {
        const int blocks = PointPoolInfo().blocks;
        ControlPoint* n = PointTake();
        if (PointPoolInfo().blocks > blocks)
            first = n;
        else
            filler.push_back(n);
    }
    ASSERT_NE(first, nullptr);
    const int with_fresh = PointPoolInfo().blocks;
    ControlPoint* a = PointTake();
    ControlPoint* b = PointTake();
    EXPECT_LT(a, first);
    EXPECT_LT(b, a);
    PointRelease(a);
    PointRelease(b);
    EXPECT_EQ(PointTake(), b);
    EXPECT_EQ(PointTake(), a);
    PointRelease(a);
    PointRelease(b);
    PointRelease(first);
    EXPECT_EQ(PointPoolInfo().blocks, with_fresh - 1) << "the fresh block went back";
    ControlPoint* again = PointTake();
    ASSERT_NE(again, nullptr);
    again->x = 1; // not freed memory (the sanitizer would say)
    PointRelease(again);
    for (ControlPoint* n : filler)
        PointRelease(n);
    EXPECT_EQ(PointPoolInfo().blocks, before);
}

// Takes nodes until one comes from a fresh block; returns that node and
// keeps the others for release.
ControlPoint* TakeUntilFreshBlock(std::vector<ControlPoint*>& others) {
    for (;;) {
        const int blocks = PointPoolInfo().blocks;
        ControlPoint* n = PointTake();
        if (PointPoolInfo().blocks > blocks)
            return n;
        others.push_back(n);
    }
}

// Blocks come from the program's allocator, so its count and its budget see
// them: one allocation per 62 nodes, given back with the last node.
TEST(PointPoolCases, BlocksAreTheProgramsAllocations) {
    const std::uint16_t live_before = HeapLiveCount();
    std::vector<ControlPoint*> others;
    ControlPoint* first = TakeUntilFreshBlock(others);
    const std::uint16_t live = HeapLiveCount();
    std::vector<ControlPoint*> block = {first};
    for (int i = 1; i < kPoolBlockNodes; ++i)
        block.push_back(PointTake());
    EXPECT_EQ(HeapLiveCount(), live) << "62 nodes, one allocation";
    ControlPoint* next = PointTake();
    EXPECT_EQ(HeapLiveCount(), live + 1) << "the 63rd takes a second block";
    PointRelease(next);
    EXPECT_EQ(HeapLiveCount(), live);
    for (int i = 0; i < kPoolBlockNodes - 1; ++i)
        PointRelease(block[std::size_t(i)]);
    EXPECT_EQ(HeapLiveCount(), live) << "61 of 62 back: the block stays";
    PointRelease(block.back());
    EXPECT_EQ(HeapLiveCount(), live - 1);
    for (ControlPoint* n : others)
        PointRelease(n);
    EXPECT_EQ(HeapLiveCount(), live_before);

    // Items made and destroyed leave no node and no block behind.
    const int blocks = PointPoolInfo().blocks;
    for (int i = 0; i < 1000; ++i)
        delete PrimCreate(kLine);
    EXPECT_EQ(HeapLiveCount(), live_before);
    EXPECT_EQ(PointPoolInfo().blocks, blocks);
}

// Gives a scripted answer for each record the allocator asks to drop.
class ScriptedReclaim : public ReclaimProvider {
public:
    int undo = 0, redo = 0;
    std::function<void()> on_drop = [] {};
    std::int16_t UndoCount(int slot) const override { return std::int16_t(slot == 0 ? undo : 0); }
    std::int16_t RedoCount(int slot) const override { return std::int16_t(slot == 0 ? redo : 0); }
    void JournalDropOldestRedo(int) override { --redo, on_drop(); }
    void JournalDropOldestUndo(int) override { --undo, on_drop(); }
    int BackgroundRasterFree() override { return 0; }
};

// With no room for another block, a node comes from what the reclaim gives
// back, else error 1; items being read or copied are then destroyed whole.
TEST(PointPoolCases, NoRoomForABlock) {
    ScriptedReclaim reclaim;
    HeapSetReclaimProvider(&reclaim);
    // Streams first: their buffers come from the heap too.
    const std::vector<std::uint8_t> line = {1, 0, 0, 1, 0, 1, 0, 0, 0, 0, 5, 0, 5, 0, 0};
    const std::vector<std::uint8_t> polyline = {2, 3, 0, 0, 0, 1, 0, 1, 0, 0, 0,
                                                0, 5, 0, 5, 0, 9, 0, 9, 0, 0};
    MemoryInStream line_stream(line.data(), line.size()),
        polyline_stream(polyline.data(), polyline.size());
    RecordIn line_in(line_stream), polyline_in(polyline_stream);
    const std::uint16_t live_before = HeapLiveCount();
    // Some nodes to give back later, then every node the blocks still hold.
    std::vector<ControlPoint*> drained = {PointTake(), PointTake(), PointTake()};
    HeapSetBudget(HeapLiveBytes() + 1); // 0 would mean no limit
    ASSERT_EQ(ErrorProtect([&] {
                  while (drained.size() < 100000)
                      drained.push_back(PointTake());
              }),
              kErrorMemory);
    std::unique_ptr<Prim> original;
    for (ControlPoint* n : {drained.back(), drained[drained.size() - 2]})
        PointRelease(n);
    drained.resize(drained.size() - 2);
    original.reset(Make(kLine, {{1, 2}, {3, 4}}));

    const struct {
        const char* what;
        std::function<void()> act;
    } rows[] = {
        {"a node", [] { PointTake(); }},
        {"a new item", [] { delete PrimCreate(kLine); }},
        {"a line read", [&] { delete PrimRead(line_in); }},
        {"a polyline read", [&] { delete PrimRead(polyline_in); }},
        {"an item copied",
         [&] {
             delete PrimClone(*original, {1, 1});
         }},
    };
    for (const auto& r : rows) {
        const std::uint16_t live = HeapLiveCount();
        EXPECT_EQ(ErrorProtect(r.act), kErrorMemory) << r.what;
        EXPECT_EQ(HeapLiveCount(), live) << r.what;
        EXPECT_EQ(PointPoolInfo().free_listed, 0) << r.what << ": no node left out";
    }

    // An undo record given back returns a node: that node, and no new block.
    reclaim.undo = 1;
    ControlPoint* given = drained.back();
    drained.pop_back();
    reclaim.on_drop = [&] { PointRelease(given); };
    const std::uint16_t live = HeapLiveCount();
    ControlPoint* got = nullptr;
    EXPECT_EQ(ErrorProtect([&] { got = PointTake(); }), 0);
    EXPECT_EQ(got, given);
    EXPECT_EQ(HeapLiveCount(), live);
    drained.push_back(got);

    // Redo records that free other memory: the pool asks until a block fits.
    reclaim.redo = 2;
    reclaim.on_drop = [&] {
        if (reclaim.redo == 0)
            HeapSetBudget(0);
    };
    EXPECT_EQ(ErrorProtect([&] { got = PointTake(); }), 0);
    EXPECT_EQ(reclaim.redo, 0);
    EXPECT_EQ(HeapLiveCount(), live + 1);
    drained.push_back(got);

    HeapSetBudget(0);
    HeapSetReclaimProvider(nullptr);
    original.reset();
    for (ControlPoint* n : drained)
        PointRelease(n);
    EXPECT_EQ(HeapLiveCount(), live_before);
}

// A record cut anywhere after its type byte gives no item and leaves none of
// its nodes behind.
TEST(PrimReadCases, CutRecordsLeaveNothingBehind) {
    const std::vector<std::uint8_t> records[] = {
        {1, 1, 0, 4, 0xFF, 2, 1, 0, 2, 0, 3, 0, 4, 0},
        {10, 3, 0, 2, 0, 4, 0, 1, 0, 0, 0, 0, 5, 0, 0, 0, 5, 0, 5, 0, 9},
        {12, 1, 0, 4, 2, 3, 40, 0, 1, 0, 40, 0, 10, 0, 10, 0, 30, 0, 10, 0},
    };
    for (const auto& record : records)
        for (std::size_t cut = 2; cut < record.size(); ++cut) {
            const std::uint16_t live = HeapLiveCount();
            const int blocks = PointPoolInfo().blocks;
            Prim* p = nullptr;
            EXPECT_EQ(testing::ReadOne({record.begin(), record.begin() + std::ptrdiff_t(cut)}, p),
                      kErrorBadData)
                << int(record[0]) << " cut at " << cut;
            EXPECT_EQ(p, nullptr);
            EXPECT_EQ(HeapLiveCount(), live);
            EXPECT_EQ(PointPoolInfo().blocks, blocks);
        }
}

class Calls : public NullPlotter {
public:
    std::string log;
    void SetColour(int c) override { log += "colour " + std::to_string(c) + "; "; }
    void SetLineStyle(int s) override { log += "style " + std::to_string(s) + "; "; }
    void Begin() override { log += "begin; "; }
    void End() override { log += "end; "; }
    void MoveTo(Point p) override {
        log += "move " + std::to_string(p.x) + "," + std::to_string(p.y) + "; ";
    }
    void LineTo(Point p) override {
        log += "line " + std::to_string(p.x) + "," + std::to_string(p.y) + "; ";
    }
};

TEST(PrimBaseCases, DrawRefreshFinish) {
    std::unique_ptr<Prim> line(Make(kLine, {{0, 0}, {10, 0}}));
    line->colour = 3;
    line->pattern = 2;
    for (int flag : {0, 1, -3}) {
        Calls g;
        line->Draw(g, flag);
        EXPECT_EQ(g.log, "colour 3; style 2; begin; move 0,0; line 0,0; line 10,0; end; ") << flag;
    }
    EXPECT_EQ(line->Refresh(nullptr, nullptr), 1);
    EXPECT_EQ(line->Finish(), line.get());
    line->RemovePoint(line->head);
    line->RemovePoint(line->head);
    Calls none;
    line->Draw(none, 0);
    EXPECT_EQ(none.log, "") << "no points: nothing to draw";
}

TEST(PrimCloneCases, CopiesAreWholeAndApart) {
    std::unique_ptr<Prim> e(Make(kCircle, {{0, 0}, {10, 10}}));
    e->shape = {40, 1, 40};
    e->colour = 9;
    e->width = 3;
    e->pattern = 2;
    e->filling = 4;
    e->steps = 20;
    e->levels = 5;
    e->selected = 1;
    std::unique_ptr<Prim> c(PrimClone(*e, {5, -5}));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->type, kEllipse);
    EXPECT_EQ(c->priority, 4);
    EXPECT_EQ(c->colour, 9);
    EXPECT_EQ(c->width, 3);
    EXPECT_EQ(c->pattern, 2);
    EXPECT_EQ(c->filling, 4);
    EXPECT_EQ(c->steps, 20);
    EXPECT_EQ(c->levels, 5);
    EXPECT_EQ(c->selected, 0);
    // The same ellipse, its form scaled to the usual size by the transformation.
    EXPECT_EQ(c->shape.a, 57);
    EXPECT_EQ(c->shape.b, 1);
    EXPECT_EQ(c->shape.c, 57);
    EXPECT_EQ(c->head->pos(), (Point{5, -5}));
    EXPECT_EQ(c->tail->pos(), (Point{15, 5}));
    EXPECT_EQ(c->head->rx, 5) << "remembered is current";
    EXPECT_EQ(c->tail->ry, 5);
    EXPECT_EQ(e->head->pos(), (Point{0, 0})) << "the original stays";

    std::unique_ptr<Prim> pl(Make(kPLine, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}));
    std::unique_ptr<Prim> copy(PrimClone(*pl, {}));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->count, 5);
    for (ControlPoint *a = pl->head, *b = copy->head; a; a = a->next, b = b->next) {
        EXPECT_NE(a, b);
        EXPECT_EQ(a->pos(), b->pos());
    }
    pl.reset();
    EXPECT_EQ(copy->tail->pos(), (Point{4, 0}));

    for (int code : {0, 1, 2, 6, 9, 10, 3, 4, 5, 7, 8, 11, 16, 17}) {
        std::unique_ptr<Prim> item(PrimCreate(code));
        std::unique_ptr<Prim> clone(PrimClone(*item, {1, 1}));
        ASSERT_NE(clone, nullptr) << code;
        EXPECT_EQ(clone->type, item->type) << code;
    }
    for (int code : {kQuadrat, kRectangle}) {
        std::unique_ptr<Prim> item(PrimCreate(code));
        EXPECT_EQ(PrimClone(*item, {1, 1}), nullptr) << code;
    }
}

} // namespace
} // namespace mostrel::editor
