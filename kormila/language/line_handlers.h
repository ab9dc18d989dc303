#pragma once
// What a recognised line of figure text does to the figure: the handler of each
// template, chosen from a table by the template's number.
#include "kormila/figure.h"
#include "templates.h"

namespace kormila {

// Runs the handler of the line's NumeroModele; the result is left in its Erreur
// (0, an error already shown, or one of the interpreter's markers).
void ExecuteLigneReconnue(Figure& figure, LignePhrase& ligne);

} // namespace kormila
