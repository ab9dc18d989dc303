#pragma once
// The figure copied to the clipboard as a metafile picture, the print mapping,
// and the check of the displays before a print.
#include <cstdint>
#include <utility>

#include "kormila/figure.h"
#include "win16/windef.h"

namespace kormila {

// The colour letter ('C' or 'N') and size letter ('F' or 'U') with the size in
// millimetres that apply: the limited image's when the image is limited, else
// the copy's or the print's.
struct OptionsTaille {
    char couleur = 'C', taille = 'F';
    int millimetres = 0;
};
OptionsTaille OptionsCopie(const Figure& figure, bool copie);

// At screen size, or (ajustee) at the size the copy options give.
void CopieFigure(Figure& figure, bool ajustee);
// Sets the printer context's extents and origin so that the figure prints at its
// chosen size, one logical unit being three device pixels, inside a 5% margin.
void PrepareImpression(Figure& figure);
// 0 when the displays print well, 1 when two overlap, 2 when one does not fit
// in the display band on that device.
std::uint8_t PbAvecAffichages(HDC dc, Figure& figure);

} // namespace kormila
