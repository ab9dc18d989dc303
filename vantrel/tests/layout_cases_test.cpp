// Formula layout case by case: the extents and positions the layout leaves in
// the tree, and what the measuring exports give callers in pixels and cells.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

#include "layout.h"
#include "layout_support.h"
#include "parser.h"
#include "test_support.h"
#include "text_state.h"
#include "vantrel.h"

namespace vantrel {
namespace {

using test::CasMesure;
using test::Compte;
using test::Mise;

// One expected extent for the node that chemin names. chemin is a string of 1-based child digits,
// "" for the root. w is the width in cells. top and bot give the vertical span, where a single
// letter spans 0 to 1 and anything drawn above the line gets a negative top.
struct CasEtendue {
    std::string formule, chemin;
    double w, top, bot;
};

// For example, "a*b" is 2.1 wide: a takes 1 cell, b starts at 1.1 (see PositionsOfChildren) and
// takes 1 more. "a=b" is 3.4 wide because b starts at 2.4.
TEST(MiseEnPageCas, ExtentsOfEveryKind) {
    const CasEtendue cas[] = {
        // Names, numbers and points.
        {"x", "", 1, 0, 1},
        {"pi", "", 1, 0, 1},
        {"ab;s:ab", "", 2, 0, 1.5},
        {"~a~b;s:~a~b", "", 2, 0, 1.5},
        {"a'b;s:a'b", "", 2, 0, 1.5},
        {"\xABx y\xBB", "", 3, 0, 1},
        {"\xAB$gab\xBB", "", 2, 0, 1},
        {"3.14", "", 4, 0, 1},
        {"sigma(k=1,,k^2)", "2", 0, 0, 0},
        {"dist(A,B)", "1", 2, 0, 1},
        {"dist(A,B)", "", 6.1, 0, 1},
        {"dist(A',B')", "", 8.1, 0, 1},
        // Without a comma the points are one name, a letter and its index.
        {"dist(AB)", "1", 2, 0, 1.5},
        {"dist(AB)", "", 6.1, 0, 1.5},
        {"dist(A)", "", 5.1, 0, 1.5},
        {"dist(AB,C)", "", 7.1, 0, 1.5},
        {"vec(A,BC)", "", 3, -0.2, 1.5},
        // Operations, the signs and parentheses they show.
        {"(a+b)/(c+d)", "", 4.2, -0.6, 1.65},
        {"a-b", "", 3.2, 0, 1},
        {"x2", "", 2.1, 0, 1},
        {"2*3x", "", 4.3, 0, 1},
        {"3*2^2", "", 4.2, -0.5, 1},
        {"2*(3)", "", 3.2, 0, 1},
        {"(2)(3)", "", 3.2, 0, 1},
        {"2*(-3)", "", 5.1, -0.05, 1.05},
        {"3!2", "", 4.2, 0, 1},
        {"a*b", "", 2.1, 0, 1},
        {"(a+b)*(c+d)", "", 10.5, -0.05, 1.05},
        {"(a*b)*c", "", 3.2, 0, 1},
        {"a*(-b)", "", 5.1, -0.05, 1.05},
        {"a-(b+c)", "", 7.4, -0.05, 1.05},
        {"a+(b+c)", "", 7.4, -0.05, 1.05},
        {"a+(b*c)", "", 4.3, 0, 1},
        {"(a+b)+c", "", 5.4, 0, 1},
        {"a-(-b)", "", 6.2, -0.05, 1.05},
        {"(a+b)^2", "", 6.2, -0.55, 1.05},
        {"(a+b)^2", "11", 5.2, -0.05, 1.05},
        {"(a)^2", "", 4, -0.55, 1.05},
        {"a^2", "", 2, -0.5, 1},
        {"(a)", "", 1, 0, 1},
        {"x^(a+b)", "", 4.2, -0.5, 1},
        {"x^(a^b)", "", 5, -1.1, 1},
        {"x_(n+1)", "", 4.2, 0, 1.5},
        {"x_(i_1)", "", 5, 0, 2.1},
        {"(a+b)_1", "", 6.2, -0.05, 1.55},
        {"norm(vec(AB))^2", "", 5.1, -0.7, 1.5},
        {"-(a*b)", "", 5.1, -0.05, 1.05},
        {"x*2*3", "", 4.3, 0, 1},
        {"2^2*3", "", 3.1, -0.5, 1},
        {"2*3!", "", 3.1, 0, 1},
        {"(-2)*3", "", 6.2, -0.05, 1.05},
        {"2*(3*x)", "", 4.3, 0, 1},
        {"abs(x)^2", "", 4.1, -0.625, 1.125},
        {"sin(x)^2", "", 7.1, -0.55, 1.05},
        {"sqrt(x)^2", "", 4.6, -0.8, 1.05},
        {"x!^2", "", 5, -0.55, 1.05},
        {"vec(AB)^2", "", 3, -0.7, 1.5},
        {"a=b", "", 3.4, 0, 1},
        {"a>=b", "", 3.4, 0, 1},
        {"a<>b", "", 3.4, 0, 1},
        {"a<=b", "", 3.4, 0, 1},
        {"a<b et c<d", "", 9.2, 0, 1},
        {"(a<b) et (c<d)", "", 13.2, -0.05, 1.05},
        {"(a+b)=c", "", 5.6, 0, 1},
        {"vec(AB)&vec(CD)", "", 5.2, -0.2, 1.5},
        {"(vec(AB)+vec(BC))&vec(CD)", "", 10.4, -0.25, 1.55},
        // Functions.
        {"int(x)", "", 6.1, -0.05, 1.05},
        {"ln(2)", "", 3.1, 0, 1},
        {"cos(a/b)", "", 5.1, -0.6, 1.65},
        {"cos((x))", "", 6.1, -0.05, 1.05},
        {"arccos(x)", "", 7.1, 0, 1},
        {"\xB5(x>0)", "", 6.5, -0.05, 1.05},
        {"cos(x)*2", "", 7.2, -0.05, 1.05},
        {"2*cos(x)", "", 5.2, 0, 1},
        {"2*cos(x)*3", "", 8.3, -0.05, 1.05},
        {"-cos(x)*2", "", 8.2, -0.05, 1.05},
        {"(a*cos(x))*b", "", 8.3, -0.05, 1.05},
        {"a*(b*cos(x))", "", 6.3, 0, 1},
        {"(-cos(x))*2", "11", 9.1, -0.1, 1.1},
        {"sin(cos(x)*2)", "", 12.3, -0.1, 1.1},
        {"cos(x^2)", "", 7.1, -0.55, 1.05},
        {"cos(-x)", "", 7.1, -0.05, 1.05},
        {"cos(sin(x))", "", 9.2, -0.05, 1.05},
        {"cos(min(a,b))", "", 13.1, -0.05, 1.05},
        {"sqrt((x+1))", "", 3.8, -0.25, 1},
        {"sqrt(x)*2", "", 2.7, -0.25, 1},
        {"abs(-x)", "", 4.1, -0.125, 1.125},
        {"~f(x);f:~f;s:x", "", 4.1, -0.05, 1.05},
        {"max(a/b,c)", "", 9, -0.6, 1.65},
        {"lim(x,0,f)*2", "", 8.1, -0.05, 2.05},
        {"lim(x,a/b,f)", "", 6, 0, 3.25},
        {"sigma(k=123456,n,k)", "", 8.4, -1.25, 2.25},
        // Empty literals are not empty arguments: the sign alone, but shown in
        // parentheses as a factor like any other integral.
        {"integrale(\xAB\xBB,\xAB\xBB,\xAB\xBB,\xAB\xBB)", "", 1, -1, 1.5},
        {"integrale(\xAB\xBB,\xAB\xBB,\xAB\xBB,\xAB\xBB)*2", "", 4.1, -1.05, 1.55},
        {"cos(x)/2", "", 5.1, -0.6, 1.65},
        {"sqrt(a/b)", "", 3.225, -0.85, 1.65},
        {"sqrt(x+1)", "", 3.8, -0.25, 1},
        {"norm(vec(AB))", "", 4.1, -0.2, 1.5},
        {"bar(x)", "", 1, -0.125, 1},
        {"fleche(x)", "", 1, -0.125, 1},
        {"hat(x)", "", 1, -1, 1},
        {"arcor(x)", "", 1, -1, 1},
        {"arc(x)", "", 1, -1, 1},
        {"bar(x+1)", "", 3.2, -0.125, 1},
        {"f(x);f:f;s:x", "", 4.1, -0.05, 1.05},
        {"fg(x);f:fg;s:x", "", 5.1, -0.05, 1.5},
        {"f'(x);f:f';s:x", "", 5.1, -0.05, 1.05},
        {"f'1(x);f:f'1;s:x", "", 5.1, -0.05, 1.5},
        {"min(a,b)*2", "", 11.1, -0.05, 1.05},
        {"angle(a,b)", "", 3, -1.2, 1},
        {"anp(5,2)", "", 2, -0.5, 1.5},
        {"sigma(k=1,n,k^2)", "", 5.7, -1.75, 2.25},
        {"sigma(k,n,k)", "", 4, -1.25, 2.25},
        {"sigma(k=1,,k^2)", "", 5.7, -0.75, 2.25},
        {"prod(k=1,n,k)", "", 4.7, -1.25, 2.25},
        {"lim(x,0,f)", "", 5, 0, 2},
        {"integrale(0,1,x^2,x)", "", 5.5, -2, 2.5},
        {"integrale(0,1,x,)", "", 3.5, -1.5, 2.5},
        {"integrale(,,,)*2", "", 2.1, -1, 1.5},
        {"integrale(0,1,x,x)*2", "", 7.6, -1.55, 2.55},
        // Signs, postfix marks and vectors.
        {"-x", "", 2, 0, 1},
        {"-(a+b)", "", 6.2, -0.05, 1.05},
        {"x!", "", 2, 0, 1},
        {"x''", "", 3, 0, 1},
        {"(a+b)!", "", 6.2, -0.05, 1.05},
        {"vec(AB)+vec(BC)", "", 5.2, -0.2, 1.5},
        {"vec(AB)\xA7vec(CD)", "", 5.4, -0.2, 1.5},
        {"-vec(AB)", "", 3, -0.2, 1.5},
        {"2vec(AB)", "", 3.1, -0.2, 1.5},
        {"(a+b)vec(AB)", "", 7.3, -0.2, 1.5},
        {"2(vec(AB)+vec(BC))", "", 8.3, -0.25, 1.55},
        {"vec(AB)/2", "", 3, -1.7, 1.65},
        {"(vec(AB)+vec(BC))/2", "", 6.2, -1.7, 1.65},
        {"(vec(AB))", "", 2, -0.2, 1.5},
        {"((vec(AB)))", "", 4, -0.25, 1.55},
        {"vec(AB)/(a+b)", "", 4.2, -1.7, 1.65},
        {"(a*b)vec(AB)", "", 4.2, -0.2, 1.5},
        // A typed vector sum keeps its pair after a minus sign, after a
        // difference and around an operand of the cross product.
        {"vec(AB)-(vec(BC)+vec(CD))", "", 10.4, -0.25, 1.55},
        {"vec(AB)+(vec(BC)-vec(CD))", "", 10.4, -0.25, 1.55},
        {"vec(AB)+(-vec(BC))", "", 8.2, -0.25, 1.55},
        {"-(vec(AB)+vec(BC))", "", 8.2, -0.25, 1.55},
        {"-(vec(AB))", "", 5, -0.25, 1.55},
        {"(vec(AB)+vec(BC))\xA7vec(CD)", "", 10.6, -0.25, 1.55},
        {"vec(AB)\xA7(vec(BC)+vec(CD))", "", 10.6, -0.25, 1.55},
        // Where the order of the operations reads the same without them.
        {"(vec(AB)+vec(BC))-vec(CD)", "", 8.4, -0.2, 1.5},
        {"vec(AB)-(vec(BC)\xA7vec(CD))", "", 8.6, -0.2, 1.5},
    };
    // Every case must parse without error, and the node at its path must exist, before any extent
    // is checked.
    for (const auto& c : cas) {
        SCOPED_TRACE(c.formule + " at " + c.chemin);
        Mise m(c.formule);
        ASSERT_EQ(m.a.erreur, 0);
        const NoeudFormule* n = m.noeud(c.chemin);
        ASSERT_NE(n, nullptr);
        // The 1e-9 tolerance absorbs only the rounding in sums of tenths. A layout change as small
        // as 0.05 of a cell still fails.
        EXPECT_NEAR(n->w, c.w, 1e-9);
        EXPECT_NEAR(n->top, c.top, 1e-9);
        EXPECT_NEAR(n->bot, c.bot, 1e-9);
    }
}

// Which parentheses show and where a product shows its cross.
TEST(MiseEnPageCas, ParenthesesAndCrosses) {
    // parentheses counts the pairs the node shows. code is the operator the layout leaves: '*' or
    // code::Croix for a product. -1 skips the code check.
    struct Cas {
        std::string formule, chemin;
        int parentheses;
        int code; // -1: any
    };
    // The same product can show a different sign depending on its operands. "x*2*3" shows
    // code::Croix at the root and '*' at its first child.
    const Cas cas[] = {
        {"(a+b)/(c+d)", "11", 0, -1},
        {"(a+b)/(c+d)", "21", 0, -1},
        {"x2", "", 0, '*'},
        {"2*3x", "", 0, '*'},
        {"2*3x", "1", 0, code::Croix},
        {"3*2^2", "", 0, code::Croix},
        {"2*(3)", "", 0, code::Croix},
        {"2*(3)", "21", 0, -1},
        {"(2)(3)", "", 0, code::Croix},
        {"2*(-3)", "", 0, '*'},
        {"2*(-3)", "21", 1, -1},
        {"3!2", "", 0, code::Croix},
        {"2*3!", "", 0, '*'},
        {"2^2*3", "", 0, '*'},
        {"x*2*3", "", 0, code::Croix},
        {"x*2*3", "1", 0, '*'},
        {"(-2)*3", "", 0, code::Croix},
        {"(-2)*3", "11", 1, -1},
        {"2*(3*x)", "", 0, code::Croix},
        {"2*(3*x)", "21", 0, '*'},
        {"vec(AB)-(vec(BC)+vec(CD))", "21", 1, -1},
        {"-(vec(AB)+vec(BC))", "11", 1, -1},
        {"(vec(AB)+vec(BC))\xA7vec(CD)", "11", 1, -1},
        {"(vec(AB)+vec(BC))-vec(CD)", "11", 0, -1},
        {"(a*b)*c", "11", 0, -1},
        {"x^(a+b)", "21", 0, -1},
        {"x^(a^b)", "21", 1, -1},
        {"abs(x)^2", "1", 0, -1},
        {"vec(AB)^2", "1", 0, -1},
        {"(a<b) et (c<d)", "11", 1, -1},
        {"(a+b)=c", "11", 0, -1},
        {"cos(x)", "1", 0, -1},
        {"cos(x+1)", "1", 1, -1},
        {"2*cos(x)", "2", 0, -1},
        {"2*cos(x)*3", "12", 1, -1},
        {"-cos(x)*2", "11", 1, -1},
        {"cos(x)/2", "1", 0, -1},
        {"prod(k=1,n,(1+1/k))", "31", 1, -1},
        {"sigma(k=1,n,(k-1))", "31", 1, -1},
        {"sigma(k=1,n,(2k))", "31", 0, -1},
        {"sigma(k=1,n,k+1)", "3", 0, -1},
        {"f(x);f:f;s:x", "1", 1, -1},
        {"integrale(,,,)*2", "", 0, '*'},
        {"integrale(,,,)*2", "1", 0, -1},
        {"integrale(0,1,x,x)*2", "1", 1, -1},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.formule + " at " + c.chemin);
        Mise m(c.formule);
        // The error word is not checked here: only the node at the path must exist.
        const NoeudFormule* n = m.noeud(c.chemin);
        ASSERT_NE(n, nullptr);
        EXPECT_EQ(n->parentheses, c.parentheses);
        if (c.code >= 0) {
            EXPECT_EQ(n->code, c.code);
        }
    }
}

// x is the node's column in cells, counted from where the layout started. y is its offset from the
// root's line, negative upwards: in a/b, a sits at -0.6 and b at 0.65.
TEST(MiseEnPageCas, PositionsOfChildren) {
    struct Cas {
        std::string formule, chemin;
        double x, y;
    };
    const Cas cas[] = {
        {"sqrt(x)", "1", 0.725, 0},
        {"abs(x)", "1", 1, 0},
        {"norm(vec(AB))", "1", 1, 0},
        {"bar(x)", "1", 0, 0},
        {"cos(x)", "1", 3.1, 0},
        {"min(a,b)", "1", 4, 0},
        {"min(a,b)", "2", 6, 0},
        {"root(3,x)", "1", 0.5, -0.5},
        {"root(3,x)", "2", 2, 0},
        {"angle(a,b)", "1", 0, 0},
        {"angle(a,b)", "2", 2, 0},
        {"anp(5,2)", "1", 1, 0.5},
        {"anp(5,2)", "2", 1, -0.5},
        {"sigma(k=1,n,k^2)", "1", 0, 1.25},
        {"sigma(k=1,n,k^2)", "2", 1.2, -1.75},
        {"sigma(k=1,n,k^2)", "3", 3.7, 0},
        {"sigma(k,n,k)", "1", 0.5, 1.25},
        {"sigma(k,n,k)", "2", 0.5, -1.25},
        {"sigma(k,n,k)", "3", 3, 0},
        {"lim(x,0,f)", "1", 0, 0.75},
        {"lim(x,0,f)", "2", 2.5, 0.75},
        {"lim(x,0,f)", "3", 4, 0},
        {"integrale(0,1,x^2,x)", "1", 1, 1.5},
        {"integrale(0,1,x^2,x)", "2", 1.5, -2},
        {"integrale(0,1,x^2,x)", "3", 1.5, 0},
        {"integrale(0,1,x^2,x)", "4", 4.5, 0},
        {"-x", "1", 1, 0},
        {"-(a+b)", "1", 1, 0},
        {"x!", "1", 0, 0},
        {"(a+b)!", "1", 0, 0},
        // The sign's operand does not count its own opening parenthesis.
        {"a-(-b)", "211", 3.2, 0},
        {"vec(AB)+vec(BC)", "2", 3.2, 0},
        {"vec(AB)\xA7vec(CD)", "2", 3.4, 0},
        {"-vec(AB)", "1", 1, 0},
        // The sign's operand starts after the sign; its parenthesis is drawn there.
        {"-(vec(AB)+vec(BC))", "1", 1, 0},
        {"-(vec(AB)+vec(BC))", "111", 2, 0},
        {"vec(AB)-(vec(BC)+vec(CD))", "2", 3.2, 0},
        {"vec(AB)-(vec(BC)+vec(CD))", "211", 4.2, 0},
        {"sqrt(a/b)", "1", 1.35, 0},
        {"cos(x)*2", "11", 4.1, 0},
        {"cos(x)*2", "2", 6.2, 0},
        {"(-a)^2", "111", 1, 0},
        {"(a/b)^2", "111", 1, -0.65},
        {"(a/b)^2", "112", 1, 0.7},
        {"x^2/b", "1", 0, -0.6},
        {"x^2/b", "12", 1, -1.1},
        {"min(a,b)*2", "11", 5, 0},
        {"min(a,b)*2", "12", 7, 0},
        {"lim(x,a/b,f)", "1", 0, 1.35},
        {"lim(x,a/b,f)", "2", 2.5, 1.35},
        // A factor's parentheses move its bounds out with its extent.
        {"integrale(a,b,f,x)*2", "11", 2, 1.55},
        {"integrale(a,b,f,x)*2", "12", 2.5, -1.55},
        {"integrale(a,b,f,x)*2", "14", 4.5, 0},
        {"2vec(AB)", "2", 1.1, 0},
        {"vec(AB)/2", "1", 0, -1.1},
        {"vec(AB)/2", "2", 0, 0.65},
        {"(a+b)^2", "1", 0, 0},
        {"(a+b)^2", "11", 0, 0},
        {"(a+b)^2", "111", 1, 0},
        {"(a+b)^2", "112", 3.2, 0},
        {"(a+b)^2", "2", 5.2, -0.55},
        {"a/b", "1", 0, -0.6},
        {"a/b", "2", 0, 0.65},
        {"x^2", "2", 1, -0.5},
        {"x_1", "2", 1, 0.5},
        {"a*b", "2", 1.1, 0},
        {"a=b", "2", 2.4, 0},
        {"a<b et c<d", "2", 5.8, 0},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.formule + " at " + c.chemin);
        Mise m(c.formule);
        const NoeudFormule* n = m.noeud(c.chemin);
        ASSERT_NE(n, nullptr);
        EXPECT_NEAR(n->x, c.x, 1e-9);
        EXPECT_NEAR(n->y, c.y, 1e-9);
    }
}

