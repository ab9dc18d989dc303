/*
 * Measures formulas and mixed texts in pixels, using the cell width and height currently in
 * etat(). A formula's extent comes from its cached analysis, whose root already carries its top,
 * bottom and width in cells. A formula that fails to parse is measured as its raw text up to the
 * first ";", on a single line. Mixed lines alternate plain text with formulas between backslashes,
 * and multi-line texts split on carriage returns and stack their lines. The extern "C" entry
 * points read count-prefixed strings and return the result either in pixels or in cells, through
 * optional out-pointers.
 */
#include "measure.h"

#include <algorithm>

#include "core/real6.h"
#include "layout.h"
#include "parser.h"
#include "preprocessing.h"
#include "text_state.h"
#include "vantrel.h"

namespace vantrel {

namespace {

// Rounds half away from zero, then clamps to the int16 range so that a huge extent saturates
// instead of wrapping: 40000.4 gives 32767 and -2.5 gives -3.
std::int16_t pixels(double v) {
    const double r = core::round_half_away(v);
    return static_cast<std::int16_t>(std::clamp(r, -32768.0, 32767.0));
}

} // namespace

std::size_t longueur_texte_formule(std::string_view f) {
    const std::size_t pv = f.find(';');
    return pv == std::string_view::npos ? f.size() : pv;
}

// Height scales the top and bottom and width scales the width. On failure the text is one line
// tall with top 0: for "a+b;x" with larg 8 the width is 3 × 8 = 24.
Encombrement encombrement_formule(std::string_view f) {
    const double larg = etat().larg, haut = etat().haut;
    Encombrement e;
    const Analyse& a = analyse_gardee(f);
    e.ok = a.erreur == 0;
    if (e.ok) {
        e.haut = pixels(haut * a.racine->top);
        e.largeur = pixels(larg * a.racine->w);
        e.bas = pixels(haut * a.racine->bot);
    } else {
        e.haut = 0;
        e.largeur = pixels(larg * double(longueur_texte_formule(f)));
        e.bas = pixels(haut);
    }
    return e;
}

// Top starts at 0 and bottom at one cell height, then they widen to cover each formula. Bytes
// before a backslash count larg each, and the tail after the last backslash counts by
// longueur_visible. An opening backslash with no closing one leaves the rest to be counted as
// visible text on the next pass. An empty line returns all zeros with ok true.
Encombrement mesure_ligne_mixte(std::string_view t) {
    Encombrement e;
    if (t.empty())
        return e;
    const int larg = etat().larg;
    e.bas = etat().haut;
    int largeur = 0;
    while (!t.empty()) {
        const std::size_t k = t.find('\\');
        if (k == std::string_view::npos) {
            largeur += larg * longueur_visible(t);
            break;
        }
        largeur += larg * int(k);
        t.remove_prefix(k + 1);
        const std::size_t q = t.find('\\');
        if (q != std::string_view::npos) {
            const Encombrement f = encombrement_formule(t.substr(0, q));
            e.haut = std::min(e.haut, f.haut);
            e.bas = std::max(e.bas, f.bas);
            largeur += f.largeur;
            e.ok = e.ok && f.ok;
            t.remove_prefix(q + 1);
        }
    }
    e.largeur = pixels(largeur);
    return e;
}

// The first line sets the top. Each later line adds its own height (bas minus haut, where haut is
// 0 or negative) to the bottom: a first bas of 16 followed by a line with haut -4 and bas 16 gives
// 36. The width is the widest line.
Encombrement encombrement_texte_mixte(std::string_view s) {
    std::size_t cr = s.find('\r');
    Encombrement e = mesure_ligne_mixte(s.substr(0, cr));
    while (cr != std::string_view::npos) {
        s.remove_prefix(cr + 1);
        cr = s.find('\r');
        const Encombrement l = mesure_ligne_mixte(s.substr(0, cr));
        e.largeur = std::max(e.largeur, l.largeur);
        e.bas = pixels(double(e.bas) + l.bas - l.haut);
        e.ok = e.ok && l.ok;
    }
    return e;
}

} // namespace vantrel

using namespace vantrel;

namespace {

// Reads a count-prefixed string, with the length in the first byte and the characters after it; a
// null pointer reads as empty.
std::string_view lit(const unsigned char* s) {
    return s ? std::string_view(reinterpret_cast<const char*>(s + 1), s[0]) : std::string_view{};
}

// Any out-pointer may be null and is then skipped.
void rend_pixels(const Encombrement& e, int16_t* haut, int16_t* bas, int16_t* largeur,
                 uint8_t* ok) {
    if (haut)
        *haut = e.haut;
    if (bas)
        *bas = e.bas;
    if (largeur)
        *largeur = e.largeur;
    if (ok)
        *ok = e.ok;
}

// Converts back to cells by dividing by the current cell size. The pixel values were already
// rounded, so the cells are those of the rounded extent.
void rend_cellules(const Encombrement& e, double* haut, double* bas, double* largeur, uint8_t* ok) {
    const double h = etat().haut, l = etat().larg;
    if (haut)
        *haut = e.haut / h;
    if (bas)
        *bas = e.bas / h;
    if (largeur)
        *largeur = e.largeur / l;
    if (ok)
        *ok = e.ok;
}

} // namespace

extern "C" {

// The G variants return pixels; those without G return cells.
void ENCOMBREMENTG(const unsigned char* s, int16_t* haut, int16_t* bas, int16_t* largeur,
                   uint8_t* ok) {
    rend_pixels(encombrement_formule(lit(s)), haut, bas, largeur, ok);
}

void ENCOMBREMENT(const unsigned char* s, double* haut, double* bas, double* largeur, uint8_t* ok) {
    rend_cellules(encombrement_formule(lit(s)), haut, bas, largeur, ok);
}

void ENCOMBREMENTEXPG(const unsigned char* s, int16_t* haut, int16_t* bas, int16_t* largeur,
                      uint8_t* ok) {
    rend_pixels(encombrement_texte_mixte(lit(s)), haut, bas, largeur, ok);
}

void ENCOMBREMENTEXP(const unsigned char* s, double* haut, double* bas, double* largeur,
                     uint8_t* ok) {
    rend_cellules(encombrement_texte_mixte(lit(s)), haut, bas, largeur, ok);
}

} // extern "C"
