// Recomputing a whole figure, the step that a drag repeats for every mouse move:
// the figure's first free point is dragged to a new place before each step.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

#include "../drag_walk.h"
#include "accessors.h"
#include "computation.h"
#include "random_figure.h"
#include "random_source.h"

using namespace kormila;

namespace {

// 250 objects of every kind, with two curves of 400 samples and a locus of 100 points.
// Made for each benchmark: the model runs it without the view, which it puts
// back for the benchmarks after it when it goes.
struct FigureDeMesure {
    test::FigureDeTest f;
    FigureDeMesure() {
        InitialiseHasard(11);
        test::FigureAleatoire alea(f, 11);
        alea.Construit(242, false);
        auto cree = [&](std::uint8_t code, const char* donnees) {
            const auto c = test::Cree(f, code, donnees);
            if (c.objet == 0 || f->ObjetsFigure[c.objet].NonValide) {
                std::fprintf(stderr, "not made: %d %s (%d)\n", code, donnees, c.erreur);
                std::abort();
            }
            return c.objet;
        };
        cree(90, "x;sin(x)*x/2;fb");
        cree(59, "Roxy;fb;-9 9;400;Gb");
        cree(120, "Roxy;t;2+cos(5t);0 6.3;400;Cb");
        const int centre = cree(1, "R7");
        SlotValeur(*f, centre, 1) = 1;
        cree(48, "Uoxy;R7;3;cb");
        cree(7, "cb;R8");
        cree(18, "[P1R8];R9");
        cree(58, "R8;R9;100;Lb");
        CalculeFigure(*f);
        libre = ObjetDeNom(*f, "P1");
        if (libre == 0 || f->ObjetsFigure[libre].CodeConstruction != 1) {
            std::fputs("P1 is not a free point\n", stderr);
            std::abort();
        }
        x0 = ValeurObjet1(*f, libre);
        y0 = ValeurObjet2(*f, libre);
    }
    // P1, on which the midpoint whose locus is drawn hangs, walked to its place
    // at this step (a square of 3.1 units around where it was made).
    void Deplace(std::int64_t pas) {
        const walk::Pixel p = walk::Pointer(pas, 0, 0, 1);
        SlotValeur(*f, libre, 1) = x0 - 1.55 + 0.1 * p.x;
        SlotValeur(*f, libre, 2) = y0 - 1.55 + 0.1 * p.y;
    }
    int libre = 0;
    Real6 x0 = 0, y0 = 0;
};

void BM_RecalculFigure(benchmark::State& state) {
    FigureDeMesure m;
    Figure& f = *m.f;
    std::int64_t pas = 0;
    for (auto _ : state) {
        m.Deplace(++pas);
        CalculeFigure(f);
        benchmark::ClobberMemory();
    }
    state.counters["objects"] = f.NombreObjets;
    state.counters["points"] = f.PointsUtilises;
}
BENCHMARK(BM_RecalculFigure)->Unit(benchmark::kMicrosecond);

void BM_RecalculSansCourbes(benchmark::State& state) {
    FigureDeMesure m;
    Figure& f = *m.f;
    std::int64_t pas = 0;
    for (auto _ : state) {
        m.Deplace(++pas);
        for (int i = 9; i <= f.NombreObjets; ++i)
            if (!EstCodeCourbe(f.ObjetsFigure[i].CodeConstruction) ||
                f.ObjetsFigure[i].CodeConstruction == 60 ||
                f.ObjetsFigure[i].CodeConstruction == 61 ||
                f.ObjetsFigure[i].CodeConstruction == 92)
                CalculeObjet(f, i);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_RecalculSansCourbes)->Unit(benchmark::kMicrosecond);

void BM_Courbes(benchmark::State& state) {
    FigureDeMesure m;
    Figure& f = *m.f;
    std::int64_t pas = 0;
    for (auto _ : state) {
        m.Deplace(++pas);
        CalculeObjet(f, m.libre);
        RecalculeCourbes(f);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Courbes)->Unit(benchmark::kMicrosecond);

} // namespace
