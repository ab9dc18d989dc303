#pragma once
// The figure copied to the clipboard as a metafile picture, and the check of
// its displays before it is printed.
#include <cstdint>

#include "kormila/figure.h"
#include "win16/windef.h"

namespace kormila {

// At screen size, or (ajustee) at the size the copy options give.
void CopieFigure(Figure& figure, bool ajustee);
// 0 when the displays print well, 1 when two overlap, 2 when one does not fit
// in the display band on that device.
std::uint8_t PbAvecAffichages(HDC dc, Figure& figure);

} // namespace kormila
