#pragma once
// Waiting on what a test needs from the window system, which a loaded machine
// may take many seconds to give.
#include <chrono>
#include <thread>

namespace host::testing {

// Makes attempt() until it succeeds, with a pause between two, for at most
// the delay; whether it succeeded.
template <class Attempt>
bool Retry(Attempt attempt, std::chrono::milliseconds pause,
           std::chrono::seconds delay = std::chrono::seconds(120)) {
    const auto deadline = std::chrono::steady_clock::now() + delay;
    while (!attempt()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(pause);
    }
    return true;
}

} // namespace host::testing
