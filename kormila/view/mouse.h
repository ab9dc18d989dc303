#pragma once
// The mouse of a figure window: dragging free points along their constraints,
// moving displays, the display band's border and the limited image's edges, and
// panning with the right button.
#include <cstdint>

#include "window_messages.h"

namespace kormila {

void ClicGaucheEnfonce(Figure& figure, int x, int y);
void DeplacementSouris(Figure& figure, int x, int y);
void ClicGaucheRelache(Figure& figure, int x, int y);
void ClicDroitEnfonce(Figure& figure, int x, int y);
void ClicDroitRelache(Figure& figure);
// The object under the click (0 for none), by the figure's selection mode.
bool ObjetClique(Figure& figure, int x, int y, std::uint8_t& i);
void ChangeStyleClique(Figure& figure, int x, int y);
void InitCurseurs();
// The display being moved by the left button, 0 when none.
int AffichageGlisse();

} // namespace kormila
