// One full evaluation of the numbers of a figure, as every step of a drag does:
// each object's expression run in antecedent order and its value stored. The
// same expressions over the same values also run through a general-purpose
// expression library, the peer these paths are measured against; the set-up
// checks that both give the same values before anything is timed.
#include <benchmark/benchmark.h>

#include <muParser.h>

#include <cmath>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "../drag_walk.h"
#include "accessors.h"
#include "evaluator.h"
#include "expression_compiler.h"
#include "kormila/figure.h"
#include "pools.h"
#include "stored_expression.h"

using namespace kormila;

namespace {

// The name of number k.
std::string Nom(int k) {
    std::string n(1, 'n');
    n += std::to_string(k);
    return n;
}

// The text of one expression for this engine and for the peer, with the
// numbers it reads.
struct Texte {
    std::string kormila;
    std::string muparser;
    std::vector<int> noms;
};

// An expression of about `operations` operations over the numbers premier to
// dernier; the sine around the whole keeps the values bounded.
Texte Expression(std::mt19937& alea, int premier, int dernier, int operations) {
    static const char* const kFonctions[][2] = {
        {"sin", "sin"}, {"cos", "cos"}, {"abs", "abs"}, {"exp", "exp"}, {"arctan", "atan"}};
    Texte t;
    auto nom = [&] {
        const int n = premier + static_cast<int>(alea() % (dernier - premier + 1));
        t.noms.push_back(n);
        return Nom(n);
    };
    auto ajoute = [&](const std::string& s) {
        t.kormila += s;
        t.muparser += s;
    };
    ajoute(nom());
    int n = 1;
    while (n < operations) {
        switch (alea() % 4) {
        case 0:
            ajoute('+' + nom());
            n += 1;
            break;
        case 1:
            ajoute(std::string("-0.5*") += nom());
            n += 2;
            break;
        case 2: {
            const auto& f = kFonctions[alea() % 5];
            t.kormila = std::string(f[0]) + "(" + t.kormila + "/9)";
            t.muparser = std::string(f[1]) + "(" + t.muparser + "/9)";
            n += 2;
            break;
        }
        default:
            ajoute(std::string("*0.") += std::to_string(1 + alea() % 9));
            n += 1;
            break;
        }
    }
    t.kormila = "sin(" + t.kormila + ")";
    t.muparser = "sin(" + t.muparser + ")";
    return t;
}

// A figure of numbers, the first ten free, each later one defined by an
// expression over the earlier ones; the expressions are compiled, prepared as
// programs, optionally stored in the pools, and given to the peer bound to the
// same values.
struct FigureNumerique {
    std::unique_ptr<Figure> figure = std::make_unique<Figure>();
    std::vector<std::unique_ptr<FormuleCompilee>> formules;
    std::vector<std::unique_ptr<ProgrammeCalcul>> programmes;
    std::vector<std::unique_ptr<mu::Parser>> muparsers;
    // The stored expression of each defined number, found once as the
    // library's parsers are.
    std::vector<std::uint16_t> expressions;
    int premier = 0;
    bool stocke = false;

    ~FigureNumerique() { LibereBlocPoints(*figure); }
    FigureNumerique(const FigureNumerique&) = delete;
    FigureNumerique& operator=(const FigureNumerique&) = delete;

    FigureNumerique(int count, int minOps, int maxOps, bool stocker) : stocke(stocker) {
        Figure& f = *figure;
        InitFenetreFigure(f);
        std::mt19937 alea(42);
        premier = f.NombreObjets + 1;
        for (int k = 0; k < count; ++k) {
            const int i = ++f.NombreObjets;
            auto& o = f.ObjetsFigure[i];
            o = ObjetFigure{};
            o.GenreObjet = 8;
            o.CodeConstruction = k < 10 ? 115 : 89;
            const std::string nom = Nom(k);
            o.PositionNom = static_cast<std::uint16_t>(f.NomsUtilises + 1);
            o.LongueurNom = static_cast<std::uint8_t>(nom.size());
            for (char c : nom)
                f.PoolNoms[++f.NomsUtilises] = c;
            o.IndiceValeur = static_cast<std::uint16_t>(f.ValeursUtilisees + 1);
            o.NombreValeurs = 1;
            f.PoolValeurs[++f.ValeursUtilisees] = 0.1 * (k + 1);
            if (k < 10)
                continue;
            const int ops = minOps + static_cast<int>(alea() % (maxOps - minOps + 1));
            std::uint16_t erreur = 0;
            const Texte texte = Expression(alea, 0, k - 1, ops);
            auto fc = CompileFormule(f, texte.kormila, 0, kTypeReel, erreur);
            if (!fc)
                throw std::runtime_error("expression refused (" + std::to_string(erreur) +
                                         "): " + texte.kormila);
            if (stocke) {
                const auto e = static_cast<std::uint16_t>(++f.ExpressionsUtilisees);
                o.PremiereExpression = e;
                o.NombreExpressions = 1;
                RangeExpressions(f, e, *fc, erreur);
                if (erreur != 0)
                    throw std::runtime_error("pools full");
                expressions.push_back(e);
            }
            programmes.push_back(PrepareProgramme(f, *fc));
            formules.push_back(std::move(fc));
            auto p = std::make_unique<mu::Parser>();
            for (int n : texte.noms)
                p->DefineVar(Nom(n), &SlotValeur(f, premier + n, 1));
            p->SetExpr(texte.muparser);
            muparsers.push_back(std::move(p));
        }
        Verifie();
    }

    // A drag step moves the first number to a place it was not at the step
    // before, walking back and forth over a thousand of them.
    void Deplace(std::int64_t pas) {
        SlotValeur(*figure, premier, 1) = walk::Value(pas, 0.1, 1e-3);
    }

