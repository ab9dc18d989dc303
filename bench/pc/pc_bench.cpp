#include <benchmark/benchmark.h>

#include <array>
#include <cstring>
#include <memory>
#include <vector>

#include "../drag_walk.h"
#include "busy_screen.h"
#include "host/headless_display.h"
#include "pc/machine.h"
#include "pc/presenter.h"

namespace {

// The editor's screen, taken once for every benchmark that shows it.
const bench_pc::BusyScreen& Busy() {
    static const bench_pc::BusyScreen screen = bench_pc::EditorScreen();
    return screen;
}

// The planes of the machine set to the busy screen; false (and the benchmark
// skipped) when there is none.
bool show_busy_screen(benchmark::State& state, pc::Machine& machine) {
    const auto& busy = Busy();
    if (busy.planes.empty()) {
        state.SkipWithError(busy.error.c_str());
        return false;
    }
    for (std::uint32_t i = 0; i < 0x10000; ++i)
        for (int p = 0; p < 4; ++p)
            machine.vga().set_plane(p, i, std::uint8_t(busy.planes[i] >> (8 * p)));
    return true;
}

// What changes on the screen between two frames of a drag: a band of 32 x 8
// pixels turned to its complement at the next place of a walk over the picture.
template <class SetWord>
void move_band(std::int64_t step, const std::uint32_t* planes, SetWord set_word) {
    const walk::Pixel at = walk::Pointer(step, 20, 40, 1);
    for (int row = 0; row < 8; ++row)
        for (int byte = 0; byte < 4; ++byte) {
            const auto offset = std::uint32_t((at.y * 10 + row) * 80 + at.x + byte);
            set_word(offset, planes[offset] ^ 0x0F0F0F0Fu);
        }
}

std::unique_ptr<pc::Machine> make_machine(host::HeadlessDisplay& display, std::uint8_t mode) {
    auto machine = pc::Machine::create(display, {});
    if (!machine)
        return nullptr;
    pc::Registers r;
    r.ax = mode;
    machine->interrupt(0x10, r);
    return machine;
}

// Programs the CRT controller for a planar screen of the given size, as a
// driver that sets its own timings does.
void program_screen(pc::Machine& m, int width, int height) {
    m.out16(0x3D4, 0x0011); // timing registers writable
    m.out16(0x3D4, std::uint16_t(((width / 8 - 1) << 8) | 0x01));
    const int end = height - 1;
    m.out16(0x3D4, std::uint16_t(((end & 0xFF) << 8) | 0x12));
    const std::uint8_t overflow =
        std::uint8_t(0x10 | ((end >> 8) & 1) << 1 | ((end >> 9) & 1) << 6);
    m.out16(0x3D4, std::uint16_t(overflow << 8 | 0x07));
    m.out16(0x3D4, std::uint16_t(((width / 16) << 8) | 0x13));
}

// The whole 640 x 480 screen written byte by byte through the latches in write
// mode 2, as the driver fills: load the latches, write the colour.
void BM_FillScreenWriteMode2(benchmark::State& state) {
    host::HeadlessDisplay display;
    auto machine = make_machine(display, 0x12);
    if (!machine) {
        state.SkipWithError("no ROM fonts");
        return;
    }
    machine->out16(0x3CE, 0x0205);
    pc::Machine& m = *machine;
    std::uint8_t colour = 0;
    for (auto _ : state) {
        for (std::uint16_t offset = 0; offset < 480 * 80; ++offset) {
            benchmark::DoNotOptimize(m.read8(0xA000, offset));
            m.write8(0xA000, offset, colour);
        }
        ++colour;
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * 480 * 80);
}
BENCHMARK(BM_FillScreenWriteMode2)->Unit(benchmark::kMicrosecond);

// The same fill as a tight loop over four planes of its own, doing the same byte
// by byte latch logic with the registers decoded once before it: the bound the
// machine's path is measured against. Both end with equal planes, checked once.
struct LatchRegisters {
    std::uint8_t mode = 2, function = 0, rotate = 0, set_reset = 0, enable = 0, bit_mask = 0xFF,
                 map_mask = 0x0F, read_map = 0;
};

template <int Mode, int Function>
void latch_fill_loop(std::vector<std::uint32_t>& planes, const LatchRegisters& r,
                     std::uint8_t colour) {
    const std::uint32_t bit_mask = std::uint32_t(r.bit_mask) * 0x01010101u;
    const std::uint32_t enable = pc::expand_planes(r.enable);
    const std::uint32_t set_reset = pc::expand_planes(r.set_reset);
    const std::uint32_t plane_mask = pc::expand_planes(r.map_mask);
    const int shift = 8 * r.read_map;
    // A local pointer: the loop must not reload it after every byte it reads.
    std::uint32_t* const plane_words = planes.data();
    for (std::uint32_t offset = 0; offset < 480 * 80; ++offset) {
        const std::uint32_t latches = plane_words[offset];
        benchmark::DoNotOptimize(std::uint8_t(latches >> shift));
        std::uint32_t data, mask = bit_mask;
        const std::uint8_t v =
            std::uint8_t((colour >> r.rotate) | (colour << ((8 - r.rotate) & 7)));
        if constexpr (Mode == 0) {
            data = (std::uint32_t(v) * 0x01010101u & ~enable) | (set_reset & enable);
        } else if constexpr (Mode == 1) {
            data = latches;
            mask = 0xFFFFFFFFu;
        } else if constexpr (Mode == 2) {
            data = pc::expand_planes(colour & 15u);
        } else {
            data = set_reset;
            mask &= std::uint32_t(v) * 0x01010101u;
        }
        if constexpr (Function == 1)
            data &= latches;
        else if constexpr (Function == 2)
            data |= latches;
        else if constexpr (Function == 3)
            data ^= latches;
        data = (data & mask) | (latches & ~mask);
        plane_words[offset] = (plane_words[offset] & ~plane_mask) | (data & plane_mask);
    }
}

void latch_fill(std::vector<std::uint32_t>& planes, const LatchRegisters& r, std::uint8_t colour) {
    // Only the write mode 2 replace fill is measured; other settings are not needed here.
    if (r.mode == 2 && r.function == 0)
        latch_fill_loop<2, 0>(planes, r, colour);
    else
        latch_fill_loop<0, 0>(planes, r, colour);
}

void BM_FillScreenTightLoop(benchmark::State& state) {
    std::vector<std::uint32_t> planes(0x10000, 0);
    LatchRegisters registers;
    benchmark::DoNotOptimize(registers);
    std::uint8_t colour = 0;
    for (auto _ : state) {
        latch_fill(planes, registers, colour);
        ++colour;
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * 480 * 80);

    // The machine, given the same colours, ends with the same planes.
    host::HeadlessDisplay display;
    auto machine = make_machine(display, 0x12);
    if (!machine)
        return;
    machine->out16(0x3CE, 0x0205);
    std::vector<std::uint32_t> check(0x10000, 0);
    for (std::uint8_t c : {std::uint8_t(5), std::uint8_t(12)}) {
        latch_fill(check, registers, c);
        for (std::uint16_t offset = 0; offset < 480 * 80; ++offset) {
            machine->read8(0xA000, offset);
            machine->write8(0xA000, offset, c);
        }
    }
    for (std::uint32_t i = 0; i < 480 * 80; ++i)
        if (machine->vga().planes_at(i) != check[i]) {
            state.SkipWithError("the machine's planes differ from the loop's");
            return;
        }
}
BENCHMARK(BM_FillScreenTightLoop)->Unit(benchmark::kMicrosecond);

// Sixty frames of the planar screen turned into host pixels and shown.
void BM_Present60Frames(benchmark::State& state) {
    host::HeadlessDisplay display;
    auto machine = make_machine(display, 0x12);
    if (!machine) {
        state.SkipWithError("no ROM fonts");
        return;
    }
    const int width = int(state.range(0)), height = int(state.range(1));
    if (width != 640)
        program_screen(*machine, width, height);
    if (!show_busy_screen(state, *machine))
        return;
    pc::Vga& vga = machine->vga();
    auto set_word = [&](std::uint32_t offset, std::uint32_t word) {
        for (int p = 0; p < 4; ++p)
            vga.set_plane(p, offset, std::uint8_t(word >> (8 * p)));
    };
    std::int64_t step = 0;
    for (auto _ : state)
        for (int frame = 0; frame < 60; ++frame) {
            move_band(++step, vga.planes(), set_word);
            machine->present();
        }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * 60 * width * height);
}
BENCHMARK(BM_Present60Frames)
    ->Args({640, 480})
    ->Args({800, 600})
    ->Args({1024, 768})
    ->Unit(benchmark::kMillisecond);

