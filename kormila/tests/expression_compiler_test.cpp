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
#include "style.h"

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
    int C = f.Ajoute(1, 1, "C", {1, 1});
    int D = f.Ajoute(1, 1, "D", {4, 5});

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
        {"SIN(0)+Cos(0)", kTypeReel, 0, 1},
        {"arccos(1)", kTypeReel, 0, 0},
        {"2 x", kTypeReel, 0, 4},
        {"A B", kTypeReel, 0, 5},
        {"zz+1", kTypeReel, 521, 0, 0, "zz"},
        {"K+1", kTypeReel, 521, 0, 0, "K"},
        {"1e5", kTypeReel, 521, 0, 0, "e5"},
        {"ABCD", kTypeReel, 0, 25},
        {"ABC", kTypeReel, 570, 0},
        {"2(1)", kTypeReel, 0, 2},
        {"(1)(2)", kTypeReel, 0, 2},
        {"x\xb2"
         "2",
         kTypeReel, 0, 8},
        {"k(2)", kTypeReel, 0, 6},
        {"2vec(u)", kTypeVecteur, 0, 6, 8},
        {"vec(u)vec(v)", kTypeVecteur, 570, 0},
        {"(1+2))(", kTypeReel, 646, 0},
        {"8-3-2", kTypeReel, 0, 3},
        {"-2^2", kTypeReel, 0, -4},
        {"2*-3", kTypeReel, 547, 0},
        {"x^(-1)", kTypeReel, 0, 0.5},
        {"x^5", kTypeReel, 0, 32},
        {"x^10", kTypeReel, 0, 1024},
        {"k*x/a", kTypeReel, 0, 6},
        {"007", kTypeReel, 0, 7},
        {"sin 2", kTypeReel, 564, 0},
        {"f2", kTypeReel, 564, 0},
        {"(k)", kTypeReel, 0, 3},
        {"+k", kTypeReel, 0, 3},
        {"sin(1,2)", kTypeReel, 578, 0},
        {"vec(u)&2", kTypeReel, 570, 0},
        {"2/vec(u)", kTypeVecteur, 570, 0},
        {"vec(u)+k", kTypeReel, 570, 0},
        {"2^vec(u)", kTypeReel, 570, 0},
        {"\xb5(1<k et k<4)", kTypeReel, 0, 1},
        {"\xb5(1 et 2)", kTypeReel, 570, 0},
        {"\xb5(a<b=c)", kTypeReel, 570, 0},
        {"\xb5(vec(u)<vec(v))", kTypeReel, 570, 0},
        {"\xb5(non(k<1))", kTypeReel, 0, 1},
        {"\xb5(1<2)", kTypeReel, 0, 1},
        {"k<1", kTypeReel, 555, 0},
        {"norm(k)", kTypeReel, 547, 0},
        {"sin(vec(u))", kTypeReel, 547, 0},
        {"f(vec(u))", kTypeReel, 547, 0},
        {"rac(0-1)", kTypeReel, 550, 0},
        {"ln(0)", kTypeReel, 550, 0},
        {"(a+1)2", kTypeReel, 547, 0},
        {"sin()", kTypeReel, 564, 0},
        {"pi2", kTypeReel, 547, 0},
        {"(a<b)<c", kTypeRelation, 570, 0},
        {"vec(u)!", kTypeReel, 547, 0},
        {"-(a<b)", kTypeReel, 547, 0},
        {"vec(2)", kTypeVecteur, 576, 0},
        {"a<b<c<f(c)", kTypeRelation, 0, 1},
        {"a<b<c<b", kTypeRelation, 0, 0},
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

