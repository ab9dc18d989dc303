/*
 * Finds the object that a click at window pixel (x, y) designates. ChercheObjetClique first builds
 * the candidate set for the current selection kind. It drops candidates that are not drawn or
 * whose bounding frame does not contain the click's figure position. In the top display zone it
 * then looks only for a display box under the click; elsewhere it hands the survivors to
 * Recherche. Recherche sorts candidates into ten families and measures each family with its own
 * pixel-distance method, and ChercheObjetClique weighs the family winners, favouring points and
 * stopping early on a very close hit. The candidate set and the tolerance are file-level state
 * that lasts between calls.
 */
#include "hit_test.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>

#include "accessors.h"
#include "drawing_records.h"
#include "real_maths.h"
#include "selection.h"
#include "style.h"
#include "win16/user.h"

#include "kormila/dialog_description.h"

namespace kormila {

namespace {

// Pick tolerance in pixels; 0 means it has not been read yet, so ToleranceClic reads it on first
// use.
int tolerance = 0;

// Plain Euclidean length: the pick runs it for every sample of every curve.
inline double Longueur(double dx, double dy) {
    return std::sqrt(dx * dx + dy * dy);
}
// Candidate objects, indexed by object number. The set lasts between calls: in a modal window
// whose selection mode is not 1 to 3, ChercheObjetClique reuses the set left by the previous call
// instead of rebuilding it, and narrows it further in place.
Ensemble candidats;

const ObjetFigure& O(const Figure& f, int i) {
    return f.ObjetsFigure[static_cast<std::size_t>(i)];
}
Real6 V(const Figure& f, int i, int k) {
    return ValeurObjet(f, i, k);
}

// True when object i has no bounding frame (CadreLimite 0), or when X lies strictly between the
// frame's values 1 and 3 and Y strictly between its values 2 and 4.
bool DansCadre(const Figure& f, int i, Real6 X, Real6 Y) {
    const int c = O(f, i).CadreLimite;
    if (c == 0)
        return true;
    return V(f, c, 1) < X && X < V(f, c, 3) && V(f, c, 2) < Y && Y < V(f, c, 4);
}

// Distance in figure units from m to the line through p along u.
Real6 DistanceDroite(Real6 mx, Real6 my, Real6 px, Real6 py, Real6 ux, Real6 uy) {
    // Divides the cross product of m - p with u by the length of u. A direction shorter than 1e-12
    // falls back to the distance to p, so nothing divides by zero. Example: m (0,2), p (0,0), u
    // (3,0) gives |0·0 - 2·3| / 3 = 2.
    const Real6 n = Longueur(ux, uy);
    if (n < 1e-12)
        return Longueur(mx - px, my - py);
    return std::fabs((mx - px) * uy - (my - py) * ux) / n;
}

// Holds the state of one pick: the figure, the click in pixels (x, y) and in figure units (X, Y),
// the tolerance T, and the candidates grouped by family. Every distance method returns pixels,
// either measured between pixel positions or as a figure-unit distance multiplied by f.Echelle.
struct Recherche {
    Figure& f;
    int x, y;
    Real6 X, Y;
    int T;

    // The candidates of each family, in increasing number from its first one,
    // sorted out in one pass: index 0 points, 1 segments ... 9 frames.
    std::array<std::array<std::uint8_t, 256>, 10> liste{};
    std::array<int, 10> nombre{};

    // Sorts candidates into the family lists in increasing object order. Genres 1, 3 and 7 are
    // taken from object 1 on, the other listed genres only from object 9, and any unlisted genre
    // is skipped.
    void Trie() {
        for (int i = 1; i <= f.NombreObjets; ++i) {
            if (!candidats.test(std::size_t(i)))
                continue;
            int k = -1;
            switch (O(f, i).GenreObjet) {
            case 1: k = 0; break;
            case 2: k = i >= 9 ? 1 : -1; break;
            case 4: k = i >= 9 ? 2 : -1; break;
            case 3: k = 3; break;
            case 6: k = i >= 9 ? 4 : -1; break;
            case 5: k = i >= 9 ? 5 : -1; break;
            case 11: case 19: k = i >= 9 ? 6 : -1; break;
            case 12: k = i >= 9 ? 7 : -1; break;
            case 16: k = i >= 9 ? 8 : -1; break;
            case 7: k = 9; break;
            default: break;
            }
            if (k >= 0)
                liste[std::size_t(k)][std::size_t(nombre[std::size_t(k)]++)] = static_cast<std::uint8_t>(i);
        }
    }

