#pragma once
// The creation services of the host and of client programs: creating, renaming
// and framing objects, validating the object-input dialog and the assignments.
// Each change runs inside a figure backup, dropped on success and copied back on
// failure, so a failed operation leaves the figure as it was.
#include <cstdint>
#include <string_view>

#include "kormila/figure.h"

namespace kormila {

// Renames objects: the old names, ";", the new names. 0 or the error shown.
std::uint16_t RenommeObjet(Figure& figure, std::uint8_t mode, std::string_view liste);
// A cadre name, ";", a list of drawable objects.
bool LimiteObjetsACadre(Figure& figure, std::string_view liste);
bool CreeObjetDeDialogue(Figure& figure, std::string_view definition);
// Commands 108 (a number), 109 (a point on a point), 110 (a point by coordinates).
bool AffectationDialogue(Figure& figure, std::string_view texte, std::uint8_t mode);
bool TraiteDialogue(Figure& figure);
// Where the parameters of a free object of that code sit among its values
// (the first one and how many); none for any other code.
void ParametresLibres(std::uint8_t code, int& premier, int& compte);
// The free objects of the set take the values, as many as each one's code takes,
// then the set and its dependents are computed (and redrawn when asked).
void AffecteObjetsLibres(Figure& figure, const Ensemble& ensemble, const Real6* valeurs, int nombre,
                         bool redessiner);
// Widens the set by every object that depends on one of its objects.
void AjouteDependants(const Figure& figure, Ensemble& ensemble);
// The set and its dependents computed in object order, nothing redrawn.
void CalculeEnsemble(Figure& figure, const Ensemble& ensemble);
// The same through the view, which also repaints them (computed only without a view).
void ActualiseEnsemble(Figure& figure, const Ensemble& ensemble);

// The text forms of the assignments, for the construction-history lines.
void AffecteVariableTexte(Figure& figure, std::string_view variable, std::string_view valeur,
                          std::uint8_t mode, bool redessiner, std::uint16_t& erreur);
void PlacePointSurPointTexte(Figure& figure, std::string_view point, std::string_view cible,
                             std::uint8_t mode, bool redessiner, std::uint16_t& erreur);
void PlacePointParCoordonneesTexte(Figure& figure, std::string_view point, std::string_view repere,
                                   std::string_view x, std::string_view y, std::uint8_t mode,
                                   bool redessiner, std::uint16_t& erreur);

} // namespace kormila
