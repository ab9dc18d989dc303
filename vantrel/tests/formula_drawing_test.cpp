#include <gtest/gtest.h>

#include <algorithm>

#include "font_selection.h"
#include "host/frame_buffer.h"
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

class Formule : public test::SurEnregistreur {
protected:
    void TearDown() override {
        SurEnregistreur::TearDown();
        EXPECT_EQ(port.vivants(), 0u);
    }
    Trace texte(const std::string& t) const {
        for (const auto& x : port.de("texte"))
            if (x.texte == t)
                return x;
        ADD_FAILURE() << "no text " << t;
        return {};
    }
};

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
