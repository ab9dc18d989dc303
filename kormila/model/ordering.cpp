#include <array>

#include "accessors.h"
#include "error_report.h"
#include "pools.h"

namespace kormila {

namespace {

std::uint8_t Renumerote(std::uint8_t x, std::uint8_t a, std::uint8_t b) {
    if (x == a)
        return b;
    if (b <= x && x < a)
        return static_cast<std::uint8_t>(x + 1);
    if (a < x && x <= b)
        return static_cast<std::uint8_t>(x - 1);
    return x;
}

// Each move takes at least one misplaced pair away; a figure that still needs
// moves after this many is not orderable.
constexpr int kDeplacementsMax = kMaxObjets * kMaxObjets;

} // namespace

void DeplaceObjet(Figure& f, std::uint8_t a, std::uint8_t b) {
    if (a == b || a < 9 || b < 9 || a > f.NombreObjets || b > f.NombreObjets)
        return;
    auto r = [&](std::uint8_t& x) { x = Renumerote(x, a, b); };
    if (f.SelectionTrace.any()) {
        Ensemble nouvelle;
        for (int x = 0; x < 256; ++x)
            if (f.SelectionTrace.test(x)) {
                const int y = Renumerote(static_cast<std::uint8_t>(x), a, b);
                if (y >= 4 && y <= f.NombreObjets)
                    nouvelle.set(y);
            }
        f.SelectionTrace = nouvelle;
    }
    r(f.ObjetPilote);
    r(f.ObjetModifie);
    r(f.UniteParDefaut);
    r(f.RepereParDefaut);
    r(f.CadreImpression);
    r(f.CadreCopie);
    for (int j = 9; j <= f.NombreObjets; ++j) {
        auto& o = f.ObjetsFigure[j];
        r(o.CadreLimite);
        r(o.UniteObjet);
        r(o.PointColle);
        for (int k = 0; k < o.NombreAntecedents; ++k)
            r(f.PoolAntecedents[o.DebutAntecedents + k]);
    }
    for (int e = 1; e <= f.ExpressionsUtilisees; ++e) {
        const auto& x = f.ExpressionsObjets[e];
        if (x.LongueurListe < 3)
            continue;
        const int n = std::min<int>(f.PoolListes[x.DebutListe + 1], x.LongueurListe - 3);
        for (int k = 0; k < n; ++k)
            r(f.PoolListes[x.DebutListe + 3 + k]);
    }
    const ObjetFigure deplace = f.ObjetsFigure[a];
    if (a > b)
        for (int k = a; k > b; --k)
            f.ObjetsFigure[k] = f.ObjetsFigure[k - 1];
    else
        for (int k = a; k < b; ++k)
            f.ObjetsFigure[k] = f.ObjetsFigure[k + 1];
    f.ObjetsFigure[b] = deplace;
}

bool TrouveObjetMalPlace(const Figure& f, std::uint8_t& i, std::uint8_t& j, std::uint16_t& erreur) {
    i = j = 0;
    Ensemble antecedents;
    for (int x = 9; x <= f.NombreObjets; ++x) {
        EnsembleAntecedents(f, x, antecedents);
        if (antecedents.test(x)) {
            ArgumentErreur1 = NomObjetVec(f, x);
            erreur = kDefiniParLuiMeme;
            i = static_cast<std::uint8_t>(x);
            j = 0;
            return false;
        }
        // The first antecedent after x, a word of the set at a time: this runs
        // for every object at each creation.
        if (const std::size_t y = antecedents._Find_next(std::size_t(x));
            y <= std::size_t(f.NombreObjets)) {
            i = static_cast<std::uint8_t>(x);
            j = static_cast<std::uint8_t>(y);
            return true;
        }
    }
    return false;
}

bool RemonteObjet(Figure& f, std::uint8_t j) {
    std::array<Ensemble, 256> antecedents;
    for (int x = 9; x <= j; ++x)
        EnsembleAntecedents(f, x, antecedents[x]);
    for (int n = j - 1; n >= 9; --n) {
        bool libre = true;
        for (int x = n; x <= j && libre; ++x)
            libre = !antecedents[x].test(n);
        if (libre) {
            DeplaceObjet(f, static_cast<std::uint8_t>(n), j);
            return true;
        }
    }
    return false;
}

bool OrdonneObjets(Figure& f, std::uint16_t& erreur) {
    for (int pas = 0; pas < kDeplacementsMax; ++pas) {
        std::uint8_t i = 0, j = 0;
        if (!TrouveObjetMalPlace(f, i, j, erreur))
            return i != 0; // an object defined from itself
        if (!RemonteObjet(f, j)) {
            ArgumentErreur1 = NomObjetVec(f, j);
            ArgumentErreur2 = NomObjetVec(f, i);
            erreur = kDefinitionCirculaire;
            return true;
        }
    }
    erreur = kDefinitionCirculaire;
    return true;
}

} // namespace kormila
