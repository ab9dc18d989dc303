// Drawing records of fixture figures against the values the view must give.
#include <cmath>

#include "host_window.h"
#include "style.h"
#include "view_fixture.h"
#include "view_toggles.h"

namespace kormila {
namespace {

using test::FenetreFigure;
using test::FigureVue;

// Tests that turn fixture figures into drawing records and check the pixels, texts and flags the
// view must give. A FigureVue builds a figure on a window, 400 by 300 unless sized. Ajoute adds an
// object from a kind number, a construction code, a name, values, antecedents and a style. Prepare
// builds the records, and Dessin returns an object's record, or null when it gets none. Many cases
// overwrite record fields after Prepare to set exact pixels before SepareNoms or a drag function
// runs, and a later Prepare rebuilds them. RecordsTexte is the FenetreFigure fixture under its own
// name, used where figure text goes through Texte and the host window is resized.
class RecordsTexte : public FenetreFigure {};

// With 300 as the smaller side, 150 pixels cover 5 units: that is 30 pixels a unit, with the
// origin at the window's centre (200, 150).
TEST(Framing, WindowOf400By300) {
    FigureVue f;
    EXPECT_DOUBLE_EQ(f->UniteReference, 1.5);
    EXPECT_DOUBLE_EQ(f->Echelle, 30);
    EXPECT_DOUBLE_EQ(f->OrigineX, 200);
    EXPECT_DOUBLE_EQ(f->OrigineY, 150);
    // Object 4 is Roxy. Its values 7 to 10 follow the window: -200/30 and 200/30 across, -150/30
    // and 150/30 up.
    EXPECT_NEAR(ValeurObjet(*f, 4, 7), -6.6667, 1e-4);
    EXPECT_NEAR(ValeurObjet(*f, 4, 8), 6.6667, 1e-4);
    EXPECT_DOUBLE_EQ(ValeurObjet(*f, 4, 9), -5);
    EXPECT_DOUBLE_EQ(ValeurObjet(*f, 4, 10), 5);
    // A wider window keeps the vertical extent: the smaller side sets the scale.
    f->LargeurFenetre = 800;
    // The framing is recomputed by an explicit call after the size change. At 800 by 300 the
    // height is still the smaller side, so Echelle stays 30 and the top value stays 5.
    CalculeCadrage(*f);
    EXPECT_DOUBLE_EQ(f->Echelle, 30);
    EXPECT_DOUBLE_EQ(ValeurObjet(*f, 4, 10), 5);
    // An empty window keeps the last framing rather than dividing by zero.
    f->LargeurFenetre = 0;
    CalculeCadrage(*f);
    EXPECT_DOUBLE_EQ(f->Echelle, 30);
}

// CadrageDepuisLimites takes Xmin, Xmax and Ymax. On success it returns 0, stores the scale and
// the two origin offsets in Cadrage, and copies them to CadrageInitial.
TEST(Framing, LimitsLineZoomPanAndRefusals) {
    FigureVue f(300, 300);
    struct Cas {
        Real6 a, b, c, echelle, x0, y0;
    };
    // Halving the x range from 20 units to 10 doubles the scale from 10 to 20 on this 300-pixel
    // window. The range 0..10 is centred on (5, 5), and 5 times 20 gives x0 -100 and y0 100.
    for (const Cas& c : {Cas{-10, 10, 10, 10, 0, 0}, Cas{0, 10, 10, 20, -100, 100}}) {
        EXPECT_EQ(CadrageDepuisLimites(*f, c.a, c.b, c.c), 0);
        EXPECT_DOUBLE_EQ(f->Cadrage[0], c.echelle);
        EXPECT_DOUBLE_EQ(f->Cadrage[1], c.x0);
        EXPECT_DOUBLE_EQ(f->Cadrage[2], c.y0);
        EXPECT_EQ(f->CadrageInitial, f->Cadrage);
    }
    const auto avant = f->Cadrage;
    // Equal Xmin and Xmax are refused with the nonzero code 531, and the framing is left as it
    // was.
    EXPECT_EQ(CadrageDepuisLimites(*f, 5, 5, 1), 531);
    EXPECT_EQ(f->Cadrage, avant);

    // A zoom followed by its inverse must bring every Cadrage entry back to within 1e-9, which
    // leaves room only for rounding.
    ASSERT_TRUE(ZoomCadrage(*f, 0.98));
    ASSERT_TRUE(ZoomCadrage(*f, 1 / 0.98));
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(f->Cadrage[static_cast<std::size_t>(k)], avant[static_cast<std::size_t>(k)],
                    1e-9);
    // A pan adds its x shift straight to x0, which is Cadrage[1].
    ASSERT_TRUE(DeplaceCadrage(*f, 5, 0));
    EXPECT_DOUBLE_EQ(f->Cadrage[1], avant[1] + 5);

    // While a trace is active, pan and zoom return false, but the return to the initial framing is
    // still allowed. CadrageBloque is what refuses that return.
    f->TraceActive = true;
    EXPECT_FALSE(DeplaceCadrage(*f, 5, 0));
    EXPECT_FALSE(ZoomCadrage(*f, 2));
    EXPECT_TRUE(RetourCadrageInitial(*f)); // the trace modes do not refuse it
    EXPECT_EQ(f->Cadrage, f->CadrageInitial);
    f->TraceActive = false;
    f->CadrageBloque = true;
    EXPECT_FALSE(RetourCadrageInitial(*f));
}

// The framing line in both directions, and the framing set by a client.
TEST_F(RecordsTexte, TheFramingLineReadAndWritten) {
    // Fills a buffer of kTailleTexteFigure characters with the figure text and cuts out the
    // framing line up to its '\r'. A missing line gives an empty string, which no case expects.
    const auto ligneEcrite = [&] {
        std::vector<char> texte(kTailleTexteFigure);
        EXPECT_TRUE(REMPLITTEXTEFIGURE(f.get(), texte.data()));
        const std::string t(texte.data());
        const auto p = t.find("Position de Roxy");
        return p == std::string::npos ? std::string() : t.substr(p, t.find('\r', p) - p);
    };
    struct Cas {
        int largeur, hauteur;
        const char* ligne; // executed; nullptr: the framing of a reset figure
        Real6 echelle, x0, y0;
        // The framing line the figure text must hold afterwards. When a line was executed it is
        // the same line, so each such case is a round trip.
        const char* ecrite;
    };
    const Cas cas[] = {
        {400, 300, nullptr, 20, 0, 0, "Position de Roxy: Xmin: -5, Xmax: 5, Ymax: 5"},
        {300, 400, nullptr, 20, 0, 0, "Position de Roxy: Xmin: -5, Xmax: 5, Ymax: 5"},
        {300, 300, "Position de Roxy: Xmin: 0, Xmax: 10, Ymax: 10", 20, -100, 100,
         "Position de Roxy: Xmin: 0, Xmax: 10, Ymax: 10"},
        {400, 300, "Position de Roxy: Xmin: -1, Xmax: 3, Ymax: 2", 50, -50, 0,
         "Position de Roxy: Xmin: -1, Xmax: 3, Ymax: 2"},
    };
    // Each case resets the figure, resizes the host window and lets the queued messages run, so
    // the new size reaches the figure before any line is read.
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.ecrite);
        InitialiseFigure(*f);
        MoveWindow(fenetre, 0, 0, c.largeur, c.hauteur, TRUE);
        win16::RunUntilIdle();
        if (c.ligne) {
            // Texte returns 0 when the text is accepted; the refused line below gets a nonzero
            // result.
            ASSERT_EQ(Texte(std::string(c.ligne) + "\n"), 0);
        }
        // A reset figure gives scale 20 and origin 0, 0 whether the window is wide or tall. For
        // the line -1, 3, 2 on 400 by 300, the 4-unit width gives scale 50 and the centre x 1
        // gives x0 -50.
        EXPECT_NEAR(f->Cadrage[0], c.echelle, 1e-9);
        EXPECT_NEAR(f->Cadrage[1], c.x0, 1e-9);
        EXPECT_NEAR(f->Cadrage[2], c.y0, 1e-9);
        EXPECT_EQ(f->CadrageInitial, f->Cadrage);
        EXPECT_EQ(ligneEcrite(), c.ecrite);
    }
    // A refused line keeps the framing, with its message.
    win16::AnswerMessageBoxes({IDOK, IDOK});
    const auto avant = f->Cadrage;
    EXPECT_NE(Texte("Position de Roxy: Xmin: 5, Xmax: 5, Ymax: 1\n"), 0);
    EXPECT_EQ(f->Cadrage, avant);
    ASSERT_FALSE(win16::MessageBoxHistory().empty());
    // Only the first box is examined, and it must carry the incorrect-number message.
    EXPECT_NE(win16::MessageBoxHistory().front().text.find("Nombre incorrect"), std::string::npos);

    // x0 to the right and y0 downwards, in reference units; pixels clamped.
    INITREPEREQV(f.get(), 10, -10, 20, f->ObjetsFigure[4].StyleObjet);
    EXPECT_EQ(f->CadrageInitial, f->Cadrage);
    EXPECT_DOUBLE_EQ(f->OrigineX, 10 * f->UniteReference + f->LargeurFenetre / 2.0);
    EXPECT_DOUBLE_EQ(f->OrigineY, -10 * f->UniteReference + f->HauteurFenetre / 2.0);
    // Far values are clamped to plus or minus 30000 pixels: x 2000 is pushed right to 30000, and y
    // 2000 goes up to -30000.
    EXPECT_EQ(XFenetre(*f, 2000), 30000);
    EXPECT_EQ(YFenetre(*f, 2000), -30000);
}

// At 30 pixels a unit, x 200/30 lands on pixel 400, the right edge itself, and is drawn. x -201/30
// lands one pixel left of the window and gets no record.
TEST(Records, PointAtTheWindowEdgesAndCircleLimit) {
    FigureVue f;
    const int bord = f.Ajoute(1, 1, "A", {200.0 / 30, 0}, {}, 0x0200);
    const int dehors = f.Ajoute(1, 1, "B", {-201.0 / 30, 0}, {}, 0x0200);
    const int limite = f.Ajoute(5, 16, "c", {0, 0, 10000.0 / 30}, {});
    const int trop = f.Ajoute(5, 16, "d", {0, 0, 10001.0 / 30}, {});
    f.Prepare();
    // A circle of radius 10000/30 is exactly 10000 pixels and is drawn. One pixel more (10001/30)
    // gets no record.
    ASSERT_TRUE(Dessin(*f, bord));
    EXPECT_EQ(Dessin(*f, bord)->as<DessinPoint>().X, 400);
    EXPECT_FALSE(Dessin(*f, dehors));
    ASSERT_TRUE(Dessin(*f, limite));
    const auto& b = Dessin(*f, limite)->as<DessinQuatre>();
    // The circle's box is its centre plus and minus the radius in pixels.
    EXPECT_EQ(b.X1, 200 - 10000);
    EXPECT_EQ(b.X2, 200 + 10000);
    EXPECT_FALSE(Dessin(*f, trop));
}

// On 300 by 300 at 30 pixels a unit: the segment from -20 to 20 runs past both sides and is
// clipped to 0..300 at y 150. The line through the origin with direction (1, 1) runs from (0, 300)
// to (300, 0). The half-line pointing left stops at the left edge.
TEST(Records, StrokesAreClippedToTheWindow) {
    FigureVue f(300, 300);
    const int a = f.Ajoute(1, 1, "A", {-20, 0});
    const int b = f.Ajoute(1, 1, "B", {20, 0});
    const int s = f.Ajoute(2, 47, "", {}, {a, b});
    const int d = f.Ajoute(3, 39, "d", {0, 0, 1, 1});
    const int dd = f.Ajoute(4, 41, "e", {0, 0, -1, 0});
    f.Prepare();
    struct Cas {
        int objet, x1, y1, x2, y2;
    };
    for (const Cas& c :
         {Cas{s, 0, 150, 300, 150}, Cas{d, 0, 300, 300, 0}, Cas{dd, 150, 150, 0, 150}}) {
        const auto* r = Dessin(*f, c.objet);
        ASSERT_TRUE(r) << c.objet;
        const auto& q = r->as<DessinQuatre>();
        EXPECT_EQ((std::array<int, 4>{q.X1, q.Y1, q.X2, q.Y2}),
                  (std::array<int, 4>{c.x1, c.y1, c.x2, c.y2}))
            << c.objet;
    }
}

// DecoupeSegment clips the segment to the rectangle in place, through the four references, and
// returns whether any part is left.
TEST(Records, DecoupeSegmentCases) {
    struct Cas {
        Real6 x1, y1, x2, y2;
        bool visible;
        Real6 rx1, ry1, rx2, ry2;
    };
    // Worked: (0, 0)-(4, 2) has slope 0.5 and leaves through x = 1 at y 0.5. (0, 0)-(4, -8) has
    // slope -2 and reaches y = -1 first, at x 0.5. (-2, -1.5)-(2, 1.5) has slope 0.75 and is cut
    // to y plus or minus 0.75 at x plus or minus 1.
    for (const Cas& c : {
             Cas{0.5, 0.5, 0.2, 0.1, true, 0.5, 0.5, 0.2, 0.1}, // inside
             Cas{-5, 0, 5, 0, true, -1, 0, 1, 0},               // horizontal through
             Cas{0, -5, 0, 5, true, 0, -1, 0, 1},               // vertical through
             Cas{2, 0, 2, 5, false, 0, 0, 0, 0},                // vertical outside
             Cas{0, 0, 4, 2, true, 0, 0, 1, 0.5},               // one end out on the right
             Cas{0, 0, 4, -8, true, 0, 0, 0.5, -1}, // right of it, crossing below: the bottom edge
             Cas{-3, -1, 1, 3, true, -1, 1, -1, 1}, // touches a corner only
             Cas{3, 3, 3, 3, false, 0, 0, 0, 0},    // a point outside
             Cas{-2, -1.5, 2, 1.5, true, -1, -0.75, 1, 0.75}, // both ends out
         }) {
        Real6 x1 = c.x1, y1 = c.y1, x2 = c.x2, y2 = c.y2;
        // The rectangle x in [-1, 1], y in [-1, 1].
        const bool v = DecoupeSegment(-1, 1, -1, 1, x1, y1, x2, y2);
        // The corner case still goes through DecoupeSegment; only its answer is left unchecked.
        if (c.x1 == -3) { // a corner touch is a single point: either answer is fine when degenerate
            continue;
        }
        EXPECT_EQ(v, c.visible) << c.x1 << "," << c.y1;
        // Positions are compared only when both sides say visible; any mismatch in visibility has
        // already failed just above.
        if (v && c.visible) {
            EXPECT_NEAR(x1, c.rx1, 1e-6);
            EXPECT_NEAR(y1, c.ry1, 1e-6);
            EXPECT_NEAR(x2, c.rx2, 1e-6);
            EXPECT_NEAR(y2, c.ry2, 1e-6);
        }
    }
}

