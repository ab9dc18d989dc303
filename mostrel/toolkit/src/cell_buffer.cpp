#include "mostrel/cell_buffer.h"

#include <cstring>

#include "mostrel/heap.h"

namespace mostrel {

CellBuffer::CellBuffer(std::int16_t width, std::int16_t height) : width_(width), height_(height) {
    std::int32_t cells = std::int32_t(width) * height;
    if (width > 0 && height > 0 && cells < 32768) {
        cells_ = static_cast<std::uint8_t*>(HeapNew(std::uint16_t(cells * 2)));
        std::memset(cells_, 0, std::size_t(cells) * 2);
    }
}

CellBuffer::~CellBuffer() {
    HeapDelete(cells_);
}

namespace {

template <class Cell> void ForCells(CellBuffer& b, const Rect* rect, Cell cell) {
    if (b.cells() == nullptr)
        return;
    Rect all{0, 0, std::int16_t(b.width() - 1), std::int16_t(b.height() - 1)};
    Rect r = rect ? RectIntersect(*rect, all) : all;
    for (int y = r.y1; y <= r.y2; ++y)
        for (int x = r.x1; x <= r.x2; ++x)
            cell(b.cells() + (std::size_t(y) * std::size_t(b.width()) + std::size_t(x)) * 2);
}

} // namespace

void CellFill(CellBuffer& buffer, std::uint8_t attribute, std::uint8_t character,
              const Rect* rect) {
    ForCells(buffer, rect, [&](std::uint8_t* cell) {
        cell[0] = character;
        cell[1] = attribute;
    });
}

void CellAttr(CellBuffer& buffer, std::uint8_t attribute, const Rect* rect) {
    ForCells(buffer, rect, [&](std::uint8_t* cell) { cell[1] = attribute; });
}

void CellWrite(CellBuffer& buffer, int column, int row, const char* text, std::uint8_t attribute,
               int length) {
    if (buffer.cells() == nullptr || text == nullptr || row < 0 || row >= buffer.height())
        return;
    if (length <= 0)
        length = int(std::strlen(text));
    if (length > buffer.width() - column)
        length = buffer.width() - column;
    std::uint8_t* line = buffer.cells() + std::size_t(row) * std::size_t(buffer.width()) * 2;
    for (int i = 0; i < length && text[i] != 0; ++i) {
        int x = column + i;
        if (x < 0)
            continue;
        line[x * 2] = std::uint8_t(text[i]);
        line[x * 2 + 1] = attribute;
    }
}

void CellWriteCentred(CellBuffer& buffer, int row, const char* text, std::uint8_t attribute) {
    if (text == nullptr || *text == 0)
        return;
    int length = int(std::strlen(text));
    int column = length >= buffer.width() - 1 ? 0 : (buffer.width() - length) / 2;
    CellWrite(buffer, column, row, text, attribute, 0);
}

int CellRead(const CellBuffer& buffer, int column, int row, char* out, int count) {
    if (buffer.cells() == nullptr || count <= 0 || column < 0 || row < 0)
        return 0;
    std::int32_t cells = std::int32_t(buffer.width()) * buffer.height();
    std::int32_t at = std::int32_t(row) * buffer.width() + column;
    int n = 0;
    for (; n < count && at < cells; ++n, ++at)
        out[n] = char(buffer.cells()[std::size_t(at) * 2]);
    return n;
}

} // namespace mostrel
