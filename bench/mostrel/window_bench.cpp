// Speed of a full redraw of the display: ten overlapping framed windows, each
// with its border, background, title, buttons and scroll bars, painted so that
// every pixel is drawn once.
#include <benchmark/benchmark.h>

#include "framed_fixture.h"
#include "mostrel/backgrnd.h"
#include "mostrel/framed.h"

namespace {

using namespace mostrel;

void BM_DisplayRedrawTenFramedWindows(benchmark::State& state) {
    bench_mostrel::FramedDisplay machine;
    if (!machine.Start(state))
        return;
    WinOpen(new BackGrnd, Display());
    for (int i = 0; i < 10; ++i) {
        Control* frame = WinCreateFramed("Frame", kWinTabStop, 0,
                                         kFrameBorder | kFrameBackground | kFrameTitle |
                                             kFrameCloseButton | kFrameMaximiseButton |
                                             kFrameIconiseButton | kFrameScrollV | kFrameScrollH);
        frame->rect = {std::int16_t(20 + 40 * i), std::int16_t(15 + 30 * i),
                       std::int16_t(259 + 40 * i), std::int16_t(194 + 30 * i)};
        WinOpen(frame, Display());
        Display()->FocusChild(frame);
    }
    for (auto _ : state)
        DisplayRedraw(0);
}
BENCHMARK(BM_DisplayRedrawTenFramedWindows)->Unit(benchmark::kMicrosecond);

} // namespace
