// A DOS figure of 250 objects read from its bytes and converted, object by
// object through the engine's creation, into a figure.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "figure_backup.h"
#include "figure_fixture.h"
#include "fixed_framing.h"
#include "kormila/figure.h"
#include "quelvar_conversion.h"
#include "quelvar_image.h"
#include "qvd_writer.h"
#include "services.h"

namespace {

using namespace kormila;

// Free points, then segments, midpoints and circles on them.
std::vector<std::uint8_t> Fichier() {
    test::FichierQvd f;
    for (int i = 0; i < 60; ++i) {
        test::ObjetQvd o;
        o.nom = test::NomNumerote('P', i);
        o.code = 1;
        o.premiere = std::uint16_t(f.valeurs.size() + 1);
        f.valeurs.push_back(i % 13);
        f.valeurs.push_back(i / 13);
        f.objets.push_back(o);
    }
    for (int i = 0; f.objets.size() < 250; ++i) {
        test::ObjetQvd o;
        o.p[1] = std::uint8_t(1 + i % 60);
        o.p[2] = std::uint8_t(1 + (i + 1 + (i / 60) * 7) % 60);
        const int genre = i % 3;
        o.code = genre == 0 ? 101 : genre == 1 ? 161 : 14;
        o.nom = test::NomNumerote(genre == 0 ? 's' : genre == 1 ? 'c' : 'M', i);
        f.objets.push_back(o);
    }
    return test::EcritQvd(f);
}

void BM_ImporteDeuxCentCinquanteObjets(benchmark::State& state) {
    Vue().CalculeCadrage = &bench::CadrageFixe;
    Fenetres() = {};
    const auto octets = Fichier();
    auto f = std::make_unique<Figure>();
    InitFenetreFigure(*f);
    auto image = std::make_unique<ImageQuelvar>();
    for (auto _ : state) {
        state.PauseTiming();
        InitialiseFigure(*f);
        LibereTexteFigure(f->CommentaireFigure);
        *image = ImageQuelvar{};
        state.ResumeTiming();
        if (LitImageQuelvar(octets, *image) != LectureQuelvar::Lue) {
            state.SkipWithError("file refused");
            break;
        }
        ConvertitFigureQuelvar(*image, *f);
    }
    if (f->NombreObjets != kMaxObjets)
        state.SkipWithError("objects missing");
    LibereTexteFigure(f->CommentaireFigure);
    LibereBlocPoints(*f);
    Vue() = {};
}
BENCHMARK(BM_ImporteDeuxCentCinquanteObjets)->Unit(benchmark::kMillisecond);

} // namespace
