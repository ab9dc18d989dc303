#pragma once
// A reset figure with a stand-in for the view's framing, and a way to append
// user objects straight into the pools.
#include <initializer_list>
#include <memory>
#include <string_view>

#include "kormila/figure.h"
#include "services.h"

namespace kormila::test {

// The view's framing, as the figure window computes it.
inline void CadrageDeTest(Figure& f) {
    f.UniteReference = std::min(f.LargeurFenetre, f.HauteurFenetre) / 200.0;
    f.Echelle = f.Cadrage[0] * f.UniteReference;
    f.OrigineX = f.Cadrage[1] * f.UniteReference + f.LargeurFenetre / 2.0;
    f.OrigineY = f.Cadrage[2] * f.UniteReference + f.HauteurFenetre / 2.0;
    const int roxy = f.ObjetsFigure[4].IndiceValeur;
    f.PoolValeurs[roxy + 6] = -f.OrigineX / f.Echelle;
    f.PoolValeurs[roxy + 7] = (f.LargeurFenetre - f.OrigineX) / f.Echelle;
    f.PoolValeurs[roxy + 8] = (f.OrigineY - f.HauteurFenetre) / f.Echelle;
    f.PoolValeurs[roxy + 9] = f.OrigineY / f.Echelle;
}

class FigureDeTest {
public:
    FigureDeTest() {
        Vue().CalculeCadrage = &CadrageDeTest;
        InitFenetreFigure(*f);
    }
    ~FigureDeTest() {
        LibereBlocPoints(*f);
        Vue() = {};
    }
    FigureDeTest(const FigureDeTest&) = delete;
    FigureDeTest& operator=(const FigureDeTest&) = delete;

    Figure& operator*() { return *f; }
    Figure* operator->() { return f.get(); }

    // Appends object NombreObjets + 1 and returns its number.
    int Ajoute(std::uint8_t genre, std::uint8_t code, std::string_view texte,
               std::initializer_list<Real6> valeurs, std::initializer_list<int> antecedents = {}) {
        const int i = ++f->NombreObjets;
        auto& o = f->ObjetsFigure[i];
        o = ObjetFigure{};
        o.GenreObjet = genre;
        o.CodeConstruction = code;
        o.PositionNom = static_cast<std::uint16_t>(f->NomsUtilises + 1);
        o.LongueurNom = static_cast<std::uint8_t>(texte.size());
        for (char c : texte)
            f->PoolNoms[++f->NomsUtilises] = c;
        o.IndiceValeur = static_cast<std::uint16_t>(f->ValeursUtilisees + 1);
        o.NombreValeurs = static_cast<std::uint8_t>(valeurs.size());
        for (Real6 v : valeurs)
            f->PoolValeurs[++f->ValeursUtilisees] = v;
        o.DebutAntecedents = static_cast<std::uint16_t>(f->AntecedentsUtilises + 1);
        o.NombreAntecedents = static_cast<std::uint8_t>(antecedents.size());
        for (int a : antecedents)
            f->PoolAntecedents[++f->AntecedentsUtilises] = static_cast<std::uint8_t>(a);
        return i;
    }

    // Gives object i one more expression whose program names the objets.
    void AjouteExpression(int i, std::initializer_list<int> objets) {
        auto& o = f->ObjetsFigure[i];
        const auto e = static_cast<std::uint16_t>(++f->ExpressionsUtilisees);
        if (o.NombreExpressions == 0)
            o.PremiereExpression = e;
        ++o.NombreExpressions;
        auto& expr = f->ExpressionsObjets[e];
        expr = ExpressionObjet{};
        expr.DebutListe = static_cast<std::uint16_t>(f->ListesUtilisees + 1);
        f->PoolListes[++f->ListesUtilisees] = 1;
        f->PoolListes[++f->ListesUtilisees] = static_cast<std::uint8_t>(objets.size());
        f->PoolListes[++f->ListesUtilisees] = 0;
        for (int objet : objets)
            f->PoolListes[++f->ListesUtilisees] = static_cast<std::uint8_t>(objet);
        expr.LongueurListe = static_cast<std::uint8_t>(3 + objets.size());
    }

private:
    std::unique_ptr<Figure> f = std::make_unique<Figure>();
};

} // namespace kormila::test
