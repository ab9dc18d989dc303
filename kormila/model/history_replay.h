#pragma once
// Stepping through a figure's construction one object at a time: the figure is
// painted up to the object reached, whose sentence the host shows.
#include <cstdint>
#include <string>

#include "kormila/figure.h"

namespace kormila {

// The first object after the one reached that is a step (not a command object); 0 when none.
std::uint8_t ObjetSuivantHistorique(const Figure& figure);
std::string PhraseObjetHistorique(const Figure& figure);
// False, with only ObjetHistorique changed, when the figure has no step.
bool InitHistorique(Figure& figure, std::string& phrase, bool& fin);
void AvanceHistorique(Figure& figure, std::string& phrase, bool& fin);
void AbandonneHistorique(Figure& figure);

} // namespace kormila
