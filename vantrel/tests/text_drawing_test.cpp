#include <gtest/gtest.h>

#include "test_support.h"

namespace vantrel {
namespace {

using test::Compte;
using test::PortEnregistreur;

// Counted strings for the exports.
class Dessin : public test::SurEnregistreur {};

TEST(EtatTexte, StartsAtSizeZeroPlainBlack) {
    EtatTexte e;
    EXPECT_EQ(e.larg, 8);
    EXPECT_EQ(e.haut, 15);
    EXPECT_EQ(e.fonteCourante.nom_police(), "Courier New");
    EXPECT_EQ(e.fonteCourante.hauteur, 16);
    EXPECT_EQ(e.fonteCourante.pasEtFamille, 1);
    EXPECT_EQ(e.couleurTexte, 0);
}

TEST(EtatTexte, BuildsFontsFromSizeAndType) {
    SETFONTTAILLEETTYPE(3, 6);
    const Fonte& f = etat().fonteCourante;
    EXPECT_EQ(f.nom_police(), "Courier New");
    EXPECT_EQ(f.hauteur, 20);
    EXPECT_EQ(f.largeur, 14);
    EXPECT_EQ(f.graisse, 700);
    EXPECT_EQ(f.souligne, 1);
    EXPECT_EQ(LARG(), 14);
    EXPECT_EQ(HAUT(), 18);
    EXPECT_EQ(GETFONTTYPE(), 6);
    EXPECT_EQ(GETFONTTAILLE(), 3);

    // The Symbol face keeps the flags in force and decodes to their type.
    SETFONTTAILLEETTYPE(2, 1);
    SETFONTTAILLEETTYPE(2, 8);
    EXPECT_EQ(f.nom_police(), "Symbol");
    EXPECT_EQ(f.italique, 1);
    EXPECT_EQ(f.hauteur, 20);
    EXPECT_EQ(f.largeur, 12);
    EXPECT_EQ(LARG(), 8);
    EXPECT_EQ(HAUT(), 18);
    EXPECT_EQ(GETFONTTAILLE(), 2);
    EXPECT_EQ(GETFONTTYPE(), 1);

    SETFONTTAILLEETTYPE(1, 7);
    EXPECT_EQ(GETFONTTYPE(), 7);
    EXPECT_EQ(GETFONTTAILLE(), 1);
    etat().fonteCourante.italique = 1;
    etat().fonteCourante.graisse = 700;
    etat().fonteCourante.souligne = 1;
    EXPECT_EQ(GETFONTTYPE(), 3);

    // Every size and type decodes to the codes it was built from.
    for (std::uint8_t taille = 0; taille <= 4; ++taille) {
        for (std::uint8_t type = 0; type <= 8; ++type) {
            SETFONTTAILLEETTYPE(taille, type);
            EXPECT_EQ(GETFONTTAILLE(), taille) << int(taille) << "/" << int(type);
            if (type < 8) {
                EXPECT_EQ(GETFONTTYPE(), type);
            }
        }
    }
    SETFONTTAILLEETTYPE(0, 0);
}

TEST(EtatTexte, SizeAloneKeepsPitchAndFlags) {
    SETFONTTAILLEETTYPE(0, 2);
    SETFONTTAILLE(4);
    EXPECT_EQ(etat().fonteCourante.nom_police(), "Arial");
    SETFONTTAILLE(0);
    EXPECT_EQ(etat().fonteCourante.nom_police(), "Courier New");
    EXPECT_EQ(etat().fonteCourante.hauteur, 16);
    EXPECT_EQ(etat().fonteCourante.pasEtFamille, 2);
    EXPECT_EQ(GETFONTTYPE(), 2);
    SETFONTTAILLEETTYPE(0, 0);
    EXPECT_EQ(etat().fonteCourante.pasEtFamille, 1);
    // A size above 4 only resets the face.
    SETFONTTAILLE(4);
    SETFONTTAILLE(9);
    EXPECT_EQ(etat().fonteCourante.nom_police(), "Courier New");
    EXPECT_EQ(LARG(), 26);
    SETFONTTAILLEETTYPE(0, 0);
}

TEST(EtatTexte, SavesAndRestoresFontAndCell) {
    SAUVEFONT();
    SETFONTTAILLE(4);
    RECUPEREFONT();
    EXPECT_EQ(etat().fonteCourante, EtatTexte::fonte_initiale());
    EXPECT_EQ(LARG(), 8);
    EXPECT_EQ(HAUT(), 15);
    unsigned char version[11];
    NUMERODEVERSION(version);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(version + 1), version[0]), "2.04");
}

