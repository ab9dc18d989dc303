// One full evaluation of the numbers of a figure, as every step of a drag does:
// each object's expression run in antecedent order and its value stored. The
// same expressions over the same values also run through a general-purpose
// expression library, the peer these paths are measured against; the set-up
// checks that both give the same values before anything is timed.
#include <benchmark/benchmark.h>

#include <muParser.h>

#include <cmath>
#include <initializer_list>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "../drag_walk.h"
#include "../seed.h"
#include "accessors.h"
#include "evaluator.h"
#include "expression_compiler.h"
#include "kormila/figure.h"
#include "pools.h"
#include "real_maths.h"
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
        std::mt19937 alea(bench::Graine());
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
    std::mt19937 alea(bench::Graine() + 7);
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

// ---------------------------------------------------------------------------
// One kind of operation at a time: numbers each defined by a chain of about
// eight operations of that one kind over ten free numbers (and, for the kinds
// that read points, ten free points), stored and run as every object's value
// is, against muparser's same chain. The first free number (and point) walks.

namespace {

constexpr int kLibres = 10;
constexpr int kChaines = 60;
constexpr int kLongueurChaine = 8;

// Draws the operands of one chain and writes it for both evaluators.
struct Tireur {
    std::mt19937& alea;
    Texte t;
    int chaine = 0; // the chain's place among the others
    // Number k (0 to 9) of the free ones, or one of a range of them.
    std::string N(int k) {
        t.noms.push_back(k);
        return Nom(k);
    }
    std::string N(int premier, int dernier) {
        return N(premier + static_cast<int>(alea() % (dernier - premier + 1)));
    }
    std::string N() { return N(0, kLibres - 1); }
    int P(int premier = 0) { return premier + static_cast<int>(alea() % (kLibres - premier)); }
    void Ajoute(const std::string& a, const std::string& b) {
        t.kormila += a;
        t.muparser += b;
    }
    void Ajoute(const std::string& s) { Ajoute(s, s); }
    // f(...) around the whole chain so far.
    void Enveloppe(const std::string& a, const std::string& b, const std::string& suite = "") {
        t.kormila = a + "(" + t.kormila + suite + ")";
        t.muparser = b + "(" + t.muparser + suite + ")";
    }
};

std::string NomPoint(int k) {
    return std::string(1, static_cast<char>('A' + k));
}

struct Genre {
    const char* nom;
    // kFonction and kSuite also give the figure the function f or the
    // sequence u the chains call.
    enum Valeurs { kReels, kEntiers, kPoints, kFonction, kSuite } valeurs = kReels;
    void (*chaine)(Tireur&);
    // The arc sine and cosine are the engine's own, not the C library's: the
    // last bits differ, and a chain carries them on.
    double tolerance = 1e-12;
};

void Infixe(Tireur& t, const char* op) {
    t.Ajoute(t.N(0));
    for (int k = 0; k < kLongueurChaine; ++k)
        t.Ajoute(op + t.N());
}
void Imbrique(Tireur& t, const char* a, const char* b, int fois = kLongueurChaine) {
    t.Ajoute(t.N(0));
    for (int k = 0; k < fois; ++k)
        t.Enveloppe(a, b);
}
// Pairs f(g(...)) that give back their operand, so that the chain stays in the
// domain of both.
void Paires(Tireur& t, const char* f, const char* fp, const char* g, const char* gp) {
    t.Ajoute(t.N(0));
    for (int k = 0; k < kLongueurChaine / 2; ++k) {
        t.Enveloppe(g, gp);
        t.Enveloppe(f, fp);
    }
}
void Binaires(Tireur& t, const char* f, const char* fp) {
    t.Ajoute(t.N(0));
    for (int k = 0; k < kLongueurChaine; ++k)
        t.Enveloppe(f, fp, "," + t.N());
}
// A sum of terms of one kind (the kinds that nest no deeper than one).
template <class Terme> void Somme(Tireur& t, int termes, Terme terme) {
    for (int k = 0; k < termes; ++k) {
        if (k > 0)
            t.Ajoute("+");
        terme(k);
    }
}

const Genre kGenres[] = {
    {"a+b", Genre::kReels, [](Tireur& t) { Infixe(t, "+"); }},
    {"a-b", Genre::kReels, [](Tireur& t) { Infixe(t, "-"); }},
    {"a*b", Genre::kReels, [](Tireur& t) { Infixe(t, "*"); }},
    // a/b/c is refused: a/(b/(c/...)).
    {"a/b", Genre::kReels,
     [](Tireur& t) {
         t.Ajoute(t.N(0));
         for (int k = 0; k < kLongueurChaine; ++k) {
             const std::string n = t.N();
             t.Enveloppe(n + "/", n + "/");
         }
     }},
    {"a^2", Genre::kReels,
     [](Tireur& t) {
         t.Ajoute(t.N(0));
         for (int k = 0; k < kLongueurChaine; ++k)
             t.Enveloppe("", "", ")^(2");
     }},
    {"a^real", Genre::kReels,
     [](Tireur& t) {
         t.Ajoute(t.N(0));
         for (int k = 0; k < kLongueurChaine; ++k)
             t.Enveloppe("", "", k % 2 ? ")^(0.6" : ")^(1.5");
     }},
    {"sqrt", Genre::kReels, [](Tireur& t) { Imbrique(t, "sqrt", "sqrt"); }},
    {"sin", Genre::kReels, [](Tireur& t) { Imbrique(t, "sin", "sin"); }},
    {"cos", Genre::kReels, [](Tireur& t) { Imbrique(t, "cos", "cos"); }},
    {"arctan", Genre::kReels, [](Tireur& t) { Imbrique(t, "arctan", "atan"); }},
    {"abs", Genre::kReels, [](Tireur& t) { Imbrique(t, "abs", "abs"); }},
    {"tan+arctan", Genre::kReels, [](Tireur& t) { Paires(t, "arctan", "atan", "tan", "tan"); }},
    {"sin+arcsin", Genre::kReels, [](Tireur& t) { Paires(t, "arcsin", "asin", "sin", "sin"); }, 1e-9},
    {"cos+arccos", Genre::kReels, [](Tireur& t) { Paires(t, "arccos", "acos", "cos", "cos"); }, 1e-9},
    {"exp+ln", Genre::kReels, [](Tireur& t) { Paires(t, "ln", "ln", "exp", "exp"); }},
    {"int", Genre::kReels,
     [](Tireur& t) {
         t.Ajoute(t.N(0) + "*9");
         for (int k = 0; k < kLongueurChaine / 2; ++k)
             t.Enveloppe("int", "int", "+" + t.N());
     }},
    {"min", Genre::kReels, [](Tireur& t) { Binaires(t, "min", "min"); }},
    {"max", Genre::kReels, [](Tireur& t) { Binaires(t, "max", "max"); }},
    {"n!", Genre::kEntiers,
     [](Tireur& t) { Somme(t, kLongueurChaine / 2, [&](int k) { t.Ajoute(t.N(k ? 1 : 0, 9) + "!"); }); }},
    {"anp", Genre::kEntiers,
     [](Tireur& t) {
         Somme(t, kLongueurChaine / 2, [&](int k) {
             const std::string n = t.N(k ? 1 : 0, 4), p = t.N(5, 9);
             t.Ajoute("anp(" + n + "," + p + ")");
         });
     }},
    {"cnp", Genre::kEntiers,
     [](Tireur& t) {
         Somme(t, kLongueurChaine / 2, [&](int k) {
             const std::string n = t.N(k ? 1 : 0, 4), p = t.N(5, 9);
             t.Ajoute("cnp(" + n + "," + p + ")");
         });
     }},
    // Relations, read as numbers through mu.
    {"a<b et/ou", Genre::kReels,
     [](Tireur& t) {
         static const char* const kOps[][2] = {{"<", "<"}, {">", ">"}, {"<=", "<="},
                                               {">=", ">="}, {"=", "=="}, {"<>", "!="}};
         for (int k = 0; k < kLongueurChaine / 2; ++k) {
             const auto& op = kOps[t.alea() % 6];
             const bool et = t.alea() % 2;
             const std::string a = t.N(k ? 1 : 0, 9), b = t.N();
             // Left to right, whatever the precedences.
             if (k > 0) {
                 t.Enveloppe("", "");
                 t.Ajoute(et ? " et " : " ou ", et ? "&&" : "||");
             }
             t.Ajoute("(" + a + op[0] + b + ")", "(" + a + op[1] + b + ")");
         }
         t.Enveloppe("\xB5", "");
     }},
    {"mu(a<b)*c", Genre::kReels,
     [](Tireur& t) {
         Somme(t, kLongueurChaine / 2, [&](int k) {
             const std::string a = t.N(k ? 1 : 0, 9), b = t.N(), c = t.N();
             t.Ajoute("\xB5(" + a + "<" + b + ")*" + c, "(" + a + "<" + b + ")*" + c);
         });
     }},
    // f(x) = abs(x)*0.5+0.3 called within itself; the peer has no functions
    // made of text, so its chain is the body written out (abs keeps it from
    // folding the chain into one product and sum).
    {"f(f(...))", Genre::kFonction,
     [](Tireur& t) {
         t.Ajoute(t.N());
         for (int k = 0; k < kLongueurChaine; ++k) {
             t.t.kormila = "f(" + t.t.kormila + ")";
             t.t.muparser = "(abs(" + t.t.muparser + ")*0.5+0.3)";
         }
     }},
    // Terms of u(n) = u(n-1)*0.5+n0, u(0) = 1: chain k asks u(8(k+1)), eight
    // steps on from the term the chain before left in the cache; the peer
    // takes the eight steps from the chain before's value.
    {"u(n) terms", Genre::kSuite,
     [](Tireur& t) {
         t.Ajoute("u(" + std::to_string(kLongueurChaine * (t.chaine + 1)) + ")",
                  t.chaine == 0 ? "1" : "avant");
         t.N(0);
         for (int k = 0; k < kLongueurChaine; ++k)
             t.t.muparser = "(" + t.t.muparser + ")*0.5+n0";
     }},
    {"dist", Genre::kPoints,
     [](Tireur& t) {
         Somme(t, kLongueurChaine / 2, [&](int k) {
             const int a = k ? t.P() : 0, b = t.P(1);
             const std::string A = NomPoint(a), B = NomPoint(b);
             t.Ajoute("dist(" + A + "," + B + ")",
                      "sqrt((x" + B + "-x" + A + ")^2+(y" + B + "-y" + A + ")^2)");
         });
     }},
};
constexpr int kNombreGenres = static_cast<int>(std::size(kGenres));

// The library's counting functions and its integer part, for the peer.
double PartieEntierePair(double x) {
    double r = std::floor(x);
    if (x - r > 0.999999)
        r += 1;
    return r;
}
double FactoriellePair(double x) {
    Real6 r = 0;
    bool e = false;
    Factorielle(x, r, e);
    return e ? NAN : r;
}
double ArrangementsPair(double n, double p) {
    Real6 r = 0;
    bool e = false;
    Arrangements(n, p, r, e);
    return e ? NAN : r;
}
double CombinaisonsPair(double n, double p) {
    Real6 r = 0;
    bool e = false;
    Combinaisons(n, p, r, e);
    return e ? NAN : r;
}

struct FigureChaines {
    std::unique_ptr<Figure> figure = std::make_unique<Figure>();
    std::vector<std::unique_ptr<mu::Parser>> muparsers;
    std::vector<std::uint16_t> expressions;
    const Genre& genre;
    int premier = 0;       // the first free number
    int premierPoint = 0;  // the first free point
    int premierDefini = 0; // the first chain
    int suite = 0;         // the sequence the chains call

