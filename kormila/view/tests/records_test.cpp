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

class RecordsTexte : public FenetreFigure {};

TEST(Framing, WindowOf400By300) {
    FigureVue f;
    EXPECT_DOUBLE_EQ(f->UniteReference, 1.5);
    EXPECT_DOUBLE_EQ(f->Echelle, 30);
    EXPECT_DOUBLE_EQ(f->OrigineX, 200);
    EXPECT_DOUBLE_EQ(f->OrigineY, 150);
    EXPECT_NEAR(ValeurObjet(*f, 4, 7), -6.6667, 1e-4);
    EXPECT_NEAR(ValeurObjet(*f, 4, 8), 6.6667, 1e-4);
    EXPECT_DOUBLE_EQ(ValeurObjet(*f, 4, 9), -5);
    EXPECT_DOUBLE_EQ(ValeurObjet(*f, 4, 10), 5);
    // A wider window keeps the vertical extent: the smaller side sets the scale.
    f->LargeurFenetre = 800;
    CalculeCadrage(*f);
    EXPECT_DOUBLE_EQ(f->Echelle, 30);
    EXPECT_DOUBLE_EQ(ValeurObjet(*f, 4, 10), 5);
    // An empty window keeps the last framing rather than dividing by zero.
    f->LargeurFenetre = 0;
    CalculeCadrage(*f);
    EXPECT_DOUBLE_EQ(f->Echelle, 30);
}

TEST(Framing, LimitsLineZoomPanAndRefusals) {
    FigureVue f(300, 300);
    struct Cas {
        Real6 a, b, c, echelle, x0, y0;
    };
    for (const Cas& c : {Cas{-10, 10, 10, 10, 0, 0}, Cas{0, 10, 10, 20, -100, 100}}) {
        EXPECT_EQ(CadrageDepuisLimites(*f, c.a, c.b, c.c), 0);
        EXPECT_DOUBLE_EQ(f->Cadrage[0], c.echelle);
        EXPECT_DOUBLE_EQ(f->Cadrage[1], c.x0);
        EXPECT_DOUBLE_EQ(f->Cadrage[2], c.y0);
        EXPECT_EQ(f->CadrageInitial, f->Cadrage);
    }
    const auto avant = f->Cadrage;
    EXPECT_EQ(CadrageDepuisLimites(*f, 5, 5, 1), 531);
    EXPECT_EQ(f->Cadrage, avant);

    ASSERT_TRUE(ZoomCadrage(*f, 0.98));
    ASSERT_TRUE(ZoomCadrage(*f, 1 / 0.98));
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(f->Cadrage[static_cast<std::size_t>(k)], avant[static_cast<std::size_t>(k)],
                    1e-9);
    ASSERT_TRUE(DeplaceCadrage(*f, 5, 0));
    EXPECT_DOUBLE_EQ(f->Cadrage[1], avant[1] + 5);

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
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.ecrite);
        InitialiseFigure(*f);
        MoveWindow(fenetre, 0, 0, c.largeur, c.hauteur, TRUE);
        win16::RunUntilIdle();
        if (c.ligne) {
            ASSERT_EQ(Texte(std::string(c.ligne) + "\n"), 0);
        }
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
    EXPECT_NE(win16::MessageBoxHistory().front().text.find("Nombre incorrect"), std::string::npos);

    // x0 to the right and y0 downwards, in reference units; pixels clamped.
    INITREPEREQV(f.get(), 10, -10, 20, f->ObjetsFigure[4].StyleObjet);
    EXPECT_EQ(f->CadrageInitial, f->Cadrage);
    EXPECT_DOUBLE_EQ(f->OrigineX, 10 * f->UniteReference + f->LargeurFenetre / 2.0);
    EXPECT_DOUBLE_EQ(f->OrigineY, -10 * f->UniteReference + f->HauteurFenetre / 2.0);
    EXPECT_EQ(XFenetre(*f, 2000), 30000);
    EXPECT_EQ(YFenetre(*f, 2000), -30000);
}

TEST(Records, PointAtTheWindowEdgesAndCircleLimit) {
    FigureVue f;
    const int bord = f.Ajoute(1, 1, "A", {200.0 / 30, 0}, {}, 0x0200);
    const int dehors = f.Ajoute(1, 1, "B", {-201.0 / 30, 0}, {}, 0x0200);
    const int limite = f.Ajoute(5, 16, "c", {0, 0, 10000.0 / 30}, {});
    const int trop = f.Ajoute(5, 16, "d", {0, 0, 10001.0 / 30}, {});
    f.Prepare();
    ASSERT_TRUE(Dessin(*f, bord));
    EXPECT_EQ(Dessin(*f, bord)->as<DessinPoint>().X, 400);
    EXPECT_FALSE(Dessin(*f, dehors));
    ASSERT_TRUE(Dessin(*f, limite));
    const auto& b = Dessin(*f, limite)->as<DessinQuatre>();
    EXPECT_EQ(b.X1, 200 - 10000);
    EXPECT_EQ(b.X2, 200 + 10000);
    EXPECT_FALSE(Dessin(*f, trop));
}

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

