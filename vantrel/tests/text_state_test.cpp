/*
 * Checks what sequences of size, type, save and restore calls leave in the shared text state, and
 * how selection, colour indexes and cell coordinates show up on a recorded context. The
 * EtatPartage fixture draws one character at teardown and requires the stock system font back and
 * no library font alive, so every test must leave the port able to do that. Each table case resets
 * to (0, 0), runs its calls, then compares the font, the cell, the decoded codes and the fields
 * that keep their defaults. A flag table then checks how GETFONTTYPE ranks the flags.
 */
#include <gtest/gtest.h>

#include <string>

#include "font_selection.h"
#include "test_support.h"

namespace vantrel {
namespace {

using test::PortEnregistreur;

class EtatPartage : public test::SurEnregistreur {
protected:
    // This runs before the base TearDown so the fault and save checks there also cover this last
    // text call.
    void TearDown() override {
        // A text function ends with the system font in place and lets its fonts go.
        EMESSG(dc, test::Compte("a"), 0, 0);
        EXPECT_EQ(port.etat.fonte, PortEnregistreur::stock(gdi::SystemFont));
        EXPECT_EQ(port.vivants(), 0u);
        SurEnregistreur::TearDown();
    }
};

// What a sequence of calls leaves in the state, and the fields no size or type
// sets keeping their defaults.
void verifie(const test::FonteAttendue& a, const std::string& quoi) {
    test::verifie_fonte(a, quoi);
    SCOPED_TRACE(quoi);
    const Fonte& f = etat().fonteCourante;
    EXPECT_EQ(f.echappement, 0);
    EXPECT_EQ(f.orientation, 0);
    EXPECT_EQ(f.jeu, 0);
    EXPECT_EQ(f.precisionSortie, 4);
    EXPECT_EQ(f.precisionDecoupe, 0);
    EXPECT_EQ(f.qualite, 2);
}

// Sequences of size, type, save and restore calls from the plain state, each
// with the state it leaves.
TEST_F(EtatPartage, SequencesOfCallsLeaveTheirFontAndCell) {
    struct Cas {
        const char* quoi;
        void (*appels)(HDC);
        test::FonteAttendue attendu;
    };
    const Cas cas[] = {
        {"size alone keeps italic bold",
         [](HDC) {
             SETFONTTAILLEETTYPE(0, 3);
             SETFONTTAILLE(2);
         },
         {"Courier New", 20, 8, 700, 1, 0, 0, 1, 8, 18, 2, 3}},
        {"size 5 after size 4 resets the face only",
         [](HDC) {
             SETFONTTAILLE(4);
             // Size 5 is past the table: only the face goes back to Courier New, while the height,
             // cell, pitch 2 and size code of size 4 stay.
             SETFONTTAILLE(5);
         },
         {"Courier New", 55, 16, 400, 0, 0, 0, 2, 26, 45, 4, 0}},
        {"size 255 after size 3",
         [](HDC) {
             SETFONTTAILLE(3);
             SETFONTTAILLE(255);
         },
         {"Courier New", 20, 14, 400, 0, 0, 0, 1, 14, 18, 3, 0}},
        {"size and type 0 0 after 4 6",
         [](HDC) {
             SETFONTTAILLEETTYPE(4, 6);
             SETFONTTAILLEETTYPE(0, 0);
         },
         {"Courier New", 16, 0, 400, 0, 0, 0, 1, 8, 15, 0, 0}},
        {"type 1", [](HDC) { SETFONTTAILLEETTYPE(0, 1); },
         {"Courier New", 16, 0, 400, 1, 0, 0, 1, 8, 15, 0, 1}},
        {"type 2", [](HDC) { SETFONTTAILLEETTYPE(0, 2); },
         {"Courier New", 16, 0, 700, 0, 0, 0, 1, 8, 15, 0, 2}},
        {"type 3", [](HDC) { SETFONTTAILLEETTYPE(0, 3); },
         {"Courier New", 16, 0, 700, 1, 0, 0, 1, 8, 15, 0, 3}},
        {"type 5", [](HDC) { SETFONTTAILLEETTYPE(0, 5); },
         {"Courier New", 16, 0, 400, 1, 1, 0, 1, 8, 15, 0, 5}},
        {"type 1 after type 6 drops bold and underline",
         [](HDC) {
             SETFONTTAILLEETTYPE(0, 6);
             SETFONTTAILLEETTYPE(0, 1);
         },
         {"Courier New", 16, 0, 400, 1, 0, 0, 1, 8, 15, 0, 1}},
        {"Symbol keeps bold and underline",
         [](HDC) {
             SETFONTTAILLEETTYPE(0, 6);
             // Switching to Symbol keeps bold and underline, so the type still decodes to 6; the
             // next case shows the same for strike-out with 7.
             SETFONTTAILLEETTYPE(0, 8);
         },
         {"Symbol", 17, 0, 700, 0, 1, 0, 2, 8, 15, 0, 6}},
        {"Symbol keeps strike-out",
         [](HDC) {
             SETFONTTAILLEETTYPE(0, 7);
             SETFONTTAILLEETTYPE(0, 8);
         },
         {"Symbol", 17, 0, 400, 0, 0, 1, 2, 8, 15, 0, 7}},
        {"plain after Symbol",
         [](HDC) {
             SETFONTTAILLE(4);
             SETFONTTAILLEETTYPE(0, 8);
             SETFONTTAILLEETTYPE(0, 0);
         },
         {"Courier New", 16, 0, 400, 0, 0, 0, 1, 8, 15, 0, 0}},
        {"Symbol 0 after size 2",
         [](HDC) {
             SETFONTTAILLEETTYPE(2, 0);
             SETFONTTAILLEETTYPE(0, 8);
         },
         {"Symbol", 17, 0, 400, 0, 0, 0, 2, 8, 15, 0, 0}},
        {"type above 8 is plain",
         [](HDC) {
             SETFONTTAILLEETTYPE(0, 1);
             SETFONTTAILLEETTYPE(0, 255);
         },
         {"Courier New", 16, 0, 400, 0, 0, 0, 1, 8, 15, 0, 0}},
        {"size above 4 with a plain type keeps the cell",
         [](HDC) {
             SETFONTTAILLE(4);
             // Type 0 sets pitch 1 even with size 5, while the size-4 height and 26 by 45 cell
             // stay.
             SETFONTTAILLEETTYPE(5, 0);
         },
         {"Courier New", 55, 16, 400, 0, 0, 0, 1, 26, 45, 4, 0}},
        {"size 4 type 0", [](HDC) { SETFONTTAILLEETTYPE(4, 0); },
         {"Arial", 55, 16, 400, 0, 0, 0, 2, 26, 45, 4, 0}},
        {"type alone keeps size 3",
         [](HDC) {
             SETFONTTAILLEETTYPE(3, 0);
             SETFONTTYPE(1);
         },
         {"Courier New", 20, 14, 400, 1, 0, 0, 1, 14, 18, 3, 1}},
        {"type 0 after Symbol 3 decodes size 3",
         [](HDC) {
             SETFONTTAILLEETTYPE(3, 8);
             SETFONTTYPE(0);
         },
         {"Courier New", 20, 14, 400, 0, 0, 0, 1, 14, 18, 3, 0}},
        {"size selected after Symbol loses the face",
         [](HDC d) {
             SETFONTTAILLEETTYPE(0, 8);
             // Selecting a size after Symbol goes back to Courier New.
             SELECTFONTTAILLE(d, 2);
         },
         {"Courier New", 20, 8, 400, 0, 0, 0, 1, 8, 18, 2, 0}},
        {"type read before Symbol brings italic back",
         [](HDC) {
             SETFONTTAILLEETTYPE(0, 1);
             const std::uint8_t t = GETFONTTYPE();
             SETFONTTAILLEETTYPE(0, 8);
             // The type read before Symbol brings back the italic and the Courier New face.
             SETFONTTYPE(t);
         },
         {"Courier New", 16, 0, 400, 1, 0, 0, 1, 8, 15, 0, 1}},
        {"type selected after size 3",
         [](HDC d) {
             SETFONTTAILLE(3);
             SELECTFONTTYPE(d, 2);
         },
         {"Courier New", 20, 14, 700, 0, 0, 0, 1, 14, 18, 3, 2}},
        {"size selected after type 5",
         [](HDC d) {
             SETFONTTAILLEETTYPE(0, 5);
             SELECTFONTTAILLE(d, 1);
         },
         {"Courier New", 14, 7, 400, 1, 1, 0, 1, 7, 10, 1, 5}},
        {"one save slot",
         [](HDC) {
             SETFONTTAILLEETTYPE(1, 1);
             SAUVEFONT();
             SETFONTTAILLEETTYPE(3, 2);
             // A second save replaces the first, so both restores give the size 3, type 2 font.
             SAUVEFONT();
             SETFONTTAILLE(4);
             RECUPEREFONT();
             SETFONTTAILLE(0);
             RECUPEREFONT();
         },
         {"Courier New", 20, 14, 700, 0, 0, 0, 1, 14, 18, 3, 2}},
        {"a saved Symbol font comes back",
         [](HDC) {
             SETFONTTAILLEETTYPE(2, 8);
             SAUVEFONT();
             SETFONTTAILLEETTYPE(0, 0);
             RECUPEREFONT();
         },
         {"Symbol", 20, 12, 400, 0, 0, 0, 2, 8, 18, 2, 0}},
    };
    for (const Cas& c : cas) {
        SETFONTTAILLEETTYPE(0, 0);
        c.appels(dc);
        verifie(c.attendu, c.quoi);
    }
    // Type codes decode in their order: italic and bold before underline.
    const struct {
        // Worked rows: italic, underline and strike give 5; bold, underline and strike give 6;
        // strike shows only with no other flag, 7; weight 600 is not bold, 0; italic with bold
        // gives 3 even with underline.
        int italique, graisse, souligne, barre, type;
    } drapeaux[] = {{1, 400, 1, 1, 5}, {0, 700, 1, 1, 6}, {1, 400, 0, 1, 1}, {0, 700, 0, 1, 2},
                    {0, 400, 1, 1, 4}, {0, 400, 0, 1, 7}, {0, 600, 0, 0, 0}, {1, 700, 1, 0, 3}};
    for (const auto& d : drapeaux) {
        Fonte& f = etat().fonteCourante;
        f.italique = std::uint8_t(d.italique);
        f.graisse = std::int16_t(d.graisse);
        f.souligne = std::uint8_t(d.souligne);
        f.barre = std::uint8_t(d.barre);
        EXPECT_EQ(GETFONTTYPE(), d.type) << d.italique << d.graisse << d.souligne << d.barre;
    }
    SETFONTTAILLEETTYPE(0, 0);
}

// The context: what the selection puts in it, what setting and restoring leave
// alone, and the colours.
TEST_F(EtatPartage, ContextsSeeOnlyWhatIsSelectedIntoThem) {
    // The context holds the stock system font only: it is replaced, not deleted.
    ASSERT_EQ(port.etat.fonte, PortEnregistreur::stock(gdi::SystemFont));
    // The selected font equals the state's font in every field.
    SELECTFONTTAILLEETTYPE(dc, 3, 6);
    const Fonte choisie = port.fontes.at(port.etat.fonte);
    EXPECT_EQ(choisie, etat().fonteCourante);
    EXPECT_EQ(choisie.hauteur, 20);
    EXPECT_EQ(choisie.largeur, 14);
    EXPECT_EQ(choisie.graisse, 700);
    EXPECT_EQ(choisie.souligne, 1);
    EXPECT_EQ(choisie.nom_police(), "Courier New");
    // Neither setting nor restoring touches a context.
    const HGDIOBJ avant = port.etat.fonte;
    SAUVEFONT();
    SETFONTTAILLEETTYPE(1, 7);
    RECUPEREFONT();
    EXPECT_EQ(port.etat.fonte, avant);
    // Selections on one context in a long run keep a bounded number of fonts.
    for (int i = 0; i < 1000; ++i)
        SELECTFONTTAILLEETTYPE(dc, std::uint8_t(i % 5), std::uint8_t(i % 9));
    // 1000 selections cycling 5 sizes and 9 types on one context leave at most kPolicesGardees + 1
    // fonts alive.
    EXPECT_LE(port.vivants(), kPolicesGardees + 1);

    // The colour index is one for all contexts and no font call changes it.
    SETTEXTECOUL(dc, 9);
    // Index 9 gives RGB(0, 128, 0).
    EXPECT_EQ(port.etat.texte, RGB(0, 128, 0));
    SETFONTTAILLEETTYPE(4, 3);
    SELECTFONTTAILLE(dc, 1);
    // RECUPEREFONT brings back what the earlier SAUVEFONT in this test stored; the colour index is
    // still 9 after it.
    RECUPEREFONT();
    EXPECT_EQ(COULEURTEXTE(), 9);
    EXPECT_EQ(GETTEXTECOUL(nullptr), 9);
    // Nor does a colour change the font.
    SETFONTTAILLEETTYPE(2, 5);
    SETTEXTECOUL(dc, 3);
    EXPECT_EQ(LARG(), 8);
    EXPECT_EQ(HAUT(), 18);
    EXPECT_EQ(GETFONTTAILLE(), 2);
    EXPECT_EQ(GETFONTTYPE(), 5);
    // An index past the palette gives a fixed colour.
    SETTEXTECOUL(dc, 16);
    // Indexes 16 and 255 both give black, while COULEURTEXTE returns the index as given.
    EXPECT_EQ(port.etat.texte, RGB(0, 0, 0));
    EXPECT_EQ(COULEURTEXTE(), 16);
    SETTEXTECOUL(dc, 255);
    EXPECT_EQ(port.etat.texte, RGB(0, 0, 0));
    SETTEXTECOUL(dc, 0);

    // Cells are turned into pixels with the cell in force at the call.
    for (const std::uint8_t taille : {0, 4}) {
        SETFONTTAILLEETTYPE(taille, 0);
        port.traces.clear();
        // (2, 3) in cells: size 0 gives (16, 45) and size 4 gives (52, 135).
        EMESS(dc, test::Compte("A"), 2, 3);
        const auto t = port.de("texte");
        ASSERT_EQ(t.size(), 1u);
        EXPECT_EQ(t[0].v, (std::vector<int>{2 * LARG(), 3 * HAUT()})) << int(taille);
    }
    // The traces hold the last run, size 4: 2 × 26 and 3 × 45.
    EXPECT_EQ(port.de("texte").at(0).v, (std::vector<int>{52, 135}));
    SETFONTTAILLEETTYPE(0, 0);
}

} // namespace
} // namespace vantrel
