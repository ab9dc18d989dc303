#pragma once
// The life of a figure record: creation (from a file or empty), replacement by
// a text, drawing once into a client's context, and destruction.
#include <cstdint>

#include "core/counted_string.h"
#include "kormila/figure.h"

namespace kormila {

// The longest figure text a file may hold.
inline constexpr std::size_t kLongueurMaxTexteFichier = kTailleTexteFigure - 1;

// A new registered figure loaded from chemin (emptied when the file cannot be
// opened or is refused, "NonQVD" for a refused older figure); nil, with nothing
// made, when 64 figures are open.
Figure* CreeFigure(HWND fenetre, core::CountedString<255>& chemin);
// Fills a freshly initialised record from a file; the text's result or 0.
std::uint16_t ChargeFichierFigure(Figure& figure, core::CountedString<255>& chemin);
// Frees the figure and all it owns; the pointer becomes nil.
void DetruitFigure(Figure*& figure);
// Replaces the figure by the text, all or nothing (message 2034): the text's result.
std::uint16_t ReexecuteTexteFigure(Figure& figure, const char* texte);
// Replaces the figure by the text after asking the user when it has a window;
// true when replaced. ligne gets the text's result.
bool RecreeFigureDapresTexte(Figure& figure, const char* texte, std::uint16_t& ligne);
// decoupageLogiciel: the client's option, clipping by computation (see client_drawing.h).
void DessineFigureEnTexte(HDC dc, int dx, int dy, int largeur, int hauteur, const char* texte,
                          bool decoupageLogiciel);
// A figure in a trace mode is always clipped by computation.
void DessineFigureDansRectangle(HDC dc, int dx, int dy, std::int16_t& largeur,
                                std::int16_t& hauteur, Figure& figure, bool decoupageLogiciel);

} // namespace kormila