// Where each operation lands: its slots, merged duplicates, folded constants.
TEST_F(Compilateur, LayoutOfPrograms) {
    const struct {
        const char* texte;
        std::uint8_t type;
        std::vector<int> code;
    } cas[] = {
        {"k+x", kTypeReel, {8, 2, 0, k, x, 31, 1, 41, 42}},
        {"k*x+a", kTypeReel, {8, 3, 0, k, x, a, 33, 81, 41, 42, 31, 1, 81, 43}},
        {"vec(u)+vec(v)", kTypeVecteur, {14, 2, 0, u, v, 121, 1, 41, 43}},
        // A vector intermediate takes two slots: the next one starts at 83.
        {"2*vec(u)+vec(v)+vec(u)",
         kTypeVecteur,
         {14, 2, 0, u, v, 111, 81, 13, 41, 121, 83, 81, 43, 121, 1, 83, 41}},
        {"x^5", kTypeReel, {8, 1, 0, x, 41, 1, 41, 13}},
        {"x^10", kTypeReel, {8, 1, 0, x, 42, 1, 41, 13}},
        {"x^2.5", kTypeReel, {8, 1, 0, x, 42, 1, 41, 13}},
        {"x^1.00000000001", kTypeReel, {8, 1, 0, x, 41, 1, 41, 13}},
        // An exponent that is an operation is no constant when the power is chosen.
        {"x^(-1)", kTypeReel, {8, 1, 0, x, 42, 1, 41, 13}},
        {"-vec(u)", kTypeVecteur, {14, 1, 0, u, 101, 1, 41}},
        {"vec(u)-vec(v)", kTypeVecteur, {14, 2, 0, u, v, 122, 1, 41, 43}},
        {"vec(u)/2", kTypeVecteur, {14, 1, 0, u, 112, 1, 41, 13}},
        {"vec(u)\xb2", kTypeReel, {8, 1, 0, u, 52, 1, 41}},
        {"x+2*3", kTypeReel, {8, 1, 0, x, 31, 1, 41, 13}},
        {"2*x+2", kTypeReel, {8, 1, 0, x, 33, 81, 13, 41, 31, 1, 81, 13}},
        {"f(3)+f(3)", kTypeReel, {8, 1, 0, fn, 201, 81, 1, 13, 31, 1, 81, 81}},
        {"f(2)", kTypeReel, {8, 1, 0, fn, 201, 1, 1, 13}},
        {"k+k*k", kTypeReel, {8, 1, 0, k, 33, 81, 41, 41, 31, 1, 41, 81}},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.texte);
        const auto r = Compile(c.texte, c.type);
        ASSERT_EQ(r.erreur, 0);
        EXPECT_EQ(Code(r), c.code);
    }
    auto r = Compile("k+x");
    EXPECT_EQ(r.formule.DerniereConstante, 12);
    EXPECT_EQ(r.formule.NombreObjetsCites, 2);
    EXPECT_EQ(Compile("vec(u)+vec(v)", kTypeVecteur).formule.DerniereCaseObjet, 44);
    r = Compile("x+2*3");
    EXPECT_EQ(r.formule.DerniereConstante, 13);
    EXPECT_EQ(r.formule.Constantes[0], 6);
    EXPECT_EQ(Compile("2*x+2").formule.DerniereConstante, 13);
    r = Compile("2^3");
    EXPECT_TRUE(r.formule.EstConstante);
    EXPECT_EQ(r.formule.Constantes[0], 8);
    EXPECT_EQ(Compile("(k+1)").formule.OperateurPrincipal, '(');
    EXPECT_EQ(Compile("k+1").formule.OperateurPrincipal, '+');

    const std::pair<const char*, bool> longueurs[] = {
        {"k+1", false},          {"AB", true},         {"dist(A,B)", true}, {"norm(vec(u))", true},
        {"vec(u)&vec(v)", true}, {"vec(u)\xb2", true}, {"x*k", false},
    };
    for (const auto& [texte, mesure] : longueurs)
        EXPECT_EQ(Compile(texte).formule.MesureLongueur, mesure) << texte;

    // A parameter letter comes first; the first object after it is "B".
    std::uint16_t erreur = 0;
    auto fc = CompileFormule(*f, "x;f(x)+k", 1, kTypeReel, erreur);
    ASSERT_EQ(erreur, 0);
    ASSERT_NE(fc, nullptr);
    EXPECT_EQ(fc->NombreParametres, 1);
    EXPECT_EQ(fc->CaseLettre[0], 4);
    EXPECT_EQ(fc->ObjetsCites[0], fn);
    EXPECT_EQ(fc->ObjetsCites[1], k);
    EXPECT_EQ(fc->DerniereCaseObjet, 41);
    EXPECT_EQ(fc->TexteSource.view(), "xB(A)+C");
}

// The number of constants is bounded even while folding; equal numbers share one.
TEST_F(Compilateur, ConstantSlotsWhileFolding) {
    std::string somme = "x";
    for (int n = 1; n <= 28; ++n)
        somme += "+" + std::to_string(n);
    EXPECT_EQ(Compile(somme).erreur, 0);
    EXPECT_EQ(Compile(somme + "+29").erreur, 549);
    EXPECT_EQ(Compile(somme + "+28").erreur, 0);
    // 28 constants in use: folding 30*40 has no slot left for its product.
    somme.resize(somme.find("+27"));
    EXPECT_EQ(Compile(somme + "+(30*40)").erreur, 549);
    EXPECT_EQ(Compile(somme + "+(30*1)").erreur, 0);
}

