#pragma once
// A small picture drawn with characters, one a pixel, stretched to any size
// at its hot point; button faces, icons and frames are drawn with it.
#include <cstdint>
#include <vector>

#include "mostrel/resource.h"
#include "mostrel/window.h"

namespace mostrel {

struct PixelImage {
    std::int16_t width = 0; // the first row's length
    std::int16_t rows = 0;
    std::int16_t hot_x = 0; // width and rows when there is no "*"
    std::int16_t hot_y = 0;
    std::vector<const char*> row; // "Pixels"
    RsrList colours;              // "Attrs"
};

void PixelImageLoad(PixelImage& image, const Window& window);
// Draws into target (screen coordinates) within clip. The hot column and row
// stretch to fill the target; their crossing is filled only with fill set.
void PixelImageDraw(const PixelImage& image, const Rect& clip, const Rect& target,
                    std::uint8_t default_colour, bool high_nibble, bool fill);

// A window drawn from a pixel image; its painting is left to the classes
// built on it.
class IconWindow : public Window {
public:
    IconWindow(const char* name, std::uint16_t window_flags) : Window(name, window_flags) {}
    PixelImage image;
};

void IconWindowLoad(IconWindow& window);
// Over the window's screen rectangle, within its port's clip.
void IconWindowDraw(IconWindow& window, std::uint8_t default_colour, bool high_nibble, bool fill);

} // namespace mostrel
