#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <vector>

#include "../src/shapes.h"
#include "gdi_fixture.h"

namespace {

TEST(Lines, EndPointIsLeftOut) {
    struct Case {
        POINT from, to;
        Picture expected;
    };
    const Case cases[] = {
        {{0, 0}, {4, 0}, {"####.", ".....", "....."}},
        {{4, 2}, {0, 2}, {".....", ".....", ".####"}},
        {{0, 0}, {4, 2}, {"##...", "..##.", "....."}},
        {{2, 0}, {2, 3}, {"..#..", "..#..", "..#.."}},
        {{1, 1}, {1, 1}, {".....", ".....", "....."}},
    };
    for (const Case& c : cases) {
        Surface s(5, 3);
        MoveTo(s.dc, c.from.x, c.from.y);
        LineTo(s.dc, c.to.x, c.to.y);
        EXPECT_EQ(s.picture(0, 0, 5, 3), c.expected) << c.to.x << "," << c.to.y;
        EXPECT_EQ(GetCurrentPosition(s.dc), DWORD(MAKELONG(c.to.x, c.to.y)));
    }
}

// Each step of a line is where the stepping formula puts it: the minor
// coordinate at step t of n is the nearest to t * dminor / n, halves towards
// the start. Lines of every octant, steep and shallow, long and short, some
// passing through halves, with limits that start and end them inside.
TEST(Lines, StepsAreWhereTheFormulaPutsThem) {
    struct Case {
        int x0, y0, x1, y1;
        RECT limit;
    };
    const RECT all{-1000, -1000, 1000, 1000};
    const Case cases[] = {{0, 0, 7, 3, all},
                          {0, 0, -7, 3, all},
                          {0, 0, 7, -3, all},
                          {0, 0, -7, -3, all},
                          {0, 0, 3, 7, all},
                          {0, 0, -3, -7, all},
                          {5, 5, 5 + 999, 5 + 1, all},
                          {2, 1, 2 + 333, 1 + 332, all},
                          {0, 0, 10, 10, all},
                          {0, 0, 9, 0, all},
                          {0, 0, 0, -9, all},
                          {0, 0, 10, 5, all},
                          {0, 0, -8, 4, all},
                          {0, 0, 6, -9, all},
                          {-50, 7, 410, 63, {0, 0, 200, 100}},
                          {300, 90, -120, 2, {0, 0, 200, 100}},
                          {13, -400, 29, 700, {0, 0, 200, 100}}};
    for (const Case& c : cases) {
        const std::int64_t dx = c.x1 - c.x0, dy = c.y1 - c.y0;
        const bool x_major = std::llabs(dx) >= std::llabs(dy);
        const std::int64_t n = x_major ? std::llabs(dx) : std::llabs(dy);
        const std::int64_t dminor = x_major ? dy : dx;
        std::vector<std::array<std::int64_t, 3>> got, expected;
        win16::trace_line(c.x0, c.y0, c.x1, c.y1, c.limit, [&](int x, int y, std::int64_t t) {
            got.push_back({x, y, t});
        });
        for (std::int64_t t = 0; t < n; ++t) {
            const std::int64_t sign = (x_major ? dx : dy) > 0 ? 1 : -1;
            const std::int64_t major = (x_major ? c.x0 : c.y0) + sign * t;
            const std::int64_t q = (2 * t * std::llabs(dminor) + n - 1) / (2 * n);
            const std::int64_t minor = (x_major ? c.y0 : c.x0) + (dminor < 0 ? -q : q);
            const std::int64_t lo = x_major ? c.limit.left : c.limit.top;
            const std::int64_t hi = x_major ? c.limit.right : c.limit.bottom;
            if (major < lo || major >= hi)
                continue;
            expected.push_back(x_major ? std::array<std::int64_t, 3>{major, minor, t}
                                       : std::array<std::int64_t, 3>{minor, major, t});
        }
        EXPECT_EQ(got, expected) << c.x0 << "," << c.y0 << " to " << c.x1 << "," << c.y1;
    }
}

TEST(Lines, ZeroLengthWidePenGivesARoundDot) {
    Surface s(9, 9);
    HPEN pen = CreatePen(PS_SOLID, 5, RGB(0, 0, 0));
    HPEN old = SelectObject(s.dc, pen);
    MoveTo(s.dc, 4, 4);
    LineTo(s.dc, 4, 4);
    EXPECT_EQ(s.picture(0, 0, 9, 9),
              (Picture{".........", ".........", "...###...", "..#####..", "..#####..", "..#####..",
                       "...###...", ".........", "........."}));
    EXPECT_EQ(SelectObject(s.dc, old), pen);
    EXPECT_TRUE(DeleteObject(pen));
}

TEST(Lines, DottedPenPhaseRunsOnAcrossSegments) {
    Surface s(12, 1);
    HPEN pen = CreatePen(PS_DOT, 0, RGB(0, 0, 0));
    SelectObject(s.dc, pen);
    SetBkMode(s.dc, TRANSPARENT);
    POINT pts[] = {{0, 0}, {4, 0}, {12, 0}};
    Polyline(s.dc, pts, 3);
    EXPECT_EQ(s.picture(0, 0, 12, 1), Picture{"###...###..."});
    // An opaque background fills the gaps with the background colour.
    SetBkMode(s.dc, OPAQUE);
    SetBkColor(s.dc, RGB(255, 0, 0));
    Polyline(s.dc, pts, 3);
    EXPECT_EQ(s.fb.pixel(4, 0), 0xFF0000u);
    SelectObject(s.dc, GetStockObject(BLACK_PEN));
    DeleteObject(pen);
}

// Draws with a thin black pen of the style, no brush and a transparent
// background, then puts the stock objects back.
template <class Draw> void OutlineWith(HDC dc, int style, Draw draw) {
    SelectObject(dc, GetStockObject(NULL_BRUSH));
    SetBkMode(dc, TRANSPARENT);
    HPEN pen = CreatePen(style, 1, RGB(0, 0, 0));
    SelectObject(dc, pen);
    draw(dc);
    SelectObject(dc, GetStockObject(BLACK_PEN));
    DeleteObject(pen);
}

// Pixels a dashed outline inks where the solid one leaves the surface white.
int InkedOffTheSolidOutline(Surface& dashed, Surface& solid) {
    int off = 0;
    for (int y = 0; y < solid.fb.height(); ++y)
        for (int x = 0; x < solid.fb.width(); ++x)
            off += dashed.fb.pixel(x, y) != 0xFFFFFF && solid.fb.pixel(x, y) == 0xFFFFFF;
    return off;
}

// A dotted or dashed thin pen dashes the outlines of shapes as it dashes lines:
// each shape's dashed outline lies on its solid one and leaves about the pattern's
// share of it out; the dashes fall in the same places when a clip shows only part
// of the shape (a partial repaint); an opaque background fills the gaps.
TEST(Shapes, StyledPensDashOutlines) {
    enum Kind { KEllipse, KArc, KRect, KRound, KChord, KPie };
    struct Case {
        Kind kind;
        int style;
        double low, high; // share of the solid outline drawn
    };
    const Case cases[] = {
        {KEllipse, PS_DOT, 0.4, 0.6}, {KEllipse, PS_DASH, 0.65, 0.85}, {KArc, PS_DOT, 0.4, 0.6},
        {KRect, PS_DOT, 0.4, 0.6},    {KRound, PS_DASHDOT, 0.5, 0.7},  {KChord, PS_DOT, 0.4, 0.6},
        {KPie, PS_DOT, 0.4, 0.6},
    };
    auto draw = [](HDC h, Kind kind) {
        switch (kind) {
        case KEllipse:
            Ellipse(h, 20, 30, 181, 151);
            break;
        case KArc:
            Arc(h, 20, 30, 181, 151, 181, 30, 20, 151);
            break;
        case KRect:
            Rectangle(h, 20, 30, 181, 151);
            break;
        case KRound:
            RoundRect(h, 20, 30, 181, 151, 40, 30);
            break;
        case KChord:
            Chord(h, 20, 30, 181, 151, 181, 60, 20, 120);
            break;
        case KPie:
            Pie(h, 20, 30, 181, 151, 181, 60, 20, 120);
            break;
        }
    };
    for (const Case& c : cases) {
        Surface solid(200, 180), dashed(200, 180);
        for (Surface* s : {&solid, &dashed})
            OutlineWith(s->dc, s == &solid ? PS_SOLID : c.style, [&](HDC h) { draw(h, c.kind); });
        EXPECT_EQ(InkedOffTheSolidOutline(dashed, solid), 0) << c.kind;
        const double share = double(dashed.inked()) / solid.inked();
        EXPECT_GT(share, c.low) << c.kind;
        EXPECT_LT(share, c.high) << c.kind;

        // The lower right quarter alone, as a repaint of that part would draw it.
        host::FrameBuffer part(200, 180, 0xFFFFFF);
        RECT quarter{100, 90, 200, 180};
        HDC dc = win16::CreateSurfaceDC(part, {0, 0}, {&quarter, 1});
        OutlineWith(dc, c.style, [&](HDC h) { draw(h, c.kind); });
        DeleteDC(dc);
        int moved = 0;
        for (int y = 90; y < 180; ++y)
            for (int x = 100; x < 200; ++x)
                moved += part.pixel(x, y) != dashed.fb.pixel(x, y);
        EXPECT_EQ(moved, 0) << c.kind;
    }
    Surface s(200, 180);
    SelectObject(s.dc, GetStockObject(NULL_BRUSH));
    SetBkMode(s.dc, OPAQUE);
    SetBkColor(s.dc, RGB(255, 0, 0));
    HPEN pen = CreatePen(PS_DOT, 0, RGB(0, 0, 0));
    SelectObject(s.dc, pen);
    Ellipse(s.dc, 20, 30, 181, 151);
    EXPECT_GT(s.count(0xFF0000), 0);
    EXPECT_GT(s.count(0x000000), 0);
    SelectObject(s.dc, GetStockObject(BLACK_PEN));
    DeleteObject(pen);
}

// Shapes far larger than the screen (a deep zoom) keep their dashes to the
// part the clip shows: a flat ellipse 134 million pixels wide, whose top runs
// across a small surface, draws its dash pattern there at once, on the solid
// outline's pixels, instead of dashing millions of unseen pixels first.
TEST(Shapes, StyledOutlinesOfHugeShapesDashWhatTheClipShows) {
    const int l = -67108864, t = 10, r = 67108864, b = 200;
    auto draw = [&](HDC h, int kind) {
        switch (kind) {
        case 0:
            return Ellipse(h, l, t, r, b);
        case 1:
            return Arc(h, l, t, r, b, r, 100, l, 100);
        case 2:
            return Chord(h, l, t, r, b, r, 100, l, 100);
        case 3:
            return Pie(h, l, t, r, b, r, 100, l, 100);
        case 4:
            return Rectangle(h, l, t, r, b);
        default:
            return RoundRect(h, l, t, r, b, 40, 30);
        }
    };
    for (int kind = 0; kind < 6; ++kind) {
        Surface solid(96, 64), dashed(96, 64);
        for (Surface* s : {&solid, &dashed})
            OutlineWith(s->dc, s == &solid ? PS_SOLID : PS_DASHDOT,
                        [&](HDC h) { EXPECT_TRUE(draw(h, kind)) << kind; });
        EXPECT_EQ(InkedOffTheSolidOutline(dashed, solid), 0) << kind;
        EXPECT_GE(solid.inked(), 96) << kind;
        EXPECT_GT(dashed.inked(), solid.inked() / 3) << kind;
        EXPECT_LT(dashed.inked(), solid.inked()) << kind;
    }
}

TEST(Shapes, RectangleWithTheNullPenLosesItsLastRowAndColumn) {
    Surface s(6, 5);
    SelectObject(s.dc, GetStockObject(BLACK_BRUSH));
    SelectObject(s.dc, GetStockObject(NULL_PEN));
    Rectangle(s.dc, 1, 1, 5, 4);
    EXPECT_EQ(s.picture(0, 0, 6, 5), (Picture{"......", ".###..", ".###..", "......", "......"}));
    SelectObject(s.dc, GetStockObject(BLACK_PEN));
    SelectObject(s.dc, GetStockObject(WHITE_BRUSH));
    Rectangle(s.dc, 0, 0, 6, 5);
    EXPECT_EQ(s.picture(0, 0, 6, 5), (Picture{"######", "#....#", "#....#", "#....#", "######"}));
}

TEST(Shapes, XorDrawnTwiceRestoresTheSurface) {
    for (int mode : {R2_XORPEN, R2_NOTXORPEN, R2_NOT}) {
        Surface s(60, 40);
        SelectObject(s.dc, GetStockObject(LTGRAY_BRUSH));
        Rectangle(s.dc, 5, 5, 30, 30);
        host::FrameBuffer before = s.fb;
        HPEN pen = CreatePen(PS_SOLID, 3, RGB(200, 30, 90));
        HPEN old = SelectObject(s.dc, pen);
        SetROP2(s.dc, mode);
        for (int pass = 0; pass < 2; ++pass) {
            POINT pts[] = {{2, 2}, {50, 30}, {10, 35}, {40, 3}};
            Polyline(s.dc, pts, 4);
            Ellipse(s.dc, 10, 10, 55, 38);
            Arc(s.dc, 0, 0, 40, 40, 40, 20, 0, 20);
            if (pass == 0) {
                EXPECT_NE(s.fb, before) << mode;
            }
        }
        EXPECT_EQ(difference(s.fb, before), "") << mode;
        SelectObject(s.dc, old);
        DeleteObject(pen);
    }
}

TEST(Shapes, TheSixteenMixingModes) {
    const std::uint32_t pen = 0x00F0CC, dst = 0x0FAA33, all = 0xFFFFFF;
    struct Case {
        int mode;
        std::uint32_t expected;
    };
    const Case cases[] = {
        {R2_BLACK, 0},
        {R2_NOTMERGEPEN, ~(pen | dst) & all},
        {R2_MASKNOTPEN, ~pen & dst & all},
        {R2_NOTCOPYPEN, ~pen & all},
        {R2_MASKPENNOT, pen & ~dst & all},
        {R2_NOT, ~dst & all},
        {R2_XORPEN, pen ^ dst},
        {R2_NOTMASKPEN, ~(pen & dst) & all},
        {R2_MASKPEN, pen & dst},
        {R2_NOTXORPEN, ~(pen ^ dst) & all},
        {R2_NOP, dst},
        {R2_MERGENOTPEN, (~pen | dst) & all},
        {R2_COPYPEN, pen},
        {R2_MERGEPENNOT, (pen | ~dst) & all},
        {R2_MERGEPEN, pen | dst},
        {R2_WHITE, all},
    };
    for (const Case& c : cases) {
        Surface s(4, 1);
        s.fb.set_pixel(0, 0, dst);
        HPEN p = CreatePen(PS_SOLID, 0, RGB(0x00, 0xF0, 0xCC));
        SelectObject(s.dc, p);
        SetROP2(s.dc, c.mode);
        MoveTo(s.dc, 0, 0);
        LineTo(s.dc, 1, 0);
        EXPECT_EQ(s.fb.pixel(0, 0), c.expected) << c.mode;
        SelectObject(s.dc, GetStockObject(BLACK_PEN));
        DeleteObject(p);
    }
}

TEST(Shapes, HatchesAlignToTheDeviceOrigin) {
    struct Case {
        int hatch;
        Picture cell;
    };
    const Case cases[] = {
        {HS_HORIZONTAL,
         {"........", "........", "........", "........", "........", "........", "........",
          "########"}},
        {HS_VERTICAL,
         {".......#", ".......#", ".......#", ".......#", ".......#", ".......#", ".......#",
          ".......#"}},
        {HS_FDIAGONAL,
         {"#.......", ".#......", "..#.....", "...#....", "....#...", ".....#..", "......#.",
          ".......#"}},
        {HS_BDIAGONAL,
         {".......#", "......#.", ".....#..", "....#...", "...#....", "..#.....", ".#......",
          "#......."}},
        {HS_CROSS,
         {".......#", ".......#", ".......#", ".......#", ".......#", ".......#", ".......#",
          "########"}},
        {HS_DIAGCROSS,
         {"#......#", ".#....#.", "..#..#..", "...##...", "...##...", "..#..#..", ".#....#.",
          "#......#"}},
    };
    for (const Case& c : cases) {
        Surface s(24, 24);
        HBRUSH b = CreateHatchBrush(c.hatch, RGB(0, 0, 0));
        RECT r{3, 3, 24, 24};
        FillRect(s.dc, &r, b);
        // The cell at (8, 8) is a whole pattern cell whatever the rectangle's corner.
        EXPECT_EQ(s.picture(8, 8, 16, 16), c.cell) << c.hatch;
        DeleteObject(b);
    }
}

TEST(Objects, OwnershipRulesAndNoLeaks) {
    int before = win16::LiveGdiObjects();
    {
        Surface s(10, 10);
        HPEN pen = CreatePen(PS_SOLID, 1, RGB(1, 2, 3));
        HBRUSH brush = CreateSolidBrush(RGB(4, 5, 6));
        EXPECT_EQ(HGDIOBJ(SelectObject(s.dc, pen)), GetStockObject(BLACK_PEN));
        EXPECT_EQ(HGDIOBJ(SelectObject(s.dc, brush)), GetStockObject(WHITE_BRUSH));
        EXPECT_FALSE(DeleteObject(pen));                      // selected: refused
        EXPECT_TRUE(DeleteObject(GetStockObject(BLACK_PEN))); // ignored
        SaveDC(s.dc);
        SelectObject(s.dc, GetStockObject(NULL_PEN));
        EXPECT_FALSE(DeleteObject(pen)); // still held by the saved state
        EXPECT_TRUE(RestoreDC(s.dc, -1));
        EXPECT_EQ(SelectObject(s.dc, GetStockObject(BLACK_PEN)), HGDIOBJ(pen));
        EXPECT_TRUE(DeleteObject(pen));
        SelectObject(s.dc, GetStockObject(WHITE_BRUSH));
        EXPECT_TRUE(DeleteObject(brush));
        EXPECT_FALSE(DeleteObject(brush)); // gone
        HDC mem = CreateCompatibleDC(s.dc);
        HBITMAP bm = CreateCompatibleBitmap(s.dc, 4, 4);
        HBITMAP oldbm = SelectObject(mem, bm);
        EXPECT_NE(oldbm, nullptr);
        EXPECT_FALSE(DeleteObject(bm));
        SelectObject(mem, oldbm);
        DeleteObject(bm);
        EXPECT_TRUE(DeleteDC(mem));
        EXPECT_FALSE(DeleteDC(mem)); // gone, though it was the last context used
    }
    EXPECT_EQ(win16::LiveGdiObjects(), before);
}

} // namespace

