// The menu bar driven by real pointer events on an X display (Xvfb will do),
// through the real host window. Skipped without a display or the X test extension.
#include <cstdlib>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include "host/display.h"
#include "win16/desktop.h"
#include "win16/user.h"

// The X test extension keeps per-display data that the X library's own (known)
// leaks hold on to; the leak checker, when there is one, looks away while it runs.
extern "C" void __lsan_disable() __attribute__((weak));
extern "C" void __lsan_enable() __attribute__((weak));

namespace {

struct LeakCheckPaused {
    LeakCheckPaused() {
        if (__lsan_disable)
            __lsan_disable();
    }
    ~LeakCheckPaused() {
        if (__lsan_enable)
            __lsan_enable();
    }
};

// The few X calls the test needs, found at run time so the build needs no X headers.
struct XPointer {
    using OpenFn = void* (*)(const char*);
    using CloseFn = int (*)(void*);
    using FlushFn = int (*)(void*);
    using MotionFn = int (*)(void*, int, int, int, unsigned long);
    using ButtonFn = int (*)(void*, unsigned, int, unsigned long);

    bool Load() {
        x11 = dlopen("libX11.so.6", RTLD_NOW);
        xtst = dlopen("libXtst.so.6", RTLD_NOW);
        if (!x11 || !xtst)
            return false;
        open = reinterpret_cast<OpenFn>(dlsym(x11, "XOpenDisplay"));
        close = reinterpret_cast<CloseFn>(dlsym(x11, "XCloseDisplay"));
        flush = reinterpret_cast<FlushFn>(dlsym(x11, "XFlush"));
        motion = reinterpret_cast<MotionFn>(dlsym(xtst, "XTestFakeMotionEvent"));
        button = reinterpret_cast<ButtonFn>(dlsym(xtst, "XTestFakeButtonEvent"));
        display = open && close && flush && motion && button ? open(nullptr) : nullptr;
        return display != nullptr;
    }
    ~XPointer() {
        if (display)
            close(display);
        if (xtst)
            dlclose(xtst);
        if (x11)
            dlclose(x11);
    }
    void Move(int x, int y) {
        motion(display, -1, x, y, 0);
        flush(display);
    }
    void Click() {
        button(display, 1, 1, 0);
        button(display, 1, 0, 0);
        flush(display);
    }

    LeakCheckPaused paused; // for as long as the X libraries are in use
    void* x11 = nullptr;
    void* xtst = nullptr;
    void* display = nullptr;
    OpenFn open = nullptr;
    CloseFn close = nullptr;
    FlushFn flush = nullptr;
    MotionFn motion = nullptr;
    ButtonFn button = nullptr;
};

UINT chosen = 0;

LRESULT Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND)
        chosen = UINT(wParam);
    return DefWindowProc(hwnd, message, wParam, lParam);
}

POINT Centre(const RECT& r) {
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

} // namespace

TEST(SdlMenu, RealPointerEventsChooseAMenuItem) {
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "no X display";
    XPointer pointer;
    if (!pointer.Load())
        GTEST_SKIP() << "no X test extension";
    host::DisplayOptions options{"menus", 640, 480};
    auto display = host::open_sdl_display(options);
    ASSERT_NE(display, nullptr);
    win16::StartDesktop(*display);
    WNDCLASS wc{};
    wc.lpfnWndProc = Proc;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = "Cadre";
    RegisterClass(&wc);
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
    bool found = false;
    for (int attempt = 0; attempt < 20 && !found; ++attempt) {
        pointer.Move(600 + attempt, 500);
        win16::RunUntil([] { return false; }, 50);
        POINT p;
        GetCursorPos(&p);
        if (p.x != 320 || p.y != 240) {
            offset = {600 + attempt - p.x, 500 - p.y};
            found = true;
        }
    }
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
    EXPECT_TRUE(win16::RunUntil([] { return chosen != 0; }, 5000));
    EXPECT_EQ(chosen, 103u);
    EXPECT_GE(stage, 4);
    win16::StopDesktop();
}
