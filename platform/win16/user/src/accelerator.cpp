// Accelerator tables: loaded from a module's resources, matched against key
// messages with the shift state they came with.
#include <memory>

#include "menu_store.h"
#include "user_state.h"
#include "win16/dialog_template.h"
#include "win16/module.h"
#include "win16/resource_image.h"

namespace win16 {
namespace {

std::unordered_map<std::uintptr_t, std::vector<AcceleratorEntry>>& Tables() {
    static std::unordered_map<std::uintptr_t, std::vector<AcceleratorEntry>> tables;
    return tables;
}
std::uintptr_t next_table = 0xACC0;

bool Held(int vk) {
    return GetKeyState(vk) & 0x8000;
}

bool Matches(const AcceleratorEntry& e, const MSG& m) {
    bool alt = (m.lParam & (1L << 29)) != 0;
    if (m.message == WM_KEYDOWN || m.message == WM_SYSKEYDOWN) {
        if (!(e.flags & FVIRTKEY) || e.key != (m.wParam & 0xFF))
            return false;
        return bool(e.flags & FSHIFT) == Held(VK_SHIFT) &&
               bool(e.flags & FCONTROL) == Held(VK_CONTROL) && bool(e.flags & FALT) == alt;
    }
    // Characters: the table's own character, with Alt as the message says.
    return !(e.flags & FVIRTKEY) && e.key == (m.wParam & 0xFF) && bool(e.flags & FALT) == alt;
}

// Where the command sits in a menu: the popup holding it and its state.
bool FindCommand(HMENU menu, UINT cmd, HMENU& popup, UINT& state) {
    Menu* m = FindMenu(menu);
    if (!m)
        return false;
    for (const MenuItem& item : m->items) {
        if (item.popup) {
            if (FindCommand(item.popup, cmd, popup, state))
                return true;
        } else if (!(item.flags & MF_SEPARATOR) && item.id == cmd) {
            popup = menu;
            state = item.flags;
            return true;
        }
    }
    return false;
}

} // namespace

void ResetAccelerators() {
    Tables().clear();
}

} // namespace win16

using namespace win16;

HACCEL LoadAccelerators(HINSTANCE instance, const char* name) {
    const ResourceEntry* e = FindModuleResource(instance, name, RT_ACCELERATOR);
    if (!e)
        return nullptr;
    auto entries = ReadAcceleratorTable(e->data);
    if (!entries)
        return nullptr;
    std::uintptr_t handle = next_table++;
    Tables()[handle] = std::move(*entries);
    return reinterpret_cast<HACCEL>(handle);
}

int TranslateAccelerator(HWND hwnd, HACCEL table, MSG* msg) {
    if (!msg || !IsWindow(hwnd))
        return FALSE;
    if (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN && msg->message != WM_CHAR &&
        msg->message != WM_SYSCHAR)
        return FALSE;
    auto it = Tables().find(reinterpret_cast<std::uintptr_t>(table));
    if (it == Tables().end())
        return FALSE;
    const AcceleratorEntry* hit = nullptr;
    for (const AcceleratorEntry& e : it->second)
        if (Matches(e, *msg)) {
            hit = &e;
            break;
        }
    if (!hit)
        return FALSE;
    UINT cmd = hit->cmd;
    Window* w = Find(hwnd);
    HMENU popup = nullptr;
    UINT state = 0;
    // The program brings its menus up to date first, as when they open; then a
    // disabled item's key does nothing.
    bool in_menu = w->menu && FindCommand(w->menu, cmd, popup, state);
    bool in_system = !in_menu && (w->style & WS_SYSMENU) &&
                     FindCommand(GetSystemMenu(hwnd, FALSE), cmd, popup, state);
    if ((in_menu || in_system) && !GetCapture() && !IsIconic(hwnd)) {
        HMENU top = in_menu ? w->menu : GetSystemMenu(hwnd, FALSE);
        SendMessage(hwnd, WM_INITMENU, reinterpret_cast<WPARAM>(top), 0);
        if (!IsWindow(hwnd))
            return TRUE;
        if (popup != top)
            SendMessage(hwnd, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup), in_system);
        if (!IsWindow(hwnd) || !FindCommand(top, cmd, popup, state))
            return TRUE;
    }
    if ((in_menu || in_system) && (state & (MF_GRAYED | MF_DISABLED)))
        return TRUE;
    if (in_system)
        SendMessage(hwnd, WM_SYSCOMMAND, cmd, 0);
    else
        SendMessage(hwnd, WM_COMMAND, cmd, MAKELPARAM(0, 1));
    return TRUE;
}
