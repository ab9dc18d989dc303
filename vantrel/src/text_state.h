#pragma once
// The one text state of the library: the current font description, the cell
// size and the colour index. Sizes and types are never stored: they are decoded
// from the font description each time.
#include <array>
#include <cstdint>
#include <string_view>

#include "win16/windef.h"

namespace vantrel {

// A font description with the fields of the old LOGFONT.
struct Fonte {
    std::int16_t hauteur = 16, largeur = 0, echappement = 0, orientation = 0, graisse = 400;
    std::uint8_t italique = 0, souligne = 0, barre = 0, jeu = 0, precisionSortie = 4,
                 precisionDecoupe = 0, qualite = 2, pasEtFamille = 1;
    std::array<char, 32> nom{}; // zero-terminated face name

    std::string_view nom_police() const { return std::string_view(nom.data()); }
    void change_nom(std::string_view n);
    friend bool operator==(const Fonte&, const Fonte&) = default;
};

struct EtatTexte {
    std::uint8_t larg = 8, haut = 15;
    std::uint8_t largSauve = 8, hautSauve = 15;
    Fonte fonteCourante = fonte_initiale();
    Fonte fonteSauvee = fonte_initiale();
    std::uint8_t couleurTexte = 0;

    static Fonte fonte_initiale();
};

// The library's single state (per process here).
EtatTexte& etat();

constexpr std::uint8_t kTypeSymbole = 8;

void set_font_taille(std::uint8_t taille);
void set_font_taille_et_type(std::uint8_t taille, std::uint8_t type);
std::uint8_t get_font_taille();
std::uint8_t get_font_type();

// The fixed 16-colour palette; indexes above 15 give black.
COLORREF couleur_rvb(std::uint8_t indice);

} // namespace vantrel
