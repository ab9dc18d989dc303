/*
 * Checks the text state and the drawing exports against a recording port: font codes, the colour
 * palette, where each character lands, boxed and framed text, and the rectangle, segment and brace
 * primitives. Tests under the Dessin fixture start from size 0, type 0 and colour 0 on a fresh
 * PortEnregistreur, and end by requiring no recorded faults and an empty sauves list. The plain
 * TEST cases share the same global etat() without that fixture, so they reset it to (0, 0)
 * themselves. Most cases make one call, read the recorded traces of one kind with port.de, compare
 * coordinates, fonts and colours, then check which stock objects the context holds and that no
 * library font is left alive.
 */
#include <gtest/gtest.h>

#include "test_support.h"

namespace vantrel {
namespace {

using test::Compte;
using test::PortEnregistreur;

// Counted strings for the exports.
class Dessin : public test::SurEnregistreur {};

// The default-built state: an 8 by 15 cell, a 16-high Courier New font with pitch-and-family 1,
// and colour index 0; the size-0 cases below expect these same values.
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
    // Size 3 with type 6 gives a 20-high, 14-wide, bold, underlined Courier New with a 14 by 18
    // cell, and both codes read back from the state.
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
    // Type 8 after type 1 swaps the face to Symbol but keeps the italic, so GETFONTTYPE decodes 1
    // from the flags; the font is 12 wide while LARG stays 8, so the cell does not follow the
    // Symbol width.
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
    // GETFONTTYPE is read from the flags: italic, bold and underline set by hand on a type-7 font
    // read back as 3, with italic and bold outranking underline.
    etat().fonteCourante.italique = 1;
    etat().fonteCourante.graisse = 700;
    etat().fonteCourante.souligne = 1;
    EXPECT_EQ(GETFONTTYPE(), 3);

    // Every size and type decodes to the codes it was built from.
    for (std::uint8_t taille = 0; taille <= 4; ++taille) {
        for (std::uint8_t type = 0; type <= 8; ++type) {
            SETFONTTAILLEETTYPE(taille, type);
            EXPECT_EQ(GETFONTTAILLE(), taille) << int(taille) << "/" << int(type);
            // Type 8 is left out because a Symbol font decodes to the type of the flags it kept,
            // not to 8.
            if (type < 8) {
                EXPECT_EQ(GETFONTTYPE(), type);
            }
        }
    }
    // etat() is shared by all tests and this TEST has no fixture SetUp, so the plain state is put
    // back by hand.
    SETFONTTAILLEETTYPE(0, 0);
}

TEST(EtatTexte, SizeAloneKeepsPitchAndFlags) {
    // Type 2 (bold) then size 4 gives Arial; size 0 afterwards gives Courier New 16 high but keeps
    // pitch-and-family 2 and type 2, and only a full size-and-type call brings pitch 1 back.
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
    // Size 9 is past the table: the face returns to Courier New but the 26-wide cell of size 4
    // stays.
    SETFONTTAILLE(9);
    EXPECT_EQ(etat().fonteCourante.nom_police(), "Courier New");
    EXPECT_EQ(LARG(), 26);
    SETFONTTAILLEETTYPE(0, 0);
}

TEST(EtatTexte, SavesAndRestoresFontAndCell) {
    // One save and one restore undo size 4 entirely, bringing back both the initial font and the 8
    // by 15 cell.
    SAUVEFONT();
    SETFONTTAILLE(4);
    RECUPEREFONT();
    EXPECT_EQ(etat().fonteCourante, EtatTexte::fonte_initiale());
    EXPECT_EQ(LARG(), 8);
    EXPECT_EQ(HAUT(), 15);
    unsigned char version[11];
    // The version comes back as a counted string: byte 0 holds the length and the characters
    // follow, so it is read from version + 1.
    NUMERODEVERSION(version);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(version + 1), version[0]), "2.04");
}

