// Points: their position from their antecedents, parameters and expressions.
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

void Place(Figure& f, int i, Real6 x, Real6 y) {
    Ecrit(f, i, 1, x);
    Ecrit(f, i, 2, y);
}

Real6 X(const Figure& f, int p) {
    return V(f, p, 1);
}
Real6 Y(const Figure& f, int p) {
    return V(f, p, 2);
}

Real6 Radians(const ObjetFigure& o, Real6 angle) {
    return AngleEnDegres(o) ? angle * kPi / 180 : angle;
}

// (a, b) in frame r: Roxy takes them as coordinates.
void DansRepere(Figure& f, int i, int r, Real6 a, Real6 b) {
    if (r == kRoxy)
        Place(f, i, a, b);
    else
        Place(f, i, V(f, r, 1) + a * V(f, r, 3) + b * V(f, r, 5),
              V(f, r, 2) + a * V(f, r, 4) + b * V(f, r, 6));
}

// c + k R(cos, sin) (p - c).
void Similitude(Figure& f, int i, int p, int c, Real6 co, Real6 si) {
    const Real6 qx = X(f, p) - X(f, c), qy = Y(f, p) - Y(f, c);
    Place(f, i, X(f, c) + qx * co - qy * si, Y(f, c) + qx * si + qy * co);
}

void SurCercle(Figure& f, int i, int c, Real6 theta) {
    const Real6 r = V(f, c, 3);
    Place(f, i, X(f, c) + r * std::cos(theta), Y(f, c) + r * std::sin(theta));
}

void Code2(Figure& f, int i) {
    DansRepere(f, i, A(f, i, 1), V(f, i, 3), V(f, i, 4));
}

void Code3(Figure& f, int i) {
    const int c = A(f, i, 1);
    const Real6 x1 = V(f, c, 1), y1 = V(f, c, 2), x2 = V(f, c, 3), y2 = V(f, c, 4);
    Place(f, i, x1 + V(f, i, 3) * (x2 - x1), y1 + V(f, i, 4) * (y2 - y1));
}

void Code4(Figure& f, int i) {
    const int a = A(f, i, 1), b = A(f, i, 2);
    const Real6 t = V(f, i, 3);
    Place(f, i, (1 - t) * X(f, a) + t * X(f, b), (1 - t) * Y(f, a) + t * Y(f, b));
}

// Codes 5, 6, 112 and 10: a + t d(a -> b).
void SurDroite(Figure& f, int i, Real6 t, std::uint16_t motif) {
    const int a = A(f, i, 1), b = A(f, i, 2);
    Real6 dx, dy;
    VecteurDirecteur(f, a, b, dx, dy);
    if (Hypotenuse(dx, dy) < 1e-10) {
        Invalide(f, i, motif);
        return;
    }
    Place(f, i, X(f, a) + t * dx, Y(f, a) + t * dy);
}

void Code7(Figure& f, int i) {
    SurCercle(f, i, A(f, i, 1), V(f, i, 3));
}

void Code8(Figure& f, int i) {
    const int c = A(f, i, 1);
    const Real6 a = V(f, c, 4);
    Real6 b = V(f, c, 5);
    if (b < a)
        b += 360;
    SurCercle(f, i, c, (a + V(f, i, 3) * (b - a)) * kPi / 180);
}

void Code9(Figure& f, int i) {
    Real6 a, b;
    if (Evalue(f, i, 1, 3, a) && Evalue(f, i, 2, 4, b))
        DansRepere(f, i, A(f, i, 1), a, b);
}

void Code10(Figure& f, int i) {
    Real6 t;
    if (Evalue(f, i, 1, 3, t))
        SurDroite(f, i, t, 438);
}

void Code11(Figure& f, int i) {
    Real6 d;
    if (!Evalue(f, i, 1, 3, d))
        return;
    // A distance a hair below zero is zero (lengths below 1e-10 are).
    if (d <= -1e-10) {
        Invalide(f, i, 424);
        return;
    }
    d = std::max(d, 0.0);
    const int a = A(f, i, 1), b = A(f, i, 2);
    Real6 ux, uy;
    if (!Unitaire(f, a, b, ux, uy)) {
        Invalide(f, i, 417);
        return;
    }
    const Real6 l = UniteLongueur(f, i) * d;
    Place(f, i, X(f, a) + l * ux, Y(f, a) + l * uy);
}

