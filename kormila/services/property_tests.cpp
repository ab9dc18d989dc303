// Preparing the data of a property test and running its procedure.
#include "property_tests.h"

#include <charconv>
#include <cmath>
#include <vector>

#include "accessors.h"
#include "client_records.h"
#include "error_report.h"
#include "geometry.h"
#include "names_resolution.h"
#include "real_maths.h"
#include "stored_expression.h"

namespace kormila {
namespace {

// The tolerance byte of the tests in progress.
Real6 Precision = 0;

// The kind of object one test item must name; ResoutElement uses it to choose the resolver that is
// called and the refusal message that is shown.
enum class Element {
    Point,
    Droite,
    DemiDroite,
    Segment,
    Cercle,
    Arc,
    Transformation,
    Fonction,
    Repere,
    Nombre
};

// What the items of a kind are: those before the last, and the last one.
struct Nature {
    // The kind code that LigneNature searches for; it is unique across kNatures.
    std::uint8_t nature;
    // Kinds 11 to 18, 27 and 28 reuse the procedure of an earlier kind with negation set. Most map
    // to the kind minus 10, but 18 maps to 9, 27 to 21 and 28 to 22.
    std::uint8_t procedure; // the kind whose procedure runs
    // When set, the procedures that read it invert their final answer.
    bool negation;
    // The kind of every item except the last.
    Element elements;
    // The kind of the last item. For kind 1 this means all items are points except a final line.
    Element dernier;
};
// PrepareTest and ExecuteTest both look up the caller's kind in this table. Kind codes missing
// from it, such as 19, 26 or 37, make both of them return without running a test.
constexpr Nature kNatures[] = {
    {1, 1, false, Element::Point, Element::Droite},
    {2, 2, false, Element::Point, Element::Segment},
    {3, 3, false, Element::Point, Element::DemiDroite},
    {4, 4, false, Element::Point, Element::Cercle},
    {5, 5, false, Element::Point, Element::Arc},
    {6, 6, false, Element::Point, Element::Point},
    {7, 7, false, Element::Point, Element::Point},
    {8, 8, false, Element::Point, Element::Point},
    {9, 9, false, Element::Point, Element::Point},
    {10, 10, false, Element::Point, Element::Transformation},
    {11, 1, true, Element::Point, Element::Droite},
    {12, 2, true, Element::Point, Element::Segment},
    {13, 3, true, Element::Point, Element::DemiDroite},
    {14, 4, true, Element::Point, Element::Cercle},
    {15, 5, true, Element::Point, Element::Arc},
    {16, 6, true, Element::Point, Element::Point},
    {17, 7, true, Element::Point, Element::Point},
    {18, 9, true, Element::Point, Element::Point},
    {21, 21, false, Element::Droite, Element::Droite},
    {22, 22, false, Element::Droite, Element::Droite},
    {23, 23, false, Element::Droite, Element::Droite},
    {24, 24, false, Element::DemiDroite, Element::DemiDroite},
    {25, 25, false, Element::Segment, Element::Segment},
    {27, 21, true, Element::Droite, Element::Droite},
    {28, 22, true, Element::Droite, Element::Droite},
    {31, 31, false, Element::Cercle, Element::Cercle},
    {32, 32, false, Element::Cercle, Element::Point},
    {33, 33, false, Element::Cercle, Element::Cercle},
    {34, 34, false, Element::Cercle, Element::Cercle},
    {35, 35, false, Element::Arc, Element::Arc},
    {36, 36, false, Element::Cercle, Element::Cercle},
    {41, 41, false, Element::Point, Element::Point},
    {42, 42, false, Element::Point, Element::Point},
    {43, 43, false, Element::Point, Element::Point},
    {44, 44, false, Element::Point, Element::Point},
    {45, 45, false, Element::Point, Element::Point},
    {46, 46, false, Element::Point, Element::Point},
    {47, 47, false, Element::Point, Element::Point},
    {48, 48, false, Element::Point, Element::Point},
    {49, 49, false, Element::Point, Element::Point},
    {50, 50, false, Element::Point, Element::Point},
    {51, 51, false, Element::Point, Element::Point},
    {56, 56, false, Element::Transformation, Element::Transformation},
    {61, 61, false, Element::Nombre, Element::Nombre},
    {62, 62, false, Element::Nombre, Element::Nombre},
    {63, 63, false, Element::Nombre, Element::Nombre},
    {64, 64, false, Element::Nombre, Element::Nombre},
    {65, 65, false, Element::Fonction, Element::Nombre}, // two functions, then three numbers
    {71, 71, false, Element::Repere, Element::Repere},
};

// Linear search by kind code; it returns null for a code that is not in the table.
const Nature* LigneNature(std::uint8_t nature) {
    for (const auto& n : kNatures)
        if (n.nature == nature)
            return &n;
    return nullptr;
}

// The default caption of every refusal box.
constexpr std::string_view kImpossible = "Test impossible";

// The fixed texts go through MessageServices, but the item is inserted exactly as the user wrote
// it.
void Refuse(std::string_view utf8, std::string_view item = {}, std::string_view suite = {},
            std::string_view legende = kImpossible) {
    BoiteMessage(MessageServices(utf8) + std::string(item) + MessageServices(suite),
                 MessageServices(legende));
}

// A decimal number as written in test data: digits with a point, never the
// "nan" or "inf" that the conversion would take and no test could compare.
bool NombreEcrit(std::string_view texte, Real6& valeur) {
    // std::from_chars rejects a leading '+', so it is stripped here to allow "+2.5".
    if (!texte.empty() && texte.front() == '+')
        texte.remove_prefix(1);
    // After an optional minus, only digits and points may appear, and at least one digit is
    // required: "-3.5" passes, while ".", "1e3" and "nan" are rejected.
    const auto chiffres = texte.substr(!texte.empty() && texte.front() == '-' ? 1 : 0);
    if (chiffres.find_first_not_of("0123456789.") != std::string_view::npos ||
        chiffres.find_first_of("0123456789") == std::string_view::npos)
        return false;
    // The whole text must be consumed. "1.2.3" passes the character check, but the conversion
    // stops at the second point, so it is rejected.
    const auto [fin, ec] = std::from_chars(texte.data(), texte.data() + texte.size(), valeur,
                                           std::chars_format::fixed);
    return ec == std::errc{} && fin == texte.data() + texte.size();
}

// Error code 421 from the name resolvers is treated the same as no error.
bool Accepte(std::uint16_t erreur) {
    return erreur == 0 || erreur == 421;
}

// Collects the object numbers resolved for the items into d.objets starting at slot 1. rempli
// counts how many were stored.
struct Preparation {
    const Figure& f;
    DonneesTest& d;
    int rempli = 0;
    // The pre-increment places the first object in slot 1. Once 20 objects are stored, further
    // ones are dropped.
    void Ajoute(int objet) {
        if (rempli < 20)
            d.objets[std::size_t(++rempli)] = static_cast<std::uint8_t>(objet);
    }
};

// Resolves one item by its kind and stores the result. It returns false only after showing a
// refusal message. placeNombre is the slot a number item is written to.
bool ResoutElement(Preparation& p, std::uint8_t nature, Element genre, const std::string& item,
                   int placeNombre) {
    std::uint16_t erreur = 0;
    int a = 0, b = 0;
    switch (genre) {
    case Element::Point:
        PointDonnee(p.f, item, 1, a, erreur);
        if (!Accepte(erreur))
            return Refuse("Il n'y a pas de point ", item, "."), false;
        p.Ajoute(a);
        return true;
    case Element::Droite:
    case Element::DemiDroite:
    case Element::Segment: {
        using Resolution =
            void (*)(const Figure&, std::string_view, std::uint8_t, int&, int&, std::uint16_t&);
        // Lines, half-lines and segments each store two object numbers, a and b, so one such item
        // takes two slots.
        const Resolution resout = genre == Element::Droite       ? &DroiteOuDeuxPointsDonnee
                                  : genre == Element::DemiDroite ? &AxeOuDeuxPointsDonnee
                                                                 : &DeuxPointsDistinctsDonnee;
        resout(p.f, item, 1, a, b, erreur);
        if (Accepte(erreur)) {
            p.Ajoute(a);
            p.Ajoute(b);
            return true;
        }
        // Kind 25 gets its own text and caption for an item that does not resolve.
        if (genre == Element::Droite)
            Refuse("Il n'y a pas de droite ", item, ".");
        else if (genre == Element::DemiDroite)
            Refuse("Il n'y a pas de demi-droite ", item, ".");
        else if (nature == 25)
            Refuse("Le segment ", item, " n'existe pas ou est réduit à un point", "TestRefusé");
        else
            Refuse("Le segment ", item, " est réduit à un point.", "Test refusé");
        return false;
    }
    case Element::Nombre: {
        // A literal number goes into d.nombres, and its d.objets slot keeps kAucunObjetTest. That
        // sentinel is how TesteNombres and TesteFonctions tell a literal from a named number.
        const Texte t = SansEspaces(item);
        Real6 v = 0;
        if (NombreEcrit(t.view(), v)) {
            p.d.nombres[std::size_t(placeNombre)] = v;
            return true;
        }
        // A named number is written straight to its slot without going through Ajoute, so rempli
        // does not count it. For kind 65 it is shifted by 2 past the two function slots: items 3
        // to 5 land in slots 3 to 5.
        ObjetDonnee(p.f, 8, t.view(), 1, a, erreur);
        if (!Accepte(erreur))
            return Refuse("Il n'y a pas de nombre ", item, "."), false;
        p.d.objets[std::size_t(nature == 65 ? placeNombre + 2 : placeNombre)] =
            static_cast<std::uint8_t>(a);
        return true;
    }
    default:
        break;
    }
    struct Objet {
        Element genre;
        std::uint8_t numero;
        const char* message;
    };
    // The remaining kinds, each with the object code passed to ObjetDonnee and its refusal
    // message. Each resolved object takes one slot.
    static constexpr Objet kObjets[] = {
        {Element::Cercle, 5, "Il n'y a pas de cercle "},
        {Element::Arc, 6, "Il n'y a pas d'arc "},
        {Element::Transformation, 15, "Il n'y a pas de transformation "},
        {Element::Fonction, 9, "Il n'y a pas de fonction "},
        {Element::Repere, 7, "Il n'y a pas de repère "},
    };
    for (const auto& o : kObjets)
        if (o.genre == genre) {
            ObjetDonnee(p.f, o.numero, item, 1, a, erreur);
            if (!Accepte(erreur))
                return Refuse(o.message, item, "."), false;
            p.Ajoute(a);
            return true;
        }
    return false;
}

// The count rules of the kinds; false after the refusal's message.
bool NombreElementsAdmis(std::uint8_t nature, int n) {
    // Shows the refusal message whenever the rule fails, then passes the verdict on.
    auto exige = [&](bool ok, std::string_view message) {
        if (!ok)
            Refuse(message);
        return ok;
    };
    switch (nature) {
    case 8:
        return exige(n % 2 == 0, "Il faut un nombre pair de points.");
    case 10:
        // Pairs of points followed by one transformation: the count must be odd and at least 3,
        // for example 5 for two pairs.
        return exige((n - 1) % 2 == 0 && n > 2, "Il faut un nombre pair de points.");
    case 9:
    case 18:
    case 41:
    case 42:
    case 43:
    case 44:
    case 45:
        return exige(n == 3, "Il faut exactement trois points.");
    case 46:
    case 47:
    case 48:
    case 49:
        return exige(n == 4, "Il faut exactement quatre points.");
    case 50:
    case 51:
        return exige(n == 6, "Il faut exactement six points.");
    case 33:
    case 34:
    case 36:
        return exige(n == 2, "Il faut exactement deux cercles.");
    case 61:
    case 62:
    case 63:
        return exige(n == 2, "Il faut exactement deux nombres.");
    case 64:
        return exige(n == 3, "Il faut exactement trois nombres.");
    case 65:
        // Two functions, then the lower bound, upper bound and sample count that TesteFonctions
        // reads.
        return exige(n == 5, "Il faut au moins cinq données. ");
    case 32:
        // Kind 32 needs at least one circle plus the point. A refusal here shows no message.
        return n > 1;
    default:
        // All other kinds accept any item count.
        return true;
    }
}

// ---- The procedures ----

struct Test {
    // The procedures read the figure and the prepared data, and write the answer r and the error
    // flag e through these references.
    Figure& f;
    const DonneesTest& d;
    std::uint8_t& r;
    std::uint8_t& e;

