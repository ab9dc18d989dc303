// Reading figure texts: one line matched against the templates, and a whole
// figure text of the file's full size read and computed.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "core/codepage.h"
#include "figure_backup.h"
#include "fixed_framing.h"
#include "full_figure_text.h"
#include "interpreter.h"
#include "kormila/figure.h"
#include "random_source.h"
#include "services.h"
#include "templates.h"

namespace {

using namespace kormila;
using kormila::bench::TexteFigureComplet;

std::string Cp(std::string_view utf8) {
    return core::from_utf8_lossy(core::CodePage::Cp1252, utf8);
}

void BM_ReconnaitUneLigne(benchmark::State& state) {
    static const char* const kLignes[] = {
        "Objet dessinable A, particularités: rouge, tireté", // the first template
        "M point libre sur le cercle C1",                    // an early definition
        "c4 cercle de centre P12 passant par P31",           // a definition in the middle
        "Position de Roxy: Xmin: -10, Xmax: 10, Ymax: 5",    // an option
        "a1 arc donné",                                      // the last template
        "ceci n'est pas une phrase de figure",               // none: all 258 tried
    };
    const std::string ligne = Cp(kLignes[state.range(0)]);
    auto l = std::make_unique<LignePhrase>();
    InitUniteModeles();
    for (auto _ : state) {
        l->Ligne = TexteDe(ligne);
        PreparePhrase(*l);
        ReconnaitPhrase(*l);
        benchmark::DoNotOptimize(l->NumeroModele);
    }
}
BENCHMARK(BM_ReconnaitUneLigne)->DenseRange(0, 5);

void BM_LitUnTexteDeFigureComplet(benchmark::State& state) {
    Vue().CalculeCadrage = &bench::CadrageFixe;
    std::size_t phrases = 0;
    const std::string texte = TexteFigureComplet(phrases);
    auto f = std::make_unique<Figure>();
    InitFenetreFigure(*f);
    InitUniteModeles();
    for (auto _ : state) {
        state.PauseTiming();
        InitialiseHasard(1);
        InitialiseFigure(*f);
        LibereTexteFigure(f->CommentaireFigure);
        state.ResumeTiming();
        const std::uint16_t ligne = ExecuteTexteFigure(*f, texte, 1);
        if (ligne != 0 || f->NombreObjets != 250) {
            state.SkipWithError("the figure text did not load whole");
            break;
        }
    }
    state.counters["octets"] = double(texte.size());
    state.counters["octets_de_phrases"] = double(phrases);
    LibereTexteFigure(f->CommentaireFigure);
    LibereBlocPoints(*f);
    Vue() = {};
}
BENCHMARK(BM_LitUnTexteDeFigureComplet)->Unit(benchmark::kMillisecond);

} // namespace
