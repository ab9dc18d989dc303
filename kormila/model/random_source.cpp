#include "random_source.h"

#include <chrono>
#include <random>

namespace kormila {

namespace {
std::mt19937_64& generateur() {
    static std::mt19937_64 g{0};
    return g;
}
} // namespace

void InitialiseHasard(std::uint64_t graine) {
    generateur().seed(graine);
}

void InitialiseHasardHeure() {
    auto now = std::chrono::system_clock::now().time_since_epoch();
    InitialiseHasard(static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::microseconds>(now).count()));
}

Real6 HasardReel() {
    // 53 random bits: every value is exact and below 1.
    return static_cast<Real6>(generateur()() >> 11) * 0x1p-53;
}

std::int32_t HasardEntier(std::int32_t n) {
    if (n <= 0)
        return 0;
    auto r = static_cast<std::int32_t>(HasardReel() * n);
    return r < n ? r : n - 1;
}

} // namespace kormila
