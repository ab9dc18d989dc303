/*
 * Tests the read-only accessors of a figure: name, label and notation lookups, pixel and figure
 * coordinate maps, direction and unit vectors, length units, and antecedent sets and lists. Most
 * cases build a figure by hand with FigureDeTest::Ajoute, whose first argument is the genre and
 * whose result is the new object's index, then write fields or pool entries directly to reach
 * damaged or boundary states. The fixture figure already holds objects such as 1 o, 2 ox, 3 oy, 4
 * Roxy, 5 vec(i), 6 j, 7 Uoxy and 8 time, so added objects are numbered after them. The last test
 * builds its figures from text lines through CasDeTexte instead.
 */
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
    // The unnamed segment takes its name from its two points in order, while NomDeuxPoints gives
    // them reversed.
    EXPECT_EQ(NomObjet(*f, s), "AB");
    EXPECT_EQ(NomObjetNote(*f, s), "[AB]");
    EXPECT_EQ(NomDeuxPoints(*f, s), "BA");
    // Either point order finds the segment, bare or in square brackets; other bracket shapes, an
    // unknown name, an unclosed bracket and the empty name give 0, so the segment's empty text is
    // not matched.
    const std::pair<const char*, int> cas[] = {
        {"AB", s}, {"BA", s}, {"[AB]", s}, {"[BA]", s}, {"(AB)", 0}, {"[AB)", 0},
        {"A", a},  {"B", b},  {"C", 0},    {"", 0},     {"[]", 0},   {"[A", 0},
    };
    for (auto [nom, objet] : cas)
        EXPECT_EQ(ObjetDeNom(*f, nom), objet) << nom;
    // A at (0,0) and B at (3,4) are 5 apart.
    EXPECT_EQ(LongueurVecteur(*f, a, b), 5);
    // A damaged entry naming itself or a later object names nothing there.
    f->PoolAntecedents[f->ObjetsFigure[s].DebutAntecedents] = static_cast<std::uint8_t>(s);
    // With its first antecedent unusable, the segment is named from B alone.
    EXPECT_EQ(NomObjet(*f, s), "B");
    EXPECT_EQ(NomDeuxPoints(*f, s), "B");
}

