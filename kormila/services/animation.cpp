// Animating the free objects of a figure for a client: random or continuous
// moves, and the way back to (or forth to) a stored position.
#include <algorithm>
#include <cstring>
#include <memory>

#include "accessors.h"
#include "agitation.h"
#include "client_records.h"
#include "computation.h"
#include "creation_services.h"
#include "error_report.h"
#include "redraw.h"
#include "win16/module.h"

namespace kormila {
namespace {

void MetAJourFigure(Figure& f, const Ensemble& deplaces, bool redessiner) {
    if (redessiner) {
        ActualiseDependants(f, deplaces);
        return;
    }
    Ensemble s = deplaces;
    AjouteDependants(f, s);
    for (int i = 8; i <= f.NombreObjets; ++i)
        if (s.test(std::size_t(i)))
            CalculeObjet(f, i);
}

// The stored state as STOCKE writes it (every value of every object) turned
// into the free objects' parameters. Objects that are not free lose all their
// values, whatever their number. A store written by the client may hold fewer
// values than its objects have, or claim more than its 40 places: an object
// whose parameters are not all among them is left out, and stays where it is.
void ConvertitStockage(const Figure& f, Resultat& r) {
    Ensemble stockes = EnsembleClient(r.ObjetsStockes);
    Real6 valeurs[40];
    std::memcpy(valeurs, r.ValeursStockees, sizeof valeurs);
    int lu = 0, ecrit = 0;
    const int total = std::min<int>(r.NombreValeursStockees, 40);
    for (int i = 1; i < int(stockes.size()); ++i) {
        if (!stockes.test(std::size_t(i)))
            continue;
        if (i > f.NombreObjets) {
            stockes.reset(std::size_t(i));
            continue;
        }
        const auto& o = f.ObjetsFigure[std::size_t(i)];
        const int n = o.NombreValeurs;
        int premier = 0, compte = 0;
        ParametresLibres(o.CodeConstruction, premier, compte);
        // Code 161 stays in the set with no value: the stored state is read
        // and reached with none for it, so keeping one would shift the next.
        if (o.CodeConstruction == 161 && i >= 8) {
            lu += n;
            continue;
        }
        // The frame's objects 1 to 7 have no parameters; the clock, 8, has one.
        if (compte == 0 || i < 8 || lu + premier - 1 + compte > total) {
            stockes.reset(std::size_t(i));
        } else {
            for (int m = 0; m < compte; ++m)
                valeurs[ecrit++] = valeurs[lu + premier - 1 + m];
        }
        lu += n;
    }
    std::memset(r.ValeursStockees, 0, sizeof r.ValeursStockees);
    std::memcpy(r.ValeursStockees, valeurs, sizeof(Real6) * std::size_t(ecrit));
    r.NombreValeursStockees = static_cast<std::uint8_t>(ecrit);
    r.NombreObjetsStockes = static_cast<std::uint8_t>(stockes.count());
    EcritEnsembleClient(r.ObjetsStockes, stockes);
}

} // namespace
} // namespace kormila

using namespace kormila;

KORMILA_API void TEMPORISATION(uint16_t centiemes) {
    // Only the low byte counts; the wait runs on the engine's monotonic clock.
    auto& horloge = win16::TheClock();
    const std::uint64_t fin = horloge.now_ms() + (centiemes & 0xFFu) * 10u;
    for (std::uint64_t t = horloge.now_ms(); t < fin; t = horloge.now_ms())
        horloge.sleep_ms(static_cast<std::uint32_t>(fin - t));
}

KORMILA_API void ANIMFIG(KormilaFigure* figure, KormilaParametres* parametres,
                         KormilaResultat** resultat) {
    if (!figure || !parametres || !resultat || !*resultat)
        return;
    Figure& f = *figure;
    Parametres& p = *parametres;
    // The bounce flags as the client gave them, before the first object's
    // settings reach the others: a point that enters the window is held
    // inside only when its own flag asked for it.
    std::uint8_t rebondInitial[kMaxObjetsAMouvoir];
    std::memcpy(rebondInitial, p.RebondBords, sizeof rebondInitial);
    NomsObjetsLibres noms;
    std::uint8_t nombre = 0;
    ObjetsAMouvoir(f, p, noms, nombre, true);
    auto etat = std::make_unique<EtatAgitationContinue>();
    InitialiseAgitationContinue(*etat, p.RebondBords, rebondInitial);
    auto descriptions = std::make_unique<DescriptionsObjetsLibres>();
    std::uint8_t decrits = 0;
    Ensemble deplaces;
    if (!p.AgitationContinue) {
        DecritObjetsLibres(f, noms, nombre, *descriptions, decrits);
        for (int k = 0; k < decrits; ++k)
            deplaces.set((*descriptions)[std::size_t(k)].objet);
    }
    if (nombre > 0)
        StockeObjetsLibres(f, noms, nombre, **resultat);
    std::int32_t niveaux[kMaxObjetsAMouvoir];
    std::memcpy(niveaux, p.Niveaux, sizeof niveaux);
    int compteur = 0;
    do {
        if (p.AgitationContinue) {
            deplaces.reset();
            PrepareUneAgitation(f, noms, nombre, niveaux, p.DirectionAleatoire, deplaces, *etat);
            MetAJourFigure(f, deplaces, p.Redessiner);
            ++compteur;
        } else if (deplaces.any()) {
            ++compteur;
            TireValeursAleatoires(f, *descriptions, decrits);
            MetAJourFigure(f, deplaces, p.Redessiner);
        } else {
            compteur = p.NombrePositions;
        }
        if (p.Delai)
            TEMPORISATION(p.Delai);
    } while (compteur < p.NombrePositions);
    std::memcpy(p.RebondBords, etat->rebond.data(), sizeof p.RebondBords);
}

