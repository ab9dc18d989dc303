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
    // Operands and arguments are evaluated in no set order: each value is read
    // on its own, so that an input means the same calls to every compiler.
    std::int16_t word() {
        const int low = byte();
        return std::int16_t(low | byte() << 8);
    }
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
            driver.Call({number, sub},
                        {words, bytes, glyphs.first(in.byte() % 2 ? 40 : font.size())});
            continue;
        }
        std::vector<std::uint8_t> buffer(in.byte() % 64);
        for (auto& b : buffer)
            b = in.byte();
        switch (what % 7) {
        case 0: {
            const std::int16_t x = in.word(), y = in.word();
            const std::int16_t a = in.small(), b = in.small(), c = in.small();
            const std::int32_t w = in.word();
            const std::int32_t k = w * in.byte();
            const std::int16_t l = in.word(), t = in.word(), r = in.word(), bo = in.word();
            const std::int16_t s1 = in.small(), s2 = in.small(), e1 = in.small(), e2 = in.small();
            driver.DrvConicArc({x, y}, a, b, c, k, {l, t, r, bo}, {s1, s2}, {e1, e2});
            break;
        }
        case 1:
            driver.DrvRegionBegin(in.byte() & 1);
            break;
        case 2: {
            const std::int16_t x = in.word(), y = in.word();
            driver.DrvRegionFill(x, y);
            break;
        }
        case 3:
            driver.DrvPcxHeader();
            driver.SetPcxRow(in.word());
            driver.DrvPcxLine();
            break;
        case 4: {
            if (in.byte() & 1) {
                driver.DrvPutOpaque();
            } else {
                const std::uint8_t a = in.byte(), b = in.byte();
                driver.DrvPutTransparent(a, b);
            }
            const std::uint32_t high = std::uint16_t(in.word());
            const std::uint32_t at = high << 16 | std::uint16_t(in.word());
            const std::int16_t a = in.small(), b = in.small(), c = in.word(), d = in.word(),
                               e = in.small(), f = in.small();
            driver.DrvPutPlanar(buffer, at, a, b, c, d, e, f);
            break;
        }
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
