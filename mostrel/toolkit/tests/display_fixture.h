#pragma once
// The device fixture with the display and the events started from the
// resources a test gives, and the display closed at the end.
#include <string>

#include "device_fixture.h"
#include "mostrel/display.h"
#include "mostrel/events.h"

namespace mostrel::testing {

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
