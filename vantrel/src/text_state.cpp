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

constexpr void applique_defauts(Fonte& f) {
    const std::int16_t h = f.hauteur, w = f.largeur;
    f = Fonte{};
    f.hauteur = h;
    f.largeur = w;
    f.change_nom("Courier New");
}

constexpr void taille_dans(EtatTexte& e, std::uint8_t taille) {
    Fonte& f = e.fonteCourante;
    f.change_nom("Courier New");
    if (taille >= kTailles.size())
        return;
    const TailleFonte& t = kTailles[taille];
    f.hauteur = t.hauteur;
    f.largeur = t.largeur;
    e.larg = t.larg;
    e.haut = t.haut;
    if (taille == 4) {
        f.change_nom("Arial");
        f.pasEtFamille = 2;
    }
}

// Sets the font (and the cell) of a size and type from the font before.
constexpr void compose_dans(EtatTexte& e, std::uint8_t taille, std::uint8_t type) {
    Fonte& f = e.fonteCourante;
    if (type != kTypeSymbole)
        applique_defauts(f);
    taille_dans(e, taille);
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

constexpr FontesTypees construit_fontes_typees() {
    static_assert(kTailles.size() == kNombreTailles && kTypes.size() == kNombreTypes);
    FontesTypees r{};
    for (std::size_t taille = 0; taille < r.size(); ++taille)
        for (std::size_t type = 0; type < r[taille].size(); ++type) {
            EtatTexte e;
            compose_dans(e, std::uint8_t(taille), std::uint8_t(type));
            r[taille][type] = {e.fonteCourante, e.larg, e.haut};
        }
    return r;
}

} // namespace

constinit EtatTexte etatTexte{};
constinit const FontesTypees fontesTypees = construit_fontes_typees();

void set_font_taille(std::uint8_t taille) {
    taille_dans(etat(), taille);
}

void compose_fonte(std::uint8_t taille, std::uint8_t type) {
    compose_dans(etat(), taille, type);
}

} // namespace vantrel
