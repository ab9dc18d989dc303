#include "expression_compiler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "accessors.h"
#include "datum_values.h"
#include "error_report.h"
#include "evaluator.h"
#include "expression_fixture.h"
#include "figure_text_cases.h"
#include "real_maths.h"

namespace kormila {
namespace {

struct Resultat {
    std::uint16_t erreur = 0;
    Real6 x = 0;
    Real6 y = 0;
    FormuleCompilee formule;
};

class Compilateur : public test::FigureExpressions {
protected:
    int v = f.Ajoute(14, 95, "v", {1, 0});
    int fn = Fonction("f", "x;x\xb2+1");

    Resultat Compile(std::string_view texte, std::uint8_t type = kTypeReel) {
        Resultat r;
        r.formule.TypeResultat = type;
        r.formule.TexteSource = core::CountedString<120>::from(texte, core::Overflow::Cut);
        CompileExpression(*f, r.formule, false, r.erreur);
        if (r.erreur != 0)
            return r;
        const auto& fc = r.formule;
        if (fc.EstConstante) {
            r.x = fc.Constantes[0];
        } else if (fc.LongueurCode == 4) {
            r.x = ValeurObjet1(*f, fc.Code[4]);
            r.y = ValeurObjet2(*f, fc.Code[4]);
        } else {
            auto p = PrepareProgramme(*f, fc);
            EvalueProgramme(*f, *p);
            if (p->EchecCalcul)
                r.erreur = 550;
            r.x = p->Cases[1];
            r.y = p->Cases[2];
        }
        return r;
    }

