#include "pc/speaker.h"

#include "host/display.h"

namespace pc {

void Speaker::tone(unsigned frequency_hz, unsigned duration_ms) {
    if (frequency_hz > 0 && duration_ms > 0)
        display_.tone(frequency_hz, duration_ms);
}

std::uint8_t Speaker::in(std::uint16_t port) const {
    return port == 0x61 ? port61_ : 0xFF;
}

void Speaker::out(std::uint16_t port, std::uint8_t value) {
    switch (port) {
    case 0x43:
        // Channel 2, low then high byte: the next two writes to 42h set the divisor.
        if ((value & 0xC0) == 0x80)
            low_byte_next_ = true;
        break;
    case 0x42:
        if (low_byte_next_)
            divisor_ = std::uint16_t((divisor_ & 0xFF00) | value);
        else
            divisor_ = std::uint16_t((divisor_ & 0x00FF) | (value << 8));
        low_byte_next_ = !low_byte_next_;
        break;
    case 0x61:
        port61_ = value;
        gate((value & 0x03) == 0x03);
        break;
    default:
        break;
    }
}

void Speaker::gate(bool on) {
    if (on == sounding_)
        return;
    sounding_ = on;
    if (on) {
        started_ms_ = display_.clock().now_ms();
        return;
    }
    // The host plays a tone of a known length, so it is sent when the gate closes.
    const std::uint64_t length = display_.clock().now_ms() - started_ms_;
    const unsigned frequency = kTimerHz / (divisor_ ? divisor_ : 0x10000u);
    tone(frequency, unsigned(length > 10000 ? 10000 : length));
}

} // namespace pc
