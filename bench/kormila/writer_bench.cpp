// Writing the text of a full figure (250 objects): what saving, the undo store
// and the host's text editor pay each time.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "creation_engine.h"
#include "figure_fixture.h"
#include "figure_text_writer.h"
#include "kormila/figure.h"
#include "random_source.h"
#include "services.h"
#include "style.h"

namespace {

using namespace kormila;

void CadrageEcriture(Figure& f) {
    f.UniteReference = 2;
    f.Echelle = f.Cadrage[0] * f.UniteReference;
    f.OrigineX = f.LargeurFenetre / 2.0;
    f.OrigineY = f.HauteurFenetre / 2.0;
}

// Free points with their parameters, then segments, circles, images by
// homotheties, lines and free numbers, some of them styled, until it is full.
void Remplit(Figure& f) {
    core::CountedString<10> nom;
    bool invalide = false, second = false;
    auto cree = [&](std::uint8_t code, const std::string& donnees) {
        CreeObjetDePhrase(f, donnees, 1, code, nom, invalide, second);
    };
    for (int i = 0; i < 60; ++i)
        cree(1, test::NomNumerote('P', i));
    for (int i = 0; f.NombreObjets < kMaxObjets; ++i) {
        const std::string a = test::NomNumerote('P', i % 60),
                          b = test::NomNumerote('P', (i + 1 + (i / 60) * 7) % 60);
        switch (i % 5) {
        case 0:
            cree(47, a + b);
            break;
        case 1:
            cree(49, a + ";" + b + ";c" + std::to_string(i));
            break;
        case 2:
            cree(30, a + ";2.5;" + b + ";M" + std::to_string(i));
            break;
        case 3:
            cree(39, a + ";(" + a + b + ");d" + std::to_string(i));
            break;
        default:
            cree(75, "0 10;x" + std::to_string(i));
            break;
        }
        f.ObjetsFigure[f.NombreObjets].StyleObjet |= static_cast<std::uint16_t>(i % 16);
    }
}

void BM_EcritTexteFigurePleine(benchmark::State& state) {
    Vue().CalculeCadrage = &CadrageEcriture;
    auto f = std::make_unique<Figure>();
    InitFenetreFigure(*f);
    InitialiseHasard(1);
    Remplit(*f);
    if (f->NombreObjets != kMaxObjets)
        state.SkipWithError("the figure is not full");
    std::string texte;
    for (auto _ : state) {
        if (TexteFigure(*f, texte) != 0) {
            state.SkipWithError("the text was refused");
            break;
        }
        benchmark::DoNotOptimize(texte.data());
    }
    state.counters["octets"] = double(texte.size());
    LibereBlocPoints(*f);
    Vue() = {};
}
BENCHMARK(BM_EcritTexteFigurePleine)->Unit(benchmark::kMicrosecond);

} // namespace
