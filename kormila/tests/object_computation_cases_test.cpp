// Cases of the computation of points, lines, circles, arcs, polygons, frames and
// half-planes: each object is made over a small figure, the values of its
// antecedents (and its own) are set, and one more computation of the object is
// checked: its values, its validity and the values it must leave alone.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "accessors.h"
#include "catalogue.h"
#include "computation.h"
#include "creation_fixture.h"
#include "figure_text_cases.h"
#include "language_text.h"
#include "real_maths.h"
#include "string_table.h"
#include "style.h"

namespace kormila::test {
namespace {

// Expected motif meaning that Construit refuses the case's last line and returns a negative error;
// Lance then checks only that refusal and stops. Both sentinels lie far above the reasons, 417 to
// 458, that the tables below expect, so neither can be mistaken for a real reason.
constexpr std::uint16_t kRefusee = 0xFFFF;   // the data analysis refuses the object
// Expected motif meaning invalid with MotifNonValidite still 0. Lance zeroes the reason just
// before CalculeObjet, so a 0 afterwards shows that the computation marked the object invalid
// without writing a reason, as for a line whose image collapses to one point.
constexpr std::uint16_t kSansMotif = 0xFFFE; // invalid, its reason left as it was

// A value written into the figure after the case's lines are built and before the single
// computation under test. Poses apply in order, so a later pose on the same slot wins; cases use
// this to put 99 markers first and then change one antecedent.
struct Pose {
    // Besides object names, "=echelle", "=x" and "=y" write the figure's Echelle, OrigineX or
    // OrigineY directly and ignore valeur.
    const char* objet; // "@": the object of the case
    // Any other number is a value slot written through SlotValeur, e.g. {"R", 3, 2} sets the first
    // coordinate of frame R's first vector.
    int valeur;        // 0: the object's validity (v != 0: invalid)
    Real6 v;
};

// One case: the lines that build the figure, the poses, and what must hold after one CalculeObjet
// on the object made by the last line that made one.
struct Cas {
    // Caption given to SCOPED_TRACE so every failure reports which case it came from.
    const char* quoi;
    // "A=(x,y)": free point A placed at (x, y); "code:data" or "code:data|flags":
    // an object made from its command data; anything else: a figure-text line.
    // The last line makes the object of the case.
    std::vector<std::string> lignes;
    std::vector<Pose> poses;      // set before the object is computed again
    // Only the listed value numbers are compared, each within 1e-9 of ValeurObjet; slots not
    // listed are never checked.
    std::map<int, Real6> valeurs; // value number -> value afterwards
    // kValide expects NonValide false; kSansMotif and kRefusee are the sentinels above; any other
    // number must equal MotifNonValidite with the object invalid.
    std::uint16_t motif = kValide;
    // Expected integer x, y of the object's traced points in order, read from BlocPoints from
    // PremierPoint - 1 on; empty when a case does not look at pixels.
    std::vector<std::pair<int, int>> pixels = {}; // the object's first point records
};

// Fixture shared by the computation tables: Construit turns each short case line into a figure
// object and Lance runs a case. It relies on the figure f and on Applique and Objet from
// CasDeTexte.
class CasDeCalcul : public CasDeTexte {
protected:
    // Builds one line and returns the object number it made, 0 when it made none, or a negative
    // error when creation was refused. A command line starts with a digit and has its colon at
    // index 3 or less, as in "92:A;..." or "115:k"; "A=(0,0)" and "Objet libre k, paramètre: 0",
    // whose colon lies further on, go to Applique as figure text.
    int Construit(const std::string& l) {
        const auto deuxPoints = l.find(':');
        if (deuxPoints == std::string::npos || deuxPoints > 3 || l[0] < '0' || l[0] > '9') {
            const int avant = f->NombreObjets;
            Applique(l);
            // Applique reports nothing, so success is judged by the object count growing; the new
            // count is returned as the number of the object just made, and a line that only sets a
            // parameter yields 0.
            return f->NombreObjets > avant ? f->NombreObjets : 0;
        }
        // The code is the number before the colon, e.g. 49 in "49:O;E;c"; the rest is the command
        // data.
        const int code = std::stoi(l.substr(0, deuxPoints));
        std::string donnees = l.substr(deuxPoints + 1);
        std::uint16_t drapeaux = 0, style = 0;
        // Options after '|': stoi reads the leading digits as flags, so "P|16" gives 16, the flag
        // the two-point intersection cases pass to get the first point. A later 's' with digits
        // sets the style, so "16s2" would be flags 16 and style 2. The data handed to Cree stops
        // before the bar.
        if (const auto barre = donnees.find('|'); barre != std::string::npos) {
            const std::string options = donnees.substr(barre + 1);
            donnees.resize(barre);
            drapeaux = static_cast<std::uint16_t>(std::stoi(options));
            if (const auto s = options.find('s'); s != std::string::npos)
                style = static_cast<std::uint16_t>(std::stoi(options.substr(s + 1)));
        }
        const Creation c = Cree(f, static_cast<std::uint8_t>(code), Cp(donnees), style, drapeaux);
        // An erreur above 516 counts as a refusal and is negated so it can never be taken for an
        // object number; any lower erreur still returns the object Cree made.
        return c.erreur > 516 ? -static_cast<int>(c.erreur) : c.objet;
    }

    // Runs one case: a fresh figure, its lines built, refusal or poses, one computation of the
    // object, then validity, reason, values and pixels compared.
    void Lance(const Cas& c) {
        SCOPED_TRACE(c.quoi);
        // Each case starts from a freshly initialised figure, so objects and names of earlier
        // cases never leak into it.
        InitialiseFigure(*f);
        int i = 0;
        for (const std::string& l : c.lignes) {
            // A line that makes no object leaves the object of the case as it was.
            if (const int j = Construit(l))
                i = j;
            // The first refused line ends the building; i then holds the negated error, reported
            // by the assertion below or accepted by a kRefusee case.
            if (i < 0)
                break;
        }
        // A refused case checks only the refusal; a kRefusee case whose lines were all accepted
        // fails here with "accepted".
        if (c.motif == kRefusee) {
            EXPECT_LT(i, 0) << "accepted";
            return;
        }
        // Every other case needs an object; a refusal prints its error number, turned positive
        // again.
        ASSERT_GT(i, 0) << "refused: " << -i;
        // Poses overwrite what construction computed. The marque lists put 99 into the object's
        // values so that a computation that fails or stops early can be seen to leave them
        // untouched.
        for (const Pose& p : c.poses) {
            const std::string nom = p.objet;
            // These three names are no objects: they write the scale and origin that decide how
            // coordinates become pixels (see cadrage below).
            if (nom == "=echelle" || nom == "=x" || nom == "=y") {
                (nom == "=echelle" ? f->Echelle : nom == "=x" ? f->OrigineX : f->OrigineY) = p.v;
                continue;
            }
            // "@" is the case's object; any other name must exist, or the assertion stops the case
            // before writing into object 0.
            const int k = nom == "@" ? i : Objet(nom);
            ASSERT_NE(k, 0) << p.objet;
            // Value number 0 stands for validity: {"A", 0, 1} marks antecedent A invalid to see
            // how its dependants react, and {"@", 0, 1} marks the object itself invalid before it
            // is computed again.
            if (p.valeur == 0)
                f->ObjetsFigure[k].NonValide = p.v != 0;
            else
                SlotValeur(*f, k, p.valeur) = p.v;
        }
        // Only the reason is cleared; NonValide stays as built and posed, so a case can check that
        // the computation makes an invalid object valid again, and kSansMotif can tell that no
        // reason was written.
        f->ObjetsFigure[i].MotifNonValidite = 0;
        // Exactly one computation, and only of this object, so its antecedents keep the values the
        // poses gave them.
        CalculeObjet(*f, i);
        // o is a reference, so it reads the object as CalculeObjet left it.
        const ObjetFigure& o = f->ObjetsFigure[i];
        if (c.motif == kValide) {
            EXPECT_FALSE(o.NonValide) << "reason " << o.MotifNonValidite;
        } else if (c.motif == kSansMotif) {
            EXPECT_TRUE(o.NonValide);
            EXPECT_EQ(o.MotifNonValidite, 0);
        } else {
            EXPECT_TRUE(o.NonValide);
            EXPECT_EQ(o.MotifNonValidite, c.motif);
        }
        for (const auto& [n, v] : c.valeurs)
            EXPECT_NEAR(ValeurObjet(*f, i, n), v, 1e-9) << "value " << n;
        // An object's point records start at the 1-based PremierPoint: vertex k + 1 is
        // BlocPoints[PremierPoint - 1 + k].
        for (std::size_t k = 0; k < c.pixels.size(); ++k) {
            const PointTrace& p = f->BlocPoints[o.PremierPoint - 1 + k];
            EXPECT_EQ(std::make_pair(int{p.x}, int{p.y}), c.pixels[k]) << "vertex " << k + 1;
        }
    }
    // Runs a whole table; each case opens its own SCOPED_TRACE, so a failing expectation names its
    // case by caption.
    void Lance(const std::vector<Cas>& cas) {
        for (const Cas& c : cas)
            Lance(c);
    }

