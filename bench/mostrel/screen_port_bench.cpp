// Speed of the screen port's text on the emulated VGA: a full screen of
// characters, as a text window repaints it.
#include <benchmark/benchmark.h>

#include <string>

#include "host/headless_display.h"
#include "mostrel/font.h"
#include "mostrel/graphics_driver.h"
#include "mostrel/resource.h"
#include "mostrel/screen_port.h"
#include "pc/machine.h"

namespace {

using namespace mostrel;

// 30 rows of 80 characters in a 16-row font, whole or cut by the clip on
// every side (partial glyphs and glyph strips).
void BM_ScreenOfText(benchmark::State& state) {
    host::HeadlessDisplay display;
    auto machine = pc::Machine::create(display, {});
    GraphicsDriver driver(*machine);
    driver.DrvGraphicsMode(7);
    ResourcesInstall(ResourceTables{});
    if (FontLibraryLoad(FENOLUX_FONTS_TBL) != 1) {
        state.SkipWithError("no font table");
        return;
    }
    Screen() = ScreenShared{};
    Screen().driver = &driver;
    Screen().display = {0, 0, 639, 479};
    ScreenPort port;
    const bool cut = state.range(0) != 0;
    PortClip(port, cut ? Rect{3, 5, 636, 474} : Rect{0, 0, 639, 479});
    std::string line;
    for (int i = 0; i < 80; ++i)
        line += char(33 + (i * 7) % 94);
    const int font = FontAttrFirst();
    for (auto _ : state) {
        port.Begin();
        for (int row = 0; row < 30; ++row)
            port.Text({0, std::int16_t(16 * row)}, line.c_str(), 15, font, 80, 0);
        port.End();
    }
    state.SetItemsProcessed(state.iterations() * 80 * 30);
    Screen() = ScreenShared{};
    FontLibraryFree();
}
BENCHMARK(BM_ScreenOfText)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
