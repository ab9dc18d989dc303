#pragma once
// Controls as children of a plain window on the headless desktop, driven through
// the host's script: clicks and drags at the controls' places, keys with the text
// they type.
#include <cstring>
#include <string>

#include "desktop_fixture.h"
#include "host/event.h"
#include "win16/gdi.h"

class ControlsTest : public DesktopTest {
protected:
    void SetUp() override {
        DesktopTest::SetUp();
        main = Top("Controles", 0, 0, 640, 480);
        win16::RunUntilIdle();
        log.clear();
    }

    HWND Child(const char* cls, const char* text, DWORD style, int x, int y, int w, int h, int id) {
        HWND hwnd = CreateWindow(cls, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, main,
                                 reinterpret_cast<HMENU>(std::uintptr_t(id)), nullptr, nullptr);
        EXPECT_NE(hwnd, nullptr) << cls;
        return hwnd;
    }

    // A point of a window's client area on the screen.
    static POINT Screen(HWND hwnd, int x, int y) {
        POINT p{x, y};
        ClientToScreen(hwnd, &p);
        return p;
    }
    void Click(HWND hwnd, int x, int y) {
        POINT p = Screen(hwnd, x, y);
        display->click(p.x, p.y);
        win16::RunUntilIdle();
    }
    void Drag(HWND hwnd, int x0, int y0, int x1, int y1) {
        POINT a = Screen(hwnd, x0, y0), b = Screen(hwnd, x1, y1);
        display->drag(a.x, a.y, b.x, b.y);
        win16::RunUntilIdle();
    }
    // Keys pressed alone, or with modifiers held around them.
    void Key(std::uint16_t scancode, std::initializer_list<std::uint16_t> held = {}) {
        for (auto m : held)
            display->key_press(m);
        display->key(scancode);
        for (auto m : held)
            display->key_release(m);
        win16::RunUntilIdle();
    }
    // Text typed as the host types it: a key for each letter with its character.
    void Type(std::string_view text) {
        static constexpr std::uint16_t letters[26] = {
            0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
            0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
        for (char c : text) {
            if (c >= 'a' && c <= 'z') {
                std::uint16_t code = letters[c - 'a'];
                display->key_press(code);
                display->text(std::string(1, c));
                display->key_release(code);
            } else if (c == '\r') {
                display->key(host::scan::Enter);
            } else {
                display->text(std::string(1, c));
            }
        }
        win16::RunUntilIdle();
    }

    std::string Text(HWND hwnd) {
        std::string s(std::size_t(GetWindowTextLength(hwnd)) + 1, '\0');
        GetWindowText(hwnd, s.data(), int(s.size()));
        s.resize(std::strlen(s.c_str()));
        return s;
    }
    // The notifications a control sent its parent, in order.
    std::vector<int> Notes(HWND control) {
        std::vector<int> out;
        for (const Received& r : log)
            if (r.message == WM_COMMAND &&
                LOWORD(r.lParam) == WORD(reinterpret_cast<std::uintptr_t>(control)))
                out.push_back(int(short(HIWORD(r.lParam))));
        return out;
    }
    std::uint32_t Pixel(HWND hwnd, int x, int y) {
        POINT p = Screen(hwnd, x, y);
        return display->frame().pixel(p.x, p.y) & 0xFFFFFF;
    }

    // The first column from the left where a window shows black, in its top rows.
    int FirstInk(HWND hwnd, int rows = 16) {
        RECT r;
        GetClientRect(hwnd, &r);
        for (int x = 0; x < r.right; ++x)
            for (int y = 0; y < rows; ++y)
                if (Pixel(hwnd, x, y) == 0)
                    return x;
        return -1;
    }
    // A colour as the frame buffer holds it.
    static std::uint32_t Rgb(COLORREF c) {
        return host::rgb(GetRValue(c), GetGValue(c), GetBValue(c));
    }

    HWND main = nullptr;
};
