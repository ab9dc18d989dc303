// Calls of function objects and terms of sequences, run from their kept
// programs, against the plain evaluator while the figure changes between
// requests: redefined functions, constants, kinds of the objects read, caches
// of the sequences, failures inside a called function and calls without end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "accessors.h"
#include "evaluator_reference.h"
#include "expression_fixture.h"
#include "stored_expression.h"

namespace kormila {
namespace {

class AppelsSuivis : public test::FigureExpressions {
protected:
    std::mt19937 alea{20261214};
    int Hasard(int n) { return static_cast<int>(alea() % static_cast<unsigned>(n)); }

    int Suite(std::uint8_t code, std::string_view nom, Real6 m, Real6 u0, Real6 u1,
              std::string_view terme) {
        const int s = f.Ajoute(22, code, nom, {m, 0, 0, m, u0, u0, u1, 0});
        DonneExpression(s, "1");
        DonneExpression(s, terme);
        suites_.push_back(s);
        Reinitialise(s);
        return s;
    }
    void Reinitialise(int s) {
        SlotValeur(*f, s, kSuiteIndiceEchec) = 0;
        const bool ordreDeux = f->ObjetsFigure[s].CodeConstruction == 151;
        const Real6 m = ValeurObjet(*f, s, kSuitePremierIndice);
        SlotValeur(*f, s, kSuiteIndiceCache) = ordreDeux ? m + 1 : m;
        SlotValeur(*f, s, kSuiteTermeCache) =
            ValeurObjet(*f, s, ordreDeux ? kSuiteDeuxiemeTerme : kSuitePremierTerme);
        SlotValeur(*f, s, kSuiteTermeAvantCache) = ValeurObjet(*f, s, kSuitePremierTerme);
    }
    // An object whose expression is texte: a request of its value.
    void Appelant(std::string_view texte) {
        const int i = f.Ajoute(8, 89, "z", {0});
        requetes_.push_back({i, DonneExpression(i, texte), 0, 0});
    }
    // The plain evaluator on a copy and the kept programs on the figure itself,
    // so that the caches of the sequences carry on from request to request.
    void Compare(int objet, std::uint16_t expression, int suite, Real6 n) {
        ArgumentsAppel arguments{};
        arguments[1] = n;
        auto copie = std::make_unique<Figure>(*f);
        Real6 r1 = -7.25, r2 = -7.25, q1 = -7.25, q2 = -7.25;
        bool e1 = true, e2 = false;
        const auto o = static_cast<std::uint8_t>(objet);
        const auto s = static_cast<std::uint8_t>(suite);
        reference::EvaluateurVectoriel(*copie, o, expression, s, arguments, r1, r2, e1);
        EvaluateurVectoriel(*f, o, expression, s, arguments, q1, q2, e2);
        ASSERT_EQ(e1, e2) << objet << " " << n;
        ASSERT_EQ(std::memcmp(&r1, &q1, sizeof r1), 0) << r1 << " " << q1;
        ASSERT_EQ(std::memcmp(&r2, &q2, sizeof r2), 0) << r2 << " " << q2;
        ASSERT_EQ(std::memcmp(&copie->PoolValeurs, &f->PoolValeurs, sizeof f->PoolValeurs), 0);
        ++comparaisons_;
    }