    // Keeps the family's nearest candidate strictly under the bound, which
    // starts at the tolerance and shrinks to each kept distance.
    template <class Distance>
    std::pair<int, double> Famille(int famille, Distance d, bool arretCourbe = false) {
        int trouve = 0;
        // Example with T 19: distances 25, 12, 15, 8 keep the second (bound 12), pass over 15,
        // then keep the fourth, so the result is (its number, 8). With no candidate under T the
        // result is (0, T).
        double borne = T;
        const auto& l = liste[std::size_t(famille)];
        for (int k = 0; k < nombre[std::size_t(famille)]; ++k) {
            const int i = l[std::size_t(k)];
            const double e = d(i);
            if (e < borne) {
                borne = e;
                trouve = i;
                // With arretCourbe set, a hit under T/16 (about 1.2 pixels when T is 19) ends the
                // scan early, because no later candidate could matter to the caller's early
                // return.
                if (arretCourbe && borne < T / 16.0)
                    break;
            }
        }
        return {trouve, borne};
    }

    // Converts a figure point to window pixels into px and py, and returns its pixel distance from
    // the click.
    double Pixel(Real6 fx, Real6 fy, double& px, double& py) {
        px = XFenetre(f, fx);
        py = YFenetre(f, fy);
        return Longueur(x - px, y - py);
    }

    double SegmentFigure(Real6 ax, Real6 ay, Real6 bx, Real6 by) {
        return DistanceSegment(x, y, XFenetre(f, ax), YFenetre(f, ay), XFenetre(f, bx), YFenetre(f, by));
    }

