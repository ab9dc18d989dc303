#pragma once
// The window layer's desktop shared by the fuzz targets that make windows.
#include "host/headless_display.h"
#include "win16/desktop.h"
#include "win16/user.h"

// The headless desktop of a fuzz target, started once, with a plain window class "Fuzz".
inline bool StartFuzzDesktop(WNDPROC proc = DefWindowProc) {
    static host::HeadlessDisplay display;
    static bool started = [proc] {
        win16::StartDesktop(display);
        WNDCLASS wc{};
        wc.lpfnWndProc = proc;
        wc.lpszClassName = "Fuzz";
        return RegisterClass(&wc) != 0;
    }();
    return started;
}
