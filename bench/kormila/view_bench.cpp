// Painting a busy figure: 250 objects of mixed kinds with two curves of 400
// points and twenty labels with formulas, into an 800 x 600 surface.
#include <benchmark/benchmark.h>

#include "busy_figure.h"
#include "drawing_records.h"
#include "host/frame_buffer.h"
#include "kormila/figure.h"
#include "painter.h"
#include "vantrel.h"
#include "win16/gdi.h"
#include "win16/surface_dc.h"

namespace {

using namespace kormila;

using bench::FigureChargee;

void BM_PeintFigure250Objets(benchmark::State& state) {
    FigureChargee figure;
    host::FrameBuffer fb(800, 600, 0xFFFFFF);
    RECT tout{0, 0, 800, 600};
    HDC dc = win16::CreateSurfaceDC(fb, {0, 0}, {&tout, 1});
    figure.f->ContexteDessin = dc;
    for (auto _ : state) {
        PeintFigure(*figure.f);
        benchmark::DoNotOptimize(fb.data());
    }
    figure.f->ContexteDessin = nullptr;
    DeleteDC(dc);
}
BENCHMARK(BM_PeintFigure250Objets)->Unit(benchmark::kMicrosecond);

void BM_PrepareDessins250Objets(benchmark::State& state) {
    FigureChargee figure;
    for (auto _ : state)
        RedessineTout(*figure.f);
}
BENCHMARK(BM_PrepareDessins250Objets)->Unit(benchmark::kMicrosecond);

} // namespace
