// Speed of the screen port's text on the emulated VGA: a full screen of
// characters, as a text window repaints it.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "host/headless_display.h"
#include "mostrel/attr_text.h"
#include "mostrel/font.h"
#include "mostrel/graphics_driver.h"
#include "mostrel/resource.h"
#include "mostrel/screen_port.h"
#include "pc/machine.h"

namespace {

using namespace mostrel;

// The emulated VGA in 640 x 480 with the program's fonts, as every port's screen.
struct Screen640x480 {
    host::HeadlessDisplay display;
    std::unique_ptr<pc::Machine> machine = pc::Machine::create(display, {});
    GraphicsDriver driver{*machine};
    bool ready = false;

    Screen640x480() {
        driver.DrvGraphicsMode(7);
        ResourcesInstall(ResourceTables{});
        ready = FontLibraryLoad(FENOLUX_FONTS_TBL) == 1;
        Screen() = ScreenShared{};
        Screen().driver = &driver;
        Screen().display = {0, 0, 639, 479};
    }
    ~Screen640x480() {
        Screen() = ScreenShared{};
        FontLibraryFree();
    }
};

// 30 rows of 80 characters in a 16-row font, whole or cut by the clip on
// every side (partial glyphs and glyph strips).
void BM_ScreenOfText(benchmark::State& state) {
    Screen640x480 screen;
    if (!screen.ready) {
        state.SkipWithError("no font table");
        return;
    }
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
}
BENCHMARK(BM_ScreenOfText)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The same screen as attributed text, as a picture's text items hold it: 30
// lines (a blank half-line between them) whose attribute changes every 10
// characters.
void BM_ScreenOfAttrText(benchmark::State& state) {
    Screen640x480 screen;
    if (!screen.ready) {
        state.SkipWithError("no font table");
        return;
    }
    ScreenPort port;
    PortClip(port, {0, 0, 639, 479});
    port.SetColour(15);
    std::string text;
    for (int row = 0; row < 30; ++row) {
        for (int i = 0; i < 80; ++i) {
            if (i % 10 == 0)
                text += char(kAttrSwitch[std::size_t((row + i / 10) % 8)]);
            text += char(65 + (i * 7 + row) % 26);
        }
        text += "\n\n";
    }
    for (auto _ : state) {
        port.Begin();
        port.AttrText({0, 0}, text.c_str(), 0);
        port.End();
    }
    state.SetItemsProcessed(state.iterations() * 80 * 30);
}
BENCHMARK(BM_ScreenOfAttrText)->Unit(benchmark::kMicrosecond);

} // namespace
