#pragma once
// Pictures to and from PNG files (snapshots of a frame buffer).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/frame_buffer.h"

namespace host {

// Writes an RGB PNG whole under a temporary name, then renames it into place;
// on failure the old file stays and the reason is in error.
bool write_png(const std::string& path, const FrameBuffer& frame, std::string* error = nullptr);
// Reads any PNG that libpng reads, as opaque RGB; nullopt with a reason on failure.
std::optional<FrameBuffer> read_png(const std::string& path, std::string* error = nullptr);
// The same in memory (a picture offered on the clipboard); empty or nullopt with
// a reason on failure.
std::vector<std::uint8_t> encode_png(const FrameBuffer& frame, std::string* error = nullptr);
std::optional<FrameBuffer> decode_png(const std::vector<std::uint8_t>& bytes,
                                      std::string* error = nullptr);

} // namespace host
