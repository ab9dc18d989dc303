/*
 * Checks coordinate mapping, clipping, arc and fill geometry, and that absurd input neither fails
 * loudly nor writes outside the picture. Each test makes its own white Surface, or a bare frame
 * buffer with a surface context over it, draws through the GDI calls, then reads pixels back or
 * counts the inked ones. Nothing is shared between tests, so they may run in any order.
 */
#include <gtest/gtest.h>

#include <vector>

#include "gdi_fixture.h"

namespace {

// The x scale is 2400/400 = 6 and the y scale is 1800/-300 = -6, measured from window y 300. So
// (1,299) maps to (1·6, (299-300)·-6) = (6,6), and (200,150) maps to (1200,900); DPtoLP maps
// (1200,900) back to (200,150).
TEST(Mapping, AnisotropicPrintLikeScale) {
    // A figure of 400 x 300 units printed on 2400 x 1800 pixels, y upwards.
    Surface s(10, 10);
    SetMapMode(s.dc, MM_ANISOTROPIC);
    SetWindowOrg(s.dc, 0, 300);
    SetWindowExt(s.dc, 400, -300);
    SetViewportExt(s.dc, 2400, 1800);
    POINT pts[] = {{0, 300}, {400, 0}, {1, 299}, {200, 150}};
    ASSERT_TRUE(LPtoDP(s.dc, pts, 4));
    EXPECT_EQ(pts[0].x, 0);
    EXPECT_EQ(pts[0].y, 0);
    EXPECT_EQ(pts[1].x, 2400);
    EXPECT_EQ(pts[1].y, 1800);
    EXPECT_EQ(pts[2].x, 6);
    EXPECT_EQ(pts[2].y, 6);
    POINT back[] = {{1200, 900}};
    DPtoLP(s.dc, back, 1);
    EXPECT_EQ(back[0].x, 200);
    EXPECT_EQ(back[0].y, 150);
    EXPECT_EQ(GetWindowExt(s.dc), DWORD(MAKELONG(400, -300)));
    // Extents are refused in MM_TEXT and never zero.
    EXPECT_EQ(SetWindowExt(s.dc, 0, 5), 0u);
    SetMapMode(s.dc, MM_TEXT);
    // Viewport extents are refused in MM_TEXT as well, and SetViewportExt returns 0.
    EXPECT_EQ(SetViewportExt(s.dc, 5, 5), 0u);
}

TEST(Mapping, IsotropicKeepsUnitsSquareAndMetricModesPointUp) {
    Surface s(10, 10);
    SetMapMode(s.dc, MM_ISOTROPIC);
    SetWindowExt(s.dc, 100, 100);
    // Isotropic mode shrinks the larger viewport extent to 200, so both axes scale at 2 pixels a
    // unit.
    SetViewportExt(s.dc, 400, 200);
    EXPECT_EQ(GetViewportExt(s.dc), DWORD(MAKELONG(200, 200)));
    // MM_LOMETRIC units are 0.1 mm with y upwards, so 254 units is one inch. The expected 96
    // pixels, downwards for -254, means this surface works at 96 pixels an inch.
    SetMapMode(s.dc, MM_LOMETRIC);
    POINT p[] = {{254, -254}};
    LPtoDP(s.dc, p, 1);
    EXPECT_EQ(p[0].x, 96);
    EXPECT_EQ(p[0].y, 96);
}

TEST(Mapping, WidePensScaleWithTheMapping) {
    Surface s(100, 40);
    SetMapMode(s.dc, MM_ANISOTROPIC);
    SetWindowExt(s.dc, 10, 10);
    SetViewportExt(s.dc, 40, 40);
    HPEN pen = CreatePen(PS_SOLID, 2, RGB(0, 0, 0));
    SelectObject(s.dc, pen);
    MoveTo(s.dc, 2, 5);
    LineTo(s.dc, 20, 5);
    // 2 units at 4 pixels a unit: an 8-pixel band.
    int rows = 0;
    // Column 40 is unit 10, inside the line from unit 2 to unit 20 (pixels 8 to 80), and the
    // line's centre sits at pixel y 20.
    for (int y = 0; y < 40; ++y)
        rows += s.fb.pixel(40, y) == 0;
    EXPECT_EQ(rows, 8);
    SelectObject(s.dc, GetStockObject(BLACK_PEN));
    DeleteObject(pen);
}

TEST(Clipping, OffsetClipRegionMovesTheClip) {
    Surface s(40, 20);
    HRGN r = CreateRectRgn(0, 0, 10, 10);
    SelectClipRgn(s.dc, r);
    DeleteObject(r); // the context keeps its own copy
    // The 10x10 clip moves to x 20–30 and y 5–15, so the full-surface PatBlt inks exactly those
    // 100 pixels.
    OffsetClipRgn(s.dc, 20, 5);
    RECT box;
    EXPECT_EQ(GetClipBox(s.dc, &box), SIMPLEREGION);
    EXPECT_EQ(box.left, 20);
    EXPECT_EQ(box.top, 5);
    SelectObject(s.dc, GetStockObject(BLACK_BRUSH));
    PatBlt(s.dc, 0, 0, 40, 20, PATCOPY);
    EXPECT_EQ(s.count(0), 100);
    EXPECT_EQ(s.fb.pixel(20, 5), 0u);
    EXPECT_EQ(s.fb.pixel(5, 5), 0xFFFFFFu);
    // Cutting a 2x2 hole out of the box leaves a region that is no longer one rectangle.
    ExcludeClipRect(s.dc, 22, 7, 24, 9);
    EXPECT_EQ(GetClipBox(s.dc, &box), COMPLEXREGION);
    // Removing the clip leaves the whole surface, so the box reaches x 40.
    SelectClipRgn(s.dc, nullptr);
    EXPECT_EQ(GetClipBox(s.dc, &box), SIMPLEREGION);
    EXPECT_EQ(box.right, 40);
}

// The visible rectangles are in desk pixels, and the context origin is desk (10,10).
TEST(Clipping, SurfaceContextsStayInTheirVisibleRectangles) {
    host::FrameBuffer desk(50, 30, 0xFFFFFF);
    RECT visible[] = {{10, 10, 30, 20}, {25, 5, 40, 12}};
    HDC dc = win16::CreateSurfaceDC(desk, {10, 10}, visible);
    HBRUSH b = CreateSolidBrush(RGB(0, 0, 0));
    RECT all{-100, -100, 100, 100};
    FillRect(dc, &all, b);
    int inked = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 50; ++x)
            inked += desk.pixel(x, y) == 0;
    // The two rectangles, 20x10 and 15x7, overlap in x 25–30 and y 10–12; that shared 5x2 area is
    // counted once, giving 200 + 105 - 10 = 295 pixels.
    EXPECT_EQ(inked, 20 * 10 + 15 * 7 - 5 * 2);
    // Logical (0,0) lies at the origin, desk (10,10).
    SetPixel(dc, 0, 0, RGB(255, 0, 0));
    EXPECT_EQ(desk.pixel(10, 10), 0xFF0000u);
    // A point outside the visible area reads back as all ones, not as a colour.
    EXPECT_EQ(GetPixel(dc, -5, -5), COLORREF(0xFFFFFFFF));
    // With no visible rectangles, the fill marks nothing.
    win16::SetSurfaceDCVisible(dc, {0, 0}, {});
    FillRect(dc, &all, b);
    EXPECT_EQ(desk.pixel(0, 0), 0xFFFFFFu);
    DeleteDC(dc);
    DeleteObject(b);
}

