#pragma once
// The picture a program shows: 32-bit pixels 0x00RRGGBB, row after row.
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
    std::uint32_t* row(int y) { return pixels_.data() + std::size_t(y) * std::size_t(width_); }
    const std::uint32_t* row(int y) const {
        return pixels_.data() + std::size_t(y) * std::size_t(width_);
    }
    std::uint32_t* data() { return pixels_.data(); }
    const std::uint32_t* data() const { return pixels_.data(); }

    // Reads outside the buffer give 0; writes outside are dropped.
    std::uint32_t pixel(int x, int y) const {
        return contains(x, y) ? row(y)[x] : 0;
    }
    void set_pixel(int x, int y, std::uint32_t value) {
        if (contains(x, y))
            row(y)[x] = value;
    }
    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }

    friend bool operator==(const FrameBuffer&, const FrameBuffer&) = default;

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint32_t> pixels_;
};

constexpr std::uint32_t rgb(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    return (std::uint32_t{r} << 16) | (std::uint32_t{g} << 8) | b;
}

// Copies the frame into a presentation surface of opaque ARGB pixels with the given
// pitch in bytes: the per-frame work of showing a picture.
void convert_for_presentation(const FrameBuffer& frame, void* destination, int pitch);

} // namespace host
