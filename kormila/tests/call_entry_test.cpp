// Calls of function objects and terms of sequences, run from their kept
// programs, against the plain evaluator while the figure changes between
// requests: redefined functions, constants, kinds of the objects read, caches
// of the sequences, failures inside a called function and calls without end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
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
    // Writes a program of the bytes given as a record's, with that many
    // constants of its own (1, 1.25, 1.5, ...).
    void Programme(std::uint16_t record, const std::vector<std::uint8_t>& octets,
                   int constantes = 0) {
        auto& expr = f->ExpressionsObjets[record];
        expr.DebutListe = static_cast<std::uint16_t>(f->ListesUtilisees + 1);
        expr.LongueurListe = static_cast<std::uint8_t>(octets.size());
        expr.NombreConstantesExpr = static_cast<std::uint8_t>(constantes);
        if (constantes > 0)
            expr.PremiereConstante = static_cast<std::uint16_t>(f->ConstantesUtilisees + 1);
        expr.ExpressionConstante = false;
        for (int n = 0; n < constantes; ++n)
            f->PoolConstantes[++f->ConstantesUtilisees] = 1 + 0.25 * n;
        std::copy(octets.begin(), octets.end(), &f->PoolListes[expr.DebutListe]);
        f->ListesUtilisees = static_cast<std::uint16_t>(f->ListesUtilisees + octets.size());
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
    Programme(e, octets);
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
    // f: abs(x) into the result, then the result plus x.
    Programme(IndiceExpression1(*f, fn),
              {kTypeReel, 0, 1, kTypeReel, 21, kCaseResultat, kPremiereCaseParametre, 31,
               kCaseResultat, kCaseResultat, kPremiereCaseParametre});
    // z: f(x) into x's slot, then that slot twice.
    const auto slotX = static_cast<std::uint8_t>(kPremiereCaseObjet);
    Programme(e, {kTypeReel, 2, 0, static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(fn), 202,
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

// A caller that leaves few slots free, of a function whose constants and
// sums need more than the slots left: loaded first then summed, or summed
// first then loaded. Its calls are run as calls, each value read as it is.
TEST_F(AppelsSuivis, AFunctionWithMoreValuesThanFreeSlotsIsCalled) {
    constexpr int kConstantes = kDerniereCaseConstante - kPremiereCaseConstante + 1;
    constexpr int kLibre = kPremiereCaseIntermediaire + 1;
    auto op = [](std::vector<std::uint8_t>& octets, int res, int s1, int s2) {
        octets.insert(octets.end(), {31, static_cast<std::uint8_t>(res),
                                     static_cast<std::uint8_t>(s1), static_cast<std::uint8_t>(s2)});
    };
    for (bool constantesDabord : {true, false}) {
        SCOPED_TRACE(constantesDabord);
        const int fn = Fonction("f", "x;x");
        std::vector<std::uint8_t> octets{kTypeReel, 0, 1, kTypeReel};
        if (constantesDabord) {
            // The constants added two by two, each sum a slot of its own,
            // then 12 sums with x into more slots (26 in all), and the last
            // of them plus the last constant.
            int slot = kLibre;
            for (int c = kPremiereCaseConstante; c < kPremiereCaseObjet; c += 2)
                op(octets, slot++, c, c + 1);
            for (int n = 0; n < 12; ++n, ++slot)
                op(octets, slot, slot - 1, kPremiereCaseParametre);
            op(octets, kCaseResultat, slot - 1, kDerniereCaseConstante);
        } else {
            // 26 sums with x, each into a slot of its own, then the constants
            // added two by two into the first, and the first plus the last.
            op(octets, kLibre, kPremiereCaseParametre, kPremiereCaseParametre);
            for (int slot = kLibre + 1; slot < kLibre + 26; ++slot)
                op(octets, slot, slot - 1, kPremiereCaseParametre);
            for (int c = kPremiereCaseConstante; c < kPremiereCaseObjet; c += 2)
                op(octets, kLibre, c, c + 1);
            op(octets, kCaseResultat, kLibre, kLibre + 25);
        }
        Programme(IndiceExpression1(*f, fn), octets, kConstantes);
        // The caller: 45 slots written from the first free one up, then f
        // of its constant. 53 slots are left above them; f needs 28 for its
        // constants and 26 for its sums.
        const int z = f.Ajoute(8, 89, "z", {0});
        const std::uint16_t e = DonneExpression(z, "x");
        octets = {kTypeReel, 1, 0, static_cast<std::uint8_t>(fn)};
        for (int n = 0; n < 45; ++n)
            op(octets, kLibre + n, kPremiereCaseConstante, kPremiereCaseConstante);
        octets.insert(octets.end(), {201, kCaseResultat, 1, kPremiereCaseConstante});
        Programme(e, octets, 1);
        for (int fois = 0; fois < 3; ++fois) { // checked, then from the kept entries
            Compare(z, e, 0, 0);
            if (HasFatalFailure())
                return;
        }
    }
}

// A call of a sequence before a call of a function reading an object whose
// values are the sequence's cache (only a damaged figure has that): the
// function reads the value the term has just left there.
TEST_F(AppelsSuivis, AFunctionReadsAnObjectAsTheCallBeforeItLeftIt) {
    const int fn = Fonction("f", "x;x+k");
    const int s = Suite(150, "s", 0, 1, 0, "n\xfb;\xfb*2+1");
    f->ObjetsFigure[k].IndiceValeur =
        static_cast<std::uint16_t>(f->ObjetsFigure[s].IndiceValeur + kSuiteTermeCache - 1);
    Appelant("s(3)+f(1)");
    ASSERT_NE(fn, 0);
    for (int fois = 0; fois < 4; ++fois) { // checked, then from the kept entries
        Reinitialise(s);
        Compare(requetes_[0].objet, requetes_[0].expression, 0, 0);
        if (HasFatalFailure())
            return;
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

// Random short functions and callers written as raw programs (results over
// arguments, temporaries over parameters and constants, calls with too few or
// too many arguments, calls of sequences between calls of functions), with
// random edits of the figure between runs: every run gives what the plain
// evaluator gives, to the bit, the caches of the sequences included.
TEST_F(AppelsSuivis, RandomCallersOfRandomFunctionsFollowRandomEdits) {
    const int f1 = Fonction("f", "x;x+1");
    const int f2 = Fonction("g", "xy;x*y");
    const int s = Suite(150, "s", 0, 1, 0, "n\xfb;f(\xfb)*0.5+1/(n-6)");
    // Two places in the pools for each record (so that a record can move),
    // and two blocks of constants.
    constexpr int kPlace = 64, kConstantes = 4;
    struct Record {
        std::uint16_t e;
        std::array<std::uint16_t, 2> listes;
        std::array<std::uint16_t, 2> constantes;
        std::vector<std::uint8_t> octets;
    };
    auto reserve = [&](std::uint16_t e) {
        Record r{e, {}, {}, {}};
        for (auto& l : r.listes) {
            l = static_cast<std::uint16_t>(f->ListesUtilisees + 1);
            f->ListesUtilisees = static_cast<std::uint16_t>(f->ListesUtilisees + kPlace);
        }
        for (auto& c : r.constantes) {
            c = static_cast<std::uint16_t>(f->ConstantesUtilisees + 1);
            for (int k = 0; k < kConstantes; ++k)
                f->PoolConstantes[++f->ConstantesUtilisees] = std::array{0.5, 2.0, -3.0, 0.0}[k];
        }
        return r;
    };
    std::vector<Record> fonctions{reserve(IndiceExpression1(*f, f1)),
                                  reserve(IndiceExpression1(*f, f2))};
    // A third body f or g may be given.
    const int autre = f.Ajoute(8, 89, "w", {0});
    fonctions.push_back(reserve(DonneExpression(autre, "x;x")));
    std::vector<std::pair<int, Record>> appelants;
    for (int n = 0; n < 3; ++n) {
        const int i = f.Ajoute(8, 89, "z", {0});
        appelants.emplace_back(i, reserve(DonneExpression(i, "x")));
    }

    // The slots each listed object fills, by its kind now.
    auto slotsObjets = [&](const std::vector<int>& objets) {
        int n = 0;
        for (int o : objets) {
            const int g = f->ObjetsFigure[o].GenreObjet;
            n += g == kTypeFonction || g == kTypeSuite  ? 0
                 : g == kTypePoint || g == kTypeVecteur ? 2
                                                        : 1;
        }
        return n;
    };
    static constexpr std::uint8_t kOps[] = {31, 31, 32, 32, 33, 33, 34, 34, 1,  2,  3,  6,
                                            11, 12, 17, 19, 20, 21, 35, 37, 41, 43, 44, 47};
    // Appends a random scalar operation (rarely a vector one) reading slots of
    // lisibles or the one just written, and adds the slot it writes there. A
    // caller's constants are never written: they give the indices of terms.
    auto operation = [&](std::vector<std::uint8_t>& octets, std::vector<int>& lisibles,
                         int& precedente, bool appelant) {
        auto lu = [&]() -> int {
            if (precedente >= 0 && Hasard(3) == 0)
                return precedente;
            return lisibles[Hasard(static_cast<int>(lisibles.size()))];
        };
        const std::uint8_t op =
            Hasard(30) == 0 ? std::uint8_t{121} : kOps[Hasard(static_cast<int>(std::size(kOps)))];
        int res;
        switch (Hasard(8)) {
        case 0:
        case 1:
        case 2:
            res = kCaseResultat;
            break;
        case 3:
            res = Hasard(4); // 0 to 3
            break;
        default: // a slot already read or written, or an intermediate one
            res = Hasard(2) ? lisibles[Hasard(static_cast<int>(lisibles.size()))]
                            : kPremiereCaseIntermediaire + Hasard(4);
        }
        if (appelant && res >= kPremiereCaseConstante && res < kPremiereCaseObjet)
            res = kPremiereCaseIntermediaire + Hasard(4);
        octets.push_back(op);
        octets.push_back(static_cast<std::uint8_t>(res));
        octets.push_back(static_cast<std::uint8_t>(lu()));
        if (op > 30)
            octets.push_back(static_cast<std::uint8_t>(lu()));
        lisibles.push_back(res);
        precedente = op > 50 ? -1 : res;
    };
    auto entete = [&](std::vector<std::uint8_t>& octets, const std::vector<int>& objets,
                      int parametres, std::vector<int>& lisibles, int constantes) {
        octets = {kTypeReel, static_cast<std::uint8_t>(objets.size()),
                  static_cast<std::uint8_t>(parametres)};
        for (int o : objets)
            octets.push_back(static_cast<std::uint8_t>(o));
        for (int p = 0; p < parametres; ++p)
            octets.push_back(kTypeReel);
        // A parameter past those given is read as 0 by the function.
        for (int p = 0; p < parametres + (Hasard(4) == 0 ? 1 : 0); ++p)
            lisibles.push_back(kPremiereCaseParametre + p);
        for (int c = 0; c < constantes; ++c)
            lisibles.push_back(kPremiereCaseConstante + c);
        for (int o = 0; o < slotsObjets(objets); ++o)
            lisibles.push_back(kPremiereCaseObjet + o);
        if (lisibles.empty())
            lisibles.push_back(kPremiereCaseConstante);
    };
    auto pose = [&](Record& r, int constantes) {
        auto& expr = f->ExpressionsObjets[r.e];
        expr.DebutListe = r.listes[0];
        expr.LongueurListe = static_cast<std::uint8_t>(r.octets.size());
        expr.NombreConstantesExpr = static_cast<std::uint8_t>(constantes);
        expr.PremiereConstante = r.constantes[0];
        expr.ExpressionConstante = false;
        std::copy(r.octets.begin(), r.octets.end(), &f->PoolListes[r.listes[0]]);
    };
    const std::vector<int> objetsLus{x, k, A, u, a};
    auto nouvelleFonction = [&](Record& r) {
        std::vector<int> objets;
        for (int n = Hasard(3); n > 0; --n)
            objets.push_back(objetsLus[Hasard(static_cast<int>(objetsLus.size()))]);
        // Rarely a call of f, which keeps the calls of this one as they are.
        if (Hasard(12) == 0)
            objets.push_back(f1);
        const int constantes = Hasard(kConstantes + 1);
        std::vector<int> lisibles;
        entete(r.octets, objets, Hasard(4), lisibles, constantes);
        int precedente = -1;
        for (int n = 1 + Hasard(6); n > 0; --n)
            operation(r.octets, lisibles, precedente, false);
        if (!objets.empty() && objets.back() == f1)
            r.octets.insert(r.octets.end(), {static_cast<std::uint8_t>(200 + objets.size()),
                                             kCaseResultat, 1, kCaseResultat});
        else if (Hasard(5) != 0)
            r.octets.insert(
                r.octets.end(),
                {31, kCaseResultat, static_cast<std::uint8_t>(lisibles.back()),
                 static_cast<std::uint8_t>(lisibles[Hasard(static_cast<int>(lisibles.size()))])});
        pose(r, constantes);
    };
    auto nouvelAppelant = [&](Record& r) {
        std::vector<int> objets{f1, f2, x, s};
        if (Hasard(2))
            std::swap(objets[0], objets[1 + Hasard(3)]);
        if (Hasard(2))
            objets.push_back(k);
        std::vector<int> lisibles;
        // 0.5, 2 and -3.
        const int constantes = 3;
        entete(r.octets, objets, Hasard(2), lisibles, constantes);
        int precedente = -1;
        for (int n = 1 + Hasard(7); n > 0; --n) {
            if (Hasard(2)) {
                operation(r.octets, lisibles, precedente, true);
                continue;
            }
            // A call of f, g or the sequence, into a slot read or written,
            // an argument's among them, or the result.
            int rang = 1 + Hasard(static_cast<int>(objets.size()));
            const int premier = Hasard(2);
            if (Hasard(4) != 0) // mostly f or g, one of the first two listed
                for (int p : {premier, 1 - premier})
                    if (objets[p] == f1 || objets[p] == f2)
                        rang = 1 + p;
            const int arite = Hasard(12) == 0 ? 10 : Hasard(3) ? 3 : Hasard(4);
            std::vector<std::uint8_t> arguments;
            for (int n = 0; n < arite; ++n)
                arguments.push_back(
                    static_cast<std::uint8_t>(lisibles[Hasard(static_cast<int>(lisibles.size()))]));
            // The index of a term a whole number (one near it is taken as it,
            // where the plain evaluator wants it exact) or one that fails.
            if (objets[rang - 1] == s && arite > 0)
                arguments[0] = static_cast<std::uint8_t>(kPremiereCaseConstante + Hasard(3));
            int res = Hasard(3) == 0                    ? kCaseResultat
                      : Hasard(2) && !arguments.empty() ? arguments[Hasard(arite)]
                                                        : kPremiereCaseIntermediaire + Hasard(5);
            if (res >= kPremiereCaseConstante && res < kPremiereCaseObjet)
                res = kPremiereCaseIntermediaire;
            r.octets.push_back(static_cast<std::uint8_t>(200 + rang));
            r.octets.push_back(static_cast<std::uint8_t>(res));
            r.octets.push_back(static_cast<std::uint8_t>(arite));
            r.octets.insert(r.octets.end(), arguments.begin(), arguments.end());
            lisibles.push_back(res);
            precedente = -1;
        }
        pose(r, constantes);
    };
    for (auto& r : fonctions)
        nouvelleFonction(r);
    for (auto& [i, r] : appelants)
        nouvelAppelant(r);

    auto compare = [&](int objet, std::uint16_t expression, const ArgumentsAppel& arguments,
                       int profondeur) {
        auto copie = std::make_unique<Figure>(*f);
        Real6 r1 = -7.25, r2 = -7.25, q1 = -7.25, q2 = -7.25;
        bool e1 = true, e2 = false;
        const auto o = static_cast<std::uint8_t>(objet);
        reference::EvaluateurVectoriel(*copie, o, expression, 0, arguments, r1, r2, e1, profondeur);
        EvaluateurVectoriel(*f, o, expression, 0, arguments, q1, q2, e2, profondeur);
        ASSERT_EQ(e1, e2) << objet << " at depth " << profondeur;
        ASSERT_EQ(std::memcmp(&r1, &q1, sizeof r1), 0) << r1 << " " << q1;
        ASSERT_EQ(std::memcmp(&r2, &q2, sizeof r2), 0) << r2 << " " << q2;
        ASSERT_EQ(std::memcmp(&copie->PoolValeurs, &f->PoolValeurs, sizeof f->PoolValeurs), 0);
    };
    auto imprime = [&](const Record& r) {
        std::string t;
        const auto& expr = f->ExpressionsObjets[r.e];
        for (int j = 0; j < expr.LongueurListe; ++j)
            t += std::to_string(f->PoolListes[expr.DebutListe + j]) + " ";
        return t + "(" + std::to_string(expr.NombreConstantesExpr) + " constants)";
    };

    // KORMILA_TOURS sets more rounds for a long run.
    const char* const demande = std::getenv("KORMILA_TOURS");
    const int tours = demande ? std::atoi(demande) : 3000;
    for (int tour = 0; tour < tours; ++tour) {
        auto& fonction = fonctions[Hasard(3)];
        auto& expr = f->ExpressionsObjets[fonction.e];
        switch (Hasard(14)) {
        case 0:
        case 1:
            nouvelleFonction(fonction);
            break;
        case 2:
            nouvelAppelant(appelants[Hasard(3)].second);
            break;
        case 3: // f or g given another body
            f->ObjetsFigure[Hasard(2) ? f1 : f2].PremiereExpression = fonctions[Hasard(3)].e;
            break;
        case 4: { // a record moved in the pools, the same bytes
            const bool ailleurs = expr.DebutListe == fonction.listes[0];
            const auto cible = fonction.listes[ailleurs ? 1 : 0];
            std::memmove(&f->PoolListes[cible], &f->PoolListes[expr.DebutListe],
                         expr.LongueurListe);
            expr.DebutListe = cible;
            break;
        }
        case 5: // its constants elsewhere, or changed
            if (Hasard(2))
                expr.PremiereConstante =
                    fonction.constantes[expr.PremiereConstante == fonction.constantes[0] ? 1 : 0];
            else
                f->PoolConstantes[fonction.constantes[Hasard(2)] + Hasard(kConstantes)] =
                    std::array{0.25, -1.0, 3.0, 1e19}[Hasard(4)];
            break;
        case 6: // k a point and back, or a function
            f->ObjetsFigure[k].GenreObjet = std::array<std::uint8_t, 3>{1, 8, 9}[Hasard(3)];
            break;
        case 7: // k reading the cache of the sequence, or its own value
            f->ObjetsFigure[k].IndiceValeur = static_cast<std::uint16_t>(
                Hasard(2) ? f->ObjetsFigure[s].IndiceValeur + kSuiteTermeCache - 1
                          : f->ObjetsFigure[a].IndiceValeur - 1);
            break;
        case 8: // f or g no longer a function, or without a record
            if (Hasard(2))
                f->ObjetsFigure[Hasard(2) ? f1 : f2].GenreObjet = Hasard(2) ? 9 : 8;
            else
                f->ObjetsFigure[Hasard(2) ? f1 : f2].NombreExpressions = Hasard(2);
            break;
        case 9:
            Reinitialise(s);
            break;
        default:
            if (Hasard(2)) // f and g functions again
                for (int fn : {f1, f2}) {
                    f->ObjetsFigure[fn].GenreObjet = kTypeFonction;
                    f->ObjetsFigure[fn].NombreExpressions = 1;
                }
            SlotValeur(*f, x, 1) = std::array{2.0, -3.5, 0.0, 1e19, 6.0, 1e-11}[Hasard(6)];
            SlotValeur(*f, a, 1) = Hasard(5) - 2;
            break;
        }
        // Each caller, some twice (the second run from what the first kept),
        // and now and then a function asked itself.
        for (int essai = 0; essai < 4; ++essai) {
            const int profondeur = std::array{0, 0, 0, 1, kMaxObjets - 1, kMaxObjets}[Hasard(6)];
            if (Hasard(5) == 0) {
                const int fn = Hasard(2) ? f1 : f2;
                ArgumentsAppel arguments{};
                for (auto& v : arguments)
                    v = Hasard(7) - 3;
                compare(fn, f->ObjetsFigure[fn].PremiereExpression, arguments, profondeur);
            } else {
                const auto& [i, r] = appelants[Hasard(3)];
                for (int fois = 1 + Hasard(2); fois > 0; --fois)
                    compare(i, r.e, kSansArguments, profondeur);
                if (HasFatalFailure())
                    ADD_FAILURE() << "caller " << imprime(r) << "\nf " << imprime(fonctions[0])
                                  << "\ng " << imprime(fonctions[1]) << "\nw "
                                  << imprime(fonctions[2]);
            }
            if (HasFatalFailure())
                return;
        }
    }
}

} // namespace
} // namespace kormila
