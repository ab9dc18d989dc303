// Clipping by computation against a rectangle, and the same figure painted with
// it and with clip regions.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "clipping.h"
#include "gdi_fixture.h"
#include "view_fixture.h"
#include "win16/gdi_port.h"

namespace kormila {
namespace {

constexpr Rectangle16 kR{10, 10, 110, 60};

TEST(SoftwareClipping, Segments) {
    struct Cas {
        int x1, y1, x2, y2, resultat, rx1, ry1, rx2, ry2;
    };
    for (const Cas& c : {
             Cas{20, 20, 30, 40, 1, 20, 20, 30, 40},     // inside
             Cas{0, 30, 200, 30, 2, 10, 30, 110, 30},    // horizontal through
             Cas{50, 0, 50, 100, 2, 50, 10, 50, 60},     // vertical through
             Cas{5, 0, 5, 100, 0, 0, 0, 0, 0},           // vertical beside
             Cas{0, 70, 0, 70, 0, 0, 0, 0, 0},           // two equal ends outside
             Cas{100, 50, 200, 60, 2, 100, 50, 110, 51}, // out on the right
             Cas{100, 50, 130, 90, 2, 100, 50, 108,
                 60},                              // right of it, crossing below: the bottom edge
             Cas{110, 30, 150, 40, 0, 0, 0, 0, 0}, // the inside end on the right side
             Cas{-10, -10, 120, 120, 2, 10, 10, 60, 60}, // through a corner: the top edge first
             Cas{0, 20, 20, 0, 0, 0, 0, 0, 0},           // touching a corner only
         }) {
        int x1 = c.x1, y1 = c.y1, x2 = c.x2, y2 = c.y2;
        const int r = DecoupeSegmentPixels(kR, x1, y1, x2, y2);
        EXPECT_EQ(r, c.resultat) << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
        if (r) {
            EXPECT_EQ((std::array<int, 4>{x1, y1, x2, y2}),
                      (std::array<int, 4>{c.rx1, c.ry1, c.rx2, c.ry2}))
                << c.x1 << "," << c.y1;
        }
    }
    // Both ends outside: the two crossings, each on the rectangle.
    int x1 = 0, y1 = 0, x2 = 120, y2 = 70;
    ASSERT_EQ(DecoupeSegmentPixels(kR, x1, y1, x2, y2), 2);
    for (auto [x, y] : {std::pair{x1, y1}, std::pair{x2, y2}}) {
        EXPECT_TRUE(x >= kR.gauche && x <= kR.droite && y >= kR.haut && y <= kR.bas)
            << x << "," << y;
        EXPECT_TRUE(x == kR.gauche || x == kR.droite || y == kR.haut || y == kR.bas)
            << x << "," << y;
    }
}

std::vector<Pixel16> Points(const PolygoneDecoupe& p) {
    return {p.points.begin(), p.points.begin() + p.nombre};
}

TEST(SoftwareClipping, Polygons) {
    PolygoneDecoupe p;
    const Pixel16 dedans[] = {{20, 20}, {60, 20}, {40, 50}};
    EXPECT_EQ(DecoupePolygone(dedans, 3, kR, p), 1);
    const Pixel16 loin[] = {{200, 200}, {300, 200}, {250, 300}};
    EXPECT_EQ(DecoupePolygone(loin, 3, kR, p), 0);
    struct Cas {
        const char* quoi;
        std::vector<Pixel16> polygone, attendu;
    };
    for (const Cas& c : {
             // Covers the rectangle: its corners one pixel inside.
             Cas{"around",
                 {{-100, -100}, {300, -100}, {300, 300}, {-100, 300}},
                 {{11, 11}, {11, 59}, {109, 59}, {109, 11}}},
             // Out through the top, back through the right side round the
             // top-right corner, which lies in the triangle.
             Cas{"top then right",
                 {{80, 40}, {100, -20}, {160, 50}},
                 {{80, 40}, {90, 10}, {109, 11}, {110, 44}}},
             // First vertex outside: level edges are brought one pixel in.
             Cas{"level edges",
                 {{0, 20}, {50, 20}, {50, 40}, {0, 40}},
                 {{11, 20}, {50, 20}, {50, 40}, {11, 40}}},
             // An edge with both ends outside cuts the corner; the corner it
             // cuts off is added when the walk closes.
             Cas{"cut corner", {{0, 30}, {30, 0}, {0, 0}}, {{11, 19}, {19, 11}, {11, 11}}},
             // Out through the top and back through the left the long way:
             // the top-left corner is outside, the three others are added.
             Cas{"long way round",
                 {{30, 30}, {30, -50}, {200, -50}, {200, 200}, {-50, 200}, {-50, 40}},
                 {{30, 30}, {30, 11}, {109, 11}, {109, 59}, {11, 59}, {10, 33}}},
         }) {
        ASSERT_EQ(DecoupePolygone(c.polygone.data(), int(c.polygone.size()), kR, p), 2) << c.quoi;
        EXPECT_EQ(Points(p), c.attendu) << c.quoi;
    }
    // A zigzag crossing the rectangle forty times fills the 80 places and
    // never goes past them; every point stays in the rectangle.
    std::vector<Pixel16> zigzag;
    for (int k = 0; k < 40; ++k)
        zigzag.push_back(
            {static_cast<std::int16_t>(12 + 2 * k), static_cast<std::int16_t>(k % 2 ? 100 : -30)});
    ASSERT_EQ(DecoupePolygone(zigzag.data(), 40, kR, p), 2);
    EXPECT_EQ(p.nombre, 80);
    for (const auto& q : Points(p))
        EXPECT_TRUE(q.x >= kR.gauche && q.x <= kR.droite && q.y >= kR.haut && q.y <= kR.bas);
}

// Against (100, 100, 200, 200): where each kind of segment is cut, and the
// orientation kept when the inside end is the second one.
TEST(SoftwareClipping, SegmentsCaseByCase) {
    constexpr Rectangle16 r{100, 100, 200, 200};
    struct Cas {
        const char* quoi;
        int x1, y1, x2, y2, resultat, rx1, ry1, rx2, ry2;
    };
    for (const Cas& c : {
             Cas{"inside", 150, 150, 180, 180, 1, 150, 150, 180, 180},
             Cas{"a point outside", 50, 50, 50, 50, 0, 0, 0, 0, 0},
             Cas{"a point inside", 150, 150, 150, 150, 1, 150, 150, 150, 150},
             Cas{"vertical through", 150, 50, 150, 250, 2, 150, 100, 150, 200},
             Cas{"vertical beside", 50, 50, 50, 250, 0, 0, 0, 0, 0},
             Cas{"vertical above", 150, 10, 150, 90, 0, 0, 0, 0, 0},
             Cas{"horizontal through", 50, 150, 250, 150, 2, 100, 150, 200, 150},
             Cas{"out through a corner", 150, 150, 250, 250, 2, 150, 150, 200, 200},
             Cas{"right of it, below at the side: the bottom edge", 150, 190, 300, 260, 2, 150, 190,
                 171, 200},
             Cas{"the inside end on the left side", 100, 150, 50, 160, 0, 0, 0, 0, 0},
             Cas{"both left", 10, 120, 50, 180, 0, 0, 0, 0, 0},
             Cas{"left then right", 50, 150, 250, 170, 2, 100, 155, 200, 165},
             Cas{"through two corners: top then bottom", 90, 90, 210, 210, 2, 100, 100, 200, 200},
             Cas{"a corner only", 90, 110, 130, 70, 0, 0, 0, 0, 0},
             Cas{"the inside end second", 250, 250, 150, 150, 2, 200, 200, 150, 150},
         }) {
        int x1 = c.x1, y1 = c.y1, x2 = c.x2, y2 = c.y2;
        EXPECT_EQ(DecoupeSegmentPixels(r, x1, y1, x2, y2), c.resultat) << c.quoi;
        if (c.resultat) {
            EXPECT_EQ((std::array<int, 4>{x1, y1, x2, y2}),
                      (std::array<int, 4>{c.rx1, c.ry1, c.rx2, c.ry2}))
                << c.quoi;
        }
    }
}

// A polygon that leaves (100, 100, 200, 200) through one side, goes round
// outside one way or the other and comes back through another side gets the
// corners it went round, one pixel inside, between its two crossings: every
// leaving and entering pair, both ways round.
TEST(SoftwareClipping, CornersBetweenTheLeavingAndTheEnteringSide) {
    constexpr Rectangle16 r{100, 100, 200, 200};
    const Pixel16 centre{150, 150};
    // Far points counterclockwise on the screen: top, top-left, left,
    // bottom-left, bottom, bottom-right, right, top-right. The edges from the
    // centre to a side's far point cross that side at an exact pixel.
    const Pixel16 loin[8] = {{160, -350}, {-350, -350}, {-350, 140}, {-350, 650},
                             {140, 650},  {650, 650},   {650, 160},  {650, -350}};
    const Pixel16 traversee[8] = {{151, 100}, {}, {100, 149}, {}, {149, 200}, {}, {200, 151}, {}};
    const Pixel16 coin[8] = {{}, {101, 101}, {}, {101, 199}, {}, {199, 199}, {}, {199, 101}};
    const char* cote[8] = {"top", "", "left", "", "bottom", "", "right", ""};
    const int objets = win16::LiveGdiObjects(); // the region of each walk goes with it
    for (int sortie = 0; sortie < 8; sortie += 2)
        for (int entree = 0; entree < 8; entree += 2)
            for (int sens : {1, -1}) {
                if (entree == sortie)
                    continue;
                SCOPED_TRACE(std::string(cote[sortie]) + " to " + cote[entree] +
                             (sens > 0 ? " counterclockwise" : " clockwise"));
                std::vector<Pixel16> polygone{centre};
                std::vector<Pixel16> attendu{centre, traversee[sortie]};
                for (int k = sortie;; k = (k + sens + 8) % 8) {
                    polygone.push_back(loin[k]);
                    if (k % 2)
                        attendu.push_back(coin[k]);
                    if (k == entree)
                        break;
                }
                attendu.push_back(traversee[entree]);
                PolygoneDecoupe p;
                ASSERT_EQ(DecoupePolygone(polygone.data(), int(polygone.size()), r, p), 2);
                EXPECT_EQ(Points(p), attendu);
            }
    EXPECT_EQ(win16::LiveGdiObjects(), objets);
}

// A circle that just reaches into the corner of (100, 100, 200, 200): the
// piece it shows there is kept from 2 pixels on, dropped below that.
// An edge that leaves or enters (100, 100, 200, 200) exactly through its
// top-left corner: the corner added one pixel inside next to it gives way to
// the exact corner, whether it would come after it or before it.
TEST(SoftwareClipping, TheExactCornerWinsOverItsDiagonalNeighbour) {
    constexpr Rectangle16 r{100, 100, 200, 200};
    struct Cas {
        std::vector<Pixel16> polygone, attendu;
    };
    for (const Cas& c :
         {Cas{{{150, 150}, {50, 50}, {160, -350}}, {{150, 150}, {100, 100}, {151, 100}}},
          Cas{{{150, 150}, {160, -350}, {50, 50}}, {{150, 150}, {151, 100}, {100, 100}}}}) {
        PolygoneDecoupe p;
        ASSERT_EQ(DecoupePolygone(c.polygone.data(), int(c.polygone.size()), r, p), 2);
        EXPECT_EQ(Points(p), c.attendu);
    }
}

TEST(SoftwareClipping, PiecesShorterThanTwoPixelsAreDropped) {
    constexpr Rectangle16 r{100, 100, 200, 200};
    using M = std::array<Pixel16, 2>;
    struct Cas {
        Rectangle16 boite;
        std::vector<M> morceaux;
    };
    for (const Cas& c : {Cas{{94, 94, 102, 102}, {M{Pixel16{100, 102}, Pixel16{102, 100}}}},
                         Cas{{95, 95, 101, 101}, {}}}) {
        ArcDecoupe a;
        a.r = r, a.boite = c.boite;
        DecoupeArc(a);
        EXPECT_FALSE(a.visibleEntier);
        EXPECT_EQ(std::vector<M>(a.morceaux.begin(), a.morceaux.begin() + a.nombreMorceaux),
                  c.morceaux)
            << c.boite.droite;
    }
}

TEST(SoftwareClipping, CirclesAndArcs) {
    const auto decoupe = [](Rectangle16 r, Rectangle16 boite, bool rempli, bool arc = false,
                            Pixel16 debut = {}, Pixel16 fin = {}) {
        ArcDecoupe a;
        a.r = r, a.boite = boite, a.rempli = rempli, a.arc = arc, a.debut = debut, a.fin = fin;
        DecoupeArc(a);
        return a;
    };
    const auto morceaux = [](const ArcDecoupe& a) {
        return std::vector<std::array<Pixel16, 2>>(a.morceaux.begin(),
                                                   a.morceaux.begin() + a.nombreMorceaux);
    };
    EXPECT_TRUE(decoupe(kR, {20, 20, 50, 50}, false).visibleEntier);
    EXPECT_TRUE(decoupe(kR, {200, 200, 250, 250}, false).rienDeVisible);
    // Round the whole rectangle: nothing of the outline, filled it covers it.
    EXPECT_TRUE(decoupe(kR, {-100, -100, 300, 300}, false).rienDeVisible);
    auto a = decoupe(kR, {-100, -100, 300, 300}, true);
    EXPECT_FALSE(a.rienDeVisible);
    EXPECT_EQ(a.nombreMorceaux, 0);
    EXPECT_EQ(Points(a.polygone), (std::vector<Pixel16>{{11, 11}, {11, 59}, {109, 59}, {109, 11}}));

    // Out through the top: one piece from the left crossing round the bottom to the right one.
    using M = std::array<Pixel16, 2>;
    const Rectangle16 boite{40, 0, 80, 40}; // centre (60, 20)
    a = decoupe(kR, boite, true);
    EXPECT_EQ(morceaux(a), (std::vector<M>{{Pixel16{42, 10}, Pixel16{78, 10}}}));
    EXPECT_EQ(Points(a.polygone), (std::vector<Pixel16>{{78, 11}, {42, 11}}));

    // An arc from the right round the top and the left to the bottom: the top
    // cuts it in two.
    a = decoupe(kR, boite, false, true, {80, 20}, {60, 40});
    EXPECT_EQ(morceaux(a), (std::vector<M>{{Pixel16{42, 10}, Pixel16{60, 40}},
                                           {Pixel16{80, 20}, Pixel16{78, 10}}}));
    // The same sector filled: its radii are whole, and the polygon runs from the
    // left piece's chord down the second radius, out along the first and back
    // by the right piece's chord and the top, which it keeps off by a pixel.
    a = decoupe(kR, boite, true, true, {80, 20}, {60, 40});
    EXPECT_EQ(morceaux(a), (std::vector<M>{{Pixel16{42, 10}, Pixel16{60, 40}},
                                           {Pixel16{80, 20}, Pixel16{78, 10}}}));
    ASSERT_TRUE(a.rayon1Visible && a.rayon2Visible);
    EXPECT_EQ(a.rayon1, (M{Pixel16{60, 20}, Pixel16{80, 20}}));
    EXPECT_EQ(a.rayon2, (M{Pixel16{60, 20}, Pixel16{60, 40}}));
    EXPECT_EQ(Points(a.polygone),
              (std::vector<Pixel16>{{42, 11}, {60, 40}, {60, 20}, {60, 20}, {80, 20}, {78, 11}}));

    // An arc at the bottom held whole in the visible piece is painted whole,
    // filled too while the centre is in the clip...
    EXPECT_TRUE(decoupe(kR, boite, false, true, {50, 37}, {70, 37}).visibleEntier);
    EXPECT_TRUE(decoupe(kR, boite, true, true, {50, 37}, {70, 37}).visibleEntier);
    // ...but with the centre above the clip the sector is cut: its radii enter
    // through the top.
    a = decoupe({10, 25, 110, 60}, boite, true, true, {50, 37}, {70, 37});
    EXPECT_FALSE(a.visibleEntier || a.rienDeVisible);
    EXPECT_EQ(morceaux(a), (std::vector<M>{{Pixel16{50, 37}, Pixel16{70, 37}}}));
    EXPECT_EQ(a.rayon1, (M{Pixel16{57, 25}, Pixel16{50, 37}}));
    EXPECT_EQ(a.rayon2, (M{Pixel16{63, 25}, Pixel16{70, 37}}));
    EXPECT_EQ(Points(a.polygone), (std::vector<Pixel16>{{57, 26}, {50, 37}, {70, 37}, {63, 26}}));

    // A filled sector that wraps the clip many times never writes past its polygon.
    a = decoupe(kR, {-2000, -2000, 2200, 2200}, true, true, {2200, 100}, {2199, 99});
    EXPECT_LE(a.polygone.nombre, int(a.polygone.points.size()));
    EXPECT_LE(a.nombreMorceaux, int(a.morceaux.size()));
}

// The same figure with regions and by computation: a pixel may differ only
// where an edge moved by one pixel (the outline nudged inside the clip, or an
// edge drawn as lines rather than as the fill's own border), so the colour it
// has in one picture is found next to it in the other.
TEST(SoftwareClipping, SameFigureWithRegionsAndByComputation) {
    const auto peint = [](bool logiciel) {
        test::FigureVue f;
        f->HauteurZoneAffichages = 0;
        const int a = f.Ajoute(1, 1, "A", {-8, -1}, {}, 0x0400 | kStyleBit11);
        const int b = f.Ajoute(1, 1, "B", {8, 2}, {}, 0x0400 | kStyleBit11);
        f.Ajoute(2, 47, "", {}, {a, b});
        f.Ajoute(5, 48, "c", {6.5, 0, 1.5}, {}, 0);
        f.Ajoute(5, 48, "e", {-6.5, 4.5, 1.5}, {}, kStyleRempli | 0x10);
        // Sectors across the right side, one with its centre outside, and an arc across the top.
        f.Ajoute(6, 55, "s1", {6.5, 3, 1.5, 30, 250, 7.7990381057, 3.75, 5.9869707, 1.5904463}, {},
                 kStyleRempli | 0x20);
        f.Ajoute(6, 55, "s2",
                 {7.8, -3.5, 1.5, 100, 260, 7.5395277, -2.0227884, 7.5395277, -4.9772116}, {},
                 kStyleRempli | 0x30);
        f.Ajoute(6, 55, "a1", {0, 4.5, 1.5, 330, 210, 1.2990381, 3.75, -1.2990381, 3.75}, {}, 0);
        f.Ajoute(11, 62, "r", {5, -3, 8, -7}, {}, kStyleRempli | 4);
        f.Ajoute(21, 117, "h", {0, -2, 1, 0.2}, {}, kStyleRempli | 0x50 | 2);
        const int p = f.Ajoute(12, 60, "p", {}, {}, kStyleRempli | 0x30 | 1);
        f.Echantillons(p, {{-20, 20}, {60, -30}, {90, 80}});
        Surface s(400, 300);
        f.Prepare();
        f->ContexteDessin = s.dc;
        Peinture().DecoupageLogiciel = logiciel;
        PeintFigure(*f);
        Peinture().DecoupageLogiciel = false;
        f->ContexteDessin = nullptr;
        return s.fb;
    };
    const auto regions = peint(false), calcul = peint(true);
    const auto voisin = [](const host::FrameBuffer& fb, int x, int y, std::uint32_t couleur) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const int u = x + dx, v = y + dy;
                if (u >= 0 && v >= 0 && u < fb.width() && v < fb.height() &&
                    fb.pixel(u, v) == couleur)
                    return true;
            }
        return false;
    };
    int differents = 0, decales = 0;
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 400; ++x)
            if (regions.pixel(x, y) != calcul.pixel(x, y)) {
                ++differents;
                const bool decale = voisin(regions, x, y, calcul.pixel(x, y)) ||
                                    voisin(calcul, x, y, regions.pixel(x, y));
                decales += decale;
                EXPECT_TRUE(decale) << x << "," << y;
            }
    EXPECT_EQ(differents, decales);
    // Far fewer than the inked pixels: the two paints are the same picture.
    EXPECT_LT(differents, 400);
}

} // namespace
} // namespace kormila
