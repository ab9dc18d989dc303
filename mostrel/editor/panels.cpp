// Attribute panels, the copy regime and the status line.
#include "editor/panels.h"

namespace mostrel::editor {

namespace {

std::uint16_t gRegime = 1;

} // namespace

std::uint16_t CopyRegime() {
    return gRegime;
}

} // namespace mostrel::editor