TEST(Shapes, ArcsRunCounterClockwiseFromTheStartRadial) {
    // From the right radial to the top radial: the upper right quarter only.
    Surface s(41, 41);
    // The circle is centred at (20,20). The start radial points right, toward (41,20), and the end
    // radial points up, toward (20,0), so the counter-clockwise sweep covers one quarter.
    Arc(s.dc, 0, 0, 41, 41, 41, 20, 20, 0);
    int upper_right = 0, elsewhere = 0;
    for (int y = 0; y < 41; ++y)
        for (int x = 0; x < 41; ++x)
            if (s.fb.pixel(x, y) != 0xFFFFFF)
                (x >= 20 && y <= 20 ? upper_right : elsewhere)++;
    EXPECT_GT(upper_right, 20);
    EXPECT_EQ(elsewhere, 0);
    // Swapping the radials draws the other three quarters.
    Surface t(41, 41);
    Arc(t.dc, 0, 0, 41, 41, 20, 0, 41, 20);
    EXPECT_GT(t.inked(), upper_right * 2);
    // At least one end of the swept arc must be inked.
    EXPECT_EQ(t.fb.pixel(40, 20) == 0 || t.fb.pixel(20, 0) == 0, true);
}

TEST(Shapes, ChordAndPieFills) {
    Surface chord(41, 41), pie(41, 41);
    for (Surface* s : {&chord, &pie})
        SelectObject(s->dc, GetStockObject(BLACK_BRUSH));
    Chord(chord.dc, 0, 0, 41, 41, 41, 20, 20, 0);
    Pie(pie.dc, 0, 0, 41, 41, 41, 20, 20, 0);
    // The pie holds the centre and the chord does not; both fill near the arc.
    EXPECT_EQ(pie.fb.pixel(22, 18), 0u);
    EXPECT_EQ(chord.fb.pixel(22, 18), 0xFFFFFFu);
    EXPECT_EQ(chord.fb.pixel(33, 7), 0u);
    EXPECT_EQ(pie.fb.pixel(33, 7), 0u);
    // (10,30) lies in the lower left, outside the wedge that runs from right to top.
    EXPECT_EQ(pie.fb.pixel(10, 30), 0xFFFFFFu);
    EXPECT_GT(pie.inked(), chord.inked());
}

