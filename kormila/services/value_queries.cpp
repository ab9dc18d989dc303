// Values of a figure's objects for client programs: a real number by its name,
// an expression, a point's coordinates.
#include <memory>

#include "accessors.h"
#include "client_records.h"
#include "geometry.h"
#include "interpreter.h"
#include "name_rules.h"
#include "object_search.h"

namespace kormila {
namespace {

// Error codes written to the caller's byte: 20 when no object matches (and for any failed
// expression), 21 when the match is marked NonValide, 22 when NomCorrect rejects the name; 100 is
// added to errors from the frame lookup in COORDONNESPOINT.
constexpr std::uint8_t kObjetInexistant = 20;
constexpr std::uint8_t kObjetNonValide = 21;
constexpr std::uint8_t kNomIncorrect = 22;
constexpr std::uint8_t kErreurRepere = 100;

// Writes numero only when erreur ends at 0; on any error numero keeps the caller's value, so each
// caller starts it at 0.
void TrouveObjetParNom(Figure& f, std::string_view nom, std::uint8_t genre, std::uint8_t& erreur,
                       int& numero) {
    nom = nom.substr(0, kLongueurNomClient);
    if (!NomCorrect(genre, nom)) {
        erreur = kNomIncorrect;
        return;
    }
    // ChercheObjets reports its own error code, which is passed on unchanged.
    auto c = std::make_unique<Cherche>();
    c->FigureCible = &f;
    c->genre = genre;
    EcritTexteCompte(c->Noms, 255, nom);
    ChercheObjets(*c);
    erreur = c->ErreurCherche;
    if (erreur == 0 && c->NombreTrouves == 0)
        erreur = kObjetInexistant;
    if (erreur == 0) {
        // When several objects match, only the first found is used.
        numero = c->Trouves[0].NumeroTrouve;
        if (f.ObjetsFigure[std::size_t(numero)].NonValide)
            erreur = kObjetNonValide;
    }
}

} // namespace
} // namespace kormila

using namespace kormila;

KORMILA_API KormilaReal VALEURSCALAIRE(KormilaFigure* figure, const unsigned char* nom,
                                       uint8_t* erreur) {
    if (!figure || !erreur)
        return 0;
    int numero = 0;
    TrouveObjetParNom(*figure, TexteCompte(nom), 8, *erreur, numero);
    // Any error returns 0, so a caller must test erreur to tell a failure from a real zero.
    return *erreur == 0 ? ValeurObjet1(*figure, numero) : 0;
}

KORMILA_API KormilaReal VALEUREXPRESSION(KormilaFigure* figure, const unsigned char* expression,
                                         uint8_t* erreur) {
    if (!figure || !erreur)
        return 0;
    const auto texte = TexteCompte(expression);
    // One call runs one line of the figure's language, never more.
    if (texte.find_first_of("\r\n") != std::string_view::npos) {
        *erreur = kObjetInexistant;
        return 0;
    }
    // The prefix takes 8 characters, so an expression of up to 247 characters fits; its value
    // lands in a genre 8 object of this name, read back below.
    constexpr std::string_view kNomAuxiliaire = "v\"v9";
    const std::string ligne = std::string(kNomAuxiliaire) + "  = " + std::string(texte);
    // A line is read up to 255 characters: a longer one would be the value of
    // a cut expression.
    if (ligne.size() > 255) {
        *erreur = kObjetInexistant;
        return 0;
    }
    Real6 valeur = 0;
    // The figure is saved before the line runs and restored after both branches, so the auxiliary
    // object and anything else the line changed are dropped and only the value read out remains.
    SauveCopieFigure(*figure);
    if (ExecuteLigneFigure(*figure, ligne, 1, false) != 0) {
        *erreur = kObjetInexistant;
    } else {
        const int i = ObjetDeGenreEtNom(*figure, 8, kNomAuxiliaire);
        if (i == 0)
            *erreur = kObjetInexistant;
        else if (figure->ObjetsFigure[std::size_t(i)].NonValide)
            *erreur = kObjetNonValide;
        else
            valeur = ValeurObjet1(*figure, i);
    }
    RestaureCopieFigure(*figure);
    return valeur;
}

KORMILA_API void COORDONNESPOINT(KormilaFigure* figure, const unsigned char* point,
                                 const unsigned char* repere, KormilaReal* x, KormilaReal* y,
                                 uint8_t* erreur) {
    if (!figure || !x || !y || !erreur)
        return;
    *x = *y = 0;
    const auto nomPoint = TexteCompte(point).substr(0, kLongueurNomClient);
    const auto nomRepere = TexteCompte(repere).substr(0, kLongueurNomClient);
    int p = 0, r = 0;
    TrouveObjetParNom(*figure, nomPoint, 1, *erreur, p);
    if (*erreur)
        return;
    // An empty frame name or Roxy skips the frame lookup and returns the point's first two stored
    // values.
    const bool roxy = nomRepere.empty() || nomRepere == "Roxy";
    if (!roxy) {
        TrouveObjetParNom(*figure, nomRepere, 7, *erreur, r);
        if (*erreur) {
            *erreur = static_cast<std::uint8_t>(*erreur + kErreurRepere);
            return;
        }
        CoordonneesPointDansRepere(*figure, p, r, *x, *y);
    } else {
        *x = ValeurObjet1(*figure, p);
        *y = ValeurObjet2(*figure, p);
    }
}
