// The curve sampler's steps, one by one on a state set by hand: the point of a
// parameter, the next term of a recurrence, whether a point continues the
// piece, and the pixel point written.
#include "curve_steps.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "accessors.h"
#include "computation.h"
#include "computation_codes.h"
#include "creation_fixture.h"
#include "random_source.h"
#include "real_maths.h"

namespace kormila {
namespace {

class EtapesCourbe : public ::testing::Test {
protected:
    void SetUp() override {
        InitialiseHasard(5);
        f->LargeurFenetre = 400;
        f->HauteurFenetre = 200;
        Vue().CalculeCadrage(*f);
    }

    std::string Nom(char prefixe) { return prefixe + std::to_string(++noms); }

    // Expression n of object porteur loaded into p, as the sampler loads it.
    int Charge(int porteur, int n, int courbe, ProgrammeCalcul& p) {
        return ChargeProgrammeStocke(
            *f, porteur, f->ObjetsFigure[porteur].PremiereExpression + n - 1, courbe, 0, p);
    }
    EtatEchantillonnage Etat(int courbe) {
        EtatEchantillonnage s;
        s.figure = &*f;
        s.objet = courbe;
        return s;
    }
    // The state on a graph of y = formule, 20 points on [-1, 1].
    EtatEchantillonnage Graphe(const std::string& formule) {
        const std::string fn = Nom('f');
        const int i = CREE(f, 90, "x;" + formule + ";" + fn);
        EtatEchantillonnage s = Etat(CREE(f, 59, "Roxy;" + fn + ";-1 1;20;" + Nom('G')));
        s.CaseParametre1 = Charge(i, 1, s.objet, s.Programme1);
        return s;
    }
    EtatEchantillonnage Polaire(const std::string& rayon) {
        EtatEchantillonnage s = Etat(CREE(f, 120, "Roxy;t;" + rayon + ";0 6;20;" + Nom('C')));
        s.Polaire = true;
        s.CaseParametre1 = Charge(s.objet, 4, s.objet, s.Programme1);
        return s;
    }
    EtatEchantillonnage Parametree(const std::string& x, const std::string& y) {
        EtatEchantillonnage s = Etat(CREE(f, 26, "Roxy;t;" + x + ";" + y + ";0 10;20;" + Nom('C')));
        s.Parametree = true;
        s.CaseParametre1 = Charge(s.objet, 5, s.objet, s.Programme1);
        s.CaseParametre2 = Charge(s.objet, 4, s.objet, s.Programme2);
        return s;
    }
    // A recurrent sequence (code 150 or 151) as the state's term program.
    EtatEchantillonnage Suite(int code, const std::string& donnees) {
        const int u = CREE(f, code, donnees);
        EtatEchantillonnage s = Etat(u);
        s.SuiteOrdreDeux = code == 151;
        Charge(u, 2, u, s.Programme1);
        return s;
    }

    const PointTrace& Enregistrement(const EtatEchantillonnage& s, int k) {
        return *calcul::PointObjet(*f, s.objet, k);
    }