    // The object number stored in slot k of the prepared data.
    int O(int k) const { return d.objets[std::size_t(k)]; }
    bool Valide(int i) const {
        // Zero and kAucunObjetTest both mean no object at all; a figure object flagged NonValide
        // also fails.
        return i != 0 && i != kAucunObjetTest && !f.ObjetsFigure[std::size_t(i)].NonValide;
    }
    Real6 X(int i) const { return ValeurObjet1(f, i); }
    Real6 Y(int i) const { return ValeurObjet2(f, i); }
    // Falls back to 1 when the scale is not positive, so the tolerances below never divide by zero
    // or by a negative value.
    Real6 Echelle() const { return f.Echelle > 0 ? f.Echelle : 1; }
    // Precision 0 selects fixed tolerances. Otherwise distances use Precision divided by the
    // scale: Precision 5 at scale 50 gives 0.1. The direction tolerance is Precision times 0.01,
    // so 5 gives 0.05.
    Real6 Fine() const { return Precision == 0 ? 1e-6 : Precision / Echelle(); }
    Real6 Grossiere() const { return Precision == 0 ? 1e-4 : Precision / Echelle(); }
    Real6 Direction() const { return Precision == 0 ? 1e-4 : Precision * 0.01; }

    // True when a unit vector from a to b exists, that is, when the two points are not reported as
    // the same.
    bool Unitaire(int a, int b, Real6& x, Real6& y) const {
        bool nul = false;
        VecteurUnitaire(f, a, b, x, y, nul);
        return !nul;
    }
    bool Coincide(int a, int b) const {
        return Precision == 0 ? PointsConfondus(f, a, b) : LongueurVecteur(f, a, b) < Fine();
    }
    // A line through b and c that has no direction never contains p.
    bool SurDroite(int p, int b, int c) const {
        Real6 ux, uy;
        if (!Unitaire(b, c, ux, uy))
            return false;
        bool nul = false;
        const Real6 d = DistancePointDroiteObjets(f, p, b, c, nul);
        return !nul && d < Fine();
    }
    // First the cross product must fall below the direction tolerance. Then the sense is compared
    // on the larger component: u=(1,0) and v=(-1,0) are parallel, but ux·vx is -1, so the result
    // is false.
    bool MemeSens(Real6 ux, Real6 uy, Real6 vx, Real6 vy) const {
        if (std::fabs(ux * vy - uy * vx) >= Direction())
            return false;
        return std::fabs(ux) < Direction() ? uy * vy > 0 : ux * vx > 0;
    }
    // A point at the origin b has no direction from b and counts as on the half-line. Otherwise
    // b→c must exist, p must lie on the line and b→p must point the same way as b→c.
    bool SurDemiDroite(int p, int b, int c) const {
        Real6 bpx, bpy, bcx, bcy;
        if (!Unitaire(b, p, bpx, bpy))
            return true;
        if (!Unitaire(b, c, bcx, bcy))
            return false;
        return SurDroite(p, b, c) && MemeSens(bcx, bcy, bpx, bpy);
    }
    // Either endpoint counts as on the segment. Otherwise p must lie on the line with b→p and p→c
    // pointing the same way, which places p between b and c.
    bool SurSegment(int p, int b, int c) const {
        if (Coincide(p, b) || Coincide(p, c))
            return true;
        Real6 ux, uy, bpx, bpy, pcx, pcy;
        if (!Unitaire(b, c, ux, uy) || !Unitaire(b, p, bpx, bpy) || !Unitaire(p, c, pcx, pcy))
            return false;
        return SurDroite(p, b, c) && MemeSens(bpx, bpy, pcx, pcy);
    }
    Real6 Distance(int a, int b) const { return Hypotenuse(X(a) - X(b), Y(a) - Y(b)); }
    // At the circle's (or arc's) radius from its centre.
    bool SurCercle(int p, int c) const {
        // The radius is the object's third value, compared with the coarse tolerance.
        return std::fabs(Distance(c, p) - ValeurObjet3(f, c)) < Grossiere();
    }

