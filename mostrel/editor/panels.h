#pragma once
// Attribute panels, the copy regime and the status line.
#include <cstdint>

namespace mostrel::editor {

// 1: transformations work on a copy of the selection.
std::uint16_t CopyRegime();

} // namespace mostrel::editor
