#include "host/frame_buffer.h"

#include <algorithm>
#include <cstring>

namespace host {

void FrameBuffer::resize(int width, int height, std::uint32_t fill) {
    width_ = std::max(width, 1);
    height_ = std::max(height, 1);
    pixels_.assign(std::size_t(width_) * std::size_t(height_), fill);
    written_top_ = 0;
    written_bottom_ = height_;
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


PixelRect changed_rect(const FrameBuffer& now, const FrameBuffer& before, int top, int bottom) {
    const int w = now.width();
    const std::size_t row_bytes = std::size_t(w) * sizeof(std::uint32_t);
    top = std::max(top, 0);
    bottom = std::min(bottom, now.height());
    auto same = [&](int y) { return std::memcmp(now.row(y), before.row(y), row_bytes) == 0; };
    while (top < bottom && same(top))
        ++top;
    while (bottom > top && same(bottom - 1))
        --bottom;
    if (top >= bottom)
        return {};
    // Both ends of the band's rows differ; the rows between may or may not.
    int left = w, right = 0;
    for (int y = top; y < bottom; ++y) {
        const std::uint32_t* a = now.row(y);
        const std::uint32_t* b = before.row(y);
        int x = 0;
        while (x < left && a[x] == b[x])
            ++x;
        if (x == w)
            continue; // an unchanged row inside the band
        left = std::min(left, x);
        int r = w;
        while (r > right && a[r - 1] == b[r - 1])
            --r;
        right = std::max(right, r);
    }
    return {left, top, right, bottom};
}

} // namespace host
