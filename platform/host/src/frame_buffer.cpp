#include "host/frame_buffer.h"

#include <algorithm>

namespace host {

void FrameBuffer::resize(int width, int height, std::uint32_t fill) {
    width_ = std::max(width, 1);
    height_ = std::max(height, 1);
    pixels_.assign(std::size_t(width_) * std::size_t(height_), fill);
}

void convert_for_presentation(const FrameBuffer& frame, void* destination, int pitch) {
    auto* out = static_cast<std::uint8_t*>(destination);
    const int w = frame.width();
    for (int y = 0; y < frame.height(); ++y) {
        const std::uint32_t* src = frame.row(y);
        auto* dst = reinterpret_cast<std::uint32_t*>(out + std::ptrdiff_t(y) * pitch);
        for (int x = 0; x < w; ++x)
            dst[x] = src[x] | 0xFF000000u;
    }
}

} // namespace host
