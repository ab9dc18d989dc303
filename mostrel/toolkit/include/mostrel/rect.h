#pragma once
// Rectangles of screen or window coordinates, all four inclusive.
#include <array>
#include <cstdint>

namespace mostrel {

struct Point {
    std::int16_t x = 0;
    std::int16_t y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

struct Rect {
    std::int16_t x1 = 0;
    std::int16_t y1 = 0;
    std::int16_t x2 = 0;
    std::int16_t y2 = 0;

    bool empty() const { return x2 < x1 || y2 < y1; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

// Pieces of a rectangle not covered by another: at most four, in the order
// top band, left piece, right piece, bottom band.
struct RectPieces {
    std::array<Rect, 4> piece{};
    int count = 0;
    const Rect* begin() const { return piece.data(); }
    const Rect* end() const { return piece.data() + count; }
};

bool RectEqual(const Rect& a, const Rect& b);
// Whether the point lies inside, edges included.
bool RectContains(const Rect& r, Point p);
void RectOffset(Rect& r, Point p);
void RectOffsetBack(Rect& r, const Rect& s);
Rect RectIntersect(const Rect& a, const Rect& b);
// The bounding rectangle; an empty operand is not treated specially.
Rect RectUnion(const Rect& a, const Rect& b);
RectPieces RectSubtract(const Rect& a, const Rect& b);

} // namespace mostrel
