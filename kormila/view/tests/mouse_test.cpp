// Dragging free points along their constraints, panning and the zone edits,
// with real pointer events of the headless host.
#include <algorithm>
#include <cmath>
#include <functional>
#include <tuple>
#include <vector>

#include "framing.h"
#include "host_window.h"
#include "style.h"
#include "win16/module.h"

namespace kormila {
namespace {

using test::FenetreFigure;

// Window 400 x 300: a figure unit is 30 pixels and (0, 0) is at pixel (200, 150).
constexpr const char* kBase = "A point de coordonnées (0,0) dans le repère Roxy\n"
                              "B point de coordonnées (4,0) dans le repère Roxy\n"
                              "C point de coordonnées (0,3) dans le repère Roxy\n";

// Fixture for the mouse tests, built on FenetreFigure, which supplies the figure f, the window,
// the headless display and the helpers Pixel, Valeur, Objet, Texte and Envoie; it adds two drag
// helpers on top.
class Souris : public FenetreFigure {
protected:
    // Pushes a whole press, move and release through the headless display, then runs the message
    // loop until idle, so every mouse message has reached the figure window before the caller
    // reads any state.
    void Glisse(int x0, int y0, int x1, int y1, std::uint8_t bouton = host::kButtonLeft) {
        display->drag(x0, y0, x1, y1, bouton);
        win16::RunUntilIdle();
    }
    // Starts the drag on the pixel where the named point is drawn now, so the press lands exactly
    // on it; the point ends at the release pixel (x1, y1), subject to its constraint.
    void GlissePoint(std::string_view nom, int x1, int y1) {
        int x, y;
        Pixel(nom, x, y);
        Glisse(x, y, x1, y1);
    }
};

// Each row drags one constrained free point and checks the free value that took the step. Worked
// examples at 30 pixels per unit with the origin at (200, 150): P released at (290, 60) is (3, 3).
// H on [AB] released at x 380 is x 6, past B, so its parameter stops at 1. J on the line (AB)
// released at x 80 is x −4, so its parameter is −1. L on the circle released at (200, 60) points
// straight up, so its angle is π/2. F released at (272, 83) is (2.4, 2.23), which goes to the
// lattice value 2.
TEST_F(Souris, FreePointsFollowTheirConstraints) {
    const struct {
        const char* texte;
        const char* point;
        int x, y;   // where the mouse lets go
        int valeur; // the free value checked
        Real6 attendu;
    } cas[] = {
        {"P point libre\n   Objet libre P, paramètres: 1, 1\n", "P", 290, 60, 1, 3},
        {"H point libre sur le segment [AB]\n   Objet libre H, paramètre: 0.25\n", "H", 380, 150, 3,
         1},
        {"I point libre sur la demi-droite [AC)\n   Objet libre I, paramètre: 0.5\n", "I", 200, 240,
         3, 0},
        {"J point libre sur la droite (AB)\n   Objet libre J, paramètre: 0.5\n", "J", 80, 150, 3,
         -1},
        {"Y point à abscisse entière sur (AB)\n   Objet libre Y, paramètre: 1\n", "Y", 250, 150, 3,
         0},
        {"c cercle de centre A passant par B\nL point libre sur le cercle c\n"
         "   Objet libre L, paramètre: 0\n",
         "L", 200, 60, 3, std::acos(0.0)},
        {"F point libre à coordonnées entières (repère Roxy)\n   Objet libre F, paramètres: 1, 1\n",
         "F", 272, 83, 3, 2},
        {"D point de coordonnées (2,2) dans le repère Roxy\nK cadre de diagonale [AD]\n"
         "G point libre dans le cadre K\n   Objet libre G, paramètres: 0.5, 0.5\n",
         "G", 320, 30, 4, 1},
    };
    // Each row starts from a fresh figure, so points moved in one row do not leak into the next;
    // the point name is streamed on failure to tell the rows apart.
    for (const auto& c : cas) {
        InitialiseFigure(*f);
        ASSERT_EQ(Texte(std::string(kBase) + c.texte), 0) << c.point;
        // N is the midpoint of C (0, 3) and the dragged point, so after the drag it must equal (x
        // / 2, (3 + y) / 2) of the point's new place; this proves the step also recomputed the
        // dependants.
        const std::string milieu = std::string("N milieu du segment [C") + c.point + "]\n";
        ASSERT_EQ(Texte(milieu), 0);
        GlissePoint(c.point, c.x, c.y);
        // Slots 1 and 2 of a point are its coordinates; for the constrained points the row names
        // slot 3 or 4, which holds the parameter the drag changed.
        EXPECT_NEAR(Valeur(c.point, c.valeur), c.attendu, 1e-9) << c.point;
        // Its dependant followed: the midpoint is where the point now is, halfway.
        EXPECT_NEAR(Valeur("N", 1), Valeur(c.point, 1) / 2, 1e-9) << c.point;
        // Example: H stopped at B (4, 0), so N must be at (2, 1.5).
        EXPECT_NEAR(Valeur("N", 2), (3 + Valeur(c.point, 2)) / 2, 1e-9) << c.point;
        // After the release the drag state is cleared, the capture is released and the figure is
        // marked changed, so a save will be offered.
        EXPECT_FALSE(f->GlisseObjet);
        EXPECT_EQ(GetCapture(), nullptr);
        EXPECT_TRUE(f->Modifiee);
    }
    // The integer point sits on the lattice point (2, 2): pixels (260, 90).
    int x, y;
    // The integer point is dragged again alone to check its drawn place: (2, 2) in figure units is
    // 200 + 2·30 = 260 and 150 − 2·30 = 90 in pixels.
    InitialiseFigure(*f);
    ASSERT_EQ(Texte(std::string(kBase) + cas[6].texte), 0);
    GlissePoint("F", 272, 83);
    Pixel("F", x, y);
    EXPECT_EQ(x, 260);
    EXPECT_EQ(y, 90);
}

// Which free point a press grabs, and where the step of a constrained one puts it.
TEST_F(Souris, GrabsAndStepsCaseByCase) {
    // A row names a setup action, press and release pixels, the object expected to be grabbed and
    // the value expected afterwards; an empty saisi means the press must grab nothing, so the
    // value keeps its starting number.
    struct Cas {
        const char* quoi;
        const char* texte;
        void (*apres)(Figure&, int); // changes to the object named "P" before the press
        int x0, y0, x1, y1;          // press, then release
        const char* saisi;           // "": nothing grabbed
        int valeur;
        Real6 attendu;
    };
    // Each setup action takes the figure and P's index and sets one state that must keep the press
    // from grabbing P: the hidden style bit, the blocked flag or the invalid mark.
    const auto cache = [](Figure& g, int i) {
        g.ObjetsFigure[std::size_t(i)].StyleObjet |= kStyleCache;
    };
    const auto bloque = [](Figure& g, int i) {
        g.ObjetsFigure[std::size_t(i)].Drapeaux |= kDrapeauBloque;
    };
    const auto invalide = [](Figure& g, int i) { g.ObjetsFigure[std::size_t(i)].NonValide = true; };
    const auto rien = [](Figure&, int) {};
    // Worked rows: P at (1, 1) is drawn at (230, 120), so a press at 233 is 3 pixels away and
    // grabs P, while 235 is 5 pixels away and grabs nothing. With Q at (1.2, 1), drawn at 236, a
    // press at 231 is 1 pixel from P and 5 from Q, so P is grabbed. On the steep line (AD) with D
    // at (1, 2), a release at pixel y 120 is y 1, giving parameter 0.5, whereas using x 2 would
    // give 2. In the frame case, a release at (100, 250) is (−3.33, −3.33), so both parameters
    // stop at 0.
    const Cas cas[] = {
        {"libre", "P point libre\n   Objet libre P, paramètres: 1, 1\n", rien, 233, 120, 260, 90,
         "P", 1, 2},
        {"caché", "P point libre\n   Objet libre P, paramètres: 1, 1\n", cache, 230, 120, 260, 90,
         "", 1, 1},
        {"pilotage interdit", "P point libre\n   Objet libre P, paramètres: 1, 1\n", bloque, 230,
         120, 260, 90, "", 1, 1},
        {"invalide", "P point libre\n   Objet libre P, paramètres: 1, 1\n", invalide, 230, 120, 260,
         90, "", 1, 1},
        {"à 5 pixels", "P point libre\n   Objet libre P, paramètres: 1, 1\n", rien, 235, 120, 260,
         90, "", 1, 1},
        {"le plus proche de deux",
         "P point libre\n   Objet libre P, paramètres: 1, 1\n"
         "Q point libre\n   Objet libre Q, paramètres: 1.2, 1\n",
         rien, 231, 120, 231, 60, "P", 2, 3},
        // A line closer to the y axis: the mouse's y tells where the point goes.
        {"droite raide",
         "D point de coordonnées (1,2) dans le repère Roxy\n"
         "P point libre sur la droite (AD)\n   Objet libre P, paramètre: 0\n",
         rien, 200, 150, 260, 120, "P", 3, 0.5},
        {"cercle, sous le centre",
         "c cercle de centre A passant par B\n"
         "P point libre sur le cercle c\n   Objet libre P, paramètre: 0\n",
         rien, 320, 150, 200, 210, "P", 3, -std::acos(0.0)},
        {"cercle, sur le centre",
         "c cercle de centre A passant par B\n"
         "P point libre sur le cercle c\n   Objet libre P, paramètre: 1\n",
         rien, 0, 0, 200, 150, "P", 3, 1},
        {"cadre, au-dehors",
         "D point de coordonnées (2,2) dans le repère Roxy\nK cadre de diagonale [AD]\n"
         "P point libre dans le cadre K\n   Objet libre P, paramètres: 0.5, 0.5\n",
         rien, 0, 0, 100, 250, "P", 3, 0},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.quoi);
        InitialiseFigure(*f);
        ASSERT_EQ(Texte(std::string(kBase) + c.texte), 0);
        const int p = Objet("P");
        c.apres(*f, p);
        // A zero press pixel in a row means the press lands on P's own drawn pixel. The circle
        // case uses this to drag P onto the centre (200, 150), where no angle exists, so P keeps
        // its parameter 1. The frame case uses it to drag P from its real place.
        int x0 = c.x0, y0 = c.y0;
        if (x0 == 0)
            Pixel("P", x0, y0);
        // No object is piloted before the press, so the check after the release proves the drag
        // gives the piloting back instead of leaving P piloted.
        f->ObjetPilote = 0;
        Envoie(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x0, y0));
        // A press grabs something exactly when a name is expected; the grabbed object becomes the
        // piloted one for the time of the drag.
        EXPECT_EQ(f->GlisseObjet, *c.saisi != 0);
        if (*c.saisi) {
            EXPECT_EQ(f->ObjetPilote, Objet(c.saisi));
        }
        Envoie(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(c.x1, c.y1));
        Envoie(WM_LBUTTONUP, 0, MAKELPARAM(c.x1, c.y1));
        EXPECT_NEAR(Valeur("P", c.valeur), c.attendu, 1e-9);
        // The drag ends whole: the piloted object goes back to 0, as it was before the press, and
        // the capture is released.
        EXPECT_EQ(f->ObjetPilote, 0) << "the piloted object of before comes back";
        EXPECT_EQ(GetCapture(), nullptr);
    }
}

