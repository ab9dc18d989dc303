// The view's entries of the engine's service table, in force from the moment
// the library is loaded.
#include "client_drawing.h"
#include "drawing_records.h"
#include "framing.h"
#include "painter.h"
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
    const auto& z = f.TableDessins->ZoneDessin;
    largeur = z.droite - z.gauche + 1;
    if (largeur < f.LargeurFenetre)
        ++largeur;
    hauteur = z.bas - z.haut + 1;
}

void RafraichitFenetre(Figure& f) {
    if (!f.FenetreHote)
        return;
    InvalidateRect(f.FenetreHote, nullptr, TRUE);
    UpdateWindow(f.FenetreHote);
}

void RepeintEnPlace(Figure& f) {
    if (!f.FenetreHote)
        return;
    HDC avant = f.ContexteDessin;
    f.ContexteDessin = GetDC(f.FenetreHote);
    PeintFigure(f);
    ReleaseDC(f.FenetreHote, f.ContexteDessin);
    f.ContexteDessin = avant;
}

ServicesVue ServicesDeLaVue() {
    ServicesVue v;
    v.InitDessins = &InitDessins;
    v.LibereDessins = &LibereDessins;
    v.CalculeCadrage = &CalculeCadrage;
    v.Redessine = &RedessineTout;
    v.RedessineBrutal = &RedessineTout;
    v.CalculeZoneDessin = &ZoneDessin;
    v.PeintDansContexte = &PeintDansContexte;
    v.RafraichitFenetre = &RafraichitFenetre;
    v.RepeintEnPlace = &RepeintEnPlace;
    return v;
}

[[maybe_unused]] const bool lieAuChargement =
    (InitUnitePeinture(), Vue() = ServicesDeLaVue(), true);

} // namespace

} // namespace kormila
