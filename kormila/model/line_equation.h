#pragma once
// Lines given by an equation in X and Y and half-planes given by an
// inequation: the relation is checked, and its coefficients become three
// programs (or three constants) F(1,0), F(0,1) and F(0,0).
#include <array>
#include <cstdint>
#include <string>

#include "expression_compiler.h"
#include "kormila/figure.h"
#include "string_utils.h"

namespace kormila {

inline constexpr std::uint8_t kCodeDroiteEquation = 45;
inline constexpr std::uint8_t kCodeDemiPlan = 118;
inline constexpr std::uint16_t kDemiPlanFerme = 8;
inline constexpr std::uint16_t kDemiPlanCoteSuperieur = 16;

// What a creation request hands over and gets back for such an object.
struct EquationACompiler {
    Texte& donnees;       // the datum is taken from its front, up to a ";"
    std::uint8_t origine; // the request's origin, used as the analysis mode
    std::uint8_t code;    // 45 or 118
    std::array<FormuleCompilee, 4>& formules;
    std::uint16_t& drapeaux;
    std::array<Real6, 3>& coefficients; // F(1,0), F(0,1), F(0,0) when constant
    std::uint16_t& erreur;
};

void CompileEquationDroite(Figure& figure, EquationACompiler requete);
// Puts the two values in place of the unknowns A (X) and B (Y) of a lettered
// text and rebuilds the formula's program from it.
void SubstitueInconnues(const Figure& figure, FormuleCompilee& formule, std::string texte, char x,
                        char y, std::uint16_t& erreur);

} // namespace kormila
