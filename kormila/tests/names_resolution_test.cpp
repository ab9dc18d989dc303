/*
 * Tests the resolvers that turn a typed datum into object numbers of a Figure. A datum may be a
 * name, two or three points, a line or axis, a list of objects, points or pairs, or a list of
 * values. Each resolver reports through a 16-bit error word, and usually through the text it
 * leaves in ArgumentErreur1. The tests build a test::FigureDeTest whose added objects are numbered
 * from 9 upward. They call a resolver with a mode, then check the error word, the numbers returned
 * and the argument. The table-driven tests wrap every resolver in an Appel closure with one
 * signature, so a row can prepare the figure and compare its outputs as a vector of ints. Message
 * boxes are redirected through Fenetres().MessageBox, and each fixture resets Fenetres()
 * afterwards.
 */
#include "names_resolution.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "error_report.h"
#include "figure_fixture.h"
#include "figure_text_cases.h"
#include "language_fixture.h"
#include "language_text.h"
#include "name_rules.h"
#include "style.h"

namespace kormila {
namespace {

// A, B, C and D are points (9 to 12), c a circle, [AB] a segment.
class Resolution : public ::testing::Test {
protected:
    // Adds the objects in a fixed order so their numbers are known: A, B, C and D get 9 to 12, the
    // circle 13 and the segment 14. D sits at A's coordinates, so any pair that uses A and D is a
    // pair of coinciding points. The circle and the segment both take A and B as their
    // antecedents.
    void SetUp() override {
        a = f.Ajoute(1, 1, "A", {0, 0});
        b = f.Ajoute(1, 1, "B", {1, 0});
        c = f.Ajoute(1, 1, "C", {2, 0});
        d = f.Ajoute(1, 1, "D", {0, 0});
        cercle = f.Ajoute(5, 16, "c", {0, 0, 1}, {a, b});
        segment = f.Ajoute(2, 47, "", {}, {a, b});
    }
    // Resets every window hook, so a MessageBox replaced inside a test does not answer for the
    // tests that run after it.
    void TearDown() override { Fenetres() = {}; }
    // Dereferencing f gives the Figure that the resolvers read, and f-> reaches its members;
    // Ajoute returns the number of the object it adds.
    test::FigureDeTest f;
    // Numbers returned by Ajoute in SetUp, so the checks can name objects without repeating 9 to
    // 14.
    int a = 0, b = 0, c = 0, d = 0, cercle = 0, segment = 0;
};

// Two point names may be separated by blanks or written together. "ABC" leaves text over and gives
// 517, yet p1 and p2 are already A and B. With 14 objects in the figure, an unknown name such as Z
// in "AZ" gets the next number, 15.
TEST_F(Resolution, TwoPointsRunTogether) {
    struct Cas {
        const char* donnee;
        std::uint16_t erreur;
        int p1, p2;
    };
    // Rows with an error of 521 or above list p1 and p2 only as a record, because the loop below
    // does not compare them. For example, "A" gives 523 and its output points are never checked.
    const Cas cas[] = {
        {"A B", 0, 9, 10}, {"AB", 0, 9, 10},   {"ABC", 517, 9, 10},
        {"A", 523, 9, 0},  {"AZ", 521, 9, 15}, {"A1B", 521, 15, 0},
    };
    for (const auto& k : cas) {
        int p1 = 0, p2 = 0;
        std::uint16_t erreur = 0;
        DeuxPointsDonnee(*f, k.donnee, 1, p1, p2, erreur);
        EXPECT_EQ(erreur, k.erreur) << k.donnee;
        // The outputs are compared only below 521, so the rows at 517 also prove that both points
        // were filled before the leftover text was found.
        if (k.erreur < 521) {
            EXPECT_EQ(p1, k.p1) << k.donnee;
            EXPECT_EQ(p2, k.p2) << k.donnee;
        }
    }
}

// Each resolver keeps an error word it was given, so the word is reset to 0 before the next call
// whenever it must start clean.
TEST_F(Resolution, DistinctSeparatedAndAlignedPoints) {
    int p1 = 0, p2 = 0, p3 = 0;
    std::uint16_t erreur = 0;
    DeuxPointsDistinctsDonnee(*f, "AA", 1, p1, p2, erreur);
    EXPECT_EQ(erreur, 525);
    erreur = 0;
    // Mode 1 lets the coinciding points A and D through. The mode 2 call just below gives 418 for
    // the same datum.
    DeuxPointsSeparesDonnee(*f, "AD", 1, p1, p2, erreur);
    EXPECT_EQ(erreur, 0) << "coincidence is not a fault of a figure text";
    DeuxPointsSeparesDonnee(*f, "AD", 2, p1, p2, erreur);
    EXPECT_EQ(erreur, 418);
    erreur = 0;
    // A, B and C all lie on y = 0, so mode 2 reports them as aligned with 419.
    TroisPointsNonAlignesDonnee(*f, "(A,B,C)", 2, p1, p2, p3, erreur);
    EXPECT_EQ(erreur, 419);
    erreur = 0;
    // "ABA" is an angle with distinct neighbouring points, so it is accepted. "AAB" repeats its
    // first two names and gives 535. "ADB" has D coinciding with A without being the same object
    // and gives 427.
    AngleTroisPointsDonnee(*f, "ABA", 1, p1, p2, p3, erreur);
    EXPECT_EQ(erreur, 0);
    AngleTroisPointsDonnee(*f, "AAB", 1, p1, p2, p3, erreur);
    EXPECT_EQ(erreur, 535);
    erreur = 0;
    AngleTroisPointsDonnee(*f, "ADB", 1, p1, p2, p3, erreur);
    EXPECT_EQ(erreur, 427);
}

// An axis comes back as its own number with 0 as the second output. A line named in the figure is
// handled the same way, while two points come back as their two numbers.
TEST_F(Resolution, AxesAndLines) {
    int p1 = 0, p2 = 0;
    std::uint16_t erreur = 0;
    // Lower-case "(ox)" resolves to the axis numbered 2, with p2 left at 0 to mark a single line
    // rather than two points.
    AxeOuDeuxPointsDonnee(*f, "(ox)", 1, p1, p2, erreur);
    EXPECT_EQ(std::pair(p1, p2), std::pair(2, 0));
    // Upper case is not an axis name: "OX" is split into two point names, and the unknown O gives
    // 521.
    AxeOuDeuxPointsDonnee(*f, "OX", 1, p1, p2, erreur);
    EXPECT_EQ(erreur, 521) << "upper case is read as two points";
    erreur = 0;
    // A line named d1 with no antecedents; its number comes from Ajoute and is used for the
    // expected pair.
    const int d1 = f.Ajoute(3, 39, "d1", {});
    DroiteOuDeuxPointsDonnee(*f, "(d1)", 1, p1, p2, erreur);
    EXPECT_EQ(std::pair(p1, p2), std::pair(d1, 0));
    // An invalid line is refused here even in mode 0, with 421. The next line resets the word so
    // the call after it starts clean.
    f->ObjetsFigure[d1].NonValide = true;
    DroiteOuDeuxPointsDonnee(*f, "d1", 0, p1, p2, erreur);
    EXPECT_EQ(erreur, 421);
    erreur = 0;
    // No line is named (AB) in this figure, so the parentheses are read as the two points A and B.
    DroiteOuDeuxPointsDonnee(*f, "(AB)", 1, p1, p2, erreur);
    EXPECT_EQ(std::pair(p1, p2), std::pair(a, b));
}

// ObjetDonnee resolves a name to an object of the given genre. Genre 5 is the genre the circle c
// was added with.
TEST_F(Resolution, ObjectsOfAGenre) {
    int n = 0;
    std::uint16_t erreur = 0;
    // A point where genre 5 is asked gives 580. The argument names the object followed by its
    // genre in parentheses.
    ObjetDonnee(*f, 5, "A", 1, n, erreur);
    EXPECT_EQ(erreur, 580);
    EXPECT_EQ(ArgumentErreur1.view(), "A (point)");
    erreur = 0;
    // An invalid circle is still returned in mode 1. The mode 4 call just below gives 421 for the
    // same circle.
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
    // Access forbidden on B: NumeroDonnee still finds B in mode 1 but gives 584 in mode 2.
    ChangeDrapeau(kDrapeauAccesInterdit, true, f->ObjetsFigure[b]);
    NumeroDonnee(*f, "B", 1, n, erreur);
    EXPECT_EQ(erreur, 0);
    NumeroDonnee(*f, "B", 2, n, erreur);
    EXPECT_EQ(erreur, 584);
    erreur = 0;
    // The circle c is built from A and B, so it is not a free object and gives 588.
    ObjetLibreDonnee(*f, "c", 1, n, erreur);
    EXPECT_EQ(erreur, 588);
}

// NomObjetACreer decides which number a new object of a genre will take, or whether an existing
// object may be redefined.
TEST_F(Resolution, NameOfTheObjectToCreate) {
    int n = 0;
    std::uint16_t erreur = 0;
    // The name o already belongs to a protected point. The argument joins the name and its genre,
    // then a CR LF and the protection text.
    NomObjetACreer(*f, 1, "o", 1, n, erreur);
    EXPECT_EQ(erreur, 522);
    EXPECT_EQ(ArgumentErreur1.view(), "o (point)\r\nObjet prot\xE9g\xE9");
    erreur = 0;
    // A name that is not yet in the figure gets the number just past the last object, NombreObjets
    // + 1.
    NomObjetACreer(*f, 1, "E", 1, n, erreur);
    EXPECT_EQ(erreur, 0);
    EXPECT_EQ(n, f->NombreObjets + 1);
    // An existing point of the same genre is returned for redefinition in mode 1 without any
    // question.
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
    // In mode 4 the redefinition is asked through the box. The answer No gives 518.
    reponse = kIDNO;
    NomObjetACreer(*f, 1, "A", 4, n, erreur);
    EXPECT_EQ(erreur, 518);
    EXPECT_EQ(question, "Voulez-vous red\xE9"
                        "finir A? (O/N):");
    erreur = 0;
    // The answer Yes accepts the redefinition and leaves the word at 0.
    reponse = kIDYES;
    NomObjetACreer(*f, 1, "A", 4, n, erreur);
    EXPECT_EQ(erreur, 0);
    // Once A is protected, mode 2 refuses its redefinition with 522, even though mode 1 accepted
    // the same name before.
    ChangeDrapeau(kDrapeauProtege, true, f->ObjetsFigure[a]);
    NomObjetACreer(*f, 1, "A", 2, n, erreur);
    EXPECT_EQ(erreur, 522);
}

// ListeObjetsDonnee keeps the typed order, so "C, A  B" gives 11, 9, 10. The sorted variant
// returns 9, 10, 11. Commas and runs of blanks both separate the items.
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
    // Each row names a reader, a datum, a mode, the expected error and the argument. Repeating A
    // gives 639, and the circle is neither free nor a command. Roxy leaves no trace, and time is
    // not drawable. In mode 2 the protected o is not modifiable, yet mode 1 accepts "A o A" with A
    // repeated.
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
        // Reset before every row, since a stopping error left by one row would make the next
        // resolver skip its work.
        erreur = 0;
        r.lit(*f, r.donnee, r.mode, liste, erreur);
        EXPECT_EQ(erreur, r.erreur) << r.donnee;
        // The argument is compared only for failing rows; the empty argument of the row that
        // succeeds is never read.
        if (r.erreur) {
            EXPECT_EQ(ArgumentErreur1.view(), r.argument) << r.donnee;
        }
    }
    erreur = 0;
    // Ensemble is queried by object number with test and by size with count, so A and C set
    // exactly members 9 and 11.
    Ensemble e;
    EnsembleObjetsDonnee(*f, "A,C", 1, e, erreur);
    EXPECT_TRUE(e.test(9) && e.test(11) && e.count() == 2);
}

