#pragma once
// The piloted object of a figure and the marks (flag 512) on the objects that
// follow it, so that a move recomputes only those.
#include "kormila/figure.h"

namespace kormila {

// Object i becomes the piloted object unless it is invalid.
void ChoisitObjetPilote(Figure& figure, int i);
void MarqueDependantsPilote(Figure& figure);
void RecalculeDepuisPilote(Figure& figure);

} // namespace kormila
