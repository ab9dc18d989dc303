// A figure painted once into a client's context, and the construction history
// painting a figure only up to the step reached.
#include "client_drawing.h"

#include <algorithm>
#include <string>

#include "gdi_fixture.h"
#include "interpreter.h"
#include "kormila.h"
#include "view_fixture.h"
#include "win16/gdi.h"

namespace kormila {
namespace {

using test::FigureVue;

struct Boite {
    int gauche = 1 << 30, haut = 1 << 30, droite = -1, bas = -1, encre = 0;
};

Boite Encre(const Surface& s) {
    Boite b;
    for (int y = 0; y < s.fb.height(); ++y)
        for (int x = 0; x < s.fb.width(); ++x)
            if (s.fb.pixel(x, y) != 0xFFFFFF) {
                b.gauche = std::min(b.gauche, x);
                b.haut = std::min(b.haut, y);
                b.droite = std::max(b.droite, x);
                b.bas = std::max(b.bas, y);
                ++b.encre;
            }
    return b;
}

void Triangle(FigureVue& f) {
    const int a = f.Ajoute(1, 1, "A", {-3, -2});
    const int b = f.Ajoute(1, 1, "B", {3, -2});
    const int c = f.Ajoute(1, 1, "C", {0, 3});
    f.Ajoute(2, 47, "", {}, {a, b});
    f.Ajoute(2, 47, "", {}, {b, c});
    f.Ajoute(2, 47, "", {}, {c, a});
}

TEST(DessinClient, OffsetMovesThePictureAndLeavesTheFigureAsItWas) {
    FigureVue f;
    Triangle(f);
    Surface ici(500, 400), decale(500, 400);
    PeintDansContexte(*f, ici.dc, 0, 0, 1.0, true, false);
    PeintDansContexte(*f, decale.dc, 50, 30, 1.0, true, false);
    const Boite a = Encre(ici), b = Encre(decale);
    ASSERT_GT(a.encre, 0);
    EXPECT_EQ(b.encre, a.encre);
    EXPECT_EQ(b.gauche, a.gauche + 50);
    EXPECT_EQ(b.haut, a.haut + 30);
    EXPECT_EQ(f->ContexteDessin, nullptr);
    EXPECT_FALSE(Peinture().EchelleActive);
    EXPECT_EQ(Peinture().FacteurEchelle, 1.0);
}

TEST(DessinClient, HalfScaleDrawsWithinHalfTheArea) {
    FigureVue f;
    Triangle(f);
    Surface plein(400, 300), moitie(400, 300);
    PeintDansContexte(*f, plein.dc, 0, 0, 1.0, true, false);
    PeintDansContexte(*f, moitie.dc, 0, 0, 0.5, false, false);
    const Boite a = Encre(plein), b = Encre(moitie);
    ASSERT_GT(b.encre, 0);
    // Lines scale; the point names keep their size, so the box is about half.
    EXPECT_NEAR(b.droite, a.droite / 2.0, a.droite / 10.0);
    EXPECT_NEAR(b.bas, a.bas / 2.0, a.bas / 10.0);
}

TEST(DessinClient, ClippingByComputationDropsATextWhoseAnchorIsOutside) {
    FigureVue f;
    // A point near the left edge with its label on its left: the label starts
    // outside the window. A clip region keeps the part of it inside; clipping
    // by computation drops the whole label and keeps the mark.
    f.Ajoute(1, 1, "A Centre", {-6.0, 0}, {}, 0x0440);
    Surface regions(400, 300), calcul(400, 300);
    PeintDansContexte(*f, regions.dc, 0, 0, 1.0, true, false);
    PeintDansContexte(*f, calcul.dc, 0, 0, 1.0, true, true);
    const Boite r = Encre(regions), c = Encre(calcul);
    EXPECT_GT(c.encre, 0) << "the mark";
    EXPECT_GT(r.encre, c.encre) << "the visible part of the label";
    EXPECT_LT(r.gauche, 5) << "the label reaches the edge";
    EXPECT_GT(c.gauche, 10) << "only the mark, away from the edge";
    EXPECT_FALSE(Peinture().DecoupageLogiciel) << "the mode ends with the paint";
}

TEST(DessinClient, HistoryPaintsUpToTheStepReached) {
    FigureVue f;
    Triangle(f);
    f.Prepare();
    auto encre = [&] {
        Surface s(400, 300);
        f->ContexteDessin = s.dc;
        PeintFigure(*f);
        f->ContexteDessin = nullptr;
        return Encre(s).encre;
    };
    const int tout = encre();
    f->HistoriqueActif = true;
    f->ObjetHistorique = 12; // the three points, no side yet
    const int points = encre();
    f->HistoriqueActif = false;
    EXPECT_GT(points, 0);
    EXPECT_LT(points, tout);
}

} // namespace
} // namespace kormila

