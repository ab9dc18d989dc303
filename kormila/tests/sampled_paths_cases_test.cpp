// Curves, graphs and loci written as figure text, checked point by point as
// the figure stores them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "accessors.h"
#include "figure_text_cases.h"
#include "style.h"

namespace kormila::test {
namespace {

// Sentinel for both an expected piece mark and CasTrace::stockes. When a field holds it, Verifie
// skips that check.
constexpr int kLibre = -1; // a piece mark that is not checked

// One stored point as Points returns it: coordinates already turned into Roxy units, and the piece
// mark read with DebutMorceauTrace.
struct Pt {
    Real6 x, y;
    int debut = kLibre; // 1: starts a piece, 0: joined to the previous point
};

// One scenario. lignes are figure-text lines run in order, objet names the object judged, and
// motif is the expected validity result. stockes, points and plus are optional checks on what the
// object stored, each skipped when left at its default.
struct CasTrace {
    const char* quoi;
    std::vector<std::string> lignes;
    const char* objet;
    std::uint16_t motif = kValide;
    // Compared with ValeurObjet(*f, i, 2), the same value that bounds how many points Points
    // reads.
    int stockes = kLibre;   // V2 when checked
    std::vector<Pt> points; // every stored point, when given
    // Further checks on the stored points, in Roxy units.
    std::function<void(const std::vector<Pt>&)> plus = {};
};

// Fixture on CasDeTexte, which supplies the figure f and the ExecuteEtJuge, Objet and Entree
// helpers used here.
class TracesParTexte : public CasDeTexte {
protected:
    // The stored points of object i in Roxy units, with their piece marks.
    std::vector<Pt> Points(int i) {
        // Reads the smaller of value 2 and NombrePoints, since NombrePoints can exceed the stored
        // count: a count given by a variable reserves 1000 slots for 30 points.
        std::vector<Pt> v;
        const auto& o = f->ObjetsFigure[std::size_t(i)];
        const int n = static_cast<int>(ValeurObjet(*f, i, 2));
        for (int j = 0; j < n && j < o.NombrePoints; ++j) {
            // PremierPoint is 1-based in BlocPoints, hence the -1 on each index.
            const PointTrace& p = f->BlocPoints[std::size_t(o.PremierPoint + j - 1)];
            // x is measured from OrigineX and y from OrigineY with its sign reversed, both divided
            // by Echelle. With OrigineX 200 and Echelle 20, a stored x of 240 becomes 2.
            v.push_back({(XPointTrace(p) - f->OrigineX) / f->Echelle,
                         (f->OrigineY - YPointTrace(p)) / f->Echelle, DebutMorceauTrace(p)});
        }
        return v;
    }
    // Half a pixel's sixteenth is the encoding's error; a little more for sums.
    Real6 Tolerance() { return 0.08 / f->Echelle; }

    // Runs one scenario from a fresh figure, so the cases of one list never see each other's
    // objects.
    void Verifie(const CasTrace& c) {
        SCOPED_TRACE(c.quoi);
        InitialiseFigure(*f);
        // A square window: "Position de Roxy" then gives the x range it names.
        f->LargeurFenetre = f->HauteurFenetre = 400;
        int i = 0;
        // Sets i to the judged object's index. When i stays 0, none of the later checks run.
        ExecuteEtJuge(c.lignes, c.objet, c.motif, i);
        if (i == 0)
            return;
        // The count is checked even when the expected motif is not kValide, because a rejected
        // object can keep the points it had.
        if (c.stockes != kLibre) {
            EXPECT_EQ(ValeurObjet(*f, i, 2), c.stockes);
        }
        const auto v = Points(i);
        if (!c.points.empty()) {
            // Sizes are asserted equal before the loop, so indexing cannot run past either vector.
            ASSERT_EQ(v.size(), c.points.size());
            for (std::size_t j = 0; j < v.size(); ++j) {
                // The tolerance is in Roxy units and shrinks as the scale grows: at Echelle 20 it
                // is 0.004.
                EXPECT_NEAR(v[j].x, c.points[j].x, Tolerance()) << "point " << j;
                EXPECT_NEAR(v[j].y, c.points[j].y, Tolerance()) << "point " << j;
                // An expected mark of kLibre leaves that point's piece mark unchecked.
                if (c.points[j].debut != kLibre) {
                    EXPECT_EQ(v[j].debut, c.points[j].debut) << "point " << j;
                }
            }
        }
        // Runs last, after the count and any listed points, with the same converted points.
        if (c.plus)
            c.plus(v);
    }
    void Verifie(const std::vector<CasTrace>& cas) {
        // Each case runs in turn; the SCOPED_TRACE inside names the failing one.
        for (const CasTrace& c : cas)
            Verifie(c);
    }

