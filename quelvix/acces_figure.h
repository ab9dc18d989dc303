#pragma once
// What the program reads of a figure record: object tests and names.
#include <string>
#include <string_view>

#include "kormila/figure.h"
#include "win16/windef.h"

namespace quelvix {

using kormila::Figure;
using kormila::ObjetFigure;

bool RoxyAffiche(std::uint16_t style_objet4);
bool ObjetProtege(const ObjetFigure& o);
bool ObjetProtegeSaufRedefinition(const ObjetFigure& o);
bool ObjetAccesInterdit(const ObjetFigure& o);
bool EstObjetLibre(const ObjetFigure& o);
bool ObjetPilotageInterdit(const ObjetFigure& o);
bool ObjetRappelLimite(const ObjetFigure& o);

// The name of object i (at most 80 characters): a line, half-line or segment
// through two points is named by the points.
std::string ComposeNomObjet(int i, const Figure& f);
// The name as offered to the user: "vec(u)" for a vector.
std::string NomObjetAffiche(int i, const Figure& f);
// Value k (from 1) of object i; 0 when the object has no such value.
double ValeurObjet(const Figure& f, int i, int k);
// Where point i of the figure shows, in its window's client pixels.
POINT PixelPoint(const Figure& f, int i);
// The object named nom, 0 when none.
int ObjetNomme(const Figure& f, std::string_view nom);

} // namespace quelvix
