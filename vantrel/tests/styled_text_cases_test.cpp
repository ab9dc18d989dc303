// Plain, styled and boxed texts drawn through the exports, row by row: where
// each character lands, in which font and colour, and what the state and the
// device hold afterwards.
#include <gtest/gtest.h>

#include <functional>

#include "test_support.h"

namespace vantrel {
namespace {

using test::Compte;
using test::fonte;
using test::PortEnregistreur;

// One expected character: its position, its font as test::fonte renders it, and its colour. The
// defaults, font "16" and black, are what the reset state gives.
struct Car {
    char c;
    int x, y;
    std::string fonte = "16";
    COLORREF couleur = RGB(0, 0, 0);
};

using Port = PortEnregistreur;
const COLORREF kJaune = RGB(255, 255, 0), kRouge = RGB(255, 0, 0);

class TexteStyle : public test::SansFonteRestante {};

TEST_F(TexteStyle, EachTextLandsCellByCell) {
    struct Cas {
        const char* quoi;
        std::function<void(HDC, Port&)> appel; // the state set up, then the call
        std::vector<Car> attendu;
        // Checks run after the characters; none by default.
        std::function<void(Port&)> apres = [](Port&) {};
    };
    // Checks the library's size, type, colour index and cell width and height, and that the
    // device's text colour matches that index.
    const auto attends_etat = [](int taille, int type, int couleur, int larg, int haut) {
        return [=](Port& p) {
            EXPECT_EQ(GETFONTTAILLE(), taille);
            EXPECT_EQ(GETFONTTYPE(), type);
            EXPECT_EQ(COULEURTEXTE(), couleur);
            EXPECT_EQ(LARG(), larg);
            EXPECT_EQ(HAUT(), haut);
            EXPECT_EQ(p.etat.texte, couleur_rvb(std::uint8_t(couleur)));
        };
    };
    // 255 'a's at size 0, each advancing 8, so the last one lands at 2032 on row 0.
    std::vector<Car> deuxCentCinquanteCinq;
    for (int i = 0; i < 255; ++i)
        deuxCentCinquanteCinq.push_back({'a', 8 * i, 0});
    // At size 0 a cell is 8 wide and 15 high. "~" draws the next character in another font 2
    // pixels higher, and the pair takes one cell, so "~~a" puts '~' at 0,18 and 'a' at 8.
    // Positions round once, halves away from zero: -0.5 and -2.5 give -1 and -3, 10.4 and 20.49
    // give 10 and 20, and EMESS's 1.5,0.5 cells give 12 and 8 from 7.5.
    const Cas cas[] = {
        // Plain texts.
        {"abc",
         [](HDC dc, Port&) { EMESSG(dc, Compte("abc"), 10, 20); },
         {{'a', 10, 20}, {'b', 18, 20}, {'c', 26, 20}}},
        {"$ is a character",
         [](HDC dc, Port&) { EMESSG(dc, Compte("a$rb"), 10, 20); },
         {{'a', 10, 20}, {'$', 18, 20}, {'r', 26, 20}, {'b', 34, 20}}},
        {"~~",
         [](HDC dc, Port&) { EMESSG(dc, Compte("~~a"), 0, 20); },
         {{'~', 0, 18, "17Y"}, {'a', 8, 20}}},
        {"rounded away from zero",
         [](HDC dc, Port&) { EMESSG(dc, Compte("ab"), -0.5, -2.5); },
         {{'a', -1, -3}, {'b', 7, -3}}},
        {"rounded down",
         [](HDC dc, Port&) { EMESSG(dc, Compte("ab"), 10.4, 20.49); },
         {{'a', 10, 20}, {'b', 18, 20}}},
        {"the device's colour",
         [](HDC dc, Port& p) {
             // The colour is set on the device only. EMESSG draws in it and leaves the library's
             // index at 0.
             p.SetTextColor(dc, RGB(1, 2, 3));
             EMESSG(dc, Compte("ab"), 0, 0);
         },
         {{'a', 0, 0, "16", RGB(1, 2, 3)}, {'b', 8, 0, "16", RGB(1, 2, 3)}},
         [](Port& p) {
             EXPECT_EQ(p.etat.texte, RGB(1, 2, 3));
             EXPECT_EQ(COULEURTEXTE(), 0);
             EXPECT_EQ(p.de("texte")[0].mode, gdi::Opaque);
         }},
        {"size 3 type 6",
         [](HDC dc, Port&) {
             // Size 3 cells are 14 wide, so 'b' lands at 14.
             SETFONTTAILLEETTYPE(3, 6);
             EMESSG(dc, Compte("ab"), 0, 0);
         },
         {{'a', 0, 0, "20w14gs"}, {'b', 14, 0, "20w14gs"}}},
        {"Arial keeps the cells",
         [](HDC dc, Port&) {
             // Size 4 advances 26 per cell, and the '~' character keeps its cell while sitting 2
             // pixels higher, at 48.
             SETFONTTAILLEETTYPE(4, 0);
             EMESSG(dc, Compte("a~pb"), 0, 50);
         },
         {{'a', 0, 50, "55w16A"}, {'p', 26, 48, "55w16Y"}, {'b', 52, 50, "55w16A"}}},
        {"italic Symbol",
         [](HDC dc, Port&) {
             SETFONTTAILLEETTYPE(0, 1);
             EMESSG(dc, Compte("~a"), 0, 20);
         },
         {{'a', 0, 18, "17iY"}}},
        {"plain text keeps the state",
         [](HDC dc, Port&) {
             // Plain text draws in the state's size, type and colour index 9 and leaves all three
             // set, with cells 8 by 18.
             SETFONTTAILLEETTYPE(2, 5);
             SETTEXTECOUL(dc, 9);
             EMESSG(dc, Compte("x~py"), 0, 0);
         },
         {{'x', 0, 0, "20w8is", couleur_rvb(9)},
          {'p', 8, -2, "20w12isY", couleur_rvb(9)},
          {'y', 16, 0, "20w8is", couleur_rvb(9)}},
         attends_etat(2, 5, 9, 8, 18)},
        {"cells at size 1",
         [](HDC dc, Port&) {
             // EMESS takes cells: column 2 and row 3 at size 1, whose cells are 7 by 10, give 14
             // and 30.
             SETFONTTAILLEETTYPE(1, 0);
             EMESS(dc, Compte("ab"), 2, 3);
         },
         {{'a', 14, 30, "14w7"}, {'b', 21, 30, "14w7"}}},
        {"half cells", [](HDC dc, Port&) { EMESS(dc, Compte("a"), 1.5, 0.5); }, {{'a', 12, 8}}},
        {"255 characters", [](HDC dc, Port&) { EMESSG(dc, Compte(std::string(255, 'a')), 0, 0); },
         deuxCentCinquanteCinq},
        // Styled texts.
        {"new line from the start x",
         [](HDC dc, Port&) { EMESSGSTYLE(dc, Compte("ab$$c"), 10.4, 20.5, 0, 0); },
         {{'a', 10, 21}, {'b', 18, 21}, {'c', 10, 36}}},
        {"$< keeps the type",
         [](HDC dc, Port&) { EMESSGSTYLE(dc, Compte("a$<b"), 0, 0, 0, 2); },
         {{'a', 0, 0, "16g"}, {'b', 8, 0, "14w7g"}}},
        {"$N from size 3",
         [](HDC dc, Port&) {
             SETFONTTAILLEETTYPE(3, 0);
             // The state is size 3 again afterwards, with cells 14 by 18.
             EMESSGSTYLE(dc, Compte("a$Nbc"), 0, 0, 0, 2);
         },
         {{'a', 0, 0, "20w14g"}, {'b', 14, 0}, {'c', 22, 0}},
         attends_etat(3, 0, 0, 14, 18)},
        {"$i keeps size 3",
         [](HDC dc, Port&) {
             // "$i" adds italics to the size 3 font, and the cell stays 14 wide.
             SETFONTTAILLEETTYPE(3, 0);
             // Codes such as "$s", "$j", "$>", "$1" and "$ " take no cell and change nothing. "$~"
             // is dropped along with its '~', a final "$$" draws nothing, and of two type codes
             // the later one replaces the earlier.
             EMESSGSTYLE(dc, Compte("a$ib"), 0, 0, 0, 0);
         },
         {{'a', 0, 0, "20w14"}, {'b', 14, 0, "20w14i"}}},
        {"type codes replace",
         [](HDC dc, Port&) { EMESSGSTYLE(dc, Compte("$i$ga"), 0, 0, 0, 0); },
         {{'a', 0, 0, "16g"}}},
        {"$s",
         [](HDC dc, Port&) { EMESSGSTYLE(dc, Compte("a$sb"), 0, 0, 0, 0); },
         {{'a', 0, 0}, {'b', 8, 0}}},
        {"$j",
         [](HDC dc, Port&) { EMESSGSTYLE(dc, Compte("a$jb"), 0, 0, 0, 0); },
         {{'a', 0, 0}, {'b', 8, 0}}},
        {"$>",
         [](HDC dc, Port&) { EMESSGSTYLE(dc, Compte("a$>b"), 0, 0, 0, 0); },
         {{'a', 0, 0}, {'b', 8, 0}}},
        {"$1",
         [](HDC dc, Port&) { EMESSGSTYLE(dc, Compte("a$1b"), 0, 0, 0, 0); },
         {{'a', 0, 0}, {'b', 8, 0}}},
        {"$ and a blank",
         [](HDC dc, Port&) { EMESSGSTYLE(dc, Compte("a$ b"), 0, 0, 0, 0); },
         {{'a', 0, 0}, {'b', 8, 0}}},
        {"$~ is dropped",
         [](HDC dc, Port&) { EMESSGSTYLE(dc, Compte("a$~pb"), 0, 0, 0, 0); },
         {{'a', 0, 0}, {'p', 8, 0}, {'b', 16, 0}}},
        {"final $$",
         [](HDC dc, Port&) { EMESSGSTYLE(dc, Compte("ab$$"), 0, 0, 0, 0); },
         {{'a', 0, 0}, {'b', 8, 0}}},
        {"$$$S",
         [](HDC dc, Port&) { EMESSGSTYLE(dc, Compte("a$$$Sb"), 0, 0, 0, 0); },
         {{'a', 0, 0}, {'b', 0, 15, "16s"}}},
        {"italic Symbol in styled text",
         [](HDC dc, Port&) { EMESSGSTYLE(dc, Compte("$i~ab"), 0, 20, 0, 0); },
         {{'a', 0, 18, "17iY"}, {'b', 8, 20, "16i"}},
         attends_etat(0, 0, 0, 8, 15)},
        {"Symbol after a colour",
         [](HDC dc, Port&) { EMESSGSTYLE(dc, Compte("a$r~p"), 0, 20, 0, 0); },
         {{'a', 0, 20}, {'p', 8, 18, "17Y", kRouge}}},
        {"Symbol counts one cell",
         [](HDC dc, Port&) { EMESSGSTYLE(dc, Compte("~a$rb"), 0, 20, 0, 0); },
         {{'a', 0, 18, "17Y"}, {'b', 8, 20, "16", kRouge}}},
        // The part ends at the first "$": its final "~" draws itself.
        {"~ before $",
         [](HDC dc, Port&) { EMESSGSTYLE(dc, Compte("a~$rb"), 0, 20, 0, 0); },
         {{'a', 0, 20}, {'~', 8, 18, "17Y"}, {'b', 16, 20, "16", kRouge}}},
        {"type above 8 is plain",
         [](HDC dc, Port&) { EMESSGSTYLE(dc, Compte("ab"), 0, 0, 0, 9); },
         {{'a', 0, 0}, {'b', 8, 0}}},
        {"size, type and colour restored",
         [](HDC dc, Port&) {
             // Size 2, type 1 and colour 6 go in; the codes change size, type and colour only
             // inside the call.
             SETFONTTAILLEETTYPE(2, 1);
             SETTEXTECOUL(dc, 6);
             // After "$$" the line restarts at x 0, 15 lower, in the plain size with type g and
             // red.
             EMESSGSTYLE(dc, Compte("a$<$N$g$r$$b"), 0, 0, 0, 0);
         },
         {{'a', 0, 0, "20w8"}, {'b', 0, 15, "16g", kRouge}},
         attends_etat(2, 1, 6, 8, 18)},
        {"device colour from the state",
         [](HDC dc, Port& p) {
             // The colour argument 4 draws red whatever the device holds; afterwards the device
             // colour is set again from the library's index 0.
             p.SetTextColor(dc, RGB(1, 2, 3));
             EMESSGSTYLE(dc, Compte("a"), 0, 0, 4, 0);
         },
         {{'a', 0, 0, "16", kRouge}},
         attends_etat(0, 0, 0, 8, 15)},
        {"Symbol state before",
         [](HDC dc, Port&) {
             // Type 8 in the state before the call gives the plain font, and type 0 afterwards.
             SETFONTTAILLEETTYPE(0, 8);
             EMESSGSTYLE(dc, Compte("a"), 0, 0, 0, 0);
         },
         {{'a', 0, 0}},
         attends_etat(0, 0, 0, 8, 15)},
        {"empty styled text",
         [](HDC dc, Port&) {
             // With no characters, the stock system font is still selected afterwards, the device
             // colour follows index 5, and the type argument 2 is not kept.
             SETTEXTECOUL(dc, 5);
             EMESSGSTYLE(dc, Compte(""), 0, 0, 4, 2);
         },
         {},
         [](Port& p) {
             EXPECT_EQ(p.etat.fonte, Port::stock(gdi::SystemFont));
             EXPECT_EQ(p.etat.texte, couleur_rvb(5));
             EXPECT_EQ(GETFONTTYPE(), 0);
         }},
        {"background left to the caller",
         [](HDC dc, Port& p) {
             // The caller's yellow background and opaque mode pass through untouched.
             p.SetBkColor(dc, kJaune);
             EMESSGSTYLE(dc, Compte("a"), 0, 0, 0, 0);
         },
         {{'a', 0, 0}},
         [](Port& p) {
             EXPECT_EQ(p.de("texte")[0].mode, gdi::Opaque);
             EXPECT_EQ(p.etat.mode, gdi::Opaque);
             EXPECT_EQ(p.etat.fond, kJaune);
         }},
        {"styled cells at size 1",
         [](HDC dc, Port&) {
             // EMESSSTYLE takes cells like EMESS: 2,1 at size 1 gives 14,10.
             SETFONTTAILLEETTYPE(1, 0);
             // The position uses the cell size in force before any code: "$<a" at 2,1 lands at
             // 16,15, from size 0 cells.
             EMESSSTYLE(dc, Compte("ab"), 2, 1, 0, 0);
         },
         {{'a', 14, 10, "14w7"}, {'b', 21, 10, "14w7"}}},
        {"cells taken before $<",
         [](HDC dc, Port&) { EMESSSTYLE(dc, Compte("$<a"), 2, 1, 0, 0); },
         {{'a', 16, 15, "14w7"}}},
        // Boxed texts.
        {"box corners rounded",
         [](HDC dc, Port&) { EMESSSTYLEPAVE(dc, Compte(""), 0.5, 0.4, 99.5, 29.6, 0, 14, 0); },
         {},
         [](Port& p) {
             // Boxed text is centred. "OK" at size 0 is 16 wide, so in a box 100 wide x is (100 -
             // 16) / 2 = 42, and 101 or 100.6 rounded to 101 also give 42. In a box 30 high, y is
             // (30 - 15) / 2, truncated to 7. "$I", "$G" and "$S" raise it by one to 6, but in a
             // box 17 high (17 - 15) / 2 = 1 stays.
             const auto r = p.de("rectangle");
             ASSERT_EQ(r.size(), 1u);
             // Each corner rounds once: 0.5, 0.4, 99.5 and 29.6 give 1, 0, 100 and 30.
             EXPECT_EQ(r[0].v, (std::vector<int>{1, 0, 100, 30}));
             // The fill uses the stock null pen and the brush made for index 14, yellow.
             EXPECT_EQ(r[0].stylo, Port::stock(gdi::NullPen));
             ASSERT_EQ(p.brosses.count(r[0].brosse), 1u);
             // Widths are measured before any code changes the size, so "$<OK" still starts at 42
             // though its characters then advance 7. The widest line sets x for all lines: "abcd"
             // gives 34, "abc" with "de" gives 38. Colour codes and a final "$" add no width, and
             // "$$S" is a new line followed by a literal 'S'.
             EXPECT_EQ(p.brosses.at(r[0].brosse), kJaune);
         }},
        {"$I underlines",
         [](HDC dc, Port&) { EMESSSTYLEPAVE(dc, Compte("$IOK"), 0, 0, 100, 30, 0, 14, 0); },
         {{'O', 42, 6, "16is"}, {'K', 50, 6, "16is"}}},
        {"$G underlines",
         [](HDC dc, Port&) { EMESSSTYLEPAVE(dc, Compte("$GOK"), 0, 0, 100, 30, 0, 14, 0); },
         {{'O', 42, 6, "16gs"}, {'K', 50, 6, "16gs"}}},
        {"$g does not",
         [](HDC dc, Port&) { EMESSSTYLEPAVE(dc, Compte("$gOK"), 0, 0, 100, 30, 0, 14, 0); },
         {{'O', 42, 7, "16g"}, {'K', 50, 7, "16g"}}},
        {"underline at 1 stays",
         [](HDC dc, Port&) { EMESSSTYLEPAVE(dc, Compte("$SOK"), 0, 0, 100, 17, 0, 14, 0); },
         {{'O', 42, 1, "16s"}, {'K', 50, 1, "16s"}}},
        {"underline at 2 rises",
         [](HDC dc, Port&) { EMESSSTYLEPAVE(dc, Compte("$SOK"), 0, 0, 100, 19, 0, 14, 0); },
         {{'O', 42, 1, "16s"}, {'K', 50, 1, "16s"}}},
        {"$$S is no underline",
         [](HDC dc, Port&) { EMESSSTYLEPAVE(dc, Compte("a$$S"), 0, 0, 100, 30, 0, 14, 0); },
         {{'a', 46, 0}, {'S', 46, 15}}},
        {"lines share xt",
         [](HDC dc, Port&) { EMESSSTYLEPAVE(dc, Compte("ab$$cde"), 0, 0, 100, 60, 0, 14, 0); },
         {{'a', 38, 15}, {'b', 46, 15}, {'c', 38, 30}, {'d', 46, 30}, {'e', 54, 30}}},
        {"longest line first",
         [](HDC dc, Port&) { EMESSSTYLEPAVE(dc, Compte("abcd$$e"), 0, 0, 100, 30, 0, 14, 0); },
         {{'a', 34, 0}, {'b', 42, 0}, {'c', 50, 0}, {'d', 58, 0}, {'e', 34, 15}}},
        {"final $ counts nothing",
         [](HDC dc, Port&) { EMESSSTYLEPAVE(dc, Compte("OK$"), 0, 0, 100, 30, 0, 14, 0); },
         {{'O', 42, 7}, {'K', 50, 7}}},
        {"colour codes count nothing",
         [](HDC dc, Port&) { EMESSSTYLEPAVE(dc, Compte("$rOK"), 0, 0, 100, 30, 0, 14, 0); },
         {{'O', 42, 7, "16", kRouge}, {'K', 50, 7, "16", kRouge}}},
        {"odd width",
         [](HDC dc, Port&) { EMESSSTYLEPAVE(dc, Compte("OK"), 0, 0, 101, 30, 0, 14, 0); },
         {{'O', 42, 7}, {'K', 50, 7}}},
        {"rounded before halving",
         [](HDC dc, Port&) { EMESSSTYLEPAVE(dc, Compte("OK"), 0, 0, 100.6, 30, 0, 14, 0); },
         {{'O', 42, 7}, {'K', 50, 7}}},
        {"measured in the size in force",
         [](HDC dc, Port&) { EMESSSTYLEPAVE(dc, Compte("$<OK"), 0, 0, 100, 30, 0, 14, 0); },
         {{'O', 42, 7, "14w7"}, {'K', 49, 7, "14w7"}}},
        {"text colour and type",
         [](HDC dc, Port&) {
             // The call's colour 4 and type 2 draw red g text in size 2, with cells 18 high, so y
             // is (30 - 18) / 2 = 6.
             SETFONTTAILLEETTYPE(2, 1);
             SETTEXTECOUL(dc, 6);
             EMESSSTYLEPAVE(dc, Compte("OK"), 0, 0, 100, 30, 4, 15, 2);
         },
         {{'O', 42, 6, "20w8g", kRouge}, {'K', 50, 6, "20w8g", kRouge}},
         [attends_etat](Port& p) {
             // The state comes back as it was, and the box draws its text in transparent mode,
             // unlike plain and styled text, which stay opaque.
             attends_etat(2, 1, 6, 8, 18)(p);
             EXPECT_EQ(p.de("texte")[0].mode, gdi::Transparent);
         }},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.quoi);
        // State, device colour, background and traces are reset, so no case depends on the one
        // before.
        SETFONTTAILLEETTYPE(0, 0);
        SETTEXTECOUL(dc, 0);
        port.SetBkMode(dc, gdi::Opaque);
        port.SetBkColor(dc, RGB(255, 255, 255));
        port.traces.clear();
        c.appel(dc, port);
        // Only text traces are compared, and each drawn character is its own TextOut.
        const auto t = port.de("texte");
        ASSERT_EQ(t.size(), c.attendu.size());
        for (std::size_t i = 0; i < t.size(); ++i) {
            const Car& a = c.attendu[i];
            SCOPED_TRACE(i);
            EXPECT_EQ(t[i].texte, std::string(1, a.c));
            EXPECT_EQ(t[i].v, (std::vector<int>{a.x, a.y}));
            EXPECT_EQ(fonte(t[i].fonte), a.fonte);
            EXPECT_EQ(t[i].couleur, a.couleur);
        }
        // After any text the stock system font is selected again, so the fonts the call made are
        // out of the device and can be deleted.
        if (!t.empty()) {
            EXPECT_EQ(port.etat.fonte, Port::stock(gdi::SystemFont));
        }
        c.apres(port);
    }
    // Leaves size 0 type 0 for whatever runs next.
    SETFONTTAILLEETTYPE(0, 0);
}

// A box gives the caller back its brush, background mode and colour, and
// leaves the stock black pen.
TEST_F(TexteStyle, BoxGivesTheDeviceBack) {
    // The caller's own pen and brush, made on the recorder so that they are known objects.
    HGDIOBJ stylo = reinterpret_cast<HGDIOBJ>(port.CreatePen(0, 1, RGB(9, 9, 9)));
    HGDIOBJ brosse = reinterpret_cast<HGDIOBJ>(port.CreateSolidBrush(RGB(4, 5, 6)));
    port.SelectObject(dc, stylo);
    port.SelectObject(dc, brosse);
    port.SetBkMode(dc, gdi::Opaque);
    port.SetBkColor(dc, RGB(1, 2, 3));
    EMESSSTYLEPAVE(dc, Compte("OK"), 0, 0, 100, 30, 0, 14, 0);
    EXPECT_EQ(port.etat.brosse, brosse);
    // The caller's pen is not given back; the stock black pen is left.
    EXPECT_EQ(port.etat.stylo, Port::stock(gdi::BlackPen));
    EXPECT_EQ(port.etat.mode, gdi::Opaque);
    EXPECT_EQ(port.etat.fond, RGB(1, 2, 3));
    EXPECT_EQ(port.etat.fonte, Port::stock(gdi::SystemFont));
    // Stock brush 0 takes the brush slot, so the caller's brush is no longer selected when it is
    // deleted. The pen slot already holds the black pen, so neither deletion breaks a rule.
    port.SelectObject(dc, Port::stock(0));
    port.DeleteObject(stylo);
    port.DeleteObject(brosse);
}

} // namespace
} // namespace vantrel