// The limited image's edges: which one a press takes, with its sizing pointer.
TEST_F(Souris, ThePressTakesTheLimitedImagesNearestEdge) {
    // Edge tests need the limited image on; with it off, a press near these pixels takes no edge,
    // as a later row checks.
    ASSERT_EQ(Texte(kBase), 0);
    f->ImageLimitee = true;
    struct Cas {
        int x, y;
        int bord; // 0 none, else index of the corner value that moves (0 left, 1 top, 2 right, 3
                  // bottom)
        const char* curseur;
        int dx, dy;
    };
    // With corners 0.1 and 0.9, the edges sit at x 40 and 360 and at y 30 and 270. The rows press
    // 3 pixels inside an edge, which takes it with the matching sizing cursor, or 3 pixels outside
    // the top edge or at the centre, which takes nothing. The row at (38, 33) is near both the
    // left and the top edge and expects the left one. Each taken edge is then dragged 20 pixels
    // outward.
    const Cas cas[] = {
        {200, 33, 1, IDC_SIZENS, 0, -20}, {200, 27, 0 - 1, nullptr, 0, 0},
        {200, 267, 3, IDC_SIZENS, 0, 20}, {43, 150, 0, IDC_SIZEWE, -20, 0},
        {357, 150, 2, IDC_SIZEWE, 20, 0}, {38, 33, 0, IDC_SIZEWE, -20, 0},
        {200, 150, -1, nullptr, 0, 0},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        // The corners are reset for every row, because the previous row's drag moved one of them.
        f->CoinsDoubleCadre = {0.1, 0.1, 0.9, 0.9}; // 40..360 x 30..270
        const auto avant = f->CoinsDoubleCadre;
        SetCursor(LoadCursor(nullptr, IDC_ARROW));
        Envoie(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(c.x, c.y));
        EXPECT_EQ(f->GlisseObjet, c.bord >= 0);
        if (c.bord < 0)
            continue;
        EXPECT_EQ(GetCursor(), LoadCursor(nullptr, c.curseur));
        EXPECT_EQ(GetCapture(), fenetre);
        Envoie(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(c.x + c.dx, c.y + c.dy));
        Envoie(WM_LBUTTONUP, 0, MAKELPARAM(c.x + c.dx, c.y + c.dy));
        // Only the corner value of the taken edge may change; the other three must keep their
        // values exactly.
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(f->CoinsDoubleCadre[std::size_t(k)] != avant[std::size_t(k)], k == c.bord)
                << k;
        EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_ARROW));
        EXPECT_EQ(GetCapture(), nullptr);
        EXPECT_FALSE(f->GlisseObjet);
    }
}

// The host's clicks: the object found, and a style tool applied to it.
TEST_F(Souris, TheHostsClicksFindAndRestyle) {
    // s is the number of objects once the segment is added, and is used as the segment's index,
    // being the last object created.
    ASSERT_EQ(Texte(std::string(kBase) + "Segment [AB]\n"), 0);
    const int a = Objet("A"), s = f->NombreObjets;
    KormilaMessageFenetre clic{fenetre, WM_LBUTTONDOWN, 0, MAKELPARAM(200, 150), 0};
    std::uint8_t i = 0;
    // OBJETCLIQUE reports whether the click hit a drawn object and writes the index found into i.
    // A click on A's pixel (200, 150) finds A; a click on empty space at (300, 40) returns false
    // and writes 0.
    EXPECT_TRUE(OBJETCLIQUE(f.get(), &clic, &i));
    EXPECT_EQ(i, a);
    clic.lParam = MAKELPARAM(300, 40);
    EXPECT_FALSE(OBJETCLIQUE(f.get(), &clic, &i));
    EXPECT_EQ(i, 0);

    struct Cas {
        int objet, x, y;
        std::uint8_t outil;
        bool protege, change;
    };
    // Key F6 shows Roxy; objects 1 to 3 are then made visible as well, so the click at (200, 40),
    // which is y 3.67 on the y axis, finds object 4, Roxy's drawing.
    Envoie(WM_KEYDOWN, VK_F6); // Roxy shown
    for (int k = 1; k <= 3; ++k)
        f->ObjetsFigure[std::size_t(k)].StyleObjet &= std::uint16_t(~kStyleCache);
    clic.lParam = MAKELPARAM(200, 40);
    EXPECT_TRUE(OBJETCLIQUE(f.get(), &clic, &i));
    EXPECT_EQ(i, 4);
    // The rows click the segment at (260, 150), which is x 2 on [AB]. A colour already held
    // changes nothing and leaves the figure unmarked, and the protected flag keeps tool 1 from
    // changing the style word. The last row uses tool 40 on Roxy, which hides objects 1 to 4
    // together.
    const Cas cas[] = {
        {s, 260, 150, 4, false, true},  // red
        {s, 260, 150, 4, false, false}, // red again: nothing changes
        {s, 260, 150, 1, true, false},  // protected
        {4, 200, 40, 40, false, true},  // Roxy hidden with o, ox and oy
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(int(c.outil));
        auto& o = f->ObjetsFigure[std::size_t(c.objet)];
        if (c.protege)
            o.Drapeaux |= kDrapeauProtege;
        const std::uint16_t avant = o.StyleObjet;
        // Each row clears the changed mark and the selection mode first, so the checks below see
        // only what this one click did.
        f->Modifiee = false;
        f->OutilStyle = c.outil;
        f->ModeSelection = 0;
        KormilaMessageFenetre m{fenetre, WM_LBUTTONDOWN, 0, MAKELPARAM(c.x, c.y), 0};
        // After every click, styled or not, the selection mode is 2, while the style word and the
        // changed mark move only when the row expects a change.
        CHANGESTYLECLIQUE(f.get(), &m);
        EXPECT_EQ(f->ModeSelection, 2);
        EXPECT_EQ(o.StyleObjet != avant, c.change);
        EXPECT_EQ(f->Modifiee, c.change);
        o.Drapeaux &= std::uint16_t(~kDrapeauProtege);
    }
    // The first red click is the only colour change that stuck on the segment, since the repeat
    // and the protected click changed nothing.
    EXPECT_EQ(CouleurStyle(f->ObjetsFigure[std::size_t(s)].StyleObjet), 4);
    for (int k = 1; k <= 4; ++k)
        EXPECT_FALSE(EstDessine(f->ObjetsFigure[std::size_t(k)].StyleObjet)) << k;
    // A hidden object has no drawing to be clicked on.
    clic.lParam = MAKELPARAM(200, 40);
    EXPECT_FALSE(OBJETCLIQUE(f.get(), &clic, &i));

    // Roxy shown again alone: a colour reaches Roxy only; the show tool on it shows
    // o, ox and oy too, which changes the figure although Roxy's own word stays.
    Envoie(WM_KEYDOWN, VK_F6);
    // F6 is sent with no loop turn in between, so the loop is run here before Roxy's drawing is
    // checked.
    win16::RunUntilIdle();
    ASSERT_TRUE(EstDessine(f->ObjetsFigure[4].StyleObjet));
    std::uint16_t mots[4];
    for (int k = 1; k <= 3; ++k)
        mots[k] = f->ObjetsFigure[std::size_t(k)].StyleObjet;
    // The style words of objects 1 to 3 were saved above; a colour on Roxy must leave all three as
    // they were.
    KormilaMessageFenetre roxy{fenetre, WM_LBUTTONDOWN, 0, MAKELPARAM(200, 40), 0};
    f->OutilStyle = 4;
    CHANGESTYLECLIQUE(f.get(), &roxy);
    EXPECT_EQ(CouleurStyle(f->ObjetsFigure[4].StyleObjet), 4);
    for (int k = 1; k <= 3; ++k)
        EXPECT_EQ(f->ObjetsFigure[std::size_t(k)].StyleObjet, mots[k]) << k;
    f->Modifiee = false;
    peintures = 0;
    // Tool 41 on Roxy shows objects 1 to 3. The figure counts as changed and is repainted even
    // though Roxy's own style word does not move.
    f->OutilStyle = 41;
    CHANGESTYLECLIQUE(f.get(), &roxy);
    win16::RunUntilIdle();
    for (int k = 1; k <= 3; ++k)
        EXPECT_TRUE(EstDessine(f->ObjetsFigure[std::size_t(k)].StyleObjet)) << k;
    EXPECT_TRUE(f->Modifiee);
    EXPECT_GT(peintures, 0);
}

TEST_F(Souris, APointOnAnArcGoesToTheNearerEnd) {
    // The half circle from A (0, 0) to B (4, 0) has centre (2, 0) and radius 2, and M starts at
    // its middle.
    ASSERT_EQ(Texte(std::string(kBase) + "ar demi-cercle d'origine A et d'extrémité B\n"
                                         "M point libre sur l'arc ar\n"
                                         "   Objet libre M, paramètre: 0.5\n"),
              0);
    // Far beyond B, on either side of the diameter: on the arc or at its end B.
    for (int y : {165, 135}) {
        // Pixel (380, y) is x 6 with y at ±0.5, beyond B on either side of the diameter. On one
        // side the arc's nearest point is close to B; on the other side M stops at the end B.
        GlissePoint("M", 380, y);
        // Distance 2 from (2, 0) proves M stayed on the circle, and distance under 0.6 from (4, 0)
        // proves it went to B's end rather than A's.
        EXPECT_NEAR(std::hypot(Valeur("M", 1) - 2, Valeur("M", 2)), 2, 1e-9);
        EXPECT_LT(std::hypot(Valeur("M", 1) - 4, Valeur("M", 2)), 0.6) << y;
        const Real6 p = Valeur("M", 3);
        EXPECT_TRUE(p >= 0 && p <= 1);
    }
    // An arc of no extent: both its ends are its start, and the point goes to one
    // of them as on any arc, by the middle of the missing part.
    const int ar = Objet("ar");
    // Slot 5 copied from slot 4 makes the arc's end angle equal its start angle, so the arc has no
    // extent.
    SlotValeur(*f, ar, 5) = ValeurObjet(*f, ar, 4);
    const Real6 debut = ValeurObjet(*f, ar, 4) * 3.14159265358979323846 / 180;
    // Slot 4 is in degrees, since it is multiplied by π/180 to give debut. theta is the mouse's
    // angle from the centre (2, 0), measured from the start and wrapped into 0 to 2π; the expected
    // end is 1 up to π and 0 past it.
    Real6 theta = std::atan2(3.0, -2.0) - debut; // the mouse at (0, 3), the centre at (2, 0)
    while (theta < 0)
        theta += 2 * 3.14159265358979323846;
    GlissePoint("M", 200, 60);
    EXPECT_EQ(Valeur("M", 3), theta <= 3.14159265358979323846 ? 1 : 0);
}

