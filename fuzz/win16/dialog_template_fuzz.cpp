// A dialog template comes from a module's resources: any bytes must give a dialog
// or null, never a read past the template; a dialog made is navigated and freed.
// The template reader's result also writes back to bytes that read the same.
#include <cstddef>
#include <cstdint>

#include "fuzz_desktop.h"
#include "fuzz_resources.h"
#include "host/headless_display.h"
#include "win16/desktop.h"
#include "win16/dialog_template.h"
#include "win16/user.h"

namespace {

// Returning TRUE only for WM_INITDIALOG follows the Windows dialog convention: the dialog manager
// then gives focus to the first control, and every other message falls through to default dialog
// handling.
BOOL Proc(HWND, UINT message, WPARAM, LPARAM) {
    return message == WM_INITDIALOG;
}

// Header fields are compared first, including the item count, so the loop below never indexes past
// b.items; items are then compared in order, field by field.
bool SameTemplate(const win16::DialogTemplate& a, const win16::DialogTemplate& b) {
    if (a.style != b.style || a.x != b.x || a.y != b.y || a.cx != b.cx || a.cy != b.cy ||
        a.menu.id != b.menu.id || a.menu.text != b.menu.text || a.class_name != b.class_name ||
        a.caption != b.caption || a.point_size != b.point_size || a.face != b.face ||
        a.items.size() != b.items.size())
        return false;
    for (std::size_t i = 0; i < a.items.size(); ++i) {
        const auto &p = a.items[i], &q = b.items[i];
        if (p.x != q.x || p.y != q.y || p.cx != q.cx || p.cy != q.cy || p.id != q.id ||
            p.style != q.style || p.cls != q.cls || p.class_name != q.class_name ||
            p.text.id != q.text.id || p.text.text != q.text.text || p.data != q.data)
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (!StartFuzzDesktop())
        return 0;
    // A template that the reader accepts must survive being written and read again unchanged; a
    // refused one is not checked further.
    if (auto t = win16::ReadDialogTemplate({data, size})) {
        auto again = win16::ReadDialogTemplate(win16::WriteDialogTemplate(*t));
        if (!again || !SameTemplate(*t, *again))
            __builtin_trap();
    }
    // The same bytes are then loaded as resource type 5, number 1, of a fresh module, so that
    // CreateDialog reads them through the module.
    HINSTANCE m = ModuleWith(5, data, size);
    HWND owner = CreateWindow("Fuzz", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200, nullptr,
                              nullptr, nullptr, nullptr);
    if (HWND dialog = CreateDialog(m, MAKEINTRESOURCE(1), owner, Proc)) {
        ShowWindow(dialog, SW_SHOW);
        // Each key goes to the focused control, or to the dialog when nothing has focus; Return
        // may end the dialog, so IsWindow is checked before each later use.
        for (WPARAM key : {WPARAM(VK_TAB), WPARAM(VK_DOWN), WPARAM(VK_RETURN)}) {
            MSG msg{GetFocus() ? GetFocus() : dialog, WM_KEYDOWN, key, 0, 0, {}};
            IsDialogMessage(dialog, &msg);
        }
        MSG ch{GetFocus() ? GetFocus() : dialog, WM_CHAR, 'n', 0, 0, {}};
        if (IsWindow(dialog))
            IsDialogMessage(dialog, &ch);
        // MapDialogRect turns dialog units into pixels through the dialog's font, so the point
        // size and face read from the template are used here.
        RECT r{0, 0, 100, 100};
        MapDialogRect(dialog, &r);
        // Pending messages are run before the dialog is destroyed, so drawing happens with the
        // template's controls still in place.
        win16::RunUntilIdle();
        if (IsWindow(dialog))
            DestroyWindow(dialog);
    }
    // The owner can be null if CreateWindow failed, and it is destroyed only after the dialog it
    // owns.
    if (owner)
        DestroyWindow(owner);
    win16::UnregisterModules();
    return 0;
}