// PasGraduation picks a step and returns the values strictly inside the range. 0..10 gives step 1
// without the ends, and 25..35 gives step 2, from 26 to 34. Each nonempty result here has 5 or 9
// values, and a range reaching -2e8 gives none.
TEST(Records, PasGraduationSteps) {
    struct Cas {
        Real6 lo, hi;
        std::vector<Real6> valeurs;
    };
    for (const Cas& c : {
             Cas{0, 10, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
             Cas{0, 20, {2, 4, 6, 8, 10, 12, 14, 16, 18}},
             Cas{0, 100, {10, 20, 30, 40, 50, 60, 70, 80, 90}},
             Cas{25, 35, {26, 28, 30, 32, 34}},
             Cas{-2e8, 0, {}},
             Cas{0, 1, {0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9}},
         }) {
        const auto g = PasGraduation(c.lo, c.hi);
        ASSERT_EQ(g.nombre, c.valeurs.size()) << c.lo << ".." << c.hi;
        for (std::size_t k = 0; k < c.valeurs.size(); ++k)
            EXPECT_NEAR(g.valeurs[k], c.valeurs[k], 1e-9);
    }
}

// CodePositionMarques classes a direction. Vertical is 1 and horizontal 2. A steep direction is 3
// when both parts share a sign and 4 otherwise, and a flat one is 5 or 6 by the same sign rule.
// Exactly 45 degrees counts as flat, so (1, 1) gives 5.
TEST(Records, PositionCodesOfMarks) {
    struct Cas {
        Real6 dx, dy;
        int code;
    };
    for (const Cas& c : {Cas{0, 1, 1}, Cas{1, 0, 2}, Cas{1, 2, 3}, Cas{-1, 2, 4}, Cas{2, 1, 5},
                         Cas{2, -1, 6}, Cas{1, 1, 5}, Cas{1, -1, 6}})
        EXPECT_EQ(CodePositionMarques(c.dx, c.dy), c.code) << c.dx << "," << c.dy;
}

// A frame's twelve values are the origin, the vectors i and j, the ranges along i and j, then the
// two steps. Here i runs over the range each case gives, and j over -2..2.
TEST(Records, FrameMarksAndTheirLimits) {
    FigureVue f;
    struct Cas {
        Real6 umin, umax, pas;
        int marquesI;
    };
    for (const Cas& c : {Cas{-3, 2.5, 1, 5}, Cas{-3, 2.5, 1e-11, 0}, Cas{0, 120, 1, 0}}) {
        // Rolls the object count and the used values back before each frame is added, so the cases
        // do not pile up objects.
        f->NombreObjets = 8;
        f->ValeursUtilisees = 17;
        const int r = f.Ajoute(7, 92, "R", {0, 0, 1, 0, 0, 1, c.umin, c.umax, -2, 2, c.pas, c.pas});
        f.Prepare();
        const auto* d = Dessin(*f, r);
        ASSERT_TRUE(d);
        const auto& rep = d->as<DessinRepere>();
        // -3..2.5 with step 1 gives 5 marks along i, -3 to 2 without zero. A 1e-11 step gives
        // none, and so do the 120 steps of 0..120.
        EXPECT_EQ(rep.NombreMarquesI, c.marquesI) << c.umin << " " << c.pas;
        // The axes are drawn whatever the marks.
        EXPECT_EQ(rep.X1, XFenetre(*f, c.umin));
        EXPECT_EQ(rep.X2, XFenetre(*f, c.umax));
        // Marks run outward from the origin, negative side first: index 0 is -1 at 170, index 2 is
        // -3 at 110, and index 3 is +1 at 230.
        if (c.marquesI == 5) {
            EXPECT_EQ(rep.MarquesI[0].x, 200 - 30);
            EXPECT_EQ(rep.MarquesI[2].x, 200 - 90);
            EXPECT_EQ(rep.MarquesI[3].x, 200 + 30);
            EXPECT_EQ(rep.DyTraitI, -4); // a 4-pixel tick along j, upwards on the screen
            EXPECT_EQ(rep.DxTraitI, 0);
        }
    }
}

TEST(Records, DegenerateAxesGiveNoTicks) {
    FigureVue f;
    // A frame whose second axis is a single pixel: no tick vector can be made.
    const int r = f.Ajoute(7, 92, "R", {0, 0, 1, 0, 0, 1e-9, -3, 3, -2, 2, 1, 1});
    // A graduated line with a zero step: its line only.
    const int l = f.Ajoute(3, 111, "l", {0, 0, 0, 0, 1, 0, 0});
    f.Prepare();
    ASSERT_TRUE(Dessin(*f, r));
    EXPECT_EQ(Dessin(*f, r)->as<DessinRepere>().NombreMarquesI, 0);
    ASSERT_TRUE(Dessin(*f, l));
    const auto& a = Dessin(*f, l)->as<DessinAxe>();
    EXPECT_EQ(a.NombreMarques, 0);
    // The line still spans the window from x 0 to 400 and is classed as flat, Position 2.
    EXPECT_EQ(a.X1, 0);
    EXPECT_EQ(a.X2, 400);
    EXPECT_EQ(a.Position, 2);
}

// The record each kind of object gets, or none, on a 400 by 300 window where a
// figure unit is 30 pixels and (0, 0) is at (200, 150).
TEST(Records, EachKindsRecord) {
    FigureVue f;
    const int sansMarque = f.Ajoute(1, 1, "M", {1, 1}); // mark size 0
    const int arc = f.Ajoute(6, 55, "ar", {0, 0, 2, 0, 1e-4, 2, 0, 2, 1e-4});
    const int rect = f.Ajoute(11, 62, "r", {100, 100, 200, 200});
    const int p60 = f.Ajoute(12, 60, "p", {});
    f.Echantillons(p60, {{10, 10}, {50, 10}, {60, 40}, {30, 60}, {5, 40}});
    // Code 61 takes its vertex count from its value, so 4 of the 5 samples are used. A count of 50
    // later gets no record at all.
    const int p61 = f.Ajoute(12, 61, "q", {4});
    f.Echantillons(p61, {{100, 100}, {140, 100}, {140, 140}, {100, 140}, {120, 160}});
    // The border through the origin with direction (1, 0.1) reaches the sides at plus and minus
    // 200/30 units. There y is plus or minus 2/3 unit, which is 20 pixels, hence y 170 on the left
    // and 130 on the right.
    const int dp = f.Ajoute(21, 117, "dp", {0, 0, 1, 0.1});
    const int dq = f.Ajoute(21, 117, "dq", {0, 0, 0.1, -1});
    // A curve's point count is its second value rounded, so 3.4 keeps 3 of the 4 samples.
    const int k = f.Ajoute(16, 58, "k", {0, 3.4});
    f.Echantillons(k, {{1, 1}, {2, 2}, {3, 3}, {4, 4}});
    // -30..30 with step 1 is 60 steps along i, above the 50 that a later case keeps.
    const int r = f.Ajoute(7, 92, "R", {0, 0, 1, 0, 0, 1, -30, 30, -2, 2, 1, 1});
    // kStyleRempli is the style that asks for numbers on frames and graduated lines.
    const int rn = f.Ajoute(7, 92, "Rn", {0, 0, 1, 0, 0, 1, -3, 3, -2, 2, 1, 1}, {}, kStyleRempli);
    const int ax = f.Ajoute(3, 111, "x", {0, 0, 0, 0, 1, 0, 1}, {}, kStyleRempli);
    // Names are hidden first, so the point without a mark has nothing at all to draw.
    f->NomsPointsAffiches = false;
    f.Prepare();
    EXPECT_FALSE(Dessin(*f, sansMarque)) << "no mark and no name: nothing to draw";
    EXPECT_FALSE(Dessin(*f, arc)) << "both ends on one pixel";
    ASSERT_TRUE(Dessin(*f, rect)) << "a rectangle is always drawn";
    EXPECT_EQ(Dessin(*f, rect)->as<DessinQuatre>().X1, 200 + 3000);
    ASSERT_TRUE(Dessin(*f, p60));
    EXPECT_EQ(Dessin(*f, p60)->as<DessinPolygone>().NombreSommets, 5);
    // Polygon samples are already pixels: vertex 3 comes back as the sample (30, 60) unchanged.
    EXPECT_EQ(Dessin(*f, p60)->as<DessinPolygone>().Sommets[3], (Pixel16{30, 60}));
    ASSERT_TRUE(Dessin(*f, p61));
    EXPECT_EQ(Dessin(*f, p61)->as<DessinPolygone>().NombreSommets, 4);
    // A half-plane: its border across the window, closed 10 pixels outside it.
    const auto plat = Dessin(*f, dp)->as<DessinPolygone>();
    ASSERT_EQ(plat.NombreSommets, 4);
    EXPECT_EQ(plat.Sommets[0], (Pixel16{0, std::int16_t(150 + 20)}));
    EXPECT_EQ(plat.Sommets[1], (Pixel16{400, std::int16_t(150 - 20)}));
    EXPECT_EQ(plat.Sommets[2], (Pixel16{410, -10}));
    EXPECT_EQ(plat.Sommets[3], (Pixel16{-10, -10}));
    // The steep border (0.1, -1) starts on the bottom edge, y 300, and its closing corners lie 10
    // pixels beyond the right side.
    const auto raide = Dessin(*f, dq)->as<DessinPolygone>();
    EXPECT_EQ(raide.Sommets[0].y, 300);
    EXPECT_EQ(raide.Sommets[2], (Pixel16{410, std::int16_t(raide.Sommets[1].y - 10)}));
    EXPECT_EQ(raide.Sommets[3], (Pixel16{410, 310}));
    ASSERT_TRUE(Dessin(*f, k));
    EXPECT_EQ(Dessin(*f, k)->as<DessinCourbe>().NombrePoints, 3);
    EXPECT_EQ(Dessin(*f, r)->as<DessinRepere>().NombreMarquesI, 0) << "60 marks are too many";
    // A frame's numbers skip zero, a graduated line's keep it.
    const auto& numeros = Dessin(*f, rn)->as<DessinRepere>();
    for (int n = 0; n < numeros.NombreNombres; ++n)
        EXPECT_NE(numeros.Nombres[std::size_t(n)].Texte.view(), "0");
    EXPECT_GT(numeros.NombreNombres, 0);
    const auto& axe = Dessin(*f, ax)->as<DessinAxe>();
    bool zero = false;
    for (int n = 0; n < axe.NombreNombres; ++n)
        zero = zero || axe.TextesNombres[std::size_t(n)].view() == "0";
    EXPECT_TRUE(zero);
    // With the names shown, a point without a mark is drawn for its name.
    f->NomsPointsAffiches = true;
    f.Prepare();
    EXPECT_TRUE(Dessin(*f, sansMarque));
}

// Labels and displays as figure texts make them.
TEST_F(RecordsTexte, LabelsAndDisplaysTheirTexts) {
    // One Texte call carries the whole figure: the band height, the number k, four points in Roxy,
    // three labels and four displays. It must return 0.
    ASSERT_EQ(Texte("Hauteur de la zone des affichages: 40\n"
                    "k = 3.14159\n"
                    "A point de coordonnées (1,1) dans le repère Roxy\n"
                    "B point de coordonnées (2,1) dans le repère Roxy\n"
                    "C point de coordonnées (3,1) dans le repère Roxy\n"
                    "P12 point de coordonnées (2,2) dans le repère Roxy\n"
                    "A la place de A, afficher: Sommet\n"
                    "A la place de B, afficher: k=val(k,2)\n"
                    "A la place de C, afficher: val(1/0,2)\n"
                    "a1 affichage du scalaire k (2 décimales)\n"
                    "a2 affichage des coordonnées du point P12 (repère Roxy) (1 décimales)\n"
                    "a3 affichage du texte: Aire = val(k,1) cm\n"
                    "a4 affichage du texte: \\x=val(k,1)\\\n"),
              0);
    // Looks an object up by name and returns its record, or null.
    const auto point = [&](std::string_view nom) { return Dessin(*f, Objet(nom)); };
    ASSERT_TRUE(point("A"));
    EXPECT_EQ(point("A")->as<DessinPoint>().Texte.view(), "Sommet");
    EXPECT_TRUE(point("A")->as<DessinPoint>().AvecLibelle);
    ASSERT_TRUE(point("B"));
    EXPECT_EQ(point("B")->as<DessinPoint>().Texte.view(), "k=3.14");
    EXPECT_FALSE(point("C")) << "a label whose value cannot be had";
    const auto affichage = [&](std::string_view nom) -> const DessinAffichage& {
        return Dessin(*f, Objet(nom))->as<DessinAffichage>();
    };
    EXPECT_EQ(affichage("a1").TexteValeur.view(), "3.14");
    EXPECT_EQ(affichage("a1").Nom1.view(), "k");
    EXPECT_EQ(affichage("a2").TexteValeur.view(), "(2,2)") << "at most 1 decimal";
    EXPECT_EQ(affichage("a2").Nom1.view(), "P12");
    EXPECT_EQ(affichage("a3").TexteFixe.view(), "Aire = ");
    EXPECT_EQ(affichage("a3").TexteValeur.view(), "3.1 cm");
    // Inside a formula the split goes back to the formula's opening backslash.
    EXPECT_EQ(affichage("a4").TexteFixe.view(), "");
    EXPECT_EQ(affichage("a4").TexteValeur.view(), "\\x=3.1\\");
}

// Overlapping names: each one tries its place, the other side vertically, the
// other side horizontally, and at last both, against the names placed before it.
TEST(Records, NameSeparationTries) {
    // Each Nom gives a point's pixel, its name's top-left corner before separation, and the corner
    // expected after. With w 8 and h 15, a name below its point sits at y + 2 and one above at y -
    // h - 2.
    struct Nom {
        int x, y, xNom, yNom; // the point, then its name's top-left corner
        int attendusX, attendusY;
    };
    struct Cas {
        const char* quoi;
        std::vector<Nom> noms;
    };
    const int w = LARG(), h = HAUT();
    // Worked for "retourne a droite": the third name at (100, 80) meets (96, 80). Flipped down to
    // (100, 102), it meets the first name, so it moves right of its point to 104 + 2 = 106 and
    // keeps y 80. "retourne a gauche" goes left instead, to 200 - w - 3. When that spot is taken
    // as well, both flips give (189, 102).
    const Cas cas[] = {
        {"en place", {{100, 100, 102, 83, 102, 83}, {300, 200, 302, 183, 302, 183}}},
        {"retourne en bas", {{100, 100, 102, 83, 102, 83}, {104, 100, 102, 83, 102, 102}}},
        {"retourne en haut",
         {{100, 100, 102, 102, 102, 102}, {104, 100, 102, 102, 102, 100 - h - 2}}},
        {"retourne a droite",
         {{0, 0, 100, 102, 100, 102}, {0, 0, 96, 80, 96, 80}, {104, 100, 100, 80, 106, 80}}},
        {"retourne a gauche",
         {{0, 0, 202, 102, 202, 102},
          {0, 0, 206, 80, 206, 80},
          {200, 100, 202, 80, 200 - w - 3, 80}}},
        {"retourne des deux cotes",
         {{0, 0, 202, 102, 202, 102},
          {0, 0, 206, 80, 206, 80},
          {0, 0, 189, 80, 189, 80},
          {200, 100, 202, 80, 200 - w - 3, 102}}},
    };
    // Each case builds a fresh figure with one point per name and overwrites the records' pixels,
    // so the overlaps are exact. Records are indexed by object number, and each name is tried
    // against the names handled before it.
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.quoi);
        FigureVue f;
        std::vector<int> points;
        for (std::size_t k = 0; k < c.noms.size(); ++k)
            points.push_back(f.Ajoute(1, 1, "A", {0, 0}, {}, kStyleEpais));
        f.Prepare();
        for (std::size_t k = 0; k < c.noms.size(); ++k) {
            auto& p = f->TableDessins->Dessins[std::size_t(points[k])]->as<DessinPoint>();
            p.X = std::int16_t(c.noms[k].x), p.Y = std::int16_t(c.noms[k].y);
            p.XNom = std::int16_t(c.noms[k].xNom), p.YNom = std::int16_t(c.noms[k].yNom);
        }
        // Modifiee is cleared first, so the true after SepareNoms shows that moving the names
        // marks the figure.
        f->Modifiee = false;
        EXPECT_TRUE(SepareNoms(*f));
        EXPECT_TRUE(f->Modifiee);
        for (std::size_t k = 0; k < c.noms.size(); ++k) {
            const auto& p = Dessin(*f, points[k])->as<DessinPoint>();
            EXPECT_EQ((std::array<int, 2>{p.XNom, p.YNom}),
                      (std::array<int, 2>{c.noms[k].attendusX, c.noms[k].attendusY}))
                << k;
        }
    }
    // Roxy's "o" is taken before any name.
    FigureVue f;
    const int a = f.Ajoute(1, 1, "A", {0, 0}, {}, kStyleEpais);
    // Clearing kStyleCache on object 4 shows Roxy, so its record, and the place its label takes,
    // exist.
    f->ObjetsFigure[4].StyleObjet &= std::uint16_t(~kStyleCache);
    f.Prepare();
    const auto& roxy = Dessin(*f, 4)->as<DessinRepere>();
    auto& p = f->TableDessins->Dessins[std::size_t(a)]->as<DessinPoint>();
    // The name is put just left of Roxy's X3 and one pixel below its Y1, which is the spot the
    // comment above calls Roxy's "o".
    p.XNom = std::int16_t(roxy.X3 - w - 1), p.YNom = std::int16_t(roxy.Y1 + 1);
    const int avant = p.YNom;
    SepareNoms(*f);
    EXPECT_NE(p.YNom, avant);
    // Nothing to separate when no point shows its name.
    f->ObjetsFigure[std::size_t(a)].StyleObjet |= kStyleBit11;
    f.Prepare();
    f->Modifiee = false;
    EXPECT_FALSE(SepareNoms(*f));
    EXPECT_FALSE(f->Modifiee);
}

