#pragma once
// The seed of the benchmarks' random inputs: BENCH_SEED when set (so that a
// run can be replayed), else a fixed one.
#include <cstdint>
#include <cstdlib>

namespace bench {

inline std::uint32_t Graine(std::uint32_t defaut = 42) {
    const char* s = std::getenv("BENCH_SEED");
    if (s == nullptr || *s == '\0')
        return defaut;
    char* fin = nullptr;
    const unsigned long v = std::strtoul(s, &fin, 10);
    return *fin == '\0' ? static_cast<std::uint32_t>(v) : defaut;
}

} // namespace bench
