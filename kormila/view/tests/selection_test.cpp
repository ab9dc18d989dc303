// Selection kinds and the pick of a click, on small fixture figures in a host window.
#include <algorithm>
#include <cmath>
#include <functional>
#include <tuple>

#include "catalogue.h"
#include "figure_fixture.h"
#include "hit_test.h"
#include "host_window.h"
#include "kormila/dialog_description.h"
#include "selection.h"
#include "style.h"

namespace kormila {
namespace {

using test::FenetreFigure;

// Fixture that builds small figures on the inherited figure f and asks the selection code either
// for the members of a selection kind or for the object a click picks. Objects added on a fresh
// figure are numbered from 9 on, after the predefined 1 to 8, among which Roxy is number 4.
class Selection : public FenetreFigure {
public:
    // Adds one object through test::AjouteObjet and returns its number, which indexes ObjetsFigure
    // directly; the first call on a fresh figure returns 9.
    int Ajoute(std::uint8_t genre, std::uint8_t code, std::string_view nom,
               std::initializer_list<Real6> valeurs, std::initializer_list<int> antecedents = {},
               std::uint16_t style = 0) {
        const int i = test::AjouteObjet(*f, genre, code, nom, valeurs, antecedents);
        // The style is written after the object is made, so whatever AjouteObjet set is replaced;
        // the default 0 leaves kStyleCache clear, so the object is drawn.
        f->ObjetsFigure[std::size_t(i)].StyleObjet = style;
        return i;
    }
    // Object numbers are used as indices as they stand, with no bound check.
    ObjetFigure& O(int i) { return f->ObjetsFigure[std::size_t(i)]; }
    // The input box's current line takes objects of this selection kind.
    void Saisie(DescriptionDialogue& d, int genre) {
        // Resetting the whole description first drops any lines or selection kinds that an earlier
        // case left in d.
        d = DescriptionDialogue{};
        d.DerniereLigne = 1;
        d.LigneCourante = 1;
        d.LignesDialogue[1].GenreSelection = static_cast<std::uint16_t>(genre);
        // The figure keeps only a pointer to d, so d must outlive every click that reads it;
        // ClicksCaseByCase keeps one shared d and clears DialogueFigure after each case.
        f->DialogueFigure = &d;
        f->FenetreModale = true;
        // ModeSelection 1 together with FenetreModale makes the pick take its candidates from the
        // current line's GenreSelection.
        f->ModeSelection = 1;
    }
    // Cadre 9 (-1, -1, 1, 1) and the segment from (-2, 0) to (2, 0) limited to it.
    template <class Cache> int SegmentLimite(Cache cache) {
        // The cadre is added first so that it takes number 9 and A and B follow it; the "segment
        // sur le bord" case depends on this when it expects 9.
        const int k = Ajoute(19, 63, "K", {-1, -1, 1, 1});
        // The ends come from the caller's builder, and in these cases they are hidden, so only the
        // segment and the cadre can be picked.
        const int a = cache(*this, "A", -2, 0), b = cache(*this, "B", 2, 0);
        const int s = Ajoute(2, 47, "s", {}, {a, b});
        // CadreLimite stores the cadre's number in one byte.
        O(s).CadreLimite = static_cast<std::uint8_t>(k);
        return s;
    }
    // Lets the case builders, which receive only a Selection&, reach the figure to add samples or
    // set figure-wide fields.
    Figure& F() { return *f; }
    // Lists the members of one selection kind in ascending order by testing each bit 1 to 255 of
    // the set that ConstruitSelection returns; bit 0 is never read.
    std::vector<int> Membres(int genre) {
        std::vector<int> r;
        const Ensemble s = ConstruitSelection(*f, genre);
        // Some kinds also set numbers past the figure's last object (kind 0 ends at 255), so
        // callers that want real objects only must filter.
        for (int i = 1; i <= 255; ++i)
            if (s.test(std::size_t(i)))
                r.push_back(i);
        return r;
    }
    // Picking works from the drawings, so after any change to the figure this full redraw and idle
    // loop must run before a click; a hidden object gets no drawing and cannot be clicked.
    void Prepare() {
        RedessineBrutal(*f);
        win16::RunUntilIdle();
    }
    // Sends a left-button-down at pixel (x, y) to OBJETCLIQUE and returns the picked number, 0 for
    // none.
    int Clic(int x, int y) {
        KormilaMessageFenetre msg{fenetre, WM_LBUTTONDOWN, 0, MAKELPARAM(x, y), 0};
        // Starting from 99 makes a call that never writes i show up as a wrong answer rather than
        // as 0.
        std::uint8_t i = 99;
        const bool trouve = OBJETCLIQUE(f.get(), &msg, &i);
        // The boolean result must agree with the number: true exactly when some object was picked.
        EXPECT_EQ(trouve, i != 0);
        return i;
    }
};

using V = std::vector<int>;

// On the fixture's own figure Roxy is the only object that these kinds can hold, so each kind
// either takes 4 or is empty.
TEST_F(Selection, RoxyAloneFollowsItsAccessAndVisibility) {
    EXPECT_EQ(Membres(51), V{4});
    EXPECT_EQ(Membres(87), V{4}) << "Roxy starts hidden";
    EXPECT_EQ(Membres(16), V{});
    // The flag is ORed in, so the other flags Roxy already has are kept.
    O(4).Drapeaux |= kDrapeauAccesInterdit;
    EXPECT_EQ(Membres(51), V{});
    EXPECT_EQ(Membres(17), V{4}) << "the pick keeps what the user may not reach";
}

// Roxy goes into the hide and show lists by whether it is drawn, as the other
// objects do; its protection decides the protect lists only.
TEST_F(Selection, RoxyHidesAndShowsEvenWhenProtected) {
    // Protection is set before the hide and show lists are read, to show they do not depend on it.
    O(4).Drapeaux |= kDrapeauProtege;
    EXPECT_EQ(Membres(87), V{4}) << "a hidden Roxy can be shown";
    EXPECT_EQ(Membres(16), V{});
    // Kinds 73 and 74 split on protection: the protected Roxy goes into 73 only.
    EXPECT_EQ(Membres(73), V{4});
    EXPECT_EQ(Membres(74), V{});
    EXPECT_EQ(Membres(51), V{4}) << "the colour list always takes Roxy";
    // Clearing kStyleCache makes Roxy drawn; the cast back is needed because & on uint16_t yields
    // int.
    O(4).StyleObjet = static_cast<std::uint16_t>(O(4).StyleObjet & ~kStyleCache);
    EXPECT_EQ(Membres(16), V{4}) << "a drawn Roxy can be hidden";
    EXPECT_EQ(Membres(87), V{});
    // The forbidden-access flag then takes Roxy out of the hide list as well.
    O(4).Drapeaux |= kDrapeauAccesInterdit;
    EXPECT_EQ(Membres(16), V{}) << "unless the user may not reach it";
}

// Seven objects of different genres, numbered 9 to 15, with one protected, one flagged with
// kDrapeauBit4 and one forbidden, are checked against the expected member list of each kind,
// predefined numbers 1 to 8 included where a kind takes them.
TEST_F(Selection, EveryKindOnAFixture) {
    const int a = Ajoute(1, 1, "A", {0, 0});                  // 9 free point
    const int b = Ajoute(1, 1, "B", {1, 0}, {}, kStyleCache); // 10 hidden
    const int c = Ajoute(1, 9, "C", {0, 1});                  // 11 fixed point
    const int s = Ajoute(2, 47, "s", {}, {a, c});             // 12 segment
    const int k = Ajoute(8, 74, "k", {0, 0, 1, 0.5});         // 13 variable
    const int ci = Ajoute(5, 48, "c", {0, 0, 1});             // 14 circle
    const int af = Ajoute(17, 96, "af", {10, 10});            // 15 display
    // Each flag is set on one object only, so each expected list shows what that flag alone
    // changes.
    O(c).Drapeaux |= kDrapeauProtege;
    O(k).Drapeaux |= kDrapeauBit4;
    O(ci).Drapeaux |= kDrapeauAccesInterdit;
    const struct {
        int genre;
        V membres;
    } cas[] = {
        {1, {1, a, b, c}},
        {3, {}}, // the circle's access is forbidden
        {10, {1, a, b, c, s}},
        {15, {8, k}},
        {16, {a, s, af}},              // not protected, drawn
        {17, {4, a, b, c, s, ci, af}}, // drawable, valid, forbidden ones kept
        {19, {a, b, s, k, af}},
        {54, {a, b}}, // points but o, not protected
        {69, {a, b}},
        {71, {a, b, k}},
        {73, {c}},
        {77, {1, 2, 3, 4, 5, 6, 7, 8, a, b, c, s, k, af}},
        {78, {ci}},
        {87, {4, b}},
        {93, {}},
        {94, {}},
        {98, {k}},
        {99, {}},
        {100, {a, b, k}},
    };
    // Kinds are checked independently, so a failure names the kind in its message.
    for (const auto& t : cas)
        EXPECT_EQ(Membres(t.genre), t.membres) << "kind " << t.genre;

    // An unknown kind: every reachable object and every number past the last.
    const V tout = Membres(0);
    // An unknown kind starts at 1 and runs to 255, the last number the set can hold.
    EXPECT_EQ(tout.front(), 1);
    EXPECT_EQ(tout.back(), 255);
    // The forbidden circle (14) is left out even there.
    EXPECT_EQ(std::count(tout.begin(), tout.end(), ci), 0);
    // 16 is the first number past the last object (15), and it is in the set.
    EXPECT_EQ(std::count(tout.begin(), tout.end(), 16), 1);

    // 32 bytes hold 256 bits, one per possible object number.
    uint8_t octets[32];
    CONSTRUITSELECTION(f.get(), 54, octets);
    // Bit i lies at bit i % 8 of byte i / 8: a = 9 and b = 10 give bits 1 and 2 of byte 1, so the
    // byte must be 6.
    EXPECT_EQ(octets[1], (1 << (a - 8)) | (1 << (b - 8)));
}

// The kinds with rules of their own that the fixture above leaves out: the
// members from Roxy on (o, ox and oy, and the predefined 5 to 8, aside).
TEST_F(Selection, MoreKindsOnAFixture) {
    // Twelve objects, numbered 9 to 20 as the trailing comments say, cover genres and flags the
    // earlier test does not use.
    const int a = Ajoute(1, 1, "A", {0, 0});            // 9 free point
    const int b = Ajoute(1, 1, "B", {1, 0});            // 10 piloting forbidden
    const int p = Ajoute(1, 7, "P", {0, 0, 0});         // 11 free on a circle
    const int m = Ajoute(1, 18, "M", {0.5, 0}, {a, b}); // 12 midpoint
    const int s = Ajoute(2, 47, "s", {}, {a, b});       // 13 segment by its ends
    const int s2 = Ajoute(2, 46, "t", {}, {a, b});      // 14 segment, code 46
    const int k = Ajoute(8, 89, "k", {2});              // 15 calculation
    const int v = Ajoute(8, 75, "v", {0, 0, 1, 0.5});   // 16 free variable
    const int af = Ajoute(17, 96, "af", {10, 10}, {k}); // 17 display
    const int l = Ajoute(3, 111, "L", {0, 0, 1, 0});    // 18 line with a frame
    const int q = Ajoute(1, 9, "Q", {2, 2});            // 19 protected, limited reminder
    const int c = Ajoute(5, 48, "c", {0, 0, 1});        // 20 circle, hidden
    // kDrapeauBloque on B alone makes kind 75 hold B alone.
    O(b).Drapeaux |= kDrapeauBloque;
    // Q is both protected and flagged kDrapeauRappelLimite, which keeps it out of every list here
    // except kind 72.
    O(q).Drapeaux |= kDrapeauProtege | kDrapeauRappelLimite;
    // The circle is hidden by ORing kStyleCache into its style, so it lands in kind 87 next to
    // Roxy.
    O(c).StyleObjet |= kStyleCache;
    // Keeps only Roxy and this figure's own objects, dropping the predefined 1 to 3 and 5 to 8 and
    // every number past NombreObjets, so the lists can be written with the named objects alone.
    const auto membres = [&](int genre) {
        V r;
        for (int i : Membres(genre))
            if (i == 4 || (i >= 9 && i <= f->NombreObjets))
                r.push_back(i);
        return r;
    };
    // Each row lists the expected members in ascending object number, the order the filtered list
    // comes in.
    const struct {
        int genre;
        V membres;
    } cas[] = {
        {9, {p, v}},
        {18, {a, b, p, m, s, s2}}, // L and c have no user antecedent
        {20, {a, b, p, m, k, v, af, l, c}},
        {51, {4, a, b, p, m, s, s2, af, l, c}},
        {52, {s, s2, l, c}},
        {53, {s, s2, l}},
        {58, {4}},
        {65, {c}},
        {70, {v}},
        {72, {a, b, p, m, k, v, q}},
        {74, {4, a, b, p, m, s, s2, k, v, af, l, c}},
        {75, {b}},
        {76, {a, p, v}},
        {87, {4, c}},
        {92, {4, l}},
        {96, {a, b, p, m, s, s2, k, v, af, l, c}},
        {101, {a, b, p, v}},
        {102, {4, a, b, p, v}},
        {103, {4, a, b, p, m, s, s2, l, c}},
    };
    // Each kind is built from scratch on the same figure, so rows do not affect each other.
    for (const auto& t : cas)
        EXPECT_EQ(membres(t.genre), t.membres) << "kind " << t.genre;
    // Whatever the set held before is gone.
    std::uint8_t octets[32];
    // Every bit starts set so that any bit the call leaves alone would remain visible.
    std::fill(std::begin(octets), std::end(octets), 0xFF);
    // Kind 94 has no members here, so all 32 bytes must come back zero: the call clears the whole
    // buffer, not only the bits it sets.
    CONSTRUITSELECTION(f.get(), 94, octets);
    EXPECT_EQ(std::count(std::begin(octets), std::end(octets), 0), 32);
}

// One object of every genre that has a construction code, drawable where one is.
TEST_F(Selection, KindsByGenre) {
    // Indexed by genre 1 to 22; an entry stays 0 when no command code builds that genre.
    std::vector<int> parGenre(23, 0);
    for (int genre = 1; genre <= 22; ++genre) {
        int code = 0;
        // The loop stops at the first match, so each genre gets the lowest code that GenreCommande
        // maps to it.
        for (int c = 1; c <= 255 && !code; ++c)
            if (GenreCommande(std::uint8_t(c)) == genre)
                code = c;
        // Every object gets the same values (0, 0, 1, 1), enough to give each genre something to
        // draw.
        if (code)
            parGenre[std::size_t(genre)] =
                Ajoute(std::uint8_t(genre), std::uint8_t(code), "x", {0, 0, 1, 1});
    }
    // Maps members to the sorted, distinct genres of real objects, skipping numbers past
    // NombreObjets that some kinds add.
    const auto genresDe = [&](const V& membres) {
        V g;
        for (int i : membres)
            if (i <= f->NombreObjets)
                g.push_back(O(i).GenreObjet);
        std::sort(g.begin(), g.end());
        g.erase(std::unique(g.begin(), g.end()), g.end());
        return g;
    };
    const struct {
        int genre;
        V genres;
    } cas[] = {
        {3, {5}},
        {4, {6}},
        {5, {7}},
        {7, {19}},
        {11, {1, 4}},
        {12, {1, 3}},
        {13, {1, 2, 3, 4}},
        {14, {15}},
        {22, {22}},
        {79, {9}},
        {85, {14}},
        {86, {10}},
        {95, {1, 8, 9, 14, 22}},
        {97, {20}},
    };
    // Each kind must hold exactly the listed genres, apart from those for which no object could be
    // built.
    for (const auto& c : cas) {
        // Genres 1, 3, 7, 8, 10 and 14 are expected even with no object built for them, so the
        // kind's members of those genres must come from objects the figure already holds.
        V attendus;
        for (int g : c.genres)
            if (parGenre[std::size_t(g)] || g == 1 || g == 3 || g == 7 || g == 8 || g == 10 ||
                g == 14)
                attendus.push_back(g);
        EXPECT_EQ(genresDe(Membres(c.genre)), attendus) << "kind " << c.genre;
    }
    // Checks only that every genre found is allowed, not that each allowed genre appears.
    const auto seulement = [&](int genre, V permis) {
        for (int g : genresDe(Membres(genre)))
            EXPECT_NE(std::find(permis.begin(), permis.end(), g), permis.end())
                << "kind " << genre << " holds genre " << g;
    };
    seulement(52, {2, 3, 4, 5, 6, 11, 12, 16, 19});
    seulement(53, {2, 3, 4, 16});
    seulement(65, {5, 6, 11, 12, 21});
    // Kind 21 holds objects 1, 2 and 3 and the point built for genre 1, nothing else.
    EXPECT_EQ(Membres(21), (V{1, 2, 3, parGenre[1]})) << "points and graduated lines";
    // Only the first member is checked: Roxy, numbered 4, comes before any object of this test.
    EXPECT_EQ(Membres(92)[0], 4) << "Roxy, not protected";
    // Once the genre-1 point is limited to the genre-19 object, it becomes the only member of kind
    // 93.
    O(parGenre[1]).CadreLimite = static_cast<std::uint8_t>(parGenre[19]);
    EXPECT_EQ(Membres(93), V{parGenre[1]});
}

// SELECTIONSELONSTYLE maps the current style tool to a selection kind; the tools 0, 7, 15, 42 and
// 255 all fall back to 51.
TEST_F(Selection, TheStyleToolChoosesItsKind) {
    const struct {
        int outil, genre;
    } cas[] = {{16, 54}, {19, 54}, {22, 54}, {23, 52}, {26, 52}, {27, 92},
               {29, 92}, {30, 58}, {31, 65}, {39, 65}, {40, 16}, {41, 87},
               {0, 51},  {7, 51},  {15, 51}, {42, 51}, {255, 51}};
    for (const auto& c : cas) {
        // OutilStyle holds one byte, so 255 is the largest tool tried.
        f->OutilStyle = static_cast<std::uint8_t>(c.outil);
        EXPECT_EQ(SELECTIONSELONSTYLE(f.get()), c.genre) << "tool " << c.outil;
    }
}

// The window is 400 x 300: figure unit 30 pixels, origin at pixel (200, 150).
TEST_F(Selection, APointWinsUnlessALineIsMuchNearer) {
    // The distances below are chosen against a tolerance of 19 pixels, so the test stops if it
    // differs.
    ASSERT_EQ(ToleranceClic(), 19);
    Ajoute(1, 1, "A", {0, 0});
    const int d = Ajoute(3, 39, "d", {0, 2.0 / 30, 1, 0});
    Prepare();
    // The point 6 pixels away counts 2.4; the line must be nearer than 0.95 of that.
    EXPECT_EQ(Clic(206, 150), d);
    SlotValeur(*f, d, 2) = 3.0 / 30;
    Prepare();
    EXPECT_EQ(Clic(206, 150), 9);
    // Nearer than a quarter of the tolerance, the point is taken at once.
    SlotValeur(*f, d, 2) = 0.5 / 30;
    Prepare();
    EXPECT_EQ(Clic(203, 150), 9);
    // Far from everything: nothing is picked and Clic returns 0.
    EXPECT_EQ(Clic(300, 50), 0);
}

// One object per family, placed apart, with one click near each and two that must find nothing.
TEST_F(Selection, EachFamilyIsFoundByItsOwnDistance) {
    // A and B lie 90 pixels above and 90 and 150 pixels left of the origin pixel, so the middle of
    // [AB] is pixel (110, 60).
    const int a = Ajoute(1, 1, "A", {-4, 3});
    const int b = Ajoute(1, 1, "B", {-2, 3});
    const int s = Ajoute(2, 47, "s", {}, {a, b});
    const int c = Ajoute(5, 48, "c", {3, -2, 1});
    const int r = Ajoute(11, 62, "r", {-5, -4, -3, -2});
    const int h = Ajoute(4, 46, "h", {4, 3, 1, 0});
    // Centre (0, -1), radius 1.5, from 0 to 135 degrees.
    const int ar = Ajoute(6, 55, "ar", {0, -1, 1.5, 0, 135, 1.5, -1, -1.0606601718, 0.0606601718});
    // The arc's centre (0, -1) is pixel (200, 180) and its radius 45 pixels, so its top is (200,
    // 135) and its bottom (200, 225).
    Prepare();
    const struct {
        int x, y, objet;
    } cas[] = {
        {110, 60, s},   // middle of [AB], 0 pixel off
        {320, 183, c},  // on the circle's top, 2 pixels out
        {52, 240, r},   // left side of the rectangle
        {340, 62, h},   // along the half-line, 2 pixels off
        {300, 60, 0},   // behind the half-line's origin, far from it
        {200, 133, ar}, // the arc's top, 2 pixels out
        {200, 225, 0},  // the same circle's bottom lies outside the arc
    };
    // The message gives the clicked pixel, so a failure shows which row failed.
    for (const auto& t : cas)
        EXPECT_EQ(Clic(t.x, t.y), t.objet) << t.x << "," << t.y;
}

// One click per row on a figure of its own; the tolerance is 19 pixels and a
// figure unit 30 pixels, (0, 0) at pixel (200, 150).
TEST_F(Selection, ClicksCaseByCase) {
    // Centre (0, 0), radius 2, from 350 to 10 degrees, with its two ends.
    static const std::initializer_list<Real6> kArc = {0,
                                                      0,
                                                      2,
                                                      350,
                                                      10,
                                                      2 * std::cos(0.17453292519943295),
                                                      -2 * std::sin(0.17453292519943295),
                                                      2 * std::cos(0.17453292519943295),
                                                      2 * std::sin(0.17453292519943295)};
    // Every distance in the cases below is chosen against 19 pixels.
    ASSERT_EQ(ToleranceClic(), 19);
    // figure builds the case's objects on a freshly reset figure and returns the number the click
    // at (x, y) must pick.
    struct Cas {
        const char* quoi;
        std::function<int(Selection&)> figure; // builds it, answers the object expected
        int x, y;
    };
    // Appends the samples to the figure's shared BlocPoints from PointsUtilises on, records the
    // first index (one-based) and the count, and flags only the first sample as a piece start;
    // objects sampled later follow earlier ones in the block.
    const auto echantillons = [](Figure& g, int i, std::initializer_list<std::pair<int, int>> pts) {
        auto& o = g.ObjetsFigure[std::size_t(i)];
        o.PremierPoint = static_cast<std::uint16_t>(g.PointsUtilises + 1);
        o.NombrePoints = static_cast<std::uint16_t>(pts.size());
        bool premier = true;
        for (auto [x, y] : pts) {
            CodePointTrace(x, y, premier, g.BlocPoints[g.PointsUtilises++]);
            premier = false;
        }
    };
    // Shared by every case that uses Saisie, so it outlives the loop; the loop clears the figure's
    // pointer to it after each case.
    DescriptionDialogue saisie{};
    // Samples with their piece-start flags as given.
    const auto morceaux = [](Figure& g, int i,
                             std::initializer_list<std::tuple<int, int, bool>> pts) {
        auto& o = g.ObjetsFigure[std::size_t(i)];
        o.PremierPoint = static_cast<std::uint16_t>(g.PointsUtilises + 1);
        o.NombrePoints = static_cast<std::uint16_t>(pts.size());
        for (auto [x, y, debut] : pts)
            CodePointTrace(x, y, debut, g.BlocPoints[g.PointsUtilises++]);
    };
    // Points that the pick does not take but whose positions serve.
    const auto cache = [](Selection& t, std::string_view nom, Real6 x, Real6 y) {
        return t.Ajoute(1, 1, nom, {x, y}, {}, kStyleCache);
    };
    // Each case runs on a reset figure; the object numbers it returns start at 9.
    const Cas cas[] = {
        {"a la tolerance tout juste",
         [](Selection& t) {
             // A sits at pixel (200, 150), so the click is 19 pixels off, exactly the tolerance,
             // and nothing is picked; the next case at 18 pixels picks A.
             t.Ajoute(1, 1, "A", {0, 0});
             return 0;
         },
         219, 150},
        {"sous la tolerance",
         [](Selection& t) {
             return t.Ajoute(1, 1, "A", {0, 0});
         },
         218, 150},
        {"deux points a egale distance",
         [](Selection& t) {
             // B lies 0.4 units (12 pixels) right of A, so the click at 206 is 6 pixels from each;
             // the lower number, A, wins the tie.
             const int a = t.Ajoute(1, 1, "A", {0, 0});
             t.Ajoute(1, 1, "B", {0.4, 0});
             return a;
         },
         206, 150},
        {"arc a cheval sur 0 degre", [](Selection& t) { return t.Ajoute(6, 55, "ar", kArc); }, 262,
         150},
        {"centre de l'arc",
         [](Selection& t) {
             // The arc's radius is 60 pixels, so its centre is far from every point of the curve.
             t.Ajoute(6, 55, "ar", kArc);
             return 0;
         },
         200, 150},
        {"repere",
         [](Selection& t) {
             // The frame's origin (1, 1) is pixel (230, 120); the click lies 1 pixel right of its
             // second axis, two units up.
             return t.Ajoute(7, 41, "R", {1, 1, 1, 0, 0, 1});
         },
         231, 60},
        // Roxy is found by its axes among the frames (o, ox and oy are no candidates).
        {"axe de Roxy montre",
         [](Selection& t) {
             // Only clearing Roxy's hide bit makes it a candidate; the click is 2 pixels below its
             // first axis.
             t.O(4).StyleObjet &= std::uint16_t(~kStyleCache);
             return 4;
         },
         300, 152},
        // A later family must be more than 5% nearer: a circle 3% nearer than a
        // line leaves the line, one 6% nearer takes its place.
        {"une famille a peine plus proche",
         [](Selection& t) {
             // The circle's top is 60.3 pixels above the origin and the click 70 above, so it is
             // 9.7 pixels off against the line's 10: only 3% nearer, and the line stays.
             t.Ajoute(5, 48, "c", {0, 0, (150 - 90 + 0.3) / 30.0});
             return t.Ajoute(3, 39, "d", {0, 80.0 / 30, 1, 0});
         },
         200, 80},
        {"une famille assez plus proche",
         [](Selection& t) {
             // A radius of 60.6 pixels puts the circle 9.4 pixels off, 6% nearer than the line, so
             // the circle takes the pick.
             const int c = t.Ajoute(5, 48, "c", {0, 0, (150 - 90 + 0.6) / 30.0});
             t.Ajoute(3, 39, "d", {0, 80.0 / 30, 1, 0});
             return c;
         },
         200, 80},
        {"polygone",
         [echantillons](Selection& t) {
             // The click lies 4 pixels below the side from (100, 100) to (160, 100).
             const int p = t.Ajoute(12, 60, "p", {});
             echantillons(t.F(), p, {{100, 100}, {160, 100}, {160, 140}});
             return p;
         },
         130, 104},
        {"courbe aux points non lies",
         [echantillons](Selection& t) {
             // Unlinked samples give only their own pixels: the click is 20 pixels from each, over
             // the tolerance.
             const int k = t.Ajoute(16, 58, "k", {0, 2});
             t.O(k).EstCourbe = true;
             echantillons(t.F(), k, {{100, 100}, {140, 100}});
             return 0;
         },
         120, 100},
        {"courbe aux points lies",
         [echantillons](Selection& t) {
             const int k = t.Ajoute(16, 58, "k", {0, 2});
             t.O(k).EstCourbe = true;
             // kStyleBit11 links the samples, so the segment between them passes through the click
             // and the curve is picked.
             t.O(k).StyleObjet |= kStyleBit11;
             echantillons(t.F(), k, {{100, 100}, {140, 100}});
             return k;
         },
         120, 100},
        // The first curve nearer than a sixteenth of the tolerance ends the search.
        {"la premiere courbe tres proche",
         [echantillons](Selection& t) {
             // k's sample is 1 pixel off, under 19 / 16 = 1.1875, so the search ends there before
             // m's sample exactly under the click.
             const int k = t.Ajoute(16, 58, "k", {0, 1});
             echantillons(t.F(), k, {{121, 100}});
             const int m = t.Ajoute(16, 58, "m", {0, 1});
             echantillons(t.F(), m, {{120, 100}});
             return k;
         },
         120, 100},
        // The segment runs between its ends' pixels, which need not be drawn.
        {"segment au-dela de B",
         [cache](Selection& t) {
             // A and B are pixels (200, 150) and (260, 150); the click lies 10 pixels past B along
             // the segment.
             const int a = cache(t, "A", 0, 0), b = cache(t, "B", 2, 0);
             return t.Ajoute(2, 47, "s", {}, {a, b});
         },
         270, 150},
        {"segment avant A",
         [cache](Selection& t) {
             // The click lies behind A, about 10.4 pixels from it.
             const int a = cache(t, "A", 0, 0), b = cache(t, "B", 2, 0);
             return t.Ajoute(2, 47, "s", {}, {a, b});
         },
         190, 153},
        {"demi-droite derriere son origine, pres d'elle",
         [](Selection& t) {
             // The click is behind the origin, about 11.7 pixels from it, and still picks the
             // half-line.
             return t.Ajoute(4, 46, "h", {0, 0, 1, 0});
         },
         190, 156},
        {"arc, l'angle de fin compris",
         [](Selection& t) {
             // A radius of 60 pixels: the click is 63 pixels straight up from the centre, at
             // exactly 90 degrees, the end angle.
             return t.Ajoute(6, 55, "ar", {0, 0, 2, 0, 90, 2, 0, 0, 2});
         },
         200, 87},
        {"arc hors de son angle, pres d'un antecedent",
         [cache](Selection& t) {
             // The click is at 180 degrees, outside the arc's 0 to 90, and 5 pixels from hidden A
             // at pixel (170, 150); the arc is still expected.
             const int a = cache(t, "A", -1, 0), b = cache(t, "B", 3, 3);
             return t.Ajoute(6, 55, "ar", {0, 0, 2, 0, 90, 2, 0, 0, 2}, {a, b});
         },
         175, 150},
        // Equal angles cover the whole turn (ends apart, or it is not drawn).
        {"arc aux angles egaux",
         [](Selection& t) {
             // The click is about 63 pixels from the centre at roughly 200 degrees, a direction
             // only a whole turn covers.
             return t.Ajoute(6, 55, "ar", {0, 0, 2, 45, 45, 1.414, 1.414, 1.3, 1.52});
         },
         141, 172},
        {"centre du cercle",
         [](Selection& t) {
             // The centre is 60 pixels from every point of the circle, far past the tolerance.
             t.Ajoute(5, 48, "c", {0, 0, 2});
             return 0;
         },
         200, 150},
        {"cercle a 18 pixels",
         [](Selection& t) {
             // The click is 78 pixels from the centre, 18 outside the 60-pixel radius, one pixel
             // under the tolerance.
             return t.Ajoute(5, 48, "c", {0, 0, 2});
         },
         278, 150},
        {"interieur d'un cadre",
         [](Selection& t) {
             // The cadre's sides are at pixels 170 and 230 across and 120 and 180 down, so the
             // click is 30 pixels from each.
             t.Ajoute(19, 63, "K", {-1, -1, 1, 1});
             return 0;
         },
         200, 150},
        {"pres du cote d'un cadre",
         [](Selection& t) {
             // The click lies 2 pixels right of the cadre's right side at x = 230.
             return t.Ajoute(19, 63, "K", {-1, -1, 1, 1});
         },
         232, 150},
        {"cote de fermeture du polygone",
         [echantillons](Selection& t) {
             // The closing side runs from (300, 100) back to (100, 200); at x = 202 it passes y =
             // 149, so the click is about 4.5 pixels from it.
             const int p = t.Ajoute(12, 60, "p", {});
             echantillons(t.F(), p, {{100, 200}, {300, 200}, {300, 100}});
             return p;
         },
         202, 154},
        {"courbe liee, nouveau morceau",
         [morceaux](Selection& t) {
             // Both samples start a piece, so no segment joins them and the click midway is 50
             // pixels from each.
             const int k = t.Ajoute(16, 58, "k", {0, 2}, {}, kStyleBit11);
             morceaux(t.F(), k, {{100, 100, true}, {200, 100, true}});
             return 0;
         },
         150, 104},
        {"courbe: nombre d'echantillons arrondi, le cinquieme",
         [echantillons](Selection& t) {
             // With 2.6 the curve uses a rounded count of three samples: the fifth sample under
             // this click is not one of them, the third in the next case is.
             const int k = t.Ajoute(16, 58, "k", {0, 2.6});
             echantillons(t.F(), k, {{100, 100}, {120, 100}, {140, 100}, {160, 100}, {180, 100}});
             return 0;
         },
         180, 100},
        {"courbe: nombre d'echantillons arrondi, le troisieme",
         [echantillons](Selection& t) {
             const int k = t.Ajoute(16, 58, "k", {0, 2.6});
             echantillons(t.F(), k, {{100, 100}, {120, 100}, {140, 100}, {160, 100}, {180, 100}});
             return k;
         },
         140, 100},
        // No segment runs from the samples of the curve before into the first one.
        {"courbe liee dont le premier echantillon ne commence rien",
         [echantillons, morceaux](Selection& t) {
             // m's sample at (100, 100) comes just before k's in the block; k's first sample does
             // not start a piece, and still no segment links them.
             const int m = t.Ajoute(16, 58, "m", {0, 1});
             echantillons(t.F(), m, {{100, 100}});
             const int k = t.Ajoute(16, 58, "k", {0, 2}, {}, kStyleBit11);
             morceaux(t.F(), k, {{300, 100, false}, {320, 100, false}});
             return 0;
         },
         200, 100},
        {"repere aux vecteurs non unitaires",
         [](Selection& t) {
             // The click lies 3 pixels right of the second axis, 90 pixels (three units) up; the
             // axes' lengths do not matter.
             return t.Ajoute(7, 41, "R", {0, 0, 2, 0, 0, 3});
         },
         203, 60},
        {"bord du demi-plan",
         [](Selection& t) {
             // The click lies on the half-plane's edge, and nothing is picked.
             t.Ajoute(21, 117, "h", {0, 0, 1, 0});
             return 0;
         },
         300, 150},
        {"demi-plan apres tout le reste",
         [](Selection& t) {
             // A is pixel (200, 120); the click 10 pixels from it also lies inside the half-plane,
             // and A wins because half-planes come last.
             t.Ajoute(21, 117, "h", {0, 0, 1, 0});
             return t.Ajoute(1, 1, "A", {0, 1});
         },
         210, 120},
        // Under a quarter of the tolerance (4.75) the point ends the search.
        {"point sous le quart de la tolerance",
         [](Selection& t) {
             // The line is at pixel x = 205, 1 pixel from the click, but A at 4 pixels is under
             // 4.75 and ends the search first.
             const int a = t.Ajoute(1, 1, "A", {0, 0});
             t.Ajoute(3, 39, "d", {5.0 / 30, 0, 0, 1});
             return a;
         },
         204, 150},
        {"point au quart de la tolerance",
         [](Selection& t) {
             // At 5 pixels A no longer ends the search, and the line, at 0 pixels, replaces it.
             t.Ajoute(1, 1, "A", {0, 0});
             return t.Ajoute(3, 39, "d", {5.0 / 30, 0, 0, 1});
         },
         205, 150},
        // The half-line at 1.2, the line at 1.15 (under a sixteenth of the
        // tolerance, not 5% nearer): the search ends before the circle at 0.
        {"un seizieme de la tolerance arrete sans remplacer",
         [](Selection& t) {
             // The half-line runs at pixel y = 98.8 and the line at 101.15, 1.2 and 1.15 pixels
             // off; the circle's top is at y = 100 exactly.
             const int h = t.Ajoute(4, 46, "h", {-1, 51.2 / 30, 1, 0});
             t.Ajoute(3, 39, "d", {0, 48.85 / 30, 1, 0});
             t.Ajoute(5, 48, "c", {0, 0, 5.0 / 3});
             return h;
         },
         200, 100},
        {"point a l'acces interdit",
         [](Selection& t) {
             // Forbidden access does not stop a click picking the point, though it keeps it out of
             // most selection kinds.
             const int a = t.Ajoute(1, 1, "A", {0, 0});
             t.O(a).Drapeaux |= kDrapeauAccesInterdit;
             return a;
         },
         200, 150},
        // o, ox and oy are offered while Roxy is drawn and the click inside its cadre.
        {"ligne de saisie de points: o, Roxy montre",
         [&saisie](Selection& t) {
             // Input line kind 1 with Roxy drawn: a click at the origin pixel gives 1, o.
             t.O(4).StyleObjet &= std::uint16_t(~kStyleCache);
             t.Saisie(saisie, 1);
             return 1;
         },
         200, 150},
        {"ligne de saisie de points: o, Roxy cache",
         [&saisie](Selection& t) {
             // With Roxy hidden, the same line and click give nothing.
             t.Saisie(saisie, 1);
             return 0;
         },
         200, 150},
        {"ligne de saisie de points: o dans le cadre de Roxy",
         [&saisie](Selection& t) {
             t.O(4).StyleObjet &= std::uint16_t(~kStyleCache);
             // The cadre (-1, -1, 1, 1) holds the origin, so o is still offered.
             t.O(4).CadreLimite = static_cast<std::uint8_t>(t.Ajoute(19, 63, "K", {-1, -1, 1, 1}));
             t.Saisie(saisie, 1);
             return 1;
         },
         200, 150},
        {"ligne de saisie de points: o hors du cadre de Roxy",
         [&saisie](Selection& t) {
             t.O(4).StyleObjet &= std::uint16_t(~kStyleCache);
             // The cadre (1, 1, 3, 3) leaves the origin out, so nothing is offered.
             t.O(4).CadreLimite = static_cast<std::uint8_t>(t.Ajoute(19, 63, "K", {1, 1, 3, 3}));
             t.Saisie(saisie, 1);
             return 0;
         },
         200, 150},
        {"ligne de saisie sans description",
         [](Selection& t) {
             // Modal with ModeSelection 1 but DialogueFigure left null by the loop: the ordinary
             // pick applies and finds A.
             const int a = t.Ajoute(1, 1, "A", {0, 0});
             t.F().FenetreModale = true;
             t.F().ModeSelection = 1;
             return a;
         },
         200, 150},
        {"l'outil des marques de points laisse o",
         [](Selection& t) {
             // Tool 16 maps to kind 54, which takes no o, so a click at the origin finds nothing.
             t.O(4).StyleObjet &= std::uint16_t(~kStyleCache);
             t.F().FenetreModale = true;
             t.F().ModeSelection = 2;
             t.F().OutilStyle = 16;
             return 0;
         },
         200, 150},
        // A segment limited to the cadre (-1, -1, 1, 1), pixels 170..230 x 120..180.
        {"segment dans son cadre limite", [cache](Selection& t) { return t.SegmentLimite(cache); },
         215, 150},
        {"segment sur le bord de son cadre limite",
         [cache](Selection& t) {
             // The click is on the cadre's right side and on the segment, and the cadre, number 9,
             // is expected.
             t.SegmentLimite(cache);
             return 9;
         },
         230, 150},
        {"segment hors de son cadre limite",
         [cache](Selection& t) {
             // The segment is drawn to pixel 260, but 255 lies outside its cadre, so nothing is
             // picked.
             t.SegmentLimite(cache);
             return 0;
         },
         255, 150},
        // Arc angles and the click's angle both run from 0 to 360 degrees.
        {"arc a cheval sur 0 degre, juste sous 360",
         [](Selection& t) { return t.Ajoute(6, 55, "ar", kArc); }, 260, 155},
        {"arc de 270 a 300 degres",
         [](Selection& t) {
             // The click is about 60 pixels from the centre at close to 280 degrees, inside the
             // arc's 270 to 300.
             return t.Ajoute(6, 55, "ar", {0, 0, 2, 270, 300, 0, -2, 1, -1.732});
         },
         210, 209},
        // Only the line's direction counts, not its length: 10 pixels, not 20.
        {"droite au vecteur non unitaire",
         [](Selection& t) {
             // The direction (0, 2) gives a vertical line through the origin pixel, so the click
             // at x = 210 is 10 pixels from it.
             return t.Ajoute(3, 39, "d", {0, 0, 0, 2});
         },
         210, 150},
        // A frame whose first axis has no length is still found by its second.
        {"repere a un axe de longueur nulle",
         [](Selection& t) {
             // The click lies 5 pixels right of the second axis, 50 pixels up.
             return t.Ajoute(7, 41, "R", {0, 0, 0, 0, 0, 1});
         },
         205, 100},
        {"rectangle aux coins inverses",
         [](Selection& t) {
             // The corners are given reversed; the click is 2 pixels from the side at x = 230.
             return t.Ajoute(11, 62, "r", {1, 1, -1, -1});
         },
         232, 150},
        {"dans le cercle, pres du bord",
         [](Selection& t) {
             // The click is 48 pixels from the centre, 12 inside the 60-pixel radius, and picks
             // the circle.
             return t.Ajoute(5, 48, "c", {0, 0, 2});
         },
         248, 150},
        // The cadre is in figure units, y upwards: (0, 1) lies 30 pixels above (0, 0).
        {"point dans un cadre au-dessus de l'axe",
         [](Selection& t) {
             // The cadre spans pixel rows 105 to 135, so P at pixel (200, 120) lies inside it.
             const int k = t.Ajoute(19, 63, "K", {-1, 0.5, 1, 1.5});
             const int p = t.Ajoute(1, 1, "P", {0, 1});
             t.O(p).CadreLimite = static_cast<std::uint8_t>(k);
             return p;
         },
         200, 120},
        {"point hors d'un cadre au-dessous de l'axe",
         [](Selection& t) {
             // The same P with a cadre below the axis lies outside it and cannot be picked.
             const int k = t.Ajoute(19, 63, "K", {-1, -1.5, 1, -0.5});
             const int p = t.Ajoute(1, 1, "P", {0, 1});
             t.O(p).CadreLimite = static_cast<std::uint8_t>(k);
             return 0;
         },
         200, 120},
        {"demi-plan hors de son cadre limite",
         [](Selection& t) {
             // The cadre covers pixels 230 to 290 across and 60 to 120 down, so the click at (350,
             // 20) is outside it.
             const int k = t.Ajoute(19, 63, "K", {1, 1, 3, 3});
             const int h = t.Ajoute(21, 117, "h", {0, 0, 1, 0});
             t.O(h).CadreLimite = static_cast<std::uint8_t>(k);
             return 0;
         },
         350, 20},
        // The point 6 pixels off counts 2.4; the segment 1 pixel off replaces it
        // and, under a sixteenth of the tolerance, ends the search before the line.
        {"un seizieme de la tolerance arrete apres avoir remplace",
         [cache](Selection& t) {
             // A is 6 pixels off and counts 2.4; the segment at pixel x = 207 is 1 pixel off,
             // which is below 0.95 × 2.4 and also under 1.1875.
             t.Ajoute(1, 1, "A", {0, 0});
             const int a = cache(t, "B", 7.0 / 30, -1), b = cache(t, "C", 7.0 / 30, 1);
             const int s = t.Ajoute(2, 47, "s", {}, {a, b});
             t.Ajoute(3, 39, "d", {6.0 / 30, 0, 0, 1});
             return s;
         },
         206, 150},
        {"ligne de saisie de points ou droites: ox, Roxy montre",
         [&saisie](Selection& t) {
             // Input line kind 12 with Roxy drawn: the click 2 pixels below the first axis gives
             // 2, ox.
             t.O(4).StyleObjet &= std::uint16_t(~kStyleCache);
             t.Saisie(saisie, 12);
             return 2;
         },
         300, 152},
        {"l'outil cacher laisse les objets proteges",
         [](Selection& t) {
             // Tool 40 maps to kind 16, which leaves protected objects out, so A is not offered;
             // unprotected, it is picked in HiddenObjectsCannotBeClickedForTheShowTool.
             const int a = t.Ajoute(1, 1, "A", {0, 0});
             t.O(a).Drapeaux |= kDrapeauProtege;
             t.F().FenetreModale = true;
             t.F().ModeSelection = 2;
             t.F().OutilStyle = 40;
             return 0;
         },
         200, 150},
        {"droite sans direction",
         [](Selection& t) {
             // A line with a zero direction is never picked, even 3 pixels from its point.
             t.Ajoute(3, 39, "d", {0, 0, 0, 0});
             return 0;
         },
         203, 150},
        {"les demi-droites avant les droites",
         [](Selection& t) {
             t.Ajoute(3, 39, "d", {0, 47.0 / 30, 1, 0});
             return t.Ajoute(4, 46, "h", {-1, 53.0 / 30, 1, 0});
         },
         200, 100},
    };
    // Each case resets the figure and adapts the window first, so objects and drawings never carry
    // over from the case before.
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.quoi);
        InitialiseFigure(*f);
        AdapteFenetre(*f);
        const int attendu = c.figure(*this);
        Prepare();
        EXPECT_EQ(Clic(c.x, c.y), attendu);
        // The pointer to the shared saisie is cleared so a later case does not inherit an input
        // line.
        f->DialogueFigure = nullptr;
    }
    // The display band: the highest-numbered display holding the click, and
    // nothing else above the band's bound.
    InitialiseFigure(*f);
    AdapteFenetre(*f);
    // A 40-pixel display band at the top of the window: clicks above its bound search displays
    // only.
    f->HauteurZoneAffichages = 40;
    // P at 110/30 units up lands on pixel row 40, the band's bound.
    const int pb = Ajoute(1, 1, "P", {0, 110.0 / 30});
    const int af1 = Ajoute(17, 96, "af1", {10, 10}, {pb});
    // Both displays show P with the same values, so their drawings overlap and the higher number
    // should win.
    const int af2 = Ajoute(17, 96, "af2", {10, 10}, {pb});
    Prepare();
    ASSERT_NE(Dessin(*f, af1), nullptr);
    ASSERT_NE(Dessin(*f, af2), nullptr);
    const auto& r1 = Dessin(*f, af1)->as<DessinAffichage>();
    EXPECT_EQ(Clic(r1.X + 1, r1.Y + 1), af2);
    // Row 40 is outside the band, so P itself is found.
    EXPECT_EQ(Clic(200, 40), pb) << "the band ends above its height";
    // Row 39 is inside the band, where P is not searched.
    EXPECT_EQ(Clic(200, 39), 0) << "the point in the band is not searched";
    // With no band the same display can no longer be found at all.
    f->HauteurZoneAffichages = 0;
    Prepare();
    const auto& r0 = Dessin(*f, af2)->as<DessinAffichage>();
    EXPECT_EQ(Clic(r0.X + r0.LargeurTotale / 2, r0.Y + r0.HauteurTotale / 2), 0)
        << "a display is found in the band only";

