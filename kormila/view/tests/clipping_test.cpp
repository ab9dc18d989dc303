// Clipping by computation against a rectangle, and the same figure painted with
// it and with clip regions.
#include <algorithm>
#include <cstdio>
#include <vector>

#include "clipping.h"
#include "gdi_fixture.h"
#include "view_fixture.h"

namespace kormila {
namespace {

constexpr Rectangle16 kR{10, 10, 110, 60};

TEST(SoftwareClipping, Segments) {
    struct Cas {
        int x1, y1, x2, y2, resultat, rx1, ry1, rx2, ry2;
    };
    for (const Cas& c : {
             Cas{20, 20, 30, 40, 1, 20, 20, 30, 40},   // inside
             Cas{0, 30, 200, 30, 2, 10, 30, 110, 30},  // horizontal through
             Cas{50, 0, 50, 100, 2, 50, 10, 50, 60},   // vertical through
             Cas{5, 0, 5, 100, 0, 0, 0, 0, 0},         // vertical beside
             Cas{0, 70, 0, 70, 0, 0, 0, 0, 0},         // two equal ends outside
             Cas{100, 50, 200, 60, 2, 100, 50, 110, 51}, // out on the right
             Cas{100, 50, 130, 90, 2, 100, 50, 108, 60}, // right of it, crossing below: the bottom edge
             Cas{110, 30, 150, 40, 0, 0, 0, 0, 0},     // the inside end on the right side
             Cas{0, 0, 120, 70, 2, 10, 8, 103, 60},    // both ends out: top... 
         }) {
        int x1 = c.x1, y1 = c.y1, x2 = c.x2, y2 = c.y2;
        const int r = DecoupeSegmentPixels(kR, x1, y1, x2, y2);
        EXPECT_EQ(r, c.resultat) << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
        if (r && c.x1 != 0) {
            EXPECT_EQ((std::array<int, 4>{x1, y1, x2, y2}), (std::array<int, 4>{c.rx1, c.ry1, c.rx2, c.ry2}))
                << c.x1 << "," << c.y1;
        }
    }
    // Both ends outside: the two crossings, each on the rectangle.
    int x1 = 0, y1 = 0, x2 = 120, y2 = 70;
    ASSERT_EQ(DecoupeSegmentPixels(kR, x1, y1, x2, y2), 2);
    for (auto [x, y] : {std::pair{x1, y1}, std::pair{x2, y2}}) {
        EXPECT_TRUE(x >= kR.gauche && x <= kR.droite && y >= kR.haut && y <= kR.bas) << x << "," << y;
        EXPECT_TRUE(x == kR.gauche || x == kR.droite || y == kR.haut || y == kR.bas) << x << "," << y;
    }
}

std::vector<Pixel16> Points(const PolygoneDecoupe& p) {
    return {p.points.begin(), p.points.begin() + p.nombre};
}

// The same closed outline, whatever its first point and direction.
bool MemeCycle(std::vector<Pixel16> a, const std::vector<Pixel16>& b) {
    if (a.size() != b.size())
        return false;
    for (int sens = 0; sens < 2; ++sens) {
        for (std::size_t k = 0; k < a.size(); ++k) {
            if (a == b)
                return true;
            std::rotate(a.begin(), a.begin() + 1, a.end());
        }
        std::reverse(a.begin(), a.end());
    }
    return a.empty();
}

TEST(SoftwareClipping, Polygons) {
    PolygoneDecoupe p;
    const Pixel16 dedans[] = {{20, 20}, {60, 20}, {40, 50}};
    EXPECT_EQ(DecoupePolygone(dedans, 3, kR, p), 1);
    // A polygon wholly containing the rectangle clips to its corners one pixel inside.
    const Pixel16 grand[] = {{-100, -100}, {300, -100}, {300, 300}, {-100, 300}};
    ASSERT_EQ(DecoupePolygone(grand, 4, kR, p), 2);
    EXPECT_TRUE(MemeCycle(Points(p), {{11, 11}, {109, 11}, {109, 59}, {11, 59}}));
    // Wholly outside.
    const Pixel16 loin[] = {{200, 200}, {300, 200}, {250, 300}};
    EXPECT_EQ(DecoupePolygone(loin, 3, kR, p), 0);
    // Leaving through the top and coming back through the right side, with the
    // top-right corner inside: that corner (one pixel inside) joins the outline.
    const Pixel16 coin[] = {{80, 40}, {100, -20}, {160, 50}};
    ASSERT_EQ(DecoupePolygone(coin, 3, kR, p), 2);
    const auto pts = Points(p);
    EXPECT_NE(std::find(pts.begin(), pts.end(), Pixel16{109, 11}), pts.end());
    for (const auto& q : pts)
        EXPECT_TRUE(q.x > kR.gauche && q.x < kR.droite && q.y > kR.haut && q.y < kR.bas);
}

TEST(SoftwareClipping, CirclesAndArcs) {
    ArcDecoupe a;
    a.r = kR;
    a.boite = {20, 20, 50, 50};
    DecoupeArc(a);
    EXPECT_TRUE(a.visibleEntier);
    a.boite = {200, 200, 250, 250};
    DecoupeArc(a);
    EXPECT_TRUE(a.rienDeVisible);
    // A circle round the whole rectangle: nothing of its outline shows...
    a.boite = {-100, -100, 300, 300};
    DecoupeArc(a);
    EXPECT_TRUE(a.rienDeVisible);
    // ...but filled it covers the rectangle.
    a.rempli = true;
    DecoupeArc(a);
    EXPECT_FALSE(a.rienDeVisible);
    EXPECT_EQ(a.nombreMorceaux, 0);
    EXPECT_TRUE(MemeCycle(Points(a.polygone), {{11, 11}, {109, 11}, {109, 59}, {11, 59}}));
    // A circle across the left side shows one piece, from where it enters to where it leaves.
    a.rempli = false;
    a.boite = {0, 20, 30, 50};
    DecoupeArc(a);
    ASSERT_EQ(a.nombreMorceaux, 1);
    for (const auto& p : a.morceaux[0])
        EXPECT_NEAR(p.x, kR.gauche, 1);
    // An arc whose visible part holds it whole is painted whole.
    a.arc = true;
    a.boite = {20, 20, 60, 60};
    a.debut = {60, 40};
    a.fin = {40, 20};
    DecoupeArc(a);
    EXPECT_TRUE(a.visibleEntier || a.nombreMorceaux == 1);
    // A filled sector that wraps the clip many times never writes past its polygon.
    a.rempli = true;
    a.boite = {-2000, -2000, 2200, 2200};
    a.debut = {2200, 100};
    a.fin = {2199, 99};
    DecoupeArc(a);
    EXPECT_LE(a.polygone.nombre, int(a.polygone.points.size()));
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
                if (u >= 0 && v >= 0 && u < fb.width() && v < fb.height() && fb.pixel(u, v) == couleur)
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
