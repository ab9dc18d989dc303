// The editor's event loop.
#include "editor/main_loop.h"

namespace mostrel::editor {

LoopState& Loop() {
    static LoopState state;
    return state;
}

} // namespace mostrel::editor