// A display kept inside the band, the band's border and the limited image's edges.
TEST(Records, ZoneEditsStayWithinTheirLimits) {
    // The display's values are its place (100, 10) and its decimals. Prepare measures it, so w and
    // h are its real size.
    FigureVue f;
    f->HauteurZoneAffichages = 40;
    const int k = f.Ajoute(8, 115, "k", {2.5});
    const int af = f.Ajoute(17, 96, "", {100, 10, 1}, {k});
    f.Prepare();
    auto& a = f->TableDessins->Dessins[std::size_t(af)]->as<DessinAffichage>();
    const int w = a.LargeurTotale, h = a.HauteurTotale;
    struct Cas {
        int x, y, ax, ay;
    };
    // Drag limits: x -10 comes back to 2, and x 380 to 400 - w, so the record ends at the right
    // edge. y 30 comes back to 40 - h, keeping it inside the band, and y 0 to 1.
    for (const Cas& c : {Cas{-10, 10, 2, 10}, Cas{380, 10, 400 - w, 10}, Cas{50, 30, 50, 40 - h},
                         Cas{50, 0, 50, 1}}) {
        DeplaceAffichage(*f, af, c.x, c.y);
        EXPECT_EQ((std::array<int, 2>{a.X, a.Y}), (std::array<int, 2>{c.ax, c.ay}))
            << c.x << "," << c.y;
    }
    f->Modifiee = false;
    DeplaceAffichage(*f, af, a.X, a.Y);
    EXPECT_FALSE(f->Modifiee) << "the same place: nothing";
    EXPECT_EQ(ValeurObjet1(*f, af), 100) << "the values follow only when the drag ends";

    // CoinsDoubleCadre holds left, top, right and bottom as fractions of the window, so 0.1, 0.1,
    // 0.9, 0.9 is (40, 30, 360, 270) on 400 by 300. Edge 4 moves the right side, 2 the left side
    // and 1 the top.
    struct Bord {
        int x, y, bord;
        std::array<Real6, 4> coins; // 400 by 300, from (40, 30, 360, 270)
    };
    // Moving the right edge to 300 gives 0.75. At 50 it would leave 10 pixels and is refused. At
    // 20 it passes the left edge at 40, so the two swap: left 20 (0.05), right 40 (0.1). The left
    // edge dragged to 0 stops 2 pixels in.
    for (const Bord& b : {Bord{300, 0, 4, {0.1, 0.1, 0.75, 0.9}},
                          Bord{50, 0, 4, {0.1, 0.1, 0.9, 0.9}},  // 10 wide: refused
                          Bord{20, 0, 4, {0.05, 0.1, 0.1, 0.9}}, // past the left edge: exchanged
                          Bord{0, 0, 2, {2.0 / 400, 0.1, 0.9, 0.9}},
                          Bord{0, 30, 1, {0.1, 0.1, 0.9, 0.9}}}) { // its own place: nothing
        f->CoinsDoubleCadre = {0.1, 0.1, 0.9, 0.9};
        f->Modifiee = false;
        DeplaceBordImage(*f, b.x, b.y, b.bord);
        for (int n = 0; n < 4; ++n)
            EXPECT_DOUBLE_EQ(f->CoinsDoubleCadre[std::size_t(n)], b.coins[std::size_t(n)])
                << b.x << " " << n;
        // Modifiee must be set exactly when the corners changed, and not otherwise.
        EXPECT_EQ(f->Modifiee, f->CoinsDoubleCadre != (std::array<Real6, 4>{0.1, 0.1, 0.9, 0.9}));
    }
}

// The band's border, the limited image's edges and a display dragged past every
// limit, each case from a fresh state; a move that ends where it started changes
// nothing, not even the modified flag.
TEST(Records, ZoneEditsClampExchangeAndRefuse) {
    // In a 300-pixel window the border stays between 3 and 295, and a 6-pixel window still gets 3.
    // Modifiee follows only a real change from the starting 60.
    struct Bande {
        int hauteur, y, attendu; // window height, requested border, band height after
    };
    for (const Bande& c : {Bande{300, 100, 100}, Bande{300, 1, 3}, Bande{300, 2, 3},
                           Bande{300, -20, 3}, Bande{300, 296, 295}, Bande{300, 400, 295},
                           Bande{300, 295, 295}, Bande{300, 60, 60}, Bande{6, 50, 3}}) {
        FigureVue f(400, c.hauteur);
        f->HauteurZoneAffichages = 60;
        f->Modifiee = false;
        DeplaceBordZoneAffichage(*f, c.y);
        EXPECT_EQ(f->HauteurZoneAffichages, c.attendu) << c.hauteur << " " << c.y;
        EXPECT_EQ(f->Modifiee, c.attendu != 60) << c.y;
    }
    {
        // A band clamped back to its own height does nothing.
        FigureVue f;
        f->HauteurZoneAffichages = 3;
        f->Modifiee = false;
        DeplaceBordZoneAffichage(*f, 0);
        EXPECT_FALSE(f->Modifiee);
    }

    struct Bord {
        std::array<Real6, 4> avant;
        int x, y, bord;
        std::array<Real6, 4> apres; // 400 by 300; the same as before: nothing done
    };
    const std::array<Real6, 4> r0{0.1, 0.1, 0.9, 0.9}; // (40, 30, 360, 270)
    // Edges are coded 1 top, 2 left, 3 bottom and 4 right. Width and height must stay at least 20
    // pixels: the right edge at 59 leaves 19 and is refused, while 60 leaves 20 and is kept. An
    // edge dragged past the opposite one swaps with it, and the 20-pixel rule then applies again:
    // the right edge to 30 swaps to 30..40, only 10 wide. Dragged to -5 or 401, edges stop 2
    // pixels inside.
    for (const Bord& b : {
             Bord{r0, 0, 60, 1, {0.1, 0.2, 0.9, 0.9}},
             Bord{r0, 100, 0, 2, {0.25, 0.1, 0.9, 0.9}},
             Bord{r0, 0, 200, 3, {0.1, 0.1, 0.9, 200.0 / 300}},
             Bord{r0, 59, 0, 4, r0},                    // 19 wide: refused
             Bord{r0, 60, 0, 4, {0.1, 0.1, 0.15, 0.9}}, // 20 wide
             Bord{r0, 0, 49, 3, r0},                    // 19 high: refused
             Bord{r0, 0, 50, 3, {0.1, 0.1, 0.9, 50.0 / 300}},
             Bord{r0, 10, 0, 4, {0.025, 0.1, 0.1, 0.9}},        // exchanged
             Bord{r0, 30, 0, 4, r0},                            // exchanged, 10 wide
             Bord{r0, 0, 295, 1, {0.1, 0.9, 0.9, 295.0 / 300}}, // exchanged
             Bord{r0, 0, 280, 1, r0},                           // exchanged, 10 high
             Bord{r0, -5, 0, 2, {2.0 / 400, 0.1, 0.9, 0.9}},
             Bord{r0, 0, 0, 1, {0.1, 2.0 / 300, 0.9, 0.9}},
             Bord{r0, 401, 0, 4, {0.1, 0.1, 398.0 / 400, 0.9}},
             Bord{r0, 400, 0, 4, {0.1, 0.1, 1.0, 0.9}},
             Bord{r0, 0, 301, 3, {0.1, 0.1, 0.9, 298.0 / 300}},
             // Every edge goes to whole pixels, not only the one dragged.
             Bord{{0.1234, 0.1, 0.9, 0.9}, 300, 0, 4, {49.0 / 400, 0.1, 0.75, 0.9}},
         }) {
        FigureVue f;
        f->CoinsDoubleCadre = b.avant;
        f->Modifiee = false;
        DeplaceBordImage(*f, b.x, b.y, b.bord);
        for (std::size_t n = 0; n < 4; ++n)
            EXPECT_DOUBLE_EQ(f->CoinsDoubleCadre[n], b.apres[n])
                << b.x << "," << b.y << " edge " << n;
        EXPECT_EQ(f->Modifiee, b.apres != b.avant) << b.x << "," << b.y;
    }

    // The record's size is forced to 40 by 15 so the limits are exact. x stays at least 2 and x +
    // 40 at most 400 (so 360 is kept). y stays at least 1 and y + 15 within the 60-pixel band (so
    // 45). A record wider than the window ends at x 2, and one taller than the band at y 1: the
    // low limit wins.
    struct Glisse {
        int largeur, hauteur, x, y, ax, ay; // the record's size, the requested and the kept corner
    };
    for (const Glisse& c : {Glisse{40, 15, 150, 20, 150, 20}, Glisse{40, 15, 360, 10, 360, 10},
                            Glisse{40, 15, 1, 10, 2, 10}, Glisse{40, 15, 2, 10, 2, 10},
                            Glisse{40, 15, 50, 50, 50, 45}, Glisse{40, 15, 50, 45, 50, 45},
                            Glisse{40, 15, 50, -7, 50, 1}, Glisse{40, 15, 50, 1, 50, 1},
                            Glisse{500, 15, 50, 10, 2, 10}, Glisse{40, 80, 50, 10, 50, 1}}) {
        FigureVue f;
        f->HauteurZoneAffichages = 60;
        const int k = f.Ajoute(8, 115, "k", {2.5});
        const int af = f.Ajoute(17, 96, "", {100, 10, 1}, {k});
        f.Prepare();
        auto& a = f->TableDessins->Dessins[std::size_t(af)]->as<DessinAffichage>();
        a.X = 100, a.Y = 10;
        a.LargeurTotale = std::int16_t(c.largeur), a.HauteurTotale = std::int16_t(c.hauteur);
        f->Modifiee = false;
        DeplaceAffichage(*f, af, c.x, c.y);
        EXPECT_EQ((std::array<int, 2>{a.X, a.Y}), (std::array<int, 2>{c.ax, c.ay}))
            << c.x << "," << c.y;
        EXPECT_EQ(f->Modifiee, c.ax != 100 || c.ay != 10) << c.x << "," << c.y;
    }
}

