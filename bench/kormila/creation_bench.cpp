// A figure built object by object, as a figure text or the input box builds it:
// each request is analysed, stored and computed on its own.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "creation_engine.h"
#include "figure_fixture.h"
#include "fixed_framing.h"
#include "kormila/figure.h"
#include "random_source.h"
#include "services.h"

namespace {

using namespace kormila;

struct Requete {
    std::uint8_t code;
    std::string donnees;
};

// Points, then segments, midpoints and circles on them, until the figure is full.
std::vector<Requete> Requetes() {
    std::vector<Requete> r;
    for (int i = 0; i < 60; ++i)
        r.push_back({9, "Roxy;" + std::to_string(i % 13) + ";" + std::to_string(i / 13) + ";P" +
                            std::to_string(i)});
    for (int i = 0; r.size() < 242; ++i) {
        const std::string a = test::NomNumerote('P', i % 60),
                          b = test::NomNumerote('P', (i + 1 + (i / 60) * 7) % 60);
        switch (i % 3) {
        case 0:
            r.push_back({47, a + b});
            break;
        case 1:
            r.push_back({49, a + ";" + b + ";c" + std::to_string(i)});
            break;
        default:
            r.push_back({30, a + ";2;" + b + ";M" + std::to_string(i)});
            break;
        }
    }
    return r;
}

void BM_CreeDeuxCentCinquanteObjets(benchmark::State& state) {
    Vue().CalculeCadrage = &bench::CadrageFixe;
    const auto requetes = Requetes();
    auto f = std::make_unique<Figure>();
    InitFenetreFigure(*f);
    core::CountedString<10> nom;
    bool invalide = false, second = false;
    for (auto _ : state) {
        state.PauseTiming();
        InitialiseHasard(1);
        InitialiseFigure(*f);
        state.ResumeTiming();
        for (const Requete& q : requetes)
            if (!CreeObjetDePhrase(*f, q.donnees, 1, q.code, nom, invalide, second)) {
                state.SkipWithError(("refused: " + q.donnees).c_str());
                break;
            }
    }
    LibereBlocPoints(*f);
    Vue() = {};
}
BENCHMARK(BM_CreeDeuxCentCinquanteObjets)->Unit(benchmark::kMillisecond);

} // namespace
