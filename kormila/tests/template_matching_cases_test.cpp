// Cases of the template compiler and the line matcher: compiled fields of
// chosen templates, prepared lines, which template a line matches and what
// each placeholder captures, brackets, and the attribute words.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "language_fixture.h"
#include "language_text.h"
#include "string_table.h"
#include "templates.h"

namespace kormila::test {
namespace {

ModelePhrase Compile(std::string_view brut) {
    ModelePhrase m;
    m.TexteModele = core::CountedString<150>::from(brut, core::Overflow::Cut);
    AnalyseModele(m);
    return m;
}

LignePhrase Prepare(std::string_view texte) {
    LignePhrase l;
    l.Ligne = TexteDe(texte);
    PreparePhrase(l);
    return l;
}

TEST(ModelesCompiles, FieldsOfChosenTemplates) {
    struct Cas {
        std::uint16_t id; // 0: the raw text below
        const char* brut;
        const char* texte; // UTF-8 of the compiled text
        std::vector<int> numeros;
        std::vector<std::pair<int, int>> segments; // start, length
        int plusLong;
    };
    const Cas cas[] = {
        {2001, "", "OBJET LIBRE\\,PARAMèTRE:\\", {1, 2}, {{1, 11}, {13, 11}}, 2},
        {2173, "", "ANGLES EN DEGRéS PAR DéFAUT", {}, {{1, 27}}, 1},
        {2116,
         "",
         "\\(TOUCHE\\)VALEUR(S)DE\\AFFECTéE(S)à\\",
         {4, 3, 2, 1},
         {{2, 7}, {10, 12}, {23, 12}},
         3},
        {2218, "", "DéMARRER EN EXéCUTANT\\FOIS LES COMMANDES\\", {1, 2}, {{1, 21}, {23, 18}}, 1},
        {2056, "", "SEGMENT\\", {1}, {{1, 7}}, 1},
        {2171, "", "\\=\\", {2, 1}, {{2, 1}}, 1},
        // "#10" reads one digit: placeholder 1, the "0" stays literal.
        {0, "#10 x #2", "\\0 X\\", {1, 2}, {{2, 3}}, 1},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.id ? std::to_string(c.id) : std::string(c.brut));
        const ModelePhrase m = c.id ? Modele(c.id) : Compile(Cp(c.brut));
        EXPECT_EQ(m.TexteModele.view(), Cp(c.texte));
        ASSERT_EQ(m.NombreMarques, c.numeros.size());
        for (std::size_t i = 0; i < c.numeros.size(); ++i)
            EXPECT_EQ(m.NumerosMarques[i + 1], c.numeros[i]) << i + 1;
        ASSERT_EQ(m.NombreSegments, c.segments.size());
        for (std::size_t j = 0; j < c.segments.size(); ++j) {
            EXPECT_EQ(m.DebutsSegments[j + 1], c.segments[j].first) << j + 1;
            EXPECT_EQ(m.LongueursSegments[j + 1], c.segments[j].second) << j + 1;
        }
        EXPECT_EQ(m.SegmentLePlusLong, c.plusLong);
    }

    // A raw text is cut to 150 characters before it is normalised.
    const ModelePhrase long_ = Compile(std::string(100, 'a') + "   " + std::string(100, 'b'));
    EXPECT_EQ(long_.TexteModele.view(), std::string(100, 'A') + " " + std::string(47, 'B'));

