#include "deletion.h"

#include "accessors.h"
#include "catalogue.h"
#include "error_report.h"
#include "pools.h"
#include "services.h"
#include "style.h"

namespace kormila {
namespace {

constexpr int kPremierObjetUtilisateur = 9;

// A reference above the deleted object moves down one place.
void RenumeroteReference(std::uint8_t& reference, std::uint8_t i) {
    if (reference > i)
        --reference;
}

// Same, and a reference to the deleted object itself becomes 0.
void RenumeroteOuEfface(std::uint8_t& reference, std::uint8_t i) {
    if (reference == i)
        reference = 0;
    else
        RenumeroteReference(reference, i);
}

void FiniSuppression(Figure& figure, const Ensemble& ensemble) {
    for (int b = 4; b <= figure.NombreObjets; ++b) {
        ObjetFigure& o = figure.ObjetsFigure[static_cast<std::size_t>(b)];
        if (EstDessinable(o) && o.CadreLimite != 0 && ensemble.test(o.CadreLimite))
            o.CadreLimite = 0;
    }
    for (int b = figure.NombreObjets; b >= kPremierObjetUtilisateur; --b)
        if (ensemble.test(static_cast<std::size_t>(b)))
            SupprimeObjet(figure, static_cast<std::uint8_t>(b));
    if (!IlYAAffichage(figure))
        figure.HauteurZoneAffichages = 0;
}

} // namespace

bool VerifieSuppression(Figure& figure, Ensemble& ensemble) {
    for (int b = kPremierObjetUtilisateur; b <= figure.NombreObjets; ++b) {
        if (ensemble.test(static_cast<std::size_t>(b)))
            continue;
        Ensemble antecedents;
        EnsembleAntecedents(figure, b, antecedents);
        if ((antecedents & ensemble).none())
            continue;
        const ObjetFigure& o = figure.ObjetsFigure[static_cast<std::size_t>(b)];
        if (EstProtege(o) || ProtegeSaufRedefinition(o)) {
            // The message names the first deleted object it is built on, from
            // the clock up; o, its axes, Roxy, i and j are named too when only
            // they are.
            const Ensemble communs = antecedents & ensemble;
            int d = 8;
            while (d < 256 && !communs.test(static_cast<std::size_t>(d)))
                ++d;
            if (d == 256)
                d = PlusPetitElement(communs);
            ArgumentErreur1 = NomObjetVec(figure, d);
            AfficheErreur(figure.FenetreHote, kSuppressionProtegee);
            return false;
        }
        ensemble.set(static_cast<std::size_t>(b));
    }
    return true;
}

bool SupprimeSelection(Figure& figure, const Ensemble& selection) {
    Ensemble ensemble = selection;
    ensemble.reset(0);
    if (ensemble.none())
        return false;
    // A set of predefined objects on which nothing is built deletes nothing,
    // yet the command is done like any other: filed, marked, redrawn.
    if (!VerifieSuppression(figure, ensemble))
        return false;
    if (Annulation().MetAuFrigo && !Annulation().MetAuFrigo(figure, figure))
        return false;
    FiniSuppression(figure, ensemble);
    if (Vue().RedessineBrutal)
        Vue().RedessineBrutal(figure);
    figure.Modifiee = true;
    return true;
}

void SupprimeEnsemble(Figure& figure, const Ensemble& selection) {
    Ensemble ensemble = selection;
    ensemble.reset(0);
    if (ensemble.none())
        return;
    for (int b = kPremierObjetUtilisateur; b <= figure.NombreObjets; ++b) {
        Ensemble antecedents;
        EnsembleAntecedents(figure, b, antecedents);
        if ((antecedents & ensemble).any())
            ensemble.set(static_cast<std::size_t>(b));
    }
    FiniSuppression(figure, ensemble);
}

void SupprimeObjet(Figure& figure, std::uint8_t i) {
    if (i < kPremierObjetUtilisateur || i > figure.NombreObjets)
        return;
    RetireDonneesObjet(figure, i);
    for (std::size_t k = 1; k <= figure.AntecedentsUtilises; ++k)
        RenumeroteReference(figure.PoolAntecedents[k], i);
    // Roxy can be limited to a cadre too: its limit follows the cadre like a
    // user object's, or it would name whatever object moved into that place.
    for (int j = 4; j <= figure.NombreObjets; ++j) {
        ObjetFigure& o = figure.ObjetsFigure[static_cast<std::size_t>(j)];
        if (j >= kPremierObjetUtilisateur) {
            RenumeroteReference(o.UniteObjet, i);
            RenumeroteOuEfface(o.PointColle, i);
        }
        if (EstDessinable(o))
            RenumeroteOuEfface(o.CadreLimite, i);
    }
    for (std::size_t k = 1; k <= figure.ExpressionsUtilisees; ++k) {
        const ExpressionObjet& e = figure.ExpressionsObjets[k];
        if (e.LongueurListe < 2)
            continue;
        const std::size_t n = figure.PoolListes[e.DebutListe + 1u];
        for (std::size_t m = 0; m < n && 3 + m < e.LongueurListe; ++m)
            RenumeroteReference(figure.PoolListes[e.DebutListe + 3u + m], i);
    }
    for (std::uint8_t* champ :
         {&figure.ObjetPilote, &figure.ObjetModifie, &figure.UniteParDefaut,
          &figure.RepereParDefaut, &figure.CadreImpression, &figure.CadreCopie})
        RenumeroteOuEfface(*champ, i);
    // A deleted default unit or frame leaves none (0): lengths then have no
    // unit to be measured in, and the dialogs offer Uoxy and Roxy again.
    figure.SelectionTrace.reset(i);
    if (figure.SelectionTrace.any()) {
        Ensemble renumerote;
        for (int b = 4; b < 256; ++b) {
            if (!figure.SelectionTrace.test(static_cast<std::size_t>(b)))
                continue;
            auto r = static_cast<std::uint8_t>(b);
            RenumeroteReference(r, i);
            renumerote.set(r);
        }
        figure.SelectionTrace = renumerote;
    }
    for (int j = i; j < figure.NombreObjets; ++j)
        figure.ObjetsFigure[static_cast<std::size_t>(j)] =
            figure.ObjetsFigure[static_cast<std::size_t>(j + 1)];
    figure.ObjetsFigure[figure.NombreObjets] = ObjetFigure{};
    --figure.NombreObjets;
}

bool ProtegeSelection(Figure& figure, const Ensemble& ensemble, bool protege) {
    if (ensemble.none())
        return false;
    if (Annulation().MetAuFrigo)
        Annulation().MetAuFrigo(figure, figure);
    figure.Modifiee = true;
    for (int b = 1; b <= figure.NombreObjets; ++b)
        if (ensemble.test(static_cast<std::size_t>(b)))
            ChangeDrapeau(2, protege, figure.ObjetsFigure[static_cast<std::size_t>(b)]);
    return true;
}

} // namespace kormila