TEST(Names, HalfLineIsFoundFromItsOriginOnly) {
    FigureDeTest f;
    const int a = f.Ajoute(1, 1, "A", {0, 0});
    const int b = f.Ajoute(1, 1, "B", {1, 0});
    // The half-line's antecedents are A then B, so A is its origin; the line's are B then A.
    const int d = f.Ajoute(4, 46, "", {0, 0, 1, 0}, {a, b});
    const int l = f.Ajoute(3, 38, "", {0, 0, 1, 0}, {b, a});
    EXPECT_EQ(NomObjetNote(*f, d), "[AB)");
    EXPECT_EQ(NomObjetNote(*f, l), "(BA)");
    // Only notations with the closed bracket at A reach the half-line, [AB) and its mirror (BA];
    // the line answers to round brackets and bare names in either order.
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
    // The vector answers to its bare name only through the genre lookup below.
    EXPECT_EQ(ObjetDeNom(*f, "u"), 0);
    EXPECT_EQ(ObjetDeGenreEtNom(*f, 14, "u"), u);
    // Text after the first space is the label, not part of the name.
    EXPECT_EQ(NomObjet(*f, c), "C");
    EXPECT_EQ(LibelleAffiche(*f, c), "Centre");
    EXPECT_EQ(LibelleAffiche(*f, u), "");
    // A 12-character search finds the 10-character name it begins with.
    EXPECT_EQ(ObjetDeNom(*f, "Abcdefghijkl"), long10);
    // Of two objects with the same name, the one created later is found.
    EXPECT_EQ(ObjetDeNom(*f, "P"), recent);
    EXPECT_NE(ancien, recent);
    // Index 0 and one past NombreObjets both give an empty name.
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
    // x = 200 + 1.5 * 16 = 224; y runs up the screen, so 100 - 24 = 76.
    EXPECT_EQ(XFenetre(*f, 1.5), 224);
    EXPECT_EQ(YFenetre(*f, 1.5), 76);
    EXPECT_EQ(XFenetre(*f, -1.0 / 32), 200); // 199.5 rounds away from zero
    // Coordinates far out are clamped to 30000 on either side.
    EXPECT_EQ(XFenetre(*f, 1e6), 30000);
    EXPECT_EQ(YFenetre(*f, 1e6), -30000);
    // The inverse maps give (224 - 200) / 16 = 1.5 and (100 - 76) / 16 = 1.5.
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
    // A and B coincide, so the zero vector sets nul and also overwrites the 7s with 0.
    VecteurUnitaire(*f, a, b, x, y, nul);
    EXPECT_TRUE(nul);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    // The line's vector (3,4) sits in its values 5 and 6; dividing by its length 5 gives (0.6,
    // 0.8).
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
    // UniteObjet 7 points a at object 7, whose value 1 is the unit; rewriting that slot to 2.5
    // changes what a reads, while b, not pointed at 7, still reads 1.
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
    // The self-reference in m's only expression is skipped, leaving k.
    EnsembleAntecedents(*f, m, e);
    EXPECT_EQ(e, Ensemble().set(k));
    // n's set joins its antecedent a, the objects named in its expression (k and 6) and its unit
    // 7.
    EnsembleAntecedents(*f, n, e);
    EXPECT_EQ(e, Ensemble().set(a).set(k).set(6).set(7));
    std::uint8_t nombre = 0;
    std::array<std::uint8_t, 256> liste{};
    // The list holds the same objects in ascending index order: the fixture objects 6 and 7 come
    // before a and k.
    ListeAntecedents(*f, n, nombre, liste);
    ASSERT_EQ(nombre, 4);
    EXPECT_EQ((std::array<int, 4>{liste[0], liste[1], liste[2], liste[3]}),
              (std::array<int, 4>{6, 7, a, k}));
    EXPECT_EQ(PlusPetitElement(e), 6);
    EXPECT_TRUE(EstLibreOuDependant(*f, a));
    EXPECT_TRUE(EstLibreOuDependant(*f, n));
    EXPECT_FALSE(EstLibreOuDependant(*f, 2));
    // The fixture's Roxy, a genre 7 object, does not count as a user frame.
    EXPECT_TRUE(SansRepereUtilisateur(*f));
    EXPECT_TRUE(SansUniteAccessible(*f));
    const int u = f.Ajoute(10, 93, "U", {2});
    EXPECT_FALSE(SansUniteAccessible(*f));
    f->ObjetsFigure[u].Drapeaux = 4; // access forbidden
    EXPECT_TRUE(SansUniteAccessible(*f));
    // A genre 7 object added to the figure makes SansRepereUtilisateur false.
    f.Ajoute(7, 92, "R", {0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 1, 1});
    EXPECT_FALSE(SansRepereUtilisateur(*f));
}

