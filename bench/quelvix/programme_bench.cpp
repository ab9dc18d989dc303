// The whole program on the headless desktop: from start to the first painted
// figure, and one drag step of a free point on a figure of 250 objects (host
// event in, presented frame out).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

#include "../drag_walk.h"
#include "acces_figure.h"
#include "demarrage.h"
#include "fenetre_figure.h"
#include "fenetre_principale.h"
#include "host/headless_display.h"
#include "kormila/figure.h"
#include "programme.h"
#include "win16/desktop.h"

namespace {

using namespace quelvix;

// A free point P and 240 objects that follow it (midpoints and segments): with
// the frame and the units every figure has, 250 objects.
std::string FigureChargee() {
    std::string t = "A point de coordonn\xE9"
                    "es (0,0) dans le rep\xE8re Roxy\r\n"
                    "P point libre\r\n   Objet libre P, param\xE8tres: 4, 3\r\n";
    std::string avant = "P";
    for (int k = 1; k <= 120; ++k) {
        const std::string q = "Q" + std::to_string(k);
        t += q + " milieu du segment [A" + avant + "]\r\n";
        t += "Segment [A" + q + "]\r\n";
        avant = k % 8 == 0 ? "P" : q;
    }
    return t;
}

struct Dossier {
    std::filesystem::path chemin;
    Dossier() {
        char modele[] = "/tmp/quelvix_banc_XXXXXX";
        chemin = mkdtemp(modele);
        setenv("XDG_RUNTIME_DIR", chemin.c_str(), 1);
    }
    ~Dossier() { std::filesystem::remove_all(chemin); }
    std::string Ecrit(const std::string& nom, const std::string& texte) const {
        const auto p = (chemin / nom).string();
        std::ofstream(p, std::ios::binary) << texte;
        return p;
    }
};

struct Programme {
    std::unique_ptr<host::HeadlessDisplay> display;
    std::unique_ptr<ApplicationQuelvix> app;
    explicit Programme(const std::string& figure) {
        host::DisplayOptions o;
        o.width = 800;
        o.height = 600;
        display = std::make_unique<host::HeadlessDisplay>(o);
        InstalleProgramme(*display);
        app = std::make_unique<ApplicationQuelvix>(std::vector<std::string>{"SANSTITRE", figure});
        app->InitInstance();
        win16::RunUntilIdle();
    }
    ~Programme() {
        app.reset();
        win16::StopDesktop();
    }
    FenetreFigure* Active() {
        return static_cast<FenetrePrincipale&>(*app->main_window).FenetreActive();
    }
};

// Start to first painted figure (the one-second logo left out: it is a pause by design).
void BM_DemarrageJusquALaFigurePeinte(benchmark::State& state) {
    Dossier d;
    const std::string nom = d.Ecrit("carre.qvf", FigureChargee());
    for (auto _ : state) {
        Programme p(nom);
        benchmark::DoNotOptimize(p.Active());
    }
}
BENCHMARK(BM_DemarrageJusquALaFigurePeinte)->Unit(benchmark::kMillisecond);

// One move of the held mouse: the point follows, 240 objects are recomputed and
// the window repainted in place, then the frame is presented.
void BM_PasDeGlissement(benchmark::State& state) {
    Dossier d;
    Programme p(d.Ecrit("charge.qvf", FigureChargee()));
    FenetreFigure* f = p.Active();
    const Figure& figure = *f->FigureFenetre;
    const int point = ObjetNomme(figure, "P");
    POINT ecran = PixelPoint(figure, point);
    ClientToScreen(f->hwnd, &ecran);
    p.display->move(ecran.x, ecran.y);
    win16::RunUntilIdle();
    host::Event e;
    e.type = host::EventType::MouseDown;
    e.x = ecran.x;
    e.y = ecran.y;
    e.button = e.buttons = host::kButtonLeft;
    p.display->push(e);
    win16::RunUntilIdle();
    e.type = host::EventType::MouseMove;
    e.button = 0;
    // A measure of nothing would pass: the point must follow the first move.
    const double avant = ValeurObjet(figure, point, 1);
    e.x += 10;
    p.display->push(e);
    win16::RunUntilIdle();
    if (ValeurObjet(figure, point, 1) == avant) {
        state.SkipWithError("the point does not follow the pointer");
        return;
    }
    // From the point the pointer sweeps a square of 96 pixels, 3 pixels a
    // step, never twice in a row at one place.
    std::int64_t pas = 0;
    for (auto _ : state) {
        const walk::Pixel w = walk::Pointer(++pas, ecran.x, ecran.y, 3);
        e.x = w.x;
        e.y = w.y;
        p.display->push(e);
        win16::RunUntilIdle();
    }
    state.counters["objets"] = figure.NombreObjets;
}
BENCHMARK(BM_PasDeGlissement)->Unit(benchmark::kMicrosecond);

} // namespace