    // The tolerance: 3% of the desktop's width, rounded, read once and kept.
    std::vector<std::unique_ptr<host::HeadlessDisplay>> ecrans;
    // Each desktop is kept in ecrans, so every one stays alive while later desktops start.
    auto bureau = [&](int largeur) {
        host::DisplayOptions o;
        o.width = largeur;
        ecrans.push_back(std::make_unique<host::HeadlessDisplay>(o));
        win16::StartDesktop(*ecrans.back());
    };
    // 3% of the width, rounded: 800 gives 24, 1024 gives 30.72 and so 31, 1280 gives 38.4 and so
    // 38, 1366 gives 40.98 and so 41.
    for (auto [largeur, attendu] : {std::pair{800, 24}, {1024, 31}, {1280, 38}, {1366, 41}}) {
        bureau(largeur);
        InitToleranceClic();
        EXPECT_EQ(ToleranceClic(), attendu) << largeur;
    }
    bureau(640);
    // Without InitToleranceClic the 640-pixel desktop changes nothing, and the last value, 41,
    // stays.
    EXPECT_EQ(ToleranceClic(), 41) << "kept from the library's start";
    InitToleranceClic();
    // 3% of 640 is 19.2, rounded to 19, the value the cases above rely on.
    EXPECT_EQ(ToleranceClic(), 19);
    f->FenetreHote = nullptr;
    // The fixture's own display is started again for the rest of the test.
    win16::StartDesktop(*display);
    // With a modal tool up and no selection mode, the last candidates serve again.
    InitialiseFigure(*f);
    AdapteFenetre(*f);
    const int a = Ajoute(1, 1, "A", {0, 0});
    const int cercle = Ajoute(5, 48, "c", {0, 0, 1});
    Prepare();
    DescriptionDialogue d{};
    d.DerniereLigne = 1;
    d.LigneCourante = 1;
    d.LignesDialogue[1].GenreSelection = 3; // circles only
    f->DialogueFigure = &d;
    f->FenetreModale = true;
    f->ModeSelection = 1;
    EXPECT_EQ(Clic(230, 150), cercle);
    // ModeSelection 0 under a modal window reuses the last candidates, circles only, so the point
    // at the origin is still not offered.
    f->ModeSelection = 0;
    EXPECT_EQ(Clic(200, 150), 0) << "the point is still no candidate";
    // ModeSelection 3 ends that reuse and the point is picked.
    f->ModeSelection = 3;
    EXPECT_EQ(Clic(200, 150), a);
    f->FenetreModale = false;
    f->DialogueFigure = nullptr;
}

