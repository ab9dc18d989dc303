/*
 * Callers pass an object number i from 1 to NombreObjets and 1-based positions k, and the numbered
 * shorthands fix k. The naming forms (plain, vec(), bracketed and reversed) are the forms that
 * ObjetDeNom and ObjetDeNotation accept back as queries.
 */
#pragma once
// Reading an object of a figure without knowing the pools: values, antecedents
// and expressions by position, pixel maps, vectors, names and lookup by name.
// Nothing here changes the figure.
#include <array>
#include <cstdint>
#include <string_view>

#include "core/counted_string.h"
#include "kormila/figure.h"

namespace kormila {

using Nom80 = core::CountedString<80>;

// The k-th value (from 1) of object i; callers use the positions its code defines.
Real6 ValeurObjet(const Figure& figure, int i, int k);
// Writable slot of the k-th value of object i.
Real6& SlotValeur(Figure& figure, int i, int k);
// Shorthands for the first eight positions; what each position holds depends on the object's code.
inline Real6 ValeurObjet1(const Figure& f, int i) {
    return ValeurObjet(f, i, 1);
}
inline Real6 ValeurObjet2(const Figure& f, int i) {
    return ValeurObjet(f, i, 2);
}
inline Real6 ValeurObjet3(const Figure& f, int i) {
    return ValeurObjet(f, i, 3);
}
inline Real6 ValeurObjet4(const Figure& f, int i) {
    return ValeurObjet(f, i, 4);
}
inline Real6 ValeurObjet5(const Figure& f, int i) {
    return ValeurObjet(f, i, 5);
}
inline Real6 ValeurObjet6(const Figure& f, int i) {
    return ValeurObjet(f, i, 6);
}
inline Real6 ValeurObjet7(const Figure& f, int i) {
    return ValeurObjet(f, i, 7);
}
inline Real6 ValeurObjet8(const Figure& f, int i) {
    return ValeurObjet(f, i, 8);
}

// 0 when the slot falls outside the antecedent pool.
std::uint8_t Antecedent(const Figure& figure, int i, int k);
inline std::uint8_t Antecedent1(const Figure& f, int i) {
    return Antecedent(f, i, 1);
}
inline std::uint8_t Antecedent2(const Figure& f, int i) {
    return Antecedent(f, i, 2);
}
inline std::uint8_t Antecedent3(const Figure& f, int i) {
    return Antecedent(f, i, 3);
}

// Index into ExpressionsObjets of the object's k-th expression.
std::uint16_t IndiceExpression(const Figure& figure, int i, int k);
inline std::uint16_t IndiceExpression1(const Figure& f, int i) {
    return IndiceExpression(f, i, 1);
}
inline std::uint16_t IndiceExpression2(const Figure& f, int i) {
    return IndiceExpression(f, i, 2);
}
inline std::uint16_t IndiceExpression3(const Figure& f, int i) {
    return IndiceExpression(f, i, 3);
}
inline std::uint16_t IndiceExpression4(const Figure& f, int i) {
    return IndiceExpression(f, i, 4);
}

// Figure coordinates to pixels and back; y runs in the opposite direction in the window.
std::int16_t XFenetre(const Figure& figure, Real6 x);
std::int16_t YFenetre(const Figure& figure, Real6 y);
Real6 XFigure(const Figure& figure, std::int16_t px);
Real6 YFigure(const Figure& figure, std::int16_t py);

// Vector from a to b, or with b = 0 the vector that a itself carries (genres 14 and 3 only).
void VecteurDirecteur(const Figure& figure, int a, int b, Real6& x, Real6& y);
Real6 LongueurVecteur(const Figure& figure, int a, int b);
// nul is set when the length is below 1e-10; x and y are then not normalised.
void VecteurUnitaire(const Figure& figure, int a, int b, Real6& x, Real6& y, bool& nul);
// The first value of the object's unit object, or 1 when it has none.
Real6 UniteLongueur(const Figure& figure, int i);

// Empty for a number outside 1 to NombreObjets.
Nom80 NomObjet(const Figure& figure, int i);
// The text after the first blank of the object's pool text; empty when there is no blank.
Nom80 LibelleAffiche(const Figure& figure, int i);
Nom80 NomObjetVec(const Figure& figure, int i);
Nom80 NomObjetNote(const Figure& figure, int i);
// The two points' names in reverse order.
Nom80 NomDeuxPoints(const Figure& figure, int i);

// The query is cut to 10 characters and the newest match wins; 0 when nothing matches.
int ObjetDeGenreEtNom(const Figure& figure, std::uint8_t genre, std::string_view nom);
// Accepts vec(u) for vectors and either point order for two-point objects; bracketed queries go to
// ObjetDeNotation.
int ObjetDeNom(const Figure& figure, std::string_view nom);
// Forms such as (AB), [AB], [AB) or (BA]; the oldest match wins.
int ObjetDeNotation(const Figure& figure, std::string_view notation);

// Unit, antecedents and expression references, with slot 0 cleared.
void EnsembleAntecedents(const Figure& figure, int i, Ensemble& ensemble);
// True when the object is free or depends on an object numbered 9 or above.
bool EstLibreOuDependant(const Figure& figure, int i);
// Members below i, ascending, from liste[0].
void ListeAntecedents(const Figure& figure, int i, std::uint8_t& n,
                      std::array<std::uint8_t, 256>& liste);
// Smallest member; 0 for an empty set.
std::uint8_t PlusPetitElement(const Ensemble& ensemble);
// True when no object from 9 on has genre 7.
bool SansRepereUtilisateur(const Figure& figure);
// True when every genre-10 object from 9 on has AccesInterdit set.
bool SansUniteAccessible(const Figure& figure);

} // namespace kormila