TEST_F(Resolution, PointListsPolygonsAndPairs) {
    ListeObjets liste;
    std::uint16_t erreur = 0;
    // "ABC" is accepted as a polygon. "AB" has too few vertices and gives 539. "ABCA" gives 540
    // because its last vertex equals its first, which counts as two consecutive vertices around
    // the polygon. The later table shows "ABAC" accepted, where the repeated A is not adjacent.
    SommetsPolygoneDonnee(*f, "ABC", 1, liste, erreur);
    EXPECT_EQ(erreur, 0);
    SommetsPolygoneDonnee(*f, "AB", 1, liste, erreur);
    EXPECT_EQ(erreur, 539);
    erreur = 0;
    SommetsPolygoneDonnee(*f, "ABCA", 1, liste, erreur);
    EXPECT_EQ(erreur, 540);
    erreur = 0;
    // An empty datum is a missing datum, 523.
    ListePointsDonnee(*f, "", 1, liste, erreur);
    EXPECT_EQ(erreur, 523);
    erreur = 0;
    // Forty-one names give 517, yet the list still holds 40 points, so reading stops once 40
    // entries are stored.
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
    // Codes 47, 46 and 38 are the codes the fixtures give a segment, a half-line and a line. "BA"
    // with code 47 gives 543 because [AB] already exists, whatever the order typed. An odd count
    // gives 542, and a pair of one point gives 525. Coinciding A and D give 418 for code 38, but
    // pass for code 47.
    const Paires paires[] = {
        {47, "BA", 543}, {46, "AB", 0}, {38, "ABC", 542}, {38, "AB CC", 525},
        {38, "AD", 418}, {47, "AD", 0}, {46, "BA", 0},
    };
    for (const auto& p : paires) {
        erreur = 0;
        PairesDePointsDonnee(*f, p.code, p.donnee, 1, liste, erreur);
        EXPECT_EQ(erreur, p.erreur) << int(p.code) << " " << p.donnee;
    }
    // The word is still 0 from the last row. The argument names the existing segment as "[AB]",
    // while the list keeps the order typed, 10 then 9.
    PairesDePointsDonnee(*f, 47, "BA", 1, liste, erreur);
    EXPECT_EQ(ArgumentErreur1.view(), "[AB]");
    EXPECT_EQ(liste, (ListeObjets{10, 9}));
}