// The root stands at the column asked for, on line 0; a second layout of the same
// tree gives the same values.
TEST(MiseEnPageCas, RootColumnAndRepeatedLayout) {
    // The second argument is the starting column. a starts at 3 and b at 3 + 2.2 = 5.2, the same
    // 2.2 offset b has in "a-b".
    Mise m("a+b", 3);
    EXPECT_EQ(m.noeud("")->y, 0);
    EXPECT_NEAR(m.noeud("1")->x, 3, 1e-9);
    EXPECT_NEAR(m.noeud("2")->x, 5.2, 1e-9);

    const std::string f = "sigma(k=1,n,(a+b)^2)*cos(x)";
    Mise une(f), deux(f);
    // The comparison is exact, so laying out an already laid-out tree again must not add to the
    // extents or positions the first pass left in its nodes.
    met_en_page_formule(deux.a.code.noms, deux.a.racine, 0);
    for (const std::string chemin : {"", "1", "13", "131", "2", "21"}) {
        SCOPED_TRACE(chemin);
        const NoeudFormule *a = une.noeud(chemin), *b = deux.noeud(chemin);
        EXPECT_EQ((std::array{a->w, a->top, a->bot, a->x, a->y}),
                  (std::array{b->w, b->top, b->bot, b->x, b->y}));
        EXPECT_EQ(a->parentheses, b->parentheses);
    }
}

