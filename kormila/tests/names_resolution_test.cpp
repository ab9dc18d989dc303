#include "names_resolution.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "error_report.h"
#include "figure_fixture.h"
#include "figure_text_cases.h"
#include "name_rules.h"
#include "style.h"

namespace kormila {
namespace {

// A, B, C and D are points (9 to 12), c a circle, [AB] a segment.
class Resolution : public ::testing::Test {
protected:
    void SetUp() override {
        a = f.Ajoute(1, 1, "A", {0, 0});
        b = f.Ajoute(1, 1, "B", {1, 0});
        c = f.Ajoute(1, 1, "C", {2, 0});
        d = f.Ajoute(1, 1, "D", {0, 0});
        cercle = f.Ajoute(5, 16, "c", {0, 0, 1}, {a, b});
        segment = f.Ajoute(2, 47, "", {}, {a, b});
    }
    void TearDown() override { Fenetres() = {}; }
    test::FigureDeTest f;
    int a = 0, b = 0, c = 0, d = 0, cercle = 0, segment = 0;
};

TEST_F(Resolution, TwoPointsRunTogether) {
    struct Cas {
        const char* donnee;
        std::uint16_t erreur;
        int p1, p2;
    };
    const Cas cas[] = {
        {"A B", 0, 9, 10}, {"AB", 0, 9, 10},   {"ABC", 517, 9, 10},
        {"A", 523, 9, 0},  {"AZ", 521, 9, 15}, {"A1B", 521, 15, 0},
    };
    for (const auto& k : cas) {
        int p1 = 0, p2 = 0;
        std::uint16_t erreur = 0;
        DeuxPointsDonnee(*f, k.donnee, 1, p1, p2, erreur);
        EXPECT_EQ(erreur, k.erreur) << k.donnee;
        if (k.erreur < 521) {
            EXPECT_EQ(p1, k.p1) << k.donnee;
            EXPECT_EQ(p2, k.p2) << k.donnee;
        }
    }
}

TEST_F(Resolution, DistinctSeparatedAndAlignedPoints) {
    int p1 = 0, p2 = 0, p3 = 0;
    std::uint16_t erreur = 0;
    DeuxPointsDistinctsDonnee(*f, "AA", 1, p1, p2, erreur);
    EXPECT_EQ(erreur, 525);
    erreur = 0;
    DeuxPointsSeparesDonnee(*f, "AD", 1, p1, p2, erreur);
    EXPECT_EQ(erreur, 0) << "coincidence is not a fault of a figure text";
    DeuxPointsSeparesDonnee(*f, "AD", 2, p1, p2, erreur);
    EXPECT_EQ(erreur, 418);
    erreur = 0;
    TroisPointsNonAlignesDonnee(*f, "(A,B,C)", 2, p1, p2, p3, erreur);
    EXPECT_EQ(erreur, 419);
    erreur = 0;
    AngleTroisPointsDonnee(*f, "ABA", 1, p1, p2, p3, erreur);
    EXPECT_EQ(erreur, 0);
    AngleTroisPointsDonnee(*f, "AAB", 1, p1, p2, p3, erreur);
    EXPECT_EQ(erreur, 535);
    erreur = 0;
    AngleTroisPointsDonnee(*f, "ADB", 1, p1, p2, p3, erreur);
    EXPECT_EQ(erreur, 427);
}

TEST_F(Resolution, AxesAndLines) {
    int p1 = 0, p2 = 0;
    std::uint16_t erreur = 0;
    AxeOuDeuxPointsDonnee(*f, "(ox)", 1, p1, p2, erreur);
    EXPECT_EQ(std::pair(p1, p2), std::pair(2, 0));
    AxeOuDeuxPointsDonnee(*f, "OX", 1, p1, p2, erreur);
    EXPECT_EQ(erreur, 521) << "upper case is read as two points";
    erreur = 0;
    const int d1 = f.Ajoute(3, 39, "d1", {});
    DroiteOuDeuxPointsDonnee(*f, "(d1)", 1, p1, p2, erreur);
    EXPECT_EQ(std::pair(p1, p2), std::pair(d1, 0));
    f->ObjetsFigure[d1].NonValide = true;
    DroiteOuDeuxPointsDonnee(*f, "d1", 0, p1, p2, erreur);
    EXPECT_EQ(erreur, 421);
    erreur = 0;
    DroiteOuDeuxPointsDonnee(*f, "(AB)", 1, p1, p2, erreur);
    EXPECT_EQ(std::pair(p1, p2), std::pair(a, b));
}

TEST_F(Resolution, ObjectsOfAGenre) {
    int n = 0;
    std::uint16_t erreur = 0;
    ObjetDonnee(*f, 5, "A", 1, n, erreur);
    EXPECT_EQ(erreur, 580);
    EXPECT_EQ(ArgumentErreur1.view(), "A (point)");
    erreur = 0;
    f->ObjetsFigure[cercle].NonValide = true;
    ObjetDonnee(*f, 5, "c", 1, n, erreur);
    EXPECT_EQ(erreur, 0);
    EXPECT_EQ(n, cercle);
    ObjetDonnee(*f, 5, "c", 4, n, erreur);
    EXPECT_EQ(erreur, 421);
    erreur = 0;
    ObjetDonnee(*f, 5, "AB", 1, n, erreur);
    EXPECT_EQ(erreur, 521) << "an object named by its points is not found by name";
    erreur = 0;
    ChangeDrapeau(kDrapeauAccesInterdit, true, f->ObjetsFigure[b]);
    NumeroDonnee(*f, "B", 1, n, erreur);
    EXPECT_EQ(erreur, 0);
    NumeroDonnee(*f, "B", 2, n, erreur);
    EXPECT_EQ(erreur, 584);
    erreur = 0;
    ObjetLibreDonnee(*f, "c", 1, n, erreur);
    EXPECT_EQ(erreur, 588);
}

TEST_F(Resolution, NameOfTheObjectToCreate) {
    int n = 0;
    std::uint16_t erreur = 0;
    NomObjetACreer(*f, 1, "o", 1, n, erreur);
    EXPECT_EQ(erreur, 522);
    EXPECT_EQ(ArgumentErreur1.view(), "o (point)\r\nObjet prot\xE9g\xE9");
    erreur = 0;
    NomObjetACreer(*f, 1, "E", 1, n, erreur);
    EXPECT_EQ(erreur, 0);
    EXPECT_EQ(n, f->NombreObjets + 1);
    NomObjetACreer(*f, 1, "A", 1, n, erreur);
    EXPECT_EQ(erreur, 0);
    EXPECT_EQ(n, a);

    // From the input dialog a redefinition is asked, and No refuses it.
    static std::string question;
    static int reponse;
    Fenetres().MessageBox = [](HWND, const char* t, const char*, UINT) {
        question = t;
        return reponse;
    };
    reponse = kIDNO;
    NomObjetACreer(*f, 1, "A", 4, n, erreur);
    EXPECT_EQ(erreur, 518);
    EXPECT_EQ(question, "Voulez-vous red\xE9"
                        "finir A? (O/N):");
    erreur = 0;
    reponse = kIDYES;
    NomObjetACreer(*f, 1, "A", 4, n, erreur);
    EXPECT_EQ(erreur, 0);
    ChangeDrapeau(kDrapeauProtege, true, f->ObjetsFigure[a]);
    NomObjetACreer(*f, 1, "A", 2, n, erreur);
    EXPECT_EQ(erreur, 522);
}

TEST_F(Resolution, ListsOfObjects) {
    ListeObjets liste;
    std::uint16_t erreur = 0;
    ListeObjetsDonnee(*f, "C, A  B", 1, liste, erreur);
    EXPECT_EQ(liste, (ListeObjets{11, 9, 10}));
    ListeObjetsTriesDonnee(*f, "C, A  B", 1, liste, erreur);
    EXPECT_EQ(liste, (ListeObjets{9, 10, 11}));
    using Lecteur =
        void (*)(const Figure&, std::string_view, std::uint8_t, ListeObjets&, std::uint16_t&);
    struct Refus {
        Lecteur lit;
        const char* donnee;
        std::uint8_t mode;
        std::uint16_t erreur;
        const char* argument;
    };
    const Refus refus[] = {
        {&ListeObjetsDonnee, "A B A", 1, 639, "A"},
        {&ListeObjetsLibresDonnee, "A c", 1, 588, "c"},
        {&ListeCommandesDonnee, "c", 1, 580, "c (cercle)"},
        {&ListeObjetsTracablesDonnee, "A Roxy", 1, 627, "Roxy"},
        {&ListeObjetsModifiablesDonnee, "A o", 2, 590, "o"},
        {&ListeObjetsModifiablesDonnee, "A o A", 1, 0, ""},
        {&ListeObjetsDessinablesDonnee, "A Roxy time", 1, 603, "time"},
    };
    for (const auto& r : refus) {
        erreur = 0;
        r.lit(*f, r.donnee, r.mode, liste, erreur);
        EXPECT_EQ(erreur, r.erreur) << r.donnee;
        if (r.erreur) {
            EXPECT_EQ(ArgumentErreur1.view(), r.argument) << r.donnee;
        }
    }
    erreur = 0;
    Ensemble e;
    EnsembleObjetsDonnee(*f, "A,C", 1, e, erreur);
    EXPECT_TRUE(e.test(9) && e.test(11) && e.count() == 2);
}

TEST_F(Resolution, PointListsPolygonsAndPairs) {
    ListeObjets liste;
    std::uint16_t erreur = 0;
    SommetsPolygoneDonnee(*f, "ABC", 1, liste, erreur);
    EXPECT_EQ(erreur, 0);
    SommetsPolygoneDonnee(*f, "AB", 1, liste, erreur);
    EXPECT_EQ(erreur, 539);
    erreur = 0;
    SommetsPolygoneDonnee(*f, "ABCA", 1, liste, erreur);
    EXPECT_EQ(erreur, 540);
    erreur = 0;
    ListePointsDonnee(*f, "", 1, liste, erreur);
    EXPECT_EQ(erreur, 523);
    erreur = 0;
    std::string quarante;
    for (int k = 0; k < 41; ++k)
        quarante += "A";
    ListePointsDonnee(*f, quarante, 1, liste, erreur);
    EXPECT_EQ(erreur, 517);
    EXPECT_EQ(liste.size(), 40u);
    struct Paires {
        std::uint8_t code;
        const char* donnee;
        std::uint16_t erreur;
    };
    const Paires paires[] = {
        {47, "BA", 543}, {46, "AB", 0}, {38, "ABC", 542}, {38, "AB CC", 525},
        {38, "AD", 418}, {47, "AD", 0}, {46, "BA", 0},
    };
    for (const auto& p : paires) {
        erreur = 0;
        PairesDePointsDonnee(*f, p.code, p.donnee, 1, liste, erreur);
        EXPECT_EQ(erreur, p.erreur) << int(p.code) << " " << p.donnee;
    }
    PairesDePointsDonnee(*f, 47, "BA", 1, liste, erreur);
    EXPECT_EQ(ArgumentErreur1.view(), "[AB]");
    EXPECT_EQ(liste, (ListeObjets{10, 9}));
}

TEST_F(Resolution, ListsOfValues) {
    std::array<Real6, kMaxValeursListe + 1> valeurs{};
    int n = 0;
    std::uint16_t erreur = 0;
    std::string texte;
    for (int k = 0; k < 40; ++k)
        texte += "2 * 5.5;";
    ListeValeursDonnee(*f, texte, 1, n, valeurs, erreur);
    EXPECT_EQ(erreur, 0);
    EXPECT_EQ(n, 40);
    EXPECT_EQ(valeurs[40], 11);
    ListeValeursDonnee(*f, texte + "1", 1, n, valeurs, erreur);
    EXPECT_EQ(erreur, 619);
    EXPECT_EQ(n, 41);
    // Blanks and commas belong to the expressions.
    ListeValeursDonnee(*f, "min(1,2);3 + 4", 1, n, valeurs, erreur = 0);
    EXPECT_EQ(erreur, 0);
    EXPECT_EQ(n, 2);
    EXPECT_EQ(valeurs[1], 1);
    EXPECT_EQ(valeurs[2], 7);
}

// Every resolver on one fixture: points A, B, C, D (D on A), circle c, segment
// [AB], line d, vector u, real r and command K on key K. A row may change the
// figure before its call; each row gets a fresh one.
TEST(ResolutionCas, EachResolverOnItsErrorsBoundariesAndTexts) {
    using Sortie = std::vector<int>;
    using Appel = std::function<void(Figure&, std::uint16_t&, Sortie&)>;
    struct Cas {
        const char* quoi;
        std::uint16_t avant; // the error word before the call
        Appel appel;
        std::uint16_t erreur;
        std::optional<std::string> argument1; // none: not checked
        Sortie sortie;                        // empty: not checked
    };
    constexpr int kA = 9, kB = 10, kC = 11, kD = 12, kSegment = 14, kDroite = 15, kVecteur = 16,
                  kCommande = 18, kNouveau = 19;
    // The figure as a failing call must leave it, taken just before the call.
    std::vector<unsigned char> photo;
    auto photographie = [&photo](const Figure& f) {
        photo.clear();
        auto ajoute = [&](const auto& x) {
            const auto* o = reinterpret_cast<const unsigned char*>(&x);
            photo.insert(photo.end(), o, o + sizeof x);
        };
        ajoute(f.NombreObjets);
        ajoute(f.ObjetsFigure);
        ajoute(f.PoolNoms);
        ajoute(f.PoolValeurs);
        ajoute(f.PoolAntecedents);
        ajoute(f.PoolListes);
        ajoute(f.PoolTextes);
        ajoute(f.ExpressionsObjets);
    };
    auto drapeau = [](Figure& f, int i, std::uint16_t d) {
        ChangeDrapeau(d, true, f.ObjetsFigure[i]);
    };
    auto point = [](const char* nom, std::uint8_t mode) -> Appel {
        return [=](Figure& f, std::uint16_t& e, Sortie& s) {
            int n = -1;
            PointDonnee(f, nom, mode, n, e);
            s = {n};
        };
    };
    auto objet = [](std::uint8_t genre, const char* nom, std::uint8_t mode) -> Appel {
        return [=](Figure& f, std::uint16_t& e, Sortie& s) {
            int n = -1;
            ObjetDonnee(f, genre, nom, mode, n, e);
            s = {n};
        };
    };
    auto numero = [](const char* nom, std::uint8_t mode) -> Appel {
        return [=](Figure& f, std::uint16_t& e, Sortie& s) {
            int n = -1;
            NumeroDonnee(f, nom, mode, n, e);
            s = {n};
        };
    };
    using Deux =
        void (*)(const Figure&, std::string_view, std::uint8_t, int&, int&, std::uint16_t&);
    auto deux = [](Deux lit, std::string donnee, std::uint8_t mode) -> Appel {
        return [=](Figure& f, std::uint16_t& e, Sortie& s) {
            int p1 = -1, p2 = -1;
            lit(f, donnee, mode, p1, p2, e);
            s = {p1, p2};
        };
    };
    using Trois =
        void (*)(const Figure&, std::string_view, std::uint8_t, int&, int&, int&, std::uint16_t&);
    auto trois = [](Trois lit, const char* donnee, std::uint8_t mode) -> Appel {
        return [=](Figure& f, std::uint16_t& e, Sortie& s) {
            int p1 = -1, p2 = -1, p3 = -1;
            lit(f, donnee, mode, p1, p2, p3, e);
            s = {p1, p2, p3};
        };
    };
    using Liste =
        void (*)(const Figure&, std::string_view, std::uint8_t, ListeObjets&, std::uint16_t&);
    auto liste = [](Liste lit, std::string donnee, std::uint8_t mode) -> Appel {
        return [=](Figure& f, std::uint16_t& e, Sortie& s) {
            ListeObjets l;
            lit(f, donnee, mode, l, e);
            s.assign(l.begin(), l.end());
        };
    };
    auto paires = [&](std::uint8_t code, const char* donnee, int objets = 0) -> Appel {
        return [=, &photographie](Figure& f, std::uint16_t& e, Sortie& s) {
            while (f.NombreObjets < objets)
                test::AjouteObjet(f, 8, 115, "", {});
            photographie(f);
            ListeObjets l;
            PairesDePointsDonnee(f, code, donnee, 1, l, e);
            s.assign(l.begin(), l.end());
        };
    };
    auto aCreer = [](std::uint8_t genre, const char* nom, std::uint8_t mode) -> Appel {
        return [=](Figure& f, std::uint16_t& e, Sortie& s) {
            int n = -1;
            NomObjetACreer(f, genre, nom, mode, n, e);
            s = {n};
        };
    };
    auto avec = [&](std::function<void(Figure&)> prepare, Appel appel) -> Appel {
        return [=, &photographie](Figure& f, std::uint16_t& e, Sortie& s) {
            prepare(f);
            photographie(f);
            appel(f, e, s);
        };
    };
    auto invalide = [](int i) { return [=](Figure& f) { f.ObjetsFigure[i].NonValide = true; }; };
    auto interdit = [&](int i) { return [=](Figure& f) { drapeau(f, i, kDrapeauAccesInterdit); }; };
    auto protege = [&](int i) { return [=](Figure& f) { drapeau(f, i, kDrapeauProtege); }; };
    std::string quarante, cent(100, 'A');
    for (int k = 0; k < 41; ++k)
        quarante += k % 2 ? "B" : "A";
    const std::string protegeTexte = std::string("\r\n") + "Objet prot\xE9g\xE9";
    const std::string interditTexte = std::string("\r\n") + "Objet d'acc\xE8s interdit";

    const Cas cas[] = {
        // The error word and the name given.
        {"a stopping error skips the resolver", 517, point("Z", 1), 517, {}, {-1}},
        {"the number lookup runs even so", 517, numero("Z", 1), 521, "Z", {0}},
        {"and leaves it when it finds", 517, numero("A", 1), 517, "A", {kA}},
        {"516 does not stop, nor is it replaced", 516, objet(1, "Z", 1), 516, {}, {kNouveau}},
        {"a warning stays on success", 418, point("B", 1), 418, {}, {kB}},
        {"names are cut to 10 characters", 0, point("ABCDEFGHIJKL", 1), 621, {}, {}},
        {"a long unknown name is named cut", 0, numero("ABCDEFGHIJKL", 1), 521, "ABCDEFGHIJ",
         {0}},
        {"and so in a list", 0, liste(&ListeObjetsDonnee, "A ABCDEFGHIJKL", 1), 521, "ABCDEFGHIJ",
         {kA}},
        {"arguments are cut to 80 characters", 0,
         deux(&DeuxPointsDonnee, "A-" + cent, 1), 517, ("A-" + cent).substr(0, 80), {}},
        {"a long datum for a line is named cut", 0,
         deux(&DroiteOuDeuxPointsDonnee, "A-" + cent, 1), 517, ("A-" + cent).substr(0, 80), {}},
        // Objects of a genre.
        {"blanks around a name", 0, point("  A  ", 1), 0, {}, {kA}},
        {"blanks only", 0, point("   ", 1), 523, {}, {}},
        {"a vector by its plain name", 0, objet(14, "u", 1), 0, {}, {kVecteur}},
        {"of two points named A, the later", 0,
         avec([](Figure& f) { test::AjouteObjet(f, 1, 1, "A", {5, 5}); }, objet(1, "A", 1)), 0,
         {}, {kNouveau}},
        {"a vector as vec(u)", 0, objet(14, "vec(u)", 1), 0, {}, {kVecteur}},
        {"a segment named by its points is not found", 0, objet(2, "AB", 1), 521, "AB",
         {kNouveau}},
        {"access forbidden, mode 2", 0, avec(interdit(kA), objet(5, "A", 2)), 584, "A", {}},
        {"access forbidden, mode 1", 0, avec(interdit(kA), objet(5, "A", 1)), 580, "A (point)", {}},
        {"access forbidden, mode 1, right genre", 0, avec(interdit(kA), point("A", 1)), 0, {},
         {kA}},
        {"a circle where a line is asked", 0, objet(3, "c", 1), 580, "c (cercle)", {}},
        {"unknown point", 0, point("Z", 1), 521, "Z", {kNouveau}},
        {"unknown x is a bad point name", 0, point("x", 1), 623, {}, {}},
        {"unknown Zz is a bad point name", 0, point("Zz", 1), 624, "Zz", {}},
        {"invalid, mode 4", 0, avec(invalide(kA), point("A", 4)), 421, "A", {kA}},
        {"invalid, mode 2", 0, avec(invalide(kA), point("A", 2)), 0, {}, {kA}},
        {"invalid, mode 4, warning already there", 418, avec(invalide(kA), point("A", 4)), 418,
         {}, {kA}},
        {"any genre by notation", 0, numero("[AB]", 1), 0, {}, {kSegment}},
        {"any genre, points reversed", 0, numero("BA", 1), 0, {}, {kSegment}},
        {"any genre, line notation", 0, numero("(AB)", 1), 521, "(AB)", {0}},
        {"any genre, invalid, mode 4", 0, avec(invalide(kA), numero("A", 4)), 0, {}, {kA}},
        {"free object: a segment", 0,
         [](Figure& f, std::uint16_t& e, Sortie&) {
             int n = 0;
             ObjetLibreDonnee(f, "AB", 1, n, e);
         },
         588, "AB", {}},
        {"free object: a point made by a prototype", 0,
         avec([](Figure& f) { f.ObjetsFigure[kA].IndicePrototype = 1; },
              [](Figure& f, std::uint16_t& e, Sortie&) {
                  int n = 0;
                  ObjetLibreDonnee(f, "A", 1, n, e);
              }),
         588, {}, {}},
        {"free object: unknown", 0,
         [](Figure& f, std::uint16_t& e, Sortie&) {
             int n = 0;
             ObjetLibreDonnee(f, "Z", 1, n, e);
         },
         521, "Z", {}},
        // The name of the object to create.
        {"an axis", 0, aCreer(3, "ox", 1), 522, "ox (droite)" + protegeTexte, {}},
        {"another genre, protected", 0, avec(protege(kA), aCreer(5, "A", 2)), 522, "A (point)", {}},
        {"access forbidden, mode 2", 0, avec(interdit(kA), aCreer(1, "A", 2)), 522,
         "A" + interditTexte, {}},
        {"access forbidden, another genre, mode 1", 0, avec(interdit(kA), aCreer(5, "A", 1)), 522,
         "A" + interditTexte, {}},
        {"protected, mode 1", 0, avec(protege(kA), aCreer(1, "A", 1)), 0, {}, {kA}},
        {"protected, mode 2", 0, avec(protege(kA), aCreer(1, "A", 2)), 522,
         "A (point)" + protegeTexte, {}},
        {"protected except from redefinition", 0,
         avec(
             [&](Figure& f) {
                 drapeau(f, kA, kDrapeauProtege);
                 drapeau(f, kA, kDrapeauSaufRedefinition);
             },
             aCreer(1, "A", 2)),
         0, {}, {kA}},
        {"skipped after a stopping error", 517, aCreer(1, "E", 4), 517, {}, {-1}},
        {"a vector's plain name for a real", 0, aCreer(8, "u", 1), 522, "u (vecteur)", {}},
        {"a segment's points for a circle", 0, aCreer(5, "AB", 2), 0, {}, {kNouveau}},
        {"name of a circle for a point", 0,
         [](Figure& f, std::uint16_t& e, Sortie&) { NomPrisParAutreGenre(f, 1, "c", e); }, 522,
         {}, {}},
        {"name of a line for a circle", 0,
         [](Figure& f, std::uint16_t& e, Sortie&) { NomPrisParAutreGenre(f, 5, "d", e); }, 0,
         {}, {}},
        // Points and lines.
        {"points with a comma", 0, deux(&DeuxPointsDonnee, "A,B", 1), 0, {}, {kA, kB}},
        {"a bad token", 0, deux(&DeuxPointsDonnee, "A-B", 1), 517, "A-B", {}},
        {"second point unknown", 0, deux(&DeuxPointsDonnee, "AZ", 1), 521, "Z", {kA, kNouveau}},
        {"second point a circle", 0, deux(&DeuxPointsDonnee, "Ac", 1), 580, "c (cercle)", {}},
        {"brackets removed", 0, deux(&DeuxPointsCrochetsDonnee, "[AB]", 1), 0, {}, {kA, kB}},
        {"brackets kept", 0, deux(&DeuxPointsDonnee, "[AB]", 1), 517, "[AB]", {}},
        {"the same point twice", 0, deux(&DeuxPointsDistinctsDonnee, "AA", 1), 525, "AA", {}},
        {"coinciding points, mode 2", 0, deux(&DeuxPointsSeparesDonnee, "AD", 2), 418, "AD",
         {kA, kD}},
        {"points 2e-6 apart, mode 2", 0,
         avec([](Figure& f) { f.PoolValeurs[f.ObjetsFigure[kD].IndiceValeur] = 2e-6; },
              deux(&DeuxPointsSeparesDonnee, "AD", 2)),
         0, {}, {kA, kD}},
        {"coinciding points in brackets", 0, deux(&DeuxPointsSeparesCrochetsDonnee, "[AD]", 2), 418,
         {}, {kA, kD}},
        {"axis in brackets", 0, deux(&AxeOuDeuxPointsDonnee, "[o,x]", 1), 0, {}, {2, 0}},
        {"other axis", 0, deux(&AxeOuDeuxPointsDonnee, "oy", 1), 0, {}, {3, 0}},
        {"axis in capitals", 0, deux(&AxeOuDeuxPointsDonnee, "OX", 1), 521, "O", {}},
        {"a line by its name", 0, deux(&DroiteOuDeuxPointsDonnee, "d", 1), 0, {},
         {kDroite, 0}},
        {"an invalid line sets no argument", 0,
         avec(
             [&](Figure& f) {
                 invalide(kDroite)(f);
                 FixeArgument1("avant");
             },
             deux(&DroiteOuDeuxPointsDonnee, "(d)", 1)),
         421, "avant", {kDroite, 0}},
        {"a line through two points is not a line name", 0,
         avec([](Figure& f) { test::AjouteObjet(f, 3, 38, "AB", {}, {9, 10}); },
              deux(&DroiteOuDeuxPointsDonnee, "(AB)", 1)),
         0, {}, {kA, kB}},
        {"three points in brackets", 0, trois(&TroisPointsDonnee, "[A B C]", 1), 0, {},
         {kA, kB, kC}},
        {"text left after three points", 0, trois(&TroisPointsDonnee, "ABCA", 1), 517, "ABCA", {}},
        {"two points for three", 0, trois(&TroisPointsDonnee, "AB", 1), 523, {}, {}},
        {"angle with its last two equal", 0, trois(&AngleTroisPointsDonnee, "ABB", 1), 535, {},
         {}},
        {"three points, first and last equal", 0, trois(&TroisPointsDistinctsDonnee, "ABA", 1), 525,
         "ABA", {}},
        {"aligned points, mode 1", 0, trois(&TroisPointsNonAlignesDonnee, "ABC", 1), 0, {},
         {}},
        // Lists of points and pairs.
        {"41 points", 0, liste(&ListePointsDonnee, quarante, 1), 517, "A", {}},
        {"blanks go before the names are read", 0, liste(&ListePointsDonnee, "A B 1C", 1), 521,
         "B1", {}},
        {"an unknown point in a list", 0, liste(&ListePointsDonnee, "ABZ", 1), 521, "Z", {}},
        {"a vertex met again later", 0, liste(&SommetsPolygoneDonnee, "ABAC", 1), 0, {},
         {kA, kB, kA, kC}},
        {"two equal vertices", 0, liste(&SommetsPolygoneDonnee, "AABC", 1), 540, {}, {}},
        {"pairs", 0, paires(47, "ACBC"), 0, {}, {kA, kC, kB, kC}},
        {"a half-line already there", 0,
         avec([](Figure& f) { test::AjouteObjet(f, 4, 46, "", {}, {9, 10}); }, paires(46, "AB")),
         543, "[AB)", {}},
        {"a line already there", 0,
         avec([](Figure& f) { test::AjouteObjet(f, 3, 38, "", {}, {9, 10}); }, paires(38, "BA")),
         543, "(AB)", {}},
        {"248 objects and 2 pairs", 0, paires(47, "ACBC", 248), 0, {}, {}},
        {"249 objects and 2 pairs", 0, paires(47, "ACBC", 249), 553, {}, {}},
        {"the limit before a pair of one point", 0, paires(47, "AA", 250), 553, {}, {}},
        // Lists of objects.
        {"one segment twice", 0, liste(&ListeObjetsDonnee, "AB BA", 1), 639, "[AB]", {}},
        {"the list stops at an unknown name", 0, liste(&ListeObjetsDonnee, "A Z B", 1), 521, "Z",
         {kA}},
        {"a segment is not free", 0, liste(&ListeObjetsLibresDonnee, "AB", 1), 588, "[AB]", {}},
        {"a command", 0, liste(&ListeCommandesDonnee, "K", 1), 0, {}, {kCommande}},
        {"a point among commands", 0, liste(&ListeCommandesDonnee, "K A", 1), 580, "A (point)",
         {}},
        {"a real leaves no trace", 0, liste(&ListeObjetsTracablesDonnee, "A c r", 1), 627, "r", {}},
        {"access forbidden among modifiable objects", 0,
         avec(interdit(kA), liste(&ListeObjetsModifiablesDonnee, "B A", 2)), 584, "A", {}},
        {"a real is not drawable", 0, liste(&ListeObjetsDessinablesDonnee, "A r", 1), 603, "r", {}},
        {"a set keeps each object once", 0,
         [](Figure& f, std::uint16_t& e, Sortie& s) {
             Ensemble ens;
             EnsembleObjetsDonnee(f, "A B A", 1, ens, e);
             for (int i = 0; i < 256; ++i)
                 if (ens.test(i))
                     s.push_back(i);
         },
         0, {}, {kA, kB}},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.quoi);
        test::FigureDeTest f;
        Fenetres().MessageBox = &test::EnregistreBoite;
        f.Ajoute(1, 1, "A", {0, 0});
        f.Ajoute(1, 1, "B", {1, 0});
        f.Ajoute(1, 1, "C", {2, 0});
        f.Ajoute(1, 1, "D", {0, 0});
        f.Ajoute(5, 16, "c", {0, 0, 1}, {kA, kB});
        f.Ajoute(2, 47, "", {}, {kA, kB});
        f.Ajoute(3, 39, "d", {});
        f.Ajoute(14, 95, "u", {1, 2});
        f.Ajoute(8, 115, "r", {2});
        FixeToucheCommande('K', f->ObjetsFigure[f.Ajoute(20, 119, "K", {})]);
        ASSERT_EQ(f->NombreObjets, kCommande);
        std::uint16_t erreur = c.avant;
        Sortie sortie;
        ArgumentErreur1.clear();
        photographie(*f);
        c.appel(*f, erreur, sortie);
        EXPECT_EQ(erreur, c.erreur);
        if (c.erreur > 516) {
            const auto avant = photo;
            photographie(*f);
            EXPECT_TRUE(photo == avant) << "the figure changed";
        }
        if (c.argument1) {
            EXPECT_EQ(ArgumentErreur1.view(), *c.argument1);
        }
        if (!c.sortie.empty()) {
            EXPECT_EQ(sortie, c.sortie);
        }
    }

