#pragma once
// Real pointer and key events on the X display (Xvfb will do) through the X test
// extension, found at run time so that a build needs no X headers.
#include <dlfcn.h>
#include <unistd.h>

#include <initializer_list>
#include <iterator>

#include "host_testing/x_connection.h"

namespace host::testing {

// The X test extension keeps per-display data that the X library's own (known)
// leaks hold on to; the leak checker, when there is one, looks away while it runs.
extern "C" void __lsan_disable() __attribute__((weak));
extern "C" void __lsan_enable() __attribute__((weak));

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
    using KeyFn = int (*)(void*, unsigned, int, unsigned long);
    using KeysymFn = unsigned char (*)(void*, unsigned long);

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
        key = reinterpret_cast<KeyFn>(dlsym(xtst, "XTestFakeKeyEvent"));
        keycode = reinterpret_cast<KeysymFn>(dlsym(x11, "XKeysymToKeycode"));
        if (!(open && close && flush && motion && button && key && keycode))
            return false;
        display = ConnectToX(open);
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
        Press();
        Release();
    }
    void Press() {
        button(display, 1, 1, 0);
        flush(display);
    }
    void Release() {
        button(display, 1, 0, 0);
        flush(display);
    }

    // Presses the keys named by their X key symbols in order, then releases them.
    void Chord(std::initializer_list<unsigned long> keysyms) {
        for (unsigned long k : keysyms)
            key(display, keycode(display, k), 1, 0);
        for (auto it = std::rbegin(keysyms); it != std::rend(keysyms); ++it)
            key(display, keycode(display, *it), 0, 0);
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
    KeyFn key = nullptr;
    KeysymFn keycode = nullptr;
};

} // namespace host::testing