void Code12(Figure& f, int i) {
    Real6 theta;
    if (Evalue(f, i, 1, 3, theta))
        SurCercle(f, i, A(f, i, 1), Radians(f.ObjetsFigure[i], theta));
}

// The intersection of the line through p along u(a -> b) and the line through
// q along u(c -> d).
void Intersection(Figure& f, int i, int p, int a, int b, int q, int c, int d) {
    Real6 ux, uy, wx, wy;
    if (!Unitaire(f, a, b, ux, uy) || !Unitaire(f, c, d, wx, wy)) {
        Invalide(f, i, 438);
        return;
    }
    Real6 x, y;
    bool paralleles = false;
    IntersectionDroites(X(f, p), Y(f, p), ux, uy, X(f, q), Y(f, q), wx, wy, x, y, paralleles);
    if (paralleles)
        Invalide(f, i, 429);
    else
        Place(f, i, x, y);
}

void Code13(Figure& f, int i) {
    const int a1 = A(f, i, 1), a3 = A(f, i, 3);
    Intersection(f, i, a1, a1, A(f, i, 2), a3, a3, A(f, i, 4));
}

void DroiteCercle(Figure& f, int i, bool second) {
    const int a1 = A(f, i, 1), a2 = A(f, i, 2), c = A(f, i, 3);
    Real6 ux, uy;
    if (!Unitaire(f, a1, a2, ux, uy)) {
        Invalide(f, i, 438);
        return;
    }
    std::int16_t sens = PremierPointIntersection(f.ObjetsFigure[i]) ? 1 : -1;
    if (second) {
        const int connu = A(f, i, 4);
        const Real6 d = DistancePointDroite(X(f, connu), Y(f, connu), X(f, a1), Y(f, a1), ux, uy);
        if (d >= 1e-6 || !PointSurCercle(f, connu, c)) {
            Invalide(f, i, 442);
            return;
        }
        Real6 dx, dy;
        VecteurDirecteur(f, c, connu, dx, dy);
        sens = ux * dx + uy * dy < 0 ? 1 : -1;
    }
    Real6 x = V(f, i, 1), y = V(f, i, 2);
    bool aucun = false;
    IntersectionDroiteCercle(X(f, a1), Y(f, a1), ux, uy, X(f, c), Y(f, c), V(f, c, 3), sens, x, y,
                             aucun);
    if (aucun)
        Invalide(f, i, 430);
    else
        Place(f, i, x, y);
}

void Cercles(Figure& f, int i) {
    // The routine keeps the values it cannot compute and writes only this object.
    IntersectionCercles(f, A(f, i, 1), A(f, i, 2), i);
}

void Code18(Figure& f, int i) {
    const int a = A(f, i, 1), b = A(f, i, 2);
    Place(f, i, (X(f, a) + X(f, b)) / 2, (Y(f, a) + Y(f, b)) / 2);
}

void Code19(Figure& f, int i) {
    const int a = A(f, i, 1), b = A(f, i, 2), c = A(f, i, 3);
    if (TroisPointsAlignes(f, a, b, c)) {
        Invalide(f, i, 419);
        return;
    }
    Place(f, i, (X(f, a) + X(f, b) + X(f, c)) / 3, (Y(f, a) + Y(f, b) + Y(f, c)) / 3);
}

void Code20(Figure& f, int i) {
    CentreInscrit(f, i, A(f, i, 1), A(f, i, 2), A(f, i, 3));
}

void Code21(Figure& f, int i) {
    Real6 x, y;
    bool impossible = false;
    CentreCercleCirconscrit(f, A(f, i, 1), A(f, i, 2), A(f, i, 3), x, y, impossible);
    if (impossible)
        Invalide(f, i, 419);
    else
        Place(f, i, x, y);
}

void Code22(Figure& f, int i) {
    const int a = A(f, i, 1), b = A(f, i, 2), c = A(f, i, 3);
    Real6 ux, uy, wx, wy;
    if (!Unitaire(f, b, c, ux, uy) || !Unitaire(f, a, c, wx, wy)) {
        Invalide(f, i, 419);
        return;
    }
    Real6 x, y;
    bool paralleles = false;
    IntersectionDroites(X(f, a), Y(f, a), -uy, ux, X(f, b), Y(f, b), -wy, wx, x, y, paralleles);
    if (paralleles)
        Invalide(f, i, 419);
    else
        Place(f, i, x, y);
}

