#include "host/frame_buffer.h"

#include <algorithm>
#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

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

namespace {

// The first x in [from, to) where the two rows differ, or to; four pixels a
// step where the processor compares them at once.
int first_difference(const std::uint32_t* a, const std::uint32_t* b, int from, int to) {
    int x = from;
#ifdef __SSE2__
    for (; x + 4 <= to; x += 4) {
        const __m128i same =
            _mm_cmpeq_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a + x)),
                            _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + x)));
        const unsigned differ = ~unsigned(_mm_movemask_epi8(same)) & 0xFFFFu;
        if (differ)
            return x + (__builtin_ctz(differ) >> 2);
    }
#endif
    while (x < to && a[x] == b[x])
        ++x;
    return x;
}

// One past the last x in [from, to) where the two rows differ, or from.
int last_difference(const std::uint32_t* a, const std::uint32_t* b, int from, int to) {
    int r = to;
#ifdef __SSE2__
    for (; r - 4 >= from; r -= 4) {
        const __m128i same =
            _mm_cmpeq_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a + r - 4)),
                            _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + r - 4)));
        const unsigned differ = ~unsigned(_mm_movemask_epi8(same)) & 0xFFFFu;
        if (differ)
            return r - 4 + ((31 - __builtin_clz(differ)) >> 2) + 1;
    }
#endif
    while (r > from && a[r - 1] == b[r - 1])
        --r;
    return r;
}

} // namespace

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
    // Each row is looked into only beyond the columns already known to differ,
    // and there only where a plain compare finds a difference.
    int left = w, right = 0;
    for (int y = top; y < bottom; ++y) {
        const std::uint32_t* a = now.row(y);
        const std::uint32_t* b = before.row(y);
        if (left > 0 && std::memcmp(a, b, std::size_t(left) * sizeof(std::uint32_t)) != 0)
            left = first_difference(a, b, 0, left);
        if (right < w &&
            std::memcmp(a + right, b + right, std::size_t(w - right) * sizeof(std::uint32_t)) != 0)
            right = last_difference(a, b, right, w);
    }
    return {left, top, right, bottom};
}

} // namespace host