// Every reading of one figure, by value, name or notation, with what it must give.
TEST(Accessors, ReadingsOfOneFigure) {
    FigureDeTest f;
    const int a = f.Ajoute(1, 1, "A", {1, 2});
    const int b = f.Ajoute(1, 1, "B", {4, 6});
    const int s = f.Ajoute(2, 47, "s", {}, {a, b}); // its own text is never its name
    const int l = f.Ajoute(3, 38, "", {1, 2, 0.6, 0.8}, {a, b});
    const int h = f.Ajoute(4, 46, "", {4, 6, -0.6, -0.8}, {b, a});
    const int u = f.Ajoute(14, 95, "u", {2, -1});
    const int g = f.Ajoute(3, 111, "d", {0, 0, 1, 0, 2, 0, 1});
    // Two spaces after the name: the label keeps the second one, as the name table below expects.
    const int c = f.Ajoute(1, 1, "C  Centre", {0, 0});
    const int c2 = f.Ajoute(1, 1, "D a b", {0, 0});
    const int c3 = f.Ajoute(1, 1, "E ", {0, 0});
    // A leading space leaves the name empty.
    const int c4 = f.Ajoute(1, 1, " X", {0, 0});
    const int vide = f.Ajoute(2, 47, "", {}, {c, c2}); // segment on C and D
    const int p = f.Ajoute(1, 1, "PQRS", {0, 0});
    const int q = f.Ajoute(1, 1, "TUVW", {1, 0});
    const int pq = f.Ajoute(2, 47, "", {}, {p, q});
    const int ab = f.Ajoute(1, 1, "AB", {9, 9}); // a point named as the segment is
    const int a2 = f.Ajoute(1, 1, "A", {5, 5});
    const int z = f.Ajoute(1, 1, "Z", {0, 0});
    const int z2 = f.Ajoute(1, 1, "Y", {3e-11, 4e-11});
    const int z3 = f.Ajoute(1, 1, "W", {1e-10, 0});
    // A 120-character label is read back cut to 80 characters.
    const int lg = f.Ajoute(1, 1, std::string("L ") + std::string(120, 'x'), {0, 0});
    const int ba = f.Ajoute(2, 47, "", {}, {b, a});
    const int dix = f.Ajoute(1, 1, "K123456789", {0, 0});
    f->OrigineX = 300;
    f->OrigineY = 200;
    f->Echelle = 2;

    // Byte copy of the whole figure after setup, compared at the end to show that no reading
    // writes to it.
    std::vector<unsigned char> octets(sizeof(Figure));
    std::memcpy(octets.data(), &*f, sizeof(Figure));

    struct CasNombre {
        const char* quoi;
        std::function<Real6()> lit;
        Real6 attendu;
    };
    // vx and vy start from 7 and 8 so a case can show VecteurDirecteur left them alone, as for the
    // half-line h and the segment s; the graduated line g gives (2,0) and line l its stored (0.6,
    // 0.8).
    auto vx = [&](int i, int j) {
        Real6 x = 7, y = 8;
        VecteurDirecteur(*f, i, j, x, y);
        return x;
    };
    auto vy = [&](int i, int j) {
        Real6 x = 7, y = 8;
        VecteurDirecteur(*f, i, j, x, y);
        return y;
    };
    // ux starts nul at true, so a case expecting nul false shows the call cleared it; a true nul
    // adds 100 to the reading and fails the case.
    auto ux = [&](int i, int j, bool& nul) {
        Real6 x = 0, y = 0;
        nul = true;
        VecteurUnitaire(*f, i, j, x, y, nul);
        return x;
    };
    bool nul = false;
    // A's third value is B's first, 4, and the segment's third antecedent is l's first, A. With
    // origin (300,200) and scale 2, 0.25 maps to 300.5 and rounds away from zero to 301, 100.25
    // maps to y = 200 - 200.5 = -0.5 and rounds to -1, and 14849.75 maps to 29999.5, rounding to
    // the 30000 bound. A vector exactly 1e-10 long still counts as nonzero.
    const CasNombre nombres[] = {
        {"Roxy value 3", [&] { return ValeurObjet3(*f, 4); }, 1},
        {"Roxy value 6", [&] { return ValeurObjet6(*f, 4); }, 1},
        {"oy value 3", [&] { return ValeurObjet3(*f, 3); }, 0},
        {"oy value 4", [&] { return ValeurObjet4(*f, 3); }, 1},
        {"Uoxy value 1", [&] { return ValeurObjet1(*f, 7); }, 1},
        {"A value 3 runs on into B's", [&] { return ValeurObjet3(*f, a); }, 4},
        {"segment antecedent 1", [&] { return Antecedent1(*f, s); }, Real6(a)},
        {"segment antecedent 2", [&] { return Antecedent2(*f, s); }, Real6(b)},
        {"segment antecedent 3 runs on", [&] { return Antecedent3(*f, s); }, Real6(a)},
        {"XFenetre 15", [&] { return XFenetre(*f, 15); }, 330},
        {"XFenetre 300.5", [&] { return XFenetre(*f, 0.25); }, 301},
        {"XFenetre -0.5", [&] { return XFenetre(*f, -150.25); }, -1},
        {"XFenetre 40300", [&] { return XFenetre(*f, 20000); }, 30000},
        {"XFenetre -39700", [&] { return XFenetre(*f, -20000); }, -30000},
        {"XFenetre 29999.5", [&] { return XFenetre(*f, 14849.75); }, 30000},
        {"XFenetre 1e30", [&] { return XFenetre(*f, 1e30); }, 30000},
        {"YFenetre 10", [&] { return YFenetre(*f, 10); }, 180},
        {"YFenetre 200.5", [&] { return YFenetre(*f, -0.25); }, 201},
        {"YFenetre -0.5", [&] { return YFenetre(*f, 100.25); }, -1},
        {"YFenetre 40200", [&] { return YFenetre(*f, -20000); }, 30000},
        {"YFenetre -39800", [&] { return YFenetre(*f, 20000); }, -30000},
        {"XFigure 330", [&] { return XFigure(*f, 330); }, 15},
        {"XFigure 299", [&] { return XFigure(*f, 299); }, -0.5},
        {"YFigure 180", [&] { return YFigure(*f, 180); }, 10},
        {"YFigure 201", [&] { return YFigure(*f, 201); }, -0.5},
        {"round trip -30000", [&] { return XFenetre(*f, XFigure(*f, -30000)); }, -30000},
        {"round trip 417", [&] { return XFenetre(*f, XFigure(*f, 417)); }, 417},
        {"AB x", [&] { return vx(a, b); }, 3},
        {"AB y", [&] { return vy(a, b); }, 4},
        {"BA x", [&] { return vx(b, a); }, -3},
        {"j y", [&] { return vy(6, 0); }, 1},
        {"u x", [&] { return vx(u, 0); }, 2},
        {"u y", [&] { return vy(u, 0); }, -1},
        {"line AB x", [&] { return vx(l, 0); }, 0.6},
        {"line AB y", [&] { return vy(l, 0); }, 0.8},
        {"ox x", [&] { return vx(2, 0); }, 1},
        {"ox y", [&] { return vy(2, 0); }, 0},
        {"graduated line x", [&] { return vx(g, 0); }, 2},
        {"half-line keeps x", [&] { return vx(h, 0); }, 7},
        {"segment keeps y", [&] { return vy(s, 0); }, 8},
        {"|AB|", [&] { return LongueurVecteur(*f, a, b); }, 5},
        {"|u|", [&] { return LongueurVecteur(*f, u, 0); }, std::sqrt(5.0)},
        {"|A| of a point alone", [&] { return LongueurVecteur(*f, a, 0); }, 0},
        {"unit AB", [&] { return ux(a, b, nul) + (nul ? 100 : 0); }, 0.6},
        {"unit at 1e-10", [&] { return ux(z, z3, nul) + (nul ? 100 : 0); }, 1},
        {"no unit", [&] { return UniteLongueur(*f, a); }, 1},
    };
    // Each reading must lie within 1e-9 of its expected value, scaled up by that value when it
    // exceeds 1.
    for (const auto& cas : nombres)
        EXPECT_NEAR(cas.lit(), cas.attendu, 1e-9 * std::max(1.0, std::abs(cas.attendu)))
            << cas.quoi;
    EXPECT_EQ(XFigure(*f, 300), 0);
    // Below 1e-10 the vector comes back as it is.
    EXPECT_EQ(ux(z, z2, nul), 3e-11);
    EXPECT_TRUE(nul);
    EXPECT_EQ(IndiceExpression3(*f, a), f->ObjetsFigure[a].PremiereExpression + 2);

    struct CasNom {
        Nom80 (*lit)(const Figure&, int);
        int i;
        const char* attendu;
    };
    // s and l are named AB from their points, though s's text is s, and h, on B then A, is BA; the
    // unnamed segment on C and D is CD. NomObjetNote marks the line (AB) and the half-line from B
    // [BA), and leaves ox, d and A bare, while NomDeuxPoints reverses the two points.
    const CasNom noms[] = {
        {NomObjet, 1, "o"},
        {NomObjet, 4, "Roxy"},
        {NomObjet, 8, "time"},
        {NomObjet, s, "AB"},
        {NomObjet, l, "AB"},
        {NomObjet, h, "BA"},
        {NomObjet, g, "d"},
        {NomObjet, c4, ""},
        {NomObjet, vide, "CD"},
        {LibelleAffiche, c, " Centre"},
        {LibelleAffiche, c2, "a b"},
        {LibelleAffiche, c3, ""},
        {LibelleAffiche, c4, ""},
        {LibelleAffiche, a, ""},
        {LibelleAffiche, s, ""},
        {LibelleAffiche, 0, ""},
        {LibelleAffiche, f->NombreObjets + 1, ""},
        {NomObjetVec, 5, "vec(i)"},
        {NomObjetVec, a, "A"},
        {NomObjetVec, s, "AB"},
        {NomObjetNote, l, "(AB)"},
        {NomObjetNote, h, "[BA)"},
        {NomObjetNote, 2, "ox"},
        {NomObjetNote, g, "d"},
        {NomObjetNote, a, "A"},
        {NomDeuxPoints, s, "BA"},
        {NomDeuxPoints, h, "AB"},
    };
    for (const auto& cas : noms)
        EXPECT_EQ(cas.lit(*f, cas.i), cas.attendu) << cas.i << " " << cas.attendu;
    EXPECT_EQ(LibelleAffiche(*f, lg), std::string(80, 'x'));

    // Plain names find the last object created with them, so A gives a2 and AB the point named AB
    // rather than the segment. A lowercase a, the bare i of vec(i), the named line's (d) and
    // malformed brackets give 0, and [AB) gives 0 because the half-line starts at B. [PQRSTUVW]
    // joins two 4-character point names.
    const std::pair<const char*, int> recherches[] = {
        {"A", a2},                      // the one created last
        {"a", 0},           {"AB", ab}, // plain names before two-point ones
        {"BA", ba},         {"o", 1},           {"Roxy", 4},
        {"time", 8},        {"i", 0},           {"d", g},
        {"(d)", 0},         {"[AB]", s},        {"[BA]", s},
        {"(AB)", l},        {"(BA)", l},        {"[AB)", 0},
        {"[BA)", h},        {"(AB]", h},        {"(BA]", 0},
        {"()", 0},          {"(]", 0},          {"(A", 0},
        {"(AB", 0},         {"[AB}", 0},        {"(AB)x", 0},
        {"{AB}", 0},        {"CD", vide},       {"DC", vide},
        {"[PQRSTUVW]", pq}, {"(PQRSTUVWX)", 0}, {"vec(u)abcdefgh", 0},
        {"", c4}, // an empty name is that of the last object without one
    };
    for (auto [nom, objet] : recherches)
        EXPECT_EQ(ObjetDeNom(*f, nom), objet) << nom;
    // So the earlier segment s, not ba, answers [BA], while the bare BA above found ba.
    EXPECT_EQ(ObjetDeNotation(*f, "[BA]"), s); // notations search upwards
    EXPECT_EQ(ObjetDeNotation(*f, "[AB]"), s);

    // The genre filter skips other kinds: genre 2 AB passes over the point named AB to reach s,
    // genre 5 has no A, a vector is found as u but not vec(u), and the 12-character K123456789ab
    // finds dix.
    const std::tuple<int, const char*, int> parGenre[] = {
        {1, "A", a2},   {5, "A", 0},    {2, "AB", s},
        {2, "BA", ba},  {14, "u", u},   {14, "vec(u)", 0},
        {1, "o", 1},    {7, "Roxy", 4}, {1, "K123456789ab", dix},
        {1, "PQRS", p},
    };
    for (auto [genre, nom, objet] : parGenre)
        EXPECT_EQ(ObjetDeGenreEtNom(*f, static_cast<std::uint8_t>(genre), nom), objet) << nom;

    // Nothing read changed the figure.
    EXPECT_EQ(std::memcmp(octets.data(), &*f, sizeof(Figure)), 0);
}

