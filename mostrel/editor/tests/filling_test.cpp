// Exact fillings: the bands computed from a group's lines and curves, how
// they are stored, drawn and copied, and what they cover.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "call_log.h"
#include "editor_fixture.h"
#include "filling_cover.h"

namespace mostrel::editor::testing {
namespace {

// The members, then an exact filling seeded at the point, refreshed as a group.
BlockPrim* Grouped(const std::vector<Prim*>& members, Point seed) {
    auto* g = static_cast<BlockPrim*>(PrimCreate(kBlock));
    for (Prim* m : members)
        AppendObject(g->members, m);
    // The filler goes last, so Filling() finds it as the group's tail; its colour 2 comes back as
    // SetColour 2 in the drawn calls below.
    Prim* xf = PrimCreateAt(kXFiller, {seed});
    xf->colour = 2;
    xf->filling = 3;
    AppendObject(g->members, xf);
    // Refreshing the group computes the filler's portions from its sibling members, so callers get
    // the bands already filled in.
    g->Refresh(nullptr, nullptr);
    return g;
}

// Holds only for groups built by Grouped, whose last member is the filler.
XFillerPrim& Filling(BlockPrim& g) {
    return *static_cast<XFillerPrim*>(g.members.tail);
}

// Four lines run (x0,y0)→(x1,y0)→(x1,y1)→(x0,y1) and back to the start, closing the loop; the
// caller owns them until they are appended to a group.
std::vector<Prim*> Square(int x0, int y0, int x1, int y1) {
    return {
        Make(kLine, {{std::int16_t(x0), std::int16_t(y0)}, {std::int16_t(x1), std::int16_t(y0)}}),
        Make(kLine, {{std::int16_t(x1), std::int16_t(y0)}, {std::int16_t(x1), std::int16_t(y1)}}),
        Make(kLine, {{std::int16_t(x1), std::int16_t(y1)}, {std::int16_t(x0), std::int16_t(y1)}}),
        Make(kLine, {{std::int16_t(x0), std::int16_t(y1)}, {std::int16_t(x0), std::int16_t(y0)}})};
}

// A 100 by 100 square gives one band on rows 1 to 99, because the rows of its top and bottom sides
// are left out. Its left wall is the side x=0 taken from (0,100) to (0,0), and its right wall is
// x=100 from (100,0) to (100,100).
TEST(ExactFilling, OneBandStoredPrintedAndDrawn) {
    std::unique_ptr<BlockPrim> g(Grouped(Square(0, 0, 100, 100), {50, 50}));
    XFillerPrim& xf = Filling(*g);
    std::string text;
    xf.portions.Print(text);
    EXPECT_EQ(
        text,
        "FillingPortionList 1\nFillingPortion 1 99\nBorder 1\nBorderLine\n0 100\n0 0\nBorder 1\n"
        "BorderLine\n100 0\n100 100\nEndFillingPortion\n\nEndFillingPortionList\n");
    NoLevelWordsRaise no_levels;
    // The whole record is compared byte for byte, so any change to the order or width of the
    // filler's fields shows up here.
    EXPECT_EQ(Record(xf), (std::vector<std::uint8_t>{17, 2, 50,  0,   50, 0,   3, 1, 0, 1,  0, 0,
                                                     0,  0, 100, 0,   0,  0,   0, 0, 1, 0,  0, 100,
                                                     0,  0, 0,   100, 0,  100, 0, 1, 0, 99, 0}));
    // Each wall is drawn as a MoveTo/LineTo run after its RegionBegin, and RegionEnd closes the
    // region with the band's first and last rows.
    CallLog log;
    xf.Draw(log, 0);
    EXPECT_EQ(log.Joined(),
              "SetFill 32771; SetColour 2; Begin; RegionBegin 0; MoveTo 0,100; LineTo 0,0; "
              "RegionBegin 1; MoveTo 100,0; LineTo 100,100; RegionEnd 1 99; End; ");
    // A copy carries the bands; clearing empties them.
    std::unique_ptr<Prim> copy(PrimClone(xf, {}));
    std::string copied;
    static_cast<XFillerPrim*>(copy.get())->portions.Print(copied);
    EXPECT_EQ(copied, text);
    // Clearing goes through the group's members and empties the filler's list, leaving it with
    // count 0 and a null head.
    FillingsClear(g->members);
    EXPECT_EQ(xf.portions.count, 0);
    EXPECT_EQ(xf.portions.head, nullptr);
}

// XAt writes the left and right x that a piece takes up on row y. The outputs start at 1 so that a
// row left unwritten would show.
TEST(ExactFilling, BoundaryPieces) {
    struct Row {
        const char* what;
        std::unique_ptr<FillBorder> piece;
        int y, left, right;
    };
    // Each circle row is a circle of radius 100 about the origin: at row 60, sqrt(100²−60²)=80, so
    // root 1 gives −80 and root 0 would give 80. The slanted line from (0,0) to (10,30) reaches
    // x=10·10/30≈3.3 at row 10, which truncates to 3. A horizontal segment gives its whole span, 0
    // to 40. A row past the curve yields 0, 0.
    Row rows[] = {
        {"circle, left root, middle row",
         std::make_unique<BorderEllipse>(Point{0, 0}, Shape{50, 0, 50}, 500000, Point{0, 0},
                                         Point{0, 0}, 1),
         0, -100, -100},
        {"circle, right root, middle row",
         std::make_unique<BorderEllipse>(Point{0, 0}, Shape{50, 0, 50}, 500000, Point{0, 0},
                                         Point{0, 0}, 0),
         0, 100, 100},
        {"circle, left root, row 60",
         std::make_unique<BorderEllipse>(Point{0, 0}, Shape{50, 0, 50}, 500000, Point{0, 0},
                                         Point{0, 0}, 1),
         60, -80, -80},
        {"circle, beyond its lowest row",
         std::make_unique<BorderEllipse>(Point{0, 0}, Shape{50, 0, 50}, 500000, Point{0, 0},
                                         Point{0, 0}, 0),
         101, 0, 0},
        {"horizontal segment", std::make_unique<BorderLine>(Point{40, 5}, Point{0, 5}), 5, 0, 40},
        {"slanted segment", std::make_unique<BorderLine>(Point{0, 0}, Point{10, 30}), 10, 3, 3},
    };
    for (Row& r : rows) {
        int l = 1, rt = 1;
        r.piece->XAt(r.y, l, rt);
        EXPECT_EQ(l, r.left) << r.what;
        EXPECT_EQ(rt, r.right) << r.what;
    }
    // Both pieces are written to one stream and read back in the same order. FillBorderRead must
    // recover each piece's kind from the stream, since the reprinted text has to match.
    BorderLine line({1, 2}, {3, 4});
    BorderEllipse arc({5, 6}, {50, 0, 50}, 70000, {1, 2}, {3, 4}, 0);
    MemoryOutStream s;
    RecordOut out(s);
    line.Write(out);
    arc.Write(out);
    // Flushed first, because the check reads s.bytes directly.
    StreamFlush(s);
    EXPECT_EQ(s.bytes,
              (std::vector<std::uint8_t>{0, 1, 0,  2, 0, 3, 0, 4, 0, 1, 5, 0, 6,    0,    50, 0,
                                         0, 0, 50, 0, 1, 0, 2, 0, 3, 0, 4, 0, 0x70, 0x11, 1,  0}));
    std::string text;
    line.Print(text);
    arc.Print(text);
    EXPECT_EQ(text, "BorderLine\n1 2\n3 4\nBorderEllipse\n5 6\n50 0 50\n1 2\n3 4\n70000\n");
    // Read back in the same order.
    MemoryInStream in_s(s.bytes.data(), s.bytes.size());
    RecordIn in(in_s);
    std::unique_ptr<FillBorder> back_line(FillBorderRead(in));
    std::unique_ptr<FillBorder> back_arc(FillBorderRead(in));
    std::string again;
    back_line->Print(again);
    back_arc->Print(again);
    EXPECT_EQ(again, text);
}

// The four pieces of a whole ellipse, each met once by a row, reversed and
// with the left half on the left root.
TEST(ExactFilling, CurvesBecomeQuarterPieces) {
    // A circle of radius 10 about the origin: one band on rows −10 to 10. Each wall is made of two
    // quarter arcs, with root 1 on the left and root 0 on the right.
    std::unique_ptr<BlockPrim> g(Grouped({Make(kCircle, {{0, 0}, {10, 0}})}, {0, 0}));
    XFillerPrim& xf = Filling(*g);
    ASSERT_EQ(xf.portions.count, 1);
    std::string text;
    xf.portions.Print(text);
    // The band of a circle: its left wall the two left quarters, its right wall the right ones.
    FillingPortion& p = *xf.portions.head;
    EXPECT_EQ(p.left_count, 2);
    EXPECT_EQ(p.right_count, 2);
    EXPECT_EQ(p.y_from, -10);
    EXPECT_EQ(p.y_to, 10);
    for (FillBorder* b = p.left; b; b = b->next)
        EXPECT_EQ(static_cast<BorderEllipse*>(b)->root, 1);
    for (FillBorder* b = p.right; b; b = b->next)
        EXPECT_EQ(static_cast<BorderEllipse*>(b)->root, 0);
    // The upper-left quarter runs from the topmost point (0,−10) to the leftmost (−10,0).
    EXPECT_NE(text.find("BorderEllipse\n0 0\n50 0 50\n0 -10\n-10 0\n5000\n"), std::string::npos)
        << text;
}

// What a filling covers, checked on a grid: every point of the region once,
// nothing outside it.
TEST(ExactFilling, RegionsCoverTheirInsideOnce) {
    std::vector<Prim*> square = Square(0, 0, 100, 100);
    struct Row {
        const char* what;
        std::vector<Prim*> members;
        Point seed;
        bool (*inside)(int x, int y); // null: the filling stays empty
    };
    // Strict inequalities are used, because the square's own sides are walls and are not covered.
    auto in_square = [](int x, int y) { return x > 0 && x < 100 && y > 0 && y < 100; };
    std::vector<Prim*> ring = Square(0, 0, 100, 100);
    ring.push_back(Make(kCircle, {{50, 50}, {70, 50}}));
    std::vector<Prim*> notch = Square(0, 0, 100, 100);
    notch.push_back(Make(kLine, {{0, 50}, {60, 50}}));
    std::vector<Prim*> halves = Square(0, 0, 100, 100);
    halves.push_back(Make(kLine, {{40, 0}, {40, 100}}));
    // The open row takes the first three sides of this square, so the fourth is freed here; the
    // plain square row builds its own set.
    std::vector<Prim*> open = {square[0], square[1], square[2]};
    delete square[3];
    std::vector<Prim*> with_extras = Square(0, 0, 100, 100);
    with_extras.push_back(Make(kPoint, {{30, 30}}));
    with_extras.push_back(Make(kString, {{60, 60}}));
    // The notch wall from (0,50) to (60,50) lies on the grid row y=50, so points on it, such as
    // (50,50), must stay uncovered. The halves row's seed (70,50) is right of the x=40 divider, so
    // only that half is filled. The point and the string must neither split nor bound the square.
    Row rows[] = {
        {"square", Square(0, 0, 100, 100), {50, 50}, in_square},
        {"ring around a circle",
         ring,
         {10, 50},
         [](int x, int y) {
             int dx = x - 50, dy = y - 50;
             return x > 0 && x < 100 && y > 0 && y < 100 && dx * dx + dy * dy > 21 * 21;
         }},
        {"inside the ring's circle", Square(0, 0, 0, 0), {50, 50}, nullptr},
        {"a wall reaching in from one side",
         notch,
         {80, 20},
         [](int x, int y) {
             return x > 0 && x < 100 && y > 0 && y < 100 && !(y == 50 && x <= 60);
         }},
        {"one half of a divided square",
         halves,
         {70, 50},
         [](int x, int y) { return x > 40 && x < 100 && y > 0 && y < 100; }},
        {"a side missing", open, {50, 50}, nullptr},
        {"seed outside", Square(0, 0, 100, 100), {500, 500}, nullptr},
        {"points and strings bound nothing", with_extras, {10, 10}, in_square},
    };
    // The circle inside the ring, alone.
    for (Prim* p : rows[2].members)
        delete p;
    // The placeholder members are swapped for the lone circle of radius 20; its inside test uses
    // radius 19 to stay clear of the wall.
    rows[2].members = {Make(kCircle, {{50, 50}, {70, 50}})};
    rows[2].inside = [](int x, int y) {
        int dx = x - 50, dy = y - 50;
        return dx * dx + dy * dy < 19 * 19;
    };
    for (Row& r : rows) {
        auto* g = static_cast<BlockPrim*>(PrimCreate(kBlock));
        for (Prim* m : r.members)
            AppendObject(g->members, m);
        Prim* xf = PrimCreateAt(kXFiller, {r.seed});
        AppendObject(g->members, xf);
        g->Refresh(nullptr, nullptr);
        std::unique_ptr<BlockPrim> owned(g);
        const FillingPortionList& list = static_cast<XFillerPrim*>(xf)->portions;
        // With no inside test, the row expects no portions at all: the square with a side missing,
        // and a seed outside every loop.
        if (!r.inside) {
            EXPECT_EQ(list.count, 0) << r.what;
            continue;
        }
        // Every miss is counted, but only the first five are reported, so one bad row does not
        // flood the log.
        int wrong = 0;
        for (int y = -10; y <= 110; y += 3)
            for (int x = -10; x <= 110; x += 3) {
                // Points near a wall of a curve may go either way.
                int dx = x - 50, dy = y - 50;
                int d2 = dx * dx + dy * dy;
                // Points between 18 and 22 from (50,50) are skipped in every row, since that ring
                // holds the radius-20 circle's wall.
                if (d2 >= 18 * 18 && d2 <= 22 * 22)
                    continue;
                int want = r.inside(x, y) ? 1 : 0;
                if (Cover(list, x, y) != want && ++wrong <= 5)
                    ADD_FAILURE() << r.what << ": (" << x << ", " << y << ") covered "
                                  << Cover(list, x, y) << " times, want " << want;
            }
    }
}

// Sectors: two radii and the arc between their ends, the arc's ends at the
// circle's extremes or away from them, within one quarter or across an
// extreme, turned every way. Each closes its region: every point well inside
// is covered once, every point well outside not at all; and the same holds
// for the region turned for hatching.
TEST(ExactFilling, SectorsAreClosed) {
    struct Row {
        const char* what;
        Point centre;
        Point a, mid, b; // the arc's three points; radii from the centre to a and b
        Point seed;
    };
    const Row rows[] = {
        {"the sector that stayed empty", {150, 300}, {210, 300}, {192, 258}, {150, 240}, {170, 280}},
        {"ends at the extremes, upper right", {150, 300}, {210, 300}, {186, 252}, {150, 240}, {170, 280}},
        {"ends at the extremes, upper left", {150, 300}, {90, 300}, {114, 252}, {150, 240}, {130, 280}},
        {"ends at the extremes, lower left", {150, 300}, {90, 300}, {114, 348}, {150, 360}, {130, 320}},
        {"ends at the extremes, lower right", {150, 300}, {210, 300}, {186, 348}, {150, 360}, {170, 320}},
        {"inside one quarter", {0, 0}, {60, -80}, {80, -60}, {96, -28}, {50, -40}},
        {"inside one quarter, lower left", {0, 0}, {-60, 80}, {-80, 60}, {-96, 28}, {-50, 40}},
        {"across the topmost point", {0, 0}, {60, -80}, {0, -100}, {-60, -80}, {0, -50}},
        {"across the leftmost point", {0, 0}, {-80, -60}, {-100, 0}, {-80, 60}, {-50, 0}},
        {"across two extremes", {0, 0}, {80, -60}, {-60, -80}, {-60, 80}, {-30, -30}},
    };
    // This is the z of (p−o)×(q−o); its sign tells which side of the line o→p the point q lies on.
    auto cross = [](Point o, Point p, Point q) {
        return double(p.x - o.x) * (q.y - o.y) - double(p.y - o.y) * (q.x - o.x);
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        const double radius = std::hypot(r.a.x - r.centre.x, r.a.y - r.centre.y);
        // The side of the chord a-b the arc bulges to, and the angle the
        // two radii hold (more than a half turn when the arc passes the
        // far side of the centre).
        const double bulge = cross(r.a, r.b, r.mid);
        // The sector spans more than a half turn when the centre lies on the same side of chord
        // a–b as the arc's bulge. In that case the region is the union of the two radii's
        // half-planes, not their intersection.
        const bool wide = cross(r.a, r.b, r.centre) * bulge > 0;
        // A positive margin shrinks the region and a negative one grows it. sa and sb pick the
        // side of each radius that faces the arc's middle point.
        auto inside = [&](int x, int y, double margin) {
            const Point p{std::int16_t(x), std::int16_t(y)};
            const double d = std::hypot(x - r.centre.x, y - r.centre.y);
            if (d > radius - margin)
                return false;
            // Clear of both radii, on the arc's side of each.
            auto distance = [&](Point e) {
                const double len = std::hypot(e.x - r.centre.x, e.y - r.centre.y);
                return cross(r.centre, e, p) / len;
            };
            const double da = distance(r.a), db = distance(r.b);
            const double sa = cross(r.centre, r.a, r.mid) > 0 ? 1 : -1;
            const double sb = cross(r.centre, r.b, r.mid) > 0 ? 1 : -1;
            const bool in_a = da * sa > margin, in_b = db * sb > margin;
            return wide ? (in_a || in_b) : (in_a && in_b);
        };
        // A point counts as clearly outside when it is more than 3 beyond the radius, or outside
        // the region grown by 3. Points within 3 of the centre are excluded, because both radii
        // meet there.
        auto outside = [&](int x, int y) {
            const double d = std::hypot(x - r.centre.x, y - r.centre.y);
            if (d > radius + 3)
                return true;
            const double m = 3;
            return !inside(x, y, -m) && d > 3;
        };
        std::unique_ptr<BlockPrim> g(Grouped({Make(kLine, {r.centre, r.a}), Make(kLine, {r.centre, r.b}),
                                              Make(kArc, {r.a, r.mid, r.b})},
                                             r.seed));
        // The matrices are in hundredths: identity, and slant, about an eighth of a turn, since
        // 0.71 ≈ √2/2.
        const int identity[4] = {100, 0, 0, 100}, slant[4] = {71, 71, -71, 71};
        FillingPortionList straight, slanted;
        // Each list holds the region mapped through its matrix about the seed. straight, with the
        // identity, must cover the same points as the stored bands.
        FillingTransformed(g->members, straight, r.seed, identity);
        FillingTransformed(g->members, slanted, r.seed, slant);
        struct Check {
            const char* what;
            const FillingPortionList& list;
            const int* m; // the plane the list is in, about the seed
        } checks[] = {{"as shown", Filling(*g).portions, identity},
                      {"for hatching", straight, identity},
                      {"turned for hatching", slanted, slant}};
        for (const Check& c : checks) {
            ASSERT_GT(c.list.count, 0) << c.what;
            int wrong = 0, covered = 0;
            // The grid spans 110 each way around the centre, in steps of 3. Points that are
            // neither clearly in nor clearly out are skipped.
            for (int y = r.centre.y - 110; y <= r.centre.y + 110; y += 3)
                for (int x = r.centre.x - 110; x <= r.centre.x + 110; x += 3) {
                    const bool in = inside(x, y, 3), out = outside(x, y);
                    if (!in && !out)
                        continue;
                    // Each point is mapped into the list's plane. With slant, dx=100 and dy=0 give
                    // tx=seed.x+71 and ty=seed.y−71.
                    const std::int32_t dx = x - r.seed.x, dy = y - r.seed.y;
                    const int tx = r.seed.x + (dx * c.m[0] + dy * c.m[1]) / 100,
                              ty = r.seed.y + (dx * c.m[2] + dy * c.m[3]) / 100;
                    const int n = Cover(c.list, tx, ty);
                    covered += in;
                    if (n != (in ? 1 : 0) && ++wrong <= 5)
                        ADD_FAILURE() << c.what << ": (" << x << ", " << y << ") covered " << n
                                      << " times, want " << (in ? 1 : 0);
                }
            // This guards against a pass where the inside test accepted almost nothing.
            EXPECT_GT(covered, 20) << c.what;
        }
    }
}

TEST(ExactFilling, TransformedForHatching) {
    // The 100 by 50 square is seeded at its middle, (50,25).
    std::unique_ptr<BlockPrim> g(Grouped(Square(0, 0, 100, 50), {50, 25}));
    // A quarter turn about the seed: the band runs upright.
    const int turn[4] = {0, 100, -100, 0};
    FillingPortionList turned;
    FillingTransformed(g->members, turned, {50, 25}, turn);
    ASSERT_GE(turned.count, 1);
    int rows_from = 32767, rows_to = -32767;
    for (FillingPortion* p = turned.head; p; p = p->next) {
        rows_from = std::min<int>(rows_from, p->y_from);
        rows_to = std::max<int>(rows_to, p->y_to);
    }
    EXPECT_EQ(rows_from, -24);
    EXPECT_EQ(rows_to, 74);
    // (40,0) maps back to dy=−10 and dx=25, the point (75,15), which is inside. (20,0) maps back
    // to y=−5, which is outside.
    EXPECT_EQ(Cover(turned, 40, 0), 1);
    EXPECT_EQ(Cover(turned, 20, 0), 0);
    // The walls of a filling inside are drawn as its region: they bound nothing.
    std::unique_ptr<BlockPrim> inner(Grouped(Square(20, 20, 40, 40), {30, 30}));
    ASSERT_EQ(Filling(*inner).portions.count, 1);
    // The filler is the tail, so popping from the head removes just the four lines.
    while (inner->members.head->type != kXFiller) {
        Prim* line = inner->members.head;
        UnlinkObject(inner->members, line);
        delete line;
    }
    PrimList outer;
    // outer now owns the block, and ClearObjects frees it.
    AppendObject(outer, inner.release());
    const int identity[4] = {100, 0, 0, 100};
    FillingPortionList none;
    // Only the filler's stored walls are left around (30,30), and they must not bound a new
    // region, so no portions result.
    FillingTransformed(outer, none, {30, 30}, identity);
    EXPECT_EQ(none.count, 0);
    ClearObjects(outer);
    // Curves bound the turned region too.
    std::unique_ptr<BlockPrim> disc(Grouped({Make(kCircle, {{0, 0}, {30, 0}})}, {0, 0}));
    FillingPortionList turned_disc;
    FillingTransformed(disc->members, turned_disc, {0, 0}, turn);
    EXPECT_GE(turned_disc.count, 1);
    // Under the turn, tx=dy and ty=−dx. So (0,25) is the point (−25,0), inside the radius-30 disc,
    // and (0,35) is (−35,0), outside it.
    EXPECT_EQ(Cover(turned_disc, 0, 25), 1);
    EXPECT_EQ(Cover(turned_disc, 0, 35), 0);
}

} // namespace
} // namespace mostrel::editor::testing
