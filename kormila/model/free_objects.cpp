// Placing a free object: the parameters that put it at a target position or
// give it a target value. Only computes; the caller stores them.
#include <cmath>

#include "computation.h"
#include "computation_codes.h"
#include "error_report.h"
#include "geometry.h"
#include "pools.h"
#include "real_maths.h"
#include "style.h"

namespace kormila {

using namespace calcul;

namespace {

// The nearest integer of a real that may pass the 32-bit range.
Real6 EntierProche(Real6 x) {
    return Nint(x);
}

// Relative position of x in the interval of a variable (codes 74, 75); false
// when it cannot be reached.
bool PositionVariable(const Figure& f, int i, Real6 x, Real6& p1) {
    const Real6 bas = V(f, i, 2), haut = V(f, i, 3);
    const Real6 l = haut - bas;
    const auto code = f.ObjetsFigure[i].CodeConstruction;
    if (std::fabs(l) < 1e-10) {
        if (std::fabs(x - haut) > 1e-10)
            return false;
        p1 = 0;
        return true;
    }
    const bool boucle = PilotageEnBoucle(f.ObjetsFigure[i]);
    if (code == 75) {
        p1 = (x - bas) / l;
        if (boucle) {
            p1 -= std::trunc(p1);
            if (p1 < 0)
                p1 = p1 < -1e-10 ? p1 + 1 : 0;
        }
        return !BorneParametre(p1);
    }
    if (std::fabs(x) > 1e10)
        return false;
    Real6 n = EntierProche(x);
    p1 = (n - bas) / l;
    if (!BorneParametre(p1))
        return true;
    if (!boucle)
        return false;
    Real6 c = 0, m = 0;
    BornesEntieres(f, i, c, m);
    if (c == 0)
        return false;
    const Real6 q = std::floor((n - m) / c);
    n -= q * c;
    p1 = (n - bas) / l;
    return true;
}

} // namespace

void BornesEntieres(const Figure& f, int i, Real6& nombre, Real6& premier) {
    Real6 a = V(f, i, 2), b = V(f, i, 3);
    if (a > b)
        std::swap(a, b);
    Real6 m = Nint(a), M = Nint(b);
    if (m < a - 1e-10)
        m += 1;
    if (M > b + 1e-10)
        M -= 1;
    nombre = std::max(0.0, M - m + 1);
    premier = m;
}

void AffecteObjetLibre(Figure& f, int i, Real6 x, Real6 y, Real6& p1, Real6& p2,
                       std::uint16_t& erreur) {
    ArgumentErreur1 = NomObjet(f, i);
    const auto& o = f.ObjetsFigure[i];
    if (o.NonValide) {
        erreur = kAffectationImpossible;
        return;
    }
    const int a1 = A(f, i, 1), a2 = A(f, i, 2);
    bool ok = true;
    switch (o.IndicePrototype == 0 ? o.CodeConstruction : 0) {
    case 1:
        p1 = x;
        p2 = y;
        break;
    case 115:
        p1 = x;
        break;
    case 116:
        p1 = ArrondiPixel(x);
        ok = std::fabs(x - p1) <= 0.5;
        break;
    case 4:
    case 5:
    case 6:
    case 112: {
        Real6 ux, uy;
        VecteurDirecteur(f, a1, a2, ux, uy);
        const Real6 wx = x - V(f, a1, 1), wy = y - V(f, a1, 2);
        if (Hypotenuse(ux, uy) < 1e-8 || !Colineaires(ux, uy, wx, wy)) {
            ok = false;
            break;
        }
        Real6 l = std::fabs(ux) > 1e-10 ? wx / ux : wy / uy;
        if (o.CodeConstruction == 4)
            ok = !BorneParametre(l);
        else if (o.CodeConstruction == 5) {
            if (l < -1e-6)
                ok = false;
            else if (l < 0)
                l = 0;
        } else if (o.CodeConstruction == 112) {
            if (std::fabs(ArrondiPixel(l) - l) > 0.5)
                ok = false;
            else
                l = Nint(l);
        }
        p1 = l;
        break;
    }
    case 7: {
        const Real6 wx = x - V(f, a1, 1), wy = y - V(f, a1, 2);
        const Real6 d = Hypotenuse(wx, wy);
        // The target must already lie on the circle: the engine computes in
        // doubles, so a target the figure itself gives is within 1e-10 of it.
        // A target at the centre has no direction.
        if (std::fabs(d - V(f, a1, 3)) > 1e-10 || d == 0) {
            ok = false;
            break;
        }
        p1 = ArcCosinus(wx / d);
        if (wy < 0)
            p1 = -p1;
        break;
    }
    case 3: {
        const Real6 w = V(f, a1, 3) - V(f, a1, 1), h = V(f, a1, 4) - V(f, a1, 2);
        if (std::fabs(w) < 1e-10 || std::fabs(h) < 1e-10) {
            ok = false;
            break;
        }
        p1 = (x - V(f, a1, 1)) / w;
        p2 = (y - V(f, a1, 2)) / h;
        ok = !BorneParametre(p1) && !BorneParametre(p2);
        break;
    }
    case 2: {
        Real6 cx = 0, cy = 0;
        CoordonneesDansRepere(f, a1, x - V(f, a1, 1), y - V(f, a1, 2), cx, cy);
        p1 = ArrondiPixel(cx);
        p2 = ArrondiPixel(cy);
        ok = std::fabs(cx - p1) <= 0.5 && std::fabs(cy - p2) <= 0.5;
        break;
    }
    case 8: {
        const Real6 wx = x - V(f, a1, 1), wy = y - V(f, a1, 2);
        const Real6 d = Hypotenuse(wx, wy);
        if (!NormeEgale(wx, wy, V(f, a1, 3)) || d == 0) {
            ok = false;
            break;
        }
        Real6 a = AngleDegres(wx / d, wy / d);
        const Real6 d1 = V(f, a1, 4);
        Real6 d2 = V(f, a1, 5);
        if (d2 < d1)
            d2 += 360;
        if (d2 - d1 < 1e-6) {
            ok = false;
            break;
        }
        if (a < d1 - 1e-6)
            a += 360;
        // A direction a hair below the axis reads as almost 360: for an arc that
        // starts on the axis it is the arc's start.
        else if (a > d2 && a - 360 >= d1 - 1e-6)
            a -= 360;
        p1 = (a - d1) / (d2 - d1);
        ok = !BorneParametre(p1);
        break;
    }
    case 74:
    case 75:
        ok = PositionVariable(f, i, x, p1);
        break;
    default:
        erreur = kObjetNonLibre;
        return;
    }
    if (!ok)
        erreur = kAffectationImpossible;
}

} // namespace kormila