namespace kormila {
namespace {

// A client measures and draws a figure's reminder with the formula library:
// the height is the library's extent above and below, and the names are drawn
// in the formulas' colour, the words in the text's.
TEST(DessinClient, ReminderMeasuredAndDrawnByTheFormulaLibrary) {
    FigureVue f;
    const unsigned char texte[] = "\x21\\Roxy;s:Roxy\\ rep\xE8re orthonormal";
    double dessus = 0, dessous = 0, largeur = 0;
    std::uint8_t ok = 0;
    ENCOMBREMENTEXP(texte, &dessus, &dessous, &largeur, &ok);
    ASSERT_EQ(ok, 1);
    EXPECT_DOUBLE_EQ(HAUTEURRAPPEL(&*f, 4), dessus + dessous);

    Surface s(400, 60);
    DESSINERAPPEL(s.dc, &*f, 4, 1, 2, 4, 0, 1, 0);
    int rouges = 0, noirs = 0;
    for (int y = 0; y < s.fb.height(); ++y)
        for (int x = 0; x < s.fb.width(); ++x) {
            rouges += s.fb.pixel(x, y) == 0xFF0000;
            noirs += s.fb.pixel(x, y) == 0x000000;
        }
    EXPECT_GT(rouges, 0) << "Roxy in the formulas' colour";
    EXPECT_GT(noirs, 0) << "the words in the text's colour";
}

// What a client gets of the reminders' measure and drawing, case by case: the
// height counts what a formula raises above the line, and colours and types
// outside the library's ranges still draw, without reaching past its tables.
TEST(DessinClient, ReminderHeightAndDrawingCaseByCase) {
    FigureVue f;
    ASSERT_EQ(ExecuteTexteFigure(*f, "k = 1/2\r\nl = 1\r\n", 1), 0);
    const int k = ObjetDeNom(*f, "k"), l = ObjetDeNom(*f, "l");
    ASSERT_NE(k, 0);
    struct Cas {
        const char* quoi;
        int objet;
    };
    for (const Cas& c :
         {Cas{"a fraction rises above the line", k}, Cas{"a plain value", l}, Cas{"Roxy", 4}}) {
        SCOPED_TRACE(c.quoi);
        unsigned char texte[256];
        PHRASEOBJETSANSATTRIBUTS(&*f, std::uint8_t(c.objet), texte);
        double dessus = 1, dessous = 0, largeur = 0;
        std::uint8_t ok = 0;
        ENCOMBREMENTEXP(texte, &dessus, &dessous, &largeur, &ok);
        ASSERT_EQ(ok, 1);
        EXPECT_LE(dessus, 0);
        EXPECT_DOUBLE_EQ(HAUTEURRAPPEL(&*f, std::uint8_t(c.objet)), dessous - dessus);
        if (c.objet == k) {
            EXPECT_LT(dessus, 0);
        }
    }

    struct Dessin {
        const char* quoi;
        std::uint8_t couleurFormule, couleurTexte, typeFormule, typeTexte;
        std::uint32_t formule, texte; // the ink of each part
    };
    const Dessin dessins[] = {
        {"ranges' bounds", 0, 14, 8, 8, 0x000000, 0xFFFF00},
        {"colours beyond the palette draw black", 16, 255, 0, 0, 0x000000, 0x000000},
        {"types beyond the faces", 4, 0, 9, 200, 0xFF0000, 0x000000},
    };
    for (const Dessin& d : dessins) {
        SCOPED_TRACE(d.quoi);
        Surface s(400, 60);
        DESSINERAPPEL(s.dc, &*f, 4, 1, 1, d.couleurFormule, d.couleurTexte, d.typeFormule,
                      d.typeTexte);
        int formule = 0, texte = 0;
        for (int y = 0; y < s.fb.height(); ++y)
            for (int x = 0; x < s.fb.width(); ++x) {
                formule += s.fb.pixel(x, y) == d.formule;
                texte += s.fb.pixel(x, y) == d.texte;
            }
        EXPECT_GT(formule, 0);
        EXPECT_GT(texte, 0);
    }
}

// A reminder broken into two lines is measured one line taller than a short
// one and drawn on two lines, with no mark for the break.
TEST(DessinClient, BrokenReminderMeasuredAndDrawnOnTwoLines) {
    FigureVue f;
    const std::string longue = "T affichage du texte: " + std::string(47, 'a') + " " +
                               std::string(25, 'b') + "\r\nA point libre\r\n";
    ASSERT_EQ(ExecuteTexteFigure(*f, longue, 1), 0);
    const int t = ObjetDeNom(*f, "T"), a = ObjetDeNom(*f, "A");
    unsigned char texte[256];
    PHRASEOBJETSANSATTRIBUTS(&*f, std::uint8_t(t), texte);
    ASSERT_NE(std::string(reinterpret_cast<char*>(texte + 1), texte[0]).find("\r  "),
              std::string::npos);
    const double deux = HAUTEURRAPPEL(&*f, std::uint8_t(t)),
                 une = HAUTEURRAPPEL(&*f, std::uint8_t(a));
    EXPECT_GT(une, 0);
    EXPECT_NEAR(deux, 2 * une, 0.01);

    auto lignesEncrees = [&](int objet, Surface& s) {
        DESSINERAPPEL(s.dc, &*f, std::uint8_t(objet), 1, 1, 4, 0, 1, 0);
        // Bands of inked rows separated by blank rows.
        int bandes = 0;
        bool avant = false;
        for (int y = 0; y < s.fb.height(); ++y) {
            bool encre = false;
            for (int x = 0; x < s.fb.width() && !encre; ++x)
                encre = s.fb.pixel(x, y) != 0xFFFFFF;
            bandes += encre && !avant;
            avant = encre;
        }
        return bandes;
    };
    Surface longueSurface(700, 80), courte(700, 80);
    EXPECT_EQ(lignesEncrees(t, longueSurface), 2);
    EXPECT_EQ(lignesEncrees(a, courte), 1);
}

} // namespace
} // namespace kormila
