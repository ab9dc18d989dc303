#pragma once
// Lines of the object-input dialog rewritten as formula markup before the
// host shows them: vector names, weighted points, assignments and lists of
// expressions. Each does nothing when the error word is already above 516.
#include <cstdint>
#include <string>

#include "kormila/figure.h"

namespace kormila {

void BaliseNomVecteur(std::string& ligne, std::uint16_t& erreur);
void BaliseListePointsPonderes(const Figure& figure, std::string& ligne, std::uint16_t& erreur);
void BaliseListeAffectation(const Figure& figure, std::string& ligne, std::uint16_t& erreur);
void VerifieListeExpressions(const Figure& figure, std::string& ligne, std::uint16_t& erreur);

} // namespace kormila