// "non" is laid out after its sign of three cells and a half.
TEST(MiseEnPageCas, NegationSign) {
    // The tree is built by hand, not parsed: a non node over the number 12.
    NoeudFormule* n = nouveau_noeud(NoeudUnaire, code::Non, nouveau_texte(NoeudNombre, "12", 15));
    met_en_page_formule(TablesNoms{}, n, 1);
    // The width is the 3.5-cell sign plus the 2 cells of 12. Laid out from column 1, the operand
    // starts at 1 + 3.5.
    EXPECT_NEAR(n->w, 3 + 2 + 0.5, 1e-9);
    EXPECT_EQ((std::array{n->top, n->bot}), (std::array{0.0, 1.0}));
    EXPECT_NEAR(c1(n)->x, 1 + 3.5, 1e-9);
    libere_arbre(n);
}

// Every measuring test starts and ends at size 0 and type 0, so a case that changes the size
// cannot carry over into the next test.
class MesureCas : public ::testing::Test {
protected:
    void SetUp() override { SETFONTTAILLEETTYPE(0, 0); }
    void TearDown() override { SETFONTTAILLEETTYPE(0, 0); }
};

// At the case's size, in cells of that size.
void verifie(const CasMesure& c) {
    SCOPED_TRACE(c.texte + " size " + std::to_string(c.taille));
    SETFONTTAILLEETTYPE(c.taille, 0);
    test::verifie_mesure(c, HAUT(), LARG());
}

