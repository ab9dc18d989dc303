#pragma once
// The figure files of the older DOS product (".qvd"): the image a file is read
// into, and the reader. Every count and index of a file is checked against the
// image's capacities before it is used, so a damaged or forged file is refused
// whole rather than read in part.
#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "core/counted_string.h"
#include "kormila/figure.h"

namespace kormila {

inline constexpr std::size_t kObjetsQuelvar = 256;   // records 0..255
inline constexpr std::size_t kValeursQuelvar = 1160; // 1151..1160: the axes
inline constexpr std::size_t kValeursUtilisateurQuelvar = 1150;
inline constexpr std::uint8_t kDernierObjetQuelvar = 251; // 252, 253: ox, oy
inline constexpr std::size_t kLieuxQuelvar = 4;
inline constexpr std::size_t kCommandesQuelvar = 10;
inline constexpr std::size_t kTextesQuelvar = 50;
inline constexpr std::size_t kTextesCourtsQuelvar = 25;
inline constexpr std::size_t kPolygonesQuelvar = 10;
inline constexpr std::size_t kSommetsPolygone = 100;
inline constexpr std::size_t kTailleCommandeQuelvar = 34;

struct ObjetQuelvar {
    std::array<std::uint8_t, 9> p{}; // p0..p8; p1..p8 antecedents or 0
    std::uint8_t Code = 0;
    std::uint16_t PremiereValeur = 0; // a locus or polygon record for kinds L and G
    std::uint8_t IndiceTexte = 0;
    std::uint8_t DrapeauStyle = 0;
    core::CountedString<5> Nom;
    std::uint8_t Couleur = 0;
    std::uint8_t LettreStyle = 0;
    std::uint8_t Affichage = 0;
};

struct LieuQuelvar {
    std::uint8_t a = 0;
    std::uint8_t b = 0;
    Real6 x = 0;
    Real6 y = 0;
};

// A command as the file holds it: key, kind, then 32 bytes laid out by kind.
using CommandeQuelvar = std::array<std::uint8_t, kTailleCommandeQuelvar>;

// Code 131: a count and the vertices; codes 132, 133: the number of sides first.
using PolygoneQuelvar = std::array<std::uint8_t, kSommetsPolygone + 1>;

// Allocate value-initialised (the reader does not clear it).
struct ImageQuelvar {
    std::uint8_t VersionQuelvar;
    std::uint8_t CommandesAnciennes;
    std::uint8_t NombreObjetsQuelvar;
    std::uint16_t NombreValeursQuelvar;
    std::array<Real6, 4> CadrageQuelvar; // F1, F2, F3 - 160, F4 - 100
    std::uint8_t NomsPointsQuelvar;
    std::uint8_t AffichageRoxyQuelvar;
    Pool<Real6, kValeursQuelvar> ValeursQuelvar;
    std::array<ObjetQuelvar, kObjetsQuelvar> ObjetsQuelvar;
    std::uint8_t NombreLieux;
    Pool<LieuQuelvar, kLieuxQuelvar> LieuxQuelvar;
    std::uint8_t NombreCommandes;
    Pool<CommandeQuelvar, kCommandesQuelvar> CommandesQuelvar;
    std::uint8_t NombreTextes;
    Pool<core::CountedString<33>, kTextesQuelvar> TextesQuelvar;
    std::uint8_t NombreTextesCourts;
    Pool<core::CountedString<15>, kTextesCourtsQuelvar> TextesCourts;
    Pool<PolygoneQuelvar, kPolygonesQuelvar> PolygonesQuelvar;
    core::String255 Commentaire1;
    core::String255 Commentaire2;
    core::String255 Commentaire3;
};

enum class LectureQuelvar {
    Lue,
    Refusee,    // a later version
    Tronquee,   // the file ends before its last field
    TropGrande, // a count or a length beyond what the image holds
    Endommagee, // a field that designates nothing the file holds
    NonOuverte, // the file could not be opened
};

// Set when a file is refused; cleared by the loader before each import.
extern bool FigureQuelvarRefusee;
void InitLectureQuelvar();

// Reads a whole file image into the (cleared) image; shows nothing.
LectureQuelvar LitImageQuelvar(std::span<const std::uint8_t> octets, ImageQuelvar& image);
// Reads the file at nom: on refusal the message box and FigureQuelvarRefusee,
// when it cannot be opened a beep.
LectureQuelvar LitFigureQuelvar(ImageQuelvar& image, std::string_view nom);

// The DOS object kind of a code: a letter, 159 for a numeric function, 0 for none.
char GenreDeCodeQuelvar(std::uint8_t code);

} // namespace kormila
