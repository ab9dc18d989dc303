// A menu template comes from a module's resources: any bytes must give a menu or
// null, never a read past the template, and the menu must be walkable and freed.
#include <cstddef>
#include <cstdint>

#include "fuzz_resources.h"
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
    HINSTANCE m = ModuleWith(4, data, size);
    if (HMENU menu = LoadMenu(m, MAKEINTRESOURCE(1))) {
        Walk(menu, 0);
        DestroyMenu(menu);
    }
    win16::UnregisterModules();
    return 0;
}
