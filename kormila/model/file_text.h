#pragma once
// Files named by the engine: existence, the short name of a figure, and writing
// a figure text so that the old file survives any failure.
#include <cstdint>
#include <string_view>

#include "core/counted_string.h"

namespace kormila {

inline constexpr int kEcritureFaite = 0;
inline constexpr int kEcritureEchec = 1;
inline constexpr int kEcriturePlaceInsuffisante = 2;

bool FichierExiste(std::string_view nom);
core::CountedString<80> NomCourtFichier(std::string_view chemin);
// Writes the text and its NUL: 0 written, 1 failure, 2 not enough room.
int EcritTexteFichier(std::string_view chemin, const char* texte);

} // namespace kormila
