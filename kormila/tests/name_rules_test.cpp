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
    const Cas cas[] = {
        {1, "A", 0, ""},         {1, "A1'", 625, ""},   {1, "A'1", 0, ""},   {1, "x", 623, ""},
        {1, "X", 0, ""},         {3, "y", 623, ""},     {1, "AB", 624, ""},  {5, "AB", 0, ""},
        {22, "u", 0, ""},        {22, "n", 579, ""},    {22, "un", 579, ""}, {5, "PIA", 628, "PI"},
        {8, "Cos1", 628, "COS"}, {5, "ABCDE", 621, ""}, {5, "", 621, ""},    {5, "1A", 622, ""},
        {9, "f'", 624, ""},      {8, "k'", 0, ""},      {14, "u12", 0, ""},  {14, "u12a", 626, ""},
        {1, "A\"", 0, ""},
    };
    for (const auto& c : cas) {
        std::uint16_t erreur = 0;
        ArgumentErreur2.clear();
        VerifieNomObjet(c.genre, c.nom, erreur);
        EXPECT_EQ(erreur, c.erreur) << c.nom << " genre " << int(c.genre);
        if (*c.argument2) {
            EXPECT_EQ(ArgumentErreur2.view(), c.argument2) << c.nom;
        }
    }
    std::uint16_t bloque = 600;
    VerifieNomObjet(1, "1", bloque);
    EXPECT_EQ(bloque, 600);
}

TEST(NameRules, KeyNames) {
    const std::pair<const char*, int> cas[] = {
        {"espace", 32}, {"CTRL-B", 0}, {"CTRL-M", 0},   {"CTRL-Z", 154}, {"ctrl-a", 129},
        {"z", 90},      {"7", 55},     {"AUCUNE", 255}, {"F1", 0},       {"CTRL-AB", 0},
    };
    for (auto [nom, code] : cas)
        EXPECT_EQ(CodeTouche(nom), code) << nom;
    std::uint8_t code = 1;
    std::uint16_t erreur = 0;
    ToucheDonnee("F1", code, erreur);
    EXPECT_EQ(erreur, 581);
    EXPECT_EQ(ArgumentErreur1.view(), "F1");
}

TEST(NameRules, PointTokensComeOffTheFrontOfTheText) {
    std::string texte = " ,A1'B\"C";
    std::string nom;
    std::uint16_t erreur = 0;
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
}

TEST(NameRules, VectorNamesAndReservedWords) {
    std::string nom = "VeC(w)";
    std::uint16_t erreur = 0;
    NomDeVec(nom, erreur);
    EXPECT_EQ(nom, "w");
    EXPECT_EQ(erreur, 0);
    nom = "w";
    NomDeVec(nom, erreur);
    EXPECT_EQ(erreur, 568);
    EXPECT_EQ(ArgumentErreur1.view(), "w");
    EXPECT_TRUE(ContientMotReserve("xsqrt"));
    EXPECT_EQ(ArgumentErreur2.view(), "SQRT");
    EXPECT_FALSE(ContientMotReserve("ABC"));
}

TEST(NameRules, KeyAlreadyUsedByAnotherCommand) {
    test::FigureDeTest f;
    const int k1 = f.Ajoute(20, 119, "c1", {});
    const int k2 = f.Ajoute(20, 119, "c2", {});
    FixeToucheCommande('K', f->ObjetsFigure[k1]);
    FixeToucheCommande('L', f->ObjetsFigure[k2]);
    EXPECT_TRUE(ToucheDejaUtilisee(*f, 'K', k2));
    EXPECT_FALSE(ToucheDejaUtilisee(*f, 'K', k1));
    EXPECT_FALSE(ToucheDejaUtilisee(*f, 'M', 0));
}

} // namespace
} // namespace kormila
