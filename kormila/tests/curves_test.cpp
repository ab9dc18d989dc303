// Curves, graphs and loci as pixel points, cut into pieces.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "accessors.h"
#include "computation.h"
#include "creation_fixture.h"
#include "figure_text_cases.h"
#include "random_source.h"
#include "real_maths.h"
#include "style.h"

namespace kormila {
namespace {

struct Point {
    Real6 x, y;
    bool morceau;
};

class Courbes : public ::testing::Test {
protected:
    void SetUp() override {
        InitialiseHasard(5);
        // 20 pixels a unit, origin at (200, 100): x from -10 to 10, y from -5 to 5.
        f->LargeurFenetre = 400;
        f->HauteurFenetre = 200;
        Vue().CalculeCadrage(*f);
        k = CREE(f, 115, "k");
    }

    int Libre(const char* nom, Real6 x, Real6 y) {
        const int i = CREE(f, 1, nom);
        SlotValeur(*f, i, 1) = x;
        SlotValeur(*f, i, 2) = y;
        CalculeFigure(*f);
        return i;
    }
    void FixeK(Real6 v) {
        SlotValeur(*f, k, 1) = v;
        CalculeFigure(*f);
    }
    // The stored points of a curve or locus, in figure coordinates.
    std::vector<Point> Points(int i) {
        std::vector<Point> v;
        const int n = static_cast<int>(ValeurObjet(*f, i, 2));
        for (int j = 0; j < n; ++j) {
            const PointTrace& p = f->BlocPoints[f->ObjetsFigure[i].PremierPoint - 1 + j];
            v.push_back({(XPointTrace(p) - f->OrigineX) / f->Echelle,
                         (f->OrigineY - YPointTrace(p)) / f->Echelle, DebutMorceauTrace(p)});
        }
        return v;
    }
    static int Morceaux(const std::vector<Point>& v) {
        int n = 0;
        for (const auto& p : v)
            n += p.morceau;
        return n;
    }
    std::uint16_t Motif(int i) {
        const auto& o = f->ObjetsFigure[i];
        return o.NonValide ? o.MotifNonValidite : 0;
    }

