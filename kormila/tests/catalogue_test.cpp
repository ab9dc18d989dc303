#include "catalogue.h"

#include <gtest/gtest.h>

#include <set>

#include "figure_text_cases.h"

namespace kormila {
namespace {

TEST(Catalogue, RowsMatchTheTableCopiedByHand) {
    struct Ligne {
        std::uint8_t code;
        std::uint16_t modele;
        bool variante;
        std::uint8_t antecedents, valeurs, expressions, genre;
        bool dessine;
    };
    // Rows copied from the table of construction codes.
    const Ligne lignes[] = {
        {1, 2013, false, 0, 3, 1, 1, true},    {13, 2024, false, 4, 2, 0, 1, true},
        {26, 2074, true, 1, 6, 5, 16, true},   {63, 2070, true, 1, 8, 4, 11, true},
        {92, 2126, true, 1, 12, 4, 7, true},   {107, 2118, false, 1, 1, 1, 20, false},
        {151, 2151, true, 0, 8, 4, 22, false}, {177, 2051, false, 5, 2, 0, 1, true},
        {178, 2003, false, 0, 2, 0, 17, true}, {216, 2257, false, 0, 9, 0, 6, false},
    };
    for (const auto& l : lignes) {
        SCOPED_TRACE(int{l.code});
        auto row = LigneCommande(l.code);
        ASSERT_TRUE(row);
        EXPECT_EQ(row->modele, l.modele);
        EXPECT_EQ(row->avecVariante, l.variante);
        EXPECT_EQ(row->antecedents, l.antecedents);
        EXPECT_EQ(row->valeurs, l.valeurs);
        EXPECT_EQ(row->expressions, l.expressions);
        EXPECT_EQ(row->genre, l.genre);
        EXPECT_EQ(row->dessine, l.dessine);
        EXPECT_EQ(NombreAntecedentsCommande(l.code), l.antecedents);
        EXPECT_EQ(NombreExpressionsCommande(l.code), l.expressions);
        EXPECT_EQ(GenreCommande(l.code), l.genre);
    }
}

TEST(Catalogue, CodesWithoutARowSetNothing) {
    for (std::uint8_t code : {0, 108, 110, 123, 148, 154, 172, 179, 205, 206, 207, 217, 255}) {
        EXPECT_FALSE(LigneCommande(code)) << int{code};
        std::uint16_t modele = 7;
        std::uint8_t a = 7, v = 7, e = 7, g = 7;
        DescriptionCommande(code, modele, a, v, e, g);
        EXPECT_EQ(modele + a + v + e + g, 35);
    }
}

TEST(Catalogue, LengthUnitVariantsAreTheThirtyNineCodes) {
    const std::set<int> avecVariante = {9,  10, 12, 24, 25, 26,  27,  30,  33,  36,  44,  45,  58,
                                        59, 61, 63, 64, 67, 69,  72,  74,  75,  84,  87,  88,  89,
                                        90, 92, 93, 94, 95, 111, 118, 120, 121, 122, 149, 150, 151};
    for (int code = 0; code < 256; ++code) {
        auto row = LigneCommande(static_cast<std::uint8_t>(code));
        if (!row)
            continue;
        const bool variante = avecVariante.count(code) > 0;
        EXPECT_EQ(ModelePhraseCommande(row->code, true), row->modele - (variante ? 1 : 0)) << code;
        EXPECT_EQ(ModelePhraseCommande(row->code, false), row->modele) << code;
    }
    EXPECT_EQ(ModelePhraseCommande(92, true), 2125);
    EXPECT_EQ(ModelePhraseCommande(107, true), 2118);
}

TEST(Catalogue, ReverseLookupGivesTheFirstCodeOfASharedSentence) {
    const std::pair<std::uint16_t, int> cas[] = {
        {2013, 1},   {2018, 9},   {2019, 9},  {2138, 85}, {2137, 85}, {2140, 86},  {2139, 86},
        {2171, 89},  {2170, 89},  {2248, 31}, {2042, 31}, {2117, 0},  {2163, 0},   {2125, 92},
        {2249, 208}, {2257, 216}, {2000, 0},  {1999, 0},  {2258, 0},  {2094, 173},
    };
    for (auto [modele, code] : cas)
        EXPECT_EQ(CommandeDeModele(modele), code) << modele;
}

TEST(Catalogue, GenreNames) {
    const std::pair<int, int> cas[] = {{1, 6005}, {2, 0},     {3, 6021},  {4, 0},  {13, 0},
                                       {18, 0},   {19, 6018}, {22, 6023}, {23, 0}, {0, 0}};
    for (auto [genre, nom] : cas)
        EXPECT_EQ(NomGenre(static_cast<std::uint8_t>(genre)), nom) << genre;
}

TEST(Catalogue, CodeClasses) {
    const std::set<int> dessinables = [] {
        std::set<int> s;
        for (auto [a, b] : {std::pair{1, 24},
                            {26, 63},
                            {91, 92},
                            {96, 99},
                            {111, 112},
                            {117, 118},
                            {120, 122},
                            {153, 153},
                            {173, 178}})
            for (int c = a; c <= b; ++c)
                s.insert(c);
        return s;
    }();
    const std::set<int> libres = {1, 2, 3, 4, 5, 6, 7, 8, 74, 75, 112, 115, 116};
    const std::set<int> pilotables = {1, 2, 3, 4, 7, 8, 74, 75, 112};
    const std::set<int> bornes = {4, 7, 8, 74, 75};
    for (int code = 0; code < 256; ++code) {
        ObjetFigure o{};
        o.CodeConstruction = static_cast<std::uint8_t>(code);
        EXPECT_EQ(EstDessinable(o), dessinables.count(code) > 0) << code;
        EXPECT_EQ(EstLibre(o), libres.count(code) > 0) << code;
        EXPECT_EQ(EstVariableLibre(o), code == 74 || code == 75) << code;
        EXPECT_EQ(PiloteAdmissible(o), pilotables.count(code) > 0) << code;
        EXPECT_EQ(PiloteBorne(o), bornes.count(code) > 0) << code;
        // Made by a prototype: never free, whatever the code.
        o.IndicePrototype = 1;
        EXPECT_FALSE(EstLibre(o) || EstVariableLibre(o) || PiloteAdmissible(o) || PiloteBorne(o));
    }
}

} // namespace
} // namespace kormila

