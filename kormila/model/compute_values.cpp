// Numbers, length units, vectors, sequences, transformations, displays and
// commands.
#include <algorithm>
#include <cmath>

#include "computation.h"
#include "computation_codes.h"
#include "geometry.h"
#include "real_maths.h"
#include "stored_expression.h"
#include "style.h"

namespace kormila {

using namespace calcul;

namespace {

constexpr int kRoxy = 4;

void Code74(Figure& f, int i) {
    Real6 bas, haut;
    if (!Evalue(f, i, 1, 2, bas) || !Evalue(f, i, 2, 3, haut))
        return;
    const Real6 m = std::min(bas, haut), M = std::max(bas, haut);
    if (m < -1e9 || M > 1e9) {
        Invalide(f, i, kMotifBornes);
        return;
    }
    Real6 x = bas + V(f, i, 4) * (haut - bas);
    if (!(std::fabs(x) <= 30000)) {
        Invalide(f, i, 452);
        return;
    }
    x = Nint(x);
    if (x < m)
        x += 1;
    if (x > M)
        x -= 1;
    if (x < m || x > M) {
        Invalide(f, i, 452);
        return;
    }
    Ecrit(f, i, 1, x);
    if (haut != bas)
        Ecrit(f, i, 4, (x - bas) / (haut - bas));
}

void Code75(Figure& f, int i) {
    Real6 bas, haut;
    if (Evalue(f, i, 1, 2, bas) && Evalue(f, i, 2, 3, haut))
        Ecrit(f, i, 1, bas + V(f, i, 4) * (haut - bas));
}

void Rien(Figure&, int) {}

void Mesure(Figure& f, int i) {
    CalculeMesure(f, i);
}

void Code89(Figure& f, int i) {
    Real6 v;
    Evalue(f, i, 1, 1, v);
}

void Code93(Figure& f, int i) {
    Real6 x;
    if (!Evalue(f, i, 1, 2, x))
        return;
    const Real6 l = Hypotenuse(x, V(f, i, 3));
    if (l < 1e-10) {
        Invalide(f, i, 451);
        return;
    }
    Ecrit(f, i, 1, l);
}

void Code95(Figure& f, int i) {
    Real6 a, b;
    if (!Evalue(f, i, 1, 3, a) || !Evalue(f, i, 2, 4, b))
        return;
    const int r = A(f, i, 1);
    if (r == kRoxy) {
        Ecrit(f, i, 1, a);
        Ecrit(f, i, 2, b);
    } else {
        Ecrit(f, i, 1, a * V(f, r, 3) + b * V(f, r, 5));
        Ecrit(f, i, 2, a * V(f, r, 4) + b * V(f, r, 6));
    }
}

// The first index of a sequence; false (453) when it is not an integer 0 to 30000.
bool PremierIndice(Figure& f, int i) {
    Real6 p;
    if (!Evalue(f, i, 1, kSuitePremierIndice, p))
        return false;
    if (!EstEntier(p) || Nint(p) < 0 || Nint(p) > 30000) {
        Invalide(f, i, 453);
        return false;
    }
    Ecrit(f, i, kSuitePremierIndice, Nint(p));
    return true;
}

void Code149(Figure& f, int i) {
    PremierIndice(f, i);
}

void Code150(Figure& f, int i) {
    Real6 u0;
    if (!PremierIndice(f, i) || !Evalue(f, i, 3, kSuitePremierTerme, u0))
        return;
    Ecrit(f, i, kSuiteIndiceCache, V(f, i, kSuitePremierIndice));
    Ecrit(f, i, kSuiteTermeCache, u0);
    Ecrit(f, i, kSuiteIndiceEchec, 0);
}

void Code151(Figure& f, int i) {
    Real6 u0, u1;
    if (!PremierIndice(f, i) || !Evalue(f, i, 3, kSuitePremierTerme, u0) ||
        !Evalue(f, i, 4, kSuiteDeuxiemeTerme, u1))
        return;
    Ecrit(f, i, kSuiteIndiceCache, V(f, i, kSuitePremierIndice) + 1);
    Ecrit(f, i, kSuiteTermeCache, u1);
    Ecrit(f, i, kSuiteIndiceEchec, 0);
    Ecrit(f, i, kSuiteTermeAvantCache, u0);
}

void Code64(Figure& f, int i) {
    Real6 x;
    if (!Evalue(f, i, 1, 3, x))
        return;
    Ecrit(f, i, 6, V(f, i, 4));
    Ecrit(f, i, 4, 0);
}

void Code152(Figure& f, int i) {
    Real6 dx, dy;
    VecteurDirecteur(f, A(f, i, 1), A(f, i, 2), dx, dy);
    Ecrit(f, i, 3, dx);
    Ecrit(f, i, 6, dy);
}

void Code65(Figure& f, int i) {
    const int a = A(f, i, 1);
    Real6 ux, uy;
    if (!Unitaire(f, a, A(f, i, 2), ux, uy)) {
        Invalide(f, i, 438);
        return;
    }
    CoefficientsSymetrieAxiale(f, V(f, a, 1), V(f, a, 2), ux, uy, i);
}

void Code66(Figure& f, int i) {
    const int c = A(f, i, 1);
    Ecrit(f, i, 3, 2 * V(f, c, 1));
    Ecrit(f, i, 6, 2 * V(f, c, 2));
}

void Code67(Figure& f, int i) {
    Real6 theta;
    if (Evalue(f, i, 1, 7, theta))
        CoefficientsRotation(f, i, theta);
}

void Code68(Figure& f, int i) {
    const int s = A(f, i, 2);
    Real6 ux, uy, wx, wy;
    if (!Unitaire(f, s, A(f, i, 3), ux, uy) || !Unitaire(f, s, A(f, i, 4), wx, wy)) {
        Invalide(f, i, 454);
        return;
    }
    CoefficientsSimilitude(f, ux * wx + uy * wy, ux * wy - wx * uy, i);
}

void Homothetie(Figure& f, int i, Real6 k) {
    const int c = A(f, i, 1);
    Ecrit(f, i, 1, k);
    Ecrit(f, i, 5, k);
    Ecrit(f, i, 3, V(f, c, 1) * (1 - k));
    Ecrit(f, i, 6, V(f, c, 2) * (1 - k));
}

void Code69(Figure& f, int i) {
    Real6 k;
    if (!Evalue(f, i, 1, 1, k))
        return;
    if (std::fabs(k) < 1e-6) {
        Invalide(f, i, 423);
        return;
    }
    Homothetie(f, i, k);
}

void Code70(Figure& f, int i) {
    std::uint16_t motif = 0;
    const Real6 k = RapportHomothetie(f, A(f, i, 1), A(f, i, 2), A(f, i, 3), motif);
    if (motif)
        Invalide(f, i, motif);
    else
        Homothetie(f, i, k);
}

void Code71(Figure& f, int i) {
    const int T = A(f, i, 1), S = A(f, i, 2);
    Real6 t[7], s[7];
    for (int k = 1; k <= 6; ++k) {
        t[k] = V(f, T, k);
        s[k] = V(f, S, k);
    }
    Ecrit(f, i, 1, s[1] * t[1] + s[2] * t[4]);
    Ecrit(f, i, 2, s[1] * t[2] + s[2] * t[5]);
    Ecrit(f, i, 3, s[1] * t[3] + s[2] * t[6] + s[3]);
    Ecrit(f, i, 4, s[4] * t[1] + s[5] * t[4]);
    Ecrit(f, i, 5, s[4] * t[2] + s[5] * t[5]);
    Ecrit(f, i, 6, s[4] * t[3] + s[5] * t[6] + s[6]);
}

void Code72(Figure& f, int i) {
    Real6 theta, k;
    if (!Evalue(f, i, 1, 7, theta) || !Evalue(f, i, 2, 8, k))
        return;
    if (AngleEnDegres(f.ObjetsFigure[i]))
        theta = theta * kPi / 180;
    if (k < 1e-10) {
        Invalide(f, i, 443);
        return;
    }
    CoefficientsSimilitude(f, k * std::cos(theta), k * std::sin(theta), i);
}

void Code73(Figure& f, int i) {
    Real6 p, q;
    if (SimilitudeDePoints(f, A(f, i, 1), A(f, i, 2), A(f, i, 3), p, q))
        CoefficientsSimilitude(f, p, q, i);
    else
        Invalide(f, i, 444);
}

// The decimal count of a display; false when its expression fails.
bool Decimales(Figure& f, int i) {
    Real6 n;
    if (!Evalue(f, i, 1, 3, n))
        return false;
    Ecrit(f, i, 3, Nint(std::clamp(n, 0.0, 6.0)));
    return true;
}

void Code96(Figure& f, int i) {
    Decimales(f, i);
}

void Code97(Figure& f, int i) {
    if (Decimales(f, i))
        CalculeMesure(f, i);
}

void Code98(Figure& f, int i) {
    if (Decimales(f, i))
        EquationDansRepere(f, i);
}

void Code174(Figure& f, int i) {
    if (Decimales(f, i))
        Ecrit(f, i, 4, LongueurVecteur(f, A(f, i, 1), A(f, i, 2)) / UniteLongueur(f, i));
}

void Code175(Figure& f, int i) {
    if (!Decimales(f, i))
        return;
    const int a = A(f, i, 1);
    Real6 x1, y1, x2, y2;
    VecteurDirecteur(f, a, A(f, i, 2), x1, y1);
    VecteurDirecteur(f, a, A(f, i, 3), x2, y2);
    const Real6 u = UniteLongueur(f, i);
    Ecrit(f, i, 4, std::fabs(x1 * y2 - x2 * y1) / 2 / (u * u));
}

void Code176(Figure& f, int i) {
    if (!Decimales(f, i))
        return;
    const int s = A(f, i, 2);
    Real6 ux, uy, wx, wy;
    if (!Unitaire(f, s, A(f, i, 1), ux, uy) || !Unitaire(f, s, A(f, i, 3), wx, wy)) {
        Invalide(f, i, 418);
        return;
    }
    Real6 a = ArcCosinus(ux * wx + uy * wy);
    if (AngleEnDegres(f.ObjetsFigure[i]))
        a = a * 180 / kPi;
    Ecrit(f, i, 4, a);
}

void Code25(Figure& f, int i) {
    Real6 n;
    if (!Evalue(f, i, 1, 1, n))
        return;
    if (!EstEntier(n) || Nint(n) < 1 || Nint(n) > 1e8)
        Invalide(f, i, 452);
    else
        Ecrit(f, i, 1, Nint(n));
}

void Code107(Figure& f, int i) {
    Real6 k;
    if (Evalue(f, i, 1, 1, k) && (k < 0.01 || k > 100))
        Invalide(f, i, 452);
}

constexpr CalculDeCode kCalculs[] = {
    {74, Code74}, {75, Code75},   {115, Rien},    {116, Rien},    {76, Mesure},   {77, Mesure},
    {78, Mesure}, {79, Mesure},   {80, Mesure},   {81, Mesure},   {82, Mesure},   {83, Mesure},
    {84, Mesure}, {85, Mesure},   {86, Mesure},   {87, Mesure},   {88, Mesure},   {89, Code89},
    {93, Code93}, {94, Code89},   {95, Code95},   {149, Code149}, {150, Code150}, {151, Code151},
    {64, Code64}, {152, Code152}, {65, Code65},   {66, Code66},   {67, Code67},   {68, Code68},
    {69, Code69}, {70, Code70},   {71, Code71},   {72, Code72},   {73, Code73},   {96, Code96},
    {97, Code97}, {98, Code98},   {99, Code98},   {174, Code174}, {175, Code175}, {176, Code176},
    {178, Rien},  {25, Code25},   {107, Code107},
};

} // namespace

std::span<const CalculDeCode> calcul::CalculsValeurs() {
    return kCalculs;
}

} // namespace kormila