    test::FigureDeTest f;
    int k = 0;
};

TEST_F(Courbes, InverseCoupeEnZero) {
    CREE(f, 90, "x;1/x;inv");
    const int g = CREE(f, 59, "Roxy;inv;-1 1;20;G");
    const auto v = Points(g);
    ASSERT_EQ(v.size(), 20u);
    EXPECT_EQ(Morceaux(v), 2);
    for (std::size_t j = 0; j < v.size(); ++j) {
        EXPECT_EQ(v[j].morceau, j == 0 || j == 10) << j;
        EXPECT_NEAR(v[j].x, -1 + 2.0 * j / 19, 1.0 / 160);
        EXPECT_NEAR(v[j].y, 1 / (-1 + 2.0 * j / 19), 1.0 / 160);
    }
}

TEST_F(Courbes, PolaireRayonUn) {
    const int c = CREE(f, 120, "Roxy;t;1;0 6;50;C");
    const auto v = Points(c);
    ASSERT_EQ(v.size(), 50u);
    EXPECT_EQ(Morceaux(v), 1);
    for (std::size_t j = 0; j < v.size(); ++j) {
        const Real6 t = 6.0 * j / 49;
        EXPECT_NEAR(v[j].x, std::cos(t), 1.0 / 160);
        EXPECT_NEAR(v[j].y, std::sin(t), 1.0 / 160);
    }
}

TEST_F(Courbes, ParametreeEtCourbeY) {
    const int p = CREE(f, 26, "Roxy;t;2t;t*t;0 1;21;C1");
    auto v = Points(p);
    ASSERT_EQ(v.size(), 21u);
    EXPECT_NEAR(v[10].x, 1, 1e-2);
    EXPECT_NEAR(v[10].y, 0.25, 1e-2);
    const int y = CREE(f, 121, "Roxy;X^2-1;-20 20;41;C2");
    v = Points(y);
    ASSERT_EQ(v.size(), 41u); // sampled on the window's x range only
    EXPECT_NEAR(v.front().x, -10, 1e-2);
    EXPECT_NEAR(v.back().x, 10, 1e-2);
}

TEST_F(Courbes, PasNulPuisSaut) {
    // Equal samples are written again; the step after them starts a new piece.
    const int c = CREE(f, 26, "Roxy;t;int(t);int(t);0 2;21;C");
    const auto v = Points(c);
    ASSERT_EQ(v.size(), 21u);
    for (std::size_t j = 0; j < v.size(); ++j)
        EXPECT_EQ(v[j].morceau, j == 0 || j == 10 || j == 20) << j;
}

TEST_F(Courbes, FonctionIndefinieSurUnePartie) {
    CREE(f, 90, "x;sqrt(x);r");
    const int g = CREE(f, 59, "Roxy;r;-1 1;21;G");
    const auto v = Points(g);
    EXPECT_EQ(v.size(), 11u); // from 0 on
    EXPECT_EQ(Morceaux(v), 1);
    CREE(f, 90, "x;sqrt(x-5);h");
    const int vide = CREE(f, 59, "Roxy;h;-1 1;21;G2");
    EXPECT_EQ(Motif(vide), 426);
}

TEST_F(Courbes, MotifsDesCourbes) {
    FixeK(30);
    CREE(f, 90, "x;x;fi");
    const int n = CREE(f, 59, "Roxy;fi;-1 1;k;G1");
    for (Real6 points : {1.0, 1001.0, 10.5}) {
        FixeK(points);
        EXPECT_EQ(Motif(n), 541) << points;
    }
    FixeK(30);
    EXPECT_EQ(Motif(n), 0);
    const int dehors = CREE(f, 59, "Roxy;fi;20 30;20;G2");
    EXPECT_EQ(Motif(dehors), 459);
    const int plat = CREE(f, 59, "Roxy;fi;k-30 0;20;G3");
    EXPECT_EQ(Motif(plat), 449);
    // Bounds given high first are exchanged.
    const int inverse = CREE(f, 59, "Roxy;fi;k-29 -1;20;G4");
    EXPECT_EQ(ValeurObjet(*f, inverse, 3), 1);
    EXPECT_EQ(Motif(inverse), 0);
    EXPECT_NEAR(Points(inverse).front().x, -1, 1e-2);
    EXPECT_NEAR(Points(inverse).back().y, 1, 1e-2); // a formula that is its parameter alone
}

TEST_F(Courbes, NouveauCadrage) {
    CREE(f, 90, "x;x/2;dm");
    const int g = CREE(f, 59, "Roxy;dm;-15 15;20;G");
    const PointTrace avant = f->BlocPoints[f->ObjetsFigure[g].PremierPoint - 1];
    f->Cadrage = {10, 0, 0}; // half the scale: x from -20 to 20
    Vue().CalculeCadrage(*f);
    RecalculeCourbes(*f);
    const auto v = Points(g);
    ASSERT_EQ(v.size(), 20u);
    EXPECT_NEAR(v.front().x, -15, 0.1);
    const int xAvant = avant.x, xApres = f->BlocPoints[f->ObjetsFigure[g].PremierPoint - 1].x;
    EXPECT_NE(xApres, xAvant);
}

TEST_F(Courbes, CourbeCacheeNonRecalculee) {
    CREE(f, 90, "x;k*x;lin");
    const int g = CREE(f, 59, "Roxy;lin;0 1;20;G", kStyleCache);
    EXPECT_EQ(ValeurObjet(*f, g, 2), 0); // never sampled
    f->ObjetsFigure[g].StyleObjet = 0;
    FixeK(1);
    EXPECT_EQ(ValeurObjet(*f, g, 2), 20);
    f->ObjetsFigure[g].StyleObjet = kStyleCache;
    FixeK(2);
    EXPECT_NEAR(Points(g).back().y, 1, 1e-2);
}

TEST_F(Courbes, GraphesDeSuites) {
    CREE(f, 151, "0;1;5;u(n)=u(n-2);u");
    const int g = CREE(f, 122, "Roxy;u;3 9;S1");
    auto v = Points(g);
    ASSERT_EQ(v.size(), 7u);
    for (std::size_t j = 0; j < v.size(); ++j) {
        EXPECT_NEAR(v[j].x, 3 + j, 1e-2);
        EXPECT_NEAR(v[j].y, j % 2 ? 1 : 5, 1e-2);
        EXPECT_TRUE(v[j].morceau); // isolated points, never joined
    }
    // A recurrence evaluated term by term, drawn from its second term on.
    CREE(f, 150, "1;3;q(n)=q(n-1)+0.25;q");
    const int h = CREE(f, 122, "Roxy;q;2 5;S2");
    v = Points(h);
    ASSERT_EQ(v.size(), 4u);
    for (std::size_t j = 0; j < v.size(); ++j)
        EXPECT_NEAR(v[j].y, 3.25 + 0.25 * j, 1e-2);
    // Terms that are the index or the previous term need no evaluation.
    CREE(f, 150, "0;1.5;a(n)=n;a");
    CREE(f, 150, "0;1.5;b(n)=b(n-1);b");
    for (const char* graphe : {"Roxy;a;2 4;S4", "Roxy;b;2 4;S5"}) {
        v = Points(CREE(f, 122, graphe));
        ASSERT_EQ(v.size(), 3u) << graphe;
        for (std::size_t j = 0; j < v.size(); ++j) {
            EXPECT_NEAR(v[j].y, graphe[5] == 'a' ? 2.0 + j : 1.5, 1e-2) << graphe;
            EXPECT_TRUE(v[j].morceau) << graphe;
        }
    }
    // A sequence that is not recurrent, over a range longer than 1000 indices.
    CREE(f, 149, "0;p(n)=n/1000;p");
    f->Cadrage = {0.1, -200, 0}; // x from 0 to 4000
    Vue().CalculeCadrage(*f);
    const int l = CREE(f, 122, "Roxy;p;0 2000;S3");
    v = Points(l);
    ASSERT_EQ(v.size(), 1000u);
    EXPECT_NEAR(v.back().x, 999, 1.0);
}

TEST_F(Courbes, LieuDuMilieu) {
    const int fixe = Libre("F", 3, 0);
    Libre("O1", 0, 0);
    CREE(f, 48, "Uoxy;O1;2;c");
    const int pilote = CREE(f, 7, "c;P");
    const int m = CREE(f, 18, "[FP];M");
    SlotValeur(*f, pilote, 3) = 1.25;
    CalculeFigure(*f);
    const auto avant = f->PoolValeurs;
    std::vector<bool> validite;
    for (int i = 1; i <= f->NombreObjets; ++i)
        validite.push_back(f->ObjetsFigure[i].NonValide);

    const int lieu = CREE(f, 58, "P;M;100;L");
    EXPECT_EQ(Motif(lieu), 0);
    const auto v = Points(lieu);
    ASSERT_EQ(v.size(), 100u);
    EXPECT_EQ(Morceaux(v), 1);
    // A closed circle: the first and last points fall on the same pixel.
    EXPECT_NEAR(v.front().x, v.back().x, 1.0 / 160);
    EXPECT_NEAR(v.front().y, v.back().y, 1.0 / 160);
    for (const auto& p : v)
        EXPECT_NEAR(std::hypot(p.x - 1.5, p.y), 1, 1.0 / 80);
    // Every value and validity of the figure is back as it was.
    for (int s = 1; s <= f->ValeursUtilisees - f->ObjetsFigure[lieu].NombreValeurs; ++s)
        EXPECT_EQ(f->PoolValeurs[s], avant[s]) << "slot " << s;
    for (int i = 1; i < lieu; ++i)
        EXPECT_EQ(f->ObjetsFigure[i].NonValide, validite[i - 1]) << i;
    EXPECT_EQ(ValeurObjet(*f, pilote, 3), 1.25);
    (void)fixe;
    (void)m;
}

TEST_F(Courbes, LieuxCoupesOuRefuses) {
    Libre("O1", 0, 0);
    const int a = Libre("A", -4, 0);
    Libre("B", 4, 0);
    const int z = Libre("Z", 5, 5);
    CREE(f, 4, "[AB];P");
    CREE(f, 48, "Uoxy;O1;2;c");
    CREE(f, 48, "Uoxy;P;1;cp");
    CREE(f, 16, "c;cp;M");

    EXPECT_EQ(Motif(CREE(f, 58, "P;Z;20;L1")), 455);
    // The pilot's own path: the segment it runs on.
    const int soi = CREE(f, 58, "P;P;20;L0");
    EXPECT_EQ(Motif(soi), 0);
    auto v = Points(soi);
    ASSERT_EQ(v.size(), 20u);
    EXPECT_NEAR(v.front().x, -4, 1e-2);
    EXPECT_NEAR(v.back().x, 4, 1e-2);

    // The intersection exists for 1 <= |x| <= 3 only: two pieces.
    const int coupe = CREE(f, 58, "P;M;81;L2");
    EXPECT_EQ(Motif(coupe), 0);
    v = Points(coupe);
    ASSERT_GE(v.size(), 30u);
    EXPECT_LT(v.size(), 81u);
    std::size_t droite = 0;
    while (droite < v.size() && v[droite].x < 0)
        ++droite;
    ASSERT_LT(droite, v.size());
    EXPECT_TRUE(v[droite].morceau); // where it reappears a new piece starts
    for (const auto& p : v)
        EXPECT_NEAR(std::hypot(p.x, p.y), 2, 1.0 / 80);

    // Points not joined: every position where the point exists, one piece mark.
    const int milieu = CREE(f, 18, "[O1P];N");
    const int epars = CREE(f, 58, "P;N;20;L3");
    f->ObjetsFigure[epars].StyleObjet = 0;
    CalculeObjet(*f, epars);
    v = Points(epars);
    ASSERT_EQ(v.size(), 20u);
    EXPECT_EQ(Morceaux(v), 1);
    (void)milieu;

    // An integer pilot joins its points without any midpoint test.
    CREE(f, 74, "0 5;n");
    CREE(f, 9, "Roxy;n;n*n/10;Q");
    const int entier = CREE(f, 58, "n;Q;20;L4");
    v = Points(entier);
    ASSERT_EQ(v.size(), 20u); // repeated positions included
    EXPECT_EQ(Morceaux(v), 1);
    EXPECT_NEAR(v.back().y, 2.5, 1e-2);

    // A pilot that is invalid makes the locus invalid.
    CREE(f, 13, "(AB);(O1Z);I");
    CREE(f, 4, "[IZ];R");
    CREE(f, 18, "[AR];M2");
    const int lieu = CREE(f, 58, "R;M2;20;L5");
    EXPECT_EQ(Motif(lieu), 0);
    SlotValeur(*f, z, 2) = 0; // (O1Z) parallel to (AB)
    CalculeFigure(*f);
    EXPECT_EQ(Motif(lieu), 456);
    (void)a;
}

} // namespace
} // namespace kormila

