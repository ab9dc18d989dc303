// One full evaluation of the numbers of a figure, as every step of a drag does:
// each object's expression run in antecedent order and its value stored.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "accessors.h"
#include "evaluator.h"
#include "expression_compiler.h"
#include "kormila/figure.h"
#include "pools.h"
#include "stored_expression.h"

using namespace kormila;

namespace {

// An expression of about `operations` operations over the earlier numbers.
std::string Expression(std::mt19937& alea, int premier, int dernier, int operations) {
    static const char* const kFonctions[] = {"sin", "cos", "abs", "exp", "rac"};
    auto nom = [&] {
        std::string n(1, 'n');
        n += std::to_string(premier + static_cast<int>(alea() % (dernier - premier + 1)));
        return n;
    };
    std::string t = nom();
    int n = 1; // the sine around the whole keeps the values bounded
    while (n < operations) {
        switch (alea() % 4) {
        case 0:
            t += "+" + nom();
            n += 1;
            break;
        case 1:
            t += "-0.5" + nom();
            n += 2;
            break;
        case 2:
            t = std::string(kFonctions[alea() % 5]) + "(" + t + "/9)";
            n += 2;
            break;
        default:
            t += "*0." + std::to_string(1 + alea() % 9);
            n += 1;
            break;
        }
    }
    return "sin(" + t + ")";
}

struct FigureNumerique {
    std::unique_ptr<Figure> figure = std::make_unique<Figure>();
    std::vector<std::unique_ptr<FormuleCompilee>> formules;
    std::vector<std::unique_ptr<ProgrammeCalcul>> programmes;
    int premier = 0;

    ~FigureNumerique() { LibereBlocPoints(*figure); }
    FigureNumerique(const FigureNumerique&) = delete;
    FigureNumerique& operator=(const FigureNumerique&) = delete;

    // count numbers; those after the first ten are defined by expressions of
    // minOps to maxOps operations, kept in the pools when stocke is set.
    FigureNumerique(int count, int minOps, int maxOps, bool stocke) {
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
            const std::string nom = "n" + std::to_string(k);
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
            const std::string texte = Expression(alea, 0, k - 1, ops);
            auto fc = CompileFormule(f, texte, 0, kTypeReel, erreur);
            if (!fc)
                throw std::runtime_error("expression refused (" + std::to_string(erreur) +
                                         "): " + texte);
            if (stocke) {
                const auto e = static_cast<std::uint16_t>(++f.ExpressionsUtilisees);
                o.PremiereExpression = e;
                o.NombreExpressions = 1;
                RangeExpressions(f, e, *fc, erreur);
                if (erreur != 0)
                    throw std::runtime_error("pools full");
            } else {
                programmes.push_back(PrepareProgramme(f, *fc));
                formules.push_back(std::move(fc));
            }
        }
    }
};

// Prepared programs kept across moves: the whole of a figure of 200 numbers
// with 5 to 15 operations each (more than one figure's pools could store).
void BM_EvaluationProgrammesPrepares(benchmark::State& state) {
    FigureNumerique fn(200, 5, 15, false);
    Figure& f = *fn.figure;
    for (auto _ : state) {
        SlotValeur(f, fn.premier, 1) += 1e-3;
        for (std::size_t k = 0; k < fn.programmes.size(); ++k) {
            auto& p = *fn.programmes[k];
            ChargeValeursObjets(f, *fn.formules[k], p);
            EvalueProgramme(f, p);
            SlotValeur(f, fn.premier + 10 + static_cast<int>(k), 1) = p.Cases[1];
        }
        benchmark::DoNotOptimize(f.PoolValeurs[f.ValeursUtilisees]);
    }
}
BENCHMARK(BM_EvaluationProgrammesPrepares);

// Expressions stored in the pools, run from there as every object's value is;
// 200 numbers fill the program pool with 2 to 4 operations each.
void BM_EvaluationExpressionsStockees(benchmark::State& state) {
    FigureNumerique fn(200, 2, 4, true);
    Figure& f = *fn.figure;
    for (auto _ : state) {
        SlotValeur(f, fn.premier, 1) += 1e-3;
        for (int i = fn.premier + 10; i <= f.NombreObjets; ++i) {
            Real6 x = 0, y = 0;
            bool erreur = false;
            EvaluateurVectoriel(f, static_cast<std::uint8_t>(i), IndiceExpression1(f, i), 0, {}, x,
                                y, erreur);
            SlotValeur(f, i, 1) = x;
        }
        benchmark::DoNotOptimize(f.PoolValeurs[f.ValeursUtilisees]);
    }
}
BENCHMARK(BM_EvaluationExpressionsStockees);

// Compiling one datum of 5 to 15 operations in a figure of 200 numbers, as
// loading a figure does for each of its expressions.
void BM_CompilationDansGrandeFigure(benchmark::State& state) {
    FigureNumerique fn(200, 2, 4, true);
    std::mt19937 alea(7);
    std::vector<std::string> textes;
    for (int k = 0; k < 16; ++k)
        textes.push_back(Expression(alea, 0, 199, 5 + k % 11));
    std::size_t k = 0;
    for (auto _ : state) {
        std::uint16_t erreur = 0;
        auto fc = CompileFormule(*fn.figure, textes[k++ % textes.size()], 0, kTypeReel, erreur);
        benchmark::DoNotOptimize(fc);
    }
}
BENCHMARK(BM_CompilationDansGrandeFigure);

} // namespace
