#include "mostrel/mouse.h"

#include <array>
#include <memory>
#include <vector>

#include "mostrel/pc_machine.h"

namespace mostrel {

namespace {

struct Shape {
    std::array<std::uint16_t, 32> form{}; // screen mask, then cursor mask
    std::int16_t hot_x = 0, hot_y = 0;
};

struct MouseState {
    bool present = false;
    int hide_count = 0;
    std::int32_t delay = kMouseDefaultDelay;
    std::vector<Shape> shapes;
    int selected = -1;
    std::uint32_t last_press = 0;
    int last_button = 0; // the button of that press
    bool second_press = false, held = false;
    int x = 0, y = 0, buttons = 0;
    bool shape_request = false, tracking = false;
    std::unique_ptr<DosBlock> form_block; // where the driver reads a shape from
};

MouseState mouse;

std::uint16_t Call(std::uint16_t function, std::uint16_t bx = 0, std::uint16_t cx = 0,
                   std::uint16_t dx = 0) {
    return MouseDriverCall(function, &bx, &cx, &dx);
}

// The first of the left, right and middle buttons that the driver counted
// presses (function 5) or releases (6) of: its bit and where that happened.
bool FirstButton(std::uint16_t function, int* x, int* y, int* button) {
    for (std::uint16_t b = 0; b < 3; ++b) {
        std::uint16_t bx = b, cx = 0, dx = 0;
        MouseDriverCall(function, &bx, &cx, &dx);
        if (bx == 0)
            continue;
        *button = 1 << b;
        *x = std::int16_t(cx);
        *y = std::int16_t(dx);
        return true;
    }
    return false;
}

} // namespace

std::uint16_t MouseDriverCall(std::uint16_t function, std::uint16_t* bx, std::uint16_t* cx,
                              std::uint16_t* dx) {
    pc::Registers r{.ax = function};
    if (bx)
        r.bx = *bx;
    if (cx)
        r.cx = *cx;
    if (dx)
        r.dx = *dx;
    if (function == 9 && mouse.form_block)
        r.es = mouse.form_block->segment();
    r = PcInt(0x33, r);
    if (bx)
        *bx = r.bx;
    if (cx)
        *cx = r.cx;
    if (dx)
        *dx = r.dx;
    return r.ax;
}

int MouseInit(int enable, const RsrContext* outer, int* wait_shape, int* click_shape) {
    mouse.present = false;
    if (!enable)
        return 0;
    RsrContext context{.class_name = "Mouse", .outer = const_cast<RsrContext*>(outer)};
    if (RsrChar(&context, nullptr, "MsOff"))
        return 0;
    mouse.delay = RsrLong(&context, nullptr, "MsDelay");
    if (mouse.delay <= 0)
        mouse.delay = kMouseDefaultDelay;
    mouse.hide_count = 1;
    mouse.shapes.clear();
    const RsrTexts names = RsrStrs(&context, nullptr, "Cursors");
    for (const char* name : names.All()) {
        Shape shape;
        const RsrList form = RsrInts(&context, name, "Form");
        for (int i = 0; i < form.count && i < 32; ++i)
            shape.form[std::size_t(i)] = std::uint16_t(form.Get(i));
        shape.hot_x = RsrInt(&context, name, "X");
        shape.hot_y = RsrInt(&context, name, "Y");
        mouse.shapes.push_back(shape);
    }
    if (wait_shape)
        *wait_shape = RsrInt(&context, nullptr, "Wait");
    if (click_shape)
        *click_shape = RsrInt(&context, nullptr, "Click");
    if (!mouse.form_block)
        mouse.form_block = std::make_unique<DosBlock>(64);
    mouse.present = Call(0) != 0;
    mouse.selected = -1;
    mouse.second_press = mouse.held = false;
    if (mouse.present)
        MouseRead(&mouse.x, &mouse.y, &mouse.buttons);
    return mouse.present ? 1 : 0;
}

void MouseDone() {
    if (mouse.present)
        Call(2);
    mouse.present = false;
    mouse.form_block.reset();
}

bool MouseDevicePresent() {
    return mouse.present;
}

void MouseClicksReset() {
    mouse.second_press = mouse.held = false;
    mouse.selected = -1;
}

void MouseDriverSetPos(int x, int y) {
    if (mouse.present)
        Call(4, 0, std::uint16_t(x), std::uint16_t(y));
}

void MouseDriverShape(int n) {
    if (!mouse.present || (n & 0x80) || n < 0 || n >= int(mouse.shapes.size()))
        return;
    // Chosen, even when already shown: the request is answered, or every idle
    // tick after a move would ask the windows again.
    mouse.shape_request = false;
    if (n == mouse.selected)
        return;
    mouse.selected = n;
    const Shape& shape = mouse.shapes[std::size_t(n)];
    mouse.form_block->Write(0, shape.form.data(), 64);
    Call(9, std::uint16_t(shape.hot_x), std::uint16_t(shape.hot_y), 0);
}

int MouseSelectedShape() {
    return mouse.selected;
}

void MouseRead(int* x, int* y, int* buttons) {
    if (!mouse.present)
        return;
    std::uint16_t bx = 0, cx = 0, dx = 0;
    MouseDriverCall(3, &bx, &cx, &dx);
    *x = std::int16_t(cx);
    *y = std::int16_t(dx);
    *buttons = bx & 7;
}

int MousePressPoll(int* x, int* y, int* button) {
    if (!mouse.present)
        return 0;
    const std::uint32_t now = MsClock();
    if (FirstButton(5, x, y, button)) {
        // Elapsed time as an unsigned difference: right across any wrap of the clock.
        // Two presses make a double click only with the same button: a right
        // click just after a left one is a click of its own, not Enter in a list.
        if (mouse.second_press && *button == mouse.last_button &&
            now - mouse.last_press <= std::uint32_t(mouse.delay)) {
            mouse.second_press = mouse.held = false;
            return 2;
        }
        mouse.second_press = mouse.held = true;
        mouse.last_press = now;
        mouse.last_button = *button;
        return 1;
    }
    if (mouse.held && now - mouse.last_press > std::uint32_t(mouse.delay)) {
        int buttons = 0, at_x = 0, at_y = 0;
        MouseRead(&at_x, &at_y, &buttons);
        mouse.held = false;
        // Let go while nobody asked: the release follows, nothing is held.
        if (buttons == 0)
            return 0;
        *x = at_x;
        *y = at_y;
        *button = buttons;
        return 3;
    }
    return 0;
}

std::uint32_t MouseMsToHeld() {
    if (!mouse.present || !mouse.held)
        return 0xFFFFFFFFu;
    const std::uint32_t since = MsClock() - mouse.last_press;
    return since > std::uint32_t(mouse.delay) ? 0 : std::uint32_t(mouse.delay) + 1 - since;
}

bool MouseButtonsHeld() {
    if (!mouse.present)
        return false;
    int x = 0, y = 0, buttons = 0;
    MouseRead(&x, &y, &buttons);
    return buttons != 0;
}

int MouseReleasePoll(int* x, int* y, int* button) {
    if (!mouse.present)
        return 0;
    if (!FirstButton(6, x, y, button))
        return 0;
    mouse.held = false;
    return 1;
}

int MouseMovePoll(int* x, int* y, int* button) {
    if (!mouse.present)
        return 0;
    int nx = 0, ny = 0, buttons = 0;
    MouseRead(&nx, &ny, &buttons);
    *x = nx;
    *y = ny;
    *button = buttons;
    if (nx == mouse.x && ny == mouse.y)
        return 0;
    mouse.x = nx;
    mouse.y = ny;
    mouse.shape_request = true;
    return mouse.tracking ? 1 : 0;
}

void MouseDriverHide() {
    if (!mouse.present)
        return;
    if (mouse.hide_count++ == 0)
        Call(2);
}

void MouseDriverShow() {
    if (!mouse.present)
        return;
    if (mouse.hide_count <= 0) {
        mouse.hide_count = 0;
        return;
    }
    if (--mouse.hide_count == 0)
        Call(1);
}

int MouseHideCount() {
    return mouse.hide_count;
}

void MouseSetPage(int page) {
    if (!mouse.present)
        return;
    Call(2);
    Call(0x1D, std::uint16_t(page));
    Call(0);
    if (mouse.hide_count == 0)
        Call(1);
}

bool MouseShapeRequested() {
    return mouse.shape_request;
}

void MouseShapeRequest(bool on) {
    mouse.shape_request = on;
}

void MouseTracking(bool on) {
    mouse.tracking = on;
}

std::int32_t MouseDoubleClickDelay() {
    return mouse.delay;
}

} // namespace mostrel
