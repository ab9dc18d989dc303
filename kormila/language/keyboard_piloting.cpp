/*
 * Turns an arrow-key press into one step of the figure's piloted object. The key is mapped to a
 * direction from the object's construction code, the step size comes from the object's stored step
 * scaled by the window width or by a length of its support, and the object's parameter slots move
 * by that step. After a move the object and its dependents are recomputed and the move is exported
 * as a keyboard move. A code-1 point with a stuck target is put back on it when they still
 * coincide, and points stuck to anything that moved are re-placed. Step text and step scaling read
 * and write the slot whose index is the object's value count.
 */
#include "keyboard_piloting.h"

#include <cmath>

#include "accessors.h"
#include "analysis_commands.h"
#include "computation.h"
#include "creation_services.h"
#include "datum_values.h"
#include "geometry.h"
#include "movement_export.h"
#include "number_text.h"
#include "pilot_marking.h"
#include "real_maths.h"
#include "services.h"
#include "style.h"

namespace kormila {

namespace {

// Objects are indexed from 1 and there is no bound check here, so callers must pass an index
// already checked against NombreObjets.
const ObjetFigure& Entree(const Figure& f, int i) {
    return f.ObjetsFigure[std::size_t(i)];
}

// The piloted index must lie in 1..NombreObjets and name a valid object; OrienteTouchesPilotage
// and PiloteClavier return early when it does not.
bool Pilotable(const Figure& f) {
    const int i = f.ObjetPilote;
    return i >= 1 && i <= f.NombreObjets && !Entree(f, i).NonValide;
}

// Width of the window in figure units (Roxy's left and right edges).
Real6 LargeurVue(const Figure& f) {
    return f.PoolValeurs[8] - f.PoolValeurs[7];
}

// Rounds a step to whole units, either by pixel rounding or with Nint, and never lets it fall
// below 1: with Nint, 0.4 gives 0 and so 1.
Real6 AuMoinsUn(Real6 v, bool pixel) {
    const Real6 r = pixel ? Real6(ArrondiPixel(v)) : Nint(v);
    return r < 1 ? 1 : r;
}

// d / q, or no step at all when the length it is measured against vanished.
Real6 Rapport(Real6 d, Real6 q) {
    // A NaN or infinite q also gives 0, so the divisor can never make the step NaN: Rapport(5, 0)
    // is 0 and Rapport(5, 2) is 2.5.
    return q == 0 || !std::isfinite(q) ? 0 : d / q;
}

// The step is kept in the object's last value slot, whose index equals its value count; 0 means
// the object has no step slot.
int IndicePas(const ObjetFigure& o) {
    return o.NombreValeurs;
}

// Only objects in s from index 9 upward are recomputed, in increasing index order; lower indices
// are never touched.
void Recalcule(Figure& f, const Ensemble& s) {
    for (int i = 9; i <= f.NombreObjets; ++i)
        if (s.test(std::size_t(i)))
            CalculeObjet(f, i);
}

// Copies the target's first two values into the point's first two slots, which moves the point
// onto the target; nothing is recomputed here.
void PlaceSur(Figure& f, int point, int cible) {
    SlotValeur(f, point, 1) = ValeurObjet1(f, cible);
    SlotValeur(f, point, 2) = ValeurObjet2(f, cible);
}

// True only while the target is valid and both coincide; used after a move to decide whether a
// stuck point still sits on its target.
bool Colle(const Figure& f, int point, int cible) {
    return !Entree(f, cible).NonValide && PointsConfondus(f, point, cible);
}

// Wraps an integer variable in an interval round its whole numbers; false when
// it holds fewer than two.
bool BoucleEntier(Figure& f, int i, Real6 d, Real6 w) {
    Real6 n = 0, m = 0;
    BornesEntieres(f, i, n, m);
    if (n < 2)
        return false;
    // With n = 5, m = 0, an old value of 4 and d = 2, v is 6 and wraps to 1, so the result always
    // lands in [0, n) before it is stored divided by w in slot 4.
    Real6 v = ValeurObjet1(f, i) + d - m;
    v -= std::floor(v / n) * n;
    SlotValeur(f, i, 4) = v / w;
    return true;
}

// The move of step 4; false when the object cannot go that way (nothing changed).
bool DeplaceParametres(Figure& f, int i, int sens, Real6 d) {
    const ObjetFigure& o = Entree(f, i);
    const bool monte = sens == 2;
    const bool boucle = PilotageEnBoucle(o);
    switch (o.CodeConstruction) {
    // Codes 1 and 2 keep their two parameters in adjacent slots (1–2 or 3–4): up and down change
    // the second, right raises the first, and any other direction lowers it.
    case 1:
    case 2: {
        const int x = o.CodeConstruction == 1 ? 1 : 3;
        switch (sens) {
        case 2: SlotValeur(f, i, x + 1) += d; break;
        case 3: SlotValeur(f, i, x + 1) -= d; break;
        case 4: SlotValeur(f, i, x) += d; break;
        default: SlotValeur(f, i, x) -= d; break;
        }
        return true;
    }
    // The step is a fraction of the antecedent's extent, its height for vertical keys and its
    // width otherwise: with a width of 200 and d = 10, slot 3 moves by 0.05.
    case 3: {
        const int c = Antecedent1(f, i);
        const Real6 w = ValeurObjet3(f, c) - ValeurObjet1(f, c);
        const Real6 h = ValeurObjet4(f, c) - ValeurObjet2(f, c);
        const bool vertical = sens == 2 || sens == 3;
        const Real6 pas = Rapport(d, vertical ? h : w);
        Real6& v = SlotValeur(f, i, vertical ? 4 : 3);
        // At the edge the point stays, but the step still counts as a move.
        if ((sens == 2 || sens == 4) && v < 1 - pas)
            v += pas;
        else if ((sens == 3 || sens == 5) && v > pas)
            v -= pas;
        return true;
    }
    // These codes add or subtract d from slot 3 with no bound.
    case 6:
    case 7:
    case 112:
        SlotValeur(f, i, 3) += monte ? d : -d;
        return true;
    // Slot 3 is clamped to [0, 1] for codes 4 and 8 and only floored at 0 for code 5; a press made
    // at the bound returns false, so nothing is recomputed or exported.
    case 4:
    case 5:
    case 8: {
        Real6& t = SlotValeur(f, i, 3);
        const bool borne = o.CodeConstruction != 5;
        if (monte) {
            if (borne && t == 1)
                return false;
            t += d;
            if (borne && t > 1)
                t = 1;
        } else {
            if (t == 0)
                return false;
            t -= d;
            if (t < 0)
                t = 0;
        }
        return true;
    }
    // Without looping, slot 4 stays in [0, 1]. With looping, passing 1 subtracts 1 and going below
    // 0 adds 1, but a negative value above -1e-10 snaps to 0 instead of jumping to the far end.
    case 75: {
        Real6& t = SlotValeur(f, i, 4);
        if (monte) {
            if (!boucle && t == 1)
                return false;
            t += d;
            if (t > 1)
                t = boucle ? t - 1 : 1;
        } else {
            if (!boucle && t == 0)
                return false;
            t -= d;
            if (t < 0)
                t = boucle && t < -1e-10 ? t + 1 : 0;
        }
        return true;
    }
    // d is measured against the span |value3 − value2|, so slot 4 moves in fractions of it. A very
    // large d or a zero span refuses the move. When looping and t leaves [0, 1], BoucleEntier
    // wraps it instead; if it cannot, the old value comes back.
    case 74: {
        const Real6 w = std::fabs(ValeurObjet3(f, i) - ValeurObjet2(f, i));
        if (std::fabs(d) > 1e8 || w == 0)
            return false;
        if (!monte)
            d = -d;
        Real6& t = SlotValeur(f, i, 4);
        const Real6 avant = t;
        if (monte ? (!boucle && t == 1) : (!boucle && t == 0))
            return false;
        t += d / w;
        if (t > 1 || t < 0) {
            if (!boucle) {
                t = t > 1 ? 1 : 0;
            } else if (!BoucleEntier(f, i, d, w)) {
                SlotValeur(f, i, 4) = avant;
                return false;
            }
        }
        return true;
    }
    case 115:
    case 116:
        SlotValeur(f, i, 1) += monte ? d : -d;
        return true;
    default:
        return false;
    }
}

} // namespace

// Fills SensTouchesPilotage, in the order up, down, right, left, with the direction each key
// applies. Codes 1–3 keep the keys as they are. For codes moved along a direction vector, the key
// pointing toward positive x or y steps forward (2) and its opposite steps back (3). Code 8 takes
// that vector from its first antecedent's antecedents. The remaining listed codes map up and right
// to 2 and down and left to 3, and any other code leaves the array as it was.
void OrienteTouchesPilotage(Figure& f) {
    if (!Pilotable(f))
        return;
    const int i = f.ObjetPilote;
    auto& sens = f.SensTouchesPilotage;
    switch (Entree(f, i).CodeConstruction) {
    case 1:
    case 2:
    case 3:
        sens = {2, 3, 4, 5};
        break;
    case 4:
    case 5:
    case 6:
    case 8:
    case 112: {
        int a = Antecedent1(f, i), b = Antecedent2(f, i);
        if (Entree(f, i).CodeConstruction == 8) {
            const int arc = a;
            a = Antecedent1(f, arc);
            b = Antecedent2(f, arc);
        }
        Real6 vx = 0, vy = 0;
        VecteurDirecteur(f, a, b, vx, vy);
        sens[2] = vx > 0 ? 2 : 3;
        sens[3] = vx > 0 ? 3 : 2;
        sens[0] = vy > 0 ? 2 : 3;
        sens[1] = vy > 0 ? 3 : 2;
        break;
    }
    case 7:
    case 74:
    case 75:
    case 115:
    case 116:
        sens = {2, 3, 2, 3};
        break;
    default:
        break;
    }
}

// The stored step is converted by the window width w or by a length of the object's support,
// depending on the code and on kDrapeauBit4. The flag works the opposite way between codes: it
// triggers the conversion for code 4 and skips it for codes 5 and 6. For code 1 with the flag
// clear, a step of 0.01 with w = 20 gives 0.2.
Real6 PasEffectif(const Figure& f, int i) {
    const ObjetFigure& o = Entree(f, i);
    const bool bit4 = (o.Drapeaux & kDrapeauBit4) != 0;
    const Real6 w = LargeurVue(f);
    switch (o.CodeConstruction) {
    case 1:
        return bit4 ? ValeurObjet3(f, i) : ValeurObjet3(f, i) * w;
    case 2:
        return AuMoinsUn(ValeurObjet5(f, i), true);
    case 3:
        return bit4 ? ValeurObjet5(f, i) : ValeurObjet5(f, i) * w;
    case 4: {
        const Real6 pas = ValeurObjet4(f, i);
        return bit4 ? Rapport(pas * w, LongueurVecteur(f, Antecedent1(f, i), Antecedent2(f, i)))
                    : pas;
    }
    case 5:
    case 6: {
        const Real6 pas = ValeurObjet4(f, i);
        return bit4 ? pas
                    : Rapport(pas * w, LongueurVecteur(f, Antecedent1(f, i), Antecedent2(f, i)));
    }
    case 7: {
        const Real6 pas = ValeurObjet4(f, i);
        return bit4 ? Rapport(pas * w, ValeurObjet3(f, Antecedent1(f, i))) : pas * 2 * kPi;
    }
    case 8: {
        const Real6 pas = ValeurObjet4(f, i);
        if (!bit4)
            return pas;
        const int arc = Antecedent1(f, i);
        // s is the arc's span in degrees, wrapped into [0, 360); the step is divided by the arc's
        // length (s in radians times twice value 3) over w.
        Real6 s = ValeurObjet5(f, arc) - ValeurObjet4(f, arc);
        if (s < 0)
            s += 360;
        return Rapport(pas, Rapport(s * kPi / 180 * 2 * ValeurObjet3(f, arc), w));
    }
    case 74:
        return AuMoinsUn(ValeurObjet5(f, i), true);
    case 75:
        return Rapport(ValeurObjet5(f, i), std::fabs(ValeurObjet3(f, i) - ValeurObjet2(f, i)));
    case 112:
        return AuMoinsUn(ValeurObjet4(f, i), true);
    case 115:
        return ValeurObjet2(f, i);
    case 116:
        return Nint(ValeurObjet2(f, i));
    default:
        return 0;
    }
}

std::string TextePasPilotage(Figure& f, int i) {
    const ObjetFigure& o = Entree(f, i);
    const auto code = o.CodeConstruction;
    Texte pas;
    TexteExpressionDonnee(pas, f, o.PremiereExpression + ((code == 74 || code == 75) ? 2 : 0),
                          false);
    Real6 v = 0;
    std::uint16_t erreur = 0;
    CalculValeurDonnee(f, pas.view(), 2, v, erreur);
    if (erreur)
        v = 0;
    const Real6 s = o.NombreValeurs ? ValeurObjet(f, i, o.NombreValeurs) : 0;
    // Relative to the size of the value: a negative step is no drift in itself.
    if (std::fabs(v - s) > 0.1 * std::fabs(v))
        return TexteReel(s).str();
    return std::string(pas.view());
}

bool PiloteClavier(Figure& f, std::uint8_t touche) {
    // Only key codes 2 through 5 are accepted, and the key directions are recomputed from the
    // current geometry on every press.
    if (!Pilotable(f) || touche < kToucheHaut || touche > kToucheGauche)
        return false;
    OrienteTouchesPilotage(f);
    const int i = f.ObjetPilote;
    const int sens = f.SensTouchesPilotage[std::size_t(touche - kToucheHaut)];
    const Real6 d = PasEffectif(f, i);
    const ObjetFigure& o = Entree(f, i);
    // Only a code-1 object uses its PointColle target, and that target must be another index
    // within the figure.
    const int t = o.CodeConstruction == 1 ? o.PointColle : 0;
    const bool cibleExiste = t >= 1 && t <= f.NombreObjets && t != i;
    // The position and the stuck state are read before the move, so the point can be returned to
    // where it started.
    const Real6 x0 = ValeurObjet1(f, i), y0 = ValeurObjet2(f, i);
    const bool colle = cibleExiste && Colle(f, i, t);

    // When the move is refused the figure is left untouched and false is returned.
    if (!DeplaceParametres(f, i, sens, d))
        return false;

    // Without a target, only the piloted object's set is refreshed, the figure is marked modified
    // and the move is exported.
    if (!cibleExiste) {
        Ensemble s;
        s.set(std::size_t(i));
        ActualiseEnsemble(f, s);
        f.Modifiee = true;
        ExporteMouvement(f, kMouvementClavier);
        return true;
    }
    auto remet = [&](Real6 x, Real6 y) {
        SlotValeur(f, i, 1) = x;
        SlotValeur(f, i, 2) = y;
        RecalculeDepuisPilote(f);
    };
    auto redessine = [&] {
        if (Vue().RedessineMouvement)
            Vue().RedessineMouvement(f);
        ExporteMouvement(f, kMouvementClavier);
    };
    RecalculeDepuisPilote(f);
    if (Entree(f, t).NonValide) {
        if (colle)
            remet(x0, y0); // the target it stuck to is gone: back to where it was
        else
            redessine();
        return true;
    }
    // The moved position is kept so the point can go back to it if placing it on the target and
    // recomputing leaves the two apart.
    const Real6 x1 = ValeurObjet1(f, i), y1 = ValeurObjet2(f, i);
    PlaceSur(f, i, t);
    RecalculeDepuisPilote(f);
    if (!Colle(f, i, t)) {
        remet(x1, y1);
        redessine();
        return true;
    }
    // The point is stuck again, so other points stuck to anything that moved are re-placed too,
    // and only the changed set is redrawn.
    Ensemble changes;
    ColleLesPoints(f, changes);
    if (Vue().RedessineEnsemble)
        Vue().RedessineEnsemble(f, changes);
    ExporteMouvement(f, kMouvementClavier);
    return true;
}

// changes starts with the piloted object and its dependents. Each later code-1 object with
// prototype index 0 is considered when its target is in changes, valid and not already coincident.
// It is moved onto the target with its dependents recomputed. If it still does not coincide it is
// restored and recomputed; otherwise its dependents join changes. Because changes grows during the
// scan, a point with a higher index stuck to one just re-placed is also handled, but one with a
// lower index is not.
void ColleLesPoints(Figure& f, Ensemble& changes) {
    changes.reset();
    if (f.ObjetPilote >= 1 && f.ObjetPilote <= f.NombreObjets)
        changes.set(f.ObjetPilote);
    AjouteDependants(f, changes);
    for (int i = 9; i <= f.NombreObjets; ++i) {
        const ObjetFigure& o = Entree(f, i);
        const int t = o.PointColle;
        if (i == f.ObjetPilote || o.CodeConstruction != 1 || o.IndicePrototype != 0 || t < 1 ||
            t > f.NombreObjets || !changes.test(std::size_t(t)) || Entree(f, t).NonValide ||
            PointsConfondus(f, i, t))
            continue;
        const Real6 x = ValeurObjet1(f, i), y = ValeurObjet2(f, i);
        Ensemble suivants;
        suivants.set(std::size_t(i));
        AjouteDependants(f, suivants);
        PlaceSur(f, i, t);
        Recalcule(f, suivants);
        if (!Colle(f, i, t)) {
            SlotValeur(f, i, 1) = x;
            SlotValeur(f, i, 2) = y;
            Recalcule(f, suivants);
        } else {
            changes |= suivants;
        }
    }
}

// Objects that are not modifiable or have no step slot are refused. The figure is marked modified
// even when the step is unchanged.
bool MultipliePasPilotage(Figure& f, Real6 facteur) {
    const int i = f.ObjetPilote;
    if (i < 1 || i > f.NombreObjets)
        return false;
    const ObjetFigure& o = Entree(f, i);
    if (NonModifiable(o) || IndicePas(o) < 1)
        return false;
    Real6& pas = SlotValeur(f, i, IndicePas(o));
    Real6 nouveau = pas * facteur;
    switch (o.CodeConstruction) {
    // These codes keep a whole step of at least 1: a step of 1 times 0.4 gives 0.4, then 0, then
    // 1, so the step is unchanged and false is returned.
    case 2:
    case 74:
    case 112:
    case 116:
        nouveau = AuMoinsUn(nouveau, false);
        break;
    default:
        break;
    }
    const bool change = nouveau != pas;
    pas = nouveau;
    f.Modifiee = true;
    return change;
}

} // namespace kormila
