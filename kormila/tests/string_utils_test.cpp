/*
 * Checks the text helpers on small tables of inputs: taking a name or a semicolon-separated item
 * off the front of a Texte, counting and replacing substrings, upper-casing, and removing blanks
 * or chosen bytes.
 */
#include "string_utils.h"

#include <gtest/gtest.h>

namespace kormila {
namespace {

// Per these rows a name is one letter plus at most three following digits or quote marks, so
// "A1234" yields "A123" and leaves "4"; a leading blank is skipped and a following comma and blank
// are consumed. Text starting with a digit or a byte above 0x7F yields an empty name and stays
// unchanged.
TEST(Strings, TakingANameFromTheFront) {
    struct Cas {
        const char* texte;
        const char* nom;
        const char* reste;
    };
    const Cas cas[] = {
        {"A'', B", "A''", "B"}, {" A12,B", "A12", "B"}, {"A\"1'B", "A\"1'", "B"},
        {"A1234", "A123", "4"}, {"Abc", "A", "bc"},     {"12A", "", "12A"},
        {", ,", "", ""},        {"", "", ""},           {"\xC9t\xE9", "", "\xC9t\xE9"},
    };
    for (const auto& c : cas) {
        Texte t = TexteDe(c.texte);
        EXPECT_EQ(PreleveNom(t), c.nom) << c.texte;
        EXPECT_EQ(t, c.reste) << c.texte;
    }
}

TEST(Strings, TakingAnItemOfAList) {
    const std::tuple<const char*, const char*, const char*> cas[] = {
        {"A;B;C", "A", "B;C"}, {"A", "A", ""}, {";B", "", "B"}, {"A;", "A", ""}, {"", "", ""}};
    for (auto [texte, element, reste] : cas) {
        Texte t = TexteDe(texte);
        EXPECT_EQ(PreleveElement(t), element) << texte;
        EXPECT_EQ(t, reste) << texte;
    }
}

TEST(Strings, CountingAndReplacing) {
    EXPECT_EQ(NombreOccurrences("aa", "aaaaa"), 2);
    EXPECT_EQ(NombreOccurrences("", "abc"), 0);
    EXPECT_EQ(NombreOccurrences("x", "abc"), 0);
    // The last argument bounds the searched length: in "ab ab ab" the third match covers offsets 6
    // and 7, so a length of 7 cuts it off and 8 keeps it.
    EXPECT_EQ(NombreOccurrencesTexte("ab", "ab ab ab", 7), 2);
    EXPECT_EQ(NombreOccurrencesTexte("ab", "ab ab ab", 8), 3);
    EXPECT_EQ(NombreOccurrencesTexte("ab", "ab", 100), 1);

    Texte t = TexteDe("aba");
    RemplaceSousChaine(t, "a", "aa");
    EXPECT_EQ(t, "aabaa"); // inserted text is not searched again
    t = TexteDe("0123456789XY 0123456789Z");
    RemplaceSousChaine(t, "0123456789XY", "-");
    EXPECT_EQ(t, "-XY -Z"); // only the first 10 bytes of the pattern count
    t = TexteDe(std::string(200, 'a'));
    RemplaceSousChaine(t, "a", "bb");
    // Replacing 200 single bytes by two would give 400 bytes; the Texte stops at 255.
    EXPECT_EQ(t.size(), 255u);
}

TEST(Strings, BlanksCaseAndCharacterSets) {
    EXPECT_EQ(Majuscules("abc\xE9z1"), "ABC\xE9Z1");
    EXPECT_EQ(SansEspaces(" a b  c "), "abc");
    Texte t = TexteDe("  a b  ");
    OteEspacesExtremes(t);
    EXPECT_EQ(t, "a b");
    t = TexteDe("   ");
    OteEspacesExtremes(t);
    EXPECT_EQ(t, "");
    t = TexteDe("a,b;c\xFF");
    EnsembleCaracteres ensemble;
    ensemble.set(',').set(0xFF);
    OteCaracteres(t, ensemble);
    EXPECT_EQ(t, "ab;c");
}

} // namespace
} // namespace kormila
