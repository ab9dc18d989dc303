// Mixed texts drawn through the exports: where each plain part and formula
// lands, in which font and colour, and what the context and state are after.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "test_support.h"

namespace vantrel {
namespace {

using test::Compte;
using test::PortEnregistreur;
using test::Trace;
using V = std::vector<int>;

// Fixture for the cases below. It exposes the recorder port that the exports draw through and
// reads back what that port traced.
class TexteMixte : public test::SansFonteRestante {
public:
    using SansFonteRestante::texte;
    using SurEnregistreur::port;
    // The pen position the port holds after the last drawing, as {x, y} in pixels.
    V plume() const { return {port.etat.px, port.etat.py}; }
    // Laid-out width of a formula, in cells, with the state in force.
    double largeur(const std::string& f) const {
        // Measured with the size and type in force, so a case must set the size before calling
        // this if it wants cells of another size, as at 471 and 520. Callers multiply the result
        // by the cell width in pixels and round with rnd to predict a position.
        double h, b, l;
        std::uint8_t ok;
        ENCOMBREMENT(Compte(f), &h, &b, &l, &ok);
        EXPECT_TRUE(ok) << f;
        return l;
    }
    // Each character is traced on its own, so this counts how many times the text t was drawn.
    int nombre(const std::string& t) const {
        int n = 0;
        for (const auto& x : port.de("texte"))
            n += x.texte == t;
        return n;
    }
};

// A description, shown through SCOPED_TRACE, and a check that draws on the fixture's context and
// inspects the traces.
struct Cas {
    const char* quoi;
    std::function<void(TexteMixte&, HDC)> verifie;
};

// Run in order by CasDuTableau. Before each case the traces are cleared and size, type and state
// colour are set back to 0. The context's own colours and modes are not reset, and a case that
// draws twice clears the traces itself between drawings.
const Cas kCas[] = {
    {"plain text only: pen after its last character",
     [](TexteMixte& t, HDC dc) {
         // The cell is 8 by 15 pixels at size 0. Cell (2, 3) puts "B" at {16, 45}, each later
         // character 8 further right, and the pen after seven characters at 16 + 7*8 = 72.
         EXPFORM(dc, Compte("Bonjour"), 2, 3);
         EXPECT_EQ(t.texte("B").v, (V{16, 45}));
         EXPECT_EQ(t.texte("o").v, (V{24, 45}));
         EXPECT_EQ(t.plume(), (V{72, 45}));
     }},
    {"pen counts style codes at their raw length",
     [](TexteMixte& t, HDC dc) {
         // "$r" takes no room on screen, since "c" follows "b" at 16. The pen still moves by all
         // six raw characters: 6*8 = 48.
         EXPFORM(dc, Compte("ab$rcd"), 0, 0);
         EXPECT_EQ(t.texte("c").v, (V{16, 0}));
         EXPECT_EQ(t.texte("c").couleur, RGB(255, 0, 0));
         EXPECT_EQ(t.texte("a").couleur, RGB(0, 0, 0));
         EXPECT_EQ(t.plume(), (V{48, 0}));
     }},
    {"pen rounds halves away from zero",
     [](TexteMixte& t, HDC dc) {
         // 0.5625*8 = 4.5 rounds to 5, and 0.5*15 = 7.5 rounds to 8. The negatives give -5 and -8.
         // An empty text draws nothing yet still moves the pen, and leaves size 0 and an 8-pixel
         // cell.
         EXPFORM(dc, Compte(""), 0.5625, 0.5);
         EXPECT_TRUE(t.port.de("texte").empty());
         EXPECT_EQ(t.plume(), (V{5, 8}));
         EXPFORM(dc, Compte(""), -0.5625, -0.5);
         EXPECT_EQ(t.plume(), (V{-5, -8}));
         EXPFORM(dc, Compte(""), 3, 1);
         EXPECT_EQ(t.plume(), (V{24, 15}));
         EXPECT_EQ(GETFONTTAILLE(), 0);
         EXPECT_EQ(LARG(), 8);
     }},
    {"style codes leave blank cells before a formula",
     [](TexteMixte& t, HDC dc) {
         // "$r" and "a" are three raw cells before the formula, so "x" lands at 3*8 = 24.
         EXPFORM(dc, Compte("$ra\\x\\"), 0, 0);
         EXPECT_EQ(t.texte("a").v, (V{0, 0}));
         EXPECT_EQ(t.texte("a").couleur, RGB(255, 0, 0));
         EXPECT_EQ(t.texte("x").v[0], 24);
     }},
    {"each plain part starts from the line's colour",
     [](TexteMixte& t, HDC dc) {
         // The last argument is the formula colour, green here. "$r" colours only the plain part
         // it is in. After the formula, "c" is back to the state colour 0, black.
         EXPFORMTAILLETYPCOL(dc, Compte("$rab\\x\\cd"), 0, 0, 0, 0, 2);
         EXPECT_EQ(t.texte("a").couleur, RGB(255, 0, 0));
         EXPECT_EQ(t.texte("x").couleur, RGB(0, 255, 0));
         EXPECT_EQ(t.texte("c").couleur, RGB(0, 0, 0));
     }},
    {"line starting with a formula, two formulas side by side",
     [](TexteMixte& t, HDC dc) {
         // The space after the formula takes one cell, hence w + 1. Two formulas with nothing
         // between them abut exactly, with no gap.
         EXPFORM(dc, Compte("\\x\\ = 1"), 0, 0);
         EXPECT_EQ(t.texte("x").v[0], 0);
         EXPECT_EQ(t.texte("=").v[0], rnd((t.largeur("x") + 1) * 8));
         t.port.traces.clear();
         EXPFORM(dc, Compte("\\a\\\\b\\"), 0, 0);
         EXPECT_EQ(t.port.textes(), "ab");
         EXPECT_EQ(t.texte("b").v[0], rnd(t.largeur("a") * 8));
     }},
    {"unclosed backslash: rest plain, pen after it",
     [](TexteMixte& t, HDC dc) {
         // The lone backslash is neither drawn nor counted: "c" is at 16 and the pen at 4*8 = 32,
         // though the text is five characters long. In the second text, the space and "a" take the
         // two cells before "b".
         EXPFORM(dc, Compte("ab\\cd"), 0, 0);
         EXPECT_EQ(t.texte("c").v, (V{16, 0}));
         EXPECT_EQ(t.plume(), (V{32, 0}));
         t.port.traces.clear();
         EXPFORM(dc, Compte("\\x\\ a\\b"), 0, 0);
         EXPECT_EQ(t.port.textes(), "x ab");
         EXPECT_EQ(t.texte("b").v[0], rnd((t.largeur("x") + 2) * 8));
     }},
    {"empty formula draws nothing and takes no cell",
     [](TexteMixte& t, HDC dc) {
         // "\\\\" is an empty formula, so "b" follows "a" at 8.
         EXPFORM(dc, Compte("a\\\\b"), 0, 0);
         EXPECT_EQ(t.port.textes(), "ab");
         EXPECT_EQ(t.texte("b").v[0], 8);
     }},
    {"plain parts and formulas without background",
     [](TexteMixte& t, HDC dc) {
         // The context is made opaque first. Every trace must still be transparent, and the opaque
         // mode must be back in the context afterwards.
         t.port.SetBkMode(dc, gdi::Opaque);
         t.port.SetBkColor(dc, RGB(255, 255, 0));
         EXPFORM(dc, Compte("ab\\x\\cd"), 0, 0);
         EXPECT_EQ(t.port.textes(), "abxcd");
         for (const Trace& x : t.port.de("texte"))
             EXPECT_EQ(x.mode, gdi::Transparent) << x.texte;
         EXPECT_EQ(t.port.etat.mode, gdi::Opaque);
     }},
    {"formula at the given size, type and colour",
     [](TexteMixte& t, HDC dc) {
         // Size 3 has 14-pixel cells, type 2 draws at weight 700 and colour 4 is red. "+" sits at
         // rnd(1.1*14) = rnd(15.4) = 15, and "1" sits at rnd(2.2*14) = rnd(30.8) = 31.
         EXPFORMTAILLETYPCOL(dc, Compte("\\x+1\\"), 0, 0, 3, 2, 4);
         EXPECT_EQ(t.texte("x").v[0], 0);
         // "+" has a fifth of a cell either side.
         EXPECT_EQ(t.texte("+").v[0], rnd(1.1 * 14));
         EXPECT_EQ(t.texte("1").v[0], rnd(2.2 * 14));
         EXPECT_EQ(t.texte("1").couleur, RGB(255, 0, 0));
         EXPECT_EQ(t.texte("1").fonte.graisse, 700);
         EXPECT_EQ(t.texte("1").fonte.hauteur, 20);
     }},
    {"type-and-colour form draws at size 0 whatever the state's size",
     [](TexteMixte& t, HDC dc) {
         // The state's size 3 is set, yet the formula comes out at height 16. The explicit size-0
         // call below gives the same position and font.
         SETFONTTAILLEETTYPE(3, 0);
         EXPFORMTYPCOL(dc, Compte("\\x\\"), 0, 0, 2, 4);
         const Trace a = t.texte("x");
         EXPECT_EQ(a.fonte.hauteur, 16);
         EXPECT_EQ(a.fonte.graisse, 700);
         EXPECT_EQ(a.couleur, RGB(255, 0, 0));
         t.port.traces.clear();
         EXPFORMTAILLETYPCOL(dc, Compte("\\x\\"), 0, 0, 0, 2, 4);
         EXPECT_EQ(t.texte("x").v, a.v);
         EXPECT_EQ(t.texte("x").fonte, a.fonte);
     }},
    {"style form takes the state's colour, not the context's",
     [](TexteMixte& t, HDC dc) {
         // The context colour is changed behind the state's back. The formula must still use state
         // colour 5, and style 1 makes it italic.
         SETTEXTECOUL(dc, 5);
         t.port.SetTextColor(dc, RGB(1, 2, 3));
         EXPFORMSTYLE(dc, Compte("\\x\\"), 0, 0, 1);
         EXPECT_EQ(t.texte("x").couleur, couleur_rvb(5));
         EXPECT_EQ(t.texte("x").fonte.italique, 1);
         EXPECT_EQ(t.texte("x").fonte.hauteur, 16);
     }},
    {"plain parts in the state's size, type and colour; formula at size 0",
     [](TexteMixte& t, HDC dc) {
         // Plain "b" follows "a" by 14 pixels, the size-3 advance, and is bold at height 20. The
         // formula is at size 0 and type 0, but shares the state's red.
         SETFONTTAILLEETTYPE(3, 2);
         SETTEXTECOUL(dc, 4);
         EXPFORM(dc, Compte("ab\\x\\"), 0, 0);
         EXPECT_EQ(t.texte("b").v[0], 14);
         EXPECT_EQ(t.texte("b").fonte.graisse, 700);
         EXPECT_EQ(t.texte("b").fonte.hauteur, 20);
         EXPECT_EQ(t.texte("b").couleur, RGB(255, 0, 0));
         EXPECT_EQ(t.texte("x").fonte.hauteur, 16);
         EXPECT_EQ(t.texte("x").fonte.graisse, 400);
         EXPECT_EQ(t.texte("x").couleur, RGB(255, 0, 0));
     }},
    {"fraction bar with a one-pixel pen of the formula colour, no filled shape",
     [](TexteMixte& t, HDC dc) {
         // Colour 2 is green. Exactly one line is traced, with a 1-pixel pen, and no rectangle is
         // traced for the bar.
         EXPFORMTYPCOL(dc, Compte("\\1/2\\"), 0, 0, 0, 2);
         ASSERT_EQ(t.port.de("ligne").size(), 1u);
         EXPECT_EQ(t.port.de("ligne")[0].couleur, RGB(0, 255, 0));
         EXPECT_EQ(t.port.de("ligne")[0].largeurStylo, 1);
         EXPECT_TRUE(t.port.de("rectangle").empty());
     }},
    {"state put back after a formula inside the line",
     [](TexteMixte& t, HDC dc) {
         // Size 2 gives an 8 by 18 cell. Size, type, colour and cell must all be restored, and the
         // context must hold the stock system font again.
         SETFONTTAILLEETTYPE(2, 1);
         SETTEXTECOUL(dc, 3);
         EXPFORM(dc, Compte("a\\x\\b"), 0, 0);
         EXPECT_EQ(GETFONTTAILLE(), 2);
         EXPECT_EQ(GETFONTTYPE(), 1);
         EXPECT_EQ(COULEURTEXTE(), 3);
         EXPECT_EQ(LARG(), 8);
         EXPECT_EQ(HAUT(), 18);
         EXPECT_EQ(t.port.etat.fonte, PortEnregistreur::stock(gdi::SystemFont));
     }},
    {"cell of the formulas' size stays when a formula ends the line",
     [](TexteMixte&, HDC dc) {
         // The state size is still 2, but the cell is left at the formula's 8 by 15 rather than
         // size 2's 8 by 18.
         SETFONTTAILLEETTYPE(2, 0);
         EXPFORM(dc, Compte("a\\x\\"), 0, 0);
         EXPECT_EQ(GETFONTTAILLE(), 2);
         EXPECT_EQ(LARG(), 8);
         EXPECT_EQ(HAUT(), 15);
     }},
    {"plain part after a formula of another size starts in that size's cells",
     [](TexteMixte& t, HDC dc) {
         // Formula at size 1, where row 2 lands at y = 20. "a" starts one cell of 7 pixels plus
         // the formula's width w1, measured at size 1. "b" then follows 8 pixels on. w is measured
         // at size 0 for the second drawing.
         EXPFORMTAILLETYPCOL(dc, Compte("\\x\\ab"), 1, 2, 1, 0, 0);
         const double w = t.largeur("x");
         SETFONTTAILLEETTYPE(1, 0);
         const double w1 = t.largeur("x");
         EXPECT_EQ(t.texte("a").v, (V{rnd((1 + w1) * 7), 20}));
         EXPECT_EQ(t.texte("b").v, (V{rnd((1 + w1) * 7) + 8, 20}));
         (void)w;
         t.port.traces.clear();
         SETFONTTAILLEETTYPE(0, 0);
         EXPFORM(dc, Compte("\\x\\ab"), 1, 2);
         EXPECT_EQ(t.texte("a").v, (V{rnd((1 + w) * 8), 30}));
     }},
    {"failed formula drawn as plain text in the plain colour",
     [](TexteMixte& t, HDC dc) {
         // "a+" fails, so it is drawn as plain text in black rather than colour 4. The two
         // backslashes take no cells: p at 0, a at 8, + at 16, q at 24.
         EXPFORMTAILLETYPCOL(dc, Compte("p\\a+\\q"), 0, 0, 0, 0, 4);
         EXPECT_EQ(t.port.textes(), "pa+q");
         EXPECT_EQ(t.texte("a").v, (V{8, 0}));
         EXPECT_EQ(t.texte("a").couleur, RGB(0, 0, 0));
         EXPECT_EQ(t.texte("q").v, (V{24, 0}));
     }},
    {"failed formula up to its first semicolon",
     [](TexteMixte& t, HDC dc) {
         // Only the text before ';' is drawn. A formula that is all declarations draws nothing and
         // leaves "c" at 0. In the third text, the pen counts a, b, a and + only: 4*8 = 32.
         EXPFORM(dc, Compte("\\a+b;\\"), 0, 0);
         EXPECT_EQ(t.port.textes(), "a+b");
         t.port.traces.clear();
         EXPFORM(dc, Compte("\\;s:x\\c"), 0, 0);
         EXPECT_EQ(t.port.textes(), "c");
         EXPECT_EQ(t.texte("c").v, (V{0, 0}));
         t.port.traces.clear();
         EXPFORM(dc, Compte("ab\\a+\\"), 0, 0);
         EXPECT_EQ(t.plume(), (V{32, 0}));
     }},
    {"failed formula text keeps its style codes and counts them",
     [](TexteMixte& t, HDC dc) {
         // The failed text "a$rb+" is five raw characters. "$r" turns "b" red, and "c" lands at
         // 5*8 = 40.
         EXPFORM(dc, Compte("\\a$rb+\\c"), 0, 0);
         EXPECT_EQ(t.texte("a").couleur, RGB(0, 0, 0));
         EXPECT_EQ(t.texte("b").couleur, RGB(255, 0, 0));
         EXPECT_EQ(t.texte("c").v, (V{40, 0}));
     }},
    {"declarations are not drawn",
     [](TexteMixte& t, HDC dc) {
         // The declarations let "a+b" lay out. Only "a+b" is drawn, and "c" follows at the
         // formula's width.
         EXPFORM(dc, Compte("\\a+b;s:a,b\\c"), 0, 0);
         EXPECT_EQ(t.port.textes(), "a+bc");
         EXPECT_EQ(t.texte("c").v[0], rnd(t.largeur("a+b") * 8));
     }},
    {"pen after a formula that ends the line",
     [](TexteMixte& t, HDC dc) {
         // The pen ends two cells plus the formula's width along. For the size-3 drawing the width
         // is measured at size 3 with 14-pixel cells; the state is set only after drawing, for
         // that measurement.
         EXPFORM(dc, Compte("ab\\x\\"), 0, 0);
         const double w = t.largeur("x");
         EXPECT_EQ(t.plume(), (V{rnd((2 + w) * 8), 0}));
         EXPFORMTAILLETYPCOL(dc, Compte("ab\\x\\"), 0, 0, 3, 0, 0);
         SETFONTTAILLEETTYPE(3, 0);
         EXPECT_EQ(t.plume(), (V{rnd((2 + t.largeur("x")) * 14), 0}));
     }},
    {"each formula parsed afresh",
     [](TexteMixte& t, HDC dc) {
         // "a+" fails and is drawn plain over two cells, so the next formula's "a" sits 16 pixels
         // right of a lone "a", in the same font. Drawing "\\a\\" again reproduces the first
         // result exactly. The second argument of texte picks the second "a" traced.
         EXPFORM(dc, Compte("\\a\\"), 0, 0);
         const Trace seul = t.texte("a");
         t.port.traces.clear();
         EXPFORM(dc, Compte("\\a+\\\\a\\"), 0, 0);
         EXPECT_EQ(t.texte("a", 1).v, (V{seul.v[0] + 16, seul.v[1]}));
         EXPECT_EQ(t.texte("a", 1).fonte, seul.fonte);
         t.port.traces.clear();
         EXPFORM(dc, Compte("\\a\\"), 0, 0);
         EXPECT_EQ(t.texte("a").v, seul.v);
     }},
    {"many drawings leave no object behind",
     [](TexteMixte& t, HDC dc) {
         // vivants counts the objects still alive in the port. After 2000 drawings with formulas
         // it must be zero.
         for (int i = 0; i < 2000; ++i)
             EXPFORM(dc, Compte("a\\x/2\\b\\y\\"), 0, 0);
         EXPECT_EQ(t.port.vivants(), 0u);
     }},
    {"lines: final carriage return and empty middle line",
     [](TexteMixte& t, HDC dc) {
         // Origin (1, 2) puts every line at x = 8, and y steps by 15 from 30. A final '\r' draws
         // nothing and leaves the pen at the next line's start. In "a\r\rb", "b" is only one line
         // down, at y 15. A '\n' is drawn as a character and takes a cell.
         EXPFORM(dc, Compte("ab\rcd"), 0, 0);
         EXPECT_EQ(t.texte("c").v, (V{0, 15}));
         t.port.traces.clear();
         EXPFORM(dc, Compte("a\rb\rc"), 1, 2);
         EXPECT_EQ(t.texte("a").v, (V{8, 30}));
         EXPECT_EQ(t.texte("b").v, (V{8, 45}));
         EXPECT_EQ(t.texte("c").v, (V{8, 60}));
         t.port.traces.clear();
         EXPFORM(dc, Compte("ab\r"), 0, 0);
         EXPECT_EQ(t.port.textes(), "ab");
         EXPECT_EQ(t.plume(), (V{0, 15}));
         t.port.traces.clear();
         EXPFORM(dc, Compte("a\r\rb"), 0, 0);
         EXPECT_EQ(t.texte("b").v, (V{0, 15}));
         t.port.traces.clear();
         EXPFORM(dc, Compte("a\r\nb"), 0, 0);
         EXPECT_EQ(t.texte("\n").v, (V{0, 15}));
         EXPECT_EQ(t.texte("b").v, (V{8, 15}));
     }},
    {"line after a line ending in a formula of another size: that size's lines",
     [](TexteMixte& t, HDC dc) {
         // A line ending in a size-3 formula makes the next line start 18 pixels down. Its plain
         // characters still advance by 8.
         EXPFORMTAILLETYPCOL(dc, Compte("\\x\\\rab"), 0, 0, 3, 0, 0);
         EXPECT_EQ(t.texte("a").v, (V{0, 18}));
         EXPECT_EQ(t.texte("b").v, (V{8, 18}));
     }},
    {"a new line inside a plain part takes no room from the lines below",
     [](TexteMixte& t, HDC dc) {
         // "b" and "c" both land at y 15: the "$$" break and the '\r' together move down only one
         // line.
         EXPFORM(dc, Compte("a$$b\rc"), 0, 0);
         EXPECT_EQ(t.texte("b").v, (V{0, 15}));
         EXPECT_EQ(t.texte("c").v, (V{0, 15}));
     }},
    {"caller's font replaced by the system font, and not deleted",
     [](TexteMixte& t, HDC dc) {
         // The caller's font is selected before each drawing. Afterwards the context holds the
         // stock system font and black pen, and the caller's font is not among the destroyed
         // objects, so the case deletes it itself.
         HGDIOBJ sienne = reinterpret_cast<HGDIOBJ>(t.port.CreateFontIndirect(Fonte{}));
         for (const char* s : {"ab", "\\x\\"}) {
             t.port.SelectObject(dc, sienne);
             EXPFORM(dc, Compte(s), 0, 0);
             EXPECT_EQ(t.port.etat.fonte, PortEnregistreur::stock(gdi::SystemFont)) << s;
             EXPECT_EQ(t.port.etat.stylo, PortEnregistreur::stock(gdi::BlackPen)) << s;
         }
         EXPECT_FALSE(t.port.detruits.count(sienne));
         t.port.DeleteObject(sienne);
     }},
    {"frame from the extent of two lines, rounded outward",
     [](TexteMixte& t, HDC dc) {
         // The text spans 4*8 = 32 by 2*15 = 30 pixels, and the frame is {-4, -8, 36, 38}. For
         // "ab$r" the frame's right edge is 16 + 4 = 20, ignoring the style code, while the pen
         // still counts its two raw cells.
         EXPFORMCADRE(dc, Compte("ab\rcdef"), 0, 0, 1);
         EXPECT_EQ(t.port.de("rectangle")[0].v, (V{-4, -8, 36, 38}));
         t.port.traces.clear();
         EXPFORMCADRE(dc, Compte("ab$r"), 0, 0, 1);
         EXPECT_EQ(t.port.de("rectangle")[0].v[2], 20);
         EXPECT_EQ(t.plume(), (V{32, 0}));
     }},
    {"frame and text colours apart",
     [](TexteMixte& t, HDC dc) {
         // Frame colour 4 is red. The text keeps state colour 0 and the state's type 2, so it is
         // bold. The formula stays regular at height 16.
         SETFONTTAILLEETTYPE(0, 2);
         EXPFORMCADRE(dc, Compte("ab\\x\\"), 0, 0, 4);
         EXPECT_EQ(t.port.de("rectangle")[0].couleur, RGB(255, 0, 0));
         EXPECT_EQ(t.texte("a").couleur, RGB(0, 0, 0));
         EXPECT_EQ(t.texte("a").fonte.graisse, 700);
         EXPECT_EQ(t.texte("x").couleur, RGB(0, 0, 0));
         EXPECT_EQ(t.texte("x").fonte.graisse, 400);
         EXPECT_EQ(t.texte("x").fonte.hauteur, 16);
     }},
    {"box then frame, in their colours",
     [](TexteMixte& t, HDC dc) {
         // The filled box is traced first and the frame last, on the same rectangle. Exactly one
         // brush is made, in colour 14. The rounded form adds a 16 by 16 corner.
         EXPFORMCADREPAVE(dc, Compte("abcd"), 2, 3, 4, 14);
         EXPECT_EQ(t.port.traces.front().v, (V{12, 38, 52, 68}));
         EXPECT_EQ(t.port.traces.back().v, (V{12, 38, 52, 68}));
         EXPECT_EQ(t.port.traces.back().couleur, RGB(255, 0, 0));
         EXPECT_EQ(t.port.brosses.size(), 1u);
         EXPECT_EQ(t.port.brosses.begin()->second, couleur_rvb(14));
         t.port.traces.clear();
         EXPFORMROUNDCADRE(dc, Compte("abcd"), 2, 3, 4);
         EXPECT_EQ(t.port.de("arrondi")[0].v, (V{12, 38, 52, 68, 16, 16}));
     }},
    {"separate colours and types for formulas and text",
     [](TexteMixte& t, HDC dc) {
         // Arguments 4, 2, 1, 2 show up as formula red, plain green, formula italic and plain
         // bold. Both draw at height 16 despite state size 3. Afterwards the state holds size 0,
         // type 2 and colour 2, while the context keeps its blue.
         SETFONTTAILLEETTYPE(3, 6);
         SETTEXTECOUL(dc, 5);
         t.port.SetTextColor(dc, RGB(0, 0, 255));
         EXPFORMCOLEXPCOLTXTTYPEXPTYPTXT(dc, Compte("ab\\x\\"), 0, 0, 4, 2, 1, 2);
         EXPECT_EQ(t.texte("a").couleur, RGB(0, 255, 0));
         EXPECT_EQ(t.texte("a").fonte.graisse, 700);
         EXPECT_EQ(t.texte("a").fonte.hauteur, 16);
         EXPECT_EQ(t.texte("b").v[0], 8);
         EXPECT_EQ(t.texte("x").couleur, RGB(255, 0, 0));
         EXPECT_EQ(t.texte("x").fonte.italique, 1);
         EXPECT_EQ(t.texte("x").fonte.hauteur, 16);
         EXPECT_EQ(GETFONTTAILLE(), 0);
         EXPECT_EQ(GETFONTTYPE(), 2);
         EXPECT_EQ(COULEURTEXTE(), 2);
         EXPECT_EQ(t.port.etat.texte, RGB(0, 0, 255));
     }},
    {"context's text colour back to the state's after a formula",
     [](TexteMixte& t, HDC dc) {
         // The formula's colour 4 must not stay behind. Both the state and the context return to
         // colour 3, and the context holds the system font again.
         SETTEXTECOUL(dc, 3);
         EXPFORMTYPCOL(dc, Compte("\\x\\"), 0, 0, 0, 4);
         EXPECT_EQ(COULEURTEXTE(), 3);
         EXPECT_EQ(t.port.etat.texte, couleur_rvb(3));
         EXPECT_EQ(t.port.etat.fonte, PortEnregistreur::stock(gdi::SystemFont));
     }},
    {"longest text drawn whole",
     [](TexteMixte& t, HDC dc) {
         // 125 "ab" pairs (250 characters) plus the 5 characters of "\\x+1\\" make 255, the length
         // asserted at 650. All of it is drawn, with "x" at 250*8.
         std::string s;
         for (int i = 0; i < 125; ++i)
             s += "ab";
         s += "\\x+1\\";
         ASSERT_EQ(s.size(), 255u);
         EXPFORM(dc, Compte(s), 0, 0);
         EXPECT_EQ(t.texte("x").v[0], 250 * 8);
         EXPECT_EQ(t.nombre("a"), 125);
     }},
};

// Each case runs after the reset described above, so no case depends on the state left by the one
// before it.
TEST_F(TexteMixte, CasDuTableau) {
    for (const Cas& c : kCas) {
        SCOPED_TRACE(c.quoi);
        port.traces.clear();
        SETFONTTAILLEETTYPE(0, 0);
        etat().couleurTexte = 0;
        c.verifie(*this, dc);
    }
}

} // namespace
} // namespace vantrel
