#include <benchmark/benchmark.h>

#include <vector>

#include "host/frame_buffer.h"

// The per-frame copy into the presentation texture at 1024 x 768.
static void BM_ConvertForPresentation(benchmark::State& state) {
    host::FrameBuffer frame(1024, 768, 0x123456);
    std::vector<std::uint32_t> texture(1024 * 768);
    for (auto _ : state) {
        host::convert_for_presentation(frame, texture.data(), 1024 * 4);
        benchmark::DoNotOptimize(texture.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * 1024 * 768 * 4);
}
BENCHMARK(BM_ConvertForPresentation)->Unit(benchmark::kMicrosecond);
