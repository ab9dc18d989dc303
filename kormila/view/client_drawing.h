#pragma once
// Painting a figure once into a device context that is not its window's (a
// client program's picture, a scaled copy).
#include "kormila/figure.h"
#include "win16/windef.h"

namespace kormila {

// Paints at offset (dx, dy), scaled by facteur (1: none). With prepare the
// drawing records are rebuilt first (a fresh figure); otherwise only the zones
// are computed, so that a figure's traces stay as they are. With
// decoupageLogiciel every primitive is clipped by computation instead of by
// clip regions (a client's context may not take regions, as a printer's).
void PeintDansContexte(Figure& figure, HDC dc, int dx, int dy, Real6 facteur, bool prepare,
                       bool decoupageLogiciel);

} // namespace kormila