// The candidates kept from an earlier search, whatever figure it was on, still
// offer only this figure's objects that are drawn.
TEST_F(Selection, AKeptCandidateSetOffersOnlyThisFiguresDrawnObjects) {
    // Twelve points numbered 9 to 20; only the seventh, 15, sits at (2, 2), pixel (260, 90), and
    // the rest lie along y = 4.
    for (int k = 0; k < 12; ++k)
        Ajoute(1, 1, "P", {k == 6 ? 2.0 : -3.0 + 0.1 * k, k == 6 ? 2.0 : 4.0});
    Prepare();
    ASSERT_EQ(Clic(260, 90), 15);
    // The new figure has only two objects, 9 and 10, so the kept candidate 15 lies past its end.
    InitialiseFigure(*f);
    AdapteFenetre(*f);
    Ajoute(1, 1, "A", {0, 0}, {}, kStyleCache);
    const int b = Ajoute(1, 1, "B", {-2, 0});
    Prepare();
    f->FenetreModale = true;
    // ModeSelection 0 under a modal window reuses the candidates of the search on the previous
    // figure.
    f->ModeSelection = 0;
    EXPECT_EQ(Clic(260, 90), 0) << "past the figure's objects";
    EXPECT_EQ(Clic(200, 150), 0) << "hidden";
    // B at (-2, 0) is pixel (140, 150), drawn and in this figure, so the kept candidates still
    // yield it.
    EXPECT_EQ(Clic(140, 150), b);
    f->FenetreModale = false;
}