TEST_F(Dessin, TextColourFollowsThePalette) {
    SETTEXTECOUL(dc, 12);
    EXPECT_EQ(port.etat.texte, RGB(0, 128, 128));
    EXPECT_EQ(COULEURTEXTE(), 12);
    EXPECT_EQ(GETTEXTECOUL(nullptr), 12);
}

TEST_F(Dessin, PlainTextOneCharacterPerCell) {
    EMESSG(dc, Compte("a~pb"), 10, 20);
    const auto t = port.de("texte");
    ASSERT_EQ(t.size(), 3u);
    EXPECT_EQ(t[0].texte, "a");
    EXPECT_EQ(t[0].v, (std::vector<int>{10, 20}));
    EXPECT_EQ(t[1].texte, "p");
    EXPECT_EQ(t[1].v, (std::vector<int>{18, 18}));
    EXPECT_EQ(t[1].fonte.nom_police(), "Symbol");
    EXPECT_EQ(t[2].v, (std::vector<int>{26, 20}));
    EXPECT_EQ(t[2].fonte.nom_police(), "Courier New");
    EXPECT_EQ(port.etat.fonte, PortEnregistreur::stock(gdi::SystemFont));
    EXPECT_EQ(port.vivants(), 0u);

    // A "$" is an ordinary character; an empty text touches nothing.
    port.traces.clear();
    EMESSG(dc, Compte("$"), 0, 0);
    EXPECT_EQ(port.textes(), "$");
    const std::size_t avant = port.crees.size();
    EMESSG(dc, Compte(""), 0, 0);
    EXPECT_EQ(port.crees.size(), avant);
}

TEST_F(Dessin, StyledTextCodes) {
    EMESSGSTYLE(dc, Compte("ab$$cd"), 100, 50, 0, 0);
    auto t = port.de("texte");
    ASSERT_EQ(t.size(), 4u);
    EXPECT_EQ(t[1].v, (std::vector<int>{108, 50}));
    EXPECT_EQ(t[2].v, (std::vector<int>{100, 65}));

    port.traces.clear();
    SETTEXTECOUL(dc, 9);
    EMESSGSTYLE(dc, Compte("x$ry"), 0, 0, 2, 0);
    t = port.de("texte");
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[0].couleur, RGB(0, 255, 0));
    EXPECT_EQ(t[1].couleur, RGB(255, 0, 0));
    EXPECT_EQ(t[1].v, (std::vector<int>{8, 0}));
    EXPECT_EQ(COULEURTEXTE(), 9);

    // "$<" makes 7 by 10 cells; a new line then moves down 10, not 15.
    port.traces.clear();
    EMESSGSTYLE(dc, Compte("a$<bc$$d$Ze"), 0, 0, 0, 0);
    t = port.de("texte");
    ASSERT_EQ(t.size(), 5u);
    EXPECT_EQ(t[1].v, (std::vector<int>{8, 0}));
    EXPECT_EQ(t[2].v, (std::vector<int>{15, 0}));
    EXPECT_EQ(t[2].fonte.hauteur, 14);
    EXPECT_EQ(t[3].v, (std::vector<int>{0, 10}));
    EXPECT_EQ(t[4].v, (std::vector<int>{7, 10})); // "$Z" takes no cell
    EXPECT_EQ(LARG(), 8);
    EXPECT_EQ(GETFONTTAILLE(), 0);

    // A Symbol character inside italic text is italic too, and italic goes on.
    port.traces.clear();
    EMESSGSTYLE(dc, Compte("$i~ab"), 0, 0, 0, 0);
    t = port.de("texte");
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[0].fonte.nom_police(), "Symbol");
    EXPECT_EQ(t[0].fonte.italique, 1);
    EXPECT_EQ(t[1].fonte.italique, 1);
    EXPECT_EQ(t[1].fonte.nom_police(), "Courier New");
    EXPECT_EQ(GETFONTTYPE(), 0);
    EXPECT_EQ(port.vivants(), 0u);
}