// Each size and type code, from a given state, as the selected font shows it.
TEST_F(Dessin, SizeAndTypeCodesGiveTheirFonts) {
    // Each case is a name, a setup run on the context after a reset to (0, 0), and the font and
    // codes the state must then hold.
    struct Cas {
        const char* quoi;
        void (*avant)(HDC);
        test::FonteAttendue attendu;
    };
    const Cas cas[] = {
        {"taille 0",
         [](HDC) { SETFONTTAILLE(0); },
         {"Courier New", 16, 0, 400, 0, 0, 0, 1, 8, 15, 0, 0}},
        {"taille 1",
         [](HDC) { SETFONTTAILLE(1); },
         {"Courier New", 14, 7, 400, 0, 0, 0, 1, 7, 10, 1, 0}},
        {"taille 2",
         [](HDC) { SETFONTTAILLE(2); },
         {"Courier New", 20, 8, 400, 0, 0, 0, 1, 8, 18, 2, 0}},
        {"taille 3",
         [](HDC) { SETFONTTAILLE(3); },
         {"Courier New", 20, 14, 400, 0, 0, 0, 1, 14, 18, 3, 0}},
        {"taille 4",
         [](HDC) { SETFONTTAILLE(4); },
         {"Arial", 55, 16, 400, 0, 0, 0, 2, 26, 45, 4, 0}},
        {"taille seule garde le gras",
         [](HDC) {
             // Size alone after type 2 keeps the bold weight and type 2 while taking size 1's
             // height and 7 by 10 cell.
             SETFONTTAILLEETTYPE(0, 2);
             SETFONTTAILLE(1);
         },
         {"Courier New", 14, 7, 700, 0, 0, 0, 1, 7, 10, 1, 2}},
        {"symbole 0",
         [](HDC) { SETFONTTAILLEETTYPE(0, 8); },
         {"Symbol", 17, 0, 400, 0, 0, 0, 2, 8, 15, 0, 0}},
        {"symbole 1",
         [](HDC) { SETFONTTAILLEETTYPE(1, 8); },
         {"Symbol", 15, 9, 400, 0, 0, 0, 2, 7, 10, 1, 0}},
        {"symbole 2",
         [](HDC) { SETFONTTAILLEETTYPE(2, 8); },
         {"Symbol", 20, 12, 400, 0, 0, 0, 2, 8, 18, 2, 0}},
        {"symbole 3",
         [](HDC) { SETFONTTAILLEETTYPE(3, 8); },
         {"Symbol", 20, 16, 400, 0, 0, 0, 2, 14, 18, 3, 0}},
        {"symbole 4",
         [](HDC) { SETFONTTAILLEETTYPE(4, 8); },
         {"Symbol", 55, 16, 400, 0, 0, 0, 2, 26, 45, 4, 0}},
        {"symbole d'une taille hors table",
         [](HDC) {
             // Size 7 is outside the table, so with type 8 the face becomes Symbol while height,
             // width and cell stay those of size 3.
             SETFONTTAILLE(3);
             SETFONTTAILLEETTYPE(7, 8);
         },
         {"Symbol", 20, 14, 400, 0, 0, 0, 2, 14, 18, 3, 0}},
        {"type hors table",
         [](HDC) {
             // Type 9 is outside the table and clears the flags of type 5, leaving the plain
             // size-0 font.
             SETFONTTAILLEETTYPE(0, 5);
             SETFONTTAILLEETTYPE(0, 9);
         },
         {"Courier New", 16, 0, 400, 0, 0, 0, 1, 8, 15, 0, 0}},
        {"les defauts reviennent",
         [](HDC) {
             // Type 4 after type 1 drops the italic and sets only underline: flags are rebuilt
             // from each type, not added to.
             SETFONTTAILLEETTYPE(0, 1);
             SETFONTTAILLEETTYPE(0, 4);
         },
         {"Courier New", 16, 0, 400, 0, 1, 0, 1, 8, 15, 0, 4}},
        {"type seul garde la taille",
         [](HDC) {
             // A type alone keeps size 3's height, width and cell.
             SETFONTTAILLE(3);
             SETFONTTYPE(2);
         },
         {"Courier New", 20, 14, 700, 0, 0, 0, 1, 14, 18, 3, 2}},
        {"choix du type",
         [](HDC d) {
             SETFONTTAILLE(2);
             // SELECTFONTTYPE and SELECTFONTTAILLE leave the same state that setting the same size
             // and type would leave.
             SELECTFONTTYPE(d, 1);
         },
         {"Courier New", 20, 8, 400, 1, 0, 0, 1, 8, 18, 2, 1}},
        {"choix de la taille",
         [](HDC d) {
             SETFONTTAILLEETTYPE(0, 2);
             SELECTFONTTAILLE(d, 3);
         },
         {"Courier New", 20, 14, 700, 0, 0, 0, 1, 14, 18, 3, 2}},
        {"barre",
         [](HDC) { SETFONTTAILLEETTYPE(1, 7); },
         {"Courier New", 14, 7, 400, 0, 0, 1, 1, 7, 10, 1, 7}},
    };
    // Every case starts from (0, 0) so none depends on the one before it.
    for (const Cas& c : cas) {
        SETFONTTAILLEETTYPE(0, 0);
        c.avant(dc);
        test::verifie_fonte(c.attendu, c.quoi);
    }

    // The font selected into the context is the state's, every field of it.
    SELECTFONTTAILLEETTYPE(dc, 0, 0);
    // port.fontes maps each created font handle to the description it was made from, and
    // port.etat.fonte is the handle selected into the context, so this reads back what was
    // actually selected.
    const Fonte& choisie = port.fontes.at(port.etat.fonte);
    EXPECT_EQ(choisie, EtatTexte::fonte_initiale());
    EXPECT_EQ(choisie.graisse, 400);
    EXPECT_EQ(choisie.jeu, 0);
    EXPECT_EQ(choisie.precisionSortie, 4);
    EXPECT_EQ(choisie.precisionDecoupe, 0);
    EXPECT_EQ(choisie.qualite, 2);
    EXPECT_EQ(choisie.pasEtFamille, 1);
    // A caller's own font is never deleted under it: only the library's fonts go.
    HGDIOBJ propre = reinterpret_cast<HGDIOBJ>(port.CreateFontIndirect(Fonte{}));
    port.SelectObject(dc, propre);
    SELECTFONTTAILLEETTYPE(dc, 1, 2);
    EMESSG(dc, Compte("a"), 0, 0);
    EXPECT_FALSE(port.detruits.count(propre));
    port.DeleteObject(propre);
    EXPECT_EQ(port.etat.fonte, PortEnregistreur::stock(gdi::SystemFont));
    SETFONTTAILLEETTYPE(0, 0);
}

