// Frames, graduated lines and the limited image's double frame, as one paint
// records them: the lines, ticks and texts in their order, on screen and when
// copied at twice the size.
#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "client_drawing.h"
#include "view_fixture.h"
#include "win16/gdi.h"
#include "win16/gdi_port.h"

namespace kormila {
namespace {

using test::FigureVue;

// The calls that draw: lines, texts (a text's characters, drawn one by one,
// joined back), the pen's style when one is selected, and the text colour.
std::vector<std::string> Appels(HDC dc) {
    // Entries are built in call order; texts are merged only when one drawn character follows the
    // previous one on the same row.
    std::vector<std::string> t;
    // xSuivant is the x where the next character of the current text would start and yTexte is its
    // row; both begin at 0 and are updated by every TextOut.
    int xSuivant = 0, yTexte = 0;
    for (const auto& a : win16::RecordedCalls(dc)) {
        // rfind with position 0 is used throughout as a prefix test: it can only match at the
        // start of the string.
        if (a.rfind("TextOut", 0) == 0) {
            int x = 0, y = 0;
            std::sscanf(a.c_str(), "TextOut %d %d", &x, &y);
            // c runs from the first quote to the end of the call, so it holds the text with both
            // quotes, and c.size() - 2 is its number of characters.
            const std::string c = a.substr(a.find('"'));
            // A character is appended to the previous entry only when that entry is itself a text
            // and this call starts exactly where the last one ended. For example, "TextOut 152 152
            // \"-\"" followed by "TextOut 152+LARG() 152 \"2\"" becomes "TextOut 152 152 \"-2\"".
            // The insertion goes just before the closing quote.
            if (!t.empty() && t.back().rfind("TextOut", 0) == 0 && x == xSuivant && y == yTexte)
                t.back().insert(t.back().size() - 1, c.substr(1, c.size() - 2));
            else
                t.push_back(a);
            // The expected next x moves by one cell width per character of this call, whether it
            // was merged or started a new entry.
            xSuivant = x + LARG() * int(c.size() - 2), yTexte = y;
        } else if (a.rfind("MoveTo", 0) == 0 || a.rfind("LineTo", 0) == 0 ||
                   a.rfind("SetTextColor", 0) == 0 || a.rfind("Rectangle", 0) == 0) {
            // Lines, rectangles and colour changes are kept exactly as recorded.
            t.push_back(a);
        } else if (a.rfind("SelectObject pen", 0) == 0) {
            // "SelectObject pen " is 17 characters, so the search for a space from index 17 stops
            // after the style field and drops whatever the recording adds after it. With no
            // further space the whole call is kept.
            t.push_back(a.substr(0, a.find(' ', 17))); // "SelectObject pen <style>"
        }
    }
    // Calls other than those listed above, such as brush selections, are left out.
    return t;
}

// The calls of one object's paint, on screen or copied (with hand-drawn dashes)
// at a scale.
std::vector<std::string> Trace(FigureVue& f, int i, bool copie = false, Real6 facteur = 1.0,
                               bool enPlace = false) {
    // Each trace records into its own fresh context, so calls from earlier cases never mix in.
    HDC dc = win16::CreateRecordingDC();
    // The figure paints into whatever context it holds; it is cleared again before the calls are
    // read.
    f->ContexteDessin = dc;
    f->CopieEnCours = copie;
    auto& m = Peinture();
    // Dashes are drawn by hand only when copying, and scaling is active for any factor other than
    // 1.
    m.TiretsManuels = copie;
    m.EchelleActive = facteur != 1.0;
    m.FacteurEchelle = facteur;
    f->TableDessins->DessinEnPlace = enPlace;
    // The figure's state is set before this call and restored right after it, in reverse order.
    PeintObjet(*f, i);
    // These resets run before the calls are read, so a failed expectation in the caller cannot
    // leave copying, in-place drawing or scaling on for the next case.
    f->TableDessins->DessinEnPlace = false;
    // Resetting every paint mode also turns off DecoupageLogiciel, which cases may have set before
    // calling Trace.
    m = ModesPeinture{};
    // The zones are computed again under the default modes that were just restored.
    CalculeZones(*f);
    f->CopieEnCours = false;
    f->ContexteDessin = nullptr;
    // The calls are read while the context still exists, because they are recorded per context.
    auto t = Appels(dc);
    DeleteDC(dc);
    // The paint ends by giving the context its pen back.
    if (!t.empty() && t.back().rfind("SelectObject pen", 0) == 0)
        t.pop_back();
    // The result lists merged texts, lines and pen styles in paint order, with the closing pen
    // selection removed.
    return t;
}

// Takes the text colour calls out of t; true when they all set colour.
bool SansCouleur(std::vector<std::string>& t, const std::string& couleur) {
    // stable_partition keeps all other calls in their order at the front and moves every colour
    // call to the tail, starting at p.
    const auto p = std::stable_partition(
        t.begin(), t.end(), [](const std::string& x) { return x.rfind("SetTextColor", 0) != 0; });
    // p != t.end() means at least one colour call is required, so a paint that never sets a colour
    // returns false even though nothing is wrong with the calls that remain.
    const bool bonne = p != t.end() && std::all_of(p, t.end(), [&](const std::string& x) {
                           return x == "SetTextColor " + couleur;
                       });
    // The colour calls are removed whatever the result, so callers may ignore the returned value
    // and still compare only the drawing calls.
    t.erase(p, t.end());
    return bonne;
}

// A hand-made frame record: the two axes, ticks along each, and numbers in
// every position code.
void MarquesDeRepere(DessinObjet& d) {
    // The object's own drawing record is replaced with a default frame record, so every expected
    // coordinate in the tests comes from the values below and not from the computed figure.
    auto& r = d.as<DessinRepere>();
    r = DessinRepere{};
    r.X1 = 20, r.Y1 = 150, r.X2 = 380, r.Y2 = 150; // first axis
    r.X3 = 200, r.Y3 = 280, r.X4 = 200, r.Y4 = 20; // second axis
    // The second axis gets one tick, at (200, 120), drawn 4 pixels to the right. The expected
    // traces show these ticks coming before those of the first axis.
    r.NombreMarquesJ = 1, r.MarquesJ[0] = {200, 120}, r.DxTraitJ = 4, r.DyTraitJ = 0;
    // The first axis gets two ticks, at x 160 and 230, each drawn 4 pixels upward.
    r.NombreMarquesI = 2, r.MarquesI[0] = {160, 150}, r.MarquesI[1] = {230, 150};
    r.DxTraitI = 0, r.DyTraitI = -4;
    // The text is cut at 10 characters, and the coordinates and code are narrowed to the record's
    // field types.
    const auto n = [](const char* t, int x, int y, int code) {
        return NombreRepere{core::CountedString<10>::from(t, core::Overflow::Cut), std::int16_t(x),
                            std::int16_t(y), std::uint8_t(code)};
    };
    // The seven numbers use position codes 2, 1, 3, 4, 5, 6 and 0. Each one is placed on a tick or
    // an axis point, so every placement rule shows up in one paint.
    r.NombreNombres = 7;
    r.Nombres[0] = n("-2", 160, 150, 2);
    r.Nombres[1] = n("1", 200, 120, 1);
    r.Nombres[2] = n("3", 200, 60, 3);
    r.Nombres[3] = n("4", 200, 90, 4);
    r.Nombres[4] = n("5", 260, 150, 5);
    r.Nombres[5] = n("6", 290, 150, 6);
    r.Nombres[6] = n("7", 320, 150, 0);
}

TEST(Reperes, FramesAxesTicksNumbersAndGrids) {
    // Each case picks an object, a style, a band height and the copy or in-place modes, and lists
    // the calls expected once the colour calls are removed.
    struct Cas {
        const char* quoi;
        // When roxy is true the frame is the figure's existing object 4; otherwise a new frame
        // object is added.
        bool roxy;
        std::uint16_t style; // besides the colour, red
        // bande becomes HauteurZoneAffichages. In the Roxy cases it moves the "y" letter down by
        // that much: from 20 to 60 for a band of 40.
        int bande;
        bool copie, enPlace;
        std::vector<std::string> attendu;
    };
    const std::vector<std::string> axes = {"MoveTo 20 150", "LineTo 380 150", "MoveTo 200 280",
                                           "LineTo 200 20"};
    // avec copies its first list and appends the second, so the shared pieces axes, nombres and
    // traits are never changed.
    const auto avec = [&](std::vector<std::string> debut, std::vector<std::string> suite) {
        debut.insert(debut.end(), suite.begin(), suite.end());
        return debut;
    };
    // The numbers on screen, each text then its 2-pixel tick, in their order.
    const std::vector<std::string> nombres = {
        "TextOut 152 152 \"-2\"", "MoveTo 160 148", "LineTo 160 150", // under, centred
        "TextOut 190 120 \"1\"",  "MoveTo 200 120", "LineTo 202 120", // beside
        "TextOut 190 45 \"3\"",   "MoveTo 200 60",  "LineTo 202 60",  // beside, a line up
        "TextOut 190 90 \"4\"",   "MoveTo 200 90",  "LineTo 202 90",  // beside
        "TextOut 260 152 \"5\"",  "MoveTo 260 148", "LineTo 260 150", // under, from the mark
        "TextOut 282 152 \"6\"",  "MoveTo 290 148", "LineTo 290 150", // under, up to the mark
        "TextOut 320 150 \"7\"",  "MoveTo 320 148", "LineTo 320 150", // any other code
    };
    // Ticks along the second axis first, then along the first.
    const std::vector<std::string> traits = {"MoveTo 200 120", "LineTo 204 120", "MoveTo 160 150",
                                             "LineTo 160 146", "MoveTo 230 150", "LineTo 230 146"};
    // Graduated styles draw the ticks after a second pen selection, and only kStyleRempli adds the
    // numbers. kStyleBit11 draws the ticks even with kStyleNonGradue, with pen style 2, unless the
    // frame is drawn in place. In the copy case every point is doubled, but tick vectors and text
    // offsets keep their screen size: the tick at (200, 120) becomes (400, 240) to (404, 240).
    const Cas cas[] = {
        {"Roxy sans graduation", true, kStyleNonGradue, 0, false, false,
         avec(avec({"SelectObject pen 0"}, axes),
              {"TextOut 371 151 \"x\"", "TextOut 191 20 \"y\"", "TextOut 191 151 \"o\""})},
        {"Roxy sous une bande", true, kStyleNonGradue, 40, false, false,
         avec(avec({"SelectObject pen 0"}, axes),
              {"TextOut 371 151 \"x\"", "TextOut 191 60 \"y\"", "TextOut 191 151 \"o\""})},
        {"repere sans graduation", false, kStyleNonGradue, 0, false, false,
         avec({"SelectObject pen 0"}, axes)},
        {"repere sans graduation, avec nombres", false, kStyleNonGradue | kStyleRempli, 0, false,
         false, avec({"SelectObject pen 0"}, axes)},
        {"gradue", false, 0, 0, false, false,
         avec(avec(avec({"SelectObject pen 0"}, axes), {"SelectObject pen 0"}), traits)},
        {"gradue, avec nombres", false, kStyleRempli, 0, false, false,
         avec(avec(avec(avec({"SelectObject pen 0"}, axes), nombres), {"SelectObject pen 0"}),
              traits)},
        {"quadrillage pointille", false, kStyleNonGradue | kStyleBit11, 0, false, false,
         avec(avec(avec({"SelectObject pen 0"}, axes), {"SelectObject pen 2"}), traits)},
        // Drawn in place the grid keeps the frame's own line.
        {"quadrillage en place", false, kStyleNonGradue | kStyleBit11, 0, false, true,
         avec(avec(avec({"SelectObject pen 0"}, axes), {"SelectObject pen 0"}), traits)},
        // Copied at twice the size: ticks from the scaled points by the unscaled
        // vectors, numbers at the scaled point plus the unscaled offset.
        {"gradue copie",
         false,
         kStyleRempli,
         0,
         true,
         false,
         {"SelectObject pen 0", "MoveTo 40 300",  "LineTo 760 300",
          "MoveTo 400 560",     "LineTo 400 40",  "TextOut 312 302 \"-2\"",
          "MoveTo 320 300",     "LineTo 320 298", "TextOut 390 240 \"1\"",
          "MoveTo 400 240",     "LineTo 402 240", "TextOut 390 105 \"3\"",
          "MoveTo 400 120",     "LineTo 402 120", "TextOut 390 180 \"4\"",
          "MoveTo 400 180",     "LineTo 402 180", "TextOut 520 302 \"5\"",
          "MoveTo 520 300",     "LineTo 520 298", "TextOut 572 302 \"6\"",
          "MoveTo 580 300",     "LineTo 580 298", "TextOut 640 300 \"7\"",
          "MoveTo 640 300",     "LineTo 640 298", "SelectObject pen 0",
          "MoveTo 400 240",     "LineTo 404 240", "MoveTo 320 300",
          "LineTo 320 296",     "MoveTo 460 300", "LineTo 460 296"}},
    };
    // SCOPED_TRACE tags every failure in the loop with the case's name.
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.quoi);
        FigureVue f;
        f->HauteurZoneAffichages = std::int16_t(c.bande);
        // Index 4 is the figure's own object used in the Roxy cases; in the other cases Ajoute
        // returns the index of the added frame.
        int i = 4;
        if (c.roxy)
            f->ObjetsFigure[4].StyleObjet = std::uint16_t(c.style | 4);
        else
            i = f.Ajoute(7, 92, "R", {0, 0, 1, 0, 0, 1, -3, 3, -2, 2, 1, 1}, {},
                         std::uint16_t(c.style | 4));
        // Prepare builds the drawing records, and these are overwritten just after.
        f.Prepare();
        auto* d = f->TableDessins->Dessins[std::size_t(i)].get();
        // ASSERT_TRUE leaves this test at once when the object has no drawing record.
        ASSERT_TRUE(d);
        MarquesDeRepere(*d);
        // Copies are always traced at twice the size, and screen paints at size 1.
        auto t = Trace(f, i, c.copie, c.copie ? 2.0 : 1.0, c.enPlace);
        // Texts in the frame's colour; erased in place, in the paper's.
        EXPECT_TRUE(SansCouleur(t, c.enPlace ? "16777215" : "255"));
        EXPECT_EQ(t, c.attendu);
    }
}