    // Indices 1..m: first and last valid, all invalid, all valid.
    struct Validite {
        int premier = 1, dernier = 1;
        bool aucun = true, tous = true;
    };
    // With no valid index, premier stays 1 and dernier becomes m. Example: m=4 with only 2 and 3
    // valid gives premier 2, dernier 3, aucun false and tous false.
    template <class F> Validite Analyse(int m, F valide) const {
        Validite v;
        v.dernier = m;
        int p = 0, l = 0;
        for (int k = 1; k <= m; ++k) {
            if (valide(k)) {
                if (!p)
                    p = k;
                l = k;
                v.aucun = false;
            } else {
                v.tous = false;
            }
        }
        if (p) {
            v.premier = p;
            v.dernier = l;
        }
        return v;
    }
    // Pair k occupies slots 2k-1 and 2k. A zero second number is accepted after checking only the
    // first object. Otherwise both objects must be valid and must give a direction.
    bool PaireValide(int k) const {
        const int a = O(2 * k - 1), b = O(2 * k);
        if (!Valide(a))
            return false;
        if (b == 0)
            return true;
        Real6 x, y;
        return Valide(b) && Unitaire(a, b, x, y);
    }

    // Kinds 1 to 5: points, then a curve of n entries.
    template <class Sur>
    void PointsSurCourbe(int entreesCourbe, bool courbeValide, Sur sur, bool negation) {
        // The point items are the entries before the curve's own slots.
        const int m = d.nombre - entreesCourbe;
        const auto v = Analyse(m, [&](int k) { return Valide(O(k)); });
        // With no valid point the answer is true and flagged as an error, and negation is not
        // applied.
        if (v.aucun) {
            r = 1, e = 1;
            return;
        }
        if (!v.tous)
            e = 1;
        r = 1;
        // An invalid curve gives true with the error flag, before any point is tested.
        if (!courbeValide) {
            r = 1, e = 1;
            return;
        }
        // Only the range from the first to the last valid point is scanned. Invalid points inside
        // it are skipped, and the scan stops at the first point off the curve.
        for (int k = v.premier; k <= v.dernier && r; ++k)
            if (Valide(O(k)) && !sur(O(k)))
                r = 0;
        if (negation)
            r = !r;
    }

