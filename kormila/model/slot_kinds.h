#pragma once
// Reading one datum of a creation request by the kind of its slot, and the
// composite data: weighted points, assigned values, interval bounds and the
// definition of a sequence.
#include <cstdint>
#include <string>
#include <string_view>

#include "creation_context.h"
#include "kormila/figure.h"

namespace kormila {

// Takes the next datum (up to ";") off the request's data; masked ";" come back.
std::string PreleveDonneeCommande(ContexteCreation& demande);
// Keeps the object-input dialog's analysed line in step after one slot.
void AvanceLigneDialogue(Figure& figure, const ContexteCreation& demande);

void AnalyseDonnee(Figure& figure, ContexteCreation& demande, std::uint8_t genre,
                   std::string_view donnee, std::uint8_t p1, std::uint8_t p2, std::uint8_t p3);
void CompileDonnee(const Figure& figure, ContexteCreation& demande, std::uint8_t genre,
                   std::uint8_t k);
void BarycentreDonnees(Figure& figure, ContexteCreation& demande);
void AffectationDonnees(Figure& figure, ContexteCreation& demande);
void BornesDonnees(const Figure& figure, ContexteCreation& demande, std::string_view donnee,
                   std::uint8_t k, std::uint8_t v);
void SuiteDonnees(Figure& figure, ContexteCreation& demande);

} // namespace kormila