// The sixteen colours, and the colour index is not part of the saved font.
TEST_F(Dessin, ColourIndexesAndTheSavedFont) {
    // The palette in index order: SETTEXTECOUL must put entry i into the context and COULEURTEXTE
    // must return i itself.
    const COLORREF palette[16] = {
        RGB(0, 0, 0),     RGB(0, 0, 255),   RGB(0, 255, 0),     RGB(0, 255, 255),
        RGB(255, 0, 0),   RGB(255, 0, 255), RGB(192, 192, 192), RGB(128, 128, 128),
        RGB(128, 128, 0), RGB(0, 128, 0),   RGB(128, 0, 0),     RGB(0, 0, 128),
        RGB(0, 128, 128), RGB(128, 0, 128), RGB(255, 255, 0),   RGB(255, 255, 255)};
    for (std::uint8_t i = 0; i < 16; ++i) {
        SETTEXTECOUL(dc, i);
        EXPECT_EQ(port.etat.texte, palette[i]) << int(i);
        EXPECT_EQ(COULEURTEXTE(), i);
    }
    // Colour 5 is in force at the save and 2 is set after; after the restore the index is still 2
    // while the cell is back to 8, so the restore covers font and cell only.
    SETTEXTECOUL(dc, 5);
    SAUVEFONT();
    SETTEXTECOUL(dc, 2);
    SETFONTTAILLE(3);
    RECUPEREFONT();
    EXPECT_EQ(COULEURTEXTE(), 2);
    EXPECT_EQ(LARG(), 8);
    // The context's own colour is not read back.
    port.SetTextColor(dc, RGB(1, 2, 3));
    EXPECT_EQ(GETTEXTECOUL(dc), 2);
}

TEST_F(Dessin, TextColourFollowsThePalette) {
    SETTEXTECOUL(dc, 12);
    EXPECT_EQ(port.etat.texte, RGB(0, 128, 128));
    EXPECT_EQ(COULEURTEXTE(), 12);
    // GETTEXTECOUL answers from the shared index, so a null context is enough here.
    EXPECT_EQ(GETTEXTECOUL(nullptr), 12);
}

