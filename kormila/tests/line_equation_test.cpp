#include "line_equation.h"

#include <gtest/gtest.h>

#include <cmath>

#include "evaluator.h"
#include "expression_fixture.h"
#include "figure_text_cases.h"

namespace kormila {
namespace {

class Equations : public test::FigureExpressions {
protected:
    std::array<FormuleCompilee, 4> formules;
    std::uint16_t drapeaux = 0;
    std::array<Real6, 3> coefficients{-99, -99, -99};
    std::uint16_t erreur = 0;

    std::uint16_t Compile(std::string_view texte, std::uint8_t code) {
        Texte donnees = TexteDe(texte);
        erreur = 0;
        coefficients = {-99, -99, -99};
        CompileEquationDroite(*f, {donnees, 1, code, formules, drapeaux, coefficients, erreur});
        return erreur;
    }
};

TEST_F(Equations, ConstantCoefficientsOfLines) {
    const struct {
        const char* texte;
        std::array<Real6, 3> f;
    } cas[] = {
        {"X+2Y-1=0", {0, 1, -1}},
        {"2X = Y - 3", {5, 2, 3}},
        {"Y=X/2", {-0.5, 1, 0}},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.texte);
        EXPECT_EQ(Compile(c.texte, kCodeDroiteEquation), 0);
        for (int k = 0; k < 3; ++k) {
            EXPECT_TRUE(formules[k + 1].EstConstante);
            EXPECT_NEAR(coefficients[k], c.f[k], 1e-12);
        }
    }
}

TEST_F(Equations, RelationsThatAreNotLinesOrHalfPlanes) {
    const struct {
        const char* texte;
        std::uint8_t code;
        std::uint16_t erreur;
    } cas[] = {
        {"X*Y=1", kCodeDroiteEquation, 594},    {"X\xb2+Y=0", kCodeDroiteEquation, 594},
        {"sin(X)=Y", kCodeDroiteEquation, 594}, {"Y=2/X", kCodeDroiteEquation, 594},
        {"X+Y", kCodeDroiteEquation, 617},      {"X+Y=1", kCodeDemiPlan, 618},
        {"X+Y<1", kCodeDroiteEquation, 617},    {"X*Y<1", kCodeDemiPlan, 616},
        {"X+q=1", kCodeDroiteEquation, 521},    {"X+Y<1;reste", kCodeDemiPlan, 0},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.texte);
        EXPECT_EQ(Compile(c.texte, c.code), c.erreur);
    }
    EXPECT_FALSE(ModeLineaire);
}

TEST_F(Equations, HalfPlaneSidesAndClosure) {
    drapeaux = kDemiPlanFerme | kDemiPlanCoteSuperieur | 1;
    EXPECT_EQ(Compile("X + Y < 1", kCodeDemiPlan), 0);
    EXPECT_EQ(drapeaux, 1);
    EXPECT_EQ(Compile("X + Y >= 1", kCodeDemiPlan), 0);
    EXPECT_EQ(drapeaux, 1 | kDemiPlanFerme | kDemiPlanCoteSuperieur);
    EXPECT_EQ(Compile("X > Y", kCodeDemiPlan), 0);
    EXPECT_EQ(drapeaux, 1 | kDemiPlanCoteSuperieur);
}

TEST_F(Equations, CoefficientsThatDependOnObjectsStayPrograms) {
    ASSERT_EQ(Compile("X + kY = 0", kCodeDroiteEquation), 0);
    const Real6 attendu[3] = {1, 3, 0};
    for (int k = 0; k < 3; ++k) {
        auto& fc = formules[k + 1];
        Real6 v = 0;
        if (fc.EstConstante) {
            v = fc.Constantes[0];
        } else {
            auto p = PrepareProgramme(*f, fc);
            EvalueProgramme(*f, *p);
            ASSERT_FALSE(p->EchecCalcul);
            v = p->Cases[1];
        }
        EXPECT_EQ(v, attendu[k]) << k;
    }
    EXPECT_FALSE(formules[2].EstConstante);
}

} // namespace
} // namespace kormila

namespace kormila::test {
namespace {

class EquationsParTexte : public CasDeTexte {};

// Equations as figure-text lines: blanks anywhere, an equation with neither X
// nor Y refused, a coefficient that follows a number object.
TEST_F(EquationsParTexte, LinesAndHalfPlanesFromText) {
    Verifie({"an equation written with blanks",
             {"d droite d'équation X + 2 Y - 1 = 0 (repère Roxy)"},
             "d",
             {{5, 0}, {6, 1}, {7, -1}}});
    Boites().clear();
    EXPECT_GT(Ligne("e droite d'équation 1=1 (repère Roxy)"), 516);
    ASSERT_FALSE(Boites().empty());
    EXPECT_EQ(Boites()[0].texte,
              Cp("Les coefficients de X et Y ne doivent\npas être tous deux nuls."));
    Verifie({"a coefficient from a number",
             {"k réel libre", "Objet libre k, paramètre: 1",
              "g droite d'équation X+kY=0 (repère Roxy)", "Objet libre k, paramètre: 2"},
             "g",
             {{1, 0}, {2, 0}, {3, 2 / std::sqrt(5.0)}, {4, -1 / std::sqrt(5.0)}}});
}

} // namespace
} // namespace kormila::test