void Code23(Figure& f, int i) {
    const int c = A(f, i, 1);
    Place(f, i, X(f, c), Y(f, c));
}

void Code24(Figure& f, int i) {
    const int n = f.ObjetsFigure[i].NombreAntecedents;
    Real6 sx = 0, sy = 0, s = 0;
    for (int k = 1; k <= n; ++k) {
        Real6 w;
        if (!Evalue(f, i, k, k + 2, w))
            return;
        const int p = A(f, i, k);
        sx += w * X(f, p);
        sy += w * Y(f, p);
        s += w;
    }
    if (std::fabs(s) < 1e-10) {
        Invalide(f, i, 422);
        return;
    }
    Place(f, i, sx / s, sy / s);
}

void Code27(Figure& f, int i) {
    Real6 tx;
    if (!Evalue(f, i, 1, 3, tx))
        return;
    const int a = A(f, i, 1);
    Place(f, i, X(f, a) + tx, Y(f, a) + V(f, i, 4));
}

// Codes 28 and 32: reflection in or projection on the line (a2, u(a2 -> a3)).
void SurAxe(Figure& f, int i, bool projection) {
    const int p = A(f, i, 1), a = A(f, i, 2), b = A(f, i, 3);
    Real6 ux, uy;
    if (!Unitaire(f, a, b, ux, uy)) {
        Invalide(f, i, 438);
        return;
    }
    Real6 x, y;
    if (projection)
        ProjetePointDroite(X(f, a), Y(f, a), ux, uy, X(f, p), Y(f, p), x, y);
    else
        SymetriquePointDroite(X(f, a), Y(f, a), ux, uy, X(f, p), Y(f, p), x, y);
    Place(f, i, x, y);
}

void Code29(Figure& f, int i) {
    const int p = A(f, i, 1), c = A(f, i, 2);
    Place(f, i, 2 * X(f, c) - X(f, p), 2 * Y(f, c) - Y(f, p));
}

void Code30(Figure& f, int i) {
    Real6 k;
    if (!Evalue(f, i, 1, 3, k))
        return;
    if (std::fabs(k) < 1e-10) {
        Invalide(f, i, 423);
        return;
    }
    Similitude(f, i, A(f, i, 1), A(f, i, 2), k, 0);
}

void Code31(Figure& f, int i) {
    std::uint16_t motif = 0;
    const Real6 k = RapportHomothetie(f, A(f, i, 2), A(f, i, 3), A(f, i, 4), motif);
    if (motif) {
        Invalide(f, i, motif);
        return;
    }
    Similitude(f, i, A(f, i, 1), A(f, i, 2), k, 0);
}

void Code33(Figure& f, int i) {
    Real6 theta;
    if (!Evalue(f, i, 1, 3, theta))
        return;
    theta = Radians(f.ObjetsFigure[i], theta);
    Similitude(f, i, A(f, i, 1), A(f, i, 2), std::cos(theta), std::sin(theta));
}

void Code34(Figure& f, int i) {
    const int s = A(f, i, 3);
    Real6 ux, uy, wx, wy;
    if (!Unitaire(f, s, A(f, i, 4), ux, uy) || !Unitaire(f, s, A(f, i, 5), wx, wy)) {
        Invalide(f, i, 454);
        return;
    }
    Similitude(f, i, A(f, i, 1), A(f, i, 2), ux * wx + uy * wy, ux * wy - wx * uy);
}

void Code35(Figure& f, int i) {
    const int p = A(f, i, 1);
    ImageParTransformation(f, X(f, p), Y(f, p), A(f, i, 2), i);
}

void Code36(Figure& f, int i) {
    Real6 theta, k;
    if (!Evalue(f, i, 1, 3, theta) || !Evalue(f, i, 2, 4, k))
        return;
    if (k < 1e-10) {
        Invalide(f, i, 443);
        return;
    }
    theta = Radians(f.ObjetsFigure[i], theta);
    Similitude(f, i, A(f, i, 1), A(f, i, 2), k * std::cos(theta), k * std::sin(theta));
}

