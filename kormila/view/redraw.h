#pragma once
// What is recomputed and how the window is repainted after a change: the whole
// figure (records rebuilt, window invalidated) or in place (only the affected
// records rebuilt, old drawings painted over, the figure painted straight into
// the window's context). Also the reaction to a new client size and the
// hourglass around long operations.
#include <array>

#include "kormila/figure.h"
#include "win16/windef.h"

namespace kormila {

void PrepareDessin(Figure& figure);
void RedessineBrutal(Figure& figure);
void RepeintFigure(Figure& figure, HDC dc);
bool IlYAQuelqueChoseADessiner(const Figure& figure);
void ChangeTaille(Figure& figure, const RECT& rectangle);
void CalculeAvecNouveauCadre(Figure& figure);
void AdapteFenetre(Figure& figure);

void PrendDC(Figure& figure);
void RendDC(Figure& figure);
void PrepareContexte(Figure& figure);

// In place while tracing (the traces on the screen stay), otherwise in full.
void Redessine(Figure& figure);
void RedessineMouvement(Figure& figure);
void RecalculeDessinsPilotage(Figure& figure);
void ActualiseDependants(Figure& figure, const Ensemble& ensemble);
void RedessineEnsemble(Figure& figure, const Ensemble& ensemble);
// The whole figure painted into the window with its current records.
void PeintEnPlace(Figure& figure);

// As many parameters as a client's stored state holds: 20 points fit whole.
inline constexpr int kValeursLibresMax = 40;
// Places numbered from 1, valeurs[0] unused.
using TableValeursLibres = std::array<Real6, kValeursLibresMax + 1>;

// The parameters of the set's free objects in number order, at most
// kValeursLibresMax of them; the count read.
int LitObjetsLibres(const Figure& figure, const Ensemble& ensemble, TableValeursLibres& valeurs);

// One hourglass for the whole library; a second call while it shows does nothing.
void Sablier(HWND fenetre);
void FinSablier(HWND fenetre);
bool SablierVisible();
void InitUnitePreparationDessin();

} // namespace kormila
