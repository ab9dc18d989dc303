#include "names_markup.h"

#include <gtest/gtest.h>

#include "error_report.h"
#include "figure_fixture.h"

namespace kormila {
namespace {

class Balises : public ::testing::Test {
protected:
    void SetUp() override {
        f.Ajoute(1, 1, "A", {0, 0});
        f.Ajoute(1, 1, "B", {1, 0});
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

TEST_F(Balises, AStoppingErrorSkipsEveryLine) {
    std::string ligne;
    std::uint16_t erreur = 0;
    using Balise = void (*)(const Figure&, std::string&, std::uint16_t&);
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
