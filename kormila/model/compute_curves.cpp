// Curves and graphs: their bounds and point count, then the sampling of their
// pixel points, and the graphs of sequences with their stored term state.
#include <algorithm>
#include <cmath>

#include "computation.h"
#include "computation_codes.h"
#include "curve_steps.h"
#include "real_maths.h"
#include "stored_expression.h"
#include "style.h"

namespace kormila {

using namespace calcul;

namespace {

// The integer n stands for, when it is one from bas to haut.
bool EntierEntre(Real6& n, Real6 bas, Real6 haut) {
    if (!EstEntier(n))
        return false;
    n = Nint(n);
    return n >= bas && n <= haut;
}

// Expression n of object porteur, by number, as the program of the state.
int Charge(EtatEchantillonnage& s, int porteur, int n, int valeur, ProgrammeCalcul& p) {
    Figure& f = *s.figure;
    const auto& o = f.ObjetsFigure[porteur];
    const int e = o.PremiereExpression + n - 1;
    const Real6 constante = valeur <= o.NombreValeurs ? V(f, porteur, valeur) : 0;
    return ChargeProgrammeStocke(f, porteur, n <= o.NombreExpressions ? e : 0, s.objet, constante,
                                 p);
}

// Stores (x, y) as the next point with the state as it is.
void Stocke(EtatEchantillonnage& s, Real6 x, Real6 y) {
    s.PointCourant = {x, y};
    EmetPointCourbe(s);
}

// The terms of a recurrent sequence from index i0 to i1 (first index p).
void TermesRecurrents(EtatEchantillonnage& s, int suite, int i0, int i1) {
    Figure& f = *s.figure;
    auto vs = [&](int k) -> Real6& { return SlotValeur(f, suite, k); };
    const int p = static_cast<int>(Nint(vs(kSuitePremierIndice)));
    if (i0 == p) {
        s.EtatPas = 1;
        Stocke(s, p, vs(kSuitePremierTerme));
        if (++i0 > i1)
            return;
    }
    if (s.SuiteOrdreDeux && i0 == p + 1) {
        s.EtatPas = 1;
        Stocke(s, p + 1, vs(kSuiteDeuxiemeTerme));
        if (++i0 > i1)
            return;
    }
    const int parametre = Charge(s, suite, 2, kSuiteTermeConstant, s.Programme1);
    auto& prog = s.Programme1;
    if (prog.EchecCalcul)
        return;
    if (prog.ProgrammeConstant) {
        // A constant, one object, or one formal parameter: no term to evaluate.
        const ExpressionObjet* expr = nullptr;
        const auto& o = f.ObjetsFigure[suite];
        if (o.NombreExpressions >= 2)
            expr = &f.ExpressionsObjets[o.PremiereExpression + 1];
        int indice = 0;
        if (parametre == kCaseResultat && expr && !expr->ExpressionConstante)
            indice = f.PoolListes[expr->DebutListe + expr->LongueurListe - 1];
        // Terms of a sequence are isolated points, like every other term.
        s.EtatPas = 1;
        for (int n = i0; n <= i1; ++n) {
            Real6 u = prog.Cases[kCaseResultat];
            if (indice == 1)
                u = n;
            else if (indice == 2)
                u = vs(s.SuiteOrdreDeux ? kSuiteDeuxiemeTerme : kSuitePremierTerme);
            else if (indice == 3)
                u = vs((n - p) % 2 == 0 ? kSuitePremierTerme : kSuiteDeuxiemeTerme);
            Stocke(s, n, u);
        }
        return;
    }
    s.RangTerme = static_cast<int>(Nint(vs(kSuiteIndiceCache)));
    if (s.SuiteOrdreDeux && s.RangTerme - 1 == i0) {
        s.EtatPas = 1;
        Stocke(s, i0, vs(kSuiteTermeAvantCache));
        if (++i0 > i1)
            return;
    }
    if (i0 == s.RangTerme) {
        s.EtatPas = 1;
        Stocke(s, i0, vs(kSuiteTermeCache));
        if (++i0 > i1)
            return;
    }
    if (i0 < s.RangTerme) {
        if (s.SuiteOrdreDeux) {
            s.RangTerme = p + 1;
            s.DernierTerme = vs(kSuiteDeuxiemeTerme);
            s.AvantDernierTerme = vs(kSuitePremierTerme);
        } else {
            s.RangTerme = p;
            s.DernierTerme = vs(kSuitePremierTerme);
        }
    } else {
        s.DernierTerme = vs(kSuiteTermeCache);
        if (s.SuiteOrdreDeux)
            s.AvantDernierTerme = vs(kSuiteTermeAvantCache);
    }
    bool erreur = false;
    while (s.RangTerme < i0 - 1) {
        TermeSuivantSuite(s, erreur);
        if (erreur) {
            vs(kSuiteIndiceEchec) = s.RangTerme;
            return;
        }
    }
    while (s.RangTerme < i1) {
        TermeSuivantSuite(s, erreur);
        if (erreur) {
            vs(kSuiteIndiceEchec) = s.RangTerme;
            return;
        }
        s.EtatPas = 1;
        Stocke(s, s.RangTerme, s.DernierTerme);
    }
}

void CalculeCourbe(Figure& f, int i) {
    auto& o = f.ObjetsFigure[i];
    if (!EstDessine(o.StyleObjet))
        return;
    Real6 v = 0;
    if (o.CodeConstruction != 122 && !Evalue(f, i, 3, 1, v))
        return;
    if (!Evalue(f, i, 2, 4, v) || !Evalue(f, i, 1, 3, v))
        return;
    EchantillonneCourbe(f, A(f, i, 1), i);
}

constexpr CalculDeCode kCalculs[] = {
    {26, CalculeCourbe},  {59, CalculeCourbe},  {120, CalculeCourbe},
    {121, CalculeCourbe}, {122, CalculeCourbe},
};

} // namespace

std::span<const CalculDeCode> calcul::CalculsCourbes() {
    return kCalculs;
}

void EchantillonneCourbe(Figure& f, int r, int i) {
    auto& o = f.ObjetsFigure[i];
    const auto code = o.CodeConstruction;
    EtatEchantillonnage s;
    s.figure = &f;
    s.objet = i;
    s.Polaire = code == 120;
    s.Parametree = code == 26;
    s.GrapheSuite = code == 122;
    int suite = 0;
    bool recurrente = false;
    if (s.GrapheSuite) {
        suite = A(f, i, 2);
        const auto codeSuite = f.ObjetsFigure[suite].CodeConstruction;
        if (f.ObjetsFigure[suite].GenreObjet != kTypeSuite) {
            Invalide(f, i, kMotifBornes);
            return;
        }
        recurrente = codeSuite != 149;
        s.SuiteOrdreDeux = codeSuite == 151;
    }
    Real6 n = 0;
    if (!s.GrapheSuite) {
        n = V(f, i, 1);
        if (!EntierEntre(n, 2, 1000)) {
            Invalide(f, i, kMotifNombrePoints);
            return;
        }
    }
    s.NombrePointsEmis = 1;
    s.EtatPas = 0;
    s.DebutMorceau = true;
    Real6 t0 = V(f, i, 3), t1 = V(f, i, 4);
    if (t0 > t1)
        std::swap(t0, t1);
    const Real6 e = f.Echelle;
    s.CoefficientsPixels = {V(f, r, 3) * e,  V(f, r, 5) * e,  V(f, r, 1) * e + f.OrigineX,
                            -V(f, r, 4) * e, -V(f, r, 6) * e, f.OrigineY - V(f, r, 2) * e};
    if (code == 59 || code == 121 || code == 122) {
        t0 = std::max(t0, V(f, r, 7));
        t1 = std::min(t1, V(f, r, 8));
        if (t0 > t1) {
            Invalide(f, i, kMotifHorsFenetre);
            return;
        }
    }
    Real6 pas = 0;
    int i0 = 0, i1 = 0;
    if (s.GrapheSuite) {
        t0 = std::max(t0, V(f, suite, kSuitePremierIndice));
        t1 = std::min(t1, 30000.0);
        if (recurrente && V(f, suite, kSuiteIndiceEchec) > 0)
            t1 = std::min(t1, V(f, suite, kSuiteIndiceEchec) - 1);
        if (t0 > t1) {
            Invalide(f, i, kMotifBornes);
            return;
        }
        // A bound within 1e-6 of an integer is that integer.
        i0 = static_cast<int>(EstEntier(t0) ? Nint(t0) : std::ceil(t0));
        i1 = static_cast<int>(EstEntier(t1) ? Nint(t1) : std::floor(t1));
        if (i0 > i1) {
            Invalide(f, i, kMotifBornes);
            return;
        }
        if (i1 - i0 + 1 > 1000)
            i1 = i0 + 999;
        t0 = i0;
        pas = 1;
        n = i1 - i0 + 1;
    } else {
        if (t1 - t0 < 1e-10) {
            Invalide(f, i, kMotifBornes);
            return;
        }
        pas = (t1 - t0) / (n - 1);
    }
    if (recurrente) {
        TermesRecurrents(s, suite, i0, i1);
    } else {
        if (code == 26) {
            s.CaseParametre1 = Charge(s, i, 5, 6, s.Programme1);
            s.CaseParametre2 = Charge(s, i, 4, 5, s.Programme2);
        } else if (code == 59) {
            s.CaseParametre1 = Charge(s, A(f, i, 2), 1, 1, s.Programme1);
        } else if (code == 122) {
            s.CaseParametre1 = Charge(s, suite, 2, kSuiteTermeConstant, s.Programme1);
        } else {
            s.CaseParametre1 = Charge(s, i, 4, 5, s.Programme1);
        }
        const int total = static_cast<int>(n);
        for (int k = 1; k <= total; ++k) {
            s.ParametreCourant = (k - 1) * pas + t0;
            AvancePas(s);
        }
    }
    const int c = s.NombrePointsEmis - 1;
    Ecrit(f, i, 2, c);
    if (c == 0)
        Invalide(f, i, kMotifCourbeVide);
}

} // namespace kormila
