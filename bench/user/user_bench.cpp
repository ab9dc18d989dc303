// The message loop's own cost: posting and dispatching, and mouse moves from the
// host through hit testing to the window procedure, as during a drag.
#include <benchmark/benchmark.h>

#include "host/headless_display.h"
#include "win16/desktop.h"
#include "win16/user.h"

namespace {

long handled = 0;

LRESULT Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_USER || message == WM_MOUSEMOVE) {
        ++handled;
        return 0;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

struct Desktop {
    Desktop() {
        win16::StartDesktop(display);
        WNDCLASS wc{};
        wc.lpfnWndProc = Proc;
        wc.lpszClassName = "Banc";
        RegisterClass(&wc);
        // A few windows, so hit testing has something to walk.
        for (int i = 0; i < 8; ++i)
            CreateWindow("Banc", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20 * i, 20 * i, 300, 200,
                         nullptr, CreateMenu(), nullptr, nullptr);
        hwnd = CreateWindow("Banc", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 400, 300,
                            nullptr, nullptr, nullptr, nullptr);
        win16::RunUntilIdle();
    }
    ~Desktop() { win16::StopDesktop(); }
    host::HeadlessDisplay display;
    HWND hwnd;
};

void PostedRoundTrip(benchmark::State& state) {
    Desktop d;
    MSG m;
    for (auto _ : state) {
        for (int i = 0; i < 10000; ++i)
            PostMessage(d.hwnd, WM_USER, WPARAM(i), 0);
        while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE))
            DispatchMessage(&m);
    }
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(PostedRoundTrip)->Unit(benchmark::kMillisecond);

void MouseMovesThroughDispatch(benchmark::State& state) {
    Desktop d;
    MSG m;
    for (auto _ : state) {
        for (int i = 0; i < 10000; ++i) {
            d.display.move(150 + i % 200, 200 + i % 100);
            while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
                TranslateMessage(&m);
                DispatchMessage(&m);
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(MouseMovesThroughDispatch)->Unit(benchmark::kMillisecond);

} // namespace
