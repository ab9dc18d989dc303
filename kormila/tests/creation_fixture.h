#pragma once
// Objects made from a construction code and its data text, as the creation
// engine will make them: the data analysis fills the request, the entry is
// stored in the pools and computed.
#include <string_view>

#include "analysis_commands.h"
#include "catalogue.h"
#include "computation.h"
#include "figure_fixture.h"
#include "pools.h"
#include "style.h"

namespace kormila::test {

struct Creation {
    std::uint16_t erreur = 0; // above 516: refused by the analysis or the pools
    int objet = 0;
};

// A creation request with the entry the catalogue gives its code.
inline ContexteCreation Demande(std::uint8_t code, std::uint8_t mode, bool phrase,
                                std::string_view donnees) {
    ContexteCreation d;
    d.CodeDemande = code;
    d.ModeCreation = mode;
    d.DepuisPhrase = phrase;
    d.DonneesCreation = core::String255::from(donnees, core::Overflow::Cut);
    auto& o = d.NouvelObjet;
    o.CodeConstruction = code;
    std::uint16_t modele = 0;
    DescriptionCommande(code, modele, o.NombreAntecedents, o.NombreValeurs, o.NombreExpressions,
                        o.GenreObjet);
    return d;
}

// Creates the object (figure-text mode); style and flags are added to the entry.
inline Creation Cree(FigureDeTest& f, std::uint8_t code, std::string_view donnees,
                     std::uint16_t style = 0, std::uint16_t drapeaux = 0) {
    ContexteCreation d = Demande(code, 1, true, donnees);
    auto& o = d.NouvelObjet;
    o.EstCourbe = o.GenreObjet == 16;
    if (code == 58)
        o.StyleObjet = kStyleBit11; // joined points unless the test says otherwise
    AnalyseDonneesCommande(*f, d);
    if (d.ErreurCreation > 516)
        return {d.ErreurCreation, 0};
    o.StyleObjet |= style;
    o.Drapeaux |= drapeaux;
    const auto& ant = d.AntecedentsCreation;
    if (code == 25 || code == 60 || (code >= 100 && code <= 106) || code == 113)
        o.NombreAntecedents = ant.Nombre;
    if (code == 60)
        o.NombrePoints = ant.Nombre;
    Figure& fig = *f;
    if (fig.NombreObjets >= kMaxObjets || fig.PointsUtilises + o.NombrePoints > kLimitePoints ||
        fig.ValeursUtilisees + o.NombreValeurs > kLimiteValeurs ||
        fig.AntecedentsUtilises + o.NombreAntecedents > kLimiteAntecedents ||
        fig.ExpressionsUtilisees + o.NombreExpressions > kLimiteExpressions ||
        fig.NomsUtilises + d.NomNouvelObjet.size() > kLimiteNoms)
        return {kStructureSaturee, 0};
    o.IndiceValeur = static_cast<std::uint16_t>(fig.ValeursUtilisees + 1);
    for (int k = 1; k <= o.NombreValeurs; ++k)
        fig.PoolValeurs[++fig.ValeursUtilisees] = d.ValeursCreation[k];
    o.DebutAntecedents = static_cast<std::uint16_t>(fig.AntecedentsUtilises + 1);
    for (int k = 1; k <= o.NombreAntecedents; ++k)
        fig.PoolAntecedents[++fig.AntecedentsUtilises] = ant.Numeros[k];
    const auto nom = d.NomNouvelObjet.view();
    o.LongueurNom = static_cast<std::uint8_t>(nom.size());
    o.PositionNom = static_cast<std::uint16_t>(fig.NomsUtilises + 1);
    for (char c : nom)
        fig.PoolNoms[++fig.NomsUtilises] = c;
    if (o.NombrePoints) {
        o.PremierPoint = static_cast<std::uint16_t>(fig.PointsUtilises + 1);
        fig.PointsUtilises = static_cast<std::uint16_t>(fig.PointsUtilises + o.NombrePoints);
    }
    o.PremiereExpression = static_cast<std::uint16_t>(fig.ExpressionsUtilisees + 1);
    for (int k = 1; k <= o.NombreExpressions; ++k) {
        std::uint16_t erreur = 0;
        const auto e = static_cast<std::uint16_t>(++fig.ExpressionsUtilisees);
        fig.ExpressionsObjets[e] = ExpressionObjet{};
        RangeExpressions(fig, e, d.Formules[k], erreur);
        if (erreur)
            return {erreur, 0};
    }
    const int i = ++fig.NombreObjets;
    fig.ObjetsFigure[i] = o;
    CalculeObjet(fig, i);
    const auto& cree = fig.ObjetsFigure[i];
    return {cree.NonValide ? cree.MotifNonValidite : std::uint16_t(0), i};
}

#ifdef EXPECT_LT
// The object created; a refused creation fails the test.
#define CREE(f, code, donnees, ...)                                                                \
    [&] {                                                                                          \
        auto c = ::kormila::test::Cree(f, code, donnees __VA_OPT__(, ) __VA_ARGS__);               \
        EXPECT_LT(c.erreur, 516) << "code " << int(code) << " " << donnees;                        \
        return c.objet;                                                                            \
    }()
#endif

} // namespace kormila::test
