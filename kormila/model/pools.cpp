#include "pools.h"

#include <algorithm>

#include "services.h"

namespace kormila {

namespace {

// Removes the run of n elements starting at s: later runs of the owners move
// down, the counter drops, and the elements above close the gap. A run that
// does not lie within the used part is left alone.
template <class Element, class Proprietaires>
void FermeTrou(std::uint16_t& compteur, std::size_t s, std::size_t n, Element&& element,
               Proprietaires&& proprietaires) {
    if (n == 0 || s < 1 || s + n - 1 > compteur)
        return;
    proprietaires([&](auto& debut, auto nombre) {
        if (nombre > 0 && debut > s)
            debut = static_cast<std::remove_reference_t<decltype(debut)>>(debut - n);
    });
    compteur = static_cast<std::uint16_t>(compteur - n);
    for (std::size_t m = s; m <= compteur; ++m)
        element(m) = element(m + n);
}

template <class Champ> auto ObjetsUtilisateur(Figure& f, Champ champ) {
    return [&f, champ](auto&& ajuste) {
        for (int j = 9; j <= f.NombreObjets; ++j)
            champ(f.ObjetsFigure[j], ajuste);
    };
}

template <class Champ> auto Expressions(Figure& f, Champ champ) {
    return [&f, champ](auto&& ajuste) {
        for (int e = 1; e <= f.ExpressionsUtilisees; ++e)
            champ(f.ExpressionsObjets[e], ajuste);
    };
}

} // namespace

void RetireDonneesExpression(Figure& f, std::uint16_t k) {
    if (k < 1 || k > kLimiteExpressions)
        return;
    auto& x = f.ExpressionsObjets[k];
    std::size_t n = x.NombreConstantesExpr;
    x.NombreConstantesExpr = 0;
    FermeTrou(
        f.ConstantesUtilisees, x.PremiereConstante, n,
        [&](std::size_t m) -> Real6& { return f.PoolConstantes[m]; },
        Expressions(f, [](ExpressionObjet& e, auto& ajuste) {
            ajuste(e.PremiereConstante, e.NombreConstantesExpr);
        }));
    n = x.LongueurTexte;
    x.LongueurTexte = 0;
    FermeTrou(
        f.TexteUtilise, x.DebutTexte, n, [&](std::size_t m) -> char& { return f.PoolTextes[m]; },
        Expressions(
            f, [](ExpressionObjet& e, auto& ajuste) { ajuste(e.DebutTexte, e.LongueurTexte); }));
    n = x.LongueurListe;
    x.LongueurListe = 0;
    FermeTrou(
        f.ListesUtilisees, x.DebutListe, n,
        [&](std::size_t m) -> std::uint8_t& { return f.PoolListes[m]; },
        Expressions(
            f, [](ExpressionObjet& e, auto& ajuste) { ajuste(e.DebutListe, e.LongueurListe); }));
}

void RetireDonneesObjet(Figure& f, std::uint8_t i) {
    auto& o = f.ObjetsFigure[i];
    FermeTrou(
        f.ValeursUtilisees, o.IndiceValeur, o.NombreValeurs,
        [&](std::size_t m) -> Real6& { return f.PoolValeurs[m]; },
        ObjetsUtilisateur(
            f, [](ObjetFigure& j, auto& ajuste) { ajuste(j.IndiceValeur, j.NombreValeurs); }));
    const std::size_t c = o.NombreExpressions;
    const std::size_t e = o.PremiereExpression;
    if (c > 0 && e >= 1 && e + c - 1 <= f.ExpressionsUtilisees) {
        for (std::size_t k = e; k < e + c; ++k)
            RetireDonneesExpression(f, static_cast<std::uint16_t>(k));
        FermeTrou(
            f.ExpressionsUtilisees, e, c,
            [&](std::size_t m) -> ExpressionObjet& { return f.ExpressionsObjets[m]; },
            ObjetsUtilisateur(f, [](ObjetFigure& j, auto& ajuste) {
                ajuste(j.PremiereExpression, j.NombreExpressions);
            }));
    }
    FermeTrou(
        f.AntecedentsUtilises, o.DebutAntecedents, o.NombreAntecedents,
        [&](std::size_t m) -> std::uint8_t& { return f.PoolAntecedents[m]; },
        ObjetsUtilisateur(f, [](ObjetFigure& j, auto& ajuste) {
            ajuste(j.DebutAntecedents, j.NombreAntecedents);
        }));
    FermeTrou(
        f.NomsUtilises, o.PositionNom, o.LongueurNom,
        [&](std::size_t m) -> char& { return f.PoolNoms[m]; },
        ObjetsUtilisateur(
            f, [](ObjetFigure& j, auto& ajuste) { ajuste(j.PositionNom, j.LongueurNom); }));
    if (f.BlocPoints)
        FermeTrou(
            f.PointsUtilises, o.PremierPoint, o.NombrePoints,
            [&](std::size_t m) -> PointTrace& { return f.BlocPoints[m - 1]; },
            ObjetsUtilisateur(
                f, [](ObjetFigure& j, auto& ajuste) { ajuste(j.PremierPoint, j.NombrePoints); }));
}

void RangeExpressions(Figure& f, std::uint16_t k, const FormuleCompilee& formule,
                      std::uint16_t& erreur) {
    if (k < 1 || k > kLimiteExpressions)
        return;
    auto& x = f.ExpressionsObjets[k];
    const auto texte = formule.TexteSource.view();
    const std::size_t liste = formule.LongueurCode;
    const std::size_t constantes =
        formule.EstConstante ? 0 : formule.DerniereConstante - (kPremiereCaseConstante - 1);
    // Every limit is checked, counting the room the old data will free, before
    // anything changes: a full pool leaves the figure exactly as it was.
    const bool sature =
        f.TexteUtilise - x.LongueurTexte + texte.size() > kLimiteTextes ||
        f.ListesUtilisees - x.LongueurListe + liste > kLimiteListes ||
        f.ConstantesUtilisees - x.NombreConstantesExpr + constantes > kLimiteConstantes;
    if (sature) {
        erreur = kStructureSaturee;
        return;
    }
    RetireDonneesExpression(f, k);
    x.DebutTexte = static_cast<std::uint16_t>(f.TexteUtilise + 1);
    for (char c : texte)
        f.PoolTextes[++f.TexteUtilise] = c;
    x.LongueurTexte = static_cast<std::uint8_t>(texte.size());
    if (liste != 0) {
        x.DebutListe = static_cast<std::uint16_t>(f.ListesUtilisees + 1);
        for (std::size_t b = 1; b <= liste; ++b)
            f.PoolListes[++f.ListesUtilisees] = formule.Code[b];
        x.LongueurListe = static_cast<std::uint8_t>(liste);
    }
    x.ExpressionConstante = formule.EstConstante;
    if (constantes != 0) {
        x.PremiereConstante = static_cast<std::uint16_t>(f.ConstantesUtilisees + 1);
        for (std::size_t m = 0; m < constantes; ++m)
            f.PoolConstantes[++f.ConstantesUtilisees] = formule.Constantes[m];
        x.NombreConstantesExpr = static_cast<std::uint8_t>(constantes);
    }
}

bool IlYAAffichage(const Figure& f) {
    for (int i = 9; i <= f.NombreObjets; ++i)
        if (f.ObjetsFigure[i].GenreObjet == 17)
            return true;
    return false;
}

void VideMessagesFigure(const Figure& f, std::uint16_t message) {
    auto peek = Fenetres().PeekMessage;
    if (f.FenetreHote == nullptr || peek == nullptr)
        return;
    while (peek(f.FenetreHote, message, message, kPM_REMOVE)) {
    }
}

bool BorneParametre(Real6& t) {
    // The 6-byte reals nearest to -1e-6 and 1 + 1e-6.
    constexpr Real6 kBasse = -9.9999999999926537e-07;
    constexpr Real6 kHaute = 1.0000010000003385;
    if (t < kBasse || t > kHaute)
        return true;
    t = std::clamp(t, 0.0, 1.0);
    return false;
}

} // namespace kormila
