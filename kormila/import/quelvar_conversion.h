#pragma once
// Turning a read DOS figure into objects of a figure: each DOS object becomes
// one construction data line handed to the engine's creation, as if the user
// had typed it; commands become command objects and the comments comment lines.
#include <cstdint>
#include <string>
#include <string_view>

#include "core/counted_string.h"
#include "kormila/figure.h"
#include "quelvar_image.h"
#include "string_utils.h"

namespace kormila {

// How each object is made: the engine's creation call; a test may record the
// requests on their way to it.
using CreationQuelvar = void (*)(Figure& figure, std::uint8_t code, std::string_view donnees,
                                 std::uint16_t style, std::uint16_t drapeaux, Real6 p1, Real6 p2);
void CreeObjetQuelvar(Figure& figure, std::uint8_t code, std::string_view donnees,
                      std::uint16_t style, std::uint16_t drapeaux, Real6 p1, Real6 p2);

// The image's names are changed in place by the name rules.
void ConvertitFigureQuelvar(ImageQuelvar& image, Figure& figure,
                            CreationQuelvar creation = &CreeObjetQuelvar);

// The construction code of a DOS code; 0 when it has none.
std::uint8_t CodeDeCodeQuelvar(std::uint8_t code);
// The style bits of a DOS style letter on an object of that code.
std::uint16_t StyleQuelvar(std::uint8_t code, std::uint8_t lettre);
unsigned char CaractereAnsiDeDos(unsigned char c);

// What the driver and the data lines share while one figure is converted.
struct EtatConversionQuelvar {
    ImageQuelvar& image;
    Figure& figure;
    CreationQuelvar creation;
    std::size_t i = 0; // the record being converted
    std::uint16_t Style = 0;
    std::uint16_t Drapeaux = 0;
    // Not cut: a name left out would no longer keep a DOS object off it.
    std::string NomsAuxiliaires;
    core::CountedString<80> NomUnite;
    core::CountedString<80> NomRepere;
    Texte D;
    // Wider than a byte: a counter that came round after 255 would give names
    // already taken, and the objects under them would be refused.
    std::uint16_t Compteur = 0;
    bool EnregistreAuxiliaire = false;
    Real6 p1 = 0;
    Real6 p2 = 0;
};

// Settles record m's name against the records before it, the predefined
// objects and the auxiliary objects.
void RegleNomQuelvar(EtatConversionQuelvar& e, std::size_t m);
void RenommeSiConflit(EtatConversionQuelvar& e, std::size_t m, core::CountedString<5>& nom);
// Composes record e.i's data line into e.D (and p1, p2), making the auxiliary
// frames and units it needs.
void ComposeLigneQuelvar(EtatConversionQuelvar& e);
// A DOS formula rewritten as an expression (form 200, 249 or 250).
core::CountedString<80> ExpressionQuelvar(std::string_view texte, std::uint8_t forme,
                                          const ObjetQuelvar& objet, const ImageQuelvar& image);

} // namespace kormila