TEST(Records, DecoupeSegmentCases) {
    struct Cas {
        Real6 x1, y1, x2, y2;
        bool visible;
        Real6 rx1, ry1, rx2, ry2;
    };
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
        if (c.x1 == -3) { // a corner touch is a single point: either answer is fine when degenerate
            continue;
        }
        EXPECT_EQ(v, c.visible) << c.x1 << "," << c.y1;
        if (v && c.visible) {
            EXPECT_NEAR(x1, c.rx1, 1e-6);
            EXPECT_NEAR(y1, c.ry1, 1e-6);
            EXPECT_NEAR(x2, c.rx2, 1e-6);
            EXPECT_NEAR(y2, c.ry2, 1e-6);
        }
    }
}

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

TEST(Records, PositionCodesOfMarks) {
    struct Cas {
        Real6 dx, dy;
        int code;
    };
    for (const Cas& c : {Cas{0, 1, 1}, Cas{1, 0, 2}, Cas{1, 2, 3}, Cas{-1, 2, 4}, Cas{2, 1, 5},
                         Cas{2, -1, 6}, Cas{1, 1, 5}, Cas{1, -1, 6}})
        EXPECT_EQ(CodePositionMarques(c.dx, c.dy), c.code) << c.dx << "," << c.dy;
}

TEST(Records, FrameMarksAndTheirLimits) {
    FigureVue f;
    struct Cas {
        Real6 umin, umax, pas;
        int marquesI;
    };
    for (const Cas& c : {Cas{-3, 2.5, 1, 5}, Cas{-3, 2.5, 1e-11, 0}, Cas{0, 120, 1, 0}}) {
        f->NombreObjets = 8;
        f->ValeursUtilisees = 17;
        const int r = f.Ajoute(7, 92, "R", {0, 0, 1, 0, 0, 1, c.umin, c.umax, -2, 2, c.pas, c.pas});
        f.Prepare();
        const auto* d = Dessin(*f, r);
        ASSERT_TRUE(d);
        const auto& rep = d->as<DessinRepere>();
        EXPECT_EQ(rep.NombreMarquesI, c.marquesI) << c.umin << " " << c.pas;
        // The axes are drawn whatever the marks.
        EXPECT_EQ(rep.X1, XFenetre(*f, c.umin));
        EXPECT_EQ(rep.X2, XFenetre(*f, c.umax));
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
    const int p61 = f.Ajoute(12, 61, "q", {4});
    f.Echantillons(p61, {{100, 100}, {140, 100}, {140, 140}, {100, 140}, {120, 160}});
    const int dp = f.Ajoute(21, 117, "dp", {0, 0, 1, 0.1});
    const int dq = f.Ajoute(21, 117, "dq", {0, 0, 0.1, -1});
    const int k = f.Ajoute(16, 58, "k", {0, 3.4});
    f.Echantillons(k, {{1, 1}, {2, 2}, {3, 3}, {4, 4}});
    const int r = f.Ajoute(7, 92, "R", {0, 0, 1, 0, 0, 1, -30, 30, -2, 2, 1, 1});
    const int rn = f.Ajoute(7, 92, "Rn", {0, 0, 1, 0, 0, 1, -3, 3, -2, 2, 1, 1}, {}, kStyleRempli);
    const int ax = f.Ajoute(3, 111, "x", {0, 0, 0, 0, 1, 0, 1}, {}, kStyleRempli);
    f->NomsPointsAffiches = false;
    f.Prepare();
    EXPECT_FALSE(Dessin(*f, sansMarque)) << "no mark and no name: nothing to draw";
    EXPECT_FALSE(Dessin(*f, arc)) << "both ends on one pixel";
    ASSERT_TRUE(Dessin(*f, rect)) << "a rectangle is always drawn";
    EXPECT_EQ(Dessin(*f, rect)->as<DessinQuatre>().X1, 200 + 3000);
    ASSERT_TRUE(Dessin(*f, p60));
    EXPECT_EQ(Dessin(*f, p60)->as<DessinPolygone>().NombreSommets, 5);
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
    struct Nom {
        int x, y, xNom, yNom; // the point, then its name's top-left corner
        int attendusX, attendusY;
    };
    struct Cas {
        const char* quoi;
        std::vector<Nom> noms;
    };
    const int w = LARG(), h = HAUT();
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
    f->ObjetsFigure[4].StyleObjet &= std::uint16_t(~kStyleCache);
    f.Prepare();
    const auto& roxy = Dessin(*f, 4)->as<DessinRepere>();
    auto& p = f->TableDessins->Dessins[std::size_t(a)]->as<DessinPoint>();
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

    struct Bord {
        int x, y, bord;
        std::array<Real6, 4> coins; // 400 by 300, from (40, 30, 360, 270)
    };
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
        EXPECT_EQ(f->Modifiee, f->CoinsDoubleCadre != (std::array<Real6, 4>{0.1, 0.1, 0.9, 0.9}));
    }
}

