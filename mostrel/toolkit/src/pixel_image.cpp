#include "mostrel/pixel_image.h"

#include <cstring>

#include "mostrel/screen_port.h"

namespace mostrel {

void PixelImageLoad(PixelImage& image, const Window& window) {
    image = PixelImage{};
    const RsrTexts texts = RsrStrs(&window.context, nullptr, "Pixels");
    image.row = texts.All();
    image.colours = RsrChars(&window.context, nullptr, "Attrs");
    image.rows = std::int16_t(image.row.size());
    image.width = image.row.empty() ? 0 : std::int16_t(std::strlen(image.row[0]));
    image.hot_x = image.width;
    image.hot_y = image.rows;
    for (int y = 0; y < image.rows; ++y) {
        if (const char* star = std::strchr(image.row[y], '*')) {
            image.hot_x = std::int16_t(star - image.row[y]);
            image.hot_y = std::int16_t(y);
            break;
        }
    }
}

namespace {

// Where image column (or row) i lands in the target: its start and extent.
struct Span {
    int start, length;
};
Span Place(int i, int hot, int extra) {
    if (i < hot)
        return {i, 1};
    if (i == hot)
        return {hot, extra};
    return {i + extra - 1, 1};
}

} // namespace

void PixelImageDraw(const PixelImage& image, const Rect& clip, const Rect& target,
                    std::uint8_t default_colour, bool high_nibble, bool fill) {
    if (image.width <= 0 || image.rows <= 0 || target.empty())
        return;
    const int extra_w = std::max(0, target.x2 - target.x1 + 1 - image.width + 1);
    const int extra_h = std::max(0, target.y2 - target.y1 + 1 - image.rows + 1);
    auto colour_of = [&](char c) {
        const int k = c - '0';
        const std::uint8_t byte =
            k >= 0 && k < image.colours.count ? std::uint8_t(image.colours.Get(k)) : default_colour;
        return high_nibble ? byte >> 4 : byte & 0x0F;
    };
    ScreenPort port;
    PortClip(port, RectIntersect(clip, target));
    if (port.clip_empty)
        return;
    port.Begin();
    for (int y = 0; y < image.rows; ++y) {
        const Span sy = Place(y, image.hot_y, extra_h);
        // Rows shorter than the first count as the default colour.
        const char* line = image.row[y];
        const int length = int(strnlen(line, std::size_t(image.width)));
        for (int x = 0; x < image.width;) {
            // Runs of one colour are filled at once.
            const Span sx = Place(x, image.hot_x, extra_w);
            const int colour = colour_of(x < length ? line[x] : ' ');
            int end = x + 1;
            while (end < image.width && end != image.hot_x && x != image.hot_x &&
                   colour_of(end < length ? line[end] : ' ') == colour)
                ++end;
            const bool crossing = x == image.hot_x && y == image.hot_y;
            const Span last = Place(end - 1, image.hot_x, extra_w);
            if (sy.length > 0 && (!crossing || fill)) {
                const Rect r{std::int16_t(target.x1 + sx.start), std::int16_t(target.y1 + sy.start),
                             std::int16_t(target.x1 + last.start + last.length - 1),
                             std::int16_t(target.y1 + sy.start + sy.length - 1)};
                if (!r.empty())
                    port.FillRect(r, colour);
            }
            x = end;
        }
    }
    port.End();
}

void IconWindowLoad(IconWindow& window) {
    PixelImageLoad(window.image, window);
}

void IconWindowDraw(IconWindow& window, std::uint8_t default_colour, bool high_nibble, bool fill) {
    Rect target = window.rect;
    WinRectToScreen(window.parent, target);
    PixelImageDraw(window.image, window.port.clip, target, default_colour, high_nibble, fill);
}

} // namespace mostrel
