#pragma once
// The engine's one source of random numbers: seeded from the time of day at
// library start, or from a fixed seed so that a run can be repeated.
#include <cstdint>

#include "kormila/figure.h"

namespace kormila {

void InitialiseHasard(std::uint64_t graine);
void InitialiseHasardHeure();
// Uniform in [0, 1).
Real6 HasardReel();
// Uniform in 0 .. n - 1; 0 when n is 0 or negative.
std::int32_t HasardEntier(std::int32_t n);

} // namespace kormila
