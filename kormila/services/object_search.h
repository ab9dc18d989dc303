#pragma once
// Finding the objects of a figure by names, by one construction code and the
// names of their antecedents, or by one code and the values of expressions
// compared in random positions of the free objects.
#include "client_records.h"

namespace kormila {

inline constexpr int kMaxTrouves = 20;
// Random positions compared by a search by expressions.
inline constexpr int kPositionsRechercheExpressions = 251;

// The search of CHERCHEOBJ on the record's figure; its results go to the record.
void ChercheObjets(Cherche& cherche);

} // namespace kormila