// A shape cut by the clip must show just the part of it that lies inside, never an
// outline along the clip's edge: each shape is drawn across every edge of a small
// surface, and of a surface whose top rows are hidden, and compared with the same
// shape drawn whole on a large one.
TEST(Shapes, ClippedShapesKeepTheirOutline) {
    enum Kind { KRect, KEllipse, KRound, KChord, KPie };
    struct Place {
        int l, t, r, b;
    };
    const Place places[] = {{100, -50, 200, 50}, {100, 150, 200, 250}, {-50, 60, 50, 140},
                            {150, 60, 250, 140}, {-40, -30, 80, 90},   {-20, -20, 220, 220}};
    const int hidden_top[] = {0, 37};
    for (int hide : hidden_top)
        for (Kind kind : {KRect, KEllipse, KRound, KChord, KPie})
            for (const Place& p : places) {
                const int off = 300;
                Surface whole(800, 800);
                host::FrameBuffer fb(200, 200, 0xFFFFFF);
                RECT visible{0, hide, 200, 200};
                HDC dc = win16::CreateSurfaceDC(fb, {0, 0}, {&visible, 1});
                auto draw = [&](HDC h, int d) {
                    HBRUSH brush = CreateSolidBrush(RGB(0, 0, 255));
                    HBRUSH old = SelectObject(h, brush);
                    int l = p.l + d, t = p.t + d, r = p.r + d, b = p.b + d;
                    int cx = (l + r) / 2, cy = (t + b) / 2;
                    switch (kind) {
                    case KRect:
                        Rectangle(h, l, t, r, b);
                        break;
                    case KEllipse:
                        Ellipse(h, l, t, r, b);
                        break;
                    case KRound:
                        RoundRect(h, l, t, r, b, 30, 20);
                        break;
                    case KChord:
                        Chord(h, l, t, r, b, r, cy - 5, l, cy + 40);
                        break;
                    case KPie:
                        Pie(h, l, t, r, b, cx + 40, t, l, cy + 5);
                        break;
                    }
                    SelectObject(h, old);
                    DeleteObject(brush);
                };
                draw(dc, 0);
                draw(whole.dc, off);
                DeleteDC(dc);
                int wrong = 0, fx = -1, fy = -1;
                for (int y = hide; y < 200; ++y)
                    for (int x = 0; x < 200; ++x)
                        if (fb.pixel(x, y) != whole.fb.pixel(x + off, y + off) && wrong++ == 0)
                            fx = x, fy = y;
                for (int y = 0; y < hide; ++y)
                    for (int x = 0; x < 200; ++x)
                        wrong += fb.pixel(x, y) != 0xFFFFFF;
                EXPECT_EQ(wrong, 0)
                    << "shape " << kind << " at " << p.l << "," << p.t << "," << p.r << "," << p.b
                    << " hidden " << hide << ": first at " << fx << "," << fy;
            }
}

