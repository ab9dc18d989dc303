#pragma once
// Values of data written as expressions, and the live numbers ("val(" ... ")")
// and formula markup of the texts a figure shows.
#include <cstdint>
#include <string_view>

#include "kormila/figure.h"
#include "string_utils.h"

namespace kormila {

inline constexpr std::uint16_t kCalculImpossible = 550;

// valeur is 0 unless a value is found; erreur is a compile error, 550 when the
// calculation fails, 0 on success.
void CalculValeurDonnee(Figure& figure, std::string_view texte, std::uint8_t mode, Real6& valeur,
                        std::uint16_t& erreur);
// Replaces each "val(expression,decimals)" by the number; echec is only ever set.
void RemplacePartiesVariables(Figure& figure, Texte& texte, bool& echec);
// Rewrites a dialog expression as formula markup ("\" ... ";s:" ... ";f:" ... "\").
void ExpressionEnFormule(const Figure& figure, Texte& texte, std::uint16_t& erreur);
void RemplacePartiesVariablesFormule(const Figure& figure, Texte& texte);
void PrepareTexteAffichage(const Figure& figure, Texte& texte);

} // namespace kormila
