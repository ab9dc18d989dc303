// The view's entries of the engine's service table, in force from the moment
// the library is loaded.
#include "client_drawing.h"
#include "command_objects.h"
#include "drawing_records.h"
#include "framing.h"
#include "keyboard_piloting.h"
#include "mouse.h"
#include "painter.h"
#include "redraw.h"
#include "traces.h"
#include "window_messages.h"
#include "services.h"
#include "win16/user.h"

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
    largeur = Peinture().LargeurZone;
    hauteur = Peinture().HauteurZone;
}

void RafraichitFenetre(Figure& f) {
    if (!f.FenetreHote)
        return;
    InvalidateRect(f.FenetreHote, nullptr, TRUE);
    UpdateWindow(f.FenetreHote);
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
    v.SelectionTraceCommande = &SelectionTraceCommande;
    v.PeintDansContexte = &PeintDansContexte;
    v.Sablier = &Sablier;
    v.FinSablier = &FinSablier;
    v.AdapteFenetre = &AdapteFenetre;
    v.RafraichitFenetre = &RafraichitFenetre;
    return v;
}

// What the keys and timers run of the construction language.
ServicesConstruction ServicesDeLaConstruction() {
    ServicesConstruction c;
    c.PiloteClavier = &PiloteClavier;
    c.MultipliePasPilotage = &MultipliePasPilotage;
    c.ExecuteCommandesFigure = &ExecuteCommandesFigure;
    c.ArreteRepetitions = &ArreteRepetitions;
    c.TopRepetition = &TopRepetition;
    return c;
}

[[maybe_unused]] const bool lieAuChargement =
    (InitUnitePeinture(), InitUniteMessages(), InitCurseurs(), InitUnitePreparationDessin(),
     Vue() = ServicesDeLaVue(), Construction() = ServicesDeLaConstruction(), true);

} // namespace

} // namespace kormila
