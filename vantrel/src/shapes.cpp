/*
 * Draws outlined and filled rectangles, segments, a framed string and a brace on a device context
 * through the GDI-style calls of port(). Each drawing saves the background mode it changes and
 * puts it back afterwards. Pens come from stylo and go back through rend_stylo, which leaves the
 * stock black pen selected rather than the earlier one. Pave fills its shape in the constructor
 * and needs termine() afterwards to restore the background and brush and delete its own brush. The
 * exported C functions take pixel coordinates rounded by rnd, except ENCADRECHAINE and ACCOLADE,
 * which take cells scaled by etat().larg and etat().haut.
 */
#include "shapes.h"

#include <array>

#include "gdi_port.h"
#include "styled_text.h"
#include "text_state.h"

namespace vantrel {

namespace {

constexpr int kCoin = 16; // rounded corners are ellipses of 16 by 16 pixels

void trace_rectangle(HDC dc, double x1, double y1, double x2, double y2, bool arrondi) {
    if (arrondi)
        port().RoundRect(dc, rnd(x1), rnd(y1), rnd(x2), rnd(y2), kCoin, kCoin);
    else
        port().Rectangle(dc, rnd(x1), rnd(y1), rnd(x2), rnd(y2));
}

HPEN stylo(HDC dc, int largeur, std::uint8_t couleur) {
    HPEN p = port().CreatePen(gdi::PsSolid, largeur, couleur_rvb(couleur));
    port().SelectObject(dc, reinterpret_cast<HGDIOBJ>(p));
    return p;
}

void rend_stylo(HDC dc, HPEN p) {
    // The stock pen is selected before the delete because a pen still selected into a device
    // context must not be deleted.
    port().SelectObject(dc, port().GetStockObject(gdi::BlackPen));
    port().DeleteObject(reinterpret_cast<HGDIOBJ>(p));
}

} // namespace

Pave::Pave(HDC dc, double x1, double y1, double x2, double y2, std::uint8_t couleur, bool arrondi)
    : dc_(dc) {
    PortGdi& g = port();
    mode_ = g.SetBkMode(dc, gdi::Opaque);
    fond_ = g.SetBkColor(dc, couleur_rvb(couleur));
    brosse_ = g.CreateSolidBrush(couleur_rvb(couleur));
    brosseAvant_ = g.SelectObject(dc, reinterpret_cast<HGDIOBJ>(brosse_));
    // The null pen leaves the shape without a border, filled in the brush colour only.
    g.SelectObject(dc, g.GetStockObject(gdi::NullPen));
    trace_rectangle(dc, x1, y1, x2, y2, arrondi);
}

void Pave::termine() {
    PortGdi& g = port();
    g.SelectObject(dc_, g.GetStockObject(gdi::BlackPen));
    g.SetBkMode(dc_, mode_);
    g.SetBkColor(dc_, fond_);
    // The earlier brush goes back in before the delete, for the same reason as in rend_stylo.
    g.SelectObject(dc_, brosseAvant_);
    g.DeleteObject(reinterpret_cast<HGDIOBJ>(brosse_));
}

void dessine_contour(HDC dc, double x1, double y1, double x2, double y2, std::uint8_t epaisseur,
                     std::uint8_t couleur, bool arrondi) {
    const int mode = port().SetBkMode(dc, gdi::Transparent);
    HPEN p = stylo(dc, epaisseur, couleur);
    // A null brush leaves the inside unfilled, so only the pen's outline is drawn.
    port().SelectObject(dc, port().GetStockObject(gdi::NullBrush));
    trace_rectangle(dc, x1, y1, x2, y2, arrondi);
    rend_stylo(dc, p);
    port().SetBkMode(dc, mode);
}

} // namespace vantrel

using namespace vantrel;

extern "C" {

void DESSINERECTANGLE(HDC dc, double x1, double y1, double x2, double y2, uint8_t epaisseur,
                      uint8_t couleur) {
    dessine_contour(dc, x1, y1, x2, y2, epaisseur, couleur, false);
}

void DESSINEROUNDRECTANGLE(HDC dc, double x1, double y1, double x2, double y2, uint8_t epaisseur,
                           uint8_t couleur) {
    dessine_contour(dc, x1, y1, x2, y2, epaisseur, couleur, true);
}

void DESSINESEGMENT(HDC dc, double x1, double y1, double x2, double y2, uint8_t epaisseur,
                    uint8_t couleur) {
    HPEN p = stylo(dc, epaisseur, couleur);
    port().MoveTo(dc, rnd(x1), rnd(y1));
    port().LineTo(dc, rnd(x2), rnd(y2));
    rend_stylo(dc, p);
}

void DESSINEPAVE(HDC dc, double x1, double y1, double x2, double y2, uint8_t couleur) {
    // termine runs on the temporary before the call returns, restoring the device context at once.
    Pave(dc, x1, y1, x2, y2, couleur, false).termine();
}

void DESSINEROUNDPAVE(HDC dc, double x1, double y1, double x2, double y2, uint8_t couleur) {
    Pave(dc, x1, y1, x2, y2, couleur, true).termine();
}

void ENCADRECHAINE(HDC dc, const unsigned char* s, double x, double y, uint8_t couleur) {
    const double larg = etat().larg, haut = etat().haut;
    const std::string_view t = lit_compte(s);
    emessg(dc, t, x * larg, y * haut);
    // The frame lies half a cell outside the text and is one pixel wide. With x=2, y=1, three
    // bytes and cells 8 by 16, the text goes at (16,16) and the frame from (12,8) to (44,40). The
    // width counts bytes, not visible cells.
    dessine_contour(dc, (x - 0.5) * larg, (y - 0.5) * haut, (x + double(t.size()) + 0.5) * larg,
                    (y + 1.5) * haut, 1, couleur, false);
}

void ACCOLADE(HDC dc, double x, double y, double hauteur, uint8_t couleur) {
    // u is one sixteenth of the brace height in pixels: hauteur 2 with cells 16 high gives u=2, a
    // brace 32 pixels tall and 2 wide.
    const double u = hauteur * etat().haut / 16, X = x * etat().larg, Y = y * etat().haut;
    // Brace points as (cell of u across, steps of u down).
    constexpr std::array<std::array<int, 2>, 11> kPoints{{{1, 0},
                                                          {0, 2},
                                                          {0, 4},
                                                          {1, 6},
                                                          {1, 7},
                                                          {0, 8},
                                                          {1, 9},
                                                          {1, 10},
                                                          {0, 12},
                                                          {0, 14},
                                                          {1, 16}}};
    std::array<POINT, 11> points;
    for (std::size_t i = 0; i < points.size(); ++i)
        points[i] = POINT{rnd(X + kPoints[i][0] * u), rnd(Y + kPoints[i][1] * u)};
    const int mode = port().SetBkMode(dc, gdi::Transparent);
    HPEN p = stylo(dc, 1, couleur);
    port().Polyline(dc, points.data(), int(points.size()));
    rend_stylo(dc, p);
    port().SetBkMode(dc, mode);
}

} // extern "C"