    // Points (n, u(n)) of a sequence graph, each its own piece.
    static std::vector<Pt> Termes(int n0, std::initializer_list<Real6> u) {
        // Indices run up from n0, one per value, and each point is marked as starting its own
        // piece. Termes(1, {1, 2, 3}) gives (1,1), (2,2) and (3,3).
        std::vector<Pt> v;
        for (Real6 y : u)
            v.push_back({Real6(n0++), y, 1});
        return v;
    }
    static std::string Param(const char* nom, const char* valeur) {
        // Builds the line that sets the parameter of a free object, for example n to 2.
        return std::string("Objet libre ") + nom + ", paramètre: " + valeur;
    }
};

// Points at indices where pieces start; every other point continues one.
std::function<void(const std::vector<Pt>&)> Debuts(std::vector<std::size_t> debuts) {
    // The indices are copied into the check. Each listed point must have mark 1 and every other
    // point must have mark 0, because EXPECT_EQ compares the int mark with the bool.
    return [debuts](const std::vector<Pt>& v) {
        for (std::size_t j = 0; j < v.size(); ++j) {
            const bool attendu = std::find(debuts.begin(), debuts.end(), j) != debuts.end();
            EXPECT_EQ(v[j].debut, attendu) << "point " << j;
        }
    };
}

TEST_F(TracesParTexte, CurveAndGraphSampling) {
    // With the square window, fenetre spans x from -1 to 11 and etroite from -5 to 3.
    const std::string fenetre = "Position de Roxy: Xmin: -1, Xmax: 11, Ymax: 6";
    const std::string etroite = "Position de Roxy: Xmin: -5, Xmax: 3, Ymax: 4";
    const std::string n = "n réel libre";
    // Samples Y=X over [0,10] with a count read from n, which each case sets with Param.
    const char* yx = "c courbe définie par Y=X, X décrivant [0,10] (n points, repère Roxy)";
    // Builds a check that every stored y lies within tol of y(x) at the stored x.
    auto surCourbe = [](std::function<Real6(Real6)> y, Real6 tol) {
        return [y, tol](const std::vector<Pt>& v) {
            for (const auto& p : v)
                EXPECT_NEAR(p.y, y(p.x), tol) << "x " << p.x;
        };
    };
    Verifie({
        {"two points: the two bounds",
         {fenetre, n, Param("n", "2"), yx},
         "c",
         kValide,
         2,
         {{0, 0}, {10, 10}}},
        {"a thousand points",
         {fenetre, n, Param("n", "1000"), yx},
         "c",
         kValide,
         1000,
         {},
         [](const std::vector<Pt>& v) {
             // Samples are evenly spaced over [0,10], so x at index j is 10j/999. Every 111th
             // point is checked, and the last one must reach 10.
             ASSERT_EQ(v.size(), 1000u);
             for (std::size_t j = 0; j < v.size(); j += 111)
                 EXPECT_NEAR(v[j].x, 10.0 * Real6(j) / 999, 0.01) << j;
             EXPECT_NEAR(v.back().x, 10, 0.01);
         }},
        {"a count that falls to one keeps the points it had",
         {fenetre, n, Param("n", "2"), yx, Param("n", "1")},
         "c",
         541,
         2,
         {{0, 0}, {10, 10}}},
        {"the count is tested before the window",
         {etroite, n, Param("n", "1"),
          "c courbe définie par Y=X, X décrivant [10,20] (n points, repère Roxy)"},
         "c",
         541},
        {"a graph clipped to the window keeps its count",
         {etroite, "c courbe définie par Y=X, X décrivant [-10,10] (100 points, repère Roxy)"},
         "c",
         kValide,
         100,
         {},
         [](const std::vector<Pt>& v) {
             // The range [-10,10] is cut to the window [-5,3] but keeps 100 samples, so the step
             // is 8/99, about 0.081.
             ASSERT_EQ(v.size(), 100u);
             EXPECT_NEAR(v.front().x, -5, 0.01);
             EXPECT_NEAR(v[1].x - v[0].x, 8.0 / 99, 0.01);
             EXPECT_NEAR(v.back().x, 3, 0.01);
         }},
        {"a graph touching the window's edge",
         {etroite, "c courbe définie par Y=X, X décrivant [3,10] (20 points, repère Roxy)"},
         "c",
         449},
        {"a parametric curve is not clipped to the window",
         {etroite, "c courbe paramétrée par X=t, Y=0, t décrivant [-10,10] (21 points, repère "
                   "Roxy)"},
         "c",
         kValide,
         21,
         {},
         [](const std::vector<Pt>& v) {
             // Both ends lie outside etroite and are still stored, unlike the clipped graph above.
             ASSERT_EQ(v.size(), 21u);
             EXPECT_NEAR(v.front().x, -10, 0.01);
             EXPECT_NEAR(v.back().x, 10, 0.01);
         }},
        {"a parametric curve wholly outside the window",
         {etroite, "c courbe paramétrée par X=t, Y=0, t décrivant [10,20] (20 points, repère "
                   "Roxy)"},
         "c",
         kValide,
         20},
        {"bounds given high first through variables",
         {fenetre, "a réel libre", Param("a", "5"), "b réel libre", Param("b", "-5"),
          "c courbe paramétrée par X=t, Y=t, t décrivant [a,b] (21 points, repère Roxy)"},
         "c",
         kValide,
         21,
         {},
         [](const std::vector<Pt>& v) {
             // a is 5 and b is -5, yet x starts at -5 and rises by 10/20 = 0.5, so the bounds are
             // taken low first.
             ASSERT_EQ(v.size(), 21u);
             for (std::size_t j = 0; j < v.size(); ++j)
                 EXPECT_NEAR(v[j].x, -5 + 0.5 * Real6(j), 0.01) << j;
         }},
        {"a parametric curve on equal bounds",
         {"a réel libre", Param("a", "2"),
          "c courbe paramétrée par X=t, Y=t, t décrivant [a,a] (20 points, repère Roxy)"},
         "c",
         449},
        {"a constant formula",
         {fenetre, "c courbe définie par Y=2, X décrivant [0,1] (20 points, repère Roxy)"},
         "c",
         kValide,
         20,
         {},
         surCourbe([](Real6) { return 2.0; }, 0.01)},
        {"a formula naming one number",
         {fenetre, "a réel libre", Param("a", "2"),
          "c courbe définie par Y=a, X décrivant [0,1] (20 points, repère Roxy)", Param("a", "3")},
         "c",
         kValide,
         20,
         {},
         surCourbe([](Real6) { return 3.0; }, 0.01)},
        {"a formula naming two points",
         {fenetre, "A=(0,0)", "B=(0.6,0.8)",
          "c courbe définie par Y=X*AB, X décrivant [0,2] (21 points, repère Roxy)",
          "Objet libre B, paramètres: 1.2, 1.6"},
         "c",
         kValide,
         21,
         {},
         surCourbe([](Real6 x) { return 2 * x; }, 0.01)},
        {"a parametric curve in a frame of origin (1,2) and vectors (2,0), (0,1)",
         {"Q=(1,2)", "R repère (Q,2vec(i),vec(j)) (graduations: 1,1)",
          "c courbe paramétrée par X=1, Y=1, t décrivant [0,1] (20 points, repère R)"},
         "c",
         kValide,
         20,
         {},
         [](const std::vector<Pt>& v) {
             // R has origin Q=(1,2) and first vector (2,0), so X=1, Y=1 lands at (1+2, 2+1) =
             // (3,3).
             for (const auto& p : v) {
                 EXPECT_NEAR(p.x, 3, 0.01);
                 EXPECT_NEAR(p.y, 3, 0.01);
             }
         }},
        {"a frame with a slanted first vector",
         {"O=(0,0)", "R repère (O,vec(i)+vec(j),vec(j)) (graduations: 1,1)",
          "c courbe paramétrée par X=1, Y=0, t décrivant [0,1] (20 points, repère R)"},
         "c",
         kValide,
         20,
         {},
         [](const std::vector<Pt>& v) {
             // X=1, Y=0 in R is O + (1,1), giving the point (1,1).
             for (const auto& p : v) {
                 EXPECT_NEAR(p.x, 1, 0.01);
                 EXPECT_NEAR(p.y, 1, 0.01);
             }
         }},
        {"a constant X",
         {"c courbe paramétrée par X=3, Y=sin(t), t décrivant [0,1] (20 points, repère Roxy)"},
         "c",
         kValide,
         20,
         {},
         [&](const std::vector<Pt>& v) {
             // Value 5 of c holds the constant X, 3.
             EXPECT_EQ(ValeurObjet(*f, Objet("c"), 5), 3);
             for (const auto& p : v)
                 EXPECT_NEAR(p.x, 3, 0.01);
         }},
        {"a polar spiral",
         {"c courbe en polaires: rho=t/2, t décrivant [0,6.2832] (50 points, repère Roxy)"},
         "c",
         kValide,
         50,
         {},
         [](const std::vector<Pt>& v) {
             // t runs over [0, 6.2832] in 49 steps, and each radius is t/2. At j=49 the radius is
             // 3.1416.
             for (std::size_t j = 0; j < v.size(); ++j)
                 EXPECT_NEAR(std::hypot(v[j].x, v[j].y), 6.2832 * Real6(j) / 49 / 2, 0.01) << j;
         }},
        {"a graph of a function object",
         {"f fonction: x|->x^2/4", "g graphe de f sur [-2,2] (21 points, repère Roxy)"},
         "g",
         kValide,
         21,
         {},
         [&](const std::vector<Pt>& v) {
             // f is sampled over [-2,2] in steps of 0.2, giving (x, x*x/4): index 0 gives (-2, 1)
             // and index 10 gives (0, 0).
             ASSERT_EQ(v.size(), 21u);
             for (std::size_t j = 0; j < v.size(); ++j) {
                 const Real6 x = -2 + 0.2 * Real6(j);
                 EXPECT_NEAR(v[j].x, x, 0.01) << j;
                 EXPECT_NEAR(v[j].y, x * x / 4, 0.01) << j;
             }
         }},
        {"a function undefined between -1 and 1: two pieces",
         {"c courbe définie par Y=sqrt(X^2-1)/2, X décrivant [-3,3] (61 points, repère Roxy)"},
         "c",
         kValide,
         42,
         {},
         [](const std::vector<Pt>& v) {
             // 61 samples over [-3,3] step by 0.1, and the formula fails where |X| < 1. That keeps
             // 21 samples from -3 to -1 and 21 from 1 to 3, 42 in all, and the second group starts
             // a new piece at index 21 with x = 1.
             ASSERT_EQ(v.size(), 42u);
             EXPECT_TRUE(v[0].debut);
             EXPECT_NEAR(v[21].x, 1, 0.01);
             EXPECT_TRUE(v[21].debut);
             for (const auto& p : v)
                 EXPECT_GE(std::fabs(p.x), 1 - 0.01);
         }},
        {"a parametric curve failing in Y only",
         {"c courbe paramétrée par X=t/2, Y=sqrt(t-5), t décrivant [0,10] (21 points, repère "
          "Roxy)"},
         "c",
         kValide,
         11,
         {},
         [](const std::vector<Pt>& v) {
             // t steps by 0.5 and sqrt(t-5) fails below t = 5. That keeps t = 5 to 10, which is 11
             // points, and the first has x = 5/2.
             ASSERT_EQ(v.size(), 11u);
             EXPECT_NEAR(v.front().x, 2.5, 0.01);
         }},
        {"a curve that loses every point stores none",
         {"a réel libre", Param("a", "0"),
          "c courbe définie par Y=sqrt(X-a), X décrivant [0,1] (81 points, repère Roxy)",
          Param("a", "100")},
         "c",
         426,
         0},
        {"a sequence graph: isolated points",
         {fenetre, "u suite définie à partir de 0 par u(n)=n/2",
          "g graphe de la suite u sur [0,10] (repère Roxy)"},
         "g",
         kValide,
         11,
         Termes(0, {0, 0.5, 1, 1.5, 2, 2.5, 3, 3.5, 4, 4.5, 5})},
        {"a sequence from index 5",
         {fenetre, "u suite définie à partir de 5 par u(n)=1",
          "g graphe de la suite u sur [0,10] (repère Roxy)"},
         "g",
         kValide,
         6,
         Termes(5, {1, 1, 1, 1, 1, 1})},
        {"a sequence graph on bounds that are not integers",
         {fenetre, "u suite définie à partir de 0 par u(n)=n",
          "g graphe de la suite u sur [0.5,3.7] (repère Roxy)"},
         "g",
         kValide,
         3,
         Termes(1, {1, 2, 3})},
        {"a sequence graph clipped to the window",
         {etroite, "u suite définie à partir de 0 par u(n)=1",
          "g graphe de la suite u sur [0,10] (repère Roxy)"},
         "g",
         kValide,
         4,
         Termes(0, {1, 1, 1, 1})},
        {"a sequence graph ends at index 30000",
         {"Position de Roxy: Xmin: 29980, Xmax: 40010, Ymax: 6",
          "u suite définie à partir de 29990 par u(n)=1",
          "g graphe de la suite u sur [29990,40000] (repère Roxy)"},
         "g",
         kValide,
         11},
        {"a sequence graph skips the terms that fail",
         {fenetre, "u suite définie à partir de 0 par u(n)=1/(n-3)",
          "g graphe de la suite u sur [0,6] (repère Roxy)"},
         "g",
         kValide,
         6,
         {{0, -1.0 / 3, 1}, {1, -0.5, 1}, {2, -1, 1}, {4, 1, 1}, {5, 0.5, 1}, {6, 1.0 / 3, 1}},
         [&](const std::vector<Pt>&) { EXPECT_EQ(ValeurObjet(*f, Objet("u"), 3), 0); }},
        {"a recurrence of order 1",
         {fenetre, "u suite définie à partir de 0 par u(n)=u(n-1)+0.5 et le premier terme 0",
          "g graphe de la suite u sur [0,5] (repère Roxy)"},
         "g",
         kValide,
         6,
         Termes(0, {0, 0.5, 1, 1.5, 2, 2.5})},
        {"a recurrence of order 2",
         {"Position de Roxy: Xmin: -1, Xmax: 11, Ymax: 60",
          "u suite définie à partir de 0 par u(n)=u(n-1)+u(n-2) et les premiers termes 0 et 1",
          "g graphe de la suite u sur [0,10] (repère Roxy)"},
         "g",
         kValide,
         11,
         Termes(0, {0, 1, 1, 2, 3, 5, 8, 13, 21, 34, 55})},
        {"a recurrence of order 2 drawn from index 6",
         {"Position de Roxy: Xmin: -1, Xmax: 11, Ymax: 60",
          "u suite définie à partir de 0 par u(n)=u(n-1)+u(n-2) et les premiers termes 0 et 1",
          "g graphe de la suite u sur [6,10] (repère Roxy)"},
         "g",
         kValide,
         5,
         Termes(6, {8, 13, 21, 34, 55})},
        {"a recurrence of order 2 drawn from its second term",
         {fenetre,
          "u suite définie à partir de 0 par u(n)=u(n-1)+u(n-2) et les premiers termes 0 et 1",
          "g graphe de la suite u sur [1,4] (repère Roxy)"},
         "g",
         kValide,
         4,
         Termes(1, {1, 1, 2, 3})},
        {"the term before the previous one, from index 0",
         {fenetre, "u suite définie à partir de 0 par u(n)=u(n-2) et les premiers termes 1 et 5",
          "g graphe de la suite u sur [0,5] (repère Roxy)"},
         "g",
         kValide,
         6,
         Termes(0, {1, 5, 1, 5, 1, 5})},
        {"the previous term of order 2",
         {fenetre, "u suite définie à partir de 0 par u(n)=u(n-1) et les premiers termes 1 et 5",
          "g graphe de la suite u sur [0,4] (repère Roxy)"},
         "g",
         kValide,
         5,
         Termes(0, {1, 5, 5, 5, 5})},
        {"the previous term of order 1",
         {fenetre, "u suite définie à partir de 0 par u(n)=u(n-1) et le premier terme 5",
          "g graphe de la suite u sur [0,4] (repère Roxy)"},
         "g",
         kValide,
         5,
         Termes(0, {5, 5, 5, 5, 5})},
        {"the index of a recurrence",
         {fenetre, "u suite définie à partir de 0 par u(n)=n et le premier terme 5",
          "g graphe de la suite u sur [0,3] (repère Roxy)"},
         "g",
         kValide,
         4,
         Termes(0, {5, 1, 2, 3})},
        {"a constant recurrence",
         {fenetre, "u suite définie à partir de 0 par u(n)=3 et le premier terme 5",
          "g graphe de la suite u sur [0,3] (repère Roxy)"},
         "g",
         kValide,
         4,
         Termes(0, {5, 3, 3, 3})},
        {"a recurrence naming one number",
         {fenetre, "a réel libre", Param("a", "4"),
          "u suite définie à partir de 0 par u(n)=a et le premier terme 5",
          "g graphe de la suite u sur [0,3] (repère Roxy)"},
         "g",
         kValide,
         4,
         Termes(0, {5, 4, 4, 4})},
        {"a recurrence stops at its first failing term",
         {fenetre, "u suite définie à partir de 0 par u(n)=u(n-1)+1/(n-5) et le premier terme 0",
          "g graphe de la suite u sur [0,10] (repère Roxy)"},
         "g",
         kValide,
         5,
         {},
         [&](const std::vector<Pt>&) { EXPECT_EQ(ValeurObjet(*f, Objet("u"), 3), 5); }},
        {"a recurrence failing before its first drawn term",
         {fenetre, "u suite définie à partir de 0 par u(n)=u(n-1)+1/(n-5) et le premier terme 0",
          "g graphe de la suite u sur [5,10] (repère Roxy)"},
         "g",
         426,
         0,
         {},
         [&](const std::vector<Pt>&) { EXPECT_EQ(ValeurObjet(*f, Objet("u"), 3), 5); }},
        {"a recurrence graph reframed stops before the known failing term",
         {fenetre, "u suite définie à partir de 0 par u(n)=u(n-1)+1/(n-5) et le premier terme 0",
          "g graphe de la suite u sur [5,10] (repère Roxy)",
          "Position de Roxy: Xmin: -2, Xmax: 12, Ymax: 6"},
         "g",
         449},
        {"a sequence graph of exactly 1000 terms",
         {"Position de Roxy: Xmin: -10, Xmax: 2010, Ymax: 10",
          "u suite définie à partir de 0 par u(n)=1",
          "g graphe de la suite u sur [0,999] (repère Roxy)"},
         "g",
         kValide,
         1000,
         {},
         [](const std::vector<Pt>& v) { EXPECT_NEAR(v.back().x, 999, 0.1); }},
        {"a sequence graph one term too long",
         {"Position de Roxy: Xmin: -10, Xmax: 2010, Ymax: 10",
          "u suite définie à partir de 0 par u(n)=1",
          "g graphe de la suite u sur [0,1000] (repère Roxy)"},
         "g",
         kValide,
         1000,
         {},
         [](const std::vector<Pt>& v) { EXPECT_NEAR(v.back().x, 999, 0.1); }},
        {"a point far outside the window is held at the pixel limit",
         {"c courbe paramétrée par X=t, Y=0, t décrivant [0,1000000] (20 points, repère Roxy)"},
         "c",
         kValide,
         20,
         {},
         [&](const std::vector<Pt>& v) {
             // The last sample, t = 1000000, is converted back to pixels and must sit at 30000,
             // the limit named by the case.
             EXPECT_NEAR(v.back().x * f->Echelle + f->OrigineX, 30000, 1);
         }},
        {"a recurrent graph of at most 1000 terms",
         {"Position de Roxy: Xmin: -10, Xmax: 5010, Ymax: 10",
          "u suite définie à partir de 0 par u(n)=u(n-1)+1 et le premier terme 0",
          "g graphe de la suite u sur [0,5000] (repère Roxy)"},
         "g",
         kValide,
         1000},
        {"a recurrence whose kept state lies past the graph",
         {fenetre,
          "u suite définie à partir de 0 par u(n)=u(n-1)+u(n-2) et les premiers termes 0 et 1",
          "d = u(20)", "g graphe de la suite u sur [0,6] (repère Roxy)"},
         "g",
         kValide,
         7,
         Termes(0, {0, 1, 1, 2, 3, 5, 8})},
        {"a recurrence drawn from its kept state",
         {"Position de Roxy: Xmin: -1, Xmax: 30, Ymax: 25",
          "u suite définie à partir de 0 par u(n)=u(n-1)+u(n-2) et les premiers termes 0 et 0.001",
          "d = u(20)", "g graphe de la suite u sur [19,22] (repère Roxy)"},
         "g",
         kValide,
         4,
         {},
         [&](const std::vector<Pt>& v) {
             // The second term 0.001 scales the Fibonacci numbers by a thousandth. u(19) to u(22)
             // are then 4181, 6765, 10946 and 17711 thousandths, drawn from the state kept at
             // index 20.
             const Real6 attendus[] = {4.181, 6.765, 10.946, 17.711};
             ASSERT_EQ(v.size(), 4u);
             for (std::size_t j = 0; j < v.size(); ++j) {
                 EXPECT_NEAR(v[j].x, 19 + Real6(j), 0.01) << j;
                 EXPECT_NEAR(v[j].y, attendus[j], 0.01) << j;
             }
             // The graph leaves the sequence's kept state as it found it.
             EXPECT_EQ(ValeurObjet(*f, Objet("u"), 4), 20);
             // Values 5 and 8 still hold the kept terms u(20) and u(19) after the graph is drawn.
             EXPECT_NEAR(ValeurObjet(*f, Objet("u"), 5), 6.765, 1e-9);
             EXPECT_NEAR(ValeurObjet(*f, Objet("u"), 8), 4.181, 1e-9);
         }},
    });
}

TEST_F(TracesParTexte, Loci) {
    // M runs over the circle of centre (1,0) and radius 1 while P runs over C.
    const std::vector<std::string> cercle = {"O=(0,0)",
                                             "B=(2,0)",
                                             "C cercle de centre O passant par B",
                                             "P point libre sur le cercle C",
                                             "A=(2,0)",
                                             "M milieu du segment [AP]",
                                             "n réel libre"};
    // M is where the perpendicular to [UV] through P meets the unit circle, for
    // P from (-3,0) to (3,0); P is left where M does not exist.
    const std::vector<std::string> coupe = {
        "O=(0,0)",
        "I=(1,0)",
        "U=(-3,0)",
        "V=(3,0)",
        "c cercle de centre O passant par I",
        "P point libre sur le segment [UV]",
        "Objet libre P, paramètre: 0.1",
        "d droite perpendiculaire à (UV) passant par P",
        "M point d'intersection 1 de la droite d et du cercle c"};
    // A point of the plane placed by a real pilot x of [-1,1].
    auto reel = [](const char* xy, const char* points, bool lies) {
        // Three lines: a real pilot x on [-1,1], M placed at the given coordinates, and a locus of
        // M with the given count. With lies set, L is hidden and then shown with joined points,
        // which computes it again.
        std::vector<std::string> l = {
            "x réel libre de [-1,1]",
            std::string("M point de coordonnées ") + xy + " dans le repère Roxy",
            std::string("L lieu du point M, pilote x (") + points + " points)"};
        if (lies) {
            l.push_back("Objet dessinable L, particularités: non dessiné");
            l.push_back("Objet dessinable L, particularités: points liés");
        }
        return l;
    };
    // Returns a copy with the lines appended, so the shared cercle and coupe lists stay unchanged
    // for later cases.
    auto avec = [](std::vector<std::string> l, std::initializer_list<std::string> plus) {
        l.insert(l.end(), plus);
        return l;
    };
    // The count is n, so a Param("n", ...) line placed before or after this one sets how many
    // positions are sampled.
    const std::string lieu = "L lieu du point M, pilote P (n points)";
    // Showing a hidden locus computes it again, here with joined points.
    const std::string cache = "Objet dessinable L, particularités: non dessiné";
    const std::string lies = "Objet dessinable L, particularités: points liés";
    // M is the midpoint of A=(2,0) and P on the circle of radius 2 about O, so M lies on the
    // circle of centre (1,0) and radius 1.
    auto surCercle = [](const std::vector<Pt>& v) {
        for (const auto& p : v)
            EXPECT_NEAR(std::hypot(p.x - 1, p.y), 1, 0.02);
    };
    Verifie({
        {"a locus and its data",
         avec(cercle, {"L lieu du point M, pilote P (100 points)"}),
         "L",
         kValide,
         100,
         {},
         [&](const std::vector<Pt>& v) {
             // Checks what the locus keeps: 100 reserved slots and a stored count of 100, M and P
             // as its two antecedents, and a first value of 100.
             const int l = Objet("L");
             const auto& o = f->ObjetsFigure[std::size_t(l)];
             EXPECT_EQ(o.NombrePoints, 100);
             EXPECT_EQ(Antecedent1(*f, l), Objet("M"));
             EXPECT_EQ(Antecedent2(*f, l), Objet("P"));
             EXPECT_EQ(ValeurObjet(*f, l, 1), 100);
             // Points are not joined by default, yet all 100 points still form a single piece
             // starting at index 0.
             EXPECT_TRUE(PointsNonLies(o.StyleObjet));
             Debuts({0})(v);
             surCercle(v);
         }},
        {"a count given by a variable reserves 1000 points",
         avec(cercle, {Param("n", "30"), lieu}),
         "L",
         kValide,
         30,
         {},
         [&](const std::vector<Pt>&) { EXPECT_EQ(Entree("L").NombrePoints, 1000); }},
        {"an integer pilot leaves the points not joined",
         {"k entier libre de [0,5]", "M point de coordonnées (k,0) dans le repère Roxy",
          "L lieu du point M, pilote k (100 points)"},
         "L",
         kValide,
         100,
         {},
         [&](const std::vector<Pt>& v) {
             // k runs over [0,5], so the first and last positions sit at x 0 and x 5.
             EXPECT_TRUE(PointsNonLies(Entree("L").StyleObjet));
             Debuts({0})(v);
             EXPECT_NEAR(v.front().x, 0, 0.01);
             EXPECT_NEAR(v.back().x, 5, 0.01);
         }},
        {"an invalid pilot is tested before independence",
         {"Q=(0,0)", "R=(1,0)", "S=(0,1)", "T=(1,1)", "Z=(5,5)",
          "I point d'intersection des droites (QR) et (ST)", "P point libre sur le segment [IZ]",
          "L lieu du point I, pilote P (20 points)"},
         "L",
         456},
        {"a count that cannot be computed",
         avec(cercle, {"k réel libre", Param("k", "30"),
                       "L lieu du point M, pilote P (sqrt(k-10) points)", Param("k", "3")}),
         "L", 425},
        {"one position", avec(cercle, {Param("n", "30"), lieu, Param("n", "1")}), "L", 435},
        {"1001 positions", avec(cercle, {Param("n", "30"), lieu, Param("n", "1001")}), "L", 435},
        {"two positions: both ends of the circle",
         avec(cercle, {Param("n", "2"), lieu}),
         "L",
         kValide,
         2,
         {{2, 0}, {2, 0}}},
        {"a thousand positions", avec(cercle, {Param("n", "1000"), lieu}), "L", kValide, 1000},
        {"20 joined positions on a circle bend little enough",
         avec(cercle, {Param("n", "20"), lieu, cache, lies}),
         "L",
         kValide,
         20,
         {},
         Debuts({0})},
        {"8 joined positions on a circle bend too much to be joined",
         avec(cercle, {Param("n", "8"), lieu, cache, lies}),
         "L",
         kValide,
         8,
         {},
         Debuts({0, 1, 2, 3, 4, 5, 6, 7})},
        {"a point that exists on part of the range only",
         avec(coupe, {"L lieu du point M, pilote P (61 points)"}),
         "L",
         kValide,
         kLibre,
         {},
         [&](const std::vector<Pt>& v) {
             // 61 samples step by 0.1 over [-3,3], and M exists only for P in [-1,1], about 21
             // positions. Whether the end samples at exactly -1 and 1 survive depends on rounding,
             // so 19 to 21 points are allowed.
             ASSERT_GE(v.size(), 19u);
             ASSERT_LE(v.size(), 21u);
             EXPECT_NEAR(v.front().x, -1, 0.1);
             EXPECT_NEAR(v.back().x, 1, 0.1);
             Debuts({0})(v);
             for (const auto& p : v)
                 EXPECT_NEAR(std::hypot(p.x, p.y), 1, 0.02);
             // The figure is left as it was: M still does not exist.
             EXPECT_TRUE(Entree("M").NonValide);
             // Sampling moved P, and afterwards its parameter is back at the 0.1 set in coupe.
             EXPECT_NEAR(ValeurObjet(*f, Objet("P"), 3), 0.1, 1e-12);
         }},
        {"a point that exists nowhere on the range",
         avec(coupe, {"Objet libre U, paramètres: -3, 0", "Objet libre V, paramètres: -2, 0",
                      "L lieu du point M, pilote P (61 points)"}),
         "L", 426, 0},
        {"a hidden locus keeps its points",
         avec(cercle, {"L lieu du point M, pilote P (100 points)", cache,
                       "Objet libre B, paramètres: 4, 0"}),
         "L",
         kValide,
         100,
         {},
         surCercle},
        {"a locus shown again follows its pilot's new range",
         avec(cercle, {"L lieu du point M, pilote P (100 points)", cache,
                       "Objet libre B, paramètres: 4, 0", lies}),
         "L",
         kValide,
         100,
         {},
         [](const std::vector<Pt>& v) {
             // With B at (4,0) the circle C has radius 4, so the midpoint of A and P lies on the
             // circle of centre (1,0) and radius 2. The hidden case above kept its old points on
             // the radius-1 circle.
             for (const auto& p : v)
                 EXPECT_NEAR(std::hypot(p.x - 1, p.y), 2, 0.02);
         }},
        {"a locus after a change of framing",
         avec(cercle, {"L lieu du point M, pilote P (100 points)",
                       "Position de Roxy: Xmin: -2, Xmax: 4, Ymax: 3"}),
         "L",
         kValide,
         100,
         {},
         surCercle},
        {"another antecedent invalid",
         avec(cercle, {"k réel libre", Param("k", "900"), "m = sqrt(k)",
                       "L lieu du point M, pilote P (m points)", Param("k", "-1")}),
         "L", 421},
        {"a pilot on an arc runs from its origin to its end",
         {"O=(0,0)", "U=(1,0)", "V=(0,1)", "c cercle de centre O passant par U",
          "a arc d'origine U et d'extrémité V sur le cercle c", "P point libre sur l'arc a",
          "L lieu du point P, pilote P (21 points)"},
         "L",
         kValide,
         21,
         {},
         [](const std::vector<Pt>& v) {
             // The pilot starts at the arc's origin U=(1,0) and ends at its end V=(0,1).
             ASSERT_EQ(v.size(), 21u);
             EXPECT_NEAR(v.front().x, 1, 0.01);
             EXPECT_NEAR(v.front().y, 0, 0.01);
             EXPECT_NEAR(v.back().x, 0, 0.01);
             EXPECT_NEAR(v.back().y, 1, 0.01);
         }},
        {"a real pilot runs from its lower to its upper bound",
         reel("(x,x/2)", "21", false),
         "L",
         kValide,
         21,
         {},
         [](const std::vector<Pt>& v) {
             // x runs from -1 to 1 in 20 steps of 0.1, and y is half of x: index 5 gives (-0.5,
             // -0.25).
             for (std::size_t j = 0; j < v.size(); ++j) {
                 EXPECT_NEAR(v[j].x, -1 + 0.1 * Real6(j), 0.01) << j;
                 EXPECT_NEAR(v[j].y, (-1 + 0.1 * Real6(j)) / 2, 0.01) << j;
             }
         }},
        {"joined points are cut where the point jumps",
         reel("(x,0.1/x)", "20", true),
         "L",
         kValide,
         20,
         {},
         Debuts({0, 10})},
        {"a corner between two positions cuts the path",
         reel("(x,abs(x))", "20", true),
         "L",
         kValide,
         20,
         {},
         Debuts({0, 10})},
        {"a corner at a position keeps the path whole",
         reel("(x,abs(x))", "21", true),
         "L",
         kValide,
         21,
         {},
         Debuts({0})},
        {"a point that stops moving on a smooth path",
         reel("((x-abs(x))/2,0)", "21", true),
         "L",
         kValide,
         20,
         {},
         Debuts({0, 11, 12, 13, 14, 15, 16, 17, 18, 19})},
    });
}

} // namespace
} // namespace kormila::test
