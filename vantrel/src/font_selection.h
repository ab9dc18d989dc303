#pragma once
// Selecting the state's font into a device context. Only fonts the library
// created are ever deleted: a caller's own font stays alive.
#include <cstddef>
#include <cstdint>

#include "win16/windef.h"

namespace vantrel {

void select_font_taille_et_type(HDC dc, std::uint8_t taille, std::uint8_t type);
void select_font_type(HDC dc, std::uint8_t type);
void select_font_taille(HDC dc, std::uint8_t taille);
// Leaves the stock system font selected; the library's font it replaces is deleted
// or kept for later.
void selectionne_police_systeme(HDC dc);
void set_texte_coul(HDC dc, std::uint8_t couleur);

// Keeps the fonts a drawing makes alive until it ends (a formula selects the
// same few fonts for every part); what they replaced is deleted then.
// A solid pen of width 1 for drawing formulas, and its end once it is no longer
// selected: the drawing layer's is kept for the next formula of its colour.
HGDIOBJ stylo_formule(COLORREF couleur);
void rend_stylo_formule(HGDIOBJ stylo);

// The library keeps the last fonts it made in the drawing layer, and the
// formulas' pen, for the next drawings (labels are redrawn in the same few fonts
// on every step of a drag); this deletes those that no context holds.
constexpr std::size_t kPolicesGardees = 16;
void libere_polices_gardees();

// SaveDC and RestoreDC of the last save for a drawing that keeps its fonts.
int sauve_contexte(HDC dc);
void restaure_contexte(HDC dc, int sauvegarde);

class PolicesGardees {
public:
    PolicesGardees();
    ~PolicesGardees();
    PolicesGardees(const PolicesGardees&) = delete;
    PolicesGardees& operator=(const PolicesGardees&) = delete;
};

} // namespace vantrel