// 26 letters in all, parameters included.
TEST_F(Compilateur, LettersForParametersAndObjects) {
    std::string noms;
    for (char n = 'a'; n <= 'z'; ++n) {
        f.Ajoute(8, 115, std::string("q") + n, {1});
        noms += std::string(noms.empty() ? "" : "+") + "q" + n;
    }
    EXPECT_EQ(Compile(noms).erreur, 0);
    EXPECT_EQ(Compile(noms).x, 26);
    EXPECT_EQ(Compile(noms + "+x").erreur, 545);
    std::uint16_t erreur = 0;
    const std::string de23 = noms.substr(0, noms.find("+qx"));
    EXPECT_NE(CompileFormule(*f, "rst;" + de23, 1, kTypeReel, erreur), nullptr);
    EXPECT_EQ(erreur, 0);
    EXPECT_EQ(CompileFormule(*f, "rst;" + de23 + "+qx", 1, kTypeReel, erreur), nullptr);
    EXPECT_EQ(erreur, 545);

    // Three parameters in slots 4, 5, 6, their characters before the text.
    auto fc = CompileFormule(*f, "xyz;x+y+z", 1, kTypeReel, erreur);
    ASSERT_NE(fc, nullptr);
    EXPECT_EQ(fc->NombreParametres, 3);
    EXPECT_EQ(fc->CaseLettre[0], 4);
    EXPECT_EQ(fc->CaseLettre[1], 5);
    EXPECT_EQ(fc->CaseLettre[2], 6);
    EXPECT_EQ(fc->TexteSource.view(), "xyzA+B+C");
    fc = CompileFormule(*f, "x;x^2-3x+1", 1, kTypeReel, erreur);
    ASSERT_NE(fc, nullptr);
    EXPECT_EQ(fc->TexteSource.view(), "xA^2-3A+1");
    fc = CompileFormule(*f, "x;x\xb2", 1, kTypeReel, erreur);
    ASSERT_NE(fc, nullptr);
    EXPECT_EQ(fc->TexteSource.view(), "xA\xb2");
    // A fourth parameter is refused, not dropped.
    EXPECT_EQ(CompileFormule(*f, "wxyz;w+x+y+z", 1, kTypeReel, erreur), nullptr);
    EXPECT_EQ(erreur, 547);
    // A parameter shadows a one-character object, not a longer name.
    const int xy = f.Ajoute(8, 115, "xy", {9});
    fc = CompileFormule(*f, "x;xy", 1, kTypeReel, erreur);
    ASSERT_NE(fc, nullptr);
    EXPECT_EQ(fc->NombreObjetsCites, 1);
    EXPECT_EQ(fc->ObjetsCites[0], xy);
    fc = CompileFormule(*f, "x;x+1", 1, kTypeReel, erreur);
    ASSERT_NE(fc, nullptr);
    EXPECT_EQ(fc->NombreObjetsCites, 0);
    EXPECT_EQ(CompileFormule(*f, "x;zz", 1, kTypeReel, erreur), nullptr);
    EXPECT_EQ(erreur, 521);

    // The message shows the text as given, blanks kept, 80 characters at most.
    ArgumentErreur1.clear();
    EXPECT_EQ(CompileFormule(*f, "  2. ", 1, kTypeReel, erreur), nullptr);
    EXPECT_EQ(ArgumentErreur1.view(), "  2. ");
    const std::string long_(90, 'k');
    std::string relation = "k<" + std::string(100, '1');
    EXPECT_EQ(CompileFormule(*f, relation, 1, kTypeReel, erreur), nullptr);
    EXPECT_EQ(erreur, 555);
    EXPECT_EQ(ArgumentErreur1.view(), relation.substr(0, 80));
    (void)long_;
}

// Names: the last object of a name wins; an invalid object is reported from
// the dialog and the host's later modes only.
TEST_F(Compilateur, LastObjectOfANameAndInvalidObjects) {
    const int k2 = f.Ajoute(8, 115, "k", {9});
    auto r = Compile("k+1");
    EXPECT_EQ(r.formule.ObjetsCites[0], k2);
    EXPECT_EQ(r.x, 10);
    const int p = f.Ajoute(1, 1, "p", {0, 0});
    const int pr = f.Ajoute(8, 115, "p", {4});
    (void)p;
    EXPECT_EQ(Compile("p+1").formule.ObjetsCites[0], pr);
    const int ap = f.Ajoute(1, 1, "A'", {6, 8});
    (void)ap;
    EXPECT_EQ(Compile("A'A").x, 10);

    f->ObjetsFigure[std::size_t(k2)].NonValide = true;
    for (std::uint8_t mode : {0, 1, 2, 4}) {
        FormuleCompilee fc;
        fc.TypeResultat = kTypeReel;
        fc.ModeAnalyse = mode;
        fc.TexteSource = core::CountedString<120>::from("k+1", core::Overflow::Cut);
        std::uint16_t erreur = 0;
        CompileExpression(*f, fc, false, erreur);
        EXPECT_EQ(erreur, mode >= 2 ? 421 : 0) << int(mode);
        EXPECT_EQ(fc.LongueurCode, 8) << "the compilation goes on";
    }
}

