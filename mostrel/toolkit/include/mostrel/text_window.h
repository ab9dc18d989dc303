#pragma once
// A window showing a grid of character cells in a bitmap font, its columns
// on multiples of the cell width; prompt lines, lists, menus and title bars
// build on it.
#include <memory>

#include "mostrel/cell_buffer.h"
#include "mostrel/window.h"

namespace mostrel {

enum TextPlacement : std::uint8_t {
    kDockTop = 0x01,
    kDockBottom = 0x02,
    kDockLeft = 0x04,
    kDockRight = 0x08,
    kDockAll = 0x0F,
    kCellsTop = 0x10,
    kCellsBottom = 0x20,
    kCellsLeft = 0x40,
    kCellsRight = 0x80,
};

class Text : public Window {
public:
    Text(const char* name, std::uint16_t window_flags, std::uint8_t placement);
    void LoadResources() override;
    void Destroy(int flags) override;
    void Activate() override { flags |= kWinActive; }
    void Deactivate() override { flags = std::uint16_t(flags & ~kWinActive); }
    void Layout(Rect* inner) override;
    void Paint(const Rect& rect, int mode, Window* child) override;

    std::int16_t column_offset = 0;
    std::int16_t row_offset = 0;
    std::uint8_t background = 1;
    std::int16_t origin_x = 0;
    std::int16_t origin_y = 0;
    std::uint8_t cell_height = 8;
    std::uint8_t cell_width = 8;
    std::uint8_t gap = 0; // a gap as high as the cell would leave no room for glyphs
    std::unique_ptr<CellBuffer> buffer;
    std::uint8_t attribute = 0;
    std::uint8_t placement = 0;
    std::uint8_t font = 0;
};

// Cells to screen pixels and back; cells are cut to the buffer, and without a
// buffer the cells are empty.
Rect TextCellsToScreen(const Text& text, Rect cells);
Rect TextScreenToCells(const Text& text, Rect screen);
Point TextCellToPoint(const Text& text, Point cell);
Point TextPointToCell(const Text& text, Point screen);
// Repaints the cells' part of the window.
void TextInvalidateCells(Text& text, const Rect& cells);
// Fills the cells' screen rectangle: with outset one pixel larger all round
// (clipped to clip when given); without, trimmed to the glyphs' rows.
void TextFillCells(Text& text, const Rect& cells, int colour, bool outset, const Rect* clip);
// Scroll the cells' pixels by whole rows or columns when they are all on
// screen and the text's owner is active; false when nothing moved.
bool TextScrollV(Text& text, const Rect& cells, int rows);
bool TextScrollH(Text& text, const Rect& cells, int columns);

} // namespace mostrel
