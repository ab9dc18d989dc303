/*
 * Tests the lookup of numbered resource texts and the filling of their #k placeholders.
 * TexteRessource gives an optional text from kTableChaines, which is kept sorted by number.
 * ChaineRessource and the Arguments, Ligne and Multiligne variants build on that lookup.
 * RemplitArguments takes its values from a ';'-separated list. A value that holds ';' therefore
 * goes through MasquePointsVirgules before it joins a list, and comes back out through
 * PreleveElement and RetablitPointsVirgules.
 */
#include "resource_text.h"

#include <gtest/gtest.h>

#include "string_table.h"

namespace kormila {
namespace {

// Row 2189 holds an empty text, so only TexteRessource, not ChaineRessource, tells it apart from a
// missing row such as 9999.
TEST(StringTable, RowsCopiedByHand) {
    // Texts in code page 1252, as the engine shows and matches them.
    const std::pair<std::uint16_t, const char*> cas[] = {
        {1, "dans le &plan"},
        {140, "S&upprimer"},
        {416, "motif de non validit\xE9 non pr\xE9"
              "cis\xE9"},
        {519, "Structure satur\xE9"
              "e"},
        {557, "La suppression de #1 entra\xEEnerait\ncelle d'un objet prot\xE9g\xE9."},
        {600, "Phrase incorrecte."},
        {601, "ERREUR"},
        {2018, "#4 point de coordonn\xE9"
               "es (#2,#3) dans le rep\xE8re #1 (unit\xE9 de longueur #5)"},
        {2189, ""},
        {2248, "#5 image de #4 par l'homoth\xE9tie de centre #1 telle que #2 donne #3"},
        {2275, "couleur du fond"},
        {2303, "en boucle"},
        {4764, "La touche que vous avez choisie est\nd\xE9j\xE0 utilis\xE9"
               "e par une autre "
               "commande.\nVoulez-vous vraiment grouper des commandes?"},
        {6021, "droite"},
    };
    for (auto [numero, texte] : cas) {
        // Presence is asserted first, so the dereference that follows only runs on a text that was
        // found; a missing row stops the test and reports its number.
        ASSERT_TRUE(TexteRessource(numero)) << numero;
        EXPECT_EQ(*TexteRessource(numero), texte) << numero;
    }
    EXPECT_FALSE(TexteRessource(0));
    EXPECT_FALSE(TexteRessource(9999));
    // A missing number yields an empty string, not an error.
    EXPECT_EQ(ChaineRessource(9999), "");
    // The table is sorted, so every string is found by its number.
    for (std::size_t k = 1; k < kNombreChaines; ++k)
        ASSERT_LT(kTableChaines[k - 1].numero, kTableChaines[k].numero);
    // Every number in these two contiguous ranges must have a row; a single gap in either range
    // fails here.
    for (std::uint16_t modele = 2000; modele <= 2257; ++modele)
        EXPECT_TRUE(TexteRessource(modele)) << modele;
    for (std::uint16_t mot = 2258; mot <= 2322; ++mot)
        EXPECT_TRUE(TexteRessource(mot)) << mot;
}

// The cases give the rules. The highest placeholder takes the rest of the list, so "A;B;C" in "#1
// et #2" gives "A et B;C". A placeholder with no argument stays as written. Placeholders may
// repeat or come out of order. A lone '#' value is copied, not expanded again. A 0xFF byte in a
// value comes out as ';', and 0xFF followed by a zero byte comes out as a single 0xFF.
TEST(ResourceText, PlaceholdersAreFilledAndTheLastTakesTheRest) {
    struct Cas {
        const char* modele;
        std::string arguments;
        const char* attendu;
    };
    const Cas cas[] = {
        {"#1 et #2", "A;B;C", "A et B;C"},
        {"#1 et #2 et #3", "A;B;C;D", "A et B et C;D"},
        {"#2 puis #1", "A;B", "B puis A"},
        {"#1 et #2", "A", "A et #2"},
        {"#1", "", "#1"},
        {"sans marque", "A;B", "sans marque"},
        {"#1 #1 #2", "x;y", "x x y"},
        {"#1 et #2", "#;B", "# et B"},
        {"#1 et #2",
         "A\xFF"
         "B;C\xFF"
         "D",
         "A;B et C;D"},
        {"#1 et #2",
         std::string("\xFF\0"
                     "A;B",
                     5),
         "\xFF"
         "A et B"},
    };
    for (const auto& c : cas)
        EXPECT_EQ(RemplitArguments(c.modele, c.arguments), c.attendu) << c.modele;
    EXPECT_EQ(ChaineRessourceArguments(2024, "d1;d2;M"),
              "M point d'intersection des droites d1 et d2");
    // The third argument sets the indent, so the line is "\r\n", then three spaces, then the
    // filled text.
    EXPECT_EQ(LigneRessourceArguments(2013, "A", 3), "\r\n   A point libre");
}

TEST(ResourceText, SemicolonsAndTheirByteSurviveARoundTrip) {
    const char* valeurs[] = {"a;b", "na\xEFve", "\xFF", ";\xFF;", "\xFF\xFF;", ""};
    // Each value is masked so that it holds no ';', put first in a list, taken back out and
    // unmasked. The empty value and values made only of 0xFF and ';' bytes must come back
    // unchanged.
    for (const char* v : valeurs) {
        Texte t = TexteDe(v);
        MasquePointsVirgules(t);
        EXPECT_EQ(t.view().find(';'), std::string_view::npos);
        Texte liste = t;
        // PreleveElement cuts the list at the first ';', so a value that still held one after
        // masking would be split in two.
        liste.append(";suite", core::Overflow::Cut);
        Texte element = PreleveElement(liste);
        RetablitPointsVirgules(element);
        EXPECT_EQ(element, v);
        // Taking the element also removes it and its ';' from the list, which leaves only "suite".
        EXPECT_EQ(liste, "suite");
        // A value holding the byte 0xFF fills its placeholder unchanged.
        EXPECT_EQ(RemplitArguments("<#1><#2>", std::string(t.view()) + ";z"),
                  std::string("<") + v + "><z>");
    }
}

TEST(ResourceText, DollarsBecomeLineBreaks) {
    // Each '$' becomes the two bytes "\r\n". 260 of them would make 520 bytes, and the result is
    // held to 255.
    EXPECT_EQ(AvecSautsDeLigne("un$deux$"), "un\r\ndeux\r\n");
    EXPECT_EQ(AvecSautsDeLigne(std::string(260, '$')).size(), 255u);
    // Text 557 marks its breaks with '\n' and has no '$', so its multiline form equals the plain
    // one.
    EXPECT_EQ(ChaineRessourceMultiligne(557), ChaineRessource(557));
}

} // namespace
} // namespace kormila
