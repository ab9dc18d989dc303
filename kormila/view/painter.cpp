#include "painter.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "accessors.h"
#include "clipping.h"
#include "figure_copy.h"
#include "mouse.h"
#include "real_maths.h"
#include "resource_text.h"
#include "style.h"
#include "traces.h"
#include "vantrel.h"
#include "win16/gdi.h"
#include "win16/user.h"

namespace kormila {

namespace {

ModesPeinture modes;

HDC Dc(const Figure& f) {
    return f.ContexteDessin;
}

bool EnPlace(const Figure& f) {
    return f.TableDessins && f.TableDessins->DessinEnPlace;
}

bool ImprimeOuCopie(const Figure& f) {
    return f.ImpressionEnCours || f.CopieEnCours;
}

void Echelle(int& v) {
    if (modes.EchelleActive)
        v = ArrondiPixel(v * modes.FacteurEchelle);
}

bool HorsDecoupage(int x, int y) {
    const auto& r = modes.RectangleDecoupage;
    return modes.DecoupageLogiciel && !(r.gauche < x && x < r.droite && r.haut < y && y < r.bas);
}

void Selectionne(Figure& f, HGDIOBJ objet, bool& cree) {
    HGDIOBJ ancien = SelectObject(Dc(f), objet);
    if (cree && ancien)
        DeleteObject(ancien);
    cree = true;
}

void RendCrayon(Figure& f) {
    if (!f.CrayonChoisi)
        return;
    f.CrayonChoisi = false;
    HGDIOBJ ancien = SelectObject(Dc(f), GetStockObject(BLACK_PEN));
    if (ancien)
        DeleteObject(ancien);
}

void RendBrosse(Figure& f) {
    HGDIOBJ ancien = SelectObject(Dc(f), GetStockObject(NULL_BRUSH));
    if (f.BrosseChoisie && ancien)
        DeleteObject(ancien);
    f.BrosseChoisie = false;
}

void CreeCrayon(Figure& f, int style, int largeur, COLORREF couleur) {
    Selectionne(f, reinterpret_cast<HGDIOBJ>(CreatePen(style, largeur, couleur)), f.CrayonChoisi);
}

// The erase keeps the drawing's width: a wider pen is filled as a band, which
// misses some pixels of the thin line it should cover. A circle or an arc (rond)
// keeps its dotted pen in a print or a copy: hand-drawn dashes are for lines only,
// and it would otherwise be printed solid.
// Without `cree`, only the dash mode is set: for a drawing that takes its pens elsewhere.
void ChoisitCrayon(Figure& f, std::uint16_t style, bool courbe, COLORREF couleur, bool rond = false,
                   bool cree = true) {
    int largeur = EpaisseurTrait(style, courbe);
    int genre = EnPlace(f) ? PS_SOLID : StyleTrait(style, courbe);
    if (f.TraitsEpais)
        largeur *= 2;
    if (genre == PS_DOT && modes.TiretsManuels && !rond) {
        modes.TiretCourant = true;
        genre = PS_SOLID;
    }
    if (f.ImpressionEnCours && StyleTrait(style, courbe) == PS_DOT)
        largeur = 0;
    if (cree)
        CreeCrayon(f, genre, largeur, couleur);
}

void ChoisitCrayonPoint(Figure& f, int largeur, COLORREF couleur) {
    if (EnPlace(f))
        largeur *= 2;
    if (f.TraitsEpais)
        largeur *= 2;
    modes.EpaisseurPoint = static_cast<std::int16_t>(largeur);
    CreeCrayon(f, PS_SOLID, largeur, couleur);
}

void ChoisitBrosse(Figure& f, std::uint16_t style, COLORREF couleur) {
    LOGBRUSH b{};
    b.lbStyle = static_cast<UINT>(GenreBrosse(style));
    b.lbColor = RempliCouleurFond(style) ? CouleurAffichee(f, 15) : couleur;
    b.lbHatch = StyleHachures(style);
    Selectionne(f, reinterpret_cast<HGDIOBJ>(CreateBrushIndirect(&b)), f.BrosseChoisie);
}

// The clip rectangle last selected into a screen context, so that the objects
// of a paint that share one (most do) do not make and select it again.
struct DecoupageEcran {
    HDC dc = nullptr;
    Rectangle16 rectangle;
};
DecoupageEcran decoupageChoisi;

void SelectionneDecoupage(Figure& f) {
    if (modes.DecoupageLogiciel)
        return;
    const auto& r = modes.RectangleDecoupage;
    // A print or a copy records every call, so it makes each one.
    const bool garde = !modes.DecalageDecoupage && !ImprimeOuCopie(f);
    if (garde && decoupageChoisi.dc == Dc(f) && decoupageChoisi.rectangle == r)
        return;
    HRGN region = CreateRectRgn(r.gauche, r.haut, r.droite, r.bas);
    SelectClipRgn(Dc(f), region);
    if (modes.DecalageDecoupage)
        OffsetClipRgn(Dc(f), modes.DecalageX, modes.DecalageY);
    DeleteObject(region);
    decoupageChoisi = {garde ? Dc(f) : nullptr, r};
}

void Trait(HDC dc, int x1, int y1, int x2, int y2) {
    if (modes.TiretCourant) {
        TraitTirete(dc, x1, y1, x2, y2);
        return;
    }
    MoveTo(dc, x1, y1);
    LineTo(dc, x2, y2);
}

// Every line of the painter goes through here.
void Ligne(Figure& f, int x1, int y1, int x2, int y2, bool dejaEchelle = false) {
    if (!dejaEchelle) {
        Echelle(x1), Echelle(y1), Echelle(x2), Echelle(y2);
    }
    if (modes.DecoupageLogiciel && !DecoupeSegmentPixels(modes.RectangleDecoupage, x1, y1, x2, y2))
        return;
    Trait(Dc(f), x1, y1, x2, y2);
}

void Point(Figure& f, int x, int y, COLORREF couleur) {
    Echelle(x), Echelle(y);
    if (HorsDecoupage(x, y))
        return;
    if (modes.EpaisseurPoint == 1)
        SetPixel(Dc(f), x, y, couleur);
    else
        Trait(Dc(f), x, y, x, y);
}

void PeintMarque(Figure& f, int x, int y, int taille, COLORREF couleur) {
    ChoisitCrayonPoint(f, taille, couleur);
    Point(f, x, y, couleur);
    RendCrayon(f);
}

std::pair<int, int> PixelTrace(const PointTrace& p) {
    if (!modes.EchelleActive)
        return {int(p.x), int(p.y)};
    return {ArrondiPixel(XPointTrace(p) * modes.FacteurEchelle),
            ArrondiPixel(YPointTrace(p) * modes.FacteurEchelle)};
}

void PointIsole(Figure& f, int x, int y, COLORREF couleur) {
    if (HorsDecoupage(x, y))
        return;
    HDC dc = Dc(f);
    SetPixel(dc, x, y, couleur);
    Rectangle(dc, x - 1, y - 1, x + 1, y + 1);
    if (modes.EpaisseurPoint > 2)
        Rectangle(dc, x - 2, y - 2, x + 2, y + 2);
}

void PeintCourbe(Figure& f, std::uint16_t style, bool courbe, const PointTrace* points, int n,
                 COLORREF couleur) {
    modes.EpaisseurPoint = static_cast<std::int16_t>(EpaisseurTrait(style, courbe) + 1);
    if (PointsNonLies(style)) {
        ChoisitCrayonPoint(f, EpaisseurTrait(style, courbe) + 1, couleur);
        for (int k = 0; k < n; ++k) {
            const auto [x, y] = PixelTrace(points[k]);
            if (HorsDecoupage(x, y))
                continue;
            if (modes.EpaisseurPoint == 1)
                SetPixel(Dc(f), x, y, couleur);
            else
                Trait(Dc(f), x, y, x, y);
        }
        return;
    }
    for (int k = 1; k < n; ++k) {
        const auto [x0, y0] = PixelTrace(points[k - 1]);
        const auto [x1, y1] = PixelTrace(points[k]);
        if (!DebutMorceauTrace(points[k])) {
            Ligne(f, x0, y0, x1, y1, true);
            continue;
        }
        if (k == 1 || DebutMorceauTrace(points[k - 1]))
            PointIsole(f, x0, y0, couleur);
        if (k == n - 1)
            PointIsole(f, x1, y1, couleur);
    }
}

Rectangle16 Echelonne(Rectangle16 r) {
    int g = r.gauche, h = r.haut, d = r.droite, b = r.bas;
    Echelle(g), Echelle(h), Echelle(d), Echelle(b);
    return {static_cast<std::int16_t>(g), static_cast<std::int16_t>(h), static_cast<std::int16_t>(d),
            static_cast<std::int16_t>(b)};
}

void PeintMorceaux(Figure& f, const ArcDecoupe& a, const Rectangle16& b) {
    for (int k = 0; k < a.nombreMorceaux; ++k) {
        const auto& m = a.morceaux[static_cast<std::size_t>(k)];
        Arc(Dc(f), b.gauche, b.haut, b.droite, b.bas, m[0].x, m[0].y, m[1].x, m[1].y);
    }
}

void RemplitMorceaux(Figure& f, const ArcDecoupe& a, const Rectangle16& b) {
    HGDIOBJ crayon = SelectObject(Dc(f), GetStockObject(NULL_PEN));
    for (int k = 0; k < a.nombreMorceaux; ++k) {
        const auto& m = a.morceaux[static_cast<std::size_t>(k)];
        Chord(Dc(f), b.gauche, b.haut, b.droite, b.bas, m[0].x, m[0].y, m[1].x, m[1].y);
    }
    if (a.polygone.nombre > 2) {
        std::array<POINT, 80> pts{};
        for (int k = 0; k < a.polygone.nombre; ++k)
            pts[static_cast<std::size_t>(k)] = {a.polygone.points[static_cast<std::size_t>(k)].x,
                                                a.polygone.points[static_cast<std::size_t>(k)].y};
        Polygon(Dc(f), pts.data(), a.polygone.nombre);
    }
    SelectObject(Dc(f), crayon);
}

void PeintCercle(Figure& f, Rectangle16 b, bool rempli) {
    b = Echelonne(b);
    if (!modes.DecoupageLogiciel) {
        Ellipse(Dc(f), b.gauche, b.haut, b.droite, b.bas);
        return;
    }
    ArcDecoupe a;
    a.r = modes.RectangleDecoupage;
    a.boite = b;
    a.rempli = rempli;
    DecoupeArc(a);
    if (a.visibleEntier) {
        Ellipse(Dc(f), b.gauche, b.haut, b.droite, b.bas);
        return;
    }
    if (a.rienDeVisible)
        return;
    PeintMorceaux(f, a, b);
    if (rempli)
        RemplitMorceaux(f, a, b);
}

void PeintArc(Figure& f, Rectangle16 b, int x3, int y3, int x4, int y4, bool rempli) {
    b = Echelonne(b);
    Echelle(x3), Echelle(y3), Echelle(x4), Echelle(y4);
    HDC dc = Dc(f);
    const auto entier = [&] {
        if (rempli)
            Pie(dc, b.gauche, b.haut, b.droite, b.bas, x3, y3, x4, y4);
        else
            Arc(dc, b.gauche, b.haut, b.droite, b.bas, x3, y3, x4, y4);
    };
    if (!modes.DecoupageLogiciel) {
        entier();
        return;
    }
    ArcDecoupe a;
    a.r = modes.RectangleDecoupage;
    a.boite = b;
    a.rempli = rempli;
    a.arc = true;
    a.debut = {static_cast<std::int16_t>(x3), static_cast<std::int16_t>(y3)};
    a.fin = {static_cast<std::int16_t>(x4), static_cast<std::int16_t>(y4)};
    DecoupeArc(a);
    if (a.visibleEntier) {
        entier();
        return;
    }
    if (a.rienDeVisible)
        return;
    PeintMorceaux(f, a, b);
    if (rempli) {
        for (const auto& [visible, r] : {std::pair{a.rayon1Visible, a.rayon1}, std::pair{a.rayon2Visible, a.rayon2}})
            if (visible)
                Trait(dc, r[0].x, r[0].y, r[1].x, r[1].y);
        RemplitMorceaux(f, a, b);
    }
}

void PeintRectangle(Figure& f, int x1, int y1, int x2, int y2, bool rempli) {
    Echelle(x1), Echelle(y1), Echelle(x2), Echelle(y2);
    if (!modes.DecoupageLogiciel) {
        Rectangle(Dc(f), x1, y1, x2, y2);
        return;
    }
    Ligne(f, x1, y1, x2, y1, true);
    Ligne(f, x2, y1, x2, y2, true);
    Ligne(f, x2, y2, x1, y2, true);
    Ligne(f, x1, y2, x1, y1, true);
    if (!rempli)
        return;
    const auto& r = modes.RectangleDecoupage;
    const int g = std::max<int>(std::min(x1, x2), r.gauche), d = std::min<int>(std::max(x1, x2), r.droite);
    const int h = std::max<int>(std::min(y1, y2), r.haut), b = std::min<int>(std::max(y1, y2), r.bas);
    if (g >= d || h >= b)
        return;
    HGDIOBJ crayon = SelectObject(Dc(f), GetStockObject(NULL_PEN));
    // A null pen leaves out the last column and row: up to (d, b) the fill meets the
    // sides as it does when a region clips it, with no blank strip inside them.
    Rectangle(Dc(f), g + 1, h + 1, d, b);
    SelectObject(Dc(f), crayon);
}

void PeintPolygone(Figure& f, const Pixel16* sommets, int n, bool rempli, bool demiPlan, bool ferme,
                   COLORREF couleur) {
    n = std::clamp(n, 0, 40);
    std::array<POINT, 80> pts{};
    for (int k = 0; k < n; ++k) {
        int x = sommets[k].x, y = sommets[k].y;
        Echelle(x), Echelle(y);
        pts[static_cast<std::size_t>(k)] = {x, y};
    }
    HDC dc = Dc(f);
    const auto remplitDemiPlan = [&](const POINT* p, int m) {
        RendCrayon(f);
        if (ferme) {
            CreeCrayon(f, PS_SOLID, 2, couleur);
            Polygon(dc, p, m);
            RendCrayon(f);
        } else {
            SelectObject(dc, GetStockObject(NULL_PEN));
            Polygon(dc, p, m);
            SelectObject(dc, GetStockObject(BLACK_PEN));
        }
    };
    const auto contour = [&](const POINT* p, int m) {
        if (demiPlan && !ferme)
            return;
        for (int k = 0; k < m; ++k)
            Ligne(f, p[k].x, p[k].y, p[(k + 1) % m].x, p[(k + 1) % m].y, true);
    };
    if (!modes.DecoupageLogiciel) {
        if (demiPlan)
            remplitDemiPlan(pts.data(), n);
        else
            Polygon(dc, pts.data(), n);
        return;
    }
    if (!rempli) {
        contour(pts.data(), n);
        return;
    }
    std::array<Pixel16, 40> ech{};
    for (int k = 0; k < n; ++k)
        ech[static_cast<std::size_t>(k)] = {static_cast<std::int16_t>(pts[static_cast<std::size_t>(k)].x),
                                            static_cast<std::int16_t>(pts[static_cast<std::size_t>(k)].y)};
    PolygoneDecoupe sortie;
    const int r = DecoupePolygone(ech.data(), n, modes.RectangleDecoupage, sortie);
    if (r == 0)
        return;
    if (r == 1) {
        if (demiPlan)
            remplitDemiPlan(pts.data(), n);
        else
            Polygon(dc, pts.data(), n);
        return;
    }
    RendCrayon(f);
    std::array<POINT, 80> clip{};
    for (int k = 0; k < sortie.nombre; ++k)
        clip[static_cast<std::size_t>(k)] = {sortie.points[static_cast<std::size_t>(k)].x,
                                             sortie.points[static_cast<std::size_t>(k)].y};
    SelectObject(dc, GetStockObject(NULL_PEN));
    Polygon(dc, clip.data(), sortie.nombre);
    SelectObject(dc, GetStockObject(BLACK_PEN));
    CreeCrayon(f, PS_SOLID, demiPlan ? 2 : 1, couleur);
    contour(pts.data(), n);
}

// Plain text at a point: dropped when its anchor lies outside the clip.
void Texte(Figure& f, int x, int y, std::string_view texte) {
    if (HorsDecoupage(x, y))
        return;
    Echelle(x), Echelle(y);
    const auto c = core::CountedString<80>::from(texte, core::Overflow::Cut);
    EMESSG(Dc(f), c.data(), x, y);
}

// A text at a scaled anchor plus an unscaled offset (printing and copying).
void TexteDecale(Figure& f, int x, int y, int dx, int dy, std::string_view texte) {
    Echelle(x), Echelle(y);
    if (HorsDecoupage(x, y))
        return;
    const auto c = core::CountedString<80>::from(texte, core::Overflow::Cut);
    EMESSG(Dc(f), c.data(), x + dx, y + dy);
}

// Where a numeric mark's text goes from its mark, by the mark's position code.
std::pair<int, int> PlaceTexteMarque(int x, int y, int code, std::size_t longueur) {
    const int w = LARG() * static_cast<int>(longueur);
    switch (code) {
    case 1: case 4: return {x - (w + 2), y};
    case 2: return {x - w / 2, y + 2};
    case 3: return {x - (w + 2), y - HAUT()};
    case 5: return {x, y + 2};
    case 6: return {x - w, y + 2};
    default: return {x, y};
    }
}

void PeintRepere(Figure& f, const DessinObjet& d, COLORREF couleur, bool roxy) {
    const auto& r = d.as<DessinRepere>();
    std::uint16_t style = d.Style;
    SetTextColor(Dc(f), couleur);
    Ligne(f, r.X1, r.Y1, r.X2, r.Y2);
    Ligne(f, r.X3, r.Y3, r.X4, r.Y4);
    const int c = LARG(), h = f.HauteurZoneAffichages;
    const bool imprime = ImprimeOuCopie(f);
    if (roxy) {
        if (imprime) {
            // Each letter is kept or dropped by where its text starts (a little
            // lower for the "y"), from its scaled axis end.
            const auto lettre = [&](int x, int y, int dy, int dyTest, const char* l) {
                Echelle(x), Echelle(y);
                if (HorsDecoupage(x - c - 1, y + dyTest))
                    return;
                const auto t = core::CountedString<80>::from(l, core::Overflow::Cut);
                EMESSG(Dc(f), t.data(), x - c - 1, y + dy);
            };
            lettre(r.X2, r.Y2, 1, 1, "x");
            // The "y" goes under the band, which the figure was moved under.
            const int sous = f.ImpressionEnCours ? modes.DecalageImpression : 0;
            lettre(r.X4, r.Y4, h + 1 - sous, h + 3 - sous, "y");
            lettre(r.X3, r.Y1, 1, 1, "o");
        } else {
            Texte(f, r.X2 - c - 1, r.Y2 + 1, "x");
            Texte(f, r.X4 - c - 1, h + r.Y4, "y");
            Texte(f, r.X3 - c - 1, r.Y1 + 1, "o");
        }
    }
    const bool gradue = EstGradue(style), grille = AvecQuadrillage(style);
    if (!gradue && !grille)
        return;
    if (AvecMarquesNumeriques(style))
        for (int k = 0; k < r.NombreNombres; ++k) {
            const auto& n = r.Nombres[static_cast<std::size_t>(k)];
            const auto [tx, ty] = PlaceTexteMarque(n.X, n.Y, n.Position, n.Texte.size());
            const bool droite = n.Position == 1 || n.Position == 3 || n.Position == 4;
            if (imprime) {
                TexteDecale(f, n.X, n.Y, tx - n.X, ty - n.Y, n.Texte.view());
                int x = n.X, y = n.Y;
                Echelle(x), Echelle(y);
                Ligne(f, x, y, droite ? x + 2 : x, droite ? y : y - 2, true);
            } else {
                Texte(f, tx, ty, n.Texte.view());
                if (droite)
                    Ligne(f, n.X, n.Y, n.X + 2, n.Y);
                else
                    Ligne(f, n.X, n.Y - 2, n.X, n.Y);
            }
        }
    if (grille && !modes.TiretsManuels && !EnPlace(f))
        style |= kStyleTirete;
    ChoisitCrayon(f, style, d.EstCourbe, couleur);
    if (!imprime || grille) {
        modes.TiretCourant = modes.TiretsManuels;
        for (int k = 0; k < r.NombreMarquesJ; ++k) {
            const auto& p = r.MarquesJ[static_cast<std::size_t>(k)];
            Ligne(f, p.x, p.y, p.x + r.DxTraitJ, p.y + r.DyTraitJ);
        }
        for (int k = 0; k < r.NombreMarquesI; ++k) {
            const auto& p = r.MarquesI[static_cast<std::size_t>(k)];
            Ligne(f, p.x, p.y, p.x + r.DxTraitI, p.y + r.DyTraitI);
        }
        modes.TiretCourant = false;
        return;
    }
    const auto tick = [&](Pixel16 p, int dx, int dy) {
        int x = p.x, y = p.y;
        Echelle(x), Echelle(y);
        Ligne(f, x, y, x + dx, y + dy, true);
    };
    for (int k = 0; k < r.NombreMarquesJ; ++k)
        tick(r.MarquesJ[static_cast<std::size_t>(k)], r.DxTraitJ, r.DyTraitJ);
    for (int k = 0; k < r.NombreMarquesI; ++k)
        tick(r.MarquesI[static_cast<std::size_t>(k)], r.DxTraitI, r.DyTraitI);
}

void PeintAxe(Figure& f, const DessinObjet& d, COLORREF couleur) {
    const auto& a = d.as<DessinAxe>();
    Ligne(f, a.X1, a.Y1, a.X2, a.Y2);
    if (!EstGradue(d.Style))
        return;
    const bool imprime = ImprimeOuCopie(f);
    const bool droite = a.Position == 1 || a.Position == 3 || a.Position == 4;
    const auto tick = [&](Pixel16 p, int longueur) {
        if (imprime) {
            int x = p.x, y = p.y;
            Echelle(x), Echelle(y);
            Ligne(f, x, y, droite ? x + longueur : x, droite ? y : y - longueur, true);
        } else if (droite) {
            Ligne(f, p.x, p.y, p.x + 4, p.y);
        } else {
            Ligne(f, p.x, p.y - 4, p.x, p.y);
        }
    };
    for (int k = 0; k < a.NombreMarques; ++k)
        tick(a.Marques[static_cast<std::size_t>(k)], 2);
    SetTextColor(Dc(f), couleur);
    if (!AvecMarquesNumeriques(d.Style))
        return;
    for (int k = 0; k < a.NombreNombres; ++k) {
        const auto& p = a.PositionsNombres[static_cast<std::size_t>(k)];
        const auto& t = a.TextesNombres[static_cast<std::size_t>(k)];
        const auto [tx, ty] = PlaceTexteMarque(p.x, p.y, a.Position, t.size());
        if (imprime)
            TexteDecale(f, p.x, p.y, tx - p.x, ty - p.y, t.view());
        else
            Texte(f, tx, ty, t.view());
        tick(p, 3);
    }
}

bool Prime(char c) {
    return c == '\'' || c == '"';
}

void PeintAffichage(Figure& f, int i, COLORREF couleur) {
    auto& d = *f.TableDessins->Dessins[static_cast<std::size_t>(i)];
    auto& a = d.as<DessinAffichage>();
    const int code = f.ObjetsFigure[static_cast<std::size_t>(i)].CodeConstruction;
    if (modes.DecoupageLogiciel && f.HauteurZoneAffichages - HAUT() < a.Y)
        return;
    const bool efface = EnPlace(f);
    if (!efface)
        SetTextColor(Dc(f), couleur);
    // A display rebuilt while it is dragged is erased whole: its new record goes
    // back to its stored place, away from the drawing being erased.
    const bool tout = !efface || DessinEnAttente == nullptr || AffichageGlisse() == i;
    int x0 = a.X;
    Echelle(x0);
    int x = x0;
    const bool echelle = modes.EchelleActive;
    modes.EchelleActive = false;
    HDC dc = Dc(f);
    const auto nom = [&](const core::CountedString<4>& n) {
        if (n.empty())
            return;
        if (tout)
            DessineNom(dc, x, a.Y, n.view(), false, true, false);
        std::int16_t w = 0, h = 0;
        TailleNom(n.view(), w, h);
        x += w;
        a.HauteurTotale = std::max(a.HauteurTotale, h);
    };
    const auto sep = [&](std::string_view s) {
        if (tout) {
            const auto c = core::CountedString<80>::from(s, core::Overflow::Cut);
            EMESSG(dc, c.data(), x, a.Y);
        }
        x += LARG() * static_cast<int>(s.size());
    };
    if (code == 178) {
        // Scaled like every other display's corner: a printed or copied text
        // display stays where it is among them.
        if (tout && !a.TexteFixe.empty())
            DessineNom(dc, x0, a.Y - a.HautMin, a.TexteFixe.view(), true, true, efface);
        const bool change = !DessinEnAttente || DessinEnAttente->GenreDessin != kDessinAffichage ||
                            !(DessinEnAttente->as<DessinAffichage>().TexteValeur == a.TexteValeur);
        if ((tout || change) && !a.TexteValeur.empty())
            DessineNom(dc, x0 + a.LargeurTexte, a.Y - a.HautMin, a.TexteValeur.view(), true, true,
                       efface);
        modes.EchelleActive = echelle;
        return;
    }
    a.HauteurTotale = HAUT();
    switch (code) {
    case 96: nom(a.Nom1); sep(":"); break;
    case 97:
        nom(a.Nom1);
        if (!a.NomRepere.empty())
            sep("/"), nom(a.NomRepere), sep(":");
        break;
    case 98: case 99:
        if (!a.Nom2.empty())
            sep("(");
        nom(a.Nom1);
        if (!a.Nom2.empty())
            nom(a.Nom2), sep(")");
        if (!a.NomRepere.empty())
            sep("/"), nom(a.NomRepere);
        sep(":");
        break;
    case 174: case 175:
        if (code == 175) {
            const auto prefixe = ChaineRessource(2321);
            sep(prefixe.view());
            std::int16_t w = 0, h = 0;
            TailleNom(prefixe.view(), w, h);
            a.HauteurTotale = std::max(a.HauteurTotale, h);
        }
        nom(a.Nom1), nom(a.Nom2);
        if (code == 175)
            nom(a.Nom3);
        if (!a.NomRepere.empty())
            sep("/"), nom(a.NomRepere);
        sep(":");
        break;
    case 176:
        sep(ChaineRessource(2322).view());
        nom(a.Nom1), nom(a.Nom2), nom(a.Nom3), sep(":");
        break;
    default: break;
    }
    const bool change = !DessinEnAttente || DessinEnAttente->GenreDessin != kDessinAffichage ||
                        !(DessinEnAttente->as<DessinAffichage>().TexteValeur == a.TexteValeur);
    if (tout || change) {
        const auto c = core::CountedString<80>::from(a.TexteValeur.view(), core::Overflow::Cut);
        EMESSG(dc, c.data(), x, a.Y);
    }
    a.LargeurTotale = static_cast<std::int16_t>(x - x0 + LARG() * static_cast<int>(a.TexteValeur.size()));
    modes.EchelleActive = echelle;
}

} // namespace

ModesPeinture& Peinture() {
    return modes;
}

void OublieDecoupageEcran() {
    decoupageChoisi = {};
}

void MiseAEchelle(int& v) {
    v = ArrondiPixel(v * modes.FacteurEchelle);
}

void InitUnitePeinture() {
    modes = ModesPeinture{};
}

COLORREF CouleurAffichee(const Figure& f, int index) {
    index &= 15;
    if (!f.FondBlanc && (index == 0 || index == 15))
        index = 15 - index;
    return CouleurRVB(static_cast<std::uint8_t>(index));
}

void TraitTirete(HDC dc, int x1, int y1, int x2, int y2) {
    const Real6 dx = x2 - x1, dy = y2 - y1;
    const Real6 l = std::hypot(dx, dy);
    if (l < 3.0) {
        MoveTo(dc, x1, y1);
        LineTo(dc, x2, y2);
        return;
    }
    const Real6 pas = 9 / l;
    const int tx = static_cast<int>(Nint(3 * dx / l)), ty = static_cast<int>(Nint(3 * dy / l));
    // The steps add up with rounding errors: a line of 9n pixels would end at t just
    // below 1 and get a last piece of no length, a dot under a wide pen.
    constexpr Real6 fin = 1 - 1e-9;
    Real6 t = 0;
    while (t + pas / 3 < fin) {
        const int px = static_cast<int>(Nint(x1 + t * dx)), py = static_cast<int>(Nint(y1 + t * dy));
        MoveTo(dc, px, py);
        LineTo(dc, px + tx, py + ty);
        t += pas;
    }
    if (t < fin) {
        MoveTo(dc, static_cast<int>(Nint(x1 + t * dx)), static_cast<int>(Nint(y1 + t * dy)));
        LineTo(dc, x2, y2);
    }
}

void TailleNom(std::string_view nom, std::int16_t& largeur, std::int16_t& hauteur) {
    const int n = static_cast<int>(nom.size());
    int w = LARG() * n;
    if (n > 2 && Prime(nom[1]))
        w -= LARG();
    int h = HAUT();
    if ((n == 2 && !Prime(nom[1])) || n > 2)
        h += HAUT() / 2;
    largeur = static_cast<std::int16_t>(w);
    hauteur = static_cast<std::int16_t>(h);
}

void DessineNom(HDC dc, int x, int y, std::string_view texte, bool libelle, bool grand, bool efface) {
    std::string t(texte.substr(0, 80));
    if (efface) {
        // Every colour code goes, the first one too: a kept code would draw part
        // of the old text in a colour that is not the background's. The pairs
        // are read from the left as the text call reads them, so a new line
        // ("$$") followed by a colour letter stays a new line and its text is
        // painted over too.
        static constexpr std::string_view kCodes = "CKPQRVYbcknpqrvy";
        for (std::size_t k = 0; k + 1 < t.size();) {
            if (t[k] != '$')
                ++k;
            else if (kCodes.find(t[k + 1]) != std::string_view::npos)
                t.erase(k, 2);
            else
                k += 2;
        }
    }
    if (libelle) {
        const auto c = core::CountedString<255>::from(t, core::Overflow::Cut);
        const Real6 col = Real6(x) / LARG(), lig = Real6(y) / HAUT();
        if (modes.GrandeEcriture)
            EXPFORMTAILLETYPCOL(dc, c.data(), col, lig, grand ? 4 : 3, 2, COULEURTEXTE());
        else
            EXPFORM(dc, c.data(), col, lig);
        return;
    }
    const std::size_t b = t.size() > 1 && Prime(t[1]) ? 2 : 1;
    const auto base = core::CountedString<80>::from(std::string_view(t).substr(0, b), core::Overflow::Cut);
    EMESSG(dc, base.data(), x, y);
    if (t.size() > b) {
        const auto indice = core::CountedString<80>::from(std::string_view(t).substr(b), core::Overflow::Cut);
        // Half a line as a real: the text call rounds it, so an odd line height
        // puts the index half a pixel lower, not higher.
        EMESSG(dc, indice.data(), x + LARG(), y + HAUT() / 2.0);
    }
}

void MesureAffichage(const Figure&, int code, DessinAffichage& a) {
    int x = 0;
    int h = HAUT();
    const auto nom = [&](const core::CountedString<4>& n) {
        if (n.empty())
            return;
        std::int16_t w = 0, hn = 0;
        TailleNom(n.view(), w, hn);
        x += w;
        h = std::max<int>(h, hn);
    };
    const auto sep = [&](std::size_t n) { x += LARG() * static_cast<int>(n); };
    switch (code) {
    case 96: nom(a.Nom1), sep(1); break;
    case 97:
        nom(a.Nom1);
        if (!a.NomRepere.empty())
            sep(1), nom(a.NomRepere), sep(1);
        break;
    case 98: case 99:
        if (!a.Nom2.empty())
            sep(1);
        nom(a.Nom1);
        if (!a.Nom2.empty())
            nom(a.Nom2), sep(1);
        if (!a.NomRepere.empty())
            sep(1), nom(a.NomRepere);
        sep(1);
        break;
    case 174: case 175:
        if (code == 175) {
            const auto p = ChaineRessource(2321);
            sep(p.size());
            std::int16_t w = 0, hp = 0;
            TailleNom(p.view(), w, hp);
            h = std::max<int>(h, hp);
        }
        nom(a.Nom1), nom(a.Nom2);
        if (code == 175)
            nom(a.Nom3);
        if (!a.NomRepere.empty())
            sep(1), nom(a.NomRepere);
        sep(1);
        break;
    case 176:
        sep(ChaineRessource(2322).size());
        nom(a.Nom1), nom(a.Nom2), nom(a.Nom3), sep(1);
        break;
    default: break;
    }
    a.LargeurTotale = static_cast<std::int16_t>(x + LARG() * static_cast<int>(a.TexteValeur.size()));
    a.HauteurTotale = static_cast<std::int16_t>(h);
}

void CalculeZoneDessin(Figure& f) {
    if (!f.TableDessins)
        return;
    const int w = f.LargeurFenetre, h = f.HauteurFenetre;
    Rectangle16 z{0, 0, static_cast<std::int16_t>(w), static_cast<std::int16_t>(h)};
    int g = 0, t = 0, d = w, b = h;
    const int cadre = f.CopieEnCours ? f.CadreCopie : f.ImpressionEnCours ? f.CadreImpression : 0;
    if (ImprimeOuCopie(f) && f.ImageLimitee) {
        const auto& c = f.CoinsDoubleCadre;
        g = static_cast<int>(Nint(w * c[0])), t = static_cast<int>(Nint(h * c[1]));
        d = static_cast<int>(Nint(w * c[2])), b = static_cast<int>(Nint(h * c[3]));
    } else if (cadre >= 9 && cadre <= f.NombreObjets) {
        g = XFenetre(f, ValeurObjet1(f, cadre)), t = YFenetre(f, ValeurObjet4(f, cadre));
        d = XFenetre(f, ValeurObjet3(f, cadre)), b = YFenetre(f, ValeurObjet2(f, cadre));
    }
    // Each edge only moves inwards.
    if (g > 0) z.gauche = static_cast<std::int16_t>(g);
    if (t > 0) z.haut = static_cast<std::int16_t>(t);
    if (d < w) z.droite = static_cast<std::int16_t>(d);
    if (b < h) z.bas = static_cast<std::int16_t>(b);
    f.TableDessins->ZoneDessin = z;
    int largeur = z.droite - z.gauche + 1;
    if (largeur < w)
        ++largeur;
    modes.LargeurZone = static_cast<std::int16_t>(largeur);
    modes.HauteurZone = static_cast<std::int16_t>(z.bas - z.haut + 1);
    modes.GaucheZone = z.gauche;
    modes.HautZone = z.haut;
}

void CalculeZones(Figure& f) {
    if (!f.TableDessins)
        return;
    CalculeZoneDessin(f);
    auto& t = *f.TableDessins;
    const auto& d = t.ZoneDessin;
    const int h = f.HauteurZoneAffichages;
    if (h > 0)
        t.ZoneAffichage = {d.gauche, d.haut, d.droite, static_cast<std::int16_t>(std::min<int>(h - 2, d.bas))};
    t.ZoneFigure = {d.gauche, static_cast<std::int16_t>(h > d.haut ? h + 2 : d.haut), d.droite, d.bas};
    for (int i = 9; i <= 255; ++i) {
        auto& c = t.ClipCadres[static_cast<std::size_t>(i)];
        c.Vide = true;
        if (i > f.NombreObjets)
            continue;
        const auto& o = f.ObjetsFigure[static_cast<std::size_t>(i)];
        if (o.GenreObjet != 19 || o.NonValide)
            continue;
        long g = XFenetre(f, ValeurObjet1(f, i)), hh = YFenetre(f, ValeurObjet4(f, i));
        long dr = XFenetre(f, ValeurObjet3(f, i)), b = YFenetre(f, ValeurObjet2(f, i));
        if (hh < h + 2)
            hh = h + 2;
        const auto& z = t.ZoneFigure;
        g = std::clamp<long>(g, z.gauche, z.droite);
        dr = std::clamp<long>(dr, z.gauche, z.droite);
        hh = std::clamp<long>(hh, z.haut, z.bas);
        b = std::clamp<long>(b, z.haut, z.bas);
        if (dr <= g || b <= hh)
            continue;
        c.Rectangle = {static_cast<std::int16_t>(g), static_cast<std::int16_t>(hh), static_cast<std::int16_t>(dr),
                       static_cast<std::int16_t>(b)};
        c.Vide = false;
        if (modes.EchelleActive)
            c.Rectangle = Echelonne(c.Rectangle);
    }
    if (!modes.EchelleActive)
        return;
    // The band keeps its height: the displays' fonts are not scaled.
    if (h > 0) {
        auto& a = t.ZoneAffichage;
        const auto e = Echelonne(a);
        a = {e.gauche, e.haut, e.droite, a.bas};
    }
    auto& z = t.ZoneFigure;
    const auto e = Echelonne(z);
    const bool haut = h == 0 || h + 2 < z.haut || (f.ImpressionEnCours && modes.DecalageImpression > 0);
    z = {e.gauche, haut ? e.haut : z.haut, e.droite, e.bas};
    t.ZoneDessin = Echelonne(t.ZoneDessin);
}

void PeintObjet(Figure& f, int i) {
    if (!Dc(f) || !f.TableDessins || i < 4 || i > 255)
        return;
    auto& t = *f.TableDessins;
    const DessinObjet* pd = t.Dessins[static_cast<std::size_t>(i)].get();
    if (!pd)
        return;
    const DessinObjet& d = *pd;
    const bool efface = t.DessinEnPlace;
    if (efface && LaisseTrace(d.Style) && d.GenreDessin != kDessinPoint)
        return;
    HDC dc = Dc(f);
    if (!efface) {
        int c = CouleurStyle(d.Style);
        if (f.NoirEtBlanc)
            c = 0;
        if (c == 0 && !f.FondBlanc)
            c = 15;
        SETTEXTECOUL(dc, static_cast<std::uint8_t>(c));
    }
    const COLORREF couleur = efface ? CouleurAffichee(f, 15)
                             : f.NoirEtBlanc ? CouleurAffichee(f, 0)
                                             : CouleurAffichee(f, CouleurStyle(d.Style));
    const int cadre = d.CadreLimite;
    const bool cadreValide = cadre >= 9 && cadre <= 255;
    if (!efface && cadre && (!cadreValide || t.ClipCadres[static_cast<std::size_t>(cadre)].Vide))
        return;
    modes.RectangleDecoupage = cadreValide ? t.ClipCadres[static_cast<std::size_t>(cadre)].Rectangle
                               : d.GenreDessin == kDessinAffichage ? t.ZoneAffichage
                                                                   : t.ZoneFigure;
    SelectionneDecoupage(f);
    const auto genre = f.ObjetsFigure[static_cast<std::size_t>(i)].GenreObjet;
    const auto k = d.GenreDessin;
    // A point's mark takes a pen of its own and puts the black one back before
    // the name: the object's pen would be made for nothing.
    const bool marque =
        k == kDessinPoint && TailleMarque(d.Style) != 0 && !(efface && LaisseTrace(d.Style));
    ChoisitCrayon(f, d.Style, d.EstCourbe, couleur, genre == 5 || genre == 6, !marque);
    const bool rempli = EstRempli(d.Style);
    if (rempli)
        ChoisitBrosse(f, d.Style, couleur);
    else
        RendBrosse(f);
    modes.GrandeEcriture = f.TraitsEpais && (k == kDessinPoint || k == kDessinRepere ||
                                             k == kDessinAffichage || k == kDessinAxe);
    if (modes.GrandeEcriture) {
        const bool grand = k == kDessinAffichage ||
                           (k == kDessinPoint && d.as<DessinPoint>().AvecLibelle && rempli);
        SETFONTTAILLEETTYPE(grand ? 4 : 3, 2);
    }
    switch (k) {
    case kDessinPoint: {
        const auto& p = d.as<DessinPoint>();
        const int taille = TailleMarque(d.Style);
        if (taille != 0 && !(efface && LaisseTrace(d.Style)))
            PeintMarque(f, p.X, p.Y, taille, couleur);
        if (NomDessine(d.Style) && f.NomsPointsAffiches) {
            int x = p.XNom, y = p.YNom;
            if (ImprimeOuCopie(f)) {
                int ax = p.X, ay = p.Y;
                Echelle(ax), Echelle(ay);
                if (HorsDecoupage(ax, ay))
                    break;
                x = ax + (p.XNom - p.X);
                y = ay + (p.YNom - p.Y);
            } else {
                Echelle(x), Echelle(y);
                if (HorsDecoupage(x, y))
                    break;
            }
            DessineNom(dc, x, y, p.Texte.view(), p.AvecLibelle, rempli, efface);
        }
        break;
    }
    case kDessinTrait: {
        const auto& s = d.as<DessinQuatre>();
        Ligne(f, s.X1, s.Y1, s.X2, s.Y2);
        break;
    }
    case kDessinCercle: {
        const auto& s = d.as<DessinQuatre>();
        PeintCercle(f, {s.X1, s.Y1, s.X2, s.Y2}, rempli);
        break;
    }
    case kDessinCourbe: {
        const auto& c = d.as<DessinCourbe>();
        PeintCourbe(f, d.Style, d.EstCourbe, c.Points.data(), c.NombrePoints, couleur);
        break;
    }
    case kDessinRectangle: {
        const auto& s = d.as<DessinQuatre>();
        PeintRectangle(f, s.X1, s.Y1, s.X2, s.Y2, rempli);
        break;
    }
    case kDessinRepere: PeintRepere(f, d, couleur, i == 4); break;
    case kDessinPolygone: {
        const auto& p = d.as<DessinPolygone>();
        const auto& o = f.ObjetsFigure[static_cast<std::size_t>(i)];
        PeintPolygone(f, p.Sommets.data(), p.NombreSommets, rempli, genre == 21,
                      (o.Drapeaux & kDrapeauBloque) != 0, couleur);
        break;
    }
    case kDessinArc: {
        const auto& a = d.as<DessinArc>();
        PeintArc(f, a.Boite, a.X3, a.Y3, a.X4, a.Y4, rempli);
        break;
    }
    case kDessinAffichage: PeintAffichage(f, i, couleur); break;
    case kDessinAxe: PeintAxe(f, d, couleur); break;
    default: break;
    }
    if (modes.GrandeEcriture)
        SETFONTTAILLEETTYPE(0, 0);
    RendCrayon(f);
    modes.TiretCourant = false;
}

void PeintFigure(Figure& f) {
    HDC dc = Dc(f);
    if (!dc || !f.TableDessins)
        return;
    OublieDecoupageEcran();
    modes.TiretsManuels = ImprimeOuCopie(f);
    SetBkMode(dc, TRANSPARENT);
    const bool imprime = f.ImpressionEnCours;
    const bool fondBlanc = f.FondBlanc;
    const std::int16_t bande = f.HauteurZoneAffichages;
    if (imprime) {
        f.FondBlanc = true;
        modes.DecoupageLogiciel = true;
        // A band too thin to hold a display is not printed.
        if (bande >= 1 && bande <= 4)
            f.HauteurZoneAffichages = 0;
        modes.EchelleActive = true;
        PrepareImpression(f);
        CalculeZones(f);
        f.NoirEtBlanc = OptionsCopie(f, false).couleur == 'N';
    }
    auto& t = *f.TableDessins;
    t.DessinEnPlace = false;
    SETFONTTAILLEETTYPE(0, 0);
    POINT origine{};
    const int decalage = imprime ? modes.DecalageImpression : 0;
    if (decalage > 0) {
        const DWORD o = GetWindowOrg(dc);
        origine = {static_cast<std::int16_t>(LOWORD(o)), static_cast<std::int16_t>(HIWORD(o))};
        SetWindowOrg(dc, origine.x, origine.y - decalage);
    }
    if (f.TableTraces)
        PeintTraces(f);
    if (t.Dessins[4])
        PeintObjet(f, 4);
    // The construction history shows the figure up to the step reached.
    const int dernier = f.HistoriqueActif ? f.ObjetHistorique : f.NombreObjets;
    for (int i = 9; i <= dernier; ++i) {
        const auto g = f.ObjetsFigure[static_cast<std::size_t>(i)].GenreObjet;
        if (t.Dessins[static_cast<std::size_t>(i)] && g != 1 && g != 17)
            PeintObjet(f, i);
    }
    for (int i = 9; i <= dernier; ++i)
        if (t.Dessins[static_cast<std::size_t>(i)] && f.ObjetsFigure[static_cast<std::size_t>(i)].GenreObjet == 1)
            PeintObjet(f, i);
    if (decalage > 0)
        SetWindowOrg(dc, origine.x, origine.y);
    const int h = f.HauteurZoneAffichages;
    if (h > 0) {
        RendCrayon(f);
        RendBrosse(f);
        modes.RectangleDecoupage = t.ZoneDessin;
        if (!modes.DecoupageLogiciel) {
            SelectionneDecoupage(f);
        } else {
            SelectObject(dc, GetStockObject(WHITE_PEN));
            SelectObject(dc, GetStockObject(WHITE_BRUSH));
            int droite = f.LargeurFenetre;
            Echelle(droite);
            Rectangle(dc, 0, 0, droite, h + 2);
            SelectObject(dc, GetStockObject(BLACK_PEN));
            SelectObject(dc, GetStockObject(NULL_BRUSH));
        }
        int droite = f.LargeurFenetre;
        Echelle(droite);
        if (!modes.EchelleActive && !f.FondBlanc)
            SelectObject(dc, GetStockObject(WHITE_PEN));
        Ligne(f, 0, h - 1, droite, h - 1, true);
        Ligne(f, 0, h + 1, droite, h + 1, true);
        SelectObject(dc, GetStockObject(BLACK_PEN));
        for (int i = 9; i <= dernier; ++i)
            if (t.Dessins[static_cast<std::size_t>(i)] &&
                f.ObjetsFigure[static_cast<std::size_t>(i)].GenreObjet == 17)
                PeintObjet(f, i);
    }
    RendCrayon(f);
    RendBrosse(f);
    if (!ImprimeOuCopie(f) && f.ImageLimitee) {
        // Clipped by computation too, or its sides would be cut to whatever the
        // last object painted was clipped to.
        modes.RectangleDecoupage = t.ZoneDessin;
        SelectionneDecoupage(f);
        SelectObject(dc, GetStockObject(NULL_BRUSH));
        SelectObject(dc, GetStockObject(f.FondBlanc ? BLACK_PEN : WHITE_PEN));
        const auto& c = f.CoinsDoubleCadre;
        const int w = f.LargeurFenetre, hh = f.HauteurFenetre;
        const int g = static_cast<int>(Nint(w * c[0])), tp = static_cast<int>(Nint(hh * c[1]));
        const int d = static_cast<int>(Nint(w * c[2])), b = static_cast<int>(Nint(hh * c[3]));
        for (int m : {0, 2}) {
            if (modes.DecoupageLogiciel) {
                Ligne(f, g + m, tp + m, d - m, tp + m);
                Ligne(f, d - m, tp + m, d - m, b - m);
                Ligne(f, d - m, b - m, g + m, b - m);
                Ligne(f, g + m, b - m, g + m, tp + m);
            } else {
                // Scaled as its sides are, to frame the scaled figure.
                int x1 = g + m, y1 = tp + m, x2 = d - m, y2 = b - m;
                Echelle(x1), Echelle(y1), Echelle(x2), Echelle(y2);
                Rectangle(dc, x1, y1, x2, y2);
            }
        }
        SelectObject(dc, GetStockObject(BLACK_PEN));
    }
    if (imprime) {
        const auto& z = t.ZoneDessin;
        DESSINERECTANGLE(dc, z.gauche, z.haut, z.droite, z.bas + decalage, 1, 0);
        modes.DecalageImpression = 0;
        f.ImpressionEnCours = false;
        f.NoirEtBlanc = false;
        modes.DecoupageLogiciel = false;
        modes.EchelleActive = false;
        f.HauteurZoneAffichages = bande;
        f.FondBlanc = fondBlanc;
        CalculeZones(f);
    }
    RendCrayon(f);
    RendBrosse(f);
    SelectClipRgn(dc, nullptr);
    OublieDecoupageEcran();
    modes.TiretsManuels = false;
}

namespace {

// Between 500 and 600 recordings a screen paint gives way to waiting keys and ticks.
// A figure without a window has none to give way to: its traces are painted.
bool TracesRemises(const Figure& f) {
    const auto n = f.TableTraces->NombreEnregistrements;
    if (modes.DecoupageLogiciel || n < 500 || n > 600 || !f.FenetreHote)
        return false;
    MSG msg;
    return PeekMessage(&msg, f.FenetreHote, WM_KEYFIRST, WM_KEYLAST, PM_NOREMOVE) ||
           PeekMessage(&msg, f.FenetreHote, WM_TIMER, WM_TIMER, PM_NOREMOVE);
}

void PeintTampon(Figure& f, const TamponTrace& t, std::uint16_t style, bool courbe, COLORREF couleur) {
    const auto n = static_cast<std::size_t>(std::max<int>(t.Nombre, 0));
    const bool rempli = EstRempli(style);
    const auto chaque = [&](const auto& v, auto&& peint) {
        for (std::size_t k = 0; k < n && k < v.size(); ++k)
            peint(v[k]);
    };
    switch (t.Genre) {
    case 1:
        ChoisitCrayonPoint(f, TailleMarque(style), couleur);
        chaque(std::get<std::vector<Pixel16>>(t.Entrees), [&](const Pixel16& p) { Point(f, p.x, p.y, couleur); });
        RendCrayon(f);
        break;
    case 2: case 3: case 4:
        chaque(std::get<std::vector<DessinQuatre>>(t.Entrees),
               [&](const DessinQuatre& q) { Ligne(f, q.X1, q.Y1, q.X2, q.Y2); });
        break;
    case 5:
        chaque(std::get<std::vector<DessinQuatre>>(t.Entrees),
               [&](const DessinQuatre& q) { PeintCercle(f, {q.X1, q.Y1, q.X2, q.Y2}, rempli); });
        break;
    case 6:
        chaque(std::get<std::vector<DessinArc>>(t.Entrees),
               [&](const DessinArc& a) { PeintArc(f, a.Boite, a.X3, a.Y3, a.X4, a.Y4, rempli); });
        break;
    case 11: case 19:
        chaque(std::get<std::vector<DessinQuatre>>(t.Entrees),
               [&](const DessinQuatre& q) { PeintRectangle(f, q.X1, q.Y1, q.X2, q.Y2, rempli); });
        break;
    case 12: case 21:
        chaque(std::get<std::vector<DessinPolygone>>(t.Entrees), [&](const DessinPolygone& p) {
            PeintPolygone(f, p.Sommets.data(), p.NombreSommets, rempli, t.Genre == 21, false, couleur);
        });
        break;
    case 16:
        chaque(std::get<std::vector<std::unique_ptr<DessinCourbe>>>(t.Entrees),
               [&](const std::unique_ptr<DessinCourbe>& c) {
                   if (c)
                       PeintCourbe(f, style, courbe, c->Points.data(), std::clamp<int>(c->NombrePoints, 0, 1000),
                                   couleur);
               });
        break;
    default: break;
    }
}

} // namespace

void PeintTraces(Figure& f) {
    if (!Dc(f) || !f.TableTraces || !f.TableDessins || TracesRemises(f))
        return;
    auto& table = *f.TableTraces;
    const auto& t = *f.TableDessins;
    for (int i = 9; i <= f.NombreObjets; ++i) {
        const TamponTrace* tampon = table.Tampons[static_cast<std::size_t>(i)].get();
        if (!tampon)
            continue;
        if (table.NombreEnregistrements > 600)
            table.NombreEnregistrements = 501;
        const auto& o = f.ObjetsFigure[static_cast<std::size_t>(i)];
        const COLORREF couleur = CouleurAffichee(f, f.NoirEtBlanc ? 0 : CouleurStyle(o.StyleObjet));
        const int c = o.CadreLimite;
        // An empty cadre hides the object, never its past drawings.
        modes.RectangleDecoupage = c >= 9 && !t.ClipCadres[static_cast<std::size_t>(c)].Vide
                                       ? t.ClipCadres[static_cast<std::size_t>(c)].Rectangle
                                       : t.ZoneFigure;
        SelectionneDecoupage(f);
        ChoisitCrayon(f, o.StyleObjet, o.EstCourbe, couleur,
                      o.GenreObjet == 5 || o.GenreObjet == 6);
        if (EstRempli(o.StyleObjet))
            ChoisitBrosse(f, o.StyleObjet, couleur);
        else
            RendBrosse(f);
        PeintTampon(f, *tampon, o.StyleObjet, o.EstCourbe, couleur);
        modes.TiretCourant = false;
    }
    RendCrayon(f);
}

} // namespace kormila
