#include "clipping.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "real_maths.h"
#include "win16/gdi.h"

namespace kormila {

namespace {

// Sides in the order their numbers are stored in the walk's table.
enum Cote { kAucun = 0, kHaut = 1, kGauche = 2, kBas = 3, kDroite = 4 };

bool Dedans(const Rectangle16& r, int x, int y) {
    return x >= r.gauche && x <= r.droite && y >= r.haut && y <= r.bas;
}

Pixel16 P16(int x, int y) {
    return {static_cast<std::int16_t>(std::clamp(x, -32768, 32767)),
            static_cast<std::int16_t>(std::clamp(y, -32768, 32767))};
}

// Segments may come scaled past 16 bits.
struct Pt {
    int x = 0, y = 0;
    Pt() = default;
    Pt(int x_, int y_) : x(x_), y(y_) {}
    Pt(Pixel16 p) : x(p.x), y(p.y) {}
    operator Pixel16() const { return P16(x, y); }
};

// The line through a base point, with its x at a y and its y at an x rounded
// to pixels from that base (never called along a direction it does not move in).
struct Droite {
    int x0, y0;
    long dx, dy;
    Droite(Pt base, Pt vers) : x0(base.x), y0(base.y), dx(long(vers.x) - base.x), dy(long(vers.y) - base.y) {}
    int yEn(int x) const { return ArrondiPixel(y0 + Real6(x - x0) * Real6(dy) / Real6(dx)); }
    int xEn(int y) const { return ArrondiPixel(x0 + Real6(y - y0) * Real6(dx) / Real6(dy)); }
};

struct Croisement {
    Pt p;
    int cote = kAucun;
    bool aLExtremite = false; // the inside end already lies on that side
};

// Where a segment from an inside end to an outside one leaves the rectangle,
// exactly on one of its sides.
Croisement Sortie(const Rectangle16& r, Pt dedans, Pt dehors) {
    const Droite d(dedans, dehors);
    if (dehors.x < r.gauche || dehors.x > r.droite) {
        const bool aGauche = dehors.x < r.gauche;
        const int bord = aGauche ? r.gauche : r.droite;
        const int cote = aGauche ? kGauche : kDroite;
        if (dedans.x == bord)
            return {dedans, cote, true};
        const int y = d.yEn(bord);
        if (y < r.haut)
            return {Pt(d.xEn(r.haut), r.haut), kHaut};
        if (y > r.bas)
            return {Pt(d.xEn(r.bas), r.bas), kBas};
        return {Pt(bord, y), cote};
    }
    const bool enBas = dehors.y > r.bas;
    const int e = enBas ? r.bas : r.haut;
    return {Pt(d.xEn(e), e), enBas ? kBas : kHaut};
}

// Both ends outside (and neither level nor upright): the line's crossings with
// the sides, at most two, looked for on the top, the bottom, the left and then,
// only after one was found, the right. decale puts each one pixel inside.
int DeuxCroisements(const Rectangle16& r, Pt p, Pt q, int decale, Croisement (&c)[2]) {
    const Droite d(p, q);
    int n = 0;
    for (const auto& [e, cote, sens] : {std::tuple{int(r.haut), kHaut, 1}, std::tuple{int(r.bas), kBas, -1}}) {
        const int x = d.xEn(e);
        if (n < 2 && x >= r.gauche && x <= r.droite) {
            const int y = e + sens * decale;
            c[n++] = {decale ? Pt(d.xEn(y), y) : Pt(x, e), cote};
        }
    }
    for (const auto& [e, cote, sens] : {std::tuple{int(r.gauche), kGauche, 1}, std::tuple{int(r.droite), kDroite, -1}}) {
        if (n == 2 || (cote == kDroite && n == 0))
            break;
        const int y = d.yEn(e);
        if (y > r.haut && y < r.bas) {
            const int x = e + sens * decale;
            c[n++] = {decale ? Pt(x, d.yEn(x)) : Pt(e, y), cote};
        }
    }
    return n;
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
    const Pt p(x1, y1), q(x2, y2);
    if (in1 || in2) {
        const Croisement c = in1 ? Sortie(r, p, q) : Sortie(r, q, p);
        if (c.aLExtremite)
            return 0;
        (in1 ? x2 : x1) = c.p.x;
        (in1 ? y2 : y1) = c.p.y;
        return 2;
    }
    if ((x1 < r.gauche && x2 < r.gauche) || (x1 > r.droite && x2 > r.droite) ||
        (y1 < r.haut && y2 < r.haut) || (y1 > r.bas && y2 > r.bas))
        return 0;
    Croisement c[2];
    if (DeuxCroisements(r, p, q, 0, c) < 2)
        return 0;
    x1 = c[0].p.x, y1 = c[0].p.y, x2 = c[1].p.x, y2 = c[1].p.y;
    return 2;
}

namespace {

// The corners one pixel inside, and exactly on them.
enum Coin { kHautGauche, kHautDroite, kBasDroite, kBasGauche };

Pixel16 CoinDedans(const Rectangle16& r, int coin) {
    switch (coin) {
    case kHautGauche: return P16(r.gauche + 1, r.haut + 1);
    case kHautDroite: return P16(r.droite - 1, r.haut + 1);
    case kBasDroite: return P16(r.droite - 1, r.bas - 1);
    default: return P16(r.gauche + 1, r.bas - 1);
    }
}

Pixel16 CoinExact(const Rectangle16& r, int coin) {
    switch (coin) {
    case kHautGauche: return P16(r.gauche, r.haut);
    case kHautDroite: return P16(r.droite, r.haut);
    case kBasDroite: return P16(r.droite, r.bas);
    default: return P16(r.gauche, r.bas);
    }
}

// Leaving side, entering side: the corner tested, then the corners added on the
// way round inside the polygon when it lies in the polygon, and when it does not.
struct LigneCoins {
    int sortie, entree, test;
    std::array<int, 3> oui;
    int nOui;
    std::array<int, 3> non;
    int nNon;
};
constexpr int HG = kHautGauche, HD = kHautDroite, BD = kBasDroite, BG = kBasGauche;
constexpr LigneCoins kTableCoins[] = {
    {kHaut, kGauche, HG, {HG}, 1, {HD, BD, BG}, 3},
    {kHaut, kBas, HG, {HG, BG}, 2, {HD, BD}, 2},
    {kHaut, kDroite, HD, {HD}, 1, {HG, BG, BD}, 3},
    {kGauche, kHaut, HG, {HG}, 1, {BG, BD, HD}, 3},
    {kGauche, kBas, BG, {BG}, 1, {HG, HD, BD}, 3},
    {kGauche, kDroite, BG, {BG, BD}, 2, {HG, HD}, 2},
    {kBas, kHaut, BD, {BD, HD}, 2, {BG, HG}, 2},
    {kBas, kGauche, BG, {BG}, 1, {BD, HD, HG}, 3},
    {kBas, kDroite, BD, {BD}, 1, {BG, HG, HD}, 3},
    {kDroite, kHaut, HD, {HD}, 1, {BD, BG, HG}, 3},
    {kDroite, kGauche, HD, {HD, HG}, 2, {BD, BG}, 2},
    {kDroite, kBas, BD, {BD}, 1, {HD, HG, BG}, 3},
};

// The walk of a polygon's edges against the rectangle.
struct Marche {
    const Rectangle16& r;
    std::array<bool, 4> coinDansPolygone;
    PolygoneDecoupe& sortie;
    int coteSorti = kAucun;     // where the polygon last left, until it comes back
    int premiereEntree = kAucun; // an entry made before any leaving

