#include "pc/mouse_driver.h"

#include <algorithm>

#include "pc/memory.h"

namespace pc {

namespace {
// The arrow the driver shows after a reset: screen mask, then cursor mask.
constexpr std::array<std::uint16_t, 16> kArrowScreen = {
    0x3FFF, 0x1FFF, 0x0FFF, 0x07FF, 0x03FF, 0x01FF, 0x00FF, 0x007F,
    0x003F, 0x001F, 0x01FF, 0x10FF, 0x30FF, 0xF87F, 0xF87F, 0xFC3F};
constexpr std::array<std::uint16_t, 16> kArrowCursor = {
    0x0000, 0x4000, 0x6000, 0x7000, 0x7800, 0x7C00, 0x7E00, 0x7F00,
    0x7F80, 0x7C00, 0x6C00, 0x4600, 0x0600, 0x0300, 0x0300, 0x0000};

int button_index(std::uint8_t button) {
    switch (button) {
    case host::kButtonLeft:
        return 0;
    case host::kButtonRight:
        return 1;
    case host::kButtonMiddle:
        return 2;
    default:
        return -1;
    }
}
} // namespace

MouseDriver::MouseDriver(Memory& memory) : memory_(memory) {
    shape_.screen_mask = kArrowScreen;
    shape_.cursor_mask = kArrowCursor;
}

void MouseDriver::reset(const ScreenGeometry& screen) {
    visible_ = -1;
    min_x_ = 0;
    min_y_ = 0;
    max_x_ = 639;
    max_y_ = screen.text ? 199 : std::max(0, screen.height / std::max(1, screen.row_repeat) - 1);
    if (!screen.text)
        max_x_ = std::max(0, screen.width - 1);
    shape_.screen_mask = kArrowScreen;
    shape_.cursor_mask = kArrowCursor;
    shape_.hot_x = shape_.hot_y = 0;
    shape_.text_screen_mask = 0x77FF;
    shape_.text_cursor_mask = 0x7700;
    presses_ = {};
    releases_ = {};
    page_ = 0;
    set_position((max_x_ + 1) / 2, (max_y_ + 1) / 2);
}

void MouseDriver::set_position(int x, int y) {
    x_ = std::clamp(x, min_x_, max_x_);
    y_ = std::clamp(y, min_y_, max_y_);
    // On a text screen the driver counts whole cells of 8 x 8 units.
    if (text_) {
        x_ &= ~7;
        y_ &= ~7;
    }
}

void MouseDriver::to_mouse_coordinates(int fx, int fy, const ScreenGeometry& screen, int& x,
                                       int& y) const {
    if (screen.text) {
        // Text screens report a virtual 640 x 200 grid, 8 units a cell.
        const int cell_h = std::max(1, screen.row_repeat);
        x = (fx / std::max(1, screen.cell_width)) * 8;
        y = (fy / cell_h) * 8;
    } else {
        x = fx;
        y = fy / std::max(1, screen.row_repeat);
    }
}

void MouseDriver::host_event(const host::Event& e, const ScreenGeometry& screen) {
    text_ = screen.text;
    switch (e.type) {
    case host::EventType::MouseMove:
    case host::EventType::MouseDown:
    case host::EventType::MouseUp: {
        int x, y;
        to_mouse_coordinates(e.x, e.y, screen, x, y);
        set_position(x, y);
        buttons_ = e.buttons & 0x07;
        const int b = button_index(e.button);
        if (b >= 0 && e.type != host::EventType::MouseMove) {
            ButtonCount& c = e.type == host::EventType::MouseDown ? presses_[std::size_t(b)]
                                                                  : releases_[std::size_t(b)];
            if (c.count < 0xFFFF)
                ++c.count;
            c.x = std::uint16_t(x_);
            c.y = std::uint16_t(y_);
        }
        break;
    }
    default:
        break;
    }
}

CursorOverlay MouseDriver::overlay() const {
    CursorOverlay o = shape_;
    o.visible = visible_ >= 0;
    o.x = x_;
    o.y = y_;
    return o;
}

void MouseDriver::interrupt(Registers& r, const ScreenGeometry& screen) {
    text_ = screen.text;
    switch (r.ax) {
    case 0x00:
        reset(screen);
        r.ax = 0xFFFF;
        r.bx = 2;
        break;
    case 0x01:
        if (visible_ < 0)
            ++visible_;
        break;
    case 0x02:
        --visible_;
        break;
    case 0x03:
        r.bx = buttons_;
        r.cx = std::uint16_t(x_);
        r.dx = std::uint16_t(y_);
        break;
    case 0x04:
        set_position(std::int16_t(r.cx), std::int16_t(r.dx));
        break;
    case 0x05:
    case 0x06: {
        // Count and place of the button's presses (05h) or releases (06h) since the
        // last call, which clears the count.
        auto& counters = r.ax == 0x05 ? presses_ : releases_;
        const std::uint16_t button = r.bx;
        r.ax = buttons_;
        if (button > 2) {
            r.bx = r.cx = r.dx = 0;
            break;
        }
        ButtonCount& c = counters[button];
        r.bx = c.count;
        r.cx = c.x;
        r.dx = c.y;
        c.count = 0;
        break;
    }
    case 0x07:
        min_x_ = std::min<int>(std::int16_t(r.cx), std::int16_t(r.dx));
        max_x_ = std::max<int>(std::int16_t(r.cx), std::int16_t(r.dx));
        set_position(x_, y_);
        break;
    case 0x08:
        min_y_ = std::min<int>(std::int16_t(r.cx), std::int16_t(r.dx));
        max_y_ = std::max<int>(std::int16_t(r.cx), std::int16_t(r.dx));
        set_position(x_, y_);
        break;
    case 0x09:
        shape_.hot_x = std::int16_t(r.bx);
        shape_.hot_y = std::int16_t(r.cx);
        for (int i = 0; i < 16; ++i) {
            shape_.screen_mask[std::size_t(i)] = memory_.read16(r.es, std::uint16_t(r.dx + 2 * i));
            shape_.cursor_mask[std::size_t(i)] =
                memory_.read16(r.es, std::uint16_t(r.dx + 32 + 2 * i));
        }
        break;
    case 0x0A:
        if (r.bx == 0) {
            shape_.text_screen_mask = r.cx;
            shape_.text_cursor_mask = r.dx;
        }
        break;
    case 0x1D:
        page_ = r.bx;
        break;
    case 0x1E:
        r.bx = page_;
        break;
    default:
        break;
    }
}

} // namespace pc
