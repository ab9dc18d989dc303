/*
 * Drives the INT 33h mouse driver. Host pointer events queued on the headless display reach the
 * driver on machine->pump(). Each test then reads back, through driver functions chosen in AX, the
 * position, button state, press and release records, cursor visibility and page. Coordinates are
 * checked against the current video mode, which each test sets first and follows with a reset
 * call.
 */
#include <gtest/gtest.h>

#include "machine_fixture.h"

namespace pc::testing {
namespace {

using MouseDriverTest = MachineTest;

TEST_F(MouseDriverTest, PositionsAndPressReleaseCounts) {
    set_mode(0x12);
    const Registers reset = call(0x33, Registers{.ax = 0});
    // Reset reports the driver as present with FFFFh in AX and gives the button count, two, in BX.
    EXPECT_EQ(reset.ax, 0xFFFF);
    EXPECT_EQ(reset.bx, 2);
    Registers pos = call(0x33, Registers{.ax = 3});
    // After reset the pointer sits at the middle of the 640 x 480 screen.
    EXPECT_EQ(pos.cx, 320);
    EXPECT_EQ(pos.dx, 240);

    display.click(100, 50);
    display.click(110, 60);
    display.drag(200, 300, 250, 310, host::kButtonRight);
    display.move(10, 470);
    // Delivers the queued clicks, drag and move to the driver before it is asked.
    machine->pump();
    pos = call(0x33, Registers{.ax = 3});
    EXPECT_EQ(pos.bx, 0);
    EXPECT_EQ(pos.cx, 10);
    EXPECT_EQ(pos.dx, 470);

    // Function 5 with BX 0 reports two left presses and the position of the latest one, 110,60.
    Registers left = call(0x33, Registers{.ax = 5, .bx = 0});
    EXPECT_EQ(left.bx, 2);
    EXPECT_EQ(left.cx, 110);
    EXPECT_EQ(left.dx, 60);
    EXPECT_EQ(call(0x33, Registers{.ax = 5, .bx = 0}).bx, 0) << "the count was cleared";
    // Function 6 gives right-button releases: the drag let go once, at its end.
    const Registers right_up = call(0x33, Registers{.ax = 6, .bx = 1});
    EXPECT_EQ(right_up.bx, 1);
    EXPECT_EQ(right_up.cx, 250);
    EXPECT_EQ(right_up.dx, 310);
    const Registers right_down = call(0x33, Registers{.ax = 5, .bx = 1});
    EXPECT_EQ(right_down.cx, 200);
    EXPECT_EQ(right_down.dx, 300);
}

TEST_F(MouseDriverTest, ButtonsHeldAndCoordinatesPerMode) {
    set_mode(0x0E);
    call(0x33, Registers{.ax = 0});
    // 640 x 200 mode: a host scan line pair is one mouse row.
    display.push({.type = host::EventType::MouseDown,
                  .x = 40,
                  .y = 399,
                  .button = host::kButtonLeft,
                  .buttons = host::kButtonLeft});
    machine->pump();
    Registers pos = call(0x33, Registers{.ax = 3});
    EXPECT_EQ(pos.bx, 1);
    // Host row 399 halves to mouse row 199 in the 640 x 200 mode. BX 1 means the left button is
    // still held.
    EXPECT_EQ(pos.dx, 199);
    set_mode(0x03);
    call(0x33, Registers{.ax = 0});
    // Host text cells are 9 by 16 pixels, so (94, 50) falls in cell (10, 3). The driver counts
    // cells in steps of 8, giving 80 and 24.
    display.move(9 * 10 + 4, 16 * 3 + 2); // text cell (10, 3)
    machine->pump();
    pos = call(0x33, Registers{.ax = 3});
    EXPECT_EQ(pos.cx, 80);
    EXPECT_EQ(pos.dx, 24);
}

TEST_F(MouseDriverTest, ShowHideNestingAndCursorShape) {
    set_mode(0x12);
    call(0x33, Registers{.ax = 0});
    EXPECT_FALSE(machine->mouse().overlay().visible);
    call(0x33, Registers{.ax = 1});
    EXPECT_TRUE(machine->mouse().overlay().visible);
    call(0x33, Registers{.ax = 2});
    call(0x33, Registers{.ax = 2});
    call(0x33, Registers{.ax = 1});
    // Each hide deepens a count that each show undoes, so after two hides one show leaves the
    // cursor hidden.
    EXPECT_FALSE(machine->mouse().overlay().visible) << "two hides need two shows";
    call(0x33, Registers{.ax = 1});
    call(0x33, Registers{.ax = 1});
    EXPECT_TRUE(machine->mouse().overlay().visible);
    call(0x33, Registers{.ax = 2});
    // Shows past visible do not build up, so one hide is enough.
    EXPECT_FALSE(machine->mouse().overlay().visible) << "extra shows do not count";

    // A shape given in memory: 16 screen-mask words, then 16 cursor-mask words.
    for (int i = 0; i < 16; ++i) {
        machine->write16(0x2000, std::uint16_t(2 * i), 0x0000);
        machine->write16(0x2000, std::uint16_t(32 + 2 * i), 0xFFFF);
    }
    // BX and CX set the hot spot at 8,8, and ES:DX points at the masks. A clear screen mask under
    // a full cursor mask draws a solid white 16 by 16 square.
    call(0x33, Registers{.ax = 9, .bx = 8, .cx = 8, .dx = 0, .es = 0x2000});
    call(0x33, Registers{.ax = 1});
    call(0x33, Registers{.ax = 4, .cx = 100, .dx = 100});
    const host::FrameBuffer frame = machine->snapshot();
    // With the hot spot at 8,8, the square placed at 100,100 covers 92 through 107 on both axes.
    EXPECT_EQ(frame.pixel(92, 92), 0xFFFFFFu);
    EXPECT_EQ(frame.pixel(107, 107), 0xFFFFFFu);
    EXPECT_EQ(frame.pixel(91, 91), 0u);
    EXPECT_EQ(frame.pixel(108, 108), 0u);
    // Function 1Dh sets the display page and 1Eh reads it back.
    call(0x33, Registers{.ax = 0x1D, .bx = 1});
    EXPECT_EQ(call(0x33, Registers{.ax = 0x1E}).bx, 1);
}

TEST_F(MouseDriverTest, TextScreensCountWholeCells) {
    const struct {
        std::uint8_t mode;
        int x, y, read_x, read_y;
    } cases[] = {
        {0x03, 99, 49, 96, 48},
        {0x03, 7, 7, 0, 0},
        {0x07, 639, 199, 632, 192},
        {0x12, 99, 49, 99, 49},
    };
    for (const auto& c : cases) {
        set_mode(c.mode);
        call(0x33, Registers{.ax = 0});
        // Text modes round a position down to a whole 8-pixel cell, so 99,49 reads 96,48 and 7,7
        // reads 0,0. Graphics mode 12h keeps the position exact.
        call(0x33, Registers{.ax = 4, .cx = std::uint16_t(c.x), .dx = std::uint16_t(c.y)});
        const Registers pos = call(0x33, Registers{.ax = 3});
        EXPECT_EQ(pos.cx, c.read_x) << int(c.mode);
        EXPECT_EQ(pos.dx, c.read_y) << int(c.mode);
    }
}

} // namespace
} // namespace pc::testing
