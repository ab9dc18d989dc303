#include "names_markup.h"

#include <gtest/gtest.h>

#include "data_services.h"
#include "figure_fixture.h"

namespace kormila {
namespace {

// Brackets stand for the rewriting of an expression; "!" is a syntax error.
Texte FormuleDeTest(const Figure&, std::string_view texte, std::uint16_t& erreur) {
    if (texte.find('!') != std::string_view::npos)
        erreur = 547;
    return TexteDe("[" + std::string(texte) + "]");
}

class Balises : public ::testing::Test {
protected:
    void SetUp() override {
        ServiceDonnees().ExpressionEnFormule = &FormuleDeTest;
        f.Ajoute(1, 1, "A", {0, 0});
        f.Ajoute(1, 1, "B", {1, 0});
    }
    void TearDown() override { ServiceDonnees() = {}; }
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
}

TEST_F(Balises, WeightedPoints) {
    struct Cas {
        const char* ligne;
        std::uint16_t erreur;
        const char* balise;
    };
    const Cas cas[] = {
        {"(A,2), (B, max(1,k))", 0, " (\\A;s:A\\,[2]) (\\B;s:B\\,[ max(1,k)])"},
        {"", 523, ""},
        {"(A,1)()", 523, ""},
        {"A,1", 547, ""},
        {"(A 1)", 547, ""},
        {"(A,1", 547, ""},
        {"(Z,1)", 521, ""},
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
    EXPECT_EQ(ligne, " \\A;s:A\\ [2k] [max(1,2)] \\B;s:B\\");
    ligne = "1 2!";
    VerifieListeExpressions(*f, ligne, erreur);
    EXPECT_EQ(erreur, 547);
    erreur = 0;
    ligne = "1, x+1";
    VerifieListeExpressions(*f, ligne, erreur);
    EXPECT_EQ(ligne, " [1] [x+1]");
}

} // namespace
} // namespace kormila
