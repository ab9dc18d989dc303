#pragma once
// Deleting objects with everything built on them, keeping the object table
// dense, and the protected flag that guards objects against the interactive
// deletion.
#include <cstdint>

#include "kormila/figure.h"

namespace kormila {

inline constexpr std::uint16_t kSuppressionProtegee = 557;

// Adds every object that depends on the set; false, with 557 shown, when a
// protected object would go with it (the set is then partly extended).
bool VerifieSuppression(Figure& figure, Ensemble& ensemble);
// The interactive deletion: false when the set is empty or a protected object
// would go; otherwise files an undo snapshot, deletes and redraws.
bool SupprimeSelection(Figure& figure, const Ensemble& ensemble);
// Deletes the set and its dependants without protection check, snapshot or redraw.
void SupprimeEnsemble(Figure& figure, const Ensemble& ensemble);
// Deletes object i alone; no other object may still be built on it.
void SupprimeObjet(Figure& figure, std::uint8_t i);
bool ProtegeSelection(Figure& figure, const Ensemble& ensemble, bool protege);

} // namespace kormila