    // Redefining in mode 4 asks, naming a vector as vec(u) however it was written.
    for (const char* nom : {"u", "vec(u)"}) {
        SCOPED_TRACE(nom);
        test::FigureDeTest f;
        for (int k = 0; k < 7; ++k)
            f.Ajoute(1, 1, std::string(1, char('A' + k)), {0, 0});
        const int u = f.Ajoute(14, 95, "u", {1, 2});
        Fenetres().MessageBox = &test::EnregistreBoite;
        test::BoitesMontrees().clear();
        std::uint16_t erreur = 0;
        int n = 0;
        NomObjetACreer(*f, 14, nom, 4, n, erreur);
        EXPECT_EQ(n, u);
        ASSERT_EQ(test::BoitesMontrees().size(), 1u);
        EXPECT_EQ(test::BoitesMontrees()[0].texte, "Voulez-vous red\xE9"
                                                   "finir vec(u)? (O/N):");
    }
    Fenetres() = {};

    // A list of values stops at the first item that cannot be computed.
    test::FigureDeTest f;
    std::array<Real6, kMaxValeursListe + 1> valeurs{};
    int n = 0;
    std::uint16_t erreur = 0;
    ListeValeursDonnee(*f, "1;Z+1;3", 1, n, valeurs, erreur);
    EXPECT_GE(erreur, 517);
    EXPECT_EQ(valeurs[1], 1);
    EXPECT_EQ(valeurs[3], 0);
}

} // namespace
} // namespace kormila

