#pragma once
// The toolkit on a PC machine of the headless host, with resources compiled
// from source text: for the tests of the units that talk to the devices.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "host/headless_display.h"
#include "mostrel/pc_machine.h"
#include "pc/machine.h"
#include "resource_fixture.h"

namespace mostrel::testing {

class DeviceTest : public ::testing::Test {
protected:
    void TearDown() override {
        PcBind(nullptr);
        if (!folder.empty())
            std::filesystem::remove_all(folder);
    }

    // A new folder of the test's own, removed at the end, with these subfolders.
    void MakeFolder(std::initializer_list<const char*> subfolders) {
        const char* base = std::getenv("TEST_OUTPUT_DIR");
        std::string templ = std::string(base ? base : "/tmp") + "/devXXXXXX";
        ASSERT_NE(::mkdtemp(templ.data()), nullptr);
        folder = templ;
        for (const char* sub : subfolders)
            std::filesystem::create_directory(std::filesystem::path(folder) / sub);
    }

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
        return PcInt(0x10,
                     pc::Registers{.ax = 0x0D00, .cx = std::uint16_t(x), .dx = std::uint16_t(y)})
            .al();
    }
    std::uint64_t Now() { return display.clock().now_ms(); }

    host::HeadlessDisplay display;
    std::unique_ptr<pc::Machine> machine;
    std::string folder;
};

} // namespace mostrel::testing
