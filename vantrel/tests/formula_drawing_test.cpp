#include <gtest/gtest.h>

#include <algorithm>

#include "font_selection.h"
#include "formula_drawing.h"
#include "host/frame_buffer.h"
#include "layout_support.h"
#include "test_support.h"
#include "win16/gdi.h"
#include "win16/gdi_port.h"
#include "win16/surface_dc.h"

namespace vantrel {
namespace {

using test::Compte;
using test::PortEnregistreur;
using test::Trace;
using V = std::vector<int>;

class Formule : public test::SansFonteRestante {};

TEST_F(Formule, FractionAtItsCells) {
    EXPFORM(dc, Compte("\\a/b\\"), 0, 1);
    EXPECT_EQ(texte("a").v, (V{4, 6}));
    EXPECT_EQ(texte("b").v, (V{4, 25}));
    const auto lignes = port.de("ligne");
    ASSERT_EQ(lignes.size(), 1u);
    EXPECT_EQ(lignes[0].v, (V{4, 24, 12, 24}));
    EXPECT_EQ(port.etat.fonte, PortEnregistreur::stock(gdi::SystemFont));
    EXPECT_EQ(port.etat.mode, gdi::Opaque);
    // The pen position ends after the formula.
    EXPECT_EQ((V{port.etat.px, port.etat.py}), (V{16, 15}));
}

// A formula drawn again, elsewhere and then where it was, goes where it is asked
// each time: its parse is kept from one drawing to the next.
TEST_F(Formule, AFormulaDrawnAgainGoesWhereItIsAsked) {
    for (int colonne : {0, 5, 5, 0, 2}) {
        port.traces.clear();
        EXPFORM(dc, Compte("\\a/b\\"), colonne, 1);
        const int x = 8 * colonne;
        EXPECT_EQ(texte("a").v, (V{x + 4, 6})) << colonne;
        EXPECT_EQ(texte("b").v, (V{x + 4, 25})) << colonne;
        ASSERT_EQ(port.de("ligne").size(), 1u);
        EXPECT_EQ(port.de("ligne")[0].v, (V{x + 4, 24, x + 12, 24})) << colonne;
    }
}

// A drawing keeps the fonts it makes until it ends: each is made once, every part
// is drawn in its own font, and the context ends on the system font.
TEST_F(Formule, ADrawingMakesEachFontOnce) {
    EXPFORM(dc, Compte("\\a+b+c+d\\ et \\x/y\\ \\sigma(k=1,n,k)\\"), 0, 1);
    std::vector<Fonte> vues;
    for (const auto& t : port.de("texte"))
        if (std::find(vues.begin(), vues.end(), t.fonte) == vues.end())
            vues.push_back(t.fonte);
    EXPECT_EQ(port.fontes.size(), vues.size());
    EXPECT_EQ(texte("a").fonte, texte("y").fonte);
    EXPECT_EQ(port.etat.fonte, PortEnregistreur::stock(gdi::SystemFont));
}

TEST_F(Formule, FormulaColourSizeAndTypeApplyToFormulasOnly) {
    EXPFORMTAILLETYPCOL(dc, Compte("t\\x\\"), 0, 0, 3, 1, 4);
    EXPECT_EQ(texte("t").couleur, RGB(0, 0, 0));
    EXPECT_EQ(texte("t").fonte.hauteur, 16);
    EXPECT_EQ(texte("x").couleur, RGB(255, 0, 0));
    EXPECT_EQ(texte("x").fonte.hauteur, 20);
    EXPECT_EQ(texte("x").fonte.italique, 1);
    // Its column is counted in cells of its own size.
    EXPECT_EQ(texte("x").v, (V{14, 0}));
    EXPECT_EQ(COULEURTEXTE(), 0);
    EXPECT_EQ(GETFONTTAILLE(), 0);
    // The cell stays that of the formulas' size after a formula ends the line.
    EXPECT_EQ(LARG(), 14);
}

TEST_F(Formule, RunningColumnAlongAMixedLine) {
    EXPFORM(dc, Compte("Aire = \\x^2\\ cm\xB2"), 0, 0);
    EXPECT_EQ(texte("x").v[0], 7 * 8);
    EXPECT_EQ(texte("2").v[0], 8 * 8);
    EXPECT_EQ(texte("c").v[0], 10 * 8);
    port.traces.clear();
    // Without a formula the pen position ends after the last character.
    EXPFORM(dc, Compte("abc"), 1, 2);
    EXPECT_EQ((V{port.etat.px, port.etat.py}), (V{32, 30}));
    port.traces.clear();
    // Style codes count their cells before a formula.
    EXPFORM(dc, Compte("a$gb\\x\\"), 0, 0);
    EXPECT_EQ(texte("x").v[0], 4 * 8);
}

TEST_F(Formule, FailedFormulaDrawnAsItsText) {
    EXPFORM(dc, Compte("\\a+\\z"), 0, 0);
    EXPECT_EQ(port.textes(), "a+z");
    EXPECT_EQ(texte("z").v[0], 16);
    port.traces.clear();
    EXPFORM(dc, Compte("\\1/;s:x\\z"), 0, 0);
    EXPECT_EQ(port.textes(), "1/z");
    EXPECT_EQ(texte("z").v[0], 16);
}

TEST_F(Formule, LinesStackOnTheirExtents) {
    EXPFORM(dc, Compte("x\r\\a/b\\\ry\r"), 0, 0);
    EXPECT_EQ(texte("x").v[1], 0);
    EXPECT_EQ(texte("a").v[1], rnd((1 + 0.6 - 0.6) * 15)); // line 2 starts at 1 + 0.6
    EXPECT_EQ(texte("y").v[1], rnd((1 + 0.6 + 1.65) * 15));
}

TEST_F(Formule, FramesAndBoxesAroundTheExtent) {
    EXPFORMCADRE(dc, Compte("abcd"), 2, 3, 4);
    EXPECT_EQ(port.de("rectangle")[0].v, (V{12, 38, 52, 68}));
    EXPECT_EQ(port.de("rectangle")[0].couleur, RGB(255, 0, 0));
    port.traces.clear();
    EXPFORMROUNDCADREPAVE(dc, Compte("abcd"), 2, 3, 1, 14);
    EXPECT_EQ(port.traces.front().quoi, "arrondi");
    EXPECT_EQ(port.traces.back().quoi, "arrondi");
    EXPECT_EQ(port.traces.back().couleur, RGB(0, 0, 255));
    EXPECT_EQ(port.etat.mode, gdi::Opaque);
}

// The six framed and boxed forms: the rectangle half a cell and half a line
// outside the extent, what is drawn in which order, and the context afterwards.
TEST_F(Formule, FramedAndBoxedFormsInTheirOrder) {
    using Forme = void (*)(HDC, const unsigned char*);
    struct Cas {
        const char* quoi;
        Forme dessine;
        std::vector<std::string> ordre; // shapes and the first text, with their colour
    };
    const Cas cas[] = {
        {"cadre",
         [](HDC d, const unsigned char* s) { EXPFORMCADRE(d, s, 2, 3, 4); },
         {"rectangle 255", "texte"}},
        {"pave",
         [](HDC d, const unsigned char* s) { EXPFORMPAVE(d, s, 2, 3, 14); },
         {"rectangle pave", "texte"}},
        {"cadre et pave",
         [](HDC d, const unsigned char* s) { EXPFORMCADREPAVE(d, s, 2, 3, 4, 14); },
         {"rectangle pave", "texte", "rectangle 255"}},
        {"cadre rond",
         [](HDC d, const unsigned char* s) { EXPFORMROUNDCADRE(d, s, 2, 3, 4); },
         {"arrondi 255", "texte"}},
        {"pave rond",
         [](HDC d, const unsigned char* s) { EXPFORMROUNDPAVE(d, s, 2, 3, 14); },
         {"arrondi pave", "texte"}},
        {"cadre et pave ronds",
         [](HDC d, const unsigned char* s) { EXPFORMROUNDCADREPAVE(d, s, 2, 3, 4, 14); },
         {"arrondi pave", "texte", "arrondi 255"}},
    };
    HGDIOBJ brosse = reinterpret_cast<HGDIOBJ>(port.CreateSolidBrush(RGB(1, 2, 3)));
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.quoi);
        port.traces.clear();
        port.SelectObject(dc, brosse);
        port.SetBkMode(dc, gdi::Opaque);
        c.dessine(dc, Compte("\\a/b\\"));
        std::vector<std::string> ordre;
        for (const auto& t : port.traces) {
            if (t.quoi == "texte") {
                if (ordre.empty() || ordre.back() != "texte")
                    ordre.push_back("texte");
                continue;
            }
            if (t.quoi == "ligne")
                continue; // the fraction bar
            // Extent of a/b: -9 above, 25 below, 16 wide, around (16, 45).
            const std::vector<int> coins(t.v.begin(), t.v.begin() + 4);
            EXPECT_EQ(coins, (V{12, 29, 36, 78})) << t.quoi;
            ordre.push_back(t.quoi + (t.largeurStylo ? " " + std::to_string(GetRValue(t.couleur))
                                                     : std::string(" pave")));
        }
        EXPECT_EQ(ordre, c.ordre);
        EXPECT_EQ(texte("a").v, (V{20, 36}));
        EXPECT_EQ(port.etat.brosse, brosse);
        EXPECT_EQ(port.etat.mode, gdi::Opaque);
        EXPECT_EQ(port.etat.fonte, PortEnregistreur::stock(gdi::SystemFont));
    }
    port.SelectObject(dc, PortEnregistreur::stock(0));
    port.DeleteObject(brosse);
}