TEST(Accessors, ReadingsPastThePoolsStayInside) {
    FigureDeTest f;
    const int a = f.Ajoute(1, 1, "A", {1, 2});
    const int b = f.Ajoute(1, 1, "B", {4, 6});
    const int s = f.Ajoute(2, 47, "", {}, {a, b});
    // The segment's antecedents start at the pool's last regular slot, so Antecedent2 reads the
    // slot at kLimiteAntecedents and Antecedent3, one further, gives 0.
    f->ObjetsFigure[s].DebutAntecedents = static_cast<std::uint16_t>(kLimiteAntecedents - 1);
    f->PoolAntecedents[kLimiteAntecedents - 1] = static_cast<std::uint8_t>(a);
    f->PoolAntecedents[kLimiteAntecedents] = static_cast<std::uint8_t>(b);
    EXPECT_EQ(Antecedent2(*f, s), b);
    EXPECT_EQ(Antecedent3(*f, s), 0);
    f->ObjetsFigure[s].DebutAntecedents = 0;
    EXPECT_EQ(Antecedent1(*f, s), 0);
    // Value 8 of values starting at kLimiteValeurs - 1 falls past the pool and reads as 0.
    f->ObjetsFigure[a].IndiceValeur = static_cast<std::uint16_t>(kLimiteValeurs - 1);
    EXPECT_EQ(ValeurObjet8(*f, a), 0);
    // With scale 0 the inverse map, pixel minus origin divided by the scale, is not finite; a NaN
    // coordinate maps to pixel 0.
    f->Echelle = 0;
    EXPECT_FALSE(std::isfinite(XFigure(*f, 1)));
    EXPECT_EQ(XFenetre(*f, std::nan("")), 0);
}