TEST_F(Selection, HalfPlanesCadresAndTheDisplayBand) {
    // Both half-planes share the same edge and side, so a click inside holds both.
    Ajoute(21, 117, "h1", {0, 0, 1, 0});
    const int h2 = Ajoute(21, 117, "h2", {0, 0, 1, 0});
    Prepare();
    EXPECT_EQ(Clic(250, 50), h2) << "the highest-numbered half-plane holding the click";
    EXPECT_EQ(Clic(250, 250), 0);

    // The cadre lies far to the left, while P is drawn at pixel (245, 150).
    const int k = Ajoute(19, 63, "K", {-6, -4, -5, -3});
    const int p = Ajoute(1, 1, "P", {1.5, 0});
    O(p).CadreLimite = static_cast<std::uint8_t>(k);
    Prepare();
    EXPECT_EQ(Clic(245, 150), 0) << "drawn near the cadre but outside it";

    f->HauteurZoneAffichages = 40;
    const int af = Ajoute(17, 96, "af", {10, 10}, {p});
    Prepare();
    const DessinObjet* d = Dessin(*f, af);
    ASSERT_NE(d, nullptr);
    const auto& r = d->as<DessinAffichage>();
    // A width over 2 makes sure the pixel one step inside the corner belongs to the display, not
    // to its border.
    ASSERT_GT(r.LargeurTotale, 2);
    EXPECT_EQ(Clic(r.X + 1, r.Y + 1), af);
    EXPECT_EQ(Clic(r.X, r.Y + 1), 0) << "on the border line";
    EXPECT_EQ(Clic(390, 20), 0) << "the band offers nothing but displays";
}

