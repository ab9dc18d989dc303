// Presenting only what changed: the window gets the smallest rectangle around
// the changed pixels, nothing when nothing changed, and ends up showing exactly
// what a full present would have shown.
#include <gtest/gtest.h>

#include <random>
#include <utility>
#include <vector>

#include "host/headless_display.h"

namespace {

using host::FrameBuffer;
using host::HeadlessDisplay;
using host::PixelRect;

// Paints a rectangle through the rows, as the drawing layers do.
void Fill(FrameBuffer& f, int left, int top, int right, int bottom, std::uint32_t colour) {
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            f.row(y)[x] = colour;
}

// The smallest rectangle around the pixels in which a and b differ.
PixelRect Difference(const FrameBuffer& a, const FrameBuffer& b) {
    PixelRect r{a.width(), a.height(), 0, 0};
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) {
                r.left = std::min(r.left, x);
                r.top = std::min(r.top, y);
                r.right = std::max(r.right, x + 1);
                r.bottom = std::max(r.bottom, y + 1);
            }
    return r.empty() ? PixelRect{} : r;
}

TEST(Present, NothingReachesTheWindowWhenNothingChanged) {
    HeadlessDisplay d({"t", 64, 48});
    d.present();
    const unsigned first = d.presents();
    EXPECT_EQ(first, 1u) << "the first picture is shown whole";
    d.present();
    EXPECT_EQ(d.presents(), first) << "nothing written";
    // Written, but with the pixels it already had.
    Fill(d.frame(), 3, 4, 20, 9, d.frame().pixel(3, 4));
    d.present();
    EXPECT_EQ(d.presents(), first) << "written over with the same pixels";
    d.frame().set_pixel(10, 11, 0x123456);
    d.present();
    EXPECT_EQ(d.presents(), first + 1);
}

TEST(Present, TheWindowGetsTheRectangleAroundTheChangedPixels) {
    HeadlessDisplay d({"t", 80, 60});
    d.record(true);
    d.present();
    Fill(d.frame(), 10, 20, 15, 22, 0xFF0000);
    d.frame().set_pixel(40, 30, 0x00FF00);
    // A row written with what it had: inside the band, but no wider.
    Fill(d.frame(), 0, 25, 80, 26, 0);
    d.present();
    ASSERT_EQ(d.shown_rects().size(), 2u);
    EXPECT_EQ(d.shown_rects()[0], (PixelRect{0, 0, 80, 60}));
    EXPECT_EQ(d.shown_rects()[1], (PixelRect{10, 20, 41, 31}));
}

TEST(Present, ChangesEverywhereOnTheFrameAreShown) {
    // Single pixels at the corners and edges, where an off-by-one would miss them.
    const std::pair<int, int> spots[] = {{0, 0}, {79, 0}, {0, 59}, {79, 59}, {40, 0}, {0, 30}};
    for (auto [x, y] : spots) {
        HeadlessDisplay d({"t", 80, 60});
        d.record(true);
        d.present();
        d.frame().set_pixel(x, y, 0xABCDEF);
        d.present();
        ASSERT_EQ(d.shown_rects().size(), 2u) << x << "," << y;
        EXPECT_EQ(d.shown_rects()[1], (PixelRect{x, y, x + 1, y + 1}));
        FrameBuffer shown;
        ASSERT_TRUE(d.capture(shown));
        EXPECT_EQ(shown, d.frame());
    }
}

// Random drawing shown after every step, once by partial presents and once by
// full ones: both windows show the same pixels at every step, and each partial
// present covered every pixel that changed.
TEST(Present, PartialPresentsShowWhatFullPresentsShow) {
    // A width the comparison takes four pixels at a time, and one it does not.
    for (const auto& [width, height] : {std::pair{160, 120}, std::pair{157, 61}}) {
        HeadlessDisplay partial({"p", width, height});
        HeadlessDisplay full({"f", width, height});
        partial.record(true);
        std::mt19937 random(45);
        FrameBuffer before(width, height);
        partial.present();
        full.refresh();
        for (int step = 0; step < 300; ++step) {
            ASSERT_TRUE(partial.capture(before));
            const int shapes = int(random() % 4);
            for (int k = 0; k < shapes; ++k) {
                const int x = int(random() % unsigned(width)), y = int(random() % unsigned(height));
                const int w = 1 + int(random() % 40), h = 1 + int(random() % 30);
                // Few colours, so that some drawing puts back what was there.
                const std::uint32_t colour = (random() % 3) * 0x7F7F7F;
                for (HeadlessDisplay* d : {&partial, &full})
                    Fill(d->frame(), x, y, std::min(x + w, width), std::min(y + h, height), colour);
            }
            if (step % 17 == 0) {
                // Resizing shows the whole new frame.
                for (HeadlessDisplay* d : {&partial, &full})
                    d->resize(width, height, 0x202020);
            }
            const std::size_t rects = partial.shown_rects().size();
            partial.present();
            full.refresh();
            FrameBuffer a, b;
            ASSERT_TRUE(partial.capture(a));
            ASSERT_TRUE(full.capture(b));
            ASSERT_EQ(a, b) << "step " << step;
            ASSERT_EQ(a, partial.frame()) << "step " << step;
            const PixelRect changed = Difference(before, a);
            if (changed.empty()) {
                EXPECT_EQ(partial.shown_rects().size(), rects) << "step " << step;
            } else {
                ASSERT_EQ(partial.shown_rects().size(), rects + 1) << "step " << step;
                const PixelRect given = partial.shown_rects().back();
                if (step % 17 != 0) {
                    EXPECT_EQ(given, changed) << width << " wide, step " << step;
                }
            }
        }
    }
}

TEST(Present, RefreshShowsTheWholeFrameAgain) {
    HeadlessDisplay d({"t", 30, 20});
    d.record(true);
    d.present();
    d.refresh();
    ASSERT_EQ(d.shown_rects().size(), 2u);
    EXPECT_EQ(d.shown_rects()[1], (PixelRect{0, 0, 30, 20}));
    EXPECT_EQ(d.presents(), 2u);
}

TEST(FrameBuffer, RemembersTheRowsHandedOutForWriting) {
    FrameBuffer f(10, 8);
    EXPECT_TRUE(f.written()) << "a new picture is all new";
    f.forget_written();
    EXPECT_FALSE(f.written());
    const FrameBuffer& read_only = f;
    (void)read_only.row(3);
    (void)f.pixel(2, 2);
    EXPECT_FALSE(f.written()) << "reading writes nothing";
    f.set_pixel(1, 5, 7);
    f.row(2)[0] = 1;
    EXPECT_EQ(f.written_top(), 2);
    EXPECT_EQ(f.written_bottom(), 6);
    f.forget_written();
    (void)f.data();
    EXPECT_EQ(f.written_top(), 0);
    EXPECT_EQ(f.written_bottom(), 8);
}

} // namespace
