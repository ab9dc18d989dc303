#pragma once
// The display: the graphics mode chosen by condition flags or by probing the
// adapter, the root window "Display" covering the screen, the screen port's
// patterns and pens from the resources, the full-screen redraw with its wipe
// and pixel scrolling of a screen rectangle.
#include <cstdint>

#include "mostrel/rect.h"
#include "mostrel/window.h"

namespace mostrel {

// The root window; it paints nothing of its own, a background child does.
class DisplayRoot : public Control {
public:
    DisplayRoot();
};

// -1 before the first start-up, then 1, 4 or 7.
int DisplayMode();
// Null before the first DisplayInit.
DisplayRoot* Display();
int DisplayScrollMin();

// 1 when a mode was set; the first call also makes the root and reads the
// patterns and pens, later ones only set the mode again.
int DisplayInit();
// DisplayInit and the font library; prints the reason and answers 0 on failure.
int DisplayOpen(const char* font_table);
void DisplayClose(int free_fonts);
// Direction 1: the new picture rises from the bottom; -1 falls from the top;
// 0 no wipe.
void DisplayRedraw(int direction);
// Moves the contents of rect by n pixels (down or right for n > 0) and leaves
// in rect the strip to repaint; the distance moved, 0 for none.
int ScreenScrollV(Rect& rect, int n, int colour);
int ScreenScrollH(Rect& rect, int n, int colour);

} // namespace mostrel
