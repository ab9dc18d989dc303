// Speed of the toolkit paths that run for every item or every window.
#include <benchmark/benchmark.h>

#include <string>

#include "mostrel/bit_set.h"
#include "mostrel/resource.h"
#include "mostrel/stream.h"
#include "resource_compiler.h"

namespace {

using namespace mostrel;

// Walking a sparse selection of a large picture.
void BM_BitSetWalk(benchmark::State& state) {
    BitSet set(500000, "Sel");
    for (std::int32_t n = 0; n < 500000; n += std::int32_t(state.range(0)))
        set.BitSetSet(n);
    for (auto _ : state) {
        std::int64_t sum = 0;
        for (std::int32_t n = set.BitSetFirst(); n >= 0; n = set.BitSetNext(n))
            sum += n;
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_BitSetWalk)->Arg(7)->Arg(1000);

// A window's lookup of a value among many entries of the same key.
void BM_RsrFind(benchmark::State& state) {
    std::string source;
    for (int i = 0; i < 200; ++i)
        source += "*.W" + std::to_string(i) + " Anorm c " + std::to_string(i % 100) + "\n";
    source += "* Anorm c 1\n";
    ResourceTables tables;
    std::string error;
    tools::CompileResources(source, tables, error);
    ResourcesInstall(std::move(tables));
    RsrContext root{"Control", "Display", nullptr, nullptr};
    RsrContext frame{"Control", "Mostr3", &root, nullptr};
    RsrContext window{"Text", "W199", &frame, nullptr};
    for (auto _ : state) {
        RsrCacheReset();
        benchmark::DoNotOptimize(RsrChar(&window, nullptr, "Anorm"));
    }
}
BENCHMARK(BM_RsrFind);

class ZeroIn : public StreamBase {
public:
    explicit ZeroIn(std::int32_t size) : StreamBase(4096) { size_ = size; }
    int Seek(std::int32_t) override { return 0; }
    std::int32_t RawRead(std::uint8_t* buffer, std::int32_t count) override {
        for (std::int32_t i = 0; i < count; ++i)
            buffer[i] = std::uint8_t(i);
        return count;
    }
};

// A picture reader takes every field by words.
void BM_StreamGetWord(benchmark::State& state) {
    for (auto _ : state) {
        ZeroIn in(1 << 20);
        std::uint32_t sum = 0;
        while (!StreamAtEnd(in))
            sum += StreamGetWord(in);
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) << 20);
}
BENCHMARK(BM_StreamGetWord);

} // namespace