// Unchecked, a formula takes the type it computes.
TEST_F(Compilateur, AnUncheckedTypeIsTheComputedOne) {
    VerifieTypeResultat = false;
    const Resultat r = Compile("vec(u)", kTypeReel);
    VerifieTypeResultat = true;
    EXPECT_EQ(r.erreur, 0);
    EXPECT_EQ(r.formule.TypeResultat, kTypeVecteur);
    EXPECT_EQ(Compile("vec(u)", kTypeReel).erreur, 555);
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
    // 20 points fill the 40 object slots exactly.
    std::string distances;
    for (char n = 'A'; n < 'U'; n += 2)
        distances +=
            std::string(distances.empty() ? "" : "+") + "dist(" + n + "," + char(n + 1) + ")";
    EXPECT_EQ(Compile(distances).erreur, 0);
    EXPECT_EQ(Compile(distances).formule.DerniereCaseObjet, 80);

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
        {"X+2Y-1", kTypeReel, 0, 0},     {"X/2+k*Y", kTypeReel, 0, 0},
        {"-X", kTypeReel, 0, 0},         {"X*Y", kTypeReel, 594, 0},
        {"X^2+Y", kTypeReel, 594, 0},    {"sin(X)-Y", kTypeReel, 594, 0},
        {"2/X", kTypeReel, 594, 0},      {"f(X)", kTypeReel, 594, 0},
        {"min(X,1)", kTypeReel, 594, 0}, {"X/Y", kTypeReel, 594, 0},
        {"X\xb2", kTypeReel, 594, 0},    {"X=1", kTypeReel, 594, 0},
        {"X>1", kTypeReel, 594, 0},      {"\xb5(X>0)", kTypeReel, 594, 0},
        {"(X+1)*2", kTypeReel, 0, 0},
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

// The operations a program is made of, after its header, for each operator.
TEST_F(Compilateur, OpcodeOfEachOperator) {
    const struct {
        const char* texte;
        std::uint8_t type;
        std::vector<int> operations;
    } cas[] = {
        {"-a", kTypeReel, {1, 1, 41}},
        {"a^(0-1)", kTypeReel, {42, 1, 41, 13}},
        {"a\xb2", kTypeReel, {3, 1, 41}},
        {"a^2", kTypeReel, {3, 1, 41}},
        {"a^3", kTypeReel, {4, 1, 41}},
        {"a^2.00000000001", kTypeReel, {3, 1, 41}},
        {"a^b", kTypeReel, {42, 1, 41, 42}},
        {"a!", kTypeReel, {5, 1, 41}},
        {"non(a>1)", kTypeRelation, {37, 81, 41, 13, 6, 1, 81}},
        {"rac(a)", kTypeReel, {11, 1, 41}},
        {"sqrt(a)", kTypeReel, {11, 1, 41}},
        {"cos(a)", kTypeReel, {12, 1, 41}},
        {"sin[a]", kTypeReel, {13, 1, 41}},
        {"tan(a)", kTypeReel, {14, 1, 41}},
        {"arccos(a)", kTypeReel, {15, 1, 41}},
        {"arcsin(a)", kTypeReel, {16, 1, 41}},
        {"arctan(a)", kTypeReel, {17, 1, 41}},
        {"exp(a)", kTypeReel, {18, 1, 41}},
        {"ln(a)", kTypeReel, {19, 1, 41}},
        {"int(a)", kTypeReel, {20, 1, 41}},
        {"abs(a)", kTypeReel, {21, 1, 41}},
        {"a-b", kTypeReel, {32, 1, 41, 42}},
        {"a/b", kTypeReel, {34, 1, 41, 42}},
        {"a=b", kTypeRelation, {35, 1, 41, 42}},
        {"a<>b", kTypeRelation, {36, 1, 41, 42}},
        {"a>b", kTypeRelation, {37, 1, 41, 42}},
        {"a<b", kTypeRelation, {38, 1, 41, 42}},
        {"a>=b", kTypeRelation, {39, 1, 41, 42}},
        {"a<=b", kTypeRelation, {40, 1, 41, 42}},
        {"MIN(a,b)", kTypeReel, {43, 1, 41, 42}},
        {"max(a,b)", kTypeReel, {44, 1, 41, 42}},
        {"anp(b,a)", kTypeReel, {45, 1, 41, 42}},
        {"cnp(b,a)", kTypeReel, {46, 1, 41, 42}},
        {"a>1 ET b>1", kTypeRelation, {37, 81, 41, 13, 37, 82, 42, 13, 47, 1, 81, 82}},
        {"a>1 ou b>1", kTypeRelation, {37, 81, 41, 13, 37, 82, 42, 13, 48, 1, 81, 82}},
        {"norm(vec(u))", kTypeReel, {51, 1, 41}},
        {"vec(u)^2", kTypeReel, {52, 1, 41}},
        {"vec(u)&vec(v)", kTypeReel, {71, 1, 41, 43}},
        {"vec(u)=vec(v)", kTypeRelation, {72, 1, 41, 43}},
        {"vec(u)<>vec(v)", kTypeRelation, {73, 1, 41, 43}},
        {"dist(A,B)", kTypeReel, {74, 1, 41, 43}},
        {"a*vec(u)", kTypeVecteur, {111, 1, 41, 42}},
        {"vec(A,B)", kTypeVecteur, {123, 1, 41, 43}},
        {"2*vec(A,B)", kTypeVecteur, {123, 81, 41, 43, 111, 1, 13, 81}},
        {"\xb5(a>1)", kTypeReel, {37, 1, 41, 13}},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.texte);
        const auto r = Compile(c.texte, c.type);
        ASSERT_NE(r.erreur, 547);
        const auto code = Code(r);
        const auto entete = 3 + r.formule.NombreObjetsCites;
        ASSERT_GE(code.size(), entete);
        EXPECT_EQ(std::vector<int>(code.begin() + entete, code.end()), c.operations);
    }
}

