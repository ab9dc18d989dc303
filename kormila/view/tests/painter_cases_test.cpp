// The painter case by case, as the calls a recording context logs: colours of
// texts and pens, the erase of traced objects, hand-drawn dashes, zones under
// narrowing and scaling, shapes clipped by computation, traces and printing.
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "figure_copy.h"
#include "gdi_fixture.h"
#include "traces.h"
#include "view_fixture.h"
#include "win16/gdi.h"
#include "win16/gdi_port.h"

namespace kormila {
namespace {

using test::FigureVue;

constexpr std::uint16_t kFine = 0x0200, kNormale = 0x0400;

using Appels = std::vector<std::string>;

Appels Enregistre(FigureVue& f, const std::function<void()>& peint) {
    HDC dc = win16::CreateRecordingDC();
    f->ContexteDessin = dc;
    peint();
    f->ContexteDessin = nullptr;
    Appels a = win16::RecordedCalls(dc);
    DeleteDC(dc);
    return a;
}

bool Contient(const Appels& a, const std::string& debut) {
    return std::any_of(a.begin(), a.end(),
                       [&](const std::string& x) { return x.rfind(debut, 0) == 0; });
}

// Only the calls that draw lines, dots and shapes.
Appels Traces(const Appels& a) {
    Appels out;
    for (const auto& x : a)
        for (const char* p : {"MoveTo", "LineTo", "SetPixel", "Rectangle", "Polygon", "Ellipse"})
            if (x.rfind(p, 0) == 0)
                out.push_back(x);
    return out;
}

std::array<int, 4> Rect(const Rectangle16& r) {
    return {r.gauche, r.haut, r.droite, r.bas};
}

TEST(PainterCases, ScaledCoordinatesAreRoundedAndClamped) {
    struct Cas {
        Real6 facteur;
        int v, attendu;
    };
    for (const Cas& c : {Cas{1.234, 100, 123}, Cas{2.0, 20000, 30000}, Cas{2.0, -20000, -30000},
                         Cas{3.7, 0, 0}, Cas{1.5, 7, 11}, Cas{1.5, -7, -11}}) {
        Peinture().FacteurEchelle = c.facteur;
        int v = c.v;
        MiseAEchelle(v);
        EXPECT_EQ(v, c.attendu) << c.v << " x " << c.facteur;
    }
    Peinture().FacteurEchelle = 1;
}

// The VANTREL text colour and the mark's pen of a named point: on black paper the
// ink is white, the paper colour black, and a colour-15 name stays 15.
TEST(PainterCases, TextAndPenColoursOfAPoint) {
    struct Cas {
        const char* quoi;
        bool fondNoir, noirEtBlanc, efface;
        int couleur;
        int texte;          // VANTREL colour after the paint (9: left as it was)
        std::string crayon; // the mark's pen
    };
    const Cas cas[] = {
        {"encre", false, false, false, 0, 0, "pen 0 2 0x000000"},
        {"papier", false, false, false, 15, 15, "pen 0 2 0xFFFFFF"},
        {"encre sur noir", true, false, false, 0, 15, "pen 0 2 0xFFFFFF"},
        {"papier sur noir: nom blanc, marque noire", true, false, false, 15, 15,
         "pen 0 2 0x000000"},
        {"rouge sur noir", true, false, false, 4, 4, "pen 0 2 0x0000FF"},
        {"noir et blanc", false, true, false, 4, 0, "pen 0 2 0x000000"},
        {"noir et blanc sur noir", true, true, false, 4, 15, "pen 0 2 0xFFFFFF"},
        // The erase paints the paper colour before black and white, and leaves the
        // text colour to the preparation.
        {"effacement en noir et blanc", false, true, true, 4, 9, "pen 0 4 0xFFFFFF"},
        {"effacement sur noir", true, false, true, 4, 9, "pen 0 4 0x000000"},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.quoi);
        FigureVue f;
        const int a =
            f.Ajoute(1, 1, "A", {0, 0}, {}, static_cast<std::uint16_t>(kNormale | c.couleur));
        f->FondBlanc = !c.fondNoir;
        f->NoirEtBlanc = c.noirEtBlanc;
        f.Prepare();
        const Appels appels = Enregistre(f, [&] {
            SETTEXTECOUL(f->ContexteDessin, 9);
            f->TableDessins->DessinEnPlace = c.efface;
            PeintObjet(*f, a);
            f->TableDessins->DessinEnPlace = false;
        });
        EXPECT_EQ(COULEURTEXTE(), c.texte);
        EXPECT_TRUE(Contient(appels, "SelectObject " + c.crayon));
        EXPECT_TRUE(Contient(appels, "TextOut")) << "the name";
    }
}

// In place, a traced object's old drawing stays on the screen: nothing covers it,
// except a traced point's name.
TEST(PainterCases, EraseLeavesTracedDrawings) {
    struct Cas {
        const char* quoi;
        bool point, trace;
        bool marque, nom, trait;
    };
    for (const Cas& c : {Cas{"segment trace", false, true, false, false, false},
                         Cas{"segment", false, false, false, false, true},
                         Cas{"point trace", true, true, false, true, false},
                         Cas{"point", true, false, true, true, false}}) {
        SCOPED_TRACE(c.quoi);
        FigureVue f;
        const std::uint16_t trace = c.trace ? kStyleTrace : 0;
        const int a =
            f.Ajoute(1, 1, "A", {-2, 0}, {}, static_cast<std::uint16_t>(kNormale | trace));
        const int b = f.Ajoute(1, 1, "B", {2, 0}, {}, kNormale | kStyleBit11);
        const int s = f.Ajoute(2, 47, "", {}, {a, b}, trace);
        f.Prepare();
        const Appels appels = Enregistre(f, [&] {
            f->TableDessins->DessinEnPlace = true;
            PeintObjet(*f, c.point ? a : s);
            f->TableDessins->DessinEnPlace = false;
        });
        EXPECT_EQ(Contient(appels, "SelectObject pen 0 4"), c.marque);
        EXPECT_EQ(Contient(appels, "TextOut"), c.nom);
        EXPECT_EQ(Contient(appels, "LineTo 260"), c.trait);
    }
}

TEST(PainterCases, HandDrawnDashesCallByCall) {
    struct Cas {
        int x2, y2;
        Appels attendus;
    };
    const Cas cas[] = {
        {20,
         0,
         {"MoveTo 0 0", "LineTo 3 0", "MoveTo 9 0", "LineTo 12 0", "MoveTo 18 0", "LineTo 20 0"}},
        {9, 0, {"MoveTo 0 0", "LineTo 3 0"}},
        {10, 0, {"MoveTo 0 0", "LineTo 3 0", "MoveTo 9 0", "LineTo 10 0"}},
        {2, 0, {"MoveTo 0 0", "LineTo 2 0"}},
        {3, 0, {"MoveTo 0 0", "LineTo 3 0"}},
        {0, 0, {"MoveTo 0 0", "LineTo 0 0"}},
        {0,
         20,
         {"MoveTo 0 0", "LineTo 0 3", "MoveTo 0 9", "LineTo 0 12", "MoveTo 0 18", "LineTo 0 20"}},
        // Ten dashes of 3 every 9, and nothing after the last one.
        {90, 0, {"MoveTo 0 0",  "LineTo 3 0",  "MoveTo 9 0",  "LineTo 12 0", "MoveTo 18 0",
                 "LineTo 21 0", "MoveTo 27 0", "LineTo 30 0", "MoveTo 36 0", "LineTo 39 0",
                 "MoveTo 45 0", "LineTo 48 0", "MoveTo 54 0", "LineTo 57 0", "MoveTo 63 0",
                 "LineTo 66 0", "MoveTo 72 0", "LineTo 75 0", "MoveTo 81 0", "LineTo 84 0"}},
        {30,
         40,
         {"MoveTo 0 0", "LineTo 2 2", "MoveTo 5 7", "LineTo 7 9", "MoveTo 11 14", "LineTo 13 16",
          "MoveTo 16 22", "LineTo 18 24", "MoveTo 22 29", "LineTo 24 31", "MoveTo 27 36",
          "LineTo 29 38"}},
    };
    for (const Cas& c : cas) {
        HDC dc = win16::CreateRecordingDC();
        TraitTirete(dc, 0, 0, c.x2, c.y2);
        EXPECT_EQ(win16::RecordedCalls(dc), c.attendus) << c.x2 << " " << c.y2;
        DeleteDC(dc);
    }
}

// The zones of a 400 by 300 window under a narrowed area, a tall band and a scale.
TEST(PainterCases, ZonesUnderNarrowingAndScaling) {
    struct Cas {
        const char* quoi;
        int bande;
        bool copie, imageLimitee;
        Real6 echelle; // 0: not scaled
        std::array<int, 4> dessin, affichage, figure;
        std::array<int, 4> loin; // a cadre far beyond the window, its top raised to the band's
    };
    const Cas cas[] = {
        {"bande au-dessus de l'image limitee",
         20,
         true,
         true,
         0,
         {40, 30, 360, 270},
         {40, 30, 360, 18},
         {40, 30, 360, 270},
         {40, 30, 360, 270}},
        {"bande plus haute que la fenetre",
         500,
         false,
         false,
         0,
         {0, 0, 400, 300},
         {0, 0, 400, 300},
         {0, 502, 400, 300},
         {}},
        {"a l'echelle 2",
         20,
         true,
         false,
         2,
         {0, 0, 800, 600},
         {0, 0, 800, 18},
         {0, 22, 800, 600},
         {0, 44, 800, 600}},
        {"a l'echelle 2 sans bande",
         0,
         true,
         false,
         2,
         {0, 0, 800, 600},
         {0, 0, 0, 0},
         {0, 0, 800, 600},
         {0, 4, 800, 600}},
        {"a l'echelle 2 sous l'image limitee",
         20,
         true,
         true,
         2,
         {80, 60, 720, 540},
         {80, 60, 720, 18},
         {80, 60, 720, 540},
         {80, 60, 720, 540}},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.quoi);
        FigureVue f;
        const int k = f.Ajoute(19, 63, "K", {-5, 1, -1, 5}); // (50, 0, 170, 120)
        const int loin = f.Ajoute(19, 63, "L", {-3000, -3000, 3000, 3000});
        f->HauteurZoneAffichages = static_cast<std::int16_t>(c.bande);
        f->CopieEnCours = c.copie;
        f->ImageLimitee = c.imageLimitee;
        f->CoinsDoubleCadre = {0.1, 0.1, 0.9, 0.9};
        f->TableDessins->ZoneAffichage = {};
        Peinture().EchelleActive = c.echelle > 0;
        Peinture().FacteurEchelle = c.echelle > 0 ? c.echelle : 1;
        CalculeZones(*f);
        Peinture().EchelleActive = false;
        Peinture().FacteurEchelle = 1;
        const auto& t = *f->TableDessins;
        EXPECT_EQ(Rect(t.ZoneDessin), c.dessin);
        EXPECT_EQ(Rect(t.ZoneAffichage), c.affichage);
        EXPECT_EQ(Rect(t.ZoneFigure), c.figure);
        // A cadre far beyond the 16-bit range covers the figure area, not a wrapped part of it.
        const auto& cl = t.ClipCadres[std::size_t(loin)];
        if (c.bande < 300) {
            ASSERT_FALSE(cl.Vide);
            EXPECT_EQ(Rect(cl.Rectangle), c.loin);
        } else {
            EXPECT_TRUE(cl.Vide);
        }
        if (c.echelle == 2 && !c.imageLimitee) {
            ASSERT_FALSE(t.ClipCadres[std::size_t(k)].Vide);
            EXPECT_EQ(Rect(t.ClipCadres[std::size_t(k)].Rectangle),
                      (std::array<int, 4>{100, 2 * (c.bande + 2), 340, 240}));
        }
    }
}

