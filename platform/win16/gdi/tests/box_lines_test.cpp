// Thin solid lines in a rectangular clip are written straight into the pixels;
// the same lines in a clip of any other shape go pixel by pixel through the
// clip's test. Both must give the same pixels and mark the same rows written.
#include <gtest/gtest.h>

#include <random>

#include "gdi_fixture.h"

namespace {

constexpr int kWidth = 64, kHeight = 48;

void paint_background(host::FrameBuffer& fb) {
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            fb.set_pixel(x, y, std::uint32_t(x * 0x010307 + y * 0x070301));
    fb.forget_written();
}

TEST(BoxLines, RandomLinesGiveTheRegionClipsPixelsAndRows) {
    // The second clip leaves out one corner pixel, which makes it no box.
    const RECT clips[] = {{0, 0, kWidth, kHeight}, {7, 5, 50, 41}};
    std::mt19937 random(20261214);
    std::uniform_int_distribution<int> xs(-40, kWidth + 40), ys(-40, kHeight + 40);
    std::uniform_int_distribution<int> near(-3, 3);
    for (const RECT& c : clips) {
        Surface box_clip(kWidth, kHeight), region_clip(kWidth, kHeight);
        for (Surface* s : {&box_clip, &region_clip}) {
            clip_box_or_region(s->dc, c, s == &region_clip);
            SelectObject(s->dc, GetStockObject(BLACK_PEN));
        }
        for (int n = 0; n < 4000; ++n) {
            // Long lines across the clip's edges, short ones, level and upright
            // ones, diagonals and points.
            const POINT a{xs(random), ys(random)};
            const POINT b = shaped_end(n % 6, a, {xs(random), ys(random)}, random, near);
            for (Surface* s : {&box_clip, &region_clip}) {
                paint_background(s->fb);
                MoveTo(s->dc, a.x, a.y);
                LineTo(s->dc, b.x, b.y);
            }
            const std::string where = "line " + std::to_string(a.x) + "," + std::to_string(a.y) +
                                      " to " + std::to_string(b.x) + "," + std::to_string(b.y) +
                                      " in clip " + std::to_string(c.left) + "," +
                                      std::to_string(c.top);
            const bool through_corner = box_clip.fb.pixel(c.right - 1, c.top) == 0;
            if (through_corner)
                region_clip.fb.set_pixel(c.right - 1, c.top, 0);
            ASSERT_EQ(difference(box_clip.fb, region_clip.fb), "") << where;
            if (through_corner)
                continue; // the region clip's rows miss the corner's
            ASSERT_EQ(box_clip.fb.written(), region_clip.fb.written()) << where;
            if (box_clip.fb.written()) {
                ASSERT_EQ(box_clip.fb.written_top(), region_clip.fb.written_top()) << where;
                ASSERT_EQ(box_clip.fb.written_bottom(), region_clip.fb.written_bottom()) << where;
            }
        }
    }
}

} // namespace
