#include <benchmark/benchmark.h>

#include <memory>

#include "host/headless_display.h"
#include "pc/machine.h"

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
    std::uint8_t colour = 0;
    for (auto _ : state) {
        for (std::uint16_t offset = 0; offset < 480 * 80; ++offset) {
            benchmark::DoNotOptimize(machine->read8(0xA000, offset));
            machine->write8(0xA000, offset, colour);
        }
        ++colour;
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * 480 * 80);
}
BENCHMARK(BM_FillScreenWriteMode2)->Unit(benchmark::kMicrosecond);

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

} // namespace