// Where the parts of a line go, and in which font and colour.
TEST_F(Formule, PartsOfALine) {
    // A "\" without its partner: the rest of the line is plain, the "\" dropped.
    EXPFORM(dc, Compte("ab\\cd"), 0, 0);
    EXPECT_EQ(port.textes(), "abcd");
    EXPECT_EQ(texte("d").v, (V{24, 0}));
    // A line feed is an ordinary character.
    port.traces.clear();
    EXPFORM(dc, Compte("a\nb"), 0, 0);
    EXPECT_EQ(texte("\n").v, (V{8, 0}));
    EXPECT_EQ(texte("b").v, (V{16, 0}));
    // Formulas take the export's type and colour at size 0; plain parts the state's.
    port.traces.clear();
    SETTEXTECOUL(dc, 1);
    EXPFORMTYPCOL(dc, Compte("t\\x\\"), 0, 0, 1, 5);
    EXPECT_EQ(texte("x").fonte.italique, 1);
    EXPECT_EQ(texte("x").couleur, RGB(255, 0, 255));
    EXPECT_EQ(texte("t").couleur, RGB(0, 0, 255));
    EXPECT_EQ(texte("t").fonte.italique, 0);
    port.traces.clear();
    EXPFORMSTYLE(dc, Compte("t\\x\\"), 0, 0, 2);
    EXPECT_EQ(texte("x").fonte.graisse, 700);
    EXPECT_EQ(texte("x").couleur, RGB(0, 0, 255));
    EXPECT_EQ(texte("x").fonte.hauteur, 16);
    EXPECT_EQ(COULEURTEXTE(), 1);
    // Three lines: each starts where the bottom of the one above ends.
    port.traces.clear();
    EXPFORM(dc, Compte("a\r\\x/y\\\rb"), 0, 1);
    EXPECT_EQ(texte("a").v, (V{0, 15}));
    EXPECT_EQ(texte("x").v[1], 30);
    EXPECT_EQ(port.de("ligne")[0].v[1], 48);
    EXPECT_EQ(texte("y").v[1], 49);
    EXPECT_EQ(texte("b").v[1], 64);
}

