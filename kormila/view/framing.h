#pragma once
// The view transform: three framing numbers (scale, x0, y0 in reference units,
// the smaller client side being 200 of them) and the client size give the scale
// in pixels, the origin's pixel and the window edges in figure units.
#include "kormila/figure.h"

namespace kormila {

void CalculeCadrage(Figure& figure);
// CalculeCadrage, the curves resampled, every record rebuilt.
void Recadre(Figure& figure);
// Pan by (dx, dy) reference units; false (nothing changed) while tracing or locked.
bool DeplaceCadrage(Figure& figure, Real6 dx, Real6 dy);
// Zoom about the window centre; refused as the pan is.
bool ZoomCadrage(Figure& figure, Real6 facteur);
// Back to the initial framing; refused only while the framing is locked.
// False when a locked framing or an unusable initial one would refuse the return.
bool CadrageInitialPossible(const Figure& figure);
bool RetourCadrageInitial(Figure& figure);
// The framing that makes [a, b] the reference square's horizontal extent and c
// its top; 531 ("Nombre incorrect") when b <= a, nothing changed then.
std::uint16_t CadrageDepuisLimites(Figure& figure, Real6 a, Real6 b, Real6 c);

} // namespace kormila
