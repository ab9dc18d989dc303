// The port onto the Windows drawing layer: every call goes straight through.
#include <algorithm>
#include <array>
#include <cstring>

#include "gdi_port.h"
#include "gdi_windows.h"
#include "win16/gdi.h"
#include "win16/gdi_port.h"

namespace vantrel {

// Copies each font field into a zeroed LOGFONT. The face name is cut to LF_FACESIZE - 1 bytes, so
// the zero after it stays its terminator.
LOGFONT logfont(const Fonte& f) {
    LOGFONT lf{};
    lf.lfHeight = f.hauteur;
    lf.lfWidth = f.largeur;
    lf.lfEscapement = f.echappement;
    lf.lfOrientation = f.orientation;
    lf.lfWeight = f.graisse;
    lf.lfItalic = f.italique;
    lf.lfUnderline = f.souligne;
    lf.lfStrikeOut = f.barre;
    lf.lfCharSet = f.jeu;
    lf.lfOutPrecision = f.precisionSortie;
    lf.lfClipPrecision = f.precisionDecoupe;
    lf.lfQuality = f.qualite;
    lf.lfPitchAndFamily = f.pasEtFamille;
    const std::string_view nom = f.nom_police();
    std::memcpy(lf.lfFaceName, nom.data(), std::min<std::size_t>(nom.size(), LF_FACESIZE - 1));
    return lf;
}

namespace {

// Each call goes straight to the Windows function of the same name. The only state is stock_,
// which caches the stock handles for indices 0 to 31.
class PortWindows final : public PortGdi {
public:
    // Stock objects live as long as the drawing layer: each is asked for once.
    HGDIOBJ GetStockObject(int objet) override {
        // Indices outside the cache are looked up again on every call.
        if (objet < 0 || objet >= int(stock_.size()))
            return ::GetStockObject(objet);
        HGDIOBJ& o = stock_[std::size_t(objet)];
        // A null slot means the handle has not been fetched yet, so a null result is asked for
        // again the next time.
        if (!o)
            o = ::GetStockObject(objet);
        return o;
    }
    HGDIOBJ SelectObject(HDC dc, HGDIOBJ objet) override { return ::SelectObject(dc, objet); }
    BOOL DeleteObject(HGDIOBJ objet) override { return ::DeleteObject(objet); }
    HFONT CreateFontIndirect(const Fonte& fonte) override {
        const LOGFONT lf = logfont(fonte);
        return ::CreateFontIndirect(&lf);
    }
    HPEN CreatePen(int style, int largeur, COLORREF couleur) override {
        return ::CreatePen(style, largeur, couleur);
    }
    HBRUSH CreateSolidBrush(COLORREF couleur) override { return ::CreateSolidBrush(couleur); }
    COLORREF SetTextColor(HDC dc, COLORREF couleur) override { return ::SetTextColor(dc, couleur); }
    int SetBkMode(HDC dc, int mode) override { return ::SetBkMode(dc, mode); }
    COLORREF SetBkColor(HDC dc, COLORREF couleur) override { return ::SetBkColor(dc, couleur); }
    BOOL TextOut(HDC dc, int x, int y, const char* texte, int n) override {
        return ::TextOut(dc, x, y, texte, n);
    }
    // Runs of cells and of pen steps go to the win16 helpers in one call each. The base class
    // instead loops over single TextOut, MoveTo and LineTo calls.
    void TextOutCellules(HDC dc, int x, int y, int pas, const char* texte, int n) override {
        win16::TextOutCells(dc, x, y, pas, texte, n);
    }
    // The old position is not asked for: no need to pack it.
    void MoveTo(HDC dc, int x, int y) override { ::MoveToEx(dc, x, y, nullptr); }
    BOOL LineTo(HDC dc, int x, int y) override { return ::LineTo(dc, x, y); }
    void Pas(HDC dc, const win16::PenStep* pas, int n) override { win16::PenSteps(dc, pas, n); }
    BOOL Polyline(HDC dc, const POINT* points, int n) override { return ::Polyline(dc, points, n); }
    BOOL Rectangle(HDC dc, int x1, int y1, int x2, int y2) override {
        return ::Rectangle(dc, x1, y1, x2, y2);
    }
    BOOL RoundRect(HDC dc, int x1, int y1, int x2, int y2, int l, int h) override {
        return ::RoundRect(dc, x1, y1, x2, y2, l, h);
    }
    BOOL Arc(HDC dc, int x1, int y1, int x2, int y2, int xd, int yd, int xf, int yf) override {
        return ::Arc(dc, x1, y1, x2, y2, xd, yd, xf, yf);
    }
    int SaveDC(HDC dc) override { return ::SaveDC(dc); }
    BOOL RestoreDC(HDC dc, int n) override { return ::RestoreDC(dc, n); }

private:
    std::array<HGDIOBJ, 32> stock_{};
};

} // namespace

namespace {
// constinit sets the port and portInstalle during constant initialization, before any dynamic
// initializer runs, so port() already works from inside one.
constinit PortWindows portWindows;
} // namespace

constinit PortGdi* portInstalle = &portWindows;

// A test that recorded through its own port can put this one back with
// change_port(&port_windows()).
PortGdi& port_windows() {
    return portWindows;
}

} // namespace vantrel
