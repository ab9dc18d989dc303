#include "stored_expression.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstring>
#include <memory>
#include <thread>

#include "accessors.h"
#include "datum_values.h"
#include "expression_fixture.h"
#include "figure_text_cases.h"

namespace kormila {
namespace {

class Suites : public test::FigureExpressions {
protected:
    // A sequence of the given code with first index m and first terms u0, u1;
    // its first expression is the first term, its second the term of index n.
    int Suite(std::uint8_t code, std::string_view nom, Real6 m, Real6 u0, Real6 u1,
              std::string_view terme) {
        const int s = f.Ajoute(22, code, nom, {m, 0, 0, m, u0, u0, u1, 0});
        DonneExpression(s, "1");
        DonneExpression(s, terme);
        Reinitialise(s);
        return s;
    }
    // What the computation of the sequence does each time it is recomputed.
    void Reinitialise(int s) {
        SlotValeur(*f, s, kSuiteIndiceEchec) = 0;
        SlotValeur(*f, s, kSuiteIndiceCache) = ValeurObjet(*f, s, kSuitePremierIndice);
        SlotValeur(*f, s, kSuiteTermeCache) = ValeurObjet(*f, s, kSuitePremierTerme);
    }
    bool Terme(int s, Real6 n, Real6& valeur) {
        ArgumentsAppel arguments{};
        arguments[1] = n;
        bool erreur = false;
        Real6 y = 0;
        const auto su = static_cast<std::uint8_t>(s);
        EvaluateurVectoriel(*f, su, IndiceExpression2(*f, s), su, arguments, valeur, y, erreur);
        return !erreur;
    }
    Real6 Cache(int s) { return ValeurObjet(*f, s, kSuiteIndiceCache); }
};

TEST_F(Suites, TermsOfARecurrenceAreIteratedFromTheCache) {
    const int s = Suite(150, "s", 0, 1, 0, "n\xfb;\xfb/2");
    Real6 v = 0;
    ASSERT_TRUE(Terme(s, 3, v));
    EXPECT_EQ(v, 0.125);
    EXPECT_EQ(Cache(s), 3);
    ASSERT_TRUE(Terme(s, 5, v));
    EXPECT_EQ(v, 1.0 / 32);
    EXPECT_EQ(Cache(s), 5);
    // An earlier index restarts from the first term.
    ASSERT_TRUE(Terme(s, 2, v));
    EXPECT_EQ(v, 0.25);
    EXPECT_EQ(Cache(s), 2);
    ASSERT_TRUE(Terme(s, 0, v));
    EXPECT_EQ(v, 1);

    for (Real6 n : {-1.0, 30001.0, 2.5})
        EXPECT_FALSE(Terme(s, n, v)) << n;
    SlotValeur(*f, s, kSuitePremierIndice) = 2;
    EXPECT_FALSE(Terme(s, 1, v));
}

TEST_F(Suites, AFailingTermPoisonsEveryLaterIndexUntilRecomputed) {
    const int s = Suite(150, "s", 0, 1, 0, "n\xfb;\xfb+1/(n-7)");
    Real6 v = 0;
    EXPECT_TRUE(Terme(s, 6, v));
    const Real6 u6 = v;
    EXPECT_FALSE(Terme(s, 7, v));
    EXPECT_EQ(ValeurObjet(*f, s, kSuiteIndiceEchec), 7);
    EXPECT_FALSE(Terme(s, 8, v));
    EXPECT_FALSE(Terme(s, 100, v));
    EXPECT_TRUE(Terme(s, 6, v));
    EXPECT_EQ(v, u6);
    // Asked from scratch, u(9) fails at 7 on the way.
    Reinitialise(s);
    EXPECT_FALSE(Terme(s, 9, v));
    EXPECT_EQ(ValeurObjet(*f, s, kSuiteIndiceEchec), 7);
}

TEST_F(Suites, SecondOrderTermsAndTheParameterOnlyTerm) {
    // u(n) = u(n-1) + u(n-2) from 1, 1.
    const int fib = Suite(151, "s", 1, 1, 1, "n\xfb\xfc;\xfb+\xfc");
    Real6 v = 0;
    EXPECT_TRUE(Terme(fib, 10, v));
    EXPECT_EQ(v, 55);
    EXPECT_EQ(ValeurObjet(*f, fib, kSuiteTermeAvantCache), 34);
    EXPECT_TRUE(Terme(fib, 9, v)); // the term before the cached one
    EXPECT_EQ(v, 34);
    EXPECT_TRUE(Terme(fib, 2, v)); // the second term, without a run
    EXPECT_EQ(v, 1);
    EXPECT_TRUE(Terme(fib, 4, v));
    EXPECT_EQ(v, 3);

    const int alt = Suite(151, "t", 3, 10, 20, "n\xfb\xfc;\xfc");
    for (int n = 3; n <= 8; ++n) {
        EXPECT_TRUE(Terme(alt, n, v));
        EXPECT_EQ(v, (n - 3) % 2 == 0 ? 10 : 20) << n;
    }
}

TEST_F(Suites, CallsOfFunctionsAndSequencesFromExpressions) {
    Fonction("f", "x;x\xb2+1");
    const int g = Fonction("g", "x;2+3");
    EXPECT_EQ(ValeurObjet1(*f, g), 5);
    const int s = Suite(150, "s", 0, 1, 0, "n\xfb;\xfb/2");
    (void)s;
    Real6 v = 0;
    std::uint16_t erreur = 0;
    CalculValeurDonnee(*f, "f(2)+g(7)+s(3)", 0, v, erreur);
    EXPECT_EQ(erreur, 0);
    EXPECT_EQ(v, 10.125);
    CalculValeurDonnee(*f, "s(2.5)", 0, v, erreur);
    EXPECT_EQ(erreur, 550);

    // A vector expression gives both components; a number only the first.
    const int w = f.Ajoute(14, 94, "w", {0, 0});
    const auto e = DonneExpression(w, "vec(A,B)+vec(u)", kTypeVecteur);
    Real6 x = 0, y = -1;
    bool echec = true;
    EvaluateurVectoriel(*f, static_cast<std::uint8_t>(w), e, 0, {}, x, y, echec);
    EXPECT_FALSE(echec);
    EXPECT_EQ(x, 6);
    EXPECT_EQ(y, 8);
}

TEST_F(Suites, AFunctionThatCallsItselfFailsInsteadOfOverflowing) {
    // Ordering refuses such a figure; a damaged one must still not crash.
    const int g = f.Ajoute(9, 90, "g", {0});
    DonneExpression(g, "t;g(t)+1");
    Real6 v = 0;
    std::uint16_t erreur = 0;
    CalculValeurDonnee(*f, "g(1)", 0, v, erreur);
    EXPECT_EQ(erreur, 550);
}

// What a caller gets back from requests that run nothing or fail: the
// results it passed are left as they were.
TEST_F(Suites, ResultsOfRequestsThatRunNothing) {
    struct Resultat {
        Real6 x = 99, y = 98;
        bool erreur = true;
    };
    auto evalue = [&](int objet, std::uint16_t e, int suite, Real6 n) {
        Resultat r;
        ArgumentsAppel arguments{};
        arguments[1] = n;
        EvaluateurVectoriel(*f, static_cast<std::uint8_t>(objet), e,
                            static_cast<std::uint8_t>(suite), arguments, r.x, r.y, r.erreur);
        return r;
    };
    // A constant expression asked directly: the caller reads the value itself.
    const int g = Fonction("g", "x;7");
    Resultat r = evalue(g, IndiceExpression1(*f, g), 0, 0);
    EXPECT_FALSE(r.erreur);
    EXPECT_EQ(r.x, 99);
    EXPECT_EQ(r.y, 98);
    // A term refused before anything runs, and one whose run fails.
    const int s = Suite(150, "s", 2, 1, 0, "n\xfb;\xfb+1/(n-4)");
    for (Real6 n : {1.0, 2.5, 6.0}) {
        r = evalue(s, IndiceExpression2(*f, s), s, n);
        EXPECT_TRUE(r.erreur) << n;
        EXPECT_EQ(r.x, 99) << n;
        EXPECT_EQ(r.y, 98) << n;
    }
    // A stored program with an opcode the evaluator does not know runs on
    // past it; one longer than a program can be is not run.
    auto brut = [&](const std::vector<int>& octets) {
        const auto e = static_cast<std::uint16_t>(++f->ExpressionsUtilisees);
        auto& rec = f->ExpressionsObjets[e];
        rec = ExpressionObjet{};
        rec.DebutListe = static_cast<std::uint16_t>(f->ListesUtilisees + 1);
        rec.LongueurListe = static_cast<std::uint8_t>(octets.size());
        for (int o : octets)
            f->PoolListes[++f->ListesUtilisees] = static_cast<std::uint8_t>(o);
        return e;
    };
    const int n = f.Ajoute(8, 89, "n", {0});
    r = evalue(n, brut({kTypeReel, 1, 0, x, 31, 1, 41, 41, 199, 1, 31, 1, 1, 41}), 0, 0);
    EXPECT_FALSE(r.erreur);
    EXPECT_EQ(r.x, 6);
    std::vector<int> long_{kTypeReel, 1, 0, x};
    while (long_.size() < 250)
        long_.insert(long_.end(), {31, 1, 41, 41});
    r = evalue(n, brut(long_), 0, 0);
    EXPECT_TRUE(r.erreur);
    EXPECT_EQ(r.x, 99);
}

// Runs keep each checked program for the next; whatever changed in the figure
// since, a kept program gives what a run that never saw it gives.
class ProgrammesGardes : public test::FigureExpressions {
protected:
    struct Resultat {
        Real6 x = -1, y = -1;
        bool erreur = true;
        bool operator==(const Resultat& r) const {
            return std::memcmp(&x, &r.x, sizeof x) == 0 && std::memcmp(&y, &r.y, sizeof y) == 0 &&
                   erreur == r.erreur;
        }
    };
    Resultat Evalue(int objet, std::uint16_t e) {
        Resultat r;
        EvaluateurVectoriel(*f, static_cast<std::uint8_t>(objet), e, 0, {}, r.x, r.y, r.erreur);
        return r;
    }
    // The same request on a thread that has kept nothing.
    Resultat EvalueSansGarde(int objet, std::uint16_t e) {
        Resultat r;
        std::thread([&] { r = Evalue(objet, e); }).join();
        return r;
    }
};

TEST_F(ProgrammesGardes, AKeptProgramFollowsTheFigureAsItNowIs) {
    struct Cas {
        const char* nom;
        void (*change)(Figure&, int k, ExpressionObjet& e);
    };
    const Cas cas[] = {
        {"constant rewritten",
         [](Figure& g, int, ExpressionObjet&) { g.PoolConstantes[1] = 0.25; }},
        {"value changed",
         [](Figure& g, int k, ExpressionObjet&) {
             g.PoolValeurs[g.ObjetsFigure[k].IndiceValeur] = 7;
         }},
        {"values moved in the pool",
         [](Figure& g, int k, ExpressionObjet&) {
             g.ObjetsFigure[k].IndiceValeur = g.ObjetsFigure[k + 1].IndiceValeur;
         }},
        // Its slots and every later object's move.
        {"number made a point",
         [](Figure& g, int k, ExpressionObjet&) { g.ObjetsFigure[k].GenreObjet = 1; }},
        {"number made a function",
         [](Figure& g, int k, ExpressionObjet&) { g.ObjetsFigure[k].GenreObjet = 9; }},
        {"object gone", [](Figure& g, int k, ExpressionObjet&) { g.NombreObjets = k - 1; }},
        // The byte after the count is none of it.
        {"object gone, the byte after the count set",
         [](Figure& g, int k, ExpressionObjet&) {
             g.NombreObjets = k - 1;
             static_assert(offsetof(Figure, NombreObjets) == 0 && alignof(Figure) > 1);
             reinterpret_cast<unsigned char*>(&g)[1] = 0xFF;
         }},
        {"value index damaged",
         [](Figure& g, int k, ExpressionObjet&) { g.ObjetsFigure[k].IndiceValeur = 0; }},
        {"value index past the pool",
         [](Figure& g, int k, ExpressionObjet&) {
             g.ObjetsFigure[k].IndiceValeur = kLimiteValeurs;
         }},
        // The record itself: its list or constants past the pools' used part,
        // moved, fewer, or the expression made constant.
        {"list pool ends inside the program",
         [](Figure& g, int, ExpressionObjet& e) {
             g.ListesUtilisees = static_cast<std::uint16_t>(e.DebutListe + e.LongueurListe - 2);
         }},
        {"constant pool ends inside the constants",
         [](Figure& g, int, ExpressionObjet& e) {
             g.ConstantesUtilisees =
                 static_cast<std::uint16_t>(e.PremiereConstante + e.NombreConstantesExpr - 2);
         }},
        {"list moved by a byte", [](Figure&, int, ExpressionObjet& e) { ++e.DebutListe; }},
        {"constants moved",
         [](Figure& g, int, ExpressionObjet& e) {
             g.PoolConstantes[++g.ConstantesUtilisees] = 3;
             ++e.PremiereConstante;
         }},
        {"one constant fewer", [](Figure&, int, ExpressionObjet& e) { --e.NombreConstantesExpr; }},
        {"constants past the pool",
         [](Figure&, int, ExpressionObjet& e) { e.PremiereConstante = kLimiteConstantes; }},
        {"made constant", [](Figure&, int, ExpressionObjet& e) { e.ExpressionConstante = true; }},
        {"records in use end before it",
         [](Figure& g, int, ExpressionObjet& e) {
             g.ExpressionsUtilisees = static_cast<std::uint16_t>(&e - &g.ExpressionsObjets[1]);
         }},
    };
    const auto sauve = std::make_unique<Figure>(*f);
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        *f = *sauve;
        const int n = f.Ajoute(8, 89, "n", {0});
        const auto e = DonneExpression(n, "1.5*x-k/a+sin(c)");
        const auto avant = Evalue(n, e);
        ASSERT_FALSE(avant.erreur);
        EXPECT_EQ(Evalue(n, e), avant); // from the kept program
        c.change(*f, k, f->ExpressionsObjets[e]);
        const auto apres = Evalue(n, e);
        EXPECT_EQ(apres, EvalueSansGarde(n, e));
        EXPECT_EQ(Evalue(n, e), apres);
    }
    *f = *sauve;
}

TEST_F(ProgrammesGardes, OneRecordServesTwoFiguresWithTheirOwnObjects) {
    const int n = f.Ajoute(8, 89, "n", {0});
    const auto e = DonneExpression(n, "x+k+a");
    // The same bytes at the same record of a second figure, whose k is a point.
    const auto autre = std::make_unique<Figure>(*f);
    autre->ObjetsFigure[k].GenreObjet = 1;
    autre->PoolValeurs[autre->ObjetsFigure[x].IndiceValeur] = 5;
    for (int tour = 0; tour < 2; ++tour) {
        const auto r = Evalue(n, e);
        EXPECT_FALSE(r.erreur);
        EXPECT_EQ(r.x, 6);
        Resultat s, t;
        EvaluateurVectoriel(*autre, static_cast<std::uint8_t>(n), e, 0, {}, s.x, s.y, s.erreur);
        std::thread([&] {
            EvaluateurVectoriel(*autre, static_cast<std::uint8_t>(n), e, 0, {}, t.x, t.y, t.erreur);
        }).join();
        EXPECT_EQ(s, t);
    }
}

TEST_F(ProgrammesGardes, ADamagedProgramReadsUnwrittenFirstSlotsAsZero) {
    // A record holding the given bytes, as a damaged file may.
    auto brut = [&](std::initializer_list<int> octets) {
        const auto e = static_cast<std::uint16_t>(++f->ExpressionsUtilisees);
        auto& r = f->ExpressionsObjets[e];
        r = ExpressionObjet{};
        r.DebutListe = static_cast<std::uint16_t>(f->ListesUtilisees + 1);
        r.LongueurListe = static_cast<std::uint8_t>(octets.size());
        for (int o : octets)
            f->PoolListes[++f->ListesUtilisees] = static_cast<std::uint8_t>(o);
        return e;
    };
    const int n = f.Ajoute(8, 89, "n", {0});
    // Slot 3 := x + k, then the result; the second reads slot 3 first.
    const auto ecrit = brut({kTypeReel, 2, 0, x, k, 31, 3, 41, 42, 31, 1, 3, 41});
    const auto lit = brut({kTypeReel, 1, 0, x, 31, 1, 3, 41});
    for (int tour = 0; tour < 3; ++tour) {
        EXPECT_EQ(Evalue(n, ecrit).x, 7);
        EXPECT_EQ(Evalue(n, lit).x, 2);
    }
}

} // namespace
} // namespace kormila

