// Fixture figures painted headless by the real drawing layer and compared with
// stored pictures.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "gdi_fixture.h"
#include "golden.h"
#include "view_fixture.h"
#include "win16/gdi.h"
#include "win16/gdi_port.h"

namespace kormila {
namespace {

using test::CompareAuGolden;
using test::FigureVue;

// Mark sizes for points, kept in bits 9 and 10 of the style. The pen cases below expect these
// results: fine is a single SetPixel, normal is a 2-wide pen and thick is a 3-wide pen.
constexpr std::uint16_t kFine = 0x0200, kNormale = 0x0400, kEpaisse = 0x0600;
// This is the same bit as kStyleBit11. These tests set it on points drawn with no name, and on
// curves it marks points that are joined.
constexpr std::uint16_t kSansNom = kStyleBit11;
// Sets kStyleRempli and puts k into bits 4 to 6. The pen cases below map k = 1..6 to hatch numbers
// 3, 4, 5, 2, 0, 1. The value 7 gives a solid brush in the background colour. The value 0 gives a
// solid brush in the object's own colour. For example, Hachure(3) is kStyleRempli | 0x30, which
// expects "brush 2 <colour> 5".
std::uint16_t Hachure(int k) {
    return static_cast<std::uint16_t>(kStyleRempli | (k << 4));
}

// One object of every kind the painter draws, in several styles.
void ObjetsDeChaqueGenre(FigureVue& f) {
    // Ajoute takes kind, code, name, values, antecedent indexes and style, and returns the new
    // object's index. A and B are kept so the segment below can use them as its ends. The style's
    // low bits pick the colour index: 4 paints red in the pen cases below.
    const int a = f.Ajoute(1, 1, "A", {-5.5, 4}, {}, kFine | kStyleNomDessus);
    // Each of the four named points uses a different name-position bit, so the golden picture
    // shows every label placement.
    const int b = f.Ajoute(1, 1, "B1", {-3, 4}, {}, kNormale | kStyleNomDessous | 4);
    f.Ajoute(1, 1, "C'", {-1, 4}, {}, kEpaisse | kStyleNomDroite | 1);
    f.Ajoute(1, 1, "D'2", {1, 4}, {}, kNormale | kStyleNomGauche | 2);
    // The part of the name between backslashes is shown as a formula.
    f.Ajoute(1, 1, "E \\x^2\\", {3, 4}, {}, kNormale | 5); // a shown formula label
    f.Ajoute(1, 1, "F", {5, 4}, {}, kEpaisse | kSansNom);
    // A segment has no values of its own: both of its ends come from the antecedents a and b.
    f.Ajoute(2, 47, "", {}, {a, b}, 0);
    const int g = f.Ajoute(1, 1, "G", {-6, 3}, {}, kNormale | kSansNom);
    const int h = f.Ajoute(1, 1, "H", {6, 3}, {}, kNormale | kSansNom);
    f.Ajoute(2, 47, "", {}, {g, h}, kStyleTirete | 4);           // dotted segment
    f.Ajoute(3, 39, "d", {0, 2.5, 1, 0.1}, {}, kStyleEpais | 1); // thick line
    f.Ajoute(4, 46, "e", {0, 0, -1, -0.4}, {}, 2);               // half-line
    f.Ajoute(5, 48, "c1", {-4, 0, 1.5}, {}, 0);                  // circle
    f.Ajoute(5, 48, "c2", {-4, -3, 1.2}, {}, Hachure(1) | 4);    // hatched disc
    // The default framing puts (0, 0) at pixel (200, 150) with 30 pixels to a unit. The centre
    // (6.5, -4.5) therefore lands at pixel (395, 285). A radius of 30 pixels takes the circle past
    // the right and bottom edges of the 400 by 300 surface.
    f.Ajoute(5, 48, "c3", {6.5, -4.5, 1}, {}, Hachure(6) | 1);   // crossing the window edge
    // Arc: centre (0, -1), radius 1.5, from angle 0 to 135 degrees.
    f.Ajoute(6, 55, "ar", {0, -1, 1.5, 0, 135, 1.5, -1, -1.0606601718, 0.0606601718}, {}, 0);
    // This uses the same layout as the arc above. The centre is (0, -3.5), the radius 1.2, and the
    // angles run from 0 to 90. The start point is (0 + 1.2, -3.5) and the end point is (0, -3.5 +
    // 1.2) = (0, -2.3). Hachure(0) fills it solid.
    f.Ajoute(6, 55, "pi", {0, -3.5, 1.2, 0, 90, 1.2, -3.5, 0, -2.3}, {}, Hachure(0) | 2);
    f.Ajoute(11, 62, "r", {2, 1, 4, -0.5}, {}, Hachure(2) | 1); // rectangle
    // Across this figure, Hachure(0) through Hachure(6) each occur at least once, so the golden
    // pictures hold every fill pattern.
    const int pg = f.Ajoute(12, 60, "p", {}, {}, Hachure(3) | 4);
    f.Echantillons(pg, {{260, 200}, {310, 180}, {330, 240}, {280, 260}});
    const int pg2 = f.Ajoute(12, 60, "q", {}, {}, Hachure(4) | 3);
    f.Echantillons(pg2, {{330, 170}, {380, 160}, {390, 210}});
    const int pg3 = f.Ajoute(12, 60, "s", {}, {}, Hachure(5) | 2);
    f.Echantillons(pg3, {{340, 250}, {400, 250}, {390, 300}});
    const int hp = f.Ajoute(21, 117, "h1", {0, -4.2, -1, -0.15}, {}, Hachure(5) | 4);
    // The flags are assigned rather than ORed, so anything Ajoute put in Drapeaux is replaced by
    // kDrapeauBloque alone.
    f->ObjetsFigure[static_cast<std::size_t>(hp)].Drapeaux = kDrapeauBloque; // border included
    f.Ajoute(21, 117, "h2", {-6.5, 0, 0.2, 1}, {}, Hachure(4) | 2);          // open border
    // The second value equals the number of samples filled in below: 40 here and 20 for the next
    // curve.
    const int cb = f.Ajoute(16, 58, "k", {0, 40}, {}, kStyleBit11 | 5);      // joined curve
    const int cp = f.Ajoute(16, 58, "m", {0, 20}, {}, 3);                    // points not joined
    std::vector<std::pair<Real6, Real6>> v, w;
    // v takes 40 samples from x = 20 to 176 in steps of 4, with y swinging between 100 and 140. w
    // takes 20 samples from x = 20 to 172 in steps of 8, with y between 140 and 160.
    for (int k = 0; k < 40; ++k)
        v.emplace_back(20 + 4 * k, 120 + 20 * std::sin(k / 4.0));
    for (int k = 0; k < 20; ++k)
        w.emplace_back(20 + 8 * k, 150 + 10 * std::cos(k / 3.0));
    // Appends pts to the figure's shared point block. PremierPoint is one past the current count,
    // so it is 1-based. Samples 0 and 25 start a piece. v is therefore split into pieces 0–24 and
    // 25–39. w has only 20 samples, so it stays one piece.
    const auto echantillons = [&](int i, const std::vector<std::pair<Real6, Real6>>& pts) {
        auto& o = f->ObjetsFigure[static_cast<std::size_t>(i)];
        o.PremierPoint = static_cast<std::uint16_t>(f->PointsUtilises + 1);
        o.NombrePoints = static_cast<std::uint16_t>(pts.size());
        for (std::size_t k = 0; k < pts.size(); ++k)
            CodePointTrace(pts[k].first, pts[k].second, k == 0 || k == 25,
                           f->BlocPoints[f->PointsUtilises++]);
    };
    // Each call advances PointsUtilises, so the second curve's points follow the first's in
    // BlocPoints. The two blocks never overlap.
    echantillons(cb, v);
    echantillons(cp, w);
}

// One look of a paint. nom is the golden picture's name. The flags set a white background, black
// and white, thick lines, and software clipping.
struct Rendu {
    const char* nom;
    bool fondBlanc, noirEtBlanc, epais, logiciel;
};

// Paints the whole figure on a fresh w by h surface and returns its frame buffer. Prepare builds
// the drawing records first, while no context is set. The context is then attached for PeintFigure
// only. DecoupageLogiciel lives in the shared Peinture() state, so it is put back to false for the
// tests that follow. The context is cleared before the surface goes out of scope, so the figure is
// not left holding its DC.
host::FrameBuffer Peint(FigureVue& f, const Rendu& r, int w = 400, int h = 300) {
    Surface s(w, h);
    if (!r.fondBlanc)
        PatBlt(s.dc, 0, 0, w, h, BLACKNESS);
    f->FondBlanc = r.fondBlanc;
    f->NoirEtBlanc = r.noirEtBlanc;
    f->TraitsEpais = r.epais;
    f.Prepare(); // records only: no context yet
    f->ContexteDessin = s.dc;
    Peinture().DecoupageLogiciel = r.logiciel;
    PeintFigure(*f);
    Peinture().DecoupageLogiciel = false;
    f->ContexteDessin = nullptr;
    return s.fb;
}

TEST(Painter, EveryKindOfObjectInEveryLook) {
    // Each look starts from a fresh figure, so no state set by one paint carries into the next.
    for (const Rendu& r : {Rendu{"objets_blanc", true, false, false, false},
                           Rendu{"objets_noir", false, false, false, false},
                           Rendu{"objets_noir_et_blanc", true, true, false, false},
                           Rendu{"objets_epais", true, false, true, false}}) {
        FigureVue f;
        ObjetsDeChaqueGenre(f);
        const auto image = Peint(f, r);
        // CompareAuGolden returns an empty string when the image matches the stored picture, and a
        // message otherwise.
        EXPECT_EQ(CompareAuGolden(r.nom, image), "");
        // Every pen and brush the painter made is gone: the context ends with stock objects.
        EXPECT_FALSE(f->CrayonChoisi);
        // The brush flag must also be clear: each selected brush has been put back.
        EXPECT_FALSE(f->BrosseChoisie);
    }
}

// A dashed circle or arc is drawn dashed, as a dashed segment is, on the screen and
// in a copy: about half the ink of the same object drawn solid.
TEST(Painter, DashedCirclesAndArcsHaveGaps) {
    // Copies are painted with software clipping, so both clipping paths are measured for both
    // kinds.
    for (bool copie : {false, true})
        for (int genre : {5, 6}) {
            // encre[0] counts the solid object's ink and encre[1] the dashed object's ink, so both
            // counts refer to the same shape.
            int encre[2] = {};
            for (std::uint16_t style : {std::uint16_t(0), kStyleTirete}) {
                FigureVue f;
                if (genre == 5)
                    f.Ajoute(5, 48, "c", {0, 0, 3}, {}, style);
                else
                    f.Ajoute(6, 55, "a", {0, 0, 3, 0, 135, 3, 0, -2.1213203436, 2.1213203436}, {},
                             style);
                f->CopieEnCours = copie;
                const auto image = Peint(f, Rendu{"", true, false, false, copie});
                f->CopieEnCours = false;
                int& n = encre[style ? 1 : 0];
                for (int y = 0; y < image.height(); ++y)
                    for (int x = 0; x < image.width(); ++x)
                        n += image.pixel(x, y) != 0xFFFFFF;
            }
            // With integer division, a solid count of 600 requires the dashed count to fall
            // strictly between 240 and 360. The floor of 100 keeps a near-empty picture from
            // passing the ratio checks.
            EXPECT_GT(encre[0], 100) << genre << " " << copie;
            EXPECT_GT(encre[1], encre[0] * 4 / 10) << genre << " " << copie;
            EXPECT_LT(encre[1], encre[0] * 6 / 10) << genre << " " << copie;
        }
}

TEST(Painter, BlackBackgroundSwapsInkAndPaper) {
    FigureVue f;
    // A fresh figure has a white background, so colour 0 is shown as itself.
    EXPECT_EQ(CouleurAffichee(*f, 0), CouleurRVB(0));
    f->FondBlanc = false;
    EXPECT_EQ(CouleurAffichee(*f, 0), CouleurRVB(15));
    EXPECT_EQ(CouleurAffichee(*f, 15), CouleurRVB(0));
    // Only colours 0 and 15 swap; any other index, such as 4, is unchanged.
    EXPECT_EQ(CouleurAffichee(*f, 4), CouleurRVB(4));
}

// Roxy shown, graduated, with numbers and a grid: what a new figure looks like.
TEST(Painter, DefaultFigureWithTheGraduatedRoxy) {
    // Object 4 is Roxy's record. Its style selects between three looks: grid, graduated, or bare
    // axes.
    struct Cas {
        const char* nom;
        std::uint16_t style;
    };
    for (const Cas& c : {Cas{"roxy_grille", kStyleBit11 | kStyleRempli},
                         Cas{"roxy_gradue", kStyleRempli}, Cas{"roxy_axes", kStyleNonGradue}}) {
        FigureVue f;
        // The style is written straight into the record before Prepare, so the paint sees it.
        f->ObjetsFigure[4].StyleObjet = c.style;
        f.Ajoute(1, 1, "A", {2, 1}, {}, kNormale);
        const auto image = Peint(f, {c.nom, true, false, false, false});
        EXPECT_EQ(CompareAuGolden(c.nom, image), "");
        const auto* r = Dessin(*f, 4);
        ASSERT_TRUE(r);
        // Only the styles with kStyleRempli carry numbers. The bare-axes case has none to check.
        if (c.style & kStyleRempli) {
            const auto& rep = r->as<DessinRepere>();
            ASSERT_GT(rep.NombreNombres, 0);
            // At 30 pixels a unit with the origin at pixel 200, -6 sits at pixel 20. -7 would fall
            // at -10, off the left edge, so -6 is the first number.
            EXPECT_EQ(rep.Nombres[0].Texte.view(), "-6");
        }
    }
}

// Copied with software clipping, Roxy's letters go by where their text starts:
// an "o" that would start left of the clip is left out, though its axis is in.
TEST(Painter, RoxysLettersStartingOutsideTheClipAreLeftOutOfACopy) {
    FigureVue f;
    f->ObjetsFigure[4].StyleObjet = kStyleNonGradue;
    // CalculeCadrage must run after Cadrage changes, so the conversion to pixels follows the new
    // framing.
    f->Cadrage = {20, -130, 0}; // the origin at pixel (5, 150)
    CalculeCadrage(*f);
    f->CopieEnCours = true;
    const auto image = Peint(f, {"", true, false, false, true});
    f->CopieEnCours = false;
    int encre = 0;
    // This band of rows just below the origin's height, in columns 0 to 3, is where the cut "o"
    // would land. Any pixel that is not white there counts as ink.
    for (int y = 152; y < 166; ++y)
        for (int x = 0; x < 4; ++x)
            encre += (image.pixel(x, y) & 0xFFFFFFu) != 0xFFFFFFu;
    EXPECT_EQ(encre, 0);
}

// Each display code in the band: the record's texts and the picture.
TEST(Painter, DisplaysInTheBand) {
    // A 400 by 200 figure whose display band is 120 pixels high, leaving room for all eight
    // displays.
    FigureVue f(400, 200);
    f->HauteurZoneAffichages = 120;
    const int k = f.Ajoute(8, 115, "k", {2.5});
    const int a = f.Ajoute(1, 1, "A", {0, 0}, {}, kNormale);
    const int b = f.Ajoute(1, 1, "B", {3, 0}, {}, kNormale);
    const int c = f.Ajoute(1, 1, "C", {0, 2}, {}, kNormale);
    const int s = f.Ajoute(2, 47, "", {}, {a, b});
    struct Cas {
        std::uint8_t code;
        std::initializer_list<Real6> valeurs;
        std::initializer_list<int> antecedents;
        const char* nom;
        const char* valeur;
    };
    // The antecedent 4 is Roxy's object index. The last case has no values to show by itself; its
    // text comes from the name.
    const Cas cas[] = {
        {96, {5, 2, 2}, {k}, "", "2.5"},
        {97, {5, 16, 1, 3, 0}, {4, b}, "", "(3,0)"},
        {98, {5, 30, 0, 2, 3, 5}, {4, a, b}, "", "2 X +3 Y = 5"},
        {99, {5, 44, 0, 2, 1, 3}, {4, a, b}, "", "Y = -2 X +3"},
        {174, {200, 2, 2, 3}, {a, b}, "", "3"},
        {175, {200, 16, 2, 3}, {a, b, c}, "", "3"},
        {176, {200, 30, 1, 90}, {b, a, c}, "", "90"},
        {178, {200, 60}, {}, "t1 Aire \\x^2\\ = val(k,1)", ""},
    };
    std::vector<int> objets;
    for (const auto& x : cas)
        objets.push_back(f.Ajoute(17, x.code, x.nom, x.valeurs, x.antecedents));
    (void)s;
    const auto image = Peint(f, {"affichages", true, false, false, false}, 400, 200);
    EXPECT_EQ(CompareAuGolden("affichages", image), "");
    for (std::size_t n = 0; n < objets.size(); ++n) {
        const auto* d = Dessin(*f, objets[n]);
        ASSERT_TRUE(d) << int(cas[n].code);
        const auto& af = d->as<DessinAffichage>();
        if (cas[n].code == 178) {
            // The "t1 " prefix is dropped from the fixed text, and val(k,1) becomes k's value,
            // 2.5, held separately as the value text.
            EXPECT_EQ(af.TexteFixe.view(), "Aire \\x^2\\ = ");
            EXPECT_EQ(af.TexteValeur.view(), "2.5");
        } else {
            EXPECT_EQ(af.TexteValeur.view(), cas[n].valeur) << int(cas[n].code);
        }
    }
}

// Erasing in place: a display whose value text did not change is not painted
// over; a changed one paints its value only; the paint of a dragged display, or
// of a display whose new record is not there, is whole. Clipped by computation,
// a display that does not fit the band is left out.
TEST(Painter, DisplaysErasedInPlacePaintOnlyWhatChanged) {
    // The band is 40 pixels high, so the display starts inside it.
    FigureVue f;
    f->HauteurZoneAffichages = 40;
    const int k = f.Ajoute(8, 115, "k", {2.5});
    const int d = f.Ajoute(17, 96, "", {5, 2, 2}, {k});
    f.Prepare();
    // A copy of the display's record after Prepare. The checks below change it to stand for the
    // record that is about to replace the shown one.
    DessinObjet nouveau = *Dessin(*f, d);
    // Paints only object d on a recording context and joins the quoted text of every TextOut call.
    // DessinEnPlace selects the erase-in-place paint. DessinEnAttente points at the incoming
    // record, or is null when there is none. Both are reset after the paint, since DessinEnAttente
    // is shared state that later paints would otherwise compare against.
    const auto textes = [&](bool enPlace, DessinObjet* attente) {
        HDC dc = win16::CreateRecordingDC();
        f->ContexteDessin = dc;
        f->TableDessins->DessinEnPlace = enPlace;
        DessinEnAttente = attente;
        PeintObjet(*f, d);
        DessinEnAttente = nullptr;
        f->TableDessins->DessinEnPlace = false;
        f->ContexteDessin = nullptr;
        std::string t;
        for (const auto& appel : win16::RecordedCalls(dc))
            if (appel.rfind("TextOut", 0) == 0)
                t += appel.substr(appel.rfind(' ') + 1);
        DeleteDC(dc);
        return t;
    };
    // A full paint writes the name, the colon and each piece of "2.5" in separate TextOut calls.
    EXPECT_EQ(textes(false, nullptr), "\"k\"\":\"\"2\"\".\"\"5\"");
    EXPECT_EQ(textes(true, &nouveau), "") << "the same value: nothing to erase";
    nouveau.as<DessinAffichage>().TexteValeur =
        core::CountedString<80>::from("3", core::Overflow::Cut);
    // The value text changed to "3", so only the old "2.5" is painted over; the name and colon
    // stay.
    EXPECT_EQ(textes(true, &nouveau), "\"2\"\".\"\"5\"") << "the old value only";
    // With no incoming record there is nothing to compare against, so the whole display is
    // painted.
    EXPECT_EQ(textes(true, nullptr), "\"k\"\":\"\"2\"\".\"\"5\"");
    // By computation, a display too low for the band is not painted.
    f->TableDessins->Dessins[std::size_t(d)]->as<DessinAffichage>().Y = 30;
    Peinture().DecoupageLogiciel = true;
    EXPECT_EQ(textes(false, nullptr), "");
    Peinture().DecoupageLogiciel = false;
    EXPECT_EQ(textes(false, nullptr), "\"k\"\":\"\"2\"\".\"\"5\"");
}

// On screen: Roxy's letters a cell and a pixel left of its axes' ends and of its
// origin, the "y" pushed down by the band; the limited image's double frame.
TEST(Painter, RoxysLettersAndTheDoubleFrameOnScreen) {
    FigureVue f;
    f->ObjetsFigure[4].StyleObjet = kStyleNonGradue; // Roxy drawn, not graduated
    // With ImageLimitee set, the corners at 10% and 90% of 400 by 300 give the frame 40, 30, 360,
    // 270. The inner frame is 2 pixels inside it.
    f->ImageLimitee = true;
    f->CoinsDoubleCadre = {0.1, 0.1, 0.9, 0.9};
    // With no band and with a 20-pixel band: only the "y" label's height changes with it.
    for (int bande : {0, 20}) {
        SCOPED_TRACE(bande);
        f->HauteurZoneAffichages = static_cast<std::int16_t>(bande);
        // Prepare runs again for each band height, so the record's end points match the current
        // band.
        f.Prepare();
        HDC dc = win16::CreateRecordingDC();
        f->ContexteDessin = dc;
        PeintFigure(*f);
        f->ContexteDessin = nullptr;
        const auto appels = win16::RecordedCalls(dc);
        DeleteDC(dc);
        const auto a = [&](const std::string& appel) {
            return std::find(appels.begin(), appels.end(), appel) != appels.end();
        };
        const auto& r = Dessin(*f, 4)->as<DessinRepere>();
        const int c = LARG();
        // Each letter starts one character cell (LARG) plus one pixel left of its axis end. "x"
        // and "o" sit one pixel below their record's Y values.
        EXPECT_TRUE(a("TextOut " + std::to_string(r.X2 - c - 1) + " " + std::to_string(r.Y2 + 1) +
                      " \"x\""));
        EXPECT_TRUE(a("TextOut " + std::to_string(r.X4 - c - 1) + " " +
                      std::to_string(bande + r.Y4) + " \"y\""));
        EXPECT_TRUE(a("TextOut " + std::to_string(r.X3 - c - 1) + " " + std::to_string(r.Y1 + 1) +
                      " \"o\""));
        EXPECT_TRUE(a("Rectangle 40 30 360 270"));
        EXPECT_TRUE(a("Rectangle 42 32 358 268"));
    }
}

// Each object's pen, brush and drawing calls, as one paint records them.
TEST(Painter, PensBrushesAndMarksObjectByObject) {
    struct Cas {
        const char* quoi;
        std::uint8_t genre, code;
        std::initializer_list<Real6> valeurs;
        std::uint16_t style;
        bool courbe, fondNoir, epais, efface, noirEtBlanc;
        std::vector<std::string> attendus; // calls the paint makes, in this order
    };
    // Colour index 4 is red. Recorded colours are written as 0x00BBGGRR.
    const std::string r = "0x0000FF"; // red, as 0x00BBGGRR
    // Pens are recorded as style, width, colour: style 0 is solid and 2 is dotted. Brushes are
    // recorded as style, colour, hatch: 0 is solid and 2 is hatched. Thick lines double a line's
    // width: 2 becomes 4, and a normal 1 becomes 2. The erase uses the background white. Erasing a
    // point mark doubles its pen: 2 becomes 4, and 8 with thick lines. Erasing a line keeps the
    // line's width but turns solid.
    const Cas cas[] = {
        {"segment rouge",
         4,
         41,
         {0, 0, 1, 0.5},
         4,
         false,
         false,
         false,
         false,
         false,
         {"SelectObject pen 0 1 " + r}},
        {"encre sur fond noir",
         4,
         41,
         {0, 0, 1, 0.5},
         0,
         false,
         true,
         false,
         false,
         false,
         {"SelectObject pen 0 1 0xFFFFFF"}},
        {"papier sur fond noir",
         4,
         41,
         {0, 0, 1, 0.5},
         15,
         false,
         true,
         false,
         false,
         false,
         {"SelectObject pen 0 1 0x000000"}},
        {"trait epais",
         4,
         41,
         {0, 0, 1, 0.5},
         kStyleEpais | 4,
         false,
         false,
         false,
         false,
         false,
         {"SelectObject pen 0 2 " + r}},
        {"trait epais, traits epais",
         4,
         41,
         {0, 0, 1, 0.5},
         kStyleEpais | 4,
         false,
         false,
         true,
         false,
         false,
         {"SelectObject pen 0 4 " + r}},
        {"trait normal, traits epais",
         4,
         41,
         {0, 0, 1, 0.5},
         4,
         false,
         false,
         true,
         false,
         false,
         {"SelectObject pen 0 2 " + r}},
        {"pointille",
         4,
         41,
         {0, 0, 1, 0.5},
         kStyleTirete | 4,
         false,
         false,
         false,
         false,
         false,
         {"SelectObject pen 2 1 " + r}},
        {"pointille epais",
         4,
         41,
         {0, 0, 1, 0.5},
         kStyleTirete | kStyleEpais | 4,
         false,
         false,
         false,
         false,
         false,
         {"SelectObject pen 2 2 " + r}},
        {"noir et blanc",
         4,
         41,
         {0, 0, 1, 0.5},
         4,
         false,
         false,
         false,
         false,
         true,
         {"SelectObject pen 0 1 0x000000"}},
        // The erase keeps the line's own width: a doubled pen misses pixels of it.
        {"effacement",
         4,
         41,
         {0, 0, 1, 0.5},
         kStyleTirete | 4,
         false,
         false,
         false,
         true,
         false,
         {"SelectObject pen 0 1 0xFFFFFF"}},
        {"hachures 1",
         12,
         61,
         {3},
         kStyleRempli | 0x10 | 4,
         false,
         false,
         false,
         false,
         false,
         {"SelectObject brush 2 " + r + " 3"}},
        {"hachures 2",
         12,
         61,
         {3},
         kStyleRempli | 0x20 | 4,
         false,
         false,
         false,
         false,
         false,
         {"SelectObject brush 2 " + r + " 4"}},
        {"hachures 3",
         12,
         61,
         {3},
         kStyleRempli | 0x30 | 4,
         false,
         false,
         false,
         false,
         false,
         {"SelectObject brush 2 " + r + " 5"}},
        {"hachures 4",
         12,
         61,
         {3},
         kStyleRempli | 0x40 | 4,
         false,
         false,
         false,
         false,
         false,
         {"SelectObject brush 2 " + r + " 2"}},
        {"hachures 5",
         12,
         61,
         {3},
         kStyleRempli | 0x50 | 4,
         false,
         false,
         false,
         false,
         false,
         {"SelectObject brush 2 " + r + " 0"}},
        {"hachures 6",
         12,
         61,
         {3},
         kStyleRempli | 0x60 | 4,
         false,
         false,
         false,
         false,
         false,
         {"SelectObject brush 2 " + r + " 1"}},
        {"rempli du fond",
         12,
         61,
         {3},
         kStyleRempli | 0x70 | 4,
         false,
         false,
         false,
         false,
         false,
         {"SelectObject brush 0 0xFFFFFF 0"}},
        {"rempli plein",
         12,
         61,
         {3},
         kStyleRempli | 4,
         false,
         false,
         false,
         false,
         false,
         {"SelectObject brush 0 " + r + " 0"}},
        {"marque fine",
         1,
         1,
         {0, 0},
         0x0200 | kStyleBit11 | 4,
         false,
         false,
         false,
         false,
         false,
         {"SetPixel 200 150 255"}},
        {"marque normale",
         1,
         1,
         {0, 0},
         0x0400 | kStyleBit11 | 4,
         false,
         false,
         false,
         false,
         false,
         {"SelectObject pen 0 2 " + r, "MoveTo 200 150", "LineTo 200 150"}},
        {"marque epaisse",
         1,
         1,
         {0, 0},
         0x0600 | kStyleBit11 | 4,
         false,
         false,
         false,
         false,
         false,
         {"SelectObject pen 0 3 " + r, "MoveTo 200 150", "LineTo 200 150"}},
        {"marque fine, traits epais",
         1,
         1,
         {0, 0},
         0x0200 | kStyleBit11 | 4,
         false,
         false,
         true,
         false,
         false,
         {"SelectObject pen 0 2 " + r, "MoveTo 200 150", "LineTo 200 150"}},
        {"marque epaisse, traits epais",
         1,
         1,
         {0, 0},
         0x0600 | kStyleBit11 | 4,
         false,
         false,
         true,
         false,
         false,
         {"SelectObject pen 0 6 " + r}},
        {"marque normale effacee",
         1,
         1,
         {0, 0},
         0x0400 | kStyleBit11 | 4,
         false,
         false,
         false,
         true,
         false,
         {"SelectObject pen 0 4 0xFFFFFF"}},
        {"marque normale effacee, traits epais",
         1,
         1,
         {0, 0},
         0x0400 | kStyleBit11 | 4,
         false,
         false,
         true,
         true,
         false,
         {"SelectObject pen 0 8 0xFFFFFF"}},
        // A circle's pen is solid in the erase, and as wide as the drawing's.
        {"cercle pointille epais efface",
         5,
         48,
         {0, 0, 1},
         kStyleTirete | kStyleEpais | 4,
         false,
         false,
         false,
         true,
         false,
         {"SelectObject pen 0 2 0xFFFFFF"}},
        {"cercle epais, traits epais",
         5,
         48,
         {0, 0, 1},
         kStyleEpais | 4,
         false,
         false,
         true,
         false,
         false,
         {"SelectObject pen 0 4 " + r}},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.quoi);
        FigureVue f;
        const int i = f.Ajoute(c.genre, c.code, "p", c.valeurs, {}, c.style);
        // Polygons need vertices before Prepare can build their record; other kinds take theirs
        // from the values.
        if (c.genre == 12)
            f.Echantillons(i, {{100, 100}, {150, 100}, {120, 140}});
        f->FondBlanc = !c.fondNoir;
        f->TraitsEpais = c.epais;
        f->NoirEtBlanc = c.noirEtBlanc;
        f.Prepare();
        ASSERT_TRUE(Dessin(*f, i));
        HDC dc = win16::CreateRecordingDC();
        f->ContexteDessin = dc;
        // DessinEnPlace selects the erasing paint for this one call, and is then cleared.
        f->TableDessins->DessinEnPlace = c.efface;
        PeintObjet(*f, i);
        f->TableDessins->DessinEnPlace = false;
        f->ContexteDessin = nullptr;
        const auto appels = win16::RecordedCalls(dc);
        DeleteDC(dc);
        // The expected calls come in this order among the recorded ones.
        auto p = appels.begin();
        for (const auto& a : c.attendus) {
            p = std::find_if(p, appels.end(),
                             [&](const std::string& x) { return x.rfind(a, 0) == 0; });
            ASSERT_NE(p, appels.end()) << a;
            ++p;
        }
    }
}

// The order of a paint: the other objects, then the points over them, then the
// band and its displays; and what ends the paint.
TEST(Painter, PointsOverShapesAndTheBandLast) {
    struct Cas {
        const char* quoi;
        int bande;
        bool fondNoir;
        // ObjetHistorique limits the paint to objects up to this index. With 10, point A is
        // painted but the polygon and the display are not.
        int dernier; // 0: no limit
        bool polygone, point, affichage;
    };
    for (const Cas& c : {Cas{"tout", 40, false, 0, true, true, true},
                         Cas{"sans bande", 0, false, 0, true, true, false},
                         Cas{"fond noir", 40, true, 0, true, true, true},
                         Cas{"jusqu'au point", 40, false, 10, false, true, false}}) {
        SCOPED_TRACE(c.quoi);
        FigureVue f;
        f->HauteurZoneAffichages = static_cast<std::int16_t>(c.bande);
        // The trailing numbers are the indexes Ajoute returns for this fresh figure.
        const int k = f.Ajoute(8, 115, "k", {2.5});                              // 9
        const int a = f.Ajoute(1, 1, "A", {0, 0}, {}, 0x0200 | kStyleBit11 | 4); // 10
        const int pg = f.Ajoute(12, 61, "p", {3}, {}, kStyleRempli | 2);         // 11
        f.Echantillons(pg, {{180, 130}, {220, 130}, {200, 170}});
        f.Ajoute(17, 96, "", {5, 5, 1}, {k}); // 12
        (void)a;
        f->FondBlanc = !c.fondNoir;
        f->HistoriqueActif = c.dernier != 0;
        f->ObjetHistorique = static_cast<std::uint8_t>(c.dernier);
        f.Prepare();
        HDC dc = win16::CreateRecordingDC();
        f->ContexteDessin = dc;
        PeintFigure(*f);
        f->ContexteDessin = nullptr;
        f->HistoriqueActif = false;
        const auto appels = win16::RecordedCalls(dc);
        DeleteDC(dc);
        // Returns the position of the first call starting with debut, or the number of calls when
        // none does. That is why "< n" means found.
        const auto ou = [&](const std::string& debut) {
            return std::find_if(appels.begin(), appels.end(),
                                [&](const std::string& x) { return x.rfind(debut, 0) == 0; }) -
                   appels.begin();
        };
        const auto n = std::ptrdiff_t(appels.size());
        const auto polygone = ou("Polygon"), point = ou("SetPixel 200 150"),
                   texte = ou("TextOut 5 5");
        EXPECT_EQ(polygone < n, c.polygone);
        EXPECT_EQ(point < n, c.point);
        EXPECT_EQ(texte < n, c.affichage);
        if (c.polygone && c.point) {
            EXPECT_LT(polygone, point) << "the point is painted over the shape";
        }
        // The band is drawn as two lines, one pixel above and one pixel below its height. With a
        // 40-pixel band they are at y = 39 and y = 41. This matches the display area ending at 38
        // and the figure starting at 42 in the zones test.
        const auto ligne1 = ou("MoveTo 0 " + std::to_string(c.bande - 1));
        const auto ligne2 = ou("MoveTo 0 " + std::to_string(c.bande + 1));
        EXPECT_EQ(ligne1 < n && ligne2<n, c.bande> 0);
        if (c.bande > 0) {
            EXPECT_LT(point, ligne1);
            // Each band line goes straight across to x = 400, in the call right after its MoveTo.
            EXPECT_EQ(appels[std::size_t(ligne1 + 1)], "LineTo 400 " + std::to_string(c.bande - 1));
            if (c.affichage) {
                EXPECT_LT(ligne2, texte) << "the displays after the band";
            }
            // On a black background the band is drawn with the white pen.
            EXPECT_EQ(appels[std::size_t(ligne1 - 1)].find("0xFFFFFF") != std::string::npos,
                      c.fondNoir)
                << appels[std::size_t(ligne1 - 1)];
        }
    }
}

// The drawing area, the band and the figure below it, and the cadres' clips.
TEST(Painter, ZonesOfTheDrawingAndTheCadres) {
    FigureVue f; // 400 by 300, a unit is 30 pixels, (0, 0) at (200, 150)
    f->HauteurZoneAffichages = 40;
    // x from -5 to -1 gives pixels 200 - 150 = 50 to 200 - 30 = 170. y from 5 to 1 gives pixels
    // 150 - 150 = 0 to 150 - 30 = 120.
    const int k1 = f.Ajoute(19, 63, "K1", {-5, 1, -1, 5});     // (50, 0, 170, 120)
    const int k2 = f.Ajoute(19, 63, "K2", {-5, 4.5, -1, 5.5}); // above the band's bottom
    const int k3 = f.Ajoute(19, 63, "K3", {1, -1, 2, 1});
    f->ObjetsFigure[std::size_t(k3)].NonValide = true;
    // CalculeZones fills the table that t refers to. Each later call recomputes it in place, so t
    // always reads the latest zones.
    CalculeZones(*f);
    const auto& t = *f->TableDessins;
    const auto rect = [](const Rectangle16& r) {
        return std::array<int, 4>{r.gauche, r.haut, r.droite, r.bas};
    };
    EXPECT_EQ(rect(t.ZoneDessin), (std::array<int, 4>{0, 0, 400, 300}));
    // Each of these sizes is one more than the drawing area's width and height.
    EXPECT_EQ((std::array<int, 4>{Peinture().LargeurZone, Peinture().HauteurZone,
                                  Peinture().GaucheZone, Peinture().HautZone}),
              (std::array<int, 4>{401, 301, 0, 0}));
    // A 40-pixel band leaves the display area above y = 38 and starts the figure at y = 42. This
    // leaves room for the band's two lines at 39 and 41.
    EXPECT_EQ(rect(t.ZoneAffichage), (std::array<int, 4>{0, 0, 400, 38}));
    EXPECT_EQ(rect(t.ZoneFigure), (std::array<int, 4>{0, 42, 400, 300}));
    ASSERT_FALSE(t.ClipCadres[std::size_t(k1)].Vide);
    // K1's top at pixel 0 is raised to 42, the figure's top, since the cadre's clip is cut to the
    // figure area.
    EXPECT_EQ(rect(t.ClipCadres[std::size_t(k1)].Rectangle),
              (std::array<int, 4>{50, 42, 170, 120}));
    // y from 4.5 to 5.5 gives pixels -15 to 15, which lie entirely above the figure area's top of
    // 42.
    EXPECT_TRUE(t.ClipCadres[std::size_t(k2)].Vide) << "all of it in the band";
    EXPECT_TRUE(t.ClipCadres[std::size_t(k3)].Vide) << "invalid";
    // Only a copy or a print narrows the area to the limited image.
    f->ImageLimitee = true;
    f->CoinsDoubleCadre = {0.1, 0.1, 0.9, 0.9};
    CalculeZones(*f);
    // Without a copy in progress, the limited image leaves the area at the full window.
    EXPECT_EQ(rect(t.ZoneDessin), (std::array<int, 4>{0, 0, 400, 300}));
    f->CopieEnCours = true;
    CalculeZones(*f);
    EXPECT_EQ(rect(t.ZoneDessin), (std::array<int, 4>{40, 30, 360, 270}));
    EXPECT_EQ((std::array<int, 2>{Peinture().LargeurZone, Peinture().HauteurZone}),
              (std::array<int, 2>{322, 241}));
    // A cadre of the copy narrows it only inwards.
    f->ImageLimitee = false;
    // x from -10 to 0 gives pixels -100 to 200, and y from 2 to -2 gives pixels 90 to 210. Cut to
    // the window, this is 0, 90, 200, 210.
    const int k4 = f.Ajoute(19, 63, "K4", {-10, -2, 0, 2});
    f->CadreCopie = static_cast<std::uint8_t>(k4);
    CalculeZones(*f);
    EXPECT_EQ(rect(t.ZoneDessin), (std::array<int, 4>{0, 90, 200, 210}));
    f->CopieEnCours = false;
    f->HauteurZoneAffichages = 0;
    CalculeZones(*f);
    // With no band and no copy, the figure takes the whole drawing area.
    EXPECT_EQ(rect(t.ZoneFigure), rect(t.ZoneDessin));
}

// A curve's pieces: lines within a piece, lone points as small squares, dots
// when its points are not joined.
TEST(Painter, CurvesByTheirPieces) {
    struct Cas {
        const char* quoi;
        std::vector<std::pair<int, int>> points; // pixels
        // The first point always starts a piece. The lies flag decides between joined pieces and
        // separate dots.
        std::vector<int> debuts;                 // points that start a piece (the first always)
        bool lies;
        std::vector<std::string> attendus;
        std::uint16_t style = 0;
    };
    const Cas cas[] = {
        {"un morceau coupe",
         {{10, 10}, {20, 10}, {30, 10}, {40, 10}, {50, 10}},
         {0, 2},
         true,
         {"MoveTo 10 10", "LineTo 20 10", "MoveTo 30 10", "LineTo 40 10", "MoveTo 40 10",
          "LineTo 50 10"}},
        {"un dernier point seul",
         {{10, 10}, {20, 10}, {30, 10}},
         {0, 2},
         true,
         {"MoveTo 10 10", "LineTo 20 10", "SetPixel 30 10", "Rectangle 29 9 31 11"}},
        {"deux points seuls",
         {{10, 10}, {20, 10}},
         {0, 1},
         true,
         {"SetPixel 10 10", "Rectangle 9 9 11 11", "SetPixel 20 10", "Rectangle 19 9 21 11"}},
        {"un point, lie", {{10, 10}}, {0}, true, {}},
        {"un point, non lie", {{10, 10}}, {0}, false, {"MoveTo 10 10", "LineTo 10 10"}},
        // A thick curve's dots are 3 wide: a lone point gets a second, larger square.
        {"un point seul d'une courbe epaisse",
         {{10, 10}, {20, 10}},
         {0, 1},
         true,
         {"SetPixel 10 10", "Rectangle 9 9 11 11", "Rectangle 8 8 12 12", "SetPixel 20 10",
          "Rectangle 19 9 21 11", "Rectangle 18 8 22 12"},
         kStyleEpais},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.quoi);
        FigureVue f;
        const int k = f.Ajoute(16, 58, "k", {0, Real6(c.points.size())}, {},
                               static_cast<std::uint16_t>((c.lies ? kStyleBit11 : 0) | c.style));
        auto& o = f->ObjetsFigure[std::size_t(k)];
        // EstCourbe and the point range are set on the record directly, and PremierPoint is
        // 1-based, as in the fixture curves above.
        o.EstCourbe = true;
        o.PremierPoint = static_cast<std::uint16_t>(f->PointsUtilises + 1);
        o.NombrePoints = static_cast<std::uint16_t>(c.points.size());
        for (std::size_t n = 0; n < c.points.size(); ++n)
            CodePointTrace(c.points[n].first, c.points[n].second,
                           std::find(c.debuts.begin(), c.debuts.end(), int(n)) != c.debuts.end(),
                           f->BlocPoints[f->PointsUtilises++]);
        f.Prepare();
        HDC dc = win16::CreateRecordingDC();
        f->ContexteDessin = dc;
        PeintObjet(*f, k);
        f->ContexteDessin = nullptr;
        std::vector<std::string> dessin;
        for (const auto& a : win16::RecordedCalls(dc))
            if (a.rfind("MoveTo", 0) == 0 || a.rfind("LineTo", 0) == 0 ||
                a.rfind("SetPixel", 0) == 0 || a.rfind("Rectangle", 0) == 0)
                dessin.push_back(a);
        // Only the marking calls are kept: pen and brush selections would make the list depend on
        // the style.
        DeleteDC(dc);
        for (auto& a : dessin)
            if (a.rfind("SetPixel", 0) == 0)
                a = a.substr(0, a.rfind(' ')); // without the colour
        EXPECT_EQ(dessin, c.attendus);
    }
}

TEST(Painter, InvalidDisplayShowsAStar) {
    FigureVue f;
    f->HauteurZoneAffichages = 30;
    const int k = f.Ajoute(8, 115, "k", {2.5});
    const int d = f.Ajoute(17, 96, "", {5, 2, 2}, {k});
    // The display is marked invalid before Prepare, so its record is built from the invalid
    // object.
    f->ObjetsFigure[static_cast<std::size_t>(d)].NonValide = true;
    f.Prepare();
    ASSERT_TRUE(Dessin(*f, d));
    // An invalid display shows a space and a star in place of its value.
    EXPECT_EQ(Dessin(*f, d)->as<DessinAffichage>().TexteValeur.view(), " *");
}

} // namespace
} // namespace kormila
