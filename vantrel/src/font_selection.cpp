#include "font_selection.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

#include "gdi_port.h"
#include "text_state.h"

namespace vantrel {

namespace {

// The fonts the library made and still owns, with what they were made from: a
// formula asks for the same few fonts again and again, and a font still alive
// serves again without being made anew.
struct PoliceCreee {
    HGDIOBJ police;
    Fonte fonte;
    const PortGdi* port; // handles of another port mean nothing here
};
constinit std::vector<PoliceCreee> policesCreees;
std::vector<PoliceCreee>& polices_creees() {
    return policesCreees;
}
// How many of them another port than the drawing layer's made.
constinit std::size_t policesAutresPorts = 0;

// While a drawing runs, the deletions asked for are put off to its end, and so
// is the system font between two parts: the next part selects its own font, most
// often the same one again, which is then still in place.
struct Report {
    int profondeur = 0;
    bool enAttente = false;
    HGDIOBJ choisie = nullptr;
    HDC dc = nullptr;             // the context whose font is known
    HGDIOBJ enPlace = nullptr;    // the font selected in it
    bool systemeDemande = false;  // the system font is due in its place
    std::vector<HGDIOBJ> sauvees; // the font in place at each save, nullptr unknown
};
constinit Report etatReport;
Report& report() {
    return etatReport;
}

// Deletes the fonts the library made that no context holds any more, except the
// one just chosen and those kept for later (all of them with toutes); a caller's
// font is left alone, and a font that a saved state still holds is kept until
// it is let go.
void libere_polices(HGDIOBJ choisie, bool toutes = false) {
    Report& r = report();
    if (r.profondeur > 0) {
        r.enAttente = true;
        r.choisie = choisie;
        return;
    }
    auto& v = polices_creees();
    // Every font is kept while the drawing layer's fit in the number kept:
    // the common case, a label's font chosen and the system font put back.
    if (!toutes && policesAutresPorts == 0 && v.size() <= kPolicesGardees)
        return;
    std::size_t gardees = 0;
    for (std::size_t i = v.size(); i-- > 0;) {
        const PoliceCreee& p = v[i];
        if (p.police == choisie)
            continue;
        const bool windows = p.port == &port_windows();
        if (!toutes && windows && gardees < kPolicesGardees) {
            ++gardees;
            continue;
        }
        // Each font goes back to the port that made it; the drawing layer outlives any other.
        if ((windows ? port_windows() : port()).DeleteObject(p.police)) {
            policesAutresPorts -= windows ? 0 : 1;
            v.erase(v.begin() + std::ptrdiff_t(i));
        }
    }
}

// A font made before that is not the newest, moved to the end, or a new one.
[[gnu::noinline]] HGDIOBJ police_cherchee(const Fonte& fonte) {
    auto& creees = polices_creees();
    // The newest first: a part most often asks for the font the last one made.
    const auto it = std::find_if(creees.rbegin(), creees.rend(), [&](const PoliceCreee& p) {
        return p.port == &port() && p.fonte == fonte;
    });
    if (it != creees.rend()) {
        // Moved to the end, the others keeping their order.
        const auto place = std::prev(it.base());
        const PoliceCreee trouvee = *place;
        std::copy(std::next(place), creees.end(), place);
        creees.back() = trouvee;
        return trouvee.police;
    }
    HGDIOBJ f = reinterpret_cast<HGDIOBJ>(port().CreateFontIndirect(fonte));
    if (f) {
        creees.push_back({f, fonte, &port()});
        policesAutresPorts += &port() == &port_windows() ? 0 : 1;
    }
    return f;
}

HGDIOBJ police_pour(const Fonte& fonte) {
    const auto& creees = polices_creees();
    // Most often the one the last part asked for.
    if (!creees.empty() && creees.back().port == &port() && creees.back().fonte == fonte)
        return creees.back().police;
    return police_cherchee(fonte);
}

[[gnu::noinline]] void selectionne(HDC dc, HGDIOBJ police) {
    Report& r = report();
    port().SelectObject(dc, police);
    r.dc = dc;
    r.enPlace = police;
    r.systemeDemande = false;
}

// Puts the system font in place when it is due.
void rattrape_systeme() {
    Report& r = report();
    if (r.systemeDemande)
        selectionne(r.dc, port().GetStockObject(gdi::SystemFont));
}

} // namespace

PolicesGardees::PolicesGardees() {
    Report& r = report();
    // Whatever the context holds now was put there by someone else.
    if (r.profondeur++ == 0) {
        r.dc = nullptr;
        r.enPlace = nullptr;
    }
}

PolicesGardees::~PolicesGardees() {
    Report& r = report();
    if (--r.profondeur > 0)
        return;
    rattrape_systeme();
    r.dc = nullptr;
    r.enPlace = nullptr;
    r.sauvees.clear();
    if (r.enAttente) {
        r.enAttente = false;
        libere_polices(r.choisie);
    }
}

namespace {

// The formulas' pen of the drawing layer, kept with its colour like the fonts.
struct StyloGarde {
    HGDIOBJ stylo = nullptr;
    COLORREF couleur = 0;
};
StyloGarde& stylo_garde() {
    static StyloGarde s;
    return s;
}

} // namespace

HGDIOBJ stylo_formule(COLORREF couleur) {
    StyloGarde& g = stylo_garde();
    const bool windows = &port() == &port_windows();
    if (windows && g.stylo && g.couleur == couleur)
        return g.stylo;
    HGDIOBJ s = reinterpret_cast<HGDIOBJ>(port().CreatePen(gdi::PsSolid, 1, couleur));
    if (windows && s && (!g.stylo || port().DeleteObject(g.stylo)))
        g = {s, couleur};
    return s;
}

void rend_stylo_formule(HGDIOBJ stylo) {
    if (stylo != stylo_garde().stylo)
        port().DeleteObject(stylo);
}

void libere_polices_gardees() {
    libere_polices(nullptr, true);
    StyloGarde& g = stylo_garde();
    if (g.stylo && port_windows().DeleteObject(g.stylo))
        g = {};
}

int sauve_contexte(HDC dc) {
    Report& r = report();
    rattrape_systeme();
    const int n = port().SaveDC(dc);
    r.sauvees.push_back(n && r.dc == dc ? r.enPlace : nullptr);
    return n;
}

void restaure_contexte(HDC dc, int sauvegarde) {
    Report& r = report();
    rattrape_systeme();
    port().RestoreDC(dc, sauvegarde ? -1 : 0);
    // What was in place when it was saved is in place again.
    const HGDIOBJ sauvee = r.sauvees.empty() ? nullptr : r.sauvees.back();
    if (!r.sauvees.empty())
        r.sauvees.pop_back();
    if (r.dc == dc)
        r.enPlace = sauvegarde ? sauvee : nullptr;
}

void select_font_taille_et_type(HDC dc, std::uint8_t taille, std::uint8_t type) {
    set_font_taille_et_type(taille, type);
    HGDIOBJ f = police_pour(etat().fonteCourante);
    Report& r = report();
    if (r.profondeur > 0 && r.dc == dc && r.enPlace == f && f)
        r.systemeDemande = false;
    else {
        if (r.dc != dc)
            rattrape_systeme();
        selectionne(dc, f);
    }
    libere_polices(f);
}

void select_font_type(HDC dc, std::uint8_t type) {
    select_font_taille_et_type(dc, get_font_taille(), type);
}

void select_font_taille(HDC dc, std::uint8_t taille) {
    select_font_taille_et_type(dc, taille, get_font_type());
}

void selectionne_police_systeme(HDC dc) {
    Report& r = report();
    if (r.profondeur > 0 && r.dc == dc && r.enPlace)
        r.systemeDemande = true;
    else {
        if (r.dc != dc)
            rattrape_systeme();
        selectionne(dc, port().GetStockObject(gdi::SystemFont));
    }
    libere_polices(nullptr);
}

void set_texte_coul(HDC dc, std::uint8_t couleur) {
    etat().couleurTexte = couleur;
    port().SetTextColor(dc, couleur_rvb(couleur));
}

} // namespace vantrel

