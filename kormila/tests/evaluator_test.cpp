/*
 * Checks the evaluator's operations and programs against fixed expectations. The opcode table and
 * the NaN loops call FonctionUnaire and OperationBinaire directly. The Programmes fixture
 * evaluates texts with CalculValeurDonnee and also builds ProgrammeCalcul records by hand for
 * EvalueProgramme. EvaluateurParTexte builds a figure from lines of text with Applique, then
 * evaluates expressions in it. A failed evaluation is expected to report error 550 with the value
 * 0.
 */
#include "evaluator.h"
#include "expression_compiler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>

#include "accessors.h"
#include "datum_values.h"
#include "expression_fixture.h"
#include "figure_text_cases.h"
#include "real_maths.h"

namespace kormila {
namespace {

// One direct call: the opcode, operands a and b (b is unused by one-operand codes), whether it
// must fail, and the result, which is ignored on failure.
struct CasOperation {
    std::uint8_t code;
    Real6 a;
    Real6 b;
    bool echec;
    Real6 resultat;
};

TEST(Operations, DomainsAreGuardedInsteadOfFaulting) {
    // The rows probe each side of a guard. Code 34 fails for 0 and 1e-13 but gives 1e11 for 1e-11.
    // Code 18 gives exp(20) at 20, fails at 20.5 and gives 0 at -25. Code 20 turns 2.9999995 into
    // 3 and -2.5 into -3, while 2.5 gives 2.
    const CasOperation cas[] = {
        {34, 1, 0, true, 0},
        {34, 1, 1e-13, true, 0},
        {34, 1, 1e-11, false, 1e11},
        {2, 1e-11, 0, true, 0},
        {2, 4, 0, false, 0.25},
        {11, -0.0001, 0, true, 0},
        {19, 1e-11, 0, true, 0},
        {19, 1e-9, 0, false, std::log(1e-9)},
        {18, 20, 0, false, std::exp(20.0)},
        {18, 20.5, 0, true, 0},
        {18, -25, 0, false, 0},
        {14, kPiSur2, 0, true, 0},
        {15, 1.0000001, 0, true, 0},
        {16, 1, 0, false, kPiSur2},
        {20, -2.5, 0, false, -3},
        {20, 2.9999995, 0, false, 3},
        {20, -3, 0, false, -3},
        {20, 2.5, 0, false, 2},
        {42, 2, 0.5, false, std::sqrt(2.0)},
        {42, -8, 1.0 / 3, true, 0},
        {42, -2, 3, false, -8},
        {42, 2, 30, true, 0},
        {41, 2, 5, false, 32},
        {3, 1e19, 0, true, 0},
        {4, 1e13, 0, true, 0},
        {31, 1e37, 1, true, 0},
        {33, 1e19, 1, true, 0},
        {35, 1, 1, false, 1},
        {36, 1, 1, false, 0},
        {47, 1, 0.9999, false, 0},
        {48, 0, 1, false, 1},
        {43, 2, 1, false, 1},
        {44, 2, 1, false, 2},
        {6, 1, 0, false, 0},
        {5, 4, 0, false, 24},
        {1, 0, 0, false, 0},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(testing::Message() << int(c.code) << " " << c.a << " " << c.b);
        // The sentinel shows whether a failing call wrote to its result.
        Real6 r = -12345;
        // The flag starts opposite to the expectation, so each row checks that the call sets it on
        // failure and clears it on success.
        bool erreur = !c.echec;
        // Codes up to 30 are one-operand functions and the rest are two-operand operations, the
        // same split the running loop uses.
        if (c.code <= 30)
            FonctionUnaire(c.code, c.a, r, erreur);
        else
            OperationBinaire(c.code, c.a, c.b, r, erreur);
        EXPECT_EQ(erreur, c.echec);
        if (c.echec)
            EXPECT_EQ(r, -12345) << "the result is left alone on failure";
        else
            EXPECT_NEAR(r, c.resultat, std::fabs(c.resultat) * 1e-12);
    }
    // A value that is no number makes every computation with it impossible, so
    // that no result depends on which of two such operands the machine keeps; a
    // comparison still answers.
    const Real6 nan = std::numeric_limits<Real6>::quiet_NaN();
    // Each listed one-operand code must fail on NaN and leave the result at 7.
    for (std::uint8_t code : {1, 2, 3, 6, 11, 12, 18, 19, 20, 21}) {
        SCOPED_TRACE(int(code));
        Real6 r = 7;
        bool erreur = false;
        FonctionUnaire(code, nan, r, erreur);
        EXPECT_TRUE(erreur);
        EXPECT_EQ(r, 7);
    }
    for (std::uint8_t code : {31, 32, 33, 34, 41, 42, 45, 46}) {
        // NaN in either operand, or in both with opposite signs, must fail every listed
        // two-operand code.
        for (auto [a, b] : {std::pair{nan, 2.0}, std::pair{2.0, nan}, std::pair{nan, -nan}}) {
            SCOPED_TRACE(testing::Message() << int(code) << " " << a << " " << b);
            Real6 r = 7;
            bool erreur = false;
            OperationBinaire(code, a, b, r, erreur);
            EXPECT_TRUE(erreur);
            EXPECT_EQ(r, 7);
        }
    }
    // Codes 35, 36 and 38 still answer with NaN as the first operand, giving 0, 1 and 0, and they
    // clear the flag.
    for (auto [code, attendu] : {std::pair{35, 0.0}, std::pair{36, 1.0}, std::pair{38, 0.0}}) {
        Real6 r = 7;
        bool erreur = true;
        OperationBinaire(static_cast<std::uint8_t>(code), nan, 2.0, r, erreur);
        EXPECT_FALSE(erreur);
        EXPECT_EQ(r, attendu);
    }
    // Negation never yields a negative zero.
    Real6 r = 1;
    bool erreur = false;
    // Code 1 applied to +0 must give +0.
    FonctionUnaire(1, 0.0, r, erreur);
    EXPECT_FALSE(std::signbit(r));
    // An unknown opcode touches nothing.
    r = 7;
    // Codes 29 and 50 must leave both the result and an already set flag as they were.
    erreur = true;
    FonctionUnaire(29, 1, r, erreur);
    OperationBinaire(50, 1, 2, r, erreur);
    EXPECT_EQ(r, 7);
    EXPECT_TRUE(erreur);
}

class Programmes : public test::FigureExpressions {
protected:
    // Evaluates a text in the fixture's figure and returns the value; the error code comes back
    // through erreur.
    Real6 Valeur(std::string_view texte, std::uint16_t& erreur) {
        Real6 v = 0;
        CalculValeurDonnee(*f, texte, 0, v, erreur);
        return v;
    }
};

TEST_F(Programmes, LengthOperationsUseTheUnitAndFailOnAZeroUnit) {
    std::uint16_t erreur = 0;
    // With the default unit's value at 2, the expected 2.5 is a length of 5 over the unit, and
    // 6.25 is a scalar product of 25 over the unit's square.
    SlotValeur(*f, f->UniteParDefaut, 1) = 2;
    EXPECT_EQ(Valeur("norm(vec(A,B))", erreur), 2.5);
    EXPECT_EQ(Valeur("AB+0a", erreur), 2.5);
    EXPECT_EQ(Valeur("vec(u)&vec(u)", erreur), 6.25);
    EXPECT_EQ(erreur, 0);
    // A unit of 0 makes every length, norm, scalar product and square fail with 550 and the value
    // 0, and so does a default unit index of 0.
    SlotValeur(*f, f->UniteParDefaut, 1) = 0;
    for (const char* texte : {"norm(vec(A,B))", "AB+0a", "vec(u)&vec(u)", "vec(u)\xb2"}) {
        SCOPED_TRACE(texte);
        EXPECT_EQ(Valeur(texte, erreur), 0);
        EXPECT_EQ(erreur, 550);
    }
    f->UniteParDefaut = 0;
    EXPECT_EQ(Valeur("AB+0a", erreur), 0);
    EXPECT_EQ(erreur, 550);
}

TEST_F(Programmes, AConstantProgramIsNotRunAndStrayProgramsFailCleanly) {
    ProgrammeCalcul p;
    p.ProgrammeConstant = true;
    // The code would store a sum in slot 1, so finding 42 still there shows the program was not
    // run.
    p.Cases[1] = 42;
    p.LongueurCode = 6;
    p.Code = {0, 8, 0, 0, 31, 1, 13};
    p.DebutOperations = 4;
    EvalueProgramme(*f, p);
    EXPECT_EQ(p.Cases[1], 42);

    // A program that names slots beyond the slot array, or runs past its
    // length, ends as a failed calculation.
    struct Cas {
        std::array<std::uint8_t, 8> code;
        std::uint8_t longueur;
    };
    // Each record breaks one bound: a result slot of 200, an operand slot of 250, a vector result
    // at 180, a length of 6 that cuts off the second operand, and call opcode 201 in a header
    // whose object count is 0, so it names no object.
    const Cas cas[] = {
        {{0, 8, 0, 0, 31, 200, 13, 14}, 7},  {{0, 8, 0, 0, 31, 1, 13, 250}, 7},
        {{0, 8, 0, 0, 121, 180, 13, 14}, 7}, {{0, 8, 0, 0, 31, 1, 13, 0}, 6},
        {{0, 8, 0, 0, 201, 1, 1, 13}, 7},
    };
    for (const auto& c : cas) {
        ProgrammeCalcul q;
        std::copy(c.code.begin(), c.code.end(), q.Code.begin());
        q.LongueurCode = c.longueur;
        q.DebutOperations = 4;
        EvalueProgramme(*f, q);
        EXPECT_TRUE(q.EchecCalcul);
    }

    // An operation reads only the operand bytes of its opcode: the byte after
    // a one-operand sine (an opcode beyond the slot range) is not a slot.
    ProgrammeCalcul r;
    // The sine at bytes 4 to 6 takes one operand, so byte 7 is read as the next opcode and is not
    // rejected as a slot number. Slot 1 ends as sin(0.5) and the run does not fail.
    r.Code = {0, 8, 0, 0, 13, 1, 13, 255, 2};
    r.LongueurCode = 8;
    r.DebutOperations = 4;
    r.Cases[13] = 0.5;
    EvalueProgramme(*f, r);
    EXPECT_FALSE(r.EchecCalcul);
    EXPECT_EQ(r.Cases[1], std::sin(0.5));
}

} // namespace
} // namespace kormila