TEST_F(Dessin, PlainTextOneCharacterPerCell) {
    // Each character is its own text trace, one 8-pixel cell apart: 'a' at (10, 20); "~" takes no
    // cell and turns the next character to Symbol drawn 2 pixels higher, 'p' at (18, 18); 'b' is
    // back in Courier New at (26, 20).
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
    // After drawing, the stock system font is selected again and no library font is left alive.
    EXPECT_EQ(port.etat.fonte, PortEnregistreur::stock(gdi::SystemFont));
    EXPECT_EQ(port.vivants(), 0u);

    // A "$" is an ordinary character; an empty text touches nothing.
    port.traces.clear();
    EMESSG(dc, Compte("$"), 0, 0);
    EXPECT_EQ(port.textes(), "$");
    // An empty text creates no GDI object at all.
    const std::size_t avant = port.crees.size();
    EMESSG(dc, Compte(""), 0, 0);
    EXPECT_EQ(port.crees.size(), avant);
}

TEST_F(Dessin, StyledTextCodes) {
    // "$$" is a new line: 'b' at (108, 50) one cell right, then 'c' back at x 100 and one 15-pixel
    // cell height down, at y 65.
    EMESSGSTYLE(dc, Compte("ab$$cd"), 100, 50, 0, 0);
    auto t = port.de("texte");
    ASSERT_EQ(t.size(), 4u);
    EXPECT_EQ(t[1].v, (std::vector<int>{108, 50}));
    EXPECT_EQ(t[2].v, (std::vector<int>{100, 65}));

    port.traces.clear();
    // The call's colour 2 draws 'x' green and "$r" switches to red for 'y', while the shared index
    // 9 set before is left as it was.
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
    // Traced: 'a' at 0 in an 8 cell; after "$<" 'b' is at 8 and 'c' at 8 + 7 = 15 in a 14-high
    // font; "$$" moves to (0, 10); "$Z" advances nothing, so 'e' is at 7. Size 0 and its cell are
    // back after the call.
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
    // "$i" comes before "~", so the Symbol 'a' is italic and the following Courier 'b' stays
    // italic; the state's type is 0 again after the call.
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

// Where each character lands, in which font and colour, fonts written short
// as test::fonte writes them.
TEST_F(Dessin, StyledTextPlacesEveryCharacter) {
    // One expected drawn character: its position in pixels, its font as test::fonte writes it
    // short, and the palette index of its colour.
    struct Car {
        char c;
        int x, y;
        std::string fonte;
        int couleur;
    };
    // style picks the $-code functions and cellules makes x and y count in cells rather than
    // pixels; couleur and type are the styled calls' arguments and taille is the size set
    // beforehand.
    struct Cas {
        const char* texte;
        bool style, cellules;
        double x, y;
        int couleur, type, taille;
        std::vector<Car> attendu;
    };
    // Worked cases: 10.5 and 20.5 round to (11, 21); at size 3 "iW" sits 14 apart whatever the
    // glyph widths; cells (2, 3) give (16, 45); a trailing "$" draws nothing; each style code
    // replaces the one before, so "$g" after "$i" gives "16g", not "16ig"; the colour codes "$n"
    // to "$b" step through indexes 0 to 15.
    const Cas cas[] = {
        // Plain texts: rounded start, a "~" that ends the text is drawn in Symbol.
        {"a~p",
         false,
         false,
         10.5,
         20.5,
         0,
         0,
         0,
         {{'a', 11, 21, "16", 0}, {'p', 19, 19, "17Y", 0}}},
        {"ab~",
         false,
         false,
         0,
         0,
         0,
         0,
         0,
         {{'a', 0, 0, "16", 0}, {'b', 8, 0, "16", 0}, {'~', 16, -2, "17Y", 0}}},
        {"iW", false, false, 0, 0, 0, 0, 3, {{'i', 0, 0, "20", 0}, {'W', 14, 0, "20", 0}}},
        {"ab", false, true, 2, 3, 0, 0, 0, {{'a', 16, 45, "16", 0}, {'b', 24, 45, "16", 0}}},
        // Styled texts.
        {"ab$", true, false, 0, 0, 1, 0, 0, {{'a', 0, 0, "16", 1}, {'b', 8, 0, "16", 1}}},
        {"ab", true, false, 0, 0, 0, 2, 0, {{'a', 0, 0, "16g", 0}, {'b', 8, 0, "16g", 0}}},
        {"a$Nb", true, false, 0, 0, 0, 1, 2, {{'a', 0, 0, "20i", 0}, {'b', 8, 0, "16", 0}}},
        {"ab$rc",
         true,
         false,
         10.4,
         0,
         0,
         0,
         0,
         {{'a', 10, 0, "16", 0}, {'b', 18, 0, "16", 0}, {'c', 26, 0, "16", 4}}},
        {"a$ib$gc$Jd$Se$If$Gg$Bh$<i$Nj",
         true,
         false,
         0,
         0,
         0,
         0,
         0,
         {{'a', 0, 0, "16", 0},
          {'b', 8, 0, "16i", 0},
          {'c', 16, 0, "16g", 0},
          {'d', 24, 0, "16ig", 0},
          {'e', 32, 0, "16s", 0},
          {'f', 40, 0, "16is", 0},
          {'g', 48, 0, "16gs", 0},
          {'h', 56, 0, "16b", 0},
          {'i', 64, 0, "14b", 0},
          {'j', 71, 0, "16", 0}}},
        {"$na$kb$vc$cd$re$pf$qg$Qh$Yi$Vj$Rk$Kl$Cm$Pn$yo$bp",
         true,
         false,
         0,
         0,
         7,
         0,
         0,
         {{'a', 0, 0, "16", 0},
          {'b', 8, 0, "16", 1},
          {'c', 16, 0, "16", 2},
          {'d', 24, 0, "16", 3},
          {'e', 32, 0, "16", 4},
          {'f', 40, 0, "16", 5},
          {'g', 48, 0, "16", 6},
          {'h', 56, 0, "16", 7},
          {'i', 64, 0, "16", 8},
          {'j', 72, 0, "16", 9},
          {'k', 80, 0, "16", 10},
          {'l', 88, 0, "16", 11},
          {'m', 96, 0, "16", 12},
          {'n', 104, 0, "16", 13},
          {'o', 112, 0, "16", 14},
          {'p', 120, 0, "16", 15}}},
        {"a$Zb", true, false, 0, 0, 0, 0, 0, {{'a', 0, 0, "16", 0}, {'b', 8, 0, "16", 0}}},
        {"ab", true, true, 1, 2, 0, 0, 0, {{'a', 8, 30, "16", 0}, {'b', 16, 30, "16", 0}}},
    };
    // Each case starts from its size, type 0 and colour 3, with the traces cleared.
    for (const Cas& c : cas) {
        SETFONTTAILLEETTYPE(c.taille, 0);
        SETTEXTECOUL(dc, 3);
        port.traces.clear();
        // The four entry points: EMESSG plain in pixels, EMESS plain in cells, and their styled
        // forms EMESSGSTYLE and EMESSSTYLE.
        if (!c.style && !c.cellules)
            EMESSG(dc, Compte(c.texte), c.x, c.y);
        else if (!c.style)
            EMESS(dc, Compte(c.texte), c.x, c.y);
        else if (!c.cellules)
            EMESSGSTYLE(dc, Compte(c.texte), c.x, c.y, std::uint8_t(c.couleur),
                        std::uint8_t(c.type));
        else
            EMESSSTYLE(dc, Compte(c.texte), c.x, c.y, std::uint8_t(c.couleur),
                       std::uint8_t(c.type));
        const auto t = port.de("texte");
        ASSERT_EQ(t.size(), c.attendu.size()) << c.texte;
        for (std::size_t i = 0; i < t.size(); ++i) {
            const Car& a = c.attendu[i];
            EXPECT_EQ(t[i].texte, std::string(1, a.c)) << c.texte << " " << i;
            EXPECT_EQ(t[i].v, (std::vector<int>{a.x, a.y})) << c.texte << " " << a.c;
            EXPECT_EQ(test::fonte(t[i].fonte, true), a.fonte) << c.texte << " " << a.c;
            // Styled characters carry their own palette index; plain ones always draw in the
            // colour 3 set before the call.
            if (c.style)
                EXPECT_EQ(t[i].couleur, couleur_rvb(std::uint8_t(a.couleur)))
                    << c.texte << " " << a.c;
            else
                EXPECT_EQ(t[i].couleur, couleur_rvb(3)) << c.texte << " " << a.c;
        }
        // Size, type and colour are those of before the call.
        EXPECT_EQ(GETFONTTAILLE(), c.taille) << c.texte;
        EXPECT_EQ(GETFONTTYPE(), 0) << c.texte;
        EXPECT_EQ(COULEURTEXTE(), 3) << c.texte;
        EXPECT_EQ(port.etat.texte, couleur_rvb(3)) << c.texte;
        EXPECT_EQ(port.etat.fonte, PortEnregistreur::stock(gdi::SystemFont)) << c.texte;
    }
    SETFONTTAILLEETTYPE(0, 0);
    EXPECT_EQ(port.vivants(), 0u);
}

// A box's text is centred on its measure: every character counts, "~" too, and
// the division truncates towards zero.
TEST_F(Dessin, BoxedTextCentredOnItsMeasure) {
    // x2 and y2 are the far corner of a box starting at (0, 0); x and y are the expected start of
    // the first character.
    struct Cas {
        const char* texte;
        double x2, y2;
        int x, y;
    };
    // Worked: "OK" in a 10 by 10 box starts at ((10 - 16) / 2, (10 - 15) / 2) = (-3, -2), -2.5
    // truncated toward zero; "~p" in 100 by 30 counts both characters, (100 - 16) / 2 = 42 and (30
    // - 15) / 2 = 7.
    const Cas cas[] = {
        {"ab$$c", 100, 40, 42, 5},
        {"~p", 100, 30, 42, 7},
        {"OK", 10, 10, -3, -2},
    };
    for (const Cas& c : cas) {
        port.traces.clear();
        // The background colour is set before each call so that it can be checked to survive the
        // box fill.
        port.SetBkColor(dc, RGB(9, 9, 9));
        EMESSSTYLEPAVE(dc, Compte(c.texte), 0, 0, c.x2, c.y2, 4, 14, 0);
        const auto r = port.de("rectangle");
        ASSERT_EQ(r.size(), 1u) << c.texte;
        EXPECT_EQ(r[0].v, (std::vector<int>{0, 0, int(c.x2), int(c.y2)}));
        const auto t = port.de("texte");
        ASSERT_FALSE(t.empty()) << c.texte;
        // A first character after "~" is drawn in Symbol 2 pixels higher, as in plain text.
        EXPECT_EQ(t[0].v, (std::vector<int>{c.x, c.texte[0] == '~' ? c.y - 2 : c.y})) << c.texte;
        // Colour argument 4 gives red text.
        EXPECT_EQ(t[0].couleur, RGB(255, 0, 0));
        EXPECT_EQ(port.etat.fond, RGB(9, 9, 9));
        EXPECT_EQ(port.etat.fonte, PortEnregistreur::stock(gdi::SystemFont));
    }
    EXPECT_EQ(port.vivants(), 0u);
}

TEST_F(Dessin, BoxedStyledTextIsCentred) {
    EMESSSTYLEPAVE(dc, Compte("OK"), 0, 0, 100, 30, 0, 14, 0);
    ASSERT_EQ(port.de("rectangle").size(), 1u);
    EXPECT_EQ(port.de("texte")[0].v, (std::vector<int>{42, 7}));
    port.traces.clear();
    // With "$S" in front the text starts one pixel higher, at y 6 instead of 7.
    EMESSSTYLEPAVE(dc, Compte("$SOK"), 0, 0, 100, 30, 0, 14, 0);
    EXPECT_EQ(port.de("texte")[0].v, (std::vector<int>{42, 6}));
    port.traces.clear();
    // An empty text still draws the box, and leaves pen, mode and live fonts as any box does.
    EMESSSTYLEPAVE(dc, Compte(""), 0, 0, 100, 30, 0, 14, 0);
    EXPECT_EQ(port.de("rectangle").size(), 1u);
    EXPECT_EQ(port.etat.stylo, PortEnregistreur::stock(gdi::BlackPen));
    EXPECT_EQ(port.etat.mode, gdi::Opaque);
    EXPECT_EQ(port.vivants(), 0u);
}

TEST_F(Dessin, RectanglesBoxesAndSegments) {
    port.SetBkMode(dc, gdi::Opaque);
    // Pen width 3 and colour index 4 give a red outline; afterwards the stock black pen and the
    // null brush are selected, and the opaque mode set before is kept.
    DESSINERECTANGLE(dc, 1, 2, 30, 40, 3, 4);
    auto r = port.de("rectangle");
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].largeurStylo, 3);
    EXPECT_EQ(r[0].couleur, RGB(255, 0, 0));
    EXPECT_EQ(port.etat.stylo, PortEnregistreur::stock(gdi::BlackPen));
    EXPECT_EQ(port.etat.brosse, PortEnregistreur::stock(gdi::NullBrush));
    EXPECT_EQ(port.etat.mode, gdi::Opaque);

    // A caller's brush is selected first; the filled rounded box puts it back afterwards, unlike
    // the outline rectangle.
    HGDIOBJ brosse = reinterpret_cast<HGDIOBJ>(port.CreateSolidBrush(RGB(1, 2, 3)));
    port.SelectObject(dc, brosse);
    // x 0.5 rounds to 1, and the recorded corner size is 16 by 16.
    DESSINEROUNDPAVE(dc, 0.5, 0, 10, 10, 2);
    EXPECT_EQ(port.de("arrondi")[0].v, (std::vector<int>{1, 0, 10, 10, 16, 16}));
    EXPECT_EQ(port.etat.brosse, brosse);
    EXPECT_EQ(port.etat.mode, gdi::Opaque);

    // Halves round away from zero: 5.5 to 6 and -2.5 to -3.
    DESSINESEGMENT(dc, 0, 0, 5.5, -2.5, 1, 0);
    EXPECT_EQ(port.de("ligne")[0].v, (std::vector<int>{0, 0, 6, -3}));
    // Stock object 0 is selected to free the caller's brush from the context before it is deleted.
    port.SelectObject(dc, PortEnregistreur::stock(0));
    port.DeleteObject(brosse);
    EXPECT_EQ(port.vivants(), 0u);
}

