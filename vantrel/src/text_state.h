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
    // Compared as a whole, eight bytes at a time without a library call: a
    // formula looks its fonts up by description for every part it draws.
    friend bool operator==(const Fonte& a, const Fonte& b) {
        const auto* p = reinterpret_cast<const unsigned char*>(&a);
        const auto* q = reinterpret_cast<const unsigned char*>(&b);
        std::uint64_t ecart = 0;
        std::size_t i = 0;
        for (; i + 8 <= sizeof(Fonte); i += 8) {
            std::uint64_t x, y;
            std::memcpy(&x, p + i, 8);
            std::memcpy(&y, q + i, 8);
            ecart |= x ^ y;
        }
        for (; i < sizeof(Fonte); ++i)
            ecart |= std::uint64_t(p[i] ^ q[i]);
        return ecart == 0;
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
// Sets the current font (and the cell) of a size and type from the font before.
void compose_fonte(std::uint8_t taille, std::uint8_t type);

// The font and cell of each size and plain type, which owe nothing to the font
// before: a formula asks for one again for each of its parts.
struct FonteTypee {
    Fonte fonte;
    std::uint8_t larg, haut;
};
constexpr std::size_t kNombreTailles = 5, kNombreTypes = 8;
using FontesTypees = std::array<std::array<FonteTypee, kNombreTypes>, kNombreTailles>;
extern const FontesTypees fontesTypees;

inline void set_font_taille_et_type(std::uint8_t taille, std::uint8_t type) {
    if (taille < kNombreTailles && type < kNombreTypes) {
        const FonteTypee& t = fontesTypees[taille][type];
        EtatTexte& e = etat();
        e.fonteCourante = t.fonte;
        e.larg = t.larg;
        e.haut = t.haut;
        return;
    }
    compose_fonte(taille, type);
}

// Sizes and types are decoded from the current font each time.
inline std::uint8_t get_font_taille() {
    const Fonte& f = etat().fonteCourante;
    switch (f.hauteur) {
    case 14:
    case 15:
        return 1;
    case 16:
    case 17:
        return 0;
    case 20:
        return (f.largeur == 8 || f.largeur == 12) ? 2 : 3;
    case 55:
        return 4;
    default:
        return 0;
    }
}

inline std::uint8_t get_font_type() {
    const Fonte& f = etat().fonteCourante;
    const bool gras = f.graisse == 700;
    if (f.italique && gras)
        return 3;
    if (f.italique && f.souligne)
        return 5;
    if (gras && f.souligne)
        return 6;
    if (f.italique)
        return 1;
    if (gras)
        return 2;
    if (f.souligne)
        return 4;
    if (f.barre)
        return 7;
    return 0;
}

// The fixed 16-colour palette (red, green, blue); indexes above 15 give black.
inline constexpr std::array<std::array<std::uint8_t, 3>, 16> kPalette{{
    {0, 0, 0},
    {0, 0, 255},
    {0, 255, 0},
    {0, 255, 255},
    {255, 0, 0},
    {255, 0, 255},
    {192, 192, 192},
    {128, 128, 128},
    {128, 128, 0},
    {0, 128, 0},
    {128, 0, 0},
    {0, 0, 128},
    {0, 128, 128},
    {128, 0, 128},
    {255, 255, 0},
    {255, 255, 255},
}};
inline COLORREF couleur_rvb(std::uint8_t indice) {
    if (indice >= kPalette.size())
        return RGB(0, 0, 0);
    const auto& c = kPalette[indice];
    return RGB(c[0], c[1], c[2]);
}

} // namespace vantrel
