#pragma once
// Regions of the desktop as lists of rectangles that do not overlap: enough for
// visible regions and update areas, which are made of a few window rectangles.
#include <vector>

#include "win16/windef.h"

namespace win16 {

using RectList = std::vector<RECT>;

bool Empty(const RECT& r);
RECT Intersect(const RECT& a, const RECT& b);
RECT Offset(RECT r, int dx, int dy);
// Keeps what lies inside clip.
void ClipTo(RectList& list, const RECT& clip);
// Takes r away from every rectangle of the list.
void Subtract(RectList& list, const RECT& r);
void Subtract(RectList& list, const RectList& other);
// Adds r without creating overlaps.
void Add(RectList& list, const RECT& r);
RECT Bounds(const RectList& list);
void OffsetAll(RectList& list, int dx, int dy);

} // namespace win16
