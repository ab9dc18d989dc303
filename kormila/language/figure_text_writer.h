#pragma once
// Writing a whole figure as the text that reads back into it, the forbidden-
// option lines, and the figure file (the text and one NUL).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "kormila/figure.h"

namespace kormila {

// Reported when a figure cannot be written whole (nothing is written then).
inline constexpr std::uint16_t kLigneNonEcrite = 698;
inline constexpr std::uint16_t kTexteNonEcrit = 699;
// The longest figure text (without its NUL).
inline constexpr std::size_t kLongueurMaxTexteFigure = kTailleTexteFigure - 1;

// Displays and command objects in their own sections (true) or in object order.
extern bool TexteEnSections;
void InitUniteTexteFigure();

// The figure's text: 0, or kLigneNonEcrite (ArgumentErreur1 holds the start of
// the line) or kTexteNonEcrit, with the text left empty.
std::uint16_t TexteFigure(Figure& figure, std::string& texte);
// 0 when object i's definition line is no longer than the reader takes, else
// kLigneNonEcrite with ArgumentErreur1 as TexteFigure would set it.
std::uint16_t VerifieLigneDefinition(const Figure& figure, int i);
// The free-parameter line of free object i: CR LF, three blanks and the sentence.
std::string PhraseParametresLibres(const Figure& figure, int i);
// The "Options interdites" lines, each filled template without its CR LF.
std::vector<std::string> LignesOptionsInterdites(const Figure& figure);
// Writes the figure file: 0 done, 1 not written (the reason shown), 2 disk full.
int SauveConstruction(std::string_view chemin, Figure& figure);

} // namespace kormila
