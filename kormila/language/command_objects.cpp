/*
 * Runs command objects. ExecuteCommandesFigure lists every genre-20 object bound to a key and
 * hands each one to ExecuteCommande, which dispatches on the construction code to the helpers
 * below. A repetition (code 25) keeps its running state in PremierPoint: the object's own number
 * while running, 0 when stopped. That number is also the host timer id, and TopRepetition runs the
 * repetition's antecedent commands once per tick. Iterative creation appends copies of a block of
 * objects to the pools through a renumbering map, then reorders the figure. The figure's trace
 * flags block several commands, and RepetitionEnCours records whether any repetition is still
 * live.
 */
#include "command_objects.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "accessors.h"
#include "computation.h"
#include "creation_services.h"
#include "geometry.h"
#include "host_messages.h"
#include "kormila.h"
#include "keyboard_piloting.h"
#include "movement_export.h"
#include "pilot_marking.h"
#include "pools.h"
#include "random_source.h"
#include "real_maths.h"
#include "services.h"
#include "style.h"

namespace kormila {

namespace {

// Object number that MemorisationPosition fills from three stored values into Cadrage instead of
// its parameter slots, and that PlaceAuHasard uses as a frame with no change of coordinates.
constexpr int kRoxy = 4;
// Style commands handed to AppliqueStyle to hide (kCacher) or show (kMontrer) an object.
constexpr int kCacher = 40;
constexpr int kMontrer = 41;
// Number of random placements ReplaceCollee tries before it gives up.
constexpr int kTriesCollage = 20;

// No bounds check: the caller keeps i within the object table.
ObjetFigure& Entree(Figure& f, int i) {
    return f.ObjetsFigure[std::size_t(i)];
}

bool EnTrace(const Figure& f) {
    return f.TraceActive || f.TraceDemandeActive;
}

// Antecedents 1 to NombreAntecedents in stored order; duplicates are kept.
std::vector<int> Antecedents(const Figure& f, int i) {
    const ObjetFigure& o = f.ObjetsFigure[std::size_t(i)];
    std::vector<int> liste;
    for (int k = 1; k <= o.NombreAntecedents; ++k)
        liste.push_back(Antecedent(f, i, k));
    return liste;
}

// Numbers outside 1..255, including 0, are dropped, so an empty antecedent slot never enters the
// set.
Ensemble EnsembleDe(const std::vector<int>& liste) {
    Ensemble s;
    for (int a : liste)
        if (a >= 1 && a <= 255)
            s.set(std::size_t(a));
    return s;
}

// Does nothing when the view has no RedessineEnsemble callback.
void RedessineObjets(Figure& f, const Ensemble& s) {
    if (Vue().RedessineEnsemble)
        Vue().RedessineEnsemble(f, s);
}

// A view's own Recadre takes over the whole job; otherwise the framing is computed (when the view
// can) and the curves are always recomputed for the new framing.
void RecadreVue(Figure& f) {
    if (Vue().Recadre) {
        Vue().Recadre(f);
        return;
    }
    if (Vue().CalculeCadrage)
        Vue().CalculeCadrage(f);
    RecalculeCourbes(f);
}

void EnvoieEtatRepetition(Figure& f) {
    EnvoieHote(f, kMsgEtatRepetition, f.RepetitionEnCours ? kRepetitionEnCours : kRepetitionArretee,
               0);
}

// Scans objects from 9 on for a code-25 object whose PremierPoint is nonzero, which marks a
// running repetition.
bool UneRepetitionActive(const Figure& f) {
    for (int i = 9; i <= f.NombreObjets; ++i) {
        const ObjetFigure& o = f.ObjetsFigure[std::size_t(i)];
        if (o.CodeConstruction == 25 && o.PremierPoint != 0)
            return true;
    }
    return false;
}

// The last repetition stopped: no tick may come after the host was told.
void FinDesRepetitions(Figure& f) {
    // Queued timer messages are purged before the state is sent; a trace in progress is repainted
    // in place first.
    VideMessagesFigure(f, kWM_TIMER);
    if (f.TraceActive && Vue().PeintEnPlace)
        Vue().PeintEnPlace(f);
    EnvoieEtatRepetition(f);
}

// Showing a genre-16 object recomputes it, so it is drawn from current values; hiding never
// recomputes.
void Montre(Figure& f, int a, int commande) {
    ObjetFigure& o = Entree(f, a);
    AppliqueStyle(commande, o.StyleObjet, o.EstCourbe);
    if (commande == kMontrer && o.GenreObjet == 16)
        CalculeObjet(f, a);
}

// Each antecedent flips on its own (drawn ones are hidden, the others shown), followed by one
// redraw of the whole set.
void DessinEnBloc(Figure& f, int i) {
    const auto liste = Antecedents(f, i);
    for (int a : liste)
        Montre(f, a, EstDessine(Entree(f, a).StyleObjet) ? kCacher : kMontrer);
    RedessineObjets(f, EnsembleDe(liste));
}

// One antecedent per press: the first undrawn one is shown and only it is redrawn. Once all are
// drawn, the next press hides them all. With antecedents A, B, C the presses show A, then B, then
// C, then hide all three.
void DessinParEtapes(Figure& f, int i) {
    const auto liste = Antecedents(f, i);
    for (int a : liste)
        if (!EstDessine(Entree(f, a).StyleObjet)) {
            Montre(f, a, kMontrer);
            Ensemble s;
            s.set(std::size_t(a));
            RedessineObjets(f, s);
            return;
        }
    for (int a : liste)
        Montre(f, a, kCacher);
    RedessineObjets(f, EnsembleDe(liste));
}

void CommandeTrace(Figure& f, int i, bool aLaDemande) {
    // The selection becomes exactly the command's antecedents.
    f.SelectionTrace.reset();
    // A view that picks the selection itself replaces the default of every antecedent.
    if (Vue().SelectionTraceCommande)
        Vue().SelectionTraceCommande(f, i);
    else
        f.SelectionTrace = EnsembleDe(Antecedents(f, i));
    // The mode callback is chosen by aLaDemande and skipped when the view lacks it; the host then
    // receives command 130 for the on-demand trace and 129 otherwise.
    if (auto mode = aLaDemande ? Vue().ModeTraceALaDemande : Vue().ModeTrace)
        mode(f);
    EnvoieCommande(f, aLaDemande ? 130 : 129, kMarqueSansBascule);
}

// Sends the host the same command (129 or 130) that entered the active trace mode; with no trace
// active nothing happens.
void CommandeSortieTrace(Figure& f) {
    WPARAM commande = 0;
    if (f.TraceActive)
        commande = 129;
    else if (f.TraceDemandeActive)
        commande = 130;
    else
        return;
    if (Vue().SortModeTrace)
        Vue().SortModeTrace(f);
    EnvoieCommande(f, commande, kMarqueSansBascule);
}

// Antecedents 1..cibles are the targets. A genre-1 target takes its source from the next
// antecedent after the targets; any other target takes the next expression. Example: 3 antecedents
// and 1 expression give cibles 2; a point target A1 takes antecedent 3, and a non-point A2 takes
// expression 1.
void Affectation(Figure& f, int i) {
    const ObjetFigure& c = Entree(f, i);
    const int cibles = (c.NombreAntecedents + c.NombreExpressions) / 2;
    struct Cible {
        int objet, source, expression;
    };
    std::vector<Cible> liste;
    int source = cibles, expression = 0;
    for (int k = 1; k <= cibles; ++k) {
        const int t = Antecedent(f, i, k);
        if (Entree(f, t).GenreObjet == 1)
            liste.push_back({t, Antecedent(f, i, ++source), 0});
        else
            liste.push_back({t, 0, ++expression});
    }
    // Sorting by object number keeps parametres in the same ascending order as the bits of s;
    // stable_sort keeps a repeated target in declared order.
    std::stable_sort(liste.begin(), liste.end(),
                     [](const Cible& a, const Cible& b) { return a.objet < b.objet; });
    std::vector<Real6> parametres;
    Ensemble s;
    for (const Cible& t : liste) {
        Real6 x = 0, y = 0;
        if (t.source) {
            x = ValeurObjet1(f, t.source);
            y = ValeurObjet2(f, t.source);
        } else {
            // Only the command's own failed evaluation stops it; the target's
            // mark is its computation's business.
            ObjetFigure& commande = Entree(f, i);
            // The flag is cleared before each evaluation so that an older mark cannot stop the
            // command.
            commande.NonValide = false;
            x = ValeurExpressionObjet(f, i, t.expression, t.expression);
            if (commande.NonValide) {
                commande.NonValide = false;
                // Returning here skips AffecteObjetsLibres for every target, including those
                // already handled in this loop.
                return;
            }
        }
        Real6 p[2] = {0, 0};
        std::uint16_t erreur = 0;
        // Codes 1 to 3 give two parameters, every other code one, which is why the count of
        // parametres can differ from the count of targets.
        AffecteObjetLibre(f, t.objet, x, y, p[0], p[1], erreur);
        if (erreur)
            return;
        const auto code = Entree(f, t.objet).CodeConstruction;
        parametres.push_back(p[0]);
        if (code >= 1 && code <= 3)
            parametres.push_back(p[1]);
        s.set(std::size_t(t.objet));
    }
    AffecteObjetsLibres(f, s, parametres.data(), int(parametres.size()), true);
    ExporteMouvement(f, kMouvementAffectation);
}

// The command's stored values are used in order, one counter k across all antecedents. Object
// kRoxy takes three of them into Cadrage; any other object takes as many as ParametresLibres
// reports, written from slot premier on. Filling stops once NombreValeurs values have been used.
void MemorisationPosition(Figure& f, int i) {
    const auto liste = Antecedents(f, i);
    const int n = Entree(f, i).NombreValeurs;
    int k = 1;
    for (int a : liste) {
        if (a == kRoxy) {
            for (int m = 0; m < 3 && k <= n; ++m)
                f.Cadrage[std::size_t(m)] = ValeurObjet(f, i, k++);
            continue;
        }
        int premier = 0, compte = 0;
        ParametresLibres(Entree(f, a).CodeConstruction, premier, compte);
        for (int m = 0; m < compte && k <= n; ++m)
            SlotValeur(f, a, premier + m) = ValeurObjet(f, i, k++);
    }
    const Ensemble s = EnsembleDe(liste);
    // Reframing happens here only when the view has no ActualiseDependants callback.
    if (s.test(kRoxy) && !Vue().ActualiseDependants)
        RecadreVue(f);
    ActualiseEnsemble(f, s);
    ExporteMouvement(f, kMouvementMemorisation);
}

// A random position in the middle of the window, in figure units.
void PositionHasard(const Figure& f, Real6& x, Real6& y) {
    // 0.8 * r + 0.1 keeps the position within the middle 80% of the width; for a width of 500 that
    // is 50 to just under 450 pixels. The height is measured below the display zone and then
    // offset by it.
    x = XFigure(f, ArrondiPixel(f.LargeurFenetre * (0.8 * HasardReel() + 0.1)));
    y = YFigure(f, static_cast<std::int16_t>(
                       ArrondiPixel((f.HauteurFenetre - f.HauteurZoneAffichages) *
                                    (0.8 * HasardReel() + 0.1)) +
                       f.HauteurZoneAffichages));
}

// Writes random values into the free parameter slots of each code shown; an object with any other
// code keeps its values.
void PlaceAuHasard(Figure& f, int a) {
    const ObjetFigure& o = Entree(f, a);
    switch (o.CodeConstruction) {
    case 1: {
        Real6 x, y;
        PositionHasard(f, x, y);
        SlotValeur(f, a, 1) = x;
        SlotValeur(f, a, 2) = y;
        break;
    }
    case 2: {
        Real6 x, y;
        PositionHasard(f, x, y);
        const int r = Antecedent1(f, a);
        // For code 2 the random position is made relative to reference r and turned into
        // coordinates in its frame, then rounded with Nint. Reference kRoxy is used without
        // conversion.
        if (r != kRoxy) {
            const Real6 vx = x - ValeurObjet1(f, r), vy = y - ValeurObjet2(f, r);
            CoordonneesDansRepere(f, r, vx, vy, x, y);
        }
        SlotValeur(f, a, 3) = Nint(x);
        SlotValeur(f, a, 4) = Nint(y);
        break;
    }
    case 3:
        // Both values stay strictly between 0.01 and 0.99.
        SlotValeur(f, a, 3) = 0.98 * HasardReel() + 0.01;
        SlotValeur(f, a, 4) = 0.98 * HasardReel() + 0.01;
        break;
    case 4:
    case 5:
    case 6:
    case 8:
        SlotValeur(f, a, 3) = HasardReel();
        break;
    case 7:
        SlotValeur(f, a, 3) = 2 * kPi * HasardReel();
        break;
    case 74:
    case 75:
        SlotValeur(f, a, 4) = HasardReel();
        break;
    case 112:
        // 3r − 3 lies in [−3, 0), so Nint gives one of −3, −2, −1 or 0.
        SlotValeur(f, a, 3) = Nint(3 * HasardReel() - 3);
        break;
    default:
        break;
    }
}

// Recomputes members of s in object order, starting at 9 and stopping at fin and at the last
// object.
void RecalculeJusquA(Figure& f, const Ensemble& s, int fin) {
    for (int j = 9; j <= fin && j <= f.NombreObjets; ++j)
        if (s.test(std::size_t(j)))
            CalculeObjet(f, j);
}

// A point that sticks to its target gets random positions until one, put back
// on the target, keeps it there; false (the point where it was) after 20 tries.
bool ReplaceCollee(Figure& f, int a, int t) {
    const Real6 x0 = ValeurObjet1(f, a), y0 = ValeurObjet2(f, a);
    Ensemble s;
    s.set(std::size_t(a));
    AjouteDependants(f, s);
    // Recomputation runs up to the later of a and t, so both are recomputed whichever comes first.
    const int fin = std::max(a, t);
    for (int essai = 0; essai < kTriesCollage; ++essai) {
        PlaceAuHasard(f, a);
        RecalculeJusquA(f, s, fin);
        // After a random placement, a is put on t's computed position and everything is
        // recomputed; success needs t to be valid and to coincide with a.
        SlotValeur(f, a, 1) = ValeurObjet1(f, t);
        SlotValeur(f, a, 2) = ValeurObjet2(f, t);
        RecalculeJusquA(f, s, fin);
        if (!Entree(f, t).NonValide && PointsConfondus(f, a, t))
            return true;
    }
    // The original coordinates come back with their dependants recomputed.
    SlotValeur(f, a, 1) = x0;
    SlotValeur(f, a, 2) = y0;
    RecalculeJusquA(f, s, fin);
    return false;
}

// A single antecedent that is a code-1 point coinciding with a valid PointColle target goes
// through ReplaceCollee. If that fails, nothing is updated or exported. Every other list is placed
// at random object by object.
void AffectationAleatoire(Figure& f, int i) {
    const auto liste = Antecedents(f, i);
    bool collee = false;
    if (liste.size() == 1) {
        const int a = liste.front();
        const ObjetFigure& o = Entree(f, a);
        const int t = o.PointColle;
        collee = o.CodeConstruction == 1 && t >= 1 && t <= f.NombreObjets && t != a &&
                 !Entree(f, t).NonValide && PointsConfondus(f, a, t);
        if (collee && !ReplaceCollee(f, a, t))
            return;
    }
    if (!collee)
        for (int a : liste)
            PlaceAuHasard(f, a);
    ActualiseEnsemble(f, EnsembleDe(liste));
    ExporteMouvement(f, kMouvementAleatoire);
}

void ZoomSurPoint(Figure& f, int i) {
    // The new scale is the object's value 1 times the current scale. The comparison is written
    // negated so that NaN is rejected as well as values outside 1e-10..1e10.
    const Real6 echelle = ValeurObjet1(f, i) * f.Cadrage[0];
    if (!(echelle >= 1e-10 && echelle <= 1e10))
        return;
    const int p = Antecedent1(f, i);
    // The offsets are derived from the coordinates of antecedent 1 multiplied by the new scale.
    f.Cadrage = {echelle, -ValeurObjet1(f, p) * echelle, ValeurObjet2(f, p) * echelle};
    RecadreVue(f);
}

// --- Iterative creation -------------------------------------------------

struct Correspondance {
    // A zero entry means "unmapped" and leaves the number unchanged, so no object can be mapped to
    // 0.
    std::array<std::uint8_t, 256> vers{};
    std::uint8_t operator()(std::uint8_t a) const { return vers[a] ? vers[a] : a; }
};

// Whether the copies of the block fit every pool and the object table.
bool CopiesTiennent(const Figure& f, const std::vector<int>& bloc) {
    // Totals start from the current use of each pool and the block's needs are added to them;
    // nothing is written.
    std::size_t valeurs = f.ValeursUtilisees, antecedents = f.AntecedentsUtilises,
                expressions = f.ExpressionsUtilisees, points = f.PointsUtilises,
                noms = f.NomsUtilises, textes = f.TexteUtilise, constantes = f.ConstantesUtilisees,
                listes = f.ListesUtilisees;
    for (int b : bloc) {
        const ObjetFigure& o = f.ObjetsFigure[std::size_t(b)];
        valeurs += o.NombreValeurs;
        antecedents += o.NombreAntecedents;
        expressions += o.NombreExpressions;
        points += o.NombrePoints;
        if (o.LongueurNom) {
            // The next name may be longer than the name plus one ("P" gives "P10"
            // when P1 to P9 exist).
            std::string nom(NomObjet(f, b).view());
            NomSuivant(f, o.GenreObjet == 14, nom);
            noms += std::max<std::size_t>(o.LongueurNom + 1u, nom.size());
        }
        for (int e = 0; e < o.NombreExpressions; ++e) {
            const auto& x = f.ExpressionsObjets[std::size_t(o.PremiereExpression + e)];
            textes += x.LongueurTexte;
            constantes += x.NombreConstantesExpr;
            listes += x.LongueurListe;
        }
    }
    // The object count is checked against kMaxObjets, and every pool against its own limit.
    return f.NombreObjets + bloc.size() <= std::size_t(kMaxObjets) && valeurs <= kLimiteValeurs &&
           antecedents <= kLimiteAntecedents && expressions <= kLimiteExpressions &&
           points <= kLimitePoints && noms <= kLimiteNoms && textes <= kLimiteTextes &&
           constantes <= kLimiteConstantes && listes <= kLimiteListes;
}

// Copies source into copie, then appends its text, constants and list to the pools and points
// copie at the new ranges. Object numbers inside the list go through m.
void CopieExpression(Figure& f, const ExpressionObjet& source, ExpressionObjet& copie,
                     const Correspondance& m) {
    copie = source;
    copie.DebutTexte = std::uint16_t(f.TexteUtilise + 1);
    for (int k = 0; k < source.LongueurTexte; ++k)
        f.PoolTextes[++f.TexteUtilise] = f.PoolTextes[std::size_t(source.DebutTexte + k)];
    if (source.NombreConstantesExpr) {
        copie.PremiereConstante = std::uint16_t(f.ConstantesUtilisees + 1);
        for (int k = 0; k < source.NombreConstantesExpr; ++k)
            f.PoolConstantes[++f.ConstantesUtilisees] =
                f.PoolConstantes[std::size_t(source.PremiereConstante + k)];
    }
    if (source.LongueurListe) {
        copie.DebutListe = std::uint16_t(f.ListesUtilisees + 1);
        for (int k = 0; k < source.LongueurListe; ++k)
            f.PoolListes[++f.ListesUtilisees] = f.PoolListes[std::size_t(source.DebutListe + k)];
        // From the fourth byte on, as many object numbers as the second byte says.
        const int objets = source.LongueurListe >= 2 ? f.PoolListes[copie.DebutListe + 1u] : 0;
        // Bounded by the list length as well, so a count byte larger than the list cannot read
        // past it.
        for (int k = 0; k < objets && 3 + k < source.LongueurListe; ++k) {
            auto& n = f.PoolListes[std::size_t(copie.DebutListe + 3 + k)];
            n = m(n);
        }
    }
}

// Appends a copy of object b as the next object. b is mapped to n before its own references are
// copied, so later block members that refer to b get the copy.
void CopieObjet(Figure& f, int b, Correspondance& m) {
    const int n = ++f.NombreObjets;
    ObjetFigure copie = f.ObjetsFigure[std::size_t(b)];
    m.vers[std::size_t(b)] = std::uint8_t(n);
    copie.UniteObjet = m(copie.UniteObjet);
    if (copie.LongueurNom) {
        std::string nom(NomObjet(f, b).view());
        NomSuivant(f, copie.GenreObjet == 14, nom);
        copie.PositionNom = std::uint16_t(f.NomsUtilises + 1);
        copie.LongueurNom = std::uint8_t(nom.size());
        for (char c : nom)
            f.PoolNoms[++f.NomsUtilises] = c;
    }
    copie.DebutAntecedents = std::uint16_t(f.AntecedentsUtilises + 1);
    for (int k = 1; k <= copie.NombreAntecedents; ++k)
        f.PoolAntecedents[++f.AntecedentsUtilises] = m(Antecedent(f, b, k));
    copie.IndiceValeur = std::uint16_t(f.ValeursUtilisees + 1);
    for (int k = 1; k <= copie.NombreValeurs; ++k)
        f.PoolValeurs[++f.ValeursUtilisees] = ValeurObjet(f, b, k);
    // Point slots are only reserved: their contents are not copied.
    if (copie.NombrePoints) {
        copie.PremierPoint = std::uint16_t(f.PointsUtilises + 1);
        f.PointsUtilises = std::uint16_t(f.PointsUtilises + copie.NombrePoints);
    }
    // The source is read again here because earlier steps wrote to the pools.
    const ObjetFigure& source = f.ObjetsFigure[std::size_t(b)];
    if (copie.NombreExpressions) {
        copie.PremiereExpression = std::uint16_t(f.ExpressionsUtilisees + 1);
        for (int e = 0; e < copie.NombreExpressions; ++e) {
            // The expression is copied by value because CopieExpression writes into the same
            // ExpressionsObjets array.
            const ExpressionObjet x = f.ExpressionsObjets[std::size_t(source.PremiereExpression + e)];
            CopieExpression(f, x, f.ExpressionsObjets[++f.ExpressionsUtilisees], m);
        }
    }
    // The copy is stored only after all its pool ranges exist, then computed at once.
    f.ObjetsFigure[std::size_t(n)] = copie;
    CalculeObjet(f, n);
}

// PremierPoint holds the block size b. Antecedents 1..b are the block, the next paires are
// sources, and the last paires are their replacements. Example: 7 antecedents with b = 3 give 2
// pairs, with antecedents 4 and 5 mapped to 6 and 7.
void CreationIterative(Figure& f, int i) {
    const ObjetFigure& c = Entree(f, i);
    const int b = c.PremierPoint;
    const int paires = (c.NombreAntecedents - b) / 2;
    if (b < 1 || paires < 1)
        return;
    std::vector<int> bloc;
    for (int k = 1; k <= b; ++k)
        bloc.push_back(Antecedent(f, i, k));
    // The whole step is refused before any copy when the pools or object table cannot take it.
    if (!CopiesTiennent(f, bloc))
        return;
    Correspondance m;
    for (int k = 1; k <= paires; ++k)
        m.vers[Antecedent(f, i, b + k)] = Antecedent(f, i, b + paires + k);
    for (int o : bloc)
        CopieObjet(f, o, m);
    const ObjetFigure& commande = Entree(f, i);
    // The command's own antecedents go through the map, so the next press works from the copies.
    for (int k = 1; k <= commande.NombreAntecedents; ++k) {
        auto& a = f.PoolAntecedents[std::size_t(commande.DebutAntecedents + k - 1)];
        a = m(a);
    }
    std::uint16_t erreur = 0;
    // The reordering error is not checked; the piloted object is chosen again afterward.
    OrdonneObjets(f, erreur);
    if (f.ObjetPilote)
        ChoisitObjetPilote(f, f.ObjetPilote);
    Ensemble s;
    // Every object from 9 on is redrawn because reordering can renumber any of them.
    for (int j = 9; j <= f.NombreObjets; ++j)
        s.set(std::size_t(j));
    RedessineObjets(f, s);
}

} // namespace

// Splits nom into a base and a trailing number (1 when there is none) and tries the numbers upward
// from that number until one is free. Every candidate is cut to 10 characters, and for a vector it
// is looked up as vec(name). Example: "P" with P1 to P9 taken gives P10.
void NomSuivant(const Figure& f, bool vecteur, std::string& nom) {
    std::size_t fin = nom.size();
    while (fin > 0 && nom[fin - 1] >= '0' && nom[fin - 1] <= '9')
        --fin;
    long numero = 1;
    if (fin < nom.size())
        numero = std::strtol(nom.c_str() + fin, nullptr, 10);
    const std::string base = nom.substr(0, fin);
    auto candidat = [&](long n) { return (base + std::to_string(n)).substr(0, 10); };
    auto pris = [&](const std::string& n) {
        return ObjetDeNom(f, vecteur ? "vec(" + n + ")" : n) != 0;
    };
    // Only a name whose digits are cut away by the 10-character limit can loop.
    for (int essai = 0; essai < 100000 && pris(candidat(numero)); ++essai)
        ++numero;
    nom = candidat(numero);
}

// Ignored without a host window and for numbers outside 9..NombreObjets.
void BasculeRepetition(Figure& f, int i) {
    if (!f.FenetreHote || i < 9 || i > f.NombreObjets)
        return;
    ObjetFigure& o = Entree(f, i);
    // Starting: PremierPoint takes the object's own number, the timer uses that number as its id,
    // the interval is value 2 rounded and clamped to 1..4e9, and the tick counter in slot 3 is
    // reset. The host hears only when the first repetition starts.
    if (o.PremierPoint == 0) {
        o.PremierPoint = std::uint16_t(i);
        if (Fenetres().SetTimer)
            Fenetres().SetTimer(f.FenetreHote, UINT(i),
                                UINT(std::clamp(Nint(ValeurObjet2(f, i)), 1.0, 4e9)));
        SlotValeur(f, i, 3) = 0;
        if (!f.RepetitionEnCours) {
            f.RepetitionEnCours = true;
            EnvoieEtatRepetition(f);
        }
        return;
    }
    // Stopping: RepetitionEnCours is recomputed by scanning the objects, and the end is signalled
    // only when no repetition is left.
    if (Fenetres().KillTimer)
        Fenetres().KillTimer(f.FenetreHote, UINT(i));
    o.PremierPoint = 0;
    f.RepetitionEnCours = UneRepetitionActive(f);
    if (!f.RepetitionEnCours)
        FinDesRepetitions(f);
}

// Ids outside 9..NombreObjets, or objects that are not code 25, are left to the caller.
bool TopRepetition(Figure& f, std::uint16_t id) {
    if (id < 9 || id > f.NombreObjets || Entree(f, id).CodeConstruction != 25)
        return false;
    // A tick queued before the repetition was stopped is its own, and spent.
    if (Entree(f, id).PremierPoint == 0)
        return true;
    // The commands run before the count is raised. With value 1 at 3, the third tick brings slot 3
    // to 3 and stops the repetition after three runs.
    for (int c : Antecedents(f, id))
        ExecuteCommande(f, c);
    SlotValeur(f, id, 3) += 1;
    // Its own commands may have stopped it already.
    if (ValeurObjet3(f, id) >= ValeurObjet1(f, id) && Entree(f, id).PremierPoint != 0)
        BasculeRepetition(f, id);
    return true;
}

// Kills each running repetition's timer, then clears the flag and signals the end once for all of
// them.
void ArreteRepetitions(Figure& f) {
    if (!f.RepetitionEnCours)
        return;
    for (int i = 9; i <= f.NombreObjets; ++i) {
        ObjetFigure& o = Entree(f, i);
        if (o.CodeConstruction != 25 || o.PremierPoint == 0)
            continue;
        if (f.FenetreHote && Fenetres().KillTimer)
            Fenetres().KillTimer(f.FenetreHote, UINT(i));
        o.PremierPoint = 0;
    }
    f.RepetitionEnCours = false;
    FinDesRepetitions(f);
}

void ExecuteCommande(Figure& f, int i) {
    // Objects below 9 and numbers past the last object do nothing.
    if (i < 9 || i > f.NombreObjets)
        return;
    const auto code = Entree(f, i).CodeConstruction;
    switch (code) {
    case 100:
    case 101:
    case 102:
    case 103:
    case 105:
    case 107:
    case 113:
        // While a trace is active, these codes are ignored; 25, 104, 106, 114 and 119 still run.
        if (EnTrace(f))
            return;
        break;
    default:
        break;
    }
    switch (code) {
    case 25: BasculeRepetition(f, i); break;
    case 100: CreationIterative(f, i); break;
    case 101: DessinEnBloc(f, i); break;
    case 102: DessinParEtapes(f, i); break;
    case 103: CommandeTrace(f, i, false); break;
    case 113: CommandeTrace(f, i, true); break;
    case 119: CommandeSortieTrace(f); break;
    case 104: Affectation(f, i); break;
    case 105: MemorisationPosition(f, i); break;
    case 106: AffectationAleatoire(f, i); break;
    case 107: ZoomSurPoint(f, i); break;
    case 114:
        f.ObjetPilote = Antecedent1(f, i);
        ChoisitObjetPilote(f, f.ObjetPilote);
        break;
    default:
        break;
    }
}

bool ExecuteCommandesFigure(Figure& f, std::uint8_t touche) {
    // Listed first: a command may add objects (iterative creation) while they run.
    std::vector<int> commandes;
    for (int i = 9; i <= f.NombreObjets; ++i) {
        const ObjetFigure& o = f.ObjetsFigure[std::size_t(i)];
        if (o.GenreObjet == 20 && ToucheCommande(o) == touche)
            commandes.push_back(i);
    }
    // The count is capped at 255 to fit its byte.
    f.NombreCommandesTouche = std::uint8_t(std::min<std::size_t>(commandes.size(), 255));
    if (commandes.empty())
        return false;
    // The figure is marked modified only when at least one command is bound to the key.
    f.Modifiee = true;
    for (int i : commandes)
        ExecuteCommande(f, i);
    return true;
}

} // namespace kormila

// A null figure gives false.
extern "C" KORMILA_API KormilaBool EXECUTECOMMANDESFIGURE(KormilaFigure* figure, uint8_t touche) {
    return figure && kormila::ExecuteCommandesFigure(*figure, touche);
}