// A grid copied or printed is drawn with hand-made dashes: 3 pixels every 9.
TEST(Reperes, ACopiedGridHasHandDrawnDashes) {
    // The frame here is a grid without graduation, so its ticks become dashed lines.
    FigureVue f;
    const int i = f.Ajoute(7, 92, "R", {0, 0, 1, 0, 0, 1, -3, 3, -2, 2, 1, 1}, {},
                           kStyleNonGradue | kStyleBit11);
    f.Prepare();
    auto* d = f->TableDessins->Dessins[std::size_t(i)].get();
    ASSERT_TRUE(d);
    MarquesDeRepere(*d);
    auto& r = d->as<DessinRepere>();
    // The first axis gets no ticks, so the last six calls all belong to the one grid line along
    // the second axis.
    r.NombreMarquesI = 0;
    // The line runs from (20, 100) to (40, 100). Dashes of 3 pixels with gaps of 6 give 20 to 23,
    // 29 to 32, and 38 cut short at the end of the line, 40.
    r.NombreMarquesJ = 1, r.MarquesJ[0] = {20, 100}, r.DxTraitJ = 20, r.DyTraitJ = 0;
    // Copied at size 1, so the hand-drawn dashes apply without any scaling.
    const auto t = Trace(f, i, true);
    // The line's dashes are the last six calls recorded.
    const std::vector<std::string> grille(t.end() - 6, t.end());
    EXPECT_EQ(grille,
              (std::vector<std::string>{"MoveTo 20 100", "LineTo 23 100", "MoveTo 29 100",
                                        "LineTo 32 100", "MoveTo 38 100", "LineTo 40 100"}));
}