TEST_F(Formule, CallersFontSurvives) {
    HGDIOBJ sienne = reinterpret_cast<HGDIOBJ>(port.CreateFontIndirect(Fonte{}));
    port.SelectObject(dc, sienne);
    EXPFORMCOLEXPCOLTXTTYPEXPTYPTXT(dc, Compte("t\\x\\"), 0, 0, 4, 0, 0, 2);
    EXPECT_EQ(port.etat.fonte, sienne);
    EXPECT_FALSE(port.detruits.count(sienne));
    EXPECT_EQ(texte("x").couleur, RGB(255, 0, 0));
    EXPECT_EQ(texte("t").fonte.graisse, 700);
    EXPECT_EQ(COULEURTEXTE(), 0);
    EXPECT_EQ(GETFONTTYPE(), 2);
    port.SelectObject(dc, PortEnregistreur::stock(gdi::SystemFont));
    port.DeleteObject(sienne);
}

// A font asked for again serves again while it lives; once the library has let
// it go, the same record gets a new font rather than the deleted one.
TEST_F(Formule, SameFontServesAgainOnlyWhileAlive) {
    SELECTFONTTAILLEETTYPE(dc, 1, 0);
    HGDIOBJ premiere = port.etat.fonte;
    SELECTFONTTAILLEETTYPE(dc, 1, 0);
    EXPECT_EQ(port.etat.fonte, premiere);
    EXPECT_EQ(port.vivants(), 1u);
    EMESSG(dc, Compte("a"), 0, 0); // ends on the system font, freeing the library's
    EXPECT_TRUE(port.detruits.count(premiere));
    SELECTFONTTAILLEETTYPE(dc, 1, 0);
    EXPECT_NE(port.etat.fonte, premiere);
    EXPECT_FALSE(port.detruits.count(port.etat.fonte));
    EMESSG(dc, Compte("a"), 0, 0);
}

struct CasSigne {
    std::string formule;
    std::vector<std::string> textes; // in drawing order
    std::size_t lignes, polylignes, arcs;
};

TEST_F(Formule, SignsOfEachConstruct) {
    const CasSigne cas[] = {
        {"sqrt(x)", {"x"}, 3, 0, 0},
        {"abs(x)", {"x"}, 2, 0, 0},
        {"norm(vec(AB))", {"A", "B"}, 7, 0, 0},
        {"root(3,x)", {"3", "x"}, 3, 0, 0},
        {"sigma(k=1,n,k^2)", {"k", "=", "1", "n", "k", "2"}, 0, 1, 0},
        {"prod(k=1,n,k)", {"k", "=", "1", "n", "k"}, 3, 0, 0},
        {"lim(x,0,1/x)", {"l", "i", "m", "\xAE", "x", "0", "1", "x"}, 1, 0, 0},
        {"integrale(0,1,x,x)", {"1", "0", "x", "d", "x"}, 0, 1, 0},
        {"integrale(,,,)", {}, 0, 1, 0},
        {"integrale(0,1,x,)", {"1", "0", "x"}, 0, 1, 0},
        {"sigma(k=1,,k)", {"k", "=", "1", "k"}, 0, 1, 0},
        {"cnp(n,p)", {"C", "n", "p"}, 0, 0, 0},
        {"cnp(n/2,p/2)", {"n", "2", "p", "2"}, 2, 1, 0},
        {"hat(x)", {"x"}, 2, 0, 0},
        {"arc(AB)", {"A", "B"}, 0, 0, 1},
        {"arcor(AB)", {"A", "B"}, 2, 0, 1},
        {"x<=y", {"x", "\xA3", "y"}, 0, 0, 0},
        {"a<b et c<d", {"a", "<", "b", "e", "t", "c", "<", "d"}, 0, 0, 0},
        {"(a/b)^2", {"a", "b", "2"}, 1, 2, 0},
        {"2(a+b)", {"2", "(", "a", "+", "b", ")"}, 0, 0, 0},
        {"x';s:x'", {"x", "'"}, 0, 0, 0},
        {"x1;s:x1", {"x", "1"}, 0, 0, 0},
        {"dist(A,B)", {"d", "i", "s", "t", "A", "B"}, 0, 0, 0},
        {"max(a,b)", {"m", "a", "x", "(", "a", ",", "b", ")"}, 0, 0, 0},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.formule);
        port.traces.clear();
        EXPFORM(dc, Compte("\\" + c.formule + "\\"), 0, 2);
        std::vector<std::string> textes;
        for (const auto& t : port.de("texte"))
            textes.push_back(t.texte);
        EXPECT_EQ(textes, c.textes);
        EXPECT_EQ(port.de("ligne").size(), c.lignes);
        EXPECT_EQ(port.de("polyligne").size(), c.polylignes);
        EXPECT_EQ(port.de("arc").size(), c.arcs);
    }
}

