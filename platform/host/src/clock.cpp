#include "host/clock.h"

#include <chrono>
#include <thread>

namespace host {

namespace {
std::uint64_t steady_ns() {
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                          std::chrono::steady_clock::now().time_since_epoch())
                                          .count());
}
} // namespace

RealClock::RealClock() : origin_ns_(steady_ns()) {}

std::uint64_t RealClock::now_ms() const { return (steady_ns() - origin_ns_) / 1'000'000; }

void RealClock::sleep_ms(std::uint32_t ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

} // namespace host
