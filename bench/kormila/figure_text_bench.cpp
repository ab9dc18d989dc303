// Reading figure texts: one line matched against the templates, and a whole
// figure text of the file's full size read and computed.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "core/codepage.h"
#include "figure_backup.h"
#include "fixed_framing.h"
#include "interpreter.h"
#include "kormila/figure.h"
#include "random_source.h"
#include "services.h"
#include "templates.h"

namespace {

using namespace kormila;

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

// A figure of 242 objects, each with its attribute line and the free points
// with their parameters, then a comment up to the file's 60,000 bytes.
std::string TexteFigureComplet(std::size_t& phrases) {
    std::string t = "Figure Quelvar\r\nNuméro de version: 2\r\n";
    auto ligne = [&](const std::string& l) { t += l + "\r\n"; };
    auto attributs = [&](const std::string& nom) {
        ligne("   Objet dessinable " + nom +
              ", particularités: rouge, tireté, trait épais, nom au-dessus, marque fine");
    };
    for (int i = 0; i < 60; ++i) {
        const std::string p = "P" + std::to_string(i);
        ligne(p + " point libre");
        attributs(p);
        ligne("   Objet libre " + p + ", paramètres: " + std::to_string(i % 13) + ".123456789, " +
              std::to_string(i / 13) + ".987654321");
    }
    for (int i = 0; i < 182; ++i) {
        const std::string a = "P" + std::to_string(i % 60),
                          b = "P" + std::to_string((i + 1 + (i / 60) * 7) % 60);
        const std::string n = std::to_string(i);
        switch (i % 3) {
        case 0:
            ligne("Segment [" + a + b + "]");
            break;
        case 1:
            ligne("c" + n + " cercle de centre " + a + " passant par " + b);
            attributs("c" + n);
            break;
        default:
            ligne("M" + n + " milieu du segment [" + a + b + "]");
            attributs("M" + n);
            break;
        }
    }
    ligne("Position de Roxy: Xmin: -10, Xmax: 10, Ymax: 5");
    ligne("Objets protégés: P1, P2, P3, P4, P5, P6, P7, P8, P9, P10, P11, P12");
    ligne("Sélection pour trace: M2, M5, M8, M11, M14, M17, M20, M23, M26, M29");
    ligne("Options interdites: 2-1-1, 5-9, 6-8");
    phrases = t.size();
    ligne("Commentaire");
    while (t.size() < 60000 - 40)
        ligne("Une ligne de commentaire de la figure.");
    ligne("Fin de la figure");
    return Cp(t);
}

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
