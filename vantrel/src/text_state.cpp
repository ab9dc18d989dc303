#include "text_state.h"

#include <algorithm>

namespace vantrel {

namespace {

struct TailleFonte {
    std::int16_t hauteur, largeur;
    std::uint8_t larg, haut;
};
// Font height and width, then the cell, per size code.
constexpr std::array<TailleFonte, 5> kTailles{{
    {16, 0, 8, 15},
    {14, 7, 7, 10},
    {20, 8, 8, 18},
    {20, 14, 14, 18},
    {55, 16, 26, 45},
}};
// Height and width of the Symbol face per size code.
constexpr std::array<std::array<std::int16_t, 2>, 5> kTaillesSymbole{{
    {17, 0},
    {15, 9},
    {20, 12},
    {20, 16},
    {55, 16},
}};

struct Style {
    std::uint8_t italique, gras, souligne, barre;
};
// What each type code adds to the plain font (type 8 is the Symbol face).
constexpr std::array<Style, 8> kTypes{{
    {0, 0, 0, 0},
    {1, 0, 0, 0},
    {0, 1, 0, 0},
    {1, 1, 0, 0},
    {0, 0, 1, 0},
    {1, 0, 1, 0},
    {0, 1, 1, 0},
    {0, 0, 0, 1},
}};

// Red, green, blue of each colour index.
constexpr std::array<std::array<std::uint8_t, 3>, 16> kPalette{{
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

void applique_defauts(Fonte& f) {
    const std::int16_t h = f.hauteur, w = f.largeur;
    f = Fonte{};
    f.hauteur = h;
    f.largeur = w;
    f.change_nom("Courier New");
}

} // namespace

constinit EtatTexte etatTexte{};

void set_font_taille(std::uint8_t taille) {
    Fonte& f = etat().fonteCourante;
    f.change_nom("Courier New");
    if (taille >= kTailles.size())
        return;
    const TailleFonte& t = kTailles[taille];
    f.hauteur = t.hauteur;
    f.largeur = t.largeur;
    etat().larg = t.larg;
    etat().haut = t.haut;
    if (taille == 4) {
        f.change_nom("Arial");
        f.pasEtFamille = 2;
    }
}

namespace {

// Sets the current font (and the cell) of a size and type from the font before.
void compose_fonte(std::uint8_t taille, std::uint8_t type) {
    Fonte& f = etat().fonteCourante;
    if (type != kTypeSymbole)
        applique_defauts(f);
    set_font_taille(taille);
    if (type < kTypes.size()) {
        const Style& st = kTypes[type];
        f.italique = st.italique;
        f.souligne = st.souligne;
        f.barre = st.barre;
        if (st.gras)
            f.graisse = 700;
        return;
    }
    if (type == kTypeSymbole) {
        f.change_nom("Symbol");
        f.pasEtFamille = 2;
        if (taille < 4) {
            f.hauteur = kTaillesSymbole[taille][0];
            f.largeur = kTaillesSymbole[taille][1];
        }
    }
}

// The font of each size and plain type, which owes nothing to the font before:
// a formula asks for one again for each of its parts.
using FontesTypees = std::array<std::array<Fonte, kTypes.size()>, kTailles.size()>;
const FontesTypees& fontes_typees() {
    static const FontesTypees t = [] {
        FontesTypees r;
        const EtatTexte avant = etat();
        for (std::size_t taille = 0; taille < r.size(); ++taille)
            for (std::size_t type = 0; type < r[taille].size(); ++type) {
                compose_fonte(std::uint8_t(taille), std::uint8_t(type));
                r[taille][type] = etat().fonteCourante;
            }
        etat() = avant;
        return r;
    }();
    return t;
}

} // namespace

void set_font_taille_et_type(std::uint8_t taille, std::uint8_t type) {
    if (taille < kTailles.size() && type < kTypes.size()) {
        etat().fonteCourante = fontes_typees()[taille][type];
        etat().larg = kTailles[taille].larg;
        etat().haut = kTailles[taille].haut;
        return;
    }
    compose_fonte(taille, type);
}

std::uint8_t get_font_taille() {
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

std::uint8_t get_font_type() {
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

COLORREF couleur_rvb(std::uint8_t indice) {
    if (indice >= kPalette.size())
        return RGB(0, 0, 0);
    const auto& c = kPalette[indice];
    return RGB(c[0], c[1], c[2]);
}

} // namespace vantrel
