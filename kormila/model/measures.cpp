// Expression values of objects and the numeric measures.
#include <cmath>

#include "computation.h"
#include "computation_codes.h"
#include "expression_compiler.h"
#include "geometry.h"
#include "real_maths.h"
#include "stored_expression.h"
#include "style.h"

namespace kormila {

using namespace calcul;

Real6 ValeurExpressionObjet(Figure& f, int objet, int n, int k) {
    auto& o = f.ObjetsFigure[objet];
    if (n < 1 || n > o.NombreExpressions) {
        Invalide(f, objet, kMotifCalculImpossible);
        return 0;
    }
    const auto e = static_cast<std::uint16_t>(o.PremiereExpression + n - 1);
    if (e < 1 || e > f.ExpressionsUtilisees) {
        Invalide(f, objet, kMotifCalculImpossible);
        return 0;
    }
    const ExpressionObjet& expr = f.ExpressionsObjets[e];
    if (expr.ExpressionConstante)
        return k >= 1 && k <= o.NombreValeurs ? V(f, objet, k) : 0;
    ArgumentsAppel arguments{};
    Real6 x = 0, y = 0;
    bool erreur = false;
    EvaluateurVectoriel(f, static_cast<std::uint8_t>(objet), e, 0, arguments, x, y, erreur);
    if (erreur) {
        Invalide(f, objet, kMotifCalculImpossible);
        return 0;
    }
    Ecrit(f, objet, k, x);
    if (expr.LongueurListe >= 1 && f.PoolListes[expr.DebutListe] == kTypeVecteur)
        Ecrit(f, objet, k + 1, y);
    return x;
}

namespace {

// Expression n as a vector kept in values k, k + 1.
bool VecteurExpression(Figure& f, int i, int n, int k, Real6& x, Real6& y) {
    if (!Evalue(f, i, n, k, x))
        return false;
    y = V(f, i, k + 1);
    return true;
}

Real6 EnUnite(const ObjetFigure& o, Real6 angle) {
    return AngleEnDegres(o) ? angle * 180 / kPi : angle;
}

} // namespace

void CalculeMesure(Figure& f, int i) {
    auto& o = f.ObjetsFigure[i];
    const int a1 = A(f, i, 1), a2 = A(f, i, 2), a3 = A(f, i, 3);
    const Real6 u = UniteLongueur(f, i);
    switch (o.CodeConstruction) {
    case 76:
        Ecrit(f, i, 1, LongueurVecteur(f, a1, a2) / u);
        break;
    case 77:
        Ecrit(f, i, 1, V(f, a1, 3) / u);
        break;
    case 78: {
        Real6 ux, uy, vx, vy;
        VecteurDirecteur(f, a1, a2, ux, uy);
        VecteurDirecteur(f, a1, a3, vx, vy);
        Ecrit(f, i, 1, std::fabs(ux * vy - uy * vx) / 2 / (u * u));
        break;
    }
    case 79: {
        Real6 ux, uy;
        if (!Unitaire(f, a2, a3, ux, uy)) {
            Invalide(f, i, 438);
            break;
        }
        Real6 x = 0, y = 0;
        CoordonneesDansRepere(f, a1, ux, uy, x, y);
        if (std::fabs(x) < 1e-10) {
            Invalide(f, i, 441);
            break;
        }
        o.NonValide = false;
        Ecrit(f, i, 1, y / x);
        break;
    }
    case 80: {
        bool nul = false;
        const Real6 d = DistancePointDroiteObjets(f, a1, a2, a3, nul);
        if (nul) {
            Invalide(f, i, 438);
            break;
        }
        o.NonValide = false;
        Ecrit(f, i, 1, d / u);
        break;
    }
    case 81: {
        Real6 x1, y1, x2, y2;
        if (!VecteurExpression(f, i, 1, 2, x1, y1) || !VecteurExpression(f, i, 2, 4, x2, y2))
            break;
        Ecrit(f, i, 1, (x1 * x2 + y1 * y2) / (u * u));
        break;
    }
    case 82: {
        Real6 ux, uy, vx, vy;
        VecteurDirecteur(f, a2, a3, ux, uy);
        VecteurDirecteur(f, a2, a1, vx, vy);
        o.NonValide = !Colineaires(ux, uy, vx, vy);
        if (o.NonValide) {
            o.MotifNonValidite = 432;
            break;
        }
        if (std::fabs(ux) > 1e-10)
            Ecrit(f, i, 1, vx / ux);
        else if (std::fabs(uy) > 1e-10)
            Ecrit(f, i, 1, vy / uy);
        else
            Invalide(f, i, 438);
        break;
    }
    case 83: {
        Real6 ux, uy, wx, wy;
        if (!Unitaire(f, a2, a1, ux, uy) || !Unitaire(f, a2, a3, wx, wy)) {
            Invalide(f, i, 418);
            break;
        }
        o.NonValide = false;
        Ecrit(f, i, 1, EnUnite(o, ArcCosinus(ux * wx + uy * wy)));
        break;
    }
    case 84: {
        Real6 x1, y1, x2, y2;
        if (!VecteurExpression(f, i, 1, 2, x1, y1) || !VecteurExpression(f, i, 2, 4, x2, y2))
            break;
        const Real6 l1 = Hypotenuse(x1, y1), l2 = Hypotenuse(x2, y2);
        if (l1 < 1e-10 || l2 < 1e-10) {
            Invalide(f, i, 439);
            break;
        }
        x1 /= l1, y1 /= l1, x2 /= l2, y2 /= l2;
        Real6 theta = ArcCosinus(x1 * x2 + y1 * y2);
        if (x1 * y2 - y1 * x2 < 0)
            theta = -theta;
        o.NonValide = false;
        Ecrit(f, i, 1, EnUnite(o, theta));
        break;
    }
    case 85:
    case 86: {
        Real6 x = 0, y = 0;
        CoordonneesPointDansRepere(f, a2, a1, x, y);
        Ecrit(f, i, 1, o.CodeConstruction == 85 ? x : y);
        break;
    }
    case 87:
    case 88: {
        Real6 vx, vy;
        if (!VecteurExpression(f, i, 1, 2, vx, vy))
            break;
        Real6 x = 0, y = 0;
        CoordonneesDansRepere(f, a1, vx, vy, x, y);
        Ecrit(f, i, 1, o.CodeConstruction == 87 ? x : y);
        break;
    }
    case 97: {
        Real6 x = 0, y = 0;
        CoordonneesPointDansRepere(f, a2, a1, x, y);
        Ecrit(f, i, 4, x);
        Ecrit(f, i, 5, y);
        break;
    }
    default:
        break;
    }
}

} // namespace kormila