    void ajoute(Pixel16 q) {
        auto& pts = sortie.points;
        if (sortie.nombre) {
            Pixel16& dernier = pts[static_cast<std::size_t>(sortie.nombre - 1)];
            if (dernier == q)
                return;
            // Only the exact corner of a corner and its inside neighbour.
            for (int c = 0; c < 4; ++c) {
                const Pixel16 exact = CoinExact(r, c), dedans = CoinDedans(r, c);
                if (dernier == exact && q == dedans)
                    return;
                if (dernier == dedans && q == exact) {
                    dernier = q;
                    return;
                }
            }
        }
        pts[static_cast<std::size_t>(std::min(sortie.nombre, int(pts.size()) - 1))] = q;
        sortie.nombre = std::min(sortie.nombre + 1, int(pts.size()));
    }

    void coins(int sorti, int entree) {
        for (const LigneCoins& l : kTableCoins)
            if (l.sortie == sorti && l.entree == entree) {
                const bool oui = coinDansPolygone[static_cast<std::size_t>(l.test)];
                const auto& liste = oui ? l.oui : l.non;
                for (int k = 0; k < (oui ? l.nOui : l.nNon); ++k)
                    ajoute(CoinDedans(r, liste[static_cast<std::size_t>(k)]));
            }
    }

