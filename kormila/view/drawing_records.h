#pragma once
// The figure's drawing records: every drawn object's geometry in window pixels,
// built from its values through the view transform. The painter, hit testing and
// traces read only these.
#include <array>
#include <cstdint>
#include <memory>
#include <variant>

#include "core/counted_string.h"
#include "kormila/figure.h"

namespace kormila {

struct Rectangle16 {
    std::int16_t gauche = 0, haut = 0, droite = 0, bas = 0;
    friend bool operator==(const Rectangle16&, const Rectangle16&) = default;
};

struct Pixel16 {
    std::int16_t x = 0, y = 0;
    friend bool operator==(const Pixel16&, const Pixel16&) = default;
};

struct DessinPoint {
    std::int16_t X = 0, Y = 0, XNom = 0, YNom = 0;
    core::CountedString<80> Texte;
    bool AvecLibelle = false;
};
// Straight strokes, circles (Gauche, Haut, Droite, Bas) and rectangles.
struct DessinQuatre {
    std::int16_t X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
};
struct DessinArc {
    Rectangle16 Boite;
    std::int16_t X3 = 0, Y3 = 0, X4 = 0, Y4 = 0;
};
struct DessinPolygone {
    std::int16_t NombreSommets = 0;
    std::array<Pixel16, 40> Sommets{};
};
struct DessinCourbe {
    std::int16_t NombrePoints = 0;
    std::array<PointTrace, 1000> Points{};
};
struct NombreRepere {
    core::CountedString<10> Texte;
    std::int16_t X = 0, Y = 0;
    std::uint8_t Position = 0;
};
struct DessinRepere {
    std::int16_t X1 = 0, Y1 = 0, X2 = 0, Y2 = 0, X3 = 0, Y3 = 0, X4 = 0, Y4 = 0;
    std::int16_t NombreMarquesJ = 0, NombreMarquesI = 0;
    std::int16_t DxTraitJ = 0, DxTraitI = 0, DyTraitJ = 0, DyTraitI = 0;
    std::array<Pixel16, 50> MarquesJ{}, MarquesI{};
    std::uint8_t NombreNombres = 0;
    std::array<NombreRepere, 20> Nombres{};
};
struct DessinAxe {
    std::int16_t X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
    std::uint8_t Position = 0;
    std::array<Pixel16, 50> Marques{};
    std::uint8_t NombreMarques = 0, NombreNombres = 0;
    std::array<Pixel16, 10> PositionsNombres{};
    std::array<core::CountedString<10>, 10> TextesNombres{};
};
struct DessinAffichage {
    std::int16_t X = 0, Y = 0;
    std::int16_t LargeurTexte = 0, BasTexte = 0, HautTexte = 0;
    std::int16_t LargeurValeur = 0, BasValeur = 0, HautValeur = 0;
    std::int16_t LargeurTotale = 0, HauteurTotale = 0, HautMin = 0;
    core::CountedString<4> Nom1, Nom2, Nom3, NomRepere;
    core::CountedString<80> TexteFixe, TexteValeur;
};

// Drawing kinds.
enum : std::uint8_t {
    kDessinPoint = 1,
    kDessinTrait = 2,
    kDessinCercle = 3,
    kDessinCourbe = 4,
    kDessinRectangle = 5,
    kDessinRepere = 6,
    kDessinPolygone = 7,
    kDessinArc = 8,
    kDessinAffichage = 9,
    kDessinAxe = 10,
};

// A record is value-initialised when it is made: no field is ever read unset.
struct DessinObjet {
    std::uint16_t Style = 0;
    bool EstCourbe = false;
    std::uint8_t CadreLimite = 0;
    std::uint8_t GenreDessin = 0;
    std::variant<DessinPoint, DessinQuatre, DessinArc, DessinPolygone, DessinCourbe,
                 DessinRepere, DessinAxe, DessinAffichage>
        Contenu;

    template <class T> T& as() { return std::get<T>(Contenu); }
    template <class T> const T& as() const { return std::get<T>(Contenu); }
};

struct ClipCadre {
    Rectangle16 Rectangle;
    bool Vide = true;
};

struct TableDessinsFigure {
    bool DessinEnPlace = false;
    Rectangle16 ZoneAffichage, ZoneFigure, ZoneDessin;
    std::array<std::unique_ptr<DessinObjet>, 256> Dessins; // objects 4 to 255
    std::array<ClipCadre, 256> ClipCadres;                 // objects 9 to 255
};

// The drawing kind of an object (0 for none): a line of code 111 is graduated.
std::uint8_t GenreDessinObjet(const ObjetFigure& objet);

// Rebuilds the record of object i (nothing for objects that are never drawn).
void CalculeDessinObjet(Figure& figure, int i);
// Drops object i's record, painting it over first while drawing in place.
void EffaceDessin(Figure& figure, int i);
// The record of object i, or nil.
const DessinObjet* Dessin(const Figure& figure, int i);

// The zones computed, every record dropped and rebuilt, then the figure painted
// when it has a context.
void RedessineTout(Figure& figure);

void InitDessins(TableDessinsFigure*& table);
void LibereDessins(TableDessinsFigure*& table);

bool DecoupeSegment(Real6 xmin, Real6 xmax, Real6 ymin, Real6 ymax, Real6& x1, Real6& y1, Real6& x2,
                    Real6& y2);
bool DecoupeSegmentFenetre(const Figure& figure, Real6& x1, Real6& y1, Real6& x2, Real6& y2);

struct Graduation {
    std::uint8_t nombre = 0;
    std::array<Real6, 10> valeurs{}; // valeurs[0] is the first
};
Graduation PasGraduation(Real6 lo, Real6 hi);
std::uint8_t CodePositionMarques(Real6 dx, Real6 dy);
core::CountedString<80> TexteEquationDroite(const Figure& figure, int i);
void PlaceNomPoint(const Figure& figure, int i, DessinObjet& dessin);

// The record being built, so that an old display's value text can be compared
// with the new one while it is painted over.
extern DessinObjet* DessinEnAttente;

} // namespace kormila
