// Lines, half-lines, circles, arcs, polygons, rectangles, cadres, frames and
// half-planes.
#include <cmath>

#include "computation.h"
#include "computation_codes.h"
#include "geometry.h"
#include "real_maths.h"
#include "style.h"

namespace kormila {

using namespace calcul;

namespace {

constexpr int kRoxy = 4;

void Ecrit2(Figure& f, int i, int n, Real6 x, Real6 y) {
    Ecrit(f, i, n, x);
    Ecrit(f, i, n + 1, y);
}

void Point(Figure& f, int i, int n, int p) {
    Ecrit2(f, i, n, V(f, p, 1), V(f, p, 2));
}

// V1, V2 := a; V3, V4 := u(a -> b).
void DeuxPoints(Figure& f, int i, std::uint16_t motif) {
    const int a = A(f, i, 1), b = A(f, i, 2);
    Point(f, i, 1, a);
    Real6 ux, uy;
    if (!Unitaire(f, a, b, ux, uy)) {
        Invalide(f, i, motif);
        return;
    }
    Ecrit2(f, i, 3, ux, uy);
}

void Parallele(Figure& f, int i, bool perpendiculaire) {
    Point(f, i, 1, A(f, i, 3));
    Real6 ux, uy;
    if (!Unitaire(f, A(f, i, 1), A(f, i, 2), ux, uy)) {
        Invalide(f, i, 438);
        return;
    }
    if (perpendiculaire)
        Ecrit2(f, i, 3, -uy, ux);
    else
        Ecrit2(f, i, 3, ux, uy);
}

void Code41(Figure& f, int i) {
    const int a = A(f, i, 1), b = A(f, i, 2);
    Ecrit2(f, i, 1, (V(f, a, 1) + V(f, b, 1)) / 2, (V(f, a, 2) + V(f, b, 2)) / 2);
    Real6 ux, uy;
    if (!Unitaire(f, a, b, ux, uy)) {
        Invalide(f, i, 418);
        return;
    }
    Ecrit2(f, i, 3, -uy, ux);
}

void Code42(Figure& f, int i) {
    const int s = A(f, i, 2);
    Real6 ux, uy, wx, wy;
    if (!Unitaire(f, s, A(f, i, 1), ux, uy) || !Unitaire(f, s, A(f, i, 3), wx, wy)) {
        Invalide(f, i, 427);
        return;
    }
    Real6 bx = ux + wx, by = uy + wy;
    if (!NormaliseSiNonNul(bx, by)) {
        bx = uy;
        by = -ux;
    }
    Point(f, i, 1, s);
    Ecrit2(f, i, 3, bx, by);
}

void Code43(Figure& f, int i) {
    const int a = A(f, i, 1), t = A(f, i, 3);
    ImageParTransformation(f, V(f, a, 1), V(f, a, 2), t, i);
    Real6 ux, uy;
    if (!Unitaire(f, a, A(f, i, 2), ux, uy)) {
        Invalide(f, i, 438);
        return;
    }
    Real6 wx = V(f, t, 1) * ux + V(f, t, 2) * uy, wy = V(f, t, 4) * ux + V(f, t, 5) * uy;
    if (!NormaliseSiNonNul(wx, wy)) {
        // No reason of its own (0), but never one left from an earlier state.
        Invalide(f, i, 0);
        return;
    }
    Ecrit2(f, i, 3, wx, wy);
}

void Code44(Figure& f, int i) {
    Real6 m;
    if (!Evalue(f, i, 1, 5, m))
        return;
    const int r = A(f, i, 1);
    Real6 p = 1, q = m;
    if (r != kRoxy) {
        p = V(f, r, 3) + m * V(f, r, 5);
        q = V(f, r, 4) + m * V(f, r, 6);
    }
    Point(f, i, 1, A(f, i, 2));
    NormaliseSiNonNul(p, q);
    Ecrit2(f, i, 3, p, q);
}

// Codes 45 and 118: the line a X + b Y + c = 0 in frame A1.
void ParEquation(Figure& f, int i) {
    Real6 p, q, r;
    if (!Evalue(f, i, 2, 5, p) || !Evalue(f, i, 3, 6, q) || !Evalue(f, i, 4, 7, r))
        return;
    const Real6 a = p - r, b = q - r, c = r;
    if (std::fabs(a) < 1e-10 && std::fabs(b) < 1e-10) {
        Invalide(f, i, 428);
        return;
    }
    const int k = A(f, i, 1);
    const Real6 ox = V(f, k, 1), oy = V(f, k, 2);
    const Real6 ix = V(f, k, 3), iy = V(f, k, 4), jx = V(f, k, 5), jy = V(f, k, 6);
    if (std::fabs(a) > std::fabs(b))
        Ecrit2(f, i, 1, ox + (-c / a) * ix, oy + (-c / a) * iy);
    else
        Ecrit2(f, i, 1, ox + (-c / b) * jx, oy + (-c / b) * jy);
    Real6 dx = b * ix - a * jx, dy = b * iy - a * jy;
    if (f.ObjetsFigure[i].CodeConstruction == 118 && !PremierPointIntersection(f.ObjetsFigure[i])) {
        dx = -dx;
        dy = -dy;
    }
    NormaliseSiNonNul(dx, dy);
    Ecrit2(f, i, 3, dx, dy);
}

void Code111(Figure& f, int i) {
    Point(f, i, 1, A(f, i, 1));
    Real6 x;
    if (!Evalue(f, i, 1, 5, x))
        return;
    const Real6 y = V(f, i, 6);
    const Real6 l = Hypotenuse(x, y);
    if (l < 1e-10) {
        Invalide(f, i, 445);
        return;
    }
    Ecrit2(f, i, 3, x / l, y / l);
    Real6 g;
    Evalue(f, i, 2, 7, g);
}

void Code48(Figure& f, int i) {
    Real6 rho;
    if (!Evalue(f, i, 1, 4, rho))
        return;
    // A length below 1e-10 is zero: a radius of -1e-12 is a circle of radius 0.
    if (rho < 0) {
        if (rho <= -1e-10) {
            Invalide(f, i, 450);
            return;
        }
        rho = 0;
    }
    Point(f, i, 1, A(f, i, 1));
    Ecrit(f, i, 3, UniteLongueur(f, i) * rho);
}

void Code49(Figure& f, int i) {
    const int c = A(f, i, 1);
    Point(f, i, 1, c);
    Ecrit(f, i, 3, LongueurVecteur(f, c, A(f, i, 2)));
}

void Code50(Figure& f, int i) {
    Real6 x, y;
    bool impossible = false;
    const int a = A(f, i, 1);
    CentreCercleCirconscrit(f, a, A(f, i, 2), A(f, i, 3), x, y, impossible);
    if (impossible) {
        Invalide(f, i, 419);
        return;
    }
    Ecrit2(f, i, 1, x, y);
    Ecrit(f, i, 3, Hypotenuse(V(f, a, 1) - x, V(f, a, 2) - y));
}

void Code51(Figure& f, int i) {
    const int b = A(f, i, 2), c = A(f, i, 3);
    if (!CentreInscrit(f, i, A(f, i, 1), b, c))
        return;
    Real6 ux, uy;
    Unitaire(f, b, c, ux, uy);
    Ecrit(f, i, 3, DistancePointDroite(V(f, i, 1), V(f, i, 2), V(f, b, 1), V(f, b, 2), ux, uy));
}

void Code52(Figure& f, int i) {
    const int c = A(f, i, 1);
    Point(f, i, 1, c);
    bool nul = false;
    const Real6 d = DistancePointDroiteObjets(f, c, A(f, i, 2), A(f, i, 3), nul);
    if (nul) {
        Invalide(f, i, 438);
        return;
    }
    Ecrit(f, i, 3, d);
}

void Code53(Figure& f, int i) {
    const int a = A(f, i, 1), b = A(f, i, 2);
    Ecrit2(f, i, 1, (V(f, a, 1) + V(f, b, 1)) / 2, (V(f, a, 2) + V(f, b, 2)) / 2);
    Ecrit(f, i, 3, LongueurVecteur(f, a, b) / 2);
}

void Code54(Figure& f, int i) {
    const int c = A(f, i, 1), t = A(f, i, 2);
    ImageParTransformation(f, V(f, c, 1), V(f, c, 2), t, i);
    Ecrit(f, i, 3, Hypotenuse(V(f, t, 1), V(f, t, 4)) * V(f, c, 3));
}

void Code55(Figure& f, int i) {
    const int a = A(f, i, 1), b = A(f, i, 2);
    const Real6 dx = V(f, a, 1) - V(f, b, 1), dy = V(f, a, 2) - V(f, b, 2);
    const Real6 l = Hypotenuse(dx, dy);
    Ecrit(f, i, 3, l / 2);
    Ecrit2(f, i, 1, (V(f, a, 1) + V(f, b, 1)) / 2, (V(f, a, 2) + V(f, b, 2)) / 2);
    if (l < 1e-10) {
        Ecrit2(f, i, 4, 0, 0);
        return;
    }
    const Real6 debut = AngleDegres(dx / l, dy / l);
    Real6 fin = debut + 180;
    if (fin >= 360)
        fin -= 360;
    Ecrit2(f, i, 4, debut, fin);
    Point(f, i, 6, a);
    Point(f, i, 8, b);
}

// Arcs 56 and 57 once the centre (cx, cy) and the radius are known.
void Arc(Figure& f, int i, Real6 cx, Real6 cy, Real6 r) {
    const int a = A(f, i, 1), b = A(f, i, 2);
    const Real6 dx = V(f, a, 1) - cx, dy = V(f, a, 2) - cy;
    Ecrit2(f, i, 1, cx, cy);
    Ecrit(f, i, 3, r);
    Ecrit(f, i, 4, AngleDegres(dx / r, dy / r));
    const Real6 ex = V(f, b, 1) - cx, ey = V(f, b, 2) - cy;
    if (!NormeEgale(ex, ey, r)) {
        Invalide(f, i, 433);
        return;
    }
    Ecrit(f, i, 5, AngleDegres(ex / r, ey / r));
    Point(f, i, 6, a);
    Point(f, i, 8, b);
}

void Code56(Figure& f, int i) {
    const int c = A(f, i, 3), a = A(f, i, 1);
    const Real6 cx = V(f, c, 1), cy = V(f, c, 2), r = V(f, c, 3);
    if (std::fabs(r) < 1e-10) {
        Invalide(f, i, 440);
        return;
    }
    if (!NormeEgale(V(f, a, 1) - cx, V(f, a, 2) - cy, r)) {
        Invalide(f, i, 433);
        return;
    }
    Arc(f, i, cx, cy, r);
}

void Code57(Figure& f, int i) {
    const int c = A(f, i, 3), a = A(f, i, 1);
    const Real6 cx = V(f, c, 1), cy = V(f, c, 2);
    const Real6 r = Hypotenuse(V(f, a, 1) - cx, V(f, a, 2) - cy);
    if (r < 1e-10) {
        // An origin on the centre keeps the circle the arc had, with both
        // angles 0, and the arc stays valid.
        Ecrit2(f, i, 4, 0, 0);
        return;
    }
    Arc(f, i, cx, cy, r);
}

void Sommet(Figure& f, int i, int k, Real6 x, Real6 y) {
    if (PointTrace* p = PointObjet(f, i, k)) {
        p->x = XFenetre(f, x);
        p->y = YFenetre(f, y);
    }
}

void Code60(Figure& f, int i) {
    const int n = f.ObjetsFigure[i].NombreAntecedents;
    for (int k = 1; k <= n; ++k) {
        const int p = A(f, i, k);
        Sommet(f, i, k, V(f, p, 1), V(f, p, 2));
    }
}

void Code61(Figure& f, int i) {
    Real6 n;
    if (!Evalue(f, i, 1, 1, n))
        return;
    if (!EstEntier(n) || Nint(n) < 3 || Nint(n) > f.ObjetsFigure[i].NombrePoints) {
        Invalide(f, i, 434);
        return;
    }
    n = Nint(n);
    const int c = A(f, i, 1), s = A(f, i, 2);
    const Real6 cx = V(f, c, 1), cy = V(f, c, 2);
    Real6 vx = V(f, s, 1) - cx, vy = V(f, s, 2) - cy;
    const Real6 alpha = 2 * kPi / n, co = std::cos(alpha), si = std::sin(alpha);
    const int total = static_cast<int>(n);
    for (int k = 1; k <= total; ++k) {
        Sommet(f, i, k, cx + vx, cy + vy);
        const Real6 x = vx * co - vy * si;
        vy = vx * si + vy * co;
        vx = x;
    }
}

void Code62(Figure& f, int i) {
    const int a = A(f, i, 1), b = A(f, i, 2);
    Ecrit(f, i, 1, std::min(V(f, a, 1), V(f, b, 1)));
    Ecrit(f, i, 2, std::min(V(f, a, 2), V(f, b, 2)));
    Ecrit(f, i, 3, std::max(V(f, a, 1), V(f, b, 1)));
    Ecrit(f, i, 4, std::max(V(f, a, 2), V(f, b, 2)));
}

void Code63(Figure& f, int i) {
    const int r = A(f, i, 1);
    if (V(f, r, 4) != 0 || V(f, r, 5) != 0) {
        Invalide(f, i, 446);
        return;
    }
    Real6 x0, y0, w, h;
    if (!Evalue(f, i, 1, 5, x0) || !Evalue(f, i, 2, 6, y0) || !Evalue(f, i, 3, 7, w) ||
        !Evalue(f, i, 4, 8, h))
        return;
    if (w <= -1e-10 || h <= -1e-10) {
        Invalide(f, i, 447);
        return;
    }
    // A side a hair below zero is a side of zero.
    w = std::max(w, 0.0);
    h = std::max(h, 0.0);
    const Real6 x1 = V(f, r, 1) + x0 * V(f, r, 3), y1 = V(f, r, 2) + y0 * V(f, r, 6);
    Ecrit2(f, i, 1, x1, y1);
    Ecrit2(f, i, 3, x1 + w * V(f, r, 3), y1 + h * V(f, r, 6));
}

void Code92(Figure& f, int i) {
    Real6 v;
    if (!Evalue(f, i, 1, 3, v) || !Evalue(f, i, 2, 5, v) || !Evalue(f, i, 3, 11, v) ||
        !Evalue(f, i, 4, 12, v))
        return;
    if (Colineaires(V(f, i, 3), V(f, i, 4), V(f, i, 5), V(f, i, 6))) {
        Invalide(f, i, 448);
        return;
    }
    Point(f, i, 1, A(f, i, 1));
    if (f.ObjetsFigure[i].NombreValeurs >= 10)
        BornesFenetreDansRepere(f, i);
}

void Code117(Figure& f, int i) {
    const int a = A(f, i, 1), b = A(f, i, 2), p = A(f, i, 3);
    Real6 ux, uy;
    if (!Unitaire(f, a, b, ux, uy)) {
        Invalide(f, i, 438);
        return;
    }
    if (PointSurDroite(f, p, a, b)) {
        Invalide(f, i, 436);
        return;
    }
    // A half-plane is the side on the left of its border's direction (the side
    // drawn and clicked, as for an inequation): its point goes on the left.
    const Real6 dx = V(f, p, 1) - V(f, a, 1), dy = V(f, p, 2) - V(f, a, 2);
    if (dx * uy - ux * dy > 0) {
        ux = -ux;
        uy = -uy;
    }
    Ecrit2(f, i, 3, ux, uy);
    Point(f, i, 1, a);
}

constexpr CalculDeCode kCalculs[] = {
    {38, [](Figure& f, int i) { DeuxPoints(f, i, 438); }},
    {173, [](Figure& f, int i) { DeuxPoints(f, i, 438); }},
    {46, [](Figure& f, int i) { DeuxPoints(f, i, 417); }},
    {39, [](Figure& f, int i) { Parallele(f, i, false); }},
    {40, [](Figure& f, int i) { Parallele(f, i, true); }},
    {41, Code41},
    {42, Code42},
    {43, Code43},
    {44, Code44},
    {45, ParEquation},
    {111, Code111},
    {48, Code48},
    {49, Code49},
    {50, Code50},
    {51, Code51},
    {52, Code52},
    {53, Code53},
    {54, Code54},
    {55, Code55},
    {56, Code56},
    {57, Code57},
    {60, Code60},
    {61, Code61},
    {62, Code62},
    {91, Code62},
    {63, Code63},
    {92, Code92},
    {117, Code117},
    {118, ParEquation},
};

} // namespace

std::span<const CalculDeCode> calcul::CalculsLignes() {
    return kCalculs;
}

} // namespace kormila
