#pragma once
// Texts from the engine's string resources: plain, with "$" line breaks, and
// with their placeholders "#1", "#2"... filled from a ";"-separated list.
#include <cstdint>
#include <string>
#include <string_view>

#include "string_utils.h"

namespace kormila {

// In a parameter list a ";" that belongs to a value travels as the byte 0xFF.
// A value's own 0xFF (the letter y with diaeresis) travels as 0xFF 0x00 so that
// it comes back unchanged; list texts never hold a NUL otherwise.
inline constexpr char kPointVirguleMasque = '\xFF';

Texte ChaineRessource(std::uint16_t numero);
Texte ChaineRessourceMultiligne(std::uint16_t numero);
// Every "$" of a text (at most 249 bytes of it) becomes CR LF.
Texte AvecSautsDeLigne(std::string_view texte);
Texte ChaineRessourceArguments(std::uint16_t numero, std::string_view arguments);
Texte LigneRessourceArguments(std::uint16_t numero, std::string_view arguments, int retrait);
// The filling rules applied to any text.
Texte RemplitArguments(std::string_view modele, std::string_view arguments);
// The same without the 255-byte bound of counted texts (lines of a figure text
// are checked by their writer instead of being cut).
std::string RemplitArgumentsLong(std::string_view modele, std::string_view arguments);

void MasquePointsVirgules(Texte& texte);
// The masked form of any text, as one item of a list.
std::string PointsVirgulesMasques(std::string_view texte);
void RetablitPointsVirgules(Texte& texte);
void RetablitPointsVirgules(std::string& texte);

} // namespace kormila