namespace kormila::test {
namespace {

class EvaluateurParTexte : public CasDeTexte {
protected:
    // Evaluates a text passed through Cp and returns the value and error code together, so each
    // check fits on one line.
    std::pair<Real6, std::uint16_t> Valeur(std::string_view texte) {
        Real6 v = 0;
        std::uint16_t erreur = 0;
        CalculValeurDonnee(*f, Cp(texte), 1, v, erreur);
        return {v, erreur};
    }
};

// The integer part's snap to the integer just above, at its edge; lengths,
// norms and scalar products in the default length unit.
TEST_F(EvaluateurParTexte, IntegerPartAndTheDefaultUnit) {
    using R = std::pair<Real6, std::uint16_t>;
    Applique("t réel libre");
    // The integer part snaps up when the value is less than a millionth below an integer. So
    // 2.9999991 gives 3 but 2.999999 gives 2, -0.0000005 gives 0, and -2.5 gives -3.
    const std::pair<const char*, Real6> entiers[] = {
        {"2.999999", 2}, {"2.9999991", 3}, {"-0.0000005", 0}, {"-2.5", -3}};
    for (const auto& [t, e] : entiers) {
        Applique(std::string("Objet libre t, paramètre: ") + t);
        EXPECT_EQ(Valeur("int(t)"), (R{e, 0})) << t;
    }
    // A to B is (3,4), of length 5, and the unit vector 2vec(i) has length 2. So AB and the norm
    // both give 2.5, and the scalar product of vec(u) with itself gives 25 / 4 = 6.25.
    for (const char* l :
         {"A=(0,0)", "B=(3,4)", "vec(u) = vec(A,B)",
          "U unité de longueur (vecteur unitaire 2vec(i))", "Unité de longueur par défaut: U"})
        Applique(l);
    EXPECT_EQ(Valeur("AB"), (R{2.5, 0}));
    EXPECT_EQ(Valeur("norm(vec(A,B))"), (R{2.5, 0}));
    EXPECT_EQ(Valeur("vec(u)&vec(u)"), (R{6.25, 0}));
}

} // namespace
} // namespace kormila::test