// One frame of the planar screen turned into host pixels by the presenter,
// without showing it: what the machine does each time the picture changed.
void BM_RenderFrame(benchmark::State& state) {
    host::HeadlessDisplay display;
    auto machine = make_machine(display, 0x12);
    if (!machine) {
        state.SkipWithError("no ROM fonts");
        return;
    }
    if (!show_busy_screen(state, *machine))
        return;
    pc::Presenter presenter;
    host::FrameBuffer frame;
    for (auto _ : state) {
        presenter.render(machine->vga(), machine->fonts(), machine->mouse().overlay(), 0, frame);
        benchmark::DoNotOptimize(frame.data());
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * 640 * 480);
}
BENCHMARK(BM_RenderFrame)->Unit(benchmark::kMicrosecond);

// The bound the presenter is measured against: the same planes turned into
// the same pixels by a loop that knows the mode, the start address and the
// colours beforehand. Both give equal pictures, checked once.
void planar_to_packed(const std::uint32_t* planes, const std::array<std::uint32_t, 16>& lut,
                      const std::array<std::uint64_t, 256>& spread, host::FrameBuffer& frame) {
    for (int y = 0; y < 480; ++y) {
        const std::uint32_t* src = planes + y * 80;
        std::uint32_t* out = frame.row(y);
        for (int i = 0; i < 80; ++i) {
            const std::uint32_t w = src[i];
            const std::uint64_t v = spread[w & 0xFF] | spread[(w >> 8) & 0xFF] << 1 |
                                    spread[(w >> 16) & 0xFF] << 2 | spread[w >> 24] << 3;
            for (int j = 0; j < 8; ++j)
                out[j] = lut[(v >> (8 * j)) & 0x0F];
            out += 8;
        }
    }
}