namespace kormila::test {
namespace {

class ResolutionParTexte : public CasDeTexte {};

// Each line is refused with the message of the rule it breaks, shown before
// the line itself.
TEST_F(ResolutionParTexte, TheMessageOfEachRefusedName) {
    const std::pair<const char*, const char*> cas[] = {
        {"A1' point libre", "Le troisième caractère de A1' est incorrect."},
        {"AB milieu du segment [CD]", "Le deuxième caractère de AB est incorrect."},
        {"x point libre", "Un point ou une droite ne\npeuvent être nommés x ou y."},
        {"y droite (AB)", "Un point ou une droite ne\npeuvent être nommés x ou y."},
        {"n suite définie à partir de 0 par n(n)=n",
         "Le nom d'une suite est limité à 1 caractère autre que n."},
        {"PIA cercle de centre A passant par B",
         "Le nom PIA contient le nom de la\nfonction ou de l'opération PI."},
        {"Cos1 = 2", "Le nom Cos1 contient le nom de la\nfonction ou de l'opération COS."},
        {"MAXI cercle de centre A passant par B",
         "Le nom MAXI contient le nom de la\nfonction ou de l'opération MAX."},
        {"Bet cercle de centre A passant par B",
         "Le nom Bet contient le nom de la\nfonction ou de l'opération ET."},
        {"ABCDE cercle de centre A passant par B",
         "Le nom d'un objet ne doit pas\ndépasser 4 caractères."},
        {"c1 (touche CTRL-B) dessin en bloc de A", "Le nom de la touche est incorrect."},
        {"c2 (touche F1) dessin en bloc de A", "Le nom de la touche est incorrect."},
        {"m médiatrice du segment ABC", "Donnée incorrecte: ABC"},
        {"m médiatrice du segment A", "Il manque une donnée."},
        {"m médiatrice du segment AZ", "Le nom Z est inconnu."},
        {"C2 image du cercle A par la transformation t", "L'objet A (point) ne convient pas ici"},
        {"Objets protégés: A, B, A", "L'objet A est présent 2 fois dans une liste."},
        {"o point libre", "Il existe déjà un objet o (point)\r\nObjet protégé."},
        {"A cercle de centre B passant par C", "Il existe déjà un objet A (point)."},
        {"k cercle de centre A passant par B", "Il existe déjà un objet k (nombre réel)."},
        {"b bissectrice de l'angle AAB", "Angle non défini"},
        {"C9 cercle circonscrit au triangle ABA", "Des points différents sont exigés."},
        {"p polygone AB", "Nombre de sommets incorrect"},
        {"p polygone ABCA", "Sommets consécutifs identiques"},
        {"Segment [AB] [CD] [E]", "La liste comporte un nombre impair de points."},
        {"Segment [BA]", "[AB] ne peut pas être créé 2 fois"},
        {"Segment [AA]", "Des points différents sont exigés."},
        {"rp (touche R) répéter 2 fois: A (délai 100 ms)", "L'objet A (point) ne convient pas ici"},
        {"c (touche T) garder la trace de R", "R ne peut pas laisser de traces."},
        {"c (touche T) dessin en bloc de k", "L'objet k n'est pas dessinable."},
        {"A milieu du segment [BM]",
         "Les objets M et A ne peuvent chacun\nêtre défini à partir de l'autre."},
        {"k = k+1", "L'objet k ne peut être\ndéfini à partir de lui-même."},
    };
    for (const auto& [ligne, message] : cas) {
        SCOPED_TRACE(ligne);
        InitialiseFigure(*f);
        for (const char* p :
             {"A=(0,0)", "B=(1,0)", "C=(0,1)", "D=(2,2)", "E=(3,3)", "k = 1",
              "t symétrie de centre A", "Segment [AB]",
              "R repère (A,vec(i),vec(j)) (graduations: 1,1)", "M milieu du segment [AB]"})
            Applique(p);
        const int avant = f->NombreObjets;
        Boites().clear();
        EXPECT_GT(Ligne(ligne), 516);
        ASSERT_FALSE(Boites().empty());
        EXPECT_EQ(Boites()[0].texte, Cp(message));
        EXPECT_EQ(f->NombreObjets, avant);
    }
}

} // namespace
} // namespace kormila::test