namespace {

// A thin ellipse outline is one closed curve: every pixel of it has at least two
// inked neighbours, also where its flat top and bottom rows meet the sides.
TEST(Shapes, ThinEllipseOutlinesAreClosedCurves) {
    for (RECT box : {RECT{10, 10, 101, 101}, RECT{5, 20, 120, 60}, RECT{30, 5, 50, 110}}) {
        Surface s(130, 120);
        SelectObject(s.dc, GetStockObject(NULL_BRUSH));
        Ellipse(s.dc, box.left, box.top, box.right, box.bottom);
        Arc(s.dc, box.left, box.top, box.right, box.bottom, box.right, box.top, box.left, box.top);
        const auto encre = [&](int x, int y) {
            return x >= 0 && y >= 0 && x < 130 && y < 120 && s.fb.pixel(x, y) != 0xFFFFFF;
        };
        for (int y = 0; y < 120; ++y)
            for (int x = 0; x < 130; ++x) {
                if (!encre(x, y))
                    continue;
                int voisins = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                        voisins += (dx || dy) && encre(x + dx, y + dy);
                EXPECT_GE(voisins, 2) << x << "," << y << " in " << box.left << "," << box.top;
            }
    }
}

} // namespace

namespace {

// A thin solid ellipse in a rectangular clip is painted run by run as its rows
// come; in any other clip through regions. Both give the same pixels: each
// ellipse is drawn once in a box clip and once in the same box with its top
// right pixel taken out, over a surface of many colours, with brushes of every
// kind and mixing modes that show a pixel painted twice or missed.
TEST(Shapes, ThinEllipsesInABoxClipAreTheRegionsPixels) {
    const RECT boxes[] = {{20, 30, 181, 151},   {40, 40, 42, 42},  {40, 40, 43, 41},
                          {15, 60, 200, 64},    {60, 12, 64, 190}, {-70, -50, 90, 100},
                          {150, 140, 330, 260}, {33, 47, 118, 110}};
    const RECT clips[] = {{0, 0, 220, 200}, {10, 8, 150, 170}};
    struct Brush {
        int style; // BS_NULL, BS_SOLID or a hatch with its background mode
        int hatch;
        int bk_mode;
    };
    const Brush brushes[] = {{BS_NULL, 0, OPAQUE},
                             {BS_SOLID, 0, OPAQUE},
                             {BS_HATCHED, HS_DIAGCROSS, TRANSPARENT},
                             {BS_HATCHED, HS_CROSS, OPAQUE}};
    for (const RECT& c : clips)
        for (const RECT& box : boxes)
            for (const Brush& brush : brushes)
                for (int rop : {R2_COPYPEN, R2_XORPEN, R2_NOT}) {
                    Surface box_clip(220, 200), region_clip(220, 200);
                    for (Surface* s : {&box_clip, &region_clip}) {
                        fill_pattern(*s);
                        clip_box_or_region(s->dc, c, s == &region_clip);
                        LOGBRUSH lb{UINT(brush.style), RGB(0, 0, 255), brush.hatch};
                        HBRUSH b = CreateBrushIndirect(&lb);
                        HPEN pen = CreatePen(PS_SOLID, 1, RGB(200, 0, 0));
                        HBRUSH old_brush = SelectObject(s->dc, b);
                        HPEN old_pen = SelectObject(s->dc, pen);
                        SetBkMode(s->dc, brush.bk_mode);
                        SetBkColor(s->dc, RGB(0, 160, 0));
                        SetROP2(s->dc, rop);
                        Ellipse(s->dc, box.left, box.top, box.right, box.bottom);
                        SelectObject(s->dc, old_brush);
                        SelectObject(s->dc, old_pen);
                        DeleteObject(b);
                        DeleteObject(pen);
                    }
                    // The corner pixel lies outside every ellipse.
                    EXPECT_EQ(difference(box_clip.fb, region_clip.fb), "")
                        << "box " << box.left << "," << box.top << "," << box.right << ","
                        << box.bottom << " clip " << c.left << "," << c.top << " brush "
                        << brush.style << " rop " << rop;
                }
}

// A thin solid open arc in a box clip is painted pixel by pixel along its
// outline; in any other clip through regions. Arcs of every sweep (a quarter,
// more than half a turn, a whole turn from equal ends, from the centre), across
// the clip's edges, drawn in a box clip and then in the same box with one of
// the pixels they painted taken out: only that pixel differs, left as it was.
TEST(Shapes, ThinArcsInABoxClipAreTheRegionsPixels) {
    struct Case {
        RECT box;
        POINT start, end;
    };
    const Case cases[] = {
        {{20, 30, 181, 151}, {181, 90}, {100, 30}}, {{20, 30, 181, 151}, {100, 30}, {181, 100}},
        {{-40, 10, 120, 190}, {0, 0}, {0, 0}},      {{60, 20, 200, 90}, {130, 55}, {200, 10}},
        {{33, 47, 118, 110}, {118, 110}, {33, 47}}, {{40, 40, 43, 42}, {43, 40}, {40, 40}}};
    const RECT clips[] = {{0, 0, 220, 200}, {10, 8, 150, 170}};
    for (const RECT& c : clips)
        for (const Case& a : cases)
            for (int rop : {R2_COPYPEN, R2_XORPEN}) {
                Surface box_clip(220, 200), region_clip(220, 200);
                POINT hole{-1, -1};
                for (Surface* s : {&box_clip, &region_clip}) {
                    HRGN clip = CreateRectRgn(c.left, c.top, c.right, c.bottom);
                    if (s == &region_clip && hole.x >= 0) {
                        HRGN pixel = CreateRectRgn(hole.x, hole.y, hole.x + 1, hole.y + 1);
                        CombineRgn(clip, clip, pixel, RGN_DIFF);
                        DeleteObject(pixel);
                    }
                    SelectClipRgn(s->dc, clip);
                    DeleteObject(clip);
                    HPEN pen = CreatePen(PS_SOLID, 1, RGB(200, 0, 0));
                    HPEN old_pen = SelectObject(s->dc, pen);
                    SetROP2(s->dc, rop);
                    Arc(s->dc, a.box.left, a.box.top, a.box.right, a.box.bottom, a.start.x,
                        a.start.y, a.end.x, a.end.y);
                    SelectObject(s->dc, old_pen);
                    DeleteObject(pen);
                    // The last pixel painted inside the clip's box, away from its edges.
                    for (int y = c.top + 1; y < c.bottom - 1 && s == &box_clip; ++y)
                        for (int x = c.left + 1; x < c.right - 1; ++x)
                            if (s->fb.pixel(x, y) != 0xFFFFFF)
                                hole = {x, y};
                }
                if (hole.x >= 0) {
                    EXPECT_EQ(region_clip.fb.pixel(hole.x, hole.y), 0xFFFFFFu);
                    region_clip.fb.set_pixel(hole.x, hole.y, box_clip.fb.pixel(hole.x, hole.y));
                }
                EXPECT_EQ(difference(box_clip.fb, region_clip.fb), "")
                    << "box " << a.box.left << "," << a.box.top << " clip " << c.left << " rop "
                    << rop;
            }
}

// The same for thin lines, solid and dotted over an opaque background, across
// the clip's edges and within it, level, upright and slanting.
TEST(Lines, ThinLinesInABoxClipAreTheRegionsPixels) {
    const POINT path[] = {{-30, 20}, {250, 180}, {100, 190}, {100, 15}, {5, 100},   {210, 100},
                          {60, 60},  {61, 61},   {40, 170},  {140, 20}, {170, 160}, {230, 40}};
    const RECT clips[] = {{0, 0, 220, 200}, {10, 8, 150, 170}};
    for (const RECT& c : clips)
        for (int style : {PS_SOLID, PS_DOT})
            for (int rop : {R2_COPYPEN, R2_XORPEN, R2_NOT}) {
                Surface box_clip(220, 200), region_clip(220, 200);
                for (Surface* s : {&box_clip, &region_clip}) {
                    fill_pattern(*s);
                    clip_box_or_region(s->dc, c, s == &region_clip);
                    HPEN pen = CreatePen(style, 1, RGB(200, 0, 0));
                    HPEN old_pen = SelectObject(s->dc, pen);
                    SetBkMode(s->dc, OPAQUE);
                    SetBkColor(s->dc, RGB(0, 160, 0));
                    SetROP2(s->dc, rop);
                    Polyline(s->dc, path, int(std::size(path)));
                    SelectObject(s->dc, old_pen);
                    DeleteObject(pen);
                }
                // No line passes through the corner pixel.
                EXPECT_EQ(difference(box_clip.fb, region_clip.fb), "")
                    << "clip " << c.left << "," << c.top << " style " << style << " rop " << rop;
            }
}

} // namespace
