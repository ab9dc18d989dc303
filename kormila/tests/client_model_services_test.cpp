// The figure model as the client services use it: names of objects made on
// the same two points, lists of free objects and lists of values, and the
// loader that hands older figure files to the import.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <string>

#include "accessors.h"
#include "analysis_commands.h"
#include "catalogue.h"
#include "computation.h"
#include "error_report.h"
#include "evaluator.h"
#include "expression_compiler.h"
#include "geometry.h"
#include "number_text.h"
#include "real_maths.h"
#include "resource_text.h"
#include "string_utils.h"
#include "figure_text_cases.h"
#include "kormila.h"
#include "name_rules.h"
#include "names_resolution.h"
#include "output_folder.h"

namespace kormila::test {
namespace {

constexpr int kA = 9, kB = 10, kSegment = 11, kDroite = 12, kDemiDroite = 13, kU = 14, kK = 15,
              kC = 16, kM = 17;

// A, B, the segment, line and half-line on them, a vector u, a number k = 2, a
// free point C at (1, 2) and the midpoint M of [AB].
class ServicesDuModele : public CasDeTexte {
protected:
    // Each line goes through Applique in this order, and each object takes the next free index, so
    // the k-constants above hold only while this order stays. Ten lines give nine objects: the
    // line "Objet libre k, paramètre: 2" adds none and gives k its value 2.
    void SetUp() override {
        CasDeTexte::SetUp();
        for (const char* l : {"A point de coordonnées (0,0) dans le repère Roxy",
                              "B point de coordonnées (3,4) dans le repère Roxy", "Segment [AB]",
                              "Droite (AB)", "Demi-droite [AB)", "vec(u) = 2vec(i)", "k réel libre",
                              "Objet libre k, paramètre: 2", "C=(1,2)", "M milieu du segment [AB]"})
            Applique(l);
        // This checks that the constants still match the figure. A fatal failure in SetUp means
        // the test body does not run, so no test reads a shifted index.
        ASSERT_EQ(f->NombreObjets, kM);
    }
};

TEST_F(ServicesDuModele, NamesOfObjectsOnTheSameTwoPoints) {
    // 0 means no object has that name. A bare "AB" gives the half-line and "BA" gives the line.
    // "(BA]" is the half-line written from its far end, but "[BA)" names nothing. A vector is
    // found only as "vec(u)".
    const std::pair<const char*, int> noms[] = {
        {"AB", kDemiDroite},
        {"BA", kDroite},
        {"[BA]", kSegment},
        {"[AB]", kSegment},
        {"(AB)", kDroite},
        {"(BA)", kDroite},
        {"[AB)", kDemiDroite},
        {"(BA]", kDemiDroite},
        {"[BA)", 0},
        {"vec(u)", kU},
        {"u", 0},
        {"zz", 0},
    };
    // Each name is streamed into the failure message, so a failing row names itself.
    for (auto [nom, objet] : noms)
        EXPECT_EQ(ObjetDeNom(*f, nom), objet) << nom;
    // The second argument limits the kind searched. The same name "AB" gives the segment under 2
    // and the line under 3, and k is found under 8 but not under 1.
    EXPECT_EQ(ObjetDeGenreEtNom(*f, 1, "C"), kC);
    EXPECT_EQ(ObjetDeGenreEtNom(*f, 1, "k"), 0);
    EXPECT_EQ(ObjetDeGenreEtNom(*f, 8, "k"), kK);
    EXPECT_EQ(ObjetDeGenreEtNom(*f, 2, "AB"), kSegment);
    EXPECT_EQ(ObjetDeGenreEtNom(*f, 3, "AB"), kDroite);
    // From the rows: a letter followed by digits is accepted. Five letters, a leading digit, an
    // empty name and "sin" are all refused.
    const std::pair<const char*, bool> correct[] = {{"A", true},   {"A12", true}, {"ABCDE", false},
                                                    {"1A", false}, {"", false},   {"sin", false}};
    for (auto [nom, bon] : correct)
        EXPECT_EQ(NomCorrect(1, nom), bon) << nom;
    // None of the lookups above raised a message box, not even those for unknown names.
    EXPECT_TRUE(Boites().empty());
}

// Lists of free objects: in the order given, blanks or commas between them.
TEST_F(ServicesDuModele, ListsOfFreeObjects) {
    // erreur starts at 0 on each call, so a nonzero code comes from that call alone.
    auto libres = [&](const char* texte) {
        ListeObjets liste;
        std::uint16_t erreur = 0;
        ListeObjetsLibresDonnee(*f, texte, 1, liste, erreur);
        return std::pair{liste, erreur};
    };
    EXPECT_EQ(libres("C, k").first, (ListeObjets{kC, kK}));
    EXPECT_EQ(libres("k C").first, (ListeObjets{kK, kC}));
    // M is made as the midpoint of [AB], so listing it among free objects brings an error. Naming
    // C twice brings a different code.
    EXPECT_EQ(libres("C M").second, 588);
    EXPECT_EQ(libres("C C").second, 639);
}

// A list of values is split at its semicolons; each item is a whole expression.
TEST_F(ServicesDuModele, ListsOfValues) {
    // Items are read from index 1, so the array has one extra slot and index 0 stays unused.
    std::array<Real6, kMaxValeursListe + 1> valeurs{};
    int n = 0;
    std::uint16_t erreur = 0;
    // Each item is evaluated in the figure, so k gives 2 and "2+3" gives 5.
    ListeValeursDonnee(*f, "1;2+3;k", 1, n, valeurs, erreur);
    EXPECT_EQ(erreur, 0);
    ASSERT_EQ(n, 3);
    EXPECT_EQ(valeurs[1], 1);
    EXPECT_EQ(valeurs[2], 5);
    EXPECT_EQ(valeurs[3], 2);
    ListeValeursDonnee(*f, "2 + 3", 1, n, valeurs, erreur);
    EXPECT_EQ(erreur, 0);
    EXPECT_EQ(n, 1);
    EXPECT_EQ(valeurs[1], 5);
    // Builds "1;2;...;40". Forty items are accepted, and a forty-first brings error 619.
    std::string quarante = "1";
    for (int k = 2; k <= 40; ++k)
        quarante += ";" + std::to_string(k);
    ListeValeursDonnee(*f, quarante, 1, n, valeurs, erreur);
    EXPECT_EQ(erreur, 0);
    EXPECT_EQ(n, 40);
    ListeValeursDonnee(*f, quarante + ";41", 1, n, valeurs, erreur);
    EXPECT_EQ(erreur, 619);
}

// The record's fields and the object accessors the client services read.
TEST_F(ServicesDuModele, FieldsAndAccessorsOfTheRecord) {
    // Index 8 is named "time" and is the last object before A. The values below are those the
    // fixture's fresh figure carries.
    EXPECT_EQ(NomObjet(*f, 8), "time");
    EXPECT_EQ(NomObjet(*f, 9), "A");
    EXPECT_EQ(f->NumeroVersion, 2);
    EXPECT_TRUE(f->NomsPointsAffiches);
    EXPECT_EQ(f->ObjetsFigure[4].StyleObjet, 0x4004);
    EXPECT_NEAR(f->Echelle, 26.3, 1e-12);
    EXPECT_NEAR(f->OrigineX, 245.5, 1e-12);
    EXPECT_NEAR(f->OrigineY, 131.5, 1e-12);
    Applique("Noms des points non affichés");
    EXPECT_FALSE(f->NomsPointsAffiches);

    EXPECT_EQ(ValeurObjet1(*f, kB), 3);
    EXPECT_EQ(ValeurObjet2(*f, kB), 4);
    // Object 4's third to sixth values are compared as plain numbers.
    EXPECT_EQ(ValeurObjet3(*f, 4), 1);
    EXPECT_EQ(ValeurObjet4(*f, 4), 0);
    EXPECT_EQ(ValeurObjet5(*f, 4), 0);
    EXPECT_EQ(ValeurObjet6(*f, 4), 1);
    EXPECT_EQ(ValeurObjet1(*f, kK), 2);
    EXPECT_EQ(Antecedent1(*f, kSegment), kA);
    EXPECT_EQ(Antecedent2(*f, kSegment), kB);
    EXPECT_EQ(Antecedent1(*f, kM), kA);
    EXPECT_EQ(Antecedent2(*f, kM), kB);
    // C's first expression, written back as text, is expected to read "0.01".
    Texte pas;
    TexteExpressionDonnee(pas, *f, IndiceExpression1(*f, kC), false);
    EXPECT_EQ(pas.view(), "0.01");

    // The displayed label changes, but NomObjet still gives "C". The segment, line and half-line
    // all give a bare "AB", and only NomObjetNote adds their brackets.
    Applique("A la place de C, afficher: Centre");
    const std::pair<int, const char*> noms[] = {
        {kSegment, "AB"}, {kDroite, "AB"}, {kDemiDroite, "AB"}, {kC, "C"}};
    for (auto [i, nom] : noms)
        EXPECT_EQ(NomObjet(*f, i), nom) << i;
    EXPECT_EQ(NomObjetVec(*f, kU), "vec(u)");
    EXPECT_EQ(NomObjetVec(*f, kA), "A");
    EXPECT_EQ(NomObjetNote(*f, kDroite), "(AB)");
    EXPECT_EQ(NomObjetNote(*f, kDemiDroite), "[AB)");
    EXPECT_EQ(NomObjetNote(*f, kSegment), "[AB]");
    EXPECT_EQ(NomObjetNote(*f, kU), "vec(u)");

    Applique("c cercle de centre B passant par A");
    std::uint8_t n = 0;
    std::array<std::uint8_t, 256> liste{};
    // The circle lists A before B, although its line names B first.
    ListeAntecedents(*f, Objet("c"), n, liste);
    ASSERT_EQ(n, 2);
    // Adding 0 promotes the uint8_t to int, so gtest prints a number rather than a character.
    EXPECT_EQ(liste[0] + 0, kA);
    EXPECT_EQ(liste[1] + 0, kB);
    EXPECT_EQ(UniteLongueur(*f, kK), 1);
    Applique("U unité de longueur (vecteur unitaire 2vec(i))");
    Applique("d = AB (unité de longueur U)");
    EXPECT_EQ(UniteLongueur(*f, Objet("d")), 2);
}

// Text helpers, the catalogue and the plain maths the services share.
TEST(ServicesDuModeleSansFigure, TextsCatalogueAndMaths) {
    // An item ends at the first semicolon, and both are removed from t. With no semicolon the
    // whole text is taken, and a leading semicolon yields an empty item.
    Texte t = TexteDe("a;b;c");
    EXPECT_EQ(PreleveElement(t).view(), "a");
    EXPECT_EQ(t.view(), "b;c");
    t = TexteDe("abc");
    EXPECT_EQ(PreleveElement(t).view(), "abc");
    EXPECT_EQ(t.view(), "");
    t = TexteDe(";x");
    EXPECT_EQ(PreleveElement(t).view(), "");
    EXPECT_EQ(t.view(), "x");
    // Each row holds a text, the name taken from it and what remains. Leading blanks and commas
    // are skipped, a name stops at the next letter or after four characters, and a digit first
    // gives no name.
    const std::array<std::array<const char*, 3>, 5> noms = {{{" A12B", "A12", "B"},
                                                             {"A''x", "A''", "x"},
                                                             {", B1, C", "B1", "C"},
                                                             {"A1234", "A123", "4"},
                                                             {"1A", "", "1A"}}};
    for (const auto& [texte, nom, reste] : noms) {
        SCOPED_TRACE(texte);
        t = TexteDe(texte);
        EXPECT_EQ(PreleveNom(t).view(), nom);
        // The rest is compared with blanks removed on both sides, so only its non-blank characters
        // must match.
        EXPECT_EQ(SansEspaces(t.view()).view(), SansEspaces(reste).view());
    }
    EXPECT_EQ(SansEspaces(" a b  c ").view(), "abc");
    // Whole numbers print with no decimal point, and 1/3 prints with eleven decimals.
    const std::pair<Real6, const char*> reels[] = {{0, "0"},        {2.5, "2.5"}, {-3, "-3"},
                                                   {1.0 / 3, "0.33333333333"}, {100, "100"},
                                                   {0.1, "0.1"}};
    for (auto [x, texte] : reels)
        EXPECT_EQ(TexteReel(x).view(), texte) << x;
    EXPECT_EQ(ChaineRessource(1).view(), Cp("dans le &plan"));
    EXPECT_EQ(ChaineRessource(4).view(), Cp("sur un &segment"));
    EXPECT_EQ(ChaineRessource(25).view(), Cp("&Répétition de commandes"));
    EXPECT_EQ(ChaineRessource(100).view(), Cp("Création &itérative"));
    // A number with no resource text gives an empty text.
    EXPECT_EQ(ChaineRessource(2189).view(), "");
    // Each row holds a command code, its kind, its antecedent count and its expression count.
    const std::array<std::array<int, 4>, 5> commandes = {
        {{1, 1, 0, 1}, {13, 1, 4, 0}, {25, 20, 0, 2}, {47, 2, 2, 0}, {74, 8, 0, 3}}};
    for (const auto& [code, genre, antecedents, expressions] : commandes) {
        SCOPED_TRACE(code);
        EXPECT_EQ(GenreCommande(std::uint8_t(code)), genre);
        EXPECT_EQ(NombreAntecedentsCommande(std::uint8_t(code)), antecedents);
        EXPECT_EQ(NombreExpressionsCommande(std::uint8_t(code)), expressions);
    }
    EXPECT_EQ(DistancePointDroite(0, 5, 0, 0, 1, 0), 5);
    EXPECT_TRUE(Colineaires(1, 0, 0.5, 5e-5));
    EXPECT_FALSE(Colineaires(1, 0, 1, 2e-4));
    EXPECT_FALSE(Colineaires(100, 0, 50, 5e-6));
    EXPECT_EQ(Hypotenuse(3, 4), 5);
    // A sine just below zero with cosine 1 is expected near 360, not 0.
    const std::array<std::array<Real6, 3>, 5> angles = {
        {{0, 1, 90}, {-1, 0, 180}, {0, -1, 270}, {1, 0, 0}, {1, -1e-12, 360}}};
    for (const auto& [c, sn, degres] : angles)
        EXPECT_NEAR(AngleDegres(c, sn), degres, 1e-9) << c << " " << sn;
    // Halves round away from zero, and results are clamped to ±30000.
    const std::pair<Real6, int> pixels[] = {
        {2.5, 3}, {-2.5, -3}, {30000.4, 30000}, {40000, 30000}, {-40000, -30000}};
    for (auto [x, p] : pixels)
        EXPECT_EQ(ArrondiPixel(x), p) << x;
}

// Computing an object, its data by name, and the geometry of points and lines.
TEST_F(ServicesDuModele, ComputationDataAndGeometry) {
    for (const char* l : {"d1 droite d'équation Y=0 (repère Roxy)",
                          "d2 droite d'équation Y=1 (repère Roxy)",
                          "I point d'intersection des droites d1 et d2"})
        Applique(l);
    const int i = Objet("I");
    Boites().clear();
    CalculeObjet(*f, i);
    EXPECT_TRUE(f->ObjetsFigure[std::size_t(i)].NonValide);
    EXPECT_GE(f->ObjetsFigure[std::size_t(i)].MotifNonValidite, 416);
    EXPECT_LE(f->ObjetsFigure[std::size_t(i)].MotifNonValidite, 459);
    EXPECT_TRUE(Boites().empty());
    // IndiceValeur points at A's first coordinate, and the next pool cell holds the second. Moving
    // A to (1, 1) makes M the midpoint of (1, 1) and (3, 4), which is (2, 2.5).
    const auto a = f->ObjetsFigure[kA].IndiceValeur;
    f->PoolValeurs[a] = 1;
    f->PoolValeurs[a + 1] = 1;
    CalculeObjet(*f, kM);
    EXPECT_EQ(ValeurObjet1(*f, kM), 2);
    EXPECT_EQ(ValeurObjet2(*f, kM), 2.5);
    // A is put back at (0, 0) and M is recomputed, so the later steps see the figure as SetUp made
    // it.
    f->PoolValeurs[a] = 0;
    f->PoolValeurs[a + 1] = 0;
    CalculeObjet(*f, kM);

    // Both formulas compile. With k = 2, "k*3" leaves 6 in Cases[1], while "1/(k-2)" divides by
    // zero and sets EchecCalcul.
    for (const auto& [texte, echec] :
         {std::pair<const char*, bool>{"k*3", false}, {"1/(k-2)", true}}) {
        std::uint16_t erreur = 0;
        auto formule = CompileFormule(*f, texte, 1, 8, erreur);
        ASSERT_TRUE(formule) << texte;
        auto programme = PrepareProgramme(*f, *formule);
        EvalueProgramme(*f, *programme);
        EXPECT_EQ(programme->EchecCalcul, echec) << texte;
        if (!echec) {
            EXPECT_EQ(programme->Cases[1], 6);
        }
    }

    int n = 0;
    std::uint16_t e = 0;
    PointDonnee(*f, "A", 1, n, e);
    EXPECT_EQ(n, kA);
    EXPECT_EQ(e, 0);
    // An invalid point is refused from the dialog only.
    PointDonnee(*f, "I", 1, n, e = 0);
    EXPECT_EQ(n, i);
    EXPECT_EQ(e, 0);
    PointDonnee(*f, "I", 4, n, e = 0);
    EXPECT_EQ(e, 421);
    // The `e = 0` in each call resets the code, so a code left by an earlier call is never read.
    // Unknown names and the name of a real both bring codes above 516.
    PointDonnee(*f, "zz", 1, n, e = 0);
    EXPECT_GT(e, 516);
    PointDonnee(*f, "k", 1, n, e = 0);
    EXPECT_GT(e, 516);
    // With kind 8, k is found, an unknown name gives 521, and the point A is refused.
    ObjetDonnee(*f, 8, "k", 1, n, e = 0);
    EXPECT_EQ(n, kK);
    EXPECT_EQ(e, 0);
    ObjetDonnee(*f, 8, "zz", 1, n, e = 0);
    EXPECT_EQ(e, 521);
    ObjetDonnee(*f, 8, "A", 1, n, e = 0);
    EXPECT_GT(e, 516);

    // E is placed at (0, 0), on A, so the line (AE) has no direction. Naming g later gives the
    // same code 421 as the invalid point I.
    Applique("d droite parallèle à (AB) passant par C");
    Applique("E point libre");
    Applique("Objet libre E, paramètres: 0, 0");
    Applique("g droite parallèle à (AE) passant par C");
    int p1 = 0, p2 = 0;
    // A line named by its points is no line object: its two points are given.
    DroiteOuDeuxPointsDonnee(*f, "(AB)", 1, p1, p2, e = 0);
    EXPECT_EQ(std::pair(p1, p2), std::pair(kA, kB));
    EXPECT_EQ(e, 0);
    DroiteOuDeuxPointsDonnee(*f, "d", 1, p1, p2, e = 0);
    EXPECT_EQ(p1, Objet("d"));
    EXPECT_EQ(e, 0);
    // A bare "AB" also gives the two points, whereas ObjetDeNom resolved it to the half-line.
    DroiteOuDeuxPointsDonnee(*f, "AB", 1, p1, p2, e = 0);
    EXPECT_EQ(std::pair(p1, p2), std::pair(kA, kB));
    EXPECT_EQ(e, 0);
    DroiteOuDeuxPointsDonnee(*f, "AA", 1, p1, p2, e = 0);
    EXPECT_GT(e, 516);
    DroiteOuDeuxPointsDonnee(*f, "g", 1, p1, p2, e = 0);
    EXPECT_EQ(p1, Objet("g"));
    EXPECT_EQ(e, 421);
    // The axes "ox" and "oy" resolve to objects 2 and 3.
    AxeOuDeuxPointsDonnee(*f, "ox", 1, p1, p2, e = 0);
    EXPECT_EQ(p1, 2);
    AxeOuDeuxPointsDonnee(*f, "oy", 1, p1, p2, e = 0);
    EXPECT_EQ(p1, 3);
    AxeOuDeuxPointsDonnee(*f, "AB", 1, p1, p2, e = 0);
    EXPECT_EQ(std::pair(p1, p2), std::pair(kA, kB));
    DeuxPointsDistinctsDonnee(*f, "AB", 1, p1, p2, e = 0);
    EXPECT_EQ(std::pair(p1, p2), std::pair(kA, kB));
    EXPECT_EQ(e, 0);
    DeuxPointsDistinctsDonnee(*f, "AA", 1, p1, p2, e = 0);
    EXPECT_EQ(e, 525);

    // A point 5e-7 from A counts as the same point, but one 2e-6 away does not.
    Applique("Objet libre E, paramètres: 0.0000005, 0");
    EXPECT_TRUE(PointsConfondus(*f, kA, Objet("E")));
    Applique("Objet libre E, paramètres: 0.000002, 0");
    EXPECT_FALSE(PointsConfondus(*f, kA, Objet("E")));
    Applique("P1 point de coordonnées (1.4999996,2.0000003) dans le repère Roxy");
    Applique("P2 point de coordonnées (1.4999984,2.0000012) dans le repère Roxy");
    // The line through (0,0) and (3,4) has normal (0.8, -0.6). P1 lies 0.8·1.4999996 −
    // 0.6·2.0000003 = −5e-7 from it, which is inside the tolerance. P2 lies −2e-6 from it, which
    // is outside, the same bounds as PointsConfondus.
    EXPECT_TRUE(PointSurDroite(*f, Objet("P1"), kA, kB));
    EXPECT_FALSE(PointSurDroite(*f, Objet("P2"), kA, kB));
    // A line object is given in the second argument with 0 in the third. A "line" through A and A
    // again contains nothing.
    EXPECT_TRUE(PointSurDroite(*f, Objet("P1"), kDroite, 0));
    EXPECT_FALSE(PointSurDroite(*f, kA, kA, kA));
    Real6 x = 0, y = 0;
    bool nul = true;
    // AB = (3, 4) has length 5, so its unit vector is (0.6, 0.8). The vector u = 2vec(i) gives (1,
    // 0), and A to A is reported as null.
    VecteurUnitaire(*f, kA, kB, x, y, nul);
    EXPECT_NEAR(x, 0.6, 1e-12);
    EXPECT_NEAR(y, 0.8, 1e-12);
    EXPECT_FALSE(nul);
    VecteurUnitaire(*f, kU, 0, x, y, nul);
    EXPECT_EQ(std::pair(x, y), std::pair(1.0, 0.0));
    EXPECT_FALSE(nul);
    VecteurUnitaire(*f, kA, kA, x, y, nul);
    EXPECT_TRUE(nul);
    EXPECT_EQ(LongueurVecteur(*f, kA, kB), 5);

    Applique("O1 point de coordonnées (1,1) dans le repère Roxy");
    Applique("R repère (O1,2vec(i),0.5vec(j)) (graduations: 1,1)");
    Applique("Q point de coordonnées (7,4) dans le repère Roxy");
    // R has origin (1, 1) and axes 2vec(i) and 0.5vec(j), so Q(7, 4) maps to ((7−1)/2, (4−1)/0.5)
    // = (3, 6). In object 4, Q keeps the coordinates it was made with.
    CoordonneesPointDansRepere(*f, Objet("Q"), Objet("R"), x, y);
    EXPECT_NEAR(x, 3, 1e-12);
    EXPECT_NEAR(y, 6, 1e-12);
    CoordonneesPointDansRepere(*f, Objet("Q"), 4, x, y);
    EXPECT_EQ(std::pair(x, y), std::pair(7.0, 4.0));

    // Boites records each BoiteMessage with its text and its caption.
    Boites().clear();
    BoiteMessage("texte", "titre");
    ASSERT_EQ(Boites().size(), 1u);
    EXPECT_EQ(Boites()[0].texte, "texte");
    EXPECT_EQ(Boites()[0].legende, "titre");
}

// The window maps of a 200 x 100 client area at scale 10.
TEST_F(ServicesDuModele, WindowMaps) {
    f->LargeurFenetre = 200;
    f->HauteurFenetre = 100;
    f->Cadrage = {20, 0, 0};
    // The test framing gives scale 10. XFigure(110) = 1 puts the x origin at 100, so 1.25 maps to
    // 112.5, which rounds to 113. 5000 would map to 50100 and is clamped to 30000.
    CadrageDeTest(*f);
    ASSERT_EQ(f->Echelle, 10);
    EXPECT_EQ(XFenetre(*f, 1.25), 113);
    EXPECT_EQ(YFenetre(*f, 1), 40);
    EXPECT_EQ(XFenetre(*f, 5000), 30000);
    EXPECT_EQ(XFigure(*f, 110), 1);
    EXPECT_EQ(YFigure(*f, 40), 1);
}

// Only a name ending in ".qvd", in any case, goes to the import: a figure text whose
// folder or name merely holds ".qvd" opens as the text it is.
TEST(ChargeurDeFigures, OnlyANameEndingInQvdIsAnOlderFigure) {
    // vue is built from the view services as they stand before Vue() is emptied, with only the
    // framing callback set.
    GardeServices<ServicesVue> vue{Vue()};
    Vue() = {};
    Vue().CalculeCadrage = &CadrageDeTest;
    // The folder name holds ".qvd", and the second file holds it in its name. Both files end in
    // ".qvf", so each must load as figure text.
    const auto dossier = DossierVide("chargeur_qvd") / "cours.qvd.d";
    std::filesystem::create_directories(dossier);
    const std::string texte = "A point libre\r\nB point libre\r\n";
    for (const char* nom : {"figure.qvf", "essai.qvd.qvf"}) {
        SCOPED_TRACE(nom);
        const auto fichier = dossier / nom;
        // size + 1 bytes are written, so the string's closing NUL goes into the file as well.
        std::ofstream(fichier, std::ios::binary).write(texte.c_str(), long(texte.size() + 1));
        auto chemin = core::CountedString<255>::from(fichier.string(), core::Overflow::Refuse);
        KormilaFigure* f = CREEFIGUREQVSANSFENETRE(chemin.data());
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(chemin.view(), fichier.string());
        // The two points follow the eight objects every figure starts with. Loading leaves the
        // figure unmodified, and the path stays as given.
        EXPECT_EQ(f->NombreObjets, 10);
        EXPECT_FALSE(f->Modifiee);
        // The figure is destroyed through its pointer's address, once per file.
        DETRUITFIGUREQV(&f);
    }
}

} // namespace
} // namespace kormila::test
