// The menu bar and the keyboard driven by real X events on an X display (Xvfb will
// do), through the real host window. Skipped without a display or the X test extension.
#include <cstdlib>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <string>

#include "host/display.h"
#include "host_testing/retry.h"
#include "host_testing/x_input_lock.h"
#include "host_testing/x_pointer.h"
#include "win16/desktop.h"
#include "win16/user.h"

namespace {

using host::testing::XPointer;

UINT chosen = 0;
std::string typed;

LRESULT Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND)
        chosen = UINT(wParam);
    if (message == WM_CHAR)
        typed.push_back(char(wParam));
    return DefWindowProc(hwnd, message, wParam, lParam);
}

// The real host window as the desktop, with the window class of the tests.
std::unique_ptr<host::Display> OpenDesktop(const char* title, int width, int height) {
    host::DisplayOptions options{title, width, height};
    auto display = host::open_sdl_display(options);
    if (!display)
        return nullptr;
    win16::StartDesktop(*display);
    WNDCLASS wc{};
    wc.lpfnWndProc = Proc;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = "Cadre";
    RegisterClass(&wc);
    return display;
}

POINT Centre(const RECT& r) {
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

} // namespace

TEST(SdlMenu, RealPointerAndKeyEvents) {
    host::testing::XInputLock lock;
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "no X display";
    XPointer pointer;
    if (!pointer.Load())
        GTEST_SKIP() << "no X test extension";
    auto display = OpenDesktop("menus", 640, 480);
    ASSERT_NE(display, nullptr);
    HMENU file = CreatePopupMenu();
    AppendMenu(file, MF_STRING, 101, "&Nouveau");
    AppendMenu(file, MF_STRING | MF_GRAYED, 102, "&Ouvrir");
    AppendMenu(file, MF_STRING, 103, "&Quitter");
    HMENU bar = CreateMenu();
    AppendMenu(bar, MF_POPUP, UINT(reinterpret_cast<uintptr_t>(file)), "&Fichier");
    HWND frame = CreateWindow("Cadre", "Essai", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 20, 400, 300,
                              nullptr, bar, nullptr, nullptr);
    win16::RunUntil([] { return false; }, 300);

    // Where the host window sits on the X screen: move the pointer and see where it lands.
    POINT offset{};
    int attempt = 0;
    // A loaded machine may take many seconds to map the window.
    const bool found = host::testing::Retry(
        [&] {
            const int px = 600 + attempt++ % 20;
            pointer.Move(px, 500);
            win16::RunUntil([] { return false; }, 50);
            POINT p;
            GetCursorPos(&p);
            offset = {px - p.x, 500 - p.y};
            return p.x != 320 || p.y != 240;
        },
        std::chrono::milliseconds(0));
    if (!found) {
        win16::StopDesktop();
        GTEST_SKIP() << "the host window did not receive the pointer";
    }
    RECT title, item, grey;
    ASSERT_TRUE(win16::GetMenuItemRectOnScreen(frame, bar, 0, &title));
    ASSERT_TRUE(win16::GetPopupItemRectOnScreen(frame, 0, 2, &item));
    ASSERT_TRUE(win16::GetPopupItemRectOnScreen(frame, 0, 1, &grey));
    auto click_at = [&](const RECT& r) {
        POINT c = Centre(r);
        pointer.Move(c.x + offset.x, c.y + offset.y);
        win16::RunUntil([] { return false; }, 50);
        pointer.Click();
    };
    // The clicks are made from a timer, while the menu's own loop runs.
    static std::function<void()> step;
    int stage = 0;
    step = [&] {
        if (stage == 0)
            click_at(title);
        else if (stage == 1)
            click_at(grey);
        else if (stage == 2)
            click_at(title);
        else if (stage == 3)
            click_at(item);
        ++stage;
    };
    SetTimer(frame, 1, 150, [](HWND, UINT, UINT, DWORD) { step(); });
    EXPECT_TRUE(win16::RunUntil([] { return chosen != 0; }, 120000));
    EXPECT_EQ(chosen, 103u);
    EXPECT_GE(stage, 4);

    // Real keys on the same window (one test, so no other window takes the pointer
    // meanwhile): each types its character once, control characters included,
    // whatever text the host reports with them.
    SetFocus(frame);
    POINT inside = Centre(item);
    pointer.Move(inside.x + offset.x, inside.y + offset.y);
    win16::RunUntil([] { return false; }, 100);
    typed.clear();
    pointer.Chord({0x61});           // a
    pointer.Chord({0xFFE1, 0x61});   // Shift+A
    pointer.Chord({0xFFE3, 0x62});   // Ctrl+B
    pointer.Chord({0xFFE3, 0x6D});   // Ctrl+M
    pointer.Chord({0xFFE3, 0xFF0D}); // Ctrl+Enter
    pointer.Chord({0xFF09});         // Tab
    pointer.Chord({0xFF08});         // Backspace
    win16::RunUntil([] { return typed.size() >= 7; }, 120000);
    win16::RunUntil([] { return false; }, 100); // a second character would show now
    EXPECT_EQ(typed, std::string("aA\x02\r\n\t\b"));
    win16::StopDesktop();
}
