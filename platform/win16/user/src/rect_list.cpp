#include "rect_list.h"

#include <algorithm>

namespace win16 {

bool Empty(const RECT& r) {
    return r.right <= r.left || r.bottom <= r.top;
}

RECT Intersect(const RECT& a, const RECT& b) {
    RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
           std::min(a.bottom, b.bottom)};
    return Empty(r) ? RECT{0, 0, 0, 0} : r;
}

RECT Offset(RECT r, int dx, int dy) {
    return {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

void ClipTo(RectList& list, const RECT& clip) {
    RectList out;
    for (const RECT& r : list) {
        RECT i = Intersect(r, clip);
        if (!Empty(i))
            out.push_back(i);
    }
    list.swap(out);
}

void Subtract(RectList& list, const RECT& cut) {
    if (Empty(cut))
        return;
    RectList out;
    for (const RECT& r : list) {
        RECT i = Intersect(r, cut);
        if (Empty(i)) {
            out.push_back(r);
            continue;
        }
        // Up to four pieces: the bands above and below, then left and right of the cut.
        if (r.top < i.top)
            out.push_back({r.left, r.top, r.right, i.top});
        if (i.bottom < r.bottom)
            out.push_back({r.left, i.bottom, r.right, r.bottom});
        if (r.left < i.left)
            out.push_back({r.left, i.top, i.left, i.bottom});
        if (i.right < r.right)
            out.push_back({i.right, i.top, r.right, i.bottom});
    }
    list.swap(out);
}

void Subtract(RectList& list, const RectList& other) {
    for (const RECT& r : other)
        Subtract(list, r);
}

void Add(RectList& list, const RECT& r) {
    if (Empty(r))
        return;
    RectList piece{r};
    Subtract(piece, list);
    list.insert(list.end(), piece.begin(), piece.end());
}

RECT Bounds(const RectList& list) {
    RECT b{0, 0, 0, 0};
    for (const RECT& r : list) {
        if (Empty(b)) {
            b = r;
            continue;
        }
        b = {std::min(b.left, r.left), std::min(b.top, r.top), std::max(b.right, r.right),
             std::max(b.bottom, r.bottom)};
    }
    return b;
}

void OffsetAll(RectList& list, int dx, int dy) {
    for (RECT& r : list)
        r = Offset(r, dx, dy);
}

} // namespace win16