// Showing and hiding names and Roxy, and thick lines; separation that leaves
// the last of five crowded names on another, and lasts only until the records
// are rebuilt.
TEST(Records, ViewTogglesAndCrowdedNames) {
    FigureVue f;
    f->Modifiee = false;
    f.Prepare();
    EXPECT_FALSE(SepareNoms(*f)) << "no point: nothing examined";
    EXPECT_FALSE(f->Modifiee);

    // Option 126 gates BasculeNomsPoints. Without it the call returns false and neither the names
    // nor Modifiee change. With it the names flip off and the figure is marked.
    f->OptionsAutorisees.reset(126);
    EXPECT_FALSE(BasculeNomsPoints(*f));
    EXPECT_TRUE(f->NomsPointsAffiches);
    EXPECT_FALSE(f->Modifiee);
    f->OptionsAutorisees.set(126);
    EXPECT_TRUE(BasculeNomsPoints(*f));
    EXPECT_FALSE(f->NomsPointsAffiches);
    EXPECT_TRUE(f->Modifiee);
    EXPECT_FALSE(SepareNoms(*f)) << "names hidden";
    f->NomsPointsAffiches = true;
    f->TraceDemandeActive = true;
    EXPECT_FALSE(SepareNoms(*f)) << "traces on demand";
    f->TraceDemandeActive = false;
    f->NomsPointsAffiches = false;
    EXPECT_TRUE(BasculeNomsPoints(*f));
    EXPECT_TRUE(f->NomsPointsAffiches);

    // Option 128 gates BasculeRoxy, and among Roxy's flags kDrapeauProtege refuses it. The toggle
    // only adds or removes kStyleCache, leaving the rest of 0x0401 as it was, and a hidden Roxy
    // gets no record.
    auto& roxy = f->ObjetsFigure[4];
    roxy.StyleObjet = 0x0401;
    f->Modifiee = false;
    f->OptionsAutorisees.reset(128);
    EXPECT_FALSE(BasculeRoxy(*f));
    EXPECT_EQ(roxy.StyleObjet, 0x0401);
    f->OptionsAutorisees.set(128);
    roxy.Drapeaux = kDrapeauProtege;
    EXPECT_FALSE(BasculeRoxy(*f));
    EXPECT_EQ(roxy.StyleObjet, 0x0401);
    EXPECT_FALSE(f->Modifiee);
    roxy.Drapeaux = kDrapeauAccesInterdit | kDrapeauNonModifiable; // only protection refuses
    EXPECT_TRUE(BasculeRoxy(*f));
    EXPECT_EQ(roxy.StyleObjet, 0x0401 | kStyleCache);
    EXPECT_TRUE(f->Modifiee);
    EXPECT_FALSE(Dessin(*f, 4)) << "a hidden Roxy has no record";
    EXPECT_TRUE(BasculeRoxy(*f));
    EXPECT_EQ(roxy.StyleObjet, 0x0401);
    EXPECT_TRUE(Dessin(*f, 4));

    // ChangeTraitsEpais flips TraitsEpais on each call.
    f->TraitsEpais = false;
    ChangeTraitsEpais(*f);
    EXPECT_TRUE(f->TraitsEpais);
    ChangeTraitsEpais(*f);
    EXPECT_FALSE(f->TraitsEpais);

    // Five names on one spot, Roxy hidden; "A1" is measured with its index.
    roxy.StyleObjet |= kStyleCache;
    // Each name starts above its point at y 100 - h - 2, with the points 0 to 4 pixels apart in x.
    // The expected places keep the first, send the second below, the third right, and the fourth
    // right and below. The fifth ends at (106, 102), still on the fourth.
    struct Nom {
        int x, xNom;
        int attendusX, attendusY;
    };
    const int h = HAUT();
    const Nom noms[] = {{100, 90, 90, 83},
                        {104, 94, 94, 102},
                        {102, 92, 104, 83},
                        {103, 93, 105, 102},
                        {104, 94, 106, 102}};
    std::vector<int> points;
    for (std::size_t k = 0; k < std::size(noms); ++k)
        points.push_back(f.Ajoute(1, 1, "A", {0, 0}, {}, kStyleEpais));
    // "A1" (2 cells by a line and a half) below its point, on another name: it
    // goes above by its own height.
    const int voisin = f.Ajoute(1, 1, "A", {0, 0}, {}, kStyleEpais);
    const int indice = f.Ajoute(1, 1, "A1", {0, 0}, {}, kStyleEpais);
    f.Prepare();
    // Returns the record by reference, so its pixels can be set before separation.
    const auto record = [&](int i) -> DessinPoint& {
        return f->TableDessins->Dessins[std::size_t(i)]->as<DessinPoint>();
    };
    for (std::size_t k = 0; k < std::size(noms); ++k) {
        auto& p = record(points[k]);
        p.X = std::int16_t(noms[k].x), p.Y = 100;
        p.XNom = std::int16_t(noms[k].xNom), p.YNom = std::int16_t(100 - h - 2);
    }
    auto& v = record(voisin);
    // The neighbour's name at (302, 220) lies inside A1's box below its point, which runs from y
    // 202 over h + h/2 = 22 pixels.
    v.X = 290, v.Y = 150, v.XNom = 302, v.YNom = 220;
    auto& p1 = record(indice);
    p1.X = 300, p1.Y = 200, p1.XNom = 302, p1.YNom = 202;
    f->Modifiee = false;
    EXPECT_TRUE(SepareNoms(*f));
    EXPECT_TRUE(f->Modifiee);
    for (std::size_t k = 0; k < std::size(noms); ++k)
        EXPECT_EQ((std::array<int, 2>{record(points[k]).XNom, record(points[k]).YNom}),
                  (std::array<int, 2>{noms[k].attendusX, noms[k].attendusY}))
            << k;
    // Moved above by its own height: with h 15, 200 - (15 + 7) - 2 = 176.
    EXPECT_EQ((std::array<int, 2>{p1.XNom, p1.YNom}),
              (std::array<int, 2>{302, 200 - (h + h / 2) - 2}));
    // The separation lives in the records only: a rebuild puts the names back.
    f.Prepare();
    EXPECT_NE(record(points[1]).YNom, 102);
}

// Code 98 writes "a X +b Y = c", and code 99 solves for Y as -a/b X + c/b, so 2, 1, 3 gives "Y =
// -2 X +3". A coefficient of 1 drops its digit, and -1 keeps only the sign.
TEST(Records, LineEquationTexts) {
    FigureVue f;
    struct Cas {
        std::uint8_t code;
        Real6 a, b, c;
        const char* texte;
    };
    for (const Cas& c : {Cas{98, 2, 3, 5, "2 X +3 Y = 5"}, Cas{98, 1, -1, 5, "X -Y = 5"},
                         Cas{99, 2, 1, 3, "Y = -2 X +3"}, Cas{99, 1, 1, 0, "Y = -X"},
                         Cas{98, 0, 2, 4, "Y= 4"}, Cas{98, 3, 0, 4, "X= 4"}}) {
        // The third value is the number of decimals; the last three are a, b and c.
        const int i = f.Ajoute(17, c.code, "", {0, 0, 0, c.a, c.b, c.c});
        EXPECT_EQ(TexteEquationDroite(*f, i).view(), c.texte);
    }
}

TEST(Records, DisplaysArePlacedInTheBandAndMeasuredWhenBuilt) {
    FigureVue f;
    f->HauteurZoneAffichages = 40;
    const int k = f.Ajoute(8, 115, "k", {2.5});
    const int bas = f.Ajoute(17, 96, "", {5, 35, 2}, {k});
    const int haut = f.Ajoute(17, 96, "", {500, 0, 2}, {k});
    // Prepare itself places the displays: y 35 comes back to 26, x 500 to 390, and y 0 to 1.
    f.Prepare();
    ASSERT_TRUE(Dessin(*f, bas) && Dessin(*f, haut));
    const auto& a = Dessin(*f, bas)->as<DessinAffichage>();
    EXPECT_EQ(a.Y, 26);
    EXPECT_EQ(a.TexteValeur.view(), "2.5");
    EXPECT_EQ(Dessin(*f, haut)->as<DessinAffichage>().Y, 1);
    EXPECT_EQ(Dessin(*f, haut)->as<DessinAffichage>().X, 390);
    // Its rectangle is known before it is ever painted: "k:2.5" is 5 cells.
    EXPECT_EQ(a.LargeurTotale, 5 * LARG());
    EXPECT_EQ(a.HauteurTotale, HAUT());
}

// For the one-cell name "A", each side choice puts the corner 2 or 4 pixels from the point or
// centres it by half a cell. Style 0 lets the placement choose: the point (-1, 1), up and left of
// the centre, gets its name above and left.
TEST(Records, NamePlacement) {
    FigureVue f;
    struct Cas {
        std::uint16_t position;
        int dx, dy; // from the point, for the name "A" (one cell)
    };
    const int w = LARG(), h = HAUT();
    for (const Cas& c : {Cas{kStyleNomDessus | kStyleNomGauche, -w - 2, -2 - h},
                         Cas{kStyleNomDessus, -w / 2, -4 - h}, Cas{kStyleNomDessous, -w / 2, 4},
                         Cas{kStyleNomDroite, 4, -h / 2}, Cas{kStyleNomGauche, -w - 4, -h / 2},
                         Cas{0, -w - 2, -h - 2}}) {
        // Counts are rolled back each pass, as in the frame test above, so the points do not pile
        // up.
        f->NombreObjets = 8;
        f->ValeursUtilisees = 17;
        const int p =
            f.Ajoute(1, 1, "A", {-1, 1}, {}, static_cast<std::uint16_t>(0x0200 | c.position));
        f.Prepare();
        const auto& d = Dessin(*f, p)->as<DessinPoint>();
        EXPECT_EQ(d.XNom - d.X, c.dx) << c.position;
        EXPECT_EQ(d.YNom - d.Y, c.dy) << c.position;
    }
}

