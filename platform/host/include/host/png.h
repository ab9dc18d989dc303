#pragma once
// Pictures to and from PNG files (snapshots of a frame buffer).
#include <optional>
#include <string>

#include "host/frame_buffer.h"

namespace host {

// Writes an RGB PNG whole under a temporary name, then renames it into place;
// on failure the old file stays and the reason is in error.
bool write_png(const std::string& path, const FrameBuffer& frame, std::string* error = nullptr);
// Reads any PNG that libpng reads, as opaque RGB; nullopt with a reason on failure.
std::optional<FrameBuffer> read_png(const std::string& path, std::string* error = nullptr);

} // namespace host
