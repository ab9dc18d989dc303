#include "accessors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "figure_fixture.h"
#include "figure_text_cases.h"

namespace kormila {
namespace {

using test::FigureDeTest;

TEST(Names, SegmentOnTwoPointsIsFoundBothWaysAndByItsNotation) {
    FigureDeTest f;
    const int a = f.Ajoute(1, 1, "A", {0, 0});
    const int b = f.Ajoute(1, 1, "B", {3, 4});
    const int s = f.Ajoute(2, 47, "", {}, {a, b});
    EXPECT_EQ(NomObjet(*f, s), "AB");
    EXPECT_EQ(NomObjetNote(*f, s), "[AB]");
    EXPECT_EQ(NomDeuxPoints(*f, s), "BA");
    const std::pair<const char*, int> cas[] = {
        {"AB", s}, {"BA", s}, {"[AB]", s}, {"[BA]", s}, {"(AB)", 0}, {"[AB)", 0},
        {"A", a},  {"B", b},  {"C", 0},    {"", 0},     {"[]", 0},   {"[A", 0},
    };
    for (auto [nom, objet] : cas)
        EXPECT_EQ(ObjetDeNom(*f, nom), objet) << nom;
    EXPECT_EQ(LongueurVecteur(*f, a, b), 5);
    // A damaged entry naming itself or a later object names nothing there.
    f->PoolAntecedents[f->ObjetsFigure[s].DebutAntecedents] = static_cast<std::uint8_t>(s);
    EXPECT_EQ(NomObjet(*f, s), "B");
    EXPECT_EQ(NomDeuxPoints(*f, s), "B");
}

TEST(Names, HalfLineIsFoundFromItsOriginOnly) {
    FigureDeTest f;
    const int a = f.Ajoute(1, 1, "A", {0, 0});
    const int b = f.Ajoute(1, 1, "B", {1, 0});
    const int d = f.Ajoute(4, 46, "", {0, 0, 1, 0}, {a, b});
    const int l = f.Ajoute(3, 38, "", {0, 0, 1, 0}, {b, a});
    EXPECT_EQ(NomObjetNote(*f, d), "[AB)");
    EXPECT_EQ(NomObjetNote(*f, l), "(BA)");
    const std::pair<const char*, int> cas[] = {
        {"[AB)", d}, {"(BA]", d}, {"[BA)", 0}, {"(AB]", 0},
        {"(BA)", l}, {"(AB)", l}, {"AB", l},   {"BA", l},
    };
    for (auto [nom, objet] : cas)
        EXPECT_EQ(ObjetDeNom(*f, nom), objet) << nom;
    // Without the line, "AB" reaches the half-line and "BA" does not.
    f->NombreObjets = static_cast<std::uint8_t>(d);
    EXPECT_EQ(ObjetDeNom(*f, "AB"), d);
    EXPECT_EQ(ObjetDeNom(*f, "BA"), 0);
}

TEST(Names, VectorsLabelsAndLongNames) {
    FigureDeTest f;
    const int u = f.Ajoute(14, 95, "u", {1, 2});
    const int c = f.Ajoute(1, 1, "C Centre", {0, 0});
    const int long10 = f.Ajoute(8, 115, "Abcdefghij", {1});
    const int ancien = f.Ajoute(1, 1, "P", {0, 0});
    const int recent = f.Ajoute(1, 1, "P", {1, 1});
    EXPECT_EQ(NomObjetVec(*f, u), "vec(u)");
    EXPECT_EQ(NomObjetNote(*f, u), "vec(u)");
    EXPECT_EQ(ObjetDeNom(*f, "vec(u)"), u);
    EXPECT_EQ(ObjetDeNom(*f, "u"), 0);
    EXPECT_EQ(ObjetDeGenreEtNom(*f, 14, "u"), u);
    EXPECT_EQ(NomObjet(*f, c), "C");
    EXPECT_EQ(LibelleAffiche(*f, c), "Centre");
    EXPECT_EQ(LibelleAffiche(*f, u), "");
    EXPECT_EQ(ObjetDeNom(*f, "Abcdefghijkl"), long10);
    EXPECT_EQ(ObjetDeNom(*f, "P"), recent);
    EXPECT_NE(ancien, recent);
    EXPECT_EQ(NomObjet(*f, 0), "");
    EXPECT_EQ(NomObjet(*f, f->NombreObjets + 1), "");
    EXPECT_EQ(ObjetDeNom(*f, "Roxy"), 4);
    EXPECT_EQ(ObjetDeNom(*f, "vec(i)"), 5);
}

TEST(Accessors, PixelMapsClampAndInvert) {
    FigureDeTest f;
    f->Echelle = 16;
    f->OrigineX = 200;
    f->OrigineY = 100;
    EXPECT_EQ(XFenetre(*f, 1.5), 224);
    EXPECT_EQ(YFenetre(*f, 1.5), 76);
    EXPECT_EQ(XFenetre(*f, -1.0 / 32), 200); // 199.5 rounds away from zero
    EXPECT_EQ(XFenetre(*f, 1e6), 30000);
    EXPECT_EQ(YFenetre(*f, 1e6), -30000);
    EXPECT_DOUBLE_EQ(XFigure(*f, 224), 1.5);
    EXPECT_DOUBLE_EQ(YFigure(*f, 76), 1.5);
}

TEST(Accessors, DirectionVectorsByGenre) {
    FigureDeTest f;
    const int a = f.Ajoute(1, 1, "A", {1, 1});
    const int b = f.Ajoute(1, 1, "B", {1, 1});
    const int d = f.Ajoute(3, 111, "d", {0, 0, 9, 9, 3, 4, 1});
    Real6 x = 7, y = 7;
    bool nul = false;
    VecteurUnitaire(*f, a, b, x, y, nul);
    EXPECT_TRUE(nul);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    VecteurUnitaire(*f, d, 0, x, y, nul);
    EXPECT_FALSE(nul);
    EXPECT_DOUBLE_EQ(x, 0.6);
    EXPECT_DOUBLE_EQ(y, 0.8);
    VecteurDirecteur(*f, 3, 0, x, y); // oy keeps its direction in values 3 and 4
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 1);
    VecteurDirecteur(*f, 5, 0, x, y);
    EXPECT_EQ(x, 1);
    EXPECT_EQ(y, 0);
    x = y = 7;
    VecteurDirecteur(*f, a, 0, x, y); // a point has no direction of its own
    EXPECT_EQ(x, 7);
    EXPECT_EQ(y, 7);
    f->ObjetsFigure[a].UniteObjet = 7;
    EXPECT_EQ(UniteLongueur(*f, a), 1);
    SlotValeur(*f, 7, 1) = 2.5;
    EXPECT_EQ(UniteLongueur(*f, a), 2.5);
    EXPECT_EQ(UniteLongueur(*f, b), 1);
}

TEST(Accessors, DirectAntecedents) {
    FigureDeTest f;
    const int a = f.Ajoute(1, 1, "A", {0, 0});
    const int k = f.Ajoute(8, 115, "k", {2});
    const int m = f.Ajoute(1, 1, "M", {0, 0});
    f.AjouteExpression(m, {k, m}); // a free point names itself in its own expression
    const int n = f.Ajoute(8, 89, "n", {0}, {a});
    f.AjouteExpression(n, {k, 6});
    f->ObjetsFigure[n].UniteObjet = 7;

    Ensemble e;
    EnsembleAntecedents(*f, m, e);
    EXPECT_EQ(e, Ensemble().set(k));
    EnsembleAntecedents(*f, n, e);
    EXPECT_EQ(e, Ensemble().set(a).set(k).set(6).set(7));
    std::uint8_t nombre = 0;
    std::array<std::uint8_t, 256> liste{};
    ListeAntecedents(*f, n, nombre, liste);
    ASSERT_EQ(nombre, 4);
    EXPECT_EQ((std::array<int, 4>{liste[0], liste[1], liste[2], liste[3]}),
              (std::array<int, 4>{6, 7, a, k}));
    EXPECT_EQ(PlusPetitElement(e), 6);
    EXPECT_TRUE(EstLibreOuDependant(*f, a));
    EXPECT_TRUE(EstLibreOuDependant(*f, n));
    EXPECT_FALSE(EstLibreOuDependant(*f, 2));
    EXPECT_TRUE(SansRepereUtilisateur(*f));
    EXPECT_TRUE(SansUniteAccessible(*f));
    const int u = f.Ajoute(10, 93, "U", {2});
    EXPECT_FALSE(SansUniteAccessible(*f));
    f->ObjetsFigure[u].Drapeaux = 4; // access forbidden
    EXPECT_TRUE(SansUniteAccessible(*f));
    f.Ajoute(7, 92, "R", {0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 1, 1});
    EXPECT_FALSE(SansRepereUtilisateur(*f));
}

} // namespace
} // namespace kormila

