// Placing free objects at a target: the parameters found for each kind of free
// object, the targets refused, and what the user sees of a refusal.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "accessors.h"
#include "computation.h"
#include "error_report.h"
#include "figure_text_cases.h"
#include "history_actions.h"
#include "kormila.h"
#include "real_maths.h"

namespace kormila::test {
namespace {

constexpr std::uint16_t kImpossible = 589;
constexpr std::uint16_t kNonLibre = 588;
constexpr Real6 kNonEcrit = 999; // a parameter the call must leave alone

std::string Nombre(Real6 x) {
    char t[64];
    std::snprintf(t, sizeof t, "%.17g", x);
    return t;
}

Real6 Rad(Real6 degres) {
    return degres * kPi / 180;
}

class Placement : public CasDeTexte {
protected:
    void SetUp() override {
        CasDeTexte::SetUp();
        Historique() = HistoriqueDuLangage();
    }

    // A fixed point at (x, y): a free point whose values are set.
    void Point(const std::string& nom, Real6 x, Real6 y) {
        if (Objet(nom) == 0) {
            ASSERT_EQ(Ligne(nom + " point libre"), 0);
        }
        SlotValeur(*f, Objet(nom), 1) = x;
        SlotValeur(*f, Objet(nom), 2) = y;
        for (int i = 9; i <= f->NombreObjets; ++i)
            CalculeObjet(*f, i);
    }
    void Lignes(std::initializer_list<std::string> lignes) {
        for (const auto& l : lignes)
            ASSERT_LT(Ligne(l), 516) << l;
    }

    struct Resultat {
        std::uint16_t erreur;
        Real6 p1, p2;
    };
    Resultat Place(const std::string& objet, Real6 x, Real6 y, std::uint16_t avant = 0) {
        Resultat r{avant, kNonEcrit, kNonEcrit};
        AffecteObjetLibre(*f, Objet(objet), x, y, r.p1, r.p2, r.erreur);
        return r;
    }

    // A target and what the placement gives: an error, or p1 (and p2 when given).
    struct Cas {
        const char* objet;
        Real6 x, y;
        std::uint16_t erreur;
        Real6 p1 = kNonEcrit, p2 = kNonEcrit;
    };
    void Verifie(const std::vector<Cas>& cas) {
        for (const Cas& c : cas) {
            SCOPED_TRACE(testing::Message()
                         << c.objet << " at (" << Nombre(c.x) << ", " << Nombre(c.y) << ")");
            const Resultat r = Place(c.objet, c.x, c.y);
            EXPECT_EQ(r.erreur, c.erreur);
            if (c.erreur != 0)
                continue;
            EXPECT_NEAR(r.p1, c.p1, 1e-9);
            if (c.p2 == kNonEcrit)
                EXPECT_EQ(r.p2, kNonEcrit) << "p2 is written only for codes 1, 2 and 3";
            else
                EXPECT_NEAR(r.p2, c.p2, 1e-9);
        }
    }

