#pragma once
// The title bar across the top of a control; highlighted while its owner is
// active, and dragging it moves the owner.
#include "mostrel/text_window.h"

namespace mostrel {

class Title : public Text {
public:
    Title();
    void LoadResources() override;
    void OwnerActivated() override;
    void OwnerDeactivated() override;
    void Activate() override { OwnerActivated(); }
    void Deactivate() override { OwnerDeactivated(); }
    void Layout(Rect* inner) override;
    void HandleEvent(Event& event) override;

    std::uint8_t current = 0;     // "Acur"
    std::uint8_t band_colour = 0; // "Amove"
    std::uint8_t normal = 0;
    std::uint8_t highlighted = 0;
};

Title* TitleNew();

// Lets the user drag an outline of rect (screen coordinates) by the mouse
// from grab, kept within bounds; true, and rect moved, when it ended by a
// release.
// Draws (and, drawn again, erases) an outline on the whole screen by
// exclusive or.
void DragOutline(const Rect& rect, int colour, int style);
bool DragRect(Rect& rect, int colour, Point grab, const Rect& bounds);
// Drags the owner's outline within its parent (the screen for a window of
// the display) under a fixed mouse shape; true, with the new place in the
// parent's coordinates, when it ended by a release.
bool DragOwner(Control& owner, int colour, int shape, Point grab, Rect& place);

// The first column of a text of length in a row of width: 0 centres, n > 0
// starts at n, n < 0 ends n columns before the row's end.
int TitleColumn(int where, int width, int length);

} // namespace mostrel
