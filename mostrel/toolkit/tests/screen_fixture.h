#pragma once
// The emulated 16-colour screen as the tests read it back, a graphics driver
// on it with the program's own fonts, and short texts of points and
// rectangles for the rows of cases.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "machine_fixture.h"
#include "mostrel/font.h"
#include "mostrel/graphics_driver.h"
#include "mostrel/rect.h"
#include "mostrel/resource.h"
#include "mostrel/screen_port.h"

namespace mostrel::testing {

// The colour number of a screen pixel: one bit of each of the four planes,
// 80 bytes a line.
inline int PlanePixel(pc::Machine& machine, int x, int y) {
    const std::uint32_t at = std::uint32_t(y * 80 + x / 8);
    int c = 0;
    for (int p = 0; p < 4; ++p)
        if (machine.vga().plane(p, at) & (0x80 >> (x & 7)))
            c |= 1 << p;
    return c;
}

inline std::string Str(Point p) {
    return std::to_string(p.x) + "," + std::to_string(p.y);
}
inline std::string Str(const Rect& r) {
    return Str(Point{r.x1, r.y1}) + "," + Str(Point{r.x2, r.y2});
}
inline std::string Str(int n) {
    return std::to_string(n);
}

// A graphics driver in mode 7 with the program's font table; the screen's
// shared state is cleared at the end.
class ScreenMachineTest : public pc::testing::MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        driver = std::make_unique<GraphicsDriver>(*machine);
        driver->DrvGraphicsMode(7);
        ResourcesInstall(ResourceTables{});
        ASSERT_EQ(FontLibraryLoad(FENOLUX_FONTS_TBL), 1);
    }
    void TearDown() override {
        Screen() = ScreenShared{};
        FontLibraryFree();
    }
    int pixel(int x, int y) { return PlanePixel(*machine, x, y); }
    // A line of the screen, '#' for a lit pixel.
    std::string row(int y, int x1, int x2) {
        std::string out;
        for (int x = x1; x <= x2; ++x)
            out += pixel(x, y) ? '#' : '.';
        return out;
    }

    std::unique_ptr<GraphicsDriver> driver;
};

} // namespace mostrel::testing