    std::string Boite(const std::string& ligne) {
        Boites().clear();
        Ligne(ligne);
        return Boites().empty() ? "" : Boites()[0].texte;
    }
};

// Points on lines, segments and half-lines, and the free objects that take
// their parameter as it is given.
TEST_F(Placement, PointsOnStraightCarriersAndPlainParameters) {
    Point("A", 0, 0);
    Point("B", 1, 0);
    Point("C", 0, 2);
    Point("D", 2, 0);
    Point("E", 100, 0);
    Point("F", 5e-9, 0);
    Point("G", 2e-8, 0);
    Point("A2", 0, 0);
    Lignes({"S point libre sur le segment [AB]", "V point libre sur le segment [AC]",
            "L point libre sur le segment [AE]", "Z point libre sur le segment [AF]",
            "Y point libre sur le segment [AA2]", "W point libre sur le segment [AG]",
            "H point libre sur la demi-droite [AB)", "R point libre sur la droite (AD)",
            "Q point à abscisse entière sur (AB)", "P point libre", "x réel libre",
            "n entier libre", "d droite d'équation Y=1 (repère Roxy)",
            "T point libre sur la droite d"});
    const int d = Objet("d");
    const Real6 dx = ValeurObjet(*f, d, 1) + 3 * ValeurObjet(*f, d, 3);
    const Real6 dy = ValeurObjet(*f, d, 2) + 3 * ValeurObjet(*f, d, 4);
    Verifie({
        {"P", 3, -4, 0, 3, -4},
        {"x", 7.25, 1, 0, 7.25},
        {"n", 2.4, 0, 0, 2},
        {"n", 2.5, 0, 0, 3},
        {"n", -2.5, 0, 0, -3},
        {"n", 30000.5, 0, 0, 30000},
        {"n", 30000.6, 0, kImpossible},
        {"n", -30000.6, 0, kImpossible},
        {"S", 1 + 1e-7, 0, 0, 1},
        {"S", 1 + 1e-5, 0, kImpossible},
        {"S", 0.5, 0, 0, 0.5},
        {"S", -1e-7, 0, 0, 0},
        {"S", -2e-6, 0, kImpossible},
        {"S", 0.5, 5e-5, 0, 0.5},
        {"S", 0.5, 2e-4, kImpossible},
        {"L", 50, 5e-6, kImpossible}, // the bound is on the cross product, u not normalised
        {"Z", 0, 0, kImpossible},
        {"Y", 0, 0, kImpossible},
        {"W", 1e-8, 0, 0, 0.5}, // a carrier of 2e-8 is long enough
        {"V", 0, 1, 0, 0.5},
        {"H", -5e-7, 0, 0, 0},
        {"H", -2e-6, 0, kImpossible},
        {"H", 1000, 0, 0, 1000},
        {"R", -7, 0, 0, -3.5},
        {"Q", 2.4, 0, 0, 2},
        {"Q", 2.5, 0, 0, 3},
        {"Q", -2.5, 0, 0, -3},
        {"Q", 40000, 0, kImpossible},
    });
    const Resultat t = Place("T", dx, dy);
    EXPECT_EQ(t.erreur, 0);
    EXPECT_NEAR(std::fabs(t.p1), 3, 1e-9);
    // The n's integer is written even when it is refused.
    EXPECT_EQ(Place("n", 30000.6, 0).p1, 30000);
}

// The object's name goes to the first message argument before anything else;
// a success keeps the caller's running error, an invalid object is refused
// before any parameter is written.
TEST_F(Placement, MessageArgumentRunningErrorAndInvalidObjects) {
    Point("A", 0, 0);
    Point("B", 1, 1);
    Point("D", 2, 2);
    Lignes(
        {"c cercle circonscrit au triangle ABD", "P point libre sur le cercle c", "K point libre"});
    ArgumentErreur1.clear();
    const Resultat k = Place("K", 3, -4, 421);
    EXPECT_EQ(k.erreur, 421);
    EXPECT_EQ(ArgumentErreur1.view(), "K");
    ASSERT_TRUE(Entree("P").NonValide);
    const Resultat p = Place("P", 1, 0);
    EXPECT_EQ(p.erreur, kImpossible);
    EXPECT_EQ(p.p1, kNonEcrit);
    EXPECT_EQ(p.p2, kNonEcrit);
    EXPECT_EQ(ArgumentErreur1.view(), "P");
}

// A point on a circle goes only to a target on the circle, within 1e-10.
TEST_F(Placement, PointsOnCircles) {
    Point("O", 0, 0);
    Point("B", 2, 0);
    Point("Z", 0, 0);
    Lignes({"c cercle de centre O passant par B", "P point libre sur le cercle c",
            "z cercle de centre O passant par Z", "Q point libre sur le cercle z"});
    Verifie({
        {"P", 0, 2, 0, kPiSur2},
        {"P", 0, -2, 0, -kPiSur2},
        {"P", -2, 0, 0, kPi},
        {"P", 2, 0, 0, 0},
        {"P", 2 + 5e-11, 0, 0, 0},
        {"P", 2 + 1e-9, 0, kImpossible},
        {"P", 0, 2 + 1e-6, kImpossible},
        {"P", 0, 2 - 1e-6, kImpossible},
        {"Q", 0, 0, kImpossible}, // the centre of a circle of radius 0 has no direction
    });
}

TEST_F(Placement, PointsInCadresAndWithIntegerCoordinates) {
    Point("A", 0, 0);
    Point("B", 4, 2);
    Point("C", 4, 0);
    Point("O", 0, 0);
    Lignes({"K cadre de diagonale [AB]", "P point libre dans le cadre K",
            "L cadre de diagonale [AC]", "Q point libre dans le cadre L",
            "E point libre à coordonnées entières (repère Roxy)",
            "R repère (O,2vec(i),0.5vec(j)) (graduations: 1,1)",
            "F point libre à coordonnées entières (repère R)"});
    Verifie({
        {"P", 1, 1, 0, 0.25, 0.5},
        {"P", 4 + 2e-6, 1, 0, 1, 0.5},
        {"P", 4.0001, 1, kImpossible},
        {"P", 1, -0.001, kImpossible},
        {"Q", 1, 0, kImpossible},
        {"E", 2.4, -1.6, 0, 2, -2},
        {"E", 2.5, -2.5, 0, 3, -3},
        {"E", 40000, 0, kImpossible},
        {"F", 3, 3, 0, 2, 6},
    });
}

TEST_F(Placement, PointsOnArcs) {
    auto polaire = [&](const std::string& nom, Real6 degres) {
        Point(nom, std::cos(Rad(degres)), std::sin(Rad(degres)));
    };
    Point("O", 0, 0);
    polaire("P0", 0);
    polaire("P10", 10);
    polaire("P30", 30);
    polaire("P90", 90);
    polaire("P350", 350);
    Lignes({"a arc d'origine P350 et d'extrémité P10 sur un cercle de centre O",
            "M point libre sur l'arc a",
            "b arc d'origine P0 et d'extrémité P90 sur un cercle de centre O",
            "N point libre sur l'arc b",
            "e arc d'origine P30 et d'extrémité P30 sur un cercle de centre O",
            "E point libre sur l'arc e",
            "g arc d'origine P10 et d'extrémité P350 sur un cercle de centre O",
            "G point libre sur l'arc g"});
    auto cas = [&](const char* objet, Real6 degres, std::uint16_t erreur, Real6 p1 = kNonEcrit) {
        return Cas{objet, std::cos(Rad(degres)), std::sin(Rad(degres)), erreur, p1};
    };
    Verifie({
        cas("M", 5, 0, 0.75),
        cas("N", 90, 0, 1),
        cas("N", 45, 0, 0.5),
        cas("N", 100, kImpossible),
        cas("N", 359, kImpossible),
        {"N", 0, 1 + 5e-7, 0, 1},
        {"N", 0, 1.00001, kImpossible},
        cas("E", 30, kImpossible),
        cas("E", 200, kImpossible),
        cas("G", 5, kImpossible),
        // At the arc's start, with a rounding error below the axis: its start.
        {"N", 1, -1e-12, 0, 0},
    });
}

TEST_F(Placement, VariablesInIntervals) {
    Lignes({"x réel libre de [0,10]", "y réel libre de [0,10]", "Pilotage en boucle pour: y",
            "u réel libre de [3,3]", "n entier libre de [0.5,4.2]", "m entier libre de [0.5,4.2]",
            "Pilotage en boucle pour: m", "k entier libre de [0,9]", "Pilotage en boucle pour: k",
            "z entier libre de [0.2,0.8]", "w entier libre de [0.2,0.8]",
            "Pilotage en boucle pour: w", "v entier libre de [2,2]"});
    const Real6 l = 3.7;
    Verifie({
        {"x", 2.5, 1, 0, 0.25},
        {"x", 10, 1, 0, 1},
        {"x", 10.000005, 1, 0, 1},
        {"x", 10.001, 1, kImpossible},
        {"x", -0.001, 1, kImpossible},
        {"y", 23, 1, 0, 0.3},
        {"y", -3, 1, 0, 0.7},
        {"y", 10, 1, 0, 0},
        {"y", -10, 1, 0, 0},
        {"y", 20, 1, 0, 0},
        {"y", -1e-11, 1, 0, 0},
        {"u", 3, 1, 0, 0},
        {"u", 3.1, 1, kImpossible},
        {"n", 2.2, 1, 0, 1.5 / l},
        {"n", 4.4, 1, 0, 3.5 / l},
        {"n", 4.6, 1, kImpossible},
        {"n", 0.6, 1, 0, 0.5 / l},
        {"n", 0.4, 1, kImpossible},
        {"m", 6, 1, 0, 1.5 / l},
        {"m", 0, 1, 0, 3.5 / l},
        {"m", -7, 1, 0, 0.5 / l},
        {"k", 2e10, 1, kImpossible},
        {"k", -2e10, 1, kImpossible},
        {"k", 5000000003, 1, 0, 3.0 / 9},
        {"z", 0, 1, kImpossible},
        {"z", 1, 1, kImpossible},
        {"z", 0.5, 1, kImpossible},
        {"w", 0, 1, kImpossible},
        {"w", 1, 1, kImpossible},
        {"w", 0.5, 1, kImpossible},
        {"v", 2, 1, 0, 0},
        {"v", 2.3, 1, kImpossible},
    });
}

// The integers of a variable's interval: their count and the smallest.
TEST_F(Placement, IntegersOfAnInterval) {
    Lignes({"a réel libre", "b réel libre", "Objet libre a, paramètre: 4.2",
            "Objet libre b, paramètre: 0.5"});
    const struct {
        const char* bornes;
        Real6 nombre, premier;
    } cas[] = {
        {"0.5,4.2", 4, 1},
        {"1,4", 4, 1},
        {"0.2,0.8", 0, -1},
        {"-2.5,2.5", 5, -2},
        {"3,3", 1, 3},
        {"a,b", 4, 1}, // bounds that are not constant come in any order
        {"1.00000000005,3", 3, 1},
    };
    int k = 0;
    for (const auto& c : cas) {
        SCOPED_TRACE(c.bornes);
        const std::string nom = NomNumerote('n', k++);
        ASSERT_LT(Ligne(nom + " entier libre de [" + c.bornes + "]"), 516);
        Real6 nombre = -1, premier = -1;
        BornesEntieres(*f, Objet(nom), nombre, premier);
        EXPECT_EQ(nombre, c.nombre);
        if (c.nombre > 0) {
            EXPECT_EQ(premier, c.premier);
        }
    }
}

// Targets on carriers given in less usual ways: long or tiny lines, reversed
// corners and bounds, frames with an origin or oblique axes, arcs that pass 0
// degrees, intervals given high bound first.
TEST_F(Placement, CarriersGivenInLessUsualWays) {
    Point("A", 0, 0);
    Point("E", 1000, 0);
    Point("F", 0.001, 0);
    Point("O", 3, 4);
    Point("B", 8, 4);
    Point("C1", 1, 1);
    Point("C2", 5, 3);
    Point("O1", 1, 1);
    Point("U", 1, 1);
    Point("W", -1, 1);
    Point("K1", 1, 1);
    Point("K2", 1, 3);
    auto polaire = [&](const std::string& nom, Real6 degres) {
        Point(nom, std::cos(Rad(degres)), std::sin(Rad(degres)));
    };
    polaire("P0", 0);
    polaire("P10", 10);
    polaire("P90", 90);
    polaire("P350", 350);
    Lignes({"P point libre",
            "L point libre sur la droite (AE)",
            "T point libre sur la droite (AF)",
            "c cercle de centre O passant par B",
            "R point libre sur le cercle c",
            "K cadre de diagonale [C2C1]",
            "Q point libre dans le cadre K",
            "r repère (O1,2vec(i),2vec(j)) (graduations: 1,1)",
            "N point libre à coordonnées entières (repère r)",
            "s repère (A,vec(A,U),vec(A,W)) (graduations: 1,1)",
            "M point libre à coordonnées entières (repère s)",
            "E2 point libre à coordonnées entières (repère Roxy)",
            "a arc d'origine P350 et d'extrémité P10 sur un cercle de centre A",
            "X point libre sur l'arc a",
            "b arc d'origine P0 et d'extrémité P90 sur un cercle de centre A",
            "Y point libre sur l'arc b",
            "g arc d'origine P90 et d'extrémité P0 sur un cercle de centre A",
            "G point libre sur l'arc g",
            "d droite (K1K2)",
            "D point libre sur la droite d",
            "v réel libre de [0,10]",
            "w entier libre de [0.5,4.2]",
            "Pilotage en boucle pour: w",
            "h entier libre de [0.5,4.2]"});
    auto cas = [&](const char* objet, Real6 degres, std::uint16_t erreur, Real6 p1 = kNonEcrit,
                   Real6 rayon = 1) {
        return Cas{objet, rayon * std::cos(Rad(degres)), rayon * std::sin(Rad(degres)), erreur, p1};
    };
    Verifie({
        {"P", 1e9, -1e9, 0, 1e9, -1e9},
        // The collinearity bound is absolute and u is not normalised.
        {"L", 500, 1e-6, kImpossible},
        {"T", 0.5, 0.05, 0, 500},
        {"R", 0, 0, 0, -std::acos(-0.6)},
        {"R", 3 + 2.5 * std::sqrt(2), 4 - 2.5 * std::sqrt(2), 0, -kPi / 4},
        {"R", 4, 4, kImpossible}, // inside: never projected onto the circle
        {"Q", 4, 2.5, 0, 0.75, 0.75},
        {"Q", 3, 0, kImpossible},
        {"N", 4, 0, 0, 2, -1},
        {"M", 2, 0, 0, 1, -1},
        cas("X", 0, 0, 0.5),
        cas("X", 350, 0, 0),
        cas("X", 180, kImpossible),
        cas("X", 340, kImpossible),
        cas("Y", 45, kImpossible, kNonEcrit, 1.000002),
        cas("Y", 45, 0, 0.5, 1.0000005),
        {"Y", 1, 0, 0, 0},
        cas("G", 180, 0, 1.0 / 3),
        {"v", 2.5, 1, 0, 0.25},
        {"w", 9, 1, 0, 0.5 / 3.7},
        {"w", 6, 1, 0, 1.5 / 3.7},
        {"h", 2.5, 1, 0, 2.5 / 3.7},
        {"h", 6, 1, kImpossible},
    });
    // The line's direction is its unit: λ is measured along it from its point.
    Real6 ux = 0, uy = 0;
    VecteurDirecteur(*f, Objet("d"), 0, ux, uy);
    const Resultat d = Place("D", 1, 5);
    EXPECT_EQ(d.erreur, 0);
    EXPECT_NEAR(d.p1 * uy, 4, 1e-9);
    EXPECT_NEAR(ValeurObjet(*f, Objet("d"), 1) + d.p1 * ux, 1, 1e-9);
    // An integer beyond the frame's range is written although refused.
    EXPECT_EQ(Place("E2", 1e6, 0).p1, 30000);
    // Bounds given high first: the interval is the same, measured from V2.
    for (const char* nom : {"v", "w", "h"}) {
        std::swap(SlotValeur(*f, Objet(nom), 2), SlotValeur(*f, Objet(nom), 3));
    }
    Verifie({
        {"v", 2.5, 1, 0, 0.75},
        {"h", 2, 1, 0, 2.2 / 3.7},
        {"w", 6, 1, 0, 2.2 / 3.7},
    });
    // An interval of one value within 1e-10 is compared with its second bound.
    SlotValeur(*f, Objet("v"), 2) = 5;
    SlotValeur(*f, Objet("v"), 3) = 5 + 5e-11;
    Verifie({{"v", 5, 1, 0, 0}, {"v", 5.1, 1, kImpossible}});
}

// An invalid object is refused as impossible before its code is looked at.
TEST_F(Placement, InvalidObjectThatIsNotFree) {
    Point("A", 0, 0);
    Point("B", 1, 0);
    Lignes({"M milieu du segment [AB]"});
    f->ObjetsFigure[Objet("M")].NonValide = true;
    EXPECT_EQ(Place("M", 0.5, 0).erreur, kImpossible);
    f->ObjetsFigure[Objet("M")].NonValide = false;
    EXPECT_EQ(Place("M", 0.5, 0).erreur, kNonLibre);
}

// The placement only computes: the figure is the same after any call.
TEST_F(Placement, ChangesNothingInTheFigure) {
    Point("A", 0, 0);
    Point("B", 1, 0);
    Lignes({"S point libre sur le segment [AB]", "x réel libre de [0,10]",
            "Pilotage en boucle pour: x", "M milieu du segment [AB]"});
    f->Modifiee = false;
    const auto valeurs = f->PoolValeurs;
    const auto objets = f->ObjetsFigure;
    Place("S", 0.3, 0);
    Place("S", 7, 0);
    Place("x", 23, 0);
    Place("M", 0, 0);
    EXPECT_TRUE(valeurs.slots == f->PoolValeurs.slots);
    for (int i = 1; i <= f->NombreObjets; ++i) {
        EXPECT_EQ(objets[std::size_t(i)].NonValide, f->ObjetsFigure[std::size_t(i)].NonValide);
        EXPECT_EQ(objets[std::size_t(i)].Drapeaux, f->ObjetsFigure[std::size_t(i)].Drapeaux);
    }
    EXPECT_FALSE(f->Modifiee);
}

// What the user sees: the assignment lines place the object, or show the
// refusal and leave the object where it was.
TEST_F(Placement, AssignmentLinesAsTheUserSeesThem) {
    Point("A", 0, 0);
    Point("B", 1, 0);
    Point("O", 0, 0);
    Point("J", 0, 1);
    Lignes({"S point libre sur le segment [AB]", "Objet libre S, paramètre: 0.25",
            "M milieu du segment [AB]", "c cercle de centre O passant par J",
            "N point libre sur le cercle c"});
    EXPECT_EQ(Boite("Affecter le point libre M, coordonnées: (0,0) dans le repère Roxy"),
              Cp("L'objet M n'est pas libre."));
    EXPECT_EQ(Boite("Affecter le point libre S, coordonnées: (5,0) dans le repère Roxy"),
              "Affectation impossible");
    EXPECT_EQ(ValeurObjet(*f, Objet("S"), 3), 0.25);
    // A target a millionth off the circle is refused, and the point stays.
    const Real6 angle = ValeurObjet(*f, Objet("N"), 3);
    EXPECT_EQ(Boite("Affecter le point libre N, coordonnées: (0,1.000001) dans le repère Roxy"),
              "Affectation impossible");
    EXPECT_EQ(ValeurObjet(*f, Objet("N"), 3), angle);
    EXPECT_EQ(Boite("Affecter le point libre N, coordonnées: (0,1) dans le repère Roxy"), "");
    EXPECT_NEAR(ValeurObjet(*f, Objet("N"), 3), kPiSur2, 1e-12);
}

// A figure the program wrote reads back and its assignments still reach their
// targets: a point on a circle of radius about 100 goes to a free point that
// was put on that circle and saved with its coordinates' 11 decimals.
TEST_F(Placement, SavedTargetsOnALargeCircleStillPlaceAfterReading) {
    Point("O", 0.5, 0.25);
    Point("B", 0.5 + 100 * std::cos(0.3), 0.25 + 100 * std::sin(0.3));
    Lignes({"c cercle de centre O passant par B", "P point libre sur le cercle c",
            "Objet libre P, paramètre: 2.0123456789", "Q point libre",
            "N point libre sur le cercle c", "V (touche V) valeur(s) de P affectée(s) à Q",
            "W (touche W) valeur(s) de Q affectée(s) à N"});
    ASSERT_TRUE(EXECUTECOMMANDESFIGURE(&*f, 'V'));
    ASSERT_NEAR(ValeurObjet(*f, Objet("Q"), 1), ValeurObjet(*f, Objet("P"), 1), 1e-12);
    std::string texte(60001, '\0');
    ASSERT_TRUE(REMPLITTEXTEFIGURE(&*f, texte.data()));
    texte.resize(texte.find('\0'));
    ASSERT_NE(texte.find("Objet libre Q, param"), std::string::npos) << texte;
    InitialiseFigure(*f);
    ASSERT_EQ(EXECUTETEXTEFIGURE(&*f, texte.data(), 1), 0) << texte;
    Boites().clear();
    EXPECT_TRUE(EXECUTECOMMANDESFIGURE(&*f, 'W'));
    EXPECT_TRUE(Boites().empty());
    EXPECT_NEAR(ValeurObjet(*f, Objet("N"), 1), ValeurObjet(*f, Objet("Q"), 1), 1e-10);
    EXPECT_NEAR(ValeurObjet(*f, Objet("N"), 2), ValeurObjet(*f, Objet("Q"), 2), 1e-10);
}

} // namespace
} // namespace kormila::test
