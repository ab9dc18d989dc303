// Painting a busy figure, as happens on every step of dragging a point.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

#include <cairo.h>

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

void paint_lines(HDC dc, const Figure& f, HPEN dotted, HPEN wide) {
    for (const auto& l : f.lines) {
        SelectObject(dc, l.kind == 1   ? dotted
                         : l.kind == 2 ? wide
                                       : HPEN(GetStockObject(BLACK_PEN)));
        MoveTo(dc, l.a.x, l.a.y);
        LineTo(dc, l.b.x, l.b.y);
    }
    SelectObject(dc, GetStockObject(BLACK_PEN));
}

void paint_rounds(HDC dc, const Figure& f) {
    SelectObject(dc, GetStockObject(BLACK_PEN));
    SelectObject(dc, GetStockObject(NULL_BRUSH));
    for (const auto& r : f.rounds) {
        if (r.arc)
            Arc(dc, r.box.left, r.box.top, r.box.right, r.box.bottom, r.s.x, r.s.y, r.e.x, r.e.y);
        else
            Ellipse(dc, r.box.left, r.box.top, r.box.right, r.box.bottom);
    }
}

void paint_polygons(HDC dc, const Figure& f, std::vector<HBRUSH>& hatches) {
    for (std::size_t i = 0; i < f.polygons.size(); ++i) {
        SelectObject(dc, hatches[i % hatches.size()]);
        Polygon(dc, f.polygons[i].data(), int(f.polygons[i].size()));
    }
    SelectObject(dc, GetStockObject(WHITE_BRUSH));
}

void paint_labels(HDC dc, const Figure& f, HFONT font) {
    HFONT old = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    for (const auto& l : f.labels)
        TextOut(dc, l.at.x, l.at.y, l.text, int(std::strlen(l.text)));
    SelectObject(dc, old);
}

void paint(HDC dc, const Figure& f, HPEN dotted, HPEN wide, std::vector<HBRUSH>& hatches,
           HFONT font) {
    paint_lines(dc, f, dotted, wide);
    paint_rounds(dc, f);
    paint_polygons(dc, f, hatches);
    paint_labels(dc, f, font);
}

// The drawing layer's own objects for the busy figure, made once.
struct Outils {
    HPEN dotted = CreatePen(PS_DOT, 0, RGB(0, 0, 0));
    HPEN wide = CreatePen(PS_SOLID, 2, RGB(0, 0, 128));
    std::vector<HBRUSH> hatches;
    HFONT font = CreateFont(14, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, OUT_TT_PRECIS, 0, PROOF_QUALITY,
                            VARIABLE_PITCH, "Arial");
    Outils() {
        for (int h = HS_HORIZONTAL; h <= HS_DIAGCROSS; ++h)
            hatches.push_back(CreateHatchBrush(h, RGB(128, 0, 0)));
    }
    ~Outils() {
        DeleteObject(dotted);
        DeleteObject(wide);
        for (HBRUSH b : hatches)
            DeleteObject(b);
        DeleteObject(font);
    }
};

// An 800 x 600 white surface with a context over it.
struct Toile {
    host::FrameBuffer fb{800, 600, 0xFFFFFF};
    RECT all{0, 0, 800, 600};
    HDC dc = win16::CreateSurfaceDC(fb, {0, 0}, {&all, 1});
    ~Toile() {
        SelectObject(dc, GetStockObject(BLACK_PEN));
        DeleteDC(dc);
    }
};

// One primitive class of the busy figure, through the drawing layer.
template <int Classe> void BM_GdiClasse(benchmark::State& state) {
    Toile toile;
    HDC dc = toile.dc;
    host::FrameBuffer& fb = toile.fb;
    Figure f = make_figure();
    Outils o;
    for (auto _ : state) {
        switch (Classe) {
        case 0: paint_lines(dc, f, o.dotted, o.wide); break;
        case 1: paint_rounds(dc, f); break;
        case 2: paint_polygons(dc, f, o.hatches); break;
        default: paint_labels(dc, f, o.font); break;
        }
        benchmark::DoNotOptimize(fb.data());
    }
}

