// Opening a figure file of the full size, and an undo and a redo of a change
// on a 250-object figure (each re-reads a whole snapshot).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "figure_backup.h"
#include "figure_fixture.h"
#include "figure_lifetime.h"
#include "full_figure_text.h"
#include "random_source.h"
#include "services.h"
#include "templates.h"
#include "undo_store.h"

namespace {

using namespace kormila;

// The window's framing (with Roxy's bounds, which the snapshots write) stands
// in for the view's while the benchmark runs.
struct CadrageDeBanc {
    ServicesVue avant = Vue();
    CadrageDeBanc() {
        Vue().CalculeCadrage = &test::CadrageDeTest;
        InitUniteModeles();
        InitialiseHasard(1);
    }
    ~CadrageDeBanc() { Vue() = avant; }
};

std::string FichierComplet() {
    std::size_t phrases = 0;
    const std::string chemin = "/tmp/kormila_bench_ouverture.qvf";
    std::ofstream(chemin, std::ios::binary) << bench::TexteFigureComplet(phrases);
    return chemin;
}

void BM_OuvreUnFichierDeFigure(benchmark::State& state) {
    CadrageDeBanc cadrage;
    const std::string chemin = FichierComplet();
    for (auto _ : state) {
        auto c = core::CountedString<255>::from(chemin, core::Overflow::Cut);
        Figure* f = CreeFigure(nullptr, c);
        if (!f || f->NombreObjets != 250) {
            state.SkipWithError("the figure file did not load whole");
            DetruitFigure(f);
            break;
        }
        state.PauseTiming();
        DetruitFigure(f);
        state.ResumeTiming();
    }
    std::remove(chemin.c_str());
}
BENCHMARK(BM_OuvreUnFichierDeFigure)->Unit(benchmark::kMillisecond);

// arg 0: the undo; arg 1: the redo after it.
void BM_AnnuleOuRetablit(benchmark::State& state) {
    CadrageDeBanc cadrage;
    const std::string chemin = FichierComplet();
    auto c = core::CountedString<255>::from(chemin, core::Overflow::Cut);
    Figure* f = CreeFigure(nullptr, c);
    // Without its long comment, so that its snapshot fits the store's 60,000 bytes.
    LibereTexteFigure(f->CommentaireFigure);
    const bool retablit = state.range(0) == 1;
    for (auto _ : state) {
        state.PauseTiming();
        InitFrigo();
        f->AnnulationPossible = f->RetablissementPossible = false;
        if (!MetAuFrigo(*f, *f)) {
            state.SkipWithError("the figure's snapshot could not be filed");
            break;
        }
        if (retablit)
            AnnuleAction(*f);
        state.ResumeTiming();
        const bool fait = retablit ? AnnuleAnnulation(*f) : AnnuleAction(*f);
        if (!fait || f->NombreObjets != 250) {
            state.SkipWithError("the snapshot did not come back whole");
            break;
        }
    }
    InitFrigo();
    DetruitFigure(f);
    std::remove(chemin.c_str());
}
BENCHMARK(BM_AnnuleOuRetablit)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