KORMILA_API void ANIMFIGJQFI(KormilaFigure* figure, KormilaParametres* parametres,
                             KormilaResultat** resultat) {
    if (!figure || !parametres || !resultat || !*resultat)
        return;
    Figure& f = *figure;
    Parametres& p = *parametres;
    Resultat& r = **resultat;
    p.NombrePositions = std::min<std::uint8_t>(p.NombrePositions, 50);
    r.ResultatTest = 1;
    NomsObjetsLibres noms, positions;
    std::uint8_t nombre = 0, nombrePositions = 0;
    ListeObjetsLibres(f, TexteCompte(p.ObjetsAMouvoir), noms, nombre);
    const auto elements = ElementsPointVirgule(TexteCompte(p.PositionsFinales));
    for (const auto& e : elements) {
        if (nombrePositions == kMaxObjetsAMouvoir)
            break;
        if (e.empty()) {
            nombrePositions = kTousLesObjetsLibres;
            break;
        }
        positions[nombrePositions++] = e;
    }
    if (elements.empty())
        nombrePositions = kTousLesObjetsLibres;
    auto refuse = [&](std::string_view message) {
        BoiteMessage(MessageServices(message), "Animation impossible");
        r.ResultatTest = 0;
    };
    if (nombre == kTousLesObjetsLibres || nombre != nombrePositions)
        return refuse("Nombre d'objets libres différent du nombre de positions finales.");
    if (p.NombrePositions == 0)
        return refuse("Le nombre de positions intermédiaires doit être entre 0, exclu, et 255.");
    // A refused call leaves the client's stored state as it was: it may be a
    // position the client still means to reach.
    const Resultat avant = r;
    if (nombre > 0)
        StockeObjetsLibres(f, noms, nombre, r);
    auto descriptions = std::make_unique<DescriptionsObjetsLibres>();
    std::uint8_t decrits = 0;
    const Real6 vitesse = p.Vitesse; // packed: read by value
    if (!DecritObjetsLibresVersCibles(f, noms, nombre, positions, p.NombrePositions, p.SensDirect,
                                      vitesse, *descriptions, decrits, p.Delai)) {
        r = avant;
        return refuse("Position finale incompatible avec le type d'objet libre.");
    }
    Ensemble deplaces;
    for (int k = 0; k < decrits; ++k)
        deplaces.set((*descriptions)[std::size_t(k)].objet);
    for (int etape = 1; etape <= p.NombrePositions && deplaces.any(); ++etape) {
        for (int k = 0; k < decrits; ++k) {
            const auto& d = (*descriptions)[std::size_t(k)];
            bool fini = true;
            for (int m = 0; m < d.nombreParametres; ++m)
                if (d.genres[std::size_t(m)] >= etape) {
                    SlotValeur(f, d.objet, d.decalages[std::size_t(m)] + 1) =
                        d.positions[std::size_t(m)][std::size_t(etape - 1)];
                    fini = false;
                }
            if (fini)
                deplaces.reset(d.objet);
        }
        MetAJourFigure(f, deplaces, p.Redessiner);
        if (p.Delai)
            TEMPORISATION(p.Delai);
    }
}

KORMILA_API void ATTEINTPOSITION(KormilaFigure* figure, KormilaParametres* parametres,
                                 KormilaResultat** resultat) {
    if (!figure || !parametres || !resultat || !*resultat)
        return;
    Figure& f = *figure;
    Resultat& r = **resultat;
    if (r.StockageComplet) {
        ConvertitStockage(f, r);
        r.StockageComplet = 0;
    }
    // The frame's objects have no parameters; the clock (object 8) has one.
    Ensemble stockes = EnsembleClient(r.ObjetsStockes);
    for (std::size_t i = 0; i < 8; ++i)
        stockes.reset(i);
    if (stockes.none())
        return;
    TableValeursLibres courantes{};
    const int n = LitObjetsLibres(f, stockes, courantes);
    TableValeursLibres cibles{};
    for (int k = 1; k <= n && k <= r.NombreValeursStockees; ++k)
        cibles[std::size_t(k)] = r.ValeursStockees[k - 1];
    const int positions = parametres->NombrePositions;
    if (r.RienStocke || !parametres->Redessiner) {
        AffecteObjetsLibres(f, stockes, cibles.data() + 1, n, parametres->Redessiner != 0);
    } else {
        // Each intermediate position is computed when it is reached, so any
        // number of positions fits; none leaves the objects where they are.
        TableValeursLibres ligne{};
        for (int i = 1; i <= positions; ++i) {
            for (int k = 1; k <= n; ++k)
                ligne[std::size_t(k)] =
                    courantes[std::size_t(k)] +
                    i * (cibles[std::size_t(k)] - courantes[std::size_t(k)]) / positions;
            AffecteObjetsLibres(f, stockes, ligne.data() + 1, n, true);
            if (parametres->Delai)
                TEMPORISATION(parametres->Delai);
        }
    }
    for (int k = 1; k <= n; ++k)
        r.ValeursStockees[k - 1] = courantes[std::size_t(k)];
    r.NombreValeursStockees = static_cast<std::uint8_t>(n);
}