TEST_F(Souris, GrabsFavourTheLaterPointAndSkipTinySegments) {
    // P and Q sit on the same pixel (230, 120); E and Z are only 0.1 unit, that is 3 pixels,
    // apart, so the segment [EZ] is very short.
    ASSERT_EQ(Texte("P point libre\n   Objet libre P, paramètres: 1, 1\n"
                    "Q point libre\n   Objet libre Q, paramètres: 1, 1\n"
                    "E point de coordonnées (0.1,0) dans le repère Roxy\n"
                    "Z point de coordonnées (0.2,0) dans le repère Roxy\n"
                    "H point libre sur le segment [EZ]\n   Objet libre H, paramètre: 0.5\n"),
              0);
    // A press on the shared pixel grabs the later point Q, which moves to x 2, while P stays at 1.
    Glisse(230, 120, 260, 120);
    EXPECT_EQ(Valeur("P", 1), 1);
    EXPECT_EQ(Valeur("Q", 1), 2);
    // The press is on H's pixel, but the 3-pixel segment is too short to drag along, so H's
    // parameter stays 0.5.
    Glisse(204, 150, 204, 60);
    EXPECT_EQ(Valeur("H", 3), 0.5) << "a segment of 3 pixels cannot be dragged on";

    // A click without a move: the release puts the point on the pixel let go.
    display->click(261, 121);
    // Q is now at (2, 1), drawn at (260, 120), so the click at (261, 121) grabs Q. With no move in
    // between, the release alone puts Q on the figure point of the release pixel.
    win16::RunUntilIdle();
    EXPECT_DOUBLE_EQ(Valeur("Q", 1), XFigure(*f, 261));
    EXPECT_DOUBLE_EQ(Valeur("Q", 2), YFigure(*f, 121));
}

TEST_F(Souris, AGluedPointStaysOnItsPartnerUnlessThePartnerFollowsIt) {
    // P is glued to S, which stands at P's own place (2, 1). Q is glued to T, the midpoint of B
    // and Q, so T moves whenever Q moves.
    ASSERT_EQ(Texte(std::string(kBase) + "S point de coordonnées (2,1) dans le repère Roxy\n"
                                         "P point libre\n   Objet libre P, paramètres: 2, 1\n"
                                         "Le point P doit coller au point S\n"
                                         "Q point libre\n   Objet libre Q, paramètres: -2, -2\n"
                                         "T milieu du segment [BQ]\n"
                                         "Le point Q doit coller au point T\n"),
              0);
    ASSERT_NE(f->ObjetsFigure[std::size_t(Objet("P"))].PointColle, 0);
    // The mouse goes to (4, 3), but P stays on its partner S at (2, 1).
    GlissePoint("P", 320, 60);
    EXPECT_EQ(Valeur("P", 1), 2);
    EXPECT_EQ(Valeur("P", 2), 1);
    // T moves with Q: Q cannot sit on it and goes where the mouse is.
    GlissePoint("Q", 110, 240);
    // Q cannot reach T, which moves half as fast as Q, so Q takes the mouse's place (110, 240),
    // which is x −3, and T becomes (4 + Q.x) / 2.
    EXPECT_DOUBLE_EQ(Valeur("Q", 1), XFigure(*f, 110));
    EXPECT_DOUBLE_EQ(Valeur("T", 1), (4 + Valeur("Q", 1)) / 2);
}

TEST_F(Souris, TheLockedFramingStopsTheDragAtTheBorder) {
    ASSERT_EQ(Texte("P point libre\n   Objet libre P, paramètres: 1, 1\n"), 0);
    // With the framing locked, the view cannot scroll, so a step is refused once the pointer
    // reaches the window's last column.
    f->CadrageBloque = true;
    Glisse(230, 120, 399, 120);
    // The release at x 399 makes no step, so P stays left of column 398's figure x.
    EXPECT_LT(Valeur("P", 1), XFigure(*f, 398));
}

TEST_F(Souris, ADragEndingUnderAModalToolStillEndsWhole) {
    ASSERT_EQ(Texte("P point libre\n   Objet libre P, paramètres: 1, 1\n"
                    "Q point libre\n   Objet libre Q, paramètres: -1, -1\n"),
              0);
    // Q is piloted before the press; the press at (230, 120) grabs P and makes it the piloted
    // object for the drag, and the capture goes to the window.
    f->ObjetPilote = static_cast<std::uint8_t>(Objet("Q"));
    f->Modifiee = false;
    Envoie(WM_LBUTTONDOWN, 0, MAKELPARAM(230, 120));
    EXPECT_EQ(f->ObjetPilote, Objet("P"));
    EXPECT_EQ(GetCapture(), fenetre);
    // The modal flag is raised mid-drag, so neither the move nor the release may step P, yet the
    // release still ends the drag and gives the piloting back to Q.
    f->FenetreModale = true;
    Envoie(WM_MOUSEMOVE, 0, MAKELPARAM(290, 60));
    Envoie(WM_LBUTTONUP, 0, MAKELPARAM(260, 120));
    EXPECT_FALSE(f->GlisseObjet);
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(f->ObjetPilote, Objet("Q")) << "the piloted object comes back";
    EXPECT_EQ(Valeur("P", 1), 1) << "no step under the modal tool";
    // Nothing was moved before the modal flag went up, so the figure stays unmarked.
    EXPECT_FALSE(f->Modifiee) << "nothing moved, nothing to save";

    // A point moved before the tool came up leaves the figure marked changed.
    f->FenetreModale = false;
    Envoie(WM_LBUTTONDOWN, 0, MAKELPARAM(230, 120));
    // This move happens before the modal flag, so P takes it and reaches x 2. The release under
    // the flag makes no last step to 290, but the figure keeps its changed mark.
    Envoie(WM_MOUSEMOVE, 0, MAKELPARAM(260, 120));
    ASSERT_EQ(Valeur("P", 1), 2);
    f->FenetreModale = true;
    Envoie(WM_LBUTTONUP, 0, MAKELPARAM(290, 120));
    EXPECT_EQ(Valeur("P", 1), 2);
    EXPECT_TRUE(f->Modifiee);
    f->FenetreModale = false;
}

TEST_F(Souris, AParallelFrameLeavesTheIntegerPointAlone) {
    ASSERT_EQ(Texte("F point libre à coordonnées entières (repère Roxy)\n"
                    "   Objet libre F, paramètres: 1, 1\n"),
              0);
    // Roxy's second vector made parallel to the first.
    SlotValeur(*f, 4, 5) = ValeurObjet(*f, 4, 3);
    SlotValeur(*f, 4, 6) = ValeurObjet(*f, 4, 4);
    int x, y;
    Pixel("F", x, y);
    // Roxy's second vector now equals its first, so the frame has no area and no mouse place gives
    // integer coordinates; F keeps both parameters at 1 after a drag of 60 pixels right and up.
    Glisse(x, y, x + 60, y - 60);
    EXPECT_EQ(Valeur("F", 3), 1);
    EXPECT_EQ(Valeur("F", 4), 1);
}

TEST_F(Souris, TheRightButtonPans) {
    ASSERT_EQ(Texte(kBase), 0);
    f->Modifiee = false;
    // The right button drags the view: the move of +30, −15 pixels shifts A's drawing from (200,
    // 150) to (230, 135). The framing counts as a change, and the pan state and capture are
    // cleared after the release.
    Glisse(100, 100, 130, 85, host::kButtonRight);
    int x, y;
    Pixel("A", x, y);
    EXPECT_EQ(x, 230);
    EXPECT_EQ(y, 135);
    EXPECT_FALSE(f->GlisseFond);
    EXPECT_TRUE(f->Modifiee);
    EXPECT_EQ(GetCapture(), nullptr);

    // Refused while tracing, with the framing locked, or with key 227 forbidden.
    const auto cadrage = f->Cadrage;
    // Each of the three conditions is set alone around one pan of 60 pixels, and none of those
    // pans may change the framing saved before them.
    f->TouchesInterdites.set(227);
    Glisse(100, 100, 160, 100, host::kButtonRight);
    f->TouchesInterdites.reset(227);
    f->CadrageBloque = true;
    Glisse(100, 100, 160, 100, host::kButtonRight);
    f->CadrageBloque = false;
    f->TraceActive = true;
    Glisse(100, 100, 160, 100, host::kButtonRight);
    f->TraceActive = false;
    EXPECT_EQ(f->Cadrage, cadrage);
}

// The hands are the library's own cursors, shown as pictures by the host: the closed
// one while a point is dragged, the open one while the figure pans, the arrow after.
TEST_F(Souris, ThePointerIsAClosedHandOnAPointAndAnOpenOneWhilePanning) {
    ASSERT_EQ(
        Texte(std::string(kBase) + "P point libre\n   Objet libre P, param\xC3\xA8tres: 1, 1\n"),
        0);
    // Cursor loads that miss a resource are recorded, so a cursor name not found among the
    // module's resources fails the test at the end.
    win16::RecordResourceMisses(true);
    // Pushes one raw host event, with the held-buttons mask empty on a release, then drains the
    // loop so the window has reacted before the checks.
    auto souris = [&](host::EventType type, int x, int y, std::uint8_t bouton) {
        host::Event e;
        e.type = type;
        e.x = x, e.y = y;
        e.button = bouton;
        // The release reports no held buttons while a press or move reports the one being used;
        // the window reads these as the state of the buttons during the event.
        e.buttons = type == host::EventType::MouseUp ? 0 : bouton;
        display->push(e);
        win16::RunUntilIdle();
    };
    int x, y;
    Pixel("P", x, y);
    souris(host::EventType::MouseMove, x, y, 0);
    souris(host::EventType::MouseDown, x, y, host::kButtonLeft);
    ASSERT_TRUE(f->GlisseObjet);
    // The mouse first hovers over P and is then pressed there; the press grabs P and sets the
    // module's closed-hand cursor, which the host shows as a picture.
    EXPECT_EQ(GetCursor(), LoadCursor(GetModuleHandle("KORMILA"), "mainPincee"));
    ASSERT_EQ(display->cursor(), host::CursorShape::Image);
    const host::CursorImage pincee = display->cursor_image();
    EXPECT_EQ(pincee.width, 32);
    // The top byte of the first ARGB pixel is its alpha; 0 means that corner of the picture is
    // see-through.
    EXPECT_EQ(pincee.argb[0] >> 24, 0u); // the corner shows the figure
    souris(host::EventType::MouseUp, x + 10, y, host::kButtonLeft);
    EXPECT_EQ(display->cursor(), host::CursorShape::Arrow);

    souris(host::EventType::MouseDown, 100, 100, host::kButtonRight);
    souris(host::EventType::MouseMove, 110, 100, host::kButtonRight);
    // During the right-button pan the module's open-hand cursor is shown, and its picture must
    // differ from the closed hand's.
    EXPECT_EQ(GetCursor(), LoadCursor(GetModuleHandle("KORMILA"), "main"));
    ASSERT_EQ(display->cursor(), host::CursorShape::Image);
    EXPECT_FALSE(display->cursor_image() == pincee);
    souris(host::EventType::MouseUp, 110, 100, host::kButtonRight);
    EXPECT_EQ(display->cursor(), host::CursorShape::Arrow);
    // Every recorded miss becomes its own failure with a readable description, and recording is
    // then turned off so later tests do not collect misses.
    for (const auto& m : win16::TakeResourceMisses())
        ADD_FAILURE() << win16::DescribeResourceMiss(m);
    win16::RecordResourceMisses(false);
}

