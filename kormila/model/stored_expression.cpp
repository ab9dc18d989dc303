#include "stored_expression.h"

#include <algorithm>
#include <cmath>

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
                         std::uint8_t suite, ArgumentsAppel arguments, Real6& resultat,
                         Real6& resultat2, bool& erreur, int profondeur) {
    erreur = false;
    if (profondeur > kProfondeurMax || expression < 1 || expression > figure.ExpressionsUtilisees) {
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

    // The program is copied into a holder of its largest size; a longer stored
    // one, or one whose header does not fit its length, is never run.
    // Only the bytes copied below are ever read (the runner checks the length).
    std::array<std::uint8_t, kLongueurMaxProgramme + 1> code;
    const int longueur = expr.LongueurListe;
    if (longueur < 4 || longueur > kLongueurMaxProgramme ||
        expr.DebutListe + longueur - 1 > figure.ListesUtilisees) {
        erreur = true;
        return;
    }
    for (int k = 1; k <= longueur; ++k)
        code[k] = figure.PoolListes[expr.DebutListe + k - 1];
    const std::uint8_t typeResultat = code[1];
    const int nombreObjets = code[2];
    const int nombreParametres = code[3];

    if (longueur < nombreParametres + nombreObjets + 5) {
        if (nombreObjets == 1) {
            const int o = code[4];
            if (o < 1 || o > figure.NombreObjets) {
                erreur = true;
                return;
            }
            resultat = ValeurObjet1(figure, o);
            if (typeResultat == kTypeVecteur)
                resultat2 = ValeurObjet2(figure, o);
            return;
        }
        int i = code[longueur];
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

    // Intermediate slots are written before they are read; the others start at 0.
    std::array<Real6, kDerniereCase + 1> cases;
    std::fill_n(cases.begin(), kPremiereCaseIntermediaire, 0.0);
    for (int k = 1; k <= 9; ++k)
        cases[kPremiereCaseParametre + k - 1] = arguments[k];
    const int nombreConstantes = expr.NombreConstantesExpr;
    if (nombreConstantes > kDerniereCaseConstante - kPremiereCaseConstante + 1) {
        erreur = true;
        return;
    }
    for (int k = 0; k < nombreConstantes; ++k)
        cases[kPremiereCaseConstante + k] = figure.PoolConstantes[expr.PremiereConstante + k];
    int curseur = kPremiereCaseObjet;
    for (int k = 1; k <= nombreObjets; ++k) {
        const int o = code[3 + k];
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

    const int debut = nombreParametres + nombreObjets + 4;
    const Real6 unite = UniteLongueur(figure, objet);
    const int p1 = kPremiereCaseParametre, p2 = p1 + 1, p3 = p1 + 2;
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
        echec = ExecuteOperations(figure, cases, code, debut, longueur, unite, profondeur);
        if (!terme.recurrente)
            break;
        if (echec) {
            valeurSuite(kSuiteIndiceEchec) = cases[p1];
            break;
        }
        if (cases[p1] >= terme.n) {
            valeurSuite(kSuiteIndiceCache) = terme.n;
            valeurSuite(kSuiteTermeCache) = cases[kCaseResultat];
            if (terme.ordreDeux)
                valeurSuite(kSuiteTermeAvantCache) = cases[p2];
            break;
        }
        cases[p1] += 1;
        if (terme.ordreDeux)
            cases[p3] = cases[p2];
        cases[p2] = cases[kCaseResultat];
    }
    if (!echec) {
        resultat = cases[kCaseResultat];
        resultat2 = cases[kCaseResultat + 1];
    }
    erreur = echec;
}

} // namespace kormila