// Operators of the lowest level split first, the rightmost of a level first;
// comparisons in a chain share their middle operand.
TEST_F(Compilateur, SplittingFollowsThePrecedenceLevels) {
    const struct {
        const char* texte;
        std::uint8_t type;
        std::vector<int> operations;
    } cas[] = {
        {"a>1 ou b>1 et c>1", kTypeRelation, {37, 81, 41, 13, 37, 82, 42, 13, 48, 83,
                                              81, 82, 37, 84, 43, 13, 47, 1,  83, 84}},
        {"non a>1", kTypeRelation, {37, 81, 41, 13, 6, 1, 81}},
        {"a>1 et non b>1",
         kTypeRelation,
         {37, 81, 41, 13, 37, 82, 42, 13, 6, 83, 82, 47, 1, 81, 83}},
        {"a+1>b", kTypeRelation, {31, 81, 41, 13, 37, 1, 81, 42}},
        {"a-b+c", kTypeReel, {32, 81, 41, 42, 31, 1, 81, 43}},
        {"-a*b", kTypeReel, {33, 81, 41, 42, 1, 1, 81}},
        {"-a+b", kTypeReel, {1, 81, 41, 31, 1, 81, 42}},
        {"-a^2", kTypeReel, {3, 81, 41, 1, 1, 81}},
        {"a*vec(u)&vec(v)", kTypeReel, {71, 81, 42, 44, 33, 1, 41, 81}},
        {"a*b^c", kTypeReel, {42, 81, 42, 43, 33, 1, 41, 81}},
        {"(a+1)!", kTypeReel, {31, 81, 41, 13, 5, 1, 81}},
        {"a!b", kTypeReel, {5, 81, 41, 33, 1, 81, 42}},
        {"a<b<c", kTypeRelation, {38, 81, 41, 42, 38, 82, 42, 43, 47, 1, 81, 82}},
        {"a<=b<c", kTypeRelation, {40, 81, 41, 42, 38, 82, 42, 43, 47, 1, 81, 82}},
        {"a>b>=c", kTypeRelation, {37, 81, 41, 42, 39, 82, 42, 43, 47, 1, 81, 82}},
        {"a<b<c<k", kTypeRelation, {38, 81, 41, 42, 38, 82, 42, 43, 47, 83,
                                    81, 82, 38, 84, 43, 44, 47, 1,  83, 84}},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.texte);
        const auto r = Compile(c.texte, c.type);
        const auto code = Code(r);
        const auto entete = 3 + r.formule.NombreObjetsCites;
        ASSERT_GE(code.size(), entete);
        EXPECT_EQ(std::vector<int>(code.begin() + entete, code.end()), c.operations);
    }
}

// Merging lowers the slots above the removed record; folding only takes records
// whose operands are all constants, and a constant left unused by a one-operand
// power keeps its slot.
TEST_F(Compilateur, MergingAndFoldingRenumberTheSlots) {
    auto r = Compile("sin(a)+sin(a)+b");
    EXPECT_EQ(Code(r),
              (std::vector<int>{8, 2, 0, a, b, 13, 81, 41, 31, 82, 81, 81, 31, 1, 82, 42}));
    r = Compile("a*b+b*a");
    EXPECT_EQ(Code(r),
              (std::vector<int>{8, 2, 0, a, b, 33, 81, 41, 42, 33, 82, 42, 41, 31, 1, 81, 82}));
    r = Compile("2*3*a");
    EXPECT_EQ(Code(r), (std::vector<int>{8, 1, 0, a, 33, 1, 13, 41}));
    EXPECT_EQ(r.formule.DerniereConstante, 13);
    EXPECT_EQ(r.formule.Constantes[0], 6);
    r = Compile("a*2*3");
    EXPECT_EQ(Code(r), (std::vector<int>{8, 1, 0, a, 33, 81, 41, 13, 33, 1, 81, 14}));
    EXPECT_EQ(r.formule.DerniereConstante, 14);
    r = Compile("a^3");
    EXPECT_EQ(Code(r), (std::vector<int>{8, 1, 0, a, 4, 1, 41}));
    EXPECT_EQ(r.formule.DerniereConstante, 13);
    EXPECT_EQ(r.formule.Constantes[0], 3);

    std::uint16_t erreur = 0;
    auto fc = CompileFormule(*f, "x;x\xb2-3x+1", 1, kTypeReel, erreur);
    ASSERT_NE(fc, nullptr);
    r.formule = *fc;
    EXPECT_EQ(Code(r), (std::vector<int>{8, 0, 1, 8, 3, 81, 4, 33, 82, 14, 4, 32, 83, 81, 82, 31, 1,
                                         83, 15}));
    EXPECT_EQ(fc->DerniereConstante, 15);
    EXPECT_EQ(fc->Constantes[1], 3);
    EXPECT_EQ(fc->Constantes[2], 1);

    // 28 constants in use: the first fold finds no slot for its result.
    std::string nombres = "1";
    for (int n = 2; n <= 28; ++n)
        nombres += "+" + std::to_string(n);
    EXPECT_EQ(Compile(nombres).erreur, 549);
}