TEST_F(Resolution, ListsOfValues) {
    // Values are stored from index 1, so the array needs kMaxValeursListe + 1 slots and index 0 is
    // unused.
    std::array<Real6, kMaxValeursListe + 1> valeurs{};
    int n = 0;
    std::uint16_t erreur = 0;
    std::string texte;
    // Forty items of "2 * 5.5;" each evaluate to 11. The final semicolon does not open a 41st
    // item, since n comes back as 40.
    for (int k = 0; k < 40; ++k)
        texte += "2 * 5.5;";
    ListeValeursDonnee(*f, texte, 1, n, valeurs, erreur);
    EXPECT_EQ(erreur, 0);
    EXPECT_EQ(n, 40);
    EXPECT_EQ(valeurs[40], 11);
    // One more item makes 41 and gives 619, while n still reports the 41 items counted.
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
    // One row of the table. appel fills the output vector, avant seeds the error word, and
    // argument1 and sortie are checked only when given.
    struct Cas {
        const char* quoi;
        std::uint16_t avant; // the error word before the call
        Appel appel;
        std::uint16_t erreur;
        std::optional<std::string> argument1; // none: not checked
        Sortie sortie;                        // empty: not checked
    };
    // Object numbers that the fixed figure built in the loop below gives its objects. The real r
    // takes 17 between the vector and the command, and kNouveau is the number that an unknown name
    // is given.
    constexpr int kA = 9, kB = 10, kC = 11, kD = 12, kSegment = 14, kDroite = 15, kVecteur = 16,
                  kCommande = 18, kNouveau = 19;
    // The figure as a failing call must leave it, taken just before the call.
    std::vector<unsigned char> photo;
    // Appends the raw bytes of each listed member in turn, so two snapshots compare equal only
    // when all those bytes match.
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
    // Sets one flag of object i to true through ChangeDrapeau.
    auto drapeau = [](Figure& f, int i, std::uint16_t d) {
        ChangeDrapeau(d, true, f.ObjetsFigure[i]);
    };
    // Each factory returns a closure that calls one resolver and reports its outputs. The outputs
    // start at -1, so a resolver skipped after a stopping error shows -1 where nothing was
    // written.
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
    // The datum is held as std::string so that data built at run time, such as "A-" plus 100
    // letters, outlive the row that holds the closure.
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
    // Pads the figure with reals, genre 8 code 115, until it holds the number of objects asked,
    // then snapshots it. The padding is therefore not blamed on the call when the figure is
    // compared afterwards. With 248 objects two pairs are still accepted, while 249 give 553.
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
    // Runs the preparation before the snapshot, so changes made to set a row up are not counted as
    // changes made by the resolver.
    auto avec = [&](std::function<void(Figure&)> prepare, Appel appel) -> Appel {
        return [=, &photographie](Figure& f, std::uint16_t& e, Sortie& s) {
            prepare(f);
            photographie(f);
            appel(f, e, s);
        };
    };
    // Preparations for a row: mark object i invalid, forbid access to it, or protect it.
    auto invalide = [](int i) { return [=](Figure& f) { f.ObjetsFigure[i].NonValide = true; }; };
    auto interdit = [&](int i) { return [=](Figure& f) { drapeau(f, i, kDrapeauAccesInterdit); }; };
    auto protege = [&](int i) { return [=](Figure& f) { drapeau(f, i, kDrapeauProtege); }; };
    // quarante alternates A and B over 41 names, so it reaches the 41st entry without repeating a
    // name back to back. cent is 100 letters, used to build data longer than 80 characters.
    std::string quarante, cent(100, 'A');
    for (int k = 0; k < 41; ++k)
        quarante += k % 2 ? "B" : "A";
    // Texts that follow a CR LF after the name when the object to create is protected or
    // forbidden.
    const std::string protegeTexte = std::string("\r\n") + "Objet prot\xE9g\xE9";
    const std::string interditTexte = std::string("\r\n") + "Objet d'acc\xE8s interdit";

    // Every row runs on a fresh figure. A first error word of 517 skips a resolver, whose outputs
    // stay -1, while NumeroDonnee still runs and replaces the word only when the name is unknown.
    // 516 and the 418 warning survive success. Names are cut to 10 characters and arguments to 80.
    // An unknown point gets kNouveau. Lower-case x is refused with 623, and Zz with 624.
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
             // The number found is not returned, so this row checks only the error word and the
             // argument.
             int n = 0;
             ObjetLibreDonnee(f, "AB", 1, n, e);
         },
         588, "AB", {}},
        {"free object: a point made by a prototype", 0,
         avec([](Figure& f) { f.ObjetsFigure[kA].IndicePrototype = 1; },
              [](Figure& f, std::uint16_t& e, Sortie&) {
                  // A point made by a prototype has a nonzero IndicePrototype and is refused as a
                  // free object with 588.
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
                 // Protected together with the exception flag: redefinition in mode 2 is then
                 // accepted, while protection alone refuses it.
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
                 // Setting the argument to "avant" first shows that an invalid line gives 421
                 // without overwriting ArgumentErreur1.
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
             // A set holds each object once, so "A B A" leaves only 9 and 10. The loop walks the
             // 256 possible numbers to list the members in ascending order.
             Ensemble ens;
             EnsembleObjetsDonnee(f, "A B A", 1, ens, e);
             for (int i = 0; i < 256; ++i)
                 if (ens.test(i))
                     s.push_back(i);
         },
         0, {}, {kA, kB}},
    };
    // Each row gets a fresh figure with the same objects in the same order, so a preparation never
    // reaches another row.
    for (const auto& c : cas) {
        SCOPED_TRACE(c.quoi);
        test::FigureDeTest f;
        // Boxes are recorded by test::EnregistreBoite instead of shown, so a question asked during
        // a row does not block the test.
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
        // The command takes the number returned by Ajoute and is bound to the key K.
        FixeToucheCommande('K', f->ObjetsFigure[f.Ajoute(20, 119, "K", {})]);
        // Guards the constants above: if the objects were numbered otherwise, every row would
        // compare against the wrong objects.
        ASSERT_EQ(f->NombreObjets, kCommande);
        std::uint16_t erreur = c.avant;
        Sortie sortie;
        // Cleared so that an argument left by an earlier row cannot satisfy this row's check.
        ArgumentErreur1.clear();
        // Snapshot for calls that do not take their own; avec and paires retake it after their
        // preparation.
        photographie(*f);
        c.appel(*f, erreur, sortie);
        EXPECT_EQ(erreur, c.erreur);
        // Only errors above 516 must leave the figure byte for byte unchanged. 516 and the
        // warnings such as 418 and 421 are not checked.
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
        // Seven points A to G come first, so the vector takes the next number and u records it.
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
    // Drops the recorder so the figure built below runs without any hook.
    Fenetres() = {};

    // A list of values stops at the first item that cannot be computed.
    test::FigureDeTest f;
    std::array<Real6, kMaxValeursListe + 1> valeurs{};
    int n = 0;
    std::uint16_t erreur = 0;
    // The second item refers to the unknown Z, so reading stops there with an error word of 517 or
    // more. valeurs[3] keeps its zero, showing that 3 was never computed.
    ListeValeursDonnee(*f, "1;Z+1;3", 1, n, valeurs, erreur);
    EXPECT_GE(erreur, 517);
    EXPECT_EQ(valeurs[1], 1);
    EXPECT_EQ(valeurs[3], 0);
}