    // Two invalid points count as a match, but the error flag is set.
    bool Confondus(int a, int b) {
        // Kind 7 on two points; a pair with one invalid point fails with an error.
        const bool va = Valide(a), vb = Valide(b);
        if (!va && !vb) {
            e = 1;
            return true;
        }
        if (!va || !vb) {
            e = 1;
            return false;
        }
        return Coincide(a, b);
    }

    bool Parallele(Real6 ux, Real6 uy, Real6 vx, Real6 vy) const {
        return Precision == 0 ? Colineaires(ux, uy, vx, vy)
                              : std::fabs(ux * vy - uy * vx) < Direction();
    }
    // The direction of pair k, read from its two slots.
    bool DirectionLigne(int k, Real6& x, Real6& y) const {
        return Unitaire(O(2 * k - 1), O(2 * k), x, y);
    }
};

void TestePoints(Test& t, std::uint8_t procedure, bool negation) {
    auto& d = t.d;
    const int n = d.nombre;
    switch (procedure) {
    case 1:
    case 3: {
        const int b = t.O(n - 1), c = t.O(n);
        Real6 ux, uy;
        // The second slot may be 0, in which case only b is checked before asking for a direction.
        const bool valide = t.Valide(b) && (c == 0 || t.Valide(c)) && t.Unitaire(b, c, ux, uy);
        if (procedure == 1)
            t.PointsSurCourbe(
                2, valide, [&](int p) { return t.SurDroite(p, b, c); }, negation);
        else
            t.PointsSurCourbe(
                2, valide, [&](int p) { return t.SurDemiDroite(p, b, c); }, negation);
        return;
    }
    case 2: {
        const int b = t.O(n - 1), c = t.O(n);
        t.PointsSurCourbe(
            2, t.Valide(b) && t.Valide(c), [&](int p) { return t.SurSegment(p, b, c); }, negation);
        return;
    }
    case 4: {
        const int c = t.O(n);
        t.PointsSurCourbe(
            1, t.Valide(c), [&](int p) { return t.SurCercle(p, c); }, negation);
        return;
    }
    case 5: {
        const int c = t.O(n);
        t.PointsSurCourbe(
            1, t.Valide(c),
            [&](int p) {
                if (!t.SurCercle(p, c))
                    return false;
                Real6 ux, uy;
                if (!t.Unitaire(c, p, ux, uy))
                    return false;
                // The point's angle and the arc's end are measured from the arc's start, which is
                // value 4, and wrapped into [0, 360). Example: start 350 and end 20 give a=30; a
                // point at 10° gives b=20, which lies within the arc. The 1e-4 terms accept points
                // exactly on either end.
                const Real6 theta = AngleDegres(ux, uy);
                Real6 a = ValeurObjet5(t.f, c) - ValeurObjet4(t.f, c);
                Real6 b = theta - ValeurObjet4(t.f, c);
                if (a < 0)
                    a += 360;
                if (b < 0)
                    b += 360;
                return std::fabs(b) < 1e-4 || std::fabs(b - a) < 1e-4 || (b >= 0 && b <= a);
            },
            negation);
        return;
    }
    // Alignment of all the points.
    case 6: {
        const auto v = t.Analyse(n, [&](int k) { return t.Valide(t.O(k)); });
        if (v.aucun) {
            t.r = 1, t.e = 1;
            return;
        }
        if (!v.tous)
            t.e = 1;
        t.r = 1;
        int premier = v.premier;
        const int dernier = v.dernier;
        // Searches for a first and last valid point that are distinct, advancing premier past
        // points that coincide with the last one. Fewer than three valid points left in the range
        // counts as aligned, or as false under negation.
        for (;;) {
            int places = 0;
            for (int k = premier; k <= dernier; ++k)
                places += t.Valide(t.O(k));
            if (places < 3) {
                t.r = negation ? 0 : 1;
                return;
            }
            Real6 ux, uy;
            if (t.Unitaire(t.O(premier), t.O(dernier), ux, uy))
                break;
            do
                ++premier;
            while (!t.Valide(t.O(premier)));
        }
        // Every valid point strictly between the two reference points must lie on the line they
        // define.
        for (int k = premier + 1; k < dernier && t.r; ++k)
            if (t.Valide(t.O(k)) && !t.SurDroite(t.O(k), t.O(premier), t.O(dernier)))
                t.r = 0;
        if (negation)
            t.r = !t.r;
        return;
    }
    // All points coincide with the last one. Any invalid point gives false with the error flag. A
    // single point gives true, and under negation it shows a doubt box instead of inverting.
    case 7: {
        const auto v = t.Analyse(n, [&](int k) { return t.Valide(t.O(k)); });
        if (v.aucun) {
            t.r = 1, t.e = 1;
            return;
        }
        if (!v.tous) {
            t.r = 0, t.e = 1;
            return;
        }
        if (n == 1) {
            t.r = 1;
            if (negation)
                BoiteMessage("Un seul point", "Cas douteux");
            return;
        }
        t.r = 1;
        for (int k = 1; k < n && t.r; ++k)
            if (!t.Coincide(t.O(k), t.O(n)))
                t.r = 0;
        if (negation)
            t.r = !t.r;
        return;
    }
    case 8: {
        // The first half is paired with the second: with n=4, slot 1 is compared with 3 and slot 2
        // with 4. The loop stops at the first pair that fails.
        const int h = n / 2;
        t.r = 1;
        for (int k = 1; k <= h && t.r; ++k)
            t.r = t.Confondus(t.O(k), t.O(k + h));
        return;
    }
    case 9: {
        const int a = t.O(1), b = t.O(2), c = t.O(3);
        if (!t.Valide(a) || !t.Valide(b) || !t.Valide(c)) {
            t.r = 1, t.e = 1;
            return;
        }
        // Point a must be the midpoint of b and c, within the fine tolerance.
        const Real6 mx = (t.X(b) + t.X(c)) / 2, my = (t.Y(b) + t.Y(c)) / 2;
        t.r = Hypotenuse(t.X(a) - mx, t.Y(a) - my) < t.Fine();
        if (negation)
            t.r = !t.r;
        return;
    }
    case 10: {
        // The points before the transformation split into originals and images: with n=5, h is 2,
        // slot 1 maps to 3, slot 2 to 4, and the transformation sits in slot 5.
        const int h = (n - 1) / 2, tr = t.O(n);
        const auto v = t.Analyse(n - 1, [&](int k) { return t.Valide(t.O(k)); });
        if (v.aucun) {
            t.r = 1, t.e = 1;
            return;
        }
        if (!v.tous)
            t.e = 1;
        t.r = 1;
        // An invalid transformation leaves the answer true, with the error flag set.
        if (!t.Valide(tr)) {
            t.e = 1;
            return;
        }
        // The transformation's six values are applied as an affine map: x' = c1·x + c2·y + c3 and
        // y' = c4·x + c5·y + c6. Pairs with an invalid point are skipped.
        const auto c = [&](int k) { return ValeurObjet(t.f, tr, k); };
        for (int k = 1; k <= h && t.r; ++k) {
            const int p = t.O(k), q = t.O(k + h);
            if (!t.Valide(p) || !t.Valide(q))
                continue;
            const Real6 x = c(1) * t.X(p) + c(2) * t.Y(p) + c(3);
            const Real6 y = c(4) * t.X(p) + c(5) * t.Y(p) + c(6);
            t.r = Hypotenuse(x - t.X(q), y - t.Y(q)) < t.Grossiere();
        }
        return;
    }
    default:
        return;
    }
}

void TesteDroites(Test& t, std::uint8_t procedure, bool negation) {
    // Every line item occupies two slots, so the number of lines is half the slot count.
    const int lignes = t.d.nombre / 2;
    // Equal segments: each segment must have the same endpoints as the last one, in either order.
    // Any invalid segment gives false with the error flag.
    if (procedure == 25) {
        const auto v = t.Analyse(
            lignes, [&](int k) { return t.Valide(t.O(2 * k - 1)) && t.Valide(t.O(2 * k)); });
        if (v.aucun) {
            t.r = 1, t.e = 1;
            return;
        }
        if (!v.tous) {
            t.r = 0, t.e = 1;
            return;
        }
        const int e1 = t.O(2 * v.dernier - 1), e2 = t.O(2 * v.dernier);
        t.r = 1;
        for (int k = v.premier; k < v.dernier && t.r; ++k) {
            const int a = t.O(2 * k - 1), b = t.O(2 * k);
            t.r = (t.Coincide(a, e1) && t.Coincide(b, e2)) ||
                  (t.Coincide(a, e2) && t.Coincide(b, e1));
        }
        return;
    }
    // The remaining procedures work on pairs, which may be a line object with a zero second slot.
    const auto v = t.Analyse(lignes, [&](int k) { return t.PaireValide(k); });
    if (v.aucun) {
        t.r = 1, t.e = 1;
        return;
    }
    int valides = 0;
    for (int k = 1; k <= lignes; ++k)
        valides += t.PaireValide(k);
    if (procedure == 23 || procedure == 24) {
        // Lines that cannot be compared leave the answer undecided.
        t.r = 1;
        if (valides <= 1 || !v.tous) {
            t.e = 1;
            return;
        }
        // The last line is the reference. Kind 23 requires each line to be parallel to it and to
        // pass through its first point. Kind 24 requires each half-line to point the same way and
        // to share its origin.
        Real6 rx, ry;
        t.DirectionLigne(lignes, rx, ry);
        const int r1 = t.O(2 * lignes - 1), r2 = t.O(2 * lignes);
        for (int k = 1; k < lignes && t.r; ++k) {
            Real6 ux, uy;
            t.DirectionLigne(k, ux, uy);
            if (procedure == 23)
                t.r = t.Parallele(ux, uy, rx, ry) && t.SurDroite(t.O(2 * k - 1), r1, r2);
            else
                t.r = t.MemeSens(ux, uy, rx, ry) && t.Coincide(t.O(2 * k - 1), r1);
        }
        return;
    }
    t.r = 1;
    if (!v.tous)
        t.e = 1;
    // For parallelism the reference is the last valid line.
    int reference = v.dernier;
    // A single valid line is trivially parallel. The answer stays true, and under negation a doubt
    // box is shown instead of inverting.
    if (procedure == 21 && valides <= 1) {
        if (negation)
            BoiteMessage("Une seule droite", "Cas douteux");
        return;
    }
    // For perpendicularity the reference is always the last line. If it is invalid the answer
    // stays true, and under negation a doubt box is shown.
    if (procedure == 22) {
        reference = lignes;
        if (!t.PaireValide(reference)) {
            if (negation)
                BoiteMessage(MessageServices("La droite de référence est HS."), "Cas douteux");
            return;
        }
    }
    Real6 rx, ry;
    t.DirectionLigne(reference, rx, ry);
    for (int k = v.premier; k < reference && t.r; ++k) {
        // Invalid lines are skipped, and r stays 1 so that the loop goes on.
        if (!t.PaireValide(k)) {
            t.r = 1;
            continue;
        }
        Real6 ux, uy;
        t.DirectionLigne(k, ux, uy);
        // Perpendicular means the dot product of the two unit directions falls below the direction
        // tolerance.
        t.r = procedure == 21 ? t.Parallele(ux, uy, rx, ry)
                              : std::fabs(ux * rx + uy * ry) < t.Direction();
    }
    if (negation)
        t.r = !t.r;
}

// Kinds 31, 35, 56, 71: every object like the first one in its first values.
void TesteObjetsEgaux(Test& t, int valeurs, Real6 tolerance) {
    // Object 1 is the reference. When it is the only valid object, nothing can be compared, so the
    // answer is true with the error flag. Any invalid object gives false with the error flag.
    const int n = t.d.nombre;
    const auto v = t.Analyse(n, [&](int k) { return t.Valide(t.O(k)); });
    int valides = 0;
    for (int k = 1; k <= n; ++k)
        valides += t.Valide(t.O(k));
    if (v.aucun || (valides == 1 && t.Valide(t.O(1)))) {
        t.r = 1, t.e = 1;
        return;
    }
    if (!v.tous) {
        t.r = 0, t.e = 1;
        return;
    }
    t.r = 1;
    // Each object's first values are compared with object 1's, one by one, against the caller's
    // tolerance.
    for (int k = 2; k <= n && t.r; ++k)
        for (int m = 1; m <= valeurs && t.r; ++m)
            if (std::fabs(ValeurObjet(t.f, t.O(k), m) - ValeurObjet(t.f, t.O(1), m)) >= tolerance)
                t.r = 0;
}

void TesteCercles(Test& t, std::uint8_t procedure) {
    const int n = t.d.nombre;
    switch (procedure) {
    case 31:
        return TesteObjetsEgaux(t, 3, t.Grossiere());
    case 35:
        return TesteObjetsEgaux(t, 5, t.Grossiere());
    // Concentric circles: the circles come first, and their centres must equal the final point
    // within the coarse tolerance on each coordinate. Invalid circles set the error flag and are
    // skipped.
    case 32: {
        const auto v = t.Analyse(n - 1, [&](int k) { return t.Valide(t.O(k)); });
        t.r = 1;
        if (v.aucun || !v.tous)
            t.e = 1;
        if (v.aucun || !t.Valide(t.O(n))) {
            t.e = 1;
            return;
        }
        const int p = t.O(n);
        for (int k = v.premier; k <= v.dernier && t.r; ++k) {
            const int c = t.O(k);
            if (t.Valide(c))
                t.r = std::fabs(t.X(c) - t.X(p)) < t.Grossiere() &&
                      std::fabs(t.Y(c) - t.Y(p)) < t.Grossiere();
        }
        return;
    }
    default: {
        // Kinds 33, 34 and 36 already require exactly two items in NombreElementsAdmis.
        if (n != 2) {
            t.r = 0;
            return;
        }
        const int a = t.O(1), b = t.O(2);
        if (!t.Valide(a) || !t.Valide(b)) {
            t.r = 1, t.e = 1;
            return;
        }
        // Kind 33 tests internal tangency (|r2-r1| = d), kind 34 external tangency (r1+r2 = d),
        // and the last case a strict intersection. Example: r1=3, r2=2 and d=4 give 1 < 4 < 5, so
        // the circles intersect.
        const Real6 d = t.Distance(a, b), r1 = ValeurObjet3(t.f, a), r2 = ValeurObjet3(t.f, b);
        if (procedure == 33)
            t.r = std::fabs(std::fabs(r2 - r1) - d) < t.Grossiere();
        else if (procedure == 34)
            t.r = std::fabs(r1 + r2 - d) < t.Grossiere();
        else
            t.r = std::fabs(r1 - r2) < d && d < r1 + r2;
        return;
    }
    }
}

// True when c is equidistant from a and b, which makes c the apex.
bool Isocele(Test& t, int a, int b, int c) {
    return std::fabs(t.Distance(c, a) - t.Distance(c, b)) < t.Grossiere();
}
// A right angle at c: the dot product of c→a and c→b falls below the direction tolerance. The
// vectors are not normalised, so the dot product scales with their lengths.
bool Rectangle(Test& t, int a, int b, int c) {
    const Real6 p = (t.X(a) - t.X(c)) * (t.X(b) - t.X(c)) + (t.Y(a) - t.Y(c)) * (t.Y(b) - t.Y(c));
    return std::fabs(p) < t.Direction();
}

void TesteFormes(Test& t, std::uint8_t procedure) {
    const int n = t.d.nombre;
    // Any invalid point leaves the shape undecided: true with the error flag.
    for (int k = 1; k <= n; ++k)
        if (!t.Valide(t.O(k))) {
            t.r = 1, t.e = 1;
            return;
        }
    const int p1 = t.O(1), p2 = t.O(2), p3 = t.O(3), p4 = n >= 4 ? t.O(4) : 0;
    auto egal = [&](Real6 a, Real6 b) { return std::fabs(a - b) < t.Grossiere(); };
    // A parallelogram p1p2p3p4 has diagonals p1p3 and p2p4 that share a midpoint. p4 is 0 for
    // three-point kinds, which never call this.
    auto parallelogramme = [&] {
        return Hypotenuse((t.X(p1) + t.X(p3)) / 2 - (t.X(p2) + t.X(p4)) / 2,
                          (t.Y(p1) + t.Y(p3)) / 2 - (t.Y(p2) + t.Y(p4)) / 2) < t.Grossiere();
    };
    // A right angle at p2, plus a parallelogram.
    auto rectangle = [&] {
        const Real6 p =
            (t.X(p2) - t.X(p1)) * (t.X(p3) - t.X(p2)) + (t.Y(p2) - t.Y(p1)) * (t.Y(p3) - t.Y(p2));
        return std::fabs(p) < t.Direction() && parallelogramme();
    };
    switch (procedure) {
    case 41:
        t.r = Isocele(t, p1, p2, p3);
        return;
    case 42:
        // Tries each vertex as the apex, so any isosceles triangle passes; kind 44 does the same
        // for the right angle.
        t.r = Isocele(t, p1, p2, p3) || Isocele(t, p3, p2, p1) || Isocele(t, p3, p1, p2);
        return;
    case 43:
        t.r = Rectangle(t, p1, p2, p3);
        return;
    case 44:
        t.r = Rectangle(t, p1, p2, p3) || Rectangle(t, p3, p2, p1) || Rectangle(t, p3, p1, p2);
        return;
    case 45:
        t.r = egal(t.Distance(p1, p2), t.Distance(p2, p3)) &&
              egal(t.Distance(p2, p3), t.Distance(p3, p1));
        return;
    case 46:
        t.r = parallelogramme();
        return;
    case 47:
        t.r = parallelogramme() && egal(t.Distance(p1, p2), t.Distance(p2, p3));
        return;
    case 48:
        t.r = rectangle();
        return;
    case 49:
        t.r = rectangle() && egal(t.Distance(p1, p2), t.Distance(p2, p3));
        return;
    default: {
        // The six orders of slots 4 to 6. Kind 50 needs the second triangle to coincide with
        // p1p2p3 vertex by vertex in some order. Kind 51 needs the matching side lengths to be
        // equal in some order.
        static constexpr int kOrdres[6][3] = {{4, 5, 6}, {6, 4, 5}, {5, 6, 4},
                                              {5, 4, 6}, {6, 5, 4}, {4, 6, 5}};
        t.r = 0;
        for (const auto& o : kOrdres) {
            const int a = t.O(o[0]), b = t.O(o[1]), c = t.O(o[2]);
            const bool tient = procedure == 50
                                   ? t.Coincide(p1, a) && t.Coincide(p2, b) && t.Coincide(p3, c)
                                   : egal(t.Distance(p1, p2), t.Distance(a, b)) &&
                                         egal(t.Distance(p2, p3), t.Distance(b, c)) &&
                                         egal(t.Distance(p3, p1), t.Distance(c, a));
            if (tient) {
                t.r = 1;
                return;
            }
        }
        return;
    }
    }
}

void TesteNombres(Test& t, std::uint8_t procedure) {
    // Index 0 is unused. A slot still holding kAucunObjetTest is a literal from d.nombres and
    // always counts as valid.
    Real6 v[4]{};
    bool valide[4]{};
    for (int k = 1; k <= 3; ++k) {
        const int o = t.O(k);
        valide[k] = o == kAucunObjetTest ? true : t.Valide(o);
        v[k] = o == kAucunObjetTest ? t.d.nombres[std::size_t(k)]
               : valide[k]          ? ValeurObjet1(t.f, o)
                                    : 0;
    }
    const Real6 tolerance = t.Direction();
    switch (procedure) {
    // One invalid number gives false. Two invalid numbers give true with the error flag.
    case 61:
        if (!valide[1] && !valide[2])
            t.r = 1, t.e = 1;
        else if (!valide[1] || !valide[2])
            t.r = 0;
        else
            t.r = std::fabs(v[2] - v[1]) < tolerance;
        return;
    case 62:
    case 63: {
        // Kind 62 tests v1 ≤ v2, and kind 63 tests v2 ≤ v1.
        const int a = procedure == 62 ? 1 : 2, b = procedure == 62 ? 2 : 1;
        if (!valide[a] || !valide[b])
            t.r = 1, t.e = 1;
        else
            t.r = v[a] <= v[b];
        return;
    }
    default: {
        // Invalid numbers drop out of the chain v1 ≤ v2 ≤ v3, and two or more invalid numbers
        // leave it true. Every invalid number sets the error flag.
        const int invalides = !valide[1] + !valide[2] + !valide[3];
        if (invalides)
            t.e = 1;
        if (invalides >= 2)
            t.r = 1;
        else if (!valide[1])
            t.r = v[2] <= v[3];
        else if (!valide[2])
            t.r = v[1] <= v[3];
        else if (!valide[3])
            t.r = v[1] <= v[2];
        else
            t.r = v[1] <= v[2] && v[2] <= v[3];
        return;
    }
    }
}

// The window pixel of f(t) drawn in Roxy; false where f has no value.
bool PixelFonction(Figure& f, int fonction, Real6 t, int& x, int& y) {
    // The function is evaluated with t as its first argument. A constant expression is read from
    // the object's first value instead.
    const auto& o = f.ObjetsFigure[std::size_t(fonction)];
    ArgumentsAppel arguments{};
    arguments[1] = t;
    Real6 v = 0, v2 = 0;
    bool erreur = false;
    // A constant formula is not kept as a program: its value is the function's first value.
    const unsigned e = o.PremiereExpression;
    // An expression index outside 1 to ExpressionsUtilisees is sent to the evaluator rather than
    // looked up.
    if (e >= 1 && e <= f.ExpressionsUtilisees && f.ExpressionsObjets[e].ExpressionConstante)
        v = ValeurObjet1(f, fonction);
    else
        EvaluateurVectoriel(f, static_cast<std::uint8_t>(fonction), o.PremiereExpression, 0,
                            arguments, v, v2, erreur);
    // An evaluation error or a non-finite value means f has no value at t.
    if (erreur || !std::isfinite(v))
        return false;
    constexpr int kRoxy = 4;
    // Object 4's six values supply an origin (1, 2) and two vectors (3, 4) and (5, 6). The point
    // (t, v) is mapped to figure coordinates before conversion to window pixels.
    const auto R = [&](int k) { return ValeurObjet(f, kRoxy, k); };
    x = XFenetre(f, R(1) + t * R(3) + v * R(5));
    y = YFenetre(f, R(2) + t * R(4) + v * R(6));
    return true;
}

// Kind 65: f and g agree, to the tolerance in pixels, on k points spread over [a, b].
void TesteFonctions(Test& t) {
    Real6 v[4]{};
    // Slots 3 to 5 hold the lower bound, upper bound and sample count. Each is read from the
    // literal when the slot is empty.
    for (int k = 1; k <= 3; ++k) {
        const int o = t.O(k + 2);
        if (o != kAucunObjetTest && !t.Valide(o)) {
            t.r = 1, t.e = 1;
            return;
        }
        v[k] = o == kAucunObjetTest ? t.d.nombres[std::size_t(k)] : ValeurObjet1(t.f, o);
    }
    Real6 a = v[1], b = v[2];
    const Real6 compte = v[3];
    // The negated comparison also rejects a count that is NaN. A count outside [0, 500] leaves the
    // test undecided.
    if (!(compte >= 0 && compte <= 500)) {
        t.r = 1, t.e = 1;
        return;
    }
    const bool fValide = t.Valide(t.O(1)), gValide = t.Valide(t.O(2));
    if (!fValide || !gValide) {
        // If only one function is invalid the answer is false; if both are invalid it is true. The
        // error flag is set either way.
        t.r = fValide == gValide ? 1 : 0;
        t.e = 1;
        return;
    }
    // Fewer than one sample decides nothing; one sample is taken at a, and
    // a = b gives every sample at a, instead of a step of no value.
    const int n = static_cast<int>(Nint(compte));
    if (n < 1) {
        t.r = 1, t.e = 1;
        return;
    }
    if (b < a)
        std::swap(a, b);
    // Example: a=0, b=2 and n=5 give a step of 0.5, so the samples are 0, 0.5, 1, 1.5 and 2.
    const Real6 pas = n > 1 ? (b - a) / (n - 1) : 0;
    // Pixel differences are integers, so the default 0.1 accepts only identical pixels, while
    // Precision p accepts differences up to p-1.
    const Real6 tolerance = Precision == 0 ? 0.1 : Precision;
    t.r = 1;
    // The loop also stops once i exceeds the raw count, so when Nint rounds the count up, the last
    // sample is not taken.
    for (int i = 1; i <= n && i <= compte; ++i) {
        const Real6 x = a + (i - 1) * pas;
        int fx = 0, fy = 0, gx = 0, gy = 0;
        const bool fDefinie = PixelFonction(t.f, t.O(1), x, fx, fy);
        const bool gDefinie = PixelFonction(t.f, t.O(2), x, gx, gy);
        // Being defined at one sample and not the other is a mismatch. Both undefined counts as
        // agreement.
        if (fDefinie != gDefinie ||
            (fDefinie && !(std::abs(fx - gx) < tolerance && std::abs(fy - gy) < tolerance))) {
            t.r = 0;
            return;
        }
    }
}

} // namespace

// Zero selects the fixed default tolerances in Test.
void FixePrecision(std::uint8_t p) {
    Precision = p;
}

void PrepareTest(const Figure& f, std::uint8_t nature, std::string_view donnees, DonneesTest& d,
                 std::uint8_t& ok) {
    // Only the first occurrence of each bracket character is removed from an item: "[AB]" becomes
    // "AB", but "((A))" becomes "(A)".
    std::vector<std::string> items = ElementsPointVirgule(donnees);
    for (auto& item : items)
        for (char c : {'[', ']', '(', ')'})
            if (const auto k = item.find(c); k != std::string::npos)
                item.erase(k, 1);
    // Too many items is refused without any message.
    if (items.size() > kMaxElementsTest) {
        ok = 0;
        return;
    }
    // The data is reset before the kind is checked, so even a refused preparation leaves no
    // earlier objects behind.
    d.objets.fill(kAucunObjetTest);
    d.nombres.fill(kAucunNombreTest);
    d.nombre = 0;
    const Nature* ligne = LigneNature(nature);
    // A kind no procedure answers for would report whatever the caller started with.
    if (!ligne) {
        ok = 0;
        return;
    }
    const int n = int(items.size());
    if (!NombreElementsAdmis(nature, n)) {
        ok = 0;
        return;
    }
    Preparation p{f, d};
    const bool fonctions = nature == 65;
    for (int k = 0; k < n; ++k) {
        // The last item takes the row's final kind. For kind 65, items 1 and 2 are functions, and
        // items 3 to 5 are numbers with placeNombre 1 to 3.
        Element genre = k == n - 1 ? ligne->dernier : ligne->elements;
        int placeNombre = k + 1;
        if (fonctions) {
            genre = k < 2 ? Element::Fonction : Element::Nombre;
            placeNombre = k - 1;
        }
        if (!ResoutElement(p, nature, genre, items[std::size_t(k)], placeNombre)) {
            ok = 0;
            return;
        }
    }
    // A literal count must be in (0, 500]. A count given as an object is checked later, in
    // TesteFonctions.
    if (fonctions && d.objets[5] == kAucunObjetTest && !(d.nombres[3] > 0 && d.nombres[3] <= 500)) {
        Refuse("Le nombre de points pour le test doit être entre 0 et 500.");
        ok = 0;
        return;
    }
    // Kinds whose items are numbers index their slots by item, so the item count is used. Other
    // kinds use the number of stored objects: kind 1 with "A;B;(CD)" stores 4 objects, so the line
    // sits in slots 3 and 4.
    d.nombre =
        static_cast<std::uint8_t>(fonctions || ligne->elements == Element::Nombre ? n : p.rempli);
}

void ExecuteTest(Figure& f, std::uint8_t nature, const DonneesTest& d, std::uint8_t& r,
                 std::uint8_t& e) {
    // An unknown kind returns without touching r or e.
    const Nature* ligne = LigneNature(nature);
    if (!ligne)
        return;
    // Every procedure starts from true with no error and only lowers or flags from there.
    r = 1;
    e = 0;
    Test t{f, d, r, e};
    const auto proc = ligne->procedure;
    // Dispatch is by procedure range. Kinds 56 and 71 compare six values against the direction
    // tolerance.
    if (proc <= 10)
        TestePoints(t, proc, ligne->negation);
    else if (proc <= 25)
        TesteDroites(t, proc, ligne->negation);
    else if (proc <= 36)
        TesteCercles(t, proc);
    else if (proc <= 51)
        TesteFormes(t, proc);
    else if (proc == 56 || proc == 71)
        TesteObjetsEgaux(t, 6, t.Direction());
    else if (proc == 65)
        TesteFonctions(t);
    else
        TesteNombres(t, proc);
}

} // namespace kormila
