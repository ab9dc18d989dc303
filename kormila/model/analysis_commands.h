#pragma once
// The analysis of a creation request's data text against its construction
// code's data description, and the source text of a stored expression.
#include <array>
#include <cstdint>

#include "creation_context.h"
#include "kormila/figure.h"
#include "string_utils.h"

namespace kormila {

// The two parameters of the host's creation call; replaced by two random reals
// at the start of every analysis that does not come from that call.
extern std::array<Real6, 2> ParametresInteractifs;

void InitUniteAnalyse();
void AnalyseDonneesCommande(Figure& figure, ContexteCreation& demande);
void TexteExpressionDonnee(Texte& texte, const Figure& figure, int k, bool formule);

} // namespace kormila