namespace kormila::test {
namespace {

class TermesParTexte : public CasDeTexte {
protected:
    std::pair<Real6, std::uint16_t> Valeur(std::string_view texte) {
        Real6 v = 0;
        std::uint16_t erreur = 0;
        CalculValeurDonnee(*f, Cp(texte), 1, v, erreur);
        return {v, erreur};
    }
};

// Terms of sequences and calls of functions as written data ask for them, in
// the order the table gives: the kept term is reused, a failing index is kept.
TEST_F(TermesParTexte, TermsAndCalls) {
    using R = std::pair<Real6, std::uint16_t>;
    for (const char* l :
         {"u suite définie à partir de 0 par u(n)=u(n-1)/2 et le premier terme 1",
          "v suite définie à partir de 0 par v(n)=v(n-2) et les premiers termes 1 et 5",
          "w suite définie à partir de 0 par w(n)=w(n-1)+1/(n-7) et le premier terme 0",
          "s suite définie à partir de 2 par s(n)=n^2", "f fonction: x|->x^2+1",
          "h fonction: x|->f(x)+1", "k entier libre", "Objet libre k, paramètre: 3"})
        Applique(l);
    const struct {
        const char* texte;
        R attendu;
    } cas[] = {
        {"u(3)", {0.125, 0}},      {"u(5)", {0.03125, 0}},
        {"u(2)", {0.25, 0}},       {"u(0)", {1, 0}},
        {"u(0-1)", {0, 550}},      {"u(30001)", {0, 550}},
        {"u(2.5)", {0, 550}},      {"u(2.0000005)", {0.25, 0}},
        {"u(2.000002)", {0, 550}}, {"u(k)", {0.125, 0}},
        {"s(1)", {0, 550}},        {"s(3)", {9, 0}},
        {"v(1)", {5, 0}},          {"v(3)", {5, 0}},
        {"v(4)", {1, 0}},          {"w(7)", {0, 550}},
        {"w(8)", {0, 550}},        {"h(2)", {6, 0}},
    };
    for (const auto& c : cas)
        EXPECT_EQ(Valeur(c.texte), c.attendu) << c.texte;
    EXPECT_EQ(ValeurObjet(*f, Objet("w"), 3), 7) << "the failing index is kept";
    EXPECT_NEAR(Valeur("w(6)").first, -(1.0 + 1.0 / 2 + 1.0 / 3 + 1.0 / 4 + 1.0 / 5 + 1.0 / 6),
                1e-12);
}

} // namespace
} // namespace kormila::test

