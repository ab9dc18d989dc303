#pragma once
// The undo store: whole-figure texts filed before each change, shared by all
// open figures, at most 30 at a time.
#include <cstddef>
#include <cstdint>

#include "kormila/figure.h"

namespace kormila {

inline constexpr std::size_t kMaxClichesFrigo = 30;

void InitFrigo();
// Files the text of source under figure as an undo snapshot and drops the
// figure's redo; false, with nothing filed, when the text cannot be written whole.
bool MetAuFrigo(Figure& figure, const Figure& source);
bool AnnuleAction(Figure& figure);
bool AnnuleAnnulation(Figure& figure);
void OublieClichesFigure(const Figure* figure);
// Removes the figure's newest snapshot, the redo of its last undo: for a change
// filed after a reset has already cleared RetablissementPossible.
void OublieRetablissement(const Figure& figure);
std::uint8_t NombreClichesFigure(const Figure* figure);
// Entry number (1 the oldest in the store) of the figure's newest snapshot, 0 when none.
std::size_t DernierClicheFigure(const Figure* figure);
std::size_t NombreClichesFrigo();
// Frees one snapshot to make room for one of figure's.
void LibereUnCliche(const Figure& figure);

} // namespace kormila
