#include "view_toggles.h"

#include <cmath>
#include <string_view>
#include <vector>

#include "drawing_records.h"
#include "painter.h"
#include "redraw.h"
#include "style.h"
#include "win16/user.h"

namespace kormila {

namespace {

bool EnTrace(const Figure& f) {
    return f.TraceActive || f.TraceDemandeActive;
}

bool SeCoupent(const Rectangle16& a, const Rectangle16& b) {
    return a.gauche < b.droite && b.gauche < a.droite && a.haut < b.bas && b.haut < a.bas;
}

Rectangle16 Rect(int x, int y, int w, int h) {
    return {static_cast<std::int16_t>(x), static_cast<std::int16_t>(y), static_cast<std::int16_t>(x + w),
            static_cast<std::int16_t>(y + h)};
}

void Repeint(Figure& f) {
    if (f.FenetreHote) {
        InvalidateRect(f.FenetreHote, nullptr, TRUE);
        UpdateWindow(f.FenetreHote);
    } else {
        PeintFigure(f);
    }
}

} // namespace

bool SepareNoms(Figure& f) {
    if (!f.OptionsAutorisees.test(132) || !f.NomsPointsAffiches || EnTrace(f) || !f.TableDessins)
        return false;
    std::vector<Rectangle16> occupes;
    occupes.reserve(250);
    const auto place = [&](const Rectangle16& r) {
        if (occupes.size() < 250)
            occupes.push_back(r);
    };
    if (const DessinObjet* roxy = Dessin(f, 4); roxy && std::holds_alternative<DessinRepere>(roxy->Contenu)) {
        std::int16_t w = 0, h = 0;
        TailleNom("o", w, h);
        const auto& r = roxy->as<DessinRepere>();
        place(Rect(r.X3 - w - 1, r.Y1 + 1, w, h));
    }
    bool examine = false;
    for (int i = 9; i <= f.NombreObjets; ++i) {
        auto& d = f.TableDessins->Dessins[std::size_t(i)];
        if (!d || d->GenreDessin != kDessinPoint || !NomDessine(d->Style))
            continue;
        examine = true;
        f.Modifiee = true;
        auto& p = d->as<DessinPoint>();
        std::int16_t w = 0, h = 0;
        TailleNom(p.Texte.view(), w, h);
        const auto libre = [&](int x, int y) {
            const Rectangle16 r = Rect(x, y, w, h);
            for (const auto& o : occupes)
                if (SeCoupent(r, o))
                    return false;
            return true;
        };
        const int yRetourne = p.YNom < p.Y ? p.Y + 2 : p.Y - h - 2;
        const int xRetourne = p.XNom < p.X ? p.X + 2 : p.X - w - 3;
        int x = p.XNom, y = p.YNom;
        if (!libre(x, y)) {
            if (libre(p.XNom, yRetourne)) {
                y = yRetourne;
            } else if (libre(xRetourne, p.YNom)) {
                x = xRetourne;
            } else {
                x = xRetourne;
                y = yRetourne;
            }
            p.XNom = static_cast<std::int16_t>(x);
            p.YNom = static_cast<std::int16_t>(y);
        }
        place(Rect(x, y, w, h));
    }
    Repeint(f);
    return examine;
}

bool BasculeNomsPoints(Figure& f) {
    if (!f.OptionsAutorisees.test(126))
        return false;
    f.NomsPointsAffiches = !f.NomsPointsAffiches;
    Redessine(f);
    f.Modifiee = true;
    return true;
}

bool BasculeRoxy(Figure& f) {
    auto& roxy = f.ObjetsFigure[4];
    if (!f.OptionsAutorisees.test(128) || EstProtege(roxy))
        return false;
    AppliqueStyle(EstDessine(roxy.StyleObjet) ? 40 : 41, roxy.StyleObjet, roxy.EstCourbe);
    f.Modifiee = true;
    Redessine(f);
    return true;
}

void ChangeTraitsEpais(Figure& f) {
    f.TraitsEpais = !f.TraitsEpais;
    RedessineBrutal(f);
}

void DeplaceAffichage(Figure& f, int i, int x, int y) {
    if (!f.TableDessins || i < 9 || i > f.NombreObjets)
        return;
    auto& d = f.TableDessins->Dessins[std::size_t(i)];
    if (!d || !std::holds_alternative<DessinAffichage>(d->Contenu))
        return;
    auto& a = d->as<DessinAffichage>();
    const int w = a.LargeurTotale, h = a.HauteurTotale;
    if (x + w > f.LargeurFenetre)
        x = f.LargeurFenetre - w;
    if (y + h > f.HauteurZoneAffichages)
        y = f.HauteurZoneAffichages - h;
    if (x < 2)
        x = 2;
    if (y <= 0)
        y = 1;
    if (x == a.X && y == a.Y)
        return;
    f.Modifiee = true;
    PrepareContexte(f);
    PeintObjet(f, i);
    a.X = static_cast<std::int16_t>(x);
    a.Y = static_cast<std::int16_t>(y);
    PeintFigure(f);
    RendDC(f);
}

void DeplaceBordZoneAffichage(Figure& f, int y) {
    if (y + 5 > f.HauteurFenetre)
        y = f.HauteurFenetre - 5;
    if (y < 3)
        y = 3;
    if (y == f.HauteurZoneAffichages)
        return;
    f.Modifiee = true;
    f.HauteurZoneAffichages = static_cast<std::int16_t>(y);
    RedessineBrutal(f);
}

void DeplaceBordImage(Figure& f, int x, int y, int bord) {
    const int W = f.LargeurFenetre, H = f.HauteurFenetre;
    if (W <= 0 || H <= 0)
        return;
    auto& c = f.CoinsDoubleCadre;
    long g = std::lround(W * c[0]), h = std::lround(H * c[1]), d = std::lround(W * c[2]),
         b = std::lround(H * c[3]);
    long* bordBouge[] = {nullptr, &h, &g, &b, &d};
    const long valeur = (bord == 2 || bord == 4) ? x : y;
    if (bord < 1 || bord > 4 || *bordBouge[bord] == valeur)
        return;
    *bordBouge[bord] = valeur;
    if (d < g)
        std::swap(g, d);
    if (b < h)
        std::swap(h, b);
    if (g < 2)
        g = 2;
    if (d > W)
        d = W - 2;
    if (h < 2)
        h = 2;
    if (b > H)
        b = H - 2;
    if (d - g < 20 || b - h < 20)
        return;
    c = {Real6(g) / W, Real6(h) / H, Real6(d) / W, Real6(b) / H};
    f.Modifiee = true;
    RedessineBrutal(f);
}

} // namespace kormila