TEST_F(MesureCas, FormulasInPixelsAndCells) {
    // Each case gives the text, whether it is mixed text, the expected top, bottom and width in
    // pixels, whether the measure succeeds, and optionally a size. At size 0 a cell is 8 pixels
    // wide and 15 high. "(a+b)/(c+d)" spans 4.2 × 8 = 33.6 → 34, with top -0.6 × 15 = -9 and
    // bottom 1.65 × 15 = 24.75 → 25. The failing "a+b;" shows three characters, so 3 × 8 = 24.
    const CasMesure cas[] = {
        {"a/b", false, -9, 25, 16, true},
        {"(a+b)*(c+d", false, 0, 15, 80, false},
        // A formula that fails shows its text up to the declarations, and is
        // measured as it shows.
        {"a+b;", false, 0, 15, 24, false},
        {"a/b/c;s:a,b,c", false, 0, 15, 40, false},
        {"$g+", false, 0, 15, 24, false},
        {"", false, 0, 15, 0, false},
        {"abc(", false, 0, 15, 32, false},
        {"a + ", false, 0, 15, 32, false},
        {"sin(vec(AB))", false, 0, 15, 96, false},
        {"a+" + std::string(253, '+'), false, 0, 45, 6630, false, 4},
        {"(" + std::string(254, 'a'), false, 0, 15, 2040, false},
        // Halves round away from zero, once, at the end.
        {"x_1", false, 0, 23, 16, true},
        {"x^2", false, -8, 15, 16, true},
        {"a+b", false, 0, 15, 26, true},
        {"2x+2x", false, 0, 15, 43, true},
        {"x1+2;s:x1", false, 0, 23, 34, true},
        {"vec(AB)", false, -3, 23, 16, true},
        {"dist(AB)", false, 0, 23, 49, true},
        {"(a+b)/(c+d)", false, -9, 25, 34, true},
        {"2*(-3)", false, -1, 16, 41, true},
        {"(a+b)*(c+d)", false, -1, 16, 84, true},
        {"(a+b)^2", false, -8, 16, 50, true},
        {"cos(x)*2", false, -1, 16, 58, true},
        {"sqrt(x)", false, -4, 15, 13, true},
        {"abs(x)", false, -2, 17, 25, true},
        {"fg(x);f:fg;s:x", false, -1, 23, 41, true},
        {"anp(5,2)", false, -8, 23, 16, true},
        {"sigma(k=1,n,k^2)", false, -26, 34, 46, true},
        {"integrale(0,1,x^2,x)", false, -30, 38, 44, true},
        {"integrale(,,,)", false, -15, 23, 8, true},
        // The cell size in force.
        {"x_1", false, 0, 27, 28, true, 3},
        {"a/b", false, -27, 74, 52, true, 4},
        {"abc(", false, 0, 45, 104, false, 4},
    };
    for (const auto& c : cas)
        verifie(c);
}

