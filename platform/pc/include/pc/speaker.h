#pragma once
// The PC speaker: timer channel 2 (ports 42h, 43h) gated by port 61h, and a
// direct tone call. Sound goes to the host, which plays it without blocking.
#include <cstdint>

namespace host {
class Display;
}

namespace pc {

class Speaker {
public:
    static constexpr std::uint32_t kTimerHz = 1193182;

    explicit Speaker(host::Display& display) : display_(display) {}

    // A tone of the given frequency and length.
    void tone(unsigned frequency_hz, unsigned duration_ms);

    std::uint8_t in(std::uint16_t port) const;
    void out(std::uint16_t port, std::uint8_t value);

private:
    void gate(bool on);

    host::Display& display_;
    std::uint16_t divisor_ = 0;
    bool low_byte_next_ = true;
    std::uint8_t port61_ = 0;
    bool sounding_ = false;
    std::uint64_t started_ms_ = 0;
};

} // namespace pc
