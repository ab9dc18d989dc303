#pragma once
// Computing the objects of a figure from their antecedents: the driver and its
// validity rules, the measures and expression values, the placing of free
// objects, curves, graphs and loci. Nothing here draws or shows a message: an
// object that cannot be computed is marked invalid with its reason and keeps
// its previous values.
#include <cstdint>

#include "kormila/figure.h"

namespace kormila {

// Invalidity reasons (message numbers).
inline constexpr std::uint16_t kMotifNonPrecise = 416;
inline constexpr std::uint16_t kMotifAntecedent = 421;
inline constexpr std::uint16_t kMotifCalculImpossible = 425;
inline constexpr std::uint16_t kMotifCourbeVide = 426;
inline constexpr std::uint16_t kMotifDecoupage = 435;
inline constexpr std::uint16_t kMotifBornes = 449;
inline constexpr std::uint16_t kMotifPiloteIndependant = 455;
inline constexpr std::uint16_t kMotifPiloteNonValide = 456;
inline constexpr std::uint16_t kMotifHorsFenetre = 459;
inline constexpr std::uint16_t kMotifNombrePoints = 541;
// Errors of the placing of free objects.
inline constexpr std::uint16_t kObjetNonLibre = 588;
inline constexpr std::uint16_t kAffectationImpossible = 589;

// Value of expression n of the object, kept in its value k (and k + 1 for a
// vector); a constant expression is read from value k. On failure the object
// is invalid (425), nothing is stored and 0 is returned.
Real6 ValeurExpressionObjet(Figure& figure, int objet, int n, int k);
// The measures 76 to 88 and the coordinates display 97.
void CalculeMesure(Figure& figure, int objet);

// Parameters that put the free object at (x, y) or give it the value x; erreur
// becomes 588 or 589 on failure and is left alone otherwise.
void AffecteObjetLibre(Figure& figure, int objet, Real6 x, Real6 y, Real6& p1, Real6& p2,
                       std::uint16_t& erreur);
// The number of integers of a free integer variable's interval and the smallest.
void BornesEntieres(const Figure& figure, int objet, Real6& nombre, Real6& premier);

// Computes object i (its antecedents being computed): values, points, validity.
void CalculeObjet(Figure& figure, int i);
// Every object after the predefined ones, in order.
void CalculeFigure(Figure& figure);
// Objects whose points are window pixels, after the framing changed.
void RecalculeCourbes(Figure& figure);
bool EstCodeCourbe(std::uint8_t code);
void VerifieAntecedents(Figure& figure, int i);
void CalculeAutreObjet(Figure& figure, int i);
void CalculePoint(Figure& figure, int i);
void EchantillonneCourbe(Figure& figure, int repere, int i);
void CalculeLieu(Figure& figure, int i);
void InitUniteCalcul();

} // namespace kormila