    // The caption (its string resource) and the sentence template of each code.
    static void Libelles(const std::vector<std::tuple<int, std::uint16_t, const char*>>& codes) {
        // For each code, the command table must have a line, its modele must be the given template
        // number, and the string resource numbered by the code must equal the caption after Cp. A
        // missing resource gives "" through value_or, so the comparison fails instead of the test
        // throwing.
        for (const auto& [code, modele, libelle] : codes) {
            SCOPED_TRACE(code);
            const auto ligne = LigneCommande(static_cast<std::uint8_t>(code));
            ASSERT_TRUE(ligne);
            EXPECT_EQ(ligne->modele, modele);
            EXPECT_EQ(TexteRessource(static_cast<std::uint16_t>(code)).value_or(""), Cp(libelle));
        }
    }
};

// sqrt(0.5) = cos 45 degrees = sin 45 degrees: the point halfway along a unit quarter arc, and
// each component of a unit direction at 45 degrees.
const Real6 kR2 = std::sqrt(0.5);

class CalculDUnPoint : public CasDeCalcul {};

// One table of point constructions, from the general contract of CalculeObjet through free,
// expression-defined, intersection, triangle and transformation points; the captions follow, then
// a point added without a command.
TEST_F(CalculDUnPoint, EachConstructionCase) {
    // Base lines for frame cases: free point A and a frame R made by command 92; repere then
    // overwrites R's six values so each case picks its own origin and vectors.
    const std::vector<std::string> frame = {"A=(0,0)", "92:A;vec(i);vec(j);1;1;R"};
    // Copies a base list of lines and appends the case's own, so one base starts many cases.
    auto avec = [](std::vector<std::string> l, std::initializer_list<std::string> plus) {
        l.insert(l.end(), plus);
        return l;
    };
    // Frame R at origin (ox, oy) with vectors (ix, iy), (jx, jy).
    auto repere = [](Real6 ox, Real6 oy, Real6 ix, Real6 iy, Real6 jx, Real6 jy) {
        // For "integer coordinates in a frame", repere(1, 1, 2, 0, 0, 3) with P's values 3 and 4
        // set to (2, 1) gives (1 + 2*2, 1 + 1*3) = (5, 4); with origin (0,0) and vectors (2,0),
        // (0,1), the integers (1,1) give (2,1).
        return std::vector<Pose>{{"R", 1, ox}, {"R", 2, oy}, {"R", 3, ix},
                                 {"R", 4, iy}, {"R", 5, jx}, {"R", 6, jy}};
    };
    // Used mostly as plus(marque, ...): the object's coordinates get 99 first, then one antecedent
    // is changed or made invalid.
    auto plus = [](std::vector<Pose> a, std::initializer_list<Pose> b) {
        a.insert(a.end(), b);
        return a;
    };
    // Circle c centred at O = (1, 1) with radius 2, its value 3, which the radius-0 case sets to
    // 0. At parameter pi/2 the point is (1 + 2 cos(pi/2), 1 + 2 sin(pi/2)) = (1, 3); with the
    // degrees flag, 90 is still read as radians.
    const std::vector<std::string> cercle = {"O=(1,1)", "48:Uoxy;O;2;c"};
    // Arc ar centred at the origin from E = (1, 0) towards F = (0, 1), so its points lie at radius
    // 1.
    const std::vector<std::string> arc = {"O=(0,0)", "E=(1,0)", "F=(0,1)", "57:O;E;F;ar"};
    // Sets ar's value 3 to 1, its start and end angles in degrees to debut and fin, and the
    // point's parameter to t. From 300 to 60 the arc crosses 0 and spans 120 degrees: t = 0.5
    // lands at 360, i.e. (1, 0), and t = 1 at 60, i.e. (0.5, sqrt(0.75)). Equal angles keep the
    // point there whatever t is.
    auto angles = [](Real6 debut, Real6 fin, Real6 t) {
        return std::vector<Pose>{{"ar", 3, 1}, {"ar", 4, debut}, {"ar", 5, fin}, {"@", 3, t}};
    };
    // 99 in the point's two coordinates; a case expecting 99 afterwards proves that the
    // computation left them alone.
    const std::vector<Pose> marque = {{"@", 1, 99}, {"@", 2, 99}};
    // Two circles of radius 5: c1 centred at (0,0), c2 at (6,0). They meet where x = 3 and y = 4
    // or -4, since 3*3 + 4*4 = (3 - 6)*(3 - 6) + 4*4 = 25; flag 16 gives (3, 4), no flag (3, -4).
    // Posing c2's centre x to 11 puts the centres 11 apart, more than 5 + 5, so there is no point
    // (431).
    const std::vector<std::string> cercles = {"O=(0,0)",  "E=(5,0)",   "Q=(6,0)",
                                              "F=(11,0)", "49:O;E;c1", "49:Q;F;c2"};
    // 300 degrees in radians, for the expected start point of the arc that crosses 0.
    const Real6 a300 = 300 * kPi / 180;
    // Point cases. Traces: a segment point at 0.25 from (0,0) to (4,2) is (1, 0.5), and at 1.5 it
    // is (6, 3), outside the segment. A half-line point at 2 from (1,1) through (3,2) is (1,1) +
    // 2*(2,1) = (5,3). A homothety of centre (0,1) and ratio 3 sends (1,1) to (3,1). A barycentre
    // of (0,0) weighted 1 and (4,0) weighted 3 is (3,0); weights summing to 1e-11 give 422.
    Lance({
        // The general contract.
        {"a point on an invalid antecedent keeps its values",
         {"A=(0,0)", "B=(4,2)", "18:[AB];M"},
         plus(marque, {{"A", 0, 1}}),
         {{1, 99}, {2, 99}},
         421},
        {"a point invalid once is valid again when its lines meet",
         {"A=(0,0)", "B=(1,1)", "C=(0,1)", "D=(1,2)", "13:(AB);(CD);P"},
         {{"C", 1, 2}, {"C", 2, 0}, {"D", 1, 0}, {"D", 2, 2}},
         {{1, 1}, {2, 1}}},
        {"an expression that fails keeps the position",
         {"115:k", "9:Roxy;1/k;2;P"},
         plus(marque, {{"k", 1, 0}}),
         {{1, 99}, {2, 99}},
         425},
        // Free points.
        {"a free point keeps its position", {"P=(2.5,-1)"}, {}, {{1, 2.5}, {2, -1}}},
        {"integer coordinates in Roxy are the coordinates",
         {"2:Roxy;P"},
         {{"@", 3, 2}, {"@", 4, -3}},
         {{1, 2}, {2, -3}}},
        {"integer coordinates in a frame",
         avec(frame, {"2:R;P"}),
         plus(repere(1, 1, 2, 0, 0, 3), {{"@", 3, 2}, {"@", 4, 1}}),
         {{1, 5}, {2, 4}}},
        {"a frame with Roxy's origin is not Roxy",
         avec(frame, {"2:R;P"}),
         plus(repere(0, 0, 2, 0, 0, 1), {{"@", 3, 1}, {"@", 4, 1}}),
         {{1, 2}, {2, 1}}},
        {"a point in a cadre",
         {"E=(1,1)", "F=(5,3)", "91:EF;cd", "3:cd;P"},
         {{"@", 3, 0.25}, {"@", 4, 0.5}},
         {{1, 2}, {2, 2}}},
        {"a point in a cadre from its first corner",
         {"E=(1,1)", "F=(5,3)", "91:EF;cd", "3:cd;P"},
         {{"cd", 1, 5}, {"cd", 2, 3}, {"cd", 3, 1}, {"cd", 4, 1}, {"@", 3, 0.25}, {"@", 4, 0.5}},
         {{1, 4}, {2, 2}}},
        {"a point on a segment",
         {"A=(0,0)", "B=(4,2)", "4:[AB];P"},
         {{"@", 3, 0.25}},
         {{1, 1}, {2, 0.5}}},
        {"a point on a segment of one point",
         {"A=(3,3)", "B=(3,3)", "4:[AB];P"},
         {{"@", 3, 0.7}},
         {{1, 3}, {2, 3}}},
        {"a segment parameter is not clamped here",
         {"A=(0,0)", "B=(4,2)", "4:[AB];P"},
         {{"@", 3, 1.5}},
         {{1, 6}, {2, 3}}},
        {"a point on a half-line",
         {"A=(1,1)", "B=(3,2)", "5:[AB);P"},
         {{"@", 3, 2}},
         {{1, 5}, {2, 3}}},
        {"a point on a half-line of one point",
         {"A=(1,1)", "B=(3,2)", "5:[AB);P"},
         plus(marque, {{"B", 1, 1}, {"B", 2, 1}}),
         {{1, 99}, {2, 99}},
         417},
        {"a half-line exactly 1e-10 long",
         {"A=(0,0)", "B=(0.0000000001,0)", "5:[AB);P"},
         {{"@", 3, 2}},
         {{1, 2e-10}, {2, 0}}},
        {"a point on a line",
         {"A=(0,0)", "B=(2,0)", "6:(AB);P"},
         {{"@", 3, -1.5}},
         {{1, -3}, {2, 0}}},
        {"a point on a line of one point",
         {"A=(0,0)", "B=(2,0)", "6:(AB);P"},
         plus(marque, {{"B", 1, 0}}),
         {{1, 99}, {2, 99}},
         438},
        {"a point on a line object",
         {"A=(0,0)", "B=(2,0)", "173:(AB);d", "6:d;P"},
         {{"d", 1, 1}, {"d", 2, 1}, {"d", 3, 0.6}, {"d", 4, 0.8}, {"@", 3, 5}},
         {{1, 4}, {2, 5}}},
        {"a point on a graduated line goes by its graduation vector",
         {"A=(1,1)", "95:Roxy;3;4;vec(v)", "111:A;vec(v);2;g", "6:g;P"},
         {{"@", 3, 2}},
         {{1, 7}, {2, 9}}},
        {"a point on an axis", {"6:ox;P"}, {{"@", 3, 3}}, {{1, 3}, {2, 0}}},
        {"a half-line given for a line is refused",
         {"A=(1,0)", "B=(2,0)", "6:[AB);P"},
         {},
         {},
         kRefusee},
        {"a point at an integer abscissa",
         {"A=(0,0)", "B=(1,1)", "112:(AB);P"},
         {{"@", 3, 3}},
         {{1, 3}, {2, 3}}},
        {"a point at an integer abscissa on one point",
         {"A=(0,0)", "B=(1,1)", "112:(AB);P"},
         plus(marque, {{"B", 1, 0}, {"B", 2, 0}}),
         {{1, 99}, {2, 99}},
         438},
        {"a point on a circle", avec(cercle, {"7:c;P"}), {{"@", 3, kPiSur2}}, {{1, 1}, {2, 3}}},
        {"a point on a circle ignores the degrees flag",
         avec(cercle, {"7:c;P|1"}),
         {{"@", 3, 90}},
         {{1, 1 + 2 * std::cos(90.0)}, {2, 1 + 2 * std::sin(90.0)}}},
        {"a point on a circle of radius 0",
         avec(cercle, {"7:c;P"}),
         {{"c", 3, 0}, {"@", 3, 1}},
         {{1, 1}, {2, 1}}},
        {"a point on an arc", avec(arc, {"8:ar;P"}), angles(0, 90, 0.5), {{1, kR2}, {2, kR2}}},
        {"an arc through 360 degrees",
         avec(arc, {"8:ar;P"}),
         angles(300, 60, 0.5),
         {{1, 1}, {2, 0}}},
        {"the origin of an arc through 360 degrees",
         avec(arc, {"8:ar;P"}),
         angles(300, 60, 0),
         {{1, std::cos(a300)}, {2, std::sin(a300)}}},
        {"the end of an arc through 360 degrees",
         avec(arc, {"8:ar;P"}),
         angles(300, 60, 1),
         {{1, 0.5}, {2, std::sqrt(0.75)}}},
        {"an arc of no angle", avec(arc, {"8:ar;P"}), angles(45, 45, 0.7), {{1, kR2}, {2, kR2}}},
        {"an invalid free point does not evaluate its step",
         {"A=(1,1)", "B=(1,1)", "k réel libre", "Objet libre k, paramètre: 0",
          "P point libre sur la demi-droite [AB)",
          "Pas de pilotage au clavier de P: 1/k (non modifiable, / fenêtre)"},
         {},
         {},
         417},
        // Points given by expressions.
        {"coordinates in Roxy", {"9:Roxy;2;-1;P"}, {}, {{1, 2}, {2, -1}, {3, 2}, {4, -1}}},
        {"coordinates in a frame",
         avec(frame, {"9:R;1;1;P"}),
         repere(1, 1, 2, 0, 0, 3),
         {{1, 3}, {2, 4}}},
        {"coordinates whose second fails",
         {"115:k", "9:Roxy;5;1/k;P"},
         plus(marque, {{"k", 1, 0}, {"@", 4, 99}}),
         {{1, 99}, {2, 99}, {3, 5}, {4, 99}},
         425},
        {"an abscissa on a line",
         {"A=(1,1)", "B=(3,1)", "10:(AB);1.5;P"},
         {},
         {{1, 4}, {2, 1}, {3, 1.5}}},
        {"an abscissa in a length unit is in the line's own unit",
         {"A=(1,1)", "B=(3,1)", "93:2vec(i);U",
          "P point d'abscisse 1.5 dans le repère (AB) (unité de longueur U)"},
         {},
         {{1, 4}, {2, 1}}},
        {"an abscissa on a line of one point",
         {"A=(1,1)", "B=(1,1)", "10:(AB);1.5;P"},
         marque,
         {{1, 99}, {2, 99}},
         438},
        {"an abscissa on a graduated line",
         {"A=(1,1)", "95:Roxy;3;4;vec(v)", "111:A;vec(v);2;g", "10:g;2;P"},
         {},
         {{1, 7}, {2, 9}}},
        {"a distance on a half-line",
         {"A=(0,0)", "B=(0,5)", "11:Uoxy;AB;3;P"},
         {},
         {{1, 0}, {2, 3}}},
        {"a distance on a half-line in a unit of 2",
         {"A=(0,0)", "B=(0,5)", "93:2vec(i);U", "11:U;AB;3;P"},
         {},
         {{1, 0}, {2, 6}}},
        {"a negative distance",
         {"A=(0,0)", "B=(0,5)", "115:k", "11:Uoxy;AB;k-1;P"},
         plus(marque, {{"k", 1, 0}}),
         {{1, 99}},
         424},
        {"a distance of 0 on one point",
         {"A=(0,0)", "B=(0,0)", "11:Uoxy;AB;0;P"},
         marque,
         {{1, 99}},
         417},
        {"a distance of 0", {"A=(1,2)", "B=(0,5)", "11:Uoxy;AB;0;P"}, {}, {{1, 1}, {2, 2}}},
        {"an angle on a circle in radians",
         {"O=(0,0)", "E=(2,0)", "49:O;E;c", "12:radian;c;pi/2;P"},
         {},
         {{1, 0}, {2, 2}}},
        {"an angle on a circle in degrees",
         {"O=(0,0)", "E=(2,0)", "49:O;E;c", "12:degré;c;180;P"},
         {},
         {{1, -2}, {2, 0}}},
        {"a barycentre",
         {"A=(0,0)", "B=(4,0)", "24:(A,1) (B,3);P"},
         {},
         {{1, 3}, {2, 0}, {3, 1}, {4, 3}}},
        {"weights summing to 1e-11",
         {"A=(0,0)", "B=(4,0)", "24:(A,1) (B,-0.99999999999);P"},
         marque,
         {{1, 99}},
         422},
        {"a weight that fails stops the barycentre",
         {"A=(0,0)", "B=(4,0)", "C=(0,4)", "115:k", "24:(A,1) (B,1/k) (C,k+1);P"},
         plus(marque, {{"k", 1, 0}, {"@", 5, 99}}),
         {{1, 99}, {2, 99}, {3, 1}, {5, 99}},
         425},
        {"a barycentre of one point", {"A=(2,3)", "24:(A,5);P"}, {}, {{1, 2}, {2, 3}}},
        {"a translation",
         {"A=(1,1)", "95:Roxy;2;-3;vec(w)", "27:vec(w);A;P"},
         {},
         {{1, 3}, {2, -2}, {3, 2}, {4, -3}}},
        {"a homothety of ratio 0",
         {"O=(0,0)", "A=(2,0)", "115:k", "30:O;k;A;P"},
         plus(marque, {{"k", 1, 0}}),
         {{1, 99}},
         423},
        {"a homothety of ratio -1e-11",
         {"O=(0,0)", "A=(2,0)", "115:k", "30:O;k-0.00000000001;A;P"},
         plus(marque, {{"k", 1, 0}}),
         {{1, 99}},
         423},
        {"a homothety of ratio 3", {"O=(0,1)", "A=(1,1)", "30:O;3;A;P"}, {}, {{1, 3}, {2, 1}}},
        {"a rotation in degrees",
         {"O=(0,0)", "A=(1,0)", "33:degré;O;90;A;P"},
         {},
         {{1, 0}, {2, 1}}},
        {"a rotation in radians",
         {"O=(0,0)", "A=(1,0)", "33:radian;O;pi;A;P"},
         {},
         {{1, -1}, {2, 0}}},
        {"a similarity",
         {"O=(0,0)", "A=(1,0)", "36:degré;O;90;2;A;P"},
         {},
         {{1, 0}, {2, 2}, {3, 90}, {4, 2}}},
        {"a similarity of ratio 5e-11",
         {"O=(0,0)", "A=(1,0)", "36:degré;O;90;0.00000000005;A;P"},
         marque,
         {{1, 99}},
         443},
        {"a similarity whose angle fails",
         {"O=(0,0)", "A=(1,0)", "115:k", "36:degré;O;1/k;k+2;A;P"},
         plus(marque, {{"k", 1, 0}, {"@", 4, 99}}),
         {{1, 99}, {4, 99}},
         425},
        // Intersections.
        {"two lines",
         {"A=(0,0)", "B=(1,1)", "C=(2,0)", "D=(0,2)", "13:(AB);(CD);P"},
         {},
         {{1, 1}, {2, 1}}},
        {"two lines 5e-7 from parallel",
         {"A=(0,0)", "B=(1,0)", "C=(0,0)", "D=(1,0.0000005)", "13:(AB);(CD);P"},
         marque,
         {{1, 99}},
         429},
        {"two lines 2e-6 from parallel",
         {"A=(1,0)", "B=(2,0)", "C=(0,0)", "D=(1,0.000002)", "13:(AB);(CD);P"},
         {},
         {{1, 0}, {2, 0}}},
        {"a first line of one point",
         {"A=(0,0)", "B=(0,0)", "C=(2,0)", "D=(0,2)", "13:(AB);(CD);P"},
         marque,
         {{1, 99}},
         438},
        {"the two axes", {"13:ox;oy;P"}, {}, {{1, 0}, {2, 0}}},
        {"a line and a circle, first point",
         {"A=(-5,0)", "B=(5,0)", "O=(0,0)", "E=(0,2)", "49:O;E;c", "14:(AB);c;P|16"},
         {},
         {{1, 2}, {2, 0}}},
        {"a line 1e-7 outside its circle touches it",
         {"A=(-5,2.0000001)", "B=(5,2.0000001)", "O=(0,0)", "E=(0,2)", "49:O;E;c",
          "14:(AB);c;P|16"},
         {},
         {{1, 0}, {2, 2.0000001}}},
        {"a line 1e-6 outside its circle",
         {"A=(-5,2.000001)", "B=(5,2.000001)", "O=(0,0)", "E=(0,2)", "49:O;E;c", "14:(AB);c;P"},
         marque,
         {{1, 99}},
         430},
        {"a line of one point and a circle",
         {"A=(1,0)", "B=(1,0)", "O=(0,0)", "E=(0,2)", "49:O;E;c", "14:(AB);c;P"},
         marque,
         {{1, 99}},
         438},
        {"the other point of a line and a circle",
         {"A=(-5,0)", "B=(5,0)", "O=(0,0)", "E=(0,2)", "49:O;E;c", "K=(-2,0)", "15:(AB);c;K;P"},
         {},
         {{1, 2}, {2, 0}}},
        {"a known point 5e-7 off the line",
         {"A=(-5,0)", "B=(5,0)", "O=(0,0)", "E=(0,2)", "49:O;E;c", "K=(2,0.0000005)",
          "15:(AB);c;K;P"},
         {},
         {{1, -2}}},
        {"a known point 2e-6 off the line",
         {"A=(-5,0)", "B=(5,0)", "O=(0,0)", "E=(0,2)", "49:O;E;c", "K=(2,0.000002)",
          "15:(AB);c;K;P"},
         marque,
         {{1, 99}},
         442},
        {"a known point on the line 2e-4 off the circle",
         {"A=(-5,0)", "B=(5,0)", "O=(0,0)", "E=(0,2)", "49:O;E;c", "K=(2.0002,0)", "15:(AB);c;K;P"},
         marque,
         {{1, 99}},
         442},
        {"a known point on the line 5e-5 off the circle",
         {"A=(-5,0)", "B=(5,0)", "O=(0,0)", "E=(0,2)", "49:O;E;c", "K=(2.00005,0)",
          "15:(AB);c;K;P"},
         {},
         {{1, -2}, {2, 0}}},
        {"the other point on a line of one point",
         {"A=(1,0)", "B=(1,0)", "O=(0,0)", "E=(0,2)", "49:O;E;c", "K=(2,0)", "15:(AB);c;K;P"},
         marque,
         {{1, 99}},
         438},
        {"the other point of a tangent is the same",
         {"A=(-5,2)", "B=(5,2)", "O=(0,0)", "E=(0,2)", "49:O;E;c", "15:(AB);c;E;P"},
         {},
         {{1, 0}, {2, 2}}},
        {"two circles, first point", avec(cercles, {"16:c1;c2;P|16"}), {}, {{1, 3}, {2, 4}}},
        {"two circles, second point", avec(cercles, {"16:c1;c2;P"}), {}, {{1, 3}, {2, -4}}},
        {"two circles apart",
         avec(cercles, {"16:c1;c2;P"}),
         plus(marque, {{"c2", 1, 11}}),
         {{1, 99}},
         431},
        {"circles 4e-7 apart are concentric",
         avec(cercles, {"16:c1;c2;P"}),
         plus(marque, {{"c2", 1, 0.0000004}}),
         {{1, 99}},
         437},
        {"circles 2e-6 apart meet",
         avec(cercles, {"16:c1;c2;P"}),
         plus(marque, {{"c2", 1, 0.000002}}),
         {{1, 0.000001}}},
        {"the other point of two circles",
         avec(cercles, {"K=(3,4)", "17:c1;c2;K;P"}),
         {},
         {{1, 3}, {2, -4}}},
        {"the other point of two circles, from below",
         avec(cercles, {"K=(3,-4)", "17:c1;c2;K;P"}),
         {},
         {{1, 3}, {2, 4}}},
        {"a known point off the circles",
         avec(cercles, {"K=(0,0)", "17:c1;c2;K;P"}),
         marque,
         {{1, 99}},
         442},
        {"the other point of concentric circles",
         avec(cercles, {"K=(0,0)", "17:c1;c2;K;P"}),
         plus(marque, {{"c2", 1, 0}}),
         {{1, 99}},
         437},
        {"the other point of tangent circles",
         {"O=(0,0)", "E=(3,0)", "Q=(6,0)", "49:O;E;c1", "49:Q;E;c2", "17:c1;c2;E;P"},
         {},
         {{1, 3}, {2, 0}}},
        {"a projection along a direction",
         {"M=(0,0)", "A=(0,2)", "B=(1,2)", "C=(0,0)", "D=(1,1)", "177:(AB);(CD);M;P"},
         {},
         {{1, 2}, {2, 2}}},
        {"a projection along a direction of one point",
         {"M=(0,0)", "A=(0,2)", "B=(1,2)", "C=(1,1)", "D=(1,1)", "177:(AB);(CD);M;P"},
         marque,
         {{1, 99}},
         438},
        // Points of triangles.
        {"a midpoint", {"A=(0,0)", "B=(4,2)", "18:[AB];P"}, {}, {{1, 2}, {2, 1}}},
        {"a midpoint of one point", {"A=(3,1)", "B=(3,1)", "18:[AB];P"}, {}, {{1, 3}, {2, 1}}},
        {"a centre of gravity",
         {"A=(0,0)", "B=(3,0)", "C=(0,3)", "19:ABC;P"},
         {},
         {{1, 1}, {2, 1}}},
        {"a centre of gravity of a flat long triangle",
         {"A=(0,0)", "B=(1000,0)", "C=(500,0.00000005)", "19:ABC;P"},
         marque,
         {{1, 99}},
         419},
        {"a centre of gravity 2e-4 out of line",
         {"A=(0,0)", "B=(1,0)", "C=(0,0.0002)", "19:ABC;P"},
         {},
         {{1, 1.0 / 3}, {2, 0.0002 / 3}}},
        {"an incentre of points in line",
         {"A=(0,0)", "B=(1,0)", "C=(2,0)", "20:ABC;P"},
         marque,
         {{1, 99}},
         419},
        {"a circumcentre with two equal points",
         {"A=(0,0)", "B=(4,0)", "C=(4,0)", "21:ABC;P"},
         marque,
         {{1, 99}},
         419},
        {"a circumcentre with its first two points equal",
         {"A=(0,0)", "B=(0,0)", "C=(4,0)", "21:ABC;P"},
         marque,
         {{1, 99}},
         419},
        {"an orthocentre", {"A=(1,1)", "B=(5,1)", "C=(2,4)", "22:ABC;P"}, {}, {{1, 2}, {2, 2}}},
        {"an orthocentre of points in line",
         {"A=(0,0)", "B=(1,0)", "C=(2,0)", "22:ABC;P"},
         marque,
         {{1, 99}},
         419},
        {"an orthocentre with two equal points",
         {"A=(0,0)", "B=(1,0)", "C=(1,0)", "22:ABC;P"},
         marque,
         {{1, 99}},
         419},
        {"a centre of a circle",
         {"O=(3,-2)", "E=(4,-2)", "49:O;E;c", "23:c;P"},
         {},
         {{1, 3}, {2, -2}}},
        // Transformations of a point.
        {"a reflection", {"A=(1,2)", "B=(0,0)", "C=(1,1)", "28:(BC);A;P"}, {}, {{1, 2}, {2, 1}}},
        {"a reflection in a line of one point",
         {"A=(1,2)", "B=(1,1)", "C=(1,1)", "28:(BC);A;P"},
         marque,
         {{1, 99}},
         438},
        {"a point reflection", {"A=(1,2)", "B=(3,3)", "29:B;A;P"}, {}, {{1, 5}, {2, 4}}},
        {"a homothety by a point and its image",
         {"A=(0,1)", "O=(0,0)", "B=(1,0)", "C=(2,0)", "31:O;B;C;A;P"},
         {},
         {{1, 0}, {2, 2}}},
        {"a homothety along the diagonal",
         {"A=(0,1)", "O=(0,0)", "B=(1,1)", "C=(3,3)", "31:O;B;C;A;P"},
         {},
         {{1, 0}, {2, 3}}},
        {"a homothety whose point is its centre",
         {"A=(0,1)", "O=(0,0)", "B=(0,0)", "C=(3,3)", "31:O;B;C;A;P"},
         marque,
         {{1, 99}},
         457},
        {"a homothety whose image is its centre",
         {"A=(0,1)", "O=(0,0)", "B=(1,0)", "C=(0,0)", "31:O;B;C;A;P"},
         marque,
         {{1, 99}},
         457},
        {"a homothety of ratio 2e10 from its points",
         {"A=(0,1)", "O=(0,0)", "B=(1,0)", "C=(2,0)", "31:O;B;C;A;P"},
         plus(marque, {{"C", 1, 2e10}}),
         {{1, 99}},
         458},
        {"a homothety of ratio 5e9 from its points",
         {"A=(0,1)", "O=(0,0)", "B=(1,0)", "C=(2,0)", "31:O;B;C;A;P"},
         {{"C", 1, 5e9}},
         {{1, 0}, {2, 5e9}}},
        {"a homothety of ratio 5e-11 from its points",
         {"A=(0,1)", "O=(0,0)", "B=(100,0)", "C=(2,0)", "31:O;B;C;A;P"},
         plus(marque, {{"C", 1, 5e-9}}),
         {{1, 99}},
         423},
        {"a homothety ratio of 1e-21",
         {"A=(0,1)", "O=(0,0)", "B=(1000000000000,0)", "C=(0.000000001,0)", "31:O;B;C;A;P"},
         marque,
         {{1, 99}},
         423},
        {"a homothety of ratio -2",
         {"A=(0,1)", "O=(0,0)", "B=(1,0)", "C=(-2,0)", "31:O;B;C;A;P"},
         {},
         {{1, 0}, {2, -2}}},
        {"an orthogonal projection",
         {"A=(1,2)", "B=(0,0)", "C=(1,0)", "32:(BC);A;P"},
         {},
         {{1, 1}, {2, 0}}},
        {"a projection on a line of one point",
         {"A=(1,2)", "B=(0,0)", "C=(0,0)", "32:(BC);A;P"},
         marque,
         {{1, 99}},
         438},
        {"a rotation by an angle of three points",
         {"M=(2,1)", "Q=(1,1)", "V=(0,0)", "E=(1,0)", "F=(0,2)", "34:Q;EVF;M;P"},
         {},
         {{1, 1}, {2, 2}}},
        {"a rotation by an angle clockwise",
         {"M=(2,1)", "Q=(1,1)", "V=(0,0)", "E=(1,0)", "F=(0,2)", "34:Q;FVE;M;P"},
         {},
         {{1, 1}, {2, 0}}},
        {"a rotation by an angle with no side",
         {"M=(2,1)", "Q=(1,1)", "V=(0,0)", "E=(0,0)", "F=(0,2)", "34:Q;EVF;M;P"},
         marque,
         {{1, 99}},
         454},
        {"an image by a transformation",
         {"O=(0,0)", "A=(1,1)", "69:O;2;T", "35:T;A;P"},
         {{"T", 1, 2}, {"T", 2, 0}, {"T", 3, 1}, {"T", 4, 0}, {"T", 5, 2}, {"T", 6, -1}},
         {{1, 3}, {2, 1}}},
        {"a similarity by a point and its image",
         {"A=(1,1)", "O=(0,0)", "B=(1,0)", "C=(0,2)", "37:O;B;C;A;P"},
         {},
         {{1, -2}, {2, 2}}},
        {"a similarity whose image is its centre",
         {"A=(1,1)", "O=(0,0)", "B=(1,0)", "C=(0,0)", "37:O;B;C;A;P"},
         marque,
         {{1, 99}},
         444},
        {"a similarity whose point is 1e-6 from its centre",
         {"A=(1,1)", "O=(0,0)", "B=(0.000001,0)", "C=(0,2)", "37:O;B;C;A;P"},
         marque,
         {{1, 99}},
         444},
        {"a similarity whose point is 2e-5 from its centre",
         {"A=(0,0)", "O=(0,0)", "B=(0.00002,0)", "C=(0,2)", "37:O;B;C;A;P"},
         {},
         {{1, 0}, {2, 0}}},
        {"a translation by a point and its image",
         {"A=(0,0)", "B=(1,1)", "C=(3,2)", "153:B;C;A;P"},
         {},
         {{1, 2}, {2, 1}}},
    });
    // Each point code used above must map to its template and caption. Codes 1 and 9 share the
    // caption "dans le &plan", and 14 and 16 share "&2 points", while their template numbers
    // differ.
    Libelles({
        {1, 2013, "dans le &plan"},
        {2, 2011, "à coordonnées &entières"},
        {3, 2010, "dans un &cadre"},
        {4, 2007, "sur un &segment"},
        {5, 2012, "sur une de&mi-droite"},
        {6, 2008, "sur une &droite"},
        {112, 2049, "à a&bscisse entière"},
        {7, 2009, "sur un ce&rcle"},
        {8, 2006, "sur un &arc"},
        {9, 2019, "dans le &plan"},
        {10, 2017, "sur une &droite"},
        {11, 2023, "sur une d&emi-droite"},
        {12, 2015, "sur un &cercle"},
        {13, 2024, "&Intersection 2 droites"},
        {14, 2027, "&2 points"},
        {15, 2025, "&deuxième point"},
        {16, 2028, "&2 points"},
        {17, 2026, "&deuxième point"},
        {18, 2020, "&Milieu"},
        {19, 2029, "Centre de &gravité"},
        {20, 2031, "Cercle &inscrit"},
        {21, 2030, "Cercle &circonscrit"},
        {22, 2032, "&Orthocentre"},
        {23, 2033, "Cercle &prédéfini"},
        {24, 2022, "&Barycentre"},
        {27, 2036, "translation (&vecteur)"},
        {28, 2038, "symétrie &axiale"},
        {29, 2037, "symétrie &centrale"},
        {30, 2041, "&homothétie (centre-rapport)"},
        {31, 2042, "h&omothétie (centre-point-image)"},
        {32, 2039, "&projection orthogonale"},
        {33, 2044, "&rotation (angle mesuré)"},
        {34, 2045, "rotation (angle &3 points)"},
        {35, 2053, "&transformation déjà créée"},
        {36, 2047, "&similitude (centre, angle, rapport)"},
        {37, 2048, "s&imilitude (centre, point, image)"},
        {153, 2050, "tra&nslation (point-image)"},
        {177, 2051, "projection sur droite parallèlement à droite"},
    });
    // A point given to a prototype takes its values from the prototype's data.
    InitialiseFigure(*f);
    // Ajoute puts the object straight into the figure, with data 5 and 6, rather than going
    // through Cree; CalculeAutreObjet must then leave it valid with coordinates 5 and 6.
    const int p = f.Ajoute(1, 208, "P", {5, 6});
    CalculeAutreObjet(*f, p);
    EXPECT_FALSE(f->ObjetsFigure[p].NonValide);
    EXPECT_EQ(ValeurObjet(*f, p, 1), 5);
    EXPECT_EQ(ValeurObjet(*f, p, 2), 6);
}

class CalculDesFormes : public CasDeCalcul {};

// One table of line, circle, arc, polygon, rectangle, cadre, frame, half-plane and curve
// constructions, then their captions and three checks on objects left alone, reserved records and
// a new framing.
TEST_F(CalculDesFormes, EachConstructionCase) {
    // 99 in the four values of a line or shape. For lines, values 1 to 4 are a point and a unit
    // direction: the line through (1,1) and (4,5) gets (1, 1, 0.6, 0.8), since (3,4) has length 5.
    const std::vector<Pose> marque = {{"@", 1, 99}, {"@", 2, 99}, {"@", 3, 99}, {"@", 4, 99}};
    // Appends b to a copy of a; here b is a vector, so it combines with marque, tout and
    // transformation, which are vectors already.
    auto plus = [](std::vector<Pose> a, const std::vector<Pose>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    // 99 in values 1 to n of the case's object, e.g. tout(9) covers an arc's nine values. The
    // expected 99s then show where a failing computation stopped: an arc whose end is off the
    // circle keeps its centre, radius and start angle and leaves 99 from value 5 on.
    auto tout = [](int n) {
        std::vector<Pose> p;
        for (int k = 1; k <= n; ++k)
            p.push_back({"@", k, 99});
        return p;
    };
    // T's six values, read as x' = a*x + b*y + c and y' = d*x + e*y + g. With (2, 0, 1, 0, 3, 0),
    // the line through (0,0) and (1,1) maps through (1,0) and (3,3), direction (2,3)/sqrt(13);
    // with (0, 0, 1, 0, 0, 2) every point goes to (1,2), so the image line is invalid with no
    // reason written.
    auto transformation = [](Real6 a, Real6 b, Real6 c, Real6 d, Real6 e, Real6 g) {
        return std::vector<Pose>{{"T", 1, a}, {"T", 2, b}, {"T", 3, c},
                                 {"T", 4, d}, {"T", 5, e}, {"T", 6, g}};
    };
    // As in the point cases. For the rectangle with data 1;1;2;1 in a frame at (1,1) with vectors
    // (2,0) and (0,3), the frame corners (1,1) and (3,2) become (3,4) and (7,7), the expected
    // values 1 to 4.
    auto repere = [](Real6 ox, Real6 oy, Real6 ix, Real6 iy, Real6 jx, Real6 jy) {
        return std::vector<Pose>{{"R", 1, ox}, {"R", 2, oy}, {"R", 3, ix},
                                 {"R", 4, iy}, {"R", 5, jx}, {"R", 6, jy}};
    };
    // Roxy's window bounds, values 7 to 10: x from -10 to 10, y from -5 to 5. A frame's values 7
    // to 10 are that window in its own coordinates: vectors (2,0) and (0,1) give -5 to 5 on each
    // axis, and with (1,1) and (-1,1) the corner (10,5) is 7.5*(1,1) - 2.5*(-1,1), so over all
    // four corners both axes run from -7.5 to 7.5.
    const std::vector<Pose> fenetre = {
        {"Roxy", 7, -10}, {"Roxy", 8, 10}, {"Roxy", 9, -5}, {"Roxy", 10, 5}};
    // Scale 10 and origin (100,100): a point (x, y) is drawn at (100 + 10x, 100 - 10y), so (1,2)
    // lands at (110, 80). (5000,0) would give 50100 and is clamped to 30000; (-10.25, 0) gives
    // -2.5, rounded away from zero to -3.
    const std::vector<Pose> cadrage = {{"=echelle", 0, 10}, {"=x", 0, 100}, {"=y", 0, 100}};
    // Parameter line that sets the free real k to 0 while the figure is built, so a case sees k =
    // 0 at construction time and not only through a pose.
    const char* zero = "Objet libre k, paramètre: 0";
    // sqrt(13) is the length of the image direction (2,3).
    const Real6 s13 = std::sqrt(13.0);
    // Circumcentre of (0,0), (1,0) and (0.5, 5e-5): its x is 0.5, and its y solves 0.25 + y*y = (y
    // - 5e-5)*(y - 5e-5), i.e. y = (2.5e-9 - 0.25)/1e-4; the radius is then sqrt(0.25 + y*y).
    const Real6 y50 = (0.0000000025 - 0.25) / 0.0001;
    // Shape cases. A semicircle from (2,0) to (0,0) has centre (1,0), radius 1 and angles 0 to 180
    // (values 4 and 5). A rectangle or cadre with diagonal (3,5), (1,7) is stored by its corners
    // (1,5) and (3,7). A half-plane by line and point keeps the border's point and a direction
    // that puts the given point on its left: C = (0,-1) below AB turns the direction to (-1, 0).
    Lance({
        // The entry steps.
        {"a line on an invalid point keeps its values",
         {"A=(0,0)", "B=(1,0)", "38:AB"},
         plus(marque, std::vector<Pose>{{"A", 0, 1}}),
         {{1, 99}, {2, 99}, {3, 99}, {4, 99}},
         421},
        {"a segment on an invalid point", {"A=(0,0)", "B=(1,0)", "47:AB"}, {{"A", 0, 1}}, {}, 421},
        {"a function is not evaluated", {"k réel libre", zero, "90:x;1/k;g"}, {}, {}},
        // Lines and half-lines.
        {"a line through two points",
         {"A=(1,1)", "B=(4,5)", "38:AB"},
         {},
         {{1, 1}, {2, 1}, {3, 0.6}, {4, 0.8}}},
        {"a line through one point writes its point",
         {"A=(2,2)", "B=(2,2)", "38:AB"},
         marque,
         {{1, 2}, {2, 2}, {3, 99}, {4, 99}},
         438},
        {"a line through points exactly 1e-10 apart",
         {"A=(0,0)", "B=(0.0000000001,0)", "38:AB"},
         {},
         {{3, 1}, {4, 0}}},
        {"a line through points 5e-11 apart",
         {"A=(0,0)", "B=(0,0)", "38:AB"},
         plus(marque, {{"B", 1, 5e-11}}),
         {{3, 99}, {4, 99}},
         438},
        {"a named line through one point",
         {"A=(2,2)", "B=(2,2)", "173:(AB);d"},
         marque,
         {{1, 2}, {2, 2}, {3, 99}},
         438},
        {"a half-line", {"A=(0,0)", "B=(0,-3)", "46:AB"}, {}, {{1, 0}, {2, 0}, {3, 0}, {4, -1}}},
        {"a parallel to an axis", {"E=(1,1)", "39:E;ox;d"}, {}, {{1, 1}, {2, 1}, {3, 1}, {4, 0}}},
        {"a parallel to a line of one point",
         {"A=(1,1)", "B=(1,1)", "E=(5,7)", "39:E;(AB);d"},
         marque,
         {{1, 5}, {2, 7}, {3, 99}, {4, 99}},
         438},
        {"a perpendicular",
         {"A=(1,1)", "B=(4,5)", "E=(0,0)", "40:E;(AB);d"},
         {},
         {{1, 0}, {2, 0}, {3, -0.8}, {4, 0.6}}},
        {"a perpendicular to a line of one point",
         {"A=(1,1)", "B=(1,1)", "E=(0,0)", "40:E;(AB);d"},
         marque,
         {{3, 99}},
         438},
        {"a bisector at its second point",
         {"A=(0,0)", "B=(1,0)", "C=(1,1)", "42:ABC;d"},
         {},
         {{1, 1}, {2, 0}, {3, -kR2}, {4, kR2}}},
        {"an image of a line",
         {"A=(0,0)", "B=(1,1)", "69:A;2;T", "43:(AB);T;d"},
         transformation(2, 0, 1, 0, 3, 0),
         {{1, 1}, {2, 0}, {3, 2 / s13}, {4, 3 / s13}}},
        {"an image of a line by a reflection",
         {"A=(0,0)", "B=(1,0)", "69:A;2;T", "43:(AB);T;d"},
         transformation(0, 1, 0, 1, 0, 0),
         {{1, 0}, {2, 0}, {3, 0}, {4, 1}}},
        {"an image of a line of one point writes its point",
         {"A=(1,1)", "B=(1,1)", "69:A;2;T", "43:(AB);T;d"},
         plus(marque, transformation(2, 0, 1, 0, 3, 0)),
         {{1, 3}, {2, 3}, {3, 99}, {4, 99}},
         438},
        {"an image of a line flattened to a point",
         {"A=(0,0)", "B=(1,1)", "69:A;2;T", "43:(AB);T;d"},
         plus(marque, transformation(0, 0, 1, 0, 0, 2)),
         {{1, 1}, {2, 2}, {3, 99}, {4, 99}},
         kSansMotif},
        {"a slope in a frame",
         {"A=(0,0)", "92:A;vec(i);vec(j);1;1;R", "P=(1,1)", "44:R;P;2;d"},
         repere(0, 0, 2, 0, 0, 1),
         {{1, 1}, {2, 1}, {3, kR2}, {4, kR2}, {5, 2}}},
        {"a slope that fails",
         {"P=(1,1)", "k réel libre", zero, "44:Roxy;P;1/k;d"},
         plus(marque, std::vector<Pose>{{"@", 5, 99}}),
         {{1, 99}, {2, 99}, {3, 99}, {4, 99}, {5, 99}},
         425},
        {"an equation in X only",
         {"45:Roxy;2X-4=0;d"},
         {},
         {{1, 2}, {2, 0}, {3, 0}, {4, -1}, {5, -2}, {6, -4}, {7, -4}}},
        {"an equation whose X and Y weigh the same",
         {"45:Roxy;X+Y-2=0;d"},
         {},
         {{1, 0}, {2, 2}, {3, kR2}, {4, -kR2}}},
        {"an equation in a frame",
         {"A=(0,0)", "92:A;vec(i);vec(j);1;1;R", "45:R;X-1=0;d"},
         repere(1, 1, 2, 0, 0, 2),
         {{1, 3}, {2, 1}, {3, 0}, {4, -1}}},
        {"an equation whose X and Y weigh 5e-11",
         {"k réel libre", "45:Roxy;k*X+k*Y+1=0;d"},
         plus(marque, std::vector<Pose>{{"k", 1, 0.00000000005}}),
         {{1, 99}, {3, 99}},
         428},
        {"an equation that fails",
         {"k réel libre", "45:Roxy;X/k+Y=1;d"},
         plus(marque, std::vector<Pose>{{"k", 1, 0}, {"@", 5, 99}, {"@", 6, 99}, {"@", 7, 99}}),
         {{1, 99}, {3, 99}, {5, 99}, {6, 99}, {7, 99}},
         425},
        {"a graduated line",
         {"A=(1,1)", "95:Roxy;3;4;vec(v)", "111:A;vec(v);1;d"},
         {},
         {{1, 1}, {2, 1}, {3, 0.6}, {4, 0.8}, {5, 3}, {6, 4}, {7, 1}}},
        {"a graduated line of no vector",
         {"A=(1,1)", "95:Roxy;3;4;vec(v)", "k réel libre", "Objet libre k, paramètre: 1",
          "111:A;0vec(v);k;d"},
         tout(7),
         {{1, 1}, {2, 1}, {3, 99}, {4, 99}, {5, 0}, {6, 0}, {7, 99}},
         445},
        // Circles and arcs.
        {"a negative radius",
         {"A=(1,2)", "k réel libre", "48:Uoxy;A;k-1;c"},
         plus(tout(4), std::vector<Pose>{{"k", 1, 0}}),
         {{1, 99}, {2, 99}, {3, 99}, {4, -1}},
         450},
        {"a circle through its centre",
         {"A=(1,2)", "B=(1,2)", "49:A;B;c"},
         {},
         {{1, 1}, {2, 2}, {3, 0}}},
        {"a circle through three points 5e-5 out of line",
         {"A=(0,0)", "B=(1,0)", "C=(0.5,0.00005)", "50:ABC;c"},
         {},
         {{1, 0.5}, {2, y50}, {3, std::sqrt(0.25 + y50 * y50)}}},
        {"an inscribed circle with two equal points",
         {"A=(0,0)", "B=(0,0)", "C=(0,3)", "51:ABC;c"},
         marque,
         {{1, 99}},
         419},
        {"a tangent of one point",
         {"O=(1,1)", "A=(0,2)", "B=(0,2)", "52:O;(AB);c"},
         marque,
         {{1, 1}, {2, 1}, {3, 99}},
         438},
        {"a centre on its tangent", {"O=(1,2)", "A=(0,2)", "B=(3,2)", "52:O;(AB);c"}, {}, {{3, 0}}},
        {"a diameter of one point",
         {"A=(1,1)", "B=(1,1)", "53:AB;c"},
         {},
         {{1, 1}, {2, 1}, {3, 0}}},
        {"an image of a circle by a turn and a ratio",
         {"O=(1,0)", "E=(2,0)", "49:O;E;c", "69:O;2;T", "54:c;T;c2"},
         transformation(0, -2, 0, 2, 0, 0),
         {{1, 0}, {2, 2}, {3, 2}}},
        {"an image of a circle by a reflection",
         {"O=(1,0)", "E=(2,0)", "49:O;E;c", "69:O;2;T", "54:c;T;c2"},
         transformation(0, 1, 0, 1, 0, 0),
         {{1, 0}, {2, 1}, {3, 1}}},
        {"a semicircle from the right",
         {"A=(2,0)", "B=(0,0)", "55:A;B;s"},
         {},
         {{1, 1}, {2, 0}, {3, 1}, {4, 0}, {5, 180}, {6, 2}, {7, 0}, {8, 0}, {9, 0}}},
        {"a semicircle of one point keeps its ends",
         {"A=(3,3)", "B=(3,3)", "55:A;B;s"},
         tout(9),
         {{1, 3}, {2, 3}, {3, 0}, {4, 0}, {5, 0}, {6, 99}, {7, 99}, {8, 99}, {9, 99}}},
        {"a semicircle from just below the axis",
         {"A=(2,-0.000000000001)", "B=(0,0)", "55:A;B;s"},
         {},
         {{4, 360}, {5, 180}}},
        {"an arc from 90 to 0 degrees",
         {"O=(0,0)", "E=(5,0)", "49:O;E;c", "A=(0,5)", "56:c;A;E;a"},
         {},
         {{4, 90}, {5, 0}, {6, 0}, {7, 5}, {8, 5}, {9, 0}}},
        {"an origin within a relative 1e-6 of the circle",
         {"O=(0,0)", "E=(5,0)", "49:O;E;c", "A=(5.000004,0)", "B=(0,5)", "56:c;A;B;a"},
         {},
         {{4, 0}, {5, 90}}},
        {"an origin a relative 2e-6 off the circle",
         {"O=(0,0)", "E=(5,0)", "49:O;E;c", "A=(5.00001,0)", "B=(0,5)", "56:c;A;B;a"},
         tout(9),
         {{1, 99}, {4, 99}},
         433},
        {"an end off the circle stops after the start angle",
         {"O=(0,0)", "E=(5,0)", "49:O;E;c", "B=(0,6)", "56:c;E;B;a"},
         tout(9),
         {{1, 0}, {2, 0}, {3, 5}, {4, 0}, {5, 99}, {6, 99}, {7, 99}, {8, 99}, {9, 99}},
         433},
        {"an arc by its centre whose end is off",
         {"O=(0,0)", "A=(3,0)", "B=(0,4)", "57:O;A;B;a"},
         tout(9),
         {{1, 0}, {2, 0}, {3, 3}, {4, 0}, {5, 99}, {6, 99}, {7, 99}, {8, 99}, {9, 99}},
         433},
        {"an arc by its centre whose end is a relative 7e-7 off",
         {"O=(0,0)", "A=(3,0)", "B=(0,3.000002)", "57:O;A;B;a"},
         {},
         {{5, 90}}},
        {"an arc by its centre whose end is the centre",
         {"O=(0,0)", "A=(3,0)", "B=(0,0)", "57:O;A;B;a"},
         {},
         {},
         433},
        // Polygons, rectangles, cadres, frames and half-planes.
        {"a polygon's vertices in pixels",
         {"A=(1,2)", "B=(-3,0.5)", "C=(0,0)", "60:ABC;P"},
         cadrage,
         {},
         kValide,
         {{110, 80}, {70, 95}, {100, 100}}},
        {"a polygon's vertices clamped and rounded",
         {"A=(5000,0)", "B=(-10.25,0)", "C=(0,0)", "60:ABC;P"},
         cadrage,
         {},
         kValide,
         {{30000, 100}, {-3, 100}, {100, 100}}},
        {"a polygon of seven vertices",
         {"A=(0,0)", "B=(1,0)", "C=(2,0)", "D=(3,0)", "E=(4,0)", "F=(5,0)", "G=(6,0)",
          "60:ABCDEFG;P"},
         cadrage,
         {},
         kValide,
         {{100, 100}, {110, 100}, {120, 100}, {130, 100}, {140, 100}, {150, 100}, {160, 100}}},
        {"a regular polygon whose count fails",
         {"O=(0,0)", "A=(1,0)", "k réel libre", "Objet libre k, paramètre: 1", "61:4/k;O;A;P"},
         {{"k", 1, 0}},
         {},
         425},
        {"a regular polygon on its centre",
         {"O=(1,1)", "A=(1,1)", "61:3;O;A;P"},
         cadrage,
         {{1, 3}},
         kValide,
         {{110, 90}, {110, 90}, {110, 90}}},
        {"a rectangle by a diagonal",
         {"A=(3,5)", "B=(1,7)", "62:AB;r"},
         {},
         {{1, 1}, {2, 5}, {3, 3}, {4, 7}}},
        {"a cadre by a diagonal",
         {"A=(3,5)", "B=(1,7)", "91:AB;r"},
         {},
         {{1, 1}, {2, 5}, {3, 3}, {4, 7}}},
        {"a cadre of one point",
         {"A=(3,5)", "B=(3,5)", "91:AB;r"},
         {},
         {{1, 3}, {2, 5}, {3, 3}, {4, 5}}},
        {"a rectangle in a frame",
         {"A=(0,0)", "92:A;vec(i);vec(j);1;1;R", "63:R;1;1;2;1;r"},
         repere(1, 1, 2, 0, 0, 3),
         {{1, 3}, {2, 4}, {3, 7}, {4, 7}, {5, 1}, {6, 1}, {7, 2}, {8, 1}}},
        {"a rectangle in a frame whose first axis tilts",
         {"A=(0,0)", "92:A;vec(i);vec(j);1;1;R", "k réel libre", "63:R;k;k;2*k;k;r"},
         plus(repere(0, 0, 1, 0.0001, 0, 1), tout(8)),
         {{1, 99}, {5, 99}, {8, 99}},
         446},
        {"a rectangle in a frame whose second axis tilts",
         {"A=(0,0)", "92:A;vec(i);vec(j);1;1;R", "63:R;1;1;2;1;r"},
         repere(0, 0, 1, 0, 0.0001, 1),
         {},
         446},
        {"a rectangle in a frame turned back",
         {"A=(0,0)", "92:A;vec(i);vec(j);1;1;R", "63:R;0;0;2;1;r"},
         repere(0, 0, -1, 0, 0, 1),
         {{1, 0}, {2, 0}, {3, -2}, {4, 1}}},
        {"a rectangle of negative height",
         {"k réel libre", "63:Roxy;1;1;2;k-1;r"},
         plus(tout(4), std::vector<Pose>{{"@", 8, 99}, {"k", 1, 0}}),
         {{1, 99}, {4, 99}, {5, 1}, {6, 1}, {7, 2}, {8, -1}},
         447},
        {"a frame within the window",
         {"A=(0,0)", "92:A;2vec(i);vec(j);1;0.5;R"},
         fenetre,
         {{1, 0},
          {2, 0},
          {3, 2},
          {4, 0},
          {5, 0},
          {6, 1},
          {7, -5},
          {8, 5},
          {9, -5},
          {10, 5},
          {11, 1},
          {12, 0.5}}},
        {"a turned frame takes its bounds from all four corners",
         {"A=(0,0)", "92:A;vec(i)+vec(j);vec(j)-vec(i);1;1;R"},
         fenetre,
         {{7, -7.5}, {8, 7.5}, {9, -7.5}, {10, 7.5}}},
        {"a frame of small vectors",
         {"A=(0,0)", "92:A;0.001vec(i);0.001vec(j);1;1;R"},
         {},
         {},
         448},
        {"a frame whose graduation fails",
         {"A=(0,0)", "k réel libre", "92:A;vec(i);vec(j);1/k;1;R"},
         {{"k", 1, 0}},
         {},
         425},
        {"a half-plane whose point is on the left of its border",
         {"A=(0,0)", "B=(1,0)", "C=(0,1)", "117:fermé;AB;C;h"},
         {},
         {{1, 0}, {2, 0}, {3, 1}, {4, 0}}},
        {"a half-plane whose point is on the right of its border",
         {"A=(0,0)", "B=(1,0)", "C=(0,-1)", "117:fermé;AB;C;h"},
         {},
         {{1, 0}, {2, 0}, {3, -1}, {4, 0}}},
        {"a half-plane by a point lies as the inequation of its side",
         {"A=(2,0)", "B=(2,1)", "C=(3,0)", "117:fermé;AB;C;h"},
         {},
         {{1, 2}, {2, 0}, {3, 0}, {4, -1}}},
        {"a half-plane on a border of one point",
         {"A=(0,0)", "B=(0,0)", "C=(0,-1)", "117:fermé;AB;C;h"},
         marque,
         {{1, 99}, {3, 99}},
         438},
        {"a half-plane below", {"118:Roxy;X<2;h"}, {}, {{1, 2}, {2, 0}, {3, 0}, {4, 1}}},
        {"a half-plane above", {"118:Roxy;X>2;h"}, {}, {{1, 2}, {2, 0}, {3, 0}, {4, -1}}},
        {"a half-plane with no X and no Y",
         {"k réel libre", zero, "118:Roxy;k*X+k*Y<1;h"},
         {},
         {},
         428},
        // Curves.
        {"a curve whose upper bound fails",
         {"k réel libre", "Objet libre k, paramètre: 2",
          "c courbe définie par Y=X, X décrivant [k-4,1/k] (50+k points, repère Roxy)"},
         plus(tout(4), std::vector<Pose>{{"k", 1, 0}}),
         {{1, 50}, {3, 99}, {4, 99}},
         425},
        {"a graph of a sequence has no point count to evaluate",
         {"151:0;1;5;u(n)=u(n-2);u", "122:Roxy;u;3 9;S"},
         {{"@", 1, 99}},
         {{1, 99}, {3, 3}, {4, 9}}},
        {"a hidden curve takes its antecedents' validity",
         {"k réel libre", "Objet libre k, paramètre: 2",
          "c courbe définie par Y=X, X décrivant [-2,k] (50 points, repère Roxy)",
          "Objet dessinable c, particularités: non dessiné"},
         {{"@", 0, 1}, {"k", 1, 3}},
         {{4, 2}}},
    });
    // The circle, polygon, rectangle, cadre, frame and half-plane codes must each have their own
    // template and caption; codes no case uses, such as 41, are checked here as well.
    Libelles({
        {38, 2057, "définies par &2 points"},
        {173, 2094, "&nommée définie par 2 points"},
        {46, 2055, "De&mi-droites"},
        {39, 2058, "&Parallèle"},
        {40, 2059, "Perpen&diculaire"},
        {41, 2064, "&Médiatrice"},
        {42, 2054, "&Bissectrice"},
        {43, 2052, "&Image d'une droite"},
        {44, 2061, "point-&coefficient directeur"},
        {45, 2063, "définie par une &équation"},
        {111, 2091, "munie d'un &repère"},
        {48, 2079, "Défini par centre et &rayon"},
        {49, 2078, "Défini par centre et un &point"},
        {50, 2080, "&Circonscrit"},
        {51, 2081, "&Inscrit"},
        {52, 2082, "Défini par centre et une &tangente"},
        {53, 2083, "Défini par un &diamètre"},
        {54, 2034, "I&mage d'un cercle"},
        {55, 2075, "&Demi-cercle"},
        {56, 2077, "&Arc défini par extrémités et cercle"},
        {57, 2076, "A&rc défini par extrémités et centre"},
        {60, 2067, "&Polygone défini par ses sommets"},
        {61, 2066, "&Régulier avec centre et sommet"},
        {62, 2068, "Défini par une &diagonale"},
        {91, 2124, "&Cadre"},
        {63, 2070, "Défini par des &coordonnées"},
        {92, 2126, "&Repère"},
        {117, 2141, "défini par &droite-point"},
        {118, 2143, "défini par &inéquation"},
    });
    // A line whose code has no computation is left as it is.
    InitialiseFigure(*f);
    // Added directly with four data values; for a code with no computation, CalculeAutreObjet must
    // neither invalidate d nor overwrite its value 3 of 0.6.
    const int d = f.Ajoute(3, 208, "d", {1, 2, 0.6, 0.8});
    CalculeAutreObjet(*f, d);
    EXPECT_FALSE(f->ObjetsFigure[d].NonValide);
    EXPECT_EQ(ValeurObjet(*f, d, 3), 0.6);

    // A regular polygon of fewer vertices than reserved leaves the other records.
    InitialiseFigure(*f);
    // k starts at 8 so that p holds more than 8 point records, which the next assertion requires;
    // dropping k to 5 then shows which records the computation rewrites.
    for (const char* l : {"O=(0,0)", "A=(1,0)", "k réel libre", "Objet libre k, paramètre: 8",
                          "p polygone régulier à k sommets de centre O passant par A"})
        Applique(l);
    const ObjetFigure& p = f->ObjetsFigure[Objet("p")];
    ASSERT_GT(p.NombrePoints, 8);
    // Record six, at BlocPoints[PremierPoint - 1 + 5], gets the marker 1234, which must survive k
    // becoming 5. p is a reference, so it shows the polygon as Applique left it.
    PointTrace& sixieme = f->BlocPoints[p.PremierPoint + 4];
    sixieme.x = 1234;
    Applique("Objet libre k, paramètre: 5");
    EXPECT_FALSE(p.NonValide);
    EXPECT_EQ(int{sixieme.x}, 1234);

    // A new framing moves the polygons' vertices and the frames' bounds.
    InitialiseFigure(*f);
    // Polygon P on (1,0), (0,1), (0,0) and frame R on C with the unit vectors; every line must
    // make an object.
    for (const char* l : {"A=(1,0)", "B=(0,1)", "C=(0,0)", "60:ABC;P", "92:C;vec(i);vec(j);1;1;R"})
        ASSERT_GT(Construit(l), 0) << l;
    const ObjetFigure& polygone = f->ObjetsFigure[Objet("P")];
    // Doubling the first framing datum and recomputing the framing moves the view;
    // RecalculeCourbes must then redraw P, whose first vertex A = (1,0) must land at pixel x
    // OrigineX + Echelle*1, rounded.
    f->Cadrage[0] *= 2;
    Vue().CalculeCadrage(*f);
    RecalculeCourbes(*f);
    EXPECT_EQ(int{f->BlocPoints[polygone.PremierPoint - 1].x},
              static_cast<int>(std::lround(f->OrigineX + f->Echelle)));
    // R's bounds 7 to 10 must match object 4's after the new framing.
    for (int k = 7; k <= 10; ++k)
        EXPECT_EQ(ValeurObjet(*f, Objet("R"), k), ValeurObjet(*f, 4, k)) << "bound " << k;
}

} // namespace
} // namespace kormila::test

namespace kormila::test {
namespace {

class CalculDesMesures : public CasDeCalcul {};

// Measures made from their command data over a small figure; the values they
// must keep when they cannot be computed are marked 7 (and 9) beforehand.
TEST_F(CalculDesMesures, EachMeasureCase) {
    // Length unit U equal to 2vec(i): lengths measured in U are halved and scalar products
    // quartered, so radius 5 reads 2.5 and v.w = 1*3 + 2*4 = 11 reads 2.75.
    const std::vector<std::string> unite = {"93:2vec(i);U"};
    auto avec = [](std::vector<std::string> l, std::initializer_list<std::string> plus) {
        l.insert(l.end(), plus);
        return l;
    };
    // Origin O and frame R; with the axes below, P = (4,2) has abscissa (4 - 1)/2 = 1.5 and
    // ordinate (2 - 1)/0.5 = 2, and the vector (3,3) has coordinates 1.5 and 6.
    const std::vector<std::string> repere = {"O=(0,0)", "92:O;vec(i);vec(j);1;1;R"};
    // R at (1, 1) with axes (2, 0) and (0, 0.5).
    const std::vector<Pose> axes = {{"R", 1, 1}, {"R", 2, 1}, {"R", 3, 2},
                                    {"R", 4, 0}, {"R", 5, 0}, {"R", 6, 0.5}};
    // Markers 7 in value 1 and 9 in values 4 and 5; failing cases expect them back, showing that a
    // failed measure writes neither its result nor the second vector's coordinates.
    const std::vector<Pose> garde = {{"@", 1, 7}, {"@", 4, 9}, {"@", 5, 9}};
    // v = (1,2), w = (3,4) and a free real k, posed to 0 when an expression must fail through /k.
    const std::vector<std::string> vecteurs = {"95:Roxy;1;2;vec(v)", "95:Roxy;3;4;vec(w)", "115:k"};
    auto plus = [](std::vector<Pose> a, std::initializer_list<Pose> b) {
        a.insert(a.end(), b);
        return a;
    };
    // Measure cases. The slope from (0,0) to (2,-1) is -1/2; P = (3,-2) is 2 from the x axis; on
    // the axis A = (0,0), B = (0,2), with AB as unit, P = (0,-1) has abscissa -0.5; the angle from
    // 3vec(j) to 5vec(i) is -pi/2 whatever the lengths. When only the second vector fails, values
    // 2 and 3 already hold the first vector (1,2) while value 1 keeps 7.
    Lance({
        {"a radius in a unit of 2",
         avec(unite, {"O=(0,0)", "48:Uoxy;O;5;c", "77:U;c;l"}),
         {},
         {{1, 2.5}}},
        {"the area of aligned points is 0",
         {"A=(0,0)", "B=(1,1)", "C=(2,2)", "78:Uoxy;ABC;l"},
         {},
         {{1, 0}}},
        {"a slope is y over x", {"A=(0,0)", "B=(2,-1)", "79:Roxy;(AB);l"}, {}, {{1, -0.5}}},
        {"a distance from below the line",
         {"A=(0,0)", "B=(1,0)", "P=(3,-2)", "80:Uoxy;P;(AB);l"},
         {},
         {{1, 2}}},
        {"a distance to a line whose points met keeps its value",
         {"A=(0,0)", "B=(1,0)", "P=(3,-2)", "80:Uoxy;P;(AB);l"},
         {{"B", 1, 0}, {"@", 1, 5}},
         {{1, 5}},
         438},
        {"a scalar product in a unit of 2",
         avec(unite, {"95:Roxy;1;2;vec(v)", "95:Roxy;3;4;vec(w)", "81:U;vec(v);vec(w);l"}),
         {},
         {{1, 2.75}, {2, 1}, {3, 2}, {4, 3}, {5, 4}}},
        {"a scalar product whose first vector fails keeps its values",
         avec(vecteurs, {"81:Uoxy;vec(v)/k;vec(w);l"}),
         plus(garde, {{"k", 1, 0}}),
         {{1, 7}, {4, 9}, {5, 9}},
         425},
        {"a scalar product whose second vector fails keeps the first",
         avec(vecteurs, {"81:Uoxy;vec(v);vec(w)/k;l"}),
         plus(garde, {{"k", 1, 0}, {"@", 2, 0}, {"@", 3, 0}}),
         {{1, 7}, {2, 1}, {3, 2}},
         425},
        {"an abscissa on a vertical axis",
         {"A=(0,0)", "B=(0,2)", "P=(0,-1)", "82:P;(AB);l"},
         {},
         {{1, -0.5}}},
        {"the abscissa of the axis' second point is 1",
         {"A=(1,1)", "B=(3,1)", "P=(3,1)", "82:P;(AB);l"},
         {},
         {{1, 1}}},
        {"an abscissa 2e-7 off a long axis",
         {"A=(0,0)", "B=(1000,0)", "P=(500,0.0000002)", "82:P;(AB);l"},
         {{"@", 1, 7}},
         {{1, 7}},
         432},
        {"an abscissa on an axis whose points met",
         {"A=(0,0)", "B=(1,0)", "P=(1,0)", "82:P;(AB);l"},
         {{"B", 1, 0}, {"P", 1, 0}, {"@", 1, 7}},
         {{1, 7}},
         438},
        {"a flat geometric angle",
         {"A=(0,0)", "B=(1,0)", "C=(-1,0)", "83:degré;BAC;l"},
         {},
         {{1, 180}}},
        {"an angle of vectors from right to up", {"84:degré;vec(i);vec(j);l"}, {}, {{1, 90}}},
        {"an angle of vectors of unequal lengths",
         {"84:radian;3vec(j);5vec(i);l"},
         {},
         {{1, -kPi / 2}}},
        {"an angle of vectors whose first fails",
         {"115:k", "84:degré;vec(i)/k;vec(j);l"},
         plus(garde, {{"k", 1, 0}}),
         {{1, 7}, {4, 9}, {5, 9}},
         425},
        {"the abscissa of a point in a frame",
         avec(repere, {"P=(4,2)", "85:R;P;l"}),
         axes,
         {{1, 1.5}}},
        {"the ordinate of a point in a frame",
         avec(repere, {"P=(4,2)", "86:R;P;l"}),
         axes,
         {{1, 2}}},
        {"the abscissa of a vector in a frame",
         avec(repere, {"87:R;3vec(i)+3vec(j);l"}),
         axes,
         {{1, 1.5}, {2, 3}, {3, 3}}},
        {"the ordinate of a vector in a frame",
         avec(repere, {"88:R;3vec(i)+3vec(j);l"}),
         axes,
         {{1, 6}}},
        {"the abscissa of a vector that fails",
         {"115:k", "87:Roxy;vec(i)/k;l"},
         {{"k", 1, 0}, {"@", 1, 7}},
         {{1, 7}},
         425},
        {"a constant expression is read from its value", {"89:2+3;l"}, {{"@", 1, 9}}, {{1, 9}}},
        {"vector operands are read in order",
         avec(vecteurs, {"94:vec(v)-2vec(w);vec(u)"}),
         {},
         {{1, -5}, {2, -6}}},
    });
    // Codes 85 and 87 share template 2138, and 86 and 88 share 2140, with different captions; code
    // 97 has no case above.
    Libelles({
        {76, 2128, "&Longueur d'un segment"},
        {77, 2129, "&Rayon d'un cercle"},
        {78, 2135, "Aire d'un &triangle"},
        {79, 2127, "&Coefficient directeur"},
        {80, 2130, "&Distance d'un point à une droite"},
        {81, 2134, "&Produit scalaire"},
        {82, 2136, "&Abscisse d'un point sur une droite"},
        {83, 2133, "Angle &géométrique"},
        {84, 2132, "Angle de &vecteurs"},
        {85, 2138, "A&bscisse d'un point dans le plan"},
        {86, 2140, "&Ordonnée d'un point dans le plan"},
        {87, 2138, "Ab&scisse d'un vecteur"},
        {88, 2140, "Ordo&nnée d'un vecteur"},
        {97, 2161, "&Coordonnées d'un point"},
    });

    // Lengths, areas and coordinates leave the validity flag to the driver,
    // and a code that is no measure changes nothing.
    InitialiseFigure(*f);
    // A = (0,0) and B = (3,4), so [AB] is 5 long.
    for (const char* l : {"A=(0,0)", "B=(3,4)", "C=(0,2)"})
        Construit(l);
    const int longueur = Construit("76:Uoxy;[AB];l");
    const int calcul = Construit("89:2+3;n");
    ASSERT_GT(longueur, 0);
    ASSERT_GT(calcul, 0);
    // NonValide is set beforehand: CalculeMesure must write the length 5 yet leave the flag as it
    // found it.
    f->ObjetsFigure[longueur].NonValide = true;
    CalculeMesure(*f, longueur);
    EXPECT_TRUE(f->ObjetsFigure[longueur].NonValide);
    EXPECT_EQ(ValeurObjet(*f, longueur, 1), 5);
    // Code 89 is a calculation, not a measure, so CalculeMesure must leave the posed 8.
    SlotValeur(*f, calcul, 1) = 8;
    CalculeMesure(*f, calcul);
    EXPECT_EQ(ValeurObjet(*f, calcul, 1), 8);
}

// Expression values kept in the object's values: a scalar writes one value,
// a vector two, a failure none.
TEST_F(CalculDesMesures, ExpressionValues) {
    // k = 3 once posed; n is an integer variable whose two expressions are k and 2k, and p a
    // scalar product whose first expression vec(i)/k fails when k = 0.
    InitialiseFigure(*f);
    const int k = Construit("115:k");
    const int n = Construit("74:k 2k;t");
    const int p = Construit("81:Uoxy;vec(i)/k;vec(j);l");
    ASSERT_GT(n, 0);
    ASSERT_GT(p, 0);
    SlotValeur(*f, k, 1) = 3;
    SlotValeur(*f, n, 3) = 42;
    f->ObjetsFigure[n].NonValide = false;
    // Called this way, ValeurExpressionObjet evaluates expression 1 of n (k = 3), writes it into
    // value 2 and returns it; value 3 keeps its 42.
    EXPECT_EQ(ValeurExpressionObjet(*f, n, 1, 2), 3);
    EXPECT_EQ(ValeurObjet(*f, n, 2), 3);
    EXPECT_EQ(ValeurObjet(*f, n, 3), 42);
    // Expression 2 (2k = 6) goes into value 3.
    EXPECT_EQ(ValeurExpressionObjet(*f, n, 2, 3), 6);
    EXPECT_EQ(ValeurObjet(*f, n, 3), 6);
    // Expression 2 of the product into values 4 and 5.
    f->ObjetsFigure[p].NonValide = false;
    // Expression 2 of p is vec(j) = (0,1): the call returns 0, writes 1 into value 5 and leaves p
    // valid.
    EXPECT_EQ(ValeurExpressionObjet(*f, p, 2, 4), 0);
    EXPECT_EQ(ValeurObjet(*f, p, 5), 1);
    EXPECT_FALSE(f->ObjetsFigure[p].NonValide);
    // k = 0 makes vec(i)/k fail: p turns invalid with reason 425, and the markers 5 and 6 stay in
    // values 2 and 3.
    SlotValeur(*f, k, 1) = 0;
    SlotValeur(*f, p, 2) = 5;
    SlotValeur(*f, p, 3) = 6;
    ValeurExpressionObjet(*f, p, 1, 2);
    EXPECT_TRUE(f->ObjetsFigure[p].NonValide);
    EXPECT_EQ(f->ObjetsFigure[p].MotifNonValidite, 425);
    EXPECT_EQ(ValeurObjet(*f, p, 2), 5);
    EXPECT_EQ(ValeurObjet(*f, p, 3), 6);
}

} // namespace
} // namespace kormila::test

namespace kormila::test {
namespace {

class CalculDesNombres : public CasDeCalcul {};

// Numbers, vectors, sequences, transformations, displays and commands made
// from their command data; a datum the data analysis would refuse as a
// constant comes from the free real k.
TEST_F(CalculDesNombres, EachConstructionCase) {
    auto avec = [](std::vector<std::string> l, std::initializer_list<std::string> plus) {
        l.insert(l.end(), plus);
        return l;
    };
    // Free real k made by command 115; vaut poses its value 1, which the case expressions read.
    const std::vector<std::string> k = {"115:k"};
    // k plus a command 119 line whose K1 the repetition lines name.
    const std::vector<std::string> touche = {"115:k", "119:K;K1"};
    auto vaut = [](Real6 v) { return std::vector<Pose>{{"k", 1, v}}; };
    auto plus = [](std::vector<Pose> a, std::initializer_list<Pose> b) {
        a.insert(a.end(), b);
        return a;
    };
    // The six coefficients of a transformation.
    auto coefficients = [](Real6 a, Real6 b, Real6 c, Real6 d, Real6 e, Real6 g) {
        return std::map<int, Real6>{{1, a}, {2, b}, {3, c}, {4, d}, {5, e}, {6, g}};
    };
    // cos and sin of 90 with 90 read as radians, for the rotation whose angle unit is radian.
    const Real6 c90 = std::cos(90.0), s90 = std::sin(90.0);
    // Number cases. An integer variable on [1,10] at position 0.5 reaches 5.5, rounds to 6, and
    // its position becomes (6 - 1)/9 = 5/9; on [-3,0], -1.5 rounds away from zero to -2, at
    // position 1/3. A real variable from k = 3 to 1 at 0.25 is 3 - 0.5 = 2.5. Repetitions accept 1
    // to 1e8 and zooms 0.01 to 100 (452 outside); first indices must be integers 0 to 30000 (453).
    Lance({
        // Free variables in an interval.
        {"an integer variable takes its position from the integer",
         {"74:1 10;t"},
         {{"@", 4, 0.5}},
         {{1, 6}, {2, 1}, {3, 10}, {4, 5.0 / 9}}},
        {"an integer variable on a single value keeps its position",
         {"74:3 3;t"},
         {{"@", 4, 0.7}},
         {{1, 3}, {4, 0.7}}},
        {"an integer variable rounds halves away from zero",
         {"74:-3 0;t"},
         {{"@", 4, 0.5}},
         {{1, -2}, {4, 1.0 / 3}}},
        {"an integer variable raised into its interval",
         {"74:0.4 3;t"},
         {{"@", 4, 0}},
         {{1, 1}, {4, 0.6 / 2.6}}},
        {"an integer variable lowered into its interval",
         {"74:0 2.6;t"},
         {{"@", 4, 1}},
         {{1, 2}, {4, 2 / 2.6}}},
        {"an integer variable below -1e9", avec(k, {"74:k 0;t"}), vaut(-2e9), {}, 449},
        {"an integer variable up to 1e9", {"74:0 1000000000;t"}, {{"@", 4, 0}}, {{1, 0}}},
        {"an integer variable at 30000", {"74:0 120000;t"}, {{"@", 4, 0.25}}, {{1, 30000}}},
        {"an integer variable whose first bound fails",
         avec(k, {"74:sqrt(k) 5;t"}),
         plus(vaut(-1), {{"@", 3, 9}}),
         {{3, 9}},
         425},
        {"the steps of the variables", {"74:0 10;t"}, {}, {{5, 1}}},
        {"the step of a real variable", {"75:0 10;t"}, {}, {{5, 0.1}}},
        {"a real variable from its first bound",
         avec(k, {"75:k 1;t"}),
         plus(vaut(3), {{"@", 4, 0.25}}),
         {{1, 2.5}, {2, 3}, {3, 1}}},
        {"a real variable has no limits",
         avec(k, {"75:k 5000000000;t"}),
         plus(vaut(-2e9), {{"@", 4, 0.5}}),
         {{1, 1.5e9}}},
        {"a real variable whose bound fails", avec(k, {"75:1/k 1;t"}), vaut(0), {}, 425},
        // Numbers and vectors.
        {"a calculation that fails keeps its value",
         avec(k, {"89:sqrt(k);l"}),
         plus(vaut(-1), {{"@", 1, 2}}),
         {{1, 2}},
         425},
        {"a length in an oblique unit",
         {"93:1.2vec(i)+1.6vec(j);U", "A=(0,0)", "B=(6,0)", "76:U;[AB];l"},
         {},
         {{1, 3}}},
        {"a vector by its coordinates in Roxy",
         {"95:Roxy;3;4;vec(w)"},
         {},
         {{1, 3}, {2, 4}, {3, 3}, {4, 4}}},
        {"a vector by its coordinates in an oblique frame",
         {"O=(0,0)", "92:O;vec(i);vec(j);1;1;R", "95:R;1;1;vec(w)"},
         {{"R", 3, 1}, {"R", 4, 0}, {"R", 5, 1}, {"R", 6, 1}},
         {{1, 2}, {2, 1}}},
        {"a vector whose second coordinate fails",
         avec(k, {"95:Roxy;3;4/k;vec(w)"}),
         plus(vaut(0), {{"@", 1, 7}, {"@", 2, 7}}),
         {{1, 7}, {2, 7}, {3, 3}},
         425},
        // Sequences.
        {"a first index below 0", avec(k, {"149:k;p(n)=2n;p"}), vaut(-1), {}, 453},
        {"a first index above 30000", avec(k, {"149:k;p(n)=2n;p"}), vaut(30001), {}, 453},
        {"a first index of 30000", avec(k, {"149:k;p(n)=2n;p"}), vaut(30000), {{1, 30000}}},
        {"a recurrent first index of 2.5",
         avec(k, {"150:k;3;q(n)=q(n-1)+1;q"}),
         vaut(2.5),
         {},
         453},
        {"a recurrent first term that fails",
         avec(k, {"150:1;1/k;q(n)=q(n-1)+1;q"}),
         vaut(0),
         {},
         425},
        {"a second-order first index above 30000",
         avec(k, {"151:k;1;2;y(n)=y(n-1)+y(n-2);y"}),
         vaut(30001),
         {},
         453},
        // Transformations.
        {"a translation by a constant vector",
         {"64:2vec(i)-3vec(j);s"},
         {},
         coefficients(1, 0, 2, 0, 1, -3)},
        {"a translation whose vector fails", avec(k, {"64:vec(i)/k;s"}), vaut(0), {}, 425},
        {"a translation by a point and its image",
         {"A=(1,2)", "B=(4,6)", "152:A;B;s"},
         {},
         coefficients(1, 0, 3, 0, 1, 4)},
        {"a rotation by pi/2 in radians",
         {"O=(1,0)", "67:radian;O;pi/2;s"},
         {},
         coefficients(0, -1, 1, 1, 0, -1)},
        {"a rotation by 90 radians",
         {"O=(0,0)", "67:radian;O;90;s"},
         {},
         coefficients(c90, -s90, 0, s90, c90, 0)},
        {"a rotation by an angle turning clockwise",
         {"A=(0,0)", "B=(1,0)", "C=(0,-1)", "68:A;BAC;s"},
         {},
         coefficients(0, 1, 0, -1, 0, 0)},
        {"a rotation by an angle of unequal sides",
         {"A=(0,0)", "B=(3,0)", "C=(0,5)", "68:A;BAC;s"},
         {},
         coefficients(0, -1, 0, 1, 0, 0)},
        {"a homothety of negative ratio",
         {"O=(1,1)", "69:O;-3;s"},
         {},
         coefficients(-3, 0, 4, 0, -3, 4)},
        {"a homothety of ratio -5e-7", avec(k, {"O=(1,2)", "69:O;k;s"}), vaut(-5e-7), {}, 423},
        {"a homothety of ratio 2e-6", avec(k, {"O=(1,2)", "69:O;k;s"}), vaut(2e-6),
         coefficients(2e-6, 0, 1 - 2e-6, 0, 2e-6, 2 - 4e-6)},
        {"a point image of ratio 5e-7",
         avec(k, {"O=(1,2)", "A=(3,2)", "30:O;k;A;P"}),
         vaut(5e-7),
         {{1, 1 + 2 * 5e-7}, {2, 2}}},
        {"a homothety by a point and its image along y",
         {"O=(1,1)", "B=(1,3)", "C=(1,-3)", "70:O;B;C;s"},
         {},
         coefficients(-2, 0, 3, 0, -2, 3)},
        {"a homothety whose image is its centre",
         {"O=(0,0)", "B=(1,0)", "C=(3,0)", "70:O;B;C;s"},
         {{"C", 1, 0}},
         {},
         457},
        {"a homothety of ratio 2e10",
         {"O=(0,0)", "B=(1,0)", "C=(20,0)", "70:O;B;C;s"},
         {{"B", 1, 1e-9}},
         {},
         458},
        {"a homothety of ratio 5e-11",
         {"O=(0,0)", "B=(100,0)", "C=(3,0)", "70:O;B;C;s"},
         {{"C", 1, 5e-9}},
         {},
         423},
        {"a composition applies its first transformation first",
         {"64:2vec(i);T", "O=(0,0)", "67:degré;O;90;S", "71:T;S;s"},
         {},
         coefficients(0, -1, 0, 1, 0, 2)},
        {"a similarity of angle 0",
         {"O=(1,1)", "72:degré;O;0;3;s"},
         {},
         coefficients(3, 0, -2, 0, 3, -2)},
        {"a similarity of ratio 5e-11",
         avec(k, {"O=(0,0)", "72:degré;O;90;k;s"}),
         vaut(5e-11),
         {},
         443},
        {"a similarity whose angle fails",
         avec(k, {"O=(0,0)", "72:degré;O;90/k;2;s"}),
         plus(vaut(0), {{"@", 8, 9}}),
         {{8, 9}},
         425},
        {"a similarity by a point 5e-6 from its centre",
         {"O=(0,0)", "B=(1,0)", "C=(0,2)", "73:O;B;C;s"},
         {{"B", 1, 5e-6}},
         {},
         444},
        // Displays.
        {"3.4 decimals show 3", avec(k, {"96:k;k;n"}), vaut(3.4), {{3, 3}}},
        {"a scalar display computes its decimals only",
         avec(k, {"96:k;2;n"}),
         {{"@", 1, 7}, {"@", 2, 8}, {"@", 4, 9}},
         {{1, 7}, {2, 8}, {3, 2}, {4, 9}}},
        {"coordinates whose decimals fail are not computed",
         avec(k, {"P=(3,-2)", "97:Roxy;P;1/k;n"}),
         plus(vaut(0), {{"@", 4, 9}, {"@", 5, 9}}),
         {{4, 9}, {5, 9}},
         425},
        {"an equation of a line whose points met",
         {"A=(0,0)", "B=(1,0)", "98:Roxy;(AB);2;n"},
         {{"B", 1, 0}},
         {},
         kSansMotif},
        {"the length of a null segment",
         {"A=(0,0)", "B=(1,0)", "174:Uoxy;[AB];2;n"},
         {{"B", 1, 0}},
         {{4, 0}}},
        {"the area of a triangle in a unit of 2",
         {"93:2vec(i);U", "A=(0,0)", "B=(4,0)", "C=(0,3)", "175:U;ABC;2;n"},
         {},
         {{4, 1.5}}},
        {"the area of a clockwise triangle",
         {"A=(0,0)", "B=(4,0)", "C=(0,3)", "175:Uoxy;ACB;2;n"},
         {},
         {{4, 6}}},
        {"an angle display in radians",
         {"A=(0,0)", "B=(1,0)", "C=(0,1)", "176:radian;BAC;2;n"},
         {},
         {{4, kPi / 2}}},
        {"an angle display with a side's end on the vertex has its decimals",
         avec(k, {"A=(0,0)", "B=(1,0)", "C=(0,1)", "176:degré;BAC;k;n"}),
         plus(vaut(3), {{"B", 1, 0}, {"@", 3, 9}}),
         {{3, 3}},
         418},
        // Commands.
        {"no repetition", avec(touche, {"25:K1;k;100;K;rp"}), vaut(0), {}, 452},
        {"one repetition", avec(touche, {"25:K1;k;100;K;rp"}), vaut(1), {{1, 1}}},
        {"1e8 repetitions", avec(touche, {"25:K1;k;100;K;rp"}), vaut(1e8), {{1, 1e8}}},
        {"1e8 + 1 repetitions", avec(touche, {"25:K1;k;100;K;rp"}), vaut(1e8 + 1), {}, 452},
        {"a repetition valid again",
         avec(touche, {"25:K1;k;100;K;rp"}),
         plus(vaut(3), {{"@", 0, 1}}),
         {{1, 3}}},
        {"a zoom of ratio 0.01", avec(k, {"A=(0,0)", "107:A;k;K;z"}), vaut(0.01), {{1, 0.01}}},
        {"a zoom of ratio 100", avec(k, {"A=(0,0)", "107:A;k;K;z"}), vaut(100), {{1, 100}}},
        {"a zoom of ratio 0.009", avec(k, {"A=(0,0)", "107:A;k;K;z"}), vaut(0.009), {}, 452},
        {"a zoom of ratio 100.5", avec(k, {"A=(0,0)", "107:A;k;K;z"}), vaut(100.5), {}, 452},
        {"a zoom of ratio -1", avec(k, {"A=(0,0)", "107:A;k;K;z"}), vaut(-1), {}, 452},
    });
    // Codes 89 and 94 share template 2171. After the captions, the reason numbers are checked
    // against their resource texts, including 439 and 451, which no case here expects.
    Libelles({
        {74, 2147, "Variable &entière libre dans un intervalle"},
        {75, 2149, "Variable &réelle libre dans un intervalle"},
        {115, 2166, "Variable r&éelle libre"},
        {116, 2165, "Variable e&ntière libre"},
        {89, 2171, "Calcul &algébrique"},
        {93, 2157, "&Unité de longueur"},
        {94, 2171, "&expression vectorielle"},
        {95, 2159, "donné par ses &coordonnées"},
        {149, 2155, "&Suite non récurrente"},
        {150, 2153, "Suite récurrente d'ordre &1"},
        {151, 2151, "Suite récurrente d'ordre &2"},
        {64, 2096, "&Translation (vecteur)"},
        {152, 2109, "Tra&nslation (point-image)"},
        {65, 2099, "Symétrie &axiale"},
        {66, 2098, "Symétrie &centrale"},
        {67, 2104, "&Rotation (Angle mesuré)"},
        {68, 2105, "Rotation (angle &3 points)"},
        {69, 2101, "&Homothétie (centre-rapport)"},
        {70, 2102, "H&omothétie (centre-point-image)"},
        {71, 2097, "Com&posée de 2 transformations"},
        {72, 2107, "&Similitude (centre, angle, rapport)"},
        {73, 2108, "S&imilitude (centre, point, image)"},
        {96, 2160, "&Variable numérique déjà définie"},
        {98, 2162, "&Equation d'une droite"},
        {99, 2164, "Equation &réduite d'une droite"},
        {174, 2167, "&Longueur d'un segment"},
        {175, 2168, "&Aire d'un triangle"},
        {176, 2169, "&Mesure d'un angle géométrique"},
        {178, 2003, "&Texte"},
        {25, 2122, "&Répétition de commandes"},
        {107, 2118, "&Zoom sur point"},
    });
    // The reasons these computations give.
    for (const auto& [motif, texte] : std::vector<std::pair<std::uint16_t, const char*>>{
             {418, "les points sont confondus"},
             {425, "un calcul est impossible"},
             {432, "le point n'est pas sur la droite"},
             {438, "la droite est non valide: points confondus"},
             {439, "les deux vecteurs doivent être non nuls"},
             {441, "la droite est parallèle à l'axe des ordonnées"},
             {449, "bornes incorrectes"},
             {451, "il faut donner un vecteur non nul"},
             {452, "valeur hors limites"},
             {453, "indice du premier terme incorrect"},
         })
        EXPECT_EQ(TexteRessource(motif).value_or(""), Cp(texte)) << motif;
}

} // namespace
} // namespace kormila::test
