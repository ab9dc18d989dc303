#include "stored_expression.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "accessors.h"
#include "evaluator.h"
#include "expression_compiler.h"
#include "real_maths.h"

namespace kormila {

namespace {

// Calls nest along the definition order of the figure, so a chain is never
// longer than the objects; a deeper one comes from a damaged figure.
constexpr int kProfondeurMax = kMaxObjets;

struct RequeteTerme {
    int n = 0;
    int m = 0;
    bool recurrente = false;
    bool ordreDeux = false;
};

} // namespace

void EvaluateurVectoriel(Figure& figure, std::uint8_t objet, std::uint16_t expression,
                         std::uint8_t suite, const ArgumentsAppel& arguments, Real6& resultat,
                         Real6& resultat2, bool& erreur, int profondeur) {
    erreur = false;
    if (profondeur > kProfondeurMax || expression < 1 || expression > figure.ExpressionsUtilisees ||
        expression > kLimiteExpressions) {
        erreur = true;
        return;
    }
    const ExpressionObjet& expr = figure.ExpressionsObjets[expression];
    RequeteTerme terme;
    auto valeurSuite = [&](int k) -> Real6& { return SlotValeur(figure, suite, k); };
    if (suite != 0) {
        const Real6 n = arguments[1];
        if (n < 0 || n > 30000 || n != std::trunc(n)) {
            erreur = true;
            return;
        }
        terme.n = static_cast<int>(n);
        const Real6 m = Nint(valeurSuite(kSuitePremierIndice));
        if (!(m >= 0 && m <= n)) {
            erreur = true;
            return;
        }
        terme.m = static_cast<int>(m);
        const auto code = figure.ObjetsFigure[suite].CodeConstruction;
        terme.recurrente = code != 149;
        terme.ordreDeux = code == 151;
        const Real6 echec = valeurSuite(kSuiteIndiceEchec);
        if (terme.recurrente && echec > 0 && n >= echec) {
            erreur = true;
            return;
        }
        const Real6 cache = valeurSuite(kSuiteIndiceCache);
        if (terme.recurrente && n == cache) {
            resultat = valeurSuite(kSuiteTermeCache);
            return;
        }
        if (terme.ordreDeux && n == cache - 1) {
            resultat = valeurSuite(kSuiteTermeAvantCache);
            return;
        }
        if (terme.recurrente && terme.n == terme.m) {
            resultat = valeurSuite(kSuitePremierTerme);
            return;
        }
        if (terme.ordreDeux && terme.n == terme.m + 1) {
            resultat = valeurSuite(kSuiteDeuxiemeTerme);
            return;
        }
        if (expr.ExpressionConstante) {
            resultat = valeurSuite(kSuiteTermeConstant);
            return;
        }
    }
    if (expr.ExpressionConstante)
        return;

    // The program is run where it is stored; one longer than a program can be,
    // or not wholly within the pool, is never run.
    const int longueur = expr.LongueurListe;
    if (longueur < 4 || longueur > kLongueurMaxProgramme || expr.DebutListe < 1 ||
        expr.DebutListe + longueur - 1 > std::min<int>(figure.ListesUtilisees, kLimiteListes)) {
        erreur = true;
        return;
    }
    const std::span<const std::uint8_t> octets(&figure.PoolListes[expr.DebutListe],
                                               static_cast<std::size_t>(longueur));
    auto code = [&](int k) { return static_cast<int>(octets[k - 1]); };
    const int typeResultat = code(1);
    const int nombreObjets = code(2);
    const int nombreParametres = code(3);

    if (longueur < nombreParametres + nombreObjets + 5) {
        if (nombreObjets == 1) {
            const int o = code(4);
            if (o < 1 || o > figure.NombreObjets) {
                erreur = true;
                return;
            }
            resultat = ValeurObjet1(figure, o);
            if (typeResultat == kTypeVecteur)
                resultat2 = ValeurObjet2(figure, o);
            return;
        }
        int i = code(longueur);
        if (terme.recurrente && i > 1) {
            const bool pair = (terme.n - terme.m) % 2 == 0;
            if (i == 3)
                resultat = valeurSuite(pair ? kSuitePremierTerme : kSuiteDeuxiemeTerme);
            else
                resultat = valeurSuite(terme.ordreDeux ? kSuiteDeuxiemeTerme : kSuitePremierTerme);
            return;
        }
        if (i < 1 || i > 9) {
            erreur = true;
            return;
        }
        resultat = arguments[i];
        if (typeResultat == kTypeVecteur)
            resultat2 = arguments[i + 1];
        return;
    }

    // Only the slots loaded here and those the run writes are read; any other
    // reads 0.
    std::array<Real6, kDerniereCase + 1> cases;
    CasesEcrites ecrites;
    std::copy_n(arguments.begin() + 1, 9, cases.begin() + kPremiereCaseParametre);
    ecrites.MarquePlage(kPremiereCaseParametre, kPremiereCaseParametre + 9);
    const int nombreConstantes = expr.NombreConstantesExpr;
    if (nombreConstantes > 0) {
        // The constants must lie within the pool's used part.
        if (nombreConstantes > kDerniereCaseConstante - kPremiereCaseConstante + 1 ||
            expr.PremiereConstante < 1 ||
            expr.PremiereConstante + nombreConstantes - 1 >
                std::min<int>(figure.ConstantesUtilisees, kLimiteConstantes)) {
            erreur = true;
            return;
        }
        std::copy_n(&figure.PoolConstantes[expr.PremiereConstante], nombreConstantes,
                    cases.begin() + kPremiereCaseConstante);
        ecrites.MarquePlage(kPremiereCaseConstante, kPremiereCaseConstante + nombreConstantes);
    }
    int curseur = kPremiereCaseObjet;
    for (int k = 1; k <= nombreObjets; ++k) {
        const int o = code(3 + k);
        if (o < 1 || o > figure.NombreObjets) {
            erreur = true;
            return;
        }
        const auto genre = figure.ObjetsFigure[o].GenreObjet;
        if (genre == kTypeFonction || genre == kTypeSuite)
            continue;
        const bool double_ = genre == kTypePoint || genre == kTypeVecteur;
        if (curseur + (double_ ? 1 : 0) > kDerniereCaseObjetMax) {
            erreur = true;
            return;
        }
        cases[curseur++] = ValeurEnPlace(figure, o, 1);
        if (double_)
            cases[curseur++] = ValeurEnPlace(figure, o, 2);
    }
    ecrites.MarquePlage(kPremiereCaseObjet, curseur);

    const int debut = nombreParametres + nombreObjets + 4;
    const int p1 = kPremiereCaseParametre, p2 = p1 + 1, p3 = p1 + 2;
    auto lit = [&](int s) { return ecrites.Ecrite(s) ? cases[s] : 0.0; };
    if (terme.recurrente) {
        if (terme.n < valeurSuite(kSuiteIndiceCache)) {
            if (terme.ordreDeux) {
                valeurSuite(kSuiteIndiceCache) = terme.m + 1;
                valeurSuite(kSuiteTermeCache) = valeurSuite(kSuiteDeuxiemeTerme);
                valeurSuite(kSuiteTermeAvantCache) = valeurSuite(kSuitePremierTerme);
            } else {
                valeurSuite(kSuiteIndiceCache) = terme.m;
                valeurSuite(kSuiteTermeCache) = valeurSuite(kSuitePremierTerme);
            }
        }
        cases[p1] = valeurSuite(kSuiteIndiceCache) + 1;
        cases[p2] = valeurSuite(kSuiteTermeCache);
        if (terme.ordreDeux)
            cases[p3] = valeurSuite(kSuiteTermeAvantCache);
    }
    bool echec = false;
    for (;;) {
        echec = ExecuteOperations(figure, cases, ecrites, octets, debut, objet, profondeur);
        if (!terme.recurrente)
            break;
        if (echec) {
            valeurSuite(kSuiteIndiceEchec) = cases[p1];
            break;
        }
        if (cases[p1] >= terme.n) {
            valeurSuite(kSuiteIndiceCache) = terme.n;
            valeurSuite(kSuiteTermeCache) = lit(kCaseResultat);
            if (terme.ordreDeux)
                valeurSuite(kSuiteTermeAvantCache) = cases[p2];
            break;
        }
        cases[p1] += 1;
        if (terme.ordreDeux)
            cases[p3] = cases[p2];
        cases[p2] = lit(kCaseResultat);
    }
    if (!echec) {
        resultat = lit(kCaseResultat);
        resultat2 = lit(kCaseResultat + 1);
    }
    erreur = echec;
}

} // namespace kormila