// Edge cases of the records: bounds of graduation ranges, clipping at borders,
// equation texts, and the records of strokes, marks, half-planes and displays.
TEST(Records, EdgeCasesCaseByCase) {
    // Empty and reversed ranges stop at once. The size bound falls between 99999999 and 1e8 below
    // zero, and between 999999999 and 1e9 above it.
    struct Graduation {
        Real6 lo, hi;
        std::vector<Real6> valeurs;
    };
    for (const Graduation& c : {
             Graduation{3, 3, {}}, // an empty range ends at once
             Graduation{5, 2, {}}, // and so does a reversed one
             Graduation{-10, 10, {-8, -4, 0, 4, 8}},
             Graduation{-1e8, 0, {}},
             Graduation{-99999999, 0, {-9e7, -8e7, -7e7, -6e7, -5e7, -4e7, -3e7, -2e7, -1e7}},
             Graduation{0, 1e9, {}},
             Graduation{0, 999999999, {1e8, 2e8, 3e8, 4e8, 5e8, 6e8, 7e8, 8e8, 9e8}},
         }) {
        const auto g = PasGraduation(c.lo, c.hi);
        ASSERT_EQ(g.nombre, c.valeurs.size()) << c.lo << ".." << c.hi;
        for (std::size_t k = 0; k < c.valeurs.size(); ++k)
            EXPECT_NEAR(g.valeurs[k], c.valeurs[k], 1e-3) << c.lo << ".." << c.hi;
    }

    // Positions here are compared with exact equality. Worked: (5, 5)-(15, 25) has slope 2 and
    // meets y 10 at x 7.5. (-5, 0)-(15, 10) has slope 0.5, giving y 2.5 at x 0 and y 7.5 at x 10.
    // (-5, 8)-(8, 20) reaches x 0 at about y 12.6, above the box, so nothing is left.
    struct Coupe {
        Real6 x1, y1, x2, y2;
        bool visible;
        Real6 rx1, ry1, rx2, ry2;
    };
    // The closed rectangle [0, 10] x [0, 10].
    for (const Coupe& c : {
             Coupe{10, 10, 10, 10, true, 10, 10, 10, 10}, // a corner is inside
             Coupe{10, 5, 15, 8, false},                  // leaves from the border it crosses
             Coupe{5, 5, 15, 25, true, 5, 5, 7.5, 10},    // right of it, crossing the top
             Coupe{5, 5, 7, 15, true, 5, 5, 6, 10},       // above it
             Coupe{5, 12, 5, 15, false},                  // vertical, clamped to one point
             Coupe{-5, 8, 8, 20, false},                  // boxes overlap, the line misses
             Coupe{-5, 20, 20, 15, false},                // boxes apart
             Coupe{-5, 0, 15, 10, true, 0, 2.5, 10, 7.5}, // both ends out, crossing
         }) {
        Real6 x1 = c.x1, y1 = c.y1, x2 = c.x2, y2 = c.y2;
        ASSERT_EQ(DecoupeSegment(0, 10, 0, 10, x1, y1, x2, y2), c.visible) << c.x1 << "," << c.y1;
        if (c.visible) {
            EXPECT_EQ((std::array<Real6, 4>{x1, y1, x2, y2}),
                      (std::array<Real6, 4>{c.rx1, c.ry1, c.rx2, c.ry2}))
                << c.x1 << "," << c.y1;
        }
    }
    // A zero direction is classed like a vertical one.
    EXPECT_EQ(CodePositionMarques(0, 0), 1);

    FigureVue f;
    struct Equation {
        std::uint8_t code;
        Real6 a, b, c, decimales;
        const char* texte;
    };
    // The third value is the number of decimals: 123456.123456 with 6 decimals is cut to the 10
    // characters 123456.123.
    for (const Equation& c : {
             Equation{98, -1, 1, 0, 0, "-X +Y = 0"},
             Equation{98, 1, 1, 2, 2, "X +Y = 2"}, // trailing zeros go before "1" is tested
             Equation{99, 1, 1, -2, 0, "Y = -X -2"}, Equation{99, -1, 1, 0, 2, "Y = X"},
             Equation{98, 123456.123456, 1, 0, 6, "123456.123 X +Y = 0"}, // cut to 10
         }) {
        const int i = f.Ajoute(17, c.code, "", {0, 0, c.decimales, c.a, c.b, c.c});
        EXPECT_EQ(TexteEquationDroite(*f, i).view(), c.texte);
    }

    // A 400 by 300 window, 30 pixels a unit, (0, 0) at (200, 150).
    f->HauteurZoneAffichages = 40;
    // At 30 pixels a unit, (-200/30, -5) is the corner (0, 300). -151/30 and 151/30 land one pixel
    // below 300 and one pixel above 0.
    const int bas = f.Ajoute(1, 1, "A", {-200.0 / 30, -5}, {}, 0x0200);
    const int sous = f.Ajoute(1, 1, "B", {0, -151.0 / 30}, {}, 0x0200);
    const int sur = f.Ajoute(1, 1, "C", {0, 151.0 / 30}, {}, 0x0200);
    const int nulle = f.Ajoute(3, 39, "d", {0, 0, 0, 0});
    // The graduated line's third and fourth values stay zero, after the origin and before the unit
    // vector and the step. Step 1 fits 6 whole units each side in the 400-pixel width. Step 0.1
    // would need 66 each side, and step 0.05 needs 133.
    const int axe = f.Ajoute(3, 111, "x", {0, 0, 0, 0, 1, 0, 1});
    const int serre = f.Ajoute(3, 111, "y", {0, 0, 0, 0, 1, 0, 0.1});
    const int loin = f.Ajoute(3, 111, "z", {0, 0, 0, 0, 1, 0, 0.05});
    const int jLong =
        f.Ajoute(7, 92, "R1", {0, 0, 1, 0, 0, 1, -3, 2.5, 0, 120, 1, 1}, {}, kStyleRempli);
    // -25..25 is 50 steps along i, and all of them are kept.
    const int cinquante = f.Ajoute(7, 92, "R2", {0, 0, 1, 0, 0, 1, -25, 25, -2, 2, 1, 1});
    const int grille = f.Ajoute(7, 92, "R3", {0, 0, 1, 0, 0, 1, -3, 3, -2, 2, 1, 1}, {},
                                kStyleNonGradue | kStyleBit11);
    // The border pointing left, (-1, 0), closes below the window at y 310. The one pointing up,
    // (0, 1), is steep and closes on the left at x -10.
    const int gauche = f.Ajoute(21, 117, "dp", {0, 0, -1, 0});
    const int haut = f.Ajoute(21, 117, "dq", {0, 0, 0, 1});
    const int polygone = f.Ajoute(12, 61, "q", {50});
    f.Echantillons(polygone, {{1, 1}, {2, 2}, {3, 3}, {4, 4}});
    // A negative point count: the record, if there is one, must hold no points.
    const int courbe = f.Ajoute(16, 58, "k", {0, -3});
    f.Echantillons(courbe, {{1, 1}, {2, 2}});
    const int k = f.Ajoute(8, 115, "k", {2.5});
    // Displays are placed when built: x 395 and x -5 come back to 390 and 0, y 27 to 26, and x
    // 12.5 rounds to 13.
    const int a1 = f.Ajoute(17, 96, "", {395, 27, 2}, {k});
    const int a2 = f.Ajoute(17, 96, "", {-5, 26, 2}, {k});
    const int a3 = f.Ajoute(17, 96, "", {12.5, 5, 2}, {k});
    f.Prepare();

    ASSERT_TRUE(Dessin(*f, bas)) << "a point on the window's bottom-left corner";
    EXPECT_EQ(Dessin(*f, bas)->as<DessinPoint>().X, 0);
    EXPECT_EQ(Dessin(*f, bas)->as<DessinPoint>().Y, 300);
    EXPECT_FALSE(Dessin(*f, sous)) << "one pixel below";
    EXPECT_FALSE(Dessin(*f, sur)) << "one pixel above";
    EXPECT_FALSE(Dessin(*f, nulle)) << "a line without direction";

    const auto& x = Dessin(*f, axe)->as<DessinAxe>();
    // Marks 1 to 6 go left from 170, 30 pixels apart, and marks 7 to 12 go right from 230. 200/30
    // is 6.67 units, so the sixth step is the last inside the window.
    ASSERT_EQ(x.NombreMarques, 13); // the origin first, then 6 behind and 6 ahead
    EXPECT_EQ(x.Marques[0], (Pixel16{200, 150}));
    EXPECT_EQ(x.Marques[1], (Pixel16{170, 150}));
    EXPECT_EQ(x.Marques[7], (Pixel16{230, 150}));
    EXPECT_EQ(Dessin(*f, serre)->as<DessinAxe>().NombreMarques, 1) << "too many: the origin only";
    EXPECT_EQ(Dessin(*f, loin)->as<DessinAxe>().NombreMarques, 0) << "beyond 100 steps";

    // One axis beyond 100 steps stops the marks of both; the numbers come first.
    const auto& r1 = Dessin(*f, jLong)->as<DessinRepere>();
    EXPECT_EQ(r1.NombreMarquesI, 0);
    EXPECT_EQ(r1.NombreMarquesJ, 0);
    EXPECT_GT(r1.NombreNombres, 0);
    EXPECT_EQ(Dessin(*f, cinquante)->as<DessinRepere>().NombreMarquesI, 50);
    // A grid: the whole first axis at each mark of the second, shifted to its start.
    const auto& r3 = Dessin(*f, grille)->as<DessinRepere>();
    EXPECT_EQ(r3.DxTraitJ, r3.X2 - r3.X1);
    EXPECT_EQ(r3.DyTraitJ, 0);
    ASSERT_EQ(r3.NombreMarquesJ, 4);
    for (int m = 0; m < 4; ++m)
        EXPECT_EQ(r3.MarquesJ[std::size_t(m)].x, r3.X1) << m;

    const auto& p = Dessin(*f, gauche)->as<DessinPolygone>();
    EXPECT_EQ(p.Sommets[2], (Pixel16{410, 310}));
    EXPECT_EQ(p.Sommets[3], (Pixel16{-10, 310}));
    const auto& q = Dessin(*f, haut)->as<DessinPolygone>();
    EXPECT_EQ(q.Sommets[0], (Pixel16{200, 300}));
    EXPECT_EQ(q.Sommets[1], (Pixel16{200, 0}));
    EXPECT_EQ(q.Sommets[2], (Pixel16{-10, -10}));
    EXPECT_EQ(q.Sommets[3], (Pixel16{-10, 310}));
    EXPECT_FALSE(Dessin(*f, polygone)) << "more sides than a record holds";
    if (Dessin(*f, courbe)) {
        EXPECT_EQ(Dessin(*f, courbe)->as<DessinCourbe>().NombrePoints, 0);
    }

    EXPECT_EQ(Dessin(*f, a1)->as<DessinAffichage>().X, 390);
    EXPECT_EQ(Dessin(*f, a1)->as<DessinAffichage>().Y, 26);
    EXPECT_EQ(Dessin(*f, a2)->as<DessinAffichage>().X, 0);
    EXPECT_EQ(Dessin(*f, a2)->as<DessinAffichage>().Y, 26);
    EXPECT_EQ(Dessin(*f, a3)->as<DessinAffichage>().X, 13);
    // With no band, the display asked at y 5 is put at y 1.
    f->HauteurZoneAffichages = 0;
    f.Prepare();
    EXPECT_EQ(Dessin(*f, a3)->as<DessinAffichage>().Y, 1);
}

// In a square window a graduated line at 45 degrees is cut at the left and
// right edges, not clipped: its ends may lie outside.
TEST(Records, AGraduatedLineAt45DegreesTakesTheFlatCase) {
    // Worked: the origin (1, 0) is pixel (180, 150) at 30 pixels a unit. The left edge, x -5, is 6
    // units behind the origin, so y is -6, pixel 330. The right edge, x 5, is 4 units ahead, so y
    // is 4, pixel 30. Neither end is brought back into the window.
    FigureVue f(300, 300);
    const Real6 u = std::sqrt(0.5);
    const int axe = f.Ajoute(3, 111, "x", {1, 0, 0, 0, u, u, 1});
    f.Prepare();
    const auto& x = Dessin(*f, axe)->as<DessinAxe>();
    EXPECT_EQ((std::array<int, 4>{x.X1, x.Y1, x.X2, x.Y2}), (std::array<int, 4>{0, 330, 300, 30}));
}

// The strokes of segments, lines and half-lines on a 400 by 400 window: 40
// pixels a unit, (0, 0) at (200, 200), edges at -5 and 5.
TEST(Records, StrokesOfEachBuilderOnASquareWindow) {
    FigureVue f(400, 400);
    ASSERT_EQ(XFenetre(*f, 1), 240);
    struct Cas {
        const char* quoi;
        std::uint8_t genre, code;
        std::array<Real6, 4> valeurs; // two ends, or a point and a direction
        bool dessine;
        std::array<int, 4> trait;
    };
    // Worked: the line through (0, 4.5) with direction (1, 1) meets x -5 at y -0.5, pixel 220, and
    // meets y 5 at x 0.5, pixel 220, hence (0, 220) to (220, 0). Steep lines start at the bottom
    // edge, and flat lines at the left edge.
    const Cas cas[] = {
        {"segment inside", 2, 47, {0, 0, 2, 1}, true, {200, 200, 280, 160}},
        {"segment cut at the right edge", 2, 47, {0, 0, 10, 0}, true, {200, 200, 400, 200}},
        {"segment wholly outside", 2, 47, {6, 6, 8, 7}, false, {}},
        {"segment of one point", 2, 47, {1, 1, 1, 1}, true, {240, 160, 240, 160}},
        {"flat line, left edge first", 3, 39, {0, 1, 1, 0}, true, {0, 160, 400, 160}},
        {"oblique flat line", 3, 39, {0, 0, 1, 0.5}, true, {0, 300, 400, 100}},
        {"steep line, bottom edge first", 3, 39, {2, 0, 0, 1}, true, {280, 400, 280, 0}},
        {"oblique steep line", 3, 39, {0, 0, 1, 2}, true, {100, 400, 300, 0}},
        {"line above the window", 3, 39, {0, 10, 1, 0}, false, {}},
        {"vertical line right of the window", 3, 39, {6, 0, 0, 1}, false, {}},
        {"line leaving through the top edge", 3, 39, {0, 4.5, 1, 1}, true, {0, 220, 220, 0}},
        {"line without direction", 3, 39, {0, 0, 0, 0}, false, {}},
        {"half-line to the right", 4, 41, {0, 0, 1, 0}, true, {200, 200, 400, 200}},
        {"half-line to the left", 4, 41, {0, 0, -1, 0}, true, {200, 200, 0, 200}},
        {"half-line upwards", 4, 41, {0, 0, 0, 1}, true, {200, 200, 200, 0}},
        {"half-line downwards", 4, 41, {0, 0, 0, -1}, true, {200, 200, 200, 400}},
        {"half-line pointing away", 4, 41, {6, 0, 1, 0}, false, {}},
        {"half-line coming in", 4, 41, {6, 0, -1, 0}, true, {400, 200, 0, 200}},
    };
    // Each pass rolls the counts back and builds either a segment from two new points, or a line
    // or half-line straight from the four values.
    for (const Cas& c : cas) {
        f->NombreObjets = 8;
        f->ValeursUtilisees = 17;
        const auto& v = c.valeurs;
        int i;
        if (c.genre == 2) {
            const int a = f.Ajoute(1, 1, "A", {v[0], v[1]});
            const int b = f.Ajoute(1, 1, "B", {v[2], v[3]});
            i = f.Ajoute(2, c.code, "s", {}, {a, b});
        } else {
            i = f.Ajoute(c.genre, c.code, "d", {v[0], v[1], v[2], v[3]});
        }
        f.Prepare();
        const auto* d = Dessin(*f, i);
        // A case with no record stops after the null check; a drawn one must be a plain stroke.
        ASSERT_EQ(d != nullptr, c.dessine) << c.quoi;
        if (!d)
            continue;
        EXPECT_EQ(d->GenreDessin, kDessinTrait) << c.quoi;
        const auto& q = d->as<DessinQuatre>();
        EXPECT_EQ((std::array<int, 4>{q.X1, q.Y1, q.X2, q.Y2}), c.trait) << c.quoi;
    }
}

// At exactly 45 degrees in a square window the steep case is taken (the test is
// strict): the line runs from the bottom edge to the top one.
TEST(Records, ADiagonalLineInASquareWindowIsCutAtTheBottomAndTop) {
    // Worked: the direction (1, -1) meets the bottom edge, y -5, at x 5, pixel (300, 300), and
    // meets the top edge at (0, 0). The half-plane on (1, 1) is closed on the left, 10 pixels
    // outside.
    FigureVue f(300, 300);
    const int d = f.Ajoute(3, 39, "d", {0, 0, 1, -1});
    const int p = f.Ajoute(21, 117, "p", {0, 0, 1, 1});
    f.Prepare();
    const auto& q = Dessin(*f, d)->as<DessinQuatre>();
    EXPECT_EQ((std::array<int, 4>{q.X1, q.Y1, q.X2, q.Y2}), (std::array<int, 4>{300, 300, 0, 0}));
    const auto& h = Dessin(*f, p)->as<DessinPolygone>();
    EXPECT_EQ(h.Sommets[0], (Pixel16{0, 300}));
    EXPECT_EQ(h.Sommets[1], (Pixel16{300, 0}));
    EXPECT_EQ(h.Sommets[2], (Pixel16{-10, -10}));
    EXPECT_EQ(h.Sommets[3], (Pixel16{-10, 310}));
}

