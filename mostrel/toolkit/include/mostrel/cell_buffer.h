#pragma once
// A grid of character cells, row after row; a cell is the character code and
// its attribute.
#include <cstdint>
#include <memory>

#include "mostrel/rect.h"

namespace mostrel {

class CellBuffer {
public:
    // No cell memory when width * height is below 1 or beyond 32,767 cells.
    CellBuffer(std::int16_t width, std::int16_t height);
    ~CellBuffer();
    CellBuffer(const CellBuffer&) = delete;
    CellBuffer& operator=(const CellBuffer&) = delete;

    std::int16_t width() const { return width_; }
    std::int16_t height() const { return height_; }
    // Two bytes a cell: character, attribute; null without cell memory.
    std::uint8_t* cells() const { return cells_; }

private:
    std::int16_t width_;
    std::int16_t height_;
    std::uint8_t* cells_ = nullptr;
};

// Rect null: the whole buffer; else its part inside the buffer.
void CellFill(CellBuffer& buffer, std::uint8_t attribute, std::uint8_t character, const Rect* rect);
void CellAttr(CellBuffer& buffer, std::uint8_t attribute, const Rect* rect);
// Length 0 or less: the whole text.
void CellWrite(CellBuffer& buffer, int column, int row, const char* text, std::uint8_t attribute,
               int length);
void CellWriteCentred(CellBuffer& buffer, int row, const char* text, std::uint8_t attribute);
// Copies the characters of count cells from (column, row) onwards, across row
// ends, stopping at the end of the buffer; returns the number copied.
int CellRead(const CellBuffer& buffer, int column, int row, char* out, int count);

} // namespace mostrel
