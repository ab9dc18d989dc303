#pragma once
// View operations that change what is shown, not the geometry: separating point
// names, the name, Roxy and thick-line toggles, and the mouse edits of the
// display band and of the limited image.
#include <cstdint>

#include "kormila/figure.h"

namespace kormila {

bool SepareNoms(Figure& figure);
bool BasculeNomsPoints(Figure& figure);
bool BasculeRoxy(Figure& figure);
void ChangeTraitsEpais(Figure& figure);

void DeplaceAffichage(Figure& figure, int i, int x, int y);
void DeplaceBordZoneAffichage(Figure& figure, int y);
// Edge 1 top, 2 left, 3 bottom, 4 right.
void DeplaceBordImage(Figure& figure, int x, int y, int bord);

} // namespace kormila