    struct Requete {
        int objet;
        std::uint16_t expression;
        int suite;
        Real6 n;
    };
    std::vector<int> suites_;
    std::vector<Requete> requetes_;
    int comparaisons_ = 0;
};

TEST_F(AppelsSuivis, CallsAndTermsFollowEveryChangeOfTheFigure) {
    const int fn = Fonction("f", "x;abs(x)*0.5+k");
    const std::uint16_t premier = IndiceExpression1(*f, fn);
    // Programs of the same length as f's, to write over its bytes.
    const int autre = f.Ajoute(8, 89, "w", {0});
    const std::uint16_t pareil = DonneExpression(autre, "x;abs(x)/0.5-k");
    const std::uint16_t divise = DonneExpression(autre, "x;1/(x-k)+0.5");
    const std::uint16_t ailleurs = DonneExpression(autre, "x;x\xb2-c");
    ASSERT_EQ(f->ExpressionsObjets[premier].LongueurListe,
              f->ExpressionsObjets[pareil].LongueurListe);
    Fonction("g", "x;f(x)+f(x+1)*a");
    Fonction("h", "x;1/(x-2)");
    // Calls itself: only a damaged figure has that.
    const int r = f.Ajoute(9, 90, "r", {0});
    DonneExpression(r, "t;r(t)+1");
    const int s = Suite(150, "s", 0, 1, 0, "n\xfb;f(\xfb)+1/(n-6)");
    Suite(151, "t", 1, 2, 3, "n\xfb\xfc;g(\xfb)-\xfc*0.25");
    Suite(149, "v", 2, 0, 0, "n;f(n)*n");
    // Steps that call two functions in turn, each step of a term being one run.
    Suite(150, "q", 0, 1, 0, "n\xfb;h(\xfb)+f(n)-h(n+1)");
    for (const char* texte :
         {"f(x)", "f(f(f(f(x))))", "g(x)", "g(f(x)+1)*f(b)", "h(x)", "f(h(x))", "s(3)+f(s(2))",
          "t(4)+s(7)", "v(x+2)", "r(1)", "f(x)+r(x)", "f(x)+h(b)*f(x+1)-h(f(b))", "q(5)+f(q(3))"})
        Appelant(texte);
    // Indices near a whole number, beyond the reals' whole numbers, and none.
    for (int suite : suites_)
        for (Real6 n : {-1.0, 0.0, 1.0, 2.0, 3.0, 5.0, 7.0, 8.0, 30001.0, 2.5, -0.4,
                        2.4999999999999996, 1e17, std::nan(""), HUGE_VAL})
            requetes_.push_back({suite, IndiceExpression2(*f, suite), suite, n});

    auto& expr = f->ExpressionsObjets[premier];
    auto& objetF = f->ObjetsFigure[fn];
    const auto liste = [&](std::uint16_t e) {
        return &f->PoolListes[f->ExpressionsObjets[e].DebutListe];
    };
    std::vector<std::uint8_t> octets(liste(premier), liste(premier) + expr.LongueurListe);
    for (int tour = 0; tour < 400; ++tour) {
        switch (Hasard(9)) {
        case 0: // f written over in place, by another program or its own
            std::memcpy(liste(premier), Hasard(2) ? liste(pareil) : octets.data(), octets.size());
            break;
        case 1: // f's record swapped for another
            objetF.PremiereExpression = std::array{premier, divise, ailleurs}[Hasard(3)];
            break;
        case 2: // a constant of f
            f->PoolConstantes[expr.PremiereConstante] = std::array{0.5, 2.0, 0.0}[Hasard(3)];
            break;
        case 3: // k, which f reads, becomes a point and back
            f->ObjetsFigure[k].GenreObjet = Hasard(2) ? 1 : 8;
            break;
        case 4: // f no longer a function, then again
            objetF.GenreObjet = Hasard(3) ? 9 : 8;
            break;
        case 5:
            for (int suite : suites_)
                Reinitialise(suite);
            break;
        case 6:
            SlotValeur(*f, s, kSuiteIndiceEchec) = Hasard(9);
            // The first index, rounded as the index asked is.
            SlotValeur(*f, s, kSuitePremierIndice) =
                std::array{0.0, -0.3, 0.9999997, 1.5}[Hasard(4)];
            break;
        default:
            SlotValeur(*f, x, 1) = std::array{2.0, -3.5, 0.0, 1e19, 6.0}[Hasard(5)];
            SlotValeur(*f, k, 1) = Hasard(4);
            break;
        }
        for (int essai = 0; essai < 4; ++essai) {
            const auto& q = requetes_[Hasard(static_cast<int>(requetes_.size()))];
            Compare(q.objet, q.expression, q.suite, q.n);
            if (HasFatalFailure())
                return;
        }
    }
    EXPECT_EQ(comparaisons_, 1600);
}

// Callers of a short function that reads a constant and an object, run
// twice after each change of the function (once to see it, once as kept),
// and at the last depths allowed: each follows every change as the plain
// evaluator does.
TEST_F(AppelsSuivis, CallersFollowEachChangeOfTheFunction) {
    const int fn = Fonction("f", "x;abs(x)*0.5+k");
    Fonction("g", "x;x*x+1");
    const std::uint16_t premier = IndiceExpression1(*f, fn);
    const int autre = f.Ajoute(8, 89, "w", {0});
    const std::uint16_t pareil = DonneExpression(autre, "x;abs(x)/0.5-k");
    ASSERT_EQ(f->ExpressionsObjets[premier].LongueurListe,
              f->ExpressionsObjets[pareil].LongueurListe);
    // Other records f may be given: another body, two parameters for one
    // argument, a call of itself, a division that fails for x = 2, a
    // constant.
    const std::array<std::uint16_t, 5> records{
        DonneExpression(autre, "x;c-x*a"), DonneExpression(autre, "xy;x*y+k"),
        DonneExpression(autre, "x;f(x-1)+1"), DonneExpression(autre, "x;1/(x-2)"),
        DonneExpression(autre, "x;3")};
    // Terms between spliced calls, the caches carrying on from run to run.
    const int s = Suite(150, "s", 0, 1, 0, "n\xfb;g(\xfb)*0.5+1/(n-6)");
    for (const char* texte :
         {"f(x)", "g(x)", "f(f(f(x)))", "f(x+1)*f(b)-f(f(a)+1)", "g(f(x))+f(g(x))", "f(g(x))*g(b)",
          "f(x)+f(x+1)*a", "g(s(3))+s(4)*g(b)", "s(x+5)-g(g(b))"})
        Appelant(texte);
    // The first caller's bytes, and the second's of the same length.
    const std::uint16_t appelant = requetes_[0].expression, autreAppelant = requetes_[1].expression;
    ASSERT_EQ(f->ExpressionsObjets[appelant].LongueurListe,
              f->ExpressionsObjets[autreAppelant].LongueurListe);

    auto& objetF = f->ObjetsFigure[fn];
    auto& expr = f->ExpressionsObjets[premier];
    const auto liste = [&](std::uint16_t e) {
        return &f->PoolListes[f->ExpressionsObjets[e].DebutListe];
    };
    const std::vector<std::uint8_t> octets(liste(premier), liste(premier) + expr.LongueurListe);
    auto recopie = [&](const std::uint8_t* source) {
        std::memcpy(liste(premier), source, octets.size());
    };
    const std::vector<std::uint8_t> octetsAppelant(
        liste(appelant), liste(appelant) + f->ExpressionsObjets[appelant].LongueurListe);
    auto compare = [&](int profondeur) {
        for (const auto& q : requetes_) {
            auto copie = std::make_unique<Figure>(*f);
            Real6 r1 = -7.25, r2 = -7.25, q1 = -7.25, q2 = -7.25;
            bool e1 = true, e2 = false;
            const auto o = static_cast<std::uint8_t>(q.objet);
            reference::EvaluateurVectoriel(*copie, o, q.expression, 0, kSansArguments, r1, r2, e1,
                                           profondeur);
            EvaluateurVectoriel(*f, o, q.expression, 0, kSansArguments, q1, q2, e2, profondeur);
            ASSERT_EQ(e1, e2) << q.objet << " at depth " << profondeur;
            ASSERT_EQ(std::memcmp(&r1, &q1, sizeof r1), 0) << r1 << " " << q1;
            ASSERT_EQ(std::memcmp(&r2, &q2, sizeof r2), 0) << r2 << " " << q2;
            ASSERT_EQ(std::memcmp(&copie->PoolValeurs, &f->PoolValeurs, sizeof f->PoolValeurs), 0);
        }
    };
    const std::vector<std::function<void()>> changements{
        [] {},
        [&] { f->PoolConstantes[expr.PremiereConstante] = 2.0; },
        [&] { SlotValeur(*f, k, 1) = -1.5; },
        [&] { f->ObjetsFigure[k].GenreObjet = 1; }, // k a point
        [&] { f->ObjetsFigure[k].GenreObjet = 8; },
        [&] { recopie(liste(pareil)); }, // f written over in place
        [&] { recopie(octets.data()); },
        [&] { // the first caller written over in place: it calls g
            std::memcpy(liste(appelant), liste(autreAppelant), octetsAppelant.size());
        },
        [&] { std::memcpy(liste(appelant), octetsAppelant.data(), octetsAppelant.size()); },
        [&] { objetF.PremiereExpression = records[0]; },
        [&] { objetF.PremiereExpression = records[1]; },
        [&] { objetF.PremiereExpression = records[2]; },
        [&] { objetF.PremiereExpression = records[3]; },
        [&] { SlotValeur(*f, x, 1) = 2; },
        [&] { objetF.PremiereExpression = premier; },
        [&] { SlotValeur(*f, x, 1) = 1e19; }, // out of the bounds of f's product
        [&] { SlotValeur(*f, x, 1) = 2; },
        [&] { objetF.PremiereExpression = records[4]; },
        [&] { objetF.PremiereExpression = premier; },
        [&] { objetF.GenreObjet = 8; }, // f no longer a function
        [&] { objetF.GenreObjet = 9; },
        [&] { objetF.NombreExpressions = 0; },
        [&] { objetF.NombreExpressions = 1; },
        [&] { Reinitialise(s); },
    };
    for (std::size_t n = 0; n < changements.size(); ++n) {
        SCOPED_TRACE(n);
        changements[n]();
        for (int profondeur : {0, 0, kMaxObjets - 1, kMaxObjets - 1, kMaxObjets}) {
            compare(profondeur);
            if (HasFatalFailure())
                return;
        }
    }
}

// A call's opcode numbers an object among those its program lists; one past
// them names none and fails, whatever object the byte there would name.
TEST_F(AppelsSuivis, ACallOfAnObjectPastTheListFails) {
    const int fn = Fonction("f", "x;abs(x)*0.5+k");
    const int z = f.Ajoute(8, 89, "z", {0});
    const std::uint16_t e = DonneExpression(z, "x");
    // One object (x), one parameter whose byte is f's number, then a call of
    // object 2 with x as its argument into the result.
    const std::vector<std::uint8_t> octets{kTypeReel,
                                           1,
                                           1,
                                           static_cast<std::uint8_t>(x),
                                           static_cast<std::uint8_t>(fn),
                                           202,
                                           kCaseResultat,
                                           1,
                                           kPremiereCaseObjet};
    auto& expr = f->ExpressionsObjets[e];
    expr.DebutListe = static_cast<std::uint16_t>(f->ListesUtilisees + 1);
    expr.LongueurListe = static_cast<std::uint8_t>(octets.size());
    expr.NombreConstantesExpr = 0;
    expr.ExpressionConstante = false;
    std::copy(octets.begin(), octets.end(), &f->PoolListes[expr.DebutListe]);
    f->ListesUtilisees = static_cast<std::uint16_t>(f->ListesUtilisees + octets.size());
    for (int fois = 0; fois < 2; ++fois) { // checked, then from the kept entry
        Compare(z, e, 0, 0);
        Real6 r1 = 0, r2 = 0;
        bool erreur = false;
        EvaluateurVectoriel(*f, static_cast<std::uint8_t>(z), e, 0, kSansArguments, r1, r2, erreur);
        EXPECT_TRUE(erreur);
    }
}

// A call whose result goes into its own argument's slot, of a function that
// writes its result before it reads its parameter again: the argument is
// read as it was before the call.
TEST_F(AppelsSuivis, ACallIntoItsArgumentSlotReadsTheArgumentAsItWas) {
    const int fn = Fonction("f", "x;abs(x)+x");
    const int z = f.Ajoute(8, 89, "z", {0});
    const std::uint16_t e = DonneExpression(z, "x");
    auto programme = [&](std::uint16_t record, const std::vector<std::uint8_t>& octets) {
        auto& expr = f->ExpressionsObjets[record];
        expr.DebutListe = static_cast<std::uint16_t>(f->ListesUtilisees + 1);
        expr.LongueurListe = static_cast<std::uint8_t>(octets.size());
        expr.NombreConstantesExpr = 0;
        expr.ExpressionConstante = false;
        std::copy(octets.begin(), octets.end(), &f->PoolListes[expr.DebutListe]);
        f->ListesUtilisees = static_cast<std::uint16_t>(f->ListesUtilisees + octets.size());
    };
    // f: abs(x) into the result, then the result plus x.
    programme(IndiceExpression1(*f, fn),
              {kTypeReel, 0, 1, kTypeReel, 21, kCaseResultat, kPremiereCaseParametre, 31,
               kCaseResultat, kCaseResultat, kPremiereCaseParametre});
    // z: f(x) into x's slot, then that slot twice.
    const auto slotX = static_cast<std::uint8_t>(kPremiereCaseObjet);
    programme(e, {kTypeReel, 2, 0, static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(fn), 202,
                  slotX, 1, slotX, 31, kCaseResultat, slotX, slotX});
    SlotValeur(*f, x, 1) = -3;
    for (int fois = 0; fois < 3; ++fois) { // checked, then from the kept entries
        Compare(z, e, 0, 0);
        Real6 r1 = -1, r2 = 0;
        bool erreur = true;
        EvaluateurVectoriel(*f, static_cast<std::uint8_t>(z), e, 0, kSansArguments, r1, r2, erreur);
        EXPECT_FALSE(erreur);
        EXPECT_EQ(r1, 0);
    }
}

// An index within 1e-6 of a whole number asks that term of a recurrence (the
// plain evaluator above wants it exact), whatever the cache holds.
TEST_F(AppelsSuivis, AnIndexNearAWholeNumberIsThatIndex) {
    Fonction("f", "x;abs(x)*0.5+k");
    const int s = Suite(150, "s", 0, 1, 0, "n\xfb;f(\xfb)+1/(n-6)");
    const int t = Suite(151, "t", 1, 2, 3, "n\xfb\xfc;\xfb-\xfc*0.25");
    for (int suite : {s, t})
        for (Real6 avant : {0.0, 2.0, 5.0, 9.0})
            for (Real6 proche : {-1e-7, 9e-7, -9.9e-7}) {
                const auto e = IndiceExpression2(*f, suite);
                const auto o = static_cast<std::uint8_t>(suite);
                ArgumentsAppel arguments{};
                arguments[1] = avant;
                Real6 y = 0, z = 0;
                bool erreur = false;
                EvaluateurVectoriel(*f, o, e, o, arguments, y, z, erreur);
                for (Real6 n : {3.0, 7.0}) {
                    auto exacte = std::make_unique<Figure>(*f);
                    Real6 r1 = -7.25, r2 = -7.25, q1 = -7.25, q2 = -7.25;
                    bool e1 = true, e2 = false;
                    arguments[1] = n;
                    EvaluateurVectoriel(*exacte, o, e, o, arguments, r1, r2, e1);
                    arguments[1] = n + proche;
                    EvaluateurVectoriel(*f, o, e, o, arguments, q1, q2, e2);
                    ASSERT_EQ(e1, e2) << suite << " " << n + proche;
                    ASSERT_EQ(std::memcmp(&r1, &q1, sizeof r1), 0) << r1 << " " << q1;
                    ASSERT_EQ(
                        std::memcmp(&exacte->PoolValeurs, &f->PoolValeurs, sizeof f->PoolValeurs),
                        0);
                }
            }
}

} // namespace
} // namespace kormila
