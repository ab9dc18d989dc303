#pragma once
// Reminders: the sentence that defines an object as a mixed text of the formula
// library (names and formulas between backslashes), broken into lines.
#include <string>

#include "kormila/figure.h"

namespace kormila {

// The reminder of object i (at most 255 characters).
std::string PhraseObjetSansAttributs(const Figure& figure, int i);
// The same with " (*)" after a blocked free object and "xx " before an invalid one.
std::string PhraseObjet(const Figure& figure, int i);
// Breaks a sentence of more than 100 characters at blanks outside parentheses
// so that no line shows more than 77 characters where it can be helped.
void CoupeLignesRappel(std::string& phrase);

} // namespace kormila
