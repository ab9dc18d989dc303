#pragma once
// The drawing interface through which every window paints and every picture
// item draws itself. The screen implements it once; the picture editor again
// for its plotters, so each operation's contract below holds for all of them:
// coordinates are the device's (y grows downwards); lines include both end
// points and rectangles all four edges; only MoveTo and LineTo change the
// current point, and LineTo leaves it at its target even when nothing was
// drawn; drawing happens between Begin and End; PolyBegin .. PolyEnd encloses
// the LineTo and Conic calls that outline one filled area, RegionBegin(0) ..
// RegionBegin(1) .. RegionEnd the two boundaries of a filled band.
#include <cstdint>

#include "mostrel/rect.h"

namespace mostrel {

class GraphicObject {
public:
    virtual ~GraphicObject() = default;

    // Fills rect (inclusive) with a fill number: 0-15 solid colours, 16 and
    // up the patterns of the display.
    virtual void FillRect(const Rect& rect, int fill) = 0;
    virtual void FillClip(int fill) = 0;
    // Lines between the two ends (in either order); style indexes the line
    // style table.
    virtual void HLine(int x1, int x2, int y, int colour, int style) = 0;
    virtual void VLine(int x, int y1, int y2, int colour, int style) = 0;
    virtual void FrameRect(const Rect& rect, int colour, int style, bool exclusive_or) = 0;
    // A string (length 0: all of it) in a bitmap font, anchored by the
    // justification code.
    virtual void Text(Point point, const char* text, int colour, int font, int length,
                      int justification) = 0;
    // Multi-line attributed text.
    virtual void AttrText(Point point, const char* text, int justification) = 0;
    virtual Point TextSize(const char* text, int font, int length);
    virtual Point AttrTextSize(const char* text);
    virtual void SetColour(int colour) = 0;
    virtual void SetLineStyle(int style) = 0;
    virtual void SetFill(int fill) = 0;
    virtual void MoveTo(Point point) = 0;
    virtual void LineTo(Point point) = 0;
    virtual void Begin() = 0;
    virtual void End() = 0;
    virtual void PolyBegin() = 0;
    virtual void PolyEnd() = 0;
    virtual void PolyEndWith(int fill) = 0;
    // The arc of a*dx^2 + b*dx*dy + c*dy^2 = f from start to end, both
    // relative to the centre; start == end draws the whole curve.
    virtual void Conic(Point centre, int a, int b, int c, std::int64_t f, Point start,
                       Point end) = 0;
    // Side 0 starts the left boundary, 1 the right one.
    virtual void RegionBegin(int side) = 0;
    virtual void RegionEnd(int first_row, int last_row) = 0;
    virtual void RegionEndWith(int first_row, int last_row, int fill) = 0;
    // Stamps pen n centred on the point.
    virtual void Pen(Point point, int pen) = 0;
    virtual Point PenSize(int pen);
};

// A drawing surface with a clip rectangle whose geometric operations do
// nothing until a derived port supplies them.
class PortBase : public GraphicObject {
public:
    void FillRect(const Rect&, int) override {}
    void FillClip(int) override {}
    void HLine(int, int, int, int, int) override {}
    void VLine(int, int, int, int, int) override {}
    void FrameRect(const Rect&, int, int, bool) override {}
    void MoveTo(Point) override {}
    void LineTo(Point) override {}
    void Begin() override {}
    void End() override {}
    void PolyBegin() override {}
    void PolyEndWith(int) override {}
    void Conic(Point, int, int, int, std::int64_t, Point, Point) override {}
    void RegionBegin(int) override {}
    void RegionEndWith(int, int, int) override {}
    void Pen(Point, int) override {}

    Rect clip; // screen coordinates, inclusive
};

} // namespace mostrel
