#include "host/clock.h"

#include <gtest/gtest.h>

TEST(VirtualClock, MovesOnlyWhenTold) {
    host::VirtualClock clock(100);
    EXPECT_EQ(clock.now_ms(), 100u);
    clock.sleep_ms(50);
    EXPECT_EQ(clock.now_ms(), 150u);
    clock.advance(25);
    EXPECT_EQ(clock.now_ms(), 175u);
    clock.advance_to(170); // never backwards
    EXPECT_EQ(clock.now_ms(), 175u);
    clock.advance_to(1000);
    EXPECT_EQ(clock.now_ms(), 1000u);
}

TEST(RealClock, IsMonotonicAndSleeps) {
    host::RealClock clock;
    auto t0 = clock.now_ms();
    clock.sleep_ms(20);
    EXPECT_GE(clock.now_ms(), t0 + 20);
}
