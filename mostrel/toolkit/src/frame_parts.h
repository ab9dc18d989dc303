#pragma once
// The framed windows of the line editor's dialog and of help: a control with a
// border, a title bar and its buttons, and scroll bars when asked.
#include "mostrel/border.h"
#include "mostrel/button.h"
#include "mostrel/scroll.h"
#include "mostrel/title.h"

namespace mostrel {

inline Control* FramedControl(const char* name, std::uint16_t window_flags,
                              std::uint16_t control_flags, bool maximise, bool scroll_bars) {
    auto* control = new Control(name, window_flags, control_flags, nullptr);
    WinInsert(control, new Border);
    WinInsert(control, TitleNew());
    WinInsert(control, new String("ClsButn", nullptr, 0, nullptr));
    if (maximise)
        WinInsert(control, new String("MaxButn", nullptr, 0, nullptr));
    if (scroll_bars) {
        ScrollAttachV(control);
        ScrollAttachH(control);
    }
    return control;
}

} // namespace mostrel