TEST_F(MesureCas, MixedTextsInPixelsAndCells) {
    // Backslashes open and close the formulas inside a text. A "\r" starts a new line and the
    // width is that of the widest line, so "x\rabcd" is 30 high and 32 wide. "\n" does not break
    // the line: "x\ny" is one line, 24 wide.
    const CasMesure cas[] = {
        {"abc", true, 0, 15, 24, true},
        {"ab$g", true, 0, 15, 16, true},
        {"$g", true, 0, 15, 0, true},
        {"\\", true, 0, 15, 0, true},
        {"ab\\x$gy", true, 0, 15, 32, true},
        {"Aire = \\x^2\\ cm\xB2", true, -8, 15, 104, true},
        {"\\x^2\\\\x_1\\", true, -8, 23, 32, true},
        {"x\\a/\\y", true, 0, 15, 32, false},
        // Plain text before a formula counts its raw characters, after the last
        // one what shows.
        {"\\x\\~p", true, 0, 15, 16, true},
        {"~p\\x\\", true, 0, 15, 24, true},
        {"y=\\a/b\\", true, -9, 25, 32, true},
        {"ab\\x+1", true, 0, 15, 40, true},
        {"\\a+\\", true, 0, 15, 16, false},
        {"\\a/b\\ \\(\\", true, -9, 25, 32, false},
        // One formula that fails makes the whole text fail, wherever it stands.
        {"\\(\\\\a/b\\", true, -9, 25, 24, false},
        {"ab\\\\cd", true, 0, 15, 32, false},
        {"\\x\\", true, 0, 15, 8, true},
        {"\\x\\\\y\\", true, 0, 15, 16, true},
        // Several lines: the first gives the top, every line adds its height.
        {"\\a/b\\\rabc", true, -9, 40, 24, true},
        {"x\r\\a/b\\", true, 0, 49, 16, true},
        {"\rx", true, 0, 15, 8, true},
        {"x\ry\rz", true, 0, 45, 8, true},
        {"x\rabcd", true, 0, 30, 32, true},
        {std::string(255, '\r'), true, 0, 0, 0, true},
        {"\\a/b\\\\x^2\\\r\\a+\\", true, -9, 40, 32, false},
        {"x\ny", true, 0, 15, 24, true},
        {"\\(\\\r\\x\\", true, 0, 30, 8, false},
        {"\\x\\\r\\(\\", true, 0, 30, 8, false},
        {"\\(\\\rplain", true, 0, 30, 40, false},
    };
    for (const auto& c : cas)
        verifie(c);
}