    ~FigureChaines() { LibereBlocPoints(*figure); }
    FigureChaines(const FigureChaines&) = delete;
    FigureChaines& operator=(const FigureChaines&) = delete;

    int Objet(std::uint8_t genre, std::uint8_t code, const std::string& nom, int valeurs) {
        Figure& f = *figure;
        const int i = ++f.NombreObjets;
        auto& o = f.ObjetsFigure[i];
        o = ObjetFigure{};
        o.GenreObjet = genre;
        o.CodeConstruction = code;
        o.PositionNom = static_cast<std::uint16_t>(f.NomsUtilises + 1);
        o.LongueurNom = static_cast<std::uint8_t>(nom.size());
        for (char c : nom)
            f.PoolNoms[++f.NomsUtilises] = c;
        o.IndiceValeur = static_cast<std::uint16_t>(f.ValeursUtilisees + 1);
        o.NombreValeurs = static_cast<std::uint8_t>(valeurs);
        f.ValeursUtilisees += valeurs;
        return i;
    }

    FigureChaines(const Genre& g, std::uint32_t graine) : genre(g) {
        Figure& f = *figure;
        InitFenetreFigure(f);
        std::mt19937 alea(graine);
        premier = f.NombreObjets + 1;
        for (int k = 0; k < kLibres; ++k) {
            const int i = Objet(kTypeReel, 115, Nom(k), 1);
            // Integers for the counting functions: n1 to n4 from 8, n5 to n9 up to 5.
            SlotValeur(f, i, 1) = genre.valeurs == Genre::kEntiers
                                      ? (k < 5 ? 7 + k : k - 4)
                                      : 0.1 * (k + 1);
        }
        premierPoint = f.NombreObjets + 1;
        if (genre.valeurs == Genre::kPoints)
            for (int k = 0; k < kLibres; ++k) {
                const int i = Objet(kTypePoint, 1, NomPoint(k), 2);
                SlotValeur(f, i, 1) = std::cos(k) * (1 + k % 3);
                SlotValeur(f, i, 2) = std::sin(k) * (2 + k % 4);
            }
        if (genre.valeurs == Genre::kFonction)
            Appelable(kTypeFonction, 90, "f", 1, {"x;abs(x)*0.5+0.3"});
        if (genre.valeurs == Genre::kSuite) {
            suite = Appelable(kTypeSuite, 150, "u", 8, {"1", "n\xfb;\xfb*0.5+n0"});
            // From index 0, the first term 1.
            SlotValeur(f, suite, kSuitePremierIndice) = 0;
            SlotValeur(f, suite, kSuitePremierTerme) = 1;
            SlotValeur(f, suite, kSuiteDeuxiemeTerme) = 1;
            Reinitialise();
        }
        premierDefini = f.NombreObjets + 1;
        for (int k = 0; k < kChaines; ++k) {
            const int i = Objet(kTypeReel, 89, Nom(kLibres + k), 1);
            Tireur t{alea, {}, k};
            genre.chaine(t);
            std::uint16_t erreur = 0;
            auto fc = CompileFormule(f, t.t.kormila, 0, kTypeReel, erreur);
            if (!fc)
                throw std::runtime_error("expression refused (" + std::to_string(erreur) +
                                         "): " + t.t.kormila);
            const auto e = static_cast<std::uint16_t>(++f.ExpressionsUtilisees);
            auto& o = f.ObjetsFigure[i];
            o.PremiereExpression = e;
            o.NombreExpressions = 1;
            RangeExpressions(f, e, *fc, erreur);
            if (erreur != 0)
                throw std::runtime_error("pools full");
            expressions.push_back(e);
            auto p = std::make_unique<mu::Parser>();
            p->DefineFun("int", PartieEntierePair);
            p->DefineFun("anp", ArrangementsPair);
            p->DefineFun("cnp", CombinaisonsPair);
            p->DefinePostfixOprt("!", FactoriellePair);
            for (int n : t.t.noms)
                p->DefineVar(Nom(n), &SlotValeur(f, premier + n, 1));
            if (genre.valeurs == Genre::kSuite && k > 0)
                p->DefineVar("avant", &SlotValeur(f, i - 1, 1));
            if (genre.valeurs == Genre::kPoints)
                for (int k = 0; k < kLibres; ++k) {
                    p->DefineVar("x" + NomPoint(k), &SlotValeur(f, premierPoint + k, 1));
                    p->DefineVar("y" + NomPoint(k), &SlotValeur(f, premierPoint + k, 2));
                }
            p->SetExpr(t.t.muparser);
            muparsers.push_back(std::move(p));
        }
        for (const std::int64_t pas : {0, 1, 2, 317, 511, 1022, 1023, 1024, 1700}) {
            Deplace(pas);
            CalculeMuparser();
            const auto attendu = Valeurs();
            CalculeStockees();
            const auto v = Valeurs();
            for (std::size_t k = 0; k < v.size(); ++k)
                if (!(std::fabs(v[k] - attendu[k]) <=
                      genre.tolerance * std::fabs(attendu[k]) + 1e-300))
                    throw std::runtime_error(std::string(genre.nom) + ": differs from the peer (" +
                                             std::to_string(v[k]) + " != " +
                                             std::to_string(attendu[k]) + ")");
        }
    }

