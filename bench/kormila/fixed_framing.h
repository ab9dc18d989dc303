#pragma once
// The view's framing for benchmarks that run the model without a window: a
// fixed scale with the origin in the middle of the figure's window.
#include "kormila/figure.h"

namespace kormila::bench {

inline void CadrageFixe(Figure& f) {
    f.UniteReference = 2;
    f.Echelle = f.Cadrage[0] * f.UniteReference;
    f.OrigineX = f.LargeurFenetre / 2.0;
    f.OrigineY = f.HauteurFenetre / 2.0;
}

} // namespace kormila::bench