// Which cadre narrows the drawing area: a copy's own, a print's own, and the
// limited image before either.
TEST(PainterCases, DrawingAreaOfACopyOrAPrint) {
    struct Cas {
        const char* quoi;
        bool copie, impression, imageLimitee;
        bool cadreCopie, cadreImpression;
        std::array<int, 4> dessin;
    };
    for (const Cas& c :
         {Cas{"copie, cadre d'impression seul", true, false, false, false, true, {0, 0, 400, 300}},
          Cas{"impression, son cadre", false, true, false, false, true, {50, 0, 170, 120}},
          Cas{"copie, son cadre", true, false, false, true, false, {50, 0, 170, 120}},
          Cas{"image limitee avant le cadre", true, false, true, true, false, {40, 30, 360, 270}},
          Cas{"ecran, cadre ignore", false, false, false, true, true, {0, 0, 400, 300}}}) {
        SCOPED_TRACE(c.quoi);
        FigureVue f;
        const int k = f.Ajoute(19, 63, "K", {-5, 1, -1, 5}); // (50, 0, 170, 120)
        f->CopieEnCours = c.copie;
        f->ImpressionEnCours = c.impression;
        f->ImageLimitee = c.imageLimitee;
        f->CoinsDoubleCadre = {0.1, 0.1, 0.9, 0.9};
        f->CadreCopie = c.cadreCopie ? static_cast<std::uint8_t>(k) : 0;
        f->CadreImpression = c.cadreImpression ? static_cast<std::uint8_t>(k) : 0;
        CalculeZoneDessin(*f);
        EXPECT_EQ(Rect(f->TableDessins->ZoneDessin), c.dessin);
        f->CopieEnCours = f->ImpressionEnCours = false;
    }
}