void Code37(Figure& f, int i) {
    const int c = A(f, i, 2);
    Real6 p, q;
    if (SimilitudeDePoints(f, c, A(f, i, 3), A(f, i, 4), p, q))
        Similitude(f, i, A(f, i, 1), c, p, q);
    else
        Invalide(f, i, 444);
}

void Code153(Figure& f, int i) {
    const int a = A(f, i, 1), b = A(f, i, 2), c = A(f, i, 3);
    Place(f, i, X(f, a) - X(f, b) + X(f, c), Y(f, a) - Y(f, b) + Y(f, c));
}

void Code177(Figure& f, int i) {
    const int a = A(f, i, 2);
    Intersection(f, i, A(f, i, 1), A(f, i, 4), A(f, i, 5), a, a, A(f, i, 3));
}

void Rien(Figure&, int) {}

constexpr CalculDeCode kCalculs[] = {
    {1, Rien},
    {2, Code2},
    {3, Code3},
    {4, Code4},
    {5, [](Figure& f, int i) { SurDroite(f, i, V(f, i, 3), 417); }},
    {6, [](Figure& f, int i) { SurDroite(f, i, V(f, i, 3), 438); }},
    {112, [](Figure& f, int i) { SurDroite(f, i, V(f, i, 3), 438); }},
    {7, Code7},
    {8, Code8},
    {9, Code9},
    {10, Code10},
    {11, Code11},
    {12, Code12},
    {13, Code13},
    {14, [](Figure& f, int i) { DroiteCercle(f, i, false); }},
    {15, [](Figure& f, int i) { DroiteCercle(f, i, true); }},
    {16, Cercles},
    {17, Cercles},
    {18, Code18},
    {19, Code19},
    {20, Code20},
    {21, Code21},
    {22, Code22},
    {23, Code23},
    {24, Code24},
    {27, Code27},
    {28, [](Figure& f, int i) { SurAxe(f, i, false); }},
    {29, Code29},
    {30, Code30},
    {31, Code31},
    {32, [](Figure& f, int i) { SurAxe(f, i, true); }},
    {33, Code33},
    {34, Code34},
    {35, Code35},
    {36, Code36},
    {37, Code37},
    {153, Code153},
    {177, Code177},
};

} // namespace

bool calcul::SimilitudeDePoints(const Figure& f, int c, int a, int b, Real6& p, Real6& q) {
    Real6 dx, dy, ex, ey;
    VecteurDirecteur(f, c, a, dx, dy);
    VecteurDirecteur(f, c, b, ex, ey);
    const Real6 n = dx * dx + dy * dy;
    if (n < 1e-10 || ex * ex + ey * ey < 1e-10)
        return false;
    p = (dx * ex + dy * ey) / n;
    q = (dx * ey - ex * dy) / n;
    return true;
}

bool calcul::CentreInscrit(Figure& f, int i, int a, int b, int c) {
    if (TroisPointsAlignes(f, a, b, c)) {
        Invalide(f, i, 419);
        return false;
    }
    BarycentreTroisPoints(f, a, b, c, i, LongueurVecteur(f, b, c), LongueurVecteur(f, a, c),
                          LongueurVecteur(f, a, b));
    return true;
}

// The ratio of the homothety of centre c taking a to b; 0 with the reason.
Real6 calcul::RapportHomothetie(const Figure& f, int c, int a, int b, std::uint16_t& motif) {
    Real6 dx, dy, ex, ey;
    VecteurDirecteur(f, c, a, dx, dy);
    VecteurDirecteur(f, c, b, ex, ey);
    motif = 0;
    if (Hypotenuse(dx, dy) < 1e-10 || Hypotenuse(ex, ey) < 1e-10) {
        motif = 457;
        return 0;
    }
    if (!Colineaires(dx, dy, ex, ey)) {
        motif = 420;
        return 0;
    }
    const Real6 k = std::fabs(dx) > std::fabs(dy) ? ex / dx : ey / dy;
    if (std::fabs(k) > 1e10)
        motif = 458;
    else if (std::fabs(k) < 1e-10)
        motif = 423;
    return k;
}

std::span<const CalculDeCode> calcul::CalculsPoints() {
    return kCalculs;
}

} // namespace kormila
