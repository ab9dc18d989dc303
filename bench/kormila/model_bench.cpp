// The primitives that run for every object at every recomputation and for every
// sample of every curve, and the number texts every figure text is written with.
#include <benchmark/benchmark.h>

#include "kormila/figure.h"
#include "number_text.h"
#include "real_maths.h"

using namespace kormila;

static void BM_IntersectionDroiteCercle(benchmark::State& state) {
    Real6 x = 0, y = 0, t = 0;
    bool aucun = false;
    for (auto _ : state) {
        t += 1e-3;
        IntersectionDroiteCercle(-10, t, 1, 0, 0, 0, 5, 1, x, y, aucun);
        benchmark::DoNotOptimize(x);
    }
}
BENCHMARK(BM_IntersectionDroiteCercle);

static void BM_PuissanceEntiere(benchmark::State& state) {
    Real6 r = 0;
    bool erreur = false;
    for (auto _ : state) {
        PuissanceEntiere(1.0001, static_cast<std::int16_t>(state.range(0)), r, erreur);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_PuissanceEntiere)->Arg(5)->Arg(29)->Arg(400);

static void BM_CodePointTrace(benchmark::State& state) {
    PointTrace p{};
    Real6 x = 0;
    for (auto _ : state) {
        x += 0.37;
        CodePointTrace(x, -x, false, p);
        benchmark::DoNotOptimize(p);
    }
}
BENCHMARK(BM_CodePointTrace);

static void BM_TexteReel(benchmark::State& state) {
    Real6 x = 1.0 / 3;
    for (auto _ : state) {
        x += 1.25;
        benchmark::DoNotOptimize(TexteReel(x));
    }
}
BENCHMARK(BM_TexteReel);
