/*
 * Tests the rules for object names, key names, reserved words, vector names and type suffixes,
 * plus the yes-no question and the check for a key shared between commands. Each checker takes an
 * error word by reference and does nothing when it already holds an error. Results come back
 * through that word and through the message arguments ArgumentErreur1 and ArgumentErreur2, so a
 * test clears an argument before any case that must prove it was set. The figure fixture builds
 * objects for the key test.
 */
#include "name_rules.h"

#include <gtest/gtest.h>

#include "error_report.h"
#include "figure_fixture.h"
#include "style.h"

namespace kormila {
namespace {

TEST(NameRules, NamesFollowTheRulesOfTheirGenre) {
    struct Cas {
        std::uint8_t genre;
        const char* nom;
        std::uint16_t erreur;
        const char* argument2;
    };
    // Each case gives a genre, a name, the error expected and, when not empty, the reserved word
    // expected in ArgumentErreur2.
    const Cas cas[] = {
        {1, "A", 0, ""},
        {1, "A1'", 625, ""},
        {1, "A'1", 0, ""},
        {1, "x", 623, ""},
        {1, "X", 0, ""},
        {3, "y", 623, ""},
        {1, "AB", 624, ""},
        {5, "AB", 0, ""},
        {22, "u", 0, ""},
        {22, "n", 579, ""},
        {22, "un", 579, ""},
        {5, "PIA", 628, "PI"},
        {8, "Cos1", 628, "COS"},
        {5, "ABCDE", 621, ""},
        {5, "", 621, ""},
        {5, "1A", 622, ""},
        {9, "f'", 624, ""},
        {8, "k'", 0, ""},
        {14, "u12", 0, ""},
        {14, "u12a", 626, ""},
        {1, "A\"", 0, ""},
        {5, "ABCD", 0, ""},
        {1, "'A", 622, ""},
        {8, "x", 0, ""},
        {5, "y", 0, ""},
        {4, "x", 0, ""},
        {14, "x", 0, ""},
        {22, "N", 0, ""},
        {3, "dd", 624, ""},
        {4, "hA", 624, ""},
        {14, "uv", 624, ""},
        {9, "fg", 0, ""},
        {9, "f\"", 624, ""},
        {5, "C'", 0, ""},
        {5, "C_", 624, ""},
        {1, "A''", 625, ""},
        {1, "A12x", 626, ""},
        {1, "A123", 0, ""},
        {5, "AB'", 625, ""},
        {5, "ABC'", 626, ""},
        {5, "AB1C", 0, ""},
        {5, "SINT", 628, "SIN"},
        {5, "EXPI", 628, "EXP"},
        {5, "MINT", 628, "MIN"},
        {5, "et", 628, "ET"},
        {5, "Ou1", 628, "OU"},
        {5, "Rac", 628, "RAC"},
        {5, "Vec", 628, "VEC"},
        {5, "ln", 628, "LN"},
        {5, "Nor", 0, ""},
        {5, "NET", 628, "ET"},
        {1, "ABCDEFGHIJKL", 621, ""},
        {5,
         "\xE9"
         "a",
         622, ""},
        {22, "1", 622, ""},
        {22, "u1", 579, ""},
        {8, "e", 0, ""},
        {1, "Pi", 624, ""},
        {9, "sin", 628, "SIN"},
        {8, "ETPI", 628, "PI"},
        {5, "ca'b", 625, ""},
    };
    for (const auto& c : cas) {
        std::uint16_t erreur = 0;
        // Cleared on every pass so a word left over from an earlier case cannot make the check
        // pass.
        ArgumentErreur2.clear();
        VerifieNomObjet(c.genre, c.nom, erreur);
        EXPECT_EQ(erreur, c.erreur) << c.nom << " genre " << int(c.genre);
        if (*c.argument2) {
            EXPECT_EQ(ArgumentErreur2.view(), c.argument2) << c.nom;
        }
    }
    // Genre 1 refuses "1", yet a word that already holds 600 is left untouched.
    std::uint16_t bloque = 600;
    VerifieNomObjet(1, "1", bloque);
    EXPECT_EQ(bloque, 600);
}

TEST(NameRules, KeyNames) {
    // Control letters give 128 plus the letter's rank, so ctrl-a is 129 and CTRL-Z is 154, except
    // that B, M and anything after one letter give 0; single letters give their upper-case code
    // ('z' is 90).
    const std::pair<const char*, int> cas[] = {
        {"espace", 32},  {"CTRL-B", 0}, {"CTRL-M", 0},   {"CTRL-Z", 154}, {"ctrl-a", 129},
        {"z", 90},       {"7", 55},     {"AUCUNE", 255}, {"F1", 0},       {"CTRL-AB", 0},
        {"aucune", 255}, {"Z", 90},     {"ctrl-c", 131}, {"CTRL-L", 140}, {"CTRL-N", 142},
        {"CTRL-", 0},    {"CTRL-1", 0}, {"", 0},         {" ", 0},        {"ENTREE", 0},
    };
    for (auto [nom, code] : cas)
        EXPECT_EQ(CodeTouche(nom), code) << nom;
    std::uint8_t code = 1;
    std::uint16_t erreur = 0;
    // On a refused key the error is 581 and the key's text goes to ArgumentErreur1.
    ToucheDonnee("F1", code, erreur);
    EXPECT_EQ(erreur, 581);
    EXPECT_EQ(ArgumentErreur1.view(), "F1");
    erreur = 0;
    ToucheDonnee("ctrl-z", code, erreur);
    EXPECT_EQ(code, 154);
    EXPECT_EQ(erreur, 0);
}

// The first word of the list is named, whatever its place in the name.
TEST(NameRules, ReservedWordsInListOrder) {
    const char* mots[] = {"MIN", "MAX", "NORM", "DIST", "ANP",  "CNP", "ABS", "COS", "SIN", "TAN",
                          "EXP", "INT", "LN",   "PI",   "SQRT", "VEC", "ET",  "OU",  "NON", "RAC"};
    for (const char* mot : mots) {
        ArgumentErreur2.clear();
        EXPECT_TRUE(ContientMotReserve(mot)) << mot;
        EXPECT_EQ(ArgumentErreur2.view(), mot);
    }
    // With several words inside, the earlier in the list wins: ETPI holds ET and PI, and PI comes
    // first in the list; matching ignores case, as "pia" shows.
    const std::pair<const char*, const char*> cas[] = {
        {"ETPI", "PI"}, {"pia", "PI"}, {"EXPI", "EXP"}, {"Net", "ET"}};
    for (auto [nom, mot] : cas) {
        EXPECT_TRUE(ContientMotReserve(nom)) << nom;
        EXPECT_EQ(ArgumentErreur2.view(), mot) << nom;
    }
}

// A stopping error already in the word is left alone, and so are the results.
TEST(NameRules, AStoppingErrorSkipsVectorAndKeyNames) {
    std::string nom = "vec(u)";
    std::uint16_t erreur = 530;
    NomDeVec(nom, erreur);
    EXPECT_EQ(nom, "vec(u)");
    EXPECT_EQ(erreur, 530);
    nom = "u";
    NomDeVec(nom, erreur);
    EXPECT_EQ(erreur, 530);
    // The code keeps 7 and ArgumentErreur1 stays empty, proving nothing was read.
    for (const char* touche : {"A", "F1"}) {
        std::uint8_t code = 7;
        ArgumentErreur1.clear();
        ToucheDonnee(touche, code, erreur);
        EXPECT_EQ(erreur, 530) << touche;
        EXPECT_EQ(code, 7) << touche;
        EXPECT_EQ(ArgumentErreur1.view(), "") << touche;
    }
    std::string texte = "AB";
    nom = "Q";
    PreleveDonnee(texte, nom, erreur);
    EXPECT_EQ(texte, "AB");
    EXPECT_EQ(nom, "Q");
    EXPECT_EQ(erreur, 530);
}

TEST(NameRules, TypeNameAfterAnObjectName) {
    // The genre's type name is added as " (name)"; genre 2 adds an empty pair of brackets.
    const struct {
        const char* nom;
        std::uint8_t genre;
        const char* texte;
    } cas[] = {
        {"c", 5, "c (cercle)"},
        {"u", 14, "u (vecteur)"},
        {"K1", 20, "K1 (commande)"},
        {"k", 8,
         "k (nombre r\xE9"
         "el)"},
        // Segments and half-lines have no type name.
        {"AB", 2, "AB ()"},
    };
    for (const auto& c : cas) {
        auto texte = core::CountedString<80>::from(c.nom, core::Overflow::Cut);
        AjouteNomGenre(texte, c.genre);
        EXPECT_EQ(texte.view(), c.texte);
    }
}

TEST(NameRules, PointTokensComeOffTheFrontOfTheText) {
    std::string texte = " ,A1'B\"C";
    std::string nom;
    std::uint16_t erreur = 0;
    // Each call skips leading spaces and commas, takes one name and leaves the rest in texte.
    PreleveDonnee(texte, nom, erreur);
    EXPECT_EQ(nom, "A1'");
    PreleveDonnee(texte, nom, erreur);
    EXPECT_EQ(nom, "B\"");
    PreleveDonnee(texte, nom, erreur);
    EXPECT_EQ(nom, "C");
    PreleveDonnee(texte, nom, erreur);
    EXPECT_EQ(nom, "");
    EXPECT_EQ(erreur, 0);
    texte = "1A";
    PreleveDonnee(texte, nom, erreur);
    EXPECT_EQ(erreur, 622);
    // A letter and at most three digits or quotes; letters end the name.
    const struct {
        const char *texte, *nom, *reste;
        std::uint16_t erreur;
    } cas[] = {
        {"A'''1B", "A'''", "1B", 0}, {"A1234", "A123", "4", 0}, {"  , ", "", "", 0},
        {"-B", "", "-B", 622},       {"AbC", "A", "bC", 0},     {"", "", "", 0},
        {"1AB", "", "1AB", 622},     {"A B", "A", " B", 0},     {"A1\"'B", "A1\"'", "B", 0},
    };
    for (const auto& c : cas) {
        texte = c.texte;
        // Seeded with "?" so each case shows that nom is always overwritten, even with an empty
        // name on error.
        nom = "?";
        erreur = 0;
        PreleveDonnee(texte, nom, erreur);
        EXPECT_EQ(erreur, c.erreur) << c.texte;
        EXPECT_EQ(nom, c.nom) << c.texte;
        EXPECT_EQ(texte, c.reste) << c.texte;
    }
}

TEST(NameRules, VectorNamesAndReservedWords) {
    std::string nom = "VeC(w)";
    std::uint16_t erreur = 0;
    // The vec( ) wrapper is matched without regard to case, and only the name inside is kept.
    NomDeVec(nom, erreur);
    EXPECT_EQ(nom, "w");
    EXPECT_EQ(erreur, 0);
    nom = "w";
    // A bare name is refused with 568, and the refused text goes to ArgumentErreur1.
    NomDeVec(nom, erreur);
    EXPECT_EQ(erreur, 568);
    EXPECT_EQ(ArgumentErreur1.view(), "w");
    EXPECT_TRUE(ContientMotReserve("xsqrt"));
    EXPECT_EQ(ArgumentErreur2.view(), "SQRT");
    EXPECT_FALSE(ContientMotReserve("ABC"));
    const std::pair<const char*, const char*> vecteurs[] = {
        {"vec(u)", "u"},    {"VEC(u)", "u"},
        {"Vec(u1)", "u1"},  {"vec(abcdefghijkl)", "abcdefghij"},
        {"vec(u", nullptr}, {"vect(u)", nullptr},
        {"vec()", nullptr},
    };
    for (auto [texte, vecteur] : vecteurs) {
        nom = texte;
        erreur = 0;
        NomDeVec(nom, erreur);
        if (vecteur) {
            EXPECT_EQ(erreur, 0) << texte;
            EXPECT_EQ(nom, vecteur);
        } else {
            EXPECT_EQ(erreur, 568) << texte;
            EXPECT_EQ(ArgumentErreur1.view(), texte);
        }
    }
    auto texte = core::CountedString<80>::from("A", core::Overflow::Cut);
    AjouteNomGenre(texte, 1);
    EXPECT_EQ(texte.view(), "A (point)");
    // 78 letters plus " (" fill the 80 characters, and the cut drops the rest of the suffix.
    texte = core::CountedString<80>::from(std::string(78, 'a'), core::Overflow::Cut);
    AjouteNomGenre(texte, 1);
    EXPECT_EQ(texte.view(), std::string(78, 'a') + " (");
}

TEST(NameRules, TheYesNoQuestion) {
    test::GardeServices<ServicesFenetres> garde(Fenetres());
    // Static so the lambdas, which capture nothing, can record the call.
    static std::string question, legende;
    static UINT style;
    static HWND proprietaire;
    static HWND focus;
    Fenetres().MessageBox = [](HWND h, const char* t, const char* l, UINT s) {
        proprietaire = h;
        question = t;
        legende = l;
        style = s;
        return int(kIDYES);
    };
    Fenetres().GetFocus = [] { return reinterpret_cast<HWND>(0x42); };
    Fenetres().SetFocus = [](HWND h) {
        focus = h;
        return h;
    };
    bool oui = false;
    QuestionOuiNon(std::string(100, 'q'), oui);
    EXPECT_TRUE(oui);
    // The question is cut to 80 characters; there is no caption and no owner window.
    EXPECT_EQ(question, std::string(80, 'q'));
    EXPECT_EQ(legende, "");
    EXPECT_EQ(proprietaire, nullptr);
    EXPECT_EQ(style & 0x000F, UINT(kMB_YESNO));
    EXPECT_EQ(style & kMB_TASKMODAL, UINT(kMB_TASKMODAL));
    // The focus goes back to the window that held it before the question.
    EXPECT_EQ(focus, reinterpret_cast<HWND>(0x42));
}

TEST(NameRules, KeyAlreadyUsedByAnotherCommand) {
    test::FigureDeTest f;
    const int k1 = f.Ajoute(20, 119, "c1", {});
    const int k2 = f.Ajoute(20, 119, "c2", {});
    FixeToucheCommande('K', f->ObjetsFigure[k1]);
    FixeToucheCommande('L', f->ObjetsFigure[k2]);
    // True only when a command other than the given index holds the key: k1 holds K, so asking for
    // k2 finds it and asking for k1 does not.
    EXPECT_TRUE(ToucheDejaUtilisee(*f, 'K', k2));
    EXPECT_FALSE(ToucheDejaUtilisee(*f, 'K', k1));
    EXPECT_FALSE(ToucheDejaUtilisee(*f, 'M', 0));
    // Only commands hold a key: another object's style word is no key.
    const int point = f.Ajoute(1, 1, "A", {0, 0});
    f->ObjetsFigure[point].StyleObjet = 'M';
    EXPECT_FALSE(ToucheDejaUtilisee(*f, 'M', 0));
    // Commands without a key share none.
    FixeToucheCommande(kAucuneTouche, f->ObjetsFigure[k1]);
    FixeToucheCommande(kAucuneTouche, f->ObjetsFigure[k2]);
    EXPECT_FALSE(ToucheDejaUtilisee(*f, kAucuneTouche, k2));
}

} // namespace
} // namespace kormila
