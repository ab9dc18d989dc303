#pragma once
// A graphics driver on the emulated machine, with its pixels read back from
// the planes around it.
#include <cstdint>
#include <memory>
#include <vector>

#include "machine_fixture.h"
#include "mostrel/graphics_driver.h"

namespace mostrel::testing {

class DriverFixture : public pc::testing::MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        driver = std::make_unique<GraphicsDriver>(*machine);
    }
    // The pixel's colour as the planes hold it, read around the driver.
    int pixel(int x, int y, std::uint16_t segment = 0xA000) {
        const std::uint32_t at =
            std::uint32_t((segment - 0xA000) * 16 + y * driver->State().bytes_per_line + x / 8);
        int c = 0;
        for (int p = 0; p < 4; ++p)
            if (machine->vga().plane(p, at) & (0x80 >> (x & 7)))
                c |= 1 << p;
        return c;
    }
    std::vector<int> row(int y, int x1, int x2) {
        std::vector<int> out;
        for (int x = x1; x <= x2; ++x)
            out.push_back(pixel(x, y));
        return out;
    }
    int count(int colour, int x1, int y1, int x2, int y2) {
        int n = 0;
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x)
                n += pixel(x, y) == colour;
        return n;
    }
    std::unique_ptr<GraphicsDriver> driver;
};

} // namespace mostrel::testing
