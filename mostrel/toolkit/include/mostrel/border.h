#pragma once
// The frame round a control: drawn from a pixel image whose hot point gives
// the frame's thickness; moves and resizes the control by mouse or keys.
#include "mostrel/pixel_image.h"

namespace mostrel {

class Border : public IconWindow {
public:
    Border();
    void LoadResources() override;
    void Activate() override {}
    void Deactivate() override {}
    void Layout(Rect* inner) override;
    void Update() override;
    void HandleEvent(Event& event) override;
    void Paint(const Rect& rect, int mode, Window* child) override;

    // Thickness of the frame on each side, from the image's hot point.
    Rect Thickness() const;

    std::uint16_t movable = 0;
    std::uint16_t resizable = 0;
    std::int16_t corner_x = 0;    // "Xdelta"
    std::int16_t corner_y = 0;    // "Ydelta"
    std::uint8_t band_colour = 0; // "Amove"
    std::uint8_t shapes[4] = {};  // "Mouse"

private:
    void KeyboardMove();
    void MouseMove(const Event& press, int zone_x, int zone_y);
    void Band(const Rect& band);
    void Finish(const Event& last, bool drawn, Rect band, bool accept);
    bool Highlight();
};

// 0 left or top, 2 right or bottom, 1 middle, for one axis of a border.
int BorderZone(int at, int first, int last, int corner);
// The mouse shape index of a zone pair, -1 for the middle of both.
int BorderShape(int zone_x, int zone_y);

} // namespace mostrel
