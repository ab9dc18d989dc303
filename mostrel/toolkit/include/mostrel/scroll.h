#pragma once
// Scroll bars: two end buttons, a thumb and a track, at one edge of a
// control, showing a target's page of items within its range.
#include "mostrel/button.h"

namespace mostrel {

struct ScrollGeometry {
    std::int16_t first = 0, last = 0, track = 0, thumb = 0, offset = 0;
    friend bool operator==(const ScrollGeometry&, const ScrollGeometry&) = default;
};

// Corrects position against range and page; s1 and s2 are the end pictures'
// sizes along a bar of length pixels.
ScrollGeometry ScrollMeasure(int length, int s1, int s2, std::uint32_t range,
                             std::uint32_t& position, std::uint32_t page);

class Scroll : public Window {
public:
    explicit Scroll(bool vertical);
    void LoadResources() override;
    void Destroy(int flags) override;
    void Layout(Rect* inner) override;
    void Update() override;
    // The thumb's drag, forwarded by the thumb button.
    void HandleEvent(Event& event) override;
    void Paint(const Rect& rect, int mode, Window* child) override;

    // Recomputes the geometry; true when it changed.
    bool Measure();

    std::uint32_t page = 0, range = 0, position = 0;
    std::int16_t length = 0;
    Window* target = nullptr;
    std::uint8_t is_left = 0;
    std::uint8_t painted = 0;
    ScrollGeometry geometry;
    String* first = nullptr;
    String* thumb = nullptr;
    String* last = nullptr;
    std::uint16_t fill = 0;
    std::uint8_t thickness = 0; // "Length"
    std::uint8_t band_colour = 0;
    std::uint8_t vertical = 0;
};

Scroll* ScrollAttachV(Control* control);
Scroll* ScrollAttachH(Control* control);
void ScrollShowV(Control* control, int mode);
void ScrollShowH(Control* control, int mode);
Scroll* ScrollBindV(Window* window);
Scroll* ScrollBindH(Window* window);
void ScrollGetV(Scroll* bar, std::uint32_t* range, std::uint32_t* position, std::uint32_t* page);
void ScrollGetH(Scroll* bar, std::uint32_t* range, std::uint32_t* position, std::uint32_t* page);
void ScrollSetV(Scroll* bar, std::uint32_t range, std::uint32_t position, std::uint32_t page);
void ScrollSetH(Scroll* bar, std::uint32_t range, std::uint32_t position, std::uint32_t page);

} // namespace mostrel
