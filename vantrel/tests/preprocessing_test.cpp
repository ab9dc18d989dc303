#include <gtest/gtest.h>

#include "formula_dump.h"
#include "preprocessing.h"

namespace vantrel {
namespace {

using test::montre;

struct CasCode {
    std::string formule;
    std::string code; // shown with montre()
    std::int16_t erreur;
};

TexteCode prepare(std::string_view s) {
    TexteCode p;
    p.texte.assign(s, core::Overflow::Cut);
    prepare_texte(p);
    return p;
}

TEST(Pretraitement, CodesTheTextAsTheParserReadsIt) {
    const CasCode cas[] = {
        // "~p" is always variable 0, so the first letter found is variable 1.
        {"x\xB2", "<01>^2<FF>", 0},
        {"x ^ 2", "<01>^2<FF>", 0},
        {"rac(2)", "<8F>(2)<FF>", 0},
        {"PI+Pi", "<00>+<00><FF>", 0},
        {"2x", "2*<01><FF>", 0},
        {"2(x+1)", "2*(<01>+1)<FF>", 0},
        {"2sin(x)", "2*<87>(<01>)<FF>", 0},
        {"x y", "<02>*<01><FF>", 0},
        {"(a)(b)", "(<02>)*(<01>)<FF>", 0},
        {"x!y", "<02>!*<01><FF>", 0},
        {"12.5", "12.5<FF>", 0},
        {"2vec(AB)", "2*<F8>(AB)<FF>", 0},
        {"dist(AB)", "<94>(AB)<FF>", 0},
        {"a>=b et c<>d", "<04><F2><03><F4><02><F7><01><FF>", 0},
        // Keywords are found inside words: "beta" holds "et".
        {"beta", "<02><F4><01><FF>", 0},
        // The inserted text is not scanned again: "pii" is pi times i.
        {"pii", "<00>*<01><FF>", 0},
        {"infini", "<00><FF>", 0},
        {"a\xA7"
         "b",
         "<02><FB><01><FF>", 0},
        {"A\xABx y\xBB", "<02>*<00><FF>", 0},
        {"a+b;s:a,b", "<02>+<01><FF>", 0},
        // A declaration part without a list: nothing declared, nothing detected.
        {"a+b;", "a+b<FF>", 0},
        {"sinus(x);f:sinus", "<87>us(x)<FF>", 0},
        {"(a+b", "", 1},
        {")(", "", 0},
        {"", "", 2},
        {"   ", "", 2},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.formule);
        TexteCode p = prepare(c.formule);
        EXPECT_EQ(p.erreur, c.erreur);
        if (!c.code.empty()) {
            EXPECT_EQ(montre(p.texte.view()), c.code);
        }
    }
}

TEST(Pretraitement, LiteralsAreWholeVariableNames) {
    TexteCode p = prepare("A\xABx y\xBB");
    EXPECT_EQ(p.noms.variables[0], "\xF9x y\xFA");
    EXPECT_EQ(p.noms.variables[1], "~p");
    EXPECT_EQ(p.noms.variables[2], "A");
}

TEST(Pretraitement, DeclarationsGiveTheSameTablesInEitherOrder) {
    TexteCode a = prepare("2x+3;f:f;s:x");
    TexteCode b = prepare("2x+3;s:x;f:f");
    EXPECT_EQ(a.noms.variables, b.noms.variables);
    EXPECT_EQ(a.noms.fonctions, b.noms.fonctions);
    EXPECT_EQ(a.noms.fonctions[0], "f");
    EXPECT_EQ(a.noms.variables[1], "x");
    EXPECT_EQ(montre(a.texte.view()), "2*<01>+3<FF>");
}

TEST(Pretraitement, VariableTableKeptLongestFirst) {
    std::string decl = ";s:x1,y";
    TexteCode p = prepare("x1+x+y" + decl + ",x");
    // A new name goes before the names of its own length.
    EXPECT_EQ(p.noms.variables[0], "x1");
    EXPECT_EQ(p.noms.variables[1], "~p");
    EXPECT_EQ(p.noms.variables[2], "x");
    EXPECT_EQ(p.noms.variables[3], "y");
    EXPECT_EQ(montre(p.texte.view()), "<00>+<02>+<03><FF>");
}

TEST(Pretraitement, FullVariableTableDropsItsLastEntry) {
    std::string liste;
    for (char c = 'a'; c <= 'z'; ++c)
        liste += std::string(1, c) + ",";
    liste += "A,B,C,D,E"; // 31 one-letter names with "~p"
    TexteCode p = prepare("a;s:" + liste);
    EXPECT_FALSE(p.noms.variables[31].empty());
    const std::string derniere = p.noms.variables[31].str();
    ajoute_variable("F", p.noms);
    EXPECT_EQ(p.noms.variables[0], "~p");
    EXPECT_EQ(p.noms.variables[1], "F");
    for (const auto& v : p.noms.variables)
        EXPECT_NE(v.str(), derniere);

    // No room at all when every entry is longer: the name is dropped.
    TablesNoms longs;
    for (auto& v : longs.variables)
        v.assign("ab", core::Overflow::Cut);
    longs.variables[0].assign("zz", core::Overflow::Cut);
    ajoute_variable("q", longs);
    for (const auto& v : longs.variables)
        EXPECT_NE(v, "q");
}

TEST(Pretraitement, GrowthPastTheCapIsRefused) {
    // 128 letters become 255 bytes with their product signs: no room for the end.
    std::string lettres;
    for (int i = 0; i < 128; ++i)
        lettres += char('a' + i % 26);
    EXPECT_EQ(prepare(lettres).erreur, kErreurTexteTropLong);
    EXPECT_EQ(prepare(std::string(127, '9')).erreur, 0);
    EXPECT_EQ(prepare(std::string(255, '9')).erreur, kErreurTexteTropLong);
    EXPECT_EQ(prepare(std::string(130, '\xB2')).erreur, kErreurTexteTropLong);
}

TEST(Pretraitement, UnclosedLiteralStopsAllCoding) {
    TexteCode p = prepare("\xAB"
                          "a sin x");
    EXPECT_EQ(montre(p.texte.view()), "<F9>a<20>sin<20>x<FF>");
}

TEST(LongueurVisible, CountsCellsOfStyledText) {
    EXPECT_EQ(longueur_visible("$gab"), 2);
    EXPECT_EQ(longueur_visible("~p"), 1);
    EXPECT_EQ(longueur_visible("~~"), 0);
    EXPECT_EQ(longueur_visible("a$$b"), 2);
    EXPECT_EQ(longueur_visible("ab$"), 2);
}

} // namespace
} // namespace vantrel
