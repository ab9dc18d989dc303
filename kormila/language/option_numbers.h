#pragma once
// The fixed tree of a figure's construction menu and the option numbers that
// name its entries ("2-1-9-13": menu-bar menu, then the position in each popup
// on the way), with which figure texts forbid and allow commands.
#include <cstdint>
#include <span>
#include <string_view>

#include "core/counted_string.h"
#include "kormila/figure.h"

namespace kormila {

inline constexpr std::uint16_t kOptionIncorrecte = 611;
inline constexpr std::uint8_t kSousMenuPrototypes = 167;
inline constexpr std::uint8_t kSeparateurMenu = 0;

// One popup: its code and its entries in display order (kSeparateurMenu for a
// separator; a submenu-like code opens the popup of that code).
struct PopupMenu {
    std::uint8_t code;
    std::span<const std::uint8_t> entrees;
};

// The menu-bar menus in order (Créer, Piloter, Afficher, Divers, Editer).
std::span<const std::uint8_t> BarreMenu();
// The popup of a submenu code (179..205, 167); nullptr for any other code.
const PopupMenu* PopupDeCode(std::uint8_t code);

// 0, 161, 167 and 179..255: never menu items.
bool EstSousMenu(std::uint8_t code);
// The codes a submenu reaches, or the code alone for an item.
void MembresMenu(std::uint8_t code, Ensemble& membres);
core::CountedString<10> NumeroOption(std::uint8_t code);
// The first code 1..255 whose option number is the text; 0 when none.
std::uint8_t CommandeDeNumero(std::string_view texte);
// Removes (adds) the members of the option from the set; 611 in erreur, and the
// set unchanged, for a text that is no option number.
void InterditOption(std::string_view texte, Ensemble& options, std::uint16_t& erreur);
void AutoriseOption(std::string_view texte, Ensemble& options, std::uint16_t& erreur);

} // namespace kormila
