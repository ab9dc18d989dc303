// The program on the headless desktop: opening the input box of each
// construction, and executing an edited text of 60,000 bytes.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "boite_saisie.h"
#include "demarrage.h"
#include "editeur_texte.h"
#include "fenetre_figure.h"
#include "fenetre_principale.h"
#include "host/headless_display.h"
#include "kormila/figure.h"
#include "programme.h"
#include "win16/desktop.h"

namespace {

using namespace quelvix;

std::string PointsLibres(int n) {
    std::string t;
    for (int k = 1; k <= n; ++k) {
        const std::string nom = "P" + std::to_string(k);
        t += nom + " point libre\r\n   Objet libre " + nom + ", param\xE8tres: 1, 2\r\n";
    }
    return t;
}

// The program started on a figure of free points, in a folder of its own.
struct Programme {
    std::string dossier;
    std::unique_ptr<host::HeadlessDisplay> display;
    std::unique_ptr<ApplicationQuelvix> app;

    explicit Programme(int points) {
        char modele[] = "/tmp/quelvix_bench_XXXXXX";
        dossier = mkdtemp(modele);
        setenv("XDG_RUNTIME_DIR", dossier.c_str(), 1);
        const std::string nom = dossier + "/figure.qvf";
        std::ofstream(nom, std::ios::binary) << PointsLibres(points);
        host::DisplayOptions o;
        o.width = 800;
        o.height = 600;
        display = std::make_unique<host::HeadlessDisplay>(o);
        InstalleProgramme(*display);
        app = std::make_unique<ApplicationQuelvix>(std::vector<std::string>{nom});
        app->InitInstance();
        win16::RunUntilIdle();
    }
    ~Programme() {
        app.reset();
        win16::StopDesktop();
        std::filesystem::remove_all(dossier);
    }
    FenetreFigure& Figure() {
        return *static_cast<FenetrePrincipale&>(*app->main_window).FenetreActive();
    }
};

// Every construction code with a dialog, opened and closed.
void BM_OuvreBoiteDeSaisie(benchmark::State& state) {
    Programme p(3);
    FenetreFigure& f = p.Figure();
    const UINT code = UINT(state.range(0));
    for (auto _ : state) {
        f.OuvreBoiteDeSaisie(code);
        win16::RunUntilIdle();
        if (!f.BoiteSaisie) {
            state.SkipWithError("no box");
            break;
        }
        state.PauseTiming();
        f.FermeBoiteDeSaisie();
        win16::RunUntilIdle();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OuvreBoiteDeSaisie)->Arg(1)->Arg(18)->Arg(26)->Arg(139)->Arg(178)
    ->Unit(benchmark::kMillisecond);

// An edited text of 60,000 bytes: 200 free points and a long comment.
void BM_ExecuteTexte60000(benchmark::State& state) {
    Programme p(200);
    FenetreFigure& f = p.Figure();
    auto ouvre = [&] {
        SendMessage(f.hwnd, WM_COMMAND, 166, 0);
        win16::RunUntilIdle();
    };
    ouvre();
    std::string texte = f.EditeurTexte->CopieTexteComplet(kTexteMaxi + 1);
    const std::size_t fin = texte.rfind("Fin de la figure");
    std::string commentaire;
    for (int k = 0; texte.size() + commentaire.size() < kTexteMaxi - 40; ++k)
        commentaire += "Ligne de commentaire num\xE9ro " + std::to_string(k) + "\r\n";
    texte.insert(fin, commentaire);
    texte.resize(std::min(texte.size(), kTexteMaxi));
    state.counters["octets"] = double(texte.size());
    for (auto _ : state) {
        state.PauseTiming();
        if (!f.EditeurTexte)
            ouvre();
        EditeurTexteFigure& e = *f.EditeurTexte;
        e.Pages.Commence(texte);
        e.AffichePage();
        SendMessage(e.editor->hwnd, EM_SETMODIFY, TRUE, 0);
        // The engine asks before it replaces the figure.
        win16::AnswerMessageBoxes({IDYES, IDOK});
        state.ResumeTiming();
        SendMessage(e.hwnd, WM_COMMAND, 251, 0);
        win16::RunUntilIdle();
        if (f.EditeurTexte) {
            state.SkipWithError("the text was not executed");
            break;
        }
    }
}
BENCHMARK(BM_ExecuteTexte60000)->Unit(benchmark::kMillisecond);

} // namespace
