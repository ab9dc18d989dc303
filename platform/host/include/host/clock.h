#pragma once
// The one source of time for both programs: real (monotonic) on a live host,
// virtual in tests and on the headless host, where time passes only when the
// test or the program's waiting moves it on.
#include <cstdint>

namespace host {

class Clock {
public:
    virtual ~Clock() = default;
    // Milliseconds since an arbitrary start; never goes backwards.
    virtual std::uint64_t now_ms() const = 0;
    // Lets ms milliseconds pass (sleeps, or moves virtual time on).
    virtual void sleep_ms(std::uint32_t ms) = 0;
};

class RealClock final : public Clock {
public:
    RealClock();
    std::uint64_t now_ms() const override;
    void sleep_ms(std::uint32_t ms) override;

private:
    std::uint64_t origin_ns_;
};

class VirtualClock final : public Clock {
public:
    explicit VirtualClock(std::uint64_t start_ms = 0) : now_(start_ms) {}
    std::uint64_t now_ms() const override { return now_; }
    void sleep_ms(std::uint32_t ms) override { now_ += ms; }
    void advance(std::uint64_t ms) { now_ += ms; }
    // Moves time on to t; an earlier t changes nothing.
    void advance_to(std::uint64_t t) {
        if (t > now_)
            now_ = t;
    }

private:
    std::uint64_t now_;
};

} // namespace host