    void entre(int cote) {
        if (coteSorti != kAucun) {
            coins(coteSorti, cote);
            coteSorti = kAucun;
        } else if (premiereEntree == kAucun && sortie.nombre == 0) {
            premiereEntree = cote;
        }
    }

    void sort(int cote) { coteSorti = cote; }

    void ferme() {
        if (coteSorti != kAucun && premiereEntree != kAucun)
            coins(coteSorti, premiereEntree);
    }

    // An edge from p to q; versPremier when q is the polygon's first vertex.
    void arete(Pixel16 p, Pixel16 q, bool versPremier) {
        const bool inP = Dedans(r, p.x, p.y), inQ = Dedans(r, q.x, q.y);
        if (inP && inQ) {
            ajoute(p);
            if (!versPremier)
                ajoute(q);
            return;
        }
        if (p.x == q.x || p.y == q.y) {
            aligne(p, q, inP, inQ, versPremier);
            return;
        }
        if (inP || inQ) {
            const Croisement c = inP ? Sortie(r, p, q) : Sortie(r, q, p);
            if (inP) {
                ajoute(p);
                ajoute(c.p);
                sort(c.cote);
            } else {
                entre(c.cote);
                ajoute(c.p);
                if (!versPremier)
                    ajoute(q);
            }
            return;
        }
        if ((p.x < r.gauche && q.x < r.gauche) || (p.x > r.droite && q.x > r.droite) ||
            (p.y < r.haut && q.y < r.haut) || (p.y > r.bas && q.y > r.bas))
            return;
        Croisement c[2];
        if (DeuxCroisements(r, p, q, 1, c) < 2)
            return;
        // The crossing nearer the first end is where the edge comes in.
        const auto distance = [&](Pt m) { return std::hypot(Real6(m.x - p.x), Real6(m.y - p.y)); };
        if (distance(c[1].p) < distance(c[0].p))
            std::swap(c[0], c[1]);
        entre(c[0].cote);
        ajoute(c[0].p);
        ajoute(c[1].p);
        sort(c[1].cote);
    }

