#pragma once
// What a command object (genre 20) does when its key is pressed: show or hide
// objects, start or leave traces, assign free objects, zoom, choose the piloted
// object, copy a construction one step further, or repeat commands on a timer
// whose identifier is the repetition's own object number.
#include <cstdint>
#include <string>

#include "kormila/figure.h"

namespace kormila {

// Runs, in object order, every command bound to the key; false when none is.
bool ExecuteCommandesFigure(Figure& figure, std::uint8_t touche);
// Runs command object i by its construction code; other objects do nothing.
void ExecuteCommande(Figure& figure, int i);
// One tick of timer id; false when it belongs to no repetition command.
bool TopRepetition(Figure& figure, std::uint16_t id);
void BasculeRepetition(Figure& figure, int i);
void ArreteRepetitions(Figure& figure);
// The first name after nom (its trailing number + 1, or 1) that no object has.
void NomSuivant(const Figure& figure, bool vecteur, std::string& nom);

} // namespace kormila
