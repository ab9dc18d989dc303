#pragma once
// Every move of a figure is announced to its host window and passed on to the
// other open figures that import movements: their free real variables take the
// values of the moving figure's numbers of the same names.
#include <cstddef>
#include <cstdint>

#include "kormila/figure.h"

namespace kormila {

// The open figures in registry order, as the registry hands them out.
struct RegistreOuvert {
    std::size_t (*Nombre)() = nullptr;
    Figure* (*Ouverte)(std::size_t k) = nullptr; // k from 0
};
RegistreOuvert& FiguresOuvertes();

void ExporteMouvement(Figure& figure, std::uint8_t origine);
void ImporteMouvement(Figure& importatrice, const Figure& exportatrice);

} // namespace kormila
