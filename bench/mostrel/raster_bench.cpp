// Decoding a full-screen GIF background and exporting the screen as GIF.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "editor/background.h"
#include "editor/prim.h"
#include "editor/raster_export.h"
#include "host/headless_display.h"
#include "mostrel/graphics_driver.h"
#include "pc/machine.h"

using namespace mostrel;
using namespace mostrel::editor;

namespace {

// A drawing-like screen: white paper, a grid, filled bands and a noisy patch
// (a scanned area) that keeps the code table busy.
PixelImage DrawingImage() {
    PixelImage image;
    image.width = 640;
    image.height = 480;
    image.pixels.assign(640 * 480, 15);
    unsigned s = 1;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            std::uint8_t& p = image.pixels[std::size_t(y * 640 + x)];
            if (x % 40 == 0 || y % 40 == 0)
                p = 8;
            else if (y > 300 && y < 360)
                p = std::uint8_t(x / 40);
            else if (x > 400 && y > 380) {
                s = s * 1103515245u + 12345u;
                p = std::uint8_t((s >> 16) % 16);
            }
        }
    return image;
}

void BM_DecodeGifBackground640x480(benchmark::State& state) {
    const auto bytes = EncodeRaster(RasterKind::kGif, DrawingImage());
    for (auto _ : state) {
        MemoryInStream in(bytes.data(), bytes.size());
        BackgroundRaster r = ReadGifBackground(in);
        if (r.empty())
            state.SkipWithError("not decoded");
        benchmark::DoNotOptimize(r.rows.data());
    }
}
BENCHMARK(BM_DecodeGifBackground640x480)->Unit(benchmark::kMillisecond);

void BM_ExportScreenAsGif(benchmark::State& state) {
    host::HeadlessDisplay display;
    std::unique_ptr<pc::Machine> machine = pc::Machine::create(display, {});
    GraphicsDriver driver(*machine);
    driver.DrvGraphicsMode(7);
    const PixelImage drawing = DrawingImage();
    for (int y = 0; y < 480; y += 2)
        for (int x = 0; x < 640; x += 3) {
            driver.DrvPenColour(drawing.pixels[std::size_t(y * 640 + x)]);
            driver.DrvRect(x, y, x + 2, y + 1, true);
        }
    const std::string path =
        (std::filesystem::temp_directory_path() / "mostrel_bench.gif").string();
    for (auto _ : state) {
        const PixelImage screen = ScreenImage(driver);
        if (WriteRasterFile(RasterKind::kGif, screen, path))
            state.SkipWithError("not written");
    }
    std::filesystem::remove(path);
}
BENCHMARK(BM_ExportScreenAsGif)->Unit(benchmark::kMillisecond);

} // namespace
