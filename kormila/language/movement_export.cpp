/*
 * Sends a figure's move to its host window and then to every other listed figure that has import
 * on. Each importer copies a value from the exporter for each of its valid objects of construction
 * code 115 that no prototype made: it takes the first value of the exporter's valid genre-8 object
 * of the same name. The importer then updates all changed objects in one call.
 */
#include "movement_export.h"

#include "accessors.h"
#include "catalogue.h"
#include "creation_services.h"
#include "host_messages.h"
#include "kormila.h"
#include "registry.h"

namespace kormila {

void ImporteMouvement(Figure& I, const Figure& E) {
    // No import takes place while the importer has a modal window or its object chooser open.
    if (I.FenetreModale || I.ChoixObjetsOuvert)
        return;
    Ensemble changes;
    for (int i = 9; i <= I.NombreObjets; ++i) {
        const ObjetFigure& o = I.ObjetsFigure[std::size_t(i)];
        if (o.CodeConstruction != 115 || o.IndicePrototype != 0 || o.NonValide)
            continue;
        const int e = ObjetDeGenreEtNom(E, 8, NomObjet(I, i).view());
        if (e < 1 || E.ObjetsFigure[std::size_t(e)].NonValide)
            continue;
        SlotValeur(I, i, 1) = ValeurObjet1(E, e);
        changes.set(std::size_t(i));
    }
    // One update for the whole set, so objects depending on several imported values are refreshed
    // once rather than once per copy.
    ActualiseEnsemble(I, changes);
}

void ExporteMouvement(Figure& f, std::uint8_t origine) {
    if (!f.ExportationAutorisee)
        return;
    EnvoieHote(f, kMsgMouvementExporte, origine, 0);
    // An import does not export again, so this walk never comes back here.
    for (std::size_t k = 0; k < ListeFigures.Nombre; ++k) {
        Figure* autre = ListeFigures.Figures[k];
        if (autre && autre != &f && autre->ImportActif)
            ImporteMouvement(*autre, f);
    }
}

} // namespace kormila

extern "C" KORMILA_API void EXPORTEMOUVEMENT(KormilaFigure* figure, uint8_t origine) {
    if (figure)
        kormila::ExporteMouvement(*figure, origine);
}