TEST_F(Souris, AStalePanMoveChangesNothing) {
    ASSERT_EQ(Texte(kBase), 0);
    // The live pointer is placed on the pan's start, so the first move reported 80 pixels away
    // from it counts as stale.
    SetCursorPos(100, 100);
    Envoie(WM_RBUTTONDOWN, 0, MAKELPARAM(100, 100));
    const auto cadrage = f->Cadrage;
    const Real6 origine = f->OrigineX;
    // The mouse is at (100, 100); a move reported at (180, 100) was left behind.
    Envoie(WM_MOUSEMOVE, 0, MAKELPARAM(180, 100));
    // The stale move leaves both the framing and the origin as they were.
    EXPECT_EQ(f->Cadrage, cadrage);
    EXPECT_EQ(f->OrigineX, origine) << "the view stays the one the framing holds";
    // Once the live pointer agrees with the reported place, the 10-pixel move shifts the origin by
    // 10.
    SetCursorPos(110, 100);
    Envoie(WM_MOUSEMOVE, 0, MAKELPARAM(110, 100));
    EXPECT_DOUBLE_EQ(f->OrigineX, origine + 10);
    Envoie(WM_RBUTTONUP, 0, MAKELPARAM(110, 100));
}

TEST_F(Souris, TheBandBorderAndTheImageEdgesMoveWithinTheirLimits) {
    ASSERT_EQ(Texte(kBase), 0);
    // The band of displays is 40 pixels high, and its bottom border at y 40 is grabbed and
    // dragged.
    f->HauteurZoneAffichages = 40;
    Glisse(100, 40, 100, 1);
    // Dragging the border to row 1 stops at 3, and dragging it to row 299 stops at 295, so the
    // band height stays within 3 to 295 in this 300-row window.
    EXPECT_EQ(f->HauteurZoneAffichages, 3);
    Glisse(100, 3, 100, 299);
    EXPECT_EQ(f->HauteurZoneAffichages, 295);
    f->HauteurZoneAffichages = 0;

    f->ImageLimitee = true;
    // Corners 0.25 and 0.75 of 400 put the left and right edges at x 100 and 300; corners 0.2 and
    // 0.8 of 300 put the top and bottom at 60 and 240.
    f->CoinsDoubleCadre = {0.25, 0.2, 0.75, 0.8}; // 100..300 x 60..240
    Glisse(300, 150, 110, 150);
    // Moving the right edge to 110 would leave it 10 pixels from the left edge at 100, under the
    // 20-pixel minimum, so the drag is refused.
    EXPECT_DOUBLE_EQ(f->CoinsDoubleCadre[2], 0.75) << "closer than 20 pixels: refused";
    Glisse(300, 150, 50, 150);
    // Dragged to 50, the right edge passes the left edge, so the two are exchanged: left becomes
    // 50 / 400 and right takes the old left value 100 / 400.
    EXPECT_DOUBLE_EQ(f->CoinsDoubleCadre[0], 50.0 / 400) << "past the left edge: exchanged";
    EXPECT_DOUBLE_EQ(f->CoinsDoubleCadre[2], 100.0 / 400);
}

// A thin line's pixels are not all inside a wider band along it: the erase of a
// moved segment has to use the pen it was drawn with.
TEST_F(Souris, ADraggedSegmentLeavesNothingOfItsOldPlace) {
    ASSERT_EQ(Texte("A point de coordonnées (0,0) dans le repère Roxy\n"
                    "P point libre\n   Objet libre P, paramètres: 1, 2\n"
                    "Segment [AP]\n"
                    "M milieu du segment [AP]\n"),
              0);
    // P moves from (1, 2) to (3, 1), which moves both the segment [AP] and its midpoint M, so
    // their old places must be erased.
    GlissePoint("P", 290, 120); // from (230, 90)
    ASSERT_TRUE(Dessin(*f, Objet("M")));
    std::vector<std::uint32_t> ecran;
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 400; ++x)
            ecran.push_back(Ecran(x, y));
    // The capture must not be all white; otherwise the comparison below would prove nothing.
    ASSERT_NE(std::count(ecran.begin(), ecran.end(), 0xFFFFFFu), std::ptrdiff_t(ecran.size()));
    // The whole figure is repainted from scratch; any pixel that then differs from the captured
    // screen is left over from an erase that missed it.
    RedessineBrutal(*f);
    win16::RunUntilIdle();
    int restes = 0;
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 400; ++x)
            restes += ecran[std::size_t(y * 400 + x)] != Ecran(x, y);
    EXPECT_EQ(restes, 0) << "the screen after the drag is the figure painted afresh";
}

TEST_F(Souris, ADisplayMovesInsideTheBand) {
    ASSERT_EQ(Texte("Hauteur de la zone des affichages: 60\n"
                    "af affichage du scalaire time (2 décimales)\n"
                    "   Position de l'affichage af: (100,20)\n"
                    "P point libre\n   Objet libre P, paramètres: 1, 1\n"),
              0);
    const int af = Objet("af");
    const auto& a = Dessin(*f, af)->as<DessinAffichage>();
    // The press is 3 pixels inside the display's drawn corner, and the drag goes 200 pixels left,
    // far past the window's left edge.
    Glisse(a.X + 3, a.Y + 3, a.X - 200, a.Y + 3);
    // Both the drawing and the stored position, slot 1, are held at x 2 instead of going negative,
    // and the drag is over after the release.
    EXPECT_EQ(Dessin(*f, af)->as<DessinAffichage>().X, 2) << "kept inside the window";
    EXPECT_EQ(ValeurObjet1(*f, af), 2);
    EXPECT_FALSE(f->GlisseObjet);

    // With the band closed the display is not shown and cannot be grabbed.
    f->HauteurZoneAffichages = 0;
    const auto& b = Dessin(*f, af)->as<DessinAffichage>();
    // The band height is set to 0 with no repaint, and a press at the drawing's old place still
    // grabs nothing.
    Envoie(WM_LBUTTONDOWN, 0, MAKELPARAM(b.X + 3, b.Y + 3));
    EXPECT_FALSE(f->GlisseObjet);
}

// The clock changes the value of a display that is being dragged: its record
// goes back to the stored place, and the drawing at the dragged place is erased
// whole, names and all, not only its changed value.
TEST_F(Souris, ADisplayRebuiltWhileDraggedLeavesNothingBehind) {
    ASSERT_EQ(Texte("Hauteur de la zone des affichages: 60\n"
                    "af affichage du scalaire time (2 décimales)\n"
                    "   Position de l'affichage af: (100,20)\n"
                    "P point libre\n   Objet libre P, paramètres: 1, 1\n"),
              0);
    const int af = Objet("af");
    const auto& a = Dessin(*f, af)->as<DessinAffichage>();
    // The drawn rectangle is read before the drag, because the reference a follows the record,
    // which the rebuild below moves back.
    const int x0 = a.X, y0 = a.Y, w = a.LargeurTotale, h = a.HauteurTotale;
    Envoie(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x0 + 3, y0 + 3));
    Envoie(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x0 + 153, y0 + 3));
    win16::RunUntilIdle();
    // The move is sent without a release, so the display is still being dragged when the value
    // changes below.
    ASSERT_EQ(Dessin(*f, af)->as<DessinAffichage>().X, x0 + 150);
    // Counts the non-white pixels in the display's rectangle at its dragged place, 150 pixels
    // right of its start.
    const auto encre = [&] {
        int n = 0;
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0 + 150; x < x0 + 150 + w; ++x)
                n += Ecran(x, y) != 0xFFFFFFu;
        return n;
    };
    ASSERT_GT(encre(), 0);
    // Object 8's first slot is raised by one and its dependants are refreshed from that set, as a
    // clock tick would do, while the display is held.
    SlotValeur(*f, 8, 1) += 1;
    Ensemble horloge;
    horloge.set(8);
    ActualiseDependants(*f, horloge);
    win16::RunUntilIdle();
    // No ink may remain at the dragged place once the rebuilt display is redrawn; the release
    // follows only after this check.
    EXPECT_EQ(encre(), 0);
    Envoie(WM_LBUTTONUP, 0, MAKELPARAM(x0 + 153, y0 + 3));
}


