#include "gdi_port.h"

#include <algorithm>

#include "core/real6.h"

namespace vantrel {

namespace {

// Without a drawing layer nothing is drawn; measures still work.
class PortMuet final : public PortGdi {
public:
    HGDIOBJ GetStockObject(int) override { return nullptr; }
    HGDIOBJ SelectObject(HDC, HGDIOBJ) override { return nullptr; }
    BOOL DeleteObject(HGDIOBJ) override { return FALSE; }
    HFONT CreateFontIndirect(const Fonte&) override { return nullptr; }
    HPEN CreatePen(int, int, COLORREF) override { return nullptr; }
    HBRUSH CreateSolidBrush(COLORREF) override { return nullptr; }
    COLORREF SetTextColor(HDC, COLORREF) override { return 0; }
    int SetBkMode(HDC, int) override { return 0; }
    COLORREF SetBkColor(HDC, COLORREF) override { return 0; }
    BOOL TextOut(HDC, int, int, const char*, int) override { return FALSE; }
    void MoveTo(HDC, int, int) override {}
    BOOL LineTo(HDC, int, int) override { return FALSE; }
    BOOL Polyline(HDC, const POINT*, int) override { return FALSE; }
    BOOL Rectangle(HDC, int, int, int, int) override { return FALSE; }
    BOOL RoundRect(HDC, int, int, int, int, int, int) override { return FALSE; }
    BOOL Arc(HDC, int, int, int, int, int, int, int, int) override { return FALSE; }
    int SaveDC(HDC) override { return 0; }
    BOOL RestoreDC(HDC, int) override { return FALSE; }
};

PortGdi*& port_installe() {
    static PortMuet muet;
    static PortGdi* p = &muet;
    return p;
}

} // namespace

PortGdi& port() {
    return *port_installe();
}

PortGdi* change_port(PortGdi* p) {
    PortGdi* ancien = port_installe();
    if (p)
        port_installe() = p;
    return ancien;
}

int rnd(double v) {
    return static_cast<int>(std::clamp(core::round_half_away(v), -1e9, 1e9));
}

} // namespace vantrel
