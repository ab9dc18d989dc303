#pragma once
// The engine's only conversions between reals and text: every figure text and
// every message writes numbers through these.
#include <string_view>

#include "kormila/figure.h"
#include "string_utils.h"

namespace kormila {

Texte TexteReel(Real6 x);
Texte TexteReelDecimales(Real6 x, int decimales);
// 0 for a text that is not a decimal number.
Real6 ValeurTexte(std::string_view texte);
inline Real6 MaxReel(Real6 a, Real6 b) {
    return a > b ? a : b;
}
inline Real6 MinReel(Real6 a, Real6 b) {
    return a < b ? a : b;
}

} // namespace kormila
