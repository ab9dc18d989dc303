// The interaction path of a figure window: a drag step of a free point (mouse
// move, recomputation of its dependants, in-place repaint of the busy figure)
// and the pick of one click, both through the engine's message entry; the
// input dialog's description and the copy of the figure to the clipboard.
#include <benchmark/benchmark.h>

#include <memory>

#include "../drag_walk.h"
#include "accessors.h"
#include "busy_figure.h"
#include "figure_copy.h"
#include "host/headless_display.h"
#include "input_dialog.h"
#include "kormila.h"
#include "redraw.h"
#include "win16/clipboard.h"
#include "win16/desktop.h"
#include "win16/user.h"

namespace {

using namespace kormila;

KormilaFigure* peinte = nullptr;

LRESULT Procedure(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_PAINT && peinte) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(h, &ps);
        REPEINTFIGUREQV(peinte, dc);
        EndPaint(h, &ps);
        return 0;
    }
    return DefWindowProc(h, m, w, l);
}

// The busy figure in an 800 x 600 window of the headless desktop.
struct FigureEnFenetre {
    host::HeadlessDisplay display{host::DisplayOptions{"", 800, 600, true}};
    bench::FigureChargee figure;
    HWND fenetre = nullptr;

    FigureEnFenetre() {
        win16::StartDesktop(display);
        WNDCLASS wc{};
        wc.lpfnWndProc = &Procedure;
        wc.lpszClassName = "FigureBanc";
        RegisterClass(&wc);
        fenetre = CreateWindow("FigureBanc", "", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr,
                               nullptr, nullptr, nullptr);
        peinte = figure.f.get();
        figure.f->FenetreHote = fenetre;
        AdapteFenetre(*figure.f);
        win16::RunUntilIdle();
    }
    ~FigureEnFenetre() {
        figure.f->FenetreHote = nullptr;
        peinte = nullptr;
        win16::StopDesktop();
    }
    bool Envoie(UINT message, int x, int y) {
        KormilaMessageFenetre msg{fenetre, message, 0, MAKELPARAM(x, y), 0};
        return TRAITEMESSAGEQV(figure.f.get(), &msg);
    }
};

void BM_PasDeGlisseDUnPointLibre(benchmark::State& state) {
    FigureEnFenetre b;
    Figure& f = *b.figure.f;
    // The first point: every segment of the figure hangs on it.
    int p = 9;
    while (f.ObjetsFigure[std::size_t(p)].GenreObjet != 1)
        ++p;
    const int x = XFenetre(f, ValeurObjet1(f, p)), y = YFenetre(f, ValeurObjet2(f, p));
    b.Envoie(WM_LBUTTONDOWN, x, y);
    // A measure of nothing would pass: the point must follow the first move.
    const Real6 avant = ValeurObjet1(f, p);
    b.Envoie(WM_MOUSEMOVE, x + 10, y);
    if (ValeurObjet1(f, p) == avant) {
        state.SkipWithError("the point does not follow the pointer");
        return;
    }
    // From the point the pointer sweeps a square of 96 pixels, 3 pixels a
    // step, never twice in a row at one place.
    std::int64_t pas = 0;
    for (auto _ : state) {
        const walk::Pixel w = walk::Pointer(++pas, x, y, 3);
        b.Envoie(WM_MOUSEMOVE, w.x, w.y);
    }
    b.Envoie(WM_LBUTTONUP, x, y);
}
BENCHMARK(BM_PasDeGlisseDUnPointLibre)->Unit(benchmark::kMillisecond);

void BM_ObjetClique(benchmark::State& state) {
    FigureEnFenetre b;
    int k = 0;
    for (auto _ : state) {
        k = (k + 37) % 600;
        KormilaMessageFenetre msg{b.fenetre, WM_LBUTTONDOWN, 0, MAKELPARAM(100 + k, 60 + k % 500),
                                  0};
        std::uint8_t i = 0;
        benchmark::DoNotOptimize(OBJETCLIQUE(b.figure.f.get(), &msg, &i));
    }
}
BENCHMARK(BM_ObjetClique)->Unit(benchmark::kMicrosecond);

void BM_DescriptionDialogue(benchmark::State& state) {
    bench::FigureChargee figure;
    Figure& f = *figure.f;
    // Every construction code in turn, frames, units and default names searched among 250 objects.
    std::uint16_t code = 0;
    for (auto _ : state) {
        code = static_cast<std::uint16_t>(code % 178 + 1);
        f.CommandeEnCours = code;
        InitDialogueBoiteSaisie(f);
        benchmark::DoNotOptimize(f.DialogueFigure);
    }
    LibereDialogueFigure(f);
}
BENCHMARK(BM_DescriptionDialogue)->Unit(benchmark::kMicrosecond);

void BM_CopieFigure(benchmark::State& state) {
    FigureEnFenetre b;
    for (auto _ : state)
        CopieFigure(*b.figure.f, false);
    OpenClipboard(nullptr);
    EmptyClipboard();
    CloseClipboard();
}
BENCHMARK(BM_CopieFigure)->Unit(benchmark::kMillisecond);

} // namespace