// Where the letters of points, functions and vector parameters take their
// slots, and what the record says of the whole expression.
TEST_F(Compilateur, SlotsOfLettersAndWhatTheRecordTells) {
    auto r = Compile("dist(A,B)+a");
    EXPECT_EQ(r.formule.CaseLettre[1], 43);
    EXPECT_EQ(r.formule.CaseLettre[2], 45);
    EXPECT_EQ(r.formule.DerniereCaseObjet, 45);
    // A function takes no slot: the next object gets the same one.
    r = Compile("a*f(b)");
    EXPECT_EQ(Code(r), (std::vector<int>{8, 3, 0, a, fn, b, 202, 81, 1, 42, 33, 1, 41, 81}));
    EXPECT_EQ(r.formule.CaseLettre[1], 42);
    EXPECT_EQ(r.formule.CaseLettre[2], 42);
    EXPECT_EQ(r.formule.DerniereCaseObjet, 42);

    FormuleCompilee fc;
    DeclareParametre(fc, 'w', kTypeVecteur);
    DeclareParametre(fc, 't', kTypeReel);
    fc.TypeResultat = kTypeVecteur;
    fc.TexteSource = core::CountedString<120>::from("t*vec(w)", core::Overflow::Cut);
    std::uint16_t erreur = 0;
    CompileExpression(*f, fc, false, erreur);
    EXPECT_EQ(erreur, 0);
    EXPECT_EQ(fc.CaseLettre[1], 6);
    r.formule = fc;
    EXPECT_EQ(Code(r), (std::vector<int>{14, 0, 2, 14, 8, 111, 1, 6, 4}));

    const std::pair<const char*, int> racines[] = {
        {"a-b*c", '-'}, {"a*b+c", '+'}, {"sin(a)", 20}, {"2a", '*'}};
    for (const auto& [texte, racine] : racines)
        EXPECT_EQ(Compile(texte).formule.OperateurPrincipal, racine) << texte;
    EXPECT_FALSE(Compile("vec(A,B)", kTypeVecteur).formule.MesureLongueur);
    EXPECT_FALSE(Compile("a^2").formule.MesureLongueur);
    // A record compiled again is built afresh.
    fc = FormuleCompilee{};
    fc.TexteSource = core::CountedString<120>::from("AB", core::Overflow::Cut);
    CompileExpression(*f, fc, false, erreur);
    EXPECT_TRUE(fc.MesureLongueur);
    fc.TexteSource = core::CountedString<120>::from("(a", core::Overflow::Cut);
    CompileExpression(*f, fc, false, erreur);
    EXPECT_EQ(erreur, 646);
    fc.TexteSource = core::CountedString<120>::from("a+1", core::Overflow::Cut);
    CompileExpression(*f, fc, false, erreur);
    EXPECT_EQ(erreur, 0);
    EXPECT_FALSE(fc.MesureLongueur);
    r.formule = fc;
    EXPECT_EQ(Code(r), (std::vector<int>{8, 1, 0, a, 31, 1, 41, 13}));
    EXPECT_EQ(fc.DerniereCaseObjet, 41);
    EXPECT_EQ(fc.DerniereConstante, 13);
}

// A text too long for the record that keeps it is refused, never cut into
// another formula: neither the text given nor the text kept after rewriting.
TEST_F(Compilateur, TextsThatOutgrowTheirRoomAreRefused) {
    std::uint16_t erreur = 0;
    // 57 parentheses around a, then +12345: 121 characters.
    const std::string long_ = std::string(57, '(') + "a" + std::string(57, ')') + "+12345";
    ArgumentErreur1.clear();
    EXPECT_EQ(CompileFormule(*f, long_, 1, kTypeReel, erreur), nullptr);
    EXPECT_EQ(erreur, 547);
    EXPECT_EQ(ArgumentErreur1.view(), long_.substr(0, 80));
    // Blanks do not count.
    auto fc = CompileFormule(*f, "  " + long_.substr(0, 120) + "  ", 1, kTypeReel, erreur);
    ASSERT_NE(fc, nullptr);
    EXPECT_EQ(erreur, 0);
    EXPECT_EQ(fc->Constantes[0], 1234);

    // The parameter's character before 120 characters of text.
    std::string corps = "x+(11";
    while (corps.size() < 119)
        corps += "+1";
    corps += ")";
    EXPECT_EQ(CompileFormule(*f, "x;" + corps, 1, kTypeReel, erreur), nullptr);
    EXPECT_EQ(erreur, 547);
    fc = CompileFormule(*f, "x;" + corps.substr(2), 1, kTypeReel, erreur);
    ASSERT_NE(fc, nullptr);
    EXPECT_EQ(fc->TexteSource.view(), "x(11" + corps.substr(5));

    // " et " is kept with its blanks.
    std::string relation = "a>1";
    while (relation.size() < 110)
        relation += "etb>1";
    EXPECT_EQ(CompileFormule(*f, relation, 1, kTypeRelation, erreur), nullptr);
    EXPECT_EQ(erreur, 547);

    // In the dialog, each distance is written out.
    std::string distances = "AB";
    for (int k = 0; k < 39; ++k)
        distances += "+AB";
    FormuleCompilee dialogue;
    dialogue.TexteSource = core::CountedString<120>::from(distances, core::Overflow::Cut);
    CompileExpression(*f, dialogue, true, erreur);
    EXPECT_EQ(erreur, 547);
    dialogue.TexteSource = core::CountedString<120>::from("AB+AB", core::Overflow::Cut);
    CompileExpression(*f, dialogue, true, erreur);
    EXPECT_EQ(erreur, 0);
    EXPECT_EQ(dialogue.TexteSource.view(), "dist(A,B)+dist(A,B)");
}

