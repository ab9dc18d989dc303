/*
 * Builds the drawing record of each figure object whose index is 4 to 255. CalculeDessinObjet maps
 * the object's genre to a record kind and fills it with a Prepare routine. That routine turns
 * figure coordinates into window pixels, clipping lines to the window, choosing graduations and
 * placing labels. The new record is then either dropped, with the old one erased, or moved into
 * the figure's TableDessins slot. DessinEnAttente points at the record while it is being built.
 * The segment clipping, graduation stepping, mark position codes and line equation text used by
 * these routines are exported too.
 */
#include "drawing_records.h"

#include <cmath>
#include <cstdlib>

#include "accessors.h"
#include "catalogue.h"
#include "datum_values.h"
#include "number_text.h"
#include "painter.h"
#include "real_maths.h"
#include "style.h"
#include "traces.h"
#include "vantrel.h"

namespace kormila {

// Holds the record under construction from the moment its content kind is set until it is stored
// or dropped; it is null at every other time, including on each early return.
DessinObjet* DessinEnAttente = nullptr;

namespace {

// A circle whose radius times f.Echelle exceeds this many pixels gets no box and is not drawn.
constexpr Real6 kRayonMaxPixels = 10000;

// Window bounds in figure coordinates, read from values 7 to 10 of object 4.
struct Fenetre {
    Real6 xmin, xmax, ymin, ymax;
};
Fenetre BordsFenetre(const Figure& f) {
    return {ValeurObjet(f, 4, 7), ValeurObjet(f, 4, 8), ValeurObjet(f, 4, 9), ValeurObjet(f, 4, 10)};
}

Pixel16 Px(const Figure& f, Real6 x, Real6 y) {
    return {XFenetre(f, x), YFenetre(f, y)};
}

// The flat case of a direction: nearer to the window's width than its height.
bool DirectionPlate(const Figure& f, Real6 dx, Real6 dy) {
    // Example: in a 400 by 300 window, dx 2 and dy 1 give 0.005 against 0.0033, so the direction
    // is flat. With positive window sizes, a flat result implies dx is non-zero and a steep one
    // implies dy is non-zero, because callers reject dx and dy both zero.
    return std::fabs(dx) / f.LargeurFenetre > std::fabs(dy) / f.HauteurFenetre;
}

// Extents come from ENCOMBREMENTEXPG on a copy cut to 255 characters. The outputs are zeroed
// before the call, and its ok flag is not read.
void Mesure(std::string_view texte, std::int16_t& haut, std::int16_t& bas, std::int16_t& largeur) {
    const auto c = core::CountedString<255>::from(texte, core::Overflow::Cut);
    std::uint8_t ok = 0;
    haut = bas = largeur = 0;
    ENCOMBREMENTEXPG(c.data(), &haut, &bas, &largeur, &ok);
}

// Scales and rounds. For example, width 16 with 26/8 gives 52, and height 15 with 45/15 gives 45.
std::int16_t Agrandi(std::int16_t v, int num, int den) {
    return static_cast<std::int16_t>(Nint(Real6(v) * num / den));
}

// A point is dropped when its pixel falls outside the window. Its text is the displayed label,
// with val( parts substituted, or the object's name when there is no label. change is cleared when
// an in-place point record matches the new one in position, name position and text.
bool PreparePoint(Figure& f, int i, DessinObjet& d, bool& nonDessine, bool& change) {
    auto& p = d.as<DessinPoint>();
    const auto px = Px(f, ValeurObjet1(f, i), ValeurObjet2(f, i));
    p.X = px.x;
    p.Y = px.y;
    // The bounds are inclusive, so a pixel exactly at the window's width or height is still drawn.
    if (p.X < 0 || p.X > f.LargeurFenetre || p.Y < 0 || p.Y > f.HauteurFenetre)
        return nonDessine = true;
    const auto libelle = LibelleAffiche(f, i);
    p.AvecLibelle = !libelle.empty();
    if (p.AvecLibelle) {
        Texte t = Texte::from(libelle.view(), core::Overflow::Cut);
        // Only labels holding val( go through substitution. A failed substitution hides the point
        // instead of showing raw text.
        if (t.view().find("val(") != std::string_view::npos) {
            bool echec = false;
            RemplacePartiesVariables(f, t, echec);
            if (echec)
                return nonDessine = true;
        }
        p.Texte = core::CountedString<80>::from(t.view(), core::Overflow::Cut);
    } else {
        p.Texte = core::CountedString<80>::from(NomObjet(f, i).view(), core::Overflow::Cut);
    }
    // This must run before the comparison below, because it sets XNom and YNom.
    if (NomDessine(d.Style) && f.NomsPointsAffiches)
        PlaceNomPoint(f, i, d);
    const auto* ancien = Dessin(f, i);
    if (f.TableDessins->DessinEnPlace && ancien && ancien->GenreDessin == kDessinPoint) {
        const auto& a = ancien->as<DessinPoint>();
        if (a.X == p.X && a.Y == p.Y && a.XNom == p.XNom && a.YNom == p.YNom && a.Texte == p.Texte)
            change = false;
    }
    return true;
}

// Clips in figure coordinates before converting, so the pixel ends stay near the window and fit
// the 16-bit fields.
bool PrepareSegment(Figure& f, int i, DessinObjet& d, bool& nonDessine) {
    const int a = Antecedent1(f, i), b = Antecedent2(f, i);
    Real6 x1 = ValeurObjet1(f, a), y1 = ValeurObjet2(f, a);
    Real6 x2 = ValeurObjet1(f, b), y2 = ValeurObjet2(f, b);
    if (!DecoupeSegmentFenetre(f, x1, y1, x2, y2))
        return nonDessine = true;
    auto& s = d.as<DessinQuatre>();
    const auto p1 = Px(f, x1, y1), p2 = Px(f, x2, y2);
    s = {p1.x, p1.y, p2.x, p2.y};
    return true;
}

// Turns a line, or a half-line from (x0,y0) when demi is set, into a segment spanning the window
// along its dominant axis, then clips it. Example: x0 0, y0 0, dx 1, dy 0.5 with x from -10 to 10
// gives (-10,-5) to (10,5) for the line and (0,0) to (10,5) for the half-line.
bool PrepareDroite(Figure& f, int i, DessinObjet& d, bool& nonDessine, bool demi) {
    const Real6 x0 = ValeurObjet1(f, i), y0 = ValeurObjet2(f, i);
    const Real6 dx = ValeurObjet3(f, i), dy = ValeurObjet4(f, i);
    if (dx == 0 && dy == 0)
        return nonDessine = true;
    const auto w = BordsFenetre(f);
    Real6 x1, y1, x2, y2;
    if (DirectionPlate(f, dx, dy)) {
        x1 = demi ? x0 : w.xmin;
        // A half-line runs toward the window edge on the side its direction points to.
        x2 = demi ? (dx < 0 ? w.xmin : w.xmax) : w.xmax;
        y1 = demi ? y0 : y0 + (x1 - x0) * dy / dx;
        y2 = y0 + (x2 - x0) * dy / dx;
    } else {
        y1 = demi ? y0 : w.ymin;
        y2 = demi ? (dy < 0 ? w.ymin : w.ymax) : w.ymax;
        x1 = demi ? x0 : x0 + (y1 - y0) * dx / dy;
        x2 = x0 + (y2 - y0) * dx / dy;
    }
    if (!DecoupeSegmentFenetre(f, x1, y1, x2, y2))
        return nonDessine = true;
    const auto p1 = Px(f, x1, y1), p2 = Px(f, x2, y2);
    d.as<DessinQuatre>() = {p1.x, p1.y, p2.x, p2.y};
    return true;
}

// The box runs from the top-left (cx-r, cy+r) to the bottom-right, since figure y grows upward.
// The size check uses the absolute radius.
bool BoiteCercle(const Figure& f, Real6 cx, Real6 cy, Real6 r, Rectangle16& b) {
    if (std::fabs(r) * f.Echelle > kRayonMaxPixels)
        return false;
    const auto p1 = Px(f, cx - r, cy + r), p2 = Px(f, cx + r, cy - r);
    b = {p1.x, p1.y, p2.x, p2.y};
    return true;
}

bool PrepareCercle(Figure& f, int i, DessinObjet& d, bool& nonDessine) {
    Rectangle16 b;
    if (!BoiteCercle(f, ValeurObjet1(f, i), ValeurObjet2(f, i), ValeurObjet3(f, i), b))
        return nonDessine = true;
    d.as<DessinQuatre>() = {b.gauche, b.haut, b.droite, b.bas};
    return true;
}

// Values 6 to 9 are the arc's two end points. When both round to the same pixel the arc is marked
// not drawn, although the box and ends are still filled.
bool PrepareArc(Figure& f, int i, DessinObjet& d, bool& nonDessine) {
    auto& a = d.as<DessinArc>();
    if (!BoiteCercle(f, ValeurObjet1(f, i), ValeurObjet2(f, i), ValeurObjet3(f, i), a.Boite))
        return nonDessine = true;
    const auto p3 = Px(f, ValeurObjet6(f, i), ValeurObjet7(f, i));
    const auto p4 = Px(f, ValeurObjet8(f, i), ValeurObjet(f, i, 9));
    a.X3 = p3.x;
    a.Y3 = p3.y;
    a.X4 = p4.x;
    a.Y4 = p4.y;
    if (p3 == p4)
        nonDessine = true;
    return true;
}

// The corners are converted without clipping, so a rectangle record is always produced.
bool PrepareRectangle(Figure& f, int i, DessinObjet& d) {
    const auto p1 = Px(f, ValeurObjet1(f, i), ValeurObjet2(f, i));
    const auto p2 = Px(f, ValeurObjet3(f, i), ValeurObjet4(f, i));
    d.as<DessinQuatre>() = {p1.x, p1.y, p2.x, p2.y};
    return true;
}

// PremierPoint is 1-based into BlocPoints. A missing block or an index outside 1..kLimitePoints
// yields a default PointTrace, so the copy never reads past the block.
void PointsDeTrace(const Figure& f, int i, int n, std::array<Pixel16, 40>& sommets) {
    const auto& o = f.ObjetsFigure[i];
    for (int k = 0; k < n; ++k) {
        const std::size_t indice = o.PremierPoint + static_cast<std::size_t>(k);
        const PointTrace& t = f.BlocPoints && indice >= 1 && indice <= kLimitePoints
                                  ? f.BlocPoints[indice - 1]
                                  : PointTrace{};
        sommets[static_cast<std::size_t>(k)] = {t.x, t.y};
    }
}

// Codes 60 and 61 take their vertices from trace points. Code 61's count comes from value 1
// rounded, and either count must lie in 3..40 and not exceed NombrePoints. Codes 117 and 118 fill
// one side of a line with a quadrilateral. Any other code is not drawn.
bool PreparePolygone(Figure& f, int i, DessinObjet& d, bool& nonDessine) {
    auto& p = d.as<DessinPolygone>();
    const auto& o = f.ObjetsFigure[i];
    switch (o.CodeConstruction) {
    case 60:
    case 61: {
        int n = o.CodeConstruction == 60 ? o.NombrePoints
                                         : static_cast<int>(Nint(ValeurObjet1(f, i)));
        if (n < 3 || n > 40 || n > o.NombrePoints)
            return nonDessine = true;
        p.NombreSommets = static_cast<std::int16_t>(n);
        PointsDeTrace(f, i, n, p.Sommets);
        return true;
    }
    case 117:
    case 118: {
        const Real6 x0 = ValeurObjet1(f, i), y0 = ValeurObjet2(f, i);
        const Real6 dx = ValeurObjet3(f, i), dy = ValeurObjet4(f, i);
        if (dx == 0 && dy == 0)
            return nonDessine = true;
        const auto w = BordsFenetre(f);
        p.NombreSommets = 4;
        auto& s = p.Sommets;
        // The line's crossings with the two far window edges form one side of the quadrilateral.
        // The other two corners lie 10 pixels beyond the window, on the side picked by the
        // direction's sign. For example, a flat line with dx at most 0 reaches height+10, and with
        // dx above 0 it reaches -10.
        if (DirectionPlate(f, dx, dy)) {
            s[0] = Px(f, w.xmin, y0 + (w.xmin - x0) * dy / dx);
            s[1] = Px(f, w.xmax, y0 + (w.xmax - x0) * dy / dx);
            const auto y = static_cast<std::int16_t>(dx <= 0 ? f.HauteurFenetre + 10 : -10);
            s[2] = {static_cast<std::int16_t>(s[1].x + 10), y};
            s[3] = {static_cast<std::int16_t>(s[0].x - 10), y};
        } else {
            s[0] = Px(f, x0 + (w.ymin - y0) * dx / dy, w.ymin);
            s[1] = Px(f, x0 + (w.ymax - y0) * dx / dy, w.ymax);
            const auto x = static_cast<std::int16_t>(dy <= 0 ? f.LargeurFenetre + 10 : -10);
            s[2] = {x, static_cast<std::int16_t>(s[1].y - 10)};
            s[3] = {x, static_cast<std::int16_t>(s[0].y + 10)};
        }
        return true;
    }
    default:
        return nonDessine = true;
    }
}

bool PrepareCourbe(Figure& f, int i, DessinObjet& d, bool& nonDessine) {
    auto& c = d.as<DessinCourbe>();
    const auto& o = f.ObjetsFigure[i];
    const Real6 v = ValeurObjet2(f, i);
    // A non-finite count becomes 0, and others are clamped to 0..1000 and rounded, so 12.6 gives
    // 13. The count is then capped at NombrePoints.
    int n = std::isfinite(v) ? static_cast<int>(Nint(std::clamp<Real6>(v, 0, 1000))) : 0;
    n = std::min<int>(n, o.NombrePoints);
    // The whole run PremierPoint..PremierPoint+n-1 must lie inside the block before any copy.
    if (!f.BlocPoints || o.PremierPoint < 1 || o.PremierPoint + n - 1 > int(kLimitePoints))
        return nonDessine = true;
    c.NombrePoints = static_cast<std::int16_t>(n);
    for (int k = 0; k < n; ++k)
        c.Points[static_cast<std::size_t>(k)] = f.BlocPoints[o.PremierPoint - 1 + k];
    return true;
}

// Adds a numeric label at each graduation value between lo and hi along direction (ux,uy),
// skipping 0 where the axes meet. NombreNombres is shared by both axes' calls, so together they
// add at most 20 labels.
void MarquesNumeriques(const Figure& f, DessinRepere& r, Real6 ox, Real6 oy, Real6 ux, Real6 uy,
                       Real6 lo, Real6 hi) {
    const auto g = PasGraduation(lo, hi);
    const auto code = CodePositionMarques(ux, uy);
    for (int k = 0; k < g.nombre && r.NombreNombres < 20; ++k) {
        const Real6 t = g.valeurs[static_cast<std::size_t>(k)];
        if (t == 0)
            continue;
        auto& n = r.Nombres[r.NombreNombres++];
        n.Texte = core::CountedString<10>::from(TexteReel(t).view(), core::Overflow::Cut);
        const auto p = Px(f, ox + t * ux, oy + t * uy);
        n.X = p.x;
        n.Y = p.y;
        n.Position = code;
    }
}

// The vector of a tick or grid line: the whole other axis, or 4 pixels of it.
// An axis shorter than a pixel gets no ticks.
bool VecteurTrait(Pixel16 a, Pixel16 b, bool gradue, std::int16_t& dx, std::int16_t& dy) {
    // Example for a tick: an axis from (0,0) to (300,400) is 500 long, so quart is 125 and the
    // vector rounds from (2.4,3.2) to (2,3).
    Real6 vx = b.x - a.x, vy = b.y - a.y;
    if (gradue) {
        const Real6 quart = std::hypot(vx, vy) / 4;
        if (quart < 1e-10)
            return false;
        vx = Nint(vx / quart);
        vy = Nint(vy / quart);
    }
    dx = static_cast<std::int16_t>(vx);
    dy = static_cast<std::int16_t>(vy);
    return true;
}

// Fills a coordinate frame with origin (ox,oy), axis vectors i and j, and parameter ranges u and
// w. The axis ends are always set. Numeric labels, ticks or grid lines are added only when the
// style asks for them and the step counts stay within bounds.
bool PrepareRepere(Figure& f, int i, DessinObjet& d) {
    auto& r = d.as<DessinRepere>();
    const Real6 ox = ValeurObjet1(f, i), oy = ValeurObjet2(f, i);
    const Real6 ix = ValeurObjet3(f, i), iy = ValeurObjet4(f, i);
    const Real6 jx = ValeurObjet5(f, i), jy = ValeurObjet6(f, i);
    const Real6 umin = ValeurObjet7(f, i), umax = ValeurObjet8(f, i);
    const Real6 wmin = ValeurObjet(f, i, 9), wmax = ValeurObjet(f, i, 10);
    const Real6 si = ValeurObjet(f, i, 11), sj = ValeurObjet(f, i, 12);
    const auto a1 = Px(f, ox + umin * ix, oy + umin * iy), a2 = Px(f, ox + umax * ix, oy + umax * iy);
    const auto b1 = Px(f, ox + wmin * jx, oy + wmin * jy), b2 = Px(f, ox + wmax * jx, oy + wmax * jy);
    r.X1 = a1.x, r.Y1 = a1.y, r.X2 = a2.x, r.Y2 = a2.y;
    r.X3 = b1.x, r.Y3 = b1.y, r.X4 = b2.x, r.Y4 = b2.y;
    const auto o = Px(f, ox, oy);
    const bool gradue = EstGradue(d.Style), grille = AvecQuadrillage(d.Style);
    if (!gradue && !grille)
        return true;
    if (AvecMarquesNumeriques(d.Style)) {
        // Labels go along the i axis only when the j range spans 0, and along the j axis only when
        // the u range spans 0.
        if (wmin < 0 && 0 < wmax)
            MarquesNumeriques(f, r, ox, oy, ix, iy, umin, umax);
        if (umin < 0 && 0 < umax)
            MarquesNumeriques(f, r, ox, oy, jx, jy, wmin, wmax);
    }
    if (std::fabs(si) < 1e-10 || std::fabs(sj) < 1e-10)
        return true;
    // The ranges are measured in steps. Example: umin -5, umax 7 and si 2 give a -2.5 and b 3.5,
    // so nA is 2 and nB is 3, and marks fall at t -2, -4, 2, 4 and 6.
    const Real6 a = umin / si, b = umax / si, c = wmin / sj, e = wmax / sj;
    if (a < -100 || b > 100 || c < -100 || e > 100)
        return true;
    const auto compte = [](Real6 lo, Real6 hi, int& n1, int& n2) {
        n1 = lo < 0 ? static_cast<int>(std::trunc(-lo)) : 0;
        n2 = hi > 0 ? static_cast<int>(std::trunc(hi)) : 0;
    };
    int nA, nB, nC, nD;
    compte(a, b, nA, nB);
    compte(c, e, nC, nD);
    // Each axis is capped at 50 marks, the size of the MarquesI and MarquesJ arrays filled below.
    if (nA + nB > 50 || nC + nD > 50)
        return true;
    // Marks for one axis are drawn along the other axis's span. With a grid, the vector is that
    // whole span, and each point is shifted by the offset from the origin to the span's first end,
    // so it becomes the start of a grid line. Without a grid, the vector is a 4-pixel tick.
    const auto marques = [&](Pixel16 bout1, Pixel16 bout2, std::int16_t& dx, std::int16_t& dy,
                             Real6 vx, Real6 vy, Real6 pas, int n1, int n2,
                             std::array<Pixel16, 50>& liste, std::int16_t& nombre) {
        if (!VecteurTrait(bout1, bout2, gradue && !grille, dx, dy))
            return;
        const int sx = grille ? bout1.x - o.x : 0, sy = grille ? bout1.y - o.y : 0;
        const auto ajoute = [&](Real6 t) {
            const auto p = Px(f, ox + t * vx, oy + t * vy);
            liste[static_cast<std::size_t>(nombre++)] = {static_cast<std::int16_t>(p.x + sx),
                                                          static_cast<std::int16_t>(p.y + sy)};
        };
        for (int k = 1; k <= n1; ++k)
            ajoute(-k * pas);
        for (int k = 1; k <= n2; ++k)
            ajoute(k * pas);
    };
    if (nC + nD > 0)
        marques(a1, a2, r.DxTraitJ, r.DyTraitJ, jx, jy, sj, nC, nD, r.MarquesJ, r.NombreMarquesJ);
    if (nA + nB > 0)
        marques(b1, b2, r.DxTraitI, r.DyTraitI, ix, iy, si, nA, nB, r.MarquesI, r.NombreMarquesI);
    return true;
}

// The axis line runs through (ox,oy) along u. It is cut where it meets the window edges of its
// dominant direction, with t1 at most t2. With ux and uy not both zero, the chosen branch never
// divides by zero. Graduation labels use PasGraduation over [t1,t2]. Tick marks fall every s along
// the parameter.
bool PrepareAxe(Figure& f, int i, DessinObjet& d, bool& nonDessine) {
    auto& x = d.as<DessinAxe>();
    const Real6 ox = ValeurObjet1(f, i), oy = ValeurObjet2(f, i);
    const Real6 ux = ValeurObjet5(f, i), uy = ValeurObjet6(f, i);
    const Real6 s = ValeurObjet7(f, i);
    if (ux == 0 && uy == 0)
        return nonDessine = true;
    x.Position = CodePositionMarques(ux, uy);
    const auto w = BordsFenetre(f);
    Real6 t1, t2;
    if (std::fabs(ux) / f.LargeurFenetre >= std::fabs(uy) / f.HauteurFenetre) {
        t1 = (w.xmin - ox) / ux;
        t2 = (w.xmax - ox) / ux;
    } else {
        t1 = (w.ymin - oy) / uy;
        t2 = (w.ymax - oy) / uy;
    }
    if (t1 > t2)
        std::swap(t1, t2);
    const auto p1 = Px(f, ox + t1 * ux, oy + t1 * uy), p2 = Px(f, ox + t2 * ux, oy + t2 * uy);
    x.X1 = p1.x, x.Y1 = p1.y, x.X2 = p2.x, x.Y2 = p2.y;
    if (!EstGradue(d.Style))
        return true;
    const auto g = PasGraduation(t1, t2);
    // The count is set from the graduation and then cleared to 0 when the style shows no numbers,
    // so labels and count always agree.
    x.NombreNombres = g.nombre;
    if (AvecMarquesNumeriques(d.Style))
        for (int k = 0; k < g.nombre; ++k) {
            const Real6 t = g.valeurs[static_cast<std::size_t>(k)];
            x.TextesNombres[static_cast<std::size_t>(k)] =
                core::CountedString<10>::from(TexteReel(t).view(), core::Overflow::Cut);
            x.PositionsNombres[static_cast<std::size_t>(k)] = Px(f, ox + t * ux, oy + t * uy);
        }
    else
        x.NombreNombres = 0;
    // A zero step would divide by nothing: the line is drawn without marks.
    if (!(std::fabs(s) >= 1e-10))
        return true;
    const Real6 a = t1 / s, b = t2 / s;
    if (a < -100 || b > 100)
        return true;
    const int nA = a < 0 ? static_cast<int>(std::trunc(-a)) : 0;
    const int nB = b > 0 ? static_cast<int>(std::trunc(b)) : 0;
    // The origin tick goes first and only when it lies strictly inside the span. The other ticks
    // are added only if all of them fit in the 50 slots together with it.
    if (a < 0 && 0 < b)
        x.Marques[x.NombreMarques++] = Px(f, ox, oy);
    if (nA + nB > 0 && nA + nB + x.NombreMarques <= 50) {
        for (int k = 1; k <= nA; ++k)
            x.Marques[x.NombreMarques++] = Px(f, ox - k * s * ux, oy - k * s * uy);
        for (int k = 1; k <= nB; ++k)
            x.Marques[x.NombreMarques++] = Px(f, ox + k * s * ux, oy + k * s * uy);
    }
    return true;
}

// Index 0 gives an empty name. Other names are cut to 4 characters.
core::CountedString<4> Nom4(const Figure& f, int i) {
    return core::CountedString<4>::from(i ? NomObjet(f, i).view() : "", core::Overflow::Cut);
}

core::CountedString<80> Texte80(std::string_view t) {
    return core::CountedString<80>::from(t, core::Overflow::Cut);
}

// Position comes from values 1 and 2, rounded and clamped to ±30000, with non-finite values set to
// 0. The decimal count comes from value 3, clamped to 0..20, and is not read for code 178. An
// invalid object keeps the value text " *".
bool PrepareAffichage(Figure& f, int i, DessinObjet& d, bool& nonDessine) {
    auto& a = d.as<DessinAffichage>();
    const auto& o = f.ObjetsFigure[i];
    const auto entier = [](Real6 v) {
        return static_cast<std::int16_t>(std::isfinite(v) ? std::clamp<Real6>(Nint(v), -30000, 30000) : 0);
    };
    a.X = entier(ValeurObjet1(f, i));
    a.Y = entier(ValeurObjet2(f, i));
    const int n = o.CodeConstruction == 178 ? 0 : std::clamp<int>(entier(ValeurObjet3(f, i)), 0, 20);
    a.TexteValeur = Texte80(" *");
    const bool valide = !o.NonValide;
    const auto valeur = [&](Real6 v) { return TexteReelDecimales(v, n); };
    const auto repere = [&] {
        a.NomRepere = SansRepereUtilisateur(f) ? core::CountedString<4>{} : Nom4(f, Antecedent1(f, i));
    };
    switch (o.CodeConstruction) {
    // Each code names its antecedents and formats its value: 96 a single value, 97 a coordinate
    // pair, 98 and 99 a line equation, 174 and 175 a value with its unit, and 176 an angle with a
    // suffix byte when it is in degrees.
    case 96:
        a.Nom1 = Nom4(f, Antecedent1(f, i));
        if (valide)
            a.TexteValeur = Texte80(valeur(ValeurObjet1(f, Antecedent1(f, i))).view());
        break;
    case 97:
        a.Nom1 = Nom4(f, Antecedent2(f, i));
        repere();
        if (valide)
            a.TexteValeur = Texte80(std::string(1, '(')
                                        .append(valeur(ValeurObjet4(f, i)).view())
                                        .append(1, ',')
                                        .append(valeur(ValeurObjet5(f, i)).view())
                                        .append(1, ')'));
        break;
    case 98:
    case 99:
        a.Nom1 = Nom4(f, Antecedent2(f, i));
        a.Nom2 = o.NombreAntecedents >= 3 ? Nom4(f, Antecedent3(f, i)) : core::CountedString<4>{};
        repere();
        if (valide)
            a.TexteValeur = TexteEquationDroite(f, i);
        break;
    case 174:
    case 175:
        a.Nom1 = Nom4(f, Antecedent1(f, i));
        a.Nom2 = Nom4(f, Antecedent2(f, i));
        if (o.CodeConstruction == 175)
            a.Nom3 = Nom4(f, Antecedent3(f, i));
        a.NomRepere = SansUniteAccessible(f) ? core::CountedString<4>{} : Nom4(f, o.UniteObjet);
        if (valide)
            a.TexteValeur = Texte80(valeur(ValeurObjet4(f, i)).view());
        break;
    case 176:
        a.Nom1 = Nom4(f, Antecedent1(f, i));
        a.Nom2 = Nom4(f, Antecedent2(f, i));
        a.Nom3 = Nom4(f, Antecedent3(f, i));
        if (valide)
            a.TexteValeur =
                Texte80(valeur(ValeurObjet4(f, i)).str() + (AngleEnDegres(o) ? "\xB0" : ""));
        break;
    case 178: {
        const auto fixe = LibelleAffiche(f, i);
        std::string texte(fixe.view()), variable;
        // The text is split at the first val( into a fixed part and a variable part. When an odd
        // number of backslashes occur before it, the split moves back to the last backslash. For
        // example, ab\val(x) gives a fixed part ab and a variable part \val(x).
        auto h = texte.find("val(");
        if (h != std::string::npos) {
            int barres = 0;
            for (std::size_t k = 0; k < h; ++k)
                barres += texte[k] == '\\';
            if (barres % 2)
                h = texte.rfind('\\', h);
            variable = texte.substr(h);
            texte.resize(h);
        }
        a.TexteFixe = Texte80(texte);
        a.TexteValeur = Texte80(variable);
        if (!texte.empty())
            Mesure(a.TexteFixe.view(), a.HautTexte, a.BasTexte, a.LargeurTexte);
        if (!variable.empty()) {
            Texte t = Texte::from(variable, core::Overflow::Cut);
            bool echec = false;
            RemplacePartiesVariables(f, t, echec);
            if (echec)
                return nonDessine = true;
            a.TexteValeur = Texte80(t.view());
            Mesure(a.TexteValeur.view(), a.HautValeur, a.BasValeur, a.LargeurValeur);
        }
        // Thick lines enlarge the measured extents with the same ratios PlaceNomPoint uses for
        // filled styles.
        if (f.TraitsEpais) {
            for (auto* l : {&a.LargeurTexte, &a.LargeurValeur})
                *l = Agrandi(*l, 26, 8);
            for (auto* h2 : {&a.HautTexte, &a.BasTexte, &a.HautValeur, &a.BasValeur})
                *h2 = Agrandi(*h2, 45, 15);
        }
        // Example: tops 2 and 3 with bottoms 14 and 15 give HautMin 2 and HauteurTotale 13. The
        // width is the sum of both parts.
        a.LargeurTotale = static_cast<std::int16_t>(a.LargeurTexte + a.LargeurValeur);
        a.HautMin = std::min(a.HautTexte, a.HautValeur);
        a.HauteurTotale = static_cast<std::int16_t>(std::max(a.BasTexte, a.BasValeur) - a.HautMin);
        break;
    }
    default:
        break;
    }
    // The other codes' extents come from their layout, known now: a click on a
    // display that was never painted must not find an unset rectangle.
    if (o.CodeConstruction != 178)
        MesureAffichage(f, o.CodeConstruction, a);
    // The position is clamped so at least 10 pixels of width and 14 of height fit. When the window
    // is narrower than 10 pixels, X ends at 0. When the display zone is under 15 pixels high, Y
    // ends at 1.
    const int hz = f.HauteurZoneAffichages;
    if (a.X + 10 > f.LargeurFenetre)
        a.X = static_cast<std::int16_t>(f.LargeurFenetre - 10);
    if (a.X < 0)
        a.X = 0;
    if (a.Y + 14 > hz)
        a.Y = static_cast<std::int16_t>(hz - 14);
    if (a.Y <= 0)
        a.Y = 1;
    return true;
}

} // namespace

// Returns 0 for genres with no drawing. Genre 3 becomes an axis only for construction 111.
std::uint8_t GenreDessinObjet(const ObjetFigure& o) {
    switch (o.GenreObjet) {
    case 1: return kDessinPoint;
    case 2: case 4: return kDessinTrait;
    case 3: return o.CodeConstruction == 111 ? kDessinAxe : kDessinTrait;
    case 5: return kDessinCercle;
    case 16: return kDessinCourbe;
    case 11: case 19: return kDessinRectangle;
    case 7: return kDessinRepere;
    case 12: case 21: return kDessinPolygone;
    case 6: return kDessinArc;
    case 17: return kDessinAffichage;
    default: return 0;
    }
}

// Indexes outside 4..255, or a missing table, give null.
const DessinObjet* Dessin(const Figure& f, int i) {
    if (!f.TableDessins || i < 4 || i > 255)
        return nullptr;
    return f.TableDessins->Dessins[static_cast<std::size_t>(i)].get();
}

void InitDessins(TableDessinsFigure*& table) {
    // A fresh table, even over an old one: records and the in-place state of
    // another framing must not survive into the new one.
    LibereDessins(table);
    table = new TableDessinsFigure();
}

// Deleting a null table is harmless, so this can run before any InitDessins.
void LibereDessins(TableDessinsFigure*& table) {
    delete table;
    table = nullptr;
}

// Does nothing when there is no record. PeintObjet is called while the old record is still in its
// slot, before reset removes it.
void EffaceDessin(Figure& f, int i) {
    if (!f.TableDessins || i < 4 || i > 255)
        return;
    auto& d = f.TableDessins->Dessins[static_cast<std::size_t>(i)];
    if (!d)
        return;
    if (f.TableDessins->DessinEnPlace)
        PeintObjet(f, i);
    d.reset();
}

// Records the trace before anything else. An object that cannot be drawn, is invalid (unless it is
// a display, genre 17, which still shows " *"), is hidden by style, or is a point with neither
// mark nor shown name loses its old record. Otherwise a new record is built, published through
// DessinEnAttente during its Prepare call, and cleared again on both exits.
void CalculeDessinObjet(Figure& f, int i) {
    if (!f.TableDessins || i < 4 || i > 255)
        return;
    const auto& o = f.ObjetsFigure[static_cast<std::size_t>(i)];
    if (!EstDessinable(o))
        return;
    DessinEnAttente = nullptr;
    EnregistreTrace(f, i);
    const std::uint8_t genre = GenreDessinObjet(o);
    if (genre == 0 || (o.NonValide && o.GenreObjet != 17) || !EstDessine(o.StyleObjet) ||
        (genre == kDessinPoint && !MarqueDessinee(o.StyleObjet) && !f.NomsPointsAffiches)) {
        EffaceDessin(f, i);
        return;
    }
    auto nouveau = std::make_unique<DessinObjet>();
    auto& d = *nouveau;
    d.Style = o.StyleObjet;
    d.EstCourbe = o.EstCourbe;
    d.CadreLimite = o.CadreLimite;
    d.GenreDessin = genre;
    switch (genre) {
    case kDessinPoint: d.Contenu = DessinPoint{}; break;
    case kDessinTrait: case kDessinCercle: case kDessinRectangle: d.Contenu = DessinQuatre{}; break;
    case kDessinArc: d.Contenu = DessinArc{}; break;
    case kDessinPolygone: d.Contenu = DessinPolygone{}; break;
    case kDessinCourbe: d.Contenu = DessinCourbe{}; break;
    case kDessinRepere: d.Contenu = DessinRepere{}; break;
    case kDessinAxe: d.Contenu = DessinAxe{}; break;
    default: d.Contenu = DessinAffichage{}; break;
    }
    DessinEnAttente = &d;
    bool nonDessine = false, change = true;
    switch (genre) {
    case kDessinPoint: PreparePoint(f, i, d, nonDessine, change); break;
    case kDessinTrait:
        if (o.GenreObjet == 2)
            PrepareSegment(f, i, d, nonDessine);
        else
            PrepareDroite(f, i, d, nonDessine, o.GenreObjet == 4);
        break;
    case kDessinCercle: PrepareCercle(f, i, d, nonDessine); break;
    case kDessinArc: PrepareArc(f, i, d, nonDessine); break;
    case kDessinRectangle: PrepareRectangle(f, i, d); break;
    case kDessinPolygone: PreparePolygone(f, i, d, nonDessine); break;
    case kDessinCourbe: PrepareCourbe(f, i, d, nonDessine); break;
    case kDessinRepere: PrepareRepere(f, i, d); break;
    case kDessinAxe: PrepareAxe(f, i, d, nonDessine); break;
    default: PrepareAffichage(f, i, d, nonDessine); break;
    }
    // The slot is taken before erasing. EffaceDessin resets it, and the move below then fills it
    // again.
    auto& place = f.TableDessins->Dessins[static_cast<std::size_t>(i)];
    if (nonDessine) {
        DessinEnAttente = nullptr;
        EffaceDessin(f, i);
        return;
    }
    const bool nomDessine =
        genre == kDessinPoint && NomDessine(o.StyleObjet) && f.NomsPointsAffiches;
    // The old record goes through EffaceDessin only when something changed and the point's name is
    // drawn or the style leaves no trace. Otherwise the move replaces it without that call.
    if (change && (nomDessine || !LaisseTrace(o.StyleObjet)))
        EffaceDessin(f, i);
    place = std::move(nouveau);
    DessinEnAttente = nullptr;
}

// Clips a segment to an inclusive rectangle in place and returns false when nothing of positive
// length is left, except that a single point inside counts as visible. Vertical and horizontal
// segments are clamped directly. A segment with one end inside keeps that end. A segment with both
// ends outside keeps its two crossings with the border.
bool DecoupeSegment(Real6 xmin, Real6 xmax, Real6 ymin, Real6 ymax, Real6& x1, Real6& y1, Real6& x2,
                    Real6& y2) {
    const auto dedans = [&](Real6 x, Real6 y) {
        return x >= xmin && x <= xmax && y >= ymin && y <= ymax;
    };
    const bool in1 = dedans(x1, y1), in2 = dedans(x2, y2);
    if (x1 == x2 && y1 == y2)
        return in1;
    if (in1 && in2)
        return true;
    if (x1 == x2) {
        if (x1 < xmin || x1 > xmax)
            return false;
        y1 = std::clamp(y1, ymin, ymax);
        y2 = std::clamp(y2, ymin, ymax);
        return y1 != y2;
    }
    if (y1 == y2) {
        if (y1 < ymin || y1 > ymax)
            return false;
        x1 = std::clamp(x1, xmin, xmax);
        x2 = std::clamp(x2, xmin, xmax);
        return x1 != x2;
    }
    const Real6 ax = x1, ay = y1, dx = x2 - x1, dy = y2 - y1;
    const auto yEn = [&](Real6 x) { return ay + (x - ax) * dy / dx; };
    const auto xEn = [&](Real6 y) { return ax + (y - ay) * dx / dy; };
    // Example: rectangle 0..10 on both axes, inside (2,5) and outside (15,20). At x 10 the
    // crossing y is 14.2, which is out of range, so the top edge y 10 is used, giving (2,5) to
    // (6.33,10). If the inside point sits on the crossed side edge, only that point would remain,
    // so the result is false.
    if (in1 != in2) {
        Real6& ox = in1 ? x2 : x1;
        Real6& oy = in1 ? y2 : y1;
        const Real6 ix = in1 ? x1 : x2;
        if (ox < xmin || ox > xmax) {
            const Real6 bord = ox < xmin ? xmin : xmax;
            if (ix == bord)
                return false;
            const Real6 y = yEn(bord);
            if (y >= ymin && y <= ymax) {
                ox = bord;
                oy = y;
                return true;
            }
        }
        const Real6 e = oy < ymin ? ymin : ymax;
        ox = xEn(e);
        oy = e;
        return true;
    }
    if (std::max(x1, x2) < xmin || std::min(x1, x2) > xmax || std::max(y1, y2) < ymin ||
        std::min(y1, y2) > ymax)
        return false;
    Real6 cx[2], cy[2];
    int n = 0;
    const auto ajoute = [&](Real6 x, Real6 y) {
        if (n < 2 && !(n == 1 && cx[0] == x && cy[0] == y)) {
            cx[n] = x;
            cy[n] = y;
            ++n;
        }
    };
    // Top and bottom edges accept their corners, while side edges exclude them, and ajoute drops a
    // repeated point. A segment that only touches a corner therefore gets one crossing and is
    // rejected. Example: (-5,0) to (15,10) against 0..10 gives (0,2.5) and (10,7.5).
    for (Real6 e : {ymin, ymax}) {
        const Real6 x = xEn(e);
        if (x >= xmin && x <= xmax)
            ajoute(x, e);
    }
    for (Real6 b : {xmin, xmax}) {
        const Real6 y = yEn(b);
        if (y > ymin && y < ymax)
            ajoute(b, y);
    }
    if (n < 2)
        return false;
    // Keep the segment's direction.
    const bool inverse = (cx[1] - cx[0]) * dx + (cy[1] - cy[0]) * dy < 0;
    x1 = cx[inverse], y1 = cy[inverse], x2 = cx[!inverse], y2 = cy[!inverse];
    return true;
}

// Clips against the window bounds in figure coordinates.
bool DecoupeSegmentFenetre(const Figure& f, Real6& x1, Real6& y1, Real6& x2, Real6& y2) {
    const auto w = BordsFenetre(f);
    return DecoupeSegment(w.xmin, w.xmax, w.ymin, w.ymax, x1, y1, x2, y2);
}

// Chooses up to 10 round tick values inside [lo,hi] with 5% trimmed from each end. NaN, reversed
// and out-of-range spans return an empty graduation. The span is scaled by powers of ten until it
// lies in [5,50). The first step among 10, 5, 4, 2 and 1 that gives at least 5 multiples is taken.
// Example: 0..10 trims to 1..9, steps 10 to 2 give fewer than 5, and step 1 gives 1 to 9.
Graduation PasGraduation(Real6 lo, Real6 hi) {
    Graduation g;
    if (!(lo > -1e8) || !(hi < 1e9) || !(hi > lo))
        return g;
    Real6 d = hi - lo;
    lo += 0.05 * d;
    hi -= 0.05 * d;
    d *= 0.95;
    int e = 0;
    while (d >= 50) {
        ++e;
        d /= 10, lo /= 10, hi /= 10;
    }
    while (d < 5) {
        --e;
        d *= 10, lo *= 10, hi *= 10;
    }
    lo = std::ceil(lo);
    hi = std::floor(hi);
    if (lo <= -1e8 || hi >= 1e9)
        return g;
    // Shifts the ends by a multiple of 20 so L is non-negative before the % below. For example, lo
    // -37 gives base -40 and lo 3.
    const Real6 base = 20 * std::floor(lo / 20);
    lo -= base;
    hi -= base;
    long L = static_cast<long>(Nint(lo));
    if (L < lo)
        ++L;
    long H = static_cast<long>(Nint(hi));
    if (H > hi)
        --H;
    for (long p : {10L, 5L, 4L, 2L, 1L}) {
        // Pascal's mod keeps the dividend's sign.
        long premier = L - (L % p);
        if (premier < L)
            premier += p;
        const long dernier = H - (H % p);
        const long n = premier < dernier ? (dernier - premier) / p + 1 : 0;
        if (n < 5)
            continue;
        g.nombre = static_cast<std::uint8_t>(std::min<long>(n, 10));
        for (int k = 0; k < g.nombre; ++k) {
            Real6 v = static_cast<Real6>(premier + p * k) + base;
            for (int m = 0; m < e; ++m)
                v *= 10;
            for (int m = 0; m < -e; ++m)
                v /= 10;
            g.valeurs[static_cast<std::size_t>(k)] = v;
        }
        return g;
    }
    return g;
}

// Codes: 1 for vertical, 2 for horizontal, 3 and 4 for steep directions whose components share or
// differ in sign, 5 and 6 for shallow ones. For example, (1,2) gives 3 and (2,-1) gives 6.
std::uint8_t CodePositionMarques(Real6 dx, Real6 dy) {
    if (dx == 0)
        return 1;
    if (dy == 0)
        return 2;
    const bool meme = dx * dy > 0;
    if (std::fabs(dy) > std::fabs(dx))
        return meme ? 3 : 4;
    return meme ? 5 : 6;
}

// With a or b zero the text is X= c or Y= c, and both zero gives Y=. Code 98 writes aX +bY = c.
// Other codes write Y = mX + p with m -a/b and p c/b. A coefficient of 1 is omitted, -1 becomes a
// minus sign, and every number is cut to 10 characters.
core::CountedString<80> TexteEquationDroite(const Figure& f, int i) {
    const int n = std::clamp<int>(static_cast<int>(Nint(ValeurObjet3(f, i))), 0, 20);
    const Real6 a = ValeurObjet4(f, i), b = ValeurObjet5(f, i), c = ValeurObjet6(f, i);
    const auto ecrit = [&](Real6 v) { return TexteReelDecimales(v, n).str().substr(0, 10); };
    std::string t;
    if (a == 0 || b == 0) {
        t = (a != 0 ? "X= " : "Y= ") + ecrit(c);
        return Texte80(t);
    }
    const auto coefficient = [](const std::string& s) -> std::string {
        if (s == "1")
            return "";
        if (s == "-1")
            return "-";
        return s + " ";
    };
    if (f.ObjetsFigure[static_cast<std::size_t>(i)].CodeConstruction == 98) {
        std::string pb = coefficient(ecrit(b));
        if (pb.empty() || pb[0] != '-')
            pb = "+" + pb;
        t = coefficient(ecrit(a)) + "X " + pb + "Y" + " = " + ecrit(c);
    } else {
        // Example: a 2, b -1, c 3 with number texts 2 and -3 give Y = 2 X -3. A constant written
        // as 0 is left out.
        const std::string m = coefficient(ecrit(-a / b));
        std::string p = ecrit(c / b);
        if (p == "0")
            p.clear();
        else
            p = std::string(p[0] == '-' ? " " : " +") + p;
        t = "Y = " + m + "X" + p;
    }
    return Texte80(t);
}

// Measures the name: a label is measured by Mesure and enlarged on thick lines, more for filled
// styles, while a plain name uses TailleNom. The name is then placed by the style's above, below,
// left and right bits, where above wins over below and left over right. Example: above and
// centred, with w 20, h 10 and the point at (100,50), gives (90,36).
void PlaceNomPoint(const Figure& f, int i, DessinObjet& d) {
    auto& p = d.as<DessinPoint>();
    std::int16_t w = 0, h = 0, haut = 0;
    if (p.AvecLibelle) {
        std::int16_t bas = 0;
        Mesure(p.Texte.view(), haut, bas, w);
        h = bas;
        if (f.TraitsEpais) {
            const bool grand = EstRempli(f.ObjetsFigure[static_cast<std::size_t>(i)].StyleObjet);
            w = Agrandi(w, grand ? 26 : 14, 8);
            haut = Agrandi(haut, grand ? 45 : 18, 15);
            h = Agrandi(h, grand ? 45 : 18, 15);
        }
    } else {
        TailleNom(p.Texte.view(), w, h);
    }
    const int x = p.X, y = p.Y;
    int xn, yn;
    const auto st = d.Style;
    const bool dessus = NomAuDessus(st), dessous = !dessus && NomAuDessous(st);
    const bool gauche = NomAGauche(st), droite = !gauche && NomADroite(st);
    if (dessus || dessous) {
        xn = gauche ? x - w - 2 : droite ? x + 2 : x - w / 2;
        if (dessus)
            yn = (gauche || droite) ? y - 2 - h : y - 4 - h;
        else
            yn = (gauche || droite) ? y + 2 - haut : y + 4 - haut;
    } else if (gauche || droite) {
        xn = gauche ? x - w - 4 : x + 4;
        yn = y - h / 2;
    } else {
        // With no side chosen, the name goes right of the point in the window's right half and
        // left otherwise, and at y+2 in the lower half of the pixel rows and above the point
        // otherwise.
        xn = x > f.LargeurFenetre / 2 ? x + 2 : x - w - 2;
        yn = y > f.HauteurFenetre / 2 ? y + 2 : y - h - 2;
    }
    p.XNom = static_cast<std::int16_t>(xn);
    p.YNom = static_cast<std::int16_t>(yn);
}

} // namespace kormila
