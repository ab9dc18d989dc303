// The short ways some shapes take to the pixels give what the general way gives.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "../src/region.h"
#include "../src/shapes.h"
#include "gdi_fixture.h"

namespace {

// The rows of an outline are those of the filled ellipse: boxes of odd and even
// sizes, whole and half pixels, off the grid, of one or two pixels, far out,
// and row ranges that cut them.
TEST(Shapes, EllipseRowsAreTheFilledEllipsesRows) {
    struct Box {
        double l, t, r, b;
    };
    const Box boxes[] = {{20, 30, 181, 151},   {20, 30, 180, 150},     {40, 40, 42, 42},
                         {40, 40, 43, 41},     {40, 40, 41, 43},       {15, 60, 200, 64},
                         {-70, -50, 90, 100},  {10.5, 3.5, 77.5, 60},  {10.25, 3.7, 77.1, 59.9},
                         {-9e6, -7e6, 9e6, 7e6}, {0, 0, 1, 1},         {3, 5, 3.5, 5.4}};
    const std::pair<int, int> ranges[] = {{-1000, 1000}, {45, 90}, {-60, 41}, {100, 101}};
    for (const Box& e : boxes)
        for (auto [top, bottom] : ranges) {
            win16::RowBuilder filled(top, bottom);
            win16::fill_ellipse(filled, e.l, e.t, e.r, e.b);
            std::vector<std::pair<int, int>> rows;
            const int first = win16::ellipse_rows(win16::RowBuilder(top, bottom), e.l, e.t, e.r,
                                                  e.b, rows);
            win16::RowBuilder outline(top, bottom);
            for (std::size_t i = 0; i < rows.size(); ++i)
                outline.add(first + int(i), rows[i].first, rows[i].second);
            const auto where = ::testing::Message() << e.l << "," << e.t << "," << e.r << ","
                                                    << e.b << " rows " << top << ".." << bottom;
            EXPECT_EQ(win16::Region::from_rows(std::move(outline)),
                      win16::Region::from_rows(std::move(filled)))
                << where;
            if (!rows.empty()) {
                EXPECT_LT(rows.front().first, rows.front().second) << where;
                EXPECT_LT(rows.back().first, rows.back().second) << where;
            }
        }
}

// A wide pen's dot (a line to where it starts, or a path that stays on one
// point) in a rectangular clip is painted row by row; in any other clip through
// regions. Both give the same pixels: dots of even and odd widths inside the
// clip and across each of its edges, drawn in a box clip and in the same box
// with its top right pixel taken out, over a surface of many colours, with
// mixing modes that show a pixel painted twice or missed.
TEST(Lines, WidePenDotsInABoxClipAreTheRegionsPixels) {
    const POINT dots[] = {{60, 60}, {10, 90}, {9, 9}, {149, 120}, {80, 170}, {0, 0}, {219, 199},
                          {100, 8}};
    const RECT clips[] = {{0, 0, 220, 200}, {10, 8, 150, 170}};
    for (const RECT& c : clips)
        for (int width : {2, 3, 4, 5, 8, 13})
            for (int rop : {R2_COPYPEN, R2_XORPEN, R2_NOT}) {
                Surface box_clip(220, 200), region_clip(220, 200);
                for (Surface* s : {&box_clip, &region_clip}) {
                    fill_pattern(*s);
                    clip_box_or_region(s->dc, c, s == &region_clip);
                    HPEN pen = CreatePen(PS_SOLID, width, RGB(200, 0, 0));
                    HPEN old_pen = SelectObject(s->dc, pen);
                    SetROP2(s->dc, rop);
                    for (POINT p : dots) {
                        MoveTo(s->dc, p.x, p.y);
                        LineTo(s->dc, p.x, p.y);
                    }
                    const POINT still[] = {{120, 40}, {120, 40}, {120, 40}};
                    Polyline(s->dc, still, 3);
                    SelectObject(s->dc, old_pen);
                    DeleteObject(pen);
                }
                // No dot reaches the corner pixel.
                EXPECT_EQ(difference(box_clip.fb, region_clip.fb), "")
                    << "clip " << c.left << "," << c.top << " width " << width << " rop " << rop;
            }
}

} // namespace