TEST_F(Dessin, BoxedStyledTextIsCentred) {
    EMESSSTYLEPAVE(dc, Compte("OK"), 0, 0, 100, 30, 0, 14, 0);
    ASSERT_EQ(port.de("rectangle").size(), 1u);
    EXPECT_EQ(port.de("texte")[0].v, (std::vector<int>{42, 7}));
    port.traces.clear();
    EMESSSTYLEPAVE(dc, Compte("$SOK"), 0, 0, 100, 30, 0, 14, 0);
    EXPECT_EQ(port.de("texte")[0].v, (std::vector<int>{42, 6}));
    port.traces.clear();
    EMESSSTYLEPAVE(dc, Compte(""), 0, 0, 100, 30, 0, 14, 0);
    EXPECT_EQ(port.de("rectangle").size(), 1u);
    EXPECT_EQ(port.etat.stylo, PortEnregistreur::stock(gdi::BlackPen));
    EXPECT_EQ(port.etat.mode, gdi::Opaque);
    EXPECT_EQ(port.vivants(), 0u);
}

TEST_F(Dessin, RectanglesBoxesAndSegments) {
    port.SetBkMode(dc, gdi::Opaque);
    DESSINERECTANGLE(dc, 1, 2, 30, 40, 3, 4);
    auto r = port.de("rectangle");
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].largeurStylo, 3);
    EXPECT_EQ(r[0].couleur, RGB(255, 0, 0));
    EXPECT_EQ(port.etat.stylo, PortEnregistreur::stock(gdi::BlackPen));
    EXPECT_EQ(port.etat.brosse, PortEnregistreur::stock(gdi::NullBrush));
    EXPECT_EQ(port.etat.mode, gdi::Opaque);

    HGDIOBJ brosse = reinterpret_cast<HGDIOBJ>(port.CreateSolidBrush(RGB(1, 2, 3)));
    port.SelectObject(dc, brosse);
    DESSINEROUNDPAVE(dc, 0.5, 0, 10, 10, 2);
    EXPECT_EQ(port.de("arrondi")[0].v, (std::vector<int>{1, 0, 10, 10, 16, 16}));
    EXPECT_EQ(port.etat.brosse, brosse);
    EXPECT_EQ(port.etat.mode, gdi::Opaque);

    DESSINESEGMENT(dc, 0, 0, 5.5, -2.5, 1, 0);
    EXPECT_EQ(port.de("ligne")[0].v, (std::vector<int>{0, 0, 6, -3}));
    port.SelectObject(dc, PortEnregistreur::stock(0));
    port.DeleteObject(brosse);
    EXPECT_EQ(port.vivants(), 0u);
}

TEST_F(Dessin, FramedTextAndBrace) {
    ENCADRECHAINE(dc, Compte("abc"), 2, 1, 0);
    EXPECT_EQ(port.de("texte")[0].v, (std::vector<int>{16, 15}));
    EXPECT_EQ(port.de("rectangle")[0].v, (std::vector<int>{12, 8, 44, 38}));

    ACCOLADE(dc, 1, 2, 4, 0);
    const auto p = port.de("polyligne")[0].v;
    ASSERT_EQ(p.size(), 22u);
    EXPECT_EQ((std::vector<int>{p[0], p[1]}), (std::vector<int>{12, 30}));
    EXPECT_EQ((std::vector<int>{p[10], p[11]}), (std::vector<int>{8, 60}));
    EXPECT_EQ((std::vector<int>{p[20], p[21]}), (std::vector<int>{12, 90}));
    EXPECT_EQ(port.vivants(), 0u);
}

} // namespace
} // namespace vantrel
