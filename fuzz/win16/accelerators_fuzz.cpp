// An accelerator table comes from a module's resources: any bytes must give a
// table or null, never a read past the bytes; a table loaded translates keys.
#include <cstddef>
#include <cstdint>

#include "fuzz_desktop.h"
#include "fuzz_resources.h"
#include "host/headless_display.h"
#include "win16/desktop.h"
#include "win16/user.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static HWND window = [] {
        // The window stays whatever command arrives.
        StartFuzzDesktop([](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
            return m == WM_SYSCOMMAND || m == WM_CLOSE ? 0 : DefWindowProc(h, m, w, l);
        });
        HMENU bar = CreateMenu(), popup = CreatePopupMenu();
        AppendMenu(popup, MF_STRING, 100, "&Un");
        AppendMenu(popup, MF_STRING | MF_GRAYED, 101, "&Deux");
        AppendMenu(bar, MF_POPUP, UINT(reinterpret_cast<std::uintptr_t>(popup)), "&Menu");
        return CreateWindow("Fuzz", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200, nullptr,
                            bar, nullptr, nullptr);
    }();
    HINSTANCE m = ModuleWith(9, data, size);
    if (HACCEL table = LoadAccelerators(m, MAKEINTRESOURCE(1))) {
        for (UINT message : {UINT(WM_KEYDOWN), UINT(WM_SYSKEYDOWN), UINT(WM_CHAR)})
            for (WPARAM key : {WPARAM(2), WPARAM('a'), WPARAM(VK_F2), WPARAM(VK_F4)}) {
                MSG msg{window, message, key, message == WM_SYSKEYDOWN ? (1L << 29) : 0, 0, {}};
                TranslateAccelerator(window, table, &msg);
            }
    }
    win16::UnregisterModules();
    return 0;
}
