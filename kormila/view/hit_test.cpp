#include "hit_test.h"

#include <algorithm>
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

int tolerance = 0;

// Plain Euclidean length: the pick runs it for every sample of every curve.
inline double Longueur(double dx, double dy) {
    return std::sqrt(dx * dx + dy * dy);
}
Ensemble candidats;

const ObjetFigure& O(const Figure& f, int i) {
    return f.ObjetsFigure[static_cast<std::size_t>(i)];
}
Real6 V(const Figure& f, int i, int k) {
    return ValeurObjet(f, i, k);
}

bool DansCadre(const Figure& f, int i, Real6 X, Real6 Y) {
    const int c = O(f, i).CadreLimite;
    if (c == 0)
        return true;
    return V(f, c, 1) < X && X < V(f, c, 3) && V(f, c, 2) < Y && Y < V(f, c, 4);
}

// Distance in figure units from m to the line through p along u.
Real6 DistanceDroite(Real6 mx, Real6 my, Real6 px, Real6 py, Real6 ux, Real6 uy) {
    const Real6 n = Longueur(ux, uy);
    if (n < 1e-12)
        return Longueur(mx - px, my - py);
    return std::fabs((mx - px) * uy - (my - py) * ux) / n;
}

struct Recherche {
    Figure& f;
    int x, y;
    Real6 X, Y;
    int T;

    // Keeps the nearest candidate of the genre from the first number on.
    template <class Distance>
    std::pair<int, double> Famille(std::initializer_list<int> genres, int premier, Distance d,
                                   bool arretCourbe = false) {
        int trouve = 0;
        double borne = T;
        for (int i = premier; i <= f.NombreObjets; ++i) {
            if (!candidats.test(std::size_t(i)))
                continue;
            bool bonGenre = false;
            for (int g : genres)
                bonGenre = bonGenre || O(f, i).GenreObjet == g;
            if (!bonGenre)
                continue;
            const double e = d(i);
            if (e < borne) {
                borne = e;
                trouve = i;
                if (arretCourbe && borne < T / 16.0)
                    break;
            }
        }
        return {trouve, borne};
    }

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
    double Segment(int i) {
        double ax, ay, bx, by;
        PixelPoint(f, Antecedent1(f, i), ax, ay);
        PixelPoint(f, Antecedent2(f, i), bx, by);
        return DistanceSegment(x, y, ax, ay, bx, by);
    }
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
    double Arc(int i) {
        const Real6 cx = V(f, i, 1), cy = V(f, i, 2), dx = X - cx, dy = Y - cy;
        const Real6 r = Longueur(dx, dy);
        if (r == 0)
            return T;
        const Real6 a = V(f, i, 4), b = V(f, i, 5), t = AngleDegres(dx / r, dy / r);
        if ((a <= b && a <= t && t <= b) || (a >= b && (t <= b || t >= a)))
            return std::fabs(V(f, i, 3) - r) * f.Echelle;
        return std::min(Point(Antecedent1(f, i)), Point(Antecedent2(f, i)));
    }
    double Cercle(int i) {
        return std::fabs(Longueur(X - V(f, i, 1), Y - V(f, i, 2)) - V(f, i, 3)) * f.Echelle;
    }
    double Rectangle(int i) {
        const Real6 x1 = V(f, i, 1), y1 = V(f, i, 2), x2 = V(f, i, 3), y2 = V(f, i, 4);
        return std::min({SegmentFigure(x1, y1, x2, y1), SegmentFigure(x2, y1, x2, y2),
                         SegmentFigure(x2, y2, x1, y2), SegmentFigure(x1, y2, x1, y1)});
    }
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
    double Repere(int i) {
        const Real6 ox = V(f, i, 1), oy = V(f, i, 2);
        return std::min(DistanceDroite(X, Y, ox, oy, V(f, i, 3), V(f, i, 4)),
                        DistanceDroite(X, Y, ox, oy, V(f, i, 5), V(f, i, 6))) *
               f.Echelle;
    }
};

// The kind the input box's current line accepts.
int GenreLigneCourante(const Figure& f) {
    if (!f.DialogueFigure)
        return 17;
    const auto& d = *f.DialogueFigure;
    if (d.LigneCourante >= d.LignesDialogue.size())
        return 17;
    return d.LignesDialogue[d.LigneCourante].GenreSelection;
}

} // namespace

void InitToleranceClic() {
    RECT r{};
    GetClientRect(GetDesktopWindow(), &r);
    tolerance = static_cast<int>(std::lround((r.right - r.left) * 0.03));
}

int ToleranceClic() {
    if (tolerance <= 0)
        InitToleranceClic();
    return tolerance > 0 ? tolerance : 19;
}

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

void PixelPoint(const Figure& f, int i, double& x, double& y) {
    x = XFenetre(f, ValeurObjet1(f, i));
    y = YFenetre(f, ValeurObjet2(f, i));
}

std::uint8_t ChercheObjetClique(Figure& f, int x, int y) {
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
    if (!(Dessin(f, 4) && DansCadre(f, 4, X, Y)))
        for (int i = 1; i <= 3; ++i)
            candidats.reset(std::size_t(i));
    for (int i = 4; i <= f.NombreObjets; ++i)
        if (candidats.test(std::size_t(i)) && (!Dessin(f, i) || !DansCadre(f, i, X, Y)))
            candidats.reset(std::size_t(i));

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

    Recherche r{f, x, y, X, Y, ToleranceClic()};
    const double T = r.T;
    int choisi = 0;
    double D = 2.0 * T;
    const auto [p, dp] = r.Famille({1}, 1, [&](int i) { return r.Point(i); });
    if (p != 0) {
        D = 0.4 * dp;
        choisi = p;
        if (dp < T / 4)
            return static_cast<std::uint8_t>(choisi);
    }
    using Fn = double (Recherche::*)(int);
    struct Fam {
        std::initializer_list<int> genres;
        int premier;
        Fn d;
        bool courbe;
    };
    const Fam familles[] = {
        {{2}, 9, &Recherche::Segment, false},     {{4}, 9, &Recherche::DemiDroite, false},
        {{3}, 1, &Recherche::Droite, false},      {{6}, 9, &Recherche::Arc, false},
        {{5}, 9, &Recherche::Cercle, false},      {{11, 19}, 9, &Recherche::Rectangle, false},
        {{12}, 9, &Recherche::Polygone, false},   {{16}, 9, &Recherche::Courbe, true},
        {{7}, 1, &Recherche::Repere, false},
    };
    for (const auto& fam : familles) {
        const auto [i, d] = r.Famille(fam.genres, fam.premier, [&](int k) { return (r.*fam.d)(k); },
                                      fam.courbe);
        if (i == 0)
            continue;
        if (0.95 * D > d) {
            choisi = i;
            D = d;
        }
        if (d < T / 16)
            return static_cast<std::uint8_t>(choisi);
    }
    if (choisi == 0)
        for (int i = f.NombreObjets; i >= 9; --i)
            if (candidats.test(std::size_t(i)) && O(f, i).GenreObjet == 21 &&
                (X - V(f, i, 1)) * V(f, i, 4) - (Y - V(f, i, 2)) * V(f, i, 3) < 0)
                return static_cast<std::uint8_t>(i);
    return static_cast<std::uint8_t>(choisi);
}

} // namespace kormila