// How names are read: longest first, never past four characters; keywords go
// before names; a warning lets the record be used.
TEST_F(Compilateur, NamesKeywordsAndWarnings) {
    f.Ajoute(8, 115, "qrstu", {1});
    ArgumentErreur1.clear();
    EXPECT_EQ(Compile("qrstu").erreur, 521);
    EXPECT_EQ(ArgumentErreur1.view(), "qrstu");
    EXPECT_EQ(Compile("a+zq1'\"+1").erreur, 521);
    EXPECT_EQ(ArgumentErreur1.view(), "zq1'\"");
    // "pi" is the constant even where a point I would make it a distance.
    f.Ajoute(1, 1, "I", {1, 0});
    auto r = Compile("PI");
    EXPECT_TRUE(r.formule.EstConstante);
    EXPECT_EQ(r.formule.Constantes[0], kPi);
    f.Ajoute(8, 115, "pin", {1});
    EXPECT_EQ(Compile("pin").erreur, 521);
    EXPECT_EQ(ArgumentErreur1.view(), "n");

    std::uint16_t erreur = 0;
    auto fc = CompileFormule(*f, ";a", 1, kTypeReel, erreur);
    ASSERT_NE(fc, nullptr);
    EXPECT_EQ(fc->NombreParametres, 0);
    r.formule = *fc;
    EXPECT_EQ(Code(r), (std::vector<int>{8, 1, 0, a}));
    // The invalid object is a warning: the record is kept and complete.
    f->ObjetsFigure[std::size_t(a)].NonValide = true;
    fc = CompileFormule(*f, "a+1", 2, kTypeReel, erreur);
    EXPECT_EQ(erreur, 421);
    ASSERT_NE(fc, nullptr);
    EXPECT_EQ(fc->TexteSource.view(), "A+1");
    EXPECT_EQ(CompileFormule(*f, "a+", 2, kTypeReel, erreur), nullptr);
    EXPECT_EQ(erreur, 547);
    f->ObjetsFigure[std::size_t(a)].NonValide = false;
    // Forbidden objects are refused from mode 2 on.
    f->ObjetsFigure[std::size_t(a)].Drapeaux = kDrapeauAccesInterdit;
    for (std::uint8_t mode : {0, 1, 2, 4}) {
        ArgumentErreur1.clear();
        fc = CompileFormule(*f, "a+1", mode, kTypeReel, erreur);
        EXPECT_EQ(erreur, mode >= 2 ? 584 : 0) << int(mode);
        EXPECT_EQ(ArgumentErreur1.view(), mode >= 2 ? "a" : "a+1") << int(mode);
    }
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
    // Its own name not yet an object; a real of that name must be a term.
    NomSuiteEnCours = 'w';
    fc.TexteSource = core::CountedString<120>::from("w+1", core::Overflow::Cut);
    CompileExpression(*f, fc, false, erreur);
    EXPECT_EQ(erreur, 566);
    EXPECT_EQ(ArgumentErreur1.view(), "w");
    DefinitionEnCours = 151;
    CompileExpression(*f, fc, false, erreur);
    EXPECT_EQ(erreur, 567);
    DefinitionEnCours = 150;
    f.Ajoute(8, 115, "w", {1});
    CompileExpression(*f, fc, false, erreur);
    EXPECT_EQ(erreur, 564);
    fc.TexteSource = core::CountedString<120>::from("w(3+1", core::Overflow::Cut);
    CompileExpression(*f, fc, false, erreur);
    EXPECT_EQ(erreur, 547);
    fc.TexteSource = core::CountedString<120>::from("w(\xfb+1)", core::Overflow::Cut);
    CompileExpression(*f, fc, false, erreur);
    EXPECT_EQ(erreur, 566);
    EXPECT_EQ(ArgumentErreur1.view(), "w(w(n-1)+1)");
    NomSuiteEnCours = 's';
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
        {"u_(n)!+1", "(u_(n))!+1"},
        {"u_(n)+1", "u_(n)+1"},
        {"f(x)^2", "f(x)^2"},
        {"u_(n-1)^2+v_(n)!", "(u_(n-1))^2+(v_(n))!"},
        {"u_((n+1))^2", "(u_((n+1)))^2"},
        {"2+u_(n-1)^2*v_(n)!", "2+(u_(n-1))^2*(v_(n))!"},
        {"u_(n+(1))^2", "(u_(n+(1)))^2"},
    };
    for (auto [texte, attendu] : cas) {
        ParentheseTermesSuite(texte);
        EXPECT_EQ(texte, attendu);
    }
    std::string carres = "x\xb2+y\xb2";
    CarreEnPuissance(carres);
    EXPECT_EQ(carres, "x^2+y^2");
    carres = "\xb2\xb2";
    CarreEnPuissance(carres);
    EXPECT_EQ(carres, "^2^2");
}

