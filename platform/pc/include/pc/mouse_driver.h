#pragma once
// The mouse driver (interrupt 33h): reset, show and hide with the driver's
// nesting counter, position and buttons, press and release counters, graphics
// and text cursor shapes, display page. Host mouse events drive it; the
// presenter draws its cursor over the screen.
#include <array>
#include <cstdint>

#include "host/event.h"
#include "pc/presenter.h"
#include "pc/registers.h"

namespace pc {

class Memory;

class MouseDriver {
public:
    explicit MouseDriver(Memory& memory);

    void interrupt(Registers& r, const ScreenGeometry& screen);
    // A host event, in frame-buffer pixels of the presented screen.
    void host_event(const host::Event& e, const ScreenGeometry& screen);
    CursorOverlay overlay() const;

    int x() const { return x_; }
    int y() const { return y_; }
    std::uint8_t buttons() const { return buttons_; }

private:
    struct ButtonCount {
        std::uint16_t count = 0;
        std::uint16_t x = 0, y = 0;
    };
    void reset(const ScreenGeometry& screen);
    void set_position(int x, int y);
    void to_mouse_coordinates(int fx, int fy, const ScreenGeometry& screen, int& x, int& y) const;

    Memory& memory_;
    int x_ = 0, y_ = 0;
    int min_x_ = 0, max_x_ = 639, min_y_ = 0, max_y_ = 199;
    int visible_ = -1; // the cursor shows at 0
    std::uint8_t buttons_ = 0;
    std::array<ButtonCount, 3> presses_{}, releases_{};
    CursorOverlay shape_;
    std::uint16_t page_ = 0;
    bool text_ = true; // the screen was a text screen at the last call
};

} // namespace pc
