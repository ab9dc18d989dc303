#pragma once
// The toolkit on a PC machine of the headless host, with resources compiled
// from source text: for the tests of the units that talk to the devices.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "host/headless_display.h"
#include "mostrel/pc_machine.h"
#include "pc/machine.h"
#include "resource_fixture.h"

namespace mostrel::testing {

class DeviceTest : public ::testing::Test {
protected:
    void TearDown() override { PcBind(nullptr); }

    void StartMachine(const std::string& resources, pc::MachineOptions options = {}) {
        Install(resources);
        RsrCacheReset();
        std::string error;
        machine = pc::Machine::create(display, options, &error);
        ASSERT_NE(machine, nullptr) << error;
        PcBind(machine.get());
    }
    void SetMode(std::uint8_t mode) { PcInt(0x10, pc::Registers{.ax = mode}); }
    int Pixel(int x, int y) {
        return PcInt(0x10, pc::Registers{.ax = 0x0D00,
                                         .cx = std::uint16_t(x),
                                         .dx = std::uint16_t(y)})
            .al();
    }
    std::uint64_t Now() { return display.clock().now_ms(); }

    host::HeadlessDisplay display;
    std::unique_ptr<pc::Machine> machine;
};

} // namespace mostrel::testing