// Only the input line's kind decides the candidates: the point is skipped and the circle, 30
// pixels from the origin, is found.
TEST_F(Selection, AnInputBoxLineChoosesTheCandidates) {
    Ajoute(1, 1, "A", {0, 0});
    const int c = Ajoute(5, 48, "c", {0, 0, 1});
    Prepare();
    DescriptionDialogue d{};
    d.DerniereLigne = 1;
    d.LigneCourante = 1;
    d.LignesDialogue[1].GenreSelection = 3; // circles only
    f->DialogueFigure = &d;
    f->FenetreModale = true;
    f->ModeSelection = 1;
    EXPECT_EQ(Clic(200, 150), 0) << "the point is no candidate";
    EXPECT_EQ(Clic(230, 150), c);
    f->DialogueFigure = nullptr;
}

// Tool 41 maps to kind 87; A is drawn but not offered, and hidden B, which would be offered, has
// no drawing to hit.
TEST_F(Selection, HiddenObjectsCannotBeClickedForTheShowTool) {
    Ajoute(1, 1, "A", {0, 0});
    const int b = Ajoute(1, 1, "B", {2, 0}, {}, kStyleCache);
    Prepare();
    f->FenetreModale = true;
    f->ModeSelection = 2;
    f->OutilStyle = 41;
    EXPECT_EQ(Clic(200, 150), 0);
    EXPECT_EQ(Clic(260, 150), 0) << "hidden " << b << " has no drawing";
    f->OutilStyle = 40;
    EXPECT_EQ(Clic(200, 150), 9);
}

// With style tool 4, CHANGESTYLECLIQUE sets the clicked object's colour bits to 4 and marks the
// figure modified; the protected object keeps its colour.
TEST_F(Selection, TheStyleToolRestylesTheClickedObject) {
    const int a = Ajoute(1, 1, "A", {0, 0});
    const int b = Ajoute(1, 1, "B", {2, 0});
    O(b).Drapeaux |= kDrapeauProtege;
    Prepare();
    f->OutilStyle = 4;
    // Clearing Modifiee first shows that the restyle is what sets it.
    f->Modifiee = false;
    KormilaMessageFenetre msg{fenetre, WM_LBUTTONDOWN, 0, MAKELPARAM(200, 150), 0};
    CHANGESTYLECLIQUE(f.get(), &msg);
    EXPECT_EQ(O(a).StyleObjet & kStyleCouleur, 4);
    EXPECT_TRUE(f->Modifiee);
    msg.lParam = MAKELPARAM(260, 150);
    CHANGESTYLECLIQUE(f.get(), &msg);
    EXPECT_EQ(O(b).StyleObjet & kStyleCouleur, 0) << "protected";
}

} // namespace
} // namespace kormila
