// Thin solid copied lines in the text mapping mode go straight to the pixels;
// an anisotropic mapping of scale one draws the same lines the general way.
// Both must give the same pixels, rows written and current position, and
// every context the short way does not take must still draw as the general way.
// Steps of a pen taken at once must draw what their calls one by one draw.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "gdi_fixture.h"

namespace {

constexpr int kWidth = 64, kHeight = 48;

// The general way's twin of a context in the text mode: the same origins under
// an anisotropic mapping whose extents are one to one.
void map_one_to_one(HDC dc) {
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowExt(dc, 1, 1);
    SetViewportExt(dc, 1, 1);
}

struct Pair {
    Surface fast{kWidth, kHeight}, general{kWidth, kHeight};
    template <class F> void both(F f) {
        f(fast.dc);
        f(general.dc);
    }
    Pair() { map_one_to_one(general.dc); }
    void expect_same(const std::string& where) {
        ASSERT_EQ(difference(fast.fb, general.fb), "") << where;
        ASSERT_EQ(fast.fb.written(), general.fb.written()) << where;
        if (fast.fb.written()) {
            ASSERT_EQ(fast.fb.written_top(), general.fb.written_top()) << where;
            ASSERT_EQ(fast.fb.written_bottom(), general.fb.written_bottom()) << where;
        }
        ASSERT_EQ(GetCurrentPosition(fast.dc), GetCurrentPosition(general.dc)) << where;
    }
    void fresh() {
        for (Surface* s : {&fast, &general}) {
            fill_pattern(*s);
            s->fb.forget_written();
        }
    }
};

std::string describe(const std::vector<POINT>& p) {
    std::string s;
    for (const POINT& q : p)
        s += " " + std::to_string(q.x) + "," + std::to_string(q.y);
    return s;
}

// Paths of every slope, level and upright, of lengths 0 to 2 and long, with
// ends in the clip, on its edges and off it, drawn as MoveTo and LineTo and as
// one Polyline.
void draw_random_paths(Pair& p, std::mt19937& random, const std::string& context) {
    std::uniform_int_distribution<int> xs(-30, kWidth + 30), ys(-30, kHeight + 30);
    std::uniform_int_distribution<int> near(-2, 2), count(2, 5), kind(0, 5);
    for (int n = 0; n < 1500; ++n) {
        std::vector<POINT> pts{{xs(random), ys(random)}};
        for (int k = count(random); int(pts.size()) < k;) {
            const POINT a = pts.back();
            const POINT b{xs(random), ys(random)};
            pts.push_back(shaped_end(kind(random), a, b, random, near));
        }
        p.fresh();
        const bool as_polyline = n % 2;
        p.both([&](HDC dc) {
            MoveTo(dc, pts[0].x, pts[0].y);
            if (as_polyline)
                Polyline(dc, pts.data(), int(pts.size()));
            else
                for (std::size_t i = 1; i < pts.size(); ++i)
                    LineTo(dc, pts[i].x, pts[i].y);
        });
        p.expect_same(context + (as_polyline ? " polyline" : " lines") + describe(pts));
        if (::testing::Test::HasFatalFailure())
            return;
    }
}

TEST(ThinLines, DrawWhatTheGeneralWayDraws) {
    std::mt19937 random(20261214);
    struct Setting {
        const char* name;
        int org_x, org_y;
        bool clipped;
    };
    const Setting settings[] = {
        {"whole surface", 0, 0, false}, {"origins moved", 7, -5, false}, {"clip box", 3, 2, true}};
    for (const Setting& s : settings) {
        Pair p;
        p.both([&](HDC dc) {
            SetWindowOrg(dc, s.org_x, s.org_y);
            SetViewportOrg(dc, -s.org_y, s.org_x);
            if (s.clipped) {
                HRGN clip = CreateRectRgn(9, 6, 50, 41);
                SelectClipRgn(dc, clip);
                DeleteObject(clip);
            }
        });
        for (COLORREF ink : {RGB(0, 0, 0), RGB(200, 30, 90)}) {
            HPEN pens[2] = {CreatePen(PS_SOLID, 0, ink), CreatePen(PS_SOLID, 0, ink)};
            SelectObject(p.fast.dc, pens[0]);
            SelectObject(p.general.dc, pens[1]);
            draw_random_paths(p, random, s.name);
            p.both([](HDC dc) { SelectObject(dc, GetStockObject(BLACK_PEN)); });
            DeleteObject(pens[0]);
            DeleteObject(pens[1]);
            ASSERT_FALSE(HasFatalFailure());
        }
    }
}

// Contexts the short way must leave to the general one: their lines differ from
// a thin solid copy, so a line taken the short way would show.
TEST(ThinLines, OtherContextsDrawTheGeneralWay) {
    std::mt19937 random(7);
    struct Other {
        const char* name;
        void (*set_up)(HDC dc);
    };
    const Other others[] = {
        {"xor", [](HDC dc) { SetROP2(dc, R2_XORPEN); }},
        {"dotted pen", [](HDC dc) { SelectObject(dc, CreatePen(PS_DOT, 0, RGB(10, 20, 30))); }},
        {"wide pen", [](HDC dc) { SelectObject(dc, CreatePen(PS_SOLID, 3, RGB(10, 20, 30))); }},
        {"null pen", [](HDC dc) { SelectObject(dc, GetStockObject(NULL_PEN)); }},
        {"region clip",
         [](HDC dc) {
             clip_box_or_region(dc, {5, 4, 40, 30}, true);
         }},
    };
    for (const Other& o : others) {
        Pair p;
        p.both(o.set_up);
        draw_random_paths(p, random, o.name);
        p.both([](HDC dc) { DeleteObject(SelectObject(dc, GetStockObject(BLACK_PEN))); });
        ASSERT_FALSE(HasFatalFailure());
    }
}

// A surface resized under its context: the clip follows it before a line is drawn.
TEST(ThinLines, FollowTheSurfaceWhenItIsResized) {
    Pair p;
    p.both([](HDC dc) { MoveTo(dc, 2, 3); });
    p.fast.fb.resize(kWidth / 2, kHeight / 2, 0xFFFFFF);
    p.general.fb.resize(kWidth / 2, kHeight / 2, 0xFFFFFF);
    p.both([](HDC dc) { LineTo(dc, 60, 40); });
    p.expect_same("resized");
    EXPECT_GT(p.fast.inked(), 10);
}

// Steps of a pen taken at once draw what as many MoveTo and LineTo calls draw,
// in every context, and leave the same current position.
TEST(PenSteps, DrawWhatTheirCallsDraw) {
    std::mt19937 random(11);
    std::uniform_int_distribution<int> xs(-30, kWidth + 30), ys(-30, kHeight + 30);
    std::uniform_int_distribution<int> near(-2, 2), count(0, 7), coin(0, 2);
    struct Context {
        const char* name;
        void (*set_up)(HDC dc);
    };
    const Context contexts[] = {
        {"thin pen", [](HDC) {}},
        {"red pen", [](HDC dc) { SelectObject(dc, CreatePen(PS_SOLID, 1, RGB(200, 0, 0))); }},
        {"xor", [](HDC dc) { SetROP2(dc, R2_XORPEN); }},
        {"dashed pen", [](HDC dc) { SelectObject(dc, CreatePen(PS_DASH, 0, 0)); }},
        {"region clip",
         [](HDC dc) {
             clip_box_or_region(dc, {5, 4, 40, 30}, true);
         }},
        {"scaled", [](HDC dc) {
             SetMapMode(dc, MM_ANISOTROPIC);
             SetWindowExt(dc, 2, 3);
             SetViewportExt(dc, 3, 2);
         }}};
    for (const Context& c : contexts) {
        Surface steps(kWidth, kHeight), calls(kWidth, kHeight);
        for (Surface* s : {&steps, &calls})
            c.set_up(s->dc);
        for (int n = 0; n < 800; ++n) {
            std::vector<win16::PenStep> path;
            POINT at{xs(random), ys(random)};
            for (int k = count(random); k > 0; --k) {
                at = coin(random) ? POINT{at.x + near(random), at.y + near(random)}
                                  : POINT{xs(random), ys(random)};
                path.push_back({at, coin(random) != 0});
            }
            for (Surface* s : {&steps, &calls}) {
                fill_pattern(*s);
                s->fb.forget_written();
            }
            ASSERT_TRUE(win16::PenSteps(steps.dc, path.data(), int(path.size())));
            for (const win16::PenStep& p : path)
                if (p.draw)
                    LineTo(calls.dc, p.to.x, p.to.y);
                else
                    MoveTo(calls.dc, p.to.x, p.to.y);
            const std::string where = std::string(c.name) + " path " + std::to_string(n);
            ASSERT_EQ(difference(steps.fb, calls.fb), "") << where;
            ASSERT_EQ(steps.fb.written_top(), calls.fb.written_top()) << where;
            ASSERT_EQ(steps.fb.written_bottom(), calls.fb.written_bottom()) << where;
            ASSERT_EQ(GetCurrentPosition(steps.dc), GetCurrentPosition(calls.dc)) << where;
        }
        for (Surface* s : {&steps, &calls})
            DeleteObject(SelectObject(s->dc, GetStockObject(BLACK_PEN)));
    }
}

TEST(PenSteps, ARecordingContextRecordsEachCall) {
    HDC dc = win16::CreateRecordingDC();
    const win16::PenStep path[] = {
        {{1, 2}, false}, {{9, 5}, true}, {{9, 1}, true}, {{4, 4}, false}};
    win16::PenSteps(dc, path, 4);
    EXPECT_EQ(win16::RecordedCalls(dc),
              (std::vector<std::string>{"MoveTo 1 2", "LineTo 9 5", "LineTo 9 1", "MoveTo 4 4"}));
    DeleteDC(dc);
}

TEST(PenSteps, BadArgumentsDrawNothing) {
    Surface s(20, 20);
    const win16::PenStep line[] = {{{15, 15}, true}};
    EXPECT_FALSE(win16::PenSteps(nullptr, line, 1));
    EXPECT_FALSE(win16::PenSteps(s.dc, nullptr, 1));
    EXPECT_FALSE(win16::PenSteps(s.dc, line, -1));
    EXPECT_TRUE(win16::PenSteps(s.dc, nullptr, 0));
    EXPECT_EQ(s.inked(), 0);
}

TEST(ThinLines, ARecordingContextRecordsEveryLine) {
    HDC dc = win16::CreateRecordingDC();
    const POINT pts[] = {{1, 2}, {9, 5}, {9, 1}};
    MoveTo(dc, 3, 4);
    LineTo(dc, 10, 12);
    Polyline(dc, pts, 3);
    EXPECT_EQ(win16::RecordedCalls(dc),
              (std::vector<std::string>{"MoveTo 3 4", "LineTo 10 12", "Polyline 1 2 9 5 9 1"}));
    DeleteDC(dc);
}

} // namespace
