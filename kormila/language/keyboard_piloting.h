#pragma once
// Moving the piloted object from the keyboard: the arrow keys (key codes 2 up,
// 3 down, 4 right, 5 left) step it along its freedom, "+" and "-" scale its step,
// and the points stuck to a moved point are put back on it.
#include <cstdint>
#include <string>

#include "kormila/figure.h"

namespace kormila {

// Key codes of the arrow keys, and the move directions they stand for.
inline constexpr std::uint8_t kToucheHaut = 2;
inline constexpr std::uint8_t kToucheBas = 3;
inline constexpr std::uint8_t kToucheDroite = 4;
inline constexpr std::uint8_t kToucheGauche = 5;

// Origins of a move, as the host is told them.
inline constexpr std::uint8_t kMouvementSouris = 0;
inline constexpr std::uint8_t kMouvementClavier = 1;
inline constexpr std::uint8_t kMouvementAffectation = 2;
inline constexpr std::uint8_t kMouvementMemorisation = 3;
inline constexpr std::uint8_t kMouvementAleatoire = 4;
inline constexpr std::uint8_t kMouvementHorloge = 6;
inline constexpr std::uint8_t kMouvementActivation = 7;

// Which direction each arrow key applies, from the piloted object's kind.
void OrienteTouchesPilotage(Figure& figure);
// The step one key press moves object i by, in its parameter's own unit.
Real6 PasEffectif(const Figure& figure, int i);
// The text of object i's keyboard step: its step expression, or the step it
// holds when that differs from the expression's value by more than a tenth.
std::string TextePasPilotage(Figure& figure, int i);
// One step of the piloted object; false when nothing moved.
bool PiloteClavier(Figure& figure, std::uint8_t touche);
// Multiplies the piloted object's step; true when it changed.
bool MultipliePasPilotage(Figure& figure, Real6 facteur);
// Puts the points stuck to the piloted object (or its dependents) back on their
// targets; changes receives every object changed.
void ColleLesPoints(Figure& figure, Ensemble& changes);

} // namespace kormila
