#pragma once
// Moving the free objects of a figure: which objects are free and where their
// parameters sit, how clients name them, and one random position of them.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "client_records.h"
#include "kormila/figure.h"

namespace kormila {

inline constexpr int kMaxObjetsAMouvoir = 20;

// One row of the free-object table: the parameters' value offsets (from 0),
// their random draw kind and their interpolation kind.
struct CodeLibre {
    std::uint8_t code;
    std::uint8_t nombreParametres;
    std::array<std::uint8_t, 2> decalages;
    std::uint8_t tirage;
    std::uint8_t interpolation;
};
// The row of a free code; nil for any other code.
const CodeLibre* LigneCodeLibre(std::uint8_t code);
inline bool EstCodeLibre(std::uint8_t code) {
    return LigneCodeLibre(code) != nullptr;
}

struct DescriptionObjetLibre {
    std::uint8_t objet = 0;
    std::uint8_t nombreParametres = 0;
    std::array<std::uint8_t, 2> decalages{};
    // Random draw kind, or the number of prepared positions of each parameter.
    std::array<std::uint8_t, 2> genres{};
    std::array<std::array<Real6, 50>, 2> positions{};
};

using NomsObjetsLibres = std::array<std::string, kMaxObjetsAMouvoir>;
using DescriptionsObjetsLibres = std::array<DescriptionObjetLibre, kMaxObjetsAMouvoir>;
// Stands for "every free object" in a count of names.
inline constexpr std::uint8_t kTousLesObjetsLibres = 255;

// The free objects named in the ";"-separated list, in object order.
void ListeObjetsLibres(const Figure& figure, std::string_view noms, NomsObjetsLibres& liste,
                       std::uint8_t& nombre);
// Every free object but those named in gardes, in object order.
void ListeAutresObjetsLibres(const Figure& figure, std::string_view gardes, NomsObjetsLibres& liste,
                             std::uint8_t& nombre);
// The free objects named (all of them for kTousLesObjetsLibres), described for
// random positions.
void DecritObjetsLibres(const Figure& figure, const NomsObjetsLibres& noms, std::uint8_t nombre,
                        DescriptionsObjetsLibres& descriptions, std::uint8_t& nombreDecrits);
// The named free objects described with their way to the final positions (one
// datum per name, n positions at most 50); false when a final position names
// nothing suitable or cannot be reached, with the objects before it described.
// A single moving point with a speed gets the pause that gives it that speed.
bool DecritObjetsLibresVersCibles(Figure& figure, const NomsObjetsLibres& noms, std::uint8_t nombre,
                                  const NomsObjetsLibres& positions, int n,
                                  const std::uint8_t* sensDirect, Real6 vitesse,
                                  DescriptionsObjetsLibres& descriptions,
                                  std::uint8_t& nombreDecrits, std::uint8_t& delai);
// The pause, in hundredths of a second (at most 255), between n positions that
// cover a distance in pixels at a speed in pixels per second, or an angle in
// radians at a speed in degrees per second.
std::uint8_t PauseSelonVitesse(Real6 distance, bool angle, int n, Real6 vitesse);
// Every described object gets new random parameters, drawn by their kinds.
void TireValeursAleatoires(Figure& figure, const DescriptionsObjetsLibres& descriptions,
                           std::uint8_t nombreDecrits);
// The number of steps of an agitation level (its low 16 bits count).
int PasDeNiveau(std::int32_t niveau);

// The named free objects and their parameters now, as the result's stored
// state (the form ATTEINTPOSITION reads).
void StockeObjetsLibres(const Figure& figure, const NomsObjetsLibres& noms, std::uint8_t nombre,
                        Resultat& resultat);
// The objects to move that the parameters name, or every other free object
// (and then, when asked, the first object's settings go to all of them).
void ObjetsAMouvoir(const Figure& figure, Parametres& parametres, NomsObjetsLibres& noms,
                    std::uint8_t& nombre, bool copieReglages);

// What a continuous agitation keeps from one step to the next, per object moved.
struct EtatAgitationContinue {
    std::array<std::array<std::int8_t, 2>, kMaxObjetsAMouvoir> sens{};
    std::array<Real6, kMaxObjetsAMouvoir> pentes{};
    std::array<std::uint8_t, kMaxObjetsAMouvoir> rebond{};
    std::array<std::uint8_t, kMaxObjetsAMouvoir> rebondInitial{};
};
// Random signs and slopes for the objects; the bounce flags as the client gave them.
void InitialiseAgitationContinue(EtatAgitationContinue& etat, const std::uint8_t* rebond);
// The same with the unchanged copy of the flags taken before they were changed.
void InitialiseAgitationContinue(EtatAgitationContinue& etat, const std::uint8_t* rebond,
                                 const std::uint8_t* rebondInitial);
// Moves every named free object by one step and adds it to deplaces.
void PrepareUneAgitation(Figure& figure, const NomsObjetsLibres& noms, std::uint8_t nombre,
                         const std::int32_t* niveaux, const std::uint8_t* directionAleatoire,
                         Ensemble& deplaces, EtatAgitationContinue& etat);

} // namespace kormila
