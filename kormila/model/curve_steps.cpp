#include "curve_steps.h"

#include <algorithm>
#include <cmath>

#include "accessors.h"
#include "computation_codes.h"
#include "expression_compiler.h"
#include "real_maths.h"

namespace kormila {

int ChargeProgrammeStocke(Figure& f, int porteur, int e, int unite, Real6 valeurConstante,
                          ProgrammeCalcul& p) {
    p.ProgrammeConstant = true;
    p.EchecCalcul = false;
    p.Cases[kCaseResultat] = valeurConstante;
    const auto& o = f.ObjetsFigure[porteur];
    if (e < o.PremiereExpression || e >= o.PremiereExpression + o.NombreExpressions || e < 1 ||
        e > f.ExpressionsUtilisees) {
        p.EchecCalcul = true;
        return kPremiereCaseParametre;
    }
    const ExpressionObjet& expr = f.ExpressionsObjets[e];
    if (expr.ExpressionConstante)
        return kPremiereCaseParametre;
    const int longueur = expr.LongueurListe;
    if (longueur < 4 || longueur > kLongueurMaxProgramme ||
        longueur > static_cast<int>(p.Code.size()) - 1 ||
        expr.DebutListe + longueur - 1 > f.ListesUtilisees) {
        p.EchecCalcul = true;
        return kPremiereCaseParametre;
    }
    for (int k = 1; k <= longueur; ++k)
        p.Code[k] = f.PoolListes[expr.DebutListe + k - 1];
    const int nombreObjets = p.Code[2], nombreParametres = p.Code[3];
    auto objetValide = [&](int objet) { return objet >= 1 && objet <= f.NombreObjets; };
    if (longueur < nombreParametres + nombreObjets + 5) {
        // No operation: one object's value, or the parameter itself.
        if (nombreObjets == 1) {
            if (!objetValide(p.Code[4]))
                p.EchecCalcul = true;
            else
                p.Cases[kCaseResultat] = ValeurObjet1(f, p.Code[4]);
            return kPremiereCaseParametre;
        }
        return kCaseResultat;
    }
    const int constantes = expr.NombreConstantesExpr;
    if (constantes > kDerniereCaseConstante - kPremiereCaseConstante + 1 ||
        expr.PremiereConstante + constantes - 1 > static_cast<int>(kLimiteConstantes)) {
        p.EchecCalcul = true;
        return kPremiereCaseParametre;
    }
    for (int k = 0; k < constantes; ++k)
        p.Cases[kPremiereCaseConstante + k] = f.PoolConstantes[expr.PremiereConstante + k];
    int curseur = kPremiereCaseObjet;
    for (int k = 1; k <= nombreObjets; ++k) {
        const int objet = p.Code[3 + k];
        if (!objetValide(objet)) {
            p.EchecCalcul = true;
            return kPremiereCaseParametre;
        }
        const auto genre = f.ObjetsFigure[objet].GenreObjet;
        if (genre == kTypeFonction || genre == kTypeSuite)
            continue;
        const bool deux = genre == kTypePoint || genre == kTypeVecteur;
        if (curseur + (deux ? 1 : 0) > kDerniereCaseObjetMax) {
            p.EchecCalcul = true;
            return kPremiereCaseParametre;
        }
        p.Cases[curseur++] = ValeurObjet1(f, objet);
        if (deux)
            p.Cases[curseur++] = ValeurObjet2(f, objet);
    }
    p.Cases[kCaseUnite] = UniteLongueur(f, unite);
    p.LongueurCode = static_cast<std::uint8_t>(longueur);
    p.DebutOperations = static_cast<std::uint8_t>(nombreParametres + nombreObjets + 4);
    p.ProgrammeConstant = false;
    return kPremiereCaseParametre;
}

namespace {

bool Execute(Figure& f, ProgrammeCalcul& p, int caseParametre, Real6 t, Real6& resultat) {
    if (p.ProgrammeConstant && p.EchecCalcul)
        return false;
    p.Cases[caseParametre] = t;
    EvalueProgramme(f, p);
    resultat = p.Cases[kCaseResultat];
    return !p.EchecCalcul;
}

} // namespace

void PointDeParametre(EtatEchantillonnage& s, Real6 t, Real6& x, Real6& y, bool& erreur) {
    Figure& f = *s.figure;
    Real6 r = 0;
    erreur = !Execute(f, s.Programme1, s.CaseParametre1, t, r);
    if (s.Polaire) {
        x = std::cos(t) * r;
        y = std::sin(t) * r;
    } else {
        x = t;
        y = r;
    }
    if (s.Parametree) {
        Real6 px = 0;
        if (!Execute(f, s.Programme2, s.CaseParametre2, t, px))
            erreur = true;
        x = px;
    }
}

void TermeSuivantSuite(EtatEchantillonnage& s, bool& erreur) {
    auto& p = s.Programme1;
    p.Cases[kPremiereCaseParametre] = s.RangTerme + 1;
    p.Cases[kPremiereCaseParametre + 1] = s.DernierTerme;
    if (s.SuiteOrdreDeux)
        p.Cases[kPremiereCaseParametre + 2] = s.AvantDernierTerme;
    EvalueProgramme(*s.figure, p);
    erreur = p.EchecCalcul;
    if (s.SuiteOrdreDeux)
        s.AvantDernierTerme = s.DernierTerme;
    s.DernierTerme = p.Cases[kCaseResultat];
    ++s.RangTerme;
}

void ControleMilieu(EtatEchantillonnage& s) {
    Real6 mx = 0, my = 0;
    bool erreur = false;
    PointDeParametre(s, (s.ParametrePrecedent + s.ParametreCourant) / 2, mx, my, erreur);
    if (erreur) {
        s.EtatPas = 1;
        return;
    }
    Real6 ax = mx - s.PointPrecedent[0], ay = my - s.PointPrecedent[1];
    Real6 bx = s.PointCourant[0] - mx, by = s.PointCourant[1] - my;
    const bool aNul = !NormaliseSiNonNul(ax, ay);
    const bool bNul = !NormaliseSiNonNul(bx, by);
    if (aNul || bNul || DirectionsProches(ax, ay, bx, by)) {
        s.EtatPas = 2;
        s.DirectionPrecedente = {bx, by};
    } else {
        s.EtatPas = 1;
    }
}

void EvaluePointSuivant(EtatEchantillonnage& s) {
    bool erreur = false;
    PointDeParametre(s, s.ParametreCourant, s.PointCourant[0], s.PointCourant[1], erreur);
    if (erreur) {
        s.EtatPas = 0;
        return;
    }
    if (s.EtatPas == 0) {
        s.EtatPas = 1;
        return;
    }
    if (s.GrapheSuite)
        return;
    if (s.EtatPas == 1) {
        ControleMilieu(s);
        return;
    }
    // The previous direction is kept aside before the new step replaces it.
    const auto precedente = s.DirectionPrecedente;
    Real6 dx = s.PointCourant[0] - s.PointPrecedent[0];
    Real6 dy = s.PointCourant[1] - s.PointPrecedent[1];
    const bool nul = !NormaliseSiNonNul(dx, dy);
    s.DirectionPrecedente = {dx, dy};
    if (nul) {
        s.EtatPas = 2;
        return;
    }
    s.ProduitDirections = ProduitScalaire(precedente[0], precedente[1], dx, dy);
    if (s.ProduitDirections > 0.95)
        s.EtatPas = 2;
    else if (s.ProduitDirections < 0.1)
        s.EtatPas = 1;
    else
        ControleMilieu(s);
}

void EmetPointCourbe(EtatEchantillonnage& s) {
    Figure& f = *s.figure;
    const auto& c = s.CoefficientsPixels;
    const Real6 x = s.PointCourant[0], y = s.PointCourant[1];
    const Real6 px = c[0] * x + c[1] * y + c[2];
    const Real6 py = c[3] * x + c[4] * y + c[5];
    if (PointTrace* point = calcul::PointObjet(f, s.objet, s.NombrePointsEmis)) {
        CodePointTrace(px, py, s.DebutMorceau || s.EtatPas == 1, *point);
        s.DebutMorceau = false;
        ++s.NombrePointsEmis;
    }
}

void AvancePas(EtatEchantillonnage& s) {
    EvaluePointSuivant(s);
    if (s.EtatPas != 0) {
        s.PointPrecedent = s.PointCourant;
        s.ParametrePrecedent = s.ParametreCourant;
        EmetPointCourbe(s);
    }
}

} // namespace kormila
