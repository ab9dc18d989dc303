#pragma once
// The screen's drawing surface: clips to its rectangle, keeps colour, line
// style with its phase, fill, exclusive-or mode and a current point, and turns
// each drawing operation into graphics-driver commands. Every window holds one.
#include <array>
#include <cstdint>
#include <vector>

#include "mostrel/graphic_object.h"

namespace mostrel {

class GraphicsDriver;
struct FontDesc;

inline constexpr std::array<std::uint16_t, 10> kLineStyles = {
    0xFFFF, 0xF0F0, 0xCCCC, 0x8888, 0xFFF0, 0xFFCC, 0xFF3C, 0xFCFC, 0xC000, 0xFFFF};
constexpr int kFillPatternBase = 16;
constexpr Point kNoLineEnd{10000, 10000};
// Characters of attributed text drawn with one call of Text.
constexpr int kAttrRunMax = 91;

// What all screen ports share: the driver, the display's patterns and pens,
// the one polygon or region being collected, and the suspension of drawing.
struct ScreenShared {
    GraphicsDriver* driver = nullptr;
    Rect display;                                    // the root window's rectangle
    std::vector<std::array<std::uint8_t, 64>> fills; // fill 16 + k is pattern k
    std::vector<std::uint8_t> pen_width;             // "pnW"
    std::vector<std::uint8_t> pen_height;            // "pnH"
    std::vector<std::uint8_t> pen_rows;              // "pnBM": each pen's rows after the last's
    std::uint16_t polygon = 0;                       // nesting of PolyBegin
    std::uint16_t region = 0;
    std::uint16_t suspended = 0; // while above 0, Begin and End do nothing
};
ScreenShared& Screen();

class ScreenPort : public PortBase {
public:
    void FillRect(const Rect& rect, int fill) override;
    void FillClip(int fill) override;
    void HLine(int x1, int x2, int y, int colour, int style) override;
    void VLine(int x, int y1, int y2, int colour, int style) override;
    void FrameRect(const Rect& rect, int colour, int style, bool exclusive_or) override;
    void Text(Point point, const char* text, int colour, int font, int length,
              int justification) override;
    // Lines of text 16 pixels apart, a row of superscripts or subscripts
    // (led by the mark 0xDA or 0xC0) 8 pixels from its neighbours.
    void AttrText(Point point, const char* text, int justification) override;
    // (8 x length - 1, height - 1); (-1, -1) for a font that does not exist.
    Point TextSize(const char* text, int font, int length) override;
    // (8 x longest line - 1, the last line's top + 15).
    Point AttrTextSize(const char* text) override;
    void SetColour(int colour) override;
    void SetLineStyle(int style) override;
    void SetFill(int fill) override;
    void MoveTo(Point point) override;
    void LineTo(Point point) override;
    void Begin() override;
    void End() override;
    void PolyBegin() override;
    void PolyEnd() override;
    void PolyEndWith(int fill) override;
    void Conic(Point centre, int a, int b, int c, std::int64_t f, Point start, Point end) override;
    void RegionBegin(int side) override;
    void RegionEnd(int first_row, int last_row) override;
    void RegionEndWith(int first_row, int last_row, int fill) override;
    void Pen(Point point, int pen) override;
    Point PenSize(int pen) override;

    std::uint16_t clip_empty = 0;
    std::uint8_t colour = 0;
    std::uint16_t style = 0;
    std::uint8_t xor_colour = 0;
    std::uint16_t xor_mode = 0;
    std::uint16_t fill = 0;
    std::uint8_t phase = 0;
    std::uint8_t nesting = 0;
    Point current;
    Point last_end = kNoLineEnd;
    // Inside a group: the driver's pen was set for a fill or text.
    bool pen_lent = false;

private:
    // Driver pattern and pen colour for a fill number; false (nothing set)
    // for a number beyond the patterns.
    bool ApplyFill(int fill);
    void DefaultPattern();
    void GroupPen();
    void TakeGroupPen();
    void StraightLine(bool vertical, int at, int from, int to, int line_colour, int line_style);
    void ProjectOutside(Point p, Point t);
    void DrawGlyphs(GraphicsDriver& drv, int x, int y, const std::uint8_t* codes, int count,
                    int row0, int row1, const FontDesc& font);
};

// Clip of the port: the rectangle within the display.
void PortClip(ScreenPort& port, const Rect& rect);

} // namespace mostrel
