#pragma once
// Keeping a figure's pools compact and its objects in definition order: the
// removal of an object's or an expression's data, the storing of a compiled
// expression, moving an object to another number, and ordering the objects
// after their antecedents.
#include <cstdint>

#include "expression_compiler.h"
#include "kormila/figure.h"

namespace kormila {

inline constexpr std::uint16_t kStructureSaturee = 519;
inline constexpr std::uint16_t kDefinitionCirculaire = 520;
inline constexpr std::uint16_t kDefiniParLuiMeme = 546;

void RetireDonneesObjet(Figure& figure, std::uint8_t i);
void RetireDonneesExpression(Figure& figure, std::uint16_t k);
// Replaces the data of record k by the compiled formula; 519 in erreur, and
// nothing changed, when a pool would overflow.
void RangeExpressions(Figure& figure, std::uint16_t k, const FormuleCompilee& formule,
                      std::uint16_t& erreur);

void DeplaceObjet(Figure& figure, std::uint8_t a, std::uint8_t b);
// The first pair (dependent i, later antecedent j); false with i set when i is
// defined from itself (546), false with i = 0 when the order is right.
bool TrouveObjetMalPlace(const Figure& figure, std::uint8_t& i, std::uint8_t& j,
                         std::uint16_t& erreur);
bool RemonteObjet(Figure& figure, std::uint8_t j);
// True when the order could not be made (546 or 520 in erreur).
bool OrdonneObjets(Figure& figure, std::uint16_t& erreur);
bool IlYAAffichage(const Figure& figure);

void VideMessagesFigure(const Figure& figure, std::uint16_t message);
// True when t lies clearly outside [0, 1]; otherwise t is clamped into it.
bool BorneParametre(Real6& t);

} // namespace kormila
