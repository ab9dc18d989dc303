/*
 * Each test gets a fresh 640 by 480 headless display with the desktop started in SetUp and stopped
 * in TearDown; Key and Type feed keystrokes into that display.
 */
#pragma once
// A desktop on the headless host for the class library's tests.
#include <cctype>
#include <gtest/gtest.h>
#include <memory>

#include "host/headless_display.h"
#include "host_testing/typing.h"
#include "win16/desktop.h"

class ClassLibTest : public ::testing::Test {
protected:
    void SetUp() override {
        host::DisplayOptions options;
        options.width = 640;
        options.height = 480;
        display = std::make_unique<host::HeadlessDisplay>(options);
        win16::StartDesktop(*display);
    }
    void TearDown() override { win16::StopDesktop(); }

    // held is a key kept down during the press, as LeftAlt for a dialog's marks.
    void Key(std::uint16_t key, std::uint16_t held = 0) {
        host::testing::PressKey(*display, key, held);
    }
    void Type(const char* text) { host::testing::TypeKeys(*display, text); }

    std::unique_ptr<host::HeadlessDisplay> display;
};
