// Mixed texts: lines of styled text with formulas between backslashes.
#include <string_view>

#include "font_selection.h"
#include "formula_drawing.h"
#include "gdi_port.h"
#include "layout.h"
#include "measure.h"
#include "parser.h"
#include "shapes.h"
#include "styled_text.h"
#include "text_state.h"

namespace vantrel {

namespace {

// Draws one line of a mixed text from cell (x, y). cur is advanced in cells by each piece drawn.
// taille, type and couleur apply to the formulas; couleurTexte, taken from the state when dessine
// starts, applies to the plain text.
struct Ligne {
    HDC dc;
    double x, y;
    std::uint8_t taille, type, couleur;
    std::uint8_t couleurTexte;
    double cur = 0; // running column, in cells

    // Draws at the running column but leaves cur alone: each caller advances it by what it drew.
    void plain(std::string_view part) {
        emess_style(dc, part, x + cur, y, couleurTexte, get_font_type());
    }

    // A parsed formula is moved to the running column (only its horizontal positions are redone)
    // and drawn with its own size, type, colour, a null brush and a formula pen. Afterwards it
    // restores the system font, the black pen, the text colour and the current font recorded
    // before, then the saved context, and advances by the root width. An unparsed formula is drawn
    // as raw text up to ";" and advances by that many cells.
    void formule(std::string_view f) {
        const Analyse& a = analyse_gardee(f);
        if (a.erreur == 0) {
            place_formule_gardee(a, x + cur);
            const Fonte gardee = etat().fonteCourante;
            const std::uint8_t cF = etat().couleurTexte;
            PortGdi& g = port();
            const int sauvegarde = sauve_contexte(dc);
            set_texte_coul(dc, couleur);
            select_font_taille_et_type(dc, taille, type);
            g.SelectObject(dc, g.GetStockObject(gdi::NullBrush));
            HGDIOBJ stylo = stylo_formule(couleur_rvb(couleur));
            g.SelectObject(dc, stylo);
            dessine_arbre(dc, a.code.noms, a.racine, 0, y);
            selectionne_police_systeme(dc);
            g.SelectObject(dc, g.GetStockObject(gdi::BlackPen));
            rend_stylo_formule(stylo);
            set_texte_coul(dc, cF);
            etat().fonteCourante = gardee;
            restaure_contexte(dc, sauvegarde);
            cur += a.racine->w;
        } else {
            const std::size_t k = longueur_texte_formule(f);
            plain(f.substr(0, k));
            cur += double(k);
        }
        // Leaves the GDI current position at the end of what was drawn, in pixels, so that later
        // drawing continues from there.
        port().MoveTo(dc, rnd((x + cur) * etat().larg), rnd(y * etat().haut));
    }

    // The background is transparent for the whole line and the previous mode is restored at the
    // end. A backslash with no partner is dropped, and the text after it is drawn as plain text on
    // the next pass. The loop stops once the rest is empty, so no empty plain piece is drawn after
    // a closing backslash.
    void dessine(std::string_view r) {
        const int mode = port().SetBkMode(dc, gdi::Transparent);
        couleurTexte = etat().couleurTexte;
        for (;;) {
            const std::size_t p = r.find('\\');
            if (p == std::string_view::npos) {
                plain(r);
                port().MoveTo(dc, rnd((x + cur + double(r.size())) * etat().larg),
                              rnd(y * etat().haut));
                break;
            }
            plain(r.substr(0, p));
            r.remove_prefix(p + 1);
            cur += double(p);
            const std::size_t q = r.find('\\');
            if (q != std::string_view::npos) {
                formule(r.substr(0, q));
                r.remove_prefix(q + 1);
            }
            if (r.empty())
                break;
        }
        port().SetBkMode(dc, mode);
    }
};

// Each line starts with cur at 0.
void dessine_ligne_mixte(HDC dc, std::string_view ligne, double x, double y, std::uint8_t taille,
                         std::uint8_t type, std::uint8_t couleur) {
    Ligne{dc, x, y, taille, type, couleur, 0}.dessine(ligne);
}

// One line is drawn straight at y. With several lines, each line after the first moves down by its
// own height above the reference (minus haut) after the previous line's bas, as
// encombrement_texte_mixte stacks them. For example, with H 16, a first bas of 16 pixels and a
// second haut of -8 pixels, the second line is drawn at y + 1 + 0.5.
void exp_form_taille_typ_col(HDC dc, std::string_view s, double x, double y, std::uint8_t taille,
                             std::uint8_t type, std::uint8_t couleur) {
    const PolicesGardees gardees;
    std::size_t cr = s.find('\r');
    if (cr == std::string_view::npos) {
        dessine_ligne_mixte(dc, s, x, y, taille, type, couleur);
        return;
    }
    double yy = y;
    bool premiere = true;
    for (;;) {
        const std::string_view ligne = s.substr(0, cr);
        const Encombrement e = mesure_ligne_mixte(ligne);
        const double haut = double(e.haut) / etat().haut, bas = double(e.bas) / etat().haut;
        if (!premiere)
            yy -= haut;
        dessine_ligne_mixte(dc, ligne, x, yy, taille, type, couleur);
        if (cr == std::string_view::npos)
            break;
        yy += bas;
        premiere = false;
        s.remove_prefix(cr + 1);
        cr = s.find('\r');
    }
}

// Uses the default size and type (0) and the current text colour.
void exp_form(HDC dc, std::string_view s, double x, double y) {
    exp_form_taille_typ_col(dc, s, x, y, 0, 0, etat().couleurTexte);
}

// Cadre is an outline only, Pave a filled block, CadrePave a filled block with an outline.
enum class Forme { Cadre, Pave, CadrePave };

// The box is the text's pixel extent padded by half a cell on each side. With L 8, H 16, x 2, y 3,
// haut -16, largeur 40 and bas 16 it runs from (12, 24) to (60, 72). An outline alone is drawn
// with a null brush so it stays unfilled.
void exp_form_entoure(HDC dc, std::string_view s, double x, double y, Forme forme, bool arrondi,
                      std::uint8_t couleurCadre, std::uint8_t couleurFond) {
    const Encombrement e = encombrement_texte_mixte(s);
    const double L = etat().larg, H = etat().haut;
    const double x1 = (x - 0.5) * L, y1 = e.haut + (y - 0.5) * H;
    const double x2 = e.largeur + (x + 0.5) * L, y2 = e.bas + (y + 0.5) * H;
    PortGdi& g = port();
    if (forme == Forme::Cadre) {
        HGDIOBJ brosse = g.SelectObject(dc, g.GetStockObject(gdi::NullBrush));
        dessine_contour(dc, x1, y1, x2, y2, 1, couleurCadre, arrondi);
        exp_form(dc, s, x, y);
        g.SelectObject(dc, brosse);
        return;
    }
    // The fill comes first so the text, drawn with a transparent background, lies over it; the
    // outline is drawn last, on top of both.
    Pave(dc, x1, y1, x2, y2, couleurFond, arrondi).termine();
    const int mode = g.SetBkMode(dc, gdi::Transparent);
    exp_form(dc, s, x, y);
    if (forme == Forme::CadrePave) {
        HGDIOBJ brosse = g.SelectObject(dc, g.GetStockObject(gdi::NullBrush));
        dessine_contour(dc, x1, y1, x2, y2, 1, couleurCadre, arrondi);
        g.SelectObject(dc, brosse);
    }
    g.SetBkMode(dc, mode);
}

} // namespace

} // namespace vantrel