// The same class through Cairo without antialiasing: the peer to be at least as fast as.
struct CairoPeer {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 800, 600);
    cairo_t* cr = cairo_create(surface);
    std::vector<cairo_pattern_t*> hatches;
    CairoPeer() {
        cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        for (int h = 0; h < 6; ++h) {
            cairo_surface_t* tile = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 8, 8);
            cairo_t* t = cairo_create(tile);
            cairo_set_antialias(t, CAIRO_ANTIALIAS_NONE);
            cairo_set_source_rgb(t, 0.5, 0, 0);
            cairo_set_line_width(t, 1);
            if (h == 0 || h == 4)
                cairo_move_to(t, 0, 3.5), cairo_line_to(t, 8, 3.5);
            if (h == 1 || h == 4)
                cairo_move_to(t, 3.5, 0), cairo_line_to(t, 3.5, 8);
            if (h == 2 || h == 5)
                cairo_move_to(t, 0, 0), cairo_line_to(t, 8, 8);
            if (h == 3 || h == 5)
                cairo_move_to(t, 8, 0), cairo_line_to(t, 0, 8);
            cairo_stroke(t);
            cairo_destroy(t);
            cairo_pattern_t* p = cairo_pattern_create_for_surface(tile);
            cairo_pattern_set_extend(p, CAIRO_EXTEND_REPEAT);
            cairo_surface_destroy(tile);
            hatches.push_back(p);
        }
        cairo_select_font_face(cr, "Arial", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
        cairo_set_font_size(cr, 14);
    }
    ~CairoPeer() {
        for (auto* p : hatches)
            cairo_pattern_destroy(p);
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
    }
    void lines(const Figure& f) {
        const double dash[] = {1, 1};
        for (const auto& l : f.lines) {
            cairo_set_dash(cr, dash, l.kind == 1 ? 2 : 0, 0);
            cairo_set_line_width(cr, l.kind == 2 ? 2 : 1);
            if (l.kind == 2)
                cairo_set_source_rgb(cr, 0, 0, 0.5);
            else
                cairo_set_source_rgb(cr, 0, 0, 0);
            cairo_move_to(cr, l.a.x + 0.5, l.a.y + 0.5);
            cairo_line_to(cr, l.b.x + 0.5, l.b.y + 0.5);
            cairo_stroke(cr);
        }
        cairo_set_dash(cr, dash, 0, 0);
    }
    void rounds(const Figure& f) {
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_set_line_width(cr, 1);
        for (const auto& r : f.rounds) {
            const double cx = (r.box.left + r.box.right) / 2.0, cy = (r.box.top + r.box.bottom) / 2.0;
            const double rad = (r.box.right - r.box.left) / 2.0;
            cairo_new_sub_path(cr);
            if (r.arc)
                cairo_arc_negative(cr, cx, cy, rad, std::atan2(r.s.y - cy, r.s.x - cx),
                                   std::atan2(r.e.y - cy, r.e.x - cx));
            else
                cairo_arc(cr, cx, cy, rad, 0, 2 * 3.14159265358979);
            cairo_stroke(cr);
        }
    }
    void polygons(const Figure& f) {
        for (std::size_t i = 0; i < f.polygons.size(); ++i) {
            const auto& p = f.polygons[i];
            cairo_move_to(cr, p[0].x + 0.5, p[0].y + 0.5);
            for (std::size_t k = 1; k < p.size(); ++k)
                cairo_line_to(cr, p[k].x + 0.5, p[k].y + 0.5);
            cairo_close_path(cr);
            cairo_set_source(cr, hatches[i % hatches.size()]);
            cairo_fill_preserve(cr);
            cairo_set_source_rgb(cr, 0, 0, 0);
            cairo_set_line_width(cr, 1);
            cairo_stroke(cr);
        }
    }
    void labels(const Figure& f) {
        cairo_set_source_rgb(cr, 0, 0, 0);
        for (const auto& l : f.labels) {
            cairo_move_to(cr, l.at.x, l.at.y + 12);
            cairo_show_text(cr, l.text);
        }
    }
};

template <int Classe> void BM_CairoClasse(benchmark::State& state) {
    CairoPeer peer;
    Figure f = make_figure();
    for (auto _ : state) {
        switch (Classe) {
        case 0: peer.lines(f); break;
        case 1: peer.rounds(f); break;
        case 2: peer.polygons(f); break;
        default: peer.labels(f); break;
        }
        cairo_surface_flush(peer.surface);
        benchmark::DoNotOptimize(cairo_image_surface_get_data(peer.surface));
    }
}

BENCHMARK_TEMPLATE(BM_GdiClasse, 0)->Name("BM_Lignes/gdi")->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_CairoClasse, 0)->Name("BM_Lignes/cairo")->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_GdiClasse, 1)->Name("BM_CerclesEtArcs/gdi")->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_CairoClasse, 1)->Name("BM_CerclesEtArcs/cairo")->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_GdiClasse, 2)->Name("BM_Polygones/gdi")->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_CairoClasse, 2)->Name("BM_Polygones/cairo")->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_GdiClasse, 3)->Name("BM_Textes/gdi")->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_CairoClasse, 3)->Name("BM_Textes/cairo")->Unit(benchmark::kMicrosecond);

void BM_PaintBusyFigure(benchmark::State& state) {
    Toile toile;
    Figure f = make_figure();
    Outils o;
    for (auto _ : state) {
        paint(toile.dc, f, o.dotted, o.wide, o.hatches, o.font);
        benchmark::DoNotOptimize(toile.fb.data());
    }
}
BENCHMARK(BM_PaintBusyFigure)->Unit(benchmark::kMillisecond);

} // namespace
