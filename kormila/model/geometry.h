#pragma once
// Figure-level geometric routines of the computation: they read the values of
// antecedent objects and write the values (and validity) of the object computed.
#include <cstdint>

#include "kormila/figure.h"

namespace kormila {

void BarycentreDeuxPoints(Figure& figure, int p1, int p2, int objet, Real6 alpha, Real6 beta);
void BarycentreTroisPoints(Figure& figure, int p1, int p2, int p3, int objet, Real6 alpha,
                           Real6 beta, Real6 gamma);
bool TroisPointsAlignes(const Figure& figure, int a, int b, int c);
bool PointsConfondus(const Figure& figure, int a, int b);
bool PointSurDroite(const Figure& figure, int m, int a, int b);
bool PointSurCercle(const Figure& figure, int m, int c);
void CentreCercleCirconscrit(const Figure& figure, int p1, int p2, int p3, Real6& x, Real6& y,
                             bool& impossible);
Real6 DistancePointDroiteObjets(const Figure& figure, int m, int a, int b, bool& nul);
void PointParCoordonneesLocales(Figure& figure, int a, int b, int objet, Real6 alpha, Real6 beta);
void IntersectionCercles(Figure& figure, int c1, int c2, int objet);
void CoefficientsSymetrieAxiale(Figure& figure, Real6 px, Real6 py, Real6 ux, Real6 uy, int objet);
void CoefficientsSimilitude(Figure& figure, Real6 p, Real6 q, int objet);
void CoefficientsRotation(Figure& figure, int objet, Real6 theta);
void ImageParTransformation(Figure& figure, Real6 x, Real6 y, int t, int objet);
void CoordonneesDansRepere(const Figure& figure, int r, Real6 vx, Real6 vy, Real6& x, Real6& y);
void CoordonneesPointDansRepere(const Figure& figure, int p, int r, Real6& x, Real6& y);
void EquationDansRepere(Figure& figure, int objet);
void BornesFenetreDansRepere(Figure& figure, int r);

} // namespace kormila
