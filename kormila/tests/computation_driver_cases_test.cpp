// Cases of the computation of one object as its callers rely on it: which
// objects an invalid antecedent makes invalid and with what reason, what an
// invalid object keeps, loci and trace commands, objects made by a prototype,
// and the recomputation of the curve-like objects after a change of framing.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "accessors.h"
#include "computation.h"
#include "computation_codes.h"
#include "figure_text_cases.h"
#include "prototypes.h"
#include "string_table.h"

namespace kormila::test {
namespace {

class Pilote : public CasAvecPrototypes {
protected:
    std::vector<Real6> Valeurs(const char* nom) {
        const int i = Objet(nom);
        std::vector<Real6> v;
        for (int k = 1; k <= f->ObjetsFigure[std::size_t(i)].NombreValeurs; ++k)
            v.push_back(ValeurObjet(*f, i, k));
        return v;
    }
};

// M is built on the line object d, not on its points.
const std::vector<std::string> kDroiteAB = {"A=(0,0)", "B=(4,0)", "d droite (AB)",
                                            "M point libre sur la droite d",
                                            "I milieu du segment [AB]"};

std::vector<std::string> Avec(std::vector<std::string> debut,
                              const std::vector<std::string>& suite) {
    debut.insert(debut.end(), suite.begin(), suite.end());
    return debut;
}

// What becomes invalid, and why, once an object it is built on cannot be computed.
TEST_F(Pilote, InvalidityAndItsReasons) {
    const auto confondus = Avec(kDroiteAB, {"B=(0,0)"});
    // A locus of M over P on the unit circle: M, the meeting of (OP) with the
    // line y = 1, exists everywhere but where P starts (angle 0).
    const std::vector<std::string> lieu = {"O=(0,0)",
                                           "E=(1,0)",
                                           "H=(0,1)",
                                           "K=(1,1)",
                                           "c cercle de centre O passant par E",
                                           "P point libre sur le cercle c",
                                           "Objet libre P, paramètre: 0",
                                           "M point d'intersection des droites (OP) et (HK)"};
    Verifie({
        {"a line through two equal points", confondus, "d", {}, 438},
        // Named by its two points, the line is no antecedent: the point's own reason.
        {"a point on the line written by its points",
         Avec(confondus, {"N point libre sur la droite (AB)"}),
         "N",
         {},
         438},
        {"a point on that line", confondus, "M", {}, 421},
        {"a midpoint of the two points", confondus, "I", {{1, 0}, {2, 0}}},
        {"a measure naming the line in its data",
         Avec(confondus, {"s coefficient directeur de la droite d (repère Roxy)"}),
         "s",
         {},
         421},
        {"a number naming an invalid number in its expression",
         Avec(confondus, {"k coefficient directeur de la droite d (repère Roxy)", "m = k+1"}),
         "m",
         {},
         421},
        {"a circle in an invalid length unit",
         {"A=(0,0)", "B=(0,0)", "U unité de longueur (vecteur unitaire vec(A,B))",
          "c cercle de centre A et de rayon 2 (unité U)"},
         "c",
         {},
         421},
        {"keeping the trace on demand of an invalid point",
         Avec(confondus, {"T (touche B) garder à la demande la trace de M"}),
         "T",
         {}},
        {"the traced point invalid where the pilot starts",
         Avec(lieu, {"l lieu du point M, pilote P (50 points)"}),
         "M",
         {},
         429},
        {"a locus of it is still computed",
         Avec(lieu, {"l lieu du point M, pilote P (50 points)"}),
         "l",
         {}},
        {"a locus of a valid point on an invalid number of points",
         Avec(lieu, {"Objet libre P, paramètre: 1", "A=(0,0)", "B=(0,0)",
                     "n coefficient directeur de la droite (AB) (repère Roxy)",
                     "l lieu du point M, pilote P (n points)"}),
         "l",
         {},
         421},
        // n keeps its last value, 50.
        {"and so on an invalid number of points too",
         Avec(lieu,
              {"A=(0,0)", "B=(1,50)", "n coefficient directeur de la droite (AB) (repère Roxy)",
               "l lieu du point M, pilote P (n points)", "B=(0,0)"}),
         "l",
         {}},
        // A locus's count is checked by the locus (435), a curve's by the curve (541).
        {"a locus of one point",
         Avec(lieu, {"n réel libre", "Objet libre n, paramètre: 20", "N milieu du segment [EP]",
                     "l lieu du point N, pilote P (n points)", "Objet libre n, paramètre: 1"}),
         "l",
         {},
         435},
        {"a graph of 1001 points",
         {"n réel libre", "Objet libre n, paramètre: 20", "f fonction: x|->x^2",
          "g graphe de f sur [-2,2] (n points, repère Roxy)", "Objet libre n, paramètre: 1001"},
         "g",
         {},
         541},
        {"a locus of a point that does not depend on its pilot",
         Avec(lieu, {"F=(3,3)", "l lieu du point F, pilote P (50 points)"}),
         "l",
         {},
         455},
    });
}

// A locus puts back the values and validity of the objects it moved, but not
// the reasons they were invalid for along the way.
TEST_F(Pilote, ALocusPutsBackWhatItMoved) {
    for (const char* l :
         {"O=(0,0)", "E=(1,0)", "H=(0,1)", "K=(1,1)", "c cercle de centre O passant par E",
          "P point libre sur le cercle c", "Objet libre P, paramètre: 1",
          "I milieu du segment [OP]", "M point d'intersection des droites (OP) et (HK)"})
        Applique(l);
    ASSERT_FALSE(Entree("M").NonValide);
    f->ObjetsFigure[std::size_t(Objet("M"))].MotifNonValidite = 0;
    const auto p = Valeurs("P"), i = Valeurs("I"), m = Valeurs("M");
    Applique("l lieu du point M, pilote P (50 points)");
    ASSERT_NE(Objet("l"), 0);
    CalculeObjet(*f, Objet("l"));
    EXPECT_FALSE(Entree("l").NonValide);
    EXPECT_EQ(Valeurs("P"), p);
    EXPECT_EQ(Valeurs("P")[2], 1);
    EXPECT_EQ(Valeurs("I"), i);
    EXPECT_EQ(Valeurs("M"), m);
    for (const char* nom : {"P", "I", "M"})
        EXPECT_FALSE(Entree(nom).NonValide) << nom;
    // M met no line where the pilot started: that reason stays, unseen.
    EXPECT_EQ(Entree("M").MotifNonValidite, 429);

    // A prototype whose result is a locus is computed through its private figure.
    ASSERT_EQ(Execute("Début de [Rond]\r\nA point donné\r\nB point donné\r\n"
                      "c cercle de centre A passant par B\r\nQ point libre sur le cercle c\r\n"
                      "N milieu du segment [AQ]\r\nl lieu du point N, pilote Q (40 points)\r\n"
                      "Description de l'interface\r\nl rond de A et B\r\nA\r\nB\r\nl\r\n"
                      "Fin de [Rond]\r\n"),
              0)
        << (Boites().empty() ? "" : Boites()[0].texte);
    Applique("C=(1,1)");
    Applique("D=(3,1)");
    Applique("w rond de C et D");
    const int w = Objet("w");
    ASSERT_NE(w, 0);
    ASSERT_NE(Entree("w").IndicePrototype, 0);
    EXPECT_EQ(Entree("w").CodeConstruction, 58);
    CalculeObjet(*f, w);
    EXPECT_FALSE(Entree("w").NonValide) << Entree("w").MotifNonValidite;
    ASSERT_GT(Entree("w").NombrePoints, 0);
    const Real6 cx = f->OrigineX + 1 * f->Echelle, cy = f->OrigineY - 1 * f->Echelle;
    for (int k = 1; k <= Entree("w").NombrePoints; ++k) {
        const PointTrace* q = calcul::PointObjet(*f, w, k);
        EXPECT_NEAR(std::hypot(q->x - cx, q->y - cy), f->Echelle, 1.5) << "point " << k;
    }
}

// An invalid object keeps the values of its last computation; made valid
// again, it keeps its old reason, which nothing shows.
TEST_F(Pilote, InvalidObjectsKeepTheirValuesAndOldReasons) {
    for (const auto& l : kDroiteAB)
        Applique(l);
    const auto droite = Valeurs("d"), point = Valeurs("M");
    Applique("B=(0,0)");
    ASSERT_TRUE(Entree("d").NonValide);
    EXPECT_EQ(Valeurs("d"), droite);
    EXPECT_EQ(Valeurs("M"), point);

    Applique("B=(4,0)");
    EXPECT_FALSE(Entree("d").NonValide);
    EXPECT_FALSE(Entree("M").NonValide);
    EXPECT_EQ(Entree("d").MotifNonValidite, 438);
    EXPECT_EQ(Entree("M").MotifNonValidite, 421);

    // Only the object asked for is computed, and twice gives the same.
    const int i = Objet("I"), b = Objet("B");
    SlotValeur(*f, b, 1) = 8;
    CalculeObjet(*f, b);
    const auto milieu = Valeurs("I");
    EXPECT_EQ(milieu[0], 2);
    CalculeObjet(*f, i);
    CalculeObjet(*f, i);
    EXPECT_EQ(ValeurObjet(*f, i, 1), 4);
    EXPECT_TRUE(Boites().empty());

    // The image of a line whose direction the transformation crushes has no
    // reason of its own: 0, not the 438 it had before.
    InitialiseFigure(*f);
    for (const char* l :
         {"O=(0,0)", "A=(0,0)", "B=(0,0)", "r réel libre", "Objet libre r, paramètre: 1",
          "h homothétie de centre O et de rapport r", "k composée: h suivie de h",
          "e image de la droite (AB) par la transformation k"})
        Applique(l);
    ASSERT_EQ(Entree("e").MotifNonValidite, 438);
    Applique("B=(1,0)");
    ASSERT_FALSE(Entree("e").NonValide);
    Applique("Objet libre r, paramètre: 0.000002");
    EXPECT_TRUE(Entree("e").NonValide);
    EXPECT_EQ(Entree("e").MotifNonValidite, 0);
}

// A valid free object evaluates its keyboard step into its last value; an
// invalid one leaves it.
TEST_F(Pilote, TheKeyboardStepOfFreeObjects) {
    for (const char* l :
         {"t réel libre", "Objet libre t, paramètre: 3", "A=(0,0)", "B=(4,0)",
          "M point libre sur la droite (AB)", "n entier libre de [0,10]", "x réel libre de [0,10]",
          "k entier libre", "z droite munie du repère (A,vec(A,B)) graduation 1",
          "Q point à abscisse entière sur z"})
        Applique(l);
    const std::pair<const char*, std::uint8_t> libres[] = {
        {"A", 1}, {"M", 6}, {"n", 74}, {"x", 75}, {"Q", 112}, {"t", 115}, {"k", 116}};
    for (const auto& [nom, code] : libres) {
        SCOPED_TRACE(nom);
        ASSERT_NE(Objet(nom), 0);
        EXPECT_EQ(Entree(nom).CodeConstruction, code);
        Applique(std::string("Pas de pilotage au clavier de ") + nom + ": 2*t (non modifiable)");
        const int i = Objet(nom);
        const int dernier = Entree(nom).NombreValeurs;
        SlotValeur(*f, i, dernier) = 99;
        CalculeObjet(*f, i);
        EXPECT_FALSE(Entree(nom).NonValide);
        EXPECT_EQ(ValeurObjet(*f, i, dernier), 6);
    }
    // The point on a line that cannot be computed: the step is not evaluated.
    Applique("B=(0,0)");
    const int m = Objet("M");
    SlotValeur(*f, m, Entree("M").NombreValeurs) = 99;
    CalculeObjet(*f, m);
    EXPECT_EQ(Entree("M").MotifNonValidite, 438);
    EXPECT_EQ(ValeurObjet(*f, m, Entree("M").NombreValeurs), 99);
    // A step naming the point itself makes no loop of invalidity.
    Applique("Pas de pilotage au clavier de A: AB+1 (non modifiable)");
    f->ObjetsFigure[std::size_t(Objet("A"))].NonValide = true;
    CalculeObjet(*f, Objet("A"));
    EXPECT_FALSE(Entree("A").NonValide);
    EXPECT_EQ(ValeurObjet(*f, Objet("A"), Entree("A").NombreValeurs), 1);
}

// A prototype "foot of a point on a given line": host lines naming the line
// by two points.
std::string PrototypePied() {
    return "Début de [Pied]\r\nd droite donnée\r\nA point donné\r\n"
           "H projeté orthogonal de A sur d\r\nDescription de l'interface\r\n"
           "H pied de A sur d\r\nLa droite\r\nLe point\r\nLe pied\r\nFin de [Pied]\r\n";
}

TEST_F(Pilote, ObjectsMadeByAPrototype) {
    ASSERT_EQ(Execute(PrototypePied()), 0);
    for (const char* l : {"P=(0,0)", "Q=(4,0)", "C=(1,3)", "K pied de C sur (PQ)"})
        Applique(l);
    ASSERT_NE(Objet("K"), 0);
    ASSERT_NE(Entree("K").IndicePrototype, 0);
    EXPECT_FALSE(Entree("K").NonValide);
    EXPECT_NEAR(ValeurObjet(*f, Objet("K"), 1), 1, 1e-9);
    EXPECT_NEAR(ValeurObjet(*f, Objet("K"), 2), 0, 1e-9);

    // An invalid antecedent: 421, before the private figure is looked at.
    Applique("D=(0,0)");
    Applique("E=(1,0)");
    Applique("Z point d'intersection des droites (PQ) et (DE)");
    Applique("L pied de Z sur (PQ)");
    EXPECT_TRUE(Entree("L").NonValide);
    EXPECT_EQ(Entree("L").MotifNonValidite, 421);

    // A given number: the host's expression is evaluated into the object's own
    // slot after the result's values, then handed to the private figure.
    ASSERT_EQ(Execute("Début de [Rond]\r\nA point donné\r\nr réel donné\r\n"
                      "c cercle de centre A et de rayon r (unité Uoxy)\r\n"
                      "Description de l'interface\r\nc rond autour de A de rayon r\r\n"
                      "Le centre\r\nLe rayon\r\nLe cercle\r\nFin de [Rond]\r\n"),
              0);
    Applique("m réel libre");
    Applique("Objet libre m, paramètre: 3");
    Applique("w rond autour de C de rayon 2*m");
    Applique("z rond autour de C de rayon 1/(m-3)");
    const ObjetFigure& w = Entree("w");
    ASSERT_EQ(w.NombreExpressions, 1);
    EXPECT_FALSE(w.NonValide);
    EXPECT_EQ(ValeurObjet(*f, Objet("w"), w.NombreValeurs), 6);
    EXPECT_NEAR(ValeurObjet(*f, Objet("w"), 3), 6, 1e-9);
    EXPECT_TRUE(Entree("z").NonValide);
    EXPECT_EQ(Entree("z").MotifNonValidite, 425);

    // The given line through two points that meet: the line's own reason,
    // not one left from an earlier state.
    Applique("Q=(0,0)");
    EXPECT_TRUE(Entree("K").NonValide);
    EXPECT_EQ(Entree("K").MotifNonValidite, 438);
}

// What each kind of given object hands to the private figure, and what the
// host object takes back from the private result.
TEST_F(Pilote, WhatAPrototypeObjectTakesAndGivesBack) {
    const auto Prive = [&](const char* nom) {
        PrototypeCalcul p;
        EXPECT_TRUE(ServicePrototypes().PrototypeDeCalcul(*f, Entree(nom).IndicePrototype, p));
        return p;
    };
    // A circle, an arc, a frame, a unit and a transformation: 3, 9, 10, 1 and
    // 6 values of the host's objects, in that order.
    ASSERT_EQ(
        Execute("Début de [Tout]\r\nc cercle donné\r\na arc donné\r\nR repère donné\r\n"
                "U unité de longueur donné\r\nt transformation donnée\r\n"
                "A point donné\r\nB image de A par la transformation t\r\n"
                "Description de l'interface\r\nB tout de c, a, R, U, t et A\r\nc\r\na\r\nR\r\n"
                "U\r\nt\r\nA\r\nB\r\nFin de [Tout]\r\n"),
        0)
        << (Boites().empty() ? "" : Boites()[0].texte);
    for (const char* l :
         {"O=(1,0)", "E=(3,0)", "F=(1,2)", "c cercle de centre O passant par E",
          "a arc d'origine E et d'extrémité F sur un cercle de centre O",
          "R repère (O,vec(O,E),vec(O,F)) (graduations: 1,1)",
          "U unité de longueur (vecteur unitaire vec(O,F))",
          "h homothétie de centre O et de rapport 3", "A=(2,2)", "X tout de c, a, R, U, h et A"})
        Applique(l);
    ASSERT_NE(Objet("X"), 0);
    const PrototypeCalcul tout = Prive("X");
    ASSERT_NE(tout.SousFigure, nullptr);
    // The result is a point: the private figure keeps its own framing.
    tout.SousFigure->OrigineX = 1234;
    CalculeObjet(*f, Objet("X"));
    EXPECT_EQ(tout.SousFigure->OrigineX, 1234);
    EXPECT_FALSE(Entree("X").NonValide);
    EXPECT_EQ(Valeurs("X")[0], 4);
    EXPECT_EQ(Valeurs("X")[1], 6);
    const std::pair<const char*, int> donnees[] = {{"c", 3}, {"a", 9}, {"R", 10},
                                                   {"U", 1}, {"h", 6}, {"A", 2}};
    for (int k = 1; k <= 6; ++k) {
        const auto [nom, n] = donnees[k - 1];
        SCOPED_TRACE(nom);
        EXPECT_EQ(tout.GenresObjets[std::size_t(k)], Entree(nom).GenreObjet);
        const auto v = Valeurs(nom);
        ASSERT_GE(v.size(), std::size_t(n));
        for (int j = 0; j < n; ++j)
            EXPECT_EQ(tout.SousFigure->PoolValeurs[tout.IndicesValeurs[std::size_t(k)] + j],
                      v[std::size_t(j)])
                << "value " << j + 1;
    }

    // A line given as a line object: its point and its own direction.
    ASSERT_EQ(Execute(PrototypePied()), 0);
    for (const char* l : {"P=(0,0)", "Q=(3,4)", "d droite (PQ)", "C=(5,0)", "K pied de C sur d"})
        Applique(l);
    EXPECT_FALSE(Entree("K").NonValide);
    EXPECT_NEAR(ValeurObjet(*f, Objet("K"), 1), 1.8, 1e-9);
    EXPECT_NEAR(ValeurObjet(*f, Objet("K"), 2), 2.4, 1e-9);
    const PrototypeCalcul pied = Prive("K");
    EXPECT_NEAR(pied.SousFigure->PoolValeurs[pied.IndicesValeurs[1] + 2], 0.6, 1e-12);
    EXPECT_NEAR(pied.SousFigure->PoolValeurs[pied.IndicesValeurs[1] + 3], 0.8, 1e-12);

    // A vector then a number: the vector's two values come first among the
    // object's own, the number after them.
    ASSERT_EQ(Execute("Début de [Prod]\r\nvec(u) vecteur donné\r\nk réel donné\r\n"
                      "vec(w) = kvec(u)\r\nDescription de l'interface\r\n"
                      "vec(w) produit de vec(u) par k\r\nVecteur\r\nNombre\r\nProduit\r\n"
                      "Fin de [Prod]\r\n"),
              0);
    Applique("vec(s) = vec(i)+2vec(j)");
    Applique("vec(z) produit de vec(s) par 3");
    ASSERT_NE(Objet("vec(z)"), 0);
    const int r = Prive("vec(z)").NombreValeursResultat;
    ASSERT_EQ(r, 2);
    EXPECT_EQ(Valeurs("vec(z)"), (std::vector<Real6>{3, 6, 1, 2, 3}));

    // A prototype used inside another one.
    ASSERT_EQ(Execute("Début de [Mil]\r\nA point donné\r\nB point donné\r\n"
                      "I milieu du segment [AB]\r\nDescription de l'interface\r\n"
                      "I mil de A et B\r\nA\r\nB\r\nI\r\nFin de [Mil]\r\n"
                      "Début de [Quart]\r\nA point donné\r\nB point donné\r\n"
                      "I mil de A et B\r\nJ mil de A et I\r\nDescription de l'interface\r\n"
                      "J quart de A et B\r\nA\r\nB\r\nJ\r\nFin de [Quart]\r\n"),
              0)
        << (Boites().empty() ? "" : Boites()[0].texte);
    Applique("G=(8,4)");
    Applique("W quart de P et G");
    ASSERT_NE(Objet("W"), 0);
    EXPECT_EQ(Valeurs("W"), (std::vector<Real6>{2, 1}));

    // An invalid private result still hands its values over, with its reason.
    ASSERT_EQ(Execute("Début de [Inter]\r\nA point donné\r\nB point donné\r\n"
                      "C point donné\r\nD point donné\r\n"
                      "M point d'intersection des droites (AB) et (CD)\r\n"
                      "Description de l'interface\r\nM inter de A, B, C et D\r\nA\r\nB\r\nC\r\n"
                      "D\r\nM\r\nFin de [Inter]\r\n"),
              0);
    for (const char* l : {"H=(0,4)", "Y inter de P, Q, C et H"})
        Applique(l);
    ASSERT_NE(Objet("Y"), 0);
    EXPECT_FALSE(Entree("Y").NonValide);
    const PrototypeCalcul inter = Prive("Y");
    Applique("H=(8,4)"); // (CH) parallel to (PQ)
    ASSERT_TRUE(Entree("Y").NonValide);
    EXPECT_EQ(Entree("Y").MotifNonValidite, 429);
    const int y = Objet("Y");
    SlotValeur(*f, y, 1) = 99;
    SlotValeur(*f, y, 2) = 99;
    CalculeObjet(*f, y);
    EXPECT_EQ(ValeurObjet(*f, y, 1), inter.SousFigure->PoolValeurs[inter.IndiceValeurResultat]);
    EXPECT_EQ(ValeurObjet(*f, y, 2), inter.SousFigure->PoolValeurs[inter.IndiceValeurResultat + 1]);
    EXPECT_NE(ValeurObjet(*f, y, 1), 99);

    // A polygon: the private result's pixels, and no other host object's.
    ASSERT_EQ(Execute("Début de [Tri]\r\nA point donné\r\nB point donné\r\n"
                      "C point donné\r\np polygone ABC\r\nDescription de l'interface\r\n"
                      "p tri de A, B et C\r\nA\r\nB\r\nC\r\np\r\nFin de [Tri]\r\n"),
              0);
    for (const char* l : {"p0 polygone PQC", "T tri de P, G et C", "p1 polygone PGC"})
        Applique(l);
    ASSERT_NE(Objet("T"), 0);
    const auto Pixels = [&](const char* nom) {
        std::vector<std::pair<int, int>> v;
        for (int k = 1; k <= Entree(nom).NombrePoints; ++k) {
            const PointTrace* p = calcul::PointObjet(*f, Objet(nom), k);
            v.emplace_back(int{p->x}, int{p->y});
        }
        return v;
    };
    const auto avant0 = Pixels("p0"), avant1 = Pixels("p1");
    ASSERT_FALSE(avant1.empty());
    CalculeObjet(*f, Objet("T"));
    EXPECT_EQ(Pixels("T"), avant1);
    EXPECT_EQ(Pixels("p0"), avant0);
    EXPECT_EQ(Pixels("p1"), avant1);
}

// An object made by a prototype whose result is a curve is sampled in the
// host's window, and again when the host's framing changes.
TEST_F(Pilote, APrototypeCurveFollowsTheHostFraming) {
    ASSERT_EQ(Execute("Début de [Par]\r\na réel donné\r\n"
                      "c courbe définie par Y=a*X, X décrivant [-1,1] (20 points, repère Roxy)\r\n"
                      "Description de l'interface\r\nc droite de pente a\r\nLa pente\r\n"
                      "La courbe\r\nFin de [Par]\r\n"),
              0)
        << (Boites().empty() ? "" : Boites()[0].texte + "|" + Boites()[0].legende);
    Applique("q droite de pente 2");
    const int q = Objet("q");
    ASSERT_NE(q, 0);
    ASSERT_NE(Entree("q").IndicePrototype, 0);
    EXPECT_EQ(Entree("q").CodeConstruction, 121);
    ASSERT_GT(Entree("q").NombrePoints, 0);
    const auto Pixel = [&](int k) {
        const PointTrace* p = calcul::PointObjet(*f, q, k);
        return std::pair<int, int>(int{p->x}, int{p->y});
    };
    const auto avant = Pixel(1);
    // The last point, X = 1 and Y = 2, lies 2 units right of and 4 above the first.
    const auto fin = Pixel(Entree("q").NombrePoints);
    EXPECT_NEAR(fin.first - avant.first, 2 * f->Echelle, 1.5);
    EXPECT_NEAR(avant.second - fin.second, 4 * f->Echelle, 1.5);
    f->OrigineX += 100;
    RecalculeCourbes(*f);
    EXPECT_EQ(Pixel(1).first, avant.first + 100);
}

// After a change of framing exactly the curve-like objects are computed again.
TEST_F(Pilote, FramingRecomputesCurvesOnly) {
    for (const char* l :
         {"A=(0,0)",
          "B=(1,0)",
          "C=(1,1)",
          "f fonction: x|->x^2",
          "g graphe de f sur [-2,2] (20 points, repère Roxy)",
          "p polygone ABC",
          "q polygone régulier à 5 sommets de centre A passant par B",
          "r repère (A,vec(A,B),vec(A,C)) (graduations: 1,1)",
          "h courbe paramétrée par X=cos(t), Y=sin(t), t décrivant [0,6] (20 points, repère "
          "Roxy)",
          "k courbe en polaires: rho=1, t décrivant [0,6] (20 points, repère Roxy)",
          "y courbe définie par Y=X, X décrivant [-1,1] (20 points, repère Roxy)",
          "u suite définie à partir de 0 par u(n)=n et le premier terme 0",
          "v graphe de la suite u sur [0,5] (repère Roxy)",
          "c cercle de centre A passant par B",
          "Q point libre sur le cercle c",
          "N milieu du segment [BQ]",
          "l lieu du point N, pilote Q (20 points)",
          "Droite (AB)",
          "P point libre sur la droite (AB)",
          "e cercle de centre B passant par C",
          "w rectangle de diagonale [AC]",
          "z droite munie du repère (A,vec(A,B)) graduation 1"})
        Applique(l);
    // Objects that no curve is built on, marked invalid: the computation of
    // one clears its mark.
    const std::map<std::string, bool> marques = {
        {"g", true},  {"p", true},  {"q", true},  {"r", true}, {"h", true},
        {"k", true},  {"y", true},  {"v", true},  {"l", true}, {"(AB)", false},
        {"P", false}, {"e", false}, {"w", false}, {"z", false}};
    for (const auto& [nom, courbe] : marques) {
        ASSERT_NE(Objet(nom), 0) << nom;
        ASSERT_FALSE(Entree(nom).NonValide) << nom;
        auto& o = f->ObjetsFigure[std::size_t(Objet(nom))];
        o.NonValide = true;
        o.MotifNonValidite = 1;
    }
    RecalculeCourbes(*f);
    for (const auto& [nom, courbe] : marques)
        EXPECT_EQ(Entree(nom).NonValide, !courbe)
            << nom << " code " << int(Entree(nom).CodeConstruction);
}

// The reasons' texts, byte for byte (the missing blank of 428 included).
TEST(MotifsDeNonValidite, Texts) {
    const std::pair<std::uint16_t, const char*> motifs[] = {
        {416, "motif de non validité non précisé"},
        {417, "demi-droite non valide:points confondus"},
        {418, "les points sont confondus"},
        {419, "les points sont alignés"},
        {420, "les points ne sont pas alignés"},
        {421, "au moins un des antécédents est non valide"},
        {422, "la somme des coefficients ne doit pas être nulle"},
        {423, "le rapport d'une homothétie ne peut pas être nul"},
        {424, "une distance ne peut pas être négative"},
        {425, "un calcul est impossible"},
        {426, "la courbe n'a aucun point"},
        {427, "angle non défini : points confondus"},
        {428, "les coefficients de X et Y ne doivent pas\nêtretous les deux nuls"},
        {429, "les deux droites ne sont pas sécantes"},
        {430, "la droite et le cercle ne sont pas sécants"},
        {431, "les deux cercles ne sont pas sécants"},
        {432, "le point n'est pas sur la droite"},
        {433, "le point n'est pas sur le cercle"},
        {434, "nombre de sommets incorrect"},
        {435, "découpage incorrect"},
        {436, "le point est sur la droite"},
        {437, "les cercles sont concentriques"},
        {438, "la droite est non valide: points confondus"},
        {439, "les deux vecteurs doivent être non nuls"},
        {440, "un arc de cercle ne peut avoir un rayon nul"},
        {441, "la droite est parallèle à l'axe des ordonnées"},
        {442, "le premier point ne fait pas partie de l'intersection"},
        {443, "le rapport d'une similitude ne peut pas être nul"},
        {444, "impossible de définir l'angle\nde la similitude"},
        {445, "un vecteur d'un repère ne doit pas être nul"},
        {446, "les axes du repère doivent être\nparallèles à ceux de Roxy"},
        {447, "hauteur et largeur doivent être\ndes nombres positifs"},
        {448, "les deux vecteurs du repère sont\ncolinéaires ou trop petits"},
        {449, "bornes incorrectes"},
        {450, "le rayon doit être un nombre positif"},
        {451, "il faut donner un vecteur non nul"},
        {452, "valeur hors limites"},
        {453, "indice du premier terme incorrect"},
        {454, "impossible de définir l'angle\nde la rotation"},
        {455, "l'objet qui décrit le lieu est\nindépendant du pilote"},
        {456, "pilote non valide"},
        {457, "impossible de calculer le rapport\nde l'homothétie : points confondus"},
        {458, "la valeur du rapport d'homothétie\nest hors limites"},
        {459, "les valeurs des bornes placent le graphe\nen dehors de la fenêtre de la figure."},
        {541, "Découpage incorrect"},
    };
    for (const auto& [id, texte] : motifs)
        EXPECT_EQ(TexteRessource(id).value_or(""), Cp(texte)) << id;
}

} // namespace
} // namespace kormila::test