TEST(Reperes, GraduatedLines) {
    // position is the line's code for where its ticks go: 1 draws them 4 pixels to the right, 2
    // draws them 4 pixels upward.
    struct Cas {
        const char* quoi;
        std::uint16_t style;
        int position;
        bool copie;
        std::vector<std::string> attendu;
    };
    // In each case the number "12" has a fixed point at (120, 130), and its own tick is 2 pixels
    // long on screen. In the copy case the line's tick is 2 units long and the number's tick 3.
    const Cas cas[] = {
        {"a droite",
         kStyleRempli,
         1,
         false,
         {"MoveTo 20 150", "LineTo 380 150", "MoveTo 100 150", "LineTo 104 150",
          "TextOut 102 130 \"12\"", "MoveTo 120 130", "LineTo 124 130"}},
        {"vers le haut",
         kStyleRempli,
         2,
         false,
         {"MoveTo 20 150", "LineTo 380 150", "MoveTo 100 146", "LineTo 100 150",
          "TextOut 112 132 \"12\"", "MoveTo 120 126", "LineTo 120 130"}},
        {"sans nombres",
         0,
         2,
         false,
         {"MoveTo 20 150", "LineTo 380 150", "MoveTo 100 146", "LineTo 100 150"}},
        // Not graduated: the line only, whatever the numbers bit says.
        {"non gradue",
         kStyleNonGradue | kStyleRempli,
         1,
         false,
         {"MoveTo 20 150", "LineTo 380 150"}},
        {"copie",
         kStyleRempli,
         1,
         true,
         {"MoveTo 40 300", "LineTo 760 300", "MoveTo 200 300", "LineTo 202 300",
          "TextOut 222 260 \"12\"", "MoveTo 240 260", "LineTo 243 260"}},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.quoi);
        FigureVue f;
        // Ajoute adds the line as a new object, and its drawing record is overwritten after
        // Prepare.
        const int i = f.Ajoute(3, 111, "l", {0, 0, 0, 0, 1, 0, 1}, {}, std::uint16_t(c.style | 4));
        f.Prepare();
        auto* d = f->TableDessins->Dessins[std::size_t(i)].get();
        ASSERT_TRUE(d);
        auto& a = d->as<DessinAxe>();
        // The record starts from defaults, so only the fields set below matter.
        a = DessinAxe{};
        a.X1 = 20, a.Y1 = 150, a.X2 = 380, a.Y2 = 150;
        a.Position = std::uint8_t(c.position);
        // One tick on the line at (100, 150), and one number whose point is away from the line.
        a.NombreMarques = 1, a.Marques[0] = {100, 150};
        a.NombreNombres = 1, a.PositionsNombres[0] = {120, 130};
        a.TextesNombres[0] = core::CountedString<10>::from("12", core::Overflow::Cut);
        auto t = Trace(f, i, c.copie, c.copie ? 2.0 : 1.0);
        // Every selection, of pen or brush, is dropped, so only the drawing and colour calls are
        // compared.
        t.erase(
            std::remove_if(t.begin(), t.end(),
                           [](const std::string& x) { return x.rfind("SelectObject", 0) == 0; }),
            t.end());
        // The numbers must be drawn in red, and the colour calls are then removed.
        EXPECT_TRUE(SansCouleur(t, "255"));
        EXPECT_EQ(t, c.attendu);
    }
}

