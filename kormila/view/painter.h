#pragma once
// The painter: a figure's drawing records into its device context, in a fixed
// order, with the pens, brushes and clips of each object's style.
#include "drawing_records.h"
#include "win16/windef.h"

namespace kormila {

// The painter's modes, one set for the whole library (callers that set one for a
// paint clear it after).
struct ModesPeinture {
    bool DecoupageLogiciel = false;
    bool DecalageDecoupage = false;
    std::int16_t DecalageX = 0, DecalageY = 0;
    bool EchelleActive = false;
    Real6 FacteurEchelle = 1.0;
    bool TiretsManuels = false;
    bool TiretCourant = false;
    bool GrandeEcriture = false;
    Rectangle16 RectangleDecoupage;
    std::int16_t EpaisseurPoint = 1;
    // Size and top-left corner of the drawing area, from CalculeZoneDessin.
    std::int16_t LargeurZone = 0, HauteurZone = 0, GaucheZone = 0, HautZone = 0;
    // Printing smaller than the screen: how far the scaled figure is moved down
    // (logical units) so that its zone starts under the display band, which
    // keeps its height, as it does on the screen (0 otherwise).
    std::int16_t DecalageImpression = 0;
};
ModesPeinture& Peinture();
// The painter keeps the clip it last selected into a screen context: whoever
// takes, gives back or changes a context's clip otherwise says so here.
void OublieDecoupageEcran();
void InitUnitePeinture();

void PeintFigure(Figure& figure);
void PeintObjet(Figure& figure, int i);
// The recorded traces, under everything else.
void PeintTraces(Figure& figure);
void CalculeZoneDessin(Figure& figure);
void CalculeZones(Figure& figure);
COLORREF CouleurAffichee(const Figure& figure, int index);
// A pixel coordinate times the scale factor, rounded and clamped.
void MiseAEchelle(int& coordonnee);

// Hand-drawn dashes: 3 pixels every 9 pixels, the last one maybe shorter.
void TraitTirete(HDC dc, int x1, int y1, int x2, int y2);

// Width and height of a point name in pixels (its index drawn half a cell lower).
void TailleNom(std::string_view nom, std::int16_t& largeur, std::int16_t& hauteur);
// Draws a name or a shown label anchored at (x, y).
void DessineNom(HDC dc, int x, int y, std::string_view texte, bool libelle, bool grand, bool efface);
// The extent of a display's layout (every code but the text display's).
void MesureAffichage(const Figure& figure, int code, DessinAffichage& a);

} // namespace kormila
