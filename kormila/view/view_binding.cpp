// The view's entries of the engine's service table, in force from the moment
// the library is loaded.
#include "drawing_records.h"
#include "framing.h"
#include "mouse.h"
#include "painter.h"
#include "redraw.h"
#include "traces.h"
#include "window_messages.h"
#include "services.h"

namespace kormila {

void RedessineTout(Figure& f) {
    if (!f.TableDessins)
        return;
    CalculeZones(f);
    for (auto& d : f.TableDessins->Dessins)
        d.reset();
    f.TableDessins->DessinEnPlace = false;
    for (int i = 4; i <= f.NombreObjets; ++i)
        CalculeDessinObjet(f, i);
    PeintFigure(f);
}

namespace {

void ZoneDessin(Figure& f, int& largeur, int& hauteur) {
    CalculeZoneDessin(f);
    if (!f.TableDessins) {
        largeur = f.LargeurFenetre + 1;
        hauteur = f.HauteurFenetre + 1;
        return;
    }
    const auto& z = f.TableDessins->ZoneDessin;
    largeur = z.droite - z.gauche + 1;
    if (largeur < f.LargeurFenetre)
        ++largeur;
    hauteur = z.bas - z.haut + 1;
}

ServicesVue ServicesDeLaVue() {
    ServicesVue v;
    v.InitDessins = &InitDessins;
    v.LibereDessins = &LibereDessins;
    v.CalculeCadrage = &CalculeCadrage;
    v.Redessine = &Redessine;
    v.RedessineBrutal = &RedessineBrutal;
    v.ActualiseDependants = &ActualiseDependants;
    v.RedessineMouvement = &RedessineMouvement;
    v.RedessineEnsemble = &RedessineEnsemble;
    v.Recadre = &Recadre;
    v.PeintEnPlace = &PeintEnPlace;
    v.CalculeZoneDessin = &ZoneDessin;
    v.LibereTableTraces = &LibereTableTraces;
    v.ModeTrace = &ModeTrace;
    v.ModeTraceALaDemande = &ModeTraceALaDemande;
    v.SortModeTrace = &SortModeTrace;
    return v;
}

[[maybe_unused]] const bool lieAuChargement =
    (InitUnitePeinture(), InitUniteMessages(), InitCurseurs(), InitUnitePreparationDessin(),
     Vue() = ServicesDeLaVue(), true);

} // namespace

} // namespace kormila