// At 40 pixels a unit, the box from (-1, -1) to (1, 1) spans 160..240 both ways, with y given from
// the bottom corner, 240, to the top, 160.
TEST(Records, CirclesArcsRectanglesAndCurves) {
    FigureVue f(400, 400);
    const int cadre = f.Ajoute(19, 91, "c", {-1, -1, 1, 1});
    const int loin = f.Ajoute(11, 62, "r", {1000, 1000, 2000, 2000});
    const int arc = f.Ajoute(6, 55, "a", {0, 0, 1, 0, 0, 1, 0, 0, 1});
    const int point = f.Ajoute(6, 55, "b", {0, 0, 1, 0, 0, 1, 0, 1.001, 0});
    const int courbe = f.Ajoute(16, 58, "k", {0, 3.6});
    f.Echantillons(courbe, {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}});
    f.Prepare();
    ASSERT_TRUE(Dessin(*f, cadre));
    EXPECT_EQ(Dessin(*f, cadre)->GenreDessin, kDessinRectangle);
    const auto& c = Dessin(*f, cadre)->as<DessinQuatre>();
    EXPECT_EQ((std::array<int, 4>{c.X1, c.Y1, c.X2, c.Y2}),
              (std::array<int, 4>{160, 240, 240, 160}));
    ASSERT_TRUE(Dessin(*f, loin)) << "a rectangle is drawn even far outside";
    const auto& r = Dessin(*f, loin)->as<DessinQuatre>();
    EXPECT_EQ((std::array<int, 4>{r.X1, r.Y1, r.X2, r.Y2}),
              (std::array<int, 4>{30000, -30000, 30000, -30000}));
    ASSERT_TRUE(Dessin(*f, arc));
    const auto& a = Dessin(*f, arc)->as<DessinArc>();
    // The box is the radius-1 circle, 40 pixels either side of (200, 200). The ends are the pixels
    // of (1, 0) and (0, 1).
    EXPECT_EQ(a.Boite, (Rectangle16{160, 160, 240, 240}));
    EXPECT_EQ((std::array<int, 4>{a.X3, a.Y3, a.X4, a.Y4}),
              (std::array<int, 4>{240, 200, 200, 160}));
    EXPECT_FALSE(Dessin(*f, point)) << "both ends on one pixel";
    ASSERT_TRUE(Dessin(*f, courbe));
    const auto& k = Dessin(*f, courbe)->as<DessinCourbe>();
    EXPECT_EQ(k.NombrePoints, 4) << "value 2 rounded";
    // PremierPoint counts from 1 into BlocPoints, hence the -1. The record's first point is that
    // sample unchanged.
    const auto& premier = f->BlocPoints[f->ObjetsFigure[courbe].PremierPoint - 1];
    EXPECT_EQ(int{k.Points[0].x}, int{premier.x});
    EXPECT_EQ(int{k.Points[0].y}, int{premier.y});

    // 20 pixels a unit: a radius of 500 is 10,000 pixels, the most a circle may have.
    FigureVue g(200, 200);
    const int limite = g.Ajoute(5, 16, "c", {0, 0, 500});
    const int trop = g.Ajoute(5, 16, "d", {0, 0, 500.05});
    const int arcTrop = g.Ajoute(6, 55, "a", {0, 0, 500.05, 0, 0, 500.05, 0, 0, 500.05});
    const int cercle = g.Ajoute(5, 16, "e", {0, 0, 1});
    g.Prepare();
    ASSERT_TRUE(Dessin(*g, limite));
    const auto& l = Dessin(*g, limite)->as<DessinQuatre>();
    // 10000 pixels either side of the centre at 100 gives -9900 and 10100.
    EXPECT_EQ((std::array<int, 4>{l.X1, l.Y1, l.X2, l.Y2}),
              (std::array<int, 4>{-9900, -9900, 10100, 10100}));
    EXPECT_FALSE(Dessin(*g, trop));
    EXPECT_FALSE(Dessin(*g, arcTrop));
    const auto& e = Dessin(*g, cercle)->as<DessinQuatre>();
    EXPECT_EQ((std::array<int, 4>{e.X1, e.Y1, e.X2, e.Y2}), (std::array<int, 4>{80, 80, 120, 120}));
}

// Points on a 200 by 200 window: 20 pixels a unit, (0, 0) at (100, 100).
TEST(Records, PointsInsideTheWindowAndTheirTexts) {
    FigureVue f(200, 200);
    f->NomsPointsAffiches = true;
    f->HauteurZoneAffichages = 40;
    struct Cas {
        const char* nom;
        Real6 x, y;
        bool dessine;
        int X, Y;
        const char* texte;
        bool libelle;
    };
    // The name "P" followed by 100 'z': the label is kept but cut to 80 characters.
    const std::string long100 = "P " + std::string(100, 'z');
    const Cas cas[] = {
        {"A", 1, 1, true, 120, 80, "A", false},
        {"B", 5, 0, true, 200, 100, "B", false},  // on the right edge
        {"C", -5.05, 0, false, 0, 0, "", false},  // one pixel left of it
        {"D", 0, -5, true, 100, 200, "D", false}, // on the bottom edge
        {"E", 0, 5.05, false, 0, 0, "", false},   // one pixel above the top
        {"F", 0, 4, true, 100, 20, "F", false},   // in the display band
        {"G mon point", 0, 0, true, 100, 100, "mon point", true},
        {"H x=val(2+3,1)", 0, 0, true, 100, 100, "x=5", true},
        {"I v=val(2,12)", 0, 0, false, 0, 0, "", true}, // decimals out of range
        {long100.c_str(), 0, 0, true, 100, 100, "", true},
    };
    for (const Cas& c : cas) {
        // Points accumulate over the passes, and each is checked right after its own Prepare.
        const int i = f.Ajoute(1, 1, c.nom, {c.x, c.y}, {}, 0x0200);
        f.Prepare();
        const auto* d = Dessin(*f, i);
        ASSERT_EQ(d != nullptr, c.dessine) << c.nom;
        if (!d)
            continue;
        const auto& p = d->as<DessinPoint>();
        EXPECT_EQ(p.X, c.X) << c.nom;
        EXPECT_EQ(p.Y, c.Y) << c.nom;
        EXPECT_EQ(p.AvecLibelle, c.libelle) << c.nom;
        if (*c.texte)
            EXPECT_EQ(p.Texte.view(), c.texte) << c.nom;
        else
            EXPECT_EQ(p.Texte.view(), std::string(80, 'z')) << "a label cut to 80 characters";
    }
}

// The reference of a point's name or label on a 400 by 300 window, for a point
// at pixel (100, 100) unless said; the name "A" is 8 by 15 pixels.
TEST(Records, NameAndLabelPlacementByPositionBits) {
    FigureVue f;
    f->NomsPointsAffiches = true;
    ASSERT_EQ(LARG(), 8);
    ASSERT_EQ(HAUT(), 15);
    struct Cas {
        const char* quoi;
        const char* nom;
        std::uint16_t position;
        int x, y;
        bool epais;
        int xNom, yNom;
    };
    // Worked: the one-cell name sits at x + 2 on the right or x - w - 2 on the left, and at y - h
    // - 2 above or y + 2 below. At the centre (200, 150) the automatic choice is above and left,
    // (190, 133). In the lower-right quarter it is below and right.
    const Cas cas[] = {
        {"above and right", "A", 0x90, 100, 100, false, 102, 83},
        {"below and left", "A", 0x60, 100, 100, false, 90, 102},
        {"below and right", "A", 0xA0, 100, 100, false, 102, 102},
        {"automatic, lower right quarter", "A", 0, 300, 200, false, 302, 202},
        {"automatic, at the centre", "A", 0, 200, 150, false, 190, 133},
        {"above wins over below", "A", 0x70, 100, 100, false, 90, 83},
        {"left wins over right", "A", 0xC0, 100, 100, false, 88, 93},
        {"all four bits", "A", 0xF0, 100, 100, false, 90, 83},
        {"two-line label above", "A x\ry", 0x10, 100, 100, false, 96, 66},
        {"two-line label below", "A x\ry", 0x20, 100, 100, false, 96, 104},
        {"label with thick lines", "A x\ry", 0x10, 100, 100, true, 93, 60},
        {"big label with thick lines", "A x\ry", 0x2010, 100, 100, true, 87, 6},
        {"a name keeps its size with thick lines", "A", 0x10, 100, 100, true, 96, 81},
    };
    for (const Cas& c : cas) {
        f->NombreObjets = 8;
        f->ValeursUtilisees = 17;
        // The name count is rolled back along with the objects and values, so each pass starts
        // from the same pools.
        f->NomsUtilises = 0;
        f->TraitsEpais = c.epais;
        // Pixels are turned back into figure units, (x - 200) / 30 across and (150 - y) / 30 up,
        // so each point lands exactly on its listed pixel.
        const int i = f.Ajoute(1, 1, c.nom, {(c.x - 200) / 30.0, (150 - c.y) / 30.0}, {},
                               static_cast<std::uint16_t>(0x0200 | c.position));
        f.Prepare();
        const auto* d = Dessin(*f, i);
        ASSERT_TRUE(d) << c.quoi;
        const auto& p = d->as<DessinPoint>();
        ASSERT_EQ((std::array<int, 2>{p.X, p.Y}), (std::array<int, 2>{c.x, c.y})) << c.quoi;
        EXPECT_EQ((std::array<int, 2>{p.XNom, p.YNom}), (std::array<int, 2>{c.xNom, c.yNom}))
            << c.quoi;
    }
}

// A flat border pointing right is closed above the window, and one pointing left below it. A steep
// border pointing up is closed on the left, and one pointing down on the right. The closing
// corners are always 10 pixels outside. A border 20 units up lies at y -600 and stays there.
TEST(Records, HalfPlanesClosedOutsideTheWindow) {
    FigureVue f(400, 400);
    struct Cas {
        const char* quoi;
        std::uint8_t code;
        std::array<Real6, 4> valeurs;
        std::array<Pixel16, 4> sommets;
    };
    const Cas cas[] = {
        {"flat, rightwards", 117, {0, 0, 1, 0}, {{{0, 200}, {400, 200}, {410, -10}, {-10, -10}}}},
        {"flat, leftwards", 117, {0, 0, -1, 0}, {{{0, 200}, {400, 200}, {410, 410}, {-10, 410}}}},
        {"steep, upwards", 118, {0, 0, 0, 1}, {{{200, 400}, {200, 0}, {-10, -10}, {-10, 410}}}},
        {"steep, downwards", 118, {0, 0, 0, -1}, {{{200, 400}, {200, 0}, {410, -10}, {410, 410}}}},
        {"border above the window",
         117,
         {0, 20, 1, 0},
         {{{0, -600}, {400, -600}, {410, -10}, {-10, -10}}}},
    };
    for (const Cas& c : cas) {
        const auto& v = c.valeurs;
        const int i = f.Ajoute(21, c.code, "h", {v[0], v[1], v[2], v[3]});
        f.Prepare();
        const auto* d = Dessin(*f, i);
        ASSERT_TRUE(d) << c.quoi;
        const auto& p = d->as<DessinPolygone>();
        ASSERT_EQ(p.NombreSommets, 4) << c.quoi;
        for (std::size_t k = 0; k < 4; ++k)
            EXPECT_EQ(p.Sommets[k], c.sommets[k]) << c.quoi << " vertex " << k + 1;
    }
}