// One figure with an object of each situation a datum can meet: points A to E
// (D on A, E on line AB), segment [AB], circle c, free real k, vector u, line
// d, half-line [BC), line (AC), P forbidden, Q protected, R invalid, command
// K1 on key A and m a forbidden real.
class ResolutionFigureType : public ::testing::Test {
protected:
    // Numbers that SetUp gives its objects in order. kNouveau, 26, is the number an unknown name
    // takes.
    static constexpr int kA = 9, kB = 10, kC = 11, kD = 12, kE = 13, kAB = 14, kc = 15, kk = 16,
                         ku = 17, kd = 18, kBC = 19, kAC = 20, kP = 21, kQ = 22, kR = 23, kK1 = 24,
                         km = 25, kNouveau = 26;
    // D is 5e-7 away from A, which mode 2 reports as coinciding, while a 2e-6 gap in the table
    // above is not. E lies on line AB at (6, 0), so A, B and E are aligned. R is built from A, B
    // and E and then marked invalid. P and the real m are forbidden, Q is protected, and the
    // command K1 is bound to the key A.
    void SetUp() override {
        f.Ajoute(1, 1, "A", {0, 0});
        f.Ajoute(1, 1, "B", {3, 0});
        f.Ajoute(1, 1, "C", {0, 4});
        f.Ajoute(1, 1, "D", {0.0000005, 0});
        f.Ajoute(1, 1, "E", {6, 0});
        f.Ajoute(2, 47, "", {}, {kA, kB});
        f.Ajoute(5, 49, "c", {0, 0, 3}, {kA, kB});
        f.Ajoute(8, 115, "k", {5});
        f.Ajoute(14, 95, "u", {1, 2});
        f.Ajoute(3, 173, "d", {0, 0, 0, 1}, {kA, kC});
        f.Ajoute(4, 46, "", {3, 0, -3, 4}, {kB, kC});
        f.Ajoute(3, 38, "", {0, 0, 0, 1}, {kA, kC});
        f.Ajoute(1, 1, "P", {1, 1});
        f.Ajoute(1, 1, "Q", {2, 2});
        f.Ajoute(1, 21, "R", {0, 0}, {kA, kB, kE});
        f.Ajoute(20, 119, "K1", {});
        f.Ajoute(8, 115, "m", {7});
        ChangeDrapeau(kDrapeauAccesInterdit, true, f->ObjetsFigure[kP]);
        ChangeDrapeau(kDrapeauProtege, true, f->ObjetsFigure[kQ]);
        f->ObjetsFigure[kR].NonValide = true;
        FixeToucheCommande('A', f->ObjetsFigure[kK1]);
        ChangeDrapeau(kDrapeauAccesInterdit, true, f->ObjetsFigure[km]);
        // Every box shown during a row is recorded, both for Montre and for the redefinition
        // questions.
        Fenetres().MessageBox = &test::EnregistreBoite;
        test::BoitesMontrees().clear();
    }
    void TearDown() override { Fenetres() = {}; }

    // The error box a user would get for that error word.
    std::string Montre(std::uint16_t erreur) {
        test::BoitesMontrees().clear();
        AfficheErreur(nullptr, erreur);
        return test::BoitesMontrees().empty() ? "" : test::BoitesMontrees().back().texte;
    }

    using Sortie = std::vector<int>;
    using Appel = std::function<void(Figure&, std::uint16_t&, Sortie&)>;
    // Same row as in the table above, plus the text of the error box expected for the final word.
    struct Cas {
        const char* quoi;
        std::uint16_t avant;
        Appel appel;
        std::uint16_t erreur;
        std::optional<std::string> argument1;
        Sortie sortie;
        std::optional<std::string> montre; // UTF-8
    };
    // All rows share the fixture's figure, so a preparation made by one row stays for every row
    // after it. For example, the row that adds a second line named d leaves 27 objects, and the
    // row that invalidates d leaves it invalid. Row order therefore matters.
    void Verifie(const std::vector<Cas>& cas) {
        for (const auto& c : cas) {
            SCOPED_TRACE(c.quoi);
            std::uint16_t erreur = c.avant;
            Sortie sortie;
            // Preset to "-", so a row expecting "-" proves the resolver left the argument
            // untouched. Texts longer than 80 characters are cut.
            ArgumentErreur1 = core::CountedString<80>::from("-", core::Overflow::Cut);
            c.appel(*f, erreur, sortie);
            EXPECT_EQ(erreur, c.erreur);
            if (c.argument1) {
                // Expected texts are written in UTF-8 in the rows and pass through test::Cp before
                // they are compared.
                EXPECT_EQ(ArgumentErreur1.view(), test::Cp(*c.argument1));
            }
            if (!c.sortie.empty()) {
                EXPECT_EQ(sortie, c.sortie);
            }
            if (c.montre) {
                EXPECT_EQ(Montre(erreur), test::Cp(*c.montre));
            }
        }
    }
    test::FigureDeTest f;
};

