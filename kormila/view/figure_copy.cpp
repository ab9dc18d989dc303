#include "figure_copy.h"

#include <algorithm>
#include <vector>

#include "painter.h"
#include "real_maths.h"
#include "style.h"
#include "vantrel.h"
#include "win16/clipboard.h"
#include "win16/gdi.h"
#include "win16/kernel.h"
#include "win16/user.h"

namespace kormila {

namespace {

int Arrondi(Real6 v) {
    return ArrondiPixel(v);
}

// Device units per screen pixel on a printer of px pixels over mm millimetres,
// base being the screen pixels the size stands for. Without a size (0, as after
// a reset) the factor would be 0 and nothing would print: the area then fills
// the page between its margins.
Real6 FacteurImprimante(int px, int mm, const OptionsTaille& o, Real6 base, int largeurZone) {
    if (o.millimetres <= 0 || !(base > 0))
        return 0.9 * px / (3.0 * std::max(largeurZone, 1));
    return (Real6(px) / mm) * (o.millimetres / base) / 3;
}

// Device units per screen pixel for the displays on a printer.
void FacteurImpressionAffichages(HDC dc, const Figure& f) {
    auto& m = Peinture();
    const int mm = GetDeviceCaps(dc, HORZSIZE), px = GetDeviceCaps(dc, HORZRES);
    if (mm == 0) {
        m.FacteurEchelle = 1;
        return;
    }
    m.EchelleActive = true;
    const OptionsTaille o = OptionsCopie(f, false);
    m.FacteurEchelle = FacteurImprimante(
        px, mm, o, o.taille == 'U' ? f.Echelle : Real6(f.LargeurFenetre), f.LargeurFenetre);
}

RECT RectangleAffichage(int x, int y, int largeur) {
    int gauche = x;
    MiseAEchelle(gauche);
    return {gauche, y, gauche + largeur, y + HAUT() - 1};
}

} // namespace

OptionsTaille OptionsCopie(const Figure& f, bool copie) {
    const auto& mode = f.ImageLimitee ? f.ModeDoubleCadre : copie ? f.ModeCopie : f.ModeImpression;
    OptionsTaille o;
    const auto v = mode.view();
    if (v.size() > 0)
        o.couleur = v[0];
    if (v.size() > 1)
        o.taille = v[1];
    o.millimetres = f.ImageLimitee ? f.MillimetresDoubleCadre
                    : copie        ? f.MillimetresCopie
                                   : f.MillimetresImpression;
    return o;
}

void PrepareImpression(Figure& f) {
    HDC dc = f.ContexteDessin;
    auto& m = Peinture();
    const int mm = GetDeviceCaps(dc, HORZSIZE), horzres = GetDeviceCaps(dc, HORZRES),
              vertres = GetDeviceCaps(dc, VERTRES);
    CalculeZoneDessin(f);
    const OptionsTaille o = OptionsCopie(f, false);
    m.FacteurEchelle =
        mm <= 0
            ? 1
            : FacteurImprimante(horzres, mm, o, o.taille == 'U' ? f.Echelle : Real6(m.LargeurZone),
                                m.LargeurZone);
    const Real6 k = m.FacteurEchelle;
    SIZE ext{};
    const DWORD e = GetWindowExt(dc);
    ext.cx = LOWORD(e), ext.cy = HIWORD(e);
    SetWindowExt(dc, Arrondi(ext.cx * k), Arrondi(ext.cy * k));
    const int vx = Arrondi(ext.cx * 3 * k), vy = Arrondi(ext.cy * 3 * k);
    SetViewportExt(dc, vx, vy);
    SetWindowOrg(dc, Arrondi(m.GaucheZone * k), Arrondi(m.HautZone * k));
    const int ox = Arrondi(0.05 * horzres), oy = Arrondi(0.05 * vertres);
    OffsetViewportOrg(dc, ox, oy);
    // The band of displays keeps its height while the figure shrinks: the figure
    // is moved down under it, else what the screen shows just under the band
    // would print under it, cut or dropped.
    const int h = f.HauteurZoneAffichages;
    m.DecalageImpression = 0;
    if (h > 0 && m.HautZone == 0)
        m.DecalageImpression = static_cast<std::int16_t>(std::max(0, h + 2 - Arrondi((h + 2) * k)));
    if (HRGN r = CreateRectRgn(ox, oy, ox + vx, oy + vy + 3 * m.DecalageImpression)) {
        SelectClipRgn(dc, r);
        DeleteObject(r);
    }
}

void CopieFigure(Figure& f, bool ajustee) {
    if (!f.TableDessins)
        return;
    HDC ecran = GetDC(nullptr);
    const int ppp = ecran ? GetDeviceCaps(ecran, LOGPIXELSX) : 96;
    if (ecran)
        ReleaseDC(nullptr, ecran);
    const Real6 c = 2540.0 / (ppp > 0 ? ppp : 96);
    if (!OpenClipboard(f.FenetreHote))
        return;
    EmptyClipboard();
    auto& m = Peinture();
    f.ContexteDessin = CreateMetaFile(nullptr);
    SetMapMode(f.ContexteDessin, MM_ANISOTROPIC);
    f.CopieEnCours = true;
    CalculeZoneDessin(f);
    SelectObject(f.ContexteDessin, GetStockObject(DEVICE_DEFAULT_FONT));

    const OptionsTaille o = OptionsCopie(f, true);
    // Another letter, or no size, copies at screen size.
    const bool largeur = ajustee && o.taille == 'F' && o.millimetres > 0;
    const bool unite = ajustee && o.taille == 'U' && o.millimetres > 0 && f.Echelle > 0;
    m.FacteurEchelle = 1;
    if (largeur || unite) {
        m.EchelleActive = true;
        m.FacteurEchelle = (largeur ? m.LargeurZone : f.Echelle) * c / (100.0 * o.millimetres);
    }
    CalculeZones(f);
    f.NoirEtBlanc = o.couleur == 'N';
    const Real6 k = m.FacteurEchelle;
    SetWindowOrg(f.ContexteDessin, Arrondi(m.GaucheZone * k), Arrondi(m.HautZone * k));
    SetWindowExt(f.ContexteDessin, Arrondi(m.LargeurZone * k), Arrondi(m.HauteurZone * k));
    // The picture has no background: a black figure's ink is recorded black,
    // as it prints, else its lines would vanish on the paper it is pasted on.
    const bool fondBlanc = f.FondBlanc;
    f.FondBlanc = true;
    m.DecoupageLogiciel = true;
    PeintFigure(f);
    m.DecoupageLogiciel = false;
    f.FondBlanc = fondBlanc;
    m.EchelleActive = false;
    CalculeZones(f);
    f.CopieEnCours = false;
    f.NoirEtBlanc = false;

    const Real6 lz = m.LargeurZone, hz = m.HauteurZone;
    Real6 x = lz * c, y = hz * c;
    if (largeur)
        x = 100.0 * o.millimetres, y = 100.0 * o.millimetres * hz / lz;
    else if (unite)
        x = lz * 100 * o.millimetres / f.Echelle, y = hz * 100 * o.millimetres / f.Echelle;
    HMETAFILE mf = CloseMetaFile(f.ContexteDessin);
    f.ContexteDessin = nullptr;
    HGLOBAL bloc = GlobalAlloc(GMEM_MOVEABLE | GMEM_DISCARDABLE, sizeof(METAFILEPICT));
    if (auto* p = bloc ? static_cast<METAFILEPICT*>(GlobalLock(bloc)) : nullptr) {
        p->mm = MM_ANISOTROPIC;
        p->xExt = Arrondi(x);
        p->yExt = Arrondi(y);
        p->hMF = mf;
        GlobalUnlock(bloc);
        SetClipboardData(CF_METAFILEPICT, bloc);
    } else {
        if (bloc)
            GlobalFree(bloc);
        DeleteMetaFile(mf);
    }
    CloseClipboard();
    CalculeZones(f);
}

std::uint8_t PbAvecAffichages(HDC dc, Figure& f) {
    std::vector<int> affichages;
    const auto* t = f.TableDessins;
    for (int i = 9; i <= f.NombreObjets; ++i) {
        const auto& o = f.ObjetsFigure[static_cast<std::size_t>(i)];
        if (o.GenreObjet == 17 && EstDessine(o.StyleObjet) && t &&
            t->Dessins[static_cast<std::size_t>(i)])
            affichages.push_back(i);
    }
    // A single display is checked too: it may not fit either.
    if (affichages.empty())
        return 0;
    // The check must not leave the printer's scale on for the screen.
    auto& m = Peinture();
    const bool echelle = m.EchelleActive;
    const Real6 facteur = m.FacteurEchelle;
    FacteurImpressionAffichages(dc, f);
    const auto a = [&](int i) -> const DessinAffichage& {
        return t->Dessins[static_cast<std::size_t>(i)]->as<DessinAffichage>();
    };
    // Each display in turn, first whether it fits, then whether a later one
    // overlaps it: the first fault met is the answer. The last display (and a
    // single one) is tested for its fit too.
    std::uint8_t resultat = 0;
    for (std::size_t p = 0; resultat == 0 && p < affichages.size(); ++p) {
        const DessinAffichage& d = a(affichages[p]);
        if (d.Y > f.HauteurZoneAffichages - HAUT()) {
            resultat = 2;
            break;
        }
        const RECT r1 = RectangleAffichage(d.X, d.Y, d.LargeurTotale);
        for (std::size_t q = p + 1; resultat == 0 && q < affichages.size(); ++q) {
            const DessinAffichage& e = a(affichages[q]);
            const RECT r2 = RectangleAffichage(e.X, e.Y, e.LargeurTotale);
            RECT inter{};
            if (IntersectRect(&inter, &r1, &r2))
                resultat = 1;
        }
    }
    m.EchelleActive = echelle;
    m.FacteurEchelle = facteur;
    return resultat;
}

} // namespace kormila