namespace kormila::test {
namespace {

class AccesseursParTexte : public CasDeTexte {};

TEST_F(AccesseursParTexte, NamesDirectionsAndUnitsOfObjectsMadeFromText) {
    for (const char* l : {"A=(0,0)", "B=(3,4)", "d droite (AB)", "Demi-droite [AB)"})
        Applique(l);
    // A named line is no line on two points: its notation finds the half-line's
    // reversed form only.
    EXPECT_EQ(Objet("(AB)"), 0);
    EXPECT_EQ(Objet("[AB)"), Objet("d") + 1);
    EXPECT_EQ(Objet("(BA]"), Objet("d") + 1);
    EXPECT_EQ(Objet("BA"), 0);

    // A point on a graduated line steps by its graduation vector, not its unit direction.
    Verifie({"a graduated line",
             {"A=(0,0)", "B=(3,4)", "g droite munie du repère (A,vec(A,B)) graduation 1",
              "N point d'abscisse 2 dans le repère g"},
             "N",
             {{1, 6}, {2, 8}}});
    // A length unit the user may not reach leaves lengths in Uoxy.
    Verifie({"a forbidden unit",
             {"A=(0,0)", "B=(3,4)", "U unité de longueur (vecteur unitaire 2vec(i))",
              "Objets d'accès interdit: U", "l = AB"},
             "l",
             {{1, 5}}});
    EXPECT_EQ(Entree("l").UniteObjet, 7);
}

} // namespace
} // namespace kormila::test