// Shapes clipped by computation to the figure area under a band of 20: (0, 22, 400, 300).
TEST(PainterCases, ShapesClippedByComputation) {
    struct Cas {
        const char* quoi;
        std::function<int(FigureVue&)> objet;
        Appels attendus; // the drawing calls, in order
    };
    const auto px = [](FigureVue& f, int x, int y) {
        return std::pair{XFigure(*f, static_cast<std::int16_t>(x)),
                         YFigure(*f, static_cast<std::int16_t>(y))};
    };
    const auto rectangle = [&](int x1, int y1, int x2, int y2, std::uint16_t style) {
        return [=](FigureVue& f) {
            const auto [a, b] = px(f, x1, y1);
            const auto [c, d] = px(f, x2, y2);
            return f.Ajoute(11, 62, "r", {a, b, c, d}, {}, style);
        };
    };
    const auto polygone = [](std::vector<std::pair<Real6, Real6>> sommets, std::uint16_t style) {
        return [=](FigureVue& f) {
            const int i = f.Ajoute(12, 60, "p", {}, {}, style);
            auto& o = f->ObjetsFigure[std::size_t(i)];
            o.PremierPoint = static_cast<std::uint16_t>(f->PointsUtilises + 1);
            o.NombrePoints = static_cast<std::uint16_t>(sommets.size());
            for (std::size_t k = 0; k < sommets.size(); ++k)
                CodePointTrace(sommets[k].first, sommets[k].second, k == 0,
                               f->BlocPoints[f->PointsUtilises++]);
            return i;
        };
    };
    const Cas cas[] = {
        {"rectangle plein a cheval sur la bande",
         rectangle(10, 20, 110, 90, kStyleRempli),
         {"MoveTo 110 22", "LineTo 110 90", "MoveTo 110 90", "LineTo 10 90", "MoveTo 10 90",
          "LineTo 10 22", "Rectangle 11 23 110 90"}},
        {"rectangle plein, coins inverses",
         rectangle(110, 90, 10, 20, kStyleRempli),
         {"MoveTo 110 90", "LineTo 10 90", "MoveTo 10 90", "LineTo 10 22", "MoveTo 110 22",
          "LineTo 110 90", "Rectangle 11 23 110 90"}},
        {"rectangle plein hors de la zone", rectangle(10, 0, 110, 10, kStyleRempli), {}},
        {"point fin sur le bord gauche",
         [](FigureVue& f) {
             return f.Ajoute(1, 1, "P", {XFigure(*f, 0), YFigure(*f, 100)}, {},
                             kFine | kStyleBit11);
         },
         {}},
        {"point fin juste dedans",
         [](FigureVue& f) {
             return f.Ajoute(1, 1, "P", {XFigure(*f, 1), YFigure(*f, 100)}, {},
                             kFine | kStyleBit11);
         },
         {"SetPixel 1 100 0"}},
        {"triangle vide: ses trois cotes",
         polygone({{10, 50}, {100, 50}, {50, 100}}, 0),
         {"MoveTo 10 50", "LineTo 100 50", "MoveTo 100 50", "LineTo 50 100", "MoveTo 50 100",
          "LineTo 10 50"}},
        {"triangle plein dans la bande", polygone({{10, 2}, {100, 2}, {50, 15}}, kStyleRempli), {}},
        {"triangle plein dans la zone",
         polygone({{10, 50}, {100, 50}, {50, 100}}, kStyleRempli),
         {"Polygon 10 50 100 50 50 100"}},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.quoi);
        FigureVue f;
        f->HauteurZoneAffichages = 20;
        CalculeZones(*f);
        const int i = c.objet(f);
        f.Prepare();
        const Appels appels = Enregistre(f, [&] {
            Peinture().DecoupageLogiciel = true;
            PeintObjet(*f, i);
            Peinture().DecoupageLogiciel = false;
        });
        EXPECT_EQ(Traces(appels), c.attendus);
    }
}

// Half-planes clipped by computation: an open border is never outlined.
TEST(PainterCases, HalfPlanesClippedByComputation) {
    struct Cas {
        const char* quoi;
        bool rempli, ferme;
        bool polygone, contour;
    };
    for (const Cas& c : {Cas{"ouvert, vide", false, false, false, false},
                         Cas{"ferme, vide", false, true, false, true},
                         Cas{"ouvert, plein", true, false, true, false},
                         Cas{"ferme, plein", true, true, true, true}}) {
        SCOPED_TRACE(c.quoi);
        FigureVue f;
        const int h = f.Ajoute(21, 117, "h", {0, -1, 1, 0.5}, {},
                               static_cast<std::uint16_t>((c.rempli ? kStyleRempli : 0) | 4));
        f->ObjetsFigure[std::size_t(h)].Drapeaux = c.ferme ? kDrapeauBloque : 0;
        f.Prepare();
        const Appels appels = Enregistre(f, [&] {
            Peinture().DecoupageLogiciel = true;
            PeintObjet(*f, h);
            Peinture().DecoupageLogiciel = false;
        });
        EXPECT_EQ(Contient(appels, "Polygon"), c.polygone);
        EXPECT_EQ(Contient(appels, "LineTo"), c.contour);
        if (c.contour && c.rempli) {
            EXPECT_TRUE(Contient(appels, "SelectObject pen 0 2 0x0000FF"));
        }
    }
}

// Traces: painted whatever the last object painted or an empty cadre, and the
// recording count held once it passes 600.
TEST(PainterCases, TracesOfAFigure) {
    struct Cas {
        const char* quoi;
        std::uint16_t nombre, nombreApres;
        bool tampon, cadreVide;
        int dernier; // last object painted (0: all)
        std::uint16_t styleTrace;
        Appels attendus;
    };
    const Cas cas[] = {
        {"au-dela de 600", 700, 501, true, false, 0, 4, {"MoveTo 10 50", "LineTo 100 50"}},
        {"au-dela de 600, sans tampon", 700, 700, false, false, 0, 4, {}},
        {"apres le dernier objet peint",
         10,
         10,
         true,
         false,
         9,
         4,
         {"MoveTo 10 50", "LineTo 100 50"}},
        {"cadre vide", 10, 10, true, true, 0, 4, {"MoveTo 10 50", "LineTo 100 50"}},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.quoi);
        FigureVue f;
        const int k = f.Ajoute(19, 63, "K", {-5, 1, -1, 5}); // 9
        const int a = f.Ajoute(1, 1, "A", {-6, -2}, {}, kStyleBit11);
        const int b = f.Ajoute(1, 1, "B", {-5, -2}, {}, kStyleBit11);
        const int s = f.Ajoute(2, 47, "", {}, {a, b}, c.styleTrace);
        f->ObjetsFigure[std::size_t(s)].CadreLimite = static_cast<std::uint8_t>(k);
        f->ObjetsFigure[std::size_t(k)].NonValide = c.cadreVide;
        f->HistoriqueActif = c.dernier != 0;
        f->ObjetHistorique = static_cast<std::uint8_t>(c.dernier);
        f.Prepare();
        f->TableTraces = new TableTracesFigure;
        f->TableTraces->NombreEnregistrements = c.nombre;
        if (c.tampon) {
            auto t = AlloueTamponTrace(2);
            std::get<std::vector<DessinQuatre>>(t->Entrees)[0] = {10, 50, 100, 50};
            t->Nombre = 1;
            f->TableTraces->Tampons[std::size_t(s)] = std::move(t);
        }
        const Appels appels = Enregistre(f, [&] { PeintFigure(*f); });
        EXPECT_EQ(f->TableTraces->NombreEnregistrements, c.nombreApres);
        // The trace comes first, clipped to the cadre or, when it is empty, to the figure area.
        Appels traces = Traces(appels);
        traces.resize(std::min<std::size_t>(traces.size(), c.attendus.size()));
        EXPECT_EQ(traces, c.attendus);
        if (c.tampon) {
            EXPECT_TRUE(Contient(appels, c.cadreVide ? "SelectClipRgn region 0 0 400 300"
                                                     : "SelectClipRgn region 50 2 170 120"));
        }
        // The segment itself is hidden by its empty cadre or by the last object painted.
        EXPECT_EQ(std::count_if(appels.begin(), appels.end(),
                                [](const std::string& x) { return x.rfind("LineTo", 0) == 0; }),
                  c.tampon ? (c.cadreVide || c.dernier ? 1 : 2)
                           : (c.cadreVide || c.dernier ? 0 : 1));
        f->HistoriqueActif = false;
        LibereTableTraces(f->TableTraces);
    }
}