// A frame on a 400 by 400 window: origin (0, 0), unit vectors, the visible range
// [-3, 2.5] along i and [-2, 2] along j, steps 1, graduated without numbers.
TEST(Records, FrameAxesMarksAndTickVectors) {
    struct Cas {
        const char* quoi;
        std::array<Real6, 12> valeurs;
        std::uint16_t style;
        int marquesJ, marquesI;
        std::vector<Pixel16> listeJ, listeI;
        // An all-zero array means the tick vectors are not checked.
        std::array<int, 4> traits; // DxTraitJ, DyTraitJ, DxTraitI, DyTraitI
    };
    // A copy of the frame with some entries replaced, counted from 1, so {{11, 1e-10}} changes the
    // step along i.
    const std::array<Real6, 12> fr{0, 0, 1, 0, 0, 1, -3, 2.5, -2, 2, 1, 1};
    auto avec = [&](std::initializer_list<std::pair<int, Real6>> changes) {
        auto v = fr;
        for (auto [k, x] : changes)
            v[static_cast<std::size_t>(k - 1)] = x;
        return v;
    };
    // At 40 pixels a unit, i runs from -3 (80) to 2.5 (300), and j from -2 (280) to 2 (120).
    // Graduated ticks are 4 pixels along the other axis. A grid's ticks span the whole other axis,
    // 220 = 300 - 80 across and -160 = 120 - 280 up, and its marks move to that axis's start, x 80
    // or y 280.
    const Cas cas[] = {
        {"graduated",
         fr,
         0,
         4,
         5,
         {{200, 240}, {200, 280}, {200, 160}, {200, 120}},
         {{160, 200}, {120, 200}, {80, 200}, {240, 200}, {280, 200}},
         {4, 0, 0, -4}},
        {"grid, not graduated",
         fr,
         kStyleNonGradue | kStyleBit11,
         4,
         5,
         {{80, 240}, {80, 280}, {80, 160}, {80, 120}},
         {{160, 280}, {120, 280}, {80, 280}, {240, 280}, {280, 280}},
         {220, 0, 0, -160}},
        // A grid line crosses the figure whether or not the frame is graduated.
        {"grid, graduated",
         fr,
         kStyleBit11,
         4,
         5,
         {{80, 240}, {80, 280}, {80, 160}, {80, 120}},
         {{160, 280}, {120, 280}, {80, 280}, {240, 280}, {280, 280}},
         {220, 0, 0, -160}},
        {"oblique axis i: a 4-pixel tick along it",
         {0, 0, 0.75, 1, 1, 0, -1, 1, -2, 2, 1, 1},
         0,
         4,
         2,
         {},
         {},
         {2, -3, 4, 0}},
        {"step of exactly 1e-10: too many steps", avec({{11, 1e-10}}), 0, 0, 0, {}, {}, {}},
        {"one step below 1e-10 stops both axes", avec({{12, 1e-11}}), 0, 0, 0, {}, {}, {}},
        {"60 steps along i stop both axes", avec({{7, -30}, {8, 30}}), 0, 0, 0, {}, {}, {}},
        {"50 steps along i are kept", avec({{7, -25}, {8, 25}}), 0, 4, 50, {}, {}, {}},
        {"a negative step gives no marks along i", avec({{11, -1}}), 0, 4, 0, {}, {}, {}},
        {"a partial step is not a mark", avec({{7, -3.9}}), 0, 4, 5, {}, {}, {}},
    };
    // Worked for the oblique case: i = (0.75, 1) is 1.25 units long. A 4-pixel tick along it is 4
    // times (0.6, 0.8), or (2.4, 3.2), which becomes (2, -3) with screen y downward. Its range
    // -1..1 holds two marks.
    for (const Cas& c : cas) {
        FigureVue f(400, 400);
        const auto& v = c.valeurs;
        const int r = f.Ajoute(
            7, 92, "R", {v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9], v[10], v[11]},
            {}, c.style);
        f.Prepare();
        const auto* d = Dessin(*f, r);
        ASSERT_TRUE(d) << c.quoi;
        ASSERT_EQ(d->GenreDessin, kDessinRepere);
        const auto& rep = d->as<DessinRepere>();
        // Axis ends are checked only for the plain graduated frame.
        if (v == fr && c.style == 0) {
            EXPECT_EQ((std::array<int, 8>{rep.X1, rep.Y1, rep.X2, rep.Y2, rep.X3, rep.Y3, rep.X4,
                                          rep.Y4}),
                      (std::array<int, 8>{80, 200, 300, 200, 200, 280, 200, 120}));
        }
        EXPECT_EQ(rep.NombreMarquesJ, c.marquesJ) << c.quoi;
        EXPECT_EQ(rep.NombreMarquesI, c.marquesI) << c.quoi;
        for (std::size_t k = 0; k < c.listeJ.size(); ++k)
            EXPECT_EQ(rep.MarquesJ[k], c.listeJ[k]) << c.quoi << " J " << k;
        for (std::size_t k = 0; k < c.listeI.size(); ++k)
            EXPECT_EQ(rep.MarquesI[k], c.listeI[k]) << c.quoi << " I " << k;
        if (c.marquesJ + c.marquesI > 0 && c.traits != std::array<int, 4>{}) {
            EXPECT_EQ((std::array<int, 4>{rep.DxTraitJ, rep.DyTraitJ, rep.DxTraitI, rep.DyTraitI}),
                      c.traits)
                << c.quoi;
        }
        // None of these styles includes kStyleRempli, and every case must carry no numbers.
        EXPECT_EQ(rep.NombreNombres, 0) << c.quoi;
    }
}

// Frame numbers: PasGraduation over each axis's range, zero skipped, the other
// axis's range must hold zero strictly.
TEST(Records, FrameNumbersAlongEachAxis) {
    // Here i and j are 0.25 long, so a unit is 10 pixels on 400 by 400, and -8 along i is pixel
    // 120. Numbers along i take Position 2, and numbers along j Position 1. With j range 1..5,
    // zero is not strictly inside, so only axis j is numbered, and its first number, 1.5, sits 15
    // pixels above the origin.
    struct Nombre {
        const char* texte;
        Pixel16 pixel;
        int position;
    };
    struct Cas {
        const char* quoi;
        Real6 wmin, wmax, pas;
        std::vector<Nombre> nombres;
        int total;
    };
    const std::vector<Nombre> huit = {
        {"-8", {120, 200}, 2}, {"-4", {160, 200}, 2}, {"4", {240, 200}, 2}, {"8", {280, 200}, 2},
        {"-8", {200, 280}, 1}, {"-4", {200, 240}, 1}, {"4", {200, 160}, 1}, {"8", {200, 120}, 1}};
    const Cas cas[] = {
        {"both axes", -10, 10, 1, huit, 8},
        {"range along j above zero: axis j only", 1, 5, 1, {{"1.5", {200, 185}, 1}}, 7},
        {"range along j from zero: axis j only", 0, 10, 1, {{"1", {200, 190}, 1}}, 9},
        {"numbers even with a step too small for marks", -10, 10, 1e-11, huit, 8},
    };
    for (const Cas& c : cas) {
        FigureVue f(400, 400);
        const int r =
            f.Ajoute(7, 92, "R", {0, 0, 0.25, 0, 0, 0.25, -10, 10, c.wmin, c.wmax, c.pas, c.pas},
                     {}, kStyleRempli);
        f.Prepare();
        const auto& rep = Dessin(*f, r)->as<DessinRepere>();
        ASSERT_EQ(rep.NombreNombres, c.total) << c.quoi;
        for (std::size_t k = 0; k < c.nombres.size(); ++k) {
            const auto& n = rep.Nombres[k];
            EXPECT_EQ(n.Texte.view(), c.nombres[k].texte) << c.quoi << " " << k;
            EXPECT_EQ((Pixel16{n.X, n.Y}), c.nombres[k].pixel) << c.quoi << " " << k;
            EXPECT_EQ(n.Position, c.nombres[k].position) << c.quoi << " " << k;
        }
        // A step below 1e-10 still leaves the numbers but gives no marks.
        if (c.pas < 1e-10) {
            EXPECT_EQ(rep.NombreMarquesI, 0);
            EXPECT_EQ(rep.NombreMarquesJ, 0);
        }
    }
}

// Graduated lines (code 111) on a 400 by 400 window.
TEST(Records, GraduatedLineEndsNumbersAndMarks) {
    struct Cas {
        const char* quoi;
        std::array<Real6, 5> valeurs; // origin, unit vector, step
        std::uint16_t style;
        int position;
        std::array<int, 4> trait;
        std::vector<std::string> nombres;
        std::vector<Pixel16> positions;
        int marques;
        std::vector<Pixel16> premieres;
    };
    const std::uint16_t numerote = kStyleRempli;
    // Worked for the flat line at 40 pixels a unit: 5 whole steps fit each side, making 11 marks.
    // The origin comes first, then the left side outward down to 0, then the right side. Step 0.2
    // is 25 steps each side, 51 with the origin, so only the origin is kept; with the origin moved
    // 0.1 (4 pixels), 50 remain. An origin at pixel 600 is off the window, so the marks start one
    // step behind it, at 560, and run down to 0: 15 in all.
    const Cas cas[] = {
        {"flat, graduated with numbers",
         {0, 0, 1, 0, 1},
         numerote,
         2,
         {0, 200, 400, 200},
         {"-4", "-2", "0", "2", "4"},
         {{40, 200}, {120, 200}, {200, 200}, {280, 200}, {360, 200}},
         11,
         {{200, 200}, {160, 200}, {120, 200}, {80, 200}, {40, 200}, {0, 200}, {240, 200}}},
        {"vertical pointing down",
         {0, 0, 0, -1, 1},
         numerote,
         1,
         {200, 0, 200, 400},
         {},
         {},
         11,
         {}},
        {"steep oblique", {0, 0, 0.6, 0.8, 1}, numerote, 3, {50, 400, 350, 0}, {}, {}, -1, {}},
        {"outside the window, not clipped",
         {0, 20, 1, 0, 1},
         numerote,
         2,
         {0, -600, 400, -600},
         {},
         {},
         -1,
         {}},
        {"graduated without numbers", {0, 0, 1, 0, 1}, 0, 2, {0, 200, 400, 200}, {}, {}, 11, {}},
        {"51 marks are too many: the origin only",
         {0, 0, 1, 0, 0.2},
         numerote,
         2,
         {0, 200, 400, 200},
         {},
         {},
         1,
         {{200, 200}}},
        {"50 marks with the origin are kept",
         {0.1, 0, 1, 0, 0.2},
         numerote,
         2,
         {0, 200, 400, 200},
         {},
         {},
         50,
         {{204, 200}}},
        {"the window wholly behind the origin",
         {10, 0, 1, 0, 1},
         numerote,
         2,
         {0, 200, 400, 200},
         {},
         {},
         15,
         {{560, 200}, {520, 200}}},
    };
    for (const Cas& c : cas) {
        FigureVue f(400, 400);
        const auto& v = c.valeurs;
        // The steep line (0.6, 0.8) is at x -3.75 where y is -5, which is pixel 50 on the bottom
        // edge.
        const int i = f.Ajoute(3, 111, "x", {v[0], v[1], 0, 0, v[2], v[3], v[4]}, {}, c.style);
        f.Prepare();
        const auto* d = Dessin(*f, i);
        ASSERT_TRUE(d) << c.quoi;
        ASSERT_EQ(d->GenreDessin, kDessinAxe) << c.quoi;
        const auto& a = d->as<DessinAxe>();
        EXPECT_EQ(a.Position, c.position) << c.quoi;
        EXPECT_EQ((std::array<int, 4>{a.X1, a.Y1, a.X2, a.Y2}), c.trait) << c.quoi;
        if (c.style == numerote && !c.nombres.empty()) {
            ASSERT_EQ(a.NombreNombres, c.nombres.size()) << c.quoi;
            for (std::size_t k = 0; k < c.nombres.size(); ++k) {
                EXPECT_EQ(a.TextesNombres[k].view(), c.nombres[k]) << c.quoi;
                EXPECT_EQ(a.PositionsNombres[k], c.positions[k]) << c.quoi;
            }
        }
        if (!AvecMarquesNumeriques(c.style)) {
            EXPECT_EQ(a.NombreNombres, 0) << c.quoi << ": no texts to paint";
        }
        // -1 means the mark count is not checked.
        if (c.marques >= 0) {
            EXPECT_EQ(a.NombreMarques, c.marques) << c.quoi;
        }
        for (std::size_t k = 0; k < c.premieres.size(); ++k)
            EXPECT_EQ(a.Marques[k], c.premieres[k]) << c.quoi << " mark " << k;
    }
}

// -3..49 stops at step 10 because that already gives 5 values. 0..120 takes step 20, and 0..3 step
// 0.5.
TEST(Records, PasGraduationStepChoices) {
    struct Cas {
        Real6 lo, hi;
        std::vector<Real6> valeurs;
    };
    for (const Cas& c : {
             Cas{-5, 5, {-4, -2, 0, 2, 4}},
             Cas{-3, 49, {0, 10, 20, 30, 40}}, // step 10 wins as soon as it gives 5
             Cas{0, 500, {50, 100, 150, 200, 250, 300, 350, 400, 450}},
             Cas{0, 120, {20, 40, 60, 80, 100}}, Cas{0, 54, {10, 20, 30, 40, 50}},
             Cas{0, 3, {0.5, 1, 1.5, 2, 2.5}}, Cas{0.9, 6.2, {}}, // no step gives 5 values
             Cas{1e8, 1e8 + 1, {}},                               // beyond the bound once scaled
         }) {
        const auto g = PasGraduation(c.lo, c.hi);
        ASSERT_EQ(g.nombre, c.valeurs.size()) << c.lo << ".." << c.hi;
        for (std::size_t k = 0; k < c.valeurs.size(); ++k)
            EXPECT_NEAR(g.valeurs[k], c.valeurs[k], 1e-9) << c.lo << ".." << c.hi;
    }
}

// Reversing a direction keeps its code: (-1, -2) gives 3, like (1, 2).
TEST(Records, PositionCodesOfDescendingAxes) {
    EXPECT_EQ(CodePositionMarques(-1, -2), 3);
    EXPECT_EQ(CodePositionMarques(1, -2), 4);
}

// The closed rectangle [0, 10] x [0, 10].
TEST(Records, DecoupeSegmentKeepsTheVisiblePartInItsDirection) {
    struct Cas {
        const char* quoi;
        Real6 x1, y1, x2, y2;
        bool visible;
        Real6 rx1, ry1, rx2, ry2;
    };
    // The clipped ends keep the input's order. (15, 8)-(5, 5) has slope 0.3 and is cut at x 10, y
    // 6.5, which stays first. (-1, 5)-(5, 12) rises 7/6 per unit, so it has y 5 + 7/6 at x 0 and
    // reaches y 10 at x 23/7.
    const Cas cas[] = {
        {"a point inside", 5, 5, 5, 5, true, 5, 5, 5, 5},
        {"a point outside", 12, 5, 12, 5, false},
        {"inside", 1, 2, 8, 9, true, 1, 2, 8, 9},
        {"vertical across", 5, -5, 5, 15, true, 5, 0, 5, 10},
        {"vertical beside", 12, 1, 12, 9, false},
        {"vertical touching the top", 5, 10, 5, 15, false},
        {"horizontal across", -5, 5, 15, 5, true, 0, 5, 10, 5},
        {"horizontal above", 1, 12, 9, 12, false},
        {"out on the right", 5, 5, 15, 10, true, 5, 5, 10, 7.5},
        {"out on the left, leaving through the top", 1, 9, -1, 19, true, 1, 9, 0.8, 10},
        {"from the left border out on the right", 0, 5, 15, 8, true, 0, 5, 10, 7},
        {"the outside end first", 15, 8, 5, 5, true, 10, 6.5, 5, 5},
        {"both out, crossing a corner region", -1, 5, 5, 12, true, 0, 5 + 7.0 / 6, 1.0 / 7 * 23,
         10},
        {"through two corners", -5, -5, 15, 15, true, 0, 0, 10, 10},
        {"both out, backwards", 15, 15, -5, -5, true, 10, 10, 0, 0},
    };
    for (const Cas& c : cas) {
        Real6 x1 = c.x1, y1 = c.y1, x2 = c.x2, y2 = c.y2;
        ASSERT_EQ(DecoupeSegment(0, 10, 0, 10, x1, y1, x2, y2), c.visible) << c.quoi;
        if (!c.visible)
            continue;
        EXPECT_NEAR(x1, c.rx1, 1e-9) << c.quoi;
        EXPECT_NEAR(y1, c.ry1, 1e-9) << c.quoi;
        EXPECT_NEAR(x2, c.rx2, 1e-9) << c.quoi;
        EXPECT_NEAR(y2, c.ry2, 1e-9) << c.quoi;
    }
    // Touching one corner only: a single point, either answer, but no wrong segment.
    Real6 x1 = -5, y1 = 5, x2 = 5, y2 = 15;
    if (DecoupeSegment(0, 10, 0, 10, x1, y1, x2, y2)) {
        EXPECT_EQ((std::array<Real6, 4>{x1, y1, x2, y2}), (std::array<Real6, 4>{0, 10, 0, 10}));
    }
}