    // The template table is built once: a second start-up keeps the same entries.
    const ModelePhrase* avant = &Modele(2000);
    InitUniteModeles();
    EXPECT_EQ(&Modele(2000), avant);
    EXPECT_TRUE(Modele(2189).TexteModele.empty());
}

// A model sentence with more placeholders than the record holds is refused
// whole, never written past its tables, and matches no line.
TEST(ModelesCompiles, TooManyPlaceholdersNeverMatch) {
    std::string brut, ligne;
    for (int k = 1; k <= 11; ++k) {
        brut += "#" + std::to_string(k) + " mot" + std::string(1, char('a' + k)) + " ";
        ligne += "X mot" + std::string(1, char('a' + k)) + " ";
    }
    const ModelePhrase m = Compile(brut);
    EXPECT_LE(m.NombreMarques, 9);
    EXPECT_LE(m.NombreSegments, 10);
    LignePhrase l = Prepare(ligne);
    EXPECT_FALSE(CompareAuModele(m, l));
}

TEST(LignesPreparees, NormalisedAndUpperCasedColumnForColumn) {
    struct Cas {
        const char* ligne;
        const char* preparee;
        const char* majuscules;
    };
    const Cas cas[] = {
        {"Objet libre A , paramètre : 2", "Objet libre A,paramètre:2", "OBJET LIBRE A,PARAMèTRE:2"},
        {"\tA point libre ", "\tA point libre", "\tA POINT LIBRE"},
        {"a ; b [ c ] d . e | f > g", "a ; b [ c ] d . e | f > g", "A ; B [ C ] D . E | F > G"},
        {"Droite (AB)", "Droite(AB)", "DROITE(AB)"},
        {"x = ( a , b )", "x=(a,b)", "X=(A,B)"},
        {"angles en DEGRÉS é", "angles en DEGRÉS é", "ANGLES EN DEGRÉS é"},
    };
    for (const Cas& c : cas) {
        LignePhrase l;
        l.Erreur = 7;
        l.NombreCaptures = 3;
        l.Captures[12] = TexteDe("vieux");
        l.Ligne = TexteDe(Cp(c.ligne));
        PreparePhrase(l);
        EXPECT_EQ(l.LignePreparee.view(), Cp(c.preparee)) << c.ligne;
        EXPECT_EQ(l.LigneMajuscules.view(), Cp(c.majuscules)) << c.ligne;
        EXPECT_EQ(l.Erreur, 0);
        EXPECT_EQ(l.NombreCaptures, 0);
        EXPECT_TRUE(l.Captures[12].empty());
    }
    // Line fields hold at most 255 characters.
    LignePhrase l;
    l.Ligne = TexteDe(std::string(300, 'x'));
    PreparePhrase(l);
    EXPECT_EQ(l.LignePreparee.size(), 255u);
}

TEST(LignesReconnues, TemplateCapturesAndJoinedData) {
    struct Cas {
        const char* ligne;
        std::uint16_t modele; // 600: no template matches
        std::map<int, const char*> captures = {};
        const char* donnees = nullptr; // joined data when checked
    };
    const Cas cas[] = {
        // Segments are plain substrings, also inside words.
        {"SupprimerA", 2222, {{1, "A"}}},
        {"Segments [AB]", 2056, {{1, "s [AB]"}}},
        // A template that begins with a placeholder looks for its first
        // segment from column 2; one that ends with literal text must end the line.
        {"point libre", 600},
        {"A point libre xyz", 600},
        {"m point libre", 2013, {{1, "m"}}},
        // The last capture must balance; the two kinds of bracket are one.
        {"Supprimer (A", 600},
        {"Supprimer (A]", 2222, {{1, "(A]"}}},
        // An empty first capture still holds its place in the data.
        {"I point d'intersection  de la droite d et du cercle c",
         2027,
         {{1, ""}, {2, "d"}, {3, "c"}, {4, "I"}},
         ";d;c;I"},
        // Templates are tried in id order: "#2 = #1" comes before "Supprimer #1".
        {"Supprimer a=b", 2171, {{1, "b"}, {2, "Supprimer a"}}, "b;Supprimer a"},
        // A middle capture must balance: the "(" inside the angle is skipped.
        {"r image de M par la rotation de centre O et d'angle (a+b) (degré)",
         2044,
         {{1, "degré"}, {2, "O"}, {3, "(a+b)"}, {4, "M"}, {5, "r"}}},
        {"r image de M par la rotation de centre O et d'angle a+(b) (degré)",
         2044,
         {{1, "degré"}, {3, "a+(b)"}}},
        // Templates without placeholders: equality once normalised, no prefix.
        {"  Angles  en degrés   par défaut  ", 2173},
        {"Importation   active ", 2179},
        {"Angles en degrés par défaut x", 600},
        {"Mode Trace à la demande", 2233},
        {"Mode trace", 2232},
        {"ANGLES EN DEGRÉS PAR DÉFAUT", 600},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.ligne);
        LignePhrase l = Prepare(Cp(c.ligne));
        ReconnaitPhrase(l);
        if (c.modele == kPhraseIncorrecte) {
            EXPECT_EQ(l.Erreur, kPhraseIncorrecte);
            EXPECT_EQ(l.NumeroModele, 0);
            continue;
        }
        EXPECT_EQ(l.Erreur, 0);
        EXPECT_EQ(l.NumeroModele, c.modele);
        for (const auto& [k, v] : c.captures)
            EXPECT_EQ(l.Captures[std::size_t(k)].view(), Cp(v)) << "#" << k;
        if (c.donnees) {
            ListeDonnees(l);
            EXPECT_EQ(l.DonneesJointes.view(), Cp(c.donnees));
        }
    }
}

