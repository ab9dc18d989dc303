#include "names_markup.h"

#include <gtest/gtest.h>

#include "error_report.h"
#include "figure_fixture.h"
#include "style.h"

namespace kormila {
namespace {

class Balises : public ::testing::Test {
protected:
    void SetUp() override {
        f.Ajoute(1, 1, "A", {0, 0});
        f.Ajoute(1, 1, "B", {1, 0});
        // Genre 8, so k can appear inside expressions and be listed after s:.
        f.Ajoute(8, 115, "k", {2, 0.1});
    }
    test::FigureDeTest f;
};

TEST_F(Balises, VectorName) {
    std::string ligne = "vec(u)";
    std::uint16_t erreur = 0;
    BaliseNomVecteur(ligne, erreur);
    EXPECT_EQ(ligne, "\\vec(u);s:u\\");
    ligne = "vec(AB)";
    // The error word is not cleared between calls, so it is reset after this refusal.
    BaliseNomVecteur(ligne, erreur);
    EXPECT_EQ(erreur, 624);
    erreur = 0;
    ligne = "vec(u1)";
    BaliseNomVecteur(ligne, erreur);
    EXPECT_EQ(ligne, "\\vec(u1);s:u1\\");
    ligne = "u";
    BaliseNomVecteur(ligne, erreur);
    EXPECT_EQ(erreur, 568);
    EXPECT_EQ(ArgumentErreur1.view(), "u");
}

TEST_F(Balises, WeightedPoints) {
    struct Cas {
        const char* ligne;
        std::uint16_t erreur;
        const char* balise;
    };
    // An empty list or an empty pair gives 523, a missing bracket or comma gives 547, and an
    // unknown point gives 521.
    const Cas cas[] = {
        {"(A,2), (B, max(1,k))", 0, " (\\A;s:A\\,\\2\\) (\\B;s:B\\,\\max(1,k);s:k\\)"},
        {"", 523, ""},
        {"(A,1)()", 523, ""},
        {"A,1", 547, ""},
        {"(A 1)", 547, ""},
        {"(A,1", 547, ""},
        {"(Z,1)", 521, ""},
        {"  ,(A, 2)", 0, " (\\A;s:A\\,\\2\\)"},
        {"(A,max(1,2))", 0, " (\\A;s:A\\,\\max(1,2)\\)"},
    };
    for (const auto& c : cas) {
        std::string ligne = c.ligne;
        std::uint16_t erreur = 0;
        BaliseListePointsPonderes(*f, ligne, erreur);
        EXPECT_EQ(erreur, c.erreur) << c.ligne;
        if (c.erreur == 0) {
            EXPECT_EQ(ligne, c.balise);
        }
    }
}

TEST_F(Balises, AssignmentsAndExpressionLists) {
    std::string ligne = "A, 2k,max(1,2) B";
    std::uint16_t erreur = 0;
    BaliseListeAffectation(*f, ligne, erreur);
    EXPECT_EQ(erreur, 0);
    // Points and expressions can be mixed; 2k is an expression that uses k, while max(1,2) uses no
    // object and has no s: part.
    EXPECT_EQ(ligne, " \\A;s:A\\ \\2k;s:k\\ \\max(1,2)\\ \\B;s:B\\");
    ligne = "1 2+";
    VerifieListeExpressions(*f, ligne, erreur);
    EXPECT_EQ(erreur, 547);
    erreur = 0;
    ligne = "1, k+1";
    VerifieListeExpressions(*f, ligne, erreur);
    EXPECT_EQ(ligne, " \\1\\ \\k+1;s:k\\");
    // A failed point is read again as an expression, from a clean error word.
    ligne = "k+1 B";
    BaliseListeAffectation(*f, ligne, erreur);
    EXPECT_EQ(erreur, 0);
    EXPECT_EQ(ligne, " \\k+1;s:k\\ \\B;s:B\\");
}

// The refusals of a dialog line come from the resolution of its points (in the
// dialog's mode) and from the compiler, with the message argument they set.
TEST_F(Balises, RefusedLinesNameTheirItem) {
    // A circle, an invalid point R and a point P flagged as out of bounds, each there to trigger a
    // refusal.
    f.Ajoute(5, 49, "c", {0, 0, 1}, {9, 10});
    const int r = f.Ajoute(1, 21, "R", {0, 0}, {9, 10});
    const int p = f.Ajoute(1, 1, "P", {1, 1});
    f->ObjetsFigure[r].NonValide = true;
    ChangeDrapeau(kDrapeauAccesInterdit, true, f->ObjetsFigure[p]);
    using Balise = void (*)(const Figure&, std::string&, std::uint16_t&);
    const struct {
        Balise balise;
        const char* ligne;
        std::uint16_t erreur;
        const char* resultat; // the line after, or #1 on a refusal
    } cas[] = {
        {&BaliseListePointsPonderes, "(c,1)", 580, "c (cercle)"},
        {&BaliseListePointsPonderes, "(P,1)", 584, "P"},
        {&BaliseListePointsPonderes, "()", 523, nullptr},
        {&BaliseListeAffectation, "k", 0, " \\k;s:k\\"},
        {&BaliseListeAffectation, "Z", 521, "Z"},
        // The dialog refuses an invalid point, so it is read as an expression.
        {&BaliseListeAffectation, "R", 0, " \\R\\"},
        {&VerifieListeExpressions, "1 Z", 521, "Z"},
    };
    for (const auto& c : cas) {
        std::string ligne = c.ligne;
        std::uint16_t erreur = 0;
        ArgumentErreur1.clear();
        c.balise(*f, ligne, erreur);
        EXPECT_EQ(erreur, c.erreur) << c.ligne;
        if (c.resultat) {
            // On a refusal the expected text is the error's argument, which names a circle with
            // its type.
            EXPECT_EQ(c.erreur ? std::string(ArgumentErreur1.view()) : ligne, c.resultat)
                << c.ligne;
        }
        if (c.erreur) {
            EXPECT_EQ(ligne, c.ligne) << "a refused line is left as it was";
        }
    }
    // A vector name is cut to ten characters, too long for a name: refused.
    std::string ligne = "vec(abcdefghijkl)";
    std::uint16_t erreur = 0;
    BaliseNomVecteur(ligne, erreur);
    EXPECT_EQ(erreur, 621);
    ligne = "VEC(w1)";
    erreur = 0;
    BaliseNomVecteur(ligne, erreur);
    EXPECT_EQ(ligne, "\\vec(w1);s:w1\\");
}

TEST_F(Balises, AStoppingErrorSkipsEveryLine) {
    std::string ligne;
    std::uint16_t erreur = 0;
    using Balise = void (*)(const Figure&, std::string&, std::uint16_t&);
    // Each function leaves the line and the preset error 517 as they were.
    for (Balise b : {Balise(&BaliseListePointsPonderes), Balise(&BaliseListeAffectation),
                     Balise(&VerifieListeExpressions)}) {
        ligne = "(A,1)";
        erreur = 517;
        b(*f, ligne, erreur);
        EXPECT_EQ(erreur, 517);
        EXPECT_EQ(ligne, "(A,1)");
    }
    ligne = "vec(u)";
    BaliseNomVecteur(ligne, erreur);
    EXPECT_EQ(ligne, "vec(u)");
}

} // namespace
} // namespace kormila
