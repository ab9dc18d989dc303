#pragma once
// The device fixture with the display and the events started from the
// resources a test gives, and the display closed at the end.
#include <cstdint>
#include <string>

#include "device_fixture.h"
#include "mostrel/display.h"
#include "mostrel/events.h"

namespace mostrel::testing {

// A mouse event of a type at (x, y) with a button.
inline Event Mouse(std::uint16_t type, int x, int y, std::uint8_t button = 1) {
    Event e;
    e.type = type;
    e.x = std::int16_t(x);
    e.y = std::int16_t(y);
    e.button = button;
    return e;
}

// An event of a type with a key, as a key press or a state change carries it.
inline Event Typed(std::uint16_t type, std::uint16_t key = 0) {
    Event e;
    e.type = type;
    e.key = key;
    return e;
}

class OpenDisplayTest : public DeviceTest {
protected:
    void StartDisplay(const std::string& resources) {
        StartMachine(resources);
        ASSERT_EQ(DisplayInit(), 1);
        EventsInit(1, 1);
    }
    void TearDown() override {
        DisplayClose(1);
        DeviceTest::TearDown();
    }
};

} // namespace mostrel::testing