// The mouse row by row through the window's messages, in a window of 400 x 300
// where a figure unit is 30 pixels and (0, 0) is at pixel (200, 150).
TEST_F(Souris, EachRowAsTheWindowShowsIt) {
    const char* const kA = "A point libre\n   Objet libre A, paramètres: 0, 0\n";
    // bas, bouge and haut send a left press, a move with the left button held and a release;
    // exportes counts the export messages received since recus was last cleared.
    auto bas = [&](int x, int y) { Envoie(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y)); };
    auto bouge = [&](int x, int y) { Envoie(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x, y)); };
    auto haut = [&](int x, int y) { Envoie(WM_LBUTTONUP, 0, MAKELPARAM(x, y)); };
    auto exportes = [&] { return Recus(kMsgMouvementExporte).size(); };
    // Grabs the point (at its pixel), moves to each pixel in turn and reads
    // the free value k after each move; the release is at the last pixel.
    auto suit = [&](std::string_view nom, int k,
                    std::initializer_list<std::pair<int, int>> pixels) {
        // The press goes on the point's own drawn pixel, so each case can name a point without
        // knowing where it is drawn; the piloted object is then checked to be that point.
        int x, y;
        Pixel(nom, x, y);
        bas(x, y);
        EXPECT_EQ(f->ObjetPilote, Objet(nom)) << nom;
        std::vector<Real6> valeurs;
        for (auto [px, py] : pixels) {
            bouge(px, py);
            valeurs.push_back(Valeur(nom, k));
        }
        // The release repeats the last move's pixel, so it makes no extra step, and the values
        // read after each move stay the values the case checks.
        haut(pixels.end()[-1].first, pixels.end()[-1].second);
        return valeurs;
    };
    // Converts a figure place to window pixels with the figure's own conversion, so the arc cases
    // aim at exact angles.
    auto pixelDe = [&](Real6 x, Real6 y) {
        return std::pair<int, int>{XFenetre(*f, x), YFenetre(*f, y)};
    };
    // Compares the values read with the expected ones, one index at a time, with a tolerance of
    // 1e-9.
    auto presDe = [](std::vector<Real6> a, std::vector<Real6> b) {
        ASSERT_EQ(a.size(), b.size());
        for (std::size_t k = 0; k < a.size(); ++k)
            EXPECT_NEAR(a[k], b[k], 1e-9) << k;
    };
    // π computed as acos(−1), for the circle and arc angles.
    const Real6 pi = std::acos(-1.0);
    const struct {
        const char* cas;
        const char* texte;
        std::function<void()> lance;
    } lignes[] = {
        {"the grab makes the point piloted and puts the pointer on it",
         "A point libre\n   Objet libre A, paramètres: 0, 0\n"
         "B point libre\n   Objet libre B, paramètres: 3, 3\n"
         "I milieu du segment [AB]\n",
         [&] {
             // B is piloted before the press; the press at (203, 151), 3 pixels from A, grabs A
             // and makes it the piloted object.
             f->ObjetPilote = std::uint8_t(Objet("B"));
             bas(203, 151);
             EXPECT_TRUE(f->GlisseObjet);
             EXPECT_EQ(GetCapture(), fenetre);
             EXPECT_EQ(f->ObjetPilote, Objet("A"));
             EXPECT_TRUE(f->ObjetsFigure[std::size_t(Objet("I"))].Drapeaux &
                         kDrapeauDependDuPilote);
             // The stored mouse place and the live pointer both jump to A's exact pixel (200,
             // 150), not to the pressed pixel.
             EXPECT_EQ(f->PositionSouris.x, 200);
             EXPECT_EQ(f->PositionSouris.y, 150);
             POINT p;
             GetCursorPos(&p);
             ScreenToClient(fenetre, &p);
             EXPECT_EQ(p.x, 200);
             EXPECT_EQ(p.y, 150);
             haut(203, 151);
             EXPECT_EQ(f->ObjetPilote, Objet("B"));
             EXPECT_TRUE(f->ObjetsFigure[std::size_t(Objet("I"))].Drapeaux &
                         kDrapeauDependDuPilote);
             EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_ARROW));
         }},
        {"closer than 5 pixels", kA,
         [&] {
             // A is drawn at (200, 150). A press at (204, 150) is 4 pixels away and grabs; (205,
             // 150) is 5 away and (203, 154) is also 5 away, by 3 and 4, and neither grabs.
             for (auto [x, y, prend] : {std::tuple{204, 150, true}, std::tuple{205, 150, false},
                                        std::tuple{203, 154, false}}) {
                 bas(x, y);
                 EXPECT_EQ(f->GlisseObjet, prend) << x << "," << y;
                 haut(x, y);
                 // The release after a grab puts A on the release pixel, so A is reset to the
                 // origin before the next press.
                 SlotValeur(*f, Objet("A"), 1) = 0;
                 SlotValeur(*f, Objet("A"), 2) = 0;
             }
         }},
        {"no predefined object, no point that is not free",
         "A point de coordonnées (3,3) dans le repère Roxy\nB point de coordonnées (-3,-3) dans le "
         "repère Roxy\nI milieu du segment [AB]\n",
         [&] {
             bas(200, 150);
             EXPECT_FALSE(f->GlisseObjet);
             EXPECT_EQ(GetCapture(), nullptr);
         }},
        {"a free point a prototype made is not grabbed", kA,
         [&] {
             // Setting a nonzero prototype index marks A as made by a prototype; the press then
             // grabs nothing, and the index is reset after the check.
             f->ObjetsFigure[std::size_t(Objet("A"))].IndicePrototype = 1;
             bas(200, 150);
             EXPECT_FALSE(f->GlisseObjet);
             EXPECT_EQ(GetCapture(), nullptr);
             f->ObjetsFigure[std::size_t(Objet("A"))].IndicePrototype = 0;
         }},
        {"no pan in the on-demand trace mode", kA,
         [&] {
             // With the on-demand trace active, the right press starts no pan and the 30-pixel
             // move leaves the framing as it was.
             const auto cadrage = f->Cadrage;
             f->TraceDemandeActive = true;
             Envoie(WM_RBUTTONDOWN, 0, MAKELPARAM(200, 150));
             EXPECT_FALSE(f->GlisseFond);
             Envoie(WM_MOUSEMOVE, MK_RBUTTON, MAKELPARAM(230, 150));
             Envoie(WM_RBUTTONUP, 0, MAKELPARAM(230, 150));
             f->TraceDemandeActive = false;
             EXPECT_EQ(f->Cadrage, cadrage);
         }},
        {"nearly coincident points: the later one",
         "A point libre\n   Objet libre A, paramètres: 0, 0\n"
         "B point libre\n   Objet libre B, paramètres: 0.1, 0\n",
         [&] {
             // A is drawn at 200 and B at 203, only 3 pixels apart. A press at 199 is 1 pixel from
             // A and 4 from B, yet the later point B is grabbed.
             bas(199, 150);
             EXPECT_EQ(f->ObjetPilote, Objet("B"));
             haut(199, 150);
         }},
        {"points 4 pixels apart: the nearer one",
         "A point libre\n   Objet libre A, paramètres: 0, 0\n"
         "B point libre\n   Objet libre B, paramètres: 0.13333333333, 0\n",
         [&] {
             // B at 0.1333 is drawn at 204, 4 pixels from A. A press at 201 is 1 pixel from A and
             // 3 from B, and the nearer point A wins.
             bas(201, 150);
             EXPECT_EQ(f->ObjetPilote, Objet("A"));
             haut(201, 150);
             // The click moved A to pixel 201, so A is reset before the press at 203, which is 1
             // pixel from B and 3 from A and grabs B.
             SlotValeur(*f, Objet("A"), 1) = 0;
             bas(203, 150);
             EXPECT_EQ(f->ObjetPilote, Objet("B"));
             haut(203, 150);
         }},
        {"a segment under 10 pixels, then enlarged",
         "E point de coordonnées (0,0) dans le repère Roxy\n"
         "F point de coordonnées (0.3,0) dans le repère Roxy\n"
         "M point libre sur le segment [EF]\n   Objet libre M, paramètre: 0.5\n",
         [&] {
             // [EF] is 0.3 units, 9 pixels long, so a press on M grabs nothing. After the 1.2 zoom
             // the segment is 10.8 pixels long, and a press on M's new pixel grabs it.
             bas(204, 150);
             EXPECT_FALSE(f->GlisseObjet);
             ASSERT_TRUE(ZoomCadrage(*f, 1.2));
             win16::RunUntilIdle();
             int x, y;
             Pixel("M", x, y);
             bas(x, y);
             EXPECT_TRUE(f->GlisseObjet);
             haut(x, y);
         }},
        {"an arc whose first two antecedents are 8 pixels apart",
         "E point de coordonnées (0,0) dans le repère Roxy\n"
         "F point de coordonnées (0.26666666667,0) dans le repère Roxy\n"
         "ar demi-cercle d'origine E et d'extrémité F\n"
         "N point libre sur l'arc ar\n   Objet libre N, paramètre: 0.5\n",
         [&] {
             // E and F are 0.2667 units, 8 pixels apart, and a press on N's own pixel grabs
             // nothing.
             int x, y;
             Pixel("N", x, y);
             bas(x, y);
             EXPECT_FALSE(f->GlisseObjet);
         }},
        {"a step recomputes the dependants and exports the move",
         "A point libre\n   Objet libre A, paramètres: 0, 0\n"
         "B point de coordonnées (3,0) dans le repère Roxy\nI milieu du segment [AB]\n",
         [&] {
             // The export list is cleared, so the count below holds only what this drag sent.
             recus.clear();
             bas(200, 150);
             bouge(260, 90);
             EXPECT_EQ(Valeur("A", 1), 2);
             EXPECT_EQ(Valeur("A", 2), 2);
             EXPECT_EQ(Valeur("I", 1), 2.5);
             EXPECT_EQ(Valeur("I", 2), 1);
             ASSERT_EQ(exportes(), 1u);
             EXPECT_EQ(Recus(kMsgMouvementExporte)[0].wParam, 0u);
             EXPECT_EQ(Recus(kMsgMouvementExporte)[0].lParam, 0);
             haut(260, 90);
         }},
        {"moves under 2 pixels from the grab are ignored, the release is not", kA,
         [&] {
             // The press is at A's own pixel (200, 150). A move to (201, 151), less than 2 pixels
             // away, is ignored, while (202, 150), 2 pixels away, moves A to 2/30.
             bas(200, 150);
             bouge(201, 151);
             EXPECT_EQ(Valeur("A", 1), 0);
             bouge(202, 150);
             EXPECT_DOUBLE_EQ(Valeur("A", 1), 2.0 / 30);
             bouge(260, 90);
             // After the jump to (260, 90), the move back to (201, 150) is again under 2 pixels
             // from the press and is ignored, so A stays at x 2; the release at 201 still moves A
             // to 1/30.
             bouge(201, 150);
             EXPECT_EQ(Valeur("A", 1), 2);
             haut(201, 150);
             EXPECT_DOUBLE_EQ(Valeur("A", 1), 1.0 / 30);
             EXPECT_EQ(Valeur("A", 2), 0);
         }},
        {"a click puts the point on its pixel and marks the figure",
         "A point libre\n   Objet libre A, paramètres: 0.01, 0\n",
         [&] {
             // A at x 0.01 is drawn on pixel 200. The click there moves A onto the pixel's exact
             // figure place 0, marks the figure changed, and sets the piloted object back to 0.
             f->Modifiee = false;
             f->ObjetPilote = 0;
             bas(200, 150);
             haut(200, 150);
             EXPECT_EQ(Valeur("A", 1), 0);
             EXPECT_EQ(f->ObjetPilote, 0);
             EXPECT_TRUE(f->Modifiee);
         }},
        {"a move with nothing grabbed", kA,
         [&] {
             // With nothing grabbed, a move with the button held neither moves A nor marks the
             // figure.
             f->Modifiee = false;
             bouge(260, 90);
             EXPECT_EQ(Valeur("A", 1), 0);
             EXPECT_FALSE(f->Modifiee);
         }},
        {"integer coordinates go from lattice point to lattice point",
         "P point libre à coordonnées entières (repère Roxy)\n"
         "   Objet libre P, paramètres: 0, 0\n",
         [&] {
             // (272, 198) is (2.4, −1.6), which goes to (2, −2); (276, 198) is x 2.53, which goes
             // to 3, while y stays at −2.
             presDe(suit("P", 3, {{272, 198}, {276, 198}}), {2, 3});
             EXPECT_EQ(Valeur("P", 4), -2);
         }},
        {"in a cadre, each coordinate clamped",
         "E point de coordonnées (0,0) dans le repère Roxy\n"
         "F point de coordonnées (4,2) dans le repère Roxy\nK cadre de diagonale [EF]\n"
         "Q point libre dans le cadre K\n   Objet libre Q, paramètres: 0.25, 0.25\n",
         [&] {
             // The frame spans E (0, 0) to F (4, 2). (260, 120) is (2, 1), which gives parameters
             // 0.5 and 0.5. (350, 180) is (5, −1), which stops at 1 and 0.
             presDe(suit("Q", 3, {{260, 120}, {350, 180}}), {0.5, 1});
             EXPECT_EQ(Valeur("Q", 4), 0);
         }},
        {"on a segment, a half-line, a line, at an integer abscissa",
         "E point de coordonnées (0,0) dans le repère Roxy\n"
         "F point de coordonnées (4,0) dans le repère Roxy\n"
         "U point de coordonnées (1,0) dans le repère Roxy\n"
         "M point libre sur le segment [EF]\n   Objet libre M, paramètre: 0.25\n"
         "H point libre sur la demi-droite [EF)\n   Objet libre H, paramètre: 0.5\n"
         "D point libre sur la droite (EF)\n   Objet libre D, paramètre: 0.75\n"
         "N point à abscisse entière sur (EU)\n   Objet libre N, paramètre: -1\n",
         [&] {
             // On [EF] with E (0, 0) and F (4, 0): x 2 gives 0.5; x 6 stops at 1; x −1 stops at 0.
             // The half-line stops only at 0, so x 8 gives 2. The line takes −0.25 at x −1. N's
             // unit is EU of length 1, so x 2.6 goes to 3 and x 2.4 to 2.
             presDe(suit("M", 3, {{260, 150}, {380, 150}, {170, 150}}), {0.5, 1, 0});
             presDe(suit("H", 3, {{170, 150}, {440, 150}}), {0, 2});
             presDe(suit("D", 3, {{170, 150}, {440, 150}}), {-0.25, 2});
             presDe(suit("N", 3, {{278, 150}, {272, 150}}), {3, 2});
             // A step that leaves the value as it is does nothing.
             recus.clear();
             // x 2.7 goes to 3. N is then drawn at 290, and a 3-pixel move left is x 2.9, which
             // still goes to 3; that step sends no export.
             presDe(suit("N", 3, {{281, 150}}), {3});
             const auto avant = exportes();
             int x, y;
             Pixel("N", x, y);
             bas(x, y);
             bouge(x - 3, y);
             EXPECT_EQ(exportes(), avant);
             haut(x - 3, y);
         }},
        {"a steep line and a line at 45 degrees use the y axis",
         "E point de coordonnées (0,0) dans le repère Roxy\n"
         "F point de coordonnées (1,3) dans le repère Roxy\n"
         "G point de coordonnées (1,1) dans le repère Roxy\n"
         "M point libre sur la droite (EF)\n   Objet libre M, paramètre: 0.25\n"
         "T point libre sur la droite (EG)\n   Objet libre T, paramètre: 1\n",
         [&] {
             // (EF) climbs 3 for 1 across, so the mouse's y 1.5 sets the parameter to 0.5, giving
             // (0.5, 1.5); its x 5 is not used.
             presDe(suit("M", 3, {{350, 105}}), {0.5});
             // (EG) is at 45 degrees and also follows y: pixel (260, 150) has y 0, which gives
             // parameter 0, while x 2 would give 2.
             presDe(suit("T", 3, {{260, 150}}), {0});
         }},
        {"on a circle, the angle",
         "C point de coordonnées (0,0) dans le repère Roxy\n"
         "c cercle de centre C et de rayon 2 (unité Uoxy)\n"
         "T point libre sur le cercle c\n   Objet libre T, paramètre: 0\n",
         [&] {
             // The circle's centre is C at (0, 0) and its radius 2: the pixels straight up,
             // straight down and to the left give π/2, −π/2 and π.
             presDe(suit("T", 3, {{200, 90}, {200, 210}, {140, 150}}), {pi / 2, -pi / 2, pi});
             // With T at angle 1, a drag onto the centre pixel leaves the angle as it was and
             // sends no export.
             SlotValeur(*f, Objet("T"), 3) = 1;
             recus.clear();
             presDe(suit("T", 3, {{200, 150}}), {1});
             EXPECT_EQ(exportes(), 0u);
         }},
        {"on an arc, inside, beyond, across 0 degrees",
         "C point de coordonnées (0,0) dans le repère Roxy\n"
         "B point de coordonnées (2,0) dans le repère Roxy\n"
         "D point de coordonnées (0,2) dans le repère Roxy\n"
         "ar arc d'origine B et d'extrémité D sur un cercle de centre C\n"
         "N point libre sur l'arc ar\n   Objet libre N, paramètre: 0.5\n",
         [&] {
             // Turns an angle in degrees into the pixel 3 units from C in that direction, outside
             // the radius 2 of the arc's circle.
             auto direction = [&](Real6 degres) {
                 const Real6 a = degres * pi / 180;
                 return pixelDe(3 * std::cos(a), 3 * std::sin(a));
             };
             // The arc runs from 0 to 90 degrees, so 45 is halfway, 0.5. The middle of the missing
             // part is 225, so 200 goes to the end D, giving 1, and 250 goes to the start B,
             // giving 0.
             const auto v = suit("N", 3, {direction(45), direction(200), direction(250)});
             EXPECT_NEAR(v[0], 0.5, 0.02);
             EXPECT_EQ(v[1], 1);
             EXPECT_EQ(v[2], 0);
             // From 350 to 10 degrees: 5 degrees is three quarters of the way.
             ASSERT_EQ(Texte("B2 point de coordonnées (1.96961550602,-0.34729635533) dans le "
                             "repère Roxy\n"
                             "D2 point de coordonnées (1.96961550602,0.34729635533) dans le "
                             "repère Roxy\n"
                             "ar2 arc d'origine B2 et d'extrémité D2 sur un cercle de centre C\n"
                             "N2 point libre sur l'arc ar2\n   Objet libre N2, paramètre: 0.5\n"),
                       0);
             // The second arc runs from 350 through 0 to 10 degrees. 5 degrees is 15 of its 20, so
             // the parameter is 0.75.
             const auto w = suit("N2", 3, {direction(5)});
             EXPECT_NEAR(w[0], 0.75, 0.02);
         }},
        {"a locked framing stops the step at the border and the band", kA,
         [&] {
             // The framing is locked and the band is 50 rows high; the mouse goes back to (200,
             // 150) between probes, so each probe is one step from the middle.
             f->CadrageBloque = true;
             f->HauteurZoneAffichages = 50;
             bas(200, 150);
             // On each side, the row at the window's last pixel or just below the band is refused
             // and the next row inwards is taken: 1 and 2, 399 and 398, 51 and 52, 299 and 298.
             for (auto [x, y, pas] :
                  {std::tuple{1, 150, false}, std::tuple{2, 150, true}, std::tuple{399, 150, false},
                   std::tuple{398, 150, true}, std::tuple{200, 51, false},
                   std::tuple{200, 52, true}, std::tuple{200, 299, false},
                   std::tuple{200, 298, true}}) {
                 const Real6 x0 = Valeur("A", 1), y0 = Valeur("A", 2);
                 bouge(x, y);
                 EXPECT_EQ(Valeur("A", 1) != x0 || Valeur("A", 2) != y0, pas) << x << "," << y;
                 bouge(200, 150);
             }
             haut(200, 150);
             f->HauteurZoneAffichages = 0;
         }},
        {"a move refused by a partner that would vanish",
         "P point libre\n   Objet libre P, paramètres: 1, 1\n"
         "xP abscisse de P (repère Roxy)\nyP ordonnée de P (repère Roxy)\n"
         "r = rac(xP)\nS point de coordonnées (r*r,yP) dans le repère Roxy\n"
         "Le point P doit coller au point S\n",
         [&] {
             // S is at (r·r, yP) with r the square root of xP. Moving P to x −2 would leave r
             // without a value and S would vanish, so the step is refused: P stays at (1, 1) and
             // no export is sent.
             recus.clear();
             bas(230, 120);
             bouge(140, 120);
             EXPECT_EQ(Valeur("P", 1), 1);
             EXPECT_EQ(Valeur("P", 2), 1);
             EXPECT_EQ(exportes(), 0u);
             haut(140, 120);
         }},
        {"the limited image's edges to the pixel",
         "A point de coordonnées (0,0) dans le repère Roxy\n",
         [&] {
             // With corners 0.1 and 0.9, the edges are at x 40 and 360 and at y 30 and 270. Each
             // row presses one pixel and checks whether an edge is taken and which corner value
             // then moves.
             f->ImageLimitee = true;
             const struct {
                 int x, y;
                 bool prend;
                 int bord; // the corner value moved by a drag: 0 left, 1 top, 2 right, 3 bottom
             } cas[] = {{200, 28, true, 1},  {200, 34, true, 1},   {200, 27, false, 0},
                        {200, 35, false, 0}, {39, 30, true, 1},    {38, 30, true, 0},
                        {200, 266, true, 3}, {200, 272, true, 3},  {200, 273, false, 0},
                        {44, 150, true, 0},  {45, 150, false, 0},  {356, 150, true, 2},
                        {362, 150, true, 2}, {355, 150, false, 0}, {363, 150, false, 0},
                        {361, 30, true, 1},  {362, 30, true, 2},   {38, 29, true, 0},
                        {38, 28, false, 0}};
             // In the rows, an edge is taken up to 4 pixels inside and 2 pixels outside: 28 to 34
             // for the top edge at 30, 356 to 362 for the right edge at 360. The rows at (39, 30),
             // (38, 30), (361, 30), (362, 30), (38, 29) and (38, 28) fix the winner near the
             // corners.
             for (const auto& c : cas) {
                 f->CoinsDoubleCadre = {0.1, 0.1, 0.9, 0.9};
                 const auto avant = f->CoinsDoubleCadre;
                 bas(c.x, c.y);
                 EXPECT_EQ(f->GlisseObjet, c.prend) << c.x << "," << c.y;
                 bouge(c.x + 10, c.y + 10);
                 haut(c.x + 10, c.y + 10);
                 if (c.prend) {
                     for (int k = 0; k < 4; ++k)
                         EXPECT_EQ(f->CoinsDoubleCadre[std::size_t(k)] !=
                                       avant[std::size_t(k)],
                                   k == c.bord)
                             << c.x << "," << c.y << " " << k;
                 }
             }
             f->CoinsDoubleCadre = {0.1, 0.1, 0.9, 0.9};
             f->Modifiee = false;
             // The bottom edge at 270 is dragged to row 200, so its corner becomes 200 / 300 and
             // the figure is marked changed.
             bas(200, 270);
             bouge(200, 200);
             haut(200, 200);
             EXPECT_DOUBLE_EQ(f->CoinsDoubleCadre[3], 200.0 / 300);
             EXPECT_TRUE(f->Modifiee);
             // An edge at 12.5 pixels is at 13, as a half is rounded away from zero.
             f->CoinsDoubleCadre = {0.03125, 0.1, 0.9, 0.9};
             // 0.03125 · 400 is 12.5 pixels, which rounds to 13. The press at 17 is 4 inside and
             // takes the edge; the press at 10 is 3 outside and does not.
             for (auto [x, prend] : {std::pair{17, true}, std::pair{10, false}}) {
                 bas(x, 150);
                 EXPECT_EQ(f->GlisseObjet, prend) << x;
                 haut(x, 150);
             }
             // With the limited image off, a press on the old top edge grabs nothing.
             f->ImageLimitee = false;
             bas(200, 30);
             EXPECT_FALSE(f->GlisseObjet);
         }},
        {"the band's border to the pixel, a free point first",
         "A point libre\n   Objet libre A, paramètres: 0, 3.33333333333\n",
         [&] {
             // The band border is at row 50, and the presses at x 300 are away from A. Rows 48 and
             // 52 take the border, while 47 and 53 do not; a release without a move keeps the
             // height at 50.
             f->HauteurZoneAffichages = 50;
             for (auto [y, prend] : {std::pair{48, true}, std::pair{52, true}, std::pair{47, false},
                                     std::pair{53, false}}) {
                 bas(300, y);
                 EXPECT_EQ(f->GlisseObjet, prend) << y;
                 haut(300, y);
                 EXPECT_EQ(f->HauteurZoneAffichages, 50);
             }
             // A at y 10/3 is drawn on row 50, on the border itself; the press there grabs the
             // free point A before the border.
             bas(200, 50);
             EXPECT_EQ(f->ObjetPilote, Objet("A"));
             haut(200, 50);
             // A point kept from piloting leaves the press to the border.
             f->ObjetsFigure[std::size_t(Objet("A"))].Drapeaux |= kDrapeauBloque;
             // A is blocked and its y reset to 10/3, which puts it back on row 50. The press then
             // takes the border instead, with no piloted object, and the height stays 50.
             SlotValeur(*f, Objet("A"), 2) = 10.0 / 3;
             bas(200, 50);
             EXPECT_TRUE(f->GlisseObjet);
             EXPECT_EQ(f->ObjetPilote, 0);
             haut(200, 50);
             EXPECT_EQ(f->HauteurZoneAffichages, 50);
             f->HauteurZoneAffichages = 0;
             // With the band closed, presses at rows 0 and 2 grab nothing.
             bas(300, 0);
             EXPECT_FALSE(f->GlisseObjet);
             bas(300, 2);
             EXPECT_FALSE(f->GlisseObjet);
         }},
        {"displays: strictly inside, the later first, the place kept",
         "Hauteur de la zone des affichages: 80\n"
         "d1 affichage du scalaire time (2 décimales)\n"
         "   Position de l'affichage d1: (100,20)\n"
         "d2 affichage du scalaire time (2 décimales)\n"
         "   Position de l'affichage d2: (105,22)\n",
         [&] {
             const auto& r = Dessin(*f, Objet("d1"))->as<DessinAffichage>();
             const int l = r.X, t = r.Y, w = r.LargeurTotale, h = r.HauteurTotale;
             const auto& r2 = Dessin(*f, Objet("d2"))->as<DessinAffichage>();
             const int l2 = r2.X, t2 = r2.Y;
             // d2 overlaps d1's corner, so the pixel (l + 8, t + 4) lies inside both drawings.
             ASSERT_TRUE(l2 < l + 8 && t2 < t + 4);
             // Pixels on d1's left, top, right and bottom edges are not strictly inside it and
             // grab nothing.
             for (auto [x, y] : {std::pair{l, t + 2}, std::pair{l + 2, t}, std::pair{l + w, t + 2},
                                 std::pair{l + 2, t + h}}) {
                 bas(x, y);
                 EXPECT_FALSE(f->GlisseObjet) << x << "," << y;
                 haut(x, y);
             }
             // The press inside both drawings takes the later display d2. The drag of +100, +10
             // moves d2's stored position by exactly that, and d1's stays at 100.
             bas(l + 8, t + 4);
             EXPECT_TRUE(f->GlisseObjet);
             bouge(l + 108, t + 14);
             haut(l + 108, t + 14);
             EXPECT_EQ(ValeurObjet1(*f, Objet("d2")), l2 + 100);
             EXPECT_EQ(ValeurObjet2(*f, Objet("d2")), t2 + 10);
             EXPECT_EQ(ValeurObjet1(*f, Objet("d1")), 100);
             EXPECT_EQ(GetCapture(), nullptr);
         }},
        {"a second press while a display moves leaves that move running",
         "Hauteur de la zone des affichages: 80\n"
         "d1 affichage du scalaire time (2 décimales)\n"
         "   Position de l'affichage d1: (100,20)\n"
         "A point libre\n   Objet libre A, paramètres: 0, 0\n",
         [&] {
             const auto& r = Dessin(*f, Objet("d1"))->as<DessinAffichage>();
             const int l = r.X, t = r.Y;
             f->ObjetPilote = std::uint8_t(Objet("A"));
             // The first press grabs d1 and the second press, on the same pixel, leaves that drag
             // running, so the move shifts d1's stored position by +50, +10 and A stays where it
             // was.
             bas(l + 4, t + 4);
             bas(l + 4, t + 4);
             bouge(l + 54, t + 14);
             haut(l + 54, t + 14);
             EXPECT_EQ(ValeurObjet1(*f, Objet("d1")), l + 50);
             EXPECT_EQ(ValeurObjet2(*f, Objet("d1")), t + 10);
             EXPECT_EQ(Valeur("A", 1), 0) << "the piloted point was not dragged";
             EXPECT_EQ(GetCapture(), nullptr);
         }},
        {"an oblique segment: the mouse is followed along x, not perpendicularly",
         "E point de coordonnées (0,0) dans le repère Roxy\n"
         "F point de coordonnées (4,2) dans le repère Roxy\n"
         "M point libre sur le segment [EF]\n   Objet libre M, paramètre: 0.5\n",
         [&] {
             // Pixel 290 is x 3, which gives parameter 3/4 = 0.75 on E (0, 0) to F (4, 2), and the
             // point (3, 1.5). A perpendicular projection of (3, 0) would have given 0.6.
             presDe(suit("M", 3, {{290, 150}}), {0.75});
             EXPECT_DOUBLE_EQ(Valeur("M", 1), 3);
             EXPECT_DOUBLE_EQ(Valeur("M", 2), 1.5);
         }},
        {"a position left of the window is a negative pixel", kA,
         [&] {
             // Pixel −50 is 250 pixels left of the origin, x −250/30; the value is kept, not
             // clipped to the window.
             presDe(suit("A", 1, {{-50, 150}}), {-250.0 / 30});
         }},
        {"a point on a circle that sticks to a partner still moves its dependants",
         "C point de coordonnées (0,0) dans le repère Roxy\n"
         "S point de coordonnées (5,5) dans le repère Roxy\n"
         "c cercle de centre C et de rayon 2 (unité Uoxy)\n"
         "T point libre sur le cercle c\n   Objet libre T, paramètre: 0\n"
         "I milieu du segment [CT]\n",
         [&] {
             f->ObjetsFigure[std::size_t(Objet("T"))].PointColle = std::uint8_t(Objet("S"));
             presDe(suit("T", 3, {{200, 90}}), {pi / 2});
             EXPECT_NEAR(Valeur("I", 2), 1, 1e-9);
         }},
        {"a pan move exactly 20 pixels from the live pointer is taken", kA,
         [&] {
             // The live pointer is at (112, 100) and the move is reported at (112, 120), exactly
             // 20 pixels away, so the move counts and OrigineY goes from 150 to 170.
             SetCursorPos(100, 100);
             Envoie(WM_RBUTTONDOWN, 0, MAKELPARAM(100, 100));
             SetCursorPos(112, 100);
             Envoie(WM_MOUSEMOVE, MK_RBUTTON, MAKELPARAM(112, 120));
             EXPECT_DOUBLE_EQ(f->OrigineY, 170);
             Envoie(WM_RBUTTONUP, 0, MAKELPARAM(112, 120));
         }},
        {"no grab while a pan runs, no pan while a grab runs", kA,
         [&] {
             // While the right button pans, a left press grabs nothing; once the pan ends, the
             // left press grabs A, and a right press then starts no pan.
             Envoie(WM_RBUTTONDOWN, 0, MAKELPARAM(100, 100));
             bas(200, 150);
             EXPECT_FALSE(f->GlisseObjet);
             Envoie(WM_RBUTTONUP, 0, MAKELPARAM(100, 100));
             bas(200, 150);
             const auto cadrage = f->Cadrage;
             Envoie(WM_RBUTTONDOWN, 0, MAKELPARAM(200, 150));
             EXPECT_FALSE(f->GlisseFond);
             // Keys are ignored while the point is held.
             EXPECT_FALSE(Envoie(WM_CHAR, '+'));
             EXPECT_FALSE(Envoie(WM_KEYDOWN, VK_UP));
             haut(200, 150);
             EXPECT_EQ(f->Cadrage, cadrage);
         }},
        {"a pan: its state, its steps and its end", kA,
         [&] {
             // The live pointer is kept with each reported move, so no move is stale. The 30-pixel
             // moves right and then down take OrigineX to 230 and OrigineY to 180.
             SetCursorPos(200, 150);
             f->Modifiee = false;
             Envoie(WM_RBUTTONDOWN, 0, MAKELPARAM(200, 150));
             EXPECT_TRUE(f->GlisseFond);
             EXPECT_EQ(GetCapture(), fenetre);
             EXPECT_EQ(f->PositionSouris.x, 200);
             EXPECT_EQ(GetCursor(), LoadCursor(GetModuleHandle("KORMILA"), "main"));
             SetCursorPos(230, 150);
             Envoie(WM_MOUSEMOVE, MK_RBUTTON, MAKELPARAM(230, 150));
             EXPECT_EQ(f->Cadrage[1], 20);
             EXPECT_EQ(f->OrigineX, 230);
             EXPECT_EQ(f->PositionSouris.x, 230);
             SetCursorPos(230, 180);
             Envoie(WM_MOUSEMOVE, MK_RBUTTON, MAKELPARAM(230, 180));
             EXPECT_EQ(f->Cadrage[2], 20);
             EXPECT_EQ(f->OrigineY, 180);
             Envoie(WM_RBUTTONUP, 0, MAKELPARAM(230, 180));
             EXPECT_FALSE(f->GlisseFond);
             EXPECT_EQ(GetCapture(), nullptr);
             EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_ARROW));
             EXPECT_TRUE(f->Modifiee);
             f->Modifiee = false;
             // A second right release, with no pan running, does not mark the figure changed
             // again.
             Envoie(WM_RBUTTONUP, 0, MAKELPARAM(230, 180));
             EXPECT_FALSE(f->Modifiee);
         }},
        {"a segment exactly 10 pixels long can be dragged on; a line needs no length",
         "E point de coordonnées (0,0) dans le repère Roxy\n"
         "F point de coordonnées (0.33333333333,0) dans le repère Roxy\n"
         "G point de coordonnées (0.1,0) dans le repère Roxy\n"
         "M point libre sur le segment [EF]\n   Objet libre M, paramètre: 0.5\n"
         "D point libre sur la droite (EG)\n   Objet libre D, paramètre: 10\n",
         [&] {
             // F at 0.3333 units makes [EF] 10 pixels long, so the press on M at pixel 205 grabs
             // it.
             bas(205, 150);
             EXPECT_EQ(f->ObjetPilote, Objet("M"));
             haut(205, 150);
             // (EG) is only 3 pixels long but still grabs. x 2 at pixel 260 divided by EG's length
             // 0.1 gives parameter 20.
             presDe(suit("D", 3, {{260, 150}}), {20});
         }},
        {"a segment running down the y axis: a negative extent", kA,
         [&] {
             ASSERT_EQ(Texte("E point de coordonnées (0,2) dans le repère Roxy\n"
                             "F point de coordonnées (1,-2) dans le repère Roxy\n"
                             "M point libre sur le segment [EF]\n"
                             "   Objet libre M, paramètre: 0.25\n"),
                       0);
             // E (0, 2) to F (1, −2) is steep, so y is followed: row 150 is y 0, which gives
             // parameter (2 − 0) / 4 = 0.5, and row 0 is y 5, which stops at 0.
             presDe(suit("M", 3, {{100, 150}, {300, 0}}), {0.5, 0});
         }},
        {"a free point, then the image's edge, then the band's border, then a display",
         "Hauteur de la zone des affichages: 80\n"
         "d1 affichage du scalaire time (2 décimales)\n"
         "   Position de l'affichage d1: (100,20)\n"
         "A point libre\n   Objet libre A, paramètres: 0, 4\n",
         [&] {
             // The point sits on the image's top edge and on the band's border.
             f->HauteurZoneAffichages = 30;
             f->ImageLimitee = true;
             f->CoinsDoubleCadre = {0.1, 0.1, 0.9, 0.9};
             // Row 30 is A's pixel, the image's top edge 0.1 · 300 and the band's border; the
             // press grabs A.
             bas(200, 30);
             EXPECT_EQ(f->ObjetPilote, Objet("A"));
             haut(200, 30);
             SlotValeur(*f, Objet("A"), 2) = 4;
             // At x 100, away from A, the press takes the image edge over the border: the top
             // corner goes to 60 / 300 = 0.2 and the band height stays 30.
             bas(100, 30);
             bouge(100, 60);
             haut(100, 60);
             EXPECT_DOUBLE_EQ(f->CoinsDoubleCadre[1], 0.2) << "the edge, not the border";
             EXPECT_EQ(f->HauteurZoneAffichages, 30);
             f->ImageLimitee = false;
             const auto& r = Dessin(*f, Objet("d1"))->as<DessinAffichage>();
             const int l = r.X, t = r.Y;
             // The border is placed at t + 4, so the press at t + 3 is 1 pixel from the border and
             // inside d1's drawing. The border wins and moves 40 rows, while d1 keeps its stored
             // (100, 20).
             f->HauteurZoneAffichages = t + 4;
             bas(l + 4, t + 3);
             bouge(l + 4, t + 43);
             haut(l + 4, t + 43);
             EXPECT_EQ(f->HauteurZoneAffichages, t + 43) << "the border, not the display";
             EXPECT_EQ(ValeurObjet1(*f, Objet("d1")), 100);
             EXPECT_EQ(ValeurObjet2(*f, Objet("d1")), 20);
         }},
        {"a hidden display has no drawing to be grabbed by",
         "Hauteur de la zone des affichages: 80\n"
         "d1 affichage du scalaire time (2 décimales)\n"
         "   Position de l'affichage d1: (100,20)\n",
         [&] {
             const DessinObjet* d = Dessin(*f, Objet("d1"));
             ASSERT_TRUE(d);
             const int l = d->as<DessinAffichage>().X, t = d->as<DessinAffichage>().Y;
             bas(l + 4, t + 4);
             EXPECT_TRUE(f->GlisseObjet);
             haut(l + 4, t + 4);
             // Once hidden and redrawn, d1 has no drawing, so the same pixel that grabbed it
             // before grabs nothing.
             f->ObjetsFigure[std::size_t(Objet("d1"))].StyleObjet |= kStyleCache;
             RedessineBrutal(*f);
             win16::RunUntilIdle();
             ASSERT_FALSE(Dessin(*f, Objet("d1")));
             bas(l + 4, t + 4);
             EXPECT_FALSE(f->GlisseObjet);
         }},
        {"a cadre of no width leaves its point where it is",
         "E point de coordonnées (0,0) dans le repère Roxy\n"
         "F point de coordonnées (4,2) dans le repère Roxy\nK cadre de diagonale [EF]\n"
         "Q point libre dans le cadre K\n   Objet libre Q, paramètres: 0.25, 0.25\n",
         [&] {
             const int k = Objet("K");
             // K's slot 3 is set equal to its slot 1, which leaves the frame with no width; Q's
             // parameters stay 0.25 and no step is exported.
             SlotValeur(*f, k, 3) = ValeurObjet(*f, k, 1);
             recus.clear();
             presDe(suit("Q", 3, {{260, 120}, {350, 180}}), {0.25, 0.25});
             EXPECT_EQ(Valeur("Q", 4), 0.25);
             EXPECT_EQ(exportes(), 0u);
         }},
        {"a point on a partner stays on it, the pointer with it while it is in the window",
         "S point de coordonnées (2,1) dans le repère Roxy\n"
         "T point de coordonnées (7,0) dans le repère Roxy\n"
         "P point libre\n   Objet libre P, paramètres: 1, 1\n"
         "Le point P doit coller au point S\n"
         "Q point libre\n   Objet libre Q, paramètres: -1, -1\n"
         "Le point Q doit coller au point T\n",
         [&] {
             auto pointeur = [&] {
                 POINT p;
                 GetCursorPos(&p);
                 ScreenToClient(fenetre, &p);
                 return std::pair<int, int>{p.x, p.y};
             };
             auto place = [&](int x, int y) {
                 POINT p{x, y};
                 ClientToScreen(fenetre, &p);
                 SetCursorPos(p.x, p.y);
             };
             // The press grabs P at (1, 1), and the live pointer is placed at (290, 60) before
             // that move is sent. P goes to its partner S (2, 1), and both the stored mouse place
             // and the pointer move to S's pixel (260, 120).
             bas(230, 120);
             place(290, 60);
             bouge(290, 60);
             EXPECT_EQ(Valeur("P", 1), 2);
             EXPECT_EQ(Valeur("P", 2), 1);
             EXPECT_EQ(f->PositionSouris.x, 260);
             EXPECT_EQ(f->PositionSouris.y, 120);
             EXPECT_EQ(pointeur(), (std::pair{260, 120}));
             haut(260, 120);
             // T lies beyond the window's right edge: the pointer is not sent there.
             bas(170, 180);
             // The press grabbed Q at (−1, −1), drawn at (170, 180). T at (7, 0) is drawn at x
             // 410, past the 400-pixel width, so Q goes to T while the stored place stays at (170,
             // 180) and the pointer stays at (100, 240).
             place(100, 240);
             bouge(100, 240);
             EXPECT_EQ(Valeur("Q", 1), 7);
             EXPECT_EQ(Valeur("Q", 2), 0);
             EXPECT_EQ(f->PositionSouris.x, 170);
             EXPECT_EQ(f->PositionSouris.y, 180);
             EXPECT_EQ(pointeur(), (std::pair{100, 240}));
             haut(100, 240);
         }},
        {"a partner that vanishes from a point not on it lets the point go",
         "P point libre\n   Objet libre P, paramètres: 1, 1\n"
         "xP abscisse de P (repère Roxy)\nyP ordonnée de P (repère Roxy)\n"
         "r = rac(xP)\nS point de coordonnées (r*r+1,yP) dans le repère Roxy\n"
         "Le point P doit coller au point S\n",
         [&] {
             recus.clear();
             // S is at (r·r + 1, yP), so P at (1, 1) is not on S at (2, 1). The move to x −1
             // leaves S invalid, and P is let go to (−1, 1), with one export.
             bas(230, 120);
             bouge(170, 120);
             EXPECT_EQ(Valeur("P", 1), -1);
             EXPECT_EQ(Valeur("P", 2), 1);
             EXPECT_TRUE(f->ObjetsFigure[std::size_t(Objet("S"))].NonValide);
             EXPECT_EQ(exportes(), 1u);
             haut(170, 120);
         }},
        {"a click that leaves the point in place exports nothing and marks the figure", kA,
         [&] {
             recus.clear();
             f->Modifiee = false;
             // A is already on the origin's pixel; the click sends no export but still marks the
             // figure changed.
             bas(200, 150);
             haut(200, 150);
             EXPECT_EQ(Valeur("A", 1), 0);
             EXPECT_EQ(exportes(), 0u);
             EXPECT_TRUE(f->Modifiee);
         }},
        {"with the framing locked a release at the border makes no last step", kA,
         [&] {
             f->CadrageBloque = true;
             f->Modifiee = false;
             bas(200, 150);
             // The release at column 1 is refused by the locked framing, so A stays at 0, while
             // the drag still ends and restores the piloting and the arrow.
             haut(1, 150);
             EXPECT_EQ(Valeur("A", 1), 0);
             EXPECT_EQ(f->ObjetPilote, 0);
             EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_ARROW));
             EXPECT_TRUE(f->Modifiee);
         }},
        {"the right button pans under a modal tool, which it does not check", kA,
         [&] {
             SetCursorPos(100, 100);
             f->FenetreModale = true;
             // The modal flag is up, yet the right press starts a pan and the 30-pixel move takes
             // OrigineX to 230.
             Envoie(WM_RBUTTONDOWN, 0, MAKELPARAM(100, 100));
             EXPECT_TRUE(f->GlisseFond);
             SetCursorPos(130, 100);
             Envoie(WM_MOUSEMOVE, MK_RBUTTON, MAKELPARAM(130, 100));
             EXPECT_EQ(f->OrigineX, 230);
             Envoie(WM_RBUTTONUP, 0, MAKELPARAM(130, 100));
             f->FenetreModale = false;
         }},
        {"a click on nothing changes no style, a new style repaints the whole window",
         "E point de coordonnées (0,0) dans le repère Roxy\n"
         "F point de coordonnées (4,0) dans le repère Roxy\nSegment [EF]\n",
         [&] {
             f->OutilStyle = 4;
             f->Modifiee = false;
             // Pixel (300, 40) is empty, so tool 4 changes nothing there. Pixel (260, 150) is on
             // [EF] at x 2; the style change there marks the figure changed and repaints.
             KormilaMessageFenetre vide{fenetre, WM_LBUTTONDOWN, 0, MAKELPARAM(300, 40), 0};
             CHANGESTYLECLIQUE(f.get(), &vide);
             EXPECT_FALSE(f->Modifiee);
             peintures = 0;
             KormilaMessageFenetre clic{fenetre, WM_LBUTTONDOWN, 0, MAKELPARAM(260, 150), 0};
             CHANGESTYLECLIQUE(f.get(), &clic);
             win16::RunUntilIdle();
             EXPECT_TRUE(f->Modifiee);
             EXPECT_GT(peintures, 0);
         }},
    };
    // Message boxes get an empty list of answers, and the count of boxes shown so far is saved, so
    // any box a case shows is caught by the check at the end.
    win16::AnswerMessageBoxes({});
    const auto boites = win16::MessageBoxHistory().size();
    // Each case starts from a fresh figure, loads its own text and runs its actions; afterwards
    // neither a point drag nor a pan may still be running.
    for (const auto& l : lignes) {
        SCOPED_TRACE(l.cas);
        InitialiseFigure(*f);
        ASSERT_EQ(Texte(l.texte), 0);
        l.lance();
        EXPECT_FALSE(f->GlisseObjet);
        EXPECT_FALSE(f->GlisseFond);
    }
    EXPECT_EQ(win16::MessageBoxHistory().size(), boites) << "no mouse operation shows a box";
}
} // namespace
} // namespace kormila
