// Free objects, their parameters and their random positions.
#include "agitation.h"

#include <numbers>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "accessors.h"
#include "client_records.h"
#include "computation.h"
#include "error_report.h"
#include "names_resolution.h"
#include "random_source.h"
#include "redraw.h"

namespace kormila {
namespace {

// code, parameters, value offsets, random draw kind, interpolation kind.
constexpr std::array<CodeLibre, 14> kCodesLibres{{
    {1, 2, {0, 1}, 1, 1},
    {2, 2, {2, 3}, 4, 4},
    {3, 2, {2, 3}, 2, 2},
    {4, 1, {2, 0}, 2, 2},
    {5, 1, {2, 0}, 5, 5},
    {6, 1, {2, 0}, 1, 1},
    {7, 1, {2, 0}, 3, 3},
    {8, 1, {2, 0}, 2, 2},
    {74, 1, {3, 0}, 2, 2},
    {75, 1, {3, 0}, 2, 2},
    {112, 1, {2, 0}, 4, 4},
    {115, 1, {0, 0}, 1, 1},
    {116, 1, {0, 0}, 4, 4},
    {161, 1, {0, 0}, 1, 1},
}};

// The first object a scan of free objects looks at: the clock.
constexpr int kPremierObjetLibre = 8;

// Byte-for-byte comparison of the name NomObjet gives for object i with nom, so a name differing
// only in case or spacing does not match.
bool NomEgal(const Figure& f, int i, std::string_view nom) {
    return NomObjet(f, i).view() == nom;
}

// The row of object i when it is free, movable and named (j: its place among
// the names); nil otherwise.
const CodeLibre* ObjetLibreNomme(const Figure& f, int i, const NomsObjetsLibres& noms,
                                 std::uint8_t nombre, int& j) {
    // j stays -1 unless a name matches; the loop stops at the first match, so with a name listed
    // twice j is its first place. The cap at kMaxObjetsAMouvoir keeps the index inside the names
    // array whatever nombre holds.
    j = -1;
    for (int k = 0; k < nombre && k < kMaxObjetsAMouvoir && j < 0; ++k)
        if (NomEgal(f, i, noms[std::size_t(k)]))
            j = k;
    const auto& o = f.ObjetsFigure[std::size_t(i)];
    const CodeLibre* ligne = LigneCodeLibre(o.CodeConstruction);
    // Values are read at offset + 1, so the last parameter's offset must be below NombreValeurs:
    // code 2, with offsets {2, 3}, needs at least 4 values. An unnamed object or a code with no
    // row is also rejected here.
    if (j < 0 || !ligne || ligne->decalages[ligne->nombreParametres - 1] >= o.NombreValeurs)
        return nullptr;
    return ligne;
}

// Maps a draw kind from the table to a random value: with r = HasardReel(), kind 1 gives r * 100 -
// 50 (r = 0.25 gives -25), kind 2 r itself, kind 3 an angle r * 2π - π, kind 4 the integer
// HasardEntier(100) - 50, kind 5 r * 50; any other kind gives 0.
Real6 Tirage(std::uint8_t genre) {
    switch (genre) {
    case 1:
        return HasardReel() * 100 - 50;
    case 2:
        return HasardReel();
    case 3:
        return HasardReel() * 2 * std::numbers::pi - std::numbers::pi;
    case 4:
        return HasardEntier(100) - 50;
    case 5:
        return HasardReel() * 50;
    default:
        return 0;
    }
}

} // namespace

// Linear search over the fourteen rows; nullptr for any code not listed, which every caller here
// treats as an object that cannot be moved.
const CodeLibre* LigneCodeLibre(std::uint8_t code) {
    for (const auto& l : kCodesLibres)
        if (l.code == code)
            return &l;
    return nullptr;
}

// Fills liste with the names of free objects that were asked for, or sets nombre to
// kTousLesObjetsLibres to mean every free object.
void ListeObjetsLibres(const Figure& f, std::string_view noms, NomsObjetsLibres& liste,
                       std::uint8_t& nombre) {
    // Taken item by item: "A;" names A alone, not every free object.
    auto elements = ElementsPreleves(noms);
    // At most kMaxObjetsAMouvoir names are kept; any further ones are dropped silently.
    if (elements.size() > kMaxObjetsAMouvoir)
        elements.resize(kMaxObjetsAMouvoir);
    nombre = 0;
    // No names at all, or an empty item below, means every free object rather than none.
    if (elements.empty()) {
        nombre = kTousLesObjetsLibres;
        return;
    }
    for (const auto& e : elements)
        if (e.empty()) {
            nombre = kTousLesObjetsLibres;
            return;
        }
    // The names are taken in figure order, not in the order given, and a name that matches no free
    // object is left out; an item given twice is stored twice while room remains.
    for (int i = kPremierObjetLibre; i <= f.NombreObjets; ++i) {
        if (!EstCodeLibre(f.ObjetsFigure[std::size_t(i)].CodeConstruction))
            continue;
        for (const auto& e : elements)
            if (NomEgal(f, i, e) && nombre < kMaxObjetsAMouvoir)
                liste[nombre++] = e;
    }
}

// Builds the list of every free object whose name is not among the semicolon-separated gardes, in
// figure order. A name ObjetDeNom cannot resolve (0) simply fixes nothing.
void ListeAutresObjetsLibres(const Figure& f, std::string_view gardes, NomsObjetsLibres& liste,
                             std::uint8_t& nombre) {
    Ensemble fixes;
    for (const auto& e : ElementsPointVirgule(gardes))
        if (const int i = ObjetDeNom(f, e))
            fixes.set(std::size_t(i));
    nombre = 0;
    for (int i = kPremierObjetLibre; i <= f.NombreObjets; ++i) {
        if (!EstCodeLibre(f.ObjetsFigure[std::size_t(i)].CodeConstruction) ||
            fixes.test(std::size_t(i)))
            continue;
        // The list holds at most kMaxObjetsAMouvoir names; the free objects after that are not
        // taken.
        if (nombre == kMaxObjetsAMouvoir)
            return;
        liste[nombre++] = std::string(NomObjet(f, i).view());
    }
}

// Describes, for random placement, each named free object, or each free object when nombre is
// kTousLesObjetsLibres. Only the objects, offsets and draw kinds are set; positions stay
// untouched.
void DecritObjetsLibres(const Figure& f, const NomsObjetsLibres& noms, std::uint8_t nombre,
                        DescriptionsObjetsLibres& descriptions, std::uint8_t& nombreDecrits) {
    nombreDecrits = 0;
    for (int i = kPremierObjetLibre; i <= f.NombreObjets; ++i) {
        if (nombre != kTousLesObjetsLibres) {
            bool nomme = false;
            for (int j = 0; j < nombre && !nomme; ++j)
                nomme = NomEgal(f, i, noms[std::size_t(j)]);
            if (!nomme)
                continue;
        }
        const auto& o = f.ObjetsFigure[std::size_t(i)];
        const CodeLibre* ligne = LigneCodeLibre(o.CodeConstruction);
        // Once the table is full every later object is skipped, so at most kMaxObjetsAMouvoir
        // descriptions are written.
        if (!ligne || nombreDecrits == kMaxObjetsAMouvoir)
            continue;
        // An object whose values do not hold its parameters cannot be moved.
        if (ligne->decalages[ligne->nombreParametres - 1] >= o.NombreValeurs)
            continue;
        auto& d = descriptions[nombreDecrits++];
        d.objet = static_cast<std::uint8_t>(i);
        d.nombreParametres = ligne->nombreParametres;
        d.decalages = ligne->decalages;
        // Both slots get the row's draw kind, even for a one-parameter row; TireValeursAleatoires
        // reads only the first nombreParametres of them.
        d.genres = {ligne->tirage, ligne->tirage};
    }
}

namespace {

// How far a parameter goes from c to cible; an angle turns the way asked.
Real6 Ecart(int genre, Real6 c, Real6 cible, bool sensDirect) {
    // Only kind 3, an angle, is adjusted, by a single turn: from c = 3 to cible = -3, turning
    // directly gives -6 + 2π ≈ 0.283 instead of -6.
    Real6 delta = cible - c;
    if (genre == 3) {
        if (sensDirect && delta < 0)
            delta += 2 * std::numbers::pi;
        else if (!sensDirect && delta > 0)
            delta -= 2 * std::numbers::pi;
    }
    return delta;
}

// The positions of one parameter from c to its target, by interpolation kind.
int PreparePositionsFinales(std::uint8_t genre, Real6 c, Real6 cible, int n, bool sensDirect,
                            std::array<Real6, 50>& positions) {
    // At most 50 positions fit in the array; a count of zero or less yields none.
    n = std::min(n, 50);
    if (n <= 0)
        return 0;
    // Kind 4 moves in whole units. From c = 10 to 13 with n = 5, d = 3 gives positions 11, 12, 13
    // and a count of 3. From 0 to 23 with n = 5, u = 4 gives 4, 8, 12, 16, then the exact target
    // 23.
    if (genre == 4) {
        const Real6 d = std::round(cible - c);
        const int pas = d < 0 ? -1 : 1;
        if (std::fabs(d) <= n) {
            const int m = int(std::fabs(d));
            for (int k = 1; k <= m; ++k)
                positions[std::size_t(k - 1)] = c + k * pas;
            // The count can be below n, and is 0 when the rounded distance is 0.
            return m;
        }
        const Real6 u = std::floor(std::fabs(d) / n) * pas;
        for (int k = 1; k < n; ++k)
            positions[std::size_t(k - 1)] = c + k * u;
        positions[std::size_t(n - 1)] = cible;
        return n;
    }
    // Other kinds split the distance into n equal steps, the last landing on c + delta.
    const Real6 delta = Ecart(genre, c, cible, sensDirect);
    for (int k = 1; k <= n; ++k)
        positions[std::size_t(k - 1)] = c + k * delta / n;
    return n;
}

} // namespace

namespace {

// The pause for point i moving to the target point (x, y), whose parameter is
// cible, in n positions: by its distance in pixels, or for a point on a circle
// or an arc by the angle it turns through.
std::uint8_t PauseVersCible(const Figure& f, int i, Real6 x, Real6 y, Real6 cible, bool sensDirect,
                            int n, Real6 vitesse) {
    // For codes 7 and 8 the speed applies to the angle turned through, for the others to the
    // distance in window pixels between the point's current values 1 and 2 and the target.
    const auto code = f.ObjetsFigure[std::size_t(i)].CodeConstruction;
    if (code == 7 || code == 8) {
        Real6 angle =
            Ecart(LigneCodeLibre(code)->interpolation, ValeurObjet(f, i, 3), cible, sensDirect);
        if (code == 8) {
            // An arc's parameter runs over its span, given in degrees.
            const int arc = Antecedent1(f, i);
            // A span running backwards through zero is wrapped: values 350 and 10 give -340 + 360
            // = 20 degrees, so a change of 0.5 in the parameter is 0.5 × 20π/180 ≈ 0.175 radians.
            Real6 etendue = ValeurObjet5(f, arc) - ValeurObjet4(f, arc);
            if (etendue < 0)
                etendue += 360;
            angle *= etendue * std::numbers::pi / 180;
        }
        return PauseSelonVitesse(angle, true, n, vitesse);
    }
    const Real6 dx = XFenetre(f, x) - XFenetre(f, ValeurObjet1(f, i));
    const Real6 dy = YFenetre(f, y) - YFenetre(f, ValeurObjet2(f, i));
    return PauseSelonVitesse(std::hypot(dx, dy), false, n, vitesse);
}

} // namespace

// For each named free object, reads its target from positions at the same place j as its name,
// turns it into parameter values with AffecteObjetLibre, and prepares the positions leading there.
// Returns false at the first error or when the table is full, leaving the descriptions written so
// far and their count.
bool DecritObjetsLibresVersCibles(Figure& f, const NomsObjetsLibres& noms, std::uint8_t nombre,
                                  const NomsObjetsLibres& positions, int n,
                                  const std::uint8_t* sensDirect, Real6 vitesse,
                                  DescriptionsObjetsLibres& descriptions,
                                  std::uint8_t& nombreDecrits, std::uint8_t& delai) {
    nombreDecrits = 0;
    for (int i = kPremierObjetLibre; i <= f.NombreObjets; ++i) {
        int j = -1;
        const CodeLibre* ligne = ObjetLibreNomme(f, i, noms, nombre, j);
        if (!ligne)
            continue;
        const auto& o = f.ObjetsFigure[std::size_t(i)];
        const auto& datum = positions[std::size_t(j)];
        std::uint16_t erreur = 0;
        Real6 x = 0, y = 1;
        const auto code = o.CodeConstruction;
        // Codes 74, 75 and 115 and above take a number: first the first value of a datum read by
        // ObjetDonnee, else the first entry of a list of values. Other codes take the two
        // coordinates of a point.
        if (code == 74 || code == 75 || code >= 115) {
            int objet = 0;
            ObjetDonnee(f, 8, datum, 1, objet, erreur);
            if (erreur == 0) {
                x = ValeurObjet1(f, objet);
            } else {
                int compte = 0;
                std::array<Real6, kMaxValeursListe + 1> valeurs{};
                erreur = 0;
                ListeValeursDonnee(f, datum, 1, compte, valeurs, erreur);
                // A list read without error but holding no value gives error 589.
                if (erreur == 0 && compte < 1)
                    erreur = 589;
                x = valeurs[1];
            }
        } else {
            int point = 0;
            PointDonnee(f, datum, 1, point, erreur);
            if (erreur == 0) {
                x = ValeurObjet1(f, point);
                y = ValeurObjet2(f, point);
            }
        }
        // x and y reach AffecteObjetLibre only when the datum was read; for the number codes y
        // keeps its starting value of 1.
        Real6 p1 = 0, p2 = 0;
        if (erreur == 0)
            AffecteObjetLibre(f, i, x, y, p1, p2, erreur);
        if (erreur != 0 || nombreDecrits == kMaxObjetsAMouvoir)
            return false;
        auto& d = descriptions[nombreDecrits++];
        d.objet = static_cast<std::uint8_t>(i);
        d.nombreParametres = ligne->nombreParametres;
        d.decalages = ligne->decalages;
        const Real6 cibles[2] = {p1, p2};
        // The pause is set only for a single object, a nonzero speed and codes 1 to 8 other than
        // 2; otherwise delai keeps whatever the caller passed in.
        if (nombre == 1 && vitesse != 0 && code >= 1 && code <= 8 && code != 2)
            delai = PauseVersCible(f, i, x, y, p1, sensDirect[j] != 0, n, vitesse);
        // Here genres receives the number of positions prepared for each parameter, not a draw
        // kind.
        for (int m = 0; m < d.nombreParametres; ++m)
            d.genres[std::size_t(m)] = static_cast<std::uint8_t>(PreparePositionsFinales(
                ligne->interpolation, ValeurObjet(f, i, d.decalages[std::size_t(m)] + 1), cibles[m],
                n, sensDirect[j] != 0, d.positions[std::size_t(m)]));
    }
    return true;
}

// Gives the pause between positions: distance × 100 / (n × |vitesse|), with an angle first turned
// into degrees. 50 pixels over n = 10 at speed 5 gives 100; π/2 over n = 10 at speed 9 gives 90 ×
// 100 / 90 = 100.
std::uint8_t PauseSelonVitesse(Real6 distance, bool angle, int n, Real6 vitesse) {
    const Real6 v = std::fabs(vitesse);
    // The speed's sign is ignored; no positions, or a zero or NaN speed, means no pause.
    if (n <= 0 || !(v > 0))
        return 0;
    const Real6 d = std::fabs(distance);
    const Real6 pause = angle ? d * 100 * 180 / (n * v * std::numbers::pi) : d * 100 / (n * v);
    // Anything from 255 up, and an infinite or NaN result, is capped at 255 so it fits the byte.
    if (!(pause < 255))
        return 255;
    return static_cast<std::uint8_t>(std::lround(pause));
}

// Writes one random value into each described parameter's slot (offset + 1). Nothing is recomputed
// here, and genres must hold draw kinds as DecritObjetsLibres leaves them.
void TireValeursAleatoires(Figure& f, const DescriptionsObjetsLibres& descriptions,
                           std::uint8_t nombreDecrits) {
    for (int k = 0; k < nombreDecrits; ++k) {
        const auto& d = descriptions[std::size_t(k)];
        for (int m = 0; m < d.nombreParametres; ++m)
            SlotValeur(f, d.objet, d.decalages[std::size_t(m)] + 1) =
                Tirage(d.genres[std::size_t(m)]);
    }
}

// Turns the low 16 bits of a level into a divisor: 1 gives 50, 2 to 6 give 40 down to 20, 7 gives
// 10, 8 gives 5, 9 gives 4, 10 gives 3, and anything else, zero and negatives included, gives 2.
// The result is never zero, and a higher level gives a smaller divisor, hence a larger step.
int PasDeNiveau(std::int32_t niveau) {
    const auto v = static_cast<std::int16_t>(niveau & 0xFFFF);
    if (v == 1)
        return 50;
    if (v >= 2 && v <= 6)
        return 50 - 5 * v;
    if (v == 7 || v == 8)
        return 45 - 5 * v;
    if (v == 9)
        return 4;
    if (v == 10)
        return 3;
    return 2;
}

namespace {

// Every draw-until and retry loop gives up after this many tries and keeps the value.
constexpr int kEssaisMax = 1000;

// -1 when HasardEntier(2) draws 0, 1 otherwise.
int SigneTire() {
    return HasardEntier(2) == 0 ? -1 : 1;
}

// Half the time a nonzero integer from HasardEntier(entiers), otherwise a nonzero random real.
// Zero is never returned, with 1 or 0.5 kept when every try draws zero, so a slope built from it
// is never flat.
Real6 MagnitudeTiree(std::int32_t entiers) {
    if (HasardEntier(2) == 0) {
        for (int k = 0; k < kEssaisMax; ++k)
            if (const auto m = HasardEntier(entiers))
                return m;
        return 1;
    }
    for (int k = 0; k < kEssaisMax; ++k)
        if (const Real6 r = HasardReel(); r != 0)
            return r;
    return 0.5;
}

// The level the steps of some codes are measured in, as the client gave it
// (its low 16 bits): the draws near a value give up at a level of 0 or below.
int NiveauDonne(std::int32_t niveau) {
    return static_cast<std::int16_t>(niveau & 0xFFFF);
}

// A random real near t; t itself when none comes within the gap.
Real6 TirageProche(Real6 t, Real6 ecart, Real6 echelle = 1, Real6 origine = 0) {
    for (int k = 0; k < kEssaisMax; ++k) {
        const Real6 r = HasardReel() * echelle + origine;
        if (std::fabs(r - t) < ecart)
            return r;
    }
    return t;
}

// Uses the point's window coordinates from values 1 and 2; a point exactly on the width or height
// still counts as inside.
bool PointHorsFenetre(const Figure& f, int i) {
    const int x = XFenetre(f, ValeurObjet1(f, i)), y = YFenetre(f, ValeurObjet2(f, i));
    return x < 0 || y < 0 || x > f.LargeurFenetre || y > f.HauteurFenetre;
}

// The point computed with the trial value just written, then put back as it
// was but for that value: recomputing is the caller's business.
bool EssaiHorsFenetre(Figure& f, int i) {
    // The record and the values are saved after the trial value was written, so restoring them
    // keeps that value and undoes only what CalculeObjet changed.
    const ObjetFigure objet = f.ObjetsFigure[std::size_t(i)];
    std::array<Real6, 256> valeurs{};
    for (int k = 1; k <= objet.NombreValeurs; ++k)
        valeurs[std::size_t(k)] = ValeurObjet(f, i, k);
    CalculeObjet(f, i);
    const bool dehors = PointHorsFenetre(f, i);
    f.ObjetsFigure[std::size_t(i)] = objet;
    for (int k = 1; k <= objet.NombreValeurs; ++k)
        SlotValeur(f, i, k) = valeurs[std::size_t(k)];
    return dehors;
}

// A point found outside stops bouncing for its slot j so it can come back in; once inside again,
// bouncing returns if it was on at the start.
void MetAJourRebond(const Figure& f, int i, int j, EtatAgitationContinue& e) {
    const bool dehors = PointHorsFenetre(f, i);
    if (dehors && e.rebond[std::size_t(j)])
        e.rebond[std::size_t(j)] = 0;
    else if (!dehors && !e.rebond[std::size_t(j)] && e.rebondInitial[std::size_t(j)])
        e.rebond[std::size_t(j)] = 1;
}

// A parameter t in [0, 1] moved by d, turning back at the ends.
void PasIntervalle(Real6& t, Real6 d, std::int8_t& sens) {
    // Crossing an end reverses sens and steps back instead: t = 0.95 with d = 0.1 would reach
    // 1.05, so t becomes 0.85. Callers pass d already multiplied by sens, so the next call goes on
    // backwards.
    if (t + d > 1 || t + d < 0) {
        sens = static_cast<std::int8_t>(-sens);
        t -= d;
    } else {
        t += d;
    }
}

// False when no step was found: the caller stops the whole step there.
bool PasPointPlan(Figure& f, int i, int j, int niveau, bool aleatoire, EtatAgitationContinue& e) {
    // Moves a free point in window pixels along slope g, by a step whose length is niveau. The
    // slope is kept in e.pentes between steps unless the direction is random, when slope and sign
    // are drawn again each step.
    MetAJourRebond(f, i, j, e);
    auto& sens = e.sens[std::size_t(j)][0];
    auto& g = e.pentes[std::size_t(j)];
    int s = sens;
    if (aleatoire) {
        g = SigneTire() * MagnitudeTiree(10);
        s = SigneTire();
    }
    const Real6 x = XFenetre(f, ValeurObjet1(f, i)), y = YFenetre(f, ValeurObjet2(f, i));
    for (int essai = 1; essai <= 20; ++essai) {
        // dx is chosen so that hypot(dx, dx × g) equals niveau: niveau 10 and g = 0.75 give dx = 8
        // and dy = 6.
        const Real6 dx = s * std::sqrt(Real6(niveau) * niveau / (1 + g * g));
        const Real6 nx = std::round(x + dx);
        const Real6 ny = std::round(y + std::round(nx - x) * g);
        // A step moving less than one pixel on either axis is rejected and the slope's size
        // redrawn with its sign kept, so a purely horizontal or vertical step is never taken.
        if (std::fabs(nx - x) < 1 || std::fabs(ny - y) < 1) {
            g = (g < 0 ? -1 : 1) * MagnitudeTiree(3);
            continue;
        }
        const bool dehors = nx < 0 || ny < 0 || nx > f.LargeurFenetre || ny > f.HauteurFenetre;
        // When bouncing, odd tries reverse the direction, including the stored one, with a new
        // slope size; even tries draw slope and sign afresh. After 20 failed tries the point stays
        // put and false is returned.
        if (e.rebond[std::size_t(j)] && dehors) {
            if (essai % 2) {
                s = -s;
                sens = static_cast<std::int8_t>(-sens);
                g = (g < 0 ? -1 : 1) * MagnitudeTiree(10);
            } else {
                g = SigneTire() * MagnitudeTiree(10);
            }
            continue;
        }
        SlotValeur(f, i, 1) = XFigure(f, static_cast<std::int16_t>(nx));
        SlotValeur(f, i, 2) = YFigure(f, static_cast<std::int16_t>(ny));
        return true;
    }
    BoiteMessage("dans PrepareUneAgitation", MessageServices("problème"));
    return false;
}

void PasPointSurDroite(Figure& f, int i, int j, int pas, bool aleatoire, EtatAgitationContinue& e) {
    // Moves the parameter t in value 3 along the line through antecedents 1 and 2. A step of d = 5
    // / (pas × l) shrinks as the line grows: pas 10 and length 100 give 0.005.
    const auto code = f.ObjetsFigure[std::size_t(i)].CodeConstruction;
    const Real6 l = LongueurVecteur(f, Antecedent1(f, i), Antecedent2(f, i));
    if (l < 1e-10)
        return;
    MetAJourRebond(f, i, j, e);
    auto& sens = e.sens[std::size_t(j)][0];
    Real6& t = SlotValeur(f, i, 3);
    const Real6 t0 = t;
    auto essaie = [&](int s, Real6 d) {
        Real6 v = t0 + s * d;
        // For code 5 a parameter that would go below zero is reflected to the other side and the
        // stored direction reversed.
        if (code == 5 && v < 0) {
            sens = static_cast<std::int8_t>(-sens);
            v = t0 - s * d;
        }
        t = v;
        // Each try writes t; the trial is refused only when bouncing is on and the recomputed
        // point falls outside the window.
        return !(e.rebond[std::size_t(j)] && EssaiHorsFenetre(f, i));
    };
    if (aleatoire) {
        int s = SigneTire();
        auto tireD = [&] {
            // Code 5 draws a scale between 0 and pas, other codes one between -pas and pas; a
            // scale of exactly 0 becomes 0.75 × pas so the division is defined.
            Real6 ech = code == 5 ? HasardReel() * pas : HasardReel() * 2 * pas - pas;
            if (ech == 0)
                ech = 0.75 * pas;
            return 5 / (ech * l);
        };
        Real6 d = tireD();
        for (int essai = 1; essai <= 20; ++essai) {
            if (essaie(s, d))
                return;
            if (essai % 2) {
                sens = static_cast<std::int8_t>(-sens);
                s = -s;
            } else {
                d = tireD();
                s = SigneTire();
            }
        }
        // After 20 refused random tries, t goes back to where it started.
        t = t0;
        return;
    }
    // Without random direction, every try reverses the stored direction and every second try
    // halves the step; after ten refusals t is set to 0.5.
    Real6 d = 5 / (pas * l);
    for (int essai = 1; essai <= 10; ++essai) {
        if (essaie(sens, d))
            return;
        if (essai % 2 == 0)
            d /= 2;
        sens = static_cast<std::int8_t>(-sens);
    }
    t = 0.5;
}

void PasCoordonneeEntiere(Figure& f, int i, int j, int niveau, bool aleatoire,
                          EtatAgitationContinue& e) {
    const auto code = f.ObjetsFigure[std::size_t(i)].CodeConstruction;
    MetAJourRebond(f, i, j, e);
    // Code 112 always moves value 3, while code 2 moves value 3 or value 4, chosen at random, so
    // each step changes one coordinate by niveau.
    const int k = code == 112 ? 3 : 3 + HasardEntier(2);
    Real6& c = SlotValeur(f, i, k);
    const Real6 c0 = c;
    auto& sens = e.sens[std::size_t(j)][0];
    int s = aleatoire ? SigneTire() : sens;
    Real6 pas = niveau;
    // Odd refusals reverse the direction; even ones reverse it and halve the rounded step. After
    // 21 halvings the loop ends, and the coordinate keeps the last value tried.
    for (int essai = 1, moities = 0; moities <= 20; ++essai) {
        c = c0 + s * pas;
        if (!e.rebond[std::size_t(j)] || !EssaiHorsFenetre(f, i))
            return;
        if (essai % 2) {
            s = -s;
            sens = static_cast<std::int8_t>(-sens);
        } else {
            pas = std::round(pas / 2);
            s = -s;
            ++moities;
        }
    }
}

void PasPointDansCadre(Figure& f, int i, int j, int niveau, bool aleatoire,
                       EtatAgitationContinue& e) {
    // A random direction places the point anywhere in its frame by drawing both fractions afresh.
    if (aleatoire) {
        SlotValeur(f, i, 3) = HasardReel();
        SlotValeur(f, i, 4) = HasardReel();
        return;
    }
    const int cadre = Antecedent1(f, i);
    for (int axe = 0; axe < 2; ++axe) {
        // Values 1 to 4 of the frame give its extent on each axis, times f.Echelle when that is
        // positive, so a step of niveau pixels becomes a fraction of the frame.
        const Real6 largeur =
            std::fabs(ValeurObjet(f, cadre, 3 + axe) - ValeurObjet(f, cadre, 1 + axe)) *
            (f.Echelle > 0 ? f.Echelle : 1);
        if (largeur < 1e-10)
            continue;
        auto& sens = e.sens[std::size_t(j)][std::size_t(axe)];
        Real6& u = SlotValeur(f, i, 3 + axe);
        // A fraction already outside [0, 1] is left as it is on that axis.
        if (u < 0 || u > 1)
            continue;
        // Halving ends after a move of one pixel (a half of it rounds to one again).
        for (Real6 pixels = niveau; std::fabs(pixels) >= 1; pixels = std::round(pixels / 2)) {
            const Real6 d = pixels / largeur;
            // Goes forward if it stays in the frame, else backward with the direction reversed:
            // with a width of 200, niveau 10, u = 0.98 and sens +1, 1.03 is out, so u becomes 0.93
            // and sens -1.
            if (u + sens * d >= 0 && u + sens * d <= 1) {
                u += sens * d;
                break;
            }
            if (u - sens * d >= 0 && u - sens * d <= 1) {
                sens = static_cast<std::int8_t>(-sens);
                u += sens * d;
                break;
            }
            if (std::fabs(pixels) == 1)
                break;
        }
    }
}

} // namespace

// Records the named free objects and their current values in the client's result; nothing is
// written when every free object was meant.
void StockeObjetsLibres(const Figure& f, const NomsObjetsLibres& noms, std::uint8_t nombre,
                        Resultat& r) {
    if (nombre == kTousLesObjetsLibres)
        return;
    std::string liste;
    // Names are joined with spaces and resolved again, so the stored set holds the objects that
    // ListeObjetsLibresDonnee finds for them.
    for (int k = 0; k < nombre; ++k)
        liste += (k ? " " : "") + noms[std::size_t(k)];
    ListeObjets objets;
    std::uint16_t erreur = 0;
    ListeObjetsLibresDonnee(f, liste, 1, objets, erreur);
    Ensemble s;
    for (auto i : objets)
        s.set(i);
    EcritEnsembleClient(r.ObjetsStockes, s);
    r.NombreObjetsStockes = static_cast<std::uint8_t>(s.count());
    r.StockageComplet = 0;
    TableValeursLibres valeurs{};
    const int n = LitObjetsLibres(f, s, valeurs);
    // LitObjetsLibres counts values from 1; the result stores them from 0.
    for (int k = 1; k <= n; ++k)
        r.ValeursStockees[k - 1] = valeurs[std::size_t(k)];
    r.NombreValeursStockees = static_cast<std::uint8_t>(n);
}

// Uses the objects to move when named; otherwise every free object except the fixed ones.
void ObjetsAMouvoir(const Figure& f, Parametres& p, NomsObjetsLibres& noms, std::uint8_t& nombre,
                    bool copieReglages) {
    ListeObjetsLibres(f, TexteCompte(p.ObjetsAMouvoir), noms, nombre);
    if (nombre != kTousLesObjetsLibres)
        return;
    ListeAutresObjetsLibres(f, TexteCompte(p.ObjetsFixes), noms, nombre);
    if (!copieReglages)
        return;
    // Copying the first object's random direction, level and bounce setting to the others happens
    // only on that second path and only when copieReglages is set.
    for (int i = 1; i < nombre; ++i) {
        p.DirectionAleatoire[i] = p.DirectionAleatoire[0];
        p.Niveaux[i] = p.Niveaux[0];
        p.RebondBords[i] = p.RebondBords[0];
    }
}

// The same bounce settings serve as both the current and the initial ones.
void InitialiseAgitationContinue(EtatAgitationContinue& e, const std::uint8_t* rebond) {
    InitialiseAgitationContinue(e, rebond, rebond);
}

// Draws a random sign for each slot on both axes and a random nonzero slope. Both arrays must hold
// at least kMaxObjetsAMouvoir bytes, since that many are copied from each.
void InitialiseAgitationContinue(EtatAgitationContinue& e, const std::uint8_t* rebond,
                                 const std::uint8_t* rebondInitial) {
    for (auto& s : e.sens)
        s[0] = static_cast<std::int8_t>(SigneTire());
    for (auto& s : e.sens)
        s[1] = static_cast<std::int8_t>(SigneTire());
    for (auto& g : e.pentes)
        g = SigneTire() * MagnitudeTiree(10);
    std::memcpy(e.rebond.data(), rebond, kMaxObjetsAMouvoir);
    std::memcpy(e.rebondInitial.data(), rebondInitial, kMaxObjetsAMouvoir);
}

// Moves each named free object one step, in figure order, by a rule chosen by its construction
// code, and adds it to deplaces before its step is taken.
void PrepareUneAgitation(Figure& f, const NomsObjetsLibres& noms, std::uint8_t nombre,
                         const std::int32_t* niveaux, const std::uint8_t* directionAleatoire,
                         Ensemble& deplaces, EtatAgitationContinue& e) {
    for (int i = kPremierObjetLibre; i <= f.NombreObjets; ++i) {
        int j = -1;
        const CodeLibre* ligne = ObjetLibreNomme(f, i, noms, nombre, j);
        if (!ligne)
            continue;
        const auto& o = f.ObjetsFigure[std::size_t(i)];
        deplaces.set(std::size_t(i));
        std::int32_t brut;
        // The level is copied byte by byte, so niveaux need not be aligned for a 32-bit read.
        std::memcpy(&brut, niveaux + j, sizeof brut);
        const int pas = PasDeNiveau(brut), niveau = NiveauDonne(brut);
        const bool aleatoire = directionAleatoire[j] != 0;
        auto& sens = e.sens[std::size_t(j)][0];
        const int s = aleatoire ? SigneTire() : sens;
        switch (o.CodeConstruction) {
        case 1:
            // The objects after a point that found no step wait for the next position.
            if (!PasPointPlan(f, i, j, niveau, aleatoire, e))
                return;
            break;
        case 115:
        case 161: {
            Real6& v = SlotValeur(f, i, 1);
            // The step is relative to the value: v = 20 with pas 40 moves by 0.5. Near zero a
            // fixed 0.3 is used so the value can leave zero.
            v += std::fabs(v) < 0.1 ? 0.3 * s : s * v / pas;
            break;
        }
        case 116:
            SlotValeur(f, i, 1) += s * niveau;
            break;
        case 4:
        case 75: {
            // Code 4 keeps its fraction in value 3, code 75 in value 4; each step moves it by 1 /
            // pas, or a random draw lands within 2.5 / pas of it.
            Real6& t = SlotValeur(f, i, o.CodeConstruction == 4 ? 3 : 4);
            if (aleatoire)
                t = TirageProche(t, 2.5 / pas);
            else
                PasIntervalle(t, Real6(sens) / pas, sens);
            break;
        }
        case 74: {
            // The fraction in value 4 runs over the range between values 2 and 3; a step of niveau
            // is taken as a fraction of that range, and an empty or reversed range leaves the
            // object unmoved.
            const Real6 etendue = ValeurObjet3(f, i) - ValeurObjet2(f, i);
            if (etendue <= 0)
                break;
            Real6& t = SlotValeur(f, i, 4);
            if (aleatoire)
                t = TirageProche(t, 2 * niveau / etendue);
            else
                PasIntervalle(t, sens * niveau / etendue, sens);
            break;
        }
        case 7: {
            Real6& a = SlotValeur(f, i, 3);
            if (aleatoire) {
                // The random draw covers roughly -π to π and must come within 2 × niveau degrees
                // of the current angle.
                a = TirageProche(a, 2 * niveau * std::numbers::pi / 180, 6.28, -3.14);
            } else {
                const Real6 d = sens * niveau * std::numbers::pi / 180;
                // A stepped angle reverses only beyond ±10000 radians; the wrap below brings it
                // back near zero anyway.
                if (a + d > 10000 || a + d < -10000) {
                    sens = static_cast<std::int8_t>(-sens);
                    a -= d;
                } else {
                    a += d;
                }
            }
            // Whole turns off, however far the angle was set.
            if (std::fabs(a) > std::numbers::pi)
                a = std::remainder(a, 2 * std::numbers::pi);
            break;
        }
        case 8: {
            const int arc = Antecedent1(f, i);
            // The arc's span from its values 4 and 5, without wrapping, scales niveau into a
            // fraction of the arc.
            const Real6 l = std::fabs(ValeurObjet5(f, arc) - ValeurObjet4(f, arc));
            if (l < 1e-10)
                break;
            Real6& t = SlotValeur(f, i, 3);
            if (aleatoire)
                t = TirageProche(t, 2 * niveau / l);
            else
                PasIntervalle(t, sens * niveau / l, sens);
            break;
        }
        case 5:
        case 6:
            // pas, not niveau, sets the step here, because the step along a line is measured as 5
            // / (pas × length).
            PasPointSurDroite(f, i, j, pas, aleatoire, e);
            break;
        case 3:
            PasPointDansCadre(f, i, j, niveau, aleatoire, e);
            break;
        case 2:
        case 112:
            PasCoordonneeEntiere(f, i, j, niveau, aleatoire, e);
            break;
        default:
            break;
        }
    }
}

} // namespace kormila
