#pragma once
// Which object a click designates: candidates by selection kind, narrowed to
// what is drawn and reachable there, then the nearest object family by family,
// points favoured over lines and curves.
#include <cstdint>

#include "kormila/figure.h"

namespace kormila {

// Pick tolerance in pixels: 3% of the desktop's width, read once.
int ToleranceClic();
void InitToleranceClic();

// 0 when nothing was found.
std::uint8_t ChercheObjetClique(Figure& figure, int x, int y);

// Pixel distance from m to the segment ab.
double DistanceSegment(double mx, double my, double ax, double ay, double bx, double by);
// The k-th antecedent of object i, 0 when it has fewer.
int AntecedentOuRien(const Figure& figure, int i, int k);
// A point's position in window pixels.
void PixelPoint(const Figure& figure, int i, double& x, double& y);

} // namespace kormila
