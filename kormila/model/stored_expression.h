#pragma once
// Evaluating an expression stored in a figure's pools: values of objects,
// calls of function objects and terms of sequences (with their cache).
#include <array>
#include <cstdint>

#include "kormila/figure.h"

namespace kormila {

// Arguments are numbered from 1 (index 0 is unused).
using ArgumentsAppel = std::array<Real6, 11>;
// For an expression without parameters.
inline constexpr ArgumentsAppel kSansArguments{};

// Values of a sequence object.
inline constexpr int kSuitePremierIndice = 1;
inline constexpr int kSuiteTermeConstant = 2;
inline constexpr int kSuiteIndiceEchec = 3;
inline constexpr int kSuiteIndiceCache = 4;
inline constexpr int kSuiteTermeCache = 5;
inline constexpr int kSuitePremierTerme = 6;
inline constexpr int kSuiteDeuxiemeTerme = 7;
inline constexpr int kSuiteTermeAvantCache = 8;

// suite is 0, or the sequence (then also objet) whose term arguments[1] is asked.
// An expression marked constant asked with suite 0 leaves the results alone.
void EvaluateurVectoriel(Figure& figure, std::uint8_t objet, std::uint16_t expression,
                         std::uint8_t suite, const ArgumentsAppel& arguments, Real6& resultat,
                         Real6& resultat2, bool& erreur, int profondeur = 0);

// What one run has checked of the function it called last. A run changes
// none of the figure's records, programs or objects (its calls write only
// the caches of sequences), so a later call of the same object in the same
// run needs only to see that the kept entry it ran from was not set again.
struct AppelConnu {
    std::uint8_t objet = 0; // none yet; the others are set with it
    std::uint32_t version;
    const void* entree;
};

// A call of a function or sequence object from a running program at depth
// profondeur (that of the called run): its arguments are the caller's slots
// named by the arite bytes from slots; connu is the calling run's own.
// Returns true when it failed; else resultat holds the value.
bool AppelleObjet(Figure& figure, const Real6* cases, const std::uint8_t* slots, int arite,
                  std::uint8_t objet, Real6& resultat, int profondeur, AppelConnu& connu);

} // namespace kormila
