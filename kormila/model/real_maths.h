#pragma once
// Numeric and plane-geometry primitives on reals. They never fail loudly: a bad
// argument gives a flag (erreur, ok, paralleles, aucun) and leaves the outputs
// as documented, so callers turn it into their own reason or error number.
#include <cstdint>

#include "kormila/figure.h"

namespace kormila {

// The nearest 6-byte reals to pi and pi/2: the engine's angles use these.
inline constexpr Real6 kPi = 3.1415926535883045;
inline constexpr Real6 kPiSur2 = 1.5707963267941523;

// Nearest integer, halves away from zero.
Real6 Nint(Real6 x);
// A real within 1e-6 of an integer counts as that integer (Nint gives it).
bool EstEntier(Real6 x);

Real6 ArcCosinus(Real6 x);
Real6 AngleDegres(Real6 c, Real6 s);
void PuissanceEntiere(Real6 x, std::int16_t n, Real6& r, bool& erreur);
void Factorielle(Real6 x, Real6& r, bool& erreur);
void Arrangements(Real6 n, Real6 p, Real6& r, bool& erreur);
void Combinaisons(Real6 n, Real6 p, Real6& r, bool& erreur);
std::int16_t ArrondiPixel(Real6 x);
Real6 DistancePixels(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2);
void RapportEntier(Real6& a, Real6& b, bool& nulA, bool& nulB, bool& ok, std::int16_t& p,
                   std::int16_t& q);
void FractionSimple(Real6 x, bool& ok, std::int16_t& numerateur, std::int16_t& denominateur);
void ResoutSysteme2x2(Real6 a1, Real6 a2, Real6 b1, Real6 b2, Real6 c1, Real6 c2, Real6& x,
                      Real6& y, bool& ok);
Real6 Hypotenuse(Real6 a, Real6 b);
void Normalise(Real6& u, Real6& v);
bool NormaliseSiNonNul(Real6& u, Real6& v);
bool Colineaires(Real6 x1, Real6 y1, Real6 x2, Real6 y2);
Real6 ProduitScalaire(Real6 x1, Real6 y1, Real6 x2, Real6 y2);
bool DirectionsProches(Real6 x1, Real6 y1, Real6 x2, Real6 y2);
bool NormeEgale(Real6 x, Real6 y, Real6 L);
void EquationDroite(Real6 px, Real6 py, Real6 ux, Real6 uy, Real6& a, Real6& b, Real6& c);
void IntersectionEquations(Real6 a1, Real6 b1, Real6 c1, Real6 a2, Real6 b2, Real6 c2, Real6& x,
                           Real6& y, bool& paralleles);
void IntersectionDroites(Real6 p1x, Real6 p1y, Real6 u1x, Real6 u1y, Real6 p2x, Real6 p2y,
                         Real6 u2x, Real6 u2y, Real6& x, Real6& y, bool& paralleles);
Real6 DistancePointDroite(Real6 mx, Real6 my, Real6 px, Real6 py, Real6 ux, Real6 uy);
void SymetriqueEquation(Real6 a, Real6 b, Real6 c, Real6 mx, Real6 my, Real6& x, Real6& y);
void ProjeteEquation(Real6 a, Real6 b, Real6 c, Real6 mx, Real6 my, Real6& x, Real6& y);
void SymetriquePointDroite(Real6 px, Real6 py, Real6 ux, Real6 uy, Real6 mx, Real6 my, Real6& x,
                           Real6& y);
void ProjetePointDroite(Real6 px, Real6 py, Real6 ux, Real6 uy, Real6 mx, Real6 my, Real6& x,
                        Real6& y);
void IntersectionEquationCercle(Real6 a, Real6 b, Real6 c, Real6 cx, Real6 cy, Real6 r,
                                std::int16_t sens, Real6& x, Real6& y, bool& aucun);
void IntersectionDroiteCercle(Real6 px, Real6 py, Real6 ux, Real6 uy, Real6 cx, Real6 cy, Real6 r,
                              std::int16_t sens, Real6& x, Real6& y, bool& aucun);

} // namespace kormila
