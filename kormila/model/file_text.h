#pragma once
// Files named by the engine: existence, the short name of a figure, and writing
// a figure text so that the old file survives any failure. File names are the
// host's own, passed through as they are; only the short name, which is shown,
// is in the engine's code page.
#include <cstdint>
#include <string_view>

#include "core/counted_string.h"

namespace kormila {

inline constexpr int kEcritureFaite = 0;
inline constexpr int kEcritureEchec = 1;
inline constexpr int kEcriturePlaceInsuffisante = 2;

bool FichierExiste(std::string_view nom);
// The file's name without folder and extension, in code page 1252 ("?" for a
// character it lacks).
core::CountedString<80> NomCourtFichier(std::string_view chemin);
// Writes the text and its NUL: 0 written, 1 failure, 2 not enough room.
int EcritTexteFichier(std::string_view chemin, const char* texte);

} // namespace kormila
