#pragma once
// A desktop on the headless host for the class library's tests.
#include <cctype>
#include <gtest/gtest.h>
#include <memory>

#include "host/headless_display.h"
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

    // A key pressed by the user after a short pause, with a shift key held.
    void Key(std::uint16_t key, std::uint16_t held = 0) {
        display->wait(20);
        if (held)
            display->key_press(held);
        display->key(key);
        if (held)
            display->key_release(held);
    }
    // Letters and digits typed key by key.
    void Type(const char* text) {
        static constexpr std::uint16_t letters[26] = {
            host::scan::A, host::scan::B, host::scan::C, host::scan::D, host::scan::E,
            host::scan::F, host::scan::G, host::scan::H, host::scan::I, host::scan::J,
            host::scan::K, host::scan::L, host::scan::M, host::scan::N, host::scan::O,
            host::scan::P, host::scan::Q, host::scan::R, host::scan::S, host::scan::T,
            host::scan::U, host::scan::V, host::scan::W, host::scan::X, host::scan::Y,
            host::scan::Z};
        for (const char* c = text; *c; ++c) {
            auto u = static_cast<unsigned char>(*c);
            if (std::isdigit(u))
                Key(u == '0' ? host::scan::Digit0 : std::uint16_t(host::scan::Digit1 + (u - '1')));
            else
                Key(letters[std::tolower(u) - 'a'], std::isupper(u) ? host::scan::LeftShift : 0);
        }
    }

    std::unique_ptr<host::HeadlessDisplay> display;
};
