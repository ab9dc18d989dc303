#include "font_selection.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "gdi_port.h"
#include "text_state.h"

namespace vantrel {

namespace {

std::vector<HGDIOBJ>& polices_creees() {
    static std::vector<HGDIOBJ> v;
    return v;
}

// Deletes the fonts the library made that no context holds any more, except the
// one just chosen; a caller's font is left alone, and a font that a saved state
// still holds is kept until it is let go.
void libere_polices(HGDIOBJ choisie) {
    std::erase_if(polices_creees(),
                  [&](HGDIOBJ o) { return o != choisie && port().DeleteObject(o); });
}

// The last font the library made and its record: a formula asks for the same
// font again and again, and a font still alive serves again without being made anew.
struct DernierePolice {
    HGDIOBJ police = nullptr;
    Fonte fonte;
    const PortGdi* port = nullptr; // handles of another port mean nothing here
};
DernierePolice& derniere_police() {
    static DernierePolice d;
    return d;
}

HGDIOBJ police_pour(const Fonte& fonte) {
    DernierePolice& d = derniere_police();
    const auto& creees = polices_creees();
    if (d.police && d.port == &port() && d.fonte == fonte &&
        std::find(creees.begin(), creees.end(), d.police) != creees.end())
        return d.police;
    HGDIOBJ f = reinterpret_cast<HGDIOBJ>(port().CreateFontIndirect(fonte));
    if (f) {
        polices_creees().push_back(f);
        d = {f, fonte, &port()};
    }
    return f;
}

} // namespace

void select_font_taille_et_type(HDC dc, std::uint8_t taille, std::uint8_t type) {
    set_font_taille_et_type(taille, type);
    HGDIOBJ f = police_pour(etat().fonteCourante);
    port().SelectObject(dc, f);
    libere_polices(f);
}

void select_font_type(HDC dc, std::uint8_t type) {
    select_font_taille_et_type(dc, get_font_taille(), type);
}

void select_font_taille(HDC dc, std::uint8_t taille) {
    select_font_taille_et_type(dc, taille, get_font_type());
}

void selectionne_police_systeme(HDC dc) {
    port().SelectObject(dc, port().GetStockObject(gdi::SystemFont));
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