    std::vector<int> Code(const Resultat& r) {
        return {r.formule.Code.begin() + 1, r.formule.Code.begin() + 1 + r.formule.LongueurCode};
    }
};

struct Cas {
    const char* texte;
    std::uint8_t type;
    std::uint16_t erreur;
    Real6 x;
    Real6 y = 0;
    const char* argument = nullptr; // "#1" of an error, the text itself when null
};

TEST_F(Compilateur, ValuesAndErrorsOfTheSchoolNotation) {
    const Cas cas[] = {
        {"2x", kTypeReel, 0, 4},
        {"3(a+1)", kTypeReel, 0, 6},
        {"AB", kTypeReel, 0, 5},
        {"2AB", kTypeReel, 0, 10},
        {"x\xb2", kTypeReel, 0, 4},
        {"x^2", kTypeReel, 0, 4},
        {"x^3", kTypeReel, 0, 8},
        {"x^-1", kTypeReel, 547, 0},
        {"x^(0-1)", kTypeReel, 0, 0.5},
        {"x^0.5", kTypeReel, 0, std::sqrt(2.0)},
        {"vec(u)\xb2", kTypeReel, 0, 25},
        {"u\xb2", kTypeReel, 568, 0, 0, "u"},
        {"vec(u)^2", kTypeReel, 0, 25},
        {"vec(u)^3", kTypeReel, 547, 0},
        {"a<b<c", kTypeRelation, 0, 1},
        {"c>b>=a", kTypeRelation, 0, 1},
        {"a<c<b", kTypeRelation, 0, 0},
        {"a<b>c", kTypeRelation, 570, 0},
        {"a/b*c", kTypeReel, 571, 0},
        {"(a/b)*c", kTypeReel, 0, 1.5},
        {"a/b/c", kTypeReel, 572, 0},
        {"2^3^2", kTypeReel, 573, 0},
        {"1/0", kTypeReel, 550, 0},
        {"1/(x-2)", kTypeReel, 550, 0},
        {"f", kTypeReel, 564, 0},
        {"vec(A)", kTypeVecteur, 576, 0},
        {"u", kTypeVecteur, 568, 0, 0, "u"},
        {".5", kTypeReel, 547, 0},
        {"2.", kTypeReel, 547, 0},
        {"1.2.3", kTypeReel, 547, 0},
        {"2.5", kTypeReel, 0, 2.5},
        {"", kTypeReel, 547, 0},
        {"a+", kTypeReel, 547, 0},
        {"(a+b", kTypeReel, 646, 0},
        {"a+b)", kTypeReel, 646, 0},
        {"f(2)", kTypeReel, 0, 5},
        {"2f(x)", kTypeReel, 0, 10},
        {"kf(x)", kTypeReel, 0, 15},
        {"f(x)f(a)", kTypeReel, 0, 10},
        {"vec(A,B)+2vec(u)", kTypeVecteur, 0, 9, 12},
        {"-vec(u)", kTypeVecteur, 0, -3, -4},
        {"vec(u)/2", kTypeVecteur, 0, 1.5, 2},
        {"vec(u)/0", kTypeVecteur, 550, 0},
        {"vec(u)&vec(v)", kTypeReel, 0, 3},
        {"norm(vec(A,B))", kTypeReel, 0, 5},
        {"dist(A,B)", kTypeReel, 0, 5},
        {"dist(a,b)", kTypeReel, 547, 0},
        {"min(a,b)+max(a,b)", kTypeReel, 0, 3},
        {"cnp(5,2)+anp(5,2)", kTypeReel, 0, 30},
        {"min(a)", kTypeReel, 577, 0},
        {"a,b", kTypeReel, 578, 0},
        {"min(a,b,c)", kTypeReel, 578, 0},
        {"x=2", kTypeRelation, 0, 1},
        {"(a<b) et (b<c)", kTypeRelation, 0, 1},
        {"(a>b) ou (b>c)", kTypeRelation, 0, 0},
        {"non a<b", kTypeRelation, 0, 0},
        {"non non a<b", kTypeRelation, 0, 1},
        {"non x", kTypeReel, 0, -1},
        {"non 0.25+x", kTypeReel, 0, -1.25},
        {"non x", kTypeRelation, 606, 0},
        {"non vec(u)", kTypeVecteur, 547, 0},
        {"a = non b", kTypeRelation, 547, 0},
        {"\xb5(a<b)+1", kTypeReel, 0, 2},
        {"sin(a<b)", kTypeReel, 574, 0},
        {"\xb5(a)", kTypeReel, 575, 0},
        {"A+B", kTypeReel, 570, 0},
        {"a+vec(u)", kTypeVecteur, 570, 0},
        {"vec(u)*2", kTypeVecteur, 570, 0},
        {"3!+x!", kTypeReel, 0, 8},
        {"2pi", kTypeReel, 0, 2 * kPi},
        {"pi", kTypeReel, 0, kPi},
        {"[a+b]c", kTypeReel, 0, 9},
        {"abs(0-x)+int(2.5)+sqrt(4)+rac(9)", kTypeReel, 0, 9},
        {"a+b", kTypeVecteur, 554, 0},
        {"vec(u)", kTypeReel, 555, 0},
        {"a+b", kTypeRelation, 606, 0},
        {"vec(A,B)=vec(u)", kTypeRelation, 0, 1},
        {"vec(A,B)<>vec(u)", kTypeRelation, 0, 0},
        {"vec(u)=vec(v)", kTypeRelation, 0, 0},
        {"sin(x", kTypeReel, 646, 0},
        {"sinx", kTypeReel, 564, 0},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.texte);
        ArgumentErreur1.clear();
        const auto r = Compile(c.texte, c.type);
        EXPECT_EQ(r.erreur, c.erreur);
        if (c.erreur != 0) {
            EXPECT_EQ(ArgumentErreur1.view(), c.argument ? c.argument : c.texte);
        }
        if (c.erreur == 0) {
            EXPECT_NEAR(r.x, c.x, 1e-12);
            if (c.type == kTypeVecteur) {
                EXPECT_NEAR(r.y, c.y, 1e-12);
            }
        }
    }
}

TEST_F(Compilateur, ProgramsAreLetteredFoldedAndMerged) {
    // 2x: the constant 2 in slot 13, x the first cited object in slot 41.
    auto r = Compile("2x");
    EXPECT_EQ(Code(r), (std::vector<int>{8, 1, 0, x, 33, 1, 13, 41}));
    EXPECT_EQ(r.formule.TexteSource.view(), "2A");

    r = Compile("2AB");
    EXPECT_EQ(Code(r), (std::vector<int>{8, 2, 0, A, B, 74, 81, 41, 43, 33, 1, 13, 81}));
    EXPECT_TRUE(r.formule.MesureLongueur);

    r = Compile("3+4");
    EXPECT_TRUE(r.formule.EstConstante);
    EXPECT_EQ(r.formule.DerniereConstante, 13);
    EXPECT_EQ(r.formule.Constantes[0], 7);

    // 3 + 4x keeps the two constants it uses.
    r = Compile("3+4x");
    EXPECT_EQ(Code(r), (std::vector<int>{8, 1, 0, x, 33, 81, 14, 41, 31, 1, 13, 81}));
    EXPECT_EQ(r.formule.Constantes[0], 3);
    EXPECT_EQ(r.formule.Constantes[1], 4);

    // (2+3)x folds the sum into the only constant left.
    r = Compile("(2+3)x");
    EXPECT_EQ(Code(r), (std::vector<int>{8, 1, 0, x, 33, 1, 13, 41}));
    EXPECT_EQ(r.formule.DerniereConstante, 13);
    EXPECT_EQ(r.formule.Constantes[0], 5);

    // The sine is computed once.
    r = Compile("sin(x)+sin(x)");
    EXPECT_EQ(Code(r), (std::vector<int>{8, 1, 0, x, 13, 81, 41, 31, 1, 81, 81}));
    EXPECT_NEAR(r.x, 2 * std::sin(2.0), 1e-12);

    // One object, one parameter: the two programs without operations.
    r = Compile("x");
    EXPECT_EQ(Code(r), (std::vector<int>{8, 1, 0, x}));
    r.formule = FormuleCompilee{};
    DeclareParametre(r.formule, 'x', kTypeReel);
    r.formule.TexteSource = core::CountedString<120>::from("x", core::Overflow::Cut);
    CompileExpression(*f, r.formule, false, r.erreur);
    EXPECT_EQ(Code(r), (std::vector<int>{8, 0, 1, 1}));
    EXPECT_EQ(r.formule.TexteSource.view(), "xA");

    // A call: opcode 200 + the cited index, a count of 1, then the argument.
    r = Compile("f(a)");
    EXPECT_EQ(Code(r), (std::vector<int>{8, 2, 0, fn, a, 201, 1, 1, 41}));
    EXPECT_EQ(r.formule.OperateurPrincipal, 'A');
    EXPECT_EQ(Compile("x=2", kTypeRelation).formule.OperateurPrincipal, '=');
}

TEST_F(Compilateur, KeptTextDependsOnTheDialogueSwitch) {
    FormuleCompilee fc;
    std::uint16_t erreur = 0;
    fc.TexteSource = core::CountedString<120>::from("AB + x\xb2>1 et non k>1", core::Overflow::Cut);
    VerifieTypeResultat = false;
    CompileExpression(*f, fc, true, erreur);
    EXPECT_EQ(fc.TexteSource.view(), "dist(A,B)+C^2>1 et  non D>1");
    fc.TexteSource = core::CountedString<120>::from("AB + x\xb2", core::Overflow::Cut);
    CompileExpression(*f, fc, false, erreur);
    VerifieTypeResultat = true;
    EXPECT_EQ(fc.TexteSource.view(), "AB+C\xb2");
}

TEST_F(Compilateur, NamesAreFoundLongestFirstWithTheirGenreOrder) {
    const int ab = f.Ajoute(8, 115, "AB", {7});
    auto r = Compile("AB");
    EXPECT_EQ(r.x, 7);
    EXPECT_EQ(r.formule.ObjetsCites[0], ab);
    // A vector and a real of the same name: the real wins.
    const int w = f.Ajoute(14, 95, "w", {1, 1});
    const int wr = f.Ajoute(8, 115, "w", {6});
    r = Compile("w");
    EXPECT_EQ(r.formule.ObjetsCites[0], wr);
    (void)w;

    ArgumentErreur1.clear();
    EXPECT_EQ(Compile("2q1'+1").erreur, 521);
    EXPECT_EQ(ArgumentErreur1.view(), "q1'");
}

TEST_F(Compilateur, UnknownCoordinateNamesGiveTheirOwnErrors) {
    FormuleCompilee fc;
    DeclareParametre(fc, 'X', kTypeReel);
    DeclareParametre(fc, 'Y', kTypeReel);
    fc.TypeResultat = kTypeRelation;
    std::uint16_t erreur = 0;
    fc.TexteSource = core::CountedString<120>::from("y=2X", core::Overflow::Cut);
    CompileExpression(*f, fc, false, erreur);
    EXPECT_EQ(erreur, 552);
    // x is an object of this figure: only an unknown x is 615.
    test::FigureDeTest vide;
    fc.TexteSource = core::CountedString<120>::from("x=2Y", core::Overflow::Cut);
    CompileExpression(*vide, fc, false, erreur);
    EXPECT_EQ(erreur, 615);
}

TEST_F(Compilateur, CapacitiesAreRefusedBeforeAnythingIsWritten) {
    std::string nombres;
    for (int n = 1; n <= 29; ++n)
        nombres += (n > 1 ? "+" : "") + std::to_string(n);
    EXPECT_EQ(Compile(nombres).erreur, 549);
    // Folding needs a free constant slot for each partial sum.
    nombres.resize(nombres.find("+28"));
    const auto r = Compile(nombres);
    EXPECT_EQ(r.erreur, 0);
    EXPECT_EQ(r.x, 27 * 28 / 2);

    // 21 points take 42 object slots.
    std::string points = "A+B";
    for (char n = 'C'; n <= 'U'; ++n) {
        f.Ajoute(1, 1, std::string(1, n), {0, 0});
        points += std::string("+") + n;
    }
    EXPECT_EQ(Compile(points).erreur, 545);

    // A program longer than the smallest holder is a syntax error.
    std::string somme = "x";
    while (somme.size() + 2 <= 120)
        somme += (somme.size() % 4 == 1) ? "+a" : "+x";
    EXPECT_EQ(Compile(somme).erreur, 547);
}

TEST_F(Compilateur, ProgramsNamingSlotsBeyondTheSlotArraysAreRefused) {
    // A rewritten text is not bound to 120 characters: 60 nested vector
    // negations would need slots up to 200.
    FormuleCompilee fc;
    fc.TypeResultat = kTypeVecteur;
    fc.NombreObjetsCites = 1;
    fc.ObjetsCites[0] = static_cast<std::uint8_t>(u);
    fc.CaseLettre[0] = 41;
    fc.TypeLettre[0] = kTypeVecteur;
    const std::string vecteur = std::string(1, kJetonVec) + "(A)";
    std::uint16_t erreur = 0;
    for (int n : {40, 60}) {
        std::string texte;
        for (int k = 0; k < n; ++k)
            texte += "-(";
        texte += vecteur + std::string(n, ')');
        erreur = 0;
        ConstruitProgramme(*f, fc, texte, erreur);
        EXPECT_EQ(erreur, n == 40 ? 0 : 547) << n;
        if (n == 40) {
            EXPECT_EQ(fc.LongueurCode, 4 + 40 * 3);
            EXPECT_EQ(fc.Code[fc.LongueurCode - 1], 1) << "the last result is slot 1";
        }
    }
}

TEST_F(Compilateur, KeywordsAreFoundAnywhereInTheText) {
    std::string texte;
    while (texte.size() < 90)
        texte += "0*a+";
    texte += "cos(0)";
    const auto r = Compile(texte);
    EXPECT_EQ(r.erreur, 0);
    EXPECT_EQ(r.x, 1);
}

TEST_F(Compilateur, LinearModeAcceptsOnlyLinearUsesOfTheUnknowns) {
    const Cas cas[] = {
        {"X+2Y-1", kTypeReel, 0, 0}, {"X/2+k*Y", kTypeReel, 0, 0}, {"-X", kTypeReel, 0, 0},
        {"X*Y", kTypeReel, 594, 0},  {"X^2+Y", kTypeReel, 594, 0}, {"sin(X)-Y", kTypeReel, 594, 0},
        {"2/X", kTypeReel, 594, 0},  {"f(X)", kTypeReel, 594, 0},  {"min(X,1)", kTypeReel, 594, 0},
    };
    ModeLineaire = true;
    for (const auto& c : cas) {
        SCOPED_TRACE(c.texte);
        FormuleCompilee fc;
        DeclareParametre(fc, 'X', kTypeReel);
        DeclareParametre(fc, 'Y', kTypeReel);
        fc.TexteSource = core::CountedString<120>::from(c.texte, core::Overflow::Cut);
        std::uint16_t erreur = 0;
        CompileExpression(*f, fc, false, erreur);
        EXPECT_EQ(erreur, c.erreur);
    }
    ModeLineaire = false;
}

TEST_F(Compilateur, ARecurrenceCannotNameItsOwnSequence) {
    const int autre = f.Ajoute(8, 115, "u2", {0});
    (void)autre;
    f.Ajoute(8, 115, "s", {1});
    FormuleCompilee fc;
    DeclareParametre(fc, 'n', kTypeReel);
    DeclareParametre(fc, kTermePrecedent, kTypeReel);
    std::uint16_t erreur = 0;
    DefinitionEnCours = 150;
    NomSuiteEnCours = 's';
    fc.TexteSource = core::CountedString<120>::from("s(n+1)+\xfb", core::Overflow::Cut);
    CompileExpression(*f, fc, false, erreur);
    EXPECT_EQ(erreur, 566);
    EXPECT_EQ(ArgumentErreur1.view(), "s(n+1)");
    fc.TexteSource = core::CountedString<120>::from("\xfb/2+n", core::Overflow::Cut);
    CompileExpression(*f, fc, false, erreur);
    EXPECT_EQ(erreur, 0);
    EXPECT_EQ(fc.TexteSource.view(), "n\xfb"
                                     "B/2+A");
    DefinitionEnCours = 0;
    NomSuiteEnCours = 0;
}

TEST(TextesDeSuite, TermsFollowedByAPowerOrAFactorialAreParenthesised) {
    const std::pair<std::string, std::string> cas[] = {
        {"u_(n)^2", "(u_(n))^2"},
        {"2+u_(n-1)!", "2+(u_(n-1))!"},
        {"(a+b)^2", "(a+b)^2"},
        {"u_(v_(n)^2)^3", "(u_((v_(n))^2))^3"},
    };
    for (auto [texte, attendu] : cas) {
        ParentheseTermesSuite(texte);
        EXPECT_EQ(texte, attendu);
    }
}

} // namespace
} // namespace kormila

