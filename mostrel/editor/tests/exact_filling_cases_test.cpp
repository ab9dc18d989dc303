// Exact fillings case by case: the walls and bands computed from a group's
// members, their pieces, and how a filling draws, stores and copies itself.
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "call_log.h"
#include "editor_fixture.h"
#include "filling_cover.h"

namespace mostrel::editor::testing {
namespace {

Point P(int x, int y) { return {std::int16_t(x), std::int16_t(y)}; }

std::vector<Prim*> Box(int x0, int y0, int x1, int y1) {
    return {Make(kLine, {P(x0, y0), P(x1, y0)}), Make(kLine, {P(x1, y0), P(x1, y1)}),
            Make(kLine, {P(x1, y1), P(x0, y1)}), Make(kLine, {P(x0, y1), P(x0, y0)})};
}

// A group of the members and one exact filling per seed, refreshed.
struct Group {
    std::unique_ptr<BlockPrim> block{static_cast<BlockPrim*>(PrimCreate(kBlock))};
    std::vector<XFillerPrim*> fillings;
    Group(const std::vector<Prim*>& members, std::initializer_list<Point> seeds) {
        for (Prim* m : members)
            AppendObject(block->members, m);
        for (Point s : seeds) {
            auto* xf = static_cast<XFillerPrim*>(PrimCreateAt(kXFiller, {s}));
            xf->colour = 2;
            xf->filling = 3;
            AppendObject(block->members, xf);
            fillings.push_back(xf);
        }
        block->Refresh(nullptr, nullptr);
    }
    const FillingPortionList& list(std::size_t i = 0) const { return fillings[i]->portions; }
};

std::string Text(const FillingPortionList& list) {
    std::string s;
    list.Print(s);
    return s;
}

const char kSquareBand[] = "FillingPortionList 1\nFillingPortion 1 99\nBorder 1\nBorderLine\n0 100\n0 0\n"
                           "Border 1\nBorderLine\n100 0\n100 100\nEndFillingPortion\n\nEndFillingPortionList\n";

TEST(ExactFillingCases, SegmentsMeetRowsTruncated) {
    struct Row {
        Point a, b;
        int y, x;
    } rows[] = {{{0, 0}, {10, 10}, 5, 5}, {{0, 0}, {10, 3}, 1, 3}, {{10, 3}, {0, 0}, 1, 4}};
    for (const Row& r : rows) {
        int l = 0, rt = 0;
        BorderLine(r.a, r.b).XAt(r.y, l, rt);
        EXPECT_EQ(l, r.x) << r.a.x << "," << r.a.y << " row " << r.y;
        EXPECT_EQ(rt, r.x);
    }
    BorderEllipse left({100, 100}, {50, 0, 50}, 320000, {}, {}, 1), right({100, 100}, {50, 0, 50}, 320000, {}, {}, 0);
    int l, r;
    left.XAt(52, l, r);
    EXPECT_EQ(l, 36);
    right.XAt(148, l, r);
    EXPECT_EQ(r, 164);
}

TEST(ExactFillingCases, BandsFromTheGroupsMembers) {
    auto with = [](std::vector<Prim*> v, std::vector<Prim*> more) {
        v.insert(v.end(), more.begin(), more.end());
        return v;
    };
    auto comb = [&] {
        std::vector<Prim*> v = Box(0, 0, 1000, 100);
        for (int k = 1; k < 20; ++k)
            v.push_back(Make(kLine, {P(50 * k, 0), P(50 * k, 50)}));
        return v;
    };
    struct Row {
        const char* what;
        std::vector<Prim*> members;
        Point seed;
        int portions; // 0: empty
        std::vector<std::pair<Point, int>> cover;
    } rows[] = {
        {"seed on a wall", Box(0, 0, 100, 100), {0, 50}, 0, {}},
        {"gap of 10 in the top: not seeded",
         with({Make(kLine, {P(0, 0), P(45, 0)}), Make(kLine, {P(55, 0), P(100, 0)})},
              {Make(kLine, {P(100, 0), P(100, 100)}), Make(kLine, {P(100, 100), P(0, 100)}),
               Make(kLine, {P(0, 100), P(0, 0)})}),
         {50, 50}, 1, {{{50, 50}, 1}}},
        {"gap of 16 in the top: not seeded",
         with({Make(kLine, {P(0, 0), P(45, 0)}), Make(kLine, {P(61, 0), P(100, 0)})},
              {Make(kLine, {P(100, 0), P(100, 100)}), Make(kLine, {P(100, 100), P(0, 100)}),
               Make(kLine, {P(0, 100), P(0, 0)})}),
         {50, 50}, 1, {}},
        {"gap of 17 in the top: the region leaks",
         with({Make(kLine, {P(0, 0), P(45, 0)}), Make(kLine, {P(62, 0), P(100, 0)})},
              {Make(kLine, {P(100, 0), P(100, 100)}), Make(kLine, {P(100, 100), P(0, 100)}),
               Make(kLine, {P(0, 100), P(0, 0)})}),
         {50, 50}, 0, {}},
        {"every side drawn twice", with(Box(0, 0, 100, 100), Box(0, 0, 100, 100)), {50, 50}, 1, {{{50, 50}, 1}}},
        {"a filled triangle's outline bounds it",
         {Make(kFiller, {P(0, 0), P(50, 0), P(100, 0), P(100, 50), P(100, 100), P(50, 50)})},
         {80, 40}, -1, {{{80, 40}, 1}, {{20, 60}, 0}}},
        {"half disc: an arc and its diameter",
         {Make(kArc, {P(100, 20), P(20, 100), P(100, 180)}), Make(kLine, {P(100, 20), P(100, 180)})},
         {60, 100}, -1, {{{60, 100}, 1}, {{30, 100}, 1}, {{150, 100}, 0}}},
        {"beside the half disc: open", {Make(kArc, {P(100, 20), P(20, 100), P(100, 180)}),
                                        Make(kLine, {P(100, 20), P(100, 180)})},
         {150, 100}, 0, {}},
        {"a comb: more seeds than one chunk holds", comb(), {25, 75}, -1,
         {{{25, 75}, 1}, {{75, 25}, 1}, {{975, 25}, 1}, {{500, 60}, 1}, {{50, 25}, 0}, {{500, 150}, 0}}},
    };
    for (Row& r : rows) {
        Group g(r.members, {r.seed});
        if (r.portions >= 0)
            EXPECT_EQ(g.list().count, r.portions) << r.what;
        else
            EXPECT_GT(g.list().count, 0) << r.what;
        for (const auto& [p, n] : r.cover)
            EXPECT_EQ(Cover(g.list(), p.x, p.y), n) << r.what << " at " << p.x << "," << p.y;
    }
    Group twice(with(Box(0, 0, 100, 100), Box(0, 0, 100, 100)), {{50, 50}});
    EXPECT_EQ(Text(twice.list()), kSquareBand);
}

TEST(ExactFillingCases, AWholeCircleGivesFourQuarters) {
    // Four lines first, each a piece of no length at its first point and its
    // segment, so the circle's pieces come 8 to 11.
    std::vector<Prim*> members = Box(300, 300, 400, 400);
    members.push_back(Make(kCircle, {P(100, 100), P(180, 100)}));
    Group g(members, {{100, 100}});
    struct Want {
        Point start, end;
        int root;
        Rect box;
    };
    const std::map<int, Want> want = {
        {8, {{100, 20}, {20, 100}, 1, {20, 20, 100, 100}}},
        {9, {{180, 100}, {100, 20}, 0, {100, 20, 180, 100}}},
        {10, {{100, 180}, {180, 100}, 0, {100, 100, 180, 180}}},
        {11, {{20, 100}, {100, 180}, 1, {20, 100, 100, 180}}},
    };
    std::map<int, int> seen;
    for (FillingPortion* p = g.list().head; p; p = p->next)
        for (FillBorder* side : {p->left, p->right})
            for (FillBorder* b = side; b; b = b->next) {
                auto* e = dynamic_cast<BorderEllipse*>(b);
                ASSERT_NE(e, nullptr);
                ASSERT_EQ(want.count(e->index), 1u) << e->index;
                const Want& w = want.at(e->index);
                EXPECT_EQ(e->start, w.start) << e->index;
                EXPECT_EQ(e->end, w.end) << e->index;
                EXPECT_EQ(e->root, w.root) << e->index;
                EXPECT_EQ(e->box, w.box) << e->index;
                EXPECT_EQ(side == p->left, w.root == 1) << e->index;
                ++seen[e->index];
            }
    EXPECT_EQ(seen.size(), 4u);
    EXPECT_EQ(Cover(g.list(), 100, 100), 1);
    EXPECT_EQ(Cover(g.list(), 40, 52), 1);
    EXPECT_EQ(Cover(g.list(), 30, 52), 0);
}

// The curve's value passes 32 bits from a radius of 6554 on; the filling
// still follows the circle.
TEST(ExactFillingCases, ALargeCircleIsFilledToItsRim) {
    for (int r : {6554, 9269, 30000, 32767}) {
        Group g({Make(kCircle, {P(0, 0), P(r, 0)})}, {{0, 0}});
        const int in = r * 7 / 10, out = r * 72 / 100;
        EXPECT_EQ(Cover(g.list(), 0, 0), 1) << r;
        EXPECT_EQ(Cover(g.list(), r - 10, 0), 1) << r;
        EXPECT_EQ(Cover(g.list(), 0, 10 - r), 1) << r;
        EXPECT_EQ(Cover(g.list(), -in, in), 1) << r;
        EXPECT_EQ(Cover(g.list(), out, -out), 0) << r;
    }
}

TEST(ExactFillingCases, SeveralFillingsInOneGroup) {
    // An open one first: the marks it leaves must not spoil the next.
    Group g(Box(0, 0, 100, 100), {{200, 50}, {50, 50}, {10, 90}});
    EXPECT_EQ(g.list(0).count, 0);
    EXPECT_EQ(Text(g.list(1)), kSquareBand);
    EXPECT_EQ(Text(g.list(2)), kSquareBand);
    // Halved about the seed for hatching: the square 25 .. 75.
    const int half[4] = {50, 0, 0, 50};
    FillingPortionList scaled;
    FillingTransformed(g.block->members, scaled, {50, 50}, half);
    EXPECT_EQ(Text(scaled), "FillingPortionList 1\nFillingPortion 26 74\nBorder 1\nBorderLine\n25 75\n25 25\n"
                            "Border 1\nBorderLine\n75 25\n75 75\nEndFillingPortion\n\nEndFillingPortionList\n");
}

TEST(ExactFillingCases, DrawnStoredAndCopied) {
    std::unique_ptr<Prim> empty(PrimCreateAt(kXFiller, {P(50, 50)}));
    empty->colour = 4;
    empty->filling = 3;
    struct Row {
        const char* what;
        int filling, flag;
        std::string want;
    } rows[] = {
        {"empty: a circle of radius 80", 3, 0,
         "SetFill 32771; SetColour 4; Begin; SetLineStyle 0; Conic 50,50 50 0 50 320000 0,0 0,0; End; "},
        {"filling -1", -1, 0,
         "SetFill 32767; SetColour 4; Begin; SetLineStyle 0; Conic 50,50 50 0 50 320000 0,0 0,0; End; "},
        {"selected: nothing", 3, 1, ""},
        {"being edited: nothing", 3, -2, ""},
    };
    for (const Row& r : rows) {
        empty->filling = std::int8_t(r.filling);
        CallLog log;
        empty->Draw(log, r.flag);
        EXPECT_EQ(log.Joined(), r.want) << r.what;
    }
    auto& list = static_cast<XFillerPrim*>(empty.get())->portions;
    EXPECT_EQ(Text(list), "FillingPortionList 0\nEndFillingPortionList\n");
    MemoryOutStream s;
    RecordOut out(s);
    list.Write(out);
    StreamFlush(s);
    EXPECT_EQ(s.bytes, (std::vector<std::uint8_t>{0, 0}));

    // Stored and read back, the bands draw as before.
    NoLevelWordsRaise off;
    auto* g = new Group(Box(0, 0, 100, 100), {{50, 50}});
    std::vector<std::uint8_t> bytes = Record(*g->fillings[0]);
    Prim* read;
    ASSERT_EQ(ReadOne(bytes, read), 0);
    std::unique_ptr<Prim> back(read);
    CallLog before, after;
    g->fillings[0]->Draw(before, 0);
    read->Draw(after, 0);
    EXPECT_EQ(after.calls, before.calls);
    // A copy owns its pieces: it outlives the original.
    std::unique_ptr<Prim> copy(PrimClone(*g->fillings[0], {}));
    delete g;
    EXPECT_EQ(Text(static_cast<XFillerPrim*>(copy.get())->portions), kSquareBand);
    // A piece of a kind never written is bad data, and nothing is kept.
    ASSERT_EQ(bytes[11], 0);
    bytes[11] = 2;
    EXPECT_EQ(ReadOne(bytes, read), kErrorBadData);
    EXPECT_EQ(read, nullptr);
}

} // namespace
} // namespace mostrel::editor::testing
