#pragma once
// The registry of open figures and the values the host stores in the engine so
// that a second instance of it can find the first.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/counted_string.h"
#include "kormila/figure.h"

namespace kormila {

inline constexpr std::size_t kMaxFigures = 64;
inline constexpr char kNumeroVersion[] = "2.04";

// Entries 1..Nombre are the open figures in creation order, without holes.
struct RegistreFigures {
    std::array<Figure*, kMaxFigures> Figures{};
    std::uint8_t Nombre = 0;
};
extern RegistreFigures ListeFigures;

extern HWND FenetreQuelvix;
extern core::CountedString<255> ParametresQuelvix;
extern bool FondNoir;

void VideListeFigures();
// Appends the figure; false, with nothing changed, when 64 figures are open.
bool AjouteFigureAListe(Figure& figure);
void RetireFigureDeListe(const Figure* figure);
bool FigureEnregistree(const Figure* figure);
// True when an open figure's path, upper-cased, equals chemin upper-cased.
bool FigureDejaChargee(std::string_view chemin);
void InitUniteRegistre();

} // namespace kormila
