// Formula texts as callers hand them to the parser's public entry: what the
// pre-processing makes of blanks, keywords, names, literals and declarations,
// seen through the tree, the error word and the name tables of the context.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "formula_dump.h"
#include "parser.h"
#include "test_support.h"
#include "vantrel.h"

namespace vantrel {
namespace {

using test::montre;

// Reads a length-prefixed string: s[0] holds the count and the bytes follow it, so {2,'a','b'}
// gives "ab" and a zero count gives an empty string.
std::string vue_comptee(const unsigned char* s) {
    return std::string(reinterpret_cast<const char*>(s + 1), s[0]);
}

// calloc zeroes the whole record, so every name table, value and pointer starts empty before the
// first parse. The length goes into a single byte, so the text must be at most 255 bytes long.
// Callers release the record with LIBEREEXT.
ContexteFormule* nouveau_contexte(std::string_view texte) {
    auto* ctx = static_cast<ContexteFormule*>(std::calloc(1, sizeof(ContexteFormule)));
    ctx->texte[0] = static_cast<unsigned char>(texte.size());
    std::memcpy(ctx->texte + 1, texte.data(), texte.size());
    return ctx;
}

// Names of a table up to its last non-empty entry, joined by "|".
template <std::size_t N> std::string liste(const unsigned char (&table)[N][256]) {
    // Trailing entries whose length byte is zero are dropped. An empty entry before the last used
    // one still appears as an empty field between two bars.
    std::size_t n = N;
    while (n > 0 && table[n - 1][0] == 0)
        --n;
    std::string r;
    for (std::size_t k = 0; k < n; ++k)
        r += (k ? "|" : "") + montre(vue_comptee(table[k]));
    return r;
}

// Holds everything a case compares, taken out of the context before the context is freed: the
// error word, the dumped tree and both name tables as bar-joined lists.
struct Resultat {
    std::int16_t erreur;
    std::string arbre, noms, fonctions;
};

// Parses in a fresh context, then copies the variable and function names that the parse left there
// into a TablesNoms, so that ecrit can name the nodes. Names too long for TablesNoms are cut, not
// refused. The context is freed only after the tree has been dumped, because the tree belongs to
// it.
Resultat analyse(std::string_view texte) {
    ContexteFormule* ctx = nouveau_contexte(texte);
    ARBREDECALCULEXT(ctx);
    TablesNoms noms;
    for (std::size_t k = 0; k < kNombreVariables; ++k)
        noms.variables[k].assign(vue_comptee(ctx->nomsVariables[k]), core::Overflow::Cut);
    for (std::size_t k = 0; k < kNombreFonctions; ++k)
        noms.fonctions[k].assign(vue_comptee(ctx->fonctions[k]), core::Overflow::Cut);
    // The tree is dumped only when the parse left a root. A refused formula gives an empty tree
    // string, which is what the cases write as "".
    Resultat r{ctx->erreur, ctx->racine ? montre(test::ecrit(ctx->racine, noms)) : "",
               liste(ctx->nomsVariables), liste(ctx->fonctions)};
    LIBEREEXT(ctx);
    return r;
}

// An expected outcome for one formula. erreur is the error word the parse must leave, and it is 0
// when the formula is accepted.
struct Cas {
    std::string formule;
    std::int16_t erreur;
    std::string arbre;               // bytes as montre() shows them; empty when no tree
    const char* noms = nullptr;      // nullptr: not checked
    const char* fonctions = nullptr; // nullptr: not checked
};

void verifie(const std::vector<Cas>& cas) {
    for (const auto& c : cas) {
        // The trace shows the formula escaped, so a failing case that holds raw bytes can still be
        // read.
        SCOPED_TRACE(montre(c.formule));
        const Resultat r = analyse(c.formule);
        EXPECT_EQ(r.erreur, c.erreur);
        // The expected tree also goes through montre, so cases can write raw bytes and still
        // compare with the escaped dump.
        EXPECT_EQ(r.arbre, montre(c.arbre));
        if (c.noms) {
            EXPECT_EQ(r.noms, c.noms);
        }
        if (c.fonctions) {
            EXPECT_EQ(r.fonctions, c.fonctions);
        }
    }
}

// Texts that are empty, that hold only blanks, or whose parentheses do not balance in total are
// refused with their own error words, and no tree is built. The declaration after ";" is still
// read, as the table left by ";s:x" shows.
TEST(TexteFormule, EmptyAndUnbalancedTextsAreRefusedBeforeParsing) {
    verifie({
        {"", 2, ""},
        {"   ", 2, ""},
        {";s:x", 2, "", "~p|x"},
        {"(a", 1, ""},
        {"a)", 1, ""},
        {"((a)", 1, ""},
        // Only the final balance is checked here; the parser refuses the rest.
        {")(", 121, ""},
        {"a)+(b", 17, ""},
        // A literal is one name by then: its parenthesis does not count.
        {"\xAB(\xBB+1", 0, "(+ \xF9(\xFA 1)", "<F9>(<FA>|~p"},
    });
}

// Keywords are matched in any letter case and replaced before parsing. Blanks are dropped first,
// so "2 3" becomes the number 23. A blank inside ">=" breaks that keyword. For infini, a
// declaration that names x but leaves out infini is refused. pi enters the variable table as the
// name ~p.
TEST(TexteFormule, KeywordsBecomeCodes) {
    verifie({
        {"a + b ; s : a , b", 0, "(+ a b)", "~p|b|a"},
        {"2 3", 0, "23"},
        {"a>=b", 0, "(>= a b)"},
        {"a<>b", 0, "(<> a b)"},
        {"a<b", 0, "(< a b)"},
        {"a> =b", 121, ""},
        {"a<b ou c<d", 0, "(ou (< a b) (< c d))"},
        {"a<b ET c<d", 0, "(et (< a b) (< c d))"},
        {"non a<b", 121, ""},
        {"x<infini", 0, "(< x ~\xA5)", "~<A5>|~p|x"},
        {"x<inf", 0, "(< x ~\xA5)", "~<A5>|~p|x"},
        {"x<INFINI", 0, "(< x ~\xA5)", "~<A5>|~p|x"},
        {"x<infini;s:x", 121, ""},
        {"x<infini;s:x,infini", 0, "(< x ~\xA5)"},
        {"2pi", 0, "(* 2 ~p)", "~p"},
        {"2PI", 0, "(* 2 ~p)", "~p"},
        {"2Pi", 0, "(* 2 ~p)", "~p"},
        {"2pI", 0, "(* 2 ~p)", "~p"},
        {"2pi;s:", 0, "(* 2 ~p)", "~p"},
        // The inserted "~p" is not scanned again: pi times i.
        {"2pii", 0, "(* (* 2 ~p) i)", "~p|i"},
        {"vecteur(AB)+VEC(BC)", 0, "(v+ vec:AB vec:BC)"},
        {"RAC(2)", 0, "sqrt(2)"},
        {"x\xB2\xB2", 14, ""},
        // Keywords are found inside words, in the declaration too.
        {"beta", 28, "", "~p|a|b"},
        {"beta;s:beta", 0,
         "b\xF4"
         "a",
         "b<F4>a|~p"},
    });
}

// Names come from s: and f: declarations, from the point arguments of dist and vec, or from
// splitting undeclared words into letters. An upper-case S: is not read as a declaration. A call
// written in another case than its declaration is refused. Declaring sinus as a function gives
// error 6. Empty entries in a list, as in ",,", are skipped.
TEST(TexteFormule, NamesAreDeclaredOrDetected) {
    verifie({
        {"dist(AB)", 0, "dist(pts:AB)", "~p"},
        // Point names stay as typed, keyword letters and variables included.
        {"dist(OU)", 0, "dist(pts:OU)", "~p"},
        {"vec(ET)", 0, "vec:ET", "~p"},
        {"DIST(PI)+norm(vec(E T))", 0, "(+ dist(pts:PI) norm(vec:ET))", "~p"},
        {"dist(AB)+A;s:A", 0, "(+ dist(pts:AB) A)", "~p|A"},
        {"dist(AB)+A", 0, "(+ dist(pts:AB) A)", "~p|A"},
        {"vec(AB)", 0, "vec:AB", "~p"},
        {"a+b;s:a,b", 0, "(+ a b)", "~p|b|a"},
        {"a+b;", 121, "", "~p"},
        {"2x+3;f:f;s:x", 0, "(+ (* 2 x) 3)", "~p|x", "f"},
        {"2x+3;s:x;f:f", 0, "(+ (* 2 x) 3)", "~p|x", "f"},
        {"f(2);f:f", 0, "f(2)", "~p", "f"},
        {"f(x);f:f", 121, ""},
        {"a;S:a", 121, ""},
        {"a+b;x;s:a,b", 121, "", "s:a|~p|b"},
        {"\xAB"
         "a;b\xBB+c",
         0,
         "(+ \xF9"
         "a;b\xFA c)",
         "<F9>a;b<FA>|~p|c"},
        {"a;s:a,,a", 0, "a", "~p|a"},
        {"g(1)+f(1);f:f,,g", 0, "(+ g(1) f(1))", "~p", "g|f"},
        {"x1+x;s:x,x1", 0, "(+ x1 x)", "x1|~p|x"},
        {"ab*pi;s:ab", 0, "(* ab ~p)", "ab|~p"},
        {"F(1);f:f", 121, ""},
        {"sinus(x);f:sinus", 6, "", nullptr, "sinus"},
        {"SIN(x)+Cos(x)", 0, "(+ sin(x) cos(x))", "~p|x"},
        {"asin(x)", 0, "(* a sin(x))", "~p|x|a"},
        {"arccos(x)", 0, "arccos(x)"},
        {"arcsin(x)", 0, "arcsin(x)"},
        {"arctan(x)", 0, "arctan(x)"},
        {"arcor(x)", 0, "arcor(x)"},
        {"arc(x)", 0, "arc(x)"},
        {"int(x)", 0, "int(x)"},
        {"integrale(x,0,1,x)", 0, "integrale(x,0,1,x)"},
        {"\xB5(x<1)", 0, "\xB5((< x 1))"},
        {"X+x", 0, "(+ X x)", "~p|x|X"},
    });
}

// Operands written side by side become a product. Undeclared letters split one by one, and digits
// after a letter are a separate factor. An undeclared f before a parenthesis reads as f times [x].
// Two vectors side by side are refused with -3.
TEST(TexteFormule, JuxtapositionMeansProduct) {
    verifie({
        {"(a)2", 0, "(* [a] 2)"},
        {"xy", 0, "(* x y)"},
        {"x1", 0, "(* x 1)"},
        {"f(x)", 0, "(* f [x])"},
        {"2f(3);f:f", 0, "(* 2 f(3))"},
        {"vec(AB)vec(CD)", -3, ""},
        {"ab;s:a", 17, ""},
        {"x'y", 17, ""},
        {"1.5", 0, "1.5"},
        {"2.5x", 0, "(* 2.5 x)"},
    });
}

// A name between the two literal bytes keeps its blanks and keywords. It enters the variable table
// whole and comes out between the bytes the tree uses for literals. Literals may nest. A literal
// that is opened but not closed, or closed but not opened, makes the formula fail.
TEST(TexteFormule, LiteralsAreNamesWrittenInFull) {
    verifie({
        {"A\xABx y\xBB", 0, "(* A \xF9x y\xFA)", "<F9>x<20>y<FA>|~p|A"},
        {"\xABpi\xBB+\xAB"
         "et\xBB",
         0,
         "(+ \xF9pi\xFA \xF9"
         "et\xFA)",
         "<F9>et<FA>|<F9>pi<FA>|~p"},
        {"\xAB\xAB"
         "a\xBB"
         "b\xBB",
         0,
         "\xF9\xF9"
         "a\xFA"
         "b\xFA",
         "<F9><F9>a<FA>b<FA>|~p"},
        {"\xABx+1", 121, "", "~p"},
        {"2\xABx+1", 17, "", "~p"},
        {"x\xBB+1", 17, "", "~p|x"},
    });
}

// Bytes with no meaning in a formula make the parse fail. They are not skipped, and they are not
// read as an end or as a code. A lone ~ is an ordinary variable name.
TEST(TexteFormule, RawBytesAreNotTakenForCodes) {
    verifie({
        // A control byte is not a variable, nor a blank.
        {"a\tb", 121, ""},
        {"a\rb", 121, ""},
        // A typed 0xFF does not end the formula early.
        {"a\xFF+1", 17, ""},
        {"x~", 0, "(* x ~)", "~p|~|x"},
    });
}

TEST(TexteFormule, FullNameTables) {
    std::string lettres;
    for (char c = 'a'; c <= 'z'; ++c)
        lettres += std::string(1, c) + ",";
    lettres += "A,B,C,D,E"; // with "~p", 32 names
    // The full table the first three cases expect: ~p first, then the capitals and letters in
    // reverse, with a missing.
    const char* pleine = "~p|F|E|D|C|B|A|z|y|x|w|v|u|t|s|r|q|p|o|n|m|l|k|j|i|h|g|f|e|d|c|b";
    // All 26 letters and six capitals are used undeclared, so detection alone must overflow the
    // table as well.
    std::string somme;
    for (char c = 'a'; c <= 'z'; ++c)
        somme += std::string(1, c) + "+";
    std::string longs;
    for (char c = 'a'; c <= 'z'; ++c)
        longs += std::string("q") + c + ",";
    longs += "wa,wb,wc,wd,we";
    verifie({
        // One more name goes after "~p"; the last one, a, drops out.
        {"F;s:" + lettres + ",F", 0, "F", pleine},
        {"a;s:" + lettres + ",F", 121, "", pleine},
        {somme + "A+B+C+D+E+F", 121, "", pleine},
        // Every entry longer than x: no room, x stays a letter.
        {"x;s:" + longs + ",x", 121, "",
         "we|wd|wc|wb|wa|qz|qy|qx|qw|qv|qu|qt|qs|qr|qq|qp|qo|qn|qm|ql|qk|qj|qi|qh|qg|qf|qe|qd|qc|"
         "qb|qa|~p"},
    });
}

// The order of this list is the order of the built-in function codes: entry j must parse to a root
// whose code is j.
TEST(TexteFormule, EveryBuiltInNameHasItsCode) {
    const std::pair<const char*, const char*> appels[] = {
        {"arccos", "(x)"},
        {"arcsin", "(x)"},
        {"arctan", "(x)"},
        {"min", "(x,y)"},
        {"max", "(x,y)"},
        {"abs", "(x)"},
        {"cos", "(x)"},
        {"sin", "(x)"},
        {"tan", "(x)"},
        {"exp", "(x)"},
        {"integrale", "(x,y,z,t)"},
        {"int", "(x)"},
        {"ln", "(x)"},
        {"anp", "(x,y)"},
        {"cnp", "(x,y)"},
        {"sqrt", "(x)"},
        {"\xB5", "(x<1)"},
        {"norm", "(x)"},
        {"angle", "(x,y)"},
        {"root", "(x,y)"},
        {"dist", "(AB)"},
        {"sigma", "(x,y,z)"},
        {"prod", "(x,y,z)"},
        {"lim", "(x,y,z)"},
        {"bar", "(x)"},
        {"fleche", "(x)"},
        {"hat", "(x)"},
        {"arcor", "(x)"},
        {"arc", "(x)"},
    };
    // 29 is the length of appels, and the index doubles as the expected code.
    for (int j = 0; j < 29; ++j) {
        const std::string f = std::string(appels[j].first) + appels[j].second;
        SCOPED_TRACE(montre(f));
        ContexteFormule* ctx = nouveau_contexte(f);
        ARBREDECALCULEXT(ctx);
        EXPECT_EQ(ctx->erreur, 0);
        ASSERT_NE(ctx->racine, nullptr);
        EXPECT_EQ(ctx->racine->code, j);
        LIBEREEXT(ctx);
    }
}

// The same context is reused for a second parse. The variable table is rebuilt from the new text
// alone, valeurs is left untouched, and the counted text stays as the caller wrote it.
TEST(TexteFormule, EachParseRebuildsTheNameTables) {
    ContexteFormule* ctx = nouveau_contexte("a+b+(");
    ctx->valeurs[5] = 7.0;
    ARBREDECALCULEXT(ctx);
    EXPECT_EQ(ctx->erreur, 1);
    EXPECT_EQ(ctx->racine, nullptr);
    EXPECT_EQ(liste(ctx->nomsVariables), "~p|b|a");
    // The counted text is rewritten in place: a length byte of 2, then the two bytes.
    ctx->texte[0] = 2;
    std::memcpy(ctx->texte + 1, "2c", 2);
    ARBREDECALCULEXT(ctx);
    EXPECT_EQ(ctx->erreur, 0);
    EXPECT_EQ(liste(ctx->nomsVariables), "~p|c");
    EXPECT_EQ(ctx->valeurs[5], 7.0);
    // The caller's text is left as it was typed.
    EXPECT_EQ(vue_comptee(ctx->texte), "2c");
    LIBEREEXT(ctx);

    // Both outputs start at the opposite of the expected result, so the checks catch a CHECKSYNTAX
    // that never writes them.
    std::uint8_t ok = 1, sansVecteur = 0;
    for (const char* s : {"", "(a"}) {
        const test::Compte c(s);
        CHECKSYNTAX(c, &ok, &sansVecteur);
        EXPECT_FALSE(ok) << s;
        EXPECT_TRUE(sansVecteur) << s;
        EXPECT_EQ(SYNTAX(c), 0) << s;
    }
}

// Width of a styled text in cells: tildes and "$" codes take none.
TEST(TexteFormule, StyledTextWidthThroughTheMeasure) {
    const std::pair<const char*, int> cas[] = {
        {"$gab", 2},   {"~p", 1}, {"~~", 0},   {"a~", 1},
        {"ab$$cd", 4}, {"$$", 0}, {"$~ab", 1}, {"ab$", 2},
    };
    // Size 0 and type 0 fix the cell width LARG() that the expected widths are multiplied by.
    SETFONTTAILLEETTYPE(0, 0);
    for (const auto& [s, cellules] : cas) {
        std::int16_t haut = 0, bas = 0, largeur = 0;
        std::uint8_t ok = 0;
        ENCOMBREMENTEXPG(test::Compte(s), &haut, &bas, &largeur, &ok);
        EXPECT_TRUE(ok) << s;
        EXPECT_EQ(largeur, cellules * LARG()) << s;
    }
    // A literal variable is as wide as its name's cells.
    std::int16_t haut = 0, bas = 0, largeur = 0;
    std::uint8_t ok = 0;
    // Here the width is 2 cells: the $ code inside the name takes none, as in the styled cases
    // above.
    ENCOMBREMENTG(test::Compte("\xAB$gab\xBB"), &haut, &bas, &largeur, &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(largeur, 2 * LARG());
}

} // namespace
} // namespace vantrel