// The double frame shows on screen only, as two rectangles, or as their sides
// when the paint clips by computation.
TEST(Reperes, TheDoubleFrameOnScreenOnly) {
    struct Cas {
        const char* quoi;
        // logiciel turns on DecoupageLogiciel, under which rectangles come out as four separate
        // sides.
        bool copie, logiciel;
        std::vector<std::string> attendu;
    };
    // The corners are fractions of the 400 by 300 client: 0.1 and 0.9 give 40, 30, 360 and 270,
    // and the inner rectangle is 2 pixels in on each side. A copy draws no double frame at all.
    const Cas cas[] = {
        {"ecran", false, false, {"Rectangle 40 30 360 270", "Rectangle 42 32 358 268"}},
        {"ecran, decoupage calcule",
         false,
         true,
         {"MoveTo 40 30", "LineTo 360 30", "MoveTo 360 30", "LineTo 360 270", "MoveTo 360 270",
          "LineTo 40 270", "MoveTo 40 270", "LineTo 40 30", "MoveTo 42 32", "LineTo 358 32",
          "MoveTo 358 32", "LineTo 358 268", "MoveTo 358 268", "LineTo 42 268", "MoveTo 42 268",
          "LineTo 42 32"}},
        {"copie", true, false, {}},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.quoi);
        FigureVue f;
        // Object 4 is hidden, so the only drawing calls left are those of the double frame.
        f->ObjetsFigure[4].StyleObjet = kStyleCache; // nothing else drawn
        f->ImageLimitee = true;
        f->CoinsDoubleCadre = {0.1, 0.1, 0.9, 0.9};
        f.Prepare();
        HDC dc = win16::CreateRecordingDC();
        f->ContexteDessin = dc;
        f->CopieEnCours = c.copie;
        Peinture().DecoupageLogiciel = c.logiciel;
        // The clipping rectangle covers the whole client.
        Peinture().RectangleDecoupage = {0, 0, 400, 300};
        // The whole figure is painted, not a single object, because the double frame is drawn by
        // the figure's paint.
        PeintFigure(*f);
        // The modes are reset by hand, since this test does not go through Trace.
        Peinture() = ModesPeinture{};
        f->CopieEnCours = false;
        f->ContexteDessin = nullptr;
        auto t = Appels(dc);
        DeleteDC(dc);
        // Only lines and rectangles are compared; pens and colours are left out.
        t.erase(std::remove_if(t.begin(), t.end(),
                               [](const std::string& x) {
                                   return x.rfind("SelectObject", 0) == 0 ||
                                          x.rfind("SetTextColor", 0) == 0;
                               }),
                t.end());
        EXPECT_EQ(t, c.attendu);
    }
}

// Only the texts are kept, still in paint order. The argument is taken by value, so the caller's
// list is not changed.
std::vector<std::string> Textes(std::vector<std::string> t) {
    t.erase(std::remove_if(t.begin(), t.end(),
                           [](const std::string& x) { return x.rfind("TextOut", 0) != 0; }),
            t.end());
    return t;
}

// Every raw call of a whole paint of a figure, its object 4 hidden, that shows
// only its limited image (or, not limited, its whole image).
std::vector<std::string> PeintureLimitee(FigureVue& f, bool limitee = true) {
    // Unlike Trace, this returns the calls exactly as recorded: texts are not merged and pen
    // selections keep all their fields.
    f->ObjetsFigure[4].StyleObjet = kStyleCache;
    f->ImageLimitee = limitee;
    // ImageLimitee is set before Prepare, so the drawing records are built for the chosen image.
    f.Prepare();
    HDC dc = win16::CreateRecordingDC();
    f->ContexteDessin = dc;
    PeintFigure(*f);
    f->ContexteDessin = nullptr;
    std::vector<std::string> t = win16::RecordedCalls(dc);
    DeleteDC(dc);
    return t;
}

// The rectangles, pens and brushes of a whole paint of a figure that shows only
// its limited image.
std::vector<std::string> DoubleCadre(FigureVue& f, bool limitee = true, bool blanc = true) {
    // FondBlanc chooses the background, and the tests expect the frame's pen colour to follow it.
    f->FondBlanc = blanc;
    std::vector<std::string> t;
    // Only the frame's shapes and the pens and brushes in force are kept. Brush selections stay
    // here, unlike in Appels.
    for (const auto& a : PeintureLimitee(f, limitee))
        if (a.rfind("Rectangle", 0) == 0 || a.rfind("SelectObject pen", 0) == 0 ||
            a.rfind("SelectObject brush", 0) == 0)
            t.push_back(a);
    return t;
}

std::vector<std::string> Rectangles(std::vector<std::string> t) {
    // Every kept call starting with 'R' is a rectangle, since pens and brushes start with 'S'.
    t.erase(std::remove_if(t.begin(), t.end(), [](const std::string& x) { return x[0] != 'R'; }),
            t.end());
    return t;
}

