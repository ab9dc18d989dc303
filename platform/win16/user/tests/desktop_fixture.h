/*
 * Starts a 640 by 480 headless desktop for each test and registers the "Essai" class, whose
 * procedure appends every message it receives to log and then lets a handler from on answer it in
 * place of DefWindowProc. Tests make top-level windows with Top and read the log back with
 * MessagesOf or Only.
 */
#pragma once
// A desktop on the headless host, and a window class whose procedure records
// what it receives and lets a test react to a message.
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <vector>

#include "host/headless_display.h"
#include "win16/desktop.h"
#include "win16/user.h"

struct Received {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

class DesktopTest : public ::testing::Test {
protected:
    void SetUp() override {
        host::DisplayOptions options;
        options.width = 640;
        options.height = 480;
        display = std::make_unique<host::HeadlessDisplay>(options);
        win16::StartDesktop(*display);
        // current must be set before any "Essai" window exists, because the static Proc reaches
        // the fixture only through it.
        current = this;
        WNDCLASS wc{};
        wc.lpfnWndProc = &DesktopTest::Proc;
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
        wc.lpszClassName = "Essai";
        ASSERT_NE(RegisterClass(&wc), 0);
    }
    void TearDown() override {
        win16::StopDesktop();
        current = nullptr;
    }

    // WS_VISIBLE is always added to the given style.
    HWND Top(const char* title, int x, int y, int w, int h, DWORD style = WS_OVERLAPPEDWINDOW) {
        HWND hwnd = CreateWindow("Essai", title, style | WS_VISIBLE, x, y, w, h, nullptr, nullptr,
                                 nullptr, nullptr);
        EXPECT_NE(hwnd, nullptr);
        return hwnd;
    }

    // Keeps log order and only the messages listed in which, for that one window.
    std::vector<UINT> MessagesOf(HWND hwnd, std::initializer_list<UINT> which) const {
        std::vector<UINT> out;
        for (const Received& r : log)
            if (r.hwnd == hwnd && std::find(which.begin(), which.end(), r.message) != which.end())
                out.push_back(r.message);
        return out;
    }
    std::vector<Received> Only(UINT message) const {
        std::vector<Received> out;
        for (const Received& r : log)
            if (r.message == message)
                out.push_back(r);
        return out;
    }

    std::unique_ptr<host::HeadlessDisplay> display;
    std::vector<Received> log;
    // A handler returns true when it answered the message itself.
    std::map<UINT, std::function<bool(HWND, WPARAM, LPARAM, LRESULT&)>> on;

    static LRESULT Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        // Logged before any handler runs, so messages a handler answers still appear in log.
        current->log.push_back({hwnd, message, wParam, lParam});
        auto it = current->on.find(message);
        LRESULT result = 0;
        // A handler returning false falls through to DefWindowProc, and its result value is
        // ignored.
        if (it != current->on.end() && it->second(hwnd, wParam, lParam, result))
            return result;
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
    static inline DesktopTest* current = nullptr;
};
