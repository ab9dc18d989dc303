/*
 * Helpers for integer rectangles with inclusive corners: a rectangle covers x1 to x2 and y1 to y2,
 * so a single cell has x1 == x2. Intersection and union take corner-wise max and min, and
 * RectSubtract splits one rectangle minus another into up to four pieces.
 */
#include "mostrel/rect.h"

#include <algorithm>

namespace mostrel {

bool RectEqual(const Rect& a, const Rect& b) {
    return a == b;
}

bool RectContains(const Rect& r, Point p) {
    return p.x >= r.x1 && p.x <= r.x2 && p.y >= r.y1 && p.y <= r.y2;
}

void RectOffset(Rect& r, Point p) {
    r.x1 = std::int16_t(r.x1 + p.x);
    r.y1 = std::int16_t(r.y1 + p.y);
    r.x2 = std::int16_t(r.x2 + p.x);
    r.y2 = std::int16_t(r.y2 + p.y);
}

// Makes r relative to the top-left corner of s; the far corner of s is not used.
void RectOffsetBack(Rect& r, const Rect& s) {
    r.x1 = std::int16_t(r.x1 - s.x1);
    r.y1 = std::int16_t(r.y1 - s.y1);
    r.x2 = std::int16_t(r.x2 - s.x1);
    r.y2 = std::int16_t(r.y2 - s.y1);
}

// Disjoint inputs give x1 > x2 or y1 > y2.
Rect RectIntersect(const Rect& a, const Rect& b) {
    return {std::max(a.x1, b.x1), std::max(a.y1, b.y1), std::min(a.x2, b.x2), std::min(a.y2, b.y2)};
}

// The bounding box of both, which covers any gap between them.
Rect RectUnion(const Rect& a, const Rect& b) {
    return {std::min(a.x1, b.x1), std::min(a.y1, b.y1), std::max(a.x2, b.x2), std::max(a.y2, b.y2)};
}

// Cuts a top band, then a left piece, a right piece and a bottom band, each from what remains of
// a, so no two pieces overlap. For example, a = (0,0,9,9) minus b = (3,3,5,5) gives (0,0,9,2),
// (0,3,2,5), (6,3,9,5) and (0,6,9,9).
RectPieces RectSubtract(const Rect& a, const Rect& b) {
    RectPieces out;
    if (b.empty() || RectIntersect(a, b).empty()) {
        if (!a.empty())
            out.piece[out.count++] = a;
        return out;
    }
    Rect w = a;
    Rect bottom{};
    bool has_bottom = false;
    if (b.y1 > w.y1) {
        out.piece[out.count] = w;
        out.piece[out.count++].y2 = std::int16_t(b.y1 - 1);
        w.y1 = b.y1;
    }
    if (b.y2 < w.y2) {
        bottom = w;
        bottom.y1 = std::int16_t(b.y2 + 1);
        has_bottom = true;
        w.y2 = b.y2;
    }
    if (b.x1 > w.x1) {
        out.piece[out.count] = w;
        out.piece[out.count++].x2 = std::int16_t(b.x1 - 1);
        w.x1 = b.x1;
    }
    if (b.x2 < w.x2) {
        out.piece[out.count] = w;
        out.piece[out.count++].x1 = std::int16_t(b.x2 + 1);
        w.x2 = b.x2;
    }
    if (has_bottom)
        out.piece[out.count++] = bottom;
    return out;
}

} // namespace mostrel
