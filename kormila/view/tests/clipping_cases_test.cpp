// Clipping by computation against (10, 10, 100, 80), case by case: where each
// segment is cut, which points a clipped polygon keeps, and what a circle or
// arc leaves visible.
#include <array>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "clipping.h"

namespace kormila {
namespace {

constexpr Rectangle16 kR{10, 10, 100, 80};

using P = Pixel16;
using M = std::array<Pixel16, 2>;

TEST(SoftwareClippingCases, Segments) {
    struct Cas {
        const char* quoi;
        int x1, y1, x2, y2, resultat, rx1, ry1, rx2, ry2;
    };
    for (const Cas& c : {
             Cas{"point on a corner", 10, 10, 10, 10, 1, 10, 10, 10, 10},
             Cas{"opposite corners", 10, 10, 100, 80, 1, 10, 10, 100, 80},
             Cas{"vertical right of it", 101, 0, 101, 100, 0},
             Cas{"vertical on the left side", 10, 0, 10, 100, 2, 10, 10, 10, 80},
             Cas{"vertical reaching the top only", 50, 0, 50, 10, 0},
             Cas{"horizontal half out", 50, 50, 200, 50, 2, 50, 50, 100, 50},
             Cas{"horizontal below", 0, 81, 200, 81, 0},
             Cas{"out on the left", 50, 40, 0, 30, 2, 50, 40, 10, 32},
             Cas{"in from the left: ends kept in order", 0, 30, 50, 40, 2, 10, 32, 50, 40},
             Cas{"inside end on the right side", 100, 40, 120, 30, 0},
             Cas{"left, crossing above: the top edge", 20, 15, 0, -5, 2, 20, 15, 15, 10},
             Cas{"right, crossing below: the bottom edge", 90, 75, 110, 100, 2, 90, 75, 94, 80},
             Cas{"out through the top", 50, 50, 60, 0, 2, 50, 50, 58, 10},
             Cas{"out through the bottom", 50, 50, 60, 100, 2, 50, 50, 56, 80},
             Cas{"both above, not level", 0, 0, 200, 5, 0},
             Cas{"left then right", 0, 20, 200, 60, 2, 10, 22, 100, 40},
             Cas{"bottom to top: the top crossing first", 60, 100, 40, 0, 2, 42, 10, 56, 80},
             Cas{"bottom found before left", 0, 60, 40, 100, 2, 20, 80, 10, 70},
             Cas{"through the top-left corner", 0, 0, 110, 110, 2, 10, 10, 80, 80},
             Cas{"touching the top-right corner", 90, 0, 120, 30, 0},
             Cas{"missing it below-left", 0, 75, 20, 100, 0},
         }) {
        int x1 = c.x1, y1 = c.y1, x2 = c.x2, y2 = c.y2;
        EXPECT_EQ(DecoupeSegmentPixels(kR, x1, y1, x2, y2), c.resultat) << c.quoi;
        if (c.resultat) {
            EXPECT_EQ((std::array<int, 4>{x1, y1, x2, y2}),
                      (std::array<int, 4>{c.rx1, c.ry1, c.rx2, c.ry2}))
                << c.quoi;
        }
    }
}

TEST(SoftwareClippingCases, Polygons) {
    struct Cas {
        const char* quoi;
        std::vector<P> polygone;
        int resultat;
        std::vector<P> attendu;
    };
    for (const Cas& c : {
             Cas{"the rectangle's own corners", {{10, 10}, {100, 10}, {100, 80}, {10, 80}}, 1, {}},
             Cas{"out through the top, back round the top-right corner",
                 {{50, 40}, {80, -20}, {130, 30}},
                 2,
                 {{50, 40}, {65, 10}, {99, 11}, {100, 34}}},
             Cas{"the same starting outside",
                 {{80, -20}, {130, 30}, {50, 40}},
                 2,
                 {{100, 34}, {50, 40}, {65, 10}, {99, 11}}},
             Cas{"out through the top, back the long way round",
                 {{90, 40}, {80, -20}, {-20, -20}, {-20, 120}, {150, 120}, {150, 50}},
                 2,
                 {{90, 40}, {85, 10}, {11, 11}, {11, 79}, {99, 79}, {100, 42}}},
             Cas{"tall bar",
                 {{40, 0}, {40, 100}, {60, 100}, {60, 0}},
                 2,
                 {{40, 11}, {40, 79}, {60, 79}, {60, 11}}},
             Cas{"wide bar",
                 {{0, 30}, {200, 30}, {200, 50}, {0, 50}},
                 2,
                 {{11, 30}, {99, 30}, {99, 50}, {11, 50}}},
             Cas{"vertical edge from the top side",
                 {{40, 10}, {40, 100}, {60, 100}, {60, 40}},
                 2,
                 {{40, 11}, {40, 79}, {60, 79}, {60, 40}}},
             Cas{"slanted edge through both sides, one pixel in",
                 {{0, 20}, {200, 60}, {200, 70}, {0, 70}},
                 2,
                 {{11, 22}, {99, 40}, {99, 70}, {11, 70}}},
             Cas{"a strip above it", {{0, 0}, {200, 0}, {200, 5}, {0, 5}}, 0, {}},
         }) {
        PolygoneDecoupe p;
        EXPECT_EQ(DecoupePolygone(c.polygone.data(), int(c.polygone.size()), kR, p), c.resultat)
            << c.quoi;
        EXPECT_EQ(std::vector<P>(p.points.begin(), p.points.begin() + p.nombre), c.attendu)
            << c.quoi;
    }
}

TEST(SoftwareClippingCases, CirclesAndArcs) {
    struct Cas {
        const char* quoi;
        Rectangle16 boite;
        bool rempli = false, arc = false;
        P debut{}, fin{};
        bool rien = false, entier = false;
        std::vector<M> morceaux;
        std::vector<P> polygone;
    };
    const std::vector<P> coins{{11, 11}, {11, 79}, {99, 79}, {99, 11}};
    const std::vector<M> quatre{{P{100, 12}, P{98, 10}},
                                {P{12, 10}, P{10, 12}},
                                {P{10, 78}, P{12, 80}},
                                {P{98, 80}, P{100, 78}}};
    for (const Cas& c : {
             Cas{"touching the left side", {0, 20, 10, 30}, false, false, {}, {}, true},
             Cas{"starting on the right side", {100, 20, 150, 60}, false, false, {}, {}, true},
             Cas{"box equal to the clip", {10, 10, 100, 80}, false, false, {}, {}, false, true},
             Cas{"round the clip", {-100, -100, 200, 200}, false, false, {}, {}, true},
             Cas{"round the clip, filled",
                 {-100, -100, 200, 200},
                 true,
                 false,
                 {},
                 {},
                 false,
                 false,
                 {},
                 coins},
             Cas{"over the bottom-right corner",
                 {60, 20, 140, 100},
                 false,
                 false,
                 {},
                 {},
                 false,
                 false,
                 {{P{100, 19}, P{64, 80}}}},
             Cas{"over the bottom-right corner, filled",
                 {60, 20, 140, 100},
                 true,
                 false,
                 {},
                 {},
                 false,
                 false,
                 {{P{100, 19}, P{64, 80}}},
                 {{64, 79}, {99, 79}, {99, 19}}},
             Cas{"across all four sides",
                 {0, 0, 110, 90},
                 false,
                 false,
                 {},
                 {},
                 false,
                 false,
                 quatre},
             Cas{"across all four sides, filled",
                 {0, 0, 110, 90},
                 true,
                 false,
                 {},
                 {},
                 false,
                 false,
                 quatre,
                 {{98, 11}, {12, 11}, {11, 12}, {11, 78}, {12, 79}, {98, 79}, {99, 78}, {99, 12}}},
             Cas{"an arc held whole in the visible piece",
                 {80, 20, 160, 100},
                 false,
                 true,
                 {91, 31},
                 {80, 70},
                 false,
                 true},
             Cas{"an arc outside the clip",
                 {80, 20, 160, 100},
                 false,
                 true,
                 {150, 89},
                 {150, 31},
                 true},
             Cas{"an arc holding the visible piece",
                 {80, 20, 160, 100},
                 false,
                 true,
                 {150, 89},
                 {120, 101},
                 false,
                 false,
                 {{P{100, 24}, P{84, 80}}}},
             Cas{"an arc ending in the visible piece",
                 {80, 20, 160, 100},
                 false,
                 true,
                 {150, 89},
                 {79, 60},
                 false,
                 false,
                 {{P{100, 24}, P{79, 60}}}},
             // The centre beyond the right side: both radii come in through it
             // and close the sector's polygon there.
             Cas{"a sector with its centre outside",
                 {80, 20, 160, 100},
                 true,
                 true,
                 {91, 31},
                 {80, 70},
                 false,
                 false,
                 {{P{91, 31}, P{80, 70}}},
                 {{99, 40}, {91, 31}, {80, 70}, {99, 65}}},
             Cas{"a sector ending in the visible piece",
                 {80, 20, 160, 100},
                 true,
                 true,
                 {150, 89},
                 {79, 60},
                 false,
                 false,
                 {{P{100, 24}, P{79, 60}}},
                 {{79, 60}, {99, 60}, {99, 24}}},
             // A big sector whose radii miss the clip: filled when the clip's
             // centre is in it, nothing otherwise.
             Cas{"a sector over the whole clip",
                 {-400, -155, 500, 745},
                 true,
                 true,
                 {320, -65},
                 {-220, -65},
                 false,
                 false,
                 {},
                 coins},
             Cas{"a sector beside the clip",
                 {-400, -155, 500, 745},
                 true,
                 true,
                 {-220, -65},
                 {320, -65},
                 true},
         }) {
        ArcDecoupe a;
        a.r = kR, a.boite = c.boite, a.rempli = c.rempli, a.arc = c.arc;
        a.debut = c.debut, a.fin = c.fin;
        DecoupeArc(a);
        SCOPED_TRACE(c.quoi);
        EXPECT_EQ(a.rienDeVisible, c.rien);
        EXPECT_EQ(a.visibleEntier, c.entier);
        if (c.rien || c.entier)
            continue;
        EXPECT_EQ(std::vector<M>(a.morceaux.begin(), a.morceaux.begin() + a.nombreMorceaux),
                  c.morceaux);
        EXPECT_EQ(std::vector<P>(a.polygone.points.begin(),
                                 a.polygone.points.begin() + a.polygone.nombre),
                  c.polygone);
    }
}

} // namespace
} // namespace kormila
