#include "styled_text.h"

#include <algorithm>
#include <array>

#include "font_selection.h"
#include "gdi_port.h"
#include "shapes.h"
#include "text_state.h"

namespace vantrel {

namespace {

enum class Action : std::uint8_t { Rien, Ligne, Taille, TailleEtType, Type, Couleur };
struct Code {
    char lettre;
    Action action;
    std::uint8_t valeur;
};
// The formatting codes that follow a "$".
constexpr std::array<Code, 26> kCodes{{
    {'$', Action::Ligne, 0},    {'<', Action::Taille, 1},   {'N', Action::TailleEtType, 0},
    {'i', Action::Type, 1},     {'g', Action::Type, 2},     {'J', Action::Type, 3},
    {'S', Action::Type, 4},     {'I', Action::Type, 5},     {'G', Action::Type, 6},
    {'B', Action::Type, 7},     {'n', Action::Couleur, 0},  {'k', Action::Couleur, 1},
    {'v', Action::Couleur, 2},  {'c', Action::Couleur, 3},  {'r', Action::Couleur, 4},
    {'p', Action::Couleur, 5},  {'q', Action::Couleur, 6},  {'Q', Action::Couleur, 7},
    {'Y', Action::Couleur, 8},  {'V', Action::Couleur, 9},  {'R', Action::Couleur, 10},
    {'K', Action::Couleur, 11}, {'C', Action::Couleur, 12}, {'P', Action::Couleur, 13},
    {'y', Action::Couleur, 14}, {'b', Action::Couleur, 15},
}};

Code code_de(char c) {
    for (const Code& k : kCodes)
        if (k.lettre == c)
            return k;
    return {c, Action::Rien, 0};
}

// Draws s one character per cell from (x, y); a "~" draws the next character in
// the Symbol face, 2 pixels higher. `reprend` selects the font in force again
// after a Symbol character. Returns the number of cells drawn.
template <class Reprend>
int dessine_cellules(HDC dc, std::string_view s, double x, double y, Reprend reprend) {
    const int larg = etat().larg;
    const int x0 = rnd(x), y0 = rnd(y);
    // The characters between two Symbol ones go to the port as one run of cells.
    std::size_t debut = 0;
    int celluleDebut = 0, cellule = 0;
    auto trace_suite = [&](std::size_t fin) {
        if (fin > debut)
            port().TextOutCellules(dc, x0 + larg * celluleDebut, y0, larg, s.data() + debut,
                                   int(fin - debut));
    };
    for (std::size_t i = 0; i < s.size(); ++i, ++cellule) {
        if (s[i] != '~')
            continue;
        trace_suite(i);
        select_font_type(dc, kTypeSymbole);
        // A "~" that ends the text draws itself.
        const char c = i + 1 < s.size() ? s[i + 1] : '~';
        port().TextOut(dc, x0 + larg * cellule, rnd(y - 2), &c, 1);
        reprend();
        ++i;
        debut = i + 1;
        celluleDebut = cellule + 1;
    }
    trace_suite(s.size());
    return cellule;
}

} // namespace

std::string_view lit_compte(const unsigned char* s) {
    return s ? std::string_view(reinterpret_cast<const char*>(s + 1), s[0]) : std::string_view{};
}

void emessg(HDC dc, std::string_view s, double x, double y) {
    if (s.empty())
        return;
    const std::uint8_t t = get_font_type(), z = get_font_taille();
    select_font_taille_et_type(dc, z, t);
    dessine_cellules(dc, s, x, y, [&] { select_font_taille_et_type(dc, z, t); });
    selectionne_police_systeme(dc);
}

void emessg_style(HDC dc, std::string_view s, double x, double y, std::uint8_t couleur,
                  std::uint8_t type) {
    const std::uint8_t t0 = get_font_type(), z0 = get_font_taille(), c0 = etat().couleurTexte;
    const double x0 = x;
    select_font_taille_et_type(dc, z0, type);
    set_texte_coul(dc, couleur);
    for (;;) {
        const std::size_t p = s.find('$');
        const std::uint8_t enCours = get_font_type();
        const int n =
            dessine_cellules(dc, s.substr(0, p), x, y, [&] { select_font_type(dc, enCours); });
        if (p == std::string_view::npos || p + 1 >= s.size())
            break;
        const Code c = code_de(s[p + 1]);
        s.remove_prefix(p + 2);
        x = rnd(x) + etat().larg * n;
        switch (c.action) {
        case Action::Ligne:
            y += etat().haut;
            x = x0;
            break;
        case Action::Taille:
            select_font_taille(dc, c.valeur);
            break;
        case Action::TailleEtType:
            select_font_taille_et_type(dc, 0, 0);
            break;
        case Action::Type:
            select_font_type(dc, c.valeur);
            break;
        case Action::Couleur:
            set_texte_coul(dc, c.valeur);
            break;
        case Action::Rien:
            break;
        }
    }
    set_font_taille_et_type(z0, t0);
    set_texte_coul(dc, c0);
    selectionne_police_systeme(dc);
}

void emess_style(HDC dc, std::string_view s, double x, double y, std::uint8_t couleur,
                 std::uint8_t type) {
    emessg_style(dc, s, x * etat().larg, y * etat().haut, couleur, type);
}

MesureStyle mesure_texte_style(std::string_view s) {
    MesureStyle m;
    if (s.empty())
        return m;
    m.lignes = 1;
    int courante = 0, plusLarge = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '$') {
            ++courante;
            continue;
        }
        if (i + 1 >= s.size())
            break;
        const char c = s[++i];
        if (c == '$') {
            plusLarge = std::max(plusLarge, courante);
            ++m.lignes;
            courante = 0;
        } else if (c == 'G' || c == 'I' || c == 'S') {
            m.souligne = true;
        }
    }
    m.largeur = std::max(plusLarge, courante);
    return m;
}

} // namespace vantrel

using namespace vantrel;

extern "C" {

void EMESSG(HDC dc, const unsigned char* s, double x, double y) {
    emessg(dc, lit_compte(s), x, y);
}

void EMESS(HDC dc, const unsigned char* s, double x, double y) {
    emessg(dc, lit_compte(s), x * etat().larg, y * etat().haut);
}

void EMESSGSTYLE(HDC dc, const unsigned char* s, double x, double y, uint8_t couleur,
                 uint8_t type) {
    emessg_style(dc, lit_compte(s), x, y, couleur, type);
}

void EMESSSTYLE(HDC dc, const unsigned char* s, double x, double y, uint8_t couleur, uint8_t type) {
    emess_style(dc, lit_compte(s), x, y, couleur, type);
}

void EMESSSTYLEPAVE(HDC dc, const unsigned char* s, double x1, double y1, double x2, double y2,
                    uint8_t couleurTexte, uint8_t couleurFond, uint8_t type) {
    Pave pave(dc, x1, y1, x2, y2, couleurFond, false);
    const MesureStyle m = mesure_texte_style(lit_compte(s));
    const int xt = rnd(x1) + rnd(x2 - x1 - etat().larg * m.largeur) / 2;
    int yt = rnd(y1) + rnd(y2 - y1 - etat().haut * m.lignes) / 2;
    if (m.souligne && yt > 1)
        --yt;
    port().SetBkMode(dc, gdi::Transparent);
    emessg_style(dc, lit_compte(s), xt, yt, couleurTexte, type);
    pave.termine();
}

} // extern "C"