// Each row resolves a datum against the shared figure. Repeated lists such as "A B C B A" name the
// later repeat, here B. "cut to ten, then blanks trimmed" shows a name cut to 10 characters before
// trailing blanks are removed, so "k         x" finds k.
TEST_F(ResolutionFigureType, EachResolverOnTheObjectsItMeets) {
    auto objet = [](std::uint8_t genre, std::string nom, std::uint8_t mode) -> Appel {
        return [=](Figure& f, std::uint16_t& e, Sortie& s) {
            int n = -1;
            ObjetDonnee(f, genre, nom, mode, n, e);
            s = {n};
        };
    };
    auto deGenre = [](std::uint8_t genre, std::string nom, std::uint8_t mode) -> Appel {
        return [=](Figure& f, std::uint16_t& e, Sortie& s) {
            int n = -1;
            ObjetDeGenreDonnee(f, genre, nom, mode, n, e);
            s = {n};
        };
    };
    auto numero = [](std::string nom, std::uint8_t mode) -> Appel {
        return [=](Figure& f, std::uint16_t& e, Sortie& s) {
            int n = -1;
            NumeroDonnee(f, nom, mode, n, e);
            s = {n};
        };
    };
    auto libre = [](std::string nom, std::uint8_t mode) -> Appel {
        return [=](Figure& f, std::uint16_t& e, Sortie& s) {
            int n = -1;
            ObjetLibreDonnee(f, nom, mode, n, e);
            s = {n};
        };
    };
    auto aCreer = [](std::uint8_t genre, std::string nom, std::uint8_t mode) -> Appel {
        return [=](Figure& f, std::uint16_t& e, Sortie& s) {
            int n = -1;
            NomObjetACreer(f, genre, nom, mode, n, e);
            s = {n};
        };
    };
    auto prisAilleurs = [](std::uint8_t genre, std::string nom) -> Appel {
        return
            [=](Figure& f, std::uint16_t& e, Sortie&) { NomPrisParAutreGenre(f, genre, nom, e); };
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
    auto trois = [](Trois lit, std::string donnee, std::uint8_t mode) -> Appel {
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
            // The list size is put first, so an empty list is still checked, as {0}, rather than
            // skipped as an empty expectation.
            s.insert(s.begin(), int(l.size()));
        };
    };
    auto paires = [](std::uint8_t code, std::string donnee) -> Appel {
        return [=](Figure& f, std::uint16_t& e, Sortie& s) {
            ListeObjets l;
            PairesDePointsDonnee(f, code, donnee, 1, l, e);
            s.assign(l.begin(), l.end());
            s.insert(s.begin(), int(l.size()));
        };
    };
    auto ensemble = [](std::string donnee, std::uint8_t mode) -> Appel {
        return [=](Figure& f, std::uint16_t& e, Sortie& s) {
            Ensemble ens;
            EnsembleObjetsDonnee(f, donnee, mode, ens, e);
            for (int i = 0; i < 256; ++i)
                if (ens.test(i))
                    s.push_back(i);
            // The member count is put first, followed by the members in ascending number.
            s.insert(s.begin(), int(ens.count()));
        };
    };
    auto valeurs = [](std::string donnee, std::uint8_t mode) -> Appel {
        return [=](Figure& f, std::uint16_t& e, Sortie& s) {
            std::array<Real6, kMaxValeursListe + 1> v{};
            int n = -1;
            ListeValeursDonnee(f, donnee, mode, n, v, e);
            s = {n};
            // Values are copied only while n stays within the array. For 41 items only the count
            // is reported, as {41}.
            for (int i = 1; n <= kMaxValeursListe && i <= n; ++i)
                s.push_back(int(v[i]));
        };
    };
    auto avec = [](std::function<void(Figure&)> prepare, Appel appel) -> Appel {
        return [=](Figure& f, std::uint16_t& e, Sortie& s) {
            prepare(f);
            appel(f, e, s);
        };
    };
    // Returns a preparation that installs a captureless hook, so it converts to a function
    // pointer. The hook records the box and answers with the choice kept in a static local.
    auto reponse = [](int r) {
        return [=](Figure&) {
            static int choix;
            choix = r;
            Fenetres().MessageBox = [](HWND, const char* t, const char* l, UINT s) {
                test::EnregistreBoite(nullptr, t, l, s);
                return choix;
            };
        };
    };
    const std::string protege = "\r\nObjet protégé";
    std::string quarante, quaranteEtUn;
    for (int k = 1; k <= 41; ++k)
        (k <= 40 ? quarante : quaranteEtUn) += std::to_string(k) + ";";
    // Forty items each ending in a semicolon, then "41" as a 41st item. The rows below expect 619
    // for it.
    quaranteEtUn = quarante + "41";

    // The rows run in this order on one figure. Later rows therefore see the flags and objects
    // that earlier preparations added, such as P protected as well as forbidden, d invalid and a
    // second line named d.
    Verifie({
        // Modes and the error word.
        {"forbidden object, mode 0", 0, numero("P", 0), 0, "P", {kP}, {}},
        {"forbidden object, mode 4",
         0,
         numero("P", 4),
         584,
         "P",
         {kP},
         "Il existe bien un objet P,\nmais il est interdit d'accès."},
        {"invalid object, mode 2", 0, objet(1, "R", 2), 0, {}, {kR}, {}},
        {"invalid object, mode 4", 0, objet(1, "R", 4), 421, "R", {kR}, {}},
        {"any genre, invalid, mode 4", 0, numero("R", 4), 0, {}, {kR}, {}},
        {"cut to ten, then blanks trimmed", 0, objet(8, "k         x", 1), 0, {}, {kk}, {}},
        {"a new name is the next number", 0, deGenre(1, "Z", 1), 0, {}, {kNouveau}, {}},
        {"516 lets the resolver run", 516, objet(1, "A", 1), 516, {}, {kA}, {}},
        {"unknown", 0, objet(1, "Z", 1), 521, "Z", {kNouveau}, "Le nom Z est inconnu."},
        {"unknown after a warning", 418, objet(1, "Z", 1), 521, "Z", {kNouveau}, {}},
        {"unknown and a bad point name", 0, objet(1, "Zz", 1), 624, "Zz", {kNouveau}, {}},
        {"a lower-case name is another name", 0, deGenre(1, "a", 1), 0, {}, {kNouveau}, {}},
        {"a point for a circle",
         0,
         objet(5, "A", 1),
         580,
         "A (point)",
         {kA},
         "L'objet A (point) ne convient pas ici"},
        {"a vector by its plain name for a point",
         0,
         deGenre(1, "u", 1),
         580,
         "u (vecteur)",
         {ku},
         {}},
        {"a vector as vec(u)", 0, deGenre(14, "vec(u)", 1), 0, {}, {ku}, {}},
        {"a line for a half-line", 0, deGenre(4, "d", 1), 580, "d (droite)", {kd}, {}},
        {"an axis for a point", 0, deGenre(1, "ox", 1), 580, "ox (droite)", {2}, {}},
        {"the origin", 0, deGenre(1, "o", 1), 0, {}, {1}, {}},
        {"a half-line by its points", 0, deGenre(4, "BC", 1), 624, "BC", {kNouveau}, {}},
        {"a line by its notation", 0, deGenre(3, "(AC)", 1), 622, {}, {kNouveau}, {}},
        {"forbidden stops before the genre", 0, deGenre(5, "P", 2), 584, "P", {kP}, {}},
        {"forbidden, mode 1, other genre", 0, deGenre(5, "P", 1), 580, "P (point)", {kP}, {}},
        {"any genre by points", 0, numero("AB", 1), 0, {}, {kAB}, {}},
        {"any genre, a vector's plain name", 0, numero("u", 1), 521, "u", {0}, {}},
        {"any genre, a vector", 0, numero("vec(u)", 1), 0, {}, {ku}, {}},
        {"any genre, a circle", 0, numero("c", 1), 0, "c", {kc}, {}},
        {"free: a point and a real", 0, libre("k", 1), 0, {}, {kk}, {}},
        {"free: a circle", 0, libre("c", 1), 588, "c", {kc}, "L'objet c n'est pas libre."},
        {"free: forbidden first", 0, libre("P", 2), 584, "P", {}, {}},
        // The name of the object to create.
        {"another genre's name", 0, prisAilleurs(5, "A"), 522, {}, {}, {}},
        {"the same genre's name", 0, prisAilleurs(1, "A"), 0, {}, {}, {}},
        {"a segment's or a line's name", 0, prisAilleurs(5, "d"), 0, {}, {}, {}},
        {"a new name", 0, aCreer(1, "Z", 4), 0, {}, {kNouveau}, {}},
        {"a bad new name", 0, aCreer(1, "Zz", 1), 624, "Zz", {}, {}},
        {"a point's name for a circle",
         0,
         aCreer(5, "A", 1),
         522,
         "A (point)",
         {},
         "Il existe déjà un objet A (point)."},
        {"a forbidden point's name, mode 2",
         0,
         aCreer(1, "P", 2),
         522,
         "P\r\nObjet d'accès interdit",
         {},
         {}},
        {"a forbidden point's name, mode 1", 0, aCreer(1, "P", 1), 0, {}, {kP}, {}},
        {"a forbidden protected point, mode 2",
         0,
         avec([](Figure& f) { ChangeDrapeau(kDrapeauProtege, true, f.ObjetsFigure[kP]); },
              aCreer(1, "P", 2)),
         522,
         "P\r\nObjet d'accès interdit",
         {},
         {}},
        {"the origin, mode 0", 0, aCreer(1, "o", 0), 522, "o (point)" + protege, {}, {}},
        {"the frame", 0, aCreer(7, "Roxy", 1), 522, "Roxy (repère)" + protege, {}, {}},
        {"the time", 0, aCreer(8, "time", 1), 522, "time (nombre réel)" + protege, {}, {}},
        {"a vector's name i", 0, aCreer(14, "i", 1), 522, "i (vecteur)" + protege, {}, {}},
        {"an axis for a circle", 0, aCreer(5, "ox", 1), 522, "ox (droite)", {}, {}},
        {"a protected point, mode 1", 0, aCreer(1, "Q", 1), 0, {}, {kQ}, {}},
        {"a protected point, mode 2",
         0,
         aCreer(1, "Q", 2),
         522,
         "Q (point)" + protege,
         {},
         "Il existe déjà un objet Q (point)\r\nObjet protégé."},
        {"a protected point, mode 4, no question",
         0,
         aCreer(1, "Q", 4),
         522,
         "Q (point)" + protege,
         {},
         {}},
        {"protected except redefinition, mode 4, Yes",
         0,
         avec(
             [&](Figure& f) {
                 // With the exception flag, a protected Q may be redefined in mode 4, and the hook
                 // answers Yes to the question.
                 ChangeDrapeau(kDrapeauSaufRedefinition, true, f.ObjetsFigure[kQ]);
                 reponse(kIDYES)(f);
             },
             aCreer(1, "Q", 4)),
         0,
         {},
         {kQ},
         {}},
        {"a point, mode 2, no question", 0, aCreer(1, "A", 2), 0, {}, {kA}, {}},
        {"redefinition refused", 0, avec(reponse(kIDNO), aCreer(1, "A", 4)), 518, {}, {kA}, {}},
        {"a segment's points for a circle", 0, aCreer(5, "AB", 1), 0, {}, {kNouveau}, {}},
        // Two and three points.
        {"the same point twice", 0, deux(&DeuxPointsDonnee, "AA", 1), 0, {}, {kA, kA}, {}},
        {"blanks around", 0, deux(&DeuxPointsDonnee, " A  B ", 1), 0, {}, {kA, kB}, {}},
        {"a bad first token",
         0,
         deux(&DeuxPointsDonnee, "1B", 1),
         517,
         "1B",
         {},
         "Donnée incorrecte: 1B"},
        {"a second name of four characters",
         0,
         deux(&DeuxPointsDonnee, "AB1", 1),
         521,
         "B1",
         {},
         {}},
        {"a forbidden second point", 0, deux(&DeuxPointsDonnee, "AP", 2), 584, "P", {}, {}},
        {"an invalid first point, mode 4",
         0,
         deux(&DeuxPointsDonnee, "RA", 4),
         421,
         {},
         {kR, kA},
         {}},
        {"text left over", 0, deux(&DeuxPointsDonnee, "ABC", 1), 517, "ABC", {kA, kB}, {}},
        {"the second point missing",
         0,
         deux(&DeuxPointsDonnee, "A", 1),
         523,
         {},
         {},
         "Il manque une donnée."},
        {"distinct points",
         0,
         deux(&DeuxPointsDistinctsDonnee, "AA", 1),
         525,
         "AA",
         {},
         "Des points différents sont exigés."},
        {"distinct, coinciding", 0, deux(&DeuxPointsDistinctsDonnee, "AD", 2), 0, {}, {kA, kD}, {}},
        {"separate, the same", 0, deux(&DeuxPointsSeparesDonnee, "AA", 2), 525, {}, {}, {}},
        {"separate after a warning",
         421,
         deux(&DeuxPointsSeparesDonnee, "AD", 2),
         421,
         {},
         {kA, kD},
         {}},
        {"separate, in brackets",
         0,
         deux(&DeuxPointsSeparesCrochetsDonnee, "[AD]", 2),
         418,
         "[AD]",
         {},
         {}},
        {"axis in parentheses and blanks",
         0,
         deux(&AxeOuDeuxPointsDonnee, "[ o x ]", 1),
         0,
         {},
         {2, 0},
         {}},
        {"axis datum of two points",
         0,
         deux(&AxeOuDeuxPointsDonnee, "(A,B)", 1),
         0,
         {},
         {kA, kB},
         {}},
        {"axis datum of coinciding points",
         0,
         deux(&AxeOuDeuxPointsDonnee, "AD", 2),
         418,
         {},
         {},
         {}},
        {"a named line", 0, deux(&DroiteOuDeuxPointsDonnee, "(d)", 1), 0, {}, {kd, 0}, {}},
        {"an axis as a line", 0, deux(&DroiteOuDeuxPointsDonnee, "ox", 1), 0, {}, {2, 0}, {}},
        {"a line through two points is two points",
         0,
         deux(&DroiteOuDeuxPointsDonnee, "(AC)", 1),
         0,
         {},
         {kA, kC},
         {}},
        {"the first of two lines named d",
         0,
         avec(
             [](Figure& f) {
                 // A second line named d is added after the first. Resolving "d" still returns the
                 // earlier kd.
                 test::AjouteObjet(f, 3, 173, "d", {0, 0, 1, 0}, {kA, kB});
             },
             deux(&DroiteOuDeuxPointsDonnee, "d", 1)),
         0,
         {},
         {kd, 0},
         {}},
        {"an invalid line, mode 4",
         0,
         avec([](Figure& f) { f.ObjetsFigure[kd].NonValide = true; },
              deux(&DroiteOuDeuxPointsDonnee, "d", 4)),
         421,
         "-",
         {kd, 0},
         {}},
        {"a closing parenthesis alone",
         0,
         deux(&DroiteOuDeuxPointsDonnee, "d)", 1),
         580,
         "d (droite)",
         {},
         {}},
        {"coinciding points for a line",
         0,
         deux(&DroiteOuDeuxPointsDonnee, "AD", 2),
         418,
         {},
         {},
         {}},
        {"three points with commas",
         0,
         trois(&TroisPointsDonnee, "(A, B, C)", 1),
         0,
         {},
         {kA, kB, kC},
         {}},
        {"a bad token in three", 0, trois(&TroisPointsDonnee, "A1BC", 1), 521, "A1", {}, {}},
        {"angle of equal first points",
         0,
         trois(&AngleTroisPointsDonnee, "AAB", 1),
         535,
         {},
         {},
         "Angle non défini"},
        {"angle at a coinciding point, mode 1",
         0,
         trois(&AngleTroisPointsDonnee, "DAB", 1),
         427,
         {},
         {},
         {}},
        {"angle, last two coinciding",
         0,
         trois(&AngleTroisPointsDonnee, "BAD", 2),
         427,
         {},
         {},
         {}},
        {"angle of equal points after a warning",
         418,
         trois(&AngleTroisPointsDonnee, "AAB", 1),
         535,
         {},
         {},
         {}},
        {"angle, coinciding after a warning",
         418,
         trois(&AngleTroisPointsDonnee, "DAB", 1),
         418,
         {},
         {},
         {}},
        {"three distinct",
         0,
         trois(&TroisPointsDistinctsDonnee, "ABC", 1),
         0,
         {},
         {kA, kB, kC},
         {}},
        {"aligned, mode 2", 0, trois(&TroisPointsNonAlignesDonnee, "ABE", 2), 419, {}, {}, {}},
        {"not aligned, mode 2", 0, trois(&TroisPointsNonAlignesDonnee, "ABC", 2), 0, {}, {}, {}},
        {"aligned within the bound",
         0,
         avec([](Figure& f) { f.PoolValeurs[f.ObjetsFigure[kE].IndiceValeur + 1] = 0.00001; },
              trois(&TroisPointsNonAlignesDonnee, "ABE", 2)),
         419,
         {},
         {},
         {}},
        {"equal points, not aligned",
         0,
         trois(&TroisPointsNonAlignesDonnee, "AAB", 2),
         525,
         {},
         {},
         {}},
        // Lists of points.
        {"points with blanks and signs",
         0,
         liste(&ListePointsDonnee, "A, B (C)", 1),
         0,
         {},
         {3, kA, kB, kC},
         {}},
        {"blanks only", 0, liste(&ListePointsDonnee, "  ", 1), 523, {}, {}, {}},
        {"a bad token in a list", 0, liste(&ListePointsDonnee, "A#B", 1), 517, "#B", {}, {}},
        {"forty points", 0, liste(&ListePointsDonnee, std::string(40, 'A'), 1), 0, {}, {}, {}},
        {"a polygon", 0, liste(&SommetsPolygoneDonnee, "ABC", 1), 0, {}, {3, kA, kB, kC}, {}},
        {"a polygon of two",
         0,
         liste(&SommetsPolygoneDonnee, "AB", 1),
         539,
         {},
         {},
         "Nombre de sommets incorrect"},
        {"a polygon closed by hand",
         0,
         liste(&SommetsPolygoneDonnee, "ABCA", 1),
         540,
         {},
         {},
         "Sommets consécutifs identiques"},
        {"a polygon on coinciding points",
         0,
         liste(&SommetsPolygoneDonnee, "AD C", 1),
         0,
         {},
         {3, kA, kD, kC},
         {}},
        {"pairs", 0, paires(47, "BCCE"), 0, {}, {4, kB, kC, kC, kE}, {}},
        {"an odd count",
         0,
         paires(47, "ABC"),
         542,
         {},
         {},
         "La liste comporte un nombre impair de points."},
        {"a segment already there",
         0,
         paires(47, "AB"),
         543,
         "[AB]",
         {},
         "[AB] ne peut pas être créé 2 fois"},
        {"a half-line already there", 0, paires(46, "BC"), 543, "[BC)", {}, {}},
        {"a half-line the other way", 0, paires(46, "CB"), 0, {}, {2, kC, kB}, {}},
        {"a line already there the other way", 0, paires(38, "CA"), 543, "(AC)", {}, {}},
        {"a segment where a line is", 0, paires(47, "AC"), 0, {}, {2, kA, kC}, {}},
        {"a pair of one point", 0, paires(47, "AA"), 525, {}, {}, {}},
        {"coinciding points for a half-line", 0, paires(46, "AD"), 418, {}, {}, {}},
        {"an invalid point does not coincide",
         0,
         avec([](Figure& f) { f.ObjetsFigure[kD].NonValide = true; }, paires(38, "DA")),
         0,
         {},
         {},
         {}},
        {"a segment there and a pair of one point", 0, paires(47, "AAAB"), 543, "[AB]", {}, {}},
        {"no points", 0, paires(47, ""), 523, {}, {}, {}},
        // Lists of objects.
        {"empty items", 0, liste(&ListeObjetsDonnee, "A,,  B,", 1), 0, {}, {2, kA, kB}, {}},
        {"notations",
         0,
         liste(&ListeObjetsDonnee, "[AB] (AC) vec(u)", 1),
         0,
         {},
         {3, kAB, kAC, ku},
         {}},
        {"the first of two unknown", 0, liste(&ListeObjetsDonnee, "Z Y", 1), 521, "Z", {}, {}},
        {"the later of two repeated",
         0,
         liste(&ListeObjetsDonnee, "A B C B A", 1),
         639,
         "B",
         {},
         "L'objet B est présent 2 fois dans une liste."},
        {"a vector twice", 0, liste(&ListeObjetsDonnee, "vec(u) vec(u)", 1), 639, "vec(u)", {}, {}},
        {"no items", 0, liste(&ListeObjetsDonnee, "", 1), 0, {}, {0}, {}},
        {"forbidden, mode 1", 0, liste(&ListeObjetsDonnee, "A P", 1), 0, {}, {2, kA, kP}, {}},
        {"forbidden, mode 2", 0, liste(&ListeObjetsDonnee, "A P", 2), 584, "P", {}, {}},
        {"sorted twice", 0, liste(&ListeObjetsTriesDonnee, "B A B", 1), 639, "B", {}, {}},
        {"free objects",
         0,
         liste(&ListeObjetsLibresDonnee, "A k B", 1),
         0,
         {},
         {3, kA, kk, kB},
         {}},
        {"the first not free", 0, liste(&ListeObjetsLibresDonnee, "A c AB", 1), 588, "c", {}, {}},
        {"a command", 0, liste(&ListeCommandesDonnee, "K1", 1), 0, {}, {1, kK1}, {}},
        {"a vector among commands",
         0,
         liste(&ListeCommandesDonnee, "vec(u)", 1),
         580,
         "u (vecteur)",
         {},
         {}},
        {"drawable objects leave traces",
         0,
         liste(&ListeObjetsTracablesDonnee, "A c ox", 1),
         0,
         {},
         {3, kA, kc, 2},
         {}},
        {"a real leaves no trace",
         0,
         liste(&ListeObjetsTracablesDonnee, "A k", 1),
         627,
         "k",
         {},
         "k ne peut pas laisser de traces."},
        {"a vector leaves no trace",
         0,
         liste(&ListeObjetsTracablesDonnee, "vec(u)", 1),
         627,
         "vec(u)",
         {},
         {}},
        {"a protected point, mode 4",
         0,
         liste(&ListeObjetsModifiablesDonnee, "Q", 4),
         590,
         "Q",
         {},
         "L'objet Q n'est pas modifiable."},
        {"protected and forbidden, mode 1",
         0,
         liste(&ListeObjetsModifiablesDonnee, "Q P", 1),
         0,
         {},
         {2, kQ, kP},
         {}},
        {"a protected segment as typed",
         0,
         avec([](Figure& f) { ChangeDrapeau(kDrapeauProtege, true, f.ObjetsFigure[kAB]); },
              liste(&ListeObjetsModifiablesDonnee, "BA", 2)),
         590,
         "BA",
         {},
         {}},
        {"drawable twice",
         0,
         liste(&ListeObjetsDessinablesDonnee, "A A c", 1),
         0,
         {},
         {3, kA, kA, kc},
         {}},
        {"a real is not drawable",
         0,
         liste(&ListeObjetsDessinablesDonnee, "A k", 1),
         603,
         "k",
         {},
         "L'objet k n'est pas dessinable."},
        {"a protected point to draw, mode 2",
         0,
         liste(&ListeObjetsDessinablesDonnee, "Q", 2),
         590,
         "Q",
         {},
         {}},
        {"a set", 0, ensemble("B A c", 1), 0, {}, {3, kA, kB, kc}, {}},
        {"a set, unknown", 0, ensemble("A Z", 1), 521, "Z", {}, {}},
        {"a set, forbidden", 0, ensemble("P", 2), 584, "P", {}, {}},
        {"a list after a stopping error", 530, liste(&ListeObjetsDonnee, "A", 1), 530, {}, {0}, {}},
        // Lists of values.
        {"a value from a real", 0, valeurs("k*2", 1), 0, {}, {1, 10}, {}},
        {"a forbidden real, mode 1", 0, valeurs("m", 1), 0, {}, {1, 7}, {}},
        {"a forbidden real, mode 2", 0, valeurs("m", 2), 584, {}, {}, {}},
        {"forty values", 0, valeurs(quarante, 1), 0, {}, {}, {}},
        {"forty-one values",
         0,
         valeurs(quaranteEtUn, 1),
         619,
         {},
         {41},
         "Il y a trop d'expressions."},
        {"stops at an unknown name", 0, valeurs("1;Z;2", 1), 521, {}, {2, 1, 0}, {}},
    });
}
} // namespace
} // namespace kormila

