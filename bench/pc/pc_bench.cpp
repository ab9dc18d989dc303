#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <vector>

#include "host/headless_display.h"
#include "pc/machine.h"
#include "pc/presenter.h"

namespace {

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
    for (std::uint32_t i = 0; i < 0x10000; ++i)
        for (int p = 0; p < 4; ++p)
            machine->vga().set_plane(p, i, std::uint8_t(i * (p + 3)));
    for (auto _ : state)
        for (int frame = 0; frame < 60; ++frame) {
            machine->vga().mark_dirty();
            machine->present();
        }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * 60 * width * height);
}
BENCHMARK(BM_Present60Frames)
    ->Args({640, 480})
    ->Args({800, 600})
    ->Args({1024, 768})
    ->Unit(benchmark::kMillisecond);



// The planes of a 640 x 480 screen filled with a pattern, and its sixteen colours.
void fill_pattern(pc::Machine& machine) {
    for (std::uint32_t i = 0; i < 0x10000; ++i)
        for (int p = 0; p < 4; ++p)
            machine.vga().set_plane(p, i, std::uint8_t(i * (p + 3)));
}

// One frame of the planar screen turned into host pixels by the presenter,
// without showing it: what the machine does each time the picture changed.
void BM_RenderFrame(benchmark::State& state) {
    host::HeadlessDisplay display;
    auto machine = make_machine(display, 0x12);
    if (!machine) {
        state.SkipWithError("no ROM fonts");
        return;
    }
    fill_pattern(*machine);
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

void BM_RenderTightLoop(benchmark::State& state) {
    host::HeadlessDisplay display;
    auto machine = make_machine(display, 0x12);
    if (!machine) {
        state.SkipWithError("no ROM fonts");
        return;
    }
    fill_pattern(*machine);
    std::vector<std::uint32_t> planes(machine->vga().planes(), machine->vga().planes() + 0x10000);
    std::array<std::uint32_t, 16> lut;
    for (int c = 0; c < 16; ++c)
        lut[std::size_t(c)] = machine->vga().dac().colour(machine->vga().attributes().dac_index(c));
    std::array<std::uint64_t, 256> spread{};
    for (int b = 0; b < 256; ++b)
        for (int j = 0; j < 8; ++j)
            if (b & (0x80 >> j))
                spread[std::size_t(b)] |= std::uint64_t(1) << (8 * j);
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

} // namespace
