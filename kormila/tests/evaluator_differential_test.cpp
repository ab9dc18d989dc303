// The fast running paths against the plain evaluator they replace: random
// and damaged programs, stored expressions, calls and sequence terms must give
// the same slots, results, failures and sequence caches, bit for bit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "accessors.h"
#include "evaluator.h"
#include "evaluator_reference.h"
#include "expression_fixture.h"
#include "stored_expression.h"

namespace kormila {
namespace {

// Values at the edges of the operations' bounds, and beyond the reals.
const Real6 kValeursLimites[] = {0.0,
                                 -0.0,
                                 1e300,
                                 -1e37,
                                 1e19,
                                 1e-11,
                                 std::numeric_limits<Real6>::quiet_NaN(),
                                 -std::numeric_limits<Real6>::infinity()};

bool MemesBits(Real6 a, Real6 b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

class Differentiel : public test::FigureExpressions {
protected:
    std::mt19937 alea{20261212};

    int Hasard(int n) { return static_cast<int>(alea() % static_cast<unsigned>(n)); }

    // A random expression over the fixture's objects, functions and sequences.
    std::string Terme(int profondeur) {
        static const char* const kFeuilles[] = {"x",  "k",   "a",   "b",     "c",
                                                "0",  "1",   "2.5", "1e-11", "AB",
                                                "pi", "0.5", "30",  "1e19",  "-3"};
        static const char* const kFonctions[] = {"sin", "cos", "tan",    "rac",    "ln",    "exp",
                                                 "abs", "int", "arccos", "arcsin", "arctan"};
        static const char* const kOperateurs[] = {
            "+", "-", "*", "/", "^", "<", ">=", "=", "<>", " et ", " ou ", "\xb2+", "!+"};
        if (profondeur <= 0 || Hasard(4) == 0)
            return kFeuilles[Hasard(std::size(kFeuilles))];
        switch (Hasard(7)) {
        case 0:
            return std::string(kFonctions[Hasard(std::size(kFonctions))]) + "(" +
                   Terme(profondeur - 1) + ")";
        case 1:
            return "f(" + Terme(profondeur - 1) + ")";
        case 2:
            return std::string(Hasard(2) ? "s" : "t") + "(" + std::to_string(Hasard(14) - 1) + ")";
        case 3:
            return Hasard(2) ? "norm(vec(A,B))" : "vec(u)&vec(A,B)";
        case 4:
            return "min(" + Terme(profondeur - 1) + "," + Terme(profondeur - 1) + ")";
        default:
            return "(" + Terme(profondeur - 1) + kOperateurs[Hasard(std::size(kOperateurs))] +
                   Terme(profondeur - 1) + ")";
        }
    }

    // Sequences of both orders, a function, and numbers and vectors defined
    // by random expressions, all stored in the pools.
    std::vector<std::pair<int, std::uint16_t>> Remplit(int nombre) {
        Fonction("f", "x;x\xb2+k*x-1/(x-2)");
        const int s = f.Ajoute(22, 150, "s", {0, 0, 0, 0, 1, 1, 0, 0});
        DonneExpression(s, "1");
        DonneExpression(s, "n\xfb;\xfb/2+1/(n-9)");
        const int t = f.Ajoute(22, 151, "t", {1, 0, 0, 2, 1, 1, 1, 1});
        DonneExpression(t, "1");
        DonneExpression(t, "n\xfb\xfc;\xfb+\xfc*k");
        suites_ = {s, t};
        std::vector<std::pair<int, std::uint16_t>> expressions;
        for (int essai = 0; essai < 20 * nombre && static_cast<int>(expressions.size()) < nombre;
             ++essai) {
            const bool vecteur = Hasard(6) == 0;
            const std::string texte =
                vecteur ? (Hasard(2) ? "vec(A,B)+" : "") + std::string("vec(u)*") + Terme(2)
                        : Terme(4);
            std::uint16_t erreur = 0;
            auto fc = CompileFormule(*f, texte, 0, vecteur ? kTypeVecteur : kTypeReel, erreur);
            if (!fc || erreur != 0 || f->NombreObjets >= kMaxObjets - 1)
                continue;
            const int i = f.Ajoute(vecteur ? 14 : 8, vecteur ? 94 : 89, "z", {0, 0});
            const auto e = static_cast<std::uint16_t>(++f->ExpressionsUtilisees);
            f->ObjetsFigure[i].PremiereExpression = e;
            f->ObjetsFigure[i].NombreExpressions = 1;
            RangeExpressions(*f, e, *fc, erreur);
            if (erreur != 0) {
                --f->ExpressionsUtilisees;
                --f->NombreObjets;
                break; // the pools are full
            }
            expressions.emplace_back(i, e);
        }
        return expressions;
    }

    // Resets the caches of the sequences as their computation does.
    void Reinitialise(Figure& g) {
        for (int s : suites_) {
            SlotValeur(g, s, kSuiteIndiceEchec) = 0;
            SlotValeur(g, s, kSuiteIndiceCache) = ValeurObjet(g, s, kSuitePremierIndice);
            SlotValeur(g, s, kSuiteTermeCache) = ValeurObjet(g, s, kSuitePremierTerme);
        }
    }

    // Runs one request through both evaluators, each on its own copy of the
    // figure, and compares everything they leave.
    void Compare(const Figure& g, std::uint8_t objet, std::uint16_t expression, std::uint8_t suite,
                 const ArgumentsAppel& arguments) {
        auto avant = std::make_unique<Figure>(g);
        auto apres = std::make_unique<Figure>(g);
        Real6 r1 = -7.25, r2 = -7.25, q1 = -7.25, q2 = -7.25;
        bool e1 = true, e2 = false;
        reference::EvaluateurVectoriel(*avant, objet, expression, suite, arguments, r1, r2, e1);
        EvaluateurVectoriel(*apres, objet, expression, suite, arguments, q1, q2, e2);
        ++comparaisons_;
        ASSERT_EQ(e1, e2) << int(objet) << " " << expression;
        ASSERT_TRUE(MemesBits(r1, q1)) << r1 << " " << q1;
        ASSERT_TRUE(MemesBits(r2, q2)) << r2 << " " << q2;
        ASSERT_EQ(std::memcmp(&avant->PoolValeurs, &apres->PoolValeurs, sizeof avant->PoolValeurs),
                  0);
    }

    std::vector<int> suites_;
    int comparaisons_ = 0;
};

TEST_F(Differentiel, StoredExpressionsCallsAndTermsMatchThePlainEvaluator) {
    const auto expressions = Remplit(120);
    ASSERT_GT(expressions.size(), 60u);
    Reinitialise(*f);
    for (const auto& [i, e] : expressions)
        Compare(*f, static_cast<std::uint8_t>(i), e, 0, {});
    // Terms in every order, with failures recorded and caches reused.
    for (int essai = 0; essai < 200; ++essai) {
        if (Hasard(8) == 0)
            Reinitialise(*f);
        const int s = suites_[Hasard(2)];
        ArgumentsAppel arguments{};
        arguments[1] = Hasard(10) == 0 ? 2.5 : Hasard(16) - 1;
        Compare(*f, static_cast<std::uint8_t>(s), IndiceExpression2(*f, s),
                static_cast<std::uint8_t>(s), arguments);
        Real6 v = 0, w = 0;
        bool erreur = false;
        EvaluateurVectoriel(*f, static_cast<std::uint8_t>(s), IndiceExpression2(*f, s),
                            static_cast<std::uint8_t>(s), arguments, v, w, erreur);
    }
    // Functions with random arguments, the unused ones too.
    const int fonction = suites_[0] - 1;
    for (int essai = 0; essai < 100; ++essai) {
        ArgumentsAppel arguments{};
        for (auto& a : arguments)
            a = Hasard(9) - 4 + 0.25 * Hasard(4);
        Compare(*f, static_cast<std::uint8_t>(fonction), IndiceExpression1(*f, fonction), 0,
                arguments);
    }
}

TEST_F(Differentiel, DamagedStoredExpressionsFailOrRunAlike) {
    const auto expressions = Remplit(60);
    Reinitialise(*f);
    auto g = std::make_unique<Figure>(*f);
    for (int essai = 0; essai < 3000; ++essai) {
        *g = *f;
        const auto [i, e] = expressions[Hasard(static_cast<int>(expressions.size()))];
        auto& expr = g->ExpressionsObjets[e];
        for (int degats = 1 + Hasard(3); degats > 0; --degats) {
            switch (Hasard(10)) {
            case 0:
                expr.LongueurListe = static_cast<std::uint8_t>(
                    Hasard(2) ? Hasard(256) : expr.LongueurListe + Hasard(5) - 2);
                break;
            case 1:
                expr.DebutListe = static_cast<std::uint16_t>(Hasard(g->ListesUtilisees + 4));
                break;
            case 2:
                expr.NombreConstantesExpr = static_cast<std::uint8_t>(Hasard(42));
                break;
            case 3:
                expr.PremiereConstante =
                    static_cast<std::uint16_t>(Hasard(g->ConstantesUtilisees + 4));
                break;
            case 4:
                // Counts beyond the pools, with the records pointing near their end.
                g->ListesUtilisees = 0xFFFF;
                expr.DebutListe = static_cast<std::uint16_t>(kLimiteListes - Hasard(8));
                break;
            case 5:
                g->ConstantesUtilisees = 0xFFFF;
                expr.NombreConstantesExpr = static_cast<std::uint8_t>(1 + Hasard(28));
                expr.PremiereConstante = static_cast<std::uint16_t>(kLimiteConstantes - Hasard(30));
                break;
            default: {
                // A byte of the program: a slot, an opcode or a count.
                const int k = expr.DebutListe + Hasard(std::max<int>(expr.LongueurListe, 1));
                if (k >= 1 && k <= std::min<int>(g->ListesUtilisees, kLimiteListes)) {
                    static const std::uint8_t kOctets[] = {
                        0,   1,  2,  3,  4,  12,  13,  40,  41,  80,  81,  82,  120, 179, 180, 181,
                        255, 31, 34, 51, 74, 101, 112, 123, 131, 201, 202, 203, 226, 227, 9,   10};
                    g->PoolListes[k] = Hasard(3) ? kOctets[Hasard(std::size(kOctets))]
                                                 : static_cast<std::uint8_t>(alea());
                }
                break;
            }
            }
        }
        ArgumentsAppel arguments{};
        for (auto& a : arguments)
            a = Hasard(4) ? Hasard(7) - 2 : kValeursLimites[Hasard(std::size(kValeursLimites))];
        Compare(*g, static_cast<std::uint8_t>(i), e, 0, arguments);
        if (HasFatalFailure())
            return;
    }
    EXPECT_EQ(comparaisons_, 3000);
}

// Programs prepared from random texts, then random and damaged bytes, slots
// and lengths, through EvalueProgramme.
TEST_F(Differentiel, PreparedProgramsMatchThePlainRunningLoop) {
    Remplit(20);
    Reinitialise(*f);
    auto compare = [&](const ProgrammeCalcul& p) {
        auto g1 = std::make_unique<Figure>(*f);
        auto g2 = std::make_unique<Figure>(*f);
        auto p1 = std::make_unique<ProgrammeCalcul>(p);
        auto p2 = std::make_unique<ProgrammeCalcul>(p);
        reference::EvalueProgramme(*g1, *p1);
        EvalueProgramme(*g2, *p2);
        ASSERT_EQ(p1->EchecCalcul, p2->EchecCalcul);
        ASSERT_EQ(std::memcmp(p1->Cases.data(), p2->Cases.data(), sizeof p1->Cases), 0);
        ASSERT_EQ(std::memcmp(&g1->PoolValeurs, &g2->PoolValeurs, sizeof g1->PoolValeurs), 0);
        // Run twice: a program kept across moves starts from its last slots.
        reference::EvalueProgramme(*g1, *p1);
        EvalueProgramme(*g2, *p2);
        ASSERT_EQ(p1->EchecCalcul, p2->EchecCalcul);
        ASSERT_EQ(std::memcmp(p1->Cases.data(), p2->Cases.data(), sizeof p1->Cases), 0);
    };
    // Every opcode on every pair of edge values, a vector operand reading the
    // slot after each.
    for (int op = 1; op <= 130; ++op) {
        for (Real6 a : kValeursLimites) {
            for (Real6 b : kValeursLimites) {
                ProgrammeCalcul p;
                p.Code = {0, 8, 0, 0, static_cast<std::uint8_t>(op), 81, 13, 15, 0};
                p.LongueurCode = 8;
                p.DebutOperations = 4;
                p.Cases[kCaseUnite] = b;
                p.Cases[13] = a;
                p.Cases[14] = b;
                p.Cases[15] = b;
                p.Cases[16] = a;
                compare(p);
                if (HasFatalFailure())
                    return;
            }
        }
    }
    int prepares = 0;
    for (int essai = 0; essai < 3000; ++essai) {
        const bool vecteur = Hasard(6) == 0;
        const std::string texte =
            vecteur ? "vec(A,B)*" + Terme(2) : (Hasard(3) ? "" : "x;") + Terme(4);
        std::uint16_t erreur = 0;
        auto fc = CompileFormule(*f, texte, 0, vecteur ? kTypeVecteur : kTypeReel, erreur);
        if (!fc || erreur != 0)
            continue;
        auto p = PrepareProgramme(*f, *fc);
        p->Cases[kPremiereCaseParametre] = Hasard(9) - 3;
        ++prepares;
        compare(*p);
        if (HasFatalFailure())
            return;
        // The same program damaged.
        for (int degats = 1 + Hasard(4); degats > 0; --degats) {
            switch (Hasard(6)) {
            case 0:
                p->LongueurCode =
                    static_cast<std::uint8_t>(Hasard(2) ? alea() : p->LongueurCode + Hasard(5) - 2);
                break;
            case 1:
                p->DebutOperations = static_cast<std::uint8_t>(Hasard(2) ? alea() : Hasard(8));
                break;
            case 2:
                p->Cases[Hasard(kDerniereCase + 1)] =
                    kValeursLimites[Hasard(std::size(kValeursLimites))];
                break;
            default:
                p->Code[1 + Hasard(std::clamp<int>(p->LongueurCode, 1, 202))] =
                    static_cast<std::uint8_t>(Hasard(2) ? alea() : Hasard(182));
                break;
            }
        }
        compare(*p);
        if (HasFatalFailure())
            return;
    }
    EXPECT_GT(prepares, 1000);
}

// Chains of + - * / (run two operations to a dispatch where the second reads
// the first's result, and maybe the value before, from registers): every
// pair, every way of reading the registers, on values in and out of the
// bounds, must fail at the same operation and leave the same slots as one at
// a time.
TEST_F(Differentiel, ChainsOfArithmeticMatchThePlainRunningLoop) {
    const Real6 valeurs[] = {-0.0, 2.5, 1e19, 1e-13, 1e37, std::numeric_limits<Real6>::quiet_NaN()};
    // The operands of the first (after slot 81 = -slot 13) and of the second,
    // which may also read the value before the pair (slot 81).
    const std::uint8_t premiers[][2] = {{81, 14}, {14, 81}, {13, 14}, {81, 81}};
    const std::uint8_t seconds[][2] = {{82, 15}, {15, 82}, {82, 82}, {13, 15}, {81, 82}, {82, 81}};
    for (std::uint8_t a = 31; a <= 34; ++a)
        for (std::uint8_t b = 31; b <= 34; ++b)
            for (const auto& pa : premiers)
                for (const auto& pb : seconds)
                    for (Real6 x : valeurs)
                        for (Real6 y : valeurs)
                            for (Real6 z : valeurs) {
                                ProgrammeCalcul p;
                                // The last sum reads the pair's result into slot 1.
                                p.Code = {0,     8, 0,  0,     1,     81, 13, a,  82, pa[0],
                                          pa[1], b, 83, pb[0], pb[1], 31, 1,  83, 13};
                                p.LongueurCode = 19;
                                p.DebutOperations = 4;
                                p.Cases[13] = x;
                                p.Cases[14] = y;
                                p.Cases[15] = z;
                                ProgrammeCalcul q = p;
                                reference::EvalueProgramme(*f, p);
                                EvalueProgramme(*f, q);
                                ASSERT_EQ(p.EchecCalcul, q.EchecCalcul)
                                    << int(a) << " " << int(b) << " " << x << " " << y << " " << z;
                                ASSERT_EQ(
                                    std::memcmp(p.Cases.data(), q.Cases.data(), sizeof p.Cases), 0)
                                    << int(a) << " " << int(b) << " " << x << " " << y << " " << z;
                            }
}

} // namespace
} // namespace kormila
