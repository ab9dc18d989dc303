#include <gtest/gtest.h>

#include "formula_dump.h"
#include "parser.h"

namespace vantrel {
namespace {

struct CasArbre {
    std::string formule;
    std::string arbre; // empty when the parse fails
    std::int16_t erreur;
};

std::string arbre_de(const std::string& f, std::int16_t* erreur) {
    Analyse a = analyse_formule(f);
    *erreur = a.erreur;
    std::string s = a.racine ? test::ecrit(a.racine, a.code.noms) : "";
    libere_arbre(a.racine);
    return s;
}

void verifie(const std::vector<CasArbre>& cas) {
    for (const auto& c : cas) {
        SCOPED_TRACE(test::montre(c.formule));
        std::int16_t erreur = 0;
        const std::string arbre = arbre_de(c.formule, &erreur);
        EXPECT_EQ(erreur, c.erreur);
        EXPECT_EQ(arbre, c.arbre);
    }
}

TEST(Analyseur, BuildsScalarTreesWithTheirPrecedence) {
    verifie({
        {"2x^2+1", "(+ (* 2 (^ x 2)) 1)", 0},
        {"(a+b)/(c+d)", "(/ [(+ a b)] [(+ c d)])", 0},
        {"-x^2", "(-1 (^ x 2))", 0},
        {"-a*b", "(-1 (* a b))", 0},
        {"2^(-1)", "(^ 2 [(-1 1)])", 0},
        {"a*b/c", "(/ (* a b) c)", 0},
        {"a-b+c", "(+ (- a b) c)", 0},
        {"x''", "('1 ('1 x))", 0},
        {"5!", "(!1 5)", 0},
        {"(x+1)!", "(!1 [(+ x 1)])", 0},
        {"f(x);f:f;s:x", "f(x)", 0},
        {"x_1", "(_ x 1)", 0},
        {"1234567890123", "1234567890123", 0},
        {"dist(A,B)", "dist(pts:A,B)", 0},
        {"sigma(k=1,,k^2)", "sigma((= k 1),_,(^ k 2))", 0},
        {"integrale(,,,)", "integrale(_,_,_,_)", 0},
        {"integrale(0,1,x,x)", "integrale(0,1,x,x)", 0},
        {"lim(x,0,x)", "lim(x,0,x)", 0},
        {"root(3,x)", "root(3,x)", 0},
        {"cnp(n,p)", "cnp(n,p)", 0},
    });
}

TEST(Analyseur, BuildsRelationsAndLogic) {
    verifie({
        {"a<b<c", "(< (< a b) c)", 0},
        {"a<b et c<d", "(et (< a b) (< c d))", 0},
        {"a<b et c<d ou e<f", "(et (< a b) (ou (< c d) (< e f)))", 0},
        {"a<=b", "(<= a b)", 0},
        {"\xB5(a<b)", "\xB5((< a b))", 0},
    });
}

TEST(Analyseur, TypesVectorFormulas) {
    verifie({
        {"vec(AB)+vec(BC)", "(v+ vec:AB vec:BC)", 0},
        {"2*vec(AB)", "(sv 2 vec:AB)", 0},
        {"2vec(AB)", "(sv 2 vec:AB)", 0},
        {"vec(AB)/2", "(v/ vec:AB 2)", 0},
        {"vec(AB)&vec(CD)", "(. vec:AB vec:CD)", 0},
        {"vec(AB)^2", "(^ vec:AB 2)", 0},
        {"vec(AB)=vec(CD)", "(= vec:AB vec:CD)", 0},
        {"norm(vec(AB))", "norm(vec:AB)", 0},
        {"-vec(AB)", "(v-1 vec:AB)", 0},
        {"(vec(AB))", "[v vec:AB]", 0},
        {"vec(AB)\xA7vec(CD)", "(v^v vec:AB vec:CD)", 0},
        {"vec(AB)*2", "", -3},
        {"vec(AB)^3", "", -2},
        {"2^vec(AB)", "", -2},
        {"vec(AB)<vec(CD)", "", -4},
        {"a=vec(AB)", "", -4},
        {"a+b=vec(AB)", "", -4},
        {"a+vec(AB)", "", -4},
        {"sin(vec(AB))", "", -1},
    });
}

TEST(Analyseur, ReportsTheFirstSyntaxError) {
    verifie({
        {"(a+b", "", 1},
        {"", "", 2},
        {"12345678901234567", "", 3},
        {"1.2.3", "", 4},
        {"sin x", "", 6},
        {"\xB5(a+1)", "", 7},
        {"min(a<b,1)", "", 8},
        {"lim(x,,f)", "", 9},
        {"sin(a<b)", "", 10},
        {"(a<b", "", 1},
        {"a/b/c", "", 14},
        {"a/b*c", "", 14},
        {"a^b^c", "", 14},
        {"x_1^2", "", 14},
        {"x^2_1", "", 14},
        {"a)+(b", "", 17},
        {"a+b et c", "", 28},
        {"(a<b)^2", "", 29},
        {"a<b non(c)", "", 29},
        // non after a complete relation would be left out of the tree.
        {"a<b non(c<d)", "", 17},
        {"a<b non(c<d) et (e<f)", "", 17},
        {"sin((a<b))", "", 30},
        {"min((a<b),1)", "", 31},
        {"sigma(k=1,2,(k<1))", "", 33},
        {"integrale((a<b),1,x,x)", "", 34},
        {"vec AB", "", 57},
        {"2^-1", "", 121},
        {"a*-b", "", 121},
        {".5", "", 121},
        {"a+b;", "", 121},
        {"sinus(x);f:sinus", "", 6},
        {"non(a<b)", "", 121},
    });
}

TEST(Analyseur, RefusesMalformedInputWithoutReadingPastIt) {
    verifie({
        // An argument that runs into the end marker.
        {"vec()", "", 10},
        {"dist()", "", 10},
        // An empty point list does not run on into the next call.
        {"vec()+vec(A)", "", 10},
        {"dist()+dist(A)", "", 10},
        {"vec(", "", 1},
        // Raw bytes that would read as codes of unused names.
        {"\t+1", "", 121},
        {"\xB0+1", "", 121},
    });
    // Deep nesting alone keeps nothing pending; a sum before each level does.
    std::string profond = std::string(100, '(') + "a" + std::string(100, ')');
    std::int16_t erreur = 0;
    arbre_de(profond, &erreur);
    EXPECT_EQ(erreur, 0);
    std::string pendants;
    for (int i = 0; i < 55; ++i)
        pendants += "a+(";
    pendants += "a" + std::string(55, ')');
    arbre_de(pendants, &erreur);
    EXPECT_EQ(erreur, kErreurPilePleine);
}

TEST(Analyseur, TheTwentyFifthUserFunctionCannotBeCalled) {
    std::string decl = ";f:";
    for (int i = 0; i < 25; ++i)
        decl += std::string(i ? "," : "") + "f" + char('A' + i);
    std::int16_t erreur = 0;
    // Names of equal length keep the newest first: fA ends up last, at code 0xB5.
    arbre_de("fA(1)" + decl, &erreur);
    EXPECT_EQ(erreur, 121);
    arbre_de("fB(1)" + decl, &erreur);
    EXPECT_EQ(erreur, 0);
}

// Declarations and name tables as a client reads them from its own context.
TEST(Analyseur, DeclarationsSeenThroughTheExport) {
    struct Cas {
        std::string formule;
        std::int16_t erreur;
        std::vector<std::string> variables, fonctions; // the first entries, in order
        std::string arbre;
    };
    std::string vingtSix = ";f:";
    for (int i = 0; i < 26; ++i)
        vingtSix += std::string(i ? "," : "") + "g" + char('a' + i);
    std::vector<std::string> vingtCinq;
    for (int i = 24; i >= 0; --i)
        vingtCinq.push_back(std::string("g") + char('a' + i));
    const Cas cas[] = {
        // The ";" inside a literal does not start the declarations.
        {"\xAB"
         "a;b\xBB+x;s:x",
         0,
         {"\xF9"
          "a;b\xFA",
          "~p", "x"},
         {},
         "(+ \xF9"
         "a;b\xFA x)"},
        // A "\xBB" after the ";" leaves no declarations: the rest is formula.
        {"\xAB"
         "a\xBB+1;s:\xAB"
         "a\xBB",
         17,
         {},
         {},
         ""},
        // Empty pieces of a list add nothing.
        {"a+b;s:a,,b", 0, {"~p", "b", "a", ""}, {}, "(+ a b)"},
        // A 26th function is ignored.
        {"1" + vingtSix, 0, {"~p", ""}, vingtCinq, "1"},
        // The points of dist keep their names, even a declared one.
        {"dist(AB);s:A", 0, {"~p", "A"}, {}, "dist(pts:AB)"},
        {"(a,b)", 11, {}, {}, ""},
        {"1.2.3+(a<b)^2", 4, {}, {}, ""},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(test::montre(c.formule));
        auto* ctx = static_cast<ContexteFormule*>(std::calloc(1, sizeof(ContexteFormule)));
        ctx->texte[0] = static_cast<unsigned char>(c.formule.size());
        std::memcpy(ctx->texte + 1, c.formule.data(), c.formule.size());
        ARBREDECALCULEXT(ctx);
        EXPECT_EQ(ctx->erreur, c.erreur);
        EXPECT_EQ(ctx->racine == nullptr, c.erreur != 0);
        for (std::size_t i = 0; i < c.variables.size(); ++i)
            EXPECT_EQ(nom_variable(*ctx, int(i)), c.variables[i]) << i;
        for (std::size_t i = 0; i < c.fonctions.size(); ++i) {
            const unsigned char* f = ctx->fonctions[i];
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(f + 1), f[0]), c.fonctions[i]) << i;
        }
        if (ctx->racine) {
            Analyse a = analyse_formule(c.formule);
            EXPECT_EQ(test::ecrit(a.racine, a.code.noms), c.arbre);
            libere_arbre(a.racine);
        }
        LIBEREEXT(ctx);
    }
    // Only a vector under a function clears the second flag.
    std::uint8_t ok = 1, sansVecteur = 0;
    CHECKSYNTAX(reinterpret_cast<const unsigned char*>("\x02"
                                                       "a+"),
                &ok, &sansVecteur);
    EXPECT_EQ(ok, 0);
    EXPECT_EQ(sansVecteur, 1);
}

