#pragma once
// Small functions over the engine's counted texts (at most 255 bytes).
#include <bitset>
#include <cstdint>
#include <string_view>

#include "core/counted_string.h"

namespace kormila {

using Texte = core::String255;
using EnsembleCaracteres = std::bitset<256>;

// A counted text from any bytes, cut at 255 as the engine's texts always were.
inline Texte TexteDe(std::string_view s) {
    return Texte::from(s, core::Overflow::Cut);
}

Texte Majuscules(std::string_view texte);
Texte SansEspaces(std::string_view texte);
void OteEspacesExtremes(Texte& texte);
void OteCaracteres(Texte& texte, const EnsembleCaracteres& caracteres);
std::uint8_t NombreOccurrences(std::string_view motif, std::string_view texte);
// Occurrences lying wholly before position fin (0-based) of a zero-terminated text.
std::int16_t NombreOccurrencesTexte(std::string_view motif, const char* texte, std::size_t fin);
// Replaces every occurrence of the motif (its first 10 bytes), left to right.
void RemplaceSousChaine(Texte& texte, std::string_view motif, std::string_view remplacement);
// Takes the part before the first ";" out of the text, with the ";".
Texte PreleveElement(Texte& texte);
// Takes a point-style name (a letter and up to three digits or quotes) from the
// front of the text, after removing every blank and comma.
core::CountedString<4> PreleveNom(Texte& texte);

} // namespace kormila