namespace kormila::test {
namespace {

class CourbesParTexte : public CasDeTexte {};

// Curves, graphs of sequences and loci at the edges of their ranges and counts.
TEST_F(CourbesParTexte, RangesCountsAndReasons) {
    const auto k = [](const char* v) { return std::string("Objet libre k, paramètre: ") + v; };
    const std::string varK = "k réel libre";
    const char* courbeK = "c courbe définie par Y=X, X décrivant [-2,2] (k points, repère Roxy)";
    const char* lieu = "L lieu du point M, pilote P (k points)";
    const std::vector<std::string> cercle = {"O=(0,0)",
                                             "B=(2,0)",
                                             "C cercle de centre O passant par B",
                                             "P point libre sur le cercle C",
                                             "F=(4,0)",
                                             "M milieu du segment [FP]",
                                             varK};
    auto avec = [](std::vector<std::string> l, std::initializer_list<std::string> plus) {
        l.insert(l.end(), plus);
        return l;
    };
    Verifie({
        {"a graph wider than the window keeps its count",
         {"c courbe définie par Y=X, X décrivant [-20,20] (100 points, repère Roxy)"},
         "c",
         {{2, 100}}},
        {"a graph outside the window",
         {"c courbe définie par Y=X, X décrivant [20,30] (100 points, repère Roxy)"},
         "c",
         {},
         459},
        {"one point", {varK, k("50"), courbeK, k("1")}, "c", {}, 541},
        {"1001 points", {varK, k("50"), courbeK, k("1001")}, "c", {}, 541},
        {"two points", {varK, k("2"), courbeK}, "c", {{2, 2}}},
        {"a count within 1e-6 of 50", {varK, k("50.0000005"), courbeK}, "c", {{2, 50}}},
        {"an interval narrower than 1e-10",
         {"c courbe définie par Y=X, X décrivant [1,1.00000000005] (50 points, repère Roxy)"},
         "c",
         {},
         449},
        {"a function defined nowhere",
         {"c courbe définie par Y=sqrt(X-100), X décrivant [-2,2] (50 points, repère Roxy)"},
         "c",
         {},
         426},
        {"a sequence graph of at most 1000 points",
         {"Position de Roxy: Xmin: -10, Xmax: 2010, Ymax: 10",
          "s suite définie à partir de 0 par s(n)=n",
          "g graphe de la suite s sur [0,2000] (repère Roxy)"},
         "g",
         {{2, 1000}}},
        {"a sequence graph stops at the first term that fails",
         {"w suite définie à partir de 0 par w(n)=w(n-1)+1/(n-7) et le premier terme 0",
          "g graphe de la suite w sur [0,10] (repère Roxy)"},
         "g",
         {{2, 7}}},
        {"a sequence graph on a range with no integer",
         {"s suite définie à partir de 0 par s(n)=n",
          "g graphe de la suite s sur [2.2,2.8] (repère Roxy)"},
         "g",
         {},
         449},
        {"a sequence graph from a bound within 1e-6 of an integer",
         {"s suite définie à partir de 0 par s(n)=n", varK, k("2.0000005"),
          "g graphe de la suite s sur [k,5] (repère Roxy)"},
         "g",
         {{2, 4}}},
        {"a sequence graph below the first index",
         {"s suite définie à partir de 5 par s(n)=n",
          "g graphe de la suite s sur [0,3] (repère Roxy)"},
         "g",
         {},
         449},
        {"a locus of a point the pilot does not move",
         avec(cercle, {"L lieu du point F, pilote P (100 points)"}),
         "L",
         {},
         455},
        {"a locus of 10.5 positions", avec(cercle, {k("50"), lieu, k("10.5")}), "L", {}, 435},
        {"a locus of a count within 1e-6 of 100",
         avec(cercle, {k("100.0000005"), lieu}),
         "L",
         {{2, 100}}},
    });
    // A locus puts every value back as it found them, the pilot's included.
    InitialiseFigure(*f);
    for (const auto& l : cercle)
        Applique(l);
    Applique("Objet libre P, paramètre: 0.5");
    std::vector<Real6> avant;
    for (std::size_t s = 1; s <= f->ValeursUtilisees; ++s)
        avant.push_back(f->PoolValeurs[s]);
    Applique("L lieu du point M, pilote P (100 points)");
    const int l = Objet("L");
    EXPECT_EQ(ValeurObjet(*f, l, 2), 100);
    const auto& o = f->ObjetsFigure[std::size_t(l)];
    int morceaux = 0;
    for (int p = 0; p < o.NombrePoints; ++p)
        morceaux += DebutMorceauTrace(f->BlocPoints[o.PremierPoint + p - 1]);
    EXPECT_EQ(morceaux, 1) << "points not joined: only the first starts a piece";
    for (std::size_t s = 0; s < avant.size(); ++s)
        EXPECT_EQ(f->PoolValeurs[s + 1], avant[s]) << "slot " << s + 1;
}

} // namespace
} // namespace kormila::test
