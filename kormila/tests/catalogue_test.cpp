#include "catalogue.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>

#include "figure_text_cases.h"
#include "language_text.h"
#include "resource_text.h"
#include "sentence_writer.h"

namespace kormila {
namespace {

// The whole code table as the menus, the writers and the analysis rely on it:
// caption (string resource = code), template, length-unit variant (0: none),
// antecedent positions, values, expressions, genre, drawn.
TEST(Catalogue, EveryRowOfTheCodeTable) {
    struct Ligne {
        std::uint8_t code;
        const char* legende; // UTF-8; nullptr: a code without caption
        std::uint16_t modele, variante;
        std::uint8_t antecedents, valeurs, expressions, genre;
        bool dessine;
    };
    const Ligne lignes[] = {
        {1, "dans le &plan", 2013, 0, 0, 3, 1, 1, true},
        {2, "à coordonnées &entières", 2011, 0, 1, 5, 1, 1, true},
        {3, "dans un &cadre", 2010, 0, 1, 5, 1, 1, true},
        {4, "sur un &segment", 2007, 0, 2, 4, 1, 1, true},
        {5, "sur une de&mi-droite", 2012, 0, 2, 4, 1, 1, true},
        {6, "sur une &droite", 2008, 0, 2, 4, 1, 1, true},
        {7, "sur un ce&rcle", 2009, 0, 1, 4, 1, 1, true},
        {8, "sur un &arc", 2006, 0, 1, 4, 1, 1, true},
        {9, "dans le &plan", 2019, 2018, 1, 4, 2, 1, true},
        {10, "sur une &droite", 2017, 2016, 2, 3, 1, 1, true},
        {11, "sur une d&emi-droite", 2023, 0, 2, 3, 1, 1, true},
        {12, "sur un &cercle", 2015, 2014, 1, 3, 1, 1, true},
        {13, "&Intersection 2 droites", 2024, 0, 4, 2, 0, 1, true},
        {14, "&2 points", 2027, 0, 3, 2, 0, 1, true},
        {15, "&deuxième point", 2025, 0, 4, 2, 0, 1, true},
        {16, "&2 points", 2028, 0, 2, 2, 0, 1, true},
        {17, "&deuxième point", 2026, 0, 3, 2, 0, 1, true},
        {18, "&Milieu", 2020, 0, 2, 2, 0, 1, true},
        {19, "Centre de &gravité", 2029, 0, 3, 2, 0, 1, true},
        {20, "Cercle &inscrit", 2031, 0, 3, 2, 0, 1, true},
        {21, "Cercle &circonscrit", 2030, 0, 3, 2, 0, 1, true},
        {22, "&Orthocentre", 2032, 0, 3, 2, 0, 1, true},
        {23, "Cercle &prédéfini", 2033, 0, 1, 2, 0, 1, true},
        {24, "&Barycentre", 2022, 2021, 0, 0, 0, 1, true},
        {25, "&Répétition de commandes", 2122, 2121, 0, 3, 2, 20, false},
        {26, "&Courbe paramétrée", 2074, 2073, 1, 6, 5, 16, true},
        {27, "translation (&vecteur)", 2036, 2035, 1, 4, 1, 1, true},
        {28, "symétrie &axiale", 2038, 0, 3, 2, 0, 1, true},
        {29, "symétrie &centrale", 2037, 0, 2, 2, 0, 1, true},
        {30, "&homothétie (centre-rapport)", 2041, 2040, 2, 3, 1, 1, true},
        {31, "h&omothétie (centre-point-image)", 2042, 0, 4, 2, 0, 1, true},
        {32, "&projection orthogonale", 2039, 0, 3, 2, 0, 1, true},
        {33, "&rotation (angle mesuré)", 2044, 2043, 2, 3, 1, 1, true},
        {34, "rotation (angle &3 points)", 2045, 0, 5, 2, 0, 1, true},
        {35, "&transformation déjà créée", 2053, 0, 2, 2, 0, 1, true},
        {36, "&similitude (centre, angle, rapport)", 2047, 2046, 2, 4, 2, 1, true},
        {37, "s&imilitude (centre, point, image)", 2048, 0, 4, 2, 0, 1, true},
        {38, "définies par &2 points", 2057, 0, 2, 4, 0, 3, true},
        {39, "&Parallèle", 2058, 0, 3, 4, 0, 3, true},
        {40, "Perpen&diculaire", 2059, 0, 3, 4, 0, 3, true},
        {41, "&Médiatrice", 2064, 0, 2, 4, 0, 3, true},
        {42, "&Bissectrice", 2054, 0, 3, 4, 0, 3, true},
        {43, "&Image d'une droite", 2052, 0, 3, 4, 0, 3, true},
        {44, "point-&coefficient directeur", 2061, 2060, 2, 5, 1, 3, true},
        {45, "définie par une &équation", 2063, 2062, 1, 7, 4, 3, true},
        {46, "De&mi-droites", 2055, 0, 2, 4, 0, 4, true},
        {47, "&Segments", 2056, 0, 2, 0, 0, 2, true},
        {48, "Défini par centre et &rayon", 2079, 0, 1, 4, 1, 5, true},
        {49, "Défini par centre et un &point", 2078, 0, 2, 3, 0, 5, true},
        {50, "&Circonscrit", 2080, 0, 3, 3, 0, 5, true},
        {51, "&Inscrit", 2081, 0, 3, 3, 0, 5, true},
        {52, "Défini par centre et une &tangente", 2082, 0, 3, 3, 0, 5, true},
        {53, "Défini par un &diamètre", 2083, 0, 2, 3, 0, 5, true},
        {54, "I&mage d'un cercle", 2034, 0, 2, 3, 0, 5, true},
        {55, "&Demi-cercle", 2075, 0, 2, 9, 0, 6, true},
        {56, "&Arc défini par extrémités et cercle", 2077, 0, 3, 9, 0, 6, true},
        {57, "A&rc défini par extrémités et centre", 2076, 0, 3, 9, 0, 6, true},
        {58, "&Lieu d'un point", 2072, 2071, 2, 2, 1, 16, true},
        {59, "Graphe d'une &fonction prédéfinie", 2093, 2092, 2, 4, 3, 16, true},
        {60, "&Polygone défini par ses sommets", 2067, 0, 0, 0, 0, 12, true},
        {61, "&Régulier avec centre et sommet", 2066, 2065, 2, 1, 1, 12, true},
        {62, "Défini par une &diagonale", 2068, 0, 2, 4, 0, 11, true},
        {63, "Défini par des &coordonnées", 2070, 2069, 1, 8, 4, 11, true},
        {64, "&Translation (vecteur)", 2096, 2095, 0, 6, 1, 15, false},
        {65, "Symétrie &axiale", 2099, 0, 2, 6, 0, 15, false},
        {66, "Symétrie &centrale", 2098, 0, 1, 6, 0, 15, false},
        {67, "&Rotation (Angle mesuré)", 2104, 2103, 1, 7, 1, 15, false},
        {68, "Rotation (angle &3 points)", 2105, 0, 4, 6, 0, 15, false},
        {69, "&Homothétie (centre-rapport)", 2101, 2100, 1, 6, 1, 15, false},
        {70, "H&omothétie (centre-point-image)", 2102, 0, 3, 6, 0, 15, false},
        {71, "Com&posée de 2 transformations", 2097, 0, 2, 6, 0, 15, false},
        {72, "&Similitude (centre, angle, rapport)", 2107, 2106, 1, 8, 2, 15, false},
        {73, "S&imilitude (centre, point, image)", 2108, 0, 3, 6, 0, 15, false},
        {74, "Variable &entière libre dans un intervalle", 2147, 2146, 0, 5, 3, 8, false},
        {75, "Variable &réelle libre dans un intervalle", 2149, 2148, 0, 5, 3, 8, false},
        {76, "&Longueur d'un segment", 2128, 0, 2, 1, 0, 8, false},
        {77, "&Rayon d'un cercle", 2129, 0, 1, 1, 0, 8, false},
        {78, "Aire d'un &triangle", 2135, 0, 3, 1, 0, 8, false},
        {79, "&Coefficient directeur", 2127, 0, 3, 1, 0, 8, false},
        {80, "&Distance d'un point à une droite", 2130, 0, 3, 1, 0, 8, false},
        {81, "&Produit scalaire", 2134, 0, 0, 5, 2, 8, false},
        {82, "&Abscisse d'un point sur une droite", 2136, 0, 3, 1, 0, 8, false},
        {83, "Angle &géométrique", 2133, 0, 3, 1, 0, 8, false},
        {84, "Angle de &vecteurs", 2132, 2131, 0, 5, 2, 8, false},
        {85, "A&bscisse d'un point dans le plan", 2138, 0, 2, 1, 0, 8, false},
        {86, "&Ordonnée d'un point dans le plan", 2140, 0, 2, 1, 0, 8, false},
        {87, "Ab&scisse d'un vecteur", 2138, 2137, 1, 3, 1, 8, false},
        {88, "Ordo&nnée d'un vecteur", 2140, 2139, 1, 3, 1, 8, false},
        {89, "Calcul &algébrique", 2171, 2170, 0, 1, 1, 8, false},
        {90, "&Fonction numérique", 2145, 2144, 0, 1, 1, 9, false},
        {91, "&Cadre", 2124, 0, 2, 4, 0, 19, true},
        {92, "&Repère", 2126, 2125, 1, 12, 4, 7, true},
        {93, "&Unité de longueur", 2157, 2156, 0, 3, 1, 10, false},
        {94, "&expression vectorielle", 2171, 2170, 0, 2, 1, 14, false},
        {95, "donné par ses &coordonnées", 2159, 2158, 1, 4, 2, 14, false},
        {96, "&Variable numérique déjà définie", 2160, 0, 1, 3, 1, 17, true},
        {97, "&Coordonnées d'un point", 2161, 0, 2, 5, 1, 17, true},
        {98, "&Equation d'une droite", 2162, 0, 3, 6, 1, 17, true},
        {99, "Equation &réduite d'une droite", 2164, 0, 3, 6, 1, 17, true},
        {100, "Création &itérative", 2110, 0, 0, 0, 0, 20, false},
        {101, "Dessin en &bloc", 2111, 0, 0, 0, 0, 20, false},
        {102, "Dessin par &étapes", 2112, 0, 0, 0, 0, 20, false},
        {103, "&Trace", 2115, 0, 0, 0, 0, 20, false},
        {104, "&Affectation", 2116, 0, 0, 0, 0, 20, false},
        {105, "&Mémorisation de position", 2114, 0, 0, 0, 0, 20, false},
        {106, "A&ffectation aléatoire", 2113, 0, 0, 0, 0, 20, false},
        {107, "&Zoom sur point", 2118, 0, 1, 1, 1, 20, false},
        {111, "munie d'un &repère", 2091, 2090, 1, 7, 2, 3, true},
        {112, "à a&bscisse entière", 2049, 0, 2, 4, 1, 1, true},
        {113, "Trace à la &demande", 2119, 0, 0, 0, 0, 20, false},
        {114, "Sélection pour pilotage au &clavier", 2120, 0, 1, 0, 0, 20, false},
        {115, "Variable r&éelle libre", 2166, 0, 0, 2, 1, 8, false},
        {116, "Variable e&ntière libre", 2165, 0, 0, 2, 1, 8, false},
        {117, "défini par &droite-point", 2141, 0, 3, 4, 0, 21, true},
        {118, "défini par &inéquation", 2143, 2142, 1, 7, 4, 21, true},
        {119, "&Sortie d'un mode Trace", 2123, 0, 0, 0, 0, 20, false},
        {120, "Courbe en coordonnées &polaires", 2085, 2084, 1, 5, 4, 16, true},
        {121, "&Graphe d'une fonction", 2089, 2088, 1, 5, 4, 16, true},
        {122, "Graphe d'une &suite", 2087, 2086, 2, 4, 2, 16, true},
        {149, "&Suite non récurrente", 2155, 2154, 0, 2, 2, 22, false},
        {150, "Suite récurrente d'ordre &1", 2153, 2152, 0, 6, 3, 22, false},
        {151, "Suite récurrente d'ordre &2", 2151, 2150, 0, 8, 4, 22, false},
        {152, "Tra&nslation (point-image)", 2109, 0, 2, 6, 0, 15, false},
        {153, "tra&nslation (point-image)", 2050, 0, 3, 2, 0, 1, true},
        {173, "&nommée définie par 2 points", 2094, 0, 2, 4, 0, 3, true},
        {174, "&Longueur d'un segment", 2167, 0, 2, 4, 1, 17, true},
        {175, "&Aire d'un triangle", 2168, 0, 3, 4, 1, 17, true},
        {176, "&Mesure d'un angle géométrique", 2169, 0, 3, 4, 1, 17, true},
        {177, "projection sur droite parallèlement à droite", 2051, 0, 5, 2, 0, 1, true},
        {178, "&Texte", 2003, 0, 0, 2, 0, 17, true},
        {208, nullptr, 2249, 0, 0, 2, 0, 1, false},
        {209, nullptr, 2250, 0, 0, 4, 0, 3, false},
        {210, nullptr, 2251, 0, 0, 3, 0, 5, false},
        {211, nullptr, 2252, 0, 0, 1, 0, 8, false},
        {212, nullptr, 2253, 0, 0, 2, 0, 14, false},
        {213, nullptr, 2254, 0, 0, 10, 0, 7, false},
        {214, nullptr, 2255, 0, 0, 1, 0, 10, false},
        {215, nullptr, 2256, 0, 0, 6, 0, 15, false},
        {216, nullptr, 2257, 0, 0, 9, 0, 6, false},
    };
    std::set<int> codes;
    for (const auto& l : lignes) {
        SCOPED_TRACE(int{l.code});
        codes.insert(l.code);
        auto row = LigneCommande(l.code);
        ASSERT_TRUE(row);
        std::uint16_t modele = 0;
        std::uint8_t a = 99, v = 99, e = 99, g = 99;
        DescriptionCommande(l.code, modele, a, v, e, g);
        EXPECT_EQ(modele, l.modele);
        EXPECT_EQ(a, l.antecedents);
        EXPECT_EQ(v, l.valeurs);
        EXPECT_EQ(e, l.expressions);
        EXPECT_EQ(g, l.genre);
        EXPECT_EQ(row->dessine, l.dessine);
        EXPECT_EQ(ModelePhraseCommande(l.code, false), l.modele);
        EXPECT_EQ(ModelePhraseCommande(l.code, true), l.variante ? l.variante : l.modele);
        EXPECT_EQ(NombreAntecedentsCommande(l.code), l.antecedents);
        EXPECT_EQ(NombreExpressionsCommande(l.code), l.expressions);
        EXPECT_EQ(GenreCommande(l.code), l.genre);
        if (l.legende) {
            EXPECT_EQ(std::string(ChaineRessource(l.code).view()), test::Cp(l.legende));
        }
        // Reading the sentence back gives the code, or the point or number form
        // of a shared sentence.
        const int lu = l.code == 87 ? 85 : l.code == 88 ? 86 : l.code == 94 ? 89 : l.code;
        EXPECT_EQ(CommandeDeModele(l.modele), lu);
        if (l.variante) {
            EXPECT_EQ(CommandeDeModele(l.variante), lu);
        }
    }
    // No other code has a row.
    for (int code = 0; code < 256; ++code)
        EXPECT_EQ(LigneCommande(static_cast<std::uint8_t>(code)).has_value(), codes.count(code) > 0)
            << code;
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
    const std::tuple<int, int, const char*> cas[] = {
        {1, 6005, "point"},
        {2, 0, nullptr},
        {3, 6021, "droite"},
        {4, 0, nullptr},
        {5, 6006, "cercle"},
        {6, 6007, "arc de cercle"},
        {7, 6008, "repère"},
        {8, 6009, "nombre réel"},
        {9, 6010, "fonction"},
        {10, 6011, "unité de longueur"},
        {11, 6012, "rectangle"},
        {12, 6013, "polygone"},
        {13, 0, nullptr},
        {14, 6014, "vecteur"},
        {15, 6015, "transformation"},
        {16, 6016, "courbe"},
        {17, 6017, "affichage"},
        {18, 0, nullptr},
        {19, 6018, "cadre"},
        {20, 6019, "commande"},
        {21, 6020, "demi-plan"},
        {22, 6023, "suite"},
        {23, 0, nullptr},
        {0, 0, nullptr},
        {255, 0, nullptr},
    };
    for (auto [genre, nom, texte] : cas) {
        EXPECT_EQ(NomGenre(static_cast<std::uint8_t>(genre)), nom) << genre;
        if (texte) {
            EXPECT_EQ(std::string(ChaineRessource(static_cast<std::uint16_t>(nom)).view()),
                      test::Cp(texte))
                << genre;
        }
    }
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
// the point or number form, the data then tell a vector apart, an object with a
// length unit is written with the template's variant, and the two templates
// that belong to no code make nothing.
TEST_F(CatalogueParTexte, SentencesGiveTheirCodeAndAreWrittenBack) {
    struct Cas {
        const char* ligne;
        const char* objet;
        std::uint8_t code; // 0: no object made
        std::uint8_t genre;
        const char* ecrite; // the definition written back; nullptr: the line itself
    };
    const Cas cas[] = {
        {"a abscisse de A (repère Roxy)", "a", 85, 8, nullptr},
        {"a abscisse de vec(A,B) (repère Roxy)", "a", 87, 8, nullptr},
        {"b ordonnée de B (repère Roxy)", "b", 86, 8, nullptr},
        {"b ordonnée de vec(A,B) (repère Roxy)", "b", 88, 8, nullptr},
        {"k = 2", "k", 89, 8, nullptr},
        {"vec(w) = vec(A,B)", "vec(w)", 94, 14, nullptr},
        {"vec(w) = vec(i)+vec(j)", "vec(w)", 94, 14, nullptr},
        {"M image de A par l'homothétie de centre O telle que B donne C", "M", 31, 1,
         "M image de A par l'homothétie de centre O transformant B en C"},
        {"M point de coordonnées (1,2) dans le repère Roxy", "M", 9, 1, nullptr},
        {"M point de coordonnées (AB,2) dans le repère Roxy (unité de longueur U)", "M", 9, 1,
         nullptr},
        // A unit that no datum measures with is not kept.
        {"M point de coordonnées (1,2) dans le repère Roxy (unité de longueur U)", "M", 9, 1,
         "M point de coordonnées (1,2) dans le repère Roxy"},
        {"U unité de longueur liée au repère Roxy", "U", 0, 0, nullptr},
        {"z (touche Z) zoom sur le point A, rapport 2 (unité de longueur Uoxy)", "z", 0, 0,
         nullptr},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.ligne);
        InitialiseFigure(*f);
        for (const char* l : {"A=(1,0)", "B=(2,0)", "C=(3,0)", "O=(0,0)"})
            Applique(l);
        Applique("U unité de longueur (vecteur unitaire vec(A,C))");
        const int avant = f->NombreObjets;
        const std::uint16_t erreur = Ligne(c.ligne);
        if (c.code == 0) {
            EXPECT_GT(erreur, 516);
            EXPECT_EQ(f->NombreObjets, avant);
            continue;
        }
        ASSERT_NE(Objet(c.objet), 0);
        EXPECT_EQ(Entree(c.objet).CodeConstruction, c.code);
        EXPECT_EQ(Entree(c.objet).GenreObjet, c.genre);
        EXPECT_EQ(LigneDefinition(*f, Objet(c.objet)), "\r\n" + Cp(c.ecrite ? c.ecrite : c.ligne));
    }
}

} // namespace
} // namespace kormila::test