    // A function or a sequence object with its expressions.
    int Appelable(std::uint8_t genreObjet, std::uint8_t code, const std::string& nom, int valeurs,
                  std::initializer_list<const char*> textes) {
        Figure& f = *figure;
        const int i = Objet(genreObjet, code, nom, valeurs);
        auto& o = f.ObjetsFigure[i];
        for (const char* texte : textes) {
            std::uint16_t erreur = 0;
            auto fc = CompileFormule(f, texte, 0, kTypeReel, erreur);
            if (!fc)
                throw std::runtime_error("expression refused (" + std::to_string(erreur) +
                                         "): " + texte);
            const auto e = static_cast<std::uint16_t>(++f.ExpressionsUtilisees);
            if (o.NombreExpressions++ == 0)
                o.PremiereExpression = e;
            RangeExpressions(f, e, *fc, erreur);
            if (erreur != 0)
                throw std::runtime_error("pools full");
        }
        return i;
    }
    // What the sequence's computation does whenever n0 moves: its cached
    // term goes back to the first.
    void Reinitialise() {
        Figure& f = *figure;
        SlotValeur(f, suite, kSuiteIndiceEchec) = 0;
        SlotValeur(f, suite, kSuiteIndiceCache) = SlotValeur(f, suite, kSuitePremierIndice);
        SlotValeur(f, suite, kSuiteTermeCache) = SlotValeur(f, suite, kSuitePremierTerme);
    }