// Every text, line, polyline and arc a formula draws, in order, at its pixel:
// "t" a character, "s" a Symbol character, "l" a line, "p" a polyline, "a" an arc.
TEST_F(Formule, EachConstructDrawsAtItsPixels) {
    struct Cas {
        std::string formule;
        std::uint8_t taille;
        std::vector<std::string> attendu;
    };
    const auto note = [](const Trace& t) {
        std::string r;
        if (t.quoi == "texte")
            r = (t.fonte.nom_police() == "Symbol" ? "s" : "t") + t.texte;
        else
            r = t.quoi.substr(0, 1);
        for (int v : t.v)
            r += " " + std::to_string(v);
        return r;
    };
    const Cas cas[] = {
        {"x^2", 0, {"tx 0 15", "t2 8 8"}},
        {"a+b", 0, {"ta 0 15", "t+ 9 15", "tb 18 15"}},
        {"a=b", 0, {"ta 0 15", "t= 10 15", "tb 19 15"}},
        {"2x", 0, {"t2 0 15", "tx 9 15"}},
        {"2*3", 0, {"t2 0 15", "t\xD7 9 15", "t3 18 15"}},
        {"x<=y", 0, {"tx 0 15", "s\xA3 10 13", "ty 19 15"}},
        {"a<b et c<d",
         0,
         {"ta 0 15", "t< 10 15", "tb 19 15", "te 29 15", "tt 37 15", "tc 46 15", "t< 56 15",
          "td 66 15"}},
        {"vec(AB)\xA7vec(CD)",
         0,
         {"tA 0 15", "tB 8 23", "l 0 15 16 15", "l 13 13 16 15", "l 13 17 16 15", "s\xD9 18 13",
          "tC 27 15", "tD 35 23", "l 27 15 43 15", "l 40 13 43 15", "l 40 17 43 15"}},
        {"x1;s:x1", 0, {"tx 0 15", "t1 8 23"}},
        // A frame's name in a reminder: its first letter, the rest as its index.
        {"Roxy;s:Roxy", 0, {"tR 0 15", "to 8 23", "tx 16 23", "ty 24 23"}},
        {"x';s:x'", 0, {"tx 0 15", "t' 8 15"}},
        {"pi", 0, {"sp 0 13"}},
        {"\xABlong name\xBB",
         0,
         {"tl 0 15", "to 8 15", "tn 16 15", "tg 24 15", "t  32 15", "tn 40 15", "ta 48 15",
          "tm 56 15", "te 64 15"}},
        {"-x", 0, {"t- 0 15", "tx 8 15"}},
        {"5!", 0, {"t5 0 15", "t! 8 15"}},
        {"f'", 0, {"tf 0 15", "t' 8 15"}},
        {"(2)^2", 0, {"t( 0 15", "t2 8 15", "t) 16 15", "t2 24 7"}},
        {"cos(x)", 0, {"tc 0 15", "to 8 15", "ts 16 15", "tx 25 15"}},
        {"sqrt(x)", 0, {"l 0 15 3 30", "l 3 30 5 15", "l 5 15 13 15", "tx 6 15"}},
        {"abs(x)", 0, {"l 4 13 4 32", "l 18 13 18 32", "tx 8 15"}},
        {"norm(vec(AB))",
         0,
         {"l 2 12 2 38", "l 5 12 5 38", "l 26 12 26 38", "l 29 12 29 38", "tA 8 15", "tB 16 23",
          "l 8 15 24 15", "l 21 13 24 15", "l 21 17 24 15"}},
        {"bar(x)", 0, {"l 0 15 8 15", "tx 0 15"}},
        {"fleche(x)", 0, {"l 0 15 8 15", "l 5 13 8 15", "l 5 17 8 15", "tx 0 15"}},
        {"fleche(x)", 3, {"l 0 18 14 18", "l 11 16 14 18", "l 11 20 14 18", "tx 0 18"}},
        {"hat(x)", 0, {"l 0 18 4 11", "l 8 18 4 11", "tx 0 15"}},
        {"arc(AB)", 0, {"a 0 11 17 26 17 15 0 15", "tA 0 15", "tB 9 15"}},
        {"arcor(AB)",
         0,
         {"a 0 11 17 26 17 13 0 15", "l 12 16 17 16", "l 16 11 16 16", "tA 0 15", "tB 9 15"}},
        {"(a/b)^2",
         0,
         {"p 6 5 4 12 3 19 3 26 4 33 6 41", "l 8 24 24 24", "ta 12 5", "tb 12 26",
          "p 26 5 28 12 29 19 29 26 28 33 26 41", "t2 32 -2"}},
        {"cnp(n/2,p/2)",
         0,
         {"p 7 9 6 2 2 2 0 16 0 29 2 43 6 43 7 36", "l 12 41 20 41", "tn 12 23", "t2 12 41",
          "l 12 7 20 7", "tp 12 -11", "t2 12 8"}},
        {"anp(n/2,p/2)",
         0,
         {"l 0 43 4 2", "l 4 2 8 43", "l 2 29 6 29", "l 12 41 20 41", "tn 12 23", "t2 12 41",
          "l 12 7 20 7", "tp 12 -11", "t2 12 8"}},
        {"angle(A,B)", 0, {"l 0 15 12 8", "l 24 15 12 8", "tA 0 15", "t, 8 15", "tB 16 15"}},
        {"root(3,x)", 0, {"l 0 11 8 30", "l 8 30 16 11", "l 16 11 24 11", "t3 4 8", "tx 16 15"}},
        {"min(a,b)",
         0,
         {"tm 0 15", "ti 8 15", "tn 16 15", "t( 24 15", "ta 32 15", "t, 40 15", "tb 48 15",
          "t) 56 15"}},
        {"sigma(k=1,n,k)",
         0,
         {"p 22 14 22 13 6 13 18 22 6 30 22 30 22 29", "tk 0 34", "t= 10 34", "t1 19 34",
          "tn 10 -4", "tk 30 15"}},
        {"prod(k=1,n,k)",
         0,
         {"l 6 13 22 13", "l 10 13 10 30", "l 18 13 18 30", "tk 0 34", "t= 10 34", "t1 19 34",
          "tn 10 -4", "tk 30 15"}},
        {"lim(x,0,y)",
         0,
         {"tl 2 15", "ti 10 15", "tm 18 15", "s\xAE 8 24", "tx 0 26", "t0 20 26", "ty 32 15"}},
        {"integrale(0,1,x,x)",
         0,
         {"p 10 -6 8 -8 6 -8 5 -6 5 43 3 45 2 45 0 43", "t1 12 -8", "t0 8 38", "tx 12 15",
          "td 20 15", "tx 28 15"}},
        {"dist(A,B)", 0, {"td 0 15", "ti 8 15", "ts 16 15", "tt 24 15", "tA 33 15", "tB 41 15"}},
        {"dist(AB)", 0, {"td 0 15", "ti 8 15", "ts 16 15", "tt 24 15", "tA 33 15", "tB 41 23"}},
        {"vec(A,B)", 0, {"tA 0 15", "tB 8 15", "l 0 15 16 15", "l 13 13 16 15", "l 13 17 16 15"}},
        // Parentheses shown around a node: the contents move one cell in, the
        // signs inside move with them, and a node taller than 1.2 lines gets
        // the drawn parentheses.
        {"(-a)^2", 0, {"t( 0 15", "t- 8 15", "ta 16 15", "t) 24 15", "t2 32 7"}},
        {"(2.5)^2", 0, {"t( 0 15", "t2 8 15", "t. 16 15", "t5 24 15", "t) 32 15", "t2 40 7"}},
        {"(a+b)*c", 0, {"t( 0 15", "ta 8 15", "t+ 17 15", "tb 26 15", "t) 34 15", "tc 42 15"}},
        {"(abs(x))^2",
         0,
         {"p 6 12 4 16 3 20 3 25 4 29 6 33", "l 10 12 10 33", "l 28 12 28 33", "tx 16 15",
          "p 34 12 37 16 38 20 38 25 37 29 34 33", "t2 41 5"}},
        {"(min(a,b))^2",
         0,
         {"t( 0 15", "tm 8 15", "ti 16 15", "tn 24 15", "t( 32 15", "ta 40 15", "t, 48 15",
          "tb 56 15", "t) 64 15", "t) 72 15", "t2 80 7"}},
        {"max(a/b,1)",
         0,
         {"tm 0 15", "ta 8 15", "tx 16 15", "p 30 6 28 13 27 20 27 26 28 33 30 40", "l 36 24 44 24",
          "ta 36 6", "tb 36 25", "t, 48 15", "t1 56 15", "p 66 6 68 13 69 20 69 26 68 33 66 40"}},
        // No parentheses for angle: its hat covers the arguments only.
        {"(angle(A,B))^2",
         0,
         {"l 8 14 20 7", "l 32 14 20 7", "tA 8 15", "t, 16 15", "tB 24 15", "t2 40 -11"}},
        {"(lim(x,0,y))^2",
         0,
         {"p 6 14 4 21 3 27 3 33 4 39 6 46", "tl 10 15", "ti 18 15", "tm 26 15", "s\xAE 16 24",
          "tx 8 26", "t0 28 26", "ty 40 15", "p 50 14 52 21 53 27 53 33 52 39 50 46", "t2 56 7"}},
        {"(vec(A,B))^2",
         0,
         {"p 6 11 4 15 3 19 3 23 4 27 6 31", "tA 8 15", "tB 16 15", "l 8 15 24 15", "l 21 13 24 15",
          "l 21 17 24 15", "p 26 11 28 15 29 19 29 23 28 27 26 31", "t2 32 4"}},
        // Vector operations, signs and quotients.
        {"vec(AB)+vec(BC)",
         0,
         {"tA 0 15", "tB 8 23", "l 0 15 16 15", "l 13 13 16 15", "l 13 17 16 15", "t+ 17 15",
          "tB 26 15", "tC 34 23", "l 26 15 42 15", "l 39 13 42 15", "l 39 17 42 15"}},
        {"2*vec(AB)",
         0,
         {"t2 0 15", "tA 9 15", "tB 17 23", "l 9 15 25 15", "l 22 13 25 15", "l 22 17 25 15"}},
        {"-vec(u)", 0, {"t- 0 15", "tu 8 15", "l 8 15 16 15", "l 13 13 16 15", "l 13 17 16 15"}},
        {"vec(AB)/2",
         0,
         {"l 4 24 20 24", "tA 4 -2", "tB 12 6", "l 4 -2 20 -2", "l 17 -4 20 -2", "l 17 1 20 -2",
          "t2 8 25"}},
        {"dist(AB,CD)",
         0,
         {"td 0 15", "ti 8 15", "ts 16 15", "tt 24 15", "tA 33 15", "tB 41 23", "tC 49 15",
          "tD 57 23"}},
        // Narrow bounds: the sign takes its two cells from the node's left edge.
        {"sigma(k,n,k)",
         0,
         {"p 16 14 16 13 0 13 12 22 0 30 16 30 16 29", "tk 4 34", "tn 4 -4", "tk 24 15"}},
        // Names: an index of two cells, a double prime, a Symbol letter with an
        // index, pi in any case, user functions cut to ten characters.
        {"x12;s:x12", 0, {"tx 0 15", "t1 8 23", "t2 16 23"}},
        {"x\"1;s:x\"1", 0, {"tx 0 15", "t\" 8 15", "t1 8 23"}},
        {"~a1;s:~a1", 0, {"sa 0 13", "t1 8 23"}},
        {"Pi", 0, {"sp 0 13"}},
        {"PI", 0, {"sp 0 13"}},
        {"f1(2);f:f1", 0, {"tf 0 15", "t1 8 23", "t( 17 15", "t2 25 15", "t) 33 15"}},
        {"abcdefghijkl(2);f:abcdefghijkl",
         0,
         {"ta 0 15", "tb 8 23", "tc 16 23", "td 24 23", "te 32 23", "tf 40 23", "tg 48 23",
          "th 56 23", "ti 64 23", "tj 72 23", "t( 97 15", "t2 105 15", "t) 113 15"}},
        // An empty literal draws nothing.
        {"\xAB\xBB", 0, {}},
        // Signs over an argument in parentheses stay inside them; lim stays
        // inside them too and its arrow follows a variable of two cells; a
        // literal is drawn as styled text, in the cells the layout gave it.
        {"bar(x)^2",
         0,
         {"p 6 12 4 16 3 20 3 23 4 27 6 31", "l 8 14 16 14", "tx 8 15",
          "p 18 12 20 16 21 20 21 23 20 27 18 31", "t2 24 5"}},
        {"fleche(x)^2",
         0,
         {"p 6 12 4 16 3 20 3 23 4 27 6 31", "l 8 14 16 14", "l 13 12 16 14", "l 13 16 16 14",
          "tx 8 15", "p 18 12 20 16 21 20 21 23 20 27 18 31", "t2 24 5"}},
        {"lim(x1,0,f);s:x1,f",
         0,
         {"tl 6 15", "ti 14 15", "tm 22 15", "s\xAE 16 24", "tx 0 26", "t1 8 34", "t0 28 26",
          "tf 40 15"}},
        {"angle(a,b)*2",
         0,
         {"l 8 14 20 7", "l 32 14 20 7", "ta 8 15", "t, 16 15", "tb 24 15", "t2 41 15"}},
        {"\xAB"
         "a$gb\xBB+1",
         0,
         {"ta 0 15", "tb 8 15", "t+ 17 15", "t1 26 15"}},
        // Halves round away from zero, at the end; cells of other sizes; the
        // whole-pixel offsets do not grow with the cell.
        {"a/b", 1, {"l 4 16 11 16", "ta 4 4", "tb 4 17"}},
        {"hat(x)", 4, {"l 0 48 13 26", "l 26 48 13 26", "tx 0 45"}},
        {"sigma(k,n,k)",
         4,
         {"p 52 40 52 39 0 39 39 65 0 90 52 90 52 89", "tk 13 101", "tn 13 -11", "tk 78 45"}},
        // A narrower operand is centred over the bar; a taller radicand widens
        // the radical.
        {"(a+b)/c", 0, {"l 4 24 30 24", "ta 4 6", "t+ 13 6", "tb 22 6", "tc 13 25"}},
        {"sqrt(a/b)",
         0,
         {"l 0 6 5 40", "l 5 40 10 6", "l 10 6 26 6", "l 15 24 23 24", "ta 15 6", "tb 15 25"}},
        {"hat(x^2)", 0, {"l 0 11 8 3", "l 16 11 8 3", "tx 0 15", "t2 8 8"}},
        // Operators in words and Symbol signs.
        {"a>=b", 0, {"ta 0 15", "s\xB3 10 13", "tb 19 15"}},
        {"a<>b", 0, {"ta 0 15", "s\xB9 10 13", "tb 19 15"}},
        {"a<b ou c<d",
         0,
         {"ta 0 15", "t< 10 15", "tb 19 15", "to 29 15", "tu 37 15", "tc 46 15", "t< 56 15",
          "td 66 15"}},
        {"(vec(AB))&(vec(CD))",
         0,
         {"p 6 11 4 17 3 22 3 27 4 33 6 38", "tA 8 15", "tB 16 23", "l 8 15 24 15", "l 21 13 24 15",
          "l 21 17 24 15", "p 26 11 28 17 29 22 29 27 28 33 26 38", "t\x95 34 15",
          "p 48 11 46 17 45 22 45 27 46 33 48 38", "tC 50 15", "tD 58 23", "l 50 15 66 15",
          "l 63 13 66 15", "l 63 17 66 15", "p 67 11 70 17 70 22 70 27 70 33 67 38"}},
        // Names of one-argument functions, in parentheses and not.
        {"cos(x)*2",
         0,
         {"t( 0 15", "tc 8 15", "to 16 15", "ts 24 15", "tx 33 15", "t) 41 15", "t2 50 15"}},
        {"exp(x)", 0, {"te 0 15", "tx 8 15", "tp 16 15", "t( 25 15", "tx 33 15", "t) 41 15"}},
        {"\xB5(a<b)", 0, {"t\xB5 0 15", "t( 9 15", "ta 17 15", "t< 26 15", "tb 36 15", "t) 44 15"}},
        // Postfix marks on parenthesised operands.
        {"(x^2)'",
         0,
         {"p 6 7 4 12 3 16 3 21 4 26 6 31", "tx 8 15", "t2 16 7",
          "p 26 7 28 12 29 16 29 21 28 26 26 31", "t' 32 7"}},
        {"(n!)^2", 0, {"t( 0 15", "tn 8 15", "t! 16 15", "t) 24 15", "t2 32 7"}},
        // Signs of nodes in parentheses start one cell in; a node of exactly
        // 2.1 lines keeps the letter C.
        {"cnp(n,p)*2",
         0,
         {"p 6 7 4 13 3 19 3 26 4 32 6 38", "tC 8 15", "tn 16 23", "tp 16 7",
          "p 26 7 28 13 29 19 29 26 28 32 26 38", "t2 33 15"}},
        {"root(3,x)*2",
         0,
         {"p 6 7 4 12 3 16 3 21 4 26 6 31", "l 8 11 16 31", "l 16 31 24 11", "l 24 11 32 11",
          "t3 12 7", "tx 24 15", "p 38 7 40 12 41 16 41 21 40 26 38 31", "t2 45 15"}},
        {"sigma(k=1,n,k)*2",
         0,
         {"p 6 -5 4 6 3 17 3 28 4 39 6 49", "p 30 13 30 12 14 12 26 22 14 31 30 31 30 30",
          "tk 8 35", "t= 18 35", "t1 27 35", "tn 18 -5", "tk 38 15",
          "p 47 -5 50 6 50 17 50 28 50 39 47 49", "t2 54 15"}},
        {"integrale(a,b,f,x)*2",
         0,
         {"p 6 -8 4 4 3 16 3 29 4 41 6 53", "p 18 -7 16 -8 14 -8 13 -7 13 44 11 46 10 46 8 44",
          "tb 20 -8", "ta 16 38", "tf 20 15", "td 28 15", "tx 36 15",
          "p 46 -8 48 4 49 16 49 29 48 41 46 53", "t2 53 15"}},
        {"integrale(,,,)*2", 0, {"p 10 2 8 0 6 0 5 2 5 43 3 45 2 45 0 43", "t2 9 15"}},
        // An empty upper bound draws nothing; the sign stays where it was.
        {"sigma(k=1,,k^2)",
         0,
         {"p 22 7 22 6 6 6 18 18 6 30 22 30 22 29", "tk 0 34", "t= 10 34", "t1 19 34", "tk 30 15",
          "t2 38 8"}},
        // Names: a Symbol letter in the index, after a Symbol letter a prime,
        // only the first prime on the line, points split at the first comma
        // only, and an empty point name draws nothing.
        {"x~b;s:x~b", 0, {"tx 0 15", "sb 8 21"}},
        {"~a';s:~a'", 0, {"sa 0 13", "t' 8 15"}},
        {"x'';s:x''", 0, {"tx 0 15", "t' 8 15", "t' 8 23"}},
        {"dist(A',B')",
         0,
         {"td 0 15", "ti 8 15", "ts 16 15", "tt 24 15", "tA 33 15", "t' 41 15", "tB 49 15",
          "t' 57 15"}},
        {"vec(A,B,C)",
         0,
         {"tA 0 15", "tB 8 15", "t, 16 23", "tC 24 23", "l 0 15 32 15", "l 29 13 32 15",
          "l 29 17 32 15"}},
        {"vec(A,)", 0, {"tA 0 15", "l 0 15 8 15", "l 5 13 8 15", "l 5 17 8 15"}},
        {"dist(,B)", 0, {"td 0 15", "ti 8 15", "ts 16 15", "tt 24 15", "tB 33 15"}},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.formule);
        port.traces.clear();
        EXPFORMTAILLETYPCOL(dc, Compte("\\" + c.formule + "\\"), 0, 1, c.taille, 0, 4);
        std::vector<std::string> vu;
        for (const auto& t : port.traces) {
            if (t.quoi != "texte") {
                // Signs use the formula's pen: solid, one pixel, its colour.
                EXPECT_EQ(t.largeurStylo, 1);
                EXPECT_EQ(t.couleur, RGB(255, 0, 0));
            }
            vu.push_back(note(t));
        }
        EXPECT_EQ(vu, c.attendu);
        SETFONTTAILLEETTYPE(0, 0);
    }
}

