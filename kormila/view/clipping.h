#pragma once
// Clipping by computation, in integer pixels, for paints that select no clip
// region: segments, filled polygons and circles or arcs against a rectangle.
#include <array>
#include <cstdint>

#include "drawing_records.h"

namespace kormila {

// 0 nothing visible, 1 the segment is unchanged, 2 it was cut.
int DecoupeSegmentPixels(const Rectangle16& r, int& x1, int& y1, int& x2, int& y2);

// 0 nothing visible, 1 every vertex inside, 2 clipped into sortie (one pixel
// inside the rectangle wherever the rectangle's own border would show).
struct PolygoneDecoupe {
    int nombre = 0;
    std::array<Pixel16, 80> points{};
};
int DecoupePolygone(const Pixel16* sommets, int n, const Rectangle16& r, PolygoneDecoupe& sortie);

// A circle or arc against a rectangle: nothing visible, visible whole, or the
// visible pieces of the outline (each from its start to its end counterclockwise
// as seen on the screen, in GDI's Arc convention) and, for a filled shape, the
// polygon that with the pieces' chords covers the visible part of the disc or
// sector, and the visible parts of a sector's two radii.
struct ArcDecoupe {
    Rectangle16 r;         // the clip
    Rectangle16 boite;     // the circle's box
    bool rempli = false;
    bool arc = false;      // with debut and fin
    Pixel16 debut, fin;    // arc ends, counterclockwise from debut to fin
    // Results.
    bool rienDeVisible = false;
    bool visibleEntier = false;
    int nombreMorceaux = 0;
    std::array<std::array<Pixel16, 2>, 8> morceaux{}; // start, end
    std::array<Pixel16, 2> rayon1{}, rayon2{};       // centre end, outer end
    bool rayon1Visible = false, rayon2Visible = false;
    PolygoneDecoupe polygone; // bounded: never written past its end
};
void DecoupeArc(ArcDecoupe& a);

} // namespace kormila
