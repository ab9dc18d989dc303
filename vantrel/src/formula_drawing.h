#pragma once
// Draws a laid-out formula tree: names and numbers as text, growing signs as
// lines of the current pen.
#include "formula_names.h"
#include "formula_tree.h"
#include "win16/windef.h"

namespace vantrel {

// x0 in cells, y0 in lines: the origin of the tree.
void dessine_arbre(HDC dc, const TablesNoms& noms, const NoeudFormule* racine, double x0,
                   double y0);

} // namespace vantrel