// Trees the parser does not build, drawn straight from the layout: the origin
// column, kinds and codes outside the drawing's tables, and an exact threshold.
TEST_F(Formule, TreesOutsideTheParsersFormsDrawWhatTheirKindSays) {
    struct Cas {
        const char* quoi;
        std::string formule;
        void (*change)(NoeudFormule*);
        double x0;
        std::uint8_t taille;
        std::vector<std::string> attendu;
    };
    const auto rien = [](NoeudFormule*) {};
    const Cas cas[] = {
        {"origin column", "a/b", rien, 3, 0, {"l 28 9 36 9", "ta 28 -9", "tb 28 10"}},
        {"negative half", "a", rien, -0.5, 1, {"ta -4 0"}},
        {"unknown kind",
         "a+b",
         [](NoeudFormule* r) { r->c[1]->nature = 10; },
         0,
         0,
         {"ta 0 0", "t+ 9 0"}},
        {"other unary operator",
         "-a",
         [](NoeudFormule* r) {
             r->code = '?';
             r->parentheses = 1;
         },
         0,
         0,
         {"t( 0 0", "t) 8 0"}},
        {"non",
         "-a",
         [](NoeudFormule* r) { r->code = 0xF6; },
         0,
         0,
         {"tn 0 0", "to 8 0", "tn 16 0", "ta 8 0"}},
        {"other operator",
         "a=b",
         [](NoeudFormule* r) { r->code = '?'; },
         0,
         0,
         {"ta 0 0", "t? 10 0", "tb 19 0"}},
        {"other one-argument code",
         "cos(x)",
         [](NoeudFormule* r) { r->code = 3; },
         0,
         0,
         {"tm 0 0", "ti 8 0", "tn 16 0", "tx 25 0"}},
        {"other two-argument code",
         "min(a,b)",
         [](NoeudFormule* r) { r->code = 6; },
         0,
         0,
         {"tc 0 0", "to 8 0", "ts 16 0", "t( 24 0", "ta 32 0", "t, 40 0", "tb 48 0", "t) 56 0"}},
        {"other three-argument code",
         "sigma(k,n,k)",
         [](NoeudFormule* r) { r->code = 3; },
         0,
         0,
         {"tk 4 19", "tn 4 -19", "tk 24 0"}},
        // Not taller than 1.2 lines: the characters.
        {"exactly 1.2 lines",
         "(a)^2",
         [](NoeudFormule* r) {
             r->c[0]->top = 0;
             r->c[0]->bot = 1.2;
         },
         0,
         0,
         {"t( 0 0", "ta 8 0", "t) 16 0", "t2 24 -8"}},
        {"variable outside the table",
         "a+b",
         [](NoeudFormule* r) { r->c[1]->code = 40; },
         0,
         0,
         {"ta 0 0", "t+ 9 0"}},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.quoi);
        test::Mise m(c.formule);
        ASSERT_TRUE(m.r());
        c.change(m.r());
        SETFONTTAILLEETTYPE(c.taille, 0);
        port.traces.clear();
        dessine_arbre(dc, m.a.code.noms, m.r(), c.x0, 0);
        std::vector<std::string> vu;
        for (const auto& t : port.traces) {
            std::string r = t.quoi == "texte" ? "t" + t.texte : t.quoi.substr(0, 1);
            for (int v : t.v)
                r += " " + std::to_string(v);
            vu.push_back(r);
        }
        EXPECT_EQ(vu, c.attendu);
        SETFONTTAILLEETTYPE(0, 0);
    }
}