// What the tight loop knows beforehand: the machine's colours and the spread
// of a plane byte over eight pixels.
struct LoopTables {
    std::array<std::uint32_t, 16> lut;
    std::array<std::uint64_t, 256> spread{};
    explicit LoopTables(pc::Machine& machine) {
        for (int c = 0; c < 16; ++c)
            lut[std::size_t(c)] =
                machine.vga().dac().colour(machine.vga().attributes().dac_index(c));
        for (int b = 0; b < 256; ++b)
            for (int j = 0; j < 8; ++j)
                if (b & (0x80 >> j))
                    spread[std::size_t(b)] |= std::uint64_t(1) << (8 * j);
    }
};

void BM_RenderTightLoop(benchmark::State& state) {
    host::HeadlessDisplay display;
    auto machine = make_machine(display, 0x12);
    if (!machine) {
        state.SkipWithError("no ROM fonts");
        return;
    }
    if (!show_busy_screen(state, *machine))
        return;
    std::vector<std::uint32_t> planes(machine->vga().planes(), machine->vga().planes() + 0x10000);
    const LoopTables t(*machine);
    const auto& lut = t.lut;
    const auto& spread = t.spread;
    host::FrameBuffer frame(640, 480);
    for (auto _ : state) {
        planar_to_packed(planes.data(), lut, spread, frame);
        benchmark::DoNotOptimize(frame.data());
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * 640 * 480);

    pc::Presenter presenter;
    host::FrameBuffer rendered;
    presenter.render(machine->vga(), machine->fonts(), machine->mouse().overlay(), 0, rendered);
    if (!(rendered == frame))
        state.SkipWithError("the presenter's picture differs from the loop's");
}
BENCHMARK(BM_RenderTightLoop)->Unit(benchmark::kMicrosecond);

// The bound of sixty presented frames of 640 x 480: the same changes, each
// frame turned into pixels by the tight loop and copied whole to the picture
// shown. Both end with the same picture, checked once.
void BM_Present60FramesTightLoopAndCopy(benchmark::State& state) {
    host::HeadlessDisplay display;
    auto machine = make_machine(display, 0x12);
    if (!machine) {
        state.SkipWithError("no ROM fonts");
        return;
    }
    if (!show_busy_screen(state, *machine))
        return;
    std::vector<std::uint32_t> planes(machine->vga().planes(), machine->vga().planes() + 0x10000);
    const LoopTables t(*machine);
    auto set_word = [&](std::uint32_t offset, std::uint32_t word) { planes[offset] = word; };
    host::FrameBuffer frame(640, 480), shown(640, 480);
    const std::size_t bytes = std::size_t(640) * 480 * sizeof(std::uint32_t);
    std::int64_t step = 0;
    for (auto _ : state)
        for (int f = 0; f < 60; ++f) {
            move_band(++step, planes.data(), set_word);
            planar_to_packed(planes.data(), t.lut, t.spread, frame);
            std::memcpy(shown.data(), std::as_const(frame).data(), bytes);
            benchmark::DoNotOptimize(shown.data());
        }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * 60 * 640 * 480);

    // The machine, given the same steps, presents the same picture.
    pc::Vga& vga = machine->vga();
    auto set_plane_word = [&](std::uint32_t offset, std::uint32_t word) {
        for (int p = 0; p < 4; ++p)
            vga.set_plane(p, offset, std::uint8_t(word >> (8 * p)));
    };
    for (std::int64_t k = 1; k <= step; ++k)
        move_band(k, vga.planes(), set_plane_word);
    machine->present();
    if (!(display.frame() == shown))
        state.SkipWithError("the presented picture differs from the loop's");
}
BENCHMARK(BM_Present60FramesTightLoopAndCopy)->Unit(benchmark::kMillisecond);

} // namespace