// A printed paint: paper white, the colour letter of the options in force, and the
// figure's own settings back after (black and white always off).
TEST(PainterCases, PrintedColoursAndSettingsAfter) {
    struct Cas {
        const char* quoi;
        bool fondNoir, noirEtBlancAvant, imageLimitee;
        const char *modeImpression, *modeImage;
        std::string encre, rouge; // pens of a colour-0 and a colour-4 segment
    };
    for (const Cas& c :
         {Cas{"fond noir", true, false, false, "CU", "CU", "0x000000", "0x0000FF"},
          Cas{"noir et blanc", false, false, false, "NU", "CU", "0x000000", "0x000000"},
          Cas{"image limitee en couleurs", false, false, true, "NU", "CU", "0x000000", "0x0000FF"},
          Cas{"couleurs, image limitee pas en jeu", false, false, false, "CU", "NU", "0x000000",
              "0x0000FF"},
          Cas{"noir et blanc avant", false, true, false, "CU", "CU", "0x000000", "0x0000FF"}}) {
        SCOPED_TRACE(c.quoi);
        FigureVue f;
        const int a = f.Ajoute(1, 1, "A", {-2, 0}, {}, kStyleBit11);
        const int b = f.Ajoute(1, 1, "B", {2, 0}, {}, kStyleBit11);
        const int d = f.Ajoute(1, 1, "D", {2, -2}, {}, kStyleBit11);
        f.Ajoute(2, 47, "", {}, {a, b}, 0);
        f.Ajoute(2, 47, "", {}, {b, d}, 4);
        f->FondBlanc = !c.fondNoir;
        f->NoirEtBlanc = c.noirEtBlancAvant;
        f->ImageLimitee = c.imageLimitee;
        f->CoinsDoubleCadre = {0, 0, 1, 1};
        f->ModeImpression = core::CountedString<2>::from(c.modeImpression, core::Overflow::Cut);
        f->ModeDoubleCadre = core::CountedString<2>::from(c.modeImage, core::Overflow::Cut);
        f->MillimetresImpression = f->MillimetresDoubleCadre = 10;
        f.Prepare();
        const Appels appels = Enregistre(f, [&] {
            SetMapMode(f->ContexteDessin, MM_ANISOTROPIC);
            SetWindowExt(f->ContexteDessin, 400, 300);
            f->ImpressionEnCours = true;
            PeintFigure(*f);
        });
        EXPECT_TRUE(Contient(appels, "SelectObject pen 0 1 " + c.encre));
        EXPECT_TRUE(Contient(appels, "SelectObject pen 0 1 " + c.rouge));
        EXPECT_FALSE(f->ImpressionEnCours || f->NoirEtBlanc || Peinture().DecoupageLogiciel ||
                     Peinture().EchelleActive);
        EXPECT_EQ(f->FondBlanc, !c.fondNoir);
        EXPECT_EQ(Rect(f->TableDessins->ZoneDessin), (std::array<int, 4>{0, 0, 400, 300}));
    }
}

// The band in a copy scaled by 2: a white strip as wide as the scaled window and as
// high as on the screen, its two lines at the band's own height.
TEST(PainterCases, BandOfAScaledCopy) {
    FigureVue f;
    f->HauteurZoneAffichages = 20;
    f.Prepare();
    const Appels appels = Enregistre(f, [&] {
        f->CopieEnCours = true;
        auto& m = Peinture();
        m.DecoupageLogiciel = m.EchelleActive = true;
        m.FacteurEchelle = 2;
        CalculeZones(*f);
        PeintFigure(*f);
        m.DecoupageLogiciel = m.EchelleActive = false;
        m.FacteurEchelle = 1;
        f->CopieEnCours = false;
        CalculeZones(*f);
    });
    EXPECT_TRUE(Contient(appels, "SetBkMode 1"));
    EXPECT_FALSE(Contient(appels, "SelectClipRgn region"));
    const Appels attendus = {"Rectangle 0 0 800 22", "MoveTo 0 19", "LineTo 800 19", "MoveTo 0 21",
                             "LineTo 800 21"};
    Appels bande = Traces(appels);
    bande.erase(std::remove_if(bande.begin(), bande.end(),
                               [&](const std::string& x) {
                                   return std::find(attendus.begin(), attendus.end(), x) ==
                                          attendus.end();
                               }),
                bande.end());
    EXPECT_EQ(bande, attendus);
}

// Where a point's name goes when the figure is scaled by 2: in a copy at the scaled
// point plus the name's own offset, in a drawing into a given context scaled whole.
TEST(PainterCases, NameOfAScaledPoint) {
    for (const bool copie : {true, false}) {
        SCOPED_TRACE(copie);
        FigureVue f;
        const int a = f.Ajoute(1, 1, "A", {0, 0}, {}, kFine);
        f.Prepare();
        auto& p = f->TableDessins->Dessins[std::size_t(a)]->as<DessinPoint>();
        p.X = 100, p.Y = 50, p.XNom = 108, p.YNom = 40;
        const Appels appels = Enregistre(f, [&] {
            f->CopieEnCours = copie;
            auto& m = Peinture();
            m.EchelleActive = true;
            m.FacteurEchelle = 2;
            PeintObjet(*f, a);
            m.EchelleActive = false;
            m.FacteurEchelle = 1;
            f->CopieEnCours = false;
        });
        EXPECT_TRUE(Contient(appels, "SetPixel 200 100"));
        EXPECT_TRUE(Contient(appels, copie ? "TextOut 208 90" : "TextOut 216 80"));
    }
}

// A scaled curve takes its points' sub-pixel positions, not the rounded pixels.
TEST(PainterCases, ScaledCurveUsesSubPixelPositions) {
    FigureVue f;
    const int k = f.Ajoute(16, 58, "k", {0, 1}, {}, 0); // points not joined
    f.Echantillons(k, {{10.375, 20.625}});
    f.Prepare();
    const Appels appels = Enregistre(f, [&] {
        Peinture().EchelleActive = true;
        Peinture().FacteurEchelle = 2;
        PeintObjet(*f, k);
        Peinture().EchelleActive = false;
        Peinture().FacteurEchelle = 1;
    });
    EXPECT_EQ(Traces(appels), (Appels{"MoveTo 21 41", "LineTo 21 41"}));
}

// Printing with no usable base (a figure scale of 0 for a size per unit) still maps
// the page with a finite, positive factor.
TEST(PainterCases, PrintMappingWithoutAScale) {
    FigureVue f;
    f.Prepare();
    f->ModeImpression = core::CountedString<2>::from("CU", core::Overflow::Cut);
    f->MillimetresImpression = 10;
    const Real6 echelle = f->Echelle;
    f->Echelle = 0;
    Enregistre(f, [&] {
        SetMapMode(f->ContexteDessin, MM_ANISOTROPIC);
        SetWindowExt(f->ContexteDessin, 400, 300);
        f->ImpressionEnCours = true;
        CalculeZoneDessin(*f);
        PrepareImpression(*f);
        const DWORD ext = GetWindowExt(f->ContexteDessin);
        EXPECT_GT(LOWORD(ext), 0);
        EXPECT_GT(HIWORD(ext), 0);
        f->ImpressionEnCours = false;
    });
    EXPECT_TRUE(std::isfinite(Peinture().FacteurEchelle) && Peinture().FacteurEchelle > 0);
    Peinture().FacteurEchelle = 1;
    Peinture().EchelleActive = false;
    f->Echelle = echelle;
}

