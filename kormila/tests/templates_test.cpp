#include "templates.h"

#include <gtest/gtest.h>

#include <string>

#include "language_fixture.h"
#include "language_text.h"
#include "string_table.h"

namespace kormila {
namespace {

using test::Cp;

struct Resultat {
    std::uint16_t modele = 0;
    std::uint16_t erreur = 0;
    LignePhrase ligne;
};

Resultat Reconnait(std::string_view texte) {
    Resultat r;
    r.ligne.Ligne = TexteDe(texte);
    PreparePhrase(r.ligne);
    ReconnaitPhrase(r.ligne);
    r.modele = r.ligne.NumeroModele;
    r.erreur = r.ligne.Erreur;
    return r;
}

// Each template with its placeholders filled by plain values ("#3" becomes
// "V3") is recognised as itself, and each placeholder captures its value.
TEST(Templates, EveryTemplateFilledWithPlainValuesMatchesItself) {
    for (std::uint16_t id = kPremierModele; id <= kDernierModele; ++id) {
        const std::string modele(TexteRessource(id).value_or(""));
        if (modele.empty())
            continue; // 2189 never matches
        std::string ligne;
        for (std::size_t i = 0; i < modele.size(); ++i) {
            if (modele[i] == '#' && i + 1 < modele.size()) {
                ligne += 'V';
                ligne += modele[++i];
            } else {
                ligne += modele[i];
            }
        }
        const auto r = Reconnait(ligne);
        // Same text as an earlier template: the earlier one wins.
        std::uint16_t attendu = id;
        if (id == 2210 || id == 2211)
            attendu = static_cast<std::uint16_t>(id - 206);
        if (id == 2205)
            attendu = 2203;
        ASSERT_EQ(r.erreur, 0) << id << " " << ligne;
        EXPECT_EQ(r.modele, attendu) << ligne;
        if (attendu != id)
            continue;
        for (std::size_t i = 0; i + 1 < modele.size(); ++i)
            if (modele[i] == '#') {
                const int k = modele[i + 1] - '0';
                EXPECT_EQ(r.ligne.Captures[std::size_t(k)].view(), "V" + std::to_string(k))
                    << id << " #" << k;
            }
    }
}

TEST(Templates, CompilationKeepsSegmentsAndPlaceholderOrder) {
    const ModelePhrase& m = Modele(2009); // "#2 point libre sur le cercle #1"
    EXPECT_EQ(m.TexteModele.view(), "\\POINT LIBRE SUR LE CERCLE\\");
    EXPECT_EQ(m.NombreMarques, 2);
    EXPECT_EQ(m.NumerosMarques[1], 2);
    EXPECT_EQ(m.NumerosMarques[2], 1);
    EXPECT_EQ(m.NombreSegments, 1);
    EXPECT_EQ(m.DebutsSegments[1], 2);
    EXPECT_EQ(m.LongueursSegments[1], 25);

    const ModelePhrase& roxy = Modele(2175);
    EXPECT_EQ(roxy.TexteModele.view(), "POSITION DE ROXY:XMIN:\\,XMAX:\\,YMAX:\\");
    EXPECT_EQ(roxy.NombreSegments, 3);
    EXPECT_EQ(roxy.LongueursSegments[1], 22);
    EXPECT_EQ(roxy.LongueursSegments[2], 6);
    EXPECT_EQ(roxy.LongueursSegments[3], 6);
    EXPECT_EQ(roxy.SegmentLePlusLong, 1);

    // Among equal lengths the later segment is the longest.
    ModelePhrase egaux;
    egaux.TexteModele = core::CountedString<150>::from("ab #1 cd #2 ef", core::Overflow::Cut);
    AnalyseModele(egaux);
    EXPECT_EQ(egaux.TexteModele.view(), "AB\\CD\\EF");
    EXPECT_EQ(egaux.SegmentLePlusLong, 3);
}

TEST(Templates, NormalisationTouchesOnlyBlanksAroundItsCharacters) {
    EXPECT_EQ(NormalisePhrase("  Objet libre A , paramètre : 2  ").view(),
              "Objet libre A,paramètre:2");
    EXPECT_EQ(NormalisePhrase("a  ( b )  =  c ;  d\t e").view(), "a(b)=c ; d\t e");
    EXPECT_EQ(NormalisePhrase("x [ y ] . z").view(), "x [ y ] . z");
}

TEST(Templates, EdgeLines) {
    struct Cas {
        const char* ligne;
        std::uint16_t modele;
        const char* donnees; // joined data, "" when not checked
    };
    const Cas cas[] = {
        {"Objet libre A, paramètre: 2, 3", 2001, "A;2,3"},
        {"Objet libre A, paramètres: 2, 3", 2002, "A;2;3"},
        {"M point libre sur le cercle C1", 2009, "C1;M"},
        {"A image de  par la symétrie de centre O", 2037, "O;A"},
        {"   Segment    [AB]   ", 2056, "[AB]"},
        {"angles en degrés par défaut", 2173, ""},
        {"(a = b) = c", 2171, "c;(a=b)"},
        {"Fin de la figure", 2203, "la figure"},
        {"Position de Roxy : Xmin : -10 , Xmax : 10 , Ymax : 5", 2175, "-10;10;5"},
        {"Noms  des points non affichés ", 2190, ""},
        {"Démarrer en exécutant  3 fois les commandes K1 K2", 2218, "3;K1 K2"},
        // "(" closed by "]" balances: the two kinds are not told apart.
        {"u = (1]", 2171, "(1];u"},
    };
    for (const auto& c : cas) {
        auto r = Reconnait(Cp(c.ligne));
        ASSERT_EQ(r.erreur, 0) << c.ligne;
        EXPECT_EQ(r.modele, c.modele) << c.ligne;
        if (*c.donnees) {
            ListeDonnees(r.ligne);
            EXPECT_EQ(r.ligne.DonneesJointes.view(), Cp(c.donnees)) << c.ligne;
        }
    }
    // É is not é: the capital line matches nothing.
    EXPECT_EQ(Reconnait(Cp("ANGLES EN DÉGRÉS PAR DÉFAUT")).erreur, kPhraseIncorrecte);
    EXPECT_EQ(Reconnait(Cp("ANGLES EN DEGRÉS PAR DÉFAUT")).erreur, kPhraseIncorrecte);
    EXPECT_EQ(Reconnait(Cp("ANGLES EN DEGRéS PAR DéFAUT")).modele, 2173);
    EXPECT_EQ(Reconnait("").erreur, kPhraseIncorrecte);
    EXPECT_EQ(Reconnait("bonjour").erreur, kPhraseIncorrecte);
    // The last capture of a template that ends with a placeholder must not be empty.
    EXPECT_EQ(Reconnait("Supprimer   ").erreur, kPhraseIncorrecte);
    // Unbalanced brackets in every capture: no match.
    EXPECT_EQ(Reconnait("u) = (1").erreur, kPhraseIncorrecte);
}

TEST(Templates, JoinedDataMaskTheSemicolonsOfValues) {
    auto r = Reconnait(Cp("Objet libre A, paramètre: 1;2"));
    ASSERT_EQ(r.modele, 2001);
    ListeDonnees(r.ligne);
    EXPECT_EQ(r.ligne.DonneesJointes.view(), std::string("A;1\xFF"
                                                         "2"));
    // An empty capture after the first adds nothing, not even its ";".
    LignePhrase l;
    l.NombreCaptures = 3;
    l.Captures[1] = TexteDe("a");
    l.Captures[3] = TexteDe("c");
    ListeDonnees(l);
    EXPECT_EQ(l.DonneesJointes.view(), "a;c");
    // Without captures the data stay as they were.
    l.NombreCaptures = 0;
    ListeDonnees(l);
    EXPECT_EQ(l.DonneesJointes.view(), "a;c");
}

TEST(Templates, HostileLinesEndQuickly) {
    // Many commas and parentheses give many ways to place the segments of
    // the double-frame template; the search must still end at once.
    std::string ligne = Cp("Double cadre limitant l'image (impression ou copie) : (");
    while (ligne.size() < 250)
        ligne += "(,)>>";
    auto r = Reconnait(ligne);
    EXPECT_EQ(r.erreur, kPhraseIncorrecte);
    // Every "=" but the first and last could end the left capture.
    EXPECT_EQ(Reconnait(std::string(255, '=')).modele, 2171);
}

TEST(Templates, AttributeWords) {
    struct Cas {
        const char* mot;
        const char* cle;
    };
    const Cas cas[] = {
        {"gris foncé", "GRISFONC"},
        {"/ repère de la droite", "/REPREDELADROITE"},
        {"nom à droite", "NOMDROITE"},
    };
    for (const auto& c : cas) {
        Texte mot = TexteDe(Cp(c.mot));
        NormaliseMot(mot);
        EXPECT_EQ(mot.view(), c.cle);
    }
    EXPECT_EQ(CodeMotAttribut("GRISFONC"), 2267);
    EXPECT_EQ(CodeMotAttribut("BIDULE"), 0);
    // The 65 words give 65 different keys.
    for (std::uint16_t id = kPremierMotAttribut; id <= kDernierMotAttribut; ++id) {
        Texte mot = TexteDe(TexteRessource(id).value_or(""));
        NormaliseMot(mot);
        EXPECT_EQ(CodeMotAttribut(mot.view()), id) << mot.view();
    }

    Texte liste = TexteDe(Cp(" Rouge , Tireté,bidule truc,"));
    core::CountedString<80> mot;
    std::uint16_t code = 0;
    AttributSuivant(liste, mot, code);
    EXPECT_EQ(mot.view(), "Rouge");
    EXPECT_EQ(code, 2264);
    AttributSuivant(liste, mot, code);
    EXPECT_EQ(code, 2278);
    AttributSuivant(liste, mot, code);
    EXPECT_EQ(mot.view(), "bidule truc");
    EXPECT_EQ(code, 0);
    AttributSuivant(liste, mot, code);
    EXPECT_TRUE(mot.empty());
    EXPECT_TRUE(liste.empty());
}

// Lines through the figure's line export, as a user types them.
class LignesLues : public test::TexteFigure {};

TEST_F(LignesLues, LinesMatchTheirTemplateOrNone) {
    ASSERT_EQ(Execute({"A point libre", "B point libre", "C point libre",
                       "U unité de longueur "
                       "(vecteur unitaire "
                       "vec(A,B))"}),
              0);
    struct Cas {
        const char* ligne;
        std::uint16_t resultat;
        const char* cree; // the object the line made, with its code
        std::uint8_t code;
    };
    const Cas cas[] = {
        {"xSegment [AB]", kPhraseIncorrecte, "", 0},           // from column 1 only
        {"M milieu du segment [AB", kPhraseIncorrecte, "", 0}, // unbalanced capture
        {"Epoint libre", 0, "E", 1},                           // segments found inside words
        {"F point libre sur le segment [BC]", 0, "F", 4},      // the first template in id order
        // The length unit of a sequence, needed by its length AB, is its last
        // capture and is read.
        {"u suite définie à partir de 0 par u(n)=u(n-1)/2+AB et le premier terme 1 (unité "
         "de longueur U)",
         0, "u", 150},
    };
    for (const auto& c : cas) {
        const std::string ligne = Cp(c.ligne);
        Boites().clear();
        EXPECT_EQ(ExecuteLigneFigure(*f, ligne, 1, false), c.resultat) << c.ligne;
        if (*c.cree) {
            ASSERT_NE(Objet(c.cree), 0) << c.ligne;
            EXPECT_EQ(Entree(c.cree).CodeConstruction, c.code) << c.ligne;
        } else {
            EXPECT_EQ(Boites().size(), 1u) << c.ligne;
        }
    }
    EXPECT_EQ(Entree("u").UniteObjet, Objet("U"));
}

} // namespace
} // namespace kormila