// Letters of Roxy from their own anchors, mark texts by cell width, empty
// graduations, the dash state after a grid, and the double frame's corners and pen.
TEST(Reperes, LettersMarksAndDoubleFrameCases) {
    // roxy sets up object 4 as a frame with the given band and style and fills it with the
    // hand-made marks. It returns the record, so a case can change it before tracing.
    const auto roxy = [](FigureVue& f, std::uint16_t style, int bande) -> DessinRepere& {
        f->HauteurZoneAffichages = std::int16_t(bande);
        f->ObjetsFigure[4].StyleObjet = std::uint16_t(style | 4);
        f.Prepare();
        auto& d = *f->TableDessins->Dessins[4];
        MarquesDeRepere(d);
        return d.as<DessinRepere>();
    };
    // nombre replaces all the frame's numbers with one text at (200, 180) and the given code.
    const auto nombre = [](DessinRepere& r, const char* t, int code) {
        r.NombreNombres = 1;
        r.Nombres[0] = NombreRepere{core::CountedString<10>::from(t, core::Overflow::Cut), 200, 180,
                                    std::uint8_t(code)};
    };
    struct Cas {
        const char* quoi;
        std::function<std::vector<std::string>(FigureVue&)> trace;
        std::vector<std::string> attendu;
    };
    const Cas cas[] = {
        {"each letter from its own axis end; the y under the band without a pixel more",
         [&](FigureVue& f) {
             auto& r = roxy(f, kStyleNonGradue, 40);
             // The "x" follows the first axis's end (380, 160) and lands at 371, 161. The "y"
             // follows X4 = 110 and is pushed down by the band: Y4 = 20 plus 40 gives 60. The "o"
             // follows X3 = 100 and Y1, at 91, 151.
             r.X2 = 380, r.Y2 = 160, r.X3 = 100, r.X4 = 110, r.Y4 = 20;
             return Textes(Trace(f, 4));
         },
         {"TextOut 371 161 \"x\"", "TextOut 101 60 \"y\"", "TextOut 91 151 \"o\""}},
        {"copied: letters offset from their scaled anchors",
         [&](FigureVue& f) {
             roxy(f, kStyleNonGradue, 40);
             // Copied twice larger, the anchors double but the offsets do not: the "x" goes to 760
             // - 9, 300 + 1.
             return Textes(Trace(f, 4, true, 2.0));
         },
         {"TextOut 751 301 \"x\"", "TextOut 391 81 \"y\"", "TextOut 391 301 \"o\""}},
        {"copied and clipped by computation: the y is tested two pixels lower",
         [&](FigureVue& f) {
             roxy(f, kStyleNonGradue, 40);
             Peinture().DecoupageLogiciel = true;
             // The "y" starts at y 81, above the top edge at 82, yet it is kept because the point
             // two pixels below it, 83, is inside. The "x" at 751 falls beyond the right edge of
             // 700 and is dropped.
             f->TableDessins->ZoneFigure = {0, 82, 700, 600};
             return Textes(Trace(f, 4, true, 2.0));
         },
         {"TextOut 391 81 \"y\"", "TextOut 391 301 \"o\""}},
        {"a narrow cell: letters one cell and a pixel left, a one-letter mark centred by whole "
         "pixels",
         [&](FigureVue& f) {
             auto& r = roxy(f, kStyleRempli, 0);
             nombre(r, "1", 2);
             // With the narrow font the letters move one cell of 7 and one pixel left of their
             // anchors: the "x" goes to 380 - 7 - 1 = 372. The one-character "1" with code 2 is
             // centred by whole pixels: 200 - 3 = 197.
             SETFONTTAILLEETTYPE(1, 0); // cells of 7 by 10
             auto t = Textes(Trace(f, 4));
             // The font is set back at once, so the cases after this one use the default cell.
             SETFONTTAILLEETTYPE(0, 0);
             return t;
         },
         {"TextOut 372 151 \"x\"", "TextOut 192 20 \"y\"", "TextOut 192 151 \"o\"",
          "TextOut 197 182 \"1\""}},
        {"a ten-character mark beside a steep axis",
         [&](FigureVue& f) {
             auto& r = roxy(f, kStyleRempli, 0);
             nombre(r, "-123456789", 3);
             auto t = Textes(Trace(f, 4));
             // The first three texts are the letters; what remains is the mark. Ten cells of 8
             // plus 2 pixels put code 3 at 200 - 82 = 118, and code 3 raises it by 15, from 180 to
             // 165.
             return std::vector<std::string>(t.begin() + 3, t.end());
         },
         {"TextOut 118 165 \"-123456789\""}},
        {"graduated with no marks in view: axes and letters only",
         [&](FigureVue& f) {
             auto& r = roxy(f, kStyleRempli, 0);
             r.NombreMarquesI = r.NombreMarquesJ = r.NombreNombres = 0;
             auto t = Trace(f, 4);
             // The result of SansCouleur is ignored here; only the removal of the colour calls
             // matters.
             SansCouleur(t, "255");
             return t;
         },
         {"SelectObject pen 0", "MoveTo 20 150", "LineTo 380 150", "MoveTo 200 280",
          "LineTo 200 20", "TextOut 371 151 \"x\"", "TextOut 191 20 \"y\"", "TextOut 191 151 \"o\"",
          "SelectObject pen 0"}},
        {"a copied grid leaves the dashes off for what follows",
         [&](FigureVue& f) {
             // The frame is a copied grid, and TiretCourant is read straight from the paint modes
             // once the object is painted.
             roxy(f, kStyleNonGradue | kStyleBit11, 0);
             HDC dc = win16::CreateRecordingDC();
             f->ContexteDessin = dc;
             f->CopieEnCours = true;
             Peinture().TiretsManuels = true;
             PeintObjet(*f, 4);
             // TiretCourant is read before the modes are reset, because the reset would turn it
             // off anyway.
             const bool tirets = Peinture().TiretCourant;
             Peinture() = ModesPeinture{};
             f->CopieEnCours = false;
             f->ContexteDessin = nullptr;
             DeleteDC(dc);
             return std::vector<std::string>{tirets ? "dashes on" : "dashes off"};
         },
         {"dashes off"}},
        {"double frame corners rounded from the fractions of an odd client",
         [&](FigureVue& f) {
             // On a 401 by 301 client the corners round to the nearest pixel: 100.25 gives 100,
             // 60.2 gives 60, 300.75 gives 301 and 240.8 gives 241.
             f->CoinsDoubleCadre = {0.25, 0.2, 0.75, 0.8};
             return Rectangles(DoubleCadre(f));
         },
         {"Rectangle 100 60 301 241", "Rectangle 102 62 299 239"}},
        {"no double frame when the image is not limited",
         [&](FigureVue& f) { return Rectangles(DoubleCadre(f, false)); },
         {}},
        {"the double frame is painted over the objects",
         [&](FigureVue& f) {
             // An object drawn with lines is added, so the order of its lines and of the frame's
             // rectangles can be compared.
             f.Ajoute(3, 39, "d", {0, 0, 1, 0.3});
             std::vector<std::string> t;
             for (const auto& a : PeintureLimitee(f))
                 if (a.rfind("Rectangle", 0) == 0 || a.rfind("LineTo", 0) == 0)
                     t.push_back(a.substr(0, a.find(' ')));
             // unique only merges neighbours, so this list shows the order in which runs of lines
             // and rectangles appear; here all lines come before the rectangles.
             t.erase(std::unique(t.begin(), t.end()), t.end());
             return t;
         },
         {"LineTo", "Rectangle"}},
        {"the double frame's pen follows the background, with no brush",
         [&](FigureVue& f) {
             // The same figure is painted twice, once on a white background and once not, and the
             // pen and brush in force for the first rectangle are collected from each paint.
             std::vector<std::string> r;
             for (bool blanc : {true, false}) {
                 // The pen and brush in force for the first rectangle.
                 std::string crayon, brosse;
                 // The last pen and the last brush selected before the first rectangle win; any
                 // other kept call would be a rectangle, which ends the loop.
                 for (const auto& x : DoubleCadre(f, true, blanc)) {
                     if (x[0] == 'R')
                         break;
                     (x.rfind("SelectObject pen", 0) == 0 ? crayon : brosse) = x;
                 }
                 r.push_back(crayon), r.push_back(brosse);
             }
             return r;
         },
         {"SelectObject pen 0 0 0x000000", "SelectObject brush 1 0x000000 0",
          "SelectObject pen 0 0 0xFFFFFF", "SelectObject brush 1 0x000000 0"}},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.quoi);
        // The odd client size of 401 by 301 is shared by every case, including those that use only
        // the default corners.
        FigureVue f(401, 301);
        EXPECT_EQ(c.trace(f), c.attendu);
        // Some cases change the paint modes directly, so they are reset after each one.
        Peinture() = ModesPeinture{};
    }
}

// T builds the same string Appels gives for a merged text, so expected texts can be written from
// coordinates.
std::string T(int x, int y, const char* texte) {
    return "TextOut " + std::to_string(x) + " " + std::to_string(y) + " \"" + texte + "\"";
}

// The values are read four at a time as the start and the end of one line. Values left over after
// the last full group of four are ignored.
std::vector<std::string> Traits(std::initializer_list<int> v) {
    std::vector<std::string> t;
    const int* p = v.begin();
    for (std::size_t k = 0; k + 3 < v.size(); k += 4)
        t.push_back("MoveTo " + std::to_string(p[k]) + " " + std::to_string(p[k + 1])),
            t.push_back("LineTo " + std::to_string(p[k + 2]) + " " + std::to_string(p[k + 3]));
    return t;
}

// Colour calls and all selections are removed, leaving only lines and texts. The colour check's
// result is not used.
std::vector<std::string> SansPlumes(std::vector<std::string> t) {
    SansCouleur(t, "255");
    t.erase(std::remove_if(t.begin(), t.end(),
                           [](const std::string& x) { return x.rfind("SelectObject", 0) == 0; }),
            t.end());
    return t;
}

