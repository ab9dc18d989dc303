/*
 * Turns a figure into one byte string: its nine usage counters, every slot of six pools, the
 * fields of each expression and each object entry, the point block when there is one, and the
 * pilot object and clock flag. Comparing two such strings with == tells whether anything a
 * creation could touch has changed, including slots past the counters.
 */
#pragma once
// A figure's pools, counters and entries as bytes, so that a test can tell
// "unchanged" down to the last value.
#include <string>

#include "kormila/figure.h"

namespace kormila::test {

// Everything of a figure that a creation may touch, as bytes, so that "unchanged"
// means unchanged in every pool and entry.
inline std::string Etat(const Figure& f) {
    std::string s;
    // Appends n raw bytes from p. Every part below goes through it in a fixed order, so two
    // strings line up part by part.
    auto ajoute = [&](const void* p, std::size_t n) { s.append(static_cast<const char*>(p), n); };
    // Fields are copied into plain uint16_t arrays rather than as whole structs, so no struct
    // padding reaches the string.
    const std::uint16_t compteurs[] = {
        f.NombreObjets,        f.ValeursUtilisees,     f.PointsUtilises,
        f.AntecedentsUtilises, f.ExpressionsUtilisees, f.ConstantesUtilisees,
        f.TexteUtilise,        f.ListesUtilisees,      f.NomsUtilises};
    ajoute(compteurs, sizeof compteurs);
    // The whole slot array goes in, not only its used part, so a write past a counter shows too.
    ajoute(f.PoolNoms.slots.data(), sizeof f.PoolNoms.slots);
    ajoute(f.PoolValeurs.slots.data(), sizeof f.PoolValeurs.slots);
    ajoute(f.PoolConstantes.slots.data(), sizeof f.PoolConstantes.slots);
    ajoute(f.PoolAntecedents.slots.data(), sizeof f.PoolAntecedents.slots);
    ajoute(f.PoolListes.slots.data(), sizeof f.PoolListes.slots);
    ajoute(f.PoolTextes.slots.data(), sizeof f.PoolTextes.slots);
    for (const ExpressionObjet& x : f.ExpressionsObjets.slots) {
        const std::uint16_t v[] = {x.NombreConstantesExpr, x.PremiereConstante, x.LongueurTexte,
                                   x.DebutTexte,           x.LongueurListe,     x.DebutListe,
                                   x.ExpressionConstante};
        ajoute(v, sizeof v);
    }
    for (const ObjetFigure& o : f.ObjetsFigure) {
        const std::uint16_t v[] = {o.GenreObjet,       o.LongueurNom,       o.PositionNom,
                                   o.NombreValeurs,    o.IndiceValeur,      o.NombreAntecedents,
                                   o.DebutAntecedents, o.NombreExpressions, o.PremiereExpression,
                                   o.NombrePoints,     o.PremierPoint,      o.CodeConstruction,
                                   o.CadreLimite,      o.UniteObjet,        o.PointColle,
                                   o.Drapeaux,         o.StyleObjet,        o.EstCourbe,
                                   o.NonValide,        o.MotifNonValidite,  o.IndicePrototype};
        ajoute(v, sizeof v);
    }
    // A figure without a point block adds nothing here; a figure with one adds all kLimitePoints
    // entries.
    if (f.BlocPoints)
        ajoute(f.BlocPoints, kLimitePoints * sizeof(PointTrace));
    // The clock flag is narrowed to one byte, so this tail is always two bytes.
    const std::uint8_t divers[] = {f.ObjetPilote, static_cast<std::uint8_t>(f.HorlogeActive)};
    ajoute(divers, sizeof divers);
    return s;
}

} // namespace kormila::test
