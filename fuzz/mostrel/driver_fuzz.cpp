// The graphics driver's entry and its separate functions driven by arbitrary
// commands and parameter blocks: nothing may be read or written outside the
// blocks and buffers given, whatever the numbers say.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "host/headless_display.h"
#include "mostrel/graphics_driver.h"
#include "pc/machine.h"

namespace {

struct Reader {
    const std::uint8_t* data;
    std::size_t size, at = 0;
    bool more() const { return at < size; }
    std::uint8_t byte() { return at < size ? data[at++] : 0; }
    std::int16_t word() { return std::int16_t(byte() | byte() << 8); }
    // Sizes are kept small so that one input stays quick; coordinates are not.
    std::int16_t small() { return std::int16_t(std::int8_t(byte())); }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static host::HeadlessDisplay display;
    static std::unique_ptr<pc::Machine> machine = pc::Machine::create(display, {});
    if (!machine)
        return 0;
    mostrel::GraphicsDriver driver(*machine);
    driver.DrvGraphicsMode(7);
    Reader in{data, size};
    std::vector<std::uint8_t> font(256 * 14, 0x5A);
    std::deque<std::vector<std::uint8_t>> fonts;
    for (int steps = 0; in.more() && steps < 64; ++steps) {
        const int what = in.byte();
        if (what < 200) {
            std::uint16_t number = std::uint16_t(what % 56);
            // Mode sets and block moves are slow enough to keep rare and small.
            if (number == mostrel::kDrvMode && in.byte() > 8)
                continue;
            const std::uint16_t sub = std::uint16_t(in.byte() % 40);
            std::vector<std::int16_t> words(in.byte() % 20);
            // Lines take any coordinates; areas (bars, fills, moves, images) would
            // make one input take minutes on an unclipped driver, so they stay small.
            const bool lines = number == mostrel::kDrvMoveTo || number == mostrel::kDrvLineTo ||
                               number == mostrel::kDrvPolyline || number < 6 || number > 23;
            for (auto& w : words)
                w = lines ? in.word() : in.small();
            std::vector<std::uint8_t> bytes(in.byte() % 80);
            for (auto& b : bytes)
                b = in.byte();
            std::span<const std::uint8_t> glyphs(font);
            driver.Call({number, sub}, {words, bytes, glyphs.first(in.byte() % 2 ? 40 : font.size())});
            continue;
        }
        std::vector<std::uint8_t> buffer(in.byte() % 64);
        for (auto& b : buffer)
            b = in.byte();
        switch (what % 7) {
        case 0:
            driver.DrvConicArc({in.word(), in.word()}, in.small(), in.small(), in.small(),
                               std::int32_t(in.word()) * in.byte(),
                               {in.word(), in.word(), in.word(), in.word()},
                               {in.small(), in.small()}, {in.small(), in.small()});
            break;
        case 1:
            driver.DrvRegionBegin(in.byte() & 1);
            break;
        case 2:
            driver.DrvRegionFill(in.word(), in.word());
            break;
        case 3:
            driver.DrvPcxHeader();
            driver.SetPcxRow(in.word());
            driver.DrvPcxLine();
            break;
        case 4:
            if (in.byte() & 1)
                driver.DrvPutOpaque();
            else
                driver.DrvPutTransparent(in.byte(), in.byte());
            driver.DrvPutPlanar(buffer, std::uint32_t(in.word()) << 16 | std::uint16_t(in.word()),
                                in.small(), in.small(), in.word(), in.word(), in.small(),
                                in.small());
            break;
        case 5: {
            mostrel::DrvPlaneCopyRecord r{in.small(), in.small(), in.small(), in.small(),
                                          in.small(), in.small(), in.small(), in.small(),
                                          in.small(), in.small(), buffer};
            driver.DrvPlaneCopy(r);
            break;
        }
        default:
            // The driver keeps the glyph table, as it kept a far pointer: it lives on.
            fonts.push_back(buffer);
            driver.DrvFont(fonts.back(), in.byte() % 20);
            break;
        }
    }
    return 0;
}
