#include <gtest/gtest.h>

#include <vector>

#include "../src/region.h"
#include "host/frame_buffer.h"
#include "win16/gdi.h"
#include "win16/gdi_port.h"
#include "win16/surface_dc.h"

namespace {

struct CombineCase {
    int mode;
    int kind;
    std::vector<RECT> rects;
};

std::string mode_name(const ::testing::TestParamInfo<CombineCase>& info) {
    static const char* const names[] = {"", "And", "Or", "Xor", "Diff", "Copy"};
    return names[info.param.mode];
}

class CombineTest : public ::testing::TestWithParam<CombineCase> {};

// Two overlapping squares: [0,10) and [5,15).
TEST_P(CombineTest, GivesTheExpectedRectangles) {
    const auto& c = GetParam();
    HRGN a = CreateRectRgn(0, 0, 10, 10), b = CreateRectRgn(5, 5, 15, 15),
         d = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(CombineRgn(d, a, b, c.mode), c.kind);
    auto got = win16::RegionRects(d);
    ASSERT_EQ(got.size(), c.rects.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].left, c.rects[i].left) << i;
        EXPECT_EQ(got[i].top, c.rects[i].top) << i;
        EXPECT_EQ(got[i].right, c.rects[i].right) << i;
        EXPECT_EQ(got[i].bottom, c.rects[i].bottom) << i;
    }
    for (HRGN r : {a, b, d})
        DeleteObject(r);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, CombineTest,
    ::testing::Values(CombineCase{RGN_AND, SIMPLEREGION, {{5, 5, 10, 10}}},
                      CombineCase{
                          RGN_OR, COMPLEXREGION, {{0, 0, 10, 5}, {0, 5, 15, 10}, {5, 10, 15, 15}}},
                      CombineCase{RGN_XOR,
                                  COMPLEXREGION,
                                  {{0, 0, 10, 5}, {0, 5, 5, 10}, {10, 5, 15, 10}, {5, 10, 15, 15}}},
                      CombineCase{RGN_DIFF, COMPLEXREGION, {{0, 0, 10, 5}, {0, 5, 5, 10}}},
                      CombineCase{RGN_COPY, SIMPLEREGION, {{0, 0, 10, 10}}}),
    mode_name);

TEST(Region, DisjointAndOperandsGiveTheNullRegion) {
    HRGN a = CreateRectRgn(0, 0, 5, 5), b = CreateRectRgn(5, 0, 10, 5),
         d = CreateRectRgn(0, 0, 1, 1);
    EXPECT_EQ(CombineRgn(d, a, b, RGN_AND), NULLREGION);
    // Touching rectangles merge into one.
    EXPECT_EQ(CombineRgn(d, a, b, RGN_OR), SIMPLEREGION);
    RECT box;
    GetRgnBox(d, &box);
    EXPECT_EQ(box.right, 10);
    EXPECT_EQ(CombineRgn(d, a, nullptr, RGN_OR), ERROR);
    for (HRGN r : {a, b, d})
        DeleteObject(r);
}

TEST(Region, OffsetAndPointTests) {
    HRGN r = CreateEllipticRgn(0, 0, 20, 10);
    EXPECT_TRUE(PtInRegion(r, 10, 5));
    EXPECT_FALSE(PtInRegion(r, 0, 0));
    EXPECT_EQ(OffsetRgn(r, 100, 50), COMPLEXREGION);
    EXPECT_TRUE(PtInRegion(r, 110, 55));
    EXPECT_FALSE(PtInRegion(r, 10, 5));
    RECT box;
    GetRgnBox(r, &box);
    EXPECT_EQ(box.left, 100);
    EXPECT_EQ(box.top, 50);
    EXPECT_EQ(box.right, 120);
    EXPECT_EQ(box.bottom, 60);
    DeleteObject(r);
}

TEST(Region, PolygonFillModes) {
    // A five-pointed star: the centre is outside with ALTERNATE, inside with WINDING.
    POINT star[] = {{50, 0}, {79, 90}, {2, 35}, {98, 35}, {21, 90}};
    HRGN alt = CreatePolygonRgn(star, 5, ALTERNATE), wind = CreatePolygonRgn(star, 5, WINDING);
    EXPECT_FALSE(PtInRegion(alt, 50, 50));
    EXPECT_TRUE(PtInRegion(wind, 50, 50));
    EXPECT_TRUE(PtInRegion(alt, 50, 10));
    EXPECT_TRUE(PtInRegion(wind, 50, 10));
    // The right and bottom edges are outside.
    POINT square[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    HRGN sq = CreatePolygonRgn(square, 4, ALTERNATE);
    RECT box;
    EXPECT_EQ(GetRgnBox(sq, &box), SIMPLEREGION);
    EXPECT_EQ(box.right, 10);
    EXPECT_EQ(box.bottom, 10);
    for (HRGN r : {alt, wind, sq})
        DeleteObject(r);
}

TEST(Region, HugeAndDegenerateInputStaysBounded) {
    POINT line[] = {{0, 0}, {100000000, 100000000}, {0, 0}};
    HRGN flat = CreatePolygonRgn(line, 3, WINDING);
    RECT box;
    EXPECT_EQ(GetRgnBox(flat, &box), NULLREGION);
    HRGN huge = CreateEllipticRgn(-2000000000, -2000000000, 2000000000, 2000000000);
    EXPECT_TRUE(PtInRegion(huge, 0, 0));
    EXPECT_EQ(OffsetRgn(huge, 2000000000, 0), NULLREGION); // pushed past the coordinate limit
    HRGN empty = CreateRectRgn(5, 5, 5, 50);
    EXPECT_EQ(GetRgnBox(empty, &box), NULLREGION);
    for (HRGN r : {flat, huge, empty})
        DeleteObject(r);
}

} // namespace

