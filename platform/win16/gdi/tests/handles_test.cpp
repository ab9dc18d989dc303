// Handles as clients see them through many makes and deletes, and the
// selected pen drawing as the context stands now, whatever it drew before.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <set>
#include <vector>

#include "gdi_fixture.h"

namespace {

int pen_width(HGDIOBJ pen) {
    LOGPEN p{};
    return GetObject(pen, sizeof p, &p) == int(sizeof p) ? p.lopnWidth.x : -1;
}

// Long-lived objects among thousands made and deleted in a shuffled order (the
// table grows, entries share places and move back when one before them goes):
// each live handle finds its own object, each deleted one stays invalid, and no
// handle comes back.
TEST(Handles, SurviveChurnAndNeverComeBack) {
    const int before = win16::LiveGdiObjects();
    {
        std::mt19937 random(7);
        std::vector<std::pair<HGDIOBJ, int>> live;
        std::vector<HGDIOBJ> deleted;
        std::set<HGDIOBJ> seen;
        Surface s(4, 4);
        HDC mem = CreateCompatibleDC(s.dc);
        for (int round = 0; round < 40; ++round) {
            for (int k = 0; k < 150; ++k) {
                const int width = int(random() % 5000);
                HGDIOBJ pen = HGDIOBJ(CreatePen(PS_SOLID, width, RGB(0, 0, 0)));
                ASSERT_NE(pen, nullptr);
                EXPECT_TRUE(seen.insert(pen).second) << "a handle given twice";
                EXPECT_NE(HGDIOBJ(mem), pen);
                live.push_back({pen, width});
            }
            std::shuffle(live.begin(), live.end(), random);
            // Most go; a few stay for the rounds after.
            while (live.size() > std::size_t(10 + round)) {
                EXPECT_TRUE(DeleteObject(live.back().first));
                deleted.push_back(live.back().first);
                live.pop_back();
            }
            for (const auto& [pen, width] : live)
                ASSERT_EQ(pen_width(pen), width);
        }
        for (HGDIOBJ pen : deleted) {
            EXPECT_EQ(pen_width(pen), -1);
            EXPECT_FALSE(DeleteObject(pen));
            EXPECT_EQ(SelectObject(s.dc, pen), nullptr);
        }
        for (const auto& [pen, width] : live)
            EXPECT_TRUE(DeleteObject(pen));
        EXPECT_TRUE(DeleteDC(mem));
        EXPECT_FALSE(DeleteDC(mem));
        EXPECT_EQ(SelectObject(mem, GetStockObject(BLACK_PEN)), nullptr);
        EXPECT_EQ(GetObject(HGDIOBJ(mem), 0, nullptr), 0); // a context is not an object
    }
    EXPECT_EQ(win16::LiveGdiObjects(), before);
}

// One pen stays selected while the mapping and the colour depth change under
// it: each line takes the width and colour of the context as it is then.
TEST(Handles, SelectedPenFollowsTheMappingAndTheBitmap) {
    Surface s(40, 40);
    HPEN pen = CreatePen(PS_SOLID, 2, RGB(200, 30, 30));
    HPEN old = SelectObject(s.dc, pen);
    // Inked pixels down the middle column: the width of a level line.
    auto thickness = [&] {
        int n = 0;
        for (int row = 0; row < 40; ++row)
            n += s.fb.pixel(20, row) != 0xFFFFFF;
        return n;
    };
    MoveToEx(s.dc, 0, 10, nullptr);
    LineTo(s.dc, 40, 10);
    EXPECT_EQ(thickness(), 2);
    EXPECT_EQ(s.fb.pixel(20, 10), 0xC81E1Eu);
    PatBlt(s.dc, 0, 0, 40, 40, WHITENESS);
    SetMapMode(s.dc, MM_ANISOTROPIC);
    SetWindowExt(s.dc, 1, 1);
    SetViewportExt(s.dc, 3, 3);
    MoveToEx(s.dc, 0, 5, nullptr);
    LineTo(s.dc, 13, 5);
    EXPECT_EQ(thickness(), 6);
    PatBlt(s.dc, 0, 0, 40, 40, WHITENESS);
    SetMapMode(s.dc, MM_TEXT);
    MoveToEx(s.dc, 0, 10, nullptr);
    LineTo(s.dc, 40, 10);
    EXPECT_EQ(thickness(), 2);
    SelectObject(s.dc, old);

    // A colour bitmap, then a monochrome one in the same memory context: the
    // dark red is dark red, then black.
    HDC mem = CreateCompatibleDC(s.dc);
    HBITMAP colour = CreateCompatibleBitmap(s.dc, 8, 8);
    HBITMAP mono = CreateBitmap(8, 8, 1, 1, nullptr);
    HBITMAP first = SelectObject(mem, colour);
    HPEN held = SelectObject(mem, pen);
    PatBlt(mem, 0, 0, 8, 8, WHITENESS);
    MoveToEx(mem, 0, 4, nullptr);
    LineTo(mem, 8, 4);
    EXPECT_EQ(GetPixel(mem, 3, 4), RGB(200, 30, 30));
    SelectObject(mem, mono);
    PatBlt(mem, 0, 0, 8, 8, WHITENESS);
    MoveToEx(mem, 0, 4, nullptr);
    LineTo(mem, 8, 4);
    EXPECT_EQ(GetPixel(mem, 3, 4), RGB(0, 0, 0));
    SelectObject(mem, held);
    SelectObject(mem, first);
    DeleteDC(mem);
    DeleteObject(colour);
    DeleteObject(mono);
    DeleteObject(pen);
}

// Rectangular regions are made on the memory of deleted ones: each is its own
// rectangle, or empty, whatever the one before held.
TEST(Handles, ARectangleRegionHoldsNothingOfTheOneBefore) {
    for (int k = 0; k < 3; ++k) {
        HRGN ring = CreateEllipticRgn(0, 0, 40, 40);
        HRGN hole = CreateRectRgn(10, 10, 30, 30);
        CombineRgn(ring, ring, hole, RGN_DIFF);
        DeleteObject(hole);
        DeleteObject(ring);
        HRGN box = CreateRectRgn(5, 6, 7, 9);
        RECT r{};
        EXPECT_EQ(GetRgnBox(box, &r), SIMPLEREGION);
        EXPECT_EQ(r.left, 5);
        EXPECT_EQ(r.top, 6);
        EXPECT_EQ(r.right, 7);
        EXPECT_EQ(r.bottom, 9);
        HRGN none = CreateRectRgn(3, 3, 3, 8);
        EXPECT_EQ(GetRgnBox(none, &r), NULLREGION);
        DeleteObject(box);
        DeleteObject(none);
    }
}

} // namespace
