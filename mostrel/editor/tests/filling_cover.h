#pragma once
// What an exact filling's bands cover, read from its stored walls.
#include <algorithm>

#include "editor/items.h"

namespace mostrel::editor::testing {

// How many portions cover the point: inside a band, right of its left walls
// and left of its right walls.
inline int Cover(const FillingPortionList& list, int x, int y) {
    int n = 0;
    for (FillingPortion* p = list.head; p; p = p->next) {
        if (y < p->y_from || y > p->y_to)
            continue;
        int lo = -32768, hi = 32768, l, r;
        for (FillBorder* b = p->left; b; b = b->next)
            if (y >= b->box.y1 && y <= b->box.y2) {
                b->XAt(y, l, r);
                lo = std::max(lo, r);
            }
        for (FillBorder* b = p->right; b; b = b->next)
            if (y >= b->box.y1 && y <= b->box.y2) {
                b->XAt(y, l, r);
                hi = std::min(hi, l);
            }
        n += x > lo && x < hi;
    }
    return n;
}

} // namespace mostrel::editor::testing
