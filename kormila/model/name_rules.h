#pragma once
// The rules an object's name must follow, key names, and the small questions
// and name helpers that the reading of construction data shares.
#include <cstdint>
#include <string>
#include <string_view>

#include "core/counted_string.h"
#include "kormila/figure.h"

namespace kormila {

// An error word above this stops the analysis of a definition; below it, it is
// a reason for which the object may still be created, invalid.
inline constexpr std::uint16_t kSeuilErreur = 516;
// Names are compared on their first ten characters.
inline constexpr std::size_t kLongueurNomDonnee = 10;

void FixeArgument1(std::string_view texte);
void FixeArgument2(std::string_view texte);

void VerifieNomObjet(std::uint8_t genre, std::string_view nom, std::uint16_t& erreur);
bool NomCorrect(std::uint8_t genre, std::string_view nom);
// Sets ArgumentErreur2 to the first reserved word found.
bool ContientMotReserve(std::string_view nom);
// "vec(n)" gives n; anything else is error 568.
void NomDeVec(std::string& nom, std::uint16_t& erreur);
// The key code of a command that has no key ("AUCUNE").
inline constexpr std::uint8_t kAucuneTouche = 255;
// 0 when the text names no key.
std::uint8_t CodeTouche(std::string_view nom);
void ToucheDonnee(std::string_view donnee, std::uint8_t& code, std::uint16_t& erreur);
bool ToucheDejaUtilisee(const Figure& figure, std::uint8_t code, int objet);
// The commands other than objet bound to that key.
int CommandesDeTouche(const Figure& figure, std::uint8_t code, int objet);
// One key runs at most this many commands; a further one is refused (696).
inline constexpr int kMaxCommandesTouche = 42;
inline constexpr std::uint16_t kTropDeCommandesTouche = 696;
// Takes one point name (a letter and up to three digits or quotes) off the text.
void PreleveDonnee(std::string& texte, std::string& nom, std::uint16_t& erreur);
void AjouteNomGenre(core::CountedString<80>& texte, std::uint8_t genre);
std::string NomAvecGenre(const Figure& figure, int objet);
// A Yes/No box; oui is true when Yes was pressed.
void QuestionOuiNon(std::string_view texte, bool& oui);

} // namespace kormila
