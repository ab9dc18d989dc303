#include "clipping.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "real_maths.h"

namespace kormila {

namespace {

bool Dedans(const Rectangle16& r, int x, int y) {
    return x >= r.gauche && x <= r.droite && y >= r.haut && y <= r.bas;
}

int Pixel(Real6 v) {
    return ArrondiPixel(v);
}

} // namespace

int DecoupeSegmentPixels(const Rectangle16& r, int& x1, int& y1, int& x2, int& y2) {
    const bool in1 = Dedans(r, x1, y1), in2 = Dedans(r, x2, y2);
    if (in1 && in2)
        return 1;
    if (x1 == x2 && y1 == y2)
        return 0;
    if (x1 == x2) {
        if (x1 < r.gauche || x1 > r.droite)
            return 0;
        y1 = std::clamp<int>(y1, r.haut, r.bas);
        y2 = std::clamp<int>(y2, r.haut, r.bas);
        return y1 == y2 ? 0 : 2;
    }
    if (y1 == y2) {
        if (y1 < r.haut || y1 > r.bas)
            return 0;
        x1 = std::clamp<int>(x1, r.gauche, r.droite);
        x2 = std::clamp<int>(x2, r.gauche, r.droite);
        return x1 == x2 ? 0 : 2;
    }
    if (in1 || in2) {
        const bool echange = !in1;
        if (echange)
            std::swap(x1, x2), std::swap(y1, y2);
        const long dx = long(x2) - x1, dy = long(y2) - y1;
        const auto yEn = [&](int x) { return Pixel(y1 + Real6(x - x1) * dy / dx); };
        const auto xEn = [&](int y) { return Pixel(x1 + Real6(y - y1) * dx / dy); };
        int resultat = 2;
        int e = 0;
        bool horizontal = true;
        if (x2 < r.gauche || x2 > r.droite) {
            const int bord = x2 < r.gauche ? r.gauche : r.droite;
            if (x1 == bord) {
                resultat = 0;
            } else {
                const int y = yEn(bord);
                if (y < r.haut)
                    e = r.haut;
                else if (y > r.bas)
                    e = r.bas;
                else {
                    x2 = bord, y2 = y;
                    horizontal = false;
                }
            }
        } else {
            e = y2 > r.bas ? r.bas : r.haut;
        }
        if (resultat && horizontal)
            x2 = xEn(e), y2 = e;
        if (echange)
            std::swap(x1, x2), std::swap(y1, y2);
        return resultat;
    }
    if ((x1 < r.gauche && x2 < r.gauche) || (x1 > r.droite && x2 > r.droite) ||
        (y1 < r.haut && y2 < r.haut) || (y1 > r.bas && y2 > r.bas))
        return 0;
    const long dx = long(x2) - x1, dy = long(y2) - y1;
    const auto yEn = [&](int x) { return Pixel(y1 + Real6(x - x1) * dy / dx); };
    const auto xEn = [&](int y) { return Pixel(x1 + Real6(y - y1) * dx / dy); };
    int cx[2], cy[2], n = 0;
    for (int e : {int(r.haut), int(r.bas)}) {
        const int x = xEn(e);
        if (n < 2 && x >= r.gauche && x <= r.droite)
            cx[n] = x, cy[n] = e, ++n;
    }
    if (n < 2) {
        const int y = yEn(r.gauche);
        if (y > r.haut && y < r.bas)
            cx[n] = r.gauche, cy[n] = y, ++n;
    }
    if (n == 1) {
        const int y = yEn(r.droite);
        if (y > r.haut && y < r.bas)
            cx[n] = r.droite, cy[n] = y, ++n;
    }
    if (n < 2)
        return 0;
    x1 = cx[0], y1 = cy[0], x2 = cx[1], y2 = cy[1];
    return 2;
}

int DecoupePolygone(const Pixel16* sommets, int n, const Rectangle16& r, PolygoneDecoupe& sortie) {
    sortie.nombre = 0;
    n = std::clamp(n, 0, 80);
    bool tous = n > 0;
    for (int k = 0; k < n; ++k)
        tous = tous && Dedans(r, sommets[k].x, sommets[k].y);
    if (tous)
        return 1;
    // Each edge of the polygon is cut against one side at a time, one pixel
    // inside the rectangle so that the outline stays within it.
    std::vector<std::pair<Real6, Real6>> poly, suivant;
    for (int k = 0; k < n; ++k)
        poly.emplace_back(sommets[k].x, sommets[k].y);
    const Real6 g = r.gauche + 1, d = r.droite - 1, h = r.haut + 1, b = r.bas - 1;
    const auto coupe = [&](auto dedans, auto croise) {
        suivant.clear();
        for (std::size_t k = 0; k < poly.size(); ++k) {
            const auto p = poly[k], q = poly[(k + 1) % poly.size()];
            const bool ip = dedans(p), iq = dedans(q);
            if (ip)
                suivant.push_back(p);
            if (ip != iq)
                suivant.push_back(croise(p, q));
        }
        poly.swap(suivant);
    };
    using P = std::pair<Real6, Real6>;
    const auto xCoupe = [](Real6 x) {
        return [x](P p, P q) { return P{x, p.second + (x - p.first) * (q.second - p.second) / (q.first - p.first)}; };
    };
    const auto yCoupe = [](Real6 y) {
        return [y](P p, P q) { return P{p.first + (y - p.second) * (q.first - p.first) / (q.second - p.second), y}; };
    };
    coupe([&](P p) { return p.first >= g; }, xCoupe(g));
    coupe([&](P p) { return p.first <= d; }, xCoupe(d));
    coupe([&](P p) { return p.second >= h; }, yCoupe(h));
    coupe([&](P p) { return p.second <= b; }, yCoupe(b));
    for (const auto& p : poly) {
        const Pixel16 px{static_cast<std::int16_t>(Pixel(p.first)), static_cast<std::int16_t>(Pixel(p.second))};
        if (sortie.nombre && sortie.points[static_cast<std::size_t>(sortie.nombre - 1)] == px)
            continue;
        sortie.points[static_cast<std::size_t>(std::min(sortie.nombre, 79))] = px;
        sortie.nombre = std::min(sortie.nombre + 1, 80);
    }
    if (sortie.nombre > 1 && sortie.points[0] == sortie.points[static_cast<std::size_t>(sortie.nombre - 1)])
        --sortie.nombre;
    return sortie.nombre ? 2 : 0;
}

namespace {

constexpr Real6 kDeuxPi = 2 * 3.14159265358979323846;

Real6 Angle(Real6 cx, Real6 cy, Real6 x, Real6 y) {
    Real6 a = std::atan2(cy - y, x - cx); // counterclockwise on the screen
    return a < 0 ? a + kDeuxPi : a;
}

} // namespace

void DecoupeArc(ArcDecoupe& a) {
    const auto& r = a.r;
    const auto& bx = a.boite;
    a.rienDeVisible = a.visibleEntier = false;
    a.nombreMorceaux = 0;
    a.polygone.nombre = 0;
    const int x1 = std::min(bx.gauche, bx.droite), x2 = std::max(bx.gauche, bx.droite);
    const int y1 = std::min(bx.haut, bx.bas), y2 = std::max(bx.haut, bx.bas);
    if (x2 <= r.gauche || x1 >= r.droite || y2 <= r.haut || y1 >= r.bas) {
        a.rienDeVisible = true;
        return;
    }
    if (x1 >= r.gauche && x2 <= r.droite && y1 >= r.haut && y2 <= r.bas) {
        a.visibleEntier = true;
        return;
    }
    const Real6 cx = (x1 + x2) / 2.0, cy = (y1 + y2) / 2.0;
    const Real6 rayon = (x2 + 1.5 - x1) / 2;
    const auto dansCercle = [&](int x, int y) { return std::hypot(x - cx, y - cy) <= rayon; };
    if (!a.arc && dansCercle(r.gauche, r.haut) && dansCercle(r.droite, r.haut) &&
        dansCercle(r.gauche, r.bas) && dansCercle(r.droite, r.bas)) {
        // The outline passes outside the clip: a disc covers it, a circle shows nothing.
        a.rienDeVisible = !a.rempli;
        if (a.rempli) {
            const auto g = static_cast<std::int16_t>(r.gauche + 1), d = static_cast<std::int16_t>(r.droite - 1);
            const auto h = static_cast<std::int16_t>(r.haut + 1), b = static_cast<std::int16_t>(r.bas - 1);
            a.polygone.nombre = 4;
            a.polygone.points[0] = {g, h};
            a.polygone.points[1] = {g, b};
            a.polygone.points[2] = {d, b};
            a.polygone.points[3] = {d, h};
        }
        return;
    }
    // The angles where the circle meets the sides' lines split it into runs that
    // lie wholly inside or wholly outside the rectangle.
    std::vector<Real6> angles{0, kDeuxPi};
    const auto coupeLigne = [&](bool verticale, Real6 c) {
        const Real6 dist = verticale ? c - cx : c - cy;
        const Real6 q = rayon * rayon - dist * dist;
        if (q <= 0)
            return;
        const Real6 s = std::sqrt(q);
        for (Real6 v : {-s, s})
            angles.push_back(verticale ? Angle(cx, cy, c, cy + v) : Angle(cx, cy, cx + v, c));
    };
    coupeLigne(true, r.gauche);
    coupeLigne(true, r.droite);
    coupeLigne(false, r.haut);
    coupeLigne(false, r.bas);
    Real6 debut = 0, etendue = kDeuxPi;
    if (a.arc) {
        debut = Angle(cx, cy, a.debut.x, a.debut.y);
        etendue = Angle(cx, cy, a.fin.x, a.fin.y) - debut;
        if (etendue <= 0)
            etendue += kDeuxPi;
        for (Real6 t : {debut, std::fmod(debut + etendue, kDeuxPi)})
            angles.push_back(t);
    }
    std::sort(angles.begin(), angles.end());
    const auto pointA = [&](Real6 t) {
        return std::pair<Real6, Real6>{cx + rayon * std::cos(t), cy - rayon * std::sin(t)};
    };
    const auto dansArc = [&](Real6 t) {
        Real6 u = t - debut;
        if (u < 0)
            u += kDeuxPi;
        return !a.arc || u <= etendue;
    };
    const auto visible = [&](Real6 t) {
        const auto p = pointA(t);
        return p.first >= r.gauche && p.first <= r.droite && p.second >= r.haut && p.second <= r.bas &&
               dansArc(t);
    };
    std::vector<std::pair<Real6, Real6>> runs;
    for (std::size_t k = 0; k + 1 < angles.size(); ++k) {
        const Real6 t0 = angles[k], t1 = angles[k + 1];
        if (t1 - t0 < 1e-12 || !visible((t0 + t1) / 2))
            continue;
        if (!runs.empty() && std::fabs(runs.back().second - t0) < 1e-12)
            runs.back().second = t1;
        else
            runs.emplace_back(t0, t1);
    }
    if (runs.size() > 1 && runs.front().first < 1e-12 && runs.back().second > kDeuxPi - 1e-12) {
        runs.front().first = runs.back().first - kDeuxPi;
        runs.pop_back();
    }
    if (runs.size() == 1 && runs.front().second - runs.front().first > kDeuxPi - 1e-9 && !a.arc) {
        a.visibleEntier = true;
        return;
    }
    const auto px = [&](Real6 t) {
        const auto p = pointA(t);
        return Pixel16{static_cast<std::int16_t>(Pixel(p.first)), static_cast<std::int16_t>(Pixel(p.second))};
    };
    for (const auto& run : runs) {
        if (a.nombreMorceaux >= int(a.morceaux.size()))
            break;
        auto& m = a.morceaux[static_cast<std::size_t>(a.nombreMorceaux)];
        m = {px(run.first), px(run.second)};
        if (std::abs(m[0].x - m[1].x) < 2 && std::abs(m[0].y - m[1].y) < 2 && run.second - run.first < 1)
            continue;
        ++a.nombreMorceaux;
    }
    if (a.rempli) {
        // The disc or sector as a polygon of at most 72 points, clipped; the
        // chords of the pieces fill what lies between it and the outline.
        std::array<Pixel16, 80> forme{};
        int n = 0;
        const int pas = 70;
        if (a.arc)
            forme[static_cast<std::size_t>(n++)] = {static_cast<std::int16_t>(Pixel(cx)), static_cast<std::int16_t>(Pixel(cy))};
        for (int k = 0; k <= pas; ++k) {
            const Real6 t = debut + etendue * k / pas;
            forme[static_cast<std::size_t>(n++)] = px(t);
        }
        if (!a.arc)
            --n;
        const int resultat = DecoupePolygone(forme.data(), n, r, a.polygone);
        if (resultat == 1) {
            a.polygone.nombre = n;
            std::copy_n(forme.begin(), n, a.polygone.points.begin());
        }
    }
    a.rienDeVisible = a.nombreMorceaux == 0 && a.polygone.nombre == 0;
}

} // namespace kormila