namespace kormila::test {
namespace {

class CompilateurParTexte : public CasDeTexte {
protected:
    std::pair<Real6, std::uint16_t> Valeur(std::string_view texte, std::uint8_t mode = 1) {
        Real6 v = 0;
        std::uint16_t erreur = 0;
        CalculValeurDonnee(*f, Cp(texte), mode, v, erreur);
        return {v, erreur};
    }
};

// An exponent is an integer for the compiler within 1e-10, for the power
// within 1e-9; beyond, a negative base has no power. Objects the user may
// not reach are refused to the host's lines only.
TEST_F(CompilateurParTexte, ExponentsAndForbiddenObjects) {
    using R = std::pair<Real6, std::uint16_t>;
    EXPECT_EQ(Valeur("(0-2)^2.00000000005"), (R{4, 0}));
    EXPECT_EQ(Valeur("(0-2)^2.0000000005"), (R{4, 0}));
    EXPECT_EQ(Valeur("(0-2)^2.0000005"), (R{0, 550}));
    EXPECT_EQ(Valeur("0.5^(0-1)"), (R{2, 0}));
    EXPECT_EQ(Valeur("µ(1<2<3)"), (R{1, 0}));
    EXPECT_EQ(Valeur("3!2"), (R{12, 0}));
    Applique("k = 2");
    Applique("Objets d'accès interdit: k");
    EXPECT_EQ(Valeur("k+1", 1), (R{3, 0}));
    EXPECT_EQ(Valeur("k+1", 2).second, 584);
}

} // namespace
} // namespace kormila::test
