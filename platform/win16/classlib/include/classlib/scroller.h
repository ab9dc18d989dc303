#pragma once
// The scroller: scrolls a window's contents in units, within a range of positions
// (0 to the range, in units), from its scroll bars, and moves the drawing origin
// while the window paints.
#include "classlib/window.h"

namespace cl {

class Scroller {
public:
    Scroller(Window* window, int x_unit, int y_unit, long x_range, long y_range);

    Window* window;
    long x_pos = 0, y_pos = 0;
    long x_range, y_range;
    int x_unit, y_unit;
    int x_line = 1, y_line = 1; // units a line step moves
    int x_page = 1, y_page = 1; // units a page step moves (the client size)
    bool auto_org = true;       // painting sees the document origin
    bool track_mode = true;     // the contents follow the thumb while it is dragged

    void SetUnits(int x, int y);
    void SetRange(long x, long y);
    // Page steps from the client size.
    void SetPageSize();
    // Shows the range and position on the window's scroll bars.
    void SetSBarRange();
    void ScrollTo(long x, long y);
    void ScrollBy(long dx, long dy) { ScrollTo(x_pos + dx, y_pos + dy); }
    // The scroll bar codes of WM_HSCROLL and WM_VSCROLL.
    void HScroll(WORD code, int thumb);
    void VScroll(WORD code, int thumb);
    void BeginView(HDC dc, PAINTSTRUCT& ps);
    void EndView();
    // Does the rectangle (document pixels) show in the client area?
    bool IsVisibleRect(long x, long y, int w, int h) const;

private:
    long Step(WORD code, int thumb, long pos, int line, int page, long range) const;
    HDC view_dc_ = nullptr;
    POINT saved_org_{};
};

} // namespace cl