    void CalculeProgrammes() {
        Figure& f = *figure;
        for (std::size_t k = 0; k < programmes.size(); ++k) {
            auto& p = *programmes[k];
            ChargeValeursObjets(f, *formules[k], p);
            EvalueProgramme(f, p);
            SlotValeur(f, premier + 10 + static_cast<int>(k), 1) = p.Cases[1];
        }
    }
    void CalculeStockees() {
        Figure& f = *figure;
        for (std::size_t k = 0; k < expressions.size(); ++k) {
            const int i = premier + 10 + static_cast<int>(k);
            Real6 x = 0, y = 0;
            bool erreur = false;
            EvaluateurVectoriel(f, static_cast<std::uint8_t>(i), expressions[k], 0, kSansArguments,
                                x, y, erreur);
            SlotValeur(f, i, 1) = x;
        }
    }
    void CalculeMuparser() {
        Figure& f = *figure;
        for (std::size_t k = 0; k < muparsers.size(); ++k)
            SlotValeur(f, premier + 10 + static_cast<int>(k), 1) = muparsers[k]->Eval();
    }

    std::vector<Real6> Valeurs() const {
        const Figure& f = *figure;
        std::vector<Real6> v;
        for (int i = premier; i <= f.NombreObjets; ++i)
            v.push_back(ValeurObjet1(f, i));
        return v;
    }

    // Every path gives the peer's values, at places along the whole walk.
    void Verifie() {
        for (const std::int64_t pas : {0, 1, 2, 317, 511, 1022, 1023, 1024, 1700}) {
            Deplace(pas);
            CalculeMuparser();
            const auto attendu = Valeurs();
            Compare(attendu, "prepared programs");
            CalculeProgrammes();
            Compare(attendu, "prepared programs");
            if (stocke) {
                CalculeStockees();
                Compare(attendu, "stored expressions");
            }
        }
    }
    void Compare(const std::vector<Real6>& attendu, const char* chemin) {
        const auto v = Valeurs();
        for (std::size_t k = 0; k < v.size(); ++k) {
            // The engine divides by multiplying by the inverse, so the last
            // bits of a quotient may differ from the peer's.
            if (!(std::fabs(v[k] - attendu[k]) <= 1e-12 * std::fabs(attendu[k]) + 1e-300))
                throw std::runtime_error(std::string(chemin) + " differ from the peer at number " +
                                         std::to_string(k) + ": " + std::to_string(v[k]) +
                                         " != " + std::to_string(attendu[k]));
        }
    }
};

// The expression sets: 190 numbers of 5 to 15 operations (more than one
// figure's pools can store), 70 numbers of 5 to 15 operations stored, and 190
// numbers of 2 to 4 operations stored.
enum Jeu { kLongues, kLonguesStockees, kCourtes };

std::unique_ptr<FigureNumerique> Construit(benchmark::State& state) {
    switch (state.range(0)) {
    case kLongues:
        state.SetLabel("190 x 5-15 ops");
        return std::make_unique<FigureNumerique>(200, 5, 15, false);
    case kLonguesStockees:
        state.SetLabel("70 x 5-15 ops");
        return std::make_unique<FigureNumerique>(80, 5, 15, true);
    default:
        state.SetLabel("190 x 2-4 ops");
        return std::make_unique<FigureNumerique>(200, 2, 4, true);
    }
}

template <void (FigureNumerique::*Calcule)()> void Evaluation(benchmark::State& state) {
    const auto fn = Construit(state);
    std::int64_t pas = 0;
    for (auto _ : state) {
        fn->Deplace(++pas);
        ((*fn).*Calcule)();
        benchmark::DoNotOptimize(fn->figure->PoolValeurs[fn->figure->ValeursUtilisees]);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(fn->programmes.size()));
}

// Prepared programs kept across moves, reloading the values they read.
void BM_EvaluationProgrammesPrepares(benchmark::State& state) {
    Evaluation<&FigureNumerique::CalculeProgrammes>(state);
}
BENCHMARK(BM_EvaluationProgrammesPrepares)->Arg(kLongues)->Arg(kLonguesStockees)->Arg(kCourtes);

// Expressions stored in the pools, run from there as every object's value is.
void BM_EvaluationExpressionsStockees(benchmark::State& state) {
    Evaluation<&FigureNumerique::CalculeStockees>(state);
}
BENCHMARK(BM_EvaluationExpressionsStockees)->Arg(kLonguesStockees)->Arg(kCourtes);

// The muparser library on the same expressions and values.
void BM_EvaluationMuparser(benchmark::State& state) {
    Evaluation<&FigureNumerique::CalculeMuparser>(state);
}
BENCHMARK(BM_EvaluationMuparser)->Arg(kLongues)->Arg(kLonguesStockees)->Arg(kCourtes);

// Compiling one datum of 5 to 15 operations in a figure of 200 numbers, as
// loading a figure does for each of its expressions.
void BM_CompilationDansGrandeFigure(benchmark::State& state) {
    FigureNumerique fn(200, 2, 4, true);
    std::mt19937 alea(7);
    std::vector<std::string> textes;
    for (int k = 0; k < 16; ++k)
        textes.push_back(Expression(alea, 0, 199, 5 + k % 11).kormila);
    std::size_t k = 0;
    for (auto _ : state) {
        std::uint16_t erreur = 0;
        auto fc = CompileFormule(*fn.figure, textes[k++ % textes.size()], 0, kTypeReel, erreur);
        benchmark::DoNotOptimize(fc);
    }
}
BENCHMARK(BM_CompilationDansGrandeFigure);

} // namespace
