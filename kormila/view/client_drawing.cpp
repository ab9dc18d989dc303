#include "client_drawing.h"

#include "drawing_records.h"
#include "painter.h"
#include "win16/gdi.h"

namespace kormila {

void PeintDansContexte(Figure& f, HDC dc, int dx, int dy, Real6 facteur, bool prepare,
                       bool decoupageLogiciel) {
    if (!dc || !f.TableDessins)
        return;
    const int etat = SaveDC(dc);
    auto& m = Peinture();
    m.DecalageDecoupage = true;
    m.DecalageX = static_cast<std::int16_t>(dx);
    m.DecalageY = static_cast<std::int16_t>(dy);
    m.EchelleActive = facteur != 1.0;
    m.FacteurEchelle = facteur;
    m.DecoupageLogiciel = decoupageLogiciel;
    HDC avant = f.ContexteDessin;
    f.ContexteDessin = dc;
    CalculeZones(f);
    if (prepare) {
        for (auto& d : f.TableDessins->Dessins)
            d.reset();
        for (int i = 4; i <= f.NombreObjets; ++i)
            CalculeDessinObjet(f, i);
    }
    OffsetWindowOrg(dc, -dx, -dy);
    PeintFigure(f);
    // The offset stays for the next client drawing; the rest goes back to the window's.
    m.EchelleActive = false;
    m.FacteurEchelle = 1.0;
    m.DecalageDecoupage = false;
    m.DecoupageLogiciel = false;
    CalculeZones(f);
    f.ContexteDessin = avant;
    RestoreDC(dc, etat);
}

} // namespace kormila
