#pragma once
// What the layout tests share: a formula parsed and laid out, and its extent
// measured through the exports.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

#include "layout.h"
#include "parser.h"
#include "test_support.h"
#include "vantrel.h"

namespace vantrel::test {

// A formula parsed and laid out from x, freed at the end of the scope.
struct Mise {
    Analyse a;
    explicit Mise(const std::string& f, double x = 0) : a(analyse_formule(f)) {
        if (a.racine)
            met_en_page_formule(a.code.noms, a.racine, x);
    }
    ~Mise() { libere_arbre(a.racine); }
    NoeudFormule* r() const { return a.racine; }
    // "" is the root, "12" the second child of the first child, and so on.
    NoeudFormule* noeud(const std::string& chemin) const {
        NoeudFormule* n = a.racine;
        for (char c : chemin)
            n = n ? n->c[c - '1'] : nullptr;
        return n;
    }
};

struct CasMesure {
    std::string texte;
    bool mixte;
    std::int16_t haut, bas, largeur;
    bool ok;
    std::uint8_t taille = 0;
};

// A text measured in pixels, then in cells: the rounded pixels divided by the
// cell size given.
inline void verifie_mesure(const CasMesure& c, double haut_cellule, double larg_cellule) {
    const Compte s(c.texte);
    std::int16_t haut = 99, bas = 99, largeur = 99;
    std::uint8_t ok = !c.ok; // what the caller had there must not show through
    (c.mixte ? ENCOMBREMENTEXPG : ENCOMBREMENTG)(s, &haut, &bas, &largeur, &ok);
    EXPECT_EQ((std::array{haut, bas, largeur}), (std::array{c.haut, c.bas, c.largeur}));
    EXPECT_EQ(ok, c.ok);
    double h = 9, b = 9, l = 9;
    ok = !c.ok;
    (c.mixte ? ENCOMBREMENTEXP : ENCOMBREMENT)(s, &h, &b, &l, &ok);
    EXPECT_DOUBLE_EQ(h, double(c.haut) / haut_cellule);
    EXPECT_DOUBLE_EQ(b, double(c.bas) / haut_cellule);
    EXPECT_DOUBLE_EQ(l, double(c.largeur) / larg_cellule);
    EXPECT_EQ(ok, c.ok);
}

} // namespace vantrel::test