// Pens of lines in a copy and a print: dotted lines are dashed by hand (one device
// pixel wide on paper), and a curve is never dotted.
TEST(PainterCases, PensOfCopiesPrintsAndCurves) {
    enum Peinture_ { Ecran, Copie, Impression };
    struct Cas {
        const char* quoi;
        Peinture_ ou;
        bool courbe;
        std::uint16_t style;
        std::string crayon;
        bool tirets; // drawn as several hand-drawn pieces
    };
    for (const Cas& c :
         {Cas{"pointille copie", Copie, false, kStyleTirete | 4, "pen 0 1 0x0000FF", true},
          Cas{"pointille epais imprime", Impression, false, kStyleTirete | kStyleEpais | 4,
              "pen 0 0 0x0000FF", true},
          Cas{"epais imprime", Impression, false, kStyleEpais | 4, "pen 0 2 0x0000FF", false},
          Cas{"courbe pointillee epaisse", Ecran, true,
              kStyleBit11 | kStyleTirete | kStyleEpais | 4, "pen 0 1 0x0000FF", false},
          Cas{"courbe epaisse", Ecran, true, kStyleBit11 | kStyleEpais | 4, "pen 0 2 0x0000FF",
              false}}) {
        SCOPED_TRACE(c.quoi);
        FigureVue f;
        if (c.courbe) {
            const int k = f.Ajoute(16, 58, "k", {0, 2}, {}, c.style);
            f.Echantillons(k, {{20, 150}, {380, 150}});
        } else {
            const int a = f.Ajoute(1, 1, "A", {-6, 0}, {}, kStyleBit11);
            const int b = f.Ajoute(1, 1, "B", {6, 0}, {}, kStyleBit11);
            f.Ajoute(2, 47, "", {}, {a, b}, c.style);
        }
        f->ModeImpression = core::CountedString<2>::from("CF", core::Overflow::Cut);
        f->MillimetresImpression = 100;
        f.Prepare();
        const Appels appels = Enregistre(f, [&] {
            SetMapMode(f->ContexteDessin, MM_ANISOTROPIC);
            SetWindowExt(f->ContexteDessin, 400, 300);
            f->CopieEnCours = c.ou == Copie;
            f->ImpressionEnCours = c.ou == Impression;
            Peinture().DecoupageLogiciel = c.ou == Copie;
            PeintFigure(*f);
            Peinture().DecoupageLogiciel = false;
            f->CopieEnCours = false;
        });
        EXPECT_TRUE(Contient(appels, "SelectObject " + c.crayon));
        const auto traits = std::count_if(appels.begin(), appels.end(), [](const std::string& x) {
            return x.rfind("LineTo", 0) == 0;
        });
        // The print adds its frame, four sides.
        EXPECT_EQ(traits > (c.ou == Impression ? 5 : 1), c.tirets) << traits;
        EXPECT_FALSE(Peinture().TiretsManuels || Peinture().TiretCourant);
    }
}

// A traced point is repainted with its mark's pen at every stored position.
TEST(PainterCases, TracedPointsByTheirMark) {
    struct Cas {
        std::uint16_t marque;
        Appels attendus;
    };
    for (const Cas& c :
         {Cas{kFine, {"SetPixel 10 50", "SetPixel 20 60"}},
          Cas{kNormale, {"MoveTo 10 50", "LineTo 10 50", "MoveTo 20 60", "LineTo 20 60"}},
          // Without a mark, a pen of width 0: one-pixel dots.
          Cas{0, {"MoveTo 10 50", "LineTo 10 50", "MoveTo 20 60", "LineTo 20 60"}}}) {
        SCOPED_TRACE(c.marque);
        FigureVue f;
        const int a =
            f.Ajoute(1, 1, "A", {0, 0}, {}, static_cast<std::uint16_t>(c.marque | kStyleBit11));
        f.Prepare();
        f->TableDessins->Dessins[std::size_t(a)].reset();
        f->TableTraces = new TableTracesFigure;
        auto t = AlloueTamponTrace(1);
        auto& v = std::get<std::vector<Pixel16>>(t->Entrees);
        v[0] = {10, 50}, v[1] = {20, 60};
        t->Nombre = 2;
        f->TableTraces->Tampons[std::size_t(a)] = std::move(t);
        Appels traces = Traces(Enregistre(f, [&] { PeintFigure(*f); }));
        for (auto& x : traces)
            if (x.rfind("SetPixel", 0) == 0)
                x = x.substr(0, x.rfind(' '));
        EXPECT_EQ(traces, c.attendus);
        LibereTableTraces(f->TableTraces);
    }
}

// The clip each object gets on the screen under a band of 20: the figure area, the
// band for a display, and the region moved by the offset a caller asks for.
TEST(PainterCases, ClipOfEachObject) {
    struct Cas {
        const char* quoi;
        bool affichage, decalage;
        Appels attendus;
    };
    for (const Cas& c : {Cas{"segment", false, false, {"SelectClipRgn region 0 22 400 300"}},
                         Cas{"affichage", true, false, {"SelectClipRgn region 0 0 400 18"}},
                         Cas{"decale",
                             false,
                             true,
                             {"SelectClipRgn region 0 22 400 300", "OffsetClipRgn 15 -5"}}}) {
        SCOPED_TRACE(c.quoi);
        FigureVue f;
        f->HauteurZoneAffichages = 20;
        CalculeZones(*f);
        const int a = f.Ajoute(1, 1, "A", {-2, 0}, {}, kStyleBit11);
        const int b = f.Ajoute(1, 1, "B", {2, 0}, {}, kStyleBit11);
        const int s = f.Ajoute(2, 47, "", {}, {a, b}, 0);
        const int d = f.Ajoute(17, 96, "", {5, 5, 1}, {f.Ajoute(8, 115, "k", {2.5})});
        f.Prepare();
        const Appels appels = Enregistre(f, [&] {
            auto& m = Peinture();
            m.DecalageDecoupage = c.decalage;
            m.DecalageX = 15, m.DecalageY = -5;
            PeintObjet(*f, c.affichage ? d : s);
            m.DecalageDecoupage = false;
            m.DecalageX = m.DecalageY = 0;
        });
        Appels clips;
        for (const auto& x : appels)
            if (x.rfind("SelectClipRgn", 0) == 0 || x.rfind("OffsetClipRgn", 0) == 0)
                clips.push_back(x);
        EXPECT_EQ(clips, c.attendus);
    }
}

// A circle across the figure area's edge, clipped by computation: its visible arcs,
// and when filled the chords and the polygon between them under a null pen.
TEST(PainterCases, CircleAcrossTheEdgeClippedByComputation) {
    for (const bool rempli : {false, true}) {
        SCOPED_TRACE(rempli);
        FigureVue f;
        const int c =
            f.Ajoute(5, 48, "c", {6.5, 0, 1.5}, {}, rempli ? kStyleRempli : 0); // across x = 400
        f.Prepare();
        const Appels appels = Enregistre(f, [&] {
            Peinture().DecoupageLogiciel = true;
            PeintObjet(*f, c);
            Peinture().DecoupageLogiciel = false;
        });
        EXPECT_FALSE(Contient(appels, "Ellipse"));
        EXPECT_TRUE(Contient(appels, "Arc "));
        EXPECT_EQ(Contient(appels, "Chord"), rempli);
        EXPECT_EQ(Contient(appels, "SelectObject pen 5"), rempli) << "the null pen";
    }
}

// Only the calls that draw, arcs and pies included.
Appels Dessins(const Appels& a) {
    Appels out;
    for (const auto& x : a)
        for (const char* p : {"MoveTo", "LineTo", "SetPixel", "Rectangle", "Polygon", "Ellipse",
                              "Arc ", "Pie", "Chord"})
            if (x.rfind(p, 0) == 0)
                out.push_back(x);
    return out;
}

// Circles, arcs, rectangles and polygons clipped by the context's own region: one
// call each on the record's pixels, scaled first when the paint is.
TEST(PainterCases, ShapesDrawnWhole) {
    struct Cas {
        const char* quoi;
        std::uint8_t genre, code;
        std::initializer_list<Real6> valeurs;
        std::uint16_t style;
        Real6 echelle; // 0: not scaled
        Appels attendus;
    };
    const Cas cas[] = {
        {"cercle", 5, 48, {0, 0, 1}, 0, 0, {"Ellipse 50 60 150 160"}},
        {"cercle a l'echelle 2", 5, 48, {0, 0, 1}, 0, 2, {"Ellipse 100 120 300 320"}},
        {"arc",
         6,
         55,
         {0, 0, 1.5, 0, 135, 1.5, 0, -1, 0},
         0,
         0,
         {"Arc 50 60 150 160 150 110 100 60"}},
        {"secteur",
         6,
         55,
         {0, 0, 1.5, 0, 135, 1.5, 0, -1, 0},
         kStyleRempli,
         0,
         {"Pie 50 60 150 160 150 110 100 60"}},
        {"rectangle plein", 11, 62, {2, 1, 4, -0.5}, kStyleRempli, 0, {"Rectangle 10 20 50 60"}},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.quoi);
        FigureVue f;
        const int i = f.Ajoute(c.genre, c.code, "o", c.valeurs, {}, c.style);
        f.Prepare();
        auto& d = *f->TableDessins->Dessins[std::size_t(i)];
        if (c.genre == 6) {
            auto& a = d.as<DessinArc>();
            a.Boite = {50, 60, 150, 160};
            a.X3 = 150, a.Y3 = 110, a.X4 = 100, a.Y4 = 60;
        } else {
            auto& q = d.as<DessinQuatre>();
            if (c.genre == 5)
                q = {50, 60, 150, 160};
            else
                q = {10, 20, 50, 60};
        }
        const Appels appels = Enregistre(f, [&] {
            Peinture().EchelleActive = c.echelle > 0;
            Peinture().FacteurEchelle = c.echelle > 0 ? c.echelle : 1;
            PeintObjet(*f, i);
            Peinture().EchelleActive = false;
            Peinture().FacteurEchelle = 1;
        });
        EXPECT_EQ(Dessins(appels), c.attendus);
    }
}

