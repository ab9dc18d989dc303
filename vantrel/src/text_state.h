#pragma once
// The one text state of the library: the current font description, the cell
// size and the colour index. Sizes and types are never stored: they are decoded
// from the font description each time.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>

#include "win16/windef.h"

namespace vantrel {

// A font description with the fields of the old LOGFONT.
struct Fonte {
    std::int16_t hauteur = 16, largeur = 0, echappement = 0, orientation = 0, graisse = 400;
    std::uint8_t italique = 0, souligne = 0, barre = 0, jeu = 0, precisionSortie = 4,
                 precisionDecoupe = 0, qualite = 2, pasEtFamille = 1;
    std::array<char, 32> nom{}; // zero-terminated face name

    std::string_view nom_police() const { return std::string_view(nom.data()); }
    constexpr void change_nom(std::string_view n) {
        nom.fill('\0');
        std::copy_n(n.begin(), std::min(n.size(), nom.size() - 1), nom.begin());
    }
    // Compared as a whole: a formula looks its fonts up by description for
    // every part it draws.
    friend bool operator==(const Fonte& a, const Fonte& b) {
        return std::memcmp(&a, &b, sizeof(Fonte)) == 0;
    }
};
static_assert(std::has_unique_object_representations_v<Fonte>,
              "Fonte compared bytewise holds no padding");

struct EtatTexte {
    std::uint8_t larg = 8, haut = 15;
    std::uint8_t largSauve = 8, hautSauve = 15;
    Fonte fonteCourante = fonte_initiale();
    Fonte fonteSauvee = fonte_initiale();
    std::uint8_t couleurTexte = 0;

    static constexpr Fonte fonte_initiale() {
        Fonte f;
        f.change_nom("Courier New");
        return f;
    }
};

// The library's single state (per process here), reached inline: every part of a
// drawing reads it.
extern EtatTexte etatTexte;
inline EtatTexte& etat() {
    return etatTexte;
}

constexpr std::uint8_t kTypeSymbole = 8;

void set_font_taille(std::uint8_t taille);
void set_font_taille_et_type(std::uint8_t taille, std::uint8_t type);
std::uint8_t get_font_taille();
std::uint8_t get_font_type();

// The fixed 16-colour palette; indexes above 15 give black.
COLORREF couleur_rvb(std::uint8_t indice);

} // namespace vantrel
