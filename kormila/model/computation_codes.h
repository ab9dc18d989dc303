#pragma once
// What the per-code computations share: the table that gives each construction
// code its computation, and the reads and writes they do on the object being
// computed. An object writes only its own values; a damaged entry that names
// more values than it has writes nothing past them.
#include <cstdint>
#include <span>

#include "accessors.h"
#include "computation.h"
#include "kormila/figure.h"

namespace kormila::calcul {

using Calcul = void (*)(Figure& figure, int i);

struct CalculDeCode {
    std::uint8_t code;
    Calcul calcul;
};

// The rows of each unit; the driver joins them into one table indexed by code.
std::span<const CalculDeCode> CalculsPoints();
std::span<const CalculDeCode> CalculsLignes();
std::span<const CalculDeCode> CalculsCourbes();
std::span<const CalculDeCode> CalculsValeurs();

inline Real6 V(const Figure& f, int i, int n) {
    return ValeurObjet(f, i, n);
}

inline void Ecrit(Figure& f, int i, int n, Real6 v) {
    if (n >= 1 && n <= f.ObjetsFigure[i].NombreValeurs)
        SlotValeur(f, i, n) = v;
}

inline void Invalide(Figure& f, int i, std::uint16_t motif) {
    f.ObjetsFigure[i].NonValide = true;
    f.ObjetsFigure[i].MotifNonValidite = motif;
}

// Antecedent position k; 0 past the object's count.
inline int A(const Figure& f, int i, int k) {
    return k <= f.ObjetsFigure[i].NombreAntecedents ? Antecedent(f, i, k) : 0;
}

// Expression n into value k; false (the object invalid, 425) on failure.
inline bool Evalue(Figure& f, int i, int n, int k, Real6& x) {
    x = ValeurExpressionObjet(f, i, n, k);
    return !f.ObjetsFigure[i].NonValide;
}

// u(a -> b); false when shorter than 1e-10.
inline bool Unitaire(const Figure& f, int a, int b, Real6& x, Real6& y) {
    bool nul = false;
    VecteurUnitaire(f, a, b, x, y, nul);
    return !nul;
}

// Whether the entry of object j, and of the functions and sequences its
// expressions call, stays inside the figure's pools.
bool EntreeSaine(const Figure& figure, int j);

// The ratio of the homothety of centre c taking a to b; motif is 0, or the
// reason (457, 420, 458, 423) when there is none.
Real6 RapportHomothetie(const Figure& figure, int c, int a, int b, std::uint16_t& motif);

// The similitude of centre c taking a to b, as (p, q) of x' = p x - q y;
// false (444) when a or b is on the centre.
bool SimilitudeDePoints(const Figure& figure, int c, int a, int b, Real6& p, Real6& q);
// The incentre of a, b, c written as values 1 and 2 of object i; false (419,
// object invalid) when they are aligned.
bool CentreInscrit(Figure& figure, int i, int a, int b, int c);

// Pixel position of a point in figure coordinates, as Real6.
inline Real6 XPixel(const Figure& f, Real6 x) {
    return x * f.Echelle + f.OrigineX;
}
inline Real6 YPixel(const Figure& f, Real6 y) {
    return f.OrigineY - y * f.Echelle;
}

// Record k (from 1) of the object's points; nullptr outside its reservation.
inline PointTrace* PointObjet(Figure& f, int i, int k) {
    const auto& o = f.ObjetsFigure[i];
    if (!f.BlocPoints || k < 1 || k > o.NombrePoints || o.PremierPoint < 1 ||
        o.PremierPoint + k - 1 > static_cast<int>(kLimitePoints))
        return nullptr;
    return &f.BlocPoints[o.PremierPoint + k - 2];
}

} // namespace kormila::calcul