namespace kormila {
namespace {

using test::FigureDeTest;

TEST(Accessors, ReadingsPastThePoolsStayInside) {
    FigureDeTest f;
    const int a = f.Ajoute(1, 1, "A", {1, 2});
    const int b = f.Ajoute(1, 1, "B", {4, 6});
    const int s = f.Ajoute(2, 47, "", {}, {a, b});
    f->ObjetsFigure[s].DebutAntecedents = static_cast<std::uint16_t>(kLimiteAntecedents - 1);
    f->PoolAntecedents[kLimiteAntecedents - 1] = static_cast<std::uint8_t>(a);
    f->PoolAntecedents[kLimiteAntecedents] = static_cast<std::uint8_t>(b);
    EXPECT_EQ(Antecedent2(*f, s), b);
    EXPECT_EQ(Antecedent3(*f, s), 0);
    f->ObjetsFigure[s].DebutAntecedents = 0;
    EXPECT_EQ(Antecedent1(*f, s), 0);
    f->ObjetsFigure[a].IndiceValeur = static_cast<std::uint16_t>(kLimiteValeurs - 1);
    EXPECT_EQ(ValeurObjet8(*f, a), 0);
    f->Echelle = 0;
    EXPECT_FALSE(std::isfinite(XFigure(*f, 1)));
    EXPECT_EQ(XFenetre(*f, std::nan("")), 0);
}

} // namespace
} // namespace kormila
