#include "geometry.h"

#include <cmath>

#include "accessors.h"
#include "real_maths.h"
#include "style.h"

namespace kormila {

namespace {

constexpr int kRoxy = 4;

Real6 V(const Figure& f, int objet, int n) {
    return ValeurObjet(f, objet, n);
}

void Ecrit(Figure& f, int objet, int n, Real6 v) {
    SlotValeur(f, objet, n) = v;
}

void Invalide(Figure& f, int objet, std::uint16_t motif) {
    f.ObjetsFigure[objet].NonValide = true;
    f.ObjetsFigure[objet].MotifNonValidite = motif;
}

} // namespace

void BarycentreDeuxPoints(Figure& f, int p1, int p2, int objet, Real6 alpha, Real6 beta) {
    const Real6 s = alpha + beta;
    const Real6 x = (alpha * V(f, p1, 1) + beta * V(f, p2, 1)) / s;
    const Real6 y = (alpha * V(f, p1, 2) + beta * V(f, p2, 2)) / s;
    Ecrit(f, objet, 1, x);
    Ecrit(f, objet, 2, y);
}

void BarycentreTroisPoints(Figure& f, int p1, int p2, int p3, int objet, Real6 alpha, Real6 beta,
                           Real6 gamma) {
    const Real6 s = alpha + beta + gamma;
    const Real6 x = (alpha * V(f, p1, 1) + beta * V(f, p2, 1) + gamma * V(f, p3, 1)) / s;
    const Real6 y = (alpha * V(f, p1, 2) + beta * V(f, p2, 2) + gamma * V(f, p3, 2)) / s;
    Ecrit(f, objet, 1, x);
    Ecrit(f, objet, 2, y);
}

bool TroisPointsAlignes(const Figure& f, int a, int b, int c) {
    Real6 x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    VecteurDirecteur(f, a, b, x1, y1);
    VecteurDirecteur(f, a, c, x2, y2);
    return Colineaires(x1, y1, x2, y2);
}

bool PointsConfondus(const Figure& f, int a, int b) {
    return LongueurVecteur(f, a, b) < 1e-6;
}

bool PointSurDroite(const Figure& f, int m, int a, int b) {
    const auto& o = f.ObjetsFigure;
    if (o[m].NonValide || o[a].NonValide || o[b].NonValide)
        return false;
    Real6 ux = 0, uy = 0;
    bool nul = false;
    VecteurUnitaire(f, a, b, ux, uy, nul);
    if (nul)
        return false;
    return DistancePointDroite(V(f, m, 1), V(f, m, 2), V(f, a, 1), V(f, a, 2), ux, uy) < 1e-6;
}

bool PointSurCercle(const Figure& f, int m, int c) {
    if (f.ObjetsFigure[m].NonValide || f.ObjetsFigure[c].NonValide)
        return false;
    const Real6 d = Hypotenuse(V(f, m, 1) - V(f, c, 1), V(f, m, 2) - V(f, c, 2));
    return std::fabs(d - V(f, c, 3)) < 1e-4;
}

void CentreCercleCirconscrit(const Figure& f, int p1, int p2, int p3, Real6& x, Real6& y,
                             bool& impossible) {
    Real6 ux = 0, uy = 0, wx = 0, wy = 0;
    bool nulU = false, nulW = false;
    VecteurUnitaire(f, p2, p3, ux, uy, nulU);
    VecteurUnitaire(f, p1, p3, wx, wy, nulW);
    impossible = nulU || nulW;
    if (impossible)
        return;
    const Real6 m1x = (V(f, p3, 1) + V(f, p2, 1)) / 2, m1y = (V(f, p3, 2) + V(f, p2, 2)) / 2;
    const Real6 m2x = (V(f, p3, 1) + V(f, p1, 1)) / 2, m2y = (V(f, p3, 2) + V(f, p1, 2)) / 2;
    IntersectionDroites(m1x, m1y, -uy, ux, m2x, m2y, -wy, wx, x, y, impossible);
}

Real6 DistancePointDroiteObjets(const Figure& f, int m, int a, int b, bool& nul) {
    Real6 ux = 0, uy = 0;
    VecteurUnitaire(f, a, b, ux, uy, nul);
    if (nul)
        return 0;
    return DistancePointDroite(V(f, m, 1), V(f, m, 2), V(f, a, 1), V(f, a, 2), ux, uy);
}

void PointParCoordonneesLocales(Figure& f, int a, int b, int objet, Real6 alpha, Real6 beta) {
    Real6 ux = 0, uy = 0;
    VecteurDirecteur(f, a, b, ux, uy);
    const Real6 x = V(f, a, 1) + alpha * ux - beta * uy;
    const Real6 y = V(f, a, 2) + alpha * uy + beta * ux;
    Ecrit(f, objet, 1, x);
    Ecrit(f, objet, 2, y);
}

void IntersectionCercles(Figure& f, int c1, int c2, int objet) {
    const Real6 x1 = V(f, c1, 1), y1 = V(f, c1, 2), r1 = V(f, c1, 3);
    const Real6 x2 = V(f, c2, 1), y2 = V(f, c2, 2), r2 = V(f, c2, 3);
    Real6 A = 2 * (x2 - x1), B = 2 * (y2 - y1);
    Real6 C = x1 * x1 + y1 * y1 - r1 * r1 - x2 * x2 - y2 * y2 + r2 * r2;
    const Real6 n = Hypotenuse(A, B);
    f.ObjetsFigure[objet].NonValide = false;
    if (n < 1e-6) {
        Invalide(f, objet, 437);
        return;
    }
    A /= n;
    B /= n;
    C /= n;
    std::int16_t sens = 1;
    if (f.ObjetsFigure[objet].CodeConstruction == 16) {
        sens = PremierPointIntersection(f.ObjetsFigure[objet]) ? 1 : -1;
    } else {
        const int k = Antecedent3(f, objet);
        if (!PointSurCercle(f, k, c1) || !PointSurCercle(f, k, c2)) {
            Invalide(f, objet, 442);
            return;
        }
        Real6 vx = 0, vy = 0;
        VecteurDirecteur(f, c1, k, vx, vy);
        sens = (A * vy - B * vx < 0) ? 1 : -1;
    }
    Real6 x = V(f, objet, 1), y = V(f, objet, 2);
    bool aucun = false;
    IntersectionEquationCercle(A, B, C, x1, y1, r1, sens, x, y, aucun);
    if (aucun) {
        Invalide(f, objet, 431);
        return;
    }
    Ecrit(f, objet, 1, x);
    Ecrit(f, objet, 2, y);
}

void CoefficientsSymetrieAxiale(Figure& f, Real6 px, Real6 py, Real6 ux, Real6 uy, int objet) {
    Real6 a, b, c;
    EquationDroite(px, py, ux, uy, a, b, c);
    Ecrit(f, objet, 1, b * b - a * a);
    Ecrit(f, objet, 2, -2 * a * b);
    Ecrit(f, objet, 3, -2 * a * c);
    Ecrit(f, objet, 4, -2 * a * b);
    Ecrit(f, objet, 5, a * a - b * b);
    Ecrit(f, objet, 6, -2 * b * c);
}

void CoefficientsSimilitude(Figure& f, Real6 p, Real6 q, int objet) {
    const int centre = Antecedent1(f, objet);
    const Real6 ox = V(f, centre, 1), oy = V(f, centre, 2);
    Ecrit(f, objet, 1, p);
    Ecrit(f, objet, 2, -q);
    Ecrit(f, objet, 4, q);
    Ecrit(f, objet, 5, p);
    Ecrit(f, objet, 3, (1 - p) * ox + q * oy);
    Ecrit(f, objet, 6, (1 - p) * oy - q * ox);
}

void CoefficientsRotation(Figure& f, int objet, Real6 theta) {
    if (AngleEnDegres(f.ObjetsFigure[objet]))
        theta = theta * kPi / 180;
    CoefficientsSimilitude(f, std::cos(theta), std::sin(theta), objet);
}

void ImageParTransformation(Figure& f, Real6 x, Real6 y, int t, int objet) {
    const Real6 nx = V(f, t, 1) * x + V(f, t, 2) * y + V(f, t, 3);
    const Real6 ny = V(f, t, 4) * x + V(f, t, 5) * y + V(f, t, 6);
    Ecrit(f, objet, 1, nx);
    Ecrit(f, objet, 2, ny);
}

void CoordonneesDansRepere(const Figure& f, int r, Real6 vx, Real6 vy, Real6& x, Real6& y) {
    if (r == kRoxy) {
        x = vx;
        y = vy;
        return;
    }
    if (V(f, r, 4) == 0 && V(f, r, 5) == 0) {
        x = vx / V(f, r, 3);
        y = vy / V(f, r, 6);
        return;
    }
    bool ok = false;
    ResoutSysteme2x2(V(f, r, 3), V(f, r, 4), V(f, r, 5), V(f, r, 6), vx, vy, x, y, ok);
}

void CoordonneesPointDansRepere(const Figure& f, int p, int r, Real6& x, Real6& y) {
    if (r == kRoxy) {
        x = V(f, p, 1);
        y = V(f, p, 2);
        return;
    }
    Real6 vx = 0, vy = 0;
    VecteurDirecteur(f, r, p, vx, vy);
    CoordonneesDansRepere(f, r, vx, vy, x, y);
}

void EquationDansRepere(Figure& f, int objet) {
    const int r = Antecedent1(f, objet), l = Antecedent2(f, objet), k = Antecedent3(f, objet);
    Real6 x1 = V(f, l, 1), y1 = V(f, l, 2);
    Real6 x2 = k ? V(f, k, 1) : x1 + V(f, l, 3);
    Real6 y2 = k ? V(f, k, 2) : y1 + V(f, l, 4);
    if (r != kRoxy) {
        const Real6 ox = V(f, r, 1), oy = V(f, r, 2);
        CoordonneesDansRepere(f, r, x1 - ox, y1 - oy, x1, y1);
        CoordonneesDansRepere(f, r, x2 - ox, y2 - oy, x2, y2);
    }
    Real6 a = y2 - y1, b = x1 - x2;
    if (!NormaliseSiNonNul(a, b)) {
        f.ObjetsFigure[objet].NonValide = true;
        return;
    }
    f.ObjetsFigure[objet].NonValide = false;
    if (std::fabs(a) < 0.0005) {
        a = 0;
        b = 1;
    } else if (std::fabs(b) < 0.0005) {
        a = 1;
        b = 0;
    } else if (f.ObjetsFigure[objet].CodeConstruction == 98) {
        bool nulA = false, nulB = false, ok = false;
        std::int16_t p = 0, q = 0;
        RapportEntier(a, b, nulA, nulB, ok, p, q);
        if (ok) {
            a = p;
            b = q;
        }
    }
    Ecrit(f, objet, 4, a);
    Ecrit(f, objet, 5, b);
    Ecrit(f, objet, 6, a * x1 + b * y1);
}

void BornesFenetreDansRepere(Figure& f, int r) {
    const Real6 ox = V(f, r, 1), oy = V(f, r, 2);
    const Real6 gauche = V(f, kRoxy, 7), droite = V(f, kRoxy, 8);
    const Real6 bas = V(f, kRoxy, 9), haut = V(f, kRoxy, 10);
    auto coin = [&](Real6 X, Real6 Y, Real6& x, Real6& y) {
        x = 0;
        y = 0;
        CoordonneesDansRepere(f, r, X - ox, Y - oy, x, y);
    };
    Real6 xmin, ymin, xmax, ymax;
    coin(gauche, bas, xmin, ymin);
    coin(droite, haut, xmax, ymax);
    if (xmin > xmax)
        std::swap(xmin, xmax);
    if (ymin > ymax)
        std::swap(ymin, ymax);
    for (auto [X, Y] : {std::pair{gauche, haut}, std::pair{droite, bas}}) {
        Real6 x, y;
        coin(X, Y, x, y);
        if (x < xmin)
            xmin = x;
        else if (x > xmax)
            xmax = x;
        if (y < ymin)
            ymin = y;
        else if (y > ymax)
            ymax = y;
    }
    Ecrit(f, r, 7, xmin);
    Ecrit(f, r, 8, xmax);
    Ecrit(f, r, 9, ymin);
    Ecrit(f, r, 10, ymax);
}

} // namespace kormila