namespace kormila::test {
namespace {

// Fixture from CasDeTexte providing the figure, Applique, Ligne and the recorded boxes used below.
class ResolutionParTexte : public CasDeTexte {};

// Each line is refused with the message of the rule it breaks, shown before
// the line itself.
TEST_F(ResolutionParTexte, TheMessageOfEachRefusedName) {
    // Each pair holds a figure line and the first box it must show. The names and objects they
    // refer to are built in the loop below.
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
        // Rebuilds the same starting figure for every line: points A to E, the real k, a symmetry
        // t, the segment [AB], a frame R and the midpoint M of [AB].
        InitialiseFigure(*f);
        for (const char* p :
             {"A=(0,0)", "B=(1,0)", "C=(0,1)", "D=(2,2)", "E=(3,3)", "k = 1",
              "t symétrie de centre A", "Segment [AB]",
              "R repère (A,vec(i),vec(j)) (graduations: 1,1)", "M milieu du segment [AB]"})
            Applique(p);
        // Object count before the line, so the check below can prove that a refused line adds no
        // object.
        const int avant = f->NombreObjets;
        Boites().clear();
        // Ligne must return an error above 516. The first recorded box carries the message,
        // converted with Cp for comparison.
        EXPECT_GT(Ligne(ligne), 516);
        ASSERT_FALSE(Boites().empty());
        EXPECT_EQ(Boites()[0].texte, Cp(message));
        EXPECT_EQ(f->NombreObjets, avant);
    }
}

} // namespace
} // namespace kormila::test