// The pens selected, the object's own first.
std::vector<std::string> Plumes(std::vector<std::string> t) {
    // Only pen selections are kept, in the order they were made.
    t.erase(
        std::remove_if(t.begin(), t.end(),
                       [](const std::string& x) { return x.rfind("SelectObject pen", 0) != 0; }),
        t.end());
    return t;
}

// A frame painted at a scale on screen, clipped by computation, copied at a scale
// or with a grid: what each of those changes in its lines, ticks and texts.
TEST(Reperes, ScaledClippedAndCopiedFrameCases) {
    // c is the default cell width, so expected texts can be written as offsets from their anchors.
    const int c = LARG();
    // The hand-made frame as object i (Roxy when i is 4), with only the numbers kept.
    const auto repere = [](FigureVue& f, bool roxy, std::uint16_t style, int nombres) -> int {
        int i = 4;
        if (roxy)
            f->ObjetsFigure[4].StyleObjet = std::uint16_t(style | 4);
        else
            i = f.Ajoute(7, 92, "R", {0, 0, 1, 0, 0, 1, -3, 3, -2, 2, 1, 1}, {},
                         std::uint16_t(style | 4));
        f->HauteurZoneAffichages = 0;
        f.Prepare();
        auto& d = *f->TableDessins->Dessins[std::size_t(i)];
        MarquesDeRepere(d);
        d.as<DessinRepere>().NombreNombres = std::int16_t(nombres);
        return i;
    };
    struct Cas {
        const char* quoi;
        std::function<std::vector<std::string>(FigureVue&)> trace;
        std::vector<std::string> attendu;
    };
    // On a scaled screen paint, tick vectors double along with the points, so the tick at (200,
    // 120) becomes (400, 240) to (408, 240). When copying, the vectors keep their screen size.
    // Letters scale as whole positions: the "x" goes to 2 * (380 - c - 1).
    const Cas cas[] = {
        {"scaled on screen: axes and ticks scaled at both ends, the letters' whole positions too",
         [&](FigureVue& f) { return SansPlumes(Trace(f, repere(f, true, 0, 0), false, 2.0)); },
         [&] {
             auto t = Traits({40, 300, 760, 300, 400, 560, 400, 40});
             for (auto x : {T(2 * (380 - c - 1), 302, "x"), T(2 * (200 - c - 1), 40, "y"),
                            T(2 * (200 - c - 1), 302, "o")})
                 t.push_back(x);
             for (auto x : Traits({400, 240, 408, 240, 320, 300, 320, 292, 460, 300, 460, 292}))
                 t.push_back(x);
             return t;
         }()},
        {"clipped by computation on screen: the first axis cut, a letter on the edge dropped",
         [&](FigureVue& f) {
             const int i = repere(f, true, kStyleNonGradue, 0);
             auto& r = f->TableDessins->Dessins[4]->as<DessinRepere>();
             // The "y" anchor is set exactly on the top edge, which drops it, while the "o" stays
             // inside and the "x" falls beyond the right edge at 300.
             r.Y4 = 0; // the "y" starts on the top edge
             Peinture().DecoupageLogiciel = true;
             f->TableDessins->ZoneFigure = {0, 0, 300, 300};
             return SansPlumes(Trace(f, i));
         },
         [&] {
             // The first axis is cut at the right edge, 300; the second axis ends exactly at the
             // top edge, 0.
             auto t = Traits({20, 150, 300, 150, 200, 280, 200, 0});
             t.push_back(T(200 - c - 1, 151, "o"));
             return t;
         }()},
        {"a number whose text starts outside on screen is dropped, its tick kept",
         [&](FigureVue& f) {
             const int i = repere(f, false, kStyleRempli, 2);
             Peinture().DecoupageLogiciel = true;
             // With the left edge at 195, the "-2" and its tick at x 160 vanish. The "1" text at
             // 200 - 10 starts outside and is dropped, but its tick at (200, 120) is still drawn.
             f->TableDessins->ZoneFigure = {195, 0, 400, 300};
             return SansPlumes(Trace(f, i));
         },
         Traits({195, 150, 380, 150, 200, 280, 200, 20,  200, 120,
                 202, 120, 200, 120, 204, 120, 230, 150, 230, 146})},
        {"copied and clipped: a number kept by its scaled mark, dropped on the edge",
         [&](FigureVue& f) {
             const int i = repere(f, false, kStyleRempli, 2);
             Peinture().DecoupageLogiciel = true;
             // "-2" marks (320, 300) inside though its text starts at 320 - c; "1"
             // marks (400, 240) on the top edge.
             f->TableDessins->ZoneFigure = {316, 240, 800, 400};
             // Copied numbers are tested by their scaled mark, not by where their text starts.
             return Textes(Trace(f, i, true, 2.0));
         },
         {T(320 - c, 302, "-2")}},
        {"copied: a letter starting on the clip's left edge is dropped, a pixel further it shows",
         [&](FigureVue& f) {
             const int i = repere(f, true, kStyleNonGradue, 0);
             std::vector<std::string> t;
             // The first left edge is exactly where the "x" starts, which drops it; one pixel
             // further left it shows. So the two paints together give a single text.
             for (int gauche : {760 - c - 1, 760 - c - 2}) {
                 Peinture().DecoupageLogiciel = true;
                 f->TableDessins->ZoneFigure = {std::int16_t(gauche), 0, 800, 600};
                 for (auto x : Textes(Trace(f, i, true, 2.0)))
                     t.push_back(x);
             }
             return t;
         },
         {T(760 - c - 1, 301, "x")}},
        {"copied: the y is dropped when the point two pixels under it reaches the bottom",
         [&](FigureVue& f) {
             const int i = repere(f, true, kStyleNonGradue, 0);
             std::vector<std::string> t;
             // The "y" starts at 41 and the point two pixels under it is 43. A bottom edge of 43
             // drops it and one of 44 keeps it, so only one text is expected.
             for (int bas : {44, 43}) {
                 Peinture().DecoupageLogiciel = true;
                 f->TableDessins->ZoneFigure = {0, 0, 800, std::int16_t(bas)};
                 for (auto x : Textes(Trace(f, i, true, 2.0)))
                     t.push_back(x);
             }
             return t;
         },
         {T(400 - c - 1, 41, "y")}},
        {"copied at the same size: numbers ticked from the mark, ticks by their vectors",
         [&](FigureVue& f) {
             auto t = SansPlumes(Trace(f, repere(f, false, kStyleRempli, 1), true));
             // The four axis calls are skipped. Copied at size 1, the number's tick runs from the
             // mark upward, from 150 to 148, where the screen paint draws it the other way.
             return std::vector<std::string>(t.begin() + 4, t.end());
         },
         [&] {
             std::vector<std::string> t{T(160 - c, 152, "-2")};
             for (auto x : Traits({160, 150, 160, 148, 200, 120, 204, 120, 160, 150, 160, 146, 230,
                                   150, 230, 146}))
                 t.push_back(x);
             return t;
         }()},
        {"copied four times larger: ticks keep their four units",
         [&](FigureVue& f) {
             auto t = SansPlumes(Trace(f, repere(f, false, 0, 0), true, 4.0));
             // Four times larger, the points go to 800, 480 and beyond, while the tick vectors
             // keep their 4 units.
             return std::vector<std::string>(t.begin() + 4, t.end());
         },
         Traits({800, 480, 804, 480, 640, 600, 640, 596, 920, 600, 920, 596})},
        {"copied dotted: each tick a single hand-drawn dash",
         [&](FigureVue& f) {
             auto t = SansPlumes(Trace(f, repere(f, false, kStyleTirete, 0), true, 2.0));
             // A dotted copy turns each 4-unit tick into a single dash of 3 pixels, as the last
             // six calls show.
             return std::vector<std::string>(t.end() - 6, t.end());
         },
         Traits({400, 240, 403, 240, 320, 300, 320, 297, 460, 300, 460, 297})},
        {"copied graduated grid: lines scaled at both ends, solid pen, dashed by hand",
         [&](FigureVue& f) {
             const int i = repere(f, false, kStyleBit11, 0);
             auto& r = f->TableDessins->Dessins[std::size_t(i)]->as<DessinRepere>();
             // Each axis gets a single grid line here; the first axis's vector is -5, which
             // becomes -10 at twice the size.
             r.NombreMarquesI = 1, r.MarquesI[0] = {30, 150}, r.DxTraitI = 0, r.DyTraitI = -5;
             r.NombreMarquesJ = 1, r.MarquesJ[0] = {20, 100}, r.DxTraitJ = 1, r.DyTraitJ = 0;
             auto t = Trace(f, i, true, 2.0);
             SansCouleur(t, "255");
             // The last seven calls are the pen selected for the grid, which is solid, then the
             // grid lines. The line of length 2 is drawn in one piece; the line from 300 to 290
             // breaks into 300 to 297, then 291 to 290.
             return std::vector<std::string>(t.end() - 7, t.end());
         },
         [&] {
             std::vector<std::string> t{"SelectObject pen 0"};
             for (auto x : Traits({40, 200, 42, 200, 60, 300, 60, 297, 60, 291, 60, 290}))
                 t.push_back(x);
             return t;
         }()},
        {"a dotted grid frame drawn in place is erased with a solid pen",
         [&](FigureVue& f) {
             // A grid frame drawn in place is expected to select pen 0 for both the frame and the
             // grid, even though its style is dotted.
             return Plumes(Trace(f,
                                 repere(f, false, kStyleNonGradue | kStyleBit11 | kStyleTirete, 0),
                                 false, 1.0, true));
         },
         {"SelectObject pen 0", "SelectObject pen 0"}},
        {"a grid leaves the record's style as it was",
         [&](FigureVue& f) {
             const int i = repere(f, false, kStyleNonGradue | kStyleBit11, 0);
             Trace(f, i);
             // The dotted bit of the record's style is read after the paint, to check that drawing
             // the grid did not set it.
             const auto s = f->TableDessins->Dessins[std::size_t(i)]->Style & kStyleTirete;
             return std::vector<std::string>{s ? "dotted" : "as it was"};
         },
         {"as it was"}},
        {"mark texts of codes outside the table sit on the mark; an empty one draws nothing",
         [&](FigureVue& f) {
             const int i = repere(f, false, kStyleRempli, 3);
             auto& r = f->TableDessins->Dessins[std::size_t(i)]->as<DessinRepere>();
             // Codes 7 and 255 fall outside the table and put the text on the mark itself, with
             // the tick beneath it.
             r.Nombres[0].Position = 7, r.Nombres[1].Position = 255;
             // A number with an empty text at (100, 100) and code 1 gives no TextOut, but its
             // 2-pixel tick still appears.
             r.Nombres[2] = NombreRepere{{}, 100, 100, 1};
             auto t = SansPlumes(Trace(f, i));
             // The four axis calls are skipped, and the next eight are the three numbers' texts
             // and ticks.
             return std::vector<std::string>(t.begin() + 4, t.begin() + 12);
         },
         [&] {
             std::vector<std::string> t{T(160, 150, "-2")};
             for (auto x : Traits({160, 148, 160, 150}))
                 t.push_back(x);
             t.push_back(T(200, 120, "1"));
             for (auto x : Traits({200, 118, 200, 120, 100, 100, 102, 100}))
                 t.push_back(x);
             return t;
         }()},
    };
    for (const Cas& k : cas) {
        SCOPED_TRACE(k.quoi);
        FigureVue f;
        EXPECT_EQ(k.trace(f), k.attendu);
        // The clipping cases change the paint modes directly, so they are reset after each case.
        Peinture() = ModesPeinture{};
    }
}

