#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

#include "formula_dump.h"
#include "layout.h"
#include "layout_support.h"
#include "measure.h"
#include "parser.h"
#include "text_state.h"
#include "vantrel.h"

namespace vantrel {
namespace {

using test::CasMesure;
using test::Mise;

struct CasEtendue {
    std::string formule;
    double w, top, bot;
};

TEST(MiseEnPage, ExtentsOfTheRoot) {
    const CasEtendue cas[] = {
        {"a/b", 2, -0.6, 1.65},
        {"x^2", 2, -0.5, 1},
        {"x_1", 2, 0, 1.5},
        {"a+b", 3.2, 0, 1},
        {"2*3", 3.2, 0, 1},
        {"2x", 2.1, 0, 1},
        {"cos(x)", 4.1, 0, 1},
        {"cos(x+1)", 3 + 0.1 + 3.2 + 2, -0.05, 1.05},
        {"exp(x)", 3 + 0.1 + 1 + 2, -0.05, 1.05},
        {"sqrt(x)", 1.6, -0.25, 1},
        {"vec(AB)", 2, -0.2, 1.5},
        {"vec(u)", 1, -0.2, 1},
        {"vec(A,B)", 2, -0.2, 1},
        {"integrale(,,,)", 1, -1, 1.5},
        {"2*integrale(,,,)", 1 + 0.1 + 1, -1, 1.5},
        {"abs(x)", 3.1, -0.125, 1.125},
        {"x1;s:x1", 2, 0, 1.5},
        {"x';s:x'", 2, 0, 1},
        {"x'1;s:x'1", 2, 0, 1.5},
        {"((a))", 3, -0.05, 1.05},
        {"1234567890123", 13, 0, 1},
        {"a<b", 3.4, 0, 1},
        {"sigma(k=1,n,k)", 3.4 / 2 + 2 + 1, 0 - 1 + 0 - 0.25, 1 - 0 + 1 + 0.25},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.formule);
        Mise m(c.formule);
        ASSERT_NE(m.r(), nullptr);
        EXPECT_NEAR(m.r()->w, c.w, 1e-9);
        EXPECT_NEAR(m.r()->top, c.top, 1e-9);
        EXPECT_NEAR(m.r()->bot, c.bot, 1e-9);
    }
}

TEST(MiseEnPage, PlacesChildren) {
    Mise frac("a/b");
    EXPECT_NEAR(c1(frac.r())->y, -0.6, 1e-9);
    EXPECT_NEAR(c2(frac.r())->y, 0.65, 1e-9);
    Mise somme("a+b", 3);
    EXPECT_NEAR(c2(somme.r())->x, 3 + 2.2, 1e-9);
}

TEST(MiseEnPage, ShowsParenthesesAndProductSigns) {
    struct Cas {
        std::string formule;
        bool parenthesesRacine;
        std::string detail;
    };
    // 2*3 shows a cross; 2x shows nothing between the factors.
    Mise croix("2*3");
    EXPECT_EQ(croix.r()->code, code::Croix);
    Mise juxtaposition("2x");
    EXPECT_EQ(juxtaposition.r()->code, '*');

    Mise cosinus("cos(x)*2");
    EXPECT_EQ(c1(cosinus.r())->parentheses, 1);
    Mise carre("(a+b)^2");
    EXPECT_EQ(c1(c1(carre.r()))->parentheses, 1); // shown on the sum inside
    Mise tape("(a)^2");
    EXPECT_EQ(c1(c1(tape.r()))->parentheses, 1);
    Mise nu("a^2");
    EXPECT_EQ(c1(nu.r())->parentheses, 0);
    Mise double_("((a))");
    EXPECT_EQ(double_.r()->parentheses, 0);
    EXPECT_EQ(c1(c1(double_.r()))->parentheses, 1);
}

class Mesure : public ::testing::Test {
protected:
    void SetUp() override { set_font_taille_et_type(0, 0); }
};

TEST_F(Mesure, FormulasInPixels) {
    Encombrement e = encombrement_formule("a/b");
    EXPECT_TRUE(e.ok);
    EXPECT_EQ(e.haut, -9);
    EXPECT_EQ(e.bas, 25);
    EXPECT_EQ(e.largeur, 16);

    e = encombrement_formule("a+b)+(c+dd");
    EXPECT_FALSE(e.ok);
    EXPECT_EQ(e.haut, 0);
    EXPECT_EQ(e.bas, 15);
    EXPECT_EQ(e.largeur, 80);

    // Only the part before the declarations is shown, so only it is counted.
    e = encombrement_formule("1/;s:x");
    EXPECT_FALSE(e.ok);
    EXPECT_EQ(e.largeur, 16);
}

// A text's parse is kept for the next call, but its extents follow the size in
// force, and the oldest parses make room for new ones without harm.
TEST_F(Mesure, KeptParsesFollowTheSizeAndMakeRoom) {
    const Encombrement petit = encombrement_formule("a/b");
    set_font_taille_et_type(3, 0);
    const Encombrement grand = encombrement_formule("a/b");
    EXPECT_GT(grand.largeur, petit.largeur);
    EXPECT_GT(grand.bas, petit.bas);
    set_font_taille_et_type(0, 0);
    for (std::size_t i = 0; i < kAnalysesGardees + 10; ++i)
        EXPECT_TRUE(encombrement_formule("x+" + std::to_string(i) + "/(y+1)").ok);
    const Encombrement encore = encombrement_formule("a/b");
    EXPECT_EQ((std::array{encore.haut, encore.bas, encore.largeur}),
              (std::array{petit.haut, petit.bas, petit.largeur}));
}

TEST_F(Mesure, MixedTexts) {
    Encombrement e = encombrement_texte_mixte("x\ry");
    EXPECT_EQ(e.haut, 0);
    EXPECT_EQ(e.bas, 30);
    EXPECT_EQ(e.largeur, 8);
    EXPECT_TRUE(e.ok);

    // Plain text before a formula counts its style codes, after it only what shows.
    e = encombrement_texte_mixte("ab$g\\x\\");
    EXPECT_EQ(e.largeur, 8 * 5);
    e = encombrement_texte_mixte("\\x\\ab$g");
    EXPECT_EQ(e.largeur, 8 * 3);

    e = encombrement_texte_mixte("\\a/b\\\rx");
    EXPECT_EQ(e.haut, -9);
    EXPECT_EQ(e.bas, 25 + 15);
    e = encombrement_texte_mixte("x\r");
    EXPECT_EQ(e.bas, 15);

    e = encombrement_texte_mixte("\\a+\\ z");
    EXPECT_FALSE(e.ok);
    EXPECT_EQ(e.largeur, 8 * 4);
    // A "\" without its partner leaves the rest plain.
    e = encombrement_texte_mixte("a\\bc");
    EXPECT_EQ(e.largeur, 8 * 3);
}

// What a client measures through the exports, in pixels and in cells.
TEST_F(Mesure, ExtentsThroughTheExports) {
    const CasMesure cas[] = {
        {"bar(x)", false, -2, 15, 8, true},
        {"hat(x)", false, -15, 15, 8, true},
        {"root(3,x)", false, -8, 15, 28, true},
        {"angle(A,B)", false, -18, 15, 24, true},
        {"cnp(n,p)", false, -8, 23, 16, true},
        {"min(a,b)", false, 0, 15, 64, true},
        {"lim(x,0,f)", false, 0, 30, 40, true},
        {"sigma(k=1,n,k)", false, -19, 34, 38, true},
        {"\xAB"
         "ab c\xBB",
         false, 0, 15, 32, true},
        {"2*integrale(,,,)", false, -15, 23, 17, true},
        {"a+++++++b", false, 0, 15, 72, false},
        // Only what is drawn of a formula that fails is measured: its text up to
        // the declarations.
        {"1/;s:x", false, 0, 15, 16, false},
        {"\\a/b\\ + \\x^2\\", true, -9, 25, 8 * 2 + 8 * 3 + 16, true},
        {"a\r\rb", true, 0, 30, 8, true},
        {"ab\\cd", true, 0, 15, 32, true},
        {"", true, 0, 0, 0, true},
        {"\\a+\\\\x\\", true, 0, 15, 24, false},
        {"\\x\\\\a+\\", true, 0, 15, 24, false},
        // A failed formula is not made good by an empty line after it.
        {"\\a+\\\r", true, 0, 15, 16, false},
    };
    for (const CasMesure& c : cas) {
        SCOPED_TRACE(c.texte);
        test::verifie_mesure(c, 15.0, 8.0);
    }
}

TEST_F(Mesure, UsesTheCellSizeInForce) {
    set_font_taille_et_type(3, 0);
    Encombrement e = encombrement_formule("a/b");
    EXPECT_EQ(e.largeur, 28);
    EXPECT_EQ(e.haut, -11); // -0.6 * 18 = -10.8
    EXPECT_EQ(e.bas, 30);   // 1.65 * 18 = 29.7
    set_font_taille_et_type(0, 0);
}

} // namespace
} // namespace vantrel
