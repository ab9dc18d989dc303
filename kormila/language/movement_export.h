#pragma once
// Every move of a figure is announced to its host window and passed on to the
// other open figures that import movements: their free real variables take the
// values of the moving figure's numbers of the same names.
#include <cstdint>

#include "kormila/figure.h"

namespace kormila {

void ExporteMouvement(Figure& figure, std::uint8_t origine);
void ImporteMouvement(Figure& importatrice, const Figure& exportatrice);

} // namespace kormila
