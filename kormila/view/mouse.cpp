/*
 * Handles the mouse over a figure window. A left press grabs, in this order, a free point under
 * the cursor, an edge of the limited image, the lower edge of the display band, or a display.
 * Moves go to whichever grab is on, and the release ends it; a right press pans the framing while
 * the button is held. All grab state lives in the single EtatSouris s, so only one operation runs
 * at a time, and InitCurseurs resets it. A point drag fixes its constraint at the press
 * (FixeContrainte), turns each mouse position into free values (NouvellesValeurs), writes them
 * (PoseValeurs), then has the dependants recomputed and the movement exported.
 */
#include "mouse.h"

#include <array>
#include <cmath>
#include <vector>

#include "accessors.h"
#include "catalogue.h"
#include "computation.h"
#include "drawing_records.h"
#include "framing.h"
#include "geometry.h"
#include "hit_test.h"
#include "keyboard_piloting.h"
#include "movement_export.h"
#include "pilot_marking.h"
#include "real_maths.h"
#include "redraw.h"
#include "style.h"
#include "view_toggles.h"
#include "win16/module.h"
#include "win16/user.h"

extern const unsigned char kormila_resources[];
extern const std::size_t kormila_resources_size;

namespace kormila {

namespace {

constexpr Real6 kPi = 3.14159265358979323846;

// One mouse operation at a time in the whole library.
struct EtatSouris {
    bool DragObjet = false;
    bool DragAffichage = false;
    // Number of the display object being dragged.
    int AffichageDeplace = 0;
    // Offset of the press from the display's corner, kept so the display does not jump under the
    // cursor.
    POINT DecalageAffichage{};
    bool DragBordZone = false;
    bool DragBordImage = false;
    // Edge being dragged: 1 top, 2 left, 3 bottom, 4 right.
    int BordImage = 0;
    bool PanSouris = false;
    // The pilot before the grab, put back by FinGlissePoint.
    int PiloteAvantGlisser = 0;
    // The point's free values after the last accepted step; a move that yields the same values is
    // skipped.
    std::array<Real6, 2> ValeursCourantes{};
    std::array<Real6, 2> ValeursAuDepart{}; // the dragged point's free values at the grab
    // The constraint of the dragged point, fixed at the grab.
    bool AxeX = false;
    Real6 c = 0, e = 0;                  // codes 4, 5, 6, 112
    Real6 Ox = 0, Oy = 0, Ux = 0, Uy = 0, Wx = 0, Wy = 0; // code 2
    Real6 Kx = 0, Ky = 0, Largeur = 0, Hauteur = 0;       // code 3
    Real6 Cx = 0, Cy = 0, Debut = 0, Etendue = 0, Milieu = 0; // codes 7, 8
};
EtatSouris s;

const ObjetFigure& O(const Figure& f, int i) {
    return f.ObjetsFigure[static_cast<std::size_t>(i)];
}

// The library's own resources, declared to the window layer when first needed
// (tests forget every module between runs, so it is looked up each time).
HINSTANCE ModuleBibliotheque() {
    static HINSTANCE module = nullptr;
    if (module && GetModuleHandle("KORMILA") == module)
        return module;
    module = win16::RegisterModule(
        "KORMILA", "KORMILA.DLL",
        std::vector<std::uint8_t>(kormila_resources, kormila_resources + kormila_resources_size));
    return module;
}

// The open hand pans the figure, the closed one drags a point.
HCURSOR CurseurMain() {
    return LoadCursor(ModuleBibliotheque(), "main");
}
HCURSOR CurseurMainPincee() {
    return LoadCursor(ModuleBibliotheque(), "mainPincee");
}

void Capture(Figure& f) {
    if (f.FenetreHote)
        SetCapture(f.FenetreHote);
}

void LibereCapture(Figure& f) {
    if (f.FenetreHote && GetCapture() == f.FenetreHote)
        ReleaseCapture();
}

void PlaceCurseur(Figure& f, int x, int y) {
    if (!f.FenetreHote)
        return;
    POINT p{x, y};
    ClientToScreen(f.FenetreHote, &p);
    SetCursorPos(p.x, p.y);
}

// Gives the slots that hold a point's free values: 1 and 2 for code 1, 3 and 4 for codes 2 and 3,
// and slot 3 alone otherwise. PoseValeurs writes the same slots and must stay in step with this.
std::array<Real6, 2> ValeursLibres(const Figure& f, int i) {
    switch (O(f, i).CodeConstruction) {
    case 1: return {ValeurObjet(f, i, 1), ValeurObjet(f, i, 2)};
    case 2:
    case 3: return {ValeurObjet(f, i, 3), ValeurObjet(f, i, 4)};
    default: return {ValeurObjet(f, i, 3), 0};
    }
}

double DistancePixel(const Figure& f, int a, int b) {
    double ax, ay, bx, by;
    PixelPoint(f, a, ax, ay);
    PixelPoint(f, b, bx, by);
    return std::hypot(ax - bx, ay - by);
}

// Only objects numbered 9 or more that are valid, of genre 1, free, unlocked and drawn can be
// grabbed, and only within 5 pixels of the mouse.
int PointLibreSousSouris(const Figure& f, int x, int y) {
    int choisi = 0;
    double meilleure = 0;
    for (int i = 9; i <= f.NombreObjets; ++i) {
        const auto& o = O(f, i);
        if (o.NonValide || o.GenreObjet != 1 || !EstLibre(o) || LibreBloque(o) ||
            !EstDessine(o.StyleObjet))
            continue;
        double px, py;
        PixelPoint(f, i, px, py);
        const double d = std::hypot(x - px, y - py);
        if (d >= 5.0)
            continue;
        const int a1 = AntecedentOuRien(f, i, 1);
        // A code 4 point whose two antecedents lie under 10 pixels apart is skipped. So is a code
        // 8 point whose antecedent's own two antecedents do, so a span that short is never
        // grabbed.
        if (o.CodeConstruction == 4 && DistancePixel(f, a1, AntecedentOuRien(f, i, 2)) < 10.0)
            continue;
        if (o.CodeConstruction == 8 &&
            DistancePixel(f, AntecedentOuRien(f, a1, 1), AntecedentOuRien(f, a1, 2)) < 10.0)
            continue;
        // A candidate replaces the current choice when it is nearer the mouse or within 4 pixels
        // of the chosen point, so among stacked points the highest-numbered wins. Example: point
        // 12 at 1 pixel and point 15 at 3 pixels, but 2 pixels from point 12, gives 15.
        if (choisi == 0 || DistancePixel(f, i, choisi) < 4.0 || d < meilleure) {
            choisi = i;
            meilleure = d;
        }
    }
    return choisi;
}

void FixeContrainte(const Figure& f, int i) {
    const int a1 = AntecedentOuRien(f, i, 1);
    const auto v = [&](int objet, int k) { return ValeurObjet(f, objet, k); };
    switch (O(f, i).CodeConstruction) {
    case 4:
    case 5:
    case 6:
    case 112: {
        const int a2 = AntecedentOuRien(f, i, 2);
        const Real6 dx = v(a2, 1) - v(a1, 1), dy = v(a2, 2) - v(a1, 2);
        // AxeX holds when the antecedents differ more in x, and the parameter is then read from X.
        // Example: antecedents at (0,0) and (10,2) give c = 0 and e = 10, so X = 2.5 gives t =
        // 0.25.
        s.AxeX = std::fabs(dx) > std::fabs(dy);
        s.c = s.AxeX ? v(a1, 1) : v(a1, 2);
        s.e = s.AxeX ? dx : dy;
        break;
    }
    case 2:
        // The origin and the two vectors come from slots 1 to 6 of the antecedent.
        s.Ox = v(a1, 1), s.Oy = v(a1, 2), s.Ux = v(a1, 3), s.Uy = v(a1, 4), s.Wx = v(a1, 5), s.Wy = v(a1, 6);
        break;
    case 3:
        // The corner and the size come from slots 1 to 4 of the antecedent.
        s.Kx = v(a1, 1), s.Ky = v(a1, 2), s.Largeur = v(a1, 3) - v(a1, 1), s.Hauteur = v(a1, 4) - v(a1, 2);
        break;
    case 7:
        s.Cx = v(a1, 1), s.Cy = v(a1, 2);
        break;
    case 8:
        s.Cx = v(a1, 1), s.Cy = v(a1, 2);
        // Degrees become radians and the extent is made nonnegative: a start of 350 and an end of
        // 10 give -340 degrees, wrapped to 20.
        s.Debut = v(a1, 4) * kPi / 180;
        s.Etendue = (v(a1, 5) - v(a1, 4)) * kPi / 180;
        while (s.Etendue < 0)
            s.Etendue += 2 * kPi;
        // Milieu, measured from the start, is the angle opposite the middle of the arc; it splits
        // the outside part between the two ends.
        s.Milieu = s.Etendue / 2 + kPi;
        break;
    default:
        break;
    }
}

Real6 Borne01(Real6 t) {
    return t < 0 ? 0 : (t > 1 ? 1 : t);
}

// The new free values for the mouse at (X, Y); false when they cannot be told.
bool NouvellesValeurs(int code, Real6 X, Real6 Y, Real6& p, Real6& q) {
    // p and q start as the current values, so whatever a case leaves unset keeps its value.
    p = s.ValeursCourantes[0];
    q = s.ValeursCourantes[1];
    // t is the mouse's parameter along the line fixed by FixeContrainte. When e is zero, t just
    // carries p, and the line cases below refuse the move.
    const Real6 t = s.e != 0 ? ((s.AxeX ? X : Y) - s.c) / s.e : p;
    switch (code) {
    case 1: p = X, q = Y; return true;
    case 2: {
        Real6 a = 0, b = 0;
        bool ok = false;
        ResoutSysteme2x2(s.Ux, s.Uy, s.Wx, s.Wy, X - s.Ox, Y - s.Oy, a, b, ok);
        if (!ok)
            return false; // parallel vectors: nothing tells where the point goes
        // Solves a·U + b·W = mouse − O and rounds both coefficients to whole numbers.
        p = Nint(a), q = Nint(b);
        return true;
    }
    case 3:
        if (s.Largeur == 0 || s.Hauteur == 0)
            return false;
        // Gives the fractions of the width and the height, each clamped to [0,1].
        p = Borne01((X - s.Kx) / s.Largeur), q = Borne01((Y - s.Ky) / s.Hauteur);
        return true;
    // Code 4 clamps t to [0,1], 5 keeps t at 0 or above, 6 takes t as it is, and 112 rounds it.
    case 4: p = Borne01(t); return s.e != 0;
    case 5: p = t < 0 ? 0 : t; return s.e != 0;
    case 6: p = t; return s.e != 0;
    case 112: p = Nint(t); return s.e != 0;
    case 7:
    case 8: {
        const Real6 dx = X - s.Cx, dy = Y - s.Cy, r = std::hypot(dx, dy);
        // With the mouse on the centre, the current values are kept and the step is accepted.
        if (r < 1e-10)
            return true;
        // acos of the clamped cosine gives 0 to pi; a negative dy flips the sign, so the angle
        // runs from -pi to pi.
        Real6 a = std::acos(std::clamp(dx / r, -1.0, 1.0));
        if (dy < 0)
            a = -a;
        if (code == 7) {
            p = a;
            return true;
        }
        // Example: start 0 and extent 90 degrees make Milieu 225. The mouse at 45 degrees gives
        // 0.5, at 180 gives 1, and at 270 gives 0.
        a -= s.Debut;
        while (a < 0)
            a += 2 * kPi;
        // On an arc of no extent only its start itself is inside: it is the parameter 0.
        if (a <= s.Etendue)
            p = s.Etendue > 0 ? a / s.Etendue : 0;
        else
            p = a <= s.Milieu ? 1 : 0;
        return true;
    }
    default: return false;
    }
}

void PoseValeurs(Figure& f, int i, Real6 p, Real6 q) {
    switch (O(f, i).CodeConstruction) {
    case 1: SlotValeur(f, i, 1) = p, SlotValeur(f, i, 2) = q; break;
    case 2:
    case 3: SlotValeur(f, i, 3) = p, SlotValeur(f, i, 4) = q; break;
    default: SlotValeur(f, i, 3) = p; break;
    }
}

Ensemble Seul(int i) {
    Ensemble e;
    e.set(std::size_t(i));
    return e;
}

// The dragged point sticks to a partner: it goes onto it when the partner stays
// valid and follows; false when the move is refused.
bool DeplaceAvecColle(Figure& f, int i, Real6 p, Real6 q) {
    // c is the partner point. x0 and y0 are kept for undoing the move, and surPartenaire is taken
    // before the move.
    const int c = O(f, i).PointColle;
    const Real6 x0 = ValeurObjet1(f, i), y0 = ValeurObjet2(f, i);
    const bool surPartenaire = !O(f, c).NonValide && PointsConfondus(f, i, c);
    PoseValeurs(f, i, p, q);
    RecalculeDepuisPilote(f);
    // When the move makes the partner invalid, the move is undone and refused if the point sat on
    // the partner; otherwise it is accepted without sticking.
    if (O(f, c).NonValide) {
        if (surPartenaire) {
            PoseValeurs(f, i, x0, y0);
            RecalculeDepuisPilote(f);
            return false;
        }
        RedessineMouvement(f);
        return true;
    }
    // The point is then tried onto the partner's coordinates. If that leaves the partner invalid
    // or apart, the plain move to p, q is put back.
    SlotValeur(f, i, 1) = ValeurObjet1(f, c);
    SlotValeur(f, i, 2) = ValeurObjet2(f, c);
    RecalculeDepuisPilote(f);
    if (O(f, c).NonValide || !PointsConfondus(f, i, c)) {
        PoseValeurs(f, i, p, q);
        RecalculeDepuisPilote(f);
        RedessineMouvement(f);
        return true;
    }
    const Real6 x = ValeurObjet1(f, i), y = ValeurObjet2(f, i);
    // When the point has snapped and lies strictly inside the bounds held in slots 7 to 10 of
    // object 4, the cursor jumps to the point's pixel.
    if (ValeurObjet(f, 4, 7) < x && x < ValeurObjet(f, 4, 8) && ValeurObjet(f, 4, 9) < y &&
        y < ValeurObjet(f, 4, 10)) {
        double px, py;
        PixelPoint(f, i, px, py);
        f.PositionSouris = {static_cast<int>(px), static_cast<int>(py)};
        PlaceCurseur(f, f.PositionSouris.x, f.PositionSouris.y);
    }
    Ensemble bouges;
    // ColleLesPoints fills the set of moved objects, and only those are redrawn.
    ColleLesPoints(f, bouges);
    RedessineEnsemble(f, bouges);
    return true;
}

void PasDeGlisse(Figure& f, int x, int y) {
    const int i = f.ObjetPilote;
    if (i == 0)
        return;
    // With the framing locked, moves outside the drawing area are ignored; that area lies 2 pixels
    // in from the window edges and below the display band.
    if (f.CadrageBloque && !(2 <= x && x <= f.LargeurFenetre - 2 && f.HauteurZoneAffichages + 2 <= y &&
                             y <= f.HauteurFenetre - 2))
        return;
    // Moves within 2 pixels of PositionSouris, which is the point's pixel at the grab or at the
    // last snap, are ignored.
    if (f.GlisseObjet && std::hypot(x - f.PositionSouris.x, y - f.PositionSouris.y) < 2.0)
        return;
    const Real6 X = XFigure(f, static_cast<std::int16_t>(x)), Y = YFigure(f, static_cast<std::int16_t>(y));
    Real6 p = 0, q = 0;
    if (!NouvellesValeurs(O(f, i).CodeConstruction, X, Y, p, q))
        return;
    // Identical values trigger no recomputation and no export.
    if (p == s.ValeursCourantes[0] && q == s.ValeursCourantes[1])
        return;
    // Only code 1 points with a partner take the glue path.
    if (O(f, i).PointColle == 0 || O(f, i).CodeConstruction != 1) {
        PoseValeurs(f, i, p, q);
        ActualiseDependants(f, Seul(i));
    } else if (!DeplaceAvecColle(f, i, p, q)) {
        return;
    }
    // The values are read back from the figure, so the next comparison uses them as stored.
    s.ValeursCourantes = ValeursLibres(f, i);
    ExporteMouvement(f, kMouvementSouris);
}

void FinGlissePoint(Figure& f, bool modifiee) {
    LibereCapture(f);
    if (s.DragObjet) {
        SetCursor(LoadCursor(nullptr, IDC_ARROW));
        s.DragObjet = false;
    }
    // The grab made the dragged point the pilot; this puts back the pilot from before and marks
    // its dependants again.
    f.ObjetPilote = static_cast<std::uint8_t>(s.PiloteAvantGlisser);
    if (f.ObjetPilote != 0)
        MarqueDependantsPilote(f);
    if (modifiee)
        f.Modifiee = true;
}

bool PrendBordImage(Figure& f, int x, int y) {
    if (!f.ImageLimitee)
        return false;
    const auto& c = f.CoinsDoubleCadre;
    // Edge positions in pixels, with the corners stored as fractions of the window: a width of 400
    // and c[0] of 0.25 give L = 100.
    const long L = std::lround(f.LargeurFenetre * c[0]), T = std::lround(f.HauteurFenetre * c[1]),
               R = std::lround(f.LargeurFenetre * c[2]), B = std::lround(f.HauteurFenetre * c[3]);
    const bool enX = L - 2 < x && x < R + 2, enY = T - 2 < y && y < B + 2;
    int bord = 0;
    // Each edge takes clicks from 2 pixels outside it to 4 pixels inside. Top is tried first, then
    // bottom, left and right, so a corner goes to a horizontal edge.
    if (T - 2 <= y && y <= T + 4 && enX)
        bord = 1;
    else if (B - 4 <= y && y <= B + 2 && enX)
        bord = 3;
    else if (L - 2 <= x && x <= L + 4 && enY)
        bord = 2;
    else if (R - 4 <= x && x <= R + 2 && enY)
        bord = 4;
    if (bord == 0)
        return false;
    f.GlisseObjet = true;
    Capture(f);
    s.DragBordImage = true;
    s.BordImage = bord;
    SetCursor(LoadCursor(nullptr, bord == 1 || bord == 3 ? IDC_SIZENS : IDC_SIZEWE));
    return true;
}

bool PrendBordZone(Figure& f, int y) {
    const int h = f.HauteurZoneAffichages;
    // The press must be within 2 pixels of the band's lower edge; with no band there is no grab.
    if (h == 0 || y < h - 2 || y > h + 2)
        return false;
    f.GlisseObjet = true;
    Capture(f);
    SetCursor(LoadCursor(nullptr, IDC_SIZENS));
    s.DragBordZone = true;
    return true;
}

bool PrendAffichage(Figure& f, int x, int y) {
    // Without the band no display is shown, though each keeps its record.
    if (f.HauteurZoneAffichages <= 0)
        return false;
    // The search runs from the highest number down, so among overlapping displays the
    // highest-numbered one is grabbed.
    for (int i = f.NombreObjets; i >= 9; --i) {
        const DessinObjet* d = Dessin(f, i);
        if (O(f, i).GenreObjet != 17 || !d || !std::holds_alternative<DessinAffichage>(d->Contenu))
            continue;
        const auto& a = d->as<DessinAffichage>();
        if (a.X < x && x < a.X + a.LargeurTotale && a.Y < y && y < a.Y + a.HauteurTotale) {
            f.GlisseObjet = true;
            Capture(f);
            s.DragAffichage = true;
            s.AffichageDeplace = i;
            s.DecalageAffichage = {x - a.X, y - a.Y};
            return true;
        }
    }
    return false;
}

} // namespace

void InitCurseurs() {
    s = EtatSouris{};
}

int AffichageGlisse() {
    return s.DragAffichage ? s.AffichageDeplace : 0;
}

void ClicGaucheEnfonce(Figure& f, int x, int y) {
    // A second press while a grab runs leaves that grab as it is.
    if (f.GlisseFond || f.GlisseObjet)
        return;
    s.DragAffichage = false;
    if (const int i = PointLibreSousSouris(f, x, y); i != 0) {
        SetCursor(CurseurMainPincee());
        s.DragObjet = true;
        f.GlisseObjet = true;
        Capture(f);
        s.PiloteAvantGlisser = f.ObjetPilote;
        ChoisitObjetPilote(f, i);
        double px, py;
        PixelPoint(f, i, px, py);
        f.PositionSouris = {static_cast<int>(px), static_cast<int>(py)};
        PlaceCurseur(f, f.PositionSouris.x, f.PositionSouris.y);
        s.ValeursCourantes = ValeursLibres(f, i);
        s.ValeursAuDepart = s.ValeursCourantes;
        FixeContrainte(f, i);
        return;
    }
    if (PrendBordImage(f, x, y) || PrendBordZone(f, y))
        return;
    PrendAffichage(f, x, y);
}

void DeplacementSouris(Figure& f, int x, int y) {
    if (s.PanSouris) {
        // A move the mouse has already left behind changes nothing at all.
        if (f.FenetreHote) {
            POINT p;
            GetCursorPos(&p);
            ScreenToClient(f.FenetreHote, &p);
            if (std::hypot(p.x - x, p.y - y) > 20.0)
                return;
        }
        // Example: with UniteReference at 40, a move of 20 pixels to the right adds 0.5 to
        // Cadrage[1]. The test below also turns away a unit of zero, a negative unit or NaN.
        const Real6 u = f.UniteReference;
        if (!(u > 0))
            return;
        f.Cadrage[1] += (x - f.PositionSouris.x) / u;
        f.Cadrage[2] += (y - f.PositionSouris.y) / u;
        CalculeCadrage(f);
        RecalculeCourbes(f);
        f.PositionSouris = {x, y};
        RedessineBrutal(f);
        return;
    }
    // Moves made while a modal window is up are ignored.
    if (!f.GlisseObjet || f.FenetreModale)
        return;
    if (s.DragAffichage)
        DeplaceAffichage(f, s.AffichageDeplace, x - s.DecalageAffichage.x, y - s.DecalageAffichage.y);
    else if (s.DragBordZone)
        DeplaceBordZoneAffichage(f, y);
    else if (s.DragBordImage)
        DeplaceBordImage(f, x, y, s.BordImage);
    else
        PasDeGlisse(f, x, y);
}

void ClicGaucheRelache(Figure& f, int x, int y) {
    if (!f.GlisseObjet)
        return;
    if (s.DragAffichage) {
        if (const DessinObjet* d = Dessin(f, s.AffichageDeplace);
            d && std::holds_alternative<DessinAffichage>(d->Contenu)) {
            // The display's final pixel position is stored in slots 1 and 2 of its object.
            SlotValeur(f, s.AffichageDeplace, 1) = d->as<DessinAffichage>().X;
            SlotValeur(f, s.AffichageDeplace, 2) = d->as<DessinAffichage>().Y;
        }
        s.DragAffichage = false;
        f.GlisseObjet = false;
        LibereCapture(f);
        return;
    }
    if (s.DragBordZone || s.DragBordImage) {
        s.DragBordZone = s.DragBordImage = false;
        f.GlisseObjet = false;
        SetCursor(LoadCursor(nullptr, IDC_ARROW));
        LibereCapture(f);
        return;
    }
    f.GlisseObjet = false;
    if (f.FenetreModale) {
        // With a modal tool up there is no last step, but the grab still ends
        // whole; the figure is marked changed only when the drag moved the
        // point before the tool came up.
        const int i = f.ObjetPilote;
        FinGlissePoint(f, i != 0 && ValeursLibres(f, i) != s.ValeursAuDepart);
        return;
    }
    // One last step is taken at the release position; then the grab ends and the figure is marked
    // changed.
    PasDeGlisse(f, x, y);
    FinGlissePoint(f, true);
}

void ClicDroitEnfonce(Figure& f, int x, int y) {
    // Panning needs no other grab, no trace mode, code 227 not forbidden, an unlocked framing and
    // a positive Cadrage[0].
    if (f.GlisseFond || f.GlisseObjet || f.TraceActive || f.TraceDemandeActive ||
        f.TouchesInterdites.test(227) || f.CadrageBloque || !(f.Cadrage[0] > 0))
        return;
    s.PanSouris = true;
    Capture(f);
    f.GlisseFond = true;
    f.PositionSouris = {x, y};
    SetCursor(CurseurMain());
}

void ClicDroitRelache(Figure& f) {
    if (!f.GlisseFond)
        return;
    LibereCapture(f);
    f.GlisseFond = false;
    SetCursor(LoadCursor(nullptr, IDC_ARROW));
    s.PanSouris = false;
    // The figure is marked changed on every release of a pan, even when nothing moved.
    f.Modifiee = true;
}

bool ObjetClique(Figure& f, int x, int y, std::uint8_t& i) {
    i = ChercheObjetClique(f, x, y);
    return i != 0;
}

void ChangeStyleClique(Figure& f, int x, int y) {
    // ModeSelection is set to 2 even when no object is hit.
    f.ModeSelection = 2;
    std::uint8_t i = 0;
    // Protected objects keep their style.
    if (!ObjetClique(f, x, y, i) || EstProtege(O(f, i)))
        return;
    auto& o = f.ObjetsFigure[i];
    const std::uint16_t avant = o.StyleObjet;
    AppliqueStyle(f.OutilStyle, o.StyleObjet, o.EstCourbe);
    bool change = o.StyleObjet != avant;
    // Roxy hidden or shown takes o, ox and oy with it; showing a Roxy already
    // shown still shows them, and that is a change to mark and to paint.
    if (i == 4 && (f.OutilStyle == 40 || f.OutilStyle == 41))
        for (std::size_t k = 1; k <= 3; ++k) {
            auto& axe = f.ObjetsFigure[k];
            const std::uint16_t mot = axe.StyleObjet;
            AppliqueStyle(f.OutilStyle, axe.StyleObjet, axe.EstCourbe);
            change = change || axe.StyleObjet != mot;
        }
    // Nothing is marked or repainted when no style changed.
    if (!change)
        return;
    f.Modifiee = true;
    RedessineBrutal(f);
}

} // namespace kormila
