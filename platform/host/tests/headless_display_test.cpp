#include "host/headless_display.h"

#include <gtest/gtest.h>

#include <vector>

using host::Event;
using host::EventType;
using host::HeadlessDisplay;

namespace {
std::vector<Event> drain(HeadlessDisplay& d) {
    std::vector<Event> out;
    Event e;
    while (d.poll_event(e))
        out.push_back(e);
    return out;
}
} // namespace

TEST(HeadlessDisplay, ScriptIsReadBackInOrder) {
    HeadlessDisplay d({"t", 200, 100});
    d.click(10, 20);
    d.drag(30, 40, 70, 80, host::kButtonLeft, 2);
    d.key(host::scan::A);
    d.text("z\xC3\xA9");
    auto events = drain(d);
    struct Want {
        EventType type;
        int x, y;
        std::uint8_t buttons;
    } want[] = {
        {EventType::MouseMove, 10, 20, 0}, {EventType::MouseDown, 10, 20, 1},
        {EventType::MouseUp, 10, 20, 0},   {EventType::MouseMove, 30, 40, 0},
        {EventType::MouseDown, 30, 40, 1}, {EventType::MouseMove, 50, 60, 1},
        {EventType::MouseMove, 70, 80, 1}, {EventType::MouseUp, 70, 80, 0},
    };
    ASSERT_EQ(events.size(), std::size(want) + 4);
    for (std::size_t i = 0; i < std::size(want); ++i) {
        EXPECT_EQ(events[i].type, want[i].type) << i;
        EXPECT_EQ(events[i].x, want[i].x) << i;
        EXPECT_EQ(events[i].y, want[i].y) << i;
        EXPECT_EQ(events[i].buttons, want[i].buttons) << i;
    }
    EXPECT_EQ(events[8].type, EventType::KeyDown);
    EXPECT_EQ(events[8].scancode, host::scan::A);
    EXPECT_EQ(events[9].type, EventType::KeyUp);
    EXPECT_EQ(std::uint32_t(events[10].text), std::uint32_t(U'z'));
    EXPECT_EQ(std::uint32_t(events[11].text), 0xE9u);
    EXPECT_EQ(d.mouse_x(), 70);
    EXPECT_TRUE(d.script_done());
}

TEST(HeadlessDisplay, KeyAndMouseStateFollowDeliveredEvents) {
    HeadlessDisplay d;
    d.key_press(host::scan::LeftShift);
    d.key_press(host::scan::Left);
    d.key_release(host::scan::LeftShift);
    Event e;
    ASSERT_TRUE(d.poll_event(e));
    EXPECT_TRUE(d.key_down(host::scan::LeftShift));
    EXPECT_FALSE(d.key_down(host::scan::Left));
    ASSERT_TRUE(d.poll_event(e));
    EXPECT_TRUE(d.key_down(host::scan::Left));
    EXPECT_FALSE(d.key_down(0x4B)); // the keypad 4 is another key
    ASSERT_TRUE(d.poll_event(e));
    EXPECT_FALSE(d.key_down(host::scan::LeftShift));
}

TEST(HeadlessDisplay, WaitsPassOnTheVirtualClock) {
    HeadlessDisplay d;
    d.key(host::scan::Enter);
    d.wait(500);
    d.key(host::scan::Escape);
    Event e;
    ASSERT_TRUE(d.poll_event(e));
    ASSERT_TRUE(d.poll_event(e));
    EXPECT_FALSE(d.poll_event(e)); // the pause holds the rest back
    EXPECT_FALSE(d.wait_event(e, 200));
    EXPECT_EQ(d.virtual_clock().now_ms(), 200u);
    ASSERT_TRUE(d.wait_event(e, 1000)); // the pause ends at 500, before the timeout
    EXPECT_EQ(d.virtual_clock().now_ms(), 500u);
    EXPECT_EQ(e.scancode, host::scan::Escape);
    // An empty script: time runs to the timeout.
    ASSERT_TRUE(d.poll_event(e));
    EXPECT_FALSE(d.wait_event(e, 100));
    EXPECT_EQ(d.virtual_clock().now_ms(), 600u);
}

TEST(HeadlessDisplay, ActionsRunWhereTheScriptReachesThem) {
    HeadlessDisplay d;
    int ran = 0;
    d.key(host::scan::Enter);
    d.call([&] {
        ++ran;
        d.key(host::scan::Escape); // added behind what is left
    });
    d.key(host::scan::Tab);
    Event e;
    ASSERT_TRUE(d.poll_event(e));
    EXPECT_EQ(ran, 0);
    ASSERT_TRUE(d.poll_event(e)); // Enter released
    ASSERT_TRUE(d.poll_event(e));
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(e.scancode, host::scan::Tab);
    ASSERT_TRUE(d.poll_event(e));
    ASSERT_TRUE(d.poll_event(e));
    EXPECT_EQ(e.scancode, host::scan::Escape);
}

TEST(HeadlessDisplay, QuitWhenDoneAndToneLog) {
    HeadlessDisplay d;
    d.set_quit_when_done(true);
    d.virtual_clock().advance(40);
    d.tone(440, 100);
    Event e;
    ASSERT_TRUE(d.poll_event(e));
    EXPECT_EQ(e.type, EventType::Quit);
    EXPECT_FALSE(d.poll_event(e));
    ASSERT_EQ(d.tones().size(), 1u);
    EXPECT_EQ(d.tones()[0].frequency_hz, 440u);
    EXPECT_EQ(d.tones()[0].at_ms, 40u);
}
