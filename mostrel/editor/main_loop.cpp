// The editor's event loop.
#include "editor/main_loop.h"

#include "editor/commands.h"
#include "mostrel/events.h"

namespace mostrel::editor {

// Stays null until the status line exists; LoopTurn skips it while null.
void (*StatusUpdate)() = nullptr;

LoopState& Loop() {
    static LoopState state;
    return state;
}

// Idle work runs only for a kEvNone event. When a stage ends the staged update, a status rewrite
// is requested and the turn ends. Idle events with no work left still reach the desktop.
bool LoopTurn(Control& desktop, Event& event) {
    LoopState& loop = Loop();
    EventGet(event);
    if (event.type == kEvNone) {
        if (loop.stage != 0) {
            CommandStateUpdate();
            if (loop.stage == 0) {
                loop.status = 1;
                event.consumed = 1;
                return true;
            }
        }
        if (loop.status) {
            if (StatusUpdate)
                StatusUpdate();
            loop.status = 0;
            event.consumed = 1;
            return true;
        }
    }
    desktop.HandleEvent(event);
    // A refresh request raised while the event was handled starts the staged update at once.
    if (loop.refresh)
        CommandStateUpdate();
    ConMenuCheck();
    return false;
}

void MainLoop(Control& desktop) {
    Event event;
    while (Loop().quit == 0) {
        // A fresh event each turn, so no field carries over from the previous event.
        event = Event{};
        LoopTurn(desktop, event);
    }
}

} // namespace mostrel::editor