TEST_F(Dessin, FramedTextAndBrace) {
    // (2, 1) is in cells, so the text starts at (16, 15).
    ENCADRECHAINE(dc, Compte("abc"), 2, 1, 0);
    EXPECT_EQ(port.de("texte")[0].v, (std::vector<int>{16, 15}));
    EXPECT_EQ(port.de("rectangle")[0].v, (std::vector<int>{12, 8, 44, 38}));

    // The brace at cell (1, 2), 4 cells high, runs from y 30 to 90 through 11 points: the middle
    // one, (8, 60), points left and both ends stand at x 12.
    ACCOLADE(dc, 1, 2, 4, 0);
    const auto p = port.de("polyligne")[0].v;
    ASSERT_EQ(p.size(), 22u);
    EXPECT_EQ((std::vector<int>{p[0], p[1]}), (std::vector<int>{12, 30}));
    EXPECT_EQ((std::vector<int>{p[10], p[11]}), (std::vector<int>{8, 60}));
    EXPECT_EQ((std::vector<int>{p[20], p[21]}), (std::vector<int>{12, 90}));
    EXPECT_EQ(port.vivants(), 0u);
}

// Each primitive: what it draws, with which pen or brush, and what the context
// holds afterwards.
TEST_F(Dessin, PrimitivesDrawAndLeaveTheContext) {
    // brosseReprise and mode describe the context after the call.
    struct Cas {
        const char* quoi;
        void (*dessine)(HDC);
        const char* trace;
        std::vector<int> v;
        int largeurStylo;
        COLORREF couleur;
        bool brosseReprise; // the brush of before is selected again
        int mode;           // background mode afterwards (the one of before: opaque)
    };
    // Outline cases leave the null brush; segments, filled boxes and braces put the caller's brush
    // back. A zero-height brace collapses all 11 points onto (8, 30).
    const Cas cas[] = {
        {"contour arrondi au pixel",
         [](HDC d) { DESSINERECTANGLE(d, 10.5, 10.5, 49.5, 39.5, 3, 4); },
         "rectangle",
         {11, 11, 50, 40},
         3,
         RGB(255, 0, 0),
         false,
         gdi::Opaque},
        {"contour a coins ronds",
         [](HDC d) { DESSINEROUNDRECTANGLE(d, 0, 0, 100, 50, 1, 1); },
         "arrondi",
         {0, 0, 100, 50, 16, 16},
         1,
         RGB(0, 0, 255),
         false,
         gdi::Opaque},
        {"contour plat",
         [](HDC d) { DESSINERECTANGLE(d, 5, 5, 5, 20, 1, 0); },
         "rectangle",
         {5, 5, 5, 20},
         1,
         RGB(0, 0, 0),
         false,
         gdi::Opaque},
        {"segment",
         [](HDC d) { DESSINESEGMENT(d, 0, 0, 10, 0, 2, 2); },
         "ligne",
         {0, 0, 10, 0},
         2,
         RGB(0, 255, 0),
         true,
         gdi::Opaque},
        {"pave",
         [](HDC d) { DESSINEPAVE(d, 0, 0, 20, 10, 14); },
         "rectangle",
         {0, 0, 20, 10},
         0,
         0,
         true,
         gdi::Opaque},
        {"pave arrondi",
         [](HDC d) { DESSINEROUNDPAVE(d, 0, 0, 40, 40, 9); },
         "arrondi",
         {0, 0, 40, 40, 16, 16},
         0,
         0,
         true,
         gdi::Opaque},
        {"cadre d'un texte a symbole",
         [](HDC d) { ENCADRECHAINE(d, Compte("a~b"), 0, 0, 4); },
         "rectangle",
         {-4, -8, 28, 23},
         1,
         RGB(255, 0, 0),
         false,
         gdi::Opaque},
        {"accolade",
         [](HDC d) { ACCOLADE(d, 1, 2, 4, 5); },
         "polyligne",
         {12, 30, 8, 38, 8, 45, 12, 53, 12, 56, 8, 60, 12, 64, 12, 68, 8, 75, 8, 83, 12, 90},
         1,
         RGB(255, 0, 255),
         true,
         gdi::Opaque},
        {"accolade de hauteur nulle",
         [](HDC d) { ACCOLADE(d, 1, 2, 0, 0); },
         "polyligne",
         {8, 30, 8, 30, 8, 30, 8, 30, 8, 30, 8, 30, 8, 30, 8, 30, 8, 30, 8, 30, 8, 30},
         1,
         RGB(0, 0, 0),
         true,
         gdi::Opaque},
    };
    // One caller's brush lives across all cases and is reselected at the start of each.
    HGDIOBJ brosse = reinterpret_cast<HGDIOBJ>(port.CreateSolidBrush(RGB(1, 2, 3)));
    for (const Cas& c : cas) {
        port.traces.clear();
        port.SelectObject(dc, brosse);
        port.SetBkMode(dc, gdi::Opaque);
        port.SetBkColor(dc, RGB(9, 9, 9));
        // Colour 6 is set so the checks after the call can see that drawing leaves the text state
        // alone.
        SETTEXTECOUL(dc, 6);
        c.dessine(dc);
        const auto t = port.de(c.trace);
        ASSERT_EQ(t.size(), 1u) << c.quoi;
        EXPECT_EQ(t[0].v, c.v) << c.quoi;
        if (c.largeurStylo) {
            EXPECT_EQ(t[0].largeurStylo, c.largeurStylo) << c.quoi;
            EXPECT_EQ(t[0].couleur, c.couleur) << c.quoi;
        } else {
            // Filled without an outline, in the brush made of the colour.
            EXPECT_EQ(t[0].largeurStylo, 0) << c.quoi;
            // Two brushes are recorded: the caller's and the one made from the fill colour.
            EXPECT_EQ(port.brosses.size(), 2u) << c.quoi;
        }
        EXPECT_EQ(port.etat.stylo, PortEnregistreur::stock(gdi::BlackPen)) << c.quoi;
        EXPECT_EQ(port.etat.brosse,
                  c.brosseReprise ? brosse : PortEnregistreur::stock(gdi::NullBrush))
            << c.quoi;
        EXPECT_EQ(port.etat.mode, c.mode) << c.quoi;
        EXPECT_EQ(port.etat.fond, RGB(9, 9, 9)) << c.quoi;
        // The text state is untouched.
        EXPECT_EQ(COULEURTEXTE(), 6) << c.quoi;
        EXPECT_EQ(LARG(), 8) << c.quoi;
        EXPECT_EQ(GETFONTTYPE(), 0) << c.quoi;
        // Brushes made by the call are dropped from the record, the caller's kept, so the count of
        // 2 holds again in the next case.
        for (auto it = port.brosses.begin(); it != port.brosses.end();)
            it = it->first == brosse ? std::next(it) : port.brosses.erase(it);
    }
    port.SelectObject(dc, PortEnregistreur::stock(0));
    port.DeleteObject(brosse);
    EXPECT_EQ(port.vivants(), 0u);
}

} // namespace
} // namespace vantrel