// A half-plane's fill without clipping by computation: its closed border is drawn
// with a pen of width 2 in its colour, an open one with no pen at all.
TEST(PainterCases, HalfPlaneFillByItsBorder) {
    for (const bool ferme : {true, false}) {
        SCOPED_TRACE(ferme);
        FigureVue f;
        const int h = f.Ajoute(21, 117, "h", {0, -1, 1, 0.5}, {}, kStyleRempli | 4);
        f->ObjetsFigure[std::size_t(h)].Drapeaux = ferme ? kDrapeauBloque : 0;
        f.Prepare();
        const Appels appels = Enregistre(f, [&] { PeintObjet(*f, h); });
        const auto polygone = std::find_if(appels.begin(), appels.end(), [](const std::string& x) {
            return x.rfind("Polygon", 0) == 0;
        });
        ASSERT_NE(polygone, appels.end());
        ASSERT_NE(polygone, appels.begin());
        EXPECT_EQ(*(polygone - 1),
                  ferme ? "SelectObject pen 0 2 0x0000FF" : "SelectObject pen 5 0 0x000000");
        ASSERT_NE(polygone + 1, appels.end());
        EXPECT_EQ(*(polygone + 1), "SelectObject pen 0 0 0x000000");
    }
}

// A filled polygon across the figure area's edge, clipped by computation: the
// clipped polygon under a null pen, then its outline with a pen of width 1.
TEST(PainterCases, FilledPolygonAcrossTheEdge) {
    FigureVue f;
    f->HauteurZoneAffichages = 20;
    CalculeZones(*f);
    const int p = f.Ajoute(12, 60, "p", {}, {}, kStyleRempli | 4);
    f.Echantillons(p, {{10, 10}, {100, 50}, {50, 100}});
    f.Prepare();
    const Appels appels = Enregistre(f, [&] {
        Peinture().DecoupageLogiciel = true;
        PeintObjet(*f, p);
        Peinture().DecoupageLogiciel = false;
    });
    const auto ou = [&](const std::string& debut) {
        return std::find_if(appels.begin(), appels.end(),
                            [&](const std::string& x) { return x.rfind(debut, 0) == 0; });
    };
    const auto polygone = ou("Polygon");
    ASSERT_NE(polygone, appels.end());
    EXPECT_EQ((polygone - 1)->rfind("SelectObject pen 5", 0), 0u) << *(polygone - 1);
    const auto crayon = std::find(polygone, appels.end(), "SelectObject pen 0 1 0x0000FF");
    EXPECT_LT(crayon, std::find_if(crayon, appels.end(),
                                   [](const std::string& x) { return x.rfind("LineTo", 0) == 0; }));
    EXPECT_EQ(ou("LineTo"),
              std::find_if(polygone, appels.end(),
                           [](const std::string& x) { return x.rfind("LineTo", 0) == 0; }))
        << "the outline after the fill";
    // Nothing of the outline above the figure area.
    for (const auto& x : Dessins(appels))
        if (x.rfind("MoveTo", 0) == 0 || x.rfind("LineTo", 0) == 0) {
            EXPECT_GE(std::stoi(x.substr(x.rfind(' '))), 22) << x;
        }
}

// Names clipped by computation: on the screen by the name's own anchor, in a copy
// by its point's (the name follows it at its offset).
TEST(PainterCases, NamesClippedByComputation) {
    struct Cas {
        const char* quoi;
        bool copie;
        int y, yNom;
        bool nom;
    };
    for (const Cas& c : {Cas{"ecran, nom dans la bande", false, 50, 10, false},
                         Cas{"ecran, nom dans la zone", false, 30, 40, true},
                         Cas{"copie, point dans la zone, nom dans la bande", true, 30, 10, true},
                         Cas{"copie, point sur le bord, nom dans la zone", true, 22, 40, false}}) {
        SCOPED_TRACE(c.quoi);
        FigureVue f;
        f->HauteurZoneAffichages = 20;
        CalculeZones(*f);
        const int a = f.Ajoute(1, 1, "A", {0, 0}, {}, 0);
        f.Prepare();
        auto& p = f->TableDessins->Dessins[std::size_t(a)]->as<DessinPoint>();
        p.X = 100, p.Y = static_cast<std::int16_t>(c.y), p.XNom = 108,
        p.YNom = static_cast<std::int16_t>(c.yNom);
        const Appels appels = Enregistre(f, [&] {
            f->CopieEnCours = c.copie;
            Peinture().DecoupageLogiciel = true;
            PeintObjet(*f, a);
            Peinture().DecoupageLogiciel = false;
            f->CopieEnCours = false;
        });
        EXPECT_EQ(Contient(appels, "TextOut"), c.nom);
    }
}

// The limited image's double frame is the screen's only: a copy or a print of the
// figure has none.
TEST(PainterCases, DoubleFrameOnlyOnTheScreen) {
    enum Ou { Ecran, Copie, Impression };
    for (const Ou ou : {Ecran, Copie, Impression}) {
        SCOPED_TRACE(ou);
        FigureVue f;
        f->ImageLimitee = true;
        f->CoinsDoubleCadre = {0.1, 0.1, 0.9, 0.9};
        f.Prepare();
        const Appels appels = Enregistre(f, [&] {
            SetMapMode(f->ContexteDessin, MM_ANISOTROPIC);
            SetWindowExt(f->ContexteDessin, 400, 300);
            f->CopieEnCours = ou == Copie;
            f->ImpressionEnCours = ou == Impression;
            PeintFigure(*f);
            f->CopieEnCours = false;
        });
        // Its inner frame, 2 pixels inside the outer one.
        EXPECT_EQ(Contient(appels, "Rectangle 42 32 358 268") || Contient(appels, "MoveTo 42 32"),
                  ou == Ecran);
    }
}

// The clip of an object limited to a cadre: the cadre's rectangle; an empty cadre
// hides the object, except in the erase, which covers its old drawing.
TEST(PainterCases, ObjectLimitedToACadre) {
    struct Cas {
        const char* quoi;
        bool cadreVide, efface;
        bool trait;
    };
    for (const Cas& c : {Cas{"cadre", false, false, true}, Cas{"cadre vide", true, false, false},
                         Cas{"cadre vide, effacement", true, true, true}}) {
        SCOPED_TRACE(c.quoi);
        FigureVue f;
        const int k = f.Ajoute(19, 63, "K", {-5, 1, -1, 5}); // (50, 0, 170, 120)
        const int a = f.Ajoute(1, 1, "A", {-6, -2}, {}, kStyleBit11);
        const int b = f.Ajoute(1, 1, "B", {-5, -2}, {}, kStyleBit11);
        const int s = f.Ajoute(2, 47, "", {}, {a, b}, 0);
        f->ObjetsFigure[std::size_t(s)].CadreLimite = static_cast<std::uint8_t>(k);
        f->ObjetsFigure[std::size_t(k)].NonValide = c.cadreVide;
        f.Prepare();
        const Appels appels = Enregistre(f, [&] {
            f->TableDessins->DessinEnPlace = c.efface;
            PeintObjet(*f, s);
            f->TableDessins->DessinEnPlace = false;
        });
        EXPECT_EQ(Contient(appels, "LineTo"), c.trait);
        if (!c.cadreVide) {
            EXPECT_TRUE(Contient(appels, "SelectClipRgn region 50 2 170 120"));
        }
    }
}