namespace kormila::test {
namespace {

// Programs run with variables, so that each operation runs in the evaluator
// and is not folded by the compiler: domain guards, bounds, calls, the unit.
TEST_F(EvaluateurParTexte, OperationsOnVariablesCaseByCase) {
    // vec(u) is (3,4) and vec(v) is (1,-2). Each row overwrites the default unit's value anyway.
    for (const char* l :
         {"a réel libre", "b réel libre", "A=(0,0)", "B=(3,4)", "vec(u) = 3vec(i)+4vec(j)",
          "vec(v) = vec(i)-2vec(j)", "f fonction: x|->x^2", "g fonction: x|->1/x",
          "U unité de longueur (vecteur unitaire vec(i))", "Unité de longueur par défaut: U"})
        Applique(l);
    // a and b must exist, since each row writes their values straight into their slots.
    const int a = Objet("a"), b = Objet("b");
    ASSERT_NE(a, 0);
    ASSERT_NE(b, 0);
    // NaN marks a row that is expected to fail.
    const Real6 kEchec = std::numeric_limits<Real6>::quiet_NaN();
    const struct {
        const char* texte;
        Real6 va, vb;
        Real6 attendu; // kEchec: 550 and the value 0
        // The value given to the default unit. With 2, dist(A,B) gives 5 / 2 = 2.5 and vec(u)
        // squared gives 25 / 4 = 6.25.
        Real6 unite = 1;
        bool relation = false; // compiled and run as a relation
    } cas[] = {
        {"1/a", 0, 0, kEchec},
        {"1/a", 1e-13, 0, kEchec},
        {"1/a", -1e-13, 0, kEchec},
        {"1/a", 1e-11, 0, 1e11},
        {"a^(-1)", 1e-11, 0, kEchec},
        {"a^(-1)", 4, 0, 0.25},
        {"a\xc2\xb2", 1e19, 0, kEchec},
        {"a\xc2\xb2", 1e18, 0, 1e36},
        {"a^3", 2e12, 0, kEchec},
        {"a^3", 1e12, 0, 1e36},
        {"a+1", 2e36, 0, kEchec},
        {"a-b", 1, 2e36, kEchec},
        {"a*b", 2e18, 0, kEchec},
        {"a*b", 1e18, 1e18, 1e36},
        {"a/b", 2e18, 1, kEchec},
        {"-a", 0, 0, 0},
        {"-a", 2.5, 0, -2.5},
        {"rac(a)", -0.0001, 0, kEchec},
        {"sqrt(a)", 0, 0, 0},
        {"ln(a)", 1e-11, 0, kEchec},
        {"ln(a)", 1e-9, 0, std::log(1e-9)},
        {"ln(a)", 1e-10, 0, std::log(1e-10)},
        {"exp(a)", 20, 0, std::exp(20.0)},
        {"exp(a)", 20.5, 0, kEchec},
        {"exp(a)", -25, 0, 0},
        {"exp(a)", -20, 0, 0},
        {"exp(a)", -19.9, 0, std::exp(-19.9)},
        {"tan(pi/2)", 0, 0, kEchec},
        {"tan(a)", kPiSur2, 0, kEchec},
        {"tan(a)", 0.7853981633974483, 0, 1},
        {"arccos(a)", 1.0000001, 0, kEchec},
        {"arccos(a)", 1, 0, 0},
        {"arcsin(a)", -1.0000001, 0, kEchec},
        {"arcsin(a)", 1, 0, kPiSur2},
        {"arctan(a)", 1e30, 0, std::atan(1e30)},
        {"int(a)", -2.5, 0, -3},
        {"int(a)", 2.9999995, 0, 3},
        {"int(a)", -3, 0, -3},
        {"int(a)", 2.999998, 0, 2},
        {"int(a)", 0, 0, 0},
        {"abs(a)", -3, 0, 3},
        {"a!", 5, 0, 120},
        {"a!", -1, 0, kEchec},
        {"a!", 2.5, 0, kEchec},
        {"non a", 0.3, 0, 0.7},
        {"1=1", 0, 0, 1, 1, true},
        {"a=b", 0.1, 0.1000000001, 0, 1, true},
        {"a<>b", 2, 2, 0, 1, true},
        {"a>b", 2, 2, 0, 1, true},
        {"a<b", 2, 2, 0, 1, true},
        {"a>=b", 2, 2, 1, 1, true},
        {"a<=b", 2, 2, 1, 1, true},
        {"a=1 et b<1", 1, 0.9999, 1, 1, true},
        {"a=1 et b=1", 1, 0, 0, 1, true},
        {"a=1 ou b=1", 1, 0, 1, 1, true},
        {"a=1 ou b=1", 2, 2, 0, 1, true},
        {"min(a,b)", 3, 2, 2},
        {"max(a,b)", 3, 2, 3},
        {"2^a", 0.5, 0, std::sqrt(2.0)},
        {"(0-8)^a", 1.0 / 3, 0, kEchec},
        {"(0-2)^a", 3, 0, -8},
        {"(0-2)^a", 3.0000000005, 0, -8},
        {"2^a", 29.5, 0, kEchec},
        {"2^a", 28.8, 0, std::exp(std::log(2.0) * 28.8)},
        {"0^a", 0.5, 0, kEchec},
        {"2^a", 30000, 0, kEchec},
        {"a=b", 2, 2, 1, 1, true},
        {"vec(u)=vec(v)", 0, 0, 0, 1, true},
        {"vec(u)=vec(u)", 0, 0, 1, 1, true},
        {"vec(u)<>vec(v)", 0, 0, 1, 1, true},
        {"vec(u)<>vec(u)", 0, 0, 0, 1, true},
        {"anp(a,b)", 5, 2, 20},
        {"cnp(a,b)", 5, 2, 10},
        {"dist(A,B)", 0, 0, 2.5, 2},
        {"vec(u)\xc2\xb2", 0, 0, 6.25, 2},
        {"norm(vec(u)+vec(v))", 0, 0, std::hypot(4.0, 2.0)},
        {"norm(vec(u)-vec(v))", 0, 0, std::hypot(2.0, 6.0)},
        {"norm(-vec(u))", 0, 0, 5},
        {"norm(a*vec(u))", -2, 0, 10},
        {"norm(vec(u)/a)", 1e-11, 0, kEchec},
        {"norm(vec(u)/a)", 2, 0, 2.5},
        {"vec(A,B)&vec(v)", 0, 0, -5},
        {"f(a)+2*a", 3, 0, 15},
        {"g(a)", 0, 0, kEchec},
        {"1/a+ln(b)", 0, 1, kEchec},
        {"2+3", 0, 0, 5},
        {"a", 7, 0, 7},
    };
    // Some rows worked through: vec(A,B)&vec(v) is 3·1 + 4·(-2) = -5, norm(vec(u)+vec(v)) is the
    // norm of (4,2), and f(a)+2*a at a = 3 is 9 + 6 = 15.
    for (const auto& c : cas) {
        SCOPED_TRACE(testing::Message() << c.texte << " a=" << c.va << " b=" << c.vb);
        // Every row sets a, b and the unit afresh, so no value carries over from the row before.
        SlotValeur(*f, a, 1) = c.va;
        SlotValeur(*f, b, 1) = c.vb;
        SlotValeur(*f, f->UniteParDefaut, 1) = c.unite;
        auto [v, erreur] = Valeur(c.texte);
        // A relation is compiled again as kTypeRelation. A constant formula takes its value from
        // its first constant; otherwise the prepared program runs, and a failure is mapped to 550
        // and 0, the same report Valeur gives.
        if (c.relation) {
            auto formule = CompileFormule(*f, Cp(c.texte), 1, kTypeRelation, erreur);
            ASSERT_TRUE(formule);
            if (formule->EstConstante) {
                v = formule->Constantes[0];
            } else {
                auto p = PrepareProgramme(*f, *formule);
                EvalueProgramme(*f, *p);
                erreur = p->EchecCalcul ? 550 : 0;
                v = p->EchecCalcul ? 0 : p->Cases[1];
            }
        }
        if (std::isnan(c.attendu)) {
            EXPECT_EQ(erreur, 550);
            EXPECT_EQ(v, 0);
        } else {
            EXPECT_EQ(erreur, 0);
            EXPECT_NEAR(v, c.attendu, std::fabs(c.attendu) * 1e-12);
            // A zero result must be +0.
            EXPECT_FALSE(std::signbit(v) && v == 0) << "no negative zero";
        }
    }
}

} // namespace
} // namespace kormila::test
