/*
 * Reads the object records of a figure. It tests bits of an object's Drapeaux word, builds names
 * from the shared name pool, reads values from the shared value pool and places a point in client
 * pixels. Object indices are checked against NombreObjets and pool indices against the pool's
 * capacity, so a bad index yields an empty name or a zero value. Names of constructions 38, 46 and
 * 47 are composed recursively from their first two antecedents, with a bound on the depth.
 */
#include "acces_figure.h"

namespace quelvix {

namespace {
// Every name is cut to this length, including a composed name and the vec( ) wrapper.
constexpr std::size_t kLongueurNom = 80;

bool Bit(std::uint16_t mot, int k) {
    return (mot >> k) & 1u;
}

// The depth is capped at kormila::kMaxObjets, so antecedents that lead back to the object end in
// an empty name instead of endless recursion. Index 0, a negative index or one past NombreObjets
// gives an empty string.
std::string Nom(int i, const Figure& f, int profondeur) {
    if (i <= 0 || i > f.NombreObjets || profondeur > kormila::kMaxObjets)
        return {};
    const ObjetFigure& o = f.ObjetsFigure[std::size_t(i)];
    if (o.CodeConstruction == 38 || o.CodeConstruction == 46 || o.CodeConstruction == 47) {
        const std::size_t d = o.DebutAntecedents;
        // Both antecedent slots d and d+1 must lie inside the pool, whose indices start at 1.
        if (d >= 1 && d + 1 <= f.PoolAntecedents.capacite()) {
            std::string s = Nom(f.PoolAntecedents[d], f, profondeur + 1) +
                            Nom(f.PoolAntecedents[d + 1], f, profondeur + 1);
            // Antecedents named A and B give AB.
            return s.substr(0, kLongueurNom);
        }
        return {};
    }
    std::string s;
    // The name is LongueurNom characters from PositionNom. A space ends it early, and so does
    // running past the pool's end.
    for (std::size_t k = 0; k < o.LongueurNom && s.size() < kLongueurNom; ++k) {
        const std::size_t p = std::size_t(o.PositionNom) + k;
        if (p < 1 || p > f.PoolNoms.capacite())
            break;
        const char c = f.PoolNoms[p];
        if (c == ' ')
            break;
        s.push_back(c);
    }
    return s;
}
} // namespace

bool RoxyAffiche(std::uint16_t style_objet4) {
    return !Bit(style_objet4, 14);
}
bool ObjetProtege(const ObjetFigure& o) {
    return Bit(o.Drapeaux, 1);
}
bool ObjetProtegeSaufRedefinition(const ObjetFigure& o) {
    return Bit(o.Drapeaux, 6);
}
bool ObjetAccesInterdit(const ObjetFigure& o) {
    return Bit(o.Drapeaux, 2);
}
bool EstObjetLibre(const ObjetFigure& o) {
    const int c = o.CodeConstruction;
    const bool libre = (c >= 1 && c <= 8) || c == 74 || c == 75 || c == 112 || c == 115 || c == 116;
    return libre && o.IndicePrototype == 0;
}
bool ObjetPilotageInterdit(const ObjetFigure& o) {
    return EstObjetLibre(o) && Bit(o.Drapeaux, 3);
}
bool ObjetRappelLimite(const ObjetFigure& o) {
    return Bit(o.Drapeaux, 7);
}

std::string ComposeNomObjet(int i, const Figure& f) {
    return Nom(i, f, 0);
}

std::string NomObjetAffiche(int i, const Figure& f) {
    std::string s = ComposeNomObjet(i, f);
    if (i >= 1 && i <= f.NombreObjets && f.ObjetsFigure[std::size_t(i)].GenreObjet == 14)
        s = ("vec(" + s + ")").substr(0, kLongueurNom);
    return s;
}

double ValeurObjet(const Figure& f, int i, int k) {
    if (i < 1 || i > f.NombreObjets)
        return 0;
    const ObjetFigure& o = f.ObjetsFigure[std::size_t(i)];
    if (k < 1 || k > o.NombreValeurs)
        return 0;
    // IndiceValeur points at value 1 and value k sits k-1 slots further on: IndiceValeur 10 with k
    // 2 reads slot 11.
    const std::size_t m = std::size_t(o.IndiceValeur) + std::size_t(k) - 1;
    if (m < 1 || m > f.PoolValeurs.capacite())
        return 0;
    return f.PoolValeurs[m];
}

POINT PixelPoint(const Figure& f, int i) {
    // Adding 0.5 before the cast rounds non-negative results to the nearest pixel. y is subtracted
    // because figure y grows upward and client y downward. For example, x 1.5 with Echelle 20 and
    // OrigineX 100 gives 130.5, which becomes 130.
    return {static_cast<int>(ValeurObjet(f, i, 1) * f.Echelle + f.OrigineX + 0.5),
            static_cast<int>(f.OrigineY - ValeurObjet(f, i, 2) * f.Echelle + 0.5)};
}

// The names are composed one by one, and the first match is returned, so with duplicate names the
// lowest index wins.
int ObjetNomme(const Figure& f, std::string_view nom) {
    for (int i = 1; i <= f.NombreObjets; ++i)
        if (ComposeNomObjet(i, f) == nom)
            return i;
    return 0;
}

} // namespace quelvix
