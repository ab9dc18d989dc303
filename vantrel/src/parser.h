#pragma once
// Recursive-descent parser of coded formula texts, with a small stack of
// pending nodes; records the first syntax error.
#include <cstdint>
#include <string_view>

#include "formula_tree.h"
#include "preprocessing.h"

namespace vantrel {

// More than 50 nodes pending at once (very deep nesting).
constexpr std::int16_t kErreurPilePleine = 123;

struct Analyse {
    NoeudFormule* racine = nullptr; // owned by the caller on success
    std::int16_t erreur = 0;
    TexteCode code; // the coded text and the name tables
};

Analyse analyse_formule(std::string_view texte);
// The same into a which may have served before: its name tables are large, and
// a caller parsing formula after formula clears them only once.
void analyse_formule(std::string_view texte, Analyse& a);
// The parse of a text kept for the next call with the same text (labels show the
// same formulas on every step of a drag), its tree measured (place_formule then
// positions it). It stays valid until later calls have parsed kAnalysesGardees
// other texts; its tree belongs to the store.
constexpr std::size_t kAnalysesGardees = 128;
const Analyse& analyse_gardee(std::string_view texte);
// Places a kept tree at column x; the placement depends on x alone, so a tree
// last placed there (a label redrawn where it was) keeps it.
void place_formule_gardee(const Analyse& a, double x);

// Fills a C context from a parse (names, root, error).
void remplit_contexte(ContexteFormule& ctx, const Analyse& a);
std::string_view nom_variable(const ContexteFormule& ctx, int index);
std::string_view nom_fonction_utilisateur(const ContexteFormule& ctx, int k);
std::string_view texte_contexte(const ContexteFormule& ctx);

} // namespace vantrel
