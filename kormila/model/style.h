#pragma once
// The two 16-bit words of an object: its style (how it is drawn) and its flags
// (what may be done with it), the style commands of the style tools, the
// attribute words of the figure text, and the 16-colour palette.
#include <cstdint>

#include "core/counted_string.h"
#include "kormila/figure.h"

namespace kormila {

// Style bits.
inline constexpr std::uint16_t kStyleCouleur = 0x000F;
inline constexpr std::uint16_t kStyleNomDessus = 0x0010;
inline constexpr std::uint16_t kStyleNomDessous = 0x0020;
inline constexpr std::uint16_t kStyleNomGauche = 0x0040;
inline constexpr std::uint16_t kStyleNomDroite = 0x0080;
inline constexpr std::uint16_t kStyleRemplissage = 0x00F0;
inline constexpr std::uint16_t kStyleTirete = 0x0100;
inline constexpr std::uint16_t kStyleEpais = 0x0200;
inline constexpr std::uint16_t kStyleMarque = 0x0600;
inline constexpr std::uint16_t kStyleNonGradue = 0x0400;
inline constexpr std::uint16_t kStyleBit11 = 0x0800; // name hidden, grid, joined points
inline constexpr std::uint16_t kStyleTrace = 0x1000;
inline constexpr std::uint16_t kStyleRempli = 0x2000; // also numeric marks of frames
inline constexpr std::uint16_t kStyleCache = 0x4000;

// Flag bits.
inline constexpr std::uint16_t kDrapeauDegres = 0x0001;
inline constexpr std::uint16_t kDrapeauProtege = 0x0002;
inline constexpr std::uint16_t kDrapeauAccesInterdit = 0x0004;
inline constexpr std::uint16_t kDrapeauBloque = 0x0008;
inline constexpr std::uint16_t kDrapeauBit4 = 0x0010;
inline constexpr std::uint16_t kDrapeauNonModifiable = 0x0020;
inline constexpr std::uint16_t kDrapeauSaufRedefinition = 0x0040;
inline constexpr std::uint16_t kDrapeauRappelLimite = 0x0080;
inline constexpr std::uint16_t kDrapeauDependDuPilote = 0x0200;

inline constexpr int kDerniereCommandeStyle = 41;

// Style readers; estCourbe is the object's EstCourbe byte.
int CouleurStyle(std::uint16_t style);
bool NomAuDessus(std::uint16_t style);
bool NomAuDessous(std::uint16_t style);
bool NomAGauche(std::uint16_t style);
bool NomADroite(std::uint16_t style);
int StyleHachures(std::uint16_t style);
int GenreBrosse(std::uint16_t style);
bool RempliCouleurFond(std::uint16_t style);
int StyleTrait(std::uint16_t style, bool estCourbe);
int EpaisseurTrait(std::uint16_t style, bool estCourbe);
bool PointsFins(std::uint16_t style);
int TailleMarque(std::uint16_t style);
bool MarqueDessinee(std::uint16_t style);
bool MarqueFine(std::uint16_t style);
bool MarqueEpaisse(std::uint16_t style);
bool EstGradue(std::uint16_t style);
bool NomDessine(std::uint16_t style);
bool AvecQuadrillage(std::uint16_t style);
bool PointsNonLies(std::uint16_t style);
bool LaisseTrace(std::uint16_t style);
bool EstRempli(std::uint16_t style);
bool AvecMarquesNumeriques(std::uint16_t style);
bool EstDessine(std::uint16_t style);

// Flag readers.
bool AngleEnDegres(const ObjetFigure& objet);
bool EstProtege(const ObjetFigure& objet);
bool AccesInterdit(const ObjetFigure& objet);
bool PilotageInterdit(const ObjetFigure& objet);
bool LibreBloque(const ObjetFigure& objet);
bool PilotageEnBoucle(const ObjetFigure& objet);
bool PositionRelative(const ObjetFigure& objet);
bool PremierPointIntersection(const ObjetFigure& objet);
bool NonModifiable(const ObjetFigure& objet);
bool ProtegeSaufRedefinition(const ObjetFigure& objet);
bool ProtegeRappelLimite(const ObjetFigure& objet);
bool DependDuPilote(const ObjetFigure& objet);

void ChangeDrapeau(std::uint16_t masque, bool actif, ObjetFigure& objet);

// Applies style command 0..41 to a style word; other numbers change nothing.
void AppliqueStyle(int commande, std::uint16_t& style, bool estCourbe);

// The style an attribute line starts from for an object of that genre and code.
std::uint16_t StyleInitialAttributs(std::uint8_t genre, std::uint8_t code);
// Applies attribute word 2258..2322 when it is a style word; false otherwise.
// The extra effect of "non dessiné"/"dessiné" on Roxy's axes is the caller's.
bool AppliqueMotAttribut(std::uint16_t mot, std::uint16_t& style, bool estCourbe);

// Command objects keep their key code in the low byte of the style word.
void FixeToucheCommande(std::uint8_t touche, ObjetFigure& objet);
std::uint8_t ToucheCommande(const ObjetFigure& objet);
core::CountedString<10> NomToucheCommande(const ObjetFigure& objet);

COLORREF CouleurRVB(std::uint8_t index);
// String number of the attribute word that names a palette colour; 0 for black.
std::uint16_t MotCouleur(std::uint8_t index);

} // namespace kormila
