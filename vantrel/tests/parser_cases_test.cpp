// Formulas parsed through the exports a client calls, row by row: the tree hung
// from the client's context (or the error and no tree), with every node freed by
// LIBEREEXT.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "formula_dump.h"
#include "parser.h"

namespace vantrel {
namespace {

ContexteFormule* nouveau_contexte(const std::string& f) {
    auto* ctx = static_cast<ContexteFormule*>(std::calloc(1, sizeof(ContexteFormule)));
    ctx->texte[0] = static_cast<unsigned char>(f.size());
    std::memcpy(ctx->texte + 1, f.data(), f.size());
    return ctx;
}

TablesNoms noms_de(const ContexteFormule& ctx) {
    TablesNoms t;
    for (std::size_t i = 0; i < t.variables.size(); ++i)
        t.variables[i] = String255::from_counted(ctx.nomsVariables[i], core::Overflow::Cut);
    for (std::size_t i = 0; i < t.fonctions.size(); ++i)
        t.fonctions[i] = String255::from_counted(ctx.fonctions[i], core::Overflow::Cut);
    return t;
}

// The parser leaves the layout's flags alone.
bool drapeaux_nuls(const NoeudFormule* n) {
    if (!n)
        return true;
    if (n->parentheses || n->facteur)
        return false;
    for (int i = 0; i < nombre_enfants(n); ++i)
        if (!drapeaux_nuls(n->c[i]))
            return false;
    return true;
}

std::string repete(const std::string& s, int n) {
    std::string r;
    for (int i = 0; i < n; ++i)
        r += s;
    return r;
}

TEST(AnalyseurExporte, EachFormulaGivesItsTreeOrItsFirstError) {
    struct Cas {
        std::string formule;
        std::string arbre; // empty when the parse fails
        std::int16_t erreur;
        int booleen = 0; // of the root
    };
    const std::string e = ""; // no tree
    const Cas cas[] = {
        // Operators and their binding.
        {"a*b*c", "(* (* a b) c)", 0},
        {"a-b-c", "(- (- a b) c)", 0},
        {"-a*b+c", "(+ (-1 (* a b)) c)", 0},
        {"+a", "(+1 a)", 0},
        {"x'", "('1 x)", 0},
        {"n!", "(!1 n)", 0},
        {"(x+1)'", "('1 [(+ x 1)])", 0},
        {"1.", "1.", 0},
        {"3.25", "3.25", 0},
        {"2pi", "(* 2 ~p)", 0},
        {"x\xB2", "(^ x 2)", 0},
        {"2 3", "23", 0},
        {"a/b+c/d", "(+ (/ a b) (/ c d))", 0},
        {"a/(b/c)", "(/ a [(/ b c)])", 0},
        {"(a/b)/c", "(/ [(/ a b)] c)", 0},
        // The exponent is a primary with its own "!".
        {"x^2!", "(^ x (!1 2))", 0},
        // A sign or a sum takes a truth value as a number; so does min then.
        {"(a<b)+1", "(+ [(< a b)] 1)", 0},
        {"-(a<b)", "(-1 [(< a b)])", 0},
        {"min(-(a<b),1)", "min((-1 [(< a b)]),1)", 0},
        // Numbers keep what they were written with, up to the longest accepted.
        {"123456789012345", "123456789012345", 0},
        {"3.1415926535897", "3.1415926535897", 0},
        // Relations and logic have a truth value.
        {"(a<b)", "[(< a b)]", 0, 1},
        {"a=b", "(= a b)", 0, 1},
        {"a>b", "(> a b)", 0, 1},
        {"a>=b", "(>= a b)", 0, 1},
        {"a<>b", "(<> a b)", 0, 1},
        {"a<b<c", "(< (< a b) c)", 0, 1},
        {"a<b et c<d", "(et (< a b) (< c d))", 0, 1},
        {"a<b ou c<d et e<f", "(ou (< a b) (et (< c d) (< e f)))", 0, 1},
        {"(a<b) et (c<d)", "(et [(< a b)] [(< c d)])", 0, 1},
        {"\xB5(a<b)", "\xB5((< a b))", 0, 0},
        // Functions.
        {"sin(x)", "sin(x)", 0},
        {"SIN(x)", "sin(x)", 0},
        {"min(a,b)", "min(a,b)", 0},
        {"max(a,b)", "max(a,b)", 0},
        {"anp(5,2)", "anp(5,2)", 0},
        {"root(2,8)", "root(2,8)", 0},
        {"angle((a<b),1)", "angle([(< a b)],1)", 0},
        {"sigma(k=1,n,k^2)", "sigma((= k 1),n,(^ k 2))", 0},
        {"prod(k=1,5,k)", "prod((= k 1),5,k)", 0},
        {"lim(1/x,x,0)", "lim((/ 1 x),x,0)", 0},
        {"integrale(x^2,0,1,x)", "integrale((^ x 2),0,1,x)", 0},
        {"integrale(x,0,1,)", "integrale(x,0,1,_)", 0},
        {"integrale(x,0,1,(a<b))", "integrale(x,0,1,[(< a b)])", 0},
        {"int(x)", "int(x)", 0},
        {"dist(AB)", "dist(pts:AB)", 0},
        {"dist(ABCDEFGHIJKL)", "dist(pts:ABCDEFGHIJ)", 0},
        // Vectors.
        {"vec(AB)", "vec:AB", 0},
        {"vecteur(AB)", "vec:AB", 0},
        {"vec(A,B)", "vec:A,B", 0},
        {"vec(ABCDEFGHIJKL)", "vec:ABCDEFGHIJ", 0},
        {"vec(AB)-vec(BC)", "(v- vec:AB vec:BC)", 0},
        {"vec(AB)&vec(CD)+1", "(+ (. vec:AB vec:CD) 1)", 0},
        {"sin(vec(AB)&vec(CD))", "sin((. vec:AB vec:CD))", 0},
        {"(vec(AB))/2", "(v/ [v vec:AB] 2)", 0},
        {"vec(AB)_2", "(_ vec:AB 2)", 0},
        // Two-argument functions test their arguments for truth values only.
        {"min(vec(AB),1)", "min(vec:AB,1)", 0},
        {"vec(AB)+vec(BC)=vec(AC)", "(= (v+ vec:AB vec:BC) vec:AC)", 0, 1},
        {"norm(vec(AB))*vec(CD)", "(sv norm(vec:AB) vec:CD)", 0},
        // Errors, the first one found.
        {"   ", e, 2},
        {";s:x", e, 2},
        {"1234567890123456", e, 3},
        {"1234567890123456+x", e, 3},
        {"1..2", e, 4},
        // Too long is found before the second point.
        {"1.2.3.4.5.6.7.8.9", e, 3},
        {"12.5.", e, 4},
        {"sin+1", e, 6},
        {"sin", e, 6},
        {"min(a)", e, 8},
        {"sigma(k=1,n)", e, 8},
        // lim's first argument is a sum without a relation.
        {"lim(x=0,0,x)", e, 8},
        {"sin(a,b)", e, 10},
        {"max(1,2,3)", e, 10},
        // The third argument of sigma is a sum: the "<" stands where ")" is needed.
        {"sigma(k=1,n,k<2)", e, 10},
        {"x\xB2\xB2", e, 14},
        {"x'y", e, 17},
        {"5'", e, 17},
        {"x'!", e, 17},
        {"x!!", e, 17},
        {"(vec(AB))!", e, 17},
        {"(x)!'", e, 17},
        {"1,5", e, 17},
        {"dist((A))", e, 17},
        {"a<b et c", e, 28},
        {"a et b", e, 28},
        {"beta+1", e, 28},
        {"2^(a<b)", e, 29},
        {"a<b non c", e, 29},
        {"root(2,(a<b))", e, 31},
        {"lim(x,0,(a<b))", e, 33},
        {"integrale(x<1,0,1,x)", e, 34},
        {"integrale(x,(a<b),1,x)", e, 34},
        {"vecAB", e, 57},
        {"vec", e, 57},
        {"a+-b", e, 121},
        // Only the second bound of sigma may be left empty.
        {"sigma(,n,k)", e, 121},
        {"--a", e, 121},
        {"a+", e, 121},
        {"x+y;s:x", e, 121},
        {"x+inf;s:x", e, 121},
        {"abs(vec(AB))", e, -1},
        {"f(vec(AB));f:f", e, -1},
        {"sigma(k=1,n,sin(vec(AB)))", e, -1},
        {"sin(vec(AB))+a/b/c", e, -1},
        {"vec(AB)^2.0", e, -2},
        {"vec(AB)^02", e, -2},
        {"vec(AB)^(2)", e, -2},
        {"2/vec(AB)", e, -3},
        // Only "*" and "/" after "/" are error 14; "&" between numbers is -3.
        {"a/b&c", e, -3},
        {"vec(AB)*vec(CD)", e, -3},
        {"vec(AB)/vec(CD)", e, -3},
        {"a&b", e, -3},
        {"a\xA7"
         "b",
         e, -3},
        {"vec(AB)<>vec(CD)", e, -4},
        {"a/b/c+sin(vec(AB))", e, 14},
        {"a^b^c+(d", e, 1},
        {"2^-1+sin(x", e, 1},
        {"2^-1+min(a)", e, 121},
        // Nesting: 50 pending nodes fit, a 51st is refused.
        {repete("1+(", 49) + "1" + std::string(49, ')'),
         repete("(+ 1 [", 49) + "1" + repete("])", 49), 0},
        {repete("1+(", 50) + "1" + std::string(50, ')'), e, kErreurPilePleine},
        {repete("x+", 126) + "x", repete("(+ ", 126) + "x x)" + repete(" x)", 125), 0},
        // No room left for the end marker, or a keyword grown past 255 characters.
        {repete("x+", 127) + "x", e, kErreurTexteTropLong},
        {repete("rac(2)+", 35) + "rac(2)", e, kErreurTexteTropLong},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(test::montre(c.formule));
        ContexteFormule* ctx = nouveau_contexte(c.formule);
        ctx->racine = reinterpret_cast<NoeudFormule*>(&ctx->valeurs); // stale
        ARBREDECALCULEXT(ctx);
        EXPECT_EQ(ctx->erreur, c.erreur);
        EXPECT_EQ(texte_contexte(*ctx), c.formule); // the coded text is the parser's own
        if (c.arbre.empty()) {
            EXPECT_EQ(ctx->racine, nullptr);
        } else if (ctx->racine) {
            EXPECT_EQ(test::ecrit(ctx->racine, noms_de(*ctx)), c.arbre);
            EXPECT_EQ(ctx->racine->booleen, c.booleen);
            EXPECT_TRUE(drapeaux_nuls(ctx->racine));
        } else {
            ADD_FAILURE() << "no tree";
        }
        std::uint8_t ok = 2, sansVecteur = 2;
        CHECKSYNTAX(ctx->texte, &ok, &sansVecteur);
        EXPECT_EQ(ok, c.erreur == 0);
        EXPECT_EQ(sansVecteur, c.erreur != -1);
        EXPECT_EQ(SYNTAX(ctx->texte), c.erreur == 0);
        LIBEREEXT(ctx);
    }
}

// Deep formulas for which either a tree or a clean refusal is right: the parse
// ends, and a tree comes exactly when there is no error.
TEST(AnalyseurExporte, DeepFormulasEndCleanly) {
    struct Cas {
        std::string formule;
        std::vector<std::int16_t> erreurs;
    };
    const Cas cas[] = {
        // As deep as 253 characters allow.
        {repete("sin(", 28) + "x" + std::string(28, ')'), {0, kErreurPilePleine}},
        {repete("min(1,", 36) + "1" + std::string(36, ')'), {0, kErreurPilePleine}},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(test::montre(c.formule));
        ContexteFormule* ctx = nouveau_contexte(c.formule);
        ARBREDECALCULEXT(ctx);
        EXPECT_NE(std::find(c.erreurs.begin(), c.erreurs.end(), ctx->erreur), c.erreurs.end())
            << ctx->erreur;
        EXPECT_EQ(ctx->racine != nullptr, ctx->erreur == 0);
        LIBEREEXT(ctx);
    }
}

// Several parses on one context: the name tables are rebuilt each time, the
// error word starts again from 0 and the values are the client's.
TEST(AnalyseurExporte, AContextServesAgain) {
    ContexteFormule* ctx = nouveau_contexte("a+b+");
    for (int i = 0; i < 32; ++i)
        ctx->valeurs[i] = 0.5 + i;
    ARBREDECALCULEXT(ctx);
    EXPECT_EQ(ctx->erreur, 121);
    EXPECT_EQ(ctx->racine, nullptr);
    ctx->texte[0] = 1;
    ctx->texte[1] = 'x';
    ARBREDECALCULEXT(ctx);
    EXPECT_EQ(ctx->erreur, 0);
    ASSERT_NE(ctx->racine, nullptr);
    EXPECT_EQ(nom_variable(*ctx, 0), "~p");
    EXPECT_EQ(nom_variable(*ctx, 1), "x");
    for (int i = 2; i < 32; ++i)
        EXPECT_EQ(nom_variable(*ctx, i), "") << i;
    for (int k = 0; k < 25; ++k)
        EXPECT_EQ(nom_fonction_utilisateur(*ctx, k), "") << k;
    for (int i = 0; i < 32; ++i)
        EXPECT_EQ(ctx->valeurs[i], 0.5 + i) << i;
    LIBEREEXT(ctx);
}

} // namespace
} // namespace vantrel
