// Clipboard text through the real host window on an X display (Xvfb will do):
// what the program copies becomes the X clipboard's, and what another program
// copies there comes back in the program's code page. Skipped without a display.
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include "host/display.h"
#include "host_testing/x_connection.h"
#include "host_testing/x_input_lock.h"
#include "win16/desktop.h"
#include "win16/user.h"

extern "C" void __lsan_disable() __attribute__((weak));
extern "C" void __lsan_enable() __attribute__((weak));

namespace {

// Who holds the X clipboard, asked of the X server on a connection of our own.
unsigned long ClipboardOwner() {
    void* x11 = dlopen("libX11.so.6", RTLD_NOW);
    if (!x11)
        return 0;
    using OpenFn = void* (*)(const char*);
    using CloseFn = int (*)(void*);
    using AtomFn = unsigned long (*)(void*, const char*, int);
    using OwnerFn = unsigned long (*)(void*, unsigned long);
    auto open = reinterpret_cast<OpenFn>(dlsym(x11, "XOpenDisplay"));
    auto close = reinterpret_cast<CloseFn>(dlsym(x11, "XCloseDisplay"));
    auto atom = reinterpret_cast<AtomFn>(dlsym(x11, "XInternAtom"));
    auto owner = reinterpret_cast<OwnerFn>(dlsym(x11, "XGetSelectionOwner"));
    unsigned long result = 0;
    if (open && close && atom && owner)
        if (void* d = host::testing::ConnectToX(open)) {
            result = owner(d, atom(d, "CLIPBOARD", 0));
            close(d);
        }
    dlclose(x11);
    return result;
}

std::string Copied() {
    std::string out;
    if (HANDLE h = GetClipboardData(CF_TEXT)) {
        out = static_cast<const char*>(GlobalLock(h));
        GlobalUnlock(h);
    }
    return out;
}

} // namespace

TEST(SdlClipboard, TextReachesTheHostClipboardAndComesBack) {
    host::testing::XInputLock lock;
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "no X display";
    // The X libraries keep per-display data that the leak checker would count.
    if (__lsan_disable)
        __lsan_disable();
    host::DisplayOptions options{"presse-papiers", 320, 200};
    auto display = host::open_sdl_display(options);
    if (!display) {
        if (__lsan_enable)
            __lsan_enable();
        GTEST_SKIP() << "no SDL window";
    }
    win16::StartDesktop(*display);
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "Copie";
    RegisterClass(&wc);
    HWND w = CreateWindow("Copie", "Copie", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 200, 100,
                          nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(OpenClipboard(w));
    EmptyClipboard();
    const char text[] = "Gr\xFC\xDF"
                        "e\r\nzweite \x80";
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, sizeof text);
    std::memcpy(GlobalLock(h), text, sizeof text);
    GlobalUnlock(h);
    SetClipboardData(CF_TEXT, h);
    ASSERT_TRUE(CloseClipboard());
    EXPECT_NE(ClipboardOwner(), 0ul);
    EXPECT_EQ(display->clipboard_text(), "Gr\xC3\xBC\xC3\x9F"
                                         "e\nzweite \xE2\x82\xAC");

    display->set_clipboard_text("caf\xC3\xA9\nd\xC3\xA9j\xC3\xA0");
    ASSERT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
    ASSERT_TRUE(OpenClipboard(w));
    EXPECT_EQ(Copied(), "caf\xE9\r\nd\xE9j\xE0");
    EXPECT_EQ(GetClipboardOwner(), nullptr);
    CloseClipboard();
    win16::StopDesktop();
    display.reset();
    if (__lsan_enable)
        __lsan_enable();
}
