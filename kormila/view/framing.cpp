#include "framing.h"

#include <algorithm>
#include <cmath>

#include "accessors.h"
#include "computation.h"
#include "services.h"

namespace kormila {

void CalculeCadrage(Figure& f) {
    const Real6 w = f.LargeurFenetre, h = f.HauteurFenetre;
    // An empty window keeps the last sound framing: every edge would divide by zero.
    if (w <= 0 || h <= 0 || !(f.Cadrage[0] > 0))
        return;
    f.UniteReference = (w > h ? h : w) / 200;
    f.Echelle = f.Cadrage[0] * f.UniteReference;
    f.OrigineX = f.Cadrage[1] * f.UniteReference + w / 2;
    f.OrigineY = f.Cadrage[2] * f.UniteReference + h / 2;
    SlotValeur(f, 4, 7) = -f.OrigineX / f.Echelle;
    SlotValeur(f, 4, 8) = (w - f.OrigineX) / f.Echelle;
    SlotValeur(f, 4, 9) = (f.OrigineY - h) / f.Echelle;
    SlotValeur(f, 4, 10) = f.OrigineY / f.Echelle;
}

void Recadre(Figure& f) {
    CalculeCadrage(f);
    RecalculeCourbes(f);
    if (Vue().RedessineBrutal)
        Vue().RedessineBrutal(f);
}

namespace {
// A framing without a positive scale is never drawn (CalculeCadrage keeps the
// last sound one): a change to it would be reported while the view stays put.
bool Calculable(const std::array<Real6, 3>& c) {
    return c[0] > 0;
}
bool CadrageRefuse(const Figure& f) {
    return f.TraceActive || f.TraceDemandeActive || f.CadrageBloque || !Calculable(f.Cadrage);
}
// The scales a zoom may reach. Past the upper one the framing line, written
// with the text's 11 decimals, no longer brings the window back (and soon gives
// Xmin = Xmax: the saved figure does not open); past the lower one the window
// edges head for overflow.
constexpr Real6 kEchelleZoomMin = 2e-10;
constexpr Real6 kEchelleZoomMax = 2e9;
} // namespace

bool DeplaceCadrage(Figure& f, Real6 dx, Real6 dy) {
    if (CadrageRefuse(f))
        return false;
    f.Cadrage[1] += dx;
    f.Cadrage[2] += dy;
    Recadre(f);
    f.Modifiee = true;
    return true;
}

bool ZoomCadrage(Figure& f, Real6 facteur) {
    if (CadrageRefuse(f) || !(facteur > 0))
        return false;
    const Real6 echelle = f.Cadrage[0] * facteur;
    // A step past a bound is refused, never one back towards the usual scales.
    if ((echelle > kEchelleZoomMax && facteur > 1) || (echelle < kEchelleZoomMin && facteur < 1) ||
        !std::isfinite(echelle))
        return false;
    for (auto& v : f.Cadrage)
        v *= facteur;
    Recadre(f);
    f.Modifiee = true;
    return true;
}

bool CadrageInitialPossible(const Figure& f) {
    return !f.CadrageBloque && Calculable(f.CadrageInitial);
}

bool RetourCadrageInitial(Figure& f) {
    if (!CadrageInitialPossible(f))
        return false;
    f.Cadrage = f.CadrageInitial;
    Recadre(f);
    f.Modifiee = true;
    return true;
}

std::uint16_t CadrageDepuisLimites(Figure& f, Real6 a, Real6 b, Real6 c) {
    if (!(b > a))
        return 531;
    const Real6 w = f.LargeurFenetre, h = f.HauteurFenetre;
    // An empty window keeps its last unit, as CalculeCadrage does.
    if (w > 0 && h > 0)
        f.UniteReference = std::min(w, h) / 200;
    const Real6 echelle = 200 / (b - a);
    f.Cadrage = {echelle, -echelle * (a + b) / 2, echelle * (c - (b - a) / 2)};
    f.CadrageInitial = f.Cadrage;
    CalculeCadrage(f);
    RecalculeCourbes(f);
    return 0;
}

} // namespace kormila
