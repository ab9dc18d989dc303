#pragma once
// The error box through which definition and line errors reach the user, and
// the engine's plain message boxes (task-modal, no owner, focus given back).
#include <cstdint>
#include <string_view>

#include "core/counted_string.h"
#include "win16/windef.h"

namespace kormila {

// Texts that replace "#1" and "#2" in the next error box.
extern core::CountedString<80> ArgumentErreur1;
extern core::CountedString<80> ArgumentErreur2;
// Cleared to skip exactly one error box (a figure file being loaded).
extern bool AfficherErreurs;

inline constexpr std::uint16_t kLegendeErreur = 601;

void AfficheErreur(HWND fenetre, std::uint16_t codeErreur);
void BoiteMessage(std::string_view texte, std::string_view legende);
int BoiteMessageStyle(std::string_view texte, std::string_view legende, UINT style);
bool ConfirmeGroupeTouche();

} // namespace kormila