TEST(LignesReconnues, JoinedDataMaskEverySemicolonAndStopAt255) {
    LignePhrase l;
    l.NombreCaptures = 3;
    l.Captures[1] = TexteDe("a;b");
    l.Captures[2] = TexteDe("c");
    l.Captures[3] = TexteDe("d;e");
    ListeDonnees(l);
    EXPECT_EQ(l.DonneesJointes.view(), "a\xFF"
                                       "b;c;d\xFF"
                                       "e");
    l.Captures[1] = TexteDe(std::string(200, 'x'));
    l.Captures[2] = TexteDe(std::string(200, 'y'));
    ListeDonnees(l);
    EXPECT_EQ(l.DonneesJointes.view(), std::string(200, 'x') + ";" + std::string(54, 'y'));
}

TEST(Parenthesage, CountsBothKindsAsOne) {
    const std::pair<const char*, bool> cas[] = {
        {"", true}, {"(a[b])", true}, {"(a]", true}, {")(", false}, {"((a)", false}, {"a)", false},
    };
    for (const auto& [texte, attendu] : cas)
        EXPECT_EQ(ParenthesageCorrect(texte), attendu) << texte;
}

TEST(MotsAttributs, KeysIdsAndLists) {
    const std::pair<const char*, const char*> cles[] = {
        {"Rouge  Foncé", "ROUGEFONC"},
        {"Gris FONCÉ", "GRISFONC"},
    };
    for (const auto& [mot, cle] : cles) {
        Texte t = TexteDe(Cp(mot));
        NormaliseMot(t);
        EXPECT_EQ(t.view(), cle);
    }
    EXPECT_EQ(CodeMotAttribut("NOMDROITE"), 2314);
    EXPECT_EQ(CodeMotAttribut("TIRET"), 2278);
    EXPECT_EQ(CodeMotAttribut("VIOLET"), 0);
    EXPECT_EQ(CodeMotAttribut(""), 0);

    struct Pris {
        const char* mot;
        std::uint16_t code;
        const char* reste;
    };
    const auto Suite = [](const char* liste, std::vector<Pris> attendus) {
        Texte l = TexteDe(Cp(liste));
        for (const Pris& p : attendus) {
            core::CountedString<80> mot;
            std::uint16_t code = 1;
            AttributSuivant(l, mot, code);
            EXPECT_EQ(mot.view(), Cp(p.mot)) << liste;
            EXPECT_EQ(code, p.code) << liste;
            EXPECT_EQ(l.view(), Cp(p.reste)) << liste;
        }
    };
    Suite(" Nom à Droite ", {{"Nom à Droite", 2314, ""}});
    Suite("rouge,,tireté", {{"rouge", 2264, ",tireté"}, {"", 0, "tireté"}, {"tireté", 2278, ""}});
    Suite((std::string(90, 'n') + ",x").c_str(), {{std::string(80, 'n').c_str(), 0, "x"}});
}

// Through the figure's line export: a line that matches nothing is 600, shown
// under its caption; an attribute word outside the dictionary is reported.
class LignesExportees : public TexteFigure {};

TEST_F(LignesExportees, UnknownSentencesAndWords) {
    ASSERT_EQ(Ligne("A point libre"), 0);
    EXPECT_EQ(Ligne("Bonjour"), kPhraseIncorrecte);
    ASSERT_EQ(Boites().size(), 1u);
    EXPECT_EQ(Boites()[0].legende, Cp("Phrase incorrecte."));
    EXPECT_EQ(Boites()[0].texte, "Bonjour");

    Boites().clear();
    EXPECT_EQ(Ligne("Objet dessinable A, particularités: ROUGE"), 0);
    EXPECT_TRUE(Boites().empty());
    EXPECT_EQ(Ligne("Objet dessinable A, particularités: rouge, violet"), 604);
    ASSERT_FALSE(Boites().empty());
    EXPECT_EQ(Boites()[0].texte, "Mot non reconnu: violet");
}

} // namespace
} // namespace kormila::test