    void Deplace(std::int64_t pas) {
        Figure& f = *figure;
        SlotValeur(f, premier, 1) = genre.valeurs == Genre::kEntiers
                                        ? 6 + walk::Place(pas) % 8
                                        : walk::Value(pas, 0.1, 1e-3);
        if (genre.valeurs == Genre::kPoints)
            SlotValeur(f, premierPoint, 1) = walk::Value(pas, -1, 2e-3);
        if (genre.valeurs == Genre::kSuite)
            Reinitialise();
    }
    void CalculeStockees() {
        Figure& f = *figure;
        for (std::size_t k = 0; k < expressions.size(); ++k) {
            const int i = premierDefini + static_cast<int>(k);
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
            SlotValeur(f, premierDefini + static_cast<int>(k), 1) = muparsers[k]->Eval();
    }
    std::vector<Real6> Valeurs() const {
        std::vector<Real6> v;
        for (int i = premierDefini; i <= figure->NombreObjets; ++i)
            v.push_back(ValeurObjet1(*figure, i));
        return v;
    }
};

template <void (FigureChaines::*Calcule)()> void Chaine(benchmark::State& state) {
    const Genre& g = kGenres[state.range(0)];
    state.SetLabel(g.nom);
    std::unique_ptr<FigureChaines> fc;
    try {
        fc = std::make_unique<FigureChaines>(g, bench::Graine() + static_cast<std::uint32_t>(
                                                                     state.range(0)));
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    std::int64_t pas = 0;
    for (auto _ : state) {
        fc->Deplace(++pas);
        ((*fc).*Calcule)();
        benchmark::DoNotOptimize(fc->figure->PoolValeurs[fc->figure->ValeursUtilisees]);
    }
    state.SetItemsProcessed(state.iterations() * kChaines);
}

void BM_ChaineStockee(benchmark::State& state) {
    Chaine<&FigureChaines::CalculeStockees>(state);
}
BENCHMARK(BM_ChaineStockee)->DenseRange(0, kNombreGenres - 1);

void BM_ChaineMuparser(benchmark::State& state) {
    Chaine<&FigureChaines::CalculeMuparser>(state);
}
BENCHMARK(BM_ChaineMuparser)->DenseRange(0, kNombreGenres - 1);

} // namespace