using namespace vantrel;

extern "C" {

// Entry points that take no size pass 0; EXPFORMSTYLE also takes the current text colour.
void EXPFORMTAILLETYPCOL(HDC dc, const unsigned char* s, double x, double y, uint8_t taille,
                         uint8_t type, uint8_t couleur) {
    exp_form_taille_typ_col(dc, lit_compte(s), x, y, taille, type, couleur);
}

void EXPFORMTYPCOL(HDC dc, const unsigned char* s, double x, double y, uint8_t type,
                   uint8_t couleur) {
    exp_form_taille_typ_col(dc, lit_compte(s), x, y, 0, type, couleur);
}

void EXPFORMSTYLE(HDC dc, const unsigned char* s, double x, double y, uint8_t type) {
    exp_form_taille_typ_col(dc, lit_compte(s), x, y, 0, type, etat().couleurTexte);
}

void EXPFORM(HDC dc, const unsigned char* s, double x, double y) {
    exp_form(dc, lit_compte(s), x, y);
}

// Plain text gets typeTexte and couleurTexte through the device context, while formulas get their
// own type and colour. The saved context is restored through -1, the latest save, only when SaveDC
// returned non-zero.
void EXPFORMCOLEXPCOLTXTTYPEXPTYPTXT(HDC dc, const unsigned char* s, double x, double y,
                                     uint8_t couleurFormule, uint8_t couleurTexte,
                                     uint8_t typeFormule, uint8_t typeTexte) {
    const int sauvegarde = port().SaveDC(dc);
    select_font_taille_et_type(dc, 0, typeTexte);
    set_texte_coul(dc, couleurTexte);
    exp_form_taille_typ_col(dc, lit_compte(s), x, y, 0, typeFormule, couleurFormule);
    port().RestoreDC(dc, sauvegarde ? -1 : 0);
}

// The rounded variants differ only by arrondi; a colour a shape does not use is passed as 0.
void EXPFORMCADRE(HDC dc, const unsigned char* s, double x, double y, uint8_t couleur) {
    exp_form_entoure(dc, lit_compte(s), x, y, Forme::Cadre, false, couleur, 0);
}
void EXPFORMPAVE(HDC dc, const unsigned char* s, double x, double y, uint8_t couleur) {
    exp_form_entoure(dc, lit_compte(s), x, y, Forme::Pave, false, 0, couleur);
}
void EXPFORMCADREPAVE(HDC dc, const unsigned char* s, double x, double y, uint8_t couleurCadre,
                      uint8_t couleurFond) {
    exp_form_entoure(dc, lit_compte(s), x, y, Forme::CadrePave, false, couleurCadre, couleurFond);
}
void EXPFORMROUNDCADRE(HDC dc, const unsigned char* s, double x, double y, uint8_t couleur) {
    exp_form_entoure(dc, lit_compte(s), x, y, Forme::Cadre, true, couleur, 0);
}
void EXPFORMROUNDPAVE(HDC dc, const unsigned char* s, double x, double y, uint8_t couleur) {
    exp_form_entoure(dc, lit_compte(s), x, y, Forme::Pave, true, 0, couleur);
}
void EXPFORMROUNDCADREPAVE(HDC dc, const unsigned char* s, double x, double y, uint8_t couleurCadre,
                           uint8_t couleurFond) {
    exp_form_entoure(dc, lit_compte(s), x, y, Forme::CadrePave, true, couleurCadre, couleurFond);
}

} // extern "C"
