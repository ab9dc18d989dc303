#include "style.h"

#include <gtest/gtest.h>

#include "catalogue.h"
#include "figure_text_cases.h"
#include "resource_text.h"

namespace kormila {
namespace {

TEST(Style, NamePositionTurnsClockwiseBackToTheLeft) {
    std::uint16_t s = kStyleNomGauche | 0x0403;
    const std::uint16_t depart = s;
    const std::uint16_t vus[] = {
        kStyleNomGauche | kStyleNomDessus,  kStyleNomDessus,
        kStyleNomDroite | kStyleNomDessus,  kStyleNomDroite,
        kStyleNomDroite | kStyleNomDessous, kStyleNomDessous,
        kStyleNomGauche | kStyleNomDessous, kStyleNomGauche,
    };
    for (auto position : vus) {
        AppliqueStyle(22, s, false);
        EXPECT_EQ(s & 0xF0, position);
        EXPECT_EQ(s & ~0xF0, 0x0403);
    }
    EXPECT_EQ(s, depart);
    std::uint16_t sansPosition = 0;
    AppliqueStyle(22, sansPosition, false);
    EXPECT_TRUE(NomAGauche(sansPosition));
}

TEST(Style, CommandsChangeTheWord) {
    struct Cas {
        int commande;
        bool courbe;
        std::uint16_t avant, apres;
    };
    const Cas cas[] = {
        {7, false, 0x4F05, 0x4F07},  {16, false, 0x0E01, 0x0001}, {17, false, 0x0A00, 0x0400},
        {18, false, 0x0800, 0x0600}, {19, false, 0x0400, 0x0A00}, {21, false, 0x0000, 0x0E00},
        {23, true, 0x0300, 0x0800},  {23, false, 0x0300, 0x0000}, {24, true, 0x0100, 0x0A00},
        {25, true, 0x0B00, 0x0000},  {25, false, 0x0200, 0x0100}, {26, true, 0x0900, 0x0200},
        {26, false, 0x0900, 0x0900}, {27, false, 0x2800, 0x0400}, {28, false, 0x2C00, 0x0000},
        {29, false, 0x0C00, 0x2C00}, {29, false, 0x0400, 0x2000}, {30, false, 0x0000, 0x0C00},
        {31, false, 0x2001, 0x0001}, {32, false, 0x0031, 0x2071}, {33, false, 0x00F0, 0x2000},
        {34, false, 0, 0x2050},      {35, false, 0, 0x2060},      {36, false, 0, 0x2040},
        {37, false, 0, 0x2010},      {38, false, 0, 0x2020},      {39, false, 0, 0x2030},
        {40, false, 0x0001, 0x4001}, {41, false, 0x4001, 0x0001}, {42, false, 0x1234, 0x1234},
        {-1, false, 0x1234, 0x1234},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.commande);
        std::uint16_t s = c.avant;
        AppliqueStyle(c.commande, s, c.courbe);
        EXPECT_EQ(s, c.apres);
    }
}

TEST(Style, ReadersOfDashedCurvesAndFillings) {
    // A dashed thick curve draws solid and thin.
    EXPECT_EQ(StyleTrait(0x0300, true), 0);
    EXPECT_EQ(EpaisseurTrait(0x0300, true), 1);
    EXPECT_EQ(StyleTrait(0x0300, false), 2);
    EXPECT_EQ(EpaisseurTrait(0x0300, false), 2);
    EXPECT_EQ(EpaisseurTrait(0x0200, true), 2);
    const int hachures[] = {0, 3, 4, 5, 2, 0, 1, 0};
    for (int genre = 0; genre <= 7; ++genre) {
        const auto s = static_cast<std::uint16_t>(genre << 4);
        EXPECT_EQ(StyleHachures(s), hachures[genre]) << genre;
        EXPECT_EQ(GenreBrosse(s), genre >= 1 && genre <= 6 ? 2 : 0) << genre;
        EXPECT_EQ(RempliCouleurFond(s), genre == 7) << genre;
    }
    EXPECT_TRUE(MarqueFine(0x0200));
    EXPECT_TRUE(MarqueEpaisse(0x0600));
    EXPECT_FALSE(MarqueDessinee(0x0800));
    EXPECT_FALSE(EstDessine(0x4000));
}

TEST(Style, AttributeWordsRebuildTheStyleTheyDescribe) {
    struct Cas {
        std::uint8_t genre, code;
        std::initializer_list<std::uint16_t> mots;
        std::uint16_t attendu;
    };
    const Cas cas[] = {
        {1, 1, {}, 0x0400},
        {1, 1, {2264, 2310, 2312, 2315}, 0x0254},
        {1, 1, {2276, 2277}, 0x0800},
        {1, 1, {2311, 2275}, 0x060F},
        {16, 26, {}, 0x0800},
        {16, 26, {2292, 2279}, 0x0200},
        {16, 122, {2309, 2308}, 0x0800},
        {5, 48, {2278, 2287}, 0x2110},
        {5, 48, {2291, 2290}, 0x6070},
        {7, 92, {2280, 2282, 2281}, 0x2C00},
        {3, 38, {2274, 2290, 2307}, 0x000E},
        {3, 38, {2259, 2260}, 0x000F},
    };
    for (const auto& c : cas) {
        std::uint16_t s = StyleInitialAttributs(c.genre, c.code);
        for (auto mot : c.mots)
            EXPECT_TRUE(AppliqueMotAttribut(mot, s, c.genre == 16)) << mot;
        EXPECT_EQ(s, c.attendu) << int{c.code};
    }
    std::uint16_t s = 0x1234;
    for (std::uint16_t mot : {2258, 2293, 2297, 2305, 2316, 2322, 2323, 2257})
        EXPECT_FALSE(AppliqueMotAttribut(mot, s, false)) << mot;
    EXPECT_EQ(s, 0x1234);
}

TEST(Style, PaletteAndItsWords) {
    const std::tuple<int, COLORREF, const char*> cas[] = {
        {0, RGB(0, 0, 0), ""},
        {1, RGB(0, 0, 255), "bleu"},
        {6, RGB(192, 192, 192), "gris"},
        {7, RGB(128, 128, 128), "gris fonc\xE9"},
        {8, RGB(128, 128, 0), "jaune fonc\xE9"},
        {13, RGB(128, 0, 128), "rose fonc\xE9"},
        {14, RGB(255, 255, 0), "jaune"},
        {15, RGB(255, 255, 255), "couleur du fond"},
        {16, RGB(0, 0, 0), ""},
        {255, RGB(0, 0, 0), ""},
    };
    for (auto [index, rvb, mot] : cas) {
        EXPECT_EQ(CouleurRVB(static_cast<std::uint8_t>(index)), rvb) << index;
        EXPECT_EQ(ChaineRessource(MotCouleur(static_cast<std::uint8_t>(index))), mot) << index;
    }
}

TEST(Flags, ProtectionAlwaysDropsTheRedefinitionException) {
    ObjetFigure o{};
    o.CodeConstruction = 1;
    o.Drapeaux = kDrapeauSaufRedefinition | kDrapeauProtege;
    ChangeDrapeau(kDrapeauProtege, false, o);
    EXPECT_EQ(o.Drapeaux, 0);
    o.Drapeaux = kDrapeauSaufRedefinition;
    ChangeDrapeau(kDrapeauProtege, true, o);
    EXPECT_EQ(o.Drapeaux, kDrapeauProtege);
    o.Drapeaux = kDrapeauSaufRedefinition;
    ChangeDrapeau(kDrapeauBloque, true, o);
    EXPECT_EQ(o.Drapeaux, kDrapeauSaufRedefinition | kDrapeauBloque);
    EXPECT_TRUE(LibreBloque(o));
    o.IndicePrototype = 2;
    EXPECT_FALSE(LibreBloque(o));
    EXPECT_TRUE(PilotageInterdit(o));
}

TEST(CommandKey, KeyCodeLivesInTheLowByteAndHasAName) {
    const std::pair<int, const char*> cas[] = {{129, "CTRL-A"}, {154, "CTRL-Z"}, {255, "AUCUNE"},
                                               {32, "ESPACE"},  {'K', "K"},      {155, "\x9B"}};
    for (auto [touche, nom] : cas) {
        ObjetFigure o{};
        o.StyleObjet = 0xFF00;
        FixeToucheCommande(static_cast<std::uint8_t>(touche), o);
        EXPECT_EQ(o.StyleObjet, touche);
        EXPECT_EQ(ToucheCommande(o), touche);
        EXPECT_EQ(NomToucheCommande(o), nom);
    }
}

} // namespace
} // namespace kormila

