/*
 * Reads a figure's objects through its pools: each object stores 1-based start positions, and an
 * accessor adds a 1-based offset k to reach a pool slot, answering 0 or an empty name outside the
 * pool. Objects of codes 38, 46 and 47 take their names from their first two antecedents; all
 * other objects read theirs from the name pool. The lookups by name compare queries against the
 * same forms the naming functions build, so a name that is printed can be looked up again. The
 * antecedent set gathers an object's unit, antecedents and the objects its expression programs
 * refer to.
 */
#include "accessors.h"

#include <algorithm>

#include "catalogue.h"
#include "real_maths.h"
#include "style.h"

namespace kormila {

namespace {

// Queries are cut to this many characters before any comparison, so a longer query matches as its
// first 10 characters.
constexpr std::size_t kLongueurNomCherche = 10;

// Codes of objects named by their first two antecedents instead of the name pool; NomObjetNote
// gives each its brackets.
bool SurDeuxPoints(std::uint8_t code) {
    return code == 38 || code == 46 || code == 47;
}

// The object's text in the name pool: its name, a blank, then its shown label.
std::string_view TexteNom(const Figure& f, int i) {
    // Position 0 or length 0 means no text, and a run that ends past kLimiteNoms gives an empty
    // view instead of reading beyond PoolNoms.
    const auto& o = f.ObjetsFigure[i];
    if (o.LongueurNom == 0 || o.PositionNom == 0 ||
        o.PositionNom + o.LongueurNom - 1u > kLimiteNoms)
        return {};
    return {&f.PoolNoms[o.PositionNom], o.LongueurNom};
}

bool Existe(const Figure& f, int i) {
    return i >= 1 && i <= f.NombreObjets;
}

// The names of two points run together. Antecedents always come before the
// object; one that does not names nothing, so a damaged entry cannot loop.
Nom80 NomsDesPoints(const Figure& f, int i, int premier, int second) {
    // An antecedent numbered at or after i adds an empty name; the Cut overflow keeps the joined
    // name within 80 characters.
    Nom80 nom = premier < i ? NomObjet(f, premier) : Nom80{};
    nom.append((second < i ? NomObjet(f, second) : Nom80{}).view(), core::Overflow::Cut);
    return nom;
}

} // namespace

// A damaged entry, or a position past the object's own run at the end of a
// pool, can name slots outside the pool: it then reads 0 and its writes go to
// a slot that nothing reads.
Real6 ValeurObjet(const Figure& f, int i, int k) {
    // With IndiceValeur 40, k = 3 reads PoolValeurs[42].
    const int s = f.ObjetsFigure[i].IndiceValeur + k - 1;
    return s >= 1 && s <= static_cast<int>(kLimiteValeurs) ? f.PoolValeurs[s] : 0;
}

Real6& SlotValeur(Figure& f, int i, int k) {
    static Real6 perdu;
    const int s = f.ObjetsFigure[i].IndiceValeur + k - 1;
    if (s >= 1 && s <= static_cast<int>(kLimiteValeurs))
        return f.PoolValeurs[s];
    // Zeroed at each out-of-range call, so a read through the reference before any write gives 0,
    // as ValeurObjet would.
    perdu = 0;
    return perdu;
}

std::uint8_t Antecedent(const Figure& f, int i, int k) {
    // Same 1-based scheme as values; the 0 returned outside the pool is rejected by Existe as an
    // object number.
    const int s = f.ObjetsFigure[i].DebutAntecedents + k - 1;
    return s >= 1 && s <= static_cast<int>(kLimiteAntecedents) ? f.PoolAntecedents[s] : 0;
}

std::uint16_t IndiceExpression(const Figure& f, int i, int k) {
    // Unlike values and antecedents, the index is returned as computed: PremiereExpression 12 and
    // k = 2 give 13.
    return static_cast<std::uint16_t>(f.ObjetsFigure[i].PremiereExpression + k - 1);
}

std::int16_t XFenetre(const Figure& f, Real6 x) {
    // Scale, then shift: Echelle 20, OrigineX 100 and x = 2.5 give pixel 150.
    return ArrondiPixel(x * f.Echelle + f.OrigineX);
}
std::int16_t YFenetre(const Figure& f, Real6 y) {
    // The y axis is flipped: OrigineY 300, Echelle 20 and y = 2.5 give row 250, and a larger y
    // gives a smaller row.
    return ArrondiPixel(f.OrigineY - y * f.Echelle);
}
Real6 XFigure(const Figure& f, std::int16_t px) {
    return (px - f.OrigineX) / f.Echelle;
}
Real6 YFigure(const Figure& f, std::int16_t py) {
    return (f.OrigineY - py) / f.Echelle;
}

void VecteurDirecteur(const Figure& f, int a, int b, Real6& x, Real6& y) {
    if (b != 0) {
        x = ValeurObjet1(f, b) - ValeurObjet1(f, a);
        y = ValeurObjet2(f, b) - ValeurObjet2(f, a);
        return;
    }
    const auto& o = f.ObjetsFigure[a];
    // With b = 0, genre 14 supplies its own first two values, and genre 3 its values 3 and 4, or 5
    // and 6 when built with code 111 after the seventh object; any other genre leaves x and y as
    // they came in.
    if (o.GenreObjet == 14) {
        x = ValeurObjet1(f, a);
        y = ValeurObjet2(f, a);
    } else if (o.GenreObjet == 3) {
        const int k = (o.CodeConstruction == 111 && a > 7) ? 5 : 3;
        x = ValeurObjet(f, a, k);
        y = ValeurObjet(f, a, k + 1);
    }
}

Real6 LongueurVecteur(const Figure& f, int a, int b) {
    // Zeroed so that a genre without a vector gives length 0.
    Real6 x = 0, y = 0;
    VecteurDirecteur(f, a, b, x, y);
    return Hypotenuse(x, y);
}

void VecteurUnitaire(const Figure& f, int a, int b, Real6& x, Real6& y, bool& nul) {
    VecteurDirecteur(f, a, b, x, y);
    const Real6 n = Hypotenuse(x, y);
    nul = n < 1e-10;
    if (!nul) {
        x /= n;
        y /= n;
    }
}

Real6 UniteLongueur(const Figure& f, int i) {
    const int u = f.ObjetsFigure[i].UniteObjet;
    // Without a unit object, lengths are counted in plain figure units.
    return u ? ValeurObjet1(f, u) : 1;
}

Nom80 NomObjet(const Figure& f, int i) {
    if (!Existe(f, i))
        return {};
    const auto& o = f.ObjetsFigure[i];
    // The name is the first antecedent's name followed by the second's, e.g. "AB".
    if (SurDeuxPoints(o.CodeConstruction))
        return NomsDesPoints(f, i, Antecedent1(f, i), Antecedent2(f, i));
    auto texte = TexteNom(f, i);
    // Without a blank, find gives npos and the whole text is the name.
    return Nom80::from(texte.substr(0, texte.find(' ')), core::Overflow::Cut);
}

Nom80 LibelleAffiche(const Figure& f, int i) {
    if (!Existe(f, i))
        return {};
    auto texte = TexteNom(f, i);
    // The search starts at 1, so a blank in the first position does not end the name; with no
    // blank there is no label.
    auto blanc = texte.find(' ', 1);
    if (blanc == std::string_view::npos)
        return {};
    return Nom80::from(texte.substr(blanc + 1), core::Overflow::Cut);
}

Nom80 NomObjetVec(const Figure& f, int i) {
    Nom80 nom = NomObjet(f, i);
    if (Existe(f, i) && f.ObjetsFigure[i].GenreObjet == 14) {
        nom.insert(0, "vec(", core::Overflow::Cut);
        nom.append(")", core::Overflow::Cut);
    }
    return nom;
}

Nom80 NomObjetNote(const Figure& f, int i) {
    if (!Existe(f, i))
        return {};
    const char* ouvre = nullptr;
    const char* ferme = nullptr;
    switch (f.ObjetsFigure[i].CodeConstruction) {
    // For points A then B: code 38 gives (AB), 46 gives [AB) and 47 gives [AB].
    case 38:
        ouvre = "(", ferme = ")";
        break;
    case 46:
        ouvre = "[", ferme = ")";
        break;
    case 47:
        ouvre = "[", ferme = "]";
        break;
    default:
        return NomObjetVec(f, i);
    }
    Nom80 nom = NomObjet(f, i);
    nom.insert(0, ouvre, core::Overflow::Cut);
    nom.append(ferme, core::Overflow::Cut);
    return nom;
}

Nom80 NomDeuxPoints(const Figure& f, int i) {
    if (!Existe(f, i))
        return {};
    // Antecedents in reverse order: points A then B give "BA".
    return NomsDesPoints(f, i, Antecedent2(f, i), Antecedent1(f, i));
}

int ObjetDeGenreEtNom(const Figure& f, std::uint8_t genre, std::string_view nom) {
    nom = nom.substr(0, kLongueurNomCherche);
    // Scans newest first, so the last object with this genre and name wins.
    for (int i = f.NombreObjets; i >= 1; --i)
        if (f.ObjetsFigure[i].GenreObjet == genre && NomObjet(f, i) == nom)
            return i;
    return 0;
}

namespace {

// Whether NomObjetVec names the object, one not on two points, nom (of at most
// kLongueurNomCherche characters), without building that name: this runs for
// every object at each name looked up. A name cut to its 80 characters is
// longer than nom, as the full name then is.
bool NommeVec(const Figure& f, int i, std::string_view nom) {
    const auto texte = TexteNom(f, i);
    const auto propre = texte.substr(0, texte.find(' '));
    if (f.ObjetsFigure[i].GenreObjet != 14)
        return propre == nom;
    // For a vector, only the vec(u) form matches, never the bare name; because queries are cut to
    // 10 characters, the bare name can have at most 5 characters.
    return nom.size() == propre.size() + 5 && nom.starts_with("vec(") && nom.ends_with(')') &&
           nom.substr(4, propre.size()) == propre;
}

} // namespace

int ObjetDeNom(const Figure& f, std::string_view nom) {
    nom = nom.substr(0, kLongueurNomCherche);
    // A query that starts with a bracket is a notation and never matches plain names.
    if (!nom.empty() && (nom[0] == '(' || nom[0] == '['))
        return ObjetDeNotation(f, nom);
    // Objects not on two points are tried first, so such an object wins over a two-point object
    // with the same name, whichever is newer.
    for (int i = f.NombreObjets; i >= 1; --i)
        if (!SurDeuxPoints(f.ObjetsFigure[i].CodeConstruction) && NommeVec(f, i, nom))
            return i;
    for (int i = f.NombreObjets; i >= 1; --i) {
        const auto code = f.ObjetsFigure[i].CodeConstruction;
        if (!SurDeuxPoints(code))
            continue;
        // Two-point objects match in either point order, except code 46, which matches only in its
        // own order.
        if (NomObjet(f, i) == nom || (code != 46 && NomDeuxPoints(f, i) == nom))
            return i;
    }
    return 0;
}

int ObjetDeNotation(const Figure& f, std::string_view notation) {
    notation = notation.substr(0, kLongueurNomCherche);
    // The shortest notation is a bracket, one character and a bracket.
    if (notation.size() < 3)
        return 0;
    const char ouvre = notation.front(), ferme = notation.back();
    if ((ouvre != '(' && ouvre != '[') || (ferme != ')' && ferme != ']'))
        return 0;
    const auto dedans = notation.substr(1, notation.size() - 2);
    // Unlike ObjetDeNom, this scans oldest first, so the first matching object wins.
    for (int i = 1; i <= f.NombreObjets; ++i) {
        const auto code = f.ObjetsFigure[i].CodeConstruction;
        const bool direct = SurDeuxPoints(code) && NomObjet(f, i) == dedans;
        const bool inverse = SurDeuxPoints(code) && NomDeuxPoints(f, i) == dedans;
        if (ouvre == '(' && ferme == ')' && code == 38 && (direct || inverse))
            return i;
        if (ouvre == '[' && ferme == ']' && code == 47 && (direct || inverse))
            return i;
        if (ouvre == '[' && ferme == ')' && code == 46 && direct)
            return i;
        // A code-46 object on A then B is written [AB); the reversed form (BA] names it too.
        if (ouvre == '(' && ferme == ']' && code == 46 && inverse)
            return i;
    }
    return 0;
}

void EnsembleAntecedents(const Figure& f, int i, Ensemble& ensemble) {
    ensemble.reset();
    const auto& o = f.ObjetsFigure[i];
    if (o.UniteObjet)
        ensemble.set(o.UniteObjet);
    for (int k = 1; k <= o.NombreAntecedents; ++k)
        ensemble.set(Antecedent(f, i, k));
    const bool libre = EstLibre(o);
    for (int e = 1; e <= o.NombreExpressions; ++e) {
        const auto& expr = f.ExpressionsObjets[IndiceExpression(f, i, e)];
        // A program shorter than its three header entries refers to no object.
        if (expr.LongueurListe < 3)
            continue;
        // The program starts with its type, its object count and its parameter count.
        const int n = std::min<int>(f.PoolListes[expr.DebutListe + 1], expr.LongueurListe - 3);
        // The stored object count is capped at the list length minus the header, so the loop reads
        // only within the list.
        for (int k = 0; k < n; ++k) {
            const std::uint8_t objet = f.PoolListes[expr.DebutListe + 3 + k];
            // A free object's last expression may name the object itself; that entry is skipped so
            // the object does not depend on itself.
            if (libre && e == o.NombreExpressions && objet == i)
                continue;
            ensemble.set(objet);
        }
    }
    // Slot 0 stands for no object (an empty antecedent slot), so it is never left as a member.
    ensemble.reset(0);
}

bool EstLibreOuDependant(const Figure& f, int i) {
    if (EstLibre(f.ObjetsFigure[i]))
        return true;
    Ensemble ensemble;
    EnsembleAntecedents(f, i, ensemble);
    // Beyond being free, only a dependence on an object numbered 9 or above counts; members 1 to 8
    // alone give false.
    for (int k = 9; k < 256; ++k)
        if (ensemble.test(k))
            return true;
    return false;
}

void ListeAntecedents(const Figure& f, int i, std::uint8_t& n,
                      std::array<std::uint8_t, 256>& liste) {
    Ensemble ensemble;
    EnsembleAntecedents(f, i, ensemble);
    n = 0;
    // Only members below i, ascending, written from liste[0]: the set {3, 5, 12} with i = 10 gives
    // n = 2 and liste 3, 5.
    for (int k = 1; k < i && k < 256; ++k)
        if (ensemble.test(k))
            liste[n++] = static_cast<std::uint8_t>(k);
}

std::uint8_t PlusPetitElement(const Ensemble& ensemble) {
    // EnsembleAntecedents clears 0, so for its sets a 0 here means the set is empty.
    for (int k = 0; k < 256; ++k)
        if (ensemble.test(k))
            return static_cast<std::uint8_t>(k);
    return 0;
}

bool SansRepereUtilisateur(const Figure& f) {
    // Objects 1 to 8 are not scanned; only an object of genre 7 from 9 on makes the answer false.
    for (int i = 9; i <= f.NombreObjets; ++i)
        if (f.ObjetsFigure[i].GenreObjet == 7)
            return false;
    return true;
}

bool SansUniteAccessible(const Figure& f) {
    // A genre-10 object counts only when AccesInterdit is false for it.
    for (int i = 9; i <= f.NombreObjets; ++i)
        if (f.ObjetsFigure[i].GenreObjet == 10 && !AccesInterdit(f.ObjetsFigure[i]))
            return false;
    return true;
}

} // namespace kormila
