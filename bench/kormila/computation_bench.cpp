// Recomputing a whole figure, the step that a drag repeats for every mouse move.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

#include "computation.h"
#include "random_figure.h"
#include "random_source.h"

using namespace kormila;

namespace {

// 250 objects of every kind, with two curves of 400 samples and a locus of 100 points.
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
    }
};

FigureDeMesure& Mesure() {
    static FigureDeMesure figure;
    return figure;
}

void BM_RecalculFigure(benchmark::State& state) {
    Figure& f = *Mesure().f;
    for (auto _ : state) {
        CalculeFigure(f);
        benchmark::ClobberMemory();
    }
    state.counters["objects"] = f.NombreObjets;
    state.counters["points"] = f.PointsUtilises;
}
BENCHMARK(BM_RecalculFigure)->Unit(benchmark::kMicrosecond);

void BM_RecalculSansCourbes(benchmark::State& state) {
    Figure& f = *Mesure().f;
    for (auto _ : state) {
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
    Figure& f = *Mesure().f;
    for (auto _ : state) {
        RecalculeCourbes(f);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Courbes)->Unit(benchmark::kMicrosecond);

} // namespace
