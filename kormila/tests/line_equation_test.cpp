#include "line_equation.h"

#include <gtest/gtest.h>

#include <cmath>

#include "evaluator.h"
#include "expression_fixture.h"
#include "figure_text_cases.h"
#include "kormila/dialog_description.h"
#include "sentence_writer.h"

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

// An equation too long for its formula is refused, never cut into another
// one; blanks do not count towards its length.
TEST_F(Equations, LongEquationsAreRefusedNotCut) {
    std::string somme = "X";
    for (int k = 0; k < 39; ++k)
        somme += "+0*Y";
    // 121 characters without blanks: cut at 120 it would read X+...+0* and fail
    // otherwise, so refused outright.
    EXPECT_EQ(Compile(somme + "=1", kCodeDroiteEquation), 547);
    const std::string serree = "X+Y+Y+Y+Y+Y+Y+Y+Y+Y+Y+Y+Y+Y+Y+Y+Y+Y+Y+Y=2";
    ASSERT_EQ(Compile(serree, kCodeDroiteEquation), 0);
    const auto attendus = coefficients;
    std::string espacee;
    for (char c : serree)
        (espacee += c) += "  ";
    ASSERT_GT(espacee.size(), 120u);
    // With its blanks it is longer than 120 characters: the same line all the same.
    EXPECT_EQ(Compile(espacee, kCodeDroiteEquation), 0);
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(coefficients[k], attendus[k], 1e-12);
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

namespace kormila::test {
namespace {

std::string Droite(std::string_view e) {
    return "d droite d'équation " + std::string(e) + " (repère Roxy)";
}
std::string DemiPlan(std::string_view e) {
    return "P demi-plan d'inéquation " + std::string(e) + " dans le repère Roxy";
}

struct CasEquation {
    const char* quoi;
    std::vector<std::string> avant; // accepted lines run first
    std::string ligne;              // makes d (a line) or P (a half-plane)
    const char* message = nullptr;  // the refusal shown, nullptr: accepted
    std::map<int, Real6> valeurs{};
    int drapeaux = -1; // closed (8) and greater side (16); -1: not looked at
    std::uint16_t motif = kValide;
    std::uint8_t mode = 1;
    std::vector<std::string> apres{}; // accepted lines run afterwards
    const char* definition = nullptr; // the line written back
};

class EquationsDeLignes : public CasDeTexte {};

// Lines and half-planes as the user writes them: the coefficients F(1,0),
// F(0,1), F(0,0) (values 5 to 7), the side and closure of a half-plane, and
// the refusals of what is not a line or not linear.
TEST_F(EquationsDeLignes, EquationsAndInequationsAsTheUserWritesThem) {
    const double r2 = std::sqrt(2.0), r5 = std::sqrt(5.0);
    const std::vector<std::string> k0 = {"k réel libre de [0,5]", "Objet libre k, paramètre: 0"};
    const std::vector<std::string> uv = {"vec(u) = vec(i)", "vec(v) = vec(j)"};
    std::string longue = "X + Y";
    while (longue.size() < 100)
        longue += " + 12345";
    const std::string longueRefusee =
        "L'expression " + longue.substr(0, 80) + " n'est pas une équation de droite.";
    const CasEquation cas[] = {
        {"the coefficients are F values, not a, b, c",
         {},
         Droite("X+2Y-1=0"),
         nullptr,
         {{5, 0}, {6, 1}, {7, -1}, {1, 0}, {2, 0.5}, {3, 2 / r5}, {4, -1 / r5}},
         0,
         kValide,
         1,
         {},
         "\r\nd droite d'équation X+2Y-1=0 (repère Roxy)"},
        {"a sum on the right keeps its parentheses",
         {},
         Droite("X = Y + 2"),
         nullptr,
         {{5, -1}, {6, -3}, {7, -2}}},
        {"a right side with a prefix minus",
         {},
         Droite("X = -Y + 2"),
         nullptr,
         {{5, -1}, {6, -1}, {7, -2}}},
        {"a zero right side", {}, Droite("2X - Y + 1 = 0"), nullptr, {{5, 3}, {6, 0}, {7, 1}}},
        {"a right side other than 0", {}, Droite("X+Y=1"), nullptr, {{5, 0}, {6, 0}, {7, -1}}},
        {"a right side 0.0", {}, Droite("X+Y-1 = 0.0"), nullptr, {{5, 0}, {6, 0}, {7, -1}}},
        {"the unknown on the right",
         {},
         Droite("1 = X"),
         nullptr,
         {{5, 0}, {6, 1}, {7, 1}, {1, 1}, {2, 0}, {3, 0}, {4, 1}}},
        {"a constant times a sum", {}, Droite("X = 2(Y+1)"), nullptr, {{5, -1}, {6, -4}, {7, -2}}},
        {"a sum divided by a constant",
         {},
         Droite("(X+Y)/2 = 1"),
         nullptr,
         {{5, -0.5}, {6, -0.5}, {7, -1}}},
        {"a prefix minus", {}, Droite("-X = Y"), nullptr, {{5, -1}, {6, -1}, {7, 0}}},
        {"blanks at both ends", {}, Droite("  X+2Y-1=0  "), nullptr, {{5, 0}, {6, 1}, {7, -1}}},
        {"two point letters are a distance",
         {"A point de coordonnées (0,0) dans le repère Roxy",
          "B point de coordonnées (3,4) dans le repère Roxy"},
         Droite("X + AB*Y = 0"),
         nullptr,
         {{5, 1}, {6, 5}, {7, 0}}},
        {"coefficients that are both 0 once computed",
         k0,
         Droite("kX + kY = 0"),
         nullptr,
         {},
         -1,
         428},
        {"an object named X leaves X the unknown",
         {"X réel libre de [0,5]", "Objet libre X, paramètre: 5"},
         Droite("X + Y = 1"),
         nullptr,
         {{5, 0}, {6, 0}, {7, -1}}},
        {"an invalid object in mode 2 is a warning",
         {"A point libre", "B point libre", "I point d'intersection des droites (AB) et (AB)",
          "m = 2+AI"},
         Droite("X + mY = 0"),
         nullptr,
         {},
         -1,
         421,
         2},
        {"open, greater side", {}, DemiPlan("X + Y > 1"), nullptr, {{3, 1 / r2}, {4, -1 / r2}}, 16},
        {"closed, lower side: the border turns round",
         {},
         DemiPlan("X + Y <= 1"),
         nullptr,
         {{3, -1 / r2}, {4, 1 / r2}},
         8},
        {"a two-character operator",
         {},
         DemiPlan("Y >= X/2 + 1"),
         nullptr,
         {{5, -1.5}, {6, 0}, {7, -1}, {1, 0}, {2, 1}, {3, 2 / r5}, {4, 1 / r5}},
         24,
         kValide,
         1,
         {},
         "\r\nP demi-plan d'inéquation Y>=X/2+1 dans le repère Roxy"},
        {"no relation for a line",
         {},
         Droite("X + Y"),
         "L'expression X + Y n'est pas une équation de droite."},
        {"no relation for a half-plane",
         {},
         DemiPlan("X + Y"),
         "L'expression X + Y n'est pas une inéquation."},
        {"an equation for a half-plane",
         {},
         DemiPlan("X + Y = 1"),
         "L'expression X + Y=1 n'est pas une inéquation."},
        {"an inequation for a line",
         {},
         Droite("X + Y < 1"),
         "L'expression X + Y < 1 n'est pas une équation de droite."},
        {"<> for a half-plane",
         {},
         DemiPlan("X + Y <> 1"),
         "L'expression X + Y <> 1 n'est pas une inéquation."},
        {"<> for a line",
         {},
         Droite("X + Y <> 1"),
         "L'expression X + Y <> 1 n'est pas une équation de droite."},
        {"a conjunction",
         {},
         DemiPlan("X + Y > 1 et X < 2"),
         "L'expression X + Y > 1 et X < 2 n'est pas une inéquation."},
        // The chain is split at its last "<" and then is not linear.
        {"a chain of comparisons", {}, DemiPlan("0 < X + Y < 1"), "inéquation incorrecte"},
        {"the datum shown is cut to 80 characters", {}, Droite(longue), longueRefusee.c_str()},
        {"a power of X",
         {},
         Droite("X^2 + Y = 0"),
         "Equation non valable comme équation de droite"},
        {"a variable divisor",
         {},
         Droite("X/Y = 1"),
         "Equation non valable comme équation de droite"},
        {"a function of X",
         {},
         Droite("abs(X) + Y = 0"),
         "Equation non valable comme équation de droite"},
        {"squares in a half-plane", {}, DemiPlan("X² + Y² <= 4"), "inéquation incorrecte"},
        {"vectors", uv, Droite("vec(u) = vec(v)"), "Equation non valable comme équation de droite"},
        {"vectors equal for a half-plane", uv, DemiPlan("vec(u) = vec(v)"),
         "L'expression vec(u)=vec(v) n'est pas une inéquation."},
        {"the linear mode ends with the refusal",
         {},
         Droite("X*Y = 1"),
         "Equation non valable comme équation de droite",
         {},
         -1,
         kValide,
         1,
         {"f fonction: x|->sin(x)", Droite("X+2Y-1=0")}},
        {"lower-case x",
         {},
         Droite("x + y = 0"),
         "La variable de la fonction s'écrit X\n(en majuscule)."},
        {"lower-case y",
         {},
         Droite("X + y = 0"),
         "La deuxième variable de la fonction s'écrit Y\n(en majuscule)."},
        {"an unknown name", {}, Droite("X + Z = 0"), "Le nom Z est inconnu."},
        {"a division by 0 once X is 1", {}, Droite("X/0 + Y = 0"), "Un calcul s'avère impossible."},
        {"a forbidden object in mode 2",
         {"k = 2", "Objets d'accès interdit: k"},
         Droite("X + kY = 0"),
         "Il existe bien un objet k,\nmais il est interdit d'accès.",
         {},
         -1,
         kValide,
         2},
    };
    // The figure text reaches the equation without the blanks around "=".
    for (const CasEquation& c : cas) {
        SCOPED_TRACE(c.quoi);
        InitialiseFigure(*f);
        for (const std::string& l : c.avant)
            Applique(l);
        Boites().clear();
        const int avant = f->NombreObjets;
        const std::uint16_t r = ExecuteLigneFigure(*f, Cp(c.ligne), c.mode, false);
        const char* nom = c.ligne[0] == 'P' ? "P" : "d";
        if (c.message) {
            // A refused creation line is "Syntaxe incorrecte" after the reason.
            EXPECT_EQ(r, 547);
            ASSERT_FALSE(Boites().empty());
            EXPECT_EQ(Boites()[0].texte, Cp(c.message));
            EXPECT_EQ(f->NombreObjets, avant);
            EXPECT_EQ(Objet(nom), 0);
        } else {
            EXPECT_EQ(r, 0);
            EXPECT_TRUE(Boites().empty());
            const int i = Objet(nom);
            ASSERT_NE(i, 0);
            const ObjetFigure& o = f->ObjetsFigure[std::size_t(i)];
            EXPECT_EQ(o.NonValide, c.motif != kValide);
            EXPECT_EQ(o.MotifNonValidite, c.motif);
            for (const auto& [k, v] : c.valeurs)
                EXPECT_NEAR(ValeurObjet(*f, i, k), v, 1e-9) << "value " << k;
            if (c.drapeaux >= 0) {
                EXPECT_EQ(o.Drapeaux & 24, c.drapeaux);
            }
            if (c.definition) {
                EXPECT_EQ(LigneDefinition(*f, i), Cp(c.definition));
            }
        }
        for (const std::string& l : c.apres)
            EXPECT_EQ(Ligne(l), 0) << l;
    }
    EXPECT_FALSE(ModeLineaire);

    // Called by the analysis directly: the datum leaves the data, and the input
    // dialog moves on, or focuses the current line after a computing error.
    InitialiseFigure(*f);
    DescriptionDialogue dialogue{};
    const struct {
        const char* donnees;
        std::uint16_t erreur;
        const char* reste;
        std::uint8_t ligne, enErreur;
    } directs[] = {
        {"X+2Y-1=0;d", 0, "d", 4, 0},          {"X/0 + Y = 0;d", 550, "d", 3, 3},
        {"X*Y = 1;d", 594, "d", 3, 0},         {"X + Y;d", 617, "d", 3, 0},
        {"X + 2Y - 1 = 0);d", 646, "d", 3, 0},
    };
    for (const auto& c : directs) {
        SCOPED_TRACE(c.donnees);
        std::array<FormuleCompilee, 4> formules;
        std::uint16_t drapeaux = 0, erreur = 0;
        std::array<Real6, 3> coefficients{};
        Texte donnees = TexteDe(c.donnees);
        dialogue.LigneAnalysee = 3;
        dialogue.LigneEnErreur = 0;
        f->DialogueFigure = &dialogue;
        CompileEquationDroite(
            *f, {donnees, 4, kCodeDroiteEquation, formules, drapeaux, coefficients, erreur});
        f->DialogueFigure = nullptr;
        EXPECT_EQ(erreur, c.erreur);
        EXPECT_EQ(donnees.view(), c.reste);
        EXPECT_EQ(dialogue.LigneAnalysee, c.ligne);
        EXPECT_EQ(dialogue.LigneEnErreur, c.enErreur);
    }
}

} // namespace
} // namespace kormila::test
