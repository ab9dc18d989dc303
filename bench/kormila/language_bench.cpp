// The construction language's speed goals: one keyboard piloting step (move,
// recompute the dependants) on a 250-object figure, and the computation of one
// object made by a prototype whose body holds 20 objects.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "accessors.h"
#include "computation.h"
#include "figure_backup.h"
#include "figure_fixture.h"
#include "interpreter.h"
#include "keyboard_piloting.h"
#include "language_text.h"
#include "pilot_marking.h"
#include "services.h"
#include "prototypes.h"

namespace {

using namespace kormila;

struct FigureTexte {
    test::FigureDeTest f;
    explicit FigureTexte(const std::string& texte) {
        f->LargeurFenetre = 800;
        f->HauteurFenetre = 600;
        Fenetres().MessageBox = [](HWND, const char* t, const char*, UINT) {
            std::fprintf(stderr, "%s\n", t);
            return 1;
        };
        if (const auto ligne = ExecuteTexteFigure(*f, test::Cp(texte), 1)) {
            std::fprintf(stderr, "line %u\n", unsigned(ligne));
            std::abort();
        }
    }
    ~FigureTexte() {
        LiberePrototypes(*f);
        LibereTexteFigure(f->CommentaireFigure);
        LibereTexteFigure(f->ParagrapheDiffere);
    }
};

// A free point and 240 midpoints that all follow it: objects 1 to 250.
void BM_PasDePilotage(benchmark::State& state) {
    std::string texte = "A point libre\r\nB point libre\r\nObjet libre A, paramètres: 0, 0\r\n"
                        "Objet libre B, paramètres: 4, 4\r\nP1 milieu du segment [AB]\r\n";
    for (int k = 2; k <= 240; ++k)
        texte += test::NomNumerote('P', k) + " milieu du segment [AP" + std::to_string(k - 1) + "]\r\n";
    FigureTexte figure(texte);
    if (figure.f->NombreObjets != 250) {
        std::fprintf(stderr, "%d objects\n", figure.f->NombreObjets);
        std::abort();
    }
    ChoisitObjetPilote(*figure.f, ObjetDeNom(*figure.f, "A"));
    bool haut = true;
    for (auto _ : state) {
        benchmark::DoNotOptimize(PiloteClavier(*figure.f, haut ? kToucheHaut : kToucheBas));
        haut = !haut;
    }
}
BENCHMARK(BM_PasDePilotage);

void BM_ObjetDePrototype(benchmark::State& state) {
    std::string texte = "Début de [Chaîne]\r\nA point donné\r\nB point donné\r\n"
                        "I1 milieu du segment [AB]\r\n";
    for (int k = 2; k <= 20; ++k)
        texte += test::NomNumerote('I', k) + " milieu du segment [AI" + std::to_string(k - 1) + "]\r\n";
    texte += "Description de l'interface\r\nI20 chaîne de A et B\r\nA\r\nB\r\nI20\r\n"
             "Fin de [Chaîne]\r\nP point libre\r\nQ point libre\r\nM chaîne de P et Q\r\n";
    FigureTexte figure(texte);
    const int m = ObjetDeNom(*figure.f, "M");
    if (m == 0 || figure.f->ObjetsFigure[std::size_t(m)].IndicePrototype == 0)
        std::abort();
    for (auto _ : state)
        CalculeObjet(*figure.f, m);
}
BENCHMARK(BM_ObjetDePrototype);

} // namespace
