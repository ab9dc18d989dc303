#pragma once
// The figure window's editing commands, for its window procedure: delete,
// protect, unprotect, undo and redo.
#include "kormila/figure.h"
#include "win16/windef.h"

namespace kormila {

inline constexpr UINT kCmSupprimer = 140;
inline constexpr UINT kCmAnnuler = 141;
inline constexpr UINT kCmProteger = 146;
inline constexpr UINT kCmDeproteger = 159;
inline constexpr UINT kCmAnnulerAnnuler = 170;

// True when the command is one of these (it then ran); the deletion and the
// protection act on the set of objects that comes with the command. Each files
// its own undo snapshot where it can be undone.
bool CommandeEdition(Figure& figure, UINT commande, const Ensemble& ensemble);

} // namespace kormila