// Graduated lines by position code, printed at a scale, clipped, without marks.
TEST(Reperes, GraduatedLineCases) {
    // c is the default cell width, used to write the number texts' centred positions.
    const int c = LARG();
    struct Cas {
        const char* quoi;
        std::uint16_t style;
        // marques is how many of the three ticks on the line are drawn; the three numbers are
        // always given.
        int position, marques;
        bool copie, decoupe;
        std::vector<std::string> attendu;
    };
    const auto avec = [](std::vector<std::string> a, std::vector<std::string> b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    // The line is horizontal from (0, 150) to (400, 150), with ticks and numbers at x 100, 200 and
    // 300.
    const auto ligne = Traits({0, 150, 400, 150});
    const auto traitsHaut = Traits({100, 146, 100, 150, 200, 146, 200, 150, 300, 146, 300, 150});
    const auto traitsDroite = Traits({100, 150, 104, 150, 200, 150, 204, 150, 300, 150, 304, 150});
    // Codes 3 and 4 tick to the right like 1, and codes 5, 6 and 0 tick upward like 2. When
    // printed, the line's ticks are 2 units from the doubled points and the numbers' ticks 3. The
    // texts are centred on their point: "-1" at 100 - c and "0" at 200 - c / 2. With the left edge
    // at 110, the "-1" and its tick both vanish.
    const Cas cas[] = {
        {"beside a steep axis, codes 3 and 4 tick to the right", 0, 3, 3, false, false,
         avec(ligne, traitsDroite)},
        {"code 4", 0, 4, 3, false, false, avec(ligne, traitsDroite)},
        {"under a flat axis, codes 5, 6 and others tick upwards", 0, 5, 3, false, false,
         avec(ligne, traitsHaut)},
        {"code 6", 0, 6, 3, false, false, avec(ligne, traitsHaut)},
        {"code 0", 0, 0, 3, false, false, avec(ligne, traitsHaut)},
        {"printed: ticks of two units up from the scaled points", 0, 2, 3, true, false,
         Traits({0, 300, 800, 300, 200, 300, 200, 298, 400, 300, 400, 298, 600, 300, 600, 298})},
        {"printed: ticks of two units to the right", 0, 1, 1, true, false,
         Traits({0, 300, 800, 300, 200, 300, 202, 300})},
        {"no graduation marks: the numbers still drawn, each with its tick", kStyleRempli, 2, 0,
         false, false,
         avec(ligne, {T(100 - c, 152, "-1"), "MoveTo 100 146", "LineTo 100 150",
                      T(200 - c / 2, 152, "0"), "MoveTo 200 146", "LineTo 200 150",
                      T(300 - c / 2, 152, "1"), "MoveTo 300 146", "LineTo 300 150"})},
        {"printed numbers: at the scaled mark plus the offset, three-unit ticks", kStyleRempli, 2,
         0, true, false,
         avec(Traits({0, 300, 800, 300}),
              {T(200 - c, 302, "-1"), "MoveTo 200 300", "LineTo 200 297", T(400 - c / 2, 302, "0"),
               "MoveTo 400 300", "LineTo 400 297", T(600 - c / 2, 302, "1"), "MoveTo 600 300",
               "LineTo 600 297"})},
        {"clipped: a number whose text starts outside is dropped with its tick", kStyleRempli, 2, 0,
         false, true,
         avec(Traits({110, 150, 400, 150}),
              {T(200 - c / 2, 152, "0"), "MoveTo 200 146", "LineTo 200 150",
               T(300 - c / 2, 152, "1"), "MoveTo 300 146", "LineTo 300 150"})},
    };
    for (const Cas& k : cas) {
        SCOPED_TRACE(k.quoi);
        FigureVue f;
        const int i = f.Ajoute(3, 111, "l", {0, 0, 0, 0, 1, 0, 1}, {}, std::uint16_t(k.style | 4));
        f.Prepare();
        auto& a = f->TableDessins->Dessins[std::size_t(i)]->as<DessinAxe>();
        a = DessinAxe{};
        a.X1 = 0, a.Y1 = 150, a.X2 = 400, a.Y2 = 150;
        a.Position = std::uint8_t(k.position);
        a.NombreMarques = std::uint8_t(k.marques);
        a.Marques = {Pixel16{100, 150}, Pixel16{200, 150}, Pixel16{300, 150}};
        a.NombreNombres = 3;
        a.PositionsNombres = {Pixel16{100, 150}, Pixel16{200, 150}, Pixel16{300, 150}};
        int n = 0;
        for (const char* t : {"-1", "0", "1"})
            a.TextesNombres[std::size_t(n++)] =
                core::CountedString<10>::from(t, core::Overflow::Cut);
        // The clip sets the left edge at 110, past the first number's point.
        if (k.decoupe) {
            Peinture().DecoupageLogiciel = true;
            f->TableDessins->ZoneFigure = {110, 0, 400, 300};
        }
        // Trace resets the paint modes after painting, which turns DecoupageLogiciel off again for
        // the next case.
        EXPECT_EQ(SansPlumes(Trace(f, i, k.copie, k.copie ? 2.0 : 1.0)), k.attendu);
    }
}

// The double frame follows the client size whatever the band, is clipped to the
// drawing area when clipped by computation, and is scaled with the figure when a
// client draws it larger.
TEST(Reperes, DoubleFrameCases) {
    struct Cas {
        const char* quoi;
        int bande;
        // A factor other than 1 paints through PeintDansContexte rather than PeintFigure.
        Real6 facteur; // through a client's drawing when not 1
        bool logiciel;
        std::array<Real6, 4> coins;
        std::vector<std::string> attendu;
    };
    // The sides of both rectangles, the inner one e pixels in.
    const auto cotes = [](int g, int h, int d, int b, int e) {
        auto t = Traits({g, h, d, h, d, h, d, b, d, b, g, b, g, b, g, h});
        g += e, h += e, d -= e, b -= e;
        for (auto x : Traits({g, h, d, h, d, h, d, b, d, b, g, b, g, b, g, h}))
            t.push_back(x);
        return t;
    };
    const std::array<Real6, 4> dixiemes = {0.1, 0.1, 0.9, 0.9};
    // The band does not move the frame: it is still placed from the 400 by 300 client. Twice
    // larger, both the corners and the 2-pixel gap double, to 80, 60, 720, 540 and a gap of 4.
    const Cas cas[] = {
        {"the whole client",
         0,
         1.0,
         false,
         {0, 0, 1, 1},
         {"Rectangle 0 0 400 300", "Rectangle 2 2 398 298"}},
        {"under a band: still from the client size",
         40,
         1.0,
         false,
         dixiemes,
         {"Rectangle 40 30 360 270", "Rectangle 42 32 358 268"}},
        {"clipped by computation after an object clipped to a smaller frame", 0, 1.0, true,
         dixiemes, cotes(40, 30, 360, 270, 2)},
        {"drawn twice larger by a client",
         0,
         2.0,
         false,
         dixiemes,
         {"Rectangle 80 60 720 540", "Rectangle 84 64 716 536"}},
        {"drawn twice larger by a client, clipped by computation", 0, 2.0, true, dixiemes,
         cotes(80, 60, 720, 540, 4)},
    };
    for (const Cas& k : cas) {
        SCOPED_TRACE(k.quoi);
        FigureVue f;
        f->ObjetsFigure[4].StyleObjet = kStyleCache; // nothing else drawn
        f->HauteurZoneAffichages = std::int16_t(k.bande);
        f->ImageLimitee = true;
        f->CoinsDoubleCadre = k.coins;
        f.Prepare();
        HDC dc = win16::CreateRecordingDC();
        // What the last object painted leaves behind.
        Peinture().RectangleDecoupage = {100, 100, 200, 200};
        if (k.facteur != 1.0) {
            // When a context is passed directly, the figure's own context is not set, and the
            // factor and the clipping mode are passed as arguments.
            PeintDansContexte(*f, dc, 0, 0, k.facteur, false, k.logiciel);
        } else {
            f->ContexteDessin = dc;
            Peinture().DecoupageLogiciel = k.logiciel;
            PeintFigure(*f);
            f->ContexteDessin = nullptr;
        }
        // The modes are reset before the calls are read, whichever path painted.
        Peinture() = ModesPeinture{};
        auto t = Appels(dc);
        DeleteDC(dc);
        // With a band, only the rectangles are compared, so the band's own lines do not change the
        // expected list.
        t.erase(std::remove_if(t.begin(), t.end(),
                               [&](const std::string& x) {
                                   return x.rfind("SelectObject", 0) == 0 ||
                                          x.rfind("SetTextColor", 0) == 0 ||
                                          (k.bande > 0 && x.rfind("Rectangle", 0) != 0);
                               }),
                t.end());
        EXPECT_EQ(t, k.attendu);
    }
}

} // namespace
} // namespace kormila