    test::FigureDeTest f;
    int noms = 0;
};

TEST_F(EtapesCourbe, PointOfAParameter) {
    struct Cas {
        const char* quoi;
        EtatEchantillonnage etat;
        Real6 t, x, y;
        bool erreur = false;
    };
    const Real6 pi2 = kPi / 2;
    std::vector<Cas> cas = {
        {"graph of t*t", Graphe("x*x"), 2, 2, 4},
        {"polar r = t", Polaire("t"), pi2, std::cos(pi2) * pi2, pi2},
        {"polar, negative radius used as it is", Polaire("t-3"), 0, -3, 0},
        {"parametric: x from the second program", Parametree("3t", "t+1"), 2, 6, 3},
        {"parametric, y fails", Parametree("t", "sqrt(t-5)"), 2, 0, 0, true},
        {"parametric, x fails", Parametree("sqrt(t-5)", "t"), 2, 0, 0, true},
        {"graph, fails", Graphe("1/x"), 0, 0, 0, true},
    };
    for (auto& c : cas) {
        SCOPED_TRACE(c.quoi);
        Real6 x = 777, y = 777;
        bool erreur = !c.erreur;
        PointDeParametre(c.etat, c.t, x, y, erreur);
        EXPECT_EQ(erreur, c.erreur);
        if (!c.erreur) {
            EXPECT_NEAR(x, c.x, 1e-12);
            EXPECT_NEAR(y, c.y, 1e-12);
        }
    }
}

TEST_F(EtapesCourbe, NextTermOfARecurrence) {
    // Order 1: n in slot 4, u(n-1) in slot 5; slot 6 is left alone.
    EtatEchantillonnage s = Suite(150, "0;1;a(n)=2*a(n-1)+n;a");
    s.RangTerme = 3;
    s.DernierTerme = 10;
    s.Programme1.Cases[kPremiereCaseParametre + 2] = 123;
    bool erreur = true;
    TermeSuivantSuite(s, erreur);
    EXPECT_FALSE(erreur);
    EXPECT_EQ(s.DernierTerme, 24);
    EXPECT_EQ(s.RangTerme, 4);
    EXPECT_EQ(s.Programme1.Cases[kPremiereCaseParametre + 2], 123);

    // Order 2: Fibonacci, the terms shift at each call.
    s = Suite(151, "0;0;1;b(n)=b(n-1)+b(n-2);b");
    s.RangTerme = 1;
    s.AvantDernierTerme = 0;
    s.DernierTerme = 1;
    const Real6 attendus[][3] = {{2, 1, 1}, {3, 1, 2}, {4, 2, 3}};
    for (const auto& a : attendus) {
        TermeSuivantSuite(s, erreur);
        EXPECT_FALSE(erreur);
        EXPECT_EQ(s.RangTerme, a[0]);
        EXPECT_EQ(s.AvantDernierTerme, a[1]);
        EXPECT_EQ(s.DernierTerme, a[2]);
    }
    // u(n-2) comes from slot 6.
    s = Suite(151, "0;0;1;c(n)=2*c(n-2);c");
    s.AvantDernierTerme = 7;
    s.DernierTerme = 9;
    TermeSuivantSuite(s, erreur);
    EXPECT_EQ(s.DernierTerme, 14);
    EXPECT_EQ(s.AvantDernierTerme, 9);
    // A failed term goes back to the caller.
    s = Suite(150, "0;1;d(n)=sqrt(d(n-1));d");
    s.DernierTerme = -4;
    TermeSuivantSuite(s, erreur);
    EXPECT_TRUE(erreur);
}

// EvaluePointSuivant from a given state: the state it leaves, and the direction
// it keeps when it says the step is smooth.
TEST_F(EtapesCourbe, WhetherAPointContinuesThePiece) {
    struct Cas {
        const char* quoi;
        EtatEchantillonnage etat;
        std::uint8_t avant;
        Real6 t0, x0, y0;               // the previous point
        Real6 t;                        // the new parameter
        std::array<Real6, 2> direction; // the previous direction
        std::uint8_t apres;
        std::array<Real6, 2> gardee{}; // the direction kept (checked when apres is 2)
        bool suite = false;
    };
    const Real6 r = std::sqrt(0.5);
    const std::vector<Cas> cas = {
        {"failure from 2", Graphe("sqrt(x)"), 2, 0, 0, 0, -1, {1, 0}, 0},
        {"first good point after a failure", Graphe("x"), 0, 0, 0, 0, 1, {1, 0}, 1},
        {"after 1, smooth middle", Graphe("x"), 1, 0, 0, 0, 1, {}, 2, {r, r}},
        {"after 1, a corner at the middle", Graphe("abs(x)"), 1, -1, -1, 1, 1, {}, 1},
        {"after 1, undefined middle", Graphe("1/x"), 1, -1, -1, -1, 1, {}, 1},
        {"graph of a sequence stays 1", Graphe("x"), 1, 0, 0, 0, 1, {}, 1, {}, true},
        {"smooth turn",
         Graphe("0.05*x"),
         2,
         0,
         0,
         0,
         2,
         {1, 0},
         2,
         {2 / std::hypot(2, 0.1), 0.1 / std::hypot(2, 0.1)}},
        {"turning back", Graphe("0.05*x"), 2, 3, 3, 0.1, 2, {1, 0}, 1},
        {"in between: the middle finds a corner", Graphe("abs(x)"), 2, -1, -1, 1, 1, {0.6, 0.8}, 1},
        {"exactly 0.95: the middle decides",
         Graphe("abs(x)"),
         2,
         -1,
         -1,
         1,
         1,
         {0.95, std::sqrt(1 - 0.95 * 0.95)},
         1},
        {"exactly 0.1: the middle decides",
         Graphe("x-x+1"),
         2,
         -1,
         -1,
         1,
         1,
         {0.1, std::sqrt(1 - 0.1 * 0.1)},
         2,
         {1, 0}},
        {"null step", Graphe("x"), 2, 1, 1, 1, 1, {1, 0}, 2, {0, 0}},
        {"after a null step", Graphe("x-x+1"), 2, 1, 1, 1, 2, {0, 0}, 1},
        {"a step below 1e-10 is null, kept as it is",
         Graphe("x-x+1"),
         2,
         1,
         1 - 5e-11,
         1,
         1,
         {1, 0},
         2,
         {5e-11, 0}},
    };
    for (auto c : cas) {
        SCOPED_TRACE(c.quoi);
        auto& s = c.etat;
        s.EtatPas = c.avant;
        s.GrapheSuite = c.suite;
        s.ParametrePrecedent = c.t0;
        s.PointPrecedent = {c.x0, c.y0};
        s.ParametreCourant = c.t;
        s.DirectionPrecedente = c.direction;
        EvaluePointSuivant(s);
        EXPECT_EQ(int(s.EtatPas), int(c.apres));
        if (c.apres == 2) {
            EXPECT_NEAR(s.DirectionPrecedente[0], c.gardee[0], 1e-9);
            EXPECT_NEAR(s.DirectionPrecedente[1], c.gardee[1], 1e-9);
        }
    }
}

// The middle test on its own: a null half-step keeps the state smooth.
TEST_F(EtapesCourbe, MiddleTestWithANullHalfStep) {
    const Real6 r = std::sqrt(0.5);
    // The middle at the previous point: b is kept, as a unit direction.
    EtatEchantillonnage s = Parametree("5*t*(t-1)", "5*t*(t-1)");
    s.ParametrePrecedent = 0;
    s.ParametreCourant = 2;
    s.PointCourant = {10, 10};
    ControleMilieu(s);
    EXPECT_EQ(s.EtatPas, 2);
    EXPECT_NEAR(s.DirectionPrecedente[0], r, 1e-12);
    EXPECT_NEAR(s.DirectionPrecedente[1], r, 1e-12);
    // The middle at the new point: the direction kept is null.
    s = Parametree("t*(3-t)", "t*(3-t)");
    s.ParametrePrecedent = 0;
    s.ParametreCourant = 2;
    s.PointCourant = {2, 2};
    ControleMilieu(s);
    EXPECT_EQ(s.EtatPas, 2);
    EXPECT_EQ(s.DirectionPrecedente, (std::array<Real6, 2>{0, 0}));
}

TEST_F(EtapesCourbe, PixelPointWritten) {
    EtatEchantillonnage s = Graphe("x");
    const struct {
        std::array<Real6, 6> coefficients;
        std::array<Real6, 2> point;
        bool debut;
        std::uint8_t etat;
        Real6 px, py;
        bool morceau;
    } cas[] = {
        {{10, 0, 100, 0, -10, 50}, {1, 2}, true, 2, 110, 30, true},
        {{2, 3, 0, 5, 7, 0}, {1, 1}, false, 1, 5, 12, true},
        {{1, 0, 0, 0, 1, 0}, {10.49, -3}, false, 2, 10.4375, -3, false},
    };
    int k = 0;
    for (const auto& c : cas) {
        SCOPED_TRACE(++k);
        s.CoefficientsPixels = c.coefficients;
        s.PointCourant = c.point;
        s.DebutMorceau = c.debut;
        s.EtatPas = c.etat;
        EmetPointCourbe(s);
        EXPECT_FALSE(s.DebutMorceau);
        EXPECT_EQ(s.NombrePointsEmis, k + 1);
        const PointTrace& p = Enregistrement(s, k);
        EXPECT_NEAR(XPointTrace(p), c.px, 1.0 / 16);
        EXPECT_NEAR(YPointTrace(p), c.py, 1.0 / 16);
        EXPECT_EQ(DebutMorceauTrace(p), c.morceau);
    }
    EXPECT_EQ(XPointTrace(Enregistrement(s, 3)), 10.4375);
}

// AvancePas writes a good point and moves on; a failed one is not written and
// the next good one starts a piece.
TEST_F(EtapesCourbe, StepsWriteOnlyGoodPoints) {
    EtatEchantillonnage s = Graphe("sqrt(x)");
    s.CoefficientsPixels = {1, 0, 0, 0, 1, 0};
    s.DebutMorceau = false;
    s.EtatPas = 2;
    s.ParametrePrecedent = 0.25;
    s.PointPrecedent = {0.25, 0.5};
    s.DirectionPrecedente = {1, 0};
    s.ParametreCourant = -1;
    AvancePas(s);
    EXPECT_EQ(s.EtatPas, 0);
    EXPECT_EQ(s.NombrePointsEmis, 1);
    EXPECT_EQ(s.ParametrePrecedent, 0.25);
    EXPECT_EQ(s.PointPrecedent, (std::array<Real6, 2>{0.25, 0.5}));
    s.ParametreCourant = 1;
    AvancePas(s);
    EXPECT_EQ(s.NombrePointsEmis, 2);
    EXPECT_EQ(s.ParametrePrecedent, 1);
    EXPECT_EQ(s.PointPrecedent, (std::array<Real6, 2>{1, 1}));
    EXPECT_TRUE(DebutMorceauTrace(Enregistrement(s, 1)));
    // From state 1 the middle is evaluated but only the point is written.
    s.ParametreCourant = 4;
    AvancePas(s);
    EXPECT_EQ(s.NombrePointsEmis, 3);
    EXPECT_NEAR(YPointTrace(Enregistrement(s, 2)), 2, 1.0 / 16);
}

// Whole graphs: where the pieces start.
TEST_F(EtapesCourbe, PiecesOfWholeGraphs) {
    auto debuts = [&](int g) {
        std::vector<int> v;
        const int n = static_cast<int>(ValeurObjet(*f, g, 2));
        for (int k = 1; k <= n; ++k)
            if (DebutMorceauTrace(*calcul::PointObjet(*f, g, k)))
                v.push_back(k);
        return v;
    };
    // 1/x with 0 itself sampled: no point there, and the next starts a piece.
    CREE(f, 90, "x;1/x;inv");
    const int g = CREE(f, 59, "Roxy;inv;-1 1;21;G");
    EXPECT_EQ(ValeurObjet(*f, g, 2), 20);
    EXPECT_EQ(debuts(g), (std::vector<int>{1, 11}));
    // A straight line is one piece, and stays one when sampled again.
    CREE(f, 90, "x;2x+1;lin");
    const int d = CREE(f, 59, "Roxy;lin;-2 2;30;D");
    EXPECT_EQ(debuts(d), std::vector<int>{1});
    CalculeObjet(*f, d);
    EXPECT_EQ(debuts(d), std::vector<int>{1});
}

} // namespace
} // namespace kormila
