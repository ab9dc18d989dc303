#pragma once
// Framed windows: a control assembled from the frame parts chosen by bits.
#include <cstdint>

#include "mostrel/window.h"

namespace mostrel {

enum FrameParts : std::uint16_t {
    kFrameBorder = 0x01,
    kFrameBackground = 0x02,
    kFrameTitle = 0x04,
    kFrameIconiseButton = 0x08,
    kFrameCloseButton = 0x10,
    kFrameMaximiseButton = 0x20,
    kFrameScrollV = 0x40,
    kFrameScrollH = 0x80,
    kFrameMenuBar = 0x100,
    kFrameQuickMenu = 0x200,
    kFrameIcon = 0x400,
    kFrameKillButton = 0x800,
};

// The parts are inserted in a fixed order, so that each docks inside the ones
// before it: border, background, title, menu bar, buttons, scroll bars, quick
// menu. With kFrameIcon an "IconButn" button stands in for the iconified control.
Control* WinCreateFramed(const char* name, std::uint16_t window_flags, std::uint16_t control_flags,
                         std::uint16_t parts);

} // namespace mostrel