// Measuring parses and frees a record each time: the same answer every time.
TEST_F(MesureCas, RepeatedMeasuresAgree) {
    // A formula that succeeds alternates with one that fails, so any state left by either parse
    // would show up in the other's answer.
    const Compte somme("sigma(k=1,n,k^2)"), faute("a/b/c;s:a,b,c");
    for (int i = 0; i < 10000; ++i) {
        std::int16_t h, b, l;
        std::uint8_t ok;
        // Odd i measures the sum, even i the failing formula.
        ENCOMBREMENTG(i % 2 ? somme : faute, &h, &b, &l, &ok);
        const auto attendu =
            i % 2 ? std::array<int, 4>{-26, 34, 46, 1} : std::array<int, 4>{0, 15, 40, 0};
        // The 16-bit results are widened to int so that both arrays compare as one value. ASSERT
        // stops at the first mismatch instead of reporting up to 10000 of them.
        ASSERT_EQ((std::array<int, 4>{h, b, l, ok}), attendu) << i;
    }
}

// Deep nesting is measured or refused, never a crash.
TEST_F(MesureCas, DeepNesting) {
    // 120 nested pairs around x make a 241-character text.
    const std::string f = std::string(120, '(') + "x" + std::string(120, ')');
    std::int16_t h = 0, b = 0, l = 0;
    std::uint8_t ok = 0;
    ENCOMBREMENTG(Compte(f), &h, &b, &l, &ok);
    // Either outcome passes, but each must give exactly its own values. A successful measure must
    // give -1, 16 and 24. A refused one is measured as its raw text: 241 × 8 = 1928 pixels.
    if (ok)
        EXPECT_EQ((std::array{h, b, l}), (std::array<std::int16_t, 3>{-1, 16, 24}));
    else
        EXPECT_EQ((std::array{h, b, l}), (std::array<std::int16_t, 3>{0, 15, 1928}));
}

} // namespace
} // namespace vantrel
