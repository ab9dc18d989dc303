#pragma once
// The pictures of a module's icon and cursor resources.
#include <cstddef>
#include <cstdint>
#include <optional>

#include "host/display.h"

namespace win16 {

// A cursor file as the host shows a pointer: its mask made transparency, its hot
// spot kept; nothing for a faulty one.
std::optional<host::CursorImage> ReadCursorImage(const std::uint8_t* data, std::size_t size);

} // namespace win16