// Each keyword becomes its one-byte token and comes back as the same word.
TEST(MotsCles, KeywordsAndTheirTokens) {
    const std::pair<const char*, int> mots[] = {
        {"arccos", 11}, {"arcsin", 12}, {"arctan", 13}, {"rac", 14}, {"min", 15},  {"max", 16},
        {"sqrt", 17},   {"abs", 18},    {"cos", 19},    {"sin", 20}, {"tan", 21},  {"exp", 22},
        {"int", 23},    {"ln", 24},     {"anp", 25},    {"cnp", 26}, {"vec", 27},  {"norm", 28},
        {"dist", 29},   {"pi", 227},    {"et", 244},    {"ou", 245}, {"non", 246}, {"<=", 243},
        {">=", 242},    {"<>", 165},    {"[", '('},     {"]", ')'},  {"SQRT", 17}, {"Pi", 227},
    };
    for (const auto& [mot, jeton] : mots) {
        std::string texte = mot;
        CodeMotsCles(texte);
        EXPECT_EQ(texte, std::string(1, static_cast<char>(jeton))) << mot;
    }
    std::string texte =
        std::string{char(31), '(', 'A', ',', 'B', ')'} + "\xe3\xf3\xf2\xa5\x1d\x0e\x11";
    DecodeMotsCles(texte);
    EXPECT_EQ(texte, "vec(A,B)pi<=>=<>distracsqrt");
    texte = "\xf4\xf5\xf6";
    DecodeMotsCles(texte);
    EXPECT_EQ(texte, " et  ou  non ");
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
    // A sequence's name before "(" is its term, not a product.
    Applique("s suite définie à partir de 0 par s(n)=2n+1 et le premier terme 1");
    EXPECT_EQ(Valeur("s(3)"), (R{7, 0}));
    EXPECT_EQ(Valeur("2s(3)"), (R{14, 0}));
    Applique("k = 2");
    Applique("Objets d'accès interdit: k");
    EXPECT_EQ(Valeur("k+1", 1), (R{3, 0}));
    EXPECT_EQ(Valeur("k+1", 2).second, 584);
}

} // namespace
} // namespace kormila::test

namespace kormila::test {
namespace {

// Formulas of figure-text lines: the first box each refused line shows, and
// the sequence being defined forgotten once its line is done.
TEST_F(CompilateurParTexte, FormulasOfFigureTextLines) {
    const char* kPrecedent =
        "Dans la définition de la suite w,\nécrire w(n-1) pour le terme précédent.";
    const std::pair<const char*, const char*> cas[] = {
        {"G courbe définie par Y=x+1, X décrivant [0 1] (20 points, repère Roxy)",
         "La variable de la fonction s'écrit X\n(en majuscule)."},
        {"d droite d'équation X+y=0 (repère Roxy)",
         "La deuxième variable de la fonction s'écrit Y\n(en majuscule)."},
        {"d droite d'équation X*Y=1 (repère Roxy)",
         "Equation non valable comme équation de droite"},
        {"d droite d'équation X/2+Y=1 (repère Roxy)", ""},
        {"w suite définie à partir de 0 par w(n)=w(3)+1 et le premier terme 1", kPrecedent},
        {"w suite définie à partir de 0 par w(n)=w(n-1)/2+1 et le premier terme 1", ""},
        {"w suite définie à partir de 0 par w(n)=w(2) et le premier terme 1", kPrecedent},
        {"z suite définie à partir de 0 par z(n)=z(n-1)+z(1) et les premiers termes 1 et 1",
         "Dans la définition de la suite z,\nécrire z(n-1) ou z(n-2) pour les termes précédents."},
    };
    for (const auto& [ligne, message] : cas) {
        SCOPED_TRACE(ligne);
        Boites().clear();
        const std::uint16_t r = Ligne(ligne);
        EXPECT_EQ(Boites().empty() ? "" : Boites()[0].texte, Cp(message)) << r;
        EXPECT_EQ(DefinitionEnCours, 0);
    }
    EXPECT_NE(Objet("w"), 0);
    EXPECT_EQ(Objet("z"), 0);
}

// A formula holds 120 characters once its blanks are gone; a longer one is
// refused rather than cut into another formula.
TEST_F(CompilateurParTexte, TextsLongerThanTheirRoomAreRefused) {
    using R = std::pair<Real6, std::uint16_t>;
    std::string texte = "1";
    for (int k = 0; k < 59; ++k)
        texte += "+0";
    EXPECT_EQ(Valeur(texte), (R{1, 0}));
    EXPECT_EQ(Valeur(texte + "+5"), (R{0, 547}));
    EXPECT_EQ(Valeur(" " + texte + "  "), (R{1, 0}));
    EXPECT_EQ(Valeur(std::string(120, '1') + "0").second, 547);
}

} // namespace
} // namespace kormila::test