using namespace vantrel;

extern "C" {

uint8_t LARG(void) {
    return etat().larg;
}
uint8_t HAUT(void) {
    return etat().haut;
}
uint8_t COULEURTEXTE(void) {
    return etat().couleurTexte;
}
uint8_t GETTEXTECOUL(HDC) {
    return etat().couleurTexte;
}
void SETTEXTECOUL(HDC dc, uint8_t couleur) {
    set_texte_coul(dc, couleur);
}

void SAUVEFONT(void) {
    EtatTexte& e = etat();
    e.fonteSauvee = e.fonteCourante;
    e.largSauve = e.larg;
    e.hautSauve = e.haut;
}

void RECUPEREFONT(void) {
    EtatTexte& e = etat();
    e.fonteCourante = e.fonteSauvee;
    e.larg = e.largSauve;
    e.haut = e.hautSauve;
}

void SELECTFONTTAILLEETTYPE(HDC dc, uint8_t taille, uint8_t type) {
    select_font_taille_et_type(dc, taille, type);
}
void SELECTFONTTYPE(HDC dc, uint8_t type) {
    select_font_type(dc, type);
}
void SELECTFONTTAILLE(HDC dc, uint8_t taille) {
    select_font_taille(dc, taille);
}
void SETFONTTAILLEETTYPE(uint8_t taille, uint8_t type) {
    set_font_taille_et_type(taille, type);
}
void SETFONTTYPE(uint8_t type) {
    set_font_taille_et_type(get_font_taille(), type);
}
void SETFONTTAILLE(uint8_t taille) {
    set_font_taille(taille);
}
uint8_t GETFONTTAILLE(void) {
    return get_font_taille();
}
uint8_t GETFONTTYPE(void) {
    return get_font_type();
}

void NUMERODEVERSION(unsigned char* version) {
    if (!version)
        return;
    static constexpr char kVersion[] = "2.04";
    version[0] = sizeof kVersion - 1;
    std::memcpy(version + 1, kVersion, sizeof kVersion - 1);
}

} // extern "C"
