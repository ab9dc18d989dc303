#pragma once
// The editor's single event loop and the program-wide requests through which
// changes ask for idle-time work.
#include <cstdint>

#include "mostrel/window.h"

namespace mostrel::editor {

struct LoopState {
    std::uint16_t quit = 0;
    std::uint16_t stage = 0;   // command-state update stages still to run
    std::uint16_t refresh = 0; // restart the staged update next turn
    std::uint16_t status = 0;  // rewrite the status line when idle
};
LoopState& Loop();

// Any change of the picture, the selection or the current picture.
inline void RequestRefresh() {
    Loop().refresh = 1;
}

// Rewrites the status line; set when the status line is built.
extern void (*StatusUpdate)();

// One turn: an idle stage, a status rewrite, or an event for the desktop.
// True when the turn ended without delivering the event.
bool LoopTurn(Control& desktop, Event& event);
// Runs until the quit flag is set.
void MainLoop(Control& desktop);

} // namespace mostrel::editor
