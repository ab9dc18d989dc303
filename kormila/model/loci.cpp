// Loci: the path of a point while its pilot runs through its whole range. Only
// the chain of objects between the pilot and the point is recomputed at each
// position, and the figure's values and validity are put back afterwards.
#include <array>
#include <cmath>

#include "catalogue.h"
#include "computation.h"
#include "computation_codes.h"
#include "real_maths.h"
#include "style.h"

namespace kormila {

using namespace calcul;

namespace {

struct Chaine {
    int nombre = 0;
    std::array<std::uint8_t, 256> objets{};
};

// The objects between the pilot p and the point m that depend on p and on
// which m depends, m included; independant when m does not depend on p.
void DependancesLieu(const Figure& f, int p, int m, bool& independant, Chaine& chaine) {
    Ensemble a, b, e;
    a.set(m);
    for (int k = m; k > p; --k)
        if (a.test(k)) {
            EnsembleAntecedents(f, k, e);
            a |= e;
        }
    independant = !a.test(p);
    chaine.nombre = 0;
    if (independant)
        return;
    b.set(p);
    for (int k = p + 1; k <= m; ++k) {
        EnsembleAntecedents(f, k, e);
        if ((e & b).any())
            b.set(k);
    }
    for (int k = p + 1; k <= m; ++k)
        if (a.test(k) && b.test(k))
            chaine.objets[chaine.nombre++] = static_cast<std::uint8_t>(k);
}

struct Lieu {
    Figure& f;
    int objet, m, p, caseVariee;
    const Chaine& chaine;
    Real6 h = 0;
    bool nonLies = false, entier = false;
    int etat = 0, compte = 0;
    bool premier = true;
    Real6 px = 0, py = 0; // previous position of m
    Real6 dx = 0, dy = 0; // last direction

    // Puts m at the pilot parameter t; false when m is invalid there.
    bool Position(Real6 t, Real6& x, Real6& y) {
        Ecrit(f, p, caseVariee, t);
        CalculeAutreObjet(f, p);
        for (int k = 0; k < chaine.nombre; ++k)
            CalculeObjet(f, chaine.objets[k]);
        if (f.ObjetsFigure[m].NonValide)
            return false;
        x = V(f, m, 1);
        y = V(f, m, 2);
        return true;
    }

    void Stocke(Real6 x, Real6 y) {
        if (PointTrace* point = PointObjet(f, objet, compte + 1)) {
            CodePointTrace(XPixel(f, x), YPixel(f, y), premier || etat == 1, *point);
            premier = false;
            ++compte;
        }
        px = x;
        py = y;
    }

    void TestMilieu(Real6 t, Real6 x, Real6 y) {
        Real6 mx, my;
        if (!Position(t - h / 2, mx, my)) {
            etat = 1;
            return;
        }
        Real6 ax = mx - px, ay = my - py, bx = x - mx, by = y - my;
        const bool aNul = !NormaliseSiNonNul(ax, ay);
        const bool bNul = !NormaliseSiNonNul(bx, by);
        if (aNul || bNul) {
            etat = 1;
        } else if (DirectionsProches(ax, ay, bx, by)) {
            etat = 2;
            dx = bx;
            dy = by;
        } else {
            etat = 1;
        }
    }

    void Pas(Real6 t) {
        Real6 x, y;
        if (!Position(t, x, y)) {
            etat = 0;
            return;
        }
        if (nonLies) {
            Stocke(x, y);
        } else if (etat == 0) {
            etat = 1;
            Stocke(x, y);
        } else if (entier) {
            etat = 2;
            Stocke(x, y);
        } else if (etat == 1) {
            TestMilieu(t, x, y);
            Stocke(x, y);
        } else {
            const Real6 ax = dx, ay = dy;
            dx = x - px;
            dy = y - py;
            if (!NormaliseSiNonNul(dx, dy)) {
                etat = 1;
                return;
            }
            if (DirectionsProches(ax, ay, dx, dy))
                etat = 2;
            else
                TestMilieu(t, x, y);
            Stocke(x, y);
        }
    }
};

} // namespace

void CalculeLieu(Figure& f, int i) {
    auto& o = f.ObjetsFigure[i];
    if (!EstDessine(o.StyleObjet))
        return;
    const int m = A(f, i, 1), p = A(f, i, 2);
    if (m < 1 || p < 1 || m >= i || p >= i) {
        Invalide(f, i, kMotifPiloteIndependant);
        return;
    }
    for (int k = p; k <= m; ++k)
        if (!EntreeSaine(f, k)) {
            Invalide(f, i, kMotifNonPrecise);
            return;
        }
    // A point that is its own pilot depends on it: its locus is the pilot's path.
    bool independant = true;
    Chaine chaine;
    DependancesLieu(f, p, m, independant, chaine);
    if (f.ObjetsFigure[p].NonValide) {
        Invalide(f, i, kMotifPiloteNonValide);
        return;
    }
    if (independant) {
        Invalide(f, i, kMotifPiloteIndependant);
        return;
    }
    Real6 n;
    if (!Evalue(f, i, 1, 1, n))
        return;
    if (!EstEntier(n) || Nint(n) < 2 || Nint(n) > 1000) {
        Invalide(f, i, kMotifDecoupage);
        return;
    }
    n = Nint(n);
    const auto& pilote = f.ObjetsFigure[p];
    if (!PiloteBorne(pilote)) {
        Invalide(f, i, kMotifPiloteNonValide);
        return;
    }
    Lieu lieu{f, i, m, p, pilote.GenreObjet == 8 ? 4 : 3, chaine};
    lieu.nonLies = PointsNonLies(o.StyleObjet);
    lieu.entier = pilote.CodeConstruction == 74;
    lieu.h = 1 / (n - 1) * (pilote.CodeConstruction == 7 ? 6.28318530718 : 1);

    // Everything a position can change is saved: the values from the first user
    // slot on and the validity of the objects from the pilot to the point.
    std::array<Real6, kLimiteValeurs + 1> valeurs;
    std::array<bool, 256> validite;
    const int dernier = std::min<int>(f.ValeursUtilisees, kLimiteValeurs);
    for (int k = 17; k <= dernier; ++k)
        valeurs[k] = f.PoolValeurs[k];
    for (int k = p; k <= m; ++k)
        validite[k] = f.ObjetsFigure[k].NonValide;

    const int total = static_cast<int>(n);
    for (int k = 0; k < total; ++k)
        lieu.Pas(k * lieu.h);

    for (int k = 17; k <= dernier; ++k)
        f.PoolValeurs[k] = valeurs[k];
    for (int k = p; k <= m; ++k)
        f.ObjetsFigure[k].NonValide = validite[k];
    Ecrit(f, i, 2, lieu.compte);
    if (lieu.compte == 0)
        Invalide(f, i, kMotifCourbeVide);
}

} // namespace kormila
