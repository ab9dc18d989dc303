// Speed of the graphics driver drawing through the emulated VGA.
#include <benchmark/benchmark.h>

#include <memory>

#include "host/headless_display.h"
#include "mostrel/graphics_driver.h"
#include "pc/machine.h"

namespace {

using namespace mostrel;

struct Screen {
    host::HeadlessDisplay display;
    std::unique_ptr<pc::Machine> machine = pc::Machine::create(display, {});
    std::unique_ptr<GraphicsDriver> driver;
    Screen() {
        if (machine) {
            driver = std::make_unique<GraphicsDriver>(*machine);
            driver->DrvGraphicsMode(7);
        }
    }
};

// A polygon covering the whole 640 x 480 screen, filled through the span arrays.
void BM_DriverPolygonFullScreen(benchmark::State& state) {
    Screen s;
    if (!s.driver) {
        state.SkipWithError("no ROM fonts");
        return;
    }
    const std::int16_t points[] = {0, 0, 639, 0, 639, 479, 0, 479};
    int colour = 0;
    for (auto _ : state) {
        s.driver->DrvPenColour(++colour);
        s.driver->DrvPolyline(points, true);
    }
}
BENCHMARK(BM_DriverPolygonFullScreen)->Unit(benchmark::kMicrosecond);

// The whole screen moved by one row (aligned: through the latches), and by a
// few pixels sideways (same phase and unaligned edges).
void BM_DriverBlockMoveFullScreen(benchmark::State& state) {
    Screen s;
    if (!s.driver) {
        state.SkipWithError("no ROM fonts");
        return;
    }
    const int dx = int(state.range(0));
    for (auto _ : state)
        s.driver->DrvBlockMove(0, 1, dx, 0, 640 - dx, 479);
}
BENCHMARK(BM_DriverBlockMoveFullScreen)->Arg(0)->Arg(8)->Arg(3)->Unit(benchmark::kMicrosecond);

// 80 x 34 characters of the 8 x 14 ROM font, opaque, on byte columns.
void BM_DriverTextScreen(benchmark::State& state) {
    Screen s;
    if (!s.driver) {
        state.SkipWithError("no ROM fonts");
        return;
    }
    char line[81];
    for (int i = 0; i < 80; ++i)
        line[i] = char('!' + i % 90);
    line[80] = 0;
    s.driver->DrvBackColour(1);
    for (auto _ : state)
        for (int row = 0; row < 34; ++row) {
            s.driver->DrvMoveTo(0, row * 14);
            s.driver->DrvText(line);
        }
}
BENCHMARK(BM_DriverTextScreen)->Unit(benchmark::kMicrosecond);

} // namespace
