#pragma once
// Writing one object back as the sentence that defines it, in three styles:
// plain (the figure text), reminder (names and formulas as formula markup, for
// the formula library to set) and analysis (the bare fields of the input dialog).
#include <string>

#include "kormila/figure.h"

namespace kormila {

enum class StylePhrase { Simple, Rappel, Analyse };

// The parameter list of object i (>= 9): item k for placeholder "#k", each
// ended by ";" (a ";" inside an item travels as 0xFF). The list is not bounded:
// the figure-text writer checks the lines it makes of it. marque is set in
// reminder style for a free variable whose piloting loops.
std::string DecritObjet(const Figure& figure, int i, StylePhrase style, bool& marque);
// The object's name as a parameter in that style.
std::string NomParametre(const Figure& figure, int i, StylePhrase style);
// The sentence of an object made by a prototype, filled from its list in that
// style; false when the prototype cannot be found.
bool PhrasePrototype(const Figure& figure, int i, StylePhrase style, std::string& phrase);
// CR LF and the definition sentence of object i for the figure text.
std::string LigneDefinition(const Figure& figure, int i);

} // namespace kormila
