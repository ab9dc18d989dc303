#include "real_maths.h"

#include <cmath>
#include <cstdlib>

#include "core/real6.h"

namespace kormila {

Real6 Nint(Real6 x) {
    return core::round_half_away(x);
}

bool EstEntier(Real6 x) {
    return std::fabs(x - Nint(x)) < 1e-6;
}

Real6 ArcCosinus(Real6 x) {
    if (x < 0)
        return kPi - ArcCosinus(-x);
    if (1 - x < 1e-10)
        return 0;
    if (x < 0.7)
        return kPiSur2 - std::atan(x / std::sqrt(1 - x * x));
    return std::atan(std::sqrt(1 / (x * x) - 1));
}

Real6 AngleDegres(Real6 c, Real6 s) {
    Real6 a = ArcCosinus(c) * 180 / kPi;
    return s < 0 ? 360 - a : a;
}

namespace {

void PuissancePositive(Real6 x, std::int32_t n, Real6& r, bool& erreur) {
    r = 1;
    erreur = false;
    const bool negatif = x < 0 && (n % 2) != 0;
    const Real6 ax = std::fabs(x);
    if (ax > 1e6) {
        erreur = true;
        return;
    }
    if (n < 30) {
        for (std::int32_t i = 0; i < n; ++i) {
            r *= ax;
            if (r > 1e10) {
                erreur = true;
                return;
            }
        }
    } else {
        if (ax < 1e-6) {
            r = 0;
            return;
        }
        const Real6 L = n * std::log(ax);
        if (L < -20) {
            r = 0;
            return;
        }
        if (L > 20) {
            erreur = true;
            return;
        }
        r = std::exp(L);
        if (r < 65000 && std::fabs(r - Nint(r)) < 1e-9)
            r = Nint(r);
    }
    if (negatif)
        r = -r;
}

} // namespace

void PuissanceEntiere(Real6 x, std::int16_t n, Real6& r, bool& erreur) {
    if (n == 0) {
        r = 1;
        erreur = (x == 0);
        return;
    }
    if (n > 0) {
        PuissancePositive(x, n, r, erreur);
        return;
    }
    // A failed positive power must not come back inverted as a success.
    bool echec = false;
    PuissancePositive(x, -static_cast<std::int32_t>(n), r, echec);
    erreur = echec || std::fabs(r) < 1e-10;
    if (!erreur)
        r = 1 / r;
}

void Factorielle(Real6 x, Real6& r, bool& erreur) {
    r = 1;
    erreur = std::fabs(x) > 34 || std::isnan(x);
    if (erreur)
        return;
    const Real6 N = Nint(x);
    erreur = N < 0 || N > 33 || std::fabs(x - N) > 1e-6;
    if (erreur)
        return;
    const int n = static_cast<int>(N);
    if (n < 2)
        return;
    std::int32_t exact = 1;
    for (int i = 2; i <= n && i <= 12; ++i)
        exact *= i;
    r = exact;
    for (int i = 13; i <= n; ++i)
        r *= i;
}

namespace {

// The integer tests shared by the two counting functions.
bool EntiersComptables(Real6 n, Real6 p, Real6& N, Real6& P) {
    N = Nint(n);
    P = Nint(p);
    return !(std::fabs(n - N) > 1e-6 || std::fabs(p - P) > 1e-6 || N < 0 || P < 0 || N < P);
}

} // namespace

void Arrangements(Real6 n, Real6 p, Real6& r, bool& erreur) {
    r = 1;
    Real6 N = 0, P = 0;
    erreur = !(std::fabs(n) <= 30000 && std::fabs(p) <= 30000) || !EntiersComptables(n, p, N, P);
    if (erreur)
        return;
    for (Real6 i = N - P + 1; i <= N; i += 1) {
        if (7e37 / i < r) {
            erreur = true;
            return;
        }
        r *= i;
    }
}

void Combinaisons(Real6 n, Real6 p, Real6& r, bool& erreur) {
    r = 1;
    Real6 N = 0, P = 0;
    erreur =
        !(std::fabs(n) <= 129 && std::fabs(p) <= 129) || !EntiersComptables(n, p, N, P) || N > 128;
    if (erreur)
        return;
    if (N - P < P)
        P = N - P;
    if (P == 0)
        return;
    r = N;
    for (Real6 i = 2; i <= P; i += 1) {
        N -= 1;
        r = (r / i) * N;
    }
}

std::int16_t ArrondiPixel(Real6 x) {
    if (x > 30000)
        return 30000;
    if (x < -30000)
        return -30000;
    if (std::isnan(x))
        return 0;
    return static_cast<std::int16_t>(Nint(x));
}

Real6 DistancePixels(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
    if (std::abs(x1) > 10000 || std::abs(x2) > 10000)
        return 10000;
    // Clamped pixels can differ by 60000: form the differences as reals.
    const Real6 dx = Real6(x2) - x1, dy = Real6(y2) - y1;
    return std::sqrt(dx * dx + dy * dy);
}

void FractionSimple(Real6 x, bool& ok, std::int16_t& numerateur, std::int16_t& denominateur) {
    ok = false;
    if (!(std::fabs(x) <= 20))
        return;
    for (int d = 1; d <= 20; ++d) {
        const Real6 v = d * x;
        if (std::fabs(Nint(v) - v) < 1e-5) {
            ok = true;
            numerateur = static_cast<std::int16_t>(Nint(v));
            denominateur = static_cast<std::int16_t>(d);
            return;
        }
    }
}

void RapportEntier(Real6& a, Real6& b, bool& nulA, bool& nulB, bool& ok, std::int16_t& p,
                   std::int16_t& q) {
    nulA = std::fabs(a) < 0.0005;
    nulB = std::fabs(b) < 0.0005;
    if (nulA)
        a = 0;
    if (nulB)
        b = 0;
    if (a < 0 && b < 0) {
        a = -a;
        b = -b;
    }
    ok = false;
    if (nulA) {
        p = 0;
        q = 1;
        ok = true;
    } else if (nulB) {
        p = 1;
        q = 0;
        ok = true;
    } else if (std::fabs(a) > std::fabs(b)) {
        FractionSimple(a / b, ok, p, q);
    } else {
        FractionSimple(b / a, ok, q, p);
    }
}

void ResoutSysteme2x2(Real6 a1, Real6 a2, Real6 b1, Real6 b2, Real6 c1, Real6 c2, Real6& x,
                      Real6& y, bool& ok) {
    const Real6 det = a1 * b2 - b1 * a2;
    ok = std::fabs(det) > 1e-10;
    if (!ok)
        return;
    x = (c1 * b2 - b1 * c2) / det;
    y = (a1 * c2 - c1 * a2) / det;
}

Real6 Hypotenuse(Real6 a, Real6 b) {
    return std::sqrt(a * a + b * b);
}

void Normalise(Real6& u, Real6& v) {
    const Real6 n = Hypotenuse(u, v);
    u /= n;
    v /= n;
}

bool NormaliseSiNonNul(Real6& u, Real6& v) {
    // The length is taken once: curve samplers normalise every step.
    const Real6 n = Hypotenuse(u, v);
    if (n < 1e-10)
        return false;
    u /= n;
    v /= n;
    return true;
}

bool Colineaires(Real6 x1, Real6 y1, Real6 x2, Real6 y2) {
    return std::fabs(x1 * y2 - x2 * y1) < 1e-4;
}

Real6 ProduitScalaire(Real6 x1, Real6 y1, Real6 x2, Real6 y2) {
    return x1 * x2 + y1 * y2;
}

bool DirectionsProches(Real6 x1, Real6 y1, Real6 x2, Real6 y2) {
    return ProduitScalaire(x1, y1, x2, y2) > 0.95;
}

bool NormeEgale(Real6 x, Real6 y, Real6 L) {
    return std::fabs(Hypotenuse(x, y) / L - 1) < 1e-6;
}

void EquationDroite(Real6 px, Real6 py, Real6 ux, Real6 uy, Real6& a, Real6& b, Real6& c) {
    a = uy;
    b = -ux;
    c = -(a * px + b * py);
}

void IntersectionEquations(Real6 a1, Real6 b1, Real6 c1, Real6 a2, Real6 b2, Real6 c2, Real6& x,
                           Real6& y, bool& paralleles) {
    const Real6 det = a1 * b2 - a2 * b1;
    paralleles = std::fabs(det) < 1e-6;
    if (paralleles)
        return;
    x = (b1 * c2 - b2 * c1) / det;
    y = (a2 * c1 - a1 * c2) / det;
}

void IntersectionDroites(Real6 p1x, Real6 p1y, Real6 u1x, Real6 u1y, Real6 p2x, Real6 p2y,
                         Real6 u2x, Real6 u2y, Real6& x, Real6& y, bool& paralleles) {
    Real6 a1, b1, c1, a2, b2, c2;
    EquationDroite(p1x, p1y, u1x, u1y, a1, b1, c1);
    EquationDroite(p2x, p2y, u2x, u2y, a2, b2, c2);
    IntersectionEquations(a1, b1, c1, a2, b2, c2, x, y, paralleles);
}

Real6 DistancePointDroite(Real6 mx, Real6 my, Real6 px, Real6 py, Real6 ux, Real6 uy) {
    Real6 a, b, c;
    EquationDroite(px, py, ux, uy, a, b, c);
    return std::fabs(a * mx + b * my + c);
}

void SymetriqueEquation(Real6 a, Real6 b, Real6 c, Real6 mx, Real6 my, Real6& x, Real6& y) {
    const Real6 t = a * mx + b * my + c;
    x = mx - 2 * a * t;
    y = my - 2 * b * t;
}

void ProjeteEquation(Real6 a, Real6 b, Real6 c, Real6 mx, Real6 my, Real6& x, Real6& y) {
    const Real6 t = a * mx + b * my + c;
    x = mx - a * t;
    y = my - b * t;
}

void SymetriquePointDroite(Real6 px, Real6 py, Real6 ux, Real6 uy, Real6 mx, Real6 my, Real6& x,
                           Real6& y) {
    Real6 a, b, c;
    EquationDroite(px, py, ux, uy, a, b, c);
    SymetriqueEquation(a, b, c, mx, my, x, y);
}

void ProjetePointDroite(Real6 px, Real6 py, Real6 ux, Real6 uy, Real6 mx, Real6 my, Real6& x,
                        Real6& y) {
    Real6 a, b, c;
    EquationDroite(px, py, ux, uy, a, b, c);
    ProjeteEquation(a, b, c, mx, my, x, y);
}

void IntersectionEquationCercle(Real6 a, Real6 b, Real6 c, Real6 cx, Real6 cy, Real6 r,
                                std::int16_t sens, Real6& x, Real6& y, bool& aucun) {
    const Real6 t = a * cx + b * cy + c;
    Real6 d = r * r - t * t;
    aucun = d < 0;
    if (aucun && d > -1e-6) {
        d = 0;
        aucun = false;
    }
    if (aucun)
        return;
    const Real6 h = std::sqrt(d) * sens;
    x = cx - a * t - b * h;
    y = cy - b * t + a * h;
}

void IntersectionDroiteCercle(Real6 px, Real6 py, Real6 ux, Real6 uy, Real6 cx, Real6 cy, Real6 r,
                              std::int16_t sens, Real6& x, Real6& y, bool& aucun) {
    Real6 a, b, c;
    EquationDroite(px, py, ux, uy, a, b, c);
    IntersectionEquationCercle(a, b, c, cx, cy, r, sens, x, y, aucun);
}

} // namespace kormila
