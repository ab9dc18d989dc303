// A menu template comes from a module's resources: any bytes must give a menu or
// null, never a read past the template, and the menu must be walkable, painted and freed.
#include <cstddef>
#include <cstdint>

#include "fuzz_desktop.h"
#include "fuzz_resources.h"
#include "host/headless_display.h"
#include "win16/desktop.h"
#include "win16/module.h"
#include "win16/user.h"

namespace {

void Walk(HMENU menu, int depth) {
    char text[64];
    int count = GetMenuItemCount(menu);
    for (int i = 0; i < count && depth < 20; ++i) {
        GetMenuString(menu, UINT(i), text, sizeof text, MF_BYPOSITION);
        GetMenuState(menu, UINT(i), MF_BYPOSITION);
        GetMenuItemID(menu, i);
        if (HMENU sub = GetSubMenu(menu, i))
            Walk(sub, depth + 1);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (!StartFuzzDesktop())
        return 0;
    HINSTANCE m = ModuleWith(4, data, size);
    if (HMENU menu = LoadMenu(m, MAKEINTRESOURCE(1))) {
        Walk(menu, 0);
        // The menu bar of a window is measured and painted from the items.
        HWND hwnd = CreateWindow("Fuzz", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200,
                                 nullptr, menu, nullptr, nullptr);
        win16::RunUntilIdle();
        if (hwnd) {
            SetMenu(hwnd, nullptr);
            DestroyWindow(hwnd);
        }
        DestroyMenu(menu);
    }
    win16::UnregisterModules();
    return 0;
}