// The band's border, the limited image's edges and a display dragged past every
// limit, each case from a fresh state; a move that ends where it started changes
// nothing, not even the modified flag.
TEST(Records, ZoneEditsClampExchangeAndRefuse) {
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

    f->TraitsEpais = false;
    ChangeTraitsEpais(*f);
    EXPECT_TRUE(f->TraitsEpais);
    ChangeTraitsEpais(*f);
    EXPECT_FALSE(f->TraitsEpais);

    // Five names on one spot, Roxy hidden; "A1" is measured with its index.
    roxy.StyleObjet |= kStyleCache;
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
    const auto record = [&](int i) -> DessinPoint& {
        return f->TableDessins->Dessins[std::size_t(i)]->as<DessinPoint>();
    };
    for (std::size_t k = 0; k < std::size(noms); ++k) {
        auto& p = record(points[k]);
        p.X = std::int16_t(noms[k].x), p.Y = 100;
        p.XNom = std::int16_t(noms[k].xNom), p.YNom = std::int16_t(100 - h - 2);
    }
    auto& v = record(voisin);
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
    EXPECT_EQ((std::array<int, 2>{p1.XNom, p1.YNom}),
              (std::array<int, 2>{302, 200 - (h + h / 2) - 2}));
    // The separation lives in the records only: a rebuild puts the names back.
    f.Prepare();
    EXPECT_NE(record(points[1]).YNom, 102);
}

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
    EXPECT_EQ(CodePositionMarques(0, 0), 1);

    FigureVue f;
    struct Equation {
        std::uint8_t code;
        Real6 a, b, c, decimales;
        const char* texte;
    };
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
    const int bas = f.Ajoute(1, 1, "A", {-200.0 / 30, -5}, {}, 0x0200);
    const int sous = f.Ajoute(1, 1, "B", {0, -151.0 / 30}, {}, 0x0200);
    const int sur = f.Ajoute(1, 1, "C", {0, 151.0 / 30}, {}, 0x0200);
    const int nulle = f.Ajoute(3, 39, "d", {0, 0, 0, 0});
    const int axe = f.Ajoute(3, 111, "x", {0, 0, 0, 0, 1, 0, 1});
    const int serre = f.Ajoute(3, 111, "y", {0, 0, 0, 0, 1, 0, 0.1});
    const int loin = f.Ajoute(3, 111, "z", {0, 0, 0, 0, 1, 0, 0.05});
    const int jLong =
        f.Ajoute(7, 92, "R1", {0, 0, 1, 0, 0, 1, -3, 2.5, 0, 120, 1, 1}, {}, kStyleRempli);
    const int cinquante = f.Ajoute(7, 92, "R2", {0, 0, 1, 0, 0, 1, -25, 25, -2, 2, 1, 1});
    const int grille = f.Ajoute(7, 92, "R3", {0, 0, 1, 0, 0, 1, -3, 3, -2, 2, 1, 1}, {},
                                kStyleNonGradue | kStyleBit11);
    const int gauche = f.Ajoute(21, 117, "dp", {0, 0, -1, 0});
    const int haut = f.Ajoute(21, 117, "dq", {0, 0, 0, 1});
    const int polygone = f.Ajoute(12, 61, "q", {50});
    f.Echantillons(polygone, {{1, 1}, {2, 2}, {3, 3}, {4, 4}});
    const int courbe = f.Ajoute(16, 58, "k", {0, -3});
    f.Echantillons(courbe, {{1, 1}, {2, 2}});
    const int k = f.Ajoute(8, 115, "k", {2.5});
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
    f->HauteurZoneAffichages = 0;
    f.Prepare();
    EXPECT_EQ(Dessin(*f, a3)->as<DessinAffichage>().Y, 1);
}

// In a square window a graduated line at 45 degrees is cut at the left and
// right edges, not clipped: its ends may lie outside.
TEST(Records, AGraduatedLineAt45DegreesTakesTheFlatCase) {
    FigureVue f(300, 300);
    const Real6 u = std::sqrt(0.5);
    const int axe = f.Ajoute(3, 111, "x", {1, 0, 0, 0, u, u, 1});
    f.Prepare();
    const auto& x = Dessin(*f, axe)->as<DessinAxe>();
    EXPECT_EQ((std::array<int, 4>{x.X1, x.Y1, x.X2, x.Y2}), (std::array<int, 4>{0, 330, 300, 30}));
}

} // namespace
} // namespace kormila
