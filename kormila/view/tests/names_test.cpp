// Point names, hand-drawn dashes and erase-mode texts, drawn by the drawing layer.
#include "gdi_fixture.h"
#include "view_fixture.h"

namespace kormila {
namespace {

TEST(Names, SizeOfNamesWithIndexAndPrimes) {
    struct Cas {
        const char* nom;
        int cellules, demiHauteurs; // width in cells, height in half cells
    };
    for (const Cas& c : {Cas{"A", 1, 2}, Cas{"A1", 2, 3}, Cas{"A'", 2, 2}, Cas{"A'1", 2, 3},
                         Cas{"AB", 2, 3}, Cas{"A\"12", 3, 3}}) {
        std::int16_t w = 0, h = 0;
        TailleNom(c.nom, w, h);
        EXPECT_EQ(w, c.cellules * LARG()) << c.nom;
        EXPECT_EQ(h, HAUT() + (c.demiHauteurs == 3 ? HAUT() / 2 : 0)) << c.nom;
    }
}

TEST(Names, IndexIsDrawnLoweredOneCellRight) {
    Surface nom(60, 40), morceaux(60, 40);
    DessineNom(nom.dc, 5, 5, "A1", false, false, false);
    const auto a = core::CountedString<80>::from("A", core::Overflow::Cut);
    const auto un = core::CountedString<80>::from("1", core::Overflow::Cut);
    EMESSG(morceaux.dc, a.data(), 5, 5);
    // Half a line of 15 pixels is 7.5: the index's top is rounded to 13, not 12.
    ASSERT_EQ(HAUT(), 15);
    EMESSG(morceaux.dc, un.data(), 5 + LARG(), 13);
    EXPECT_EQ(difference(nom.fb, morceaux.fb), "");
    EXPECT_GT(nom.inked(), 0);
}

// In erase mode every style code goes, the first one too: a kept colour code
// would leave part of the old text on the screen.
TEST(Names, EraseModeStripsStyleCodesFromTheFirstPosition) {
    for (const char* texte : {"$Rab", "a$Rb", "$R$Cab"}) {
        Surface efface(80, 40), simple(80, 40);
        SETTEXTECOUL(efface.dc, 0);
        DessineNom(efface.dc, 5, 5, texte, false, false, true);
        std::string sans(texte);
        for (std::size_t k; (k = sans.find('$')) != std::string::npos;)
            sans.erase(k, 2);
        SETTEXTECOUL(simple.dc, 0);
        DessineNom(simple.dc, 5, 5, sans, false, false, false);
        EXPECT_EQ(difference(efface.fb, simple.fb), "") << texte;
    }
}

TEST(Names, HandDrawnDashes) {
    struct Cas {
        int x2;
        const char* rang;
    };
    for (const Cas& c : {Cas{30, "###......###......###......###"}, Cas{2, "##............................"},
                         Cas{14, "###......###.................."}}) {
        Surface s(30, 3);
        TraitTirete(s.dc, 0, 1, c.x2, 1);
        EXPECT_EQ(s.picture(0, 1, 30, 2)[0], c.rang) << c.x2;
    }
}

} // namespace
} // namespace kormila
