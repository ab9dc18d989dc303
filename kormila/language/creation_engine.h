#pragma once
// The engine through which every object but the eight predefined ones is made or
// remade: analysis of the request's data, storing in the pools, the checks of a
// redefinition, ordering and computation, and the report of what went wrong.
#include <array>
#include <cstdint>
#include <string_view>

#include "core/counted_string.h"
#include "creation_context.h"
#include "kormila/figure.h"
#include "win16/windef.h"

namespace kormila {

// Origins of a request (ModeCreation).
inline constexpr std::uint8_t kModeInteractif = 0;
inline constexpr std::uint8_t kModeTexte = 1;
inline constexpr std::uint8_t kModePrototype = 2;
inline constexpr std::uint8_t kModeDialogue = 4;

inline constexpr std::uint16_t kErreurRefusee = 518;

// What the host's creation call was given; read by requests of mode 0.
extern std::uint16_t StyleInteractif;
extern std::uint16_t DrapeauxInteractifs;
extern std::uint8_t CadreInteractif;
// The intersection point being made is the first of its pair.
extern bool PremiereIntersection;

// A request whose code, data, mode, origin and entry code are set; the result is
// left in ErreurCreation. Every pool limit is checked before anything is removed
// or written, so a request refused for lack of room leaves the figure unchanged.
void CreationObjet(Figure& figure, ContexteCreation& demande);
// The sentence entrance: the low byte of code is the construction code, the high
// byte the prototype number. True when the object was made; otherwise erreur,
// when given, receives the request's error.
bool CreeObjetDePhrase(Figure& figure, std::string_view donnees, std::uint8_t mode,
                       std::uint16_t code, core::CountedString<10>& nom, bool& invalideCree,
                       bool& secondDrapeau, std::uint16_t* erreur = nullptr);
// A sentence's result when its object was not made: the figure is full (519),
// or the definition was refused (547).
std::uint16_t ErreurDePhrase(std::uint16_t erreurCreation);
// The piloting step of a free object (code 163).
void ModifiePasPilotage(Figure& figure, ContexteCreation& demande);
// The first name error of the figure's user objects, shown; 0 when all are sound.
std::uint16_t VerifieNomsFigure(Figure& figure);
// Reports a creation error; an invalid object (an error up to 516, or any
// reason the object is invalid for) is confirmed or refused (518).
void SignaleErreurCreation(HWND fenetre, std::uint16_t& erreur, std::string_view nom,
                           bool invalideAutorise, bool motifNonValidite = false);
void InitUniteCreation();

} // namespace kormila
