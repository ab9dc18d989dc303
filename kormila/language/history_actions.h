#pragma once
// The construction-history actions of figure texts (templates 2222 to 2247)
// and the start-up lines that run commands (2217, 2218).
#include "kormila/figure.h"
#include "services.h"
#include "templates.h"

namespace kormila {

// Executes the matched line; its result (0, an error shown, or 98 for a
// start-up line that waits) goes to the line's Erreur.
void ExecuteActionHistorique(Figure& figure, LignePhrase& ligne);

// The history entry as the library binds it when it is loaded.
ServicesHistorique HistoriqueDuLangage();

} // namespace kormila
