#pragma once
// The drawing calls the library makes, with the old interface's meaning. The
// library draws through one port: the Windows drawing layer in the program, a
// recording device in tests.
#include <cmath>
#include "text_state.h"
#include "win16/gdi_port.h"
#include "win16/windef.h"

namespace vantrel {

// Stock objects, background modes and pen styles, with their documented values.
namespace gdi {
constexpr int NullBrush = 5, BlackPen = 7, NullPen = 8, SystemFont = 13;
constexpr int Transparent = 1, Opaque = 2;
constexpr int PsSolid = 0;
} // namespace gdi

class PortGdi {
public:
    virtual ~PortGdi() = default;
    virtual HGDIOBJ GetStockObject(int objet) = 0;
    virtual HGDIOBJ SelectObject(HDC dc, HGDIOBJ objet) = 0;
    virtual BOOL DeleteObject(HGDIOBJ objet) = 0;
    virtual HFONT CreateFontIndirect(const Fonte& fonte) = 0;
    virtual HPEN CreatePen(int style, int largeur, COLORREF couleur) = 0;
    virtual HBRUSH CreateSolidBrush(COLORREF couleur) = 0;
    virtual COLORREF SetTextColor(HDC dc, COLORREF couleur) = 0;
    virtual int SetBkMode(HDC dc, int mode) = 0;
    virtual COLORREF SetBkColor(HDC dc, COLORREF couleur) = 0;
    virtual BOOL TextOut(HDC dc, int x, int y, const char* texte, int n) = 0;
    // n characters one to a cell, character i at (x + pas * i, y): n TextOut calls
    // of one character each, which a port may draw at once.
    virtual void TextOutCellules(HDC dc, int x, int y, int pas, const char* texte, int n) {
        for (int i = 0; i < n; ++i)
            TextOut(dc, x + pas * i, y, texte + i, 1);
    }
    virtual void MoveTo(HDC dc, int x, int y) = 0;
    virtual BOOL LineTo(HDC dc, int x, int y) = 0;
    // MoveTo, or LineTo where draw is set, for each step in turn, which a port
    // may take at once.
    virtual void Pas(HDC dc, const win16::PenStep* pas, int n) {
        for (int i = 0; i < n; ++i)
            if (pas[i].draw)
                LineTo(dc, pas[i].to.x, pas[i].to.y);
            else
                MoveTo(dc, pas[i].to.x, pas[i].to.y);
    }
    virtual BOOL Polyline(HDC dc, const POINT* points, int n) = 0;
    virtual BOOL Rectangle(HDC dc, int x1, int y1, int x2, int y2) = 0;
    virtual BOOL RoundRect(HDC dc, int x1, int y1, int x2, int y2, int l, int h) = 0;
    virtual BOOL Arc(HDC dc, int x1, int y1, int x2, int y2, int xd, int yd, int xf, int yf) = 0;
    virtual int SaveDC(HDC dc) = 0;
    virtual BOOL RestoreDC(HDC dc, int n) = 0;
};

// The port in force, reached inline: a formula draws through it for every part.
extern PortGdi* portInstalle;
inline PortGdi& port() {
    return *portInstalle;
}
// The Windows drawing layer itself: the port in force unless a test changes it.
PortGdi& port_windows();
// Installs another port (tests); returns the one it replaces.
PortGdi* change_port(PortGdi* p);

// Round half away from zero, as pixel positions are passed on (every position a
// formula draws: no library call).
inline int rnd(double v) {
    if (!(v >= -1e9))
        return v != v ? 0 : -1000000000;
    if (v > 1e9)
        return 1000000000;
    // The largest double below one half, added away from zero, then cut
    // towards zero: halves go up, all below stay, with no branch on the
    // fraction (as good as random) and one conversion.
    return int(static_cast<long long>(v + std::copysign(0.49999999999999994, v)));
}

} // namespace vantrel