// With thick lines, a display's texts are of VANTREL size 4 type 2, a point's name
// and a frame's letters of size 3 type 2; the size goes back to 0, 0 after.
TEST(PainterCases, TextSizesWithThickLines) {
    const auto fonte = [](int taille) {
        HDC dc = win16::CreateRecordingDC();
        SETFONTTAILLEETTYPE(std::uint8_t(taille), std::uint8_t(taille ? 2 : 0));
        const auto t = core::CountedString<80>::from("x", core::Overflow::Cut);
        EMESSG(dc, t.data(), 0, 0);
        SETFONTTAILLEETTYPE(0, 0);
        std::string font;
        for (const auto& x : win16::RecordedCalls(dc)) {
            if (x.rfind("SelectObject font", 0) == 0)
                font = x;
            if (x.rfind("TextOut", 0) == 0)
                break;
        }
        DeleteDC(dc);
        return font;
    };
    struct Cas {
        const char* quoi;
        bool epais;
        int objet; // 0: the display, 1: the point, 2: a frame with numeric marks
        int taille;
    };
    for (const Cas& c :
         {Cas{"affichage", true, 0, 4}, Cas{"nom", true, 1, 3}, Cas{"repere", true, 2, 3},
          Cas{"affichage, traits fins", false, 0, 0}, Cas{"nom, traits fins", false, 1, 0}}) {
        SCOPED_TRACE(c.quoi);
        FigureVue f;
        f->HauteurZoneAffichages = 80;
        CalculeZones(*f);
        const int a = f.Ajoute(1, 1, "A", {0, 0}, {}, 0);
        const int d = f.Ajoute(17, 96, "", {5, 5, 1}, {f.Ajoute(8, 115, "k", {2.5})});
        const int r =
            f.Ajoute(7, 92, "R", {0, 0, 1, 0, 0, 1, -3, 3, -2, 2, 1, 1}, {}, kStyleRempli);
        f->TraitsEpais = c.epais;
        f.Prepare();
        const int i = c.objet == 0 ? d : c.objet == 1 ? a : r;
        ASSERT_TRUE(f->TableDessins->Dessins[std::size_t(i)]);
        const Appels appels = Enregistre(f, [&] { PeintObjet(*f, i); });
        std::string font;
        for (const auto& x : appels) {
            if (x.rfind("SelectObject font", 0) == 0)
                font = x;
            if (x.rfind("TextOut", 0) == 0)
                break;
        }
        ASSERT_TRUE(Contient(appels, "TextOut"));
        if (c.taille) {
            EXPECT_EQ(font, fonte(c.taille));
        } else {
            EXPECT_TRUE(font.empty() || font == fonte(0)) << font;
        }
        EXPECT_EQ(GETFONTTAILLE(), 0);
        EXPECT_EQ(GETFONTTYPE(), 0);
    }
}

// The drawing area's width counts one pixel more only when it is narrower than
// the window.
TEST(PainterCases, WidthOfTheDrawingArea) {
    struct Cas {
        std::array<Real6, 4> coins;
        int largeur, hauteur;
    };
    for (const Cas& c : {Cas{{0, 0, 0.9975, 1}, 400, 301}, Cas{{0.0025, 0, 0.9975, 1}, 400, 301},
                         Cas{{0, 0, 1, 1}, 401, 301}}) {
        FigureVue f;
        f->CopieEnCours = true;
        f->ImageLimitee = true;
        f->CoinsDoubleCadre = c.coins;
        CalculeZoneDessin(*f);
        EXPECT_EQ((std::array<int, 2>{Peinture().LargeurZone, Peinture().HauteurZone}),
                  (std::array<int, 2>{c.largeur, c.hauteur}))
            << c.coins[0] << " " << c.coins[2];
        f->CopieEnCours = false;
    }
}

// What a point shows: its mark when it has one, its name when names are shown
// and its own is.
TEST(PainterCases, MarkAndNameOfAPoint) {
    struct Cas {
        const char* quoi;
        std::uint16_t style;
        bool nomsAffiches;
        bool marque, nom;
    };
    for (const Cas& c : {Cas{"sans marque", 0, true, false, true},
                         Cas{"noms caches", kNormale, false, true, false},
                         Cas{"nom cache", kNormale | kStyleBit11, true, true, false}}) {
        SCOPED_TRACE(c.quoi);
        FigureVue f;
        const int a = f.Ajoute(1, 1, "A", {0, 0}, {}, c.style);
        f->NomsPointsAffiches = c.nomsAffiches;
        f.Prepare();
        const Appels appels = Enregistre(f, [&] { PeintObjet(*f, a); });
        EXPECT_EQ(Contient(appels, "LineTo 200 150"), c.marque);
        EXPECT_EQ(Contient(appels, "TextOut"), c.nom);
    }
}

// Traces take the object's current colour, black in black and white, and are
// dashed by hand in a copy like the object.
TEST(PainterCases, PensOfTraces) {
    struct Cas {
        const char* quoi;
        bool noirEtBlanc, copie;
        std::uint16_t style;
        std::string crayon;
        std::size_t traits;
    };
    for (const Cas& c :
         {Cas{"couleur", false, false, 4, "pen 0 1 0x0000FF", 1},
          Cas{"noir et blanc", true, false, 4, "pen 0 1 0x000000", 1},
          Cas{"pointille copie", false, true, kStyleTirete | 4, "pen 0 1 0x0000FF", 10}}) {
        SCOPED_TRACE(c.quoi);
        FigureVue f;
        const int a = f.Ajoute(1, 1, "A", {-6, -2}, {}, kStyleBit11);
        const int b = f.Ajoute(1, 1, "B", {-5, -2}, {}, kStyleBit11);
        const int s = f.Ajoute(2, 47, "", {}, {a, b}, c.style);
        f.Prepare();
        f->TableDessins->Dessins[std::size_t(s)].reset();
        f->TableTraces = new TableTracesFigure;
        auto t = AlloueTamponTrace(2);
        std::get<std::vector<DessinQuatre>>(t->Entrees)[0] = {10, 50, 100, 50};
        t->Nombre = 1;
        f->TableTraces->Tampons[std::size_t(s)] = std::move(t);
        f->NoirEtBlanc = c.noirEtBlanc;
        const Appels appels = Enregistre(f, [&] {
            f->CopieEnCours = c.copie;
            PeintFigure(*f);
            f->CopieEnCours = false;
        });
        EXPECT_TRUE(Contient(appels, "SelectObject " + c.crayon));
        EXPECT_EQ(static_cast<std::size_t>(std::count_if(
                      appels.begin(), appels.end(),
                      [](const std::string& x) { return x.rfind("LineTo", 0) == 0; })),
                  c.traits);
        EXPECT_FALSE(Peinture().TiretCourant);
        LibereTableTraces(f->TableTraces);
    }
}

// Without a context a paint does nothing; the next paint ends the drawing in place.
TEST(PainterCases, PaintWithoutAContextAndAfterAnInPlaceRedraw) {
    FigureVue f;
    f.Ajoute(1, 1, "A", {0, 0}, {}, kNormale);
    f.Prepare();
    f->TableDessins->DessinEnPlace = true;
    PeintFigure(*f);
    EXPECT_TRUE(f->TableDessins->DessinEnPlace);
    const Appels appels = Enregistre(f, [&] { PeintFigure(*f); });
    EXPECT_FALSE(f->TableDessins->DessinEnPlace);
    EXPECT_TRUE(Contient(appels, "SelectObject pen 0 2 0x000000")) << "painted, not erased";
}

