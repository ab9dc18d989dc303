// The whole program on the headless desktop: from start to the first painted
// figure, and one drag step of a free point on a figure of 250 objects (host
// event in, presented frame out).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "../drag_walk.h"
#include "acces_figure.h"
#include "demarrage.h"
#include "fenetre_figure.h"
#include "fenetre_principale.h"
#include "host/headless_display.h"
#include "kormila/figure.h"
#include "programme.h"
#include "registry.h"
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

// A figure of a point P and 59 units that hang on it (a fixed point A, the
// segment [PA], its midpoint M and the circle of centre M through A): with the
// frame and the units every figure has, 246 objects. In the figure the user
// drags, P is free and the number t is its abscissa; in the others t is a free
// real that imports the moving figure's t, and P stands at (t, 3).
std::string FigureSuiveuse(bool exporte) {
    std::string t = exporte ? "P point libre\r\n   Objet libre P, param\xE8tres: 2, 3\r\n"
                              "t abscisse de P (rep\xE8re Roxy)\r\n"
                            : "t r\xE9" "el libre\r\n   Objet libre t, valeur: 2\r\n"
                              "P point de coordonn\xE9"
                              "es (t,3) dans le rep\xE8re Roxy\r\n";
    for (int k = 0; k < 59; ++k) {
        const double a = 2 * 3.14159265358979 * k / 59, r = 4 + k % 5;
        char ligne[200];
        std::snprintf(ligne, sizeof ligne,
                      "A%d point de coordonn\xE9"
                      "es (%.3f,%.3f) dans le rep\xE8re Roxy\r\n"
                      "Segment [PA%d]\r\nM%d milieu du segment [PA%d]\r\n"
                      "c%d cercle de centre M%d passant par A%d\r\n",
                      k, 2 + r * std::cos(a), 3 + 0.7 * r * std::sin(a), k, k, k, k, k, k);
        t += ligne;
    }
    if (!exporte)
        t += "Importation active\r\n";
    return t;
}

// One drag step in a figure whose movement n - 1 other open figures import:
// every figure's 240 objects on P follow, so that a step moves 250 n objects
// (1,000 with four figures, 4,000 with sixteen). The figures that import open
// first, through the hand-over a second copy of the program makes; the one
// dragged opens last and is the active window.
void BM_PasDeGlissementFiguresImportatrices(benchmark::State& state) {
    const int figures = int(state.range(0));
    Dossier d;
    std::vector<std::string> noms;
    for (int k = 0; k + 1 < figures; ++k)
        noms.push_back(d.Ecrit("importe" + std::to_string(k) + ".qvf", FigureSuiveuse(false)));
    noms.push_back(d.Ecrit("exporte.qvf", FigureSuiveuse(true)));
    Programme p(noms.front());
    for (std::size_t k = 1; k < noms.size(); ++k) {
        TransmetAInstanceEnCours({noms[k]});
        win16::RunUntilIdle();
    }
    FenetreFigure* f = p.Active();
    const Figure& figure = *f->FigureFenetre;
    const int point = ObjetNomme(figure, "P");
    if (kormila::ListeFigures.Nombre != std::size_t(figures) || point == 0 ||
        ObjetNomme(figure, "t") == 0 ||
        figure.ObjetsFigure[std::size_t(point)].CodeConstruction != 1) {
        state.SkipWithError("the figures did not open, or the active one does not export");
        return;
    }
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
    // A measure of nothing would pass: every figure's P must follow the first move.
    std::vector<double> avant;
    int objets = 0;
    for (std::size_t k = 0; k < kormila::ListeFigures.Nombre; ++k) {
        const Figure& g = *kormila::ListeFigures.Figures[k];
        avant.push_back(ValeurObjet(g, ObjetNomme(g, "P"), 1));
        objets += g.NombreObjets;
    }
    e.x += 10;
    p.display->push(e);
    win16::RunUntilIdle();
    for (std::size_t k = 0; k < kormila::ListeFigures.Nombre; ++k) {
        const Figure& g = *kormila::ListeFigures.Figures[k];
        if (ValeurObjet(g, ObjetNomme(g, "P"), 1) == avant[k]) {
            state.SkipWithError("a figure does not follow the drag");
            return;
        }
    }
    std::int64_t pas = 0;
    for (auto _ : state) {
        const walk::Pixel w = walk::Pointer(++pas, ecran.x, ecran.y, 3);
        e.x = w.x;
        e.y = w.y;
        p.display->push(e);
        win16::RunUntilIdle();
    }
    state.counters["objets"] = objets;
}
BENCHMARK(BM_PasDeGlissementFiguresImportatrices)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(8)
    ->Arg(16)
    ->Unit(benchmark::kMicrosecond);

} // namespace