    // An upright or level edge: brought inside one pixel from the sides it crosses.
    void aligne(Pixel16 p, Pixel16 q, bool inP, bool inQ, bool versPremier) {
        const bool upright = p.x == q.x;
        const int fixe = upright ? p.x : p.y;
        const int bas = upright ? r.gauche : r.haut, haut = upright ? r.droite : r.bas;
        if (fixe < bas || fixe > haut)
            return;
        const int lo = upright ? r.haut : r.gauche, hi = upright ? r.bas : r.droite;
        const auto ramene = [&](int v) { return v <= lo ? lo + 1 : v >= hi ? hi - 1 : v; };
        const int a = ramene(upright ? p.y : p.x), b = ramene(upright ? q.y : q.x);
        if (a == b)
            return;
        const int coteLo = upright ? kHaut : kGauche, coteHi = upright ? kBas : kDroite;
        const auto point = [&](int v) { return upright ? P16(fixe, v) : P16(v, fixe); };
        if (!inP)
            entre(a == lo + 1 ? coteLo : coteHi);
        ajoute(point(a));
        if (!versPremier)
            ajoute(point(b));
        if (!inQ)
            sort(b == lo + 1 ? coteLo : coteHi);
    }
};

} // namespace

int DecoupePolygone(const Pixel16* sommets, int n, const Rectangle16& r, PolygoneDecoupe& sortie) {
    sortie.nombre = 0;
    n = std::clamp(n, 0, int(sortie.points.size()));
    if (n == 0)
        return 0;
    if (std::all_of(sommets, sommets + n, [&](Pixel16 p) { return Dedans(r, p.x, p.y); }))
        return 1;
    std::array<POINT, 80> pts{};
    for (int k = 0; k < n; ++k)
        pts[static_cast<std::size_t>(k)] = {sommets[k].x, sommets[k].y};
    HRGN region = CreatePolygonRgn(pts.data(), n, ALTERNATE);
    Marche m{r, {}, sortie};
    for (int c = 0; c < 4; ++c) {
        const Pixel16 coin = CoinExact(r, c);
        m.coinDansPolygone[static_cast<std::size_t>(c)] = PtInRegion(region, coin.x, coin.y);
    }
    for (int k = 0; k < n; ++k)
        m.arete(sommets[k], sommets[(k + 1) % n], k == n - 1);
    m.ferme();
    if (sortie.nombre == 0 && PtInRegion(region, (r.gauche + r.droite) / 2, (r.haut + r.bas) / 2)) {
        for (int c : {kHautGauche, kBasGauche, kBasDroite, kHautDroite})
            sortie.points[static_cast<std::size_t>(sortie.nombre++)] = CoinDedans(r, c);
    }
    DeleteObject(region);
    return sortie.nombre ? 2 : 0;
}

namespace {

// The fill polygon of an arc: bounded, insertions past its room are dropped.
struct Polygone {
    PolygoneDecoupe& p;
    int indice(Pixel16 q) const {
        for (int k = 0; k < p.nombre; ++k)
            if (p.points[static_cast<std::size_t>(k)] == q)
                return k;
        return -1;
    }
    void insere(int k, Pixel16 q) {
        if (p.nombre >= int(p.points.size()) || k < 0 || k > p.nombre)
            return;
        std::copy_backward(p.points.begin() + k, p.points.begin() + p.nombre, p.points.begin() + p.nombre + 1);
        p.points[static_cast<std::size_t>(k)] = q;
        ++p.nombre;
    }
    void ajoute(Pixel16 q) { insere(p.nombre, q); }
    void insereAvant(Pixel16 repere, Pixel16 q) {
        const int k = indice(repere);
        if (k >= 0 && !(q == repere))
            insere(k, q);
    }
    void insereApres(Pixel16 repere, Pixel16 q) {
        const int k = indice(repere);
        if (k >= 0 && !(q == repere))
            insere(k + 1, q);
    }
};

struct Morceaux {
    ArcDecoupe& a;
    void enleve(int k) {
        std::copy(a.morceaux.begin() + k + 1, a.morceaux.begin() + a.nombreMorceaux, a.morceaux.begin() + k);
        --a.nombreMorceaux;
    }
    bool insere(int k, Pixel16 debut, Pixel16 fin) {
        if (a.nombreMorceaux >= int(a.morceaux.size()))
            return false;
        std::copy_backward(a.morceaux.begin() + k, a.morceaux.begin() + a.nombreMorceaux,
                           a.morceaux.begin() + a.nombreMorceaux + 1);
        a.morceaux[static_cast<std::size_t>(k)] = {debut, fin};
        ++a.nombreMorceaux;
        return true;
    }
    // Pieces too short to show.
    void enleveCourts() {
        for (int k = a.nombreMorceaux - 1; k >= 0; --k) {
            const auto& m = a.morceaux[static_cast<std::size_t>(k)];
            if (std::abs(m[0].x - m[1].x) < 2 && std::abs(m[0].y - m[1].y) < 2)
                enleve(k);
        }
    }
};

// Keeps a filled shape's outline off the clip's own border.
void Rapproche(ArcDecoupe& a) {
    if (!a.rempli)
        return;
    const auto& r = a.r;
    for (int k = 0; k < a.polygone.nombre; ++k) {
        Pixel16& q = a.polygone.points[static_cast<std::size_t>(k)];
        if (q.x == r.gauche)
            q.x = static_cast<std::int16_t>(r.gauche + 1);
        else if (q.x == r.droite)
            q.x = static_cast<std::int16_t>(r.droite - 1);
        if (q.y == r.haut)
            q.y = static_cast<std::int16_t>(r.haut + 1);
        else if (q.y == r.bas)
            q.y = static_cast<std::int16_t>(r.bas - 1);
    }
}

// The sides in the walk's order (counterclockwise as seen on the screen): the
// top from right to left, the left downwards, the bottom to the right, the right
// upwards. Side s runs from coin[s] to coin[s + 1].
bool SurCote(const Rectangle16& r, Pixel16 q, int s) {
    switch (s) {
    case 0: return q.y == r.haut && q.x >= r.gauche && q.x <= r.droite;
    case 1: return q.x == r.gauche && q.y >= r.haut && q.y <= r.bas;
    case 2: return q.y == r.bas && q.x >= r.gauche && q.x <= r.droite;
    default: return q.x == r.droite && q.y >= r.haut && q.y <= r.bas;
    }
}

// Whether q comes after o along side s in the walk's direction.
bool Suit(Pixel16 q, Pixel16 o, int s) {
    switch (s) {
    case 0: return q.x < o.x;
    case 1: return q.y > o.y;
    case 2: return q.x > o.x;
    default: return q.y < o.y;
    }
}

} // namespace

void DecoupeArc(ArcDecoupe& a) {
    const Rectangle16 r = a.r;
    a.rienDeVisible = a.visibleEntier = false;
    a.nombreMorceaux = 0;
    a.rayon1Visible = a.rayon2Visible = false;
    a.polygone.nombre = 0;
    const int x1 = std::min(a.boite.gauche, a.boite.droite), x2 = std::max(a.boite.gauche, a.boite.droite);
    const int y1 = std::min(a.boite.haut, a.boite.bas), y2 = std::max(a.boite.haut, a.boite.bas);
    if (x2 <= r.gauche || x1 >= r.droite || y2 <= r.haut || y1 >= r.bas) {
        a.rienDeVisible = true;
        return;
    }
    if (x1 >= r.gauche && x2 <= r.droite && y1 >= r.haut && y2 <= r.bas) {
        a.visibleEntier = true;
        return;
    }
    const Real6 cx = (x1 + x2) / 2.0, cy = (y1 + y2) / 2.0;
    const Real6 demi = (x2 + 1.5 - x1) / 2, carre = demi * demi;
    const auto dansCercle = [&](Pixel16 q) {
        const Real6 dx = q.x - cx, dy = q.y - cy;
        return dx * dx + dy * dy <= carre;
    };
    Polygone poly{a.polygone};
    Morceaux morceaux{a};
    const std::array<Pixel16, 4> coin{P16(r.droite, r.haut), P16(r.gauche, r.haut), P16(r.gauche, r.bas),
                                      P16(r.droite, r.bas)};
    std::array<bool, 4> coinDans{};
    for (std::size_t k = 0; k < 4; ++k)
        coinDans[k] = dansCercle(coin[k]);
    if (std::all_of(coinDans.begin(), coinDans.end(), [](bool b) { return b; })) {
        // The outline passes outside the clip: a disc covers it, a circle shows nothing.
        a.rienDeVisible = !a.rempli;
        if (!a.rempli)
            return;
        for (std::size_t k : {1u, 2u, 3u, 0u})
            poly.ajoute(coin[k]);
    } else {
        bool ouvert = false, enroule = false;
        for (int s = 0; s < 4; ++s) {
            const std::size_t s1 = static_cast<std::size_t>(s), s2 = static_cast<std::size_t>((s + 1) % 4);
            if (coinDans[s1] && coinDans[s2])
                continue;
            const bool horizontal = s % 2 == 0;
            const int ligne = horizontal ? coin[s1].y : coin[s1].x;
            if (horizontal ? (ligne < y1 || ligne > y2) : (ligne < x1 || ligne > x2))
                continue;
            // The side's ends by their coordinate along it.
            const Real6 centre = horizontal ? cx : cy;
            const int petit = horizontal ? r.gauche : r.haut, grand = horizontal ? r.droite : r.bas;
            const bool premierPetit = s == 1 || s == 2;
            const bool petitDans = coinDans[premierPetit ? s1 : s2], grandDans = coinDans[premierPetit ? s2 : s1];
            if ((!petitDans && petit > centre) || (!grandDans && grand < centre))
                continue;
            const Real6 ecart = ligne - (horizontal ? cy : cx);
            const Real6 d = std::sqrt(std::max<Real6>(0, carre - ecart * ecart));
            const auto croisement = [&](Real6 v) {
                const int w = ArrondiPixel(v);
                return horizontal ? P16(w, ligne) : P16(ligne, w);
            };
            const Pixel16 versPetit = croisement(centre - d), versGrand = croisement(centre + d);
            if (!coinDans[s1]) {
                const Pixel16 fin = premierPetit ? versPetit : versGrand;
                if (ouvert) {
                    a.morceaux[static_cast<std::size_t>(a.nombreMorceaux - 1)][1] = fin;
                    ouvert = false;
                } else if (a.nombreMorceaux == 0) {
                    a.morceaux[0][1] = fin;
                    a.nombreMorceaux = 1;
                    enroule = true;
                }
                if (a.rempli) {
                    poly.ajoute(fin);
                    for (int j = 1; j < 4 && coinDans[static_cast<std::size_t>((s + j) % 4)]; ++j)
                        poly.ajoute(coin[static_cast<std::size_t>((s + j) % 4)]);
                }
            }
            if (!coinDans[s2]) {
                const Pixel16 debut = premierPetit ? versGrand : versPetit;
                if (morceaux.insere(a.nombreMorceaux, debut, debut))
                    ouvert = true;
                if (a.rempli)
                    poly.ajoute(debut);
            }
        }
        if (enroule) {
            if (ouvert && a.nombreMorceaux > 1) {
                a.morceaux[0][0] = a.morceaux[static_cast<std::size_t>(a.nombreMorceaux - 1)][0];
                morceaux.enleve(a.nombreMorceaux - 1);
            } else {
                morceaux.enleve(0);
            }
        } else if (ouvert) {
            morceaux.enleve(a.nombreMorceaux - 1);
        }
        morceaux.enleveCourts();
    }
    if (!a.arc) {
        Rapproche(a);
        return;
    }

    // An arc: the angle of a point from the arc's start, counterclockwise as
    // seen on the screen, 0 to 360 degrees; the arc runs from 0 to etendue.
    Real6 ux = a.debut.x - cx, uy = a.debut.y - cy;
    if (!NormaliseSiNonNul(ux, uy))
        ux = 1, uy = 0;
    const auto angle = [&](Real6 px, Real6 py) {
        Real6 vx = px - cx, vy = py - cy;
        if (!NormaliseSiNonNul(vx, vy))
            return Real6(0);
        return AngleDegres(ux * vx + uy * vy, uy * vx - ux * vy);
    };
    const auto angleDe = [&](Pixel16 q) { return angle(q.x, q.y); };
    const Real6 etendue = angleDe(a.fin);
    const Pixel16 centre = P16(ArrondiPixel(cx), ArrondiPixel(cy));
    const bool centreDansR = centre.x >= r.gauche && centre.x < r.droite && centre.y >= r.haut && centre.y < r.bas;
    if (a.polygone.nombre == 2)
        std::swap(a.polygone.points[0], a.polygone.points[1]);

    if (a.rempli) {
        // A piece of more than a half-turn is split at the point opposite its start.
        for (int k = 0; k < a.nombreMorceaux; ++k) {
            const auto m = a.morceaux[static_cast<std::size_t>(k)];
            const Real6 sx = m[0].x - cx, sy = m[0].y - cy, ex = m[1].x - cx, ey = m[1].y - cy;
            if (sx * ey - ex * sy <= 0)
                continue;
            const Pixel16 oppose = P16(ArrondiPixel(2 * cx - m[0].x), ArrondiPixel(2 * cy - m[0].y));
            if (morceaux.insere(k + 1, oppose, m[1])) {
                a.morceaux[static_cast<std::size_t>(k)][1] = oppose;
                poly.insereAvant(m[1], oppose);
            }
            break;
        }
    }

    // Each piece trimmed to the arc's extent.
    for (int k = 0; k < a.nombreMorceaux;) {
        auto& m = a.morceaux[static_cast<std::size_t>(k)];
        const Pixel16 debut = m[0], fin = m[1];
        const Real6 as = angleDe(debut), ae = angleDe(fin);
        if (as < ae) {
            if (as >= etendue) {
                morceaux.enleve(k);
                continue;
            }
            if (ae > etendue) {
                m[1] = a.fin;
                poly.insereAvant(fin, a.fin);
            }
        } else if (ae > etendue) {
            // The whole arc lies in this piece.
            if (!a.rempli || centreDansR) {
                a.visibleEntier = true;
                a.nombreMorceaux = 0;
                a.polygone.nombre = 0;
                return;
            }
            poly.insereAvant(fin, a.fin);
            poly.insereAvant(a.fin, a.debut);
            a.morceaux[0] = {a.debut, a.fin};
            a.nombreMorceaux = 1;
            break;
        } else if (as > etendue) {
            m[0] = a.debut;
            poly.insereAvant(fin, a.debut);
        } else {
            m[1] = a.fin;
            if (morceaux.insere(k + 1, a.debut, fin))
                ++k;
            poly.insereAvant(fin, a.debut);
            poly.insereAvant(a.debut, a.fin);
        }
        ++k;
    }
    if (!a.rempli) {
        a.rienDeVisible = a.nombreMorceaux == 0;
        return;
    }

    // A sector: its two radii, clipped, each from the centre outwards.
    const auto rayon = [&](Pixel16 bout, std::array<Pixel16, 2>& sortie) {
        int xa = centre.x, ya = centre.y, xb = bout.x, yb = bout.y;
        if (!DecoupeSegmentPixels(r, xa, ya, xb, yb))
            return false;
        if (long(xb - xa) * (bout.x - centre.x) + long(yb - ya) * (bout.y - centre.y) < 0)
            std::swap(xa, xb), std::swap(ya, yb);
        sortie = {P16(xa, ya), P16(xb, yb)};
        return true;
    };
    a.rayon1Visible = rayon(a.debut, a.rayon1);
    a.rayon2Visible = rayon(a.fin, a.rayon2);
    if (a.nombreMorceaux == 0 && !a.rayon1Visible && !a.rayon2Visible) {
        const Real6 mx = (r.gauche + r.droite) / 2.0, my = (r.haut + r.bas) / 2.0;
        const Real6 dx = mx - cx, dy = my - cy;
        a.rienDeVisible = dx * dx + dy * dy > carre || angle(mx, my) > etendue;
        Rapproche(a);
        return;
    }
    // A radius's outer end joins the border where the polygon runs along it.
    const auto placeRayon = [&](const std::array<Pixel16, 2>& ry, bool premier) {
        const Pixel16 bout = ry[1];
        if (poly.indice(bout) < 0) {
            for (int k = 0; k < a.polygone.nombre; ++k) {
                const Pixel16 q = a.polygone.points[static_cast<std::size_t>(k)];
                bool trouve = false;
                for (int s = 0; s < 4 && !trouve; ++s)
                    trouve = SurCote(r, bout, s) && SurCote(r, q, s) && (premier ? Suit(q, bout, s) : Suit(bout, q, s));
                if (trouve) {
                    poly.insere(premier ? k : k + 1, bout);
                    break;
                }
            }
        }
        if (premier)
            poly.insereAvant(bout, ry[0]);
        else
            poly.insereApres(bout, ry[0]);
    };
    if (a.rayon1Visible)
        placeRayon(a.rayon1, true);
    if (a.rayon2Visible)
        placeRayon(a.rayon2, false);
    const auto boutDeRayon = [&](Pixel16 q) {
        return (a.rayon1Visible && (q == a.rayon1[0] || q == a.rayon1[1])) ||
               (a.rayon2Visible && (q == a.rayon2[0] || q == a.rayon2[1]));
    };
    int garde = 0;
    for (int k = 0; k < a.polygone.nombre; ++k) {
        const Pixel16 q = a.polygone.points[static_cast<std::size_t>(k)];
        if (boutDeRayon(q) || angleDe(q) <= etendue)
            a.polygone.points[static_cast<std::size_t>(garde++)] = q;
    }
    a.polygone.nombre = garde;
    morceaux.enleveCourts();
    Rapproche(a);
}

} // namespace kormila
