// Speed of a full redraw of the display: ten overlapping windows, each with a
// frame, a title strip and a filled inside, painted so every pixel is drawn once.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "host/headless_display.h"
#include "mostrel/backgrnd.h"
#include "mostrel/display.h"
#include "mostrel/pc_machine.h"
#include "mostrel/resource.h"
#include "pc/machine.h"
#include "resource_compiler.h"

namespace {

using namespace mostrel;

// Frame, title and inside of a window, as its frame parts would draw them.
class FramedLook : public Window {
public:
    FramedLook(Rect place, int colour) : Window("Look", kWinTabStop), colour_(colour) {
        rect = place;
    }
    void Paint(const Rect&, int, Window*) override {
        Rect r = rect;
        WinRectToScreen(parent, r);
        port.Begin();
        port.FillRect({std::int16_t(r.x1 + 1), std::int16_t(r.y1 + 1), std::int16_t(r.x2 - 1),
                       std::int16_t(r.y1 + 12)},
                      1);
        port.FillRect({std::int16_t(r.x1 + 1), std::int16_t(r.y1 + 13), std::int16_t(r.x2 - 1),
                       std::int16_t(r.y2 - 1)},
                      colour_);
        port.FrameRect(r, 15, 0, false);
        port.End();
    }

private:
    int colour_;
};

void BM_DisplayRedrawTenFramedWindows(benchmark::State& state) {
    host::HeadlessDisplay display;
    std::unique_ptr<pc::Machine> machine = pc::Machine::create(display, {});
    if (!machine) {
        state.SkipWithError("no machine");
        return;
    }
    PcBind(machine.get());
    ResourceTables tables;
    std::string error;
    if (!tools::CompileResources("flag VGA 1\n*.BackGrnd Fill i 3\n", tables, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    ResourcesInstall(std::move(tables));
    if (!DisplayInit()) {
        state.SkipWithError("no display");
        return;
    }
    Control* root = Display();
    auto* back = new BackGrnd;
    WinInsert(root, back);
    back->LoadResources();
    back->Layout(&root->inner);
    for (int i = 0; i < 10; ++i) {
        auto* frame = new Control("Frame", kWinTabStop, 0, nullptr);
        frame->rect = {std::int16_t(20 + 40 * i), std::int16_t(15 + 30 * i),
                       std::int16_t(259 + 40 * i), std::int16_t(194 + 30 * i)};
        WinInsert(root, frame);
        auto* look = new FramedLook({0, 0, 239, 179}, 2 + i % 12);
        WinInsert(frame, look);
        frame->client = frame->inner = {0, 0, 239, 179};
    }
    for (auto _ : state)
        DisplayRedraw(0);
    DisplayClose(0);
    PcBind(nullptr);
}
BENCHMARK(BM_DisplayRedrawTenFramedWindows)->Unit(benchmark::kMicrosecond);

} // namespace
