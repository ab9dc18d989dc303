#pragma once
// A desktop on the headless host for the class library's tests.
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

    std::unique_ptr<host::HeadlessDisplay> display;
};
