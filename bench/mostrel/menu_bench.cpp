// Speed of opening a pull-down menu from a framed window's menu bar and
// closing it again, painting included.
#include <benchmark/benchmark.h>

#include "framed_fixture.h"
#include "mostrel/backgrnd.h"
#include "mostrel/framed.h"
#include "mostrel/menu.h"

namespace {

using namespace mostrel;

void BM_PullDownOpenAndClose(benchmark::State& state) {
    bench_mostrel::FramedDisplay machine;
    if (!machine.Start(state))
        return;
    WinOpen(new BackGrnd, Display());
    Control* doc = WinCreateFramed("Frame", kWinTabStop, 0,
                                   kFrameBorder | kFrameBackground | kFrameTitle | kFrameMenuBar);
    doc->rect = {40, 40, 440, 300};
    WinOpen(doc, Display());
    Display()->FocusChild(doc);
    auto* bar = static_cast<PullDown*>(WinFindByClass(doc, "PopUp"));
    bar->current = 0;
    for (auto _ : state) {
        PullDown* menu = MenuOpen(doc, "FileMenu", bar);
        if (menu == nullptr) {
            state.SkipWithError("the menu did not open");
            return;
        }
        menu->Holder()->Destroy(3);
    }
}
BENCHMARK(BM_PullDownOpenAndClose)->Unit(benchmark::kMicrosecond);

} // namespace