// An object redefined as another kind (a point become a curve under the same
// number) gets a record of its new kind, painted as such.
TEST(PainterCases, ARedefinedObjectGetsARecordOfItsNewKind) {
    FigureVue f;
    const int k = f.Ajoute(1, 1, "A", {0, 0}, {}, kNormale);
    f.Prepare();
    ASSERT_EQ(Dessin(*f, k)->GenreDessin, kDessinPoint);
    auto& o = f->ObjetsFigure[std::size_t(k)];
    o.GenreObjet = 16, o.CodeConstruction = 58, o.EstCourbe = true;
    o.StyleObjet = kStyleBit11;
    f.Echantillons(k, {{10, 10}, {390, 290}});
    SlotValeur(*f, k, 1) = 0, SlotValeur(*f, k, 2) = 2;
    f.Prepare();
    ASSERT_EQ(Dessin(*f, k)->GenreDessin, kDessinCourbe);
    EXPECT_EQ(Dessin(*f, k)->as<DessinCourbe>().NombrePoints, 2);
    const Appels appels = Enregistre(f, [&] { PeintFigure(*f); });
    EXPECT_TRUE(Contient(appels, "LineTo 390 290"));
}

// Repaints leave no pen, brush or region behind, the limited image's frame included.
TEST(PainterCases, RepaintsLeaveNoDrawingObjectBehind) {
    FigureVue f;
    const int a = f.Ajoute(1, 1, "A", {-2, 0}, {}, kNormale);
    const int b = f.Ajoute(1, 1, "B", {2, 1}, {}, kNormale | 4);
    f.Ajoute(2, 47, "", {}, {a, b}, kStyleTirete | 2);
    f.Ajoute(5, 48, "c", {0, 0, 2}, {}, kStyleRempli | 0x10 | 1);
    const int k = f.Ajoute(19, 63, "K", {-5, -3, 5, 3});
    const int s = f.Ajoute(2, 47, "", {}, {a, b}, 0);
    f->ObjetsFigure[std::size_t(s)].CadreLimite = static_cast<std::uint8_t>(k);
    f->ImageLimitee = true;
    f->CoinsDoubleCadre = {0.1, 0.1, 0.9, 0.9};
    f->HauteurZoneAffichages = 20;
    f.Prepare();
    Surface ecran(400, 300);
    f->ContexteDessin = ecran.dc;
    PeintFigure(*f);
    const int vivants = win16::LiveGdiObjects();
    for (int n = 0; n < 20; ++n)
        PeintFigure(*f);
    EXPECT_EQ(win16::LiveGdiObjects(), vivants);
    f->ContexteDessin = nullptr;
    EXPECT_FALSE(f->CrayonChoisi || f->BrosseChoisie);
}

// Rebuilding a record in place paints the old drawing over in the background
// colour, except for a traced object (its past stays on the screen) and a point
// that did not change; a record that can no longer be drawn is erased and dropped.
TEST(PainterCases, InPlaceRebuildErasesTheOldDrawingOnlyWhenItMust) {
    struct Cas {
        const char* quoi;
        std::uint16_t traceSegment;
        bool demande; // on-demand trace mode, the segment marked
        std::function<void(FigureVue&, int a, int s)> change;
        int objet;          // 0 the point A, 1 the segment
        bool efface, reste; // old drawing painted over; a record left
    };
    const auto deplaceA = [](FigureVue& f, int a, int) { SlotValeur(*f, a, 1) += 1; };
    const Cas cas[] = {
        {"moved segment", 0, false, deplaceA, 1, true, true},
        {"moved traced segment", kStyleTrace, false, deplaceA, 1, false, true},
        {"moved segment traced on demand", 0, true, deplaceA, 1, true, true},
        {"unchanged point", 0, false, [](FigureVue&, int, int) {}, 0, false, true},
        {"point whose name moved", 0, false,
         [](FigureVue& f, int a, int) { f->ObjetsFigure[std::size_t(a)].StyleObjet |= 0x10; }, 0,
         true, true},
        {"point moved out of the window", 0, false,
         [](FigureVue& f, int a, int) { SlotValeur(*f, a, 1) = -20; }, 0, true, false},
        {"segment made invalid", 0, false,
         [](FigureVue& f, int, int s) { f->ObjetsFigure[std::size_t(s)].NonValide = true; }, 1,
         true, false},
        {"segment hidden", 0, false,
         [](FigureVue& f, int, int s) {
             f->ObjetsFigure[std::size_t(s)].StyleObjet |= kStyleCache;
         },
         1, true, false},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.quoi);
        FigureVue f;
        f->NomsPointsAffiches = true;
        const int a = f.Ajoute(1, 1, "A", {-2, 0}, {}, kNormale);
        const int b = f.Ajoute(1, 1, "B", {2, 0}, {}, kNormale | kStyleBit11);
        const int s = f.Ajoute(2, 47, "", {}, {a, b}, c.traceSegment);
        f.Prepare();
        if (c.traceSegment)
            f->TraceActive = true, InitTraces(*f);
        if (c.demande) {
            f->SelectionTrace.set(static_cast<std::size_t>(s));
            ModeTraceALaDemande(*f);
            MarqueObjetsTraces(*f);
        }
        c.change(f, a, s);
        const int i = c.objet ? s : a;
        const Appels appels = Enregistre(f, [&] {
            f->TableDessins->DessinEnPlace = true;
            CalculeDessinObjet(*f, i);
            f->TableDessins->DessinEnPlace = false;
        });
        EXPECT_EQ(!Traces(appels).empty() || Contient(appels, "TextOut"), c.efface);
        EXPECT_EQ(Dessin(*f, i) != nullptr, c.reste);
        EXPECT_EQ(DessinEnAttente, nullptr);
        if (c.demande) {
            // One drawing recorded for the marking, and the mark used up.
            EXPECT_EQ(f->TableTraces->Tampons[std::size_t(s)]->Nombre, 1);
            EXPECT_FALSE(LaisseTrace(f->ObjetsFigure[std::size_t(s)].StyleObjet));
        }
        if (f->TableTraces)
            LibereTraces(*f);
    }
}

// On demand, an object marked before it has any drawing keeps its mark until
// it has one to record.
TEST(PainterCases, AMarkOnDemandWaitsForAFirstDrawing) {
    FigureVue f;
    const int a = f.Ajoute(1, 1, "A", {-20, 0}, {}, kNormale);
    f.Prepare();
    ASSERT_FALSE(Dessin(*f, a));
    f->SelectionTrace.set(static_cast<std::size_t>(a));
    ModeTraceALaDemande(*f);
    MarqueObjetsTraces(*f);
    CalculeDessinObjet(*f, a);
    EXPECT_TRUE(LaisseTrace(f->ObjetsFigure[std::size_t(a)].StyleObjet));
    SlotValeur(*f, a, 1) = 0;
    CalculeDessinObjet(*f, a);
    ASSERT_TRUE(Dessin(*f, a));
    EXPECT_TRUE(LaisseTrace(f->ObjetsFigure[std::size_t(a)].StyleObjet)) << "nothing recorded yet";
    SlotValeur(*f, a, 1) = 1;
    CalculeDessinObjet(*f, a);
    EXPECT_FALSE(LaisseTrace(f->ObjetsFigure[std::size_t(a)].StyleObjet));
    EXPECT_EQ(f->TableTraces->Tampons[std::size_t(a)]->Nombre, 1);
    LibereTraces(*f);
}

} // namespace
} // namespace kormila
