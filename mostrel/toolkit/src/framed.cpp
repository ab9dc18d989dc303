/*
 * Builds a framed control from a bit set of parts. Each chosen part is inserted as a child in a
 * fixed order: border, background, title, menu bar, buttons, the vertical then the horizontal
 * scroll bar, and the quick menu.
 */
#include "mostrel/framed.h"

#include "mostrel/backgrnd.h"
#include "mostrel/border.h"
#include "mostrel/button.h"
#include "mostrel/menu.h"
#include "mostrel/scroll.h"
#include "mostrel/title.h"

namespace mostrel {

Control* WinCreateFramed(const char* name, std::uint16_t window_flags, std::uint16_t control_flags,
                         std::uint16_t parts) {
    // The icon is passed to the Control constructor rather than inserted as a child; without
    // kFrameIcon it gets null.
    Window* icon = nullptr;
    if (parts & kFrameIcon)
        icon = new String("IconButn", nullptr, 0, nullptr);
    auto* frame = new Control(name, window_flags, control_flags, icon);
    if (parts & kFrameBorder)
        WinInsert(frame, new Border);
    if (parts & kFrameBackground)
        WinInsert(frame, new BackGrnd);
    if (parts & kFrameTitle)
        WinInsert(frame, TitleNew());
    if (parts & kFrameMenuBar)
        WinInsert(frame, PopUpNew());
    static constexpr struct {
        std::uint16_t part;
        const char* name;
    } kButtons[] = {{kFrameIconiseButton, "IcnButn"},
                    {kFrameCloseButton, "ClsButn"},
                    {kFrameMaximiseButton, "MaxButn"},
                    {kFrameKillButton, "KillButn"}};
    // Buttons follow the order of this table, not the order of the bit values, so iconise always
    // comes before close, maximise and kill.
    for (const auto& b : kButtons)
        if (parts & b.part)
            WinInsert(frame, new String(b.name, nullptr, 0, nullptr));
    if (parts & kFrameScrollV)
        ScrollAttachV(frame);
    if (parts & kFrameScrollH)
        ScrollAttachH(frame);
    if (parts & kFrameQuickMenu)
        WinInsert(frame, new QuickMenu(""));
    return frame;
}

} // namespace mostrel
