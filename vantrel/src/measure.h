#pragma once
// Extents of formulas and mixed texts, in pixels, with the cell size in force.
#include <cstdint>
#include <string_view>

namespace vantrel {

struct Encombrement {
    std::int16_t haut = 0, bas = 0, largeur = 0; // top (0 or negative), bottom, width
    bool ok = true;                              // false once any formula measured failed to parse
};

// How many characters of a formula that does not parse are shown: up to its
// first ";" (the declarations are never shown).
std::size_t longueur_texte_formule(std::string_view f);

Encombrement encombrement_formule(std::string_view f);
Encombrement mesure_ligne_mixte(std::string_view ligne);
Encombrement encombrement_texte_mixte(std::string_view s);

} // namespace vantrel