namespace kormila::test {
namespace {

class CatalogueParTexte : public CasDeTexte {};

// The catalogue as a figure text reaches it: the shared sentences read back as
// the point or number form, the data then tell a vector apart, and the two
// templates that belong to no code make nothing.
TEST_F(CatalogueParTexte, SentencesGiveTheirCode) {
    struct Cas {
        const char* ligne;
        const char* objet;
        std::uint8_t code; // 0: no object made
    };
    const Cas cas[] = {
        {"a abscisse de A (repère Roxy)", "a", 85},
        {"a abscisse de vec(A,B) (repère Roxy)", "a", 87},
        {"b ordonnée de B (repère Roxy)", "b", 86},
        {"k = 2", "k", 89},
        {"vec(w) = vec(A,B)", "vec(w)", 94},
        {"M image de A par l'homothétie de centre O telle que B donne C", "M", 31},
        {"U unité de longueur liée au repère Roxy", "U", 0},
        {"z (touche Z) zoom sur le point A, rapport 2 (unité de longueur Uoxy)", "z", 0},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.ligne);
        InitialiseFigure(*f);
        for (const char* l : {"A=(1,0)", "B=(2,0)", "C=(3,0)", "O=(0,0)"})
            Applique(l);
        const int avant = f->NombreObjets;
        Ligne(c.ligne);
        if (c.code == 0) {
            EXPECT_EQ(f->NombreObjets, avant);
            continue;
        }
        ASSERT_NE(Objet(c.objet), 0);
        EXPECT_EQ(Entree(c.objet).CodeConstruction, c.code);
    }
}

} // namespace
} // namespace kormila::test