TEST(BadInput, HugeAndDegenerateShapesAreClippedOrIgnored) {
    Surface s(64, 48);
    HPEN pen = CreatePen(PS_SOLID, 3, RGB(0, 0, 0));
    SelectObject(s.dc, pen);
    // Near the int limit, so any sum or scaling of these coordinates overflows 32 bits unless the
    // code guards against it.
    const int big = 2000000000;
    MoveTo(s.dc, -big, -big);
    LineTo(s.dc, big, big);
    Ellipse(s.dc, -big, -big, big, big);
    Arc(s.dc, -big, 10, big, 40, 0, 0, 0, 0);
    // Zero-size boxes and a degenerate polygon are drawn, and only a negative point count is
    // expected to be refused.
    Pie(s.dc, 5, 5, 5, 5, 5, 5, 5, 5);
    Rectangle(s.dc, 10, 10, 10, 40);
    POINT same[] = {{3, 3}, {3, 3}, {3, 3}};
    Polygon(s.dc, same, 3);
    EXPECT_FALSE(Polygon(s.dc, same, -1));
    SetMapMode(s.dc, MM_ANISOTROPIC);
    SetWindowExt(s.dc, 1, 1);
    // At 30000 pixels a unit, the 100000-unit rounded rectangle spans 3e9 pixels, more than an int
    // holds.
    SetViewportExt(s.dc, 30000, 30000);
    Ellipse(s.dc, -30000, -30000, 30000, 30000);
    RoundRect(s.dc, 0, 0, 100000, 100000, 50000, 50000);
    // Text with absurd advances and positions, and a string longer than any meant.
    std::vector<char> text(200000, 'W');
    // Every advance is INT_MAX, and TA_UPDATECP moves the current position by their sum.
    std::vector<int> dx(text.size(), 2147483647);
    SetTextAlign(s.dc, TA_UPDATECP | TA_RIGHT);
    EXPECT_TRUE(
        ExtTextOut(s.dc, 0, 0, ETO_CLIPPED, nullptr, text.data(), UINT(text.size()), dx.data()));
    EXPECT_TRUE(TextOut(s.dc, -big, big, text.data(), int(text.size())));
    // A null string with a nonzero count is refused.
    EXPECT_FALSE(TextOut(s.dc, 0, 0, nullptr, 5));
    RECT r{-big, -big, big, big};
    DrawText(s.dc, text.data(), 300, &r, DT_WORDBREAK | DT_CENTER);
    SelectObject(s.dc, GetStockObject(BLACK_PEN));
    DeleteObject(pen);
}

} // namespace

namespace {

TEST(Clipping, AResizedSurfaceIsNeverOverrun) {
    host::FrameBuffer desk(40, 40, 0xFFFFFF);
    RECT all{0, 0, 40, 40};
    HDC dc = win16::CreateSurfaceDC(desk, {0, 0}, {&all, 1});
    // The context was made over a 40x40 desk, which now holds only 10x10 pixels.
    desk.resize(10, 10, 0xFFFFFF); // the window layer shrank the desktop
    SelectObject(dc, GetStockObject(BLACK_BRUSH));
    Rectangle(dc, 0, 0, 40, 40);
    SetPixel(dc, 20, 20, RGB(0, 0, 0));
    // (20,20) lies past the shrunk buffer, so it reads as all ones, while (5,5) still takes the
    // rectangle's fill.
    EXPECT_EQ(GetPixel(dc, 20, 20), COLORREF(0xFFFFFFFF));
    EXPECT_EQ(desk.pixel(5, 5), 0u);
    DeleteDC(dc);
}

} // namespace
