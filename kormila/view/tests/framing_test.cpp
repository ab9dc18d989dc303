// The framing and its view transform, through a host window of 400 x 300: the
// keys and commands that pan and zoom, the framing line and the export that
// sets the framing, as a host reaches them.
#include <cmath>
#include <functional>

#include "framing.h"
#include "host_window.h"
#include "win16/module.h"

namespace kormila {
namespace {

using test::FenetreFigure;

// Fixture on test::FenetreFigure whose helpers drive the host window through display and run
// win16::RunUntilIdle after each event, so the queued messages are handled before a test reads the
// figure f.
class Cadrage : public FenetreFigure {
protected:
    // Types the text as key input, so characters such as '<' reach the window as WM_CHAR, as in
    // the zoom tests.
    void Caracteres(std::string_view texte) {
        display->text(texte);
        win16::RunUntilIdle();
    }
    // Shift goes down before the arrow and up after it, each step run to idle, so the arrow
    // arrives while Shift is held. In these tests that pans the framing by 5 reference units:
    // Right adds 5 to Cadrage[1], Left takes 5 from it, Down adds 5 to Cadrage[2] and Up takes 5
    // from it.
    void ShiftFleche(std::uint16_t scancode) {
        display->key_press(host::scan::LeftShift);
        win16::RunUntilIdle();
        display->key(scancode);
        win16::RunUntilIdle();
        display->key_release(host::scan::LeftShift);
        win16::RunUntilIdle();
    }
    // Fills a buffer of kTailleTexteFigure characters with the figure text and returns the framing
    // line up to the next "\r\n", without the line break. If the figure text holds no framing
    // line, find gives npos and substr throws std::out_of_range, which fails the test.
    std::string LigneRoxy() {
        std::string texte(kTailleTexteFigure, '\0');
        REMPLITTEXTEFIGURE(f.get(), texte.data());
        const auto debut = texte.find("Position de Roxy");
        return texte.substr(debut, texte.find("\r\n", debut) - debut);
    }
};

// A scale that is not positive is refused with its message: the framing, the
// initial framing and Roxy stay, and pan and zoom still move the view.
TEST_F(Cadrage, ANonPositiveScaleIsRefused) {
    // Kept so each refused call can be checked against it; object 4 is the one whose values 7 to
    // 10 the tests read as the window bounds.
    const std::uint16_t roxy = f->ObjetsFigure[4].StyleObjet;
    // NaN is in the list because it is neither greater nor smaller than any number, so it must be
    // refused like the negative and zero scales.
    for (Real6 echelle : {-20.0, 0.0, std::nan("")}) {
        // One OK answer is queued per pass, because each refusal shows exactly one message box and
        // the modal box must be answered for the call to return.
        win16::AnswerMessageBoxes({IDOK});
        const auto avant = win16::MessageBoxHistory().size();
        // The client call takes the origin offsets, then the scale, then a style: with 5, -5, 25
        // and 0x0004 it sets Cadrage to {25, 5, -5} and the style of object 4 to 0x0004.
        INITREPEREQV(f.get(), 1, 2, echelle, 0x0004);
        ASSERT_EQ(win16::MessageBoxHistory().size(), avant + 1) << echelle;
        EXPECT_NE(win16::MessageBoxHistory().back().text.find("Nombre incorrect"),
                  std::string::npos);
        EXPECT_EQ(f->Cadrage, (std::array<Real6, 3>{20, 0, 0})) << echelle;
        EXPECT_EQ(f->CadrageInitial, f->Cadrage);
        EXPECT_EQ(f->ObjetsFigure[4].StyleObjet, roxy);
    }
    // Modifiee is cleared so the check after the pan shows that the pan alone marks the figure.
    f->Modifiee = false;
    ShiftFleche(host::scan::Right);
    EXPECT_EQ(f->Cadrage[1], 5);
    // The pan shifts the origin by Cadrage[1] times UniteReference: 200 + 5 * 1.5 = 207.5.
    EXPECT_EQ(f->OrigineX, 207.5);
    EXPECT_TRUE(f->Modifiee);
    // The line describes the centred square whose side is the smaller window side, here x from 50
    // to 350 with the top at y 0. With the origin at 207.5 and Echelle 30: Xmin (50 - 207.5) / 30
    // = -5.25, Xmax (350 - 207.5) / 30 = 4.75, Ymax 150 / 30 = 5.
    EXPECT_EQ(LigneRoxy(), "Position de Roxy: Xmin: -5.25, Xmax: 4.75, Ymax: 5");
}

// A framing whose scale cannot be drawn (an imported figure may bring one)
// is never reported as changed: pan, zoom and the way back are refused.
TEST_F(Cadrage, NoChangeIsReportedOnAFramingThatCannotBeDrawn) {
    // A negative scale is set straight into both framings, bypassing the checked calls.
    f->Cadrage = {-20, 0, 0};
    f->CadrageInitial = f->Cadrage;
    f->Modifiee = false;
    EXPECT_FALSE(DeplaceCadrage(*f, 5, 0));
    EXPECT_FALSE(ZoomCadrage(*f, 0.98));
    EXPECT_FALSE(RetourCadrageInitial(*f));
    // Each host path (zoom key, Shift+arrow pan, right-button drag) is tried after the direct
    // calls, and none of them may change the framing or mark the figure.
    Caracteres("<");
    ShiftFleche(host::scan::Right);
    display->drag(200, 150, 260, 150, host::kButtonRight);
    win16::RunUntilIdle();
    EXPECT_EQ(f->Cadrage, (std::array<Real6, 3>{-20, 0, 0}));
    EXPECT_FALSE(f->Modifiee);
    EXPECT_EQ(f->OrigineX, 200);
}

// A zoom factor that is not a positive finite number, or one step past the
// scales whose framing line the figure text can carry, is refused: the framing
// stays drawable and a saved figure opens again.
TEST_F(Cadrage, AZoomPastWhatCanBeDrawnOrWrittenIsRefused) {
    // The factors are zero, negative, NaN, infinite, a huge finite one and a subnormal one; each
    // is refused and leaves the reset framing {20, 0, 0}, Echelle 30 and Modifiee as they were.
    for (Real6 facteur : {0.0, -1.0, std::nan(""), HUGE_VAL, 1e308, 1e-320}) {
        f->Modifiee = false;
        EXPECT_FALSE(ZoomCadrage(*f, facteur)) << facteur;
        EXPECT_EQ(f->Cadrage, (std::array<Real6, 3>{20, 0, 0})) << facteur;
        EXPECT_EQ(f->Echelle, 30) << facteur;
        EXPECT_FALSE(f->Modifiee) << facteur;
    }
    for (char touche : {'>', '<'}) {
        SCOPED_TRACE(touche);
        InitialiseFigure(*f);
        // The pan first moves the origin off the window centre, so the zooms that follow change
        // the offsets as well as the scale.
        ASSERT_TRUE(DeplaceCadrage(*f, 5, 5));
        int pas = 0;
        // The key is sent until the window refuses it; the 5000-step cap keeps the loop finite,
        // and the assertion after it proves the refusal came first.
        while (pas < 5000 && Envoie(WM_CHAR, WPARAM(touche)))
            ++pas;
        ASSERT_LT(pas, 5000);
        // One more step in the same direction as the key is refused, so the limit really was
        // reached.
        EXPECT_FALSE(ZoomCadrage(*f, touche == '>' ? 1 / 0.98 : 0.98));
        // The way back towards the usual scales stays open.
        ASSERT_TRUE(ZoomCadrage(*f, touche == '>' ? 0.98 : 1 / 0.98));
        for (Real6 v : {f->Echelle, f->OrigineX, f->OrigineY})
            EXPECT_TRUE(std::isfinite(v));
        // Bounds taken before writing the framing line, to be compared with those rebuilt from
        // that line.
        const std::array<Real6, 4> avant{ValeurObjet(*f, 4, 7), ValeurObjet(*f, 4, 8),
                                         ValeurObjet(*f, 4, 9), ValeurObjet(*f, 4, 10)};
        const std::string l = LigneRoxy();
        InitialiseFigure(*f);
        // The transform is recomputed after the reset, so the framing line is read against the
        // reset framing in this window.
        CalculeCadrage(*f);
        // Texte returns 0 when the line is accepted and nonzero when it is refused.
        ASSERT_EQ(Texte(l + "\n"), 0) << l;
        // The same window again, to a tenth of a pixel.
        const Real6 pixel = (avant[1] - avant[0]) / 400;
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR(ValeurObjet(*f, 4, 7 + k), avant[std::size_t(k)], pixel / 10) << l;
    }
}

// The framing row by row as the host reaches it: window sizes, keys, commands,
// the framing line and the export, with what the window then shows.
TEST_F(Cadrage, EachRowAsTheWindowShowsIt) {
    // Resizes the host window and runs it to idle, so the resize has been handled and the framing
    // recomputed before the row checks it.
    auto taille = [&](int largeur, int hauteur) {
        MoveWindow(fenetre, 0, 0, largeur, hauteur, TRUE);
        win16::RunUntilIdle();
    };
    // Sets the current framing while keeping the initial one at the reset {20, 0, 0}, then
    // recomputes scale, origins and bounds.
    auto cadre = [&](Real6 e, Real6 x0, Real6 y0) {
        f->Cadrage = {e, x0, y0};
        f->CadrageInitial = {20, 0, 0};
        CalculeCadrage(*f);
    };
    // Values 7 to 10 of object 4, read in this test as Xmin, Xmax, Ymin and Ymax of the window.
    auto bords = [&] {
        return std::array<Real6, 4>{ValeurObjet(*f, 4, 7), ValeurObjet(*f, 4, 8),
                                    ValeurObjet(*f, 4, 9), ValeurObjet(*f, 4, 10)};
    };
    auto proches = [](const std::array<Real6, 4>& a, const std::array<Real6, 4>& b) {
        for (std::size_t k = 0; k < 4; ++k)
            EXPECT_NEAR(a[k], b[k], 1e-9) << k;
    };
    // Runs one figure line through Texte; the trailing newline ends the line.
    auto ligne = [&](std::string_view texte) { return Texte(std::string(texte) + "\n"); };
    // The curve g of x^2 over [-20, 20], and the places its samples are drawn at.
    const char* const kGraphe =
        "f fonction: x|->x^2\ng graphe de f sur [-20,20] (50 points, repère Roxy)";
    // Pixel positions of every sample of g, read from BlocPoints starting at its PremierPoint; two
    // snapshots that differ show the curve was resampled.
    auto echantillons = [&](const ObjetFigure& g) {
        std::vector<std::pair<Real6, Real6>> v;
        for (int k = 0; k < g.NombrePoints; ++k) {
            const auto& p = f->BlocPoints[std::size_t(g.PremierPoint + k)];
            v.emplace_back(XPointTrace(p), YPointTrace(p));
        }
        return v;
    };
    // Changed, marked and repainted whole, or refused with nothing done.
    auto change = [&](auto action) {
        f->Modifiee = false;
        peintures = 0;
        EXPECT_TRUE(action());
        win16::RunUntilIdle();
        EXPECT_TRUE(f->Modifiee);
        EXPECT_GT(peintures, 0);
    };
    // The framing is saved first so a refusal can be shown to leave it exactly as it was, with
    // nothing marked or painted.
    auto refuse = [&](auto action) {
        const auto avant = f->Cadrage;
        f->Modifiee = false;
        peintures = 0;
        EXPECT_FALSE(action());
        win16::RunUntilIdle();
        EXPECT_EQ(f->Cadrage, avant);
        EXPECT_FALSE(f->Modifiee);
        EXPECT_EQ(peintures, 0);
    };
    // Half the window width in figure units at the reset framing: 200 pixels / 30 = 20/3.
    const Real6 t = 20.0 / 3;
    // Each row is a named check run by the loop below from a freshly reset figure in a 400 x 300
    // window with the paint count at zero, so no row depends on another.
    const struct {
        const char* cas;
        std::function<void()> lance;
    } lignes[] = {
        {"the reset framing in 400 x 300",
         [&] {
             // UniteReference is the smaller window side over 200 (300 / 200 = 1.5), Echelle is
             // Cadrage[0] times it (20 * 1.5 = 30), and with zero offsets the origin sits at the
             // window centre.
             EXPECT_EQ(f->UniteReference, 1.5);
             EXPECT_EQ(f->Echelle, 30);
             EXPECT_EQ(f->OrigineX, 200);
             EXPECT_EQ(f->OrigineY, 150);
             proches(bords(), {-t, t, -5, 5});
         }},
        {"the zoom keys, and a zoom undone by its inverse",
         [&] {
             change([&] { return Envoie(WM_CHAR, '>'); });
             // '>' acts as a zoom by 1/0.98 on Cadrage[0]; DOUBLE_EQ allows a few units in the
             // last place, since 20 / 0.98 * 0.98 need not give 20 exactly.
             EXPECT_DOUBLE_EQ(f->Cadrage[0], 20 / 0.98);
             change([&] { return Envoie(WM_CHAR, '<'); });
             EXPECT_DOUBLE_EQ(f->Cadrage[0], 20 / 0.98 * 0.98);
             // An off-centre framing, so the round trip also has to restore both offsets, each
             // within a relative 1e-12.
             cadre(20, 10, -10);
             ASSERT_TRUE(ZoomCadrage(*f, 0.98));
             ASSERT_TRUE(ZoomCadrage(*f, 1 / 0.98));
             EXPECT_NEAR(f->Cadrage[0], 20, 20e-12);
             EXPECT_NEAR(f->Cadrage[1], 10, 10e-12);
             EXPECT_NEAR(f->Cadrage[2], -10, 10e-12);
         }},
        {"equal bounds are refused with the number message",
         [&] {
             // Two OK answers are queued; the row only needs the first box to carry the number
             // message with the ERREUR caption.
             win16::AnswerMessageBoxes({IDOK, IDOK});
             const auto avant = win16::MessageBoxHistory().size();
             // Equal Xmin and Xmax give a framing line of zero width.
             EXPECT_NE(ligne("Position de Roxy: Xmin: 3, Xmax: 3, Ymax: 1"), 0);
             ASSERT_GT(win16::MessageBoxHistory().size(), avant);
             EXPECT_EQ(win16::MessageBoxHistory()[avant].text, "Nombre incorrect");
             EXPECT_EQ(win16::MessageBoxHistory()[avant].caption, "ERREUR");
             EXPECT_EQ(f->Cadrage, (std::array<Real6, 3>{20, 0, 0}));
         }},
        {"a window higher than wide",
         [&] {
             // Height and width are swapped, so the unit still comes from the smaller side, 300 /
             // 200 = 1.5; the half-width is now 150 / 30 = 5 and the half-height 200 / 30 = 20/3.
             taille(300, 400);
             EXPECT_EQ(f->UniteReference, 1.5);
             EXPECT_EQ(f->Echelle, 30);
             EXPECT_EQ(f->OrigineX, 150);
             EXPECT_EQ(f->OrigineY, 200);
             proches(bords(), {-5, 5, -t, t});
         }},
        {"a square window",
         [&] {
             taille(400, 400);
             EXPECT_EQ(f->UniteReference, 2);
             EXPECT_EQ(f->Echelle, 40);
             proches(bords(), {-5, 5, -5, 5});
         }},
        {"real divisions",
         [&] {
             // 301 / 200 = 1.505, and the origins are half the window size, 200.5 and 150.5, not
             // rounded to whole pixels.
             taille(401, 301);
             EXPECT_DOUBLE_EQ(f->UniteReference, 1.505);
             EXPECT_DOUBLE_EQ(f->OrigineX, 200.5);
             EXPECT_DOUBLE_EQ(f->OrigineY, 150.5);
         }},
        {"a framing away from the reset one",
         [&] {
             // Echelle 10 * 1.5 = 15, OrigineX 200 + 20 * 1.5 = 230 and OrigineY 150 - 10 * 1.5 =
             // 135; the bounds follow as Xmin -230/15, Xmax (400 - 230)/15, Ymin -(300 - 135)/15 =
             // -11 and Ymax 135/15 = 9.
             cadre(10, 20, -10);
             EXPECT_EQ(f->Echelle, 15);
             EXPECT_EQ(f->OrigineX, 230);
             EXPECT_EQ(f->OrigineY, 135);
             proches(bords(), {-230.0 / 15, 170.0 / 15, -11, 9});
         }},
        {"figure to pixel, rounded and clamped",
         [&] {
             // At the reset framing XFenetre is 200 + 30x rounded and YFenetre is 150 - 30y: 2
             // gives 260, 0.01 gives 200.3 and so 200, 0.02 gives 200.6 and so 201, 993.3 gives
             // 29999, and anything past plus or minus 30000 is held there.
             EXPECT_EQ(XFenetre(*f, 2), 260);
             EXPECT_EQ(YFenetre(*f, 1), 120);
             EXPECT_EQ(XFenetre(*f, 0.01), 200);
             EXPECT_EQ(XFenetre(*f, 0.02), 201);
             EXPECT_EQ(XFenetre(*f, 993.3), 29999);
             EXPECT_EQ(XFenetre(*f, 2000), 30000);
             EXPECT_EQ(XFenetre(*f, -2000), -30000);
             EXPECT_EQ(YFenetre(*f, 2000), -30000);
             EXPECT_EQ(YFenetre(*f, -2000), 30000);
         }},
        {"a reset brings both framings back and unlocks them",
         [&] {
             cadre(10, 20, -10);
             f->CadrageInitial = f->Cadrage;
             f->CadrageBloque = true;
             InitialiseFigure(*f);
             EXPECT_EQ(f->Cadrage, (std::array<Real6, 3>{20, 0, 0}));
             EXPECT_EQ(f->CadrageInitial, f->Cadrage);
             EXPECT_FALSE(f->CadrageBloque);
         }},
        {"a wider window keeps the vertical extent",
         [&] {
             // Only the width grows, so the unit stays 1.5 and the horizontal extent widens to 600
             // / 30 = 20 units.
             taille(600, 300);
             EXPECT_EQ(f->UniteReference, 1.5);
             proches(bords(), {-10, 10, -5, 5});
         }},
        {"a higher window keeps the horizontal extent",
         [&] {
             taille(300, 400);
             taille(300, 600);
             proches(bords(), {-5, 5, -10, 10});
         }},
        {"a pan or zoom that moves nothing still marks and repaints",
         [&] {
             // A pan of zero and a zoom by 1 leave the framing as it is, yet still count as a
             // change.
             change([&] { return DeplaceCadrage(*f, 0, 0); });
             change([&] { return ZoomCadrage(*f, 1); });
             EXPECT_EQ(f->Cadrage, (std::array<Real6, 3>{20, 0, 0}));
         }},
        {"either trace mode leaves the way back open",
         [&] {
             // Each pass pans first and clears its mode at the end, so the second mode is tried
             // alone.
             for (bool* mode : {&f->TraceActive, &f->TraceDemandeActive}) {
                 ASSERT_TRUE(DeplaceCadrage(*f, 5, 0));
                 *mode = true;
                 change([&] { return RetourCadrageInitial(*f); });
                 EXPECT_EQ(f->Cadrage, (std::array<Real6, 3>{20, 0, 0}));
                 *mode = false;
             }
         }},
        {"the framing line in a window higher than wide",
         [&] {
             taille(300, 400);
             // In 300 x 400 the square spans the full 300-pixel width, so 20 units give Echelle 15
             // and Cadrage[0] 10. Ymax 5 sits at the square's top y = 50, so OrigineY is 50 + 5 *
             // 15 = 125, giving Cadrage[2] (125 - 200) / 1.5 = -50 and Ymin -(400 - 125) / 15 =
             // -55/3.
             ASSERT_EQ(ligne("Position de Roxy: Xmin: -10, Xmax: 10, Ymax: 5"), 0);
             EXPECT_EQ(f->Cadrage, (std::array<Real6, 3>{10, 0, -50}));
             EXPECT_EQ(XFenetre(*f, -10), 0);
             EXPECT_EQ(XFenetre(*f, 10), 300);
             EXPECT_EQ(YFenetre(*f, 5), 50);
             proches(bords(), {-10, 10, -55.0 / 3, 25.0 / 3});
         }},
        {"a trace mode does not stop the framing line",
         [&] {
             f->TraceActive = true;
             ASSERT_EQ(ligne("Position de Roxy: Xmin: -10, Xmax: 10, Ymax: 5"), 0);
             EXPECT_EQ(f->Cadrage, (std::array<Real6, 3>{10, 0, -50}));
         }},
        {"the framing line run without its redrawing paints nothing",
         [&] {
             f->Modifiee = false;
             // The last argument false runs the line without redrawing. The square 300 pixels over
             // 4 units gives Echelle 75, so Cadrage[0] is 50 and Ymax 2 puts OrigineY at 150.
             ASSERT_EQ(
                 ExecuteLigneFigure(*f, "Position de Roxy: Xmin: -2, Xmax: 2, Ymax: 2", 1, false),
                 0);
             win16::RunUntilIdle();
             EXPECT_EQ(f->Cadrage, (std::array<Real6, 3>{50, 0, 0}));
             EXPECT_EQ(peintures, 0);
             EXPECT_FALSE(f->Modifiee);
         }},
        {"the framing line in an empty window keeps the last unit",
         [&] {
             // With an empty window the line is still read with the last unit, 1.5; restoring the
             // size then gives OrigineY 150 - 50 * 1.5 = 75.
             f->LargeurFenetre = 0;
             f->HauteurFenetre = 0;
             ASSERT_EQ(
                 ExecuteLigneFigure(*f, "Position de Roxy: Xmin: -10, Xmax: 10, Ymax: 5", 1, false),
                 0);
             EXPECT_EQ(f->Cadrage, (std::array<Real6, 3>{10, 0, -50}));
             EXPECT_EQ(f->UniteReference, 1.5);
             f->LargeurFenetre = 400;
             f->HauteurFenetre = 300;
             CalculeCadrage(*f);
             EXPECT_EQ(f->OrigineY, 75);
         }},
        {"the client's framing paints nothing and leaves the figure unmarked",
         [&] {
             f->Modifiee = false;
             // The framing becomes {10, 1, 2}: Echelle 15, OrigineX 201.5 and OrigineY 153, so
             // Xmin -201.5/15, Xmax 198.5/15, Ymin -147/15 = -9.8 and Ymax 153/15 = 10.2.
             INITREPEREQV(f.get(), 1, 2, 10, 0x0004);
             win16::RunUntilIdle();
             EXPECT_EQ(peintures, 0);
             EXPECT_FALSE(f->Modifiee);
             proches(bords(), {-13.4 - 1.0 / 30, 13.2 + 1.0 / 30, -9.8, 10.2});
         }},
        {"the line written from the reset framing",
         [&] {
             EXPECT_EQ(LigneRoxy(), "Position de Roxy: Xmin: -5, Xmax: 5, Ymax: 5");
             // In either orientation the square is 300 pixels wide and centred, so the reset
             // framing writes the same line.
             taille(300, 400);
             EXPECT_EQ(LigneRoxy(), "Position de Roxy: Xmin: -5, Xmax: 5, Ymax: 5");
             cadre(10, 0, -50);
             EXPECT_EQ(LigneRoxy(), "Position de Roxy: Xmin: -10, Xmax: 10, Ymax: 5");
         }},
        {"a pan moves, marks and repaints",
         [&] {
             change([&] { return DeplaceCadrage(*f, 5, 0); });
             EXPECT_EQ(f->Cadrage, (std::array<Real6, 3>{20, 5, 0}));
             EXPECT_EQ(f->OrigineX, 207.5);
             // Up takes 5 from Cadrage[2], so OrigineY becomes 150 - 5 * 1.5 = 142.5.
             ShiftFleche(host::scan::Up);
             EXPECT_EQ(f->Cadrage[2], -5);
             EXPECT_EQ(f->OrigineY, 142.5);
         }},
        {"a zoom about the window centre",
         [&] {
             cadre(20, 10, -10);
             // The figure point under the window centre before the zoom, here x = (200 - 215) / 30
             // = -0.5; after the zoom, Echelle 29.4 and OrigineX 214.7 give -0.5 again.
             const Real6 x = XFigure(*f, 200), y = YFigure(*f, 150);
             change([&] { return ZoomCadrage(*f, 0.98); });
             // The factor scales all three components: 20, 10, -10 become 19.6, 9.8, -9.8.
             EXPECT_DOUBLE_EQ(f->Cadrage[0], 19.6);
             EXPECT_DOUBLE_EQ(f->Cadrage[1], 9.8);
             EXPECT_DOUBLE_EQ(f->Cadrage[2], -9.8);
             EXPECT_NEAR(XFigure(*f, 200), x, 1e-12);
             EXPECT_NEAR(YFigure(*f, 150), y, 1e-12);
         }},
        {"tracing or a locked framing refuses pan and zoom",
         [&] {
             // Each pass sets exactly one of the three flags, so each alone is shown to refuse pan
             // and zoom.
             for (int k = 0; k < 3; ++k) {
                 f->TraceActive = k == 0;
                 f->TraceDemandeActive = k == 1;
                 f->CadrageBloque = k == 2;
                 refuse([&] { return DeplaceCadrage(*f, 5, 0); });
                 refuse([&] { return ZoomCadrage(*f, 0.98); });
             }
         }},
        {"back to the initial framing, in a trace mode too, not by its command",
         [&] {
             ASSERT_TRUE(DeplaceCadrage(*f, 5, 0));
             ASSERT_TRUE(ZoomCadrage(*f, 0.98));
             change([&] { return RetourCadrageInitial(*f); });
             EXPECT_EQ(f->Cadrage, (std::array<Real6, 3>{20, 0, 0}));
             ASSERT_TRUE(DeplaceCadrage(*f, 5, 0));
             f->TraceActive = true;
             // Command 135 is the way back, refused here because tracing is on, while the direct
             // call just after it still works.
             refuse([&] { return Envoie(WM_COMMAND, 135, 0); });
             change([&] { return RetourCadrageInitial(*f); });
             EXPECT_EQ(f->Cadrage, (std::array<Real6, 3>{20, 0, 0}));
             // A refused zoom key answers false and draws nothing.
             refuse([&] { return Envoie(WM_CHAR, '<'); });
         }},
        {"a locked framing refuses the way back too",
         [&] {
             ASSERT_TRUE(DeplaceCadrage(*f, 5, 0));
             f->CadrageBloque = true;
             refuse([&] { return RetourCadrageInitial(*f); });
             EXPECT_EQ(f->Cadrage, (std::array<Real6, 3>{20, 5, 0}));
         }},
        {"the framing line in a square window",
         [&] {
             taille(400, 400);
             // In 400 x 400 the unit is 2: the first line gives Echelle 20 and so Cadrage[0] 10.
             // The second line puts x = 0 at the left edge and y = 10 at the top, so Echelle 40
             // and Cadrage {20, (0 - 200) / 2, (400 - 200) / 2}.
             ASSERT_EQ(ligne("Position de Roxy: Xmin: -10, Xmax: 10, Ymax: 10"), 0);
             EXPECT_EQ(f->Cadrage, (std::array<Real6, 3>{10, 0, 0}));
             ASSERT_EQ(ligne("Position de Roxy: Xmin: 0, Xmax: 10, Ymax: 10"), 0);
             EXPECT_EQ(f->Cadrage, (std::array<Real6, 3>{20, -100, 100}));
             EXPECT_EQ(f->OrigineX, 0);
             EXPECT_EQ(f->OrigineY, 400);
         }},
        {"the framing line's top",
         [&] {
             ASSERT_EQ(ligne("Position de Roxy: Xmin: -10, Xmax: 10, Ymax: 5"), 0);
             EXPECT_EQ(f->Cadrage, (std::array<Real6, 3>{10, 0, -50}));
             EXPECT_EQ(LigneRoxy(), "Position de Roxy: Xmin: -10, Xmax: 10, Ymax: 5");
         }},
        {"a framing line refused keeps both framings",
         [&] {
             // More answers are queued than the two refused lines use. The first line has Xmin
             // above Xmax and the second a Xmin that is not a number.
             win16::AnswerMessageBoxes({IDOK, IDOK, IDOK, IDOK, IDOK, IDOK});
             for (const char* l : {"Position de Roxy: Xmin: 4, Xmax: 3, Ymax: 1",
                                   "Position de Roxy: Xmin: zz, Xmax: 10, Ymax: 5"}) {
                 const auto avant = win16::MessageBoxHistory().size();
                 EXPECT_NE(ligne(l), 0) << l;
                 EXPECT_GT(win16::MessageBoxHistory().size(), avant) << l;
                 EXPECT_EQ(f->Cadrage, (std::array<Real6, 3>{20, 0, 0}));
                 EXPECT_EQ(f->CadrageInitial, f->Cadrage);
             }
         }},
        {"the line sets the framing the command comes back to",
         [&] {
             // The accepted line also sets the initial framing, which is where command 135 then
             // returns.
             ASSERT_EQ(ligne("Position de Roxy: Xmin: -10, Xmax: 10, Ymax: 10"), 0);
             ASSERT_TRUE(DeplaceCadrage(*f, 5, 0));
             EXPECT_TRUE(Envoie(WM_COMMAND, 135, 0));
             EXPECT_EQ(f->Cadrage, (std::array<Real6, 3>{10, 0, 0}));
         }},
        {"the line run with its redrawing resamples the curves and repaints",
         [&] {
             ASSERT_EQ(ligne(kGraphe), 0);
             // g's samples are taken before the line to show the redrawing run resamples them.
             const auto& g = f->ObjetsFigure[std::size_t(Objet("g"))];
             ASSERT_GT(g.NombrePoints, 0);
             const auto avant = echantillons(g);
             peintures = 0;
             ASSERT_EQ(ExecuteLigneFigure(*f, "Position de Roxy: Xmin: -2, Xmax: 2, Ymax: 2", 1,
                                          true),
                       0);
             win16::RunUntilIdle();
             EXPECT_GT(peintures, 0);
             EXPECT_NE(echantillons(g), avant);
         }},
        {"a locked framing does not stop the framing line",
         [&] {
             f->CadrageBloque = true;
             ASSERT_EQ(ligne("Position de Roxy: Xmin: -10, Xmax: 10, Ymax: 10"), 0);
             EXPECT_EQ(f->Cadrage, (std::array<Real6, 3>{10, 0, 0}));
         }},
        {"the line written from a window higher than wide",
         [&] {
             // Echelle 30 and OrigineX 150 - 100 * 1.5 = 0 put Xmin at 0 and Xmax at 300 / 30 =
             // 10. OrigineY 200 + 100 * 1.5 = 350 against the square's top at y 50 gives Ymax 300
             // / 30 = 10.
             taille(300, 400);
             cadre(20, -100, 100);
             EXPECT_EQ(LigneRoxy(), "Position de Roxy: Xmin: 0, Xmax: 10, Ymax: 10");
         }},
        {"the framing a client sets",
         [&] {
             INITREPEREQV(f.get(), 5, -5, 25, 0x0004);
             EXPECT_EQ(f->Cadrage, (std::array<Real6, 3>{25, 5, -5}));
             EXPECT_EQ(f->CadrageInitial, f->Cadrage);
             // Echelle 25 * 1.5 = 37.5, OrigineX 200 + 5 * 1.5 and OrigineY 150 - 5 * 1.5.
             EXPECT_EQ(f->Echelle, 37.5);
             EXPECT_EQ(f->OrigineX, 207.5);
             EXPECT_EQ(f->OrigineY, 142.5);
             EXPECT_EQ(f->ObjetsFigure[4].StyleObjet, 0x0004);
             ASSERT_TRUE(DeplaceCadrage(*f, 5, 0));
             ASSERT_TRUE(RetourCadrageInitial(*f));
             EXPECT_EQ(f->Cadrage, (std::array<Real6, 3>{25, 5, -5}));
             // The menu's way back after a zoom goes to the client's framing too.
             change([&] { return Envoie(WM_COMMAND, 133, 0); });
             ASSERT_NE(f->Cadrage[0], 25);
             change([&] { return Envoie(WM_COMMAND, 135, 0); });
             EXPECT_EQ(f->Cadrage, (std::array<Real6, 3>{25, 5, -5}));
         }},
        {"the other pan keys, whose steps add up",
         [&] {
             ShiftFleche(host::scan::Down);
             EXPECT_EQ(f->Cadrage, (std::array<Real6, 3>{20, 0, 5}));
             ShiftFleche(host::scan::Left);
             ShiftFleche(host::scan::Left);
             EXPECT_EQ(f->Cadrage, (std::array<Real6, 3>{20, -10, 5}));
         }},
        {"the zoom commands",
         [&] {
             // Commands 133 and 134 act like the '>' and '<' keys, by 1/0.98 and 0.98.
             change([&] { return Envoie(WM_COMMAND, 133, 0); });
             EXPECT_DOUBLE_EQ(f->Cadrage[0], 20 / 0.98);
             change([&] { return Envoie(WM_COMMAND, 134, 0); });
             EXPECT_DOUBLE_EQ(f->Cadrage[0], 20 / 0.98 * 0.98);
         }},
        {"a half pixel rounds away from zero",
         [&] {
             // 200 + 7.5 = 207.5 gives 208, 200 - 202.5 = -2.5 gives -3, and 150 - 7.5 = 142.5
             // gives 143.
             EXPECT_EQ(XFenetre(*f, 0.25), 208);
             EXPECT_EQ(XFenetre(*f, -6.75), -3);
             EXPECT_EQ(YFenetre(*f, 0.25), 143);
         }},
        {"the transform alone paints nothing and reads the kept size",
         [&] {
             // The width is changed in the figure only, not in the host window, to show
             // CalculeCadrage reads the stored size; the width is restored for the rows after.
             f->LargeurFenetre = 600;
             CalculeCadrage(*f);
             win16::RunUntilIdle();
             EXPECT_EQ(peintures, 0);
             proches(bords(), {-10, 10, -5, 5});
             f->LargeurFenetre = 400;
         }},
        {"an empty window keeps the last framing",
         [&] {
             // A zero width or a zero height leaves the previous Echelle 30 and bounds in place.
             for (auto [largeur, hauteur] : {std::pair{0, 300}, {400, 0}}) {
                 f->LargeurFenetre = static_cast<std::int16_t>(largeur);
                 f->HauteurFenetre = static_cast<std::int16_t>(hauteur);
                 CalculeCadrage(*f);
                 EXPECT_EQ(f->Echelle, 30);
                 proches(bords(), {-t, t, -5, 5});
             }
             f->LargeurFenetre = 400;
             f->HauteurFenetre = 300;
         }},
        {"a pan resamples the curves",
         [&] {
             ASSERT_EQ(ligne(kGraphe), 0);
             const auto& g = f->ObjetsFigure[std::size_t(Objet("g"))];
             ASSERT_GT(g.NombrePoints, 0);
             const auto avant = echantillons(g);
             // A pan of 20 units is 30 pixels, so the samples' pixel positions change.
             ASSERT_TRUE(DeplaceCadrage(*f, 20, 0));
             EXPECT_NE(echantillons(g), avant);
         }},
        {"the way back from the initial framing itself",
         [&] {
             change([&] { return RetourCadrageInitial(*f); });
             EXPECT_EQ(f->Cadrage, (std::array<Real6, 3>{20, 0, 0}));
         }},
        {"the framing line in a window wider than high",
         [&] {
             // In 400 x 300 the square runs from x 50 to 350: Xmin 0 puts OrigineX at 50, so
             // Cadrage[1] is (50 - 200) / 1.5 = -100. Ymax 10 at y 0 with Echelle 30 puts OrigineY
             // at 300, so Cadrage[2] is 100.
             ASSERT_EQ(ligne("Position de Roxy: Xmin: 0, Xmax: 10, Ymax: 10"), 0);
             EXPECT_EQ(f->Cadrage, (std::array<Real6, 3>{20, -100, 100}));
             EXPECT_EQ(f->CadrageInitial, f->Cadrage);
             EXPECT_EQ(f->OrigineX, 50);
             EXPECT_EQ(f->OrigineY, 300);
             proches(bords(), {-5.0 / 3, 35.0 / 3, 0, 10});
         }},
        {"the framing line's numbers are computed, the bound is strict",
         [&] {
             taille(400, 400);
             // Each bound is an expression, evaluated before use.
             ASSERT_EQ(ligne("Position de Roxy: Xmin: -2*5, Xmax: 5+5, Ymax: 20/2"), 0);
             EXPECT_EQ(f->Cadrage, (std::array<Real6, 3>{10, 0, 0}));
             // A width of 0.0001 is still above zero and accepted: 400 pixels over 0.0001 units is
             // Echelle 4e6, or Cadrage[0] 2e6 at unit 2.
             ASSERT_EQ(ligne("Position de Roxy: Xmin: 3, Xmax: 3.0001, Ymax: 5"), 0);
             EXPECT_NEAR(f->Cadrage[0], 2e6, 1e-3);
         }},
        {"the line written from a moved framing, and run again",
         [&] {
             for (auto [largeur, hauteur] : {std::pair{400, 300}, {300, 400}}) {
                 taille(largeur, hauteur);
                 // In 400 x 300 this framing gives Echelle 30, OrigineX 215 and OrigineY 120, so
                 // Xmin is (50 - 215) / 30 = -5.5, Xmax (350 - 215) / 30 = 4.5 and Ymax 120 / 30 =
                 // 4.
                 cadre(20, 10, -20);
                 const std::string l = LigneRoxy();
                 if (largeur == 400) {
                     EXPECT_EQ(l, "Position de Roxy: Xmin: -5.5, Xmax: 4.5, Ymax: 4");
                 }
                 InitialiseFigure(*f);
                 CalculeCadrage(*f);
                 ASSERT_EQ(ligne(l), 0) << l;
                 EXPECT_NEAR(f->Cadrage[0], 20, 1e-9) << l;
                 EXPECT_NEAR(f->Cadrage[1], 10, 1e-9) << l;
                 EXPECT_NEAR(f->Cadrage[2], -20, 1e-9) << l;
             }
         }},
    };
    // Reset, then resize to 400 x 300, then zero the paint count, so each row starts from the
    // reset framing with no paints counted.
    for (const auto& l : lignes) {
        SCOPED_TRACE(l.cas);
        InitialiseFigure(*f);
        taille(400, 300);
        peintures = 0;
        l.lance();
    }
}

} // namespace
} // namespace kormila