namespace kormila::test {
namespace {

class StyleParTexte : public CasDeTexte {};

// Styles as new objects get them and as attribute lines set them: each line
// starts again from the defaults of the object's kind.
TEST_F(StyleParTexte, NewObjectsAndAttributeLines) {
    struct Cas {
        std::vector<std::string> lignes;
        const char* objet;
        std::uint16_t style;
        bool courbe = false;
    };
    const char* courbe = "c courbe définie par Y=X, X décrivant [-1,1] (50 points, repère Roxy)";
    const char* graphe = "g graphe de la suite u sur [0,5] (repère Roxy)";
    const char* suite = "u suite définie à partir de 0 par u(n)=n";
    const Cas cas[] = {
        {{"A=(0,0)"}, "A", 0x400},
        {{courbe}, "c", 0x800, true},
        {{suite, graphe}, "g", 0x200, true},
        {{"A=(0,0)", "B=(4,0)", "C=(0,3)", "P point libre sur le segment [AB]",
          "M milieu du segment [PC]", "l lieu du point M, pilote P (50 points)"},
         "l",
         0,
         true},
        {{"A=(0,0)", "B=(4,0)", "Segment [AB]",
          "Objet dessinable AB, particularités: rouge, tireté, trait épais"},
         "AB",
         0x304},
        {{"A=(0,0)", "Objet dessinable A, particularités: marque fine"}, "A", 0x200},
        {{"A=(0,0)", "Objet dessinable A, particularités: marque épaisse"}, "A", 0x600},
        {{"A=(0,0)", "Objet dessinable A, particularités: marque non dessinée"}, "A", 0},
        {{"A=(0,0)", "Objet dessinable A, particularités: nom au-dessus, nom à droite"},
         "A",
         0x490},
        {{"A=(0,0)", "Objet dessinable A, particularités: nom non dessiné"}, "A", 0xC00},
        {{"A=(0,0)", "Objet dessinable A, particularités: rouge",
          "Objet dessinable A, particularités: non dessiné"},
         "A",
         0x4400},
        {{"A=(0,0)", "B=(1,0)", "C cercle de centre A passant par B",
          "Objet dessinable C, particularités: hachures horizontales"},
         "C",
         0x2050},
        {{"A=(0,0)", "B=(1,0)", "C cercle de centre A passant par B",
          "Objet dessinable C, particularités: rempli avec la couleur du fond"},
         "C",
         0x2070},
        {{"A=(0,0)", "B=(1,0)", "C cercle de centre A passant par B",
          "Objet dessinable C, particularités: bleu, rempli avec la couleur du bord"},
         "C",
         0x2001},
        {{"A=(0,0)", "R repère (A,vec(i),vec(j)) (graduations: 1,1)",
          "Objet dessinable R, particularités: avec quadrillage, avec marques numériques"},
         "R",
         0x2C00},
        {{"A=(0,0)", "R repère (A,vec(i),vec(j)) (graduations: 1,1)",
          "Objet dessinable R, particularités: non gradué"},
         "R",
         0x400},
        {{courbe, "Objet dessinable c, particularités: points non liés, tireté"}, "c", 0x100, true},
        {{suite, graphe, "Objet dessinable g, particularités: points fins"}, "g", 0, true},
        {{"A=(0,0)", "Objet dessinable A, particularités: couleur du fond"}, "A", 0x40F},
        {{"A=(0,0)", "Objet dessinable A, particularités: blanc"}, "A", 0x40F},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.lignes.back());
        InitialiseFigure(*f);
        for (const auto& l : c.lignes)
            Applique(l);
        ASSERT_NE(Objet(c.objet), 0);
        EXPECT_EQ(Entree(c.objet).StyleObjet, c.style) << std::hex << Entree(c.objet).StyleObjet;
        EXPECT_EQ(Entree(c.objet).EstCourbe, c.courbe);
    }
    // Roxy hidden hides o and its axes too, and drawn again shows them.
    InitialiseFigure(*f);
    Applique("Objet dessinable Roxy, particularités: rouge, non dessiné");
    for (int i = 1; i <= 3; ++i)
        EXPECT_TRUE(f->ObjetsFigure[std::size_t(i)].StyleObjet & 0x4000) << i;
    Applique("Objet dessinable Roxy, particularités: dessiné");
    for (int i = 1; i <= 4; ++i)
        EXPECT_FALSE(f->ObjetsFigure[std::size_t(i)].StyleObjet & 0x4000) << i;
}

} // namespace
} // namespace kormila::test