namespace kormila::test {
namespace {

// Requests for terms and calls in the order a user's data may make them, each
// with the value or error it gives and, where the cache is the point, what the
// sequence keeps afterwards (value number -> value).
TEST_F(TermesParTexte, RequestsAndWhatTheSequenceKeeps) {
    for (const char* l : {
             "u suite définie à partir de 0 par u(n)=u(n-1)/2 et le premier terme 1",
             "w suite définie à partir de 0 par w(n)=w(n-1)+w(n-2) et les premiers termes 1 et 2",
             "p suite définie à partir de 0 par p(n)=p(n-2) et les premiers termes 10 et 20",
             "q suite définie à partir de 0 par q(n)=q(n-1) et les premiers termes 3 et 7",
             "v suite définie à partir de 0 par v(n)=v(n-1) et le premier terme 4",
             "t suite définie à partir de 0 par t(n)=t(n-1)+n et le premier terme 0",
             "e suite définie à partir de 0 par e(n)=e(n-1)*10000000000 et le premier terme 1",
             "z0 réel libre",
             "Objet libre z0, paramètre: 1",
             "z suite définie à partir de 0 par z(n)=z(n-1)+1/(n-7) et le premier terme z0",
             "g suite définie à partir de 0 par g(n)=1/(n-7)",
             "s suite définie à partir de 2 par s(n)=n^2",
             "r suite définie à partir de 0 par r(n)=sqrt(n-5)",
             "c suite définie à partir de 0 par c(n)=5",
             "f fonction: x|->x^2+1",
             "k fonction: x|->7",
             "h fonction: x|->k(x)+x",
             "f1 fonction: x|->x",
             "a réel libre",
             "Objet libre a, paramètre: 4",
             "f2 fonction: x|->a",
             "m fonction: x|->2f(x)+1",
             "l fonction: x|->u(x)",
             "y fonction: x|->1/x",
             "b fonction: x|->y(x)+1",
         })
        Applique(l);
    struct Cas {
        const char* ligne; // applied first when not null
        const char* texte;
        Real6 valeur;
        std::uint16_t erreur;
        const char* suite;
        std::map<int, Real6> garde;
    };
    const Cas cas[] = {
        {nullptr, "u(3)", 0.125, 0, "u", {{3, 0}, {4, 3}, {5, 0.125}}},
        {nullptr, "u(5)", 0.03125, 0, "u", {{4, 5}, {5, 0.03125}}},
        {nullptr, "u(0)", 1, 0, "u", {{4, 5}}},
        {nullptr, "u(2)", 0.25, 0, "u", {{4, 2}, {5, 0.25}}},
        {nullptr, "u(30000)", 0, 0, "u", {{4, 30000}}},
        {nullptr, "u(30001)", 0, 550, "u", {{3, 0}, {4, 30000}}},
        {nullptr, "w(1)", 2, 0, "w", {{4, 1}, {5, 2}, {8, 1}}},
        {nullptr, "w(5)", 13, 0, "w", {{4, 5}, {5, 13}, {8, 8}}},
        {nullptr, "w(4)", 8, 0, "w", {{4, 5}, {5, 13}, {8, 8}}},
        {nullptr, "w(1)", 2, 0, "w", {{4, 5}}},
        {nullptr, "w(0)", 1, 0, "w", {{4, 5}}},
        {nullptr, "w(3)", 5, 0, "w", {{4, 3}, {5, 5}, {8, 3}}},
        {nullptr, "p(2)", 10, 0, nullptr, {}},
        {nullptr, "p(3)", 20, 0, nullptr, {}},
        {nullptr, "p(100)", 10, 0, nullptr, {}},
        {nullptr, "q(7)", 7, 0, nullptr, {}},
        {nullptr, "v(9)", 4, 0, nullptr, {}},
        {nullptr, "t(4)", 10, 0, "t", {{4, 4}, {5, 10}}},
        {nullptr, "e(2)", 1e20, 0, nullptr, {}},
        {nullptr, "e(3)", 0, 550, "e", {{3, 3}, {4, 2}, {5, 1e20}}},
        {nullptr, "e(2)", 1e20, 0, nullptr, {}},
        {nullptr, "z(9)", 0, 550, "z", {{3, 7}, {4, 0}, {5, 1}}},
        {nullptr, "z(8)", 0, 550, "z", {{3, 7}}},
        {"Objet libre z0, paramètre: 2", "z(0)", 2, 0, "z", {{3, 0}, {4, 0}, {5, 2}}},
        {nullptr, "z(7)", 0, 550, "z", {{3, 7}}},
        {nullptr, "g(7)", 0, 550, nullptr, {}},
        {nullptr, "g(8)", 1, 0, nullptr, {}},
        {nullptr, "s(5)", 25, 0, nullptr, {}},
        {nullptr, "r(3)", 0, 550, nullptr, {}},
        {nullptr, "c(3)", 5, 0, nullptr, {}},
        {nullptr, "f(2)", 5, 0, nullptr, {}},
        {nullptr, "h(1)", 8, 0, nullptr, {}},
        {nullptr, "f1(3.5)", 3.5, 0, nullptr, {}},
        {nullptr, "f2(9)", 4, 0, nullptr, {}},
        {nullptr, "m(2)", 11, 0, nullptr, {}},
        {nullptr, "l(3)", 0.125, 0, nullptr, {}},
        {nullptr, "l(2.5)", 0, 550, nullptr, {}},
        {nullptr, "b(0)", 0, 550, nullptr, {}},
        {nullptr, "b(1)", 2, 0, nullptr, {}},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.texte);
        if (c.ligne)
            Applique(c.ligne);
        EXPECT_EQ(Valeur(c.texte), std::make_pair(c.valeur, c.erreur));
        for (const auto& [n, v] : c.garde)
            EXPECT_EQ(ValeurObjet(*f, Objet(c.suite), n), v) << "value " << n;
    }
}

// Objects whose values are stored expressions, each line applied in turn and
// the object it names checked: its values and validity.
TEST_F(TermesParTexte, ObjectsComputedFromTheirExpressions) {
    struct Cas {
        const char* ligne;
        const char* objet;
        std::map<int, Real6> valeurs;
        std::uint16_t motif = kValide;
    };
    const Cas cas[] = {
        {"r suite définie à partir de 0 par r(n)=n et le premier terme 5", "r", {}},
        {"d suite définie à partir de 0 par d(n)=3 et le premier terme 1", "d", {}},
        {"A=(0,0)", "A", {}},
        {"C=(3,4)", "C", {}},
        {"vec(v) = 3vec(i)-2vec(j)", "vec(v)", {{1, 3}, {2, -2}}},
        {"vec(w) = vec(v)", "vec(w)", {{1, 3}, {2, -2}}},
        {"vec(q) = vec(A,C)+vec(v)", "vec(q)", {{1, 6}, {2, 2}}},
        {"a réel libre", "a", {}},
        {"Objet libre a, paramètre: 3", "a", {{1, 3}}},
        {"n1 = 2a+1", "n1", {{1, 7}}},
        {"n2 = AC+a", "n2", {{1, 8}}},
        {"U unité de longueur (vecteur unitaire 2vec(i))", "U", {{1, 2}}},
        {"n3 = AC (unité de longueur U)", "n3", {{1, 2.5}}},
        {"n4 = vec(A,C)&vec(A,C) (unité de longueur U)", "n4", {{1, 6.25}}},
        {"n5 = vec(A,C)² (unité de longueur U)", "n5", {{1, 6.25}}},
        {"y fonction: x|->1/x", "y", {}},
        {"b fonction: x|->y(x)+1", "b", {}},
        {"n6 = b(a)", "n6", {{1, 4.0 / 3}}},
        {"Objet libre a, paramètre: 0", "n6", {{1, 4.0 / 3}}, 425},
        {"u suite définie à partir de 0 par u(n)=u(n-1)/2 et le premier terme 1", "u", {}},
        {"n7 = u(3)", "u", {{4, 3}, {5, 0.125}}},
        {"n8 = u(4)", "u", {{4, 4}, {5, 0.0625}}},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.ligne);
        Applique(c.ligne);
        const int i = Objet(c.objet);
        ASSERT_NE(i, 0);
        EXPECT_EQ(f->ObjetsFigure[i].NonValide, c.motif != kValide);
        if (c.motif != kValide) {
            EXPECT_EQ(f->ObjetsFigure[i].MotifNonValidite, c.motif);
        }
        for (const auto& [n, v] : c.valeurs)
            EXPECT_NEAR(ValeurObjet(*f, i, n), v, 1e-12) << "value " << n;
    }
    using R = std::pair<Real6, std::uint16_t>;
    EXPECT_EQ(Valeur("r(6)"), (R{6, 0}));
    EXPECT_EQ(Valeur("r(0)"), (R{5, 0}));
    EXPECT_EQ(Valeur("d(0)"), (R{1, 0}));
    EXPECT_EQ(Valeur("d(4)"), (R{3, 0}));
    // A datum is measured in the figure's default unit, not an object's.
    EXPECT_EQ(Valeur("AC"), (R{5, 0}));
    // A called function measures with its own unit, whatever the caller's.
    Applique("f3 fonction: x|->x*AC (unité de longueur U)");
    Applique("n9 = f3(1)");
    EXPECT_EQ(ValeurObjet(*f, Objet("n9"), 1), 2.5);
    // A unit of no length is no unit: what is measured with it is invalid.
    Applique("Z unité de longueur (vecteur unitaire 0vec(i))");
    Applique("n0 = AC (unité de longueur Z)");
    EXPECT_TRUE(f->ObjetsFigure[Objet("n0")].NonValide);
    EXPECT_TRUE(std::isfinite(ValeurObjet(*f, Objet("n0"), 1)));
}

} // namespace
} // namespace kormila::test
