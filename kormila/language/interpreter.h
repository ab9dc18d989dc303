#pragma once
// The interpreter of figure texts: one line (prototypes first, then the
// templates, then the line's handler), a whole text with its comment section,
// prototype blocks and start-up lines deferred until the figure is shown.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "kormila/figure.h"

namespace kormila {

// Results of a line besides 0 and the error numbers.
inline constexpr std::uint16_t kDebutPrototype = 97;
inline constexpr std::uint16_t kLigneDifferee = 98;
inline constexpr std::uint16_t kLigneCommentaire = 99;
inline constexpr std::uint16_t kDescriptionInterface = 644;
inline constexpr std::uint16_t kSyntaxeIncorrecte = 547;

// The longest line of a figure text the reader executes; a longer one stops the
// text with 547. Writers of figure texts wrap their lines within it.
inline constexpr std::size_t kLongueurMaxLigneTexte = 250;
// The deferred paragraph holds at most this many characters; a text that would
// defer more stops with 519 at the line that does not fit.
inline constexpr std::size_t kLongueurMaxParagrapheDiffere = 19999;

// False while a file, an undo snapshot or a replacing text is executed: start-up
// lines are then deferred and history actions ignored.
extern bool ExecutionImmediate;
// The figure whose deferred paragraph waits for its window to be shown.
extern Figure* FigureEnAttente;

std::uint16_t ExecutePhrase(Figure& figure, std::string_view ligne, bool redessiner,
                            std::uint8_t mode);
// 0 when the text ran to its end, otherwise the number of the line it stopped at.
std::uint16_t ExecuteTexteFigure(Figure& figure, std::string_view texte, std::uint8_t mode);
std::uint16_t ExecuteLigneFigure(Figure& figure, std::string_view ligne, std::uint8_t mode,
                                 bool redessiner);
void ExecuteParagrapheDiffere();
void AjouteLigneCommentaire(Figure& figure, std::string_view ligne);
// A figure that goes away stops being the one whose paragraph waits.
void OublieFigureEnAttente(const Figure& figure);
void InitUniteInterprete();

} // namespace kormila