    double Point(int i) {
        double px, py;
        PixelPoint(f, i, px, py);
        return Longueur(x - px, y - py);
    }
    // The segment's end points are its antecedents 1 and 2, converted to pixels through
    // PixelPoint.
    double Segment(int i) {
        double ax, ay, bx, by;
        PixelPoint(f, AntecedentOuRien(f, i, 1), ax, ay);
        PixelPoint(f, AntecedentOuRien(f, i, 2), bx, by);
        return DistanceSegment(x, y, ax, ay, bx, by);
    }
    // Treats the object as a half-line from (V1, V2) along (V3, V4). When the click projects
    // forward of the origin, the perpendicular distance counts; otherwise the pixel distance to
    // the origin itself counts.
    double DemiDroite(int i) {
        const Real6 px = V(f, i, 1), py = V(f, i, 2), ux = V(f, i, 3), uy = V(f, i, 4);
        if ((X - px) * ux + (Y - py) * uy > 0)
            return DistanceDroite(X, Y, px, py, ux, uy) * f.Echelle;
        double a, b;
        return Pixel(px, py, a, b);
    }
    double Droite(int i) {
        return DistanceDroite(X, Y, V(f, i, 1), V(f, i, 2), V(f, i, 3), V(f, i, 4)) * f.Echelle;
    }
    // Tests the click's angle t about the centre against the range from value 4 to value 5. A
    // range with a > b wraps, so a = 300, b = 60 accepts t = 330 and t = 20. Inside the range the
    // gap to the radius (value 3) counts; outside it the nearer end antecedent counts. A click
    // exactly on the centre, or an arc missing either antecedent, scores T, which never passes the
    // strict bound.
    double Arc(int i) {
        const Real6 cx = V(f, i, 1), cy = V(f, i, 2), dx = X - cx, dy = Y - cy;
        const Real6 r = Longueur(dx, dy);
        if (r == 0)
            return T;
        const Real6 a = V(f, i, 4), b = V(f, i, 5), t = AngleDegres(dx / r, dy / r);
        if ((a <= b && a <= t && t <= b) || (a >= b && (t <= b || t >= a)))
            return std::fabs(V(f, i, 3) - r) * f.Echelle;
        const int a1 = AntecedentOuRien(f, i, 1), a2 = AntecedentOuRien(f, i, 2);
        if (a1 == 0 || a2 == 0)
            return T;
        return std::min(Point(a1), Point(a2));
    }
    // Uses |distance to the centre - radius| in pixels, so clicks inside and outside the circle
    // count alike.
    double Cercle(int i) {
        return std::fabs(Longueur(X - V(f, i, 1), Y - V(f, i, 2)) - V(f, i, 3)) * f.Echelle;
    }
    // Builds the four sides from the corners (V1, V2) and (V3, V4), measures each in pixels, and
    // keeps the nearest side.
    double Rectangle(int i) {
        const Real6 x1 = V(f, i, 1), y1 = V(f, i, 2), x2 = V(f, i, 3), y2 = V(f, i, 4);
        return std::min({SegmentFigure(x1, y1, x2, y1), SegmentFigure(x2, y1, x2, y2),
                         SegmentFigure(x2, y2, x1, y2), SegmentFigure(x1, y2, x1, y1)});
    }
    // Uses the drawn vertices, already in pixels, and closes the outline from the last vertex back
    // to the first. It takes no more vertices than both NombreSommets and the stored count allow.
    // Without a polygon drawing it scores T + 10, which is above any bound.
    double Polygone(int i) {
        const DessinObjet* d = Dessin(f, i);
        double m = T + 10;
        if (!d || !std::holds_alternative<DessinPolygone>(d->Contenu))
            return m;
        const auto& p = d->as<DessinPolygone>();
        const int n = std::min<int>(p.NombreSommets, int(p.Sommets.size()));
        for (int k = 0; k < n; ++k) {
            const auto& a = p.Sommets[std::size_t(k)];
            const auto& b = p.Sommets[std::size_t((k + 1) % n)];
            m = std::min(m, DistanceSegment(x, y, a.x, a.y, b.x, b.y));
        }
        return m;
    }
    // Walks the n traced samples (n is value 2, rounded) that start at PremierPoint in the
    // figure's point block. A sample counts by its own distance when it is the first, when the
    // style leaves points unjoined, or when it starts a piece; otherwise the segment from the
    // previous sample counts. An index outside 1..kLimitePoints ends the walk.
    double Courbe(int i) {
        const auto& o = O(f, i);
        const long n = std::lround(V(f, i, 2));
        double m = T;
        if (!f.BlocPoints || o.PremierPoint == 0)
            return m;
        const bool separes = PointsNonLies(o.StyleObjet);
        for (long k = 0; k < n; ++k) {
            const std::size_t j = o.PremierPoint + std::size_t(k);
            if (j < 1 || j > kLimitePoints)
                break;
            const PointTrace& p = f.BlocPoints[j - 1];
            const double px = XPointTrace(p), py = YPointTrace(p);
            if (k == 0 || separes || DebutMorceauTrace(p)) {
                m = std::min(m, Longueur(x - px, y - py));
            } else {
                const PointTrace& q = f.BlocPoints[j - 2];
                const double qx = XPointTrace(q), qy = YPointTrace(q);
                // A piece whose box lies farther than the best so far cannot beat it.
                if (std::min(px, qx) - x >= m || x - std::max(px, qx) >= m ||
                    std::min(py, qy) - y >= m || y - std::max(py, qy) >= m)
                    continue;
                m = std::min(m, DistanceSegment(x, y, qx, qy, px, py));
            }
        }
        return m;
    }
    // Takes the nearer of the two full lines through the origin (V1, V2), one along (V3, V4) and
    // one along (V5, V6).
    double Repere(int i) {
        const Real6 ox = V(f, i, 1), oy = V(f, i, 2);
        return std::min(DistanceDroite(X, Y, ox, oy, V(f, i, 3), V(f, i, 4)),
                        DistanceDroite(X, Y, ox, oy, V(f, i, 5), V(f, i, 6))) *
               f.Echelle;
    }
};

// The kind the input box's current line accepts.
int GenreLigneCourante(const Figure& f) {
    // Falls back to 17, the kind used outside modal windows, when there is no dialogue or its
    // current line is out of range.
    if (!f.DialogueFigure)
        return 17;
    const auto& d = *f.DialogueFigure;
    if (d.LigneCourante >= d.LignesDialogue.size())
        return 17;
    return d.LignesDialogue[d.LigneCourante].GenreSelection;
}

} // namespace

// Sets the tolerance to 3% of the desktop client width, rounded: a 1280-pixel desktop gives 38.
void InitToleranceClic() {
    RECT r{};
    GetClientRect(GetDesktopWindow(), &r);
    tolerance = static_cast<int>(std::lround((r.right - r.left) * 0.03));
}

// Retries the read while the stored value is not positive, and uses 19 pixels if it stays so.
int ToleranceClic() {
    if (tolerance <= 0)
        InitToleranceClic();
    return tolerance > 0 ? tolerance : 19;
}

// Runs the projection tests first. When m lies behind a or beyond b along ab, the distance to that
// end point counts; otherwise the perpendicular distance counts. A zero-length segment is treated
// as a point. Example: a (0,0), b (10,0), m (15,3): (15-10)·10 > 0, so the result is the distance
// to b, √34 ≈ 5.83.
double DistanceSegment(double mx, double my, double ax, double ay, double bx, double by) {
    const double ux = bx - ax, uy = by - ay;
    if (ux == 0 && uy == 0)
        return Longueur(mx - ax, my - ay);
    if ((mx - ax) * ux + (my - ay) * uy < 0)
        return Longueur(mx - ax, my - ay);
    if ((mx - bx) * ux + (my - by) * uy > 0)
        return Longueur(mx - bx, my - by);
    return std::fabs((mx - ax) * uy - (my - ay) * ux) / Longueur(ux, uy);
}

// Guards Antecedent against any k outside 1..NombreAntecedents.
int AntecedentOuRien(const Figure& f, int i, int k) {
    return k >= 1 && k <= O(f, i).NombreAntecedents ? Antecedent(f, i, k) : 0;
}

void PixelPoint(const Figure& f, int i, double& x, double& y) {
    x = XFenetre(f, ValeurObjet1(f, i));
    y = YFenetre(f, ValeurObjet2(f, i));
}

std::uint8_t ChercheObjetClique(Figure& f, int x, int y) {
    // Starts with kind 17 and a fresh candidate set. In a modal window, mode 1 takes the kind of
    // the input box's current line, mode 2 takes the kind from SelectionSelonStyle, mode 3 keeps
    // 17, and any other mode keeps the previous set.
    int genre = 17;
    bool garde = false;
    if (f.FenetreModale) {
        switch (f.ModeSelection) {
        case 1: genre = GenreLigneCourante(f); break;
        case 2: genre = SelectionSelonStyle(f); break;
        case 3: genre = 17; break;
        default: garde = true; break;
        }
    }
    if (!garde)
        candidats = ConstruitSelection(f, genre);
    const Real6 X = XFigure(f, static_cast<std::int16_t>(x)), Y = YFigure(f, static_cast<std::int16_t>(y));
    // Objects 1 to 3 stay pickable only when object 4 is drawn and the click lies inside its
    // frame. Each later candidate must itself be drawn and contain the click within its frame.
    if (!(Dessin(f, 4) && DansCadre(f, 4, X, Y)))
        for (int i = 1; i <= 3; ++i)
            candidats.reset(std::size_t(i));
    for (int i = 4; i <= f.NombreObjets; ++i)
        if (candidats.test(std::size_t(i)) && (!Dessin(f, i) || !DansCadre(f, i, X, Y)))
            candidats.reset(std::size_t(i));

    // A click in the top display zone considers only genre-17 display boxes, newest first from
    // NombreObjets down to 9. It returns the first box that strictly contains the click, or 0;
    // geometric objects there are never picked.
    if (f.HauteurZoneAffichages > 0 && y < f.HauteurZoneAffichages) {
        for (int i = f.NombreObjets; i >= 9; --i) {
            const DessinObjet* d = Dessin(f, i);
            if (!candidats.test(std::size_t(i)) || O(f, i).GenreObjet != 17 || !d ||
                !std::holds_alternative<DessinAffichage>(d->Contenu))
                continue;
            const auto& a = d->as<DessinAffichage>();
            if (a.X < x && x < a.X + a.LargeurTotale && a.Y < y && y < a.Y + a.HauteurTotale)
                return static_cast<std::uint8_t>(i);
        }
        return 0;
    }

    // Tries points first. A point within T/4 wins at once, and any point found lowers the bar to
    // 0.4 times its distance. Example with T 20: a point at 10 pixels sets D to 4, so a later
    // segment must come under 0.95·4 = 3.8 pixels to replace it. With no point, D stays at 2T, so
    // the first family winner found is always taken.
    Recherche r{f, x, y, X, Y, ToleranceClic()};
    r.Trie();
    const double T = r.T;
    int choisi = 0;
    double D = 2.0 * T;
    const auto [p, dp] = r.Famille(0, [&](int i) { return r.Point(i); });
    if (p != 0) {
        D = 0.4 * dp;
        choisi = p;
        if (dp < T / 4)
            return static_cast<std::uint8_t>(choisi);
    }
    using Fn = double (Recherche::*)(int);
    // Families 1 to 9 in their order of search.
    const Fn familles[] = {&Recherche::Segment, &Recherche::DemiDroite, &Recherche::Droite,
                           &Recherche::Arc,     &Recherche::Cercle,     &Recherche::Rectangle,
                           &Recherche::Polygone, &Recherche::Courbe,    &Recherche::Repere};
    // A later family replaces the choice only when it is more than 5% nearer, so near ties keep
    // the earlier family. A family winner under T/16 ends the search with the current choice.
    // Family 8 also stops its own scan at that threshold.
    for (int k = 1; k <= 9; ++k) {
        const Fn distance = familles[k - 1];
        const auto [i, d] = r.Famille(k, [&](int j) { return (r.*distance)(j); }, k == 8);
        if (i == 0)
            continue;
        if (0.95 * D > d) {
            choisi = i;
            D = d;
        }
        if (d < T / 16)
            return static_cast<std::uint8_t>(choisi);
    }
    // When nothing lies within tolerance, returns the newest genre-21 candidate for which the
    // cross product of (X - V1, Y - V2) with (V3, V4) is negative.
    if (choisi == 0)
        for (int i = f.NombreObjets; i >= 9; --i)
            if (candidats.test(std::size_t(i)) && O(f, i).GenreObjet == 21 &&
                (X - V(f, i, 1)) * V(f, i, 4) - (Y - V(f, i, 2)) * V(f, i, 3) < 0)
                return static_cast<std::uint8_t>(i);
    return static_cast<std::uint8_t>(choisi);
}

} // namespace kormila
