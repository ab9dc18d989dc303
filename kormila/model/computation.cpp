// The computation driver: one entry that computes an object now, by prototype,
// as a locus, or through the table of per-code computations; the validity of
// antecedents; the recomputation of curve-like objects after a new framing.
#include <algorithm>
#include <array>

#include "accessors.h"
#include "catalogue.h"
#include "computation.h"
#include "computation_codes.h"
#include "error_report.h"
#include "services.h"
#include "style.h"

namespace kormila {

using namespace calcul;

namespace {

constexpr std::uint8_t kGenrePoint = 1;
constexpr std::uint8_t kGenreFonction = 9;
constexpr std::uint8_t kGenreSuite = 22;
// Prototypes used inside prototypes nest this deep at most.
constexpr int kProfondeurPrototypes = 8;
// The nesting depth of prototype computations now running, shared by every figure.
// CalculePrototype raises it around the sub-figure loop. A prototype that keeps calling prototypes
// is refused once eight are open.
int profondeurPrototypes = 0;

// Two code-indexed tables, one for point codes and one for the rest. A code with no row keeps a
// null entry and is computed by nothing.
struct TableCalculs {
    std::array<Calcul, 256> points{};
    std::array<Calcul, 256> autres{};
};

const TableCalculs& Table() {
    // Built once, on the first call. If two units listed the same code, the later list in the loop
    // would overwrite the earlier one.
    static const TableCalculs table = [] {
        TableCalculs t;
        for (const auto& c : CalculsPoints())
            t.points[c.code] = c.calcul;
        for (auto lignes : {CalculsLignes(), CalculsCourbes(), CalculsValeurs()})
            for (const auto& c : lignes)
                t.autres[c.code] = c.calcul;
        return t;
    }();
    return table;
}

// An empty range is accepted whatever its start. Otherwise the first slot must be at least 1 and
// the last at most limite. For example, start 10 with 5 slots ends at 14, which passes a limit of
// 14 and fails a limit of 13.
bool PlageSaine(unsigned debut, unsigned n, unsigned limite) {
    return n == 0 || (debut >= 1 && debut + n - 1 <= limite);
}

bool ExpressionSaine(const Figure& f, unsigned e) {
    // The index must lie within the expressions in use and within the table. A constant expression
    // skips the check on its constants range.
    if (e < 1 || e > f.ExpressionsUtilisees || e > kLimiteExpressions)
        return false;
    const auto& x = f.ExpressionsObjets[e];
    return PlageSaine(x.DebutListe, x.LongueurListe, kLimiteListes) &&
           (x.ExpressionConstante ||
            PlageSaine(x.PremiereConstante, x.NombreConstantesExpr, kLimiteConstantes));
}

// The objects named by expression e (its program's object list).
template <class Visite> void ObjetsExpression(const Figure& f, unsigned e, Visite&& visite) {
    const auto& x = f.ExpressionsObjets[e];
    if (x.LongueurListe < 3)
        return;
    // Same header reading as in the expression text: byte 1 is the count, capped by the list
    // length minus 3.
    const int n = std::min<int>(f.PoolListes[x.DebutListe + 1], x.LongueurListe - 3);
    for (int k = 0; k < n; ++k)
        visite(f.PoolListes[x.DebutListe + 3 + k]);
}

// Whether the entry of object j stays inside the pools, and those of the
// functions and sequences its expressions call (each looked at once, however
// deep the calls go): a damaged figure is refused here rather than read out of
// bounds.
bool DansLesPools(const Figure& f, int j, Ensemble& vus) {
    // The object is marked before any recursion. Functions or sequences whose expressions name
    // each other therefore stop instead of recursing forever.
    vus.set(j);
    const auto& o = f.ObjetsFigure[j];
    if (!PlageSaine(o.IndiceValeur, o.NombreValeurs, kLimiteValeurs) ||
        !PlageSaine(o.DebutAntecedents, o.NombreAntecedents, kLimiteAntecedents) ||
        !PlageSaine(o.PremiereExpression, o.NombreExpressions, f.ExpressionsUtilisees))
        return false;
    for (int e = 0; e < o.NombreExpressions; ++e) {
        const unsigned k = o.PremiereExpression + e;
        if (!ExpressionSaine(f, k))
            return false;
        bool saine = true;
        ObjetsExpression(f, k, [&](int objet) {
            // Objects past NombreObjets and objects already seen are skipped. After the first
            // failure, the remaining objects are ignored.
            if (objet > f.NombreObjets || vus.test(objet) || !saine)
                return;
            const auto genre = f.ObjetsFigure[objet].GenreObjet;
            if (genre == kGenreFonction || genre == kGenreSuite)
                saine = DansLesPools(f, objet, vus);
        });
        if (!saine)
            return false;
    }
    return true;
}

// The checks of the object being computed: its own entry, antecedents that come
// before it, and as many antecedent positions as its code reads.
bool ObjetSain(const Figure& f, int i) {
    const auto& o = f.ObjetsFigure[i];
    // The unit object and every antecedent must have a smaller index. Computing in index order
    // then finds them already done.
    if (!EntreeSaine(f, i) || o.UniteObjet >= i)
        return false;
    for (int k = 1; k <= o.NombreAntecedents; ++k)
        if (Antecedent(f, i, k) >= i)
            return false;
    // A prototype-free object must have a catalogue row and at least the row's counts. For
    // example, code 4 needs 2 antecedents and 4 values, so an entry with 1 antecedent is refused.
    if (o.IndicePrototype == 0) {
        const auto ligne = LigneCommande(o.CodeConstruction);
        if (!ligne || o.NombreAntecedents < ligne->antecedents || o.NombreValeurs < ligne->valeurs)
            return false;
    }
    return true;
}

void DerniereExpression(Figure& f, int i) {
    const auto& o = f.ObjetsFigure[i];
    // Re-evaluates a valid free object's last expression into its last value slot. With 3
    // expressions and 5 values, expression 3 goes into value 5.
    if (EstLibre(o) && !o.NonValide && o.NombreExpressions > 0)
        ValeurExpressionObjet(f, i, o.NombreExpressions, o.NombreValeurs);
}

// Copies n values of object a of f into slots s.. of the sub-figure.
bool CopieValeurs(const Figure& f, int a, Figure& s, unsigned debut, int n) {
    if (!PlageSaine(debut, n, kLimiteValeurs))
        return false;
    for (int k = 0; k < n; ++k)
        s.PoolValeurs[debut + k] = V(f, a, k + 1);
    return true;
}

// The number of values copied from an antecedent of this genre. 0 means that data item copies
// nothing and takes no antecedent.
int ValeursDuGenre(std::uint8_t genre) {
    switch (genre) {
    case 5:
        return 3;
    case 6:
        return 9;
    case 7:
        return 10;
    case 10:
        return 1;
    case 15:
        return 6;
    default:
        return 0;
    }
}

void CalculePrototype(Figure& f, int i) {
    auto& o = f.ObjetsFigure[i];
    VerifieAntecedents(f, i);
    if (o.NonValide) {
        o.MotifNonValidite = kMotifAntecedent;
        return;
    }
    PrototypeCalcul p;
    // When f is itself a sub-figure, prototypes are looked up in the figure that owns it.
    const Figure& proprietaire = f.ProprietaireFigure ? *f.ProprietaireFigure : f;
    const auto lecture = ServicePrototypes().PrototypeDeCalcul;
    // Refused when there is no reading service, the read fails, there is no sub-figure or it is f
    // itself, the depth limit is reached, or the prototype has more than 40 data items.
    if (!lecture || !lecture(proprietaire, o.IndicePrototype, p) || !p.SousFigure ||
        p.SousFigure == &f || profondeurPrototypes >= kProfondeurPrototypes ||
        p.NombreDonnes > 40) {
        Invalide(f, i, kMotifNonPrecise);
        return;
    }
    Figure& s = *p.SousFigure;
    // a counts antecedents used, e counts expressions used, and v counts value slots. v starts
    // after the result values. With NombreValeursResultat 2, the first expression is stored in
    // value 3.
    int a = 0, e = 0, v = p.NombreValeursResultat;
    // A curve result is computed in the owner's framing. So the origin, the scale and values 7 to
    // 10 are copied into the sub-figure.
    if (EstCodeCourbe(p.CodeResultat)) {
        s.OrigineX = f.OrigineX;
        s.OrigineY = f.OrigineY;
        s.Echelle = f.Echelle;
        for (int k = 7; k <= 10; ++k)
            s.PoolValeurs[k] = f.PoolValeurs[k];
    }
    for (int k = 1; k <= p.NombreDonnes; ++k) {
        const auto genre = p.GenresObjets[k];
        const unsigned debut = p.IndicesValeurs[k];
        bool copie = true;
        if (genre == 1) {
            copie = CopieValeurs(f, A(f, i, ++a), s, debut, 2);
        } else if (genre == 3) {
            // A line datum takes two antecedents. It copies the first point's two values and the
            // unit direction from the first point to the second.
            const int pa = A(f, i, ++a), pb = A(f, i, ++a);
            Real6 ux, uy;
            copie = CopieValeurs(f, pa, s, debut, 2) && PlageSaine(debut + 2, 2, kLimiteValeurs);
            if (copie && !Unitaire(f, pa, pb, ux, uy)) {
                // The given line passes through two points that meet: say so,
                // rather than let an earlier reason stand.
                Invalide(f, i, 438);
                return;
            }
            if (copie) {
                s.PoolValeurs[debut + 2] = ux;
                s.PoolValeurs[debut + 3] = uy;
            }
        } else if (genre == 8 || genre == 14) {
            // A value datum evaluates the next expression into value v (and v + 1 for genre 14)
            // and then copies it into the sub-figure. If the evaluation fails, the object is left
            // invalid with reason 425.
            ++e;
            ++v;
            Real6 x;
            if (!Evalue(f, i, e, v, x))
                return;
            const int n = genre == 14 ? 2 : 1;
            copie = CopieValeurs(f, i, s, debut, 0) && PlageSaine(debut, n, kLimiteValeurs);
            if (copie)
                for (int c = 0; c < n; ++c)
                    s.PoolValeurs[debut + c] = V(f, i, v + c);
            if (genre == 14)
                ++v;
        } else if (int n = ValeursDuGenre(genre)) {
            copie = CopieValeurs(f, A(f, i, ++a), s, debut, n);
        }
        if (!copie) {
            Invalide(f, i, kMotifNonPrecise);
            return;
        }
    }
    ++profondeurPrototypes;
    // Sub-objects are computed from the first one the prototype creates, but never below the
    // predefined object 9.
    for (int j = std::max<int>(p.PremierObjetCree, 9); j <= s.NombreObjets; ++j)
        CalculeObjet(s, j);
    --profondeurPrototypes;
    // The sub-figure's last object is the result. Its validity and reason become this object's.
    const auto& resultat = s.ObjetsFigure[s.NombreObjets];
    o.NonValide = resultat.NonValide;
    if (o.NonValide)
        o.MotifNonValidite = resultat.MotifNonValidite;
    // Ecrit ignores result slots beyond this object's own NombreValeurs.
    for (int k = 0; k < p.NombreValeursResultat; ++k)
        if (PlageSaine(p.IndiceValeurResultat + k, 1, kLimiteValeurs))
            Ecrit(f, i, k + 1, s.PoolValeurs[p.IndiceValeurResultat + k]);
    // The copy stops at the private result's own count too.
    const int n = std::min(o.NombrePoints, resultat.NombrePoints);
    // Points are copied only when the sub-figure has a point block. Targets outside this object's
    // reservation come back as nullptr and are skipped. The source index counts from 1.
    for (int k = 1; k <= n && s.BlocPoints; ++k) {
        PointTrace* cible = PointObjet(f, i, k);
        const unsigned source = resultat.PremierPoint + k - 1;
        if (cible && source >= 1 && source <= kLimitePoints)
            *cible = s.BlocPoints[source - 1];
    }
}

} // namespace

bool calcul::EntreeSaine(const Figure& f, int j) {
    // A fresh set for each call, so every check starts with nothing seen.
    Ensemble vus;
    return DansLesPools(f, j, vus);
}

// Codes whose points RecalculeCourbes recomputes after the framing changes. CalculePrototype also
// uses them to copy the framing into sub-figures.
bool EstCodeCourbe(std::uint8_t code) {
    switch (code) {
    case 26:
    case 58:
    case 59:
    case 60:
    case 61:
    case 92:
    case 120:
    case 121:
    case 122:
        return true;
    default:
        return false;
    }
}

void VerifieAntecedents(Figure& f, int i) {
    auto& o = f.ObjetsFigure[i];
    // The flag is cleared first. Codes 103 and 113 therefore stay valid whatever their
    // antecedents.
    o.NonValide = false;
    if (o.CodeConstruction == 103 || o.CodeConstruction == 113)
        return;
    bool invalide = false;
    // Only indices 1..i-1 count. Later or zero indices are ignored.
    auto voit = [&](int a) {
        if (a >= 1 && a < i)
            invalide = invalide || f.ObjetsFigure[a].NonValide;
    };
    voit(o.UniteObjet);
    for (int k = 1; k <= o.NombreAntecedents; ++k)
        voit(Antecedent(f, i, k));
    for (int e = 0; e < o.NombreExpressions; ++e)
        ObjetsExpression(f, o.PremiereExpression + e, voit);
    // For code 58, an invalid antecedent 1 drops the whole verdict, even when other antecedents
    // are invalid too.
    if (invalide && o.CodeConstruction == 58) {
        const int m = A(f, i, 1);
        if (m >= 1 && m < i && f.ObjetsFigure[m].NonValide)
            invalide = false;
    }
    o.NonValide = invalide;
    if (invalide)
        o.MotifNonValidite = kMotifAntecedent;
}

void CalculePoint(Figure& f, int i) {
    // A code with no entry leaves the point's values as they were.
    if (Calcul c = Table().points[f.ObjetsFigure[i].CodeConstruction])
        c(f, i);
}

void CalculeAutreObjet(Figure& f, int i) {
    auto& o = f.ObjetsFigure[i];
    VerifieAntecedents(f, i);
    if (o.NonValide)
        return;
    if (o.GenreObjet == kGenrePoint) {
        CalculePoint(f, i);
    } else {
        // Codes 47 and 90 return before the last-expression step as well.
        if (o.CodeConstruction == 47 || o.CodeConstruction == 90)
            return;
        if (Calcul c = Table().autres[o.CodeConstruction])
            c(f, i);
    }
    DerniereExpression(f, i);
}

void CalculeObjet(Figure& f, int i) {
    // The predefined objects take their values from the framing.
    if (i < 9 || i > f.NombreObjets)
        return;
    auto& o = f.ObjetsFigure[i];
    // A damaged entry is marked invalid before anything reads it.
    if (!ObjetSain(f, i)) {
        Invalide(f, i, kMotifNonPrecise);
        return;
    }
    if (o.IndicePrototype != 0) {
        CalculePrototype(f, i);
    } else if (o.CodeConstruction == 58) {
        VerifieAntecedents(f, i);
        if (o.NonValide) {
            o.MotifNonValidite = kMotifAntecedent;
            return;
        }
        CalculeLieu(f, i);
    } else {
        CalculeAutreObjet(f, i);
    }
}

void CalculeFigure(Figure& f) {
    // Index order ensures each object's smaller-indexed antecedents are computed before it.
    for (int i = 9; i <= f.NombreObjets; ++i)
        CalculeObjet(f, i);
}

void RecalculeCourbes(Figure& f) {
    // Objects with other codes keep their values.
    for (int i = 9; i <= f.NombreObjets; ++i)
        if (EstCodeCourbe(f.ObjetsFigure[i].CodeConstruction))
            CalculeObjet(f, i);
}

void InitUniteCalcul() {
    // Turns on AfficherErreurs.
    AfficherErreurs = true;
}

} // namespace kormila