namespace {

// Regions with many runs a row, checked point by point against their definition.
// The overlap of two rectangles, as every clip on a window is made: nested,
// crossing, sharing an edge, apart on either axis, the same.
TEST(Region, TwoRectanglesOverlapLikeTheirDefinition) {
    const RECT pairs[][2] = {{{0, 0, 10, 10}, {5, 3, 15, 8}},   {{2, 2, 30, 30}, {5, 6, 9, 20}},
                             {{0, 0, 10, 10}, {10, 0, 20, 10}}, {{0, 0, 10, 10}, {12, 2, 20, 8}},
                             {{0, 0, 10, 10}, {2, 12, 8, 20}},  {{4, 5, 9, 12}, {4, 5, 9, 12}},
                             {{3, 1, 8, 25}, {0, 6, 30, 9}}};
    for (const auto& p : pairs) {
        HRGN a = CreateRectRgnIndirect(&p[0]), b = CreateRectRgnIndirect(&p[1]),
             d = CreateRectRgn(0, 0, 0, 0);
        CombineRgn(d, a, b, RGN_AND);
        for (int y = -1; y < 32; ++y)
            for (int x = -1; x < 32; ++x) {
                auto in = [&](const RECT& r) {
                    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
                };
                ASSERT_EQ(bool(PtInRegion(d, x, y)), in(p[0]) && in(p[1]))
                    << x << "," << y << " of " << p[1].left << "," << p[1].top;
            }
        for (HRGN r : {a, b, d})
            DeleteObject(r);
    }
}

// What a context paints is what its window shows, within its surface, within
// the clip the program selected (moved with the window's origin): visible
// parts of one or two rectangles, clips of none, one or two rectangles, at the
// surface's corner and further in.
TEST(Region, AContextPaintsWhereItsWindowAndItsClipBothAllow) {
    const std::vector<std::vector<RECT>> visibles = {
        {{0, 0, 40, 30}}, {{-5, 4, 25, 45}}, {{2, 2, 20, 12}, {10, 12, 38, 28}}};
    const std::vector<std::vector<RECT>> clips = {
        {}, {{3, 1, 30, 22}}, {{-10, -10, 100, 100}}, {{0, 0, 6, 40}, {12, 5, 35, 9}}};
    for (const POINT origin : {POINT{0, 0}, POINT{7, -3}})
        for (const auto& visible : visibles)
            for (const auto& clip : clips) {
                host::FrameBuffer fb(40, 30, 0xFFFFFF);
                HDC dc = win16::CreateSurfaceDC(fb, origin, visible);
                if (!clip.empty()) {
                    HRGN r = CreateRectRgnIndirect(&clip[0]);
                    for (std::size_t k = 1; k < clip.size(); ++k) {
                        HRGN more = CreateRectRgnIndirect(&clip[k]);
                        CombineRgn(r, r, more, RGN_OR);
                        DeleteObject(more);
                    }
                    SelectClipRgn(dc, r);
                    DeleteObject(r);
                }
                const RECT everywhere{-1000, -1000, 1000, 1000};
                FillRect(dc, &everywhere, HBRUSH(GetStockObject(BLACK_BRUSH)));
                DeleteDC(dc);
                auto in = [](const std::vector<RECT>& rects, int x, int y) {
                    for (const RECT& r : rects)
                        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom)
                            return true;
                    return false;
                };
                for (int y = 0; y < 30; ++y)
                    for (int x = 0; x < 40; ++x)
                        ASSERT_EQ(fb.pixel(x, y) == 0,
                                  in(visible, x, y) &&
                                      (clip.empty() || in(clip, x - origin.x, y - origin.y)))
                            << x << "," << y << " origin " << origin.x << " visible "
                            << visible.size() << " clip " << clip.size();
            }
}

TEST(Region, ManyRunsCombineLikeTheirDefinition) {
    HRGN comb = CreateRectRgn(0, 0, 0, 0);
    for (int i = 0; i < 12; ++i) {
        HRGN tooth = CreateRectRgn(i * 10, i, i * 10 + 5, 40 + i);
        CombineRgn(comb, comb, tooth, RGN_OR);
        DeleteObject(tooth);
    }
    HRGN bar = CreateRectRgn(20, 10, 90, 30);
    HRGN ops[4];
    for (int mode = RGN_AND; mode <= RGN_DIFF; ++mode) {
        ops[mode - 1] = CreateRectRgn(0, 0, 0, 0);
        CombineRgn(ops[mode - 1], comb, bar, mode);
    }
    for (int y = -1; y < 55; ++y)
        for (int x = -1; x < 125; ++x) {
            int i = x / 10;
            bool in_comb = x >= 0 && i < 12 && x % 10 < 5 && y >= i && y < 40 + i;
            bool in_bar = x >= 20 && x < 90 && y >= 10 && y < 30;
            ASSERT_EQ(bool(PtInRegion(comb, x, y)), in_comb) << x << "," << y;
            ASSERT_EQ(bool(PtInRegion(ops[0], x, y)), in_comb && in_bar) << x << "," << y;
            ASSERT_EQ(bool(PtInRegion(ops[1], x, y)), in_comb || in_bar) << x << "," << y;
            ASSERT_EQ(bool(PtInRegion(ops[2], x, y)), in_comb != in_bar) << x << "," << y;
            ASSERT_EQ(bool(PtInRegion(ops[3], x, y)), in_comb && !in_bar) << x << "," << y;
        }
    for (HRGN r : ops)
        DeleteObject(r);
    DeleteObject(comb);
    DeleteObject(bar);
}

} // namespace
