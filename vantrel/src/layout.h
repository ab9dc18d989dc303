#pragma once
// Lays a parsed formula out on the character-cell grid: which parentheses and
// product signs show, every node's extent (cells and lines) and position.
#include "formula_names.h"
#include "formula_tree.h"

namespace vantrel {

void marque_facteurs(NoeudFormule* n);
void marque_parentheses(NoeudFormule* n);
void calcule_encombrement(const TablesNoms& noms, NoeudFormule* n);
void place_verticalement(NoeudFormule* n);
void place_horizontalement(const TablesNoms& noms, NoeudFormule* n);

// The whole layout with the root at column x, line 0.
void met_en_page_formule(const TablesNoms& noms, NoeudFormule* racine, double x);
// Marks and extents only (what the measures need).
void mesure_formule(const TablesNoms& noms, NoeudFormule* racine);
// Positions only, the root at column x, line 0, for a tree measured before.
void place_formule(const TablesNoms& noms, NoeudFormule* racine, double x);

// Width in cells of function j's own name or sign.
double largeur_fonction(const TablesNoms& noms, int j);

} // namespace vantrel
