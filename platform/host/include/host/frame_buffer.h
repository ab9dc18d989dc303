#pragma once
// The picture a program shows: 32-bit pixels 0x00RRGGBB, row after row. It
// remembers which rows were handed out for writing since it was last shown, so
// that showing it again looks only there.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace host {

class FrameBuffer {
public:
    FrameBuffer() = default;
    FrameBuffer(int width, int height, std::uint32_t fill = 0) { resize(width, height, fill); }

    // Every pixel takes the fill value; sizes below 1 become 1.
    void resize(int width, int height, std::uint32_t fill = 0);

    int width() const { return width_; }
    int height() const { return height_; }
    std::uint32_t* row(int y) {
        written_top_ = std::min(written_top_, y);
        written_bottom_ = std::max(written_bottom_, y + 1);
        return pixels_.data() + std::size_t(y) * std::size_t(width_);
    }
    const std::uint32_t* row(int y) const {
        return pixels_.data() + std::size_t(y) * std::size_t(width_);
    }
    std::uint32_t* data() {
        written_top_ = 0;
        written_bottom_ = height_;
        return pixels_.data();
    }
    const std::uint32_t* data() const { return pixels_.data(); }

    // The rows [top, bottom) that may have been written since forget_written();
    // top >= bottom when none was. Pixels outside them are as they were then.
    int written_top() const { return std::max(written_top_, 0); }
    int written_bottom() const { return std::min(written_bottom_, height_); }
    bool written() const { return written_top() < written_bottom(); }
    void forget_written() {
        written_top_ = height_;
        written_bottom_ = 0;
    }

    // Reads outside the buffer give 0; writes outside are dropped.
    std::uint32_t pixel(int x, int y) const {
        return contains(x, y) ? row(y)[x] : 0;
    }
    void set_pixel(int x, int y, std::uint32_t value) {
        if (contains(x, y))
            row(y)[x] = value;
    }
    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }

    // Equal pictures: the same size and pixels, whatever was written.
    friend bool operator==(const FrameBuffer& a, const FrameBuffer& b) {
        return a.width_ == b.width_ && a.height_ == b.height_ && a.pixels_ == b.pixels_;
    }

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint32_t> pixels_;
    int written_top_ = 0;
    int written_bottom_ = 0;
};

constexpr std::uint32_t rgb(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    return (std::uint32_t{r} << 16) | (std::uint32_t{g} << 8) | b;
}

// Copies the frame into a presentation surface of opaque ARGB pixels with the given
// pitch in bytes: the per-frame work of showing a picture.
void convert_for_presentation(const FrameBuffer& frame, void* destination, int pitch);

// A rectangle of frame-buffer pixels, right and bottom excluded.
struct PixelRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool empty() const { return left >= right || top >= bottom; }
    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

// The smallest rectangle that holds every pixel in which now differs from
// before, looking only at rows [top, bottom); both pictures have one size.
PixelRect changed_rect(const FrameBuffer& now, const FrameBuffer& before, int top, int bottom);

} // namespace host
