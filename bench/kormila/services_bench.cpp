// The client services on a figure of 50 objects: ten free points and what is
// built on them (midpoints, lines, intersections, circles).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "client_records.h"
#include "figure_fixture.h"
#include "fixed_framing.h"
#include "kormila/figure.h"
#include "object_search.h"
#include "services.h"

namespace {

using namespace kormila;

struct FigureCinquante {
    std::unique_ptr<Figure> f = std::make_unique<Figure>();

    void Cree(std::uint8_t code, const std::string& donnees, Real6 p1 = 0, Real6 p2 = 0) {
        unsigned char texte[256];
        EcritTexteCompte(texte, 255, donnees);
        CREEOBJETQV(&*f, code, texte, 0, 0, nullptr, p1, p2);
    }

    FigureCinquante() {
        Vue() = {};
        Vue().CalculeCadrage = &bench::CadrageFixe;
        Fenetres() = {};
        InitFenetreFigure(*f);
        f->LargeurFenetre = 800;
        f->HauteurFenetre = 600;
        for (int k = 0; k < 10; ++k)
            Cree(1, test::NomNumerote('P', k), k - 5, (k * 7) % 5 - 2);
        for (int k = 0; f->NombreObjets < 50; ++k) {
            const std::string a = test::NomNumerote('P', k % 10),
                              b = test::NomNumerote('P', (k + 3) % 10);
            switch (k % 4) {
            case 0:
                Cree(18, "[" + a + b + "];M" + std::to_string(k));
                break;
            case 1:
                Cree(48, "Uoxy;" + a + ";2;c" + std::to_string(k));
                break;
            case 2:
                Cree(38, a + b + ";d" + std::to_string(k));
                break;
            default:
                Cree(19, a + b + test::NomNumerote('P', (k + 5) % 10) + ";G" + std::to_string(k));
                break;
            }
        }
    }
    ~FigureCinquante() { LibereBlocPoints(*f); }
};

void BM_RechercheParExpressions(benchmark::State& state) {
    FigureCinquante figure;
    auto c = std::make_unique<KormilaCherche>();
    c->FigureCible = &*figure.f;
    c->genre = 255;
    c->codes[48 / 8] = 1u << (48 % 8);
    EcritTexteCompte(c->Noms, 255, "c1");
    EcritTexteCompte(c->Exp, 255, "2");
    for (auto _ : state) {
        ChercheObjets(*c);
        if (c->NombreTrouves != 1) {
            state.SkipWithError("circle not found");
            break;
        }
    }
    if (figure.f->NombreObjets != 50)
        state.SkipWithError("figure incomplete");
}
BENCHMARK(BM_RechercheParExpressions)->Unit(benchmark::kMillisecond);

// A property true in every position: all 51 are made and tested.
void BM_TestVarCinquanteEtUnePositions(benchmark::State& state) {
    FigureCinquante figure;
    KormilaATester* a = nullptr;
    KormilaParametres* p = nullptr;
    KormilaResultat* r = nullptr;
    NEWTEST(&*figure.f, &a, &p, &r);
    a->NatureTest = 9;
    EcritTexteCompte(a->NomsTest, 255, "M0;P0;P3");
    for (auto _ : state) {
        TESTVAR(a, p, &r);
        if (!r->ResultatTest || !r->ResultatValide) {
            state.SkipWithError("the midpoint test failed");
            break;
        }
    }
    DISPOSETEST(&a, &p, &r);
}
BENCHMARK(BM_TestVarCinquanteEtUnePositions)->Unit(benchmark::kMillisecond);

} // namespace