TEST(Accessors, AntecedentSetsAndLists) {
    FigureDeTest f;
    const int a = f.Ajoute(1, 1, "A", {0, 0});
    const int b = f.Ajoute(1, 1, "B", {1, 0});
    const int k = f.Ajoute(8, 115, "k", {2});
    const int u = f.Ajoute(10, 93, "U", {2.5});
    const int v = f.Ajoute(8, 74, "v", {0}); // free variable naming itself first
    f.AjouteExpression(v, {v, k});
    f.AjouteExpression(v, {a});
    const int w = f.Ajoute(8, 74, "w", {0}); // the same, made by a prototype
    f.AjouteExpression(w, {w, k});
    f->ObjetsFigure[w].IndicePrototype = 1;
    const int x = f.Ajoute(1, 30, "X", {0, 0}, {2, 3});
    const int m = f.Ajoute(1, 10, "M", {0, 0}, {b, a, 0});
    f->ObjetsFigure[m].UniteObjet = static_cast<std::uint8_t>(u);
    const int n = f.Ajoute(8, 89, "n", {0}, {m});
    f->ObjetsFigure[n].UniteObjet = static_cast<std::uint8_t>(u);
    f.AjouteExpression(n, {n + 1, n}); // itself and a later object
    const int r = f.Ajoute(8, 89, "r", {0});
    f->ObjetsFigure[r].UniteObjet = static_cast<std::uint8_t>(u);

    Ensemble e;
    // v's self-reference sits in its first expression, so v stays in the set with k and a.
    EnsembleAntecedents(*f, v, e);
    EXPECT_EQ(e, Ensemble().set(v).set(k).set(a)); // only the last expression is exempt
    // w's only expression names w, yet w stays in the set once IndicePrototype is set.
    EnsembleAntecedents(*f, w, e);
    EXPECT_EQ(e, Ensemble().set(w).set(k));
    // x's set is its two antecedents, objects 2 and 3, yet x counts as neither free nor dependent.
    EnsembleAntecedents(*f, x, e);
    EXPECT_EQ(e, Ensemble().set(2).set(3));
    EXPECT_FALSE(EstLibreOuDependant(*f, x));
    EXPECT_TRUE(EstLibreOuDependant(*f, r)); // through its unit alone
    // m's 0 antecedent is dropped and its unit u is added, and the list orders them a, b, u by
    // index.
    EnsembleAntecedents(*f, m, e);
    EXPECT_EQ(e, Ensemble().set(a).set(b).set(u));

    // nombre starts at 99 to show each call overwrites it.
    std::uint8_t nombre = 99;
    std::array<std::uint8_t, 256> liste{};
    ListeAntecedents(*f, m, nombre, liste);
    ASSERT_EQ(nombre, 3);
    EXPECT_EQ((std::array<int, 3>{liste[0], liste[1], liste[2]}), (std::array<int, 3>{a, b, u}));
    ListeAntecedents(*f, n, nombre, liste); // a later object is left out
    ASSERT_EQ(nombre, 2);
    // u comes before m by index; n itself and the later n + 1 are both left out.
    EXPECT_EQ((std::array<int, 2>{liste[0], liste[1]}), (std::array<int, 2>{u, m}));
    ListeAntecedents(*f, a, nombre, liste);
    EXPECT_EQ(nombre, 0);

    // The smallest member is returned; 255 is a valid member, and an empty set gives 0, the same
    // as a set holding 0.
    EXPECT_EQ(PlusPetitElement(Ensemble().set(5).set(200)), 5);
    EXPECT_EQ(PlusPetitElement(Ensemble().set(255)), 255);
    EXPECT_EQ(PlusPetitElement(Ensemble().set(0).set(3)), 0);
    EXPECT_EQ(PlusPetitElement(Ensemble()), 0);

    f->ObjetsFigure[u].Drapeaux = kDrapeauAccesInterdit;
    f.Ajoute(10, 93, "U2", {1});
    EXPECT_FALSE(SansUniteAccessible(*f)); // one allowed is enough
    // A graduated line, genre 3, does not count as a user frame.
    f.Ajoute(3, 111, "g", {0, 0, 1, 0, 1, 0, 1});
    EXPECT_TRUE(SansRepereUtilisateur(*f));
}

} // namespace
} // namespace kormila

namespace kormila::test {
namespace {

// Adds no members to CasDeTexte.
class AccesseursParTexte : public CasDeTexte {};

TEST_F(AccesseursParTexte, NamesDirectionsAndUnitsOfObjectsMadeFromText) {
    // The lines are applied in order, so d is the line and the half-line is made right after it.
    for (const char* l : {"A=(0,0)", "B=(3,4)", "d droite (AB)", "Demi-droite [AB)"})
        Applique(l);
    // A named line is no line on two points: its notation finds the half-line's
    // reversed form only.
    EXPECT_EQ(Objet("(AB)"), 0);
    // The half-line is d + 1, found by [AB) and its mirror (BA]; as in
    // HalfLineIsFoundFromItsOriginOnly, BA does not reach it.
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
    // l keeps AB's plain length 5, and its unit stays object 7, the Uoxy of the readings table.
    EXPECT_EQ(Entree("l").UniteObjet, 7);
}

} // namespace
} // namespace kormila::test