TEST_F(Formule, IndicesAndPrimesSitBesideTheLetter) {
    EXPFORM(dc, Compte("\\x'1;s:x'1\\"), 0, 0);
    EXPECT_EQ(texte("x").v, (V{0, 0}));
    EXPECT_EQ(texte("'").v, (V{8, 0}));
    EXPECT_EQ(texte("1").v, (V{8, 8})); // half a line lower, 7.5 rounded
    port.traces.clear();
    EXPFORM(dc, Compte("\\vec(AB)\\"), 0, 1);
    const auto l = port.de("ligne");
    ASSERT_EQ(l.size(), 3u);
    EXPECT_EQ(l[0].v, (V{0, 15, 16, 15})); // the arrow along the top of the line
}

} // namespace
} // namespace vantrel

namespace vantrel {
namespace {

// The same fraction through the drawing layer's own recording context.
TEST(FormuleWindows, FractionOnARecordingContext) {
    SETFONTTAILLEETTYPE(0, 0);
    const int vivants = win16::LiveGdiObjects();
    HDC dc = win16::CreateRecordingDC();
    EXPFORM(dc, test::Compte("\\a/b\\"), 0, 1);
    const auto appels = win16::RecordedCalls(dc);
    DeleteDC(dc);
    auto position = [&](const std::string& appel) {
        return std::find(appels.begin(), appels.end(), appel) - appels.begin();
    };
    const auto a = position("TextOut 4 6 \"a\""), b = position("TextOut 4 25 \"b\"");
    const auto barre = position("LineTo 12 24");
    ASSERT_LT(a, std::ptrdiff_t(appels.size()));
    ASSERT_LT(b, std::ptrdiff_t(appels.size()));
    ASSERT_LT(barre, std::ptrdiff_t(appels.size()));
    EXPECT_EQ(appels[std::size_t(barre - 1)], "MoveTo 4 24");
    EXPECT_LT(barre, a);
    EXPECT_LT(a, b);
    // What the library keeps for the next drawing is all that is left.
    libere_polices_gardees();
    EXPECT_EQ(win16::LiveGdiObjects(), vivants);
}

// A font of the library's that a saved state still holds when it is replaced is
// deleted once the state lets it go, not lost.
TEST(FormuleWindows, FontsHeldBySavedStatesAreFreedLater) {
    const int avant = win16::LiveGdiObjects();
    host::FrameBuffer fb(200, 40, 0xFFFFFF);
    RECT tout{0, 0, 200, 40};
    HDC dc = win16::CreateSurfaceDC(fb, {0, 0}, {&tout, 1});
    auto dessine = [&] {
        SELECTFONTTAILLEETTYPE(dc, 1, 0);
        EXPFORMCOLEXPCOLTXTTYPEXPTYPTXT(dc, test::Compte("x \\a/b\\ y"), 1, 1, 2, 3, 1, 2);
    };
    dessine();
    const int vivants = win16::LiveGdiObjects();
    for (int i = 0; i < 3; ++i)
        dessine();
    EXPECT_EQ(win16::LiveGdiObjects(), vivants);
    SaveDC(dc);
    SELECTFONTTAILLEETTYPE(dc, 3, 0);
    RestoreDC(dc, -1);
    SELECTFONTTAILLEETTYPE(dc, 1, 0);
    // Apart from the context and the font it holds, the saved state's font went
    // with those kept for later, and goes when they go.
    libere_polices_gardees();
    EXPECT_EQ(win16::LiveGdiObjects(), avant + 2);
    // Text drawing ends on the system font: nothing of the library's is left.
    EMESSG(dc, test::Compte("a"), 0, 0);
    DeleteDC(dc);
    libere_polices_gardees();
    EXPECT_EQ(win16::LiveGdiObjects(), avant);
}

} // namespace
} // namespace vantrel
