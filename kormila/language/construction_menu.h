#pragma once
// The figure's construction menu built for the host from its allowed options,
// with its grey and tick marks, and the option lists of the host's menu editor
// and of the "Options interdites" lines.
#include <cstdint>
#include <string>
#include <vector>

#include "kormila/figure.h"
#include "win16/windef.h"

namespace kormila {

// Every code with an option number, in the depth-first order of the tree.
std::vector<std::uint8_t> CommandesOrdonnees();
// The forbidden entries in option-number order, a wholly forbidden submenu as one entry.
std::vector<std::uint8_t> ListeOptionsInterdites(const Ensemble& autorisees);
// The menu editor's line for a code ("NON" when an item is forbidden).
std::string ChainePourModifieMenu(const Ensemble& options, int commande);
// The submenus 179..205 that reach at least one allowed code.
Ensemble SousMenusVisibles(const Ensemble& autorisees);
// The menu bar; 0 when no submenu is visible.
HMENU ConstruitMenuFig(const Ensemble& autorisees, Figure& figure);
// The figure's menu with its grey and tick marks.
HMENU MenuFigure(Figure& figure);
void InitUniteMenusFigure();

} // namespace kormila