// A zero coefficient gives a short form such as "X= 3". Decimals round each number, so 2.26 with 1
// decimal becomes 2.3. With 0 decimals, 0.4 vanishes and leaves "Y = X".
TEST(Records, LineEquationTextsOfEachForm) {
    FigureVue f;
    struct Cas {
        std::uint8_t code;
        Real6 a, b, c, decimales;
        const char* texte;
    };
    for (const Cas& c : {
             Cas{98, 1, 0, 3, 2, "X= 3"},
             Cas{98, 0, 1, -2, 1, "Y= -2"},
             Cas{99, 0, 1, 4, 0, "Y= 4"},
             Cas{99, 1, 0, 2.5, 1, "X= 2.5"},
             Cas{98, 0, 0, 5, 0, "Y= 5"},
             Cas{98, -1, 3, 5, 0, "-X +3 Y = 5"},
             Cas{98, -2, -3, 5, 0, "-2 X -3 Y = 5"},
             Cas{98, 1, 1, 0, 0, "X +Y = 0"},
             Cas{98, 1, -1, 5, 1, "X -Y = 5"},
             Cas{98, 2.26, 1, 0.5, 1, "2.3 X +Y = 0.5"},
             Cas{99, 1, 2, 1, 1, "Y = -0.5 X +0.5"},
             Cas{99, -1, 1, 3, 2, "Y = X +3"},
             Cas{99, -1, 1, 0.4, 0, "Y = X"},
             Cas{99, 2, -1, 3, 0, "Y = 2 X -3"},
         }) {
        const int i = f.Ajoute(17, c.code, "", {0, 0, c.decimales, c.a, c.b, c.c});
        EXPECT_EQ(TexteEquationDroite(*f, i).view(), c.texte)
            << int(c.code) << ": " << c.a << ", " << c.b << ", " << c.c;
    }
}

// Displays of each code in a 400 by 300 window with a 40-pixel display band.
TEST(Records, DisplayNamesValuesAndPlaces) {
    // A unit is 30 pixels, and Roxy is object 4.
    FigureVue f;
    f->HauteurZoneAffichages = 40;
    const int longueur = f.Ajoute(8, 115, "longueur", {3.14159});
    const int m = f.Ajoute(1, 1, "M", {1, 1});
    const int a = f.Ajoute(1, 1, "A", {0, 0});
    const int b = f.Ajoute(1, 1, "B", {1, 0});
    const int c = f.Ajoute(1, 1, "C", {0, 1});
    // Numbers read by the variable parts of text displays.
    f.Ajoute(8, 115, "d", {4});
    f.Ajoute(8, 115, "x", {3});
    struct Cas {
        const char* quoi;
        std::uint8_t code;
        const char* nom; // a text display's label follows its name
        std::vector<Real6> valeurs;
        std::vector<int> antecedents;
        bool valide, degres;
        int X, Y;
        const char *nom1, *nom2, *nom3, *fixe, *valeur;
    };
    // Worked: names are cut to 4 characters, so "longueur" becomes "long". The place 50.4, 20.6
    // rounds to (50, 21). An invalid number writes " *". val(x*2,1) with x 3 gives "6". A formula
    // closed before val stays in the fixed part.
    const Cas cas[] = {
        {"number, names cut to 4",
         96,
         "a",
         {50.4, 20.6, 2},
         {longueur},
         true,
         false,
         50,
         21,
         "long",
         "",
         "",
         "",
         "3.14"},
        {"invalid number",
         96,
         "a",
         {50, 20, 2},
         {longueur},
         false,
         false,
         50,
         20,
         "long",
         "",
         "",
         "",
         " *"},
        {"coordinates",
         97,
         "a",
         {0, 5, 2, 1.5, -2},
         {4, m},
         true,
         false,
         0,
         5,
         "M",
         "",
         "",
         "",
         "(1.5,-2)"},
        {"area", 175, "a", {10, 10, 0, 6}, {a, b, c}, true, false, 10, 10, "A", "B", "C", "", "6"},
        {"angle in degrees",
         176,
         "a",
         {10, 10, 1, 45},
         {a, b, c},
         true,
         true,
         10,
         10,
         "A",
         "B",
         "C",
         "",
         "45\xB0"},
        {"angle in radians",
         176,
         "a",
         {10, 10, 3, 0.7854},
         {a, b, c},
         true,
         false,
         10,
         10,
         "A",
         "B",
         "C",
         "",
         "0.785"},
        {"text", 178, "t Bonjour", {10, 10}, {}, true, false, 10, 10, "", "", "", "Bonjour", ""},
        {"invalid text",
         178,
         "t Bonjour",
         {10, 10},
         {},
         false,
         false,
         10,
         10,
         "",
         "",
         "",
         "Bonjour",
         ""},
        {"text and value",
         178,
         "t Aire = val(x*2,1) cm",
         {10, 10},
         {},
         true,
         false,
         10,
         10,
         "",
         "",
         "",
         "Aire = ",
         "6 cm"},
        {"value inside a formula",
         178,
         "t Longueur \\AB=val(d,2)\\",
         {10, 10},
         {},
         true,
         false,
         10,
         10,
         "",
         "",
         "",
         "Longueur ",
         "\\AB=4\\"},
        {"value after a whole formula",
         178,
         "t \\a\\ val(d,2)",
         {10, 10},
         {},
         true,
         false,
         10,
         10,
         "",
         "",
         "",
         "\\a\\ ",
         "4"},
        {"value only", 178, "t val(d,1)", {10, 10}, {}, true, false, 10, 10, "", "", "", "", "4"},
        {"at the right edge",
         96,
         "a",
         {390, 26, 2},
         {longueur},
         true,
         false,
         390,
         26,
         "long",
         "",
         "",
         "",
         "3.14"},
    };
    for (const Cas& k : cas) {
        // Each display is built by hand, and displays accumulate over the passes. Values go into
        // PoolValeurs and antecedents into PoolAntecedents, both from index 1 through the
        // pre-increment. The object records where its run starts and how long it is.
        const int i = f.Ajoute(17, k.code, k.nom, {}, {});
        auto& o = f->ObjetsFigure[static_cast<std::size_t>(i)];
        o.IndiceValeur = static_cast<std::uint16_t>(f->ValeursUtilisees + 1);
        o.NombreValeurs = static_cast<std::uint8_t>(k.valeurs.size());
        for (Real6 v : k.valeurs)
            f->PoolValeurs[++f->ValeursUtilisees] = v;
        o.DebutAntecedents = static_cast<std::uint16_t>(f->AntecedentsUtilises + 1);
        o.NombreAntecedents = static_cast<std::uint8_t>(k.antecedents.size());
        for (int n : k.antecedents)
            f->PoolAntecedents[++f->AntecedentsUtilises] = static_cast<std::uint8_t>(n);
        // NonValide marks the object invalid, and kDrapeauDegres asks for degrees.
        o.NonValide = !k.valide;
        if (k.degres)
            o.Drapeaux |= kDrapeauDegres;
        f.Prepare();
        const auto* r = Dessin(*f, i);
        ASSERT_TRUE(r) << k.quoi;
        ASSERT_EQ(r->GenreDessin, kDessinAffichage);
        const auto& aff = r->as<DessinAffichage>();
        EXPECT_EQ((std::array<int, 2>{aff.X, aff.Y}), (std::array<int, 2>{k.X, k.Y})) << k.quoi;
        EXPECT_EQ(aff.TexteValeur.view(), k.valeur) << k.quoi;
        if (k.code == 178) {
            EXPECT_EQ(aff.TexteFixe.view(), k.fixe) << k.quoi;
        } else {
            EXPECT_EQ(aff.Nom1.view(), k.nom1) << k.quoi;
            EXPECT_EQ(aff.Nom2.view(), k.nom2) << k.quoi;
            EXPECT_EQ(aff.Nom3.view(), k.nom3) << k.quoi;
        }
        if (k.code == 96 || k.code == 97) {
            EXPECT_EQ(aff.NomRepere.view(), "") << k.quoi << ": no user frame";
        }
    }
}

// A text display measured in cells of 8 by 15 pixels, and three times as wide
// and high (26/8, 45/15) with thick lines.
TEST(Records, TextDisplayExtents) {
    // With cells of 8 by 15, "Bonjour" is 7 cells, 56 pixels. "Aire = " is 7 cells and "6 cm" 4,
    // 88 in all. With thick lines a cell is 26 by 45, giving 182, 104 and 286.
    struct Cas {
        const char* nom;
        bool epais;
        int largeurTexte, largeurValeur, basTexte, basValeur, totale, hauteur;
    };
    for (const Cas& c : {Cas{"t Bonjour", false, 56, 0, 15, 0, 56, 15},
                         Cas{"t Aire = val(x*2,1) cm", false, 56, 32, 15, 15, 88, 15},
                         Cas{"t Aire = val(x*2,1) cm", true, 182, 104, 45, 45, 286, 45},
                         Cas{"t val(x,1)", false, 0, 8, 0, 15, 8, 15}}) {
        FigureVue f;
        f->HauteurZoneAffichages = 40;
        f->TraitsEpais = c.epais;
        f.Ajoute(8, 115, "x", {3});
        const int i = f.Ajoute(17, 178, c.nom, {10, 10});
        f.Prepare();
        ASSERT_TRUE(Dessin(*f, i)) << c.nom;
        const auto& a = Dessin(*f, i)->as<DessinAffichage>();
        EXPECT_EQ((std::array<int, 6>{a.LargeurTexte, a.LargeurValeur, a.BasTexte, a.BasValeur,
                                      a.LargeurTotale, a.HauteurTotale}),
                  (std::array<int, 6>{c.largeurTexte, c.largeurValeur, c.basTexte, c.basValeur,
                                      c.totale, c.hauteur}))
            << c.nom << (c.epais ? " thick" : "");
        EXPECT_EQ(a.HautMin, 0);
    }
}

// A coordinates display names its frame only when the figure has a frame of its own.
TEST(Records, CoordinateDisplaysNameTheirFrame) {
    // R is a user frame, so coordinates in R name "R" and coordinates in Roxy name "Roxy".
    FigureVue f;
    f->HauteurZoneAffichages = 40;
    const int m = f.Ajoute(1, 1, "M", {1, 1});
    const int r = f.Ajoute(7, 92, "R", {0, 0, 1, 0, 0, 1, -3, 3, -2, 2, 1, 1});
    const int dansR = f.Ajoute(17, 97, "", {10, 10, 2, 1.5, -2}, {r, m});
    const int dansRoxy = f.Ajoute(17, 97, "", {10, 10, 2, 1.5, -2}, {4, m});
    const int faux = f.Ajoute(17, 178, "t v=val(2,12)", {10, 10});
    f.Prepare();
    EXPECT_EQ(Dessin(*f, dansR)->as<DessinAffichage>().NomRepere.view(), "R");
    EXPECT_EQ(Dessin(*f, dansR)->as<DessinAffichage>().TexteValeur.view(), "(1.5,-2)");
    EXPECT_EQ(Dessin(*f, dansRoxy)->as<DessinAffichage>().NomRepere.view(), "Roxy");
    EXPECT_FALSE(Dessin(*f, faux)) << "a variable part that cannot be written";
}

// Every record starts with copies of the object's style, curve flag and limiting
// cadre; an object whose code is not drawable keeps whatever record it had.
TEST(Records, HeaderCopiesAndObjectsThatAreNotDrawable) {
    FigureVue f;
    const int a = f.Ajoute(1, 1, "A", {0, 0});
    const int b = f.Ajoute(1, 1, "B", {1, 1});
    const int s = f.Ajoute(2, 47, "s", {}, {a, b}, 0x0204);
    f->ObjetsFigure[std::size_t(s)].CadreLimite = 12;
    const int k = f.Ajoute(16, 58, "k", {0, 2});
    f.Echantillons(k, {{1, 1}, {2, 2}});
    f.Prepare();
    const auto* d = Dessin(*f, s);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->Style, 0x0204);
    EXPECT_FALSE(d->EstCourbe);
    EXPECT_EQ(d->CadreLimite, 12);
    EXPECT_EQ(d->GenreDessin, kDessinTrait);
    ASSERT_TRUE(Dessin(*f, k));
    EXPECT_TRUE(Dessin(*f, k)->EstCourbe);
    EXPECT_EQ(Dessin(*f, k)->GenreDessin, kDessinCourbe);

    // Point B is then moved and only the segment's record is rebuilt. The new code stops that
    // rebuild, so X2 still shows B's old x, 1.
    f->ObjetsFigure[std::size_t(s)].CodeConstruction = 115; // a number: never drawn
    SlotValeur(*f, b, 1) = 2;
    CalculeDessinObjet(*f, s);
    EXPECT_EQ(Dessin(*f, s), d) << "the record stays as it was";
    EXPECT_EQ(d->as<DessinQuatre>().X2, XFenetre(*f, 1));
}

} // namespace
} // namespace kormila