// Through many rounds of replacements, each of the newest texts is found where
// it was kept, and an older one is parsed again into a sound tree.
TEST(Analyseur, KeptParsesAreFoundThroughManyReplacements) {
    const std::size_t n = 6 * kAnalysesGardees;
    std::vector<const Analyse*> vues;
    for (std::size_t i = 0; i < n; ++i)
        vues.push_back(&analyse_gardee("x+" + std::to_string(i) + "*y"));
    for (std::size_t i = n - kAnalysesGardees; i < n; ++i) {
        const std::string t = "x+" + std::to_string(i) + "*y";
        const Analyse& a = analyse_gardee(t);
        EXPECT_EQ(&a, vues[i]) << t;
        ASSERT_EQ(a.erreur, 0) << t;
        EXPECT_EQ(test::ecrit(a.racine, a.code.noms), "(+ x (* " + std::to_string(i) + " y))");
    }
    const Analyse& ancienne = analyse_gardee("x+0*y");
    ASSERT_EQ(ancienne.erreur, 0);
    EXPECT_EQ(test::ecrit(ancienne.racine, ancienne.code.noms), "(+ x (* 0 y))");
}

TEST(Analyseur, ExportsFillTheCallersContext) {
    auto* ctx = static_cast<ContexteFormule*>(std::calloc(1, sizeof(ContexteFormule)));
    const std::string f = "x+1";
    ctx->texte[0] = static_cast<unsigned char>(f.size());
    std::memcpy(ctx->texte + 1, f.data(), f.size());
    ARBREDECALCULEXT(ctx);
    ASSERT_NE(ctx->racine, nullptr);
    EXPECT_EQ(ctx->erreur, 0);
    EXPECT_EQ(nom_variable(*ctx, 0), "~p");
    EXPECT_EQ(nom_variable(*ctx, 1), "x");
    LIBEREEXT(ctx);

    const unsigned char vecteur[] = "\x0csin(vec(AB))";
    std::uint8_t ok = 1, sansVecteur = 1;
    CHECKSYNTAX(vecteur, &ok, &sansVecteur);
    EXPECT_EQ(ok, 0);
    EXPECT_EQ(sansVecteur, 0);
    EXPECT_EQ(SYNTAX(reinterpret_cast<const unsigned char*>("\x0dnorm(vec(AB))")), 1);
}

} // namespace
} // namespace vantrel
