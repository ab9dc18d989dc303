// Painting a busy figure, as happens on every step of dragging a point.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

#include "host/frame_buffer.h"
#include "win16/gdi.h"
#include "win16/surface_dc.h"

namespace {

struct Figure {
    struct Line {
        POINT a, b;
        int kind; // 0 thin, 1 dotted, 2 two pixels wide
    };
    struct Round {
        RECT box;
        POINT s, e;
        bool arc;
    };
    struct Label {
        POINT at;
        char text[8];
    };
    std::vector<Line> lines;
    std::vector<Round> rounds;
    std::vector<std::vector<POINT>> polygons;
    std::vector<Label> labels;
};

Figure make_figure() {
    std::mt19937 rng(1234);
    auto uni = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    Figure f;
    for (int i = 0; i < 300; ++i) {
        POINT a{uni(0, 799), uni(0, 599)};
        f.lines.push_back({a,
                           {a.x + uni(-200, 200), a.y + uni(-200, 200)},
                           i % 10 == 0  ? 1
                           : i % 7 == 0 ? 2
                                        : 0});
    }
    for (int i = 0; i < 60; ++i) {
        int r = uni(5, 80), cx = uni(0, 799), cy = uni(0, 599);
        f.rounds.push_back({{cx - r, cy - r, cx + r, cy + r},
                            {cx + uni(-r, r), cy - r},
                            {cx - r, cy + uni(-r, r)},
                            i % 2 == 1});
    }
    for (int i = 0; i < 20; ++i) {
        int cx = uni(50, 750), cy = uni(50, 550), n = uni(3, 7);
        std::vector<POINT> p;
        for (int k = 0; k < n; ++k)
            p.push_back({cx + uni(-60, 60), cy + uni(-60, 60)});
        f.polygons.push_back(p);
    }
    for (int i = 0; i < 150; ++i) {
        Figure::Label l{{uni(0, 780), uni(0, 580)}, {}};
        std::snprintf(l.text, sizeof l.text, "P%d", i);
        f.labels.push_back(l);
    }
    return f;
}

void paint(HDC dc, const Figure& f, HPEN dotted, HPEN wide, std::vector<HBRUSH>& hatches,
           HFONT font) {
    for (const auto& l : f.lines) {
        SelectObject(dc, l.kind == 1   ? dotted
                         : l.kind == 2 ? wide
                                       : HPEN(GetStockObject(BLACK_PEN)));
        MoveTo(dc, l.a.x, l.a.y);
        LineTo(dc, l.b.x, l.b.y);
    }
    SelectObject(dc, GetStockObject(BLACK_PEN));
    SelectObject(dc, GetStockObject(NULL_BRUSH));
    for (const auto& r : f.rounds) {
        if (r.arc)
            Arc(dc, r.box.left, r.box.top, r.box.right, r.box.bottom, r.s.x, r.s.y, r.e.x, r.e.y);
        else
            Ellipse(dc, r.box.left, r.box.top, r.box.right, r.box.bottom);
    }
    for (std::size_t i = 0; i < f.polygons.size(); ++i) {
        SelectObject(dc, hatches[i % hatches.size()]);
        Polygon(dc, f.polygons[i].data(), int(f.polygons[i].size()));
    }
    SelectObject(dc, GetStockObject(WHITE_BRUSH));
    HFONT old = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    for (const auto& l : f.labels)
        TextOut(dc, l.at.x, l.at.y, l.text, int(std::strlen(l.text)));
    SelectObject(dc, old);
}

void BM_PaintBusyFigure(benchmark::State& state) {
    host::FrameBuffer fb(800, 600, 0xFFFFFF);
    RECT all{0, 0, 800, 600};
    HDC dc = win16::CreateSurfaceDC(fb, {0, 0}, {&all, 1});
    Figure f = make_figure();
    HPEN dotted = CreatePen(PS_DOT, 0, RGB(0, 0, 0));
    HPEN wide = CreatePen(PS_SOLID, 2, RGB(0, 0, 128));
    std::vector<HBRUSH> hatches;
    for (int h = HS_HORIZONTAL; h <= HS_DIAGCROSS; ++h)
        hatches.push_back(CreateHatchBrush(h, RGB(128, 0, 0)));
    HFONT font = CreateFont(14, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, OUT_TT_PRECIS, 0, PROOF_QUALITY,
                            VARIABLE_PITCH, "Arial");
    for (auto _ : state) {
        paint(dc, f, dotted, wide, hatches, font);
        benchmark::DoNotOptimize(fb.data());
    }
    SelectObject(dc, GetStockObject(BLACK_PEN));
    DeleteDC(dc);
    DeleteObject(dotted);
    DeleteObject(wide);
    for (HBRUSH b : hatches)
        DeleteObject(b);
    DeleteObject(font);
}
BENCHMARK(BM_PaintBusyFigure)->Unit(benchmark::kMillisecond);

} // namespace
